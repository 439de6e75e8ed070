// The battle presentation's shared records: one fighter record per side (side 0 the player's, at
// negative x facing +x; side 1 the opponent's, at positive x facing -x) and the scene that holds
// them, with the side routines, the played turn record's accessors, the fighters' points and home
// placement, and the anchor lookups of effects that are not moves. All of it runs on the game's
// main thread; nothing locks.
//
// The per-species records come from the battle data block of the cartridge (byte-swapped into host
// order when loaded); the species animation record stays as the game's bytes: 280 rows of 20.
#pragma once

#include <cstdint>

#include "graphics/vectors.h"
#include "models/scene_graph.h"

struct BattleTurnRecord;
struct ModelLoader;
struct CameraNode;
struct GfxImage;

constexpr int32_t kSpeciesRecordRows = 280;
constexpr int32_t kSpeciesRecordRowSize = 20;
constexpr int32_t kSpeciesRecordSize = kSpeciesRecordRows * kSpeciesRecordRowSize;  // 5,600
constexpr int32_t kDecoyModel = 252;

// The battle data block's per-species tables: the entry of species n at (n - 1) * size.
constexpr uint32_t kBattleDataBlock = 0x49B780;
constexpr uint32_t kCloseUpCameraOffset = 0;
constexpr uint32_t kPlacementOffset = 0x22E0;
constexpr uint32_t kIconCameraOffset = 0x5730;
constexpr uint32_t kAnchorRecordOffset = 0x8970;

struct FxCloseUpCamera {
    float x, y, z;
    float distance;
    int16_t pitch, yaw;
    uint8_t unread[12];
};
static_assert(sizeof(FxCloseUpCamera) == 32);

struct FxPlacement {
    float words[12];
};
static_assert(sizeof(FxPlacement) == 48);

struct FxIconCamera {
    int16_t pitch, yaw;
    float distance;
    float targetX, targetY;
    int16_t frame;
    int16_t alternate;
    uint8_t unread[12];
};
static_assert(sizeof(FxIconCamera) == 32);

// Sixteen groups of five bytes: x, y, z offsets (signed), scale percent, anchor point id.
struct FxAnchorRecord {
    uint8_t groups[16][5];
};
static_assert(sizeof(FxAnchorRecord) == 80);

struct BattleFxFighter;
using FighterSlot = void (*)(BattleFxFighter* fighter);

// actionFlags bits.
constexpr uint8_t kFxActionFlag0 = 0x01;
constexpr uint8_t kFxActionFlag1 = 0x02;
constexpr uint8_t kFxKeepHidden = 0x04;
constexpr uint8_t kFxKeepRaised = 0x08;
constexpr uint8_t kFxNoTracking = 0x10;

struct BattleFxFighter {
    ModelObject model;
    uint32_t modelExtension[4];
    uint8_t* speciesRecord;
    ModelObject echoA;
    int16_t echoAPhase, echoAPhaseSpeed;
    ModelObject echoB;
    int16_t echoBPhase, echoBPhaseSpeed;
    ModelLoader* loader;
    FighterSlot slots[7];
    Vec3f motionVecA, motionVecB;
    int16_t motionTimer, motionSpeed, motionStep, motionAngle, motionYaw, motionRoll;
    float launchSpeed, motionAmp, launchDrag;
    uint8_t motionAnim;
    int8_t motionTexAnim;
    uint8_t shownMove;
    int8_t contactFrame;
    uint8_t motionEnd, motionStart, anchorA, anchorB, unusedByte;
    uint8_t motionType;  // 3-26, 255 none
    uint8_t soundFrame;
    uint8_t unusedBytes[2];
    int8_t motionCount;
    uint8_t motionDone;
    int16_t originOffset[3];  // each a signed 8-bit value
    float focusX, focusY, focusZ, frameRadius, frameShare, focusHeight, bodyHeight, homeHeight, viewHeight;
    int16_t shownModel;
    int16_t wantedModel;
    uint8_t scalePercent;
    FxPlacement* placement;
    FxIconCamera* iconCamera;
    void* sideRecord;
    void* teamData;
    void* creature;
    FxCloseUpCamera* closeUpCamera;
    FxAnchorRecord* anchors;
    ModelObject propModel;
    int16_t actionFrame;
    int16_t trackFlag;
    uint16_t stepFlags;  // bit 0 the pausable pass
    uint8_t actionFlags;
    uint8_t actionPhase;
};

struct BattleScene {
    BattleFxFighter fighters[2];
    BattleFxFighter* effectFighter;  // gFxEffectFighter
    BattleFxFighter* user;           // gFxUser
    BattleFxFighter* target;         // gFxTarget
    CameraNode* mainView;
    CameraNode* secondView;
    GraphNode* stageGraphs[2];
    uint16_t* iconImages[2];  // 32 x 32, 16-bit
    GfxImage* iconImageRecords[2];
    CameraNode* iconCameras[2];
    GraphNode* iconGraphs[2];
    ModelObject* iconModels[2];
    ModelLoader* loaders[2];
    ModelLoader* decoyLoader;
    ModelLoader* thirdLoader;
    void* speciesArchive;
    uint8_t* speciesRecords[2];
    FxAnchorRecord anchorRecords[2];
    FxCloseUpCamera closeUpCameras[2];
    FxPlacement placements[2];
    FxIconCamera iconCameraRecords[2];
    int32_t stage;
    uint8_t pauseSwitch;
    uint8_t stepFlag;
    BattleTurnRecord* record;  // the copy of the record being played
    uint8_t built;             // 0 until the scene was built whole: steps and draw do nothing
};
extern BattleScene gBattleScene;

// Side routines.
int32_t Battle_IsOpponentSide(BattleFxFighter* fighter);
int32_t Battle_IsOpponentSideB(BattleFxFighter* fighter);
BattleFxFighter* Battle_GetOtherSide(BattleFxFighter* fighter);
BattleFxFighter* Battle_GetFighter(uint8_t side);
BattleFxFighter* Battle_GetFighterByFlag(int32_t side);
int32_t Battle_GetSideFacing(BattleFxFighter* fighter);
int32_t Battle_GetSideSign(BattleFxFighter* fighter);
float BattleFx_GetFocusHeight(BattleFxFighter* fighter);
float BattleFx_GetFocusRise(BattleFxFighter* fighter);
float BattleFx_GetBodyHeight(BattleFxFighter* fighter);
int32_t BattleFx_GetAnchorA(BattleFxFighter* fighter);
int32_t BattleFx_GetAnchorB(BattleFxFighter* fighter);
int32_t BattleFx_GetEntranceAnchorA(BattleFxFighter* fighter);
int32_t BattleFx_GetEntranceAnchorB(BattleFxFighter* fighter);
int32_t BattleFx_GetScalePercent(BattleFxFighter* fighter);
int32_t BattleFx_GetOriginOffsetX(BattleFxFighter* fighter);
int32_t BattleFx_GetOriginOffsetY(BattleFxFighter* fighter);
int32_t BattleFx_GetOriginOffsetZ(BattleFxFighter* fighter);
uint16_t* BattleFx_GetSideIconImage(BattleFxFighter* fighter);
// The fighter whose model object this is, null for any other object.
BattleFxFighter* BattleFx_FighterOfModel(const ModelObject* model);
// The other side's icon image of a fighter's model object, null for any other object.
uint16_t* BattleFx_GetFoeIconImage(const ModelObject* model);
void BattleFx_ShowFighterModel(BattleFxFighter* fighter);
// Hiding a fighter also puts its status shapes away: BattleFx_HideFighterModel and
// BattleFx_ShowFighterHideOther are the effect machine's (machine/battle_fx_effects.h).
void BattleFx_SetDrawPass0(BattleFxFighter* fighter);
void BattleFx_SetDrawPass3(BattleFxFighter* fighter);
void BattleFx_SetStepFlags();

// The played turn record's accessors; with no record they do nothing and answer 0.
void BattleFx_SetTurnDelay(int32_t delay);
void BattleFx_CountTurnDelay();
int32_t BattleFx_TakeTurnEvent();
void BattleFx_PostTurnEvent(int32_t side, int32_t event, int32_t move);
int32_t BattleFx_EndDelayIfRaised(int32_t side);
int32_t BattleFx_EndDelayIfHidden(int32_t side);
int32_t BattleFx_EndDelayIfStatus32(int32_t side);
int32_t BattleFx_EndDelayIfStatus7(int32_t side);
int32_t BattleFx_EndDelayIfNoHp(int32_t side);
void BattleFx_MarkTurnFlag1(BattleFxFighter* fighter);
void BattleFx_MarkTurnFlag4(BattleFxFighter* fighter);
// The side's flags word, status word and HP of the played record (0 without one).
uint16_t BattleFx_SideFlags(int32_t side);
uint16_t BattleFx_SideStatus(int32_t side);

// Points and placement.
uint16_t BattleFx_GetSideFocusPoint(BattleFxFighter* fighter, Vec3f* out);
void BattleFx_GetHeadPoint(BattleFxFighter* fighter, Vec3f* out);
// The camera record's height (float at +4) and forward distance (float at +0).
struct FxAheadRecord {
    float distance;
    float height;
};
void BattleFx_GetHeadPointAhead(BattleFxFighter* fighter, Vec3f* out, const FxAheadRecord* record);
float BattleFx_GetHeadClearance(BattleFxFighter* fighter);
int32_t BattleFx_ResetFighterPlacement(BattleFxFighter* fighter);
void BattleFx_GetHomePosition(BattleFxFighter* fighter, Vec3f* out);
// The main view's aim point (the battle cameras'); false before the cameras exist.
bool BattleFx_GetMainViewAim(Vec3f* out);

// Anchor lookups of contexts 252-299 (0 for any other context).
int32_t BattleFx_GetContextOffsetX(BattleFxFighter* fighter, int32_t context);
int32_t BattleFx_GetContextOffsetY(BattleFxFighter* fighter, int32_t context);
int32_t BattleFx_GetContextOffsetZ(BattleFxFighter* fighter, int32_t context);
int32_t BattleFx_GetContextScale(BattleFxFighter* fighter, int32_t context);
int32_t BattleFx_GetContextAnchor(BattleFxFighter* fighter, int32_t context);

// 1 when the 16-bit value is among the list's length / 2 entries (big-endian when the list lies in
// a lifted image).
int32_t BattleFx_ListHasValue(int32_t value, const void* list, int32_t length);

// The side-condition-shown flag of the idle poses.
extern uint8_t gBattleFxSideConditionShown;
// Both fighters' models brought up to date with their sides' flags (the decoy, or the wanted model).
void BattleFx_UpdateBothModels();

// Fillers of the game's tables: do nothing, or answer 0.
void BattleFx_Nothing();
int32_t BattleFx_ReturnZero();

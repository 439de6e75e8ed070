// The two battle cameras. Each camera node of the scene (the main view and the second view) is
// steered by a camera control: seven slots, each a camera handler with its subject fighter, and the
// angles, distances and easing state the handlers share. A camera program is a row of seven
// handler addresses in the overlay's data; loading one starts a new shot. Every frame both controls
// run their slots (the main view's first), then the listener takes both fighters' positions as
// seen from the cameras. Handlers place and move the camera (tracking, orbits, shakes), and the
// shots are the handlers the programs name. Main game thread only.
//
// The camera data are the overlay's tables, big-endian as the game keeps them: the program table,
// the idle handler's cell, the presets (read only through BattleCam_ReadPreset), the per-move
// camera codes, the preset groups and lists, the curve sets with their cartridge offsets, the stage
// shots and the fixed points. Numbers past a table load nothing or read zeros.
//
// A program cell whose address does not resolve holds the idle handler. The listener's three pan
// sources go to the sound layer through Sound_SetEffectSource. Placement and tracking
// (battle_cam_tracking.cpp): placements from a preset, follow orbits with their eye floors,
// tracking with the pull tables by species, the side view and the small aims.
#pragma once

#include <cstdint>

#include "graphics/vectors.h"

struct BattleFxFighter;
struct BattleCameraControl;
struct CameraNode;

using BattleCamHandler = void (*)(CameraNode* node, BattleFxFighter* subject, BattleCameraControl* control);

constexpr int32_t kCamSlots = 7;

struct BattleCamSlot {
    BattleFxFighter* subject;
    BattleCamHandler handler;
};

struct BattleCameraControl {
    CameraNode* node;
    BattleCamSlot slots[kCamSlots];
    int16_t followPitch, followYaw;
    float followDistance;
    float ease, easeRate, easeTarget;
    Vec3f aim;
    Vec3f aimBase;   // while curves run: the counters of channels 3-5
    Vec3f eyeStart;  // while curves run: the counters of channels 0-2
    float orbitDistance;
    float aimLead, viewHeight;  // in this order: the body point reads them as an ahead record
    float frameRadius, frameShare;
    float fov;
    float shakeAmplitude;
    int16_t orbitPitch, orbitYaw;
    int16_t holdFrames;
    int16_t shakePhase;
    int16_t preset;
    int16_t viewRectX, viewRectY, viewRectWidth, viewRectHeight;
    int16_t settled;
};

// A preset row in host form.
struct BattleCameraPreset {
    int16_t openPitch;
    uint16_t openYaw;
    float openFactor;
    int16_t followPitch;
    uint16_t followYaw;
    float followFactor;
    float fov;
    float easeTarget;
    float easeRate;
};
static_assert(sizeof(BattleCameraPreset) == 28);

constexpr int32_t kCamProgramRowSize = kCamSlots * 4;
constexpr int32_t kCamPresetRowSize = 28;
constexpr int32_t kCamMoveRowSize = 8;
constexpr int32_t kCamCurveSetRowSize = 26;
constexpr int32_t kCamCurveSets = 6;
constexpr int32_t kCamStageRowSize = 14;
constexpr int16_t kCamLockedPreset = 33;

// The two controls (null before mode 0) and the slot being run.
extern BattleCameraControl* gBattleCamMain;
extern BattleCameraControl* gBattleCamSecond;
extern int32_t gBattleCamSlotIndex;
// The current control of the placement operations (the last one a handler looked up).
extern BattleCameraControl* gBattleCamCurrent;
// The free camera's switch of the presentation state: nothing sets it.
extern uint8_t gBattleCamFreeSwitch;

int32_t BattleCam_Run(int32_t mode, CameraNode* mainNode, CameraNode* secondNode);
void BattleCam_CreateControls(CameraNode* mainNode, CameraNode* secondNode);
void BattleCam_ResetLenses(CameraNode* mainNode, CameraNode* secondNode);
void BattleCam_StepBoth(CameraNode* mainNode, CameraNode* secondNode);
void BattleCam_UpdateListener(CameraNode* mainNode, CameraNode* secondNode);
BattleCameraControl* BattleCam_ControlOf(CameraNode* node);
void BattleCam_LoadFirst(BattleFxFighter* fighter, int32_t program);
void BattleCam_LoadSecond(BattleFxFighter* fighter, int32_t program);
void BattleCam_ClearFirst();
void BattleCam_ClearSecond();
// false (and a zeroed row) for a preset past the table.
bool BattleCam_ReadPreset(BattleCameraPreset* out, int32_t preset);
void BattleCam_ChoosePreset(BattleCameraControl* control, int32_t code);
// The camera code of a move's attack (hit false) or hit reaction; 0 past the table.
int32_t BattleCam_MoveCode(int32_t move, bool hit);
// Entry n of a closing list (event 95: 7 entries, event 96: 6); 0 past it.
int32_t BattleCam_ClosingPreset(int32_t event, int32_t n);
void BattleCam_Shake(float amplitude);
// The idle handler: the cell's routine, or the program's own do-nothing handler when the cell does
// not resolve.
BattleCamHandler BattleCam_IdleHandler();
void BattleCam_Idle(CameraNode* node, BattleFxFighter* subject, BattleCameraControl* control);
// Puts the idle handler into the slot being run.
void BattleCam_EndSlot(BattleCameraControl* control);

// Screen layouts.
void BattleCam_SplitTopBottom();
void BattleCam_SplitLeftRight();
void BattleCam_RestoreSplit();
void BattleCam_SingleFullScreen();
void BattleCam_OnlySecond();
void BattleCam_OnlyFirst();
void BattleCam_SetViewRect(BattleCameraControl* control, int32_t x, int32_t y, int32_t width, int32_t height);
void BattleCam_ApplyLens(CameraNode* node, int32_t x, int32_t y, int32_t width, int32_t height);

// Placement and tracking.
void BattleCam_TakeFighterValues(BattleCameraControl* control, BattleFxFighter* fighter);
int32_t BattleCam_IsHomeFacingType(BattleFxFighter* fighter);
int32_t BattleCam_ShotFacing(BattleFxFighter* fighter);
int32_t BattleCam_HomeFacing(BattleFxFighter* fighter);
void BattleCam_BodyPoint(BattleCameraControl* control, BattleFxFighter* fighter, Vec3f* out);
void BattleCam_AimAtFighter(CameraNode* node, BattleFxFighter* fighter, int32_t facing, int32_t presetCode,
                            int32_t lowFlag);
void BattleCam_PlaceFromPreset(CameraNode* node, BattleFxFighter* fighter, int32_t preset);
void BattleCam_PlaceForAttack(CameraNode* node, BattleFxFighter* fighter, int32_t preset);
void BattleCam_PlaceForAttackHigh(CameraNode* node, BattleFxFighter* fighter, int32_t preset);
void BattleCam_PlaceAtBody(CameraNode* node, BattleFxFighter* fighter, int32_t preset);
void BattleCam_PlaceLow(CameraNode* node, BattleFxFighter* fighter, int32_t preset);
void BattleCam_SetFollow(CameraNode* node, BattleFxFighter* fighter, BattleCameraControl* control, int32_t facing);
void BattleCam_FollowTarget(CameraNode* node, BattleFxFighter* fighter);
void BattleCam_FollowAim(CameraNode* node, BattleFxFighter* fighter);
void BattleCam_FollowAimUnlessKind17(CameraNode* node, BattleFxFighter* fighter);
void BattleCam_FollowHome(CameraNode* node, BattleFxFighter* fighter);
void BattleCam_OrbitStep(CameraNode* node, BattleCameraControl* control, const Vec3f* origin);
void BattleCam_OrbitStepWide(CameraNode* node, BattleCameraControl* control, const Vec3f* origin);
void BattleCam_OrbitStepLow(CameraNode* node, BattleCameraControl* control, const Vec3f* origin);
void BattleCam_Track(CameraNode* node, BattleFxFighter* fighter);
void BattleCam_TrackPullIn(CameraNode* node, BattleFxFighter* fighter);
void BattleCam_TrackHeight(CameraNode* node, BattleFxFighter* fighter);
void BattleCam_PullAimToBody(CameraNode* node, BattleFxFighter* fighter);
void BattleCam_RaiseEye(CameraNode* node);
void BattleCam_StepShake(CameraNode* node);
void BattleCam_PlaceSideView(CameraNode* node, BattleFxFighter* fighter);
void BattleCam_AimAtFocus(CameraNode* node, BattleFxFighter* fighter);
void BattleCam_AimAtBody(BattleFxFighter* fighter);
void BattleCam_ResetEase(CameraNode* node, BattleFxFighter* fighter);
void BattleCam_RotateXZ(Vec3f* out, const Vec3f* in, int32_t angle);
// 1 when the 16-bit value is one of the list's count big-endian entries.
bool BattleCam_ListHas(const uint8_t* list, int32_t count, int32_t value);
// The eye moves a share of the way to the goal, never below the floor; the distance that is left.
float BattleCam_MoveEyeToward(CameraNode* node, float share, const Vec3f* goal, float floor);
// The pull factor of the tracking table for a species (D against R); 0 when the table gives none.
float BattleCam_PullFactor(int32_t species, float d, float r);
// The pull-in distance for D against R.
float BattleCam_PullInDistance(int32_t species, float d, float r);

// Shots.
void BattleCam_LoadCurves(int32_t set);
void BattleCam_StartCurves(CameraNode* node, BattleFxFighter* fighter);
void BattleCam_StepCurves(CameraNode* node, BattleFxFighter* fighter);
void BattleCam_StepCurvesOrbit(CameraNode* node, BattleFxFighter* fighter, float distance, float height, float rate,
                               int32_t step);
void BattleCam_StepCurvesOrbit2(CameraNode* node, BattleFxFighter* fighter, float distance, float height,
                                float rate, int32_t step);
void BattleCam_SetFollowForFacing(CameraNode* node, BattleFxFighter* fighter, BattleCameraControl* control,
                                  int32_t facing);
// The loaded curve data (host order) and its length in values.
const int16_t* BattleCam_CurveData(int32_t* count);

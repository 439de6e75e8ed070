// The item haul (fragment60, mini-game 9): four players fetch items that slide in along the far
// edge of a field, carry up to five load units and throw them from the near end into their own
// containers; runs of one kind multiply the points; runners crossing the field knock players down
// and scatter their loads. Its state record (a host record each reset converts from the window's
// template), the item records and lane cells, the actor pools, the players' step and motion, the
// items, stacks and scoring, the runners and the computer players. Game main thread only.
//
// The field runs x -170..170, z -150..125, the near end at z -141; each delivery scores its kind's
// points, a run of one kind x2 up to x5 (capped at 99999); brushing the top of a stack sets a
// player spinning. A game lasts 60 seconds; the tally counts the scores up and the best scores win
// (four equal: nobody). Entered as fragment60(0, context) (game/link/fragment60.json, heap tag
// kMgSharedHeapTag), it answers 0 or 1 (the leave choices), 2 (board play finished) or 3 (demo play
// over).
//
// gHaulState (HaulState) is the console's 5,840 bytes in its field order; gItemHaul holds the
// overlay's words (control words, rate words, lane flags and cells, the 198 item records);
// gItemHaulPools the actor pools. The window's tables are read through guards: a kind outside 0..8
// reads kind 0, an order row naming a player outside 0..3 reads 0, 1, 2, 3, a load indexes as 0..5.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fragments/minigame_library/mg_actor.h"
#include "fragments/minigame_library/mg_effects.h"
#include "fragments/minigame_library/mg_intro.h"
#include "fragments/minigame_library/mg_pages.h"
#include "fragments/minigame_overlay/mg_overlay.h"
#include "game_link.h"
#include "graphics/vectors.h"

struct CameraNode;
struct MgContext;
struct Gfx;

struct HaulXZ {
    float x, z;
};

// A player's carried items: `count` (0..5), `head` (0..4), then the kinds as a ring, oldest at head.
struct HaulStack {
    int32_t count;
    int32_t head;
    int32_t kinds[5];
};

// This frame's runners, as the computer players and the side choice see them.
struct HaulRunnerEntry {
    float x, z, vx, vz;  // z is the runner's z - 5
    int32_t unused;
};

struct HaulItemEntry {
    float x, z;
    int32_t unused[2];
    int32_t kind;
};

constexpr int32_t kHaulHistory = 198;

// The game's state record, in the console's field order and size (5,840 bytes).
struct HaulState {
    int32_t framesLeft;
    HaulXZ pos[4];
    int32_t action[4];  // 0 standing, 1-5 walking, 6 won, 7 lost, 8 picking up, 9 throwing, 10 knocked
    int32_t aiMode[4];  // 0 fetch, 1 deliver
    HaulXZ vel[4];
    int32_t pushed[4];
    HaulXZ pushBySpeed[4];
    HaulXZ pushByOverlap[4];
    int32_t score[4];
    int32_t shownScore[4];
    int32_t tallyDone;
    float mass[4];
    int32_t load[4];
    int32_t lastPicked[4];
    HaulStack stack[4];
    int32_t winner[4];
    int32_t actionTimer[4];
    int32_t knockGuard[4];
    int32_t liveItems;
    int32_t thrownInFlight;
    int32_t level;
    int32_t allHuman;
    int32_t history[4][kHaulHistory];
    int32_t delivered[4];
    int32_t combo[4];
    int32_t comboShow[4];
    uint8_t soundPos[4][2];
    int32_t stepCount;
    uint32_t flashFrom, flashTo;
    int32_t flashPhase;
    int32_t runnerCount;
    int16_t facing[4];
    int16_t stackAngle[4];
    int16_t targetFacing[4];
    int16_t spin[4];
    HaulRunnerEntry runnerList[3];
    int32_t runnerListCount;
    HaulItemEntry itemList[99];
    int32_t itemListCount;
    HaulXZ aiTarget[4];
    int32_t aiLookAhead;
    HaulXZ aiRunnerAt[3];
    int32_t aiWait[4];
};
static_assert(sizeof(HaulState) == 5840, "the state record keeps the console's size");
static_assert(offsetof(HaulState, history) == 440 && offsetof(HaulState, facing) == 3684 &&
                  offsetof(HaulState, itemList) == 3780 && offsetof(HaulState, aiWait) == 5824,
              "the state record keeps the console's field order");

// Shared by edge items and thrown items; a new item takes the first record that is not live.
struct HaulItemRecord {
    int32_t owner;  // -1 on the edge
    int32_t kind;
    int32_t laneCentre;
    int32_t captured;
    float target[3];
    int32_t live;
};

constexpr int32_t kHaulRecords = 198;
constexpr int32_t kHaulLaneCells = 340;

// The overlay's words: the control record's and the globals.
struct ItemHaulWords {
    int32_t state;
    int32_t nextState;
    int32_t result;
    int32_t leaveView;
    int32_t freeze;
    int32_t is60Hz;
    int32_t fps;
    float reachMargin;
    float bodyMargin;
    int32_t unlockKind7, unlockKind8;
    int32_t introShown;
    int32_t afterMenuShown;
    int32_t tallyStep;
    int32_t runnerLanes[4];
    int32_t laneCells[kHaulLaneCells];
    HaulItemRecord records[kHaulRecords];
};

// The actor pools.
struct ItemHaulPools {
    MgActorPool items, thrown, scattered, runners, runnerShadows, playerShadows, fullMarks;
    MgActor itemSlots[99], thrownSlots[198], scatteredSlots[198], runnerSlots[3], runnerShadowSlots[4],
        playerShadowSlots[4], fullMarkSlots[4];
};

// The scene's graphs, null where the window or the archive holds none.
struct ItemHaulScene {
    GraphNode* stage;
    GraphNode* runners[2];  // entering from the left (side 0), from the right (side 1)
    GraphNode* shadow;
    GraphNode* fullMark;
    GraphNode* thrown[2];  // kinds 1 and 2 take the second
    GraphNode* kinds[9];
    GraphNode* props[2];
    GraphNode* creatures[4];
    GraphNode* stacks[4];
    Gfx* shadowList;
    Gfx* fullMarkList;
    LinkNode libraryLink;  // the stage's link to the library's scene root
};

extern HaulState gHaulState;
extern ItemHaulWords gItemHaul;
extern ItemHaulPools gItemHaulPools;
extern MgContext* gItemHaulContext;
extern MgIntroPage gItemHaulPage;
extern MgResultBanner gItemHaulBanner;
extern MgDemo gItemHaulDemo;
extern MgMarkerSet gItemHaulMarkers;
// Scene objects: 0-3 the players' creatures, 4-7 their stacks, 8-11 and 12-15 the same on the
// pre-game page.
extern ModelObject gItemHaulObjects[16];
// The groups the stage layout links to: the two props, the players' shadows, the full marks.
extern GraphNode gItemHaulPropGroupA;
extern GraphNode gItemHaulPropGroupB;
extern GraphNode gItemHaulShadowGroup;
extern GraphNode gItemHaulFullMarkGroup;
extern ItemHaulScene gItemHaulScene;
extern MgPlayerTags gItemHaulTags;
extern MgPuffPool gItemHaulPuffs;

uint32_t fragment60(uint64_t, uint64_t context);

// The routines the window names that do nothing.
void ItemHaul_Nothing0();
void ItemHaul_Nothing1();
void ItemHaul_Nothing2();
void ItemHaul_Nothing3();
void ItemHaul_Nothing4();
void ItemHaul_Nothing5();

// The frame-rate words, the margins and the unlock bits (the set-up's first steps).
void ItemHaul_SetRateWords();
// The pools, under the library's scene root.
void ItemHaul_InitPools();
void ItemHaul_ResetGame();
// The template lifted from the window, converted into the state record (its 16-bit and 8-bit words
// unpacked; a stack, head or action outside its range read as empty or standing).
void ItemHaul_LoadTemplate(HaulState* state);
// The play state's step; moves to the tally (state 5) at the end of the game.
void ItemHaul_StepPlay();
// The tally's step; moves to the banner (state 6) once every shown score has reached the score.
void ItemHaul_StepTally();
// The lists emptied and the pools updated in their order.
void ItemHaul_UpdatePools();

// The scene.
// The stage, the shared models and the shadow and full-mark graphs in one arena over the free heap;
// the stage's camera node takes the camera callback.
void ItemHaul_BuildScene();
// The two props, each an actor of a one-slot pool under its group.
void ItemHaul_AddProps();
void ItemHaul_UpdatePropA();
// Each player's creature and stack (geo 0 and 1 of model file 127, tinted), in an arena each.
void ItemHaul_BuildPlayerModels();
// The pre-game creatures and stacks in the players' HUD columns under the library's scene root.
void ItemHaul_SetUpPreGameObjects();
// The play objects 0-7 under the first scene root, animated by ItemHaul_AnimatePlayerModel.
void ItemHaul_AddPlayObjects();
// The shadow and full-mark display lists and the four player tags (hidden).
void ItemHaul_CreateShadowsAndTags();
void ItemHaul_CreatePuffs();
void ItemHaul_ShowTags(int32_t alpha);
// The opening and the page: the play objects without models, the tags hidden, the pre-game stacks
// held at their first frame.
void ItemHaul_HoldPageObjects();
// Frame n of the fade from the page: the pre-game creatures and stacks walk off.
void ItemHaul_WalkOff(int32_t n);
// The fade is full: the pre-game objects leave, the play objects take the models, the tags show and
// each player gets a shadow.
void ItemHaul_EndWalkIn();
void ItemHaul_DrawStage();
// The graph given to an actor's model (nothing without one).
void ItemHaul_GiveModel(MgActor* actor, GraphNode* graph);
GraphNode* ItemHaul_ThrownModel(int32_t kind);
// Where player p's creature holds an item (its recorded hold point; the player's place at height 0
// while the creature has none).
Vec3f ItemHaul_HoldPoint(int32_t player);
int32_t ItemHaul_AnimatePlayerModel(int32_t event, GraphNode* node);
int32_t ItemHaul_TiltToCamera(int32_t event, GraphNode* node);
int32_t ItemHaul_TiltToCameraMirrored(int32_t event, GraphNode* node);
void ItemHaul_FollowPlayer();
int32_t ItemHaul_DrawShadowMaterial(int32_t event, GraphNode* node);
int32_t ItemHaul_DrawFullMarkMaterial(int32_t event, GraphNode* node);

// Players' step and motion.
void ItemHaul_StepPlayers();
HaulXZ ItemHaul_ReadStick(int32_t player);
void ItemHaul_PushApart(int32_t player);
int32_t ItemHaul_MovePlayer(int32_t player, float vx, float vz);
void ItemHaul_TurnPlayer(int32_t player);
int32_t ItemHaul_IsNearOtherPlayer(int32_t player, float px, float pz);
// The angular distance of two 16-bit angles.
int32_t ItemHaul_AngleDistance(int32_t a, int32_t b);
// The speed factor for a carried mass (2 above 5, else 7 - mass; x 6/5 at 50 Hz).
float ItemHaul_SpeedFactor(int32_t player);

// Items, stacks and scoring.
void ItemHaul_SpawnItem();
void ItemHaul_UpdateEdgeItem();
void ItemHaul_UpdateThrown();
void ItemHaul_UpdateScattered();
void ItemHaul_UpdateFullMark();
int32_t ItemHaul_AddToStack(int32_t player, int32_t kind);
void ItemHaul_LaunchThrown(int32_t player, int32_t kind);
void ItemHaul_SpawnScattered(float x, float z, float vx, float vz, int32_t kind);
// A thrown item arrives at its owner's container: the history, the run and the score.
void ItemHaul_Deliver(int32_t player, int32_t kind);
// The kind an item draw of r (0..99) gives: -1 when the kind-6 limit ends the attempt.
int32_t ItemHaul_KindForDraw(int32_t r);
// The oldest item leaves the stack (its load and mass taken off): its kind, or -1 when empty.
int32_t ItemHaul_PopStack(int32_t player);

// Runners.
void ItemHaul_SpawnRunner();
int32_t ItemHaul_ChooseRunnerSide(int32_t lane);
void ItemHaul_UpdateRunner();
void ItemHaul_UpdateRunnerShadow();
// The limit runnerCount may not pass for a spawn.
int32_t ItemHaul_RunnerLimit();

// Computer players.
void ItemHaul_StepComputer(int32_t player);
void ItemHaul_SteerToItem(int32_t player);
float ItemHaul_ChooseTargetItem(int32_t player);
int32_t ItemHaul_ChooseSafeDirection(int32_t player, int32_t mode);
// Whether player i is played by the computer.
bool ItemHaul_IsComputer(int32_t player);

// The window's tables through guards: an index the cartridge gives that leaves its table reads a
// safe row.
// Kind k's row (kinds outside 0..8 read kind 0).
const HaulItemKind& ItemHaul_Kind(int32_t kind);
// Row r of the player orders; a row naming a player outside 0..3 reads as 0, 1, 2, 3.
const int32_t* ItemHaul_OrderRow(int32_t row);
// Candidate k of direction set `set` (0, 1 deliver right and left, 2, 3 fetch right and left).
HaulXZ ItemHaul_Candidate(int32_t set, int32_t k);
// Candidate 0 of both fetch sets.
void ItemHaul_SetFetchCandidate(const HaulXZ& c);
// A load as an index of the six by-load tables (0..5).
int32_t ItemHaul_LoadIndex(int32_t load);

// The camera, the HUD and the result table.
int32_t ItemHaul_UpdateCamera(int32_t event, CameraNode* camera);
// The camera's eye: above and behind the target by the distance at the elevation.
Vec3f ItemHaul_CameraEye();
// The clock's whole seconds, never below 0.
int32_t ItemHaul_ClockSeconds();
// The combo burst's and label's scales at `comboShow` t.
float ItemHaul_BurstScale(int32_t t);
float ItemHaul_LabelScale(int32_t t);
// The winner rows' colour for this draw; the cycle moves on one phase.
uint32_t ItemHaul_StepFlash();
// Every frame in play: plates, labels, markers, badges, the delivered counts (three digits from
// 100), the combo bursts and labels, and outside demo play the clock.
void ItemHaul_DrawHud();
// From the tally on: each player's label, the counted-up score and the points label, a winner's row
// in the cycling colour once the tally is done.
void ItemHaul_DrawResults();
// The carried stack's frame to set for an action and load when the next frame is `next` (-1: let
// it run): the frame 11k + 1 shows k items; a throw runs backwards to the remaining load's frame.
int32_t ItemHaul_StackFrameRule(int32_t action, int32_t load, int32_t next);
// Whether a walking creature's next frame is one of its footsteps (never at a load of 4 or 5).
bool ItemHaul_FootstepDue(int32_t action, int32_t load, int32_t next);

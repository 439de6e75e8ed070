// The flap run (fragment49, mini-game 0): four flyers flap through a course scrolling from right
// to left. This is its flow: the entry, the set-up, the round reset and the states from the
// pre-game page through the countdown, play, the result banner and the after-game menu. The flight,
// the computer players, the course, the items, the start and finish flights, the HUD and the tuning
// block are the module routines of flap_run_flight.cpp, flap_run_computer.cpp, flap_run_course.cpp,
// flap_run_items.cpp and flap_run_hud.cpp. Game main thread only.
//
// The game record `gFlapRun`, the entry and the game's description on the mini-games' skeleton
// (`fragments/minigame_overlay/`: heap region "MYRM", the stick as d-pad first, the screen, the
// banner, the pre-game page of layout 97, the loop until state 8), the set-up (`FlapRun_Init`: the
// graphs from the window's geo layouts, model files 110 and 53 tinted per player, model 124 waited
// for on the model-loader thread, the pools under group nodes A and B, the pause menu, the
// countdown at 25 frames a count), the round reset and the states: 0-1 the page (START to the
// course with a 20-frame white fade and `kSoundRequestStart`; B leaves with 0 and
// `kSoundEventBack`), 2 the fade to the course, 3 the countdown (its pause menu: 3 leaves with 0, 4
// with 1), 4 play, 5 the banner, 6 the after-game menu, 7 a fade-out, 8 the end. Demo play (kind 4)
// skips the page, starts the countdown at once and ends with 3 when the demo timer says so, in any
// state. Four humans play level 1.
#pragma once

#include <cstdint>

#include "fragments/minigame_library/mg_effects.h"
#include "fragments/minigame_library/mg_intro.h"
#include "fragments/minigame_library/mg_pages.h"
#include "fragments/minigame_overlay/mg_overlay.h"

struct MgContext;
struct ModelLoader;

// A tunable value with its limits (the tuning menu's rows point at the three).
template <typename T>
struct FlapRunTriple {
    T value, min, max;
};

struct FlapRunTuning {
    FlapRunTriple<float> creature_scale;
    FlapRunTriple<float> scroll;  // S, per frame; 0 once the goal has arrived
    FlapRunTriple<uint8_t> flap_type;
    FlapRunTriple<float> flap;
    FlapRunTriple<float> spd_x;
    FlapRunTriple<float> player_bnd;
    FlapRunTriple<float> enemy_bnd;
    FlapRunTriple<int32_t> time;
    FlapRunTriple<float> drop;
    FlapRunTriple<float> gravity;
};

struct FlapRunPlayer {
    MgActor* actor;
    int32_t score;  // items held, 0..99
    uint32_t behaviour;
    float heading[3];
    float target[3];
    uint8_t turn_side;  // 0 facing right, 1 left
    uint16_t last_bits;
};

struct FlapRunEnemy {
    int32_t frames;
    float base_y;
};

struct FlapRunRing {
    Gfx* list;
    void* texture;
    MgActor* player;
    int32_t counter;
    uint8_t index;
};

struct FlapRunGame {
    MgContext* context;
    MgMarkerSet markers;
    MgPlayerTags tags;
    MgParticlePool particles;
    MgFlipbookPool flipbooks;
    MgPuffPool puffs;
    MgDemo demo;
    GraphNode* stage_root;
    int32_t state;
    int32_t next;  // the state taken after a fade-out
    MgIntroPage intro;
    MgActorPool intro_flyers;
    MgActor intro_flyer_slots[4];
    GraphNode* item_model;
    GraphNode* enemy_model;
    GraphNode* piece_model;
    GraphNode* flyer_models[4];
    GraphNode* goal_model;
    Gfx* piece_list;
    ModelLoader* model_loader;
    MgActorPool players_pool, enemies_pool, items_pool, pieces_pool, goal_pool;
    MgActor player_slots[4], enemy_slots[16], item_slots[64], piece_slots[2], goal_slots[1];
    FlapRunPlayer players[4];
    FlapRunEnemy enemies[16];
    uint32_t piece_types[2];
    int32_t pre_goal_placed;
    float script_clock;
    const uint8_t* block_list[42];
    const uint8_t* script_entry;
    int32_t block_index;
    uint64_t course_warned;  // bit n: course entry n has been reported unusable this load
    MgActorPool rings_pool;
    MgActor ring_slots[4];
    FlapRunRing rings[4];
    GraphNode* ring_graph;
    int32_t hud_icons[4];
    MgResultBanner banner;
    uint8_t flags;  // bit 7: the course script runs
    int32_t banner_shown;
    uint8_t overlays;  // MgDrawWord bits: the pre-game page, the after-game menu
    uint8_t level;
    int32_t result;
    FlapRunTuning tuning;
};

constexpr uint8_t kFlapRunCourseRuns = 0x80;
constexpr int32_t kFlapRunPageLayout = 97;

extern FlapRunGame gFlapRun;
extern FlapRunGame* gFlapRunGame;
// Group nodes A (background pieces, flipbooks) and B (enemies, items).
extern GraphNode gFlapRunGroupA;
extern GraphNode gFlapRunGroupB;

// The overlay's entry: (unused, the MgContext); 0 or 1 left, 2 board play finished, 3 demo ended.
uint32_t fragment49(uint64_t arg, uint64_t context);
// The skeleton's flow words bound to gFlapRunGame's record (state, next, result, draw word, page,
// banner, demo, markers, stage root).
MgOverlayFlow& FlapRun_Flow();
// The game's screen for gFlapRunGame (its context set), through the skeleton's set-up: the stick
// as d-pad, display lists, the screen, the common archive, the banner and the pre-game page,
// sprites, digits, the printer, the model segment and the game's own set-up; the screen opened.
void FlapRun_OpenScreen();
void FlapRun_Init();
void FlapRun_Draw();
void FlapRun_ResetRound();
void FlapRun_UpdatePlay();

// Flags of a player actor.
constexpr uint32_t kFlapRunRacing = 0x00010000;
constexpr uint32_t kFlapRunFast = 0x00020000;
constexpr uint32_t kFlapRunWinner = 0x00100000;
constexpr uint32_t kFlapRunLanded = 0x00200000;
constexpr uint32_t kFlapRunCelebrate = 0x00400000;
constexpr uint32_t kFlapRunLoser = 0x00800000;
constexpr uint32_t kFlapRunKnocked = 0x01000000;
constexpr uint32_t kFlapRunAtStart = 0x02000000;
constexpr uint32_t kFlapRunHuman = 0x10000000;
constexpr uint32_t kFlapRunComputer = 0x20000000;
constexpr uint32_t kFlapRunHit = 0x40000000;
constexpr uint32_t kFlapRunFlap = 0x80000000;
// An enemy that has just hit a flyer.
constexpr uint32_t kFlapRunEnemyStruck = 0x10000000;
// Item kinds.
constexpr uint32_t kFlapRunItemBumped = 0x01000000;
constexpr uint32_t kFlapRunItemPlaced = 0x10000000;
constexpr uint32_t kFlapRunItemDropped = 0x20000000;
constexpr uint32_t kFlapRunItemTaken = 0x40000000;
constexpr uint32_t kFlapRunItemThrown = 0x80000000;
// Computer behaviour bits.
constexpr uint32_t kFlapRunWander = 0x0001;
constexpr uint32_t kFlapRunChase = 0x0002;
constexpr uint32_t kFlapRunAttack = 0x0004;
constexpr uint32_t kFlapRunFineFlap = 0x0008;
constexpr uint32_t kFlapRunNoDistance = 0x0010;
constexpr uint32_t kFlapRunCrowd2 = 0x0040;
constexpr uint32_t kFlapRunEnemyWary = 0x0080;
constexpr uint32_t kFlapRunReachFar = 0x0100;
constexpr uint32_t kFlapRunReachMid = 0x0200;
constexpr uint32_t kFlapRunTakeAny = 0x0800;
constexpr uint32_t kFlapRunRoam = 0x1000;
constexpr uint32_t kFlapRunHarry = 0x2000;

// The play area.
constexpr float kFlapRunLeftX = -364.41092f;
constexpr float kFlapRunRightX = 321.53903f;
constexpr float kFlapRunWidth = 685.94995f;
constexpr float kFlapRunPlayFloor = -209.00037f;
constexpr float kFlapRunFloor = -192.92343f;
constexpr float kFlapRunCeiling = 199.3542f;

// The creature size L and the flyers' scale.
float FlapRun_Size();
float FlapRun_Scale();

// Flight and human control.
void FlapRun_SpawnPlayers();
void FlapRun_PlayerCallback();
void FlapRun_UpdatePlayerPlay();
uint16_t FlapRun_HumanInput();
void FlapRun_AnimatePlayer();
void FlapRun_SpawnDizzyStar();
void FlapRun_BumpPlayers(MgActor* a, MgActor* b);
// Floor, ceiling and (with x) the sides, with their velocity changes.
void FlapRun_ApplyLimits(MgActor* a, float floor, bool sides);
// The pan bytes {p, 0} of a sound at x.
void FlapRun_Pan(float x, uint8_t out[2]);
void FlapRun_PlayAt(SoundRequest id, const MgActor* a);

// Computer players.
uint16_t FlapRun_ComputerInput(FlapRunPlayer* r);
void FlapRun_AttackLeader(FlapRunPlayer* r, void (*fallback)(FlapRunPlayer*), int32_t strength);
void FlapRun_ChaseLeader(FlapRunPlayer* r, void (*fallback)(FlapRunPlayer*));
int32_t FlapRun_Wander(FlapRunPlayer* r, bool avoid);
void FlapRun_SeekItems(FlapRunPlayer* r);
MgActor* FlapRun_ChooseItem(float reach, bool filter, float w_dist, float w_right, float w_crowd, float w_enemy);
void FlapRun_SteerToward(FlapRunPlayer* r, float ax, float ay, float dist, bool fine);
bool FlapRun_AvoidEnemies(bool fine, float q[2]);
void FlapRun_EnemyRepulsion(float q[2]);
void FlapRun_PathCorrection(float k[2]);

// Course and enemies.
void FlapRun_BackgroundCallback();
void FlapRun_GoalGateCallback();
void FlapRun_EnemyCallback();
void FlapRun_HitByEnemy(FlapRunPlayer* r, MgActor* e);
void FlapRun_SpawnEnemy(int32_t height);
// The block script that a course table entry names: its first entry, or an empty script.
const uint8_t* FlapRun_BlockScript(int32_t entry);

// Items and scoring.
void FlapRun_ItemCallback();
void FlapRun_DropItem(MgActor* a, FlapRunPlayer* r, uint32_t extra);
bool FlapRun_TryPickUp();
void FlapRun_SpawnSparkles(int32_t player);
bool FlapRun_UpdateThrownItem();
void FlapRun_SpawnGoalItem();
void FlapRun_SpawnPlacedItem(int32_t height);

// Start and finish flights.
void FlapRun_IntroFlyerCallback();
void FlapRun_FlyAwayIntroFlyer();
void FlapRun_UpdatePlayerCountdown();
bool FlapRun_FlyToStart(FlapRunPlayer* r);
void FlapRun_UpdatePlayerEnd();

// HUD, rings and display callbacks.
int32_t FlapRun_RingCallback(int32_t event, GraphNode* node);
int32_t FlapRun_RingDrawCallback(int32_t event, GraphNode* node);
int32_t FlapRun_EnemyDrawCallback(int32_t event, GraphNode* node);
int32_t FlapRun_ItemDrawCallback(int32_t event, GraphNode* node);
int32_t FlapRun_BackgroundDrawCallback(int32_t event, GraphNode* node);
int32_t FlapRun_BillboardCallbackA(int32_t event, GraphNode* node);
int32_t FlapRun_BillboardCallbackB(int32_t event, GraphNode* node);
int32_t FlapRun_ScissorCallback(int32_t event, GraphNode* node);
void FlapRun_SpawnRing(int32_t player);

// Tuning.
void FlapRun_SetTuningDefaults();

// The module routines the flow calls.
void FlapRun_AssignBehaviourLevel1();
void FlapRun_AssignBehaviourLevel2();
void FlapRun_AssignBehaviourLevel3();
void FlapRun_RunCourseScript();
void FlapRun_SpawnPlayers();
void FlapRun_PlacePlayersAtStart();
void FlapRun_SpawnIntroFlyers();
void FlapRun_SpawnPieces();
void FlapRun_BuildBlockList();
void FlapRun_FinishRound();
void FlapRun_InitRings();
void FlapRun_DrawHud();
void FlapRun_AddTuningRows();

// The flap run (fragment49, mini-game 0): four flyers flap through a course scrolling from right
// to left. This is its flow: the entry, the set-up, the round reset and the states from the
// pre-game page through the countdown, play, the result banner and the after-game menu. The flight,
// the computer players, the course, the items, the start and finish flights, the HUD and the tuning
// block are the module routines of flap_run_modules.cpp (empty so far: no flyers and no course,
// so a round ends only by the pause menu, B on the page or the demo timer). Game main thread only.
#pragma once

#include <cstdint>

#include "fragments/minigame_library/mg_effects.h"
#include "fragments/minigame_library/mg_intro.h"
#include "fragments/minigame_library/mg_pages.h"

struct MgContext;
struct ModelLoader;
struct ScreenContext;

// The states of FlapRunGame::state.
enum FlapRunState : int32_t {
    kFlapRunPageShows = 0,
    kFlapRunPage = 1,
    kFlapRunToCourse = 2,
    kFlapRunCountdown = 3,
    kFlapRunPlay = 4,
    kFlapRunResults = 5,
    kFlapRunAfterMenu = 6,
    kFlapRunFadeOut = 7,
    kFlapRunLeave = 8,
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
    uint32_t piece_types[2];
    int32_t pre_goal_placed;
    int32_t hud_icons[4];
    MgResultBanner banner;
    uint8_t flags;  // bit 7: the course script runs
    int32_t banner_shown;
    int32_t overlays;  // bit 0 the pre-game page, bit 1 the after-game menu
    uint8_t level;
    int32_t result;
    float scroll_speed;  // S: -8 at the start of a round, 0 once the goal has arrived
    int32_t time_left;   // the TIME value
    ScreenContext* screen;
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
void FlapRun_Init();
void FlapRun_Update();
void FlapRun_Draw();
void FlapRun_ResetRound();
void FlapRun_UpdatePlay();
// Leaving with r: the result, then a fade to white into state 8.
void FlapRun_Leave(int32_t r);

// The module routines.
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

// The ball guard (fragment51, mini-game 4): each player guards an edge of a diamond arena with a
// creature that slides along it and swings a bat; a ball leaving over an edge costs that edge's
// owner a point and gives one to the player who last owned it; 60 seconds or first to 5 points.
// ball_guard.cpp is the flow (set-up, round reset, states, drawing, HUD, halos, tuning);
// ball_guard_players.cpp the creatures, bats, pads and computer players; ball_guard_balls.cpp the
// balls, the arena and the bat contacts. Game main thread only.
//
// The game record `gBallGuard` (balls, players, halos, the arena's live points, walls, bumpers and
// posts, pools, the tuning values) and the routines of every module.
#pragma once

#include <cstdint>

#include "fragments/double_math/mg_anim.h"
#include "fragments/minigame_library/mg_intro.h"
#include "fragments/minigame_library/mg_pages.h"
#include "fragments/minigame_overlay/mg_overlay.h"

struct MgContext;
struct CameraNode;

struct BallGuardBall {
    float previous[2];
    float moved[2];
    float spin[2];
    float speed_factor;
    int8_t owner;     // -1 none
    uint8_t pending;  // 255 none
    MgActor* actor;
};

struct BallGuardPlayer {
    int32_t index;  // the data's player word: its low byte is the side of the player's sounds
    int32_t player;  // the record's place 0..3
    float facing;
    float slope, intercept;
    float min_x, max_x;
    float line[2];
    float inward[2];
    float last[2];
    float wander_x;
    float aim_back;
    float aim;
    int32_t score;
    MgActor* bat;
    MgActor* creature;
    int32_t anim;      // the creature's animation number last started
    int32_t part;      // its model: 0 model file 218, 1 model file 129
    int32_t flash;     // 0..31
};

struct BallGuardHalo {
    BallGuardBall* ball;
    uint32_t colour[2];
};

struct BallGuardGame {
    int32_t state;
    int32_t next;
    MgDemo demo;
    BallGuardBall balls[4];
    float arena_half;
    int32_t wanted_balls;
    int32_t step_frames;
    int32_t timer;
    float ball_speed_cap;
    float ball_speed_scale;
    float ai_reach, ai_reach_per_ball, ai_swing_chance;
    int32_t target_score;
    int32_t round_frames;
    uint8_t draw_flags;
    int32_t result;
    MgCamMatrices view;
    bool view_built;
    uint8_t icon_ids[4];
    uint8_t level;
    GraphNode* scene_root;
    const CameraNode* camera_node;
    MgContext* context;
    MgMarkerSet markers;
    MgIntroPage intro;
    MgResultBanner banner;
    GraphNode* creature_models[4][2];
    GraphNode* ball_model;
    GraphNode* post_models[4];
    GraphNode* scenery_models[3];
    GraphNode* bat_model;
    GraphNode* halo_model;
    GraphNode* trail_model;
    MgActorPool creature_pool, bat_pool, ball_pool, post_pool, scenery_pool, trail_pool, halo_pool, icon_pool;
    MgActor creature_slots[4], bat_slots[4], ball_slots[4], post_slots[4], scenery_slots[3], trail_slots[64],
        halo_slots[4], icon_slots[4];
    BallGuardPlayer players[4];
    BallGuardHalo halos[4];
    uint32_t trail_colours[64][2];
    Gfx* marker_list;
    // The arena: live points, walls (normal, two points), bumpers (point, default normal), posts.
    float points[12][2];
    float wall_normals[8][2];
    uint8_t walls[8][2];
    int32_t wall_count;
    uint8_t bumper_points[4];
    int32_t bumper_count;
    uint8_t post_points[4][3];
    float post_dirs[4][2];
};

// Creature flags.
constexpr uint32_t kBallGuardMoveSound = 1u << 24;
constexpr uint32_t kBallGuardHuman = 1u << 28;
constexpr uint32_t kBallGuardComputer = 1u << 29;
constexpr uint32_t kBallGuardSwinging = 1u << 30;
constexpr uint32_t kBallGuardWander = 1u << 31;
// Ball flags.
constexpr uint32_t kBallGuardGlow = 1u << 25;
constexpr uint32_t kBallGuardWaiting = 1u << 28;
constexpr uint32_t kBallGuardEndMotion = 1u << 29;
constexpr uint32_t kBallGuardScored = 1u << 30;

extern BallGuardGame gBallGuard;
extern BallGuardGame* gBallGuardGame;
extern GraphNode gBallGuardArenaGroup;

uint32_t fragment51(uint64_t arg, uint64_t context);
// The skeleton's flow words bound to gBallGuardGame's record (state, next, result, draw word, page,
// banner, demo, markers, scene root).
MgOverlayFlow& BallGuard_Flow();
// The skeleton's set-up of the game (its screen, loads and BallGuard_Init), ending with the screen
// opened; the context is the record's.
void BallGuard_OpenScreen();
void BallGuard_Init();
void BallGuard_Draw();
void BallGuard_ResetRound();
void BallGuard_UpdatePlay();
void BallGuard_CheckEnd();
void BallGuard_UpdateResult();
int32_t BallGuard_Rate();

// Creatures, bats, pads and the computer players.
void BallGuard_SpawnCreature(int32_t player);
void BallGuard_CreatureUpdate();
void BallGuard_BatUpdate();
void BallGuard_AnimateIntro(int32_t player);
void BallGuard_AnimateEnd(int32_t player);
void BallGuard_BuildMatrix(MgActor* a);
// One human's input from its pad: the movement value (before the clamp) and the swing.
void BallGuard_ReadPad(int32_t player, int32_t* move, bool* swing);
void BallGuard_StepComputer(int32_t player, int32_t* move, bool* swing);
bool BallGuard_PredictBall(int32_t player, float target[2], float* distance, float* speed, float reach);
float BallGuard_Reach();

// Balls, arena and bat contacts.
void BallGuard_SetUpArena();
void BallGuard_ScaleArena();
void BallGuard_SpawnPosts();
void BallGuard_SpawnBall();
void BallGuard_BallUpdate();
void BallGuard_StepActors();
void BallGuard_CollideAllCreatures();
bool BallGuard_CollideWalls(MgActor* ball);
void BallGuard_CollideBumpers(MgActor* ball);
void BallGuard_ScoreGoal(MgActor* ball);
void BallGuard_HitBall(int32_t player, MgActor* ball, float t, bool behind, const float s0[2], const float s1[2],
                       const float middle[2]);
// A contact of the ball (radius 21) with the segment s0 + k d along n: its depth and parameter.
bool BallGuard_BallHitsSegment(const MgActor* ball, const float moved[2], const float s0[2], const float d[2],
                               const float n[2], float* depth, float* t);
bool BallGuard_PointInQuad2D(const float p[2], const float q[4][2]);

// Scene, HUD, effects and tuning.
void BallGuard_SpawnHalo(BallGuardBall* ball);
void BallGuard_HaloUpdate();
void BallGuard_TrailUpdate();
int32_t BallGuard_HaloMaterialCallback(int32_t event, GraphNode* node);
int32_t BallGuard_TrailMaterialCallback(int32_t event, GraphNode* node);
int32_t BallGuard_GreyMaterialCallback(int32_t event, GraphNode* node);
int32_t BallGuard_FlashMaterialCallback(int32_t event, GraphNode* node);
void BallGuard_PostUpdate();
void BallGuard_SpawnScenery();
void BallGuard_InitIconPool();
void BallGuard_SpawnIcons();
void BallGuard_RemoveIcons();
void BallGuard_UpdateIcons();
void BallGuard_DrawHud();
void BallGuard_SetTuningDefaults(const float level_entry[3]);
// The owner's colour pair of the colour table (entry owner + 1, entry 0 for none).
const uint32_t* BallGuard_OwnerColours(int32_t owner);

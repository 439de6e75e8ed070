// The spinning-top game (fragment47, mini-game 1): four tops spin in a bowl with a raised centre
// cap, steer, dash and bounce each other out over the rim; a fall within a second of a hit scores
// a knockout for the hitter. spinning_top.cpp is the flow (set-up, states, the description on the
// mini-games' skeleton that runs its frame loop); spinning_top_physics.cpp the bodies, the arena's
// surfaces and the sub-step; spinning_top_players.cpp the player states, scoring, the host-layout
// guards and the tuning block; spinning_top_computer.cpp the computer players;
// spinning_top_figures.cpp the pre-game figures. Doubles throughout, on the double-precision
// library. Game main thread only.
//
// SpinTopGame and its four SpinTopPlayer records keep the console layout (fields host-endian);
// what the console record embeds but the host keeps wider (model objects, the animation
// controller, pointers) lives in the player's SpinTopSide record, found by SpinTop_SideOf.
//
// The game record `gSpinTop` and its four players in the console layout (6,552 bytes a player,
// asserted), the players' host-side records `gSpinTopSides` (model objects, animation controller,
// control, game and computer row), the figures, the tuning block and the routines of every module.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fragments/double_math/math_d.h"
#include "fragments/double_math/mg_anim.h"
#include "fragments/minigame_library/mg_effects.h"
#include "fragments/minigame_library/mg_intro.h"
#include "fragments/minigame_library/mg_pages.h"
#include "fragments/minigame_overlay/mg_overlay.h"
#include "game_link.h"
#include "models/model.h"
#include "models/scene_graph.h"

struct MgContext;

struct SpinTopBody {
    Vec3d pos, vel;
    Vec3d omega;  // world frame
    Vec3d axis;   // the body's up axis in the world
    Vec3d inertia;
    QuatD orient;
    Vec3d tip, base;
    double radius, height, base_offset, mass, speed_cap;
    Vec3d force, torque;
};
static_assert(sizeof(SpinTopBody) == 288);

struct SpinTopCap {
    double sphere_radius, rim_radius;
    Vec3d centre;  // x and z are 0
    double restitution[2], friction[2];
    int32_t dome;  // 0 a bowl (seen from inside), 1 a dome
};

struct SpinTopPlane {
    Vec3d normal;
    double offset;  // normal . p = offset
    double restitution[2], friction[2];
};
static_assert(sizeof(SpinTopPlane) == 64);

struct SpinTopTrailEntry {
    float x, y;
    uint32_t depth;
    int32_t colour;  // -1 none
    float size;      // not drawn unless positive
    float alpha;
};

struct SpinTopTrail {
    SpinTopTrailEntry entries[10];
    int32_t write;
};

enum SpinTopPlayerState : int32_t {
    kSpinTopIdle = 0,
    kSpinTopRespawnWait = 1,
    kSpinTopDropIn = 2,
    kSpinTopInPlay = 3,
    kSpinTopFallen = 4,
    kSpinTopWinnerPose = 5,
    kSpinTopWinnerWalk = 6,
    kSpinTopLostStanding = 7,
    kSpinTopLost = 8,
};

struct SpinTopPlayer {
    SpinTopBody body;
    double size;
    double timer;  // respawn wait, drop-in, landing pause; in play the stun left
    double ring_angle;
    double dash, recharge;
    double hit_time;
    double knock_time;  // -1 closed
    float stick_x, stick_y;
    float squash;
    int32_t index;
    int32_t knockouts;
    int32_t last_contact;  // -1 none
    int32_t falls;
    int32_t state;
    QuatD look;
    double heading, spin;
    int32_t active, solid;
    Vec3d target;
    int8_t placement[2];
    int32_t hit_by_dash;
    SpinTopTrail trail;
    int8_t victims[8];
    // The console record's model objects, animation controller and pointers: kept in SpinTopSide.
    uint8_t console_only[5836];
};
static_assert(offsetof(SpinTopPlayer, size) == 288);
static_assert(offsetof(SpinTopPlayer, look) == 376);
static_assert(offsetof(SpinTopPlayer, trail) == 464);
static_assert(offsetof(SpinTopPlayer, victims) == 708);
static_assert(sizeof(SpinTopPlayer) == 6552);

// Game flags.
constexpr uint8_t kSpinTopLeave = 0x01;
constexpr uint8_t kSpinTopResultZero = 0x04;
constexpr uint8_t kSpinTopResultOne = 0x08;
constexpr uint8_t kSpinTopBannerUp = 0x10;
constexpr uint8_t kSpinTopDemoEnded = 0x40;

enum SpinTopGameState : int32_t {
    kSpinTopPage = 0,
    kSpinTopFadeToPlay = 1,
    kSpinTopCountdown = 2,
    kSpinTopPlay = 3,
    kSpinTopResult = 4,
    kSpinTopAfterMenu = 5,
    kSpinTopBackToPage = 6,
};

struct SpinTopGame {
    SpinTopPlayer players[4];
    SpinTopCap bowl, centre;              // the normal surface set
    SpinTopCap slide_bowl, slide_centre;  // a top stunned by a dashing top's hit
    SpinTopCap out_bowl, out_centre;      // tops out of the game
    SpinTopPlane ground;
    double elapsed, dt;
    int32_t state;
    uint8_t flags;
    uint8_t rotation;  // where the computers' ranking starts
    int8_t placements[12][2];
    MgCamMatrices camera;
    float sparks[32];  // 4 i + j (i < j): set 1, then set 2 at 16 +
    MgDemo demo;
    int32_t seconds_shown;
};
static_assert(offsetof(SpinTopGame, bowl) == 26208);

struct SpinTopAiRow;
using SpinTopControl = int32_t (*)(SpinTopPlayer* player, float* x, float* y);

// The host-layout part of a player record.
struct SpinTopSide {
    ModelObject creature, base, ring, spare;
    MgAnim anim;
    SpinTopControl control;  // null: the player's pad
    SpinTopGame* game;
    const SpinTopAiRow* ai_row;
    int32_t anim_number;  // the animation last played on the creature
};

struct SpinTopFigure {
    int32_t player;
    ModelObject model;
    MgAnim anim;
    int32_t leaving;
    SpinTopBody body;
    Vec3d run_target;
    int32_t facing;
};

struct SpinTopTuning {
    int32_t substeps;
    double time_scale, mass, tag_offset, min_push, steer_force, max_force, drop_time, spin_rate, height_factor,
        base_factor, speed_cap, speed_cap_stunned, gravity, spin_min, menu_value, spin_dash, spin_stun, ring_add,
        respawn_speed, respawn_rise, dash_time, recharge_time, start_recharge, dash_mass, stun_mass, stun_dash, stun,
        radius_default, bowl_angle, centre_angle, centre_rim, restitution_top, slide_centre_friction,
        slide_bowl_friction, slide_centre_restitution, slide_bowl_restitution, centre_friction, bowl_friction,
        centre_restitution, bowl_restitution, drop_clearance, restitution_one_dash, restitution_both_dash, cam_fov,
        cam_pitch, cam_height, cam_distance, tilt, tilt_blend, coefficient_max, land_wait, ground_margin,
        respawn_time, spin_accel, knock_time;
    int32_t fall_limit, time_limit, ko_target, players, centre_dome;
    double ground_restitution[2];  // stored 0.1, 0.8: the ground takes them the other way round
    double ground_friction[2];
    double top_friction, hit_sound, hit_sound_hard, hit_sound_dash;
    int32_t sparks_on;
    double ring_dash, ring_start, ring_min, ring_end, spark_time, ring_turn;
};

// The row used while a computer has no row of its own.
struct SpinTopAiDefaults {
    float range, dash_chance, steer_length;
    uint32_t flags;
};
constexpr SpinTopAiDefaults kSpinTopDefaultRow = {0.65f, 0.00605f, 28.0f, 0xF3C00000u};

extern SpinTopGame gSpinTop;
extern SpinTopSide gSpinTopSides[4];
extern SpinTopFigure gSpinTopFigures[4];
extern SpinTopTuning gSpinTopTuning;
extern MgContext* gSpinTopContext;
extern SpinTopGame* gSpinTopGame;  // set by the set-up; the camera callback reads it
extern ModelObject gSpinTopSparks[2][16];
extern const MgAnimEntry kSpinTopAnimTable[13];
extern const int16_t kSpinTopIdleA[], kSpinTopIdleB[], kSpinTopRespawnSeq[], kSpinTopWinnerSeq[],
    kSpinTopLandingSeq[], kSpinTopLostSeq[], kSpinTopLeaveSeq[];

uint32_t fragment47(uint64_t arg, uint64_t context);

// Flow.
void SpinTop_InitGame(SpinTopGame* game, MgContext* context);
void SpinTop_InitModels(SpinTopGame* game);
void SpinTop_StartPlay(SpinTopGame* game);
void SpinTop_Update(SpinTopGame* game, int32_t step);
int32_t SpinTop_StepFrame(SpinTopGame* game, int32_t step);
// The skeleton's flow for the game (its loop word from 0); the frame loop is the skeleton's.
MgOverlayFlow& SpinTop_Flow();
int32_t SpinTop_Result(const SpinTopGame* game, const MgContext* context);
void SpinTop_ClearSparks(SpinTopGame* game);
void SpinTop_UpdateResult(SpinTopGame* game);

// Host layout guards: both print one line and abort on what they cannot map.
SpinTopSide* SpinTop_SideOf(const void* p);
void* SpinTop_NodeField(ModelObject* node, uint32_t offset);

// Tuning.
void SpinTop_SetTuningDefaults();
void SpinTop_AddTuningRows();
double SpinTop_Step(const SpinTopGame* game);  // dt / substeps

// Bodies and the arena.
void SpinTop_InitBody(SpinTopBody* body, double r);
void SpinTop_ResetBody(SpinTopBody* body);
void SpinTop_SetBodyRadius(SpinTopBody* body, double r);
void SpinTop_SetBodyMass(SpinTopBody* body, double m);
void SpinTop_RefreshBody(SpinTopBody* body);
void SpinTop_BuildArena(SpinTopGame* game);
void SpinTop_MakeCap(SpinTopCap* cap, double a, double w, double b, int32_t dome);
void SpinTop_MakeCentreCap(SpinTopCap* cap, const SpinTopCap* bowl, double k, double b, int32_t dome);
bool SpinTop_InsideRim(const SpinTopCap* cap, const Vec3d* p);
double SpinTop_CapDepth(const SpinTopCap* cap, const Vec3d* p);
double SpinTop_CapHeight(const SpinTopCap* cap, double x, double z);
bool SpinTop_CapPointUnder(const SpinTopCap* cap, const SpinTopBody* body, Vec3d* out);
bool SpinTop_CapNormal(const SpinTopCap* cap, const SpinTopBody* body, Vec3d* out);
bool SpinTop_CapAlign(const SpinTopCap* cap, const SpinTopBody* body, QuatD* out);
double SpinTop_CapTop(const SpinTopCap* cap);
double SpinTop_CapBottom(const SpinTopCap* cap);
double SpinTop_GroundGap(const SpinTopGame* game, const SpinTopBody* body);
void SpinTop_SubStep(SpinTopGame* game, double h, int32_t live);
void SpinTop_PhysicsFrame(SpinTopGame* game, int32_t live);
void SpinTop_ApplySteer(SpinTopBody* body, double x, double y, double h);
void SpinTop_Integrate(SpinTopBody* body, const Vec3d* accel, double h);
double SpinTop_ContactForce(SpinTopBody* body, const Vec3d* p, const Vec3d* n, double h, double e, double mu);
int32_t SpinTop_CapContactAt(SpinTopBody* body, double h, const SpinTopCap* cap, double exclusion, Vec3d* out);
int32_t SpinTop_PlaneContacts(SpinTopBody* body, double h, const SpinTopPlane* planes, int32_t count, Vec3d* out);
double SpinTop_PairForce(SpinTopBody* a, SpinTopBody* b, const Vec3d* n, const Vec3d* p, double h, double e, double mu);
double SpinTop_CollideTops(SpinTopBody* a, SpinTopBody* b, double h, double e, Vec3d* out);
double SpinTop_SeparateSoft(SpinTopBody* a, SpinTopBody* b, double h, double e, Vec3d* out, bool move_a, bool move_b);
// The stick of a player's pad, from the held d-pad or the stick.
void SpinTop_PadStick(int32_t player, float* x, float* y);

// Players.
void SpinTop_InitPlayer(SpinTopPlayer* player, int32_t index, double size, SpinTopControl control, SpinTopGame* game);
void SpinTop_ResetPlayer(SpinTopPlayer* player, int32_t index, double size, SpinTopControl control, SpinTopGame* game);
void SpinTop_SetPlayerState(SpinTopPlayer* player, int32_t state);
void SpinTop_UpdatePlayer(SpinTopPlayer* player);
void SpinTop_RequestDash(SpinTopPlayer* player);
void SpinTop_Collided(SpinTopPlayer* a, SpinTopPlayer* b, const int8_t placement[2], double force);
bool SpinTop_CanSteer(const SpinTopPlayer* player);
bool SpinTop_ClearOfOthers(const SpinTopPlayer* player, double margin);
void SpinTop_CheckEnd(SpinTopGame* game);
void SpinTop_PlaceOnRing(SpinTopPlayer* player);
void SpinTop_PlacePlayerSound(SpinTopPlayer* player);
bool SpinTop_IsDashing(const SpinTopPlayer* player);  // dashing in play
int32_t SpinTop_WalkControl(SpinTopPlayer* player, float* x, float* y);
void SpinTop_PlayAnim(SpinTopPlayer* player, int32_t n, int32_t force);

// Computer players.
int32_t SpinTop_ComputerControl(SpinTopPlayer* player, float* x, float* y);
void SpinTop_RankComputers(SpinTopGame* game);
double SpinTop_PredictDistance(const SpinTopPlayer* a, const SpinTopPlayer* b, double t);
bool SpinTop_ThreatNear(const SpinTopPlayer* a, bool humans, bool computers, double t);
const SpinTopPlayer* SpinTop_NearestOpponent(const SpinTopPlayer* a, bool humans, bool computers, double t);
const SpinTopPlayer* SpinTop_WeakestOpponent(const SpinTopPlayer* a, bool humans, bool computers);
void SpinTop_SteerToward(const SpinTopPlayer* player, const Vec3d* point, const Vec3d* velocity, double length,
                         float* x, float* y);

// Pre-game figures.
void SpinTop_InitFigure(SpinTopFigure* figure, GraphNode* model);
void SpinTop_ResetFigure(SpinTopFigure* figure);
void SpinTop_FigureLeave(SpinTopFigure* figure);
void SpinTop_FigureSteer(const SpinTopFigure* figure, float* x, float* y);
void SpinTop_FiguresStep(double h);
void SpinTop_FiguresSound(SpinTopGame* game);
int32_t SpinTop_FigureNodeCallback(int32_t event, GraphNode* node);

// Camera, models and drawing.
int32_t SpinTop_CameraCallback(int32_t event, GraphNode* node);
void SpinTop_InitPlayerModels(SpinTopPlayer* player, PreloadTable* table, GraphNode* creature);
int32_t SpinTop_CreatureCallback(int32_t event, GraphNode* node);
int32_t SpinTop_BaseCallback(int32_t event, GraphNode* node);
double SpinTop_RingScale(const SpinTopPlayer* player);
void SpinTop_UpdateSparks(SpinTopGame* game, double dt);
void SpinTop_ShowSparks(SpinTopGame* game, int32_t i, int32_t j, const Vec3d* at, bool dash);
void SpinTop_PushTrail(SpinTopPlayer* player);
void SpinTop_DrawTrail(const SpinTopPlayer* player);
void SpinTop_LoadHudSprites();
void SpinTop_Draw(SpinTopGame* game);
void SpinTop_DrawTimer(int32_t s, bool paused);
void SpinTop_DrawKnockouts(const SpinTopPlayer* player);
// The knockout row of a player: one icon per knockout (sprite file 401 image victim + 1, the
// empty-slot image 0 past the eight recorded), then the empty slots up to five, dimmed.
struct SpinTopIcon {
    int32_t image, x, y;
    uint8_t alpha;
};
int32_t SpinTop_KnockoutIcons(const SpinTopPlayer* player, SpinTopIcon* out, int32_t max);
// The whole seconds left for the timer; the last-seconds sounds on a change (3, 2, 1 and 0).
int32_t SpinTop_TimerSeconds(SpinTopGame* game);
// The trail colour of an index: null for one outside the table (drawn with alpha 0).
const uint8_t* SpinTop_TrailColour(int32_t index);

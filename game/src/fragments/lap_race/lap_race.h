// The lap race (fragment52, mini-game 6): four creatures run nine laps counter-clockwise around a
// rectangular infield, with a start dash, dash items that leave hazards behind and a catch-up rule.
// lap_race.cpp is the flow (set-up, race reset, states, drawing); lap_race_runners.cpp the runners,
// the arena, laps, standings and shadows; lap_race_computer.cpp the computer runners;
// lap_race_items.cpp the items, hazards, dust and item icons; lap_race_scene.cpp the camera, HUD,
// music, pre-game creatures and scenery. Game main thread only.
//
// The game record `gLapRace` (camera, pools of runners, hazards, dust, shadows and item icons,
// runner and hazard records, slides, music queue, the infield's resolved vectors and directions)
// and the routines of every module; the runner, hazard and icon flag bits.
#pragma once

#include <cstdint>

#include "fragments/double_math/mg_anim.h"
#include "fragments/minigame_library/mg_effects.h"
#include "fragments/minigame_library/mg_intro.h"
#include "fragments/minigame_library/mg_pages.h"
#include "fragments/minigame_overlay/mg_overlay.h"

struct MgContext;
struct CameraNode;

// Runner actor flags.
constexpr uint32_t LAPRACE_WINNER = 1u << 16;
constexpr uint32_t LAPRACE_CELEBRATE = 1u << 17;
constexpr uint32_t LAPRACE_FINISHED = 1u << 18;
constexpr uint32_t LAPRACE_CORNER_FAR_LEFT = 1u << 20;
constexpr uint32_t LAPRACE_CORNER_NEAR_LEFT = 1u << 21;
constexpr uint32_t LAPRACE_CORNER_FAR_RIGHT = 1u << 22;
constexpr uint32_t LAPRACE_CORNER_NEAR_RIGHT = 1u << 23;
constexpr uint32_t LAPRACE_CORNERS = 0xFu << 20;
constexpr uint32_t LAPRACE_DROPPING = 1u << 24;
constexpr uint32_t LAPRACE_DASH_READY = 1u << 25;
constexpr uint32_t LAPRACE_BUMPED = 1u << 28;
constexpr uint32_t LAPRACE_KNOCKED = 1u << 29;
constexpr uint32_t LAPRACE_TOSSED = 1u << 31;
// Hazard actor flags.
constexpr uint32_t LAPRACE_HAZARD_APPEARING = 1u << 28;
constexpr uint32_t LAPRACE_HAZARD_ARMED = 1u << 29;
constexpr uint32_t LAPRACE_HAZARD_BURSTING = 1u << 30;
// Item icon flags.
constexpr uint32_t LAPRACE_ICON_VISIBLE = 1u << 28;
constexpr uint32_t LAPRACE_ICON_APPEARING = 1u << 29;
constexpr uint32_t LAPRACE_ICON_VANISHING = 1u << 30;
// Dust flags: bit 24 + player for a tinted puff, bit 28 for a plain one.
constexpr uint32_t kLapRaceDustPlain = 1u << 28;
constexpr uint32_t kLapRaceDustTints = 0xFu << 24;

// A runner's pad bits.
constexpr uint16_t kLapRaceUp = 0x0800, kLapRaceDown = 0x0400, kLapRaceLeft = 0x0200, kLapRaceRight = 0x0100,
                   kLapRaceA = 0x8000;

// The arena.
constexpr float kLapRaceWallX = 309.8f, kLapRaceWallZ = 254.3f, kLapRaceRadius = 23.2f;

struct LapRaceCamera {
    float eye[3], target[3];
    float start_eye[3], start_target[3], end_eye[3], end_target[3];
    int32_t move_frames, move_length;
    uint16_t stamp;
};

struct LapRaceSlide {
    float x, y, start_x, start_y, end_x, end_y;
    int32_t frames, length;
};

struct LapRaceRunner {
    int32_t index;
    int32_t zone;
    int32_t lap_quarter;
    int32_t laps_left;
    float progress;
    int32_t standing;
    float speed;
    float boost;
    int32_t pose_frames;
    float push_x, push_y, push_z;
    int32_t stun_frames;
    int32_t spare;
    int32_t drop_frames;
    int32_t items;
    float target_yaw, yaw;
    int32_t reaction_frames;
    float lane_offset;
    int8_t sound_place[2];
    uint8_t cheers;
    bool lap_done;  // completed a lap in this race frame
};

struct LapRaceHazard {
    int32_t frames;
    uint8_t owner;
};

struct LapRaceItemIcon {
    int32_t index;
    uint32_t flags;
    Gfx* list;
    MgActor* runner;
};

struct LapRaceGame {
    float max_speed;
    float accel_base;
    int32_t laps;
    int32_t state;
    LapRaceCamera camera;
    int32_t next;
    GraphNode* scene_root;
    CameraNode* camera_node;
    MgContext* context;
    MgMarkerSet markers;
    MgDemo demo;
    MgIntroPage intro;
    MgActorPool intro_pool;
    MgActor intro_slots[4];
    MgResultBanner banner;
    GraphNode* runner_models[2][4];
    GraphNode* scenery_models[2];
    GraphNode* shadow_model;
    GraphNode* hazard_model;
    GraphNode* dust_model;
    GraphNode* icon_model;
    MgActorPool runners, hazards, dust, shadows, icons;
    MgActor runner_slots[4], hazard_slots[24], dust_slots[80], shadow_slots[4], icon_slots[12];
    LapRaceItemIcon icon_records[12];
    Gfx* shadow_list;
    Gfx* hazard_list;
    Gfx* icon_list;
    ModelObject scenery[2];
    LapRaceRunner runner_records[4];
    LapRaceHazard hazard_records[24];
    MgPlayerTags tags;
    MgParticlePool particles;
    LapRaceRunner* leader;
    uint32_t final_lap_colour_old, final_lap_colour_new;
    int32_t final_lap_frames;
    LapRaceSlide slides[5];
    uint8_t draw_flags;  // MgDrawWord bits
    int32_t result;
    int32_t music_current, music_next, music_frames, music_delay;
    MgCamMatrices view;
    // Set up from the image: the lap-line vector of each zone (zero when its address does not
    // resolve) and the direction entry each edge names (-1: none).
    float zone_vectors[8][2];
    int32_t edge_direction[4];
    bool edge_live[4], corner_live[4];
};

extern LapRaceGame gLapRace;
extern LapRaceGame* gLapRaceGame;
// The three scene-root group records: shadows and scenery, hazards, item icons.
extern GraphNode gLapRaceShadowRoot, gLapRaceHazardRoot, gLapRaceIconRoot;

uint32_t fragment52(uint64_t arg, uint64_t context);
// The skeleton's flow words bound to gLapRaceGame's record (state, next, result, draw word, page,
// banner, demo, markers, scene root).
MgOverlayFlow& LapRace_Flow();
// The skeleton's set-up of the game (its screen, loads and LapRace_Init), ending with the screen
// opened; the context is the record's.
void LapRace_OpenScreen();
void LapRace_Init();
void LapRace_Draw();
void LapRace_SetTuning();
void LapRace_UpdateRace();
// The banner's winner flags of runners 0..3; when all four carry LAPRACE_WINNER nobody wins.
void LapRace_TakeWinners(int32_t w[4]);
// The race reset.
void func_86405CB4();
// n frames written for 60 a second at the television rate of this moment.
int32_t LapRace_T(int32_t n);

// Runners.
void LapRace_InitInfield();
void LapRace_SpawnRunners();
void LapRace_StepPhysics();
void LapRace_StepRace();
void LapRace_StepRunIn();
void LapRace_StepAfterRace();
void LapRace_UpdateRunner(MgActor* actor, uint16_t bits);
void LapRace_Steer(MgActor* actor, uint16_t bits);
void LapRace_TryStartDash(MgActor* actor, uint16_t bits);
void LapRace_CollideArena();
void LapRace_PushPair(MgActor* a, MgActor* b);
void LapRace_KnockDown(MgActor* actor);
bool LapRace_CheckFinish();
void LapRace_CheckLap(MgActor* actor);
void LapRace_UpdateStandings();
void LapRace_AnimateRunner(MgActor* actor);
void LapRace_UpdateZone(MgActor* actor);
uint16_t LapRace_HumanInput(int32_t player);
void LapRace_InitShadows();
void LapRace_SpawnShadow(MgActor* runner);
void LapRace_DespawnShadows();
int32_t LapRace_ShadowFollowCallback(int32_t event, GraphNode* node);
int32_t LapRace_ShadowDrawCallback(int32_t event, GraphNode* node);
LapRaceRunner& LapRace_RunnerOf(const MgActor* actor);

// Computer runners.
uint16_t LapRace_ComputerInput(MgActor* actor);
bool LapRace_AvoidHazards(MgActor* actor, LapRaceRunner& runner, float& distance, float s[2], const float u[2],
                          const float v[2], float side_left);
uint16_t LapRace_ComputerDropChoice(const LapRaceRunner& runner);
void LapRace_DrawReaction(LapRaceRunner& runner);
void LapRace_DrawLaneOffset(LapRaceRunner& runner);

// Items, hazards, dust and item icons.
void LapRace_UseItem(MgActor* actor, uint16_t bits);
void LapRace_HazardUpdate();
int32_t LapRace_HazardDrawCallback(int32_t event, GraphNode* node);
void LapRace_CheckHazardHits(MgActor* runner);
void LapRace_KickDust(MgActor* actor, float speed);
void LapRace_SpawnDust(float x, float y, float z, float size, float vx, float vy, float vz, uint32_t colour);
void LapRace_DustUpdate();
int32_t LapRace_DustDrawCallback(int32_t event, GraphNode* node);
int32_t LapRace_BillboardCallback(int32_t event, GraphNode* node);
void LapRace_InitItemIcons();
void LapRace_SpawnItemIcons(MgActor* runner);
void LapRace_ShowItemIcons(MgActor* runner, int32_t count);
void LapRace_HideItemIcon(MgActor* runner, int32_t index);
void LapRace_ItemIconUpdate();
int32_t LapRace_ItemIconDrawCallback(int32_t event, GraphNode* node);
void LapRace_UpdateItemIcons();
void LapRace_DespawnItemIcons();

// Camera, HUD, music, pre-game creatures and scenery.
void LapRace_SetCamera(float ex, float ey, float ez, float tx, float ty, float tz);
void LapRace_StartCameraMove(float ex, float ey, float ez, float tx, float ty, float tz, int32_t n);
int32_t LapRace_CameraCallback(int32_t event, GraphNode* node);
// The camera's step of one scene frame (event 2 of its callback).
void LapRace_StepCamera();
void LapRace_FrameWinners();
float LapRace_SmoothStep(int32_t f, int32_t n, float units_per_degree);
bool LapRace_StepHudSlide(LapRaceSlide& slide);
void LapRace_ResetHud();
void LapRace_ShowHud();
void LapRace_HudToResults();
void LapRace_HideLapCounter();
void LapRace_DrawHud();
// One frame of the final-lap sign's colour: a new random colour every 10th frame, blended in.
uint32_t LapRace_StepFinalLapColour();
void LapRace_QueueMusic(int32_t track, int32_t delay);
void LapRace_StepMusic();
void LapRace_ResetMusic();
void LapRace_SpawnIntroRunners();
void LapRace_IntroRunnerUpdate();
void LapRace_DespawnIntroRunners();
void LapRace_SpawnScenery();

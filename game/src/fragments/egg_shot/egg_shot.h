// The egg shot (fragment50, mini-game 3): four players each own an edge of a diamond-shaped bowl,
// stand a creature on one of five spots near it and shoot the eggs that roll within reach over
// their own edge; 60 seconds, the highest score wins. egg_shot.cpp is the flow (entry, set-up,
// round reset, states, drawing); egg_shot_physics.cpp the eggs and the field; egg_shot_players.cpp
// the shooters, the pads' control schemes and the computer players; egg_shot_scene.cpp the scene
// callbacks, the shadows, arrows, icons, the HUD and the tuning values. Game main thread only.
//
// The eggs are worth 1, 2, 3 and 5; four equal scores win nothing. Entered as fragment50(0,
// context) (game/link/fragment50.json), it answers 0 or 1 (left through the pause menu, the
// after-game menu or B on the pre-game page), 2 (a board game finished) or 3 (demo play ended). The
// game record gEggShot holds the tuning triples, the orbit camera, 128 egg records, the meshes'
// planes, pools, players and shooters.
//
// None of the window's tables has a known console address: in the program the field has no
// triangles (eggs fall through and are removed), there are no spots, offsets or skills, the layouts
// build no graphs, and a round still runs its 60 seconds. The callbacks the layouts would name have
// no console address either.
#pragma once

#include <cstdint>

#include "fragments/double_math/mg_anim.h"
#include "fragments/minigame_library/mg_effects.h"
#include "fragments/minigame_library/mg_intro.h"
#include "fragments/minigame_library/mg_pages.h"
#include "fragments/minigame_library/mg_tween.h"
#include "fragments/minigame_overlay/mg_overlay.h"

struct MgContext;
struct CameraNode;
struct InputPad;

template <typename T>
struct EggShotTriple {
    T value, min, max;
};

struct EggShotTuning {
    EggShotTriple<float> gravity;
    EggShotTriple<float> f_bound;
    EggShotTriple<float> shot_pw;
    EggShotTriple<float> spd_mx;
    EggShotTriple<float> sp_dec;
    EggShotTriple<int32_t> physics;
    EggShotTriple<int32_t> eggs;
    EggShotTriple<int32_t> operation;
    EggShotTriple<uint8_t> shuffle;
    EggShotTriple<float> egg_size;
};

struct EggShotEgg {
    float previous[3];
    float accel[3];
    float push[3];
    float impulse[3];
    int32_t value;
    float size;
    int8_t sound[2];
    float frame_start[3];
    float travel;
};

// A field triangle: its plane (n . p + offset = 0) and its corners in the mesh's vertices.
struct EggShotTriangle {
    float normal[3];
    float offset;
    uint8_t k[3];
    uint8_t pad;
};
static_assert(sizeof(EggShotTriangle) == 20);

// Storage of the field's meshes (the data's tables hold as many; larger counts are cut to them).
constexpr int32_t kEggShotMeshes = 4;
constexpr int32_t kEggShotMeshVertices = 64;
constexpr int32_t kEggShotMeshTriangles = 96;
constexpr int32_t kEggShotShotOffsets = 40;

struct EggShotMesh {
    const float* vertices;  // x, y, z each
    int32_t vertex_count;
    EggShotTriangle triangles[kEggShotMeshTriangles];
    int32_t triangle_count;
};

struct EggShotPlayer {
    uint32_t flags;
    int32_t score;
    int32_t ai_frames;
    int32_t skill;
    uint16_t held;
    uint8_t ai_state;
    uint16_t stored;
    uint8_t side;
};

struct EggShotShooter {
    int32_t player;
    int32_t spot;
    int32_t wanted;
    float shot_point[3];
    int8_t sound[2];
    uint8_t cheer_count;
    int32_t anim;  // the animation number last started
    MgActor* actor;
};

struct EggShotGame {
    EggShotTuning tuning;
    MgOrbitCam camera;
    EggShotTriple<float> so_pos;
    EggShotTriple<float> so_sc;
    int32_t state;
    int32_t next;
    MgDemo demo;
    EggShotEgg eggs[128];
    float arrow_anchor[4][3];
    int32_t timer;
    int32_t drop_frames;
    uint8_t drop_order[4];
    uint8_t drop_index;
    EggShotPlayer players[4];
    uint8_t icon_ids[4];
    uint8_t draw_flags;
    int32_t result;
    MgCamMatrices view;
    bool view_built;
    MgContext* context;
    GraphNode* scene_root;
    const CameraNode* camera_node;
    MgMarkerSet markers;
    GraphNode* egg_models[4];
    GraphNode* shadow_model;
    GraphNode* scenery_models[3];
    GraphNode* shooter_models[4][2];
    GraphNode* marker_model;
    GraphNode* arrow_model;
    Gfx* arrow_list;
    MgActorPool egg_pool, shadow_pool, scenery_pool, shooter_pool, icon_pool, arrow_pool;
    MgActor egg_slots[128], shadow_slots[1024], scenery_slots[3], shooter_slots[4], icon_slots[8], arrow_slots[4];
    EggShotShooter shooters[4];
    MgParticlePool particles;
    MgPlayerTags tags;
    EggShotMesh meshes[kEggShotMeshes];
    int32_t mesh_count;
    MgIntroPage intro;
    MgResultBanner banner;
};

// Player flags.
constexpr uint32_t kEggShotAtCentre = 1u << 24;
constexpr uint32_t kEggShotHuman = 1u << 28;
constexpr uint32_t kEggShotComputer = 1u << 29;
constexpr uint32_t kEggShotWinner = 1u << 30;
constexpr uint32_t kEggShotCelebrate = 1u << 31;
// Shooter actor flags.
constexpr uint32_t kEggShotHasHit = 1u << 24;
constexpr uint32_t kEggShotShooting = 1u << 29;
constexpr uint32_t kEggShotMoved = 1u << 30;
constexpr uint32_t kEggShotNotReady = 1u << 31;
// An egg that has scored.
constexpr uint32_t kEggShotScored = 1u << 28;
// The pad bits: the shot and the spots' d-pad bits.
constexpr uint16_t kEggShotShot = 0x4000;

extern EggShotGame gEggShot;
extern EggShotGame* gEggShotGame;
extern GraphNode gEggShotEggGroup, gEggShotShadowGroup, gEggShotSceneryGroup;

uint32_t fragment50(uint64_t arg, uint64_t context);
// The skeleton's flow words bound to gEggShotGame's record (state, next, result, draw word, page,
// banner, demo, markers, scene root).
MgOverlayFlow& EggShot_Flow();
// The skeleton's set-up of the game (its screen, loads and EggShot_Init), ending with the screen
// opened; the context is the record's.
void EggShot_OpenScreen();
void EggShot_Init();
void EggShot_Draw();
// The round reset.
void func_86202AC4();
void EggShot_InitPlayers();
void EggShot_UpdatePlay();
void EggShot_UpdateResult();
void EggShot_FinishRound();
// Game frames a second (half the television rate).
int32_t EggShot_Rate();

// Eggs and field.
// The meshes' planes from the data (bad triangles dropped), then their display vertices.
void EggShot_ComputeAllMeshPlanes();
void EggShot_BuildAllMeshVertices();
void EggShot_SpawnEgg(int32_t kind);
void EggShot_EggUpdate();
void EggShot_StepPhysics();
void EggShot_CollideEggs(MgActor* a, MgActor* b);
void EggShot_CollideEggsWithField();
void EggShot_CheckGoal(MgActor* egg);
int32_t EggShot_Quadrant(float x, float z);
const EggShotTriangle* EggShot_FindFloorTriangle(const MgActor* egg);
bool EggShot_PointInTriangle2D(const float p[3], const float a[3], const float b[3], const float c[3]);
float EggShot_RayPlaneDistance(const EggShotTriangle* t, const float start[3], const float dir[3]);
float EggShot_EggRadius(const MgActor* egg);
void EggShot_ShuffleDrops();

// Shooters, human control and the computer players.
void EggShot_LoadShooterModels();
void EggShot_SpawnShooters();
void EggShot_RemoveShooters();
void EggShot_UpdatePlayers();
uint16_t EggShot_ReadHumanInput(const InputPad* pad, int32_t player);
void EggShot_MoveToSpot(int32_t player, int32_t spot);
void EggShot_StartShot(int32_t player);
void EggShot_ShootAll();
void EggShot_ShooterUpdate();
void EggShot_AnimateShooterEnd(MgActor* a);
uint16_t EggShot_SpotMask(int32_t spot);
void EggShot_AssignComputerSkills();
uint16_t EggShot_StepComputer(int32_t player);
uint16_t EggShot_ChooseSpot(int32_t player, int32_t rank, float threshold);
bool EggShot_EggInReach(int32_t spot, const float u[3], const MgActor* egg, float out[3]);
// The skills' parameters of one frame from the draws r1, r2, r3.
struct EggShotSkillDraw {
    int32_t wait, rank, hold;
    float threshold;
};
EggShotSkillDraw EggShot_SkillParameters(int32_t skill, uint32_t r1, uint32_t r2, uint32_t r3);

// Scene, shadows, arrows, icons, HUD and tuning.
int32_t EggShot_DrawFieldCallback(int32_t event, GraphNode* node);
int32_t EggShot_EggMaterialCallback(int32_t event, GraphNode* node);
int32_t EggShot_ShadowMaterialCallback(int32_t event, GraphNode* node);
int32_t EggShot_ArrowMaterialCallback(int32_t event, GraphNode* node);
int32_t EggShot_CameraCallback(int32_t arg, GraphNode* camera);
int32_t EggShot_BillboardCallbackA(int32_t event, GraphNode* node);
int32_t EggShot_BillboardCallbackB(int32_t event, GraphNode* node);
int32_t EggShot_ArrowCallback(int32_t event, GraphNode* node);
void EggShot_SpawnShadows();
void EggShot_SpawnScenery();
void EggShot_InitArrows();
void EggShot_LoadIconModel();
void EggShot_SpawnIcons();
void EggShot_RemoveIcons();
void EggShot_UpdateIcons();
void EggShot_DrawHud();
void EggShot_SetTuningDefaults();
void EggShot_AddTuningRows();

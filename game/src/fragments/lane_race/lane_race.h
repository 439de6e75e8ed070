// The lane race (fragment55, mini-game 8): four creatures, each in a lane of its own, race toward
// the viewer down a course of obstacle rows built from twenty segments as they go; the stick pulled
// toward the player drives a runner forward, sideways steers it round the obstacles, and the first
// over the line wins. Its records (host records at their console places, game_link.h's rows for
// the window's tables), the course, the runners, the computer runners, the scene pieces' rules and
// the state dump's "T_" keys. Game main thread only.
//
// A segment is added every 83.5 of distance, the same rows in every lane. Under auto-scroll a
// runner pushes forward by itself (a computer at -30, a human at its stick's y / 3 - 30). All who
// cross on the first finishing frame win; four on one frame win nothing. Entered as fragment55(0,
// context) (game/link/fragment55.json), it answers 0 or 1 (the leave choices), 2 (board play
// finished) or 3 (demo play over).
//
// The records: gLaneRaceState, the runners gLaneRaceRunners, the computers gLaneRaceCpu, the course
// entries gLaneRaceCourse, the serial table gLaneRaceSerials and the steering scratch; the words of
// the program's own (gLaneRace); the scene objects as the rules see them (LaneRaceObject: place,
// turn, scale, value, the model attached and an animation clock); the actors (lane flags, runner
// markers, rival indicators).
//
// The window's rows (lifted at load) are the tuning words, the pass tables, biases, rank targets,
// segment table, object sizes, kind scales, the floor's row offsets and vertices, the number frames
// and the rival table. Table A's rows are read for strengths 1-4 only (a human slot makes its draw
// and reads no table); the rank targets by rank - 1. The camera's starting words, the pattern
// factors and the set-up's places are host constants.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fast/Gfx.h"
#include "fragments/minigame_library/mg_actor.h"
#include "fragments/minigame_library/mg_effects.h"
#include "fragments/minigame_library/mg_intro.h"
#include "fragments/minigame_library/mg_pages.h"
#include "fragments/minigame_overlay/mg_overlay.h"
#include "models/scene_graph.h"

struct MgContext;

struct LaneRaceState {
    int32_t state;           // T_mode
    int32_t page_row;
    int32_t unused_a[2];
    int32_t play_frames;
    int32_t time_word;       // T_time
    float camera_offset_y, camera_offset_z;
    float target_x, target_y, target_z;
    int32_t unused_b;
    int32_t leave_view;
    int32_t run_in_frames;
    float runner_scale;
    int32_t texture_frame;   // 0..5
    int32_t camera_phase;
    int32_t finishers;
    int32_t result;
    int32_t last_finisher;   // T_winner
    int32_t serial_head;     // 0..399
    int32_t segments_ahead;
    int32_t unused_c;
    int32_t show_ranks;
    float alt_model_scale;
    int32_t no_winner;
};
static_assert(sizeof(LaneRaceState) == 104);

struct LaneRaceRunner {
    int32_t unused_a[2];
    int32_t recover;         // T_flag8
    int32_t effort;          // 1..7
    float progress;          // percent of the course
    int32_t ring_slot;       // next course slot to fill, 0..59
    int32_t segments;        // segments generated, 0..20
    float lane_left;
    int32_t farthest;
    int32_t lap;             // tiles of 32 scrolled
    float scroll;            // distance within the tile
    int32_t state;           // T_state
    int32_t anim_refresh;
    int32_t rank;            // 1..4
    int32_t boost;           // frames since the boost began, 0 none
    int32_t run_in_divisor, run_in_distance;
    int32_t winner;          // -1 racing
    int32_t spinning;
    int32_t blocked_side;
    int32_t display_number;  // 1-4 computer, 5-8 human
    int32_t unused_b;
    float side_bonus;
    float speed_bonus;
    int32_t serial;          // the lane's next course serial
    int32_t boost_pending;
    int32_t hop;             // 0, or 1..10
    int32_t unused_c;
    float finish_drift;
    int32_t boost_timer;     // 0, or 1..10
    float lane_offset;
    int32_t slowed;
    float speed_factor;      // 0.3..1.0
    float boost_end;
    int32_t step_flag[2];
    int32_t cheer_sound;
    int32_t effect_mode;     // 1 settling, -1 fading out, 0 steady
    int32_t model_file;      // 109 or 206
    int32_t boost_items;
    int32_t trap_phase;
    int32_t group_pass;      // 0..2 in maps 7 and 8
    int32_t finish_place;
};
static_assert(sizeof(LaneRaceRunner) == 172);

struct LaneRaceCpu {
    float lookahead;
    float margin;
    float steer_gain;
    float angle_limit;
    int32_t pass_count;
    int32_t late_route;
    int32_t side;
    int32_t steer;
    int32_t target;          // course slot, 1000 none
    int32_t side_copy;
    int32_t reserved;
    int32_t pass_choice;
    int32_t pattern;         // 0..3, -1 a human slot
    int32_t wander_side;
};
static_assert(sizeof(LaneRaceCpu) == 56);

struct LaneRaceEntry {
    int32_t pending_kind;    // the kind whose model is still to be attached, -1 none
    int32_t kind;            // the kind used for collisions, -1 empty
    int32_t pass_column;
    int32_t serial;
};

// A scene object as the rules see it: its place, turn, scale, value and the model attached (-1
// detached), and an animation clock of the attached model.
struct LaneRaceObject {
    float x, y, z;
    float sx, sy, sz;
    int16_t rot_x, rot_y;
    int32_t value;
    int32_t model;
    int32_t alpha;
    int32_t anim;            // the animation playing, -1 none
    float frame;             // its frame
    float speed;             // frames a tick
    int32_t ended;           // 1 once the animation has run to its end
    int32_t tex_frame;
};

// The 24-byte scratch of a computer runner's steering.
struct LaneRaceScratch {
    float object_x, object_z, runner_x, half_width;
    int32_t slot;
    int32_t passed;
};

// The words of the program's own and those without a console place.
struct LaneRaceWords {
    float fov;
    int32_t yaw, pitch, roll;
    float unit;              // 6 x worldScale: one column
    int32_t unit_int;
    float spawn_z;
    float lane_border[5];
    float lane_centre[4];
    int32_t sweep_counter;
    int32_t followed;
    int32_t pitch_step;
    float offset_z_step, target_x_goal, target_x_step;
    int32_t first_finish_frame, latest_finish_frame, finish_place;
    int32_t dizzy[4];
    uint32_t warned;
};

// The scene pieces' actors (lane flags, runner markers, rival indicators) as host records.
struct LaneRaceActor {
    float x, y, z;
    int16_t rotation;
    float scale;
    int32_t value;
    int32_t alpha;
};

extern LaneRaceState gLaneRaceState;
extern LaneRaceRunner gLaneRaceRunners[4];
extern LaneRaceCpu gLaneRaceCpu[4];
extern LaneRaceEntry gLaneRaceCourse[4][60];
extern int32_t gLaneRaceSerials[400];
extern LaneRaceScratch gLaneRaceScratch;
extern LaneRaceWords gLaneRace;
extern LaneRaceObject gLaneRaceCourseObjects[4][60];
extern LaneRaceObject gLaneRaceRunnerObjects[4];
extern LaneRaceObject gLaneRaceShadows[4];
extern LaneRaceObject gLaneRaceEffects[4];
extern LaneRaceObject gLaneRaceIcons[4];
// The gate set's seven objects (model files 132, 134, 133, 135-138, `model` the file shown or -1).
extern LaneRaceObject gLaneRaceGates[7];
constexpr int32_t kLaneRaceGateFiles[7] = {132, 134, 133, 135, 136, 137, 138};
extern LaneRaceActor gLaneRaceFlags[8];
extern LaneRaceActor gLaneRaceMarkers[4];
extern LaneRaceActor gLaneRaceRivals[12];
extern MgContext* gLaneRaceContext;
extern MgIntroPage gLaneRacePage;
extern MgResultBanner gLaneRaceBanner;
extern MgDemo gLaneRaceDemo;
extern MgMarkerSet gLaneRaceMarkerSet;

constexpr int32_t kLaneRaceNoTarget = 1000;
constexpr int32_t kLaneRaceKindEnd = 12;

uint32_t fragment55(uint64_t, uint64_t context);

// The program's own words as a load leaves them, and the lanes' geometry from worldScale.
void LaneRace_LoadWords();
// Strength, display number and pattern word of each slot from the context.
void LaneRace_SetPlayers();
// Course.
void LaneRace_ChooseMaps();
void LaneRace_ResetRace();
void LaneRace_GenerateSegment(int32_t slot);
// The nearest object ahead in the lane, or 1000 (limited: within 30 columns, else the target kept).
int32_t LaneRace_FindNextObstacle(int32_t slot, bool limited);
// Attaches the models of pending objects that came nearer than 450.
void LaneRace_SpawnPending();
// The tile step of a lane's floor (one tile a frame at most).
void LaneRace_StepTiles(int32_t slot);
// One 6-byte row of the segment list at `list` (row `index`): false past the window, past 256 rows
// or at the end row.
struct LaneRaceRow {
    uint8_t column, step, kind, pass[3];
};
int32_t LaneRace_ReadRows(uint32_t list, LaneRaceRow* rows, int32_t capacity);
// Runners.
void LaneRace_ResetRunner(int32_t slot);
void LaneRace_UpdateRunner(int32_t slot);
int32_t LaneRace_CheckCollisions(int32_t slot, float side_step, float forward_step);
void LaneRace_UpdateRanks();
void LaneRace_UpdatePlay();
void LaneRace_UpdateProgress(int32_t slot);
void LaneRace_TestFinish(int32_t slot);
void LaneRace_EndFinishRun(int32_t slot);
// A runner's state animation (its refresh) and the animation clock of one object.
void LaneRace_RefreshAnimation(int32_t slot);
void LaneRace_StartAnimation(LaneRaceObject& o, int32_t anim, float speed);
void LaneRace_TickAnimation(LaneRaceObject& o);
// Computer runners.
void LaneRace_InitCpuProfiles();
int32_t LaneRace_PassColumn(int32_t slot, int32_t map_entry, const uint8_t pass[3]);
void LaneRace_CpuUpdate(int32_t slot);
int32_t LaneRace_CpuPickTarget(int32_t slot);
void LaneRace_CpuSteerToColumn(int32_t slot, LaneRaceScratch& scratch);
// Scene pieces.
// The camera's eye from pitch, yaw and the offset pair's length.
void LaneRace_CameraEye(float eye[3]);
// The frame of a kind-11 trap for its counter, and the counter's step (frozen: no step).
int32_t LaneRace_TrapFrame(int32_t& value, bool frozen);
// The lane floor's 16 texture rows for its scroll, and the block of sprite 226 quad q loads
// (wrapping within `blocks`).
void LaneRace_FloorRows(int32_t slot, int32_t rows[16]);
int32_t LaneRace_FloorBlock(int32_t slot, int32_t quad, int32_t blocks);
void LaneRace_SpawnSceneActors();
void LaneRace_UpdateRunnerMarker(int32_t slot);
void LaneRace_UpdateRivalIndicator(int32_t a);
// Rank and rival-number sprites: the z they draw at (-5000 from the finish on).
bool LaneRace_RanksShown();
// The gate set put in place (each object its model file) or detached.
void LaneRace_ShowGates(bool shown);
// Start sweep and finish camera.
void LaneRace_UpdateStartSweep();
void LaneRace_UpdateFinishCamera();
// The drawn scene: the graphs built at set-up, the scene objects that show the rules' objects and
// the actor pools of the lane flags, runner markers and rival indicators.
struct LaneRaceScene {
    GraphNode* root;
    GraphNode* kinds[12];
    GraphNode* runners[4];
    GraphNode* floors[4];
    GraphNode* backdrop;
    GraphNode* gates[9];     // model files 132-140
    GraphNode* effect;
    GraphNode* shadow;
    GraphNode* marker;
    GraphNode* rival;
    GraphNode* flag;
    // The sprite lists made at set-up: 227, 205, 434 (numbers and rival numbers), 387.
    Gfx* course_list;
    Gfx* trap_list;
    Gfx* number_list;
    Gfx* rival_number_list;
    Gfx* rank_list;
};

extern LaneRaceScene gLaneRaceScene;
extern ModelObject gLaneRaceCourseModels[4][60];
extern ModelObject gLaneRaceRunnerModels[4];
extern ModelObject gLaneRaceShadowModels[4];
extern ModelObject gLaneRaceEffectModels[4];
extern ModelObject gLaneRaceFloorModels[4];
extern ModelObject gLaneRaceBackdropModel;
extern ModelObject gLaneRaceGateModels[7];
// The HUD icons, under the library's scene root (drawn beside the default object root).
extern ModelObject gLaneRaceIconModels[4];
extern MgActorPool gLaneRaceFlagPool, gLaneRaceMarkerPool, gLaneRaceRivalPool;
extern MgActor gLaneRaceFlagActors[8], gLaneRaceMarkerActors[4], gLaneRaceRivalActors[12];

// Builds the graphs (the scene layout, the course objects' and runners' models, the floors, the
// shadow, marker, indicator and flag graphs), hooks the node callbacks and adds the objects and
// actors; a graph the image does not hold is left out.
void LaneRace_BuildScene();
// Its two last steps, on the graphs in gLaneRaceScene: the node callbacks hooked (and the library's
// scene root linked beside the default object root), then the scene objects and actors added.
void LaneRace_HookScene();
void LaneRace_AddSceneObjects();
// As the game ends: the HUD icons taken out of the library's scene root (which outlives the game)
// and the graphs, gone with the game's heap, forgotten.
void LaneRace_EndScene();
// Puts each rules object's place, turn, scale and model onto its scene object.
void LaneRace_SyncScene();
// Draws the scene root (nothing without one).
void LaneRace_DrawSceneRoot();
// Node callbacks (event 5 binds a texture; the camera and the facing turn on every call / event 2).
int32_t LaneRace_UpdateCamera(int32_t event, GraphNode* node);
int32_t LaneRace_FaceCamera(int32_t event, GraphNode* node);
int32_t LaneRace_DrawLaneFloor(int32_t event, GraphNode* node);
int32_t LaneRace_DrawTrap(int32_t event, GraphNode* node);
int32_t LaneRace_BindSprite307(int32_t event, GraphNode* node);
int32_t LaneRace_BindSprite62(int32_t event, GraphNode* node);
int32_t LaneRace_DrawCourseTexture(int32_t event, GraphNode* node);
int32_t LaneRace_DrawRivalNumber(int32_t event, GraphNode* node);
int32_t LaneRace_DrawRank(int32_t event, GraphNode* node);
int32_t LaneRace_DrawNumber(int32_t event, GraphNode* node);
// Actor updates.
void LaneRace_UpdateLaneFlag();
void LaneRace_UpdateMarkerActor();
void LaneRace_UpdateRivalActor();
// How many 2,048-byte blocks of sprite 226's first picture a floor quad can start at without its
// 4,096-byte load reading past the pixels (0 without the picture).
int32_t LaneRace_FloorBlocks();

// The state dump's "T_" keys; false for another key.
bool LaneRace_ReadStateValues(const char* key, int64_t* values, size_t count);
// The row a table index read from the cartridge picks: 0 when it leaves the table's `count` rows
// (one "[minigame]" line a game).
int32_t LaneRace_Row(int32_t count, int32_t index);

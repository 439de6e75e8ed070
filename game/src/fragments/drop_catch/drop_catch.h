// The drop catch (fragment56, mini-game 10): four creatures stand side by side, each under its own
// stream of falling objects, and catch them in one of three lanes picked with L and R. Good objects
// score a point; the bad creature stuns the catcher and knocks up to five points out of it. The
// rows come from drop patterns, the same row for all four at once. Its records (host records at
// their console places, game_link.h's rows for the window's words and tables), the scene objects as
// the rules see them, the toss after START, the rules, the players and computer players, the HUD
// and the scene's callbacks. Game main thread only.
//
// When all good objects have fallen the highest score wins (all four equal: all four win and all
// show the losing pose). Entered as fragment56(0, context) (game/link/fragment56.json), it answers
// 0 or 1 (the leave choices), 2 (board play finished) or 3 (demo play over). The records: the
// player, falling-object, scatter and toss records; gDropCatch the overlay's words without a
// console place; DropCatchObject the scene objects (place, rotation, scale, value, the model
// attached, colour, an animation clock). Every host variable the game changes is named beside its
// definition as an overlay variable of "fragment56", so each load of the game starts from what a
// fresh load leaves.
//
// The window's rows (lifted at load) are the tuning words, the 60 pattern pointers, the level
// tables (bank rules, phase thresholds and gap divisors as one row from 0x86807F10, each table's
// row 0 being the row 4 of the one before), the spoil, erase and avoid tables (erase and avoid by
// level - 1), the HUD tables, the splash frames and the toss's words.
#pragma once

#include <cstdint>

#include "fragments/minigame_library/mg_effects.h"
#include "fragments/minigame_library/mg_intro.h"
#include "fragments/minigame_library/mg_pages.h"
#include "fragments/minigame_overlay/mg_overlay.h"
#include "models/scene_graph.h"

struct MgContext;

// One player (292 bytes at its console place).
struct DropCatchPlayer {
    int32_t active;            // 1 after a reset
    int32_t unused_a;
    int32_t strength;          // 0 human; 1 (strongest) .. 4
    int32_t unused_b;
    int32_t pose;              // 1-3 in a lane, 4-9 moving, 10-12 catching, 13 stunned, 14 won, 15 lost
    int32_t score;
    int32_t winner;
    int32_t position;          // the lane asked for: 1 right, 2 centre, 3 left
    int32_t word_32;
    int32_t target;            // computer: the watched object, -1 none
    int32_t pose_before_stun;
    int32_t model_file;        // 144
    int32_t stun_timer;        // 0, or frames since the last stun
    int32_t r_held, l_held;    // frames R alone and L alone have been held
    int32_t display_number;    // 1-4 computer, 5-8 human
    int32_t word_64;
    int32_t word_68;
    int32_t pose_frames;
    int32_t splash_ring;       // 0..39
    int32_t splash_active[40];
    float window;              // computer: how far above the catch height it looks
    float reaction;            // computer: how far below it waits before looking again
    float caution;             // computer: how far above a good object a bad creature is in the way
    int32_t unused_c[10];
};
static_assert(sizeof(DropCatchPlayer) == 292);

// A falling object (40 per player).
struct DropCatchFalling {
    int32_t spin;              // 16-bit step of the model's rotation words
    int32_t kind;              // -1 empty, 0 good, 1 the bad creature
    int32_t lane;              // 1 centre, 2 left, 3 right
    int32_t start_height;
    int32_t resolved;          // 0 falling, 1 caught or struck, -1 missed
    int32_t unused[2];
    int32_t splashes;
    float time;
    float gravity;
};
static_assert(sizeof(DropCatchFalling) == 40);

// A scattered object (20 per player).
struct DropCatchScatter {
    int32_t active;
    float angle;               // radians
    int32_t spin;
    float peak;
    float time;
    float fall;
};
static_assert(sizeof(DropCatchScatter) == 24);

// An object tossed onto a HUD icon after START.
struct DropCatchToss {
    int32_t kind;              // 1 the bad creature, 0 good, -1 landed
    int32_t aim;               // 1 centre, 2 the +5 side, 3 the -5 side
    int32_t count;
    float x_divisor;
    float y_slope;
    float start_x, start_y;
    float depth;
};
static_assert(sizeof(DropCatchToss) == 32);

// The models a scene object can hold.
enum DropCatchModel : int32_t {
    kDropCatchNone = -1,
    kDropCatchGood = 145,
    kDropCatchBad = 1,
    kDropCatchSplash = 2,
    kDropCatchCreature = 144,
};

// A scene object as the rules see it: place, rotation, scale, value, the model attached, its colour
// and an animation clock.
struct DropCatchObject {
    float x, y, z;
    float scale;
    int16_t rot[3];
    int32_t value;
    int32_t model;
    uint8_t colour[4];
    int32_t anim;              // -1 none
    float frame;
    float speed;               // frames a tick
    int32_t ended;             // 1 on the tick the animation ran to its end
    int32_t tex_frame, tex_anim;
};

// The overlay's words that have no console place.
struct DropCatchWords {
    int32_t state;
    int32_t result;
    int32_t leave_view;
    int32_t freeze;
    int32_t next_drop;
    uint32_t pattern;          // console address of the entry under the pointer, 0 none
    int32_t pattern_steps;     // entries walked in this pattern
    int32_t pattern_position;  // 0..59
    int32_t pattern_index;     // 0..18
    int32_t patterns_played;
    int32_t live_objects;      // player 0's objects in the air
    int32_t good_rows;
    int32_t object_ring;       // 0..39
    int32_t level;             // 1..4
    int32_t phase;             // 0..5
    int32_t level_up;
    int32_t no_cpu;
    int32_t end_wait;
    int32_t favoured;          // the favoured computer slot, -1 none
    int32_t loop_counter;      // 0..20
    int32_t loop_frame;
    float unit;                // the lane unit k
    float catch_height;
    uint32_t warned;
};

extern DropCatchPlayer gDropCatchPlayers[4];
extern DropCatchFalling gDropCatchFalling[4][40];
extern DropCatchScatter gDropCatchScatter[4][20];
extern DropCatchToss gDropCatchToss[4];
extern DropCatchWords gDropCatch;
extern DropCatchObject gDropCatchPlayerObjects[4];
extern DropCatchObject gDropCatchIcons[4];
extern DropCatchObject gDropCatchTossObjects[4];
extern DropCatchObject gDropCatchSetPieces[2];
extern DropCatchObject gDropCatchFallingObjects[4][40];
extern DropCatchObject gDropCatchSplashes[4][40];
extern DropCatchObject gDropCatchScattered[4][20];
// The drawn scene: the graphs built at set-up (null where the window or the archive has none) and
// the models that show the rules' objects.
struct DropCatchScene {
    GraphNode* root;        // the scene layout: camera, layers, the first scene root
    GraphNode* good;        // model file 145
    GraphNode* bad;         // the bad creature's layout
    GraphNode* splash;      // the splash's layout
    GraphNode* piece;       // model file 185
    GraphNode* players[4];  // model file 144 in each player's tint
    LinkNode libraryLink;   // the scene layout's link to the library's scene root
};
struct DropCatchModels {
    ModelObject players[4];
    ModelObject falling[4][40];
    ModelObject splashes[4][40];
    ModelObject scattered[4][20];
    ModelObject pieces[2];
    ModelObject icons[4];   // the HUD icons, in the library's scene root
    ModelObject tosses[4];  // the objects tossed onto them, likewise
};
extern DropCatchScene gDropCatchScene;
extern DropCatchModels gDropCatchModels;
// The sparkles' flipbook pools: the stun sparkles over the players (99, in the first scene root) and
// the dizzy sparkles over the HUD icons (40, in the library's scene root); none until set-up made
// them.
struct DropCatchSparkles {
    MgFlipbookPool scene;
    MgFlipbookPool hud;
    bool ready;
};
extern DropCatchSparkles gDropCatchSparkles;
// The sprite lists the materials draw: sprite 152 (splash) and sprite 227 (loop texture), frame 0.
extern const void* gDropCatchSpriteLists[2];
extern MgContext* gDropCatchContext;
extern MgIntroPage gDropCatchPage;
extern MgResultBanner gDropCatchBanner;
extern MgDemo gDropCatchDemo;
extern MgMarkerSet gDropCatchMarkers;

uint32_t fragment56(uint64_t, uint64_t context);

// Set-up pieces: the words as a load leaves them, the players' strengths, display numbers and the
// favoured computer, the lane unit and catch height.
void DropCatch_LoadWords();
void DropCatch_SetPlayers();
void DropCatch_SetUnits();
// The toss after START.
void DropCatch_StartToss();
void DropCatch_UpdateToss();
// Animation clock of a scene object (lengths by animation).
void DropCatch_StartAnimation(DropCatchObject& o, int32_t anim, float frame);
void DropCatch_TickAnimation(DropCatchObject& o);

// Falling objects, patterns and scoring.
void DropCatch_ResetGame();
void DropCatch_ShufflePatterns();
void DropCatch_ApplyLevel(int32_t level);
void DropCatch_UpdateDropper();
void DropCatch_SpawnRow();
void DropCatch_UpdateObjects();
void DropCatch_UpdateLandings();
void DropCatch_ScatterItems(int32_t slot);
void DropCatch_UpdateScatter(int32_t slot);
void DropCatch_UpdatePlay();
void DropCatch_EndGame();
void DropCatch_UpdateEndPoses();
// One 3-byte pattern entry at `at`: false (the pattern ends) past the window, past 256 entries of
// the pattern or at a lane code of 3 or above.
struct DropCatchEntry {
    uint8_t lane, creature, delay;
};
bool DropCatch_ReadEntry(uint32_t at, int32_t steps, DropCatchEntry* out);
// The pattern a pattern's end picks by the bank rule, with item = the shuffled order's entry.
int32_t DropCatch_PickPattern(int32_t rule, int32_t item, int32_t played_before, int32_t played);

// Players and computer players.
void DropCatch_UpdatePlayer(int32_t slot);
// The lane the buttons held ask for (a position word: 1 right, 2 centre, 3 left).
int32_t DropCatch_Wish(uint16_t held);
void DropCatch_ChoosePose(int32_t slot);
void DropCatch_CpuUpdate(int32_t slot);
void DropCatch_InitCpuProfiles();
void DropCatch_SpawnStunSparkle(int32_t slot);
bool DropCatch_CanQuickCatch(int32_t slot, int32_t object);

// The drawn scene: graphs and sprite lists, the models in the first scene root (the HUD icons and
// toss objects in the library's, which the scene layout draws beside it), the models taking the
// rules' objects, the scene's draw.
void DropCatch_BuildScene();
void DropCatch_AddSceneModels();
void DropCatch_SyncScene();
void DropCatch_DrawStage();
// The sparkles' pools (after the library's scene root is reset) and their end with the overlay.
void DropCatch_CreateSparklePools();
void DropCatch_EndSparkles();
// The dizzy sparkle over slot's HUD icon while it is stunned in the toss.
void DropCatch_SpawnDizzySparkle(int32_t slot);

// HUD and scene pieces.
void DropCatch_DrawHud();
void DropCatch_DrawScore(int32_t slot);
void DropCatch_DrawRemaining(int32_t n);
// The digits a score draws: frames of the digit table's entries and their x offsets from the column
// (at most three); answers the count.
int32_t DropCatch_ScoreDigits(int32_t score, int32_t digits[3], int32_t offsets[3]);
// The counter's digits for n (the digit table's entries) and their x places; answers the count.
int32_t DropCatch_RemainingDigits(int32_t n, int32_t digits[3], int32_t xs[3]);
// A splash's alpha for its counter (a counter above 11, read unsigned, is 11) and the counter's step.
int32_t DropCatch_SplashAlpha(uint32_t& value);
void DropCatch_StepSplash(uint32_t& value);
// The loop texture's frame for its counter's step.
int32_t DropCatch_StepLoopTexture(bool frozen);
// The scene's callbacks at their console places.
int32_t DropCatch_DrawSplash(int32_t event, GraphNode* node);
int32_t DropCatch_DrawLoopTexture(int32_t event, GraphNode* node);
int32_t DropCatch_UpdateCamera(int32_t event, GraphNode* node);
int32_t DropCatch_FaceCamera(int32_t event, GraphNode* node);
int32_t DropCatch_FaceCameraMirrored(int32_t event, GraphNode* node);
// The rotation words a camera-facing node takes for a camera's pitch and yaw.
void DropCatch_FacingAngles(int16_t pitch, int16_t yaw, bool mirrored, int16_t out[2]);

// The row a table index read from the cartridge picks: 0 when it leaves the table's `count` rows
// (one "[minigame]" line a game).
int32_t DropCatch_Row(int32_t count, int32_t index);
void DropCatch_Warn(uint32_t bit, const char* text, uint32_t value);

// The lamp-press game (fragment54, mini-game 5): each player's creature is ringed by four lamps;
// in every turn one lamp is lit with A or B, and a press of that button pointed at that lamp adds
// one to the player's power; the first to the goal wins. Its records and the window's rows
// (game_link.h), the resets, the turns and lamps, pressing and judging, the computer players'
// plans, the end of the game, the camera's fly-in, the result sequence's steps and the HUD's tag
// zoom and power meters. Game main thread only.
//
// The lamps are up, down, right and left of a creature in its quarter of the screen, one lit for
// all four in a turn; the goal is 80, and all who reach it on one step win. Entered as
// fragment54(0, context) (game/link/fragment54.json), it answers 0 or 1 (the leave choices), 2
// (board play finished) or 3 (demo play over). The records at their console places: the state block
// gLampPressState, the players gLampPressPlayers, the lit lamps gLampPressLamps (five words; entry
// 0 stays 0) and the strengths gLampPressCom; gLampPress holds the words of the program's own.
//
// The window's rows are the player tags' frames, the random-lamp switch and the first turn's extra
// lead by speed type; a speed type past the lead's or the repeat limit's table reads entry 0, with
// one "[minigame] lamp press: table index ..." line a game. The repeat limit's table has no known
// console place: it reads as zeros (the button is never kept by the limit). The values the game
// gives itself (the goal, the overlap, the speed tables, the camera keys and rows, the lamp
// orderings) are host constants.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fragments/minigame_library/mg_intro.h"
#include "fragments/minigame_library/mg_pages.h"
#include "fragments/minigame_overlay/mg_overlay.h"
#include "sound/sound_requests.h"

struct GraphNode;
struct MgContext;
struct ModelObject;

// The players' pointing sounds: as a pointing pose starts, and every frame a creature points.
inline constexpr SoundRequest kLampPressPointSounds[4] = {kSoundRequestLampPressPoint1, kSoundRequestLampPressPoint2,
                                                          kSoundRequestLampPressPoint3, kSoundRequestLampPressPoint4};
inline constexpr SoundRequest kLampPressPointingSounds[4] = {
    kSoundRequestLampPressPointing1, kSoundRequestLampPressPointing2, kSoundRequestLampPressPointing3,
    kSoundRequestLampPressPointing4};

struct LampPressPlayer {
    int32_t unused_a;
    int32_t cpu_planned;   // 1: a press is planned
    int32_t dir;           // 0 none, 1 up, 2 down, 3 right, 4 left
    int32_t power;         // correct presses
    int32_t hit_flag;      // 1 a hit this frame, -1 a miss
    int32_t press_frame;   // a computer player's cpuFrame
    int32_t unused_b;
    int32_t latch;         // 1 from a press until neither A nor B is held
    int32_t button;        // 5 A, 6 B
    int32_t late_hit;      // 1: the next press counts at a dark lamp
    int32_t anim;          // 0 idle, 1-4 pointing, -1 missed, 5 won, 6-8 lost
    int32_t anim_restart;
    int32_t loser_pose;
    int32_t player_number;  // 5-8 human, 1-4 computer
    int32_t miss_pending;
    int32_t press_age;
    int32_t cpu_offset;
    int32_t unused_c;
    int32_t temper;
    int32_t press_marked;
    int32_t model_id;      // 201 or 107
    int32_t pulse;         // the meter's gleam, 0..20
};

struct LampPressState {
    int32_t turn_frame;
    int32_t mode;          // the frame-loop state
    int32_t page_word;
    int32_t current_lamp;  // 1-4; 0 before the first turn
    int32_t turn_length;
    int32_t tick;          // play frames since the game began
    int32_t current_button;
    float camera[6];       // the eye's x, y, z, then the target's
    int32_t lamp_blink[4];
    int32_t lamp_state[4];  // 0 none, 1 closing, 2 announced, 3 lit
    int32_t camera_key;
    float camera_rate_add;
    int32_t next;          // the lamp of the next switch
    int32_t queued_button;
    int32_t lamp_button[4];
    int32_t result_frame;
    int32_t leave_view;
    int32_t word18;
    int32_t meter_slide;   // 27 .. -1
    int32_t play_shown;
    int32_t button_bias;
    int32_t result;
    int32_t handicap;
    int32_t speed_type;
    int32_t repeat_count;
    int32_t tag_zoom;
    int32_t word27;
    int32_t all_four;
};

// The overlay's words with values of the program's own (set at each load) and those without a
// console place.
struct LampPressWords {
    int32_t input_mode;
    int32_t reaction_base, divisor_base;
    int32_t freeze;
    float marker_scale;
    int32_t goal;
    int32_t overlap;
    int32_t demo_wait;
    int32_t camera_path;
    float meter_scale;
    int32_t lamp_hold_frame;
    int32_t announce_frame;
    float big_model_scale;
    int32_t order_pos;     // kept from game to game within a run
    int32_t order_row;     // the kept lamp-order row
    int32_t spark_spread;
    int32_t switch_time;
    int32_t winners[4];
    int32_t candidate_lamp, candidate_button;
    int32_t light_a, light_b;
    float camera_step[6];
    int32_t camera_key_started;
    float zoom_step;
    int32_t tag_alpha;
    uint32_t warned;
};

extern LampPressState gLampPressState;
extern LampPressPlayer gLampPressPlayers[4];
extern int32_t gLampPressLamps[5];  // P_lamp: entry k the button lit on lamp k, 0 dark
extern int32_t gLampPressCom[4];    // P_com: each player's strength, 0 a human
extern LampPressWords gLampPress;
extern MgContext* gLampPressContext;
extern MgIntroPage gLampPressPage;
extern MgResultBanner gLampPressBanner;
extern MgDemo gLampPressDemo;
extern MgMarkerSet gLampPressMarkers;

uint32_t fragment54(uint64_t, uint64_t context);

// The words of the program's own, as the overlay's load leaves them.
void LampPress_LoadWords();
void LampPress_SetPlayers();
void LampPress_ResetGame();
void LampPress_StartTurn();
void LampPress_NextLamp();
void LampPress_StepPlay();
// One creature's step in the play state (its press handling).
void LampPress_UpdatePlayer(int32_t player);
// A press read from the pad or the plan this frame.
bool LampPress_ReadPress(int32_t player);
void LampPress_JudgePress(int32_t player);
void LampPress_PlanComputers();
// The countdown states' camera fly-in; moves state 12 on to play once it has arrived.
void LampPress_StepCameraPath();
// The camera takes start row `row`.
void LampPress_SetCameraRow(int32_t row);
void LampPress_StepResult();
// The HUD's tag zoom for this frame: answers n' (0..40); `frozen` stands it still.
int32_t LampPress_StepTagZoom(bool frozen);
// The width of a player's power meter fill.
int32_t LampPress_MeterWidth(int32_t player);
// The 2D layer, once a frame in the play, countdown, result and menu states: the tag zoom's step,
// the meters' opening and gleam; outside demo play the tags, the markers, the meters and their
// fills.
void LampPress_DrawHud();
// The players' press markers: host objects placed on the pressed side (z 150) and scaled
// `markerScale`; a scale of 0 hides one. While the pause menu runs a marked one is scaled 8.
extern ModelObject gLampPressMarkerObjects[4];
void LampPress_PlaceMarker(int32_t player);
void LampPress_HideMarker(int32_t player);
void LampPress_ScaleMarkersForPause();
// The loser effects (host objects): each result frame, one over every fallen creature (P_anim 6 or
// 8) at its place + (-85, 140), scale 0.33, tilted -256 (players 1, 2) or 256, its alpha up by 10 to
// 255; the fall's start sets the alpha to 0.
extern ModelObject gLampPressLoserObjects[4];
void LampPress_StepLoserEffects();
void LampPress_StartLoserEffect(int32_t player);
// A press spark's random angle folded toward the direction's side (1 up, 2 down, 3 right, 4 left).
uint16_t LampPress_FoldSparkAngle(uint32_t angle, int32_t dir);
// The spark pool (99 sparks) and the creatures' anchors, made at set-up; ended at tear-down. Without
// it no spark is spawned.
void LampPress_InitSparks();
void LampPress_EndSparks();
int32_t LampPress_SparkCount();
// Two sparks for a judged press at a lit lamp, `sparkSpread` out from the direction's centre.
void LampPress_SpawnPressSparks(int32_t player);
// One spark over a shaken loser, higher and larger from `demoWait` on.
void LampPress_SpawnResultSpark(int32_t player);
// The scene: the five group nodes the window's stage and front layouts draw (host storage at their
// console places), the board, the creatures, the lamps (by player, then up, down, right, left) and
// the flash effects.
extern GraphNode gLampPressBoardGroup;
extern GraphNode gLampPressLoserGroup;
extern GraphNode gLampPressEmptyGroup;
extern GraphNode gLampPressLampGroup;
extern GraphNode gLampPressFlashGroup;
extern ModelObject gLampPressBoardObject;
extern ModelObject gLampPressCreatureObjects[4];
extern ModelObject gLampPressLampObjects[4][4];
extern ModelObject gLampPressFlashObjects[4];
// Set-up: the layouts' graphs (a layout whose first word is empty builds nothing; the camera node
// found in a root takes LampPress_SetCamera), the first graphs of model files 56, 57 and 190 and
// the players' tinted creature graphs; then the groups and the objects, placed, the lamps dark
// (frame 8). The creatures get their graphs when play begins.
void LampPress_BuildScene();
void LampPress_AddObjects();
void LampPress_GiveCreatureModels();
// At tear-down: the graphs (in the overlay's heap region) are forgotten.
void LampPress_EndScene();
// Before a replay: the flash effects, creatures and loser effects lose their models, the lamps'
// texture animations run again.
void LampPress_DetachForReplay();
// One lamp object's display step (lamp k + 1 of `player`): only while the lamp is lit in play and
// not frozen. The four objects of a lamp share its blink count.
void LampPress_UpdateLamp(int32_t player, int32_t k);
// The board's step: every sixth play frame its texture animation shows the lit buttons.
void LampPress_UpdateBoard();
// The result's tenth frame stops every lamp.
void LampPress_StopLamps();
// The camera node's callback: a look-at from the state's camera words.
int32_t LampPress_SetCamera(int32_t event, GraphNode* node);
void LampPress_DrawStage();
void LampPress_DrawFront();
bool LampPress_HasStage();
// A creature's animation and texture animation n from `frame` (nothing before it has its model);
// its frame (-1 without an animation), and whether it has finished (at once without one).
void LampPress_PlayCreature(int32_t player, int32_t n, int32_t frame);
int32_t LampPress_CreatureFrame(int32_t player);
void LampPress_SetCreatureFrame(int32_t player, int32_t frame);
bool LampPress_CreatureFinished(int32_t player);
void LampPress_SetFlash(int32_t player, bool on);
void LampPress_GiveLoserEffect(int32_t player);
// The pre-game creatures (host objects under the page's root): each player's tinted graph at its
// HUD icon place (y 55, scale 0.15), animation 5 from a random frame. On the way from the page to
// play each one, once its animation is at frame 4, points at its lamp (animations 2, 3, 4, 1 at
// speed 2.0, `anim` 4, 1, 2, 3) and holds on frame 11 with its sound and a page spark a frame.
extern ModelObject gLampPressPreGameObjects[4];
void LampPress_AddPreGameObjects();
void LampPress_ResetPreGameObject(int32_t player);
void LampPress_DetachPreGameObjects();
// The page's root has no scene node of its own (its layout has no known place), so its objects are
// not drawn: the pre-game creatures' animations step here once a frame (never twice in a frame).
void LampPress_StepPreGameAnimations();
void LampPress_StepPageToPlay();
// The page's spark pool (40 sparks under the page's root), made at set-up, emptied by a game reset
// and ended at tear-down. Without it no page spark is spawned.
void LampPress_InitPageSparks();
void LampPress_EndPageSparks();
void LampPress_RemovePageSparks();
int32_t LampPress_PageSparkCount();
void LampPress_SpawnPageSpark(int32_t player);
// A player's tinted creature graph (null without one), which the pre-game and the play creature
// take in turn.
GraphNode* LampPress_CreatureGraph(int32_t player);
// The state dump's "P_" keys; false for another key.
bool LampPress_ReadStateValues(const char* key, int64_t* values, size_t count);
// The row an index read from the cartridge picks: 0 when it leaves the table's `count` rows
// (one "[minigame]" line a game).
int32_t LampPress_Row(int32_t count, int32_t index);

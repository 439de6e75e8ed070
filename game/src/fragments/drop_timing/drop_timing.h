// The drop-timing game (fragment53, mini-game 2): four lanes, one falling object each, one press
// of A to stop it nearest the target mark in the window. Its records and the window's tuning
// words and tables (rows of the overlay's data, game_link.h), the resets, the drop cycle, the
// judging and tally of presses, the computer players' plans and the winners. Game main thread only.
//
// Entered as fragment53(0, context) (game/link/fragment53.json), it answers 0 or 1 (the leave
// choices), 2 (board play finished) or 3 (demo play over). The state record gFallTimingState, the
// player records gFallTimingPlayers and the effects and second groups (gFallTimingEffectsGroup,
// which holds the particles, the falling objects and the rank marks, and gFallTimingSecondGroup)
// are host records at their console places, which the window's stage layout links to;
// gFallTimingLocal holds the counters with no console place.
//
// The tuning words and tables (gFallTimingDropDelay, gFallTimingPointsByFrames, gFallTimingPresets,
// gFallTimingDropOrder ...) are lifted at load. Cartridge numbers are outside input: an index that
// leaves its table (the drop order, the delay index, a preset row by round, a score limit by
// strength) reads entry 0, with one "[minigame] drop timing: table index ..." line a game; a target
// modulus of 0 or less gives the base offset (the draw still made); the root of a negative drop is
// 0; a quotient by a window height, an object scale or a press depth of 0 is 0. The digits' frames
// (0x8650C404) and the lamp's frames (0x8650CFB0) are rows of the window.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fragments/minigame_library/mg_effects.h"
#include "fragments/minigame_library/mg_intro.h"
#include "fragments/minigame_library/mg_pages.h"
#include "fragments/minigame_overlay/mg_overlay.h"

struct GraphNode;
struct HeapArena;
struct MgContext;
struct ModelObject;

struct FallTimingState {
    int32_t round;         // drops completed in this game
    int32_t drop_frame;    // frames of the current drop
    int32_t phase;         // 0 before the first drop, -2 between drops, -1 ready, 1 dropping, -3 over
    int32_t state;         // the frame-loop state
    int32_t scratch;
    int32_t ball_height_int;
    int32_t idle_cycle;    // 0..20 while phase is 0
    int32_t page_word;
    int32_t best_total;
    float camera_eye_x;
    int32_t unused_a;
    float camera_eye_z;
    int32_t round_end_state;  // 0 none, 1 starting, 2 boards in, 3 shown, 6 ending, 4 away, 5 done
    int32_t whistle;
    int32_t scratch_b[2];
    int32_t target_pos;    // -1000 (window top) .. 1000 (window bottom)
    int32_t lane_state;
    int32_t plate_state;
    int32_t leave_view;
    int32_t best_grade;
    int32_t speed_type;    // the last computer player's strength; 0 all human
    int32_t result;
    int32_t unused_b;
};

struct FallTimingPlayer {
    int32_t press_gate;    // -1 may press, 2 just pressed, 0 otherwise
    int32_t press_age;
    int32_t points;
    int32_t pose;
    int32_t pose_restart;
    float press_height;    // 10000 when none
    int32_t total;
    int32_t cpu_press_frame;  // 0 none
    int32_t lock_frames;
    int32_t blink_wait;
    int32_t blink_count;
    int32_t press_frame;   // drop frame + 2 at the press; 10000 when none
    int32_t piece_y0, piece_y1;
    int32_t press_depth;
    int32_t false_start;   // 1 pressed above the window, 2 the ball has since reached it
    int32_t score_added;
    int32_t score_bar_y;
    int32_t reset_word;
    int32_t player_number;  // 5-8 human, 1-4 computer
    int32_t random_word;
    int32_t rank;          // 0 none, 1 before, 2 after, 3 on the target
    int32_t lamp_frame;
    int32_t gauge_pos;
    int32_t tex_split;
    float gauge_scale;
    float piece_spin, piece_fourth, piece_peak_time, piece_depth_div;
    int32_t piece_side;
    int32_t lane_start;
    int32_t miss_mark;     // -10 a miss; -1..-5 frames late
    int32_t result_pose;   // 0, 1 lost, 2 won
    int32_t creature_model;
    int32_t badge_frame;
    int32_t temper;        // 0..4 per game
    int32_t exact_streak;
};

// Counters of the game with no console place.
struct FallTimingLocal {
    double lane_clock;
    int32_t lane_wait;
    int32_t plate_counter, plate_hold;
    double board_clock;
    int32_t bounce_step;
    int32_t board_hold;
    int32_t board_y[4];
    int32_t delay_index, extra_delay;
    int32_t tally[4], penalty[4];
    int32_t lane_shown;    // the caps are shown (the lane machine steps)
    int32_t plate_shown;   // the round plate's object is shown
    int32_t faller_y[4];   // the falling objects' heights
    int32_t tilt[4][2];    // the falling objects' two tilt angles after a drop
    float creature_x[4];
    uint32_t warned;       // the game's table-index line was printed
    int32_t empty_faller[4];  // the lane's falling object is emptied on the next frame
};

extern FallTimingState gFallTimingState;
extern FallTimingPlayer gFallTimingPlayers[4];
extern FallTimingLocal gFallTimingLocal;
extern MgContext* gFallTimingContext;
extern MgIntroPage gFallTimingPage;
extern MgResultBanner gFallTimingBanner;
extern MgDemo gFallTimingDemo;
extern MgMarkerSet gFallTimingMarkers;

// The entry: (ignored, MgContext*) -> the result word.
uint32_t fragment53(uint64_t, uint64_t context);

// Players' kinds and the start values (the part of the scene load the rules need).
void FallTiming_SetPlayers();
void FallTiming_ResetGame();
void FallTiming_ResetRound();
void FallTiming_SetRoundGeometry();
void FallTiming_SetTarget();
void FallTiming_PlanComputerPresses();
void FallTiming_UpdateDropTimer();
void FallTiming_StepCountdown();
// One lane's step of the shared lane machine.
void FallTiming_StepLane(int32_t lane);
void FallTiming_StepPlay();
void FallTiming_StepBoards();
// A player's press handling for this frame.
void FallTiming_UpdatePress(int32_t player);
void FallTiming_JudgePress(int32_t player);
void FallTiming_StepTally(int32_t player);
void FallTiming_NextPose(int32_t player);
// What the scene's callbacks do each frame while the scene is drawn, before the frame step: the
// creatures' blinking, presses and poses (a pose with no animation to run ends at once), the lanes
// in the play state, the falling objects and the round-end boards.
void FallTiming_StepScene();
// The HUD's share: the tally of the round end.
void FallTiming_StepHud();
// The round plate between drops: up to y 20, held 16 frames, away above -70.
void FallTiming_StepPlate();
// The 2D layer: tags and markers (not in demo play), the round plate, each total, and while a
// drop's figure slides in, the figure and (for everybody in a game of fewer than five drops, else
// for 20 points) the pulsing badge. Runs the tally.
void FallTiming_DrawHud();
// A figure of up to three digits centred on the player's column; a negative one is a minus sign
// and the frames late, or -10. Nothing in demo play.
void FallTiming_DrawScore(int32_t player, int32_t value, int32_t y, int32_t colour_row);
void FallTiming_DrawPerfectBadge(int32_t player);
void FallTiming_ShowResult();

// A table entry by an index read from the cartridge: entry 0 when the index leaves the table
// (one "[minigame]" line a game).
int32_t FallTiming_Entry(const int32_t* table, int32_t count, int32_t index);
// The state dump's keys of this game: "D_8650…" words by console address, "F53_cut_points",
// "F53_score" and "F53_timing" (each player's texSplit, total and press frame). False for
// another key.
bool FallTiming_ReadStateValues(const char* key, int64_t* values, size_t count);

// The row an index read from the cartridge picks: 0 when it leaves the table's `count` rows.
int32_t FallTiming_Row(int32_t count, int32_t index);
// The 3D stage: the window's stage layout (0x8650D1E8; nothing when its first word is empty), whose
// camera node takes FallTiming_SetCamera, and the players' tinted creatures, host objects placed
// on their lanes (scale 0.25) that get their graphs when play begins. A pose runs on the creature's
// animation of its number; without one it ends at once.
extern ModelObject gFallTimingCreatureObjects[4];
// The effects group (the particles, the falling objects and the rank marks) and a second, empty
// group: host records at their console places, which the window's stage layout links to.
extern GraphNode gFallTimingEffectsGroup;
extern GraphNode gFallTimingSecondGroup;
// The lanes' objects (caps, holders, falling objects from the window's layouts, boards of model file
// 59) and the round plate, placed at set-up; each frame FallTiming_PlaceLaneObjects sets their
// heights from the lanes (a cap 5 below and a holder 60 above `laneY` between drops), the falling
// objects from the fall (on the boards while they come and go, left where they are after a false
// start) and the boards from the round end, and shows the plate while `plate_shown` is set.
extern ModelObject gFallTimingCapObjects[4];
extern ModelObject gFallTimingHolderObjects[4];
extern ModelObject gFallTimingFallerObjects[4];
extern ModelObject gFallTimingBoardObjects[4];
extern ModelObject gFallTimingPlateObject;
void FallTiming_PlaceLaneObjects();
// A drop's reset empties the falling objects (turned to -512); the lanes' fall gives them their
// graphs again.
void FallTiming_ShowFallers(bool shown);
// The caps and holders get their graphs (at the countdown's end and after every drop but the last)
// or are emptied (once the lanes are ready to drop).
void FallTiming_ShowCaps(bool shown);
void FallTiming_BuildScene();
void FallTiming_AddCreatures();
void FallTiming_GiveCreatureModels();
void FallTiming_EndScene();
void FallTiming_PlayCreature(int32_t player, int32_t animation);
bool FallTiming_CreatureFinished(int32_t player);
// The camera node's callback: 45 degrees, near 100, far 12800, from (cameraEyeX, cameraY,
// cameraEyeZ) toward (0, cameraY, 0).
int32_t FallTiming_SetCamera(int32_t event, GraphNode* node);
void FallTiming_DrawStage();

// The stopped objects' pieces (two a player, from the window's piece layouts), the rank marks
// (model file 130, or 131 for an exact press) and the loser effects (model file 190): host objects,
// their graphs built once for each of them at set-up.
extern ModelObject gFallTimingPieceObjects[4][2];
extern ModelObject gFallTimingRankObjects[4];
extern ModelObject gFallTimingLoserObjects[4];
void FallTiming_BuildPieceGraphs(HeapArena* arena);
void FallTiming_AddPieces();
void FallTiming_AddMarks(int32_t player);
// The creature step's share after the press handling: on the drop frame of the press frame both
// pieces get their graphs and the rank mark shows (animation 0 at speed 1.0); the falling object is
// emptied on the next frame; the rank mark is emptied once its animation reaches frame 15.
void FallTiming_StepPieces(int32_t player);
// Each frame but while frozen: a falling object after a false start flies off (swaying and
// drifting with `swayOn`), and pieces with their graphs fly apart until the round end begins.
void FallTiming_StepFlights();
// The round end's start: the falling objects and the second pieces straightened at z 40, the
// falling objects over their creatures.
void FallTiming_StraightenFlights();
// A drop's reset: both pieces of each player are emptied.
void FallTiming_EmptyPieces();
// The result state: a creature losing (pose 6) from frame 60 of its animation brings its loser
// effect in (model 190, alpha 5, then 5 more a frame to 255), at the creature's place, scale 0.15.
void FallTiming_StepLoserEffect();

// The pre-game creatures (host objects under the page's root): each player's creature graph at its
// HUD icon place (y 55, scale 0.095), animation 0 from frame 15 + a random 0..14 at `speed` (16.16).
// On the way to play each runs animation 2 at speed 3.0 (pose 2), then 1 (pose 1); model file 55's
// creature first waits for frame 6 and ends with sound 7940 and animation 1 at speed 2.0. Their
// animations step from the frame draw (the page's root draws no objects).
extern ModelObject gFallTimingPreGameObjects[4];
void FallTiming_AddPreGameCreature(int32_t player);
void FallTiming_ResetPreGameCreature(int32_t player, int32_t speed);
void FallTiming_StepIntroToPlay();
void FallTiming_DetachPreGameCreatures();
void FallTiming_StepPreGameAnimations();
// A player's tinted creature graph (null without one), which the pre-game and the play creature
// take in turn.
GraphNode* FallTiming_CreatureGraph(int32_t player);
// Before a replay: the loser effects, creatures, caps and holders are emptied.
void FallTiming_EmptyForReplay();

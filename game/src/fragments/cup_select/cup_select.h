// The cup select screen (fragment19): the four cups of the cup table with their names, levels and
// clear marks, an information window, the tile wipe to and from a cup's own picture, and the
// division panel of four cards for a cup with divisions. The state machine and the effects below
// run from pad 1's words on the game's main thread, one step per frame; the entry draws each frame.
//
// The cup table row (`CupDefinition`), the wipe, sparkle and clear-mark records, the division panel
// (`DivisionPanel`, `DivisionCard`, `PanelTimings`) and the screen's state (`CupSelectState`,
// states 0-8 of `CupSelect_Step`).
#pragma once

#include <cstdint>

#include "data/rules.h"
#include "data/session.h"

constexpr int32_t kCupCount = 4;
constexpr int32_t kCupCards = 4;
constexpr int32_t kWipeRows = 15;
constexpr int32_t kWipeColumns = 20;
constexpr int32_t kWipeTiles = kWipeRows * kWipeColumns;
constexpr int32_t kWipeTileBytes = 512;  // 16x16 RGBA16 texels
constexpr int32_t kSparkleSlots = 16;
constexpr int32_t kClearMarks = 10;

// One row of the cup table (host order).
struct CupDefinition {
    int16_t mode_word;
    int16_t division_count;
    int16_t description;
    int16_t picture;
    int16_t background_file;
    int16_t fade_out_exit;
    int16_t slide_order;
    int16_t slide_distance;
    int16_t neighbours[4];  // up, down, left, right; negative or above 3: no move
    int16_t sparkle_offset[2];
    int16_t sparkle_phase[4];
};

// ---- The effects ----

constexpr int16_t kWipeIdle = 0;
constexpr int16_t kWipeRunning = 1;
constexpr int16_t kWipeCovered = 2;
constexpr int16_t kWipeCover = 0;
constexpr int16_t kWipeReveal = 1;

struct WipeTile {
    int16_t step;  // -1 not started, 0-10
    float opacity;
};

struct WipeState {
    int16_t state;
    int16_t count;
    int16_t direction;
    WipeTile tiles[kWipeTiles];
};

void CupSelect_StartWipe(WipeState* wipe, int16_t direction);
// One frame while running: even rows fill from the left, odd ones from the right, two columns a
// frame; each due tile fades over 10 frames.
void CupSelect_UpdateWipe(WipeState* wipe);
// Appends the tiles of a 320x240 picture of 300 16x16 tiles (bytes long; shorter pictures draw
// only the tiles inside them, a null picture nothing): opaque tiles first, then the
// translucent ones over the resident 2D set-up.
void CupSelect_DrawWipe(const WipeState* wipe, const void* picture, uint32_t bytes);

struct SparkleSlot {
    int16_t shown;
    uint16_t state;  // 0 free, 1 growing, 2 waiting
    int16_t x, y;
    int16_t size;
    uint16_t phase;
    int16_t wait;
};

SparkleSlot* CupSelect_AllocSparkle(SparkleSlot (&slots)[kSparkleSlots], int16_t x, int16_t y, uint16_t phase);
// One frame of a slot's sparkle: its size from the phase, then (unless frozen) the phase or wait runs.
void CupSelect_StepSparkle(SparkleSlot* slot, bool frozen);

struct ClearMark {
    int16_t cup;
    int16_t division;
    int16_t x, y;
    SparkleSlot* sparkle;
};

// The node of each clear mark: b_cp, ni_0-ni_3, u_cp, ch_0-ch_3.
extern const char* const kClearMarkTags[kClearMarks];

// The information window's opened height: the node's height times the fade value, rounded.
int32_t CupSelect_WindowHeight(int32_t height, float fade);
// Whether the fill is drawn for that opened height and width (at least 17 high, wider than 16).
bool CupSelect_WindowFills(int32_t opened, int32_t width);

// ---- The division panel ----

constexpr int16_t kPanelIdle = 0;
constexpr int16_t kPanelOpening = 1;
constexpr int16_t kPanelOpen = 2;
constexpr int16_t kPanelClosing = 3;
constexpr int16_t kPanelLeaving = 4;

constexpr int16_t kCardHidden = 0;
constexpr int16_t kCardFlyingIn = 1;
constexpr int16_t kCardInPlace = 2;
constexpr int16_t kCardFlyingBack = 3;
constexpr int16_t kCardFlyingOff = 4;

struct DivisionCard {
    int16_t state;
    int16_t counter;
    int16_t index;
    int16_t offset[2];
    int16_t base[2];
    int16_t start[2];  // (640, -480)
    int16_t exit[2];   // (640, 480) for odd cards, (-640, -480) for even ones
    uint8_t alpha;
    float scale;
};

// What the panel reads from the fragment's data: lengths and intervals (a 0 length arrives at
// once, a 0 interval starts every card together).
struct PanelTimings {
    int32_t fly_in;
    int32_t fly_back;
    int32_t fly_off;
    int32_t opening_interval;
    int32_t closing_interval;
};

struct DivisionPanel {
    int16_t available;
    int16_t state;
    int16_t scheme;  // 1 A, else B
    int16_t counter;
    DivisionCard cards[kCupCards];
    uint16_t pulse;
    int16_t cursor_position[2];
    PanelTimings timings;
};

void CupSelect_PanelSetup(DivisionPanel* panel, const PanelTimings& timings, const int16_t (&bases)[kCupCards][2]);
void CupSelect_PanelOpen(DivisionPanel* panel, int16_t mode_word, int16_t available);
void CupSelect_PanelClose(DivisionPanel* panel);
void CupSelect_PanelLeave(DivisionPanel* panel);
inline bool CupSelect_PanelIsOpen(const DivisionPanel* panel) {
    return panel->state == kPanelOpen;
}
inline bool CupSelect_PanelIsIdle(const DivisionPanel* panel) {
    return panel->state == kPanelIdle;
}
void CupSelect_PanelUpdate(DivisionPanel* panel);
// One frame of a card's motion and look (its object's callback): the motion, then alpha and scale.
void CupSelect_AnimateCard(DivisionPanel* panel, DivisionCard* card, int16_t division_cursor);
// The 45-frame highlight cycle: 5 rising, 5 full, 30 falling, 5 dark.
int32_t CupSelect_Pulse(uint16_t counter);

// ---- The screen ----

// The cup select's argument record (CupSelectArgs of the session).
using CupSelectArgument = CupSelectArgs;

// A row of the bar colour table.
struct CupBarColour {
    bool mirrored;
    uint8_t rgb[3];
};

// The division panel's colours: scheme A (mode word 1) and B.
struct CupCardScheme {
    uint8_t base[kCupCards][3];
    uint8_t label[3];
    uint8_t highlight_prim[3];
    uint8_t highlight_env[3];
};

struct CupSelectTables {
    CupDefinition cups[kCupCount];
    int32_t fade_in;
    int32_t fade_out;
    CupBarColour bars[8];
    int16_t bob_phase;
    CupCardScheme schemes[2];  // A, B
    int16_t labels[kCupCards][2];  // sprite file and entry of each card's label
    int16_t cursor_offset[2];
};

struct CupSlide {
    int16_t state;  // 0 idle, 1 sliding in, 2 shown, 3 sliding out
    int16_t started;
    int16_t counter;
    int16_t offset[kCupCount];
    int16_t step[kCupCount];
    int16_t alpha[kCupCount];
    int16_t alpha_counter[kCupCount];
};

struct CupFade {
    int16_t mode;  // 0 hidden, 1 fading in, 2 shown, 3 fading out
    int16_t counter;
    float value;
};

constexpr uint16_t kCupFlagRulesHint = 1;
constexpr uint16_t kCupFlagFrames = 2;
constexpr uint16_t kCupFlagFrozen = 4;

struct UiNode;
struct UiTextNode;
struct SpriteImage;

// What the set-up saves of the name, level and marker nodes to draw them moved and tinted.
struct CupNodeMemory {
    int16_t text_position[8][2];  // by callback value: names at 0, 2, 4, 6, levels at 1, 3, 5
    uint8_t name_colour[kCupCount][2][4];
    uint8_t level_colour[kCupCount][2][4];
    int16_t marker_position[kCupCount][2];
    int16_t bob_phase;  // 0-11, shared by the four markers
};

struct CupSelectState {
    int16_t frame_counter;
    int16_t cursor;
    int16_t chosen;  // -1 backed out, -2 rules, else the cup
    int16_t division_cursor;
    int16_t chosen_division;
    uint16_t flags;
    uint16_t name_file[kCupCount];
    uint16_t name_entry[kCupCount];
    uint16_t available[kCupCount];
    uint16_t progress[kCupCount];
    const RulesRecord* rules;
    bool cup_background_loaded;
    const void* select_picture;
    const void* cup_picture;
    uint32_t cup_picture_bytes;
    CupSlide slide;
    CupFade fade;
    WipeState wipe;
    SparkleSlot sparkles[kSparkleSlots];
    ClearMark marks[kClearMarks];
    DivisionPanel panel;
    CupSelectArgument* argument;
    const CupSelectTables* tables;
    uint16_t pressed, repeat;  // pad 1's words this frame
    UiNode* tree;
    UiTextNode* colour_node;  // wi_c: the information window's colours
    CupNodeMemory nodes;
};

// The states of CupSelect_Step.
constexpr int32_t kCupOpening = 0;
constexpr int32_t kCupReturning = 1;
constexpr int32_t kCupChoice = 2;
constexpr int32_t kCupDivisionChoice = 3;
constexpr int32_t kCupRules = 4;
constexpr int32_t kCupBackgroundSwitch = 5;
constexpr int32_t kCupPause = 6;
constexpr int32_t kCupFade = 7;
constexpr int32_t kCupDone = 8;

// lastChoice 1-4: that cup less one; anything else cup 1.
int16_t CupSelect_CursorFrom(uint32_t last_choice);
// The progress bytes of a player record in cup order (bytes 6, 7, 9, 8).
void CupSelect_ProgressFrom(const uint8_t* player_record, uint16_t (&progress)[kCupCount]);
// 1, then the highest set bit k of the progress gives min(division count, k + 2); never above 4.
uint16_t CupSelect_Available(uint16_t progress, int16_t division_count);
// (cup + 1) | (division + 1) << 16, a 0 high half for no division; 0 when backed out.
uint32_t CupSelect_Result(int16_t chosen, int16_t division);

// Everything the set-up does without assets: cursor, flags, slide, fade, wipe, marks, panel.
void CupSelect_Setup(CupSelectState* s, const CupSelectTables* tables, uint32_t last_choice,
                     CupSelectArgument* argument, const uint8_t* player_record);
// The cup input (true on A, B or R) and the division input (true on A or B).
bool CupSelect_HandleCupInput(CupSelectState* s);
bool CupSelect_HandleDivisionInput(CupSelectState* s);
void CupSelect_StartSlideIn(CupSelectState* s);
void CupSelect_StartSlideOut(CupSelectState* s);
void CupSelect_UpdateSlide(CupSelectState* s);
void CupSelect_UpdateFade(CupSelectState* s);
// One state of the screen; returns the next.
int32_t CupSelect_Step(CupSelectState* s, int32_t state, bool first_time);
// The background switch after a choice; true when done.
bool CupSelect_SwitchToCupBackground(CupSelectState* s);
// Once the marks know their nodes' positions: a sparkle for every cleared division (none when
// the slots run out). SetupMark does it for one mark, as its node's set-up does.
void CupSelect_SetupMarks(CupSelectState* s);
void CupSelect_SetupMark(CupSelectState* s, int32_t mark);
// The cup's background picture (archive 8), loaded as the cup picture; forgetting drops it.
void CupSelect_LoadCupBackground(CupSelectState* s, int32_t cup);
void CupSelect_ForgetCupBackground(CupSelectState* s);
// The cup's name text (its name node's message).
const char* CupSelect_CupName(const CupSelectState* s, int32_t cup);
// One frame of everything the loop updates before drawing (wipe, slide, fade, panel and cards).
void CupSelect_UpdateFrame(CupSelectState* s);

// ---- The screen's UI tree and drawing ----

// Where the node callbacks report a node of another kind than they read it as.
extern const char* const kCupSelectSource;

// Attaches the callbacks of the screen's UI tree (names, levels, bars, markers, clear marks, the
// information window and its texts, the title windows and the rules hint); each runs its set-up.
void CupSelect_BindTree(CupSelectState* s, UiNode* tree);
// A tinted bar of sprite file 77 entry 0 stretched over (x, y, w, h), mirrored when asked.
void CupSelect_DrawBar(int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t* rgb, bool mirrored);
// The information window's frame of four corner pieces (sprite file 75 entry 0) around (x, y, w, h).
void CupSelect_DrawWindowFrame(int32_t x, int32_t y, int32_t w, int32_t h);
// Draws every shown sparkle (sprite file 147 entry 0 sized by its phase), then steps it.
void CupSelect_UpdateSparkles(CupSelectState* s);
// A sprite as textured quads, one per strip of (4096 / width) rows rounded down to even, with its
// top-left corner at (x, y) on the screen and scaled about it. A sprite 0 or more than 2048 texels
// wide is not drawn; nor is anything when the list's tail has no room. True when it was drawn.
bool CupSelect_DrawSpriteQuads(int32_t x, int32_t y, float scale, const SpriteImage* sprite, const uint8_t* prim,
                               const uint8_t* env, uint8_t alpha, uint32_t setup_list);
// The four cards, their labels and the cursor of the division panel, where the cards stand.
void CupSelect_DrawPanel(const CupSelectState* s);

// ---- The entry ----

// The entry (lastChoice, argument record): the screen, the rule viewer when asked, again until a
// choice or backing out. Returns CupSelect_Result.
uint32_t CupSelect_Run(uint64_t last_choice, uint64_t argument);
// One run of the screen: 2 when the rules were asked for, else 0.
int32_t CupSelect_RunScreen(CupSelectState* s, uint32_t last_choice, bool first_time);
// The fragment's tables from its data.
void CupSelect_ReadTables(CupSelectTables* tables);

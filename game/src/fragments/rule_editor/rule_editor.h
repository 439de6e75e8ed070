// The rule editor (fragment82): the player's custom rule sets (block type 24 of save bank 3),
// listed, created, moved, deleted and edited: the editing of one set on a working copy (edit
// menu, level digits, level-sum digits, name, species grid), the whole editor's states over the
// set list, its eleven animated windows and the entry.
//
// Editing one set on a working copy of its record: the edit-menu cursor (which never rests on the
// same-item entry while held items are off), the level digits (hundreds up 100 and down 1, tens and
// ones stopping at 100 and 1; a max digit pulls the min level and the level-sum limit down, a min
// digit pushes them up), the level-sum digits (kept within 3 x min and 3 x max), the name from the
// naming keyboard (an empty or all-space text keeps the old name; a longer one is cut at 19
// characters and a terminator) and the species grid's input (cursor wrap, toggles, invert, orders,
// leaving only with six or more allowed species, the cursor row kept among the five rows in view).
#pragma once

#include <cstdint>

#include "data/rules.h"
#include "fragments/rules_common/rules_common.h"
#include "fragments/rules_common/rules_draw.h"
#include "fragments/rules_common/species_grid.h"

// The editor states this part runs.
constexpr uint8_t kRuleEditorTopMenu = 1;
constexpr uint8_t kRuleEditorEditMenu = 2;
constexpr uint8_t kRuleEditorNaming = 3;
constexpr uint8_t kRuleEditorSpecies = 4;
constexpr uint8_t kRuleEditorLevels = 5;
constexpr uint8_t kRuleEditorLevelSum = 6;
constexpr uint8_t kRuleEditorSpeciesWarning = 11;

// Edit-menu items.
constexpr uint8_t kEditItemName = 0;
constexpr uint8_t kEditItemSpecies = 1;
constexpr uint8_t kEditItemLevels = 2;
constexpr uint8_t kEditItemLevelSum = 3;
constexpr uint8_t kEditItemHeldItems = 4;
constexpr uint8_t kEditItemSameItem = 5;
constexpr uint8_t kEditItemDone = 6;
constexpr uint8_t kEditItemCount = 7;

// Fewer allowed species than this keep the player in the grid with a warning.
constexpr int32_t kRuleEditorMinSpecies = 6;

struct RuleEditorEdit {
    uint8_t state;
    uint8_t panel_mode;
    uint8_t cursor;  // edit-menu item
    uint8_t digit;
    uint8_t selected;  // the set being edited
    uint8_t allowed_count;
    uint8_t repeat_counter;
    uint16_t held, pressed, repeat;
    char (*names)[kRuleNameSize];  // the name table of the set list
    RulesRecord work;
    SpeciesGrid grid;  // with the editor's row and column cursors
};

// The edit-menu cursor one step up (-1) or down (1) with wrap-around, past item 5 while held items
// are off.
uint8_t RuleEditor_StepEditCursor(uint8_t cursor, int32_t direction, bool held_items);
// One frame of the edit menu's up and down (A and B are the caller's, with the windows).
void RuleEditor_EditMenuMove(RuleEditorEdit* editor);
// One frame of the level digits: 0-2 the hundreds, tens and ones of minLevel, 3-5 of maxLevel;
// the other level and the level-sum limit follow.
void RuleEditor_LevelRangeInput(RuleEditorEdit* editor);
// One frame of the level-sum digits, kept within 3 x minLevel and 3 x maxLevel.
void RuleEditor_LevelSumInput(RuleEditorEdit* editor);
// The naming keyboard's finish: a text with anything but spaces becomes the set's name, cut at
// 19 characters and a terminator; an empty or all-space text keeps the old one.
void RuleEditor_NameEntered(RuleEditorEdit* editor, const char* text);
// One frame of the species grid: cursor moves with hold repeat, toggles, invert, order, leaving
// (with 5 or fewer allowed species the warning instead), keeping the cursor row in view, scroll.
void RuleEditor_SpeciesGridInput(RuleEditorEdit* editor);

// ---- The whole editor ----

constexpr uint8_t kRuleEditorChooseSet = 7;
constexpr uint8_t kRuleEditorDeleteConfirm = 8;
constexpr uint8_t kRuleEditorMoveTarget = 9;
constexpr uint8_t kRuleEditorMessage = 10;
constexpr uint8_t kRuleEditorSaved = 12;
constexpr uint8_t kRuleEditorFinished = 13;

// Panel modes.
constexpr uint8_t kPanelNone = 0;
constexpr uint8_t kPanelList = 1;
constexpr uint8_t kPanelMoveTarget = 2;
constexpr uint8_t kPanelDelete = 3;
constexpr uint8_t kPanelEdit = 4;
constexpr uint8_t kPanelNaming = 5;
constexpr uint8_t kPanelSpecies = 6;
constexpr uint8_t kPanelLevels = 7;
constexpr uint8_t kPanelLevelSum = 8;

// Windows and their animations.
constexpr int32_t kRuleEditorWindowCount = 11;
constexpr int32_t kWindowBackground = 0;
constexpr int32_t kWindowTitle = 1;
constexpr int32_t kWindowTopFirst = 2;  // 2-6: the top-menu items 0-4
constexpr int32_t kWindowHelp = 7;
constexpr int32_t kWindowPanel = 8;
constexpr int32_t kWindowGrid = 9;
constexpr int32_t kWindowWarning = 10;
constexpr uint8_t kWindowVisible = 0x1;
constexpr uint8_t kWindowAnimating = 0x2;
constexpr uint8_t kAnimOpen = 1;
constexpr uint8_t kAnimClose = 2;
constexpr uint8_t kAnimPanel1To2 = 3;
constexpr uint8_t kAnimPanel2To1 = 4;
constexpr uint8_t kAnimPanel2To3 = 5;
constexpr uint8_t kAnimPanel3To2 = 6;
constexpr uint8_t kAnimHide = 7;

using RuleEditorRect = RulesRect;

struct RuleEditorWindow {
    uint8_t kind;
    uint8_t item;
    RuleEditorRect rest;
    uint8_t flags;
    uint8_t animation;
    uint8_t frames;
    RuleEditorRect current;
    RulesColour colour;
    uint8_t base_alpha;  // the colour's alpha when fully shown
    uint8_t alpha;       // of its text
};

struct RuleEditor {
    CustomRuleWork work;
    RuleEditorEdit edit;  // the state, the panel mode, the edit-menu cursor, the working record, the grid
    uint8_t input_on;
    uint8_t menu_inactive;
    uint8_t menu_cursor;
    uint8_t help_mode;
    uint8_t help_choice;
    int16_t help_first;
    int16_t help_second;
    uint8_t list_cursor;
    uint8_t second;  // the move target
    uint8_t first;   // the first and last selectable rows
    uint8_t last;
    uint8_t panel_count;
    char name_buffer[kRuleNameSize];  // lent to the naming keyboard
    RuleEditorWindow windows[kRuleEditorWindowCount];
    uint8_t counts[5];  // A-E, each at least 1
    RuleEditorRect panel_rects[3];
    RuleEditorRect scissor;
    int16_t sum_x, sum_prefix_x, sum_suffix_x, help_second_x;
    uint16_t arrow_phase;
};

// The editor's start: state 1 on the top menu with help line 23, the windows' data and opening
// delays, the set list read from block type 24.
void RuleEditor_Init(RuleEditor* editor);
// The window records, panel rectangles, scissor and frame counts A-E from the fragment's data (a
// count of 0 counts as 1).
void RuleEditor_LoadWindowTable(RuleEditor* editor);
// The assets, every window's current rectangle and colour, the warning window's size and the
// measured positions.
void RuleEditor_InitWindows(RuleEditor* editor);
// One frame of input by state.
void RuleEditor_HandleInput(RuleEditor* editor);
void RuleEditor_AnimateWindow(RuleEditor* editor, int32_t window, uint8_t animation, int32_t delay);
// Every window one frame on; input is enabled only when none is animating.
void RuleEditor_UpdateWindows(RuleEditor* editor);
void RuleEditor_DrawWindows(RuleEditor* editor);
// The entry (both arguments unused): the editor on the caller's screen, display lists and text
// printer; 1 when the custom rule sets differ from the copy read at the start, else 0.
uint32_t RuleEditor_Run(uint64_t unused_a, uint64_t unused_b);
// The editor of the running entry; null outside it.
RuleEditor* RuleEditor_Current();

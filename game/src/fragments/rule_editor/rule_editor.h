// The rule editor (fragment82): the player's custom rule sets (block type 24 of save bank 3),
// listed, created, moved, deleted and edited. Here: the editing of one set, on a working copy,
// through the edit menu, the level digits, the level-sum digits, the name and the species grid.
// The windows, the set list and the entry come with the menu library.
#pragma once

#include <cstdint>

#include "data/rules.h"
#include "fragments/rules_common/rules_common.h"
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

// The rule editor's list operations on the working list of custom sets: what the top menu's items
// answer for a count, deleting a set, stepping a move target and exchanging two sets.
#pragma once

#include <cstdint>

#include "fragments/rules_common/rules_common.h"

// Top-menu items.
constexpr uint8_t kTopItemNew = 0;
constexpr uint8_t kTopItemEdit = 1;
constexpr uint8_t kTopItemDelete = 2;
constexpr uint8_t kTopItemMove = 3;
constexpr uint8_t kTopItemSave = 4;

// Help lines (message file 67).
constexpr int16_t kHelpTopMenu = 23;
constexpr int16_t kHelpListFull = 24;
constexpr int16_t kHelpChooseEdit = 25;
constexpr int16_t kHelpNoSets = 26;
constexpr int16_t kHelpTooFewToMove = 27;
constexpr int16_t kHelpChooseDelete = 28;
constexpr int16_t kHelpChooseMove = 29;

// The help line that refuses a top-menu item for a list of `count` sets (0 when the item goes on:
// the list opens, or for item 4 the editor saves and leaves).
int16_t RuleEditor_TopMenuRefusal(uint8_t item, int32_t count);
// Removes set `index` and its name: later sets move down, the freed last entry and name are
// zeros. Returns the count left.
int32_t RuleEditor_DeleteSet(CustomRuleWork* work, int32_t index);
// The move target one step up (-1) or down (1) over 0 to count - 1 with wrap-around, never
// resting on the source.
uint8_t RuleEditor_StepMoveTarget(uint8_t target, uint8_t source, int32_t count, int32_t direction);
// The first target offered for moving `source`: the next set, or the first one after the last.
uint8_t RuleEditor_FirstMoveTarget(uint8_t source, int32_t count);
// Exchanges two sets and their names.
void RuleEditor_ExchangeSets(CustomRuleWork* work, int32_t a, int32_t b);

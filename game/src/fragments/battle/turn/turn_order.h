// Who acts first in a turn, the preparation of each side's command input, the clearing of a
// side's choice, and the cross-switch rule. Battle thread only.
//
// Who acts first weighs the switches, the priority table, the quick-item tries, speed and the tie
// byte.
#pragma once

#include <cstdint>

// Both sides' reset when the battle starts: the random list from the replay record's seed, the
// cross-switch rule, the setup's weather, outcome and faint log, the teams' and fighters' per-battle
// fields and, outside the demo, the opening send-out records of side 0 then side 1.
void Battle_ResetForStart();

// 1 side 0 moves first, 2 side 1 first, 3 side 0 switches, 4 side 1 switches, 5 both switch.
int32_t Battle_DecideOrder();
// 1 when side 0 is faster (a random byte below 0x80 breaks a tie), else 2.
int32_t Battle_CompareSpeed();
int32_t Battle_GetChosenPriority(int32_t side);
// 0 equal, 1 side 0 higher, 2 side 1 higher.
int32_t Battle_ComparePriority();

// The input mode of a side for the turn: 1 free choice, 12 no input.
int32_t Battle_PrepareChoice(int32_t side);
int32_t Battle_IsChoiceFree(int32_t side);
void Battle_ClearChoice(int32_t side);
void Battle_SetCrossSwitchRules();


// Stat experience for rentals and opponents: at the start of every battle the rental creatures
// (side 0 or 1 when human) and the computer's creatures get their stat experience clamped into the
// limits of their kind (port_enh's StatExpLimits, kind 1 rental, 0 opponent) and their stats
// recomputed; the range assumed for each creature is kept for the battle reader. Battle thread.
//
//   void* teams[2] = {&setup->teams[0], &setup->teams[1]};
//   stat_exp_apply(teams);
//
// `stat_exp_apply` clamps the stat experience of rentals (human sides) and the computer's creatures
// into the limits of `gEnhancements.StatExp.*` / `PORT_STATEXP` at the start of a battle and
// recomputes their stats; the range assumed for each row is kept for the battle reader
// (`stat_exp_assumption`, `stat_exp_opponent_assumption`). With `PORT_ENH_LOG` a "[enh] statexp"
// line per creature.
#pragma once

#include <cstdint>

// Both sides' team blocks of the bound BattleSetup (either may be null).
void stat_exp_apply(void* teams[2]);
// The range stored for the side's row ({0, -1} when nothing is assumed, or side above 1, row above 11).
bool stat_exp_assumption(int32_t side, int32_t row, int16_t* lower, int16_t* upper);
// The opponent limits' range before a battle; {0, -1} in mode group 2.
bool stat_exp_opponent_assumption(int16_t* lower, int16_t* upper);

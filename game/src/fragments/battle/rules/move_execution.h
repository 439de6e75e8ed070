// One side's move on the battle thread: the move state's sides, items and name variables, the
// checks before the move, the load of the chosen move and its script.
#pragma once

#include <cstdint>

// Nothing when the side switched this turn.
void Battle_ExecuteMove(int32_t side);

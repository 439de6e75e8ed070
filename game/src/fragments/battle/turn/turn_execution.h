// The middle of a battle turn on the battle thread: the held-item check at the turn's start, the
// two actions in the decided order (a move or a switch) with the faint checks between them, one
// move's execution as its command script, and the recomputation of working stats from the stages.
#pragma once

#include <cstdint>

#include "fragments/battle/rules/move_execution.h"

// The battle thread's body: the reset and opening send-outs, then turn after turn until the rules
// decide the battle.
void Battle_ThreadMain(void*);

void Battle_CheckTurnStartItems();
void Battle_RunTurn();
// The side's action and the faint checks after it; 1 when a faint was handled.
int32_t Battle_ExecuteMoveAndResolve(int32_t side);
void Battle_CheckFaints();

// Working stat i (0 attack .. 4 special defence) of a side from its base stat and stage, 1-999.
void Battle_RecomputeStat(int32_t side, int32_t index);
// All five, then a quarter of the speed under paralysis and half the attack under a burn.
void Battle_RecomputeStats(int32_t side);

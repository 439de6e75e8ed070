// The cross-check hooks of a battle.
#include "fragments/battle/base/battle_trace.h"

namespace {

BattleTraceHooks gTrace;

}  // namespace

void Battle_SetTraceHooks(const BattleTraceHooks& hooks) { gTrace = hooks; }

const BattleTraceHooks& Battle_GetTraceHooks() { return gTrace; }

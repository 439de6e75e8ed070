// One side's move.
#include "fragments/battle/rules/move_execution.h"

#include "data/species.h"
#include "battle_records/battle_records.h"
#include "fragments/battle/state/move_state.h"
#include "fragments/battle/rules/pre_move.h"
#include "kernel/assets.h"

// Runs one side's move: it fills the shared move state and name variables, then lets
// Battle_CheckCanAct decide whether the creature acts, and only then loads the chosen move and
// runs its script. The sides must be set first, since the check takes its side from the move
// state.
void Battle_ExecuteMove(int32_t side) {
    side &= 1;
    if (gBattle.team[side]->switchedThisTurn != 0) return;
    int32_t other = 1 - side;
    BattleMoveState& state = gBattleMove;
    state.attacker = uint8_t(side);
    state.defender = uint8_t(other);
    const CreatureRecord* attacker = gBattle.member[side];
    const CreatureRecord* defender = gBattle.member[other];
    state.attackerItem = attacker->held_item;
    state.defenderItem = defender->held_item;
    Msg_SetStringVar(25, Species_GetName(attacker->species));
    Msg_SetStringVar(26, attacker->nickname);
    Msg_SetStringVar(27, Species_GetName(defender->species));
    Msg_SetStringVar(28, defender->nickname);
    Msg_SetStringVar(42, Item_GetName(defender->held_item));
    // Cleared here because Battle_CheckCanAct only ever sets it.
    state.moveCancelled = 0;
    Battle_CheckCanAct();
    if (state.moveCancelled != 0) return;
    Battle_LoadChosenMove();
    Battle_RunScript();
}

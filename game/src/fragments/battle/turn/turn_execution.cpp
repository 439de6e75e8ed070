// Turn execution.
#include "fragments/battle/turn/turn_execution.h"

#include "data/species.h"
#include "battle_records/battle_records.h"
#include "fragments/battle/thread/battle_thread.h"
#include "fragments/battle/rules/end_of_turn.h"
#include "fragments/battle/rules/fighter_switching.h"
#include "fragments/battle/messages/messages.h"
#include "fragments/battle/rules/move_execution.h"
#include "fragments/battle/state/move_state.h"
#include "fragments/battle/messages/speech.h"
#include "fragments/battle/rules/stat_stages.h"
#include "fragments/battle/turn/turn_order.h"
#include "fragments/battle/state/turn_records.h"
#include "kernel/assets.h"
#include "pending/pending.h"
#include "fragments/battle/base/battle_hooks.h"

namespace {

constexpr uint8_t kItemBerserkGene = 152;

bool Alive(int32_t side) { return gBattle.member[side]->hp != 0; }

// True while the side still stands after its residual damage. This call deals the damage, so its
// place behind the Alive tests matters: a fallen side takes none, and calling it twice would hurt
// the side twice.
bool Resid(int32_t side) { return Battle_ApplyResidualDamage(side) != 0; }

// The argument is the side that remains, not the one that fell.
void Faint(int32_t stays) { Battle_HandleFaint(stays); }

// The count goes up only after the presentation has played the records of the action.
void Step(int32_t side) {
    Battle_WaitForPresentation();
    gBattle.team[side]->actionCount++;
}

void Open(int32_t side, bool first) {
    int32_t action = 7;
    uint8_t status = gBattle.member[side]->status;
    // The opening action of a turn gets 91 whatever the status; for later ones sleep is tested
    // before freeze, and 7 is the plain case.
    if (first) {
        action = 91;
    } else if (status & kStatusSleep) {
        action = 8;
    } else if (status & kStatusFreeze) {
        action = 9;
    }
    TurnRec_SetEvent(side, action);
    TurnRec_AddHpChange(side, 5, 0.0f, 6);
}

// Bit 0x40 of substatus17 set by a side's own move lasts through the opponent's next action: it is
// cleared here before the side acts again, or after the opponent has acted. The 0x24 bits of the
// opponent's substatus13 likewise last only until this action is over.
void Act(int32_t side) {
    int32_t other = 1 - side;
    gBattle.fighter[side]->substatus17 &= uint8_t(~0x40);
    Battle_ExecuteMove(side);
    gBattle.fighter[other]->substatus13 &= uint8_t(~0x24);
    gBattle.fighter[other]->substatus17 &= uint8_t(~0x40);
}

void Switch(int32_t side) { Battle_SwitchFighter(side); }

// Side `first` has acted; `second` acts when both still stand. The action counts are side 0's
// after the first action and side 1's after the second, whoever moved.
void FinishOrder(int32_t first, int32_t second) {
    // The side that was acted on is checked first. If its fighter is down, the first side takes no
    // residual damage and the second side's action is dropped.
    if (!Alive(second)) {
        Faint(first);
        Step(0);
    } else if (!Alive(first) || !Resid(first)) {
        Faint(second);
        Step(0);
    } else {
        Step(0);
        Open(second, false);
        Act(second);
        // After the second action the roles are reversed: the first side is now the target and is
        // checked before the second takes its residual damage.
        if (!Alive(first)) {
            Faint(second);
        } else if (!Alive(second) || !Resid(second)) {
            Faint(first);
        }
        Step(1);
    }
}

void MoveFirst(int32_t first, bool switches) {
    Open(first, true);
    // Set before the switch and the move, so that both run with the current turn's value.
    gBattleMove.firstMover = uint8_t(first);
    if (switches) Switch(first);
    // A switching side passes through here too, so its flags are cleared and the checks that
    // follow are the same as after a move.
    Act(first);
    FinishOrder(first, 1 - first);
}

void BothSwitch() {
    // One random bit decides who switches first. Both switches are done before either side's
    // action, and the side that switched last then acts first.
    int32_t r = Battle_RandomByte() & 1;
    int32_t o = 1 - r;
    Open(r, true);
    Switch(r);
    Step(r);
    Open(o, false);
    Switch(o);
    Act(o);
    if (!Alive(r)) {
        Faint(o);
    } else if (!Alive(o) || !Resid(o)) {
        Faint(r);
    }
    Step(o);
    Act(r);
    // Residual damage is dealt only while both stand. If o is up, r is the one that fell and o
    // stays; otherwise r is passed as the side that stays.
    if (!(Alive(o) && Alive(r) && Resid(r))) Faint(Alive(o) ? o : r);
    Battle_WaitForPresentation();
}

void ConsumeBerserkGene(int32_t side) {
    CreatureRecord* member = gBattle.member[side];
    BattleFighter* fighter = gBattle.fighter[side];
    // Taking the item away first keeps the check at the next turn's start from using it again.
    member->held_item = 0;
    fighter->substatus15 |= kSub15Confused;
    // The two low bits give 0 to 3, so the confusion lasts 2 to 5 turns.
    fighter->confusionTurns = uint8_t((Battle_RandomByte() & 3) + 2);
    gBattleMove.moveFailed = 0;
    gBattleMove.effectBlocked = 0;
    gBattleMove.statCode = 16;
    // At stage 13 or an attack of 999 there is nothing left to raise, so the boost is marked as
    // failed. The item is still used up and the confusion still applies.
    if (fighter->statStages[0] > 12 || fighter->stats[0] > 998) {
        gBattleMove.statResult = 2;
        gBattleMove.moveFailed = 1;
    } else {
        int32_t stage = fighter->statStages[0] + 2;
        // From stage 7 this gives 9; from 12 the sum is 14 and is held at 13.
        fighter->statStages[0] = uint8_t(stage > 13 ? 13 : stage < 1 ? 1 : stage);
        // The working stat is stored apart from the stage, so it must be rebuilt for the new stage
        // to count.
        Battle_RecomputeStat(side, 0);
    }
    TurnRec_SetEvent(side, 65);
    TurnRec_SetMessageSide(side, -1);
    Msg_SetStringVar(26, member->nickname);
    Msg_SetStringVar(42, Item_GetName(kItemBerserkGene));
    TurnRec_AddMessage(151);
    Msg_SetStringVar(28, member->nickname);
    TurnRec_AddMessage(94);
    TurnRec_Next();
}

}  // namespace

void Battle_RecomputeStat(int32_t side, int32_t index) { Battle_RecalcStat(side, index); }

void Battle_RecomputeStats(int32_t side) { Battle_RecalcFighterStats(side); }

void Battle_CheckTurnStartItems() {
    for (int32_t side = 0; side < 2; side++) {
        if (gBattle.member[side]->held_item == kItemBerserkGene) ConsumeBerserkGene(side);
    }
}

void Battle_RunTurn() {
    int32_t order = Battle_DecideOrder();
    // The reader is given the order decided by the rules; the cheat may replace it only
    // afterwards.
    BattleHooks_ReaderTurnOrder(order);
    order = BattleHooks_CheatMoveFirst(order);
    // Orders 1 and 2 let side 0 or 1 move first, 3 and 4 are the same with that side switching,
    // and 5 means both switch.
    switch (order) {
        case 1: MoveFirst(0, false); break;
        case 2: MoveFirst(1, false); break;
        case 3: MoveFirst(0, true); break;
        case 4: MoveFirst(1, true); break;
        case 5: BothSwitch(); break;
        default: break;
    }
}

int32_t Battle_ExecuteMoveAndResolve(int32_t side) {
    // Masking keeps the index at 0 or 1, so 1 - side is a valid side too.
    side &= 1;
    int32_t other = 1 - side;
    Act(side);
    if (!Alive(other)) {
        Faint(side);
        return 1;
    }
    if (!Alive(side) || !Resid(side)) {
        Faint(other);
        return 1;
    }
    return 0;
}

void Battle_CheckFaints() {
    if (!Alive(0)) Faint(1);
    if (!Alive(1)) Faint(0);
}

void Battle_ThreadMain(void*) {
    Battle_ResetForStart();
    // The opening records must have been played before openingFlag is cleared.
    Battle_WaitForPresentation();
    gBattle.setup->openingFlag = 0;
    while (gBattle.battleOver == 0) {
        for (int32_t side = 0; side < 2; side++) {
            gBattle.fighter[side]->turnFlag = 0;
            gBattle.team[side]->switchedThisTurn = 0;
            gBattleSpeech[side].armed = 0;
        }
        gBattleMove.damage = 0;
        Battle_CheckTurnStartItems();
        Battle_WaitForPresentation();
        // Both choices are prepared before the wait, since preparing one resets the side's command
        // to 255 and would wipe a command entered earlier.
        uint8_t kind0 = uint8_t(Battle_PrepareChoice(0));
        uint8_t kind1 = uint8_t(Battle_PrepareChoice(1));
        Battle_WaitForCommands(kind0, kind1, 0);
        // The chosen moves have to be settled before Battle_RunTurn, whose order depends on their
        // priority.
        Battle_ResolveChosenMoves();
        TurnRec_SetEvent(0, 90);
        TurnRec_Next();
        Battle_RunTurn();
        Battle_RunEndOfTurn();
        Battle_WaitForPresentation();
    }
    // Battle_Finish never returns, so this is reached only when battleOver was set some other way;
    // the thread then blocks too instead of returning.
    Battle_WaitForever();
}

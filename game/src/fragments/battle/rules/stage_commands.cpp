// Stat-stage effect commands: raises on the attacker, lowerings of the defender, their messages,
// the all-stats raise, the maximised attack and the copied stages.
#include "fragments/battle/rules/effect_commands_internal.h"
#include "fragments/battle/rules/hp_changes.h"
#include "fragments/battle/messages/messages.h"
#include "fragments/battle/rules/move_messages.h"
#include "fragments/battle/rules/stat_stages.h"
#include "fragments/battle/state/turn_records.h"
#include "kernel/assets.h"

using namespace effect_commands;

namespace {

// statCode holds the stat in its low four bits and adds 16 for a two-stage change, so stat 2
// raised by two is 18.
bool TwoStages() { return gBattleMove.statCode > 15; }

// The stat's name into variable 43, unless statCode bit 3 says otherwise.
void StatName() {
    if ((gBattleMove.statCode & 8) == 0) Battle_SetStatNameVariable(gBattleMove.statCode & 15);
}

// Lowerings act on the defender through Battle_ChangeStatStage, whereas the single-stat raises on
// the attacker go through Battle_RaiseOwnStage.
void Lower(int32_t stat, int32_t amount) { Battle_ChangeStatStage(D(), stat, amount, kStageLower); }

}  // namespace

// Leaves its outcome in statResult, which the show commands read later: BattleCmd_ShowRaise reacts
// only to a change, BattleCmd_ShowRaiseFailed only to a limit or a block.
void Battle_RaiseOwnStage(int32_t stat, int32_t amount) {
    BattleMoveState& state = gBattleMove;
    BattleFighter* a = Fa();
    state.statCode = uint8_t(stat + (amount == 2 ? 16 : 0));
    if (state.effectBlocked != 0 || state.moveFailed != 0) {
        state.statResult = kStageBlocked;
    } else if (stat <= kStatSpecialDefence ? a->statStages[stat] > 12 || a->stats[stat] > 998
                                           : a->statStages[stat] == 13) {
        state.statResult = kStageAtLimit;
    } else {
        int32_t stage = a->statStages[stat] + amount;
        // Stages run from 1 to 13, so a two-stage raise from 12 stops at 13 and still counts as a
        // change.
        a->statStages[stat] = uint8_t(stage > 13 ? 13 : stage < 1 ? 1 : stage);
        // The fighter's stats are derived from the stages, so the value has to be rebuilt after
        // the stage moves.
        if (stat <= kStatSpecialDefence) Battle_RecalcStat(A(), stat);
        if (stat == kStatEvasion && state.moveId == 107) a->shrunk = 1;
        state.statResult = kStageChanged;
    }
    // Both a limit and a block mark the move as failed, and a later raise in the same move is then
    // blocked unless the flag is cleared.
    if (state.statResult != kStageChanged) state.moveFailed = 1;
}

void BattleCmd_RaiseAttack1() { Battle_RaiseOwnStage(kStatAttack, 1); }
void BattleCmd_RaiseDefence1() { Battle_RaiseOwnStage(kStatDefence, 1); }
void BattleCmd_RaiseSpeed1() { Battle_RaiseOwnStage(kStatSpeed, 1); }
void BattleCmd_RaiseSpecialAttack1() { Battle_RaiseOwnStage(kStatSpecialAttack, 1); }
void BattleCmd_RaiseSpecialDefence1() { Battle_RaiseOwnStage(kStatSpecialDefence, 1); }
void BattleCmd_RaiseAccuracy1() { Battle_RaiseOwnStage(kStatAccuracy, 1); }
void BattleCmd_RaiseEvasion1() { Battle_RaiseOwnStage(kStatEvasion, 1); }
void BattleCmd_RaiseAttack2() { Battle_RaiseOwnStage(kStatAttack, 2); }
void BattleCmd_RaiseDefence2() { Battle_RaiseOwnStage(kStatDefence, 2); }
void BattleCmd_RaiseSpeed2() { Battle_RaiseOwnStage(kStatSpeed, 2); }
void BattleCmd_RaiseSpecialAttack2() { Battle_RaiseOwnStage(kStatSpecialAttack, 2); }
void BattleCmd_RaiseSpecialDefence2() { Battle_RaiseOwnStage(kStatSpecialDefence, 2); }
void BattleCmd_RaiseAccuracy2() { Battle_RaiseOwnStage(kStatAccuracy, 2); }
void BattleCmd_RaiseEvasion2() { Battle_RaiseOwnStage(kStatEvasion, 2); }

void BattleCmd_LowerAttack1() { Lower(kStatAttack, 1); }
void BattleCmd_LowerDefence1() { Lower(kStatDefence, 1); }
void BattleCmd_LowerSpeed1() { Lower(kStatSpeed, 1); }
void BattleCmd_LowerSpecialAttack1() { Lower(kStatSpecialAttack, 1); }
void BattleCmd_LowerSpecialDefence1() { Lower(kStatSpecialDefence, 1); }
void BattleCmd_LowerAccuracy1() { Lower(kStatAccuracy, 1); }
void BattleCmd_LowerEvasion1() { Lower(kStatEvasion, 1); }
void BattleCmd_LowerAttack2() { Lower(kStatAttack, 2); }
void BattleCmd_LowerDefence2() { Lower(kStatDefence, 2); }
void BattleCmd_LowerSpeed2() { Lower(kStatSpeed, 2); }
void BattleCmd_LowerSpecialAttack2() { Lower(kStatSpecialAttack, 2); }
void BattleCmd_LowerSpecialDefence2() { Lower(kStatSpecialDefence, 2); }
void BattleCmd_LowerAccuracy2() { Lower(kStatAccuracy, 2); }
void BattleCmd_LowerEvasion2() { Lower(kStatEvasion, 2); }

void BattleCmd_ShowRaise() {
    if (gBattleMove.statResult != kStageChanged) return;
    TurnRec_SetMessageSide(A(), -1);
    StatName();
    TurnRec_AddMessage(TwoStages() ? 144 : 143);
    Battle_SetHitReaction(A());
    TurnRec_Next();
}

// There are three layouts. The first group and the default put the text in the record of the
// target's reaction; the middle groups close that record first and show the text with event 66 in
// a record of its own.
void BattleCmd_ShowLower() {
    const BattleMoveState& state = gBattleMove;
    if (state.statResult != kStageChanged) return;
    const int32_t message = TwoStages() ? 142 : 141;
    StatName();
    Battle_TargetReaction(D(), state.moveId);
    auto say = [message] {
        TurnRec_SetMessageSide(D(), -1);
        TurnRec_AddMessage(message);
    };
    switch (state.moveId) {
        case 39: case 43: case 134: case 184:
            say();
            TurnRec_SetMotion(6);
            TurnRec_SetFlags(16);
            break;
        case 45: case 81: case 103: case 108: case 178: case 204: case 230:
            // Set before TurnRec_Next, so motion 5 belongs to the reaction record. Moves 28 and
            // 148 enter below and skip it.
            TurnRec_SetMotion(5);
            [[fallthrough]];
        case 28: case 148:
            TurnRec_Next();
            say();
            TurnRec_SetEvent(D(), 66);
            break;
        default:
            say();
            TurnRec_SetFlags(16);
            TurnRec_SetMotion(5);
            break;
    }
    TurnRec_Next();
}

void BattleCmd_ShowRaiseFailed() {
    if (gBattleMove.statResult == kStageAtLimit) {
        // The limit message joins the record already closed, so no new record is opened; a blocked
        // raise gets its own through Battle_FailOnTarget.
        TurnRec_SetMessageSidePrev(A(), -1);
        StatName();
        TurnRec_AddMessagePrev(99);
    } else if (gBattleMove.statResult == kStageBlocked) {
        Battle_FailOnTarget(A());
    }
}

void BattleCmd_ShowLowerFailed() {
    const uint8_t result = gBattleMove.statResult;
    if (result == kStageGuarded || result == kStageAtLimit) {
        TurnRec_SetMessageSide(A(), -1);
        // Only the limit message goes with a stat name, so the guarded case leaves variable 43
        // alone.
        if (result == kStageAtLimit) StatName();
        TurnRec_AddMessage(result == kStageGuarded ? 48 : 100);
        Battle_MissPresentation(D(), gBattleMove.moveId);
        TurnRec_Next();
    } else if (result == kStageBlocked) {
        Battle_FailOnTarget(A());
    }
}

void BattleCmd_ShowSecondaryRaise() {
    const BattleMoveState& state = gBattleMove;
    if (state.statResult != kStageChanged) return;
    switch (state.moveId) {
        // These moves show the raise in a record of its own. For the others it is added to the
        // previous record, along with flag 8.
        case 14: case 96: case 97: case 104: case 106: case 107: case 110: case 111: case 112: case 133:
        case 151: case 159:
            BattleCmd_ShowRaise();
            return;
        default: break;
    }
    TurnRec_SetMessageSidePrev(A(), -1);
    TurnRec_SetFlagsPrev(8);
    // The same condition as in StatName: a low part of at most 7 means bit 3 is clear.
    if ((state.statCode & 15) <= 7) Battle_SetStatNameVariable(state.statCode & 15);
    TurnRec_AddMessagePrev(TwoStages() ? 144 : 143);
}

void BattleCmd_ShowSecondaryLower() {
    if (gBattleMove.statResult != kStageChanged) return;
    TurnRec_SetEvent(D(), 66);
    TurnRec_SetMessageSide(D(), -1);
    StatName();
    TurnRec_AddMessage(TwoStages() ? 142 : 141);
    TurnRec_Next();
}

void BattleCmd_RaiseAllStats() {
    bool any = false;
    for (int32_t stat = kStatAttack; stat <= kStatSpecialDefence; stat++) {
        // Cleared before each stat so that a failure left by one does not carry over to the next.
        gBattleMove.moveFailed = 0;
        Battle_ChangeStatStage(A(), stat, 1, kStageRaise);
        // Evaluated after the change, so every stat is tried even once one has risen. A single
        // success is enough for the shared message.
        any = any || gBattleMove.statResult == kStageChanged;
    }
    if (!any) return;
    TurnRec_SetMessageSide(A(), -1);
    Battle_SetStatNameVariable(7);  // battle message 8: every stat
    TurnRec_AddMessage(143);
    TurnRec_SetEvent(A(), 78);
    TurnRec_Next();
}

void BattleCmd_MaximizeAttack() {
    BattleFighter* a = Fa();
    const CreatureRecord* m = Ma();
    // HP must be strictly above half, rounded down: with a maximum of 101 the cost is 50, so 51 HP
    // is enough and 1 remains. The user therefore cannot knock itself out.
    if (a->statStages[kStatAttack] > 12 || a->stats[kStatAttack] > 998 || m->hp <= (m->max_hp >> 1)) {
        Battle_FailOnSelf(A());
        return;
    }
    // The Infinite HP cheat can make this 0; the attack is still set to its maximum.
    int32_t taken = Battle_TakeHp(A(), m->max_hp >> 1);
    TurnRec_AddHpChange(A(), -1, float(-taken), 1);
    a->statStages[kStatAttack] = 13;
    Battle_RecalcStat(A(), kStatAttack);
    TurnRec_SetMessageSide(A(), -1);
    TurnRec_AddMessage(57);
    TurnRec_SetEvent(A(), 65);
    TurnRec_Next();
}

void BattleCmd_CopyStages() {
    BattleFighter* a = Fa();
    const BattleFighter* d = Fd();
    bool neutral = true;
    // Stage 7 is neutral. If all the defender's stages are neutral the command fails, and the
    // attacker keeps its own stages, raised or lowered.
    for (uint8_t stage : d->statStages) neutral = neutral && stage == 7;
    if (neutral) {
        Battle_FailOnSelf(A());
        return;
    }
    // Lowered stages are copied along with raised ones.
    for (int32_t i = 0; i < 7; i++) a->statStages[i] = d->statStages[i];
    // Rebuilds the attacker's stats from the copied stages, using its own status rather than the
    // defender's.
    Battle_RecalcStats(a, Ma()->status);
    TurnRec_SetMessageSidePrev(A(), -1);
    TurnRec_AddMessagePrev(73);
}

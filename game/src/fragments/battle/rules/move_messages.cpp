// Move messages and presentation events.
#include "fragments/battle/rules/move_messages.h"

#include "data/species.h"
#include "battle_records/battle_records.h"
#include "fragments/battle/messages/messages.h"
#include "fragments/battle/state/move_state.h"
#include "fragments/battle/messages/speech.h"
#include "fragments/battle/state/turn_records.h"
#include "kernel/assets.h"
#include "pending/pending.h"
#include "fragments/battle/base/battle_hooks.h"

namespace {

// Any nonzero decoyResult sets flag 1, so the flag covers a broken decoy (2) as well as one that
// was merely hit.
void DecoyFlag(int32_t side) {
    if (gBattleMove.decoyResult != 0) TurnRec_SetSideFlag(side, 1);
}

bool Shielded(int32_t side) { return (gBattle.fighter[side & 1]->substatus13 & kSub13Shielded) != 0; }

// The message belongs to `side` while the miss pose goes to `target`. The shielded text needs both
// a nonzero check_shield and the target's shield bit; otherwise the plain one is used.
void FailOnTargetWith(int32_t side, int32_t target, int32_t check_shield, int32_t shielded, int32_t plain) {
    TurnRec_SetMessageSide(side, -1);
    TurnRec_AddMessage(check_shield != 0 && Shielded(target) ? shielded : plain);
    Battle_MissPresentation(target, gBattleMove.moveId);
    TurnRec_Next();
}

}  // namespace

int32_t Battle_StatusEvent(int32_t side, int32_t asleep, int32_t frozen, int32_t other) {
    uint8_t status = gBattle.member[side & 1]->status;
    if (status & kStatusSleep) return asleep;
    if (status & kStatusFreeze) return frozen;
    return other;
}

void Battle_SetIdlePose(int32_t side) { TurnRec_SetEvent(side, Battle_StatusEvent(side, 4, 2, 3)); }

void Battle_TargetReaction(int32_t side, int32_t move) {
    TurnRec_SetMoveArg(move);
    TurnRec_SetEvent(side, Battle_StatusEvent(side, 11, 13, 10));
    DecoyFlag(side);
}

void Battle_MissPresentation(int32_t side, int32_t move) {
    TurnRec_SetMoveArg(move);
    TurnRec_SetMotion(1);
    // Slot 0 is the record Battle_ShowMoveUse remembers, so motion 1 also reaches the move's
    // animation, which was queued earlier, and not just the current record.
    TurnRec_SetRememberedMotion(0, 1);
    TurnRec_SetEvent(side, Battle_StatusEvent(side, 19, 18, 17));
    DecoyFlag(side);
}

void Battle_SetBondFaintPose(int32_t side) {
    TurnRec_SetMoveArg(194);
    TurnRec_SetEvent(side, 85);
}

void Battle_PostCriticalMessage(int32_t side) {
    side &= 1;
    int32_t other = 1 - side;
    // Value 2 posts message 62 and nothing else; the speech lines below belong to value 1 only.
    if (gBattleMove.criticalShown == 2) {
        TurnRec_SetMessageSide(side, -1);
        TurnRec_AddMessage(62);
        return;
    }
    if (gBattleMove.criticalShown != 1) return;
    TurnRec_SetMessageSide(side, -1);
    TurnRec_AddMessage(41);
    BattleSpeech_Arm(side, 4);
    BattleSpeech_Arm(other, 3);
    // The other side gets the first chance to speak. Only when it places no line are variables 26
    // and 28 turned round so that 26 names the creature of `side`, whose trainer then speaks;
    // afterwards they are left in the view of the other side.
    if (TurnRec_AddSpeech(other, -2, 60, 3, 0)) return;
    Msg_SetStringVar(26, gBattle.member[side]->nickname);
    Msg_SetStringVar(28, gBattle.member[other]->nickname);
    TurnRec_AddSpeech(side, -2, 60, 4, 0);
    Msg_SetStringVar(26, gBattle.member[other]->nickname);
    Msg_SetStringVar(28, gBattle.member[side]->nickname);
}

void Battle_QueueAcademyRemark(int32_t failing) {
    const BattleMoveState& state = gBattleMove;
    const BattleFighter* defender = gBattle.fighter[state.defender & 1];
    int32_t side_flag = 0;
    int32_t remark = BattleHooks_HostSpecialEvent(gBattle.team[state.attacker & 1]->trainerId,
                                             gBattle.team[state.defender & 1]->trainerId, state.moveId,
                                             defender->type1, defender->type2, failing, &side_flag);
    // A negative result means there is no remark. Since side_flag starts at 0, the defender's side
    // gets the remark unless the hook sets the flag to 1.
    if (remark < 0) return;
    TurnRec_AddAcademyRemark(side_flag == 1 ? state.attacker : state.defender, -1, 60, remark);
}

void Battle_PostEffectivenessMessage(int32_t side) {
    // With criticalShown at 2 the effectiveness text is dropped altogether, together with the
    // academy remark.
    if (gBattleMove.criticalShown == 2) return;
    int32_t shown = gBattleMove.effectivenessShown;
    // 10 is the neutral value and posts nothing. A value of 20 gives message 37, while 5 gives
    // message 68 and asks for the academy remark.
    if (shown == 10) return;
    TurnRec_SetMessageSide(side, -1);
    if (shown > 10) {
        TurnRec_AddMessage(37);
        return;
    }
    TurnRec_AddMessage(68);
    Battle_QueueAcademyRemark(0);
}

void Battle_PostSurvivalMessage(int32_t side) {
    if (gBattleMove.survivalKind == 2) {
        TurnRec_SetMessageSide(side, -1);
        // Message 134 goes with the survival item, so variable 42 is set to the defender's item
        // just before it. Kinds other than 1 and 2 post nothing.
        Msg_SetStringVar(42, Item_GetName(gBattleMove.defenderItem));
        TurnRec_AddMessage(134);
    } else if (gBattleMove.survivalKind == 1) {
        TurnRec_SetMessageSide(side, -1);
        TurnRec_AddMessage(98);
    }
}

void Battle_PostDecoyHitMessage(int32_t side) {
    if (gBattleMove.decoyResult == 0) return;
    TurnRec_SetMessageSide(side, -1);
    TurnRec_AddMessage(125);
}

void Battle_PostDecoyBrokeMessage(int32_t side) {
    if (gBattleMove.decoyResult != 2) return;
    TurnRec_SetMessageSide(side, -1);
    TurnRec_AddMessage(123);
    TurnRec_SetMoveArg(gBattleMove.moveId);
    TurnRec_SetEvent(side, 39);
    // Must come before TurnRec_Next, while the record with event 39 is still the current one.
    TurnRec_Remember(3);
    TurnRec_Next();
}

void Battle_SetHitMotion() {
    const BattleMoveState& state = gBattleMove;
    int32_t k = 0;
    // The critical result wins over effectiveness: criticalShown 1 with effectivenessShown 20
    // gives motion 4, not 3. A neutral hit without a critical keeps 0.
    if (state.criticalShown == 1 || state.criticalShown == 2) {
        k = 4;
    } else if (state.effectivenessShown > 10) {
        k = 3;
    } else if (state.effectivenessShown < 10) {
        k = 2;
    }
    // Tested last so that it overrides whatever the critical and effectiveness tests picked.
    if (state.moveId == 20 || state.moveId == 35 || state.moveId == 132 || state.moveEffect == 117) k = 5;
    TurnRec_SetMotion(k);
    TurnRec_SetRememberedMotion(0, k);
}

void Battle_SetHurtPose(int32_t side) { TurnRec_SetEvent(side, Battle_StatusEvent(side, 8, 9, 7)); }

void Battle_SetDownPose(int32_t side) {
    // Reads the live HP, so the damage has to be taken off before this is called; at 0 HP event 55
    // is used whatever the status.
    int32_t event = gBattle.member[side & 1]->hp == 0 ? 55 : Battle_StatusEvent(side, 31, 32, 30);
    TurnRec_SetEvent(side, event);
    TurnRec_AddHpChange(side, -1, 0.0f, 5);
}

void Battle_SetPoseByKind(int32_t side, int32_t a, int32_t b) {
    // `a` takes precedence: when both are nonzero, `b` is ignored.
    if (a != 0) {
        TurnRec_SetEvent(side, Battle_StatusEvent(side, 42, 43, 41));
    } else if (b != 0) {
        TurnRec_SetEvent(side, Battle_StatusEvent(side, 57, 58, 56));
    } else {
        TurnRec_SetEvent(side, Battle_StatusEvent(side, 35, 36, 33));
    }
}

void Battle_SetHitReaction(int32_t side) {
    // The attacker gets event 65 and nothing more. The other side gets the same status-based
    // events as Battle_TargetReaction, plus flags 8 and motion 5.
    if ((side & 1) == gBattleMove.attacker) {
        TurnRec_SetEvent(side, 65);
        return;
    }
    TurnRec_SetMoveArg(gBattleMove.moveId);
    TurnRec_SetEvent(side, Battle_StatusEvent(side, 11, 13, 10));
    DecoyFlag(side);
    TurnRec_SetFlags(8);
    TurnRec_SetMotion(5);
}

// Variables 25 and 26 name the creature of `side`, 27 and 28 its opponent. Battle_ExecuteMove
// fills them from the attacker's view, so a call for the defender swaps them, and they stay
// swapped until something sets them again.
void Battle_SetNameVariables(int32_t side) {
    side &= 1;
    const CreatureRecord* own = gBattle.member[side];
    const CreatureRecord* other = gBattle.member[1 - side];
    Msg_SetStringVar(25, Species_GetName(own->species));
    Msg_SetStringVar(26, own->nickname);
    Msg_SetStringVar(27, Species_GetName(other->species));
    Msg_SetStringVar(28, other->nickname);
}

void Battle_FailOnTargetMissed(int32_t side, int32_t target, int32_t check_shield) {
    FailOnTargetWith(side, target, check_shield, 165, 164);
}

void Battle_FailOnTargetFailed(int32_t side, int32_t target, int32_t check_shield) {
    FailOnTargetWith(side, target, check_shield, 86, 85);
}

void Battle_FailOnTarget(int32_t side) {
    TurnRec_SetMessageSide(side, -1);
    TurnRec_AddMessage(181);
    Battle_MissPresentation(1 - (side & 1), gBattleMove.moveId);
    TurnRec_Next();
}

void Battle_FailOnSelf(int32_t side) {
    TurnRec_SetMessageSide(side, -1);
    TurnRec_AddMessage(181);
    Battle_SetIdlePose(side);
    TurnRec_Next();
}

void Battle_FailOnTargetShielded(int32_t side) {
    int32_t other = 1 - (side & 1);
    TurnRec_SetMessageSide(side, -1);
    TurnRec_AddMessage(Shielded(other) ? 182 : 181);
    Battle_MissPresentation(other, gBattleMove.moveId);
    TurnRec_Next();
}

void Battle_SpeechPair(int32_t k, bool prev) {
    int32_t attacker = gBattleMove.attacker & 1;
    int32_t defender = gBattleMove.defender & 1;
    BattleSpeech_Arm(attacker, 6);
    BattleSpeech_Arm(defender, 5);
    // Picking the function once keeps both attempts on the same record. The defender is tried only
    // when the attacker's call returns false.
    auto add = prev ? TurnRec_AddSpeechPrev : TurnRec_AddSpeech;
    if (!add(attacker, -2, 60, 6, k)) add(defender, -2, 60, 5, k);
}

void Battle_ShowMoveUse() {
    const BattleMoveState& state = gBattleMove;
    if (state.moveFailed != 0) TurnRec_SetMotion(1);
    // Move 173 keeps pose 0 only while its user is asleep; a frozen or awake user gets 2 or 3, the
    // same values as the idle pose.
    TurnRec_SetEvent(state.attacker, state.moveId == 173 ? Battle_StatusEvent(state.attacker, 0, 2, 3) : 0);
    TurnRec_SetMoveArg(state.moveId);
    TurnRec_Remember(0);
    TurnRec_Next();
}

// Status conditions.
#include "fragments/battle/rules/status_conditions.h"

#include "data/species.h"
#include "fragments/battle/state/knowledge_records.h"
#include "battle_records/battle_records.h"
#include "fragments/battle/rules/held_items.h"
#include "fragments/battle/messages/messages.h"
#include "fragments/battle/rules/move_messages.h"
#include "fragments/battle/state/move_state.h"
#include "fragments/battle/rules/pre_move.h"
#include "fragments/battle/rules/stat_stages.h"
#include "fragments/battle/state/turn_records.h"
#include "pending/pending.h"

namespace {

// Puts statuses on the defender, refuses them and cures them, driven by the current move in
// gBattleMove. Side effects of a hit are refused silently and normally join the hit's own record,
// while status moves normally report a refusal and build a record that TurnRec_Next closes.
// Lasting status sits in the CreatureRecord, one at a time; confusion, flinching and similar flags
// sit in the BattleFighter. The pointers gathered here reach the live records, but heldEffect is
// read once and does not change when the item is used up. Held cures are tried after the status
// has been set and reported.
struct Target {
    int32_t attacker;
    int32_t defender;
    CreatureRecord* member;
    BattleFighter* fighter;
    int32_t heldEffect;
};

Target Defender() {
    int32_t defender = gBattleMove.defender & 1;
    return {gBattleMove.attacker & 1, defender, gBattle.member[defender], gBattle.fighter[defender],
            Item_GetEffect(gBattleMove.defenderItem)};
}

bool HasDecoy(const BattleFighter* fighter) { return (fighter->substatus16 & kSub16Decoy) != 0; }
bool OutOfReach(const BattleFighter* fighter) {
    return (fighter->substatus15 & (kSub15Underground | kSub15Airborne)) != 0;
}
bool Guarded(int32_t side) { return (gBattle.team[side & 1]->sideConditions & kSideStatusGuard) != 0; }
// Only the low seven bits count, so 0x80 alone still reads as no effect.
bool TypeFactor() { return (gBattleMove.effectiveness & 0x7F) != 0; }
// A type 0 move passes against anyone; otherwise sharing the move's type in either slot protects,
// so a type 9 move is refused by a 4/9 fighter.
bool MoveTypeHurts(const BattleFighter* fighter) {
    return gBattleMove.moveType == 0 || (fighter->type1 != gBattleMove.moveType && fighter->type2 != gBattleMove.moveType);
}

// The reported refusal of a status move: message m about the defender, the miss presentation.
void Refuse(const Target& t, int32_t message, int32_t message_side) {
    TurnRec_SetMessageSide(message_side, -1);
    TurnRec_AddMessage(message);
    Battle_MissPresentation(t.defender, gBattleMove.moveId);
    TurnRec_Next();
}

// A secondary status reported into the hit's record.
void ReportPrev(const Target& t, int32_t status, int32_t message) {
    TurnRec_AddStatusChangePrev(t.defender, -1, status);
    TurnRec_SetMessageSidePrev(t.defender, -1);
    TurnRec_AddMessagePrev(message);
}

void Confuse(const Target& t) {
    // The low two random bits give 0-3, so the count starts between 2 and 5; a byte of 7 gives 3 +
    // 2 = 5.
    t.fighter->confusionTurns = uint8_t((Battle_RandomByte() & 3) + 2);
    t.fighter->substatus15 |= kSub15Confused;
}

// The confusion cure of a held effect 15 or 16, used at once.
void CureConfusionAtOnce(const Target& t) {
    if (t.heldEffect != 15 && t.heldEffect != 16) return;
    t.member->held_item = 0;
    // The item goes from both the member and the move state. Defender() looks up the effect from
    // the latter, so leaving it there would let a used item act again.
    gBattleMove.defenderItem = 0;
    t.fighter->substatus15 &= uint8_t(~kSub15Confused);
    TurnRec_SetMessageSide(t.defender, -1);
    TurnRec_AddMessage(95);
    TurnRec_SetEvent(t.defender, 86);
    TurnRec_SetMoveArg(gBattleMove.moveId);
    TurnRec_Next();
}

bool LockedMove(const BattleFighter* fighter) { return fighter->moveInUse == 91 || fighter->moveInUse == 19; }

}  // namespace

// Members at 0 HP do not count, and the scan stops at 12 even if broughtCount is larger.
int32_t Battle_TeamHasStatus(int32_t side, int32_t bits) {
    const BattleTeamFields* team = gBattle.team[side & 1];
    for (int32_t i = 0; i < team->broughtCount && i < 12; i++) {
        if (team->members[i].hp != 0 && (team->members[i].status & bits) != 0) return 1;
    }
    return 0;
}

void Battle_ClearInfatuation() {
    for (BattleFighter* fighter : gBattle.fighter) fighter->substatus13 &= uint8_t(~kSub13Infatuated);
}

// An existing status refuses the new one, as do type 3 in either slot and held effect 20. The cure
// item comes last, so the poisoning is recorded before any cure.
void BattleCmd_PoisonTarget() {
    Target t = Defender();
    if (HasDecoy(t.fighter) || t.member->status != 0 || !TypeFactor() || t.fighter->type1 == 3 ||
        t.fighter->type2 == 3 || t.heldEffect == 20 || gBattleMove.effectBlocked != 0 || Guarded(t.defender)) {
        return;
    }
    t.member->status |= kStatusPoison;
    TurnRec_AddStatusChangePrev(t.defender, -1, kStatusPoison);
    Battle_SpeechPair(2, true);
    TurnRec_SetMessageSidePrev(t.defender, -1);
    TurnRec_AddMessagePrev(148);
    Battle_UseStatusCureItem(t.defender);
}

void BattleCmd_BurnTarget() {
    Target t = Defender();
    if (HasDecoy(t.fighter)) return;
    // A frozen target is thawed instead of burned, and this comes before the type, item and guard
    // tests, so none of them prevents the thaw.
    if (t.member->status & kStatusFreeze) {
        TurnRec_AddStatusChangePrev(t.defender, -1, 0);
        TurnRec_SetMessageSidePrev(t.defender, -1);
        TurnRec_AddMessagePrev(119);
        TurnRec_SetEventPrev(t.defender, 15);
        t.member->status = 0;
        return;
    }
    if (t.member->status != 0 || !TypeFactor() || !MoveTypeHurts(t.fighter) || t.heldEffect == 21 ||
        gBattleMove.effectBlocked != 0 || Guarded(t.defender)) {
        return;
    }
    // Halves the current attack directly, 150 to 75, the same penalty Battle_RecalcStats applies
    // for a burn. The stage stays as it is.
    t.fighter->stats[kStatAttack] = uint16_t(t.fighter->stats[kStatAttack] >> 1);
    t.member->status |= kStatusBurn;
    ReportPrev(t, kStatusBurn, 188);
    Battle_SpeechPair(4, true);
    Battle_UseStatusCureItem(t.defender);
}

void BattleCmd_FreezeTarget() {
    Target t = Defender();
    // Beyond the type, item and guard refusals, weather 2 stops the freeze, and so does another
    // frozen member with HP, so a team gains no second one this way.
    if (HasDecoy(t.fighter) || t.member->status != 0 || !TypeFactor() || gBattle.setup->weather == 2 ||
        !MoveTypeHurts(t.fighter) || t.heldEffect == 22 || gBattleMove.effectBlocked != 0 ||
        Battle_TeamHasStatus(t.defender, kStatusFreeze) || Guarded(t.defender)) {
        return;
    }
    t.member->status |= kStatusFreeze;
    // With decoyResult at 2 the freeze gets a record of its own; otherwise it joins the hit's
    // record.
    bool decoy_broke = gBattleMove.decoyResult == 2;
    if (decoy_broke) {
        TurnRec_AddStatusChange(t.defender, -1, kStatusFreeze);
        TurnRec_SetMessageSide(t.defender, -1);
        TurnRec_AddMessage(65);
        TurnRec_SetMoveArg(gBattleMove.moveId);
        TurnRec_SetEvent(t.defender, 59);
        TurnRec_ClearSideFlag(t.defender, 6);
        Battle_SpeechPair(5, false);
        TurnRec_Next();
    } else {
        ReportPrev(t, kStatusFreeze, 65);
        TurnRec_SetEventPrev(t.defender, 14);
        Battle_SpeechPair(5, true);
    }
    // Without a cure the fighter gives up what it was in the middle of: storing, rampaging or
    // charging, its chain count and its recharge. Underground and airborne go too, but only under
    // moves 19 and 91. A cured fighter skips all of this.
    if (!Battle_UseStatusCureItem(t.defender)) {
        BattleFighter* f = t.fighter;
        f->substatus13 &= uint8_t(~kSub13Braced);
        uint8_t cleared = kSub15Storing | kSub15Rampaging | kSub15Charging;
        if (LockedMove(f)) cleared |= kSub15Underground | kSub15Airborne;
        f->substatus15 &= uint8_t(~cleared);
        f->chainCount = 0;
        f->substatus16 &= uint8_t(~kSub16Recharge);
        f->turnFlag = 1;
    }
    if (decoy_broke && LockedMove(t.fighter)) {
        // The status is put aside so that it reads 0 during the call, then restored, whether the
        // target is still frozen or already cured.
        uint8_t status = t.member->status;
        t.member->status = 0;
        TurnRec_SetEventRemembered(3, t.defender, 39);
        t.member->status = status;
    }
}

void BattleCmd_ParalyzeTarget() {
    Target t = Defender();
    if (HasDecoy(t.fighter) || t.member->status != 0 || !TypeFactor() || t.heldEffect == 24 ||
        gBattleMove.effectBlocked != 0 || Guarded(t.defender)) {
        return;
    }
    t.member->status |= kStatusParalysis;
    ReportPrev(t, kStatusParalysis, 108);
    Battle_SpeechPair(6, true);
    // Quarters the present speed, 120 to 30, the same penalty Battle_RecalcStats applies under
    // paralysis.
    t.fighter->stats[kStatSpeed] = uint16_t(t.fighter->stats[kStatSpeed] >> 2);
    Battle_UseStatusCureItem(t.defender);
}

void BattleCmd_ConfuseTarget() {
    Target t = Defender();
    if (t.heldEffect == 25 || gBattleMove.effectBlocked != 0 || Guarded(t.defender) || HasDecoy(t.fighter) ||
        (t.fighter->substatus15 & kSub15Confused) != 0) {
        return;
    }
    Confuse(t);
    TurnRec_SetMessageSidePrev(t.defender, -1);
    TurnRec_AddMessagePrev(94);
    Battle_SpeechPair(9, true);
    CureConfusionAtOnce(t);
}

// A flinch leaves only flags: no record is written on success or refusal. It needs the attacker to
// move first, and a sleeping or frozen target is passed over.
void BattleCmd_FlinchTarget() {
    Target t = Defender();
    if (HasDecoy(t.fighter) || (t.member->status & (kStatusSleep | kStatusFreeze)) != 0 ||
        !Battle_AttackerMovesFirst() || gBattleMove.effectBlocked != 0) {
        return;
    }
    t.fighter->substatus15 |= kSub15Flinched;
    t.fighter->substatus16 &= uint8_t(~kSub16Recharge);
}

void BattleCmd_SleepMove() {
    Target t = Defender();
    // The order of the tests picks the message: a protecting item comes first, then existing
    // sleep, then the general miss, then a move that has already failed.
    if (t.heldEffect == 23) return Refuse(t, 71, t.defender);
    if (t.member->status & kStatusSleep) return Refuse(t, 32, t.defender);
    if (t.member->status != 0 || Battle_TeamHasStatus(t.defender, kStatusSleep) || HasDecoy(t.fighter)) {
        return Battle_FailOnTargetMissed(t.attacker, t.defender, 0);
    }
    if (gBattleMove.moveFailed != 0) return Battle_FailOnTargetFailed(t.attacker, t.defender, 1);
    int32_t v;
    do {
        // Draws until 1, 2 or 3 comes up. A 1 has to be drawn twice running to be kept, so with
        // even random bytes the chances of 1, 2 and 3 are 1, 9 and 9 in 19.
        v = Battle_RandomByte() & 7;
        if (v == 1) v = Battle_RandomByte() & 7;
    } while (v < 1 || v > 3);
    // The sleep count is stored in the status byte itself, as 2 to 4 after the added one.
    t.member->status = uint8_t(v + 1);
    Battle_SpeechPair(1, false);
    TurnRec_SetMessageSide(t.defender, -1);
    TurnRec_AddMessage(167);
    TurnRec_AddStatusChange(t.defender, -1, 7);
    TurnRec_SetEvent(t.defender, 12);
    TurnRec_SetMoveArg(gBattleMove.moveId);
    if (gBattleMove.moveId == 142) TurnRec_SetMotion(5);
    TurnRec_Next();
    if (!Battle_UseStatusCureItem(t.defender)) Battle_ResetLockedAction(t.defender);
    // Starts the active member's noted sleep afresh, even if an item has just cured it.
    BattleAi_GetKnowledgeEntry(t.defender, gBattle.team[t.defender]->activeIndex)->sleepTurns = 0;
}

void BattleCmd_PoisonMove() {
    Target t = Defender();
    if (!TypeFactor() || t.fighter->type1 == 3 || t.fighter->type2 == 3) {
        TurnRec_SetMessageSide(t.defender, -1);
        TurnRec_AddMessage(102);
        if (!TypeFactor()) Battle_QueueAcademyRemark(1);
        Battle_MissPresentation(t.defender, gBattleMove.moveId);
        TurnRec_Next();
        return;
    }
    if (t.member->status & kStatusPoison) return Refuse(t, 150, t.defender);
    if (t.heldEffect == 20) return Refuse(t, 71, t.defender);
    if (t.member->status != 0 || HasDecoy(t.fighter)) return Battle_FailOnTargetMissed(t.attacker, t.defender, 0);
    if (gBattleMove.moveFailed != 0) return Battle_FailOnTargetFailed(t.attacker, t.defender, 1);
    t.member->status = kStatusPoison;
    TurnRec_AddStatusChange(t.defender, -1, kStatusPoison);
    // Effect 33 stores the same poison bit in the member; the difference lies in the fighter's
    // flag and its counter, which starts at 0.
    bool bad = gBattleMove.moveEffect == 33;
    if (bad) {
        t.fighter->substatus17 |= kSub17BadPoison;
        t.fighter->badPoisonCount = 0;
    }
    TurnRec_SetMessageSide(t.attacker, -1);
    TurnRec_AddMessage(bad ? 149 : 148);
    Battle_SpeechPair(bad ? 3 : 2, false);
    Battle_TargetReaction(t.defender, gBattleMove.moveId);
    TurnRec_Next();
    Battle_UseStatusCureItem(t.defender);
}

void BattleCmd_ParalyzeMove() {
    Target t = Defender();
    if (!TypeFactor()) {
        TurnRec_SetMessageSide(t.defender, -1);
        TurnRec_AddMessage(102);
        Battle_QueueAcademyRemark(1);
        Battle_MissPresentation(t.defender, gBattleMove.moveId);
        TurnRec_Next();
        return;
    }
    if (t.member->status & kStatusParalysis) return Refuse(t, 110, t.defender);
    if (t.heldEffect == 24) return Refuse(t, 71, t.defender);
    if (t.member->status != 0 || HasDecoy(t.fighter)) return Battle_FailOnTargetMissed(t.attacker, t.defender, 0);
    if (gBattleMove.moveFailed != 0) return Battle_FailOnTargetFailed(t.attacker, t.defender, 1);
    t.member->status = kStatusParalysis;
    // Rebuilds the stats from base and stage with the new status, so it must follow the assignment
    // above: called earlier, it would pass 0 and leave speed whole.
    Battle_RecalcStats(t.fighter, t.member->status);
    TurnRec_AddStatusChange(t.defender, -1, kStatusParalysis);
    Battle_SpeechPair(6, false);
    TurnRec_SetMessageSide(t.defender, -1);
    TurnRec_AddMessage(108);
    Battle_TargetReaction(t.defender, gBattleMove.moveId);
    TurnRec_Next();
    Battle_UseStatusCureItem(t.defender);
}

void BattleCmd_ConfuseMove() {
    Target t = Defender();
    if (t.heldEffect == 25) return Refuse(t, 71, t.defender);
    if (t.fighter->substatus15 & kSub15Confused) return Refuse(t, 96, t.attacker);
    int32_t effect = gBattleMove.moveEffect;
    // With these effects a decoy or a failed move ends the command without a message; the item and
    // already-confused refusals above still speak.
    bool quiet = effect == 76 || effect == 92 || effect == 118;
    if (HasDecoy(t.fighter)) {
        if (!quiet) Battle_FailOnTargetMissed(t.attacker, t.defender, 1);
        return;
    }
    if (gBattleMove.moveFailed != 0) {
        if (!quiet) Battle_FailOnTargetFailed(t.attacker, t.defender, 1);
        return;
    }
    Confuse(t);
    Battle_SpeechPair(9, false);
    TurnRec_SetMessageSide(t.defender, -1);
    TurnRec_AddMessage(94);
    Battle_TargetReaction(t.defender, gBattleMove.moveId);
    TurnRec_SetMotion(gBattleMove.moveId == 186 ? 5 : 0);
    TurnRec_Next();
    CureConfusionAtOnce(t);
}

void BattleCmd_MarkTarget() {
    Target t = Defender();
    if (HasDecoy(t.fighter)) return Battle_FailOnTargetMissed(t.attacker, t.defender, 0);
    if (gBattleMove.moveFailed != 0) return Battle_FailOnTargetFailed(t.attacker, t.defender, 1);
    t.fighter->substatus17 |= kSub17Marked;
    TurnRec_SetMessageSide(t.attacker, -1);
    TurnRec_AddMessage(106);
    Battle_TargetReaction(t.defender, gBattleMove.moveId);
    TurnRec_SetMotion(5);
    TurnRec_Next();
}

void BattleCmd_HoldFoe() {
    Target t = Defender();
    BattleFighter* self = gBattle.fighter[t.attacker];
    // The hold is a flag on the user, not on the held foe, so a user already holding fails whoever
    // the defender is now. A decoy does not stop it.
    if (OutOfReach(t.fighter) || (self->substatus17 & kSub17HoldsFoe) != 0) return Battle_FailOnTarget(t.attacker);
    self->substatus17 |= kSub17HoldsFoe;
    TurnRec_SetMessageSide(t.defender, -1);
    TurnRec_AddMessage(174);
    Battle_TargetReaction(t.defender, gBattleMove.moveId);
    TurnRec_Next();
}

void BattleCmd_TroubledSleep() {
    Target t = Defender();
    // Needs the defender asleep and within reach; a flag already set refuses the move rather than
    // being renewed.
    if (OutOfReach(t.fighter) || HasDecoy(t.fighter) || (t.member->status & kStatusSleep) == 0 ||
        (t.fighter->substatus13 & kSub13TroubledSleep) != 0) {
        return Battle_FailOnTarget(t.attacker);
    }
    t.fighter->substatus13 |= kSub13TroubledSleep;
    TurnRec_SetMessageSide(t.defender, -1);
    TurnRec_AddMessage(30);
    TurnRec_SetMotion(5);
    Battle_TargetReaction(t.defender, gBattleMove.moveId);
    TurnRec_Next();
}

// Clears only a frozen member's status; other statuses stay, and nothing is recorded.
void BattleCmd_ThawTarget() {
    CreatureRecord* member = gBattle.member[gBattleMove.defender & 1];
    if (member->status & kStatusFreeze) member->status = 0;
}

void BattleCmd_HealPartyStatus() {
    int32_t side = gBattleMove.attacker & 1;
    CreatureRecord* member = gBattle.member[side];
    BattleFighter* fighter = gBattle.fighter[side];
    TurnRec_SetMessageSide(side, -1);
    TurnRec_AddMessage(180);
    TurnRec_SetMoveArg(gBattleMove.moveId);
    TurnRec_SetEvent(side, 0);
    TurnRec_Next();
    fighter->substatus13 &= uint8_t(~kSub13TroubledSleep);
    // The old status is saved before clearing because it picks the event: freeze is tested first,
    // then sleep, with 86 for the rest, including no status at all.
    uint8_t old = member->status;
    member->status = 0;
    TurnRec_AddStatusChange(side, -1, 0);
    Battle_RecalcStats(fighter, 0);
    int32_t event = 86;
    if (old & kStatusFreeze) {
        event = 44;
    } else if (old & kStatusSleep) {
        event = 29;
        BattleAi_ClearKnowledgeFlags(side, gBattle.team[side]->activeIndex, 32);
    }
    TurnRec_SetEvent(side, event);
    TurnRec_Next();
    fighter->badPoisonCount = 0;
    // The team is cleared without a record of its own and without regard to HP or broughtCount.
    for (CreatureRecord& each : gBattle.team[side]->members) each.status = 0;
}

// Pre-move checks, the move's announcement and PP.
#include "fragments/battle/rules/pre_move.h"

#include "data/species.h"
#include "fragments/battle/state/knowledge_records.h"
#include "battle_records/battle_records.h"
#include "fragments/battle/rules/damage.h"
#include "fragments/battle/messages/messages.h"
#include "fragments/battle/rules/move_messages.h"
#include "fragments/battle/state/move_state.h"
#include "fragments/battle/messages/speech.h"
#include "fragments/battle/state/turn_records.h"
#include "kernel/assets.h"
#include "pending/pending.h"
#include "fragments/battle/base/battle_hooks.h"

namespace {

// The order matters: BattleCmd_AnnounceMove picks lists by index, and lists 0 to 3 lead to
// messages 185, 166, 184 and 101.
constexpr uint32_t kAnnouncementLists[4] = {0x841854B4, 0x841854D4, 0x841854DC, 0x841854E8};

bool OutOfReachMove(int32_t move) { return move == 91 || move == 19; }

// Leaves the locked action untouched, unlike CannotAct. Battle_CheckCanAct uses it directly when
// no move was chosen.
void Cancel() {
    gBattleMove.moveCancelled = 1;
    gBattleMove.damage = 0;
}

// The creature does not act: its locked action ends and the move is cancelled.
void CannotAct(int32_t side) {
    Battle_ResetLockedAction(side);
    Cancel();
}

bool InList(int32_t move, int32_t list) {
    return Battle_ListContains(move, Battle_OverlayBytes(kAnnouncementLists[list])) != 0;
}

// Steps 2-5 of the self-hit: 40 power on the attacker's own attack and defence.
void SetupSelfHit() {
    BattleMoveState& state = gBattleMove;
    int32_t side = state.attacker & 1;
    const BattleFighter* fighter = gBattle.fighter[side];
    state.critical = 0;
    state.damage = 0;
    uint16_t attack = fighter->stats[0];
    uint16_t defence = fighter->stats[1];
    // The doubling comes before the range test below, so a defence of 130 becomes 260 and triggers
    // the scaling.
    if (gBattle.team[side]->sideConditions & kSidePhysicalScreen) defence = uint16_t(defence * 2);
    // Both stats are divided as soon as either reaches 256, which roughly keeps their ratio: 300
    // and 90 become 75 and 22. Values under 4 become 1, so the division never produces 0.
    if (attack >= 256 || defence >= 256) {
        attack = attack < 4 ? 1 : uint16_t(attack / 4);
        defence = defence < 4 ? 1 : uint16_t(defence / 4);
    }
    state.attackStat = attack;
    state.defenseStat = defence;
    state.movePower = 40;
    state.attackerLevel = gBattle.member[side]->level;
}

}  // namespace

void Battle_ResetLockedAction(int32_t side) {
    side &= 1;
    BattleFighter* fighter = gBattle.fighter[side];
    fighter->substatus13 &= uint8_t(~kSub13Rolling);
    uint8_t cleared = kSub15Storing | kSub15Rampaging | kSub15Charging;
    if (OutOfReachMove(gBattle.team[side]->chosenMove)) cleared |= kSub15Underground | kSub15Airborne;
    // Bits outside the mask, such as confusion, survive the reset.
    fighter->substatus15 &= uint8_t(~cleared);
    fighter->chainCount = 0;
}

// The checks run in a fixed order and the first that stops the creature returns, so later counters
// do not move that turn: one that stays asleep with an ordinary move does not count down disable
// or confusion. A check that lets the creature through falls into the next one, so a creature that
// has just woken can still be stopped by paralysis.
void Battle_CheckCanAct() {
    BattleMoveState& state = gBattleMove;
    int32_t side = state.attacker & 1;
    int32_t other = 1 - side;
    BattleTeamFields* team = gBattle.team[side];
    BattleFighter* fighter = gBattle.fighter[side];
    CreatureRecord* member = gBattle.member[side];
    // Returns before the reset below, so with no chosen move those fields keep their earlier
    // values.
    if (team->chosenMove == 0) return Cancel();
    state.moveFailed = 0;
    state.effectBlocked = 0;
    state.hitCounter = 0;
    state.effectiveness = 10;
    state.effectivenessShown = 10;
    state.criticalShown = 0;
    state.decoyResult = 0;
    state.survivalKind = 0;
    state.damageDealt = 0;
    BattleHooks_CheatNoStatus(side);

    if (fighter->substatus16 & kSub16Recharge) {
        // The bit is used up by the turn it blocks, so one recharge costs one turn.
        fighter->substatus16 &= uint8_t(~kSub16Recharge);
        TurnRec_SetMessageSide(side, -1);
        TurnRec_AddMessage(84);
        TurnRec_Next();
        Battle_SetIdlePose(side);
        TurnRec_Next();
        return CannotAct(side);
    }
    if (member->status & kStatusSleep) {
        BattleAi_GetKnowledgeEntry(side, team->activeIndex)->sleepTurns++;
        // Lowers only the sleep counter and keeps the other status bits; the test above guarantees
        // it is at least 1. A counter of 3 becomes 2 and sleep goes on, while 1 becomes 0 and the
        // creature wakes and may still act this turn.
        member->status = uint8_t((member->status & ~kStatusSleep) | ((member->status & kStatusSleep) - 1));
        TurnRec_SetMessageSide(side, -1);
        if (member->status & kStatusSleep) {
            TurnRec_AddMessage(168);
            TurnRec_Next();
            TurnRec_SetEvent(side, 4);
            // Moves 173 and 214 can be used while asleep, so they go on to the remaining checks.
            if (team->chosenMove != 173 && team->chosenMove != 214) {
                TurnRec_Next();
                return CannotAct(side);
            }
        } else {
            TurnRec_AddMessage(169);
            TurnRec_Next();
            TurnRec_AddStatusChange(side, -1, 0);
            TurnRec_SetEvent(side, 29);
            fighter->substatus13 &= uint8_t(~(kSub13Rolling | kSub13TroubledSleep));
            Battle_ResetLockedAction(side);
            BattleAi_ClearKnowledgeFlags(side, team->activeIndex, 32);
        }
    }
    if (member->status & kStatusFreeze) {
        TurnRec_Next();
        TurnRec_SetMessageSide(side, -1);
        // Moves 172 and 221 thaw their user and go ahead; with other moves the freeze stays and
        // the turn is lost.
        if (team->chosenMove != 172 && team->chosenMove != 221) {
            TurnRec_AddMessage(66);
            TurnRec_SetEvent(side, 2);
            TurnRec_Next();
            return CannotAct(side);
        }
        TurnRec_AddStatusChange(side, -1, 0);
        TurnRec_AddMessage(77);
        TurnRec_SetEvent(side, 44);
        member->status &= uint8_t(~kStatusFreeze);
    }
    if (fighter->substatus15 & kSub15Flinched) {
        TurnRec_Next();
        TurnRec_SetMessageSide(side, -1);
        TurnRec_AddMessage(90);
        // The other side speaks here, so the name variables are turned to its view first.
        Battle_SetNameVariables(other);
        BattleSpeech_Arm(other, 6);
        TurnRec_AddSpeech(other, -2, 60, 6, 7);
        Battle_SetIdlePose(side);
        TurnRec_Next();
        fighter->substatus15 &= uint8_t(~kSub15Flinched);
        return CannotAct(side);
    }
    if (fighter->disableTurns != 0) {
        // Counted down before the disabled-move check further down. When it reaches 0,
        // disabledMove is cleared and the move can be used again this same turn.
        fighter->disableTurns = uint8_t((fighter->disableTurns - 1) & 0x0F);
        if (fighter->disableTurns == 0) {
            fighter->disabledMove = 0;
            TurnRec_SetMessageSide(side, -1);
            TurnRec_AddMessage(159);
        }
    }
    if (fighter->substatus15 & kSub15Confused) {
        TurnRec_SetMessageSide(side, -1);
        // Lowered before it is tested, so a counter of 1 ends the confusion now and the creature
        // acts without a roll.
        fighter->confusionTurns--;
        if (fighter->confusionTurns == 0) {
            fighter->substatus15 &= uint8_t(~kSub15Confused);
            TurnRec_AddMessage(93);
        } else {
            TurnRec_AddMessage(91);
            TurnRec_Next();
            TurnRec_SetEvent(side, 38);
            // 128 of the 256 byte values, half of them, lead to the self-hit.
            if (Battle_RandomByte() < 128) {
                TurnRec_Next();
                // Keeps the confusion bit and drops the rest of substatus15. This goes further
                // than Battle_ResetLockedAction, which clears the underground and airborne bits
                // only after moves 91 and 19.
                fighter->substatus15 &= kSub15Confused;
                Battle_ConfusionSelfHit();
                TurnRec_SetEvent(side, 16);
                TurnRec_Next();
                return CannotAct(side);
            }
        }
    }
    if (fighter->substatus13 & kSub13Infatuated) {
        TurnRec_SetMessageSide(side, -1);
        TurnRec_AddMessage(120);
        TurnRec_Next();
        // Here the upper half of the byte range stops the creature, the reverse of the confusion
        // roll.
        if (Battle_RandomByte() >= 128) {
            TurnRec_SetMessageSide(side, -1);
            TurnRec_AddMessage(121);
            CannotAct(side);
            TurnRec_SetEvent(side, 6);
            TurnRec_Next();
            return;
        }
        TurnRec_SetEvent(side, 6);
    }
    if (team->chosenMove != 0 && team->chosenMove == fighter->disabledMove) {
        fighter->substatus15 &= uint8_t(~kSub15Charging);
        TurnRec_SetMessageSide(side, -1);
        Msg_SetStringVar(29, Move_GetName(team->chosenMove));
        TurnRec_AddMessage(42);
        TurnRec_Next();
        CannotAct(side);
        Battle_SetIdlePose(side);
        TurnRec_Next();
        return;
    }
    // Values 0 to 62 stop the creature, 63 of 256 or about a quarter. The byte is drawn only for a
    // paralysed creature that passed the earlier checks, so reordering this test would change the
    // random sequence.
    if ((member->status & kStatusParalysis) && Battle_RandomByte() <= 62) {
        TurnRec_SetMessageSide(side, -1);
        TurnRec_AddMessage(109);
        TurnRec_Next();
        CannotAct(side);
        TurnRec_SetEvent(side, 54);
        TurnRec_Next();
    }
}

void Battle_ConfusionSelfHit() {
    BattleMoveState& state = gBattleMove;
    int32_t side = state.attacker & 1;
    CreatureRecord* member = gBattle.member[side];
    TurnRec_SetMessageSide(side, -1);
    TurnRec_AddMessage(92);
    TurnRec_SetEvent(side, 1);
    TurnRec_Next();
    // Fills the power, level and stats in the move state, so it has to run before
    // Battle_CalcDamage.
    SetupSelfHit();
    Battle_CalcDamage();
    int32_t taken = 0;
    if (BattleHooks_CheatInfiniteHp(side, state.damage) == 0) {
        // Capped at the HP left, so 50 damage at 30 HP takes 30 and the unsigned HP cannot wrap.
        taken = state.damage < member->hp ? state.damage : member->hp;
        member->hp = uint16_t(member->hp - taken);
    }
    // Stores what was really taken, which is 0 when the Infinite HP cheat steps in. The HP change
    // is recorded in that case too.
    state.damage = taken;
    TurnRec_AddHpChange(side, -1, float(-taken), 1);
}

void BattleCmd_SetupSelfHit() { SetupSelfHit(); }

void BattleCmd_AnnounceMove() {
    BattleMoveState& state = gBattleMove;
    int32_t side = state.attacker & 1;
    BattleFighter* fighter = gBattle.fighter[side];
    int32_t move = state.moveId;
    // A called move leaves lastMoveUsed and lastMoveTaken alone and adds its message to the
    // previous record, without slot notes or speech.
    bool called = fighter->calledMove != 0;
    if (!called) {
        fighter->lastMoveTaken = uint8_t(move);
        fighter->lastMoveUsed = uint8_t(move);
    }
    int32_t message = 43;
    // The first matching list decides the message; a move in none of them keeps 43. Moves 17 and
    // 30 are kept out of list 3, so they do not get message 101.
    if (InList(move, 0)) {
        message = 185;
    } else if (InList(move, 1)) {
        message = 166;
    } else if (InList(move, 2)) {
        message = 184;
    } else if (move != 17 && move != 30 && InList(move, 3)) {
        message = 101;
    }
    Msg_SetStringVar(29, Move_GetName(move));
    if (called) {
        TurnRec_SetMessageSidePrev(side, -1);
        TurnRec_AddMessagePrev(message);
        return;
    }
    BattleAi_NoteMoveSlotUsed(side, gBattle.team[side]->command);
    BattleHooks_ReaderNoteMoveRow(gTurnRing.writeIndex, side, move);
    BattleSpeech_Arm(side, 8);
    BattleSpeech_Arm(side, 12);
    TurnRec_SetMessageSide(side, -1);
    TurnRec_AddMessage(message);
    // The line for the move's effect is tried only when the line for the move itself was not
    // placed.
    if (!TurnRec_AddSpeech(side, -1, 60, 8, move)) TurnRec_AddSpeech(side, -1, 60, 12, state.moveEffect);
    // Move 228 leaves the record open while it has no event yet, so what follows goes into the
    // same record.
    if (move != 228 || TurnRec_GetEvent() != 0) TurnRec_Next();
}

void BattleCmd_DeductPP() {
    BattleMoveState& state = gBattleMove;
    int32_t side = state.attacker & 1;
    BattleFighter* fighter = gBattle.fighter[side];
    CreatureRecord* member = gBattle.member[side];
    // A called move, move 165 and a move that is storing, rampaging or in the middle of several
    // hits spend no PP and skip the empty-slot failure as well.
    if (fighter->calledMove != 0 || state.moveId == 165 ||
        (fighter->substatus15 & (kSub15Storing | kSub15Rampaging | kSub15MultiHit)) != 0) {
        return;
    }
    int32_t slot = state.moveSlot & 3;
    // The low six bits hold the PP count. Since they are nonzero here, the decrement cannot borrow
    // from the upper two bits: 0x41 becomes 0x40.
    if ((fighter->pp[slot] & 0x3F) != 0) {
        if (BattleHooks_CheatInfinitePp(side) != 0) return;
        fighter->pp[slot]--;
        bool copied = (fighter->substatus17 & kSub17Copied) != 0;
        bool mimicked = member->moves[slot] == 102 && fighter->moves[slot] != 102;
        // The stored creature pays only when the slot really holds its own move. After a copy, or
        // when move 102 in the slot has been replaced by another move, only the fighter's PP
        // drops.
        if (!copied && !mimicked) member->pp[slot]--;
        return;
    }
    state.moveFailed = 1;
    TurnRec_SetMessageSide(side, -1);
    switch (state.moveEffect) {
        case 26: case 27: case 39: case 75: case 117: case 145: case 151: case 155:
            TurnRec_AddMessage(147);
            break;
        default:
            TurnRec_AddMessage(146);
            break;
    }
    TurnRec_SetEvent(side, 5);
    TurnRec_Next();
    // Ends the script here, so an empty slot stops the move after its failure message.
    Battle_EndScript();
}

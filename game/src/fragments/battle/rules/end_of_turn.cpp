// Residual damage and the end of a turn.
#include "fragments/battle/rules/end_of_turn.h"

#include "data/species.h"
#include "battle_records/battle_records.h"
#include "fragments/battle/rules/fighter_switching.h"
#include "fragments/battle/rules/held_items.h"
#include "fragments/battle/rules/hp_changes.h"
#include "fragments/battle/messages/messages.h"
#include "fragments/battle/rules/move_messages.h"
#include "fragments/battle/state/move_state.h"
#include "fragments/battle/messages/speech.h"
#include "fragments/battle/state/turn_records.h"
#include "kernel/assets.h"
#include "host/enhancements/EnhancementSettings.h"
#include "pending/pending.h"
#include "fragments/battle/base/battle_hooks.h"

namespace {

// Takes HP for lasting conditions and counts down the timed ones, writing what happens into turn
// records that TurnRec_Next closes. Battle_ApplyResidualDamage deals with one side's status and
// seeding damage, while Battle_RunEndOfTurn takes both sides through the other steps in a fixed
// order. The steps share gBattle, whose fighter, member, team and setup parts hold the counters
// that move commands fill in. When the weather, a trap or a screen runs out, its step ends it and
// reports it. FaintChecks runs between the HP-taking steps, so a side at 0 HP is handled before
// the next one starts.
constexpr int32_t kDelayedMove = 248;

// The mask keeps the index at 0 or 1 whatever number is passed. The record is looked up at the
// moment of the call, so a pointer kept across a switch can differ from a fresh lookup.
CreatureRecord* Member(int32_t side) { return gBattle.member[side & 1]; }
BattleFighter* Fighter(int32_t side) { return gBattle.fighter[side & 1]; }

// One damage step in a record of its own: amount offered to the cheat, the HP change, the message
// and the fighter's action.
int32_t Hurt(int32_t side, int32_t amount, int32_t message, int32_t event) {
    // Battle_TakeHp runs first because the record shows its return value, negated, and not the
    // amount asked for.
    int32_t taken = Battle_TakeHp(side, amount);
    TurnRec_AddHpChange(side, -1, float(-taken), 1);
    TurnRec_SetMessageSide(side, -1);
    TurnRec_AddMessage(message);
    TurnRec_SetEvent(side, event);
    TurnRec_Next();
    return taken;
}

// The argument is the opposite side: a member of side 0 at 0 HP leads to Battle_HandleFaint(1).
// Side 1's HP is read after the first call has returned.
void FaintChecks() {
    if (Member(0)->hp == 0) Battle_HandleFaint(1);
    if (Member(1)->hp == 0) Battle_HandleFaint(0);
}

// A message about the side with the fail pose, in a record of its own.
void Notice(int32_t side, int32_t message) {
    Msg_SetStringVar(26, Member(side)->nickname);
    TurnRec_SetMessageSide(side, -1);
    TurnRec_AddMessage(message);
    Battle_SetIdlePose(side);
    TurnRec_Next();
}

// Runs the delayed move's script as if the side had just chosen it. That needs the shared move
// state and the team's chosen move to be set up by hand, and the chosen move, plus the items when
// the setting is on, to be put back afterwards.
void DelayedStrike(int32_t side) {
    BattleMoveState& state = gBattleMove;
    int32_t other = 1 - side;
    state.attacker = uint8_t(side);
    state.defender = uint8_t(other);
    if (Member(other)->hp == 0) return;
    bool fix = enh_grevlet_ombrane_fix_enabled() != 0;
    uint8_t saved_attacker_item = state.attackerItem;
    uint8_t saved_defender_item = state.defenderItem;
    // With the setting on, the item fields are loaded from the two members for this strike, since
    // the move state may still hold those of an earlier action. String variable 42 follows the
    // defender's item here and again on restore.
    if (fix) {
        state.attackerItem = Member(side)->held_item;
        state.defenderItem = Member(other)->held_item;
        Msg_SetStringVar(42, Item_GetName(state.defenderItem));
    }
    BattleTeamFields* team = gBattle.team[side];
    uint8_t chosen = team->chosenMove;
    team->chosenMove = kDelayedMove;
    Msg_SetStringVar(28, Member(other)->nickname);
    BattleFighter* fighter = Fighter(side);
    fighter->moveInUse = kDelayedMove;
    // Battle_FindMoveSlot counts from 1 and uses 0 for not found, so slot 3 is stored as 2 and a
    // missing move leaves moveSlot as it was.
    if (int32_t slot = Battle_FindMoveSlot(side, kDelayedMove)) fighter->moveSlot = uint8_t(slot - 1);
    Battle_LoadMove(kDelayedMove);
    // Results of the previous move are cleared before the script runs, so a miss, critical hit or
    // decoy result from earlier in the turn does not carry over into this strike.
    state.moveFailed = 0;
    state.effectiveness = state.effectivenessShown = 10;
    state.criticalShown = 0;
    state.decoyResult = 0;
    state.survivalKind = 0;
    state.damageDealt = 0;
    Battle_RunScript();
    // The message joins the record remembered as slot 2, the slot that ShowHitClose in the hit
    // displays fills, and not the record now being built.
    TurnRec_SetMessageSideRemembered(2, other, -1);
    TurnRec_AddMessageRemembered(2, 129);
    state.damage = 0;
    team->chosenMove = chosen;
    if (fix) {
        state.attackerItem = saved_attacker_item;
        state.defenderItem = saved_defender_item;
        Msg_SetStringVar(42, Item_GetName(state.defenderItem));
    }
}

}  // namespace

int32_t Battle_ApplyResidualDamage(int32_t side) {
    side &= 1;
    CreatureRecord* member = Member(side);
    BattleFighter* fighter = Fighter(side);
    if (member->hp == 0) return 0;
    BattleHooks_CheatNoStatus(side);
    Battle_SetNameVariables(side);
    // Poison is tested before burn, so at most one of the two takes HP in a call.
    if (member->status & kStatusPoison) {
        if (fighter->substatus17 & kSub17BadPoison) {
            // The count goes up before it is used, so the damage grows from one sixteenth: with
            // 160 max HP the first call asks for 10, the second for 20, the third for 30. Max HP
            // below 16 gives 0 from the shift.
            fighter->badPoisonCount++;
            Hurt(side, (member->max_hp >> 4) * fighter->badPoisonCount, 44, 61);
        } else {
            Hurt(side, Battle_HpFraction(side, 3), 44, 60);
        }
    } else if (member->status & kStatusBurn) {
        Hurt(side, Battle_HpFraction(side, 3), 189, 62);
    }
    // A member that has just fainted must not go on to feed the other side through seeding, so the
    // call stops here.
    if (member->hp == 0) return 0;
    if (fighter->substatus16 & kSub16Seeded) {
        int32_t taken = Battle_TakeHp(side, Battle_HpFraction(side, 3));
        TurnRec_AddHpChange(side, -1, float(-taken), 1);
        // The other side is offered what was really taken, and the record shows what it really
        // gained; the two can differ. Both HP changes share one record.
        int32_t healed = Battle_RestoreHp(1 - side, taken);
        TurnRec_AddHpChange(1 - side, -1, float(healed), 1);
        TurnRec_SetMessageSide(side, -1);
        TurnRec_AddMessage(187);
        TurnRec_SetEvent(side, 63);
        TurnRec_Next();
        if (member->hp == 0) return 0;
    }
    if (fighter->substatus13 & kSub13TroubledSleep) {
        Hurt(side, Battle_HpFraction(side, 2), 31, 64);
        if (member->hp == 0) return 0;
    }
    if (fighter->substatus13 & kSub13Hexed) Hurt(side, Battle_HpFraction(side, 2), 139, 67);
    return member->hp != 0 ? 1 : 0;
}

void Battle_EndTurnDelayedMove() {
    for (int32_t side = 0; side < 2; side++) {
        BattleFighter* fighter = Fighter(side);
        if (fighter->delayedTurns == 0) continue;
        fighter->delayedTurns--;
        // The strike comes at 1 and not at 0 because BattleCmd_ReleaseDelayedMove accepts the
        // value 1 alone. It then sets the counter to 0 itself.
        if (fighter->delayedTurns == 1) DelayedStrike(side);
    }
}

void Battle_EndTurnWeather() {
    BattleSetupFields* setup = gBattle.setup;
    int32_t weather = setup->weather;
    // The tables below are indexed by weather - 1, so values outside 1 to 3 must leave here; their
    // turn counter is not touched.
    if (weather < 1 || weather > 3) return;
    setup->weatherTurns--;
    TurnRec_SetMessageSide(0, -1);
    // Weather started with 5 turns is reported as continuing at four ends of turn and as over at
    // the fifth. The return also means weather 3 does no damage on the turn it ends.
    if (setup->weatherTurns == 0) {
        static constexpr int32_t kEndMessages[3] = {33, 58, 176};
        static constexpr int32_t kEndEvents[3] = {53, 52, 51};
        TurnRec_AddMessage(kEndMessages[weather - 1]);
        TurnRec_SetEvent(0, kEndEvents[weather - 1]);
        TurnRec_Next();
        setup->weather = 0;
        return;
    }
    static constexpr int32_t kMessages[3] = {34, 59, 177};
    static constexpr int32_t kEvents[3] = {50, 49, 48};
    TurnRec_AddMessage(kMessages[weather - 1]);
    TurnRec_SetEvent(0, kEvents[weather - 1]);
    TurnRec_Next();
    if (weather != 3) return;
    for (int32_t side = 0; side < 2; side++) {
        const BattleFighter* f = Fighter(side);
        auto spared_type = [](int32_t t) { return t == 4 || t == 5 || t == 9; };
        // A fighter is spared while underground or when either of its types is 4, 5 or 9.
        if ((f->substatus15 & kSub15Underground) != 0 || spared_type(f->type1) || spared_type(f->type2)) continue;
        Msg_SetStringVar(26, Member(side)->nickname);
        Hurt(side, Battle_HpFraction(side, 3), 179, 72);
    }
}

void Battle_EndTurnTrap() {
    for (int32_t side = 0; side < 2; side++) {
        BattleFighter* f = Fighter(side);
        // A decoy suspends the trap: there is no damage, and the counter stands still until the
        // decoy is gone.
        if (f->trapTurns == 0 || (f->substatus16 & kSub16Decoy) != 0) continue;
        Battle_SetNameVariables(side);
        TurnRec_SetMessageSide(side, -1);
        Msg_SetStringVar(30, Move_GetName(f->trapMove));
        f->trapTurns--;
        // The turn that frees the fighter does no damage, so a counter of 3 hurts at two ends of
        // turn and releases at the third.
        if (f->trapTurns == 0) {
            TurnRec_AddMessage(162);
            Battle_SetIdlePose(side);
            TurnRec_Next();
            continue;
        }
        BattleSpeech_Arm(side, 7);
        TurnRec_AddSpeech(side, -1, 60, 7, 0);
        // Three trap moves have an event of their own, and the others share 69.
        int32_t event = f->trapMove == 250 ? 80 : f->trapMove == 128 ? 88 : f->trapMove == 83 ? 76 : 69;
        Hurt(side, Battle_HpFraction(side, 4), 161, event);
    }
}

void Battle_EndTurnFaintCountdown() {
    for (int32_t side = 0; side < 2; side++) {
        BattleFighter* f = Fighter(side);
        if ((f->substatus13 & kSub13FaintCountdown) == 0) continue;
        TurnRec_SetMessageSide(side, -1);
        Msg_SetStringVar(26, Member(side)->nickname);
        // BattleCmd_StartFaintCountdown stores 4 and this step runs at the end of that same turn,
        // so the numbers shown are 3, 2, 1 and 0.
        f->faintCountdown--;
        Msg_SetNumberVar(1, f->faintCountdown);
        TurnRec_AddMessage(40);
        if (f->faintCountdown == 0) {
            f->substatus13 &= uint8_t(~kSub13FaintCountdown);
            // Taking the member's whole current HP brings about the faint, which the FaintChecks
            // call after this step then handles. The flag is cleared before that.
            TurnRec_AddHpChange(side, -1, float(-Battle_TakeHp(side, Member(side)->hp)), 1);
            TurnRec_SetEvent(side, 87);
        } else {
            TurnRec_SetEvent(side, 73);
        }
        TurnRec_Next();
    }
}

void Battle_EndTurnHealItem() {
    for (int32_t side = 0; side < 2; side++) {
        CreatureRecord* member = Member(side);
        // Effect 3 heals whenever HP is below the maximum. The item is not used up, so it works
        // again next turn.
        if (Item_GetEffect(member->held_item) != 3 || member->hp >= member->max_hp) continue;
        int32_t healed = Battle_RestoreHp(side, Battle_HealAmount(side, 4));
        TurnRec_AddHpChange(side, -1, float(healed), 1);
        Msg_SetStringVar(28, member->nickname);
        Msg_SetStringVar(42, Item_GetName(member->held_item));
        TurnRec_SetMessageSide(side, -1);
        TurnRec_AddMessage(64);
        TurnRec_SetEvent(side, 74);
        TurnRec_Next();
    }
}

void Battle_EndTurnPpItem() {
    for (int32_t side = 0; side < 2; side++) {
        CreatureRecord* member = Member(side);
        BattleFighter* f = Fighter(side);
        if (Item_GetEffect(member->held_item) != 6) continue;
        // Move slots fill from the front, so an empty one ends the search. The first move without
        // points is refilled, and the break keeps it to one move per item.
        for (int32_t slot = 0; slot < 4 && f->moves[slot] != 0; slot++) {
            if ((f->pp[slot] & 0x3F) != 0) continue;
            uint8_t points = f->moves[slot] == 166 ? 1 : 5;
            // The low six bits hold the points and the top two are kept: 0x80 becomes 0x85, or
            // 0x81 for move 166.
            f->pp[slot] = uint8_t((f->pp[slot] & 0xC0) | points);
            // The member's own record is changed too, but not when the fighter's moves are copied
            // or the slot holds a different move, as the points would then go to the wrong move.
            if (member->moves[slot] == f->moves[slot] && (f->substatus17 & kSub17Copied) == 0) {
                member->pp[slot] = uint8_t(member->pp[slot] + points);
            }
            Msg_SetStringVar(26, member->nickname);
            Msg_SetStringVar(42, Item_GetName(member->held_item));
            TurnRec_SetMessageSide(side, -1);
            TurnRec_AddMessage(153);
            TurnRec_SetEvent(side, 77);
            TurnRec_Next();
            member->held_item = 0;
            break;
        }
    }
}

void Battle_EndTurnThaw() {
    for (int32_t side = 0; side < 2; side++) {
        CreatureRecord* member = Member(side);
        if ((member->status & kStatusFreeze) == 0 || Fighter(side)->turnFlag != 0) continue;
        // Bytes 0 to 24 thaw, which is 25 of 256 values or about 10 percent. The draw is made for
        // a frozen fighter with turnFlag clear, so other cases use up no random byte.
        if (Battle_RandomByte() > 24) continue;
        Msg_SetStringVar(28, member->nickname);
        TurnRec_AddStatusChange(side, -1, 0);
        TurnRec_SetMessageSide(side, -1);
        TurnRec_AddMessage(119);
        TurnRec_SetEvent(side, 44);
        TurnRec_Next();
        member->status = 0;
    }
}

void Battle_EndTurnStatusGuard() {
    for (int32_t side = 0; side < 2; side++) {
        BattleTeamFields* team = gBattle.team[side];
        if ((team->sideConditions & kSideStatusGuard) == 0) continue;
        // The counter drops only while the guard is up. BattleCmd_SetStatusGuard stores 5, so the
        // guard ends at the fifth end of turn, counting the turn it was set.
        if (--team->statusGuardTurns != 0) continue;
        team->sideConditions &= uint8_t(~kSideStatusGuard);
        Notice(side, 89);
    }
}

void Battle_EndTurnScreens() {
    for (int32_t side = 0; side < 2; side++) {
        BattleTeamFields* team = gBattle.team[side];
        // The flag test comes first so that a screen that is not up does not have its counter
        // lowered past zero. The two screens run out independently.
        if ((team->sideConditions & kSideSpecialScreen) != 0 && --team->specialScreenTurns == 0) {
            team->sideConditions &= uint8_t(~kSideSpecialScreen);
            Notice(side, 74);
        }
        if ((team->sideConditions & kSidePhysicalScreen) != 0 && --team->physicalScreenTurns == 0) {
            team->sideConditions &= uint8_t(~kSidePhysicalScreen);
            Notice(side, 155);
        }
    }
}

void Battle_EndTurnHpItem() {
    for (int32_t side = 0; side < 2; side++) {
        CreatureRecord* member = Member(side);
        // Name and item variables are set even if the HP item does nothing, so they already belong
        // to this side when the two cure helpers run.
        Msg_SetStringVar(28, member->nickname);
        Msg_SetStringVar(42, Item_GetName(member->held_item));
        // The limit is half of max HP rounded down, and HP must be below it: with 101 max HP, 49
        // triggers the item and 50 does not.
        if (Item_GetEffect(member->held_item) == 1 && member->hp < (member->max_hp >> 1)) {
            int32_t healed = Battle_RestoreHp(side, Item_GetParam(member->held_item));
            TurnRec_AddHpChange(side, -1, float(healed), 1);
            TurnRec_SetMessageSide(side, -1);
            TurnRec_AddMessage(72);
            TurnRec_SetEvent(side, 74);
            TurnRec_Next();
            if (Battle_IsConsumedHeldEffect(member->held_item)) member->held_item = 0;
        }
        Battle_UseStatusCureItem(side);
        Battle_UseConfusionCureItem(side);
    }
}

void Battle_EndTurnRepeatLock() {
    for (int32_t side = 0; side < 2; side++) {
        BattleFighter* f = Fighter(side);
        if ((f->substatus17 & kSub17ForcedRepeat) == 0) continue;
        f->repeatLockTurns--;
        // The lock ends when its turns run out or, earlier, when the locked move has no points
        // left. The mask keeps the slot within 0 to 3.
        if (f->repeatLockTurns != 0 && (f->pp[f->moveSlot & 3] & 0x3F) != 0) continue;
        f->substatus17 &= uint8_t(~kSub17ForcedRepeat);
        Msg_SetStringVar(28, Member(side)->nickname);
        TurnRec_SetMessageSide(side, -1);
        TurnRec_AddMessage(49);
        Battle_SetIdlePose(side);
        TurnRec_Next();
    }
}

// The order is part of the rules: damaging steps come before the healing item, and a faint check
// follows each of them. The steps after the last check take no HP themselves. The host is told at
// the very end which sides still have HP.
void Battle_RunEndOfTurn() {
    FaintChecks();
    Battle_EndTurnDelayedMove();
    FaintChecks();
    Battle_EndTurnWeather();
    FaintChecks();
    Battle_EndTurnTrap();
    FaintChecks();
    Battle_EndTurnFaintCountdown();
    FaintChecks();
    Battle_EndTurnHealItem();
    Battle_EndTurnPpItem();
    Battle_EndTurnThaw();
    Battle_EndTurnStatusGuard();
    Battle_EndTurnScreens();
    Battle_EndTurnHpItem();
    Battle_EndTurnRepeatLock();
    for (int32_t side = 0; side < 2; side++) BattleHooks_HostNoteEvent(side, Member(side)->hp != 0 ? 1 : 0);
}

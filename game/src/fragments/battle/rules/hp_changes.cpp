// HP changes.
#include "fragments/battle/rules/hp_changes.h"

#include "data/species.h"
#include "battle_records/battle_records.h"
#include "fragments/battle/messages/messages.h"
#include "fragments/battle/rules/move_messages.h"
#include "fragments/battle/state/move_state.h"
#include "fragments/battle/state/turn_records.h"
#include "kernel/assets.h"
#include "pending/pending.h"
#include "fragments/battle/base/battle_hooks.h"

namespace {

// The rule of a hit that would knock out: the defender keeps 1 HP.
void KeepOne(const CreatureRecord* defender, int32_t* b) {
    BattleMoveState& state = gBattleMove;
    // Damage equal to the HP left counts as a knock-out too: with 20 HP, 19 passes unchanged and
    // 20 is cut to 19. At 1 HP the damage becomes 0.
    if (*b < defender->hp) {
        state.survivedWithOne = 0;
        return;
    }
    state.survivedWithOne = 1;
    *b = defender->hp - 1;
    state.damage = *b;
    state.damageDealt = int16_t(*b);
    // The one-hit knock-out mark no longer holds once the target survives.
    if (state.critical == 2) {
        state.critical = 0;
        state.criticalShown = 0;
    }
}

int32_t DrainEvent(int32_t move) {
    switch (move) {
        case 71: return 84;
        case 72: return 82;
        case 141: return 81;
        case 202: return 83;
        default: return 74;
    }
}

void Drain(int32_t amount, int32_t message, int32_t event) {
    int32_t side = gBattleMove.attacker & 1;
    // The record shows the HP really gained, which may be less than amount; at full HP it is 0 and
    // the message still appears.
    int32_t healed = Battle_RestoreHp(side, amount);
    TurnRec_AddHpChange(side, -1, float(healed), 1);
    TurnRec_SetMessageSide(side, -1);
    TurnRec_AddMessage(message);
    TurnRec_SetEvent(side, event);
    TurnRec_Next();
}

}  // namespace

// Works in three stages: survival rules may lower the damage, the result is added to the stored
// damage, then it is taken from the decoy or from the member. On return state.damage holds what
// the member lost, which the drain and recoil commands read.
void BattleCmd_ApplyDamage() {
    BattleMoveState& state = gBattleMove;
    int32_t side = state.defender & 1;
    CreatureRecord* member = gBattle.member[side];
    BattleFighter* fighter = gBattle.fighter[side];
    state.survivalKind = 0;
    int32_t b = state.damage;
    // Bracing comes first and needs no roll; the item is consulted only for a defender that is not
    // braced.
    if (fighter->substatus13 & kSub13Braced) {
        KeepOne(member, &b);
        if (state.survivedWithOne != 0) state.survivalKind = 1;
    } else if (Item_GetEffect(state.defenderItem) == 79) {
        if (Battle_RandomByte() < Item_GetParam(state.defenderItem)) {
            KeepOne(member, &b);
            if (state.survivedWithOne != 0) state.survivalKind = 2;
        }
    }
    bool decoy = (fighter->substatus16 & kSub16Decoy) != 0;
    if (!decoy) {
        // Summed in 64 bits and capped at 65535. This happens before the cut to the HP left, so
        // the stored value can exceed what the member actually lost. Hits on a decoy are not
        // stored.
        uint64_t stored = uint64_t(fighter->storedDamage) + uint32_t(b);
        fighter->storedDamage = uint32_t(stored > 65535 ? 65535 : stored);
    }
    if (b == 0) return;
    state.decoyResult = 0;
    int32_t result = 0;
    if (decoy) {
        state.decoyResult = 1;
        // A decoy breaks when the damage reaches its HP, and the excess is lost: 50 against 30
        // breaks it and the member loses nothing. Result 1 means it held, 2 that it broke.
        if (b < fighter->decoyHp) {
            fighter->decoyHp = uint16_t(fighter->decoyHp - b);
        } else {
            fighter->substatus16 &= uint8_t(~kSub16Decoy);
            fighter->decoyHp = 0;
            state.decoyResult = 2;
        }
        state.damage = 0;
    } else {
        if (member->hp < b) state.damage = member->hp;
        if (BattleHooks_CheatInfiniteHp(side, state.damage) != 0) {
            state.damage = 0;
        } else {
            result = state.damage;
            member->hp = uint16_t(member->hp - result);
        }
    }
    // Stays 0 when a decoy took the hit or the hook prevented the loss.
    state.damageDealt = int16_t(result);
}

void BattleCmd_LeaveOneHp() {
    int32_t b = gBattleMove.damage;
    // Works through KeepOne's writes to the move state; the local copy is dropped.
    KeepOne(gBattle.member[gBattleMove.defender & 1], &b);
}

void BattleCmd_StoreDamageTaken() {
    BattleFighter* fighter = gBattle.fighter[gBattleMove.defender & 1];
    // Damage meant for a decoy does not count towards the defender's stored damage.
    if (fighter->substatus16 & kSub16Decoy) return;
    uint64_t stored = uint64_t(fighter->storedDamage) + uint32_t(gBattleMove.damage);
    fighter->storedDamage = uint32_t(stored > 65535 ? 65535 : stored);
}

// Returns the HP really taken, for use in the record: 10 from a member with 7 HP returns 7 and
// leaves 0. A non-zero answer from the hook returns 0 and changes nothing.
int32_t Battle_TakeHp(int32_t side, int32_t amount) {
    CreatureRecord* member = gBattle.member[side & 1];
    if (BattleHooks_CheatInfiniteHp(side & 1, amount) != 0) return 0;
    int32_t taken = amount < member->hp ? amount : member->hp;
    member->hp = uint16_t(member->hp - taken);
    return taken;
}

int32_t Battle_RestoreHp(int32_t side, int32_t amount) {
    CreatureRecord* member = gBattle.member[side & 1];
    int32_t room = member->max_hp - member->hp;
    int32_t healed = amount < room ? amount : room;
    // HP above the maximum makes room negative; without this line healing would lower HP.
    if (healed < 0) healed = 0;
    member->hp = uint16_t(member->hp + healed);
    return healed;
}

// The shift selects the fraction, so 3 means an eighth: a maximum of 150 gives 18, capped at the
// HP left. A maximum below 8 gives 0. Nothing is changed here.
int32_t Battle_HpFraction(int32_t side, int32_t shift) {
    const CreatureRecord* member = gBattle.member[side & 1];
    int32_t part = member->max_hp >> shift;
    return part < member->hp ? part : member->hp;
}

// Counterpart of Battle_HpFraction for healing, capped by the HP missing, so a full member gets 0.
int32_t Battle_HealAmount(int32_t side, int32_t shift) {
    const CreatureRecord* member = gBattle.member[side & 1];
    int32_t part = member->max_hp >> shift;
    int32_t room = member->max_hp - member->hp;
    return part < room ? part : room;
}

void BattleCmd_DrainHalf() {
    int32_t d = gBattleMove.damage / 2;
    // Half of the damage, but at least 1. Battle_RestoreHp applies the limit of the maximum HP.
    Drain(d != 0 ? d : 1, 175, DrainEvent(gBattleMove.moveId));
}

// No minimum here, so 1 damage heals 0.
void BattleCmd_DrainHalfSleeping() { Drain(gBattleMove.damage / 2, 190, 74); }

void BattleCmd_Recoil() {
    BattleMoveState& state = gBattleMove;
    // No recoil once the defending side has nobody able to fight.
    if (Battle_AbleCount(state.defender) == 0) return;
    int32_t side = state.attacker & 1;
    CreatureRecord* member = gBattle.member[side];
    // A quarter of the damage, at least 1 and at most the user's HP: 50 gives 12, 3 gives 1.
    int32_t r = state.damage < 4 ? 1 : state.damage / 4;
    if (r > member->hp) r = member->hp;
    member->hp = uint16_t(member->hp - r);
    TurnRec_AddHpChange(side, -1, float(-r), 2);
    TurnRec_SetMessageSide(side, -1);
    TurnRec_AddMessage(56);
    TurnRec_SetEvent(side, 20);
    TurnRec_Next();
}

void Battle_EntryHazardDamage(int32_t side) {
    side &= 1;
    const BattleFighter* fighter = gBattle.fighter[side];
    // Either type being 2 makes the fighter immune. The types are those of the loaded fighter, so
    // this must run after the load.
    if ((gBattle.team[side]->sideConditions & kSideHazard) == 0 || fighter->type1 == 2 || fighter->type2 == 2) return;
    Msg_SetStringVar(26, gBattle.member[side]->nickname);
    TurnRec_SetMessageSide(side, -1);
    TurnRec_AddMessage(113);
    TurnRec_SetEvent(side, 70);
    // An eighth of the maximum HP; the value returned by Battle_TakeHp goes into the record, so
    // both agree.
    int32_t taken = Battle_TakeHp(side, Battle_HpFraction(side, 3));
    TurnRec_AddHpChange(side, -1, float(-taken), 1);
    TurnRec_Next();
}

void BattleCmd_UserFaints() {
    int32_t side = gBattleMove.attacker & 1;
    CreatureRecord* member = gBattle.member[side];
    BattleFighter* fighter = gBattle.fighter[side];
    // Recorded before HP is zeroed below, otherwise the change would read 0.
    TurnRec_AddHpChange(side, -1, float(-member->hp), 3);
    TurnRec_AddStatusChange(side, -1, 0);
    member->status = 0;
    member->hp = 0;
    fighter->substatus16 &= uint8_t(~kSub16Seeded);
    fighter->substatus17 &= uint8_t(~kSub17Bonded);
}

void BattleCmd_CheckDefenderFainted() {
    BattleMoveState& state = gBattleMove;
    int32_t attacker = state.attacker & 1;
    int32_t defender = state.defender & 1;
    // With HP left on the defender the script simply goes on.
    if (gBattle.member[defender]->hp != 0) return;
    CreatureRecord* self = gBattle.member[attacker];
    // The bond takes the attacker down with the defender, provided it still has HP. Its loss is
    // recorded before its HP is set to 0, and both sides then stand at 0 HP.
    if ((gBattle.fighter[defender]->substatus17 & kSub17Bonded) != 0 && self->hp != 0) {
        Msg_SetStringVar(26, self->nickname);
        Msg_SetStringVar(28, gBattle.member[defender]->nickname);
        TurnRec_AddHpChange(attacker, -1, float(-self->hp), 2);
        TurnRec_SetMessageSide(defender, -1);
        TurnRec_AddMessage(131);
        Battle_SetBondFaintPose(attacker);
        TurnRec_Next();
        self->hp = 0;
    }
    if (state.moveId == 251) {
        TurnRec_SetEvent(attacker, 40);
        TurnRec_SetMoveArg(state.moveId);
        TurnRec_Next();
    }
    // Reached only with the defender down, so the rest of the move's script is skipped.
    Battle_EndScript();
}

void BattleCmd_BuildAnger() {
    const BattleMoveState& state = gBattleMove;
    int32_t side = state.defender & 1;
    BattleFighter* fighter = gBattle.fighter[side];
    // The counter stops at 255, and from then on no message is recorded either.
    if (state.moveFailed != 0 || (fighter->substatus16 & kSub16Anger) == 0 || fighter->angerCount == 255) return;
    fighter->angerCount++;
    TurnRec_SetMessageSide(side, -1);
    TurnRec_AddMessage(67);
    TurnRec_SetEvent(side, 65);
    TurnRec_Next();
}

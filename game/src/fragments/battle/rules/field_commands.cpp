// Effect commands for protection, conditions, weather, power rules, damage multipliers, the
// delayed move, the pass switch and the hit displays.
#include <initializer_list>

#include "data/creature.h"
#include "data/species.h"
#include "fragments/battle/base/battle_hooks.h"
#include "fragments/battle/state/knowledge_records.h"
#include "fragments/battle/rules/effect_commands_internal.h"
#include "fragments/battle/rules/damage.h"
#include "fragments/battle/rules/fighter_switching.h"
#include "fragments/battle/rules/hp_changes.h"
#include "fragments/battle/messages/messages.h"
#include "fragments/battle/rules/move_messages.h"
#include "fragments/battle/messages/speech.h"
#include "fragments/battle/rules/status_conditions.h"
#include "fragments/battle/state/turn_records.h"
#include "kernel/assets.h"
#include "pending/pending.h"

using namespace effect_commands;

namespace {

// The overlay's tables of {threshold, power} pairs: the gift table (ended by a threshold of 255,
// at most four pairs before the next table) and the level table (eight pairs, levels 4 to 11).
constexpr uint32_t kGiftTable = 0x84185454;
constexpr int32_t kGiftPairs = 4;
constexpr uint32_t kLevelTable = 0x8418546C;
constexpr int32_t kLevelPairs = 8;

int32_t HitPose(int32_t side) { return Battle_StatusEvent(side, 11, 13, 10); }
// The side flag is set when the hit involved a decoy; otherwise the record is left alone.
void DecoyFlag(int32_t side) {
    if (gBattleMove.decoyResult != 0) TurnRec_SetSideFlag(side, 1);
}
// The defender's hit display in a record of value 5, closed.
void HitDisplayClose() {
    TurnRec_SetMotion(5);
    Battle_TargetReaction(D(), gBattleMove.moveId);
    TurnRec_Next();
}
// Callers in these commands compare the result with 0, meaning no effect. The identified mark is
// passed along so that the lookup can take it into account.
int32_t Effectiveness(int32_t type) {
    const BattleFighter* d = Fd();
    return Type_GetEffectiveness(type, d->type1, d->type2, (d->substatus13 & kSub13Identified) != 0 ? 1 : 0);
}
// The product is formed in 64 bits and then limited by Capped, so doubling a large amount cannot
// overflow.
void DoubleDamage() { gBattleMove.damage = Capped(int64_t(gBattleMove.damage) * 2); }
// During a multi-hit move storedDamage holds the number of hits, and its low byte is read here.
uint8_t HitTotal() { return uint8_t(Fa()->storedDamage); }

// The hit display's steps from the decoy message on: the decoy and move-6 messages, the hit
// motion, the defender's HP change, its hit display as slot 2, and the decoy breaking.
void ShowHitTail(bool trapping) {
    const BattleMoveState& state = gBattleMove;
    Battle_PostDecoyHitMessage(D());
    if (state.moveId == 6) Say(A(), 136);
    if (trapping) {
        const BattleFighter* d = Fd();
        // The trapping message is held back when a trapped defender has a decoy and the damage
        // dealt is at least its HP.
        bool broke_through = d->trapTurns != 0 && HasDecoy(d) && state.damageDealt >= Md()->hp;
        int32_t message = 0;
        // A move that is not listed leaves the message at 0, and nothing is said.
        switch (state.moveId) {
            case 20: message = 160; break;
            case 35: message = 114; break;
            case 83: case 250: message = 183; break;
            case 128: message = 83; break;
            default: break;
        }
        if (!broke_through && message != 0) Say(D(), message);
    }
    Battle_SetHitMotion();
    TurnRec_AddHpChange(D(), 0, float(-state.damageDealt), 2);
}

// The record has to be remembered before TurnRec_Next closes it, since DelayedStrike later adds a
// message to slot 2. The message about a broken decoy is posted after the close, so it comes after
// the hit.
void ShowHitClose() {
    Battle_TargetReaction(D(), gBattleMove.moveId);
    TurnRec_Remember(2);
    TurnRec_Next();
    Battle_PostDecoyBrokeMessage(D());
}

}  // namespace

// ---- Protection and conditions.

int32_t Battle_ProtectionRoll() {
    BattleFighter* a = Fa();
    // Acting second, having a decoy or a chain above 7 fails without a random draw.
    if (Battle_AttackerMovesFirst() && !HasDecoy(a) && a->guardChain <= 7) {
        int32_t r = DrawUntil([](uint8_t b) { return b != 0; });
        // Zero is redrawn, so r - 1 runs from 0 to 254 and is compared with 255 halved once per
        // earlier success. Chain 0 succeeds for all 255 values, chain 1 for 127, chain 2 for 63
        // and chain 7 for a single one.
        if (r > 0 && r - 1 < (255 >> a->guardChain)) {
            a->guardChain++;
            return 1;
        }
    }
    // A failure resets the chain, so the next try is back at full chance. The failure is also
    // reported here, which is why callers simply return on 0.
    a->guardChain = 0;
    Battle_FailOnSelf(A());
    return 0;
}

// Shares guardChain with BattleCmd_HoldOn through the roll, so switching between the two moves
// does not restore the chance.
void BattleCmd_Guard() {
    if (Battle_ProtectionRoll() == 0) return;
    Fa()->substatus13 |= kSub13Shielded;
    Say(A(), 116);
    TurnRec_SetEvent(A(), 0);
    TurnRec_SetMoveArg(gBattleMove.moveId);
    TurnRec_Next();
}

void BattleCmd_HoldOn() {
    if (Battle_ProtectionRoll() == 0) return;
    Fa()->substatus13 |= kSub13Braced;
    Say(A(), 97);
    TurnRec_SetMoveArg(gBattleMove.moveId);
    TurnRec_SetEvent(A(), 0);
    TurnRec_Next();
}

// The hazard is one bit on the defender's team, so it does not stack and a second use fails. Being
// a team flag, it does not belong to the fighter now in battle; BattleCmd_ClearHazards removes it
// from the attacker's own team.
void BattleCmd_SetEntryHazard() {
    BattleTeamFields* team = gBattle.team[D()];
    if (team->sideConditions & 0x01) {
        Battle_FailOnTargetShielded(A());
        return;
    }
    team->sideConditions |= 0x01;
    Say(A(), 112);
    HitDisplayClose();
}

// Two records are written: one for the move itself, then one with the message and the defender's
// reaction. The mark stays on the fighter, where Effectiveness reads it.
void BattleCmd_Identify() {
    BattleFighter* d = Fd();
    // Reach and an existing mark are tested before a plain miss, because they are reported through
    // a different failure.
    if (OutOfReach(d) || (d->substatus13 & kSub13Identified) != 0) {
        Battle_FailOnTargetShielded(A());
        return;
    }
    if (gBattleMove.moveFailed != 0) {
        Battle_FailOnTargetFailed(A(), D(), 1);
        return;
    }
    d->substatus13 |= kSub13Identified;
    TurnRec_SetEvent(A(), 0);
    TurnRec_SetMoveArg(gBattleMove.moveId);
    TurnRec_Next();
    Say(A(), 132);
    HitDisplayClose();
}

void BattleCmd_StartFaintCountdown() {
    BattleFighter* a = Fa();
    BattleFighter* d = Fd();
    // The move fails when both fighters are already counting, or when the attacker's side has no
    // more than one able member. If just one is counting, the move still works for the other.
    if (((a->substatus13 & d->substatus13) & kSub13FaintCountdown) != 0 || Battle_AbleCount(A()) <= 1) {
        Battle_FailOnSelf(A());
        return;
    }
    for (BattleFighter* f : {a, d}) {
        // A countdown that is already running keeps its number, so using the move again does not
        // give that fighter more turns.
        if ((f->substatus13 & kSub13FaintCountdown) == 0) {
            f->substatus13 |= kSub13FaintCountdown;
            f->faintCountdown = 4;
        }
    }
    Say(A(), 63);
    HitDisplayClose();
    TurnRec_SetEvent(A(), 89);
    TurnRec_Next();
}

// Answers 1 when the move can work. A gender of 0 on either side rules it out, as do equal
// genders; both are worked out from the fighters' species and DVs.
int32_t Battle_CanInfatuate() {
    const BattleFighter* a = Fa();
    const BattleFighter* d = Fd();
    if (gBattleMove.moveFailed != 0 || OutOfReach(d) || (d->substatus13 & kSub13Infatuated) != 0) return 0;
    int32_t own = Species_GetGenderFromDv(a->species, a->dvs);
    int32_t other = Species_GetGenderFromDv(d->species, d->dvs);
    return own != 0 && other != 0 && own != other ? 1 : 0;
}

void BattleCmd_Infatuate() {
    if (Battle_CanInfatuate() == 0) {
        Battle_FailOnTargetShielded(A());
        return;
    }
    Fd()->substatus13 |= kSub13Infatuated;
    TurnRec_SetMoveArg(gBattleMove.moveId);
    TurnRec_SetEvent(A(), 0);
    TurnRec_Next();
    Say(D(), 122);
    Battle_SpeechPair(10, false);
    HitDisplayClose();
}

// A second use while the guard is up fails and does not refresh the five turns.
// Battle_EndTurnStatusGuard counts them down.
void BattleCmd_SetStatusGuard() {
    BattleTeamFields* team = gBattle.team[A()];
    if (team->sideConditions & 0x04) {
        Battle_FailOnSelf(A());
        return;
    }
    team->sideConditions |= 0x04;
    team->statusGuardTurns = 5;
    Say(A(), 163);
    TurnRec_SetMoveArg(gBattleMove.moveId);
    TurnRec_SetEvent(A(), 0);
    TurnRec_Next();
}

// Does nothing when the defender's team has no guard. Otherwise the move is marked as failed and
// the script is ended, so the commands after this one do not take effect.
void BattleCmd_CheckStatusGuard() {
    if ((gBattle.team[D()]->sideConditions & 0x04) == 0) return;
    gBattleMove.moveFailed = 1;
    Say(D(), 115);
    Battle_MissPresentation(D(), gBattleMove.moveId);
    TurnRec_Next();
    Battle_EndScript();
}

void BattleCmd_Flinch() {
    BattleFighter* d = Fd();
    // Four conditions must hold: the move hit, there is no decoy, none of the status bits in 0x27
    // is set, and the attacker acts first, since a defender that has already acted has no action
    // left to lose.
    if (gBattleMove.moveFailed == 0 && !HasDecoy(d) && (Md()->status & 0x27) == 0 && Battle_AttackerMovesFirst()) {
        d->substatus15 |= kSub15Flinched;
        // A flinching fighter loses its pending recharge as well. On the other path the move is
        // marked as failed.
        d->substatus16 &= uint8_t(~kSub16Recharge);
    } else {
        gBattleMove.moveFailed = 1;
    }
}

void BattleCmd_EnterAngerMode() { Fa()->substatus16 |= kSub16Anger; }

// The bit is read in BattleCmd_RollingDamage, where it adds one to the shift and so doubles the
// damage.
void BattleCmd_SetRollBoost() { Fa()->substatus14 |= 0x01; }

// Frees the attacker from seeding, the team's hazard and a trap. The three tests are independent,
// so one use can remove several and give a message for each.
void BattleCmd_ClearHazards() {
    BattleFighter* a = Fa();
    BattleTeamFields* team = gBattle.team[A()];
    auto say = [](int32_t message) {
        // The messages go to the record remembered as slot 0, so they do not land in whichever
        // record is being built at the moment.
        TurnRec_SetMessageSideRemembered(0, A(), -1);
        TurnRec_AddMessageRemembered(0, message);
    };
    if (a->substatus16 & kSub16Seeded) {
        a->substatus16 &= uint8_t(~kSub16Seeded);
        say(172);
    }
    if (team->sideConditions & 0x01) {
        team->sideConditions &= uint8_t(~0x01);
        say(173);
    }
    if (a->trapTurns != 0) {
        a->trapTurns = 0;
        say(171);
    }
}

// ---- Weather.

namespace {

// Used for weather 1 and 2, which may be started again while active and then go back to 5 turns.
// The current turn counts, as Battle_EndTurnWeather lowers the counter at its end.
void StartWeather(uint8_t weather, int32_t message, int32_t condition) {
    gBattle.setup->weather = weather;
    gBattle.setup->weatherTurns = 5;
    BattleSpeech_Arm(A(), 6);
    SayPrev(A(), message);
    TurnRec_AddSpeechPrev(A(), -2, 60, 6, condition);
}

}  // namespace

void BattleCmd_StartWeather1() { StartWeather(1, 35, 15); }
void BattleCmd_StartWeather2() { StartWeather(2, 138, 14); }

void BattleCmd_StartWeather3() {
    // Unlike the other two, weather 3 cannot be renewed while it lasts; the use fails and the
    // turns run on.
    if (gBattle.setup->weather == 3) {
        Battle_FailOnSelf(A());
        return;
    }
    gBattle.setup->weather = 3;
    gBattle.setup->weatherTurns = 5;
    SayPrev(A(), 178);
    Battle_SpeechPair(16, true);
}

// In weather 2 the script jumps ahead to command 49, passing over what lies between. No jump is
// made if it already stands there.
void BattleCmd_SkipChargeInWeather2() {
    if (gBattle.setup->weather == 2 && CurrentCommand() != 49) Battle_SkipToCommand(49);
}

// Weather 2 lowers the accuracy to 128 and weather 1 raises it to 255. In other weather the move
// keeps its own value.
void BattleCmd_WeatherAccuracy() {
    if (gBattle.setup->weather == 2) gBattleMove.moveAccuracy = 128;
    if (gBattle.setup->weather == 1) gBattleMove.moveAccuracy = 255;
}

void BattleCmd_WeatherHeal() {
    const CreatureRecord* m = Ma();
    if (m->hp >= m->max_hp) {
        SayPrev(A(), 118);
        return;
    }
    // Indexed by weather, the shift sets the share of max HP: with 200 max HP, no weather heals
    // 100, weather 1 and 3 heal 50, and weather 2 heals 200.
    static constexpr int32_t kShift[4] = {1, 2, 0, 2};
    uint8_t weather = gBattle.setup->weather;
    int32_t gained = Battle_RestoreHp(A(), m->max_hp >> (weather <= 3 ? kShift[weather] : 0));
    TurnRec_AddHpChangePrev(A(), -1, float(gained), 1);
    SayPrev(A(), 80);
}

// ---- Power rules.

void BattleCmd_PowerFromFriendship() { gBattleMove.movePower = uint8_t((Ma()->friendship * 26220) >> 16); }

// Mirrors the friendship rule: friendship 0 gives 2550 / 25 = 102, 100 gives 62 and 255 gives 0,
// where the other rule gives 0, 40 and 102.
void BattleCmd_PowerFromUnfriendship() { gBattleMove.movePower = uint8_t((2550 - Ma()->friendship * 10) / 25); }

// Type and power are stored before BattleCmd_SelectDamageStats runs, so the stats are picked with
// the new type in place.
void BattleCmd_TypeAndPowerFromDvs() {
    const uint16_t dvs = Fa()->dvs;
    gBattleMove.moveType = uint8_t(Battle_DvType(dvs));
    gBattleMove.movePower = uint8_t(Battle_DvPower(dvs));
    BattleCmd_SelectDamageStats();
}

void BattleCmd_RandomPowerLevel() {
    const uint8_t r = Battle_RandomByte();
    const uint8_t* table = Battle_OverlayBytes(kLevelTable);
    int32_t level = 4;
    if (table != nullptr) {
        for (int32_t i = 0; i < kLevelPairs; i++) {
            level = 4 + i;
            // The first threshold not below the random byte wins, so the pairs must be in rising
            // order. A match on the third pair, i = 2, means level 6. Without a match the level
            // ends at 11 and the power stays unchanged; without a table the level is 4.
            if (table[2 * i] >= r) {
                gBattleMove.movePower = table[2 * i + 1];
                break;
            }
        }
    }
    Msg_SetNumberVar(1, level);
    Say(A(), 107);
    TurnRec_SetHitCounts(level, level);
}

void BattleCmd_RandomPowerOrHeal() {
    BattleMoveState& state = gBattleMove;
    // A failed or ineffective move leaves before the random draw, so it neither picks a power nor
    // heals.
    if (state.moveFailed != 0 || Effectiveness(state.moveType) == 0) return;
    const uint8_t r = Battle_RandomByte();
    if (const uint8_t* table = Battle_OverlayBytes(kGiftTable)) {
        // A threshold of 255 ends the list and is not a pair. A byte above the last real threshold
        // therefore falls through to the healing below.
        for (int32_t i = 0; i < kGiftPairs && table[2 * i] != 255; i++) {
            if (table[2 * i] >= r) {
                state.movePower = table[2 * i + 1];
                state.hitCounter = uint8_t(i);
                return;
            }
        }
    }
    // No pair: the defender is healed instead, and nothing else of the move happens.
    TurnRec_SetMoveArg(state.moveId);
    TurnRec_SetEvent(A(), 0);
    TurnRec_Next();
    CreatureRecord* d = Md();
    if (d->hp >= d->max_hp) {
        Say(D(), 154);
    } else {
        // A quarter of max HP is offered, 50 out of 200, and the record shows what was really
        // gained.
        int32_t gained = Battle_RestoreHp(D(), d->max_hp >> 2);
        TurnRec_AddHpChange(D(), -1, float(gained), 1);
        Msg_SetStringVar(26, d->nickname);
        Say(D(), 80);
    }
    TurnRec_SetMotion(5);
    TurnRec_SetEvent(D(), HitPose(D()));
    DecoyFlag(D());
    TurnRec_SetFlags(64);
    TurnRec_Next();
    // Ending the script keeps the later commands from dealing damage after the heal.
    Battle_EndScript();
}

void BattleCmd_RollingDamage() {
    BattleFighter* a = Fa();
    // Sleep leaves both the counter and the rolling flag as they are.
    if (Asleep(A())) return;
    if (gBattleMove.moveFailed != 0) {
        a->substatus13 &= uint8_t(~kSub13Rolling);
        return;
    }
    // The count goes up before the damage is worked out, and the flag falls on the fifth hit. The
    // count is not reset here: BattleCmd_CheckRollingLock does that once it finds the flag clear.
    a->multiHitLeft++;
    if (a->multiHitLeft < 5) {
        a->substatus13 |= kSub13Rolling;
    } else {
        a->substatus13 &= uint8_t(~kSub13Rolling);
    }
    // Damage doubles with each hit in a row: a base of 10 gives 10, 20, 40, 80 and 160, or 320 on
    // the fifth with the boost. Limiting the shift to 0 to 16 keeps it valid in 64 bits.
    int32_t shift = a->multiHitLeft - 1 + (a->substatus14 & 1);
    gBattleMove.damage = Capped(int64_t(gBattleMove.damage) << (shift < 0 ? 0 : shift > 16 ? 16 : shift));
}

void BattleCmd_ChainDamage() {
    BattleFighter* a = Fa();
    if (gBattleMove.moveFailed != 0) {
        a->chainCount = 0;
        return;
    }
    // The count stops at 5, so a base of 10 grows to 160 and stays there until a failed use resets
    // the chain.
    a->chainCount = uint8_t(a->chainCount < 5 ? a->chainCount + 1 : 5);
    gBattleMove.damage = Capped(int64_t(gBattleMove.damage) << (a->chainCount - 1));
}

// An anger count of 0 leaves the damage alone, and a count of 2 triples it.
void BattleCmd_AngerDamage() {
    gBattleMove.damage = Capped(int64_t(Fa()->angerCount + 1) * gBattleMove.damage);
}

// ---- Damage multipliers and checks.

void BattleCmd_DoubleOnSwitch() {
    BattleTeamFields* team = gBattle.team[D()];
    if (team->switchedThisTurn != 0) DoubleDamage();
    // The mark is cleared even when it was not set, so one switch doubles one hit at most.
    team->switchedThisTurn = 0;
}

void BattleCmd_DoubleIfAirborne() {
    if (Fd()->substatus15 & kSub15Airborne) DoubleDamage();
}

void BattleCmd_DoubleIfUnderground() {
    if (Fd()->substatus15 & kSub15Underground) DoubleDamage();
}

void BattleCmd_DoubleIfShrunk() {
    if (Fd()->shrunk != 0) DoubleDamage();
}

void BattleCmd_ReturnSpecialDamage() {
    BattleMoveState& state = gBattleMove;
    // Failure is the starting assumption, so each early return leaves the move failed. Success is
    // set at the end, when all the conditions hold.
    state.moveFailed = 1;
    int32_t move = Fd()->lastMoveTaken;
    if (move == 0 || move == 243) return;
    // The effectiveness is set to 0 as well, so that BattleCmd_ShowHitOrMiss reports no effect and
    // not an ordinary miss.
    if (Effectiveness(24) == 0) {
        state.effectiveness = state.effectivenessShown = 0;
        return;
    }
    if (Battle_AttackerMovesFirst()) return;
    // The move to be returned must have power and a type number of 20 or more, and state.damage
    // must still hold an amount from before. That amount is doubled: 35 becomes 70.
    if (Move_GetPower(move) != 0 && Move_GetType(move) >= 20 && state.damage != 0) {
        DoubleDamage();
        state.moveFailed = 0;
    }
}

// Sets the effectiveness to 0 together with the failure, which lets the later display tell an
// immune defender from a missed move.
void BattleCmd_CheckTypeImmunity() {
    BattleMoveState& state = gBattleMove;
    if (Effectiveness(state.moveType) != 0) return;
    state.damage = 0;
    state.effectiveness = state.effectivenessShown = 0;
    state.moveFailed = 1;
}

void BattleCmd_ZeroDamageIfFailed() {
    if (gBattleMove.moveFailed != 0) gBattleMove.damage = 0;
}

void BattleCmd_RollEffectChance() {
    BattleMoveState& state = gBattleMove;
    state.effectBlocked = 0;
    // A decoy blocks the effect without using a random byte. Otherwise a chance of 25 lets bytes 0
    // to 24 through, and a chance of 0 lets none through.
    if (!HasDecoy(Fd()) && Battle_RandomByte() < Move_GetEffectChance(state.moveId)) return;
    state.effectBlocked = 1;
}

void BattleCmd_RandomOfThreeStatuses() {
    BattleCmd_RollEffectChance();
    // Two bits of the byte choose the status, and 0 is redrawn so that the three are equally
    // likely: 0x25 gives 2, the freeze. The draw happens even when the effect is blocked, as that
    // result is just left in effectBlocked.
    int32_t byte = DrawUntil([](uint8_t b) { return ((b >> 4) & 3) != 0; });
    switch ((byte >> 4) & 3) {
        case 3: BattleCmd_BurnTarget(); break;
        case 2: BattleCmd_FreezeTarget(); break;
        case 1: BattleCmd_ParalyzeTarget(); break;
        default: break;
    }
}

void BattleCmd_KeepEffectivenessMessage() {
    // The message value is refreshed outside a running multi-hit move alone. The mask drops the
    // top bit.
    if ((Fa()->substatus15 & kSub15MultiHit) == 0) gBattleMove.effectivenessShown = gBattleMove.effectiveness & 127;
}

void BattleCmd_Fail() { Battle_FailOnSelf(A()); }

// ---- The delayed move and stored damage.

void BattleCmd_StartDelayedMove() {
    BattleMoveState& state = gBattleMove;
    BattleFighter* a = Fa();
    // The last-move fields are left alone when the move was called through another one.
    if (a->calledMove == 0) a->lastMoveTaken = a->lastMoveUsed = state.moveId;
    // One delayed move can be pending per fighter. A second use fails and leaves the first one's
    // turns and damage untouched.
    if (a->delayedTurns != 0) {
        state.damage = 0;
        Battle_FailOnTarget(A());
    } else {
        // The end of this turn lowers the counter to 3, the next to 2 and the one after to 1, when
        // DelayedStrike runs the move.
        a->delayedTurns = 4;
        // The damage is fixed at the time of use and kept in 16 bits. The live amount is then
        // zeroed, so nothing is dealt yet.
        a->delayedDamage = uint16_t(state.damage);
        state.damage = 0;
        TurnRec_SetMessageSide(A(), -1);
        TurnRec_AddMessage(128);
        Battle_ShowMoveUse();
    }
    Battle_EndScript();
}

void BattleCmd_ReleaseDelayedMove() {
    BattleFighter* a = Fa();
    // At any other count the script carries on normally, as on first use. At 1 the stored damage
    // replaces the computed one, and the jump to command 145 passes over the commands in between.
    if (a->delayedTurns != 1) return;
    a->delayedTurns = 0;
    gBattleMove.damage = a->delayedDamage;
    if (CurrentCommand() != 145) Battle_SkipToCommand(145);
}

// While rolling, the script jumps to command 2. Otherwise the hit count starts again from 0, which
// clears what a finished or broken run left behind.
void BattleCmd_CheckRollingLock() {
    if ((Fa()->substatus13 & kSub13Rolling) == 0) {
        Fa()->multiHitLeft = 0;
    } else if (CurrentCommand() != 2) {
        Battle_SkipToCommand(2);
    }
}

// ---- Switching.

void BattleCmd_PassSwitch() {
    const int32_t side = A();
    // Where a side may switch only across groups, one able member in the other group is enough;
    // elsewhere two able members are needed on the side.
    bool able = gBattle.team[side]->crossSwitchOnly != 0 ? Battle_CountAbleInOtherGroup(side) >= 1
                                                         : Battle_CountAbleMembers(side) >= 2;
    if (!able) {
        Battle_FailOnSelf(side);
        return;
    }
    TurnRec_SetMoveArg(gBattleMove.moveId);
    TurnRec_SetEvent(side, 0);
    TurnRec_Next();
    BattleHooks_ReaderNoteSwitch(side, 1);
    Battle_PassSwitchIn(side);
    // The fighter is fetched after the switch, so the clears below work on the state the newcomer
    // has taken over. What is not cleared here is left as Battle_PassSwitchIn set it.
    BattleFighter* f = gBattle.fighter[side];
    if (!Asleep(side)) f->substatus13 &= uint8_t(~kSub13TroubledSleep);
    f->disableTurns = 0;
    f->disabledMove = 0;
    // Infatuation and traps tie two fighters together, so they are ended on both sides when one of
    // the pair leaves.
    gBattle.fighter[0]->substatus13 &= uint8_t(~kSub13Infatuated);
    gBattle.fighter[1]->substatus13 &= uint8_t(~kSub13Infatuated);
    f->substatus17 &= uint8_t(~(kSub17Copied | kSub17ForcedRepeat));
    f->lastMoveUsed = 0;
    f->trapTurns = 0;
    gBattle.fighter[1 - side]->trapTurns = 0;
}

// Exchanges the two side numbers and refreshes the names for the new attacker; other fields of the
// move state stay put. A second call undoes the first.
void BattleCmd_SwapSides() {
    BattleMoveState& state = gBattleMove;
    uint8_t attacker = state.attacker;
    state.attacker = state.defender;
    state.defender = attacker;
    Battle_SetNameVariables(state.attacker);
}

// ---- Member-by-member hits and hit displays.

void BattleCmd_NextMemberHit() {
    BattleMoveState& state = gBattleMove;
    BattleFighter* a = Fa();
    state.damage = 0;
    const bool running = (a->substatus15 & kSub15MultiHit) != 0;
    // The first pass starts at member 0. Later passes keep multiHitLeft, which serves as the
    // member index here.
    if (!running) {
        a->multiHitLeft = 0;
        state.memberHitFlag = 0;
    }
    const int32_t index = a->multiHitLeft;
    const CreatureRecord* member = index < 12 ? &gBattle.team[A()]->members[index] : nullptr;
    // Members that have fainted or have a status do not take part, and an index of 12 or more is
    // treated the same way. The script jumps to command 13 with the damage still at 0.
    if (member == nullptr || member->hp == 0 || member->status != 0) {
        Battle_SkipToCommand(13);
        return;
    }
    state.memberHitFlag = 1;
    // Attack and level come from the team member whose turn it is, not from the fighter in battle,
    // while the defender uses its base stat.
    state.attackStat = member->attack;
    state.defenseStat = Fd()->baseStats[1];
    state.attackerLevel = member->level;
    Msg_SetStringVar(26, member->nickname);
    Say(A(), 52);
    TurnRec_SetEvent(A(), 0);
    if (running) {
        TurnRec_SetHitCounts(HitTotal() - index, HitTotal() - 1);
    } else {
        TurnRec_SetHitCounts(0, 1);
    }
    TurnRec_SetMoveArg(state.moveId);
    TurnRec_Next();
}

void BattleCmd_ResetMemberIndex() { Fa()->multiHitLeft = 0; }

void BattleCmd_ShowMultiHitFrame() {
    BattleFighter* a = Fa();
    if ((a->substatus15 & kSub15MultiHit) == 0) return;
    TurnRec_SetEvent(A(), 0);
    TurnRec_SetMoveArg(gBattleMove.moveId);
    // With 5 hits in total, 4 left gives 1 and 4, and 1 left gives 4 and 4: the hit's position
    // counted from 0, then the last position. The first hit is shown elsewhere as 0 and 1.
    TurnRec_SetHitCounts(HitTotal() - a->multiHitLeft, HitTotal() - 1);
    TurnRec_Next();
}

// A failure with some effectiveness is an ordinary miss, while an effectiveness of 0 gets its own
// message. The mask keeps the top bit from hiding a zero.
void BattleCmd_ShowHitOrMiss() {
    const BattleMoveState& state = gBattleMove;
    if (state.moveFailed == 0) {
        BattleCmd_ShowHit();
    } else if ((state.effectiveness & 127) != 0) {
        Battle_FailOnTarget(A());
    } else {
        Say(A(), 102);
        Battle_MissPresentation(D(), state.moveId);
        TurnRec_Next();
    }
}

void BattleCmd_ShowHit() {
    const BattleMoveState& state = gBattleMove;
    Battle_PostCriticalMessage(D());
    Battle_PostEffectivenessMessage(D());
    Battle_PostSurvivalMessage(D());
    ShowHitTail(false);
    // Damage equal to the full max HP calls for a trainer's line. The defender's trainer is asked
    // first, and the attacker's gets its line when the defender's has none armed.
    if (state.damageDealt == Md()->max_hp) {
        if (!Battle_IsTrainerSpeechArmed(D())) {
            if (Battle_IsTrainerSpeechArmed(A())) BattleSpeech_Arm(A(), 2);
        } else {
            BattleSpeech_Arm(D(), 1);
        }
    }
    // A computer side learns the real stat the hit was computed against.
    if (state.damageDealt > 0) {
        // The kind of move decides the slots: 1 and 0 for defence and attack when physical, 4 and
        // 3 for the special pair.
        const bool physical = func_800630C0(state.moveId);
        if (gBattle.team[A()]->trainerSpeech != 0) {
            BattleAi_GetKnowledgeEntry(D(), gBattle.team[D()]->activeIndex)->stats[physical ? 1 : 4] =
                physical ? Md()->defence : Md()->special_defence;
        }
        // The same hit also teaches the other way: a computer defender notes the attacker's stat.
        if (gBattle.team[D()]->trainerSpeech != 0) {
            BattleAi_GetKnowledgeEntry(A(), gBattle.team[A()]->activeIndex)->stats[physical ? 0 : 3] =
                physical ? Ma()->attack : Ma()->special_attack;
        }
    }
    ShowHitClose();
}

void BattleCmd_ShowMultiHit() {
    const BattleMoveState& state = gBattleMove;
    const BattleFighter* a = Fa();
    TurnRec_SetMessageSide(D(), -1);
    Battle_PostCriticalMessage(D());
    if ((a->substatus15 & kSub15MultiHit) != 0) {
        // With one hit left the series is complete, so the total is announced now, except for move
        // 251, and the survival message follows.
        if (a->multiHitLeft == 1) {
            if (state.moveId != 251) {
                Msg_SetNumberVar(1, HitTotal());
                TurnRec_AddMessage(156);
            }
            Battle_PostSurvivalMessage(D());
        }
        TurnRec_SetHitCounts(HitTotal() - a->multiHitLeft, HitTotal() - 1);
    } else {
        // Effectiveness is mentioned on the first hit alone, before the multi-hit flag is set, and
        // that record is remembered as slot 1.
        Battle_PostEffectivenessMessage(D());
        TurnRec_SetHitCounts(0, 1);
        TurnRec_Remember(1);
    }
    ShowHitTail(false);
    ShowHitClose();
}

// Differs from BattleCmd_ShowHit in asking ShowHitTail for the trapping message and in leaving out
// the trainer lines and the learned stats.
void BattleCmd_ShowTrappingHit() {
    Battle_PostCriticalMessage(D());
    Battle_PostEffectivenessMessage(D());
    Battle_PostSurvivalMessage(D());
    ShowHitTail(true);
    ShowHitClose();
}

// Accuracy, evasion and hit checks.
#include "fragments/battle/rules/hit_checks.h"

#include "data/species.h"
#include "battle_records/battle_records.h"
#include "fragments/battle/base/battle_trace.h"
#include "fragments/battle/messages/messages.h"
#include "fragments/battle/rules/move_messages.h"
#include "fragments/battle/state/move_state.h"
#include "fragments/battle/state/turn_records.h"
#include "pending/pending.h"
#include "fragments/battle/base/battle_hooks.h"

namespace {

// Location of 13 byte pairs, numerator then denominator, one pair for each stage from 1 to 13.
constexpr uint32_t kAccuracyMultipliers = 0x8418542C;

bool ReachesAirborne(int32_t move) { return move == 16 || move == 18 || move == 87 || move == 239; }
bool ReachesUnderground(int32_t move) { return move == 89 || move == 90 || move == 222; }

void Miss() {
    // Effect 45 keeps its damage on a miss because BattleCmd_FailureText works out the crash
    // damage from it.
    if (gBattleMove.moveEffect != 45) gBattleMove.damage = 0;
    gBattleMove.moveFailed = 1;
}

// Multiplies by pair[0] and divides by pair[1], rounding down: 200 with a pair of 3 and 4 gives
// 150. The product is held to 16 bits. A product below the denominator gives 1 instead of 0, and a
// zero denominator skips the division.
int32_t Scale(int32_t value, const uint8_t* pair) {
    uint32_t x = uint16_t(uint32_t(value) * pair[0]);
    if (x < pair[1]) return 1;
    return pair[1] != 0 ? int32_t(x / pair[1]) : int32_t(x);
}

// Keeps the table index derived from a stage within 0 to 12.
int32_t ClampStage(int32_t stage) { return stage < 1 ? 1 : stage > 13 ? 13 : stage; }

}  // namespace

int32_t Battle_ApplyAccuracyStages(int32_t accuracy, int32_t accuracy_stage, int32_t evasion_stage) {
    const uint8_t* table = Battle_OverlayBytes(kAccuracyMultipliers);
    if (table == nullptr) return accuracy;
    int32_t y = Scale(accuracy, table + (ClampStage(accuracy_stage) - 1) * 2);
    // Evasion reads the same table from the other end: evasion stage 13 uses the pair of accuracy
    // stage 1. The cap of 255 is applied after both steps, so a raised accuracy can first be
    // offset by evasion.
    int32_t z = Scale(y, table + (13 - ClampStage(evasion_stage)) * 2);
    return z > 255 ? 255 : z;
}

void Battle_ApplyAccuracyStagesToMove() {
    BattleMoveState& state = gBattleMove;
    const BattleFighter* defender = gBattle.fighter[state.defender & 1];
    // An identified defender skips both stages, the attacker's accuracy stage included.
    if (defender->substatus13 & kSub13Identified) return;
    const BattleFighter* attacker = gBattle.fighter[state.attacker & 1];
    // Overwrites the move's accuracy, so a second call for the same move would apply the stages
    // twice.
    state.moveAccuracy = uint8_t(Battle_ApplyAccuracyStages(state.moveAccuracy, attacker->statStages[5],
                                                            defender->statStages[6]));
}

int32_t Battle_ConsumeMark() {
    BattleFighter* defender = gBattle.fighter[gBattleMove.defender & 1];
    if ((defender->substatus17 & kSub17Marked) == 0) return 0;
    // The mark is spent even when the next line returns 0, which happens for an airborne defender
    // and moves 89, 90 or 222.
    defender->substatus17 &= uint8_t(~kSub17Marked);
    return (defender->substatus15 & kSub15Airborne) != 0 && ReachesUnderground(gBattleMove.moveId) ? 0 : 1;
}

int32_t Battle_IsShieldedBySemiInvulnerable() {
    const BattleFighter* defender = gBattle.fighter[gBattleMove.defender & 1];
    int32_t move = gBattleMove.moveId;
    if ((defender->substatus15 & kSub15Airborne) != 0 && !ReachesAirborne(move)) return 1;
    if ((defender->substatus15 & kSub15Underground) != 0 && !ReachesUnderground(move)) return 1;
    return 0;
}

int32_t Battle_IsWeatherSureHit() { return gBattleMove.moveId == 87 && gBattle.setup->weather == 1 ? 1 : 0; }

// The order decides which rule wins: shielding beats a mark, a mark beats being out of reach, and
// being out of reach beats the other sure hits. The accuracy roll is what remains.
void BattleCmd_CheckHit() {
    BattleMoveState& state = gBattleMove;
    int32_t attacker = state.attacker & 1;
    const BattleFighter* self = gBattle.fighter[attacker];
    const BattleFighter* foe = gBattle.fighter[state.defender & 1];
    bool shielded = (foe->substatus13 & kSub13Shielded) != 0;
    if (BattleHooks_CheatFoeNeverHits(state.attacker, state.defender) != 0) return Miss();
    // Effect 8 needs a sleeping target.
    if (state.moveEffect == 8 && (gBattle.member[state.defender & 1]->status & kStatusSleep) == 0) return Miss();
    if (shielded) return Miss();
    if ((foe->substatus16 & kSub16Decoy) != 0 && (state.moveEffect == 3 || state.moveEffect == 8)) return Miss();
    // Runs after the shield test, so a shielded defender keeps its mark for a later move.
    if (Battle_ConsumeMark() != 0) return;
    if (Battle_IsShieldedBySemiInvulnerable() != 0) return Miss();
    if (Battle_IsWeatherSureHit() != 0 || state.moveEffect == 17 || (self->substatus16 & kSub16SureHit) != 0 ||
        gBattle.sureHit != 0) {
        return;
    }
    Battle_ApplyAccuracyStagesToMove();
    if (Item_GetEffect(state.defenderItem) == 77) {
        int32_t lowered = state.moveAccuracy - Item_GetParam(state.defenderItem);
        // The item's parameter is subtracted after the stages and stops at 0: accuracy 229 with a
        // parameter of 20 becomes 209.
        state.moveAccuracy = uint8_t(lowered < 0 ? 0 : lowered);
    }
    // 255 counts as certain and is tested apart, since a roll of 255 would otherwise still miss.
    if (BattleHooks_CheatNeverMiss(attacker) != 0 || state.moveAccuracy == 255) return;
    uint32_t roll = Battle_RandomByte();
    // A trace hook, when set, sees the roll and may replace it.
    if (const auto hit = Battle_GetTraceHooks().hit) roll = hit(roll);
    // Accuracy 229 hits on rolls 0 to 228; accuracy 0 misses on every roll.
    if (roll >= state.moveAccuracy) Miss();
}

void BattleCmd_OneHitKnockOut() {
    BattleMoveState& state = gBattleMove;
    state.damage = 0;
    int32_t own = gBattle.member[state.attacker & 1]->level;
    int32_t foe = gBattle.member[state.defender & 1]->level;
    // The low seven bits of effectiveness are zero when the move has no effect on the target. A
    // user of lower level than its target fails without a roll.
    if ((state.effectiveness & 0x7F) != 0 && own >= foe) {
        int32_t accuracy = 2 * (own - foe) + Move_GetAccuracy(state.moveId);
        // Each level of advantage adds 2: level 50 against 40 with a move accuracy of 76 gives 96.
        // It must be stored before BattleCmd_CheckHit, which reads it and still applies stages and
        // items.
        state.moveAccuracy = uint8_t(accuracy > 255 ? 255 : accuracy);
        BattleCmd_CheckHit();
        if (state.moveFailed == 0) {
            // More than any 16-bit HP value can exceed; BattleCmd_ApplyDamage cuts it to the HP
            // left. The 2 in critical marks the knock-out, and KeepOne takes it back if the target
            // survives.
            state.damage = 65535;
            state.critical = state.criticalShown = 2;
        }
        return;
    }
    // 255 tells BattleCmd_FailureText that the failure was no ordinary miss, which selects message
    // 191.
    state.critical = state.criticalShown = 255;
    state.moveFailed = 1;
}

void BattleCmd_FailureText() {
    BattleMoveState& state = gBattleMove;
    if (state.moveFailed == 0) return;
    int32_t attacker = state.attacker & 1;
    int32_t defender = state.defender & 1;
    CreatureRecord* member = gBattle.member[attacker];
    bool shielded = (gBattle.fighter[defender]->substatus13 & kSub13Shielded) != 0;
    TurnRec_SetMessageSide(attacker, -1);
    if ((state.effectiveness & 0x7F) != 0) {
        if (state.moveEffect == 148) {
            TurnRec_AddMessage(129);
            TurnRec_AddMessage(shielded ? 182 : 181);
        } else if (state.critical != 255) {
            TurnRec_AddMessage(shielded ? 86 : 85);
        } else {
            TurnRec_AddMessage(191);
        }
    } else {
        TurnRec_AddMessage(102);
        Battle_QueueAcademyRemark(1);
    }
    Battle_MissPresentation(defender, state.moveId);
    TurnRec_Next();
    // Reset after the message choice above has read it, so the mark does not reach the next move.
    state.critical = 0;
    if (state.moveEffect == 45 && (state.effectiveness & 0x7F) != 0) {
        // An eighth of the damage the missed move would have done, at least 1 and at most the
        // user's own HP: 100 gives 12, and 5 gives 1. The user can faint from it.
        int32_t crash = state.damage < 8 ? 1 : state.damage / 8;
        if (crash > member->hp) crash = member->hp;
        TurnRec_SetMessageSide(attacker, -1);
        TurnRec_AddMessage(38);
        // A non-zero result from the hook turns the loss into 0, but the record is still written.
        int32_t taken = BattleHooks_CheatInfiniteHp(attacker, crash) != 0 ? 0 : crash;
        member->hp = uint16_t(member->hp - taken);
        TurnRec_AddHpChange(attacker, -1, float(-taken), 2);
        TurnRec_SetEvent(attacker, 20);
        TurnRec_Next();
    }
    if (state.moveId == 251) {
        TurnRec_SetEvent(attacker, 40);
        TurnRec_SetMoveArg(state.moveId);
        TurnRec_Next();
        // The failed move ends its series of hits, so the bit must not stay set on the user.
        gBattle.fighter[attacker]->substatus15 &= uint8_t(~kSub15MultiHit);
    }
    Battle_EndScript();
}

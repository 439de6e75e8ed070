// Stat stages.
#include "fragments/battle/rules/stat_stages.h"

#include "battle_records/battle_records.h"
#include "fragments/battle/messages/messages.h"
#include "fragments/battle/rules/move_messages.h"
#include "fragments/battle/state/move_state.h"
#include "fragments/battle/state/turn_records.h"
#include "kernel/assets.h"
#include "pending/pending.h"
#include "fragments/battle/base/battle_hooks.h"

namespace {

// Moves a fighter's stat stages and keeps its working stats in step with them. Both change entry
// points store a code in gBattleMove, and unless the move is already blocked they go on to
// ChangeStage, which stops at the first refusal or else writes the stage and rescales the stat
// from its base. The outcome is left in gBattleMove.statResult, where the next change overwrites
// it. Single-stat rescaling leaves out the paralysis and burn penalties; Battle_RecalcStats adds
// them after scaling.
constexpr uint32_t kStageMultipliers = 0x84185410;

// The pair of a stage (1-13; others take the nearest end). Without the overlay every pair is 1/1.
void StagePair(int32_t stage, uint32_t* numerator, uint32_t* denominator) {
    stage = stage < 1 ? 1 : stage > 13 ? 13 : stage;
    *numerator = 1;
    *denominator = 1;
    if (const uint8_t* table = Battle_OverlayBytes(kStageMultipliers)) {
        *numerator = table[(stage - 1) * 2];
        *denominator = table[(stage - 1) * 2 + 1];
    }
}

uint16_t Clamp(uint32_t value) {
    // The cut to 16 bits comes before the range test: 1200 gives 999, but 65537 becomes 1, and
    // 65536 becomes 0 and then 1.
    uint16_t low = uint16_t(value);
    return low == 0 ? 1 : low > 999 ? 999 : low;
}

bool DropEffect(int32_t effect) {
    return (effect >= 18 && effect <= 24) || (effect >= 58 && effect <= 64) || (effect >= 68 && effect <= 74);
}

bool OutOfReach(const BattleFighter* fighter) {
    return (fighter->substatus15 & (kSub15Underground | kSub15Airborne)) != 0;
}

// Steps 3 (without or with the decoy and reach checks) to 7 of a change; false when it stopped.
bool ChangeStage(int32_t side, int32_t stat, int32_t amount, int32_t direction, bool guarded) {
    BattleMoveState& state = gBattleMove;
    BattleFighter* fighter = gBattle.fighter[side & 1];
    auto stop = [&](uint8_t result) {
        state.statResult = result;
        if (guarded) state.moveFailed = 1;
        return false;
    };
    // The order decides which reason is reported: a decoy or an unreachable target hides the stat
    // guard, and either hides a stat at its limit.
    if (direction == kStageLower) {
        if (guarded && ((fighter->substatus16 & kSub16Decoy) != 0 || OutOfReach(fighter))) return stop(kStageBlocked);
        if (Battle_IsDropBlockedByGuard(side)) return stop(kStageGuarded);
    }
    if (!Battle_CanChangeStage(side, stat, direction)) return stop(kStageAtLimit);
    int32_t stage = fighter->statStages[stat];
    // Lowering needs an amount no larger than the stage, because the byte wraps below zero. The
    // lowest stage let through is 2, so lowering it by 2 gives 0, which is lifted to 1; raising 12
    // by 2 gives 14, which is cut to 13.
    uint8_t next = uint8_t(direction == kStageLower ? stage - amount : stage + amount);
    fighter->statStages[stat] = next >= 14 ? 13 : next == 0 ? 1 : next;
    // Scaling starts from the base, not the current value, so successive changes do not compound.
    // Accuracy and evasion change only their stage.
    if (stat <= kStatSpecialDefence) {
        Battle_ScaleStat(&fighter->stats[stat], fighter->baseStats[stat], fighter->statStages[stat]);
    } else if (stat == kStatEvasion && direction == kStageRaise && state.moveId == 107) {
        // Move 107 only raises its user's evasion, so no lowering ever runs under it: a raise is
        // the one change that shrinks, as the game's own raise on the attacker has it.
        fighter->shrunk = 1;
    }
    state.statResult = kStageChanged;
    return true;
}

bool CanRise(const BattleFighter* fighter, int32_t stat) {
    return fighter->statStages[stat] <= 12 && fighter->stats[stat] <= 998;
}

}  // namespace

// Multiplying before dividing keeps the fraction until the end: 101 with a pair of 3/2 gives 303 /
// 2 = 151. A zero denominator passes the value on unscaled but still clamped.
void Battle_ScaleStat(uint16_t* out, uint32_t value, int32_t stage) {
    if (stage == 0) return;
    uint32_t numerator, denominator;
    StagePair(stage, &numerator, &denominator);
    *out = Clamp(denominator != 0 ? numerator * value / denominator : value);
}

// Undoes Battle_ScaleStat only up to rounding and clamping: 100 with a pair of 2/3 scales to 66,
// and 3 x 66 / 2 comes back as 99.
void Battle_UnscaleStat(uint16_t* out, uint32_t value, int32_t stage) {
    if (stage == 0) return;
    uint32_t numerator, denominator;
    StagePair(stage, &numerator, &denominator);
    *out = Clamp(numerator != 0 ? denominator * value / numerator : value);
}

// Rewriting attack and speed from the base first keeps repeated calls from stacking the penalties.
// This holds only while their stages are nonzero, since stage 0 leaves the old value in place.
void Battle_RecalcStats(BattleFighter* fighter, uint8_t status) {
    for (int32_t i = 0; i <= kStatSpecialDefence; i++) {
        Battle_ScaleStat(&fighter->stats[i], fighter->baseStats[i], fighter->statStages[i]);
    }
    if (status & kStatusParalysis) fighter->stats[kStatSpeed] = uint16_t(fighter->stats[kStatSpeed] >> 2);
    if (status & kStatusBurn) fighter->stats[kStatAttack] = uint16_t(fighter->stats[kStatAttack] >> 1);
}

void Battle_RecalcStat(int32_t side, int32_t stat) {
    if (stat < 0 || stat > kStatSpecialDefence) return;
    BattleFighter* fighter = gBattle.fighter[side & 1];
    Battle_ScaleStat(&fighter->stats[stat], fighter->baseStats[stat], fighter->statStages[stat]);
}

void Battle_RecalcFighterStats(int32_t side) {
    Battle_RecalcStats(gBattle.fighter[side & 1], gBattle.member[side & 1]->status);
}

int32_t Battle_IsDropBlockedByGuard(int32_t side) {
    if (!DropEffect(gBattleMove.moveEffect)) return 0;
    return (gBattle.fighter[side & 1]->substatus16 & kSub16StatGuard) != 0 ? 1 : 0;
}

// For stats 0-4 the value counts as well as the stage: a stat already at 999 cannot rise even at
// stage 7, and one at 1 cannot fall. A direction other than kStageRaise is tested as a lowering.
int32_t Battle_CanChangeStage(int32_t side, int32_t stat, int32_t direction) {
    if (stat < 0 || stat > kStatEvasion) return 0;
    const BattleFighter* fighter = gBattle.fighter[side & 1];
    bool has_value = stat <= kStatSpecialDefence;
    if (direction == kStageRaise) {
        return fighter->statStages[stat] > 12 || (has_value && fighter->stats[stat] > 998) ? 0 : 1;
    }
    return fighter->statStages[stat] < 2 || (has_value && fighter->stats[stat] < 2) ? 0 : 1;
}

int32_t Battle_CanLowerTarget(int32_t side, int32_t direction) {
    if (gBattleMove.effectBlocked != 0 || gBattleMove.moveFailed != 0) return 0;
    if (direction != 1) return 1;
    const BattleFighter* fighter = gBattle.fighter[side & 1];
    return (fighter->substatus16 & kSub16Decoy) != 0 || OutOfReach(fighter) ? 0 : 1;
}

void Battle_ChangeStatStage(int32_t side, int32_t stat, int32_t amount, int32_t direction) {
    BattleMoveState& state = gBattleMove;
    // Packs the stat into the low four bits and the amount less one above them: speed by 2 stages
    // gives 2 | 16 = 18. It is stored before the checks, so a refused change carries it too.
    state.statCode = uint8_t(stat | (amount * 16 - 16));
    if (state.effectBlocked != 0 || state.moveFailed != 0) {
        state.statResult = kStageBlocked;
        state.moveFailed = 1;
        return;
    }
    ChangeStage(side, stat, amount, direction, true);
}

// The stat guard still applies here: a lowering of the user's own stat is refused when the current
// move's effect is in the DropEffect ranges and the fighter has the guard flag.
void Battle_ChangeOwnStatStage(int32_t side, int32_t stat, int32_t amount, int32_t direction) {
    gBattleMove.statCode = uint8_t(stat | (amount * 16 - 16));
    ChangeStage(side, stat, amount, direction, false);
}

void Battle_ResetStatStages(int32_t side) {
    for (uint8_t& stage : gBattle.fighter[side & 1]->statStages) stage = 7;
}

void BattleCmd_ResetAllStages() {
    for (int32_t side = 0; side < 2; side++) {
        Battle_ResetStatStages(side);
        Battle_RecalcFighterStats(side);
    }
    TurnRec_SetMessageSidePrev(gBattleMove.attacker, -1);
    TurnRec_AddMessagePrev(104);
}

void Battle_SetStatNameVariable(int32_t stat) {
    // Eight entries for seven stats: index 7 is the one BattleCmd_HexOrFortify names when neither
    // attack nor defence can rise.
    static constexpr int32_t kNames[8] = {9, 11, 13, 14, 15, 12, 10, 8};
    if (stat < 0 || stat > 7) return;
    Msg_SetStringVar(43, Msg_Get(kBattleMessageFile, kNames[stat]));
}

void BattleCmd_HexOrFortify() {
    BattleMoveState& state = gBattleMove;
    int32_t attacker = state.attacker & 1;
    int32_t defender = state.defender & 1;
    BattleFighter* self = gBattle.fighter[attacker];
    BattleFighter* foe = gBattle.fighter[defender];
    CreatureRecord* member = gBattle.member[attacker];
    if (self->type1 == 8 || self->type2 == 8) {
        if (OutOfReach(foe) || (foe->substatus16 & kSub16Decoy) != 0 || (foe->substatus13 & kSub13Hexed) != 0) {
            Battle_FailOnTarget(attacker);
            return;
        }
        Battle_ShowMoveUse();
        foe->substatus13 |= kSub13Hexed;
        // The smaller of half the maximum and the HP left: with a maximum of 101, 80 HP pays 50,
        // while 30 HP pays all 30 and ends at 0.
        int32_t cost = member->max_hp / 2 < member->hp ? member->max_hp / 2 : member->hp;
        int32_t taken = BattleHooks_CheatInfiniteHp(attacker, cost) != 0 ? 0 : cost;
        member->hp = uint16_t(member->hp - taken);
        TurnRec_AddHpChangePrev(attacker, -1, float(-taken), 1);
        TurnRec_SetMessageSidePrev(attacker, -1);
        TurnRec_AddMessagePrev(103);
        Battle_SpeechPair(11, true);
        TurnRec_SetFlagsPrev(128);
        TurnRec_SetMotion(5);
        Battle_TargetReaction(defender, state.moveId);
        TurnRec_Next();
        return;
    }
    // Tested before speed is touched, so a user with nothing to gain loses no speed.
    if (!CanRise(self, kStatAttack) && !CanRise(self, kStatDefence)) {
        TurnRec_Next();
        state.statResult = kStageAtLimit;
        state.statCode = 7;
        Battle_SetIdlePose(attacker);
        TurnRec_SetMessageSide(attacker, -1);
        Battle_SetStatNameVariable(7);
        TurnRec_AddMessage(99);
        TurnRec_Next();
        return;
    }
    state.moveFailed = 0;
    Battle_ChangeOwnStatStage(attacker, kStatSpeed, 1, kStageLower);
    // Kept because the raises below overwrite statResult, while the event at the end still depends
    // on the speed drop.
    uint8_t slowed = state.statResult;
    if (slowed == kStageChanged) {
        TurnRec_SetMessageSide(attacker, -1);
        Battle_SetStatNameVariable(kStatSpeed);
        // Variable 28 holds the user's name for this one message and is then set to the
        // defender's.
        Msg_SetStringVar(28, member->nickname);
        TurnRec_AddMessage(141);
        Msg_SetStringVar(28, gBattle.member[defender]->nickname);
    }
    state.moveFailed = 0;
    state.statCode = 0;
    auto raise = [&](int32_t stat) {
        if (!CanRise(self, stat)) return false;
        uint8_t next = uint8_t(self->statStages[stat] + 1);
        self->statStages[stat] = next > 13 ? 13 : next;
        Battle_RecalcStat(attacker, stat);
        state.statResult = kStageChanged;
        TurnRec_SetMessageSide(attacker, -1);
        Battle_SetStatNameVariable(stat);
        TurnRec_AddMessage(143);
        return true;
    };
    state.statCode = 1;
    if (state.effectBlocked != 0) {
        state.statResult = kStageBlocked;
        state.moveFailed = 1;
    } else {
        if (!raise(kStatAttack)) state.statResult = kStageAtLimit;
        if (!raise(kStatDefence)) {
            state.statResult = kStageAtLimit;
            state.moveFailed = 1;
        }
    }
    TurnRec_SetMoveArg(state.moveId);
    TurnRec_SetEvent(attacker, slowed == kStageChanged ? 79 : 65);
    TurnRec_Next();
}

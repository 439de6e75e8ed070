// Damage.
#include "fragments/battle/rules/damage.h"

#include "data/rules.h"
#include "data/species.h"
#include "battle_records/battle_records.h"
#include "fragments/battle/state/move_state.h"
#include "fragments/battle/rules/stat_stages.h"
#include "fragments/battle/base/battle_hooks.h"

namespace {

// Works out a move's damage in steps that share one running value, the damage field of
// gBattleMove. The critical roll and SelectStats leave a flag, two stats and a level there,
// Battle_CalcDamage turns them into a base number, and the later commands scale that number for
// type, weather, random spread and hit count. The critical roll must therefore come before the
// formula, and the type and spread steps after it. Tables are read from the overlay by console
// address, and their lookups here allow for a null pointer.
constexpr uint32_t kConditionFactors = 0x84185400;
constexpr uint32_t kConditionFactorsSize = 16;
constexpr uint32_t kLowHpPowers = 0x84185448;
constexpr uint32_t kHighCriticalMoves = 0x8418547C;
constexpr uint32_t kCriticalChances = 0x84185484;

// Never returns 0, so a tiny stat scaled beside a huge one still counts in the formula and as a
// divisor.
uint16_t Quarter(uint16_t value) { return value < 4 ? 1 : uint16_t(value / 4); }

// Picks the attack and defence pair for the formula. Types from 20 up use the special stats, lower
// ones the physical stats.
void SelectStats() {
    BattleMoveState& state = gBattleMove;
    const BattleFighter* attacker = gBattle.fighter[state.attacker & 1];
    const BattleFighter* defender = gBattle.fighter[state.defender & 1];
    const BattleTeamFields* defending_team = gBattle.team[state.defender & 1];
    bool special = state.moveType >= 20;
    int32_t a = special ? kStatSpecialAttack : kStatAttack;
    int32_t d = special ? kStatSpecialDefence : kStatDefence;
    uint8_t screen = special ? kSideSpecialScreen : kSidePhysicalScreen;
    uint16_t attack, defence;
    // The base-stat branch also passes over the defender's screen, so a screen doubles defence
    // only when modified stats are in use.
    if (!Battle_UsesModifiedStats(special ? 1 : 0)) {
        attack = attacker->baseStats[a];
        defence = defender->baseStats[d];
    } else {
        attack = attacker->stats[a];
        defence = defender->stats[d];
        if (defending_team->sideConditions & screen) defence = uint16_t(defence * 2);
    }
    uint8_t species = attacker->species;
    // Applies to base and modified stats alike, and comes before the 256 test because the doubled
    // value may itself trigger the scaling.
    if (special ? state.attackerItem == 163 && species == 25
                : state.attackerItem == 118 && (species == 104 || species == 105)) {
        attack = uint16_t(attack * 2);
    }
    // Both stats shrink together to keep their ratio roughly intact: attack 300 against defence
    // 100 becomes 75 against 25.
    if (attack >= 256 || defence >= 256) {
        attack = Quarter(attack);
        defence = Quarter(defence);
    }
    // Runs after the quartering, so it needs its own rescale: defence 200 grows to 300, then is
    // halved to 150 while attack 100 drops to 50.
    if (state.defenderItem == 35 && defender->species == 132) {
        defence = uint16_t(defence + defence / 2);
        if (defence >= 256) {
            attack = attack < 2 ? 1 : uint16_t(attack >> 1);
            defence = uint16_t(defence >> 1);
        }
    }
    state.attackStat = attack;
    state.defenseStat = defence;
    state.attackerLevel = gBattle.member[state.attacker & 1]->level;
}

}  // namespace

// Clears both flags before anything else, so a move without power can't inherit the previous
// move's critical.
void BattleCmd_CriticalRoll() {
    BattleMoveState& state = gBattleMove;
    state.critical = 0;
    state.criticalShown = 0;
    if (state.movePower == 0) return;
    const BattleFighter* attacker = gBattle.fighter[state.attacker & 1];
    int32_t stage;
    if (attacker->species == 83) {
        stage = state.attackerItem == 105 ? 2 : 0;
    } else if (attacker->species == 113) {
        stage = state.attackerItem == 30 ? 2 : 0;
    } else {
        // The bonuses add up to at most 1 + 2 + 1 = 4, so the chance table must hold at least five
        // entries.
        stage = (attacker->substatus16 & kSub16Focused) != 0 ? 1 : 0;
        if (Battle_ListContains(state.moveId, Battle_OverlayBytes(kHighCriticalMoves))) stage += 2;
        if (Item_GetEffect(state.attackerItem) == 73) stage += 1;
    }
    const uint8_t* chances = Battle_OverlayBytes(kCriticalChances);
    // The byte is drawn even when the table is absent, so the random sequence advances either way.
    uint8_t roll = Battle_RandomByte();
    if (chances != nullptr && roll < chances[stage]) {
        state.critical = 1;
        state.criticalShown = 1;
        BattleHooks_HostNoteEvent(state.attacker & 1, 1);
    }
}

void BattleCmd_SelectDamageStats() {
    // Battle_CalcDamage adds to this field, so it has to start at 0 or old damage would leak into
    // the new result.
    gBattleMove.damage = 0;
    if (gBattleMove.movePower == 0) return;
    SelectStats();
}

void Battle_CalcDamage() {
    BattleMoveState& state = gBattleMove;
    uint16_t defence = state.defenseStat;
    // The reduced value is stored back, so a second call without fresh stats would halve it again.
    // The floor of 1 keeps the division below valid.
    if (state.moveEffect == 7) defence = uint16_t(defence >> 1);
    if (defence == 0) defence = 1;
    state.defenseStat = defence;
    if (state.movePower == 0) return;
    // Integer division truncates at each step. Power 80, attack 100, defence 100 and level 50 give
    // 80 x 100 x 22 = 176000, then 1760, then 35.
    uint32_t base = uint32_t(state.movePower) * state.attackStat * (uint32_t(2 * state.attackerLevel / 5) + 2);
    base = base / defence / 50;
    if (Item_HasEffectValue(state.attackerItem, state.moveType)) {
        base = base * uint32_t(100 + Item_GetParam(state.attackerItem)) / 100;
    }
    // Doubles before the flat 2 is added, so a base of 35 ends as 72, not 74.
    if (state.critical == 1) base = base * 2 > 65535 ? 65535 : base * 2;
    int32_t total = int32_t(base + uint32_t(state.damage));
    state.damage = total < 999 ? total + 2 : 998;
}

void BattleCmd_ApplyTypeModifiers() {
    BattleMoveState& state = gBattleMove;
    if (state.moveId == 165) return;
    const BattleFighter* attacker = gBattle.fighter[state.attacker & 1];
    const BattleFighter* defender = gBattle.fighter[state.defender & 1];
    // A match adds half, rounded down (35 becomes 52), and marks bit 0x80 of effectiveness. The
    // low seven bits are left for the type chart's factor.
    if (state.moveType == attacker->type1 || state.moveType == attacker->type2) {
        state.damage += state.damage >> 1;
        state.effectiveness |= 0x80;
    }
    uint8_t weather = gBattle.setup->weather;
    Battle_ApplyConditionFactor(&state.damage, weather, state.moveType);
    if (state.moveEffect == 151 && weather == 1) state.damage >>= 1;
    int32_t factor = Type_ScaleDamage(&state.damage, state.moveType, defender->type1, defender->type2,
                                      (defender->substatus13 & kSub13Identified) != 0 ? 1 : 0);
    if (factor == 0) state.moveFailed = 1;
    // Replaces the factor but carries the same-type bit over.
    state.effectiveness = uint8_t(factor | (state.effectiveness & 0x80));
}

// Accepts bytes 217 to 255, so 100 damage ends between 85 and 100. Damage below 2 returns without
// a draw, and 2 can fall no lower than 1.
void BattleCmd_RandomSpread() {
    BattleMoveState& state = gBattleMove;
    if (state.damage < 2) return;
    uint8_t byte;
    do {
        byte = Battle_RandomByte();
    } while (byte < 217);
    state.damage = int32_t(uint32_t(state.damage) * byte / 255);
}

// Effect 45 keeps its computed damage although the move has failed; other effects lose it.
void BattleCmd_FailKeepCrashDamage() {
    gBattleMove.moveFailed = 1;
    if (gBattleMove.moveEffect != 45) gBattleMove.damage = 0;
}

void BattleCmd_ClearCritical() { gBattleMove.critical = 0; }

// Masks off the same-type bit so that only the chart's factor is shown.
void BattleCmd_ShowEffectiveness() { gBattleMove.effectivenessShown = gBattleMove.effectiveness & 0x7F; }

int32_t Battle_LowHpPower(int32_t hp, int32_t max_hp) {
    const uint8_t* table = Battle_OverlayBytes(kLowHpPowers);
    if (table == nullptr) return 0;
    // Table entries are pairs of threshold and power. With 20 of 100 HP, k is 960 / 100 = 9, and
    // the first threshold of 9 or more decides.
    int32_t k = hp * 48 / (max_hp != 0 ? max_hp : 1);
    for (int32_t i = 0; i < 6; i++) {
        if (table[i * 2] >= k) return table[i * 2 + 1];
    }
    return table[11];
}

void BattleCmd_SpecialDamage() {
    BattleMoveState& state = gBattleMove;
    const CreatureRecord* attacker = gBattle.member[state.attacker & 1];
    const CreatureRecord* defender = gBattle.member[state.defender & 1];
    switch (state.moveEffect) {
        case 40:
            state.damage = defender->hp / 2 != 0 ? defender->hp / 2 : 1;
            return;
        case 87:
            state.damage = attacker->level;
            return;
        case 88: {
            // A level of 0 counts as 1, otherwise the limit would be 0 and no byte could end the
            // loop. Level 50 allows 1 to 75.
            int32_t level = attacker->level != 0 ? attacker->level : 1;
            int32_t limit = level + level / 2;
            uint8_t byte;
            do {
                byte = Battle_RandomByte();
            } while (byte == 0 || byte > limit);
            state.damage = byte;
            return;
        }
        case 99:
            // Runs the normal stat and formula steps with a temporary power, then leaves movePower
            // at 1. A missing table gives power 0, which ends with damage 0.
            state.movePower = uint8_t(Battle_LowHpPower(attacker->hp, attacker->max_hp));
            BattleCmd_SelectDamageStats();
            Battle_CalcDamage();
            state.movePower = 1;
            return;
        default:
            break;
    }
    const auto* rules = static_cast<const RulesRecord*>(gBattle.setup->rules);
    bool fixed_allowed = rules != nullptr && Rules_TestFlag(rules, RulesFlag::RuleFlagE);
    if ((state.moveId == 82 || state.moveId == 49) && !fixed_allowed) {
        state.damage = 0;
        state.moveFailed = 1;
    } else {
        state.damage = state.movePower;
    }
}

void BattleCmd_ReturnDoubleDamage() {
    BattleMoveState& state = gBattleMove;
    // Failure is assumed first; just the final branch clears it, so each early return leaves the
    // move failed.
    state.moveFailed = 1;
    const BattleFighter* defender = gBattle.fighter[state.defender & 1];
    int32_t taken = defender->lastMoveTaken;
    if (taken == 0 || taken == 68) return;
    if (Type_GetEffectiveness(0, defender->type1, defender->type2, (defender->substatus13 & kSub13Identified) != 0) == 0) {
        state.effectiveness = 0;
        state.effectivenessShown = 0;
        return;
    }
    if (state.attacker == state.firstMover) return;
    // Doubles the damage already in the move state, so that value must survive until this command.
    // It must be nonzero and come from a move with power and a type below 20; 60 becomes 120.
    if (Move_GetPower(taken) != 0 && Move_GetType(taken) < 20 && state.damage != 0) {
        state.damage = state.damage * 2 > 65535 ? 65535 : state.damage * 2;
        state.moveFailed = 0;
    }
}

void BattleCmd_HitCountMultiplier() {
    BattleMoveState& state = gBattleMove;
    if (state.hitCounter == 0) return;
    // The counter is one less than the multiplier: a counter of 2 turns 40 damage into 120.
    int32_t value = (state.hitCounter + 1) * state.damage;
    state.damage = value > 65535 ? 65535 : value;
}

void BattleCmd_CountHit() { gBattleMove.hitCounter++; }

// Gathers the top bit of each of the four nibbles into t (0 to 15) and adds the lowest two bits.
// The result runs from 31 for 0x0000 to 70 for 0xFFFF.
int32_t Battle_DvPower(uint16_t dvs) {
    int32_t t = (dvs >> 15 & 1) << 3 | (dvs >> 11 & 1) << 2 | (dvs >> 7 & 1) << 1 | (dvs >> 3 & 1);
    return (5 * t + (dvs & 3)) / 2 + 31;
}

// Builds b (0 to 15) from the low two bits of the upper two nibbles, then maps it around gaps in
// the type numbers: 0-4 give 1-5, 5-7 give 7-9, and 8-15 give 20-27. Bit 0x2000 is the top bit of
// b, so testing it means b >= 8.
int32_t Battle_DvType(uint16_t dvs) {
    int32_t b = ((dvs >> 12) & 3) << 2 | ((dvs >> 8) & 3);
    if (b < 5) return b + 1;
    return (dvs & 0x2000) != 0 ? b + 12 : b + 2;
}

void Battle_ApplyConditionFactor(int32_t* damage, uint8_t condition, uint8_t move_type) {
    if (*damage == 0) return;
    const uint8_t* table = Battle_OverlayBytes(kConditionFactors);
    if (table == nullptr) return;
    // Rows are three bytes: condition, move type, tenths. The size bound stops the scan after five
    // rows even if no 0xFF mark is met.
    for (uint32_t at = 0; at + 3 <= kConditionFactorsSize && table[at] != 0xFF; at += 3) {
        if (table[at] != condition || table[at + 1] != move_type) continue;
        // Widened to 64 bits so the multiplication can't overflow. Products that would truncate to
        // 0 become 1: damage 1 at 5 tenths stays 1, while 50 at 15 tenths becomes 75.
        int64_t product = int64_t(*damage) * table[at + 2];
        *damage = product >= -9 && product <= 9 ? 1 : int32_t(product / 10);
        return;
    }
}

// The computer player's estimates on its view: damage and hit chance of a move, the strongest-move
// searches, the prediction of the opponent's move and of its switch.
#include "data/rules.h"
#include "data/species.h"
#include "fragments/battle/ai/battle_ai.h"
#include "battle_records/battle_records.h"
#include "fragments/battle/base/overlay_variables.h"
#include "fragments/battle/rules/damage.h"
#include "fragments/battle/rules/hit_checks.h"
#include "graphics/vectors.h"

namespace {

// Holds one prediction at a time: BattleAi_PredictSwitch resets it, BattleAi_EvaluateSwitches
// fills it in, and the getters read whatever was stored last.
AiSwitchPrediction gPrediction;
BATTLE_OVERLAY_VARIABLE(gPrediction);

constexpr int32_t kLastMove = 251;

AiFighter& F(int32_t s) { return *BattleAi_GetFighter(s); }
bool Asleep(const AiFighter& f) { return (f.status & kStatusSleep) != 0; }
bool Frozen(const AiFighter& f) { return (f.status & kStatusFreeze) != 0; }

// Takes an unsigned value, so callers turn a negative damage into 0 first; passed straight in, -1
// would become a huge number and come out as 65535.
uint32_t Cap65535(uint64_t v) { return v > 65535 ? 65535 : uint32_t(v); }

// Effects whose damage does not come from the power formula. They take no same-type, weather or
// chart scaling, only the immunity check, and also skip BattleAi_DamageScale.
bool FixedDamageEffect(int32_t e) { return e == 38 || e == 40 || e == 41 || e == 87 || e == 88; }

bool UnscaledMove(int32_t m) {
    return m == 2 || m == 13 || m == 75 || m == 152 || m == 163 || m == 177 || m == 238;
}

// Without a setup or a rules record the answer is false, which makes effect 41 estimate 0 damage.
bool FixedDamageAllowed() {
    const auto* rules = gBattle.setup != nullptr ? static_cast<const RulesRecord*>(gBattle.setup->rules) : nullptr;
    return rules != nullptr && Rules_TestFlag(rules, RulesFlag::RuleFlagE);
}

int32_t Ratio(uint32_t v, uint32_t base) { return BattleAi_RatioTo255(v, base); }

// The learnable moves of a species at a level, walked once per decision: the searches ask the same
// few fighters many times. A full cache starts again from its first slot.
struct LearnableMoves {
    uint8_t species, level;
    // One bit per move number: move 200 is bit 8 of word 3, since 200 >> 6 is 3 and 200 & 63 is 8.
    uint64_t bits[4];
};
LearnableMoves gLearnable[16];
BATTLE_OVERLAY_VARIABLE(gLearnable);
int32_t gLearnableCount;
BATTLE_OVERLAY_VARIABLE(gLearnableCount);
int32_t gLearnableNext;
BATTLE_OVERLAY_VARIABLE(gLearnableNext);

// The reference points into the cache, and a later miss may overwrite that slot, so a caller that
// keeps the set while other lookups can run should copy it.
const LearnableMoves& Learnable(int32_t species, int32_t level) {
    for (int32_t i = 0; i < gLearnableCount; i++) {
        if (gLearnable[i].species == species && gLearnable[i].level == level) return gLearnable[i];
    }
    LearnableMoves& slot = gLearnable[gLearnableNext];
    // The next index wraps while the count stays at 16, so a full cache is still searched whole
    // and loses its oldest entry first.
    gLearnableNext = (gLearnableNext + 1) % 16;
    if (gLearnableCount < 16) gLearnableCount++;
    slot = LearnableMoves{uint8_t(species), uint8_t(level), {}};
    for (int32_t m = 1; m <= kLastMove; m++) {
        if (Species_CanLearnMoveAny(species, m, level)) slot.bits[m >> 6] |= uint64_t(1) << (m & 63);
    }
    return slot;
}

// The type chart's factors of a match-up, also kept for the decision: the searches scale the
// damage of hundreds of moves against the same few defenders. A match-up with more factors than a
// slot holds is looked up in the chart each time.
struct TypeFactors {
    // The three types are the key. A count of 0xFF marks a match-up with more than four factors,
    // whose factors array must not be used.
    uint8_t attack, defender1, defender2, count;
    uint8_t factors[4];
};
TypeFactors gTypeFactors[64];
BATTLE_OVERLAY_VARIABLE(gTypeFactors);
int32_t gTypeFactorCount;
BATTLE_OVERLAY_VARIABLE(gTypeFactorCount);
int32_t gTypeFactorNext;
BATTLE_OVERLAY_VARIABLE(gTypeFactorNext);

int32_t ScaleByType(int32_t* damage, int32_t attack, int32_t defender1, int32_t defender2, int32_t identified) {
    // Immunity depends on identified, which is not part of the cache key, so it is settled before
    // the lookup.
    if (Type_IsImmune(attack, defender1, defender2, identified)) {
        *damage = 0;
        return 0;
    }
    // The key fields are bytes; a wider value would never equal its stored copy and would take a
    // new slot on each call.
    attack &= 0xFF;
    defender1 &= 0xFF;
    defender2 &= 0xFF;
    const TypeFactors* found = nullptr;
    for (int32_t i = 0; i < gTypeFactorCount && found == nullptr; i++) {
        const TypeFactors& t = gTypeFactors[i];
        if (t.attack == attack && t.defender1 == defender1 && t.defender2 == defender2) found = &t;
    }
    if (found == nullptr) {
        TypeFactors& slot = gTypeFactors[gTypeFactorNext];
        gTypeFactorNext = (gTypeFactorNext + 1) % 64;
        if (gTypeFactorCount < 64) gTypeFactorCount++;
        slot = TypeFactors{uint8_t(attack), uint8_t(defender1), uint8_t(defender2), 0, {}};
        const int32_t count = Type_ChartFactors(attack, defender1, defender2, slot.factors, 4);
        slot.count = uint8_t(count <= 4 ? count : 0xFF);
        found = &slot;
    }
    if (found->count == 0xFF) return Type_ScaleDamage(damage, attack, defender1, defender2, identified);
    return Type_ApplyFactors(damage, found->factors, found->count);
}

}  // namespace

// Setting the counts to 0 is enough, because the lookups stop at the count and never reach the old
// slots.
void BattleAi_ForgetDecisionCaches() {
    gLearnableCount = 0;
    gLearnableNext = 0;
    gTypeFactorCount = 0;
    gTypeFactorNext = 0;
}

// Fills in the inputs from the move tables and the current view; BattleAi_EstimateDamage needs
// them set. Bit 0 of flags comes from the side's personality and makes the estimate ignore types
// and weather.
void BattleAi_InitDamageEstimate(AiEstimate* e, int32_t side, int32_t move) {
    side &= 1;
    *e = AiEstimate{};
    e->flags = (BattleAi_PersonalityByte(side, 0) & 1) ? 1 : 0;
    e->move = uint8_t(move);
    e->effect = uint8_t(Move_GetEffect(move));
    e->power = uint8_t(Move_GetPower(move));
    e->type = uint8_t(Move_GetType(move));
    e->weather = BattleAi_GetWeather();
    e->attacker = &F(side);
    e->defender = &F(1 - side);
    e->defenderSide = BattleAi_GetSideRecord(1 - side);
}

// Works in a fixed order: power, stats, base damage, type and weather, the overall scale, then
// adjustments for single effects. It overwrites power, and for effect 135 also the type, in the
// estimate it is given.
void BattleAi_EstimateDamage(AiEstimate* e) {
    const AiFighter& at = *e->attacker;
    const AiFighter& df = *e->defender;
    int32_t power = e->power;
    switch (e->effect) {
        case 99: power = Battle_LowHpPower(at.hp, at.maxHp); break;
        // Happiness 255 gives 255 * 10 / 25 = 102 here and 0 for effect 123, which runs the other
        // way. A power of 0 leaves the damage at 0.
        case 121: power = at.happiness * 10 / 25; break;
        case 122: power = 52; break;
        case 123: power = (2550 - 10 * at.happiness) / 25; break;
        case 126: power = 64; break;
        case 135:
            // The type has to be replaced before the stats are picked, as it decides which pair is
            // used.
            e->type = uint8_t(Battle_DvType(at.dvs));
            power = Battle_DvPower(at.dvs);
            break;
        default: break;
    }
    e->power = uint8_t(power);
    if (power != 0) {
        // Types from 20 up set stats[3] against stats[4], lower ones stats[0] against stats[1];
        // the same split picks the screen that doubles the defence.
        bool special = e->type >= 20;
        uint32_t attack = special ? at.stats[3] : at.stats[0];
        uint32_t defence = special ? df.stats[4] : df.stats[1];
        if (e->defenderSide->sideFlags & (special ? kSideSpecialScreen : kSidePhysicalScreen)) defence *= 2;
        if (special ? at.item == 163 && at.species == 25 : at.item == 118 && (at.species == 104 || at.species == 105)) {
            attack *= 2;
        }
        if (df.item == 35 && df.species == 132) defence += defence / 2;
        e->attack = uint16_t(attack);
        e->defence = uint16_t(defence);
    }
    int64_t damage = 0;
    switch (e->effect) {
        case 38: damage = at.level >= df.level ? 65535 : 0; break;
        case 40: damage = df.hp / 2 > 0 ? df.hp / 2 : 1; break;
        case 41: damage = FixedDamageAllowed() ? e->power : 0; break;
        case 87: damage = at.level; break;
        // The fraction is dropped: level 50 gives 37.
        case 88: damage = int32_t(at.level * 0.75); break;
        default: {
            if (power == 0) break;
            uint32_t defence = e->defence;
            if (e->effect == 7) defence >>= 1;
            if (defence == 0) defence = 1;
            // 26216 / 65536 is just over 0.4, so level 5 gives 2 and not 1 after the shift. With
            // level 50, power 80 and equal stats of 100: 80 * 100 * 22 / 100 / 50 = 35, before the
            // item bonus and the final + 2.
            uint32_t d = uint32_t(power) * e->attack * ((uint32_t(at.level) * 26216 >> 16) + 2) / defence / 50;
            if (Item_HasEffectValue(at.item, e->type)) d = uint32_t(Item_GetParam(at.item) + 100) * d / 100;
            damage = d < 999 ? d + 2 : 998;
            break;
        }
    }
    bool typed = e->move != 165;
    if (typed && (e->flags & 1) == 0) {
        int32_t identified = (df.volatiles[0] & kSub13Identified) != 0 ? 1 : 0;
        // Effect 148 shares the immunity-only treatment but is not in FixedDamageEffect, so the
        // overall scale below still applies to it.
        if (FixedDamageEffect(e->effect) || e->effect == 148) {
            if (Type_GetEffectiveness(e->type, df.type1, df.type2, identified) == 0) damage = 0;
        } else {
            int32_t d = int32_t(damage);
            // Each step rounds down, so the order of same-type bonus, weather and chart affects
            // the result; 37 becomes 55 here.
            if (BattleAi_FighterHasType(&at, e->type)) d += d / 2;
            Battle_ApplyConditionFactor(&d, e->weather, e->type);
            if (e->effect == 151 && e->weather == 1) d >>= 1;
            ScaleByType(&d, e->type, df.type1, df.type2, identified);
            damage = d;
        }
    }
    if (!FixedDamageEffect(e->effect) && !UnscaledMove(e->move)) {
        damage = int64_t(double(damage) * BattleAi_DamageScale());
    }
    switch (e->effect) {
        case 92:
            if (!Asleep(at)) damage = 0;
            break;
        case 101:
            // Leaves the defender at least 1 HP; at 1 HP the estimate is 0.
            if (damage > df.hp - 1) damage = df.hp - 1;
            break;
        case 117:
            // Each count doubles the damage: with the bit set and volatiles[5] at 3, 20 becomes 20
            // << 4 = 320. Negative damage is zeroed first because the unsigned cast would turn it
            // into the cap.
            damage = Cap65535(uint64_t(damage < 0 ? 0 : damage) << ((at.volatiles[1] & 1) + at.volatiles[5]));
            break;
        case 119:
            if (at.volatiles[11] != 0) {
                // The first step leaves the damage as it is, and a value of 3 multiplies it by 4.
                damage = Cap65535(uint64_t(damage < 0 ? 0 : damage) << (at.volatiles[11] - 1));
            }
            break;
        case 126: case 147:
            if (df.volatiles[2] & kSub15Underground) damage = Cap65535(uint64_t(damage < 0 ? 0 : damage) * 2);
            break;
        case 146: case 149:
            if (df.volatiles[2] & kSub15Airborne) damage = Cap65535(uint64_t(damage < 0 ? 0 : damage) * 2);
            break;
        case 150:
            if (df.shrunk != 0) damage *= 2;
            break;
        default:
            break;
    }
    e->damage = int32_t(damage);
}

void BattleAi_InitHitEstimate(AiHitEstimate* e, int32_t side, int32_t move) {
    side &= 1;
    *e = AiHitEstimate{};
    e->move = uint8_t(move);
    e->effect = uint8_t(Move_GetEffect(move));
    e->hitChance = uint8_t(Move_GetAccuracy(move));
    e->weather = BattleAi_GetWeather();
    e->attacker = &F(side);
    e->defender = &F(1 - side);
}

// The chance runs from 0 to 255, and the order of the checks decides which rule wins: an early
// return skips all those after it, including accuracy stages and the defender's item.
void BattleAi_EstimateHit(AiHitEstimate* e) {
    const AiFighter& at = *e->attacker;
    const AiFighter& df = *e->defender;
    int32_t chance = e->hitChance;
    if (e->effect == 38) {
        bool reach = BattleAi_TypeFactor(&df, Move_GetType(e->move)) != 0 && at.level >= df.level;
        chance = reach ? (chance + 2 * (at.level - df.level)) & 0xFF : 0;
    }
    auto done = [&](int32_t value) { e->hitChance = uint8_t(value); };
    // Comes before the mark check, so even a marked target cannot be hit by effect 8 while awake,
    // or by effect 3 or 8 behind a decoy.
    if ((e->effect == 8 && !Asleep(df)) || ((e->effect == 3 || e->effect == 8) && df.decoyHp != 0)) return done(0);
    if (df.volatiles[4] & kSub17Marked) {
        // Against an airborne target these three moves gain nothing from the mark and go on
        // through the remaining checks.
        bool airborne_exception = (df.volatiles[2] & kSub15Airborne) != 0 &&
                                  (e->move == 89 || e->move == 90 || e->move == 222);
        if (!airborne_exception) return done(255);
    }
    if (e->move == 87) {
        if (e->weather == 1) return done(255);
        // Only replaces the base chance; stages and the item can still change 128, and a sure hit
        // still overrides it.
        if (e->weather == 2) chance = 128;
    }
    if ((at.volatiles[3] & kSub16SureHit) != 0 || e->effect == 17) return done(255);
    if (e->effect == 92 && !Asleep(at)) return done(0);
    // An identified defender skips the whole stage step, so the attacker's accuracy stage is left
    // out as well as the defender's evasion.
    if ((df.volatiles[0] & kSub13Identified) == 0) chance = Battle_ApplyAccuracyStages(chance, at.stages[5], df.stages[6]);
    if (Item_GetEffect(df.item) == 77) {
        chance -= Item_GetParam(df.item);
        if (chance < 0) chance = 0;
    }
    done(chance);
}

int32_t BattleAi_MoveDamage(int32_t side, int32_t move) {
    // Move 0 stands for no move, so the result of a search that found nothing can be passed in
    // directly.
    if (move == 0) return 0;
    AiEstimate e;
    BattleAi_InitDamageEstimate(&e, side, move);
    BattleAi_EstimateDamage(&e);
    return e.damage;
}

int32_t BattleAi_MoveHitChance(int32_t side, int32_t move) {
    AiHitEstimate e;
    BattleAi_InitHitEstimate(&e, side, move);
    BattleAi_EstimateHit(&e);
    return e.hitChance;
}

// Reads what is recorded about side s, the target of move m. func_800630C0 splits the moves into
// two groups: with one flag set, its group is blocked when the random bit is 1; with both set, the
// bit picks which group is blocked.
bool BattleAi_MoveBlockedByKnowledge(int32_t s, int32_t m) {
    const AiKnowledgeEntry* k = BattleAi_GetKnowledgeEntry(s, BattleAi_GetSideRecord(s)->activeEntry);
    bool seen89 = (k->flags & 0x04) != 0, seen144 = (k->flags & 0x08) != 0;
    bool q = func_800630C0(m);
    bool r = (BattleAi_GetRandomWord() & 1) != 0;
    if (seen89 && seen144) return r ? q : !q;
    if (seen89) return r && q;
    if (seen144) return r && !q;
    return false;
}

// Scores best->move and keeps running maxima in best, so callers clear the struct once and then
// call this for each candidate. A move ruled out leaves best untouched. bestDamage ignores the hit
// chance and may belong to another move than bestByExpected.
void BattleAi_EstimateMove(AiBestMove* best) {
    int32_t a = best->side & 1;
    int32_t m = best->move;
    if (m == 0) return;
    const AiFighter& at = F(a);
    const AiFighter& df = F(1 - a);
    int32_t effect = Move_GetEffect(m);
    switch (effect) {
        case 7:
            return;
        case 38:
            // Effect 38 counts only against a marked target.
            if ((df.volatiles[4] & kSub17Marked) == 0) return;
            break;
        case 92:
            if (Frozen(at)) return;
            break;
        case 108: case 125:
            // These two effects, unlike the default case, are not ruled out by freezing or by a
            // table power of 0.
            if (Asleep(at) && !BattleAi_KnowsMove(&at, 214)) return;
            break;
        default:
            if (Frozen(at) || (Asleep(at) && !BattleAi_KnowsMove(&at, 214)) || Move_GetPower(m) == 0) return;
            break;
    }
    if (BattleAi_MoveBlockedByKnowledge(1 - a, m)) return;
    int32_t d = BattleAi_MoveDamage(a, m);
    int32_t h = BattleAi_MoveHitChance(a, m);
    if (effect == 39 || effect == 75 || effect == 80 || effect == 145 || (effect == 151 && BattleAi_GetWeather() != 2)) {
        // Discounts the damage before both comparisons: 100 counts as 40 here and as 65 for effect
        // 155. Effect 151 keeps its full value in weather 2.
        d = int32_t(d * 0.4);
    } else if (effect == 155) {
        d = int32_t(d * 0.65);
    }
    if (d > best->bestDamage) {
        best->bestDamage = uint16_t(Cap65535(uint64_t(d)));
    }
    // A hit of 80 at chance 229 is worth 80 * 229 / 255 = 71, so a certain hit of 75 beats it. On
    // a tie the earlier move stays, and a worth of 0 never sets bestByExpected.
    int32_t expected = int32_t(int64_t(d) * h / 255);
    if (expected > best->bestExpected) {
        best->bestExpected = uint16_t(Cap65535(uint64_t(expected)));
        best->bestByExpected = uint8_t(m);
    }
}

void BattleAi_BestLearnableMove(AiBestMove* best) {
    const AiFighter& f = F(best->side);
    const LearnableMoves learnable = Learnable(f.species, f.level);
    for (int32_t m = 1; m <= kLastMove; m++) {
        if ((learnable.bits[m >> 6] >> (m & 63) & 1) == 0) continue;
        best->move = uint8_t(m);
        BattleAi_EstimateMove(best);
    }
}

void BattleAi_BestOwnMove(AiBestMove* best) {
    // The move list comes from the battle's own fighter, while the damage and hit chance are still
    // worked out on the view.
    const BattleFighter& f = gBattle.team[best->side & 1]->fighter;
    for (uint8_t m : f.moves) {
        best->move = m;
        BattleAi_EstimateMove(best);
    }
}

void BattleAi_BestKnownMove(AiBestMove* best) {
    int32_t s = best->side & 1;
    const AiKnowledgeEntry* k = BattleAi_GetKnowledgeEntry(s, BattleAi_GetSideRecord(s)->activeEntry);
    for (uint8_t m : k->moves) {
        if (m < 1 || m > kLastMove) continue;
        best->move = m;
        BattleAi_EstimateMove(best);
    }
}

// Goes from certain to vague: states that force the next move come first, then a move already used
// against this opponent together with the known moves, then the fighter's actual moves if flag
// 0x02 is set, and last everything it could have learned. 0 means no move, or none with expected
// damage.
int32_t BattleAi_PredictMove(int32_t s) {
    s &= 1;
    const AiFighter& f = F(s);
    if ((f.volatiles[4] & kSub17ForcedRepeat) != 0 && f.lastMoveUsed != 255) return f.lastMoveUsed;
    if (f.volatiles[2] & kSub15Storing) return 117;
    if (f.volatiles[3] & kSub16Recharge) return 0;
    if ((f.volatiles[2] & (kSub15Rampaging | 0x10)) != 0 || (f.volatiles[0] & kSub13Braced) != 0) {
        uint8_t chosen = gBattle.team[s]->chosenMove;
        if (chosen != 255) return chosen;
    }
    AiBestMove best{};
    best.side = uint8_t(s);
    int32_t entry = BattleAi_GetSideRecord(s)->activeEntry;
    int32_t used = BattleAi_GetMoveUsedAgainst(s, entry, BattleAi_GetSideRecord(1 - s)->activeEntry);
    if (used != 0) {
        best.move = uint8_t(used);
        BattleAi_EstimateMove(&best);
        BattleAi_BestKnownMove(&best);
    } else if (BattleAi_TestKnowledgeFlags(s, entry, 0x02)) {
        BattleAi_BestOwnMove(&best);
    } else {
        BattleAi_BestLearnableMove(&best);
    }
    return best.bestByExpected;
}

int32_t BattleAi_GetPredictedEntry() { return gPrediction.entry; }
int32_t BattleAi_GetSwitchScore() { return gPrediction.score; }
void BattleAi_SetSwitchPrediction(int32_t entry, int32_t score) {
    gPrediction.entry = uint8_t(entry);
    gPrediction.score = uint8_t(score);
}

// Side s is the one that may switch, and t, its opponent, is the one predicting. The reset comes
// first so that each early return leaves a cleared prediction.
void BattleAi_PredictSwitch(int32_t s) {
    s &= 1;
    gPrediction = AiSwitchPrediction{};
    int32_t t = 1 - s;
    if (BattleAi_PersonalityFlag(t, kAiNoSwitchPrediction)) return;
    if (gBattle.team[t]->fighter.substatus17 & kSub17HoldsFoe) return;
    if (BattleAi_GetSideRecord(s)->ableCount < 2) return;
    BattleAi_EvaluateSwitches(s);
    const BattleFighter& real = gBattle.team[s]->fighter;
    if ((real.substatus13 & kSub13FaintCountdown) != 0 && real.faintCountdown == 1) {
        // The evaluation ends at 217 at most, so the bonus can reach 297 and is capped to fit the
        // byte.
        int32_t score = gPrediction.score + 80;
        gPrediction.score = uint8_t(score > 255 ? 255 : score);
    }
}

namespace {

AiBestMove Search(int32_t side) {
    AiBestMove best{};
    best.side = uint8_t(side);
    BattleAi_BestLearnableMove(&best);
    return best;
}

}  // namespace

// Compares the present match-up with each reserve on a pushed view and stores the best entry and
// its score. It leaves gPrediction alone if no reserve qualifies, so the caller must have reset
// it.
void BattleAi_EvaluateSwitches(int32_t s) {
    s &= 1;
    int32_t t = 1 - s;
    BattleAi_PushView();
    // Side t's best move is chosen once, against the fighter now in battle, and then used against
    // every reserve, as if the switch came in on that move.
    AiBestMove b = Search(t);
    int32_t d0 = BattleAi_MoveDamage(t, b.bestByExpected);
    int32_t f_in = Ratio(uint32_t(d0 < 0 ? 0 : d0), F(s).maxHp);
    AiBestMove mine = Search(s);
    int32_t e0 = BattleAi_MoveDamage(s, mine.bestByExpected);
    int32_t f_out = Ratio(uint32_t(e0 < 0 ? 0 : e0), F(t).maxHp);
    const BattleTeamFields& team = *gBattle.team[s];
    const BattleTeamFields& other = *gBattle.team[t];
    bool found = false;
    int32_t best_u = 0, best_entry = 0;
    for (int32_t i = 0; i < team.broughtCount && i < 6; i++) {
        const CreatureRecord& m = team.members[i];
        if (m.hp == 0 || i == team.activeIndex) continue;
        BattleAi_SwitchInView(s, i);
        uint32_t l = m.max_hp;
        // The incoming hit is raised by half as a margin, and a hazard adds an eighth of max HP:
        // 20 for a reserve with 160.
        int32_t took = int32_t(1.5 * BattleAi_MoveDamage(t, b.bestByExpected));
        if (BattleAi_GetSideRecord(s)->sideFlags & kSideHazard) took += int32_t(l / 8);
        int32_t f_take = Ratio(uint32_t(took < 0 ? 0 : took), l);
        AiBestMove deal = Search(s);
        int32_t dealt = BattleAi_MoveDamage(s, deal.bestByExpected);
        int32_t f_deal = Ratio(uint32_t(dealt < 0 ? 0 : dealt), F(t).maxHp);
        // A reserve that would not survive coming in starts at -200. The ratios below are out of
        // 255, so 178 is about 70 percent and 128 about half.
        int32_t u = uint16_t(took) < m.hp ? 0 : -200;
        if (took == 0 && b.bestByExpected != 0 && f_in != 0) u += int32_t(Rand_Next() % 41) + 40;
        if (f_deal > 178 && f_out < 128) {
            // Adds 10 to 50, or 30 to 70 if the reserve is faster than the opposing fighter.
            u += int32_t(Rand_Next() % 41) + (F(t).stats[2] < m.speed ? 30 : 10);
        }
        if (f_take > 178) u -= int32_t(Rand_Next() % 41) + 10;
        if (f_take < 128 && f_in > 178) u += int32_t(Rand_Next() % 41) + 10;
        // Applies equally to all reserves, so it lowers the score without changing which one is
        // picked.
        if (other.members[other.activeIndex % 12].hp < uint16_t(e0)) u -= 80;
        // The found test lets a negative score become the first best. A random number is drawn
        // only on an exact tie, so reordering these conditions would change the random sequence.
        if (!found || u > best_u || (u == best_u && (Rand_Next() & 1) != 0)) {
            found = true;
            best_u = u;
            best_entry = i;
        }
        // Drops this reserve's switch-in and takes a fresh copy for the next one; the pop after
        // the loop matches the last push.
        BattleAi_PopView();
        BattleAi_PushView();
    }
    BattleAi_PopView();
    if (found) {
        gPrediction.entry = uint8_t(best_entry);
        gPrediction.score = uint8_t(best_u < 0 ? 0 : best_u > 217 ? 217 : best_u);
    }
}

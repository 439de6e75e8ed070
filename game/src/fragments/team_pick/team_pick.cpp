// fragment80: the computer's team choice.
#include "fragments/team_pick/team_pick.h"

#include <cstring>

#include "data/creature.h"
#include "data/rules.h"
#include "data/species.h"
#include "fragments/battle/ai/battle_ai.h"
#include "battle_records/battle_records.h"
#include "game_link.h"
#include "graphics/vectors.h"
#include "libultra/gu.h"
#include "pending/pending.h"
#include "port/runtime/clock.h"

// The selection estimate of one move of an attacking creature against a defending one.
struct TeamPickEstimate {
    uint8_t move, effect, power, type, accuracy, level;
    // These hold the attacking or defending stat for the move's type, with any held-item doubling
    // already applied.
    uint16_t attack, defence;
    int32_t damage;
    // The estimate step zeroes this and TeamPick_ValueEffect then adds to it, so the two must run
    // in that order.
    int32_t effectValue;
    // Both pointers are borrowed from the caller and must stay valid while the estimate is used.
    const CreatureRecord* attacker;
    const CreatureRecord* defender;
};

// The overlay's first function: the defending creature is slower than the attacking one.
int32_t fragment80(const TeamPickEstimate* e) { return e->defender->speed < e->attacker->speed ? 1 : 0; }

namespace {

// One state is shared by every step: the copied personality, the entry scores and places, and the
// ranked groups. Each choice overwrites the one before.
TeamPickState gPick;

// An index outside the table weighs 0, so its term drops out of the score.
uint32_t W(int32_t n) { return n >= 0 && n < kPickWeightCount ? TeamPickWeights[n] : 0; }
// Unlike W, this does not check its index, so callers must stay inside the array.
uint32_t P(int32_t n) { return gPick.personality[n]; }
// The first four personality bytes double as the option bits, read as one word in the host's byte
// order. The memcpy avoids an unaligned or aliased read.
uint32_t Flags() {
    uint32_t f;
    std::memcpy(&f, gPick.personality, 4);
    return f;
}
bool Flag(uint32_t mask) { return (Flags() & mask) != 0; }

// Masking keeps any side number at 0 or 1. The teams pointer must have been set first;
// TeamPick_Choose checks that before it gets here.
BattleTeamFields& Team(int32_t side) { return gPick.teams[side & 1]; }

bool SpeciesHasType(int32_t species, int32_t type) {
    return Species_GetType1(species) == type || Species_GetType2(species) == type;
}

int32_t Factor(int32_t type, const CreatureRecord* c) {
    return Type_GetEffectiveness(type, Species_GetType1(c->species), Species_GetType2(c->species), 0);
}

int32_t TeamPick_Ratio(uint32_t v, uint32_t base) { return BattleAi_RatioTo255(v, base); }

void TeamPick_Estimate(TeamPickEstimate* e, const CreatureRecord* attacker, const CreatureRecord* defender, int32_t move) {
    *e = TeamPickEstimate{};
    e->move = uint8_t(move);
    e->effect = uint8_t(Move_GetEffect(move));
    e->power = uint8_t(Move_GetPower(move));
    e->type = uint8_t(Move_GetType(move));
    e->accuracy = uint8_t(Move_GetAccuracy(move));
    e->attacker = attacker;
    e->defender = defender;
    int32_t power = e->power;
    switch (e->effect) {
        case 99: power = 60; break;
        // The multiplier is about 0.4, so friendship 255 gives 255 * 26220 >> 16 = 102. Effect 123
        // mirrors it and gives 102 at friendship 0.
        case 121: power = int32_t(attacker->friendship * 26220u >> 16); break;
        case 122: power = 52; break;
        case 123: power = int32_t((255u - attacker->friendship) * 26220u >> 16); break;
        case 126: power = 64; break;
        default: break;
    }
    e->power = uint8_t(power);
    // Types numbered 20 and up use the special stats, lower ones the physical stats.
    bool special = e->type >= 20;
    uint32_t attack = special ? attacker->special_attack : attacker->attack;
    uint32_t defence = special ? defender->special_defence : defender->defence;
    // One held item doubles the attacking stat for one species on the special side, another does
    // so for two species on the physical side. The item and the species must both match.
    if (special ? attacker->held_item == 163 && attacker->species == 25
                : attacker->held_item == 118 && (attacker->species == 104 || attacker->species == 105)) {
        attack *= 2;
    }
    e->attack = uint16_t(attack);
    e->defence = uint16_t(defence);
    e->level = attacker->level;
    int32_t damage = 0;
    // The cases listed here bypass the stat formula. Level 50 under effect 88, for instance, gives
    // 37 after truncation, and effect 40 takes half the defender's HP but at least 1.
    switch (e->effect) {
        case 38: damage = attacker->level >= defender->level ? 65535 : 0; break;
        case 40: damage = defender->hp / 2 > 0 ? defender->hp / 2 : 1; break;
        case 41: damage = power; break;
        case 87: damage = attacker->level; break;
        case 88: damage = int32_t(attacker->level * 0.75); break;
        default: {
            if (power == 0) break;
            uint32_t d16 = e->defence;
            // Effect 7 halves the defence, which can turn 1 into 0; the next line keeps the
            // divisor at 1 or more.
            if (e->effect == 7) d16 >>= 1;
            if (d16 == 0) d16 = 1;
            // 26216 / 65536 lies just above 0.4, so exact multiples of 5 don't round down: level
            // 50 gives 20, then 22. With power 60 and attack and defence both 100, that is 60 *
            // 100 * 22 / 100 / 50 = 26, and 28 after the added 2.
            uint32_t d = uint32_t(power) * e->attack * ((uint32_t(e->level) * 26216 >> 16) + 2) / d16 / 50;
            if (Item_HasEffectValue(attacker->held_item, e->type)) d = uint32_t(Item_GetParam(attacker->held_item) + 100) * d / 100;
            damage = int32_t(d < 999 ? d + 2 : 998);
            break;
        }
    }
    // These effects skip both the same-type bonus and the type scaling. Effect 148 still got its
    // damage from the stat formula above, unlike the others.
    bool fixed = e->effect == 38 || e->effect == 40 || e->effect == 41 || e->effect == 87 || e->effect == 88 ||
                 e->effect == 148;
    if (!Flag(0x1) && !fixed) {
        // Half is added when the attacker shares the move's type, so 28 becomes 42 before the
        // defender's types scale it.
        if (SpeciesHasType(attacker->species, e->type)) damage += damage / 2;
        Type_ScaleDamage(&damage, e->type, Species_GetType1(defender->species), Species_GetType2(defender->species), 0);
    }
    e->damage = damage;
}

// Turns the move's side effect into points: a category weight times the personality's own rating
// for that effect, scaled by chance where it applies. Effects without a case add nothing.
void TeamPick_ValueEffect(TeamPickEstimate* e) {
    const uint32_t ch = uint32_t(Move_GetEffectChance(e->move));
    const uint32_t wst = W(kPickStatus), wsg = W(kPickStage), wfc = W(kPickFlinch), wge = W(kPickGeneral);
    const int32_t effect = e->effect;
    const int32_t factor = Factor(e->type, e->defender);
    uint32_t v = 0;
    // Chances run to 255, so 255 keeps the full value and 51 keeps a fifth. Multiplying before
    // dividing preserves the small chances.
    auto status = [&](uint32_t chance, int32_t p) { v = chance * wst * P(p) / 255; };
    switch (effect) {
        case 1: v = P(12) * wst; break;
        case 2: case 77: case 33: case 66:
            // A defender of type 3, or one the move's type does not affect at all, makes this
            // status worth nothing. Effects 33 and 66 count as certain instead of using the move's
            // chance.
            if (!SpeciesHasType(e->defender->species, 3) && factor != 0) {
                status(effect == 33 || effect == 66 ? 255 : ch, 13);
            }
            break;
        case 4: case 108: case 125:
            // Here the defender is excluded when it shares the move's own type.
            if (!SpeciesHasType(e->defender->species, e->type) && factor != 0) status(ch, 14);
            break;
        case 5:
            if (!SpeciesHasType(e->defender->species, e->type) && factor != 0) status(ch, 15);
            break;
        case 6: case 152: case 67:
            if (factor != 0) status(effect == 67 ? 255 : ch, 16);
            break;
        // Consecutive effects map to consecutive ratings: effect 12 reads P(25). Effects 50 to 56
        // below read the same ratings at double value.
        case 10: case 11: case 12: case 13: case 14: case 15: case 16: v = P(23 + effect - 10) * wsg; break;
        case 145: case 156: v = P(24) * wsg; break;
        case 50: case 51: case 52: case 53: case 54: case 55: case 56: v = 2 * P(23 + effect - 50) * wsg; break;
        case 138: v = wsg * ch * P(24) * 2 / 255; break;
        case 139: v = wsg * ch * P(23) * 2 / 255; break;
        case 140:
            for (int32_t i = 0; i < 5; i++) v += wsg * ch * P(23 + i) / 255;
            break;
        // The same scheme with ratings 30 to 36, at full chance here, doubled for 58 to 64, and
        // scaled by the move's chance for 68 to 74.
        case 18: case 19: case 20: case 21: case 22: case 23: case 24: v = 255 * wsg * P(30 + effect - 18) / 255; break;
        case 58: case 59: case 60: case 61: case 62: case 63: case 64:
            v = 2 * 255 * wsg * P(30 + effect - 58) / 255;
            break;
        case 68: case 69: case 70: case 71: case 72: case 73: case 74: v = ch * wsg * P(30 + effect - 68) / 255; break;
        case 31: case 146: case 141:
            // This only counts when the defender is strictly slower; equal speed earns nothing.
            if (fragment80(e)) v = (effect == 141 ? 255 : ch) * wfc * P(17) / 255;
            break;
        case 49: v = P(18) * wfc; break;
        case 76: v = P(18) * ch * wfc / 255; break;
        case 35: v = wge * P(37); break;
        case 46: v = wge * P(38); break;
        case 47: v = wge * P(39); break;
        case 65: v = wge * P(40); break;
        case 86: v = wge * P(41); break;
        case 127: v = wge * P(46); break;
        case 120: {
            int32_t g1 = Species_GetGenderFromDv(e->attacker->species, e->attacker->dv);
            int32_t g2 = Species_GetGenderFromDv(e->defender->species, e->defender->dv);
            // Both genders must be nonzero and different for the effect to have value.
            if (g1 != 0 && g2 != 0 && g1 != g2) v = wge * P(21);
            break;
        }
        default: break;
    }
    // The addition is done unsigned so that a large total wraps instead of being signed overflow.
    e->effectValue = int32_t(uint32_t(e->effectValue) + v);
}

bool LeftOutOfBest(int32_t move) {
    // This tests the power in the move data, before TeamPick_Estimate replaces it for some
    // effects. A move listed with power 0 is therefore left out whatever the estimate would have
    // given it.
    if (Move_GetPower(move) == 0) return true;
    switch (Move_GetEffect(move)) {
        case 3: case 7: case 8: case 26: case 38: case 39: case 80: case 145: case 148: case 154: return true;
        default: return false;
    }
}

// Finds the highest damage the attacker could deal, or 0 if no move qualifies. Depending on the
// option bit it looks at the moves actually held, up to the first empty slot, or at every move the
// species can learn at its level.
uint16_t TeamPick_BestDamage(const CreatureRecord* attacker, const CreatureRecord* defender) {
    int32_t best = 0;
    auto try_move = [&](int32_t m) {
        if (LeftOutOfBest(m)) return;
        TeamPickEstimate e;
        TeamPick_Estimate(&e, attacker, defender, m);
        if (e.damage > best) best = e.damage;
    };
    if (Flag(kPickOwnMoves)) {
        for (uint8_t m : attacker->moves) {
            if (m == 0) break;
            try_move(m);
        }
    } else {
        for (int32_t m = 251; m >= 1; m--) {
            if (Species_CanLearnMoveAny(attacker->species, m, attacker->level)) try_move(m);
        }
    }
    return uint16_t(best > 65535 ? 65535 : best);
}

// Inserts a group by score, best first; equal scores go in front on an odd draw.
void Insert(const TeamPickGroup& g) {
    // Defaults to the end of the list, for a group that beats none of the others. A random number
    // is drawn only on a tie, so ties change how far the generator advances.
    int32_t at = gPick.groupCount;
    for (int32_t i = 0; i < gPick.groupCount; i++) {
        const int32_t other = gPick.groups[i].score;
        if (g.score > other || (g.score == other && (Rand_Next() & 1) != 0)) {
            at = i;
            break;
        }
    }
    // With eight groups already kept, one that ranks below them all is dropped.
    if (at >= 8) return;
    int32_t last = gPick.groupCount < 8 ? gPick.groupCount : 7;
    // Shifting from the back keeps each group from being overwritten before it moves. When the
    // list is full, the lowest group falls off.
    for (int32_t i = last; i > at; i--) gPick.groups[i] = gPick.groups[i - 1];
    gPick.groups[at] = g;
    if (gPick.groupCount < 8) gPick.groupCount++;
}

// Lowers a trio's score for each type that two or more of its members take at a factor below 10. n
// counts the pairs that share this: 0, 1 or 3.
int32_t Coverage(int32_t score, const CreatureRecord* x, const CreatureRecord* y, const CreatureRecord* z) {
    if (Flag(kPickNoCoverage)) return score;
    for (int32_t t = 0; t <= 17; t++) {
        int32_t rx = Factor(t, x) < 10, ry = Factor(t, y) < 10, rz = Factor(t, z) < 10;
        int32_t n = (ry && rz) + (rx ? ry + rz : 0);
        if (score > 0) {
            // A score of 1000 becomes 900 for one pair and 700 when all three share it, and the
            // cuts compound from type to type. The 64-bit product avoids overflow.
            score = int32_t(int64_t(score) * (10 - n) / 10);
        } else {
            // Zero and negative scores are scaled up in size instead, so the penalty still lowers
            // them: -1000 with one pair becomes -1100.
            score = int32_t(-(-(int64_t(score) * (n + 10)) / 10));
        }
    }
    return score;
}

}  // namespace

TeamPickState* TeamPick_State() { return &gPick; }

// Must run before a choice is made. It keeps the two pointers without copying what they point to,
// so both must outlive the choice.
void func_842033EC(BattleTeamFields* teams, const void* rules) {
    gPick.teams = teams;
    gPick.rules = rules;
    uint32_t v = xcheck_random(1, "func_842033EC", clock_get_count());
    v &= guRandom();
    // Swaps the halves of the seed, so 0x12345678 becomes 0x56781234.
    Rand_SetSeed(v << 16 | v >> 16);
}

// Scores member u against opponent v by summing, over u's four moves, the damage share and
// side-effect value, each weighted by accuracy, minus a risk term. A higher score is a better
// matchup.
int32_t TeamPick_MatchScore(int32_t side, int32_t other, int32_t u_index, int32_t v_index) {
    const CreatureRecord* u = &Team(side).members[u_index % 12];
    const CreatureRecord* v = &Team(other).members[v_index % 12];
    uint32_t e = TeamPick_BestDamage(v, u);
    // The opponent's best damage is put in proportion to u's HP once, then charged against every
    // move slot.
    int32_t f = TeamPick_Ratio(e, u->hp);
    uint32_t sum = 0;
    for (int32_t slot = 0; slot < 4; slot++) {
        int32_t move = u->moves[slot];
        TeamPickEstimate est;
        TeamPick_Estimate(&est, u, v, move);
        uint32_t g = est.power != 0 && est.damage > 0 ? uint32_t(est.damage) : 0;
        uint32_t h = uint32_t(TeamPick_Ratio(g, v->hp));
        TeamPick_ValueEffect(&est);
        uint32_t x = uint32_t(est.effectValue);
        uint32_t a = est.accuracy;
        // Effect 7 takes 65025, which is 255 * 255, the same risk as an opponent's ratio of 255.
        uint32_t risk = est.effect == 7 ? 65025u : uint32_t(f) * 255;
        sum += h * a * W(kPickShare1) * W(kPickShare2) / 255 + a * x * W(kPickEffect) / 255 -
               risk * W(kPickRisk1) * W(kPickRisk2) / 255;
    }
    // The sum is unsigned, so a risk larger than the gains wraps, and the cast turns it into a
    // negative score.
    return int32_t(sum);
}

// Gives each member the sum of its scores against the whole opposing team. It reads the option
// bits and weights, so the personality must be in place first.
void TeamPick_ScoreEntries(int32_t side) {
    const BattleTeamFields& team = Team(side);
    const BattleTeamFields& other = Team(1 - side);
    for (int32_t i = 0; i < team.memberCount && i < 12; i++) {
        TeamPickEntry& entry = gPick.entries[i];
        if (Flag(kPickRandomScores)) {
            // Random scoring skips the matchups and draws from 0 to 65535.
            entry.match = int32_t(Rand_Next() & 0xFFFF);
            continue;
        }
        uint32_t sum = 0;
        for (int32_t j = 0; j < other.memberCount && j < 12; j++) sum += uint32_t(TeamPick_MatchScore(side, 1 - side, i, j));
        entry.match = int32_t(sum);
    }
}

// Ranks every allowed trio of a six-member team. The entries' scores and places must be filled in
// beforehand. Returns false when no trio passes the filters.
bool TeamPick_SearchTrios(int32_t side) {
    const BattleTeamFields& team = Team(side);
    const auto* rules = static_cast<const RulesRecord*>(gPick.rules);
    // Without rules the limit is 0, so trios with any levels at all are rejected.
    uint32_t limit = rules != nullptr ? rules->level_sum_limit : 0;
    // Picks place 1 or 2 once for the whole search; that place is left out only if its option bit
    // is set.
    int32_t e = int32_t(Rand_Next() & 1) + 1;
    // x stops at 3 because y and z must follow it within six places, giving 20 trios. Fixing x at
    // 0 leaves 10.
    int32_t x_last = Flag(kPickWithFirst) ? 0 : 3;
    for (int32_t x = 0; x <= x_last; x++) {
        for (int32_t y = x + 1; y < 6; y++) {
            for (int32_t z = y + 1; z < 6; z++) {
                const CreatureRecord& mx = team.members[x];
                const CreatureRecord& my = team.members[y];
                const CreatureRecord& mz = team.members[z];
                if (uint32_t(mx.level + my.level + mz.level) > limit) continue;
                // z is the largest index, so testing it alone shows whether the last member is
                // included.
                if (Flag(kPickLastEntry) && z != team.memberCount - 1) continue;
                if (Flag(kPickLeaveOutPlace) &&
                    (gPick.entries[x].place == e || gPick.entries[y].place == e || gPick.entries[z].place == e)) {
                    continue;
                }
                // The three indexes must differ modulo 3: 0, 1, 5 sets bits 1, 2 and 4 and passes,
                // while 0, 3, 4 gives only 3 and is skipped.
                if (Flag(kPickResidues) && ((1 << (x % 3)) | (1 << (y % 3)) | (1 << (z % 3))) != 7) continue;
                TeamPickGroup g{};
                g.side = uint8_t(side);
                g.count = 3;
                g.members[0] = uint8_t(x);
                g.members[1] = uint8_t(y);
                g.members[2] = uint8_t(z);
                uint32_t sum = uint32_t(gPick.entries[x].match) + uint32_t(gPick.entries[y].match) +
                               uint32_t(gPick.entries[z].match);
                g.score = Coverage(int32_t(sum), &mx, &my, &mz);
                Insert(g);
            }
        }
    }
    return gPick.groupCount != 0;
}

// Swaps the chosen lead with the group's first member. It must run before TeamPick_ApplyGroup,
// because the group's indexes refer to the team's current order.
void TeamPick_PutLeadFirst(TeamPickGroup* group) {
    if (Flag(kPickKeepOrder) || group->count == 0) return;
    BattleTeamFields& team = Team(group->side);
    int32_t lead;
    if (Flag(kPickRandomLead)) {
        lead = int32_t(Rand_Next() % group->count);
    } else {
        // These are positions within the group, not team indexes, hence the extra lookup through
        // members.
        int32_t best_match = -1, fastest = -1;
        for (int32_t i = 0; i < group->count; i++) {
            int32_t n = group->members[i];
            if (best_match < 0) {
                best_match = fastest = i;
                continue;
            }
            int32_t m = gPick.entries[n].match, bm = gPick.entries[group->members[best_match]].match;
            if (m > bm || (m == bm && (Rand_Next() & 1) != 0)) best_match = i;
            int32_t s = team.members[n].speed, fs = team.members[group->members[fastest]].speed;
            if (s > fs || (s == fs && (Rand_Next() & 1) != 0)) fastest = i;
        }
        lead = -1;
        int32_t best_score = 0;
        for (int32_t i = 0; i < group->count; i++) {
            int32_t n = group->members[i];
            uint32_t score = 0;
            for (uint8_t m : team.members[n].moves) {
                if (m == 0) break;
                if (Move_GetEffect(m) == 127) score += (W(kPickSwitchOut1) * W(kPickSwitchOut2)) >> 7;
            }
            if (i == best_match) {
                // The subtraction may wrap, but scores are compared as signed values, so it counts
                // as a negative score.
                score = Flag(kPickBestAgainstLead) ? score - TeamPickLeadBonus[0] : score + TeamPickLeadBonus[0];
            }
            if (i == fastest) score += W(kPickFastestBonus);
            // The lead < 0 test accepts the first candidate even when its score is negative; later
            // ties are settled by a random draw.
            if (lead < 0 || int32_t(score) > best_score || (int32_t(score) == best_score && (Rand_Next() & 1) != 0)) {
                lead = i;
                best_score = int32_t(score);
            }
        }
    }
    uint8_t first = group->members[0];
    group->members[0] = group->members[lead];
    group->members[lead] = first;
}

// Moves the group to the front in its own order and keeps the rest in their old order. With six
// members and the group 4, 0, 2, the result is 4, 0, 2, 1, 3, 5.
void TeamPick_ApplyGroup(const TeamPickGroup* group) {
    BattleTeamFields& team = Team(group->side);
    CreatureRecord old[12];
    // The copy is needed because the writes below overwrite slots that are still to be read.
    std::memcpy(old, team.members, sizeof old);
    bool used[12] = {};
    int32_t out = 0;
    for (int32_t i = 0; i < group->count; i++) {
        int32_t n = group->members[i] % 12;
        team.members[out++] = old[n];
        used[n] = true;
    }
    for (int32_t n = 0; n < team.memberCount && n < 12; n++) {
        if (!used[n]) team.members[out++] = old[n];
    }
}

// Returns 0 and changes nothing when there are no teams or the trainer number is 0. Otherwise it
// returns 1, even when no trio fits and the order stays as it was.
int32_t TeamPick_Choose(int32_t side) {
    side &= 1;
    if (gPick.teams == nullptr) return 0;
    BattleTeamFields& team = Team(side);
    int32_t n = team.trainerSpeech;
    if (n == 0) return 0;
    uint8_t record[68];
    BattleAi_ReadPersonality(n, record);
    // Number 255 keeps the personality already stored in the team.
    if (n != 255) std::memcpy(team.personality, record, sizeof record);
    // Everything after this reads options and ratings from the shared copy, so it has to come
    // before any scoring.
    std::memcpy(gPick.personality, team.personality, sizeof gPick.personality);
    gPick.groupCount = 0;
    for (TeamPickGroup& g : gPick.groups) {
        g = TeamPickGroup{};
        g.score = INT32_MIN;
    }
    for (TeamPickEntry& e : gPick.entries) e = TeamPickEntry{};
    TeamPick_ScoreEntries(side);
    int32_t count = team.memberCount < 12 ? team.memberCount : 12;
    // Ranks the entries from 1, with 0 meaning not yet placed. The strict comparison gives the
    // earlier member the better place on a tie: scores 40, 90, 90 get places 3, 1, 2.
    for (int32_t place = 1; place <= count; place++) {
        int32_t best = -1;
        for (int32_t i = 0; i < count; i++) {
            if (gPick.entries[i].place != 0) continue;
            if (best < 0 || gPick.entries[i].match > gPick.entries[best].match) best = i;
        }
        if (best >= 0) gPick.entries[best].place = uint8_t(place);
    }
    if (team.memberCount == 6 && team.broughtCount == 3) {
        if (!TeamPick_SearchTrios(side)) return 1;
    } else {
        // Any other team size takes its first members in order as the only group, so just the lead
        // is left to decide.
        TeamPickGroup g{};
        g.side = uint8_t(side);
        g.count = uint8_t(team.broughtCount < 9 ? team.broughtCount : 9);
        for (int32_t i = 0; i < g.count; i++) g.members[i] = uint8_t(i);
        g.score = 0;
        gPick.groups[0] = g;
        gPick.groupCount = 1;
    }
    int32_t k = Flag(kPickBestEight) ? 7 : 3;
    // Caps the draw at the groups actually found: five groups without the option bit give top = 3,
    // so one of the best four is taken. At least one group exists here, so the modulus is never 0.
    int32_t top = gPick.groupCount - 1 < k ? gPick.groupCount - 1 : k;
    int32_t index = int32_t(Rand_Next() % uint32_t(top + 1));
    TeamPickGroup chosen = gPick.groups[index];
    TeamPick_PutLeadFirst(&chosen);
    TeamPick_ApplyGroup(&chosen);
    return 1;
}

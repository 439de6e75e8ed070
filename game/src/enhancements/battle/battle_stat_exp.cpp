/*
 * Clamps the stat experience of rental and computer creatures at the start of a battle and keeps
 * the range used for each row in g_range. stat_exp_apply clears that table first, then for each
 * eligible creature clamps, stores the range and recomputes the stats. stat_exp_assumption reads
 * the table, so its answers reflect the latest apply. stat_exp_opponent_assumption instead works
 * from the current settings and needs no apply before it.
 */
#include "enhancements/battle/battle_stat_exp.h"

#include <algorithm>
#include <cstdio>

#include "data/creature.h"
#include "data/session.h"
#include "battle_records/battle_records.h"
#include "host/enhancements/EnhancementSettings.h"
#include "host/enhancements/StatExp.h"

namespace {

constexpr int kRental = 1;
constexpr int kOpponent = 0;
constexpr uint8_t kRentalFlag = 0x04;

// The pair {0, -1} means that nothing is assumed. An upper bound of 0xFFFF turns into -1 in
// int16_t, so a kind with no limits yields the same pair.
struct Range {
    int16_t lower;
    int16_t upper;
};
Range g_range[2][12];

void ResetRanges() {
    for (auto& side : g_range) {
        for (Range& row : side) row = {0, -1};
    }
}

bool Assumed(Range range) {
    return range.upper != -1 || range.lower != 0;
}

// The kind's bounds as the battle reader keeps them: -1 upper when unbounded.
Range KindRange(const StatExpLimits& limits, int kind) {
    uint16_t lower = 0;
    uint16_t upper = 0xFFFF;
    stat_exp_bounds(limits, kind, &lower, &upper);
    return {int16_t(lower), int16_t(upper)};
}

// Rebuilds all six stats from species, level, dv and stat experience. Both special stats draw on
// entry 4, as there are five experience values for six stats.
void Recompute(CreatureRecord& c) {
    const uint16_t old_max = c.max_hp;
    c.max_hp = Creature_CalcStat(0, c.species, c.stat_exp[0], c.level, c.dv);
    uint16_t* stats[5] = {&c.attack, &c.defence, &c.speed, &c.special_attack, &c.special_defence};
    const int exp_of[5] = {1, 2, 3, 4, 4};
    for (int i = 0; i < 5; i++) {
        *stats[i] = Creature_CalcStat(i + 1, c.species, c.stat_exp[exp_of[i]], c.level, c.dv);
    }
    // Keeps the damage already taken: 80 of 100 HP with a new maximum of 120 becomes 100. The
    // result is held to at least 1, so 20 of 100 with a new maximum of 60 gives 1 instead of -20.
    // A fainted creature stays at 0.
    if (c.hp != 0) {
        const int32_t hp = int32_t(c.hp) + int32_t(c.max_hp) - int32_t(old_max);
        c.hp = uint16_t(std::clamp(hp, 1, std::max(int32_t(c.max_hp), 1)));
    }
}

}  // namespace

void stat_exp_apply(void* teams[2]) {
    // Done before the early returns, so a battle that gets no clamping does not report the ranges
    // of the previous one.
    ResetRanges();
    const BattleSetupFields* setup = gBattle.setup;
    const uint16_t mode = Session_GetMode();
    if (setup == nullptr || setup->replayMode == 2 || (mode >> 8) == 2) {
        return;
    }
    StatExpLimits limits[2];
    enh_stat_exp_get(kOpponent, &limits[kOpponent]);
    enh_stat_exp_get(kRental, &limits[kRental]);
    if (stat_exp_any_limit(limits[kOpponent]) == 0 && stat_exp_any_limit(limits[kRental]) == 0) {
        return;
    }
    for (int32_t side = 0; side < 2; side++) {
        auto* team = teams != nullptr ? static_cast<BattleTeamFields*>(teams[side]) : nullptr;
        if (team == nullptr) {
            continue;
        }
        // Byte 1178 is nonzero on a computer-controlled side.
        const bool computer = team->trainerSpeech != 0;
        const int kind = computer ? kOpponent : kRental;
        if (stat_exp_any_limit(limits[kind]) == 0) {
            continue;
        }
        // Twelve is the row count of g_range, so the cap also keeps the store below in bounds.
        const int32_t count = std::min<int32_t>(team->memberCount, 12);
        for (int32_t row = 0; row < count; row++) {
            CreatureRecord& c = team->members[row];
            if (c.species < 1 || c.species > 251) {
                continue;
            }
            // On a human side only creatures carrying the rental flag are touched, except in mode
            // 0x0002, where every valid creature of the team is. Computer creatures need no flag.
            if (!computer && (c.flags & kRentalFlag) == 0 && mode != 0x0002) {
                continue;
            }
            // The clamp must come before Recompute, which reads the stat experience it changes.
            stat_exp_clamp(limits[kind], kind, c.stat_exp);
            g_range[side][row] = KindRange(limits[kind], kind);
            Recompute(c);
            if (enh_log_enabled() != 0) {
                std::fprintf(stderr,
                             "[enh] statexp: side %d row %d species %d L%d %s se %u/%u/%u/%u/%u HP %u Atk %u Def %u "
                             "Spe %u SpA %u SpD %u\n",
                             side, row, c.species, c.level, computer ? "opponent" : "rental", c.stat_exp[0],
                             c.stat_exp[1], c.stat_exp[2], c.stat_exp[3], c.stat_exp[4], c.max_hp, c.attack,
                             c.defence, c.speed, c.special_attack, c.special_defence);
            }
        }
    }
}

bool stat_exp_assumption(int32_t side, int32_t row, int16_t* lower, int16_t* upper) {
    Range range{0, -1};
    if (side >= 0 && side <= 1 && row >= 0 && row <= 11) {
        range = g_range[side][row];
    }
    *lower = range.lower;
    *upper = range.upper;
    return Assumed(range);
}

bool stat_exp_opponent_assumption(int16_t* lower, int16_t* upper) {
    Range range{0, -1};
    // Mode group 2 is skipped here just as in stat_exp_apply, so both report no assumption for it.
    if ((Session_GetMode() >> 8) != 2) {
        StatExpLimits limits;
        enh_stat_exp_get(kOpponent, &limits);
        if (stat_exp_any_limit(limits) != 0) {
            range = KindRange(limits, kOpponent);
        }
    }
    *lower = range.lower;
    *upper = range.upper;
    return Assumed(range);
}

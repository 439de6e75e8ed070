#pragma once

// The Stat Exp limits of the rental (kind 1) and opponent (any other kind) creatures: a lower and an
// upper bound, each a level (0 Vanilla, no bound; 1-5 a preset of the level table; 6 Custom, the
// custom value), and what a record means. Stored as gEnhancements.StatExp.<Rental|Opponent>.<Min|Max|
// MinCustom|MaxCustom>; PORT_STATEXP ("lower,upper,lower,upper": a level or C and a value) stands in.
//
//   StatExpLimits limits;
//   enh_stat_exp_get(1, &limits);
//   uint16_t stats[5] = {...};
//   stat_exp_clamp(limits, 1, stats);

#include <cstdint>

struct StatExpLimits {
    uint16_t lowerLevel;
    uint16_t lowerCustom;
    uint16_t upperLevel;
    uint16_t upperCustom;
};

// "Vanilla", "Casual", "Easy", "Medium", "Hard", "Kaizo", "Custom"; empty for any other level.
const char* stat_exp_level_name(int level);
StatExpLimits stat_exp_limits_default();
// The table value of level 1-5 for the kind (a higher level: stronger opponents, weaker rentals).
uint16_t stat_exp_level_value(int level, int kind);
// 1 with the lower bound's value when it is bounded (level 1-6).
int stat_exp_lower(const StatExpLimits& limits, int kind, uint16_t* value);
// The bounds' values; 0 and 65535 where a bound is Vanilla.
void stat_exp_bounds(const StatExpLimits& limits, int kind, uint16_t* lower, uint16_t* upper);
int stat_exp_any_limit(const StatExpLimits& limits);
// When both bounds are bounded and the upper value is below the lower one, the bound not edited
// takes the edited one's level and custom value; 1 when the record changed.
int stat_exp_fix_order(StatExpLimits* limits, int kind, int lowerEdited);
// Raises each value to the lower bound, then lowers it to the upper one; returns the lower value.
uint16_t stat_exp_clamp(const StatExpLimits& limits, int kind, uint16_t values[5]);

void enh_stat_exp_get(int kind, StatExpLimits* limits);
// Stores the kind's four variables and saves once.
void enh_stat_exp_set(int kind, const StatExpLimits& limits);

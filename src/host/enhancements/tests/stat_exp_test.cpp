/*
 * Checks the stat experience limits: the value behind each level, the bounds they form, the repair
 * of an inverted pair, clamping, and reading PORT_STATEXP. Kind 0 is the opponent and kind 1 the
 * rental throughout.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "host/enhancements/StatExp.h"
#include "host/runtime/rt_env.h"

TEST(StatExp, LevelsBoundsAndOrder) {
    EXPECT_STREQ(stat_exp_level_name(5), "Kaizo");
    EXPECT_STREQ(stat_exp_level_name(7), "");
    // The rental scale runs the other way: level 2 gives a rental 36863, the opponent's level 4
    // value. Level 6 takes its value from the custom field, 0 here.
    const struct {
        int level;
        uint16_t opponent;
        uint16_t rental;
    } levels[] = {{1, 0, 65535}, {2, 4096, 36863}, {3, 16384, 16384}, {4, 36863, 4096}, {5, 65535, 0}, {6, 0, 0}};
    for (const auto& c : levels) {
        EXPECT_EQ(stat_exp_level_value(c.level, 0), c.opponent) << c.level;
        EXPECT_EQ(stat_exp_level_value(c.level, 1), c.rental) << c.level;
    }
    // Starting from 1 shows that the bounds are really written, since the default lower bound is
    // 0.
    uint16_t lower = 1;
    uint16_t upper = 1;
    stat_exp_bounds(stat_exp_limits_default(), 0, &lower, &upper);
    EXPECT_EQ(lower, 0);
    EXPECT_EQ(upper, 65535);
    EXPECT_EQ(stat_exp_any_limit(stat_exp_limits_default()), 0);
    EXPECT_EQ(stat_exp_lower(stat_exp_limits_default(), 0, &lower), 0);

    // Rental {Casual, Kaizo} is inverted (65535 above 0): the edited bound wins.
    StatExpLimits raised{1, 0, 5, 0};
    // The last argument says which bound was edited: 1 keeps the lower and moves the upper to it,
    // 0 does the reverse. The result tells whether anything changed.
    EXPECT_EQ(stat_exp_fix_order(&raised, 1, 1), 1);
    EXPECT_EQ(raised.upperLevel, 1);
    StatExpLimits lowered{1, 0, 5, 0};
    EXPECT_EQ(stat_exp_fix_order(&lowered, 1, 0), 1);
    EXPECT_EQ(lowered.lowerLevel, 5);
    StatExpLimits fine{2, 0, 4, 0};
    EXPECT_EQ(stat_exp_fix_order(&fine, 0, 1), 0);

    uint16_t values[5] = {100, 5000, 40000, 0, 65535};
    // The array is clamped in place to 4096..36863, the opponent's values for levels 2 and 4.
    EXPECT_EQ(stat_exp_clamp({2, 0, 4, 0}, 0, values), 4096);
    const uint16_t clamped[5] = {4096, 5000, 36863, 4096, 36863};
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(values[i], clamped[i]) << i;
    }
}

// The list runs rental lower, rental upper, opponent lower, opponent upper. "C1000" becomes level
// 6 with custom value 1000, 70000 is capped at 65535, an unknown level 9 or a missing entry
// becomes 0, and a fifth entry is ignored.
TEST(StatExp, SwitchListFillsBothKinds) {
    const struct {
        const char* text;
        int kind;
        StatExpLimits expected;
    } cases[] = {
        {"1,5,C1000,9", 1, {1, 0, 5, 65535}},
        {"1,5,C1000,9", 0, {6, 1000, 0, 65535}},
        {"c70000", 1, {6, 65535, 0, 65535}},
        {"2", 0, {0, 0, 0, 65535}},
        {"0,0,3,4,6", 0, {3, 0, 4, 65535}},
    };
    for (const auto& c : cases) {
        setenv("PORT_STATEXP", c.text, 1);
        // The new value of the variable is seen only after this reset.
        rt_env_reset_for_tests();
        StatExpLimits got{};
        enh_stat_exp_get(c.kind, &got);
        EXPECT_EQ(got.lowerLevel, c.expected.lowerLevel) << c.text << " " << c.kind;
        EXPECT_EQ(got.lowerCustom, c.expected.lowerCustom) << c.text << " " << c.kind;
        EXPECT_EQ(got.upperLevel, c.expected.upperLevel) << c.text << " " << c.kind;
        EXPECT_EQ(got.upperCustom, c.expected.upperCustom) << c.text << " " << c.kind;
    }
    unsetenv("PORT_STATEXP");
    rt_env_reset_for_tests();
}

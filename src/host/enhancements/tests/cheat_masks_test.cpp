/*
 * Checks where a cheat's mask of four player bits comes from: PORT_CHEATS, once set, answers for
 * all eight cheats, even when empty, and otherwise the gCheats variables do.
 */
#include <gtest/gtest.h>

#include "EnhFixture.h"
#include "host/enhancements/CheatMasks.h"

namespace {

using CheatMasks = EnhFixture;

TEST_F(CheatMasks, SwitchReplacesAllVariables) {
    // No case below expects 9, so a variable showing through the switch would be noticed.
    for (const char* key : {"InfiniteHp", "InfinitePp", "NoStatus", "NeverMiss", "FoeNeverHits", "MoveFirst",
                            "PerfectStats", "FoeMinStats"}) {
        CVarSetInteger((std::string("gCheats.") + key).c_str(), 9);
    }
    // Masks stand in the order of the keys above. Only the low four bits count, so 0x1F gives 15
    // and 16 gives 0; 017 is octal 15. A name must match whole, and 5x reads as 5.
    const struct {
        const char* text;
        int32_t masks[8];
    } cases[] = {
        {"InfiniteHp=15,MoveFirst:0x3", {15, 0, 0, 0, 0, 3, 0, 0}},
        {"", {0, 0, 0, 0, 0, 0, 0, 0}},
        {"XInfiniteHp=1 InfiniteHp=2", {2, 0, 0, 0, 0, 0, 0, 0}},
        {"InfiniteHp=0x1F,InfinitePp=017,NoStatus=16", {15, 15, 0, 0, 0, 0, 0, 0}},
        {"NeverMiss 5,FoeNeverHits=5x,PerfectStats=", {0, 0, 0, 0, 5, 0, 0, 0}},
        {"FoeMinStats:8 InfiniteHpX=3", {0, 0, 0, 0, 0, 0, 0, 8}},
    };
    for (const auto& c : cases) {
        Env("PORT_CHEATS", c.text);
        for (int32_t i = 0; i < 8; i++) {
            EXPECT_EQ(enh_cheat_mask(i), c.masks[i]) << "'" << c.text << "' cheat " << i;
        }
    }
}

TEST_F(CheatMasks, VariablesWithoutTheSwitch) {
    CVarSetInteger("gCheats.NeverMiss", 5);
    CVarSetInteger("gCheats.InfiniteHp", 0x35);
    EXPECT_EQ(enh_cheat_mask(3), 5) << "players 1 and 3";
    // 0x35 keeps only its low four bits, 5.
    EXPECT_EQ(enh_cheat_mask(0), 5);
    EXPECT_EQ(enh_cheat_mask(1), 0);
    EXPECT_EQ(enh_cheat_mask(8), 0);
    EXPECT_EQ(enh_cheat_mask(-1), 0);
    // The page's change acts at once.
    CVarSetInteger("gCheats.NeverMiss", 2);
    EXPECT_EQ(enh_cheat_mask(3), 2);
}

}  // namespace

// The parade counting game run by its range on the mini-games' harness, as the mini-game mode runs
// it: B on the page, a whole board game of four computer players through five rounds to the
// banner, demo play ending with 3; the heap the same after every way out.
#include <gtest/gtest.h>

#include <vector>

#include "data/minigame.h"
#include "fragments/parade_count/parade_count.h"
#include "fragments/minigame_library/minigame_library.h"
#include "game_link.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel_testing.h"
#include "models/model_loader.h"
#include "synth_cart/Areas.h"
#include "testing/MiniGameHarness.h"

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000;

struct Outcome : Testing::OverlayRun {
    int32_t round = -1;
    int32_t score[4] = {};
    uint8_t flags[4] = {};
};

class ParadeFlow : public Testing::OverlayFlowTest {
protected:
    Outcome Play(const Testing::MgContextSpec& spec, std::vector<Testing::PadRow> pads) {
        static Outcome run;
        run = {};
        const auto read = [] {
            run.round = gParadeState.round;
            for (int p = 0; p < 4; p++) {
                run.score[p] = gParadeState.score[p];
                run.flags[p] = gMgContext.players[p].flags;
            }
        };
        static_cast<Testing::OverlayRun&>(run) =
            PlayOverlay("parade-count", kLinkRange_fragment59, spec, std::move(pads), read,
                        [] { ModelLoader_StartThread(); });  // the question's portraits load through it
        return run;
    }
};

TEST_F(ParadeFlow, BOnThePageLeavesWithZero) {
    const Outcome run = Play({.humans = 15}, Testing::Presses({{40, kB}}));
    EXPECT_EQ(run.result, 0u);
    EXPECT_EQ(run.free_after, run.free_before);
    EXPECT_EQ(Testing::Recorded("Sound_PlayEventEffect 3").size(), 1u);
}

TEST_F(ParadeFlow, ABoardGameOfFourComputersRunsFiveRoundsAndEndsWithTwo) {
    // START on the page, then A on the banner until it closes.
    std::vector<Testing::PadRow> pads = {{40, 1, 0x1000}, {44, 1, 0}};
    for (uint64_t f = 3000; f < 12000; f += 20) {
        pads.push_back({f, 1, kA});
        pads.push_back({f + 4, 1, 0});
    }
    const Outcome run = Play({.kind = 1, .level = 0, .humans = 0}, pads);
    EXPECT_EQ(run.result, 2u);
    EXPECT_EQ(run.free_after, run.free_before);
    EXPECT_EQ(run.round, 4);
    int32_t best = 0;
    for (int32_t score : run.score) {
        best = score > best ? score : best;
    }
    EXPECT_GT(best, 0);
    for (int p = 0; p < 4; p++) {
        EXPECT_LE(run.score[p], 100) << p;
        EXPECT_EQ((run.flags[p] & kMgWinner) != 0, run.score[p] == best) << p << " " << run.score[p];
    }
    EXPECT_EQ(Testing::Recorded("Sound_Play 16139").size(), 1u);
    EXPECT_EQ(Testing::Recorded("Sound_Play 16135").size(), 4u);
    EXPECT_EQ(Testing::Recorded("Music_Start 31").size(), 1u);
}

TEST_F(ParadeFlow, DemoPlayEndsWithThree) {
    const Outcome run = Play({.kind = kMgKindDemo, .humans = 0}, {});
    EXPECT_EQ(run.result, 3u);
    EXPECT_EQ(run.free_after, run.free_before);
    EXPECT_EQ(Testing::Recorded("Sound_HandleControlId 4095").size(), 1u);
}

}  // namespace

// The box dash run by its range on the mini-games' harness, as the mini-game mode runs it: B on
// the page, a whole board game of four computer players through five rounds to the banner, demo
// play ending with 3; the heap the same after every way out.
#include <gtest/gtest.h>

#include <vector>

#include "data/minigame.h"
#include "fragments/box_dash/box_dash.h"
#include "fragments/minigame_library/minigame_library.h"
#include "game_link.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel_testing.h"
#include "synth_cart/Areas.h"
#include "testing/MiniGameHarness.h"

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000;

struct Outcome : Testing::OverlayRun {
    int32_t round = -1;
    int32_t score[4] = {};
    uint8_t flags[4] = {};
};

class BoxDashFlow : public Testing::OverlayFlowTest {
protected:
    Outcome Play(const Testing::MgContextSpec& spec, std::vector<Testing::PadRow> pads) {
        static Outcome run;
        run = {};
        const auto read = [] {
            run.round = gBoxDashGame.round;
            for (int p = 0; p < 4; p++) {
                run.score[p] = gBoxDashGame.score[p];
                run.flags[p] = gMgContext.players[p].flags;
            }
        };
        static_cast<Testing::OverlayRun&>(run) =
            PlayOverlay("box-dash", kLinkRange_fragment61, spec, std::move(pads), read);
        return run;
    }
};

TEST_F(BoxDashFlow, BOnThePageLeavesWithZero) {
    const Outcome run = Play({.humans = 15}, Testing::Presses({{40, kB}}));
    EXPECT_EQ(run.result, 0u);
    EXPECT_EQ(run.free_after, run.free_before);
    EXPECT_EQ(Testing::Recorded("Sound_PlayEventEffect 3").size(), 1u);
}

TEST_F(BoxDashFlow, ABoardGameOfFourComputersRunsFiveRoundsAndEndsWithTwo) {
    std::vector<Testing::PadRow> pads = {{40, 1, 0x1000}, {44, 1, 0}};
    for (uint64_t f = 3000; f < 20000; f += 20) {
        pads.push_back({f, 1, kA});
        pads.push_back({f + 4, 1, 0});
    }
    const Outcome run = Play({.kind = 1, .level = 2, .humans = 0}, pads);
    EXPECT_EQ(run.result, 2u);
    EXPECT_EQ(run.free_after, run.free_before);
    EXPECT_GE(run.round, 5);
    int32_t best = -1, top = 0;
    for (int32_t score : run.score) {
        best = score > best ? score : best;
    }
    for (int32_t score : run.score) {
        top += score == best;
    }
    EXPECT_GT(best, 0);
    for (int p = 0; p < 4; p++) {
        EXPECT_EQ((run.flags[p] & kMgWinner) != 0, top < 4 && run.score[p] == best) << p << " " << run.score[p];
    }
    EXPECT_GE(Testing::Recorded("Sound_PlayVariantAt 44802").size(), 5u);  // dashes and lunges
}

TEST_F(BoxDashFlow, DemoPlayEndsWithThree) {
    const Outcome run = Play({.kind = kMgKindDemo, .humans = 0}, {});
    EXPECT_EQ(run.result, 3u);
    EXPECT_EQ(run.free_after, run.free_before);
}

}  // namespace

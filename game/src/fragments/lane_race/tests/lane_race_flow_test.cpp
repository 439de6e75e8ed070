// The lane race run by its range on the mini-games' harness, as the mini-game mode runs it: B on
// the page, a whole board race of four computer runners over the synthetic course to the banner,
// demo play ending with 3; the heap the same after every way out.
#include <gtest/gtest.h>

#include <vector>

#include "data/minigame.h"
#include "fragments/lane_race/lane_race.h"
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
    int32_t play_frames = -1;
    int32_t finishers = 0;
    int32_t segments[4] = {};
    int32_t rank[4] = {};
    uint8_t flags[4] = {};
};

class LaneRaceFlow : public Testing::OverlayFlowTest {
protected:
    Outcome Play(const Testing::MgContextSpec& spec, std::vector<Testing::PadRow> pads) {
        static Outcome run;
        run = {};
        const auto read = [] {
            run.play_frames = gLaneRaceState.play_frames;
            run.finishers = gLaneRaceState.finishers;
            for (int p = 0; p < 4; p++) {
                run.segments[p] = gLaneRaceRunners[p].segments;
                run.rank[p] = gLaneRaceRunners[p].rank;
                run.flags[p] = gMgContext.players[p].flags;
            }
        };
        static_cast<Testing::OverlayRun&>(run) =
            PlayOverlay("lane-race", kLinkRange_fragment55, spec, std::move(pads), read);
        return run;
    }
};

TEST_F(LaneRaceFlow, BOnThePageLeavesWithZero) {
    const Outcome run = Play({.humans = 15}, Testing::Presses({{40, kB}}));
    EXPECT_EQ(run.result, 0u);
    EXPECT_EQ(run.free_after, run.free_before);
    EXPECT_EQ(Testing::Recorded("Sound_PlayEventEffect 3").size(), 1u);
}

TEST_F(LaneRaceFlow, ABoardRaceOfFourComputersEndsWithTwoAndTheFirstOverTheLineWinning) {
    std::vector<Testing::PadRow> pads = {{40, 1, 0x1000}, {44, 1, 0}};
    for (uint64_t f = 2000; f < 12000; f += 20) {
        pads.push_back({f, 1, kA});
        pads.push_back({f + 4, 1, 0});
    }
    const Outcome run = Play({.kind = 1, .level = 3, .humans = 0}, pads);
    EXPECT_EQ(run.result, 2u);
    EXPECT_EQ(run.free_after, run.free_before);
    EXPECT_EQ(run.finishers, 4);
    int winners = 0;
    for (int p = 0; p < 4; p++) {
        EXPECT_EQ(run.segments[p], 20) << p;
        const bool won = (run.flags[p] & kMgWinner) != 0;
        winners += won;
        EXPECT_EQ(won, run.rank[p] == 1) << p;
    }
    EXPECT_GE(winners, 1);
    EXPECT_GT(run.play_frames, 0);
    EXPECT_EQ(Testing::Recorded("Music_Start 46").size(), 1u);
}

TEST_F(LaneRaceFlow, DemoPlayEndsWithThree) {
    const Outcome run = Play({.kind = kMgKindDemo, .humans = 0}, {});
    EXPECT_EQ(run.result, 3u);
    EXPECT_EQ(run.free_after, run.free_before);
    EXPECT_EQ(Testing::Recorded("Sound_HandleControlId 4095").size(), 1u);
}

}  // namespace

// The drop-timing game run by its range on the mini-games' harness, as the mini-game mode runs it:
// B on the page, a whole board game of three drops to the banner, demo play ending with 3; the
// heap the same after every way out.
// On the synthetic minigame-pages and drop-timing areas: B on the page leaves with 0; a board game
// of three drops without a press ends with 2 and four winners, all four losing with their loser
// effects fading in.
#include <gtest/gtest.h>

#include <vector>

#include "data/minigame.h"
#include "fragments/drop_timing/drop_timing.h"
#include "fragments/minigame_library/minigame_library.h"
#include "game_link.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel_testing.h"
#include "synth_cart/Areas.h"
#include "testing/MiniGameHarness.h"

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000, kStart = 0x1000;

struct Outcome : Testing::OverlayRun {
    int32_t round = -1;
    uint8_t flags[4] = {};
    int32_t pose[4] = {};
    bool loser_shown[4] = {};
    int32_t loser_alpha[4] = {};
};

class DropTimingFlow : public Testing::OverlayFlowTest {
protected:
    Outcome Play(const Testing::MgContextSpec& spec, std::vector<Testing::PadRow> pads) {
        static Outcome run;
        run = {};
        const auto read = [] {
            run.round = gFallTimingState.round;
            for (int p = 0; p < 4; p++) {
                run.flags[p] = gMgContext.players[p].flags;
                run.pose[p] = gFallTimingPlayers[p].pose;
                run.loser_shown[p] = gFallTimingLoserObjects[p].node.first_child != nullptr;
                run.loser_alpha[p] = gFallTimingLoserObjects[p].fade;
            }
        };
        static_cast<Testing::OverlayRun&>(run) =
            PlayOverlay("drop-timing", kLinkRange_fragment53, spec, std::move(pads), read);
        return run;
    }
};

TEST_F(DropTimingFlow, BOnThePageLeavesWithZero) {
    const Outcome run = Play({.humans = 15}, Testing::Presses({{40, kB}}));
    EXPECT_EQ(run.result, 0u);
    EXPECT_EQ(run.free_after, run.free_before);
    EXPECT_EQ(Testing::CountRecorded(SoundLine("Sound_PlayEventEffect", kSoundEventBack)), 1u);
}

// Nobody presses: four totals of 0, four winners, and no creature takes the win pose: all four
// lose (pose 6), and from frame 60 of that animation their loser effects fade in.
TEST_F(DropTimingFlow, ABoardGameOfThreeDropsEndsWithTwoAndFourWinners) {
    // A on the banner until it closes.
    std::vector<Testing::PadRow> pads = Testing::Presses({{40, kStart}});
    for (uint64_t f = 1500; f < 12000; f += 20) {
        pads.push_back({f, 1, kA});
        pads.push_back({f + 4, 1, 0});
    }
    const Outcome run = Play({.kind = 1, .humans = 15}, pads);
    EXPECT_EQ(run.result, 2u);
    EXPECT_EQ(run.round, 3);
    EXPECT_EQ(run.free_after, run.free_before);
    for (int p = 0; p < 4; p++) {
        EXPECT_NE(run.flags[p] & kMgWinner, 0) << p;
        EXPECT_EQ(run.pose[p], 6) << p;
        EXPECT_TRUE(run.loser_shown[p]) << p;
        EXPECT_GT(run.loser_alpha[p], 5) << p;
    }
    EXPECT_EQ(Testing::CountRecorded(SoundLine("Sound_Play", kSoundRequestStart)), 1u);
    EXPECT_EQ(Testing::Recorded("Music_Start 19").size(), 3u);
}

TEST_F(DropTimingFlow, DemoPlayEndsWithThree) {
    const Outcome run = Play({.kind = kMgKindDemo, .humans = 0}, {});
    EXPECT_EQ(run.result, 3u);
    EXPECT_EQ(run.free_after, run.free_before);
    EXPECT_EQ(Testing::CountRecorded(SoundLine("Sound_HandleControlId", kSoundRequestRestartEffects)), 1u);
}

}  // namespace

// The parade counting game run by its range on the mini-games' harness, as the mini-game mode runs
// it: B on the page, a whole board game of four computer players through five rounds to the
// banner, demo play ending with 3; the heap the same after every way out.
// On the synthetic parade-count area: B on the page leaves with 0, the board game ends with 2 and
// the winners are those with the best total.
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

struct Outcome : Testing::OverlayRun {
    int32_t round = -1;
    int32_t score[4] = {};
    uint8_t flags[4] = {};
};

class ParadeFlow : public Testing::MiniGameFlowTest<Outcome> {
protected:
    ParadeFlow()
        : MiniGameFlowTest("parade-count", kLinkRange_fragment59, [](Outcome* run) {
              run->round = gParadeState.round;
              for (int p = 0; p < 4; p++) {
                  run->score[p] = gParadeState.score[p];
                  run->flags[p] = gMgContext.players[p].flags;
              }
          }, [] { ModelLoader_StartThread(); }) {}  // the question's portraits load through it
};

TEST_F(ParadeFlow, BOnThePageLeavesWithZero) {
    ExpectBOnThePageLeavesWithZero();
}

TEST_F(ParadeFlow, ABoardGameOfFourComputersRunsFiveRoundsAndEndsWithTwo) {
    // START on the page, then A on the banner until it closes.
    const std::vector<Testing::PadRow> pads = APresses(3000, 12000);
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
    EXPECT_EQ(Testing::CountRecorded(SoundLine("Sound_Play", kSoundRequestParadeFinalQuestion)), 1u);
    EXPECT_EQ(Testing::CountRecorded(SoundLine("Sound_Play", kSoundRequestParadeQuestion)), 4u);
    EXPECT_EQ(Testing::Recorded("Music_Start 31").size(), 1u);
}

TEST_F(ParadeFlow, DemoPlayEndsWithThree) {
    ExpectDemoPlayEndsWithThree();
    EXPECT_EQ(Testing::CountRecorded(SoundLine("Sound_HandleControlId", kSoundRequestRestartEffects)), 1u);
}

}  // namespace

// The box dash run by its range on the mini-games' harness, as the mini-game mode runs it: B on
// the page, a whole board game of four computer players through five rounds to the banner, demo
// play ending with 3; the heap the same after every way out.
// On the synthetic box-dash area: B on the page leaves with 0; the board game ends with 2 and the
// winners are those with the best score.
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

struct Outcome : Testing::OverlayRun {
    int32_t round = -1;
    int32_t score[4] = {};
    uint8_t flags[4] = {};
};

class BoxDashFlow : public Testing::MiniGameFlowTest<Outcome> {
protected:
    BoxDashFlow()
        : MiniGameFlowTest("box-dash", kLinkRange_fragment61, [](Outcome* run) {
              run->round = gBoxDashGame.round;
              for (int p = 0; p < 4; p++) {
                  run->score[p] = gBoxDashGame.score[p];
                  run->flags[p] = gMgContext.players[p].flags;
              }
          }) {}
};

TEST_F(BoxDashFlow, BOnThePageLeavesWithZero) {
    ExpectBOnThePageLeavesWithZero();
}

TEST_F(BoxDashFlow, ABoardGameOfFourComputersRunsFiveRoundsAndEndsWithTwo) {
    const std::vector<Testing::PadRow> pads = APresses(3000, 20000);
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
    size_t presses = 0;  // dashes and lunges, each with its player's variant
    for (int p = 0; p < 4; p++) {
        presses += Testing::CountRecorded(SoundLine("Sound_PlayVariantAt", kSoundRequestBoxDashPress, p));
    }
    EXPECT_GE(presses, 5u);
}

TEST_F(BoxDashFlow, DemoPlayEndsWithThree) {
    ExpectDemoPlayEndsWithThree();
}

}  // namespace

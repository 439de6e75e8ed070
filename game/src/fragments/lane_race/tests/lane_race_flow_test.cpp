// The lane race run by its range on the mini-games' harness, as the mini-game mode runs it: B on
// the page, a whole board race of four computer runners over the synthetic course to the banner,
// demo play ending with 3; the heap the same after every way out.
// B on the page leaves with 0 and no HUD icon in the library's root; the board race ends with 2 and
// the winners are those first over the line.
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

struct Outcome : Testing::OverlayRun {
    int32_t play_frames = -1;
    int32_t finishers = 0;
    int32_t segments[4] = {};
    int32_t rank[4] = {};
    uint8_t flags[4] = {};
    int32_t icons_in_library_root = 0;
};

// The HUD icons still hanging in the library's scene root (one ring walk).
int32_t IconsInLibraryRoot() {
    int32_t n = 0;
    GraphNode* first = gMgSceneRoot.first_child;
    for (GraphNode* c = first; c != nullptr;) {
        for (const ModelObject& icon : gLaneRaceIconModels) {
            n += c == &icon.node;
        }
        c = c->next;
        if (c == first) {
            break;
        }
    }
    return n;
}

class LaneRaceFlow : public Testing::MiniGameFlowTest<Outcome> {
protected:
    LaneRaceFlow()
        : MiniGameFlowTest("lane-race", kLinkRange_fragment55, [](Outcome* run) {
              run->play_frames = gLaneRaceState.play_frames;
              run->finishers = gLaneRaceState.finishers;
              for (int p = 0; p < 4; p++) {
                  run->segments[p] = gLaneRaceRunners[p].segments;
                  run->rank[p] = gLaneRaceRunners[p].rank;
                  run->flags[p] = gMgContext.players[p].flags;
              }
              run->icons_in_library_root = IconsInLibraryRoot();
          }) {}
};

// Leaving from the page, where the HUD icons show, leaves none of them in the library's scene
// root, which the next game draws.
TEST_F(LaneRaceFlow, BOnThePageLeavesWithZeroAndNoIconInTheLibrarysRoot) {
    ExpectBOnThePageLeavesWithZero();
    EXPECT_EQ(Play({.humans = 15}, Testing::Presses({{40, 0x4000}})).icons_in_library_root, 0);
}

TEST_F(LaneRaceFlow, ABoardRaceOfFourComputersEndsWithTwoAndTheFirstOverTheLineWinning) {
    const std::vector<Testing::PadRow> pads = APresses(2000, 12000);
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
    ExpectDemoPlayEndsWithThree();
    EXPECT_EQ(Testing::CountRecorded(SoundLine("Sound_HandleControlId", kSoundRequestRestartEffects)), 1u);
}

}  // namespace

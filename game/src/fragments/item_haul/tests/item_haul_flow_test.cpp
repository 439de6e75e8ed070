// The item haul run by its range on the mini-games' harness, as the mini-game mode runs it: B on
// the page, a board game of four computer players to the tally and the banner, demo play ending
// with 3, play again from the after-game menu; the heap the same after every way out.
// On the synthetic minigame-pages and item-haul areas: B on the page leaves with 0; the board game
// ends with 2 and the best scores win.
#include <gtest/gtest.h>

#include <vector>

#include "data/minigame.h"
#include "fragments/item_haul/item_haul.h"
#include "fragments/minigame_library/minigame_library.h"
#include "game_link.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel_testing.h"
#include "synth_cart/Areas.h"
#include "testing/MiniGameHarness.h"

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000, kDown = 0x0400;

struct Outcome : Testing::OverlayRun {
    int32_t score[4] = {};
    int32_t delivered[4] = {};
    uint8_t flags[4] = {};
    int32_t tallyDone = 0;
    bool modelled[16] = {};  // the scene objects holding a graph at the end
    bool stage = false;
};

class ItemHaulFlow : public Testing::OverlayFlowTest {
protected:
    Outcome Play(const Testing::MgContextSpec& spec, std::vector<Testing::PadRow> pads) {
        static Outcome run;
        run = {};
        const auto read = [] {
            for (int p = 0; p < 4; p++) {
                run.score[p] = gHaulState.score[p];
                run.delivered[p] = gHaulState.delivered[p];
                run.flags[p] = gMgContext.players[p].flags;
            }
            run.tallyDone = gHaulState.tallyDone;
            for (int c = 0; c < 16; c++) {
                run.modelled[c] = gItemHaulObjects[c].node.first_child != nullptr;
            }
            run.stage = gItemHaulScene.stage != nullptr;
        };
        static_cast<Testing::OverlayRun&>(run) =
            PlayOverlay("item-haul", kLinkRange_fragment60, spec, std::move(pads), read);
        return run;
    }
};

TEST_F(ItemHaulFlow, BOnThePageLeavesWithZero) {
    const Outcome run = Play({.humans = 15}, Testing::Presses({{40, kB}}));
    EXPECT_EQ(run.result, 0u);
    EXPECT_EQ(run.free_after, run.free_before);
    EXPECT_EQ(Testing::CountRecorded(SoundLine("Sound_PlayEventEffect", kSoundEventBack)), 1u);
}

TEST_F(ItemHaulFlow, ABoardGameOfFourComputersEndsWithTwoAndTheBestScoresWin) {
    std::vector<Testing::PadRow> pads;
    for (uint64_t f = 300; f < 6000; f += 20) {
        pads.push_back({f, 1, kA});
        pads.push_back({f + 4, 1, 0});
    }
    const Outcome run = Play({.kind = 1, .level = 3, .humans = 0}, pads);
    EXPECT_EQ(run.result, 2u);
    EXPECT_EQ(run.free_after, run.free_before);
    EXPECT_EQ(run.tallyDone, 1);
    int best = 0, delivered = 0;
    for (int p = 0; p < 4; p++) {
        best = std::max(best, run.score[p]);
        delivered += run.delivered[p];
    }
    EXPECT_GT(delivered, 0);
    int winners = 0;
    for (int p = 0; p < 4; p++) {
        const bool won = (run.flags[p] & kMgWinner) != 0;
        winners += won;
        EXPECT_EQ(won, run.score[p] == best) << p << " " << run.score[p];
    }
    EXPECT_GE(winners, 1);
    // The synthetic image's stage and models: the play objects hold the players' creatures and
    // stacks, the pre-game objects have left.
    EXPECT_TRUE(run.stage);
    for (int c = 0; c < 16; c++) {
        EXPECT_EQ(run.modelled[c], c < 8) << c;
    }
    EXPECT_EQ(Testing::Recorded("Music_Start 52").size(), 1u);
    EXPECT_EQ(Testing::CountRecorded(SoundLine("Sound_Play", kSoundRequestTimeUp)), 1u);
}

TEST_F(ItemHaulFlow, PlayAgainBringsThePageAndItsCreaturesBackInTheSameRegion) {
    // START, a game of four idle humans, A on the banner and on the after-game menu's first
    // choice (play again), then B on the next page.
    std::vector<Testing::PadRow> pads = {{40, 1, 0x1000}, {44, 1, 0}};
    for (uint64_t f = 4000; f < 6500; f += 100) {
        pads.push_back({f, 1, kA});
        pads.push_back({f + 4, 1, 0});
    }
    for (uint64_t f = 7000; f < 9000; f += 100) {
        pads.push_back({f, 1, kB});
        pads.push_back({f + 4, 1, 0});
    }
    const Outcome run = Play({.humans = 15}, pads);
    EXPECT_EQ(run.result, 0u);
    EXPECT_EQ(run.free_after, run.free_before);
    EXPECT_EQ(Testing::Recorded("Music_Start 52").size(), 1u);  // one game played
    EXPECT_EQ(run.score[0], 0);
    // The page's creatures and stacks are back; the play objects have given their models up.
    for (int c = 0; c < 16; c++) {
        EXPECT_EQ(run.modelled[c], c >= 8) << c;
    }
}

TEST_F(ItemHaulFlow, DemoPlayEndsWithThree) {
    const Outcome run = Play({.kind = kMgKindDemo, .humans = 0}, {});
    EXPECT_EQ(run.result, 3u);
    EXPECT_EQ(run.free_after, run.free_before);
    EXPECT_EQ(Testing::CountRecorded(SoundLine("Sound_HandleControlId", kSoundRequestRestartEffects)), 1u);
}

}  // namespace

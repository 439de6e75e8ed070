// The lamp-press game run by its range on the mini-games' harness, as the mini-game mode runs it:
// B on the page, a whole board game of four computer players to the goal and the banner (their
// poses running on the synthetic models' animations), demo play ending with 3; the heap the same
// after every way out.
// On the synthetic minigame-pages and lamp-press areas: B on the page leaves with 0; the board game
// ends with 2 and the winners are those at the goal; each page creature points once and holds
// between START and the last count.
#include <gtest/gtest.h>

#include <vector>

#include "data/minigame.h"
#include "fragments/lamp_press/lamp_press.h"
#include "fragments/minigame_library/minigame_library.h"
#include "game_link.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel_testing.h"
#include "synth_cart/Areas.h"
#include "testing/MiniGameHarness.h"

namespace {

// Each player's sound as its creature points at its lamp, and while it holds the pose.
constexpr SoundRequest kPointSounds[4] = {kSoundRequestLampPressPoint1, kSoundRequestLampPressPoint2,
                                          kSoundRequestLampPressPoint3, kSoundRequestLampPressPoint4};
constexpr SoundRequest kHeldSounds[4] = {kSoundRequestLampPressPointing1, kSoundRequestLampPressPointing2,
                                         kSoundRequestLampPressPointing3, kSoundRequestLampPressPointing4};

struct Outcome : Testing::OverlayRun {
    int32_t tick = -1;
    int32_t power[4] = {};
    uint8_t flags[4] = {};
};

class LampPressFlow : public Testing::MiniGameFlowTest<Outcome> {
protected:
    LampPressFlow()
        : MiniGameFlowTest("lamp-press", kLinkRange_fragment54, [](Outcome* run) {
              run->tick = gLampPressState.tick;
              for (int p = 0; p < 4; p++) {
                  run->power[p] = gLampPressPlayers[p].power;
              }
              for (int p = 0; p < 4; p++) {
                  run->flags[p] = gMgContext.players[p].flags;
              }
          }) {}
};

TEST_F(LampPressFlow, BOnThePageLeavesWithZero) {
    ExpectBOnThePageLeavesWithZero();
}

TEST_F(LampPressFlow, ABoardGameOfFourComputersEndsWithTwoAtTheGoal) {
    // Four computer players of strength 1; A on the banner until it closes.
    const std::vector<Testing::PadRow> pads = APresses(300, 12000, false);
    const Outcome run = Play({.kind = 1, .level = 3, .humans = 0}, pads);
    EXPECT_EQ(run.result, 2u);
    EXPECT_EQ(run.free_after, run.free_before);
    int winners = 0;
    for (int p = 0; p < 4; p++) {
        const bool won = (run.flags[p] & kMgWinner) != 0;
        winners += won;
        EXPECT_EQ(won, run.power[p] >= 80) << p << " " << run.power[p];
    }
    EXPECT_GE(winners, 1);
    EXPECT_GT(run.tick, 0);
    EXPECT_EQ(Testing::Recorded("Music_Start 21").size(), 1u);
}

// On the synthetic image's models a pointing pose runs its animation, so its sound plays on the
// frames after the press (a pose without an animation ends on the next frame, before its sound).
TEST_F(LampPressFlow, APointingPosePlaysOutOnTheCreaturesAnimation) {
    const std::vector<Testing::PadRow> pads = APresses(300, 12000, false);
    const Outcome run = Play({.kind = 1, .level = 3, .humans = 0}, pads);
    ASSERT_EQ(run.result, 2u);
    for (int p = 0; p < 4; p++) {
        const size_t held = Testing::CountRecorded(SoundLine("Sound_PlayForSide", kHeldSounds[p], p));
        const size_t pointed = Testing::CountRecorded(SoundLine("Sound_PlayForSide", kPointSounds[p], p));
        EXPECT_GT(pointed, 0u) << p;
        EXPECT_GT(held, pointed / 2) << "the pose lasts past its first frame: " << p;
    }
}

// Between START on the page and the countdown's last count, each pre-game creature points at its
// lamp once (its pointing sound) and holds the pose while the fade runs (the held sound every
// frame); the page's sparks are gone once the game is over.
TEST_F(LampPressFlow, OnTheWayToPlayEachPageCreaturePointsAndHolds) {
    const std::vector<Testing::PadRow> pads = APresses(300, 12000, false);
    static int32_t sparks;
    sparks = -1;
    const auto read = [] { sparks = LampPress_PageSparkCount(); };
    const Testing::OverlayRun run = PlayOverlay("lamp-press", kLinkRange_fragment54,
                                                {.kind = 1, .level = 3, .humans = 0}, pads, read);
    ASSERT_EQ(run.result, 2u);
    const std::vector<std::string> all = KernelTesting::Recorder::Get().Entries();
    size_t start = all.size(), go = all.size();
    for (size_t k = 0; k < all.size(); k++) {
        if (start == all.size() && all[k] == SoundLine("Sound_Play", kSoundRequestStart)) {
            start = k;
        } else if (start != all.size() && all[k] == SoundLine("Sound_Play", kSoundRequestCountdownGo)) {
            go = k;
            break;
        }
    }
    ASSERT_LT(go, all.size()) << "START and the last count";
    for (int p = 0; p < 4; p++) {
        const std::string pointed = SoundLine("Sound_PlayForSide", kPointSounds[p], p);
        const std::string held = SoundLine("Sound_PlayForSide", kHeldSounds[p], p);
        int n_pointed = 0, n_held = 0;
        for (size_t k = start; k < go; k++) {
            n_pointed += all[k] == pointed;
            n_held += all[k] == held;
        }
        EXPECT_EQ(n_pointed, 1) << p;
        EXPECT_GT(n_held, 5) << "held while the 20-frame fade runs: " << p;
    }
    EXPECT_EQ(sparks, 0);
}

TEST_F(LampPressFlow, DemoPlayEndsWithThree) {
    ExpectDemoPlayEndsWithThree();
    EXPECT_EQ(Testing::CountRecorded(SoundLine("Sound_HandleControlId", kSoundRequestRestartEffects)), 1u);
}

}  // namespace

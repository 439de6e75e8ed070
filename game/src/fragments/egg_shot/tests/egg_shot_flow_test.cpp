// The egg shot run by its range on the mini-games' harness, as the mini-game mode runs it, on the
// synthetic diamond: B on the page, whole board rounds of four computers (60 seconds, the banner,
// the winners by score), playing again, the pause menu's leave entries, demo play; the heap the
// same after every way out.
// The synthetic minigame-pages and egg-shot areas, whose tables tests/map/ places: a falling
// diamond, so that eggs roll out and score.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "data/minigame.h"
#include "fragments/egg_shot/egg_shot.h"
#include "game_link.h"
#include "kernel/video.h"
#include "kernel_testing.h"
#include "testing/MiniGameHarness.h"

namespace {

constexpr uint16_t kB = 0x4000, kDown = 0x0400;

struct Outcome : Testing::OverlayRun {
    int32_t scores[4] = {};
    uint8_t flags[4] = {};
    int32_t eggs = 0, timer = -1, mesh_count = -1;
};

class EggShotFlow : public Testing::OverlayFlowTest {
protected:
    Outcome Play(const Testing::MgContextSpec& spec, std::vector<Testing::PadRow> pads, int32_t rate = 60) {
        static Outcome run;
        run = {};
        const auto read = [] {
            for (int p = 0; p < 4; p++) {
                run.scores[p] = gEggShot.players[p].score;
                run.flags[p] = gMgContext.players[p].flags;
            }
            run.eggs = gEggShot.tuning.eggs.value;
            run.timer = gEggShot.timer;
            run.mesh_count = gEggShot.mesh_count;
        };
        Video_SetFrameRateForTests(rate);
        static_cast<Testing::OverlayRun&>(run) =
            PlayOverlay("egg-shot", kLinkRange_fragment50, spec, std::move(pads), read);
        Video_SetFrameRateForTests(60);
        return run;
    }
};

// START on the page, then A every 30 frames (the banner takes it once it may) with a second
// button after each.
std::vector<Testing::PadRow> WholeRound(uint16_t after) {
    return Testing::RoundPresses(2200, 9000, after);
}

TEST_F(EggShotFlow, BOnThePageLeavesWithZero) {
    const Outcome run = Play({.humans = 1}, Testing::Presses({{40, kB}}));
    EXPECT_EQ(run.result, 0u);
    EXPECT_EQ(run.free_after, run.free_before);
    EXPECT_EQ(Testing::CountRecorded(SoundLine("Sound_PlayEventEffect", kSoundEventBack)), 1u);
    EXPECT_EQ(run.mesh_count, 4);
}

TEST_F(EggShotFlow, ABoardRoundLastsSixtySecondsAndTheHighestScoresWin) {
    for (int32_t rate : {60, 50}) {
        const Outcome run = Play({.kind = 1, .level = 3, .humans = 0}, WholeRound(0), rate);
        EXPECT_EQ(run.result, 2u) << rate;
        EXPECT_EQ(run.free_after, run.free_before) << rate;
        EXPECT_EQ(run.timer, 0) << rate;
        EXPECT_EQ(run.eggs, 3) << "EGGS 2 after 20 s, 3 after 40 s";
        EXPECT_EQ(Testing::Recorded("Music_Start 47").size(), 1u) << rate;
        EXPECT_EQ(Testing::CountRecorded(SoundLine("Sound_Play", kSoundRequestTimeUp)), 1u) << rate;
        EXPECT_EQ(Testing::CountRecorded(SoundLine("Sound_Play", kSoundRequestLastSeconds)),
                  3u) << "3, 2, 1 seconds left";
        const int32_t best = *std::max_element(run.scores, run.scores + 4);
        const int32_t equal = int32_t(std::count(run.scores, run.scores + 4, best));
        for (int p = 0; p < 4; p++) {
            const bool wins = run.scores[p] == best && equal < 4;
            EXPECT_EQ((run.flags[p] & kMgWinner) != 0, wins) << rate << " player " << p;
        }
        // Every egg that scored was heard once at its owner's side.
        int32_t scored = 0;
        for (int p = 0; p < 4; p++) {
            scored += int32_t(Testing::CountRecorded(SoundLine("Sound_PlayForSide", kSoundRequestEggShotScored, p)));
        }
        EXPECT_EQ(scored > 0, best > 0) << rate;
        EXPECT_GT(best, 0) << "computers shot eggs over their edges";
    }
}

TEST_F(EggShotFlow, PlayingAgainShowsThePageAgainAndDownLeaves) {
    // B after A: the after-game menu ignores it; the page that follows a replay takes it.
    const Outcome again = Play({.humans = 1}, WholeRound(kB));
    EXPECT_EQ(again.result, 0u);
    EXPECT_EQ(Testing::CountRecorded(SoundLine("Sound_PlayEventEffect", kSoundEventBack)),
              1u) << "B on the second page";
    EXPECT_EQ(again.free_after, again.free_before);
    const Outcome down = Play({.humans = 1}, WholeRound(kDown));
    EXPECT_EQ(down.result, 0u) << "down then A: item 2";
    EXPECT_EQ(Testing::CountRecorded(SoundLine("Sound_PlayEventEffect", kSoundEventBack)), 0u);
}

TEST_F(EggShotFlow, ThePauseMenuLeavesDuringPlay) {
    struct Case {
        std::vector<Testing::PadRow> pads;
        uint32_t result;
    } cases[] = {
        {Testing::PauseLeavePresses(500, 1), 0},
        {Testing::PauseLeavePresses(500, 2), 1},
    };
    for (Case& k : cases) {
        const Outcome run = Play({.humans = 1}, k.pads);
        EXPECT_EQ(run.result, k.result);
        EXPECT_EQ(Testing::Recorded("Music_Start 47").size(), 1u) << "play had begun";
        EXPECT_GT(run.timer, 0);
        EXPECT_EQ(run.free_after, run.free_before);
    }
}

TEST_F(EggShotFlow, DemoPlayEndsWithThree) {
    const Outcome run = Play({.kind = kMgKindDemo, .humans = 15}, {});
    EXPECT_EQ(run.result, 3u);
    EXPECT_EQ(run.free_after, run.free_before);
    EXPECT_EQ(Testing::CountRecorded(SoundLine("Sound_HandleControlId", kSoundRequestRestartEffects)), 1u);
    EXPECT_EQ(Testing::CountRecorded(SoundLine("Sound_Play", kSoundRequestStart)), 0u) << "no pre-game page";
}

}  // namespace

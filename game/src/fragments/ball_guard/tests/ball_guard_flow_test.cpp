// The ball guard run by its range on the mini-games' harness, as the mini-game mode runs it: on
// the synthetic arena B on the page, whole board rounds of four computers (to 5 points or 60
// seconds, the winners by score), playing again, the pause menu's leave entries and demo play; on
// a window without tables (as the program's image has) a round of 60 seconds; the heap the same
// after every way out.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "data/minigame.h"
#include "fragments/ball_guard/ball_guard.h"
#include "game_link.h"
#include "kernel/video.h"
#include "kernel_testing.h"
#include "testing/MiniGameHarness.h"

namespace {

constexpr uint16_t kB = 0x4000, kDown = 0x0400;

// The -1 defaults keep a value that was never read apart from a real 0. The round without tables
// expects timer 0 and walls 0, which a zeroed record would meet even if the reader had not run.
struct Outcome : Testing::OverlayRun {
    int32_t scores[4] = {};
    uint8_t flags[4] = {};
    int32_t timer = -1, walls = -1;
};

class BallGuardFlow : public Testing::OverlayFlowTest {
protected:
    Outcome Play(const char* area, const Testing::MgContextSpec& spec, std::vector<Testing::PadRow> pads,
                 int32_t rate = 60) {
        // Static so that the reader can use it without a capture; it is cleared on each call and
        // returned by copy, so two outcomes in one test stay separate.
        static Outcome run;
        run = {};
        const auto read = [] {
            for (int p = 0; p < 4; p++) {
                run.scores[p] = gBallGuard.players[p].score;
                run.flags[p] = gMgContext.players[p].flags;
            }
            run.timer = gBallGuard.timer;
            run.walls = gBallGuard.wall_count;
        };
        Video_SetFrameRateForTests(rate);
        // Assigns the base part alone. The reader has filled the scores, flags, timer and walls by
        // then, and assigning a whole Outcome would wipe them.
        static_cast<Testing::OverlayRun&>(run) =
            PlayOverlay(area, kLinkRange_fragment51, spec, std::move(pads), read);
        // Back to 60, or a run at 50 would set the rate for whatever runs next in the process.
        Video_SetFrameRateForTests(60);
        return run;
    }
};

std::vector<Testing::PadRow> WholeRound(uint16_t after, uint64_t from = 300) {
    return Testing::RoundPresses(from, 9000, after);
}

// Scores 5, 3, 5, 1 give best 5 and equal 2, so players 0 and 2 must both carry the winner flag.
// Scores 2, 2, 2, 2 give equal 4, and then no flag may be set.
void ExpectWinnersByScore(const Outcome& run, const char* what) {
    const int32_t best = *std::max_element(run.scores, run.scores + 4);
    const int32_t equal = int32_t(std::count(run.scores, run.scores + 4, best));
    for (int p = 0; p < 4; p++) {
        EXPECT_EQ((run.flags[p] & kMgWinner) != 0, run.scores[p] == best && equal < 4) << what << " player " << p;
    }
}

TEST_F(BallGuardFlow, BOnThePageLeavesWithZero) {
    const Outcome run = Play("ball-guard", {.humans = 1}, Testing::Presses({{40, kB}}));
    EXPECT_EQ(run.result, 0u);
    EXPECT_EQ(run.free_after, run.free_before);
    EXPECT_EQ(Testing::CountRecorded(SoundLine("Sound_PlayEventEffect", kSoundEventBack)), 1u);
    // Eight walls show that the arena's tables were read although the round was left from the
    // page.
    EXPECT_EQ(run.walls, 8);
}

TEST_F(BallGuardFlow, ABoardRoundEndsAtFivePointsOrSixtySeconds) {
    for (int32_t rate : {60, 50}) {
        const Outcome run = Play("ball-guard", {.kind = 1, .level = 2, .humans = 0}, WholeRound(0), rate);
        EXPECT_EQ(run.result, 2u) << rate;
        EXPECT_EQ(run.free_after, run.free_before) << rate;
        const int32_t best = *std::max_element(run.scores, run.scores + 4);
        // Either ending is accepted, as the computers' play decides which comes first; a best
        // score under 5 is right only with the timer run down to 0.
        EXPECT_TRUE(best >= 5 || run.timer == 0) << rate << " best " << best << " timer " << run.timer;
        EXPECT_TRUE(best <= 5) << rate;
        EXPECT_EQ(Testing::Recorded("Music_Start 35").size(), 1u) << rate;
        EXPECT_GT(Testing::CountRecorded(SoundLine("Sound_PlayAt", kSoundRequestBallGuardNewBall)),
                  0u) << "balls appeared";
        ExpectWinnersByScore(run, "board");
    }
}

TEST_F(BallGuardFlow, OnAWindowWithoutTablesARoundRunsItsSixtySeconds) {
    // The egg shot's area leaves fragment51 a bare header: every table reads zeros.
    const Outcome run = Play("egg-shot", {.kind = 1, .humans = 0}, WholeRound(0, 2200));
    EXPECT_EQ(run.result, 2u);
    EXPECT_EQ(run.timer, 0);
    // No walls proves that the tables really were empty, so the round had to end by its timer.
    EXPECT_EQ(run.walls, 0);
    for (int p = 0; p < 4; p++) {
        EXPECT_EQ(run.scores[p], 0) << p;
        EXPECT_EQ(run.flags[p] & kMgWinner, 0) << "four equal scores: nobody wins";
    }
    EXPECT_EQ(Testing::CountRecorded(SoundLine("Sound_Play", kSoundRequestLastSeconds)), 3u) << "3, 2, 1 seconds left";
    EXPECT_EQ(run.free_after, run.free_before);
}

TEST_F(BallGuardFlow, PlayingAgainShowsThePageAgainAndDownLeaves) {
    // B is the button for after the round here: the page comes back, and the same button then
    // leaves it, hence result 0 and one back sound.
    const Outcome again = Play("ball-guard", {.humans = 1}, WholeRound(kB, 2200));
    EXPECT_EQ(again.result, 0u);
    EXPECT_EQ(Testing::CountRecorded(SoundLine("Sound_PlayEventEffect", kSoundEventBack)),
              1u) << "B on the second page";
    const Outcome down = Play("ball-guard", {.humans = 1}, WholeRound(kDown, 2200));
    EXPECT_EQ(down.result, 0u);
    EXPECT_EQ(down.free_after, down.free_before);
}

TEST_F(BallGuardFlow, ThePauseMenuLeavesDuringPlay) {
    // The second argument picks the menu's leave entry: 1 must give result 0, and 2 result 1.
    struct Case {
        std::vector<Testing::PadRow> pads;
        uint32_t result;
    } cases[] = {
        {Testing::PauseLeavePresses(400, 1), 0},
        {Testing::PauseLeavePresses(400, 2), 1},
    };
    for (Case& k : cases) {
        const Outcome run = Play("ball-guard", {.humans = 1}, k.pads);
        EXPECT_EQ(run.result, k.result);
        EXPECT_EQ(Testing::Recorded("Music_Start 35").size(), 1u) << "play had begun";
        // Time left on the timer shows that the menu cut the round short; the -1 default would
        // fail here too.
        EXPECT_GT(run.timer, 0);
    }
}

TEST_F(BallGuardFlow, DemoPlayEndsWithThree) {
    // No presses are given, so the demo has to end by itself.
    const Outcome run = Play("ball-guard", {.kind = kMgKindDemo, .humans = 15}, {});
    EXPECT_EQ(run.result, 3u);
    EXPECT_EQ(run.free_after, run.free_before);
    EXPECT_EQ(Testing::CountRecorded(SoundLine("Sound_Play", kSoundRequestStart)), 0u) << "no pre-game page";
}

}  // namespace

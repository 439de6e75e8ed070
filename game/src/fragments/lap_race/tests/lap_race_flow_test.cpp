// The lap race run by its range on the mini-games' harness, as the mini-game mode runs it, on the
// synthetic infield: B on the page, whole board races of four computers (nine laps, the banner,
// the winners of the first finishing frame), playing again, the pause menu's leave entries, a
// false start, demo play; the heap the same after every way out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/minigame.h"
#include "fragments/lap_race/lap_race.h"
#include "game_link.h"
#include "kernel/video.h"
#include "kernel_testing.h"
#include "testing/MiniGameHarness.h"

#include <cmath>

namespace {

// The resident arctangent table (entry i: the angle of atan(i / 1024)), which the lap line reads.
void FillArctanTable() {
    for (int i = 0; i < 1032; i++) {
        ArctanTable[i] = uint16_t(std::lround(std::atan(double(i) / 1024.0) / (2.0 * M_PI) * 65536.0));
    }
}

constexpr uint16_t kA = 0x8000, kB = 0x4000, kStart = 0x1000, kDown = 0x0400;

struct Outcome : Testing::OverlayRun {
    int32_t laps_left[4] = {9, 9, 9, 9};
    uint32_t flags[4] = {};
    uint8_t context_flags[4] = {};
    int32_t music[4] = {-1, -1, -1, -1};
    float zone7[2] = {};
    int32_t edge_direction[4] = {};
};

class LapRaceFlow : public Testing::OverlayFlowTest {
protected:
    Outcome Play(const Testing::MgContextSpec& spec, std::vector<Testing::PadRow> pads, int32_t rate = 60) {
        static Outcome run;
        run = {};
        const auto read = [] {
            for (int p = 0; p < 4; p++) {
                run.laps_left[p] = gLapRace.runner_records[p].laps_left;
                run.flags[p] = gLapRace.runner_slots[p].flags;
                run.context_flags[p] = gMgContext.players[p].flags;
                run.edge_direction[p] = gLapRace.edge_direction[p];
            }
            run.music[0] = gLapRace.music_current;
            run.music[1] = gLapRace.music_next;
            run.music[2] = gLapRace.music_frames;
            run.music[3] = gLapRace.music_delay;
            run.zone7[0] = gLapRace.zone_vectors[7][0];
            run.zone7[1] = gLapRace.zone_vectors[7][1];
        };
        FillArctanTable();
        Video_SetFrameRateForTests(rate);
        static_cast<Testing::OverlayRun&>(run) =
            PlayOverlay("lap-race", kLinkRange_fragment52, spec, std::move(pads), read);
        Video_SetFrameRateForTests(60);
        return run;
    }
};

// START on the page, then A every 40 frames from frame 2400 (the banner takes it once it may)
// with a second button after each.
std::vector<Testing::PadRow> WholeRace(uint16_t after) {
    return Testing::RoundPresses(2400, 9000, after);
}

TEST_F(LapRaceFlow, BOnThePageLeavesWithZeroAndTheInfieldIsReadFromTheImage) {
    const Outcome run = Play({.humans = 1}, Testing::Presses({{40, kB}}));
    EXPECT_EQ(run.result, 0u);
    EXPECT_EQ(run.free_after, run.free_before);
    EXPECT_EQ(Testing::CountRecorded(SoundLine("Sound_PlayEventEffect", kSoundEventBack)), 1u);
    EXPECT_FLOAT_EQ(run.zone7[0], 1.0f) << "a vector in the window's bytes";
    EXPECT_FLOAT_EQ(run.zone7[1], 0.0f);
    EXPECT_EQ(std::vector<int32_t>(run.edge_direction, run.edge_direction + 4), (std::vector<int32_t>{1, 2, 3, 0}));
}

TEST_F(LapRaceFlow, FourComputersRunNineLapsAndTheFirstFinishingFrameWins) {
    for (int32_t rate : {60, 50}) {
        const Outcome run = Play({.kind = 1, .level = 3, .humans = 0}, WholeRace(0), rate);
        EXPECT_EQ(run.result, 2u) << rate;
        EXPECT_EQ(run.free_after, run.free_before) << rate;
        int32_t winners = 0;
        for (int p = 0; p < 4; p++) {
            EXPECT_LE(run.laps_left[p], 0) << rate << " runner " << p;
            EXPECT_NE(run.flags[p] & LAPRACE_FINISHED, 0u) << rate << " runner " << p;
            const bool wins = (run.flags[p] & LAPRACE_WINNER) != 0;
            EXPECT_EQ((run.context_flags[p] & kMgWinner) != 0, wins) << rate << " runner " << p;
            winners += wins ? 1 : 0;
        }
        EXPECT_GE(winners, 1) << rate;
        EXPECT_LT(winners, 4) << rate;
        EXPECT_EQ(Testing::Recorded("Music_Start 34").size(), 1u) << rate;
        EXPECT_EQ(Testing::Recorded("Music_Start 100").size(), 1u) << "the leader's last lap";
        // The first runner over the line on a lap leads there, so every lap sounds; a runner who
        // took the lead since and crosses the same lap sounds it again (at most once a runner). The race draws on the
        // console clock's count, which depends on how long the tests before it ran.
        const size_t last = Testing::CountRecorded(SoundLine("Sound_Play", kSoundRequestLapRaceFinalLap));
        const size_t laps = Testing::CountRecorded(SoundLine("Sound_Play", kSoundRequestLapRaceLap));
        EXPECT_TRUE(last >= 1 && last <= 4) << rate << ": the leader's last lap, " << last;
        EXPECT_TRUE(laps >= 7 && laps <= 7 * 4) << rate << ": laps 2 to 8 of the leader, " << laps;
        EXPECT_EQ(Testing::CountRecorded(SoundLine("Sound_PlayWithOption", kSoundRequestFanfare3, 68)),
                  size_t(winners)) << rate;
    }
}

TEST_F(LapRaceFlow, PlayingAgainEmptiesTheMusicQueueAndShowsThePageAgain) {
    // B after A: the after-game menu ignores it; the page that follows a replay takes it.
    const Outcome again = Play({.humans = 1}, WholeRace(kB));
    EXPECT_EQ(again.result, 0u);
    EXPECT_EQ(Testing::CountRecorded(SoundLine("Sound_PlayEventEffect", kSoundEventBack)),
              1u) << "B on the second page";
    EXPECT_EQ(again.free_after, again.free_before);
    EXPECT_EQ(std::vector<int32_t>(again.music, again.music + 4), (std::vector<int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(Testing::Recorded("Music_Start 34").size(), 1u) << "no track queued after play again";
    const Outcome down = Play({.humans = 1}, WholeRace(kDown));
    EXPECT_EQ(down.result, 0u) << "down then A: item 2";
    EXPECT_EQ(Testing::CountRecorded(SoundLine("Sound_PlayEventEffect", kSoundEventBack)), 0u);
}

TEST_F(LapRaceFlow, ThePauseMenuLeavesDuringTheRace) {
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
        EXPECT_GT(Testing::CountRecorded(SoundLine("Sound_Play", kSoundRequestRaceGo)), 0u) << "the race had begun";
        EXPECT_GT(run.laps_left[0], 0);
        EXPECT_EQ(run.free_after, run.free_before);
    }
}

TEST_F(LapRaceFlow, AnAPressInTheCountdownCostsAComputerItsStartDash) {
    // Level 3 computers take the dash on the first race frame; pad 1's A press in the countdown
    // takes it from runner 0. The dash pose sounds every frame it lasts.
    std::vector<Testing::PadRow> pads = {{40, 1, kStart}, {44, 1, 0}, {200, 1, kA}, {204, 1, 0},
                                         {500, 1, kStart}, {504, 1, 0}, {520, 1, kDown}, {524, 1, 0},
                                         {540, 1, kA}, {544, 1, 0}};
    const Outcome run = Play({.level = 3, .humans = 0}, pads);
    EXPECT_EQ(run.result, 0u);
    for (int p = 0; p < 4; p++) {
        const size_t dash = Testing::CountRecorded(SoundLine("Sound_PlayVariantAt", kSoundRequestLapRaceDash, p));
        if (p == 0) {
            EXPECT_EQ(dash, 0u);
        } else {
            EXPECT_GE(dash, 29u) << p;
        }
    }
}

TEST_F(LapRaceFlow, DemoPlayEndsWithThree) {
    const Outcome run = Play({.kind = kMgKindDemo, .humans = 15}, {});
    EXPECT_EQ(run.result, 3u);
    EXPECT_EQ(run.free_after, run.free_before);
    EXPECT_EQ(Testing::CountRecorded(SoundLine("Sound_HandleControlId", kSoundRequestRestartEffects)), 1u);
    EXPECT_EQ(Testing::CountRecorded(SoundLine("Sound_Play", kSoundRequestStart)), 0u) << "no pre-game page";
}

}  // namespace

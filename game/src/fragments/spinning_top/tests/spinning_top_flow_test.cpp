// The spinning-top game run by its range on the mini-games' harness, as the mini-game mode runs
// it, on the synthetic arena: B on the page, whole rounds of four computers in board and free
// play, the result codes of the pause menu and of a page reached through play again, the tuning's
// players and knockout target, demo play; the heap the same after every way out.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "data/minigame.h"
#include "fragments/spinning_top/spinning_top.h"
#include "game_link.h"
#include "kernel/heap.h"
#include "kernel/video.h"
#include "kernel_testing.h"
#include "pending_fakes.h"
#include "testing/MiniGameHarness.h"

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000, kStart = 0x1000, kDown = 0x0400;

struct Outcome {
    uint32_t result = 0xFFFF;
    int32_t free_before = -1, free_after = -2;
    int32_t states[4] = {-1, -1, -1, -1};
    int32_t knockouts[4] = {};
    double elapsed = -1;
    Vec3d counted[4] = {};  // the players' places at the countdown's second count
    Vec3d last[4] = {};
};

// What the test changes in the tuning block when the page's START sound plays (before play is
// set up): the players in the game and the knockout target, 0 for the default.
struct Tweaks {
    int32_t players = 0;
    int32_t ko_target = -1;
};

class SpinTopFlow : public Testing::ScreenTest {
protected:
    Outcome Play(const Testing::MgContextSpec& spec, std::vector<Testing::PadRow> pads, Tweaks tweaks = {}) {
        SynthCart::Cart cart = Testing::MiniGameCart({"minigame-pages", "spinning-top"});
        LoadCart(cart);
        KernelTesting::Recorder::Get().Clear();
        static Outcome run;
        static Testing::MgContextSpec s;
        static std::vector<Testing::PadRow> rows;
        static Tweaks t;
        run = {};
        s = spec;
        rows = std::move(pads);
        t = tweaks;
        EXPECT_TRUE(RunOnGame([] {
            Heap_PushRegion(HeapTag("mini"));
            if (Testing::LoadMiniGameLibraries()) {
                Testing::StartMgContext(s, true);
                Testing::PlayPadScript(rows);
                Testing::ChainSoundPlay([](SoundRequest id, int32_t) {
                    if (id == kSoundRequestStart) {
                        if (t.players != 0) gSpinTopTuning.players = t.players;
                        if (t.ko_target >= 0) gSpinTopTuning.ko_target = t.ko_target;
                    }
                    if (id == kSoundRequestCountdownGo) {
                        for (int i = 0; i < 4; i++) run.counted[i] = gSpinTop.players[i].body.pos;
                    }
                });
                run.free_before = Heap_GetFreeSize();
                run.result = Frag_RunImage(kLinkRange_fragment47, 0, reinterpret_cast<uint64_t>(&gMgContext));
                run.free_after = Heap_GetFreeSize();
                for (int i = 0; i < 4; i++) {
                    run.states[i] = gSpinTop.players[i].state;
                    run.knockouts[i] = gSpinTop.players[i].knockouts;
                    run.last[i] = gSpinTop.players[i].body.pos;
                }
                run.elapsed = gSpinTop.elapsed;
                KernelTesting::TheFakes().on_sound_play = nullptr;
            }
            Heap_PopRegion(HeapTag("mini"));
        }, std::chrono::seconds(120)));
        return run;
    }
    static size_t Count(const std::string& line) { return Testing::CountRecorded(line); }
};

// START on the page, then from `from` A every 40 frames (the banner takes it once it is up) with a
// second button after each.
std::vector<Testing::PadRow> WholeRound(uint16_t after, uint64_t from = 3600) {
    return Testing::RoundPresses(from, from + 1600, after);
}

TEST_F(SpinTopFlow, BOnThePageLeavesWithZero) {
    const Outcome run = Play({.humans = 1}, Testing::Presses({{40, kB}}));
    EXPECT_EQ(run.result, 0u);
    EXPECT_EQ(run.free_after, run.free_before);
    EXPECT_EQ(Count(SoundLine("Sound_PlayEventEffect", kSoundEventBack)), 1u);
    EXPECT_EQ(Count(SoundLine("Sound_Play", kSoundRequestStart)), 0u);
    EXPECT_EQ(Count(SoundLine("Sound_HandleControlId", kSoundRequestStopEffects)), 1u);
}

TEST_F(SpinTopFlow, FourComputersPlayARoundToItsEndInBoardPlay) {
    const Outcome run = Play({.kind = 1, .level = 2, .humans = 0}, WholeRound(0));
    EXPECT_EQ(run.result, 2u);
    EXPECT_EQ(run.free_after, run.free_before);
    EXPECT_EQ(Count("Music_Start 33"), 1u);
    EXPECT_EQ(Count(SoundLine("Sound_Play", kSoundRequestCountdownCount)), 3u) << "the countdown's counts";
    EXPECT_EQ(Count(SoundLine("Sound_Play", kSoundRequestCountdownGo)), 1u);
    EXPECT_FALSE(Testing::Recorded("Sound_RequestTempoRamp 4").empty()) << "the last 30 seconds";
    int32_t best = 0;
    for (int i = 0; i < 4; i++) {
        best = std::max(best, run.knockouts[i]);
    }
    if (best < 5) {
        EXPECT_GE(run.elapsed, 60.0) << "ended by the time";
        EXPECT_EQ(Count(SoundLine("Sound_Play", kSoundRequestLastSeconds)), 3u) << "3, 2, 1";
        EXPECT_EQ(Count(SoundLine("Sound_Play", kSoundRequestTimeUp)), 1u) << "0";
    }
    for (int i = 0; i < 4; i++) {
        EXPECT_TRUE(run.states[i] == kSpinTopWinnerPose || run.states[i] == kSpinTopWinnerWalk ||
                    run.states[i] == kSpinTopLostStanding)
            << i << ": " << run.states[i];
    }
}

TEST_F(SpinTopFlow, DownAndAOnTheAfterGameMenuLeaveWithZero) {
    const Outcome run = Play({.humans = 1}, WholeRound(kDown));
    EXPECT_EQ(run.result, 0u);
    EXPECT_EQ(run.free_after, run.free_before);
}

TEST_F(SpinTopFlow, ThePauseMenuLeavesAndItsResultFollowsTheLastThirtySeconds) {
    // One down: choice 3 (result 0); two downs: choice 4 (result 1), also in the last 30 seconds
    // once the hurry frames have set bit 2.
    const struct {
        uint64_t at;
        int downs;
        uint32_t result;
    } cases[] = {{600, 1, 0}, {600, 2, 1}, {2700, 2, 1}};
    for (const auto& c : cases) {
        std::vector<Testing::PadRow> pads = {{40, 1, kStart}, {44, 1, 0}, {c.at, 1, kStart}, {c.at + 4, 1, 0}};
        uint64_t f = c.at + 20;
        for (int d = 0; d < c.downs; d++, f += 20) {
            pads.push_back({f, 1, kDown});
            pads.push_back({f + 4, 1, 0});
        }
        pads.push_back({f, 1, kA});
        pads.push_back({f + 4, 1, 0});
        const Outcome run = Play({.humans = 1}, pads);
        EXPECT_EQ(run.result, c.result) << c.at << " " << c.downs;
        EXPECT_EQ(run.free_after, run.free_before);
        if (c.at == 2700) {
            EXPECT_GT(run.elapsed, 30.0);
            EXPECT_FALSE(Testing::Recorded("Sound_RequestTempoRamp 4").empty());
        }
    }
}

TEST_F(SpinTopFlow, APageReachedThroughPlayAgainKeepsBitTwoOfThePlayBefore) {
    // A knockout target of 0 ends play at the first check, before the last 30 seconds: bit 2 is
    // clear, and B on the next page returns 1.
    std::vector<Testing::PadRow> pads = {{40, 1, kStart}, {44, 1, 0}};
    for (uint64_t f = 400; f < 1400; f += 40) {
        pads.push_back({f, 1, kA});
        pads.push_back({f + 4, 1, 0});
    }
    pads.push_back({1600, 1, kB});
    pads.push_back({1604, 1, 0});
    const Outcome run = Play({.humans = 1}, pads, {.ko_target = 0});
    EXPECT_EQ(run.result, 1u);
    EXPECT_EQ(Count(SoundLine("Sound_PlayEventEffect", kSoundEventBack)), 1u) << "B on the second page";
    EXPECT_EQ(Count("Music_Start 33"), 1u) << "one play";
    EXPECT_EQ(run.free_after, run.free_before);
}

TEST_F(SpinTopFlow, WithTwoPlayersTheOtherTwoAreOutFromTheStart) {
    const Outcome run = Play({.humans = 1}, WholeRound(kDown), {.players = 2});
    EXPECT_EQ(run.result, 0u);
    for (int i : {2, 3}) {
        EXPECT_EQ(run.states[i], kSpinTopLostStanding) << i;
        EXPECT_DOUBLE_EQ(run.last[i].x, run.counted[i].x) << i << " never moved";
        EXPECT_DOUBLE_EQ(run.last[i].z, run.counted[i].z) << i;
    }
}

TEST_F(SpinTopFlow, DemoPlayReturnsThreeWithoutThePageOrTheTimer) {
    const Outcome run = Play({.kind = kMgKindDemo, .humans = 15}, {});
    EXPECT_EQ(run.result, 3u);
    EXPECT_EQ(run.free_after, run.free_before);
    EXPECT_EQ(Count(SoundLine("Sound_HandleControlId", kSoundRequestRestartEffects)), 1u);
    EXPECT_EQ(Count(SoundLine("Sound_Play", kSoundRequestStart)), 0u) << "no pre-game page";
    EXPECT_EQ(Count(SoundLine("Sound_Play", kSoundRequestLastSeconds)), 0u);
    EXPECT_EQ(Count(SoundLine("Sound_Play", kSoundRequestTimeUp)), 0u);
}

}  // namespace

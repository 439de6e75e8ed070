// The flap run's flow on the mini-games' harness, run by its range as the mini-game mode runs it:
// the level with four humans, B and START on the pre-game page, the pause menu's leave entries
// during the countdown, and demo play skipping the page and ending with 3.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/minigame.h"
#include "fragments/flap_run/flap_run.h"
#include "fragments/minigame_library/minigame_library.h"
#include "game_link.h"
#include "graphics/screen.h"
#include "kernel/fragment.h"
#include "kernel_testing.h"
#include "pending_fakes.h"
#include "kernel/heap.h"
#include "kernel/video.h"
#include "models/model_loader.h"
#include "synth_cart/Areas.h"
#include "testing/MiniGameHarness.h"

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000, kStart = 0x1000, kDown = 0x0400;

struct Outcome {
    uint32_t result = 0xFFFF;
    uint8_t level = 0;
    int32_t countdown_flags = -1;
    int32_t rate = 0;
    uint32_t winners = 0;  // bit k: flyer k won
    int32_t scores[4] = {};
};

class FlapRunFlow : public Testing::ScreenTest {
protected:
    // Runs fragment49 on a context of the spec with the pad script, at the frame rate.
    // short_time: the TIME value the test sets itself when play begins (a shorter course), or 0.
    Outcome Play(const Testing::MgContextSpec& spec, std::vector<Testing::PadRow> pads, int32_t rate = 60,
                 int32_t short_time = 0) {
        SynthCart::Cart cart = Testing::MiniGameCart({"minigame-pages", "flap-run"});
        LoadCart(cart);
        KernelTesting::Recorder::Get().Clear();
        static Outcome run;
        static Testing::MgContextSpec s;
        static std::vector<Testing::PadRow> rows;
        static int32_t r;
        static int32_t time;
        time = short_time;
        run = {};
        s = spec;
        rows = std::move(pads);
        r = rate;
        EXPECT_TRUE(RunOnGame([] {
            Video_SetFrameRateForTests(r);
            ModelLoader_StartThread();  // the game's main thread starts it; the flow waits for model 124 on it
            Heap_PushRegion(HeapTag("mini"));
            if (Testing::LoadMiniGameLibraries()) {
                Testing::BuildMgContext(&gMgContext, s);
                MgCtx_Reset(&gMgContext);
                if (s.kind == kMgKindDemo) {
                    MgCtx_LoadCreatures(&gMgContext, 15, 0);
                }
                MgCtx_ChooseCreatures(&gMgContext, gMgContext.humans);
                Testing::PlayPadScript(rows);
                if (time != 0) {
                    KernelTesting::TheFakes().on_sound_play = [](int32_t id, int32_t) {
                        if (id == 3847) {  // the countdown's end: play begins
                            gFlapRun.tuning.time.value = time;
                        }
                    };
                }
                run.result = Frag_RunImage(kLinkRange_fragment49, 0, reinterpret_cast<uint64_t>(&gMgContext));
                run.level = gFlapRun.level;
                run.countdown_flags = gMgCountdown.flags;
                for (int k = 0; k < 4; k++) {
                    const MgActor* a = gFlapRun.players[k].actor;
                    run.winners |= a != nullptr && (a->flags & kFlapRunWinner) != 0 ? 1u << k : 0;
                    run.scores[k] = gFlapRun.players[k].score;
                }
                KernelTesting::TheFakes().on_sound_play = nullptr;
            }
            Heap_PopRegion(HeapTag("mini"));
            run.rate = Video_GetFrameRate();
            Video_SetFrameRateForTests(60);
        }, std::chrono::seconds(60)));
        return run;
    }
    static bool Played(const Testing::SoundRecorder& sounds, int32_t id) {
        const auto& calls = sounds.Calls();
        return std::any_of(calls.begin(), calls.end(), [id](const Testing::SoundCall& c) { return c.id == id; });
    }
};

TEST_F(FlapRunFlow, BOnThePageLeavesWithZeroAndFourHumansPlayLevelOne) {
    const Outcome run = Play({.level = 3, .humans = 15}, Testing::Presses({{40, kB}}));
    EXPECT_EQ(run.result, 0u);
    EXPECT_EQ(run.level, 1) << "four humans: level 1 whatever the context holds";
    EXPECT_EQ(Testing::Recorded("Sound_PlayEventEffect 3").size(), 1u);
    EXPECT_TRUE(Testing::Recorded("Sound_Play 53003").empty());
}

TEST_F(FlapRunFlow, StartFadesToWhiteAndThePauseMenuLeaves) {
    struct Case {
        std::vector<Testing::PadRow> pads;  // START on the page, START in the countdown once the fade-in is over, the entry
        uint32_t result;
    } cases[] = {
        {Testing::Presses({{40, kStart}, {170, kStart}, {190, kDown}, {210, kA}}), 0},
        {Testing::Presses({{40, kStart}, {170, kStart}, {190, kDown}, {210, kDown}, {230, kA}}), 1},
    };
    for (Case& k : cases) {
        Testing::SoundRecorder sounds;
        // The screen's fade as the START sound is played, on the game thread.
        static ScreenContext at_start;
        at_start = {};
        auto& hook = KernelTesting::TheFakes().on_sound_play;
        hook = [recorder = hook](int32_t id, int32_t variant) {
            recorder(id, variant);
            if (id == 53003 && gScreenCurrent != nullptr) {
                at_start = *gScreenCurrent;
            }
        };
        const Outcome run = Play({.level = 2, .humans = 1}, k.pads);
        EXPECT_EQ(run.result, k.result);
        EXPECT_EQ(run.level, 2);
        EXPECT_TRUE(Played(sounds, 53003)) << "START on the page";
        EXPECT_EQ(at_start.fill_color, 0xFFFF) << "a white fade";
        EXPECT_EQ(at_start.fade_state, 3) << "fading out";
        EXPECT_EQ(at_start.fade_length, 20);
        EXPECT_EQ(run.countdown_flags & 2, 2) << "the countdown ran";
    }
}

TEST_F(FlapRunFlow, DemoPlaySkipsThePageAndEndsWithThree) {
    for (int32_t rate : {60, 50}) {
        const Outcome run = Play({.kind = kMgKindDemo, .humans = 15}, {}, rate);
        EXPECT_EQ(run.result, 3u) << rate;
        EXPECT_EQ(run.countdown_flags, 3) << "the countdown started at once and finished";
        EXPECT_EQ(Testing::Recorded("Sound_HandleControlId 4095").size(), 1u);
        EXPECT_EQ(Testing::Recorded("Sound_HandleControlId 4094").size(), 1u);
    }
}

// A whole round on the synthetic course with TIME 100 from the start of play (the goal arrives in
// play frame 738): START, then A every 20 frames (flaps in play, the banner's A once it takes it),
// each followed by a second button (the after-game menu's direction, or B for the page).
constexpr int32_t kShortTime = 100;

std::vector<Testing::PadRow> WholeRound(uint16_t after) {
    std::vector<Testing::PadRow> rows = {{40, 1, kStart}, {44, 1, 0}};
    for (uint64_t f = 300; f < 8000; f += 40) {
        rows.push_back({f, 1, kA});
        rows.push_back({f + 4, 1, 0});
        rows.push_back({f + 20, 1, after});
        rows.push_back({f + 24, 1, 0});
    }
    return rows;
}

TEST_F(FlapRunFlow, BoardPlayEndsWithTwoAndTheWinnersSet) {
    const Outcome run = Play({.kind = 1, .level = 1, .humans = 1}, WholeRound(0), 60, kShortTime);
    EXPECT_EQ(run.result, 2u);
    int32_t best = 0;
    for (int32_t score : run.scores) {
        best = std::max(best, score);
    }
    uint32_t expected = 0;
    for (int k = 0; k < 4; k++) {
        expected |= run.scores[k] == best ? 1u << k : 0;
    }
    EXPECT_GT(best, 0) << "the course's items were taken";
    EXPECT_EQ(run.winners, expected == 15 ? 0u : expected) << "the highest scores win, four equal: nobody";
}

TEST_F(FlapRunFlow, PlayingAgainShowsThePageAgain) {
    // A on the after-game menu's first item plays again; B on the page that follows leaves with 0
    // (B does nothing in play, on the banner or on the menu).
    const Outcome run = Play({.level = 1, .humans = 1}, WholeRound(kB), 60, kShortTime);
    EXPECT_EQ(run.result, 0u);
    EXPECT_EQ(Testing::Recorded("Sound_PlayEventEffect 3").size(), 1u) << "B on the page";
}

TEST_F(FlapRunFlow, LeavingFromTheAfterGameMenu) {
    const Outcome run = Play({.level = 1, .humans = 1}, WholeRound(kDown), 60, kShortTime);
    EXPECT_EQ(run.result, 0u) << "down then A: item 2";
}

}  // namespace

// The overlays' skeleton on a scripted library: each answer the page, pause menu, banner,
// after-game menu and demo timer give is scripted per frame, and the fades run as the screen's do
// (the given number of frames, then full or clear). The overlay's own steps are the smallest game:
// the countdown ends on its third frame and play ends on its fifth.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "data/minigame.h"
#include "fragments/minigame_overlay/mg_overlay.h"
#include "game_testing/sound_names.h"
#include "kernel/video.h"

namespace {

// Scripted answers are keyed by frame number: `page[12] = 1` makes the page answer 1 on frame 12.
// One fade is modelled by its remaining frames and its direction, so starting a second fade
// replaces the first.
struct Fake {
    int frame = 0;
    std::map<int, int> page, pause, result, after, demo;
    int fade_left = 0;
    int fade_dir = 0;  // 1 out, -1 in
    int fade_done = 0;
    int paused = 0;  // what the pause menu's open query answers
    std::vector<std::string> log;
    // A frame without an entry answers 0, so a test scripts just the frames on which something is
    // chosen or ends.
    int answer(const std::map<int, int>& m) const {
        auto it = m.find(frame);
        return it == m.end() ? 0 : it->second;
    }
    void tick() {
        frame++;
        // A fade started during a step loses its first frame on that same frame's tick. Ten frames
        // started on frame 3 leave 9 after that tick and 0 after frame 12's, so frame 13 is the
        // first to see the fade finished.
        if (fade_left > 0) {
            fade_left--;
        }
    }
};
// The service table and the overlay's steps are plain function pointers, so their lambdas cannot
// capture the fixture. They reach its data through this pointer and `g_game`, which must be set
// before a step runs.
Fake* g_fake;

struct Game {
    // The result, leave view and next state start at -1 because 0 is a real value for them, so a
    // word that was not written cannot pass for one that was.
    int32_t state = 0, leave_view = -1, result = -1, freeze = 0, next = -1;
    uint8_t draw_word = 0;
    int countdown_frames = 0, play_frames = 0, resets = 0;
};
Game* g_game;

void Log(const std::string& s) {
    g_fake->log.push_back(s);
}

// The logged strings are what the tests compare, in call order, so changing their wording or
// logging a further call breaks the exact log checks.
MgOverlayServices FakeServices() {
    MgOverlayServices s{};
    s.fade_state = [] {
        Fake& f = *g_fake;
        if (f.fade_left > 0) {
            return 2;
        }
        // With no frames left, the last direction decides the answer: 1 (full) after a fade out, 0
        // (clear) after a fade in or when no fade was started.
        return f.fade_dir == 1 ? 1 : 0;
    };
    s.set_fill = [](uint16_t c) { Log("fill " + std::to_string(c)); };
    s.fade_in = [](int32_t n) {
        Log("fade in " + std::to_string(n));
        g_fake->fade_left = n;
        g_fake->fade_dir = -1;
        return 0;
    };
    s.fade_out = [](int32_t n) {
        Log("fade out " + std::to_string(n));
        g_fake->fade_left = n;
        g_fake->fade_dir = 1;
        return 0;
    };
    s.page_answer = [](MgIntroPage*) { return g_fake->answer(g_fake->page); };
    s.pause_update = [] {
        Log("pause");
        return g_fake->answer(g_fake->pause);
    };
    // This answer stays 0, since the test overlays' `countdown_step` counts frames itself and sets
    // the next state directly.
    s.countdown_update = [] { return 0; };
    s.countdown_start = [] { Log("countdown start"); };
    s.pause_open = [] { return g_fake->paused; };
    s.result_update = [](MgResultBanner*) { return g_fake->answer(g_fake->result); };
    s.after_menu_reset = [] { Log("after menu"); };
    s.after_menu_update = [] { return g_fake->answer(g_fake->after); };
    s.demo_update = [](MgDemo*) { return g_fake->answer(g_fake->demo); };
    // Marker updates and music stops leave no log entry, so they do not disturb the tests that
    // check the whole log.
    s.marker_update = [](MgMarkerSet*) {};
    s.stop_music = [](int32_t) {};
    s.play_sound = [](SoundRequest id) { Log("sound " + ::testing::PrintToString(id)); };
    s.event_effect = [](int32_t e) { Log("effect " + std::to_string(e)); };
    return s;
}

MgOverlay TestOverlay() {
    MgOverlay o{};
    o.states = kMgDropTimingStates;
    o.pal_factor = 1.2f;
    o.countdown_step = [] {
        // The test is for equality, so the switch to play happens once per count from zero. A
        // replay that kept the old count would go on to 4 and stay in the countdown.
        if (++g_game->countdown_frames == 3) {
            g_game->state = 1;
        }
    };
    o.play_step = [] {
        // Under the freeze rules this step can still be called while the pause menu is open. The
        // freeze word is checked first, and the short-circuit keeps a frozen frame from being
        // counted.
        if (g_game->freeze == 0 && ++g_game->play_frames == 5) {
            g_game->state = 9;
        }
    };
    o.replay_reset = [] {
        g_game->resets++;
        g_game->countdown_frames = g_game->play_frames = 0;
    };
    return o;
}

class Skeleton : public ::testing::Test {
protected:
    void SetUp() override {
        g_fake = &fake;
        g_game = &game;
        saved = gMgOverlayServices;
        gMgOverlayServices = FakeServices();
        overlay = TestOverlay();
        // The flow holds addresses inside the fixture, so a test may assign `Game{}` or `Fake{}`
        // over the members and the pointers stay valid. The overlay is rebuilt here, so a test's
        // changes to it must come after this call.
        flow.overlay = &overlay;
        flow.context = &context;
        flow.state = &game.state;
        flow.leave_view = &game.leave_view;
        flow.result = &game.result;
        flow.freeze = &game.freeze;
    }
    void TearDown() override { gMgOverlayServices = saved; }

    // Runs frames until the end state (at most `limit`); each frame's state and views are kept.
    void Run(int limit = 400) {
        for (int i = 0; i < limit && game.state != 3; i++) {
            // The step runs before the tick, so entry i of `states` and `views` is what frame i
            // left behind, and script key i is read during that same frame.
            MgOverlay_Step(flow);
            states.push_back(game.state);
            views.push_back(MgOverlay_Views(flow));
            fake.tick();
        }
    }
    bool Logged(const std::string& s) const {
        for (const std::string& l : fake.log) {
            // Whole entries are compared, so "fade out" would not find "fade out 10".
            if (l == s) {
                return true;
            }
        }
        return false;
    }
    bool EverDrew(uint32_t view) const {
        for (uint32_t v : views) {
            // A mask of several bits matches when one of them was drawn.
            if ((v & view) != 0) {
                return true;
            }
        }
        return false;
    }

    Fake fake;
    Game game;
    MgContext context{};
    MgOverlay overlay;
    MgOverlayFlow flow{};
    MgOverlayServices saved;
    std::vector<int> states;
    std::vector<uint32_t> views;
};

TEST_F(Skeleton, DemoPlaySkipsThePageAndEndsWithThreeThroughTheDemoFade) {
    context.kind = kMgKindDemo;
    fake.page[1] = 1;    // never asked
    fake.pause[12] = 3;  // never asked: no pause in demo play
    fake.demo[40] = 1;   // the demo's closing fade has ended
    Run();
    EXPECT_EQ(game.state, 3);
    EXPECT_EQ(game.result, 3);
    // Frames 0 to 40 make 41 entries: the demo's answer on frame 40 ends the run on that frame,
    // with no leave fade after it.
    EXPECT_EQ(int(states.size()), 41);
    EXPECT_EQ(states[0], 6) << "the countdown starts as soon as the opening fade is clear";
    EXPECT_TRUE(Logged("countdown start"));
    EXPECT_FALSE(Logged("pause"));
    EXPECT_FALSE(EverDrew(kMgDrawPage));
    EXPECT_TRUE((views[0] & kMgDrawDemo) != 0);
}

TEST_F(Skeleton, ADemoFadeInStartsTheCountdownWithoutWaitingForTheOpeningFade) {
    context.kind = kMgKindDemo;
    overlay.demo_fade_in = 20;
    fake.fade_left = 10;
    fake.fade_dir = -1;  // the opening fade still running
    fake.demo[30] = 1;
    Run();
    EXPECT_EQ(game.result, 3);
    EXPECT_EQ(states[0], 6);
    // The exact size also shows that no sound, fill or further fade was asked for during the run.
    ASSERT_EQ(fake.log.size(), 2u);
    EXPECT_EQ(fake.log[0], "fade in 20");
    EXPECT_EQ(fake.log[1], "countdown start");
}

TEST_F(Skeleton, BoardPlayLeavesWithTwoAfterTheBannerAndNoMenu) {
    context.kind = kMgKindBoard;
    fake.fade_left = 10;
    fake.fade_dir = -1;  // the opening fade in
    fake.page[12] = 1;   // START
    fake.result[50] = 1; // the banner closes
    Run();
    EXPECT_EQ(game.result, 2);
    EXPECT_EQ(game.leave_view, kMgViewGame);
    EXPECT_FALSE(Logged("after menu"));
    EXPECT_TRUE(Logged("sound " + ::testing::PrintToString(kSoundRequestStart)));
    ASSERT_GE(states.size(), 12u);
    EXPECT_EQ(states[9], 0) << "the page waits for the opening fade";
    EXPECT_EQ(states[10], 4);
    EXPECT_EQ(states[12], 5);
    // The fade to play (20 frames) then the countdown's three frames, five of play, the banner.
    EXPECT_EQ(states[32], 6);
    // The countdown starts on frame 32, play on 35 and the banner on 40, so the answer scripted
    // for frame 50 falls while the banner is up.
    EXPECT_EQ(states[50], 2);
    EXPECT_EQ(int(states.size()), 61) << "a 10-frame fade to white, then the end";
}

TEST_F(Skeleton, BOnThePageLeavesWithZeroAfterAWhiteFadeWithThePageDrawn) {
    fake.page[3] = 2;
    Run();
    EXPECT_EQ(game.result, 0);
    // The order matters as well as the content: the fill colour is set to white before the fade
    // that uses it starts.
    const std::vector<std::string> want = {"fill 65535", "fade out 10", "effect 3"};
    EXPECT_EQ(fake.log, want);
    ASSERT_EQ(states.size(), 14u);
    for (size_t i = 3; i < 13; i++) {
        EXPECT_EQ(states[i], 2);
        EXPECT_EQ(views[i], uint32_t(kMgDrawPage)) << "frame " << i;
    }
}

TEST_F(Skeleton, PlayAgainShowsThePageAgainAndRunsAWholeNewGame) {
    fake.page[1] = 1;
    fake.result[40] = 1;
    fake.after[45] = 1;   // play again: a black fade, the reset, the page again
    // The second START on frame 70 repeats the first game's timing: countdown at 90, play at 93,
    // banner at 98. The answers at 110 and 115 therefore meet the banner and then the after-game
    // menu.
    fake.page[70] = 1;
    fake.result[110] = 1;
    fake.after[115] = 3;  // the second leave choice
    Run();
    EXPECT_EQ(game.resets, 1);
    EXPECT_EQ(game.result, 1);
    EXPECT_EQ(game.leave_view, kMgViewAfterMenu);
    EXPECT_TRUE(Logged("fill 1"));
    EXPECT_EQ(states[45], 12);
    EXPECT_EQ(states[55], 11) << "ten frames of black, then the restart";
    EXPECT_EQ(states[56], 0);
    EXPECT_EQ(views[50], uint32_t(kMgDrawHud | kMgDrawAfterMenu));
    int pages = 0;
    for (size_t i = 0; i < states.size(); i++) {
        // Counts entries into the page state rather than frames spent in it, so a long wait on the
        // page is one page.
        pages += states[i] == 4 && (i == 0 || states[i - 1] != 4);
    }
    EXPECT_EQ(pages, 2);
}

TEST_F(Skeleton, LeavingThroughThePauseMenuKeepsTheFrozenGameAndTheMenu) {
    const struct {
        int answer;
        int result;
    } cases[] = {{3, 0}, {4, 1}};
    for (const auto& c : cases) {
        // Rebuilds the overlay and flow for the case. The game is then put straight into play,
        // which skips the page and the countdown.
        SetUp();
        game = Game{};
        game.state = 1;  // play
        fake = Fake{};
        states.clear();
        views.clear();
        fake.pause[0] = 1;  // opened: the game stands still
        fake.pause[1] = c.answer;
        Run();
        EXPECT_EQ(game.result, c.result);
        EXPECT_EQ(game.play_frames, 0);
        EXPECT_EQ(game.freeze, 1);
        // The menu opens on frame 0, the leave is chosen on frame 1 and its 10-frame fade is full
        // on frame 11, which gives 12 entries.
        ASSERT_EQ(states.size(), 12u);
        EXPECT_EQ(views[5], uint32_t(kMgDrawHud | kMgDrawPause));
        TearDown();
    }
}

TEST_F(Skeleton, TheSpeedFactorIsOnePointTwoAtFiftyHertz) {
    Video_SetFrameRateForTests(50);
    EXPECT_FLOAT_EQ(MgOverlay_FrameRateFactor(overlay), 1.2f);
    MgOverlay plain{};
    // A `pal_factor` of 0 means the overlay has no factor. It must give 1.0 even at 50 Hz, or
    // speeds multiplied by it would become zero.
    EXPECT_FLOAT_EQ(MgOverlay_FrameRateFactor(plain), 1.0f);
    Video_SetFrameRateForTests(60);
    EXPECT_FLOAT_EQ(MgOverlay_FrameRateFactor(overlay), 1.0f);
}

// The first group's rules on the same scripted library: the countdown ends on its third frame
// and play on its fifth, as above, but with the games' state numbers, a next word and a draw word.
class NextRules : public Skeleton {
protected:
    void SetUp() override {
        // The base set-up must run first, since it replaces the overlay and the flow's pointers
        // that the lines below adjust.
        Skeleton::SetUp();
        overlay.rules = kMgFlowNext;
        overlay.states = kMgNextFlowStates;
        overlay.countdown_step = [] {
            if (++g_game->countdown_frames == 3) {
                g_game->state = kMgPlay;
            }
        };
        overlay.play_step = [] {
            // No freeze check is needed here: under these rules the skeleton does not call the
            // play step while the menu holds the game.
            if (++g_game->play_frames == 5) {
                g_game->state = kMgResults;
            }
        };
        // These rules keep no leave view or freeze word. With null pointers, a skeleton path that
        // used either one would fail at once instead of passing unnoticed.
        flow.leave_view = nullptr;
        flow.freeze = nullptr;
        flow.next = &game.next;
        flow.draw_word = &game.draw_word;
    }
    void Run(int limit = 400) {
        // Hides the base `Run`, whose end number 3 is `kMgCountdown` in this numbering and would
        // stop the run before play.
        for (int i = 0; i < limit && game.state != kMgLeave; i++) {
            MgOverlay_Step(flow);
            states.push_back(game.state);
            views.push_back(MgOverlay_Views(flow));
            fake.tick();
        }
    }
    int Count(const std::string& s) const {
        int n = 0;
        for (const std::string& l : fake.log) {
            n += l == s;
        }
        return n;
    }
};

TEST_F(NextRules, OneFadeStateServesTheReplayAndTheLeave) {
    fake.page[1] = 1;
    fake.result[40] = 1;
    fake.after[45] = 1;  // play again: a fade to colour 0, the reset, the page at once
    fake.page[70] = 2;   // B on the page that follows
    Run();
    EXPECT_EQ(game.result, 0);
    EXPECT_EQ(game.resets, 1);
    EXPECT_EQ(game.next, kMgLeave);
    EXPECT_TRUE(Logged("fill 0"));
    EXPECT_FALSE(Logged("after menu")) << "the after-game menu is not reset when the banner closes";
    EXPECT_EQ(states[45], kMgFadeOut);
    EXPECT_EQ(states[55], kMgPageShows) << "the fade is full: the page shows again, no restart state between";
    EXPECT_EQ(states[70], kMgFadeOut);
    EXPECT_EQ(states.back(), kMgLeave);
    EXPECT_EQ(int(states.size()), 81) << "a 10-frame fade to white, then the end";
}

TEST_F(NextRules, TheCountdownReadsThePauseMenuOnlyOnceNoFadeRuns) {
    struct Case {
        int32_t keeps;  // pause_keeps_countdown
        int countdown_frames;
    } cases[] = {{0, 3}, {1, 5}};
    for (const Case& k : cases) {
        SetUp();
        overlay.pause_keeps_countdown = k.keeps;
        // Counts without changing the state, so all five frames stay in the countdown; the
        // fixture's own step would move to play on its third call.
        overlay.countdown_step = [] { g_game->countdown_frames++; };
        game = Game{};
        game.state = kMgCountdown;
        fake = Fake{};
        // The fade covers frames 0 to 2, so the menu is asked on frames 3 and 4. The countdown
        // steps three times if the open menu holds it and five times if it does not.
        fake.fade_left = 3;
        fake.fade_dir = -1;  // the fade to play still running
        fake.pause[3] = 1;   // the menu open on the first frames without a fade
        fake.pause[4] = 1;
        for (int i = 0; i < 5; i++) {
            MgOverlay_Step(flow);
            fake.tick();
        }
        EXPECT_EQ(Count("pause"), 2) << "not asked while the fade runs";
        EXPECT_EQ(game.countdown_frames, k.countdown_frames) << k.keeps;
        TearDown();
    }
}

TEST_F(NextRules, TheDemoEndsAfterTheFramesStepWhateverTheKind) {
    for (uint8_t kind : {uint8_t(0), kMgKindDemo}) {
        SetUp();
        context.kind = kind;
        game = Game{};
        game.state = kMgPlay;
        fake = Fake{};
        states.clear();
        fake.demo[2] = 1;
        Run();
        EXPECT_EQ(game.result, 3);
        // Frames 0, 1 and 2 each run the play step, and the demo's answer on frame 2 is read after
        // that step. Reading it first would leave the count at 2.
        EXPECT_EQ(game.play_frames, 3) << "the play step ran on the demo's last frame too";
        EXPECT_EQ(int(states.size()), 3);
        TearDown();
    }
}

TEST_F(NextRules, TheDrawWordSaysWhatShowsOverTheScene) {
    fake.page[1] = 1;
    fake.result[40] = 1;
    fake.after[45] = 3;
    Run();
    const auto first = [&](int32_t state) {
        const auto at = std::find(states.begin(), states.end(), state);
        // Looks one frame past the state's first entry, because a state sets the draw word in its
        // own step, not in the step that leads to it. The countdown is entered on frame 21, so
        // frame 22 is checked. A state that was not reached gives all bits, which fails the
        // comparison; the state must not be the last one recorded.
        return at == states.end() ? ~0u : views[size_t(at - states.begin()) + 1];
    };
    EXPECT_EQ(views[0], uint32_t(kMgDrawPage)) << "the page alone";
    EXPECT_EQ(first(kMgCountdown), uint32_t(kMgDrawHud)) << "the countdown clears the word";
    EXPECT_EQ(first(kMgResults), uint32_t(kMgDrawHud | kMgDrawBanner));
    EXPECT_EQ(first(kMgAfterMenu), uint32_t(kMgDrawHud | kMgDrawAfterMenu));
    EXPECT_EQ(views.back(), uint32_t(kMgDrawHud | kMgDrawAfterMenu)) << "kept through the leave fade";
    overlay.hud_with_page = 1;
    game.draw_word = kMgShowPage;
    fake.paused = 1;
    // The views are worked out from the flow's words and the pause query alone, so setting those
    // by hand is enough and no further frame has to run.
    EXPECT_EQ(MgOverlay_Views(flow), uint32_t(kMgDrawHud | kMgDrawPage | kMgDrawPause));
}

}  // namespace

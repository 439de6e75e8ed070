// The library's pages at 60 and 50 Hz: the countdown's events, the pause menu's wrap, confirmation
// page and fade answer, the after-game menu choosing by itself, the banner's drop and close, the
// stamp, the win count, demo play, the stopwatch, the fader and the end music.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "data/minigame.h"
#include "fragments/minigame_library/mg_intro.h"
#include "fragments/minigame_library/mg_pages.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "kernel/input.h"
#include "kernel/video.h"
#include "kernel_testing.h"
#include "testing/MiniGameHarness.h"

namespace {

// The arguments of the recorded calls of one sound fake ("Music_Start 55").
std::vector<int32_t> Recorded(const std::string& call) {
    // The space added to the name keeps a call whose name merely begins the same from matching.
    // Only the first number is taken, so "Music_Start 55" gives 55; an entry without a number
    // there would throw.
    std::vector<int32_t> out;
    for (const std::string& e : KernelTesting::Recorder::Get().Entries()) {
        if (e.rfind(call + " ", 0) == 0) {
            out.push_back(std::stoi(e.substr(call.size() + 1)));
        }
    }
    return out;
}

constexpr uint16_t kA = 0x8000, kB = 0x4000, kStart = 0x1000, kUp = 0x0800, kDown = 0x0400;

// Both SetUp and TearDown set 60 Hz because some tests change the rate, which is global. The
// screen and the write position point into the fixture, so they are cleared before it goes away.
class MgPagesTest : public Testing::MiniGameRulesTest {
protected:
    void SetUp() override {
        Testing::MiniGameRulesTest::SetUp();
        Testing::BuildMgContext(&c_, {});
        gScreenCurrent = &screen_;
        gGfxWritePos = list_.data();
        KernelTesting::Recorder::Get().Clear();
        Video_SetFrameRateForTests(60);
        for (int i = 0; i < 5120; i++) {
            SineTable[i] = float(std::sin(2.0 * M_PI * i / 4096.0));
        }
    }
    void TearDown() override {
        Testing::MiniGameRulesTest::TearDown();
        gScreenCurrent = nullptr;
        gGfxWritePos = nullptr;
        Video_SetFrameRateForTests(60);
    }
    // The buttons stay down, and stay newly pressed, until the next call. Each update in between
    // sees a fresh press, so a test that wants a single press has to call Press(0) after it.
    void Press(uint16_t buttons) {
        pads_[0].pressed = buttons;
        pads_[0].held = buttons;
    }
    std::vector<SoundRequest> Ids() const {
        std::vector<SoundRequest> ids;
        for (const Testing::SoundCall& s : sounds_.Calls()) {
            ids.push_back(s.id);
        }
        return ids;
    }
    std::vector<Gfx> list_ = std::vector<Gfx>(1u << 18);  // what the pages draw
    MgContext c_{};
    ScreenContext screen_{};
    Testing::SoundRecorder sounds_;
};

// ---- Countdown ----

TEST_F(MgPagesTest, CountdownEventsFallOnTheCountsAtEitherPace) {
    struct Case {
        int32_t pace;
        std::vector<int32_t> frames;  // frames of events 1, 1, 1, 2, 3
    } cases[] = {{20, {20, 40, 60, 80, 100}}, {25, {25, 50, 75, 100, 125}}};
    for (const Case& k : cases) {
        MgCountdown_Init();
        MgCountdown_SetPace(k.pace);
        // Thirty updates are more than either pace, so a countdown that ran without a start would
        // show an event here.
        for (int f = 0; f < 30; f++) {
            EXPECT_EQ(MgCountdown_Update(), 0) << "nothing before a start";
        }
        MgCountdown_Start();
        std::vector<int32_t> at, events;
        for (int f = 1; f <= 5 * k.pace + 3; f++) {
            // A finished countdown answers 3 on every update, so only the first 3 is noted. The
            // three 1s in a row are kept, as each is an event of its own. At pace 20 the last
            // event falls on frame 5 x 20 = 100, and the loop runs three frames past it.
            if (int32_t e = MgCountdown_Update(); e != 0 && (events.empty() || events.back() != 3)) {
                at.push_back(f);
                events.push_back(e);
            }
        }
        EXPECT_EQ(at, k.frames) << k.pace;
        EXPECT_EQ(events, (std::vector<int32_t>{1, 1, 1, 2, 3}));
        EXPECT_EQ(MgCountdown_GetEvent(), 3) << "finished: 3 on every update";
        EXPECT_EQ(gMgCountdown.flags, 3);
    }
}

TEST_F(MgPagesTest, ASecondStartReplacesTheLeavingDigit) {
    // leave factor, leave step, end size, three degree factors, wobble
    const float anim[7] = {-0.2f, 0.0f, 0.01f, 182.04167f, 182.04167f, 182.04167f, 0.1f};
    std::memcpy(gMgCountdownAnim, anim, sizeof anim);
    MgCountdown_Init();
    MgCountdown_Start();
    // A hundred updates bring the last digit into its leaving state with its actor still in the
    // pool, which the next two checks confirm. Without that the second start would have nothing to
    // replace.
    for (int f = 0; f < 100; f++) {
        MgCountdown_Update();
    }
    ASSERT_EQ(gMgCountdown.pool.count, 1);
    EXPECT_NE(gMgCountdown.slot.flags & kMgDigitLeaving, 0u);
    MgCountdown_Start();
    EXPECT_EQ(gMgCountdown.pool.count, 1);
    EXPECT_EQ(gMgCountdown.slot.flags & kMgDigitLeaving, 0u) << "a fresh digit";
    EXPECT_EQ(gMgCountdown.count, 5);
    std::memset(gMgCountdownAnim, 0, sizeof gMgCountdownAnim);
}

// ---- Pause menu ----

TEST_F(MgPagesTest, PauseWrapsConfirmsAndAsksBeforeQuittingABoardGame) {
    // Answer 1 means the menu is open with nothing decided; any other answer is the item
    // confirmed. Free play steps through items 2, 3 and 4, while board play has only 2 and 4, so
    // one step down from 2 lands on 4. Confirming 4 there answers 1 again and turns to page 2, and
    // A on item 2 of that page gives 2. The last START shows that the menu reopens on page 1, not
    // on the confirmation.
    struct Step {
        uint16_t buttons;
        int32_t answer;
        int32_t choice;
        int32_t page;
    };
    struct Case {
        uint8_t kind;
        std::vector<Step> steps;
    } cases[] = {
        // free play: up from 2 wraps to 4, down from 4 to 2, START confirms like A
        {0, {{kStart, 1, 2, 0}, {kUp, 1, 4, 0}, {kDown, 1, 2, 0}, {kDown, 1, 3, 0}, {kStart, 3, 3, 0}}},
        // board play: quit shows the confirmation with resume lit; resuming there closes
        {1, {{kStart, 1, 2, 1}, {kDown, 1, 4, 1}, {kUp, 1, 2, 1}, {kUp, 1, 4, 1}, {kA, 1, 2, 2}, {kA, 2, 2, 2},
             {kStart, 1, 2, 1}}},
    };
    for (const Case& k : cases) {
        // The kind is set before the init, and each case starts from a closed menu, so the first
        // START opens it rather than confirming.
        c_.kind = k.kind;
        MgPause_Init(&c_);
        for (const Step& s : k.steps) {
            Press(s.buttons);
            EXPECT_EQ(MgPause_Update(), s.answer) << int(k.kind) << " " << s.buttons;
            EXPECT_EQ(gMgPause.choice, s.choice);
            EXPECT_EQ(gMgPause.page, s.page);
        }
    }
}

TEST_F(MgPagesTest, PauseAnswersTwoDuringAFadeAndNothingInDemoPlay) {
    MgPause_Init(&c_);
    Press(kStart);
    ASSERT_EQ(MgPause_Update(), 1);
    screen_.fade_state = 3;
    Press(kDown);
    EXPECT_EQ(MgPause_Update(), 2);
    EXPECT_EQ(gMgPause.choice, 2) << "the menu does not react while fading";
    // The fade is ended first, so that the 0 expected below comes from demo play ignoring START
    // and not from the fade.
    screen_.fade_state = 0;
    c_.kind = kMgKindDemo;
    MgPause_Init(&c_);
    Press(kStart);
    EXPECT_EQ(MgPause_Update(), 0);
    EXPECT_EQ(MgPause_IsPaused(), 0);
}

TEST_F(MgPagesTest, PauseDarkensBySteppedAlphaAndPutsThePadFlagsBack) {
    pads_[2].flags = 0;
    MgPause_Init(&c_);
    Press(kStart);
    MgPause_Update();
    EXPECT_EQ(pads_[2].flags & 1, 1) << "the stick acts as the d-pad while open";
    std::vector<int32_t> alphas;
    // START confirms as A does, so leaving it pressed would close the menu on the next update. The
    // alpha then rises by 20 an update and reaches its limit of 180 on the ninth.
    Press(0);
    for (int i = 0; i < 11; i++) {
        MgPause_Update();
        alphas.push_back(gMgPause.alpha);
    }
    EXPECT_EQ(alphas, (std::vector<int32_t>{20, 40, 60, 80, 100, 120, 140, 160, 180, 180, 180}));
    Press(kA);
    EXPECT_EQ(MgPause_Update(), 2);
    // The flag was clear before the menu opened and must be clear again; the stick would otherwise
    // go on acting as the d-pad in the game.
    EXPECT_EQ(pads_[2].flags, 0);
    EXPECT_EQ(gMgPause.alpha, 0);
    EXPECT_EQ(Ids().back(), kSoundRequestResume);
}

// ---- After-game menu ----

TEST_F(MgPagesTest, AfterMenuWithoutAHumanConfirmsItemTwoAfterTwiceTheRate) {
    // The wait is counted in frames but scaled by the rate: 2 x 60 updates pass and the 121st
    // confirms, or the 101st at 50 Hz, about two seconds in both. The limit of 400 frames only
    // stops the loop should no answer come.
    for (int32_t rate : {60, 50}) {
        Video_SetFrameRateForTests(rate);
        c_.humans = 0;
        MgAfterMenu_Init(&c_);
        int32_t frame = 0, answer = 0;
        while (answer == 0 && frame < 400) {
            answer = MgAfterMenu_Update();
            frame++;
        }
        EXPECT_EQ(answer, 2) << rate;
        EXPECT_EQ(frame, 2 * rate + 1) << rate;
        EXPECT_EQ(Ids().back(), kSoundRequestMenuConfirm);
    }
}

// Down from item 3 wraps to 1. Up and down together cancel out, leaving item 1, though one more
// sound is recorded. With A and down together the answer is 1, the item lit before the press, so
// the direction is not applied first.
TEST_F(MgPagesTest, AfterMenuConfirmBeatsADirectionAndTheChoiceWraps) {
    MgAfterMenu_Init(&c_);
    Press(kUp);
    EXPECT_EQ(MgAfterMenu_Update(), 0);
    EXPECT_EQ(gMgAfterMenu.choice, 3);
    Press(kDown);
    MgAfterMenu_Update();
    EXPECT_EQ(gMgAfterMenu.choice, 1);
    const size_t before = sounds_.Calls().size();
    Press(kUp | kDown);
    MgAfterMenu_Update();
    EXPECT_EQ(gMgAfterMenu.choice, 1);
    EXPECT_EQ(sounds_.Calls().size(), before + 1) << "the move sound still plays";
    Press(kA | kDown);
    EXPECT_EQ(MgAfterMenu_Update(), 1);
    EXPECT_NE(gMgAfterMenu.flags & kMgAfterMenuFirst, 0u) << "play again prepares the pads afresh";
}

// ---- Result banner and win count ----

TEST_F(MgPagesTest, BannerLandsBouncesAndTakesAOnlySixtyFramesAfter) {
    MgResultBanner banner{};
    MgResult_Init(&banner, &c_);
    MgResult_Show(&banner, &c_, 0, 1, 0, 0, 0);
    std::vector<int32_t> landings;
    int32_t closed_at = 0;
    for (int f = 1; f <= 200 && closed_at == 0; f++) {
        const float before = banner.y;
        // A is already down from frame 70, twelve frames before the banner may take it, which
        // shows that early presses are ignored. Frame 22 is the first landed frame, so the 61st is
        // frame 82.
        Press(f >= 70 ? kA : 0);
        if (MgResult_Update(&banner) == 1) {
            closed_at = f;
        }
        // A landing is the update on which y goes from above the line, below 0, to exactly 0. The
        // frames resting at 0 afterwards do not count again, which is why the old y is read before
        // the update.
        if (banner.y == 0 && before < 0) {
            landings.push_back(f);
        }
    }
    ASSERT_GE(landings.size(), 3u);
    EXPECT_EQ(std::vector<int32_t>(landings.begin(), landings.begin() + 3), (std::vector<int32_t>{22, 35, 38}));
    EXPECT_EQ(closed_at, 22 + 60) << "A from the 61st landed frame";
    EXPECT_EQ(Recorded("Music_Start"), (std::vector<int32_t>{55, 80})) << "music 80 once, at the close";
    EXPECT_EQ(banner.flags, 0);
}

TEST_F(MgPagesTest, BannerClosesByItselfWithoutAHumanAndStartsMusicEightyOnce) {
    c_.humans = 0;
    MgResultBanner banner{};
    MgResult_Init(&banner, &c_);
    MgResult_Show(&banner, &c_, 0, 0, 1, 0, 0);
    int32_t f = 0;
    while (MgResult_Update(&banner) == 0 && f < 400) {
        f++;
    }
    // The loop does not count the update that closes the banner, hence f + 1. Automatic presses
    // come on updates 61 and 122. At 61 the banner has been down for only 40 frames, 22 to 61, so
    // that press is ignored and the next one closes it.
    EXPECT_EQ(f + 1, 2 * 61) << "the second automatic press: the first came before 60 landed frames";
    EXPECT_EQ(Recorded("Music_Start"), (std::vector<int32_t>{55, 80}));
}

TEST_F(MgPagesTest, FourBoardWinnersGetTheirFlagsAndTheStamp) {
    c_.kind = 1;
    // The flag is cleared first, so that finding player 1 a winner below can only be the work of
    // the show.
    c_.players[1].flags = 0;
    MgResultBanner banner{};
    MgResult_Init(&banner, &c_);
    MgResult_Show(&banner, &c_, 0, 1, 1, 1, 1);
    for (const MgPlayerScore& p : c_.players) {
        EXPECT_NE(p.flags & kMgWinner, 0);
    }
    EXPECT_EQ(Recorded("Music_Start").front(), 56) << "the no-winner jingle";
    EXPECT_EQ(banner.flags & 4, 4);
    std::vector<int32_t> states;
    for (int f = 0; f < 80; f++) {
        MgResult_Update(&banner);
        // A state is noted only when it differs from the one before, which reduces 80 frames to
        // the order of the states. State 4 does not occur on this path.
        if (states.empty() || states.back() != banner.stamp.state) {
            states.push_back(banner.stamp.state);
        }
    }
    EXPECT_EQ(states, (std::vector<int32_t>{0, 1, 2, 3, 5})) << "from the first landing";
    EXPECT_EQ(banner.stamp.y, 108);
    EXPECT_FLOAT_EQ(banner.stamp.width, 180);
    EXPECT_EQ(banner.stamp.colour[3], 255);
    const std::vector<SoundRequest> ids = Ids();
    for (SoundRequest id : {kSoundRequestTweenHalfway, kSoundRequestTweenArrives, kSoundRequestBannerGrows}) {
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
    }
    // This show names player 0 as the only winner. Had it been carried out, it would have set the
    // flags anew, so player 1's flag shows that it was dropped.
    MgResult_Show(&banner, &c_, 0, 1, 0, 0, 0);
    EXPECT_NE(c_.players[1].flags & kMgWinner, 0) << "a second show while shown does nothing";
}

// The win goes to the kind, not to the game: the winner's creature in the game is looked up by
// species among the kinds, and species 25 is planted at index 3, so wins[3] rises. A count of 255
// stays there instead of wrapping to 0. Games 12 and -1 must be turned away before they index the
// entries.
TEST_F(MgPagesTest, CountWinRaisesTheWinnersKindSaturatingAndIgnoresAGameAboveEleven) {
    MgCreatureEntry entry{};
    entry.creature.species = 25;
    const uint8_t saved = gMgKindSpecies[3];
    gMgKindSpecies[3] = 25;
    // Each player's entry in each game is the same creature, so changing its species once below
    // changes it for all of them.
    for (int p = 0; p < 4; p++) {
        for (int g = 0; g < kMgGames; g++) {
            c_.game_entry[p][g] = &entry;
        }
    }
    c_.players[0].flags = kMgWinner;
    c_.players[2].flags = kMgWinner;
    c_.players[2].wins[3] = 255;
    MgCtx_CountWin(&c_, 4);
    EXPECT_EQ(c_.players[0].wins[3], 1);
    EXPECT_EQ(c_.players[1].wins[3], 0);
    EXPECT_EQ(c_.players[2].wins[3], 255);
    MgCtx_CountWin(&c_, 12);
    MgCtx_CountWin(&c_, -1);
    EXPECT_EQ(c_.players[0].wins[3], 1);
    entry.creature.species = 200;  // not among the kinds
    MgCtx_CountWin(&c_, 4);
    EXPECT_EQ(c_.players[0].wins[3], 1);
    gMgKindSpecies[3] = saved;
}

// ---- Demo play and stopwatch ----

TEST_F(MgPagesTest, DemoEndsOnItsLimitWithOneFadeAndReportsTheBlackScreen) {
    for (int32_t rate : {60, 50}) {
        Video_SetFrameRateForTests(rate);
        // The pass before this one ends with fade_state 1, which would stop the loop below before
        // its first update.
        screen_ = {};
        MgDemo demo{};
        MgDemo_Init(&demo);
        MgDemo_Start(&demo, 20);
        EXPECT_EQ(demo.limit, 10 * rate);
        int32_t f = 0;
        while (screen_.fade_state == 0 && f < 2000) {
            MgDemo_Update(&demo);
            f++;
        }
        EXPECT_EQ(f, 10 * rate) << rate;
        EXPECT_EQ(screen_.fade_state, 3) << "fading out";
        // A stop after the limit has already begun the fade must not start another. The update
        // answers 0 while the screen is still fading out and 1 once the state is 1.
        MgDemo_Stop(&demo);
        EXPECT_EQ(screen_.fade_counter == 0 || screen_.fade_length == 20, true);
        EXPECT_EQ(MgDemo_Update(&demo), 0);
        screen_.fade_state = 1;
        EXPECT_EQ(MgDemo_Update(&demo), 1);
    }
}

TEST_F(MgPagesTest, DemoSeesAHeldButtonButNotDuringAFadeIn) {
    MgDemo demo{};
    // The start value 20 is the length of the closing fade.
    MgDemo_Init(&demo);
    MgDemo_Start(&demo, 20);
    // Only held is set, not pressed, so the demo has to look at buttons that were already down.
    // Bit 2 of the flags notes that one was seen; during the fade-in, state 2, it must stay clear.
    pads_[0].held = kB;
    screen_.fade_state = 2;
    MgDemo_Update(&demo);
    EXPECT_EQ(demo.flags & 2, 0u);
    screen_.fade_state = 0;
    MgDemo_Update(&demo);
    EXPECT_EQ(demo.flags & 2, 2u);
}

TEST_F(MgPagesTest, StopwatchSlidesInByQuartersAndReadsZeroWithoutCapOrFactor) {
    MgTimer_Init();
    MgTimer_Show();
    std::vector<float> xs;
    for (int i = 0; i < 3; i++) {
        MgTimer_Draw();
        xs.push_back(gMgTimer.place[0]);
    }
    // Each draw leaves three quarters of the distance: 240, 180, 135. The slide ends when a
    // quarter of it is under 0.5, so x comes to rest below 2 without reaching 0.
    EXPECT_EQ(xs, (std::vector<float>{240, 180, 135}));
    for (int i = 0; i < 40; i++) {
        MgTimer_Draw();
    }
    EXPECT_GT(gMgTimer.place[0], 0) << "stops when the step would be under 0.5";
    EXPECT_LT(gMgTimer.place[0], 2.0f);

    MgTimer_Start();
    for (int i = 0; i < 90; i++) {
        // Of the 90 calls, the 30 whose index is a multiple of 3 are skipped, leaving 60 frames.
        MgTimer_Tick(i % 3 == 0);  // a skipped tick counts nothing
    }
    EXPECT_EQ(gMgTimer.frames, 60);
    int32_t r[3];
    MgTimer_Reading(r);
    EXPECT_EQ(r[0] | r[1] | r[2], 0) << "a cap and factor of 0 show 0:00.00";
    gMgTimerCap[0] = 6000.0 * 100;
    gMgTimerFactor[0] = 0.01;
    gMgTimer.hundredths = 0;
    MgTimer_Reading(r);  // 60 ticks at 30 a second: 2 seconds
    EXPECT_EQ(r[0], 0);
    EXPECT_EQ(r[1], 2);
    EXPECT_EQ(r[2], 0);
    // 1830 frames at 30 a second are 61 seconds, which must carry into the minutes as 1:01.
    gMgTimer.frames = 30 * 61;
    MgTimer_Reading(r);
    EXPECT_EQ(r[0], 1);
    EXPECT_EQ(r[1], 1);
    // The cap and factor are globals, so they go back to 0, the values the first reading of this
    // test depends on.
    gMgTimerCap[0] = 0;
    gMgTimerFactor[0] = 0;
}

// ---- Fader, colour cycle, end music ----

TEST_F(MgPagesTest, FaderCurves) {
    MgFader f{};
    MgFade_Init(&f, nullptr);
    // Kind 2 rises in a straight line and drops the fraction: after 3 of 10 frames 255 x 3 / 10 =
    // 76.5 gives 76. Kind 1 goes up to its target and back to 0 within its 20 frames, and clears
    // its running flag only on the update after that.
    MgFade_Start(&f, 2, 255, 10);
    std::vector<int32_t> rise;
    for (int i = 0; i < 12; i++) {
        MgFade_Update(&f);
        rise.push_back(f.value);
    }
    EXPECT_EQ(rise, (std::vector<int32_t>{25, 51, 76, 102, 127, 153, 178, 204, 229, 255, 255, 255}));
    EXPECT_NE(f.flags & kMgFadeRunning, 0) << "a rise holds and keeps running";

    MgFade_Start(&f, 1, 140, 20);
    int32_t top = 0;
    for (int i = 0; i < 20; i++) {
        MgFade_Update(&f);
        top = std::max<int32_t>(top, f.value);
    }
    EXPECT_EQ(top, 140) << "held at the target in the middle";
    EXPECT_EQ(f.value, 0);
    MgFade_Update(&f);
    EXPECT_EQ(f.flags & kMgFadeRunning, 0) << "a pulse stops itself";

    MgFade_Start(&f, 3, 200, -1);  // -1: jump to the target at once
    MgFade_Update(&f);
    EXPECT_EQ(f.kind, 0);
    EXPECT_EQ(f.value, 200);
    // Kind 3 ends at 0, so a duration of 0 gives 0 at once, whereas the -1 above left the value at
    // the target, 200.
    MgFade_Start(&f, 3, 200, 0);  // a duration of 0 ends at once rather than dividing by it
    MgFade_Update(&f);
    EXPECT_EQ(f.value, 0);
}

TEST_F(MgPagesTest, ColourCycleBlendsNeighboursAndTakesEntryZeroForNoEntriesOrPeriod) {
    const uint8_t palette[8] = {0, 100, 200, 0, 80, 0, 40, 0};
    uint8_t out[4];
    // Frame 4 of a period of 8 is halfway from entry 0 to entry 1: red (0 + 80) / 2 = 40, green
    // (100 + 0) / 2 = 50, blue (200 + 40) / 2 = 120. Alpha is 255 although both entries hold 0
    // there. The period is the time for one step, not for the whole palette, so frame 12 lies
    // halfway through the second step.
    MgColor_CyclePalette(out, palette, 2, 4, 8);
    EXPECT_EQ(out[0], 40);
    EXPECT_EQ(out[1], 50);
    EXPECT_EQ(out[2], 120);
    EXPECT_EQ(out[3], 255);
    MgColor_CyclePalette(out, palette, 2, 12, 8);  // from the last entry back to the first
    EXPECT_EQ(out[0], 40);
    for (auto [n, period] : {std::pair{0, 8}, std::pair{2, 0}}) {
        MgColor_CyclePalette(out, palette, n, 5, period);
        EXPECT_EQ(out[1], 100) << n << " " << period;
    }
}

TEST_F(MgPagesTest, EndMusicInBoardPlayFadesOnlyForOneWinner) {
    c_.play_mode = 2;
    c_.players[0].flags = kMgWinner;
    c_.players[3].flags = kMgWinner;
    MgGame_EndMusic(&c_);
    EXPECT_TRUE(Recorded("Sound_StopMusic").empty()) << "two winners: the tie-break follows with the music";
    // The recorder is not cleared between these calls, so the sizes add up: one stop for the
    // single winner here and a second for play mode 1.
    c_.players[3].flags = 0;
    MgGame_EndMusic(&c_);
    EXPECT_EQ(Recorded("Sound_StopMusic"), (std::vector<int32_t>{40}));
    c_.play_mode = 1;
    MgGame_EndMusic(&c_);
    EXPECT_EQ(Recorded("Sound_StopMusic").size(), 2u) << "track 72 is not playing";
}

// ---- Pre-game page ----

TEST_F(MgPagesTest, PageLayoutsNameTheirGameAndTheDefaultNames) {
    struct Case {
        int32_t layout;
        int32_t game;
        uint8_t species;
        int32_t entry_of_player_2;
    } cases[] = {
        {97, 0, 1, 2},     {99, 0, 1, 2},     {155, 0, 1, 2},    {100, 6, 1, 38},   {103, 7, 173, 26},
        {103, 7, 1, 30},   {105, 11, 1, 34},  {106, 5, 172, 10}, {107, 2, 212, 54}, {107, 2, 123, 50},
        {107, 2, 9, 46},   {108, 8, 175, 18}, {109, 1, 1, 58},   {110, 10, 1, 6},   {111, 9, 1, 42},
        {153, 4, 1, 62},   {154, 3, 1, 66},
    };
    // Each expected entry is a multiple of four plus the player's number, 2, as in 38 = 36 + 2.
    // For layouts 103 and 107 the species picks the block too: 107 gives 54 for species 212, 50
    // for 123 and 46 for another.
    for (const Case& k : cases) {
        CreatureRecord r{};
        r.species = k.species;
        EXPECT_EQ(MgIntro_GetGameOfLayout(k.layout), k.game) << k.layout;
        EXPECT_EQ(MgIntro_GetDefaultNameText(k.layout, 2, &r), k.entry_of_player_2) << k.layout;
    }
}

TEST_F(MgPagesTest, PageNamesOwnCreaturesByNicknameAndTakesBOnlyInFreePlay) {
    MgCreatureEntry own{}, fallback{};
    own.list_index = 3;
    std::memcpy(own.creature.nickname, "%s%n%s%n%s%n", 12);  // a full field: no terminator inside it
    MgIntroPage page{};
    c_.game_entry[1][0] = &own;
    c_.game_entry[2][0] = &fallback;
    MgIntro_SetPlayerNames(97, &page, &c_);
    // This compares addresses, not text: the page points straight at the nickname in the entry, so
    // the entry has to outlive the page. A creature is the player's own when its list index is not
    // 0.
    EXPECT_EQ(page.names[1], own.creature.nickname);
    EXPECT_EQ(page.own[1], 1);
    EXPECT_EQ(page.own[2], 0);
    EXPECT_EQ(page.own[0], 0) << "no entry: a default name";
    // B goes back only with kind 0. START still answers 1 in board play with B down as well, and A
    // does nothing on this page.
    struct Case {
        uint8_t kind;
        uint16_t buttons;
        int32_t answer;
    } cases[] = {{0, kStart, 1}, {0, kB, 2}, {1, kB, 0}, {4, kB, 0}, {1, kStart | kB, 1}, {0, kA, 0}};
    for (const Case& k : cases) {
        c_.kind = k.kind;
        MgPad_Init(&page.pad, &c_);
        Press(k.buttons);
        EXPECT_EQ(MgIntro_ReadStartOrBack(&page), k.answer) << int(k.kind) << " " << k.buttons;
    }
}

TEST_F(MgPagesTest, PagePulsesRepeatEvery72FramesAndThePlayersEvery36FourFramesApart) {
    // A period later the angle is a whole turn on, give or take the 16-bit angle's rounding; the
    // players' phase is taken unsigned, so it repeats only once the count is past 4 x player.
    for (int f = 8; f < 400; f++) {
        EXPECT_NEAR(MgIntro_PulseAlpha(f), MgIntro_PulseAlpha(f + 72), 1) << f;
        EXPECT_NEAR(MgIntro_SidePulseAlpha(f, 1), MgIntro_SidePulseAlpha(f + 72, 1), 1) << f;
        EXPECT_NEAR(MgIntro_PlayerPulseAlpha(f, 2), MgIntro_PlayerPulseAlpha(f + 36, 2), 1) << f;
        EXPECT_EQ(MgIntro_PlayerPulseAlpha(f, 1), MgIntro_PlayerPulseAlpha(f + 4, 2)) << f;
    }
    EXPECT_EQ(MgIntro_PulseAlpha(18), 255) << "(1 + 1) x 227.5 - 100, clamped";
    EXPECT_EQ(MgIntro_PulseAlpha(54), 0);
    EXPECT_EQ(MgIntro_PulseAlpha(0), 128) << "227.5 - 100, rounded";
    EXPECT_EQ(MgIntro_SidePulseAlpha(18, 1), 0) << "the other side runs opposite";
}

// ---- Player markers ----

TEST_F(MgPagesTest, MarkerColourCyclesAndStandsStillWhileThePauseMenuIsOpen) {
    // The palette is shared by the whole library: 32 entries of four bytes, saved here and put
    // back at the end.
    uint8_t saved[128];
    std::memcpy(saved, gMgMarkerPalette, sizeof saved);
    for (int i = 0; i < 32; i++) {
        gMgMarkerPalette[4 * i] = uint8_t(8 * i);  // red rises by 8 an entry
    }
    MgMarkerSet set{};
    MgMarker_Init(&set, &c_, nullptr);
    // The markers look at the pause menu's state, which is global, so it has to start closed for
    // the colour to move at all.
    MgPause_Init(&c_);
    std::vector<int32_t> reds;
    for (int f = 0; f < 4; f++) {
        MgMarker_Update(&set);
        reds.push_back(set.colour[0]);
    }
    EXPECT_EQ(reds, (std::vector<int32_t>{1, 2, 3, 4})) << "8 frames a step between neighbours";
    Press(kStart);
    ASSERT_EQ(MgPause_Update(), 1);
    for (int f = 0; f < 5; f++) {
        MgMarker_Update(&set);
    }
    EXPECT_EQ(set.colour[0], 4) << "paused: the colour stands still";
    EXPECT_EQ(set.colour[3], 255);
    std::memcpy(gMgMarkerPalette, saved, sizeof saved);
}

TEST_F(MgPagesTest, TwoDimensionalMarkerOnlyAtGoal) {
    MgMarkerSet set{};
    MgMarker_Init(&set, &c_, nullptr);
    std::vector<Gfx> buffer(256);
    // The draw writes to a buffer of its own, so an unmoved write position proves that no command
    // was written.
    gGfxWritePos = buffer.data();
    MgMarker_DrawSprite(&set, 1, 100, 100, 1.0f, 1.0f);
    EXPECT_EQ(gGfxWritePos, buffer.data()) << "no AT_GOAL: nothing";
    MgMarker_Spawn(&set, 1, nullptr);
    EXPECT_EQ(set.pool.count, 0) << "a set made without a root spawns nothing";
}

}  // namespace

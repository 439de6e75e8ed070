// The match screen's parts that need no booted kernel: the board elements' motions, the star
// burst and the flash, the medal's flight and spin, the band fill, the wide-screen band commands,
// the sparkle trails and the mode sprites and titles. The fragment's tables are set in their
// lifted storage as the cartridge would give them.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fragments/match_screen/match_screen.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "kernel/video.h"
#include "kernel_testing.h"
#include "match_step_testing.h"
#include "pending_fakes.h"
#include "sound/sound_events.h"

using MatchTesting::Mark;
using MatchTesting::SoundsSince;

namespace {

int Count(const std::vector<SoundEvent>& v, SoundEvent x) {
    return int(std::count(v.begin(), v.end(), x));
}

// Fixture for the parts that can be stepped by direct calls. It sets the lengths the motions read,
// so the frame counts expected in the tests follow from the numbers here; a change to one of them
// changes those expectations.
class MatchElements : public ::testing::Test {
protected:
    void SetUp() override {
        // One turn is 4,096 entries. The 1,024 more are a quarter turn, so a cosine can be read at
        // index + 1024 without wrapping.
        for (int i = 0; i < 5120; i++) {
            SineTable[i] = std::sin(float(i) * 6.2831853f / 4096.0f);
        }
        gMatchMoveFrames = 8;
        gMatchLeaveFrames = 8;
        gMatchMedalFadeInFrames = 10;
        gMatchMedalWaitFrames = 20;
        gMatchMedalFlightFrames = 16;
        gMatchMedalSlowFrames = 12;
        gMatchMedalFadeOutFrames = 10;
        gMatchTrailVelocity[0] = -4.0f;
        gMatchTrailVelocity[1] = 0.5f;
        gMatchTrailStartX = 700.0f;
        // The board is shared by all tests in the program, so elements left by an earlier one
        // would change results such as where the medal flies.
        std::memset(MatchScreen_Board(), 0, sizeof(MatchBoard));
        // Some tests switch to 16:9 and do not switch back, so each one starts from 4:3 again.
        KernelTesting::SetEnv("PORT_ASPECT", "4:3");
    }
};

// A 640 x 480 colour image as the current one, which also sets the rectangles' clip; the list
// starts afresh after its commands.
const Gfx* UseScreenImage() {
    static uint16_t pixels[4];
    static GfxImage image{0, 2, 640, 480, pixels, nullptr};
    KernelTesting::TheFakes().ResetList();
    Gfx_SetColorImage(&gGfxWritePos, &image);
    return gGfxWritePos;
}

// The trails as their start leaves them when the sparkle sprites load: on, every trail free.
MatchTrailState* TrailsOn(int16_t steps) {
    MatchTrailState* s = MatchScreen_Trails();
    std::memset(s, 0, sizeof *s);
    s->flags = 1;
    s->steps = steps;
    for (MatchTrail& t : s->trails) {
        // A zeroed head would be a valid point index and make the trail look busy; -1 marks it
        // free.
        t.head = -1;
    }
    return s;
}

// Builds an element that is not on the board. Everything else is zero, so it begins in state 0,
// the waiting state from which StartEnter and StartGrow set off.
BoardElement Element(int16_t kind, int16_t instance = 0) {
    BoardElement e{};
    e.kind = kind;
    e.instance = instance;
    e.layout_index = -1;
    return e;
}

TEST_F(MatchElements, SlideInByEighthsThenSettleWithOneSound) {
    BoardElement panel = Element(kBoardPartyPanel);
    panel.saved_y = panel.offset_y = -480;
    const size_t mark = Mark();
    MatchScreen_StartEnter(&panel);
    std::vector<int> offsets;
    while (panel.state == 1) {
        MatchScreen_StepElement(&panel);
        offsets.push_back(panel.offset_y);
    }
    // The first step draws timer 0 at the full offset, so an eight-frame slide takes nine calls.
    // Each later one takes off 480 / 8 = 60, and the call that reaches 0 also sets state 2.
    EXPECT_EQ(offsets, (std::vector<int>{-480, -420, -360, -300, -240, -180, -120, -60, 0}));
    EXPECT_EQ(panel.state, 2);
    EXPECT_EQ(SoundsSince(mark), std::vector<SoundEvent>{kSoundEventAppear});

    // The panel with instance 1 enters without a sound, so a pair sliding in together plays it
    // once.
    BoardElement second = Element(kBoardPartyPanel, 1);
    MatchScreen_StartEnter(&second);
    const size_t quiet = Mark();
    for (int i = 0; i < 9; i++) {
        MatchScreen_StepElement(&second);
    }
    EXPECT_TRUE(SoundsSince(quiet).empty());
    MatchScreen_StartEnter(nullptr);  // nothing
}

TEST_F(MatchElements, AnOpponentRowWaitsEightFramesBeforeItsFirstShutter) {
    BoardElement row = Element(kBoardOpponentRow);
    row.row.reveal = 1;
    row.row.entry_count = 2;
    // Both entries may open and entry 0 is the current one, which is why the two shutters play
    // different sounds below.
    row.row.revealed = 2;
    row.row.current_entry = 0;
    row.row.entries[0].shutter = row.row.entries[1].shutter = 255;
    MatchScreen_StartEnter(&row);
    // Nine calls finish the entrance, as for the panel above; the last one leaves the timer at -8,
    // which makes the wait.
    for (int i = 0; i < 9; i++) {
        MatchScreen_StepElement(&row);
    }
    ASSERT_EQ(row.state, 2);
    EXPECT_EQ(row.timer, -8);
    const size_t mark = Mark();
    std::vector<int> first;
    for (int i = 0; i < 16; i++) {
        MatchScreen_StepElement(&row);
        first.push_back(row.row.entries[0].shutter);
    }
    // Timer -7 .. 0 keep it shut; from timer 1 it opens by sixths.
    EXPECT_EQ(first, (std::vector<int>{255, 255, 255, 255, 255, 255, 255, 255, 213, 170, 128, 85, 43, 0, 0, 0}));
    EXPECT_EQ(SoundsSince(mark), (std::vector<SoundEvent>{kSoundEventShutterCurrent, kSoundEventShutter}));
}

TEST_F(MatchElements, ElementsLeaveTheWidenedScreenAndOnlyFromShown) {
    struct Case {
        const char* aspect;
        int16_t kind;
        int16_t expected;
    };
    // The message box leaves to the right and the record box to the left. In 16:9 the distance
    // grows by the margin of 108 on both sides: 640 + 216 = 856, so the element clears the wider
    // picture.
    for (const Case& c : {Case{"4:3", kBoardMessageBox, 640}, Case{"16:9", kBoardMessageBox, 856},
                          Case{"4:3", kBoardRecordBox, -640}, Case{"16:9", kBoardRecordBox, -856}}) {
        KernelTesting::SetEnv("PORT_ASPECT", c.aspect);
        BoardElement e = Element(c.kind);
        e.state = 2;
        MatchScreen_StartLeave(&e);
        EXPECT_EQ(e.state, 4) << c.aspect << " kind " << c.kind;
        EXPECT_EQ(e.saved_x, c.expected) << c.aspect << " kind " << c.kind;
    }
    // A request in a state other than 2 changes nothing, so asking twice does not restart a
    // departure, and an element still entering is left alone.
    for (int16_t state : {0, 1, 3, 4}) {
        BoardElement e = Element(kBoardMessageBox);
        e.state = state;
        MatchScreen_StartLeave(&e);
        EXPECT_EQ(e.state, state);
    }
    MatchScreen_StartLeave(nullptr);
}

TEST_F(MatchElements, MovesAndLeavesByTheirLengthsAndAtOnceWhenTheLengthIsZero) {
    BoardElement e = Element(kBoardRecordBox);
    e.state = 2;
    e.home_x = 100;
    e.home_y = 40;
    e.height = 100;
    MatchScreen_StartMove(&e, 20);
    EXPECT_EQ(e.target_y, 170);
    std::vector<int> ys;
    while (e.state == 3) {
        MatchScreen_StepElement(&e);
        ys.push_back(e.home_y);
    }
    // The way from 40 to 170 is 130, or 16.25 a frame, and fractions are dropped: 56, 72, 88, then
    // exactly 105. The step that arrives also leaves state 3.
    EXPECT_EQ(ys, (std::vector<int>{56, 72, 88, 105, 121, 137, 153, 170}));
    e.saved_x = -640;
    MatchScreen_StartLeave(&e);
    std::vector<int> xs;
    while (e.state == 4) {
        MatchScreen_StepElement(&e);
        xs.push_back(e.offset_x);
    }
    // The last frame gives 0 and not -640: the element goes to state 0 and its offset is cleared
    // in the same step, so its next use starts from its home place.
    EXPECT_EQ(xs, (std::vector<int>{-80, -160, -240, -320, -400, -480, -560, 0}));
    EXPECT_EQ(e.state, 0);

    // With lengths of 0 one step must finish each motion, at the target, without dividing by the
    // length.
    gMatchMoveFrames = 0;
    gMatchLeaveFrames = 0;
    BoardElement z = Element(kBoardRecordBox);
    z.state = 2;
    MatchScreen_StartMove(&z, 0);
    MatchScreen_StepElement(&z);
    EXPECT_EQ(z.state, 2);
    EXPECT_EQ(z.home_y, z.target_y);
    MatchScreen_StartLeave(&z);
    MatchScreen_StepElement(&z);
    EXPECT_EQ(z.state, 0);
}

TEST_F(MatchElements, TheMessageBoxGrowsWideThenTallAndFadesItsTextIn) {
    BoardElement box = Element(kBoardMessageBox);
    // Before growing, rect_x and rect_y hold the starting width and height, here 128 and 16, while
    // rect_width and rect_height hold the final ones, 300 and 100.
    box.rect_x = 128;
    box.rect_width = 300;
    box.rect_y = 16;
    box.rect_height = 100;
    const size_t mark = Mark();
    // The arguments are the x to start from, the x to end at, and y.
    MatchScreen_StartGrow(&box, 10, 50, 200);
    EXPECT_EQ(SoundsSince(mark), std::vector<SoundEvent>{kSoundEventGrow});
    struct Frame {
        int x, width, height;
    };
    std::vector<Frame> frames;
    for (int i = 0; i < 8; i++) {
        MatchScreen_StepElement(&box);
        frames.push_back({box.home_x, box.width, box.height});
    }
    // Width and x move first, over four frames: 172 / 4 = 43 and 40 / 4 = 10 a frame. The height
    // follows with 84 / 4 = 21 a frame, so 16, 37, 58, 79 and, on the ninth step, 100.
    const std::vector<Frame> expected = {{10, 128, 16},  {20, 171, 16},  {30, 214, 16}, {40, 257, 16},
                                         {50, 300, 16},  {50, 300, 37},  {50, 300, 58}, {50, 300, 79}};
    for (size_t i = 0; i < expected.size(); i++) {
        EXPECT_EQ(frames[i].x, expected[i].x) << i;
        EXPECT_EQ(frames[i].width, expected[i].width) << i;
        EXPECT_EQ(frames[i].height, expected[i].height) << i;
    }
    MatchScreen_StepElement(&box);
    EXPECT_EQ(box.state, 2);
    EXPECT_EQ(box.height, 100);
    EXPECT_EQ(box.home_y, 200);
    // The text starts to fade in only after the box is in state 2, by 255 / 5 = 51 a frame, and
    // stays at 255.
    std::vector<int> alphas;
    for (int i = 0; i < 7; i++) {
        MatchScreen_StepElement(&box);
        alphas.push_back(box.message.text_alpha);
    }
    EXPECT_EQ(alphas, (std::vector<int>{51, 102, 153, 204, 255, 255, 255}));
    // A copy of the open box: growing it again would shrink it to its starting size, so the call
    // must be ignored in state 2.
    BoardElement shown = box;
    MatchScreen_StartGrow(&shown, 0, 0, 0);  // only from waiting
    EXPECT_EQ(shown.state, 2);
}

TEST_F(MatchElements, TheStarBurstEndsWhenItsLastParticleAgesOutThenShinesOnce) {
    BoardElement panel = Element(kBoardStatusPanel);
    panel.state = 2;
    // The burst begins in state 1, goes to 2 for the shine and ends in 3; the limit of 100 steps
    // keeps a burst that does not end from hanging the test.
    panel.panel.burst_state = 1;
    const size_t mark = Mark();
    int steps = 0;
    int most = 0;
    int first_x = 0, first_y = 0;
    while (panel.panel.burst_state == 1 && steps < 100) {
        MatchScreen_StepElement(&panel);
        steps++;
        // The first particle is read right after the first step, before later steps move it or
        // reuse its place.
        if (steps == 1) {
            first_x = panel.panel.particles[0].x;
            first_y = panel.panel.particles[0].y;
        }
        int active = 0;
        for (const StarParticle& p : panel.panel.particles) {
            active += p.active;
        }
        most = std::max(most, active);
    }
    // Spawned through timer 11, each ages out after 8 frames; the pool never holds more than 40.
    EXPECT_EQ(steps, 19);
    EXPECT_EQ(most, 32);
    // Timer 1: radius 92, angle 1365, read from the sine table's 4,096 steps (entry 1365 >> 4).
    EXPECT_EQ(first_x, int(92.0f * SineTable[1365 >> 4] + 74.0f));
    EXPECT_EQ(first_y, int(92.0f * SineTable[1024 + (1365 >> 4)] + 144.0f));
    EXPECT_EQ(panel.panel.star_alpha, 255);
    EXPECT_EQ(Count(SoundsSince(mark), kSoundEventShine), 1);
    std::vector<int> sparkle, star;
    while (panel.panel.burst_state == 2) {
        MatchScreen_StepElement(&panel);
        sparkle.push_back(panel.panel.sparkle);
        star.push_back(panel.panel.star_alpha);
    }
    // The shine lasts 50 frames. Entry k of these lists was taken after timer k + 1, hence the
    // timers noted beside the checks.
    ASSERT_EQ(sparkle.size(), 50u);
    EXPECT_EQ(sparkle[3], 127);   // timer 4
    EXPECT_EQ(sparkle[11], 128);  // timer 12
    EXPECT_EQ(star[44], 128);     // timer 45
    EXPECT_EQ(panel.panel.burst_state, 3);
    // The count still runs from the mark before the burst, so 1 here means the whole shine added
    // no second sound.
    EXPECT_EQ(Count(SoundsSince(mark), kSoundEventShine), 1);
}

TEST_F(MatchElements, PanelCoversLiftInTurnAndAStatusPanelClosesThemByItsDrains) {
    // A party panel of six on side 0: six frames a cover, four apart, in its slot order; one sound
    // as each starts.
    BoardElement panel = Element(kBoardPartyPanel);
    panel.state = 2;
    panel.panel.portrait_count = 6;
    for (int16_t& c : panel.panel.cover) {
        c = 255;
    }
    for (int i = 0; i < 6; i++) {
        panel.panel.slot_order[i] = int16_t(i);
    }
    const size_t mark = Mark();
    std::vector<int> first, last;
    for (int i = 0; i < 27; i++) {
        MatchScreen_StepElement(&panel);
        first.push_back(panel.panel.cover[0]);
        last.push_back(panel.panel.cover[5]);
    }
    // A cover opens by sixths of 255 just as the row shutters do, with halves rounded up, and
    // stays at 0 afterwards.
    EXPECT_EQ(std::vector<int>(first.begin(), first.begin() + 7), (std::vector<int>{213, 170, 128, 85, 43, 0, 0}));
    EXPECT_EQ(last[19], 255);  // timer 20: slot 5 starts at 4 x 5
    EXPECT_EQ(last[20], 213);
    // Cover 5 starts after 4 * 5 = 20 frames and takes 6, so it is open at timer 26, entry 25 of
    // the list.
    EXPECT_EQ(last[25], 0);
    EXPECT_EQ(Count(SoundsSince(mark), kSoundEventShutter), 6);
    // The large layout of side 2 (board slots 12-23, its order from the last down): three frames,
    // two apart; side 2 plays nothing.
    BoardElement large = Element(kBoardPartyPanel, 1);
    large.state = 2;
    large.panel.large = 1;
    large.panel.portrait_count = 12;
    large.panel.first_slot = 12;
    for (int i = 0; i < 12; i++) {
        large.panel.cover[i] = 255;
        // The order holds board slots, not panel positions: slot 23 less the first slot 12 is
        // cover 11, which therefore opens first.
        large.panel.slot_order[i] = int16_t(23 - i);
    }
    const size_t quiet = Mark();
    for (int i = 0; i < 3; i++) {
        MatchScreen_StepElement(&large);
    }
    // After three frames the first cover is done. The second began two frames later and has one of
    // its three frames behind it, 255 * 2 / 3 = 170; the third would start after four.
    EXPECT_EQ(large.panel.cover[11], 0);
    EXPECT_EQ(large.panel.cover[10], 170);
    EXPECT_EQ(large.panel.cover[9], 255);
    EXPECT_TRUE(SoundsSince(quiet).empty());

    // A status panel opens while flag bit 1 is set and clears it once every cover is open; then,
    // with its closing word set, the covers whose drain word is started close again.
    BoardElement status = Element(kBoardStatusPanel, 1);
    status.state = 2;
    // Bits 1 and 2 are both set: bit 1 stands for opening and is cleared first, while bit 2 has to
    // survive until the covers have closed.
    status.flags = 0x6;
    status.panel.portrait_count = 3;
    status.panel.first_slot = 3;
    for (int i = 0; i < 6; i++) {
        // With no drain started, no cover may close yet.
        status.panel.drain[i] = -1;
        status.panel.slot_order[i] = int16_t(5 - i);
    }
    int steps = 0;
    while ((status.flags & 0x2) != 0 && steps < 40) {
        MatchScreen_StepElement(&status);
        steps++;
    }
    EXPECT_EQ(steps, 14);  // the third cover starts at 8 and takes 6
    // Closing goes by member and not by slot order: covers 0 and 2 move because their drain words
    // are no longer -1, and cover 1 between them stays open.
    status.panel.cover_closing = 1;
    status.panel.drain[0] = 0;
    status.panel.drain[2] = 0;
    for (int i = 0; i < 3; i++) {
        MatchScreen_StepElement(&status);
    }
    // Three of six frames give 127, as closing drops the half that opening rounds up to 128.
    EXPECT_EQ(status.panel.cover[0], 127);
    EXPECT_EQ(status.panel.cover[1], 0);
    EXPECT_EQ(status.flags & 0x4, 0x4);  // slot 1's drain never started: still closing
    // Once the last member has a started drain too, the next three frames shut cover 2 completely
    // and bit 2 clears, which ends the closing.
    status.panel.drain[1] = 6;
    for (int i = 0; i < 3; i++) {
        MatchScreen_StepElement(&status);
    }
    EXPECT_EQ(status.panel.cover[2], 255);
    EXPECT_EQ(status.flags & 0x4, 0);
}

TEST_F(MatchElements, TheFlashRisesInFourFramesAndFadesOverSixteen) {
    BoardElement e = Element(kBoardRecordBox);
    e.state = 2;
    e.flags = 1;
    std::vector<int> fades;
    for (int i = 0; i < 21; i++) {
        MatchScreen_StepElement(&e);
        fades.push_back(e.fade);
    }
    // The fade goes up by 51 a step and is at 255 on the fifth. It then falls by 17 a step, and
    // fifteen of those bring it to 0 on step 20, entry 19.
    EXPECT_EQ(std::vector<int>(fades.begin(), fades.begin() + 6), (std::vector<int>{51, 102, 153, 204, 255, 238}));
    EXPECT_EQ(fades[19], 0);
    // The step that ends the fade clears the request bit; otherwise the next frame would start
    // another flash. The 21st step shows that it stays at 0.
    EXPECT_EQ(e.flags & 1, 0);
    EXPECT_EQ(fades[20], 0);
}

TEST_F(MatchElements, TheMedalSpinsFourFramesAFrameAndSoundsOncePerTurn) {
    // The medal is declared without values, so InitMedal has to come before the first step. Its
    // start at 272, 192 would centre a 96 x 96 picture on the 640 x 480 screen.
    MatchMedal m;
    MatchScreen_InitMedal(&m, 5);
    EXPECT_EQ(m.x, 272);
    EXPECT_EQ(m.y, 192);
    MatchScreen_StepMedal(&m);
    EXPECT_EQ(m.phase, 0u);  // idle: nothing turns
    const size_t mark = Mark();
    MatchScreen_StartMedal(&m);
    std::vector<uint32_t> frames;
    int steps = 0;
    while (m.state != 4) {
        MatchScreen_StepMedal(&m);
        // The phase is a 16.16 number whose upper half is the picture frame.
        frames.push_back(m.phase >> 16);
        steps++;
    }
    EXPECT_EQ(steps, 46);  // fade-in 10, wait 20, flight 16
    // Four frames are added each step and ten make a turn, so 4, 8, then 12 - 10 = 2, 6 and 0.
    EXPECT_EQ(std::vector<uint32_t>(frames.begin(), frames.begin() + 5), (std::vector<uint32_t>{4, 8, 2, 6, 0}));
    // One sound at the start, then one for each full turn: 46 steps of 4 frames are 184 frames, or
    // 18 turns.
    EXPECT_EQ(Count(SoundsSince(mark), kSoundEventMedalSpin), 1 + 184 / 10);
    // No progress panel on the board: the flight ends at the slot's offsets from the origin.
    EXPECT_EQ(m.x, 27 + 135);
    EXPECT_EQ(m.y, 28);
    const size_t before_stop = Mark();
    int frame_at_stop = -1;
    uint32_t slow_steps = 0;
    while (m.state == 4) {
        // A speed of 0x10000 is one frame a step; steps at or below it are the slow part.
        if (m.speed <= 0x10000) {
            slow_steps++;
        }
        // The phase is saved before the step, because the step that changes to state 5 may already
        // have altered it. The frame that was showing is the one that has to be 0.
        const uint32_t phase = m.phase;
        MatchScreen_StepMedal(&m);
        if (m.state == 5) {
            frame_at_stop = int(phase >> 16);
        }
    }
    EXPECT_EQ(frame_at_stop, 0);
    // The slow part lasts at least its 12 frames and then runs on until frame 0 comes round, which
    // at one frame a step takes at most one turn of ten.
    EXPECT_GE(slow_steps, 12u);
    EXPECT_LE(slow_steps, 12u + 10u);
    EXPECT_EQ(Count(SoundsSince(before_stop), kSoundEventMedalStop), 1);
    const size_t after_stop = Mark();
    while (m.state != 6) {
        MatchScreen_StepMedal(&m);
    }
    // During the fade-out the medal stays on frame 0 and makes no spin sound.
    EXPECT_EQ(m.alpha, 0);
    EXPECT_EQ(m.phase >> 16, 0u);
    EXPECT_EQ(Count(SoundsSince(after_stop), kSoundEventMedalSpin), 0);
}

TEST_F(MatchElements, MedalCountsOfZeroEndTheirStatesAtOnce) {
    // Each state has to test its count before dividing by it.
    gMatchMedalFadeInFrames = 0;
    gMatchMedalWaitFrames = 0;
    gMatchMedalFlightFrames = 0;
    gMatchMedalFadeOutFrames = 0;
    gMatchMedalSlowFrames = 0;
    MatchMedal m;
    MatchScreen_InitMedal(&m, 0);
    MatchScreen_StartMedal(&m);
    std::vector<int> states;
    // The slow part may still need some steps to bring frame 0 round even with a count of 0, so
    // the loop allows 40 and only the first three states are checked one by one.
    for (int i = 0; i < 40 && m.state != 6; i++) {
        MatchScreen_StepMedal(&m);
        states.push_back(m.state);
    }
    EXPECT_EQ(m.state, 6);
    EXPECT_EQ(states[0], 2);
    EXPECT_EQ(states[1], 3);
    EXPECT_EQ(states[2], 4);
}

TEST_F(MatchElements, BandsFillAroundTheWindowRectangle) {
    struct Fill {
        int x, y, width, height;
        bool operator==(const Fill&) const = default;
    };
    // Fills the bands on a fresh list and reads the fill rectangles back. Their lower right corner
    // is the last pixel covered, in quarter pixels, so 1 is added to get a width and a height.
    auto fills = [](MatchScreenContext& c) {
        const Gfx* start = UseScreenImage();
        MatchScreen_FillBands(&c);
        std::vector<Fill> out;
        for (const Gfx* g = start; g < gGfxWritePos; g++) {
            const uint32_t w0 = uint32_t(g->w0);
            const uint32_t w1 = uint32_t(g->w1);
            if ((w0 >> 24) == 0xF6) {
                const int x = int((w1 >> 14) & 0x3FF), y = int((w1 >> 2) & 0x3FF);
                out.push_back({x, y, int((w0 >> 14) & 0x3FF) - x + 1, int(w0 & 0xFFF) / 4 - y + 1});
            }
        }
        return out;
    };
    // A context with no rectangle set has the whole screen filled by a single band.
    MatchScreenContext c{};
    EXPECT_EQ(fills(c), (std::vector<Fill>{{0, 0, 640, 480}}));
    MatchScreen_SetBandRect(&c, 100, 120, 320, 280);
    // Top, left, right, bottom. The window ends at 100 + 320 = 420 and 120 + 280 = 400, which
    // leaves 640 - 420 = 220 on the right and 480 - 400 = 80 below.
    EXPECT_EQ(fills(c), (std::vector<Fill>{{0, 0, 640, 120}, {0, 120, 100, 280}, {420, 120, 220, 280}, {0, 400, 640, 80}}));
    MatchScreen_SetBandRect(&c, 400, 0, 300, 200);  // top y 0 still gets an empty top band; past the right edge: none
    const auto wide = fills(c);
    // The window runs to 400 + 300 = 700, past 640, so the three are top, left and bottom.
    EXPECT_EQ(wide.size(), 3u);
    MatchScreen_SetBandRect(&c, 100, -10, 320, 200);
    const auto high = fills(c);
    // With a top edge of -10 there is no top band, and the first fill is already the left one.
    ASSERT_EQ(high.size(), 3u);
    EXPECT_EQ(high[0].x, 0);
    EXPECT_EQ(high[0].width, 100);
    MatchScreen_ClearBandRect(&c);
    EXPECT_EQ(fills(c).size(), 1u);
}

TEST_F(MatchElements, TheBandCommandsAnchorOnlyWithTheWideScreen) {
    // Collects the first words of the band's commands, then the margin in force between opening
    // and closing, then the one after closing. The last must be 0, or what is drawn later would be
    // widened as well.
    auto commands = [] {
        KernelTesting::TheFakes().ResetList();
        const Gfx* start = gGfxWritePos;
        MatchScreen_OpenBand();
        const int32_t margin = Gfx_GetWideMargin();
        MatchScreen_CloseBand();
        std::vector<uint32_t> out;
        for (const Gfx* g = start; g < gGfxWritePos; g++) {
            out.push_back(uint32_t(g->w0));
        }
        out.push_back(uint32_t(margin));
        out.push_back(uint32_t(Gfx_GetWideMargin()));
        return out;
    };
    EXPECT_EQ(MatchScreen_WideMargin(), 0);
    // In 4:3 the two zeros are the margins alone: opening and closing add no command at all.
    EXPECT_EQ(commands(), (std::vector<uint32_t>{0, 0}));
    KernelTesting::SetEnv("PORT_ASPECT", "16:9");
    EXPECT_EQ(MatchScreen_WideMargin(), 108);
    EXPECT_EQ(commands(), (std::vector<uint32_t>{0x00520003, 0x00520000, 108, 0}));
}

TEST_F(MatchElements, TrailsStartOneEveryTwoFramesAndLeaveBeyondTheArea) {
    MatchTrailState* s = TrailsOn(32);
    auto busy = [s] {
        int n = 0;
        for (const MatchTrail& t : s->trails) {
            n += t.head != -1;
        }
        return n;
    };
    std::vector<int> counts;
    for (int i = 0; i < 18; i++) {
        MatchScreen_StepTrails();
        counts.push_back(busy());
    }
    // A trail starts on each odd frame until eight are busy at frame 15. Frame 17 would be the
    // next turn, but the count stays at 8.
    EXPECT_EQ(counts, (std::vector<int>{1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 8, 8}));
    const MatchTrail& first = s->trails[0];
    EXPECT_EQ(first.length, 256);
    // The newest point moves 64 to the left each frame, the first included: 700 - 18 * 64 = -452.
    // Frame 20 gives -580 and frame 21 gives -644.
    EXPECT_FLOAT_EQ(first.x[first.head], 700.0f - 18 * 64.0f);
    MatchScreen_StepTrails();
    MatchScreen_StepTrails();
    EXPECT_NE(first.head, -1);  // x -580
    MatchScreen_StepTrails();
    EXPECT_EQ(first.head, -1);  // x -644: removed at once
    // With the wide screen the trails start the margin further left.
    KernelTesting::SetEnv("PORT_ASPECT", "16:9");
    // The state is the one s already points to. With one step a frame the first stored point is
    // the start itself: 700 - 108 = 592.
    TrailsOn(1);
    MatchScreen_StepTrails();
    EXPECT_FLOAT_EQ(s->trails[0].x[0], 592.0f);
}

TEST_F(MatchElements, TrailPointsFadeWithTheirAgeAndTheOldestIsLeftOut) {
    MatchTrail& t = TrailsOn(32)->trails[0];
    // Four points with the newest at index 3, so x runs from 100 for the oldest to 130 for the
    // newest.
    t.head = 3;
    t.length = 4;
    for (int i = 0; i < 4; i++) {
        t.x[i] = 100.0f + 10.0f * float(i);
        t.y[i] = 50.0f;
    }
    const Gfx* start = UseScreenImage();
    MatchScreen_DrawTrailRects(16, 16);
    const auto drawn = KernelTesting::DrawnCalls(start, gGfxWritePos);
    std::vector<uint32_t> env;
    for (const Gfx* g = start; g < gGfxWritePos; g++) {
        if ((uint32_t(g->w0) >> 24) == 0xFB) {
            env.push_back(uint32_t(g->w1));
        }
    }
    // k = 4 (the oldest, fade 255) is skipped; k = 3, 2, 1: fades 191, 128, 64, sizes 10, 12, 14.
    EXPECT_EQ(env, (std::vector<uint32_t>{~191u, ~128u, ~64u}));
    ASSERT_EQ(drawn.size(), 3u);
    // Each square is centred on its point: 110 less half of 10 is 105, and 130 less half of 14 is
    // 123.
    EXPECT_EQ(drawn[0].args[0], 110 - 5);
    EXPECT_EQ(drawn[0].args[2], 10);
    EXPECT_EQ(drawn[2].args[0], 130 - 7);
    EXPECT_EQ(drawn[2].args[2], 14);
    // The texture step fits all 16 texels into 14 pixels: 16384 / 14 = 1170.
    EXPECT_EQ(drawn[2].args[6], 1024 * 16 / 14);
}

TEST_F(MatchElements, TheFrameRateSwitchOfTheTestsGivesPalVideo) {
    EXPECT_EQ(Video_GetFrameRate(), 60);
    Video_SetFrameRateForTests(50);
    EXPECT_EQ(Video_GetFrameRate(), 50);
    // Passing 0 gives the rate back to the default. Without it the tests that run later in the
    // program would see 50.
    Video_SetFrameRateForTests(0);
    EXPECT_EQ(Video_GetFrameRate(), 60);
}

TEST_F(MatchElements, BannersMarksAndTitlesByModeAndRoom) {
    struct Banner {
        uint16_t mode;
        int32_t room;
        int16_t file, frame;
    };
    // The table goes through the modes in order; -1, -1 stands for no banner. Rooms 5, 11 and 24
    // show that one mode takes its banner from several files, and room 25 is just past the last
    // one.
    for (const Banner& b : {Banner{0x000, 1, 110, 1}, Banner{0x001, 1, 110, 4}, Banner{0x002, 1, 110, 2},
                            Banner{0x003, 1, 110, 6}, Banner{0x005, 1, -1, -1}, Banner{0x100, 0, 92, 0},
                            Banner{0x210, 0, 93, 0}, Banner{0x300, 5, 96, 5}, Banner{0x300, 11, 107, 1},
                            Banner{0x300, 24, 106, 0}, Banner{0x300, 25, -1, -1}, Banner{0x400, 0, 108, 0},
                            Banner{0x500, 0, 112, 1}, Banner{0x600, 0, 105, 0}, Banner{0x700, 0, 99, 0},
                            Banner{0x800, 0, -1, -1}}) {
        const MatchSprite s = MatchScreen_GetBannerFile(b.mode, b.room);
        EXPECT_EQ(s.file, b.file) << std::hex << b.mode << " room " << std::dec << b.room;
        EXPECT_EQ(s.frame, b.frame) << std::hex << b.mode << " room " << std::dec << b.room;
    }
    // Every castle room: its banner and its title.
    struct Room {
        int16_t file, frame;
        uint16_t title;
    };
    // Indexed by room - 5. The titles do not follow the order of the rooms, so each is written
    // out.
    const Room rooms[20] = {{96, 5, 57},  {96, 4, 58},  {96, 6, 59}, {96, 2, 60}, {96, 7, 61}, {96, 0, 62},
                            {107, 1, 63}, {96, 1, 64},  {96, 3, 65}, {94, 0, 66}, {114, 0, 79}, {98, 2, 69},
                            {98, 7, 72},  {98, 1, 68},  {98, 5, 70}, {98, 4, 71}, {98, 3, 67}, {98, 0, 73},
                            {98, 6, 74},  {106, 0, 82}};
    for (int room = 5; room <= 24; room++) {
        const MatchSprite s = MatchScreen_GetBannerFile(0x300, room);
        EXPECT_EQ(s.file, rooms[room - 5].file) << room;
        EXPECT_EQ(s.frame, rooms[room - 5].frame) << room;
        EXPECT_EQ(MatchScreen_GetTitleEntry(0x300, room), rooms[room - 5].title) << room;
    }
    // Four places are enough: the longest result in this test has three sprites. An entry of the
    // list may be read only below the count just returned, as later calls write over it from the
    // start.
    MatchSprite list[4];
    EXPECT_EQ(MatchScreen_GetBannerSprites(list, 0x005, 1, true), 0);  // no banner: not even the round mark
    EXPECT_EQ(MatchScreen_GetBannerSprites(list, 0x100, 0, true), 2);
    // The round mark is placed first, before the banner itself.
    EXPECT_EQ(list[0].file, 113);
    // 0xFFFF is the answer for a mode without a title, the same mode that has no banner.
    EXPECT_EQ(MatchScreen_GetTitleEntry(0x005, 1), 0xFFFF);
    EXPECT_EQ(MatchScreen_GetTitleEntry(0x001, 1), 83);
    EXPECT_EQ(MatchScreen_GetTitleEntry(0x300, 15), 79);
    EXPECT_EQ(MatchScreen_GetMarkFile(0x005, 1), 87);
    EXPECT_EQ(MatchScreen_GetMarkFile(0x110, 0), 91);
    EXPECT_EQ(MatchScreen_GetMarkFile(0x720, 0), 100);
    EXPECT_EQ(MatchScreen_GetMarkFile(0x300, 24), 106);
    EXPECT_EQ(MatchScreen_GetMarkFile(0x400, 0), -1);

    // Every entry gets a different value, 30 + i, so a frame in the checks below tells which entry
    // was read.
    for (int i = 0; i < 15; i++) {
        gMatchRoundFrames[i] = int16_t(30 + i);
    }
    // The semi-final of an eight-match cup is index 6; index 6 of a longer cup has no round sprite.
    EXPECT_EQ(MatchScreen_GetCupMarks(list, 2, 6, 8), 2);
    EXPECT_EQ(list[0].file, 87);
    EXPECT_EQ(list[0].frame, 3);
    EXPECT_EQ(list[1].file, 110);
    EXPECT_EQ(list[1].frame, 5);
    EXPECT_EQ(MatchScreen_GetCupMarks(list, 2, 6, 10), 1);
    EXPECT_EQ(MatchScreen_GetCupMarks(list, 4, 2, 8), 3);
    EXPECT_EQ(list[2].file, 101);
    // 32 is entry 2 of that table, the index of this match.
    EXPECT_EQ(list[2].frame, 32);
    // With a first argument of 0 the emblem is left out, and the round sprite is then the only
    // one.
    EXPECT_EQ(MatchScreen_GetCupMarks(list, 0, 7, 8), 1);  // the final, no emblem
    EXPECT_EQ(list[0].frame, 3);
    // Room 15 shows its single mark whatever the match.
    for (int index : {0, 3, 9}) {
        EXPECT_EQ(MatchScreen_GetCastleMarks(list, 15, index, index + 1), 1);
        EXPECT_EQ(list[0].file, 114);
    }
    EXPECT_EQ(MatchScreen_GetCastleMarks(list, 5, 2, 4), 2);
    // 40 is entry 10 of the table, so match 2 in a castle reads a later part of it than match 2 of
    // a cup, which reads entry 2.
    EXPECT_EQ(list[1].frame, 40);
    EXPECT_EQ(MatchScreen_GetCastleMarks(list, 5, 6, 9), 0);
    EXPECT_EQ(MatchScreen_GetEntryMarks(list, 32), 1);
    EXPECT_EQ(list[0].file, 100);
    EXPECT_EQ(MatchScreen_GetEntryMarks(list, 5), 0);
}

}  // namespace

// The lab library: the panel pool's slots, animation, sounds and callbacks at 60 and 50 Hz, the
// layouts' anchor and clamp rules, the frame primitives and the notice; the list cursor, the
// scrolling list, the dial, the direction reader and the swap effect on a pad record of the
// test's; the digits, fractions, creature checks, load rows, image strips, backdrop, pulse, random
// numbers and the pointer sort (against std::sort). Command words are read from a buffer of the
// test's with a 640x480 colour image current.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "fragments/lab_library/lab_library.h"
#include "fragments/menu_library/tests/menu_testing.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/text.h"
#include "kernel/input.h"
#include "kernel/mode.h"
#include "kernel/video.h"
#include "kernel_testing.h"
#include "pending_fakes.h"
#include "port/address/link_tables.h"
#include "testing/ScreenHarness.h"

namespace {

constexpr uint16_t kA = 0x8000, kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;

// The menu library's command-list fixture at the parameter's frame rate, with the first player's
// pad a record of the test's and the lab's shared state cleared.
class LabTest : public MenuTesting::CommandListTest<::testing::TestWithParam<int>> {
protected:
    void SetUp() override {
        CommandListTest::SetUp();
        saved_pad_ = KernelTesting::PutPad(0, &pad_);
        Input_SetRepeatSource(0);
        gLabStep = 7;
        gLabShared = {};
        LabUi_ResetPanels();
    }
    void TearDown() override {
        KernelTesting::PutPad(0, saved_pad_);
        CommandListTest::TearDown();
    }
    int FrameRate() const override { return GetParam(); }
    int Rate() const { return GetParam(); }
    size_t Count(uint8_t op) const { return WordsOf(op).size(); }
    // One frame of the pad: the buttons held, those newly pressed among them.
    void Pad(uint16_t held, uint16_t pressed = 0) {
        pad_.held = held;
        pad_.pressed = pressed;
    }

    InputPad pad_{};

private:
    InputPad* saved_pad_ = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Rates, LabTest, ::testing::Values(60, 50),
                         [](const auto& info) { return std::to_string(info.param) + "Hz"; });

// ---- Panels ----

int g_opened, g_closed, g_updates, g_draws;
void Opened() { g_opened++; }
void Closed() { g_closed++; }
void Updated() { g_updates++; }
void Drawn() { g_draws++; }

// A panel without content (kind 7: no layout) of the given size.
uint8_t OpenBox(int16_t x, int16_t y, uint16_t w, uint16_t h, uint32_t style, uint8_t delay) {
    const uint8_t slot = LabUi_OpenPanel(nullptr, 7, x, y, 0, style, 200, 200, 200, Updated, Drawn, Opened, Closed,
                                         delay, 0);
    if (slot < kLabPanelCount) {
        gLabPanels[slot].w = w;
        gLabPanels[slot].h = h;
    }
    return slot;
}

TEST_P(LabTest, SixSlotsThenRefusedAndTheLowestClosedSlotIsTakenNext) {
    EXPECT_EQ(gLabOpenFrames, Rate() == 60 ? 8 : 6);
    for (int i = 0; i < kLabPanelCount; i++) {
        EXPECT_EQ(OpenBox(0, 0, 100, 60, 1, 0), i);
        EXPECT_EQ(gLabPanels[i].index, i);
    }
    const LabPanel before = gLabPanels[5];
    EXPECT_EQ(OpenBox(10, 10, 50, 50, 2, 0), kLabNoPanel);
    EXPECT_EQ(std::memcmp(&before, &gLabPanels[5], sizeof before), 0);
    EXPECT_EQ(LabUi_CountOpenPanels(), 6);
    // Slot 2 taken again only once its close has ended; an opening over a busy slot does nothing.
    for (int i = 0; i < 12; i++) {
        LabUi_UpdatePanels();
    }
    LabUi_ClosePanel(2, 0);
    LabUi_OpenPanelAt(nullptr, 7, 77, 77, 0, 1, 1, 2, 3, nullptr, nullptr, nullptr, nullptr, 0, 0, 3);
    EXPECT_NE(gLabPanels[3].x, 77);
    for (int i = 0; i < 12; i++) {
        LabUi_UpdatePanels();
    }
    EXPECT_EQ(gLabPanels[2].state, kLabPanelClosed);
    EXPECT_EQ(OpenBox(0, 0, 100, 60, 1, 0), 2);
    // Closing a closed slot changes nothing.
    gLabPanels[4].state = kLabPanelClosed;
    const int8_t counter = gLabPanels[4].counter;
    LabUi_ClosePanel(4, 3);
    EXPECT_EQ(gLabPanels[4].counter, counter);
}

TEST_P(LabTest, AnOpeningWaitsItsDelayGrowsThenOpensAndAClosePlaysOnTheNextUpdate) {
    const int F = Rate() == 60 ? 8 : 6;
    g_opened = g_closed = g_updates = g_draws = 0;
    gLabStep = 2;
    const uint8_t slot = OpenBox(100, 100, 200, 100, 1, 3);
    const size_t mark = Mark();
    LabPanel& p = gLabPanels[slot];
    std::vector<std::pair<int, int>> sizes;
    int opened_at = 0;
    for (int update = 1; update <= 3 + F + 2; update++) {
        LabUi_UpdatePanels();
        EXPECT_EQ(LabUi_CountMovingPanels(), p.state == kLabPanelOpen ? 0 : 1) << update;
        if (p.state != kLabPanelOpen) {
            sizes.emplace_back(p.drawW, p.drawH);
        } else if (opened_at == 0) {
            opened_at = update;
        }
    }
    // Invisible for the delay, F - 1 growing steps, then open.
    EXPECT_EQ(opened_at, 3 + F);
    ASSERT_EQ(sizes.size(), size_t(3 + F - 1));
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(sizes[size_t(i)], std::make_pair(0, 0)) << i;
    }
    const int half = F / 2;
    for (int n = 1; n < F; n++) {
        const auto [w, h] = sizes[size_t(2 + n)];
        if (n > half) {
            EXPECT_EQ(w, 200) << n;
            EXPECT_EQ(h, LabUi_Round(88.0f * float(n - half) / float(half)) + 12) << n;
        } else {
            EXPECT_EQ(w, LabUi_Round(186.0f * float(n) / float(half)) + 14) << n;
            EXPECT_EQ(h, 12) << n;
        }
    }
    EXPECT_EQ(p.drawX, 100);
    EXPECT_EQ(p.drawW, 200);
    EXPECT_EQ(g_opened, 1);
    EXPECT_EQ(SoundsSince(mark), std::vector<SoundEvent>{kSoundEventLabPanelShown});
    EXPECT_EQ(g_updates, 2);  // the update callback runs once the panel is open

    // A close with no delay: the closing sound on the next update, onClosed F updates after the call.
    const size_t closing = Mark();
    LabUi_ClosePanel(slot, 0);
    int closed_at = 0;
    for (int update = 1; update <= F + 2 && closed_at == 0; update++) {
        LabUi_UpdatePanels();
        if (update == 1) {
            EXPECT_EQ(SoundsSince(closing), std::vector<SoundEvent>{kSoundEventLabPanelClose});
        }
        if (g_closed == 1) {
            closed_at = update;
        }
    }
    EXPECT_EQ(closed_at, F);
    EXPECT_EQ(p.state, kLabPanelClosed);
}

TEST_P(LabTest, SoundsByLabStepAndColourAndTheHubPanelsFourFrames) {
    struct Case {
        uint32_t step, style;
        uint8_t r, g, b;
        std::vector<SoundEvent> sounds;  // opening to open
        int frames;
    };
    const int F = Rate() == 60 ? 8 : 6;
    const Case cases[] = {
        {7, 1, 1, 2, 3, {kSoundEventPanelOpen}, F},
        {3, 1, 219, 220, 180, {kSoundEventLabPanelShown, kSoundEventLabNotice}, F},
        {3, 3, 219, 220, 180, {kSoundEventLabPanelShown}, 4},
        {2, 2, 255, 170, 140, {kSoundEventLabPanelShown, kSoundEventLabWarning}, F},
        {5, 1, 255, 170, 140, {kSoundEventPanelOpen, kSoundEventRefused}, F},
    };
    for (const Case& c : cases) {
        LabUi_ResetPanels();
        gLabStep = c.step;
        const uint8_t slot =
            LabUi_OpenPanel(nullptr, 7, 0, 0, 0, c.style, c.r, c.g, c.b, nullptr, nullptr, nullptr, nullptr, 0, 0);
        gLabPanels[slot].w = 120;
        gLabPanels[slot].h = 80;
        const size_t mark = Mark();
        int updates = 0;
        while (gLabPanels[slot].state != kLabPanelOpen && updates < 20) {
            LabUi_UpdatePanels();
            updates++;
        }
        EXPECT_EQ(updates, c.frames) << c.step << " " << c.style;
        EXPECT_EQ(SoundsSince(mark), c.sounds) << c.step << " " << c.style;
    }
}

TEST_P(LabTest, AnchorsAndTheMenusRightEdgeClamp) {
    struct Case {
        uint32_t anchor;
        int16_t x, y;
    };
    // A 101 x 51 box placed by the point (200, 100).
    const Case cases[] = {{0, 200, 100}, {1, 150, 100}, {2, 100, 100}, {4, 150, 75}, {8, 100, 50}, {6, 200, 50}};
    for (const Case& c : cases) {
        int16_t x = 200, y = 100;
        LabUi_ApplyAnchor(c.anchor, 101, 51, &x, &y);
        EXPECT_EQ(x, c.x) << c.anchor;
        EXPECT_EQ(y, c.y) << c.anchor;
    }
    // No strings: only the paddings count; clamp 1 keeps the right edge at x 592.
    LabMenu menu{};
    LabUi_InitMenu(&menu, 2, nullptr, 0, 0, 1, 0, 30, 20, 10, 10, 1, 0, nullptr);
    EXPECT_EQ(menu.spacing, 1);
    const uint8_t slot = LabUi_OpenPanel(&menu, kLabMenu, 600, 50, 0, 1, 1, 1, 1, nullptr, nullptr, nullptr, nullptr,
                                         0, 0);
    ASSERT_LT(slot, kLabPanelCount);
    EXPECT_EQ(gLabPanels[slot].w, 50);
    EXPECT_EQ(gLabPanels[slot].x + gLabPanels[slot].w, 592);
    EXPECT_EQ(menu.textX, 592 - 50 + 30 - 1);
    EXPECT_EQ(menu.textY, 60);
}

TEST_P(LabTest, FramesBelowTheirSmallestSizeDrawNothing) {
    LabUi_DrawFrame(10, 10, 13, 40);
    LabUi_DrawFrame(10, 10, 40, 11);
    LabUi_DrawThinBorder(10, 10, 40, 40, 1);
    EXPECT_TRUE(Words().empty());
    LabUi_DrawFrame(10, 20, 14, 12);
    const auto pieces = TexRects();
    ASSERT_EQ(pieces.size(), 6u);
    EXPECT_EQ(pieces[0].s, 224);          // top edge
    EXPECT_EQ(pieces[4].xl, (10 + 6) * 4);  // bottom-right corner at x + w - 8
    EXPECT_EQ(pieces[5].s, 736);
    Start();
    LabUi_DrawThinBorder(10, 10, 40, 40, 3);
    const auto border = TexRects();
    ASSERT_EQ(border.size(), 6u);
    EXPECT_EQ(border[2].s, 96);
    EXPECT_EQ(border[2].xl, (10 + 37) * 4);
}

TEST_P(LabTest, TheNoticeIsDrawnOnlyInAMode) {
    gLabNotice.mode = 255;
    LabUi_DrawPanels();
    EXPECT_TRUE(Words().empty());
}

// ---- Lists, cursors and input ----

TEST_P(LabTest, TheSimpleCursorWrapsSkipsDisabledEntriesAndEndsWhenAllAre) {
    struct Case {
        int16_t start;
        uint16_t dpad;
        std::vector<uint8_t> disabled;
        int16_t end;
        bool sound;
    };
    const Case cases[] = {
        {0, kUp, {0, 0, 0, 0}, 3, true},
        {0, kUp, {0, 0, 0, 1}, 2, true},
        {3, kDown, {0, 0, 0, 0}, 0, true},
        {1, kDown, {0, 0, 1, 1}, 0, true},
        {2, kDown, {1, 1, 1, 1}, 2, false},  // every entry disabled: one turn, back where it started
        {1, 0, {0, 0, 0, 0}, 1, false},
    };
    gLabStep = 0;
    for (const Case& c : cases) {
        const LabDisabledSet set{1, c.disabled.data()};
        int16_t cursor = c.start;
        Pad(c.dpad, c.dpad);
        const size_t mark = Mark();
        LabUi_StepListCursor(&cursor, 4, &set);
        EXPECT_EQ(cursor, c.end) << c.start << " " << c.dpad;
        EXPECT_EQ(SoundsSince(mark),
                  c.sound ? std::vector<SoundEvent>{kSoundEventLabCursor} : std::vector<SoundEvent>{})
            << c.start;
    }
    // One entry never moves; the menu's set-up skips forward to an enabled entry, and stops with none.
    int16_t one = 0;
    Pad(kDown, kDown);
    LabUi_StepListCursor(&one, 1, nullptr);
    EXPECT_EQ(one, 0);
    const uint8_t some[] = {0, 1, 1};
    const uint8_t all[] = {1, 1, 1};
    LabMenu menu{};
    LabDisabledSet set{1, some};
    EXPECT_EQ(LabUi_InitMenu(&menu, 0, nullptr, 3, 0, 0, 0, 0, 0, 0, 0, 0, 1, &set)->cursor, 0);
    set.flags = all;
    EXPECT_EQ(LabUi_InitMenu(&menu, 0, nullptr, 3, 0, 0, 0, 0, 0, 0, 0, 0, 1, &set)->cursor, 1);
}

TEST_P(LabTest, AScrollListPagesRowsAndStopsOnBoundaries) {
    constexpr uint16_t kAll = kUp | kDown | kLeft | kRight;
    struct Case {
        int16_t top, selected;
        int16_t endTop, endSelected;
    };
    // 10 items, 4 rows of 16 pixels: a short right press pages; on the last page the cursor moves.
    const Case cases[] = {{0, 1, 4, 5}, {6, 7, 6, 9}};
    for (const Case& c : cases) {
        LabScrollList list;
        LabUi_InitScrollList(&list, 10, 4, 100, 16, 4, 4, 8, 8, kAll, 70);
        LabUi_SetScrollPosition(&list, c.top, c.selected);
        Pad(kRight, kRight);
        LabUi_UpdateScrollList(&list);
        Pad(0);
        for (int i = 0; i < 30; i++) {
            LabUi_UpdateScrollList(&list);
        }
        EXPECT_EQ(list.top, c.endTop) << c.top;
        EXPECT_EQ(list.selected, c.endSelected) << c.top;
        EXPECT_EQ(list.motion, 0);
        EXPECT_EQ(list.offset, 0);
    }
    // Held down: a row at the press speed, a stop for the repeat delay, then on at the repeat speed
    // with the sound every second frame.
    LabScrollList list;
    LabUi_InitScrollList(&list, 40, 4, 100, 16, 8, 4, 8, 8, kAll, 70);
    Pad(kDown, kDown);
    const size_t mark = Mark();
    std::vector<int16_t> selected;
    for (int frame = 0; frame < 30; frame++) {
        LabUi_UpdateScrollList(&list);
        selected.push_back(list.selected);
        Pad(kDown);
    }
    EXPECT_EQ(selected[1], 1);  // 16 pixels at 8 a frame
    EXPECT_EQ(selected[8], 1);  // waiting out the repeat
    EXPECT_GT(selected[29], 2);
    const auto sounds = SoundsSince(mark);
    EXPECT_GE(sounds.size(), 5u);
    EXPECT_LE(sounds.size(), 12u);
    // Released: the row under way ends on a boundary.
    Pad(0);
    for (int i = 0; i < 10; i++) {
        LabUi_UpdateScrollList(&list);
    }
    EXPECT_EQ(list.motion, 0);
    EXPECT_EQ((list.cursorY - list.baseY) % 16, 0);
    EXPECT_EQ(list.offset, 0);
}

TEST_P(LabTest, DialsDirectionReaderAndTheirRepeats) {
    // speedRepeat 0: once per press, however long the button is held.
    int8_t value = 0;
    LabDial dial;
    LabUi_InitDial(&dial, &value, 5, 16, 4, 0, kLeft | kRight, 3, 70);
    Pad(kRight, kRight);
    for (int i = 0; i < 40; i++) {
        LabUi_UpdateDial(&dial);
        Pad(kRight);
    }
    EXPECT_EQ(value, 1);
    Pad(0);
    LabUi_UpdateDial(&dial);
    Pad(kLeft, kLeft);
    LabUi_UpdateDial(&dial);
    Pad(0);
    for (int i = 0; i < 10; i++) {
        LabUi_UpdateDial(&dial);
    }
    EXPECT_EQ(value, 0);
    Pad(kLeft, kLeft);
    LabUi_UpdateDial(&dial);
    Pad(0);
    for (int i = 0; i < 10; i++) {
        LabUi_UpdateDial(&dial);
    }
    EXPECT_EQ(value, 4);  // wrapped below 0

    // The direction reader: the first repeat 10 frames after the press, then every 2 frames.
    Pad(kUp, kUp);
    std::vector<int> frames;
    for (int frame = 0; frame < 20; frame++) {
        if (LabUi_ReadPadDirection() == kUp) {
            frames.push_back(frame);
        }
        Pad(kUp);
    }
    EXPECT_EQ(frames, (std::vector<int>{0, 10, 12, 14, 16, 18}));

    // Two directions at once answer left, right, up, down first (the menus' cursors take up and
    // down first), and the count is the reader's own: the menus' repeat read between moves it not.
    Pad(kUp | kLeft, kUp | kLeft);
    EXPECT_EQ(LabUi_ReadPadDirection(), kLeft);
    Pad(kDown | kRight);
    frames.clear();
    for (int frame = 1; frame < 14; frame++) {
        Input_GetRepeatedDpad();
        if (const uint16_t d = LabUi_ReadPadDirection(); d != 0) {
            EXPECT_EQ(d, kRight) << frame;
            frames.push_back(frame);
        }
    }
    EXPECT_EQ(frames, (std::vector<int>{10, 12}));
}

TEST_P(LabTest, TheSwapEffectRunsItsFramesAndForgetsItsSubject) {
    // Links are pointer-wide: a link that only shares the low half of another is not it.
    struct Subject {
        uintptr_t first, second;
    };
    static Subject subject{0x1234, 0x5678};
    static int steps, finishes;
    steps = finishes = 0;
    LabUi_StartSwapFx(3, nullptr, [] { steps++; }, [] { finishes++; });
    gLabSwapFx.subject = nullptr;
    EXPECT_EQ(gLabSwapFx.framesLeft, Rate() / 2);
    // The subject is owned by the effect from here on; a test's block is not the scratch heap's.
    gLabSwapFx.subject = &subject;
    EXPECT_TRUE(LabUi_IsSwapFxSubject(3, 0x5678));
    EXPECT_TRUE(LabUi_IsSwapFxSubject(3, 0x1234));
    EXPECT_FALSE(LabUi_IsSwapFxSubject(3, uintptr_t(0x1234) | uintptr_t(1) << (8 * sizeof(uintptr_t) - 1)));
    EXPECT_FALSE(LabUi_IsSwapFxSubject(5, 0x5678));
    EXPECT_FALSE(LabUi_IsSwapFxSubject(4, 0x1234));
    for (int i = 0; i < Rate() / 2 - 1; i++) {
        LabUi_StepSwapFx();
    }
    gLabSwapFx.subject = nullptr;
    LabUi_StepSwapFx();
    EXPECT_EQ(steps, Rate() / 2);
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(gLabSwapFx.kind, 0u);
    gLabSwapFx.subject = &subject;
    for (uint32_t kind = 0; kind <= 22; kind++) {
        EXPECT_FALSE(LabUi_IsSwapFxSubject(kind, 0x1234)) << kind;
    }
    gLabSwapFx.subject = nullptr;
    LabUi_StartSwapFx(21, nullptr, nullptr, nullptr);
    EXPECT_EQ(gLabSwapFx.frameTotal, 20);
    LabUi_StartSwapFx(0, nullptr, nullptr, nullptr);
    EXPECT_EQ(gLabSwapFx.framesLeft, 0);
}

// ---- Drawing primitives and utilities ----

TEST_P(LabTest, DigitsFractionsAndPulses) {
    struct Case {
        uint16_t value;
        bool pad;
        uint8_t ones, tens, hundreds;
    };
    const Case cases[] = {{7, false, 7, 255, 255}, {7, true, 7, 0, 0}, {105, false, 5, 0, 1},
                          {42, false, 2, 4, 255}, {999, false, 9, 9, 9}, {0, false, 0, 255, 255}};
    for (const Case& c : cases) {
        uint8_t out[3];
        LabUi_SplitDigits(out, c.value, c.pad);
        EXPECT_EQ(out[0], c.ones) << c.value;
        EXPECT_EQ(out[1], c.tens) << c.value;
        EXPECT_EQ(out[2], c.hundreds) << c.value;
    }
    // 123 / 5: the glyphs 2, 3, slash, 5; the second number's tens place stays empty.
    LabUi_DrawFraction(100, 50, 2, 3, 123, 5);
    const auto glyphs = TexRects();
    ASSERT_EQ(glyphs.size(), 4u);
    const int expected[][2] = {{100, 2}, {110, 3}, {121, 10}, {142, 5}};
    for (size_t i = 0; i < 4; i++) {
        EXPECT_EQ(glyphs[i].xl, expected[i][0] * 4) << i;
        EXPECT_EQ(glyphs[i].s, expected[i][1] * 256) << i;
    }
    // The backdrop pulse: 255 -> 150 -> 255 over a cycle of 2 R frames.
    LabUi_InitBackdropPulse();
    const int r = Rate() == 60 ? 40 : 33;
    std::vector<int16_t> values{gLabBackdropPulse.value};
    for (int i = 1; i < 2 * r + 1; i++) {
        values.push_back(LabUi_StepPulse(&gLabBackdropPulse));
    }
    EXPECT_EQ(values[0], 255);
    EXPECT_EQ(values[size_t(r)], 150);
    EXPECT_EQ(values[size_t(2 * r)], 255);
    EXPECT_EQ(*std::min_element(values.begin(), values.end()), 150);
}

TEST_P(LabTest, FirstGenerationChecks) {
    struct Case {
        uint8_t species;
        uint8_t moves[4];
        uint8_t flags;
        bool late, fits;
    };
    const Case cases[] = {
        {25, {10, 20, 0, 0}, 0, false, true},
        {152, {10, 0, 0, 0}, 0, false, false},
        {25, {10, 0, 0, 0}, 1, false, false},     // an egg
        {25, {10, 170, 0, 0}, 0, true, false},
        {25, {10, 0, 170, 0}, 0, false, true},    // only after an empty slot
        {0, {10, 0, 0, 0}, 0, false, false},
        {151, {165, 165, 165, 165}, 0, false, true},
    };
    for (const Case& c : cases) {
        uint8_t creature[88] = {};
        creature[0] = c.species;
        std::memcpy(creature + 2, c.moves, 4);
        creature[30] = c.flags;
        EXPECT_EQ(LabUi_HasLateMove(creature), c.late) << int(c.species) << " " << int(c.moves[1]);
        EXPECT_EQ(LabUi_FitsFirstGen(creature), c.fits) << int(c.species) << " " << int(c.moves[1]);
    }
    gLabShared.cartKind = 4;
    EXPECT_TRUE(LabUi_IsFirstGenCart());
    for (uint8_t kind : {0, 5, 7}) {
        EXPECT_FALSE(fragment29(kind)) << int(kind);
    }
}

TEST_P(LabTest, LoadRowsImageStripsAndTheBackdropQuadrants) {
    struct Case {
        int32_t size, width;
        bool ordered;
        int32_t rows;
    };
    const Case cases[] = {
        {2, 44, false, 20}, {2, 52, false, 26}, {2, 80, false, 8}, {2, 160, false, 1}, {2, 240, false, 0},
        {2, 44, true, 46},  {2, 42, false, 0},  {0, 24, false, 0}, {3, 5, false, 0},  {5, 64, false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LabUi_GetBlockLoadRows(c.size, c.width, c.ordered), c.rows) << c.size << " " << c.width;
    }
    // 44 x 50 of 16-bit RGBA: strips of 20, 20 and 10 rows in copy mode, which the strips set
    // before the first and leave for one cycle after the last; other formats draw in one cycle.
    std::vector<uint16_t> pixels(44 * 50);
    LabUi_DrawImageStrips(10, 20, 44, 50, pixels.data(), 0, 2, false);
    const auto strips = TexRects();
    ASSERT_EQ(strips.size(), 3u);
    const int tops[] = {20, 40, 60}, bottoms[] = {40, 60, 70};
    for (size_t i = 0; i < 3; i++) {
        EXPECT_EQ(strips[i].yl, tops[i] * 4) << i;
        EXPECT_EQ(strips[i].yh, (bottoms[i] - 1) * 4) << i;  // the last row, inclusive
    }
    const std::vector<MenuTesting::Word> cycles = WordsOf(0xE3);
    const std::vector<MenuTesting::Word> copy_then_one = {{0xE3000A01, 0x00200000}, {0xE3000A01, 0}};
    EXPECT_EQ(cycles, copy_then_one);
    const std::vector<MenuTesting::Word> all = Words();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all[1], copy_then_one[0]) << "the copy cycle before the first load";
    EXPECT_EQ(all.back(), copy_then_one[1]) << "one cycle after the last rectangle";
    Start();
    std::vector<uint8_t> indexed(48 * 10);
    LabUi_DrawImageStrips(10, 20, 48, 10, indexed.data(), 2, 1, false);
    EXPECT_TRUE(WordsOf(0xE3).empty()) << "an 8-bit colour-indexed image: one cycle, as the screen left it";
    EXPECT_EQ(TexRects().size(), 1u);
    Start();
    LabUi_DrawImageStrips(10, 20, 44, 50, pixels.data(), 0, 6, false);
    EXPECT_TRUE(Words().empty());

    // The backdrop: four mirrored quadrants; odd sizes paint the last column and row black.
    std::vector<uint8_t> sprite(8 + 32 * 24 * 2);
    auto* image = reinterpret_cast<SpriteImage*>(sprite.data());
    *image = {32, 24, 0, 2, 0};
    gLabBackdropImage = image;
    LabUi_InitBackdropPulse();
    for (const auto& [w, h, fills] : {std::tuple{640, 480, 0}, std::tuple{639, 479, 2}, std::tuple{640, 479, 1}}) {
        Start();
        LabUi_DrawBackdrop(false, w, h);
        const auto quads = TexRects();
        ASSERT_EQ(quads.size(), 4u) << w;
        EXPECT_EQ(quads[1].xl, w / 2 * 4) << w;
        EXPECT_LT(quads[1].dsdx, 0) << w;
        EXPECT_LT(quads[3].dtdy, 0) << w;
        EXPECT_EQ(Count(0xF6), size_t(fills)) << w;
    }
    gLabBackdropImage = nullptr;
}

TEST_P(LabTest, RandomBelowAndTheCrossCheckGenerator) {
    for (int i = 0; i < 20; i++) {
        EXPECT_EQ(LabUi_RandomBelow(1), 0u);
        EXPECT_LT(LabUi_RandomBelow(7), 7u);
    }
    EXPECT_EQ(LabUi_RandomBelow(0), 0u);
    KernelTesting::TheFakes().Script("xcheck_rng_enabled", {1});
    KernelTesting::TheFakes().Script("xcheck_random_range", {5});
    const size_t mark = Mark();
    EXPECT_EQ(LabUi_RandomBelow(10), 5u);
    const auto entries = KernelTesting::Recorder::Get().Entries();
    EXPECT_NE(std::find(entries.begin() + long(mark), entries.end(), "xcheck_random_range 8 10"), entries.end());
}

int CompareValues(const void* a, const void* b) {
    const int x = *static_cast<const int*>(a), y = *static_cast<const int*>(b);
    return x < y ? -1 : x > y;
}

TEST_P(LabTest, SortPointersMatchesStdSort) {
    std::mt19937 rng{uint32_t(Rate())};
    for (uint32_t n : {0u, 1u, 2u, 6u, 7u, 8u, 40u, 41u, 100u, 1000u}) {
        for (int spread : {3, 1000000}) {
            std::vector<int> values(n);
            for (int& v : values) {
                v = int(rng() % uint32_t(spread));
            }
            std::vector<void*> pointers;
            for (int& v : values) {
                pointers.push_back(&v);
            }
            LabUi_SortPointers(pointers.data(), n, CompareValues);
            std::vector<int> sorted;
            for (void* p : pointers) {
                sorted.push_back(*static_cast<int*>(p));
            }
            std::vector<int> expected = values;
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(sorted, expected) << n << " " << spread;
            // A permutation: every element once.
            std::sort(pointers.begin(), pointers.end());
            EXPECT_EQ(std::adjacent_find(pointers.begin(), pointers.end()), pointers.end());
        }
    }
}

}  // namespace

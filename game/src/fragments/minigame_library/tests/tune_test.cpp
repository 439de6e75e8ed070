// The tuning menu: adding items (cells, overlaps, pages, slots), the cursor (dead zone, wrap),
// editing digit by digit within the limits, read-only items, and the drawing's glyph commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fragments/minigame_library/mg_tune.h"
#include "game_link.h"
#include "game_testing/test_pads.h"
#include "kernel/input.h"

namespace {

// Items are added to the tuning menu over the tests' own variables, the menu is driven through a
// fake pad in slot 3, and the edits are read back from those variables. One MgTune_Update stands
// for one frame: it takes the stick, the pressed buttons and the repeating buttons from the pad.
// The menu is the global gMgTune, so the fixture resets it before each test. The drawing tests
// write into a local command list and check how many commands were added and what their words
// hold.
constexpr uint16_t kA = 0x8000, kB = 0x4000, kRight = 0x0100, kDown = 0x0400;

class MgTuneTest : public ::testing::Test {
protected:
    // gMgTune outlives a test and the cursor test ends on page 1, so both page fields go back to 0
    // before the reset.
    void SetUp() override {
        gMgTune.page = 0;
        gMgTune.saved_page = 0;
        MgLib_ResetState();
        KernelTesting::PutPad(3, &pad_);
        pad_ = {};
    }
    // The pad slot holds the address of a fixture member, so it is emptied before the fixture
    // goes.
    void TearDown() override { KernelTesting::PutPad(3, nullptr); }
    // Puts the cursor on a cell and presses A (or B) for one update.
    void EditAt(int32_t column, int32_t row, uint16_t button) {
        // Cells are 7 x 10 pixels from (28, 25), and the 3 and 5 aim near the middle of one.
        // Column 19, row 2 gives (164, 50).
        gMgTune.cursor_x = float(28 + 7 * column + 3);
        gMgTune.cursor_y = float(25 + 10 * row + 5);
        pad_.repeat = button;
        MgTune_Update();
        // A button left in repeat would edit again at the next update.
        pad_.repeat = 0;
    }
    InputPad pad_{};
};

TEST_F(MgTuneTest, TheFloatItemAtCellTwentyEditsDigitByDigit) {
    float value = 50, lo = 0, hi = 100;
    // The column names the units digit. With two digits and two decimals, column 20 makes 19 the
    // tens, 21 the point, and 22 and 23 the decimals.
    ASSERT_EQ(MgTune_AddItem(0, 0, 2, "F", 20, 2, kMgTuneF32, 2, 2, &value, &lo, &hi), 0);
    for (int c = 19; c <= 23; c++) {
        // The grid is stored by rows of 38 cells; a negative entry is a free cell.
        EXPECT_GE(gMgTune.pages[0].cells[c + 38 * 2], 0) << c;
    }
    EXPECT_LT(gMgTune.pages[0].cells[18 + 38 * 2], 0);
    EXPECT_LT(gMgTune.pages[0].cells[24 + 38 * 2], 0);
    struct Case {
        int32_t column;
        float change;
    } cases[] = {{19, 10}, {20, 1}, {21, 0}, {22, 0.1f}, {23, 0.01f}};
    // B must undo A exactly in each column, and the point's column changes nothing either way.
    for (const Case& k : cases) {
        value = 50;
        EditAt(k.column, 2, kA);
        EXPECT_FLOAT_EQ(value, 50 + k.change) << k.column;
        EditAt(k.column, 2, kB);
        EXPECT_FLOAT_EQ(value, 50) << k.column;
    }
    // The tens digit would make 105, which is past hi.
    value = 95;
    EditAt(19, 2, kA);
    EXPECT_FLOAT_EQ(value, 100) << "clamped to the maximum";
}

TEST_F(MgTuneTest, IntegersAndReadOnlyItems) {
    int32_t n = 5, lo = 0, hi = 1000;
    uint8_t u = 250, ulo = 0, uhi = 255;
    int32_t fixed = 7;
    ASSERT_EQ(MgTune_AddItem(0, 0, 0, "N", 12, 0, kMgTuneS32, 4, 0, &n, &lo, &hi), 0);
    ASSERT_EQ(MgTune_AddItem(0, 0, 1, "U", 12, 1, kMgTuneU8, 3, 0, &u, &ulo, &uhi), 0);
    // Both limits point at the value itself, which leaves no room to change.
    ASSERT_EQ(MgTune_AddItem(0, 0, 3, "R", 12, 3, kMgTuneS32, 2, 0, &fixed, &fixed, &fixed), 0);
    EditAt(13, 0, kA);
    EXPECT_EQ(n, 5) << "right of its units digit: no cell, no change";
    // Four digits ending at column 12 start at 9, so column 10 is the hundreds: 5 + 100.
    EditAt(10, 0, kA);
    EXPECT_EQ(n, 105);
    // The units digit makes 251, then the tens digit would make 261. Stored in eight bits that
    // would be 5, so the limit has to be applied before the value is narrowed.
    EditAt(12, 1, kA);
    EditAt(11, 1, kA);
    EXPECT_EQ(u, 255) << "the sum stops at the limit rather than wrapping";
    EditAt(12, 3, kA);
    EditAt(11, 3, kB);
    EXPECT_EQ(fixed, 7);
    // The status items (page, cursor cell, shown position) are read-only too.
    const int32_t page = gMgTune.page;
    EditAt(37, 16, kA);
    EXPECT_EQ(gMgTune.page, page);
}

TEST_F(MgTuneTest, AddingAnswers) {
    float v = 0;
    struct Case {
        const char* name;
        int32_t page, column, row, digits, decimals;
        int32_t answer;
    } cases[] = {
        {"free", 0, 10, 5, 2, 2, 0},
        {"overlapping cells", 0, 9, 5, 2, 0, -2},
        {"a cell past the right edge", 0, 37, 6, 1, 1, -1},
        {"a cell left of column 0", 0, 1, 7, 3, 0, -1},
        {"a row past the bottom", 0, 10, 19, 1, 0, -1},
        {"page 3", 3, 10, 5, 1, 0, -4},
        {"page -1", -1, 10, 5, 1, 0, -4},
    };
    // The order of the cases counts: the first takes cells 9 to 13 of row 5, and the second,
    // wanting 8 and 9, collides with it.
    for (const Case& k : cases) {
        EXPECT_EQ(MgTune_AddItem(k.page, 0, 0, nullptr, k.column, k.row, kMgTuneF32, k.digits, k.decimals, &v, &v, &v),
                  k.answer)
            << k.name;
    }
    // Cell 8 was free and 9 was not, so a refusal must come before any cell is claimed.
    EXPECT_LT(gMgTune.pages[0].cells[8 + 38 * 5], 0) << "the refused item stored nothing";
    int32_t added = 0;
    // The loops offer 19 x 15 = 285 positions, so the slots run out well before the cells. The
    // item added to page 0 above takes nothing from this page's count.
    for (int32_t row = 0; row < 19 && added < 200; row++) {
        for (int32_t column = 0; column < 30; column += 2) {
            if (MgTune_AddItem(1, 0, 0, nullptr, column, row, kMgTuneS32, 1, 0, &v, &v, &v) == 0) {
                added++;
            }
        }
    }
    EXPECT_EQ(added, 96 - 5) << "96 slots, five taken by the status items";
    // The loops stop at column 28, so this cell is free and the answer can be put down to the
    // slots.
    EXPECT_EQ(MgTune_AddItem(1, 0, 0, nullptr, 35, 0, kMgTuneS32, 1, 0, &v, &v, &v), -3);
}

TEST_F(MgTuneTest, CursorDeadZoneWrapAndPages) {
    // The speed is (0.03 x raw) squared with the stick's sign: 64 gives 1.92 squared, or 3.6864 a
    // step. From 296 that passes 297 and wraps to 22 without carrying the remainder over.
    struct Case {
        int16_t x, y;
        float start_x, start_y;
        float x_after, y_after;
    } cases[] = {
        {10, -10, 160, 120, 160, 120},            // (0.3)^2 = 0.09: below 0.1
        {11, 0, 160, 120, 160 + 0.1089f, 120},    // (0.33)^2
        {-64, 0, 160, 120, 160 - 3.6864f, 120},
        {0, 64, 160, 120, 160, 120 - 3.6864f},    // up moves the cursor up
        {64, 0, 296, 120, 22, 120},               // past 297: back at 22
        {-64, 0, 23, 120, 297, 120},
        {0, 64, 160, 21, 160, 215},
    };
    for (const Case& k : cases) {
        gMgTune.cursor_x = k.start_x;
        gMgTune.cursor_y = k.start_y;
        pad_.raw_x = k.x;
        pad_.raw_y = k.y;
        MgTune_Update();
        EXPECT_NEAR(gMgTune.cursor_x, k.x_after, 1e-3) << k.x << "," << k.y;
        EXPECT_NEAR(gMgTune.cursor_y, k.y_after, 1e-3) << k.x << "," << k.y;
    }
    pad_.raw_x = pad_.raw_y = 0;
    // The wrap is checked even with the stick at rest.
    gMgTune.cursor_x = 300;
    MgTune_Update();
    EXPECT_EQ(gMgTune.cursor_cell, -1) << "wrapped to x 22, left of the grid";
    pad_.pressed = kDown;
    MgTune_Update();
    EXPECT_EQ(gMgTune.page, -1);
    pad_.pressed = kRight;
    MgTune_Update();
    EXPECT_EQ(gMgTune.page, 0) << "the saved page comes back";
    // Nothing clears pressed between updates, so the same Right counts as a second press and now
    // turns the page.
    MgTune_Update();
    EXPECT_EQ(gMgTune.page, 1);
}

TEST_F(MgTuneTest, DrawingWritesThreeCommandsPerGlyph) {
    std::vector<Gfx> list(4096);
    // Each call rewinds to the start of the list and answers with the number of commands written.
    auto draw = [&](const char* text) {
        Gfx* at = list.data();
        MgDebug_DrawText(&at, 40, 50, text);
        return at - list.data();
    };
    EXPECT_EQ(draw("AB1"), 9);
    EXPECT_EQ(draw("a b"), 0) << "no glyph: nothing drawn, the pen still moves";
    Gfx* at = list.data();
    MgDebug_DrawText(&at, 40, 50, "x.");
    ASSERT_EQ(at - list.data(), 3);
    EXPECT_EQ(list[0].w0 >> 24, 0xE4u);
    // Screen positions are in quarter pixels, x above y in the word.
    EXPECT_EQ(list[0].w1, uint32_t((47 << 2) << 12 | (50 << 2))) << "the pen moved 7 for the x";
    // Glyph cells are 6 x 8 texels in rows of 21: 40 = 21 + 19. The texture position is in 32nds
    // of a texel.
    EXPECT_EQ(list[1].w1, uint32_t((6 * 19) << 5 << 16 | (8 << 5))) << "glyph 40: column 19, row 1";
    EXPECT_EQ(list[2].w1, 0x10000400u) << "steps 4.0 and 1.0";
    // Floats: 2.6e8 with three decimals saturates instead of overflowing the conversion.
    at = list.data();
    // 2.6e8 x 1000 is 2.6e11, far past 32 bits.
    MgDebug_DrawFloat(&at, 100, 50, 2.6e8, 3);
    EXPECT_GT(at - list.data(), 0);
    at = list.data();
    MgDebug_DrawFloat(&at, 100, 50, -1.25, 2);
    EXPECT_EQ(at - list.data(), 3 * 5) << "2 decimals, the point, 1 and the minus";
}

TEST_F(MgTuneTest, TheFontSetUpIsCalledOnlyWhenItsListHasAnEnd) {
    std::vector<Gfx> list(64);
    auto begin = [&] {
        Gfx* at = list.data();
        MgDebug_BeginDrawText(&at, 40, 50, "A");
        return std::vector<Gfx>(list.data(), at);
    };
    std::fill(std::begin(gMgDebugFontList), std::end(gMgDebugFontList), Gfx{});
    EXPECT_EQ(begin().size(), 3u) << "no end in the list's rows: the glyph only";
    // The end may stand at a later entry; finding it is what lets the list be called.
    gMgDebugFontList[5] = Gfx{0xDF000000u, 0};
    const std::vector<Gfx> got = begin();
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].w0, 0xDE000000u);
    EXPECT_EQ(got[0].w1, reinterpret_cast<uint64_t>(gMgDebugFontList)) << "the set-up list, then the glyph";
    EXPECT_EQ(got[1].w0 >> 24, 0xE4u);
    // The font list is global, so it is left without an end for whatever runs next.
    std::fill(std::begin(gMgDebugFontList), std::end(gMgDebugFontList), Gfx{});
}

TEST_F(MgTuneTest, LabelsAreReadToTheirFieldAtMost) {
    char label[40];
    for (char& c : label) {
        c = 'A';
    }  // no terminator in reach
    float v = 1;
    ASSERT_EQ(MgTune_AddItem(0, 0, 0, label, 25, 0, kMgTuneF32, 1, 0, &v, &v, &v), 0);
    std::vector<Gfx> list(8192);
    Gfx* at = list.data();
    MgTune_Draw(&at);
    int32_t glyphs = 0;
    for (Gfx* g = list.data(); g < at; g++) {
        // A glyph's three commands start with one 0xE4, so counting those counts glyphs.
        glyphs += (g->w0 >> 24) == 0xE4 ? 1 : 0;
    }
    // 16 label characters, the value 1, the five status items (page 0: "0", col, row, x, y) and
    // the cursor's bracket and arrow.
    EXPECT_LE(glyphs, 16 + 1 + 16 + 3);
    EXPECT_GE(glyphs, 16 + 1);
}

}  // namespace

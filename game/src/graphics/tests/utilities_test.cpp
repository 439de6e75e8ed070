// Strings and the debug text overlay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/utilities.h"
#include "kernel/heap.h"
#include "testing/DlCapture.h"

namespace {

// Checks the byte string helpers and the debug texts, which are queued by printing and turned into
// glyph rectangles at a frame's end. Str_Compare returns the difference of the first unequal bytes
// as signed values: 0xE9 is -23, and -23 - 101 = -124. A shorter string ends in 0, so "ab" against
// "abc" gives 0 - 99. The fixture empties the text queue before it sets up memory, and the tests
// then print, draw and read back the rectangles.
TEST(UtilitiesTest, StringsCompareAsSignedBytes) {
    EXPECT_EQ(Str_Compare("abc", "abd"), -1);
    EXPECT_EQ(Str_Compare("ab", "abc"), -99);
    EXPECT_EQ(Str_Compare("\xE9", "\x65"), -124);
    EXPECT_EQ(Str_Compare("same", "same"), 0);
    char buffer[16] = "xx";
    EXPECT_EQ(Str_Concat(Str_Copy(buffer, "ab"), "cd"), buffer);
    EXPECT_STREQ(buffer, "abcd");
    Mem_Fill(buffer, 0x141, 3);
    EXPECT_EQ(std::string(buffer, 4), "AAAd");
    EXPECT_EQ(Mem_CopyAdvance(buffer, "zz", 2), buffer + 2);
}

class DebugTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        list_.assign(4096, Gfx{});
        // An earlier test's texts go back to their pool before the memory is set up afresh (the
        // game heap with its scratch pool, where debug texts live).
        DebugText_ClearSticky();
        Gfx* at = list_.data();
        DebugText_Draw(&at, 0);
        Boot_InitMemory();
    }
    // The glyph rectangles' first words drawn by one frame end.
    std::vector<uint32_t> DrawRects(int32_t hi_res) {
        Gfx* at = list_.data();
        DebugText_Draw(&at, hi_res);
        std::vector<uint32_t> rects;
        const Testing::DlCapture written(list_.data(), at);
        for (const auto& c : written.Commands()) {
            if ((c.w0 >> 24) == 0xE4) {
                // With tile 0 the second word is just the upper left corner, which is enough to
                // tell where a glyph went and in which order.
                rects.push_back(c.w1);
            }
        }
        return rects;
    }
    std::vector<Gfx> list_;
};

uint32_t At(int32_t x, int32_t y) {
    return uint32_t(x & 0x3FF) << 14 | uint32_t(y & 0x3FF) << 2;
}

TEST_F(DebugTextTest, TextsOfAFrameAreDrawnLatestFirstAndOnce) {
    DebugText_Print(10, 20, "%c", 'A');
    DebugText_Print(30, 20, "B");
    DebugText_Print(50, 20, "C");
    EXPECT_EQ(DrawRects(0), (std::vector<uint32_t>{At(50, 20), At(30, 20), At(10, 20)}));
    // Drawing uses the texts up, so a second frame without new prints is empty.
    EXPECT_TRUE(DrawRects(0).empty());
    // A space in the middle draws nothing but moves on.
    EXPECT_EQ(DebugText_DrawString(4, 0, "a b", 0), 4 + 18);
}

TEST_F(DebugTextTest, GlyphWordsAndHiRes) {
    DebugText_Print(8, 16, "!");  // glyph 1: column 1, row 0
    Gfx* at = list_.data();
    DebugText_Draw(&at, 0);
    Testing::DlCapture got(list_.data(), at);
    // Fourteen commands of set-up, three for the single glyph and five to close.
    ASSERT_EQ(got.size(), 14u + 3u + 5u);
    EXPECT_TRUE(got.StartsWithAt(14, {{0xE4000000u | 14u << 14 | 24u * 4, At(8, 16)},
                                      {0xE1000000, (6u << 5) << 16},
                                      {0xF1000000, 0x04000400}}));
    DebugText_Print(8, 16, "!");
    at = list_.data();
    DebugText_Draw(&at, 1);
    Testing::DlCapture hi(list_.data(), at);
    // Hi-res doubles the position and the size, so the glyph covers (16, 32) to (28, 48). The
    // steps are halved to 0x200, so the same 6 x 8 texels fill it, starting at the same s.
    EXPECT_TRUE(hi.StartsWithAt(14, {{0xE4000000u | 28u << 14 | 48u * 4, At(16, 32)},
                                     {0xE1000000, (6u << 5) << 16},
                                     {0xF1000000, 0x02000200}}));
}

TEST_F(DebugTextTest, LongTextsAreCutAndStickyTextsLast900Draws) {
    const std::string longer(400, 'x');
    EXPECT_EQ(DebugText_Print(0, 0, "%s", longer.c_str()), kDebugTextMax);
    EXPECT_EQ(DrawRects(0).size(), size_t(kDebugTextMax));
    DebugText_PrintSticky(1, 2, "S");
    int drawn = 0;
    for (int i = 0; i < 905; i++) {
        // Adds 1 for a draw that shows the text. Five draws beyond 900 prove that it really ends.
        drawn += !DrawRects(0).empty();
    }
    EXPECT_EQ(drawn, 900);
}

} // namespace

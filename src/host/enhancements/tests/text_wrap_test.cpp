/*
 * Checks line breaking with a made-up width function, so that expected breaks follow from simple
 * sums and not from a font. One entry point takes UTF-8 and gives byte offsets, the other takes
 * code points and gives positions among them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/enhancements/TextWrap.h"

namespace {

// Latin letters and spaces are 10 units wide, everything else 20 ('W' 50).
int32_t Advance(uint32_t c, void*) {
    return c == 'W' ? 50 : c < 0x80 ? 10 : 20;
}

// The array holds eight lines, so max_lines must not exceed 8.
std::vector<std::string> Lines(const std::string& text, int32_t width, int32_t max_lines = 8) {
    TextLine lines[8];
    const int32_t n = text_wrap(text.c_str(), width, Advance, nullptr, lines, max_lines);
    std::vector<std::string> out;
    for (int32_t k = 0; k < n; k++) {
        // The end is exclusive, and the offsets are in bytes, so substr can cut the UTF-8 text
        // directly.
        out.push_back(text.substr(size_t(lines[k].start), size_t(lines[k].end - lines[k].start)));
    }
    return out;
}

using V = std::vector<std::string>;

}  // namespace

TEST(TextWrap, LinesBreakAtSpacesAndWhereCjkTextAllowsIt) {
    // A line may fill the width exactly: four kana make 80 and stay together. In "the quick brown
    // fox" the first nine characters take 90, and one more letter after the space would make 110,
    // so the space becomes the break and belongs to neither line.
    const struct {
        const char* what;
        std::string text;
        int32_t width;
        V lines;
    } cases[] = {
        {"at the last space", "the quick brown fox", 100, {"the quick", "brown fox"}},
        {"a long word where it stops fitting", "abcdefghij", 35, {"abc", "def", "ghi", "j"}},
        {"a glyph wider than the line stands alone", "WWa", 30, {"W", "W", "a"}},
        {"spaces at both ends dropped", "   ab   cd  ", 40, {"ab", "cd"}},
        {"only spaces: no line", "    ", 40, {}},
        {"a newline and a backslash-n end the line", "ab\ncd\\nef", 100, {"ab", "cd", "ef"}},
        // Each kana is 20 wide: the full stop cannot start a line, so the break moves before "え".
        {"never before the full stop", "あいうえ。", 80, {"あいう", "え。"}},
        {"never before a small kana", "あいうきょ", 80, {"あいう", "きょ"}},
        {"between kana", "あいうえおか", 80, {"あいうえ", "おか"}},
        {"kana beside Latin letters", "abあい", 50, {"abあ", "い"}},
        {"Hangul only at spaces", "안녕 하세요", 80, {"안녕", "하세요"}},
        {"Hangul without a space breaks where it stops fitting", "하세요하세요", 80, {"하세요하", "세요"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Lines(c.text, c.width), c.lines) << c.what;
    }
}

TEST(TextWrap, AtMostTheLinesAskedForAndPositionsOfCodePoints) {
    // The text left over after the third line is dropped.
    EXPECT_EQ(Lines("a b c d e", 10, 3), (V{"a", "b", "c"}));
    const uint32_t points[] = {'a', 'b', ' ', 0x3042, 0x3044};
    TextLine lines[4];
    // "ab", the space and the first kana need 50 of 40 units, so the break falls on the space at
    // index 2, which neither line includes.
    ASSERT_EQ(text_wrap_codepoints(points, 5, 40, Advance, nullptr, lines, 4), 2);
    EXPECT_EQ(lines[0].start, 0);
    EXPECT_EQ(lines[0].end, 2);
    EXPECT_EQ(lines[1].start, 3);
    EXPECT_EQ(lines[1].end, 5);
    // Only the first 512 code points of a text are wrapped.
    const std::string long_text(600, 'x');
    // 600 letters need only 6000 units, so width cannot be what ends the line at 512.
    ASSERT_EQ(text_wrap(long_text.c_str(), 100000, Advance, nullptr, lines, 4), 1);
    EXPECT_EQ(lines[0].end, 512);
}

/*
 * Checks the string helpers with tables of inputs and expected results, mostly at the edges: empty
 * text, empty delimiters, overlapping matches and embedded NULs. Where a helper has both a string
 * and a view form, the same table is run through both. StripString is also compared with a simple
 * reference version over a full set of short texts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vev/utils/StringHelper.h"

namespace {

using Strings = std::vector<std::string>;

TEST(StringHelper, Sprintf) {
    EXPECT_EQ(Vev::Sprintf("CVars.%s", "gPort.TextLanguage"), "CVars.gPort.TextLanguage");
    EXPECT_EQ(Vev::Sprintf("gControllers.Port%d.HasConfig", 2), "gControllers.Port2.HasConfig");
    EXPECT_EQ(Vev::Sprintf("a%cb", '\0'), "a");  // a formatted NUL ends the text
    const std::string longText(40000, 'x');
    // Output is cut rather than refused: of 40000 characters, 32767 remain.
    EXPECT_EQ(Vev::Sprintf("%s", longText.c_str()).size(), 32767u);
}

// A text with n delimiters gives n + 1 pieces, so empty pieces at the ends and in the middle are
// kept, and empty text gives one empty piece. Matching runs from the left: "a::b:::c" split at
// "::" leaves ":c" as the last piece. An empty delimiter returns the text whole.
TEST(StringHelper, SplitString) {
    struct Case {
        std::string text;
        std::string delimiter;
        Strings expected;
    };
    const std::vector<Case> cases = {
        {"Window.Fullscreen.Enabled", ".", {"Window", "Fullscreen", "Enabled"}},
        {"", ".", {""}},
        {"plain", ".", {"plain"}},
        {".a.", ".", {"", "a", ""}},
        {"a..b", ".", {"a", "", "b"}},
        {"line\n", "\n", {"line", ""}},
        {"a::b:::c", "::", {"a", "b", ":c"}},
        {"ab", "abc", {"ab"}},
        {"abc", "", {"abc"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Vev::SplitString(c.text, c.delimiter), c.expected) << "'" << c.text << "' at '" << c.delimiter << "'";
        const auto views = Vev::SplitStringView(c.text, c.delimiter);
        EXPECT_EQ(Strings(views.begin(), views.end()), c.expected);
    }
}

TEST(StringHelper, JoinStrings) {
    EXPECT_EQ(Vev::JoinStrings({"a", "b"}, ", "), "a, b");
    EXPECT_EQ(Vev::JoinStrings({"a", "", "b"}, ","), "a,,b");
    // An empty first piece gets no delimiter after it, though an empty middle piece does.
    // Splitting and joining again therefore does not restore ",b".
    EXPECT_EQ(Vev::JoinStrings({"", "b"}, ","), "b");
    EXPECT_EQ(Vev::JoinStrings({}, ","), "");
}

TEST(StringHelper, SearchAndReplace) {
    EXPECT_TRUE(Vev::StartsWith("abc", "ab"));
    EXPECT_TRUE(Vev::StartsWith("abc", ""));
    EXPECT_FALSE(Vev::StartsWith("a", "ab"));
    EXPECT_TRUE(Vev::EndsWith("file.n2r", ".n2r"));
    EXPECT_TRUE(Vev::EndsWith("abab", "ab"));
    EXPECT_TRUE(Vev::EndsWith("x", ""));
    EXPECT_FALSE(Vev::EndsWith("b", "ab"));
    EXPECT_FALSE(Vev::EndsWith("abc", "ab"));
    EXPECT_TRUE(Vev::ContainsString("abc", ""));
    EXPECT_FALSE(Vev::ContainsString("abc", "d"));

    // Removing a match can create a new one, which has to go as well: "aabb" becomes "ab" and then
    // nothing.
    EXPECT_EQ(Vev::StripString("aabb", "ab"), "");
    EXPECT_EQ(Vev::StripString("xabyab", "ab"), "xy");
    EXPECT_EQ(Vev::StripString("abc", ""), "abc");
    // Against the plain definition (remove the first occurrence, search again from the start) on
    // every text of up to ten letters over a two-letter alphabet, with self-overlapping parts.
    const auto reference = [](std::string text, const std::string& part) {
        // Needs a non-empty part, because an empty one would be found forever.
        for (size_t found = text.find(part); found != std::string::npos; found = text.find(part)) {
            text.erase(found, part.size());
        }
        return text;
    };
    for (const std::string part : {"a", "ab", "aab", "aba", "abab", "abaab", "aaa"}) {
        for (int length = 0; length <= 10; length++) {
            // Each bit picks one letter, lowest bit first: length 3 with bits 4 gives "aab".
            // Lengths 0 to 10 make 2047 texts for each part.
            for (int bits = 0; bits < (1 << length); bits++) {
                std::string text;
                for (int i = 0; i < length; i++) {
                    text += (bits >> i) & 1 ? 'b' : 'a';
                }
                ASSERT_EQ(Vev::StripString(text, part), reference(text, part)) << text << " - " << part;
            }
        }
    }

    // Inserted text is not searched again, or replacing "a" with "aa" would not end.
    EXPECT_EQ(Vev::ReplaceString("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(Vev::ReplaceString("a.b.c", ".", "/"), "a/b/c");
    EXPECT_EQ(Vev::ReplaceString("abc", "", "x"), "abc");
    // Matches do not overlap; they are taken from the left, so four letters hold two.
    EXPECT_EQ(Vev::ReplaceString("aaaa", "aa", "b"), "bb");
    std::string text = "one two one";
    Vev::ReplaceStringInPlace(text, "one", "1");
    EXPECT_EQ(text, "1 two 1");

    EXPECT_TRUE(Vev::IEquals("Archive.N2R", "archive.n2r"));
    EXPECT_TRUE(Vev::IEquals("", ""));
    EXPECT_FALSE(Vev::IEquals("abc", "abcd"));
    EXPECT_FALSE(Vev::IEquals("abc", "abd"));
}

TEST(StringHelper, TestsAndConversions) {
    struct Case {
        const char* text;
        bool digits;
        bool hex;
        bool offset;
    };
    // Empty text passes the digit test because no character fails it. Hex needs the 0x or 0X
    // prefix and at least one hex digit after it. An offset is either such a hex number or a
    // single decimal digit, so "7" passes while "07" and "123" do not.
    const std::vector<Case> cases = {
        {"", true, false, false},
        {"7", true, false, true},
        {"07", true, false, false},
        {"0x", false, false, false},
        {"0x7", false, true, true},
        {"0XaF", false, true, true},
        {"0x7g", false, false, false},
        {"123", true, false, false},
        {"1x7", false, false, false},
    };
    for (const auto& c : cases) {
        const std::string text = c.text;
        EXPECT_EQ(Vev::HasOnlyDigits(text), c.digits) << c.text;
        EXPECT_EQ(Vev::IsValidHex(text), c.hex) << c.text;
        EXPECT_EQ(Vev::IsValidHex(std::string_view(text)), c.hex) << c.text;
        EXPECT_EQ(Vev::IsValidOffset(text), c.offset) << c.text;
        EXPECT_EQ(Vev::IsValidOffset(std::string_view(text)), c.offset) << c.text;
    }
    // The string form reads up to the first NUL; the view form sees every character.
    const std::string withNul("0x1\0z", 5);
    EXPECT_TRUE(Vev::IsValidHex(withNul));
    EXPECT_FALSE(Vev::IsValidHex(std::string_view(withNul)));

    EXPECT_EQ(Vev::StrToULL("ff", 16), 255u);
    EXPECT_EQ(Vev::StrToULL("18446744073709551615", 10), UINT64_MAX);
    // Text without a number gives 0, which a caller cannot tell from a real zero.
    EXPECT_EQ(Vev::StrToULL("zz", 10), 0u);
    EXPECT_EQ(Vev::BoolToString(true), "true");
    EXPECT_EQ(Vev::BoolToString(false), "false");

    // Digits are paired from the left, so with an odd count the last one stands alone: "00ab7"
    // ends in 0x07.
    EXPECT_EQ(Vev::HexToBytes("00ab7"), (std::vector<uint8_t>{0x00, 0xAB, 0x07}));
    // A pair that is not hex still yields a byte, namely zero, and does not end the conversion.
    EXPECT_EQ(Vev::HexToBytes("zz10"), (std::vector<uint8_t>{0x00, 0x10}));
    EXPECT_TRUE(Vev::HexToBytes("").empty());
    EXPECT_EQ(Vev::BytesToHex({0x00, 0xAB}), "00ab");
    EXPECT_EQ(Vev::BytesToHex({}), "");
}

}  // namespace

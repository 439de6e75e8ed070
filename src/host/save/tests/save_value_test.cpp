// The save model's value layer and its text encodings.
#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "ErrorText.h"

#include <string>
#include <vector>

#include "host/save/SaveText.h"
#include "host/save/SaveValue.h"

namespace {

using namespace brevast_save;

using SaveModelTesting::ErrorOf;

// A run of one repeated byte is written as a fill, even for a single byte; other bytes are written
// as plain hex. When parsing, the second argument is the length the field must have, and -1
// accepts other lengths up to 131072.
TEST(SaveValue, RawTextAndParseRaw) {
    EXPECT_EQ(RawText(Bytes{}), "");
    EXPECT_EQ(RawText(Bytes{0x7F}), "fill:7f*1");
    EXPECT_EQ(RawText(Bytes{1, 2}), "0102");
    EXPECT_EQ(RawText(Bytes{0xFF, 0xFF, 0xFF}), "fill:ff*3");
    EXPECT_EQ(ParseRaw("fill:ff*3", 3), (Bytes{0xFF, 0xFF, 0xFF}));
    // Only the low byte of the fill value is kept: 0x1AB becomes 0xAB.
    EXPECT_EQ(ParseRaw("fill:1ab*2", -1), (Bytes{0xAB, 0xAB}));
    // A count of zero or below gives no bytes and is not an error.
    EXPECT_TRUE(ParseRaw("fill:ab*0", -1).empty());
    EXPECT_TRUE(ParseRaw("fill:ab*-5", -1).empty());
    EXPECT_EQ(ParseRaw("0a 0b", 2), (Bytes{0x0A, 0x0B}));
    const struct {
        std::string text;
        int64_t expected;
        std::string error;
    } refusals[] = {
        {"fill:ff*3", 4, "raw field must be 4 bytes, got 3"},
        {"fill:ff", -1, "bad fill value fill:ff"},
        // A huge count is refused before anything is allocated.
        {"fill:00*2000000000", 16, "raw field must be 16 bytes, got 2000000000"},
        {"fill:00*2000000000", -1, "raw field must be at most 131072 bytes, got 2000000000"},
        {"0102", 3, "raw field must be 3 bytes, got 2"},
    };
    for (const auto& r : refusals) {
        EXPECT_EQ(ErrorOf([&] { ParseRaw(r.text, r.expected); }), r.error) << r.text;
    }
    // A typed value that is no fill form fails with the model's sentence, never the C library's.
    for (const char* typed : {"fill:zz*2", "fill:*2", "fill:ff*", "fill:ff*2x", "fill:ff*99999999999"}) {
        EXPECT_EQ(ErrorOf([&] { ParseRaw(typed, -1); }), std::string("bad fill value ") + typed) << typed;
    }
}

// Spaces may stand around byte pairs but not inside one, and a tab is not accepted. The position
// reported is where the failing pair starts, not the bad digit: "0g" gives 0, and "0a0" gives 2
// for its unfinished last pair.
TEST(SaveValue, FromHexPositions) {
    EXPECT_EQ(FromHex(" 0a 0B "), (Bytes{0x0A, 0x0B}));
    EXPECT_TRUE(FromHex("").empty());
    for (const auto& [text, position] : std::vector<std::pair<std::string, int>>{{"0a0", 2}, {"0 a", 0}, {"0g", 0}, {"g0", 0}, {"0a\t0b", 2}}) {
        EXPECT_EQ(ErrorOf([&] { FromHex(text); }),
                  "non-hexadecimal number found in fromhex() arg at position " + std::to_string(position))
            << text;
    }
}

// Base 0 lets the prefix choose the base, and a leading zero alone is no prefix: "010" is 10, not
// 8. Outer spaces are dropped and the sign comes before the prefix, so " -0x1F " is -(16 + 15) =
// -31. Underscores are skipped, which makes a lone "_" zero.
TEST(SaveValue, ParseIntForms) {
    const struct {
        std::string text;
        int base;
        int64_t value;
    } cases[] = {{" -0x1F ", 16, -31}, {"010", 0, 10}, {"0B101", 0, 5}, {"0o17", 0, 15}, {"1_000", 10, 1000},
                 {"_", 10, 0},         {"+7", 10, 7},  {"ff", 16, 255}};
    for (const auto& c : cases) {
        EXPECT_EQ(ParseInt(c.text, c.base), c.value) << c.text;
    }
    // Refused are a prefix without digits, a prefix that does not suit the base, no digits at all,
    // a space after the sign, and a digit too large for the base.
    for (const auto& [text, base] : std::vector<std::pair<std::string, int>>{{"0x", 16}, {"0x10", 10}, {"", 10}, {"+", 10}, {"- 5", 10}, {"19", 8}}) {
        EXPECT_EQ(ErrorOf([&] { ParseInt(text, base); }), "invalid literal for int(): '" + text + "'") << text;
    }
}

TEST(SaveValue, ToIntTruthyAndPaths) {
    EXPECT_EQ(ToInt(true), 1);
    EXPECT_EQ(ToInt(2.9), 2);
    EXPECT_EQ(ToInt(-2.9), -2);
    EXPECT_EQ(ToInt("12"), 12);
    // An unsigned value past the signed range keeps its 64 bits, so 2^63 turns into the lowest
    // signed number.
    EXPECT_EQ(ToInt(Json(uint64_t(1) << 63)), INT64_MIN);
    // A float is range-checked before it is truncated: past 64 bits (or not a number) it has no integer.
    EXPECT_EQ(ToInt(9.2e18), int64_t(9.2e18));
    // The signed limit is 2^63, about 9.223e18, so 9.2e18 above still converts and 9.3e18 does
    // not. Finding the words at position 0 checks only how the message begins.
    for (const double far : {9.3e18, -9.3e18, 1e300, std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_EQ(ErrorOf([&] { ToInt(Json(far)); }).rfind("the number ", 0), 0u) << far;
    }
    EXPECT_EQ(ErrorOf([] { ToInt(nullptr); }), "int() argument must be a string or a number, not null");
    EXPECT_EQ(ErrorOf([] { ToInt(Json::array()); }), "int() argument must be a string or a number, not array");
    for (const Json& falsy : {Json(""), Json::array(), Json::object(), Json(0), Json(0.0), Json(false), Json()}) {
        EXPECT_FALSE(Truthy(falsy)) << falsy.dump();
    }
    // Text and arrays count as true when they are not empty, whatever they contain, so "0" and [0]
    // are both true.
    EXPECT_TRUE(Truthy("0"));
    EXPECT_TRUE(Truthy(Json::array({0})));
    EXPECT_EQ(JoinPath(Json::array({"teams", 3, "slot"})), "teams/3/slot");
    EXPECT_EQ(JoinPath(Json::array()), "");
    EXPECT_EQ(ValueOr(Json{{"a", 1}}, "a", 5), 1);
    EXPECT_EQ(ValueOr(Json{{"a", 1}}, "b", 5), 5);
    // A value that is not an object has no members, so the fallback is returned.
    EXPECT_EQ(ValueOr(Json(3), "a", 5), 5);
}

TEST(SaveValue, UpperCaseAndUtf8) {
    // The sharp s becomes two letters, so the result can have more characters than the input. The
    // division sign must stay: it lies in the range of the lowercase letters, and subtracting 0x20
    // would turn it into a multiplication sign.
    EXPECT_EQ(UpperCase("stra\u00dfe \u00ff \u20ac \u00e9 \u00f7"), "STRASSE \u0178 \u20ac \u00c9 \u00f7");
    // A stray continuation byte gives one replacement character. In the next line a sequence cut
    // short gives one for both of its bytes, not one each.
    EXPECT_EQ(DecodeUtf8("a\xC3\xA9\x80"), (std::vector<uint32_t>{'a', 0xE9, 0xFFFD}));
    EXPECT_EQ(DecodeUtf8("a\xE2\x82"), (std::vector<uint32_t>{'a', 0xFFFD}));
    EXPECT_EQ(EncodeUtf8(0x1F600), "\xF0\x9F\x98\x80");
}

// Decoding stops at the terminator 0x50, so the 0x81 behind it is not read, or else at the end of
// the field. A code without a character of its own is written as its hex number in angle brackets,
// and encoding accepts that form again.
TEST(SaveText, HandheldNames) {
    const struct {
        Bytes bytes;
        std::string text;
    } decodes[] = {{{0x80, 0xA0, 0x50, 0x81}, "Aa"}, {{0x5D, 0x50}, "<PLAYER>"}, {{0x00}, "<00>"},
                   {{0x7F}, " "},                    {{0xE1, 0xE2}, "<PK><MN>"}, {{0xEF, 0xF5, 0xF6}, "\u2642\u26400"}};
    for (const auto& d : decodes) {
        EXPECT_EQ(DecodeGbText(d.bytes.data(), d.bytes.size()), d.text) << d.text;
    }
    // The last argument fills only what is left behind the terminator: two letters and 0x50 leave
    // eight bytes of the eleven.
    EXPECT_EQ(EncodeGbText("Aa", 11, 0), (Bytes{0x80, 0xA0, 0x50, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(EncodeGbText("Aa", 5, 0x50), (Bytes{0x80, 0xA0, 0x50, 0x50, 0x50}));
    const struct {
        std::string text;
        Bytes codes;
    } encodes[] = {{"<player>", {0x5D, 0x50}}, {"<m>", {0xEF, 0x50}},  {"\u2014", {0xE3, 0x50}},
                   {"\u2019", {0xE0, 0x50}},   {"<41>", {0x41, 0x50}}, {"\u00e4b", {0xC3, 0xA1, 0x50}}};
    for (const auto& e : encodes) {
        // The room is exactly the expected length, so each case shows its codes and the terminator
        // with no padding.
        EXPECT_EQ(EncodeGbText(e.text, e.codes.size(), 0), e.codes) << e.text;
    }
    EXPECT_EQ(ErrorOf([] { EncodeGbText("\u00f1", 11, 0); }), "character '\u00f1' has no Game Boy encoding");
    EXPECT_EQ(ErrorOf([] { EncodeGbText("<ABC>", 11, 0); }), "character '<ABC>' has no Game Boy encoding");
    EXPECT_NO_THROW(EncodeGbText("ABCDEFGHIJ", 11, 0));
    EXPECT_EQ(ErrorOf([] { EncodeGbText("ABCDEFGHIJK", 11, 0); }), "text 'ABCDEFGHIJK' needs 12 bytes, field has 11");
    std::string message;
    // This check reports the same sentence as the encoder, but through a return value instead of
    // an exception.
    EXPECT_FALSE(GbTextFits("ABCDEFGHIJK", 11, &message));
    EXPECT_EQ(message, "text 'ABCDEFGHIJK' needs 12 bytes, field has 11");
}

// The codes encoded again straight from the codes are what the decoded text encodes to, for every
// code alone and for random fields with and without their end (the fields' sizes, paddings and the
// room the codes get as the readers ask them).
TEST(SaveText, CodesEncodedAgainAreTheDecodedTextsEncoding) {
    // The fixed seed gives the same fields on each run, so a failure can be repeated.
    std::mt19937 random(148);
    std::vector<Bytes> fields;
    for (uint32_t code = 0; code < 256; code++) {
        fields.push_back({uint8_t(code), 0x50});
    }
    for (int i = 0; i < 4000; i++) {
        Bytes field(1 + random() % 12);
        for (uint8_t& b : field) {
            // About a quarter of the bytes are terminators, so many fields end early while others
            // have no end at all.
            b = random() % 4 == 0 ? 0x50 : uint8_t(random());
        }
        fields.push_back(field);
    }
    for (const Bytes& field : fields) {
        // A field without a terminator needs one byte more than it has codes, so room equal to its
        // size is too small and one more is enough.
        for (size_t room : {field.size(), field.size() + 1, size_t(11)}) {
            for (uint8_t padding : {uint8_t(0), uint8_t(0x50)}) {
                const std::string text = DecodeGbText(field.data(), field.size());
                Bytes again;
                const bool fits = GbTextEncodedAgain(field.data(), field.size(), room, padding, &again);
                Bytes encoded;
                bool encodes = true;
                try {
                    encoded = EncodeGbText(text, room, padding);
                } catch (const Error&) {
                    // Failing to encode is a valid outcome here. Both ways must agree on it, and
                    // the bytes are compared only when they succeed.
                    encodes = false;
                }
                ASSERT_EQ(fits, encodes) << ToHex(field.data(), field.size()) << " room " << room;
                if (fits) {
                    ASSERT_EQ(again, encoded) << ToHex(field.data(), field.size()) << " room " << room;
                }
            }
        }
    }
}

// Byte 0 ends these names. A stored 0x3C, the character "<", is decoded as "<3C>" so that it
// cannot be mistaken for the start of a bracketed code, and encoding turns it back into the one
// byte.
TEST(SaveText, Latin1Names) {
    const Bytes stored = {0x3C, 0x41, 0x00, 0x42};
    EXPECT_EQ(DecodeLatin1Text(stored.data(), stored.size()), "<3C>A");
    EXPECT_EQ(EncodeLatin1Text("\u00e9", 3), (Bytes{0xE9, 0, 0}));
    EXPECT_EQ(EncodeLatin1Text("<PK><3C>", 3), (Bytes{0xBC, 0x3C, 0}));
    EXPECT_EQ(ErrorOf([] { EncodeLatin1Text("\u20ac", 3); }), "'latin-1' codec can't encode character '\u20ac'");
    // Bracketed names are case-sensitive here, unlike the handheld ones: "<pk>" is not recognised,
    // is parsed as a hex number and fails. "<1FF>" does parse, but 511 is no byte.
    EXPECT_EQ(ErrorOf([] { EncodeLatin1Text("<pk>", 3); }), "invalid literal for int(): 'pk'");
    EXPECT_EQ(ErrorOf([] { EncodeLatin1Text("<1FF>", 3); }), "byte must be in range(0, 256)");
    // Anything without a text string gives an empty string and does not throw, even when the
    // member exists but holds a number.
    for (const Json& v : {Json(3), Json(), Json{{"text", 3}}}) {
        EXPECT_EQ(TextOf(v), "") << v.dump();
    }
    EXPECT_EQ(TextOf(Json{{"text", "A"}}), "A");
}

}  // namespace

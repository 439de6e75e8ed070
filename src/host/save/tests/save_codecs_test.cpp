// The save model's codecs: integers in both byte orders, raw fields, byte arrays, names,
// structures and arrays, and patching only what changed.
#include <gtest/gtest.h>

#include "ErrorText.h"

#include <functional>
#include <string>

#include "host/save/SaveCodecs.h"

namespace {

using namespace brevast_save;

using SaveModelTesting::ErrorOf;

// The same two bytes are read both ways: FF FE is 0xFFFE as big-endian, which is -2 when signed,
// and 0xFEFF as little-endian. Encoding also takes numbers typed as text, with their 0x prefix.
TEST(SaveCodecs, Integers) {
    const auto s16be = IntCodec(2, true, ByteOrder::Big);
    const auto u16le = IntCodec(2, false, ByteOrder::Little);
    const auto u8 = IntCodec(1, false, ByteOrder::Little);
    const auto u32le = IntCodec(4, false, ByteOrder::Little);
    const uint8_t fffe[] = {0xFF, 0xFE};
    EXPECT_EQ(s16be->Decode(fffe), -2);
    EXPECT_EQ(u16le->Decode(fffe), 0xFEFF);
    EXPECT_EQ(s16be->Encode("0x7fff"), (Bytes{0x7F, 0xFF}));
    EXPECT_EQ(u16le->Encode(0x1234), (Bytes{0x34, 0x12}));
    EXPECT_EQ(u32le->Encode(0xDEADBEEFu), (Bytes{0xEF, 0xBE, 0xAD, 0xDE}));
    // The fraction is cut off before the range check, so 255.9 becomes 255 and still fits one
    // byte.
    EXPECT_EQ(u8->Encode(255.9), (Bytes{0xFF}));
    EXPECT_EQ(s16be->Encode(-2), (Bytes{0xFF, 0xFE}));
    // Each value lies just one past its codec's range. The shift is done in 64 bits because 1 <<
    // 32 would overflow an int.
    for (const auto& [codec, value] : std::vector<std::pair<CodecPtr, Json>>{
             {s16be, 32768}, {u8, -1}, {u8, 256}, {u32le, int64_t(1) << 32}}) {
        EXPECT_EQ(ErrorOf([&] { codec->Encode(value); }), "argument out of range") << value.dump();
    }
}

TEST(SaveCodecs, RawAndByteFields) {
    const auto raw = RawCodec(70);
    const Bytes ab(70, 0xAB);
    EXPECT_EQ(raw->Decode(ab.data()), "fill:ab*70");
    EXPECT_EQ(raw->Encode("fill:ab*70"), ab);
    // Raw text is hex, two digits a byte, so "0102" counts as 2 bytes and not 4.
    EXPECT_EQ(ErrorOf([&] { raw->Encode("0102"); }), "raw field must be 70 bytes, got 2");
    const auto bytes = BytesCodec(8);
    EXPECT_EQ(ErrorOf([&] { bytes->Encode(Json::array({1, 2, 3, 4, 5, 6, 7})); }), "expected 8 values");
    EXPECT_EQ(ErrorOf([&] { bytes->Encode(Json::array({1, 2, 3, 4, 5, 6, 7, 256})); }), "byte must be in range(0, 256)");
    // An object is accepted in place of an array, and its values are taken in key order, not as
    // written: a, then b, gives 1, 2.
    EXPECT_EQ(BytesCodec(2)->Encode(Json{{"b", 2}, {"a", 1}}), (Bytes{1, 2}));
}

// A field decodes to a plain string only if encoding that string gives the same bytes back.
// Otherwise it decodes to an object that carries the raw bytes: for 80 50 33 the text "A" alone
// would lose the 0x33.
TEST(SaveCodecs, NamesRoundTripTheirBytes) {
    const auto name = TextCodec(12, TextEncoding::Handheld);
    const auto nickname = TextCodec(12, TextEncoding::Handheld, 10);
    Bytes clean = {0x80, 0x81, 0x50, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(name->Decode(clean.data()), "AB");
    // Stray bytes behind the terminator, or a name without one, keep their bytes.
    for (Bytes stored : {Bytes{0x80, 0x50, 0x33, 0, 0, 0, 0, 0, 0, 0, 0, 0}, Bytes(12, 0x80)}) {
        const Json v = name->Decode(stored.data());
        ASSERT_TRUE(v.is_object()) << v.dump();
        EXPECT_EQ(name->Encode(v), stored);
    }
    // Eleven letters and the terminator 0x50 exactly fill the 12 bytes; a twelfth letter needs 13.
    EXPECT_EQ(name->Encode("ABCDEFGHIJK")[11], 0x50);
    EXPECT_EQ(ErrorOf([&] { name->Encode("ABCDEFGHIJKL"); }), "text 'ABCDEFGHIJKL' needs 13 bytes, field has 12");
    // The third codec argument limits the name to 10 characters, so with the terminator it may use
    // 11 bytes although the field is 12 wide.
    EXPECT_EQ(ErrorOf([&] { nickname->Encode("ABCDEFGHIJK"); }), "text 'ABCDEFGHIJK' needs 12 bytes, field has 11");
    EXPECT_EQ(ErrorOf([&] { name->Encode(Json{{"raw", "00"}}); }), "raw field must be 12 bytes, got 1");
    const auto latin = TextCodec(12, TextEncoding::Latin1);
    EXPECT_EQ(latin->Encode("\u00c9L"), (Bytes{0xC9, 'L', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(SaveCodecs, StructuresAndArrays) {
    const auto u8 = IntCodec(1, false, ByteOrder::Little);
    // The members are listed out of offset order and leave byte 1 uncovered. The codec keeps such
    // a gap under a name made from its offset, here _raw_0001, so encoding restores it.
    const auto s = StructCodec(4, {{2, "b", IntCodec(2, false, ByteOrder::Little)}, {0, "a", u8}}, true);
    const uint8_t zero[4] = {};
    // All-zero bytes decode to null here, and null encodes back to zeros. An empty object does
    // too, as missing members are written as 0.
    EXPECT_TRUE(s->Decode(zero).is_null());
    EXPECT_EQ(s->Encode(nullptr), Bytes(4, 0));
    EXPECT_EQ(s->Encode(Json::object()), Bytes(4, 0));
    const uint8_t gap[4] = {1, 9, 0x34, 0x12};
    const Json v = s->Decode(gap);
    EXPECT_EQ(v, (Json{{"a", 1}, {"b", 0x1234}, {"_raw_0001", "fill:09*1"}}));
    EXPECT_EQ(s->Encode(v), Bytes(gap, gap + 4));
    EXPECT_EQ(ErrorOf([&] { s->Encode(Json{{"_raw_0001", "0102"}}); }), "raw field must be 1 bytes, got 2");
    const auto a = ArrayCodec(u8, 3);
    // As with byte fields, an object's values are taken in key order: x, y, z gives 1, 2, 3.
    EXPECT_EQ(a->Encode(Json{{"z", 3}, {"x", 1}, {"y", 2}}), (Bytes{1, 2, 3}));
    EXPECT_EQ(ErrorOf([&] { a->Encode(Json::array({1})); }), "expected 3 entries, got 1");
}

TEST(SaveCodecs, PatchTouchesOnlyChangedFields) {
    const auto u8 = IntCodec(1, false, ByteOrder::Little);
    const auto s = StructCodec(6, {{0, "a", u8}, {1, "list", ArrayCodec(u8, 2)}, {3, "fixed", ReadOnly(u8)}}, false);
    Bytes bytes = {1, 2, 3, 4, 0xEE, 0xFF};
    const Json before = s->Decode(bytes.data());
    Json now = before;
    // The list starts at byte 1, so its entry 1 is byte 2, the only byte that may change below.
    now["list"][1] = 7;
    s->Patch(bytes.data(), before, now, "x");
    EXPECT_EQ(bytes, (Bytes{1, 2, 7, 4, 0xEE, 0xFF}));
    now["fixed"] = 5;
    EXPECT_EQ(ErrorOf([&] { s->Patch(bytes.data(), before, now, "x"); }), "x/fixed is read-only");
    // Starting again from the decoded value drops the edit to the read-only member, which would
    // otherwise still be refused.
    now = before;
    now["other"] = 1;
    EXPECT_EQ(ErrorOf([&] { s->Patch(bytes.data(), before, now, "x"); }), "unknown member x/other");
}

}  // namespace

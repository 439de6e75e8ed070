// Handheld names: decoding with its bounds and the trainer token, encoding by the lowest code,
// the tables by language, the big-endian fields.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "kernel/assets.h"
#include "data/handheld_text.h"
#include "game_link.h"
#include "host/address/link_tables.h"
#include "graphics/text.h"
#include "kernel_testing.h"
#include "pending_fakes.h"
#include "testing/SaveTesting.h"

namespace {

using Testing::TestCodes;

// Names pass between the handheld's one-byte codes and C strings through 256-entry character
// tables, where 0x50 ends a name and 0x5D can stand for the whole trainer name. Decoders differ in
// their length limit and in whether they expand that token; encoders differ in their limit and in
// whether they produce it. The current table pointer, the language, message file 65 and the
// species names are shared state, which the tests change to steer the results. Bytes of 0xEE
// behind an output mark where writing must stop.
class HandheldTextTest : public ::testing::Test {
  protected:
    void SetUp() override { link_install(&game_link); }
    Testing::SaveHarness save;  // the test character table and message file 65
};

TEST_F(HandheldTextTest, DecodingStopsAtTheEndCodeOrTheFieldsLength) {
    char text[64];
    // Twelve codes are more than either limit, so the name decoder stops after ten and the short
    // one after eight.
    const std::vector<uint8_t> ten(12, 0x82);  // no end code
    Text_DecodeHandheldName(text, ten.data());
    EXPECT_STREQ(text, "CCCCCCCCCC");
    Text_DecodeHandheldShortName(text, ten.data());
    EXPECT_STREQ(text, "CCCCCCCC");
    Text_DecodeGbName(text, TestCodes("").data());
    EXPECT_STREQ(text, "");
    Text_DecodeHandheld(text, TestCodes("Red 1").data());
    EXPECT_STREQ(text, "Red 1");

    std::vector<uint8_t> token = TestCodes("XYZ");
    // The token replaces the first code. Where it is expanded the whole name comes from the
    // message file and the remaining "YZ" is ignored.
    token[0] = 0x5D;
    Text_DecodeGbName(text, token.data());
    EXPECT_STREQ(text, "RIVAL");
    Text_DecodeHandheldTrainer(text, token.data());
    EXPECT_STREQ(text, "RIVAL");
    Text_DecodeHandheldName(text, token.data());
    EXPECT_STREQ(text, "?YZ");  // no token here: 0x5D through the table

    // Entry 2 of the message file is the trainer's name. Its first ten characters include both
    // spaces, hence the trailing one in the result.
    save.SetMessages65({"", "", "A TRAINER NAME THAT IS FAR TOO LONG"});
    Text_DecodeGbName(text, token.data());
    EXPECT_STREQ(text, "A TRAINER ");  // cut to the ten characters of a name field
}

TEST_F(HandheldTextTest, EncodingTakesTheLowestCodeAndAppendsTheEndCode) {
    uint8_t codes[40];
    RegionCharTables[0xE0] = 'A';  // 'A' is also at 0x80
    Text_EncodeHandheld(codes, "AB!");
    // A character without a code is written as 0x00, not skipped.
    EXPECT_EQ(std::vector<uint8_t>(codes, codes + 4), (std::vector<uint8_t>{0x80, 0x81, 0x00, 0x50}));
    // A text equal to the trainer's name shrinks to the token. The plain encoder spells it out,
    // and "RIVALS" is spelled out too because the whole text must match.
    Text_EncodeHandheldName(codes, "RIVAL");
    EXPECT_EQ(std::vector<uint8_t>(codes, codes + 2), (std::vector<uint8_t>{0x5D, 0x50}));
    Text_EncodeHandheld(codes, "RIVAL");
    EXPECT_EQ(std::vector<uint8_t>(codes, codes + 6), TestCodes("RIVAL"));
    Text_EncodeHandheldName(codes, "RIVALS");
    EXPECT_EQ(std::vector<uint8_t>(codes, codes + 7), TestCodes("RIVALS"));

    struct Case {
        void (*encode)(uint8_t*, const char*);
        size_t codes;
    };
    const std::string long_text(40, 'a');
    // The number is the count of characters kept; the end code comes on top, so the longer encoder
    // fills 32 bytes.
    for (const Case& c : {Case{Text_EncodeHandheldCopy, 10}, Case{Text_EncodeHandheldCopyLong, 31}}) {
        std::memset(codes, 0xEE, sizeof codes);
        c.encode(codes, long_text.c_str());
        EXPECT_EQ(codes[c.codes - 1], 0xA0) << c.codes;
        EXPECT_EQ(codes[c.codes], 0x50) << c.codes;
        EXPECT_EQ(codes[c.codes + 1], 0xEE) << c.codes;
    }
    std::memset(codes, 0xEE, sizeof codes);
    // Here the 12 includes the end code: eleven characters, then 0x50 at index 11.
    Text_EncodeHandheldField(codes, long_text.c_str(), 12);
    EXPECT_EQ(codes[11], 0x50);
    EXPECT_EQ(codes[12], 0xEE);
    // Overlapping source and destination go through the working copy.
    char both[16] = "abc";
    Text_EncodeHandheldCopy(reinterpret_cast<uint8_t*>(both), both);
    EXPECT_EQ(std::vector<uint8_t>(both, both + 4), (std::vector<uint8_t>{0xA0, 0xA1, 0xA2, 0x50}));
}

TEST_F(HandheldTextTest, TablesByLanguage) {
    uint8_t* second = RegionCharTables + 256;
    uint8_t* third = RegionCharTables + 512;
    // A table filled with one letter makes any lookup reveal which table answered.
    std::memset(second, 'x', 256);
    std::memset(third, 'y', 256);
    EXPECT_EQ(Charset_DecodeCharForLanguage(0x80, 3), 'x');
    EXPECT_EQ(Charset_DecodeCharForLanguage(0x80, 5), 'y');
    EXPECT_EQ(Charset_DecodeCharForLanguage(0x80, 6), 'A');  // the current table
    // All entries of the third table hold 'y', so the lowest matching code is 0.
    EXPECT_EQ(Charset_EncodeCharForLanguage('y', 4), 0);
    struct Case {
        int language;
        const uint8_t* table;
    };
    // Selecting for language 6 takes the second table, while the lookup by language above falls
    // back to the current one for 6.
    for (const Case& c : {Case{3, second}, Case{0, second}, Case{6, second}, Case{1, RegionCharTables},
                          Case{4, third}}) {
        Game_SetLanguage(c.language);
        Charset_SelectForLanguage();
        EXPECT_EQ(gCharTable.text, c.table) << c.language;
    }
    // A table pointer that resolved to no data, or to fewer than 256 lifted bytes, reads as none;
    // a host table of the language layer's own is used.
    for (uintptr_t p : {uintptr_t(0x80097380), reinterpret_cast<uintptr_t>(gDataTestLists + sizeof gDataTestLists - 100)}) {
        // The second pointer lies inside lifted data but has just 100 bytes left before the array
        // ends, too few for a 256-entry table.
        gCharTable.text = reinterpret_cast<void*>(p);
        EXPECT_EQ(Charset_DecodeChar(0x80), 0) << std::hex << p;
        EXPECT_EQ(Charset_EncodeChar('A'), 0) << std::hex << p;
    }
    static uint8_t own[256];
    own[0x80] = 'Q';
    gCharTable.text = own;
    EXPECT_EQ(Charset_DecodeChar(0x80), 'Q');
    // The table pointer and the language are global, so they are put back for the tests that
    // follow.
    gCharTable.text = RegionCharTables;
    Game_SetLanguage(1);
}

TEST_F(HandheldTextTest, BigEndianFieldsAndSmallRoutines) {
    const uint8_t in[3] = {1, 2, 3};
    EXPECT_EQ(Bytes_ReadBe24(in), 0x010203u);
    EXPECT_EQ(Bytes_ReadBe16(in), 0x0102);
    uint8_t out[4] = {0, 0, 0, 0xEE};
    // Three bytes are written: the top byte 0x12 is dropped and the 0xEE behind the field stays.
    Bytes_WriteBe24(out, 0x12345678);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{0x34, 0x56, 0x78, 0xEE}));
    Bytes_WriteBe16(out, 0xABCD);
    EXPECT_EQ(out[0], 0xAB);
    uint8_t a[14] = {}, b[14] = {};
    // Index 13 is the fourteenth byte, just outside the comparison; index 12 is the last one that
    // counts.
    b[13] = 1;
    EXPECT_TRUE(Bytes_Equal13(a, b));
    b[12] = 1;
    EXPECT_FALSE(Bytes_Equal13(a, b));
    EXPECT_TRUE(Text_IsValidHandheldName(a));
    char name[16] = "junk";
    // With no species name set, the copy must still end the buffer, or "junk" would remain.
    EXPECT_STREQ(Species_CopyName(name, 12), "");
    KernelTesting::TheFakes().NameEverySpecies("FLUTTER");
    EXPECT_STREQ(Species_CopyName(name, 12), "FLUTTER");
    // The fakes outlive this test, so the name is cleared again.
    KernelTesting::TheFakes().NameEverySpecies("");
}

}  // namespace

// The prize counter in the main block of every kind: read as stored (the first generation's BCD
// digits with their out-of-range nibbles), written capped and on disk after the write-back, and
// nothing for a save that is not loaded.
#include "gbcart_fixture.h"

namespace {

class PrizeCounterTest : public GbCartTest {};

TEST_F(PrizeCounterTest, ThePrizeCounterOfEveryKindReadsAndWritesInItsMainBlock) {
    struct Case {
        int kind;
        uint32_t at;  // the counter's first byte in the save file
        uint8_t stored[2];
        uint16_t reads;
        uint8_t forty_two[2];  // 42 as the kind stores it
    };
    const Case cases[] = {
        {1, 0x2580 + 720, {0x12, 0x34}, 1234, {0x00, 0x42}},
        {4, 0x2580 + 720, {0x9A, 0xFB}, 9051, {0x00, 0x42}},  // nibbles 10-15 count as 0-5
        {5, 0x2000 + 994, {0x12, 0x34}, 0x1234, {0x00, 42}},
        {6, 0x2000 + 994, {0x27, 0x0F}, 9999, {0x00, 42}},
        {7, 0x2000 + 995, {0x03, 0xE8}, 1000, {0x00, 42}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        GbSaveSpec spec;
        spec.kind = c.kind;
        const SynthCart::GbCardFiles files = Insert(0, spec, std::to_string(c.kind) + "-prize");
        Bytes save = ReadFile(files.save);
        save[c.at] = c.stored[0];
        save[c.at + 1] = c.stored[1];
        SynthCart::SealGbSave(save, c.kind);
        WriteFile(files.save, save);
        GbCart_InitAllSlots();
        ASSERT_EQ(GbCart_GetLoadError(0), kGbCartLoaded);
        EXPECT_EQ(GbCart_HasPrizeCounter(0), 0) << "no loaded save sets flag 14";
        EXPECT_EQ(GbCart_ReadPrizeCounter(0), c.reads);

        EXPECT_EQ(GbCart_WritePrizeCounter(0, 42), 1);
        EXPECT_EQ(GbCart_ReadPrizeCounter(0), 42);
        ASSERT_EQ(GbCart_WriteAllBlocks(0), 1);
        const Bytes disk = ReadFile(files.save);
        EXPECT_EQ(disk[c.at], c.forty_two[0]);
        EXPECT_EQ(disk[c.at + 1], c.forty_two[1]);
        GbCart_InitAllSlots();
        EXPECT_EQ(GbCart_ReadPrizeCounter(0), 42) << "the sealed save reads back";

        for (const uint16_t value : {uint16_t(9999), uint16_t(10000), uint16_t(0xFFFF)}) {
            EXPECT_EQ(GbCart_WritePrizeCounter(0, value), 1);
            EXPECT_EQ(GbCart_ReadPrizeCounter(0), 9999) << value;
        }
    }
}

// Without a loaded save (a damaged one, no card, a port out of range) nothing reads or is written.
TEST_F(PrizeCounterTest, ThePrizeCounterNeedsALoadedSave) {
    GbSaveSpec spec;
    spec.kind = 2;
    const SynthCart::GbCardFiles files = Insert(0, spec);
    Bytes damaged = ReadFile(files.save);
    damaged[0x2600] ^= 0xFF;
    WriteFile(files.save, damaged);
    GbCart_InitAllSlots();
    ASSERT_EQ(GbCart_GetLoadError(0), kGbCartBadCheck);
    for (const int32_t port : {0, 1, 4, -1}) {
        SCOPED_TRACE(port);
        EXPECT_EQ(GbCart_ReadPrizeCounter(port), 0);
        EXPECT_EQ(GbCart_WritePrizeCounter(port, 7), 0);
        EXPECT_EQ(GbCart_HasPrizeCounter(port), 0);
    }
    EXPECT_EQ(ReadFile(files.save), damaged);
}

}  // namespace

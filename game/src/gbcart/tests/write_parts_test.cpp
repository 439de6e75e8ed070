// The save written one part at a time, the same-cartridge check and slot flag 21.
#include "gbcart_fixture.h"

namespace {

constexpr uint32_t kBoxByte = 0x4100;     // in the first box bank of every kind
constexpr uint32_t kMainByte = 0x200;     // inside the main block's sum
constexpr uint32_t kGen1BankSums = 0x4000 + 6 * 0x462;

int g_fatal_port = -1;
int g_fatal_code = 0;

class WritePartsTest : public GbCartTest {
protected:
    void SetUp() override {
        GbCartTest::SetUp();
        g_fatal_port = -1;
        g_fatal_code = 0;
        GbCart_SetFatalHandler([](int32_t port, int32_t code) {
            g_fatal_port = port;
            g_fatal_code = code;
        });
    }
    void TearDown() override {
        GbCart_SetFatalHandler(nullptr);
        GbCartTest::TearDown();
    }
};

// Boxes, checksum, main block in the exchange's order: each write leaves a save that passes its
// check; the checksum waits for its main block; in the end the file is the loaded one with both
// changes, sealed. The extra block goes to the companion file (none for the first generation).
TEST_F(WritePartsTest, PartsWrittenOneByOneEndAsTheWholeWrite) {
    for (int kind : {1, 4, 5, 7}) {
        SCOPED_TRACE(kind);
        GbSaveSpec spec;
        spec.kind = kind;
        spec.trailer = 16;
        const SynthCart::GbCardFiles files = Insert(1, spec, std::string("p").append(std::to_string(kind)));
        GbCart_LoadMainExtraAndBoxes(1);
        ASSERT_EQ(GbCart_GetLoadError(1), kGbCartLoaded);  // the slot's parts below are the loaded save's
        const Bytes before = ReadFile(files.save);
        GbSlotRecord& s = *GbCart_Slot(1);
        s.main[kMainByte] ^= 0x5A;
        s.image[kBoxByte] ^= 0x33;
        GbCart_SetGiftCounter(1, 3);
        const uint32_t main_at = SynthCart::GbSaveLayoutOf(kind).main_start + kMainByte;

        ASSERT_EQ(GbCart_WriteBoxes(1), 1);
        Bytes disk = ReadFile(files.save);
        EXPECT_EQ(disk[kBoxByte], before[kBoxByte] ^ 0x33);
        EXPECT_EQ(disk[main_at], before[main_at]);

        ASSERT_EQ(GbCart_WriteChecksum(1), 1);
        EXPECT_EQ(ReadFile(files.save), disk);

        ASSERT_EQ(GbCart_WriteMainBlock(1), 1);
        ASSERT_EQ(GbCart_WriteExtraBlock(1), 1);
        disk = ReadFile(files.save);
        Bytes expected = before;
        expected[kBoxByte] ^= 0x33;
        expected[main_at] ^= 0x5A;
        SynthCart::SealGbSave(expected, kind);
        if (kind <= 4) {
            // The bank's own sums, renewed for the changed box.
            for (uint32_t i = kGen1BankSums; i < kGen1BankSums + 7; i++) {
                expected[i] = disk[i];
            }
            EXPECT_NE(disk[kGen1BankSums + 1], before[kGen1BankSums + 1]);
        }
        EXPECT_EQ(disk, expected);
        EXPECT_EQ(fs::exists(files.save + ".norvane"), kind >= 5);

        GbCart_ReloadSlot(1);
        EXPECT_EQ(GbCart_GetLoadError(1), kGbCartLoaded);
        if (kind >= 5) {
            EXPECT_EQ(GbCart_GetGiftCounter(1), 3);
        }
        EXPECT_EQ(GbCart_WriteMainBlock(1), 1);
        EXPECT_EQ(ReadFile(files.save), disk);
    }
}

// A save that is not the loaded one on disk is written by no part writer; the poll then follows;
// a slot without a loaded save writes nothing.
TEST_F(WritePartsTest, APartWriterLeavesASaveChangedOnDisk) {
    using Writer = int32_t (*)(int32_t);
    for (Writer write : {Writer(GbCart_WriteMainBlock), Writer(GbCart_WriteBoxes), Writer(GbCart_WriteChecksum)}) {
        GbSaveSpec spec;
        const SynthCart::GbCardFiles files = Insert(0, spec);
        GbCart_LoadMainExtraAndBoxes(0);
        ASSERT_EQ(GbCart_GetLoadError(0), kGbCartLoaded);
        GbCart_SetEventFlag(0, 7);
        GbCart_Slot(0)->image[kBoxByte] ^= 1;
        GbSaveSpec other = spec;
        other.id = 4321;
        const Bytes theirs = SynthCart::GbSave(other);
        WriteFile(files.save, theirs);
        testing::internal::CaptureStderr();
        EXPECT_EQ(write(0), 0);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(ReadFile(files.save), theirs);
        EXPECT_EQ(GbCart_PollReinsert(0), kGbCartReinsertOut);
        EXPECT_EQ(GbCart_PollReinsert(0), kGbCartReinsertAnother);
    }
    EXPECT_EQ(GbCart_WriteMainBlock(2), 0);
    EXPECT_EQ(GbCart_WriteExtraBlock(2), 0);
}

// The same cartridge passes; taking the card out, choosing another save for the port or a save
// with another signature runs the fatal handler with code 1.
TEST_F(WritePartsTest, RequireSameCartRunsTheFatalScreenForAnotherCartridge) {
    GbSaveSpec spec;
    const SynthCart::GbCardFiles files = Insert(2, spec);
    GbCart_LoadMainExtraAndBoxes(2);
    GbCart_RequireSameCart(2);
    GbCart_RequireSameCart(3);  // no cartridge was loaded there
    EXPECT_EQ(g_fatal_port, -1);

    testing::internal::CaptureStderr();
    g_present[2] = false;
    GbCart_RequireSameCart(2);
    EXPECT_EQ(g_fatal_port, 2);
    EXPECT_EQ(g_fatal_code, kGbCartFatalRemoved);

    g_fatal_port = -1;
    g_present[2] = true;
    const SynthCart::GbCardFiles second = SynthCart::WriteGbCard(dir.Path().string(), "second", spec);
    g_cards[2] = {files.rom, second.save};
    GbCart_RequireSameCart(2);
    EXPECT_EQ(g_fatal_port, 2);

    g_fatal_port = -1;
    g_cards[2] = {files.rom, files.save};
    Bytes other = ReadFile(files.save);
    other[5] ^= 0xFF;
    WriteFile(files.save, other);
    GbCart_RequireSameCart(2);
    EXPECT_EQ(g_fatal_port, 2);
    testing::internal::GetCapturedStderr();
}

// Flag 21 needs a second-generation save with a letter recorded for species 201.
TEST_F(WritePartsTest, SlotFlag21FollowsTheLetterList) {
    for (int kind : {1, 5, 7}) {
        SCOPED_TRACE(kind);
        GbSaveSpec spec;
        spec.kind = kind;
        Insert(0, spec, std::string("f").append(std::to_string(kind)));
        GbCart_LoadMainExtraAndBoxes(0);
        EXPECT_FALSE(GbCart_TestSlotFlag21(0));
        GbCart_MarkSpecies(0, 201, 0, 1);
        EXPECT_EQ(GbCart_TestSlotFlag21(0), kind >= 5);
    }
    EXPECT_FALSE(GbCart_TestSlotFlag21(3));
}

}  // namespace

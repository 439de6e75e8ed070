// The cartridge RAM read and written whole: the battery save's bytes, the checked write, the end
// of an access.
#include "gbcart_fixture.h"

namespace {

int g_fatal_port = -1;

class RamTest : public GbCartTest {
protected:
    void SetUp() override {
        GbCartTest::SetUp();
        g_fatal_port = -1;
        GbCart_SetFatalHandler([](int32_t port, int32_t) { g_fatal_port = port; });
    }
    void TearDown() override {
        GbCart_SetFatalHandler(nullptr);
        GbCartTest::TearDown();
    }
};

// The RAM reads as the file (a kind-7 cartridge's 64 KiB past a 32 KiB file as zeros); written
// back as read, the file stays byte for byte; one byte changed lands on disk alone.
TEST_F(RamTest, ReadAndWriteBackOnEveryRamSize) {
    struct Case {
        int kind;
        uint32_t trailer, size;
    };
    for (const Case& c : {Case{1, 0, 0x8000}, Case{5, 0, 0x8000}, Case{7, 0, 0x10000}, Case{7, 0x8000, 0x10000}}) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.trailer);
        GbSaveSpec spec;
        spec.kind = c.kind;
        spec.trailer = c.trailer;
        const std::string name = std::string("r").append(std::to_string(c.kind)).append(std::to_string(c.trailer));
        const SynthCart::GbCardFiles files = Insert(0, spec, name);
        const Bytes before = ReadFile(files.save);
        Bytes ram(c.size, 0xEE);
        ASSERT_EQ(GbCart_ReadRam(0, ram.data(), 0, c.size), 0);
        for (uint32_t i = 0; i < c.size; i++) {
            ASSERT_EQ(ram[i], i < before.size() ? before[i] : 0) << i;
        }
        ASSERT_EQ(GbCart_WriteRam(0, ram.data(), 0, c.size), 0);
        EXPECT_EQ(ReadFile(files.save), before);

        ram[0x7FFF] ^= 0x40;
        ASSERT_EQ(GbCart_WriteRam(0, ram.data(), 0, c.size), 0);
        Bytes expected = before;
        expected[0x7FFF] ^= 0x40;
        EXPECT_EQ(ReadFile(files.save), expected);
        // A span read at an offset sees the write.
        uint8_t b = 0;
        ASSERT_EQ(GbCart_ReadRam(0, &b, 0x7FFF, 1), 0);
        EXPECT_EQ(b, expected[0x7FFF]);
    }
}

// Past a 32 KiB file only what holds a non-zero byte is added; a span outside the RAM and a port
// without a usable cartridge answer 1 and touch nothing.
TEST_F(RamTest, BytesPastTheFileAndRefusedSpans) {
    GbSaveSpec spec;
    spec.kind = 7;
    const SynthCart::GbCardFiles files = Insert(1, spec);
    const uint8_t tail[4] = {0, 7, 0, 0};
    ASSERT_EQ(GbCart_WriteRam(1, tail, 0x9000, 4), 0);
    Bytes disk = ReadFile(files.save);
    ASSERT_EQ(disk.size(), 0x9002u);
    EXPECT_EQ(disk[0x9001], 7);
    EXPECT_EQ(disk[0x8000], 0);

    uint8_t byte = 0x55;
    EXPECT_EQ(GbCart_ReadRam(1, &byte, 0xFFFF, 2), 1);
    EXPECT_EQ(byte, 0x55);
    spec.kind = 5;
    Insert(2, spec, "five");
    EXPECT_EQ(GbCart_ReadRam(2, &byte, 0x8000, 1), 1);
    EXPECT_EQ(GbCart_ReadRam(3, &byte, 0, 1), 1);
    EXPECT_EQ(GbCart_WriteRam(3, &byte, 0, 1), 1);
    EXPECT_EQ(byte, 0x55);
}

// The third edition's kept byte: the first of the seven bytes at 0x8000 of a kind-7 cartridge's
// RAM as loaded (0 past a 32 KiB file), 0 for every other kind whatever its file holds there and
// without a loaded save; a byte written there is the kept one from the next load on.
TEST_F(RamTest, TheThirdEditionKeepsItsByteAt0x8000) {
    struct Case {
        int kind;
        uint32_t trailer;
        int32_t kept;
    };
    for (const Case& c : {Case{7, 0x8000, 0xA5}, Case{7, 0, 0}, Case{5, 0x8000, 0}, Case{6, 16, 0}, Case{1, 0x8000, 0},
                          Case{4, 16, 0}}) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.trailer);
        GbSaveSpec spec;
        spec.kind = c.kind;
        spec.trailer = c.trailer;
        Insert(0, spec, std::string("k").append(std::to_string(c.kind)) + "-" + std::to_string(c.trailer));
        EXPECT_EQ(func_800606F4(0), c.kept);
    }
    const uint8_t bytes[7] = {0x3C, 1, 2, 3, 4, 5, 6};
    GbSaveSpec spec;
    spec.kind = 7;
    Insert(1, spec, "seven");
    ASSERT_EQ(GbCart_WriteRam(1, bytes, kGbCartKeptRamOffset, 7), 0);
    EXPECT_EQ(func_800606F4(1), 0) << "kept as loaded";
    GbCart_ReloadSlot(1);
    EXPECT_EQ(func_800606F4(1), 0x3C);
    EXPECT_EQ(func_800606F4(0), 0) << "the kind-4 card in port 0";
    g_present[1] = false;
    GbCart_InitAllSlots();
    EXPECT_EQ(func_800606F4(1), 0);
    EXPECT_EQ(func_800606F4(4), 0);
}

// The save changed on disk since it was loaded is not overwritten (answer 2, the reinsertion poll
// armed); a changed signature written through the RAM fails the next same-cartridge check, while
// the end of the access only asks that the card is still there.
TEST_F(RamTest, CheckedWriteAndTheCartridgesIdentity) {
    GbSaveSpec spec;
    const SynthCart::GbCardFiles files = Insert(0, spec);
    Bytes ram(0x8000);
    ASSERT_EQ(GbCart_ReadRam(0, ram.data(), 0, 0x8000), 0);
    testing::internal::CaptureStderr();

    ram[3] ^= 0xFF;
    ASSERT_EQ(GbCart_WriteRam(0, ram.data(), 0, 0x8000), 0);
    GbCart_EndAccess(0);
    EXPECT_EQ(g_fatal_port, -1);
    GbCart_RequireSameCart(0);
    EXPECT_EQ(g_fatal_port, 0);

    g_fatal_port = -1;
    g_present[0] = false;
    GbCart_EndAccess(0);
    EXPECT_EQ(g_fatal_port, 0);

    g_present[0] = true;
    GbCart_InitAllSlots();
    Bytes theirs = ReadFile(files.save);
    theirs[0x100] ^= 1;
    WriteFile(files.save, theirs);
    ram[0x200] ^= 1;
    EXPECT_EQ(GbCart_WriteRam(0, ram.data(), 0, 0x8000), 2);
    EXPECT_EQ(ReadFile(files.save), theirs);
    EXPECT_EQ(GbCart_PollReinsert(0), kGbCartReinsertOut);
    testing::internal::GetCapturedStderr();
}

}  // namespace

/*
 * Tests the exported cartridge transfer, the cache calls and the EEPROM functions on real memory
 * and real files. The transfer tests share process-wide guard ranges, so they clear them around
 * their own use. The EEPROM tests share one temporary application folder and start without a save
 * file in it; they write through the library and then compare the raw 512-byte image, in which
 * block n begins at byte 8 * n. Files of the wrong size or kind check when a save is replaced,
 * kept aside or left alone.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "libultra/os_cache.h"
#include "libultra/os_eeprom.h"
#include "libultra/os_pi.h"
#include "host/runtime/cart_rom.h"
#include "host/save/AtomicSave.h"
#include "testing/HostileFiles.h"

namespace fs = std::filesystem;

namespace {

TEST(OsPiStartDmaTest, CopiesOnlyFromKnownRanges) {
    // Ranges registered earlier in the process would still limit the copies here.
    PiGuardRangeClear();
    std::vector<u8> source(0x2000);
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<u8>(i + 1);
    const uintptr_t base = reinterpret_cast<uintptr_t>(source.data());

    PiGuardRangeAdd(base + 0x1000, 0x100);
    std::vector<u8> dst(0x40, 0xEE);
    // The range ends at offset 0x1100, so from 0x10F0 only 0x10 of the 0x40 bytes may be copied.
    // The other 0x30 must be zero and no longer 0xEE, because a shortened transfer clears the
    // whole destination first.
    EXPECT_EQ(osPiStartDma(nullptr, 0, OS_READ, base + 0x10F0, dst.data(), 0x40, nullptr), 0);
    for (size_t i = 0; i < dst.size(); ++i) {
        ASSERT_EQ(dst[i], i < 0x10 ? source[0x10F0 + i] : 0) << i;
    }
    // Any other host address is the caller's own memory: the whole size is copied.
    dst.assign(0x40, 0xEE);
    osPiStartDma(nullptr, 0, OS_READ, base + 0x10, dst.data(), 0x40, nullptr);
    EXPECT_EQ(dst, std::vector<u8>(source.begin() + 0x10, source.begin() + 0x50));
    EXPECT_EQ(PiGuardRangeClamp(base + 0x10, 0x40), 0x40u) << "the clamp itself leaves unknown addresses alone";
    // 0x1100 - 0x1080 leaves 0x80 bytes. Once the ranges are cleared, the same question gives the
    // full 0x100.
    EXPECT_EQ(PiGuardRangeClamp(base + 0x1080, 0x100), 0x80u);
    PiGuardRangeClear();
    EXPECT_EQ(PiGuardRangeClamp(base + 0x1080, 0x100), 0x100u);
}

// Addresses that cannot be host pointers (null, below 4 GiB) are refused: nothing is copied or
// cleared, and only the first refusal is reported.
TEST(OsPiStartDmaTest, RefusesAddressesThatAreNoHostPointers) {
    PiGuardRangeClear();
    std::vector<u8> source(0x40, 0x5A);
    std::vector<u8> dst(0x40, 0xEE);
    // The flag behind the report is set once per process and never reset, so this test counts on
    // no earlier call having been refused.
    testing::internal::CaptureStderr();
    EXPECT_EQ(osPiStartDma(nullptr, 0, OS_READ, 0, dst.data(), 0x40, nullptr), 0);
    // A console address fits in 32 bits, so its upper half is zero and it is refused like null.
    // The third call has a good source and fails on its destination alone.
    osPiStartDma(nullptr, 0, OS_READ, 0x80001000u, dst.data(), 0x40, nullptr);
    osPiStartDma(nullptr, 0, OS_READ, reinterpret_cast<uintptr_t>(source.data()),
                 reinterpret_cast<void*>(uintptr_t{0x80002000u}), 0x40, nullptr);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(dst, std::vector<u8>(0x40, 0xEE));
    EXPECT_EQ(err.rfind("[dma-bad] dram=", 0), 0u) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST(OsPiStartDmaTest, KeepsTheFirstEightRanges) {
    PiGuardRangeClear();
    for (uintptr_t i = 0; i < 9; ++i) {
        // These addresses are only compared, never read, so they need not belong to real memory.
        PiGuardRangeAdd(0x10000 * (i + 1), 0x100);
    }
    // The eighth range runs from 0x80000 to 0x80100, which leaves 0xF0 bytes from 0x80010.
    EXPECT_EQ(PiGuardRangeClamp(0x80010, 0x1000), 0xF0u);
    EXPECT_EQ(PiGuardRangeClamp(0x90010, 0x1000), 0x1000u) << "the ninth was refused";
    PiGuardRangeClear();
}

TEST(OsPiStartDmaTest, ReadsTheCartridgeImage) {
    char tmpl[] = "/tmp/norvane-pi-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path file = fs::path(tmpl) / "rom.z64";
    {
        std::ofstream out(file, std::ios::binary);
        for (int i = 0; i < 256; ++i) out.put(static_cast<char>(i));
    }
    ASSERT_TRUE(cart_rom_load(file.c_str()));
    const uintptr_t rom = reinterpret_cast<uintptr_t>(cart_rom_data());
    std::vector<u8> dst(32, 0xEE);
    // The image ends 16 bytes after this address. No guard range is registered for it: the
    // transfer knows the cartridge's bounds itself, copies 240 to 255 and leaves the remaining 16
    // bytes zero.
    osPiStartDma(nullptr, 0, OS_READ, rom + 240, dst.data(), 32, nullptr);
    for (size_t i = 0; i < dst.size(); ++i) {
        EXPECT_EQ(dst[i], i < 16 ? 240 + i : 0) << i;
    }
    fs::remove_all(tmpl);
}

TEST(CacheCallsTest, DoNothing) {
    u8 buf[16] = {1, 2, 3};
    osWritebackDCacheAll();
    osWritebackDCache(buf, sizeof buf);
    // On the console, invalidating can discard data that was not yet written back; here the buffer
    // has to come through unchanged.
    osInvalDCache(buf, sizeof buf);
    osInvalICache(buf, sizeof buf);
    EXPECT_EQ(buf[2], 3);
}

// The folder lasts for the whole suite, while the save file is removed before each test, so no
// test depends on what another one wrote.
class EepromTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        char tmpl[] = "/tmp/norvane-eeprom-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        home_ = tmpl;
        // The application folder is read from VEV_HOME; set it before the first look-up.
        setenv("VEV_HOME", tmpl, 1);
        file_ = home_ / "default.sav";
    }
    static void TearDownTestSuite() {
        // The overload with an error code does not throw, so a failed clean-up cannot end the run.
        std::error_code ec;
        fs::remove_all(home_, ec);
    }
    void SetUp() override {
        std::error_code ec;
        fs::remove_all(file_, ec);
        // Takes away a save error still waiting from an earlier test, since a later check expects
        // an empty one.
        TakeSaveError();
    }
    // Reads the file directly and not through the library, so that writes are checked
    // independently. A missing file gives an empty string.
    static std::string Read() {
        std::ifstream in(file_, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static fs::path home_, file_;
};
fs::path EepromTest::home_, EepromTest::file_;

TEST_F(EepromTest, FirstWriteCreatesAZeroFilledFile) {
    EXPECT_EQ(osEepromProbe(nullptr), 1);
    u8 block[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    u8 out[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    EXPECT_EQ(osEepromRead(nullptr, 3, out), -1) << "no file yet";
    // A failed read must leave the caller's buffer as it was.
    EXPECT_EQ(out[0], 9);
    ASSERT_EQ(osEepromWrite(nullptr, 3, block), 0);
    std::string want(512, '\0');
    // Block 3 begins at byte 3 * 8 = 24; all other bytes of the new file are zero.
    for (int i = 0; i < 8; ++i) want[24 + i] = static_cast<char>(i + 1);
    EXPECT_EQ(Read(), want);
    ASSERT_EQ(osEepromRead(nullptr, 3, out), 0);
    EXPECT_EQ(out[7], 8);

    // A second write keeps the other blocks.
    u8 two[16];
    for (int i = 0; i < 16; ++i) two[i] = 0xA0 + i;
    // Block 62 begins at byte 496, so 16 bytes end exactly at 511, the last byte of the image.
    ASSERT_EQ(osEepromLongWrite(nullptr, 62, two, 16), 0);
    u8 all[512];
    ASSERT_EQ(osEepromLongRead(nullptr, 0, all, 512), 0);
    EXPECT_EQ(all[24], 1);
    EXPECT_EQ(all[496], 0xA0);
    EXPECT_EQ(all[511], 0xAF);
}

TEST_F(EepromTest, ShortFileReadsFailAndIsReplacedWhole) {
    // One byte short of an image. Even block 0, which lies wholly inside the file, is refused, and
    // the write starts from zeros, so none of the 0x77 bytes survive.
    std::ofstream(file_, std::ios::binary) << std::string(511, '\x77');
    u8 out[8];
    EXPECT_EQ(osEepromRead(nullptr, 0, out), -1);
    EXPECT_EQ(osEepromLongRead(nullptr, 63, out, 8), -1);
    u8 block[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    ASSERT_EQ(osEepromWrite(nullptr, 1, block), 0);
    const std::string file = Read();
    ASSERT_EQ(file.size(), 512u);
    EXPECT_EQ(file.substr(0, 8), std::string(8, '\0'));
    EXPECT_EQ(file.substr(8, 8), std::string(8, '\1'));
    EXPECT_EQ(file.substr(16), std::string(496, '\0'));
}

// A file longer than the EEPROM reads as its first 512 bytes; the first write cuts it to the
// image, and before that the whole file is kept under a name of its own (outside the backups'
// rotation), which one line names.
TEST_F(EepromTest, ALongerFileIsKeptWholeBeforeTheFirstWriteCutsIt) {
    std::string bytes(600, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) {
        // A pattern that makes neighbouring bytes differ, so a shifted or partial copy would show;
        // byte 1 is 1 * 5 + 1 = 6.
        bytes[i] = static_cast<char>(i * 5 + 1);
    }
    std::ofstream(file_, std::ios::binary) << bytes;
    u8 out[8];
    ASSERT_EQ(osEepromRead(nullptr, 0, out), 0);
    EXPECT_EQ(out[1], 6);
    u8 block[8] = {7, 7, 7, 7, 7, 7, 7, 7};
    // Drops notices left from before, so that the list compared below holds only this test's own.
    TakeFileNotices();
    testing::internal::CaptureStderr();
    ASSERT_EQ(osEepromWrite(nullptr, 2, block), 0);
    // The first write has already cut the file to 512 bytes, so the second finds nothing to set
    // aside and must stay silent.
    ASSERT_EQ(osEepromWrite(nullptr, 3, block), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    const fs::path original = file_.string() + ".original";
    std::ifstream in(original, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);
    const std::string line = "[eeprom] " + file_.string() + " held 600 bytes, more than a save's 512: the whole file "
                             "is kept as " + original.string();
    EXPECT_NE(err.find(line), std::string::npos) << err;
    EXPECT_EQ(err.find(line), err.rfind(line)) << "said once";
    // The notice is the stderr line without its leading tag, which ends at the first space, plus a
    // closing clause.
    EXPECT_EQ(TakeFileNotices(),
              std::vector<std::string>{line.substr(line.find(' ') + 1) + ", and the save keeps its first 512 bytes"})
        << "over the picture too";
    std::string expected = bytes.substr(0, 512);
    // Blocks 2 and 3 cover bytes 16 to 31; the rest of the first 512 bytes must be the old ones.
    expected.replace(16, 16, 16, '\7');
    EXPECT_EQ(Read(), expected);
    // The set-up removes only the save itself, so this extra file has to go here.
    fs::remove(original);
}

TEST_F(EepromTest, RequestsPastTheEndAreRefused) {
    std::ofstream(file_, std::ios::binary) << std::string(512, '\x55');
    std::vector<u8> big(2048, 0xCC);
    struct Case {
        u8 block;
        int length;
    } cases[] = {{64, 8}, {255, 8}, {63, 9}, {0, 513}, {10, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(osEepromLongWrite(nullptr, c.block, big.data(), c.length), -1) << int{c.block} << "+" << c.length;
        EXPECT_EQ(osEepromLongRead(nullptr, c.block, big.data(), c.length), -1) << int{c.block} << "+" << c.length;
    }
    EXPECT_EQ(osEepromWrite(nullptr, 64, big.data()), -1);
    EXPECT_EQ(Read(), std::string(512, '\x55'));
    EXPECT_EQ(big[0], 0xCC);
    u8 last[8];
    EXPECT_EQ(osEepromRead(nullptr, 63, last), 0) << "the last block is inside";
}

TEST_F(EepromTest, UnreadableFileIsKept) {
    fs::create_directories(file_ / "inside");  // opens, but cannot be read
    u8 block[8] = {};
    // Content that cannot be read must make the write fail, since going on would replace something
    // whose bytes were never seen.
    EXPECT_EQ(osEepromWrite(nullptr, 0, block), -1);
    EXPECT_TRUE(fs::is_directory(file_ / "inside"));
    fs::remove_all(file_);
}

// What a player may put in the save's place: a pipe, a device or a folder is neither read (nothing
// waits for a writer or reads a device to its end) nor replaced; of a longer file the first 512
// bytes are the image; a file cut short reads as none and is replaced whole.
TEST_F(EepromTest, HostileFilesInTheSavesPlace) {
    for (Testing::Hostile kind : Testing::kHostileFiles) {
        SCOPED_TRACE(Testing::HostileName(kind));
        // The size is meant for the oversized kind, one gigabyte, and the 511 bytes for the
        // truncated one.
        ASSERT_TRUE(Testing::MakeHostile(kind, file_, uint64_t{1} << 30, std::string(511, '\x33')));
        // Looks at the entry itself without following a link, so a link replaced by a plain file
        // would be noticed.
        const fs::file_type type = fs::symlink_status(file_).type();
        u8 out[8] = {9, 9, 9, 9, 9, 9, 9, 9};
        u8 block[8] = {4, 4, 4, 4, 4, 4, 4, 4};
        switch (kind) {
            case Testing::Hostile::Fifo:
            case Testing::Hostile::DeviceLink:
            case Testing::Hostile::Folder:
                EXPECT_EQ(osEepromRead(nullptr, 0, out), -1);
                EXPECT_EQ(osEepromWrite(nullptr, 1, block), -1);
                EXPECT_EQ(fs::symlink_status(file_).type(), type) << "left as it was";
                // The refusal is told by the -1 alone; no save error is left waiting.
                EXPECT_EQ(TakeSaveError(), "");
                break;
            case Testing::Hostile::Oversized:
                // A sparse gigabyte: its first byte 1, then zeros. Not written over here, which
                // would keep the whole file among the backups.
                ASSERT_EQ(osEepromRead(nullptr, 0, out), 0);
                EXPECT_EQ(out[0], 1);
                EXPECT_EQ(out[7], 0);
                // Block 63 is the last one of the image, bytes 504 to 511, and still reads from
                // the start of the huge file.
                ASSERT_EQ(osEepromRead(nullptr, 63, out), 0);
                EXPECT_EQ(out[7], 0);
                break;
            case Testing::Hostile::Truncated:
                EXPECT_EQ(osEepromRead(nullptr, 0, out), -1);
                ASSERT_EQ(osEepromWrite(nullptr, 1, block), 0);
                EXPECT_EQ(Read(), std::string(8, '\0') + std::string(8, '\4') + std::string(496, '\0'));
                break;
        }
        // Refused reads leave the 9 in place; only the oversized file was read, and its second
        // byte is zero.
        EXPECT_EQ(out[1], kind == Testing::Hostile::Oversized ? 0 : 9);
        std::error_code ec;
        // Clears the place for the next kind, whether it held a pipe, a link, a folder or a file.
        fs::remove_all(file_, ec);
    }
}

}  // namespace

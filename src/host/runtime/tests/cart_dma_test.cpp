/*
 * Checks cartridge transfers and the lookups into the loaded image against small files written for
 * the purpose. The transfer tests share one patterned image and send each request through a helper
 * that also takes its reply from a message queue. The image and the counters of refused or
 * overlong reads belong to the whole process, so tests compare counters with their value at the
 * start. The later suites load images of their own, which replace the one before.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/runtime/cart_rom.h"
#include "host/runtime/ultra_os.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kImageSize = 0x10000;

// The product alone repeats every 256 bytes; mixing in the higher bits makes the pages differ, so
// a read from a wrong page shows. Offset 0 gives 0 and offset 0x100 gives 1.
uint8_t pattern(size_t i) {
    return static_cast<uint8_t>((i * 7) ^ (i >> 8));
}

class CartDmaTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // A writable array, because mkdtemp puts the chosen name over the X characters.
        char tmpl[] = "/tmp/norvane-cart-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        std::vector<uint8_t> image(kImageSize);
        for (size_t i = 0; i < image.size(); ++i) {
            image[i] = pattern(i);
        }
        std::FILE* f = std::fopen((dir_ / "game.z64").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(image.data(), 1, image.size(), f);
        std::fclose(f);
        ASSERT_TRUE(cart_rom_load((dir_ / "game.z64").c_str()));
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    void SetUp() override {
        ultra_create_mesg_queue(&queue_, slots_, 8);
    }

    // Runs one transfer and checks that exactly its message was posted.
    void Dma(OSPiHandle* handle, void* dram, u32 dev, u64 size, s32 direction) {
        // The posted message is the address of this local, so it has to be received before the
        // function returns. The receives do not block, which also proves that the transfer has
        // finished when pi_start_dma returns.
        OSIoMesg mb{};
        mb.hdr.retQueue = &queue_;
        mb.dramAddr = dram;
        mb.devAddr = dev;
        mb.size = size;
        mb.piHandle = handle;
        EXPECT_EQ(pi_start_dma(handle, &mb, direction), 0);
        OSMesg got = nullptr;
        ASSERT_EQ(ultra_recv_mesg(&queue_, &got, OS_MESG_NOBLOCK), 0);
        EXPECT_EQ(got, static_cast<OSMesg>(&mb));
        // An empty queue answers -1: no second message was posted.
        EXPECT_EQ(ultra_recv_mesg(&queue_, &got, OS_MESG_NOBLOCK), -1);
    }

    static fs::path dir_;
    OSMesgQueue queue_{};
    OSMesg slots_[8];
};
fs::path CartDmaTest::dir_;

TEST_F(CartDmaTest, LoadsWholeImageReadOnly) {
    ASSERT_EQ(cart_rom_size(), kImageSize);
    for (size_t i : {size_t{0}, size_t{1}, kImageSize / 2, kImageSize - 1}) {
        EXPECT_EQ(cart_rom_data()[i], pattern(i)) << i;
    }
    // A missing file leaves the loaded image in place.
    EXPECT_FALSE(cart_rom_load((dir_ / "missing.z64").c_str()));
    EXPECT_EQ(cart_rom_size(), kImageSize);
    // The write runs in a child process, which has to die of it; this process and its image carry
    // on.
    EXPECT_DEATH(const_cast<uint8_t*>(cart_rom_data())[10] = 0, "");
}

TEST_F(CartDmaTest, CartridgeReadsClampAtTheImageEnd) {
    OSPiHandle* cart = cart_rom_init();
    EXPECT_EQ(cart->type, DEVICE_TYPE_CART);
    EXPECT_EQ(cart->baseAddress, 0xB0000000u);
    // Sizes are 64-bit, so adding one to an offset can wrap: 0xFFFF plus ~0 is 0xFFFE, which would
    // look like the inside of the image. That case must copy just the last byte.
    struct Case {
        u32 dev;
        u64 size;
        s32 direction;
        size_t copied;  // bytes that change, from offset dev & 0x0FFFFFFF
    } cases[] = {
        {0x100, 32, OS_READ, 32},
        {kImageSize - 16, 32, OS_READ, 16},               // 16 past the end stay untouched
        {0xB0000000u | 0x2000, 32, OS_READ, 32},          // the cartridge window's top bits drop
        {static_cast<u32>(kImageSize), 32, OS_READ, 0},   // just past the end
        {0x04000000, 32, OS_READ, 0},                     // beyond the image, not language data
        {0x0FFFFFF0, 0xFFFFFFFFFFFFull, OS_READ, 0},      // a huge size cannot overrun
        {kImageSize - 1, ~0ull, OS_READ, 1},
        {0x100, 32, OS_WRITE, 0},                         // cartridge writes do nothing
    };
    const uint64_t before = pi_past_end_count();
    testing::internal::CaptureStderr();
    for (const auto& c : cases) {
        // Twice the usual request of 32 bytes, so bytes written beyond the expected count show up
        // as a changed 0xEE.
        std::vector<uint8_t> dst(64, 0xEE);
        Dma(cart, dst.data(), c.dev, c.size, c.direction);
        const size_t offset = c.dev & 0x0FFFFFFFu;
        for (size_t i = 0; i < dst.size(); ++i) {
            const uint8_t want = i < c.copied ? pattern(offset + i) : 0xEE;
            ASSERT_EQ(dst[i], want) << "dev 0x" << std::hex << c.dev << " byte " << std::dec << i;
        }
    }
    // The five reads that ran past the end are counted, the first four reported.
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(pi_past_end_count(), before + 5);
    // Reports stop after four for the whole process, so the text is checked only if no earlier
    // read used them up. The read at 0xffff is the fifth here and stays unreported.
    if (before == 0) {
        EXPECT_NE(err.find("[dma] cartridge read at 0xfff0 of 0x20 bytes runs past the end of the image (0x10000 "
                           "bytes); 0x10 bytes read\n"),
                  std::string::npos)
            << err;
        EXPECT_EQ(err.find("[dma] cartridge read at 0xffff "), std::string::npos) << err;
    }
}

// No byte is copied for type 5, but the helper still insists on the reply, since a game thread may
// be waiting for it.
TEST_F(CartDmaTest, OtherHandleTypesAreIgnoredButAnswered) {
    OSPiHandle other{};
    other.type = 5;
    std::vector<uint8_t> dst(16, 0xEE);
    Dma(&other, dst.data(), 0, 16, OS_READ);
    EXPECT_EQ(dst, std::vector<uint8_t>(16, 0xEE));
}

TEST_F(CartDmaTest, DestinationsBelowFourGiBAreRefusedAndReportedFourTimes) {
    const uint64_t before = pi_bad_dram_count();
    testing::internal::CaptureStderr();
    for (int i = 0; i < 5; ++i) {
        // A console address such as 0x80001000 fits in 32 bits and is no host pointer. The
        // transfer is refused before anything is written there, and its message still comes.
        Dma(cart_rom_init(), reinterpret_cast<void*>(uintptr_t{0x80001000u}), 0x100, 32, OS_READ);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(pi_bad_dram_count(), before + 5);
    size_t lines = 0;
    for (size_t at = err.find("[dma-bad]"); at != std::string::npos; at = err.find("[dma-bad]", at + 1)) {
        ++lines;
    }
    // The limit of four counts earlier refusals too: none before gives 4 lines, two before give 2,
    // four or more give none.
    EXPECT_EQ(lines, before >= 4 ? 0 : std::min<uint64_t>(5, 4 - before));
}

TEST_F(CartDmaTest, LinkedHandlesPushAtTheFront) {
    OSPiHandle a{}, b{};
    EXPECT_EQ(pi_link_handle(&a), 0);
    EXPECT_EQ(pi_link_handle(&b), 0);
    EXPECT_EQ(b.next, &a);
}

}  // namespace

namespace {

// The marker takes the four bytes from 0x65A44 to 0x65A47, so the image needs at least 0x65A48
// bytes. The answer follows the image loaded last: on with the marker, off with zeros in its place
// and off when the image is one byte short.
TEST(DebugMenuTest, MarkerInTheImageTurnsItOn) {
    char tmpl[] = "/tmp/norvane-debug-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const fs::path file = fs::path(tmpl) / "rom.z64";
    auto write_image = [&](size_t size, bool marker) {
        std::vector<uint8_t> image(size, 0);
        if (marker && size >= 0x65A48) {
            image[0x65A44] = 0x08;
            image[0x65A45] = 0x01;
            image[0x65A46] = 0xEA;
            image[0x65A47] = 0x29;
        }
        std::FILE* f = std::fopen(file.c_str(), "wb");
        std::fwrite(image.data(), 1, image.size(), f);
        std::fclose(f);
        ASSERT_TRUE(cart_rom_load(file.c_str()));
    };
    write_image(0x65A48, true);
    EXPECT_TRUE(port_debug_menu_enabled());
    write_image(0x65A48, false);
    EXPECT_FALSE(port_debug_menu_enabled());
    write_image(0x65A47, false);  // too short to hold the marker
    EXPECT_FALSE(port_debug_menu_enabled());
    fs::remove_all(tmpl);
}

}  // namespace

namespace {

TEST(CartLookups, ReadsTheLowHalfWithinTheImage) {
    namespace fs = std::filesystem;
    const fs::path path = fs::temp_directory_path() / ("norvane_lookup_" + std::to_string(::getpid()) + ".z64");
    {
        std::ofstream out(path, std::ios::binary);
        // The casts are needed because 0xBC and 0xDE do not fit a signed char, and braces refuse a
        // narrowing constant.
        const char bytes[] = {0x12, 0x34, 0x56, 0x78, 0x09, 0x0A, static_cast<char>(0xBC), static_cast<char>(0xDE)};
        out.write(bytes, sizeof bytes);
    }
    ASSERT_TRUE(cart_rom_load(path.string().c_str()));
    EXPECT_EQ(rom_image_data(), cart_rom_data());
    EXPECT_EQ(rom_image_size(), 8u);
    // A lookup covers four bytes and returns the last two, high byte first: position 0 spans 12 34
    // 56 78 and gives 0x5678. Position 5 would need a ninth byte and gives 0. Near the top of the
    // range a 32-bit sum wraps, 0xFFFFFFFD plus 4 being 1, and must still count as outside.
    const std::pair<uint32_t, uint16_t> cases[] = {
        {0, 0x5678}, {4, 0xBCDE}, {2, 0x09 << 8 | 0x0A}, {5, 0}, {7, 0}, {8, 0}, {0xFFFFFFFDu, 0}, {0xFFFFFFFFu, 0}};
    for (auto [pos, value] : cases) {
        EXPECT_EQ(cart_rom_read_u16(pos), value) << pos;
    }
    fs::remove(path);
}

}  // namespace

/*
 * Builds small language images, loads them and checks what the cartridge windows and the patched
 * ROM table then give the game. Offsets from 0x04000000 reach the language image, from 0x06000000
 * the rebuilt text archive, and from 0x08000000 the two announcer slots. The LanguageImage tests
 * write bytes at chosen image offsets with Make and then call the loader, while the Windows test
 * runs without an image and builds the text archive part way through. The order inside a test
 * matters, because the loaded image and the built archive are shared state that later reads and
 * patches see.
 */
#include <gtest/gtest.h>

#include "lang_fixture.h"
#include "host/runtime/Sha1.h"
#include "host/runtime/cart_rom.h"
#include "testing/HostileFiles.h"

namespace {

using LangTesting::AppFolder;
using LangTesting::Be32s;
using LangTesting::Bytes;
using LangTesting::LanguageImage;

// The word written at image offset 0x100 comes back from cartridge offset 0x04000100, the window's
// base plus 0x100. lang_rom_language identifies the file without loading it, so lang_rom_loaded
// still gives 0 until Load runs.
TEST_F(LanguageImage, AnInjectedRowLoadsAndServesItsWindow) {
    Make("es", {{0x100, Be32s({0x11223344})}});
    EXPECT_EQ(lang_rom_language(path_), "es");
    EXPECT_EQ(lang_rom_loaded(), 0);
    EXPECT_FALSE(lang_rom_supplies_names());
    ASSERT_EQ(Load(), "");
    EXPECT_TRUE(lang_rom_supplies_names());
    EXPECT_EQ(log_, "[language] es ROM " + path_ + ": text from it\n");
    EXPECT_EQ(lang_rom_loaded(), 1);
    EXPECT_STREQ(lang_rom_code(), "es");
    EXPECT_EQ(lang_rom_has_font(), 0);
    // With no font in the image, the US font offset comes back unchanged.
    EXPECT_EQ(lang_rom_font_offset(1, 0x437750), 0x437750u);
    uint8_t word[4] = {};
    EXPECT_EQ(lang_cart_window_read(0x04000100, word, 4), 1);
    EXPECT_EQ(lang_be32(word), 0x11223344u);
}

TEST_F(LanguageImage, UnknownAndBrokenFilesAreRefused) {
    Make("es", {});
    const std::string us = AppFolder().File("us.z64");
    std::string off = digest_;
    // Changing one hex digit makes the row's digest differ from that of the file, so path_ becomes
    // an unknown image although its bytes are the same.
    off[0] = off[0] == '0' ? '1' : '0';
    row_.sha1 = off.c_str();
    const std::string empty = AppFolder().File("empty.z64");
    std::ofstream(empty, std::ios::binary).close();
    const std::string small = AppFolder().File("small.z64");
    std::ofstream(small, std::ios::binary) << std::string(100, 'x');
    // What the player names as the image may be no file at all: nothing waits on it or reads it whole.
    const std::string fifo = AppFolder().File("fifo.z64");
    const std::string device = AppFolder().File("device.z64");
    ASSERT_TRUE(Testing::MakeHostile(Testing::Hostile::Fifo, fifo));
    ASSERT_TRUE(Testing::MakeHostile(Testing::Hostile::DeviceLink, device));
    struct Case {
        std::string path;
        std::string error;
    };
    // The first two cases are refused by digest and the error quotes it; the 100-byte file is
    // refused with its size instead.
    const Case cases[] = {
        {us, "is not a ROM the port knows (SHA-1 " + sha1_file(us) + ")"},
        {path_, "is not a ROM the port knows (SHA-1 " + digest_ + ")"},
        {empty, "is empty"},
        {AppFolder().File("missing.z64"), "cannot be read (no such file or directory)"},
        {fifo, "cannot be read (not a regular file)"},
        {device, "cannot be read (not a regular file)"},
        {AppFolder().Path().string(), "cannot be read (is a folder)"},
        {small, "is not a ROM the port knows (100 bytes)"},
    };
    // A refusal leaves no image loaded, and the same path then has no language either.
    for (const Case& c : cases) {
        EXPECT_EQ(lang_load_language_rom(c.path), c.error) << c.path;
        EXPECT_EQ(lang_rom_loaded(), 0);
        EXPECT_EQ(lang_rom_language(c.path), "");
    }
}

TEST_F(LanguageImage, RomTablePatchTakesTheLanguageImagesArchives) {
    Bytes table;
    // Entry n holds 0x100000 + n * 0x1000, so a patched value shows which entry it was taken from.
    for (uint32_t n = 0; n < 19; n++) {
        const Bytes w = Be32s({0x100000 + n * 0x1000});
        table.insert(table.end(), w.begin(), w.end());
    }
    Make("de", {{lang_rom_info_for("de")->rom_table, table}});
    ASSERT_EQ(Load(), "");
    uint32_t two[2] = {7, 8};
    // With a count of 2 only entry 1 can change: 0x101000 in the image plus the window base
    // 0x04000000 gives 0x04101000.
    lang_patch_rom_table(two, 2);
    EXPECT_EQ(two[0], 7u);
    EXPECT_EQ(two[1], 0x04101000u);
    uint32_t all[19];
    for (uint32_t n = 0; n < 19; n++) {
        all[n] = n;
    }
    ASSERT_EQ(lang_build_game_text(""), "");  // a rebuilt archive too: the language image still wins
    lang_patch_rom_table(all, 19);
    for (uint32_t n = 0; n < 19; n++) {
        // Entry 2 shows the precedence: it ends as 0x04102000 from the image, not as 0x06000000
        // from the rebuilt archive.
        const bool taken = n == 1 || n == 2 || n == 3 || n == 8 || n == 11 || n == 13;
        EXPECT_EQ(all[n], taken ? 0x04000000 + 0x100000 + n * 0x1000 : n) << n;
    }
}

TEST_F(LanguageImage, JapaneseSubFilesComeFromTheUsImageWhenInsideBoth) {
    const uint32_t rom_table = lang_rom_info_for("jp")->rom_table;
    const uint32_t d = 0x200000;
    // Entry 1 of the image's table is d, and the two sub-file entries start with recognisable
    // values that the patch must replace.
    Make("jp", {{rom_table, Be32s({0, d})}, {d + 0x7E0, Be32s({1, 2})}, {d + 0x1430, Be32s({3, 4})}});
    ASSERT_EQ(Load(), "");
    EXPECT_EQ(lang_rom_has_font(), 1);
    EXPECT_EQ(lang_rom_font_offset(0, 0x437670), 0x04000000u + 0x4364C0);
    EXPECT_EQ(lang_rom_font_offset(2, 0x446E30), 0x04000000u + 0x45B640);
    const uint8_t* us = cart_rom_data();
    const uint32_t u = 0x100;  // the US entry 1 as the game passes it
    uint32_t table[2] = {0, u};
    lang_patch_rom_table(table, 2);
    const auto& image = lang_rom_image();
    // With u = 0x100 and d = 0x200000, the patched base 0x04200000 plus the stored word gives the
    // US word + 0x100, a position in the US image. The second word of the entry is copied as it
    // is.
    EXPECT_EQ(lang_be32(image.data() + d + 0x7E0), lang_be32(us + u + 0x7E0) + u - d - 0x04000000);
    EXPECT_EQ(0, std::memcmp(image.data() + d + 0x7E4, us + u + 0x7E4, 4));
    EXPECT_EQ(table[1], d + 0x04000000);

    // A US entry past the US image's end: the two sub-files stay as they are.
    const Bytes before(image.begin() + d + 0x7E0, image.begin() + d + 0x7E8);
    // 0xFFFFFF00 + 0x7E0 would wrap to 0x6E0 in 32 bits and look like a valid position; the 64-bit
    // sum stays past the end of the image.
    uint32_t far[2] = {0, 0xFFFFFF00};
    testing::internal::CaptureStderr();
    lang_patch_rom_table(far, 2);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("[language] the jp sprite sub-file"), std::string::npos);
    EXPECT_EQ(Bytes(image.begin() + d + 0x7E0, image.begin() + d + 0x7E8), before);
}

class Windows : public LangTesting::LangTest {};

TEST_F(Windows, ReadsServeTheRebuiltArchiveAndTheSlots) {
    uint8_t buffer[16];
    std::memset(buffer, 0xEE, sizeof buffer);
    EXPECT_EQ(lang_cart_window_read(0x04000000, buffer, 16), 0);  // no language image
    EXPECT_EQ(lang_cart_window_read(0x06000000, buffer, 16), 0);  // no archive yet
    EXPECT_EQ(lang_cart_window_read(0x0C000000, buffer, 16), 0);
    // A slot read reports success even when the slot has nothing to copy, so the 0xEE fill
    // survives. 0x09FFFFF0 covers the last 16 bytes before slot 1 begins.
    EXPECT_EQ(lang_cart_window_read(0x08000000, buffer, 16), 1);  // a slot swallows the read
    EXPECT_EQ(lang_cart_window_read(0x09FFFFF0, buffer, 16), 1);
    EXPECT_EQ(lang_cart_window_read(0x0A000000, buffer, 16), 1);
    EXPECT_EQ(buffer[0], 0xEE);
    EXPECT_EQ(lang_cart_window_read(0x1000, buffer, 16), 0);
    uint32_t table[19] = {};
    lang_patch_rom_table(table, 19);
    EXPECT_EQ(table[2], 0u);

    testing::internal::CaptureStderr();
    ASSERT_EQ(lang_build_game_text(""), "");
    testing::internal::GetCapturedStderr();
    const auto& archive = lang_text_archive();
    const uint32_t end = uint32_t(archive.size());
    // Only 8 bytes remain at this position, so a 16-byte read copies those, still returns 1 and
    // leaves buffer[8] onwards untouched. Starting exactly at the end returns 0.
    EXPECT_EQ(lang_cart_window_read(0x06000000 + end - 8, buffer, 16), 1);
    EXPECT_EQ(0, std::memcmp(buffer, archive.data() + end - 8, 8));
    EXPECT_EQ(buffer[8], 0xEE);
    EXPECT_EQ(lang_cart_window_read(0x06000000 + end, buffer, 16), 0);
    EXPECT_EQ(lang_cart_window_read(0x0C000000, buffer, 16), 0);
    lang_patch_rom_table(table, 19);
    EXPECT_EQ(table[2], 0x06000000u);
    lang_patch_rom_table(table, 2);  // too short for entry 2

    EXPECT_EQ(lang_copy_text_table(331, buffer), 0);
    EXPECT_EQ(lang_copy_text_table(0, nullptr), 0);
    EXPECT_EQ(lang_message_file_size(331), 0u);
    std::vector<uint8_t> file(lang_message_file_size(1));
    EXPECT_EQ(lang_copy_text_table(1, file.data()), 1);
    EXPECT_EQ(lang_be32(file.data()), 8u);
}

}  // namespace

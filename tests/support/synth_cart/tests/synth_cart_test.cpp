// The synthetic cartridge image: its layout, the containers as the game's decoders read them back,
// clashes between pieces, and the same bytes on every build.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "host/address/szp.h"
#include "synth_cart/Areas.h"
#include "testing/TempDir.h"

using namespace SynthCart;

namespace {

uint32_t At32(const Bytes& b, size_t at) {
    return Be32(b.data() + at);
}

Bytes Decompressed(const Bytes& container) {
    SzpHeader h{};
    EXPECT_TRUE(szp_read_header(container.data(), container.size(), &h));
    Bytes out(h.total_size, 0xEE);
    EXPECT_EQ(szp_decompress(container.data(), container.size(), out.data(), out.size()), SzpStatus::Ok);
    return out;
}

// The file `entry` of the archive at `at` in the image, as the game's loaders find it.
Bytes ArchiveEntry(const Bytes& image, uint32_t at, uint32_t entry) {
    const uint32_t offset = At32(image, at + 16 + 16 * entry);
    const uint32_t size = At32(image, at + 20 + 16 * entry);
    return Bytes(image.begin() + at + offset, image.begin() + at + offset + size);
}

// Every ROM-table entry names an archive whose index and files lie inside the image; the message
// archive holds files 0 to 65, file 65 compressed, each text naming its file and entry; the
// opening's range holds its fragment compressed, with its relocations into its own window.
TEST(SynthCart, BootImageLayout) {
    const Bytes image = Build().Image();
    ASSERT_EQ(image.size(), Cart::kSize);
    EXPECT_EQ(At32(image, 0), 0x80371240u);
    EXPECT_EQ(std::memcmp(image.data() + 0xB70, "SYNTH BOOT CODE", 15), 0);
    for (int n = 0; n < Cart::kRomTableEntries; n++) {
        const uint32_t at = At32(image, Cart::kRomTableOffset + 4 * n);
        ASSERT_GE(at, Cart::kFreeStart) << n;
        const uint32_t count = At32(image, at + 12);
        for (uint32_t e = 0; e < count; e++) {
            ASSERT_LE(uint64_t(at) + At32(image, at + 16 + 16 * e) + At32(image, at + 20 + 16 * e), Cart::kSize);
        }
    }
    const uint32_t messages = At32(image, Cart::kRomTableOffset + 8);
    ASSERT_EQ(At32(image, messages + 12), 66u);
    const Bytes f65 = ArchiveEntry(image, messages, 65);
    ASSERT_EQ(std::memcmp(f65.data(), "PERS-SZP", 8), 0);
    for (uint32_t f : {0u, 1u, 65u}) {
        const Bytes file = f == 65 ? Decompressed(f65) : ArchiveEntry(image, messages, f);
        ASSERT_EQ(At32(file, 0), 8u);
        EXPECT_STREQ(reinterpret_cast<const char*>(file.data() + At32(file, 4 + 4 * 3)), MessageText(f, 3).c_str());
    }
    EXPECT_EQ(MessageText(0, 3), "NAME 3");

    const Bytes opening(image.begin() + 0x33CB00, image.begin() + 0x357D20);
    const Bytes fragment = Decompressed(opening);
    EXPECT_EQ(At32(fragment, 0), Jump(0x82900020));
    EXPECT_EQ(std::memcmp(fragment.data() + 8, "FRAGMENT", 8), 0);
    const uint32_t table = At32(fragment, 20);
    EXPECT_GE(At32(fragment, 28), table);
    ASSERT_EQ(At32(fragment, table), 4u);
    for (uint32_t i = 0; i < 4; i++) {
        const uint32_t entry = At32(fragment, table + 4 + 4 * i);
        EXPECT_EQ(entry >> 24, 2u);
        EXPECT_EQ(At32(fragment, entry & 0xFFFFFF) & 0xFFF00000u, 0x82900000u);
    }
    const Bytes menu(image.begin() + 0x10F9C0, image.begin() + 0x10F9C0 + 32);
    EXPECT_EQ(At32(menu, 0), Jump(0x82200020));
}

// Every area that joins the others, together: the same bytes on a second build; the file on disk is the image, 64 MiB with the
// untouched bytes left as holes.
TEST(SynthCart, SameBytesEveryRunAndSparseFile) {
    std::vector<std::string> all;
    for (const Area& a : OptionalAreas()) {
        if (JoinsEveryArea(a)) {
            all.push_back(a.name);
        }
    }
    const Cart cart = Build(all);
    const Bytes image = cart.Image();
    EXPECT_EQ(Build(all).Image(), image);
    Testing::TempDir dir("synth-cart");
    const std::string path = dir.File("cart.z64");
    ASSERT_TRUE(cart.Write(path));
    EXPECT_EQ(std::filesystem::file_size(path), Cart::kSize);
    std::ifstream in(path, std::ios::binary);
    const Bytes read((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(read == image);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_LT(uint64_t(st.st_blocks) * 512, uint64_t(Cart::kSize) / 4);
}

// Pieces never share a byte: an overlap names both, a piece past the end is refused unless it is
// cut on purpose, and the text code's character map cannot join the ROM table.
TEST(SynthCart, ClashesNameBothPieces) {
    Cart cart;
    cart.Place(0x1000, Bytes(0x100, 1), "first");
    try {
        cart.Place(0x10F0, Bytes(0x20, 2), "second");
        FAIL() << "no clash";
    } catch (const Clash& e) {
        EXPECT_NE(std::string(e.what()).find("second at 0x10f0 overlaps first at 0x1000"), std::string::npos);
    }
    cart.Place(0x1100, Bytes(0x10, 3), "adjacent");
    EXPECT_THROW(cart.Place(Cart::kSize - 4, Bytes(8, 0), "tail"), Clash);
    cart.Place(Cart::kSize - 4, Bytes(8, 0), "cut tail", true);
    EXPECT_EQ(cart.Get("cut tail").bytes.size(), 4u);
    EXPECT_THROW(Build({"no-such-area"}), std::invalid_argument);

    Cart full = Build();
    EXPECT_THROW(full.Place(0x437670, Bytes(0xE0, 0), "character map"), Clash);
}

// The game font's index shares the ROM table's words 12-18: its flags word (12) and count (15)
// are its own, so an archive there is a clash; the words it never reads for fonts 4, 8 and 16
// name the archives that have files (pictures 17 and 18, colour tables 14), else hold 0.
TEST(SynthCart, TheFontIndexSharesTheRomTable) {
    Cart font = Build({"game-font"});
    Cart shared = Build({"game-font", "pictures", "models"});
    for (int n = 12; n <= 18; n++) {
        EXPECT_EQ(font.RomTableEntry(n), n == 15 ? 6u : 0u) << n;
    }
    EXPECT_EQ(shared.RomTableEntry(12), 0u);
    EXPECT_EQ(shared.RomTableEntry(15), 6u);
    EXPECT_EQ(shared.RomTableEntry(13), 0u);
    for (int n : {14, 17, 18}) {
        EXPECT_GE(shared.RomTableEntry(n), Cart::kFreeStart) << n;
    }
    EXPECT_THROW(Build({"game-font", "sprites"}), Clash);  // archive 15: the straight images
}

// The compressor's output decodes to its input through the game's decoder, and repeats shrink.
TEST(SynthCart, CompressedFilesDecodeToTheirBytes) {
    std::mt19937 random(7);
    Bytes noise(5000);
    for (uint8_t& b : noise) {
        b = uint8_t(random() % 6);
    }
    Bytes ramp(3000);
    for (size_t i = 0; i < ramp.size(); i++) {
        ramp[i] = uint8_t(i);
    }
    for (const Bytes& plain : {Bytes{}, Bytes{42}, Bytes(10000, 0), ramp, noise}) {
        const Bytes packed = Compress(plain);
        EXPECT_EQ(Decompressed(packed), plain) << plain.size();
    }
    EXPECT_LT(Compress(Bytes(10000, 0)).size(), 200u);
    const Bytes padded = Decompressed(Compress(Bytes{1, 2, 3}, 16));
    EXPECT_EQ(padded, (Bytes{1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

}  // namespace

namespace {

// The drawing layer's tables: each static list ends with the end of the list after its pipe
// syncs, the sine table's quarter turn is 1.0, lightness curve 8 (row 15) reaches white.
TEST(SynthCart, GraphicsTablesAtTheirResidentAddresses) {
    const Bytes image = SynthCart::Build({"graphics-tables"}).Image();
    auto offset = [](uint32_t address) { return size_t(address - 0x80000400u + 0x1000u); };
    struct List {
        uint32_t address;
        int commands;
    };
    for (List l : {List{0x80094FB8, 9}, List{0x80094E38, 35}, List{0x80097278, 7}}) {
        EXPECT_EQ(At32(image, offset(l.address)), 0xE7000000u) << std::hex << l.address;
        EXPECT_EQ(At32(image, offset(l.address) + size_t(l.commands - 1) * 8), 0xDF000000u) << std::hex << l.address;
    }
    EXPECT_EQ(At32(image, offset(0x80087E50) + 1024 * 4), 0x3F800000u);
    EXPECT_EQ(uint16_t(image[offset(0x80095120) + (15 * 256 + 10) * 2] << 8 | image[offset(0x80095120) + (15 * 256 + 10) * 2 + 1]),
              255);
}

}  // namespace

/*
 * Checks that a glyph is cut from a cartridge image into RGBA pixels, and that damage at any
 * tested step, from the table's index to the unpacked glyph, yields no icon. Each damaged case
 * starts from a fresh, valid GlyphImage and spoils one thing.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "GlyphImage.h"
#include "host/enhancements/GlyphIcon.h"

namespace {

using SynthCart::PutBe32;
using Testing::GlyphImage;

TEST(GlyphIcon, CutsTheInkedColumns) {
    GlyphImage image;
    std::vector<uint8_t> rgba;
    int width = 0;
    ASSERT_TRUE(enh_glyph_icon_pixels(image.bytes.data(), image.bytes.size(), 169, rgba, &width));
    EXPECT_EQ(width, 5);
    ASSERT_EQ(rgba.size(), 5u * 24 * 4);
    // Four-bit grey and alpha are spread over 0 to 255 by 17: 0xA gives 170 and 0xF gives 255.
    EXPECT_EQ(rgba[0], 0xA * 17);
    EXPECT_EQ(rgba[3], 255);
    EXPECT_FALSE(enh_glyph_icon_pixels(image.bytes.data(), image.bytes.size(), 190, rgba, &width))
        << "glyph 0 is blank";
    // The table starts at code 144, so 143 would index before it.
    EXPECT_FALSE(enh_glyph_icon_pixels(image.bytes.data(), image.bytes.size(), 143, rgba, &width));
    EXPECT_FALSE(enh_glyph_icon_pixels(nullptr, 0, 169, rgba, &width));
}

TEST(GlyphIcon, DamagedDataGivesNoIcon) {
    std::vector<uint8_t> rgba;
    int width = 0;
    const auto refused = [&](GlyphImage& image, const char* what) {
        EXPECT_FALSE(enh_glyph_icon_pixels(image.bytes.data(), image.bytes.size(), 169, rgba, &width)) << what;
        EXPECT_TRUE(rgba.empty()) << what;
    };
    {
        GlyphImage image;
        // Keeps the table and the fixed words but cuts off the block at 0x437850.
        image.bytes.resize(0x4377AF);
        refused(image, "image too short");
    }
    {
        GlyphImage image;
        // Adding 169 - 144 = 25 would wrap to 9, which looks like a valid index.
        PutBe32(image.bytes, 0x437678, 0xFFFFFFF0u);  // the index wraps in 32 bits
        refused(image, "index out of the table");
    }
    {
        GlyphImage image;
        // Added to 0x437750 it would wrap to 0x437740, back inside the image.
        PutBe32(image.bytes, 0x4377A0, 0xFFFFFFF0u);  // the block's offset wraps in 32 bits
        refused(image, "block past the image");
    }
    {
        GlyphImage image;
        SynthCart::SzpBuilder block;
        block.Literals(image.glyphs);
        // Only the announced length is too large; the stream itself is unchanged.
        block.stream_length = (1u << 20) + 1;
        image.Place(block.Build());
        refused(image, "output above 1 MiB");
    }
    {
        GlyphImage image;
        SynthCart::SzpBuilder block;
        block.Back(1, 3).Literals(image.glyphs);  // before any output
        image.Place(block.Build());
        refused(image, "back-reference before the output");
    }
    {
        GlyphImage image;
        SynthCart::SzpBuilder block;
        block.Literals(image.glyphs);
        const SynthCart::Bytes container = block.Build();
        image.Place(container);
        // The missing 100 bytes are still in the image, so the reader must stop at the block's
        // size, not at the image's end.
        PutBe32(image.bytes, 0x4377A4, uint32_t(container.size() - 100));  // the block ends early
        refused(image, "stream past the block's end");
    }
    {
        GlyphImage image;
        // The glyphs' base becomes 65535, while the output has 64 + 2 * 576 = 1216 bytes.
        image.bytes[0x437673] = 0xFF;  // the glyph lies past the output
        image.bytes[0x437672] = 0xFF;
        refused(image, "glyph outside the output");
    }
}

}  // namespace

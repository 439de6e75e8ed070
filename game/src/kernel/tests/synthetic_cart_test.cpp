// The synthetic cartridge image's optional areas as the kernel's loaders read them: the shared
// asset context opens its archives, and messages, sprites, straight images, creature pictures and
// JPEG picture files come out as the areas made them.
#include "kernel_testing.h"

#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/rom.h"
#include "graphics/sprite.h"
#include "resident_data.h"
#include "synth_cart/Areas.h"

using namespace KernelTesting;

namespace {

// Reads texel i as a big-endian 16-bit value whatever the host's byte order; i counts texels, not
// bytes, so i = 8 reads bytes 16 and 17.
uint16_t Texel(const void* pixels, size_t i) {
    const auto* b = static_cast<const uint8_t*>(pixels);
    return uint16_t((b[2 * i] << 8) | b[2 * i + 1]);
}

// The expected texel at column x of a bar image that is width pixels wide, packed the same way as
// the texels it is compared with.
uint16_t Bar(int x, int width) {
    const SynthCart::Rgb c = SynthCart::BarColour(x, width);
    return SynthCart::Rgba5551(c.r, c.g, c.b);
}

// Within one step of each 5-bit channel (the picture task's conversion rounds).
bool Near(uint16_t a, uint16_t b) {
    // The shifts reach the three 5-bit channels; bit 0 lies outside them and must match exactly.
    // 0x0841 and 0x0001 pass, each channel being 1 against 0, while 0x1001 and 0x0001 fail on a
    // difference of 2.
    for (int shift : {11, 6, 1}) {
        const int d = int((a >> shift) & 31) - int((b >> shift) & 31);
        if (d < -1 || d > 1) {
            return false;
        }
    }
    return (a & 1) == (b & 1);
}

class SyntheticCartTest : public KernelTest {};

TEST_F(SyntheticCartTest, OptionalAreasReadAsTheyWereMade) {
    FakeCart cart(0);
    cart.bytes = SynthCart::Build({"sprites", "pictures", "jpeg"}).Image();
    cart.Load();
    InstallGameTables();
    // The lambda captures nothing, so its results leave through statics, which start at zero or
    // empty and are checked once the boot has returned.
    static std::string message, resident;
    static int32_t sprite_width, sprite_height;
    static uint16_t sprite_texels[2], straight_texel, pictures[3], jpeg_texels[2];
    static int32_t straight_width;
    ASSERT_TRUE(BootAndRun([] {
        RomTable_Load();
        Msg_LoadFixedFiles();
        Archive_OpenCommon(kAssetSprites | kAssetMessages | kAssetArchive8 | kAssetPictures | kAssetArchive15);
        // File 65 gets no Msg_LoadFile call of its own, unlike file 7 below. The "(null)" text
        // turns a failed lookup into a failed comparison, since a std::string must not be built
        // from a null pointer.
        const char* r = Msg_Get(65, 2);  // resident and stored compressed
        resident = r != nullptr ? r : "(null)";
        Msg_LoadFile(7);
        const char* m = Msg_Get(7, 3);
        message = m != nullptr ? m : "(null)";
        Sprite_LoadFile(0);
        SpriteImage* s = Sprite_Get(0, 0);
        sprite_width = Sprite_GetWidth(s);
        sprite_height = Sprite_GetHeight(s);
        if (s != nullptr) {
            sprite_texels[0] = Texel(Sprite_GetPixels(s), 0);
            sprite_texels[1] = Texel(Sprite_GetPixels(s), 8);
        }
        auto* straight = static_cast<SpriteImage*>(Sprite_ReadFromRom(nullptr, 2, 1));
        straight_width = Sprite_GetWidth(straight);
        // Texel 63 is the last one of the first row in a 64-wide image.
        straight_texel = straight != nullptr ? Texel(Sprite_GetPixels(straight), 63) : 0;
        static uint8_t picture[3200];
        Picture_LoadCreature(picture, 25, 0, 0);
        // A picture of 3,200 bytes holds 1,600 texels, so 1599 is the last. The buffer is reused,
        // so each texel is taken before the next load.
        pictures[0] = Texel(picture, 1599);
        Picture_LoadCreature(picture, 25, 1, 0);
        pictures[1] = Texel(picture, 0);
        Picture_LoadCreature(picture, 235, 0, 3);
        pictures[2] = Texel(picture, 0);
        // 320 x 240, macroblock by macroblock: macroblock 0 lies in the first bar, 3 in the second.
        void* jpeg = Archive_GetRomt8File(0);
        if (jpeg != nullptr) {
            jpeg_texels[0] = Texel(jpeg, 17);
            // A macroblock is 16 x 16 = 256 texels, so offset 17 is its row 1, column 1.
            // Macroblock 3 covers columns 48 to 63, which include the column 56 used for the
            // expected colour.
            jpeg_texels[1] = Texel(jpeg, 3 * 256 + 17);
        }
    }));
    EXPECT_EQ(resident, SynthCart::MessageText(65, 2));
    EXPECT_EQ(message, SynthCart::MessageText(7, 3));
    EXPECT_EQ(sprite_width, 64);
    EXPECT_EQ(sprite_height, 32);
    EXPECT_EQ(sprite_texels[0], Bar(0, 64));
    EXPECT_EQ(sprite_texels[1], Bar(8, 64));
    EXPECT_EQ(straight_width, 64);
    EXPECT_EQ(straight_texel, Bar(63, 64));
    EXPECT_EQ(pictures[0], SynthCart::SpeciesColour(25, 0));
    EXPECT_EQ(pictures[1], SynthCart::SpeciesColour(25, 1));
    // Form 3 of species 235 is expected in the colour of number 235 + 3 = 238.
    EXPECT_EQ(pictures[2], SynthCart::SpeciesColour(238, 0));
    EXPECT_TRUE(Near(jpeg_texels[0], Bar(0, 320))) << std::hex << jpeg_texels[0];
    EXPECT_TRUE(Near(jpeg_texels[1], Bar(56, 320))) << std::hex << jpeg_texels[1];
}

}  // namespace

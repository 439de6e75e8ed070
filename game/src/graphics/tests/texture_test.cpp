// Texture rectangles, texture loads, pictures and the small records, against a 320 x 240 colour
// image (no boot: these only append commands).
#include <gtest/gtest.h>

#include <vector>

#include "graphics/display_list.h"
#include "graphics/texture.h"
#include "testing/DlCapture.h"

namespace {

using Testing::AnyPointer;
using Testing::DlCapture;

// Draws textures, pictures and plain rectangles into an in-memory command list and compares the
// appended words with hand-worked ones. The fixture owns the list and points the global write
// position at it. Tests call a drawing function, then take what it wrote through Written, which
// also rewinds the list for the next call. Expected corners are built here as 10-bit whole pixels
// shifted into 10.2 fields, x from bit 12 and y from bit 0, so (16, 8) gives 16 << 14 | 8 << 2.
uint32_t At(int32_t x, int32_t y) {
    return uint32_t(x & 0x3FF) << 14 | uint32_t(y & 0x3FF) << 2;
}

class TextureTest : public ::testing::Test {
protected:
    // The margin, the colour image and the write position are global, so they are set afresh
    // before each test.
    void SetUp() override {
        list_.assign(8192, Gfx{});
        gfx_set_wide_margin(0, 0);
        Gfx_InitImage(&screen_, 0, 2, 320, 240, pixels_);
        gGfxWritePos = list_.data();
        Gfx_SetColorImage(&gGfxWritePos, &screen_);
        // Setting the colour image goes through the write position. Rewinding here leaves the list
        // empty, so the command counts in the tests start at zero.
        gGfxWritePos = list_.data();
    }
    // The colour image and the write position point into this fixture, which is about to be
    // destroyed, so they must not outlive it.
    void TearDown() override {
        gfx_set_wide_margin(0, 0);
        Gfx_ResetColorImage();
        gGfxWritePos = nullptr;
    }
    // Returns what was written since the last call. The capture needs the write position as its
    // end, so the rewind has to come after it.
    DlCapture Written(DlCapture::Calls calls = DlCapture::Calls::kFollow) {
        DlCapture got(list_.data(), gGfxWritePos, calls);
        gGfxWritePos = list_.data();
        return got;
    }
    std::vector<Gfx> list_;
    GfxImage screen_{};
    alignas(64) uint8_t pixels_[64] = {};
};

TEST_F(TextureTest, RectanglesClipAndKeepThePictureInPlace) {
    struct Case {
        const char* what;
        int32_t x, y, w, h, s, t, dsdx, dtdy;
        uint32_t cycle;
        std::vector<Testing::DlCommand> want;
    };
    // A step of 1024 is one texel per pixel, and s and t count 1/32 texels. Cutting 5 columns on
    // the left moves s by 5 * 32 = 160. Cutting 3 rows at step 512 moves t by 3 * 32 / 2 = 48,
    // from 64 to 112. Copy mode turns the s step 0x400 into 0x1000 and ends at (15, 7) instead of
    // (16, 8).
    const Case cases[] = {
        {"1-cycle: exclusive corner", 0, 0, 16, 8, 0, 0, 1024, 1024, 0,
         {{0xE4000000 | At(16, 8), At(0, 0)}, {0xE1000000, 0}, {0xF1000000, 0x04000400}}},
        {"copy mode: inclusive, step times 4", 0, 0, 16, 8, 0, 0, 1024, 1024, kCycleCopy,
         {{0xE4000000 | At(15, 7), At(0, 0)}, {0xE1000000, 0}, {0xF1000000, 0x10000400}}},
        {"left by 5: s 5 texels on", -5, 10, 16, 8, 0, 0, 1024, 1024, 0,
         {{0xE4000000 | At(11, 18), At(0, 10)}, {0xE1000000, 5 * 32 << 16}, {0xF1000000, 0x04000400}}},
        {"top by 3 at half steps", 0, -3, 16, 8, 0, 64, 1024, 512, 0,
         {{0xE4000000 | At(16, 5), At(0, 0)}, {0xE1000000, 64 + 48}, {0xF1000000, 0x04000200}}},
        {"outside", 320, 0, 16, 8, 0, 0, 1024, 1024, 0, {}},
        {"above", 0, -8, 16, 8, 0, 0, 1024, 1024, 0, {}},
    };
    for (const Case& c : cases) {
        const int32_t drawn = Gfx_TexRect(c.x, c.y, c.w, c.h, c.s, c.t, c.dsdx, c.dtdy, c.cycle);
        const DlCapture got = Written();
        EXPECT_EQ(drawn, c.want.empty() ? 0 : 1) << c.what;
        EXPECT_TRUE(got.Matches(c.want)) << c.what;
        EXPECT_EQ(got.size(), c.want.size()) << c.what;
    }
    // The render tile goes into the rectangle's second word.
    Gfx_TexRectTile(0, 0, 4, 4, 0, 0, 1024, 1024, 0, 1);
    // Tile 1 lands at bit 24, above the upper left corner, and leaves the first word as it is for
    // tile 0.
    EXPECT_TRUE(Written().StartsWithAt(0, {{0xE4000000 | At(4, 4), 0x01000000 | At(0, 0)}}));
    // Without a colour image nothing is drawn.
    Gfx_ResetColorImage();
    EXPECT_EQ(Gfx_TexRect(0, 0, 16, 8, 0, 0, 1024, 1024, 0), 0);
    EXPECT_EQ(Written().size(), 0u);
}

TEST_F(TextureTest, WideMarginWritesTheWideRectangle) {
    Gfx_InitImage(&screen_, 0, 2, 640, 480, pixels_);
    Gfx_SetColorImage(&gGfxWritePos, &screen_);
    gfx_set_wide_margin(108, 640);
    gGfxWritePos = list_.data();
    // The rectangle spans x -50 to -30, wholly left of the picture. It is still drawn because that
    // lies inside the margin of 108.
    ASSERT_EQ(Gfx_TexRect(-50, 10, 20, 8, 0, 0, 1024, 1024, 0), 1);
    ASSERT_EQ(gGfxWritePos - list_.data(), 3);
    // The wide form has 24 bits for x, so a negative edge survives: -30 * 4 = -120, kept as
    // 0xFFFF88.
    EXPECT_EQ(uint32_t(list_[0].w0), 0x37000000u + ((-30 * 4) & 0xFFFFFC));
    EXPECT_EQ(uint32_t(list_[0].w1), uint32_t(18 * 4));
    EXPECT_EQ(uint32_t(list_[1].w0), 0xFFFF38u);  // -50 in 10.2
    EXPECT_EQ(uint32_t(list_[1].w1), uint32_t(10 * 4));
    EXPECT_EQ(uint32_t(list_[2].w1), 0x04000400u);
}

TEST_F(TextureTest, BlockLoadsByPixelSize) {
    // Only the address of this variable goes into the commands, and nothing runs them, so one int
    // can stand for a texture of any size.
    int marker = 0;
    // 32 x 32 16-bit texels load as 1024, given as the last index 1023. A row is 64 bytes or 8
    // TMEM words, so the row step is 2048 / 8 = 256 and the render tile's line field is 8, which
    // is 0x1000 in place.
    Gfx_LoadTextureBlock(&marker, 0, 2, 32, 32, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_TRUE(Written().Matches({{0xFD100000, uint64_t(reinterpret_cast<uintptr_t>(&marker))},
                                   {0xF5100000, 0x07000000},
                                   {0xE6000000, 0},
                                   {0xF3000000, 0x07000000 | 1023 << 12 | 256},
                                   {0xE7000000, 0},
                                   {0xF5101000, 0},
                                   {0xF2000000, At(31, 31)}}));
    struct Case {
        int32_t size, width, height, no_dxt;
        uint32_t loadblock, render;
    };
    // The 4-bit case holds 512 texels, which load as 128 16-bit ones, last index 127. Its 16-byte
    // rows make 2 words and a row step of 1024. The 32-bit case steps by 4 words a row (2048 / 4 =
    // 512), but its line field is 2, because such texels are split over the two halves of TMEM.
    for (Case c : {Case{2, 128, 64, 0, 0x07000000 | 4095 << 12 | 64, 0xF5104000},  // capped at 4095
                   Case{0, 32, 16, 0, 0x07000000 | 127 << 12 | 1024, 0xF5000400},  // 4-bit, loaded as 16-bit
                   Case{1, 16, 16, 1, 0x07000000 | 127 << 12, 0xF5080400},
                   Case{3, 8, 8, 0, 0x07000000 | 63 << 12 | 512, 0xF5180400}}) {
        Gfx_LoadTextureBlock(&marker, 0, c.size, c.width, c.height, c.no_dxt, 0, 0, 0, 0, 0, 0, 0);
        const DlCapture got = Written();
        // Stops the test before the indexing below could run past a shorter capture.
        ASSERT_EQ(got.size(), 7u) << c.size;
        EXPECT_EQ(got[3].w1, c.loadblock) << c.size;
        EXPECT_EQ(got[5].w0, c.render) << c.size;
    }
    // Pixel sizes run from 0 to 3. Size 4 must leave the list untouched, without even a partial
    // load.
    Gfx_LoadTextureBlock(&marker, 0, 4, 32, 32, 0, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(Written().size(), 0u);
    // Tile fields, palette, TMEM address and render tile.
    Gfx_LoadTextureBlockTmem(&marker, 256, 1, 2, 1, 16, 16, 0, 3, 2, 1, 4, 5, 6, 7);
    const DlCapture got = Written();
    // Wrap, mask and shift fields, those for t in the upper bits and those for s in the lower. The
    // load tile and the render tile carry the same ones.
    const uint32_t t = 1 << 18 | 5 << 14 | 7 << 10 | 2 << 8 | 4 << 4 | 6;
    EXPECT_EQ(got[1].w0, 0xF5500100u);
    EXPECT_EQ(got[1].w1, 0x07000000u | t);
    EXPECT_EQ(got[5].w0, 0xF5480500u);
    // The palette, 3 at bit 20, appears in the render tile only, not in the load tile checked
    // above.
    EXPECT_EQ(got[5].w1, 0x01000000u | 3 << 20 | t);
    EXPECT_EQ(got[6].w1, 0x01000000u | At(15, 15));
}

TEST_F(TextureTest, TileLoadOfASubRectangle) {
    int marker = 0;
    // The corners (4, 2) and (19, 9) are inclusive and go unchanged into both the load and the
    // tile size, so texture coordinates still count from the whole picture's corner.
    Gfx_LoadTextureTile(&marker, 0, 0, 64, 0, 4, 2, 19, 9, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_TRUE(Written().Matches({AnyPointer(0xFD08001F),  // 4-bit as 8-bit, width 32
                                   {0xF5080200, 0x07000000},
                                   {0xE6000000, 0},
                                   {0xF4000000 | At(4, 2), 0x07000000 | At(19, 9)},
                                   {0xE7000000, 0},
                                   {0xF5080200, 0},
                                   {0xF2000000 | At(4, 2), At(19, 9)}}));
    Gfx_LoadTextureTile(&marker, 0, 5, 64, 0, 0, 0, 7, 7, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(Written().size(), 0u);
}

TEST_F(TextureTest, PictureFamily) {
    struct Case {
        // The picture functions share this signature, which lets one loop run the whole table.
        void (*draw)(int32_t, int32_t, int32_t, int32_t, const void*, int32_t, uint32_t);
        uint32_t image, load, render;
        uint32_t loadblock;
    };
    // 16 x 8 texels.
    const Case cases[] = {
        {Gfx_DrawImageRGBA16, 0xFD100000, 0xF5100000, 0xF5100800, 0x07000000 | 127 << 12 | 512},
        {Gfx_DrawImageRGBA32, 0xFD180000, 0xF5180000, 0xF5180800, 0x07000000 | 127 << 12 | 256},
        {Gfx_DrawImageIA8, 0xFD700000, 0xF5700000, 0xF5680400, 0x07000000 | 63 << 12 | 1024},
        {Gfx_DrawImageIA16, 0xFD700000, 0xF5700000, 0xF5700800, 0x07000000 | 127 << 12 | 512},
        {Gfx_DrawImageI4, 0xFD900000, 0xF5900000, 0xF5800200, 0x07000000 | 31 << 12 | 2048},
        {Gfx_DrawImageI8, 0xFD900000, 0xF5900000, 0xF5880400, 0x07000000 | 63 << 12 | 1024},
        {Gfx_DrawImageI16, 0xFD900000, 0xF5900000, 0xF5900800, 0x07000000 | 127 << 12 | 512},
    };
    int marker = 0;
    for (const Case& c : cases) {
        // The expected words stop at the rectangle's first command. Its corner is (10 + 16, 20 +
        // 8), exclusive because the cycle argument is 0.
        c.draw(10, 20, 16, 8, &marker, 16, 0);
        EXPECT_TRUE(Written().StartsWithAt(0, {{c.image, uint64_t(reinterpret_cast<uintptr_t>(&marker))},
                                       {c.load, 0x07080200},
                                       {0xE6000000, 0},
                                       {0xF3000000, c.loadblock},
                                       {0xE7000000, 0},
                                       {c.render, 0x00080200},
                                       {0xF2000000, At(15, 7)},
                                       {0xE4000000 | At(26, 28), At(10, 20)}}))
            << std::hex << c.image << " " << c.render;
    }
    int mask = 0;
    Gfx_DrawImageMaskedRGBA16(0, 0, 16, 8, &marker, &mask, 16, 0);
    const DlCapture got = Written();
    // Seven commands load the picture, seven load the mask and three draw one rectangle that uses
    // both.
    ASSERT_EQ(got.size(), 17u);
    EXPECT_EQ(got[7].w0, 0xFD900000u);
    EXPECT_EQ(got[7].w1, uint64_t(reinterpret_cast<uintptr_t>(&mask)));
    // The mask is an 8-bit intensity tile of 2 words a row, placed at TMEM word 256 and read
    // through tile 1. The picture needs 16 * 8 * 2 = 256 bytes, or 32 words, so the two do not
    // overlap.
    EXPECT_EQ(got[12].w0, 0xF5880500u);
    EXPECT_EQ(got[12].w1, 0x01080200u);
    EXPECT_EQ(got[13].w1, 0x01000000u | At(15, 7));
}

TEST_F(TextureTest, FullScreenPictureInBlocks) {
    std::vector<uint8_t> picture(320 * 240 * 2);
    Gfx_DrawScreenImage(picture.data());
    const DlCapture got = Written();
    // Blocks of 16 x 16 make 20 columns by 15 rows, so 300 blocks at 10 commands each.
    ASSERT_EQ(got.size(), 300u * 10);
    EXPECT_TRUE(got.StartsWithAt(0, {{0xFD100000, uint64_t(reinterpret_cast<uintptr_t>(picture.data()))},
                             {0xF5100000, 0x07080200},
                             {0xE6000000, 0},
                             {0xF3000000, 0x070FF200},
                             {0xE7000000, 0},
                             {0xF5100800, 0x00080200},
                             {0xF2000000, 0x0003C03C},
                             {0xE4000000 | At(16, 16), At(0, 0)},
                             {0xE1000000, 0},
                             {0xF1000000, 0x04000400}}));
    // Block 21 is the second of the second row.
    EXPECT_EQ(got[210].w1, uint64_t(reinterpret_cast<uintptr_t>(picture.data() + 21 * 512)));
    // Block 21 begins at command 210, and its rectangle is the eighth command, 217. With 20 blocks
    // a row it sits in column 1 of row 1. The picture data is stored block after block, 16 * 16 *
    // 2 = 512 bytes each, not line by line.
    EXPECT_EQ(got[217].w0, 0xE4000000u | At(32, 32));
    EXPECT_EQ(got[217].w1, uint64_t(At(16, 16)));
}

TEST_F(TextureTest, PrimitiveRectanglesAndRecords) {
    Gfx_DrawPrimRectAlpha(4, 4, 8, 8, 1, 2, 3, 4);
    EXPECT_TRUE(Written().Matches({{0xFA000000, 0x01020304}, {0xE4000000 | At(12, 12), At(4, 4)}, {0xE1000000, 0},
                                   {0xF1000000, 0}}));
    Gfx_DrawPrimRect(4, 4, 8, 8, 1, 2, 3);
    // Without an alpha argument the colour is opaque: the last byte is 0xFF.
    EXPECT_EQ(Written()[0].w1, 0x010203FFu);

    GfxVertex v;
    Gfx_SetVertex(&v, 1, -2, 3, 4, 5, 6, 7, 8, 9);
    EXPECT_EQ(v.x, 1);
    EXPECT_EQ(v.y, -2);
    EXPECT_EQ(v.flag, 0);
    EXPECT_EQ(v.t, 5);
    EXPECT_EQ(v.a, 9);
    GfxViewport vp{};
    // A marker value: setting up the viewport must leave the fourth element as it was.
    vp.scale[3] = 77;
    Gfx_InitViewport(&vp, 320, 240);
    // Half the width in quarter pixels: 320 / 2 * 4 = 640.
    EXPECT_EQ(vp.scale[0], 640);
    EXPECT_EQ(vp.scale[1], 480);
    EXPECT_EQ(vp.scale[2], 511);
    EXPECT_EQ(vp.translation[0], 640);
    EXPECT_EQ(vp.scale[3], 77);
    EXPECT_EQ(Math_DivCeil(7, 2), 4);
    EXPECT_EQ(Math_DivCeil(6, 2), 3);
    // Rounds towards positive infinity, not away from zero: -3.5 becomes -3.
    EXPECT_EQ(Math_DivCeil(-7, 2), -3);
    // Here the divisor comes first, the other way round from Math_DivCeil. 7 / 2 gives 3, brought
    // down to the even 2, and 7 / 1 gives 7, brought down to 6.
    EXPECT_EQ(Math_DivEven(2, 7), 2);
    EXPECT_EQ(Math_DivEven(1, 7), 6);
}

}  // namespace

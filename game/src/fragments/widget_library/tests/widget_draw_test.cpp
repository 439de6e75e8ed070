// The widget library's content drawing as the command words it writes: the clipped texture
// rectangle, frames, the clip rectangle, the big-image strips and the geometry helpers on the
// command buffer; digits, labels and images on the booted kernel with sprite files and a test font.
#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "fragments/widget_library/tests/widget_testing.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "pending_fakes.h"
#include "testing/DlCapture.h"
#include "testing/ScreenHarness.h"

namespace {

using MenuTesting::TexRect;

class WidgetDraw : public WidgetTesting::WidgetTest {};

TEST_F(WidgetDraw, TexRectClipsToTheScreen) {
    struct Case {
        float x, width;
        int32_t xl, xh;
        int16_t s;
    };
    const Case cases[] = {
        {-10, 16, 0, 6 * 4, 10 * 32},        // 10 texels further right, 10 pixels narrower
        {630, 20, 630 * 4, 640 * 4, 0},      // cut at 640
        {100.5f, 8, 402, 434, 0},            // quarter pixels
    };
    for (const Case& c : cases) {
        Start();
        Widget_DrawTexRect(c.x, 20.0f, c.width, 16.0f, 0, 0, 1.0f, 0.5f);
        const std::vector<TexRect> r = TexRects();
        ASSERT_EQ(r.size(), 1u) << c.x;
        EXPECT_EQ(r[0].xl, c.xl) << c.x;
        EXPECT_EQ(r[0].xh, c.xh) << c.x;
        EXPECT_EQ(r[0].s, c.s) << c.x;
        EXPECT_EQ(r[0].dsdx, 1024);
        EXPECT_EQ(r[0].dtdy, 512);
    }
    for (float x : {640.0f, -16.0f}) {
        Start();
        Widget_DrawTexRect(x, 20.0f, 16.0f, 16.0f, 0, 0, 1.0f, 1.0f);
        EXPECT_TRUE(Words().empty()) << x;
    }
    Start();
    Widget_DrawTexRect(10.0f, 480.0f, 16.0f, 16.0f, 0, 0, 1.0f, 1.0f);
    Widget_DrawTexRect(10.0f, -20.0f, 16.0f, 16.0f, 0, 0, 1.0f, 1.0f);
    EXPECT_TRUE(Words().empty());
}

TEST_F(WidgetDraw, AFrameBelowItsMarginsDrawsNothing) {
    WidgetFrame frame{};
    frame.border = {-1, -1, 8, 8, 8, 8, {}, nullptr};
    frame.centre = {-1, -1, 8, 8, 8, 8, {}, nullptr};
    for (const auto& [w, h] : {std::pair{15, 40}, std::pair{40, 15}}) {
        Start();
        Widget_DrawFrame(&frame, 100, 100, w, h);
        EXPECT_TRUE(Words().empty()) << w << " x " << h;
    }
    // At its margins' size the eight border pieces are drawn (the centre has no sprite: a fill).
    Start();
    Widget_DrawFrame(&frame, 100, 100, 16, 40);
    const std::vector<TexRect> pieces = TexRects();
    ASSERT_EQ(pieces.size(), 6u);  // the top and bottom edges are 0 wide
    EXPECT_EQ(pieces[0].xl, 400);
    EXPECT_EQ(pieces[1].xh, (100 + 16) * 4);
}

TEST_F(WidgetDraw, TheClipRectangleAndItsScissors) {
    auto scissor = [&] {
        const std::vector<MenuTesting::Word> s = WordsOf(0xED);
        EXPECT_FALSE(s.empty());
        return s.empty() ? MenuTesting::Word{} : s.back();
    };
    Start();
    Widget_ApplyClipRect();
    EXPECT_EQ(scissor().w1, uint32_t(640 * 4) << 12 | 480 * 4);
    struct Case {
        WidgetRect rect;
        WidgetRect applied;
    };
    const Case cases[] = {
        {{-20, 10, 100, 50}, {0, 10, 80, 50}},
        {{600, 450, 100, 100}, {600, 450, 40, 30}},
        {{640, 10, 10, 10}, {0, 0, 0, 0}},
        {{10, 10, -5, 10}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Widget_SetClipRect(&c.rect);
        const WidgetRect& a = *Widget_GetAppliedClip();
        EXPECT_TRUE(Widget_RectEqual(&a, &c.applied)) << c.rect.x << ": " << a.x << " " << a.y << " " << a.width;
    }
    EXPECT_EQ(Widget_GetClipRect()->width, 640);  // the current clip rectangle is unchanged
    const int16_t margins[4] = {5, 6, 7, 8};
    const WidgetRect r{100, 100, 50, 50};
    Widget_SetClipInset(&r, margins);
    const WidgetRect inner{105, 106, 38, 36};
    EXPECT_TRUE(Widget_RectEqual(Widget_GetAppliedClip(), &inner));
    const WidgetRect away{-50, 10, 40, 10}, touching{-50, 10, 50, 10};
    EXPECT_FALSE(Widget_RectVisible(&away));
    EXPECT_TRUE(Widget_RectVisible(&touching));
}

TEST_F(WidgetDraw, BigImagesInStrips) {
    std::vector<uint16_t> pixels(64 * 100);
    Start();
    Widget_DrawBigImage(10, 20, 64, 50, 64, 100, pixels.data(), 0, 2);
    // 2048 texels of 16 bits: 32 rows a strip (an even number), 100 rows in four strips, each
    // scaled to its share of the drawn height.
    const std::vector<TexRect> strips = TexRects();
    ASSERT_EQ(strips.size(), 4u);
    EXPECT_EQ(strips[0].yl, 20 * 4);
    EXPECT_EQ(strips[1].yl, 36 * 4);
    EXPECT_EQ(strips[3].yh, 70 * 4);
    EXPECT_EQ(strips[0].dtdy, 2048);
    EXPECT_EQ(strips[0].s, -16);  // half a texel back
    // No two rows fit texture memory: nothing, and no endless loop.
    std::vector<uint16_t> wide(4096);
    Start();
    Widget_DrawBigImage(0, 0, 100, 10, 4096, 1, wide.data(), 0, 2);
    EXPECT_TRUE(Words().empty());
}

TEST_F(WidgetDraw, GeometryHelpers) {
    constexpr float kPi = 3.14159265f;
    struct Case {
        float y, x, angle;
    };
    const Case cases[] = {{0, 0, 0}, {1, 1, kPi / 4}, {1, -1, 3 * kPi / 4}, {-1, -1, -3 * kPi / 4},
                          {-2, 0, -kPi / 2}, {0, -3, kPi}, {5, 0.5f, std::atan2(5.0f, 0.5f)}};
    for (const Case& c : cases) {
        EXPECT_NEAR(Widget_Atan2(c.y, c.x), c.angle, 1e-5f) << c.y << " " << c.x;
    }
    EXPECT_EQ(Widget_Log2(0), 0);
    EXPECT_EQ(Widget_Log2(1), 0);
    EXPECT_EQ(Widget_Log2(32), 5);
    EXPECT_EQ(Widget_Log2(33), 5);
    EXPECT_EQ(Widget_FloatToFixed(1.5f), 1024 + 512);
    EXPECT_EQ(Widget_FloatToFixed(33.25f), 1024 + 256);  // the whole part's low five bits
    EXPECT_NEAR(Widget_AngleDifference(0.1f, 2 * kPi - 0.1f), 0.2f, 1e-5f);
    WidgetRect r;
    const WidgetRect from{0, 0, 10, 10}, to{-5, 20, 11, 30};
    Widget_RectLerp(&r, &from, &to, 0.5f);
    EXPECT_EQ(r.x, -2);  // -2.5 cut toward zero
    EXPECT_EQ(r.width, 10);
    WidgetRect drawn{7, 9, 0, -1}, texels{-1, -1, -1, -1};
    Widget_FitRect(&drawn, &texels, 4, 8);
    EXPECT_EQ(drawn.width, 4);
    EXPECT_EQ(drawn.height, 8);
    EXPECT_EQ(texels.x, 3);
    EXPECT_EQ(texels.y, 1);
    EXPECT_EQ(texels.width, 4);
    WidgetVec v{10, 0}, turned;
    Widget_VecRotate(&turned, &v, kPi / 2);
    EXPECT_EQ(turned.x, 0);
    EXPECT_NEAR(turned.y, 10, 1);
}

// ---- On the kernel: sprites and texts ----

constexpr uint16_t kGlyphs = 8;
constexpr int32_t kDigitFile = 239;
constexpr int32_t kPictureFile = 400;

class WidgetDrawOnKernel : public Testing::ScreenTest {
protected:
    void SetUp() override {
        Testing::ScreenTest::SetUp();
        cart = Testing::ScreenCart({});
        SynthCart::SpriteImage digits{96, 14, 0, 2};
        digits.pixels.assign(96 * 14 * 2, 0x11);
        SynthCart::SpriteImage picture{16, 8, 0, 2};
        picture.pixels.assign(16 * 8 * 2, 0x22);
        cart.SetArchiveFile(1, kDigitFile, SynthCart::SpriteFile({digits}));
        cart.SetArchiveFile(1, kPictureFile, SynthCart::SpriteFile({picture}));
        Testing::UseTestFont(cart, kGlyphs);
        KernelTesting::TheFakes().message_override = [](int32_t file, int32_t entry) -> const char* {
            return file == 50 && entry == 1 ? "AB" : nullptr;
        };
        LoadCart(cart);
    }
    void TearDown() override {
        KernelTesting::TheFakes().rom_font_offset = nullptr;
        KernelTesting::TheFakes().message_override = nullptr;
        Testing::ScreenTest::TearDown();
    }
    SynthCart::Cart cart;
};

constexpr auto Capture = Testing::CaptureDrawing;

std::vector<Testing::DlCommand> Of(const std::vector<Testing::DlCommand>& commands, uint8_t op) {
    std::vector<Testing::DlCommand> out;
    for (const auto& c : commands) {
        if (c.w0 >> 24 == op) {
            out.push_back(c);
        }
    }
    return out;
}

TEST_F(WidgetDrawOnKernel, DigitsLabelsAndImages) {
    ASSERT_TRUE(RunOnGame([] {
        Archive_OpenCommon(271);
        Sprite_LoadFile(kDigitFile);
        Sprite_LoadFile(kPictureFile);
        Text_LoadCharMaps();
        Text_CreatePrinter(12, 0);
        // Three digits of 7, right to left: 7, 0, 0 from the strip's cells, 9 pixels apart.
        const auto drawn_digits = Capture([] { Widget_DrawDigits(100, 50, 3, 7); });
        const auto cells = Of(drawn_digits, 0xE1), corners = Of(drawn_digits, 0xE4);
        ASSERT_EQ(cells.size(), 3u);
        const uint64_t seven = 8 * 7 * 32;
        EXPECT_EQ(std::vector<uint64_t>({cells[0].w1 >> 16, cells[1].w1 >> 16, cells[2].w1 >> 16}),
                  (std::vector<uint64_t>{seven, 0, 0}));
        EXPECT_EQ(std::vector<uint64_t>({corners[0].w1 >> 14 & 0x3FF, corners[1].w1 >> 14 & 0x3FF,
                                         corners[2].w1 >> 14 & 0x3FF}),
                  (std::vector<uint64_t>{118, 109, 100}));

        // A label whose entry is negative draws the fallback text, still in its colours and font;
        // the message's own text otherwise.
        static const WidgetMaterial material{{10, 20, 30, 255}, {40, 50, 60, 255}, 1, 0, {{0xFF}, {0xFF}}};
        WidgetLabel label{50, -1, 5, 6, {0, 8, 2, 0, 0}, 0, {}, {&material, &material, &material}};
        const WidgetRect rect{100, 200, 50, 50};
        auto glyphs = [](const std::vector<Testing::DlCommand>& c) {
            size_t n = 0;
            for (const auto& r : Of(c, 0xE4)) {
                const uint32_t top = uint32_t(r.w1) >> 2 & 0x3FF, bottom = uint32_t(r.w0) >> 2 & 0x3FF;
                n += bottom - top == 20 ? 1 : 0;  // font 8's cells
            }
            return n;
        };
        const auto fallback = Capture([&] { Widget_DrawLabelText(&label, &rect, 1.0f, 0); });
        EXPECT_EQ(glyphs(fallback), 1u);
        const auto modes = Of(fallback, 0xE2);
        ASSERT_FALSE(modes.empty());
        EXPECT_EQ(uint32_t(modes.front().w1), 0x0F0A4000u);  // the material's render mode
        bool coloured = false;
        for (const auto& e : Of(fallback, 0xFB)) {
            coloured |= uint32_t(e.w1) == 0x0A141EFFu;
        }
        EXPECT_TRUE(coloured);
        label.entry = 1;
        EXPECT_EQ(glyphs(Capture([&] { Widget_DrawLabelText(&label, &rect, 1.0f, 0); })), 2u);
        // Half alpha: the translucent render mode and half the colours' alphas.
        const auto faded = Capture([&] { Widget_DrawLabelText(&label, &rect, 0.5f, 0); });
        EXPECT_EQ(uint32_t(Of(faded, 0xE2).front().w1), 0x00504240u);

        // An image of width 0 and texel width -1: the sprite's own size, a texel a pixel.
        const WidgetImage image{kPictureFile, 0, 4, 2, 0, 0, 0, 0, -1, -1, {}, {}};
        const auto drawn = Capture([&] { Widget_DrawImage(&image, &rect, 1.0f, 0); });
        const auto rects = Of(drawn, 0xE4);
        ASSERT_EQ(rects.size(), 1u);
        EXPECT_EQ(uint32_t(rects[0].w1) >> 14 & 0x3FF, 104u);
        EXPECT_EQ(uint32_t(rects[0].w0) >> 14 & 0x3FF, 120u);
        EXPECT_EQ(uint32_t(rects[0].w0) >> 2 & 0x3FF, 210u);
        EXPECT_EQ(uint32_t(Of(drawn, 0xF1)[0].w1), 0x04000400u);
        // A missing sprite draws nothing.
        const WidgetImage missing{kPictureFile + 1, 0, 0, 0, 0, 0, 0, 0, -1, -1, {}, {}};
        EXPECT_TRUE(Of(Capture([&] { Widget_DrawImage(&missing, &rect, 1.0f, 0); }), 0xE4).empty());
        Text_FreePrinter();
    }));
}

}  // namespace

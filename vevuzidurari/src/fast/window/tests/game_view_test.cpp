/*
 * Checks the plain calculations behind the game view: the size the game is rendered at, where the
 * picture is placed in the view, and how N64 texture data becomes RGBA. The first two are tables
 * of settings and expected numbers run through one loop each, with small builders that fill in
 * only the settings a row is about. The texture tests cover the accepted formats, the refusals
 * with their log message, and the tint. No window, GUI or interpreter is created.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "fast/Fast3dGui.h"
#include "testing/LogCapture.h"

namespace {

using Fast::ComputeGameViewPlacement;
using Fast::ComputeGameViewRenderSize;
using Fast::GameViewSettings;

// One row of the size table: the inputs first, then the expected width and height. The name is
// printed on failure, as the loop gives no other hint to the row.
struct SizeCase {
    const char* name;
    GameViewSettings settings;
    ImVec2 view;
    float scale;
    uint32_t width, height;
};

// The defaults describe 16:9 at 480 lines with the vertical toggle off, in which case the view's
// size decides and the 480 is not used.
GameViewSettings Advanced(bool toggle = false, int32_t vertical = 480, float x = 16.0f, float y = 9.0f) {
    GameViewSettings s;
    s.advanced = true;
    s.verticalToggle = toggle;
    s.verticalPixels = vertical;
    s.aspectX = x;
    s.aspectY = y;
    return s;
}
// Adds the mode on top of settings passed in by value, so a row can combine it with Advanced and
// show which of the two wins.
GameViewSettings LowRes(int32_t mode, GameViewSettings s = {}) {
    s.lowResMode = mode;
    return s;
}
GameViewSettings Scaled(float multiplier, bool matchPixels) {
    GameViewSettings s;
    s.multiplier = multiplier;
    s.matchPixels = matchPixels;
    return s;
}

TEST(GameViewSize, RenderSizeTable) {
    // Worked rows: 333 x 1.5 = 499.5 gives 500. A 1000 x 1000 view at 16:9 gives 1000 x 9 / 16 =
    // 562.5, so 563. For 6000 lines the width comes from the height before its clamp, 10667, and
    // is then cut to 8096; a height clamped first would give 7680. The minimum of 320 x 240 does
    // not apply to plain settings, so a zero view stays zero.
    const SizeCase cases[] = {
        {"the view as it is", {}, {1280, 720}, 1.0f, 1280, 720},
        {"multiplier, rounded half away", Scaled(1.5f, false), {333, 201}, 1.0f, 500, 302},
        {"match pixels at scale 2", Scaled(1.0f, true), {640, 360}, 2.0f, 1280, 720},
        {"scale ignored without match pixels", Scaled(1.0f, false), {640, 360}, 2.0f, 640, 360},
        {"low resolution 1", LowRes(1), {1280, 720}, 1.0f, 320, 240},
        {"low resolution 2, 426.67 cut", LowRes(2), {1280, 720}, 1.0f, 426, 240},
        {"low resolution 3", LowRes(3), {1280, 720}, 1.0f, 853, 480},
        {"low resolution wins over advanced", LowRes(1, Advanced(true)), {1280, 720}, 1.0f, 320, 240},
        {"vertical toggle 16:9 at 480, 853.33 rounded", Advanced(true), {1280, 720}, 1.0f, 853, 480},
        {"vertical toggle without aspect takes the view's", Advanced(true, 480, 0.0f, 9.0f), {1000, 500}, 1.0f, 960, 480},
        {"a tall view keeps the width", Advanced(), {1000, 1000}, 1.0f, 1000, 563},
        {"a wide view keeps the height", Advanced(), {2000, 720}, 1.0f, 1280, 720},
        {"small views clamp to 320 x 240", Advanced(), {100, 50}, 1.0f, 320, 240},
        {"large heights clamp to 4320", Advanced(true, 6000), {800, 600}, 1.0f, 8096, 4320},
        {"large widths clamp to 8096, not 8192", Advanced(true, 4000, 32.0f, 9.0f), {800, 600}, 1.0f, 8096, 4000},
        {"a zero view", {}, {0, 0}, 1.0f, 0, 0},
    };
    for (const SizeCase& c : cases) {
        uint32_t w = 0, h = 0;
        ComputeGameViewRenderSize(c.settings, c.view, c.scale, &w, &h);
        EXPECT_EQ(w, c.width) << c.name;
        EXPECT_EQ(h, c.height) << c.name;
    }
}

TEST(GameViewSize, PlacementTable) {
    struct Case {
        const char* name;
        GameViewSettings settings;
        ImVec2 view;
        uint32_t renderW, renderH;
        ImVec2 pos, size;
    };
    // Pixel-perfect is added to the advanced settings, and low resolution on top of that, to show
    // that mode 1 overrides the whole multiples.
    GameViewSettings perfect = Advanced();
    perfect.pixelPerfect = true;
    GameViewSettings perfectLowRes = LowRes(1, perfect);
    GameViewSettings ignoreAspect = Advanced();
    ignoreAspect.ignoreAspectCorrection = true;
    // In the first row 1000 / 320 and 700 / 240 both allow a factor of 2, so 640 x 480 is centred
    // at 180, 110. In the second not even 1 fits: 200 x 4 / 3 = 266.67 wide, with the margin of
    // 16.67 cut to 16. Positions are whole pixels while sizes may keep a fraction. The corrected
    // shape follows the 320 x 240 render size, not the 16:9 of the settings.
    const Case cases[] = {
        {"pixel-perfect 2x", perfect, {1000, 700}, 320, 240, {180, 110}, {640, 480}},
        {"pixel-perfect falls back to the aspect correction", perfect, {300, 200}, 320, 240, {16, 0}, {266.66667f, 200}},
        {"low resolution 1 is 4:3 at full height, also pixel-perfect", perfectLowRes, {1280, 720}, 320, 240,
         {160, 0}, {960, 720}},
        {"pillarbox", Advanced(), {1280, 720}, 320, 240, {160, 0}, {960, 720}},
        {"letterbox", Advanced(), {640, 720}, 320, 240, {0, 120}, {640, 480}},
        {"no correction asked", ignoreAspect, {1280, 720}, 320, 240, {0, 0}, {1280, 720}},
        {"plain view", {}, {1280, 720}, 320, 240, {0, 0}, {1280, 720}},
    };
    for (const Case& c : cases) {
        const auto p = ComputeGameViewPlacement(c.settings, c.view, 1.0f, c.renderW, c.renderH);
        EXPECT_FLOAT_EQ(p.pos.x, c.pos.x) << c.name;
        EXPECT_FLOAT_EQ(p.pos.y, c.pos.y) << c.name;
        EXPECT_FLOAT_EQ(p.size.x, c.size.x) << c.name;
        EXPECT_FLOAT_EQ(p.size.y, c.size.y) << c.name;
    }
}

TEST(GuiTextureConversion, N64FormatsToRgba) {
    struct Case {
        const char* name;
        uint32_t type;
        uint16_t width;
        std::vector<uint8_t> in;
        std::vector<uint8_t> out;
    };
    const Case cases[] = {
        {"RGBA16 white", 2, 1, {0xFF, 0xFF}, {255, 255, 255, 255}},
        {"RGBA16 black, clear", 2, 1, {0x00, 0x00}, {0, 0, 0, 0}},
        {"RGBA16 red", 2, 1, {0xF8, 0x01}, {255, 0, 0, 255}},
        {"RGBA32 copied", 1, 1, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {"IA4 two pixels", 7, 2, {0xF0}, {255, 255, 255, 255, 0, 0, 0, 0}},
        {"I4 two pixels", 5, 2, {0x1F}, {17, 17, 17, 17, 255, 255, 255, 255}},
        {"I8", 6, 1, {0x80}, {0x80, 0x80, 0x80, 0x80}},
        {"IA8", 8, 1, {0xA5}, {170, 170, 170, 85}},
        {"IA16", 9, 1, {0x40, 0xC0}, {0x40, 0x40, 0x40, 0xC0}},
    };
    for (const Case& c : cases) {
        // The view only points into the row's bytes, which stay alive for the whole loop. The
        // height is 1 in each case.
        Fast::N64TextureView view{c.type, c.width, 1, 0, c.in.data(), c.in.size()};
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(Fast::ConvertN64TextureToRgba(view, {1, 1, 1, 1}, rgba)) << c.name;
        EXPECT_EQ(rgba, c.out) << c.name;
    }
}

TEST(GuiTextureConversion, RefusalsAndTint) {
    Testing::LogCapture log("%v", spdlog::level::warn);
    // Eight bytes are plenty for one pixel, so the refusals in the loop come from the type and not
    // from the length.
    const uint8_t bytes[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    std::vector<uint8_t> rgba;
    // 3 and 4 are the palette formats; 0 and 10 lie just outside the accepted numbers.
    for (uint32_t type : {3u, 4u, 0u, 10u}) {
        EXPECT_FALSE(Fast::ConvertN64TextureToRgba({type, 1, 1, 0, bytes, 8}, {1, 1, 1, 1}, rgba)) << type;
    }
    // Ready RGBA still refuses the palette formats, and takes any other type as RGBA.
    EXPECT_FALSE(Fast::ConvertN64TextureToRgba({3, 1, 1, 1, bytes, 8}, {1, 1, 1, 1}, rgba));
    EXPECT_TRUE(Fast::ConvertN64TextureToRgba({42, 1, 1, 1, bytes, 8}, {1, 1, 1, 1}, rgba));
    // Too little data for the size.
    EXPECT_FALSE(Fast::ConvertN64TextureToRgba({1, 2, 2, 0, bytes, 8}, {1, 1, 1, 1}, rgba));
    // Six refusals: four in the loop, the palette type marked as ready RGBA, and the 2 x 2 RGBA32
    // image that needs 16 bytes and has 8.
    EXPECT_EQ(log.Count("ImGui::ResourceLoad: Attempting to load unsupported image type"), 6u);

    const uint8_t pixel[4] = {200, 100, 51, 255};
    // Each channel is multiplied by its tint and cut, not rounded: 255 x 0.5 = 127.5 becomes 127.
    ASSERT_TRUE(Fast::ConvertN64TextureToRgba({1, 1, 1, 0, pixel, 4}, {1.0f, 0.5f, 1.0f, 0.5f}, rgba));
    EXPECT_EQ(rgba, (std::vector<uint8_t>{200, 50, 51, 127}));
}

}  // namespace

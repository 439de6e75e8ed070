// Render targets on the real OpenGL API: an off-screen colour image is drawn, sampled in the
// main picture from a row and column inside it, and read back into game memory.
// A target drawn, with its depth image, between two stretches of the screen stays out of the
// screen's picture. With NORVANE_SHOT_PATH set, the scenario also writes the main picture as a PNG.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "GlTestSupport.h"
#include "fast/DryWalks.h"
#include "fast/Interpreter.h"
#include "testing/FakeWindowBackend.h"
#include "testing/GfxListBuilder.h"

namespace {

using namespace Fast;

constexpr uint32_t kRgba = 0, kSiz16 = 2;
constexpr uint32_t kCycleFill = 3u << 20, kCycleCopy = 2u << 20;

uint16_t Rgba5551(uint32_t r, uint32_t g, uint32_t b) {
    return static_cast<uint16_t>(r << 11 | g << 6 | b << 1 | 1);
}

const uint16_t kRed = Rgba5551(31, 0, 0), kBlue = Rgba5551(0, 0, 31), kGreen = Rgba5551(0, 31, 0),
               kWhite = Rgba5551(31, 31, 31), kBackdrop = Rgba5551(0, 0, 16);

// A 64 x 32 target in four quadrants (red, blue above; green, white below) is drawn, then the
// screen: a dark backdrop and a 16 x 16 copy-mode rectangle at (100, 100) whose texture is loaded
// from the target's memory at row 10, column 24. The rectangle shows the target from there: 8
// columns of the left quadrants and 8 of the right, 6 rows of the upper ones and 10 of the lower.
// Prints the wrong probes of the main picture and the game memory pixels at rows 0 and 20.
int TargetSampledScenario() {
    dup2(STDOUT_FILENO, STDERR_FILENO);
    GlTest::Harness h(320, 240);
    if (!h.Ok()) {
        return 2;
    }
    Testing::FakeWindowBackend window;
    window.log.enabled = false;
    window.width = 320;
    window.height = 240;
    Interpreter interp;
    interp.Init(&window, h.api.get(), "Norvane", false, 320, 240, 0, 0, h.cvars, h.resources);
    std::vector<uint8_t> image(64 * 32 * 2, 0);
    std::vector<uint8_t> screen(320 * 240 * 2, 0);
    const auto at = [](const std::vector<uint8_t>& v) { return reinterpret_cast<uintptr_t>(v.data()); };
    const auto fill = [](Testing::GfxList& l, uint16_t colour, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
        l.FillColor(static_cast<uint32_t>(colour) * 0x10001u).FillRect(x0 * 4, y0 * 4, x1 * 4, y1 * 4);
    };
    const int16_t viewport[8] = {640, 480, 511, 0, 640, 480, 511, 0};

    interp.BeginFrame();
    Testing::GfxList l;
    l.Op(G_SETCIMG, (2u << 19) | 63, at(image));
    l.Scissor(0, 0, 64 * 4, 32 * 4);
    l.SetOtherMode(kCycleFill, 0);
    fill(l, kRed, 0, 0, 31, 15);
    fill(l, kBlue, 32, 0, 63, 15);
    fill(l, kGreen, 0, 16, 31, 31);
    fill(l, kWhite, 32, 16, 63, 31);
    l.Op(G_SETCIMG, (2u << 19) | 319, at(screen));
    l.Scissor(0, 0, 320 * 4, 240 * 4).MoveMem(G_MV_VIEWPORT, 0, viewport);
    fill(l, kBackdrop, 0, 0, 319, 239);
    l.SetOtherMode(kCycleCopy, 0);
    l.SetTextureImage(kRgba, kSiz16, 64, at(image));
    l.SetTile(7, kRgba, kSiz16, 0, 0).LoadTile(7, 24 * 4, 10 * 4, 39 * 4, 25 * 4);
    l.SetTile(0, kRgba, kSiz16, 4, 0).SetTileSize(0, 24 * 4, 10 * 4, 39 * 4, 25 * 4);
    l.TexRect(0, 100 * 4, 100 * 4, 115 * 4, 115 * 4, 24 * 32, 10 * 32, 4 << 10, 1 << 10);
    l.End();
    interp.Run(l.data());
    interp.EndFrame();

    const std::vector<uint16_t> pixels = GlTest::Read5551(*h.api, interp.output.game_framebuffer);
    if (pixels.size() != 320u * 240u) {
        std::printf("read %zu pixels\n", pixels.size());
        return 3;
    }
    struct Probe {
        int x, y;
        uint16_t value;
        const char* what;
    } probes[] = {
        {100, 100, kRed, "target 24,10"},   {107, 105, kRed, "target 31,15"},    {108, 100, kBlue, "target 32,10"},
        {115, 105, kBlue, "target 39,15"},  {100, 106, kGreen, "target 24,16"},  {107, 115, kGreen, "target 31,25"},
        {108, 106, kWhite, "target 32,16"}, {115, 115, kWhite, "target 39,25"},  {99, 100, kBackdrop, "left of it"},
        {116, 116, kBackdrop, "past it"},   {100, 99, kBackdrop, "above it"},
    };
    int wrong = 0;
    for (const Probe& p : probes) {
        const uint16_t got = pixels[static_cast<size_t>(p.y) * 320 + p.x];
        if (got != p.value) {
            std::printf("%s at %d,%d: %04x, not %04x\n", p.what, p.x, p.y, got, p.value);
            wrong++;
        }
    }
    std::printf("%d of %zu probes wrong\n", wrong, sizeof(probes) / sizeof(probes[0]));
    std::printf("memory row 0: %02x%02x row 20: %02x%02x\n", image[0], image[1], image[20 * 128 + 80],
                image[20 * 128 + 81]);
    const RenderTarget* target = nullptr;
    std::printf("target %s\n", gfx_rtt_find_for_texture(at(image) + 16 * 128, &target, nullptr, nullptr) ? "intact" : "gone");

    if (const char* path = std::getenv("NORVANE_SHOT_PATH")) {
        std::vector<uint8_t> rgb;
        rgb.reserve(pixels.size() * 3);
        for (uint16_t p : pixels) {
            for (int shift : {11, 6, 1}) {
                rgb.push_back(static_cast<uint8_t>(((p >> shift) & 0x1F) * 255 / 31));
            }
        }
        std::printf("shot %s\n", stbi_write_png(path, 320, 240, 3, rgb.data(), 320 * 3) ? "written" : "failed");
    }
    interp.Destroy();
    return 0;
}

const bool kRegistered = GlTest::RegisterChildScenario("target-sampled", &TargetSampledScenario);

// With read-backs off, game memory keeps the stamp and zeros: the rectangle can only be right by
// sampling the frame buffer. With them on, game memory holds the drawn pixels, big-endian 5551,
// and the target stays intact for later loads.
TEST(RenderTargetOnOpenGL, DrawnSampledInTheMainPictureAndReadBackIntoGameMemory) {
    ASSERT_TRUE(kRegistered);
    struct Case {
        const char* environment;
        const char* memory;
    } cases[] = {
        {"PORT_NO_RTT_READBACK=1", "memory row 0: 5454 row 20: 0000"},
        {"PORT_GL_CHECK=1", "memory row 0: f801 row 20: ffff"},
    };
    for (const Case& c : cases) {
        int code = -1;
        const std::string out = GlTest::RunChild("target-sampled", {"PORT_GL_CHECK=1", c.environment}, &code);
        ASSERT_EQ(code, 0) << c.environment << "\n" << out;
        EXPECT_NE(out.find("0 of 11 probes wrong"), std::string::npos) << c.environment << "\n" << out;
        EXPECT_NE(out.find(c.memory), std::string::npos) << c.environment << "\n" << out;
        EXPECT_NE(out.find("target intact"), std::string::npos) << c.environment << "\n" << out;
        EXPECT_EQ(out.find("[gl] error"), std::string::npos) << c.environment << "\n" << out;
    }
}

// An off-screen picture drawn between two stretches of the screen, as a model view renders into
// its own colour image in the middle of a frame: the screen's backdrop; a 264 x 210 image with a
// depth image of its size (the depth cleared through its colour image, as the game clears it),
// filled red with a green square at (10, 10)-(99, 99); the screen again with a blue square at
// (200, 200). Prints the wrong probes of the screen and of the target.
int TargetBetweenScreenDrawsScenario() {
    dup2(STDOUT_FILENO, STDERR_FILENO);
    GlTest::Harness h(320, 240);
    if (!h.Ok()) {
        return 2;
    }
    Testing::FakeWindowBackend window;
    window.log.enabled = false;
    window.width = 320;
    window.height = 240;
    Interpreter interp;
    interp.Init(&window, h.api.get(), "Norvane", false, 320, 240, 0, 0, h.cvars, h.resources);
    std::vector<uint8_t> image(264 * 210 * 2, 0), depth(264 * 210 * 2, 0), screen(320 * 240 * 2, 0);
    const auto at = [](const std::vector<uint8_t>& v) { return reinterpret_cast<uintptr_t>(v.data()); };
    const auto fill = [](Testing::GfxList& l, uint16_t colour, uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1) {
        l.FillColor(static_cast<uint32_t>(colour) * 0x10001u).FillRect(x0 * 4, y0 * 4, x1 * 4, y1 * 4);
    };
    const int16_t viewport[8] = {640, 480, 511, 0, 640, 480, 511, 0};

    interp.BeginFrame();
    Testing::GfxList l;
    l.Op(G_SETCIMG, (2u << 19) | 319, at(screen));
    l.Scissor(0, 0, 320 * 4, 240 * 4).MoveMem(G_MV_VIEWPORT, 0, viewport);
    l.SetOtherMode(kCycleFill, 0);
    fill(l, kBackdrop, 0, 0, 319, 239);
    l.Op(G_SETZIMG, 0, at(depth));
    l.Op(G_SETCIMG, (2u << 19) | 263, at(image));
    l.Scissor(0, 0, 264 * 4, 210 * 4);
    l.Op(G_SETCIMG, (2u << 19) | 263, at(depth));
    fill(l, 0xFFFC, 0, 0, 263, 209);
    l.Op(G_SETCIMG, (2u << 19) | 263, at(image));
    fill(l, kRed, 0, 0, 263, 209);
    fill(l, kGreen, 10, 10, 99, 99);
    l.Op(G_SETCIMG, (2u << 19) | 319, at(screen));
    l.Scissor(0, 0, 320 * 4, 240 * 4);
    fill(l, kBlue, 200, 200, 215, 215);
    l.End();
    interp.Run(l.data());
    interp.EndFrame();

    const RenderTarget* target = nullptr;
    if (!gfx_rtt_find_for_texture(at(image) + 128 * 528, &target, nullptr, nullptr)) {
        std::printf("no target\n");
        return 3;
    }
    const std::vector<uint16_t> shown = GlTest::Read5551(*h.api, interp.output.game_framebuffer);
    const std::vector<uint16_t> drawn = GlTest::Read5551(*h.api, target->fb_id);
    if (shown.size() != 320u * 240u || drawn.size() != 264u * 210u) {
        std::printf("read %zu and %zu pixels\n", shown.size(), drawn.size());
        return 3;
    }
    struct Probe {
        const std::vector<uint16_t>& picture;
        int width, x, y;
        uint16_t value;
        const char* what;
    } probes[] = {
        {shown, 320, 0, 0, kBackdrop, "screen 0,0"},        {shown, 320, 50, 50, kBackdrop, "screen 50,50"},
        {shown, 320, 263, 209, kBackdrop, "screen 263,209"}, {shown, 320, 207, 207, kBlue, "screen 207,207"},
        {drawn, 264, 0, 0, kRed, "target 0,0"},             {drawn, 264, 50, 50, kGreen, "target 50,50"},
        {drawn, 264, 263, 209, kRed, "target 263,209"},
    };
    int wrong = 0;
    for (const Probe& p : probes) {
        const uint16_t got = p.picture[static_cast<size_t>(p.y) * p.width + p.x];
        if (got != p.value) {
            std::printf("%s: %04x, not %04x\n", p.what, got, p.value);
            wrong++;
        }
    }
    std::printf("%d of %zu probes wrong\n", wrong, sizeof(probes) / sizeof(probes[0]));
    interp.Destroy();
    return 0;
}

const bool kBetweenRegistered = GlTest::RegisterChildScenario("target-between-screen-draws", &TargetBetweenScreenDrawsScenario);

TEST(RenderTargetOnOpenGL, AnOffScreenPictureBetweenScreenDrawsStaysOutOfTheScreen) {
    ASSERT_TRUE(kBetweenRegistered);
    int code = -1;
    const std::string out = GlTest::RunChild("target-between-screen-draws", {"PORT_GL_CHECK=1"}, &code);
    ASSERT_EQ(code, 0) << out;
    EXPECT_NE(out.find("0 of 7 probes wrong"), std::string::npos) << out;
    EXPECT_EQ(out.find("[gl] error"), std::string::npos) << out;
}

}  // namespace

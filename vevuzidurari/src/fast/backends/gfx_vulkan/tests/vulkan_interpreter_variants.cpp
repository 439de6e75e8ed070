// The display-list interpreter drawing on the Vulkan rendering API (lavapipe under Xvfb): the
// same synthetic lists as the OpenGL tests, read back with the same expected pixels, and a render
// target that reaches game memory whether its read-back completes in its own frame or the next.

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "VulkanState.h"
#include "VulkanTestSupport.h"
#include "fast/DryWalks.h"
#include "fast/Interpreter.h"
#include "testing/FakeWindowBackend.h"
#include "testing/GfxListBuilder.h"

namespace {

using namespace Fast;

#define VK_TEST_HARNESS(h, ...)         \
    VkTest::Harness h{__VA_ARGS__};     \
    if (!h.Available()) {               \
        GTEST_SKIP() << h.SkipReason(); \
    }

constexpr uint32_t kRgba = 0, kSiz16 = 2;
constexpr uint32_t kCycleFill = 3u << 20, kCycleCopy = 2u << 20, kCycleOne = 0;

uint16_t Rgba5551(uint32_t r, uint32_t g, uint32_t b, bool a) {
    return static_cast<uint16_t>(r << 11 | g << 6 | b << 1 | (a ? 1 : 0));
}

// Console (big-endian) bytes of RGBA16 texels.
std::vector<uint8_t> ConsoleTexels(const std::vector<uint16_t>& texels) {
    std::vector<uint8_t> out;
    for (uint16_t t : texels) {
        out.push_back(static_cast<uint8_t>(t >> 8));
        out.push_back(static_cast<uint8_t>(t));
    }
    return out;
}

// An interpreter on the harness's API and a fake window of the same size; frames as the GUI and
// the window component drive them (the acquire first).
struct Game {
    explicit Game(VkTest::Harness& harness) : h(harness) {
        window.log.enabled = false;
        window.width = 320;
        window.height = 240;
        interp.Init(&window, h.api.get(), "Game", false, 320, 240, 0, 0, h.cvars, h.resources);
    }
    ~Game() { interp.Destroy(); }
    void Frame(Gfx* list) {
        h.api->NewFrame();
        interp.BeginFrame();
        interp.Run(list);
        interp.EndFrame();
    }
    VkTest::Harness& h;
    Testing::FakeWindowBackend window;
    Interpreter interp;
};

// A fill rectangle, a point-sampled RGBA16 triangle and a copy-cycle texture rectangle.
TEST(VulkanInterpreter, TexturedListReadsBackTheOpenGLValues) {
    VkTest::AppFolder app;
    VK_TEST_HARNESS(h, 320, 240);
    ASSERT_TRUE(h.api->VulkanInit(h.window.Window()));  // the interpreter's Init runs the API's
    Game game(h);

    // A 4 x 4 texture: red on the left half, green on the right.
    std::vector<uint16_t> quad(16);
    for (int i = 0; i < 16; i++) quad[i] = (i % 4) < 2 ? Rgba5551(31, 0, 0, true) : Rgba5551(0, 31, 0, true);
    const std::vector<uint8_t> quadBytes = ConsoleTexels(quad);
    // A 16 x 16 gradient for the copy: red grows to the right, green downwards.
    std::vector<uint16_t> gradient(256);
    for (int y = 0; y < 16; y++) {
        for (int x = 0; x < 16; x++) gradient[y * 16 + x] = Rgba5551(x * 2, y * 2, 31, true);
    }
    const std::vector<uint8_t> gradientBytes = ConsoleTexels(gradient);

    // Pixel coordinates to clip space, y downwards (the console's row-vector matrices).
    const float ortho[4][4] = {{1 / 160.0f, 0, 0, 0}, {0, -1 / 120.0f, 0, 0}, {0, 0, 1, 0}, {-1, 1, 0, 1}};
    const Testing::ConsoleMatrix projection = Testing::ConsoleMatrix::FromFloats(ortho);
    const Testing::ConsoleMatrix identity = Testing::ConsoleMatrix::Identity();
    const Testing::ConsoleVertex tri[3] = {{20, 20, 0, 0, 0, 0, {255, 255, 255, 255}},
                                           {140, 20, 0, 0, 4 * 32, 0, {255, 255, 255, 255}},
                                           {20, 200, 0, 0, 0, 4 * 32, {255, 255, 255, 255}}};
    const uint32_t texel0[4] = {15, 15, 31, 1}, texel0Alpha[4] = {7, 7, 7, 1};
    const int16_t viewport[8] = {640, 480, 511, 0, 640, 480, 511, 0};

    Testing::GfxList list;
    list.Scissor(0, 0, 320 * 4, 240 * 4).MoveMem(G_MV_VIEWPORT, 0, viewport);
    list.SetOtherMode(kCycleFill, 0).FillColor(static_cast<uint32_t>(Rgba5551(0, 0, 16, true)) * 0x10001u);
    list.FillRect(0, 0, 319 * 4, 239 * 4);
    list.SetOtherMode(kCycleOne, 0).Combine(texel0, texel0Alpha, texel0, texel0Alpha);
    list.GeometryMode(0xFFFFFF, 0);
    list.Matrix(&projection, G_MTX_LOAD_F3DEX2 | G_MTX_PROJECTION_F3DEX2);
    list.Matrix(&identity, G_MTX_LOAD_F3DEX2);
    list.Texture(0xFFFF, 0xFFFF, 0, true);
    list.SetTextureImage(kRgba, kSiz16, 1, Testing::GfxList::Ptr(quadBytes.data()));
    list.SetTile(7, kRgba, kSiz16, 0, 0).LoadBlock(7, 15, 2048);
    list.SetTile(0, kRgba, kSiz16, 1, 0).SetTileSize(0, 0, 0, 3 * 4, 3 * 4);
    list.Vertices(tri, 3, 0).Tri1(0, 1, 2);
    list.SetOtherMode(kCycleCopy, 0);
    list.SetTextureImage(kRgba, kSiz16, 1, Testing::GfxList::Ptr(gradientBytes.data()));
    list.SetTile(7, kRgba, kSiz16, 0, 0).LoadBlock(7, 255, 512);
    list.SetTile(0, kRgba, kSiz16, 4, 0).SetTileSize(0, 0, 0, 15 * 4, 15 * 4);
    list.TexRect(0, 200 * 4, 40 * 4, 215 * 4, 55 * 4, 0, 0, 4 << 10, 1 << 10);
    list.End();

    game.Frame(list.data());
    std::vector<uint16_t> pixels(320 * 240, 0xABCD);
    h.api->ReadFramebufferPixels(game.interp.game_framebuffer, 320, 240, pixels.data());

    struct Probe {
        int x, y;
        uint16_t value;
        const char* what;
    };
    const Probe probes[] = {
        {300, 220, Rgba5551(0, 0, 16, true), "fill"},
        {5, 5, Rgba5551(0, 0, 16, true), "fill corner"},
        {40, 60, Rgba5551(31, 0, 0, true), "triangle, left texel"},
        {100, 30, Rgba5551(0, 31, 0, true), "triangle, right texel"},
        {130, 150, Rgba5551(0, 0, 16, true), "outside the triangle"},
        {200, 40, Rgba5551(0, 0, 31, true), "copy, texel 0 0"},
        {203, 45, Rgba5551(6, 10, 31, true), "copy, texel 3 5"},
        {215, 55, Rgba5551(30, 30, 31, true), "copy, texel 15 15"},
        {216, 56, Rgba5551(0, 0, 16, true), "past the copy"},
    };
    for (const Probe& p : probes) {
        EXPECT_EQ(pixels[static_cast<size_t>(p.y) * 320 + p.x], p.value) << p.what << " at " << p.x << "," << p.y;
    }
    EXPECT_GT(h.api->State().stats.draws, 0);
}

// A 64 x 32 target filled red; the list then moves on to the screen, which starts its read-back.
// The read-back completes either in the same frame (a texture image over the target's memory) or
// at the start of the next frame's list, when the target has no commands in that frame.
TEST(VulkanInterpreter, RenderTargetReachesGameMemory) {
    VkTest::AppFolder app;
    VK_TEST_HARNESS(h, 320, 240);
    ASSERT_TRUE(h.api->VulkanInit(h.window.Window()));
    Game game(h);
    for (const bool nextFrame : {false, true}) {
        SCOPED_TRACE(nextFrame ? "next frame" : "same frame");
        std::vector<uint8_t> image(64 * 32 * 2, 0);
        std::vector<uint8_t> screen(320 * 240 * 2, 0);
        const auto at = [](const std::vector<uint8_t>& v) { return reinterpret_cast<uintptr_t>(v.data()); };

        Testing::GfxList l;
        l.Op(G_SETCIMG, (2u << 19) | 63, at(image));
        l.Op(G_SETSCISSOR, 0, (256u << 12) | 128u);
        l.SetOtherMode(3u << 20, 0);  // fill cycle
        l.FillColor(0xF801F801u);      // red
        l.Op(G_FILLRECT, (63u * 4) << 12 | (31u * 4), 0);
        l.Op(G_SETCIMG, (2u << 19) | 319, at(screen));
        l.Op(G_SETSCISSOR, 0, (1280u << 12) | 960u);
        if (!nextFrame) {
            l.SetTextureImage(0, 2, 64, at(image) + 16 * 128);
        }
        l.End();
        game.Frame(l.data());
        if (nextFrame) {
            EXPECT_NE(image[0], 0xF8) << "still pending at the end of the frame";
            Testing::GfxList empty;
            empty.End();
            game.Frame(empty.data());
        }
        EXPECT_EQ(image[0], 0xF8);
        EXPECT_EQ(image[1], 0x01);
        EXPECT_EQ(image[20 * 128], 0xF8);
        EXPECT_EQ(image[20 * 128 + 1], 0x01);
        const RenderTarget* target = nullptr;
        EXPECT_TRUE(gfx_rtt_find_for_texture(at(image) + 16 * 128, &target, nullptr, nullptr));
    }
}

}  // namespace

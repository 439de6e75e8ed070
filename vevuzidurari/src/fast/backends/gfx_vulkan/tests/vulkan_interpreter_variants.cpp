// The display-list interpreter drawing on the Vulkan rendering API (lavapipe under Xvfb): the
// same synthetic lists as the OpenGL tests, read back with the same expected pixels, and a render
// target that reaches game memory whether its read-back completes in its own frame or the next.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "VulkanState.h"
#include "VulkanTestSupport.h"
#include "fast/DryWalks.h"
#include "fast/Interpreter.h"
#include "testing/FakeWindowBackend.h"
#include "testing/GfxListBuilder.h"
#include "testing/TexturedScene.h"

namespace {

using namespace Fast;

#define VK_TEST_HARNESS(h, ...)         \
    VkTest::Harness h{__VA_ARGS__};     \
    if (!h.Available()) {               \
        GTEST_SKIP() << h.SkipReason(); \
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
    // The game frame buffer's picture as RGBA5551.
    std::vector<uint16_t> Read() {
        std::vector<uint16_t> pixels(320 * 240, 0xABCD);
        h.api->ReadFramebufferPixels(interp.output.game_framebuffer, 320, 240, pixels.data());
        return pixels;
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

    Testing::TexturedScene scene;
    game.Frame(scene.list.data());
    const std::vector<uint16_t> pixels = game.Read();

    for (const Testing::PixelProbe& p : Testing::kTexturedSceneProbes) {
        EXPECT_EQ(pixels[static_cast<size_t>(p.y) * 320 + p.x], p.value) << p.what << " at " << p.x << "," << p.y;
    }
    EXPECT_GT(h.api->State().stats.draws, 0);
    // With NORVANE_SHOT_DIR, the picture as "vulkan-scene.png" (beside the other APIs' pictures).
    if (const char* shots = std::getenv("NORVANE_SHOT_DIR")) {
        const std::vector<uint8_t> rgb = Testing::Rgb8From5551(pixels);
        std::vector<uint8_t> bgra;
        for (size_t i = 0; i < rgb.size(); i += 3) {
            bgra.insert(bgra.end(), {rgb[i + 2], rgb[i + 1], rgb[i], 255});
        }
        EXPECT_TRUE(VkTest::WritePng(std::string(shots) + "/vulkan-scene.png", bgra, 320, 240));
    }
}

// Rectangles whose textures have no image (their tiles load nothing) sample the placeholder's
// opaque white, the values OpenGL and Direct3D 11 read back too.
TEST(VulkanInterpreter, ATextureWithoutAnImageIsSampledWhite) {
    VkTest::AppFolder app;
    VK_TEST_HARNESS(h, 320, 240);
    ASSERT_TRUE(h.api->VulkanInit(h.window.Window()));
    Game game(h);
    Testing::MissingTextureScene scene;
    game.Frame(scene.list.data());
    const std::vector<uint16_t> pixels = game.Read();
    for (const Testing::PixelProbe& p : Testing::kMissingTextureProbes) {
        EXPECT_EQ(pixels[static_cast<size_t>(p.y) * 320 + p.x], p.value) << p.what << " at " << p.x << "," << p.y;
    }
}

// An unchanged list drawn twice from the same state is then presented again without drawing: the
// game frame buffer still holds its picture, at one sample and at four (resolved every frame).
TEST(VulkanInterpreter, AnUnchangedListIsShownAgainWithItsPixels) {
    VkTest::AppFolder app;
    VK_TEST_HARNESS(h, 320, 240);
    ASSERT_TRUE(h.api->VulkanInit(h.window.Window()));
    for (const uint32_t msaa : {1u, 4u}) {
        SCOPED_TRACE(msaa);
        Game game(h);
        game.interp.SetMsaaLevel(msaa);
        game.interp.pictures.show_equal_pictures_again = true;
        Testing::TexturedScene scene;
        // The first run starts from the interpreter's first state, the others from the state the
        // list leaves: the second and third are drawn, the fourth and fifth shown again.
        for (int frame = 0; frame < 5; frame++) {
            game.Frame(scene.list.data());
        }
        EXPECT_EQ(game.interp.pictures.pictures_shown_again, 2u);
        if (msaa == 1) {
            std::vector<uint16_t> pixels(320 * 240, 0xABCD);
            h.api->ReadFramebufferPixels(game.interp.output.game_framebuffer, 320, 240, pixels.data());
            for (const Testing::PixelProbe& p : Testing::kTexturedSceneProbes) {
                EXPECT_EQ(pixels[static_cast<size_t>(p.y) * 320 + p.x], p.value) << p.what << " at " << p.x << "," << p.y;
            }
        }
    }
}

// The scene's copied rectangle (or its triangle, by its model-view matrix, drawn into a screen
// image that an outer list names, whose picture the scene's fill then paints over whole) moved
// twice after two whole frames: at one sample and at four those frames are drawn over the last in
// part (their render passes cover only the changed area), and the last one's pixels equal those of
// the moved scene drawn whole.
void ExpectAMovedDrawDrawnInPart(VkTest::Harness& h, bool triangle) {
    for (const uint32_t msaa : {1u, 4u}) {
        SCOPED_TRACE(msaa);
        Game game(h);
        game.interp.SetMsaaLevel(msaa);
        game.interp.pictures.show_equal_pictures_again = true;
        Testing::TexturedScene scene;
        alignas(8) uint8_t screen[16] = {};
        Testing::GfxList outer;
        outer.Op(G_SETCIMG, (2u << 19) | (320 - 1), Testing::GfxList::Ptr(screen));
        outer.Call(scene.list.data()).End();
        Gfx* const list = triangle ? outer.data() : scene.list.data();
        game.Frame(list);
        game.Frame(list);
        std::vector<uint16_t> inPart;
        for (int i = 1; i <= 2; i++) {
            if (triangle) {
                const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 8.0f * i, 6.0f * i, 0, 1};
                scene.identity = Testing::ConsoleMatrix::FromRowMajor(m);
            }
            for (Gfx& c : scene.list.cmds) {
                if (!triangle && (c.w0 >> 24) == Fast::G_TEXRECT) {
                    c.w0 += (8u * 4) << 12 | 6u * 4;  // 8 pixels right, 6 down
                    c.w1 += (8u * 4) << 12 | 6u * 4;
                }
            }
            game.Frame(list);
            inPart = game.Read();
        }
        EXPECT_EQ(game.interp.pictures.pictures_drawn_in_part, 2u);
        game.interp.pictures.show_equal_pictures_again = false;
        game.Frame(list);
        const std::vector<uint16_t> whole = game.Read();
        size_t differ = 0;
        for (size_t i = 0; i < whole.size(); i++) {
            differ += inPart[i] != whole[i] ? 1 : 0;
        }
        EXPECT_EQ(differ, 0u);
        if (triangle) {
            EXPECT_EQ(inPart[40 * 320 + 40], Testing::Rgba5551(31, 0, 0, true)) << "the triangle at its last place";
            EXPECT_EQ(inPart[22 * 320 + 22], Testing::Rgba5551(0, 0, 16, true)) << "the background at its first one";
        } else {
            EXPECT_EQ(inPart[52 * 320 + 216], Testing::Rgba5551(0, 0, 31, true)) << "the rectangle at its last place";
            EXPECT_EQ(inPart[40 * 320 + 200], Testing::Rgba5551(0, 0, 16, true)) << "the background at its first one";
        }
    }
}

TEST(VulkanInterpreter, AMovedRectangleDrawnInPartGivesTheWholePicture) {
    VkTest::AppFolder app;
    VK_TEST_HARNESS(h, 320, 240);
    ASSERT_TRUE(h.api->VulkanInit(h.window.Window()));
    ExpectAMovedDrawDrawnInPart(h, false);
}

TEST(VulkanInterpreter, AMovedTriangleDrawnInPartGivesTheWholePicture) {
    VkTest::AppFolder app;
    VK_TEST_HARNESS(h, 320, 240);
    ASSERT_TRUE(h.api->VulkanInit(h.window.Window()));
    ExpectAMovedDrawDrawnInPart(h, true);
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

// The interpreter drawing for real on the OpenGL API: a fill rectangle, a textured RGBA16
// triangle and a copy-cycle texture rectangle, and rectangles whose textures have no image, read
// back from the game frame buffer as RGBA5551.
// With NORVANE_SHOT_PATH set, the scenario also writes what it drew as a PNG.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "GlTestSupport.h"
#include "fast/Interpreter.h"
#include "testing/FakeWindowBackend.h"
#include "testing/GfxListBuilder.h"
#include "testing/TexturedScene.h"

namespace {

// A scene's list drawn in `frames` frames, its probes read back. The first run starts from the
// interpreter's first state, the others from the state the list leaves: from the fourth frame on
// the list is shown again.
template <size_t N>
int DrawsScenarioFrames(Gfx* list, const Testing::PixelProbe (&probes)[N], int frames) {
    dup2(STDOUT_FILENO, STDERR_FILENO);
    GlTest::Harness h(320, 240);
    if (!h.Ok()) {
        return 2;
    }
    Testing::FakeWindowBackend window;
    window.log.enabled = false;
    window.width = 320;
    window.height = 240;
    Fast::Interpreter interp;
    interp.Init(&window, h.api.get(), "Game", false, 320, 240, 0, 0);
    interp.pictures.show_equal_pictures_again = true;

    for (int frame = 0; frame < frames; frame++) {
        interp.BeginFrame();
        interp.Run(list);
        interp.EndFrame();
    }
    if (frames > 1) {
        std::printf("%llu shown again\n", static_cast<unsigned long long>(interp.pictures.pictures_shown_again));
    }

    const int fb = interp.output.game_framebuffer;
    const std::vector<uint16_t> pixels = GlTest::Read5551(*h.api, fb);
    if (pixels.size() != 320u * 240u) {
        std::printf("read %zu pixels\n", pixels.size());
        return 3;
    }
    int wrong = 0;
    for (const Testing::PixelProbe& p : probes) {
        const uint16_t got = pixels[static_cast<size_t>(p.y) * 320 + p.x];
        if (got != p.value) {
            std::printf("%s at %d,%d: %04x, not %04x\n", p.what, p.x, p.y, got, p.value);
            wrong++;
        }
    }
    std::printf("%d of %zu probes wrong\n", wrong, N);

    if (const char* path = std::getenv("NORVANE_SHOT_PATH")) {
        const std::vector<uint8_t> rgb = Testing::Rgb8From5551(pixels);
        std::printf("shot %s\n", stbi_write_png(path, 320, 240, 3, rgb.data(), 320 * 3) ? "written" : "failed");
    }
    interp.Destroy();
    return 0;
}

// The scene drawn whole, then with its copied rectangle (or its triangle, by its model-view
// matrix) moved twice by (8, 6) pixels: those pictures are drawn over the last one in part, and
// the last must equal the moved scene drawn whole (read after it). At four samples the picture read
// is the window's, resolved in part through the copy kept of it from the second move on. With two
// screens the lists go to the game's two screen images in turn, the draw moving at every list:
// each is drawn in part over the picture of its own screen's frame buffer, two lists back.
int MovedDrawScenario(uint32_t msaa, int screens, bool triangle) {
    dup2(STDOUT_FILENO, STDERR_FILENO);
    GlTest::Harness h(320, 240);
    if (!h.Ok()) {
        return 2;
    }
    Testing::FakeWindowBackend window;
    window.log.enabled = false;
    window.width = 320;
    window.height = 240;
    Fast::Interpreter interp;
    interp.Init(&window, h.api.get(), "Game", false, 320, 240, 0, 0);
    interp.SetMsaaLevel(msaa);
    interp.pictures.show_equal_pictures_again = true;

    Testing::TexturedScene scene;
    alignas(8) static uint8_t screenMemory[2][16];
    Testing::GfxList outer;
    outer.Op(Fast::G_SETCIMG, (2u << 19) | (320 - 1), Testing::GfxList::Ptr(screenMemory[0]));
    outer.Call(scene.list.data()).End();
    int lists = 0;
    auto frame = [&] {
        outer.cmds[0].w1 = Testing::GfxList::Ptr(screenMemory[screens == 2 ? lists++ % 2 : 0]);
        interp.BeginFrame();
        interp.Run(screens == 2 || triangle ? outer.data() : scene.list.data());
        interp.EndFrame();
        return GlTest::Read5551(*h.api, msaa >= 2 ? 0 : interp.output.game_framebuffer);
    };
    Gfx* rect = nullptr;
    for (Gfx& c : scene.list.cmds) {
        if ((c.w0 >> 24) == Fast::G_TEXRECT) {
            rect = &c;
        }
    }
    if (rect == nullptr) {
        return 4;
    }
    // The first run starts from the interpreter's first state, the second from the one the list
    // leaves, as the moved ones do. A triangle is drawn in part in a list that paints the whole
    // screen over, which the fill does of the screen image the outer list names.
    float moved[2] = {0, 0};
    auto step = [&](float dx, float dy) {
        if (!triangle) {
            rect->w0 += static_cast<uint64_t>(dx) * 4 << 12 | static_cast<uint64_t>(dy) * 4;
            rect->w1 += static_cast<uint64_t>(dx) * 4 << 12 | static_cast<uint64_t>(dy) * 4;
            return;
        }
        moved[0] += dx;
        moved[1] += dy;
        const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, moved[0], moved[1], 0, 1};
        scene.identity = Testing::ConsoleMatrix::FromRowMajor(m);
    };
    std::vector<uint16_t> inPart;
    if (screens == 2) {
        // One whole picture for each screen, then two in part for each (but the first: the
        // screen's first list started from the interpreter's first state), moved by half as much.
        for (int i = 0; i < 6; i++) {
            if (i >= 2) {
                step(4, 3);
            }
            inPart = frame();
        }
        lists--;  // the whole drawing into the last one's screen
    } else {
        frame();
        frame();
        for (int i = 0; i < 2; i++) {
            step(8, 6);
            inPart = frame();
        }
    }
    std::printf("%llu drawn in part\n", static_cast<unsigned long long>(interp.pictures.pictures_drawn_in_part));
    interp.pictures.show_equal_pictures_again = false;
    const std::vector<uint16_t> whole = frame();
    if (inPart.size() != 320u * 240u || whole.size() != inPart.size()) {
        std::printf("read %zu and %zu pixels\n", inPart.size(), whole.size());
        return 3;
    }
    size_t differ = 0;
    for (size_t i = 0; i < whole.size(); i++) {
        differ += inPart[i] != whole[i] ? 1 : 0;
    }
    // The rectangle's first texel (the triangle's red one) at its last place, the background where
    // its first corner was.
    const uint16_t there = triangle ? inPart[static_cast<size_t>(40) * 320 + 40] : inPart[static_cast<size_t>(52) * 320 + 216];
    const uint16_t left = triangle ? inPart[static_cast<size_t>(22) * 320 + 22] : inPart[static_cast<size_t>(40) * 320 + 200];
    std::printf("%zu pixels differ; moved %04x left %04x\n", differ, there, left);
    interp.Destroy();
    return there == Testing::Rgba5551(triangle ? 31 : 0, 0, triangle ? 0 : 31, true) &&
                   left == Testing::Rgba5551(0, 0, 16, true)
               ? 0
               : 5;
}

int TexturedSceneFrames(int frames) {
    Testing::TexturedScene scene;
    return DrawsScenarioFrames(scene.list.data(), Testing::kTexturedSceneProbes, frames);
}

const bool kRegistered = GlTest::RegisterChildScenario("interpreter-draws", [] { return TexturedSceneFrames(1); });
const bool kRegisteredMissing = GlTest::RegisterChildScenario("interpreter-draws-missing-texture", [] {
    Testing::MissingTextureScene scene;
    return DrawsScenarioFrames(scene.list.data(), Testing::kMissingTextureProbes, 1);
});
const bool kRegisteredMoved =
    GlTest::RegisterChildScenario("interpreter-draws-moved", [] { return MovedDrawScenario(1, 1, false); }) &&
    GlTest::RegisterChildScenario("interpreter-draws-moved-msaa", [] { return MovedDrawScenario(4, 1, false); }) &&
    GlTest::RegisterChildScenario("interpreter-draws-moved-screens", [] { return MovedDrawScenario(1, 2, false); }) &&
    GlTest::RegisterChildScenario("interpreter-draws-moved-screens-msaa", [] { return MovedDrawScenario(4, 2, false); });
const bool kRegisteredMovedTriangle =
    GlTest::RegisterChildScenario("interpreter-draws-triangle", [] { return MovedDrawScenario(1, 1, true); }) &&
    GlTest::RegisterChildScenario("interpreter-draws-triangle-msaa", [] { return MovedDrawScenario(4, 1, true); }) &&
    GlTest::RegisterChildScenario("interpreter-draws-triangle-screens", [] { return MovedDrawScenario(1, 2, true); }) &&
    GlTest::RegisterChildScenario("interpreter-draws-triangle-screens-msaa", [] { return MovedDrawScenario(4, 2, true); });
const bool kRegisteredAgain =
    GlTest::RegisterChildScenario("interpreter-draws-again", [] { return TexturedSceneFrames(5); });

}  // namespace

TEST(OpenGLInterpreter, FillTriangleAndCopyRectangleReachTheGameFramebuffer) {
    ASSERT_TRUE(kRegistered);
    int code = -1;
    const std::string out = GlTest::RunChild("interpreter-draws", {"PORT_GL_CHECK=1"}, &code);
    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(out.find("0 of 9 probes wrong"), std::string::npos) << out;
    EXPECT_EQ(out.find("[gl]"), std::string::npos) << out;
}

// A texture that has no image (its tile loads nothing) is sampled as one opaque white texel, as
// on Vulkan and Direct3D 11 (it was sampled black here).
TEST(OpenGLInterpreter, ATextureWithoutAnImageIsSampledWhite) {
    ASSERT_TRUE(kRegisteredMissing);
    int code = -1;
    const std::string out = GlTest::RunChild("interpreter-draws-missing-texture", {"PORT_GL_CHECK=1"}, &code);
    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(out.find("0 of 3 probes wrong"), std::string::npos) << out;
    EXPECT_EQ(out.find("[gl]"), std::string::npos) << out;
}

TEST(OpenGLInterpreter, AnUnchangedSceneShownAgainKeepsItsPixels) {
    ASSERT_TRUE(kRegisteredAgain);
    int code = -1;
    const std::string out = GlTest::RunChild("interpreter-draws-again", {"PORT_GL_CHECK=1"}, &code);
    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(out.find("2 shown again"), std::string::npos) << out;
    EXPECT_NE(out.find("0 of 9 probes wrong"), std::string::npos) << out;
    EXPECT_EQ(out.find("[gl]"), std::string::npos) << out;
}

namespace {

// The moved-draw scenarios of one kind (`name`, then -msaa, -screens, -screens-msaa): each draws
// its last picture in part and equal to the one drawn whole.
void ExpectMovedDrawnInPart(const std::string& name) {
    for (const auto& [suffix, inPart] : {std::pair{"", "2 drawn in part"},
                                         {"-msaa", "2 drawn in part"},
                                         {"-screens", "3 drawn in part"},
                                         {"-screens-msaa", "3 drawn in part"}}) {
        const std::string scenario = name + suffix;
        SCOPED_TRACE(scenario);
        int code = -1;
        const std::string out = GlTest::RunChild(scenario, {"PORT_GL_CHECK=1"}, &code);
        EXPECT_EQ(code, 0) << out;
        EXPECT_NE(out.find(inPart), std::string::npos) << out;
        EXPECT_NE(out.find("0 pixels differ"), std::string::npos) << out;
        EXPECT_EQ(out.find("[gl]"), std::string::npos) << out;
    }
}

}  // namespace

TEST(OpenGLInterpreter, AMovedRectangleDrawnInPartGivesTheWholePicture) {
    ASSERT_TRUE(kRegisteredMoved);
    ExpectMovedDrawnInPart("interpreter-draws-moved");
}

TEST(OpenGLInterpreter, AMovedTriangleDrawnInPartGivesTheWholePicture) {
    ASSERT_TRUE(kRegisteredMovedTriangle);
    ExpectMovedDrawnInPart("interpreter-draws-triangle");
}

// The interpreter's frame cycle on the real OpenGL API.

#include <gtest/gtest.h>

#include <cstdio>

#include "GlTestSupport.h"
#include "fast/Interpreter.h"
#include "testing/FakeWindowBackend.h"
#include "testing/GfxListBuilder.h"

namespace {

// Three frames of an empty display list; prints the game frame buffer's pixels that are not opaque
// black, then "done".
int ThreeFramesScenario() {
    GlTest::Harness h(320, 240);
    if (!h.Ok()) {
        return 2;
    }
    Testing::FakeWindowBackend window;
    window.width = 320;
    window.height = 240;
    Fast::Interpreter interp;
    interp.Init(&window, h.api.get(), "Norvane", false, 320, 240, 0, 0, h.cvars, h.resources);
    for (int frame = 0; frame < 3; frame++) {
        interp.BeginFrame();
        Testing::GfxList list;
        list.End();
        interp.Run(list.data());
        interp.EndFrame();
    }
    const int fb = interp.output.game_framebuffer;
    const auto pixels = GlTest::Read5551(*h.api, fb);
    size_t other = 0;
    for (uint16_t p : pixels) {
        other += p != GlTest::To5551(0, 0, 0, true) ? 1 : 0;
    }
    std::printf("frame buffer %d: %zu pixels, %zu not opaque black\n", fb, pixels.size(), other);
    h.api->EndFrame();  // anything left pending is reported here too
    interp.Destroy();
    std::printf("done\n");
    return 0;
}

const bool kRegistered = GlTest::RegisterChildScenario("three-frames", &ThreeFramesScenario);

TEST(InterpreterOnOpenGL, ThreeFramesReadBackOpaqueBlackWithNoOpenGLError) {
    int code = -1;
    const std::string out = GlTest::RunChild("three-frames", {"PORT_GL_CHECK=1"}, &code, true);
    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(out.find(" not opaque black"), std::string::npos) << out;
    EXPECT_NE(out.find(", 0 not opaque black"), std::string::npos) << out;
    EXPECT_EQ(out.find("[gl] error"), std::string::npos) << out;
    EXPECT_NE(out.find("done"), std::string::npos) << out;
}

}  // namespace

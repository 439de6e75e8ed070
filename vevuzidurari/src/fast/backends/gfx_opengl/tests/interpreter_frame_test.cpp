// The interpreter's frame cycle on the real OpenGL API: three frames of a small list, then the
// game frame buffer read back, with the API's error check on (in a child process, since the
// check switch is read once).

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "GlTestSupport.h"
#include "fast/Interpreter.h"
#include "testing/FakeWindowBackend.h"
#include "testing/GfxListBuilder.h"

namespace {

int InterpreterFramesScenario() {
    dup2(STDOUT_FILENO, STDERR_FILENO);  // the API's error lines reach the parent too
    GlTest::Harness h(64, 48);
    if (!h.Ok()) {
        return 2;
    }
    Testing::FakeWindowBackend window;
    window.log.enabled = false;
    window.width = 64;
    window.height = 48;
    Fast::Interpreter interp;
    interp.Init(&window, h.api.get(), "Game", false, 64, 48, 0, 0);

    const Testing::ConsoleMatrix identity = Testing::ConsoleMatrix::Identity();
    const Testing::ConsoleVertex vertices[3] = {{-10, -10, 0, 0, 0, 0, {255, 0, 0, 255}},
                                                {10, -10, 0, 0, 64, 0, {0, 255, 0, 255}},
                                                {0, 10, 0, 0, 0, 64, {0, 0, 255, 255}}};
    const uint32_t colour[4] = {4, 15, 6, 7}, alpha[4] = {7, 7, 7, 4};
    Testing::GfxList list;
    list.Matrix(&identity, Fast::G_MTX_LOAD_F3DEX2 | Fast::G_MTX_PROJECTION_F3DEX2);
    list.Matrix(&identity, Fast::G_MTX_LOAD_F3DEX2);
    list.SetOtherMode(0, 0x00552078).Combine(colour, alpha, colour, alpha).Vertices(vertices, 3, 0).Tri1(0, 1, 2);
    list.End();
    for (int frame = 0; frame < 3; frame++) {
        interp.BeginFrame();
        interp.Run(list.data());
        interp.EndFrame();
    }
    const std::vector<uint16_t> pixels = GlTest::Read5551(*h.api, interp.output.game_framebuffer);
    size_t black = 0;
    for (uint16_t p : pixels) {
        black += p == 0x0001 ? 1 : 0;
    }
    std::printf("%zu of %zu opaque black\n", black, pixels.size());
    interp.Destroy();
    return 0;
}

const bool kRegistered = GlTest::RegisterChildScenario("interpreter-frames", &InterpreterFramesScenario);

}  // namespace

TEST(OpenGLInterpreter, ThreeFramesLeaveTheGameFramebufferOpaqueBlackWithoutErrors) {
    ASSERT_TRUE(kRegistered);
    int code = -1;
    const std::string out = GlTest::RunChild("interpreter-frames", {"PORT_GL_CHECK=1"}, &code);
    EXPECT_EQ(code, 0) << out;
    EXPECT_EQ(out, "3072 of 3072 opaque black\n");
    EXPECT_EQ(out.find("[gl]"), std::string::npos) << out;
}

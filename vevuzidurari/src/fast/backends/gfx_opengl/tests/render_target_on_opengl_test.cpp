// Render targets on the real OpenGL API: an off-screen colour image is drawn and read back into
// game memory.

#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "GlTestSupport.h"
#include "fast/DryWalks.h"
#include "fast/Interpreter.h"
#include "testing/FakeWindowBackend.h"
#include "testing/GfxListBuilder.h"

namespace {

using namespace Fast;

// A 64 x 32 target filled red; when the list moves on to the screen its read-back starts, and a
// texture image in its memory stores the pixels into game memory. Prints the game memory pixels
// of rows 0 and 20 and whether the target is still found for sampling.
int TargetRoundTripScenario() {
    GlTest::Harness h(320, 240);
    if (!h.Ok()) {
        return 2;
    }
    Testing::FakeWindowBackend window;
    window.width = 320;
    window.height = 240;
    Interpreter interp;
    interp.Init(&window, h.api.get(), "Norvane", false, 320, 240, 0, 0, h.cvars, h.resources);
    std::vector<uint8_t> image(64 * 32 * 2, 0);
    std::vector<uint8_t> screen(320 * 240 * 2, 0);
    const auto at = [](const std::vector<uint8_t>& v) { return reinterpret_cast<uintptr_t>(v.data()); };

    interp.BeginFrame();
    Testing::GfxList l;
    l.Op(G_SETCIMG, (2u << 19) | 63, at(image));
    l.Op(G_SETSCISSOR, 0, (256u << 12) | 128u);
    l.SetOtherMode(3u << 20, 0);  // fill cycle
    l.FillColor(0xF801F801u);      // red
    l.Op(G_FILLRECT, (63u * 4) << 12 | (31u * 4), 0);
    l.Op(G_SETCIMG, (2u << 19) | 319, at(screen));
    l.Op(G_SETSCISSOR, 0, (1280u << 12) | 960u);
    // Reading the image's memory stores the read-back first.
    l.SetTextureImage(0, 2, 64, at(image) + 16 * 128);
    l.End();
    interp.Run(l.data());
    std::printf("memory row 0: %02x%02x row 20: %02x%02x\n", image[0], image[1], image[20 * 128], image[20 * 128 + 1]);
    const RenderTarget* target = nullptr;
    std::printf("target %s\n", gfx_rtt_find_for_texture(at(image) + 16 * 128, &target, nullptr, nullptr) ? "intact" : "gone");
    interp.EndFrame();
    interp.Destroy();
    std::printf("done\n");
    return 0;
}

const bool kRegistered = GlTest::RegisterChildScenario("target-round-trip", &TargetRoundTripScenario);

TEST(RenderTargetOnOpenGL, DrawnAndReadBackIntoGameMemory) {
    int code = -1;
    const std::string out = GlTest::RunChild("target-round-trip", {"PORT_GL_CHECK=1"}, &code, true);
    ASSERT_EQ(code, 0) << out;
    // Game memory holds the drawn pixels, big-endian 5551.
    EXPECT_NE(out.find("memory row 0: f801 row 20: f801"), std::string::npos) << out;
    // The stored pixels keep the target intact: later loads from it sample the frame buffer.
    EXPECT_NE(out.find("target intact"), std::string::npos) << out;
    EXPECT_EQ(out.find("[gl] error"), std::string::npos) << out;
}

}  // namespace

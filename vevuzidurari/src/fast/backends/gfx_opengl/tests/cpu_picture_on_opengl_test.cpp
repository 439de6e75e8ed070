// Pictures the game's CPU draws, shown for real on the OpenGL API: the video interface's present
// list (the buffer as its own colour image, copied onto itself in strips of 6 rows) for two
// buffers in turn, read back the way the window shows them: the game frame buffer's texture as the
// GUI samples it (bottom row first), or the window itself when the picture was resolved into it.

#include <gtest/gtest.h>

#include <GL/glew.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "GlTestSupport.h"
#include "fast/Interpreter.h"
#include "testing/FakeWindowBackend.h"
#include "testing/GfxListBuilder.h"

namespace {

constexpr int kW = 320, kH = 240, kStripRows = 6;
constexpr uint16_t kGreen = 31 << 6 | 1;

uint16_t Pattern(int x, int y, int frame) {
    return static_cast<uint16_t>(((x + 5 * frame) & 0x1F) << 11 | ((y + frame) & 0x1F) << 1 | 1);
}

// The buffer in the console's byte order.
void Fill(std::vector<uint16_t>& buffer, int frame) {
    for (int y = 0; y < kH; y++) {
        for (int x = 0; x < kW; x++) {
            const uint16_t p = Pattern(x, y, frame);
            auto* bytes = reinterpret_cast<uint8_t*>(&buffer[static_cast<size_t>(y) * kW + x]);
            bytes[0] = static_cast<uint8_t>(p >> 8);
            bytes[1] = static_cast<uint8_t>(p);
        }
    }
}

// The present list: with `marked`, the marker that the buffer's memory holds the picture; with
// `fillFirst`, the screen is filled green before the strips.
void PresentList(Testing::GfxList& l, const std::vector<uint16_t>& buffer, bool marked, bool fillFirst) {
    const auto word = [](const void* p) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p)); };
    l.Raw(0xE7000000, 0);
    if (marked) {
        l.Raw(0x00510001, 0);  // G_NOOP kind 81, value 1
    }
    l.Raw(0xFF10013F, word(buffer.data())).Raw(0xED000000, 0x005003C0);
    if (fillFirst) {
        l.SetOtherMode(3u << 20, 0).FillColor(kGreen * 0x10001u).FillRect(0, 0, (kW - 1) * 4, (kH - 1) * 4);
    }
    l.Raw(0xE3000A01, 0).Raw(0xE200001C, 0x0F0A4000).Raw(0xFCFFFFFF, 0xFFFCF279).Raw(0xE3000C00, 0);
    l.Raw(0xE3001201, 0).Raw(0xE3001001, 0);
    for (int k = 0; k < kH / kStripRows; k++) {
        const uint64_t top = static_cast<uint64_t>(k) * kStripRows * 4;
        l.Raw(0xFD10013F, word(buffer.data() + static_cast<size_t>(k) * kStripRows * kW));
        l.Raw(0xF510A000, 0x07080200).Raw(0xE6000000, 0).Raw(0xF4000000, 0x074FC014).Raw(0xE7000000, 0);
        l.Raw(0xF510A000, 0x00080200).Raw(0xF2000000, 0x004FC014);
        l.Raw(0xE4500000 + top + kStripRows * 4, top).Raw(0xE1000000, 0).Raw(0xF1000000, 1024u << 16 | 1024);
    }
    l.Raw(0xE9000000, 0).End();
}

// The picture as the window shows it, RGBA5551 from the top row.
std::vector<uint16_t> Shown(Fast::GfxRenderingAPIOGL& api, const Fast::Interpreter& interp) {
    const int id = interp.output.game_texture_id != 0 ? interp.output.game_texture_fb : 0;
    const auto& fb = api.GetFramebufferRecord(id);
    std::vector<uint8_t> rgba(static_cast<size_t>(kW) * kH * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fb.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<uint16_t> picture(static_cast<size_t>(kW) * kH);
    for (int y = 0; y < kH; y++) {
        for (int x = 0; x < kW; x++) {
            const uint8_t* p = &rgba[(static_cast<size_t>(kH - 1 - y) * kW + x) * 4];
            picture[static_cast<size_t>(y) * kW + x] = GlTest::To5551(p[0], p[1], p[2], p[3] != 0);
        }
    }
    return picture;
}

// Three presents of two buffers in turn (a new frame buffer for the second, the first again), then
// a game list that fills the screen and copies the buffer onto itself unmarked. Prints the number
// of wrong pixels of each picture.
int CpuPictureScenario() {
    dup2(STDOUT_FILENO, STDERR_FILENO);
    GlTest::Harness h(kW, kH);
    if (!h.Ok()) {
        return 2;
    }
    Testing::FakeWindowBackend window;
    window.log.enabled = false;
    window.width = kW;
    window.height = kH;
    Fast::Interpreter interp;
    interp.Init(&window, h.api.get(), "Norvane", false, kW, kH, 0, 0, h.cvars, h.resources);
    interp.output.msaa_level = static_cast<uint32_t>(std::atoi(std::getenv("CPU_PICTURE_MSAA")));
    std::vector<uint16_t> buffers[2] = {std::vector<uint16_t>(kW * kH), std::vector<uint16_t>(kW * kH)};
    for (int frame = 1; frame <= 4; frame++) {
        std::vector<uint16_t>& buffer = buffers[frame & 1];
        Fill(buffer, frame);
        const bool gameCopy = frame == 4;
        Testing::GfxList l;
        PresentList(l, buffer, !gameCopy, gameCopy);
        interp.BeginFrame();
        interp.Run(l.data());
        const std::vector<uint16_t> picture = Shown(*h.api, interp);
        int wrong = 0;
        for (int y = 0; y < kH; y++) {
            for (int x = 0; x < kW; x++) {
                const uint16_t want = gameCopy ? kGreen : Pattern(x, y, frame);
                const uint16_t got = picture[static_cast<size_t>(y) * kW + x];
                if (got != want && wrong++ == 0) {
                    std::printf("first wrong at %d,%d: %04x, not %04x\n", x, y, got, want);
                }
            }
        }
        std::printf("%s %d: %d wrong\n", gameCopy ? "game copy" : "present", frame, wrong);
        interp.EndFrame();
    }
    interp.Destroy();
    return 0;
}

const bool kRegistered = GlTest::RegisterChildScenario("cpu-picture", &CpuPictureScenario);

}  // namespace

// Each present shows its buffer exactly, upright, with and without multisampling; a game's own copy
// of the frame buffer onto itself still draws nothing, so the fill stays.
TEST(CpuPictureOnOpenGL, PresentsShowTheBufferUprightAndAGameSelfCopyStaysSkipped) {
    ASSERT_TRUE(kRegistered);
    for (const char* msaa : {"1", "4"}) {
        SCOPED_TRACE(std::string("MSAA ") + msaa);
        int code = -1;
        const std::string out =
            GlTest::RunChild("cpu-picture", {"PORT_GL_CHECK=1", std::string("CPU_PICTURE_MSAA=") + msaa}, &code);
        EXPECT_EQ(code, 0) << out;
        EXPECT_EQ(out, "present 1: 0 wrong\npresent 2: 0 wrong\npresent 3: 0 wrong\ngame copy 4: 0 wrong\n");
    }
}

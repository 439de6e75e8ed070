// The subtitles for real: a list of a green background and the frame end's subtitles runs through
// the interpreter on OpenGL (the program's window under the display scripts/test gives), and the
// game picture read back holds the box darkened over the green, white glyphs on their rows and
// the green untouched around it, in both resolutions. Glyphs come from the fakes (12 x 24 white
// blocks advancing 14). With NORVANE_SHOT_DIR set, the pictures are written there as
// subtitles-two-lines.png and subtitles-wrapped-japanese-low-resolution.png.
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "enhancements/subtitles/subtitles.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "host/address/link_tables.h"
#include "host/lang/lang_internal.h"
#include "host/runtime/rt_env.h"
#include "testing/HeadlessGui.h"
#include "testing/ReadBackWindow.h"
#include "vev/bridge/consolevariablebridge.h"
#include "pending_fakes.h"

namespace {

struct Rgb {
    int r, g, b;
};

class SubtitlePixels : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "needs a display (scripts/test runs the tests under Xvfb)";
        }
        made_ = Testing::OpenReadBackWindow(env_, 640, 480);
        if (made_.window == nullptr) {
            GTEST_SKIP() << "no OpenGL window";
        }
        link_install(&game_link);
        CVarBridgeSetInstance(env_.cvars);
        env_.cvars->SetInteger("gPort.Subtitles", 1);
        port_text_set_for_tests(
            "id,en,note\n"
            "SUBTITLE_ANNOUNCER_2005,WHAT A MATCH WE HAVE SEEN TODAY FOLKS,\n"
            "SUBTITLE_ANNOUNCER_2006,\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86\xE3\x81\x88\xE3\x81\x8A"
            "\xE3\x81\x8B\xE3\x81\x8D\xE3\x81\x8F\xE3\x81\x91\xE3\x81\x93\xE3\x81\x95\xE3\x81\x97"
            "\xE3\x81\x99\xE3\x81\x9B\xE3\x81\x9D\xE3\x81\x9F\xE3\x81\xA1\xE3\x81\xA4\xE3\x81\xA6"
            "\xE3\x81\xA8\xE3\x81\xAA\xE3\x81\xAB\xE3\x81\xAC\xE3\x81\xAD\xE3\x81\xAE\xE3\x80\x82,\n");
        KernelTesting::TheFakes().font_glyph = [this](uint32_t, int32_t size, int32_t* pitch, int32_t* width,
                                                      int32_t* advance) -> const uint8_t* {
            if (size != 24) {
                return nullptr;
            }
            *pitch = 16;
            *width = 12;
            *advance = 14;
            return glyph_.data();
        };
        subtitle_reset_for_tests();
        subtitle_set_voice_for_tests([] { return true; });
    }
    void TearDown() override {
        subtitle_set_voice_for_tests(nullptr);
        KernelTesting::TheFakes().font_glyph = nullptr;
        CVarBridgeSetInstance(nullptr);
        Gfx_ResetColorImage();
        gGfxWritePos = nullptr;
        Testing::CloseReadBackWindow(env_, made_);
    }

    // The game picture of one frame: green, then the subtitles of `line` at the resolution.
    void Draw(int32_t line, bool hi_res) {
        const int32_t w = hi_res ? 640 : 320, h = hi_res ? 480 : 240;
        native_w_ = w;
        native_h_ = h;
        list_.assign(4096, Gfx{});
        gGfxWritePos = list_.data();
        Gfx_InitImage(&screen_, 0, 2, w, h, pixels_);
        Gfx_SetColorImage(&gGfxWritePos, &screen_);
        gGfxWritePos = list_.data();
        Gfx_Append(&gGfxWritePos, 0xE7000000, 0);
        Gfx_Append(&gGfxWritePos, 0xE3000A01, 0x00300000);  // fill
        Gfx_Append(&gGfxWritePos, 0xED000000, uint32_t(w * 4) << 12 | uint32_t(h * 4));
        Gfx_Append(&gGfxWritePos, 0xF7000000, 0x07C107C1);  // green
        Gfx_Append(&gGfxWritePos, 0xF6000000 | uint32_t(w - 1) << 14 | uint32_t(h - 1) << 2, 0);
        subtitle_note_line(line);
        subtitle_draw(&gGfxWritePos, hi_res ? 1 : 0);
        Gfx_Append(&gGfxWritePos, 0xDF000000, 0);

        auto interpreter = made_.window->GetInterpreterWeak().lock();
        interpreter->SetNativeDimensions(float(w), float(h));
        made_.window->PrepareFrame();
        made_.window->DrawGraphicsCommands(list_.data(), Fast::MatrixReplacements{});
        interpreter->GetDimensions(&fb_w_, &fb_h_);
        picture_.assign(size_t(fb_w_) * fb_h_, 0);
        made_.window->GetRenderingApi()->ReadFramebufferPixels(interpreter->output.game_framebuffer, fb_w_, fb_h_,
                                                               picture_.data());
        made_.window->FinishFrame();
    }
    // The colour at a point of the layout (640 x 480 units), in 5-bit channels.
    Rgb At(int32_t x, int32_t y) const {
        const uint32_t px = uint32_t(x * int32_t(fb_w_) / 640);
        const uint32_t py = uint32_t(y * int32_t(fb_h_) / 480);
        const uint16_t v = picture_[size_t(py) * fb_w_ + px];
        return {v >> 11 & 31, v >> 6 & 31, v >> 1 & 31};
    }
    void Shot(const char* name) const {
        const char* dir = std::getenv("NORVANE_SHOT_DIR");
        if (dir == nullptr) {
            return;
        }
        std::vector<uint8_t> rgb(size_t(fb_w_) * fb_h_ * 3);
        for (size_t i = 0; i < picture_.size(); i++) {
            rgb[3 * i] = uint8_t((picture_[i] >> 11 & 31) * 255 / 31);
            rgb[3 * i + 1] = uint8_t((picture_[i] >> 6 & 31) * 255 / 31);
            rgb[3 * i + 2] = uint8_t((picture_[i] >> 1 & 31) * 255 / 31);
        }
        const std::string path = std::string(dir) + "/" + name;
        EXPECT_NE(stbi_write_png(path.c_str(), int(fb_w_), int(fb_h_), 3, rgb.data(), int(fb_w_) * 3), 0) << path;
    }

    Testing::GuiContext env_;
    Testing::OpenGlTestWindow made_;
    std::vector<uint8_t> glyph_ = std::vector<uint8_t>(16 * 24, 0xFF);
    std::vector<Gfx> list_;
    GfxImage screen_{};
    alignas(64) uint8_t pixels_[64] = {};
    std::vector<uint16_t> picture_;
    uint32_t fb_w_ = 0, fb_h_ = 0;
    int32_t native_w_ = 0, native_h_ = 0;
};

bool Green(const Rgb& c) {
    return c.r == 0 && c.g == 31 && c.b == 0;
}
// Green under black at alpha 160: about 31 x 95 / 255.
bool Darkened(const Rgb& c) {
    return c.r == 0 && c.b == 0 && c.g >= 9 && c.g <= 14;
}
bool White(const Rgb& c) {
    return c.r >= 29 && c.g >= 29 && c.b >= 29;
}

}  // namespace

TEST_F(SubtitlePixels, TwoLinesOverTheGreenInBothResolutions) {
    for (const bool hi_res : {true, false}) {
        SCOPED_TRACE(hi_res ? "640 x 480" : "320 x 240");
        subtitle_reset_for_tests();
        Draw(0x2005, hi_res);  // 37 characters of 14: two lines
        // The box from (64, 268) to (448, 336); line 0's top at 274, line 1's at 300.
        EXPECT_TRUE(Green(At(40, 300)));
        EXPECT_TRUE(Green(At(300, 250)));
        EXPECT_TRUE(Green(At(470, 320)));
        EXPECT_TRUE(Darkened(At(68, 300)));   // left of the text
        EXPECT_TRUE(Darkened(At(300, 332)));  // under the last line
        EXPECT_TRUE(White(At(76 + 6, 274 + 12)));   // "W"
        EXPECT_TRUE(White(At(76 + 6, 300 + 12)));   // the second line's first
        EXPECT_TRUE(Darkened(At(76 + 4 * 14 + 7, 274 + 12)));  // the space after "WHAT"
        if (hi_res) {
            Shot("subtitles-two-lines.png");
        }
    }
}

TEST_F(SubtitlePixels, AWrappedJapaneseLineKeepsItsFullStopOnTheSecondLine) {
    // 25 kana and the full stop: 25 fit in 360 units but the stop may not start a line, so the
    // first line takes 24 and the second the last kana and the stop.
    Draw(0x2006, false);
    EXPECT_TRUE(Darkened(At(68, 300)));
    EXPECT_TRUE(White(At(76 + 23 * 14 + 6, 274 + 12)));     // the first line's 24th
    EXPECT_TRUE(Darkened(At(76 + 24 * 14 + 6, 274 + 12)));  // nothing after it
    EXPECT_TRUE(White(At(76 + 14 + 6, 300 + 12)));          // the stop, second on line 2
    EXPECT_TRUE(Darkened(At(76 + 2 * 14 + 6, 300 + 12)));
    Shot("subtitles-wrapped-japanese-low-resolution.png");
}

// The subtitles over a 640 x 480 colour image: which frames draw the line, where its box and
// glyphs go in both resolutions, the test line, and the setting. Glyphs come from the fakes: every
// letter 12 x 24 advancing 14, no glyph for U+1F600.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "enhancements/subtitles/subtitles.h"
#include "graphics/display_list.h"
#include "host/lang/lang_internal.h"
#include "host/runtime/rt_env.h"
#include "testing/TempDir.h"
#include "vev/bridge/consolevariablebridge.h"
#include "vev/config/Config.h"
#include "vev/config/ConsoleVariable.h"
#include "pending_fakes.h"

namespace {

using KernelTesting::TheFakes;

// Packs a screen position the way the rectangle command stores it: the whole pixel sits above two
// fraction bits, with x from bit 14 and y from bit 2. At(64, 268) is 0x100000 | 0x430 = 0x100430.
uint32_t At(int32_t x, int32_t y) {
    return uint32_t(x & 0x3FF) << 14 | uint32_t(y & 0x3FF) << 2;
}

// What the fake voice answers. It is at file level because the lambda given to
// subtitle_set_voice_for_tests captures nothing.
bool gSpeaking = false;

class Subtitles : public ::testing::Test {
  protected:
    void SetUp() override {
        config_ = std::make_shared<Vev::Config>(dir_.File("norvane.cfg.json"));
        cvars_ = std::make_shared<Vev::ConsoleVariable>(config_);
        CVarBridgeSetInstance(cvars_);
        CVarSetInteger("gPort.Subtitles", 1);
        port_text_set_for_tests(
            "id,en,note\n"
            "SUBTITLE_ANNOUNCER_2005,AB CD,\n"
            "SUBTITLE_ANNOUNCER_2006,ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJ,\n"
            "SUBTITLE_ANNOUNCER_2007,A\xF0\x9F\x98\x80" "B,\n");
        TheFakes().font_glyph = [this](uint32_t c, int32_t size, int32_t* pitch, int32_t* width,
                                       int32_t* advance) -> const uint8_t* {
            // Only size 24 is answered, so the low resolution test passes only if the drawing asks
            // for the same glyphs and halves them itself. Null means the font has no such letter.
            if (size != 24 || c == 0x1F600 || (c == '?' && !question_)) {
                return nullptr;
            }
            *pitch = 16;
            *width = c == ' ' ? 0 : 12;
            *advance = 14;
            return texels_.data();
        };
        list_.assign(8192, Gfx{});
        Gfx_InitImage(&screen_, 0, 2, 640, 480, pixels_);
        gGfxWritePos = list_.data();
        // This writes a command into the list, but Frame rewinds to the list's start, so it is not
        // counted among a frame's commands.
        Gfx_SetColorImage(&gGfxWritePos, &screen_);
        subtitle_reset_for_tests();
        subtitle_set_voice_for_tests([] { return gSpeaking; });
        gSpeaking = false;
    }
    void TearDown() override {
        subtitle_set_voice_for_tests(nullptr);
        subtitle_reset_for_tests();
        // The lambda holds this fixture's pointer, so it has to go before the fixture is
        // destroyed.
        TheFakes().font_glyph = nullptr;
        unsetenv("PORT_SUBTITLE_TEST");
        rt_env_reset_for_tests();
        Gfx_ResetColorImage();
        gGfxWritePos = nullptr;
        CVarBridgeSetInstance(nullptr);
    }
    // The texture rectangles (upper-left, lower-right words) one frame end writes: the box first,
    // then a glyph each.
    std::vector<std::pair<uint32_t, uint32_t>> Frame(int32_t hi_res = 1) {
        gGfxWritePos = list_.data();
        subtitle_draw(&gGfxWritePos, hi_res);
        std::vector<std::pair<uint32_t, uint32_t>> rects;
        for (const Gfx* g = list_.data(); g < gGfxWritePos; g++) {
            // 0xE4 is the texture rectangle's opcode. Its first word carries the lower right
            // corner below the opcode and its second the upper left. The second word is kept
            // unmasked, so a tile number other than 0 would make the comparisons with At fail.
            if ((g->w0 >> 24) == 0xE4) {
                rects.emplace_back(uint32_t(g->w1), uint32_t(g->w0) & 0xFFFFFF);
            }
        }
        return rects;
    }
    // Asking draws a frame, so each call also counts as one quiet frame when the voice is silent.
    bool Drawn() { return !Frame().empty(); }

    Testing::TempDir dir_{"subtitles"};
    std::shared_ptr<Vev::Config> config_;
    std::shared_ptr<Vev::ConsoleVariable> cvars_;
    std::vector<uint8_t> texels_ = std::vector<uint8_t>(16 * 24, 0xFF);
    bool question_ = true;
    std::vector<Gfx> list_;
    GfxImage screen_{};
    // Only the address is used: the tests read the commands and nothing renders them.
    alignas(64) uint8_t pixels_[64] = {};
};

}  // namespace

TEST_F(Subtitles, ALineStaysWhileTheVoiceSpeaksAndFortyFiveFramesAfterAndANewOneReplacesIt) {
    EXPECT_FALSE(Drawn());
    subtitle_note_line(0x1FFF);  // not a line
    subtitle_note_line(0x4005);
    EXPECT_FALSE(Drawn());
    subtitle_note_line(0x2005);
    gSpeaking = true;
    for (int i = 0; i < 100; i++) {
        ASSERT_TRUE(Drawn()) << "speaking, frame " << i;
    }
    gSpeaking = false;
    int quiet = 0;
    // The loop counts quiet frames that still draw. The 45th draws nothing and ends it, which
    // leaves 44; the bound of 100 keeps a line that never hides from hanging the test.
    while (Drawn() && quiet < 100) {
        quiet++;
    }
    EXPECT_EQ(quiet, 44) << "the 45th quiet frame hides it";
    EXPECT_FALSE(Drawn());

    subtitle_note_line(0x2005);
    EXPECT_EQ(Frame().size(), 1u + 4u);  // the box, then A B C D (the space only advances)
    subtitle_note_line(0x2006);
    EXPECT_GT(Frame().size(), 1u + 30u);  // at once the next line's glyphs

    CVarSetInteger("gPort.Subtitles", 0);  // read at every frame
    EXPECT_FALSE(Drawn());
}

TEST_F(Subtitles, TheBoxAndTheGlyphsInBothResolutions) {
    // Line 0x2006 is 36 letters of 14: 25 fit in 360 units, so two lines.
    subtitle_note_line(0x2006);
    auto hi = Frame(1);
    ASSERT_EQ(hi.size(), 1u + 36u);
    // The box is the 360 units of text plus 12 on either side (64 to 448). Its top is two line
    // steps of 26 above 320, and the text starts 6 below that, at 274.
    EXPECT_EQ(hi[0], std::make_pair(At(64, 320 - 52), At(448, 336)));
    EXPECT_EQ(hi[1], std::make_pair(At(76, 326 - 52), At(76 + 12, 326 - 52 + 24)));
    EXPECT_EQ(hi[2], std::make_pair(At(76 + 14, 274), At(76 + 14 + 12, 298)));
    EXPECT_EQ(hi[26], std::make_pair(At(76, 326 - 26), At(76 + 12, 326 - 26 + 24)));  // the second line's first
    auto lo = Frame(0);
    ASSERT_EQ(lo.size(), hi.size());
    // Each coordinate is half the high resolution one: 64, 268, 448, 336 become 32, 134, 224, 168.
    EXPECT_EQ(lo[0], std::make_pair(At(32, 134), At(224, 168)));
    EXPECT_EQ(lo[1], std::make_pair(At(38, 137), At(44, 149)));
}

TEST_F(Subtitles, AMissingGlyphIsDrawnAsAQuestionMarkOrSkipped) {
    subtitle_note_line(0x2007);  // "A", U+1F600, "B"
    auto rects = Frame();
    ASSERT_EQ(rects.size(), 1u + 3u);
    // Two advances of 14 put the third glyph at 104, so the question mark took a full letter's
    // advance.
    EXPECT_EQ(rects[3].first, At(76 + 28, 300));
    subtitle_reset_for_tests();
    question_ = false;
    subtitle_note_line(0x2007);
    rects = Frame();
    ASSERT_EQ(rects.size(), 1u + 2u);
    EXPECT_EQ(rects[2].first, At(76 + 14 + 12, 300));  // half the size skipped
}

TEST_F(Subtitles, TheTestLineIsShownAllTheTimeAndABadOneNowhere) {
    setenv("PORT_SUBTITLE_TEST", "2005", 1);
    rt_env_reset_for_tests();
    // 120 frames with a silent voice go well past the 45 that hide a normal line.
    for (int i = 0; i < 120; i++) {
        ASSERT_EQ(Frame().size(), 5u) << "frame " << i;
    }
    setenv("PORT_SUBTITLE_TEST", "zz", 1);
    rt_env_reset_for_tests();
    subtitle_reset_for_tests();
    testing::internal::CaptureStderr();
    // Two frames are drawn but the message is expected once, so a bad id must not be reported at
    // every frame.
    EXPECT_FALSE(Drawn());
    EXPECT_FALSE(Drawn());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "[subtitles] PORT_SUBTITLE_TEST=zz is not a line id (hexadecimal, up to 3FFF)\n");
}

// The mini-game library on the engine set-up: the library's demo program (the real kernel with its
// graphics thread and the OpenGL interpreter) draws its screen under a display, and the captured
// picture holds the strip sprite's rows (64 x 64 as three strips) across both strip seams, the four
// markers in their players' colours within their largest disc, all of it darkened by half, then the
// digits at their scales (2 and 0.57) and the white safe frame. With NORVANE_SHOT_DIR set, the
// picture is written there as minigame-library-strips-markers-digits.png.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "minigame_picture.h"
#include "synth_cart/Areas.h"
#include "synth_cart/Formats.h"
#include "testing/ProgramShots.h"
#include "testing/SyntheticCartRun.h"

#ifndef NORVANE_MINIGAME_DEMO
#error "NORVANE_MINIGAME_DEMO must name the program under test"
#endif

namespace {

using namespace MiniGamePicture;

using Testing::Rgb;

Rgb Stored(Rgb c) {
    return {Testing::Stored5(c.r), Testing::Stored5(c.g), Testing::Stored5(c.b)};
}
// Under the darkening's half.
Rgb Darkened(Rgb c) {
    const float keep = 1.0f - float(kDarken) / 255.0f;
    return Stored({int(float(Testing::Stored5(c.r)) * keep), int(float(Testing::Stored5(c.g)) * keep), int(float(Testing::Stored5(c.b)) * keep)});
}

Rgb StripTexel(int y) {
    return {4 * y, 200, 255 - 4 * y};
}

// The header, the drawing layer's tables, the mini-game library's area and the strip sprite.
SynthCart::Cart LibraryImage() {
    SynthCart::Cart cart;
    for (const auto* areas : {&SynthCart::BootAreas(), &SynthCart::OptionalAreas()}) {
        for (const SynthCart::Area& a : *areas) {
            const std::string name = a.name;
            if (name == "header" || name == "graphics-tables" || name == "minigame-library") {
                a.build(cart);
            }
        }
    }
    cart.SetArchiveFile(1, kStripFile, SynthCart::SpriteFile({SynthCart::Texels16(kStripSize, kStripSize, [](int, int y) {
                            const Rgb c = StripTexel(y);
                            return SynthCart::Rgba5551(uint8_t(c.r), uint8_t(c.g), uint8_t(c.b));
                        })}));
    cart.Finish();
    return cart;
}

void ExpectNear(const Rgb& got, const Rgb& want, const std::string& what, int tolerance = 12) {
    Testing::ExpectColourNear(got, want, what, tolerance);
}

TEST(MiniGameLibraryProgram, StripsMarkersDigitsDarkeningAndTheSafeFrame) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_MINIGAME_DEMO;
    o.shots = {40};
    const Testing::ProgramRun run = Testing::RunProgramOnCart(LibraryImage(), 70, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    for (const char* prefix : {"[gfx]", "[rom]", "[dma", "[threads]", "[freeze]", "[minigame]", "[geo]", "[resolve]"}) {
        EXPECT_TRUE(run.Lines(prefix).empty()) << prefix << " in:\n" << run.log;
    }
    const Testing::Capture* shot = run.StopShot();
    ASSERT_NE(shot, nullptr) << run.log;
    Testing::KeepShot(*shot, "minigame-library-strips-markers-digits.png");
    const Rgb background = Darkened({41, 41, 41});
    ExpectNear(Testing::PixelAt(*shot, 150, 120), background, "the darkened background");
    // The strip sprite: its centre at (160 + x, 120 - y), every row in place, the rows on both
    // sides of the seams (30 and 60) included.
    const float left = 160 + kStripX - kStripSize / 2.0f, top = 120 - kStripY - kStripSize / 2.0f;
    for (int row : {1, 15, 28, 29, 30, 31, 32, 45, 58, 59, 60, 61, 62}) {
        ExpectNear(Testing::PixelAt(*shot, left + 32, top + float(row) + 0.5f), Darkened(StripTexel(row)),
                   "strip row " + std::to_string(row), 14);
    }
    ExpectNear(Testing::PixelAt(*shot, left - 3, top + 30), background, "left of the sprite");
    ExpectNear(Testing::PixelAt(*shot, left + kStripSize + 3, top + 30), background, "right of the sprite");
    // The markers: each centre in its player's colour, nothing beyond the largest disc (16 units).
    for (int i = 0; i < 4; i++) {
        const SynthCart::Rgb c = SynthCart::kSynthMarkerColours[i];
        const float x = 160 + kMarkerX[i], y = 120 - kMarkerY;
        ExpectNear(Testing::PixelAt(*shot, x, y), Darkened({c.r, c.g, c.b}), "marker " + std::to_string(i), 16);
        ExpectNear(Testing::PixelAt(*shot, x, y - 19), background, "above marker " + std::to_string(i));
    }
    // The digits after the darkening: 3 at scale 2 (16 x 24), 7 at 0.57 (5 x 7).
    const SynthCart::Rgb big = SynthCart::kSynthDigitColours[kBigDigit], small = SynthCart::kSynthDigitColours[kSmallDigit];
    ExpectNear(Testing::PixelAt(*shot, kBigDigitX + 15.5f, kDigitY + 23.5f), Stored({big.r, big.g, big.b}), "the big digit's corner");
    ExpectNear(Testing::PixelAt(*shot, kBigDigitX + 17, kDigitY + 12), background, "right of the big digit");
    ExpectNear(Testing::PixelAt(*shot, kSmallDigitX + 2, kDigitY + 3), Stored({small.r, small.g, small.b}), "the small digit");
    ExpectNear(Testing::PixelAt(*shot, kSmallDigitX + 6, kDigitY + 3), background, "right of the small digit");
    // The safe frame's lines.
    const Rgb white = {255, 255, 255};
    ExpectNear(Testing::PixelAt(*shot, 160, 16.5f), white, "the safe frame's top");
    ExpectNear(Testing::PixelAt(*shot, 22.5f, 120), white, "the safe frame's left");
    ExpectNear(Testing::PixelAt(*shot, 298.5f, 200), white, "the safe frame's right");
    ExpectNear(Testing::PixelAt(*shot, 160, 224.5f), white, "the safe frame's bottom");
}

}  // namespace

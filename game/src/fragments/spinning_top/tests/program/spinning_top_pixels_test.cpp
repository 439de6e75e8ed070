// The spinning-top game's play frame on the engine set-up: the screen program (the real kernel with
// its graphics thread and the OpenGL interpreter) holds a play frame and the captured picture
// holds the HUD: the background picture, player 0's six knockout icons in their victims'
// colours (the row growing past the five slots), the timer's digits 4 and 5, and player 2's trail
// glow. The bowl and the tops are drawn by the scene the overlay's geo layout builds, which the
// synthetic image does not hold. With NORVANE_SHOT_DIR set, the picture is written there as
// spinning-top-screen-program.png.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "spinning_top_picture.h"
#include "synth_cart/Areas.h"
#include "testing/ProgramShots.h"
#include "testing/SyntheticCartRun.h"

#ifndef NORVANE_SPINNING_TOP_DEMO
#error "NORVANE_SPINNING_TOP_DEMO must name the program under test"
#endif

namespace {

using namespace SpinTopPicture;
using Testing::Rgb;

using Testing::StoredRgb;

Rgb Digit(int d) {
    const Rgb t = StoredRgb(SynthCart::kSynthDigitColours[d]);
    const int texel[3] = {t.r, t.g, t.b};
    int c[3];
    for (int k = 0; k < 3; k++) {
        c[k] = int(std::lround((kDigitPrim[k] * texel[k] + kDigitEnv[k] * (255 - texel[k])) / 255.0));
    }
    return {c[0], c[1], c[2]};
}

TEST(SpinTopScreenProgram, APlayFrameShowsTheKnockoutIconsTimerAndTrail) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_SPINNING_TOP_DEMO;
    o.env = {"SDL_AUDIO_DRIVER=dummy"};
    o.shots = {uint64_t(kShotAt)};
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(
        {"minigame-library", "minigame-pages", "spinning-top", "fragments", "graphics-tables"}, kShotAt + 30, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    for (const char* prefix : {"[gfx]", "[rom]", "[dma", "[minigame]", "[resolve]", "[fragment47]"}) {
        EXPECT_TRUE(run.Lines(prefix).empty()) << prefix << " in:\n" << run.log;
    }
    ASSERT_EQ(run.Lines("[spinning-top-demo] held in state 3: knockouts 6").size(), 1u) << run.log;
    const Testing::Capture* shot = Testing::FirstShot(run, o.shots[0], o.shots[0] + 10);
    ASSERT_NE(shot, nullptr) << run.log;
    Testing::KeepShot(*shot, "spinning-top-screen-program.png");
    Testing::ExpectColourNear(Testing::PixelAt(*shot, 8, 8), StoredRgb(SynthCart::kSynthSpinTopBackground),
                              "the background picture", 8);
    for (int k = 0; k < kKnockouts; k++) {
        Testing::ExpectColourNear(Testing::PixelAt(*shot, float(50 + 15 * k) + 6, 22 + 6),
                                  StoredRgb(SynthCart::kSynthSpinTopIcons[kVictims[k] + 1]),
                                  "knockout icon " + std::to_string(k), 8);
    }
    Testing::ExpectColourNear(Testing::PixelAt(*shot, 146, 23), Digit(4), "the digit 4", 40);
    Testing::ExpectColourNear(Testing::PixelAt(*shot, 162, 23), Digit(5), "the digit 5", 40);
    // The trail's glow (sprite file 151, white) at the top's place over the cleared screen.
    const Rgb glow = Testing::PixelAt(*shot, kTrailX, kTrailY);
    EXPECT_GT(glow.r + glow.g + glow.b, 600) << "the trail's glow at the top's place";
    const Rgb beside = Testing::PixelAt(*shot, kTrailX + 40, kTrailY);
    EXPECT_LT(beside.r + beside.g + beside.b, 60) << "the clear screen beside it";
}

}  // namespace

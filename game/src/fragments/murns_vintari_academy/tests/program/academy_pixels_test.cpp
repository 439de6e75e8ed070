// The academy's drawing on the engine set-up under Xvfb on OpenGL: the academy demo program (the
// real kernel with its graphics thread) runs the academy's entry with a demo screen. Its frame
// holds the background picture, the window tree, the pulsing scaled sprite, a burst and six grid
// cards (gradient, picture, name); once the screen stands still only the patch under the sprite
// is repainted, and what was drawn elsewhere stays. With NORVANE_SHOT_DIR set, the pictures are
// written there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "synth_cart/Areas.h"
#include "testing/ProgramShots.h"

#ifndef NORVANE_ACADEMY_DEMO
#error "NORVANE_ACADEMY_DEMO must name the program under test"
#endif

namespace {

using Testing::ColourNear;
using Testing::Rgb;
constexpr auto At = Testing::ScreenPixel;

// Background 4 at a screen pixel: its colour growing bluer downwards (the picture at twice its size).
SynthCart::Rgb Background(int y) {
    const SynthCart::Rgb top = SynthCart::kAcademyBackgroundRgb[0];
    return {top.r, top.g, uint8_t(std::min(255, top.b + y / 2 / 4))};
}

bool AnyNot(const Testing::Capture& c, int x, int y, int w, int h, int tolerance = 30) {
    for (int py = y; py < y + h; py += 2) {
        for (int px = x; px < x + w; px += 2) {
            if (!ColourNear(At(c, px, py), Background(py), tolerance)) {
                return true;
            }
        }
    }
    return false;
}

TEST(AcademyPixels, AFrameThenPatchesOnly) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_ACADEMY_DEMO;
    for (uint64_t f = 40; f < 400; f += 4) {
        o.shots.push_back(f);
    }
    const Testing::ProgramRun run =
        Testing::RunProgramOnSyntheticCart({"graphics-tables", "pictures", "academy", "game-font"}, 400, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_FALSE(run.Has("[ui]")) << run.log;
    EXPECT_FALSE(run.Has("[academy] grid scratch reused")) << run.log;
    const int px = SynthCart::kAcademyPatch[0] + SynthCart::kAcademyPatch[2] / 2;
    const int py = SynthCart::kAcademyPatch[1] + SynthCart::kAcademyPatch[3] / 2;
    // A frame with the burst in flight: the background, the sprite at the patch's middle, the
    // window, the burst's parts round (320, 300), the cards.
    const Testing::Capture* frame = Testing::FirstShot(run, 40, 200, [](const Testing::Capture& c) {
        return AnyNot(c, 240, 264, 160, 52) && ColourNear(At(c, 44, 401), SynthCart::Rgb{60, 110, 200}, 40);
    });
    ASSERT_NE(frame, nullptr) << run.log;
    Testing::KeepShot(*frame, "academy-frame.png");
    EXPECT_TRUE(ColourNear(At(*frame, 8, 100), Background(100)));
    EXPECT_TRUE(ColourNear(At(*frame, px, py), SynthCart::kAcademyEyeRgb, 40));
    EXPECT_TRUE(ColourNear(At(*frame, 450, 350), SynthCart::kAcademyWindowRgb, 40)) << "the window beside its message";
    // The cards: the gradient's top row, the picture in the middle, the name's glyphs below.
    for (int j = 0; j < 6; j++) {
        const int x = 40 + 96 * j, y = 400;
        EXPECT_TRUE(ColourNear(At(*frame, x + 4, y + 1), SynthCart::Rgb{60, 110, 200}, 40)) << j;
        const uint16_t c = SynthCart::SpeciesColour(j + 1, 0);
        const SynthCart::Rgb picture{uint8_t((c >> 11 & 31) * 255 / 31), uint8_t((c >> 6 & 31) * 255 / 31),
                                     uint8_t((c >> 1 & 31) * 255 / 31)};
        EXPECT_TRUE(ColourNear(At(*frame, x + 40, y + 24), picture, 40)) << j;
        bool name = false;
        for (int tx = x; tx < x + 80 && !name; tx++) {
            for (int ty = y + 44; ty < y + 60 && !name; ty++) {
                const Rgb t = At(*frame, tx, ty);
                name = t.r > 180 && t.g > 180 && t.b > 180;
            }
        }
        EXPECT_TRUE(name) << "the name of card " << j;
    }
    // Still: the block drawn on frames 60 and 61 stays, the patch's corner shows the background
    // again while the sprite pulses inside it.
    std::vector<const Testing::Capture*> still;
    for (const Testing::Capture& c : run.captures) {
        if (ColourNear(At(c, 620, 220), SynthCart::Rgb{255, 0, 255}, 40)) {
            still.push_back(&c);
        }
    }
    ASSERT_GE(still.size(), 4u) << run.log;
    Testing::KeepShot(*still.back(), "academy-patch-frame.png");
    for (const Testing::Capture* c : still) {
        EXPECT_TRUE(ColourNear(At(*c, px, py), SynthCart::kAcademyEyeRgb, 40)) << c->name;
        EXPECT_TRUE(ColourNear(At(*c, SynthCart::kAcademyPatch[0] + 1, SynthCart::kAcademyPatch[1] + 1),
                               Background(SynthCart::kAcademyPatch[1] + 1), 30))
            << c->name;
    }
}

}  // namespace

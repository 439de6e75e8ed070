// The battle cameras on the engine set-up: the battle picture program (the real kernel with its
// graphics thread, the model loader and the OpenGL interpreter) films the synthetic scene with the
// move shot on the main view and the hit shot on the second, split top and bottom under a
// display of its own. The picture read back holds side 0's red square in the top view, side 1's
// blue square in the bottom view, the white divider between them and the stage's background
// around the squares. With NORVANE_SHOT_DIR set, the picture is written there as a PNG.
#include <gtest/gtest.h>

#include <string>

#include "battlefx_program_image.h"
#include "testing/ProgramShots.h"

#ifndef NORVANE_BATTLEFX_DEMO
#error "NORVANE_BATTLEFX_DEMO must name the program under test"
#endif

namespace {

using namespace BattleFxProgramImage;

using Testing::Rgb;
constexpr auto At = Testing::ScreenPixel;

// How many pixels of a colour lie in a band of the 640 x 480 screen (every fourth pixel).
int Count(const Testing::Capture& shot, int y0, int y1, bool (*test)(const Rgb&)) {
    int n = 0;
    for (int y = y0; y < y1; y += 4) {
        for (int x = 0; x < 640; x += 4) n += test(At(shot, x, y)) ? 1 : 0;
    }
    return n;
}

TEST(BattleFxProgram, TheMoveAndHitShotsFilmTheSceneSplitTopAndBottom) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_BATTLEFX_DEMO;
    o.shots = {150};
    const Testing::ProgramRun run = Testing::RunProgramOnCart(Scene(), 240, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    EXPECT_NE(run.log.find("[battlefx-demo] filming"), std::string::npos) << run.log;
    const Testing::Capture* stop = Testing::FirstShot(run, 150, 151);
    ASSERT_NE(stop, nullptr) << run.log;
    const Testing::Capture& shot = *stop;
    Testing::KeepShot(shot, "battle-cameras-split-move-and-hit-shots.png");
    // Each view frames its own fighter's square at its centre.
    const Rgb top = At(shot, 320, 120), bottom = At(shot, 320, 360);
    EXPECT_TRUE(Red(top)) << "the top view's centre: " << top.r << " " << top.g << " " << top.b;
    EXPECT_TRUE(Blue(bottom)) << "the bottom view's centre: " << bottom.r << " " << bottom.g << " " << bottom.b;
    EXPECT_GT(Count(shot, 0, 236, Red), 20);
    EXPECT_EQ(Count(shot, 244, 480, Red), 0) << "the bottom view looks away from side 0";
    EXPECT_GT(Count(shot, 244, 480, Blue), 20);
    // The divider: two lines at y 119 and 120 of the 320 x 240 screen.
    EXPECT_TRUE(White(At(shot, 20, 239))) << "the divider";
    EXPECT_TRUE(White(At(shot, 620, 239))) << "the divider";
    // The views' corners show the stage's background, not the squares or the divider.
    for (int y : {8, 228, 252, 472}) {
        const Rgb c = At(shot, 8, y);
        EXPECT_FALSE(Red(c) || Blue(c) || White(c)) << "corner at y " << y;
    }
}

}  // namespace

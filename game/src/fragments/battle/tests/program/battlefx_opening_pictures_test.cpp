// Opening 1 on the engine set-up: the battle picture program (the real kernel with its graphics
// thread, the model loader and the OpenGL interpreter) plays the opening's wipe on the synthetic
// scene and holds it at the start (the second view 30 wide), the middle (150) and the end (320).
// Each picture read back holds the main view's red square on the left, the second view's blue
// square on the right and the white divider where the second view begins; at the end the second
// view fills the screen. With NORVANE_SHOT_DIR set, the pictures are written there as PNGs.
//
// docs/screenshots/battle-opening-wipe-start.png, -middle.png and -end.png are its pictures.
#include <gtest/gtest.h>

#include <algorithm>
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

// How many pixels of a colour lie in columns x0 to x1 of the 640 x 480 screen (every fourth pixel).
int Count(const Testing::Capture& shot, int x0, int x1, bool (*test)(const Rgb&)) {
    int n = 0;
    for (int y = 0; y < 480; y += 4) {
        for (int x = x0; x < x1; x += 4) n += test(At(shot, x, y)) ? 1 : 0;
    }
    return n;
}

TEST(BattleFxOpeningProgram, TheWipeAtItsStartMiddleAndEnd) {
    struct Case {
        int width;
        const char* png;
    };
    const Case cases[] = {{30, "battle-opening-wipe-start.png"},
                          {150, "battle-opening-wipe-middle.png"},
                          {320, "battle-opening-wipe-end.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "width " << c.width);
        Testing::ProgramRunOptions o;
        o.program = NORVANE_BATTLEFX_DEMO;
        o.env = {"BATTLEFX_DEMO_FILM=opening", "BATTLEFX_DEMO_WIPE=" + std::to_string(c.width)};
        o.shots = {200};
        const Testing::ProgramRun run = Testing::RunProgramOnCart(Scene(), 260, o);
        ASSERT_FALSE(run.timed_out) << run.log;
        const std::string held = "[battlefx-demo] wipe at " + std::to_string(c.width) + ": main " +
                                 std::to_string(320 - c.width) + " wide, second from " + std::to_string(320 - c.width);
        ASSERT_NE(run.log.find(held), std::string::npos) << run.log;
        const Testing::Capture* shot = Testing::FirstShot(run, 200, 201);
        ASSERT_NE(shot, nullptr) << run.log;
        Testing::KeepShot(*shot, c.png);
        // The second view begins at x = 2 (320 - width) of the 640-wide screen.
        const int edge = 2 * (320 - c.width);
        if (c.width < 320) {
            EXPECT_GT(Count(*shot, 0, edge - 4, Red), 10) << "the main view films side 0";
            EXPECT_EQ(Count(*shot, edge + 4, 640, Red), 0) << "side 0 stays out of the second view";
            bool divider = false;
            for (int x = edge - 3; x <= edge + 2; x++) divider = divider || White(At(*shot, x, 240));
            EXPECT_TRUE(divider) << "the divider at " << edge;
        }
        EXPECT_GT(Count(*shot, edge + 4, 640, Blue), 5) << "the second view films side 1";
    }
}

}  // namespace

// The move effects on the engine set-up: the battle picture program films move 1's effect (the
// overlay's window holds its script and definitions, the picture program gives registry shape 40
// a yellow square and side 0's fighter an attach point at (-150, 60, 0)) through the interpreter
// on OpenGL. The picture read back holds the yellow square at the centre of the main view, where
// the view looks at the attach point, and the background around it; the log tells that the drawn
// list held the effects' draw phase 3. With NORVANE_SHOT_DIR set, the picture is written there as a
// PNG.
#include <gtest/gtest.h>

#include <string>

#include "battlefx_effects_film.h"
#include "battlefx_program_image.h"
#include "testing/ProgramShots.h"

#ifndef NORVANE_BATTLEFX_DEMO
#error "NORVANE_BATTLEFX_DEMO must name the program under test"
#endif

namespace {

using Testing::Rgb;
constexpr auto At = Testing::ScreenPixel;

bool Yellow(const Rgb& c) { return c.r > 200 && c.g > 200 && c.b < 60; }

TEST(BattleFxProgram, AMovesScriptShowsItsShapeAtTheFightersAnchor) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_BATTLEFX_DEMO;
    o.env = {"BATTLEFX_DEMO_FILM=effects"};
    o.shots = {90};
    const Testing::ProgramRun run = Testing::RunProgramOnCart(BattleFxProgramImage::Scene(BattleFxEffectsFilm::Records()), 150, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    EXPECT_NE(run.log.find("[battlefx-demo] phase 3 drawn, 2 particles, shape 0 in use"), std::string::npos) << run.log;
    const Testing::Capture* shot = Testing::FirstShot(run, 90, 91);
    ASSERT_NE(shot, nullptr) << run.log;
    Testing::KeepShot(*shot, "battle-effects-shape-at-the-fighters-anchor.png");
    const Rgb centre = At(*shot, 320, 240);
    EXPECT_TRUE(Yellow(centre)) << centre.r << " " << centre.g << " " << centre.b;
    // The square (60 units at 400, about 43 pixels a half) is centred on the anchor: its edges stand
    // the same way off the centre on every side; the fighter's focus, 20 units lower, would not.
    for (auto [dx, dy] : {std::pair{0, 36}, std::pair{0, -36}, std::pair{36, 0}, std::pair{-36, 0}}) {
        EXPECT_TRUE(Yellow(At(*shot, 320 + dx, 240 + dy))) << dx << " " << dy;
        EXPECT_FALSE(Yellow(At(*shot, 320 + dx * 3 / 2, 240 + dy * 3 / 2))) << dx << " " << dy;
    }
    int yellow = 0;
    for (int y = 0; y < 480; y += 4) {
        for (int x = 0; x < 640; x += 4) yellow += Yellow(At(*shot, x, y)) ? 1 : 0;
    }
    EXPECT_GT(yellow, 30);
    EXPECT_LT(yellow, 40 * 30) << "the square, not the whole view";
    for (auto [x, y] : {std::pair{8, 8}, std::pair{632, 8}, std::pair{8, 472}, std::pair{632, 472}}) {
        EXPECT_FALSE(Yellow(At(*shot, x, y))) << x << " " << y;
    }
}

}  // namespace

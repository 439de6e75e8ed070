// The flap run's play frame on the engine set-up: the flap run's screen program (the real kernel
// with its graphics thread and the OpenGL interpreter) draws play on the synthetic stage under a
// display, with four flyers and their rings, an enemy and items, and the captured picture holds
// the HUD: each player's icon in its picture's colour and each score's digits, every digit in the
// blend of its player's colours that its own texel colour gives. The stage, flyers, enemies,
// items and rings are drawn by the display callbacks the overlay's geo layouts name, which the
// synthetic window does not hold; the picture shows the HUD over the cleared screen. With
// NORVANE_SHOT_DIR set, the picture is written there as flap-run-screen-program.png.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "flap_run_picture.h"
#include "synth_cart/Areas.h"
#include "testing/MiniGameDigits.h"
#include "testing/ProgramShots.h"
#include "testing/SyntheticCartRun.h"

#ifndef NORVANE_FLAP_RUN_DEMO
#error "NORVANE_FLAP_RUN_DEMO must name the program under test"
#endif

namespace {

using namespace FlapRunPicture;
using Testing::Rgb;

// Digit n of player i in the player's HUD colours.
Rgb DigitColour(int i, int n) {
    return Testing::MiniGameDigitColour(kPrim[i], kEnv[i], n);
}

// Sprite file 434's pictures cycle grey, red and green.
Rgb IconColour(int picture) {
    static const Rgb kCycle[3] = {{200, 200, 200}, {255, 60, 60}, {60, 255, 60}};
    const Rgb c = kCycle[picture % 3];
    return {Testing::Stored5(c.r), Testing::Stored5(c.g), Testing::Stored5(c.b)};
}

TEST(FlapRunScreenProgram, APlayFrameShowsEachPlayersIconAndScoreDigits) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_FLAP_RUN_DEMO;
    o.shots = {uint64_t(kShotAt)};
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(
        {"minigame-library", "minigame-pages", "flap-run", "fragments", "graphics-tables"}, kShotAt + 30, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    for (const char* prefix : {"[gfx]", "[rom]", "[dma", "[threads]", "[minigame]", "[geo]", "[resolve]", "[flaprun]"}) {
        EXPECT_TRUE(run.Lines(prefix).empty()) << prefix << " in:\n" << run.log;
    }
    // The frame's own code ran over the play state: four flyers, their rings, the enemy and the
    // three items, none of them reached in the play frames stepped (the items and the enemy come
    // in at the course's right edge).
    const std::vector<std::string> held = run.Lines("[flap-run-demo] held");
    ASSERT_EQ(held.size(), 1u) << run.log;
    EXPECT_NE(held[0].find("state 4: flyers 4 rings 4 enemies 1 items 3"), std::string::npos) << held[0];
    const Testing::Capture* shot = Testing::FirstShot(run, o.shots[0], o.shots[0] + 10);
    ASSERT_NE(shot, nullptr) << run.log;
    Testing::KeepShot(*shot, "flap-run-screen-program.png");

    const Rgb background = Testing::PixelAt(*shot, 160, 200);
    for (int i = 0; i < 4; i++) {
        const int x0 = kIconX + kIconStep * i;
        const std::string who = "player " + std::to_string(i);
        Testing::ExpectColourNear(Testing::PixelAt(*shot, float(x0) + kIconSize / 2.0f, float(kIconY) + kIconSize / 2.0f),
                                  IconColour(kIcons[i]), who + "'s icon", 8);
        // The digits: their texels' blends, one digit's centre column or two, and the screen
        // beside them.
        const int n = kScores[i];
        std::vector<std::pair<int, int>> digits;  // x, digit
        if (n <= 9) {
            digits = {{x0 + 36, n}};
        } else {
            digits = {{x0 + 28, n / 10}, {x0 + 41, n % 10}};
        }
        for (const auto& [x, d] : digits) {
            Testing::ExpectColourNear(Testing::PixelAt(*shot, float(x) + 2.5f, float(kDigitY) + 3.5f), DigitColour(i, d),
                                      who + "'s digit " + std::to_string(d) + " at " + std::to_string(x), 10);
        }
        const int right = digits.back().first + 5;
        Testing::ExpectColourNear(Testing::PixelAt(*shot, float(right) + 3.5f, float(kDigitY) + 3.5f), background,
                                  "right of " + who + "'s score", 8);
    }
}

}  // namespace

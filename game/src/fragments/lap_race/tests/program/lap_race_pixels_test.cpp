// The lap race's race frame on the engine set-up: the lap race's screen program (the real kernel
// with its graphics thread and the OpenGL interpreter) draws a race frame on the synthetic infield
// under a display, four runners stepped with a hazard and dust, and the captured picture holds the
// HUD: the standings' labels in their rows, each player's icon in the row of its standing, the lap
// counter and the leader's laps left as a digit in the blend of the counter's colours. The track,
// runners, shadows, hazards and dust are drawn by the callbacks the overlay's geo layouts name,
// which the synthetic window does not hold; the picture shows the HUD over the cleared screen.
// With NORVANE_SHOT_DIR set, the picture is written there as lap-race-screen-program.png.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "lap_race_picture.h"
#include "synth_cart/Areas.h"
#include "testing/ProgramShots.h"
#include "testing/SyntheticCartRun.h"

#ifndef NORVANE_LAP_RACE_DEMO
#error "NORVANE_LAP_RACE_DEMO must name the program under test"
#endif

namespace {

using namespace LapRacePicture;
using Testing::Rgb;

using Testing::StoredRgb;

// Sprite file 434's pictures cycle grey, red and green.
Rgb IconColour(int picture) {
    static const SynthCart::Rgb kCycle[3] = {{200, 200, 200}, {255, 60, 60}, {60, 255, 60}};
    return StoredRgb(kCycle[picture % 3]);
}

TEST(LapRaceScreenProgram, ARaceFrameShowsTheStandingsIconsAndLapCounter) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_LAP_RACE_DEMO;
    o.shots = {uint64_t(kShotAt)};
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(
        {"minigame-library", "minigame-pages", "lap-race", "fragments", "graphics-tables"}, kShotAt + 30, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    for (const char* prefix : {"[gfx]", "[rom]", "[dma", "[threads]", "[minigame]", "[geo]", "[resolve]", "[laprace]"}) {
        EXPECT_TRUE(run.Lines(prefix).empty()) << prefix << " in:\n" << run.log;
    }
    const std::vector<std::string> held = run.Lines("[lap-race-demo] held");
    ASSERT_EQ(held.size(), 1u) << run.log;
    int state = -1, runners = -1, hazards = -1, dust = -1, leader = -1, laps = -1;
    int standing[4] = {-1, -1, -1, -1};
    ASSERT_EQ(std::sscanf(held[0].c_str(),
                          "[lap-race-demo] held in state %d: runners %d hazards %d dust %d leader %d laps %d standings "
                          "%d %d %d %d",
                          &state, &runners, &hazards, &dust, &leader, &laps, &standing[0], &standing[1], &standing[2],
                          &standing[3]),
              10)
        << held[0];
    EXPECT_EQ(state, 4);
    EXPECT_EQ(runners, 4);
    EXPECT_EQ(hazards, 1) << "runner 1's item";
    EXPECT_GT(dust, 0);
    EXPECT_EQ(laps, 9);
    const Testing::Capture* shot = Testing::FirstShot(run, o.shots[0], o.shots[0] + 10);
    ASSERT_NE(shot, nullptr) << run.log;
    Testing::KeepShot(*shot, "lap-race-screen-program.png");

    Testing::ExpectColourNear(Testing::PixelAt(*shot, 300, 220), Rgb{0, 132, 0}, "the clear colour 0x0401", 8);
    for (int k = 0; k < 4; k++) {
        const float y = float(kRowY + kRowStep * k);
        Testing::ExpectColourNear(Testing::PixelAt(*shot, float(kRowX) + 4, y + 5), StoredRgb(SynthCart::kSynthLapRaceStandings[k]),
                                  "standing label " + std::to_string(k), 8);
    }
    for (int i = 0; i < 4; i++) {
        const float y = float(kRowY + kRowStep * standing[i]);
        const int picture = (kHumans & (1 << i)) != 0 ? 6 + i : 2 + i;
        Testing::ExpectColourNear(Testing::PixelAt(*shot, float(kRowX) + 18 + 6, y + 5), IconColour(picture),
                                  "player " + std::to_string(i) + "'s icon in row " + std::to_string(standing[i]), 8);
    }
    Testing::ExpectColourNear(Testing::PixelAt(*shot, float(kLapX) + 6, float(kLapY) + 6), StoredRgb(SynthCart::kSynthLapRaceLapSign),
                              "the lap counter", 8);
    // The leader's 9 laps left: digit 9's texel times the counter's primitive colour.
    const Rgb texel = StoredRgb(SynthCart::kSynthDigitColours[9]);
    const Rgb digit = {int(std::lround(kDigitPrim[0] * texel.r / 255.0)), int(std::lround(kDigitPrim[1] * texel.g / 255.0)),
                       int(std::lround(kDigitPrim[2] * texel.b / 255.0))};
    Testing::ExpectColourNear(Testing::PixelAt(*shot, float(kLapX) + 20 + 2.5f, float(kLapY) + 20 + 4), digit, "the digit 9", 10);
}

}  // namespace

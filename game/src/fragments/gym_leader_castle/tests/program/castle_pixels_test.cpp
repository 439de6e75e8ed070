// The castle's first hall on the engine set-up: the castle demo program (the real kernel with its
// graphics thread and the OpenGL interpreter) sets the hall up on the synthetic image and opens the
// team view of a room of five trainers, then covers the hall with a ceremony's dissolve. The
// picture of the team view holds the background, the entries' icons and the cursor's marker, the
// title balloon, the main card with the leader's portrait and the four trainer cards; the one
// halfway through the dissolve the hall with black cells over part of it. The run is a process of
// its own under a display of its own; with NORVANE_SHOT_DIR set, the pictures are written there.
// In Cup mode the same team view is the first cup's: its eight cards unfolded in two columns.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "synth_cart/Areas.h"
#include "synth_cart/Formats.h"
#include "testing/ProgramShots.h"

#ifndef NORVANE_CASTLE_DEMO
#error "NORVANE_CASTLE_DEMO must name the program under test"
#endif

namespace {

// The team view has settled by the first; the dissolve, held halfway, shows in the second.
constexpr int kTeamShot = 250, kDissolveShot = 800;

// The header, the drawing layer's tables, the message files and the castle's area (no fonts:
// the texts are not drawn).
SynthCart::Cart CastleImage() {
    SynthCart::Cart cart = Testing::CartOfAreas({"header", "graphics-tables", "messages", "castle"});
    cart.Finish();
    return cart;
}

using Testing::Rgb;
constexpr auto At = Testing::ScreenPixel;

bool Black(const Rgb& c) {
    return c.r < 16 && c.g < 16 && c.b < 16;
}

void ExpectNear(const Rgb& got, const Rgb& want, const char* what) {
    Testing::ExpectColourNear(got, want, what, 16);
}

TEST(CastleProgram, TheTeamViewAndTheDissolveHalfway) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_CASTLE_DEMO;
    o.shots = {kTeamShot, kDissolveShot};
    const Testing::ProgramRun run = Testing::RunProgramOnCart(CastleImage(), 900, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    // (The held dissolve leaves the picture unchanged, so "[freeze]" lines are expected.)
    for (const char* prefix : {"[gfx]", "[rom]", "[dma", "[castle]", "[ui]"}) {
        EXPECT_TRUE(run.Lines(prefix).empty()) << prefix << " in:\n" << run.log;
    }
    // The pictures at the two shot frames (their names carry the frame they were taken at).
    const std::vector<const Testing::Capture*> stops = Testing::StopShots(run);
    ASSERT_EQ(stops.size(), 2u) << run.log;
    const Testing::Capture* team = stops[0];
    const Testing::Capture* dissolve = stops[1];
    ASSERT_NE(team, nullptr) << run.log;
    ASSERT_NE(dissolve, nullptr) << run.log;
    Testing::KeepShot(*team, "castle-hall-team-view.png");
    Testing::KeepShot(*dissolve, "castle-hall-dissolve-halfway.png");
    // The team view: the background, the entries' icons and the cursor's marker, the four
    // trainer cards with their portraits (card 0 the first trainer's face) and the main card
    // moved under them with the leader's portrait.
    ExpectNear(At(*team, 500, 440), {16, 24, 96}, "the background");
    ExpectNear(At(*team, 200, 100), {16, 24, 96}, "the background, top left");
    EXPECT_FALSE(Black(At(*team, 40, 56))) << "the title balloon";
    ExpectNear(At(*team, 40, 316), {240, 200, 56}, "a room's icon");
    ExpectNear(At(*team, 346, 316), {88, 88, 240}, "the doorway's icon");
    ExpectNear(At(*team, 76, 278), {248, 248, 0}, "the marker over the cursor's entry");
    ExpectNear(At(*team, 400, 120), {248, 56, 0}, "trainer card 0's portrait");
    ExpectNear(At(*team, 480, 130), {248, 248, 248}, "trainer card 0's background");
    ExpectNear(At(*team, 404, 364), {152, 136, 120}, "the main card's leader portrait");
    // The dissolve held halfway: black cells over part of the hall, the hall in the rest.
    int black = 0, samples = 0;
    for (int y = 0; y < 480; y += 4) {
        for (int x = 0; x < 640; x += 4) {
            black += Black(At(*dissolve, x, y));
            samples++;
        }
    }
    EXPECT_GT(black, samples / 5) << black << " of " << samples;
    EXPECT_LT(black, samples * 4 / 5) << black << " of " << samples;
}

TEST(CastleProgram, InCupModeTheFirstCupUnfoldsInTwoColumns) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_CASTLE_DEMO;
    o.env = {"PORT_GLC_CONTINUES=2", "PORT_GLC_CUP_PROGRESS=0"};
    o.shots = {kTeamShot};
    const Testing::ProgramRun run = Testing::RunProgramOnCart(CastleImage(), 300, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    for (const char* prefix : {"[gfx]", "[rom]", "[dma", "[castle]", "[ui]"}) {
        EXPECT_TRUE(run.Lines(prefix).empty()) << prefix << " in:\n" << run.log;
    }
    const Testing::Capture* team = nullptr;
    for (const Testing::Capture& c : run.captures) {
        if (c.name.rfind("stop_", 0) == 0) {
            team = &c;
        }
    }
    ASSERT_NE(team, nullptr) << run.log;
    Testing::KeepShot(*team, "castle-cup-cards-unfolded.png");
    // Cards 200 wide from x 116 and 324, 60 high from y 100; each portrait 8 in from its corner:
    // the cup's trainers 0-4 on cards of their own, its leaders (trainers 5-7) among them.
    ExpectNear(At(*team, 140, 124), {248, 56, 0}, "trainer 0's portrait (face 70)");
    ExpectNear(At(*team, 348, 124), {248, 56, 0}, "trainer 1's portrait (face 70)");
    ExpectNear(At(*team, 140, 184), {224, 80, 24}, "trainer 2's portrait (face 71)");
    ExpectNear(At(*team, 140, 304), {200, 96, 56}, "leader 6's portrait (face 72)");
    ExpectNear(At(*team, 348, 304), {200, 96, 56}, "leader 7's portrait on the main card (face 72)");
    ExpectNear(At(*team, 250, 130), {248, 248, 248}, "trainer 0's card");
    ExpectNear(At(*team, 320, 130), {16, 24, 96}, "the background between the columns");
    ExpectNear(At(*team, 500, 440), {16, 24, 96}, "the background");
}

}  // namespace

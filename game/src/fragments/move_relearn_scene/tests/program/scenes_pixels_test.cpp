// The 3D scenes on the engine set-up: the scenes demo program (the real kernel with its graphics
// thread and the OpenGL interpreter) runs the move relearn scene's viewer on the synthetic image
// into its creature phase (the scrolling background, the creature's object and the caption box),
// and the round clear scene's sprite intro as its sprites close in. Each run is a process of its own under a display of
// its own; with NORVANE_SHOT_DIR set, the pictures are written there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "synth_cart/Areas.h"
#include "synth_cart/Formats.h"
#include "testing/ProgramShots.h"

#ifndef NORVANE_SCENES_DEMO
#error "NORVANE_SCENES_DEMO must name the program under test"
#endif

namespace {

// The relearn scene in its creature phase with the caption box open; the round clear scene's
// sprites close to the meeting point.
constexpr int kRelearnShot = 1100, kClearShot = 100;

using Testing::Rgb;
constexpr auto At = Testing::ScreenPixel;

SynthCart::Cart ScenesImage() {
    SynthCart::Cart cart;
    for (const auto* areas : {&SynthCart::BootAreas(), &SynthCart::OptionalAreas()}) {
        for (const SynthCart::Area& a : *areas) {
            const std::string name = a.name;
            if (name == "header" || name == "graphics-tables" || name == "messages" || name == "scenes") {
                a.build(cart);
            }
        }
    }
    cart.Finish();
    return cart;
}

void ExpectNear(const Rgb& got, const SynthCart::Rgb& want, const char* what) {
    Testing::ExpectColourNear(got, want, what, 24);
}

bool Black(const Rgb& c) {
    return c.r < 16 && c.g < 16 && c.b < 16;
}

TEST(ScenesProgram, TheRelearnSceneShowsItsBackgroundAndCaptionBox) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_SCENES_DEMO;
    o.shots = {kRelearnShot};
    const Testing::ProgramRun run = Testing::RunProgramOnCart(ScenesImage(), kRelearnShot + 40, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    for (const char* prefix : {"[gfx]", "[rom]", "[dma", "[geo]"}) {
        EXPECT_TRUE(run.Lines(prefix).empty()) << prefix << " in:\n" << run.log;
    }
    const auto stops = Testing::StopShots(run);
    ASSERT_EQ(stops.size(), 1u) << run.log;
    const Testing::Capture& shot = *stops[0];
    Testing::KeepShot(shot, "relearn-scene-creature-phase.png");
    // The box's translucent fill (0, 0, 60) over its centre, the background outside it.
    ExpectNear(At(shot, 320, 2 * SynthCart::kScenesCaptionTop + 64), {0, 0, 60}, "the caption box's fill");
    const Rgb background = At(shot, 320, 40);
    EXPECT_FALSE(Black(background)) << "the scrolling background";
    EXPECT_NE(background.b, 60) << "the background, not the box";
}

TEST(ScenesProgram, TheRoundClearSceneShowsItsSpriteIntro) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_SCENES_DEMO;
    o.env = {"NORVANE_SCENE_DEMO=clear"};
    o.shots = {kClearShot};
    const Testing::ProgramRun run = Testing::RunProgramOnCart(ScenesImage(), kClearShot + 20, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    for (const char* prefix : {"[gfx]", "[rom]", "[dma", "[geo]"}) {
        EXPECT_TRUE(run.Lines(prefix).empty()) << prefix << " in:\n" << run.log;
    }
    const auto stops = Testing::StopShots(run);
    ASSERT_EQ(stops.size(), 1u) << run.log;
    const Testing::Capture& shot = *stops[0];
    Testing::KeepShot(shot, "round-clear-sprite-intro.png");
    // The sprites close in on the meeting point leaving trails (the screen is not cleared): the
    // trails of sprites 2 and 3 down and up the middle, the meeting point itself not yet reached
    // and the sides black.
    const int mx = 2 * SynthCart::kScenesMeetingPoint[0] + 32, my = 2 * SynthCart::kScenesMeetingPoint[1] + 32;
    ExpectNear(At(shot, mx, 60), SynthCart::kScenesIntroSprite, "sprite 2's trail from above");
    ExpectNear(At(shot, mx, 440), SynthCart::kScenesIntroSprite, "sprite 3's trail from below");
    EXPECT_TRUE(Black(At(shot, mx, my))) << "the meeting point";
    EXPECT_TRUE(Black(At(shot, 600, 240))) << "the side";
}

}  // namespace

// The lab's screens on the engine set-up: the lab's screen program (the real kernel with its
// graphics thread and the OpenGL interpreter) draws the hub with its two windows open over its
// background picture (inside the scissor only) and then the clock editor at 03:00:30 under a
// display; the captured pictures hold the background, the windows' gradients in the hub window's
// colours and the clock's three hands pointing at the time. With
// NORVANE_SHOT_DIR set, the pictures are kept as lab-hub-windows.png and
// lab-clock-editor-hands.png.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "lab_demo.h"
#include "synth_cart/Areas.h"
#include "synth_cart/Formats.h"
#include "testing/ProgramShots.h"
#include "testing/SyntheticCartRun.h"

#ifndef NORVANE_LAB_DEMO
#error "NORVANE_LAB_DEMO must name the program under test"
#endif

namespace {

using Testing::Rgb;

SynthCart::SpriteImage Solid(uint16_t width, uint16_t height, uint16_t rgba5551) {
    return SynthCart::Texels16(width, height, [rgba5551](int, int) { return rgba5551; });
}

// The header, the drawing layer's tables and the lab's windows; sprite file 449 with the clock's
// cap and its three hands (8 x 60: the hour and minute hands white, the second hand red).
SynthCart::Cart LabImage() {
    SynthCart::Cart cart;
    for (const auto* areas : {&SynthCart::BootAreas(), &SynthCart::OptionalAreas()}) {
        for (const SynthCart::Area& a : *areas) {
            const std::string name = a.name;
            if (name == "header" || name == "graphics-tables" || name == "lab") {
                a.build(cart);
            }
        }
    }
    const uint16_t length = uint16_t(SynthCart::kSynthClockHandLength);
    cart.SetArchiveFile(1, 449, SynthCart::SpriteFile({Solid(8, 8, 0xFFFF), Solid(8, length, 0xFFFF),
                                                       Solid(8, length, 0xFFFF), Solid(8, length, 0xF801)}));
    cart.Finish();
    return cart;
}

// An 8-bit colour as a 5-5-5 frame buffer holds it and the picture shows it.
Rgb Stored(int r, int g, int b) {
    auto through = [](int v) {
        const int five = v >> 3;
        return (five << 3) | (five >> 2);
    };
    return {through(r), through(g), through(b)};
}

void ExpectNear(const Rgb& got, const Rgb& want, const char* what, int tolerance) {
    Testing::ExpectColourNear(got, want, what, tolerance);
}

bool Dark(const Rgb& c) {
    return c.r < 24 && c.g < 24 && c.b < 24;
}

TEST(LabScreenProgram, DrawsTheHubsWindowGradientsAndTheClockEditorsHands) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_LAB_DEMO;
    o.shots = {kLabDemoHubShot, kLabDemoClockShot};
    const Testing::ProgramRun run = Testing::RunProgramOnCart(LabImage(), kLabDemoClockShot + 30, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    for (const char* prefix : {"[gfx]", "[rom]", "[dma", "[threads]", "[freeze]", "[lab]"}) {
        EXPECT_TRUE(run.Lines(prefix).empty()) << prefix << " in:\n" << run.log;
    }
    std::vector<const Testing::Capture*> shots;
    for (const Testing::Capture& c : run.captures) {
        if (c.name.rfind("stop_", 0) == 0) {
            shots.push_back(&c);
        }
    }
    ASSERT_EQ(shots.size(), 2u) << run.log;
    const Testing::Capture& hub = *shots[0];
    const Testing::Capture& clock = *shots[1];
    Testing::KeepShot(hub, "lab-hub-windows.png");
    Testing::KeepShot(clock, "lab-clock-editor-hands.png");

    // The hub's windows (43, 35, 345, 51) and (43, 340, 553, 107), their gradients inset by 9 and
    // 6: the window colours' top row at the top, the bottom row near the bottom (the last row is
    // half covered: the ortho's half pixel).
    const Rgb top = Stored(SynthCart::kSynthLabHubWindowTop.r, SynthCart::kSynthLabHubWindowTop.g,
                           SynthCart::kSynthLabHubWindowTop.b);
    const Rgb bottom = Stored(SynthCart::kSynthLabHubWindowBottom.r, SynthCart::kSynthLabHubWindowBottom.g,
                              SynthCart::kSynthLabHubWindowBottom.b);
    ExpectNear(Testing::ScreenPixel(hub, 300, 45), top, "the title window's gradient at its top", 16);
    ExpectNear(Testing::ScreenPixel(hub, 300, 74), bottom, "the title window's gradient at its bottom", 16);
    ExpectNear(Testing::ScreenPixel(hub, 300, 347), top, "the lower window's gradient at its top", 16);
    ExpectNear(Testing::ScreenPixel(hub, 300, 438), bottom, "the lower window's gradient at its bottom", 16);
    // The background picture inside the scissor, nothing above it.
    const SynthCart::Rgb bg = SynthCart::kSynthLabHubBackground;
    ExpectNear(Testing::ScreenPixel(hub, 300, 200), Stored(bg.r, bg.g, bg.b), "the background between the windows", 16);
    EXPECT_TRUE(Dark(Testing::ScreenPixel(hub, 300, 20))) << "above the title window";

    // The clock at 03:00:30 about its centre (523.5, 97.5) on the screen: the hour hand to the
    // right, the minute hand up (3 degrees past twelve), the second hand down in its red; nothing
    // towards nine o'clock.
    const Rgb hour = Testing::ScreenPixel(clock, 553, 97);
    const Rgb minute = Testing::ScreenPixel(clock, 525, 67);
    const Rgb second = Testing::ScreenPixel(clock, 523, 127);
    EXPECT_FALSE(Dark(hour)) << "the hour hand at three o'clock";
    EXPECT_FALSE(Dark(minute)) << "the minute hand at twelve";
    EXPECT_GT(second.r, 150) << "the second hand at six, red";
    EXPECT_LT(second.g, 60) << "the second hand at six, red";
    EXPECT_TRUE(Dark(Testing::ScreenPixel(clock, 493, 97))) << "nothing at nine o'clock";
    EXPECT_TRUE(Dark(Testing::ScreenPixel(clock, 553, 67))) << "nothing between the hands";
}

}  // namespace

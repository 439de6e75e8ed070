// The order screen on the engine set-up: the order demo program (the real kernel with its
// graphics thread and the OpenGL interpreter) runs a player against the computer under a
// display; the player picks two members and holds R with a member's button. The picture read
// back holds both windows, the member's summary and both columns, a ball falling in the player's.
// The run
// is a process of its own under a display of its own. With NORVANE_SHOT_DIR set, the picture is
// written there as a PNG.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "synth_cart/Areas.h"
#include "testing/ProgramShots.h"

#ifndef NORVANE_ORDER_DEMO
#error "NORVANE_ORDER_DEMO must name the program under test"
#endif

namespace {

// Replay frames of the run: two picks; the picture (a presented frame) once they have landed.
// Frames of the run: a pick, R held with member 1's button, a second pick, R and the button again
// to the end of the script (a replay gives no input past its last row); the picture while the
// second ball falls.
constexpr uint64_t kPickFrame = 200;
constexpr uint64_t kSecondPick = 250;
constexpr uint64_t kShotFrame = 266;

SynthCart::Cart OrderImage() {
    SynthCart::Cart cart = Testing::CartOfAreas({"header", "graphics-tables", "messages", "menu-library",
                                                 "order-select", "species-tables", "pictures"});
    cart.Finish();
    return cart;
}

using Testing::Rgb;
constexpr auto At = Testing::ScreenPixel;

bool White(const Rgb& c) {
    return c.r > 230 && c.g > 230 && c.b > 230;
}

void ExpectNear(const Rgb& got, const Rgb& want, const char* what) {
    Testing::ExpectColourNear(got, want, what, 12);
}

TEST(OrderProgram, BothWindowsASummaryAndTheColumnsWithAFallingBall) {
    constexpr uint16_t kA = 0x8000, kB = 0x4000, kPeek = 0x0010 | 0x0002;
    Testing::ProgramRunOptions o;
    o.program = NORVANE_ORDER_DEMO;
    o.shots = {kShotFrame};
    o.controllers = "1";
    o.pads = {{kPickFrame, 1, kA},       {kPickFrame + 3, 1, 0}, {kPickFrame + 12, 1, kPeek},
              {kSecondPick - 4, 1, 0},  {kSecondPick, 1, kB},   {kSecondPick + 3, 1, 0},
              {kSecondPick + 6, 1, kPeek}, {2000, 1, kPeek}};
    const Testing::ProgramRun run = Testing::RunProgramOnCart(OrderImage(), 480, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    for (const char* prefix : {"[gfx]", "[rom]", "[dma", "[freeze]"}) {
        EXPECT_TRUE(run.Lines(prefix).empty()) << prefix << " in:\n" << run.log;
    }
    const Testing::Capture* shot = Testing::FirstShot(run, kShotFrame, UINT64_MAX);
    ASSERT_NE(shot, nullptr) << run.log;
    Testing::KeepShot(*shot, "order-select-summary-and-falling-ball.png");
    ExpectNear(At(*shot, 620, 100), {0x18, 0x20, 0x48}, "the background");
    // The columns in their participants' label colours (the menu library's (200, 0, 0) and (201, 0, 0)).
    ExpectNear(At(*shot, 50, 60), {200, 0, 0}, "side 0's column");
    ExpectNear(At(*shot, 590, 440), {201, 0, 0}, "side 1's column");
    // The body's texture: its first texel columns half grey.
    ExpectNear(At(*shot, 49, 100), {97, 0, 0}, "side 0's column, its textured edge");
    ExpectNear(At(*shot, 75, 100), {200, 0, 0}, "side 0's column, its middle");
    // The player's first ball resting on the floor, wider than the pulsing dots; the second one
    // falling above them.
    EXPECT_TRUE(White(At(*shot, 55, 198))) << "side 0's first ball";
    bool falling = false;
    for (int y = 10; y < 160; y++) {
        falling = falling || White(At(*shot, 55, y));
    }
    EXPECT_TRUE(falling) << "side 0's second ball in its fall";
    // Both windows: the white frame, the inside running from the label colour at the top to the
    // label colour darkened at the bottom.
    EXPECT_TRUE(White(At(*shot, 84, 120))) << "side 0's window frame";
    ExpectNear(At(*shot, 100, 42), {200, 0, 0}, "side 0's window, top");
    ExpectNear(At(*shot, 100, 210), {66, 0, 0}, "side 0's window, bottom");
    ExpectNear(At(*shot, 320, 409), {67, 0, 0}, "side 1's window, bottom");
    // Member 0 holds an item: its mark (a white sprite here) below its button icon, none for
    // member 1.
    EXPECT_TRUE(White(At(*shot, 96, 110))) << "member 0's item mark";
    EXPECT_FALSE(White(At(*shot, 180, 110))) << "member 1 holds no item";
    // The help bar's panels: rounded boxes in their colour.
    ExpectNear(At(*shot, 150, 445), {0x20, 0x28, 0x38}, "the help bar's panel");
    EXPECT_TRUE(White(At(*shot, 60, 430))) << "the help bar's first button icon";
    // The first member's picture in the team panel, drawn 44 x 44 at (118, 37).
    const uint16_t c = SynthCart::SpeciesColour(1, 0);
    const Rgb picture{uint8_t((c >> 11 & 31) * 255 / 31), uint8_t((c >> 6 & 31) * 255 / 31), uint8_t((c >> 1 & 31) * 255 / 31)};
    ExpectNear(At(*shot, 120, 39), picture, "member 0's picture, near its top left");
    ExpectNear(At(*shot, 160, 79), picture, "member 0's picture, past 40 pixels");
    // Member 1's summary in a window of its own beside the player's (over the portrait and plate).
    ExpectNear(At(*shot, 580, 210), {66, 0, 0}, "the summary's window");
}

// The memory screen's panel over the order screen (the demo posts its snapshot): the virtual
// 640 x 480 space of the panel is the 4:3 box of the window's picture.
Rgb PanelPixel(const Testing::Capture& shot, float x, float y) {
    const float h = std::min(float(shot.height) * 4.0f / 3.0f, float(shot.width)) * 3.0f / 4.0f;
    const float k = h / 480.0f;
    const size_t px = size_t((float(shot.width) - 4.0f * h / 3.0f) / 2.0f + x * k);
    const size_t py = size_t((float(shot.height) - h) / 2.0f + y * k);
    const uint8_t* p = &shot.rgb[(py * size_t(shot.width) + px) * 3];
    return {p[0], p[1], p[2]};
}

TEST(OrderProgram, TheMemoryPanelOverTheScreen) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_ORDER_DEMO;
    o.shots = {kPickFrame};
    o.controllers = "1";
    o.env = {"ORDER_DEMO_MEMORY=1"};
    const Testing::ProgramRun run = Testing::RunProgramOnCart(OrderImage(), 480, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    const Testing::Capture* shot = Testing::FirstShot(run, kPickFrame, UINT64_MAX);
    ASSERT_NE(shot, nullptr) << run.log;
    Testing::KeepShot(*shot, "memory-panel-over-the-order-screen.png");
    ExpectNear(PanelPixel(*shot, 180, 300), {8, 12, 24}, "the panel, below the trainer list");
    ExpectNear(PanelPixel(*shot, 300, 41), {248, 216, 48}, "its top line");
    ExpectNear(PanelPixel(*shot, 226, 100), {48, 80, 144}, "the chosen trainer's row");
    ExpectNear(PanelPixel(*shot, 237, 300), {64, 72, 96}, "the divider");
    ExpectNear(PanelPixel(*shot, 276, 108), {240, 128, 48}, "the trainer's picture");
    ExpectNear(PanelPixel(*shot, 270, 162), {248, 216, 48}, "the first creature's picture");
    ExpectNear(PanelPixel(*shot, 270, 210), {224, 64, 64}, "the second creature's picture");
    ExpectNear(PanelPixel(*shot, 254, 274), {48, 60, 96}, "the third creature's box, without a picture");
    ExpectNear(PanelPixel(*shot, 600, 250), {31, 39, 61}, "a creature's row, over the panel");
    const Rgb outside = PanelPixel(*shot, 10, 240);
    EXPECT_FALSE(std::abs(outside.r - 8) < 12 && std::abs(outside.g - 12) < 12 && std::abs(outside.b - 24) < 12)
        << "the order screen beside the panel";
}

}  // namespace

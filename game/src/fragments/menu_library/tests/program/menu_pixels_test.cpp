// The menu library on the engine set-up: the menu demo program (the real kernel with its graphics
// thread and the OpenGL interpreter) draws its hi-res menu screen under a display, and the captured
// picture holds the RGBA5551 colours of its warped backdrop, fills, gradient, rounded box, disc,
// ramp, arrows and cells. With
// NORVANE_SHOT_DIR set, the picture is written there as menu-library-pieces.png.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "synth_cart/Areas.h"
#include "synth_cart/Formats.h"
#include "testing/ProgramShots.h"

#ifndef NORVANE_MENU_DEMO
#error "NORVANE_MENU_DEMO must name the program under test"
#endif

namespace {


SynthCart::SpriteImage White(uint16_t width, uint16_t height) {
    return SynthCart::Texels16(width, height, [](int, int) { return uint16_t(0xFFFF); });
}

// Opaque white inside a circle of the radius around (cx, cy), clear outside.
SynthCart::SpriteImage Round(uint16_t size, float cx, float cy) {
    return SynthCart::Texels16(size, size, [=](int x, int y) {
        const float dx = float(x) + 0.5f - cx, dy = float(y) + 0.5f - cy;
        return uint16_t(dx * dx + dy * dy <= float(size) * float(size) ? 0xFFFF : 0);
    });
}

// The header, the drawing layer's tables, the menu library's window and the library's sprite
// files, gathered into archive 1: white frames, bevel, cells and digits; a ramp from black to
// white; the rounded corner and the disc as quarters of a circle, placed as the mirrored texture
// coordinates of the box and the disc read them (the corner's centre at its texel (16, 0), the
// disc's at (32, 0)).
SynthCart::Cart MenuImage() {
    SynthCart::Cart cart;
    for (const auto* areas : {&SynthCart::BootAreas(), &SynthCart::OptionalAreas()}) {
        for (const SynthCart::Area& a : *areas) {
            const std::string name = a.name;
            if (name == "header" || name == "graphics-tables" || name == "menu-library") {
                a.build(cart);
            }
        }
    }
    cart.SetArchiveFile(1, 257, SynthCart::SpriteFile({White(8, 6), White(16, 10), White(16, 10), White(16, 10),
                                                       White(16, 64), White(12, 3)}));
    cart.SetArchiveFile(1, 263, SynthCart::SpriteFile({White(16, 48), White(32, 8)}));
    cart.SetArchiveFile(1, 258, SynthCart::SpriteFile({SynthCart::Texels16(64, 1, [](int x, int) {
                            const uint16_t v = uint16_t(x * 31 / 63);
                            return uint16_t(v << 11 | v << 6 | v << 1 | 1);
                        })}));
    cart.SetArchiveFile(1, 256, SynthCart::SpriteFile({Round(16, 16.0f, 0.0f), Round(32, 32.0f, 0.0f)}));
    cart.SetArchiveFile(1, 259, SynthCart::SpriteFile({White(8, 16), White(8, 16), White(56, 28), White(28, 28),
                                                       White(8, 8)}));
    cart.SetArchiveFile(1, 239, SynthCart::SpriteFile({White(80, 14)}));
    cart.Finish();
    return cart;
}

using Testing::Rgb;
constexpr auto At = Testing::ScreenPixel;

// An 8-bit colour as a 5-5-5 frame buffer holds it and the picture shows it.
Rgb Stored(int r, int g, int b) {
    return {Testing::Stored5(r), Testing::Stored5(g), Testing::Stored5(b)};
}

void ExpectNear(const Rgb& got, const Rgb& want, const char* what, int tolerance = 12) {
    Testing::ExpectColourNear(got, want, what, tolerance);
}

TEST(MenuProgram, DrawsTheMenuPiecesInTheirColours) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_MENU_DEMO;
    o.shots = {30};
    const Testing::ProgramRun run = Testing::RunProgramOnCart(MenuImage(), 60, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    for (const char* prefix : {"[gfx]", "[ui]", "[rom]", "[dma", "[threads]", "[freeze]", "[menu]"}) {
        EXPECT_TRUE(run.Lines(prefix).empty()) << prefix << " in:\n" << run.log;
    }
    const Testing::Capture* shot = run.StopShot();
    ASSERT_NE(shot, nullptr) << run.log;
    Testing::KeepShot(*shot, "menu-library-pieces.png");
    const Rgb white = Stored(255, 255, 255);
    // The warped backdrop: squares of 80 x 60 in two greys (RGBA16 0x8C63 and 0x4211), each point
    // pulled left by y / 60 pixels, so that at y 470 the edge at x 560 lies near 552.
    const Rgb light = Stored(140, 140, 140), dark = Stored(66, 66, 66);
    auto backdrop = [&](int x, int y) {
        const int column = int(float(x) + float(y) / 60.0f) / 80;
        return (column + y / 60) % 2 == 0 ? light : dark;
    };
    ExpectNear(At(*shot, 5, 5), light, "the backdrop's first square");
    ExpectNear(At(*shot, 5, 65), dark, "the backdrop's second row");
    ExpectNear(At(*shot, 550, 470), dark, "the leaning backdrop left of its edge");
    ExpectNear(At(*shot, 555, 470), light, "the leaning backdrop right of its edge");
    // The windows: white frames, the window fill of the library's data (40, 60, 120) inside.
    ExpectNear(At(*shot, 42, 100), white, "the filled window's frame");
    ExpectNear(At(*shot, 140, 100), Stored(40, 60, 120), "the filled window's inside");
    ExpectNear(At(*shot, 450, 400), Stored(40, 60, 120), "the move window's inside");
    // The gradient quad from red to blue (its last row is half covered: the ortho's half pixel).
    ExpectNear(At(*shot, 460, 41), Stored(255, 0, 0), "the gradient's top", 20);
    ExpectNear(At(*shot, 460, 90), Stored(128, 0, 128), "the gradient's middle", 24);
    ExpectNear(At(*shot, 460, 137), Stored(0, 0, 255), "the gradient's bottom", 20);
    // The rounded box and the disc: their corners are cut round, the disc's four mirrored quarters
    // meet in its centre.
    ExpectNear(At(*shot, 100, 240), Stored(0, 255, 0), "the rounded box's centre");
    ExpectNear(At(*shot, 41, 201), backdrop(41, 201), "the rounded box's corner");
    ExpectNear(At(*shot, 159, 279), backdrop(159, 279), "the rounded box's opposite corner");
    for (const auto& [x, y] : {std::pair{236, 236}, {244, 236}, {236, 244}, {244, 244}}) {
        ExpectNear(At(*shot, x, y), Stored(255, 255, 0), "the disc's centre");
    }
    ExpectNear(At(*shot, 202, 202), backdrop(202, 202), "outside the disc");
    ExpectNear(At(*shot, 278, 278), backdrop(278, 278), "outside the disc");
    // The small panel's ramp from its primitive colour (black) to its environment colour (white),
    // 64 texels over its inside from x 325, 107 pixels wide; the ramp's texel t is t * 31 / 63.
    for (int x : {330, 380, 430}) {
        const int five = (x - 325) * 64 / 107 * 31 / 63;
        const int v = five << 3 | five >> 2;
        ExpectNear(At(*shot, x, 210), {v, v, v}, "the small panel's ramp");
    }
    // The scroll panel's arrows in the primitive colour, meeting half way down.
    ExpectNear(At(*shot, 491, 238), Stored(255, 255, 0), "the upper scroll arrow");
    ExpectNear(At(*shot, 491, 248), Stored(255, 255, 0), "the lower scroll arrow");
    // The cell bar: lit cells 1, 2 and 4 in colour row 0 (0, 32, 16), the others in row 1
    // (64, 32, 16), the cap in row 1 too (flag bit 0 clear).
    ExpectNear(At(*shot, 100 + 2, 320 + 2), Stored(0, 32, 16), "a lit cell");
    ExpectNear(At(*shot, 100 + 28 * 3 + 2, 320 + 2), Stored(0, 32, 16), "the fourth cell, lit");
    ExpectNear(At(*shot, 100 + 28 * 2 + 2, 320 + 2), Stored(64, 32, 16), "the third cell, unlit");
    ExpectNear(At(*shot, 60, 330), Stored(64, 32, 16), "the cap");
}

}  // namespace

// The drawing layer on the engine set-up: the screen program (the real kernel with its graphics
// thread, the task drain and the OpenGL interpreter) draws its lo-res screen under a display, and
// the captured picture holds the RGBA5551 colours it drew, half faded, the colour picker's band
// among them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "synth_cart/Areas.h"
#include "synth_cart/Formats.h"
#include "testing/SyntheticCartRun.h"

#ifndef NORVANE_SCREEN_DEMO
#error "NORVANE_SCREEN_DEMO must name the program under test"
#endif

namespace {

// The header, the drawing layer's tables and, where the text code reads them, a character map
// of printable ASCII and six fonts whose glyphs are opaque white cells 8 pixels apart.
SynthCart::Cart ScreenImage() {
    SynthCart::Cart cart;
    for (const auto* areas : {&SynthCart::BootAreas(), &SynthCart::OptionalAreas()}) {
        for (const SynthCart::Area& a : *areas) {
            if (std::string(a.name) == "header" || std::string(a.name) == "graphics-tables") {
                a.build(cart);
            }
        }
    }
    SynthCart::CharMap map;
    map.glyph_count = 96;
    for (int i = 0; i < 96; i++) {
        map.ascii.push_back(uint8_t(i));
    }
    cart.Place(0x437670, SynthCart::CharMapFile(map), "character map");
    const uint16_t sizes[6][2] = {{16, 10}, {16, 12}, {16, 16}, {24, 20}, {24, 24}, {16, 16}};
    std::vector<SynthCart::Bytes> fonts;
    for (const auto& s : sizes) {
        SynthCart::Bytes font(96, 16);
        font.resize(96 + size_t(s[0]) * s[1] * 97, 0xFF);
        fonts.push_back(font);
    }
    cart.Place(0x437750, SynthCart::Archive(fonts), "font archive");
    return cart;
}

struct Rgb {
    int r, g, b;
};

// An RGBA5551 colour as the picture shows it half faded toward black (fade alpha 127).
Rgb HalfFaded(uint16_t c) {
    auto widen = [](int v) { return (v << 3) | (v >> 2); };
    auto fade = [](int v) { return v * (255 - 127) / 255; };
    return {fade(widen(c >> 11 & 31)), fade(widen(c >> 6 & 31)), fade(widen(c >> 1 & 31))};
}

Rgb At(const Testing::Capture& shot, int x, int y) {
    // The 320 x 240 screen scaled to the window.
    const size_t px = size_t(x) * size_t(shot.width) / 320, py = size_t(y) * size_t(shot.height) / 240;
    const uint8_t* p = &shot.rgb[(py * size_t(shot.width) + px) * 3];
    return {p[0], p[1], p[2]};
}

void ExpectNear(const Rgb& got, const Rgb& want, const char* what) {
    EXPECT_NEAR(got.r, want.r, 12) << what;
    EXPECT_NEAR(got.g, want.g, 12) << what;
    EXPECT_NEAR(got.b, want.b, 12) << what;
}

TEST(ScreenProgram, DrawsTheLoResScreenItsColoursHalfFaded) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_SCREEN_DEMO;
    o.shots = {30};
    const Testing::ProgramRun run = Testing::RunProgramOnCart(ScreenImage(), 60, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    for (const char* prefix : {"[gfx]", "[ui]", "[rom]", "[dma", "[threads]", "[freeze]"}) {
        EXPECT_TRUE(run.Lines(prefix).empty()) << prefix << " in:\n" << run.log;
    }
    const Testing::Capture* shot = run.StopShot();
    ASSERT_NE(shot, nullptr) << run.log;
    std::printf("[screen] picture %d x %d\n", shot->width, shot->height);
    // NORVANE_KEEP_SHOT=<file.ppm> keeps the picture (for a look by hand).
    if (const char* keep = std::getenv("NORVANE_KEEP_SHOT")) {
        if (FILE* f = std::fopen(keep, "wb")) {
            std::fprintf(f, "P6\n%d %d\n255\n", shot->width, shot->height);
            std::fwrite(shot->rgb.data(), 1, shot->rgb.size(), f);
            std::fclose(f);
        }
    }
    ExpectNear(At(*shot, 5, 5), HalfFaded(0x0001), "the cleared background");
    ExpectNear(At(*shot, 60, 50), HalfFaded(0xF801), "the red fill");
    ExpectNear(At(*shot, 210, 64), HalfFaded(0x07C1), "the window's interior");
    // The colour picker's band (black at alpha 160) darkens the interior behind its value.
    const Rgb interior = HalfFaded(0x07C1);
    ExpectNear(At(*shot, 188, 98), {0, interior.g * 95 / 255, 0}, "the picker's band");
    // The text's glyphs are white cells: somewhere on its line the picture is half-faded white.
    bool text = false;
    for (int x = 30; x < 140 && !text; x++) {
        const Rgb p = At(*shot, x, 168);
        text = p.r > 100 && p.g > 100 && p.b > 100;
    }
    EXPECT_TRUE(text);
}

}  // namespace

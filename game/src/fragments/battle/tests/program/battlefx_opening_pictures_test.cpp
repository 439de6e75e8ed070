// Opening 1 on the engine set-up: the battle picture program (the real kernel with its graphics
// thread, the model loader and the OpenGL interpreter) plays the opening's wipe on the synthetic
// scene and holds it at the start (the second view 30 wide), the middle (150) and the end (320).
// Each picture read back holds the main view's red square on the left, the second view's blue
// square on the right and the white divider where the second view begins; at the end the second
// view fills the screen. With NORVANE_SHOT_DIR set, the pictures are written there as PNGs.
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "synth_cart/Areas.h"
#include "testing/SyntheticCartRun.h"

#ifndef NORVANE_BATTLEFX_DEMO
#error "NORVANE_BATTLEFX_DEMO must name the program under test"
#endif

namespace {

SynthCart::Cart BattleImage() {
    SynthCart::Cart cart;
    for (const auto* areas : {&SynthCart::BootAreas(), &SynthCart::OptionalAreas()}) {
        for (const SynthCart::Area& a : *areas) {
            const std::string name = a.name;
            if (name == "header" || name == "graphics-tables" || name == "battle-fx" || name == "model-table") a.build(cart);
        }
    }
    cart.Finish();
    return cart;
}

using Testing::Rgb;
constexpr auto At = Testing::ScreenPixel;

bool Red(const Rgb& c) { return c.r > 200 && c.g < 60 && c.b < 60; }
bool Blue(const Rgb& c) { return c.b > 200 && c.r < 60 && c.g < 60; }
bool White(const Rgb& c) { return c.r > 220 && c.g > 220 && c.b > 220; }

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
        const Testing::ProgramRun run = Testing::RunProgramOnCart(BattleImage(), 260, o);
        ASSERT_FALSE(run.timed_out) << run.log;
        const std::string held = "[battlefx-demo] wipe at " + std::to_string(c.width) + ": main " +
                                 std::to_string(320 - c.width) + " wide, second from " + std::to_string(320 - c.width);
        ASSERT_NE(run.log.find(held), std::string::npos) << run.log;
        const Testing::Capture* shot = nullptr;
        for (const Testing::Capture& s : run.captures) {
            if (s.name.rfind("stop_00200", 0) == 0) shot = &s;
        }
        ASSERT_NE(shot, nullptr) << run.log;
        if (const char* dir = std::getenv("NORVANE_SHOT_DIR")) {
            const std::string path = std::string(dir) + "/" + c.png;
            EXPECT_NE(stbi_write_png(path.c_str(), shot->width, shot->height, 3, shot->rgb.data(), shot->width * 3), 0);
        }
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

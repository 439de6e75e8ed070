// An effect object's mesh part draws with its material: the battle picture program films two
// effect objects of the same square (the synthetic image's effect meshes in the overlay's
// window), the left one's part naming a material whose primitive colour the combiner shows, the
// right one's naming none. The picture read back shows the material's colour on the left square
// only; the right square shows what its list alone gives, and the background lies around both.
// With NORVANE_SHOT_DIR set, the picture is written there as a PNG.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "battlefx_program_image.h"
#include "synth_cart/BattleFx.h"
#include "testing/ProgramShots.h"

#ifndef NORVANE_BATTLEFX_DEMO
#error "NORVANE_BATTLEFX_DEMO must name the program under test"
#endif

namespace {

using Testing::Rgb;
constexpr auto At = Testing::ScreenPixel;

bool MaterialColour(const Rgb& c) {
    const SynthCart::Rgb m = SynthCart::kSynthEffectMaterialColour;
    return std::abs(int(c.r) - m.r) < 24 && std::abs(int(c.g) - m.g) < 24 && std::abs(int(c.b) - m.b) < 24;
}

// The pixels of a box around (x, y) that show the material's colour.
int MaterialPixels(const Testing::Capture& shot, int x, int y, int half) {
    int n = 0;
    for (int dy = -half; dy <= half; dy += 2) {
        for (int dx = -half; dx <= half; dx += 2) n += MaterialColour(At(shot, x + dx, y + dy)) ? 1 : 0;
    }
    return n;
}

TEST(BattleFxProgram, AnEffectObjectsMeshPartDrawsWithItsMaterial) {
    SynthCart::FragmentWindow window = SynthCart::BattleFxWindow();
    SynthCart::PutEffectMeshes(window);
    SynthCart::Cart cart = Testing::CartOfAreas({"header", "graphics-tables", "battle-fx", "model-table"});
    SynthCart::PlaceBattleFxWindow(cart, window);
    cart.Finish();
    Testing::ProgramRunOptions o;
    o.program = NORVANE_BATTLEFX_DEMO;
    o.env = {"BATTLEFX_DEMO_FILM=material"};
    o.shots = {60};
    const Testing::ProgramRun run = Testing::RunProgramOnCart(cart, 100, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    EXPECT_NE(run.log.find("[battlefx-demo] filming two effect objects, 2 in use"), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("[battle] effect data"), std::string::npos) << run.log;
    const Testing::Capture* shot = Testing::FirstShot(run, 60, 61);
    ASSERT_NE(shot, nullptr) << run.log;
    Testing::KeepShot(*shot, "battle-effect-object-with-and-without-its-material.png");
    // The squares (60 units at 400, about 43 pixels a half) stand 60 units left and right of the
    // view's centre, about 86 pixels.
    const int left = 320 - 86, right = 320 + 86;
    EXPECT_GT(MaterialPixels(*shot, left, 240, 30), 800) << "the material's colour on the left square";
    EXPECT_EQ(MaterialPixels(*shot, right, 240, 30), 0) << "none on the right square";
    const Rgb plain = At(*shot, right, 240);
    const Rgb background = At(*shot, 320, 240);
    EXPECT_FALSE(plain.r == background.r && plain.g == background.g && plain.b == background.b)
        << "the right square is drawn: " << int(plain.r) << " " << int(plain.g) << " " << int(plain.b);
    for (auto [x, y] : {std::pair{left, 180}, std::pair{right, 180}, std::pair{320, 240}, std::pair{8, 8}}) {
        EXPECT_FALSE(MaterialColour(At(*shot, x, y))) << x << " " << y;
    }
}

}  // namespace

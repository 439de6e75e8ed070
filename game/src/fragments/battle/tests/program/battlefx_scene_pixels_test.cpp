// The battle scene on the engine set-up: the battle program (the real kernel with its graphics
// thread, the model loader and the OpenGL interpreter) builds and draws the scene of
// battlefx_scene_picture.h under a display of its own. The picture holds the stage's background, the
// lit floor and both fighters at their home places; the side icons, read out of game memory, hold
// each fighter's square on the icon clear colour. With NORVANE_SHOT_DIR set, the pictures are
// written there as PNGs.
//
// The program is norvane_battlefx_scene_demo (battlefx_scene_demo.cpp), the test
// battlefx_scene_program_tests, on OpenGL.
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "battlefx_scene_picture.h"
#include "synth_cart/Areas.h"
#include "synth_cart/BattleFx.h"
#include "testing/SyntheticCartRun.h"
#include "testing/TempDir.h"

#ifndef NORVANE_BATTLEFX_SCENE_DEMO
#error "NORVANE_BATTLEFX_SCENE_DEMO must name the program under test"
#endif

namespace {

using namespace BattleFxScenePicture;

// The battle-fx area (its window's action rows all idle: a still scene), the message files and the
// drawing layer's tables.
SynthCart::Cart BattleImage() {
    SynthCart::Cart cart = Testing::CartOfAreas({"header", "graphics-tables", "messages", "battle-fx"});
    cart.Finish();
    return cart;
}

struct Rgb {
    double r, g, b;
};

Rgb Widened(uint16_t c) {
    auto widen = [](int v) { return double(v << 3 | v >> 2); };
    return {widen(c >> 11 & 31), widen(c >> 6 & 31), widen(c >> 1 & 31)};
}

// The main view's picture of a world point, in the game's 640 x 480 screen: a look-at camera from
// kEye to kTarget with y up, perspective of kFov over the 4:3 screen.
struct Point {
    double x, y;
};
Point Project(double px, double py, double pz) {
    const double f[3] = {kTarget[0] - kEye[0], kTarget[1] - kEye[1], kTarget[2] - kEye[2]};
    const double fl = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    const double fw[3] = {f[0] / fl, f[1] / fl, f[2] / fl};
    double r[3] = {-fw[2], 0, fw[0]};
    const double rl = std::sqrt(r[0] * r[0] + r[2] * r[2]);
    r[0] /= rl, r[2] /= rl;
    const double u[3] = {r[1] * fw[2] - r[2] * fw[1], r[2] * fw[0] - r[0] * fw[2], r[0] * fw[1] - r[1] * fw[0]};
    const double d[3] = {px - kEye[0], py - kEye[1], pz - kEye[2]};
    const double xc = d[0] * r[0] + d[1] * r[1] + d[2] * r[2];
    const double yc = d[0] * u[0] + d[1] * u[1] + d[2] * u[2];
    const double zc = d[0] * fw[0] + d[1] * fw[1] + d[2] * fw[2];
    const double t = std::tan(kFov / 2 * M_PI / 180);
    return {320 + xc / (zc * t * 4.0 / 3.0) * 320, 240 - yc / (zc * t) * 240};
}

void WritePng(const std::string& name, int width, int height, const std::vector<uint8_t>& rgb, int scale = 1) {
    const char* dir = std::getenv("NORVANE_SHOT_DIR");
    if (dir == nullptr) return;
    std::vector<uint8_t> out;
    for (int y = 0; y < height * scale; y++) {
        for (int x = 0; x < width * scale; x++) {
            const uint8_t* p = &rgb[(size_t(y / scale) * size_t(width) + size_t(x / scale)) * 3];
            out.insert(out.end(), p, p + 3);
        }
    }
    EXPECT_NE(stbi_write_png((std::string(dir) + "/" + name).c_str(), width * scale, height * scale, 3, out.data(),
                             width * scale * 3),
              0);
}

bool Dominant(const Testing::Rgb& c, int channel) {
    const int v[3] = {c.r, c.g, c.b};
    return v[channel] > v[(channel + 1) % 3] + 40 && v[channel] > v[(channel + 2) % 3] + 40;
}

TEST(BattleFxSceneProgram, TheStageFloorBothFightersAndTheirIcons) {
    Testing::TempDir dir;
    const std::string icons = dir.File("icons.bin");
    Testing::ProgramRunOptions o;
    o.program = NORVANE_BATTLEFX_SCENE_DEMO;
    o.env = {"BATTLEFX_SCENE_ICONS=" + icons};
    o.shots = {80};
    const Testing::ProgramRun run = Testing::RunProgramOnCart(BattleImage(), 120, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    ASSERT_TRUE(run.Has("[battlefx-scene] side 0 at -150.0 0.0 0.0")) << run.log;
    ASSERT_TRUE(run.Has("[battlefx-scene] side 1 at 150.0 0.0 0.0")) << run.log;
    const Testing::Capture* shot = run.StopShot();
    ASSERT_NE(shot, nullptr) << run.log;

    const Rgb background = Widened(uint16_t(SynthCart::kBattleFxStageBackgrounds[0] | 1));
    const Testing::Rgb sky = Testing::ScreenPixel(*shot, 320, 30);
    EXPECT_NEAR(sky.r, background.r, 12);
    EXPECT_NEAR(sky.g, background.g, 12);
    EXPECT_NEAR(sky.b, background.b, 12);
    const Point floor = Project(0, 0, 220);
    const Testing::Rgb ground = Testing::ScreenPixel(*shot, int(floor.x), int(floor.y));
    EXPECT_TRUE(Dominant(ground, 1)) << "the floor at " << floor.x << ", " << floor.y << ": " << ground.r << " "
                                     << ground.g << " " << ground.b;
    // Lit: brighter than the ambient colour alone would make it.
    EXPECT_GT(ground.g, kFloorColour[1] * kStageLights[9] / 255 + 30);
    for (int side = 0; side < 2; side++) {
        const Point p = Project(side == 0 ? -150 : 150, kBottom + kHalf, 0);
        const Testing::Rgb c = Testing::ScreenPixel(*shot, int(p.x), int(p.y));
        EXPECT_TRUE(Dominant(c, side == 0 ? 0 : 2))
            << "side " << side << " at " << p.x << ", " << p.y << ": " << c.r << " " << c.g << " " << c.b;
    }
    WritePng("battle-scene-two-fighters-on-a-lit-floor.png", shot->width, shot->height, shot->rgb);

    // The icons as game memory holds them: big-endian RGBA5551, 32 x 32 each, side 0 first.
    ASSERT_TRUE(run.Has("[battlefx-scene] icons written")) << run.log;
    std::ifstream in(icons, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 2u * 32 * 32 * 2);
    std::vector<uint8_t> rgb;
    for (int y = 0; y < 32; y++) {
        for (int side = 0; side < 2; side++) {
            for (int x = 0; x < 32; x++) {
                const size_t at = (size_t(side) * 32 * 32 + size_t(y) * 32 + size_t(x)) * 2;
                const Rgb c = Widened(uint16_t(bytes[at] << 8 | bytes[at + 1]));
                rgb.insert(rgb.end(), {uint8_t(c.r), uint8_t(c.g), uint8_t(c.b)});
            }
        }
    }
    auto icon = [&](int side, int x, int y) {
        const size_t at = (size_t(side) * 32 * 32 + size_t(y) * 32 + size_t(x)) * 2;
        return uint16_t(bytes[at] << 8 | bytes[at + 1]);
    };
    for (int side = 0; side < 2; side++) {
        SCOPED_TRACE(testing::Message() << "icon " << side);
        EXPECT_EQ(icon(side, 0, 0) | 1, kIconClear | 1) << "the corners keep the clear colour";
        EXPECT_EQ(icon(side, 31, 31) | 1, kIconClear | 1);
        const Rgb centre = Widened(icon(side, 16, 16));
        const double v[3] = {centre.r, centre.g, centre.b};
        const int channel = side == 0 ? 0 : 2;
        EXPECT_GT(v[channel], v[(channel + 1) % 3] + 40) << centre.r << " " << centre.g << " " << centre.b;
        EXPECT_GT(v[channel], v[(channel + 2) % 3] + 40) << centre.r << " " << centre.g << " " << centre.b;
    }
    WritePng("battle-side-icons-of-both-fighters.png", 64, 32, rgb, 4);
}

}  // namespace

// The item haul's play frame on the engine set-up: its screen program (the game's own flow with
// its graphics thread and the OpenGL interpreter) booted into the mini-game mode on game 9, START
// pressed on the page, runs from its range on the synthetic image under a display. The captured
// play frame holds the field and player 1's stack where the game's camera puts them, a runner on
// one of the lanes, and the HUD: player 1's plate in its colour, its count of 2 after two
// deliveries of one kind, and the combo burst of that run. With NORVANE_SHOT_DIR set the picture
// is kept as item-haul-scene-frame.png.
// The test is item_haul_screen_program_tests, over norvane_item_haul_demo; the field is read at the
// near end's corners.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "synth_cart/Areas.h"
#include "testing/ProgramShots.h"
#include "testing/SyntheticCartRun.h"

#ifndef NORVANE_ITEM_HAUL_DEMO
#error "NORVANE_ITEM_HAUL_DEMO must name the program under test"
#endif

namespace {

using Testing::Rgb;

constexpr uint16_t kStart = 0x1000;
constexpr uint64_t kStartAt = 200;

using Testing::StoredRgb;

struct Point {
    float x, y;
};

// Where a point of the world lands on the 320 x 240 screen under the synthetic camera: the eye
// 400 + D sin(theta) above and D cos(theta) behind the target (0, Ty, Tz), a vertical field of
// view of 45 degrees.
Point Project(float x, float y, float z) {
    const float d = 500, theta = 0.6f, ty = 0, tz = -50;
    const float ex = 0, ey = ty + 400 + d * std::sin(theta), ez = tz + d * std::cos(theta);
    float f[3] = {0 - ex, ty - ey, tz - ez};
    const float fl = std::sqrt(f[0] * f[0] + f[1] * f[1] + f[2] * f[2]);
    for (float& v : f) {
        v /= fl;
    }
    // right = f x up, up' = right x f
    float r[3] = {f[1] * 0 - f[2] * 1, f[2] * 0 - f[0] * 0, f[0] * 1 - f[1] * 0};
    const float rl = std::sqrt(r[0] * r[0] + r[1] * r[1] + r[2] * r[2]);
    for (float& v : r) {
        v /= rl;
    }
    const float u[3] = {r[1] * f[2] - r[2] * f[1], r[2] * f[0] - r[0] * f[2], r[0] * f[1] - r[1] * f[0]};
    const float p[3] = {x - ex, y - ey, z - ez};
    const float cx = p[0] * r[0] + p[1] * r[1] + p[2] * r[2];
    const float cy = p[0] * u[0] + p[1] * u[1] + p[2] * u[2];
    const float cz = p[0] * f[0] + p[1] * f[1] + p[2] * f[2];
    const float t = std::tan(45.0f * 3.14159265f / 360.0f);
    return {160 + 160 * cx / (cz * t * 4.0f / 3.0f), 120 - 120 * cy / (cz * t)};
}

Rgb At(const Testing::Capture& shot, Point p) {
    return Testing::PixelAt(shot, p.x, p.y);
}

// A runner's colour somewhere along one of the four lanes (z lane + 5, the runner's top at 12).
bool RunnerShows(const Testing::Capture& shot) {
    for (float lane : {-100.0f, -30.0f, 40.0f, 100.0f}) {
        for (float x = -165; x <= 165; x += 6) {
            if (Testing::ColourNear(At(shot, Project(x, 12, lane + 5)), StoredRgb(SynthCart::kSynthItemHaulRunner), 12)) {
                return true;
            }
        }
    }
    return false;
}

constexpr float kAnchorX = SynthCart::kSynthItemHaulAnchorX, kAnchorY = SynthCart::kSynthItemHaulAnchorY;

// The burst (32 x 24 at its anchor (x + 20, 170)), clear of the run's label.
bool BurstShows(const Testing::Capture& shot) {
    return Testing::ColourNear(Testing::PixelAt(shot, kAnchorX + 22, 172), {0x50, 0x8C, 0xC8}, 12);
}

TEST(ItemHaulScreenProgram, APlayFrameShowsTheFieldStacksARunnerAndTheHudWithACombo) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_ITEM_HAUL_DEMO;
    o.env = {"PORT_BOOT_SCENE=minigame:9"};
    o.controllers = "1";
    o.pads = {{kStartAt, 1, kStart}, {kStartAt + 4, 1, 0}};
    for (uint64_t f = 600; f <= 1500; f += 12) {
        o.shots.push_back(f);
    }
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(
        {"graphics-tables", "minigame-library", "minigame-pages", "item-haul", "fragments"}, o.shots.back() + 30, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    for (const char* prefix : {"[gfx]", "[rom]", "[dma", "[minigame]", "[resolve]", "[fragment] no", "[geo]"}) {
        EXPECT_TRUE(run.Lines(prefix).empty()) << prefix << " in:\n" << run.log;
    }
    const Testing::Capture* shot = Testing::FirstShot(run, o.shots.front(), o.shots.back() + 10,
                                                      [](const auto& s) { return BurstShows(s) && RunnerShows(s); });
    if (shot == nullptr) {
        if (const Testing::Capture* last = Testing::FirstShot(run, 1100, o.shots.back() + 10)) {
            Testing::KeepShot(*last, "item-haul-scene-frame-unmatched.png");
        }
    }
    ASSERT_NE(shot, nullptr) << run.log;
    Testing::KeepShot(*shot, "item-haul-scene-frame.png");
    // The field at the near end's corners, clear of the players and the lanes.
    for (float x : {-160.0f, 160.0f}) {
        Testing::ExpectColourNear(At(*shot, Project(x, 0, -140)), StoredRgb(SynthCart::kSynthItemHaulField),
                                  "the field at x " + std::to_string(int(x)), 12);
    }
    // Player 1 (the human, standing at its start (-120, -60)): its stack's top, 0.0792 x 300 high.
    Testing::ExpectColourNear(At(*shot, Project(-120, 23.76f, -60)), StoredRgb(SynthCart::kSynthItemHaulStack),
                              "player 1's stack", 12);
    // Outside the field, the clear colour.
    Testing::ExpectColourNear(At(*shot, Project(-230, 0, -140)), {0, 0, 0}, "left of the field", 12);
    // The HUD: the plate in player 1's colour, the count 2 (its digit's own colour), the burst in
    // the colour of a run of two.
    Testing::ExpectColourNear(Testing::PixelAt(*shot, kAnchorX + 60, kAnchorY + 5), StoredRgb({0x00, 0x08, 0x58}),
                              "player 1's plate", 12);
    Testing::ExpectColourNear(Testing::PixelAt(*shot, kAnchorX + 35, kAnchorY + 15),
                              StoredRgb(SynthCart::kSynthItemHaulCountColours[2]), "player 1's count", 12);
}

}  // namespace

// The egg shot's play frame on the engine set-up: the egg shot's screen program (the real kernel
// with its graphics thread and the OpenGL interpreter) draws a held play frame of the synthetic
// diamond under a display. The captured picture holds the field drawn from its triangles in the
// field's green over the clear colour, and the HUD: each player's score digits in the blend of his
// colours that each digit's texel gives, and the seconds in the timer's colours. Eggs, shadows and
// shooters need model files and layouts that the synthetic image does not hold. With
// NORVANE_SHOT_DIR set, the picture is written there as egg-shot-screen-program.png.
// The test is egg_shot_screen_program_tests, over norvane_egg_shot_demo, made with
// eggshot_game_link: the game's map with this folder's and the library's test overlays, so the
// field has the synthetic diamond's triangles and the digits their frames. Each quadrant of the
// field shows its environment colour shaded by its normal; one- and two-digit scores are read.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "egg_shot_picture.h"
#include "synth_cart/Areas.h"
#include "testing/MiniGameDigits.h"
#include "testing/ProgramShots.h"
#include "testing/SyntheticCartRun.h"

#ifndef NORVANE_EGG_SHOT_DEMO
#error "NORVANE_EGG_SHOT_DEMO must name the program under test"
#endif

namespace {

using namespace EggShotPicture;
using Testing::Rgb;

using Testing::MiniGameDigitColour;

// The digits of a number at its one-digit place or its two places.
std::vector<std::pair<int, int>> Places(int n, int one, int tens, int ones) {
    if (n <= 9) {
        return {{one, n}};
    }
    return {{tens, n / 10}, {ones, n % 10}};
}

TEST(EggShotScreenProgram, APlayFrameShowsTheFieldAndTheHud) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_EGG_SHOT_DEMO;
    o.shots = {uint64_t(kShotAt)};
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(
        {"minigame-library", "minigame-pages", "egg-shot", "fragments", "graphics-tables"}, kShotAt + 30, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    for (const char* prefix : {"[gfx]", "[rom]", "[dma", "[threads]", "[minigame]", "[resolve]", "[eggshot]"}) {
        EXPECT_TRUE(run.Lines(prefix).empty()) << prefix << " in:\n" << run.log;
    }
    const Testing::Capture* shot = Testing::FirstShot(run, o.shots[0], o.shots[0] + 10);
    ASSERT_NE(shot, nullptr) << run.log;
    Testing::KeepShot(*shot, "egg-shot-screen-program.png");

    // The field: each quadrant's plane falls by 1 in 6 towards its edge, so its normal is
    // (a / 6, 1, 0) or (0, 1, a / 6) made unit, a = -1 or +1 along its axis. Its vertices carry the
    // normal as bytes (n x 127, truncated), which shade the environment colour. The camera looks
    // from +x +z: quadrants +z and +x nearest (left and right), -x and -z behind them.
    struct Quadrant {
        const char* name;
        float x, y;  // a point of the screen inside it
        int ax, az;  // its axis
    } quadrants[] = {{"+z", 110, 150, 0, 1}, {"+x", 210, 150, 1, 0}, {"-x", 120, 80, -1, 0}, {"-z", 200, 80, 0, -1}};
    const float unit = 1.0f / std::sqrt(1.0f + 1.0f / 36.0f);
    const auto byte = [](float n) { return int(uint8_t(int8_t(int(n * 127)))); };
    for (const Quadrant& q : quadrants) {
        const int shade[3] = {byte(float(q.ax) / 6 * unit), byte(unit), byte(float(q.az) / 6 * unit)};
        const Rgb want = {kFieldEnv[0] * shade[0] / 255, kFieldEnv[1] * shade[1] / 255, kFieldEnv[2] * shade[2] / 255};
        Testing::ExpectColourNear(Testing::PixelAt(*shot, q.x, q.y), want, std::string("the field's quadrant ") + q.name, 6);
    }
    const auto widen = [](int five) { return (five << 3) | (five >> 2); };
    const Rgb clear = {widen(kClear >> 11), widen((kClear >> 6) & 31), widen((kClear >> 1) & 31)};
    Testing::ExpectColourNear(Testing::PixelAt(*shot, 4, 236), clear, "the clear colour", 8);

    static constexpr uint32_t kPrim[4] = {0x00009BFF, 0x006400FF, 0x780000FF, 0xD25A00FF};
    static constexpr uint32_t kEnv[4] = {0xAAF5FFFF, 0xC8FF9BFF, 0xFFA0BEFF, 0xFFFF8CFF};
    for (int i = 0; i < 4; i++) {
        for (const auto& [x, d] : Places(kScores[i], 64 + 69 * i, 56 + 69 * i, 69 + 69 * i)) {
            Testing::ExpectColourNear(Testing::PixelAt(*shot, float(x) + 2.5f, 18 + 3.5f),
                                      MiniGameDigitColour(kPrim[i], kEnv[i], d),
                                      "player " + std::to_string(i) + "'s digit " + std::to_string(d), 10);
        }
    }
    for (const auto& [x, d] : Places(kSeconds, 244, 235, 253)) {
        Testing::ExpectColourNear(Testing::PixelAt(*shot, float(x) + 3.5f, 192 + 5.0f),
                                  MiniGameDigitColour(0xC8FF73FF, 0x004600FF, d),
                                  "the seconds' digit " + std::to_string(d), 10);
    }
}

}  // namespace

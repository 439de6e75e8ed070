// The real program on a synthetic image booted into the mini-game mode on game 3 and on game 4:
// the pre-game page, START, the countdown, play (the HUD's score digits read back in each
// player's colours over the game's clear colour), then START, down and A (leave with 0), after
// which the mode goes on to the hub. The program's map gives the games' tables no address, so
// they read zeros: the egg shot's field has no triangles, the ball guard's balls stand still.
// Sound on SDL's dummy driver; the cross-check trace holds one egg shot round's seed line.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "synth_cart/Areas.h"
#include "testing/ProgramShots.h"
#include "testing/SyntheticCartRun.h"

#ifndef NORVANE_EXE
#error "NORVANE_EXE must name the program under test"
#endif

namespace {

using Testing::Rgb;

constexpr uint16_t kA = 0x8000, kStart = 0x1000, kDown = 0x0400;
constexpr uint64_t kStartAt = 200;
constexpr uint64_t kShotAt = 700;
constexpr uint64_t kPauseAt = 800;

const std::vector<std::string> kAreas = {"minigame-library", "minigame-pages", "egg-shot", "ball-guard", "fragments",
                                         "graphics-tables"};

constexpr uint8_t kPrim[4][3] = {{0x00, 0x00, 0x9B}, {0x00, 0x64, 0x00}, {0x78, 0x00, 0x00}, {0xD2, 0x5A, 0x00}};
constexpr uint8_t kEnv[4][3] = {{0xAA, 0xF5, 0xFF}, {0xC8, 0xFF, 0x9B}, {0xFF, 0xA0, 0xBE}, {0xFF, 0xFF, 0x8C}};

Rgb At(const Testing::Capture& shot, float x, float y) {
    const size_t px = size_t(x * float(shot.width) / 320.0f), py = size_t(y * float(shot.height) / 240.0f);
    const uint8_t* p = &shot.rgb[(py * size_t(shot.width) + px) * 3];
    return {p[0], p[1], p[2]};
}

int Stored(int v) {
    const int five = v >> 3;
    return (five << 3) | (five >> 2);
}

// A 16-bit clear colour as the screen shows it.
Rgb Clear(uint16_t c) {
    const auto widen = [](int five) { return (five << 3) | (five >> 2); };
    return {widen(c >> 11), widen((c >> 6) & 31), widen((c >> 1) & 31)};
}

// Digit n of player i: from the environment colour (texel black) to the primitive colour (texel
// white) by the digit's texel.
Rgb DigitColour(int i, int n) {
    const SynthCart::Rgb t = SynthCart::kSynthDigitColours[n];
    const int texel[3] = {Stored(t.r), Stored(t.g), Stored(t.b)};
    int c[3];
    for (int k = 0; k < 3; k++) {
        c[k] = int(std::lround(kEnv[i][k] + (kPrim[i][k] - kEnv[i][k]) * texel[k] / 255.0));
    }
    return {c[0], c[1], c[2]};
}

struct Game {
    int number;
    const char* rom;  // the overlay's ROM start in the trace
    uint16_t clear;
    int score_x[4], score_y[4];
    const char* shot;
};

Testing::ProgramRun RunGame(const Game& game) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_EXE;
    o.env = {"PORT_BOOT_SCENE=minigame:" + std::to_string(game.number), "PORT_TRACE_FRAGMENTS=1",
             "PORT_XCHECK=xcheck.txt", "PORT_XCHECK_RNG=1", "SDL_AUDIO_DRIVER=dummy"};
    o.controllers = "1";
    o.pads = Testing::Presses({{kStartAt, kStart}, {kPauseAt, kStart}, {kPauseAt + 20, kDown}, {kPauseAt + 40, kA}});
    o.shots = {kShotAt};
    o.read_back = {"xcheck.txt"};
    o.limit = std::chrono::milliseconds(120000);
    return Testing::RunProgramOnSyntheticCart(kAreas, kPauseAt + 500, o);
}

void ExpectPlayAndTheHub(const Game& game, const Testing::ProgramRun& run) {
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    for (const char* prefix : {"[gfx]", "[minigame]", "[resolve]", "[dma", "[rom]", "[eggshot]"}) {
        EXPECT_TRUE(run.Lines(prefix).empty()) << prefix << " in:\n" << run.log;
    }
    // The ball guard's zero bumper count is reported once a load.
    EXPECT_EQ(run.Lines("[ballguard]").size(), game.number == 4 ? 1u : 0u) << run.log;
    if (game.number == 4) {
        EXPECT_EQ(run.Lines("[ballguard] bumpers 0").size(), 1u) << run.log;
    }
    bool played = false, hub = false;
    for (const std::string& line : run.Lines("[fragment] slot ")) {
        played = played || line.find(game.rom) != std::string::npos;
        hub = hub || (played && line.find("(ROM 0x303970)") != std::string::npos);
    }
    EXPECT_TRUE(played) << run.log;
    EXPECT_TRUE(hub) << "the hub after the game:\n" << run.log;
    const Testing::Capture* shot = Testing::FirstShot(run, kShotAt, kShotAt + 10);
    ASSERT_NE(shot, nullptr) << run.log;
    Testing::KeepShot(*shot, game.shot);
    Testing::ExpectColourNear(At(*shot, 160, 140), Clear(game.clear), "the clear colour", 8);
    for (int i = 0; i < 4; i++) {
        Testing::ExpectColourNear(At(*shot, float(game.score_x[i]) + 2.5f, float(game.score_y[i]) + 3.5f),
                                  DigitColour(i, 0), "player " + std::to_string(i) + "'s score 0", 10);
    }
}

std::string Trace(const Testing::ProgramRun& run) {
    for (const auto& [name, bytes] : run.files) {
        if (name == "xcheck.txt") {
            return bytes;
        }
    }
    return {};
}

size_t CountOf(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        n++;
    }
    return n;
}

TEST(EggShotProgram, PlayThenLeaveForTheHub) {
    const Game game = {3, "(ROM 0x266A40)", 0xA579, {64, 133, 202, 271}, {18, 18, 18, 18}, "egg-shot-play.png"};
    const Testing::ProgramRun run = RunGame(game);
    ExpectPlayAndTheHub(game, run);
    EXPECT_EQ(CountOf(Trace(run), "R func_86202AC4"), 1u) << run.log;
}

TEST(BallGuardProgram, PlayThenLeaveForTheHub) {
    const Game game = {4, "(ROM 0x275E20)", 0xA655, {62, 245, 62, 245}, {18, 18, 205, 205}, "ball-guard-play.png"};
    const Testing::ProgramRun run = RunGame(game);
    ExpectPlayAndTheHub(game, run);
    EXPECT_EQ(CountOf(Trace(run), "R func_86202AC4"), 0u);
}

}  // namespace

// The real program on a synthetic image booted into the mini-game mode on game 3 and on game 4:
// the pre-game page, START, the countdown, play (the HUD's score digits read back in each
// player's colours over the game's clear colour), then START, down and A (leave with 0), after
// which the mode goes on to the hub. The program's map gives the games' tables no address, so
// they read zeros: the egg shot's field has no triangles, the ball guard's balls stand still.
// Sound on SDL's dummy driver; the cross-check trace holds one egg shot round's seed line.
// And the road from the mode's hub with nobody human: both games run their whole rounds, answer
// their banners and after-game menus by themselves, and the hub comes back to its select.
// Labels eggshot and ballguard; booted with PORT_BOOT_SCENE=minigame:3 and minigame:4; the ball
// guard's zero bumper count is reported once. The road: PORT_BOOT_SCENE=state:10 at PORT_SPEED=max,
// port 0 made not human on the player page; the computer picks the games (seed 85 of the forced
// generator: 1, 3, 1, 4; on the synthetic 4 x 3 grid its walk by game numbers never reaches 3 from
// 5 or 4 from 3, so game 1, which answers at once, lies between); each round runs its 1800
// pictures; the hub's seed line comes once per hub run and the egg shot's once, and the select
// comes back with game 4 highlighted. With NORVANE_SHOT_DIR it keeps egg-shot-play.png,
// ball-guard-play.png, egg-shot-road-play.png, ball-guard-road-play.png and
// minigame-hub-road-select-after-ball-guard.png.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "synth_cart/Areas.h"
#include "testing/MiniGameDigits.h"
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

constexpr uint32_t kPrim[4] = {0x00009BFF, 0x006400FF, 0x780000FF, 0xD25A00FF};
constexpr uint32_t kEnv[4] = {0xAAF5FFFF, 0xC8FF9BFF, 0xFFA0BEFF, 0xFFFF8CFF};

// A 16-bit clear colour as the screen shows it.
Rgb Clear(uint16_t c) {
    const auto widen = [](int five) { return (five << 3) | (five >> 2); };
    return {widen(c >> 11), widen((c >> 6) & 31), widen((c >> 1) & 31)};
}

// Digit n of player i in the player's HUD colours.
Rgb DigitColour(int i, int n) {
    return Testing::MiniGameDigitColour(kPrim[i], kEnv[i], n);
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
    Testing::ExpectColourNear(Testing::PixelAt(*shot, 160, 140), Clear(game.clear), "the clear colour", 8);
    for (int i = 0; i < 4; i++) {
        Testing::ExpectColourNear(Testing::PixelAt(*shot, float(game.score_x[i]) + 2.5f, float(game.score_y[i]) + 3.5f),
                                  DigitColour(i, 0), "player " + std::to_string(i) + "'s score 0", 10);
    }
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
    EXPECT_EQ(CountOf(run.File("xcheck.txt"), "R func_86202AC4"), 1u) << run.log;
}

TEST(BallGuardProgram, PlayThenLeaveForTheHub) {
    const Game game = {4, "(ROM 0x275E20)", 0xA655, {62, 245, 62, 245}, {18, 18, 205, 205}, "ball-guard-play.png"};
    const Testing::ProgramRun run = RunGame(game);
    ExpectPlayAndTheHub(game, run);
    EXPECT_EQ(CountOf(run.File("xcheck.txt"), "R func_86202AC4"), 0u);
}

// The road from the hub (PORT_BOOT_SCENE=state:10): A on the menu (free play), A on the player page
// (port 0 no longer human), down and A, A on the level card. From there nobody touches a pad: the
// computer picks every game, walking the cursor to the game it drew. On the synthetic 4 x 3 grid
// its walk by game numbers cannot reach game 3 from the stored game 5, nor game 4 from game 3 (it
// swings between two cards), so the road goes through game 1, the spinning top, which plays its
// 60-second round with nobody human (about 5,200 frames a visit): seed 85 of the forced generator
// makes the hub draw 1, 3, 1 and 4.
constexpr uint64_t kEggShotPlay = 9990, kBallGuardPlay = 22880, kSelectAgain = 26780, kRoadEnd = 26840;

// The game pictures presented (swaps) from each load of a game's slot to the hub's next load.
std::vector<size_t> PicturesPerGame(const Testing::ProgramRun& run, const std::vector<const char*>& roms) {
    std::vector<std::pair<uint64_t, std::string>> loads;  // (frame, ROM) of the slots the road runs
    for (const std::string& line : run.Lines("[fragment] slot ")) {
        const size_t at = line.find("@frame ");
        for (const char* rom : roms) {
            if (line.find(rom) != std::string::npos && at != std::string::npos) {
                loads.emplace_back(std::strtoull(line.c_str() + at + 7, nullptr, 10), rom);
            }
        }
    }
    std::vector<uint64_t> swaps;
    for (const std::string& line : run.Lines("[vi] swap ")) {
        const size_t at = line.rfind("frame ");
        swaps.push_back(std::strtoull(line.c_str() + at + 6, nullptr, 10));
    }
    std::vector<size_t> out;
    for (size_t i = 0; i + 1 < loads.size(); i++) {
        if (loads[i].second == roms[0]) {
            continue;
        }
        size_t n = 0;
        for (uint64_t f : swaps) {
            n += f >= loads[i].first && f < loads[i + 1].first ? 1 : 0;
        }
        if (n > 10) {  // game 1 answers within a frame
            out.push_back(n);
        }
    }
    return out;
}

TEST(EggShotProgram, FromTheHubWithNobodyHumanThroughBothGamesAndBackToTheSelect) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_EXE;
    o.env = {"PORT_BOOT_SCENE=state:10", "PORT_XCHECK=xcheck.txt", "PORT_XCHECK_RNG=85", "PORT_TRACE_VI=1",
             "PORT_SPEED=max", "SDL_AUDIO_DRIVER=dummy"};
    o.controllers = "1";
    o.pads = Testing::Presses({{700, kA}, {900, kA}, {1000, kDown}, {1100, kA}, {1300, kA}});
    o.shots = {kEggShotPlay, kBallGuardPlay, kSelectAgain};
    o.read_back = {"xcheck.txt"};
    o.limit = std::chrono::milliseconds(300000);
    std::vector<std::string> areas = kAreas;
    areas.push_back("minigame-hub");
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(areas, kRoadEnd, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    for (const char* prefix : {"[gfx]", "[minigame]", "[resolve]", "[dma", "[rom]", "[eggshot]"}) {
        EXPECT_TRUE(run.Lines(prefix).empty()) << prefix << " in:\n" << run.log;
    }
    EXPECT_EQ(run.Lines("[ballguard] bumpers 0").size(), 1u) << run.log;

    // The slots in the order of their loads: the hub, then games 1, 3, 1 and 4, each followed by
    // the hub (which may already be on its way to the next game when the run ends).
    const char* const kHub = "(ROM 0x303970)";
    const char* const kGame1 = "(ROM 0x246620)";
    const char* const kEggShot = "(ROM 0x266A40)";
    const char* const kBallGuard = "(ROM 0x275E20)";
    std::vector<std::string> order;
    for (const std::string& line : run.Lines("[fragment] slot ")) {
        for (const char* rom : {kHub, kGame1, kEggShot, kBallGuard}) {
            if (line.find(rom) != std::string::npos && (order.empty() || order.back() != rom)) {
                order.push_back(rom);
            }
        }
    }
    const std::vector<std::string> road = {kHub, kGame1, kHub, kEggShot, kHub, kGame1, kHub, kBallGuard, kHub};
    ASSERT_GE(order.size(), road.size()) << run.log;
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + long(road.size())), road) << run.log;

    // Each round ran its 60 s of game frames (1800 pictures) and everything around it answered by
    // itself: the page's and the after-game menu's automatic presses after 2 s each, the banner,
    // the countdown and the fades, in well under 20 s.
    const std::vector<size_t> pictures = PicturesPerGame(run, {kHub, kEggShot, kBallGuard});
    ASSERT_EQ(pictures.size(), 2u) << run.log;
    for (size_t n : pictures) {
        EXPECT_GE(n, 1800u + 240u);
        EXPECT_LE(n, 1800u + 600u);
    }

    // The cross-check trace: a seed line per hub run, one egg shot round's seed line after the
    // second.
    std::vector<std::string> seeds;
    const std::string trace = run.File("xcheck.txt");
    for (size_t at = 0; at < trace.size();) {
        const size_t end = std::min(trace.find('\n', at), trace.size());
        const std::string line = trace.substr(at, end - at);
        if (line.rfind("R func_87E01424 ", 0) == 0) {
            seeds.push_back("hub");
        } else if (line.rfind("R func_86202AC4 ", 0) == 0) {
            seeds.push_back("egg shot");
        }
        at = end + 1;
    }
    EXPECT_EQ(seeds, (std::vector<std::string>{"hub", "hub", "egg shot", "hub", "hub", "hub"})) << trace;

    // The pictures: both games at play (each player's score 0 in his colours over the clear
    // colour), and the select again with the cursor on game 4, the game last played.
    const Game games[2] = {
        {3, kEggShot, 0xA579, {64, 133, 202, 271}, {18, 18, 18, 18}, "egg-shot-road-play.png"},
        {4, kBallGuard, 0xA655, {62, 245, 62, 245}, {18, 18, 205, 205}, "ball-guard-road-play.png"}};
    const uint64_t at[2] = {kEggShotPlay, kBallGuardPlay};
    for (int k = 0; k < 2; k++) {
        const Testing::Capture* shot = Testing::FirstShot(run, at[k], at[k] + 10);
        ASSERT_NE(shot, nullptr) << run.log;
        Testing::KeepShot(*shot, games[k].shot);
        Testing::ExpectColourNear(Testing::PixelAt(*shot, 160, 140), Clear(games[k].clear), "the clear colour", 8);
        for (int i = 0; i < 4; i++) {
            Testing::ExpectColourNear(Testing::PixelAt(*shot, float(games[k].score_x[i]) + 2.5f, float(games[k].score_y[i]) + 3.5f),
                                      DigitColour(i, 0), "player " + std::to_string(i) + "'s score 0", 10);
        }
    }
    const Testing::Capture* select = Testing::FirstShot(run, kSelectAgain, kSelectAgain + 10);
    ASSERT_NE(select, nullptr) << run.log;
    Testing::KeepShot(*select, "minigame-hub-road-select-after-ball-guard.png");
    // Card g of the synthetic select shows sprite file 370 image g (80 + 10 g, 80 + 10 g, 200),
    // dimmed to grey 200 unless highlighted.
    const auto face = [](int g, int grey) {
        const auto texel = [grey](int v) { return ((v >> 3) << 3 | (v >> 5)) * grey / 255; };
        return Rgb{texel(80 + 10 * g), texel(80 + 10 * g), texel(200)};
    };
    Testing::ExpectColourNear(Testing::ScreenPixel(*select, 183, 277), face(4, 255), "card 4", 6);
    Testing::ExpectColourNear(Testing::ScreenPixel(*select, 284, 277), face(5, 200), "card 5", 6);
}

}  // namespace

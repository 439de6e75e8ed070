// The real program on a synthetic image booted into the mini-game mode on game 0: the flap run's
// pre-game page, START to the countdown, START to the pause menu, down, down and A (leave for the
// hub menu, result 1), after which the mode goes on to the hub (fragment63). Sound on SDL's
// dummy driver; no "[gfx]" or "[minigame]" line. Pictures of the page, the countdown and the pause
// menu go to docs/screenshots/ when NORVANE_WRITE_SHOTS is set. And a whole round on the
// synthetic course to the goal, the banner and the after-game menu (result 0), its play frame's HUD
// (icons and score digits) read back. The stage, flyers, enemies, items and rings are drawn by the
// display callbacks the overlay's geo layouts name, which the synthetic window does not hold: the
// play frame shows the HUD over the cleared screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "testing/ProgramShots.h"
#include "testing/SyntheticCartRun.h"

#ifndef NORVANE_EXE
#error "NORVANE_EXE must name the program under test"
#endif

namespace {

constexpr uint16_t kA = 0x8000, kStart = 0x1000, kDown = 0x0400;
// Frames of the run (retraces): the page is up by kStartAt; the countdown's fade-in is over by
// kPauseAt.
constexpr uint64_t kStartAt = 200;
constexpr uint64_t kPauseAt = 360;

// The image: the library, the pages, the flap run's window and the resident drawing lists the HUD
// calls (its sprite set-up) with the sine table.
const std::vector<std::string> kAreas = {"minigame-library", "minigame-pages", "flap-run", "fragments",
                                         "graphics-tables"};

// The slots in the order of their loads: game 0 (fragment49), then the hub (fragment63).
void ExpectHubAfterTheGame(const Testing::ProgramRun& run) {
    const std::vector<std::string> order = run.FragmentRoms();
    const auto game = std::find(order.begin(), order.end(), "0x25A670");
    ASSERT_NE(game, order.end()) << run.log;
    EXPECT_NE(std::find(game, order.end(), "0x303970"), order.end()) << "the hub after the game:\n" << run.log;
}

TEST(FlapRunProgram, PageCountdownPauseAndLeaveForTheHub) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_EXE;
    o.env = {"PORT_BOOT_SCENE=minigame:0", "PORT_TRACE_FRAGMENTS=1"};
    o.controllers = "1";
    o.pads = Testing::Presses({{kStartAt, kStart}, {kPauseAt, kStart}, {kPauseAt + 20, kDown},
                               {kPauseAt + 40, kDown}, {kPauseAt + 60, kA}});
    o.shots = {kStartAt - 10, kPauseAt - 30, kPauseAt + 50};
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(
        kAreas, kPauseAt + 240, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    // The page stands still (no flyers yet): the freeze watch may report it; that is not checked.
    for (const char* prefix : {"[gfx]", "[minigame]", "[resolve]", "[dma", "[rom]"}) {
        EXPECT_TRUE(run.Lines(prefix).empty()) << prefix << " in:\n" << run.log;
    }
    ExpectHubAfterTheGame(run);
    // The page: the four colour bars of the player rows (game pixels x 187-285, rows 14 apart from
    // y 39) in blue, green, red and orange.
    const Testing::Capture* page = Testing::FirstShot(run, o.shots[0], o.shots[0] + 10);
    struct Bar {
        int y;
        bool (*test)(const Testing::Rgb&);
    } bars[] = {
        {90, [](const Testing::Rgb& c) { return c.b > 150 && c.r < 100 && c.g < 100; }},
        {118, [](const Testing::Rgb& c) { return c.g > 90 && c.r < 100 && c.b < 60; }},
        {146, [](const Testing::Rgb& c) { return c.r > 150 && c.g < 80 && c.b < 80; }},
        {174, [](const Testing::Rgb& c) { return c.r > 180 && c.g > 90 && c.b < 60; }},
    };
    for (const Bar& b : bars) {
        const Testing::Rgb c = Testing::ScreenPixel(*page, 460, b.y);
        EXPECT_TRUE(b.test(c)) << b.y << ": " << c.r << "," << c.g << "," << c.b;
    }
    // The pause menu after down, down: only the third entry's mark shows.
    const Testing::Capture* pause = Testing::FirstShot(run, o.shots[2], o.shots[2] + 10);
    const Testing::Rgb lit = Testing::ScreenPixel(*pause, 220, 272);
    const Testing::Rgb dark = Testing::ScreenPixel(*pause, 220, 176);
    EXPECT_TRUE(lit.r > 200 && lit.g > 200 && lit.b < 80) << lit.r << "," << lit.g << "," << lit.b;
    EXPECT_LT(dark.r + dark.g + dark.b, 30) << dark.r << "," << dark.g << "," << dark.b;
    static const char* kNames[3] = {"flap-run-pre-game-page.png", "flap-run-countdown.png", "flap-run-pause-menu.png"};
    for (size_t i = 0; i < 3; i++) {
        const Testing::Capture* shot = Testing::FirstShot(run, o.shots[i], o.shots[i] + 10);
        ASSERT_NE(shot, nullptr) << o.shots[i] << "\n" << run.log;
        Testing::KeepShot(*shot, kNames[i]);
    }
}

// A whole round: START, flaps through the countdown and the course to its goal gate, A on the
// banner, down and A on the after-game menu (result 0), then the hub. The program shows a game
// frame every two or three retraces under Xvfb, so the script does not count on when the course
// ends: from the countdown on, A every 40 retraces (flaps in play, the banner's A once it takes
// it), each followed by down (nothing in play and on the banner; item 2 on the menu, which the
// next A confirms).
constexpr uint64_t kPlayShot = kStartAt + 2400;

bool BannerShows(const Testing::Capture& shot) {
    const Testing::Rgb c = Testing::ScreenPixel(shot, 320, 150);
    return c.r + c.g + c.b > 150;
}

TEST(FlapRunProgram, ARoundToTheGoalThenLeaveFromTheAfterGameMenu) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_EXE;
    o.env = {"PORT_BOOT_SCENE=minigame:0", "PORT_TRACE_FRAGMENTS=1"};
    o.controllers = "1";
    o.limit = std::chrono::milliseconds(280000);
    o.terminate_on = "(ROM 0x303970)";
    std::vector<Testing::PadRow> rows = {{kStartAt, 1, kStart}, {kStartAt + 4, 1, 0}};
    for (uint64_t f = kStartAt + 300; f < 14000; f += 80) {
        rows.push_back({f, 1, kA});
        rows.push_back({f + 4, 1, 0});
        rows.push_back({f + 40, 1, kDown});
        rows.push_back({f + 44, 1, 0});
    }
    o.pads = rows;
    o.shots = {kPlayShot};
    for (uint64_t f = 5000; f < 11000; f += 100) {
        o.shots.push_back(f);
    }
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(
        kAreas, 14000, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    for (const char* prefix : {"[gfx]", "[minigame]", "[resolve]", "[dma", "[rom]", "[flaprun]"}) {
        EXPECT_TRUE(run.Lines(prefix).empty()) << prefix << " in:\n" << run.log;
    }
    ExpectHubAfterTheGame(run);
    // The HUD in play: each player's score digit (x 64 + 69i, y 18, at 0.57) in the player's
    // colours: blue, green, red and orange.
    const Testing::Capture* play = Testing::FirstShot(run, o.shots[0], o.shots[0] + 10);
    ASSERT_NE(play, nullptr) << run.log;
    struct Digit {
        int x;
        bool (*test)(const Testing::Rgb&);
    } digits[] = {
        {133, [](const Testing::Rgb& c) { return c.b > 100 && c.r < 60 && c.g < 60; }},
        {271, [](const Testing::Rgb& c) { return c.g > 60 && c.r < 60 && c.b < 60; }},
        {409, [](const Testing::Rgb& c) { return c.r > 80 && c.g < 40 && c.b < 40; }},
        {547, [](const Testing::Rgb& c) { return c.r > 150 && c.g > 50 && c.g < 130 && c.b < 40; }},
    };
    for (const Digit& d : digits) {
        const Testing::Rgb c = Testing::ScreenPixel(*play, d.x, 43);
        EXPECT_TRUE(d.test(c)) << d.x << ": " << c.r << "," << c.g << "," << c.b;
    }
    // The players' icons of sprite file 434 left of the digits (26 pixels square at 28 + 69i, 16):
    // the human's picture 6 and the computers' 3, 4 and 5, which the image gives in grey, grey,
    // red and green.
    const Digit icons[] = {
        {82, [](const Testing::Rgb& c) { return c.r > 170 && c.g > 170 && c.b > 170; }},
        {220, [](const Testing::Rgb& c) { return c.r > 170 && c.g > 170 && c.b > 170; }},
        {358, [](const Testing::Rgb& c) { return c.r > 200 && c.g < 90 && c.b < 90; }},
        {496, [](const Testing::Rgb& c) { return c.g > 200 && c.r < 90 && c.b < 90; }},
    };
    for (const Digit& d : icons) {
        const Testing::Rgb c = Testing::ScreenPixel(*play, d.x, 58);
        EXPECT_TRUE(d.test(c)) << "icon at " << d.x << ": " << c.r << "," << c.g << "," << c.b;
    }
    const Testing::Capture* banner = Testing::FirstShot(run, 5000, 11000, BannerShows);
    ASSERT_NE(banner, nullptr) << "the banner after the course:\n" << run.log;
    Testing::KeepShot(*play, "flap-run-play.png");
    Testing::KeepShot(*banner, "flap-run-banner.png");
}

}  // namespace

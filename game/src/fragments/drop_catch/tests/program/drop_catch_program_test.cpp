// The real program on a synthetic image booted into the mini-game mode on game 10: the drop catch's
// pre-game page, START, the toss onto the icons and the countdown, a game of three computer players
// and player 1 (stepping left and right with L and R) to the result banner, A on the banner, down
// and A on the after-game menu, then the mode's hub. Sound on SDL's dummy driver; no "[gfx]",
// "[fragment] no" or "[minigame]" line. Pictures of the page, a play frame with the HUD and the
// banner are kept when NORVANE_SHOT_DIR is set.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "synth_cart/Areas.h"
#include "testing/ProgramShots.h"
#include "testing/SyntheticCartRun.h"

#ifndef NORVANE_EXE
#error "NORVANE_EXE must name the program under test"
#endif

namespace {

constexpr uint16_t kA = 0x8000, kStart = 0x1000, kDown = 0x0400, kL = 0x0020, kR = 0x0010;
constexpr uint64_t kStartAt = 200;
constexpr uint64_t kFrames = 6000;

// The banner's bar (40, 40, 200), left of the winners' boxes.
bool BannerShows(const Testing::Capture& shot) {
    const Testing::Rgb c = Testing::ScreenPixel(shot, 100, 110);
    return c.b > 180 && c.g < 80 && c.r < 80;
}

// The counter's plate at the top (sprite file 404's flat white under the primitive colour
// (255, 255, 155)) over the background, and player 1's number plate at its column (console
// places, doubled for the 640 x 480 picture).
bool HudShows(const Testing::Capture& shot) {
    const Testing::Rgb plate = Testing::ScreenPixel(shot, 2 * 137, 2 * 17);
    const Testing::Rgb number = Testing::ScreenPixel(shot, 2 * (SynthCart::kSynthDropCatchColumnX[0] + 4), 2 * 192);
    const Testing::Rgb bg = Testing::ScreenPixel(shot, 2 * 300, 2 * 120);
    const SynthCart::Rgb want = SynthCart::kSynthDropCatchBackground;
    const bool background = std::abs(bg.r - want.r) < 24 && std::abs(bg.g - want.g) < 24 && std::abs(bg.b - want.b) < 24;
    return background && plate.r > 150 && plate.g > 150 && plate.b + 30 < plate.r &&
           std::abs(number.g - want.g) > 24;
}

TEST(DropCatchProgram, AGameToTheBannerThenLeave) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_EXE;
    o.env = {"PORT_BOOT_SCENE=minigame:10", "PORT_TRACE_FRAGMENTS=1"};
    o.controllers = "1";
    o.limit = std::chrono::milliseconds(280000);
    o.terminate_on = "(ROM 0x303970)";
    // From the countdown on, every 80 retraces: A (the banner's, once it takes it), L, down (the
    // menu's second item, which the next A confirms), R.
    std::vector<Testing::PadRow> rows = {{kStartAt, 1, kStart}, {kStartAt + 4, 1, 0}};
    for (uint64_t f = kStartAt + 300; f < kFrames; f += 80) {
        rows.push_back({f, 1, kA});
        rows.push_back({f + 4, 1, 0});
        rows.push_back({f + 10, 1, kL});
        rows.push_back({f + 36, 1, 0});
        rows.push_back({f + 40, 1, kDown});
        rows.push_back({f + 44, 1, 0});
        rows.push_back({f + 50, 1, kR});
        rows.push_back({f + 76, 1, 0});
    }
    o.pads = rows;
    o.shots = {kStartAt - 10};
    // Often enough not to miss the banner between two of the A presses that close it.
    for (uint64_t f = 600; f < kFrames; f += 25) {
        o.shots.push_back(f);
    }
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(
        {"minigame-library", "minigame-pages", "graphics-tables", "drop-catch", "fragments"}, kFrames, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    for (const char* prefix : {"[gfx]", "[minigame]", "[resolve]", "[dma", "[rom]", "[fragment] no"}) {
        EXPECT_TRUE(run.Lines(prefix).empty()) << prefix << " in:\n" << run.log;
    }
    const std::vector<std::string> order = run.FragmentRoms();
    const auto game = std::find(order.begin(), order.end(), "0x2B1540");
    ASSERT_NE(game, order.end()) << run.log;
    EXPECT_NE(std::find(game, order.end(), "0x303970"), order.end()) << "the hub after the game:\n" << run.log;
    const Testing::Capture* page = Testing::FirstShot(run, o.shots[0], o.shots[0] + 10);
    ASSERT_NE(page, nullptr) << run.log;
    const Testing::Capture* play = Testing::FirstShot(run, 600, kFrames, HudShows);
    ASSERT_NE(play, nullptr) << "the HUD in play:\n" << run.log;
    const Testing::Capture* banner = Testing::FirstShot(run, 600, kFrames, BannerShows);
    ASSERT_NE(banner, nullptr) << "the banner after the game:\n" << run.log;
    Testing::KeepShot(*page, "drop-catch-pre-game-page.png");
    Testing::KeepShot(*play, "drop-catch-play-hud.png");
    Testing::KeepShot(*banner, "drop-catch-banner.png");
}

}  // namespace

// The real program on a synthetic image booted into the mini-game mode on game 8: the lane race's
// pre-game page, START, the run-in and the countdown, a race of three computer runners and player
// 1 (steering left and right round the blocks) to the result banner, A on the banner, down and A
// on the after-game menu, then the mode's hub. Sound on SDL's dummy driver; no "[gfx]",
// "[fragment] no" or "[minigame]" line. Pictures of the page and the banner are kept when
// NORVANE_SHOT_DIR is set.
// Booted with PORT_BOOT_SCENE=minigame:8 and a pad script; the pictures are
// lane-race-pre-game-page.png and lane-race-banner.png.
#include <gtest/gtest.h>

#include "testing/MiniGameProgramRun.h"

namespace {

constexpr uint16_t kA = 0x8000, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;

TEST(LaneRaceProgram, ARaceToTheBannerThenLeave) {
    // Every 80 retraces: A (the banner's, once it takes it), left, down (the menu's second item,
    // which the next A confirms), right.
    const Testing::MiniGameProgramRun game(
        {.game = 8,
         .rom = "0x2A24E0",
         .areas = {"minigame-library", "minigame-pages", "graphics-tables", "lane-race", "fragments"},
         .cycle = {{0, 1, kA}, {4, 1, 0}, {10, 1, kLeft}, {36, 1, 0}, {40, 1, kDown}, {44, 1, 0},
                   {50, 1, kRight}, {76, 1, 0}},
         .shots_from = 1000});
    ASSERT_NO_FATAL_FAILURE(game.ExpectToTheHub());
    const Testing::Capture* page = game.Page();
    ASSERT_NE(page, nullptr) << game.Run().log;
    // The banner's bar, left of the winners' boxes.
    const Testing::Capture* banner = game.Banner(100, 110);
    ASSERT_NE(banner, nullptr) << "the banner after the race:\n" << game.Run().log;
    Testing::KeepShot(*page, "lane-race-pre-game-page.png");
    Testing::KeepShot(*banner, "lane-race-banner.png");
}

}  // namespace

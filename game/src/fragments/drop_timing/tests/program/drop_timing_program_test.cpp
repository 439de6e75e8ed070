// The real program on a synthetic image booted into the mini-game mode on game 2: the drop-timing
// game's pre-game page, START, a game of three drops to the result banner, A on the banner, down
// and A on the after-game menu, then the mode's hub. Sound on SDL's dummy driver; no "[gfx]",
// "[fragment] no", "[minigame]" line. The image holds the resident drawing lists (graphics-tables),
// which the 3D stage's layers need. Pictures of the page and the banner are kept when
// NORVANE_SHOT_DIR is set.
// Booted with PORT_BOOT_SCENE=minigame:2 and a pad script; the pictures are
// drop-timing-pre-game-page.png and drop-timing-banner.png.
#include <gtest/gtest.h>

#include "testing/MiniGameProgramRun.h"

namespace {

TEST(DropTimingProgram, AGameOfThreeDropsToTheBannerThenLeave) {
    // From the countdown on, A every 80 retraces (presses in play, the banner's A once it takes
    // it), each followed by down (the menu's second item, which the next A confirms).
    const Testing::MiniGameProgramRun game(
        {.game = 2,
         .rom = "0x2894B0",
         .areas = {"graphics-tables", "minigame-library", "minigame-pages", "drop-timing", "fragments"},
         .frames = 14000,
         .shots_from = 2000,
         .shots_until = 12000});
    ASSERT_NO_FATAL_FAILURE(game.ExpectToTheHub());
    const Testing::Capture* page = game.Page();
    ASSERT_NE(page, nullptr) << game.Run().log;
    // The banner's bar where the page shows its rules picture (20, 160, 160).
    const Testing::Capture* banner = game.Banner(320, 150);
    ASSERT_NE(banner, nullptr) << "the banner after the drops:\n" << game.Run().log;
    Testing::KeepShot(*page, "drop-timing-pre-game-page.png");
    Testing::KeepShot(*banner, "drop-timing-banner.png");
}

}  // namespace

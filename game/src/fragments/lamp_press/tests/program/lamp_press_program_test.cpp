// The real program on a synthetic image booted into the mini-game mode on game 5: the lamp-press
// game's pre-game page, START, a game of the three computer players (and player 1, pressing A now
// and then) to the result banner, A on the banner, down and A on the after-game menu, then the
// mode's hub. Sound on SDL's dummy driver; no "[gfx]", "[fragment] no" or "[minigame]" line. The
// image holds the resident drawing lists (graphics-tables), which the 3D scene's layers need.
// Pictures of the page and the banner are kept when NORVANE_SHOT_DIR is set.
// Booted with PORT_BOOT_SCENE=minigame:5 and a pad script; the pictures are
// lamp-press-pre-game-page.png and lamp-press-banner.png.
#include <gtest/gtest.h>

#include "testing/MiniGameProgramRun.h"

namespace {

TEST(LampPressProgram, AGameToTheBannerThenLeave) {
    // A every 80 retraces (presses in play, the banner's A once it takes it), each followed by down.
    const Testing::MiniGameProgramRun game(
        {.game = 5,
         .rom = "0x299920",
         .areas = {"graphics-tables", "minigame-library", "minigame-pages", "lamp-press", "fragments"}});
    ASSERT_NO_FATAL_FAILURE(game.ExpectToTheHub());
    const Testing::Capture* page = game.Page();
    ASSERT_NE(page, nullptr) << game.Run().log;
    const Testing::Capture* banner = game.Banner(320, 150);
    ASSERT_NE(banner, nullptr) << "the banner after the game:\n" << game.Run().log;
    Testing::KeepShot(*page, "lamp-press-pre-game-page.png");
    Testing::KeepShot(*banner, "lamp-press-banner.png");
}

}  // namespace

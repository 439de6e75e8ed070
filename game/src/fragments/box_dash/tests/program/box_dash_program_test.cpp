// The real program on a synthetic image booted into the mini-game mode on game 11: the box dash's
// pre-game page, START, five rounds of the three computer players (and player 1,
// pressing A now and then) to the result banner, A on the banner, down and A on the after-game
// menu, then the mode's hub. Sound on SDL's dummy driver; no "[gfx]", "[fragment] no" or
// "[minigame]" line. Pictures of the page and the banner are kept when NORVANE_SHOT_DIR is set.
#include <gtest/gtest.h>

#include "testing/MiniGameProgramRun.h"

namespace {

TEST(BoxDashProgram, FiveRoundsToTheBannerThenLeave) {
    // A every 80 retraces (dashes in play, the banner's A once it takes it), each followed by down.
    const Testing::MiniGameProgramRun game(
        {.game = 11, .rom = "0x2F2F50", .areas = {"minigame-library", "minigame-pages", "box-dash", "fragments"}});
    ASSERT_NO_FATAL_FAILURE(game.ExpectToTheHub());
    const Testing::Capture* page = game.Page();
    ASSERT_NE(page, nullptr) << game.Run().log;
    // The banner's bar left of the winners' pictures, where the page shows black.
    const Testing::Capture* banner = game.Banner(100, 60);
    ASSERT_NE(banner, nullptr) << "the banner after the game:\n" << game.Run().log;
    Testing::KeepShot(*page, "box-dash-pre-game-page.png");
    Testing::KeepShot(*banner, "box-dash-banner.png");
}

}  // namespace

// The real program on a synthetic image booted into the mini-game mode on game 10: the drop catch's
// pre-game page, START, the toss onto the icons and the countdown, a game of three computer players
// and player 1 (stepping left and right with L and R) to the result banner, A on the banner, down
// and A on the after-game menu, then the mode's hub. Sound on SDL's dummy driver; no "[gfx]",
// "[fragment] no" or "[minigame]" line. Pictures of the page, a play frame with the HUD and the
// banner are kept when NORVANE_SHOT_DIR is set.
// Booted with PORT_BOOT_SCENE=minigame:10 and a pad script; the pictures are
// drop-catch-pre-game-page.png, drop-catch-play-hud.png and drop-catch-banner.png.
#include <gtest/gtest.h>

#include <cstdlib>

#include "synth_cart/Areas.h"
#include "testing/MiniGameProgramRun.h"

namespace {

constexpr uint16_t kA = 0x8000, kDown = 0x0400, kL = 0x0020, kR = 0x0010;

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
    // Every 80 retraces: A (the banner's, once it takes it), L, down (the menu's second item, which
    // the next A confirms), R. Pictures often enough not to miss the banner between two of the A
    // presses that close it.
    const Testing::MiniGameProgramRun game(
        {.game = 10,
         .rom = "0x2B1540",
         .areas = {"minigame-library", "minigame-pages", "graphics-tables", "drop-catch", "fragments"},
         .frames = 6000,
         .cycle = {{0, 1, kA}, {4, 1, 0}, {10, 1, kL}, {36, 1, 0}, {40, 1, kDown}, {44, 1, 0}, {50, 1, kR},
                   {76, 1, 0}},
         .shots_from = 600,
         .shots_every = 25});
    ASSERT_NO_FATAL_FAILURE(game.ExpectToTheHub());
    const Testing::Capture* page = game.Page();
    ASSERT_NE(page, nullptr) << game.Run().log;
    const Testing::Capture* play = game.FirstPlayShot(HudShows);
    ASSERT_NE(play, nullptr) << "the HUD in play:\n" << game.Run().log;
    // The banner's bar, left of the winners' boxes.
    const Testing::Capture* banner = game.Banner(100, 110);
    ASSERT_NE(banner, nullptr) << "the banner after the game:\n" << game.Run().log;
    Testing::KeepShot(*page, "drop-catch-pre-game-page.png");
    Testing::KeepShot(*play, "drop-catch-play-hud.png");
    Testing::KeepShot(*banner, "drop-catch-banner.png");
}

}  // namespace

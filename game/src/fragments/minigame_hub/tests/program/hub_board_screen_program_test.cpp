// Board play's screen on OpenGL: the hub's game (its test map places the scoreboard's, the
// tokens' and the badges' tables) booted into the mini-game mode on the synthetic image, with the
// players holding the demo's tokens once the goal dial opens. Down and A on the menu (board play),
// down and A on the player page, A on the level page, the dial turned down twice to 5 and
// confirmed: the first round, the four score panels at their side places while the die rolls,
// each with as many filled slots as its player's tokens, the other slots below the goal empty and
// none beyond it, the pointing hand at the one player with fewest tokens. Sound on SDL's dummy
// driver. With NORVANE_SHOT_DIR set the picture is written there.
#include <gtest/gtest.h>

#include <string>

#include "hub_board_demo.h"
#include "testing/ProgramShots.h"
#include "testing/SyntheticCartRun.h"

#ifndef NORVANE_HUB_BOARD_DEMO
#error "NORVANE_HUB_BOARD_DEMO names the program under test"
#endif

namespace {

using Testing::Rgb;

constexpr uint16_t kA = 0x8000, kDown = 0x0400;
constexpr uint64_t kRoundShot = 2400;
constexpr int kGoal = 5;

// A colour of the synthetic sprites as the 16-bit texel keeps it.
constexpr auto Texel = Testing::Stored5;

bool Near(const Rgb& c, const Rgb& want, int tolerance = 8) {
    return Testing::ColourNear(c, want, tolerance);
}

TEST(HubBoardScreen, TheFirstRoundShowsEachPlayersTokensOnHisPanel) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_HUB_BOARD_DEMO;
    o.env = {"PORT_BOOT_SCENE=state:10", "SDL_AUDIO_DRIVER=dummy"};
    o.controllers = "1";
    o.pads = Testing::Presses({{500, kDown}, {600, kA}, {800, kDown}, {900, kA}, {1100, kA}, {1300, kDown},
                               {1400, kDown}, {1500, kA}});
    o.shots = {kRoundShot};
    o.limit = std::chrono::milliseconds(180000);
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(
        {"graphics-tables", "minigame-library", "minigame-pages", "minigame-hub", "fragments"}, kRoundShot + 20, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    for (const char* prefix : {"[gfx]", "[minigame]", "[resolve]", "[dma", "[rom]", "[geo]"}) {
        EXPECT_TRUE(run.Lines(prefix).empty()) << prefix << " in:\n" << run.log;
    }
    const Testing::Capture* round = Testing::FirstShot(run, kRoundShot, kRoundShot + 10);
    ASSERT_NE(round, nullptr) << run.log;
    Testing::KeepShot(*round, "minigame-hub-board-round.png");

    // The panels' nine slots, 27 canvas pixels apart, on the panels in a column right of the
    // middle. A filled slot shows the token lit white, an empty one the token's own picture
    // (sprite file 352), and a slot at or beyond the goal the panel behind it.
    const Rgb token{Texel(250), Texel(210), Texel(40)}, lit{255, 255, 255};
    for (int p = 0; p < 4; p++) {
        const int y = 95 + 46 * p;
        for (int i = 0; i < 9; i++) {
            const int x = 301 + (27 * i * 81 + 40) / 80;
            const Rgb c = Testing::ScreenPixel(*round, x, y);
            const std::string at = "player " + std::to_string(p) + " slot " + std::to_string(i);
            if (i < HubBoardDemo::kTokens[p]) {
                EXPECT_TRUE(Near(c, lit)) << at << " filled: " << c.r << "," << c.g << "," << c.b;
            } else if (i < kGoal) {
                EXPECT_TRUE(Near(c, token)) << at << " empty: " << c.r << "," << c.g << "," << c.b;
            } else {
                EXPECT_FALSE(Near(c, token, 40) || Near(c, lit, 40)) << at << " beyond the goal: " << c.r << ","
                                                                     << c.g << "," << c.b;
            }
        }
    }
    // The round's player is the one with fewest tokens (player 1): the hand (sprite file 361)
    // points at his panel at once.
    Testing::ExpectColourNear(Testing::ScreenPixel(*round, 222, 141), {Texel(250), Texel(220), Texel(180)},
                              "the hand at player 1's panel", 8);
}

}  // namespace

// The hub's screens on OpenGL: the game made with the hub's test map (its presenter's and hand's
// tables placed) booted into the mini-game mode on the synthetic image. The main menu: the blue
// backdrop, the four card faces rendered into their images, the highlighted one at grey 255 and
// the others at 200, the pointing hand at the highlighted card, the presenter's figure and its
// help page's text; the lower left card's help, the controller page, with player 0's badge, figure
// and (L and R held) cursor. Then A, down, A, A through the player and level pages to the game select:
// the twelve card faces, the stored game's card (5) at grey 255 and the eleven others at 200, the
// title strip on its panel over the split backdrop. Sound on SDL's dummy driver. With
// NORVANE_SHOT_DIR set the pictures are written there.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "testing/ProgramShots.h"
#include "testing/SyntheticCartRun.h"

#ifndef NORVANE_HUB_GAME
#error "NORVANE_HUB_GAME names the program under test"
#endif

namespace {

using Testing::Rgb;

constexpr uint16_t kA = 0x8000, kUp = 0x0800, kDown = 0x0400, kLR = 0x0030;
constexpr uint64_t kMenuShot = 420;
constexpr uint64_t kControllerShot = 700;
constexpr uint64_t kSelectShot = 1600;

// A colour of the synthetic sprites as the 16-bit texel keeps it.
constexpr auto Texel = Testing::Stored5;

// Card face g of sprite file 370 is (80 + 10 g, 80 + 10 g, 200), times the card's grey.
Rgb Face(int g, int grey) {
    const auto at = [grey](int v) { return Texel(v) * grey / 255; };
    return {at(80 + 10 * g), at(80 + 10 * g), at(200)};
}

TEST(HubScreens, TheMenuWithItsHandAndHelpThenTheGameSelect) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_HUB_GAME;
    o.env = {"PORT_BOOT_SCENE=state:10", "SDL_AUDIO_DRIVER=dummy"};
    o.controllers = "1";
    // Down to the lower left card (its help is the controller page), L and R held, up again; then
    // A, down, A, A to the select.
    o.pads = Testing::Presses({{500, kDown}, {780, kUp}, {900, kA}, {1100, kDown}, {1200, kA}, {1400, kA}});
    const std::vector<Testing::PadRow> held = Testing::Presses({{560, kLR}}, 160);
    o.pads.insert(o.pads.end(), held.begin(), held.end());
    std::stable_sort(o.pads.begin(), o.pads.end(),
                     [](const Testing::PadRow& a, const Testing::PadRow& b) { return a.frame < b.frame; });
    o.shots = {kMenuShot, kControllerShot, kSelectShot};
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(
        {"graphics-tables", "game-font", "minigame-library", "minigame-pages", "minigame-hub", "fragments"},
        kSelectShot + 20, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    for (const char* prefix : {"[gfx]", "[minigame]", "[resolve]", "[dma", "[rom]", "[geo]"}) {
        EXPECT_TRUE(run.Lines(prefix).empty()) << prefix << " in:\n" << run.log;
    }

    const Testing::Capture* menu = Testing::FirstShot(run, kMenuShot, kMenuShot + 10);
    ASSERT_NE(menu, nullptr) << run.log;
    Testing::KeepShot(*menu, "minigame-hub-screen-menu.png");
    const Rgb top = Testing::ScreenPixel(*menu, 8, 8);
    EXPECT_GT(top.b, top.r + 40) << "the blue backdrop: " << top.r << "," << top.g << "," << top.b;
    struct Card {
        int x, y, grey;
    } cards[] = {{160, 205, 255}, {370, 205, 200}, {150, 320, 200}, {370, 320, 200}};
    for (const Card& c : cards) {
        Testing::ExpectColourNear(Testing::ScreenPixel(*menu, c.x, c.y), {c.grey, c.grey, c.grey},
                                  "menu card at " + std::to_string(c.x) + "," + std::to_string(c.y), 8);
    }
    // The hand (sprite file 361) at the highlighted card's top left, bobbing by a few pixels.
    Testing::ExpectColourNear(Testing::ScreenPixel(*menu, 145, 154), {Texel(250), Texel(220), Texel(180)},
                              "the hand", 8);
    // The presenter's figure (sprite file 369) and its page's "HELP 1" in white block glyphs
    // from the page's left, the space between the word and the digit showing the backdrop.
    Testing::ExpectColourNear(Testing::ScreenPixel(*menu, 510, 310), {Texel(120), Texel(200), Texel(120)},
                              "the figure", 8);
    Testing::ExpectColourNear(Testing::ScreenPixel(*menu, 100, 376), {255, 255, 255}, "the page's H", 8);
    Testing::ExpectColourNear(Testing::ScreenPixel(*menu, 250, 376), {255, 255, 255}, "the page's 1", 8);
    const Rgb gap = Testing::ScreenPixel(*menu, 220, 376);
    EXPECT_GT(gap.b, gap.r + 100) << "the backdrop between the word and the digit";

    // The controller page: player 0's badge and controller figure, and its cursor grown to full
    // size while L and R are held (sprite file 368's colour, over the highlighted card).
    const Testing::Capture* controller = Testing::FirstShot(run, kControllerShot, kControllerShot + 10);
    ASSERT_NE(controller, nullptr) << run.log;
    Testing::KeepShot(*controller, "minigame-hub-screen-controller-page.png");
    Testing::ExpectColourNear(Testing::ScreenPixel(*controller, 102, 122), {Texel(240), Texel(240), Texel(240)},
                              "player 0's badge", 8);
    Testing::ExpectColourNear(Testing::ScreenPixel(*controller, 106, 166), {Texel(240), Texel(240), Texel(240)},
                              "player 0's controller figure", 8);
    Testing::ExpectColourNear(Testing::ScreenPixel(*controller, 227, 295), {Texel(250), Texel(60), Texel(200)},
                              "player 0's cursor", 8);
    const Rgb second = Testing::ScreenPixel(*controller, 291, 295);
    EXPECT_FALSE(std::abs(second.r - Texel(250)) < 20 && std::abs(second.g - Texel(60)) < 20)
        << "player 1's cursor stays shrunk";

    const Testing::Capture* select = Testing::FirstShot(run, kSelectShot, kSelectShot + 10);
    ASSERT_NE(select, nullptr) << run.log;
    Testing::KeepShot(*select, "minigame-hub-screen-select.png");
    // Twelve cards in four columns and three rows; the lower right of each face, clear of the
    // marks at the highlighted card's upper left.
    const int columns[4] = {183, 284, 385, 487}, rows[3] = {197, 277, 357};
    for (int g = 0; g < 12; g++) {
        const int grey = g == 5 ? 255 : 200;
        Testing::ExpectColourNear(Testing::ScreenPixel(*select, columns[g % 4], rows[g / 4]), Face(g, grey),
                                  "game card " + std::to_string(g), 6);
    }
    // The title strip: the title in the strip's cream, on its panel, over the split backdrop.
    Testing::ExpectColourNear(Testing::ScreenPixel(*select, 300, 110), {255, 240, 200}, "the title", 6);
    const Rgb edge = Testing::ScreenPixel(*select, 498, 120);
    EXPECT_FALSE(edge.r == 255 && edge.g == 240 && edge.b == 200) << "the panel's frame beside the title";
    Testing::ExpectColourNear(Testing::ScreenPixel(*select, 320, 60), {Texel(90), Texel(40), Texel(40)},
                              "the split backdrop", 6);
}

}  // namespace

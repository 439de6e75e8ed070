// The real program on a synthetic image booted into the mini-game mode on game 11. A whole game:
// the box dash's pre-game page, START, five rounds of the three computer players (and player 1,
// pressing A now and then) to the result banner, A on the banner, down and A on the after-game
// menu, then the mode's hub; sound on SDL's dummy driver; no "[gfx]", "[fragment] no" or
// "[minigame]" line. And the play read back from the OpenGL picture: the background, the ring
// under the stage's camera with the riders' creatures and the box, the won-prize icons with their
// coin numbers, the round sign over the box as a round starts, and a dash's reaction label. Pictures of the page,
// the banner and a play frame are kept when NORVANE_SHOT_DIR is set.
// Booted with PORT_BOOT_SCENE=minigame:11 and a pad script; the play frame is read with the
// graphics-tables area. Pictures: box-dash-pre-game-page.png, box-dash-banner.png,
// box-dash-play-frame.png, box-dash-round-sign.png (the round sign over the box in a round's
// colour).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "synth_cart/Areas.h"
#include "testing/MiniGameProgramRun.h"
#include "testing/ProgramShots.h"

namespace {

using Testing::Capture;
using Testing::Rgb;

Testing::MiniGameProgram BoxDash() {
    return {.game = 11,
            .rom = "0x2F2F50",
            .areas = {"minigame-library", "minigame-pages", "box-dash", "fragments", "graphics-tables"}};
}

Rgb Stored(SynthCart::Rgb c) {
    return {Testing::Stored5(c.r), Testing::Stored5(c.g), Testing::Stored5(c.b)};
}

// The coin number's orange (0xFFB400 over the digit's white).
const Rgb kNumberOrange = {255, Testing::Stored5(0xB4), 0};

// Player p's icon i: its middle, and the middle of its number's units digit (14, 13 on).
struct IconPlace {
    float x, y;
};
IconPlace IconMiddle(int p, int i) {
    return {float(SynthCart::kSynthBoxDashIconX[p] + 18 * i + 8), float(SynthCart::kSynthBoxDashIconY[p] + 8)};
}
IconPlace NumberMiddle(int p, int i) {
    return {float(SynthCart::kSynthBoxDashIconX[p] + 18 * i + 16), float(SynthCart::kSynthBoxDashIconY[p] + 16)};
}

// Which icon kind's picture is at a place (-1: none).
int IconKindAt(const Capture& shot, IconPlace at) {
    const Rgb c = Testing::PixelAt(shot, at.x, at.y);
    for (int k = 0; k < 3; k++) {
        if (Testing::ColourNear(c, Stored(SynthCart::kSynthBoxDashIcons[k]), 10)) {
            return k;
        }
    }
    return -1;
}

// A picture with a coin icon and its number: some player's icon i of coins with the orange digit.
bool ShowsACoinNumber(const Capture& shot) {
    for (int p = 0; p < 4; p++) {
        for (int i = 0; i < 5; i++) {
            if (IconKindAt(shot, IconMiddle(p, i)) == 2 &&
                Testing::ColourNear(Testing::PixelAt(shot, NumberMiddle(p, i).x, NumberMiddle(p, i).y), kNumberOrange, 10)) {
                return true;
            }
        }
    }
    return false;
}

// A picture with a reaction label: the label's plate (the synthetic one is 40 x 14 game pixels of
// white, its digits white too) as a white block of that size with no white right above or below
// its middle, which none of the square white shadows or the glow is.
bool ShowsAReactionLabel(const Capture& shot) {
    const int sx = shot.width / 320, sy = shot.height / 240;
    if (sx < 1 || sy < 1) {
        return false;
    }
    const auto white = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) {
            return false;
        }
        const uint8_t* p = &shot.rgb[(size_t(y) * size_t(shot.width) + size_t(x)) * 3];
        return p[0] > 240 && p[1] > 240 && p[2] > 240;
    };
    const int w = 40 * sx, h = 14 * sy;
    for (int y = 0; y + h <= shot.height; y += 2) {
        for (int x = 0; x + w <= shot.width; x++) {
            if (!white(x, y) || white(x - 1, y)) {
                continue;  // a run's left end only
            }
            int run = 0;
            while (white(x + run, y)) {
                run++;
            }
            if (std::abs(run - w) > sx) {
                continue;
            }
            bool block = !white(x + w / 2, y - 2) && !white(x + w / 2, y + h + 1);
            for (int dy = 0; block && dy < h - 1; dy++) {
                block = white(x, y + dy) && white(x + w - 1, y + dy) && white(x + w / 2, y + dy);
            }
            if (block) {
                return true;
            }
        }
    }
    return false;
}

TEST(BoxDashProgram, FiveRoundsToTheBannerThenLeave) {
    // A every 80 retraces (dashes in play, the banner's A once it takes it), each followed by down.
    const Testing::MiniGameProgramRun game(BoxDash());
    ASSERT_NO_FATAL_FAILURE(game.ExpectToTheHub());
    const Capture* page = game.Page();
    ASSERT_NE(page, nullptr) << game.Run().log;
    // The banner's bar between the first two winners' pictures.
    const Capture* banner = game.Banner(200, 130);
    ASSERT_NE(banner, nullptr) << "the banner after the game:\n" << game.Run().log;
    Testing::KeepShot(*page, "box-dash-pre-game-page.png");
    Testing::KeepShot(*banner, "box-dash-banner.png");
}

TEST(BoxDashProgram, PlayShowsTheRingUnderTheCameraAndTheIconsWithTheirCoinNumbers) {
    Testing::MiniGameProgram box_dash = BoxDash();
    box_dash.frames = 4300;  // past the coins of the last rounds, before the final count
    box_dash.shots_every = 40;  // the round sign shows for 30 game frames as each round starts
    const Testing::MiniGameProgramRun game(box_dash);
    ASSERT_FALSE(game.Run().timed_out) << game.Run().log;
    for (const char* prefix : {"[gfx]", "[minigame]", "[resolve]", "[geo]", "[threads]"}) {
        EXPECT_TRUE(game.Run().Lines(prefix).empty()) << prefix << " in:\n" << game.Run().log;
    }
    const Capture* shot = game.FirstPlayShot(ShowsACoinNumber);
    ASSERT_NE(shot, nullptr) << "no coin icon with its number in play:\n" << game.Run().log;
    Testing::KeepShot(*shot, "box-dash-play-frame.png");
    // The background above the stage; the ring under the camera, looked down on, around the box's
    // glow and the riders' shadows and labels (most of its middle).
    EXPECT_LT(Testing::DifferingPixels(*shot, 220, 16, 420, 60, Stored(SynthCart::kSynthBoxDashBackground), 12), 200);
    EXPECT_LT(Testing::DifferingPixels(*shot, 220, 150, 420, 350, Stored(SynthCart::kSynthBoxDashRing), 12), 20000);
    // The riders' creatures on the ring and the box in its middle (the box's prizes, glow and the
    // labels cover some of them).
    constexpr int kStageArea = (460 - 180) * (380 - 120);
    const auto matching = [&](SynthCart::Rgb c) {
        return kStageArea - Testing::DifferingPixels(*shot, 180, 120, 460, 380, Stored(c), 12);
    };
    EXPECT_GT(matching(SynthCart::kSynthBoxDashCreature), 300) << "the riders' creatures";
    EXPECT_GT(matching(SynthCart::kSynthBoxDashBox), 600) << "the box";
    // Every icon shown is a prize's picture at its place, left to right with none missing between.
    int icons = 0;
    for (int p = 0; p < 4; p++) {
        bool gap = false;
        for (int i = 0; i < 5; i++) {
            const bool shown = IconKindAt(*shot, IconMiddle(p, i)) >= 0;
            EXPECT_FALSE(shown && gap) << "player " << p << "'s icon " << i << " after an empty place";
            gap = gap || !shown;
            icons += shown;
        }
    }
    EXPECT_GE(icons, 2);
    // The round sign over the box as a round starts, in its round's colour (drawn opaque here).
    const Capture* sign = game.FirstPlayShot([](const Capture& shot) {
        constexpr uint32_t kSignColours[5] = {0x96E6FF, 0xDCDCDC, 0xFFFF78, 0xE1D7FF, 0xFFB400};
        constexpr int kArea = (440 - 200) * (380 - 100);
        for (uint32_t c : kSignColours) {
            const Rgb colour = {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)};
            if (kArea - Testing::DifferingPixels(shot, 200, 100, 440, 380, colour, 12) >= 100) {
                return true;
            }
        }
        return false;
    });
    ASSERT_NE(sign, nullptr) << "no round sign over the box";
    Testing::KeepShot(*sign, "box-dash-round-sign.png");
    // A dash's reaction label at the place projected when the dash started.
    const Capture* label = game.FirstPlayShot(ShowsAReactionLabel);
    ASSERT_NE(label, nullptr) << "no reaction label in play";
    Testing::KeepShot(*label, "box-dash-reaction-label.png");
}

}  // namespace

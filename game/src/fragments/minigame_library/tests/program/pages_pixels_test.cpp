// The mini-game pages on the engine set-up: the pages' demo program (the real kernel with its
// graphics thread and the OpenGL interpreter) draws its four stills under a display, and the
// captured pictures hold the pre-game page of layout 97 with its four colour bars and the
// own-creature mark, the countdown's digit over the page, the pause menu with its lit third mark
// over the page darkened at alpha 160 (the bars and the background each at (255 - 160) / 255 of
// themselves), and the landed banner of four board winners with its stamp. With NORVANE_SHOT_DIR
// set, the pictures are written there as minigame-pages-*.png.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "pages_picture.h"
#include "testing/ProgramShots.h"
#include "testing/SyntheticCartRun.h"

#ifndef NORVANE_MINIGAME_PAGES_DEMO
#error "NORVANE_MINIGAME_PAGES_DEMO must name the program under test"
#endif

namespace {

using namespace MiniGamePagesPicture;
using Testing::Rgb;

// Under the darkening at the pause menu's alpha: the black overlay blended over the colour.
Rgb Darkened(Rgb c) {
    const auto keep = [](int v) { return int(std::lround(float(v) * float(255 - kPauseAlpha) / 255.0f)); };
    return {keep(c.r), keep(c.g), keep(c.b)};
}
Rgb FromFill(uint16_t rgba5551) {
    const auto channel = [](int five) { return (five << 3) | (five >> 2); };
    return {channel(rgba5551 >> 11 & 31), channel(rgba5551 >> 6 & 31), channel(rgba5551 >> 1 & 31)};
}

std::string Text(const Rgb& c) {
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

void ExpectNear(const Rgb& got, const Rgb& want, const std::string& what, int tolerance = 8) {
    Testing::ExpectColourNear(got, want, what, tolerance);
}

Rgb Bar(int k) {
    return {kBarColours[k][0], kBarColours[k][1], kBarColours[k][2]};
}

TEST(MiniGamePagesProgram, PageCountdownPauseOverTheDarkenedPageAndTheBanner) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_MINIGAME_PAGES_DEMO;
    for (int phase = 0; phase < kPhases; phase++) {
        o.shots.push_back(uint64_t(phase * kPhaseFrames + kShotAfter));
    }
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(
        {"graphics-tables", "minigame-library", "minigame-pages", "game-font"}, kPhases * kPhaseFrames + 20, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    for (const char* prefix : {"[gfx]", "[rom]", "[dma", "[threads]", "[minigame]", "[geo]", "[resolve]"}) {
        EXPECT_TRUE(run.Lines(prefix).empty()) << prefix << " in:\n" << run.log;
    }
    const Testing::Capture* shots[kPhases];
    static const char* kNames[kPhases] = {"minigame-pages-pre-game-page.png", "minigame-pages-countdown.png",
                                          "minigame-pages-pause-over-darkened-page.png",
                                          "minigame-pages-banner-and-stamp.png"};
    for (int phase = 0; phase < kPhases; phase++) {
        shots[phase] = Testing::FirstShot(run, o.shots[size_t(phase)], o.shots[size_t(phase)] + 1);
        ASSERT_NE(shots[phase], nullptr) << phase << "\n" << run.log;
        Testing::KeepShot(*shots[phase], kNames[phase]);
    }
    const Testing::Capture &page = *shots[0], &countdown = *shots[1], &pause = *shots[2], &banner = *shots[3];

    // The page: each row's bar in its colour (the bar's white texture times the colour), the
    // background beside the rows.
    const float bar_x = kBarX + 60;
    for (int k = 0; k < 4; k++) {
        ExpectNear(Testing::PixelAt(page, bar_x, float(kBarY + kBarStep * k + 6)), Bar(k), "bar " + std::to_string(k));
    }
    const Rgb background = FromFill(kBackground);
    ExpectNear(Testing::PixelAt(page, 300, 220), background, "the background");

    // The countdown's digit over the page's centre.
    EXPECT_GT(Testing::ColourDistance(Testing::PixelAt(countdown, 160, 120), Testing::PixelAt(page, 160, 120)), 60)
        << "the digit at the centre: " << Text(Testing::PixelAt(countdown, 160, 120));
    ExpectNear(Testing::PixelAt(countdown, bar_x, float(kBarY + 6)), Bar(0), "the page under the countdown");

    // The pause menu: the page and the background darkened at alpha 160, outside the menu.
    for (int k = 0; k < 4; k++) {
        ExpectNear(Testing::PixelAt(pause, bar_x, float(kBarY + kBarStep * k + 6)), Darkened(Bar(k)),
                   "darkened bar " + std::to_string(k), 3);
    }
    ExpectNear(Testing::PixelAt(pause, 300, 220), Darkened(background), "the darkened background", 3);
    // The third entry's mark lit (yellow, on top of the darkening), the second's not drawn.
    const Rgb lit = Testing::PixelAt(pause, 110, 136), unlit = Testing::PixelAt(pause, 110, 112);
    ExpectNear(lit, {255, 255, 0}, "the third mark");
    EXPECT_GT(Testing::ColourDistance(lit, unlit), 200) << Text(unlit);

    // The banner landed at its place (its bar in the layout's colour from y 60) with the stamp's
    // white caption in front, over the cleared screen.
    ExpectNear(Testing::PixelAt(banner, 60, 80), {40, 40, 200}, "the banner's bar");
    ExpectNear(Testing::PixelAt(banner, 300, 220), background, "below the banner");
    const Rgb caption = Testing::PixelAt(banner, 200, 122);
    EXPECT_TRUE(caption.r > 200 && caption.g > 200 && caption.b > 200) << "the stamp's caption: " << Text(caption);
}

}  // namespace

// The cup select on the synthetic image with the "cup-select" area: the real program booted into
// the cup mode shows the four cups on their bars and, after A on cup 1, the division panel's
// cards; the cup demo, coming back from the entry select, shows the reveal wipe half done over
// the select screen. With NORVANE_SHOT_DIR set, the pictures are written there as PNGs.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "synth_cart/Areas.h"
#include "testing/ProgramShots.h"

#if !defined(NORVANE_EXE) || !defined(NORVANE_CUP_DEMO)
#error "NORVANE_EXE and NORVANE_CUP_DEMO must name the programs under test"
#endif

namespace {

using Testing::ColourNear;
using Testing::Rgb;
constexpr auto At = Testing::ScreenPixel;

// The select background's blue ramp.
bool Background(const Rgb& c) {
    return c.b > 50 && c.b > c.r + 30 && c.b > c.g + 30;
}

// The share of the wipe's 300 tiles whose centre shows cup 1's picture.
double PictureShare(const Testing::Capture& shot) {
    int n = 0;
    for (int r = 0; r < 15; r++) {
        for (int c = 0; c < 20; c++) {
            n += ColourNear(At(shot, 32 * c + 16, 32 * r + 16), SynthCart::kCupPictureRgb[1], 30);
        }
    }
    return n / 300.0;
}

// A on cup 1 (the cursor's start) opens the panel.
TEST(CupSelectProgram, ShowsTheCupsAndTheCards) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_EXE;
    o.shots = {150, 280, 290, 300};
    o.pads = Testing::Presses({{200, 0x8000}});
    o.controllers = "1";
    o.env = {"PORT_TRACE_FRAGMENTS=1", "PORT_BOOT_SCENE=state:8"};
    const Testing::ProgramRun run =
        Testing::RunProgramOnSyntheticCart({"fragments", "graphics-tables", "cup-select"}, 320, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    EXPECT_TRUE(run.Lines("[fragment] ROM 0x1210e0").empty()) << run.log;

    // The four cups on their bars, the cursor's marker left of cup 1, the window below.
    const Testing::Capture* cups = Testing::FirstShot(run, 150, 160);
    ASSERT_NE(cups, nullptr) << run.log;
    Testing::KeepShot(*cups, "cup-select-four-cups.png");
    for (const auto& place : SynthCart::kCupPlaces) {
        EXPECT_TRUE(ColourNear(At(*cups, place[0] + 20, place[1] + 18), SynthCart::kCupBarSpriteRgb)) << place[0];
        EXPECT_TRUE(Background(At(*cups, place[0] + 20, place[1] + 60))) << place[0];
    }
    EXPECT_TRUE(ColourNear(At(*cups, SynthCart::kCupPlaces[1][0] - 20, SynthCart::kCupPlaces[1][1] + 16), SynthCart::Rgb{255, 220, 0}));
    EXPECT_FALSE(ColourNear(At(*cups, SynthCart::kCupPlaces[0][0] - 20, SynthCart::kCupPlaces[0][1] + 16), SynthCart::Rgb{255, 220, 0}));

    // The cards in place: 0 under the cursor, 1-3 beyond the one division offered, dimmed over the
    // background.
    const Testing::Capture* cards = Testing::FirstShot(run, 270, 310, [](const Testing::Capture& c) {
        return ColourNear(At(c, SynthCart::kCupCardPlaces[3][0], SynthCart::kCupCardPlaces[3][1] + 20),
                          SynthCart::kCupCardRgb[3], 80);
    });
    ASSERT_NE(cards, nullptr) << run.log;
    Testing::KeepShot(*cards, "cup-select-division-cards.png");
    for (int c = 1; c < 4; c++) {
        const int x = SynthCart::kCupCardPlaces[c][0], y = SynthCart::kCupCardPlaces[c][1] + 20;
        const Rgb under = At(*cards, x + 56, y);  // the background beside the card
        const SynthCart::Rgb full = SynthCart::kCupCardRgb[c];
        const SynthCart::Rgb half = {uint8_t((full.r + under.r) / 2), uint8_t((full.g + under.g) / 2),
                                     uint8_t((full.b + under.b) / 2)};
        EXPECT_TRUE(ColourNear(At(*cards, x, y), half, 20)) << c;
    }
    // Card 0 at full alpha, tinted toward the highlight by the pulse.
    const Rgb card0 = At(*cards, SynthCart::kCupCardPlaces[0][0], SynthCart::kCupCardPlaces[0][1] + 20);
    EXPECT_GT(card0.r, 220);
    EXPECT_LT(card0.b, 80);
}

bool NearColour(const Rgb& c, const SynthCart::RuleScreenColour& want) {
    return ColourNear(c, Rgb{want.r, want.g, want.b}, 16);
}

// R on cup 1 runs the rule viewer on the cup's preset rules (the "rule-presets" area gives the
// image its preset records); B leaves the viewer and the cups come back.
TEST(CupSelectProgram, RShowsTheCupsRulesInTheViewerAndBReturns) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_EXE;
    for (uint64_t frame = 230; frame <= 560; frame += 10) {
        o.shots.push_back(frame);
    }
    o.pads = Testing::Presses({{200, 0x0010}, {400, 0x4000}});
    o.controllers = "1";
    o.env = {"PORT_TRACE_FRAGMENTS=1", "PORT_BOOT_SCENE=state:8"};
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(
        {"fragments", "graphics-tables", "cup-select", "rule-screens", "rule-presets"}, 580, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    const auto& c = SynthCart::RuleViewerColours();
    const Testing::Capture* viewer = Testing::FirstShot(run, 230, 400, [&](const Testing::Capture& shot) {
        return NearColour(At(shot, 300, 70), c.header) && NearColour(At(shot, 300, 200), c.fill);
    });
    ASSERT_NE(viewer, nullptr) << run.log;
    Testing::KeepShot(*viewer, "cup-select-rules-of-the-cup.png");
    EXPECT_TRUE(NearColour(At(*viewer, 300, 380), c.header)) << "the viewer's bottom bar";
    // The cups back, the cursor's marker on the cup it left from.
    const auto& cup1 = SynthCart::kCupPlaces[1];
    const Testing::Capture* back = Testing::FirstShot(run, 410, 560, [&](const Testing::Capture& shot) {
        return ColourNear(At(shot, cup1[0] + 20, cup1[1] + 18), SynthCart::kCupBarSpriteRgb) &&
               ColourNear(At(shot, cup1[0] - 20, cup1[1] + 16), SynthCart::Rgb{255, 220, 0});
    });
    ASSERT_NE(back, nullptr) << run.log;
    EXPECT_FALSE(ColourNear(At(*back, SynthCart::kCupPlaces[0][0] - 20, SynthCart::kCupPlaces[0][1] + 16), SynthCart::Rgb{255, 220, 0}));
}

// Back from the entry select: tiles of cup 1's picture going away over the select screen.
TEST(CupSelectProgram, TheRevealWipeClearsTheCupsPictureTileByTile) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_CUP_DEMO;
    // The screen's first frames before the wipe show the image's start-up; the wipe follows.
    for (uint64_t frame = 30; frame < 120; frame += 3) {
        o.shots.push_back(frame);
    }
    const Testing::ProgramRun run =
        Testing::RunProgramOnSyntheticCart({"fragments", "graphics-tables", "cup-select"}, 140, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    const Testing::Capture* wipe = Testing::FirstShot(run, 30, 130, [](const Testing::Capture& c) {
        const double share = PictureShare(c);
        return share > 0.3 && share < 0.7;
    });
    ASSERT_NE(wipe, nullptr) << run.log;
    Testing::KeepShot(*wipe, "cup-select-reveal-wipe-half-done.png");
    // Even rows clear from the left, odd rows from the right; the middle goes last.
    EXPECT_TRUE(Background(At(*wipe, 16, 16)));
    EXPECT_TRUE(Background(At(*wipe, 624, 48)));
    EXPECT_TRUE(ColourNear(At(*wipe, 336, 16), SynthCart::kCupPictureRgb[1], 30));
}

}  // namespace

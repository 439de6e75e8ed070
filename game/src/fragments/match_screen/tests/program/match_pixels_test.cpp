// The match screen on the engine set-up: the match demo program (the real kernel with its
// graphics thread, the model loader and the OpenGL interpreter) runs the screen after a won cup
// battle under a display. As the status panels' covers lift, side 1's go from its left cell and
// side 2's from its right one; the picture read back while the HP bars drain holds the side
// pictures, the HP bars and the flashing frames, the one after the drain the faint marks of side
// 2. Before the battle the banner shows over the party panels; in a 16:9 window the board keeps
// the middle while the star burst's trails fly. Each run is a process of its own under a display
// of its own. With NORVANE_SHOT_DIR set, the pictures are written there as PNGs.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "synth_cart/Areas.h"
#include "synth_cart/Formats.h"
#include "testing/ProgramShots.h"
#include "testing/SyntheticCartRun.h"

#ifndef NORVANE_MATCH_DEMO
#error "NORVANE_MATCH_DEMO must name the program under test"
#endif

namespace {

// The header, the drawing layer's tables, the message files and the match screen's area (no
// fonts: the texts are not drawn).
SynthCart::Cart MatchImage() {
    SynthCart::Cart cart;
    for (const auto* areas : {&SynthCart::BootAreas(), &SynthCart::OptionalAreas()}) {
        for (const SynthCart::Area& a : *areas) {
            const std::string name = a.name;
            if (name == "header" || name == "graphics-tables" || name == "match-screen" || name == "messages" ||
                name == "models" || name == "model-table") {
                a.build(cart);
            }
        }
    }
    cart.Finish();
    return cart;
}

const Testing::Capture* Shot(const Testing::ProgramRun& run, const std::string& name) {
    for (const Testing::Capture& c : run.captures) {
        if (c.name.rfind(name, 0) == 0) {
            return &c;
        }
    }
    return nullptr;
}

using Testing::Rgb;
constexpr auto At = Testing::ScreenPixel;

bool Black(const Rgb& c) {
    return c.r < 16 && c.g < 16 && c.b < 16;
}

void ExpectNear(const Rgb& got, const Rgb& want, const char* what) {
    Testing::ExpectColourNear(got, want, what, 12);
}

Testing::ProgramRun RunDemo(std::vector<std::string> env) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_MATCH_DEMO;
    o.env = std::move(env);
    o.shots = {78, 102, 201, 450};
    return Testing::RunProgramOnCart(MatchImage(), 480, o);
}

// The share of black pixels in the 40 x 10 box around (x, y): an open cell shows the black under
// its portrait (the image renders none), a covered one the cover's bars.
double BlackShare(const Testing::Capture& shot, int x, int y) {
    int n = 0;
    for (int dy = -5; dy < 5; dy++) {
        for (int dx = -20; dx < 20; dx++) n += Black(At(shot, x + dx, y + dy)) ? 1 : 0;
    }
    return n / 400.0;
}

TEST(MatchProgram, TheStatusPanelsAsTheirCoversLiftAndWhileTheHpBarsDrain) {
    const Testing::ProgramRun run = RunDemo({});
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    for (const char* prefix : {"[gfx]", "[rom]", "[dma", "[freeze]"}) {
        EXPECT_TRUE(run.Lines(prefix).empty()) << prefix << " in:\n" << run.log;
    }
    // The first cover of each side has lifted, the other two not yet: side 1's from its left
    // cell, side 2's from its right one (its portraits are left of its picture).
    const Testing::Capture* lifting = Shot(run, "stop_00078");
    ASSERT_NE(lifting, nullptr) << run.log;
    Testing::KeepShot(*lifting, "match-screen-after-battle-covers-lifting.png");
    const struct {
        const char* what;
        int x, y;
        bool open;
    } cells[] = {{"side 1's left cell", 250, 180, true},   {"side 1's middle cell", 385, 180, false},
                 {"side 1's right cell", 520, 180, false}, {"side 2's left cell", 110, 390, false},
                 {"side 2's middle cell", 245, 390, false}, {"side 2's right cell", 380, 390, true}};
    for (const auto& c : cells) {
        if (c.open) {
            EXPECT_GT(BlackShare(*lifting, c.x, c.y), 0.9) << c.what << " open";
        } else {
            EXPECT_LT(BlackShare(*lifting, c.x, c.y), 0.5) << c.what << " covered";
        }
    }
    const Testing::Capture* drain = Shot(run, "stop_00102");
    const Testing::Capture* later = Shot(run, "stop_00201");
    ASSERT_NE(drain, nullptr) << run.log;
    ASSERT_NE(later, nullptr) << run.log;
    Testing::KeepShot(*drain, "match-screen-after-battle-status-panels.png");
    // Once the drain is over: side 2's fainted members show their marks in the mark colour
    // (0x32, 0, 0) and their HP bars are gone.
    const Testing::Capture* drained = Shot(run, "stop_00450");
    ASSERT_NE(drained, nullptr) << run.log;
    Testing::KeepShot(*drained, "match-screen-after-battle-drained.png");
    EXPECT_GT(At(*drain, 60, 420).r, 200) << "side 2's first HP bar before the drain";
    EXPECT_LT(At(*drained, 60, 420).r, 40) << "side 2's first HP bar drained";
    for (int x : {66, 80}) {
        ExpectNear(At(*drained, x, 300), {0x32, 0, 0}, "a faint mark");
    }
    // The side pictures at twice their size: the colour bars of the synthetic images.
    ExpectNear(At(*drain, 55, 100), {255, 255, 255}, "side 1's picture, its first bar");
    ExpectNear(At(*drain, 80, 100), {255, 255, 0}, "side 1's picture, its second bar");
    ExpectNear(At(*drain, 160, 100), {0, 0, 255}, "side 1's picture, its last bar");
    ExpectNear(At(*drain, 470, 300), {255, 255, 255}, "side 2's picture");
    // The HP bars under the first portraits; nothing between the cells.
    EXPECT_FALSE(Black(At(*drain, 195, 222))) << "the first member's HP bar";
    EXPECT_FALSE(Black(At(*drain, 300, 222))) << "the first member's HP bar, further on";
    EXPECT_TRUE(Black(At(*drain, 5, 5))) << "the band fill";
    // The status panel's frame in the palette colour, blended toward the highlight target while
    // it flashes: brighter during the drain than later.
    const Rgb flash = At(*drain, 250, 56), settled = At(*later, 250, 56);
    EXPECT_FALSE(Black(flash));
    EXPECT_GT(flash.g, settled.g);
}

TEST(MatchProgram, TheBattleBannerOverThePartyPanelsBeforeTheBattle) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_MATCH_DEMO;
    o.env = {"MATCH_DEMO_RUN=before"};
    o.shots = {665};
    const Testing::ProgramRun run = Testing::RunProgramOnCart(MatchImage(), 700, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    const auto stops = Testing::StopShots(run);
    ASSERT_EQ(stops.size(), 1u) << run.log;
    const Testing::Capture& banner = *stops[0];
    Testing::KeepShot(banner, "match-screen-before-battle-banner.png");
    // The banner (sprite 83/3, 64 x 32) centred at (321, 208), over the party panels that entered
    // with it: their frames in the palette colour and their side pictures.
    EXPECT_FALSE(Black(At(banner, 300, 224))) << "the banner";
    EXPECT_TRUE(Black(At(banner, 370, 232))) << "beside the banner, between the panels";
    EXPECT_FALSE(Black(At(banner, 250, 56))) << "a party panel's frame";
    ExpectNear(At(banner, 55, 100), {255, 255, 255}, "side 1's picture, its first bar");
    ExpectNear(At(banner, 470, 300), {255, 255, 255}, "side 2's picture");
}

// In a 16:9 window (PORT_BATTLE_RES) with PORT_ASPECT=16:9: the board keeps the 4:3 screen's middle, the margins
// are black but for the trails, and the flawless win's star-burst trails fly out from side 1's
// status panel.
TEST(MatchProgram, TheStarBurstTrailsInASixteenByNineWindow) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_MATCH_DEMO;
    o.env = {"PORT_ASPECT=16:9", "PORT_BATTLE_RES=854x480"};
    o.shots = {330, 405};
    const Testing::ProgramRun run = Testing::RunProgramOnCart(MatchImage(), 440, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    const auto stops = Testing::StopShots(run);
    ASSERT_EQ(stops.size(), 2u) << run.log;
    const Testing::Capture& still = *stops[0];
    const Testing::Capture& trails = *stops[1];
    ASSERT_EQ(trails.width * 9 / 16, trails.height) << "a 16:9 window";
    Testing::KeepShot(trails, "match-screen-after-battle-trails-16-9.png");
    // The pixel at (x, y) of the 640 x 480 board, centred in the wide window.
    const int margin = (trails.width - trails.height * 4 / 3) / 2;
    auto px = [margin](const Testing::Capture& shot, int x, int y) -> Rgb {
        const uint8_t* p = &shot.rgb[(size_t(y) * size_t(shot.width) + size_t(x + margin)) * 3];
        return {p[0], p[1], p[2]};
    };
    ExpectNear(px(trails, 55, 100), {255, 255, 255}, "side 1's picture at its 4:3 place");
    for (int y : {20, 240, 460}) {
        EXPECT_TRUE(Black(px(trails, -margin + 10, y))) << "the left margin at y " << y;
        EXPECT_TRUE(Black(px(trails, 640 + margin - 10, y))) << "the right margin at y " << y;
    }
    // The trails left and below side 1's picture, over the panel's window: more once they fly.
    auto lit = [&px](const Testing::Capture& shot) {
        int n = 0;
        for (int y = 190; y < 250; y++) {
            for (int x = 0; x < 150; x++) n += Black(px(shot, x, y)) ? 0 : 1;
        }
        return n;
    };
    EXPECT_GT(lit(trails), lit(still) + 20);
    // The sparkle trails leave the 4:3 area and fly on through the left margin.
    int in_margin = 0;
    for (int y = 0; y < trails.height; y++) {
        for (int x = -margin; x < 0; x++) in_margin += Black(px(trails, x, y)) ? 0 : 1;
    }
    EXPECT_GT(in_margin, 100) << "trails in the left margin";
}

// Once the panels have left, the follow-up menu and the title box enter and wait for the choice:
// their windows in the palette colours over the black band, the white pointer at the first option.
TEST(MatchProgram, TheFollowUpMenuWithItsPointer) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_MATCH_DEMO;
    o.shots = {1700};
    o.limit = std::chrono::milliseconds(120000);
    const Testing::ProgramRun run = Testing::RunProgramOnCart(MatchImage(), 1720, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    const auto stops = Testing::StopShots(run);
    ASSERT_EQ(stops.size(), 1u) << run.log;
    const Testing::Capture& menu = *stops[0];
    Testing::KeepShot(menu, "match-screen-follow-up-menu.png");
    auto count = [&menu](int x0, int y0, int x1, int y1, bool (*test)(const Rgb&)) {
        int n = 0;
        for (int y = y0; y < y1; y++) {
            for (int x = x0; x < x1; x++) n += test(At(menu, x, y)) ? 1 : 0;
        }
        return n;
    };
    auto lit = [](const Rgb& c) { return !Black(c); };
    auto white = [](const Rgb& c) { return c.r > 240 && c.g > 240 && c.b > 240; };
    // The menu (305 x 129 at (169, 232)) and the title box above it (80 wide at (280, 129)).
    EXPECT_GT(count(170, 233, 473, 360, lit), 20000) << "the menu's window";
    EXPECT_GT(count(282, 131, 358, 230, lit), 4000) << "the title box's window";
    EXPECT_TRUE(Black(At(menu, 100, 300))) << "left of the menu";
    // The pointer, 16 x 16 and bobbing, left of the first option.
    EXPECT_GT(count(220, 270, 275, 310, white), 200) << "the pointer";
    EXPECT_EQ(count(170, 233, 473, 360, white) - count(220, 270, 275, 310, white), 0) << "one pointer";
}

}  // namespace

// The event select on the synthetic image with the "event-select" area: the real program booted
// into the event mode finds no Transfer Pak, shows the error panel and leaves on B; the event demo
// shows the grid of categories and, after A on category 0, the confirmation with two synthetic
// players. With NORVANE_SHOT_DIR set, the pictures are written there as PNGs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "synth_cart/Areas.h"
#include "testing/ProgramShots.h"

#if !defined(NORVANE_EXE) || !defined(NORVANE_EVENT_DEMO)
#error "NORVANE_EXE and NORVANE_EVENT_DEMO must name the programs under test"
#endif

namespace {

using Testing::ColourNear;
using Testing::Rgb;
constexpr auto At = Testing::ScreenPixel;

const std::vector<std::string> kAreas = {"fragments", "graphics-tables", "event-select", "balloons", "pictures"};

TEST(EventSelectProgram, WithoutATransferPakTheErrorPanelShowsAndBLeaves) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_EXE;
    for (uint64_t frame = 60; frame < 200; frame += 10) {
        o.shots.push_back(frame);
    }
    o.pads = Testing::Presses({{220, 0x4000}});
    o.controllers = "1";
    o.env = {"PORT_TRACE_FRAGMENTS=1", "PORT_BOOT_SCENE=state:13"};
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(kAreas, 300, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    EXPECT_TRUE(run.Lines("[fragment] ROM 0x14fe00").empty()) << run.log;
    // The error panel (120, 180, 404 x 160) on the background.
    const Testing::Capture* error = Testing::FirstShot(run, 60, 200, [](const Testing::Capture& c) {
        return ColourNear(At(c, 120 + 300, 180 + 140), SynthCart::Rgb{150, 30, 30});
    });
    ASSERT_NE(error, nullptr) << run.log;
    Testing::KeepShot(*error, "event-select-no-transfer-pak.png");
    EXPECT_TRUE(ColourNear(At(*error, 20, 300), SynthCart::kEventBackgroundRgb)) << run.log;
}

TEST(EventSelectProgram, TheGridAndTheConfirmationWithTwoPlayers) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_EVENT_DEMO;
    for (uint64_t frame = 40; frame < 320; frame += 5) {
        o.shots.push_back(frame);
    }
    o.pads = Testing::Presses({{160, 0x8000}});
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(kAreas, 340, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    // The grid: categories 0-3 lit, 4 dimmed (no custom set), the settings button and the
    // message box, on the sandy background.
    const Testing::Capture* grid = Testing::FirstShot(run, 40, 160, [](const Testing::Capture& c) {
        return ColourNear(At(c, 98 + 120, 82 + 110), SynthCart::kEventCategoryRgb) &&
               ColourNear(At(c, 76 + 300, 358 + 70), SynthCart::kEventMessageRgb);
    });
    ASSERT_NE(grid, nullptr) << run.log;
    Testing::KeepShot(*grid, "event-select-category-grid.png");
    EXPECT_TRUE(ColourNear(At(*grid, 98 + 153 + 120, 82 + 110), SynthCart::kEventCategoryRgb));
    EXPECT_TRUE(ColourNear(At(*grid, 98 + 153 + 120, 82 + 138 + 110), SynthCart::kEventDimRgb));
    EXPECT_TRUE(ColourNear(At(*grid, 423 + 80, 240 + 70), SynthCart::kEventSettingsRgb));
    EXPECT_TRUE(ColourNear(At(*grid, 98 + 20, 82 + 30), SynthCart::kEventIconRgb));
    EXPECT_TRUE(ColourNear(At(*grid, 20, 300), SynthCart::kEventBackgroundRgb));
    // The confirmation: both player panels with their pictures, the buttons and the ready mark.
    const Testing::Capture* confirm = Testing::FirstShot(run, 170, 320, [](const Testing::Capture& c) {
        return ColourNear(At(c, 74, 87 + 95), SynthCart::kEventPlayerRgb[0]) &&
               ColourNear(At(c, 74, 239 + 95), SynthCart::kEventPlayerRgb[1]) && ColourNear(At(c, 328, 210), SynthCart::Rgb{255, 255, 50});
    });
    ASSERT_NE(confirm, nullptr) << run.log;
    Testing::KeepShot(*confirm, "event-select-confirmation-two-players.png");
    EXPECT_TRUE(ColourNear(At(*confirm, 70 + 20, 383 + 40), SynthCart::kEventButtonRgb));
    EXPECT_FALSE(ColourNear(At(*confirm, 64 + 131 + 20, 87 + 7 + 20), SynthCart::kEventPlayerRgb[0], 10));
    EXPECT_TRUE(ColourNear(At(*confirm, 20, 300), SynthCart::kEventBackgroundRgb));
}

// Mode 16 on the stand-in widget library: the set-up screen cannot bind its table, leaves at once,
// and the flow goes on to the mode select.
TEST(EventSelectProgram, TheFreeBattleSetUpLeavesToTheModeSelect) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_EXE;
    o.controllers = "1";
    o.env = {"PORT_TRACE_FRAGMENTS=1", "PORT_BOOT_SCENE=state:16"};
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(kAreas, 200, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    const size_t setup = run.log.find("fragment6 (ROM 0xB5DA0)");
    ASSERT_NE(setup, std::string::npos) << run.log;
    EXPECT_NE(run.log.find("fragment25 (ROM 0x15A040)", setup), std::string::npos) << run.log;
}

}  // namespace

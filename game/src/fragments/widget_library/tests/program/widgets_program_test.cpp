// The widget library under Xvfb on OpenGL, its pictures read back at chosen pixels (with
// NORVANE_SHOT_DIR set, written there as PNGs):
//   - the demo's host-built page, settled and half way through its first phase's fade, and the
//     clock at 3:30;
//   - the game made with the widgets' test map, booted into mode 16 on the synthetic image: the
//     pads go through the set-up screen's pages to a commit;
//   - the demo's relearn step over a party from slot 0: the pads choose a member, a move and a
//     slot and say yes, and the request holds them;
//   - the real program on the same image: the tables' callbacks have no host code there, so the
//     set-up screen is not bound and mode 16 backs out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "synth_cart/Areas.h"
#include "synth_cart/Widgets.h"
#include "testing/ProgramShots.h"

#if !defined(NORVANE_EXE) || !defined(NORVANE_WIDGETS_GAME) || !defined(NORVANE_WIDGETS_DEMO)
#error "NORVANE_EXE, NORVANE_WIDGETS_GAME and NORVANE_WIDGETS_DEMO must name the programs under test"
#endif

namespace {

using Testing::AnyPixelNear;
using Testing::ColourNear;
using Testing::Rgb;
constexpr auto At = Testing::ScreenPixel;

constexpr SynthCart::Rgb kWhite{255, 255, 255};

TEST(WidgetsProgram, APageSettledAndHalfWayThroughItsFade) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_WIDGETS_DEMO;
    o.env = {"WIDGETS_DEMO=page"};
    o.shots = Testing::EveryFrame(40, 260, 10);
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart({"graphics-tables", "widgets", "game-font"}, 280, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_TRUE(run.Has("[widgetsdemo] settled 1")) << run.log;
    EXPECT_TRUE(run.Has("[widgetsdemo] phase 1 blend 0.50")) << run.log;
    // The page at (100, 80): its frame's corner, the items' pictures at (442, 118 + 40k): the
    // second highlighted, the third disabled; the cursor's corners round the second item.
    const Testing::Capture* settled = Testing::FirstShot(run, 50, 110, [](const Testing::Capture& c) {
        return ColourNear(At(c, 103, 83), SynthCart::kWidgetFrameRgb);
    });
    ASSERT_NE(settled, nullptr) << run.log;
    Testing::KeepShot(*settled, "widgets-page-settled.png");
    EXPECT_TRUE(ColourNear(At(*settled, 442, 118), SynthCart::kWidgetItemRgb[0]));
    EXPECT_TRUE(ColourNear(At(*settled, 442, 158), SynthCart::kWidgetItemRgb[1]));
    EXPECT_TRUE(ColourNear(At(*settled, 442, 198), SynthCart::kWidgetItemRgb[2]));
    EXPECT_TRUE(ColourNear(At(*settled, 442, 238), SynthCart::kWidgetItemRgb[0]));
    EXPECT_TRUE(ColourNear(At(*settled, 200, 200), SynthCart::kWidgetCentreRgb));
    EXPECT_TRUE(AnyPixelNear(*settled, 396, 140, 24, 24, kWhite, 30));
    EXPECT_TRUE(AnyPixelNear(*settled, 120, 100, 60, 30, SynthCart::kWidgetTextRgb[0]));
    // Half way: the labels and pictures at half alpha over the centre, the frame as it was.
    const Testing::Capture* fading = Testing::FirstShot(run, 140, 260, [](const Testing::Capture& c) {
        return ColourNear(At(c, 103, 83), SynthCart::kWidgetFrameRgb) && !ColourNear(At(c, 442, 118), SynthCart::kWidgetItemRgb[0]);
    });
    ASSERT_NE(fading, nullptr) << run.log;
    Testing::KeepShot(*fading, "widgets-page-half-faded.png");
    const auto half = [](const SynthCart::Rgb& a, const SynthCart::Rgb& b) {
        return SynthCart::Rgb{uint8_t((a.r + b.r) / 2), uint8_t((a.g + b.g) / 2), uint8_t((a.b + b.b) / 2)};
    };
    EXPECT_TRUE(ColourNear(At(*fading, 442, 118), half(SynthCart::kWidgetItemRgb[0], SynthCart::kWidgetCentreRgb), 30));
    EXPECT_TRUE(AnyPixelNear(*fading, 120, 100, 60, 30, half(SynthCart::kWidgetTextRgb[0], SynthCart::kWidgetCentreRgb), 30));
    EXPECT_FALSE(AnyPixelNear(*fading, 120, 100, 60, 30, SynthCart::kWidgetTextRgb[0], 10));
}

TEST(WidgetsProgram, TheClockAtHalfPastThree) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_WIDGETS_DEMO;
    o.env = {"WIDGETS_DEMO=clock"};
    o.shots = Testing::EveryFrame(60, 200, 20);
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart({"graphics-tables", "widgets", "game-font"}, 220, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_TRUE(run.Has("[widgetsdemo] clock at 3:30:00")) << run.log;
    // The hands turn about (320, 212): the hour hand (48 long) toward half past three (right, a
    // little down), the minute hand (72) straight down, the second hand (84) up.
    const Testing::Capture* clock = Testing::FirstShot(run, 60, 200, [](const Testing::Capture& c) {
        return AnyPixelNear(c, 318, 246, 5, 5, kWhite, 40);
    });
    ASSERT_NE(clock, nullptr) << run.log;
    Testing::KeepShot(*clock, "widgets-clock-half-past-three.png");
    EXPECT_TRUE(AnyPixelNear(*clock, 341, 216, 5, 5, kWhite, 40));
    EXPECT_TRUE(AnyPixelNear(*clock, 318, 168, 5, 5, kWhite, 40));
    EXPECT_FALSE(AnyPixelNear(*clock, 290, 205, 12, 12, kWhite, 40));  // nothing toward nine o'clock
    EXPECT_FALSE(AnyPixelNear(*clock, 314, 296, 12, 12, kWhite, 40));  // the minute hand ends before
    EXPECT_TRUE(ColourNear(At(*clock, 240, 140), SynthCart::kWidgetCentreRgb));
}

const std::vector<std::string> kSetupAreas = {"fragments", "graphics-tables", "event-select", "balloons",
                                              "pictures",  "widgets",         "game-font"};

// Page 1 (A on item 1), page 2 (A), page 3 (A), the category (A: item 1), the stage list (down a
// row, A): a commit, and the flow goes on to the battle chain's match screen.
TEST(WidgetsProgram, TheSetUpScreenThroughItsPagesToACommit) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_WIDGETS_GAME;
    o.controllers = "1";
    o.env = {"PORT_TRACE_FRAGMENTS=1", "PORT_BOOT_SCENE=state:16"};
    o.pads = Testing::Presses({{120, 0x8000}, {170, 0x8000}, {220, 0x8000}, {270, 0x8000}, {330, 0x0400}, {370, 0x8000}});
    o.shots = Testing::EveryFrame(60, 460, 5);
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(kSetupAreas, 480, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    EXPECT_FALSE(run.Has("not bound")) << run.log;
    const size_t setup = run.log.find("fragment6 (ROM 0xB5DA0)");
    ASSERT_NE(setup, std::string::npos) << run.log;
    EXPECT_NE(run.log.find("fragment20 (ROM 0x1280D0)", setup), std::string::npos) << run.log;  // the battle chain
    EXPECT_EQ(run.log.find("fragment25", setup), std::string::npos) << run.log;
    // Page 1: the menu's frame and its cursor's corners round item 1 (80, 146); the summary with
    // the second page's items, disabled (no controllers 2-4) in colour set 2.
    const int sx = SynthCart::kSetupSummaryX, sy = SynthCart::kSetupSummaryY;
    const int item = SynthCart::kSetupItemY, step = SynthCart::kSetupItemStep;
    const Testing::Capture* page1 = Testing::FirstShot(run, 60, 170, [&](const Testing::Capture& c) {
        return ColourNear(At(c, SynthCart::kSetupMenuX + 3, SynthCart::kSetupMenuY + 3), SynthCart::kWidgetFrameRgb) &&
               ColourNear(At(c, sx + 172, sy + item + step + 8), SynthCart::kWidgetItemRgb[2]);
    });
    ASSERT_NE(page1, nullptr) << run.log;
    Testing::KeepShot(*page1, "widgets-setup-page-1.png");
    EXPECT_TRUE(ColourNear(At(*page1, sx + 172, sy + item + 8), SynthCart::kWidgetItemRgb[0]));
    EXPECT_TRUE(AnyPixelNear(*page1, 76, 142, 10, 10, kWhite, 30));  // the cursor's corners
    EXPECT_TRUE(AnyPixelNear(*page1, 150, 142, 10, 10, kWhite, 30));
    EXPECT_TRUE(ColourNear(At(*page1, 132, 100 + item + 8), SynthCart::kWidgetItemRgb[1]));  // highlighted
    EXPECT_TRUE(ColourNear(At(*page1, 132, 100 + item + step + 8), SynthCart::kWidgetItemRgb[2]));
    // The stage list settled: its rows' texts over the shade, the cursor row in yellow.
    const int rows_x = SynthCart::kSetupStageX + 111, rows_y = SynthCart::kSetupStageY + 70;
    const Testing::Capture* stages = Testing::FirstShot(run, 280, 460, [&](const Testing::Capture& c) {
        return AnyPixelNear(c, rows_x, rows_y, 60, 260, {255, 255, 0}, 30);
    });
    ASSERT_NE(stages, nullptr) << run.log;
    Testing::KeepShot(*stages, "widgets-setup-stage-list.png");
    EXPECT_TRUE(AnyPixelNear(*stages, rows_x, rows_y, 60, 20, kWhite, 30));
    EXPECT_TRUE(AnyPixelNear(*stages, rows_x, rows_y + 26, 60, 20, kWhite, 30));
    // A blink picture shows at some frame, in its first or second colour.
    const Testing::Capture* blink = Testing::FirstShot(run, 60, 460, [](const Testing::Capture& c) {
        for (const int x : {SynthCart::kSetupBlinkAX, SynthCart::kSetupBlinkBX}) {
            for (const SynthCart::Rgb& colour : SynthCart::kWidgetBlinkRgb) {
                if (ColourNear(At(c, x + 16, SynthCart::kSetupBlinkY + 16), colour)) {
                    return true;
                }
            }
        }
        return false;
    });
    ASSERT_NE(blink, nullptr) << run.log;
    Testing::KeepShot(*blink, "widgets-setup-blink.png");
}

TEST(WidgetsProgram, TheRelearnStepChoosesAMemberAMoveAndASlot) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_WIDGETS_DEMO;
    o.controllers = "1";
    o.env = {"WIDGETS_DEMO=relearn", "PORT_TRACE_FRAGMENTS=1"};
    o.pads = Testing::Presses({{100, 0x8000}, {150, 0x8000}, {200, 0x8000}, {250, 0x8000}});
    o.shots = Testing::EveryFrame(60, 300, 5);
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(
        {"fragments", "graphics-tables", "scenes", "species-tables", "pictures", "widgets", "game-font"}, 420, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    EXPECT_TRUE(run.Has("[widgetsdemo] request member 0 slot 0 move 45")) << run.log;
    // The move list (200, 130) beside the member's details, the list's cursor on its first move.
    const Testing::Capture* list = Testing::FirstShot(run, 100, 300, [](const Testing::Capture& c) {
        return ColourNear(At(c, 203, 133), SynthCart::kWidgetFrameRgb) && ColourNear(At(c, 23, 133), SynthCart::kWidgetFrameRgb);
    });
    ASSERT_NE(list, nullptr) << run.log;
    Testing::KeepShot(*list, "widgets-relearn-move-list.png");
    EXPECT_TRUE(AnyPixelNear(*list, 226, 162, 24, 24, kWhite, 30));
}

TEST(WidgetsProgram, TheRealProgramDoesNotBindTheTable) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_EXE;
    o.controllers = "1";
    o.env = {"PORT_TRACE_FRAGMENTS=1", "PORT_BOOT_SCENE=state:16"};
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(kSetupAreas, 200, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    EXPECT_TRUE(run.Has("has no host code: the screen is not bound")) << run.log;
    // The one fragment without host code on the way is the logo at boot, found in its gap.
    const std::vector<std::string> refused = run.Lines("[fragment] ROM");
    ASSERT_EQ(refused.size(), 1u) << run.log;
    EXPECT_EQ(refused[0].rfind("[fragment] ROM 0x10cf70: no host code is linked for it", 0), 0u) << run.log;
    const size_t setup = run.log.find("fragment6 (ROM 0xB5DA0)");
    ASSERT_NE(setup, std::string::npos) << run.log;
    EXPECT_NE(run.log.find("fragment25 (ROM 0x15A040)", setup), std::string::npos) << run.log;
}

}  // namespace

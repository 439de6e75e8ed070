// The PC's creature list and the evolution screen on the engine set-up: the screens demo program
// (the real kernel with its graphics thread and the OpenGL interpreter) draws a list frame of 14
// rows with the stats set and the cursor on the fourth row, then the evolution screen mid-wave.
// The pictures are read back at the fills (rows, stripes, bars, panes) and the picture's rows on
// the wave; the image has no fonts, and the pieces drawn from the lab's sprites (the frames, the
// arrows, the cursor's corners) are not checked: the lab hub loads those sprites, this program
// does not.
// The run is a process of its own under a display of its own; with NORVANE_SHOT_DIR set, the
// pictures are written there.
#include <gtest/gtest.h>

#include <vector>

#include "synth_cart/Areas.h"
#include "synth_cart/Formats.h"
#include "testing/ProgramShots.h"

#ifndef NORVANE_PC_SCREENS_DEMO
#error "NORVANE_PC_SCREENS_DEMO must name the program under test"
#endif

namespace {

// Retraces: the list is drawn from the first frame, the evolution screen well before the second.
constexpr int kListShot = 100, kEvolveShot = 280;

// The drawing layer's tables, the species tables and the lab's growth and PC areas (no fonts:
// the texts are not drawn).
SynthCart::Cart ScreensImage() {
    SynthCart::Cart cart = Testing::CartOfAreas({"header", "graphics-tables", "species-tables", "lab-growth", "lab-pc"});
    cart.Finish();
    return cart;
}

using Testing::Rgb;
constexpr auto At = Testing::ScreenPixel;

void ExpectNear(const Rgb& got, const Rgb& want, const char* what) {
    Testing::ExpectColourNear(got, want, what, 16);
}

TEST(PcScreensProgram, TheListFrameAndTheEvolutionMidWave) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_PC_SCREENS_DEMO;
    o.shots = {kListShot, kEvolveShot};
    const Testing::ProgramRun run = Testing::RunProgramOnCart(ScreensImage(), 320, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    for (const char* prefix : {"[gfx]", "[rom]", "[dma"}) {
        EXPECT_TRUE(run.Lines(prefix).empty()) << prefix << " in:\n" << run.log;
    }
    std::vector<const Testing::Capture*> stops;
    for (const Testing::Capture& c : run.captures) {
        if (c.name.rfind("stop_", 0) == 0) {
            stops.push_back(&c);
        }
    }
    ASSERT_EQ(stops.size(), 2u) << run.log;
    const Testing::Capture& list = *stops[0];
    const Testing::Capture& wave = *stops[1];
    Testing::KeepShot(list, "pc-list-stats-set.png");
    Testing::KeepShot(wave, "pc-evolution-mid-wave.png");

    // The list: rows alternate from y 147, 20 high; the stats set's second, fourth and sixth
    // columns are striped; the header and bottom bars.
    for (int row = 0; row < 14; row++) {
        ExpectNear(At(list, 120, 157 + 20 * row), row % 2 == 0 ? Rgb{60, 70, 110} : Rgb{50, 58, 96}, "a row");
    }
    ExpectNear(At(list, 240, 157), {70, 82, 126}, "the maximum HP column's stripe");
    ExpectNear(At(list, 200, 157), {60, 70, 110}, "the level column, not striped");
    ExpectNear(At(list, 100, 116), {90, 100, 150}, "the name column's header bar");
    ExpectNear(At(list, 300, 435), {90, 100, 150}, "the bottom bar");

    // The evolution screen: its two panes in the screen's colour around the picture's place.
    ExpectNear(At(wave, 200, 200), {220, 220, 220}, "the upper pane");
    ExpectNear(At(wave, 200, 400), {220, 220, 220}, "the lower pane");
    ExpectNear(At(wave, 100, 200), {0, 0, 0}, "outside the panes");
    // The picture's rows on the wave (the screen 8 pixels right): red above, blue below.
    ExpectNear(At(wave, 353, 190), {255, 0, 0}, "the picture's upper half");
    ExpectNear(At(wave, 353, 280), {0, 0, 255}, "the picture's lower half");
}

}  // namespace

// The PC's creature list and the evolution screen on the engine set-up: the screens demo program
// (the real kernel with its graphics thread and the OpenGL interpreter) draws a list frame of 14
// rows with the stats set and the cursor on the fourth row, then the evolution screen mid-wave,
// then the mail screen browsing the cartridge's mailbox beside the game's, then the evolution
// screen standing still (its picture in strips), then the box view with its title bar.
// The pictures are read back at the fills (rows, stripes, bars, panes) and the picture's rows on
// the wave; the image has no fonts, and the pieces drawn from the lab's sprites (the frames, the
// arrows, the cursor's corners) are not checked: the lab hub loads those sprites, this program
// does not.
// The run is a process of its own under a display of its own; with NORVANE_SHOT_DIR set, the
// pictures are written there.
//
// The program is norvane_pc_screens_demo (pc_screens_demo.cpp), the test pc_screens_program_tests
// (label lab); docs/screenshots/ keeps pc-list-stats-set.png, pc-evolution-mid-wave.png and
// pc-mail-browsing.png.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "synth_cart/Areas.h"
#include "synth_cart/Formats.h"
#include "testing/ProgramShots.h"

#ifndef NORVANE_PC_SCREENS_DEMO
#error "NORVANE_PC_SCREENS_DEMO must name the program under test"
#endif

namespace {

// Retraces: the list is drawn from the first frame, the evolution screen well before the second,
// the mail screen well before the third, the still evolution screen before the fourth and the box
// view before the fifth.
constexpr int kListShot = 100, kEvolveShot = 280, kMailShot = 560, kStripsShot = 1100, kBoxShot = 1400;

// The drawing layer's tables, the species tables and the lab's growth and PC areas with the PC's
// sprites (no fonts: the texts are not drawn).
SynthCart::Cart ScreensImage() {
    SynthCart::Cart cart = Testing::CartOfAreas(
        {"header", "graphics-tables", "species-tables", "lab-growth", "lab-pc", "lab-pc-entry"});
    cart.Finish();
    return cart;
}

using Testing::Rgb;
constexpr auto At = Testing::ScreenPixel;

void ExpectNear(const Rgb& got, const Rgb& want, const char* what) {
    Testing::ExpectColourNear(got, want, what, 16);
}

TEST(PcScreensProgram, TheListFrameTheEvolutionMidWaveAndTheMailScreen) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_PC_SCREENS_DEMO;
    o.shots = {kListShot, kEvolveShot, kMailShot, kStripsShot, kBoxShot};
    const Testing::ProgramRun run = Testing::RunProgramOnCart(ScreensImage(), kBoxShot + 40, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    for (const char* prefix : {"[gfx]", "[rom]", "[dma"}) {
        EXPECT_TRUE(run.Lines(prefix).empty()) << prefix << " in:\n" << run.log;
    }
    const std::vector<const Testing::Capture*> stops = Testing::StopShots(run);
    ASSERT_EQ(stops.size(), 5u) << run.log;
    const Testing::Capture& list = *stops[0];
    const Testing::Capture& wave = *stops[1];
    const Testing::Capture& mail = *stops[2];
    const Testing::Capture& still = *stops[3];
    const Testing::Capture& box = *stops[4];
    Testing::KeepShot(list, "pc-list-stats-set.png");
    Testing::KeepShot(wave, "pc-evolution-mid-wave.png");
    Testing::KeepShot(mail, "pc-mail-browsing.png");
    Testing::KeepShot(still, "pc-evolution-picture-in-strips.png");
    Testing::KeepShot(box, "pc-box-view-title-bar.png");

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

    // The mail screen: a band for each letter, 27 pixels apart from y 125, lit on the cartridge's
    // side (three letters) and dimmed on the game's (two); the first letter's picture (its item
    // no mail kind of the empty table: kind 6) at both bands, at the left and mirrored at the
    // right, times the kind's colours (green above, white below).
    for (int row = 0; row < 3; row++) {
        ExpectNear(At(mail, 150, 135 + 27 * row), {70, 90, 150}, "a letter's band on the current side");
    }
    ExpectNear(At(mail, 150, 135 + 27 * 3), {0, 0, 0}, "past the cartridge's letters");
    ExpectNear(At(mail, 450, 135), {45, 50, 70}, "a letter's band on the other side");
    ExpectNear(At(mail, 450, 135 + 27 * 2), {0, 0, 0}, "past the game's letters");
    const Rgb picture{uint8_t(SynthCart::kSynthMailPicture.r >> 3 << 3), uint8_t(SynthCart::kSynthMailPicture.g >> 3 << 3),
                      uint8_t(SynthCart::kSynthMailPicture.b >> 3 << 3)};
    ExpectNear(At(mail, 90, 350), {0, picture.g, 0}, "the letter's picture in the top band's colour");
    ExpectNear(At(mail, 530, 350), {0, picture.g, 0}, "its mirror");
    ExpectNear(At(mail, 90, 414), picture, "the bottom band's picture in white");

    // The evolution screen standing still: the picture drawn in strips of 16-bit rows, every row
    // of it in its half's colour (strips drawn in another cycle than the copy cycle leave the pane
    // showing).
    for (int y = 164; y < 164 + 141; y++) {
        ExpectNear(At(still, 353, y), y < 164 + 70 ? Rgb{255, 0, 0} : Rgb{0, 0, 255}, "a row of the still picture");
    }

    // The box view's title bar: the fill texture (16 texels wide) stretched over 56, 78, 527 x 34,
    // to its right edge at x 582; nothing right of it or above it.
    const Rgb fill{SynthCart::kSynthPcFill.r, SynthCart::kSynthPcFill.g, SynthCart::kSynthPcFill.b};
    for (const int x : {56, 71, 72, 120, 300, 570, 582}) {
        for (const int y : {78, 95, 111}) {
            ExpectNear(At(box, x, y), fill, "the title bar");
        }
    }
    for (const auto& [x, y] : {std::pair{584, 95}, std::pair{600, 95}, std::pair{300, 76}}) {
        ExpectNear(At(box, x, y), {0, 0, 0}, "outside the title bar");
    }
}

}  // namespace

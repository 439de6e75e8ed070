// The exchange's partner picker and link scene on the engine set-up: the screens demo program (the
// real kernel with its graphics thread and the OpenGL interpreter) draws the picker choosing, then
// the link scene with its reset layers and a travelling copy, then the scene lit and flowing, then
// the box view in full and in part. The pictures are read back at the picker's boxes, the copy and
// its trail, the cable's ends and the cable, and the box view's partial pictures are compared with
// its full one ("lab-pc-entry" gives the lab windows' fill texture and the cartridge icons). The
// image has no fonts (texts are not drawn), and the picker's cartridge models are not
// drawn at all. The run is a process of its own under a display of its own; with
// NORVANE_SHOT_DIR set, the pictures are written there.
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "synth_cart/Areas.h"
#include "synth_cart/Formats.h"
#include "testing/ProgramShots.h"

#ifndef NORVANE_EXCHANGE_SCREENS_DEMO
#error "NORVANE_EXCHANGE_SCREENS_DEMO must name the program under test"
#endif

namespace {

// Retraces: the picker, the scene plain, the scene flowing (each stage lasts 60 frames); the box
// view in full (its stage from retrace 600), then in part (from retrace 800).
constexpr int kPickerShot = 60, kSceneShot = 250, kFlowShot = 450, kFullShot = 700;
constexpr int kPartialShots[] = {880, 900, 920};

SynthCart::Cart ScreensImage() {
    SynthCart::Cart cart = Testing::CartOfAreas({"header", "graphics-tables", "species-tables", "lab-exchange", "lab-pc-entry"});
    cart.Finish();
    return cart;
}


using Testing::Rgb;
constexpr auto At = Testing::ScreenPixel;

// Pixels of a rectangle that differ between two pictures.
int Differing(const Testing::Capture& a, const Testing::Capture& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; y++) {
        for (int x = x0; x < x1; x++) {
            const Rgb p = Testing::ScreenPixel(a, x, y), q = Testing::ScreenPixel(b, x, y);
            n += p.r != q.r || p.g != q.g || p.b != q.b ? 1 : 0;
        }
    }
    return n;
}

void ExpectNear(const Rgb& got, const Rgb& want, const char* what) {
    Testing::ExpectColourNear(got, want, what, 16);
}

// A 5-5-5 channel as the picture shows it.
uint8_t Shown(uint8_t c) {
    return uint8_t((c >> 3) * 255 / 31);
}

Rgb Shown(const SynthCart::Rgb& c) {
    return {Shown(c.r), Shown(c.g), Shown(c.b)};
}

TEST(ExchangeScreensProgram, ThePickerAndTheLinkSceneWithItsCableEndsAndTrail) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_EXCHANGE_SCREENS_DEMO;
    o.shots = {kPickerShot, kSceneShot, kFlowShot};
    const Testing::ProgramRun run = Testing::RunProgramOnCart(ScreensImage(), kFlowShot + 40, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    for (const char* prefix : {"[gfx]", "[rom]", "[dma"}) {
        EXPECT_TRUE(run.Lines(prefix).empty()) << prefix << " in:\n" << run.log;
    }
    const std::vector<const Testing::Capture*> stops = Testing::StopShots(run);
    ASSERT_EQ(stops.size(), 3u) << run.log;
    const Testing::Capture& picker = *stops[0];
    const Testing::Capture& scene = *stops[1];
    const Testing::Capture& flow = *stops[2];
    Testing::KeepShot(picker, "exchange-picker-choosing.png");
    Testing::KeepShot(scene, "exchange-scene-plain-cable.png");
    Testing::KeepShot(flow, "exchange-scene-flowing-cable.png");

    // The picker: the own box black, the two candidates' boxes grey 60 and the empty place's 30,
    // the partner's box at the highlight's 170 / 3.
    ExpectNear(At(picker, 180, 140), {0, 0, 0}, "the own cartridge's box");
    ExpectNear(At(picker, 178, 300), {60, 60, 60}, "the first candidate's box");
    ExpectNear(At(picker, 320, 300), {60, 60, 60}, "the second candidate's box");
    ExpectNear(At(picker, 462, 300), {30, 30, 30}, "the empty place");
    ExpectNear(At(picker, 456, 146), {56, 56, 56}, "the partner's box pulsing");

    // The scene at its reset camera (-20, 24, zoom 1.5): the copy of side 0's red picture as a
    // 60 x 60 square at (300, 90), its trail square at (240, 90) at half alpha, the plain cable
    // (places 35 and 356 at v 104: x 33 and 514, y 180; 96 x 12 at the zoom) and its ends (24 x 24)
    // below the cable's rows: dark, the light's opaque half drawn once more over the end, its
    // clear half leaving the end mostly red; the glow (180, 115: x 250, y 197) magnified to 24 x 24
    // at the white's alpha 128.
    ExpectNear(At(scene, 330, 120), {255, 0, 0}, "the travelling copy");
    ExpectNear(At(scene, 270, 120), {128, 0, 0}, "its trail square at half its life");
    ExpectNear(At(scene, 200, 120), {0, 0, 0}, "outside the travel clip");
    ExpectNear(At(scene, 120, 186), Shown(SynthCart::kSynthExchangeCable), "the plain cable, magnified");
    ExpectNear(At(scene, 600, 186), Shown(SynthCart::kSynthExchangeCable), "the plain cable's mirror");
    ExpectNear(At(scene, 135, 186), {0, 0, 0}, "past the cable");
    ExpectNear(At(scene, 38, 198), Shown(SynthCart::kSynthExchangeEndLight), "a dark end under its light");
    ExpectNear(At(scene, 532, 198), Shown(SynthCart::kSynthExchangeEndLight), "the mirrored end under its light");
    for (const int x : {50, 520}) {
        const Rgb darkEnd = At(scene, x, 198);
        EXPECT_GT(darkEnd.r, 120) << "the dark end beside the light's clear half at x " << x;
        EXPECT_LT(darkEnd.g, 40) << "the dark end beside the light's clear half at x " << x;
    }
    ExpectNear(At(scene, 270, 217), {128, 128, 128}, "the glow, magnified");

    // Lit and flowing: the cable in the flow's colours through its shape, the ends' light laid over
    // them by alpha 100 and not drawn again, the copy appearing row by row at (250, 90).
    ExpectNear(At(flow, 120, 186), Shown(SynthCart::kSynthExchangeFlow), "the flowing cable");
    ExpectNear(At(flow, 600, 186), Shown(SynthCart::kSynthExchangeFlow), "the flowing cable's mirror");
    const Rgb end = Shown(SynthCart::kSynthExchangeEnd), light = Shown(SynthCart::kSynthExchangeEndLight);
    const Rgb litEnd{uint8_t((end.r * 155 + light.r * 100) / 255), uint8_t((end.g * 155 + light.g * 100) / 255), 0};
    ExpectNear(At(flow, 38, 198), litEnd, "a lit end");
    ExpectNear(At(flow, 532, 198), litEnd, "the mirrored lit end");
    ExpectNear(At(flow, 280, 120), {255, 0, 0}, "the appearing copy's rows");
}

// The box view's partial frames: once its first frames are past, only the grid, the header's
// markers, box numbers and list name are drawn again, over frame buffers that are not cleared. Each
// later picture (whichever buffer it shows) reads back equal to the full one outside the tab's
// pulsing marker, with the parts only full frames draw still there.
TEST(ExchangeScreensProgram, TheBoxViewsPartialFramesKeepWhatItsFullFramesDrew) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_EXCHANGE_SCREENS_DEMO;
    o.shots = {kFullShot};
    o.shots.insert(o.shots.end(), std::begin(kPartialShots), std::end(kPartialShots));
    const Testing::ProgramRun run = Testing::RunProgramOnCart(ScreensImage(), kPartialShots[2] + 20, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    for (const char* prefix : {"[gfx]", "[rom]", "[dma"}) {
        EXPECT_TRUE(run.Lines(prefix).empty()) << prefix << " in:\n" << run.log;
    }
    const std::vector<const Testing::Capture*> stops = Testing::StopShots(run);
    ASSERT_EQ(stops.size(), 4u) << run.log;
    const Testing::Capture& full = *stops[0];
    Testing::KeepShot(full, "exchange-box-view-full.png");
    Testing::KeepShot(*stops[1], "exchange-box-view-partial.png");
    // What only the full frames draw: the window's fill square and the cartridge's icon.
    ExpectNear(At(full, 62, 84), Shown(SynthCart::kSynthPcFill), "the fill square");
    EXPECT_GT(Testing::DifferingPixels(full, 60, 40, 80, 60, {0, 0, 0}), 20) << "the cartridge's icon";
    // The grid: the party's row in the cell colour, a creature's red picture.
    ExpectNear(At(full, 300, 170), {8, 49, 164}, "the party's row");
    ExpectNear(At(full, 120, 140), {255, 0, 0}, "a creature's picture");
    // The tab's marker pulses from frame to frame: left out.
    constexpr int kMarkerX0 = 94, kMarkerX1 = 120, kMarkerY0 = 84, kMarkerY1 = 106;
    for (size_t n = 1; n < stops.size(); n++) {
        const Testing::Capture& later = *stops[n];
        SCOPED_TRACE(later.name);
        EXPECT_EQ(Differing(full, later, 0, 0, 640, kMarkerY0), 0) << "above the marker";
        EXPECT_EQ(Differing(full, later, 0, kMarkerY0, kMarkerX0, kMarkerY1), 0) << "left of the marker";
        EXPECT_EQ(Differing(full, later, kMarkerX1, kMarkerY0, 640, kMarkerY1), 0) << "right of the marker";
        EXPECT_EQ(Differing(full, later, 0, kMarkerY1, 640, 480), 0) << "below the marker";
    }
}

}  // namespace

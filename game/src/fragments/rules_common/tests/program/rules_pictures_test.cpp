// The rule screens drawn for real: the rules program (the real kernel with its graphics thread
// and the OpenGL interpreter, under a display of the run's own) runs the viewer and the editor on
// the synthetic image by pad script, and the pictures hold their windows' colours at chosen
// pixels. With NORVANE_SHOT_DIR set, the pictures are written there as PNGs.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "libultra/os_cont.h"
#include "synth_cart/Areas.h"
#include "testing/ProgramShots.h"

#ifndef NORVANE_RULES_DEMO
#error "NORVANE_RULES_DEMO must name the program under test"
#endif

namespace {

using Testing::Rgb;

struct Picture {
    Testing::ProgramRun run;
    Testing::Capture shot;  // the picture at the shot frame
    bool taken = false;
    // The 640 x 480 screen's pixel (x, y) in the picture.
    Rgb At(int x, int y) const {
        return Testing::ScreenPixel(shot, x, y);
    }
};

Picture Take(const char* screen, const std::vector<Testing::PadRow>& pads, uint64_t frame, const char* name) {
    Picture p;
    Testing::ProgramRunOptions o;
    o.program = NORVANE_RULES_DEMO;
    o.env = {std::string("NORVANE_RULES_DEMO=") + screen};
    o.shots = {frame};
    o.pads = pads;
    o.controllers = "1";
    p.run = Testing::RunProgramOnCart(SynthCart::Build({"rule-screens", "graphics-tables"}), frame + 10, o);
    if (const Testing::Capture* stop = p.run.StopShot()) {
        p.shot = *stop;
        p.taken = true;
        Testing::KeepShot(p.shot, name);
    }
    return p;
}

void ExpectNear(const Rgb& got, const SynthCart::RuleScreenColour& want, const char* what) {
    Testing::ExpectColourNear(got, Rgb{want.r, want.g, want.b}, what, 16);
}

// These images carry no font (its bytes would overlap the ROM table), so texts draw nothing; the
// windows, bars, bullets, cells and frames show in their colours.
TEST(RulePictures, TheViewerShowsItsTitleBarAndLines) {
    const Picture p = Take("viewer", {}, 150, "rule-viewer-lines.png");
    ASSERT_TRUE(p.taken) << p.run.log;
    const auto& c = SynthCart::RuleViewerColours();
    ExpectNear(p.At(300, 200), c.fill, "the window's fill");
    ExpectNear(p.At(300, 70), c.header, "the title bar");
    ExpectNear(p.At(300, 380), c.header, "the bottom bar");
    ExpectNear(p.At(111, 109), c.selected, "the first line's bullet, under the cursor");
    ExpectNear(p.At(111, 135), c.text, "the second line's bullet");
    ExpectNear(p.At(10, 10), {0, 0, 0, 255}, "outside the window");
}

TEST(RulePictures, TheViewerShowsADetailBox) {
    const Picture p = Take("viewer", Testing::Presses({{100, D_JPAD}, {120, A_BUTTON}}), 170, "rule-viewer-detail-box.png");
    ASSERT_TRUE(p.taken) << p.run.log;
    const auto& c = SynthCart::RuleViewerColours();
    // The second line's box: one text line, 84 high, centred on y 262.
    ExpectNear(p.At(300, 275), c.fill, "the box's fill");
    ExpectNear(p.At(300, 240), c.header, "the box's header bar");
}

TEST(RulePictures, TheViewerShowsTheSpeciesGrid) {
    // The grid line, then two orders on: species by id, species 2 the one not allowed.
    const Picture p = Take("viewer", Testing::Presses({{100, A_BUTTON}, {130, R_CBUTTONS}, {150, R_CBUTTONS}}), 200,
                           "rule-viewer-species-grid.png");
    ASSERT_TRUE(p.taken) << p.run.log;
    const auto& c = SynthCart::RuleViewerColours();
    ExpectNear(p.At(76, 96), c.fill, "species 1's cell");
    ExpectNear(p.At(159, 96), c.other, "species 2's cell");
    ExpectNear(p.At(242, 96), c.fill, "species 3's cell");
}

TEST(RulePictures, TheEditorShowsItsEditPanel) {
    // Edit, the first set, down to its levels, and their digits.
    const Picture p = Take("editor",
                           Testing::Presses({{100, D_JPAD}, {120, A_BUTTON}, {140, A_BUTTON}, {170, D_JPAD},
                                             {185, D_JPAD}, {200, A_BUTTON}}),
                           250, "rule-editor-edit-panel.png");
    ASSERT_TRUE(p.taken) << p.run.log;
    const auto& c = SynthCart::RuleEditorColours();
    ExpectNear(p.At(300, 300), c.fill, "the edit panel's fill");
    ExpectNear(p.At(10, 460), c.background, "the background");
    ExpectNear(p.At(300, 30), c.text, "the title bar");
}

}  // namespace

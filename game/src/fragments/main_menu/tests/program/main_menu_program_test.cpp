// The real program on the synthetic image boots through the opening and the title to the main
// menu: its backdrop, the face tree, the signs and the pointer's billboards on item 1, mirrored on
// item 2 after a right press; A on item 1 leaves for the mode select, whose background, buttons
// and strands show; the pointer falling slowly is drawn in between in every frame of its fall.
// With NORVANE_SHOT_DIR set, the pictures are written there as PNGs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "synth_cart/Areas.h"
#include "testing/ProgramShots.h"

#ifndef NORVANE_EXE
#error "NORVANE_EXE must name the program under test"
#endif

namespace {

using Testing::Rgb;
constexpr auto At = Testing::ScreenPixel;

// The backdrop: a blue ramp.
bool Backdrop(const Rgb& c) {
    return c.b > 100 && c.b > c.r + 40;
}

// Where the pointer's body shows around (x, y): the middle of each of its three strips' left and
// right halves (the synthetic body's six colours, Areas.h), and the pixels of its shadow's colour.
struct Body {
    double x[2][3] = {}, y[2][3] = {};  // [left, right][strip]
    int count[2][3] = {};
    int shadow = 0;
};
Body BodyNear(const Testing::Capture& shot, int x, int y) {
    Body b;
    for (int py = y - 60; py < y + 60; py++) {
        for (int px = x - 50; px < x + 50; px++) {
            const Rgb c = At(shot, px, py);
            for (int half = 0; half < 2; half++) {
                for (int strip = 0; strip < 3; strip++) {
                    const SynthCart::Rgb& want =
                        half == 0 ? SynthCart::kMainMenuBodyLeftRgb[strip] : SynthCart::kMainMenuBodyRightRgb[strip];
                    if (Testing::ColourNear(c, want, 16)) {
                        b.x[half][strip] += px;
                        b.y[half][strip] += py;
                        b.count[half][strip]++;
                    }
                }
            }
            b.shadow += Testing::ColourNear(c, SynthCart::kMainMenuShadowRgb, 12) ? 1 : 0;
        }
    }
    for (int half = 0; half < 2; half++) {
        for (int strip = 0; strip < 3; strip++) {
            if (b.count[half][strip] > 0) {
                b.x[half][strip] /= b.count[half][strip];
                b.y[half][strip] /= b.count[half][strip];
            }
        }
    }
    return b;
}

// The body stands at (x, y) (within the bob): its strips top to bottom, the last of 12 rows the
// shortest, its halves side by side (swapped when mirrored) about 18 pixels apart at the idle
// scale of 0.75 (the breathing between 0.6 and 0.9), and its shadow on the ground below.
void ExpectBody(const Testing::Capture& shot, int x, int y, bool mirrored, const char* what) {
    SCOPED_TRACE(what);
    const Body b = BodyNear(shot, x, y);
    for (int half = 0; half < 2; half++) {
        for (int strip = 0; strip < 3; strip++) {
            ASSERT_GT(b.count[half][strip], 20) << "half " << half << ", strip " << strip;
            EXPECT_NEAR(b.x[0][strip], x + (mirrored ? 1 : -1) * 9, 14) << strip;
        }
        EXPECT_LT(b.y[half][0] + 8, b.y[half][1]);
        EXPECT_LT(b.y[half][1] + 6, b.y[half][2]);
        EXPECT_LT(b.y[half][2] - b.y[half][1], b.y[half][1] - b.y[half][0]) << "the 12-row strip";
    }
    for (int strip = 0; strip < 3; strip++) {
        const double apart = mirrored ? b.x[0][strip] - b.x[1][strip] : b.x[1][strip] - b.x[0][strip];
        EXPECT_GT(apart, 12) << strip;
        EXPECT_LT(apart, 24) << strip;
        EXPECT_NEAR(b.y[0][strip], b.y[1][strip], 2) << strip;
    }
    EXPECT_GT(b.shadow, 30) << "the shadow";
}

bool NoBody(const Testing::Capture& shot, int x, int y) {
    const Body b = BodyNear(shot, x, y);
    int seen = 0;
    for (int half = 0; half < 2; half++) {
        for (int strip = 0; strip < 3; strip++) {
            seen += b.count[half][strip];
        }
    }
    return seen == 0 && b.shadow == 0;
}

TEST(MainMenuProgram, BootsToTheMainMenuWhosePointerMovesAndChoosesTheModeSelect) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_EXE;
    o.shots = {80, 120, 420};
    o.pads = Testing::Presses({{90, 0x0100}, {140, 0x0200}, {170, 0x8000}});
    o.controllers = "1";
    o.env = {"PORT_TRACE_FRAGMENTS=1"};
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart({"fragments", "graphics-tables", "front-end"}, 600, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    for (const std::string& line : run.Lines("[fragment] ROM 0x10f9c0")) {
        ADD_FAILURE() << line;
    }

    const Testing::Capture* on_1 = Testing::FirstShot(run, 80, 90);
    const Testing::Capture* on_2 = Testing::FirstShot(run, 120, 130);
    ASSERT_NE(on_1, nullptr) << run.log;
    ASSERT_NE(on_2, nullptr) << run.log;
    Testing::KeepShot(*on_1, "main-menu-pointer-on-item-1.png");
    Testing::KeepShot(*on_2, "main-menu-pointer-on-item-2.png");
    EXPECT_TRUE(Backdrop(At(*on_1, 40, 40)));
    // The face tree: the orange head with its dark eyes.
    const Rgb head = At(*on_1, 508, 160), eyes = At(*on_1, 508, 106);
    EXPECT_TRUE(head.r > 200 && head.g > 120 && head.g < 180 && head.b < 100);
    EXPECT_TRUE(eyes.r < 60 && eyes.g < 60 && eyes.b < 60);
    // The sign of the item the pointer stands on is lit, the others dimmed.
    EXPECT_GT(At(*on_1, 270, 270).g, At(*on_1, 470, 270).g + 40);
    EXPECT_GT(At(*on_2, 470, 270).g, At(*on_2, 270, 270).g + 40);
    // The pointer's body and shadow on item 1 (320, 320), then mirrored on item 2 (520, 320),
    // whose side word is set.
    ExpectBody(*on_1, 320, 320, false, "on item 1");
    EXPECT_TRUE(NoBody(*on_1, 520, 320)) << "nothing on item 2";
    ExpectBody(*on_2, 520, 320, true, "on item 2");
    EXPECT_TRUE(NoBody(*on_2, 320, 320)) << "nothing left on item 1";

    // A on item 1 (back there with the left press): the mode select's fragment is loaded next.
    bool menu = false, mode_select = false;
    for (const std::string& line : run.Lines("[fragment] slot ")) {
        menu = menu || line.find("(ROM 0x10F9C0)") != std::string::npos;
        mode_select = mode_select || (menu && line.find("(ROM 0x15A040)") != std::string::npos);
    }
    EXPECT_TRUE(mode_select) << run.log;

    const Testing::Capture* modes = Testing::FirstShot(run, 420, 430);
    ASSERT_NE(modes, nullptr) << run.log;
    Testing::KeepShot(*modes, "mode-select-strands.png");
    // The green background, the first button's red picture, and the newest point of the first
    // strand (white) where the strands start without an item table: on the circle of radius 100
    // around (100, 100), at its bottom.
    const Rgb green = At(*modes, 600, 300), button = At(*modes, 112, 172);
    EXPECT_TRUE(green.g > green.r + 40 && green.g > green.b + 40);
    EXPECT_TRUE(button.r > 180 && button.g < 80 && button.b < 80);
    bool strand = false;
    for (int dy = -4; dy <= 4 && !strand; dy++) {
        for (int dx = -4; dx <= 4 && !strand; dx++) {
            const Rgb c = At(*modes, 100 + dx, 199 + dy);
            strand = c.r > 200 && c.g > 200 && c.b > 200;
        }
    }
    EXPECT_TRUE(strand);
}

// The pointer falling onto its item and moving between the items, with in-between pictures and
// without, through OpenGL and through Vulkan (both at the first start's four samples): the
// pictures equal those of a run that draws every list whole (PORT_CHECK_PARTS), pixel for pixel.
// The pointer's billboards move by their matrices in every frame, and its colours with its height:
// nearly every picture, the in-between ones too, is drawn in part over its screen's last picture,
// clipped to where the billboards were and are, and each is checked (0 pixels differ).
TEST(MainMenuProgram, PicturesEqualThePicturesDrawnWhole) {
    constexpr const char* kLavapipe = "/usr/share/vulkan/icd.d/lvp_icd.x86_64.json";
    for (const bool vulkan : {false, true}) {
        if (vulkan && !std::filesystem::exists(kLavapipe)) {
            continue;
        }
        for (const char* interpolate : {"0", "1"}) {
            SCOPED_TRACE(std::string(vulkan ? "Vulkan" : "OpenGL") + ", PORT_INTERPOLATE=" + interpolate);
            auto run = [&](bool whole) {
                Testing::ProgramRunOptions o;
                o.program = NORVANE_EXE;
                o.shots = {52, 55, 58, 61, 64, 67, 97, 100, 103, 122, 125, 128, 147, 150, 172, 175};
                o.pads = Testing::Presses({{90, 0x0100}, {115, 0x0200}, {140, 0x0100}, {165, 0x0200}});
                o.controllers = "1";
                o.env = {std::string("PORT_INTERPOLATE=") + interpolate};
                if (vulkan) {
                    o.files = {{"norvane.cfg.json", R"({"Window": {"Backend": {"Id": 4, "Name": "Vulkan"}}})"}};
                    o.env.push_back(std::string("VK_DRIVER_FILES=") + kLavapipe);
                    o.env.push_back(std::string("VK_ICD_FILENAMES=") + kLavapipe);
                }
                if (whole) {
                    o.env.push_back("PORT_CHECK_PARTS=1");
                }
                return Testing::RunProgramOnSyntheticCart({"fragments", "graphics-tables", "front-end"}, 200, o);
            };
            const Testing::ProgramRun inPart = run(false), whole = run(true);
            for (const Testing::ProgramRun* r : {&inPart, &whole}) {
                ASSERT_FALSE(r->timed_out) << r->log;
                EXPECT_EQ(r->exit_code, 0) << r->log;
            }
            for (const std::string& line : whole.Lines("[part-check]")) {
                EXPECT_NE(line.find(": 0 pixels differ"), std::string::npos) << line;
            }
            size_t compared = 0;
            for (const Testing::Capture* a : Testing::StopShots(inPart)) {
                for (const Testing::Capture* b : Testing::StopShots(whole)) {
                    if (a->name != b->name) {
                        continue;
                    }
                    compared++;
                    ASSERT_EQ(a->rgb.size(), b->rgb.size()) << a->name;
                    size_t differ = 0;
                    int x0 = a->width, y0 = a->height, x1 = -1, y1 = -1;
                    for (size_t i = 0; i < a->rgb.size(); i += 3) {
                        if (std::memcmp(&a->rgb[i], &b->rgb[i], 3) != 0) {
                            differ++;
                            const int x = static_cast<int>(i / 3 % a->width), y = static_cast<int>(i / 3 / a->width);
                            x0 = std::min(x0, x);
                            y0 = std::min(y0, y);
                            x1 = std::max(x1, x);
                            y1 = std::max(y1, y);
                        }
                    }
                    EXPECT_EQ(differ, 0u) << a->name << " within " << x0 << "," << y0 << "-" << x1 + 1 << "," << y1 + 1;
                }
            }
            EXPECT_GE(compared, 8u) << inPart.log;
        }
    }
}

// The pointer falling slowly (the falling-pointer area) is lower in every game frame once it is in
// view, so each of those frames starts a series of in-between pictures (its billboards' matrices
// blend between the pictures) and none is drawn once. The pictures come at the highest rate, with no budget and no lag limit, and the
// drain draws every second task only (PORT_RENDER_EVERY=2), however fast the machine: each series
// spans a skipped task, after which the game begins its next frame in the list that series draws
// from. The series has to end at the skip; a picture drawn from that list meanwhile reads it while
// the game writes it, which the ThreadSanitizer stage reports.
TEST(MainMenuProgram, TheFallingPointerIsDrawnInBetweenInEveryFrameOfItsFall) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_EXE;
    o.controllers = "1";
    o.env = {"PORT_INTERPOLATE=1", "PORT_INTERP_RATE=240", "PORT_INTERP_BUDGET=0", "PORT_INTERP_LAG_MS=1000",
             "PORT_INTERP_LOG=1", "PORT_RENDER_EVERY=2"};
    const Testing::ProgramRun run =
        Testing::RunProgramOnSyntheticCart({"fragments", "graphics-tables", "front-end", "falling-pointer"}, 240, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    // "[interp] frame <retrace>: recorded k <pictures> ... blended <matrices>" with pictures and
    // matrices to blend starts a series of the fall; "... nothing moves between the pictures:
    // drawn once" is a frame without one.
    unsigned long long first = 0;
    size_t series = 0;
    for (const std::string& line : run.Lines("[interp] frame ")) {
        unsigned long long retrace = 0;
        if (std::sscanf(line.c_str(), "[interp] frame %llu:", &retrace) != 1) {
            continue;
        }
        int k = 0, repaint = 0, mats = 0, matched = 0, regrouped = 0, reordered = 0, ambiguous = 0, misindexed = 0,
            blended = 0;
        const bool task = std::sscanf(line.c_str(),
                                      "[interp] frame %*[0-9]: recorded k %d repaint %d mats %d matched %d regrouped %d "
                                      "reordered %d ambiguous %d misindexed %d blended %d",
                                      &k, &repaint, &mats, &matched, &regrouped, &reordered, &ambiguous, &misindexed,
                                      &blended) == 9;
        if (task && k >= 2 && blended > 0) {
            first = first == 0 ? retrace : first;
            series++;
        } else if (first != 0 && line.find("nothing moves between the pictures") != std::string::npos) {
            ADD_FAILURE() << "frame " << retrace << " of the fall drawn once";
        }
    }
    EXPECT_GE(series, 5u) << run.log;
}

}  // namespace

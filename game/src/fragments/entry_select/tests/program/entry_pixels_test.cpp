// The entry select on the engine set-up: the entry demo program (the real kernel with its graphics
// thread and the OpenGL interpreter) runs one player building a team from the cup's rentals with
// three members already taken, under a display. The first picture holds the background, the team
// panel with its three members and the box list with the eight rentals' pictures, the cursor on
// the first cell; in the second, after d-right, the cursor stands on the second cell; in the
// third, after A, the creature card shows that rental. With
// NORVANE_SHOT_DIR set, the pictures are written there as PNGs.
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <cstdlib>
#include <set>
#include <string>

#include "synth_cart/Areas.h"
#include "testing/SyntheticCartRun.h"

#ifndef NORVANE_ENTRY_DEMO
#error "NORVANE_ENTRY_DEMO must name the program under test"
#endif

namespace {

constexpr uint64_t kFirstShot = 240;
constexpr uint64_t kMoveFrame = 250;
constexpr uint64_t kSecondShot = 280;
constexpr uint64_t kCardFrame = 290;
constexpr uint64_t kThirdShot = 330;

SynthCart::Cart EntryImage() {
    SynthCart::Cart cart;
    for (const auto* areas : {&SynthCart::BootAreas(), &SynthCart::OptionalAreas()}) {
        for (const SynthCart::Area& a : *areas) {
            const std::string name = a.name;
            if (name == "header" || name == "graphics-tables" || name == "messages" || name == "menu-library" ||
                name == "entry-select" || name == "species-tables" || name == "pictures" || name == "balloons" ||
                name == "models" || name == "model-table") {
                a.build(cart);
            }
        }
    }
    cart.Finish();
    return cart;
}

using Testing::Rgb;
constexpr auto At = Testing::ScreenPixel;

Rgb SpeciesRgb(int species) {
    const uint16_t c = SynthCart::SpeciesColour(species, 0);
    return {(c >> 11 & 31) * 255 / 31, (c >> 6 & 31) * 255 / 31, (c >> 1 & 31) * 255 / 31};
}

bool Near(const Rgb& a, const Rgb& b) {
    return std::abs(a.r - b.r) <= 12 && std::abs(a.g - b.g) <= 12 && std::abs(a.b - b.b) <= 12;
}

void ExpectNear(const Rgb& got, const Rgb& want, const char* what) {
    EXPECT_TRUE(Near(got, want)) << what << ": " << got.r << "," << got.g << "," << got.b << " against " << want.r
                                 << "," << want.g << "," << want.b;
}

// The n-th picture taken at a shot frame (the program writes them as "stop_" captures, in order).
const Testing::Capture* Shot(const Testing::ProgramRun& run, size_t n) {
    for (const Testing::Capture& c : run.captures) {
        if (c.name.rfind("stop_", 0) == 0 && n-- == 0) {
            return &c;
        }
    }
    return nullptr;
}

void Write(const Testing::Capture& shot, const char* file) {
    if (const char* dir = std::getenv("NORVANE_SHOT_DIR")) {
        const std::string path = std::string(dir) + "/" + file;
        EXPECT_NE(stbi_write_png(path.c_str(), shot.width, shot.height, 3, shot.rgb.data(), shot.width * 3), 0);
    }
}

TEST(EntryProgram, TheTeamPanelAndTheBoxListOfRentals) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_ENTRY_DEMO;
    o.shots = {kFirstShot, kSecondShot, kThirdShot};
    o.controllers = "1";
    o.pads = {{kMoveFrame, 1, 0x0100}, {kMoveFrame + 3, 1, 0}, {kCardFrame, 1, 0x8000}, {kCardFrame + 3, 1, 0},
              {2000, 1, 0}};
    const Testing::ProgramRun run = Testing::RunProgramOnCart(EntryImage(), 350, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    for (const char* prefix : {"[gfx]", "[dma", "[freeze]"}) {
        EXPECT_TRUE(run.Lines(prefix).empty()) << prefix << " in:\n" << run.log;
    }
    const Testing::Capture* first = Shot(run, 0);
    const Testing::Capture* second = Shot(run, 1);
    ASSERT_NE(first, nullptr) << run.log;
    ASSERT_NE(second, nullptr) << run.log;
    const Testing::Capture* third = Shot(run, 2);
    ASSERT_NE(third, nullptr) << run.log;
    Write(*third, "team-select-creature-card-on-a-rental.png");
    Write(*first, "team-select-panel-and-rental-box.png");
    Write(*second, "team-select-cursor-on-the-second-rental.png");
    ExpectNear(At(*first, 620, 470), {SynthCart::kEntrySelectBackgroundRgb.r, SynthCart::kEntrySelectBackgroundRgb.g,
                                      SynthCart::kEntrySelectBackgroundRgb.b},
               "the background");
    // The panel's three members in their cells (154 apart from (97, 100), the picture 8 in).
    for (int k = 0; k < 3; k++) {
        ExpectNear(At(*first, 125 + 154 * k, 128), SpeciesRgb(1 + k), "a member's picture");
    }
    EXPECT_FALSE(Near(At(*first, 125, 128 + 65), SpeciesRgb(1))) << "the fourth cell is empty";
    // The box list's two rows of four rentals, 128 apart from (82, 312), every species once.
    std::set<int> seen;
    for (int row = 0; row < 2; row++) {
        for (int k = 0; k < 4; k++) {
            const Rgb got = At(*first, 102 + 128 * k, 332 + 47 * row);
            for (int s = 0; s < SynthCart::kEntrySelectRentalCount; s++) {
                if (Near(got, SpeciesRgb(SynthCart::kEntrySelectRentalSpecies + s))) {
                    seen.insert(s);
                }
            }
        }
    }
    EXPECT_EQ(seen.size(), size_t(SynthCart::kEntrySelectRentalCount));
    // The cursor's corner on the first cell, then on the second.
    const Rgb yellow{255, 230, 40};
    ExpectNear(At(*first, 82, 307), yellow, "the cursor on the first cell");
    ExpectNear(At(*second, 210, 307), yellow, "the cursor on the second cell");
    EXPECT_FALSE(Near(At(*second, 82, 307), yellow)) << "the first cell's corner redrawn without the cursor";
    // A on the second rental: the card over the box list, its picture window in (100, 150, 255).
    ExpectNear(At(*third, 77, 295), {100, 150, 255}, "the card's picture window");
}

}  // namespace

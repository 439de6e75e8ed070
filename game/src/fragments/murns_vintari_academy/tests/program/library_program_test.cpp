// The academy's library end to end under Xvfb on OpenGL (with NORVANE_SHOT_DIR set, the pictures
// written there as PNGs): the game made with the academy's test map, booted into the academy on
// the synthetic image with the species tables, goes from the entrance to the reference topics,
// the species search, the first group's list and species 1's page, then its moves page (right
// twice), back to the page and its family. Read back: the first level row's name and the
// same-type bonus row's name in their types' colours.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "synth_cart/Academy.h"
#include "synth_cart/Areas.h"
#include "testing/ProgramShots.h"

#ifndef NORVANE_ACADEMY_GAME
#error "NORVANE_ACADEMY_GAME must name the program under test"
#endif

namespace {

using Testing::Rgb;
constexpr auto At = Testing::ScreenPixel;

bool Near(const Rgb& c, const SynthCart::Rgb& want, int tolerance) {
    return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
           std::abs(c.b - want.b) <= tolerance;
}

// Whether a pixel of the rectangle is within `tolerance` of the colour.
bool Holds(const Testing::Capture& c, int x, int y, int w, int h, const SynthCart::Rgb& colour, int tolerance) {
    for (int py = y; py < y + h; py++) {
        for (int px = x; px < x + w; px++) {
            if (Near(At(c, px, py), colour, tolerance)) {
                return true;
            }
        }
    }
    return false;
}

std::vector<uint64_t> Every(uint64_t from, uint64_t to, uint64_t step) {
    std::vector<uint64_t> frames;
    for (uint64_t f = from; f < to; f += step) {
        frames.push_back(f);
    }
    return frames;
}

const std::vector<std::string> kAreas = {"fragments", "graphics-tables", "front-end", "species-tables", "academy",
                                         "game-font"};

// The csr0 cursor's middle once the entrance's panel is in place.
bool EntranceInPlace(const Testing::Capture& c) {
    return Near(At(c, SynthCart::kAcademyCursorX[0] + 12, SynthCart::kAcademyPanelY + 152),
                SynthCart::kAcademyCursorRgb, 40);
}

struct Press {
    uint64_t at;
    uint16_t buttons;
    const char* what;
};
constexpr uint16_t kA = 0x8000, kB = 0x4000, kRight = 0x0100;
const Press kLibraryRun[] = {
    {4, kRight, "the reference topics"},
    {44, kA, "the topic menu"},
    {144, kA, "the species search"},
    {244, kA, "the name list"},
    {344, kA, "the species list of the first group"},
    {444, kA, "species 1's page"},
    {544, kA, "its moves page"},
    {704, kRight, "the egg page"},
    {744, kRight, "the machine page"},
    {784, kB, "back to the species page"},
    {884, kRight, "the family button"},
    {924, kA, "the family"},
    {1124, kB, "back to the species page"},
};
constexpr uint64_t kRunLength = 1260;

// Species 1's level rows: move 33 (type index 15) first; move 75 (type 3, the creature's second
// type, a damaging move) further down, the only row of its type, with the bonus.
constexpr int kRowX = SynthCart::kLibraryMoveWindows[0][0] + 5;
constexpr int kRowY = SynthCart::kLibraryMoveWindows[0][1] + 2;

TEST(LibraryProgram, AMovesPageInTypeColoursAndTheFamily) {
    Testing::ProgramRunOptions look;
    look.program = NORVANE_ACADEMY_GAME;
    look.env = {"PORT_BOOT_SCENE=state:6"};
    look.controllers = "1";
    look.shots = Every(20, 400, 2);
    look.pads = {{399, 1, 0}};
    const Testing::ProgramRun first = Testing::RunProgramOnSyntheticCart(kAreas, 400, look);
    ASSERT_FALSE(first.timed_out) << first.log;
    uint64_t t = 0;
    for (uint64_t f = 20; f < 400 && t == 0; f++) {
        const Testing::Capture* shot = Testing::FirstShot(first, f, f + 1);
        if (shot != nullptr && EntranceInPlace(*shot)) {
            t = f;
        }
    }
    ASSERT_GT(t, 0u) << first.log;

    Testing::ProgramRunOptions o = look;
    o.limit = std::chrono::milliseconds(180000);
    o.pads.clear();
    for (const Press& p : kLibraryRun) {
        o.pads.push_back({t + p.at, 1, p.buttons});
        o.pads.push_back({t + p.at + 4, 1, 0});
    }
    o.shots = Every(t + 560, t + kRunLength, 2);
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(kAreas, t + kRunLength + 20, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    EXPECT_FALSE(run.Has("[ui]")) << run.log;
    EXPECT_FALSE(run.Has("[academy] screen")) << run.log;

    const SynthCart::Rgb first_row = SynthCart::LibraryTypeRgb(15), bonus = SynthCart::LibraryTypeRgb(3);
    auto moves_page = [&](const Testing::Capture& c) { return Holds(c, kRowX, kRowY, 200, 18, first_row, 12); };
    // The bonus row's name in its type's colour too (its blinking alpha is checked on the page's
    // commands: the text pass draws the names opaque).
    const Testing::Capture* moves = nullptr;
    for (const Testing::Capture& c : run.captures) {
        const uint64_t frame = std::strtoull(c.name.c_str() + 5, nullptr, 10);
        if (c.name.rfind("stop_", 0) == 0 && frame >= t + 560 && frame < t + 700 && moves_page(c) &&
            Holds(c, kRowX, kRowY, 170, SynthCart::kLibraryMoveWindowHeight - 4, bonus, 12)) {
            moves = &c;
            break;
        }
    }
    ASSERT_NE(moves, nullptr) << run.log;
    Testing::KeepShot(*moves, "library-species-moves.png");
    if (const Testing::Capture* machines = Testing::FirstShot(run, t + 760, t + 784)) {
        Testing::KeepShot(*machines, "library-species-moves-machines.png");
    }
    if (const Testing::Capture* family = Testing::FirstShot(run, t + 1080, t + 1124)) {
        Testing::KeepShot(*family, "library-family.png");
    }
    if (const Testing::Capture* back = Testing::FirstShot(run, t + 1200, t + kRunLength)) {
        Testing::KeepShot(*back, "library-species-page-again.png");
    }
}

}  // namespace

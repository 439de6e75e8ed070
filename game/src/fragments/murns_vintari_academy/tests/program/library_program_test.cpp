// The academy's library end to end under Xvfb on OpenGL (with NORVANE_SHOT_DIR set, the pictures
// written there as PNGs): the game made with the academy's test map, booted into the academy on
// the synthetic image with the species tables, goes from the entrance to the reference topics,
// the species search, the first group's list and species 1's page, then its moves page (right
// twice), back to the page and its family, back to the board, the move search by type, the list of
// type 9, its one move (45) and the creatures that learn it, and back to the board. Read back: the
// first level row's name and the same-type bonus row's name in their types' colours, move 45's
// name in its type's colour on the move list, species 1's card among the learners.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "synth_cart/Academy.h"
#include "synth_cart/Areas.h"
#include "testing/AcademyProgramShots.h"
#include "testing/ProgramShots.h"

#ifndef NORVANE_ACADEMY_GAME
#error "NORVANE_ACADEMY_GAME must name the program under test"
#endif

namespace {

using Testing::ColourNear;
using Testing::Rgb;
constexpr auto At = Testing::ScreenPixel;

const std::vector<std::string> kAreas = {"fragments", "graphics-tables", "front-end", "species-tables",
                                         "species-order", "academy", "game-font"};

struct Press {
    uint64_t at;
    uint16_t buttons;
    const char* what;
};

// The options of a run of the academy-map game booted into the academy with pad 1, and the frame
// on which the entrance's panel is in place (0 when it never is).
Testing::ProgramRunOptions AcademyRun(uint64_t* entrance_frame) {
    Testing::ProgramRunOptions look;
    look.program = NORVANE_ACADEMY_GAME;
    look.env = {"PORT_BOOT_SCENE=state:6"};
    look.controllers = "1";
    look.shots = Testing::EveryFrame(20, 400, 2);
    look.pads = {{399, 1, 0}};
    const Testing::ProgramRun first = Testing::RunProgramOnSyntheticCart(kAreas, 400, look);
    *entrance_frame = first.timed_out ? 0 : Testing::AcademyEntranceFrame(first, 20, 400);
    look.limit = std::chrono::milliseconds(180000);
    look.pads.clear();
    look.shots.clear();
    return look;
}

void AddPresses(Testing::ProgramRunOptions& o, uint64_t t, const Press* presses, size_t n) {
    for (size_t i = 0; i < n; i++) {
        o.pads.push_back({t + presses[i].at, 1, presses[i].buttons});
        o.pads.push_back({t + presses[i].at + 4, 1, 0});
    }
}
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
    {1224, kB, "back to the species list"},
    {1324, kB, "back to the name list"},
    {1424, kB, "the search's panels"},
    {1524, kB, "the board"},
    {1564, kRight, "the moves topic"},
    {1604, kA, "the move search"},
    {1704, kRight, "the type tab"},
    {1744, kA, "the type grid"},
    // A right column step (type 9): a press that the pad's repeat takes twice still lands there.
    {1884, kRight, "type 9"},
    {1924, kA, "the move list of type 9"},
    {2024, kA, "the learners of move 45"},
    {2124, kB, "back to the move list"},
    {2224, kB, "back to the type grid"},
    {2324, kB, "the search's tabs"},
    {2424, kB, "the board"},
};
constexpr uint64_t kRunLength = 2524;

// Species 1's level rows: move 33 (type index 15) first; move 75 (type 3, the creature's second
// type, a damaging move) further down, the only row of its type, with the bonus.
constexpr int kRowX = SynthCart::kLibraryMoveWindows[0][0] + 5;
constexpr int kRowY = SynthCart::kLibraryMoveWindows[0][1] + 2;

TEST(LibraryProgram, MovesPageFamilyMoveListAndLearners) {
    uint64_t t = 0;
    Testing::ProgramRunOptions o = AcademyRun(&t);
    ASSERT_GT(t, 0u) << "the entrance never stood in place";
    AddPresses(o, t, kLibraryRun, std::size(kLibraryRun));
    // The moves page every other frame (its bonus row's whole blink period), the other pages in
    // windows after their presses.
    o.shots = Testing::EveryFrame(t + 560, t + 704, 2);
    for (const auto& [from, to] : std::vector<std::pair<uint64_t, uint64_t>>{
             {760, 784}, {1080, 1124}, {1200, 1224}, {1964, 2024}, {2064, 2124}, {2164, 2224},
             {2264, 2324}, {2480, kRunLength}}) {
        for (const uint64_t f : Testing::EveryFrame(t + from, t + to, 4)) {
            o.shots.push_back(f);
        }
    }
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(kAreas, t + kRunLength + 20, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    EXPECT_FALSE(run.Has("[ui]")) << run.log;
    EXPECT_FALSE(run.Has("[academy] screen")) << run.log;

    const SynthCart::Rgb first_row = SynthCart::LibraryTypeRgb(15), bonus = SynthCart::LibraryTypeRgb(3);
    auto moves_page = [&](const Testing::Capture& c) { return Testing::AnyPixelNear(c, kRowX, kRowY, 200, 18, first_row, 12); };
    // The bonus row's name in its type's colour too (its blinking alpha is checked on the page's
    // commands: the text pass draws the names opaque).
    const Testing::Capture* moves = nullptr;
    for (const Testing::Capture& c : run.captures) {
        const uint64_t frame = std::strtoull(c.name.c_str() + 5, nullptr, 10);
        if (c.name.rfind("stop_", 0) == 0 && frame >= t + 560 && frame < t + 700 && moves_page(c) &&
            Testing::AnyPixelNear(c, kRowX, kRowY, 170, SynthCart::kLibraryMoveWindowHeight - 4, bonus, 12)) {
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
    if (const Testing::Capture* back = Testing::FirstShot(run, t + 1200, t + 1224)) {
        Testing::KeepShot(*back, "library-species-page-again.png");
    }

    // The move list of type 9: move 45 in the first cell, in its type's colour, before the
    // learners and again after them.
    const SynthCart::Rgb type9 = SynthCart::LibraryTypeRgb(9);
    auto move_list = [&](const Testing::Capture& c) {
        return Testing::AnyPixelNear(c, SynthCart::kLibraryMoveGrid[0] + 6, SynthCart::kLibraryMoveGrid[1] + 4, 120, 18, type9, 12);
    };
    const Testing::Capture* list = Testing::FirstShot(run, t + 1964, t + 2024, move_list);
    ASSERT_NE(list, nullptr) << run.log;
    Testing::KeepShot(*list, "library-move-list.png");
    EXPECT_NE(Testing::FirstShot(run, t + 2164, t + 2224, move_list), nullptr) << "the list after the learners";

    // Its learners: species 1's card alone in the first place of the grid.
    constexpr int kCardX = SynthCart::kLibraryLearnerGrid[0], kCardY = SynthCart::kLibraryLearnerGrid[1] + 5;
    const Rgb backdrop = {SynthCart::kLibraryBackdropRgb.r, SynthCart::kLibraryBackdropRgb.g,
                          SynthCart::kLibraryBackdropRgb.b};
    auto learners = [&](const Testing::Capture& c) {
        return Testing::DifferingPixels(c, kCardX + 4, kCardY + 4, kCardX + 76, kCardY + 40, backdrop) > 72 * 36 / 2 &&
               Testing::DifferingPixels(c, kCardX + 89, kCardY + 4, kCardX + 161, kCardY + 40, backdrop) == 0;
    };
    const Testing::Capture* learner_page = Testing::FirstShot(run, t + 2064, t + 2124, learners);
    ASSERT_NE(learner_page, nullptr) << run.log;
    Testing::KeepShot(*learner_page, "library-move-learners.png");

    // Back on the board with the moves topic chosen: its label yellow, the creatures' label not.
    const SynthCart::Rgb chosen = {255, 255, 0};
    const Testing::Capture* board = Testing::FirstShot(run, t + 2500, t + kRunLength);
    ASSERT_NE(board, nullptr) << run.log;
    Testing::KeepShot(*board, "library-board-again.png");
    EXPECT_TRUE(Testing::AnyPixelNear(*board, 300, 140, 120, 20, chosen, 8));
    EXPECT_FALSE(Testing::AnyPixelNear(*board, 10, 140, 180, 20, chosen, 8));
}

// The type chart: from the board to the chart, its combination table for the cursor's column, the
// creatures of a combination (C-up), back, the moves of the cursor row's type (C-down), back to
// the chart and the board. Read back: the academy area's double entry (3 on 9) in the double
// mark's colour, its half entry (4 on 5) in the half mark's, and the cursor column's blue tint.
constexpr uint16_t kLeft = 0x0200, kDown = 0x0400, kCUp = 0x0008, kCDown = 0x0004;
const Press kChartRun[] = {
    {4, kRight, "the reference topics"},
    {44, kA, "the topic menu"},
    {144, kLeft, "the items topic"},
    {184, kDown, "the matchups topic"},
    {224, kA, "the chart"},
    {324, kA, "the combination table of the cursor's column"},
    {424, kCUp, "the creatures of its first combination"},
    {524, kB, "back to the table"},
    {624, kCDown, "the moves of the cursor row's type"},
    {724, kB, "back to the table"},
    {824, kB, "the chart"},
    {924, kB, "the board"},
};
constexpr uint64_t kChartRunLength = 1000;

TEST(LibraryProgram, TheTypeChartItsTableAndItsPages) {
    uint64_t t = 0;
    Testing::ProgramRunOptions o = AcademyRun(&t);
    ASSERT_GT(t, 0u) << "the entrance never stood in place";
    AddPresses(o, t, kChartRun, std::size(kChartRun));
    for (const auto& [from, to] : std::vector<std::pair<uint64_t, uint64_t>>{
             {260, 324}, {360, 424}, {460, 524}, {660, 724}, {860, 924}, {960, kChartRunLength}}) {
        for (const uint64_t f : Testing::EveryFrame(t + from, t + to, 4)) {
            o.shots.push_back(f);
        }
    }
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(kAreas, t + kChartRunLength + 20, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    EXPECT_FALSE(run.Has("[ui]")) << run.log;
    EXPECT_FALSE(run.Has("[academy] screen")) << run.log;

    // Cells of 20 pixels from the chart's origin (the place's corner + (60, 20)); a mark's middle.
    const int x0 = SynthCart::kLibraryChartPlace[0] + 60, y0 = SynthCart::kLibraryChartPlace[1] + 20;
    auto cell = [&](int row, int column) { return std::pair<int, int>{x0 + 20 * column + 12, y0 + 20 * row + 12}; };
    const auto [dx, dy] = cell(3, 9);
    const auto [hx, hy] = cell(4, 5);
    auto chart = [&](const Testing::Capture& c) {
        return ColourNear(At(c, dx, dy), SynthCart::Rgb{200, 0, 0}, 30) && ColourNear(At(c, hx, hy), SynthCart::Rgb{200, 200, 0}, 30);
    };
    const Testing::Capture* shown = Testing::FirstShot(run, t + 260, t + 324, chart);
    ASSERT_NE(shown, nullptr) << run.log;
    Testing::KeepShot(*shown, "library-type-chart.png");
    // The cursor's column (8) is tinted blue over the backdrop, away from any mark.
    const Rgb tinted = At(*shown, x0 + 20 * 8 + 10, y0 + 20 * 1 + 10);
    EXPECT_GT(tinted.b, SynthCart::kLibraryBackdropRgb.b + 8) << int(tinted.r) << "," << int(tinted.g) << "," << int(tinted.b);
    EXPECT_FALSE(ColourNear(At(*shown, x0 + 20 * 2 + 10, y0 + 20 * 1 + 10), tinted, 4))
        << "another column is not tinted";
    for (const auto& [from, to, name] : std::vector<std::tuple<uint64_t, uint64_t, const char*>>{
             {360, 424, "library-type-combinations.png"},
             {460, 524, "library-type-creatures.png"},
             {660, 724, "library-type-moves.png"}}) {
        if (const Testing::Capture* c = Testing::FirstShot(run, t + from, t + to)) {
            Testing::KeepShot(*c, name);
        }
    }
    // Back on the chart, then the board with the matchups topic lit.
    EXPECT_NE(Testing::FirstShot(run, t + 860, t + 924, chart), nullptr) << run.log;
    const Testing::Capture* board = Testing::FirstShot(run, t + 960, t + kChartRunLength);
    ASSERT_NE(board, nullptr) << run.log;
    EXPECT_FALSE(chart(*board));
}

// The controls and the egg-group hub: from the board to the controls topics, the left topic's page
// scrolled to its end and left, back to the board; then the egg-group hub, the name card's list,
// the first letter group's creatures, a creature's group page and back through the hub to the
// board. Read back: the page's first text in the window and, after the scroll, its last text
// where the first was; the letter group's first cards.
const Press kControlsAndEggsRun[] = {
    {4, kRight, "the reference topics"},
    {44, kA, "the topic menu"},
    {144, kDown, "the controls topic"},
    {184, kA, "the controls topics"},
    {284, kA, "the left topic's page"},
    {384, kA, "the page scrolls to its end"},
    {484, kA, "the end: back to the topics"},
    {584, kB, "the board"},
    {684, kRight, "the eggs topic"},
    {724, kA, "the egg-group hub"},
    {824, kA, "the name card's list"},
    {924, kA, "the first letter group's creatures"},
    {1024, kA, "the first creature's group"},
    {1124, kB, "back to the creatures"},
    {1224, kB, "back to the hub's list"},
    {1324, kB, "the cards again"},
    {1424, kB, "the board"},
};
constexpr uint64_t kControlsAndEggsRunLength = 1500;

TEST(LibraryProgram, TheControlsPagesAndTheEggGroupHub) {
    uint64_t t = 0;
    Testing::ProgramRunOptions o = AcademyRun(&t);
    ASSERT_GT(t, 0u) << "the entrance never stood in place";
    AddPresses(o, t, kControlsAndEggsRun, std::size(kControlsAndEggsRun));
    for (const auto& [from, to] : std::vector<std::pair<uint64_t, uint64_t>>{
             {320, 384}, {440, 484}, {860, 924}, {960, 1024}, {1060, 1124}, {1160, 1224}, {1460, kControlsAndEggsRunLength}}) {
        for (const uint64_t f : Testing::EveryFrame(t + from, t + to, 4)) {
            o.shots.push_back(f);
        }
    }
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(kAreas, t + kControlsAndEggsRunLength + 20, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    EXPECT_FALSE(run.Has("[ui]")) << run.log;
    EXPECT_FALSE(run.Has("[academy] screen")) << run.log;

    // The page's texts are white on the backdrop: the first at the window's top before the scroll,
    // the last one (500 pixels down the page) 300 pixels higher after it.
    const Rgb backdrop = {SynthCart::kLibraryBackdropRgb.r, SynthCart::kLibraryBackdropRgb.g,
                          SynthCart::kLibraryBackdropRgb.b};
    const int wx = SynthCart::kLibraryControlsWindow[0], wy = SynthCart::kLibraryControlsWindow[1];
    auto text_at = [&](const Testing::Capture& c, int y) {
        return Testing::DifferingPixels(c, wx + 10, wy + y, wx + 300, wy + y + 16, backdrop) > 20;
    };
    const Testing::Capture* top = Testing::FirstShot(run, t + 320, t + 384, [&](const Testing::Capture& c) { return text_at(c, 10); });
    ASSERT_NE(top, nullptr) << run.log;
    Testing::KeepShot(*top, "library-controls-page.png");
    const int last = SynthCart::kLibraryControlsEndY - SynthCart::kLibraryControlsWindow[3];
    const Testing::Capture* end = Testing::FirstShot(run, t + 440, t + 484, [&](const Testing::Capture& c) {
        return text_at(c, last) && !text_at(c, 10);
    });
    ASSERT_NE(end, nullptr) << run.log;
    Testing::KeepShot(*end, "library-controls-page-end.png");

    // The first letter group's creatures: the first two cards drawn.
    const int gx = SynthCart::kAcademyListGrid[0] + 5, gy = SynthCart::kAcademyListGrid[1];
    auto cards = [&](const Testing::Capture& c) {
        return Testing::DifferingPixels(c, gx + 4, gy + 4, gx + 76, gy + 40, backdrop) > 72 * 36 / 2 &&
               Testing::DifferingPixels(c, gx + 89, gy + 4, gx + 161, gy + 40, backdrop) > 72 * 36 / 2;
    };
    const Testing::Capture* grid = Testing::FirstShot(run, t + 960, t + 1024, cards);
    ASSERT_NE(grid, nullptr) << run.log;
    Testing::KeepShot(*grid, "library-egg-letter-group.png");
    if (const Testing::Capture* group = Testing::FirstShot(run, t + 1060, t + 1124)) {
        Testing::KeepShot(*group, "library-egg-group-of-a-creature.png");
    }
    EXPECT_NE(Testing::FirstShot(run, t + 1160, t + 1224, cards), nullptr) << "the same creatures after B";
    if (const Testing::Capture* hub = Testing::FirstShot(run, t + 860, t + 924)) {
        Testing::KeepShot(*hub, "library-egg-hub-list.png");
    }
}

}  // namespace

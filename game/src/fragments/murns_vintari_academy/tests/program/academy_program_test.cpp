// The academy end to end under Xvfb on OpenGL (with NORVANE_SHOT_DIR set, the pictures written
// there as PNGs):
//   - the game made with the academy's test map, booted into the academy mode on the synthetic
//     image: the entrance's panel slides in and takes input once in place; B leaves, the mode goes
//     back to the front end (the mode select), and bank 3 of the flash file holds a sealed
//     progress block;
//   - the same game from the entrance to the course board, the lessons of rank 0, a page turned to
//     the last, the quiz offer taken (the academy answers 2, the lesson quiz greets and B at its
//     prompt leaves it, the academy comes back on the reader's index at the quizzed entry), B to
//     the board, the topic menu and the shelf, a topic and screen 20's stand-in back to the
//     shelf's open list;
//   - the real program on the same image: the academy's place is not known, so the mode loads
//     nothing, goes back to the front end and writes nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/save_format/save_format.h"
#include "synth_cart/Academy.h"
#include "synth_cart/Areas.h"
#include "testing/AcademyProgramShots.h"
#include "testing/ProgramShots.h"

#if !defined(NORVANE_EXE) || !defined(NORVANE_ACADEMY_GAME)
#error "NORVANE_EXE and NORVANE_ACADEMY_GAME must name the programs under test"
#endif

namespace {

using Testing::ColourNear;
using Testing::Rgb;
constexpr auto At = Testing::ScreenPixel;

const std::vector<std::string> kAreas = {"fragments", "graphics-tables", "front-end", "academy", "quiz", "game-font"};

using Testing::AcademyEntranceInPlace;

// A flash file that was never written: every byte erased.
std::string BlankSave() {
    return std::string(0x20000, char(0xFF));
}

bool SealedProgress(const std::string& flash) {
    SaveElement e{};
    if (!Save_FindElement(19, 0, 0, &e)) {
        return false;
    }
    const uint32_t at = Save_ImageOffset(e, 0);
    return flash.size() >= at + e.size && Save_IsBlockValid(reinterpret_cast<const uint8_t*>(flash.data()) + at, e.size);
}

// The options of the academy-map game booted into the academy with pad 1, and shots from frame
// 20 to 400; a replayed script (with no presses) sets the run's timing as a later run's.
Testing::ProgramRunOptions LookOptions() {
    Testing::ProgramRunOptions look;
    look.program = NORVANE_ACADEMY_GAME;
    look.env = {"PORT_BOOT_SCENE=state:6"};
    look.controllers = "1";
    look.shots = Testing::EveryFrame(20, 400, 2);
    look.pads = {{399, 1, 0}};
    return look;
}

TEST(AcademyProgram, TheEntranceSlidesInTakesInputAndBLeavesToTheFrontEnd) {
    // The first run finds the frame on which the panel stands in place.
    const Testing::ProgramRunOptions look = LookOptions();
    const Testing::ProgramRun first = Testing::RunProgramOnSyntheticCart(kAreas, 400, look);
    ASSERT_FALSE(first.timed_out) << first.log;
    const uint64_t in_place = Testing::AcademyEntranceFrame(first, 20, 400);
    ASSERT_GT(in_place, 0u) << first.log;
    // Before it the panel is still sliding: the cursor's place shows the background.
    const Testing::Capture* sliding = nullptr;
    for (uint64_t f = in_place - 12; f < in_place; f++) {
        if (const Testing::Capture* shot = Testing::FirstShot(first, f, f + 1)) {
            sliding = shot;
            break;
        }
    }
    ASSERT_NE(sliding, nullptr);
    EXPECT_FALSE(AcademyEntranceInPlace(*sliding));
    Testing::KeepShot(*sliding, "academy-entrance-sliding.png");
    const Testing::Capture* entrance = Testing::FirstShot(first, in_place, in_place + 1);
    Testing::KeepShot(*entrance, "academy-entrance-in-place.png");
    EXPECT_FALSE(first.Has("[ui]")) << first.log;

    // The second run presses B once the entrance takes input: seven frames (two retraces each)
    // later the academy fades out and the mode goes back to the main menu.
    Testing::ProgramRunOptions o = look;
    o.env.push_back("PORT_TRACE_FRAGMENTS=1");
    o.pads = Testing::Presses({{in_place + 4, 0x4000}});
    o.files = {{"norvane.flash", BlankSave()}};
    o.read_back = {"saves/norvane.flash"};
    o.shots = Testing::EveryFrame(in_place, in_place + 200, 2);
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(kAreas, in_place + 240, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_FALSE(run.Has("[ui]")) << run.log;
    const size_t academy = run.log.find("fragment44");
    ASSERT_NE(academy, std::string::npos) << run.log;
    EXPECT_NE(run.log.find("fragment25 (ROM", academy), std::string::npos) << "the front end after the academy\n" << run.log;
    // The last picture of the entrance before the fade, and its frame: at least 7 academy frames
    // after B.
    uint64_t last = 0;
    for (uint64_t f = in_place; f < in_place + 200; f++) {
        const Testing::Capture* shot = Testing::FirstShot(run, f, f + 1);
        if (shot != nullptr && AcademyEntranceInPlace(*shot)) {
            last = f;
        }
    }
    EXPECT_GE(last, in_place + 4 + 12) << run.log;
    ASSERT_EQ(run.files.size(), 1u) << run.log;
    EXPECT_TRUE(SealedProgress(run.files[0].second));
}

// The frames of the screens' run (retraces after the entrance stands in place; an academy frame
// is two retraces, and a change of screen takes about twelve).
struct Press {
    uint64_t at;
    uint16_t buttons;
    const char* what;
};
constexpr uint16_t kA = 0x8000, kB = 0x4000, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;
const Press kScreensRun[] = {
    {4, kA, "the course board"},
    {100, kA, "the lessons of rank 0"},
    {200, kA, "the first entry"},
    {300, kDown, "page 2"},
    {400, kDown, "page 3"},
    {500, kA, "the offer"},
    {600, kA, "yes: the quiz"},
    {750, kB, "the quiz's prompt: leave"},
    {1100, kB, "back to the board on the lesson cell"},
    {1200, kB, "the entrance"},
    {1300, kRight, "the reference topics"},
    {1340, kA, "the topic menu"},
    {1440, kLeft, "the shelf's topic"},
    {1480, kA, "the shelf"},
    {1580, kA, "the left book"},
    {1680, kA, "its first section"},
    {1780, kA, "a topic: screen 20"},
    {1880, kB, "back to the shelf's open list"},
};
constexpr uint64_t kScreensRunLength = 2000;

TEST(AcademyProgram, TheScreensFromTheBoardThroughALessonQuizToTheShelf) {
    const Testing::ProgramRunOptions look = LookOptions();
    const Testing::ProgramRun first = Testing::RunProgramOnSyntheticCart(kAreas, 400, look);
    ASSERT_FALSE(first.timed_out) << first.log;
    const uint64_t t = Testing::AcademyEntranceFrame(first, 20, 400);
    ASSERT_GT(t, 0u) << first.log;

    Testing::ProgramRunOptions o = look;
    o.env.push_back("PORT_TRACE_FRAGMENTS=1");
    o.limit = std::chrono::milliseconds(180000);
    o.pads.clear();
    for (const Press& p : kScreensRun) {
        o.pads.push_back({t + p.at, 1, p.buttons});
        o.pads.push_back({t + p.at + 4, 1, 0});
    }
    o.shots = Testing::EveryFrame(t, t + kScreensRunLength, 10);
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(kAreas, t + kScreensRunLength + 20, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_FALSE(run.Has("[ui]")) << run.log;
    // The board: the rank 0 labels in their colour, the cursor's lit.
    const int label_y = SynthCart::kAcademyBoardTop + 14;
    auto label = [&](const Testing::Capture& c, int course) {
        return At(c, SynthCart::kAcademyBoardLeft + 130 * course + 50, label_y);
    };
    const Testing::Capture* board = Testing::FirstShot(run, t + 20, t + 100, [&](const Testing::Capture& c) {
        return ColourNear(label(c, 0), SynthCart::Rgb{240, 230, 110}, 8);
    });
    ASSERT_NE(board, nullptr) << run.log;
    EXPECT_TRUE(ColourNear(label(*board, 1), SynthCart::Rgb{190, 140, 40}, 8));
    EXPECT_TRUE(ColourNear(label(*board, 2), SynthCart::Rgb{190, 140, 40}, 8));
    Testing::KeepShot(*board, "academy-course-board.png");
    // Page 2 of the first lesson: the page frame's slider has moved down its track.
    const int slider_x = SynthCart::kAcademySliderX + 8;
    const Testing::Capture* page = Testing::FirstShot(run, t + 320, t + 400, [&](const Testing::Capture& c) {
        return ColourNear(At(c, slider_x, 220), SynthCart::kAcademySliderRgb, 8);
    });
    ASSERT_NE(page, nullptr) << run.log;
    EXPECT_FALSE(ColourNear(At(*page, slider_x, 70), SynthCart::kAcademySliderRgb, 8)) << "the slider left its base";
    Testing::KeepShot(*page, "academy-lesson-page.png");
    // The quiz: the academy answers 2, the lesson quiz is left at its prompt, the academy comes back.
    const size_t quiz = run.log.find("fragment45 (ROM");
    ASSERT_NE(quiz, std::string::npos) << run.log;
    const size_t again = run.log.find("fragment44 (ROM", quiz);
    ASSERT_NE(again, std::string::npos) << run.log;
    const size_t at = run.log.find("@frame ", again);
    const uint64_t back = std::strtoull(run.log.c_str() + at + 7, nullptr, 10);
    // The reader back on the quizzed entry: the pointer beside the first row.
    const Testing::Capture* index = Testing::FirstShot(run, back + 20, t + 1100, [&](const Testing::Capture& c) {
        return ColourNear(At(c, 70, SynthCart::kAcademyReadingWindow[1] + 212), SynthCart::Rgb{255, 255, 255}, 8);
    });
    ASSERT_NE(index, nullptr) << run.log;
    Testing::KeepShot(*index, "academy-index-after-quiz.png");
    // B: the board on the lesson cell.
    const Testing::Capture* board_again = Testing::FirstShot(run, t + 1120, t + 1200, [&](const Testing::Capture& c) {
        return ColourNear(label(c, 0), SynthCart::Rgb{240, 230, 110}, 8);
    });
    EXPECT_NE(board_again, nullptr) << run.log;
    // The shelf from the topic menu, screen 20's item list and back to the open list.
    EXPECT_FALSE(run.Has("[academy] screen")) << run.log;
    if (const Testing::Capture* items = Testing::FirstShot(run, t + 1820, t + 1880)) {
        Testing::KeepShot(*items, "academy-item-list.png");
    }
    const Testing::Capture* shelf = Testing::FirstShot(run, t + 1900, t + kScreensRunLength, [&](const Testing::Capture& c) {
        return ColourNear(At(c, 120, 180), SynthCart::kAcademyBookRgb[0], 16);
    });
    ASSERT_NE(shelf, nullptr) << run.log;
    Testing::KeepShot(*shelf, "academy-shelf-list.png");
}

// From the entrance to the reference topics, the creatures' topic, the name list, the species list
// of group 0 (its cards rendered), species 1's page (its stat bars and type table) and B back to
// the same card.
const Press kSpeciesRun[] = {
    {4, kRight, "the reference topics"},
    {44, kA, "the topic menu"},
    {144, kA, "the species search"},
    {244, kA, "the name list"},
    {344, kA, "the species list of the first group"},
    {444, kRight, "the second card"},
    {484, kA, "its page"},
    {584, kB, "back to the list"},
};
constexpr uint64_t kSpeciesRunLength = 700;

TEST(AcademyProgram, TheSpeciesListItsPageAndBackToTheSameCard) {
    const Testing::ProgramRunOptions look = LookOptions();
    const Testing::ProgramRun first = Testing::RunProgramOnSyntheticCart(kAreas, 400, look);
    ASSERT_FALSE(first.timed_out) << first.log;
    const uint64_t t = Testing::AcademyEntranceFrame(first, 20, 400);
    ASSERT_GT(t, 0u) << first.log;

    Testing::ProgramRunOptions o = look;
    o.limit = std::chrono::milliseconds(120000);
    o.pads.clear();
    for (const Press& p : kSpeciesRun) {
        o.pads.push_back({t + p.at, 1, p.buttons});
        o.pads.push_back({t + p.at + 4, 1, 0});
    }
    o.shots = Testing::EveryFrame(t, t + kSpeciesRunLength, 4);
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(kAreas, t + kSpeciesRunLength + 20, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_FALSE(run.Has("[ui]")) << run.log;
    EXPECT_FALSE(run.Has("[academy] screen")) << run.log;
    // The list: the cards' gradient inside the grid's frame, the cursor's corners on the second card.
    const int card_x = SynthCart::kAcademyListGrid[0] + 5 + 40, card_y = SynthCart::kAcademyListGrid[1] + 4;
    const SynthCart::Rgb card_top = {60, 110, 200};
    auto cards = [&](const Testing::Capture& c) { return ColourNear(At(c, card_x, card_y), card_top, 30); };
    const Testing::Capture* list = Testing::FirstShot(run, t + 360, t + 484, cards);
    ASSERT_NE(list, nullptr) << run.log;
    EXPECT_TRUE(ColourNear(At(*list, card_x + 85, card_y), card_top, 30)) << "the second card";
    Testing::KeepShot(*list, "academy-species-list.png");
    // The page: the HP bar's left end in its style's colour, the type table's first icon.
    const int bar_x = SynthCart::kAcademyStatBarX + 3, bar_y = SynthCart::kAcademyStatBarY + 7;
    auto page_shown = [&](const Testing::Capture& c) {
        return ColourNear(At(c, bar_x, bar_y), SynthCart::kAcademyStatBarRgb[0], 30);
    };
    const Testing::Capture* page = Testing::FirstShot(run, t + 490, t + 584, page_shown);
    ASSERT_NE(page, nullptr) << run.log;
    EXPECT_TRUE(ColourNear(At(*page, bar_x, bar_y + SynthCart::kAcademyStatBarStep), SynthCart::kAcademyStatBarRgb[1], 30))
        << "the attack bar's style";
    EXPECT_TRUE(ColourNear(At(*page, 205, 345), SynthCart::kAcademyTypeIconRgb, 30)) << "the type table's first icon";
    Testing::KeepShot(*page, "academy-species-page.png");
    // B: the list again, with its cards.
    const Testing::Capture* back = Testing::FirstShot(run, t + 600, t + kSpeciesRunLength, cards);
    ASSERT_NE(back, nullptr) << run.log;
    Testing::KeepShot(*back, "academy-species-list-again.png");
}

// The debug entry's area map (kind 0, creature 0: edition mode 0) on the synthetic location lists:
// the map's clear colour, C-right shows the mini-map with the lit places' dots, A zooms and the
// detail panel opens once the camera settles, B zooms out, B leaves.
TEST(AcademyProgram, TheDebugEntrysAreaMapZoomsAndBLeaves) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_ACADEMY_GAME;
    o.env = {"PORT_BOOT_SCENE=scene:7:0", "PORT_TRACE_FRAGMENTS=1"};
    o.controllers = "1";
    o.limit = std::chrono::milliseconds(90000);
    o.shots = Testing::EveryFrame(20, 420, 2);
    constexpr uint16_t kCRight = 0x0001;
    o.pads = Testing::Presses({{100, kCRight}, {160, kCRight}, {200, kA}, {320, kB}, {360, kB}});
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(kAreas, 440, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    ASSERT_TRUE(run.Has("fragment46 (ROM")) << run.log;
    EXPECT_FALSE(run.Has("[blob-entry]")) << run.log;
    EXPECT_FALSE(run.Has("[ui]")) << run.log;
    const SynthCart::Rgb clear = {0, 0, 164};  // the fill colour 0x0029
    auto map_shown = [&](const Testing::Capture& c) { return ColourNear(At(c, 600, 300), clear, 16); };
    const Testing::Capture* shown = Testing::FirstShot(run, 20, 100, map_shown);
    ASSERT_NE(shown, nullptr) << run.log;
    Testing::KeepShot(*shown, "area-map-overview.png");
    // The mini-map (70, 45 of the 320 x 240 screen) and the dot of place 2 at (82, 49), blinking (the
    // cursor covers place 1's).
    const Testing::Capture* mini = Testing::FirstShot(run, 104, 160, [&](const Testing::Capture& c) {
        return ColourNear(At(c, 2 * 110, 2 * 85), SynthCart::kAreaMapMiniMapRgb, 24) &&
               ColourNear(At(c, 2 * 88, 2 * 53), SynthCart::kAreaMapDotRgb, 40);
    });
    ASSERT_NE(mini, nullptr) << run.log;
    Testing::KeepShot(*mini, "area-map-minimap.png");
    // Zoomed and settled: the detail panel's white frame, growing upwards from y 186 (creature 0
    // fills no slot, so the panel has no lines).
    const Testing::Capture* panel = Testing::FirstShot(run, 210, 320, [&](const Testing::Capture& c) {
        bool frame = false;
        for (int y = 2 * 166; y < 2 * 196 && !frame; y++) {
            frame = ColourNear(At(c, 2 * 150, y), SynthCart::Rgb{255, 255, 255}, 24);
        }
        return frame && map_shown(c);
    });
    ASSERT_NE(panel, nullptr) << run.log;
    Testing::KeepShot(*panel, "area-map-detail-panel.png");
    // The second B leaves the map: its colour is gone.
    EXPECT_NE(Testing::FirstShot(run, 380, 420, [&](const Testing::Capture& c) { return !map_shown(c); }), nullptr)
        << run.log;
}

TEST(AcademyProgram, TheRealProgramLoadsNothingAndGoesBackToTheFrontEnd) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_EXE;
    o.env = {"PORT_BOOT_SCENE=state:6", "PORT_TRACE_FRAGMENTS=1"};
    o.files = {{"norvane.flash", BlankSave()}};
    o.read_back = {"saves/norvane.flash"};
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(kAreas, 200, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_FALSE(run.Has("fragment44 (ROM")) << run.log;
    EXPECT_TRUE(run.Has("fragment25 (ROM")) << run.log;
    ASSERT_EQ(run.files.size(), 1u);
    EXPECT_EQ(run.files[0].second, BlankSave()) << "nothing written";
}

}  // namespace

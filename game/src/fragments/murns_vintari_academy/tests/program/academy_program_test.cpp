// The academy end to end under Xvfb on OpenGL (with NORVANE_SHOT_DIR set, the pictures written
// there as PNGs):
//   - the game made with the academy's test map, booted into the academy mode on the synthetic
//     image: the entrance's panel slides in and takes input once in place; B leaves, the mode goes
//     back to the front end (the mode select), and bank 3 of the flash file holds a sealed
//     progress block;
//   - the real program on the same image: the academy's place is not known, so the mode loads
//     nothing, goes back to the front end and writes nothing.
#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/save_format/save_format.h"
#include "synth_cart/Areas.h"
#include "testing/ProgramShots.h"

#if !defined(NORVANE_EXE) || !defined(NORVANE_ACADEMY_GAME)
#error "NORVANE_EXE and NORVANE_ACADEMY_GAME must name the programs under test"
#endif

namespace {

using Testing::Rgb;
constexpr auto At = Testing::ScreenPixel;

bool Near(const Rgb& c, const SynthCart::Rgb& want, int tolerance = 24) {
    return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
           std::abs(c.b - want.b) <= tolerance;
}

std::vector<uint64_t> Every(uint64_t from, uint64_t to, uint64_t step) {
    std::vector<uint64_t> frames;
    for (uint64_t f = from; f < to; f += step) {
        frames.push_back(f);
    }
    return frames;
}

const std::vector<std::string> kAreas = {"fragments", "graphics-tables", "front-end", "academy", "game-font"};

// The csr0 cursor's middle once the panel is in place (the left entry is highlighted).
constexpr int kCursorX = SynthCart::kAcademyCursorX[0] + 12;
constexpr int kCursorY = SynthCart::kAcademyPanelY + 140 + 12;

bool EntranceInPlace(const Testing::Capture& c) {
    return Near(At(c, kCursorX, kCursorY), SynthCart::kAcademyCursorRgb, 40);
}

// The frame of the first picture with the entrance in place, or 0.
uint64_t InPlaceFrame(const Testing::ProgramRun& run, uint64_t from, uint64_t to) {
    for (uint64_t f = from; f < to; f++) {
        const Testing::Capture* shot = Testing::FirstShot(run, f, f + 1);
        if (shot != nullptr && EntranceInPlace(*shot)) {
            return f;
        }
    }
    return 0;
}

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

TEST(AcademyProgram, TheEntranceSlidesInTakesInputAndBLeavesToTheFrontEnd) {
    // The first run finds the frame on which the panel stands in place.
    Testing::ProgramRunOptions look;
    look.program = NORVANE_ACADEMY_GAME;
    look.env = {"PORT_BOOT_SCENE=state:6"};
    look.controllers = "1";
    look.shots = Every(20, 400, 2);
    // A replayed script (with no presses) sets the run's timing as the second run's.
    look.pads = {{399, 1, 0}};
    const Testing::ProgramRun first = Testing::RunProgramOnSyntheticCart(kAreas, 400, look);
    ASSERT_FALSE(first.timed_out) << first.log;
    const uint64_t in_place = InPlaceFrame(first, 20, 400);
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
    EXPECT_FALSE(EntranceInPlace(*sliding));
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
    o.shots = Every(in_place, in_place + 200, 2);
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
        if (shot != nullptr && EntranceInPlace(*shot)) {
            last = f;
        }
    }
    EXPECT_GE(last, in_place + 4 + 12) << run.log;
    ASSERT_EQ(run.files.size(), 1u) << run.log;
    EXPECT_TRUE(SealedProgress(run.files[0].second));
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

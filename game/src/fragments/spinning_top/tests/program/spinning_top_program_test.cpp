// The real program on a synthetic image booted into the mini-game mode on game 1: the pre-game
// page, START, the countdown, a whole round of 60 seconds (player 0 a human who dashes now and
// then; three computers), A on the banner, down and A on the after-game menu (result 0), after
// which the mode goes on to the hub. Pictures of the round and of the banner; sound on SDL's dummy
// driver.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "synth_cart/Areas.h"
#include "testing/ProgramShots.h"
#include "testing/SyntheticCartRun.h"

#ifndef NORVANE_EXE
#error "NORVANE_EXE must name the program under test"
#endif

namespace {

using Testing::Rgb;

constexpr uint16_t kA = 0x8000, kStart = 0x1000, kDown = 0x0400;
constexpr uint64_t kStartAt = 200;
constexpr uint64_t kPlayShot = 1500, kResultShot = 4500;
constexpr uint64_t kMenuAt = 4700, kEnd = 5400;

TEST(SpinTopProgram, ARoundToItsEndThenTheMenuLeavesForTheHub) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_EXE;
    o.env = {"PORT_BOOT_SCENE=minigame:1", "PORT_TRACE_FRAGMENTS=1", "SDL_AUDIO_DRIVER=dummy"};
    o.controllers = "1";
    // START, dashes through the round, then A for the banner, down and A (leave): twice, in case
    // the banner took the first A late.
    std::vector<Testing::PadRow> pads;
    const auto press = [&pads](uint64_t frame, uint16_t buttons) {
        pads.push_back({frame, 1, buttons});
        pads.push_back({frame + 4, 1, 0});
    };
    press(kStartAt, kStart);
    for (uint64_t f = 700; f < 4200; f += 300) {
        press(f, kA);
    }
    press(kMenuAt, kA);
    press(kMenuAt + 60, kDown);
    press(kMenuAt + 120, kA);
    press(kMenuAt + 180, kDown);
    press(kMenuAt + 240, kA);
    o.pads = pads;
    o.shots = {kPlayShot, kResultShot};
    o.limit = std::chrono::milliseconds(280000);
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(
        {"minigame-library", "minigame-pages", "spinning-top", "fragments", "graphics-tables"}, kEnd, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    for (const char* prefix : {"[gfx]", "[minigame]", "[resolve]", "[dma", "[rom]", "[fragment47]"}) {
        EXPECT_TRUE(run.Lines(prefix).empty()) << prefix << " in:\n" << run.log;
    }
    bool played = false, hub = false;
    for (const std::string& line : run.Lines("[fragment] slot ")) {
        played = played || line.find("(ROM 0x246620)") != std::string::npos;
        hub = hub || (played && line.find("(ROM 0x303970)") != std::string::npos);
    }
    EXPECT_TRUE(played) << run.log;
    EXPECT_TRUE(hub) << "the hub after the round:\n" << run.log;
    const Testing::Capture* play = Testing::FirstShot(run, kPlayShot, kPlayShot + 10);
    const Testing::Capture* result = Testing::FirstShot(run, kResultShot, kResultShot + 10);
    ASSERT_TRUE(play != nullptr && result != nullptr) << run.log;
    Testing::KeepShot(*play, "spinning-top-play.png");
    Testing::KeepShot(*result, "spinning-top-result.png");
    Testing::ExpectColourNear(Testing::PixelAt(*play, 8, 8), Testing::StoredRgb(SynthCart::kSynthSpinTopBackground),
                              "the background picture", 8);
    // The timer: two digits at 143 and 159 in the digit colour while seconds are left, one digit
    // at 151 (the 0) on the banner, over the timer's frame.
    const Rgb digit{220, 190, 120};
    Testing::ExpectColourNear(Testing::PixelAt(*play, 146, 23), digit, "the tens digit", 40);
    Testing::ExpectColourNear(Testing::PixelAt(*play, 162, 23), digit, "the units digit", 40);
    Testing::ExpectColourNear(Testing::PixelAt(*result, 154, 23), digit, "the one digit", 40);
    Testing::ExpectColourNear(Testing::PixelAt(*result, 146, 23), Rgb{40, 40, 90}, "no tens digit: the frame", 40);
}

}  // namespace

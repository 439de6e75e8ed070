// The real program on a synthetic image booted into the mini-game mode on game 6: the pre-game
// page, START, the countdown, the race of nine laps (player 0 a human who never steers, running
// round the outer walls; three computers), the banner and the after-game menu (A, down, A: leave
// for the select), after which the mode goes on to the hub. The cross-check's forced seeds make
// the race the same every run. Pictures of the start, the final lap
// and the result; sound on SDL's dummy driver; the cross-check trace holds one race's seed line.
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

constexpr uint16_t kA = 0x8000, kStart = 0x1000, kDown = 0x0400;
constexpr uint64_t kStartAt = 200;
constexpr uint64_t kRaceShot = 900, kFinalLapShot = 3450, kResultShot = 4500;
constexpr uint64_t kMenuAt = 4700, kEnd = 5400;

size_t CountOf(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        n++;
    }
    return n;
}

TEST(LapRaceProgram, ARaceOfNineLapsThenTheMenuLeavesForTheHub) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_EXE;
    o.env = {"PORT_BOOT_SCENE=minigame:6", "PORT_TRACE_FRAGMENTS=1", "PORT_XCHECK=xcheck.txt", "PORT_XCHECK_RNG=1",
             "SDL_AUDIO_DRIVER=dummy"};
    o.controllers = "1";
    // A for the banner, then down and A (leave): twice, in case the banner took the first A late.
    o.pads = Testing::Presses({{kStartAt, kStart}, {kMenuAt, kA}, {kMenuAt + 60, kDown}, {kMenuAt + 120, kA},
                               {kMenuAt + 180, kDown}, {kMenuAt + 240, kA}});
    o.shots = {kRaceShot, kFinalLapShot, kResultShot};
    o.read_back = {"xcheck.txt"};
    o.limit = std::chrono::milliseconds(280000);
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(
        {"minigame-library", "minigame-pages", "lap-race", "fragments", "graphics-tables"}, kEnd, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    for (const char* prefix : {"[gfx]", "[minigame]", "[resolve]", "[dma", "[rom]", "[laprace]"}) {
        EXPECT_TRUE(run.Lines(prefix).empty()) << prefix << " in:\n" << run.log;
    }
    bool played = false, hub = false;
    for (const std::string& line : run.Lines("[fragment] slot ")) {
        played = played || line.find("(ROM 0x27E4C0)") != std::string::npos;
        hub = hub || (played && line.find("(ROM 0x303970)") != std::string::npos);
    }
    EXPECT_TRUE(played) << run.log;
    EXPECT_TRUE(hub) << "the hub after the race:\n" << run.log;
    EXPECT_EQ(CountOf(run.File("xcheck.txt"), "R func_86405CB4"), 1u) << run.log;
    const Testing::Capture* race = Testing::FirstShot(run, kRaceShot, kRaceShot + 10);
    const Testing::Capture* final_lap = Testing::FirstShot(run, kFinalLapShot, kFinalLapShot + 10);
    const Testing::Capture* result = Testing::FirstShot(run, kResultShot, kResultShot + 10);
    ASSERT_TRUE(race != nullptr && final_lap != nullptr && result != nullptr) << run.log;
    Testing::KeepShot(*race, "lap-race-start.png");
    Testing::KeepShot(*final_lap, "lap-race-final-lap.png");
    Testing::KeepShot(*result, "lap-race-result.png");
    // The race's HUD: the lap counter at rest at (156, 86), the first standing's label at (110, 79).
    Testing::ExpectColourNear(Testing::PixelAt(*race, 162, 92), Testing::StoredRgb(SynthCart::kSynthLapRaceLapSign),
                              "the lap counter", 8);
    Testing::ExpectColourNear(Testing::PixelAt(*race, 114, 84), Testing::StoredRgb(SynthCart::kSynthLapRaceStandings[0]),
                              "the first standing's label", 8);
    // The results: the standings' rows side by side at y 198.
    for (int k = 0; k < 4; k++) {
        Testing::ExpectColourNear(Testing::PixelAt(*result, float(64 + 52 * k) + 4, 203),
                                  Testing::StoredRgb(SynthCart::kSynthLapRaceStandings[k]),
                                  "standing " + std::to_string(k) + " in the results", 8);
    }
}

}  // namespace

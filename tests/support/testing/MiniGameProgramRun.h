// One mini-game played in the real program on a synthetic image (SyntheticCartRun.h), as the
// mini-game mode runs it: the program booted into the mode on the game (PORT_BOOT_SCENE=minigame:N,
// one pad plugged), START on the pre-game page at retrace 200, then from retrace 500 on the same
// presses every 80 retraces (by default A then down: the game's presses, the banner's A once it
// takes it, and down to the after-game menu's second item, which the next A confirms), until the
// log shows the mode's hub loaded after the game (the program is ended there). A picture just
// before START (the pre-game page) and pictures of the play from `shots_from` on.
//
//     TEST(MyGameProgram, AGameToTheBannerThenLeave) {
//         const Testing::MiniGameProgramRun game({.game = 11, .rom = "0x2F2F50",
//             .areas = {"minigame-library", "minigame-pages", "my-game", "fragments"}});
//         ASSERT_NO_FATAL_FAILURE(game.ExpectToTheHub());
//         const Testing::Capture* banner = game.Banner(100, 60);
//         ASSERT_NE(banner, nullptr) << game.Run().log;
//     }
//
// A test with a run of its own starts from MiniGameProgramOptions(game) and checks its end with
// ExpectMiniGameToTheHub. The test program defines NORVANE_EXE, the program under test.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "testing/ProgramShots.h"
#include "testing/SyntheticCartRun.h"

#ifndef NORVANE_EXE
#error "NORVANE_EXE must name the program under test"
#endif

namespace Testing {

// The mini-game mode's hub, as the fragment trace names its image, and the trace's text once it
// is loaded (a run's `terminate_on`).
inline constexpr const char* kMiniGameHubRom = "0x303970";
inline constexpr const char* kMiniGameHubLoaded = "(ROM 0x303970)";

// A run that ended at the hub: not at the time limit, no line of a fault, the game's image (`rom`)
// loaded and the hub's after it.
inline void ExpectMiniGameToTheHub(const ProgramRun& run, const std::string& rom) {
    ASSERT_FALSE(run.timed_out) << run.log;
    for (const char* prefix : {"[gfx]", "[minigame]", "[resolve]", "[dma", "[rom]", "[fragment] no"}) {
        EXPECT_TRUE(run.Lines(prefix).empty()) << prefix << " in:\n" << run.log;
    }
    const std::vector<std::string> order = run.FragmentRoms();
    const auto at = std::find(order.begin(), order.end(), rom);
    ASSERT_NE(at, order.end()) << run.log;
    EXPECT_NE(std::find(at, order.end(), kMiniGameHubRom), order.end()) << "the hub after the game:\n" << run.log;
}

// The program booted into the mini-game mode on game `game` with pad 1 plugged and the fragment
// trace on, under the time limit of a whole game.
inline ProgramRunOptions MiniGameProgramOptions(int game) {
    ProgramRunOptions o;
    o.program = NORVANE_EXE;
    o.env = {"PORT_BOOT_SCENE=minigame:" + std::to_string(game), "PORT_TRACE_FRAGMENTS=1"};
    o.controllers = "1";
    o.limit = std::chrono::milliseconds(280000);
    return o;
}

struct MiniGameProgram {
    static constexpr uint16_t kA = 0x8000, kStart = 0x1000, kDown = 0x0400;
    static constexpr uint64_t kStartAt = 200;   // START on the pre-game page
    static constexpr uint64_t kCyclesFrom = 500;
    static constexpr uint64_t kCycle = 80;

    int game = 0;                    // the mode's game number
    std::string rom;                 // the game's image, as the fragment trace names it ("0x2F2F50")
    std::vector<std::string> areas;  // the synthetic image's areas
    uint64_t frames = 16000;         // the quit retrace
    // Pad 1's presses in every cycle, by their retrace in it.
    std::vector<PadRow> cycle = {{0, 1, kA}, {4, 1, 0}, {40, 1, kDown}, {44, 1, 0}};
    // Play pictures every `shots_every` retraces from `shots_from` to `shots_until` (0: the quit
    // retrace).
    uint64_t shots_from = 1500;
    uint64_t shots_every = 100;
    uint64_t shots_until = 0;
};

class MiniGameProgramRun {
  public:
    explicit MiniGameProgramRun(const MiniGameProgram& game) : game_(game), options_(MiniGameProgramOptions(game.game)) {
        options_.terminate_on = kMiniGameHubLoaded;
        options_.pads = {{MiniGameProgram::kStartAt, 1, MiniGameProgram::kStart},
                         {MiniGameProgram::kStartAt + 4, 1, 0}};
        for (uint64_t f = MiniGameProgram::kCyclesFrom; f < game.frames; f += MiniGameProgram::kCycle) {
            for (PadRow row : game.cycle) {
                row.frame += f;
                options_.pads.push_back(row);
            }
        }
        options_.shots = {MiniGameProgram::kStartAt - 10};
        for (uint64_t f = game.shots_from; f < ShotsUntil(); f += game.shots_every) {
            options_.shots.push_back(f);
        }
        run_ = RunProgramOnSyntheticCart(game.areas, game.frames, options_);
    }

    const ProgramRun& Run() const { return run_; }
    const ProgramRunOptions& Options() const { return options_; }

    // The run ended at the hub (ExpectMiniGameToTheHub).
    void ExpectToTheHub() const { ExpectMiniGameToTheHub(run_, game_.rom); }

    // The picture just before START; null when it was not taken.
    const Capture* Page() const {
        return FirstShot(run_, MiniGameProgram::kStartAt - 10, MiniGameProgram::kStartAt);
    }

    // The first play picture for which `test` holds; null when none.
    template <typename Test>
    const Capture* FirstPlayShot(Test test) const {
        return FirstShot(run_, game_.shots_from, ShotsUntil(), test);
    }

    // The first play picture with the result banner's bar (40, 40, 200) at (x, y) of the 640 x 480
    // picture; null when none.
    const Capture* Banner(int x, int y) const {
        return FirstPlayShot([x, y](const Capture& shot) {
            const Rgb c = ScreenPixel(shot, x, y);
            return c.b > 180 && c.g < 80 && c.r < 80;
        });
    }

  private:
    uint64_t ShotsUntil() const { return game_.shots_until != 0 ? game_.shots_until : game_.frames; }

    MiniGameProgram game_;
    ProgramRunOptions options_;
    ProgramRun run_;
};

}  // namespace Testing

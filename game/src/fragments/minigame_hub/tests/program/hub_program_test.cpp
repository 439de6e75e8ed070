// The real program on the synthetic image booted into the mini-game mode (PORT_BOOT_SCENE=state:10):
// the hub loaded and left with B on its main menu; the cross-check trace holds the hub's seed
// line. Sound on SDL's dummy driver.
#include <gtest/gtest.h>

#include <string>

#include "testing/SyntheticCartRun.h"

#ifndef NORVANE_EXE
#error "NORVANE_EXE names the program under test"
#endif

namespace {

constexpr uint16_t kB = 0x4000;
constexpr uint64_t kLeaveAt = 600;

TEST(HubProgram, TheMenuThenBOutOfTheMode) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_EXE;
    o.env = {"PORT_BOOT_SCENE=state:10", "PORT_TRACE_FRAGMENTS=1", "PORT_XCHECK=xcheck.txt", "PORT_XCHECK_RNG=1",
             "SDL_AUDIO_DRIVER=dummy"};
    o.controllers = "1";
    o.pads = Testing::Presses({{kLeaveAt, kB}});
    o.read_back = {"xcheck.txt"};
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(
        {"minigame-library", "minigame-pages", "minigame-hub", "flap-run", "fragments"}, kLeaveAt + 400, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    for (const char* prefix : {"[gfx]", "[minigame]", "[resolve]", "[dma", "[rom]", "[geo]"}) {
        EXPECT_TRUE(run.Lines(prefix).empty()) << prefix << " in:\n" << run.log;
    }
    // The hub, then (B: the mode left) the mode select.
    bool hub = false, after = false;
    for (const std::string& line : run.Lines("[fragment] slot ")) {
        hub = hub || line.find("(ROM 0x303970)") != std::string::npos;
        after = after || (hub && line.find("fragment25") != std::string::npos);
    }
    EXPECT_TRUE(hub) << "the hub was loaded:\n" << run.log;
    EXPECT_TRUE(after) << "the mode was left:\n" << run.log;
    // The hub's seed line in the cross-check trace.
    std::string trace;
    for (const auto& [name, bytes] : run.files) {
        if (name == "xcheck.txt") {
            trace = bytes;
        }
    }
    ASSERT_FALSE(trace.empty()) << run.log;
    EXPECT_NE(trace.find("R func_87E01424"), std::string::npos) << trace.substr(0, 2000);
}

}  // namespace

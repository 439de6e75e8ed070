// The real program on the synthetic image booted into the mini-game mode (PORT_BOOT_SCENE=state:10):
// the hub's main menu on its backdrop, left with B; the cross-check trace holds the hub's seed
// line. Sound on SDL's dummy driver.
#include <gtest/gtest.h>

#include <string>

#include "testing/ProgramShots.h"
#include "testing/SyntheticCartRun.h"

#ifndef NORVANE_EXE
#error "NORVANE_EXE names the program under test"
#endif

namespace {

constexpr uint16_t kB = 0x4000;
constexpr uint64_t kMenuShot = 420;
constexpr uint64_t kLeaveAt = 600;

TEST(HubProgram, TheMenuThenBOutOfTheMode) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_EXE;
    o.env = {"PORT_BOOT_SCENE=state:10", "PORT_TRACE_FRAGMENTS=1", "PORT_XCHECK=xcheck.txt", "PORT_XCHECK_RNG=1",
             "SDL_AUDIO_DRIVER=dummy"};
    o.controllers = "1";
    o.pads = Testing::Presses({{kLeaveAt, kB}});
    o.shots = {kMenuShot};
    o.read_back = {"xcheck.txt"};
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(
        {"graphics-tables", "minigame-library", "minigame-pages", "minigame-hub", "flap-run", "fragments"}, kLeaveAt + 400, o);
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
    // The backdrop: the blue ramp of archive 8 file 18 (game pixels near the top and the bottom).
    const Testing::Capture* menu = Testing::FirstShot(run, kMenuShot, kMenuShot + 10);
    ASSERT_NE(menu, nullptr) << run.log;
    const Testing::Rgb top = Testing::ScreenPixel(*menu, 8, 8);
    const Testing::Rgb bottom = Testing::ScreenPixel(*menu, 8, 460);
    EXPECT_GT(top.b, top.r + 40) << top.r << "," << top.g << "," << top.b;
    EXPECT_GT(bottom.b, top.b) << "the ramp grows bluer downwards";
    // The four cards' faces, the highlighted one (entry 0, top left) at grey 255, the others at 200
    // (the faces' blank part under the label).
    struct Card {
        int x, y, grey;
    } cards[] = {{160, 205, 255}, {370, 205, 200}, {150, 320, 200}, {370, 320, 200}};
    for (const Card& c : cards) {
        const Testing::Rgb p = Testing::ScreenPixel(*menu, c.x, c.y);
        EXPECT_NEAR(p.r, c.grey, 8) << c.x << "," << c.y;
        EXPECT_NEAR(p.g, c.grey, 8) << c.x << "," << c.y;
        EXPECT_NEAR(p.b, c.grey, 8) << c.x << "," << c.y;
    }
    Testing::KeepShot(*menu, "minigame-hub-menu.png");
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

// The real program on the synthetic image with PORT_BOOT_SCENE=credits: the synthetic parade (two
// shots, the group shot with its sprite, the stop shot; the image has no models and its scene
// layout is empty, so only the sprite shows) plays, then the game goes on to the main menu.
// Pictures of the group shot's sprite and of the main menu after it (PNGs with NORVANE_SHOT_DIR).
#include <gtest/gtest.h>

#include <string>

#include "testing/ProgramShots.h"

#ifndef NORVANE_EXE
#error "NORVANE_EXE must name the program under test"
#endif

namespace {

using Testing::Rgb;
constexpr auto At = Testing::ScreenPixel;

TEST(CreditsProgram, TheBootSceneCreditsPlaysTheParadeAndReachesTheMainMenu) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_EXE;
    o.env = {"PORT_BOOT_SCENE=credits"};
    o.shots = {925, 1200};
    o.controllers = "1";
    o.limit = std::chrono::milliseconds(120000);
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(
        {"fragments", "graphics-tables", "front-end", "scene-player"}, 1520, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    std::string order;
    for (const std::string& line : run.Lines("[fragment] slot ")) {
        if (line.find("(ROM 0x33CB00)") != std::string::npos) {
            order += 'C';
        } else if (line.find("(ROM 0x10F9C0)") != std::string::npos) {
            order += 'M';
        }
    }
    // The opening (kind 0, not built) loads the fragment first; then the parade, then the main menu.
    EXPECT_EQ(order.substr(0, 3), "CCM") << run.log;
    EXPECT_EQ(run.Count("[boot-scene] frame 6: entering credits"), 1u) << run.log;
    // The group shot: its sprite (white) where it stopped, at (200, 200) of the 320 x 240 screen;
    // then the main menu's blue backdrop.
    const Testing::Capture* group = Testing::FirstShot(run, 925, 935);
    const Testing::Capture* menu = Testing::FirstShot(run, 1200, 1210);
    ASSERT_NE(group, nullptr);
    ASSERT_NE(menu, nullptr);
    Testing::KeepShot(*group, "credits-group-shot-sprite.png");
    Testing::KeepShot(*menu, "main-menu-after-credits.png");
    const Rgb sprite = At(*group, 430, 430), dark = At(*group, 100, 100), backdrop = At(*menu, 40, 40);
    EXPECT_TRUE(sprite.r > 240 && sprite.g > 240 && sprite.b > 240);
    EXPECT_TRUE(dark.r < 20 && dark.g < 20 && dark.b < 20);
    EXPECT_TRUE(backdrop.b > backdrop.r + 40);
}

}  // namespace

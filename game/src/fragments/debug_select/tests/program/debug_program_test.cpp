// The debug select and its tools in the real program on the synthetic image with the game font,
// the launcher's debug box on in the settings: booted into the options mode the select shows its
// nineteen rows (the cursor's yellow, the port rows in the right column), up three times and A
// open Battle Debug and B brings the select back on that row; a pad script plays a track in the
// music player and leaves it; the model viewer, the screen viewer, the pose editor, the trainer
// viewer and the message checker open from their rows. With NORVANE_SHOT_DIR set, the pictures
// are written there as PNGs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "libultra/os_cont.h"
#include "synth_cart/Areas.h"
#include "synth_cart/Formats.h"
#include "testing/ProgramShots.h"

#ifndef NORVANE_EXE
#error "NORVANE_EXE must name the program under test"
#endif

namespace {

using Testing::Rgb;
constexpr auto At = Testing::ScreenPixel;

bool Yellow(const Rgb& c) {
    return c.r > 200 && c.g > 200 && c.b < 80;
}
bool White(const Rgb& c) {
    return c.r > 200 && c.g > 200 && c.b > 200;
}

int Count(const Testing::Capture& shot, int x0, int x1, int top, int bottom, bool (*test)(const Rgb&)) {
    int n = 0;
    for (int y = top; y < bottom; y++) {
        for (int x = x0; x < x1; x++) {
            n += test(At(shot, x, y)) ? 1 : 0;
        }
    }
    return n;
}

// The rows' texts take the game font, whose index holds archive 15's ROM-table word: the trainer
// viewer's run has its pictures instead, and no text.
SynthCart::Cart DebugCart(bool pictures) {
    std::vector<std::string> areas = {"header", "boot-code", "messages", "save-tables", "opening", "main-menu",
                                      "menu-library", "fragments", "graphics-tables", "debug-select", "debug-tools",
                                      "pictures", "message-checker"};
    areas.push_back(pictures ? "trainer-pictures" : "game-font");
    SynthCart::Cart cart = Testing::CartOfAreas(areas);
    cart.Finish();
    return cart;
}

Testing::ProgramRun RunDebug(const std::string& scene, std::vector<uint64_t> shots, uint64_t quit,
                        std::vector<Testing::PadRow> pads = {}) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_EXE;
    o.shots = std::move(shots);
    o.controllers = "1";
    o.env = {"PORT_BOOT_SCENE=" + scene};
    o.files = {{"norvane.cfg.json", R"({"CVars": {"gLauncher": {"Debug": 1}}})"}};
    o.pads = std::move(pads);
    SynthCart::Cart cart = DebugCart(scene == "debug:10");
    return Testing::RunProgramOnCart(cart, quit, o);
}

void ExpectCleanRun(const Testing::ProgramRun& run) {
    EXPECT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    // No "[fragment]" fault for the select or a tool it starts.
    for (const char* rom : {"0x357d20", "0x358830", "0x35dd90", "0x35fc90", "0x362890", "0x363590", "0x4320c0"}) {
        EXPECT_EQ(run.log.find(std::string("[fragment] ROM ") + rom), std::string::npos) << rom << run.log;
    }
}

// Row r's text band: the left column of ten rows, then the right one.
int RowYellow(const Testing::Capture& shot, int row) {
    const int x = 160 + 320 * (row / 10), y = 70 + 26 * (row % 10);
    return Count(shot, x - 100, x + 100, y, y + 18, Yellow);
}
int RowWhite(const Testing::Capture& shot, int row) {
    const int x = 160 + 320 * (row / 10), y = 70 + 26 * (row % 10);
    return Count(shot, x - 100, x + 100, y, y + 18, White);
}

TEST(DebugProgram, TheSelectShowsNineteenRowsAndComesBackOnTheRowItRan) {
    const auto pads = Testing::Presses({{100, U_JPAD}, {110, U_JPAD}, {120, U_JPAD}, {140, A_BUTTON},
                                        {260, B_BUTTON}}, 3);
    const Testing::ProgramRun run = RunDebug("state:11", {90, 200, 380}, 400, pads);
    ExpectCleanRun(run);
    const Testing::Capture* select = Testing::FirstShot(run, 90, 99);
    ASSERT_NE(select, nullptr) << run.log;
    Testing::KeepShot(*select, "debug-select.png");
    EXPECT_GT(RowYellow(*select, 0), 20) << "the cursor's row";
    for (int row = 1; row < 19; row++) {
        EXPECT_EQ(RowYellow(*select, row), 0) << row;
        EXPECT_GT(RowWhite(*select, row), 20) << row;
    }
    EXPECT_EQ(Count(*select, 380, 580, 304, 330, White), 0) << "nothing below the last port row";
    const Testing::Capture* back = Testing::FirstShot(run, 380, 399);
    ASSERT_NE(back, nullptr) << run.log;
    Testing::KeepShot(*back, "debug-select-back.png");
    EXPECT_GT(RowYellow(*back, 16), 20) << "the select came back on Battle Debug's row";
    EXPECT_EQ(RowYellow(*back, 0), 0);
    const Testing::Capture* battle = Testing::FirstShot(run, 200, 219);
    ASSERT_NE(battle, nullptr);
    EXPECT_EQ(RowYellow(*battle, 16), 0) << "Battle Debug's screen in between";
}

}  // namespace

namespace {

// Down eight rows to the music player, A; right twice to track 3, A plays it, B stops it; down to
// the leave row, A: the select comes back on row 8.
TEST(DebugProgram, TheMusicPlayerPlaysATrackAndLeavesToItsRow) {
    const auto pads = Testing::Presses({{100, D_JPAD}, {110, D_JPAD}, {120, D_JPAD}, {130, D_JPAD}, {140, D_JPAD},
                                        {150, D_JPAD}, {160, D_JPAD}, {170, D_JPAD}, {190, A_BUTTON},
                                        {240, R_JPAD}, {250, R_JPAD}, {270, A_BUTTON}, {300, B_BUTTON},
                                        {320, D_JPAD}, {340, A_BUTTON}}, 3);
    const Testing::ProgramRun run = RunDebug("state:11", {290, 460}, 480, pads);
    ExpectCleanRun(run);
    const Testing::Capture* player = Testing::FirstShot(run, 290, 299);
    ASSERT_NE(player, nullptr) << run.log;
    Testing::KeepShot(*player, "debug-music-player.png");
    EXPECT_EQ(RowYellow(*player, 8), 0) << "the player, not the select";
    const Testing::Capture* back = Testing::FirstShot(run, 460, 479);
    ASSERT_NE(back, nullptr) << run.log;
    EXPECT_GT(RowYellow(*back, 8), 20) << "the select came back on the music player's row";
}

// The tools reached straight from their rows: each shows its own picture and the run ends cleanly.
TEST(DebugProgram, TheViewersEditorAndCheckerOpenFromTheirRows) {
    struct Tool {
        const char* scene;
        const char* picture;
    };
    for (const Tool& t : {Tool{"debug:1", "debug-model-viewer.png"}, Tool{"debug:2", "debug-screen-viewer.png"},
                          Tool{"debug:8", "debug-pose-editor.png"}, Tool{"debug:10", "debug-trainer-viewer.png"},
                          Tool{"debug:13", "debug-message-checker.png"}}) {
        const Testing::ProgramRun run = RunDebug(t.scene, {90}, 110);
        ExpectCleanRun(run);
        const Testing::Capture* shot = Testing::FirstShot(run, 90, 109);
        ASSERT_NE(shot, nullptr) << t.scene << run.log;
        Testing::KeepShot(*shot, t.picture);
        if (std::string(t.scene) == "debug:1") {
            // Species 151's picture at (160, 30) of the 320 x 240 screen, the memory lines in white
            // below the view on the grey fill.
            EXPECT_GT(Count(*shot, 330, 390, 70, 130, [](const Rgb& c) { return !(c.r == c.g && c.g == c.b); }), 2000);
            EXPECT_GT(Count(*shot, 60, 260, 360, 420, White), 100) << "MODEL, ANIME and Sum";
        } else if (std::string(t.scene) == "debug:8") {
            // The menu's window (blue inside) on the grey fill, its cursor's item in yellow.
            EXPECT_GT(Count(*shot, 130, 510, 130, 290, [](const Rgb& c) { return c.b > 20 && c.r < 20 && c.g < 20; }),
                      20000);
            EXPECT_GT(Count(*shot, 140, 200, 180, 200, Yellow), 5);
        } else if (std::string(t.scene) == "debug:13") {
            // The menu's five rows in white at x 50 from y 50 of the 320 x 240 screen.
            EXPECT_GT(Count(*shot, 100, 300, 100, 230, White), 200);
        } else if (std::string(t.scene) == "debug:10") {
            // Trainer 0's first face (red) at double size left of its normal size.
            EXPECT_GT(Count(*shot, 180, 290, 250, 360, [](const Rgb& c) { return c.r > 200 && c.g < 60; }), 1000);
        } else {
            // The grey fill and script 0's image of sprite file 121 (orange) at (200, 160).
            EXPECT_GT(Count(*shot, 200, 216, 160, 176, [](const Rgb& c) { return c.r > 200 && c.g > 100 && c.b < 60; }),
                      50);
        }
    }
}

}  // namespace

// The debug select's rows of the system on the synthetic image with the game font's area: the real
// program booted into row 17 shows the Battle Debug screen, into row 18 the Move Debug screen,
// each over its dark fill with the lighter band behind the selected row, whose text is yellow.
// With NORVANE_SHOT_DIR set, the pictures are written there as PNGs.
// Label debugmenus (debugmenus_program_tests); the pictures are debug-menus-battle-debug.png and
// debug-menus-move-debug.png.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "synth_cart/Areas.h"
#include "synth_cart/Formats.h"

#include "testing/ProgramShots.h"

#ifndef NORVANE_EXE
#error "NORVANE_EXE must name the program under test"
#endif

namespace {

using Testing::Rgb;
constexpr auto At = Testing::ScreenPixel;

// An RGBA5551 colour as the picture shows it.
Rgb Widened(uint16_t c) {
    auto widen = [](int v) { return (v << 3) | (v >> 2); };
    return {widen(c >> 11 & 31), widen(c >> 6 & 31), widen(c >> 1 & 31)};
}

bool Near(const Rgb& a, const Rgb& b, int tolerance = 12) {
    return Testing::ColourNear(a, b, tolerance);
}

bool Yellow(const Rgb& c) {
    return c.r > 200 && c.g > 200 && c.b < 80;
}

// Pixels of a colour in the screen's band of rows [top, bottom) between x0 and x1, every 2.
int Count(const Testing::Capture& shot, int x0, int x1, int top, int bottom, bool (*test)(const Rgb&)) {
    int n = 0;
    for (int y = top; y < bottom; y += 2) {
        for (int x = x0; x < x1; x += 2) {
            n += test(At(shot, x, y)) ? 1 : 0;
        }
    }
    return n;
}

Testing::ProgramRun RunScene(const char* scene) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_EXE;
    o.shots = {90, 100, 110};
    o.controllers = "1";
    o.env = {std::string("PORT_BOOT_SCENE=") + scene};
    // The first castle rooms' tables (13-20) of two trainers each, for the list.
    SynthCart::Cart cart = Testing::CartOfAreas({"header", "boot-code", "messages", "save-tables", "opening",
                                                 "main-menu", "menu-library", "fragments", "graphics-tables", "game-font"});
    for (uint32_t n = 13; n <= 20; n++) {
        std::vector<SynthCart::TrainerRow> rows(2);
        rows[0].trainer_class = rows[1].trainer_class = uint8_t(n);
        rows[1].name = 2;
        cart.SetArchiveFile(11, n, SynthCart::TrainerTable(rows));
    }
    // The names the rows show: message files 41 (classes), 42 (trainers) and 44 (modes and rooms).
    for (uint32_t file : {41u, 42u, 44u}) {
        std::vector<std::string> texts;
        for (int e = 0; e < 256; e++) texts.push_back((file == 44 ? "Room " : file == 41 ? "CLASS " : "Name ") + std::to_string(e));
        cart.SetArchiveFile(2, file, SynthCart::MessageFile(texts));
    }
    cart.Finish();
    return Testing::RunProgramOnCart(cart, 120, o);
}

// The fill, the band behind a row and the yellow text on it; the rows below in white.
void ExpectMenu(const Testing::Capture& shot, int band_y) {
    const Rgb fill = Widened(0x10D1), band = Widened(0x3265);
    EXPECT_TRUE(Near(At(shot, 8, 470), fill)) << "the fill in the corner";
    EXPECT_TRUE(Near(At(shot, 620, band_y + 10), fill)) << "the fill right of the band";
    EXPECT_TRUE(Near(At(shot, 28, band_y + 2), band)) << "the band left of the row's text";
    EXPECT_GT(Count(shot, 30, 600, band_y, band_y + 20, Yellow), 20) << "the yellow row";
    EXPECT_EQ(Count(shot, 30, 600, band_y + 30, 400, Yellow), 0) << "only one row is yellow";
}

// The scene's first picture between frames 90 and 120, kept under `name`; null (with the
// failure reported) when the run did not end well or took no picture there.
const Testing::Capture* MenuShot(const Testing::ProgramRun& run, const char* name) {
    EXPECT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    const Testing::Capture* shot = Testing::FirstShot(run, 90, 120);
    EXPECT_NE(shot, nullptr) << run.log;
    if (shot != nullptr) Testing::KeepShot(*shot, name);
    return run.timed_out ? nullptr : shot;
}

TEST(DebugMenusProgram, Row17ShowsBattleDebugWithItsBandAndYellowRow) {
    const Testing::ProgramRun run = RunScene("debug:17");
    const Testing::Capture* shot = MenuShot(run, "debug-menus-battle-debug.png");
    ASSERT_NE(shot, nullptr);
    ExpectMenu(*shot, 98);
    // The title in white above, the footer in grey.
    EXPECT_GT(Count(*shot, 200, 440, 30, 54, [](const Rgb& c) { return c.r > 200 && c.g > 200 && c.b > 200; }), 20);
    EXPECT_GT(Count(*shot, 100, 540, 420, 440, [](const Rgb& c) { return c.r > 150 && c.r < 220 && c.b > 150; }),
              20);
}

TEST(DebugMenusProgram, Row18ShowsMoveDebugWithItsBandAndYellowLine) {
    const Testing::ProgramRun run = RunScene("debug:18");
    const Testing::Capture* shot = MenuShot(run, "debug-menus-move-debug.png");
    ASSERT_NE(shot, nullptr);
    ExpectMenu(*shot, 164);
}

}  // namespace

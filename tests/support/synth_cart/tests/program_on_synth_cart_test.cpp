// The real program on synthetic cartridge images, end to end: boot, the DMA thread and the
// loaders find their files, the main mode loop enters its first mode, frames are presented and
// captured, and the run ends with exit code 0 at the quit retrace and on SIGTERM. Damaged images,
// one per loader, end in the kernel's error line and still end at the quit retrace.
//
// On the boot image the program finds every file it reads, enters mode 17 and presents the
// graphics thread's solid screen once per frame it waits (the [fragment] trace shows how far the
// game got). Booted into the cups mode (state:8) it runs around the cup-select fragment and goes on
// to the main menu; with the fragments' area it finds the logo and the title at boot and reaches
// the order select after the rentals' match screen (state:14). In the Game Boy mode with a
// cartridge in the Transfer Pak (state:4, PORT_GB_ROM) it says the mode's emulator is not part of
// Norvane (the message box; only standard error in a test run) and ends by itself, also with the
// box up (which the clock's stall report leaves alone) and closed by the test; in the lab (state:5)
// with a card whose save is moved away while in use it says which Transfer Pak's cartridge was
// taken out and what its save holds, and ends by itself; that box, with a save named as a dump's
// usually is, and the box of a long missing image path lie whole on their screens (their place and
// picture read from the run's own display). The debug battle (scene:1:3) stops at
// the battle overlay, which the boot image does not hold; with the battle-fx area, whose window's
// end the start-up finds by its declared size, it starts (without its 3D scene), plays its opening
// and asks both sides for their commands. Its second side plays on pad 2, which the game sees only
// with PORT_PADS=2 (under Xvfb no pad is there; PORT_CONTROLLERS only names the pads in a
// recording): a pad script's A and C-Up then give both commands and the turns are played (the
// PORT_XCHECK trace's command, confirmation and execution lines), but the window holds neither
// effect scripts nor a command table, so the moves change nothing and no battle is played to its
// end here. The Battle Debug list (debug:17) opens its first row's team selection with an empty
// rentals list (the entry-select area holds rental row 0, that row's rules read row 6): A chooses
// nothing and B goes back, to the team panel and then to the list. The notices about the player's
// files (a save longer than a FlashRAM's, settings taken from their backup) are read whole in the
// first start's 640 x 480 window and over the launcher: where the picture differs from a start
// without them lies inside the window, and over the launcher nothing under the notice shows
// through its veil.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "data/save_format/save_format.h"
#include "synth_cart/GbCards.h"
#include "testing/ProgramShots.h"
#include "testing/SyntheticCartRun.h"
#include "testing/TempDir.h"

#ifndef NORVANE_EXE
#error "NORVANE_EXE must name the program under test"
#endif

namespace {

Testing::ProgramRunOptions Options() {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_EXE;
    return o;
}

// Lines that a clean run never prints: transfer and lift errors, the loaders' errors, a thread
// dump, a freeze.
void ExpectNoErrorLines(const Testing::ProgramRun& run) {
    for (const char* prefix : {"[dma", "[lift]", "[rom]", "[resolve]", "[threads]", "[clock]", "[freeze]"}) {
        EXPECT_TRUE(run.Lines(prefix).empty()) << prefix << " in:\n" << run.log;
    }
    for (const std::string& line : run.Lines("[fragment] ROM ")) {
        EXPECT_NE(line.find("no host code is linked for it"), std::string::npos) << line;
    }
}

// How far the game got, for the test's output: the fragments it loaded, in order.
void SayHowFar(const Testing::ProgramRun& run) {
    std::printf("[synth-cart] the first mode's screens (the logo, fragment15, found in its gap on an image with "
                "the fragments' area, has no host code yet; the opening, fragment67's kind 0, is not built) are not "
                "built yet; the kernel's trace shows how far the game got:\n");
    for (const std::string& line : run.Lines("[fragment]")) {
        std::printf("[synth-cart]   %s\n", line.c_str());
    }
}

// The clock's line while a message box holds the game: the run's gate for answering the box, once
// the game has waited longer than a stall report's threshold.
constexpr const char* kBoxWaitLine = "a message box waits for the player; the game waits with it";

// A run with a box that waited for the player: the clock said so once, and reported no stall (no
// thread dump) meanwhile; nothing else went wrong.
void ExpectNoStallWhileABoxWaits(const Testing::ProgramRun& run) {
    EXPECT_EQ(run.Count(kBoxWaitLine), 1u) << run.log;
    EXPECT_EQ(run.Count("game not idle"), 0u) << run.log;
    for (const char* prefix : {"[dma", "[lift]", "[rom]", "[resolve]", "[threads]", "[freeze]"}) {
        EXPECT_TRUE(run.Lines(prefix).empty()) << prefix << " in:\n" << run.log;
    }
}

constexpr uint64_t kQuitAt = 120;
constexpr uint64_t kShotAt = 60;

// The run ended at the quit retrace: the pump or the draw that first sees it pushes the quit.
void ExpectQuitAtItsRetrace(const Testing::ProgramRun& run) {
    const std::vector<std::string> quit = run.Lines("[quit] window close at frame ");
    ASSERT_EQ(quit.size(), 1u) << run.log;
    const unsigned long long frame = std::strtoull(quit[0].c_str() + 29, nullptr, 10);
    EXPECT_GE(frame, kQuitAt) << quit[0];
    EXPECT_LT(frame, kQuitAt + 10) << quit[0];
}

TEST(ProgramOnSyntheticCart, BootsIntoTheFirstModeAndPresentsFrames) {
    Testing::ProgramRunOptions o = Options();
    o.shots = {kShotAt};
    o.env = {"PORT_TRACE_VI=1"};
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart({}, kQuitAt, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    ExpectQuitAtItsRetrace(run);
    EXPECT_TRUE(run.Has("[startup] first frame")) << run.log;
    ExpectNoErrorLines(run);

    // Mode 17 (the first) loads the opening into slot 25; the title's answer then leads to the
    // main menu (mode 2), which loads the menu library into slot 6 and its own fragment, with host
    // code, into 18. The lines are found anywhere in the log, in this order: the graphics thread's
    // trace may share a line with them.
    size_t at = 0;
    for (const char* slot : {"[fragment] slot 25: fragment67 (ROM 0x33CB00)", "[fragment] slot 6: ? (ROM 0xD7BA0)",
                             "[fragment] slot 18: fragment17 (ROM 0x10F9C0)"}) {
        at = run.log.find(slot, at);
        ASSERT_NE(at, std::string::npos) << slot << " in:\n" << run.log;
    }
    SayHowFar(run);

    // The graphics thread shows its solid screen once per frame the game waits: the swaps go on
    // to the end of the run.
    const std::vector<std::string> swaps = run.Lines("[vi] swap ");
    ASSERT_GE(swaps.size(), kQuitAt / 8) << run.log;
    unsigned long long last = 0;
    EXPECT_EQ(std::sscanf(swaps.back().c_str() + swaps.back().rfind(" frame ") + 7, "%llu", &last), 1);
    EXPECT_GE(last, kQuitAt - 10);

    // The frame captured at the first frame drawn from the shot's retrace on is the main menu's:
    // without the drawing layer's tables and the pictures in the image, only its pointer's
    // billboards are lit, a small part of the screen.
    const Testing::Capture* shot = run.StopShot();
    ASSERT_NE(shot, nullptr) << run.log;
    unsigned long long frame = 0;
    EXPECT_EQ(std::sscanf(shot->name.c_str(), "stop_%llu.ppm", &frame), 1);
    EXPECT_GE(frame, kShotAt);
    EXPECT_LT(frame, kShotAt + 10);
    size_t lit = 0;
    for (uint8_t v : shot->rgb) {
        lit += v != 0;
    }
    EXPECT_GT(lit, 0u) << shot->width << " x " << shot->height;
    EXPECT_LT(lit, shot->rgb.size() / 20) << shot->width << " x " << shot->height;
}

TEST(ProgramOnSyntheticCart, EndsWithExitCode0OnSigterm) {
    Testing::ProgramRunOptions o = Options();
    o.terminate_on = "[startup] first frame";
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart({}, 0, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_TRUE(run.terminated) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    ExpectNoErrorLines(run);
}

// The lab (PORT_BOOT_SCENE=state:5) with a second-generation cartridge in port 0: its start-up
// opens the model loader's archives and loads the model library into slot 0, with the loader
// thread that Main_Init started; no loader line, no geo line.
TEST(ProgramOnSyntheticCart, TheLabOpensTheModelArchivesAndLoadsTheLibrary) {
    Testing::TempDir dir;
    const SynthCart::GbCardFiles card = SynthCart::WriteGbCard(dir.Path().string(), "card-b", SynthCart::GbSaveSpec{});
    Testing::ProgramRunOptions o = Options();
    o.env = {"PORT_BOOT_SCENE=state:5", "PORT_TRACE_FRAGMENTS=1", "PORT_GB_ROM=" + card.rom, "PORT_GB_SAVE=" + card.save};
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart({"fragments", "models"}, kQuitAt, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    ExpectQuitAtItsRetrace(run);
    ExpectNoErrorLines(run);
    bool library = false;
    for (const std::string& line : run.Lines("[fragment] slot 0: ")) {
        library = library || line.find("(ROM 0x15E8B0)") != std::string::npos;
    }
    EXPECT_TRUE(library) << run.log;
    EXPECT_TRUE(run.Lines("[animation-load]").empty()) << run.log;
    EXPECT_TRUE(run.Lines("[geo]").empty()) << run.log;
}

// Mode 7 (PORT_BOOT_SCENE=state:7) on an image with the model table: the start-up reads the
// table (Main_InitOnce; its trace line gives row 0 as the area writes it: scale 100, pose frame
// 3, range 0-1000), the mode loads the model library into slot 0, and the link report on the
// same image lists no routine of the library without host code.
TEST(ProgramOnSyntheticCart, ModeSevenLoadsTheModelLibraryWithItsHostRoutines) {
    Testing::TempDir dir;
    Testing::ProgramRunOptions o = Options();
    o.env = {"PORT_BOOT_SCENE=state:7", "PORT_TRACE_FRAGMENTS=1", "PORT_TRACE_MODELS=1"};
    o.keep_image = dir.File("cart.z64");
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart({"fragments", "models", "model-table"}, kQuitAt, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    ExpectQuitAtItsRetrace(run);
    ExpectNoErrorLines(run);
    const std::vector<std::string> table = run.Lines("[models] model table: ");
    ASSERT_EQ(table.size(), 1u) << run.log;
    EXPECT_NE(table[0].find("253 rows from ROM 0x"), std::string::npos) << table[0];
    EXPECT_NE(table[0].find("; model 1: scale 100, pose frame 3, range 0-1000"), std::string::npos) << table[0];
    std::printf("[synth-cart] %s\n", table[0].c_str());
    EXPECT_TRUE(run.Lines("[softbody]").empty()) << run.log;
    bool library = false;
    for (const std::string& line : run.Lines("[fragment] slot 0: ")) {
        library = library || line.find("(ROM 0x15E8B0)") != std::string::npos;
    }
    EXPECT_TRUE(library) << run.log;
    SayHowFar(run);

    const std::string report = dir.File("report.txt");
    const std::string command = std::string(NORVANE_LINK_REPORT) + " " + o.keep_image + " > " + report + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(report);
    std::string line;
    size_t rows = 0;
    while (std::getline(in, line)) {
        EXPECT_EQ(line.find("no host code: function 0x81"), std::string::npos) << line;
        EXPECT_EQ(line.find("(fragment26)"), std::string::npos) << line;
        rows++;
    }
    EXPECT_GT(rows, 0u);
}

// The cups mode booted straight away: it creates and opens its screen and runs the cup select's
// host code over the image's blank tables, which waits for the player to the end of the run; the
// drawing layer reports nothing on the way and the run ends as the first one does.
TEST(ProgramOnSyntheticCart, CupsModeRunsTheCupSelect) {
    Testing::ProgramRunOptions o = Options();
    o.env = {"PORT_BOOT_SCENE=state:8"};
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart({"fragments", "graphics-tables"}, kQuitAt, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    ExpectQuitAtItsRetrace(run);
    ExpectNoErrorLines(run);
    for (const char* prefix : {"[gfx]", "[ui]"}) {
        EXPECT_TRUE(run.Lines(prefix).empty()) << prefix << " in:\n" << run.log;
    }
    EXPECT_TRUE(run.Has("[boot-scene] frame")) << run.log;
    bool cup_select = false;
    for (const std::string& line : run.Lines("[fragment] slot ")) {
        cup_select = cup_select || line.rfind("[fragment] slot 19: fragment19 (ROM 0x1210E0)", 0) == 0;
    }
    EXPECT_TRUE(cup_select) << run.log;
    EXPECT_TRUE(run.Lines("[fragment] ROM 0x1210e0").empty()) << run.log;  // its host code is linked
}

// Mode 9 runs the castle (fragment21, host code). The game's own map gives its halls' rows no
// address, so on this image the first hall opens without entries: its background and tree show.
TEST(ProgramOnSyntheticCart, CastleModeOpensTheFirstHall) {
    Testing::ProgramRunOptions o = Options();
    o.env = {"PORT_BOOT_SCENE=state:9"};
    o.shots = {100};
    const Testing::ProgramRun run =
        Testing::RunProgramOnSyntheticCart({"fragments", "graphics-tables", "castle"}, kQuitAt, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    ExpectNoErrorLines(run);
    for (const char* prefix : {"[gfx]", "[ui]", "[castle]"}) {
        EXPECT_TRUE(run.Lines(prefix).empty()) << prefix << " in:\n" << run.log;
    }
    bool castle = false;
    for (const std::string& line : run.Lines("[fragment] slot ")) {
        castle = castle || line.find("fragment21 (ROM 0x13FF80)") != std::string::npos;
    }
    EXPECT_TRUE(castle) << run.log;
    const Testing::Capture* shot = run.StopShot();
    ASSERT_NE(shot, nullptr) << run.log;
    // The first hall's background (16, 24, 96) over the whole screen, its top left included.
    for (const auto& [x, y] : {std::pair{20, 20}, std::pair{600, 460}}) {
        const Testing::Rgb c = Testing::ScreenPixel(*shot, x, y);
        EXPECT_NEAR(c.r, 16, 16) << x << "," << y;
        EXPECT_NEAR(c.b, 96, 16) << x << "," << y;
    }
}

// Mode 14 (the rentals' battle) runs the battle chain at once: the match screen before the battle
// (fragment20, host code: its whole show, A ending the message and the banner), then the order
// select (fragment12), whose range the start-up found after the menu library's (the image holds
// it where the fragments' order puts it): its host code runs and waits for the player's picks.
// The run replays a pad script.
TEST(ProgramOnSyntheticCart, TheRentalModeRunsTheMatchScreenThenTheOrderSelect) {
    Testing::ProgramRunOptions o = Options();
    o.env = {"PORT_BOOT_SCENE=state:14"};
    o.pads = Testing::Presses({{40, 0x8000}, {60, 0x8000}, {200, 0x8000}, {260, 0x8000}, {320, 0x8000},
                               {380, 0x8000}, {440, 0x8000}});
    o.controllers = "1";
    o.shots = {640};
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(
        {"fragments", "graphics-tables", "match-screen", "order-select", "species-tables", "pictures"}, 660, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    ExpectNoErrorLines(run);
    EXPECT_TRUE(run.Has("[input] replaying 14 input changes")) << run.log;
    const std::vector<std::string> found = run.Lines("[fragment] fragment12: ROM 0x");
    ASSERT_EQ(found.size(), 1u) << run.log;
    EXPECT_NE(found[0].find(" inferred: after fragment11's declared "), std::string::npos) << found[0];
    const size_t from = std::string("[fragment] fragment12: ROM 0x").size();
    const std::string start = found[0].substr(from, found[0].find('-') - from);
    bool match_screen = false, order_select = false;
    for (const std::string& line : run.Lines("[fragment] slot ")) {
        match_screen = match_screen || line.rfind("[fragment] slot 22: fragment20 (ROM 0x1280D0)", 0) == 0;
        order_select = order_select || (match_screen && line.find("fragment12 (ROM 0x" + start + ")") != std::string::npos);
    }
    EXPECT_TRUE(match_screen) << run.log;
    EXPECT_TRUE(order_select) << start << " in:\n" << run.log;
    EXPECT_TRUE(run.Lines("[fragment] fragment12: not known").empty()) << run.log;
    // Its screen: the player's window, its white frame around the inside in side 0's label colour.
    const Testing::Capture* shot = run.StopShot();
    ASSERT_NE(shot, nullptr) << run.log;
    Testing::KeepShot(*shot, "order-select-reached-by-the-program.png");
    const Testing::Rgb frame = Testing::ScreenPixel(*shot, 84, 120);
    EXPECT_GT(std::min({frame.r, frame.g, frame.b}), 230) << frame.r << "," << frame.g << "," << frame.b;
    const Testing::Rgb inside = Testing::ScreenPixel(*shot, 100, 42);
    EXPECT_GT(inside.r, 150) << inside.r << "," << inside.g << "," << inside.b;
    EXPECT_LT(inside.g, 40) << inside.r << "," << inside.g << "," << inside.b;
}

// The title's debug entry 1 (scene 1 with a stage) runs a battle at once on default teams, with no
// screen before it: the battle overlay is the only fragment it needs. The map gives its start, not
// its end, and this image holds no header there to take the end from, so the start-up leaves it
// not known, nothing is loaded and the game goes on to the main menu.
TEST(ProgramOnSyntheticCart, TheDebugBattleFindsNoBattleOverlayAndGoesToTheMainMenu) {
    Testing::ProgramRunOptions o = Options();
    o.env = {"PORT_BOOT_SCENE=scene:1:3"};
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart({"fragments", "graphics-tables"}, 120, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    ExpectNoErrorLines(run);
    EXPECT_TRUE(run.Has("title command 0x030102")) << run.log;
    const size_t battle = run.log.find("[fragment] fragment79 (link 0x84100000) has no cartridge range in this build");
    ASSERT_NE(battle, std::string::npos) << run.log;
    EXPECT_NE(run.log.find("(ROM 0x10F9C0)", battle), std::string::npos) << "the main menu after it:\n" << run.log;
}

// The first mode's logo (fragment15) and, after the opening, the title (fragment16): the image
// holds them in the gap after the entry selection's range, where the start-up finds them, so both
// are loaded (neither has host code: each answers 0 at once, before the first picture is
// presented: the title's answer leads to the main menu). The log names each found range once and
// no "not known" line for them.
TEST(ProgramOnSyntheticCart, TheFirstModeFindsTheLogoAndTheTitle) {
    Testing::ProgramRunOptions o = Options();
    o.env = {"PORT_TRACE_FRAGMENTS=1"};
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart({"fragments"}, 60, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    ExpectNoErrorLines(run);
    for (const char* found : {"[fragment] fragment15: ROM 0x10CF70-0x10D0D0 inferred: at the end of fragment14's range",
                              "[fragment] fragment16: ROM 0x10D0D0-0x10D230 inferred: after fragment15's declared 0x160"}) {
        EXPECT_EQ(run.Count(found), 1u) << found << " in:\n" << run.log;
    }
    for (const char* n : {"fragment15", "fragment16", "fragment12", "fragment13"}) {
        EXPECT_TRUE(run.Lines(std::string("[fragment] ") + n + ": not known").empty()) << run.log;
    }
    size_t at = 0;
    for (const char* step : {"(ROM 0x10CF70) @frame ", "[fragment] slot 25: fragment67 (ROM 0x33CB00)",
                             "(ROM 0x10D0D0) @frame ", "[fragment] slot 18: fragment17 (ROM 0x10F9C0)"}) {
        at = run.log.find(step, at);
        ASSERT_NE(at, std::string::npos) << step << " in:\n" << run.log;
    }
}

// The Game Boy mode with a cartridge handed to the Transfer Pak: its emulator is not part of the
// program, so the player is told so in one sentence and the program ends by itself with 0, with no
// quit retrace asked for; nothing is written back to the save. Once with the message boxes off (a
// test run's: standard error alone), once with the box as the player sees it: the game waits
// while the box is up, which the log says in one line and never as a stall, and closing the box
// ends the program.
TEST(ProgramOnSyntheticCart, TheGameBoyModeWithACartridgeSaysItsEmulatorIsNotHereAndEnds) {
    for (const bool boxes : {false, true}) {
        SCOPED_TRACE(boxes ? "the box shown" : "no box");
        Testing::TempDir dir("synth-gb");
        const std::string flash = dir.File("game.flash");
        const std::string cartridge = dir.File("card-a.gb");
        std::ofstream(cartridge, std::ios::binary) << std::string(0x8000, '\0');
        Testing::ProgramRunOptions o = Options();
        o.env = {"PORT_BOOT_SCENE=state:4", "PORT_TRACE_FRAGMENTS=1", "PORT_GB_ROM=" + cartridge,
                 "PORT_FLASH_FILE=" + flash};
        bool answered = false;
        if (boxes) {
            o.message_boxes = true;
            o.steps = {{kBoxWaitLine, [&](const std::string& display) {
                            answered = Testing::AnswerMessageBox(display, "Norvane: Game Boy mode");
                        }}};
        }
        const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart({"fragments"}, 0, o);
        ASSERT_FALSE(run.timed_out) << run.log;
        EXPECT_EQ(run.exit_code, 0) << run.log;
        EXPECT_EQ(run.Count("The Game Boy mode's emulator is not part of Norvane, so the Game Boy cartridge cannot be "
                            "played and Norvane ends now.\n"),
                  1u)
            << run.log;
        EXPECT_TRUE(run.Lines("[quit]").empty()) << run.log;
        EXPECT_FALSE(std::filesystem::exists(flash));
        if (!boxes) {
            ExpectNoErrorLines(run);
            continue;
        }
        EXPECT_TRUE(answered) << run.log;
        ExpectNoStallWhileABoxWaits(run);
    }
}

// A Game Boy cartridge taken out while the lab uses it (its battery save moved out of its folder
// once the lab's hub is loaded): the removal watch finds it gone, and in place of the cartridge
// error screen the player is told in one sentence which Transfer Pak it was and what its save holds
// (the hub changed nothing, so nothing is lost); the program then ends by itself with 0. The
// save moved away is as it was: nothing was written to it or in its place. Once with the message
// boxes off, once with the box up for the player (the game waits with it, never told as a stall)
// and closed by the test.
TEST(ProgramOnSyntheticCart, ACartridgeTakenOutInTheLabIsToldAndTheProgramEnds) {
    char hub[32];
    std::snprintf(hub, sizeof hub, "(ROM 0x%X)", SynthCart::kSynthLabHubRomStart);
    for (const bool boxes : {false, true}) {
        SCOPED_TRACE(boxes ? "the box shown" : "no box");
        Testing::TempDir dir("synth-pulled");
        const SynthCart::GbCardFiles card = SynthCart::WriteGbCard(dir.Path().string(), "card-b", SynthCart::GbSaveSpec{});
        const std::string before = Testing::ReadText(card.save);
        const std::string away = dir.File("card-b.sav.away");
        Testing::ProgramRunOptions o = Options();
        o.env = {"PORT_BOOT_SCENE=state:5", "PORT_TRACE_FRAGMENTS=1", "PORT_FLASH_FILE=game.flash",
                 "PORT_GB_ROM=" + card.rom, "PORT_GB_SAVE=" + card.save};
        o.steps = {{hub, [&](const std::string&) { std::filesystem::rename(card.save, away); }}};
        bool answered = false;
        if (boxes) {
            o.message_boxes = true;
            o.steps.push_back({kBoxWaitLine, [&](const std::string& display) {
                                   answered = Testing::AnswerMessageBox(display, "Norvane: Game Boy cartridge");
                               }});
        }
        const Testing::ProgramRun run =
            Testing::RunProgramOnSyntheticCart({"lab", "fragments", "game-font", "graphics-tables"}, 0, o);
        ASSERT_FALSE(run.timed_out) << run.log;
        EXPECT_EQ(run.exit_code, 0) << run.log;
        EXPECT_EQ(run.Count("[gbcart] port 1: the cartridge in use was taken out\n"), 1u) << run.log;
        EXPECT_EQ(run.Count("The Game Boy cartridge in Transfer Pak 1 was taken out while the game was using it; "
                            "everything the game wrote to it is in card-b.sav, nothing is lost, and Norvane ends now.\n"),
                  1u)
            << run.log;
        EXPECT_TRUE(run.Lines("[quit]").empty()) << "ended by itself:\n" << run.log;
        EXPECT_FALSE(std::filesystem::exists(card.save)) << "nothing written in its place";
        EXPECT_EQ(Testing::ReadText(away), before);
        if (!boxes) {
            ExpectNoErrorLines(run);
            continue;
        }
        EXPECT_TRUE(answered) << run.log;
        ExpectNoStallWhileABoxWaits(run);
    }
}

// A message box as the player sees it on the run's display: found by its title, its place on the
// screen (Xlib) and, once the box has drawn its text, the picture of the whole screen.
struct SeenBox {
    int x = 0, y = 0, width = 0, height = 0;
    Testing::Capture screen;
};
int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}
// SDL's box draws its text in this colour (its default scheme).
bool BoxText(const uint8_t* p) {
    return std::abs(p[0] - 209) + std::abs(p[1] - 207) + std::abs(p[2] - 205) < 24;
}
bool SeeMessageBox(const std::string& display, const std::string& title, SeenBox* box) {
    const std::string id = Testing::FindMessageBox(display, title);
    Display* d = id.empty() ? nullptr : XOpenDisplay(display.c_str());
    if (d == nullptr) {
        return false;
    }
    XSetErrorHandler(IgnoreXError);
    const Window root = DefaultRootWindow(d);
    const Window window = std::strtoul(id.c_str(), nullptr, 10);
    XWindowAttributes a{};
    Window child = 0;
    bool drawn = false;
    for (int tries = 0; tries < 300 && !drawn; tries++) {
        if (tries > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the box draws on its expose
        }
        if (XGetWindowAttributes(d, window, &a) == 0 ||
            !XTranslateCoordinates(d, window, root, 0, 0, &box->x, &box->y, &child)) {
            break;
        }
        box->width = a.width;
        box->height = a.height;
        const int w = DisplayWidth(d, DefaultScreen(d)), h = DisplayHeight(d, DefaultScreen(d));
        XImage* image = XGetImage(d, root, 0, 0, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
        if (image == nullptr) {
            continue;
        }
        box->screen = {"screen", w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 3)};
        for (int row = 0; row < h; row++) {
            for (int col = 0; col < w; col++) {
                const unsigned long p = XGetPixel(image, col, row);
                uint8_t* out = &box->screen.rgb[(size_t(row) * size_t(w) + size_t(col)) * 3];
                out[0] = uint8_t((p & image->red_mask) >> 16);
                out[1] = uint8_t((p & image->green_mask) >> 8);
                out[2] = uint8_t(p & image->blue_mask);
                drawn = drawn || (col >= box->x && col < box->x + box->width && row >= box->y &&
                                  row < box->y + box->height && BoxText(out));
            }
        }
        XDestroyImage(image);
    }
    XCloseDisplay(d);
    return drawn;
}

// The box read whole: inside the screen, and its text inside it, clear of its sides.
void ExpectBoxReadsWhole(const SeenBox& box) {
    const Testing::Capture& s = box.screen;
    EXPECT_GE(box.x, 0) << box.width << " pixels wide on a screen of " << s.width;
    EXPECT_LE(box.x + box.width, s.width) << box.width << " pixels wide at " << box.x;
    EXPECT_GE(box.y, 0);
    EXPECT_LE(box.y + box.height, s.height);
    int left = 1 << 30, right = -1;
    for (int row = std::max(box.y, 0); row < std::min(box.y + box.height, s.height); row++) {
        for (int col = std::max(box.x, 0); col < std::min(box.x + box.width, s.width); col++) {
            if (BoxText(&s.rgb[(size_t(row) * size_t(s.width) + size_t(col)) * 3])) {
                left = std::min(left, col);
                right = std::max(right, col);
            }
        }
    }
    EXPECT_GT(left, box.x + 4) << "the text reaches the box's left side";
    EXPECT_LT(right, box.x + box.width - 5) << "the text reaches the box's right side";
}

// A message box reads whole on the screen it is shown on, whatever the names and paths in it: the
// box of a cartridge taken out in the lab whose save is named as a dump's usually is, on a
// 1280 x 1024 screen, and the box of a missing image's path of 152 characters, on a 1024 x 768
// one, each lie inside the screen with their text inside them, in lines broken to it; standard
// error keeps each sentence whole.
TEST(ProgramOnSyntheticCart, AMessageBoxWithALongNameOrPathReadsWholeOnItsScreen) {
    char hub[32];
    std::snprintf(hub, sizeof hub, "(ROM 0x%X)", SynthCart::kSynthLabHubRomStart);
    const std::string name = "Card Alpha (USA, Europe) (Rev 2) (Colour Edition) (Linked)";
    {
        SCOPED_TRACE("a cartridge taken out");
        Testing::TempDir dir("synth-long-name");
        const SynthCart::GbCardFiles card = SynthCart::WriteGbCard(dir.Path().string(), name, SynthCart::GbSaveSpec{});
        Testing::ProgramRunOptions o = Options();
        o.env = {"PORT_BOOT_SCENE=state:5", "PORT_FLASH_FILE=game.flash", "PORT_GB_ROM=" + card.rom,
                 "PORT_GB_SAVE=" + card.save};
        o.message_boxes = true;
        SeenBox box;
        bool seen = false, answered = false;
        o.steps = {{hub, [&](const std::string&) { std::filesystem::rename(card.save, card.save + ".away"); }},
                   {kBoxWaitLine, [&](const std::string& display) {
                        seen = SeeMessageBox(display, "Norvane: Game Boy cartridge", &box);
                        answered = Testing::AnswerMessageBox(display, "Norvane: Game Boy cartridge");
                    }}};
        const Testing::ProgramRun run =
            Testing::RunProgramOnSyntheticCart({"lab", "fragments", "game-font", "graphics-tables"}, 0, o);
        ASSERT_FALSE(run.timed_out) << run.log;
        EXPECT_EQ(run.exit_code, 0) << run.log;
        EXPECT_TRUE(run.Has("everything the game wrote to it is in " + name + ".sav, nothing is lost, and Norvane "
                            "ends now.\n"))
            << run.log;
        EXPECT_TRUE(answered) << run.log;
        ASSERT_TRUE(seen) << run.log;
        ExpectBoxReadsWhole(box);
        Testing::KeepShot(box.screen, "message-box-cartridge-taken-out-long-save-name.png");
    }
    {
        SCOPED_TRACE("an image that is not there");
        Testing::TempDir dir("synth-long-path");
        std::string path = dir.Path().string() + "/cartridge-images";
        while (path.size() < 143) {
            path += "/kept-by-the-tester";
        }
        path.resize(143);
        path += "/game.z64";
        ASSERT_EQ(path.size(), 152u);
        Testing::ProgramRunOptions o = Options();
        o.argument = path;
        o.message_boxes = true;
        o.screen = "1024x768x24";
        SeenBox box;
        bool seen = false, answered = false;
        o.steps = {{"Could not read ROM '", [&](const std::string& display) {
                        seen = SeeMessageBox(display, "Norvane: cannot read ROM", &box);
                        answered = Testing::AnswerMessageBox(display, "Norvane: cannot read ROM");
                    }}};
        const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart({}, 0, o);
        ASSERT_FALSE(run.timed_out) << run.log;
        EXPECT_EQ(run.exit_code, 1) << run.log;
        EXPECT_TRUE(run.Has("Could not read ROM '" + path + "'\n")) << run.log;
        EXPECT_TRUE(answered) << run.log;
        ASSERT_TRUE(seen) << run.log;
        ExpectBoxReadsWhole(box);
        Testing::KeepShot(box.screen, "message-box-cannot-read-rom-long-path.png");
    }
}

// Where two pictures of one size differ (by more than 48 in the channels' sum): what a notice
// drew over the same picture. Empty (x1 < 0) when they are the same.
struct Extent {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
};
Extent Difference(const Testing::Capture& a, const Testing::Capture& b) {
    Extent e;
    if (a.width != b.width || a.height != b.height) {
        return e;
    }
    for (int y = 0; y < a.height; y++) {
        for (int x = 0; x < a.width; x++) {
            const size_t at = (size_t(y) * size_t(a.width) + size_t(x)) * 3;
            const int d = std::abs(a.rgb[at] - b.rgb[at]) + std::abs(a.rgb[at + 1] - b.rgb[at + 1]) +
                          std::abs(a.rgb[at + 2] - b.rgb[at + 2]);
            if (d > 48) {
                e.x0 = std::min(e.x0, x);
                e.y0 = std::min(e.y0, y);
                e.x1 = std::max(e.x1, x);
                e.y1 = std::max(e.y1, y);
            }
        }
    }
    return e;
}

// A notice read whole: drawn, every line inside the window with the overlay's room of 40 pixels at
// the sides (less its veil's 4), and, for one wider than the window, more than one line high.
void ExpectNoticeInside(const Extent& e, const Testing::Capture& shot, bool wider = true) {
    ASSERT_GE(e.x1, 0) << "no notice drawn";
    EXPECT_GE(e.x0, 36) << e.x0 << "-" << e.x1 << " of " << shot.width;
    EXPECT_LE(e.x1, shot.width - 36) << e.x0 << "-" << e.x1 << " of " << shot.width;
    EXPECT_GE(e.y0, 1) << e.y0 << "-" << e.y1 << " of " << shot.height;
    EXPECT_LE(e.y1, shot.height - 2) << e.y0 << "-" << e.y1 << " of " << shot.height;
    if (wider) {
        EXPECT_GT(e.y1 - e.y0, 20) << "one line";
    }
}

// The settings and their backup: the same good settings, or the settings with a NUL byte in them.
std::vector<std::pair<std::string, std::string>> SettingsFiles(bool damaged) {
    const std::string good = R"({"CVars": {"gMine": 7}})";
    std::string settings = good;
    if (damaged) {
        settings[settings.size() / 2] = '\0';
    }
    return {{"norvane.cfg.json", settings}, {"norvane.cfg.json.bak", good}};
}

// The notices about the player's files in the first start's window (640 x 480): a save longer
// than a FlashRAM's and settings taken from their backup are each wrapped to the window and read
// whole over the picture that a start without them shows; each notice's extent is where the
// pictures differ.
TEST(ProgramOnSyntheticCart, EachFileNoticeReadsWholeInTheSmallestWindow) {
    auto run = [](const std::vector<std::pair<std::string, std::string>>& files) {
        Testing::ProgramRunOptions o = Options();
        o.env = {"PORT_BOOT_SCENE=state:4"};
        o.shots = {60};
        o.files = files;
        const Testing::ProgramRun r = Testing::RunProgramOnSyntheticCart({"fragments"}, 90, o);
        EXPECT_EQ(r.exit_code, 0) << r.log;
        return r;
    };
    const Testing::ProgramRun plain = run(SettingsFiles(false));
    std::vector<std::pair<std::string, std::string>> longSave = SettingsFiles(false);
    longSave.push_back({"saves/norvane.flash", std::string(135185, '\x5A')});
    const Testing::ProgramRun save = run(longSave);
    const Testing::ProgramRun settings = run(SettingsFiles(true));
    EXPECT_TRUE(save.Has(".original, and the save keeps its first 131072 bytes")) << save.log;
    EXPECT_TRUE(settings.Has("restored the settings from norvane.cfg.json.bak.")) << settings.log;
    const Testing::Capture* before = plain.StopShot();
    ASSERT_NE(before, nullptr) << plain.log;
    EXPECT_EQ(before->width, 640);
    EXPECT_EQ(before->height, 480);
    for (const auto& [name, noticed] : {std::pair{"long save", &save}, {"settings", &settings}}) {
        SCOPED_TRACE(name);
        const Testing::Capture* shot = noticed->StopShot();
        ASSERT_NE(shot, nullptr) << noticed->log;
        ExpectNoticeInside(Difference(*before, *shot), *shot);
    }
    Testing::KeepShot(*save.StopShot(), "file-notice-long-save-640x480.png");
    Testing::KeepShot(*settings.StopShot(), "file-notice-settings-640x480.png");
}

// Settings taken from their backup at a start without an image are told over the launcher while
// it is open (not only over the game's picture after PLAY), inside its window and read whole, on a
// veil that hides the launcher under it: inside the veil (less its rounded corners) lie only the
// notice's own black, white and the greys between, however far it has faded by then, where the
// launcher has its panel's blue and its labels.
TEST(ProgramOnSyntheticCart, TheSettingsNoticeOfALauncherStartReadsWholeOverTheLauncher) {
    auto run = [](bool damaged) {
        Testing::ProgramRunOptions o = Options();
        o.launcher = true;
        o.files = SettingsFiles(damaged);
        const Testing::ProgramRun r = Testing::RunProgramOnSyntheticCart({}, 0, o);
        EXPECT_EQ(r.exit_code, 0) << r.log;
        return r;
    };
    const Testing::ProgramRun plain = run(false);
    const Testing::ProgramRun restored = run(true);
    EXPECT_TRUE(restored.Has("restored the settings from norvane.cfg.json.bak.")) << restored.log;
    ASSERT_EQ(plain.captures.size(), 1u) << plain.log;
    ASSERT_EQ(restored.captures.size(), 1u) << restored.log;
    EXPECT_EQ(restored.captures[0].name, "launcher.ppm");
    // The player's sentence (without the JSON parser's own text, which the log keeps) fits the
    // launcher's width on one line.
    EXPECT_TRUE(restored.Has("bytes, not valid JSON ([json.exception.parse_error.101] ")) << restored.log;
    const Extent e = Difference(plain.captures[0], restored.captures[0]);
    ExpectNoticeInside(e, restored.captures[0], false);
    const auto coloured = [](const Testing::Capture& shot, int x, int y) {
        const uint8_t* p = &shot.rgb[(size_t(y) * size_t(shot.width) + size_t(x)) * 3];
        return std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) > 1;
    };
    int under = 0, through = 0;
    for (int y = e.y0; y <= e.y1; y++) {
        for (int x = e.x0 + 4; x <= e.x1 - 4; x++) {
            under += coloured(plain.captures[0], x, y);
            through += coloured(restored.captures[0], x, y);
        }
    }
    EXPECT_GT(under, 1000) << "the launcher's colours under the notice";
    EXPECT_EQ(through, 0) << "pixels where the launcher under the notice shows through";
    Testing::KeepShot(restored.captures[0], "file-notice-settings-over-the-launcher.png");
}

// With the battle-fx area the image holds the battle overlay's window at its start, and the start-up
// finds its end by its declared size: the debug battle loads it and starts (without its 3D scene,
// the window has no action table), plays its opening and asks both sides for their commands (the
// cross-check trace's command line). A and C-Up choose move slot 0 (a confirmation line each). The
// second side plays on pad 2, which the game sees only when controller 2 is marked plugged in
// (under Xvfb no pad is there): without it only pad 1's side confirms and no turn is played; with
// it both do and the turns are played (an execution line per side and turn). The window holds no effect scripts and
// no command table, so the moves change nothing and the battle goes on to the quit, where the run
// ends cleanly.
TEST(ProgramOnSyntheticCart, TheDebugBattleStartsOnTheOverlaysWindowAndPlaysTurnsWithTwoPads) {
    constexpr uint16_t kA = 0x8000, kCUp = 0x0008;
    for (const bool two_pads : {false, true}) {
        SCOPED_TRACE(two_pads ? "pad 2 plugged in" : "one pad");
        Testing::ProgramRunOptions o = Options();
        o.env = {"PORT_BOOT_SCENE=scene:1:3", "PORT_XCHECK=xcheck.txt"};
        // A and C-Up on both pads again and again, whenever the menus open (one row a frame).
        for (uint64_t f = 150; f < 900; f += 30) {
            for (const auto& [at, buttons] : {std::pair{f, kA}, {f + 4, uint16_t(0)}, {f + 12, kCUp}, {f + 16, uint16_t(0)}}) {
                o.pads.push_back({at, 1, buttons});
                o.pads.push_back({at + 1, 2, buttons});
            }
        }
        o.controllers = two_pads ? "12" : "1";  // the launcher's "Plugged in" for controller 2
        o.read_back = {"xcheck.txt"};
        const Testing::ProgramRun run =
            Testing::RunProgramOnSyntheticCart({"fragments", "graphics-tables", "battle-fx"}, 960, o);
        ASSERT_FALSE(run.timed_out) << run.log;
        EXPECT_EQ(run.exit_code, 0) << run.log;
        EXPECT_TRUE(run.Has("[fragment] fragment79: ROM 0x36F890-0x3F8000 inferred")) << run.log;
        const size_t battle = run.log.find("[fragment] slot 49: fragment79 (ROM 0x36F890)");
        ASSERT_NE(battle, std::string::npos) << run.log;
        EXPECT_NE(run.log.find("[battlefx] no action table: the battle plays without its scene", battle),
                  std::string::npos)
            << run.log;
        EXPECT_EQ(run.log.find("(ROM 0x10F9C0)", battle), std::string::npos) << "the main menu after it:\n" << run.log;
        ASSERT_EQ(run.files.size(), 1u) << run.log;
        const std::string& trace = run.files[0].second;
        EXPECT_EQ(trace.rfind("B\n", 0), 0u) << trace;  // the battle's start
        EXPECT_NE(trace.find("S event=cmd "), std::string::npos) << trace;
        auto count = [&](const std::string& text) {
            size_t n = 0;
            for (size_t at = trace.find(text); at != std::string::npos; at = trace.find(text, at + 1)) n++;
            return n;
        };
        if (!two_pads) {
            EXPECT_EQ(count("S event=party_choice "), 1u) << trace;
            EXPECT_EQ(count("E side="), 0u) << trace;
            continue;
        }
        EXPECT_GE(count("S event=party_choice "), 4u) << trace;
        EXPECT_GE(count("E side="), 4u) << trace;  // two turns at least, both sides' moves
        std::printf("[synth-cart] the debug battle's moves on two pads (cross-check trace):\n");
        for (size_t at = trace.find("E side="); at != std::string::npos; at = trace.find("E side=", at + 1)) {
            std::printf("[synth-cart]   %s\n", trace.substr(at, trace.find('\n', at) - at).c_str());
        }
    }
}

// The Battle Debug list's first row (a castle battle) opens its team selection, which takes the
// pads: A opens the rentals list, which is empty on this image (the entry-select area holds rental
// row 0, the row's rules read row 6), so a second A chooses nothing; B goes back to the team panel
// and B again to the list. No team is made, so the battle's screens never start.
TEST(ProgramOnSyntheticCart, TheBattleDebugsTeamSelectionHasNoRentalsHereAndBGoesBack) {
    Testing::ProgramRunOptions o = Options();
    o.env = {"PORT_BOOT_SCENE=debug:17"};
    constexpr uint16_t kA = 0x8000, kB = 0x4000;
    o.pads = Testing::Presses({{40, kA}, {150, kA}, {250, kA}, {350, kB}, {450, kB}});
    o.controllers = "1";
    o.shots = {200, 300, 400, 500};
    const Testing::ProgramRun run =
        Testing::RunProgramOnSyntheticCart({"fragments", "graphics-tables", "entry-select"}, 560, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    ExpectNoErrorLines(run);
    EXPECT_TRUE(run.Has("[battle-debug] mode 0x300 room 14 row 0")) << run.log;
    EXPECT_TRUE(run.Has("fragment14 (ROM 0xF8190)")) << run.log;
    EXPECT_FALSE(run.Has("fragment20 (ROM 0x1280D0)")) << run.log;
    std::vector<const Testing::Capture*> shots;
    for (const Testing::Capture& c : run.captures) {
        if (c.name.rfind("stop_", 0) == 0) shots.push_back(&c);
    }
    ASSERT_EQ(shots.size(), 4u) << run.log;
    auto cursor_corner = [](const Testing::Capture& shot) {
        const Testing::Rgb c = Testing::ScreenPixel(shot, 96, 128);
        return c.r > 120 && c.g > 120 && c.b < 100;  // the list's yellow cursor corner
    };
    EXPECT_TRUE(cursor_corner(*shots[0])) << shots[0]->name;
    EXPECT_TRUE(cursor_corner(*shots[1])) << shots[1]->name << ": A chose something";
    EXPECT_FALSE(cursor_corner(*shots[2])) << shots[2]->name;
    const Testing::Rgb panel = Testing::ScreenPixel(*shots[2], 320, 120);
    EXPECT_GT(panel.b, 200) << shots[2]->name << ": the team panel's light bar";
    for (const auto& [x, y] : {std::pair{96, 128}, std::pair{320, 120}, std::pair{320, 300}}) {
        const Testing::Rgb c = Testing::ScreenPixel(*shots[3], x, y);
        EXPECT_NEAR(c.r, 16, 12) << shots[3]->name << " " << x << "," << y;
        EXPECT_NEAR(c.b, 66, 12) << shots[3]->name << " " << x << "," << y;
    }
}

// The mini-game mode booted on game 0: it loads the library's images for the mode (fragment64 with
// the context routines, then fragment26 and fragment2; fragment3 only once its range is known),
// runs the library's context set-up, loads fragment65 (the float geometry library, which nothing
// runs by its entry) before game 0, and goes back and forth between the hub and game 0 until the
// quit. The outside
// driver's state dump shows the context as the mode starts it.
TEST(ProgramOnSyntheticCart, MiniGameModeRunsItsStepLoop) {
    Testing::TempDir dir("synth-minigame");
    const std::string bot_in = dir.File("bot.in"), bot_out = dir.File("bot.out");
    {
        std::ofstream in(bot_in);
        for (int i = 0; i < 4000; i++) {
            in << "ok\n";
        }
    }
    Testing::ProgramRunOptions o = Options();
    o.env = {"PORT_BOOT_SCENE=minigame:0", "PORT_TRACE_FRAGMENTS=1", "PORT_BOT_IN=" + bot_in,
             "PORT_BOT_OUT=" + bot_out};
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart({"minigame-library", "fragments"}, kQuitAt, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    ExpectQuitAtItsRetrace(run);
    ExpectNoErrorLines(run);
    EXPECT_TRUE(run.Has("[boot-scene] frame")) << run.log;
    EXPECT_TRUE(run.Has(": mini-game 0")) << run.log;
    EXPECT_TRUE(run.Lines("[minigame]").empty()) << run.log;
    // The slots in the order of their loads: each the ROM offset of its line.
    std::vector<std::string> order;
    for (const std::string& line : run.Lines("[fragment] slot ")) {
        const size_t at = line.find("(ROM 0x");
        if (at != std::string::npos) {
            order.push_back(line.substr(at + 5, line.find(')', at) - at - 5));
        }
    }
    // fragment64, fragment26 and fragment2 for the mode, then fragment65 and game 0 (fragment49).
    size_t from = 0;
    for (const char* rom : {"0x322C70", "0x15E8B0", "0xAD260", "0x335DC0", "0x25A670"}) {
        const auto at = std::find(order.begin() + long(from), order.end(), rom);
        ASSERT_NE(at, order.end()) << rom << " after the one before it:\n" << run.log;
        from = size_t(at - order.begin()) + 1;
    }
    std::ifstream out(bot_out);
    std::string line, last;
    while (std::getline(out, line)) {
        last = line;
    }
    for (const char* field : {"\"MG_kind\":0,", "\"MG_level\":1,", "\"MG_humans\":1,", "\"MG_goal\":7,"}) {
        EXPECT_NE(last.find(field), std::string::npos) << field << " in " << last;
    }
    for (const std::string& l : run.Lines("[fragment]")) {
        std::printf("[synth-cart]   %s\n", l.c_str());
    }
    std::printf("[synth-cart] the state dump: %s\n", last.c_str());
}

// One damaged area per loader: the line the kernel reports it with.
TEST(ProgramOnSyntheticCart, DamagedAreasEndInTheKernelsErrorLines) {
    struct Case {
        const char* area;
        const char* line;
    } cases[] = {
        {"truncated-archive", "runs past the end of the image (0x4000000 bytes)"},
        {"bad-stream", "[rom] compressed file: a back-reference reaches before the output\n"},
        {"bad-fragment-size",
         "[fragment] ROM 0x33cb00: its header declares 0x40 bytes, fewer than its 0x60 loadable bytes; the call "
         "answers 0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.area);
        const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart({c.area}, kQuitAt, Options());
        ASSERT_FALSE(run.timed_out) << run.log;
        EXPECT_EQ(run.exit_code, 0) << run.log;
        EXPECT_TRUE(run.Has(c.line)) << run.log;
        ExpectQuitAtItsRetrace(run);
        for (const char* prefix : {"[threads]", "[clock]", "[freeze]"}) {
            EXPECT_TRUE(run.Lines(prefix).empty()) << prefix << " in:\n" << run.log;
        }
    }
}

// The save layer: the start-up opens bank 3 of a blank flash (its pages are read) and writes
// nothing; the Game Boy mode's progress step then writes bank 3 through the bank writer, and the
// file holds bank 3's elements valid in both areas, the other banks still blank.
TEST(ProgramOnSyntheticCart, TheStartUpWritesNothingAndTheProgressStepWritesBank3) {
    Testing::TempDir dir("synth-save");
    const std::string flash = dir.File("game.flash");
    Testing::ProgramRunOptions o = Options();
    o.env = {"PORT_FLASH_FILE=" + flash, "PORT_TRACE_FLASH=1"};
    const Testing::ProgramRun start = Testing::RunProgramOnSyntheticCart({}, 60, o);
    ASSERT_FALSE(start.timed_out) << start.log;
    EXPECT_EQ(start.exit_code, 0) << start.log;
    EXPECT_TRUE(start.Has("[flash] dma dir=0 dev=0x6000 size=0x80")) << start.log;  // bank 3's first page
    EXPECT_FALSE(std::filesystem::exists(flash));

    o.env.push_back("PORT_BOOT_SCENE=state:4");
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart({"fragments"}, kQuitAt, o);
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    ExpectQuitAtItsRetrace(run);
    ExpectNoErrorLines(run);
    // The scene is entered within the first frames (the opening's and the title's screens are
    // not built and pass at once).
    unsigned long long entered = ~0ull;
    for (const std::string& line : run.Lines("[boot-scene] frame ")) {
        if (line.find(": entering state:4") != std::string::npos) {
            entered = std::strtoull(line.c_str() + 19, nullptr, 10);
        }
    }
    EXPECT_LT(entered, 10u) << run.log;
    std::ifstream in(flash, std::ios::binary);
    std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(image.size(), size_t(kSaveImageSize));
    for (int32_t copy = 0; copy < 2; copy++) {
        uint32_t first = 0, count = 0;
        Save_BankElements(3, &first, &count);
        for (uint32_t n = first; n < first + count; n++) {
            const SaveElement& e = Save_ElementInCheckOrder(n);
            EXPECT_TRUE(Save_IsBlockValid(image.data() + Save_ImageOffset(e, copy), e.size)) << int(e.type);
        }
        const uint32_t bank0 = copy != 0 ? kSaveBackupOffset : 0;
        EXPECT_EQ(image[bank0], 0xFF);
        EXPECT_EQ(image[bank0 + 3 * kSaveBankSize - 1], 0xFF);
    }
    // For the test's output: the sector erases (each the erase command 0x4B with the sector's first
    // page, then 0x78) and how many pages were programmed.
    std::printf("[synth-cart] the progress step's erases and programs:\n");
    size_t programmed = 0;
    for (const std::string& line : run.Lines("[flash]")) {
        if (line.find("data=0x4b") != std::string::npos || line.find("data=0x78") != std::string::npos) {
            std::printf("[synth-cart]   %s\n", line.c_str());
        }
        programmed += line.find("dma dir=1") != std::string::npos;
    }
    std::printf("[synth-cart]   %zu pages programmed\n", programmed);
}

// A run that crashes keeps what it said: its standard error, and the program's log file (where
// the crash handler writes its report) from the run's folder, which goes with the run; both are in
// the run's log and in the file kept under failed-runs/. The program here is a script that acts
// out a crash.
TEST(ProgramOnSyntheticCart, ACrashedRunKeepsItsCrashReport) {
    Testing::TempDir dir("crash");
    const std::string script = dir.File("crash.sh");
    std::ofstream(script) << "#!/bin/sh\n"
                             "mkdir -p logs\n"
                             "echo '[critical] Crash: the report with its traceback' > logs/norvane.log\n"
                             "echo \"malloc(): corrupted, LIBC_FATAL_STDERR_=$LIBC_FATAL_STDERR_\" >&2\n"
                             "kill -SEGV $$\n";
    ASSERT_EQ(chmod(script.c_str(), 0755), 0);
    Testing::ProgramRunOptions o;
    o.program = script;
    o.limit = std::chrono::milliseconds(20000);
    const Testing::ProgramRun run = Testing::RunProgramOnCart(SynthCart::Build({}), 0, o);
    EXPECT_EQ(run.exit_code, -1);
    EXPECT_TRUE(run.Has("malloc(): corrupted, LIBC_FATAL_STDERR_=1")) << run.log;
    EXPECT_TRUE(run.Has("[harness] the run crashed or hung (ended by signal 11)")) << run.log;
    EXPECT_TRUE(run.Has("[critical] Crash: the report with its traceback")) << run.log;
    ASSERT_FALSE(run.kept.empty()) << run.log;
    const std::string kept = Testing::ReadText(run.kept);
    EXPECT_NE(kept.find("malloc(): corrupted"), std::string::npos) << kept;
    EXPECT_NE(kept.find("the report with its traceback"), std::string::npos) << kept;
    std::filesystem::remove(run.kept);
}

}  // namespace

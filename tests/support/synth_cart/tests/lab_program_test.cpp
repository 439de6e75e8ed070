// The real program on the synthetic image with the lab's area and a second-generation card in
// port 0, end to end: the lab (state:5) shows the hub with the card's trainer and comes back to it
// from the PC, which this build lacks (also with a second card in port 1), and from the exchange
// (its overlay is loaded but has no entry yet); the gift mode (state:19) reaches the gift room's greeting;
// the options mode's clock editor (debug:15) writes a time into the card's companion file; the
// item store filler (debug:16) runs only with the card. With NORVANE_SHOT_DIR set the pictures
// are kept (Testing::KeepShot).
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "synth_cart/Areas.h"
#include "synth_cart/GbCards.h"
#include "testing/PadScript.h"
#include "testing/ProgramShots.h"
#include "testing/SyntheticCartRun.h"
#include "testing/TempDir.h"

#ifndef NORVANE_EXE
#error "NORVANE_EXE must name the program under test"
#endif

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000, kRight = 0x0100;
const std::vector<std::string> kAreas = {"lab", "fragments", "game-font", "graphics-tables"};

struct Card {
    Testing::TempDir dir{"synth-lab"};
    SynthCart::GbCardFiles files = SynthCart::WriteGbCard(dir.Path().string(), "gold", SynthCart::GbSaveSpec{});
};

Testing::ProgramRunOptions Options(const std::string& scene, const Card* card) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_EXE;
    o.env = {"PORT_BOOT_SCENE=" + scene, "PORT_TRACE_FRAGMENTS=1", "PORT_FLASH_FILE=" + std::string("game.flash")};
    if (card != nullptr) {
        o.env.push_back("PORT_GB_ROM=" + card->files.rom);
        o.env.push_back("PORT_GB_SAVE=" + card->files.save);
    }
    return o;
}

void ExpectCleanRun(const Testing::ProgramRun& run) {
    ASSERT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    for (const char* prefix : {"[dma", "[lift]", "[rom]", "[resolve]", "[threads]", "[freeze]", "[gbcart]"}) {
        EXPECT_TRUE(run.Lines(prefix).empty()) << prefix << " in:\n" << run.log;
    }
}

// How many times a fragment was loaded from its ROM start.
int Loads(const Testing::ProgramRun& run, uint32_t rom) {
    char needle[32];
    std::snprintf(needle, sizeof needle, "(ROM 0x%X)", rom);
    int n = 0;
    for (const std::string& line : run.Lines("[fragment] slot ")) {
        n += line.find(needle) != std::string::npos;
    }
    return n;
}

using Testing::Rgb;

Rgb At(const Testing::Capture& shot, int x, int y) {
    return Testing::ScreenPixel(shot, x, y);
}

TEST(LabProgram, TheLabShowsTheHubWithTheCardsTrainerAndComesBackFromThePC) {
    Card card;
    Testing::ProgramRunOptions o = Options("state:5", &card);
    // A on the PC (the cursor's place with no gift offered): the PC is not in this build, so the
    // lab comes back to the hub (after the hub's fade-out and its fade-in again, from the window's
    // fade factors).
    o.pads = Testing::Presses({{150, kA}});
    o.shots = {120, 450};
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(kAreas, 480, o);
    ExpectCleanRun(run);
    EXPECT_EQ(Loads(run, SynthCart::kSynthLabHubRomStart), 2) << run.log;
    EXPECT_EQ(run.Lines("[lab]").size(), 1u) << run.log;
    const std::vector<const Testing::Capture*> shots = Testing::StopShots(run);
    ASSERT_EQ(shots.size(), 2u) << run.log;
    for (const Testing::Capture* shot : shots) {
        // The trainer's name and id drawn over the title window.
        EXPECT_GT(Testing::DifferingPixels(*shot, 134, 48, 200, 66, At(*shot, 60, 44)), 20) << "the trainer's name";
        EXPECT_GT(Testing::DifferingPixels(*shot, 285, 50, 345, 66, At(*shot, 60, 44)), 20) << "the trainer's id";
        // The title window's gradient at its top row, in the hub's window colours.
        const SynthCart::Rgb top = SynthCart::kSynthLabHubWindowTop;
        EXPECT_EQ(Testing::DifferingPixels(*shot, 296, 44, 304, 47, {top.r, top.g, top.b}), 0)
            << "the title window's gradient";
    }
    Testing::KeepShot(*shots[0], "lab-hub-on-the-synthetic-image.png");
}

TEST(LabProgram, WithTwoCardsThePcStillComesBackToTheHub) {
    Card card, second;
    Testing::ProgramRunOptions o = Options("state:5", &card);
    o.env.push_back("PORT_GB_ROM2=" + second.files.rom);
    o.env.push_back("PORT_GB_SAVE2=" + second.files.save);
    // A on the PC: its overlay has no range in this build, so the lab comes back to the hub.
    o.pads = Testing::Presses({{150, kA}});
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(kAreas, 300, o);
    ExpectCleanRun(run);
    EXPECT_EQ(Loads(run, SynthCart::kSynthLabHubRomStart), 2) << run.log;
    EXPECT_EQ(run.Lines("[lab]").size(), 1u) << run.log;
    for (const std::string& line : run.Lines("[fragment]")) {
        std::printf("%s\n", line.c_str());
    }
}

TEST(LabProgram, WithTwoCardsAOnTheExchangeLoadsItsOverlaysAndComesBackToTheHub) {
    Card card, second;
    Testing::ProgramRunOptions o = Options("state:5", &card);
    o.env.push_back("PORT_GB_ROM2=" + second.files.rom);
    o.env.push_back("PORT_GB_SAVE2=" + second.files.save);
    // Right from the PC wraps to the exchange, the first place of the main row.
    o.pads = Testing::Presses({{140, kRight}, {150, kA}});
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(kAreas, 300, o);
    ExpectCleanRun(run);
    EXPECT_EQ(Loads(run, SynthCart::kSynthLabHubRomStart), 2) << run.log;
    // The growth overlay, then the exchange's own (the information overlay has no range yet).
    constexpr uint32_t kGrowthRom = 0x1D55F0, kExchangeRom = 0x1BD610;
    EXPECT_EQ(Loads(run, kGrowthRom), 1) << run.log;
    EXPECT_EQ(Loads(run, kExchangeRom), 1) << run.log;
    EXPECT_TRUE(run.Has("[lab] step 5 has no screen in this build; back to the hub")) << run.log;
    for (const std::string& line : run.Lines("[fragment]")) {
        std::printf("%s\n", line.c_str());
    }
}

TEST(LabProgram, TheGiftModeReachesTheGiftRoomsGreeting) {
    Card card;
    Testing::ProgramRunOptions o = Options("state:19", &card);
    o.shots = {200};
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(kAreas, 240, o);
    ExpectCleanRun(run);
    EXPECT_EQ(Loads(run, SynthCart::kSynthGiftRoomRomStart), 1) << run.log;
    // The gift selection's window is loaded beside the gift room, so its tables are the image's.
    EXPECT_EQ(Loads(run, SynthCart::kSynthGiftSelectRomStart), 1) << run.log;
    EXPECT_FALSE(run.Has("fragment88 (link 0x81C00000) has no cartridge range")) << run.log;
    const Testing::Capture* shot = run.StopShot();
    ASSERT_NE(shot, nullptr) << run.log;
    // The greeting's text typed in the dialogue window.
    EXPECT_GT(Testing::DifferingPixels(*shot, 112, 330, 400, 370, At(*shot, 100, 420)), 20);
    Testing::KeepShot(*shot, "gift-room-greeting.png");
}

TEST(LabProgram, TheClockEditorWritesATimeIntoTheCompanionFile) {
    Card card;
    const std::string companion = card.files.save + ".norvane";
    std::filesystem::remove(companion);
    Testing::ProgramRunOptions o = Options("debug:15", &card);
    o.pads = Testing::Presses({{120, kA}});
    o.shots = {100};
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(kAreas, 200, o);
    ExpectCleanRun(run);
    std::ifstream in(companion, std::ios::binary);
    ASSERT_TRUE(in.good()) << run.log;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.substr(0, 4), "NVGB");
    EXPECT_NE(bytes.find("CLCK"), std::string::npos);
    const Testing::Capture* shot = run.StopShot();
    ASSERT_NE(shot, nullptr) << run.log;
    Testing::KeepShot(*shot, "clock-editor-on-the-synthetic-image.png");
}

TEST(LabProgram, TheItemStoreFillerRunsOnlyWithTheCard) {
    for (bool with : {true, false}) {
        Card card;
        Testing::ProgramRunOptions o = Options("debug:16", with ? &card : nullptr);
        const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart(kAreas, 120, o);
        ExpectCleanRun(run);
        EXPECT_EQ(Loads(run, 0x1E4D70), with ? 1 : 0) << run.log;
    }
}

}  // namespace

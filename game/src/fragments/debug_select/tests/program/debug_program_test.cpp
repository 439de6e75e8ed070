// The debug select and its tools in the real program on the synthetic image with the game font,
// the launcher's debug box on in the settings: booted into the options mode the select shows its
// nineteen rows (the cursor's yellow, the port rows in the right column), up three times and A
// open Battle Debug and B brings the select back on that row; a pad script plays a track in the
// music player and leaves it; the model viewer, the screen viewer, the pose editor, the trainer
// viewer and the message checker open from their rows. With NORVANE_SHOT_DIR set, the pictures
// are written there as PNGs.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/save_format/save_format.h"
#include "libultra/os_cont.h"
#include "port/save/Gen2Save.h"
#include "synth_cart/Areas.h"
#include "synth_cart/Formats.h"
#include "synth_cart/GbCards.h"
#include "testing/FlashImages.h"
#include "testing/ProgramShots.h"
#include "testing/TempDir.h"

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

namespace {

// Box 0's first team: six creatures of species 25 (growth group 0) at level 5.
std::vector<uint8_t> TeamFlash() {
    std::vector<uint8_t> image = Testing::ResetFlashImage();
    SaveElement e;
    if (!Save_FindElement(16, 0, 0, &e)) {
        return image;
    }
    for (int32_t copy = 0; copy < 2; copy++) {
        uint8_t* p = image.data() + Save_ImageOffset(e, copy);
        std::memset(p, 0, kSaveTeamSlotSize);
        p[0] = kSaveFlagUsed;
        for (int m = 0; m < 6; m++) {
            uint8_t* c = p + 16 + 60 * m;
            c[0] = 25;
            c[8] = 125;  // experience 125, level 5's
            c[29] = 5;
            c[36] = 0x50;
        }
        Save_SealBytes(p, e.size, 1);
    }
    return image;
}

// The registered-team editor from its row: down to TEAM, right to Level (the shot), A, the ones
// digit 5 down to 0, left, the tens up to 5, A; up to EXIT, left to WRITE, A; B and A leave.
TEST(DebugProgram, TheTeamEditorSetsAMembersLevelAndWritesTheBox) {
    std::vector<Testing::PadRow> rows;
    uint64_t f = 120;
    auto press = [&](uint16_t button) {
        rows.push_back({f, 1, button});
        rows.push_back({f + 3, 1, 0});
        f += 8;
    };
    press(D_JPAD);
    press(R_JPAD);
    const uint64_t shot_frame = f + 4;
    f += 16;
    press(A_BUTTON);
    for (int i = 0; i < 5; i++) {
        press(D_JPAD);
    }
    press(L_JPAD);
    for (int i = 0; i < 5; i++) {
        press(U_JPAD);
    }
    press(A_BUTTON);
    press(U_JPAD);
    press(L_JPAD);
    press(A_BUTTON);
    f += 20;
    press(B_BUTTON);
    press(A_BUTTON);
    Testing::ProgramRunOptions o;
    o.program = NORVANE_EXE;
    o.shots = {shot_frame};
    o.controllers = "1";
    o.env = {"PORT_BOOT_SCENE=debug:11", "PORT_FLASH_FILE=game.flash"};
    const std::vector<uint8_t> flash = TeamFlash();
    o.files = {{"norvane.cfg.json", R"({"CVars": {"gLauncher": {"Debug": 1}}})"},
               {"game.flash", std::string(flash.begin(), flash.end())}};
    o.read_back = {"game.flash"};
    o.pads = rows;
    SynthCart::Cart cart = Testing::CartOfAreas({"header", "boot-code", "messages", "save-tables", "opening",
                                                 "main-menu", "menu-library", "fragments", "graphics-tables",
                                                 "species-tables", "debug-select", "debug-tools", "game-font"});
    cart.Finish();
    const Testing::ProgramRun run = Testing::RunProgramOnCart(cart, f + 60, o);
    ExpectCleanRun(run);
    const Testing::Capture* page = Testing::FirstShot(run, shot_frame, shot_frame + 10);
    ASSERT_NE(page, nullptr) << run.log;
    Testing::KeepShot(*page, "debug-team-editor.png");
    EXPECT_GT(Count(*page, 400, 470, 100, 120, Yellow), 10) << "the selected Level field in yellow";
    EXPECT_EQ(Count(*page, 130, 200, 100, 120, Yellow), 0) << "TEAM is not selected";
    EXPECT_GT(Count(*page, 130, 200, 100, 400, White), 100) << "the team's labels";
    std::string back;
    for (const auto& [path, bytes] : run.files) {
        if (path == "game.flash") {
            back = bytes;
        }
    }
    ASSERT_EQ(back.size(), size_t(kSaveImageSize)) << run.log;
    SaveElement e;
    ASSERT_TRUE(Save_FindElement(16, 0, 0, &e));
    const auto* slot = reinterpret_cast<const uint8_t*>(back.data()) + Save_ImageOffset(e, 0);
    EXPECT_TRUE(Save_IsBlockValid(slot, e.size));
    EXPECT_EQ(slot[16], 25);
    EXPECT_EQ(slot[16 + 29], 50) << "member 1 at level 50";
    uint32_t experience = 0;
    std::memcpy(&experience, slot + 16 + 8, 4);
    EXPECT_EQ(experience, 125000u) << "level 50's experience";
    EXPECT_EQ(slot[16 + 60 + 29], 5) << "member 2 unchanged";
}

}  // namespace

namespace {

// A second-generation card whose party holds one creature of species 25 at level 5.
struct PartyCard {
    Testing::TempDir dir{"synth-debug-card"};
    SynthCart::GbCardFiles files;
    PartyCard() {
        SynthCart::GbSaveSpec spec;
        spec.kind = 5;
        files = SynthCart::WriteGbCard(dir.Path().string(), "hemlar", spec);
        std::ifstream in(files.save, std::ios::binary);
        std::vector<uint8_t> save((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const uint32_t at = SynthCart::GbSaveLayoutOf(5).party;
        save[at] = 1;
        save[at + 1] = 25;
        save[at + 2] = 0xFF;
        uint8_t* r = &save[at + 8];
        r[0] = 25;
        r[10] = 125;  // experience 125, level 5's
        r[31] = 5;
        std::fill(save.begin() + at + 8 + 6 * 48, save.begin() + at + 8 + 6 * 48 + 12 * 11, uint8_t(0x50));
        SynthCart::SealGbSave(save, 5);
        std::ofstream(files.save, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(save.data()), std::streamsize(save.size()));
    }
};

// The creature editor on port 0's card: down three fields to Item, right to Level, A; the ones
// digit 5 down to 0, left, the tens up to 5, A; up to EXIT, left to SAVE, A; B and A leave.
TEST(DebugProgram, TheCreatureEditorSetsThePartysFirstLevelAndSavesTheCard) {
    PartyCard card;
    std::vector<Testing::PadRow> rows;
    uint64_t f = 120;
    auto press = [&](uint16_t button) {
        rows.push_back({f, 1, button});
        rows.push_back({f + 3, 1, 0});
        f += 8;
    };
    for (int i = 0; i < 3; i++) {
        press(D_JPAD);
    }
    press(R_JPAD);
    press(A_BUTTON);
    for (int i = 0; i < 5; i++) {
        press(D_JPAD);
    }
    press(L_JPAD);
    for (int i = 0; i < 5; i++) {
        press(U_JPAD);
    }
    press(A_BUTTON);
    press(U_JPAD);
    press(L_JPAD);
    const uint64_t shot_frame = f + 2;
    f += 10;
    press(A_BUTTON);
    f += 20;
    press(B_BUTTON);
    press(A_BUTTON);
    Testing::ProgramRunOptions o;
    o.program = NORVANE_EXE;
    o.shots = {shot_frame};
    o.controllers = "1";
    o.env = {"PORT_BOOT_SCENE=debug:3", "PORT_GB_ROM=" + card.files.rom, "PORT_GB_SAVE=" + card.files.save};
    o.files = {{"norvane.cfg.json", R"({"CVars": {"gLauncher": {"Debug": 1}}})"}};
    o.pads = rows;
    SynthCart::Cart cart = Testing::CartOfAreas({"header", "boot-code", "messages", "save-tables", "opening",
                                                 "main-menu", "menu-library", "fragments", "graphics-tables",
                                                 "species-tables", "debug-select", "debug-tools", "game-font"});
    cart.Finish();
    const Testing::ProgramRun run = Testing::RunProgramOnCart(cart, f + 60, o);
    ExpectCleanRun(run);
    const Testing::Capture* form = Testing::FirstShot(run, shot_frame, shot_frame + 10);
    ASSERT_NE(form, nullptr) << run.log;
    Testing::KeepShot(*form, "debug-creature-editor.png");
    EXPECT_GT(Count(*form, 285, 345, 70, 90, Yellow), 10) << "SAVE selected";
    std::ifstream in(card.files.save, std::ios::binary);
    const brevast_save::Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), 0x8000u);
    const brevast_save::Gen2Save save(brevast_save::Bytes(bytes.begin(), bytes.begin() + 0x8000), false);
    EXPECT_TRUE(save.ChecksumValid());
    const brevast_save::Json doc = brevast_save::DecodeGen2Save(save);
    ASSERT_TRUE(doc.contains("party")) << doc.dump();
    ASSERT_FALSE(doc["party"].empty());
    EXPECT_EQ(doc["party"][0]["level"], 50) << doc["party"][0].dump();
    EXPECT_EQ(doc["party"][0]["exp"], 125000) << "level 50's experience of growth group 0";
}

// Without a card the SRAM editor's row comes straight back to the select on its row.
TEST(DebugProgram, TheSramEditorWithoutACardComesStraightBack) {
    const Testing::ProgramRun run = RunDebug("debug:4", {100}, 120);
    ExpectCleanRun(run);
    const Testing::Capture* select = Testing::FirstShot(run, 100, 119);
    ASSERT_NE(select, nullptr) << run.log;
    EXPECT_GT(RowYellow(*select, 3), 20) << "the select on the SRAM editor's row";
}

}  // namespace

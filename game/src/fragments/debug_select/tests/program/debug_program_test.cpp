// The debug select and its tools in the real program on the synthetic image with the game font,
// the launcher's debug box on in the settings: booted into the options mode the select shows its
// nineteen rows (the cursor's yellow, the port rows in the right column), up three times and A
// open Battle Debug and B brings the select back on that row; a pad script plays a track in the
// music player and leaves it; the model viewer, the screen viewer, the pose editor, the trainer
// viewer, the VS record maker (its panels framed) and the message checker open from their rows.
// With NORVANE_SHOT_DIR set, the pictures are written there as PNGs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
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
                        std::vector<Testing::PadRow> pads = {}, const std::string& flash = {}) {
    Testing::ProgramRunOptions o;
    o.program = NORVANE_EXE;
    o.shots = std::move(shots);
    o.controllers = "1";
    o.env = {"PORT_BOOT_SCENE=" + scene};
    o.files = {{"norvane.cfg.json", R"({"CVars": {"gLauncher": {"Debug": 1}}})"}};
    o.pads = std::move(pads);
    if (!flash.empty()) {
        o.files.push_back({"norvane.flash", flash});
        o.read_back = {"saves/norvane.flash"};
    }
    SynthCart::Cart cart = DebugCart(scene == "debug:10");
    return Testing::RunProgramOnCart(cart, quit, o);
}

void ExpectCleanRun(const Testing::ProgramRun& run) {
    EXPECT_FALSE(run.timed_out) << run.log;
    EXPECT_EQ(run.exit_code, 0) << run.log;
    // No "[fragment]" fault for the select or a tool it starts.
    for (const char* rom : {"0x357d20", "0x358830", "0x35dd90", "0x35e900", "0x35fc90", "0x362890", "0x363590",
                            "0x364500", "0x3667f0", "0x36dd90", "0x4320c0"}) {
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
                          Tool{"debug:13", "debug-message-checker.png"}, Tool{"debug:6", "debug-ai-editor.png"}, Tool{"debug:12", "debug-vs-maker.png"}}) {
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
        } else if (std::string(t.scene) == "debug:6") {
            // The field table's grid on the blue gradient: the leave field (row 3) in the light
            // colour, the others dimmer; labels right-aligned at x 160, values from x 320.
            EXPECT_GT(Count(*shot, 80, 160, 60, 76, [](const Rgb& c) { return c.r > 220 && c.b > 150 && c.b < 230; }), 20);
            EXPECT_GT(Count(*shot, 100, 160, 160, 176, [](const Rgb& c) { return c.r > 100 && c.r < 160; }), 20);
            EXPECT_GT(Count(*shot, 320, 360, 160, 176, [](const Rgb& c) { return c.r > 100 && c.r < 160; }), 5);
        } else if (std::string(t.scene) == "debug:12") {
            // The side panels' frames in the frame sheet's white round their fills: the left and
            // bottom sides of side 1's panel (its fill from (68, 248)), its fill between.
            EXPECT_GT(Count(*shot, 62, 74, 300, 400, White), 1000) << "the left side";
            EXPECT_GT(Count(*shot, 100, 280, 426, 438, White), 1500) << "the bottom side";
            EXPECT_EQ(Count(*shot, 90, 280, 330, 400, White), 0) << "the fill";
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

// The screen viewer on script 1 (D-right, then A to load it) draws its tiled picture: file 2 of
// archive 13, four tiles row by row, each stretched to 64 x 64 over the node's 128 x 128 at
// (360, 140). The image has the tiled picture in place of the game font (whose index holds
// archive 13's ROM-table word).
TEST(DebugProgram, TheScreenViewerDrawsATiledPicture) {
    SynthCart::Cart cart = Testing::CartOfAreas({"header", "boot-code", "messages", "save-tables", "opening",
                                                 "main-menu", "menu-library", "fragments", "graphics-tables",
                                                 "debug-select", "debug-tools", "pictures", "tiled-pictures"});
    cart.Finish();
    Testing::ProgramRunOptions o;
    o.program = NORVANE_EXE;
    o.shots = {90, 150};
    o.controllers = "1";
    o.env = {"PORT_BOOT_SCENE=debug:2"};
    o.files = {{"norvane.cfg.json", R"({"CVars": {"gLauncher": {"Debug": 1}}})"}};
    o.pads = Testing::Presses({{100, R_JPAD}, {120, A_BUTTON}}, 3);
    const Testing::ProgramRun run = Testing::RunProgramOnCart(cart, 170, o);
    ExpectCleanRun(run);
    const Testing::Capture* before = Testing::FirstShot(run, 90, 99);
    const Testing::Capture* shot = Testing::FirstShot(run, 150, 169);
    ASSERT_NE(before, nullptr) << run.log;
    ASSERT_NE(shot, nullptr) << run.log;
    Testing::KeepShot(*shot, "debug-screen-viewer-tiled-picture.png");
    const int x = SynthCart::kSynthTiledPictureX, y = SynthCart::kSynthTiledPictureY;
    for (int tile = 0; tile < 4; tile++) {
        const SynthCart::Rgb want = SynthCart::kSynthTiledPictureColours[tile];
        const int cx = x + 32 + 64 * (tile % 2), cy = y + 32 + 64 * (tile / 2);
        const auto like = [&](const Rgb& c) {
            return std::abs(int(c.r) - want.r) < 24 && std::abs(int(c.g) - want.g) < 24 && std::abs(int(c.b) - want.b) < 24;
        };
        int n = 0, before_n = 0;
        for (int dy = -24; dy <= 24; dy += 4) {
            for (int dx = -24; dx <= 24; dx += 4) {
                n += like(At(*shot, cx + dx, cy + dy)) ? 1 : 0;
                before_n += like(At(*before, cx + dx, cy + dy)) ? 1 : 0;
            }
        }
        EXPECT_GT(n, 150) << "tile " << tile << " in its colour at its place";
        EXPECT_EQ(before_n, 0) << "tile " << tile << ": script 0 shows no tiled picture there";
    }
}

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

constexpr uint32_t kFlashSize = 0x20000;

// A save whose every element holds its defaults, sealed, in both copies; the academy's talk flags
// set in the progress block, so that the progress viewer has something to clear.
std::string SaveImage() {
    std::vector<uint8_t> image(kFlashSize, 0xFF);
    for (uint32_t n = 0; n < kSaveElementCount; n++) {
        const SaveElement& e = Save_ElementInCheckOrder(n);
        for (int32_t copy = 0; copy < 2; copy++) {
            uint8_t* p = image.data() + Save_ImageOffset(e, copy);
            Save_WriteDefaultBytes(p, e.type, nullptr);
            if (e.type == 19) {
                for (uint32_t i = 0; i < 20; i++) {
                    p[kSaveAcademyFlags + i] = 0x07;
                }
            }
            p[0] &= uint8_t(~kSaveFlagDirty);
            Save_SealBytes(p, e.size, 1);
        }
    }
    return std::string(image.begin(), image.end());
}

// The image's bytes outside both copies of the element (type, index 0).
std::string Outside(const std::string& image, int32_t type) {
    SaveElement e{};
    if (image.size() < kFlashSize || !Save_FindElement(type, 0, 0, &e)) {
        return {};
    }
    std::string rest = image;
    for (int32_t copy = 0; copy < 2; copy++) {
        rest.replace(Save_ImageOffset(e, copy), e.size, std::string(e.size, '\0'));
    }
    return rest;
}

const uint8_t* ElementBytes(const std::string& image, int32_t type, int32_t copy) {
    SaveElement e{};
    if (image.size() < kFlashSize || !Save_FindElement(type, 0, 0, &e)) {
        return nullptr;
    }
    return reinterpret_cast<const uint8_t*>(image.data()) + Save_ImageOffset(e, copy);
}

// The backup editor: down to row 13 (the mobile-link unlock), A, then B. The flash read back holds
// options word 2 with bit 0x0004, the settings block sealed, and nothing else changed; the page's
// picture shows the title, fourteen rows and the cursor's row in yellow.
TEST(DebugProgram, TheBackupEditorUnlocksTheMobileLinkAndSealsTheSettings) {
    std::vector<std::pair<uint64_t, uint16_t>> presses;
    for (uint64_t i = 0; i < 13; i++) {
        presses.push_back({120 + 10 * i, D_JPAD});
    }
    presses.push_back({270, A_BUTTON});
    presses.push_back({330, B_BUTTON});
    std::vector<Testing::PadRow> pads;
    for (const auto& [frame, button] : presses) {
        pads.push_back({frame, 1, button});
        pads.push_back({frame + 3, 1, 0});
    }
    const std::string save = SaveImage();
    const Testing::ProgramRun run = RunDebug("debug:7", {100, 300}, 420, pads, save);
    ExpectCleanRun(run);
    const Testing::Capture* page = Testing::FirstShot(run, 300, 319);
    ASSERT_NE(page, nullptr) << run.log;
    Testing::KeepShot(*page, "debug-backup-editor.png");
    // Row 13 (y 380) in yellow, label and value; row 0 (y 120) white; the title in blue and white.
    EXPECT_GT(Count(*page, 100, 400, 380, 398, Yellow), 20);
    EXPECT_EQ(Count(*page, 100, 400, 120, 138, Yellow), 0);
    EXPECT_GT(Count(*page, 100, 320, 120, 138, White), 20);
    EXPECT_GT(Count(*page, 200, 440, 36, 60, [](const Rgb& c) { return c.b > 150 && c.r < 100; }), 10);
    const Testing::Capture* first = Testing::FirstShot(run, 100, 119);
    ASSERT_NE(first, nullptr);
    EXPECT_GT(Count(*first, 100, 400, 120, 138, Yellow), 20) << "the cursor starts on row 0";

    ASSERT_EQ(run.files.size(), 1u) << run.log;
    const std::string& after = run.files[0].second;
    ASSERT_EQ(after.size(), save.size());
    EXPECT_EQ(Outside(after, 20), Outside(save, 20)) << "nothing but the settings block changed";
    const uint8_t* settings = ElementBytes(after, 20, 0);
    const uint8_t* old = ElementBytes(save, 20, 0);
    ASSERT_NE(settings, nullptr);
    SaveElement e{};
    ASSERT_TRUE(Save_FindElement(20, 0, 0, &e));
    EXPECT_TRUE(Save_IsBlockValid(settings, e.size));
    const uint32_t word = kSaveSettingsOptions + kSaveOptionsRoundWord;
    EXPECT_EQ(Save_Read16(settings + word), Save_Read16(old + word) | 0x0004);
    for (uint32_t i = kSaveSettingsOptions; i < kSaveSettingsSize - kSaveFooterSize; i++) {
        if (i != word) {
            EXPECT_EQ(settings[i], old[i]) << i;
        }
    }
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(settings), e.size),
              std::string(reinterpret_cast<const char*>(ElementBytes(after, 20, 1)), e.size))
        << "the backup copy as the primary";
}

// The progress viewer opened and left at once: the flash byte for byte as it was. Its swirl, image
// 2 of sprite file 153 (half white, half black), stands in its 64 x 64 rectangle at (200, 140) of
// the 320 x 240 screen: tile 0 in the primitive colour's blue (the resident sprite set-up list
// standing in for the swirl's own multiplies the texels by it), scrolled between two pictures;
// the screen's clear colour beside it.
TEST(DebugProgram, TheProgressViewerOpenedAndLeftChangesNothing) {
    const std::string save = SaveImage();
    const Testing::ProgramRun run = RunDebug("debug:5", {110, 122}, 300, Testing::Presses({{130, B_BUTTON}}, 3), save);
    ExpectCleanRun(run);
    const Testing::Capture* shot = Testing::FirstShot(run, 110, 121);
    const Testing::Capture* later = Testing::FirstShot(run, 122, 129);
    ASSERT_NE(shot, nullptr) << run.log;
    ASSERT_NE(later, nullptr) << run.log;
    Testing::KeepShot(*shot, "debug-progress-viewer.png");
    EXPECT_GT(Count(*shot, 40, 400, 60, 200, White), 100) << "the flag lines";
    auto blue = [](const Rgb& c) { return c.b > 200 && c.r < 40 && c.g < 40; };
    auto black = [](const Rgb& c) { return c.b < 40 && c.r < 40 && c.g < 40; };
    int blues = 0, blacks = 0, others = 0, moved = 0;
    for (int y = 282; y < 406; y += 2) {
        for (int x = 402; x < 526; x += 2) {
            const Rgb c = At(*shot, x, y);
            blues += blue(c) ? 1 : 0;
            blacks += black(c) ? 1 : 0;
            others += c.r < 40 && c.g < 40 ? 0 : 1;  // between the two, a filtered edge
            moved += blue(c) != blue(At(*later, x, y)) ? 1 : 0;
        }
    }
    EXPECT_GT(blues, 600) << "the swirl's white texels in blue";
    EXPECT_GT(blacks, 600) << "the swirl's black texels";
    EXPECT_EQ(others, 0) << "nothing but blue and black in the swirl's rectangle";
    EXPECT_GT(moved, 50) << "the swirl scrolled between the two pictures";
    for (const auto& [x, y] : {std::pair{390, 340}, {540, 340}, {460, 270}, {460, 420}}) {
        const Rgb c = At(*shot, x, y);
        EXPECT_TRUE(c.r > 60 && c.r < 110 && c.g > 60 && c.g < 110 && c.b > 60 && c.b < 110)
            << "the clear colour beside the swirl at " << x << "," << y << ": " << c.r << "," << c.g << "," << c.b;
    }
    ASSERT_EQ(run.files.size(), 1u) << run.log;
    EXPECT_TRUE(run.files[0].second == save) << "the flash changed";
    EXPECT_NE(run.log.find("[boot-scene]"), std::string::npos);
}

}  // namespace

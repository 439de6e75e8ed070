// The launcher's tools: the texts of the Files & help and cheats pages, then the pages, the tools
// menu and the handheld pages on a headless GUI (exports, troubleshooting, cheats that last only
// while Debug is on, pad navigation and the Auto-play count-down).
#include <gtest/gtest.h>

#include <filesystem>

#include "app/launcher/LauncherExports.h"
#include "app/launcher/LauncherPages.h"
#include "app/launcher/tests/LauncherTestFiles.h"
#include "app/launcher/tests/LauncherWindowFixture.h"
#include "testing/TempDir.h"

namespace fs = std::filesystem;
using namespace Port;
using Testing::LauncherFiles::Bytes;
using Testing::LauncherFiles::ReadBytes;
using Testing::LauncherFiles::WriteBytes;
using Testing::LauncherFiles::Z64;
using Testing::LauncherWindowTest;

// Checks the wording first, by calling the text functions directly with tables of inputs, and then
// the pages that show it. The page tests fill in settings and environment switches, call Open()
// and draw with Frame(). They act through clicks at fixed window positions or through keys, and
// look for results in the drawn texts, the settings, the variables and the files. Input takes
// effect when a frame is drawn, so a test that acts on a changed page draws it first. The
// positions follow the page layout and have to change with it.
TEST(LauncherFilesPage, CheckLines) {
    // The first list holds problems and the second warnings. Six findings are more than the page
    // lists, so three are shown and the rest become a count; three findings all fit.
    const CartridgeSetupReport six{{"p1", "p2", "p3", "p4"}, {"w1", "w2"}};
    const CartridgeSetupReport three{{"p1"}, {"w1", "w2"}};
    // An empty verdict means the ROM was accepted. An empty ROM path gives "none chosen yet"
    // whatever the verdict says, and ready is the number of Game Boy cartridges in the closing
    // line.
    const struct {
        const char* what;
        std::string verdict;
        std::string rom;
        CartridgeSetupReport report;
        int ready;
        std::vector<std::string> lines;
    } cases[] = {
        {"six findings", "", "game.z64", six, 0,
         {"Brevast 2 ROM: Vintari Brevast 2 (USA), the expected dump.", "p1", "p2", "p3",
          "3 more: press Check again after fixing these."}},
        {"three findings", "Not an N64 ROM", "x.bin", three, 0,
         {"Brevast 2 ROM: Not an N64 ROM", "p1", "w1", "w2"}},
        {"no cartridge image", "No ROM chosen", "", {}, 0,
         {"Brevast 2 ROM: none chosen yet.", "Save folder ready. No Transfer Pak in use."}},
        {"one cartridge", "", "game.z64", {}, 1,
         {"Brevast 2 ROM: Vintari Brevast 2 (USA), the expected dump.", "Save folder and 1 Game Boy cartridge ready."}},
        {"two cartridges", "", "game.z64", {}, 2,
         {"Brevast 2 ROM: Vintari Brevast 2 (USA), the expected dump.", "Save folder and 2 Game Boy cartridges ready."}},
    };
    for (const auto& c : cases) {
        const std::vector<CheckLine> lines = SetupCheckLines(c.verdict, c.rom, c.report, c.ready);
        // ASSERT, because the loop below indexes both lists with one counter.
        ASSERT_EQ(lines.size(), c.lines.size()) << c.what;
        for (size_t i = 0; i < lines.size(); i++) {
            EXPECT_EQ(lines[i].text, c.lines[i]) << c.what;
        }
    }
    const auto six_lines = SetupCheckLines("", "game.z64", six, 0);
    EXPECT_EQ(six_lines[1].colour, 0xE5484Du);
    EXPECT_EQ(six_lines[4].colour, 0x8B95A3u) << "the more line is grey";
    EXPECT_EQ(SetupCheckLines("", "game.z64", three, 0)[2].colour, 0xE0A030u) << "warnings are amber";

    // Ages are rounded down to whole units: 3599 s is 59 min, 86399 s is 23 h and 172800 s is
    // exactly 2 days. A negative age, from a file dated ahead of the clock, counts as just now.
    const struct {
        int64_t seconds;
        const char* text;
    } ages[] = {{-5, "just now"}, {59, "just now"}, {60, "1 min ago"}, {3599, "59 min ago"}, {86399, "23 h ago"},
                {172800, "2 days ago"}};
    for (const auto& a : ages) {
        EXPECT_EQ(SaveAgeText(a.seconds), a.text) << a.seconds;
    }
    // -1 stands for no save file yet, which is different from a save with 0 copies.
    EXPECT_EQ(BackupsText(-1), "The game creates it the first time it saves.");
    EXPECT_EQ(BackupsText(0), "A copy of the save is kept each time the game starts (the last five).");
    EXPECT_EQ(BackupsText(1), "1 earlier copy kept (one per game start, the last five).");
    EXPECT_EQ(BackupsText(5), "5 earlier copies kept (one per game start, the last five).");
}

TEST(LauncherHandheldPages, StatusLineAndTransferPakTile) {
    LauncherSettings settings;
    // The size in the second case is the 4:3 picture for its height: 720 x 4 / 3 = 960. A height
    // of 900 in the same mode has no entry of its own and reads Custom. The \xC2\xB7 pairs are the
    // UTF-8 bytes of the middle dot.
    const struct {
        ResolutionSettings resolution;
        const char* text;
    } lines[] = {
        {{0, 1, 1080, 1.0f, 2}, "Screen 4:3  \xC2\xB7  Match window  \xC2\xB7  Smooth motion off"},
        {{2, 1, 720, 1.0f, 2}, "Screen 4:3  \xC2\xB7  720p 960 x 720  \xC2\xB7  Smooth motion off"},
        {{2, 1, 900, 1.0f, 2}, "Screen 4:3  \xC2\xB7  Custom  \xC2\xB7  Smooth motion off"},
        {{1, 7, 1080, 1.0f, 2}, "Screen 4:3  \xC2\xB7  Custom  \xC2\xB7  Smooth motion off"},
    };
    for (const auto& l : lines) {
        EXPECT_EQ(HandheldStatusLine(settings, l.resolution), l.text);
    }
    EXPECT_EQ(TransferPakTileText(settings), "Transfer Pak \xC2\xB7 off");
    settings.slots[0] = {true, "a.gb", ""};
    settings.slots[1] = {true, "", ""};  // on without a cartridge
    settings.slots[3] = {true, "b.gb", ""};
    // Slots 0 and 3 count. Slot 1 is switched on but has no cartridge, so it does not.
    EXPECT_EQ(TransferPakTileText(settings), "Transfer Pak \xC2\xB7 2 on");
}

TEST(LauncherCheatsPage, CodeNotes) {
    std::string many;
    // One more than the limit of 32. The last has i = 32, which is 20 in hexadecimal, so the note
    // must name 0120C0C1.
    for (int i = 0; i < 33; i++) {
        char code[16];
        std::snprintf(code, sizeof(code), "01%02XC0C1 ", i);
        many += code;
    }
    // The address has its low byte first: 01FF34C1 writes FF to C134, while 01FF34E1 would write
    // to E134, outside the allowed range. Dashes inside a code are ignored, so the one after
    // 02FF34C1 is accepted and the note has no count. With several bad entries the first is named
    // and the others counted, as in XYZ (+2). The pak index starts at 0, but the note counts from
    // 1.
    const struct {
        std::string codes;
        int pak;
        const char* note;
        bool rejected;
    } cases[] = {
        {"", 0, "", false},
        {"01FF34C1", 2, "1 code for the cartridge in Transfer Pak 3", false},
        {"01FF34C1 01ff35d1", 0, "2 codes for the cartridge in Transfer Pak 1", false},
        {"01FF34E1", 0, "Not used: 01FF34E1. Codes are 01VVLLHH, address C000-DFFF.", true},
        {"02FF34C1, 0-1-F-F-3-4-C-1", 0, "Not used: 02FF34C1. Codes are 01VVLLHH, address C000-DFFF.", true},
        {"XYZ 12 01FF34E1", 0, "Not used: XYZ (+2). Codes are 01VVLLHH, address C000-DFFF.", true},
        {many, 0, "Not used: 0120C0C1 (more than 32 codes). Codes are 01VVLLHH, address C000-DFFF.", true},
    };
    for (const auto& c : cases) {
        const CodesNote note = GameSharkNote(c.codes, c.pak);
        EXPECT_EQ(note.text, c.note) << c.codes;
        EXPECT_EQ(note.rejected, c.rejected) << c.codes;
    }
}

namespace {

class LauncherToolsTest : public LauncherWindowTest {
  protected:
    // To be called before Open(), so that the launcher already finds the ROM when its page is
    // first drawn.
    void AcceptedRom() {
        Env("PORT_ANY_ROM", "1");
        settings.rom = File("game.z64");
        WriteBytes(settings.rom, Z64("VINTARI BREVAST 2"));
    }
    // Press and release get a frame each. Both within one frame could leave the page without a
    // moment in which the key is down.
    void Key(ImGuiKey key) {
        Testing::Press(key);
        Frame();
        Testing::Release(key);
        Frame();
    }
    // Reads the file on disk, so it shows whether a change was really saved and not just set in
    // memory.
    std::string Config() { return Testing::ReadText(gui.Dir().Path() / "norvane.cfg.json"); }
    // The height at which a page's content starts; click positions within a page are added to it.
    static constexpr float kTop = 58.0f;
};

}  // namespace

TEST_F(LauncherToolsTest, FilesPageExportsAndTroubleshoots) {
    AcceptedRom();
    settings.save = File("saves/norvane.flash");
    // Creates saves/ on the way, which the writes below need.
    fs::create_directories(gui.Dir().Path() / "saves" / "norvane.flash.backups");
    const Bytes image = Testing::LauncherFiles::FlashWithSettings(0xC1A0);
    WriteBytes(settings.save, image);
    WriteBytes(settings.save + ".backups/one", Bytes{1});
    // Auto-play on and a renderer other than OpenGL give both troubleshooting buttons something to
    // change.
    settings.autoPlay = true;
    settings.renderer = 4;
    Env("PORT_LAUNCHER_OPEN_TOOLS", "1");
    Open();
    Frame();
    // The switch is needed just for opening. The page stays open without it.
    unsetenv("PORT_LAUNCHER_OPEN_TOOLS");
    ASSERT_NE(Text("FILES & HELP"), nullptr);
    EXPECT_NE(Text("Brevast 2 ROM: Vintari Brevast 2 (USA), the expected dump."), nullptr);
    EXPECT_NE(Text("Save folder ready. No Transfer Pak in use."), nullptr);
    // The image is 128 KiB and was written moments ago, so its age is below the 60 s at which
    // minutes begin.
    EXPECT_NE(Text("norvane.flash  \xC2\xB7  128 KB  \xC2\xB7  changed just now"), nullptr);
    // The export button is found from this line's drawn height, so the text must exist before its
    // y is used.
    const Port::DrawnText* backups = Text("1 earlier copy kept (one per game start, the last five).");
    ASSERT_NE(backups, nullptr);
    EXPECT_NE(Text(gui.Dir().Path().string()), nullptr) << "where the files are";

    Click(30.0f + 55.0f, backups->y + 36.0f);  // "Export save"
    const std::string status = launcher->StatusMessage();
    ASSERT_EQ(status.rfind("Exported to ", 0), 0u) << status;
    // 12 is the length of "Exported to "; the path runs from there to the sentence about the
    // active save.
    const std::string exported = status.substr(12, status.find(" The active save is unchanged.") - 12);
    EXPECT_EQ(fs::path(exported).parent_path(), gui.Dir().Path() / "exports");
    EXPECT_EQ(ReadBytes(exported), image);
    EXPECT_EQ(ReadBytes(settings.save), image);

    // (1028 - 42) / 2 + 44 + 85 = 622, a point within the right column's buttons.
    const float rx = (1028.0f - 42.0f) / 2.0f + 44.0f + 85.0f;
    Click(rx, kTop + 82.0f + 13.0f);  // "Export diagnostics"
    ASSERT_EQ(launcher->StatusMessage().rfind("Report written: ", 0), 0u) << launcher->StatusMessage();
    // 16 is the length of "Report written: ".
    const Bytes report = ReadBytes(launcher->StatusMessage().substr(16));
    const std::string text(report.begin(), report.end());
    EXPECT_NE(text.find("Build: " + launcher_build_text() + "\n"), std::string::npos);
    // The requested renderer comes from the setting, 4, and the active one from the running
    // window, so the two may differ.
    EXPECT_NE(text.find("Requested renderer: Vulkan\nActive renderer: OpenGL\n"), std::string::npos);

    Click(rx, kTop + 82.0f + 34.0f + 13.0f);  // "Turn off Auto-play"
    EXPECT_FALSE(settings.autoPlay);
    EXPECT_EQ(launcher->StatusMessage(), "Auto-play is off: the launcher shows at every start.");
    // Draws the page without the Auto-play row. Until then the next button is not yet at the
    // position clicked below.
    Frame();
    Click(rx, kTop + 82.0f + 34.0f + 13.0f);  // the row moved up: "Use the safe renderer"
    EXPECT_EQ(settings.renderer, 2);
    EXPECT_EQ(launcher->StatusMessage(), "Next start uses OpenGL. Auto-play is off.");
    EXPECT_EQ(CVarGetInteger("gLauncher.Renderer", 0), 2);

    // "Files & help" again closes the page.
    Click(1060.0f - 160.0f + 72.0f, 8.0f + 15.0f);
    EXPECT_FALSE(launcher->PageOpen());

    // With one renderer to choose from there is no safe one to fall back to.
    const char* safe = "If the game window stays black or crashes:\nswitches to the most compatible one.";
    Click(1060.0f - 160.0f + 72.0f, 8.0f + 15.0f);
    Frame();
    // Seen here first, so that its absence below can be put down to the list of renderers.
    EXPECT_NE(Text(safe), nullptr);
    stub->SetBackends(4, {4});
    Frame();
    EXPECT_EQ(Text(safe), nullptr);
}

TEST_F(LauncherToolsTest, CheatsLastWhileDebugIsOn) {
    settings.debug = true;
    Open();
    Frame();
    Click(790.0f + 50.0f, 8.0f + 15.0f);  // "Cheats"
    ASSERT_NE(Text("CHEATS"), nullptr);
    EXPECT_NE(Text("Infinite HP"), nullptr);
    const float box = 284.0f + 44.0f + 8.0f;  // player 2
    Click(box, kTop + 80.0f + 9.0f);
    // The variable is a bit mask of players: player 2 is bit 1, which has the value 2.
    EXPECT_EQ(CVarGetInteger("gCheats.InfiniteHp", 0), 2);
    EXPECT_NE(Config().find("\"InfiniteHp\": 2"), std::string::npos) << "written at once";
    Click(box, kTop + 80.0f + 9.0f);
    EXPECT_EQ(CVarGet("gCheats.InfiniteHp"), nullptr) << "a mask of 0 removes the variable";
    // Switched on once more, so that turning Debug off has a player cheat to clear as well as the
    // codes.
    Click(box, kTop + 80.0f + 9.0f);

    Click(592.0f + 100.0f, kTop + 82.0f + 12.0f);  // Pak 1's field
    Frame();
    // The characters go into ImGui's input queue and reach the field, which the click has given
    // the focus, when the next frame starts.
    ImGui::GetIO().AddInputCharactersUTF8("01ff34c1 01ff35d1");
    Frame();
    Frame();
    EXPECT_STREQ(CVarGetString("gCheats.Gb1.Codes", ""), "01FF34C1 01FF35D1") << "typed as capitals";
    EXPECT_NE(Text("2 codes for the cartridge in Transfer Pak 1"), nullptr);
    // Moves the focus out of the field, so that no edit is in progress when Debug is switched off.
    Key(ImGuiKey_Tab);

    // Debug off clears every cheat.
    Click(164.0f + 8.0f, 528.0f + 8.0f);
    EXPECT_FALSE(settings.debug);
    EXPECT_EQ(CVarGet("gCheats.InfiniteHp"), nullptr);
    EXPECT_EQ(CVarGet("gCheats.Gb1.Codes"), nullptr);
    // Asks the cheats themselves as well, since removed variables alone would not show that
    // nothing is still active.
    EXPECT_FALSE(cheats_any_active());
}

TEST_F(LauncherToolsTest, HandheldMainPageNavigatesByPad) {
    Env("PORT_LAUNCHER_HANDHELD", "1");
    AcceptedRom();
    settings.save = File(std::string(41, 's') + ".fla");  // a name of 45 characters
    Open();
    Frame();
    Frame();
    EXPECT_NE(Text("ROM OK"), nullptr);
    EXPECT_NE(Text("Vintari Brevast 2 (USA)"), nullptr);
    EXPECT_NE(Text("A  select     D-pad  move     touch works too"), nullptr);
    EXPECT_NE(Text("Screen 4:3  \xC2\xB7  Match window  \xC2\xB7  Smooth motion off"), nullptr);
    // "Save: " is 6 characters, then 31 of the name and 3 dots make 40.
    EXPECT_NE(Text("Save: " + std::string(31, 's') + "..."), nullptr) << "the line is cut to 40 characters";
    // Each path starts from PLAY. This works because going back to the main page puts the focus on
    // PLAY again, whichever tile was opened.
    const struct {
        std::vector<ImGuiKey> path;
        int page;
        const char* title;
    } tiles[] = {
        // Below PLAY the two tiles are equally near: the first one wins.
        {{ImGuiKey_DownArrow}, 1, "Transfer Pak"},
        {{ImGuiKey_DownArrow, ImGuiKey_RightArrow}, 2, "Controls"},
        {{ImGuiKey_DownArrow, ImGuiKey_DownArrow}, 5, "Graphics"},
        {{ImGuiKey_DownArrow, ImGuiKey_DownArrow, ImGuiKey_RightArrow}, 6, "Sound"},
        {{ImGuiKey_DownArrow, ImGuiKey_DownArrow, ImGuiKey_DownArrow}, 7, "Enhancements"},
        {{ImGuiKey_DownArrow, ImGuiKey_DownArrow, ImGuiKey_DownArrow, ImGuiKey_RightArrow}, 11, "Language"},
    };
    for (const auto& t : tiles) {
        for (ImGuiKey key : t.path) {
            Key(key);
        }
        Key(ImGuiKey_Enter);
        EXPECT_EQ(launcher->HandheldPage(), t.page) << t.title;
        // The page number changes with the key, but the title can be found after the new page has
        // been drawn.
        Frame();
        EXPECT_NE(Text(t.title), nullptr) << t.title;
        Key(ImGuiKey_Escape);
        EXPECT_EQ(launcher->HandheldPage(), 0) << t.title << ": back returns to the main page";
        Frame();
    }
    Key(ImGuiKey_Enter);  // PLAY has the focus
    EXPECT_TRUE(play);
}

TEST_F(LauncherToolsTest, HandheldAutoPlayCountsDownUnlessTouched) {
    Env("PORT_LAUNCHER_HANDHELD", "1");
    AcceptedRom();
    settings.autoPlay = true;
    Open();
    Frame();
    EXPECT_NE(Text("Play in 3s  \xC2\xB7  Tap to cancel"), nullptr);
    bool sawOne = false;
    // The limit ends the test if the count-down never finishes. The text for the last second is
    // looked for in each frame, because it is gone again once play starts.
    for (int i = 0; i < 400 && !play; i++) {
        Frame();
        sawOne = sawOne || Text("Play in 1s  \xC2\xB7  Tap to cancel") != nullptr;
    }
    EXPECT_TRUE(sawOne);
    EXPECT_TRUE(play);

    play = false;
    // The first launcher is taken out of the GUI before another is opened, so the second starts
    // its own count-down from 3.
    headless->RemoveGuiWindow(launcher->GetName());
    Open();
    Frame();
    ASSERT_NE(Text("Play in 3s  \xC2\xB7  Tap to cancel"), nullptr);
    // An arrow key counts as a touch, although it starts nothing itself.
    Key(ImGuiKey_RightArrow);
    // The same number of frames that was enough for the untouched count-down to start the game.
    for (int i = 0; i < 400; i++) {
        Frame();
    }
    EXPECT_FALSE(play);
    EXPECT_EQ(Text("Play in 1s  \xC2\xB7  Tap to cancel"), nullptr);
}

TEST_F(LauncherToolsTest, HandheldFilesPageOffersCheatsAndTheSaveEditor) {
    Env("PORT_LAUNCHER_HANDHELD", "1");
    // Debug is on because the line about the debug menu is looked for at the end.
    settings.debug = true;
    Env("PORT_LAUNCHER_OPEN_TOOLS", "1");
    Open();
    Frame();
    unsetenv("PORT_LAUNCHER_OPEN_TOOLS");
    // The switch that opens the tools page on the desktop leads to page 3 here, not to the main
    // page, 0.
    EXPECT_EQ(launcher->HandheldPage(), 3);
    Frame();
    // The section heading is in capitals and the page title is not; both have to be drawn.
    ASSERT_NE(Text("FILES & HELP"), nullptr);
    EXPECT_NE(Text("Files & help"), nullptr) << "the page title";
    EXPECT_NE(Text(gui.Dir().Path().string()), nullptr) << "the application folder, as on the desktop";
    EXPECT_NE(Text("Main menu > Options opens the debug menu (Battle Debug: its last row)"), nullptr);
}

// The launcher window on a headless GUI: what the bottom bar and the cards draw (the text drawer's
// record), the canvas, clicks, the pending file dialog with the path entry that stands in for
// SDL's (in the ThreadSanitizer stage too: the dialog answered from another thread), and the small
// helpers the pages share.
#include <gtest/gtest.h>

#include <imgui_internal.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <thread>

#include <SDL3/SDL_hints.h>

#include "port/launcher/FileDialog.h"
#include "port/launcher/Launcher.h"
#include "port/launcher/LauncherCards.h"
#include "port/launcher/LauncherFonts.h"
#include "port/launcher/LauncherWindow.h"
#include "port/lang/lang.h"
#include "port/SoundSettings.h"
#include "port/enhancements/EnhancementSettings.h"
#include "port/enhancements/StatExp.h"
#include "port/launcher/tests/LauncherWindowFixture.h"
#include "port/launcher/tests/LauncherTestFiles.h"
#include "testing/GuiScript.h"
#include "testing/TempDir.h"

namespace fs = std::filesystem;
using Testing::LauncherFiles::Bytes;
using Testing::LauncherFiles::GbRom;
using Testing::LauncherFiles::WriteBytes;
using Testing::LauncherFiles::Z64;
using Testing::LauncherWindowTest;

namespace {

// A first-generation save whose trainer is "IVO" with ID 1234 and a valid checksum.
Bytes Gen1Save() {
    // The save is 32 KiB of zeros, so every byte not written below adds nothing to the checksum.
    // Only the fields a card reads (trainer name, ID, checksum) are filled in.
    Bytes save(0x8000, 0);
    const uint8_t name[] = {0x88, 0x95, 0x8E, 0x50};
    std::memcpy(save.data() + 0x2598, name, sizeof(name));
    // The ID is stored high byte first: 0x04D2 is 1234. The cards show it padded to five digits,
    // so the tests expect "01234".
    save[0x2605] = 0x04;
    save[0x2606] = 0xD2;
    // The sum wraps at eight bits and covers 0x2598 to 0x3522, both included, so it has to run
    // after the name and ID are written. Here the non-zero bytes add up to 0x2D1, which leaves
    // 0xD1, and its complement 0x2E is stored right after the range. A test that changes a byte in
    // the range must redo this step or expect the save to be refused.
    uint8_t sum = 0;
    for (size_t i = 0x2598; i <= 0x3522; i++) {
        sum = static_cast<uint8_t>(sum + save[i]);
    }
    save[0x3523] = static_cast<uint8_t>(~sum);
    return save;
}

}  // namespace

// With no image chosen, the bar carries the red verdict and pressing PLAY neither starts the game
// nor opens a message box. That differs from an image that was chosen and refused, where the press
// explains itself in a box.
TEST_F(LauncherWindowTest, EmptyLauncherShowsNoRomAndADisabledPlay) {
    Open();
    Frame();
    const Port::DrawnText* title = Text("No Brevast 2 ROM");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->x, 168.0f);
    EXPECT_EQ(title->y, 462.0f);
    const Port::DrawnText* verdict = Text("No ROM loaded");
    ASSERT_NE(verdict, nullptr);
    EXPECT_EQ(verdict->colour, 0xE5484Du);
    EXPECT_NE(Text("Save: norvane.flash"), nullptr);
    // Count is used where the number matters: one "No cartridge" for each of the four slots. Text
    // only tells whether a string was drawn at least once.
    EXPECT_EQ(Count("No cartridge"), 4);
    EXPECT_NE(Text("PLAYER 4"), nullptr);
    EXPECT_EQ(Count("Transfer Pak · controller 1"), 1);
    // The point is the middle of PLAY in design units: 1060 - 206 + 91 = 945 across and 452 + 33 =
    // 485 down. The other tests that press PLAY use the same sum, so a moved button has to be
    // followed in all of them.
    Click(1060.0f - 206.0f + 91.0f, 452.0f + 33.0f);
    EXPECT_FALSE(play);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(LauncherWindowTest, AnAcceptedImageCanBePlayedByButtonOrEnter) {
    // The variable has to be set before the image is checked. Without it the same short image is
    // refused as "Shorter than the cartridge", as RefusedImagesShowTheirVerdict expects.
    Env("PORT_ANY_ROM", "1");
    settings.rom = File("game.z64");
    WriteBytes(settings.rom, Z64("VINTARI BREVAST 2"));
    Open();
    Frame();
    const Port::DrawnText* ok = Text("ROM OK");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->colour, 0x2EA043u);
    EXPECT_NE(Text("Vintari Brevast 2 (USA)"), nullptr);
    Click(1060.0f - 206.0f + 91.0f, 452.0f + 33.0f);
    EXPECT_TRUE(play);

    // Cleared so that the next check can only pass because of the Enter key and not because of the
    // click before it.
    play = false;
    // The key is held over one frame and released before the next, so the interface sees a full
    // press. Leaving it down would carry the key into the later checks.
    Testing::Press(ImGuiKey_Enter);
    Frame();
    Testing::Release(ImGuiKey_Enter);
    Frame();
    EXPECT_TRUE(play);
    // With a page open, Enter does not start the game.
    play = false;
    // This is the bottom bar's Sound button, at (282, 539);
    // SoundPageAppliesAtOnceAndWritesOncePerChange opens its page with the same click.
    Click(234.0f + 48.0f, 526.0f + 13.0f);
    EXPECT_TRUE(launcher->PageOpen());
    Testing::Press(ImGuiKey_Enter);
    Frame();
    Testing::Release(ImGuiKey_Enter);
    Frame();
    EXPECT_FALSE(play);
}

TEST_F(LauncherWindowTest, RefusedImagesShowTheirVerdict) {
    struct Case {
        Bytes bytes;
        const char* verdict;
    };
    // The first image has a good header but too few bytes. The second starts with the two header
    // bytes swapped, 0x37 0x80, which marks the .v64 byte order, and that verdict is given
    // although the image is short as well.
    const Case cases[] = {{Z64("VINTARI BREVAST 2"), "Shorter than the cartridge: probably cut off"},
                          {[] { Bytes b = Z64(""); b[0] = 0x37; b[1] = 0x80; return b; }(), "Byte-swapped (.v64): use .z64"}};
    Open();
    for (const Case& c : cases) {
        settings.rom = File("x.z64");
        WriteBytes(settings.rom, c.bytes);
        // Both cases write to the same path, so the setting itself does not change between them.
        // The launcher has to notice that the file behind it did, and the next frame must already
        // show the new verdict.
        fs::last_write_time(settings.rom, fs::last_write_time(settings.rom) + std::chrono::seconds(3));
        Frame();
        EXPECT_NE(Text(c.verdict), nullptr) << c.verdict;
        EXPECT_NE(Text("x.z64"), nullptr);
        // PLAY is grey and, pressed (or Enter), says why instead of doing nothing.
        boxes.clear();
        Click(1060.0f - 206.0f + 91.0f, 452.0f + 33.0f);
        Testing::Press(ImGuiKey_Enter);
        Frame();
        Testing::Release(ImGuiKey_Enter);
        Frame();
        EXPECT_FALSE(play);
        // One box comes from the click and one from Enter, so both ways of starting give the
        // reason. The assertion also shows that neither press queued a second box.
        ASSERT_EQ(boxes.size(), 2u) << c.verdict;
        for (const Box& box : boxes) {
            EXPECT_EQ(box.title, "Cannot play");
            // Finding the expected text at position 0 makes this a "starts with" check. The box
            // may go on after the verdict's full stop without failing here.
            EXPECT_EQ(box.text.rfind(std::string("x.z64 cannot be played: ") + c.verdict + ".", 0), 0u) << box.text;
        }
    }
}

TEST_F(LauncherWindowTest, CanvasFitsAndCentres) {
    Open();
    struct Case {
        ImVec2 display;
        float scale;
        ImVec2 origin;
    };
    // The design canvas is 1060 x 556 and the scale is the smaller of the two ratios. At 2120 x
    // 1500 the width gives 2.0, the canvas is 1112 high, and the spare 388 is split into 194 above
    // and below. At 1060 x 1000 the scale is 1.0 and (1000 - 556) / 2 = 222.
    const Case cases[] = {{{2120, 1112}, 2.0f, {0, 0}}, {{2120, 1500}, 2.0f, {0, 194}}, {{1060, 1000}, 1.0f, {0, 222}}};
    for (const Case& c : cases) {
        headless->displaySize = c.display;
        Frame();
        EXPECT_FLOAT_EQ(launcher->Scale(), c.scale);
        EXPECT_FLOAT_EQ(launcher->ToScreen(0, 0).x, c.origin.x);
        EXPECT_FLOAT_EQ(launcher->ToScreen(0, 0).y, c.origin.y);
    }
    // A global font scale set elsewhere changes nothing of the launcher's own sizes.
    ImGui::GetStyle().FontScaleMain = 1.5f;
    // The display still has the last case's size, 1060 x 1000, so the expected scale is 1.0 and
    // the top edge 222, the same as before the font scale was changed.
    Frame();
    EXPECT_FLOAT_EQ(launcher->Scale(), 1.0f);
    EXPECT_FLOAT_EQ(launcher->ToScreen(0, 0).y, 222.0f);
    // The launcher may neutralise the global scale while it draws, but it has to hand the value
    // back as it found it, because other windows share the style.
    EXPECT_FLOAT_EQ(ImGui::GetStyle().FontScaleMain, 1.5f);
    // Put back by hand. A failed EXPECT does not end the test, so this is reached whatever the
    // checks above found.
    ImGui::GetStyle().FontScaleMain = 1.0f;
}

TEST_F(LauncherWindowTest, PathEntryStandsInForTheDialogAndEnablesTheSlot) {
    Open();
    Frame();
    Click(16.0f + 246.5f / 2.0f, 58.0f + 182.0f + 13.0f);  // player 1's "Load ROM"
    // The click only asks for a file; one more frame is run so that the entry window has been
    // created before it is looked up.
    Frame();
    // ImGui shows the part before "##" as the title and uses the whole string to identify the
    // window, so the lookup needs the full name.
    ImGuiWindow* entry = Testing::FindImGuiWindow("Open a file##launcher-path");
    ASSERT_NE(entry, nullptr);
    // It says the path can be typed there, not SDL's words for its dialog drivers.
    EXPECT_NE(Text("This system shows no file dialog: type the file's path here."), nullptr);
    for (const Port::DrawnText& t : launcher->DrawnTexts()) {
        EXPECT_EQ(t.text.find("driver"), std::string::npos) << t.text;
    }
    // Shown over the launcher's own window, which goes to the front every frame.
    const ImVector<ImGuiWindow*>& order = ImGui::GetCurrentContext()->Windows;
    // ImGui keeps its windows in back-to-front order, so the larger index is the one drawn on top.
    EXPECT_GT(order.index_from_ptr(std::find(order.begin(), order.end(), entry)),
              order.index_from_ptr(std::find(order.begin(), order.end(), Testing::FindImGuiWindow("##launcher"))));
    // A name that is not there keeps the entry open.
    const std::string missing = File("missing.gb");
    Type(missing);
    ASSERT_NE(Testing::FindImGuiWindow("Open a file##launcher-path"), nullptr);
    EXPECT_EQ(settings.slots[0].rom, "");

    const std::string cart = File("Vintari Tamber (G).gb");
    // The header carries region letter 'A', yet the card is expected to use the German name
    // "Vintari Tambra" below. It is the "(G)" in the file name that decides this.
    WriteBytes(cart, GbRom("VINTARI TAMBER", 3, 0, 1, 'A'));
    // The refused path is selected: typing replaces it.
    Type(cart);
    Frame();
    EXPECT_EQ(settings.slots[0].rom, cart);
    // The slot was empty and off, and receiving its first image turns it on. A slot that already
    // had an image keeps its switch, which DialogAnswersReachTheirTargetOnce checks.
    EXPECT_TRUE(settings.slots[0].enabled);
    // The settings in memory hold the full path, while the stored variable holds only the file
    // name for an image in the launcher's own folder. The variables count slots from 1, so slot 0
    // is stored under Gb1.
    EXPECT_EQ(std::string(CVarGetString("gLauncher.Gb1.Rom", "")), "Vintari Tamber (G).gb");
    EXPECT_NE(Text("Vintari Tambra"), nullptr);
}

// A path typed relative to the working folder is kept absolute: the settings read it again at a
// start from another working folder, and it still names the image that was typed.
TEST_F(LauncherWindowTest, APathTypedRelativeToTheWorkingFolderIsKeptAbsolute) {
    Testing::TempDir work("norvane-launcher-work");
    WriteBytes(work.File("x.z64"), Z64("VINTARI BREVAST 2"));
    Open();
    Frame();
    const Port::FileFilter filters[2] = {{"N64 ROM (.z64)", "z64"}, {"All files", "*"}};
    {
        // The guard remembers the working folder when it is built and restores it when the block
        // ends. A failed ASSERT returns from the middle of the block, and the destructor still
        // runs then. Without it, later tests would run in a folder that has been deleted.
        struct InFolder {
            fs::path before = fs::current_path();
            ~InFolder() { fs::current_path(before); }
        } in_work;
        fs::current_path(work.Path());
        ASSERT_TRUE(Port::OpenFileDialog(&settings.rom, filters, "", 0));
        Frame();
        Type("x.z64");
        Frame();
    }
    // The block has ended, so the working folder is the old one again. A path kept as "x.z64"
    // would now name nothing, both here and after the settings are loaded back.
    EXPECT_EQ(settings.rom, work.File("x.z64"));
    const LauncherSettings again = launcher_settings_load();
    EXPECT_EQ(again.rom, work.File("x.z64"));
    EXPECT_TRUE(fs::is_regular_file(again.rom));
}

// A path typed through a link to a folder elsewhere names the file the system opens there, and so
// does the path kept: "link/.." is not folded away by its letters.
TEST_F(LauncherWindowTest, APathTypedThroughALinkIsKeptAsTheSystemOpensIt) {
    Testing::TempDir place("norvane-launcher-link");
    // The link will point at "inner", so its parent as the system sees it is "elsewhere" and not
    // the folder the link lies in. That difference is what this test relies on.
    fs::create_directories(place.Path() / "elsewhere" / "inner");
    // MakeSymlink returns an empty string on success and the reason otherwise. Some systems do not
    // let an ordinary user create links, so the test is skipped there instead of failing.
    if (const std::string why = Testing::MakeSymlink(place.Path() / "elsewhere" / "inner", File("link")); !why.empty()) {
        GTEST_SKIP() << "no symbolic link here: " << why;
    }
    // The image lies in "elsewhere", where "link/.." leads when the link is followed. Folding the
    // path by its text would give "image one.z64" beside the link, and there is no such file.
    WriteBytes((place.Path() / "elsewhere" / "image one.z64").string(), Z64("VINTARI BREVAST 2"));
    Open();
    Frame();
    const Port::FileFilter filters[2] = {{"N64 ROM (.z64)", "z64"}, {"All files", "*"}};
    ASSERT_TRUE(Port::OpenFileDialog(&settings.rom, filters, "", 0));
    Frame();
    Type(File("link/../image one.z64"));
    Frame();
    // The bytes are compared and not the path, since several spellings can name the same file.
    // What counts is that the kept path opens the image that was typed, now and after loading the
    // settings again.
    EXPECT_EQ(Testing::LauncherFiles::ReadBytes(settings.rom), Z64("VINTARI BREVAST 2")) << settings.rom;
    const LauncherSettings again = launcher_settings_load();
    EXPECT_EQ(Testing::LauncherFiles::ReadBytes(again.rom), Z64("VINTARI BREVAST 2")) << again.rom;
}

// One dialog can be pending at a time, and its answer goes to the string that was given when it
// was opened. The test follows an answer into a slot, then a save import that works and one that
// is refused.
TEST_F(LauncherWindowTest, DialogAnswersReachTheirTargetOnce) {
    Open();
    Frame();
    settings.slots[1].rom = File("old.gb");
    settings.slots[1].enabled = false;
    const Port::FileFilter filters[2] = {{"a", "a"}, {"b", "*"}};
    ASSERT_TRUE(Port::OpenFileDialog(&settings.slots[1].rom, filters, "", 0));
    // No frame has run since the first call, so that dialog is still waiting. The refused call
    // must not redirect the coming answer to the ROM setting.
    EXPECT_FALSE(Port::OpenFileDialog(&settings.rom, filters, "", 0)) << "one dialog at a time";
    Port::launcher_dialog_answer(File("new.gb"));
    Frame();
    EXPECT_EQ(settings.slots[1].rom, File("new.gb"));
    EXPECT_FALSE(settings.slots[1].enabled) << "a slot that had an image keeps its switch";
    // The flag covers just the frame that took the answer over. The following frame clears it, so
    // one answer counts as one change.
    EXPECT_TRUE(launcher->SettingsChangedThisFrame());
    Frame();
    EXPECT_FALSE(launcher->SettingsChangedThisFrame());

    // An import copies the save beside the launcher; a refused one keeps the old save.
    const std::string raw = File("Raw Save.fla");
    WriteBytes(raw, Testing::LauncherFiles::FlashWithSettings(0xC1A0));
    ASSERT_TRUE(Port::OpenFileDialog(&settings.save, filters, "", 1));
    Port::launcher_dialog_answer(raw);
    Frame();
    // The setting points at the copy and not at the chosen file: "Raw Save.fla" becomes "Raw
    // Save-imported.flash" in the "saves" folder. The player's own file can change afterwards
    // without touching the game's save, and the next step does overwrite it.
    EXPECT_EQ(settings.save, (fs::path(Folder()) / "saves" / "Raw Save-imported.flash").string());
    const std::string before = settings.save;
    // Ten bytes are far from the 128 KiB a raw save needs, so the import under the same name must
    // fail without replacing the setting.
    WriteBytes(raw, Bytes(10));
    ASSERT_TRUE(Port::OpenFileDialog(&settings.save, filters, "", 1));
    Port::launcher_dialog_answer(raw);
    Frame();
    EXPECT_EQ(settings.save, before);
    // The size is asserted before the first box is read, since indexing an empty list would be
    // undefined. It also shows that the good import opened no box.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Could not import Brevast 2 save");
    EXPECT_EQ(boxes[0].text, "Cannot read a raw 128 KiB Brevast 2 cartridge save from that file.");
}

// The answer is handed over on a second thread while this one keeps drawing frames, as a system
// dialog's callback may do. The values are simple because the test is about the hand-over itself.
TEST_F(LauncherWindowTest, DialogRecordTakesAnswersFromAnotherThread) {
    Open();
    const Port::FileFilter filters[2] = {{"a", "a"}, {"b", "*"}};
    for (int round = 0; round < 20; round++) {
        // Opening is refused while an earlier dialog is still pending, so frames are run until the
        // record is free again.
        while (!Port::OpenFileDialog(&settings.languageRom, filters, "", 0)) {
            Frame();
        }
        // Each round answers with its own text, so an answer left from an earlier round cannot end
        // the wait below. The thread uses "round" by reference, which is why it has to be joined
        // before the loop moves on.
        std::thread answer([&] { Port::launcher_dialog_answer("/r/" + std::to_string(round)); });
        // The target string is read on this thread, between frames. The frame is what carries the
        // answer from the shared record into the setting, so the loop has to keep drawing.
        while (settings.languageRom != "/r/" + std::to_string(round)) {
            Frame();
        }
        answer.join();
    }
}

TEST_F(LauncherWindowTest, BottomBarTextsAndRenderer) {
    // "Save: " + 24 characters is exactly 30 and shown whole; one more is cut at a code point.
    const std::string whole = std::string("\xC3\xA9") + std::string(17, 'a') + ".flash";
    // The name is 1 + 17 + 6 = 24 characters but 25 bytes, because the first one takes two bytes
    // in UTF-8. It is shown whole only if the limit counts characters.
    settings.save = File(whole);
    Open();
    Frame();
    EXPECT_NE(Text("Save: " + whole), nullptr);
    // This name has 28 characters, 34 with "Save: " in front. The bar keeps the first 27 and adds
    // three dots, which makes 30 again. The cut falls between the two accented letters and leaves
    // the first one complete.
    const std::string longer = std::string(20, 'a') + "\xC3\xA9\xC3\xA9" + ".flash";
    settings.save = File(longer);
    Frame();
    EXPECT_NE(Text("Save: " + std::string(20, 'a') + "\xC3\xA9..."), nullptr);

    // The renderer button walks the offered list and wraps; a change offers a restart.
    Click(716.0f + 64.0f, 456.0f + 12.0f);
    EXPECT_EQ(settings.renderer, 4);
    // The choice is stored with the click that makes it, so it is already there when the restart
    // button is pressed.
    EXPECT_EQ(CVarGetInteger("gLauncher.Renderer", 0), 4);
    Click(716.0f + 64.0f, 486.0f + 12.0f);
    EXPECT_TRUE(restart);
    settings.renderer = 3;
    Click(716.0f + 64.0f, 456.0f + 12.0f);
    // From 3 the next step is 2, so the button follows the order of the offered list and not
    // rising numbers.
    EXPECT_EQ(settings.renderer, 2);

    // A renderer that failed at this start is named, with the one in use; no restart for it.
    settings.renderer = 4;
    // The notice names renderer 4, which is also the chosen one. The bar then shows a short form,
    // and the renderer actually in use, in place of the restart offer.
    launcher->SetRendererNotice(4, "Vulkan could not start: the Vulkan driver lists no graphics device.");
    Frame();
    EXPECT_NE(Text("Vulkan unavailable"), nullptr);
    EXPECT_NE(Text("Active: OpenGL"), nullptr);
}

// Four slots cover four kinds of card: a German cartridge with a save, a Korean one that is
// switched off, and two files that are no cartridges with save names on either side of the length
// limit.
TEST_F(LauncherWindowTest, CardShowsTheCartridgeAndItsTrainer) {
    settings.debug = true;
    const std::string german = File("Tamber (G).gb");
    WriteBytes(german, GbRom("VINTARI TAMBER", 3, 0, 1, 'A'));
    // The slot's save field stays empty below. The trainer on the card comes from this file
    // because it has the ROM's name with the ending .sav.
    WriteBytes(File("Tamber (G).sav"), Gen1Save());
    settings.slots[0] = {true, german, ""};
    const std::string korean = File("k.gbc");
    WriteBytes(korean, GbRom("VINTARI_HML", 3, 0, 1, 'K'));
    // Switched off, so the card is drawn faded. Its colours then differ from the plain palette
    // colour, which the vertex count below depends on.
    settings.slots[1] = {false, korean, ""};
    const std::string junk = File("junk.gb");
    // A hundred bytes do not even reach the end of a Game Boy header at 0x150, so the file cannot
    // be read as a cartridge.
    WriteBytes(junk, Bytes(100));
    settings.slots[2] = {true, junk, File("eighteen-chars.sav")};
    // The name has 19 characters, one more than fits, and is shown as its first 15 with three
    // dots. The slot before it has exactly 18 and is shown whole.
    settings.slots[3] = {true, junk, File("nineteen-chars1.sav")};

    // A synthetic picture: 4 x 2 pixels, index 2 in colour 0x112233.
    Port::launcher_set_picture_extractor([](const std::vector<uint8_t>&, Port::EditionPicture& p, bool) {
        p.width = 4;
        p.height = 2;
        // The top row is 0, 2, 2, 0, so colour 2 forms a single run two pixels wide. Drawing by
        // runs needs one rectangle for it where drawing by pixels would need two.
        p.base = {0, 2, 2, 0, 1, 1, 1, 1};
        p.palette[2] = 0x112233;
    });
    Open();
    Frame();
    EXPECT_NE(Text("Vintari Tambra"), nullptr);
    EXPECT_NE(Text("IVO"), nullptr);
    EXPECT_NE(Text("01234"), nullptr);
    EXPECT_NE(Text("Controller 1"), nullptr);
    EXPECT_NE(Text("Vintari Hemlar (Korea)"), nullptr);
    EXPECT_NE(Text("Transfer Pak · controller 2"), nullptr);
    EXPECT_EQ(Count("Not a Game Boy ROM"), 2);
    EXPECT_NE(Text("eighteen-chars.sav"), nullptr);
    EXPECT_NE(Text("nineteen-chars1..."), nullptr);

    // The picture's runs are drawn in their palette colours.
    ImGuiWindow* window = Testing::FindImGuiWindow("##launcher");
    ASSERT_NE(window, nullptr);
    int coloured = 0;
    // A filled rectangle has four vertices, so three cards give 12. The comparison includes full
    // opacity and therefore leaves out the faded card of slot 1. The two files that are no
    // cartridges count too, as this extractor ignores the ROM it is given.
    for (const ImDrawVert& v : window->DrawList->VtxBuffer) {
        coloured += v.col == IM_COL32(0x11, 0x22, 0x33, 255) ? 1 : 0;
    }
    EXPECT_EQ(coloured, 3 * 4) << "one rectangle for the run of two, on each of the three opaque cards";

    // "x" takes the cartridge out.
    Click(16.0f + 246.5f / 2.0f + 36.0f + 17.0f, 58.0f + 182.0f + 13.0f);
    // Taking the cartridge out clears the path and the switch together, so no slot is left on
    // without an image.
    EXPECT_EQ(settings.slots[0].rom, "");
    EXPECT_FALSE(settings.slots[0].enabled);
}

TEST_F(LauncherWindowTest, TurningAnEmptySlotOnAsksForAnImage) {
    Open();
    Frame();
    Click(16.0f + 246.5f - 56.0f + 8.0f, 58.0f + 11.0f + 8.0f);
    // The click asks for an image first and leaves the switch off. Only an accepted file turns the
    // slot on, so cancelling has nothing to undo.
    EXPECT_FALSE(settings.slots[0].enabled);
    EXPECT_NE(Testing::FindImGuiWindow("Open a file##launcher-path"), nullptr);
    // Escape closes the entry without an answer, and the slot stays as empty as it was.
    Testing::Press(ImGuiKey_Escape);
    Frame();
    Testing::Release(ImGuiKey_Escape);
    Frame();
    Frame();
    EXPECT_EQ(settings.slots[0].rom, "");
    EXPECT_FALSE(settings.slots[0].enabled);
}

TEST(LauncherHelpers, NamesUrlsAndCuts) {
    // An empty path is shown as "-", while a path that ends in a slash has an empty file name.
    // Callers have to expect both.
    EXPECT_EQ(Port::PathFileName(""), "-");
    EXPECT_EQ(Port::PathFileName("/a/b/c.flash"), "c.flash");
    EXPECT_EQ(Port::PathFileName("/a/b/"), "");
    EXPECT_EQ(Port::FolderUrl("/home/u/My Saves"), "file:///home/u/My%20Saves");
    EXPECT_EQ(Port::FolderUrl("C:\\Users\\u"), "file:///C:/Users/u");
    // Characters outside ASCII are escaped byte by byte, so the two UTF-8 bytes of one letter
    // become %C3%A9. The signs ~ _ . - need no escape in a URL and stay as they are.
    EXPECT_EQ(Port::FolderUrl("/t/\xC3\xA9~_.-"), "file:///t/%C3%A9~_.-");
    struct Cut {
        std::string text;
        std::string shown;
    };
    // The limit is 18 characters, and a longer text keeps 15 and gets three dots. The last case
    // has 14 + 5 = 19 characters in 24 bytes; a cut after 15 bytes would split the first accented
    // letter in half.
    const Cut cuts[] = {{std::string(18, 'x'), std::string(18, 'x')},
                        {std::string(19, 'x'), std::string(15, 'x') + "..."},
                        {std::string(14, 'x') + "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", std::string(14, 'x') + "\xC3\xA9..."}};
    for (const Cut& c : cuts) {
        EXPECT_EQ(Port::CutText(c.text, 18, 15), c.shown);
    }
    EXPECT_EQ(Port::LanguageNativeName("de"), "Deutsch");
    // An unknown language gives back the text id itself, which lets a caller tell that there is no
    // name for it.
    EXPECT_EQ(Port::LanguageNativeName("xx"), "LANGUAGE_NATIVE_XX");
}

TEST(LauncherHelpers, PadNavigationScoresDistanceNotRows) {
    const std::vector<ImVec2> items = {{100, 100}, {300, 100}, {150, 160}};
    // Moving right from (100, 100), item 1 is in the same row but 200 away, while item 2 is 50
    // across and 60 down, about 78 away. The nearer one wins although it is in another row.
    EXPECT_EQ(Port::PadNavigationTarget(items, 0, 1, 0), 2);
    // Nothing lies to the left of the first item, and -1 says so. Callers have to check for it
    // before using the result as an index.
    EXPECT_EQ(Port::PadNavigationTarget(items, 0, -1, 0), -1);
    EXPECT_EQ(Port::PadNavigationTarget(items, 0, 0, 1), 2);
    // Both upper items are 60 higher, so the sideways distance decides: 50 to item 0 against 150
    // to item 1.
    EXPECT_EQ(Port::PadNavigationTarget(items, 2, 0, -1), 0);
}

TEST(LauncherHelpers, CardTextFromHeaderAndSave) {
    struct Case {
        const char* what;
        Bytes header;
        std::string path;
        std::string name;
    };
    // The second case has the same header as the first, and only "(Germany)" in the file name
    // changes the result. The second-generation German title is recognised by its region letter
    // 'D' instead. A title that is not in the tables is shown as it stands, and a blank one gets a
    // fixed text.
    const Case cases[] = {
        {"first generation", GbRom("VINTARI LINTOR", 3, 0, 1, 'A'), "/c/lintor.gb", "Vintari Lintor"},
        {"German by name", GbRom("VINTARI LINTOR", 3, 0, 1, 'A'), "/c/Lintor (Germany).gb", "Vintari Lintra"},
        {"Japanese first generation", GbRom("VINTARI PARSEL", 3, 0, 0, 'A'), "/c/p.gb", "Vintari Parsel (Japan)"},
        {"German second generation", GbRom("VINTARI_DVR", 3, 0, 1, 'D'), "/c/d.gbc", "Vintari Dovra"},
        {"unknown title", GbRom("OTHER GAME", 3, 0, 1, 0), "/c/o.gb", "OTHER GAME"},
        {"blank title", GbRom("", 3, 0, 1, ' '), "/c/o.gb", "Unknown cartridge"},
    };
    for (const Case& c : cases) {
        // Only the first 0x150 bytes are passed on, which is the cartridge header. The card's name
        // has to come from these and the path alone.
        const Bytes head(c.header.begin(), c.header.begin() + 0x150);
        EXPECT_EQ(Port::CartridgeCardText(c.path, head, {}).name, c.name) << c.what;
    }
    const Bytes head = GbRom("VINTARI TAMBER", 3, 0, 1, 'A');
    const Port::CardText text = Port::CartridgeCardText("/c/t.gb", Bytes(head.begin(), head.begin() + 0x150), Gen1Save());
    EXPECT_EQ(text.trainer, "IVO");
    EXPECT_EQ(text.id, "01234");
    Bytes broken = Gen1Save();
    // One flipped bit in the stored checksum leaves the name and ID readable, yet the card shows
    // no trainer. A save that fails its check is not trusted for any field.
    broken[0x3523] ^= 1;
    EXPECT_EQ(Port::CartridgeCardText("/c/t.gb", Bytes(head.begin(), head.begin() + 0x150), broken).trainer, "");
}

// The card's trainer comes from a save that passes its layout's check (sealed as its cartridges
// seal it): not with a summed byte changed, and never from a Japanese first-generation release's,
// whose fields are not known.
TEST(LauncherHelpers, CardTrainerFromASaveItsLayoutChecks) {
    for (const SynthCart::GbSaveCheck& c : SynthCart::kGbSaveChecks) {
        SCOPED_TRACE(c.what);
        const Bytes rom = SynthCart::GbEditionRom(c.kind, c.japanese);
        const Bytes head(rom.begin(), rom.begin() + 0x150);
        Bytes save = SynthCart::GbCheckedSave(c);
        // The ID lies at 0x2009 in a second-generation save and at 0x2605 in a first-generation
        // one.
        const uint32_t id_at = c.second ? 0x2009 : 0x2605;
        char id[8];
        // The shift binds tighter than the "or", so this is the high byte times 256 plus the low
        // byte. The result is at most 65535, five digits, and fits the buffer with its end mark.
        std::snprintf(id, sizeof id, "%05d", save[id_at] << 8 | save[id_at + 1]);
        EXPECT_EQ(Port::CartridgeCardText("/c/c.gb", head, save).id, c.japanese ? "" : id);
        // A single changed bit breaks the check, and the ID that was shown a moment ago must be
        // gone, although its own bytes are untouched.
        save[c.sum_end] ^= 0x10;
        EXPECT_EQ(Port::CartridgeCardText("/c/c.gb", head, save).id, "");
    }
}

TEST(LauncherHelpers, ScriptLines) {
    const std::vector<LauncherScriptEntry> entries = launcher_parse_script(
        "# comment\n\n10 click 100 200\r\n12 key Ctrl+S   \nnoblank\n3x text hello world\n20 quit\n");
    // Seven lines go in and four entries come out: the comment, the empty line and the line
    // without a blank are dropped. The carriage return and the trailing blanks do not become part
    // of an argument.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].pass, 10);
    EXPECT_EQ(entries[0].command, "click");
    EXPECT_EQ(entries[0].argument, "100 200");
    EXPECT_EQ(entries[1].argument, "Ctrl+S");
    // The leading digits of "3x" are taken as the pass and the rest of the word is ignored. The
    // entries stay in the order they were written, so pass 3 follows pass 12 and a reader must not
    // expect them sorted.
    EXPECT_EQ(entries[2].pass, 3);
    EXPECT_EQ(entries[2].argument, "hello world");
    EXPECT_EQ(entries[3].command, "quit");
    EXPECT_EQ(entries[3].argument, "");
}

TEST_F(LauncherWindowTest, HandOverSetsTheGameVariables) {
    // Cleared first, because a value inherited from the shell would look like one the hand-over
    // had set.
    for (const char* name : {"PORT_GB_ROM", "PORT_GB_SAVE", "PORT_GB_ROM2", "PORT_GB_SAVE2", "PORT_GB_ROM3"}) {
        unsetenv(name);
    }
    // A variable that is already set wins over the settings. The different image chosen further
    // down must not replace it.
    Env("PORT_LANGUAGE_ROM", "/kept.z64");
    settings.save = File("deep/saves/n.flash");
    // The save is left empty, so the hand-over derives it from the ROM: "/carts/cart.gb" gives
    // "/carts/cart.sav". Slot 1 is player 2, hence the 2 at the end of its variables; player 1's
    // have no number.
    settings.slots[1] = {true, "/carts/cart.gb", ""};
    // This slot is on but has no image, so it must not produce a variable at all.
    settings.slots[2] = {true, "", ""};
    settings.languageRom = "/other.z64";
    launcher_hand_over(settings);
    EXPECT_EQ(rt_env_path("PORT_FLASH_FILE"), settings.save);
    // The folder of the save is created here, since it did not exist before and the game could not
    // write its file into it otherwise.
    EXPECT_TRUE(fs::is_directory(File("deep/saves")));
    EXPECT_EQ(rt_env_path("PORT_GB_ROM2"), "/carts/cart.gb");
    EXPECT_EQ(rt_env_path("PORT_GB_SAVE2"), "/carts/cart.sav");
    EXPECT_EQ(rt_env_raw("PORT_GB_ROM"), nullptr);
    EXPECT_EQ(rt_env_raw("PORT_GB_ROM3"), nullptr);
    EXPECT_EQ(rt_env_path("PORT_LANGUAGE_ROM"), "/kept.z64");
    // The environment belongs to the whole process, so whatever is left set would be seen by the
    // tests that run later.
    unsetenv("PORT_LANGUAGE_ROM");
    unsetenv("PORT_GB_ROM2");
    unsetenv("PORT_GB_SAVE2");
}

TEST_F(LauncherWindowTest, ActionRowsPlaceTheirDescriptionsAndMoveDown) {
    Open();
    std::vector<Port::DrawnText> drawn;
    float after = 0.0f;
    // Rows can only be drawn inside a running ImGui frame, so the calls are made from a scripted
    // window and their results are copied out to be checked afterwards.
    auto script = std::make_shared<Testing::ScriptWindow>([&](int frame) {
        if (frame != 1) {
            return;
        }
        Port::LauncherWindow::ActionCursor cursor{100.0f, 50.0f, 34.0f, 600.0f};
        launcher->ActionRow(cursor, "One", "A single line");
        launcher->ActionRow(cursor, "Two", "First line\nsecond line");
        after = cursor.y;
        // The last two texts are the two descriptions. They are copied because the launcher's
        // record is filled anew by later frames.
        drawn.assign(launcher->DrawnTexts().end() - 2, launcher->DrawnTexts().end());
    });
    script->Init(nlohmann::json::object());
    headless->AddGuiWindow(script);
    Frame();
    Frame();
    // The script refers to local variables of this test, so its window has to leave the GUI before
    // they go out of scope.
    headless->RemoveGuiWindow(script->GetName());
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[0].x, 280.0f);
    // A single line is centred in the 34 high row: 50 + (34 - 14) / 2 = 60. The two-line
    // description starts at the top of its own row instead, at 50 + 34 + 8 = 92.
    EXPECT_EQ(drawn[0].y, 50.0f + (34.0f - 14.0f) / 2.0f);
    EXPECT_EQ(drawn[1].y, 50.0f + 34.0f + 8.0f);
    EXPECT_EQ(drawn[1].colour, 0x8B95A3u);
    // Each row moves the cursor by 34 + 8 = 42, so two rows end at 134. The second line of a
    // description does not make its row taller.
    EXPECT_EQ(after, 50.0f + 2.0f * (34.0f + 8.0f));
}

TEST(LauncherHelpers, PromptTextsFillTheLanguageNames) {
    // The stand-in texts are English and an unknown id comes back as itself, so the id carries the
    // placeholders here.
    const Port::PromptLanguages pair{"de", "it"};
    // The pair gives the system's language first and the image's second, so {locale} is German and
    // {rom} is Italian. {a_rom} brings its own article, "an Italian" here and "a German" below, so
    // a text must not add one.
    EXPECT_EQ(Port::LanguagePromptText(pair, "Use {a_rom} image in {locale}? {rom}", "en"),
              "Use an Italian image in German? Italian");
    EXPECT_EQ(Port::LanguagePromptText({"fr", "de"}, "{a_rom}", "en"), "a German");
    EXPECT_EQ(Port::BilingualPromptText(pair, "{rom}"), "Italian") << "the same in both languages: one line";
}

TEST_F(LauncherWindowTest, FontChoiceFollowsTheScaleAndTheHeight) {
    ASSERT_EQ(launcher_font_table().size(), 8u);
    const struct {
        float wanted;
        float scale;
    } choices[] = {{1.1f, 1.0f}, {0.0f, 0.625f}, {1.3f, 1.25f}, {1.4f, 1.5f}, {9.0f, 3.0f}, {0.7f, 0.75f}};
    // The closest prepared scale is taken: 1.4 is 0.15 from 1.25 but 0.1 from 1.5, so Body becomes
    // 13 x 1.5 = 19.5 and Title 48. Wishes outside the range end at 0.625 or 3.0.
    for (const auto& c : choices) {
        choose_launcher_fonts(c.wanted);
        EXPECT_FLOAT_EQ(launcher_current_font(Port::LauncherFont::Body).size, 13.0f * c.scale) << c.wanted;
        EXPECT_FLOAT_EQ(launcher_current_font(Port::LauncherFont::Title).size, 32.0f * c.scale) << c.wanted;
    }
    EXPECT_NE(launcher_current_font(Port::LauncherFont::Small).font, nullptr);
    const struct {
        float height;
        float size;
    } heights[] = {{20.0f, 20.0f}, {5.0f, 10.0f}, {15.3f, 16.0f}, {100.0f, 48.0f}};
    // Picking by height does not depend on the scale chosen before. Heights below the prepared
    // range get 10 and those above it get 48.
    for (const auto& c : heights) {
        EXPECT_FLOAT_EQ(launcher_font_for_height(c.height).size, c.size) << c.height;
    }
    // After the reset a lookup returns no font, so the fonts have to be set up again before
    // anything is drawn with them.
    launcher_fonts_reset_for_tests();
    EXPECT_EQ(launcher_font_for_height(20.0f).font, nullptr);
}

TEST_F(LauncherWindowTest, FontsHaveTheSignsAndLanguageNamesAndKeepTheirUnits) {
    Open();
    Frame();
    ImFont* sub = launcher_current_font(Port::LauncherFont::Sub).font;
    ASSERT_NE(sub, nullptr);
    std::string names = "\u2640\u2642";
    for (const char* code : {"EN", "ES", "FR", "DE", "IT", "PT", "JP", "KO"}) {
        names += port_text((std::string("LANGUAGE_NATIVE_") + code).c_str(), "en");
    }
    // The loop has no step of its own: the decoder returns how many bytes it read, and that moves
    // the pointer on to the next character.
    for (const char* at = names.c_str(); *at != '\0';) {
        unsigned int c = 0;
        at += ImTextCharFromUtf8(&c, at, nullptr);
        EXPECT_TRUE(sub->IsGlyphInFont(static_cast<ImWchar>(c))) << std::hex << c;
    }
    // The same text measures the same design width at every scale.
    float width = 0.0f;
    for (float s : {1.0f, 0.8f, 2.3f}) {
        // Scaling both sides of the 1060 x 556 canvas by the same factor leaves no spare border,
        // so the launcher's scale is exactly that factor.
        headless->displaySize = ImVec2(1060.0f * s, 556.0f * s);
        Frame();
        Frame();
        ASSERT_FLOAT_EQ(launcher->Scale(), s);
        const Port::LauncherFontChoice body = launcher_current_font(Port::LauncherFont::Body);
        // The text is measured at its size on the screen, for example 13 x 2.3 = 29.9, and divided
        // by the scale to get back to design units. A layout made for one scale then holds at the
        // others.
        const float w = body.font->CalcTextSizeA(13.0f * s, FLT_MAX, 0.0f, "Transfer Pak cartridge").x / s;
        if (width == 0.0f) {
            width = w;
        }
        // The first scale sets the reference, and the others may differ by 4 percent.
        EXPECT_NEAR(w, width, width * 0.04f) << s;
    }
}

namespace {

// The prompt's buttons lie under its texts: 18 units below the last one, 52 apart.
float PromptButtonTop(const Port::LauncherWindow& launcher) {
    // The prompt has to be the last thing drawn, so a frame that shows it must have run before
    // this is called. After a click that changes the text, the position has to be asked for again.
    const Port::DrawnText& last = launcher.DrawnTexts().back();
    ImFont* sub = launcher_current_font(Port::LauncherFont::Sub).font;
    // The text wraps at 612, which is the 660 wide panel less 24 on each side. The height after
    // wrapping decides where the buttons go.
    return last.y + sub->CalcTextSizeA(16.0f, FLT_MAX, 612.0f, last.text.c_str()).y + 18.0f;
}

}  // namespace

TEST_F(LauncherWindowTest, LanguagePromptAsksOnceWithAnAcceptedImage) {
    // A null opening means that no prompt may appear: the system speaks English, the text is
    // already in its language, or, as with "nl", there is nothing to offer. Having chosen Spanish
    // on a Portuguese system still leads to the question.
    const struct {
        const char* system;
        const char* text;
        const char* opening;
    } cases[] = {
        {"de", "", "You have loaded an English ROM, but your system language is set to German. An AI"},
        {"jp", "", "You have loaded an English ROM, but your system language is set to Japanese. An AI"},
        {"ko", "", "Your system language is set to Korean."},
        {"pt", "es", "Your system language is set to Portuguese."},
        {"en", "", nullptr},
        {"de", "de", nullptr},
        {"nl", "", nullptr},
    };
    Env("PORT_ANY_ROM", "1");
    const std::string rom = File("game.z64");
    WriteBytes(rom, Z64("VINTARI BREVAST 2"));
    for (const auto& c : cases) {
        // Every case starts from the stored settings and a new launcher window, so nothing decided
        // in an earlier case carries over.
        settings = launcher_settings_load();
        settings.rom = rom;
        settings.systemLanguage = c.system;
        settings.textLanguage = c.text;
        settings.languagePrompted = false;
        if (launcher) {
            headless->RemoveGuiWindow(launcher->GetName());
        }
        Open();
        Frame();
        EXPECT_EQ(launcher->LanguagePromptPending(), c.opening != nullptr) << c.system;
        if (c.opening != nullptr) {
            ASSERT_FALSE(launcher->DrawnTexts().empty());
            EXPECT_EQ(launcher->DrawnTexts().back().text.rfind(c.opening, 0), 0u) << c.system;
        }
    }
    if (launcher) {
        headless->RemoveGuiWindow(launcher->GetName());
    }

    // German: no image yet, no prompt; once one is accepted, Yes, then the closing note and OK.
    settings = launcher_settings_load();
    settings.systemLanguage = "de";
    Open();
    Frame();
    EXPECT_FALSE(launcher->LanguagePromptPending());
    settings.rom = rom;
    // The path was set directly and not through the dialog, so the launcher is told to look at the
    // files again. The prompt waits for an accepted image.
    launcher->RecheckFiles();
    Frame();
    ASSERT_TRUE(launcher->LanguagePromptPending());
    // The reference points into the launcher's record and is used before the next click draws a
    // new frame.
    const Port::DrawnText& question = launcher->DrawnTexts().back();
    EXPECT_EQ(question.x, 224.0f);
    EXPECT_NE(question.text.find("\nWould you like to use the AI-generated translation?"), std::string::npos);
    // Yes is the second button, 52 below the first, and 21 more reaches its middle.
    Click(224.0f + 306.0f, PromptButtonTop(*launcher) + 52.0f + 21.0f);
    Frame();
    EXPECT_EQ(settings.textLanguage, "de");
    EXPECT_TRUE(settings.languagePrompted);
    // Answering does not close the prompt yet. It stays pending for the closing note, and the OK
    // click below ends it.
    EXPECT_TRUE(launcher->LanguagePromptPending());
    EXPECT_EQ(launcher->DrawnTexts().back().text.rfind("You can change this at any time", 0), 0u);
    Click(200.0f + 660.0f - 24.0f - 80.0f, PromptButtonTop(*launcher) + 21.0f);
    Frame();
    EXPECT_FALSE(launcher->LanguagePromptPending());
    EXPECT_NE(Text("ROM OK"), nullptr) << "the launcher is back";

    // Read back from the store, so this shows what a later start would find and not just what is
    // in memory.
    const LauncherSettings stored = launcher_settings_load();
    EXPECT_EQ(stored.textLanguage, "de");
    EXPECT_TRUE(stored.languagePrompted) << "the next start asks nothing";
}

TEST_F(LauncherWindowTest, ResolutionChoicesSwitchTheScaling) {
    // The fields used here are mode, multiple, height and upscaling (0 Integer, 1 Sharp, 2
    // Smooth). A choice replaces the value of its own mode and leaves the other's: going to 2x
    // keeps the height 1080 for later. Smooth gives way to Integer on entering a multiple, and
    // Integer to Smooth on leaving it.
    const struct {
        ResolutionSettings from;
        int mode;
        int value;
        ResolutionSettings to;
    } cases[] = {
        {{0, 1, 1080, 1.0f, 2}, 1, 2, {1, 2, 1080, 1.0f, 0}},   // into a multiple: Integer
        {{1, 3, 1080, 1.0f, 0}, 2, 1080, {2, 3, 1080, 1.0f, 2}}, // out of Integer: Smooth
        {{1, 3, 720, 1.0f, 1}, 2, 1080, {2, 3, 1080, 1.0f, 1}},  // Sharp stays
        {{1, 3, 720, 1.0f, 1}, 1, 5, {1, 5, 720, 1.0f, 1}},
        {{2, 2, 720, 1.0f, 1}, 0, 0, {0, 2, 720, 1.0f, 1}},
    };
    for (const auto& c : cases) {
        engine_store_resolution(c.from);
        Port::ApplyResolutionChoice(c.mode, c.value);
        const ResolutionSettings r = engine_read_resolution();
        EXPECT_EQ(r.mode, c.to.mode) << c.mode << " " << c.value;
        EXPECT_EQ(r.multiple, c.to.multiple) << c.mode << " " << c.value;
        EXPECT_EQ(r.height, c.to.height) << c.mode << " " << c.value;
        EXPECT_EQ(r.upscale, c.to.upscale) << c.mode << " " << c.value;
    }
    // Match window is index 0 and a multiple has its own number as index, so 6x is 6. The heights
    // follow, with 1440 at 10. A value that is not offered, such as 8x or 1200, gives -1, which
    // the pages show as Custom.
    const struct {
        ResolutionSettings r;
        int index;
    } indices[] = {{{0, 8, 100, 1.0f, 2}, 0}, {{1, 6, 0, 1.0f, 2}, 6}, {{1, 8, 0, 1.0f, 2}, -1},
                   {{2, 1, 1440, 1.0f, 2}, 10}, {{2, 1, 1200, 1.0f, 2}, -1}};
    for (const auto& c : indices) {
        EXPECT_EQ(Port::ResolutionChoiceIndex(c.r), c.index);
    }
}

TEST_F(LauncherWindowTest, GraphicsPagePresetsAndWritesOnlyOnChange) {
    engine_store_resolution({0, 1, 1080, 1.0f, 2});
    CVarSetInteger("gMSAAValue", 4);
    Open();
    Frame();
    Click(340.0f + 50.0f, 526.0f + 13.0f);
    Frame();
    ASSERT_NE(Text("GRAPHICS"), nullptr);
    EXPECT_NE(Text("Current: Custom"), nullptr);
    Click(222.0f + 55.0f, 58.0f + 326.0f + 14.0f);
    const ResolutionSettings r = engine_read_resolution();
    EXPECT_EQ(r.mode, 1);
    EXPECT_EQ(r.multiple, 2);
    // The preset sets Smooth together with a multiple. It writes its values as a whole and does
    // not go through the switch to Integer that a single resolution choice makes.
    EXPECT_EQ(r.upscale, 2);
    EXPECT_EQ(CVarGetInteger("gMSAAValue", 0), 1);
    EXPECT_EQ(stub->msaa, 1);
    EXPECT_EQ(CVarGetInteger("gVsyncEnabled", 0), 1);
    EXPECT_FALSE(settings.smoothMotion);
    Frame();
    EXPECT_NE(Text("Current: Low-power"), nullptr);

    // Frames without a choice leave the file alone; a choice writes it.
    const fs::path config = gui.Dir().Path() / "norvane.cfg.json";
    // Deleting the file makes a write visible: if it exists after a frame, that frame wrote it.
    fs::remove(config);
    Frame();
    Frame();
    EXPECT_FALSE(fs::exists(config));
    // Buttons are 68 apart and rows 37 apart, so this is the third button of the fourth row, at
    // (374, 240).
    Click(206.0f + 2.0f * 68.0f + 32.0f, 58.0f + 58.0f + 3.0f * 37.0f + 13.0f);  // 4x
    EXPECT_EQ(CVarGetInteger("gMSAAValue", 0), 4);
    EXPECT_EQ(stub->msaa, 4);
    EXPECT_TRUE(fs::exists(config));

    // Smooth motion: off, or in-between pictures at 60, 120 or 144 a second.
    const float smoothRow = 58.0f + 58.0f + 5.0f * 37.0f + 13.0f;
    Click(206.0f + 2.0f * 68.0f + 32.0f, smoothRow);  // 120 Hz
    EXPECT_TRUE(settings.smoothMotion);
    EXPECT_EQ(settings.smoothRate, 120);
    Click(206.0f + 3.0f * 68.0f + 32.0f, smoothRow);  // 144 Hz
    EXPECT_EQ(settings.smoothRate, 144);
    Click(206.0f + 32.0f, smoothRow);  // Off
    EXPECT_FALSE(settings.smoothMotion);
    EXPECT_EQ(settings.smoothRate, 144) << "the rate stays for the next time it is on";

    Click(16.0f + 1028.0f - 108.0f + 47.0f, 58.0f + 9.0f + 13.0f);
    EXPECT_FALSE(launcher->PageOpen());
}

TEST_F(LauncherWindowTest, FirstRunAppliesTheRecommendationOnce) {
    // The name stands for Mesa's software renderer, so the recommendation is the modest one
    // checked below: the 1x multiple, Smooth upscaling, 2x antialiasing and no smooth motion.
    Env("PORT_DEBUG_GPU", "llvmpipe (LLVM 15.0.7)");  // a comma would start the memory field
    CVarSetInteger("gPort.Graphics.TunePending", 1);
    // Switched on beforehand so that the recommendation has something to turn off.
    settings.smoothMotion = true;
    Open();
    Frame();
    unsetenv("PORT_DEBUG_GPU");
    // The fallback of -1 comes back only when the variable is gone. A flag merely set to 0 would
    // fail here, and a flag that stayed would overwrite the player's own choices at the next
    // start.
    EXPECT_EQ(CVarGetInteger("gPort.Graphics.TunePending", -1), -1) << "removed";
    const ResolutionSettings r = engine_read_resolution();
    EXPECT_EQ(r.mode, 1);
    EXPECT_EQ(r.multiple, 1);
    EXPECT_EQ(r.upscale, 2);
    EXPECT_EQ(CVarGetInteger("gMSAAValue", 0), 2);
    EXPECT_EQ(stub->msaa, 2);
    EXPECT_FALSE(settings.smoothMotion);
}

TEST_F(LauncherWindowTest, SoundPageAppliesAtOnceAndWritesOncePerChange) {
    // 150 and 7 lie outside what the page offers. Opening it must not quietly correct them; only a
    // change made by the player does.
    CVarSetInteger("gSound.Master", 150);
    CVarSetInteger("gSound.Music", 0);
    CVarSetInteger("gSound.Delay", 7);
    Open();
    Frame();
    Click(234.0f + 48.0f, 526.0f + 13.0f);
    Frame();
    ASSERT_NE(Text("SOUND"), nullptr);
    EXPECT_EQ(CVarGetInteger("gSound.Master", 0), 150) << "shown as 100, kept until moved";
    const fs::path config = gui.Dir().Path() / "norvane.cfg.json";
    fs::remove(config);
    Frame();
    EXPECT_FALSE(fs::exists(config)) << "a frame without a change writes nothing";

    // A click on the Master slider's left end: the value reaches the sound output in that frame.
    Click(166.0f + 2.0f, 58.0f + 60.0f + 13.0f);
    EXPECT_EQ(CVarGetInteger("gSound.Master", -1), 0);
    EXPECT_EQ(sound_settings_current().master, 0);
    EXPECT_TRUE(fs::exists(config));

    const struct {
        float x;
        float y;
        const char* variable;
        int value;
    } choices[] = {
        {656.0f + 68.0f + 32.0f, 60.0f, "gSound.On", 0},                    // Off
        {656.0f + 36.0f, 60.0f + 2.0f * 74.0f, "gSound.Delay", 1},              // Short (7 showed as Long)
        {656.0f + 68.0f + 32.0f, 60.0f + 74.0f, "gSound.MuteInBackground", 1},  // Mute
    };
    for (const auto& c : choices) {
        // Removed before each click, so that every choice has to write the file itself.
        fs::remove(config);
        Click(c.x, 58.0f + c.y + 13.0f);
        EXPECT_EQ(CVarGetInteger(c.variable, -1), c.value) << c.variable;
        EXPECT_TRUE(fs::exists(config)) << c.variable;
    }
    EXPECT_FALSE(sound_settings_current().on);
    EXPECT_EQ(sound_settings_current().delay, 1);

    Click(30.0f + 45.0f, 58.0f + 326.0f + 14.0f);  // Defaults
    const SoundSettings now = sound_settings_current();
    // Defaults restores the settings that were changed above, and also the music volume of 0 that
    // was set before the page was opened.
    EXPECT_EQ(now.master, 100);
    EXPECT_EQ(now.music, 100);
    EXPECT_TRUE(now.on);
    EXPECT_FALSE(now.muteInBackground);
    EXPECT_EQ(now.delay, 0);
    Frame();
    EXPECT_NE(Text("Stereo or mono: the game's own Options menu."), nullptr);
}

TEST_F(LauncherWindowTest, ContinuesGlitchAsksBeforeItComesBack) {
    Open();
    Frame();
    Click(560.0f + 62.0f, 526.0f + 13.0f);
    Click(30.0f + 114.0f + 55.0f, 58.0f + 56.0f + 13.0f);  // Gameplay
    const float off = 206.0f + 68.0f + 32.0f;
    const float row = 58.0f + 98.0f + 13.0f;
    // Switching the fix off brings the glitch back, so the first click only asks. The setting
    // stays on until Yes is pressed.
    Click(off, row);
    Frame();
    ASSERT_NE(Text("Are you sure you want to re-enable the infinite continues glitch?"), nullptr);
    EXPECT_EQ(enh_continue_glitch_fix_enabled(), 1) << "nothing changes yet";
    Click(144.0f + 47.0f, 58.0f + 239.0f + 14.0f);  // No
    Frame();
    EXPECT_EQ(enh_continue_glitch_fix_enabled(), 1);
    Click(off, row);
    Click(40.0f + 47.0f, 58.0f + 239.0f + 14.0f);  // Yes
    EXPECT_EQ(enh_continue_glitch_fix_enabled(), 0);
    // The warning is remembered only after Yes. The No before it left the question in place, which
    // is why the second click on Off asked again.
    EXPECT_EQ(CVarGetInteger("gEnhancements.ContinueGlitchWarned", 0), 1);
    Click(206.0f + 32.0f, row);  // On
    EXPECT_EQ(enh_continue_glitch_fix_enabled(), 1);
    Click(off, row);
    EXPECT_EQ(enh_continue_glitch_fix_enabled(), 0) << "once warned, Off takes effect at once";
    Frame();
    EXPECT_EQ(Text("Are you sure you want to re-enable the infinite continues glitch?"), nullptr);
}

TEST_F(LauncherWindowTest, AdditionsOpenOnTheirTabAndFollowTheirSwitches) {
    CVarSetInteger("gEnhancements.HueChoice", 5);
    // The page number is given as text and may be out of range: -2 still opens the page on a tab
    // with content.
    const struct {
        const char* tab;
        const char* shown;
    } cases[] = {{"7", "Hue choice"}, {"-2", "Order queueing"}, {"1", "Continues in castle"}};
    for (const auto& c : cases) {
        // The launcher is opened anew for each tab, since the variables say where it starts and do
        // not move a window that is already open.
        Env("PORT_LAUNCHER_OPEN_ENHANCEMENTS", "1");
        Env("PORT_LAUNCHER_ENHANCEMENTS_PAGE", c.tab);
        if (launcher) {
            headless->RemoveGuiWindow(launcher->GetName());
        }
        Open();
        Frame();
        Frame();
        EXPECT_NE(Text(c.shown), nullptr) << c.tab;
    }
    unsetenv("PORT_LAUNCHER_OPEN_ENHANCEMENTS");
    unsetenv("PORT_LAUNCHER_ENHANCEMENTS_PAGE");

    // A set switch wins over the stored choice, which is still written.
    Env("PORT_HARDER_RIVAL", "1");
    EXPECT_EQ(enh_harder_rival_enabled(), 1);
    enh_set_harder_rival(0);
    EXPECT_EQ(enh_harder_rival_enabled(), 1);
    // The stored choice is 0 although the switch still reports 1. Once the switch is emptied
    // below, the stored value takes effect.
    EXPECT_EQ(CVarGetInteger("gEnhancements.HarderRival", -1), 0);
    Env("PORT_HARDER_RIVAL", "");
    EXPECT_EQ(enh_harder_rival_enabled(), 0) << "an empty switch does not count";
    unsetenv("PORT_HARDER_RIVAL");
    CVarSetInteger("gEnhancements.GlcContinues", 5);
    EXPECT_EQ(enh_glc_continues_mode(), 1);
}

TEST_F(LauncherWindowTest, StatExpTabShowsTheBoundsAndResetsToVanilla) {
    // The four values are the lower level and its custom value, then the upper level and its
    // custom value. The custom number matters at level 6, as in the next line with its floor of
    // 1000.
    enh_stat_exp_set(1, {0, 0, 4, 65535});     // rental: no floor, ceiling Hard (4096)
    enh_stat_exp_set(0, {6, 1000, 0, 65535});  // opponent: a custom floor
    Env("PORT_LAUNCHER_OPEN_ENHANCEMENTS", "1");
    Env("PORT_LAUNCHER_ENHANCEMENTS_PAGE", "2");
    Open();
    Frame();
    unsetenv("PORT_LAUNCHER_OPEN_ENHANCEMENTS");
    unsetenv("PORT_LAUNCHER_ENHANCEMENTS_PAGE");
    EXPECT_NE(Text("no floor"), nullptr);
    EXPECT_NE(Text("4096"), nullptr);
    EXPECT_NE(Text("no ceiling"), nullptr) << "the opponent's upper bound";
    Click(30.0f + 60.0f, 58.0f + 320.0f + 13.0f);  // All Vanilla
    for (int kind : {0, 1}) {
        // The range starts as zeros, so three of the checks below would pass even if nothing were
        // filled in. The upper custom value of 65535 shows that the limits were really read.
        StatExpLimits range{};
        enh_stat_exp_get(kind, &range);
        EXPECT_EQ(range.lowerLevel, 0);
        EXPECT_EQ(range.upperLevel, 0);
        EXPECT_EQ(range.lowerCustom, 0);
        EXPECT_EQ(range.upperCustom, 65535);
    }
}

TEST_F(LauncherWindowTest, HandheldStepsVolumesAndResolutions) {
    Env("PORT_LAUNCHER_HANDHELD", "1");
    Env("PORT_LAUNCHER_OPEN_SOUND", "1");
    // The steps stop at the ends: 5 goes down to 0 and not below, 95 up to 100 and not above, and
    // pressing again at either end changes nothing.
    const struct {
        int from;
        bool plus;
        int to;
    } steps[] = {{5, false, 0}, {95, true, 100}, {100, true, 100}, {0, false, 0}};
    Open();
    Frame();
    unsetenv("PORT_LAUNCHER_OPEN_SOUND");
    for (const auto& c : steps) {
        CVarSetInteger("gSound.Music", c.from);
        // Minus sits at 166 + 17 = 183 and plus at 382 + 17 = 399. The handheld page starts at 62
        // with rows 44 apart, so positions from the desktop page do not fit here.
        Click(c.plus ? 382.0f + 17.0f : 166.0f + 17.0f, 62.0f + 60.0f + 44.0f + 13.0f);
        EXPECT_EQ(CVarGetInteger("gSound.Music", -1), c.to) << c.from << (c.plus ? " +" : " -");
    }
    Frame();
    EXPECT_NE(Text("off"), nullptr) << "a volume of 0";

    // The resolution stepper: Custom (a multiple of 8) goes to Match window, "<" stops at the first.
    engine_store_resolution({1, 8, 1080, 1.0f, 2});
    // The page to open is read when the launcher starts, so the old window is removed and a new
    // one opened for the Graphics page.
    headless->RemoveGuiWindow(launcher->GetName());
    Env("PORT_LAUNCHER_OPEN_GRAPHICS", "1");
    Open();
    Frame();
    unsetenv("PORT_LAUNCHER_OPEN_GRAPHICS");
    EXPECT_NE(Text("Custom"), nullptr);
    const float row = 62.0f + 58.0f + 37.0f + 13.0f;
    // Custom has no place in the list, and its index of -1 plus one step gives 0, Match window.
    // The next step to the right, after "<" has stopped there, gives the 1x multiple.
    Click(440.0f + 17.0f, row);
    EXPECT_EQ(engine_read_resolution().mode, 0);
    Click(206.0f + 17.0f, row);
    EXPECT_EQ(engine_read_resolution().mode, 0) << "nothing before the first choice";
    Click(440.0f + 17.0f, row);
    const ResolutionSettings native = engine_read_resolution();
    EXPECT_EQ(native.mode, 1);
    EXPECT_EQ(native.multiple, 1);
    EXPECT_EQ(native.upscale, 0) << "into a multiple: Integer";
}

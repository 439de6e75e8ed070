// The progress page ("Save editor" in the tools menu) on a flash save the save model wrote: the
// stage count, Save with its backup and Revert only while the record changed, the loader's refusal,
// a missing save; the round editor's fields and presets, each round apart. Then the save editor in
// the desktop panel, named from the cartridge image's tables.
#include <filesystem>

#include "port/launcher/LauncherStyle.h"
#include "port/launcher/tests/LauncherTestFiles.h"
#include "port/launcher/tests/LauncherWindowFixture.h"
#include "port/save/FlashSaveImage.h"
#include "port/save/rom/GameDataRom.h"
#include "port/save/rom/tests/GameDataCart.h"
#include "port/save_editor/SaveEditor.h"
#include "port/save_editor/tests/EditorFiles.h"
#include "synth_cart/Areas.h"
#include "testing/GuiItems.h"

namespace {

namespace fs = std::filesystem;
using brevast_save::FlashSaveImage;
using brevast_save::ProgressRound;
using brevast_save::SaveProgress;

// Top edge of the panel area in the launcher's own units, before scaling. The clicks by position
// and the panel bounds below are built from it.
constexpr float kTop = 58.0f;

// Runs the launcher window headless with Debug on and a flash save named in the test's folder.
// Tests find what was drawn in two ways: Text() for drawn texts, and items for the widgets with
// their rectangles and disabled state.
class LauncherProgress : public Testing::LauncherWindowTest {
  protected:
    // The base goes first, as the settings and File() come from it. The values set here have to be
    // in place before a test calls Open(). Only the save's path is set: no file is written, so a
    // test that needs one calls WriteSave.
    void SetUp() override {
        LauncherWindowTest::SetUp();
        items = std::make_unique<Testing::GuiItems>();
        settings.debug = true;
        settings.save = File("norvane.flash");
    }
    // The save editor and the current game data are global to the process, so both are cleared
    // here, or an open editor or a cartridge's names would reach the next test. items is dropped
    // before the base's own tear-down, the reverse of SetUp.
    void TearDown() override {
        Port::SaveEditor::Instance().Close();
        brevast_save::SetGameData(nullptr);
        items.reset();
        LauncherWindowTest::TearDown();
    }
    // Through the save model's image, but not through the atomic writer: the page's Save is then
    // the first replacement of the file in this run, which keeps a backup.
    void WriteSave(const SaveProgress& progress) {
        // The present file is loaded first so that the progress is set on top of what the save
        // already holds. Load also has to succeed when there is no file yet, because a test's
        // first WriteSave comes before it has written one.
        FlashSaveImage image;
        ASSERT_TRUE(image.Load(settings.save));
        image.SetProgress(progress);
        Testing::LauncherFiles::WriteBytes(settings.save, image.image);
    }
    // Reads the file itself, not the launcher's record, so it shows what really reached the disk.
    // EXPECT_TRUE is used because the ASSERT macros return without a value and cannot stand in a
    // function that returns one.
    SaveProgress ReadSave() {
        FlashSaveImage image;
        EXPECT_TRUE(image.Load(settings.save));
        return image.Progress();
    }
    // Draws a frame and clicks the n-th item with the label.
    void ClickItem(const std::string& label, int nth = 0) {
        // Without the clear, widgets from earlier frames would still be in the list and nth would
        // count the same button more than once.
        items->Clear();
        Frame();
        const Testing::GuiItem* item = items->FindNth(label, nth);
        // A fatal failure leaves this helper only. The calling test goes on, so the label is
        // printed to tell which click was missed.
        ASSERT_NE(item, nullptr) << label;
        // Move, press and release each get a frame of their own: ImGui has to see the pointer over
        // the item before the button goes down, and an ordinary button acts on the release.
        ImGui::GetIO().AddMousePosEvent(item->Centre().x, item->Centre().y);
        Frame();
        ImGui::GetIO().AddMouseButtonEvent(0, true);
        Frame();
        ImGui::GetIO().AddMouseButtonEvent(0, false);
        Frame();
        Frame();  // the texts drawn before the item show the change from this frame
    }
    // The page reads the save as it opens, so a test writes the file before this call.
    void OpenPage() {
        Open();
        ClickItem("Save editor");
        ASSERT_NE(Text("SAVE EDITOR"), nullptr);
    }
    // Draws a new frame and looks only in that one. The pointer leads into items, which the next
    // Item, Enabled or ClickItem clears, so use it before calling any of them.
    const Testing::GuiItem* Item(const std::string& label) {
        items->Clear();
        Frame();
        return items->Find(label);
    }
    // False for an item that is not drawn as well as for a greyed one. Where the difference
    // matters, the tests compare Item() with nullptr.
    bool Enabled(const std::string& label) {
        const Testing::GuiItem* item = Item(label);
        return item != nullptr && !item->disabled;
    }
    // A reference into the open launcher's live record: assigning to it sets up a case without
    // touching the file, and reading it shows what a click did. 0 is round 1, and any other value
    // gives round 2.
    ProgressRound& Round(int r) {
        SaveProgress& p = launcher->ProgressForTests();
        return r == 0 ? p.round1 : p.round2;
    }

    std::unique_ptr<Testing::GuiItems> items;
};

TEST(LauncherProgressStages, CountsTheThirtyStageBitsOnly) {
    EXPECT_EQ(Port::FreeBattleStageCount(0), 0);
    EXPECT_EQ(Port::FreeBattleStageCount(0xFFF), 12);
    // 0xC0000FFF has 14 bits set: 0 to 11, 30 and 31. Counting them all would give 14, while the
    // thirty stage bits alone give 12.
    EXPECT_EQ(Port::FreeBattleStageCount(0xC0000FFFu), 12) << "bits 30 and 31 are not stages";
    EXPECT_EQ(Port::FreeBattleStageCount(0x3FFFFFFF), 30);
}

TEST_F(LauncherProgress, AllStagesSaveWithBackupRevertAndReadAgain) {
    SaveProgress stored;
    // Bits 30 and 31 are set on purpose: they do not show in the count, but the save further down
    // has to carry them through unchanged.
    stored.free_battle_stages = 0xC0000FFFu;
    WriteSave(stored);
    OpenPage();
    EXPECT_NE(Text("Free Battle stages: 12 of 30"), nullptr);
    EXPECT_FALSE(Enabled("Save"));
    EXPECT_FALSE(Enabled("Revert"));
    EXPECT_EQ(Text("No progress yet in this save: you start from a new game's."), nullptr);

    ClickItem("All stages");
    EXPECT_NE(Text("Free Battle stages: 30 of 30"), nullptr);
    EXPECT_TRUE(Enabled("Save"));
    EXPECT_TRUE(Enabled("Revert"));
    EXPECT_NE(Text("Not saved yet."), nullptr);
    // Save goes off again because the record equals the loaded one once more. A mark set by the
    // first edit would have stayed on.
    ClickItem("As loaded");
    EXPECT_NE(Text("Free Battle stages: 12 of 30"), nullptr);
    EXPECT_FALSE(Enabled("Save"));
    EXPECT_EQ(Text("Not saved yet."), nullptr);

    // Two different fields are changed before Revert, so it has to bring back the whole record and
    // not just the stages.
    ClickItem("Round 2");
    ClickItem("All stages");
    ClickItem("Revert");
    EXPECT_FALSE(launcher->ProgressForTests().second_round);
    EXPECT_NE(Text("Free Battle stages: 12 of 30"), nullptr);

    // This time only the round changes. The file must then differ in second_round and keep
    // 0xC0000FFF in the stages.
    ClickItem("Round 2");
    ClickItem("Save");
    const Port::DrawnText* saved = Text("Saved. The previous save is kept in norvane.flash.backups.");
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->colour, Port::kSuccess);
    EXPECT_FALSE(Enabled("Save"));
    EXPECT_TRUE(ReadSave().second_round);
    EXPECT_EQ(ReadSave().free_battle_stages, 0xC0000FFFu) << "the other fields as they were";
    EXPECT_TRUE(fs::is_directory(File("norvane.flash.backups")));

    // Done, then the page reads the file again when it opens.
    WriteSave(SaveProgress{});
    ClickItem("Done");
    EXPECT_EQ(Text("SAVE EDITOR"), nullptr);
    ClickItem("Save editor");
    // The launcher's record last had round 2 and 12 stages, while the file was zeroed behind its
    // back. Round 1 and a count of 0 can therefore only come from a new read.
    EXPECT_FALSE(launcher->ProgressForTests().second_round);
    EXPECT_NE(Text("Free Battle stages: 0 of 30"), nullptr);
}

TEST_F(LauncherProgress, RefusedAndMissingSaves) {
    // 131071 is one byte short of 128 KiB (131072), enough for the loader to refuse the file.
    Testing::LauncherFiles::WriteBytes(settings.save, Testing::LauncherFiles::Bytes(131071, 0xFF));
    std::string sentence;
    // The expected sentence is taken from the loader itself, so the page has to show the loader's
    // own words and the test does not repeat them.
    ASSERT_FALSE(FlashSaveImage{}.Load(settings.save, &sentence));
    OpenPage();
    const Port::DrawnText* error = Text(sentence);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->colour, Port::kError);
    EXPECT_NE(Item("Done"), nullptr);
    EXPECT_EQ(Item("Save"), nullptr) << "only Done";
    EXPECT_EQ(Item("All stages"), nullptr);
    ClickItem("Done");

    // A missing file is not an error like the short one above: the page opens on a new game's
    // record and can be edited and saved.
    fs::remove(settings.save);
    ClickItem("Save editor");
    EXPECT_NE(Text("No progress yet in this save: you start from a new game's."), nullptr);
    ClickItem("All stages");
    ClickItem("Save");
    ASSERT_TRUE(fs::exists(settings.save)) << "saving creates the file";
    EXPECT_EQ(ReadSave().free_battle_stages, 0x3FFFFFFFu);
}

TEST_F(LauncherProgress, RoundEditorFieldsAndPresets) {
    WriteSave(SaveProgress{});
    OpenPage();
    // Per round: the labels "All" and "None" come three times, "Rival waiting" twice (the box,
    // then the preset).
    const struct {
        const char* what;
        const char* label;
        // Which item with this label belongs to round 1, counted from 0. The loop adds the offset
        // for round 2.
        int nth;
        ProgressRound before;
        // Fields not named keep their defaults. The full rows give the values in order:
        // castle_rooms_2, castle_rooms_1, elite_wins, the four cups, rival_defeated,
        // rival_waiting, intros_seen. "Clear the round" thus ends in 1, 0, 0xFF or 0, 0, 0xFF, and
        // the waiting preset in 0, 1, 0xFF.
        ProgressRound after;
    } cases[] = {
        {"All, Velmere", "All", 0, {}, {.castle_rooms_2 = 0xFFFF}},
        {"All, Ardmoor", "All", 1, {}, {.castle_rooms_1 = 0x01FF}},
        {"All, Crown Quartet", "All", 2, {}, {.elite_wins = 0xFFFF}},
        {"None, Ardmoor", "None", 1, {.castle_rooms_1 = 0x0123, .cup_little = 1}, {.cup_little = 1}},
        {"Castle intros seen", "Castle intros seen", 0, {}, {.intros_seen = 0xFF}},
        {"Rival defeated off", "Rival defeated", 0, {.rival_defeated = 1}, {}},
        {"Rival waiting box", "Rival waiting", 0, {}, {.rival_waiting = 1}},
        {"Clear the round keeps Rival defeated",
         "Clear the round",
         0,
         {.rival_defeated = 1, .rival_waiting = 1},
         {0xFFFF, 0x01FF, 0xFFFF, 0x0F, 0x0F, 0x0F, 0x0F, 1, 0, 0xFF}},
        {"Clear the round keeps Rival not defeated",
         "Clear the round",
         0,
         {.rival_defeated = 0},
         {0xFFFF, 0x01FF, 0xFFFF, 0x0F, 0x0F, 0x0F, 0x0F, 0, 0, 0xFF}},
        {"Rival waiting preset",
         "Rival waiting",
         1,
         {.castle_rooms_2 = 1, .rival_defeated = 1},
         {0xFFFF, 0x01FF, 0xFFFF, 0x0F, 0x0F, 0x0F, 0x0F, 0, 1, 0xFF}},
        {"Reset", "Reset", 0, {1, 2, 3, 4, 5, 6, 7, 1, 1, 0xFF}, {}},
    };
    for (const auto& c : cases) {
        for (int r = 0; r < 2; r++) {
            // Not empty, so that a click which wrongly cleared or filled the other round would
            // show.
            const ProgressRound other{.cup_vinta = 3};
            Round(r) = c.before;
            Round(1 - r) = other;
            // Round 2's items follow round 1's, so the step is the number of times a label occurs
            // per round. Ardmoor's "All" is item 1 in round 1 and 1 + 3 = 4 in round 2; the "Rival
            // waiting" preset goes from 1 to 1 + 2 = 3, and "Reset" from 0 to 1.
            ClickItem(c.label, c.nth + r * (std::string(c.label) == "All" || std::string(c.label) == "None" ? 3
                                            : std::string(c.label) == "Rival waiting"                      ? 2
                                                                                                           : 1));
            EXPECT_EQ(Round(r), c.after) << c.what << ", round " << r + 1;
            EXPECT_EQ(Round(1 - r), other) << c.what << ": the other round is untouched";
        }
    }

    // A cup's bit box, by its place: Little Cup's bit 2 in round 1.
    Round(0) = {.cup_little = 0x0F};
    Round(1) = {};
    // The point is (154, 246): the boxes are 19 apart, so bit 2 starts 38 after bit 0, and 6 more
    // lands inside it. The click takes 0x04 out of 0x0F and leaves 0x0B. A change to the page's
    // layout has to be followed here.
    Click(30.0f + 80.0f + 19.0f * 2.0f + 6.0f, kTop + 56.0f + 124.0f + 8.0f);
    EXPECT_EQ(Round(0).cup_little, 0x0B);

    // Typed hexadecimal into round 1's Ardmoor field.
    Round(0) = {};
    Click(30.0f + 126.0f + 35.0f, kTop + 56.0f + 28.0f + 32.0f + 13.0f);
    Type("01ff");
    EXPECT_EQ(Round(0).castle_rooms_1, 0x01FF);
    EXPECT_EQ(Round(1), ProgressRound{});
}

TEST_F(LauncherProgress, SaveEditorTakesTheDesktopPanelWithNamesFromTheCartridge) {
    // Lets the launcher accept the synthetic image, which is not the original dump.
    Env("PORT_ANY_ROM", "1");
    settings.rom = File("game.z64");
    Testing::LauncherFiles::WriteBytes(settings.rom, SaveRomTesting::GameDataCart().Image());
    EditorTesting::WriteFile(File("card-a.gb"), EditorTesting::CartridgeBytes("VINTARI TAMBER"));
    EditorTesting::WriteFile(File("card-a.sav"), EditorTesting::Gen1SaveBytes("TAV"));
    settings.slots[0] = {true, File("card-a.gb"), File("card-a.sav")};
    Open();
    EXPECT_NE(Item("PLAY"), nullptr);
    ClickItem("Edit save");
    ASSERT_TRUE(Port::SaveEditor::Instance().IsOpen());
    const auto data = brevast_save::CurrentGameData();
    ASSERT_NE(data, nullptr) << "the editor's names come from the cartridge image";
    // Species are numbered from 1 and the cartridge's messages from 0, so species 1 has the first
    // message of table 0.
    EXPECT_EQ(data->SpeciesName(1), SynthCart::MessageText(0, 0));

    EXPECT_EQ(Item("PLAY"), nullptr) << "the panel takes the bottom bar's place";
    EXPECT_EQ(Item("Edit save"), nullptr) << "and the cards'";
    const Testing::GuiItem* tools = Item("Files & help");
    ASSERT_NE(tools, nullptr);
    EXPECT_TRUE(tools->disabled);
    // The editor's items lie in the panel, (16, 58)-(1044, 540).
    const ImVec2 min = launcher->ToScreen(16.0f, kTop);
    const ImVec2 max = launcher->ToScreen(1044.0f, 540.0f);
    int inside = 0;
    // The list still holds the frame drawn for "Files & help". Items above y = 50 belong to the
    // header and are passed over; the rest may overstep the panel by one pixel, for rounding.
    for (const Testing::GuiItem& item : items->items) {
        if (item.rect.Min.y >= launcher->ToScreen(0.0f, 50.0f).y) {
            EXPECT_TRUE(item.rect.Min.x >= min.x - 1.0f && item.rect.Max.x <= max.x + 1.0f &&
                        item.rect.Min.y >= min.y - 1.0f && item.rect.Max.y <= max.y + 1.0f)
                << item.label;
            inside++;
        }
    }
    // Without this, a frame with no items below the header would pass the loop unchecked.
    EXPECT_GT(inside, 0);

    // Closed from outside the launcher, which has to notice it in the next frame, the one Item
    // draws.
    Port::SaveEditor::Instance().Close();
    EXPECT_NE(Item("Edit save"), nullptr) << "closed: the cards again";
    EXPECT_NE(Item("PLAY"), nullptr);
}

TEST_F(LauncherProgress, HandheldEditorPageUsesTheLargeLayoutAndBackCloses) {
    Env("PORT_LAUNCHER_HANDHELD", "1");
    headless->displaySize = ImVec2(960.0f, 540.0f);
    EditorTesting::WriteFile(File("card-a.gb"), EditorTesting::CartridgeBytes("VINTARI TAMBER"));
    EditorTesting::WriteFile(File("card-a.sav"), EditorTesting::Gen1SaveBytes("TAV"));
    Open();
    Frame();
    std::string error;
    // Opened directly and not through a card, so the page number below shows that the launcher
    // follows the editor's state whoever opened it.
    ASSERT_TRUE(Port::SaveEditor::Instance().Open(
        "", {{"Player 1", File("card-a.sav"), File("card-a.gb")}}, 0, error))
        << error;
    Frame();
    // 10 is the page while the editor is open; once it has closed, the launcher is on page 1.
    EXPECT_EQ(launcher->HandheldPage(), 10);
    const Testing::GuiItem* close = Item("Close");
    ASSERT_NE(close, nullptr);
    EXPECT_NEAR(close->rect.GetHeight(), 38.0f * launcher->Scale(), 1.0f) << "the editor's large rows, scaled";
    const ImVec2 min = launcher->ToScreen(16.0f, 62.0f);
    const ImVec2 max = launcher->ToScreen(944.0f, 500.0f);
    EXPECT_TRUE(close->rect.Min.x >= min.x && close->rect.Max.x <= max.x && close->rect.Min.y >= min.y &&
                close->rect.Max.y <= max.y);

    // Press and release are seen in separate frames, and one more frame lets the launcher leave
    // the editor's page after the close.
    Testing::Press(ImGuiKey_Escape);
    Frame();
    Testing::Release(ImGuiKey_Escape);
    Frame();
    Frame();
    EXPECT_FALSE(Port::SaveEditor::Instance().IsOpen()) << "back asks the editor to close";
    EXPECT_EQ(launcher->HandheldPage(), 1);
}

}  // namespace

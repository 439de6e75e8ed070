// The launcher and the save editor: "Edit save" on a Transfer Pak card (Debug on) opens the editor
// on that card's Game Boy save; a name saved there is in the file, with its backup, and the card
// reads it again.
#include <filesystem>

#include "port/save_editor/SaveEditorImpl.h"
#include "port/save_editor/tests/EditorFiles.h"
#include "port/launcher/tests/LauncherWindowFixture.h"
#include "testing/GuiItems.h"

namespace {

namespace fs = std::filesystem;

using LauncherSaveEditor = Testing::LauncherWindowTest;

TEST_F(LauncherSaveEditor, EditSaveOpensTheCardsSaveAndTheCardReadsWhatWasSaved) {
    EditorTesting::WriteFile(File("card-a.gb"), EditorTesting::CartridgeBytes("VINTARI TAMBER"));
    EditorTesting::WriteFile(File("card-a.sav"), EditorTesting::Gen1SaveBytes("TAV"));
    settings.debug = true;
    settings.slots[0] = {true, File("card-a.gb"), File("card-a.sav")};
    Open();
    Testing::GuiItems items;
    Frame();
    EXPECT_NE(Text("TAV"), nullptr) << "the card shows the save's trainer";
    const Testing::GuiItem* edit = items.Find("Edit save");
    ASSERT_NE(edit, nullptr);
    ImGui::GetIO().AddMousePosEvent(edit->Centre().x, edit->Centre().y);
    Frame();
    ImGui::GetIO().AddMouseButtonEvent(0, true);
    Frame();
    ImGui::GetIO().AddMouseButtonEvent(0, false);
    Frame();

    Port::SaveEditor& editor = Port::SaveEditor::Instance();
    ASSERT_TRUE(editor.IsOpen());
    Port::SaveEditor::Impl& impl = editor.ImplForTests();
    ASSERT_EQ(impl.gb_saves.size(), 1u);
    EXPECT_EQ(impl.page, "gb0");
    EXPECT_EQ(impl.gb_saves[0].save_path, File("card-a.sav"));
    // The Game Boy page's name field is another part's: the name goes into the document directly.
    impl.gb_saves[0].document["trainer"]["name"] = "SELO";
    impl.RefreshDirty();
    impl.Save();
    ASSERT_EQ(impl.error, "");
    editor.Close();

    EXPECT_TRUE(fs::is_directory(File("card-a.sav.backups")));
    Port::launcher_card_cache_reset_for_tests();
    Frame();
    EXPECT_NE(Text("SELO"), nullptr);
    EXPECT_EQ(Text("TAV"), nullptr);
}

}  // namespace

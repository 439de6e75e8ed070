// The creature editor in both generations, with and without the game data: opening on a record or
// a new creature, the choosers, the tabs, the description handed to the builder and the buttons.
#include "EditorFixture.h"

namespace {

using namespace EditorTesting;
using Impl = Port::SaveEditor::Impl;

// Each test drives one creature editor through its buttons and reads two kinds of result: the live
// dialog state while it is open, and what its callbacks left in done and removed after it has
// closed. Both fields outlive a dialog, so a test that opens a second one still sees the first
// one's values unless it resets them.
class EditorDialog : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        OpenFlash(ResetImage());
    }
    // Opens the dialog in a generation.
    void OpenDialog(int generation, Json record, bool removable = false) {
        // The generation is not part of the request, so it has to be set before the dialog opens
        // on the record: species 251 opens as 251 in generation 2 and as 0 in generation 1.
        Port::SetCurrentGeneration(generation);
        Impl::MonCtx request;
        request.title = "Box 1";
        request.record = std::move(record);
        request.on_done = [this](const Json& mon) { done = mon; };
        if (removable) {
            request.on_remove = [this] { removed = true; };
        }
        impl().OpenMonDialog(std::move(request));
    }
    // Valid only while the dialog is open: Add, Remove and Cancel empty the optional, and
    // dereferencing it then is undefined.
    Impl::MonDialogState& dialog() { return *impl().mon_dialog; }

    Json done;
    bool removed = false;
};

TEST_F(EditorDialog, ANewCreatureWithoutGameDataIsBuiltFromNumbers) {
    for (int generation : {1, 2}) {
        // Cleared for each pass, otherwise the is_object check below could succeed on the creature
        // left from generation 1.
        done = nullptr;
        OpenDialog(generation, nullptr);
        Frame();
        EXPECT_NE(items->Find("Choose a species  v"), nullptr);
        EXPECT_TRUE(items->Find("Add")->disabled);
        EXPECT_TRUE(dialog().preview.is_null());
        Click("Choose a species  v");
        ASSERT_TRUE(impl().chooser.has_value());
        EXPECT_EQ(impl().chooser->options.size(), generation == 2 ? 251u : 151u);
        Click("#025");
        ASSERT_TRUE(impl().mon_dialog.has_value());
        EXPECT_EQ(dialog().species, 25);
        EXPECT_EQ(dialog().error_text, "") << generation;
        Frame();
        EXPECT_FALSE(items->Find("Add")->disabled) << generation;
        Click("Add");
        EXPECT_FALSE(impl().mon_dialog.has_value());
        ASSERT_TRUE(done.is_object()) << generation;
        EXPECT_EQ(brevast_save::ToInt(done["level"]), 50);
        EXPECT_EQ(Port::SpeciesNumber(done), 25) << done.dump();
    }
}

TEST_F(EditorDialog, ChoosingASpeciesNamesItAndFillsItsStartingMoves) {
    brevast_save::SetGameData(SyntheticGameData());
    OpenDialog(1, nullptr);
    Click("Choose a species  v");
    Click("#001 GRUMMELT");
    EXPECT_EQ(dialog().nickname, "GRUMMELT");
    EXPECT_EQ(dialog().moves, (std::array<int, 4>{1, 2, 0, 0}));
    // The species button carries the current choice in its label, so each further change has to
    // click the new label.
    Click("#001 GRUMMELT  v");
    Click("#025 NUMMET");
    EXPECT_EQ(dialog().nickname, "NUMMET") << "a nickname that was the species' name follows it";
    EXPECT_EQ(dialog().moves, (std::array<int, 4>{1, 2, 0, 0})) << "moves are kept";
    // Written straight into the state to differ from the species' name; the next choice must leave
    // it alone, whereas GRUMMELT was replaced above.
    dialog().nickname = "TIMBEL";
    Click("#025 NUMMET  v");
    Click("#001 GRUMMELT");
    EXPECT_EQ(dialog().nickname, "TIMBEL");

    // Moves: clearing the first slot packs the rest and drops its PP Ups.
    Click("Moves");
    Frame();
    // One PP Up adds a fifth of the base: 35 + 35 / 5 = 42.
    EXPECT_NE(items->Find("42 PP (+1)"), nullptr) << "TAP's 35 PP with one PP Up";
    Click("42 PP (+1)");
    EXPECT_EQ(dialog().pp_ups[0], 1);
    Click("TAP  v");
    ASSERT_TRUE(impl().chooser.has_value());
    std::strcpy(impl().chooser->filter, "NO MOVE");  // the row is far above the current one
    Click("- no move -");
    EXPECT_EQ(dialog().pp_ups[0], 0);
    // The moves were {1, 2, 0, 0}; clearing slot 0 leaves move 2 as the sole entry, written by its
    // name CHOP, and empty slots are omitted. The dialog is in generation 1, hence no item key.
    const Json description = impl().BuildMonDescription();
    EXPECT_EQ(description["moves"], Json::parse(R"([{"move": "CHOP", "pp_up": 0}])"));
    EXPECT_FALSE(description.contains("item"));

    // Stats: perfect, then untrained; the HP DV follows the others.
    Click("Stats");
    Click("Perfect stats");
    Click("No training");
    EXPECT_EQ(dialog().dvs, (std::array<int32_t, 4>{15, 15, 15, 15}));
    EXPECT_EQ(dialog().stat_exp, (std::array<int32_t, 5>{}));
    Click("Vintari");
    // Levels are held within 1 to 100: 150 becomes 100 here, and 0 becomes 1 below.
    Type("", "150", nullptr, 1);  // the nickname's box, then the level's
    EXPECT_EQ(dialog().level, 100);
    Type("", "", nullptr, 0);
    EXPECT_EQ(dialog().nickname, "GRUMMELT") << "an empty nickname is the species' name";
    Type("", "0", nullptr, 1);
    EXPECT_EQ(dialog().level, 1);
}

TEST_F(EditorDialog, ARecordOpensWithItsValuesAndTheSecondGenerationsExtras) {
    brevast_save::SetGameData(SyntheticGameData());
    const Json record = {{"species", 251},     {"level", 30},        {"nickname", "FIN"},
                         {"moves", {{{"move", 3}, {"pp_up", 2}}}},    {"ot_name", "PELA"},
                         {"ot_id", 777},       {"dvs", {{"atk", 14}, {"def", 14}, {"spd", 14}, {"spc", 14}}},
                         {"stat_exp", {{"hp", 5}}}, {"item", 40},    {"happiness", 99},
                         {"egg", false}};
    OpenDialog(2, record, true);
    EXPECT_EQ(dialog().species, 251);
    EXPECT_EQ(dialog().moves[0], 3);
    EXPECT_EQ(dialog().pp_ups[0], 2);
    EXPECT_EQ(dialog().held_item, 40);
    EXPECT_EQ(dialog().friendship, 99);
    const Json description = impl().BuildMonDescription();
    // The record has no vintarus or caught and its egg is false, yet these keys must be present:
    // in generation 2 they do not depend on the record having a value for them.
    for (const char* key : {"item", "happiness", "vintarus", "caught", "egg"}) {
        EXPECT_TRUE(description.contains(key)) << key;
    }
    EXPECT_EQ(description["species"], "FINALIS");
    Frame();
    EXPECT_NE(items->Find("TONIC  v"), nullptr);
    EXPECT_NE(items->Find("Done"), nullptr);

    // A chooser over the dialog: Back closes the chooser only.
    Click("TONIC  v");
    ASSERT_TRUE(impl().chooser.has_value());
    EXPECT_EQ(impl().chooser->options.front().label, "- none -");
    editor.Back();
    EXPECT_FALSE(impl().chooser.has_value());
    EXPECT_TRUE(impl().mon_dialog.has_value());
    // Remove reports through on_remove alone; done still being null shows that on_done was not
    // called as well.
    Click("Remove");
    EXPECT_TRUE(removed);
    EXPECT_FALSE(impl().mon_dialog.has_value());
    EXPECT_TRUE(done.is_null());

    // The first generation has no species 251: the dialog opens without one, Done waits for it.
    OpenDialog(1, record);
    // Species 0 stands for no choice, and this request is not removable, hence no Remove button
    // below.
    EXPECT_EQ(dialog().species, 0);
    Frame();
    EXPECT_TRUE(items->Find("Done")->disabled);
    EXPECT_EQ(items->Find("Remove"), nullptr);
    Click("Cancel");
    EXPECT_FALSE(impl().mon_dialog.has_value());
    EXPECT_TRUE(done.is_null());
}

}  // namespace

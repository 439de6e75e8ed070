// A Game Boy save's page driven with clicks and typing, saved and read again by the save model.
#include "EditorFixture.h"

#include "port/save/Gen1Save.h"
#include "port/save/Gen2Save.h"
#include "port/save/SaveText.h"

namespace {

using namespace EditorTesting;

using EditorGameBoyPage = EditorTest;

// Decodes the file on disk rather than the editor's document, so the checks after Save cover what
// was really written.
Json ReadGen1(const std::filesystem::path& path) {
    return brevast_save::DecodeGen1Save(brevast_save::Gen1Save(ReadFile(path)));
}

Json ReadGen2(const std::filesystem::path& path) {
    return brevast_save::DecodeGen2Save(brevast_save::Gen2Save(ReadFile(path), false));
}

TEST_F(EditorGameBoyPage, FirstGenerationTrainerEditsAreSavedWithAValidChecksum) {
    const Port::GameBoySlot slot = GbSlot("Player 1", "card-a.sav", "TAV", "VINTARI TAMBER");
    std::string error;
    ASSERT_TRUE(editor.Open("", {slot}, 0, error)) << error;
    impl().SelectPage("gb0");
    Click("Trainer");
    Type("Name", "IVO");
    Type("", "123456", nullptr, 1);  // the money field; the trainer ID's is the first
    Click("Badge 1");
    Click("Badge 8");
    Frame();
    EXPECT_EQ(items->Find("Badge 9"), nullptr) << "one group of eight in the first generation";
    // The tab's label includes the number of owned species, so this click finds it only while none
    // is owned.
    Click("Vintalog (0)");
    EXPECT_NE(items->Find("151"), nullptr);
    EXPECT_EQ(items->Find("152"), nullptr) << "151 species in the first generation";
    Click("025");  // seen
    Click("025");  // owned
    Click("007");  // seen
    impl().Save();
    ASSERT_EQ(impl().error, "");

    const Json written = ReadGen1(slot.save_path);
    EXPECT_TRUE(written["valid"]);
    EXPECT_EQ(brevast_save::TextOf(written["trainer"]["name"]), "IVO");
    EXPECT_EQ(written["trainer"]["money"], 123456);
    // Badge n is bit n - 1: badge 1 gives 0x01 and badge 8 gives 0x80, together 0x81.
    EXPECT_EQ(written["trainer"]["badges"], 0x81);
    // An owned species stays in the seen list too, and the lists come back in number order: 7
    // precedes 25 although it was clicked last.
    EXPECT_EQ(written["vintalog"]["owned"], Json::array({25}));
    EXPECT_EQ(written["vintalog"]["seen"], Json::array({7, 25}));
}

TEST_F(EditorGameBoyPage, SecondGenerationBadgesAreTwoGroupsAndTheTmHmPocketIsSaved) {
    WriteFile(File("card-b.sav"), Gen2SaveBytes());
    WriteFile(File("card-b.gbc"), CartridgeBytes("VINTARI_HML"));
    std::string error;
    ASSERT_TRUE(editor.Open("", {{"Player 1", File("card-b.sav").string(), File("card-b.gbc").string()}}, 0, error))
        << error;
    impl().SelectPage("gb0");
    Click("Trainer");
    Click("Badge 3", nullptr, 1);  // the second group's third
    Click("TM/HM");
    Type("", "7", nullptr, 0);
    impl().Save();
    ASSERT_EQ(impl().error, "");

    const Json written = ReadGen2(File("card-b.sav"));
    // The checksums are tested by recomputing them on a copy of the file: if FixChecksums changes
    // no byte, Save had already written the right ones.
    brevast_save::Gen2Save resealed(ReadFile(File("card-b.sav")), false);
    resealed.FixChecksums();
    EXPECT_EQ(resealed.bytes, ReadFile(File("card-b.sav"))) << "the checksums were already right";
    // The second group starts at bit 8, so its third badge is bit 8 + 2 = 10.
    EXPECT_EQ(written["trainer"]["badges"], 1 << 10);
    EXPECT_EQ(written["tmhm"][0], 7);
}

TEST_F(EditorGameBoyPage, TheAllAndNoneButtons) {
    const Port::GameBoySlot first = GbSlot("Player 1", "card-a.sav", "TAV", "VINTARI TAMBER");
    WriteFile(File("card-b.sav"), Gen2SaveBytes());
    WriteFile(File("card-b.gbc"), CartridgeBytes("VINTARI_HML"));
    std::string error;
    ASSERT_TRUE(editor.Open("", {first, {"Player 2", File("card-b.sav").string(), File("card-b.gbc").string()}}, 0, error))
        << error;
    // One row for each open save: its page, the badge mask with every badge set (8 bits or 16) and
    // its number of species. The mask is compared with the whole badge value, so an extra bit
    // would fail too.
    const struct {
        const char* page;
        int generation_badges;
        size_t species;
    } saves[] = {{"gb0", 0xFF, 151}, {"gb1", 0xFFFF, 251}};
    for (const auto& save : saves) {
        SCOPED_TRACE(save.page);
        impl().SelectPage(save.page);
        Json& doc = impl().gb_saves[save.page == std::string("gb0") ? 0 : 1].document;
        Click("Trainer");
        Click("All badges");
        EXPECT_EQ(doc["trainer"]["badges"], save.generation_badges);
        Click("No badges");
        EXPECT_EQ(doc["trainer"]["badges"], 0);
        Click("Vintalog (0)");
        Click("Mark all caught");
        EXPECT_EQ(doc["vintalog"]["owned"].size(), save.species);
        EXPECT_EQ(doc["vintalog"]["seen"], doc["vintalog"]["owned"]);
        Frame();
        EXPECT_NE(items->Find("Vintalog (" + std::to_string(save.species) + ")"), nullptr) << "the tab counts them";
        Click("Clear Vintalog");
        ASSERT_TRUE(impl().confirm.has_value());
        EXPECT_EQ(impl().confirm->message, "Clear the whole Vintalog?");
        Click("Clear");
        EXPECT_EQ(doc["vintalog"]["owned"], Json::array());
        EXPECT_EQ(doc["vintalog"]["seen"], Json::array());
    }
    // The TM/HM pocket: a TM held keeps its count, one not held gets 1, every HM 1; "None" clears all 57.
    Json& tmhm = impl().gb_saves[1].document["tmhm"];
    // The loop ended on gb1, so the TM/HM tab clicked next belongs to this save. The count of 5 is
    // set beforehand to show that the button fills only empty places and does not reset a count to
    // 1.
    tmhm[0] = 5;
    Click("TM/HM");
    Click("All TMs and HMs");
    EXPECT_EQ(tmhm[0], 5);
    EXPECT_EQ(tmhm[1], 1);
    EXPECT_EQ(tmhm[56], 1);
    Click("None");
    EXPECT_EQ(tmhm, Json(std::vector<int>(57, 0)));
    // Covers both saves: the loop left badges at 0 and both Vintalog lists empty, and the pocket
    // is all zeros again.
    EXPECT_FALSE(impl().dirty) << "every value is back as it was read";
}

TEST_F(EditorGameBoyPage, PocketsTakeTheChoosersPickAndKeyItemsHaveNoQuantity) {
    WriteFile(File("card-b.sav"), Gen2SaveBytes());
    WriteFile(File("card-b.gbc"), CartridgeBytes("VINTARI_HML"));
    std::string error;
    ASSERT_TRUE(editor.Open("", {{"Player 1", File("card-b.sav").string(), File("card-b.gbc").string()}}, 0, error))
        << error;
    brevast_save::SetGameData(SyntheticGameData());
    impl().SelectPage("gb0");
    Click("Items");
    Click("+ Add item", nullptr, 2);  // the PC's items, of every kind
    Json& doc = impl().gb_saves[0].document;
    ASSERT_EQ(doc["pc_items"].size(), 1u);
    // The chooser answers in a later frame, after the page that opened it has returned.
    Click(Port::ItemName(Port::MemberInt(doc["pc_items"][0], "item")) + "  v");
    ASSERT_TRUE(impl().chooser.has_value());
    ASSERT_GE(impl().chooser->options.size(), 2u);
    // Copied rather than referenced, because it is still read after the click, when the chooser
    // that owns the options may be gone.
    const Port::ChoiceOption second = impl().chooser->options[1];
    Click(second.label);
    EXPECT_EQ(doc["pc_items"][0], (Json{{"item", second.id}, {"quantity", 1}}));
    EXPECT_TRUE(impl().dirty);

    Click("+ Add key item");
    EXPECT_EQ(doc["key_items"], Json::parse(R"([{"item": 7, "quantity": 1}])"));
    // Added directly to the document: the one from the button plus 24 copies make the 25 at which
    // the button is disabled.
    for (int i = 0; i < 24; i++) {
        doc["key_items"].push_back(doc["key_items"][0]);
    }
    // The 25 rows push the button below the window: scroll the page down to it.
    ImGui::GetIO().AddMousePosEvent(640, 400);
    for (int i = 0; i < 10; i++) {
        ImGui::GetIO().AddMouseWheelEvent(0.0f, -5.0f);
        Frame();
    }
    Frame();
    ASSERT_NE(items->Find("+ Add key item"), nullptr);
    EXPECT_TRUE(items->Find("+ Add key item")->disabled) << "25 at most";
    // With 24 left there is room again; the button's state is only updated by drawing another
    // frame.
    doc["key_items"].erase(0);
    Frame();
    EXPECT_FALSE(items->Find("+ Add key item")->disabled);
}

TEST_F(EditorGameBoyPage, TheSharedBoxIndexIsClampedToEachSavesBoxes) {
    // The result is the nearest valid index: 13 of 12 boxes gives 11, 13 of 14 stays 13, and -1
    // gives 0. With no boxes it is also 0, which is then not a valid index, so a caller still has
    // to check for an empty list.
    const struct {
        int index;
        size_t count;
        int used;
    } cases[] = {{13, 12, 11}, {12, 12, 11}, {11, 12, 11}, {13, 14, 13}, {-1, 14, 0}, {5, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(Port::ClampBoxIndex(c.index, c.count), c.used) << c.index << " of " << c.count;
    }

    const Port::GameBoySlot slot = GbSlot("Player 1", "card-a.sav", "TAV", "VINTARI TAMBER");
    std::string error;
    ASSERT_TRUE(editor.Open("", {slot}, 0, error)) << error;
    impl().SelectPage("gb0");
    impl().gb_box = 13;  // left there by a second-generation page
    Click("PC boxes (0)");
    // The shared index itself is corrected, not just the box shown: 13 becomes the last box this
    // save has.
    EXPECT_EQ(impl().gb_box, int(impl().gb_saves[0].document["boxes"].size()) - 1);
    EXPECT_FALSE(impl().dirty) << "looking at a box adds none";
}

}  // namespace

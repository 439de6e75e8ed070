// The box grid on the Game Boy pages and the Lab page's two panes: the add place, removal of a
// list's last creature, the box stepper, emptying a box, and moving creatures between the Lab and a
// Game Boy save, converted into the other form or refused.
#include "EditorFixture.h"

#include "port/save/FlashCreature.h"
#include "port/save/Gen1Save.h"
#include "port/save/Gen2Save.h"
#include "port/save/SaveText.h"

namespace {

using namespace EditorTesting;

// A stored creature in a Lab box.
Json LabCreature(int species, const std::string& nickname) {
    return brevast_save::StoredFromGen2Mon(
        {{"species", species}, {"moves", {{{"move", 1}, {"pp", 35}, {"pp_up", 0}}}}, {"ot_id", 777}, {"exp", 1000},
         {"dvs", {{"atk", 10}, {"def", 5}, {"spd", 3}, {"spc", 12}}}, {"level", 10}, {"nickname", nickname},
         {"ot_name", "LAB"}},
        nullptr);
}

// A reset flash image whose first Lab box holds the creatures.
Bytes LabImage(const std::vector<Json>& creatures) {
    Json doc = brevast_save::FlashModel::FromImage(ResetImage()).Export();
    doc["boxes"][0]["entries"] = Json(creatures);
    return brevast_save::FlashModel::Import(doc).Image();
}

class EditorBoxGrid : public EditorTest {
  protected:
    int Count(const std::string& label) {
        int n = 0;
        while (items->FindNth(label, n) != nullptr) {
            n++;
        }
        return n;
    }
    // The flash image and a second-generation save in a Transfer Pak slot, on the Lab page.
    void OpenLabWithGen2(const std::vector<Json>& creatures) {
        WriteFile(File("norvane.flash"), LabImage(creatures));
        WriteFile(File("card-b.sav"), Gen2SaveBytes());
        WriteFile(File("card-b.gbc"), CartridgeBytes("VINTARI_HML"));
        std::string error;
        ASSERT_TRUE(editor.Open(File("norvane.flash").string(),
                                {{"Player 1", File("card-b.sav").string(), File("card-b.gbc").string()}}, 0, error))
            << error;
        impl().SelectPage("boxes");
        Frame();
    }
    Json& GbParty() { return impl().gb_saves[0].document["party"]; }
};

TEST_F(EditorBoxGrid, GameBoyPartyAndBoxesThroughTheGrid) {
    const Port::GameBoySlot slot = GbSlot("Player 1", "card-a.sav", "TAV", "VINTARI TAMBER");
    std::string error;
    ASSERT_TRUE(editor.Open("", {slot}, 0, error)) << error;
    impl().SelectPage("gb0");
    Click("Party (1)");
    // A party of one: its creature editor offers no "Remove".
    EXPECT_EQ(Count("m"), 1);
    Click("m");
    ASSERT_TRUE(impl().mon_dialog.has_value());
    Frame();
    EXPECT_EQ(items->Find("Remove"), nullptr);
    Click("Cancel");
    Click("+ Add");
    Click("Choose a species  v");
    Click("#007");
    Click("Add");
    ASSERT_EQ(impl().gb_saves[0].document["party"].size(), 2u);
    EXPECT_EQ(impl().gb_saves[0].document["party"][1]["level"], 5) << "a Game Boy save's new creatures";
    Click("m", nullptr, 0);
    Frame();
    EXPECT_NE(items->Find("Remove"), nullptr) << "with two it can go";
    Click("Cancel");

    // The PC boxes: an empty box has the add place first; the stepper wraps both ways.
    Click("PC boxes (0)");
    EXPECT_EQ(Count("m"), 0);
    EXPECT_NE(items->Find("+ Add"), nullptr);
    EXPECT_EQ(items->Find("Empty this box"), nullptr);
    Click("<");
    EXPECT_EQ(impl().gb_box, 11);
    Click(">");
    EXPECT_EQ(impl().gb_box, 0);
    // A full box shows 20 cards and no add place; emptying it asks first and touches that box alone.
    Json& boxes = impl().gb_saves[0].document["boxes"];
    boxes[0] = Json::array();
    for (int i = 0; i < 20; i++) {
        boxes[0].push_back(impl().gb_saves[0].document["party"][0]);
    }
    boxes[3].push_back(impl().gb_saves[0].document["party"][0]);
    Frame();
    EXPECT_EQ(Count("m"), 20);
    EXPECT_EQ(items->Find("+ Add"), nullptr);
    Click("Empty this box");
    ASSERT_TRUE(impl().confirm.has_value());
    EXPECT_EQ(impl().confirm->message, "Empty PC box 1?");
    Click("Empty");
    EXPECT_EQ(boxes[0], Json::array());
    EXPECT_EQ(boxes[3].size(), 1u);
    // A box's last creature may be removed.
    impl().gb_box = 3;
    Click("m");
    Frame();
    EXPECT_NE(items->Find("Remove"), nullptr);
    Click("Remove");
    EXPECT_EQ(boxes[3], Json::array());
}

TEST_F(EditorBoxGrid, GridEditsOfBothGenerationsAreSavedWithValidChecksums) {
    WriteFile(File("card-a.sav"), Gen1SaveBytes("TAV"));
    WriteFile(File("card-a.gb"), CartridgeBytes("VINTARI TAMBER"));
    WriteFile(File("card-b.sav"), Gen2SaveBytes());
    WriteFile(File("card-b.gbc"), CartridgeBytes("VINTARI_HML"));
    const struct {
        const char* save;
        const char* cartridge;
        size_t party;  // creatures before the edit
    } saves[] = {{"card-a.sav", "card-a.gb", 1}, {"card-b.sav", "card-b.gbc", 0}};
    for (const auto& save : saves) {
        SCOPED_TRACE(save.save);
        std::string error;
        ASSERT_TRUE(editor.Open("", {{"Player 1", File(save.save).string(), File(save.cartridge).string()}}, 0, error))
            << error;
        impl().SelectPage("gb0");
        Click("Trainer");
        Type("", "4321", nullptr, 1);  // the money field; the trainer ID's is the first
        for (const std::string& tab : {std::string("PC boxes (0)"), "Party (" + std::to_string(save.party) + ")"}) {
            Click(tab);
            Click("+ Add");
            Click("Choose a species  v");
            Click("#025");
            Click("Add");
        }
        impl().Save();
        ASSERT_EQ(impl().error, "");

        const Bytes bytes = ReadFile(File(save.save));
        const Json doc = std::string(save.save) == "card-a.sav"
                             ? brevast_save::DecodeGen1Save(brevast_save::Gen1Save(bytes))
                             : brevast_save::DecodeGen2Save(brevast_save::Gen2Save(bytes, false));
        EXPECT_TRUE(doc["valid"]);
        EXPECT_EQ(doc["trainer"]["money"], 4321);
        ASSERT_EQ(doc["boxes"][0].size(), 1u);
        EXPECT_EQ(brevast_save::ToInt(doc["boxes"][0][0]["level"]), 5);
        ASSERT_EQ(doc["party"].size(), save.party + 1);
        Port::SetCurrentGeneration(std::string(save.save) == "card-a.sav" ? 1 : 2);
        EXPECT_EQ(Port::SpeciesNumber(doc["boxes"][0][0]), 25);
        EXPECT_EQ(Port::SpeciesNumber(doc["party"][save.party]), 25);
        editor.Close();
    }
}

TEST_F(EditorBoxGrid, LabMovesConvertIntoTheOtherForm) {
    brevast_save::SetGameData(SyntheticGameData());
    OpenLabWithGen2({LabCreature(25, "DOT"), LabCreature(1, "BRAM")});
    ASSERT_NE(items->Find("->"), nullptr);
    EXPECT_FALSE(items->Find("->")->disabled);
    Click("->", nullptr, 0);
    ASSERT_EQ(GbParty().size(), 1u);
    EXPECT_EQ(impl().status, "DOT moved to Player 1's party");
    const Json moved = GbParty()[0];
    EXPECT_EQ(moved["species"], "NUMMET");
    EXPECT_EQ(moved["dvs"], (Json{{"atk", 10}, {"def", 5}, {"spd", 3}, {"spc", 12}}));
    EXPECT_EQ(moved["ot_id"], 777);
    EXPECT_EQ(moved["exp"], 1000);
    EXPECT_EQ(impl().document["boxes"][0]["entries"].size(), 1u);
    // The party's last creature stays.
    Frame();
    ASSERT_NE(items->Find("<-"), nullptr);
    EXPECT_TRUE(items->Find("<-")->disabled);

    // A full party takes none.
    for (int i = 0; i < 5; i++) {
        GbParty().push_back(moved);
    }
    Frame();
    EXPECT_TRUE(items->Find("->")->disabled);
    // From a PC box of the Game Boy save back into the Lab, as the game stores it.
    GbParty().erase(5);
    Click("PC boxes");
    Json& box = impl().gb_saves[0].document["boxes"][0];
    box.push_back(moved);
    Frame();
    Click("<-");
    EXPECT_EQ(box, Json::array());
    const Json lab = impl().document["boxes"][0]["entries"];
    ASSERT_EQ(lab.size(), 2u);
    EXPECT_EQ(lab[1]["species"], 25);
    EXPECT_EQ(lab[1]["dv"], 0xA53C);
    EXPECT_EQ(lab[1]["trainer_id"], 777);
    EXPECT_EQ(brevast_save::TextOf(lab[1]["nickname"]), "DOT");
    EXPECT_EQ(impl().status, "DOT moved to Lab box 1");

    // Saved: both files, the Game Boy save with its checksums right.
    impl().Save();
    ASSERT_EQ(impl().error, "");
    const Bytes gen2 = ReadFile(File("card-b.sav"));
    brevast_save::Gen2Save resealed(gen2, false);
    resealed.FixChecksums();
    EXPECT_EQ(resealed.bytes, gen2);
    const Json written = brevast_save::DecodeGen2Save(brevast_save::Gen2Save(gen2, false));
    EXPECT_EQ(written["party"].size(), 5u);
    EXPECT_EQ(written["party"][0]["dvs"], (Json{{"atk", 10}, {"def", 5}, {"spd", 3}, {"spc", 12}}));
    const Json flash = brevast_save::FlashModel::FromFile(File("norvane.flash").string()).Export();
    EXPECT_EQ(flash["boxes"][0]["entries"].size(), 2u);
}

TEST_F(EditorBoxGrid, TheGameBoyPaneClampsTheSharedBoxIndex) {
    OpenLabWithGen2({LabCreature(25, "DOT")});
    impl().gb_box = 13;  // left there by the second-generation page, which has 14 boxes
    Click("PC boxes");
    EXPECT_EQ(impl().lab_gb_side, 11) << "the pane shows 12 boxes";
    impl().lab_gb_side = 13;
    Frame();
    EXPECT_EQ(impl().lab_gb_side, 11);
    EXPECT_FALSE(impl().dirty);
}

// Without the cartridge's game data a first-generation record cannot be converted.
TEST_F(EditorBoxGrid, MovesAcrossToTheFirstGenerationAreRefused) {
    WriteFile(File("norvane.flash"), LabImage({LabCreature(25, "DOT")}));
    const Port::GameBoySlot slot = GbSlot("Player 1", "card-a.sav", "TAV", "VINTARI TAMBER");
    std::string error;
    ASSERT_TRUE(editor.Open(File("norvane.flash").string(), {slot}, 0, error)) << error;
    impl().SelectPage("boxes");
    Frame();
    ASSERT_NE(items->Find("->"), nullptr);
    EXPECT_TRUE(items->Find("->")->disabled);
    Click("PC boxes");
    impl().gb_saves[0].document["boxes"][0].push_back(impl().gb_saves[0].document["party"][0]);
    Frame();
    ASSERT_NE(items->Find("<-"), nullptr);
    EXPECT_TRUE(items->Find("<-")->disabled);
    Click("->");
    Click("<-");
    EXPECT_EQ(impl().document["boxes"][0]["entries"].size(), 1u);
    EXPECT_EQ(impl().gb_saves[0].document["boxes"][0].size(), 1u);
}

TEST_F(EditorBoxGrid, LabMovesConvertToAndFromTheFirstGenerationWithTheCartridgesItems) {
    brevast_save::GameData data = *SyntheticGameData();
    data.catch_rate_items = {{{0x19, 40}, {0x2D, 4}}};
    brevast_save::SetGameData(std::make_shared<const brevast_save::GameData>(std::move(data)));
    Json held = LabCreature(25, "DOT");
    held["held_item"] = 0x2D;
    Json late = LabCreature(25, "LATE");
    late["moves"] = Json::array({1, 200, 0, 0});
    WriteFile(File("norvane.flash"), LabImage({held, LabCreature(251, "FIN"), late}));
    const Port::GameBoySlot slot = GbSlot("Player 1", "card-a.sav", "TAV", "VINTARI TAMBER");
    std::string error;
    ASSERT_TRUE(editor.Open(File("norvane.flash").string(), {slot}, 0, error)) << error;
    impl().SelectPage("boxes");
    Frame();
    ASSERT_NE(items->FindNth("->", 2), nullptr);
    EXPECT_FALSE(items->FindNth("->", 0)->disabled);
    EXPECT_TRUE(items->FindNth("->", 1)->disabled) << "species 251 has no first-generation form";
    EXPECT_TRUE(items->FindNth("->", 2)->disabled) << "move 200 is not a first-generation move";

    // Into the party as the game writes it: the held item unmapped in the catch-rate byte, the
    // species' types, HP at its maximum.
    Click("->", nullptr, 0);
    Json& party = impl().gb_saves[0].document["party"];
    ASSERT_EQ(party.size(), 2u);
    EXPECT_EQ(impl().status, "DOT moved to Player 1's party");
    const Json moved = party[1];
    EXPECT_EQ(moved["species"], "NUMMET");
    EXPECT_EQ(moved["catch_rate"], 0x2D);
    EXPECT_EQ(moved["type1"], 23);
    EXPECT_EQ(moved["dvs"], (Json{{"atk", 10}, {"def", 5}, {"spd", 3}, {"spc", 12}}));
    EXPECT_EQ(moved["ot_id"], 777);
    EXPECT_EQ(moved["exp"], 1000);
    EXPECT_EQ(impl().document["boxes"][0]["entries"].size(), 2u);

    // Back from a PC box: the catch-rate byte read through the cartridge's pairs.
    Click("PC boxes");
    Json& box = impl().gb_saves[0].document["boxes"][0];
    Json caught = moved;
    caught["catch_rate"] = 0x19;
    box.push_back(caught);
    Frame();
    Click("<-");
    EXPECT_EQ(box, Json::array());
    const Json lab = impl().document["boxes"][0]["entries"];
    ASSERT_EQ(lab.size(), 3u);
    EXPECT_EQ(lab[2]["species"], 25);
    EXPECT_EQ(lab[2]["held_item"], 40);
    EXPECT_EQ(lab[2]["friendship"], 70);
    EXPECT_EQ(lab[2]["dv"], 0xA53C);
    EXPECT_EQ(brevast_save::TextOf(lab[2]["nickname"]), "DOT");

    // Saved: the first-generation save with its checksum right.
    impl().Save();
    ASSERT_EQ(impl().error, "");
    const brevast_save::Gen1Save gen1(ReadFile(File("card-a.sav")));
    EXPECT_TRUE(gen1.ChecksumValid());
    const Json written = brevast_save::DecodeGen1Save(gen1);
    ASSERT_EQ(written["party"].size(), 2u);
    EXPECT_EQ(written["party"][1]["catch_rate"], 0x2D);
    EXPECT_EQ(written["party"][1]["exp"], 1000);
}

TEST_F(EditorBoxGrid, TheLabBoxIsChosenWithTheStepperAndShowsItsName) {
    OpenFlash(LabImage({LabCreature(25, "DOT")}));
    impl().SelectPage("boxes");
    Frame();
    EXPECT_EQ(items->Find("->"), nullptr) << "no Game Boy save: one column, no arrows";
    EXPECT_NE(items->Find("Empty this box"), nullptr);
    Click("<");
    EXPECT_EQ(impl().lab_box, 13) << "14 Lab boxes";
    Click(">");
    Type("Box name", "FAVES");
    Frame();
    EXPECT_EQ(brevast_save::TextOf(impl().document["boxes"][0]["box_name"]), "FAVES");
    Click("Empty this box");
    Click("Empty");
    EXPECT_EQ(impl().document["boxes"][0]["entries"], Json::array());
}

}  // namespace

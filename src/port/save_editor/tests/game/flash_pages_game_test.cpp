// The flash save's pages driven with clicks and typing, one case per kind of edit: saved, the image
// differs from the original only inside that element's two copies, the game's own save layer opens
// every bank clean, and its readers return the edited values.
#include "port/save_editor/tests/EditorFixture.h"

#include "data/creature.h"
#include "data/save.h"
#include "data/save_entries.h"
#include "data/save_records.h"
#include "game_link.h"
#include "kernel/heap.h"
#include "port/address/link_tables.h"
#include "testing/SaveTesting.h"

namespace {

using namespace EditorTesting;
using Testing::TestCodes;

// Takes each row of one table through a full round trip. A fresh image is written to a file and
// opened in the editor, act works the controls, and Save writes the file back. The bytes read from
// that file, not the editor's memory, then go to check as an exported document and to game through
// the harness's flash. The game callbacks work only while the banks are open, so they run between
// pushing and popping the heap region named by this tag.
constexpr uint32_t kRegion = HeapTag("SEDG");

// The image with both copies of one element zeroed.
Bytes Outside(Bytes image, ElementRef e) {
    for (int copy = 0; copy < 2; copy++) {
        // Both copies are blanked because a save rewrites both; what is left must match byte for
        // byte.
        std::memset(ElementIn(image, e.type, e.box, e.index, copy), 0, ElementSize(e.type));
    }
    return image;
}


int64_t IntOfFlags(const Json& document) {
    return Port::MemberInt(document.at("settings").at("options"), "option_flags");
}

// The buffer is static, so the returned pointer stays valid after the call but the next call
// overwrites it. The box has to be selected before the slot is read, and the save banks must
// already be open.
const uint8_t* TeamSlot(int32_t box, int32_t slot) {
    static uint8_t bytes[kSaveTeamSlotSize];
    Box_SelectCurrent(box);
    EXPECT_EQ(Box_ReadSlot(bytes, slot), 1);
    return bytes;
}

// With the game's base data and the editor's of species 25 growing alike (level n at n cubed).
class EditorFlashPagesGame : public EditorTest {
  protected:
    void SetUp() override {
        EditorTest::SetUp();
        link_install(&game_link);
        // A zeroed table gives every species the same base data, so results do not depend on what
        // an earlier test left there.
        std::memset(gSpeciesBase, 0, sizeof gSpeciesBase);
        brevast_save::SetGameData(SyntheticGameData());
    }
};

TEST_F(EditorFlashPagesGame, EachEditChangesOnlyItsElementAndTheGameReadsItBack) {
    // The element is the type, box and index of the only block the edit may touch. The callbacks
    // run in the order act, check, game, each on the result of the one before.
    const struct Case {
        const char* name;
        const char* page;
        ElementRef element;
        std::function<void()> act;
        std::function<void(const Json& saved)> check;
        // With the game's save layer open on the written image.
        std::function<void()> game;
    } cases[] = {
        {"team name", "teams", {16, 0, 0}, [this] { Type("", "PELICAN", nullptr, 0); },
         [](const Json& doc) {
             EXPECT_EQ(brevast_save::TextOf(doc["teams"][0][0]["name"]), "PELICAN");
         },
         [] { EXPECT_EQ(std::memcmp(TeamSlot(0, 0) + kSaveHeaderName, TestCodes("PELICAN").data(), 8), 0); }},
        {"a new team creature", "teams", {16, 0, 0},
         [this] {
             // The first click opens the dialog, the next two open the species list and pick from
             // it, and the final "Add" puts the creature in the team.
             Click("+ Add");
             Click("Choose a species  v");
             Click("#025 NUMMET");
             Click("Add");
         },
         [](const Json& doc) {
             const Json& team = doc["teams"][0][0];
             ASSERT_EQ(team["entries"].size(), 1u);
             EXPECT_EQ(team["entries"][0]["species"], 25);
             // Neither the level nor the trainer name was entered, so both are values the editor
             // fills in itself.
             EXPECT_EQ(team["entries"][0]["level"], 50);
             EXPECT_EQ(brevast_save::TextOf(team["entries"][0]["trainer_name"]), "TAMBER");
             EXPECT_EQ(team["used"], true);
         },
         [] {
             const uint8_t* slot = TeamSlot(0, 0);
             // The used flag is checked in the raw slot as well as in the document.
             EXPECT_NE(slot[0] & kSaveFlagUsed, 0);
             CreatureRecord r{};
             Creature_FromStoredWithStats(&r, reinterpret_cast<const CreatureStored*>(slot + kSaveTeamSlotMembers));
             EXPECT_EQ(r.species, 25);
             EXPECT_EQ(r.level, 50);
             // 50 cubed is 125000, the experience for level 50 on this growth curve.
             EXPECT_EQ(r.experience, 125000u);
             // Four DVs of four bits each, all 15, fill the 16-bit word.
             EXPECT_EQ(r.dv, 0xFFFF) << "DVs of 15 each";
         }},
        {"a run creature", "run", {21, 0, 0},
         [this] {
             Click("m");
             ASSERT_TRUE(impl().mon_dialog.has_value());
             // The dialog's items can only be looked up once a frame has drawn it.
             Frame();
             EXPECT_EQ(items->Find("Remove"), nullptr) << "the run keeps its last creature";
             // The held item is set in the dialog's state directly; only "Done" goes through the
             // interface and carries it to the document.
             impl().mon_dialog->held_item = 7;
             Click("Done");
         },
         [](const Json& doc) {
             const Json& mon = doc["saved_party"]["entries"][0];
             EXPECT_EQ(mon["held_item"], 7);
             // Species and level were not edited, and must come through the dialog unchanged.
             EXPECT_EQ(mon["species"], 25);
             EXPECT_EQ(mon["level"], 50);
             EXPECT_EQ(doc["saved_party"]["count"], 1);
         },
         [] {
             uint8_t header[kSavePartyHeaderSize];
             CreatureRecord records[kSavePartyMax]{};
             ASSERT_EQ(Save_LoadSuspendedParty(header, records), 1);
             EXPECT_EQ(records[0].held_item, 7);
             EXPECT_EQ(records[0].species, 25);
         }},
        {"box name", "boxes", {17, 0, 0}, [this] { Type("Box name", "FAVES"); },
         [](const Json& doc) { EXPECT_EQ(brevast_save::TextOf(doc["boxes"][0]["box_name"]), "FAVES"); },
         [] {
             char text[17];
             ASSERT_NE(func_80053524(0, text), nullptr);
             EXPECT_STREQ(text, "FAVES");
         }},
        {"item quantity", "items", {18, 0, 0}, [this] { Type("", "200", nullptr, 0); },
         [](const Json& doc) {
             // Comparing the whole list also shows that item 5 kept its id and that no entry was
             // added.
             EXPECT_EQ(doc["item_lists"][0]["entries"], Json::parse(R"([{"item": 5, "quantity": 200}])"));
         },
         [] { EXPECT_EQ(Save_GetBlockAddress(0, 18, 0)[Save_GetBlockLayout(18)->first_entry + 1], 200); }},
        {"commentary", "progress", {20, 0, 0}, [this] { Click("Commentary"); },
         [](const Json& doc) { EXPECT_EQ(IntOfFlags(doc) & 1, 1); },
         [] {
             uint8_t options[kSaveOptionsSize];
             Settings_GetOptions(options);
             EXPECT_EQ(options[kSaveOptionsFlags] & 1, 1);
         }},
        {"delete run", "run", {21, 0, 0},
         [this] {
             // The first click only asks for confirmation; the second deletes.
             Click("Delete saved run");
             Click("Delete");
         },
         [](const Json& doc) {
             // A deleted run is marked by mode 0xFFFF, not 0, which is a real mode.
             EXPECT_EQ(doc["saved_party"]["header"]["mode"], 0xFFFF);
             EXPECT_EQ(doc["saved_party"]["count"], 0);
             EXPECT_EQ(doc["saved_party"]["entries"], Json::array());
         },
         [] {
             uint8_t header[kSavePartyHeaderSize];
             EXPECT_EQ(Save_LoadSuspendedParty(header, nullptr), 0);
             uint16_t word;
             // The header is a plain byte array, so its first two bytes are copied out rather than
             // read through a cast pointer.
             std::memcpy(&word, header, sizeof word);
             EXPECT_FALSE(Save_IsSlotWordSet(&word));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from its own image, so edits do not pile up, and this copy remains as
        // the reference for the comparison after saving.
        const Bytes original = PagesImage();
        const std::string path = OpenFlash(original);
        impl().SelectPage(c.page);
        Frame();
        c.act();
        // Shows that the clicks or typing reached the document before anything is saved.
        ASSERT_TRUE(impl().dirty);
        impl().Save();
        ASSERT_EQ(impl().error, "");

        const Bytes written = ReadFile(path);
        EXPECT_EQ(Outside(written, c.element), Outside(original, c.element));
        // Each element is checked in both copies, not just the edited one, and before the game's
        // code has had a chance to touch the image.
        for (uint32_t n = 0; n < kSaveElementCount; n++) {
            const SaveElement& e = Save_ElementInCheckOrder(n);
            for (int copy = 0; copy < 2; copy++) {
                EXPECT_TRUE(Save_IsBlockValid(written.data() + Save_ImageOffset(e, copy), e.size))
                    << "type " << int(e.type) << " index " << int(e.index) << " copy " << copy;
            }
        }
        c.check(brevast_save::FlashModel::FromImage(written).Export());

        Testing::SaveHarness save;
        // The image has to be in the harness's flash before the banks are opened, since opening
        // reads from it.
        save.flash.image = written;
        Heap_PushRegion(kRegion);
        ASSERT_NE(Save_OpenAllBanks(), 0);
        for (int32_t bank = 0; bank < int32_t(kSaveBankCount); bank++) {
            EXPECT_EQ(Save_GetBank(bank)->flags & kSaveBankDirty, 0) << "bank " << bank << " opened clean";
        }
        c.game();
        Heap_PopRegion(kRegion);
        // Compared after the game's readers have run, so a write made by opening or by reading
        // would show up here.
        EXPECT_EQ(save.flash.image, written) << "the game repaired nothing";
    }
}


}  // namespace

// The flash save's pages driven with clicks: the commentary bit, read-only elements, the saved run's
// absence. Each kind of edit saved and read by the game is in game/flash_pages_game_test.cpp.
#include "EditorFixture.h"

#include "host/save/FlashCreature.h"
#include "host/save/SaveText.h"

namespace {

using namespace EditorTesting;

// Clicks through the flash save's pages on the headless GUI and checks both the items drawn and
// the document behind them. Each test opens an image, selects a page and draws a frame before
// looking for items, because lookups see what the latest frame drew. Deletions also go through the
// confirmation, and the team test reads the saved file back.
int64_t IntOfFlags(const Json& document) {
    return Port::MemberInt(document.at("settings").at("options"), "option_flags");
}

using EditorFlashPages = EditorTest;

TEST_F(EditorFlashPages, CommentaryIsBitZeroAndTheOtherFlagsStay) {
    Bytes image = PagesImage();
    // 0x06 starts with bit 0 clear and two other bits set, so a toggle that overwrote the whole
    // value would show.
    PatchBoth(image, {20, 0, 0}, [](uint8_t* p) { p[kSaveSettingsOptions + kSaveOptionsFlags] = 0x06; });
    OpenFlash(image);
    impl().SelectPage("progress");
    Click("Commentary");
    EXPECT_EQ(IntOfFlags(impl().document), 0x07);
    Click("Commentary");
    EXPECT_EQ(IntOfFlags(impl().document), 0x06);
    // Toggling back restores the loaded value, so the editor must no longer count it as an unsaved
    // change.
    EXPECT_FALSE(impl().dirty);
}

TEST_F(EditorFlashPages, AnElementBadInBothCopiesIsShownReadOnly) {
    Bytes image = PagesImage();
    // Both copies are damaged because one good copy would leave the element editable.
    for (int copy = 0; copy < 2; copy++) {
        Damage(image, 17, 0, 0, copy);
        Damage(image, 20, 0, 0, copy);
    }
    OpenFlash(image);
    impl().SelectPage("boxes");
    Frame();
    EXPECT_EQ(items->Find("Box name"), nullptr);
    impl().SelectPage("progress");
    Frame();
    EXPECT_EQ(items->Find("Commentary"), nullptr);
    impl().lab_box = 1;
    impl().SelectPage("boxes");
    Frame();
    EXPECT_NE(items->Find("Box name"), nullptr) << "the next box is readable";
}

TEST_F(EditorFlashPages, DeletingATeamEmptiesItsSlot) {
    Json doc = brevast_save::FlashModel::FromImage(ResetImage()).Export();
    doc["teams"][2][4]["name"] = "ACES";
    doc["teams"][2][4]["entries"] = Json::array({brevast_save::StoredFromGen2Mon({{"species", 25}, {"level", 9}}, nullptr)});
    doc["teams"][2][4]["used"] = true;
    const std::string path = OpenFlash(brevast_save::FlashModel::Import(doc).Image());
    impl().SelectPage("teams");
    // These indices must match the slot filled in the document above, teams[2][4].
    impl().team_box = 2;
    impl().team_slot = 4;
    Click("Delete team");
    ASSERT_TRUE(impl().confirm.has_value());
    Click("Delete");
    impl().Save();
    ASSERT_EQ(impl().error, "");
    // Reading the file rather than the editor's document shows that Save wrote the deletion.
    const Json team = brevast_save::FlashModel::FromFile(path).Export()["teams"][2][4];
    EXPECT_EQ(team["entries"], Json::array());
    EXPECT_EQ(team["used"], false);
    Frame();
    EXPECT_EQ(items->Find("Delete team"), nullptr) << "an empty slot has nothing to delete";
}

TEST_F(EditorFlashPages, ItemListsGetTheirOwnerAndEmpty) {
    OpenFlash(ResetImage());
    impl().SelectPage("items");
    Frame();
    EXPECT_EQ(items->Find("Empty this list"), nullptr);
    // The index counts from zero, so 1 is the second list's button. That matches item_lists[1] and
    // the "item list 2" of the message.
    Click("+ Add item", nullptr, 1);
    const Json& list = impl().document["item_lists"][1];
    ASSERT_EQ(list["entries"].size(), 1u);
    EXPECT_EQ(brevast_save::TextOf(list["name"]), "TAMBER") << "a list without an owner gets the player's name";
    Click("Empty this list");
    ASSERT_TRUE(impl().confirm.has_value());
    EXPECT_EQ(impl().confirm->message, "Empty item list 2?");
    Click("Empty");
    EXPECT_EQ(impl().document["item_lists"][1]["entries"], Json::array());
    // The neighbouring list is checked to show that neither the addition nor the emptying reached
    // it.
    EXPECT_EQ(impl().document["item_lists"][0]["entries"], Json::array());
}

TEST_F(EditorFlashPages, WithoutASavedRunThereIsNothingToDelete) {
    OpenFlash(ResetImage());
    impl().SelectPage("run");
    Frame();
    EXPECT_EQ(items->Find("Delete saved run"), nullptr);
    EXPECT_FALSE(Port::HasSavedRun(impl().document));
}

}  // namespace

// The held-item menu: a letter on a second-generation cartridge offers five destinations, an item
// list among them asks 37/111 first and confirming drops the text (37/115), a mailbox keeps it
// (37/114); on a first-generation cartridge another item goes to the console's box at once
// (37/108), or, with that box full, cannot be taken away (37/110); B changes nothing. The store
// menu, the mail window and the held-item window.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/species.h"
#include "fragments/lab_box_lists/item_lists.h"
#include "fragments/lab_pc/chooser/pc_held_items.h"
#include "fragments/lab_pc/list/pc_list.h"
#include "fragments/lab_pc/model/pc_model.h"
#include "fragments/lab_pc/model/pc_search.h"
#include "kernel/assets.h"
#include "pc_dialog_test.h"
#include "pending_fakes.h"

namespace {

using PcTesting::Creature;

constexpr uint16_t kA = 0x8000, kB = 0x4000, kDown = 0x0400;
constexpr uint8_t kMailItem = 181, kHeld = 7;

std::string Msg(int entry) {
    const char* t = Msg_Get(37, entry);
    return t != nullptr ? t : "";
}

class PcHeldItemsTest : public PcTesting::DialogTest {
protected:
    void SetUp() override {
        PcTesting::DialogTest::SetUp();
        ASSERT_TRUE(RunOnGame([] {
            Archive_OpenCommon(kAssetMessages);
            Msg_LoadFile(37);
            Msg_LoadFile(35);
        }));
        gPcHeldItemMenu = nullptr;
        party = src.Box(kPcGroupParty, 0, true, 6);
        src.Install();
        std::memset(mail, 0, sizeof mail);
        const uint8_t capacities[4] = {6, 10, 30, 10};
        for (int list = 0; list < 4; list++) {
            gPcMailLists[list] = PcMailList{0, capacities[list], mail[list], 0};
        }
    }
    void TearDown() override {
        gPcHeldItemMenu = nullptr;
        gPcHeldItemWindow = nullptr;
        gPcStoreItemMenu = nullptr;
        gPcMailWindow = nullptr;
        gPcSwapHeldMenu = nullptr;
        gPcCurrentEntry = nullptr;
        gItemLists = nullptr;
        for (PcMailList& l : gPcMailLists) {
            l = PcMailList{};
        }
        PcTesting::DialogTest::TearDown();
    }
    void Cart(uint8_t kind) {
        gLabShared.cartKind = kind;
        KernelTesting::TheFakes().cart.first_gen[0] = kind <= 4;
        ASSERT_NE(ItemList_Load(Heap_CreatePool(0x20000, 0)), nullptr);
    }
    // The current creature, holding the item (a letter in its party place).
    PcListEntry* Holder(uint8_t item) {
        PcListEntry* e = src.Add(party, Creature(25, 10, [&](CreatureRecord& c) { c.held_item = item; }));
        src.Install();
        if (Item_IsMail(item)) {
            std::snprintf(mail[0][e->position].message, sizeof mail[0][0].message, "HELLO");
            mail[0][e->position].item = item;
        }
        gPcCurrentEntry = e;
        return e;
    }
    std::string MessageShown() { return gEvolveMsgBox != nullptr ? std::string(gEvolveMsgBox->text) : ""; }

    PcSourceBox* party = nullptr;
    MailRecord mail[4][30];
};

TEST_F(PcHeldItemsTest, ALetterOffersFiveAndAnItemListDropsItsText) {
    Cart(5);
    ASSERT_TRUE(Item_IsMail(kMailItem));
    PcListEntry* e = Holder(kMailItem);
    ASSERT_TRUE(Pc_OpenHeldItemMenu(kMailItem));
    PcHeldItemMenu* m = gPcHeldItemMenu;
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->count, 5);
    EXPECT_EQ(std::string(m->choices[0]), Msg(103));
    EXPECT_EQ(std::string(m->choices[4]), Msg(107));
    Frames(12);
    Press(kDown);
    Press(kDown);
    Press(kA);  // the bag
    ASSERT_NE(m->kindPanel, kLabNoPanel);
    EXPECT_EQ(std::string(m->kindList.title), Msg(111));
    EXPECT_EQ(e->record.held_item, kMailItem) << "not yet";
    Frames(12);
    Press(kB);  // back to the destinations
    Frames(12);
    EXPECT_EQ(m->kindPanel, kLabNoPanel);
    Press(kA);
    Frames(12);
    Press(kA);  // drop the text
    EXPECT_EQ(e->record.held_item, 0);
    ASSERT_EQ(ItemList_GetCount(0), 1);
    EXPECT_EQ(ItemList_GetEntry(0, 0)[0], kMailItem);
    EXPECT_EQ(mail[0][e->position].message[0], 0) << "the letter is gone";
    Frames(30);
    EXPECT_EQ(gPcHeldItemMenu, nullptr);
    EXPECT_EQ(MessageShown(), Msg(115));
}

TEST_F(PcHeldItemsTest, AMailboxKeepsTheLetter) {
    Cart(5);
    PcListEntry* e = Holder(kMailItem);
    ASSERT_TRUE(Pc_OpenHeldItemMenu(kMailItem));
    Frames(12);
    Press(kDown);
    Press(kA);  // the console's mailbox
    EXPECT_EQ(e->record.held_item, 0);
    EXPECT_EQ(gPcMailLists[kPcConsoleMailbox].count, 1);
    EXPECT_EQ(std::string(mail[kPcConsoleMailbox][0].message), "HELLO");
    Frames(30);
    EXPECT_EQ(MessageShown(), Msg(114));
}

TEST_F(PcHeldItemsTest, FirstGenerationItemsGoToTheConsoleBoxOrStay) {
    Cart(2);
    PcListEntry* e = Holder(kHeld);
    ASSERT_TRUE(Pc_OpenHeldItemMenu(kHeld));
    EXPECT_EQ(gPcHeldItemMenu, nullptr) << "one destination: no menu";
    EXPECT_EQ(e->record.held_item, 0);
    ASSERT_EQ(ItemList_GetCount(2), 1);
    EXPECT_EQ(ItemList_GetEntry(2, 0)[0], kHeld);
    EXPECT_EQ(MessageShown(), Msg(108));

    LabUi_ResetPanels();
    gEvolveMsgBox = nullptr;
    for (int i = ItemList_GetCount(2); i < ItemList_Capacity(2); i++) {
        const uint8_t entry[2] = {uint8_t(100 + i % 100), 99};
        ItemList_InsertEntry(2, entry, i);
    }
    ItemList_GetEntry(2, 0)[1] = 99;
    PcListEntry* other = Holder(kHeld);
    ASSERT_TRUE(Pc_OpenHeldItemMenu(kHeld));
    EXPECT_EQ(other->record.held_item, kHeld) << "the console's box is full";
    EXPECT_EQ(MessageShown(), Msg(110));
}

TEST_F(PcHeldItemsTest, BChangesNothing) {
    Cart(5);
    PcListEntry* e = Holder(kHeld);
    ASSERT_TRUE(Pc_OpenHeldItemMenu(kHeld));
    ASSERT_NE(gPcHeldItemMenu, nullptr);
    EXPECT_EQ(gPcHeldItemMenu->count, 3);
    Frames(12);
    Press(kB);
    Frames(12);
    EXPECT_EQ(gPcHeldItemMenu, nullptr);
    EXPECT_EQ(e->record.held_item, kHeld);
    EXPECT_EQ(gEvolveMsgBox, nullptr);
    EXPECT_EQ(gLabShared.screenHasFocus, 1u);
}

// The store menu: the three item lists with the full ones disabled, A adding one of the item to the
// chosen list; none with room gives 35/16 and no menu. The mail window shows the current
// creature's letter and closes on A.
TEST_F(PcHeldItemsTest, TheStoreMenuAddsTheItemToTheChosenList) {
    Cart(5);
    ASSERT_TRUE(Pc_OpenStoreItemMenu(kHeld));
    PcStoreItemMenu* s = gPcStoreItemMenu;
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(gPcStoreOpen, 1u);
    Frames(12);
    Press(kDown);
    Press(kA);  // the cartridge's storage
    ASSERT_EQ(ItemList_GetCount(1), 1);
    EXPECT_EQ(ItemList_GetEntry(1, 0)[0], kHeld);
    Frames(12);
    EXPECT_EQ(gPcStoreItemMenu, nullptr);
    EXPECT_EQ(gPcStoreOpen, 0u);

    // A first-generation bag of 20, a storage of 50 and a console box of 250, all stacks full.
    Cart(2);
    const int sizes[3] = {20, 50, 250};
    for (int list = 0; list < 3; list++) {
        for (int i = 0; i < sizes[list]; i++) {
            const uint8_t entry[2] = {uint8_t(100 + i % 100), 99};
            ItemList_InsertEntry(list, entry, i);
        }
    }
    gEvolveMsgBox = nullptr;
    EXPECT_FALSE(Pc_OpenStoreItemMenu(kHeld));
    EXPECT_EQ(gPcStoreItemMenu, nullptr);
    EXPECT_EQ(MessageShown(), std::string(Msg_Get(35, 16)));
}

TEST_F(PcHeldItemsTest, TheMailWindowShowsTheCreaturesLetter) {
    Cart(5);
    Holder(kMailItem);
    ASSERT_TRUE(Pc_ShowMail(kMailItem));
    ASSERT_NE(gPcMailWindow, nullptr);
    EXPECT_EQ(std::string(gPcMailWindow->mail->message), "HELLO");
    EXPECT_EQ(std::string(gPcMailWindow->title), Msg(117));
    Frames(12);
    Press(kA);
    Frames(12);
    EXPECT_EQ(gPcMailWindow, nullptr);
    EXPECT_EQ(gLabShared.screenHasFocus, 1u);
}

// The held-item window tells which item the creature holds and puts the list into the second
// pick; ending it without a record cancels (status 2), with one starts the exchange mark.
TEST_F(PcHeldItemsTest, TheHeldItemWindowWaitsForTheSecondCreature) {
    Cart(5);
    PcListEntry* e = Holder(kHeld);
    ASSERT_TRUE(Pc_ShowHeldItem(e));
    ASSERT_NE(gPcHeldItemWindow, nullptr);
    EXPECT_EQ(std::string(gPcHeldItemWindow->text), Msg(73));
    EXPECT_EQ(gLabShared.screenHasFocus, 0u);
    Frames(12);
    EXPECT_EQ(gPcScreenStatus, uint32_t(kPcSecondCreature));
    EXPECT_EQ(gLabShared.screenHasFocus, 1u);
    Pc_EndHeldItemWindow(nullptr);
    EXPECT_EQ(gPcScreenStatus, uint32_t(kPcExchangeCancelled));
    Frames(12);
    EXPECT_EQ(gPcHeldItemWindow, nullptr);
    EXPECT_EQ(gPcScreenStatus, uint32_t(kPcBrowsing));

    ASSERT_TRUE(Pc_ShowHeldItem(e));
    Frames(12);
    KernelTesting::Recorder::Get().Clear();
    void* record = Heap_AllocScratch(24);
    std::memset(record, 0, 24);
    Pc_EndHeldItemWindow(record);
    EXPECT_EQ(gLabSwapFx.kind, 14u);
    EXPECT_EQ(Testing::CountRecorded(SoundLine("Sound_PlayEventEffect", kSoundEventPcAct)), 1u);
    EXPECT_EQ(gPcScreenStatus, uint32_t(kPcBrowsing));
    LabUi_StartSwapFx(0, nullptr, nullptr, nullptr);
}

// A creature that holds an item and receives another: the question names the new item; A takes
// the held one to the chosen list, B keeps it.
TEST_F(PcHeldItemsTest, TheReplaceMenuTakesTheHeldItemToTheChosenList) {
    Cart(5);
    PcListEntry* e = Holder(kHeld);
    ASSERT_TRUE(Pc_OpenSwapHeldItem(kMailItem));
    ASSERT_NE(gPcSwapHeldMenu, nullptr);
    Frames(12);
    Press(kB);
    Frames(12);
    EXPECT_EQ(gPcSwapHeldMenu, nullptr);
    EXPECT_EQ(e->record.held_item, kHeld);
    EXPECT_EQ(gLabShared.screenHasFocus, 1u);

    ASSERT_TRUE(Pc_OpenSwapHeldItem(kMailItem));
    EXPECT_EQ(std::string(gPcSwapHeldMenu->textBuffer), std::string(Msg_Get(35, 23)));
    Frames(12);
    Press(kDown);
    Press(kA);  // the cartridge's storage
    EXPECT_EQ(e->record.held_item, 0);
    ASSERT_EQ(ItemList_GetCount(1), 1);
    EXPECT_EQ(ItemList_GetEntry(1, 0)[0], kHeld);
    Frames(12);
    EXPECT_EQ(gPcSwapHeldMenu, nullptr);
}

}  // namespace

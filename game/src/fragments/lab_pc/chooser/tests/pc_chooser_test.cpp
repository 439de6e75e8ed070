// The item and creature chooser on a second-generation cartridge (first-generation where a case
// says so): an empty list, the PP item's move list and its refusal, the machine warning beside the
// question, the letter receivers with every console mail slot taken, the held-item marks, the
// item-first pick handed to the box list and back, full item lists against the window's size, the
// calling screen's item-list records holding the entries, and no panel.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "data/species.h"
#include "fragments/lab_box_lists/item_lists.h"
#include "fragments/lab_naming/naming.h"
#include "fragments/lab_pc/chooser/pc_chooser.h"
#include "fragments/lab_pc/model/pc_item_rules.h"
#include "fragments/lab_pc/chooser/pc_held_items.h"
#include "fragments/lab_pc/list/pc_list.h"
#include "fragments/lab_pc/mail/pc_mail.h"
#include "fragments/lab_pc/model/pc_model.h"
#include "fragments/lab_pc/model/pc_search.h"
#include "fragments/lab_pc/base/pc_share.h"
#include "game_link.h"
#include "kernel/assets.h"
#include "kernel/video.h"
#include "pc_dialog_test.h"
#include "pending_fakes.h"

namespace {

using PcTesting::Creature;

// Drives the chooser as a player would, by pressing buttons and running frames, and then checks
// its global state, the sounds and the message shown. The fixture supplies a party box, a stored
// box and item lists for one cartridge kind, which a test can change with Cart. Frames are run
// between presses because windows open and close over several frames and take input only once
// open. Some tests call the box list's or the keyboard's side of a handover directly in place of
// that screen.
constexpr uint16_t kA = 0x8000, kB = 0x4000, kDown = 0x0400;
constexpr uint8_t kLevelItem = 32, kPpItem = 62, kMailItem = 181, kMachineItem = 191;

// Clears the chooser's globals before and after each test, since they outlive a fixture. Message
// files are loaded on the game side, and the frame rate is set to 60 so that the frame counts in
// the tests hold.
class PcChooserTest : public PcTesting::DialogTest {
protected:
    void SetUp() override {
        PcTesting::DialogTest::SetUp();
        ASSERT_TRUE(RunOnGame([] {
            Archive_OpenCommon(kAssetMessages);
            for (int f : {37, 35, 69}) {
                Msg_LoadFile(f);
            }
        }));
        Video_SetFrameRateForTests(60);
        std::memset(gBoxListMachineItems, 0, sizeof gBoxListMachineItems);
        gPcChooser = nullptr;
        gPcChosenItem = nullptr;
        gPcChooserFinish = 0;
        party = src.Box(kPcGroupParty, 0, true, 6);
        stored = src.Box(kPcGroupStoredBoxes, 0, true, 20);
        Cart(5);
    }
    void TearDown() override {
        gPcChooser = nullptr;
        gPcCurrentEntry = nullptr;
        gItemLists = nullptr;
        std::memset(gBoxListMachineItems, 0, sizeof gBoxListMachineItems);
        std::memset(gBoxListMailSlots, 0, sizeof gBoxListMailSlots);
        PcTesting::DialogTest::TearDown();
    }
    // Kinds up to 4 count as first generation, so Cart(1) is one and Cart(5) is not. The shared
    // state and the fake cartridge are changed together, and the item lists are loaded anew, so
    // items added earlier must be added again.
    void Cart(uint8_t kind) {
        gLabShared.cartKind = kind;
        KernelTesting::TheFakes().cart.first_gen[0] = kind <= 4;
        ASSERT_NE(ItemList_Load(Heap_CreatePool(0x20000, 0)), nullptr);
    }
    // Appends the entry at the end of the list and returns its address, which tests compare with
    // gPcChosenItem. Byte 0 is the item and byte 1 the quantity.
    uint8_t* Item(int list, uint8_t item, uint8_t quantity = 1) {
        const uint8_t e[2] = {item, quantity};
        const int at = ItemList_GetCount(list);
        ItemList_InsertEntry(list, e, at);
        return ItemList_GetEntry(list, at);
    }
    // Installs the source after every addition, so the new creature is known before the test goes
    // on.
    PcListEntry* Add(PcSourceBox* box, const CreatureRecord& c) {
        PcListEntry* e = src.Add(box, c);
        src.Install();
        return e;
    }
    // Returns the effects recorded since the last call and clears them. A bare call throws away
    // the sounds of opening, so that the next check sees one press only.
    std::vector<SoundEvent> Sounds() {
        std::vector<SoundEvent> s = KernelTesting::RecordedEffects();
        KernelTesting::Recorder::Get().Clear();
        return s;
    }
    void ScreenFrame() override { LabUi_DrawPanels(); }
    std::string MessageShown() { return gEvolveMsgBox != nullptr ? std::string(gEvolveMsgBox->text) : ""; }
    // The expected text names the file and entry, so a comparison shows which message was asked
    // for and not how it is worded.
    static std::string Msg(int file, int entry) { return "FILE " + std::to_string(file) + " ENTRY " + std::to_string(entry); }
    // A slot outside the table gives false before the array is read.
    bool PanelOpen(uint8_t slot) { return slot < kLabPanelCount && gLabPanels[slot].state == kLabPanelOpen; }

    PcSourceBox* party = nullptr;
    PcSourceBox* stored = nullptr;
};

TEST_F(PcChooserTest, AnEmptyListRefusesAAndBCloses) {
    for (int type : {kPcChooseItem, kPcChooseHeldItem, kPcChooseMailHolder}) {
        SCOPED_TRACE(type);
        gPcCurrentEntry = Add(party, Creature(25, 10));
        ASSERT_TRUE(Pc_OpenChooser(type));
        EXPECT_EQ(gPcChooser->count, 0);
        EXPECT_EQ(gLabShared.screenHasFocus, 0u);
        Frames(12);
        Sounds();
        Press(kA);
        EXPECT_EQ(Sounds(), std::vector<SoundEvent>{kSoundEventLabRefused});
        // The refused press must leave the chooser open, or the B below would have nothing to
        // close.
        ASSERT_NE(gPcChooser, nullptr);
        Press(kB);
        EXPECT_EQ(Sounds().front(), kSoundEventLabBack);
        // The record goes away when the closing window has finished, not on the press itself.
        Frames(12);
        EXPECT_EQ(gPcChooser, nullptr);
        EXPECT_EQ(gLabShared.screenHasFocus, 1u);
    }
}

TEST_F(PcChooserTest, ThePpItemRefusesAFullByteAndRaisesAnother) {
    uint8_t* pp = Item(0, kPpItem, 3);
    PcListEntry* e = Add(party, Creature(25, 10, [](CreatureRecord& c) {
        c.moves[0] = 33;
        c.moves[1] = 45;
        // The top two bits of a PP byte count the raises and the lower six hold the points. 192 +
        // 5 is three raises with 5 points, the most the bits can hold; the second move's 10 has no
        // raise yet.
        c.pp[0] = 192 + 5;  // three raises
        c.pp[1] = 10;
    }));
    gPcCurrentEntry = e;
    ASSERT_TRUE(Pc_OpenChooser(kPcChooseItemFor));
    ASSERT_EQ(gPcChooser->count, 1);
    EXPECT_EQ(gPcChooser->marks[0], kPcMarkPlain);
    Frames(12);
    Press(kA);
    EXPECT_EQ(gPcChosenItem, pp);
    EXPECT_EQ(gPcChooser->step, 4);
    Frames(12);
    ASSERT_TRUE(PanelOpen(gPcChooser->movePanel));
    // Drops the sounds made so far, so that the refusal is the only one in the next comparison.
    Sounds();
    Press(kA);  // the first move: its PP byte is above 191
    EXPECT_EQ(Sounds(), std::vector<SoundEvent>{kSoundEventLabRefused});
    EXPECT_EQ(MessageShown(), Msg(37, 97));
    EXPECT_EQ(gPcChooser->step, 4) << "the move list stays";
    EXPECT_EQ(gPcChooser->yesNoPanel, kLabNoPanel);
    Frames(12);
    Press(kA);  // the message closes
    Frames(12);
    Press(kDown);
    Press(kA);
    EXPECT_EQ(gPcChooser->step, 7);
    Frames(12);
    ASSERT_TRUE(PanelOpen(gPcChooser->yesNoPanel));
    Press(kA);  // yes
    Frames(20);
    // The raise shows in the top two bits: they went from 0 to 1.
    EXPECT_EQ(e->record.pp[1] >> 6, 1) << "one raise";
    // This is the item's quantity in the bag, not a move's points: one of the three was used.
    EXPECT_EQ(pp[1], 2);
    EXPECT_EQ(MessageShown(), Msg(37, 98));
    EXPECT_EQ(gPcChooser, nullptr);
}

TEST_F(PcChooserTest, AFirstGenerationFitCreatureIsWarnedOfALateMachineMove) {
    gBoxListMachineItems[0] = kMachineItem;
    // The table is not reset by the fixture, so the old value is kept here and put back at the
    // end.
    const uint8_t saved = gMachineMoves[0];
    // The first generation's moves end at 165. A machine teaching move 170 therefore brings the
    // warning for a creature that could otherwise go back, and move 40 does not.
    for (const auto& c : {std::pair{170, true}, std::pair{40, false}}) {
        SCOPED_TRACE(c.first);
        gMachineMoves[0] = uint8_t(c.first);
        gPcCurrentEntry = Add(stored, Creature(25, 10, [](CreatureRecord& r) { r.moves[0] = 33; }));
        ASSERT_TRUE(Pc_OpenChooser(kPcChooseItemFor));
        // Sets the chosen item and asks for its target directly, skipping the pick in the list, so
        // the test starts at the question.
        gPcChosenItem = Item(0, kMachineItem);
        Pc_AskItemTarget();
        EXPECT_EQ(gPcChooser->step, 5);
        EXPECT_NE(gPcChooser->yesNoPanel, kLabNoPanel);
        EXPECT_EQ(MessageShown(), c.second ? Msg(37, 100) : "");
        Frames(12);
        Press(kB);
        Frames(30);
        EXPECT_EQ(gPcChooser->step, 1) << "back to the list";
        EXPECT_EQ(gEvolveMsgBox, nullptr) << "the warning went with the question";
        Press(kB);
        Frames(12);
        ASSERT_EQ(gPcChooser, nullptr);
    }
    gMachineMoves[0] = saved;
}

// With all 30 console mail slots taken only a console creature that holds a letter already can
// receive one; a party creature can on a second-generation cartridge only.
TEST_F(PcChooserTest, LetterReceiversWithEveryMailSlotTaken) {
    std::memset(gBoxListMailSlots, 1, sizeof gBoxListMailSlots);
    PcListEntry* inParty = Add(party, Creature(25, 10));
    // The letter this creature holds is what lets it receive another while no slot is free.
    PcListEntry* withMail = Add(stored, Creature(26, 10, [](CreatureRecord& c) { c.held_item = kMailItem; }));
    Add(stored, Creature(27, 10));
    Add(stored, PcTesting::Egg(25));
    void* out[8];
    ASSERT_EQ(Pc_CollectCreatures(kPcChooseMailReceiver, out, 8), 2);
    EXPECT_EQ(out[0], inParty);
    EXPECT_EQ(out[1], withMail);
    gBoxListMailSlots[7] = 0;
    // One free slot admits the other console creature as well: 3 of the 4 added, with one still
    // left out.
    EXPECT_EQ(Pc_CollectCreatures(kPcChooseMailReceiver, out, 8), 3) << "a free slot";
    EXPECT_EQ(Pc_CollectCreatures(kPcChooseMailHolder, out, 8), 1);
    // Three would fit the rule, but the count stops at the buffer's size of 1.
    EXPECT_EQ(Pc_CollectCreatures(kPcChooseMailReceiver, out, 1), 1) << "the buffer's size holds";
    Cart(1);
    // All slots are filled again, because one was freed above; this way the cartridge kind alone
    // shuts out the party creature.
    std::memset(gBoxListMailSlots, 1, sizeof gBoxListMailSlots);
    ASSERT_EQ(Pc_CollectCreatures(kPcChooseMailReceiver, out, 8), 1);
    EXPECT_EQ(out[0], withMail);
}

TEST_F(PcChooserTest, HeldItemsAreMarkedForTheCreature) {
    Item(0, 163);
    Item(0, kMailItem);
    Item(0, 30);
    // The two expected marks are for the letter and for item 163, in that order. The egg may not
    // take the letter and finds the other item plain; species 25 may take the letter and is suited
    // by item 163.
    for (const auto& c : {std::pair{PcTesting::Egg(26), std::vector<int>{kPcMarkRefused, kPcMarkPlain}},
                          std::pair{Creature(25, 10), std::vector<int>{kPcMarkPlain, kPcMarkSuited}}}) {
        gPcCurrentEntry = Add(stored, c.first);
        ASSERT_TRUE(Pc_OpenChooser(kPcChooseHeldItem));
        std::vector<int> mail, own;
        // Entries are looked up by item number, since the chooser sorts them and their positions
        // say nothing about the order they were added in.
        for (int i = 0; i < gPcChooser->count; i++) {
            const uint8_t item = static_cast<uint8_t*>(gPcChooser->entries[i])[0];
            if (item == kMailItem) {
                mail.push_back(gPcChooser->marks[i]);
            } else if (item == 163) {
                own.push_back(gPcChooser->marks[i]);
            } else if (item == 30) {
                EXPECT_NE(gPcChooser->marks[i], kPcMarkSuited) << "item 30 suits species 113 only";
            }
        }
        ASSERT_EQ(mail.size(), 1u);
        ASSERT_EQ(own.size(), 1u);
        EXPECT_EQ(mail[0], c.second[0]);
        EXPECT_EQ(own[0], c.second[1]);
        Frames(12);
        Press(kB);
        Frames(12);
    }
}

// Type 0: A, two frames, the box list picks the creature; A there comes back to the question,
// B back to picking.
TEST_F(PcChooserTest, TheItemFirstPickHandsOverAndComesBack) {
    for (int rate : {60, 50}) {
        SCOPED_TRACE(rate);
        Video_SetFrameRateForTests(rate);
        uint8_t* level = Item(0, kLevelItem, 2);
        PcListEntry* e = Add(party, Creature(25, 10));
        ASSERT_TRUE(Pc_OpenChooser(kPcChooseItem));
        // 9 * 60 / 50 is 10.8, so 11 at the lower frame rate keeps about the same speed per
        // second.
        EXPECT_EQ(gPcChooser->list.rowSpeedRepeat, rate == 60 ? 9 : 11);
        Frames(12);
        Press(kA);
        EXPECT_EQ(gPcChosenItem, level);
        EXPECT_EQ(gPcChooser->step, 2);
        EXPECT_EQ(gPcScreenStatus, kPcBrowsing);
        // The pick is not handed over on the press: the status is still browsing then, and changes
        // within these two frames.
        Frames(2);
        EXPECT_EQ(gPcScreenStatus, kPcBagItemPick);
        EXPECT_EQ(gPcChooserFinish, 3u);
        EXPECT_EQ(gLabShared.screenHasFocus, 1u) << "the box list has the pad";
        // B on the box list: back to picking.
        Pc_ResetListScreenState(0);
        EXPECT_EQ(gPcScreenStatus, kPcBrowsing);
        // The argument tells how the box list ended: 0 returns to picking an item, 1 goes on to
        // the question for the current creature.
        Pc_ReopenChooser(0);
        EXPECT_EQ(gPcChooser->step, 1);
        EXPECT_EQ(gPcChooserFinish, 0u);
        Press(kA);
        Frames(2);
        ASSERT_EQ(gPcScreenStatus, kPcBagItemPick);
        // A on a creature: the question for it.
        gPcCurrentEntry = e;
        // With 1 the pick status is kept, unlike the call with 0 above, which puts the list back
        // to browsing.
        Pc_ResetListScreenState(1);
        EXPECT_EQ(gPcScreenStatus, kPcBagItemPick);
        Pc_ReopenChooser(1);
        EXPECT_EQ(gPcChooser->step, 5);
        Frames(12);
        ASSERT_TRUE(PanelOpen(gPcChooser->yesNoPanel));
        // The first B leaves the question and the second, after the frames between, closes the
        // chooser.
        Press(kB);
        Frames(12);
        Press(kB);
        Frames(12);
        ASSERT_EQ(gPcChooser, nullptr);
        // Resets the status and the item lists, so that the second frame rate starts from the same
        // state as the first.
        gPcScreenStatus = 0;
        Cart(5);
    }
}

// Lists fuller than the window (an edited save) fill it only up to its 664 entries; two or more
// entries are sorted by the order table, then by address.
TEST_F(PcChooserTest, FullListsFillTheWindowOnlyAndSort) {
    Cart(1);
    for (int list = 0; list < 4; list++) {
        // Starts at the list's present count, so each of the four lists ends exactly at its
        // capacity. Two item kinds alternate to give the sort something to reorder.
        for (int i = ItemList_GetCount(list); i < ItemList_Capacity(list); i++) {
            Item(list, uint8_t(i % 2 == 0 ? kMailItem : 158));
        }
    }
    // Eight spare places lie behind the window's size. The first of them must still be null
    // afterwards, which shows that the collection stopped at the limit it was given.
    std::vector<void*> out(kPcItemWindowEntries + 8, nullptr);
    const int n = Pc_CollectItems(kPcChooseMailItem, out.data(), kPcItemWindowEntries);
    EXPECT_LE(n, kPcItemWindowEntries);
    EXPECT_EQ(out[kPcItemWindowEntries], nullptr);
    // Comparing neighbours is enough to prove the order of the whole range.
    for (int i = 1; i < n; i++) {
        ASSERT_LE(Pc_CompareChooserEntries(out[i - 1], out[i]), 0) << i;
    }
    EXPECT_TRUE(Pc_OpenChooser(kPcChooseMailItem));
    EXPECT_EQ(gPcChooser->count, n);
}

// The calling screen's item-list records hold what the chooser lists: the list's second for its
// held items, the mail screen's third for the creatures holding letters; a screen whose pool had
// no room leaves them to the scratch heap.
TEST_F(PcChooserTest, TheCallingScreensRecordsHoldTheListedEntries) {
    Item(0, 30);
    Item(2, kMailItem);
    gPcCurrentEntry = Add(party, Creature(25, 10));
    Add(stored, Creature(26, 10, [](CreatureRecord& c) { c.held_item = kMailItem; }));
    PcListScreen list{};
    PcMailScreen mail{};
    HeapPool* pool = Heap_CreatePool(0x8000, 0);
    PcItems_AllocPockets(pool, &list.pockets[0], &list.pockets[1]);
    PcMail_AllocPockets(pool, &mail.pockets[0], &mail.pockets[1], &mail.pockets[2]);
    EXPECT_EQ(list.pockets[0].capacity, kPcItemWindowEntries);
    EXPECT_EQ(mail.pockets[0].capacity, kPcItemWindowEntries);
    // The third record needs room for one entry per creature, since it lists creatures and not
    // items.
    EXPECT_EQ(mail.pockets[2].capacity, gPcAllEntryCount);
    const struct {
        int type;
        PcItemPocket* record;
        int count;
    } cases[] = {{kPcChooseHeldItem, &list.pockets[1], 2}, {kPcChooseMailHolder, &mail.pockets[2], 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // Only one screen is set at a time, so that the chooser's choice of record can be told
        // from the type being tested.
        gPcListScreen = c.type <= kPcChooseHeldItem ? &list : nullptr;
        gPcMailScreen = c.type <= kPcChooseHeldItem ? nullptr : &mail;
        ASSERT_TRUE(Pc_OpenChooser(c.type));
        // Equal addresses prove that the chooser writes into the screen's own record and does not
        // work on a copy.
        EXPECT_EQ(gPcChooser->entries, c.record->entries);
        EXPECT_EQ(gPcChooser->marks, c.record->marks);
        EXPECT_EQ(gPcChooser->count, c.count);
        EXPECT_EQ(c.record->count, c.count);
        Frames(12);
        Press(kB);
        Frames(12);
        ASSERT_EQ(gPcChooser, nullptr);
    }
    PcListScreen cramped{};
    // The pool is too small for the records, so their capacity is 0; the chooser must still open
    // and list both items.
    PcItems_AllocPockets(Heap_CreatePool(0x100, 0), &cramped.pockets[0], &cramped.pockets[1]);
    EXPECT_EQ(cramped.pockets[1].capacity, 0);
    gPcListScreen = &cramped;
    gPcMailScreen = nullptr;
    ASSERT_TRUE(Pc_OpenChooser(kPcChooseHeldItem));
    EXPECT_EQ(gPcChooser->count, 2);
    EXPECT_NE(gPcChooser->entries, nullptr);
    Frames(12);
    Press(kB);
    Frames(12);
    // The screen is a local variable, so the global must not keep its address after the test.
    gPcListScreen = nullptr;
}

TEST_F(PcChooserTest, NoFreePanelOpensNothing) {
    // Marks every panel as in use, so the opener finds no slot. LabUi_ResetPanels at the end
    // undoes this.
    for (LabPanel& p : gLabPanels) {
        p.state = kLabPanelOpen;
    }
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Pc_OpenChooser(kPcChooseItem));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[lab] no free panel\n");
    EXPECT_EQ(gPcChooser, nullptr);
    LabUi_ResetPanels();
}

// A letter written for a console creature: the keyboard's text becomes the letter (the player as
// its author), the creature holds the mail item from the bag, and the letter takes the first free
// console slot; closing the notice of the given item tells the free slots left.
TEST_F(PcChooserTest, AWrittenLetterTakesTheFirstFreeConsoleSlot) {
    // The writer needs the keyboard's module too, so another cartridge is loaded, and the message
    // files are then loaded again.
    cart = Testing::ScreenCart({"species-tables", "lab-growth", "lab-pc", "lab-naming"});
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([] {
        Archive_OpenCommon(kAssetMessages);
        for (int f : {37, 35, 69}) {
            Msg_LoadFile(f);
        }
    }));
    // Each list has room for 30 letters, the largest of the capacities below. The global lists
    // point into this local array, which is why they are emptied at the end.
    MailRecord mail[4][30] = {};
    const uint8_t capacities[4] = {6, 10, 30, 10};
    for (int list = 0; list < 4; list++) {
        gPcMailLists[list] = PcMailList{0, capacities[list], mail[list], 0};
    }
    // With the slots 0 and 1 taken, index 2 is the first free one. The creature stores it counted
    // from 1, as 3, and the letter lands at mail[2][2].
    gBoxListMailSlots[0] = gBoxListMailSlots[1] = 1;
    std::snprintf(gLabShared.trainerName, sizeof gLabShared.trainerName, "MIRA");
    gLabShared.trainerId = 4321;
    gPcMailUsedNotice = 0;
    PcListEntry* e = Add(stored, Creature(25, 10));
    gPcCurrentEntry = e;
    gPcChosenItem = Item(0, kMailItem, 2);
    Pc_OpenMailWriter(0);
    ASSERT_NE(gNaming, nullptr);
    Frames(12);
    // Writes the text where the keyboard would leave it and calls its finish function, so that no
    // keys have to be pressed.
    std::snprintf(gNaming->output, gNaming->outputSize, "HELLO");
    gNaming->finish(gNaming);
    Frames(20);
    EXPECT_EQ(gNaming, nullptr) << "the keyboard closed";
    EXPECT_EQ(e->record.held_item, kMailItem);
    EXPECT_EQ(e->record.reserved31, 3) << "slot 3, the first free one";
    EXPECT_EQ(gBoxListMailSlots[2], 1);
    const MailRecord& letter = mail[2][2];
    EXPECT_STREQ(letter.message, "HELLO");
    EXPECT_STREQ(letter.author, "MIRA");
    EXPECT_EQ(letter.author_id, 4321);
    EXPECT_EQ(letter.species, 25);
    EXPECT_EQ(letter.item, kMailItem);
    EXPECT_EQ(ItemList_GetEntry(0, 0)[1], 1) << "one letter item used";
    ASSERT_NE(gEvolveMsgBox, nullptr) << "the notice of the given item";
    EXPECT_EQ(gPcMailUsedNotice, 1);
    // Closing the first notice clears the flag and brings the second message; the focus returns
    // only after that one is closed too.
    Press(kA);
    Frames(20);
    EXPECT_EQ(gPcMailUsedNotice, 0);
    EXPECT_NE(gEvolveMsgBox, nullptr) << "the free slots left";
    Press(kA);
    Frames(20);
    EXPECT_EQ(gEvolveMsgBox, nullptr);
    EXPECT_EQ(gLabShared.screenHasFocus, 1u);
    for (PcMailList& l : gPcMailLists) {
        l = PcMailList{};
    }
}

// The mail screen's writing: a letter's item first, then the chooser again for its receiver with
// the item kept; a receiver that holds an item is asked where that item goes.
TEST_F(PcChooserTest, ALettersItemThenItsReceiver) {
    uint8_t* letter = Item(0, kMailItem, 2);
    // The held item 30 is what makes the test end in the replace menu.
    PcListEntry* holder = Add(party, Creature(25, 10, [](CreatureRecord& c) { c.held_item = 30; }));
    ASSERT_TRUE(Pc_OpenChooser(kPcChooseMailItem));
    ASSERT_EQ(gPcChooser->count, 1);
    Frames(12);
    Press(kA);
    Frames(12);
    ASSERT_NE(gPcChooser, nullptr);
    // The first chooser has closed and another has opened with a new type, while the chosen item
    // is carried across.
    EXPECT_EQ(gPcChooser->type, kPcChooseMailReceiver);
    EXPECT_EQ(gPcChosenItem, letter);
    EXPECT_EQ(gPcMailGiveItem, kMailItem);
    ASSERT_EQ(gPcChooser->count, 1);
    Frames(12);
    Press(kA);
    Frames(12);
    EXPECT_EQ(gPcChooser, nullptr);
    EXPECT_EQ(gPcCurrentEntry, holder);
    EXPECT_NE(gPcSwapHeldMenu, nullptr) << "where the held item goes";
    // Clears the pointer by hand, because the fixture does not reset this global and a later test
    // would see the old record.
    gPcSwapHeldMenu = nullptr;
}

}  // namespace

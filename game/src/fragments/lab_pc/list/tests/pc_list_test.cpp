// The creature list screen on the lab harness: the window opening into the sources dialog, the
// column sets and header field wrap, row and header modes, the leave dialogs, the held-item
// exchange's second pick with its refusals, the bag item's pick and the two evolution countdowns.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fragments/lab_pc/effects/pc_marks.h"
#include "fragments/lab_pc/frame/pc_leave.h"
#include "fragments/lab_pc/list/pc_list.h"
#include "fragments/lab_pc/mail/pc_mail.h"
#include "fragments/lab_pc/menu/pc_menu.h"
#include "fragments/lab_pc/model/pc_search.h"
#include "fragments/lab_pc/base/pc_share.h"
#include "fragments/lab_pc/list/pc_sources.h"
#include "pc_dialog_test.h"

namespace {

using PcTesting::Creature;
using PcTesting::Egg;
using PcTesting::TheShareFakes;

constexpr uint16_t kA = 0x8000, kB = 0x4000, kL = 0x0020, kR = 0x0010;
constexpr uint16_t kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;
constexpr uint16_t kCLeft = 0x0002, kCRight = 0x0001;
// Two held items, told apart because mail is what the refusal table below turns on, while the
// berry is ordinary cargo for an exchange.
constexpr uint8_t kMail = 181, kBerry = 20;

// Runs the list against three empty sources: the party with room for 6, one cartridge box and one
// stored box. A test adds its creatures first and then calls OpenList, which installs the sources
// and leaves the list focused in row mode. Presses then drive the list, and results are read from
// its globals and from the calls the fakes recorded.
class PcList : public PcTesting::DialogTest {
protected:
    void SetUp() override {
        PcTesting::DialogTest::SetUp();
        party = src.Box(kPcGroupParty, 0, true, 6);
        cartBox = src.Box(kPcGroupCartBoxes, 0, true);
        stored = src.Box(kPcGroupStoredBoxes, 0, true);
    }
    // The screen pointers are globals, so they are cleared here to keep one test's list or dialog
    // from looking open to the next.
    void TearDown() override {
        gPcListScreen = nullptr;
        gPcSourcesDlg = nullptr;
        gPcLeaveDialog = nullptr;
        PcTesting::DialogTest::TearDown();
    }
    // Opens the list and lets its window and the sources dialog open; B leaves the dialog.
    void OpenList() { OpenList(src); }
    // Taking the sources as a parameter lets a test open the list on a set of its own instead of
    // the fixture's. A failed ASSERT in here ends this helper but not the test that called it.
    void OpenList(PcTesting::Sources& sources) {
        sources.Install();
        ASSERT_TRUE(PcList_Open());
        Frames(30);
        ASSERT_NE(gPcSourcesDlg, nullptr);
        Press(kB);
        Frames(30);
        ASSERT_EQ(gPcSourcesDlg, nullptr);
        ASSERT_EQ(gLabShared.screenHasFocus, 1u);
        // Opening the window leaves redraw requests and recorded calls behind. Both are wiped so
        // that what a test reads afterwards comes from its own input.
        gPcHeaderRedraw[0] = gPcHeaderRedraw[1] = 0;
        KernelTesting::Recorder::Get().Clear();
    }
    // This hook only updates the list. Drawing is not part of it, which is why the bag item test
    // calls PcList_Draw itself.
    void ScreenFrame() override { PcList_Update(); }
    void UntilDialogOpen() {
        ASSERT_NE(gPcLeaveDialog, nullptr);
        // The wait stops after 60 frames, so a panel that never opens fails the assertion below
        // instead of hanging the test.
        for (int i = 0; i < 60 && gLabPanels[gPcLeaveDialog->panel].state != kLabPanelOpen; i++) {
            Frames(1);
        }
        ASSERT_EQ(gLabPanels[gPcLeaveDialog->panel].state, uint32_t(kLabPanelOpen));
    }
    // Returns the recorded calls starting with the prefix, arguments included, oldest first;
    // back() is therefore the latest one.
    static std::vector<std::string> Calls(const std::string& prefix) { return Testing::Recorded(prefix); }
    // Moves the selection without a key press, so no cursor sound slips into the exact sound lists
    // that the tests compare.
    static void Select(int position) { LabUi_SetScrollPosition(&gPcListScroll, 0, int16_t(position)); }

    PcSourceBox* party = nullptr;
    PcSourceBox* cartBox = nullptr;
    PcSourceBox* stored = nullptr;
};

// The four column sets form a ring: left from 0 gives 3, right from 3 gives 0. Header fields are
// the back field 0, the name 1, then the set's columns from 2, so a set with n columns ends at
// field n + 1.
TEST_F(PcList, ColumnSetsCycleAndTheHeaderFieldsWrap) {
    src.Add(party, Creature(4, 10));
    OpenList();
    const size_t mark = Testing::RecordMark();
    Press(kCLeft);
    EXPECT_EQ(gPcColumnSet, 3);
    Press(kCRight);
    EXPECT_EQ(gPcColumnSet, 0);
    EXPECT_EQ(Testing::SoundsSince(mark), (std::vector<SoundEvent>{kSoundEventLabPage, kSoundEventLabPage}));
    Press(kCRight);  // stats, 7 columns: header fields 0-8
    Press(kR);
    ASSERT_EQ(gPcListScreen->rowMode, 0u);
    // Field 6 exists among the seven-column set's 0-8 but not among the four-column set's 0-5, so
    // the next change of set has to clamp it to 5.
    gPcListScreen->header = 6;
    Press(kCRight);  // moves, 4 columns: pulled back to the last column
    EXPECT_EQ(gPcListScreen->header, 5);
    Press(kRight);
    EXPECT_EQ(gPcListScreen->header, 0);  // past the last column: the back field
    Press(kLeft);
    EXPECT_EQ(gPcListScreen->header, 5);
    // Field 5 is the fourth column. Columns start at x 168 and are 106 apart, so it lies at 168 +
    // 318 = 486.
    EXPECT_EQ(PcList_GetColumnX(5), 168 + 3 * 106);
    EXPECT_EQ(PcList_GetColumnWidth(0), 30);
    Press(kA);
    // The arguments are the column set and the header field, here set 2 and field 5.
    EXPECT_EQ(Calls("PcColumnMenu_Open"), (std::vector<std::string>{"PcColumnMenu_Open 2 5"}));
}

TEST_F(PcList, RowAndHeaderModes) {
    for (int i = 0; i < 3; i++) {
        src.Add(party, Creature(uint8_t(4 + i), 10));
    }
    OpenList();
    Press(kUp);  // on the first row: the header of the name column
    EXPECT_EQ(gPcListScreen->rowMode, 0u);
    EXPECT_EQ(gPcListScreen->header, 1);
    // Going down from the header lands on the row that was left, so the selection stays 0 rather
    // than advancing to 1.
    Press(kDown);
    EXPECT_EQ(gPcListScreen->rowMode, 1u);
    EXPECT_EQ(gPcListScroll.selected, 0);
    Press(kR);
    EXPECT_EQ(gPcListScreen->rowMode, 0u);
    Press(kL);
    EXPECT_EQ(gPcListScreen->rowMode, 1u);
    Select(2);
    Press(kA);
    EXPECT_EQ(gPcCurrentEntry, gPcList[2]);
    // A stores the pick twice: as the current entry and as its position in the list. The held-item
    // exchange later compares the second pick with that position.
    EXPECT_EQ(gPcListScreen->firstPick, 2);
    EXPECT_EQ(Calls("PcCreatureMenu_Open").size(), 1u);
}

// B opens the PC's leave dialog the party and the changes call for; while it is open the list
// takes no input, and staying gives the list its focus back unchanged. Leaving closes the window
// and hands back to the menu.
TEST_F(PcList, BLeavesThroughTheDialogThePartyAndTheChangesCallFor) {
    // Two creatures are needed: with a single row, a Down leaking from the dialog to the list
    // could not move the selection and would go unnoticed.
    src.Add(party, Creature(4, 10));
    src.Add(party, Creature(5, 10));
    OpenList();
    struct Case {
        bool noHealthy, changed;
        uint8_t kind;  // the dialog's: 0 plain, 1 three choices for a party that cannot fight, 2 write
        std::vector<uint16_t> stay;
    };
    // A party that cannot fight takes precedence: it gives kind 1 with or without changes. Changes
    // alone give kind 2, and neither gives kind 0.
    const Case cases[] = {
        {false, false, 0, {kDown, kA}},  // the plain question's second choice
        {false, true, 2, {kB}},
        {true, true, 1, {kDown, kA}},  // the third choice
        {true, false, 1, {kB}},
    };
    // All cases run on one open list, so each answer has to leave it usable for the next B.
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        TheShareFakes().noHealthy = c.noHealthy;
        TheShareFakes().anyChanged = c.changed;
        const size_t mark = Testing::RecordMark();
        Press(kB);
        ASSERT_NE(gPcLeaveDialog, nullptr);
        EXPECT_EQ(Testing::SoundsSince(mark), (std::vector<SoundEvent>{kSoundEventLabBack}));
        EXPECT_EQ(gPcLeaveDialog->kind, c.kind);
        const LabPanel& panel = gLabPanels[gPcLeaveDialog->panel];  // centred on the place given
        // Halving an odd width or height drops half a pixel, hence the tolerance of 1.
        EXPECT_NEAR(panel.x + panel.w / 2, 380, 1);
        EXPECT_NEAR(panel.y + panel.h / 2, 287, 1);
        EXPECT_EQ(gLabShared.screenHasFocus, 0u);
        UntilDialogOpen();
        for (uint16_t key : c.stay) {
            Press(key);
        }
        Frames(30);
        EXPECT_EQ(gPcLeaveDialog, nullptr);
        EXPECT_EQ(gLabShared.screenHasFocus, 1u);
        ASSERT_NE(gPcListScreen, nullptr);
        EXPECT_EQ(gPcListScroll.selected, 0);  // the dialog's Down did not reach the list
        EXPECT_EQ(Pc_GetWidgetRecord(0)->state, uint32_t(kLabPanelOpen));
    }
    // With both conditions off, B asks the plain question again, and A on its first choice leaves.
    TheShareFakes().noHealthy = false;
    TheShareFakes().anyChanged = false;
    Press(kB);
    UntilDialogOpen();
    Press(kA);
    Frames(40);
    EXPECT_EQ(gPcLeaveDialog, nullptr);
    EXPECT_EQ(gPcListScreen, nullptr);
    EXPECT_EQ(gPcScreen, kPcScreenMenu);
    EXPECT_EQ(gPcMenu.state, 2u);  // the side bar slides in again
}

// Leaving the list frees its region: no pointer into the lists it loaded is left, and a mark that
// ends afterwards (the move-order mark of an information page) changes no creature's box.
TEST_F(PcList, LeavingForgetsTheListsAndALaterMarkWritesNothing) {
    src.Add(party, Creature(4, 10));
    OpenList();
    // Opening already made the first creature current, so the null check after leaving shows a
    // pointer that was really dropped.
    ASSERT_EQ(gPcCurrentEntry, &src.entries[0]);
    Press(kB);
    UntilDialogOpen();
    Press(kA);
    Frames(40);
    ASSERT_EQ(gPcScreen, kPcScreenMenu);
    EXPECT_EQ(gPcList, nullptr);
    EXPECT_EQ(gPcListCount, 0);
    EXPECT_EQ(gPcCurrentEntry, nullptr);
    EXPECT_EQ(gPcAllEntries, nullptr);
    EXPECT_EQ(gPcAllEntryCount, 0);
    EXPECT_EQ(gPcSourceBoxes, nullptr);
    EXPECT_EQ(gPcRuleChoices, nullptr);
    // Cleared by hand, so that a nonzero value at the end could only come from the mark.
    party->modified = 0;
    CreatureRecord shown = Creature(25, 10);
    gPcInfoCreature = &shown;
    ASSERT_TRUE(Pc_StartMoveSwapMark(0, 1, 0));
    // Kind 0 means that no effect is running. The limit of 100 steps keeps an effect that never
    // ends from looping forever.
    for (int i = 0; i < 100 && gLabSwapFx.kind != 0; i++) {
        LabUi_StepSwapFx();
    }
    EXPECT_EQ(gLabSwapFx.kind, 0u);
    EXPECT_EQ(party->modified, 0u);
    // The pointer refers to a local record and must not outlive this test.
    gPcInfoCreature = nullptr;
}

// With no entry under the cursor, A must refuse instead of opening a creature menu, while B goes
// through the same leave dialog as on a filled list.
TEST_F(PcList, AnEmptyListRefusesAAndStillLeaves) {
    OpenList();
    const size_t mark = Testing::RecordMark();
    Press(kA);
    EXPECT_EQ(Testing::SoundsSince(mark), (std::vector<SoundEvent>{kSoundEventLabRefused}));
    Press(kB);
    UntilDialogOpen();
    Press(kA);
    Frames(40);
    EXPECT_EQ(gPcListScreen, nullptr);
    EXPECT_EQ(gPcScreen, kPcScreenMenu);
}

TEST_F(PcList, SecondCreatureOfAHeldItemExchange) {
    src.Add(party, Creature(4, 10, [](CreatureRecord& c) { c.held_item = kBerry; }));
    src.Add(party, Egg(5));
    src.Add(party, Creature(6, 10));
    OpenList();
    Select(0);
    Press(kA);  // the creature menu makes this the first pick
    // The creature menu is a recording fake here, so the status its choice would lead to is set by
    // hand. The A before it has stored position 0 as the first pick.
    gPcScreenStatus = kPcSecondCreature;
    const size_t mark = Testing::RecordMark();
    Press(kA);  // the first pick again
    Select(1);
    Press(kA);  // an egg
    EXPECT_EQ(Testing::SoundsSince(mark), (std::vector<SoundEvent>{kSoundEventLabRefused, kSoundEventLabRefused}));
    // A refused pick keeps the status, so the player can go on to choose another creature.
    EXPECT_EQ(gPcScreenStatus, uint32_t(kPcSecondCreature));
    EXPECT_TRUE(Calls("PcItemSwap_Start").empty());
    Select(2);
    Press(kA);
    EXPECT_EQ(Calls("PcItemSwap_Start"), (std::vector<std::string>{"PcItemSwap_Start record"}));
    EXPECT_EQ(gPcCurrentEntry, gPcList[2]);
    Press(kB);
    // In this status B ends the exchange by starting it without a second creature, which the fake
    // records as "none".
    EXPECT_EQ(Calls("PcItemSwap_Start").back(), "PcItemSwap_Start none");
}

// An exchange moves both items, so mail on either creature is checked in the direction it would
// travel. With cart kind 5, mail may leave a cartridge box but not enter one, and needs a free
// slot to enter storage. With kind 1, mail may not leave storage but may enter it even with no
// slot free. Mail staying within one group passes.
TEST_F(PcList, MailThatMayNotMoveIsRefused) {
    struct Case {
        const char* name;
        uint8_t cartKind;
        uint8_t firstGroup, secondGroup;
        bool firstMail, secondMail, freeStored;
        bool refused;
    };
    const Case cases[] = {
        {"mail into a cartridge box", 5, kPcGroupParty, kPcGroupCartBoxes, true, false, true, true},
        {"mail out of a cartridge box", 5, kPcGroupCartBoxes, kPcGroupParty, true, false, true, false},
        {"mail from a cartridge box's other side", 5, kPcGroupParty, kPcGroupCartBoxes, false, true, true, false},
        {"mail within the party", 5, kPcGroupParty, kPcGroupParty, true, true, true, false},
        {"first generation, mail out of storage", 1, kPcGroupStoredBoxes, kPcGroupParty, true, false, true, true},
        {"first generation, mail into storage", 1, kPcGroupParty, kPcGroupStoredBoxes, true, false, false, false},
        {"first generation, within storage", 1, kPcGroupStoredBoxes, kPcGroupStoredBoxes, true, false, true, false},
        {"mail into a full storage", 5, kPcGroupParty, kPcGroupStoredBoxes, true, false, false, true},
        {"mail into storage with room", 5, kPcGroupParty, kPcGroupStoredBoxes, true, false, true, false},
        {"stored creature's mail out", 5, kPcGroupStoredBoxes, kPcGroupParty, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PcTesting::Sources sources;
        // Fresh sources for each case keep creatures from piling up in the fixture's boxes. They
        // die with the iteration, so the list is closed before its end.
        PcSourceBox* boxes[3] = {sources.Box(kPcGroupParty, 0), sources.Box(kPcGroupCartBoxes, 0),
                                 sources.Box(kPcGroupStoredBoxes, 0)};
        sources.Add(boxes[c.firstGroup], Creature(4, 10, [&](CreatureRecord& r) { r.held_item = c.firstMail ? kMail : 0; }));
        sources.Add(boxes[c.secondGroup], Creature(6, 10, [&](CreatureRecord& r) { r.held_item = c.secondMail ? kMail : 0; }));
        gLabShared.cartKind = c.cartKind;
        // Filling the table with ones marks every mail slot as taken, and zeros mark them all as
        // free.
        std::memset(gBoxListMailSlots, c.freeStored ? 0 : 1, sizeof gBoxListMailSlots);
        OpenList(sources);
        ASSERT_EQ(gPcListCount, 2);
        const std::vector<PcListEntry> before = sources.entries;
        // The list's order need not be the order of adding, so the first creature's position is
        // looked up. With two rows, 1 minus that position is the other creature.
        gPcListScreen->firstPick = int16_t(gPcList[0] == &sources.entries[0] ? 0 : 1);
        gPcScreenStatus = kPcSecondCreature;
        Select(1 - gPcListScreen->firstPick);
        const size_t mark = Testing::RecordMark();
        Press(kA);
        EXPECT_EQ(Calls("PcItemSwap_Start").empty(), c.refused);
        if (c.refused) {
            // Unlike picking the same creature or an egg, refused mail plays the confirm sound,
            // since A opens a message box, which takes the focus from the list.
            EXPECT_EQ(Testing::SoundsSince(mark), (std::vector<SoundEvent>{kSoundEventLabConfirm}));
            EXPECT_EQ(gPcScreenStatus, uint32_t(kPcMessageBoxOpen));
            EXPECT_EQ(gLabShared.screenHasFocus, 0u);
        }
        // Neither outcome may change a record at this point: a refusal moves nothing, and an
        // accepted pick only hands over to the exchange.
        for (int i = 0; i < 2; i++) {
            EXPECT_EQ(std::memcmp(&before[i].record, &sources.entries[i].record, sizeof(CreatureRecord)), 0);
        }
        // Closed at once for the next case.
        LabUi_ResetPanels();
        gEvolveMsgBox = nullptr;
        gLabShared.screenHasFocus = 1;
        PcList_OnClosed();
    }
}

TEST_F(PcList, BagItemPick) {
    src.Add(party, Creature(4, 10));
    src.Add(party, Creature(6, 10));
    OpenList();
    // The entry can be named only after OpenList, because that is when gPcList is filled. The
    // first creature stays unusable, so A on it is refused.
    TheShareFakes().usableOn.insert(gPcList[1]);
    gPcScreenStatus = kPcBagItemPick;
    const size_t mark = Testing::RecordMark();
    Press(kA);
    Select(1);
    Press(kA);
    EXPECT_EQ(Testing::SoundsSince(mark), (std::vector<SoundEvent>{kSoundEventLabRefused, kSoundEventLabConfirm}));
    EXPECT_EQ(gPcCurrentEntry, gPcList[1]);
    EXPECT_EQ(Calls("PcItemPick_End"), (std::vector<std::string>{"PcItemPick_End 1"}));
    // The delivery waits for the counter to run out over draws: the first takes 2 to 1 and does
    // nothing, the second reaches 0, delivers the item and hides the screen.
    gPcFollowUp = 2;
    PcList_Draw();
    EXPECT_TRUE(Calls("PcItemPick_Deliver").empty());
    PcList_Draw();
    EXPECT_EQ(Calls("PcItemPick_Deliver"), (std::vector<std::string>{"PcItemPick_Deliver 1"}));
    EXPECT_EQ(gLabShared.screenVisible, 0u);
    // Shown again by hand so that the same list can also test cancelling: B ends the pick with 0
    // and leaves pickResult at 2.
    gLabShared.screenVisible = 1;
    Press(kB);
    EXPECT_EQ(Calls("PcItemPick_End").back(), "PcItemPick_End 0");
    EXPECT_EQ(gPcListScreen->pickResult, 2);
}

TEST_F(PcList, CountdownsStartTheEvolutionCheck) {
    src.Add(party, Creature(4, 10));
    OpenList();
    gPcCurrentEntry = gPcList[0];
    // Each press here uses up one count: the two A presses take 3 to 1 and are swallowed, and the
    // empty press reaches 0 and starts the check with cause 1.
    gPcEvolveCountdown = 3;
    Press(kA);  // nothing else happens while counting
    Press(kA);
    EXPECT_TRUE(Calls("PcEvolve_Start").empty());
    Press(0);
    EXPECT_EQ(Calls("PcEvolve_Start"), (std::vector<std::string>{"PcEvolve_Start 1"}));
    EXPECT_TRUE(Calls("PcCreatureMenu_Open").empty());
    struct Case {
        uint32_t effects;
        int cause;
    };
    TheShareFakes().pickItem = 77;
    // Each case sets a single effect bit, and the cause passed on follows from it: 1024 gives 2,
    // 0x4000 gives 6. The low bit 8 comes last, with cause 7.
    for (const Case& c : {Case{1024, 2}, Case{2048, 3}, Case{4096, 4}, Case{8192, 5}, Case{0x4000, 6}, Case{8, 7}}) {
        KernelTesting::Recorder::Get().Clear();
        TheShareFakes().itemEffects = c.effects;
        // A count of 1 runs out on the very next press, which both applies the picked item and
        // starts the check.
        gPcItemCountdown = 1;
        Press(0);
        EXPECT_EQ(Calls("PcEvolve_Start"), (std::vector<std::string>{"PcEvolve_Start " + std::to_string(c.cause)}));
        EXPECT_EQ(Calls("PcItem_Apply"), (std::vector<std::string>{"PcItem_Apply 77"}));
    }
}

TEST_F(PcList, OpenWithoutRoomOpensNothing) {
    src.Install();
    // With just 0x1000 bytes left the list's memory cannot be had, and opening must report failure
    // without leaving a half-made screen.
    ASSERT_TRUE(heap.LeaveFree(0x1000));
    EXPECT_FALSE(PcList_Open());
    EXPECT_EQ(gPcListScreen, nullptr);
}

// The list's window and the mail screen's four are the PC's widget records, from the scratch heap.
TEST_F(PcList, NoScratchRoomForTheWindowsOpensNeitherScreen) {
    src.Install();
    std::vector<void*> taken;
    // Blocks of 64 bytes use up most of the scratch heap, then blocks of 8 fill the gaps too small
    // for those, so no window record can fit.
    for (uint32_t size : {64u, 8u}) {
        while (void* p = Heap_AllocScratch(size)) {
            taken.push_back(p);
        }
    }
    // Measured once the scratch heap is full, so a difference at the end could come only from the
    // two failed opens.
    const int32_t free = Heap_GetFreeSize();
    EXPECT_FALSE(PcList_Open());
    EXPECT_EQ(gPcListScreen, nullptr);
    EXPECT_FALSE(PcMail_Open());
    EXPECT_EQ(gPcMailScreen, nullptr);
    EXPECT_EQ(Heap_GetFreeSize(), free);  // both regions popped
    for (void* p : taken) {
        Heap_FreeScratch(p);
    }
}

}  // namespace

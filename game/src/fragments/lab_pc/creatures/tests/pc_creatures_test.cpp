// The creature arrangement on the lab harness over lists built by the test: the transfer verdicts
// in their order, cycling the lists past the other pane's, the insertion row on the sixth visible
// row and B closing it, the exchange inside a list of one, a move through its mark into the other
// list, and the levels' places.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fragments/lab_creature_info/creature_info.h"
#include "fragments/lab_pc/creatures/pc_creatures.h"
#include "fragments/lab_pc/frame/pc_frame.h"
#include "fragments/lab_pc/effects/pc_marks.h"
#include "fragments/lab_pc/model/pc_model.h"
#include "fragments/lab_pc/base/pc_widgets.h"
#include "kernel/assets.h"
#include "kernel/video.h"
#include "pc_dialog_test.h"
#include "pending_fakes.h"

namespace {

using PcTesting::Creature;

constexpr uint16_t kA = 0x8000, kB = 0x4000, kDown = 0x0400, kCLeft = 0x0002, kCRight = 0x0001;
constexpr uint8_t kMailItem = 181;

class PcCreaturesTest : public PcTesting::DialogTest {
protected:
    void SetUp() override {
        PcTesting::DialogTest::SetUp();
        Msg_LoadFile(32);
        Msg_LoadFile(13);
        gPcUnlocked = 1;
        std::memset(gBoxListMailSlots, 0, sizeof gBoxListMailSlots);
        party = src.Box(kPcGroupParty, 0, true, 6);
        cart[0] = src.Box(kPcGroupCartBoxes, 0);
        cart[1] = src.Box(kPcGroupCartBoxes, 1);
        stored[0] = src.Box(kPcGroupStoredBoxes, 0);
        stored[1] = src.Box(kPcGroupStoredBoxes, 1);
    }
    void TearDown() override {
        LabUi_StartSwapFx(0, nullptr, nullptr, nullptr);
        gPcBoxChoiceDlg = nullptr;
        gPcArrange = nullptr;
        gPcSources = nullptr;
        Pc_FreeWidgetRecords();
        if (gPcFrame != nullptr) {
            Heap_FreeScratch(gPcFrame);
            gPcFrame = nullptr;
        }
        gPcUnlocked = 0;
        PcTesting::DialogTest::TearDown();
    }
    // The screen over the test's lists: the left pane on the party, the right on cartridge box 1,
    // the frame open and the panes holding the focus on the command.
    void Open(int16_t command) {
        src.Install();
        groupBoxes[0] = {party};
        groupBoxes[1] = {cart[0], cart[1]};
        groupBoxes[2] = {stored[0], stored[1]};
        for (int g = 0; g < 3; g++) {
            src.groups[g].boxes = groupBoxes[g].data();
            src.groups[g].box_count = uint8_t(groupBoxes[g].size());
        }
        gPcSources = src.groups;
        std::memset(&screen, 0, sizeof screen);
        gPcArrange = &screen;
        screen.barFocus = 1;
        Pc_SelectListInPane(0, kPcGroupParty, 0);
        Pc_SelectListInPane(1, kPcGroupCartBoxes, 0);
        ASSERT_TRUE(Pc_OpenTwoPaneFrame(PcFrameLayout{}, 6, 34, nullptr));
        for (int i = 0; i < 60 && Pc_GetWidgetRecord(kPcFrameLeft)->state != kLabPanelOpen; i++) {
            Frames(1);
        }
        ASSERT_EQ(Pc_GetWidgetRecord(kPcFrameLeft)->state, uint32_t(kLabPanelOpen));
        gLabShared.screenHasFocus = 1;
        gPcFrameSubState = kPcArrangeBrowse;
        screen.command = command;
        screen.barFocus = 0;
        Pc_SetPaneFocus(0, &screen.barFocus, &screen.lists[0], &screen.lists[1]);
        KernelTesting::Recorder::Get().Clear();
    }
    void ScreenFrame() override {
        screen.countdown = 0;
        Pc_RunCreatureArrangement();
        if (gLabSwapFx.kind != 0) {
            LabUi_RunSwapFxPre();
            LabUi_StepSwapFx();
        }
    }
    size_t Notices() { return Testing::CountRecorded(SoundLine("Sound_PlayEventEffect", kSoundEventLabRefused)); }
    PcListEntry* Mail(PcSourceBox* box, uint8_t species) {
        return src.Add(box, Creature(species, 10, [](CreatureRecord& c) { c.held_item = kMailItem; }));
    }

    PcArrange screen{};
    PcSourceBox* party = nullptr;
    PcSourceBox* cart[2] = {};
    PcSourceBox* stored[2] = {};
    std::vector<PcSourceBox*> groupBoxes[3];
};

// The verdicts in the rules' order, for a move from the active pane's list to the other's.
TEST_F(PcCreaturesTest, TransferVerdictsInRuleOrder) {
    PcListEntry* plain = src.Add(stored[0], Creature(25, 10));
    auto lateMove = [](CreatureRecord& c) {
        c.moves[0] = 33;
        c.moves[1] = 200;
    };
    PcListEntry* late = src.Add(stored[0], Creature(25, 10, lateMove));
    PcListEntry* mail = Mail(stored[0], 25);
    PcListEntry* lateMail = src.Add(stored[0], Creature(25, 10, [&](CreatureRecord& c) {
        lateMove(c);
        c.held_item = kMailItem;
    }));
    PcListEntry* cartMail = Mail(cart[0], 26);
    PcListEntry* foreign = src.Add(cart[0], Creature(27, 10, [](CreatureRecord& c) { c.trainer_id = 999; }));
    Open(kPcCommandMove);
    const struct {
        const char* what;
        uint8_t kind;  // the cartridge's
        uint8_t from[2], to[2];
        PcListEntry* entry;
        bool unlocked, slotsFull;
        int32_t verdict;
    } cases[] = {
        {"a late move onto a first-generation cartridge", 2, {2, 0}, {1, 0}, late, true, false, 1},
        {"the same between two console boxes", 2, {2, 0}, {2, 1}, late, true, false, 0},
        {"mail to a second-generation box", 5, {2, 0}, {1, 0}, mail, true, false, 3},
        {"mail to a first-generation party", 2, {2, 0}, {0, 0}, mail, true, false, 2},
        {"mail and a late move: the late move first", 2, {2, 0}, {1, 0}, lateMail, true, false, 1},
        {"not the owner's, across", 5, {1, 0}, {2, 0}, foreign, false, false, 4},
        {"not the owner's, between cartridge lists", 5, {1, 0}, {0, 0}, foreign, false, false, 0},
        {"mail into full console slots", 5, {1, 0}, {2, 0}, cartMail, true, true, 5},
        {"mail into console slots with room", 5, {1, 0}, {2, 0}, cartMail, true, false, 0},
        {"plain", 5, {2, 0}, {1, 0}, plain, true, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gLabShared.cartKind = c.kind;
        gPcUnlocked = c.unlocked ? 1 : 0;
        std::memset(gBoxListMailSlots, c.slotsFull ? 1 : 0, sizeof gBoxListMailSlots);
        screen.active = 0;
        screen.shown[0][0] = c.from[0];
        screen.shown[0][1] = c.from[1];
        screen.shown[1][0] = c.to[0];
        screen.shown[1][1] = c.to[1];
        EXPECT_EQ(Pc_CheckCreatureTransfer(c.entry), c.verdict);
    }
}

// C-right and C-left step through the party, the cartridge boxes and the console boxes, skipping
// the list the other pane shows.
TEST_F(PcCreaturesTest, ListCyclingSkipsTheOtherPanesList) {
    Open(kPcCommandInfo);
    Press(kCRight);
    EXPECT_EQ(screen.shown[0][0], kPcGroupCartBoxes);
    EXPECT_EQ(screen.shown[0][1], 1);  // box 1 is in the other pane
    Press(kCLeft);
    EXPECT_EQ(screen.shown[0][0], kPcGroupParty);
    Press(kCLeft);
    EXPECT_EQ(screen.shown[0][0], kPcGroupStoredBoxes);
    EXPECT_EQ(screen.shown[0][1], 1);
    Press(kCRight);
    Press(kCRight);
    EXPECT_EQ(screen.shown[0][0], kPcGroupCartBoxes);
    EXPECT_EQ(screen.shown[0][1], 1);
    EXPECT_EQ(Testing::CountRecorded(SoundLine("Sound_PlayEventEffect", kSoundEventPcCycle)), 5u);
}

// The choose-lists command opens the list choice for the active pane: the party disabled while a
// pane shows it, the cartridge's and the console's boxes in side lists with those on screen
// disabled; A on a box shows it in the pane, B in a side list goes back to the three lists and B
// there closes with nothing changed. With every panel in use nothing opens and the bar keeps the
// input.
TEST_F(PcCreaturesTest, ChooseListsShowsTheChosenListInTheActivePane) {
    KernelTesting::TheFakes().cart.boxes[0] = 2;
    src.Add(stored[1], Creature(25, 10));
    src.Add(stored[1], Creature(26, 10));
    Open(kPcCommandLists);
    Press(kB);  // the command bar
    ASSERT_EQ(screen.barFocus, 1u);
    Press(kA);
    PcBoxChoiceDlg* d = gPcBoxChoiceDlg;
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(gLabShared.screenHasFocus, 0u);
    EXPECT_EQ(d->menuCursor, 1) << "the party is on screen";
    EXPECT_EQ(d->boxList.columnA.cursor, 1) << "cartridge box 1 is on screen";
    Frames(20);
    Press(kDown);
    Press(kDown);
    EXPECT_EQ(d->menuCursor, 1) << "past the disabled party";
    Press(kDown);
    Press(kA);  // the console's boxes
    Press(kDown);
    Press(kA);
    EXPECT_EQ(screen.shown[0][0], kPcGroupStoredBoxes);
    EXPECT_EQ(screen.shown[0][1], 1);
    EXPECT_EQ(screen.lists[0].count, 2);
    EXPECT_EQ(screen.shown[1][0], kPcGroupCartBoxes) << "the other pane";
    Frames(20);
    EXPECT_EQ(gPcBoxChoiceDlg, nullptr);
    EXPECT_EQ(gLabShared.screenHasFocus, 1u);

    Press(kA);
    d = gPcBoxChoiceDlg;
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->menuCursor, 0) << "no pane shows the party";
    Frames(20);
    Press(kDown);
    Press(kA);
    EXPECT_EQ(d->menuMode, 0u);
    Press(kB);
    EXPECT_EQ(d->menuMode, 1u);
    Press(kB);
    Frames(20);
    EXPECT_EQ(gPcBoxChoiceDlg, nullptr);
    EXPECT_EQ(screen.shown[0][0], kPcGroupStoredBoxes);
    EXPECT_EQ(screen.shown[0][1], 1);

    for (int i = 0; i < kLabPanelCount; i++) {
        LabUi_OpenPanel(nullptr, 3, 0, 0, 0, 0, 0, 0, 0, LabUi_Nop, LabUi_Nop, nullptr, nullptr, 0, 0);
    }
    testing::internal::CaptureStderr();
    Press(kA);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(gPcBoxChoiceDlg, nullptr);
    EXPECT_EQ(gLabShared.screenHasFocus, 1u);
    EXPECT_EQ(screen.barFocus, 1u);
    EXPECT_NE(log.find("[lab] no free panel"), std::string::npos);
}

// A move picked with the destination's cursor on its sixth visible row scrolls that list one row
// for the insertion row; B closes it and scrolls back; A moves the creature there through the
// mark, the source pane active again.
TEST_F(PcCreaturesTest, TheInsertionRowOnTheSixthRowScrollsAndBClosesIt) {
    PcListEntry* mover = src.Add(party, Creature(25, 10));
    for (int i = 0; i < 8; i++) {
        src.Add(cart[0], Creature(uint8_t(30 + i), 10));
    }
    Open(kPcCommandMove);
    LabUi_SetScrollPosition(&screen.lists[1], 0, 5);
    Press(kA);
    ASSERT_EQ(gPcFrameSubState, kPcArrangeMove);
    EXPECT_EQ(screen.active, 1);
    EXPECT_EQ(screen.gap[1], 1u);
    EXPECT_EQ(screen.lists[1].top, 1);
    EXPECT_EQ(screen.lists[1].selected, 6);
    EXPECT_EQ(screen.lists[1].count, 9);
    Press(kB);
    EXPECT_EQ(gPcFrameSubState, kPcArrangeBrowse);
    EXPECT_EQ(screen.active, 0);
    EXPECT_EQ(screen.gap[1], 0u);
    EXPECT_EQ(screen.lists[1].top, 0);
    EXPECT_EQ(screen.lists[1].selected, 5);

    Press(kA);
    Press(kA);
    for (int i = 0; i < 40 && gLabSwapFx.kind != 0; i++) {
        Frames(1);
    }
    EXPECT_EQ(gLabSwapFx.kind, 0u);
    EXPECT_EQ(party->count, 0);
    ASSERT_EQ(cart[0]->count, 9);
    EXPECT_EQ(cart[0]->entries[6], mover);
    EXPECT_EQ(mover->box, cart[0]);
    EXPECT_EQ(screen.active, 0);
    EXPECT_EQ(screen.gap[1], 0u);
    EXPECT_EQ(gPcFrameSubState, kPcArrangeBrowse);
}

// A list of one creature cannot exchange inside itself (a notice, the sub-state kept); with two
// the exchange runs and the two change places.
TEST_F(PcCreaturesTest, ExchangeInsideAListNeedsTwo) {
    PcListEntry* a = src.Add(party, Creature(25, 10));
    Open(kPcCommandExchangeIn);
    Press(kA);
    EXPECT_EQ(Notices(), 1u);
    EXPECT_EQ(gPcFrameSubState, kPcArrangeBrowse);
    LabUi_ResetPanels();  // the notice read
    gLabShared.screenHasFocus = 1;

    PcListEntry* b = src.Add(party, Creature(26, 10));
    Pc_SelectListInPane(0, kPcGroupParty, 0);
    Press(kA);
    ASSERT_EQ(gPcFrameSubState, kPcArrangePickInList);
    KernelTesting::Recorder::Get().Clear();
    Press(kA);  // the picked creature itself: refused with the error sound
    EXPECT_EQ(Notices(), 1u);
    EXPECT_EQ(gPcFrameSubState, kPcArrangePickInList);
    screen.lists[0].selected = 1;
    Press(kA);
    for (int i = 0; i < 40 && gLabSwapFx.kind != 0; i++) {
        Frames(1);
    }
    EXPECT_EQ(party->entries[0], b);
    EXPECT_EQ(party->entries[1], a);
    EXPECT_EQ(gPcFrameSubState, kPcArrangeBrowse);
}

// Release asks the information pages (mode 4); the creature goes only when they close on yes.
TEST_F(PcCreaturesTest, ReleaseWaitsForTheQuestionsYes) {
    src.Add(party, Creature(25, 10));
    PcListEntry* kept = src.Add(party, Creature(26, 10));
    Open(kPcCommandRelease);
    gPcReleaseConfirmed = Pc_OpenCreatureInfoFromArrangement;
    auto& f = PcTesting::TheShareFakes();
    for (uint32_t answer : {0u, 1u}) {
        SCOPED_TRACE(answer);
        gLabShared.screenHasFocus = 1;
        KernelTesting::Recorder::Get().Clear();
        Press(kA);
        ASSERT_EQ(Testing::Recorded("CreatureInfo_Open"), std::vector<std::string>{"CreatureInfo_Open 4 0 0"});
        gCreatureInfoAnswer = answer;
        f.infoClosed();
        for (int i = 0; i < 40 && gLabSwapFx.kind != 0; i++) {
            Frames(1);
        }
        EXPECT_EQ(party->count, answer != 0 ? 1 : 2);
    }
    EXPECT_EQ(party->entries[0], kept);
    gCreatureInfoAnswer = 0;
    gPcReleaseConfirmed = nullptr;
}

// Levels 9, 10, 99 and 100 end on the same pixel, each with the prefix one pixel left of it.
TEST_F(PcCreaturesTest, LevelsLineUpOnTheirLastDigit) {
    Open(kPcCommandInfo);
    screen.widths[0] = 20;  // prefix and 9
    screen.widths[1] = 26;  // prefix and 99
    screen.widths[2] = 32;  // prefix and 100
    screen.widths[3] = 6;   // "9"
    screen.widths[4] = 12;  // "99"
    screen.widths[5] = 18;  // "999"
    const struct {
        int32_t level;
        int32_t prefix, hundreds, tens, units;
    } cases[] = {{9, 284 - 20, -1, -1, 279}, {10, 284 - 26, -1, 273, 279}, {99, 284 - 26, -1, 273, 279},
                 {100, 284 - 32, 267, 273, 279}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        int32_t prefix = 0, digits[3];
        Pc_LevelPlaces(100, c.level, &prefix, digits);
        EXPECT_EQ(prefix, c.prefix);
        EXPECT_EQ(digits[0], c.hundreds);
        EXPECT_EQ(digits[1], c.tens);
        EXPECT_EQ(digits[2], c.units);
    }
}

}  // namespace

// The level-range and move search dialogs on the lab panels: digits entered into a range that
// sorts the list, the level wrap, the clear button that needs its criterion, B changing nothing,
// the move slots with a move kept in the last slot chosen, the first-generation move list, and
// the dialogs that find no room.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fragments/lab_pc/model/pc_search.h"
#include "fragments/lab_pc/search/pc_search_dialogs.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "pc_builders.h"
#include "pc_pad.h"
#include "pc_share_fakes.h"
#include "testing/ScreenHarness.h"

namespace {

using PcTesting::Creature;

// Drives the level and move dialogs by feeding pad buttons and updating the panels, then reads the
// search criteria, the rebuilt list and the shared focus flags. The fixture fills one source box
// with thirty creatures whose levels and moves follow simple formulas, so expected lists can be
// worked out by hand. A test opens a dialog, lets its opening frames pass, presses buttons and,
// where closing matters, lets more frames run before it looks at the dialog pointer. The last test
// replaces the button presses with callbacks called through the share fakes.
constexpr uint16_t kA = 0x8000, kB = 0x4000;
constexpr uint16_t kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;

// The sources belong to the fixture, because list entries are compared with and read from them
// throughout a test.
class PcSearchDialogs : public Testing::LabTest {
protected:
    void SetUp() override {
        Testing::LabTest::SetUp();
        cart = Testing::ScreenCart({"species-tables", "lab-pc"});
        LoadCart(cart);
        Heap_CreateScratchPool();
        gLabShared.cartKind = 5;
        Input_SetRepeatSource(0);
        LabUi_ResetPanels();
        // The dialog pointers are globals that outlive a test, so one left open by an earlier test
        // must not be taken for this one's.
        gPcLevelDlg = nullptr;
        gPcMoveDlg = nullptr;
        PcSourceBox* box = src.Box(kPcGroupParty, 0, true, 40);
        for (int i = 0; i < 30; i++) {
            // Creature i has species 1 + i, level 1 + 3i and first move 1 + i % 5. Levels
            // therefore run 1, 4, 7 up to 88, and each of the moves 1 to 5 is known by six
            // creatures.
            src.Add(box, Creature(uint8_t(1 + i), uint8_t(1 + 3 * i), [&](CreatureRecord& c) { c.moves[0] = uint8_t(1 + i % 5); }));
        }
        src.Install();
        pool = Heap_CreatePool(0x4000, 0);
        ASSERT_TRUE(PcSearch_Init(pool));
        LabUi_InitScrollList(&gPcListScroll, gPcListCount, kPcListRows, 147, 20, 10, 8, 56, 56, 0x0F0C, 70);
        // The list starts away from the top, so a test can tell a list put back at the top from
        // one left where it was.
        LabUi_SetScrollPosition(&gPcListScroll, 5, 9);
        gLabShared.screenHasFocus = 0;  // the column menu that opens a dialog has taken it
        gLabShared.screenVisible = 1;
    }
    // One frame with the buttons newly pressed (and held), then one with nothing.
    static void Press(uint16_t buttons) {
        PcTesting::SetPadButtons(buttons);
        LabUi_UpdatePanels();
        PcTesting::SetPadButtons(0);
        LabUi_UpdatePanels();
    }
    // Needs an open move dialog. It answers -1 for a move that is not offered.
    static int IndexOfMove(uint8_t move) {
        for (int i = 0; i < gPcMoveDlg->count; i++) {
            if (gPcMoveDlg->order[i] == move) {
                return i;
            }
        }
        return -1;
    }
    // One step here is a full Press, which updates the panels twice, so Frames(6) amounts to
    // twelve updates.
    static void Frames(int n) {
        for (int i = 0; i < n; i++) {
            Press(0);
        }
    }
    // Keeps the order of the list, so a comparison checks the sorting as well as the choice of
    // creatures.
    std::vector<int> Levels() const {
        std::vector<int> out;
        for (int i = 0; i < gPcListCount; i++) {
            out.push_back(gPcList[i]->record.level);
        }
        return out;
    }
    KernelTesting::SmallHeap heap;
    SynthCart::Cart cart;
    HeapPool* pool = nullptr;
    PcTesting::Sources src;
};

TEST_F(PcSearchDialogs, LevelRangeFiftyToTwentySortsDescending) {
    ASSERT_TRUE(PcLevelDlg_Open());
    Frames(6);
    EXPECT_EQ(gLabShared.screenVisible, 0u);
    PcLevelDlg* d = gPcLevelDlg;
    // Fields 0 to 2 are the digits of the first value, 3 to 5 those of the second, and 6 is the
    // buttons. The cursor starts on the first value's ones.
    EXPECT_EQ(d->field, 2);
    EXPECT_EQ(d->values[0], 1);
    EXPECT_EQ(d->values[1], 100);
    Press(kLeft);  // tens of the first value
    // Five steps of ten take the first value from 1 to 51.
    for (int i = 0; i < 5; i++) {
        Press(kUp);
    }
    Press(kRight);
    Press(kDown);  // 51 -> 50
    Press(kRight);  // to the second value's hundreds
    EXPECT_EQ(d->field, 3);
    Press(kDown);  // 100 -> 1
    Press(kRight);
    Press(kUp);
    Press(kUp);  // 21
    Press(kRight);
    Press(kDown);  // 20
    EXPECT_EQ(d->values[0], 50);
    EXPECT_EQ(d->values[1], 20);
    Press(kRight);
    EXPECT_EQ(d->field, 6);
    Press(kA);
    EXPECT_EQ(gLabShared.screenVisible, 1u);
    EXPECT_EQ(gPcSearchActive, 1u);  // the previous search can come back
    EXPECT_TRUE(PcSearch_IsLevelActive());
    EXPECT_EQ(gPcSortKey, 1u);
    EXPECT_EQ(gPcSortDirection, 0u);
    // Of the levels 1 + 3i, those between 20 and 50 run from 22 (i = 7) to 49 (i = 16), ten in
    // all. They come highest first because the range was entered from 50 down to 20.
    EXPECT_EQ(Levels(), (std::vector<int>{49, 46, 43, 40, 37, 34, 31, 28, 25, 22}));
    EXPECT_EQ(gPcListScroll.top, 0);
    EXPECT_EQ(gPcListScroll.selected, 0);
    // The criteria are applied at the press, but the dialog is freed and the focus returned only
    // after the closing frames.
    Frames(12);
    EXPECT_EQ(gPcLevelDlg, nullptr);
    EXPECT_EQ(gLabShared.screenHasFocus, 1u);
}

TEST_F(PcSearchDialogs, LevelDigitsWrapAndClamp) {
    // A start of 95 makes the hundreds step pass the limit: 195 is held at 100. A further step up
    // from 100 wraps to 1, and a step down from 1 wraps back to 100.
    gPcSearchCriteria.levelFrom = 95;
    ASSERT_TRUE(PcLevelDlg_Open());
    Frames(6);
    PcLevelDlg* d = gPcLevelDlg;
    Press(kLeft);
    Press(kLeft);
    EXPECT_EQ(d->field, 0);
    Press(kUp);
    EXPECT_EQ(d->values[0], 100);
    Press(kUp);
    EXPECT_EQ(d->values[0], 1);
    Press(kDown);
    EXPECT_EQ(d->values[0], 100);
    // The fields form a ring: left from 0 reaches 6, and right from 6 reaches 0.
    Press(kLeft);  // from the first field to the buttons
    EXPECT_EQ(d->field, 6);
    Press(kRight);
    EXPECT_EQ(d->field, 0);
}

TEST_F(PcSearchDialogs, ClearNeedsTheLevelCriterionAndBChangesNothing) {
    // A copy of the whole structure, so the comparison after B catches a change in any criterion
    // and not just in the levels.
    const PcSearchCriteria criteria = gPcSearchCriteria;
    const std::vector<int> listed = Levels();
    ASSERT_TRUE(PcLevelDlg_Open());
    Frames(6);
    // Four steps right lead from the starting field 2 to the buttons at 6.
    Press(kRight);
    Press(kRight);
    Press(kRight);
    Press(kRight);
    EXPECT_EQ(gPcLevelDlg->field, 6);
    Press(kDown);
    EXPECT_EQ(gPcLevelDlg->button, 0);  // no level criterion: clear cannot be reached
    Press(kUp);
    Press(kB);
    Frames(12);
    EXPECT_EQ(gPcLevelDlg, nullptr);
    EXPECT_EQ(std::memcmp(&gPcSearchCriteria, &criteria, sizeof criteria), 0);
    EXPECT_EQ(Levels(), listed);
    EXPECT_EQ(gPcSearchActive, 0u);
    EXPECT_EQ(gPcListScroll.top, 5);
    EXPECT_EQ(gLabShared.screenHasFocus, 1u);

    // Sets the criterion directly so that clear becomes reachable. The focus flag is lowered again
    // afterwards because closing the first dialog raised it.
    gPcSearchCriteria.levelFrom = 10, gPcSearchCriteria.levelTo = 20;
    PcSearch_SetCriteria(kPcByLevel, true);
    PcSearch_Apply();
    gLabShared.screenHasFocus = 0;
    ASSERT_TRUE(PcLevelDlg_Open());
    Frames(6);
    for (int i = 0; i < 4; i++) {
        Press(kRight);
    }
    Press(kDown);
    EXPECT_EQ(gPcLevelDlg->button, 1);
    Press(kA);
    EXPECT_FALSE(PcSearch_IsLevelActive());
    // Clearing also puts the range back to 1 to 100, and all thirty creatures return.
    EXPECT_EQ(gPcSearchCriteria.levelFrom, 1);
    EXPECT_EQ(gPcSearchCriteria.levelTo, 100);
    EXPECT_EQ(gPcListCount, 30);
}

TEST_F(PcSearchDialogs, MoveKeptInTheLastSlotChosen) {
    ASSERT_TRUE(PcMoveDlg_Open());
    Frames(10);
    PcMoveDlg* d = gPcMoveDlg;
    // The highest number is 251 and move 165 is left out, which makes 250.
    EXPECT_EQ(d->count, 250);
    EXPECT_EQ(d->order[0], 251);  // the second order table (reversed here)
    EXPECT_FALSE(PcMoveDlg_IsChosen(165));
    for (int i = 0; i < d->count; i++) {
        ASSERT_NE(d->order[i], 165);
    }
    // The row is looked up through the order table, since a move's number is not its position in
    // the list.
    const int at = IndexOfMove(4);
    LabUi_SetScrollPosition(&d->list, 240, int16_t(at));
    const uint8_t move = 4;
    Press(kA);  // slot 0: into the list
    EXPECT_EQ(d->slotMode, 0u);
    Press(kA);
    EXPECT_EQ(d->moves[0], move);
    EXPECT_EQ(d->slot, 1);
    EXPECT_EQ(d->slotMode, 1u);
    Press(kA);
    // A move is held by one slot at a time: choosing it for slot 1 empties slot 0.
    Press(kA);  // the same move into slot 1
    EXPECT_EQ(d->moves[0], 0);
    EXPECT_EQ(d->moves[1], move);
    EXPECT_EQ(d->slot, 2);
    // The slot is set by hand to return to the one that already holds the move, which is the case
    // where choosing it again empties the slot.
    d->slot = 1;
    Press(kA);
    Press(kA);  // again on the slot that holds it: emptied
    EXPECT_EQ(d->moves[1], 0);
    EXPECT_EQ(d->slot, 1);
    Press(kA);
    Press(kA);
    d->slot = 4;
    Press(kA);  // apply
    EXPECT_TRUE(PcSearch_IsMovesActive());
    EXPECT_EQ(gPcSearchCriteria.moves[0], move);
    EXPECT_EQ(gPcSearchCriteria.moves[1], 0);
    // The first move is 4 where i % 5 is 3, so i = 3, 8, 13, 18, 23 and 28.
    EXPECT_EQ(gPcListCount, 6);  // the creatures that know move 4
}

TEST_F(PcSearchDialogs, MovesWithAllSlotsEmptyClearTheCriterion) {
    gPcSearchCriteria.moves[0] = 4;
    PcSearch_SetCriteria(kPcByMoves, true);
    PcSearch_Apply();
    ASSERT_TRUE(PcMoveDlg_Open());
    Frames(10);
    PcMoveDlg* d = gPcMoveDlg;
    // The dialog opens with the moves of the search in force, so the same move can be emptied at
    // once.
    EXPECT_EQ(d->moves[0], 4);
    LabUi_SetScrollPosition(&d->list, 240, int16_t(IndexOfMove(4)));
    Press(kA);
    Press(kA);  // the chosen move again: emptied
    EXPECT_EQ(d->moves[0], 0);
    d->slot = 4;
    Press(kA);
    EXPECT_FALSE(PcSearch_IsMovesActive());
    EXPECT_EQ(gPcListCount, 30);
}

TEST_F(PcSearchDialogs, FirstGenerationMoveList) {
    // The cartridge kind must be set before opening, because the checks expect the move order to
    // be complete right after PcMoveDlg_Open, with no frame run.
    gLabShared.cartKind = 3;
    ASSERT_TRUE(PcMoveDlg_Open());
    PcMoveDlg* d = gPcMoveDlg;
    EXPECT_EQ(d->count, 164);
    for (int i = 0; i < d->count; i++) {
        ASSERT_LE(d->order[i], 164);
    }
    EXPECT_EQ(d->order[0], 164);
}

TEST_F(PcSearchDialogs, DialogsWithoutRoomGiveTheFocusBack) {
    for (int i = 0; i < kLabPanelCount; i++) {
        LabUi_OpenPanel(nullptr, 3, 0, 0, 0, 0, 0, 0, 0, LabUi_Nop, LabUi_Nop, LabUi_Nop, LabUi_Nop, 0, 0);
    }
    // Measured after the panels are used up, so the later comparison shows just what the failed
    // dialogs kept, which must be nothing.
    const int32_t free = Heap_GetFreeSize();
    EXPECT_FALSE(PcLevelDlg_Open());
    EXPECT_EQ(gLabShared.screenHasFocus, 1u);
    // The first failure raised the flag, so it is lowered again to see the second one raise it
    // too.
    gLabShared.screenHasFocus = 0;
    EXPECT_FALSE(PcMoveDlg_Open());
    EXPECT_EQ(gLabShared.screenHasFocus, 1u);
    EXPECT_EQ(Heap_GetFreeSize(), free);
    EXPECT_EQ(gPcLevelDlg, nullptr);
    EXPECT_EQ(gPcMoveDlg, nullptr);
}

TEST_F(PcSearchDialogs, InformationPagesHideTheListUntilTheyClose) {
    PcTesting::ResetShareFakes();
    // Starts from 0, so the 2 read later must have been written when the pages finished.
    gPcHeaderRedraw[0] = 0;
    PcInfo_Show(&src.entries[3].record);
    EXPECT_EQ(Testing::Recorded("fragment37").size(), 1u);
    EXPECT_EQ(Testing::Recorded("CreatureInfo_"),
              (std::vector<std::string>{"CreatureInfo_Open 0 2 0"}));
    auto& f = PcTesting::TheShareFakes();
    EXPECT_EQ(f.infoRecord, &src.entries[3].record);
    // The test calls the three stages itself: opening hides the list, finishing shows it again,
    // and closing returns the focus and frees the pages.
    f.infoOpened();
    EXPECT_EQ(gLabShared.screenVisible, 0u);
    f.infoFinish();
    EXPECT_EQ(gLabShared.screenVisible, 1u);
    EXPECT_EQ(gPcHeaderRedraw[0], 2);
    f.infoClosed();
    EXPECT_EQ(gLabShared.screenHasFocus, 1u);
    EXPECT_EQ(Testing::Recorded("CreatureInfo_Free").size(), 1u);
}

}  // namespace

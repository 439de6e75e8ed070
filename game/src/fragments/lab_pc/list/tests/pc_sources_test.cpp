// The sources dialog: the include flags read from the boxes and written back only on confirm,
// a group row that clears or includes all its boxes, confirm disabled and skipped while nothing
// is included, A ignored while a tick pops, and the dialog that finds no room.
#include <gtest/gtest.h>

#include <vector>

#include "fragments/lab_pc/model/pc_search.h"
#include "fragments/lab_pc/list/pc_sources.h"
#include "pc_dialog_test.h"
#include "pending_fakes.h"

namespace {

using PcTesting::Creature;

constexpr uint16_t kA = 0x8000, kB = 0x4000, kUp = 0x0800, kDown = 0x0400, kRight = 0x0100;

class PcSources : public PcTesting::DialogTest {
protected:
    void SetUp() override {
        PcTesting::DialogTest::SetUp();
        KernelTesting::TheFakes().cart.boxes[0] = 2;
        party = src.Box(kPcGroupParty, 0, true, 6);
        cartBoxes[0] = src.Box(kPcGroupCartBoxes, 0, false);
        cartBoxes[1] = src.Box(kPcGroupCartBoxes, 1, false);
        stored = src.Box(kPcGroupStoredBoxes, 0, false);
        src.Add(party, Creature(4, 10));
        src.Add(cartBoxes[1], Creature(5, 20));
        src.Add(stored, Creature(6, 30));
        src.Install();
        pool = Heap_CreatePool(0x4000, 0);
        ASSERT_TRUE(PcSearch_Init(pool));
        LabUi_InitScrollList(&gPcListScroll, gPcListCount, kPcListRows, 147, 20, 10, 8, 56, 56, 0x0F0C, 70);
        gLabShared.screenHasFocus = 1;
    }
    void TearDown() override {
        gPcSourcesDlg = nullptr;
        PcTesting::DialogTest::TearDown();
    }
    void OpenDialog() {
        ASSERT_TRUE(PcSources_Open());
        Frames(20);
        ASSERT_EQ(gPcSourcesDlg->panels[0]->state, uint32_t(kLabPanelOpen));
    }
    std::vector<uint32_t> Included() const {
        std::vector<uint32_t> out;
        for (const PcSourceBox& b : src.boxes) {
            out.push_back(b.included);
        }
        return out;
    }

    HeapPool* pool = nullptr;
    PcSourceBox* party = nullptr;
    PcSourceBox* cartBoxes[2] = {};
    PcSourceBox* stored = nullptr;
};

TEST_F(PcSources, ConfirmWritesTheChoiceAndRebuildsTheList) {
    gPcSearchActive = 1;
    OpenDialog();
    PcSourcesDlg* d = gPcSourcesDlg;
    EXPECT_EQ(d->menuCursor, 3);
    EXPECT_EQ(d->names.cartCount, 2);
    EXPECT_EQ(d->names.storedCount, 14);
    EXPECT_EQ(d->panelCount, 2u);  // no first-generation notice
    Press(kUp);
    Press(kUp);  // the cartridge row
    ASSERT_EQ(d->menuCursor, 1);
    Press(kA);   // none included: all of them
    Press(kA);   // still popping: ignored
    Frames(5);
    EXPECT_EQ(d->cart[0], 1);
    EXPECT_EQ(d->cart[1], 1);
    Press(kRight);  // into the column: the first box out again
    Press(kA);
    Frames(5);
    EXPECT_EQ(d->cart[0], 0);
    EXPECT_EQ(Included(), (std::vector<uint32_t>{1, 0, 0, 0}));  // nothing written yet
    d->menuMode = 1;
    d->menuCursor = 3;
    Press(kA);
    EXPECT_EQ(Included(), (std::vector<uint32_t>{1, 0, 1, 0}));
    EXPECT_EQ(gPcListCount, 2);
    EXPECT_EQ(gPcSearchActive, 0u);
    Frames(20);
    EXPECT_EQ(gPcSourcesDlg, nullptr);
    EXPECT_EQ(gLabShared.screenHasFocus, 1u);
}

TEST_F(PcSources, NothingIncludedDisablesConfirmAndBChangesNothing) {
    OpenDialog();
    PcSourcesDlg* d = gPcSourcesDlg;
    Press(kDown);  // wraps to the party
    ASSERT_EQ(d->menuCursor, 0);
    Press(kA);  // the party out: nothing at all is included
    Frames(5);
    EXPECT_EQ(d->menuDisabledFlags[3], 1);
    Press(kUp);  // from the party up: confirm is skipped
    EXPECT_EQ(d->menuCursor, 2);
    const std::vector<PcListEntry*> list(gPcList, gPcList + gPcListCount);
    Press(kB);
    EXPECT_EQ(Included(), (std::vector<uint32_t>{1, 0, 0, 0}));
    EXPECT_EQ(std::vector<PcListEntry*>(gPcList, gPcList + gPcListCount), list);
}

TEST_F(PcSources, MarksPopAndShrink) {
    PcSourceMark pop{0, 0}, shrink{0, 0};
    PcSources_StartMark(&pop, true);
    PcSources_StartMark(&shrink, false);
    std::vector<int> pops, shrinks;
    for (int i = 0; i < 5; i++) {
        PcSources_StepMark(&pop);
        PcSources_StepMark(&shrink);
        pops.push_back(pop.step);
        shrinks.push_back(shrink.step);
    }
    EXPECT_EQ(pops, (std::vector<int>{1, 2, 1, 0, 0}));
    EXPECT_EQ(shrinks, (std::vector<int>{-1, -2, -1, 0, 0}));
    EXPECT_EQ(pop.direction, 0);
}

TEST_F(PcSources, FirstGenerationNoticeAndNoRoom) {
    gLabShared.cartKind = 1;
    OpenDialog();
    EXPECT_EQ(gPcSourcesDlg->panelCount, 3u);
    Press(kB);
    Frames(20);
    ASSERT_EQ(gPcSourcesDlg, nullptr);
    for (int i = 0; i < kLabPanelCount - 1; i++) {
        LabUi_OpenPanel(nullptr, 3, 0, 0, 0, 0, 0, 0, 0, LabUi_Nop, LabUi_Nop, LabUi_Nop, LabUi_Nop, 0, 0);
    }
    const int32_t free = Heap_GetFreeSize();
    gLabShared.screenHasFocus = 0;
    EXPECT_FALSE(PcSources_Open());
    EXPECT_EQ(gLabShared.screenHasFocus, 1u);
    EXPECT_EQ(Heap_GetFreeSize(), free);
    EXPECT_EQ(LabUi_CountOpenPanels(), kLabPanelCount - 1);
}

}  // namespace

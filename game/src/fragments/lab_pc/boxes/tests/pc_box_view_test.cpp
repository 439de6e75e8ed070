// The box view on the lab harness over a box built by the test: a box of 20 fills rows 0-2 and two
// cells of row 3, the cells past the capacity are grey and refuse A, the cursor wraps on every
// edge, and A on a creature opens the information pages, which hide the view until they close.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fragments/lab_pc/boxes/pc_box_view.h"
#include "fragments/lab_pc/model/pc_search.h"
#include "kernel/heap.h"
#include "pc_dialog_test.h"

namespace {

using PcTesting::Creature;

constexpr uint16_t kA = 0x8000, kB = 0x4000, kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;

class PcBoxViewTest : public PcTesting::DialogTest {
protected:
    void SetUp() override {
        PcTesting::DialogTest::SetUp();
        box = src.Box(kPcGroupStoredBoxes, 0);
        for (int i = 0; i < 20; i++) {
            src.Add(box, Creature(uint8_t(1 + i), 10));
        }
        src.Install();
        ASSERT_TRUE(Pc_OpenBoxView());
        ASSERT_TRUE(Pc_ShowBox(box));
        Frames(20);
        ASSERT_EQ(gLabPanels[gPcBoxView->panel].state, uint32_t(kLabPanelOpen));
        KernelTesting::Recorder::Get().Clear();
    }
    void TearDown() override {
        Pc_CloseBoxView();
        PcTesting::DialogTest::TearDown();
    }
    void Go(int column, int row) {
        gPcBoxView->column = int16_t(column);
        gPcBoxView->row = int16_t(row);
    }
    std::vector<SoundEvent> Sounds() {
        return KernelTesting::RecordedEffects();
    }

    PcSourceBox* box = nullptr;
};

TEST_F(PcBoxViewTest, CellsPastTheBoxAreGreyAndRefuseA) {
    EXPECT_EQ(gPcBoxView->capacity, 20);
    for (int n = 0; n < 30; n++) {
        EXPECT_EQ(Pc_BoxViewCellColour(n), n < 20 ? 0x09A9 : 0x39CF) << n;
    }
    Go(2, 3);  // cell 20
    Press(kA);
    EXPECT_EQ(Sounds(), std::vector<SoundEvent>{kSoundEventLabRefused});
    EXPECT_TRUE(Testing::Recorded("CreatureInfo_Open").empty());
}

TEST_F(PcBoxViewTest, TheCursorWrapsOnEveryEdge) {
    const struct {
        int column, row;
        uint16_t key;
        int toColumn, toRow;
    } cases[] = {{0, 2, kLeft, 5, 2}, {5, 2, kRight, 0, 2}, {3, 0, kUp, 3, 4}, {3, 4, kDown, 3, 0}, {4, 4, kRight, 5, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.column << "," << c.row << " key " << c.key);
        Go(c.column, c.row);
        KernelTesting::Recorder::Get().Clear();
        Press(c.key);
        EXPECT_EQ(gPcBoxView->column, c.toColumn);
        EXPECT_EQ(gPcBoxView->row, c.toRow);
        EXPECT_EQ(Sounds(), std::vector<SoundEvent>{kSoundEventLabCursor});
    }
}

TEST_F(PcBoxViewTest, ACreatureOpensItsPagesOverTheView) {
    Go(1, 3);  // cell 19, the last creature
    Press(kA);
    EXPECT_EQ(Sounds(), std::vector<SoundEvent>{kSoundEventLabConfirm});
    EXPECT_EQ(Testing::Recorded("CreatureInfo_Open"), std::vector<std::string>{"CreatureInfo_Open 0 0 0"});
    EXPECT_EQ(gPcCurrentEntry, box->entries[19]);
    auto& f = PcTesting::TheShareFakes();
    EXPECT_EQ(f.infoRecord, &box->entries[19]->record);
    LabPanel& view = gLabPanels[gPcBoxView->panel];
    EXPECT_EQ(view.updateOn, 0u);
    f.infoOpened();
    EXPECT_EQ(view.drawOn, 0u);
    f.infoFinish();
    EXPECT_EQ(view.drawOn, 1u);
    f.infoClosed();
    EXPECT_EQ(view.updateOn, 1u);
    // B closes the view and gives the arrangement its picture and focus back.
    KernelTesting::Recorder::Get().Clear();
    Press(kB);
    Frames(20);
    EXPECT_EQ(Sounds().front(), kSoundEventLabBack);
    EXPECT_EQ(gPcBoxView->panel, kLabNoPanel);
    EXPECT_EQ(gLabShared.screenVisible, 1u);
    EXPECT_EQ(gLabShared.screenHasFocus, 1u);
}

}  // namespace

namespace {

// With every panel in use the view does not open and the arrangement keeps the focus.
TEST_F(PcBoxViewTest, AFullPanelPoolOpensNoView) {
    LabUi_ResetPanels();
    gLabShared.screenHasFocus = 1;
    for (int i = 0; i < kLabPanelCount; i++) {
        ASSERT_LT(LabUi_OpenPanel(nullptr, 3, 0, 0, 0, 0, 0, 0, 0, LabUi_Nop, LabUi_Nop, nullptr, nullptr, 0, 0),
                  kLabPanelCount);
    }
    EXPECT_FALSE(Pc_ShowBox(box));
    EXPECT_EQ(gLabShared.screenHasFocus, 1u);
}

}  // namespace

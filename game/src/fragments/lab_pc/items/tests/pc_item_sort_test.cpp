// The item sort dialog: the larger quantity first among equal order values with the cursor kept on
// its item, a list of one left unmarked, the bag sorted pocket by pocket on a second-generation
// cartridge.
#include <gtest/gtest.h>

#include <vector>

#include "fragments/lab_pc/items/pc_item_sort.h"
#include "pc_dialog_test.h"
#include "pending_fakes.h"

namespace {

using PcTesting::TheShareFakes;

constexpr uint16_t kA = 0x8000, kB = 0x4000, kDown = 0x0400;

class PcItemSort : public PcTesting::DialogTest {
protected:
    void SetUp() override {
        PcTesting::DialogTest::SetUp();
        gPcItemSortDlg = nullptr;
        LabUi_InitScrollList(&scroller, 0, 6, 125, 27, 14, 10, 32, 32, 0x000C, 70);
    }
    void TearDown() override {
        gPcItemSortDlg = nullptr;
        PcTesting::DialogTest::TearDown();
    }
    // Place `kind` of the fakes with these entries, the scroller over them on `selected`.
    PcItemPlace* Place(int kind, const std::vector<std::pair<int, int>>& items, int selected) {
        auto& f = TheShareFakes();
        for (size_t i = 0; i < items.size(); i++) {
            f.itemEntries[kind][i][0] = uint8_t(items[i].first);
            f.itemEntries[kind][i][1] = uint8_t(items[i].second);
        }
        f.places[kind] = {f.itemEntries[kind], uint8_t(items.size()), 250, 0};
        LabUi_SetScrollCount(&scroller, uint16_t(items.size()), 6);
        LabUi_SetScrollPosition(&scroller, 0, int16_t(selected));
        return &f.places[kind];
    }
    static std::vector<std::pair<int, int>> Items(const PcItemPlace* p) {
        std::vector<std::pair<int, int>> out;
        for (int i = 0; i < p->count; i++) {
            out.emplace_back(p->entries[i][0], p->entries[i][1]);
        }
        return out;
    }
    LabScrollList scroller{};
};

TEST_F(PcItemSort, LargerQuantityFirstAndTheCursorFollowsItsItem) {
    PcItemPlace* p = Place(2, {{5, 3}, {7, 1}, {5, 10}}, 0);  // on the 3
    ASSERT_TRUE(PcItemSort_Open(2, &scroller, nullptr));
    Frames(20);
    Press(kDown);  // the resident order, which the synthetic image gives reversed
    Press(kA);
    EXPECT_EQ(Items(p), (std::vector<std::pair<int, int>>{{7, 1}, {5, 10}, {5, 3}}));
    EXPECT_EQ(scroller.selected, 2);
    EXPECT_EQ(p->changed, 1u);
    Frames(20);
    EXPECT_EQ(gPcItemSortDlg, nullptr);
    EXPECT_EQ(gLabShared.screenHasFocus, 1u);
}

TEST_F(PcItemSort, OneItemChangesNothingAndBChangesNothing) {
    PcItemPlace* p = Place(3, {{9, 4}}, 0);
    ASSERT_TRUE(PcItemSort_Open(3, &scroller, nullptr));
    Frames(20);
    Press(kA);
    EXPECT_EQ(p->changed, 0u);
    Frames(20);
    p = Place(3, {{9, 1}, {9, 4}}, 1);
    ASSERT_TRUE(PcItemSort_Open(3, &scroller, nullptr));
    Frames(20);
    Press(kB);
    EXPECT_EQ(Items(p), (std::vector<std::pair<int, int>>{{9, 1}, {9, 4}}));
    EXPECT_EQ(p->changed, 0u);
}

TEST_F(PcItemSort, SecondGenerationBagSortsItsPocketsApart) {
    auto& f = TheShareFakes();
    PcItemPlace* bag = Place(0, {{4, 1}, {4, 2}, {6, 1}, {6, 9}, {8, 1}, {8, 5}}, 0);
    f.pockets[1] = {bag->entries, 2};
    f.pockets[2] = {bag->entries + 2, 2};  // the third pocket is left as it is
    ASSERT_TRUE(PcItemSort_Open(0, &scroller, nullptr));
    PcItemSort_SortList(0);
    EXPECT_EQ(Items(bag), (std::vector<std::pair<int, int>>{{4, 2}, {4, 1}, {6, 9}, {6, 1}, {8, 1}, {8, 5}}));
}

}  // namespace

// The item sort dialog over the working model's item lists (loaded over the cartridge fakes, then
// filled by the test): the larger quantity first among equal order values with the cursor kept on
// its item and the list marked for the commit, a list of one left unmarked, the order table by the
// list's item numbers, the dialog's title and ways drawn, the bag sorted pocket by pocket on a
// second-generation cartridge.
#include <gtest/gtest.h>

#include <vector>

#include "fragments/lab_box_lists/item_lists.h"
#include "fragments/lab_pc/items/pc_item_sort.h"
#include "fragments/lab_pc/base/pc_share.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "pc_dialog_test.h"
#include "pending_fakes.h"

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000, kDown = 0x0400;
using Items = std::vector<std::pair<int, int>>;

class PcItemSort : public PcTesting::DialogTest {
protected:
    void SetUp() override {
        PcTesting::DialogTest::SetUp();
        gPcItemSortDlg = nullptr;
        LabUi_InitScrollList(&scroller, 0, 6, 125, 27, 14, 10, 32, 32, 0x000C, 70);
        pool = Heap_CreatePool(0x20000, 0);
        ASSERT_NE(ItemList_Load(pool), nullptr);
    }
    void TearDown() override {
        gPcItemSortDlg = nullptr;
        gItemLists = nullptr;
        PcTesting::DialogTest::TearDown();
    }
    // List `kind` (1-3) with these entries, unchanged, the scroller over them on `selected`.
    void Fill(int kind, const Items& items, int selected) {
        for (const auto& [item, n] : items) {
            const uint8_t e[2] = {uint8_t(item), uint8_t(n)};
            ItemList_InsertEntry(kind, e, ItemList_GetCount(kind));
        }
        gItemLists->changed[kind] = 0;
        Scroll(int(items.size()), selected);
    }
    void Scroll(int count, int selected) {
        LabUi_SetScrollCount(&scroller, uint16_t(count), 6);
        LabUi_SetScrollPosition(&scroller, 0, int16_t(selected));
    }
    static Items Entries(int kind) {
        Items out;
        for (int i = 0; i < ItemList_GetCount(kind); i++) {
            out.emplace_back(ItemList_GetEntry(kind, i)[0], ItemList_GetEntry(kind, i)[1]);
        }
        return out;
    }
    void Sort(int kind, int way) {
        ASSERT_TRUE(PcItemSort_Open(kind, &scroller, nullptr));
        Frames(20);
        if (way == 1) {
            Press(kDown);
        }
        Press(kA);
        Frames(20);
        EXPECT_EQ(gPcItemSortDlg, nullptr);
        EXPECT_EQ(gLabShared.screenHasFocus, 1u);
    }
    HeapPool* pool = nullptr;
    LabScrollList scroller{};
};

TEST_F(PcItemSort, LargerQuantityFirstAndTheCursorFollowsItsItem) {
    Fill(2, {{5, 3}, {7, 1}, {5, 10}}, 0);  // on the 3
    Sort(2, 1);  // the resident order, which the synthetic image gives reversed
    EXPECT_EQ(Entries(2), (Items{{7, 1}, {5, 10}, {5, 3}}));
    EXPECT_EQ(scroller.selected, 2);
    EXPECT_EQ(gItemLists->changed[2], 1u) << "the commit's detector compares the list";
    ASSERT_NE(PcItems_GetPlace(2), nullptr);
    EXPECT_EQ(PcItems_GetPlace(2)->changed, 1u);
}

TEST_F(PcItemSort, OneItemChangesNothingAndBChangesNothing) {
    Fill(3, {{9, 4}}, 0);
    Sort(3, 0);
    EXPECT_EQ(gItemLists->changed[3], 0u);
    Fill(2, {{9, 1}, {9, 4}}, 1);
    ASSERT_TRUE(PcItemSort_Open(2, &scroller, nullptr));
    Frames(20);
    Press(kB);
    EXPECT_EQ(Entries(2), (Items{{9, 1}, {9, 4}}));
    EXPECT_EQ(gItemLists->changed[2], 0u);
}

// The resident way follows the list's item numbers: the console's second-generation box the
// reversed second order, its first-generation box the other order (zero on the synthetic image,
// so the quantities alone decide).
TEST_F(PcItemSort, TheListsItemNumbersChooseTheOrderTable) {
    const struct {
        int kind;
        Items sorted;
    } cases[] = {{2, {{9, 1}, {6, 4}, {3, 2}}}, {3, {{6, 4}, {3, 2}, {9, 1}}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        Fill(c.kind, {{3, 2}, {9, 1}, {6, 4}}, 0);
        EXPECT_EQ(PcItems_IsSecondTable(ItemList_GetEntry(c.kind, 0)), c.kind == 3);
        Sort(c.kind, 1);
        EXPECT_EQ(Entries(c.kind), c.sorted);
    }
}

// The dialog's box: its title (message 33/27) and both ways where the panel's layout put them,
// nothing before the panel has opened.
TEST_F(PcItemSort, TheDialogDrawsItsTitleAndWays) {
    StartPrinter([] {
        Archive_OpenCommon(kAssetMessages);
        Msg_LoadFile(33);
    });
    Fill(2, {{5, 3}, {7, 1}}, 0);
    ASSERT_TRUE(PcItemSort_Open(2, &scroller, nullptr));
    std::vector<Gfx> commands(1 << 14);
    const auto drawn = [&] {
        BeginCommands(commands);
        PcItemSort_Draw();
        std::vector<Gfx> out(commands.data(), gGfxWritePos);
        gGfxWritePos = nullptr;
        return out;
    };
    const LabTitledList& l = gPcItemSortDlg->content;
    EXPECT_TRUE(TexRects(drawn()).empty()) << "the panel is still opening";
    Frames(20);
    const std::vector<Gfx> box = drawn();
    // One glyph per character of each text on its line (the test font steps them from its x).
    const auto line = [&](int x, int y) { return TexRectsIn(box, x - 200, y, x + 200, y + 1); };
    EXPECT_EQ(line(l.titleX, l.titleY), 16) << "the title";
    for (int way = 0; way < 2; way++) {
        EXPECT_EQ(line(l.listX, l.listY + way * (Text_GetFontHeight(8) + l.listGap)), 16) << "way " << way;
    }
}

TEST_F(PcItemSort, SecondGenerationBagSortsItsItemsAndBallsApart) {
    // Items, balls and machines, two stacks each; the machines stay in their numbers' order.
    const Items bag = {{4, 1}, {4, 2}, {6, 1}, {6, 9}, {8, 1}, {8, 5}};
    for (size_t i = 0; i < bag.size(); i++) {
        gItemLists->bag[i][0] = uint8_t(bag[i].first);
        gItemLists->bag[i][1] = uint8_t(bag[i].second);
    }
    for (int p = 0; p < 4; p++) {
        gItemLists->pocket_starts[p] = uint8_t(p < 3 ? 2 * p : 6);
        gItemLists->pocket_counts[p] = uint8_t(p < 3 ? 2 : 0);
    }
    gItemLists->bag_total = 6;
    Scroll(6, 0);
    ASSERT_TRUE(PcItemSort_Open(0, &scroller, nullptr));
    PcItemSort_SortList(0);
    EXPECT_EQ(Entries(0), (Items{{4, 2}, {4, 1}, {6, 9}, {6, 1}, {8, 1}, {8, 5}}));
    EXPECT_EQ(gItemLists->changed[0], 1u);
}

}  // namespace

// The library's item lists and item page (screen 20) on the booted kernel over the synthetic
// image, with word tables, machine moves and move records of the tests' own.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/save_records.h"
#include "fragments/murns_vintari_academy/frame/academy.h"
#include "fragments/murns_vintari_academy/items/academy_book_shelf.h"
#include "fragments/murns_vintari_academy/items/library_items.h"
#include "fragments/murns_vintari_academy/library/library_pages.h"
#include "game_link.h"
#include "kernel/assets.h"
#include "kernel/input.h"
#include "library_fakes.h"
#include "library_testing.h"
#include "synth_cart/Academy.h"
#include "testing/AcademyHarness.h"

namespace {

using namespace LibraryTesting;

constexpr uint16_t kB = 0x4000, kRight = 0x0100;

// Looks the node up anew on each call, so the tests hold no node pointer from before a page
// update.
UiNode* Node(const char* tag) {
    return AcademyLib_FindNode(Academy_GetTree(119), AcademyLib_Tag(tag));
}

// Stops at the first row with item 0 or after kItemRows rows. Empty cells are not 0, so they stay
// in the result and the tests can check where they stand.
std::vector<int> Items() {
    std::vector<int> out;
    for (int i = 0; i < kItemRows && ItemRows[i].item != 0; i++) {
        out.push_back(ItemRows[i].item);
    }
    return out;
}

constexpr int E = kItemEmpty;

// Shared setup for the item tests. Inside RunOnGame the order is Open, Start, UseTables, the
// checks, Restore and Close; the word tables are global, so Restore has to run before the
// fixture's vectors go away.
class ItemPages : public Testing::AcademyTest {
protected:
    void SetUp() override {
        Testing::AcademyTest::SetUp();
        LibraryFakes::Install(fake);
        // Fourteen tables, so that the index is the word table's own number. Each has 255 words,
        // an item's word being at item - 1, and a word of 0 puts the item in no category.
        tables.assign(14, std::vector<int16_t>(255, 0));
    }
    void TearDown() override {
        LibraryFakes::Remove();
        Testing::AcademyTest::TearDown();
    }
    // On the game thread after Open: word tables 6 and 12 from letter groups, 7 and 13 as filled.
    void UseTables(const std::vector<std::vector<int16_t>>& groups) {
        // Saves whatever is installed now, so a second call without Restore in between would save
        // the test's own pointers.
        saved = gAcademyWordTables;
        names.clear();
        // Flattens the groups, closing each with -1: {{3, 70}, {5}} becomes 3, 70, -1, 5, -1. The
        // list has to be complete before its address is taken below, since growing the vector can
        // move it.
        for (const auto& g : groups) {
            names.insert(names.end(), g.begin(), g.end());
            names.push_back(-1);
        }
        for (const int t : {6, 12}) {
            gAcademyWordTables.words[t] = names.data();
            gAcademyWordTables.count[t] = uint32_t(names.size());
        }
        // These point straight into tables, so a test can fill in category bits after UseTables
        // and the next list build reads them.
        for (const int t : {7, 13}) {
            gAcademyWordTables.words[t] = tables[t].data();
            gAcademyWordTables.count[t] = uint32_t(tables[t].size());
        }
    }
    void Restore() {
        gAcademyWordTables = saved;
    }
    // The book and the reset list must be in place before screen 20 is set, as the page opens on
    // them.
    void OpenItems(int32_t book) {
        Academy_SetScreen(2);
        gAcademyBookShelf.book = uint16_t(book);
        Library_ResetItemList();
        Academy_SetScreen(20);
    }
    LibraryFakes::FakeData fake;
    std::vector<std::vector<int16_t>> tables;
    // A member and not a local of UseTables, because word tables 6 and 12 point into it until
    // Restore.
    std::vector<int16_t> names;
    AcademyWordTables saved{};
};

TEST_F(ItemPages, ListsLeaveOutGatedItemsAndPutTwoEmptyCellsAfterTheMachines) {
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        Open();
        Start();
        // Group 0: items 3, 70 (gated by 0x08), 187 (0x01); group 1: 5, 190-197.
        UseTables({{3, 70, 187}, {5, 190, 191, 192, 193, 194, 195, 196, 197}});
        for (const int item : {191, 192, 193, 194, 195, 196}) {
            tables[7][item - 1] = 0x4000;  // machines
        }
        tables[7][197 - 1] = 0x0100;  // a hidden machine
        tables[7][3 - 1] = tables[7][70 - 1] = tables[7][187 - 1] = 0x2000;  // category 2
        struct Case {
            int flags;
            std::vector<int> group0, category2;
        };
        // Flag 0x08 lets item 70 in and 0x01 item 187, so 0x09 shows all three. The letter list
        // and the category list must apply the same gates.
        const std::vector<Case> cases = {
            {0x00, {3}, {3}},
            {0x08, {3, 70}, {3, 70}},
            {0x09, {3, 70, 187}, {3, 70, 187}},
        };
        for (const Case& c : cases) {
            Progress_SetFlags(c.flags);
            Library_BuildGen2LetterList(0);
            EXPECT_EQ(Items(), c.group0) << "flags " << c.flags;
            Library_BuildGen2CategoryList(2);
            EXPECT_EQ(Items(), c.category2) << "flags " << c.flags;
        }
        // The flags are still 0x09 from the last case. A letter list keeps the table's order and
        // gets no empty cells, even with machines in it.
        Library_BuildGen2LetterList(1);
        EXPECT_EQ(Items(), (std::vector<int>{5, 190, 191, 192, 193, 194, 195, 196, 197}));
        EXPECT_EQ(ItemTitleMode, 0);
        // Items 191-196 carry 0x4000 and come first, then the two empty cells, then 197 with
        // 0x0100. Items 5 and 190 have a word of 0 and drop out.
        Library_BuildGen2CategoryList(1);
        EXPECT_EQ(Items(), (std::vector<int>{191, 192, 193, 194, 195, 196, E, E, 197}));
        EXPECT_EQ(ItemTitleMode, 2);
        // The first generation's shift 0: bit 0x8000, two empty cells, bit 0x0200.
        tables[13][5 - 1] = int16_t(0x8000);
        tables[13][196 - 1] = 0x0200;
        Library_BuildGen1CategoryList(0, 230);
        EXPECT_EQ(Items(), (std::vector<int>{5, E, E, 196}));
        // Shift 4 reads a different bit from shift 0, so item 3 stands alone, and with one part to
        // the list no empty cells are added.
        tables[13][3 - 1] = 0x0400;
        Library_BuildGen1CategoryList(4, 230);
        EXPECT_EQ(Items(), (std::vector<int>{3}));
        Restore();
        Close();
    }));
}

TEST_F(ItemPages, TheItemPageShowsAMachinesMoveAndThePlainItemsOfTheMachineRange) {
    // Machines 1 and 2 of the second generation teach moves 30 and 31; move 30 has power 1 and
    // accuracy 255, move 31 power 40 and accuracy 128; number 58 (item 250) teaches nothing.
    fake.gen2_moves = {{1, 30}, {2, 31}};
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        Open();
        Start();
        // The move records are global, so the two six-byte records of moves 30 and 31 are kept
        // here and put back at the end. Move 30 starts at (30 - 1) * 6 = 174.
        uint8_t saved_moves[2 * 6];
        std::memcpy(saved_moves, gMoveRecords + 29 * 6, sizeof saved_moves);
        // Byte 1 of a record is the power and byte 3 the accuracy.
        gMoveRecords[29 * 6 + 1] = 1;
        gMoveRecords[29 * 6 + 3] = 255;
        gMoveRecords[30 * 6 + 1] = 40;
        gMoveRecords[30 * 6 + 3] = 128;
        // The order matters: the page opens on 191, each press to the right goes one item further,
        // and row 4 is item 70.
        UseTables({{191, 192, 190, 250, 70}});
        // Without flag 0x08 item 70 would be left out and the list would have four cells, not
        // five.
        Progress_SetFlags(0x08);
        Library_BuildGen2LetterList(0);
        fake.quessel = 1;
        OpenItems(3);
        EXPECT_EQ(ItemCellCount, 5);
        EXPECT_EQ(Var(2), "5");
        EXPECT_EQ(Entry(Node("titl")), 217);
        EXPECT_TRUE(Shown(Node("onof")));
        EXPECT_TRUE(Drawn(Node("w_h_")));
        EXPECT_EQ(Entry(Node("w_h_")), 29);
        EXPECT_EQ(Var(48), Msg_Get(59, 70)) << "power 1 shows the dash";
        // Accuracy is shown as a percentage: 255 reads 100, and the 128 of move 31, about half of
        // that, reads 50 in the loop below.
        EXPECT_NE(Var(50).find("100"), std::string::npos) << Var(50);
        EXPECT_EQ(Entry(Node("c_mg")), 273);
        Testing::PadRecord().held = 0;
        struct Step {
            const char* what;
            bool machine;
        };
        const std::vector<Step> steps = {
            {"machine 2", true},
            {"item 190 has no machine", false},
            {"item 250's number has no move", false},
        };
        // One press to the right for each step, from 191 to 192, 190 and 250. The update returns
        // 20 while the page stays open. The move panel and pic1 show for a machine with a move,
        // pic0 for the rest.
        for (const Step& s : steps) {
            Testing::PadRecord().pressed = Testing::PadRecord().repeat = kRight;
            EXPECT_EQ(Library_UpdateItemList(), 20) << s.what;
            EXPECT_EQ(Shown(Node("onof")), s.machine) << s.what;
            EXPECT_EQ(Shown(Node("pic0")), !s.machine) << s.what;
            EXPECT_EQ(Shown(Node("pic1")), s.machine) << s.what;
            EXPECT_EQ(Entry(Node("c_mg")), 273) << s.what;
            if (s.machine) {
                EXPECT_NE(Var(48).find("40"), std::string::npos) << Var(48);
                EXPECT_NE(Var(50).find("50"), std::string::npos) << Var(50);
            }
        }
        // Row 4 is item 70, shown directly without moving the cursor there.
        Library_ShowItemDetails(&ItemRows[4]);
        EXPECT_EQ(Entry(Node("c_mg")), 275) << "an item of the third edition only";
        EXPECT_TRUE(Drawn(Node("c_mg")));
        fake.quessel = 0;
        Library_ShowItemDetails(&ItemRows[4]);
        EXPECT_FALSE(Drawn(Node("c_mg"))) << "no caption while the third edition's data is hidden";
        // Clears the press to the right left by the loop, so that B is the sole input and the
        // update returns 19 to leave the page.
        Testing::PadRecord().repeat = 0;
        Testing::PadRecord().pressed = kB;
        EXPECT_EQ(Library_UpdateItemList(), 19);
        std::memcpy(gMoveRecords + 29 * 6, saved_moves, sizeof saved_moves);
        Restore();
        Close();
    }));
}

}  // namespace

// The move search's list builders over word tables and effect tables of the tests' own.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fragments/academy_shared_library/academy_library.h"
#include "fragments/murns_vintari_academy/moves/library_move_cells.h"
#include "game_link.h"
#include "library_fakes.h"

namespace {

// Runs without the kernel: the list builders work on global tables, which this fixture saves,
// replaces and puts back, so no test sees another's data.
class MoveCells : public ::testing::Test {
protected:
    void SetUp() override {
        saved_tables = gAcademyWordTables;
        std::memcpy(saved_masks, gLibraryEffectMasks, sizeof saved_masks);
        std::memcpy(saved_categories, gLibraryEffectCategories, sizeof saved_categories);
        std::memcpy(saved_notes, gLibraryMoveNotes, sizeof saved_notes);
        // One word for each of the 251 moves, at move - 1. All zero means that no move is in any
        // effect group until a test sets a bit.
        tables.assign(14, std::vector<int16_t>(251, 0));
        LibraryFakes::Install(fake);
    }
    void TearDown() override {
        LibraryFakes::Remove();
        gAcademyWordTables = saved_tables;
        std::memcpy(gLibraryEffectMasks, saved_masks, sizeof saved_masks);
        std::memcpy(gLibraryEffectCategories, saved_categories, sizeof saved_categories);
        std::memcpy(gLibraryMoveNotes, saved_notes, sizeof saved_notes);
    }
    // Word table 1 from letter groups; the per-move tables as filled in `tables`.
    void UseTables(const std::vector<std::vector<int16_t>>& groups) {
        // As one flat list, {{3, 5, 7}, {9, 165}} becomes 3, 5, 7, -1, 9, 165, -1. It is built in
        // full before its address is taken.
        names.clear();
        for (const auto& g : groups) {
            names.insert(names.end(), g.begin(), g.end());
            names.push_back(-1);
        }
        // Replaces all fourteen tables, so nothing from the real ones leaks into a list. tables[1]
        // goes unread, its place being taken by the names.
        for (int t = 0; t < 14; t++) {
            gAcademyWordTables.words[t] = t == 1 ? names.data() : tables[t].data();
            gAcademyWordTables.count[t] = uint32_t(t == 1 ? names.size() : tables[t].size());
        }
    }
    LibraryFakes::FakeData fake;
    std::vector<std::vector<int16_t>> tables;
    std::vector<int16_t> names;
    AcademyWordTables saved_tables{};
    // These arrays must match the globals in size, as sizeof the copy sets how much is saved and
    // restored. 234 is 9 categories * 13 sub-items * 2 words.
    uint16_t saved_masks[234];
    int16_t saved_categories[18];
    uint8_t saved_notes[252];
};

// The cells up to the end cell: move numbers, 255 for an empty cell.
std::vector<int> Cells() {
    // An end cell has move 0. Empty cells are kept in the result, so the padding of each row is
    // checked too.
    std::vector<int> out;
    for (int i = 0; i < kMoveCells && LibraryMoveCells[i].move != 0; i++) {
        out.push_back(LibraryMoveCells[i].move);
    }
    return out;
}

constexpr int E = kEmptyCell;

TEST_F(MoveCells, NameTypeAndEffectListsStartEachGroupOnARow) {
    // Move 165 has type 4 like 3, 5 and 9, so its absence from the type list below cannot come
    // from its type.
    fake.move_types = {{3, 4}, {5, 4}, {165, 4}, {7, 2}, {9, 4}};
    tables[2][5 - 1] = int16_t(0x8000);  // category 0, group 0
    tables[2][3 - 1] = 0x4000;           // category 0, group 1
    tables[2][9 - 1] = 0x4000;
    tables[2][165 - 1] = 0x0040;         // category 1, group 0
    tables[3][7 - 1] = int16_t(0x8000);  // category 1, the last group
    tables[6][9 - 1] = 0x0010;
    UseTables({{3, 5, 7}, {9, 165}});

    // A row is four cells wide: group 1 has two moves, so two empty cells fill it up.
    Library_ListMovesByName(1);
    EXPECT_EQ(Cells(), (std::vector<int>{9, 165, E, E}));
    EXPECT_EQ(gMoveSearch.mode, 0);
    EXPECT_EQ(gMoveSearch.list_sub_item, -1);
    EXPECT_EQ(LibraryMoveCells[0].type_index, 4);
    EXPECT_EQ(LibraryMoveCells[2].type_index, E);

    // Moves 3 and 5 come from the first letter group and 9 from the second, yet they share a row:
    // a type list does not break between letter groups.
    Library_ListMovesByType(4);
    EXPECT_EQ(Cells(), (std::vector<int>{3, 5, 9, E})) << "no 165 in a type list";

    // Categories 0 and 1 list their groups whatever the sub-item.
    for (const int sub : {-1, 4}) {
        // Group 0 holds just 5 and is padded to four cells, so group 1 with 3 and 9 starts on the
        // next row.
        Library_ListMovesByEffect(0, sub);
        EXPECT_EQ(Cells(), (std::vector<int>{5, E, E, E, 3, 9, E, E})) << sub;
        EXPECT_EQ(gMoveSearch.list_sub_item, sub);
    }
    // The groups of category 1 span two tables: 165 comes from a bit in table 2 and 7 from the top
    // bit of table 3.
    Library_ListMovesByEffect(1, 0);
    EXPECT_EQ(Cells(), (std::vector<int>{165, E, E, E, 7, E, E, E}));

    // Categories 2-8 through the mask table; a table number outside 2-13 lists nothing.
    gLibraryEffectMasks[(3 * 13 + 2) * 2] = 5;  // word table 6
    // The first word of a slot is one less than the table's index, so 5 reads table 6, and the
    // second is the mask. Move 9 alone has 0x0010 there.
    gLibraryEffectMasks[(3 * 13 + 2) * 2 + 1] = 0x0010;
    // The mask has all bits set, so it is the table number 20 that keeps this list empty.
    gLibraryEffectMasks[(3 * 13 + 3) * 2] = 20;
    gLibraryEffectMasks[(3 * 13 + 3) * 2 + 1] = 0xFFFF;
    Library_ListMovesByEffect(3, 2);
    EXPECT_EQ(Cells(), (std::vector<int>{9, E, E, E}));
    Library_ListMovesByEffect(3, 3);
    EXPECT_EQ(Cells(), (std::vector<int>{}));
    // Unlike categories 0 and 1, this one needs a sub-item to pick its mask, so -1 lists nothing.
    Library_ListMovesByEffect(3, -1);
    EXPECT_EQ(Cells(), (std::vector<int>{}));
}

// With 251 moves in one letter group the list is longer than the cells. The last cell must stay 0,
// because readers such as Cells stop there.
TEST_F(MoveCells, AListPastTheCellsIsCutBeforeItsEndCell) {
    std::vector<int16_t> all;
    for (int16_t m = 1; m <= 251; m++) {
        all.push_back(m);
        tables[2][m - 1] = 0x0100;
    }
    UseTables({all});
    // Captured so that the message about the cut can be checked: find and rfind agree when it
    // appears exactly once.
    testing::internal::CaptureStderr();
    Library_ListMovesByName(0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(Cells().size(), size_t(kMoveCells - 1));
    EXPECT_EQ(LibraryMoveCells[kMoveCells - 1].move, 0) << "the end cell stays";
    EXPECT_NE(err.find("[academy]"), std::string::npos);
    EXPECT_EQ(err.find("[academy]"), err.rfind("[academy]")) << "one line";
    Library_ListMovesByEffect(0, -1);
    EXPECT_EQ(LibraryMoveCells[kMoveCells - 1].move, 0);
}

TEST_F(MoveCells, NotesSubItemCountsAndEffectChanges) {
    // A note list without its end mark is searched for 251 entries.
    std::memset(gLibraryMoveNotes, 7, sizeof gLibraryMoveNotes);
    gLibraryMoveNotes[3] = 40;
    // Index 251 lies just past the 251 entries searched, 0 to 250, so 41 is not found.
    gLibraryMoveNotes[251] = 41;
    EXPECT_EQ(Library_FindMoveNote(40), 3);
    EXPECT_EQ(Library_FindMoveNote(41), -1);
    // 255 is the end mark. At index 2 it hides the 40 at index 3, which was found a moment ago.
    gLibraryMoveNotes[2] = 255;
    EXPECT_EQ(Library_FindMoveNote(40), -1);
    // The second word of a category's pair is its sub-item count. It is limited to 0-13, the slots
    // a category has in the mask table: 40 gives 13 and -3 gives 0.
    gLibraryEffectCategories[2 * 2 + 1] = 40;
    gLibraryEffectCategories[3 * 2 + 1] = -3;
    EXPECT_EQ(Library_EffectSubItemCount(2), 13);
    EXPECT_EQ(Library_EffectSubItemCount(3), 0);
    // A word other than 0 in table 3 marks move 8 as changed; move 9 keeps its 0.
    tables[3][8 - 1] = 1;
    UseTables({{8}});
    EXPECT_EQ(Library_MoveEffectChanged(8), 1);
    EXPECT_EQ(Library_MoveEffectChanged(9), 0);
}

}  // namespace

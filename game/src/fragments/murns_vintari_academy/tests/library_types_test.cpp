// The type pages' lists over creature types, move types and word tables of the tests' own: the
// chart's pair counts and combinations, the creatures of a type or pair, and the moves of a type.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "fragments/academy_shared_library/academy_library.h"
#include "fragments/murns_vintari_academy/types/library_types.h"
#include "library_fakes.h"

namespace {

// Each test fills the fake data, calls one of the library's list functions and then reads the
// globals that call wrote. The fake and the word tables therefore have to outlive the call, which
// is why they are members here and not locals of a helper.
class TypeLists : public ::testing::Test {
protected:
    void SetUp() override {
        saved_tables = gAcademyWordTables;
        tables.assign(14, std::vector<int16_t>(251, 0));
        // Installed before the tests fill it: they go on changing this same object afterwards, and
        // the library is expected to see those changes.
        LibraryFakes::Install(fake);
        // Species 1-251 in id order; by default every species is of types 17 and 17 (outside the
        // academy's list), so only the species a test types count.
        for (int32_t s = 1; s <= 251; s++) {
            fake.order.push_back(s);
        }
        fake.types[0] = fake.types[1] = 17;
    }
    void TearDown() override {
        LibraryFakes::Remove();
        // After UseMoves the global points into this fixture's vectors, so the saved pointers go
        // back before the vectors are destroyed.
        gAcademyWordTables = saved_tables;
    }
    // Word table 1 as one letter group; table 5's matchup-free bits for the listed moves.
    void UseMoves(const std::vector<int16_t>& moves, const std::vector<int16_t>& matchup_free = {}) {
        names = moves;
        // -1 closes the letter group and is counted in the table's size.
        names.push_back(-1);
        for (const int16_t m : matchup_free) {
            // Move ids start at 1, so move 20 sets entry 19. Bits from an earlier call in the same
            // test are not cleared: a move once marked matchup-free stays so in later cases.
            tables[5][m - 1] = 1;
        }
        for (int t = 0; t < 14; t++) {
            // Pointers are taken only once names is complete, since a later push_back could move
            // its storage.
            gAcademyWordTables.words[t] = t == 1 ? names.data() : tables[t].data();
            gAcademyWordTables.count[t] = uint32_t(t == 1 ? names.size() : tables[t].size());
        }
    }
    LibraryFakes::FakeData fake;
    std::vector<std::vector<int16_t>> tables;
    std::vector<int16_t> names;
    AcademyWordTables saved_tables{};
};

std::vector<std::pair<int, int>> Combos() {
    std::vector<std::pair<int, int>> out;
    for (int i = 0; i < ComboCount; i++) {
        out.emplace_back(ComboList[i].first, ComboList[i].second);
    }
    return out;
}

std::vector<int> Species() {
    std::vector<int> out;
    for (int i = 0; TypeSpeciesList[i] != -1; i++) {
        out.push_back(TypeSpeciesList[i]);
    }
    // A non-fatal check that the separate count agrees with the -1 end mark.
    EXPECT_EQ(TypeSpeciesCount, int(out.size()));
    return out;
}

// Move ids of the cells up to the end cell (255 empty, 254 the heading).
std::vector<int> Cells() {
    std::vector<int> out;
    for (int i = 0; i < kTypeMoveCells && MoveCells[i].move != 0; i++) {
        out.push_back(MoveCells[i].move);
    }
    return out;
}

constexpr int E = kTypeMoveEmpty, H = kTypeMoveHeading;

TEST_F(TypeLists, CombinationsAreTheExistingPairsWithThePurePairFirstOnlyForASingleType) {
    // Species 2 and 4 hold the same pair in opposite slots and count together, giving 2 both ways
    // round. Species 6 has a type outside the list, so no combination of type 3 may show 40.
    fake.species_types = {{1, {3, 3}}, {2, {3, 9}}, {3, {1, 3}}, {4, {9, 3}}, {5, {1, 9}}, {6, {3, 40}}};
    fake.effects = {{{3, 9}, 20}, {{9, 3}, 5}, {{0, 7}, 0}};
    Library_FillTypeChart();
    EXPECT_EQ(ChartPairCount[3][3], 2) << "a single-type species counts twice on the diagonal";
    EXPECT_EQ(ChartPairCount[3][9], 2);
    EXPECT_EQ(ChartPairCount[9][3], 2);
    EXPECT_EQ(ChartPairCount[3][1], 1);
    EXPECT_EQ(ChartPairCount[1][9], 1);
    EXPECT_EQ(ChartEffect[3][9], 20);
    EXPECT_EQ(ChartEffect[9][3], 5);
    EXPECT_EQ(ChartEffect[0][7], 0);
    // A pair the fake does not list reads 10, while the listed 0 above has to stay 0.
    EXPECT_EQ(ChartEffect[4][4], 10);

    Library_BuildComboList(3);
    // After the pure pair the partners rise by type number, 1 before 9, whatever the species
    // order.
    EXPECT_EQ(Combos(), (std::vector<std::pair<int, int>>{{3, 3}, {3, 1}, {3, 9}}));
    Library_BuildComboList(9);
    EXPECT_EQ(Combos(), (std::vector<std::pair<int, int>>{{9, 1}, {9, 3}})) << "no species of type 9 alone";
    Library_BuildComboList(12);
    EXPECT_TRUE(Combos().empty());
}

TEST_F(TypeLists, CreaturesOfATypeInEitherSlotAndOfAPairInEitherOrder) {
    fake.order = {7, 2, 5, 9, 4};  // the creature order, not id order
    fake.species_types = {{7, {3, 3}}, {2, {3, 9}}, {5, {9, 3}}, {9, {1, 3}}, {4, {9, 9}}};
    Library_ListSpeciesOfType(3);
    EXPECT_EQ(Species(), (std::vector<int>{7, 2, 5, 9}));
    EXPECT_EQ(LibraryChartTypes[0], 3);
    // A single type fills both slots; a pair keeps the order it was asked in.
    EXPECT_EQ(LibraryChartTypes[1], 3);
    Library_ListSpeciesOfTypePair(9, 3);
    EXPECT_EQ(Species(), (std::vector<int>{2, 5}));
    EXPECT_EQ(LibraryChartTypes[0], 9);
    EXPECT_EQ(LibraryChartTypes[1], 3);
    Library_ListSpeciesOfTypePair(3, 3);
    EXPECT_EQ(Species(), (std::vector<int>{7})) << "a pure pair lists the single-type species";
}

TEST_F(TypeLists, MovesOfATypeEndOnAWholeRowBeforeTheMatchupFreeHeading) {
    struct Case {
        const char* what;
        std::vector<int16_t> typed, free;
        std::vector<int> cells;
        int free_count;
    };
    // Rows are four cells wide. Three typed moves are padded to 4, an empty row brings the heading
    // to cell 8, and its two rows put the first matchup-free move at cell 16. With no typed moves
    // the empty row remains, so the heading is at 4 and the moves start at 12.
    const std::vector<Case> cases = {
        {"three typed, no matchup-free moves", {10, 11, 12}, {}, {10, 11, 12, E, E, E, E, E, H, E, E, E, E, E, E, E}, 0},
        {"four typed get a full empty row", {10, 11, 12, 13}, {20}, {10, 11, 12, 13, E, E, E, E, H, E, E, E, E, E, E, E, 20}, 1},
        {"no typed moves", {}, {20, 21}, {E, E, E, E, H, E, E, E, E, E, E, E, 20, 21}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fake.move_types.clear();
        std::vector<int16_t> order;
        // Moves of type 4 interleaved with moves of type 2, and move 165 of type 4.
        for (const int16_t m : c.typed) {
            fake.move_types[m] = 4;
            order.push_back(m);
            order.push_back(int16_t(m + 100));
            fake.move_types[m + 100] = 2;
        }
        for (const int16_t m : c.free) {
            fake.move_types[m] = 4;
            order.push_back(m);
        }
        fake.move_types[165] = 4;
        // Move 165 has the right type but is in no expected list. Placed first, it would shift
        // every cell if it were let in.
        order.insert(order.begin(), 165);
        UseMoves(order, c.free);
        Library_ListMovesOfType(4);
        EXPECT_EQ(Cells(), c.cells);
        EXPECT_EQ(MatchupFreeCount, c.free_count);
        EXPECT_EQ(LibraryMoveType, 4);
    }
}

TEST_F(TypeLists, AMovesListPastTheCellsIsCutBeforeItsEndCell) {
    std::vector<int16_t> order;
    for (int16_t m = 1; m <= 250; m++) {
        fake.move_types[m] = 6;
        if (m != 165) {
            order.push_back(m);
        }
    }
    // Moves 200-250 are 51 matchup-free ones, leaving 198 typed. Padding to 200, an empty row, two
    // heading rows and the 51 make 263 cells before the end cell.
    std::vector<int16_t> free;
    for (int16_t m = 200; m <= 250; m++) {
        free.push_back(m);
    }
    UseMoves(order, free);
    testing::internal::CaptureStderr();
    Library_ListMovesOfType(6);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(int(Cells().size()), kTypeMoveCells - 1);
    EXPECT_EQ(MoveCells[kTypeMoveCells - 1].move, 0) << "the last cell stays the end";
    EXPECT_NE(err.find("[academy] moves of type 6 cut"), std::string::npos) << err;
}

}  // namespace

// The library's type pages (screens 16-18) on the booted kernel over the synthetic image, with
// fake creature and move types: the chart's cursor and combination table, the ways out of it,
// and what the creatures and moves pages show.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "fragments/murns_vintari_academy/frame/academy.h"
#include "fragments/murns_vintari_academy/library/library_pages.h"
#include "fragments/murns_vintari_academy/types/library_types.h"
#include "kernel/assets.h"
#include "kernel/input.h"
#include "library_fakes.h"
#include "library_testing.h"
#include "synth_cart/Academy.h"
#include "testing/AcademyHarness.h"

namespace {

using namespace LibraryTesting;

constexpr uint16_t kA = 0x8000, kB = 0x4000, kLeft = 0x0200, kRight = 0x0100, kDown = 0x0400;
// Bits of their own, so a test can press a C button together with another button by joining the
// masks with |.
constexpr uint16_t kCUp = 0x0008, kCDown = 0x0004;

// Ground for the type page tests: every creature from 1 to 251 is in the order list, and a test
// then gives a few of them types of its own. The page functions leave their results in globals,
// such as the chart's cursor and the listed types, which the tests read directly.
class TypePages : public Testing::AcademyTest {
protected:
    void SetUp() override {
        Testing::AcademyTest::SetUp();
        LibraryFakes::Install(fake);
        for (int32_t s = 1; s <= 251; s++) {
            fake.order.push_back(s);
        }
        // Creatures without types of their own fall back on type 17, which no test here searches
        // for. They therefore stay out of the counts, and type 3 yields exactly the creatures set
        // by NineCombinations.
        fake.types[0] = fake.types[1] = 17;
    }
    void TearDown() override {
        LibraryFakes::Remove();
        Testing::AcademyTest::TearDown();
    }
    // The reset comes before screen 16 opens and puts the cursor on column 8, row 8 in the grid,
    // so each case starts from the same place whatever the last one left.
    void OpenChart() {
        Academy_SetScreen(2);
        Library_ResetTypeChart();
        Academy_SetScreen(16);
    }
    LibraryFakes::FakeData fake;
};

// Type 3 with nine combinations: alone, and with each of the types 4-11.
void NineCombinations(LibraryFakes::FakeData& fake) {
    // Creature 1 has type 3 twice, which stands for the single type. Creatures 4 to 11 each pair
    // type 3 with the type of their own number, so every combination has exactly one creature.
    fake.species_types[1] = {3, 3};
    for (int32_t u = 4; u <= 11; u++) {
        fake.species_types[u] = {3, u};
    }
}

TEST_F(TypePages, TheChartMovesItsCursorAndOpensTheCombinationTable) {
    NineCombinations(fake);
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        Open();
        Start();
        OpenChart();
        EXPECT_EQ(ChartColumn, 8);
        EXPECT_EQ(ChartRow, 8);
        EXPECT_EQ(ChartState, kChartGrid);
        for (int i = 0; i < 5; i++) {
            EXPECT_EQ(Step<Library_UpdateTypeChart>(kLeft), 16);
        }
        EXPECT_EQ(ChartColumn, 3);
        size_t mark = Testing::RecordMark();
        EXPECT_EQ(Step<Library_UpdateTypeChart>(kA), 16);
        EXPECT_EQ(Testing::SoundsSince(mark), std::vector<SoundEvent>{kSoundEventAcademyChart});
        EXPECT_EQ(ChartState, kChartCombos);
        EXPECT_EQ(ChartTableType, 3);
        EXPECT_EQ(ComboCount, 9);
        EXPECT_EQ(Node(113, "onof")->flags & kUiVisible, 0) << "onof hides in the table";
        // Right to column 6, then the list scrolls by one until its last combination shows.
        for (int i = 0; i < 6; i++) {
            // Seven columns show at once, 0 to 6. With nine combinations the offset can grow to 9
            // - 7 = 2, so after the cursor reaches column 6 two more presses scroll and a third
            // does nothing, not even a sound.
            Step<Library_UpdateTypeChart>(kRight);
        }
        EXPECT_EQ(ChartColumn, 6);
        EXPECT_EQ(ChartListOffset, 0);
        Step<Library_UpdateTypeChart>(kRight);
        Step<Library_UpdateTypeChart>(kRight);
        EXPECT_EQ(ChartColumn, 6);
        EXPECT_EQ(ChartListOffset, 2);
        mark = Testing::RecordMark();
        Step<Library_UpdateTypeChart>(kRight);
        EXPECT_EQ(ChartListOffset, 2) << "the last combination shows";
        EXPECT_EQ(Testing::SoundsSince(mark), std::vector<SoundEvent>{});
        // Back to column 0, then left scrolls back.
        for (int i = 0; i < 6; i++) {
            Step<Library_UpdateTypeChart>(kLeft);
        }
        EXPECT_EQ(ChartColumn, 0);
        EXPECT_EQ(ChartListOffset, 2);
        Step<Library_UpdateTypeChart>(kLeft);
        EXPECT_EQ(ChartListOffset, 1);
        // C-up opens the creatures of the combination under the cursor: (3, 4) at offset 1.
        EXPECT_EQ(Step<Library_UpdateTypeChart>(kCUp), 17);
        EXPECT_EQ(LibraryChartTypes[0], 3);
        EXPECT_EQ(LibraryChartTypes[1], 4);
        EXPECT_EQ(TypeSpeciesCount, 1);
        // B (as A) goes back to the chart on the table's type.
        mark = Testing::RecordMark();
        // C-up returned 17, but the test keeps running the chart's routine, so the table is still
        // open. B closes it and stays on screen 16, unlike B in the grid, which leaves for screen
        // 7.
        EXPECT_EQ(Step<Library_UpdateTypeChart>(kB), 16);
        EXPECT_EQ(Testing::SoundsSince(mark), std::vector<SoundEvent>{kSoundEventBack});
        EXPECT_EQ(ChartState, kChartGrid);
        EXPECT_EQ(ChartColumn, 3);
        Close();
    }));
}

TEST_F(TypePages, TheChartsWaysOut) {
    NineCombinations(fake);
    fake.move_types = {{33, 8}};
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        Open();
        Start();
        struct Case {
            const char* what;
            uint16_t pressed, held;
            int32_t next;
        };
        const std::vector<Case> cases = {
            {"B returns to the board even with a C button", kB | kCUp, 0, 7},
            {"C-up opens the creatures of the column's type", kCUp, 0, 17},
            {"C-down opens the moves of the row's type", kCDown, 0, 18},
            {"both C groups open the moves", kCUp | kCDown, 0, 18},
            {"no C button while A is held", kCUp, kA, 16},
        };
        for (const Case& c : cases) {
            // The chart is opened afresh for each case, because a step can change its state and
            // the listed types.
            OpenChart();
            EXPECT_EQ(Step<Library_UpdateTypeChart>(c.pressed, c.held), c.next) << c.what;
        }
        OpenChart();
        Step<Library_UpdateTypeChart>(kCUp);
        // A single type is stored twice, in the same form as a pair, here the 8 of the column the
        // reset chose.
        EXPECT_EQ(LibraryChartTypes[0], 8);
        EXPECT_EQ(LibraryChartTypes[1], 8);
        Step<Library_UpdateTypeChart>(kDown);
        Step<Library_UpdateTypeChart>(kCDown);
        // Down moved the row from 8 to 9 and left the column alone. The moves follow the row and
        // the creatures the column, so the two buttons can open different types.
        EXPECT_EQ(LibraryMoveType, 9);
        Close();
    }));
}

TEST_F(TypePages, TheCreaturesAndMovesPagesShowTheirTypeAndCount) {
    NineCombinations(fake);
    fake.move_types = {{40, 3}, {41, 3}};
    LoadCart(cart);
    ASSERT_TRUE(RunOnGame([&] {
        Open();
        Start();
        OpenChart();
        // The list is made before the screen that shows it opens; the page then takes its heading
        // and count from the globals the call filled.
        Library_ListSpeciesOfType(3);
        Academy_SetScreen(17);
        EXPECT_EQ(Var(61), Library_TypeName(3));
        EXPECT_EQ(Var(2), "9");
        EXPECT_EQ(Entry(Node(137, "titl")), 195);
        EXPECT_EQ(Node(137, "abtn")->flags & kUiVisible, 0) << "no A prompt for one type";
        size_t mark = Testing::RecordMark();
        EXPECT_EQ(Step<Library_UpdateTypeSpecies>(kB), 16);
        EXPECT_EQ(Testing::SoundsSince(mark), std::vector<SoundEvent>{kSoundEventBack});

        Library_ListSpeciesOfTypePair(3, 5);
        // Going through screen 16 opens 17 again with the new list, so the heading and count are
        // written for the pair and aren't left over from type 3.
        Academy_SetScreen(16);
        Academy_SetScreen(17);
        EXPECT_EQ(Var(61), std::string(Library_TypeName(3)) + " / " + Library_TypeName(5));
        EXPECT_EQ(Var(2), "1");

        Library_ListMovesOfType(3);
        Academy_SetScreen(16);
        Academy_SetScreen(18);
        EXPECT_EQ(Entry(Node(116, "bun1")), 222);
        EXPECT_EQ(Entry(Node(116, "titl")), 197);
        EXPECT_EQ(Var(62), Library_TypeName(3));
        int32_t moves = 0;
        // The used cells end at the first one with move 0, or at the end of the table. Numbers
        // above 253 fill a cell without being counted, so the page's count can be smaller than the
        // number of used cells.
        for (int32_t i = 0; i < kTypeMoveCells && MoveCells[i].move != 0; i++) {
            moves += MoveCells[i].move <= 253 ? 1 : 0;
        }
        EXPECT_EQ(MoveCount, moves);
        EXPECT_EQ(Step<Library_UpdateTypeMoves>(kB), 16);
        Close();
    }));
}

}  // namespace

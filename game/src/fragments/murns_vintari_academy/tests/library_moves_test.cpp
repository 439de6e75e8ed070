// The library's move lists of a creature and the learn records of a move, over small learnsets,
// machine bits and word tables of the tests' own.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "fragments/academy_shared_library/academy_library.h"
#include "fragments/murns_vintari_academy/library/library_moves.h"
#include "library_fakes.h"

namespace {

// Tests fill in fake, run a builder and read the global lists. Word tables 2 and 3 point into
// fake, so a test can edit damaging and status27 between two builds; the other tables stay as they
// were.
class LibraryMoves : public ::testing::Test {
protected:
    void SetUp() override {
        LibraryFakes::Install(fake);
        saved_tables = gAcademyWordTables;
        gAcademyWordTables.words[2] = fake.damaging.data();
        gAcademyWordTables.count[2] = uint32_t(fake.damaging.size());
        gAcademyWordTables.words[3] = fake.status27.data();
        gAcademyWordTables.count[3] = uint32_t(fake.status27.size());
    }
    void TearDown() override {
        LibraryFakes::Remove();
        gAcademyWordTables = saved_tables;
    }
    // Replaces the creature's whole learnset, so a test can call it again for the same species.
    void Learnset(int32_t species, std::vector<uint8_t> entries) {
        LibraryFakes::SetLearnset(fake, species, std::move(entries));
    }
    LibraryFakes::FakeData fake;
    AcademyWordTables saved_tables{};
};

// Gives the first row with the move, or null when there is none. It looks at all the rows and does
// not stop at an empty one, so callers that expect a row can use the result at once.
const MoveRow* Row(const MoveRow* list, int32_t rows, int32_t move) {
    for (int32_t i = 0; i < rows; i++) {
        if (list[i].move == move) {
            return &list[i];
        }
    }
    return nullptr;
}

// Stops at the first row with move 0, which ends a list that does not fill its array.
std::vector<int32_t> Moves(const MoveRow* list, int32_t rows) {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < rows && list[i].move != 0; i++) {
        out.push_back(list[i].move);
    }
    return out;
}

TEST_F(LibraryMoves, LevelRowsByCreature) {
    LibraryMoveLists& l = gLibraryMoveLists;
    // A move twice for group 1: one row with the later level; sorted by the first level.
    Learnset(10, {1, 33, 0x07, 9, 40, 0x01, 15, 33, 0x01, 5, 45, 0x0C, 0, 99, 0x01});
    // Mask bit 0x01 fills level[0], up to 0x08 for level[3]. Move 33 gets level 1 in groups 1-3,
    // then 15 replaces group 1's alone. Its lowest level is still 1, so it sorts ahead of 45 at 5
    // and 40 at 9.
    Library_BuildLevelMoveRows(10);
    EXPECT_EQ(l.level_count, 3);
    EXPECT_EQ(Moves(l.level, kLevelRows), (std::vector<int32_t>{33, 45, 40}));
    const MoveRow* twice = Row(l.level, kLevelRows, 33);
    EXPECT_EQ(twice->level[0], 15);
    EXPECT_EQ(twice->level[1], 1);
    EXPECT_EQ(Row(l.level, kLevelRows, 45)->level[3], 5);
    EXPECT_EQ(Row(l.level, kLevelRows, 99), nullptr) << "the learnset ends at level 0";

    // Creature 235: one row per entry, the repeats without the bonus.
    Learnset(235, {1, 166, 0x0F, 11, 166, 0x0F, 21, 166, 0x0F});
    // 5 is the first of the fake's default types and damaging starts as 1, so the move earns the
    // bonus, and its absence from the later rows comes from the repeat.
    fake.move_types[166] = 5;
    Library_BuildSpeciesMoveLists(235);
    EXPECT_EQ(Moves(l.level, kLevelRows), (std::vector<int32_t>{166, 166, 166}));
    EXPECT_EQ(l.level[0].bonus, 1);
    EXPECT_EQ(l.level[1].bonus, 0);
    EXPECT_EQ(l.level[2].level[0], 21);

    // Hidden Quessel data: group-4-only entries show nothing and no row has a group-4 level.
    fake.quessel = 0;
    Library_BuildLevelMoveRows(10);
    EXPECT_EQ(Moves(l.level, kLevelRows), (std::vector<int32_t>{33, 45, 40}));
    EXPECT_EQ(Row(l.level, kLevelRows, 45)->level[3], 0);
    // With just the group-4 bit 0x08 there is nothing left to show, so no row is made.
    Learnset(11, {7, 50, 0x08});
    Library_BuildLevelMoveRows(11);
    EXPECT_EQ(l.level_count, 0);
}

TEST_F(LibraryMoves, TypeBonus) {
    struct Case {
        int32_t move, type;
        int16_t damaging, status27;
        bool bonus;
    };
    // A move needs a matching type and a damaging word. Type 27 is judged by the status27 word
    // instead: move 30 gets no bonus with damaging 1 and status27 0, but gets it with damaging 0
    // and 0x8000. Moves 237 and 251 get none although type 5 matches.
    const std::vector<Case> cases = {
        {20, 5, 1, 0, true},         {20, 9, 1, 0, false},  {20, 5, 0, 0, false},
        {237, 5, 1, 0, false},       {248, 6, 1, 0, false}, {251, 5, 1, 0, false},
        {30, 27, 1, 0, false},       {30, 27, 0, int16_t(0x8000), true},
    };
    fake.types[0] = 5;
    fake.types[1] = 27;
    for (const Case& c : cases) {
        // Each case sets the type and both words of its own move, so what an earlier case left for
        // move 20 or 30 does not carry over.
        fake.move_types = {{c.move, c.type}};
        fake.damaging[c.move - 1] = c.damaging;
        fake.status27[c.move - 1] = c.status27;
        Learnset(10, {3, uint8_t(c.move), 0x01});
        Library_BuildSpeciesMoveLists(10);
        EXPECT_EQ(gLibraryMoveLists.level[0].bonus, c.bonus ? 1 : 0) << "move " << c.move << " type " << c.type;
    }
}

TEST_F(LibraryMoves, EggAndTutorRows) {
    LibraryMoveLists& l = gLibraryMoveLists;
    // Makes 1 the base form of 2, so that the egg moves for creature 2 are read from creature 1's
    // learnset.
    fake.pre[2] = 1;
    // The first stage's egg moves (group 3, group 4, an excluded pair) and the creature's tutor moves.
    Learnset(1, {1, 60, 0x40, 1, 61, 0x20, 1, 204, 0x40, 1, 62, 0x60});
    // Bit 0x10 marks a tutor move, 0x40 a group-3 egg move and 0x20 a group-4 one. Move 60 is an
    // egg move of creature 1 and a tutor move of creature 2; 71 is learnt by level and stays out
    // of the egg list.
    Learnset(2, {1, 60, 0x10, 1, 70, 0x10, 5, 71, 0x01});
    Library_BuildSpeciesMoveLists(2);
    EXPECT_EQ(Moves(l.egg, kEggRows), (std::vector<int32_t>{60, 61, 62, 70}));
    EXPECT_EQ(l.egg_count, 4);
    const MoveRow* shared = Row(l.egg, kEggRows, 60);
    EXPECT_EQ(shared->egg3, 1);
    EXPECT_EQ(shared->tutor, 1) << "the egg move that is also a tutor move shares one row";
    EXPECT_EQ(Row(l.egg, kEggRows, 62)->egg4, 1);
    // Moves 60, 61, 62, 70 and 71 count once each, although 60 comes from two sources.
    EXPECT_EQ(MovesDistinct, 5);

    // Moves 61 and 70 vanish, as their only marks are group 4 and tutor. 62 stays through its
    // group-3 bit, with egg4 cleared.
    fake.quessel = 0;
    Library_BuildSpeciesMoveLists(2);
    EXPECT_EQ(Moves(l.egg, kEggRows), (std::vector<int32_t>{60, 62}));
    EXPECT_EQ(l.egg[0].tutor, 0);
    EXPECT_EQ(l.egg[1].egg4, 0);
}

TEST_F(LibraryMoves, MergesCompleteEachListAndMachinesKeepTheirOrder) {
    LibraryMoveLists& l = gLibraryMoveLists;
    // Move 80 is also taught by machine 9, so its level row and its machine row must each end up
    // with the other's data. Move 81 comes by level alone.
    Learnset(4, {1, 80, 0x01, 12, 81, 0x04});
    fake.gen2 = {{4, 9}, {4, 3}};
    fake.gen2_moves = {{3, 82}, {9, 80}};
    fake.gen1 = {{4, 5}};
    fake.gen1_late = {{4, 56}};
    // Machine 56 has move 0 and must not make a row, which leaves two machine rows.
    fake.gen1_moves = {{5, 82}, {56, 0}};
    Library_BuildSpeciesMoveLists(4);
    // Rows follow the machine numbers and not the move numbers: 82 comes from machines 5 and 3, 80
    // from machine 9.
    EXPECT_EQ(Moves(l.machine, kMachineRows), (std::vector<int32_t>{82, 80}));
    EXPECT_EQ(l.machine_count, 2);
    const MoveRow* level = Row(l.level, kLevelRows, 80);
    const MoveRow* machine = Row(l.machine, kMachineRows, 80);
    // A second-generation machine fills both columns 2 and 3.
    EXPECT_EQ(level->machine[2], 9);
    EXPECT_EQ(level->machine[3], 9);
    EXPECT_EQ(machine->level[0], 1);
    const MoveRow* both = Row(l.machine, kMachineRows, 82);
    EXPECT_EQ(both->machine[0], 5);
    EXPECT_EQ(both->machine[2], 3);
    // 255 stands for no level at all, as 82 is taught by machines alone.
    EXPECT_EQ(Library_GetRowFirstLevel(both), 255);
    EXPECT_TRUE(Library_IsMachineMoveListed(82));
    EXPECT_FALSE(Library_IsMachineMoveListed(81));
    EXPECT_EQ(MovesDistinct, 3);
}

TEST_F(LibraryMoves, BaseFormStopsOnACycle) {
    // 3 leads to 2 and then 1, which has no entry and so is the base. 7 and 8 name each other; the
    // walk has to end, and either of them is accepted as the answer.
    fake.pre = {{3, 2}, {2, 1}, {7, 8}, {8, 7}};
    EXPECT_EQ(Library_GetBaseForm(3), 1);
    const int32_t base = Library_GetBaseForm(7);
    EXPECT_TRUE(base == 7 || base == 8);
}

TEST_F(LibraryMoves, LearnersOfAMove) {
    struct Case {
        const char* what;
        int32_t move;
        int32_t quessel;
        std::vector<int32_t> order;
        std::vector<int16_t> listed;
    };
    // 120 learns 48 only as an egg move (an excluded pair); 121 by level and as an egg move;
    // 122 as a tutor move (Quessel data only); 235 everything.
    Learnset(120, {5, 48, 0x40});
    Learnset(121, {5, 48, 0x41});
    // The entry with move 0 sits in the middle on purpose: the 166 behind it must not be found,
    // which the last check of this test relies on.
    Learnset(122, {5, 48, 0x10, 3, 0, 0x01, 9, 166, 0x01});
    Learnset(235, {1, 166, 0x01, 40, 166, 0x04});
    // order is what the walk visits and listed what must remain of it. Creature 122 knows 48 as a
    // tutor move, so it drops out when quessel is 0, while 121 stays through its level.
    const std::vector<Case> cases = {
        {"166 lists 235 alone", 166, 1, {122, 235}, {235}},
        {"an excluded egg pair", 48, 1, {120, 121, 235}, {121}},
        {"tutor needs the Quessel data", 48, 0, {122, 121}, {121}},
        {"tutor shown", 48, 1, {122}, {122}},
        {"a move outside the table", 0, 1, {121}, {}},
    };
    for (const Case& c : cases) {
        fake.quessel = c.quessel;
        fake.order = c.order;
        // The builder takes its move from this global, so it must be set before the call.
        LibraryMove = uint8_t(c.move);
        Library_ListMoveLearners();
        std::vector<int16_t> listed(LearnerList, LearnerList + LearnerCount);
        EXPECT_EQ(listed, c.listed) << c.what;
        // The list is closed by -1 right after the last learner, also when it is empty.
        EXPECT_EQ(LearnerList[LearnerCount], -1) << c.what;
    }
    fake.quessel = 1;
    // The level bit 0x01 joins the excluded egg bit 0x40, so creature 120 is now listed for its
    // level while the egg mark must not show.
    Learnset(120, {5, 48, 0x41});
    fake.order = {120};
    LibraryMove = 48;
    Library_ListMoveLearners();
    EXPECT_EQ(gLearnRecords[0].level[0], 5);
    EXPECT_EQ(gLearnRecords[0].egg3, 0) << "the excluded egg mark is cleared";
    // 235 with 166: entries above level 1 are skipped.
    LibraryMove = 166;
    // order still holds 120 alone, yet record 0 is now that of 235. Its entry at level 40 with
    // mask 0x04 is skipped, so level[2] stays 0.
    Library_ListMoveLearners();
    EXPECT_EQ(gLearnRecords[0].level[0], 1);
    EXPECT_EQ(gLearnRecords[0].level[2], 0);
    // The learnset walk stops at move 0.
    LibraryMove = 166;
    EXPECT_FALSE(Library_CollectLearnInfo(0, 122));
}

TEST_F(LibraryMoves, OneMachineNumberEachColumnTheFirstFound) {
    // Each column takes the lowest machine number that teaches move 90: 8 for the first, 20 for
    // the late one, which lacks 8, and 12 ahead of 44 for the last two.
    fake.gen1 = {{30, 8}, {30, 20}};
    fake.gen1_late = {{30, 20}};
    fake.gen2 = {{30, 44}, {30, 12}};
    fake.gen1_moves = {{8, 90}, {20, 90}};
    fake.gen2_moves = {{12, 90}, {44, 90}};
    fake.order = {30};
    LibraryMove = 90;
    Library_ListMoveLearners();
    ASSERT_EQ(LearnerCount, 1);
    const LearnRecord& r = gLearnRecords[0];
    EXPECT_EQ(r.machine[0], 8);
    EXPECT_EQ(r.machine[1], 20);
    EXPECT_EQ(r.machine[2], 12);
    EXPECT_EQ(r.machine[3], 12);
}

}  // namespace

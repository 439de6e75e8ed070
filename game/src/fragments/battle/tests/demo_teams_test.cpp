// The demo teams on synthetic species, moves and machines: the pools by demo position, the six
// creatures of a build, the fixed moves of two species, a creature that can learn nothing, and the
// move picks judged against the opposing creature or the creature itself.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "data/creature.h"
#include "battle_records/battle_records.h"
#include "fragments/demo_teams/demo_teams.h"
#include "game_link.h"
#include "graphics/vectors.h"

namespace {

// Stride of gSpeciesBase in bytes. Species are numbered from 1, so species 2 starts at byte 22.
constexpr uint32_t kBaseSize = 22;

class DemoTeamsTest : public ::testing::Test {
  protected:
    // The tables are globals that outlive a test, so each test starts from zeroed ones. A leading
    // 255 ends the type chart before its first entry, which leaves matchups neutral until a test
    // writes some.
    void SetUp() override {
        link_install(&game_link);
        std::memset(gSpeciesBase, 0, sizeof gSpeciesBase);
        std::memset(gMoveRecords, 0, sizeof gMoveRecords);
        std::memset(gMachineMoves, 0, sizeof gMachineMoves);
        std::memset(gTypeChart, 0, sizeof gTypeChart);
        gTypeChart[0] = 255;
        std::memset(DemoTeamPools, 0, sizeof DemoTeamPools);
        std::memset(DemoMoveClasses, 0, sizeof DemoMoveClasses);
        gDemoTeams = DemoTeamsState{};
    }
    static void Types(int species, uint8_t t1, uint8_t t2) {
        gSpeciesBase[(species - 1) * kBaseSize + 7] = t1;
        gSpeciesBase[(species - 1) * kBaseSize + 8] = t2;
    }
    // The species learns the move by machine `machine`.
    static void Learns(int species, int move, int machine) {
        gMachineMoves[machine - 1] = uint8_t(move);
        // One bit per machine, counted from 1 and ORed in so that a species can learn several.
        // Machine 10 gives byte 14 + 9 / 8 = 15 and bit 9 % 8 = 1.
        gSpeciesBase[(species - 1) * kBaseSize + 14 + (machine - 1) / 8] |= uint8_t(1 << ((machine - 1) % 8));
    }
    // The move record is found by move - 1, but DemoMoveClasses is indexed by the move number
    // itself. A class byte left at 0 means class 0, group 0.
    static void Move(int move, uint8_t effect, uint8_t type, uint8_t pp, uint8_t class_byte = 0) {
        uint8_t* r = &gMoveRecords[(move - 1) * 6];
        r[0] = effect, r[1] = 40, r[2] = type, r[3] = 255, r[4] = pp;
        DemoMoveClasses[move] = class_byte;
    }
    // A pool is a row of 256 bytes with its count first, so the species start at index 1.
    static void Pool(int pool, std::initializer_list<uint8_t> species) {
        uint8_t* list = &DemoTeamPools[256 * pool];
        list[0] = uint8_t(species.size());
        int i = 1;
        for (uint8_t s : species) list[i++] = s;
    }
    static CreatureRecord Creature(int species) {
        CreatureRecord r{};
        r.species = uint8_t(species);
        r.level = 100;
        return r;
    }
};

TEST_F(DemoTeamsTest, DemoPositionsChooseTheirPools) {
    for (int p = 0; p <= 22; p++) EXPECT_EQ(DemoTeams_GetPool(p), 2) << p;
    const int rest[][2] = {{23, 1}, {24, 0}, {25, 3}, {26, 5}, {27, 4}, {28, 4}, {29, 4}, {30, 5}, {31, 5}, {200, 5}};
    for (const auto& r : rest) EXPECT_EQ(DemoTeams_GetPool(r[0]), r[1]) << r[0];
    // Numbers outside the move range, here 0 and 252, answer class 160 (0xA0), while an
    // out-of-range number has group 0.
    EXPECT_EQ(DemoTeams_GetMoveClass(0), 160);
    EXPECT_EQ(DemoTeams_GetMoveClass(252), 160);
    // One byte holds both values: 0x45 splits into the class part 0x40, which is class 2 in steps
    // of 0x20, and group 5.
    DemoMoveClasses[7] = 0x45;
    EXPECT_EQ(DemoTeams_GetMoveClass(7), 0x40);
    EXPECT_EQ(DemoTeams_GetMoveGroup(7), 5);
    EXPECT_EQ(DemoTeams_GetMoveGroup(300), 0);
}

TEST_F(DemoTeamsTest, ABuildMakesSixDifferentCreaturesAndASmallPoolRunsOut) {
    Pool(5, {10, 11, 12, 13, 14, 15, 16});
    Pool(2, {20, 21, 22, 23});
    for (int s : {10, 11, 12, 13, 14, 15, 16}) Learns(s, 33, 1);
    Move(33, 0, 0, 35);
    BattleSetupFields setup{};
    // The draws are random, so the build is repeated to make a duplicate species likely to show
    // up.
    for (int round = 0; round < 5; round++) {
        std::memset(&setup, 0, sizeof setup);
        DemoTeams_Build(&setup, 30);
        std::set<int> species;
        for (const BattleTeamFields& team : setup.teams) {
            EXPECT_EQ(team.controllerCount, 1);
            EXPECT_EQ(team.firstGroupSize, 3);
            EXPECT_EQ(team.memberCount, 3);
            EXPECT_EQ(team.broughtCount, 3);
            EXPECT_EQ(team.ableCount, 3);
            for (int i = 0; i < 3; i++) {
                const CreatureRecord& m = team.members[i];
                species.insert(m.species);
                EXPECT_EQ(m.level, 100);
                EXPECT_EQ(m.friendship, 255);
                EXPECT_LT(m.dv, 0x8000);
                EXPECT_STREQ(m.trainer_name, "QUORIN");
                EXPECT_EQ(m.stat_exp[0], 65535);
                EXPECT_EQ(m.stat_exp[1], 0);
                EXPECT_EQ(m.stat_exp[2], 65535);
                EXPECT_EQ(m.hp, m.max_hp);
            }
        }
        // A set drops duplicates, so a size of 6 proves that the two teams share no species.
        EXPECT_EQ(species.size(), 6u);
        EXPECT_EQ(species.count(0), 0u);
    }
    // The pool rows stay as loaded.
    EXPECT_EQ(DemoTeamPools[256 * 5], 7);
    // Pool 2 holds four: the last two creatures get species 0.
    std::memset(&setup, 0, sizeof setup);
    // Position 3 uses pool 2. Its four species fill the three places of team 0 and the first of
    // team 1, and then the pool is empty.
    DemoTeams_Build(&setup, 3);
    EXPECT_EQ(setup.teams[1].members[1].species, 0);
    EXPECT_EQ(setup.teams[1].members[2].species, 0);
    EXPECT_NE(setup.teams[1].members[0].species, 0);
}

TEST_F(DemoTeamsTest, FixedMovesAndACreatureWithNothingToLearn) {
    // Neither species has a machine bit set, so the moves found below cannot come from learning.
    // The records are needed for the PP.
    Move(237, 0, 0, 15);
    Move(144, 0, 0, 10);
    const CreatureRecord other = Creature(40);
    CreatureRecord a = Creature(201);
    DemoTeams_PickMoves(&a, &other);
    EXPECT_EQ(a.moves[0], 237);
    // The OR is 0 only if the three remaining slots are all empty.
    EXPECT_EQ(a.moves[1] | a.moves[2] | a.moves[3], 0);
    EXPECT_EQ(a.pp[0], 15);
    CreatureRecord b = Creature(132);
    DemoTeams_PickMoves(&b, &other);
    EXPECT_EQ(b.moves[0], 144);
    EXPECT_EQ(b.pp[0], 10);

    // Learnable only by classes 5 and above: nothing to pick.
    Learns(50, 60, 2);
    // Class byte 0xA0 is class 5, so the move stays out of the picks although species 50 can learn
    // it.
    Move(60, 0, 0, 20, 0xA0);
    CreatureRecord c = Creature(50);
    DemoTeams_PickMoves(&c, &other);
    for (int i = 0; i < 4; i++) EXPECT_EQ(c.moves[i], 0) << i;
    for (int i = 0; i < 3; i++) EXPECT_EQ(c.pp[i], 0) << i;
}

TEST_F(DemoTeamsTest, PicksPreferWhatSuitsTheJudgeAndTheThirdIsJudgedAgainstItself) {
    // Species 60 (type 5) learns move 70 (type 7, weak against type 5) and move 71 (type 9).
    Types(60, 5, 5);
    Types(61, 3, 3);
    Learns(60, 70, 1);
    Learns(60, 71, 2);
    Move(70, 0, 7, 10);
    Move(71, 0, 9, 10);
    // One chart entry: type 7 against type 5 with factor 5, which is weak. The 255 after it ends
    // the chart.
    gTypeChart[0] = 7, gTypeChart[1] = 5, gTypeChart[2] = 5, gTypeChart[3] = 255;
    const CreatureRecord self = Creature(60);
    const CreatureRecord foe = Creature(61);
    for (int i = 0; i < 16; i++) {
        // A pick is recorded in gDemoTeams and would be a fallback next time, so the state is
        // reset before each draw.
        gDemoTeams = DemoTeamsState{};
        // The creature is passed as its own opponent. With type 5 it resists move 70, so the
        // neutral move 71 has to win in each round.
        EXPECT_EQ(DemoTeams_PickMove(&self, &self, 2), 71) << i;  // 70 resists itself: a fallback
    }
    std::set<int> against_foe;
    // Neither move has a chart entry against type 3, so both are equal candidates, and enough
    // draws must show them both.
    for (int i = 0; i < 64; i++) {
        gDemoTeams = DemoTeamsState{};
        against_foe.insert(DemoTeams_PickMove(&self, &foe, 0));
    }
    EXPECT_EQ(against_foe, (std::set<int>{70, 71}));

    // A picked move and its group become fallbacks for every later pick.
    gDemoTeams = DemoTeamsState{};
    DemoMoveClasses[71] = 0x03;  // class 0, group 3
    // With 70 already chosen, 71 is the one preferred candidate left and the pick no longer
    // depends on the draw.
    DemoList_Append(&gDemoTeams.chosen, 70);
    EXPECT_EQ(DemoTeams_PickMove(&self, &foe, 0), 71);
    EXPECT_EQ(gDemoTeams.groupMask, 1u << 3);
    // Find answers a position counted from 1, so 2 means that 71 was appended behind 70.
    EXPECT_EQ(DemoList_Find(&gDemoTeams.chosen, 71), 2);
    // Sorting 71 again must append it to the fallback list, where its position then equals the
    // count.
    DemoTeams_SortCandidate(71, &foe);
    EXPECT_EQ(DemoList_Find(&gDemoTeams.fallback, 71), gDemoTeams.fallback.count);

    // Class 1 is sorted for the first pick only; class 2 for the others.
    gDemoTeams = DemoTeamsState{};
    // 0x20 is class 1 and 0x40 is class 2. The last argument of the pick is the slot, with 0 for
    // the first move.
    DemoMoveClasses[70] = 0x20;
    DemoMoveClasses[71] = 0x40;
    for (int i = 0; i < 8; i++) {
        gDemoTeams = DemoTeamsState{};
        EXPECT_EQ(DemoTeams_PickMove(&self, &foe, 0), 70) << i;
        gDemoTeams = DemoTeamsState{};
        EXPECT_EQ(DemoTeams_PickMove(&self, &foe, 1), 71) << i;
    }
}

TEST_F(DemoTeamsTest, ListRoutines) {
    DemoByteList list{};
    // A null list must be accepted and ignored.
    DemoList_Append(nullptr, 3);
    for (int v : {5, 6, 7}) DemoList_Append(&list, v);
    EXPECT_EQ(DemoList_Count(&list), 3);
    EXPECT_EQ(DemoList_Find(&list, 7), 3);
    EXPECT_EQ(DemoList_Find(&list, 8), 0);
    // The same seed is set twice: the first draw is read here to predict the one that the list
    // will use.
    Rand_SetSeed(1);
    const uint32_t r = Rand_Next();
    Rand_SetSeed(1);
    // The draw is scaled to an index from 0. With r = 0x80000000 it is 0.5 * 3 = 1.5, so t = 1 and
    // the value taken is 6. Adding t to 5 works because the list holds consecutive values.
    const int t = int(float(double(r) / 4294967296.0) * 3.0f);
    EXPECT_EQ(DemoList_TakeRandom(&list), 5 + t);
    EXPECT_EQ(DemoList_Count(&list), 2);
    EXPECT_EQ(DemoList_Find(&list, 5 + t), 0);
    DemoList_Clear(&list);
    // 0 is the answer for an empty list, so 0 cannot be told from a stored value.
    EXPECT_EQ(DemoList_TakeRandom(&list), 0);
}

}  // namespace

// The reference tables: type chart walks, items, machines, moves, learnsets and evolutions over
// tables the tests write into the resident storage (lists in the overlay's block of lifted bytes).
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/species.h"
#include "game_link.h"
#include "host/address/link_tables.h"

namespace {

class SpeciesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        link_install(&game_link);
        std::memset(gTypeChart, 0, sizeof gTypeChart);
        std::memset(gSpeciesBase, 0, sizeof gSpeciesBase);
        std::memset(gSpeciesFamilies, 0, sizeof gSpeciesFamilies);
        std::memset(gMachineMoves, 0, sizeof gMachineMoves);
        std::memset(gMachineMovesGen1, 0, sizeof gMachineMovesGen1);
        std::memset(gMoveRecords, 0, sizeof gMoveRecords);
        std::memset(gDataTestLists, 0, sizeof gDataTestLists);
        lists_ = 0;
    }
    void Chart(const std::vector<std::vector<uint8_t>>& entries) {
        size_t at = 0;
        for (const auto& e : entries) {
            std::memcpy(gTypeChart + at, e.data(), 3);
            at += 3;
        }
        gTypeChart[at] = 0xFF;
    }
    // A list of 3-byte entries in the lifted block; its address there.
    uint8_t* List(const std::vector<std::vector<uint8_t>>& entries, bool end_mark = true) {
        uint8_t* start = gDataTestLists + lists_;
        for (const auto& e : entries) {
            std::memcpy(gDataTestLists + lists_, e.data(), 3);
            lists_ += 3;
        }
        lists_ += end_mark ? 3 : 0;  // zeros: method 0 or level 0 ends
        return start;
    }
    void Learnset(int species, const std::vector<std::vector<uint8_t>>& entries) {
        gSpeciesFamilies[species - 1].learnset = List(entries);
    }
    void Evolves(int from, int to, uint8_t method, uint8_t parameter) {
        gSpeciesFamilies[from - 1].evolutions = List({{method, parameter, uint8_t(to)}});
        gSpeciesFamilies[to - 1].from = uint8_t(from);
    }
    void Move(int move, std::vector<uint8_t> record) {
        std::memcpy(gMoveRecords + (move - 1) * 6, record.data(), 6);
    }
    uint8_t* Base(int species) {
        return gSpeciesBase + (species - 1) * 22;
    }
    size_t lists_ = 0;
};

TEST_F(SpeciesTest, EffectivenessWalksTheChartInOrder) {
    Chart({{3, 4, 5}, {3, 7, 5}, {3, 4, 20}, {1, 9, 0}});
    struct Case {
        int attack, d1, d2, ignore, answer;
    };
    const Case cases[] = {
        {3, 4, 7, 0, 4},   // 10 * 5 / 10 = 5, * 5 / 10 = 2, * 20 / 10 = 4
        {3, 7, 7, 0, 5},   // one entry counts once for two equal defenders
        {3, 5, 6, 0, 10},  {1, 8, 8, 0, 0}, {1, 8, 8, 1, 10}, {0, 2, 8, 0, 0}, {1, 9, 2, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Type_GetEffectiveness(c.attack, c.d1, c.d2, c.ignore), c.answer) << c.attack << " " << c.d1 << " " << c.d2;
    }
    Chart({{3, 4, 5}, {3, 7, 5}});
    EXPECT_EQ(Type_GetEffectiveness(3, 4, 7, 0), 2);
    int32_t damage = 3;
    EXPECT_EQ(Type_ScaleDamage(&damage, 3, 4, 7, 0), 2);
    EXPECT_EQ(damage, 1);  // 15 / 10 = 1, then 5 / 10 = 0 raised to 1
    damage = 0;
    EXPECT_EQ(Type_ScaleDamage(&damage, 3, 4, 7, 0), 2);
    EXPECT_EQ(damage, 0);
    damage = 40;
    EXPECT_EQ(Type_ScaleDamage(&damage, 1, 8, 2, 0), 0);
    EXPECT_EQ(damage, 0);
    Chart({{1, 9, 0}, {1, 9, 20}});
    damage = 40;
    EXPECT_EQ(Type_ScaleDamage(&damage, 1, 9, 9, 0), 0);  // immune: stops at once
    EXPECT_EQ(damage, 0);
    EXPECT_EQ(Type_GetPairEffectiveness(1, 9), 0);
    EXPECT_EQ(Type_GetPairEffectiveness(1, 8), 0);
    EXPECT_EQ(Type_GetPairEffectiveness(5, 5), 10);
}

// The two halves of the scaling: a match-up's factors in chart order, ending at the first 0
// (nothing after it can change the product), and their application as the whole scaling does it.
TEST_F(SpeciesTest, AMatchUpsFactorsEndAtTheFirstZero) {
    Chart({{3, 4, 20}, {5, 4, 0}, {3, 7, 5}, {3, 4, 0}, {3, 4, 20}});
    uint8_t f[2] = {};
    EXPECT_EQ(Type_ChartFactors(3, 4, 7, f, 2), 3);  // 20, 5, 0: only two written
    EXPECT_EQ(f[0], 20);
    EXPECT_EQ(f[1], 5);
    EXPECT_EQ(Type_ChartFactors(3, 9, 9, f, 2), 0);
    const uint8_t all[] = {20, 5, 0};
    for (int32_t start : {40, 0}) {
        int32_t halves = start;
        int32_t whole = start;
        EXPECT_EQ(Type_ApplyFactors(&halves, all, 3), 0);
        EXPECT_EQ(Type_ScaleDamage(&whole, 3, 4, 7, 0), 0);
        EXPECT_EQ(halves, 0);
        EXPECT_EQ(whole, 0);
    }
    int32_t damage = 3;
    EXPECT_EQ(Type_ApplyFactors(&damage, all, 2), 10);
    EXPECT_EQ(damage, 3);  // 60 / 10 = 6, then 30 / 10 = 3
}

TEST_F(SpeciesTest, AChartWithoutItsEndMarkStopsAtItsTableEnd) {
    std::memset(gTypeChart, 3, sizeof gTypeChart);  // every entry (3, 3, 3)
    EXPECT_EQ(Type_GetEffectiveness(3, 3, 0, 0), 0);
    EXPECT_EQ(Type_GetPairEffectiveness(3, 3), 3);
}

TEST_F(SpeciesTest, TypesAndItems) {
    EXPECT_EQ(Type_ToDisplayIndex(6), 18);
    EXPECT_EQ(Type_ToDisplayIndex(19), 9);
    EXPECT_EQ(Type_ToDisplayIndex(28), 18);
    EXPECT_EQ(Type_FromDisplayIndex(9), 19);
    EXPECT_EQ(Type_FromDisplayIndex(0), 0);
    EXPECT_EQ(Type_FromDisplayIndex(18), 0);
    for (int d = 1; d <= 17; d++) {
        EXPECT_EQ(Type_ToDisplayIndex(Type_FromDisplayIndex(d)), d);
    }
    EXPECT_STREQ(Type_GetName(40), "");
    EXPECT_EQ(Item_GetPocket(0), 1);
    EXPECT_EQ(Item_GetEffect(0), 0);
    gItemRecords[(7 - 1) * 3 + 0] = 12;
    gItemRecords[(7 - 1) * 3 + 2] = 4;
    EXPECT_EQ(Item_GetEffect(7), 12);
    EXPECT_EQ(Item_GetPocket(7), 4);
    EXPECT_EQ(Item_GetPocket(256 + 7), 4);  // ids are bytes
    for (int item : {158, 181, 189}) {
        EXPECT_TRUE(Item_IsMail(item)) << item;
    }
    for (int item : {180, 190, 0}) {
        EXPECT_FALSE(Item_IsMail(item)) << item;
    }
    const uint8_t values[] = {12, 30, 0, 5, 0xFF, 0, 12, 40};
    std::memcpy(gItemEffectValues, values, sizeof values);
    EXPECT_TRUE(Item_HasEffectValue(7, 30));
    EXPECT_TRUE(Item_HasEffectValue(0, 5));
    EXPECT_FALSE(Item_HasEffectValue(7, 40));  // after the end mark
    EXPECT_EQ(Species_ByOrder(253), 0);
}

TEST_F(SpeciesTest, MovesAndMachines) {
    Move(3, {1, 40, 7, 255, 35, 0});
    Move(4, {1, 40, 7, 255, 40, 0});
    EXPECT_EQ(Move_CalcMaxPp(3, 0x85), 0xB1);
    EXPECT_EQ(Move_CalcMaxPp(4, 0xC0), 0xC0 | 61);
    EXPECT_EQ(Move_CalcMaxPp(0, 0xC0), 0);
    EXPECT_EQ(Move_GetPpRaiseStep(3), 7);
    for (int move : {0, 252}) {
        EXPECT_EQ(Move_GetType(move), 255) << move;
        EXPECT_EQ(Move_GetPower(move), 0) << move;
        EXPECT_FALSE(func_800630C0(move)) << move;
    }
    EXPECT_TRUE(func_800630C0(3));
    gMachineMoves[10 - 1] = 3;
    gMachineMoves[4 - 1] = 3;
    gMachineMovesGen1[20 - 1] = 3;
    EXPECT_EQ(Machine_FromMove(3), 4);  // the lowest machine wins
    EXPECT_EQ(Machine_GetMove(10), 3);
    EXPECT_EQ(Machine_GetMove(58), 0);
    EXPECT_EQ(MachineGen1_FromMove(3), 20);
    EXPECT_EQ(MachineGen1_FromMove(200), 0);
    Base(6)[14] = 0x08;  // machine 4
    EXPECT_TRUE(Species_CanUseMachineMove(6, 3));
    EXPECT_FALSE(Species_CanUseMachine(6, 58));
    EXPECT_TRUE(SpeciesGen1_CanUseMachineFixed(6, 52));
    EXPECT_TRUE(SpeciesGen1_CanUseMachineFixed(141, 51));
    EXPECT_FALSE(SpeciesGen1_CanUseMachineFixed(152, 51));
    EXPECT_FALSE(SpeciesGen1_CanUseMachine(6, 52));
}

TEST_F(SpeciesTest, LearnsetsAndTheLevelBoundBit) {
    Learnset(9, {{5, 1, 0x01}, {30, 2, 0x80}, {30, 3, 0x81}, {60, 4, 0x04}});
    gSpeciesFamilies[9 - 1].level_bound = 9;  // may extend to level 100
    struct Case {
        int move, level, mask, extend, answer;
    };
    const Case cases[] = {
        {2, 40, 0xFF, 1, 30}, {2, 20, 0xFF, 1, 0},  // bit 7 alone counts once the level is reached
        {3, 20, 0x81, 1, 30},                        // bit 0 counts through the extension
        {3, 20, 0x81, 0, 0},  {4, 20, 0x04, 1, 60}, {4, 4, 0x04, 1, 0}, {1, 5, 0x02, 1, 0},
        {1, 0, 0xFF, 1, 0},   {1, 101, 0xFF, 1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Species_GetLearnLevelMasked(9, c.move, c.level, c.mask, c.extend), c.answer)
            << c.move << " at " << c.level << " mask " << c.mask;
    }
    EXPECT_EQ(Species_GetLearnLevelForEdition(5, 9, 4, 60), 60);
    EXPECT_EQ(Species_GetLearnLevelForEdition(5, 9, 4, 59), 0);
    EXPECT_EQ(Species_GetLearnLevelForEdition(8, 9, 4, 60), 0);
    EXPECT_TRUE(Species_LearnsMoveInSecondGen(9, 4, 20));
    EXPECT_FALSE(Species_LearnsMoveInEditions(9, 2, 40));
}

TEST_F(SpeciesTest, LearnabilityFollowsPreEvolutionsOneLevelLower) {
    Learnset(1, {{20, 7, 0x01}});
    Evolves(1, 2, 1, 16);  // species 2 evolves from 1 at level 16
    EXPECT_TRUE(Species_CanLearnMove(2, 7, 21, 0x01));
    EXPECT_FALSE(Species_CanLearnMove(2, 7, 20, 0x01));  // tested as species 1 at level 19
    EXPECT_FALSE(Species_CanLearnMove(2, 7, 15, 0x01));  // the level entry is passed over
    EXPECT_EQ(Species_GetEvolutionMethod(1, 2, 16), 1);
    EXPECT_EQ(Species_GetEvolutionMethod(1, 2, 15), 0);
    // Species 235 learns every freely learnable move at once.
    EXPECT_TRUE(Species_CanLearnMove(235, 1, 10, 0));
    EXPECT_FALSE(Species_CanLearnMove(235, 166, 10, 0));
    EXPECT_FALSE(Species_CanLearnMove(0, 1, 10, 0xFF));
}

TEST_F(SpeciesTest, FamilyListsOutsideLiftedDataAndLoopsReadAsNone) {
    static uint8_t outside[9] = {1, 5, 4, 0, 0, 0};
    gSpeciesFamilies[3 - 1].learnset = outside;  // host memory no lifted copy holds
    gSpeciesFamilies[3 - 1].evolutions = outside;
    EXPECT_EQ(Species_GetLearnset(3), nullptr);
    EXPECT_EQ(Species_GetEvolutions(3), nullptr);
    EXPECT_EQ(Species_GetLearnLevelMasked(3, 4, 10, 0xFF, 0), 0);
    // A list without its end mark at the very end of the lifted block stops there.
    const size_t tail = sizeof gDataTestLists - 6;
    gDataTestLists[tail] = 5;
    gDataTestLists[tail + 1] = 4;
    gDataTestLists[tail + 2] = 1;
    gDataTestLists[tail + 3] = 6;
    gDataTestLists[tail + 4] = 9;
    gDataTestLists[tail + 5] = 1;
    gSpeciesFamilies[3 - 1].learnset = gDataTestLists + tail;
    uint32_t entries = 0;
    ASSERT_NE(Species_GetLearnset(3, &entries), nullptr);
    EXPECT_EQ(entries, 2u);
    EXPECT_EQ(Species_GetLearnLevelMasked(3, 9, 10, 0xFF, 0), 6);
    EXPECT_EQ(Species_GetLearnLevelMasked(3, 8, 10, 0xFF, 0), 0);
    // Two species that evolve into each other by trade: the walk back ends.
    Evolves(10, 11, 2, 0);
    Evolves(11, 10, 2, 0);
    EXPECT_FALSE(Species_CanLearnMove(10, 7, 50, 0xFF));
}

}  // namespace

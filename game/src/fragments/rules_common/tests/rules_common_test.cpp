// The rule screens' shared routines: species-set bits, the custom sets of block type 24 as the
// editor's working list, the change check and the defaults.
#include <gtest/gtest.h>

#include <cstring>

#include "data/save.h"
#include "data/save_entries.h"
#include "fragments/rules_common/rules_common.h"
#include "pending_fakes.h"
#include "testing/SaveTesting.h"

namespace {

// Checks the species-set bits, the defaults of a new set, and the path of custom sets from a
// CustomRuleWork into save block type 24 and back. The fixture opens bank 3 before each of its
// tests, since saving, loading and the direct looks at the stored element all work on that bank.
// Most of those tests save a list with RuleEditor_SaveList, reload it with RuleEditor_LoadList and
// compare; one alters the stored bytes in between. The bit and defaults tests need no save and run
// without the fixture.
class RulesCommonTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(Save_OpenBank(3), 1); }
    static uint8_t* Element() { return Save_GetBlockAddress(0, 24, 0); }
    // The flags go in after RuleEditor_SetDefaults, which writes flags of its own and would
    // otherwise replace the caller's.
    static RulesRecord Custom(const char* name, uint32_t flags) {
        RulesRecord r{};
        std::strncpy(reinterpret_cast<char*>(r.name), name, sizeof r.name);
        RuleEditor_SetDefaults(&r);
        r.flags = flags;
        // The round trip compares whole lists byte for byte, so these fields must hold what a
        // loaded set carries.
        r.info_file = 23;
        r.team_table = kRulesNoTeamTable;
        r.extra[0] = r.extra[1] = 0xFF;
        return r;
    }
    Testing::SaveHarness save;
};

TEST(RulesBitsTest, TestToggleInvertAndCount) {
    uint8_t bits[32];
    std::memset(bits, 0xFF, sizeof bits);
    // The 32 bytes have 256 bits, of which 251 stand for species; the five spare ones must not be
    // counted.
    EXPECT_EQ(RulesBits_Count(bits), 251);
    EXPECT_EQ(RulesBits_Test(bits, 0), 0);
    EXPECT_EQ(RulesBits_Test(bits, 251), 1);
    // Species 0 means no species, so toggling it must leave every byte alone.
    RulesBits_Toggle(bits, 0);
    EXPECT_EQ(RulesBits_Count(bits), 251);
    for (uint8_t b : bits) {
        EXPECT_EQ(b, 0xFF);
    }

    std::memset(bits, 0, sizeof bits);
    bits[31] = 0x1F;  // the five spare bits only
    EXPECT_EQ(RulesBits_Count(bits), 0);
    EXPECT_EQ(RulesBits_Test(bits, 251), 0);

    // Species n sits at bit n - 1 from the top bit of byte 0.
    struct Case {
        int species;
        int byte;
        uint8_t mask;
    };
    // The cases take both ends of a byte and the last byte: species 251 is bit 250, which is byte
    // 31 (250 / 8) and mask 0x80 >> 2 = 0x20.
    for (const Case& c : {Case{1, 0, 0x80}, Case{8, 0, 0x01}, Case{9, 1, 0x80}, Case{249, 31, 0x80},
                          Case{251, 31, 0x20}}) {
        std::memset(bits, 0, sizeof bits);
        RulesBits_Toggle(bits, c.species);
        EXPECT_EQ(bits[c.byte], c.mask) << c.species;
        EXPECT_EQ(RulesBits_Test(bits, c.species), 1) << c.species;
        EXPECT_EQ(RulesBits_Count(bits), 1) << c.species;
        RulesBits_Toggle(bits, c.species);
        EXPECT_EQ(bits[c.byte], 0) << c.species;
    }

    // With one species set, inverting leaves 251 - 1 = 250. The spare bits flip as well, so the
    // last byte reads 0xFF and not 0xE0.
    std::memset(bits, 0, sizeof bits);
    RulesBits_Toggle(bits, 3);
    RulesBits_InvertAll(bits);
    EXPECT_EQ(RulesBits_Count(bits), 250);
    EXPECT_EQ(RulesBits_Test(bits, 3), 0);
    EXPECT_EQ(bits[31], 0xFF);
}

TEST_F(RulesCommonTest, EmptyBlockLoadsNothing) {
    CustomRuleWork work;
    // Filled with junk first, so the zeros expected below must come from the load itself, names
    // and unused sets included.
    std::memset(&work, 0x5A, sizeof work);
    EXPECT_EQ(RuleEditor_LoadList(&work), 0);
    EXPECT_EQ(work.list.count, 0);
    for (const auto& name : work.names) {
        EXPECT_EQ(name[0], 0);
    }
    for (const RulesRecord& set : work.list.sets) {
        EXPECT_EQ(set.kind, 0);
    }
    EXPECT_EQ(CustomRules_Changed(&work), 0);
}

TEST_F(RulesCommonTest, SetsRoundTripThroughTheBlockAndItsFlagsReadByName) {
    const uint32_t fewer = uint32_t(RulesFlag::FewerThanSix), held = uint32_t(RulesFlag::HeldItemsAllowed),
                   e = uint32_t(RulesFlag::RuleFlagE), d = uint32_t(RulesFlag::RuleFlagD);
    // Between them the three sets use all six named flags, two each, so a flag stored in another's
    // place would show up.
    CustomRuleWork work{};
    work.list.count = 3;
    work.list.sets[0] = Custom("FIRST", fewer | held);
    work.list.sets[1] = Custom("SECOND", e | d);
    work.list.sets[2] = Custom("THIRD", uint32_t(RulesFlag::SameSpecies) | uint32_t(RulesFlag::SameItem));
    ASSERT_TRUE(RuleEditor_SaveList(&work));
    EXPECT_EQ(Save_GetBlockCount(24, 0), 3);
    // The write handle seals the element in memory.
    EXPECT_EQ(Element()[0] & kSaveFlagDirty, 0);
    EXPECT_TRUE(Save_IsBlockValid(Element(), Save_GetBlockLayout(24)->size));

    CustomRuleWork back;
    ASSERT_EQ(RuleEditor_LoadList(&back), 3);
    // Covers the whole list, unused sets as well, which is why work starts out zeroed.
    EXPECT_EQ(std::memcmp(&back.list, &work.list, sizeof work.list), 0);
    EXPECT_STREQ(back.names[1], "SECOND");
    EXPECT_TRUE(RulesFlags_FewerThanSixAllowed(&back.list.sets[0]));
    EXPECT_TRUE(RulesFlags_HeldItemsAllowed(&back.list.sets[0]));
    EXPECT_FALSE(RulesFlags_SameItemAllowed(&back.list.sets[0]));
    EXPECT_TRUE(RulesFlags_RuleFlagD(&back.list.sets[1]));
    EXPECT_TRUE(RulesFlags_RuleFlagE(&back.list.sets[1]));
    EXPECT_FALSE(RulesFlags_HeldItemsAllowed(&back.list.sets[1]));
    EXPECT_TRUE(RulesFlags_SameSpeciesAllowed(&back.list.sets[2]));
    EXPECT_TRUE(RulesFlags_SameItemAllowed(&back.list.sets[2]));
    // The stored flag bytes are the named flags, in order from byte 4.
    const uint8_t* stored = Element() + Save_GetBlockLayout(24)->first_entry;
    // FIRST has FewerThanSix and HeldItemsAllowed, the first and last of the six flag bytes.
    const uint8_t first[6] = {1, 0, 0, 0, 0, 1};
    EXPECT_EQ(std::memcmp(stored + 4, first, 6), 0);
}

TEST_F(RulesCommonTest, ChangeCheckIsByteExactBeyondTheCount) {
    CustomRuleWork work{};
    work.list.count = 1;
    work.list.sets[0] = Custom("ONE", 0);
    ASSERT_TRUE(RuleEditor_SaveList(&work));
    // Loading back into the same work gives the check a freshly loaded list to start from.
    ASSERT_EQ(RuleEditor_LoadList(&work), 1);
    EXPECT_EQ(CustomRules_Changed(&work), 0);

    // Edited and put back by hand: no change.
    work.list.sets[0].min_level = 40;
    EXPECT_EQ(CustomRules_Changed(&work), 1);
    // 1 is the minimum level RuleEditor_SetDefaults gave the set, so this restores the saved
    // value.
    work.list.sets[0].min_level = 1;
    EXPECT_EQ(CustomRules_Changed(&work), 0);
    // A byte past the count, and past a name's terminator, counts too.
    work.list.sets[5].extra[1] = 1;
    EXPECT_EQ(CustomRules_Changed(&work), 1);
    work.list.sets[5].extra[1] = 0;
    // "ONE" ends at byte 3, so byte 15 changes nothing in the name as read, yet must count as a
    // change.
    work.list.sets[0].name[15] = 'X';
    EXPECT_EQ(CustomRules_Changed(&work), 1);
    work.list.sets[0].name[15] = 0;
    // The sets are as loaded again; the count alone now differs.
    work.list.count = 0;
    EXPECT_EQ(CustomRules_Changed(&work), 1);
}

TEST_F(RulesCommonTest, OutsideBlockIsReadSafely) {
    CustomRuleWork work{};
    // Eight sets fill the list, so the load below has no room for more.
    work.list.count = 8;
    for (int i = 0; i < 8; i++) {
        work.list.sets[i] = Custom("SET", 0);
    }
    ASSERT_TRUE(RuleEditor_SaveList(&work));
    // A name of 20 characters without a terminator, and a count byte far past the capacity.
    uint8_t* stored = Element() + Save_GetBlockLayout(24)->first_entry;
    // Offset 52 is the name within the first stored entry. The bytes are written straight into the
    // block because the test needs contents that the save call was not given.
    std::memset(stored + 52, 'A', 20);
    Element()[1] = 200;
    CustomRuleWork back;
    // The stored count of 200 is cut to the list's 8 sets.
    EXPECT_EQ(RuleEditor_LoadList(&back), 8);
    EXPECT_EQ(back.list.count, 8);
    // The last of the 20 characters gives way to a terminator, in the record and in the separate
    // names array alike.
    EXPECT_EQ(std::strlen(reinterpret_cast<const char*>(back.list.sets[0].name)), 19u);
    EXPECT_EQ(std::strlen(back.names[0]), 19u);
}

// RuleEditor_SetDefaults rewrites the other five flags but carries RuleFlagD over, so both of its
// values are tried.
TEST(RulesDefaultsTest, NewSetKeepsFlagD) {
    for (bool d : {false, true}) {
        RulesRecord r;
        std::memset(&r, 0, sizeof r);
        // FewerThanSix and SameItem start set, so the checks below show that they are cleared and
        // not merely left at zero.
        r.flags = uint32_t(RulesFlag::FewerThanSix) | uint32_t(RulesFlag::SameItem) |
                  (d ? uint32_t(RulesFlag::RuleFlagD) : 0);
        RuleEditor_SetDefaults(&r);
        EXPECT_EQ(r.level_sum_limit, 300);
        EXPECT_EQ(r.kind, 14);
        EXPECT_EQ(r.min_level, 1);
        EXPECT_EQ(r.max_level, 100);
        EXPECT_EQ(RulesBits_Count(r.species_set), 251);
        EXPECT_FALSE(RulesFlags_FewerThanSixAllowed(&r));
        EXPECT_FALSE(RulesFlags_SameSpeciesAllowed(&r));
        EXPECT_FALSE(RulesFlags_SameItemAllowed(&r));
        EXPECT_TRUE(RulesFlags_RuleFlagE(&r));
        EXPECT_TRUE(RulesFlags_HeldItemsAllowed(&r));
        EXPECT_EQ(RulesFlags_RuleFlagD(&r), d);
    }
}

}  // namespace

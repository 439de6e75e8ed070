// The flag word's byte order: a preset lifted from the image (its flag word big-endian there) and
// a custom set read from block type 24 with the same flags answer alike through the named
// accessors, and nothing needs the record's bytes.
#include <gtest/gtest.h>

#include <cstring>

#include "data/creature_list.h"
#include "data/rules.h"
#include "fragments/rules_common/rules_common.h"
#include "fragments/rules_common/tests/rule_screen_testing.h"
#include "synth_cart/Formats.h"

namespace {

class RulesFlagsTest : public RuleScreenTesting::RuleScreenTest {};

constexpr uint32_t kPresetTable = 0x8009F828;
constexpr uint32_t kPresetRecord = 0x800A1000;  // past the name-order block, in no named data

uint32_t Resident(uint32_t address) {
    return address - 0x80000400u + 0x1000u;
}

TEST_F(RulesFlagsTest, APresetAndACustomSetReadTheirFlagsAlike) {
    // Fourteen presets, all the one record: fewer than six, same item, held items (0xA4000000).
    SynthCart::Bytes table(14 * 4, 0);
    for (size_t i = 0; i < 14; i++) {
        SynthCart::PutBe32(table, 4 * i, kPresetRecord);
    }
    cart.Place(Resident(kPresetTable), table, "rules presets");
    SynthCart::Bytes record(68, 0);
    record[52] = 0;  // kind 0
    record[54] = 1;
    record[55] = 100;
    SynthCart::PutBe32(record, 64, 0xA4000000u);
    cart.Place(Resident(kPresetRecord), record, "a preset rules record");
    LoadCart(cart);
    struct Flags {
        bool fewer, species, item, d, e, held;
    };
    static Flags preset, custom;
    ASSERT_TRUE(RunOnGame([] {
        auto read = [](const RulesRecord* r) {
            return Flags{RulesFlags_FewerThanSixAllowed(r), RulesFlags_SameSpeciesAllowed(r),
                         RulesFlags_SameItemAllowed(r),        RulesFlags_RuleFlagD(r),
                         RulesFlags_RuleFlagE(r),              RulesFlags_HeldItemsAllowed(r)};
        };
        const RulesRecord* p = Rules_GetPreset(0);
        ASSERT_NE(p, nullptr);
        preset = read(p);
        RulesRecord set{};
        set.kind = kRulesCustomKind;
        set.min_level = 1;
        set.max_level = 100;
        Rules_SetFlag(&set, RulesFlag::FewerThanSix, true);
        Rules_SetFlag(&set, RulesFlag::SameItem, true);
        Rules_SetFlag(&set, RulesFlag::HeldItemsAllowed, true);
        Testing::Bank3 bank;
        bank.rule_sets = {set};
        Testing::WriteBank3(bank);
        static CustomRuleWork work;
        ASSERT_EQ(RuleEditor_LoadList(&work), 1);
        custom = read(&work.list.sets[0]);
    }));
    for (const Flags& f : {preset, custom}) {
        EXPECT_TRUE(f.fewer);
        EXPECT_FALSE(f.species);
        EXPECT_TRUE(f.item);
        EXPECT_FALSE(f.d);
        EXPECT_FALSE(f.e);
        EXPECT_TRUE(f.held);
    }
}

}  // namespace

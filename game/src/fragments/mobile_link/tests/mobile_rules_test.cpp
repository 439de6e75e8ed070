// A party's eligibility under a rule set: the order of the checks and the code each ends with, the
// masks, the level sum of the lowest three, the held-item classes, and the flags of every offered
// rule set with the disabled mask of the confirm menus.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fragments/mobile_link/mobile_link.h"
#include "mobile_testing.h"

namespace {

// Each bit lifts one check: two creatures with the same held item, two of the same species, or
// fewer than six creatures. Flags of 0 leave all three checks on.
constexpr uint32_t kSameItem = 1u << 29, kSameSpecies = 1u << 30, kFewer = 1u << 31;

// Accepts every species and levels 1 to 100, so a case fails only over what it sets up itself. A
// limit of 0 turns the level-sum check off: six creatures at level 5 have a lowest-three sum of 15
// and still pass.
RulesRecord Open(uint32_t flags, uint16_t limit = 0) {
    RulesRecord r{};
    std::memset(r.species_set, 0xFF, sizeof r.species_set);
    r.min_level = 1;
    r.max_level = 100;
    r.level_sum_limit = limit;
    r.flags = flags;
    return r;
}

struct Member {
    uint8_t species = 0, level = 0, item = 0;
    bool egg = false;
};

void Party(CreatureRecord* party, std::initializer_list<Member> members) {
    // All six records are cleared first, so slots past the given members count as empty. The list
    // may hold at most six members.
    std::memset(party, 0, 6 * sizeof(CreatureRecord));
    int i = 0;
    for (const Member& m : members) {
        party[i] = Testing::Creature(m.species, m.level);
        // The assignment above replaces the whole record, so the item and the flags have to be set
        // after it.
        party[i].held_item = m.item;
        party[i].flags = m.egg ? kCreatureFlagEgg : 0;
        i++;
    }
}

using MobileRules = MobileTesting::Test;

TEST_F(MobileRules, TheChecksRunInOrderAndTheLastFailureNamesTheCode) {
    // eligible is the call's return value, and code 0 means that no check failed. In the masks bit
    // 0 is the first party slot, so 0x0A marks the second and fourth creatures.
    struct Case {
        const char* what;
        uint32_t flags;
        uint16_t limit;
        std::vector<Member> party;
        int eligible, code, species, item, level;
    };
    // Too few creatures end the checks at once: the second case also has species 1 twice, yet its
    // code is 2 and its masks stay 0. Later failures add up: species 1 twice sets species mask
    // 0x03, level 101 in slot 3 sets level mask 0x04, and the code is the level check's 3. The sum
    // limit is inclusive, 10+10+10 passing at 30 and failing at 29, and that failure marks all six
    // slots (0x3F) even for a party of three.
    const std::vector<Case> cases = {
        {"no creature", 0, 0, {}, 0, 1, 0, 0, 0},
        {"five, six required, before the duplicates", 0, 0, {{1, 5, 0}, {1, 5, 0}, {3, 5, 0}, {4, 5, 0}, {5, 5, 0}}, 0, 2, 0, 0, 0},
        {"five allowed", kFewer, 0, {{1, 5, 0}, {2, 5, 0}, {3, 5, 0}, {4, 5, 0}, {5, 5, 0}}, 1, 0, 0, 0, 0},
        {"a class-0 item twice", 0, 0, {{1, 5, 91}, {2, 5, 91}, {3, 5, 0}, {4, 5, 0}, {5, 5, 0}, {6, 5, 0}}, 1, 0, 0, 0, 0},
        {"a class-1 item twice", 0, 0, {{1, 5, 0}, {2, 5, 78}, {3, 5, 0}, {4, 5, 78}, {5, 5, 0}, {6, 5, 0}}, 0, 7, 0, 0x0A, 0},
        {"a class-1 item twice, allowed", kSameItem, 0, {{1, 5, 78}, {2, 5, 78}, {3, 5, 0}, {4, 5, 0}, {5, 5, 0}, {6, 5, 0}}, 1, 0, 0, 0, 0},
        {"a species item on another species", 0, 0, {{1, 5, 163}, {2, 5, 163}, {3, 5, 0}, {4, 5, 0}, {5, 5, 0}, {6, 5, 0}}, 1, 0, 0, 0, 0},
        {"a species item on its species twice", kSameSpecies, 0, {{25, 5, 163}, {25, 5, 163}, {3, 5, 0}, {4, 5, 0}, {5, 5, 0}, {6, 5, 0}}, 0, 7, 0, 0x03, 0},
        {"level range and a species twice", 0, 0, {{1, 5, 0}, {1, 5, 0}, {3, 101, 0}, {4, 5, 0}, {5, 5, 0}, {6, 5, 0}}, 0, 3, 0x03, 0, 0x04},
        {"an egg", 0, 0, {{1, 5, 0}, {2, 5, 0, true}, {3, 5, 0}, {4, 5, 0}, {5, 5, 0}, {6, 5, 0}}, 0, 4, 0x02, 0, 0},
        {"the lowest three fit the limit", 0, 30, {{1, 10, 0}, {2, 50, 0}, {3, 10, 0}, {4, 50, 0}, {5, 10, 0}, {6, 50, 0}}, 1, 0, 0, 0, 0},
        {"the lowest three above the limit", 0, 29, {{1, 10, 0}, {2, 50, 0}, {3, 10, 0}, {4, 50, 0}, {5, 10, 0}, {6, 50, 0}}, 0, 5, 0, 0, 0x3F},
        {"all of them counted", kFewer, 29, {{1, 10, 0}, {2, 10, 0}, {3, 10, 0}}, 0, 5, 0, 0, 0x3F},
    };
    ASSERT_TRUE(RunOnGame([&] {
        CreatureRecord party[6];
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // Cases differ in party size, so without the clearing a shorter party would keep
            // creatures of the case before. The loop fills the slots by hand because Party() takes
            // an initializer list, not a vector.
            std::memset(party, 0, sizeof party);
            for (size_t i = 0; i < c.party.size(); i++) {
                party[i] = Testing::Creature(c.party[i].species, c.party[i].level);
                party[i].held_item = c.party[i].item;
                party[i].flags = c.party[i].egg ? kCreatureFlagEgg : 0;
            }
            const RulesRecord rules = Open(c.flags, c.limit);
            EligibilityResult r;
            EXPECT_EQ(MobileLink_CheckParty(&r, &rules, party), c.eligible);
            EXPECT_EQ(r.code, c.code);
            EXPECT_EQ(r.species_mask, c.species);
            EXPECT_EQ(r.item_mask, c.item);
            EXPECT_EQ(r.level_mask, c.level);
            EXPECT_EQ(r.rules, 0u);  // a rule set outside the state
        }
        // A species the bitmap leaves out (species 4: bit 3 of the first byte, from the top).
        RulesRecord rules = Open(kFewer);
        // Species 1 is the top bit 0x80, so species 4 is 0x10, and 0xFF without it is 0xEF.
        rules.species_set[0] = 0xEF;
        Party(party, {{1, 5, 0}, {4, 5, 0}});
        EligibilityResult r;
        EXPECT_EQ(MobileLink_CheckParty(&r, &rules, party), 0);
        EXPECT_EQ(r.code, 4);
        // The party masks count from the lowest bit, unlike the species bitmap: species 4 stands
        // in the second slot, hence 0x02.
        EXPECT_EQ(r.species_mask, 0x02);
    }));
}

TEST_F(MobileRules, LowestThreeAndItemClasses) {
    ASSERT_TRUE(RunOnGame([&] {
        CreatureRecord party[6];
        // 7 + 9 + 30 = 46, with the 40 left out. The two empty slots are skipped; counted as level
        // 0 they would make the sum 7.
        Party(party, {{1, 40, 0}, {2, 7, 0}, {3, 30, 0}, {4, 9, 0}});
        EXPECT_EQ(MobileLink_LowestThreeLevelSum(party), 46);
        Party(party, {{1, 40, 0}, {2, 7, 0}});
        EXPECT_EQ(MobileLink_LowestThreeLevelSum(party), 47);
        Party(party, {});
        EXPECT_EQ(MobileLink_LowestThreeLevelSum(party), 0);

        struct ItemCase {
            int item, species, item_class;
            bool active;
        };
        // Class 5 items work only for their own species: 30 is active on 113 but not on 25. That
        // is why the first test lets item 163 appear twice on species 1 and 2 but not on two of
        // species 25.
        const ItemCase items[] = {{30, 113, 5, true}, {30, 25, 5, false}, {118, 105, 5, true}, {163, 25, 5, true},
                                  {78, 1, 1, true},   {173, 1, 1, true},  {91, 1, 0, false},  {106, 1, 0, false},
                                  {152, 1, 3, true}};
        for (const ItemCase& c : items) {
            EXPECT_EQ(MobileLink_GetItemClass(c.item), c.item_class) << c.item;
            EXPECT_EQ(MobileLink_IsItemActive(c.item, c.species), c.active) << c.item << " " << c.species;
        }
    }));
}

// Every offered rule set's flag for the party and a team; a result's rules reference into the
// state and the disabled mask of the confirm menus.
TEST_F(MobileRules, TheOfferedRuleSetsAndTheConfirmsMask) {
    ASSERT_TRUE(RunOnGame([&] {
        MobileLinkState* s = MobileLink_State();
        std::memset(s, 0, sizeof *s);
        for (RulesRecord& r : s->presets) {
            r = Open(kFewer);
        }
        // The party's level 10 fits under this maximum and the team's level 30 does not, so the
        // team alone decides this preset's flag.
        s->presets[1].max_level = 20;
        MobileLink_InitRulesList(&s->lists.console_rules, 1, 0);
        const RulesRecord open = Open(kFewer), strict = Open(0);
        MobileLink_AppendRules(&s->lists.console_rules, &open);
        MobileLink_AppendRules(&s->lists.console_rules, &strict);
        Party(s->party, {{1, 10, 0}, {2, 10, 0}});
        MobileTeam team{};
        Party(team.members, {{3, 30, 0}});
        MobileLink_CheckAllRules(s, &team);
        // A rule set needs both the party and the team to pass. Choice 2 is presets[1], refused
        // for the team's level; the strict console set fails because neither side has six
        // creatures. Choices without a rule set stay 0.
        const uint32_t expected[12] = {1, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
        for (int i = 0; i < 12; i++) {
            EXPECT_EQ(s->eligible[i], expected[i]) << "choice " << i + 1;
        }
        // With no team only the player's party is checked, so presets[1] now passes.
        MobileLink_CheckAllRules(s, nullptr);
        EXPECT_EQ(s->eligible[1], 1u);

        MobileLink_CheckPartiesAgainstRules(s, &s->presets[1], &team);
        EXPECT_EQ(s->result_a.code, 0);
        EXPECT_EQ(s->result_b.code, 3);
        // The reference is a byte offset from the start of the state, here one record past the
        // presets, and MobileLink_ResultRules turns it back into a pointer.
        EXPECT_EQ(s->result_b.rules, uint32_t(offsetof(MobileLinkState, presets) + sizeof(RulesRecord)));
        EXPECT_EQ(MobileLink_ResultRules(s, &s->result_b), &s->presets[1]);
        EXPECT_EQ(s->disabled_mask, 2u);
        // The mask is written anew by each call: the refusal above set bit 1, and a pass clears
        // it.
        MobileLink_CheckPartiesAgainstRules(s, &s->presets[0], nullptr);
        EXPECT_EQ(s->disabled_mask, 0u);
    }));
}

}  // namespace

// The mobile-link lists on the booted kernel over the cartridge fakes and the save layer: the list
// operations (full and out of range, the rule sets' cleared tail), reading and storing on both
// sources (card bytes kept, a team with an egg repaired, counts above the capacity, a header of no
// cartridge), and the player's own card and team written into a cartridge's empty buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "data/save.h"
#include "data/save_records.h"
#include "fragments/mobile_link/mobile_link.h"
#include "mobile_testing.h"

namespace {

using KernelTesting::TheFakes;
using MobileTesting::Bytes;
using MobileTesting::BytesOf;

MobileBattleCard Card(uint8_t mark) {
    MobileBattleCard c;
    std::memset(&c, mark, sizeof c);
    return c;
}

RulesRecord Rules(uint8_t mark) {
    RulesRecord r;
    std::memset(&r, mark, sizeof r);
    return r;
}

class MobileListsTest : public MobileTesting::Test {
protected:
    static void UseSlot(int32_t slot) {
        auto& c = TheFakes().cart;
        c.kind[slot] = 7;
        c.load_error[slot] = 0;
        c.trainer_id[slot] = 7;
        std::memcpy(c.trainer_name[slot], "MIRA", 5);
    }
};

// Each operation on a full list, in range and out of it; the entries' bytes as they end.
TEST_F(MobileListsTest, OperationsKeepTheirRangeAndTheRuleSetsTail) {
    struct Case {
        const char* what;
        int op;  // 0 append, 1 replace, 2 remove, 3 swap
        int a, b;
        int count;
        uint8_t marks[3];  // the first byte of entries 0-2 afterwards
    };
    const Case cases[] = {
        {"append to a full list", 0, 0, 0, 3, {1, 2, 3}},
        {"replace in range", 1, 2, 0, 3, {1, 2, 9}},
        {"replace at the count", 1, 3, 0, 3, {1, 2, 3}},
        {"replace below 0", 1, -1, 0, 3, {1, 2, 3}},
        {"remove the first", 2, 0, 0, 2, {2, 3, 3}},  // the vacated entry's bytes stay
        {"remove the last", 2, 2, 0, 2, {1, 2, 3}},
        {"remove out of range", 2, 3, 0, 3, {1, 2, 3}},
        {"swap", 3, 0, 2, 3, {3, 2, 1}},
        {"swap out of range", 3, 0, 3, 3, {1, 2, 3}},
    };
    ASSERT_TRUE(RunOnGame([&] {
        auto* list = new MobileCardList;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            MobileLink_InitCardList(list, 0, 1);
            EXPECT_EQ(list->header, 3u | 1u << 17);
            for (uint8_t m = 1; m <= 3; m++) {
                const MobileBattleCard card = Card(m);
                MobileLink_AppendCard(list, &card);
            }
            ASSERT_TRUE(MobileLink_IsCardListFull(list));
            const MobileBattleCard nine = Card(9);
            switch (c.op) {
                case 0: MobileLink_AppendCard(list, &nine); break;
                case 1: MobileLink_ReplaceCard(list, &nine, c.a); break;
                case 2: MobileLink_RemoveCard(list, c.a); break;
                default: MobileLink_SwapCards(list, c.a, c.b); break;
            }
            EXPECT_EQ(MobileList_Count(list->header), c.count);
            for (int i = 0; i < 3; i++) {
                EXPECT_EQ(list->entries[i].halves[0].name[0], c.marks[i]) << i;
            }
        }
        delete list;

        // Rule sets clear the entries past the count after every change.
        MobileRulesList rules;
        MobileLink_InitRulesList(&rules, 1, 2);
        EXPECT_EQ(rules.header, 8u | 1u << 16 | 2u << 17);
        for (uint8_t m = 1; m <= 3; m++) {
            const RulesRecord r = Rules(m);
            MobileLink_AppendRules(&rules, &r);
        }
        MobileLink_RemoveRules(&rules, 0);
        EXPECT_EQ(rules.entries[1].name[0], 3);
        EXPECT_EQ(BytesOf(rules.entries[2]), Bytes(sizeof(RulesRecord), 0));
    }));
}

// Reading and storing on the cartridge's lists and the console's save blocks.
TEST_F(MobileListsTest, ListsReadAndStoreOnBothSources) {
    ASSERT_TRUE(RunOnGame([&] {
        UseSlot(2);
        auto& fake = TheFakes().cart;
        // Five cards on the cartridge: the capacity (3) is read, each byte for byte.
        for (uint8_t m = 1; m <= 5; m++) {
            fake.List(0x27, 2, 0).push_back(BytesOf(Card(m)));
        }
        // A team whose second creature is an egg and whose fourth has level 0.
        MobileTeam team{};
        const uint8_t species[6] = {1, 4, 7, 10, 13, 0};
        for (int i = 0; i < 6; i++) {
            team.members[i] = Testing::Creature(species[i], 20);
        }
        team.members[1].flags = kCreatureFlagEgg;
        team.members[3].level = 0;
        fake.List(0x28, 2, 0).push_back(BytesOf(team));

        auto* s = new MobileLinkState{};
        s->sel.slot = 2;
        Save_OpenBank(3);
        MobileLink_LoadLists(s);
        MobileLists& l = s->lists;
        ASSERT_EQ(MobileList_Count(l.cart_cards.header), 3);
        EXPECT_EQ(BytesOf(l.cart_cards.entries[2]), BytesOf(Card(3)));
        ASSERT_EQ(MobileList_Count(l.cart_team.header), 1);
        const CreatureRecord* m = l.cart_team.entries[0].members;
        EXPECT_EQ(m[0].species, 1);
        EXPECT_EQ(m[1].species, 7);
        EXPECT_EQ(m[2].species, 13);
        EXPECT_EQ(m[3].species, 0);
        EXPECT_EQ(MobileList_Count(l.console_cards.header), 0);
        EXPECT_EQ(std::memcmp(&s->reference, &s->lists, sizeof s->lists), 0);

        // The cartridge's cards stored: only the counted ones.
        MobileLink_RemoveCard(&l.cart_cards, 0);
        EXPECT_TRUE(MobileLink_StoreCardList(&l.cart_cards));
        ASSERT_EQ(fake.List(0x27, 2, 0).size(), 2u);
        EXPECT_EQ(fake.List(0x27, 2, 0)[0], BytesOf(Card(2)));

        // Console rule sets and teams round-trip through save bank 3.
        const RulesRecord r = Rules(0);
        RulesRecord named = r;
        std::memcpy(named.name, "CUP", 4);
        named.min_level = 5;
        named.max_level = 50;
        MobileLink_AppendRules(&l.console_rules, &named);
        EXPECT_TRUE(MobileLink_StoreRulesList(&l.console_rules));
        MobileLink_AppendTeam(&l.console_teams, &l.cart_team.entries[0]);
        EXPECT_TRUE(MobileLink_StoreTeamList(&l.console_teams));
        MobileRulesList back;
        MobileLink_InitRulesList(&back, 1, 0);
        MobileLink_ReadRulesList(&back);
        ASSERT_EQ(MobileList_Count(back.header), 1);
        EXPECT_STREQ(reinterpret_cast<const char*>(back.entries[0].name), "CUP");
        EXPECT_EQ(back.entries[0].max_level, 50);
        MobileTeamList teams;
        MobileLink_InitTeamList(&teams, 1, 0);
        MobileLink_ReadTeamList(&teams);
        ASSERT_EQ(MobileList_Count(teams.header), 1);
        EXPECT_EQ(teams.entries[0].members[1].species, 7);

        // No usable cartridge (slot 7): its lists address none, though slot 3 has cards.
        fake.List(0x27, 3, 0).push_back(BytesOf(Card(4)));
        UseSlot(3);
        MobileCardList none;
        MobileLink_InitCardList(&none, 0, 7);
        MobileLink_ReadCardList(&none);
        EXPECT_EQ(MobileList_Count(none.header), 0);
        const MobileBattleCard card = Card(6);
        MobileLink_AppendCard(&none, &card);
        EXPECT_TRUE(MobileLink_StoreCardList(&none));
        EXPECT_EQ(fake.List(0x27, 3, 0).size(), 1u);
        delete s;
    }));
}

// The player's own card and team go into a cartridge's buffers only while no file filled them:
// both card sides the player's, the team's creatures in reverse order.
TEST_F(MobileListsTest, ThePlayersDataGoesIntoEmptyBuffersOnly) {
    ASSERT_TRUE(RunOnGame([&] {
        auto& fake = TheFakes().cart;
        UseSlot(0);
        const uint8_t species[4] = {25, 0, 152, 155};  // the second an egg
        for (int i = 0; i < 4; i++) {
            CreatureRecord c = Testing::Creature(species[i] == 0 ? 1 : species[i], uint8_t(10 + i));
            if (species[i] == 0) {
                c.flags = kCreatureFlagEgg;
            }
            fake.List(0x20, 0, 0).push_back(BytesOf(c));
        }
        fake.mobile_written[0] = true;
        mobile_write_player_data(0);
        EXPECT_TRUE(fake.List(0x27, 0, 0).empty());

        fake.mobile_written[0] = false;
        mobile_write_player_data(0);
        ASSERT_EQ(fake.List(0x27, 0, 0).size(), 1u);
        ASSERT_EQ(fake.List(0x28, 0, 0).size(), 1u);
        MobileBattleCard card;
        std::memcpy(&card, fake.List(0x27, 0, 0)[0].data(), sizeof card);
        EXPECT_EQ(card.mode, 32);
        for (const TeamPairHalf& side : card.halves) {
            EXPECT_EQ(side.entry_word, 7);
            EXPECT_EQ(side.value0, 64);
            EXPECT_EQ(side.value1, 1);
            EXPECT_STREQ(reinterpret_cast<const char*>(side.second_name), "MIRA");
            const auto* stored = reinterpret_cast<const uint8_t*>(side.creatures);
            EXPECT_EQ(stored[0], 25);
            EXPECT_EQ(stored[sizeof(CreatureStored)], 152);
            EXPECT_EQ(stored[3 * sizeof(CreatureStored)], 0);
            EXPECT_EQ(stored[3 * sizeof(CreatureStored) + 36], 0x50);
        }
        MobileTeam team;
        std::memcpy(&team, fake.List(0x28, 0, 0)[0].data(), sizeof team);
        EXPECT_STREQ(team.name, "MIRA");
        EXPECT_EQ(team.members[0].species, 155);
        EXPECT_EQ(team.members[1].species, 152);
        EXPECT_EQ(team.members[2].species, 25);
        EXPECT_EQ(team.members[3].species, 0);

        // No creature kept: nothing written.
        fake = {};
        UseSlot(1);
        mobile_write_player_data(1);
        EXPECT_TRUE(fake.List(0x27, 1, 0).empty());
    }));
}

}  // namespace

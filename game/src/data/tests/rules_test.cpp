// Party rules, opponent teams, species orders and the small text helpers of the battle screens.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/rules.h"
#include "game_link.h"
#include "kernel/archive.h"
#include "pending_fakes.h"
#include "testing/SaveTesting.h"

namespace {

// Party rules, opponent teams, name comparison, text conversion and species orders are checked
// against small hand-built inputs. SetUp clears the species and move tables and builds rules that
// allow all species at levels 1 to 100, so a failing party fails for the one thing a case changes.
// Species are numbered from 1 in records but from 0 in the rules' bit set, and table rows also
// start at species 1. The faked species names are shared state, so the test that sets them clears
// them again.
class RulesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::memset(gSpeciesBase, 0, sizeof gSpeciesBase);
        std::memset(gMoveRecords, 0, sizeof gMoveRecords);
        rules = {};
        Bits_FillAll(rules.species_set, 1);
        rules.min_level = 1;
        rules.max_level = 100;
    }
    // Builds six records whatever the number of levels, as the checks read a full party. Species
    // run from 10 upwards, so no two members clash, and places without a level keep species 0,
    // which means empty. At most six levels fit.
    static std::vector<CreatureRecord> Party(std::initializer_list<int> levels) {
        std::vector<CreatureRecord> party(6);
        int i = 0;
        for (int level : levels) {
            party[size_t(i)].species = uint8_t(10 + i);
            party[size_t(i)].level = uint8_t(level);
            i++;
        }
        return party;
    }
    Testing::SaveHarness save;
    RulesRecord rules;
};

TEST_F(RulesTest, PartyChecks) {
    // Bit 31 lets fewer than six enter and then sums every member's level; while it is clear six
    // are needed and the lowest three levels are summed.
    rules.level_sum_limit = 90;
    // The lowest three are 20 + 30 + 40 = 90; the two empty places with level 0 do not count.
    EXPECT_EQ(Party_MinThreeLevelSum(Party({50, 40, 30, 20}).data()), 90);
    struct Team {
        bool fewer;
        std::vector<CreatureRecord> party;
        bool passes;
    };
    const Team teams[] = {
        {false, Party({30, 20, 20, 20}), false},          // four without the bit
        {false, Party({50, 40, 30, 20, 10, 10}), true},   // the lowest three: 40
        {false, Party({50, 50, 50, 50, 30, 31}), false},  // the lowest three: 111
        {true, Party({30, 20, 20, 20}), true},            // all four: 90
        {true, Party({50, 40, 30, 20}), false},           // all four: 140
        {true, Party({15, 15, 15, 15, 15, 15}), true},    // all six: 90
        {true, Party({50, 40, 30, 20, 10, 10}), false},   // all six: 160
    };
    for (const Team& t : teams) {
        // The flag is set on a copy, so one team's setting cannot reach the next.
        RulesRecord r = rules;
        Rules_SetFlag(&r, RulesFlag::FewerThanSix, t.fewer);
        EXPECT_EQ(Rules_AllowsFewerThanSix(&r), t.fewer);
        EXPECT_EQ(Rules_CheckParty(&r, t.party.data()), t.passes) << t.fewer << " " << int(t.party[0].level);
    }

    // Six whose lowest three are 90, the limit, without the bit.
    const std::vector<CreatureRecord> six = Party({50, 40, 30, 20, 60, 70});
    struct Case {
        const char* what;
        void (*change)(std::vector<CreatureRecord>&, RulesRecord&);
        bool passes;
    };
    // The unchanged party sums to exactly 90 and passes, so the limit is inclusive: raising the 20
    // to 21 makes 91 and fails. Bit 11 is species 12, the third member. The unchanged party also
    // shows that members without an item do not count as holding the same one.
    const Case cases[] = {
        {"as built", [](std::vector<CreatureRecord>&, RulesRecord&) {}, true},
        {"no first member", [](std::vector<CreatureRecord>& p, RulesRecord&) { p[0].species = 0; }, false},
        {"sum above the limit", [](std::vector<CreatureRecord>& p, RulesRecord&) { p[3].level = 21; }, false},
        {"level above the range", [](std::vector<CreatureRecord>&, RulesRecord& r) { r.max_level = 49; }, false},
        {"species not allowed", [](std::vector<CreatureRecord>&, RulesRecord& r) { Bits_SetMsbFirst(r.species_set, 11, 0); },
         false},
        {"same species", [](std::vector<CreatureRecord>& p, RulesRecord&) { p[1].species = p[0].species; }, false},
        {"same species allowed",
         [](std::vector<CreatureRecord>& p, RulesRecord& r) {
             p[1].species = p[0].species;
             Rules_SetFlag(&r, RulesFlag::SameSpecies, true);
         },
         true},
        {"same item",
         [](std::vector<CreatureRecord>& p, RulesRecord&) { p[0].held_item = p[2].held_item = 7; }, false},
        {"same item allowed",
         [](std::vector<CreatureRecord>& p, RulesRecord& r) {
             p[0].held_item = p[2].held_item = 7;
             Rules_SetFlag(&r, RulesFlag::SameItem, true);
         },
         true},
        {"species beyond the table", [](std::vector<CreatureRecord>& p, RulesRecord&) { p[2].species = 252; }, false},
    };
    for (const Case& c : cases) {
        // Party and rules are copied afresh because the case's function edits both.
        std::vector<CreatureRecord> party = six;
        RulesRecord r = rules;
        c.change(party, r);
        EXPECT_EQ(Rules_CheckParty(&r, party.data()), c.passes) << c.what;
    }

    // Without rules a species in the table is allowed, but index 251, which is species 252, is
    // still refused.
    EXPECT_TRUE(Rules_AllowsSpecies(nullptr, 0, 1));
    EXPECT_FALSE(Rules_AllowsSpecies(nullptr, 251, 1));
    Bits_SetMsbFirst(rules.species_set, 24, 0);  // species 25
    EXPECT_FALSE(Rules_AllowsSpecies(&rules, 24, 50));
    CreatureRecord c{};
    c.species = 25;
    c.level = 50;
    // The creature check takes the number from the record and subtracts one itself: species 25
    // meets the cleared bit 24, while species 24 passes.
    EXPECT_FALSE(Rules_AllowsCreature(&rules, &c));
    c.species = 24;
    EXPECT_TRUE(Rules_AllowsCreature(&rules, &c));
    EXPECT_EQ(Rules_GetPreset(14), nullptr);
    EXPECT_EQ(Rules_GetPreset(-1), nullptr);
    // With no rules the answer is 0xFFFF, not the -1 that Rentals_GetRow would also refuse.
    EXPECT_EQ(Rules_GetTeamTableIndex(nullptr), 0xFFFF);
}

TEST_F(RulesTest, NameComparisonAndShiftJis) {
    struct Case {
        const char *a, *b;
        int32_t result;
    };
    // Letters are compared without regard to case first, so "ABD" comes after "abc". Case decides
    // when the letters are equal, lower case being the greater, and a name that is the start of
    // another sorts before it.
    for (const Case& c : {Case{"abc", "ABC", 1}, Case{"ABC", "abc", -1}, Case{"AB", "ABC", -1}, Case{"ABD", "abc", 1},
                          Case{"aBc", "aBc", 0}, Case{"", "", 0}}) {
        EXPECT_EQ(Text_CompareNames(c.a, c.b), c.result) << c.a << " / " << c.b;
    }

    char out[16];
    EXPECT_STREQ(Text_EucToShiftJis("a\xA4\xA2z", out), "a\x82\xA0z");
    // The trail bytes cover the edges of the conversion. With the odd lead 0xB1, 0xA1 becomes
    // 0x40, and 0xE0 would become 0x7F, which Shift-JIS leaves out, so it is 0x80. With the even
    // lead 0xE0 the trail is lowered by 2, from 0xA1 to 0x9F.
    EXPECT_STREQ(Text_EucToShiftJis("\xB1\xA1\xB1\xE0\xE0\xA1", out), "\x89\x40\x89\x80\xE0\x9F");
    // A lead byte with no second byte is dropped instead of being copied or read past the end.
    EXPECT_STREQ(Text_EucToShiftJis("ab\xA4", out), "ab");
    // The resident buffer holds 319 bytes and the terminator, whatever the text's length.
    const std::string longer(400, 'x');
    EXPECT_EQ(Text_EucToShiftJis(longer.c_str(), nullptr), gShiftJisBuffer);
    EXPECT_EQ(std::strlen(gShiftJisBuffer), 319u);
    std::string pairs;
    for (int i = 0; i < 200; i++) {
        pairs += "\xA4\xA2";
    }
    // The single 'x' shifts the pairs so that they fill the buffer exactly: 1 + 159 * 2 = 319.
    Text_EucToShiftJis(("x" + pairs).c_str(), nullptr);
    EXPECT_EQ(std::strlen(gShiftJisBuffer), 319u);
}

TEST_F(RulesTest, OpponentTeamsBecomeCreatureRecords) {
    gSpeciesBase[(9 - 1) * 22 + 1] = 40;  // HP base of species 9
    gMoveRecords[(33 - 1) * 6 + 4] = 35;
    // An archive in memory with one entry: the header and one team record.
    const uint32_t data_at = 64;
    std::vector<uint8_t> memory(data_at + kOpponentTeamHeader + kOpponentTeamSize, 0);
    auto* archive = reinterpret_cast<RomArchive*>(memory.data());
    archive->flags = kArchiveInMemory;
    archive->count = 1;
    archive->entries[0].offset = data_at;
    archive->entries[0].size = kOpponentTeamHeader + kOpponentTeamSize;
    uint8_t* team = memory.data() + data_at + kOpponentTeamHeader;
    // Byte 4 of the team is its member count, and the members start at byte 8.
    team[4] = 1;
    uint8_t* m = team + 8;
    m[0] = 30;    // level
    m[1] = 9;     // species
    m[4] = 33;    // first move
    m[9] = 70;    // friendship
    m[18] = 0x12;  // special stat experience 0x1234
    m[19] = 0x34;
    m[20] = 0xF0;  // DV word
    // Sixteen letters are more than a nickname keeps; the first eleven remain.
    KernelTesting::TheFakes().NameEverySpecies("NAMETOOLONGFORIT");

    EXPECT_EQ(OpponentTeams_GetTeam(archive, 0, 0), team);
    EXPECT_EQ(OpponentTeams_GetTeam(archive, 0, 1), nullptr);  // would end past the entry
    // One byte less and even the first team no longer fits in its entry, so nothing is returned.
    archive->entries[0].size -= 1;
    EXPECT_EQ(OpponentTeams_GetTeam(archive, 0, 0), nullptr);
    EXPECT_EQ(OpponentTeams_GetTeam(archive, 5, 0), nullptr);
    EXPECT_EQ(OpponentTeams_GetTeam(nullptr, 0, 0), nullptr);

    std::vector<CreatureRecord> party(6);
    for (CreatureRecord& c : party) {
        // Leftover species in all six places show that the conversion empties those the team does
        // not fill.
        c.species = 99;
    }
    OpponentTeam_ToParty(party.data(), team);
    KernelTesting::TheFakes().NameEverySpecies("");
    EXPECT_EQ(party[0].species, 9);
    EXPECT_EQ(party[0].experience, Creature_ExpForLevel(9, 30));
    // Opponent data has one special stat experience word, high byte first, and both special stats
    // below are computed from it.
    EXPECT_EQ(party[0].stat_exp[4], 0x1234);
    EXPECT_EQ(party[0].dv, 0xF000);
    EXPECT_EQ(party[0].special_attack, Creature_CalcStat(4, 9, 0x1234, 30, 0xF000));
    EXPECT_EQ(party[0].special_defence, Creature_CalcStat(5, 9, 0x1234, 30, 0xF000));
    EXPECT_EQ(party[0].hp, party[0].max_hp);
    EXPECT_EQ(party[0].pp[0], 35);
    EXPECT_STREQ(party[0].nickname, "NAMETOOLONG");
    for (int i = 1; i < 6; i++) {
        EXPECT_EQ(party[size_t(i)].species, 0) << i;
    }
    // A count of zero empties the first place as well.
    team[4] = 0;
    OpponentTeam_ToParty(party.data(), team);
    EXPECT_EQ(party[0].species, 0);
}

TEST_F(RulesTest, SpeciesOrdersSkipTheEggsPlace) {
    uint8_t* by_position = NameOrderBlock + 1;  // the tables at 0x8009F880 and 0x8009F980
    uint8_t* position_of = NameOrderBlock + 0x101;
    for (int i = 0; i < 253; i++) {
        // Both tables are stored from position or species 1, so entry i answers for i + 1:
        // position 1 holds 253 and position 253 holds 1. Reversing the order makes the two tables
        // the same.
        by_position[i] = uint8_t(253 - i);  // position a holds species 254 - a
        position_of[i] = uint8_t(253 - i);
    }
    EXPECT_EQ(SpeciesOrder_AtPosition(1), 253);
    EXPECT_EQ(SpeciesOrder_AtPosition(0), 0);
    EXPECT_EQ(SpeciesOrder_AtPosition(254), 0);
    // Species 253 is at position 1: every later position moves up by one.
    EXPECT_EQ(SpeciesOrder_AtPositionSkip(1), 252);
    // Skipping reads one position further: 251 looks at position 252, which holds species 2. Place
    // 252 would be the 253rd and gives 0, as one place is lost to the skipped species.
    EXPECT_EQ(SpeciesOrder_AtPositionSkip(251), 2);
    EXPECT_EQ(SpeciesOrder_AtPositionSkip(252), 0);
    // Species 251 stands at position 3, and leaving out species 253 ahead of it makes that 2.
    // Species above 251 have no place in this order.
    EXPECT_EQ(SpeciesOrder_PositionOfSkip(251), 2);
    EXPECT_EQ(SpeciesOrder_PositionOfSkip(252), 0);
    EXPECT_EQ(SpeciesOrder_PositionOfSkip(253), 0);
    float whole = 0;
    // The split is towards zero, so both parts keep the sign: rounding down would give -3 and 0.25
    // instead.
    EXPECT_FLOAT_EQ(Math_SplitFloat(-2.75f, &whole), -0.75f);
    EXPECT_FLOAT_EQ(whole, -2.0f);
}

}  // namespace

// The computer's team choice (fragment80) on synthetic six-member parties: which entries a side
// brings under the level-sum limit and the personality's flags, and which one leads.
#include <algorithm>
#include <set>
#include <vector>

#include "data/rules.h"
#include "fragments/team_pick/team_pick.h"
#include "graphics/vectors.h"
#include "rules_fixture.h"

namespace {

class TeamPickTest : public RulesTest {
  protected:
    void SetUp() override {
        RulesTest::SetUp();
        SetMove(1, 0, 40, 0);
        SetMove(2, 0, 80, 0);
        std::memset(TeamPickWeights, 0, sizeof TeamPickWeights);
        TeamPickLeadBonus[0] = 0;
        std::memset(&rules_, 0, sizeof rules_);
        rules_.level_sum_limit = 300;
        for (int side = 0; side < 2; side++) {
            BattleTeamFields& team = Team(side);
            team.memberCount = 6;
            team.broughtCount = 3;
            for (int i = 0; i < 6; i++) {
                CreatureRecord& m = team.members[i];
                m = CreatureRecord{};
                m.species = uint8_t(10 + i);
                m.level = 50;
                m.hp = m.max_hp = 100;
                m.attack = m.defence = m.special_attack = m.special_defence = 50;
                m.speed = uint16_t(10 + i);
                m.moves[0] = 1;
            }
            team.trainerSpeech = 255;  // keeps the table already in the team record
            std::memset(team.personality, 0, sizeof team.personality);
        }
        func_842033EC(setup_->teams, &rules_);
    }
    void Flags(int side, uint32_t flags) { std::memcpy(Team(side).personality, &flags, 4); }
    std::vector<int> Brought(int side) {
        std::vector<int> out;
        for (int i = 0; i < Team(side).broughtCount; i++) out.push_back(Team(side).members[i].species - 10);
        return out;
    }
    std::vector<int> Order(int side) {
        std::vector<int> out;
        for (int i = 0; i < 6; i++) out.push_back(Team(side).members[i].species - 10);
        return out;
    }
    // Puts side 0's members back in their first order (records move whole).
    void Reset() {
        CreatureRecord* m = Team(0).members;
        std::sort(m, m + 6, [](const CreatureRecord& a, const CreatureRecord& b) { return a.species < b.species; });
    }
    RulesRecord rules_;
};

TEST_F(TeamPickTest, PersonalityZeroAndNoAllowedTrioLeaveTheSide) {
    Team(0).trainerSpeech = 0;
    BattleTeamFields before = Team(0);
    EXPECT_EQ(TeamPick_Choose(0), 0);
    EXPECT_EQ(0, std::memcmp(&before, &Team(0), sizeof before));

    Team(0).trainerSpeech = 255;
    Flags(0, kPickOwnMoves);
    rules_.level_sum_limit = 149;  // every trio sums to 150
    EXPECT_EQ(TeamPick_Choose(0), 1);
    EXPECT_EQ(Order(0), (std::vector<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(TeamPickTest, AllowedTriosByLimitAndFlags) {
    Team(0).members[4].level = 90;  // a trio with entry 4 sums to 190, above the limit
    rules_.level_sum_limit = 189;
    struct Case {
        const char* name;
        uint32_t flags;
        bool (*allowed)(const std::vector<int>& trio);
    } cases[] = {
        {"limit", 0, [](const std::vector<int>& t) { return std::set<int>(t.begin(), t.end()).count(4) == 0; }},
        {"entry 0", kPickWithFirst, [](const std::vector<int>& t) {
             std::set<int> s(t.begin(), t.end());
             return s.count(0) == 1 && s.count(4) == 0;
         }},
        {"last entry", kPickLastEntry, [](const std::vector<int>& t) {
             std::set<int> s(t.begin(), t.end());
             return s.count(5) == 1 && s.count(4) == 0;
         }},
        {"residues", kPickResidues, [](const std::vector<int>& t) {
             std::set<int> r;
             for (int i : t) r.insert(i % 3);
             return r.size() == 3 && std::set<int>(t.begin(), t.end()).count(4) == 0;
         }},
    };
    for (const Case& c : cases) {
        std::set<std::vector<int>> seen;
        for (uint32_t seed = 1; seed <= 60; seed++) {
            Reset();
            Flags(0, kPickOwnMoves | kPickKeepOrder | c.flags);
            Rand_SetSeed(seed * 2654435761u);
            TeamPick_Choose(0);
            std::vector<int> trio = Brought(0);
            EXPECT_TRUE(c.allowed(trio)) << c.name << " " << trio[0] << trio[1] << trio[2];
            seen.insert(trio);
        }
        // Equal scores: the coin flips at insertion vary which trios lead the list.
        EXPECT_GT(seen.size(), 1u) << c.name;
    }
}

TEST_F(TeamPickTest, LeavingOutTheDrawnPlace) {
    // Distinct match scores by the random-score flag; entry places 1 and 2 are the two best.
    for (uint32_t seed = 1; seed <= 30; seed++) {
        Reset();
        Flags(0, kPickOwnMoves | kPickKeepOrder | kPickLeaveOutPlace | kPickRandomScores);
        Rand_SetSeed(seed * 2654435761u);
        TeamPick_Choose(0);
        const TeamPickState* s = TeamPick_State();
        std::vector<int> trio = Brought(0);
        std::set<int> places;
        for (int i : trio) places.insert(s->entries[i].place);
        EXPECT_FALSE(places.count(1) == 1 && places.count(2) == 1) << seed;
    }
}

TEST_F(TeamPickTest, OtherPartySizesKeepTheFirstEntriesAndLeadFlags) {
    Team(0).memberCount = 4;
    Team(0).broughtCount = 2;
    Flags(0, kPickOwnMoves | kPickKeepOrder);
    TeamPick_Choose(0);
    EXPECT_EQ(Order(0), (std::vector<int>{0, 1, 2, 3, 4, 5}));

    // Without a lead flag the fastest member leads (its bonus is the only score).
    Reset();
    TeamPickWeights[kPickFastestBonus] = 5;
    Flags(0, kPickOwnMoves);
    TeamPick_Choose(0);
    EXPECT_EQ(Order(0), (std::vector<int>{1, 0, 2, 3, 4, 5}));

    // The best-match bonus, added or (flag 0x20) taken away.
    Reset();
    TeamPickWeights[kPickFastestBonus] = 0;
    TeamPickLeadBonus[0] = 9;
    Team(0).members[0].moves[0] = 2;  // the stronger move: entry 0 matches best
    TeamPickWeights[kPickShare1] = TeamPickWeights[kPickShare2] = 1;
    Flags(0, kPickOwnMoves);
    TeamPick_Choose(0);
    EXPECT_EQ(Order(0)[0], 0);
    Reset();
    Flags(0, kPickOwnMoves | kPickBestAgainstLead);
    TeamPick_Choose(0);
    EXPECT_EQ(Order(0)[0], 1);

    // A random lead varies over seeds.
    std::set<int> leads;
    for (uint32_t seed = 1; seed <= 40; seed++) {
        Reset();
        Team(0).members[0].moves[0] = 2;
        Flags(0, kPickOwnMoves | kPickRandomLead);
        Rand_SetSeed(seed * 2654435761u);
        TeamPick_Choose(0);
        leads.insert(Order(0)[0]);
    }
    EXPECT_EQ(leads, (std::set<int>{0, 1}));
}

}  // namespace

// The random teams: the list operations and the pick formula, then the builder and its move and
// item choosers on the booted kernel, fragment81 loaded from the synthetic image's "random-teams"
// area over the synthetic species tables, the seeded cup's roll faked with a fixed seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "data/session.h"
#include "data/species.h"
#include "fragments/random_teams/random_teams.h"
#include "game_link.h"
#include "graphics/vectors.h"
#include "pending_fakes.h"
#include "testing/ScreenHarness.h"

namespace {

// Repeats the generator's step so the tests can predict draws; unsigned overflow gives the wrap at
// 2^32. Rand_Next is expected to return the new state, so Lcg(seed) is also the first value drawn.
uint32_t Lcg(uint32_t s) {
    return s * 1664525u + 1013904223u;
}

// How many draws took the generator from `from` to its current state (-1: more than 100000).
int32_t DrawsSince(uint32_t from) {
    const uint32_t now = Rand_GetSeed();
    // The state is compared before stepping, so an untouched generator counts 0. This step visits
    // all 2^32 states before repeating, so the first match is the true number of draws.
    for (int32_t n = 0; n <= 100000; n++, from = Lcg(from)) {
        if (from == now) {
            return n;
        }
    }
    return -1;
}

// Builds a list directly, without PushList: zeros, then the count, then the entries. Nothing
// checks the length, so at most N - 1 entries may be given.
template <size_t N>
void Fill(uint8_t (&list)[N], std::initializer_list<uint8_t> entries) {
    std::memset(list, 0, N);
    list[0] = uint8_t(entries.size());
    std::copy(entries.begin(), entries.end(), list + 1);
}

TEST(RandomTeamLists, ThePickFormulaAtItsEdges) {
    struct Case {
        uint32_t r;
        int32_t n, position;
    } cases[] = {
        {0, 1, 1},           {0, 6, 1},           {0x55555555, 3, 2}, {0xAAAAAAAB, 3, 3},
        {0x7FFFFFFF, 2, 2},  // the fraction rounds up to 0.5 in single precision
        {0xFFFFFF7F, 3, 3},  {0xFFFFFF80, 3, 3},  // rounds to 1.0: the last entry, not n + 1
        {0xFFFFFFFF, 6, 6},  {0xFFFFFFFF, 255, 255},
    };
    // The rounding cases pin the float arithmetic: exact integer scaling would put 0x7FFFFFFF of 2
    // at position 1 and 0xAAAAAAAA-like values on the lower side of a boundary, while the float
    // product reaches the next whole number.
    for (const Case& c : cases) {
        EXPECT_EQ(RandomTeam_PickIndex(c.r, c.n), c.position) << std::hex << c.r << " of " << std::dec << c.n;
    }
}

TEST(RandomTeamLists, PushPickRemoveFindAndTheSizeBound) {
    uint8_t list[4] = {};
    Rand_SetSeed(7);
    EXPECT_EQ(PickList(list, 4), 0);
    EXPECT_EQ(Rand_GetSeed(), Lcg(7)) << "an empty list still draws once";
    // The fourth push, 6, finds the count at 3 and is dropped, which the failed search for 6 below
    // confirms.
    for (int v : {9, 8, 7, 6}) {
        PushList(list, 4, v);
    }
    EXPECT_EQ(CountList(list, 4), 3) << "a list of 4 bytes holds 3 entries";
    EXPECT_EQ(FindList(list, 4, 8), 2);
    EXPECT_EQ(FindList(list, 4, 6), 0);
    // Removing 9 shifts 8 and 7 down to positions 1 and 2; removing 5, which is absent, must
    // change nothing.
    RemoveList(list, 4, 9);
    RemoveList(list, 4, 5);
    EXPECT_EQ(CountList(list, 4), 2);
    EXPECT_EQ(list[1], 8);
    EXPECT_EQ(list[2], 7);
    list[0] = 200;  // a count past the list's size reads only its own bytes
    EXPECT_EQ(CountList(list, 4), 3);
    // Passes by not crashing: a null list is ignored.
    PushList(nullptr, 4, 1);
}

// A record's text: species, level, moves, item, id, DV word, friendship, flags, stats, names.
std::string Describe(const CreatureRecord& r) {
    // One string per record, so a failed comparison shows the whole record at once. Only
    // stat_exp[0] is printed, as the builder gives all entries of a player's record the same
    // value.
    char text[256];
    std::snprintf(text, sizeof text, "%u L%u %u/%u/%u/%u i%u id%04X dv%04X f%u fl%u exp%u se%u pp%u/%u/%u/%u hp%u/%u %u %u %u %u %u %s %s",
                  r.species, r.level, r.moves[0], r.moves[1], r.moves[2], r.moves[3], r.held_item, r.trainer_id,
                  r.dv, r.friendship, r.flags, r.experience, r.stat_exp[0], r.pp[0], r.pp[1], r.pp[2], r.pp[3],
                  r.hp, r.max_hp, r.attack, r.defence, r.speed, r.special_attack, r.special_defence, r.nickname,
                  r.trainer_name);
    return text;
}

// Tests either call Build for a whole team or Between to prepare the state for a single step. Both
// belong inside Run, which loads the fragment and its tables and creates the session they work on.
class RandomTeams : public Testing::ScreenTest {
  protected:
    void SetUp() override {
        Testing::ScreenTest::SetUp();
        // Drops scripted answers left by an earlier test, which would otherwise be able to supply
        // this one's seed.
        KernelTesting::TheFakes().answers.clear();
        cart = Testing::ScreenCart({"species-tables", "random-teams"});
    }
    // Runs the body on the game thread with fragment81 loaded and a session of the mode and room.
    void Run(std::function<void()> body, uint16_t mode = 0x000, int32_t room = 1) {
        LoadCart(cart);
        // An ASSERT inside the lambda leaves only the lambda, so the body is skipped when the
        // fragment or the session is not there. The session must exist before its mode and room
        // are set.
        ASSERT_TRUE(RunOnGame([&] {
            ASSERT_TRUE(Testing::LoadFragment(kLinkRange_fragment81));
            ASSERT_NE(Session_CreateForMode(0), nullptr);
            Session_SetMode(mode);
            Session_SetRoom(room);
            body();
        }));
    }
    // Every species learns what the species tables give species 1.
    static void EveryoneLearns() {
        for (SpeciesFamily& f : gSpeciesFamilies) {
            f.learnset = gSpeciesFamilies[0].learnset;
        }
    }
    // A build with the fixed seed.
    void Build(CreatureRecord* team, uint8_t round, int32_t trainer, uint32_t seed) {
        // Scripted before the call because the builder asks for the roll ahead of its first draw;
        // the answer replaces the clock's seed.
        KernelTesting::TheFakes().Script("seeded_cup_roll", {seed});
        func_84302148(team, round, trainer);
    }
    // The state between members, as the member loop leaves it before member `done`.
    void Between(CreatureRecord* team, int32_t done, const RandomTeamTaste* taste) {
        // Zeroing gives class 0, the narrow learning test, no used types, a mean of 0 and empty
        // pools. It does not seed the generator, so tests that count draws do that themselves. The
        // first `done` records of the team must be filled in by the caller.
        TeamBuildState* s = RandomTeam_State();
        std::memset(s, 0, sizeof *s);
        std::memset(RandomTeam_Work(), 0, sizeof *RandomTeam_Work());
        s->memberCount = uint8_t(done);
        s->taste = taste;
        RandomTeam_SetTeam(team);
    }
    SynthCart::Cart cart;
};

TEST_F(RandomTeams, AFixedSeedGivesTheGoldenTeamAndItsDraws) {
    std::vector<std::string> first;
    int32_t draws = 0;
    Run([&] {
        EveryoneLearns();
        // The second build starts from a cleared team but from the globals the first one left, so
        // a difference would show state leaking between calls.
        for (int run = 0; run < 2; run++) {
            CreatureRecord team[6] = {};
            Build(team, 0, 0, 0x1234ABCD);
            // Read straight after the build, before anything else can draw.
            draws = DrawsSince(0x1234ABCD);
            std::vector<std::string> shown;
            for (const CreatureRecord& r : team) {
                shown.push_back(Describe(r));
            }
            if (run == 0) {
                first = shown;
            } else {
                EXPECT_EQ(shown, first) << "the same seed gives the same team";
            }
        }
    });
    // Two members found no species left outside the team's types: species 0, no moves.
    const std::vector<std::string> golden = {
        "108 L50 77/33/235/45 i111 idE892 dvCBE6 f13 fl0 exp125000 se51379 pp10/38/24/14 hp120/120 81 88 99 99 107  TEK3",
        "55 L50 33/235/73/76 i98 id841F dv21C3 f70 fl0 exp118720 se39976 pp38/24/6/9 hp165/165 62 116 82 128 83  TEK3",
        "95 L50 76/77/235/33 i117 id3E22 dv3276 f93 fl0 exp156250 se8519 pp9/10/24/38 hp196/196 129 123 123 117 112  TEK3",
        "14 L50 22/235/230/45 i110 idBC2F dv52D3 f22 fl0 exp143680 se34864 pp27/24/19/14 hp128/128 81 92 117 121 135  TEK3",
        "0 L50 0/0/0/0 i102 id5D9D dv4258 f215 fl0 exp125000 se23591 pp0/0/0/0 hp81/81 28 26 29 32 32  TEK3",
        "0 L50 0/0/0/0 i102 id9355 dv4CB0 f79 fl0 exp125000 se23591 pp0/0/0/0 hp81/81 28 36 35 24 24  TEK3",
    };
    // Checked outside Run, so a body that never ran leaves the list empty and fails here. The stat
    // experience can be worked back: species 55 shows 39976, which is (680 - 375) * 65535 / 500.
    // The two species 0 records share item 102, since a member without a species blocks no item.
    EXPECT_EQ(first, golden);
    // One draw is the taste and ten are the final shuffle; the other 81 belong to the members. A
    // change in this number means the order of draws has moved, even if a team happens to look
    // right.
    EXPECT_EQ(draws, 92);
}

TEST_F(RandomTeams, NoSharedItemsAndStatExperienceOnlyForAPlayersTeam) {
    Run([&] {
        EveryoneLearns();
        for (int32_t trainer : {0, 1}) {
            CreatureRecord team[6] = {};
            // A recognisable value that a trainer's build must leave in place and a player's build
            // must overwrite.
            for (CreatureRecord& r : team) {
                std::fill(std::begin(r.stat_exp), std::end(r.stat_exp), uint16_t(0x1111));
            }
            Build(team, 1, trainer, 0xC0FFEE);
            for (int a = 0; a < 6; a++) {
                const CreatureRecord& r = team[a];
                // Recomputed from the finished record, because the shuffle has moved the members
                // and the work area keeps only the last one's total.
                const uint16_t expected = trainer != 0 ? 0x1111 : uint16_t((680 - GetBaseTotal(r.species)) * 65535 / 500);
                for (uint16_t e : r.stat_exp) {
                    EXPECT_EQ(e, expected) << "trainer " << trainer << " species " << int(r.species);
                }
                for (int b = a + 1; b < 6; b++) {
                    // Pairs with a species 0 member are left out, as its item is not counted as
                    // held.
                    if (r.species != 0 && team[b].species != 0) {
                        EXPECT_NE(r.held_item, team[b].held_item) << "members " << a << " and " << b;
                    }
                }
            }
        }
    });
}

TEST_F(RandomTeams, ThePlayersTasteIsTheFirstDrawAndTheLearningTestFollowsTheMode) {
    Run([&] {
        CreatureRecord team[6] = {};
        for (uint32_t seed : {1u, 2u, 3u, 10u}) {
            Build(team, 0, 0, seed);
            // The first draws modulo 6 are 0, 5, 4 and 3 for these seeds, so four different tastes
            // are reached; for seed 1 the draw is 1015568748, a multiple of 6.
            EXPECT_EQ(RandomTeam_State()->taste, &gRandomTeamPlayerTastes[Lcg(seed) % 6]) << seed;
        }
        Session_SetRoom(2);
        // Room 2 is class 1, so round 3 lands on entry 11 of the trainer tastes.
        Build(team, 3, 1, 1);
        EXPECT_EQ(RandomTeam_State()->taste, &gRandomTeamTrainerTastes[8 + 3]);
        struct Case {
            uint16_t mode;
            bool second_round, wide;
        } cases[] = {{0x000, false, false}, {0x100, false, true}, {0x2FF, false, true}, {0x300, false, false},
                     {0x000, true, true}};
        for (const Case& c : cases) {
            Session_SetMode(c.mode);
            // Set or cleared for each case, so the flag of one case does not reach the next. The
            // last case has group 0 and is wide through the flag alone.
            c.second_round ? Session_SetFlags(1) : Session_ClearFlags(1);
            EXPECT_EQ(IsWideLearn(), c.wide) << std::hex << c.mode << " " << c.second_round;
        }
    });
}

TEST_F(RandomTeams, Species25DrawsOnceMoreAndTwoSpeciesHaveFixedMoves) {
    Run([&] {
        CreatureRecord team[6] = {};
        struct Case {
            uint8_t species, moves[4];
            int32_t draws;
        } cases[] = {{24, {0, 0, 0, 0}, 3}, {25, {0, 0, 0, 0}, 4}, {24, {5, 0, 0, 0}, 3}, {24, {5, 6, 0, 0}, 6},
                     {25, {5, 6, 7, 8}, 7}};
        // The base is three draws: trainer id, DV word and friendship. A second move adds three
        // for the move shuffle, and species 25 adds one, so species 25 with four moves takes 3 + 3
        // + 1 = 7. A single move is not shuffled and adds none.
        for (const Case& c : cases) {
            Between(team, 0, nullptr);
            CreatureRecord r{};
            r.species = c.species;
            r.level = 50;
            std::memcpy(r.moves, c.moves, 4);
            Rand_SetSeed(99);
            SetVintariNumbers(&r);
            EXPECT_EQ(DrawsSince(99), c.draws) << int(c.species) << " " << int(c.moves[1]);
            EXPECT_STREQ(r.trainer_name, "TEK3");
        }
        // The extra draw's low byte 0 sets the variant flag: a seed whose fourth draw ends in 0.
        uint32_t seed = 0;
        // Without moves the variant draw is the fourth. The low byte of a state depends only on
        // the low byte before it, and the step maps the 256 values one to one, so the search ends
        // within 256 seeds and seed + 1 is sure to give a nonzero byte.
        while ((Lcg(Lcg(Lcg(Lcg(seed)))) & 0xFF) != 0) {
            seed++;
        }
        for (uint32_t s : {seed, seed + 1}) {
            CreatureRecord r{};
            r.species = 25;
            Rand_SetSeed(s);
            SetVintariNumbers(&r);
            EXPECT_EQ(r.flags & kCreatureFlagVariant, s == seed ? kCreatureFlagVariant : 0) << s;
        }
        struct Fixed {
            uint8_t species, moves[4];
        } fixed[] = {{202, {68, 243, 219, 194}}, {132, {144, 0, 0, 0}}};
        // Slot 1 starts with a leftover move, so species 132 shows that the unused slots are
        // written with 0 and not merely skipped. The seed stays at 5 because fixed moves need no
        // choice.
        for (const Fixed& f : fixed) {
            CreatureRecord r{};
            r.species = f.species;
            r.moves[1] = 9;
            Rand_SetSeed(5);
            SetWaza(&r);
            EXPECT_EQ(std::vector<uint8_t>(r.moves, r.moves + 4), std::vector<uint8_t>(f.moves, f.moves + 4));
            EXPECT_EQ(DrawsSince(5), 0);
            EXPECT_EQ(CountList(RandomTeam_Work()->pools.mainLow, 80), 0) << "no pools were filled";
        }
    });
}

TEST_F(RandomTeams, TheFirstMemberTakesEveryCandidateTowardAndLaterOnesAreSteered) {
    Run([&] {
        CreatureRecord team[6] = {};
        Rand_SetSeed(5);
        // The null check comes before the reseeding, so the seed set here survives. The call also
        // leaves the team pointer null, which Between then replaces.
        func_84302148(nullptr, 0, 0);
        EXPECT_EQ(DrawsSince(5), 0) << "a null team draws nothing";

        Between(team, 0, &gRandomTeamPlayerTastes[1]);
        SetupVintariList(0);
        // The mean is 0, and neither a base total nor the reference is below 0, so all 109 entries
        // land in toward.
        EXPECT_EQ(CountList(RandomTeam_Work()->toward, 256), 18 * 6 + 1);
        EXPECT_EQ(CountList(RandomTeam_Work()->away, 256), 0);
        // A mean above the class's reference (330) prefers species below the mean; below it, the others.
        for (uint16_t mean : {uint16_t(340), uint16_t(300)}) {
            // Set up afresh for each mean, since the lists would otherwise keep the entries of the
            // previous pass.
            Between(team, 0, &gRandomTeamPlayerTastes[1]);
            RandomTeam_State()->baseTotalMean = mean;
            SetupVintariList(0);
            const uint8_t* toward = RandomTeam_Work()->toward;
            const uint8_t* away = RandomTeam_Work()->away;
            // Both lists must hold something, or the loops below would pass without checking a
            // single species.
            ASSERT_GT(CountList(toward, 256), 0);
            ASSERT_GT(CountList(away, 256), 0);
            for (int i = 1; i <= CountList(toward, 256); i++) {
                EXPECT_EQ(GetBaseTotal(toward[i]) < mean, mean > 330) << int(toward[i]) << " mean " << mean;
            }
            for (int i = 1; i <= CountList(away, 256); i++) {
                EXPECT_EQ(GetBaseTotal(away[i]) < mean, mean <= 330) << int(away[i]) << " mean " << mean;
            }
        }
        // A member of the team is no candidate, and neither is a species sharing a used type.
        team[0].species = 1;
        Between(team, 1, &gRandomTeamPlayerTastes[1]);
        // Set after Between, which clears the mask. Species 1 is refused as a finished member,
        // species 2 through its first type; with a mean of 0 a wrongly accepted one would show in
        // toward.
        RandomTeam_State()->typeMask = 1u << Type_ToDisplayIndex(Species_GetType1(2));
        SetupVintariList(1);
        EXPECT_EQ(FindList(RandomTeam_Work()->toward, 256, 1), 0);
        EXPECT_EQ(FindList(RandomTeam_Work()->toward, 256, 2), 0);
    });
}

TEST_F(RandomTeams, AMoveOfBothListsSitsInOnePoolOfEachAndIsTakenFromBoth) {
    Run([&] {
        CreatureRecord team[6] = {};
        Between(team, 0, &gRandomTeamPlayerTastes[1]);
        SetupLearnWaza(1);
        WazaPools& w = RandomTeam_Work()->pools;
        // Move 45 is sorted into a pool of each family, which sets up the double removal tested
        // further down.
        EXPECT_NE(FindList(w.mainLow, 80, 45), 0);
        EXPECT_NE(FindList(w.subLow, 90, 45), 0);
        EXPECT_EQ(FindList(w.once, 36, 235), 1);
        EXPECT_EQ(FindList(w.spare, 48, 76), 1);
        EXPECT_EQ(FindList(w.once, 36, 99), 0) << "not learnable with the narrow test";
        // Refilled by hand so that the only main candidate is 45 and the result does not depend on
        // a draw.
        std::memset(&w, 0, sizeof w);
        Fill(w.mainLow, {45});
        Fill(w.subLow, {74, 45});
        EXPECT_EQ(SetWaza1(), 45);
        // The move must leave the sub pool as well, or a later slot could take it a second time;
        // 74 stays as the only entry there.
        EXPECT_EQ(CountList(w.mainLow, 80), 0);
        EXPECT_EQ(CountList(w.subLow, 90), 1);
        EXPECT_EQ(w.subLow[1], 74);
    });
}

TEST_F(RandomTeams, TheSecondChoosersDualTypeRule) {
    // Species 2 has types 2 and 5; moves 20 and 41 are of type 2 and 5, 23 of 5, 30 of 12.
    struct Case {
        uint8_t species, first;
        int32_t move;
        bool removed;
    } cases[] = {{2, 23, 20, true}, {2, 20, 41, true}, {25, 23, 30, false}};
    // With species 2, a first move of type 5 asks for type 2 and gets 20, and a first move of type
    // 2 asks for type 5 and gets 41. Species 25 gets 30 from mainLow, where it stays listed.
    Run([&] {
        CreatureRecord team[6] = {};
        for (const Case& c : cases) {
            // The pools are rebuilt per case because a chosen move may be removed from them.
            Between(team, 0, &gRandomTeamPlayerTastes[1]);
            WazaPools& w = RandomTeam_Work()->pools;
            Fill(w.sub1, {20});
            Fill(w.main1, {20});
            Fill(w.sub2, {41});
            Fill(w.mainLow, {30});
            CreatureRecord r{};
            r.species = c.species;
            r.moves[0] = c.first;
            EXPECT_EQ(SetWaza2(&r), c.move) << int(c.species) << " " << int(c.first);
            const uint8_t* from = c.move == 20 ? w.sub1 : c.move == 41 ? w.sub2 : w.mainLow;
            // Size 80 is only an upper bound for the walk, so it also serves the 90-byte pools,
            // which hold one or two entries here.
            EXPECT_EQ(FindList(from, 80, c.move) == 0, c.removed);
            if (c.move == 20) {
                EXPECT_EQ(CountList(w.main1, 80), 0) << "taken from both pools of the pair";
            }
        }
    });
}

TEST_F(RandomTeams, CombinationCopiesGoToPoolsHoldingThePartnerUpToTheirSize) {
    Run([&] {
        CreatureRecord team[6] = {};
        Between(team, 0, nullptr);
        WazaPools& w = RandomTeam_Work()->pools;
        Fill(w.mainLow, {45});
        Fill(w.sub1, {7});
        // Fills the count byte with 45 too, so the next line has to follow it.
        std::memset(w.once, 45, sizeof w.once);
        w.once[0] = 34;  // one short of the pool's 35 entries
        // Move 33 has 45 as its partner and adds two copies: mainLow goes from 1 to 3 entries,
        // while sub1 has no 45 and stays at 1. Since a pick goes by position, each copy raises the
        // partner's chance.
        AddComboWaza(33);
        EXPECT_EQ(CountList(w.mainLow, 80), 3);
        EXPECT_EQ(w.mainLow[3], 45);
        EXPECT_EQ(CountList(w.sub1, 90), 1);
        EXPECT_EQ(CountList(w.once, 36), 35) << "the extra copy past the pool's size is dropped";
        AddComboWaza(34);
        EXPECT_EQ(CountList(w.mainLow, 80), 3) << "a move without an entry adds nothing";
    });
}

TEST_F(RandomTeams, TheOncePoolPicksAgainWhenAFinishedMemberHasTheMove) {
    Run([&] {
        CreatureRecord team[6] = {};
        team[0].species = 3;
        team[0].moves[0] = 77;
        team[0].moves[1] = 99;
        // Searches for seeds by the position their first draw picks from two entries: `held` for
        // 99, which the finished member knows, `fresh` for 235. Seed 0 draws 1013904223, about
        // 0.24 of the range, so it already serves as `held`.
        uint32_t held = 0, fresh = 0;
        while (RandomTeam_PickIndex(Lcg(held), 2) != 1) held++;
        while (RandomTeam_PickIndex(Lcg(fresh), 2) != 2) fresh++;
        struct Case {
            uint32_t seed;
            int32_t draws;
        } cases[] = {{held, 2}, {fresh, 1}};
        for (const Case& c : cases) {
            // A member count of 1 is what makes team[0] finished, so that its moves are compared.
            Between(team, 1, nullptr);
            WazaPools& w = RandomTeam_Work()->pools;
            Fill(w.once, {99, 235});
            Rand_SetSeed(c.seed);
            const int32_t move = SetWaza3();
            EXPECT_EQ(DrawsSince(c.seed), c.draws);
            EXPECT_EQ(FindList(w.once, 36, move), 0) << "the chosen move leaves the pool";
            EXPECT_EQ(CountList(w.once, 36), 1);
            // Only the direct pick has a known move. For the refused one the test fixes the second
            // draw and the single removal, not which entry came out.
            if (c.draws == 1) {
                EXPECT_EQ(move, 235);
            }
        }
    });
}

TEST_F(RandomTeams, ItemsRefusedByTypeAndTheAttemptCap) {
    Run([&] {
        const uint8_t types[][2] = {{20, 20}, {25, 1}, {3, 3}, {1, 9}, {1, 1}};
        for (int i = 0; i < 5; i++) {
            // A species has 22 bytes starting from species 1, with its two types at offsets 7 and
            // 8; i = 0 writes species 10.
            gSpeciesBase[22 * (10 + i - 1) + 7] = types[i][0];
            gSpeciesBase[22 * (10 + i - 1) + 8] = types[i][1];
        }
        struct Case {
            int32_t species, item;
            bool refused;
        } cases[] = {{10, 80, true}, {10, 79, false}, {11, 79, true}, {12, 74, true},
                     {13, 74, true}, {14, 74, false}, {14, 80, false}, {14, 79, false}};
        // Species 14, with type 1 twice, accepts all three items and is the control: the refusals
        // for 11 and 13, which also have type 1, must come from their other type.
        for (const Case& c : cases) {
            EXPECT_EQ(IsItemUnsuitable(c.species, c.item), c.refused) << c.species << " " << c.item;
        }
        // Every table gives item 110, which a finished member holds: no item, and one line.
        std::memset(gRandomTeamSmallItems, 110, sizeof gRandomTeamSmallItems);
        std::memset(gRandomTeamLargeItems, 110, sizeof gRandomTeamLargeItems);
        CreatureRecord team[6] = {};
        team[0].species = 3;
        team[0].held_item = 110;
        Between(team, 1, nullptr);
        CreatureRecord r{};
        r.species = 4;
        testing::internal::CaptureStderr();
        EXPECT_EQ(SetItem(&r), 0);
        const std::string err = testing::internal::GetCapturedStderr();
        // Counting newlines shows that the refused attempts are reported once together, not one by
        // one.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find("[randomteams]"), std::string::npos);
        team[0].species = 0;  // a member without a species holds nothing that counts
        Rand_SetSeed(1);
        // The held item is still 110, so its acceptance now shows that the species test alone
        // decides.
        EXPECT_EQ(SetItem(&r), 110);
    });
}

TEST_F(RandomTeams, RoomsAndRoundsOutsideTheTablesAreClampedWithALine) {
    struct Case {
        int32_t room;
        uint8_t round;
        uint8_t class_index, clamped_round;
        bool line;
    } cases[] = {{0, 0, 0, 0, true}, {6, 9, 3, 7, true}, {2, 3, 1, 3, false}, {4, 8, 3, 7, true}};
    Run([&] {
        CreatureRecord team[6] = {};
        // Room and round are clamped separately: room 6 becomes 4, so class 3, and round 9 becomes
        // 7. Room 4 with round 8 still writes the line for the round alone, and room 2 with round
        // 3 writes none.
        for (const Case& c : cases) {
            Session_SetRoom(c.room);
            testing::internal::CaptureStderr();
            // A trainer's team makes the taste lookup use both clamped values; the highest, 3 * 8
            // + 7, is entry 31.
            Build(team, c.round, 1, 1);
            const std::string err = testing::internal::GetCapturedStderr();
            EXPECT_EQ(RandomTeam_State()->classIndex, c.class_index) << c.room;
            EXPECT_EQ(RandomTeam_State()->round, c.clamped_round) << int(c.round);
            // Searches for the text instead of counting lines, so other messages of the build do
            // not disturb the result.
            EXPECT_EQ(err.find("outside the tables") != std::string::npos, c.line) << err;
        }
    });
}

TEST_F(RandomTeams, TableWalksStopAtTheEndOfTheirBlocks) {
    Run([&] {
        CreatureRecord team[6] = {};
        RandomTeamClass& k = gRandomTeamClasses[0];
        // Empties the other type lists, so the count below comes from type 0 alone.
        for (RandomTeamTypeList& t : k.types) {
            t.count = 0;
        }
        k.types[0].count = 200;
        k.types[0].species = gRandomTeamLargeItems + 7;  // three bytes before the block's end
        // The second pointer serves as an effect list without an end mark, so the search for move
        // 5 can stop only at the end of the block.
        RandomTeamTaste taste{gRandomTeamLargeItems + 9, gRandomTeamLargeItems};  // a one-byte plan, no 255
        Between(team, 0, &taste);
        SetupVintariList(1);  // past the plan: any type
        // The table claims 200 species but three bytes are readable, so exactly three candidates
        // may appear.
        EXPECT_EQ(CountList(RandomTeam_Work()->toward, 256), 3);
        EXPECT_FALSE(ChkTasteWaza(5));
        // Fills the table with 200, 201 and 202 in turn, leaving neither an entry for move 5 nor
        // an end mark. Move 201 in the pool would gain copies if the walk took one of these rows
        // for a match.
        for (size_t at = 0; at < sizeof gRandomTeamCombos; at++) {
            gRandomTeamCombos[at] = uint8_t(200 + at % 3);
        }
        Fill(RandomTeam_Work()->pools.mainLow, {201});
        AddComboWaza(5);
        EXPECT_EQ(CountList(RandomTeam_Work()->pools.mainLow, 80), 1) << "no entry of move 5, no end mark";
    });
}

}  // namespace

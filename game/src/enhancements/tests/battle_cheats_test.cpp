// The battle cheats and stat experience hooks over a bound BattleSetup of the tests' own, with the
// masks and limits given through their switches.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "enhancements/battle/battle_cheats.h"
#include "enhancements/battle/battle_stat_exp.h"
#include "battle_records/battle_records.h"
#include "fragments/battle/state/turn_records.h"
#include "game_link.h"
#include "host/address/link_tables.h"
#include "host/runtime/rt_env.h"

namespace {

// Each test gets its own zeroed setup with one level 50 creature of species 7 a side, both sides
// played by humans until a test sets trainerSpeech. Tests change the battle either through setup
// or through gBattle, which points into it after the bind.
class BattleCheats : public ::testing::Test {
protected:
    void SetUp() override {
        link_install(&game_link);
        // With base stats at zero, calculated stats come from level, DVs and stat experience
        // alone, which is what lets the tests name exact results such as 51 and 5.
        std::memset(gSpeciesBase, 0, sizeof gSpeciesBase);
        setup = std::make_unique<BattleSetupFields>();
        std::memset(setup.get(), 0, sizeof *setup);
        for (int side = 0; side < 2; side++) {
            BattleTeamFields& team = setup->teams[side];
            team.controllerCount = 1;
            // Side 0 is on port 0 and side 1 on port 1, so in a cheat's mask bit 0 means side 0
            // and bit 1 means side 1.
            team.firstPort = uint8_t(side);
            team.memberCount = 1;
            team.members[0].species = 7;
            team.members[0].level = 50;
            team.members[0].hp = team.members[0].max_hp = 100;
        }
        Battle_Bind(setup.get());
        enh_move_debug_battle = false;
        cheat_status_cure_reset();
        Env("PORT_CHEATS", "");
        Env("PORT_STATEXP", "");
    }
    void TearDown() override {
        enh_move_debug_battle = false;
        unsetenv("PORT_CHEATS");
        unsetenv("PORT_STATEXP");
        unsetenv("PORT_ENH_LOG");
        rt_env_reset_for_tests();
        // The bindings point into setup, which is destroyed with the fixture, so they are emptied
        // before the next test.
        gBattle = BattleBindings{};
    }
    static void Env(const char* name, const char* value) {
        setenv(name, value, 1);
        // Switch values are kept once read; without the reset a second Env in the same test would
        // have no effect.
        rt_env_reset_for_tests();
    }
    // The cheat's lines on standard error while f runs.
    template <typename F>
    static std::string Lines(F f) {
        testing::internal::CaptureStderr();
        f();
        return testing::internal::GetCapturedStderr();
    }
    std::unique_ptr<BattleSetupFields> setup;
};

TEST_F(BattleCheats, SideMasksExcludeDemoReplayAndComputerSides) {
    setup->teams[0].controllerCount = 2;
    setup->teams[0].secondPort = 6;  // port & 3
    // Port 0 gives bit 0, and port 6 & 3 = 2 gives bit 2: 1 + 4 = 5. Side 2 does not exist and
    // gets an empty mask.
    EXPECT_EQ(cheat_side_mask(0), 0x5);
    EXPECT_EQ(cheat_side_mask(1), 0x2);
    EXPECT_EQ(cheat_side_mask(2), 0);
    setup->teams[1].trainerSpeech = 3;
    EXPECT_EQ(cheat_side_mask(1), 0) << "computer side";
    setup->replayMode = 2;
    EXPECT_EQ(cheat_side_mask(0), 0) << "replay";
    // The mode leaves 2, the value that just gave the replay's zero, so that this zero is put down
    // to demoFlag.
    setup->replayMode = 1;
    setup->demoFlag = 1;
    EXPECT_EQ(cheat_side_mask(0), 0) << "demo";

    // All four port bits are set, yet the setup is still a demo, so the side has no ports for the
    // masks to match and the hook declines.
    Env("PORT_CHEATS", "InfiniteHp=15,InfinitePp=15,NeverMiss=15,NoStatus=15,FoeNeverHits=15");
    EXPECT_EQ(cheat_infinite_hp(0, 10), 0);
    // The debug switch is looked at before the masks: it works in this demo setup, for the
    // computer's side too, and further down with no masks at all.
    enh_move_debug_battle = true;
    EXPECT_EQ(cheat_infinite_hp(0, 10), 1) << "Move Debug forces four cheats for both sides";
    EXPECT_EQ(cheat_infinite_hp(1, 10), 1);
    EXPECT_EQ(cheat_infinite_pp(1), 1);
    EXPECT_EQ(cheat_never_miss(1), 1);
    EXPECT_EQ(cheat_foe_never_hits(1, 0), 0) << "not one of the four";
    Env("PORT_CHEATS", "");
    EXPECT_EQ(cheat_infinite_pp(0), 1) << "whatever the masks say";
}

TEST_F(BattleCheats, HooksActOnTheirSidesWithTheirLines) {
    // InfiniteHp, FoeNeverHits and NeverMiss are given to port 0 and InfinitePp to port 1, so
    // every hook has a side that acts and one that must stay silent. FoeNeverHits takes attacker,
    // then defender, and the mask is the defender's: (1, 0) misses because side 0 holds the cheat,
    // (0, 1) does not.
    Env("PORT_CHEATS", "InfiniteHp=1,InfinitePp=2,FoeNeverHits=1,NeverMiss=1");
    const struct {
        const char* name;
        // A plain function pointer is enough, as the lambdas capture nothing; each fixes its own
        // arguments, so hooks with different parameters share one table.
        int32_t (*hook)();
        int32_t result;
        const char* line;
    } cases[] = {
        {"hp side 0", [] { return cheat_infinite_hp(0, 25); }, 1,
         "[cheats] Infinite HP: side 0 took no damage (25, HP 100/100)\n"},
        {"hp damage 0", [] { return cheat_infinite_hp(0, 0); }, 0, ""},
        {"hp side 1", [] { return cheat_infinite_hp(1, 25); }, 0, ""},
        {"pp side 1", [] { return cheat_infinite_pp(1); }, 1, "[cheats] Infinite PP: side 1 spent no PP\n"},
        {"pp side 0", [] { return cheat_infinite_pp(0); }, 0, ""},
        {"foe misses", [] { return cheat_foe_never_hits(1, 0); }, 1,
         "[cheats] Opponent never hits: side 1's move missed\n"},
        {"own side", [] { return cheat_foe_never_hits(0, 0); }, 0, ""},
        {"defender without", [] { return cheat_foe_never_hits(0, 1); }, 0, ""},
        {"never miss", [] { return cheat_never_miss(0); }, 1,
         "[cheats] Your moves never miss: side 0 skipped the accuracy roll\n"},
        {"never miss side 1", [] { return cheat_never_miss(1); }, 0, ""},
    };
    for (const auto& c : cases) {
        // -1 is no expected result, so a hook that was not run cannot pass as a 0.
        int32_t result = -1;
        EXPECT_EQ(Lines([&] { result = c.hook(); }), c.line) << c.name;
        EXPECT_EQ(result, c.result) << c.name;
    }
}

TEST_F(BattleCheats, MoveFirstTurnsTheOrderOnlyForOneSide) {
    const struct {
        const char* masks;
        // Verdict 1 means side 0 acts first and 2 means side 1. When both sides hold the cheat the
        // game's pick stands but the line is still written; with no mask, or with a verdict of 3,
        // the value passes through without a line.
        int32_t verdict;
        int32_t result;
        const char* line;
    } cases[] = {
        {"MoveFirst=2", 1, 2, "[cheats] Always your turn first: side 1 acts first (the game picked side 0)\n"},
        {"MoveFirst=1", 1, 1, "[cheats] Always your turn first: side 0 acts first (the game picked side 0)\n"},
        {"MoveFirst=3", 2, 2, "[cheats] Always your turn first: side 1 acts first (the game picked side 1)\n"},
        {"MoveFirst=0", 2, 2, ""},
        {"MoveFirst=1", 3, 3, ""},
    };
    for (const auto& c : cases) {
        Env("PORT_CHEATS", c.masks);
        int32_t result = 0;
        EXPECT_EQ(Lines([&] { result = cheat_move_first(c.verdict); }), c.line) << c.masks << " " << c.verdict;
        EXPECT_EQ(result, c.result) << c.masks << " " << c.verdict;
    }
}

TEST_F(BattleCheats, StatusCureGivesBackTheStatCutsAndClearsTheHudWhenPlayed) {
    Env("PORT_CHEATS", "NoStatus=1");
    BattleFighter& fighter = *gBattle.fighter[0];
    // Paralysis and burn together make the 50 that the expected line prints in hexadecimal.
    gBattle.member[0]->status = kStatusParalysis | kStatusBurn;
    // Paralysis leaves a quarter of Speed and burn half of Attack. Undoing them gives 300 * 4 =
    // 1200 and 600 * 2 = 1200, both held at 999.
    fighter.stats[2] = 300;
    fighter.stats[0] = 600;
    fighter.substatus17 = kSub17BadPoison;
    // The confusion flag in substatus15 is not set, so the line says confused 0, but the leftover
    // turn count must be cleared all the same.
    fighter.confusionTurns = fighter.badPoisonCount = 4;
    gBattle.card[0].status = gBattle.member[0]->status;
    // The cure notes the ring's write position as its mark. The fighter is cured at once, while
    // the HUD keeps its status until the presentation reaches record 7; records 30 and 6 must not
    // release it.
    gTurnRing.writeIndex = 7;
    EXPECT_EQ(Lines([] { cheat_no_status(0); }), "[cheats] Status always good: side 0 status 50 confused 0 toxic 1 cured\n");
    EXPECT_EQ(fighter.stats[2], 999);
    EXPECT_EQ(fighter.stats[0], 999);
    EXPECT_EQ(gBattle.member[0]->status, 0);
    EXPECT_EQ(fighter.substatus17, 0);
    EXPECT_EQ(fighter.confusionTurns + fighter.badPoisonCount, 0);
    cheat_status_cure_played(30);
    cheat_status_cure_played(6);
    EXPECT_NE(gBattle.card[0].status, 0) << "the cure's record is not played yet";
    cheat_status_cure_played(7);
    EXPECT_EQ(gBattle.card[0].status, 0);

    // Only confused: cured, no mark, so the sync leaves the HUD alone.
    fighter.substatus15 = kSub15Confused;
    // Put there by hand so that an unwanted clearing would show.
    gBattle.card[0].status = 0x08;
    EXPECT_EQ(Lines([] { cheat_no_status(0); }), "[cheats] Status always good: side 0 status 00 confused 1 toxic 0 cured\n");
    EXPECT_EQ(fighter.substatus15, 0);
    // Phase and ring position both allow the sync to clear here, so only the missing mark can hold
    // it back.
    gBattlePhase = 1;
    gTurnRing.readIndex = gTurnRing.writeIndex;
    cheat_status_cure_sync();
    EXPECT_EQ(gBattle.card[0].status, 0x08);
    EXPECT_EQ(Lines([] { cheat_no_status(0); }), "") << "nothing to cure";

    // A cure on side 1's turn without the cheat does nothing; side 0's mark clears at the sync.
    gBattle.member[1]->status = kStatusPoison;
    // NoStatus=1 covers port 0 alone, so side 1 keeps its poison.
    cheat_no_status(1);
    EXPECT_EQ(gBattle.member[1]->status, kStatusPoison);
    gBattle.member[0]->status = kStatusPoison;
    Lines([] { cheat_no_status(0); });
    gBattle.card[0].status = kStatusPoison;
    // The sync needs phase 1 and a ring played to its end. The phase is still 1 from above, so
    // read position 3 against write position 7 is the only thing in the way; then the ring is
    // caught up and the phase is made the obstacle instead.
    gTurnRing.readIndex = 3;
    cheat_status_cure_sync();
    EXPECT_NE(gBattle.card[0].status, 0) << "records still to play";
    gTurnRing.readIndex = gTurnRing.writeIndex;
    gBattlePhase = 2;
    cheat_status_cure_sync();
    EXPECT_NE(gBattle.card[0].status, 0) << "not in command input";
    gBattlePhase = 1;
    cheat_status_cure_sync();
    EXPECT_EQ(gBattle.card[0].status, 0);
}

TEST_F(BattleCheats, PerfectAndMinimumStatsUnlessBothHold) {
    // Base stats 0: perfect is (30 + 63) * 50 / 100 + 5, minimum 5.
    const struct {
        const char* masks;
        int32_t side;
        // Division rounds down: 93 * 50 / 100 is 46, plus 5 makes 51. The 77 rows mean untouched,
        // since that is the value filled in before each call. FoeMinStats belongs to the other
        // side, so in the last row side 1 is hit by its own perfect stats and by side 0's minimum,
        // and neither applies.
        uint16_t stat;
        const char* line;
    } cases[] = {
        {"PerfectStats=1", 0, 51, "[cheats] Perfect stats: side 0 species 7 L50 Atk 51 Def 51 Spd 51 SpA 51 SpD 51\n"},
        {"FoeMinStats=1", 1, 5,
         "[cheats] Opponent minimum stats: side 1 species 7 L50 Atk 5 Def 5 Spd 5 SpA 5 SpD 5\n"},
        {"FoeMinStats=1", 0, 77, ""},
        {"PerfectStats=2,FoeMinStats=1", 1, 77, ""},
    };
    for (const auto& c : cases) {
        Env("PORT_CHEATS", c.masks);
        BattleFighter& fighter = *gBattle.fighter[c.side];
        for (int i = 0; i < 5; i++) fighter.stats[i] = fighter.baseStats[i] = 77;
        EXPECT_EQ(Lines([&] { cheat_battle_stats(c.side); }), c.line) << c.masks;
        for (int i = 0; i < 5; i++) {
            EXPECT_EQ(fighter.stats[i], c.stat) << c.masks << " stat " << i;
            EXPECT_EQ(fighter.baseStats[i], c.stat) << c.masks << " stat " << i;
        }
        EXPECT_EQ(gBattle.member[c.side]->max_hp, 100) << "HP never changes";
    }
}

TEST_F(BattleCheats, StatExpClampsRentalsAndOpponentsAndKeepsTheirRanges) {
    BattleTeamFields& human = setup->teams[0];
    BattleTeamFields& computer = setup->teams[1];
    computer.trainerSpeech = 1;
    human.memberCount = 2;
    human.members[0].flags = 0x04;  // rental
    human.members[0].stat_exp[3] = 5000;
    // The same creature twice, with and without the rental flag, so any difference in the results
    // comes from ownership.
    human.members[1] = human.members[0];
    human.members[1].flags = 0;  // the player's own
    computer.memberCount = 3;
    computer.members[0].stat_exp[1] = 40000;
    computer.members[1] = computer.members[0];
    // 150 + 81 - 120 is 111, which must be cut to 81. The first member goes from 100 of 100 to 81
    // of 81.
    computer.members[1].hp = 150;
    computer.members[1].max_hp = 120;  // 150 + 81 - 120 is above the new maximum
    // Species 0 is an empty slot, for which no range may be reported later.
    computer.members[2].species = 0;
    // The fields are the rental's lower and upper limit, then the opponent's. A C puts a limit in
    // force, so the last field sets none: 40000 stays and the upper limit is reported as -1.
    Env("PORT_STATEXP", "C1000,C2000,C30000,0");
    void* teams[2] = {&human, &computer};
    stat_exp_apply(teams);

    // Untrained stats rise from 0 to 1000, and the 5000 at index 3 falls to 2000.
    const uint16_t rental[5] = {1000, 1000, 1000, 2000, 1000};
    const uint16_t opponent[5] = {30000, 40000, 30000, 30000, 30000};
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(human.members[0].stat_exp[i], rental[i]) << i;
        EXPECT_EQ(human.members[1].stat_exp[i], i == 3 ? 5000 : 0) << "own creature " << i;
        EXPECT_EQ(computer.members[0].stat_exp[i], opponent[i]) << "only a lower limit " << i;
    }
    const CreatureRecord& c = computer.members[0];
    EXPECT_EQ(c.max_hp, Creature_CalcStat(0, 7, 30000, 50, 0));
    EXPECT_EQ(c.attack, Creature_CalcStat(1, 7, 40000, 50, 0));
    EXPECT_EQ(c.special_defence, Creature_CalcStat(5, 7, 30000, 50, 0));
    EXPECT_EQ(c.hp, 100 + c.max_hp - 100) << "full HP follows the maximum";
    EXPECT_EQ(computer.members[1].hp, computer.members[1].max_hp) << "kept at the new maximum";

    int16_t lower = 0, upper = 0;
    EXPECT_TRUE(stat_exp_assumption(0, 0, &lower, &upper));
    EXPECT_EQ(lower, 1000);
    EXPECT_EQ(upper, 2000);
    // The player's own creature is not clamped, so nothing may be assumed about it.
    EXPECT_FALSE(stat_exp_assumption(0, 1, &lower, &upper));
    EXPECT_TRUE(stat_exp_assumption(1, 1, &lower, &upper));
    EXPECT_EQ(lower, 30000);
    EXPECT_EQ(upper, -1);
    EXPECT_FALSE(stat_exp_assumption(1, 2, &lower, &upper));
    // A side or slot outside the battle answers false like an empty one.
    EXPECT_FALSE(stat_exp_assumption(2, 0, &lower, &upper));
    EXPECT_FALSE(stat_exp_assumption(0, 12, &lower, &upper));
    EXPECT_EQ(upper, -1);
    EXPECT_TRUE(stat_exp_opponent_assumption(&lower, &upper));
    EXPECT_EQ(lower, 30000);

    // A replayed battle changes nothing and forgets the ranges.
    setup->replayMode = 2;
    // With the limits still set, a value of 7 would be raised to 30000 if the replay were not left
    // alone.
    computer.members[0].stat_exp[0] = 7;
    stat_exp_apply(teams);
    EXPECT_EQ(computer.members[0].stat_exp[0], 7);
    EXPECT_FALSE(stat_exp_assumption(1, 0, &lower, &upper));
}

TEST_F(BattleCheats, StatExpHpChangeCannotWrap) {
    BattleTeamFields& computer = setup->teams[1];
    computer.trainerSpeech = 1;
    CreatureRecord& c = computer.members[0];
    c.hp = 1;
    // With no experience the new maximum is 60, and 1 + 60 - 60000 is -59939. Cut to 16 bits that
    // would read as 5597 and pass for plenty of HP, so the sum has to be limited before it is
    // stored.
    c.max_hp = 60000;  // the new maximum is far lower
    // Both opponent limits are 0, which forces the stat experience to 0; the rental fields are
    // left empty.
    Env("PORT_STATEXP", ",,C0,C0");
    // A null team is passed on purpose: the call has to skip it and still handle the other side.
    void* teams[2] = {nullptr, &computer};
    stat_exp_apply(teams);
    EXPECT_EQ(c.hp, 1) << "never below 1";
    c.hp = 0;
    stat_exp_apply(teams);
    EXPECT_EQ(c.hp, 0) << "a fainted creature stays fainted";
}

}  // namespace

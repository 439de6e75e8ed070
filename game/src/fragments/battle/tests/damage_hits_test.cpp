// Damage, hit checks, HP changes, pre-move checks and the end of a turn on synthetic fighters.
#include "rules_fixture.h"

#include <cstdlib>

#include "data/rules.h"
#include "host/address/address.h"
#include "host/enhancements/EnhancementSettings.h"
#include "host/runtime/rt_env.h"

#include "fragments/battle/base/battle_trace.h"
#include "fragments/battle/rules/damage.h"
#include "fragments/battle/rules/end_of_turn.h"
#include "fragments/battle/rules/hit_checks.h"
#include "fragments/battle/rules/hp_changes.h"
#include "fragments/battle/rules/pre_move.h"
#include "fragments/battle/rules/stat_stages.h"

namespace {

using KernelTesting::Recorder;
using KernelTesting::TheFakes;

using DamageTest = RulesTest;

// The expected sum is level factor * power * attack / defence / 50, added to what damage already
// holds, plus 2. A running value of 997 or 998 passes and gains the 2, while 999 or more comes out
// as 998, so the largest result here is 1000.
TEST_F(DamageTest, BaseFormulaEndsAndLevelFactors) {
    struct Case {
        const char* name;
        int32_t already;
        int32_t expected;
    } cases[] = {{"997 gives 999", 997, 999}, {"998 gives 1000", 998, 1000}, {"999 gives 998", 999, 998},
                 {"more gives 998", 5000, 998}};
    for (const Case& c : cases) {
        gBattleMove.movePower = 0;  // the formula adds nothing: only the value already there counts
        gBattleMove.defenseStat = 1;
        gBattleMove.damage = c.already;
        gBattleMove.movePower = 1;
        // An attack of 0 makes the product zero whatever the power is, so the result shows just
        // the cap and the closing 2.
        gBattleMove.attackStat = 0;
        Battle_CalcDamage();
        EXPECT_EQ(gBattleMove.damage, c.expected) << c.name;
    }
    // The level factor is level * 2 / 5 + 2 in whole numbers: level 100 gives 42 and level 1 gives
    // 2. Power 50 cancels the division by 50 and the equal stats cancel each other, so the results
    // are 44 and 4.
    for (auto [level, factor] : {std::pair{100, 42}, std::pair{1, 2}}) {
        // The formula adds to the value already there, so without this reset the second level
        // would start from the first one's 44.
        gBattleMove.damage = 0;
        gBattleMove.movePower = 50;
        gBattleMove.attackStat = 100;
        gBattleMove.defenseStat = 100;
        gBattleMove.attackerLevel = uint8_t(level);
        Battle_CalcDamage();
        EXPECT_EQ(gBattleMove.damage, 50 * factor / 50 + 2) << level;
    }
}

// On a critical hit the attacker's attack stage is compared with the defender's defence stage. A
// higher attack stage keeps the staged stats and the screen; a tie drops both and falls back to
// the base stats.
TEST_F(DamageTest, CriticalHitsAndTheStages) {
    SetMove(33, 0, 40, 0);
    Use(33);
    Fighter(0).stats[0] = 200;
    Fighter(1).stats[1] = 50;
    Team(1).sideConditions = kSidePhysicalScreen;
    gBattleMove.critical = 1;
    Fighter(0).statStages[0] = 9;
    Fighter(1).statStages[1] = 5;  // lower: stages and screen kept
    BattleCmd_SelectDamageStats();
    EXPECT_EQ(gBattleMove.attackStat, 200);
    // The staged defence of 50 is doubled by the physical screen. The 100 expected after the tie
    // comes by another route, from the base stat with the screen ignored.
    EXPECT_EQ(gBattleMove.defenseStat, 100);
    Fighter(1).statStages[1] = 9;  // equal: the base stats, no screen
    BattleCmd_SelectDamageStats();
    EXPECT_EQ(gBattleMove.attackStat, 100);
    EXPECT_EQ(gBattleMove.defenseStat, 100);
}

TEST_F(DamageTest, SpreadSelfHitAndReturnDouble) {
    // Out of 255, a factor of 217 takes 2 down to 1, whereas 100 would take it to 0, so the first
    // scripted byte cannot be the factor. A damage of 1 would truncate to 0 even with 217 and has
    // to stay 1.
    for (auto [damage, expected] : {std::pair{1, 1}, std::pair{2, 1}}) {
        Random({100, 217});
        gBattleMove.damage = damage;
        BattleCmd_RandomSpread();
        EXPECT_EQ(gBattleMove.damage, expected) << damage;
    }
    // The self-hit keeps the last move's effect: effect 7 halves the defence.
    for (int effect : {0, 7}) {
        // HP is refilled so that both effects start from the same state, whatever the first
        // self-hit took.
        Member(0).hp = 200;
        gBattleMove.moveEffect = uint8_t(effect);
        Battle_ConfusionSelfHit();
        EXPECT_EQ(gBattleMove.defenseStat, effect == 7 ? 50 : 100) << effect;
    }
    SetMove(20, 0, 60, 0);
    SetMove(21, 0, 60, 21);
    // Three things make the move fail: the user's side moved first, the move taken was 68, or its
    // type was a special one (move 21 has type 21). What remains is a physical hit taken earlier
    // in the turn, where 30 becomes 60.
    struct Case {
        const char* name;
        uint8_t taken;
        int first;
        bool doubled;
    } cases[] = {{"moved first", 20, 0, false}, {"move 68", 68, 1, false}, {"a special move", 21, 1, false},
                 {"a physical hit", 20, 1, true}};
    for (const Case& c : cases) {
        Fighter(1).lastMoveTaken = c.taken;
        gBattleMove.firstMover = uint8_t(c.first);
        gBattleMove.damage = 30;
        BattleCmd_ReturnDoubleDamage();
        // moveFailed is not cleared between the rows, so the 0 in the last one has to be written
        // by the command itself after three failures.
        EXPECT_EQ(gBattleMove.moveFailed, c.doubled ? 0 : 1) << c.name;
        EXPECT_EQ(gBattleMove.damage, c.doubled ? 60 : 30) << c.name;
    }
}

TEST_F(DamageTest, ConditionFactorAndLowHpFaults) {
    // The table is made of rows of three bytes, condition, type and factor in tenths, closed by
    // 255. The first row means that condition 1 multiplies type 10 by 1.5.
    Put(0x84185400, {1, 10, 15, 2, 20, 5, 3, 9, 0, 255});
    // Results truncate: 7 * 15 / 10 is 10 and 5 * 5 / 10 is 2. A matching row that would give 0 is
    // raised to 1, as with 1 * 5 / 10 or a factor of 0, but damage that was 0 beforehand stays 0.
    // Type 11 has no row, so 40 is unchanged.
    struct Case {
        int32_t damage;
        uint8_t condition, type;
        int32_t expected;
    } cases[] = {{7, 1, 10, 10}, {5, 2, 20, 2}, {1, 2, 20, 1}, {8, 3, 9, 1}, {40, 1, 11, 40}, {0, 1, 10, 0}};
    for (const Case& c : cases) {
        int32_t damage = c.damage;
        Battle_ApplyConditionFactor(&damage, c.condition, c.type);
        EXPECT_EQ(damage, c.expected) << c.damage << " " << int(c.condition);
    }
    // The walk stops at the end of its block even without an end mark.
    std::memset(image_.data() + (0x84185400 - kLink), 1, 16);
    int32_t damage = 7;
    Battle_ApplyConditionFactor(&damage, 9, 9);
    EXPECT_EQ(damage, 7);

    EXPECT_EQ(Battle_LowHpPower(0, 0), 200);  // a maximum HP of 0 counts as 1
    EXPECT_EQ(Battle_LowHpPower(50, 0), 20);   // beyond every threshold: the last power
    // The table holds pairs of a threshold and a power, running from 200 at the lowest HP down to
    // 20. Full HP gets the last power.
    Put(0x84185448, {1, 200, 4, 150, 9, 100, 16, 80, 32, 40, 40, 20});
    EXPECT_EQ(Battle_LowHpPower(200, 200), 20);
    gBattleMove.moveEffect = 88;
    Member(0).level = 0;
    // The values 0 and 2 lie on either side of the expected damage and come before it in the
    // script, so neither may end up as the result.
    Random({0, 2, 1});
    BattleCmd_SpecialDamage();
    EXPECT_EQ(gBattleMove.damage, 1);  // a level of 0 counts as 1
}

// Fixed damage: moves 82 and 49 do theirs only under the rules' flag (bit 27 of the flag word).
TEST_F(DamageTest, FixedDamageUnderTheRulesFlag) {
    // The set-up points at the rules until the test clears the pointer at its end.
    const auto rules = std::make_unique<RulesRecord>();
    setup_->rules = rules.get();
    // With effect 41 the move's power is dealt directly as damage, 40 here. Without the flag,
    // moves 82 and 49 fail with damage 0, while move 50 works regardless, which shows that the
    // restriction goes by move id and not by effect.
    struct Case {
        uint8_t move;
        bool flag;
        int32_t damage;
        uint8_t failed;
    } cases[] = {{82, false, 0, 1}, {49, false, 0, 1}, {82, true, 40, 0}, {50, false, 40, 0}};
    for (const Case& c : cases) {
        rules->flags = c.flag ? 1u << 27 : 0;
        gBattleMove.moveEffect = 41;
        gBattleMove.moveId = c.move;
        gBattleMove.movePower = 40;
        gBattleMove.moveFailed = 0;
        BattleCmd_SpecialDamage();
        EXPECT_EQ(gBattleMove.damage, c.damage) << int(c.move) << c.flag;
        EXPECT_EQ(gBattleMove.moveFailed, c.failed) << int(c.move) << c.flag;
    }
    // The record belongs to this function's unique_ptr and dies when the test returns, so the
    // set-up must let go of it first. A failed EXPECT still reaches this line; an ASSERT placed
    // above would return early and leave the pointer dangling.
    setup_->rules = nullptr;
}

using HitTest = RulesTest;

TEST_F(HitTest, AccuracyStagesItemsAndTheRoll) {
    // A hit needs a roll strictly below the final accuracy: 99 hits against 100. An item parameter
    // of 120 takes 100 down to 0 instead of wrapping round, and then even a roll of 0 misses.
    // Stage 7 is neutral, so an evasion of 9 is two steps up.
    struct Case {
        const char* name;
        uint8_t accuracy, acc_stage, eva_stage, sub13;
        uint8_t item_param;
        uint8_t roll;
        bool hits;
    } cases[] = {
        {"255 at neutral stages", 255, 7, 7, 0, 0, 254, true},
        {"a raised evasion brings 255 down", 255, 7, 9, 0, 0, 254, false},
        {"an identified defender ignores the stages", 255, 7, 13, kSub13Identified, 0, 254, true},
        {"a roll below the accuracy hits", 100, 7, 7, 0, 0, 99, true},
        {"an item can bring it to 0", 100, 7, 7, 0, 120, 0, false},
    };
    SetItem(60, 77, 0);
    for (const Case& c : cases) {
        gBattleMove.moveAccuracy = c.accuracy;
        gBattleMove.moveFailed = 0;
        Fighter(0).statStages[5] = c.acc_stage;
        Fighter(1).statStages[6] = c.eva_stage;
        Fighter(1).substatus13 = c.sub13;
        // Item ids start at 1 and a record takes three entries, so the parameter of item 60 sits
        // at 59 * 3 + 1 = 178.
        gItemRecords[(60 - 1) * 3 + 1] = c.item_param;
        gBattleMove.defenderItem = c.item_param != 0 ? 60 : 0;
        Random({c.roll});
        BattleCmd_CheckHit();
        EXPECT_EQ(gBattleMove.moveFailed == 0, c.hits) << c.name;
    }
    // The cross-check's roll of 0 hits anything above 0.
    BattleTraceHooks hooks{};
    hooks.hit = [](uint32_t) -> uint32_t { return 0; };
    Battle_SetTraceHooks(hooks);
    gBattleMove.moveAccuracy = 1;
    gBattleMove.moveFailed = 0;
    gBattleMove.defenderItem = 0;
    // A drawn 200 would miss against an accuracy of 1, so the hit proves that the hook's value
    // replaced the draw.
    Random({200});
    BattleCmd_CheckHit();
    EXPECT_EQ(gBattleMove.moveFailed, 0);
    // The hooks outlive the test body, so leaving them set would turn the rolls of later tests
    // into 0.
    Battle_SetTraceHooks(BattleTraceHooks{});
}

TEST_F(HitTest, KnockOutAgainstHigherLevelAndCrashDamage) {
    Member(1).level = 60;
    BattleCmd_OneHitKnockOut();
    EXPECT_EQ(gBattleMove.moveFailed, 1);
    // The critical field doubles as a result code here: 255 marks the failed knock-out, and the
    // failure text then reports message 191.
    EXPECT_EQ(gBattleMove.critical, 255);
    BattleCmd_FailureText();
    EXPECT_EQ(Messages(), std::vector<int>{191});

    // Clears the recorded messages so that the 191 above does not show up in the next comparison.
    TurnRec_Reset();
    // Effect 45 hurts its user on a miss. The hit check must therefore leave the damage in place,
    // because the failure text derives the crash from it: 80 / 8 = 10, taking 200 HP to 190.
    gBattleMove.moveEffect = 45;
    gBattleMove.moveFailed = 0;
    gBattleMove.damage = 80;
    gBattleMove.moveAccuracy = 10;
    Random({200});
    BattleCmd_CheckHit();
    EXPECT_EQ(gBattleMove.damage, 80);  // kept through the miss
    BattleCmd_FailureText();
    EXPECT_EQ(Member(0).hp, 190);  // an eighth
    EXPECT_EQ(Messages(), (std::vector<int>{85, 38}));
}

using HpTest = RulesTest;

TEST_F(HpTest, SurvivalDecoyAndStoredDamage) {
    SetItem(70, 79, 100);
    // Bracing leaves 1 HP and sets survival kind 1. The item does the same with kind 2 when the
    // draw is below its parameter of 100, so 99 saves and 100 does not. A decoy whose 30 HP equal
    // the damage breaks, giving decoy result 2, and the HP behind it stay at 20.
    struct Case {
        const char* name;
        uint16_t hp;
        uint8_t sub13, sub16, item, critical, roll;
        int32_t damage;
        uint16_t hp_after;
        uint8_t survival, decoy;
    } cases[] = {
        {"braced at 1 HP", 1, kSub13Braced, 0, 0, 0, 0, 30, 1, 1, 0},
        {"a knock-out into a braced defender", 50, kSub13Braced, 0, 0, 2, 0, 65535, 1, 1, 0},
        {"the survival item's draw", 20, 0, 0, 70, 0, 99, 30, 1, 2, 0},
        {"the item's draw fails", 20, 0, 0, 70, 0, 100, 30, 0, 0, 0},
        {"a decoy with exactly the damage", 20, 0, kSub16Decoy, 0, 0, 0, 30, 20, 0, 2},
    };
    for (const Case& c : cases) {
        Member(1).hp = c.hp;
        Fighter(1).substatus13 = c.sub13;
        Fighter(1).substatus16 = c.sub16;
        Fighter(1).decoyHp = 30;
        Fighter(1).storedDamage = 0;
        gBattleMove.defenderItem = c.item;
        gBattleMove.critical = c.critical;
        gBattleMove.damage = c.damage;
        Random({c.roll});
        BattleCmd_ApplyDamage();
        EXPECT_EQ(Member(1).hp, c.hp_after) << c.name;
        EXPECT_EQ(gBattleMove.survivalKind, c.survival) << c.name;
        EXPECT_EQ(gBattleMove.decoyResult, c.decoy) << c.name;
        // A critical value of 2 stands for a knock-out. When bracing stops it the mark must be
        // cleared as well.
        if (c.critical == 2) {
            EXPECT_EQ(gBattleMove.critical, 0) << c.name;
        }
        EXPECT_EQ(Battle_GetRandomIndex(), c.item != 0 ? 1 : 0) << c.name;  // drawn on every hit
    }
    // Infinite HP: nothing taken, the stored damage still grows.
    Member(1).hp = 100;
    Fighter(1).substatus13 = Fighter(1).substatus16 = 0;
    gBattleMove.defenderItem = 0;
    gBattleMove.damage = 30;
    TheFakes().Script("cheat_infinite_hp", {1});
    BattleCmd_ApplyDamage();
    EXPECT_EQ(Member(1).hp, 100);
    EXPECT_EQ(gBattleMove.damageDealt, 0);
    // storedDamage is not reset after the loop, so exactly 30 also shows that the decoy row stored
    // nothing.
    EXPECT_EQ(Fighter(1).storedDamage, 30u);
    EXPECT_EQ(Recorder::Get().Count("cheat_infinite_hp 1 30"), 1);
}

TEST_F(HpTest, RecoilHazardAndTheCheatsSkipped) {
    Member(1).hp = 0;
    gBattleMove.damage = 40;
    BattleCmd_Recoil();
    EXPECT_EQ(Member(0).hp, 200);  // the hit emptied the side
    Member(1).hp = 10;
    // The count is taken before the second recoil and compared afterwards, so the check does not
    // depend on earlier calls. The recoil is a quarter of the damage, 40 / 4 = 10, which is the
    // amount a query would carry.
    int before = Recorder::Get().Count("cheat_infinite_hp 0 10");
    BattleCmd_Recoil();
    EXPECT_EQ(Member(0).hp, 190);
    EXPECT_EQ(Recorder::Get().Count("cheat_infinite_hp 0 10"), before);  // recoil never asks

    Team(1).sideConditions = kSideHazard;
    // An eighth of 7 truncates to 0, with no minimum of 1: the HP stay at 10, yet message 113 is
    // still recorded.
    Member(1).max_hp = 7;
    TurnRec_Reset();
    Battle_EntryHazardDamage(1);
    EXPECT_EQ(Member(1).hp, 10);
    EXPECT_EQ(Messages(), std::vector<int>{113});
}

using PreMoveTest = RulesTest;

TEST_F(PreMoveTest, SleepFreezeConfusionParalysisAndDisable) {
    // A sleep count of 3 drops to 2 even when move 173 or 214 may be used, and a count of 1 wakes
    // the fighter in time to act. Confusion on its last turn ends without a draw. Paralysis stops
    // the move on a draw below 63. With confusion and infatuation together, two draws are used up.
    struct Case {
        const char* name;
        uint8_t status, sub13, sub15, chosen, confusion, disable;
        std::initializer_list<uint8_t> bytes;
        bool acts;
        int draws;
    } cases[] = {
        {"asleep", 3, 0, 0, 33, 0, 0, {}, false, 0},
        {"asleep with move 173", 3, 0, 0, 173, 0, 0, {}, true, 0},
        {"asleep with move 214", 3, 0, 0, 214, 0, 0, {}, true, 0},
        {"waking and acting", 1, 0, 0, 33, 0, 0, {}, true, 0},
        {"confusion ends without a self-hit", 0, 0, kSub15Confused, 33, 1, 0, {}, true, 0},
        {"paralysis on 62", kStatusParalysis, 0, 0, 33, 0, 0, {62}, false, 1},
        {"paralysis on 63", kStatusParalysis, 0, 0, 33, 0, 0, {63}, true, 1},
        {"a disable expiring in time", 0, 0, 0, 33, 0, 1, {}, true, 0},
        {"confused and infatuated", 0, kSub13Infatuated, kSub15Confused, 33, 3, 0, {200, 10}, true, 2},
    };
    for (const Case& c : cases) {
        Member(0).status = c.status;
        Member(0).hp = 200;
        Fighter(0).substatus13 = c.sub13;
        Fighter(0).substatus15 = c.sub15;
        Fighter(0).confusionTurns = c.confusion;
        Fighter(0).disableTurns = c.disable;
        // The disabled move is the chosen one, so the row passes only if the count runs out before
        // the move is checked against it.
        Fighter(0).disabledMove = c.disable != 0 ? c.chosen : 0;
        Team(0).chosenMove = c.chosen;
        Random(c.bytes);
        gBattleMove.moveCancelled = 0;
        Battle_CheckCanAct();
        EXPECT_EQ(gBattleMove.moveCancelled == 0, c.acts) << c.name;
        EXPECT_EQ(Battle_GetRandomIndex(), c.draws) << c.name;
        if (c.status == 3) {
            EXPECT_EQ(Member(0).status, 2) << c.name;
        }
        EXPECT_EQ(Member(0).hp, 200) << c.name;
    }
}

using EndOfTurnTest = RulesTest;

TEST_F(EndOfTurnTest, ResidualDamageOnSmallMaximumsAndBadPoison) {
    // The division comes before the multiplication by the poison count: 15 / 16 is 0, and twice 0
    // is still 0, whereas 2 * 15 / 16 would cost 1 HP. At 160 HP the base is 10, so three runs
    // take 10, 20 and 30. The call returns 1 even when nothing is lost.
    struct Case {
        const char* name;
        uint16_t max_hp;
        uint8_t status, sub17;
        int32_t runs;
        int32_t lost;
    } cases[] = {
        {"poison under 8 HP", 7, kStatusPoison, 0, 1, 0},
        {"burn", 80, kStatusBurn, 0, 1, 10},
        {"bad poison under 16 HP", 15, kStatusPoison, kSub17BadPoison, 2, 0},
        {"bad poison grows", 160, kStatusPoison, kSub17BadPoison, 3, 10 + 20 + 30},
    };
    for (const Case& c : cases) {
        Member(0).max_hp = Member(0).hp = c.max_hp;
        Member(0).status = c.status;
        Fighter(0).substatus17 = c.sub17;
        // The count grows with each run, so a new row has to start from 0 to get the single share
        // first.
        Fighter(0).badPoisonCount = 0;
        for (int i = 0; i < c.runs; i++) EXPECT_EQ(Battle_ApplyResidualDamage(0), 1) << c.name;
        EXPECT_EQ(c.max_hp - Member(0).hp, c.lost) << c.name;
    }
}

TEST_F(EndOfTurnTest, WeatherEndingDealsNothing) {
    setup_->weather = 3;
    // With two turns left, the first call takes an eighth, 200 / 8 = 25, from both sides. The
    // second brings the count to 0 and ends the weather without damage, so the HP stay at 175.
    setup_->weatherTurns = 2;
    Battle_EndTurnWeather();
    EXPECT_EQ(Member(0).hp, 175);
    EXPECT_EQ(Member(1).hp, 175);
    Battle_EndTurnWeather();
    EXPECT_EQ(setup_->weather, 0);
    EXPECT_EQ(Member(0).hp, 175);
}

}  // namespace

namespace {

TEST_F(EndOfTurnTest, TheStepsInTheirOrder) {
    SetItem(80, 3, 0);   // heal each turn
    SetItem(81, 6, 0);   // restore PP
    SetItem(82, 1, 30);  // restore HP below half
    setup_->weather = 1;
    setup_->weatherTurns = 3;
    Fighter(0).trapTurns = 3;
    Fighter(0).trapMove = 83;
    Fighter(1).substatus13 = kSub13FaintCountdown;
    Fighter(1).faintCountdown = 3;
    Member(0).held_item = 80;
    Member(0).hp = 150;
    Member(1).held_item = 81;
    Fighter(1).moves[0] = 33;
    // The low six bits hold the remaining PP, here 0, and the top two bits are kept apart from
    // them. Restoring 5 gives 0x45, in the fighter's copy and in the member's, and uses up the
    // item.
    Fighter(1).pp[0] = 0x40;
    Member(1).moves[0] = 33;
    Member(1).pp[0] = 0x40;
    Member(0).status = kStatusFreeze;
    Random({10});
    Team(0).sideConditions = kSideStatusGuard | kSideSpecialScreen | kSidePhysicalScreen;
    // Counts of 1 run out in this pass, so the guard and both screens end together and leave no
    // side condition behind.
    Team(0).statusGuardTurns = Team(0).specialScreenTurns = Team(0).physicalScreenTurns = 1;
    Team(1).members[0].hp = 200;
    Fighter(1).substatus17 = kSub17ForcedRepeat;
    Fighter(1).repeatLockTurns = 1;
    Battle_RunEndOfTurn();
    // Weather, trap, countdown, healing item, PP item, thaw, guard, screens, repeat lock.
    EXPECT_EQ(Messages(), (std::vector<int>{34, 161, 40, 64, 153, 119, 89, 74, 155, 49}));
    EXPECT_EQ(Member(1).held_item, 0);
    EXPECT_EQ(Fighter(1).pp[0], 0x45);
    EXPECT_EQ(Member(1).pp[0], 0x45);
    EXPECT_EQ(Member(0).status, 0);
    EXPECT_EQ(Team(0).sideConditions, 0);
}

// The delayed move's script holds the held flinch, which reads the attacker's item copy: the
// current held item with the rule fix, the last move's copy without it.
TEST_F(EndOfTurnTest, TheDelayedMoveAtCountOneWithAndWithoutTheRuleFix) {
    // The slot number is bits 20 to 27 of the link address, less 16. The mapping made here is
    // undone at the end of the test.
    const uint32_t slot = ((kLinkAddress_fragment79 >> 20) & 0xFF) - 16;
    fragment_set_slot_rom(slot, kLinkRange_fragment79[0]);
    SetMove(248, 5, 0, 0);
    // These three writes build a tiny script: the table entry for effect 5 points to 0x84102000,
    // the script there is command 0 followed by the end mark 255, and command 0's handler is at
    // 0x8412DAF4.
    Put(0x84185C3C + 4 * 5, {0x84, 0x10, 0x20, 0x00});
    Put(0x84102000, {0, 255});
    Put(0x84185EB0, {0x84, 0x12, 0xDA, 0xF4});
    SetItem(95, 75, 255);
    for (int fix : {0, 1}) {
        // The environment and the settings are cached, so both resets must follow the change or
        // the second pass would still run with the first value.
        setenv("PORT_GREVLET_OMBRANE_FIX", fix != 0 ? "1" : "0", 1);
        rt_env_reset_for_tests();
        enh_settings_reset_for_tests();
        // The first call lowers the count from 3 to 2 and does nothing more; the second brings it
        // to 1 and strikes.
        Fighter(0).delayedTurns = 3;
        Fighter(1).substatus15 = 0;
        Member(0).held_item = 95;
        // Item 7 differs from the held item 95, whose flinch effect succeeds on the scripted roll
        // of 0. The flinch therefore appears only when the strike reads the held item.
        gBattleMove.attackerItem = 7;  // the last move's copy
        gBattleMove.defenderItem = 8;
        Battle_EndTurnDelayedMove();
        EXPECT_EQ(Fighter(0).delayedTurns, 2) << fix;  // not yet
        EXPECT_EQ(Fighter(1).substatus15, 0) << fix;
        Random({0});
        Battle_EndTurnDelayedMove();
        EXPECT_EQ(gBattleMove.moveId, 248) << fix;
        EXPECT_EQ((Fighter(1).substatus15 & kSub15Flinched) != 0, fix == 1) << fix;
        EXPECT_EQ(gBattleMove.attackerItem, 7) << fix;  // restored after the strike
        EXPECT_EQ(Team(0).chosenMove, 0) << fix;
    }
    unsetenv("PORT_GREVLET_OMBRANE_FIX");
    rt_env_reset_for_tests();
    enh_settings_reset_for_tests();
    fragment_set_slot_rom(slot, 0);
}

// When the count runs out this step just empties the HP and leaves event 87 last; the faint itself
// is left to the later checks.
TEST_F(EndOfTurnTest, ACountdownFaintsInTheChecksThatFollow) {
    Fighter(1).substatus13 = kSub13FaintCountdown;
    Fighter(1).faintCountdown = 1;
    Battle_EndTurnFaintCountdown();
    EXPECT_EQ(Member(1).hp, 0);
    EXPECT_EQ(Events(1).back(), 87);
}

}  // namespace

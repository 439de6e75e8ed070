// Stat stages, status conditions and the held-item cures on synthetic fighters.
#include "rules_fixture.h"

#include "fragments/battle/rules/held_items.h"
#include "fragments/battle/rules/stat_stages.h"
#include "fragments/battle/rules/status_conditions.h"

namespace {

using StagesTest = RulesTest;

// The expected values follow the fixture's multipliers for stages 1 to 13. Stage 13 is 4/1, so 100
// becomes 400 and 300 would become 1200 but is held at 999; stage 1 is 25/100, so 100 becomes 25.
// A change refused at a limit leaves both the stage and the value alone.
TEST_F(StagesTest, StageChangesClampAndReportTheirResult) {
    struct Case {
        const char* name;
        int32_t stat, stage, amount, direction;
        uint16_t value;
        uint8_t result, stage_after;
        uint16_t value_after;
    } cases[] = {
        {"12 + 2 is 13", kStatAttack, 12, 2, kStageRaise, 100, kStageChanged, 13, 400},
        {"2 - 2 is 1", kStatDefence, 2, 2, kStageLower, 100, kStageChanged, 1, 25},
        {"stage 1 cannot fall", kStatDefence, 1, 1, kStageLower, 100, kStageAtLimit, 1, 100},
        {"stage 13 cannot rise", kStatSpeed, 13, 1, kStageRaise, 100, kStageAtLimit, 13, 100},
        {"999 blocks a rise below 13", kStatAttack, 9, 1, kStageRaise, 999, kStageAtLimit, 9, 999},
        {"a stat of 1 cannot fall", kStatSpeed, 7, 1, kStageLower, 1, kStageAtLimit, 7, 1},
        {"accuracy has only its stage", kStatAccuracy, 7, 1, kStageLower, 1, kStageChanged, 6, 1},
        {"the product caps at 999", kStatSpecialAttack, 7, 6, kStageRaise, 300, kStageChanged, 13, 999},
    };
    for (const Case& c : cases) {
        BattleFighter& f = Fighter(1);
        f.statStages[c.stat] = uint8_t(c.stage);
        // Accuracy has no value of its own, so its case puts the 1 into stats[0] instead, to show
        // that the rule against lowering a stat of 1 does not reach it.
        if (c.stat <= kStatSpecialDefence) f.baseStats[c.stat] = f.stats[c.stat] = c.value;
        else f.stats[0] = c.value;
        // Cleared for each case, since a refused change sets it and would spoil the next check.
        gBattleMove.moveFailed = 0;
        Battle_ChangeStatStage(1, c.stat, c.amount, c.direction);
        EXPECT_EQ(gBattleMove.statResult, c.result) << c.name;
        EXPECT_EQ(gBattleMove.moveFailed, c.result == kStageChanged ? 0 : 1) << c.name;
        // The stat is in the low four bits and the amount less one above them: an amount of 2 adds
        // 16, an amount of 6 adds 80.
        EXPECT_EQ(gBattleMove.statCode, c.stat | (c.amount * 16 - 16)) << c.name;
        EXPECT_EQ(f.statStages[c.stat], c.stage_after) << c.name;
        if (c.stat <= kStatSpecialDefence) {
            EXPECT_EQ(f.stats[c.stat], c.value_after) << c.name;
        }
    }
}

// Two entry points are compared: a change made by the opponent's move, which a decoy or being
// airborne stops, and the fighter's own change, which passes the decoy but not the guard. The
// guard stops only some move effects: 19 is refused and 25 goes through.
TEST_F(StagesTest, LoweringIsBlockedByDecoysReachAndTheGuard) {
    BattleFighter& f = Fighter(1);
    struct Case {
        const char* name;
        uint8_t sub15, sub16;
        int32_t effect;
        bool own;
        uint8_t result;
    } cases[] = {
        {"decoy", 0, kSub16Decoy, 0, false, kStageBlocked},
        {"airborne", kSub15Airborne, 0, 0, false, kStageBlocked},
        {"the guard against a drop effect", 0, kSub16StatGuard, 19, false, kStageGuarded},
        {"the guard lets other effects through", 0, kSub16StatGuard, 25, false, kStageChanged},
        {"the own change ignores the decoy", 0, kSub16Decoy, 0, true, kStageChanged},
        {"the own change keeps the guard", 0, kSub16StatGuard, 60, true, kStageGuarded},
    };
    for (const Case& c : cases) {
        // Put back to neutral because a successful case leaves the stage at 6.
        f.statStages[kStatSpeed] = 7;
        f.substatus15 = c.sub15;
        f.substatus16 = c.sub16;
        gBattleMove.moveEffect = uint8_t(c.effect);
        gBattleMove.moveFailed = 0;
        if (c.own) Battle_ChangeOwnStatStage(1, kStatSpeed, 1, kStageLower);
        else Battle_ChangeStatStage(1, kStatSpeed, 1, kStageLower);
        EXPECT_EQ(gBattleMove.statResult, c.result) << c.name;
        // Only the opponent's change marks the move as failed; a refused own change reports its
        // result in statResult alone.
        EXPECT_EQ(gBattleMove.moveFailed, !c.own && c.result != kStageChanged ? 1 : 0) << c.name;
    }
    // This flag refuses a raise as well as a drop. The guard of the last case is still set, yet
    // the result is kStageBlocked and not kStageGuarded.
    gBattleMove.effectBlocked = 1;
    Battle_ChangeStatStage(1, kStatSpeed, 1, kStageRaise);
    EXPECT_EQ(gBattleMove.statResult, kStageBlocked);
    EXPECT_EQ(Battle_CanLowerTarget(1, 0), 0);
}

TEST_F(StagesTest, OnlyTheFullRecomputeAppliesParalysisAndBurn) {
    BattleFighter& f = Fighter(0);
    // Both conditions at once, so that one recompute shows the speed and the attack penalty
    // together.
    Member(0).status = kStatusParalysis | kStatusBurn;
    f.statStages[kStatSpeed] = 9;
    Battle_RecalcFighterStats(0);
    // Base 100 at stage 9 (2/1) is 200, and paralysis leaves a quarter. Attack is at the neutral
    // stage, so burn halves 100 to 50.
    EXPECT_EQ(f.stats[kStatSpeed], 50);  // 200 quartered
    EXPECT_EQ(f.stats[kStatAttack], 50);
    Battle_ChangeStatStage(0, kStatSpeed, 1, kStageRaise);
    // Stage 10 is 25/10 of the base value 100. The change starts again from the base value, so the
    // earlier quartering is lost, while attack, not being changed, keeps its burn penalty.
    EXPECT_EQ(f.stats[kStatSpeed], 250);  // no penalty on a single change
    EXPECT_EQ(f.stats[kStatAttack], 50);
    uint16_t back = 0;
    // The reverse of the scaling: 250 at stage 10 is 250 * 10 / 25 = 100.
    Battle_UnscaleStat(&back, 250, 10);
    EXPECT_EQ(back, 100);

    f.statStages[kStatEvasion] = 7;
    // With this move, raising the user's own evasion also marks it as shrunk.
    gBattleMove.moveId = 107;
    Battle_ChangeOwnStatStage(0, kStatEvasion, 2, kStageRaise);
    EXPECT_EQ(f.shrunk, 1);
    BattleCmd_ResetAllStages();
    EXPECT_EQ(f.statStages[kStatEvasion], 7);
    // The reset goes through the full recompute, so the penalty is back: 100 / 4 = 25.
    EXPECT_EQ(f.stats[kStatSpeed], 25);  // stage 7 with the paralysis penalty
}

TEST_F(StagesTest, HexOrFortifyByTheUsersType) {
    // Type 8 chooses the hex; the second half of the test uses type 0 for the stat changes.
    Fighter(0).type1 = 8;
    gBattleMove.moveId = 174;
    // The cost is half of the maximum HP, not of what is left: 101 - 100 = 1.
    Member(0).hp = 101;
    BattleCmd_HexOrFortify();
    EXPECT_NE(Fighter(1).substatus13 & kSub13Hexed, 0);
    EXPECT_EQ(Member(0).hp, 1);  // half of 200
    EXPECT_EQ(Messages(), std::vector<int>{103});
    // A second hex fails on the target.
    BattleCmd_HexOrFortify();
    EXPECT_EQ(Messages().back(), 181);

    // Starts the records afresh, so that Messages() below holds only what the other branch writes.
    TurnRec_Reset();
    Fighter(0).type1 = 0;
    // Attack is already at its limit, so only speed falls, 7 to 6, and defence rises, 7 to 8. One
    // refused raise must not make the whole move report a failure.
    Fighter(0).statStages[kStatAttack] = 13;
    BattleCmd_HexOrFortify();
    EXPECT_EQ(Fighter(0).statStages[kStatSpeed], 6);
    EXPECT_EQ(Fighter(0).statStages[kStatDefence], 8);
    EXPECT_EQ(gBattleMove.statResult, kStageChanged);
    EXPECT_EQ(Messages(), (std::vector<int>{141, 143}));
    EXPECT_EQ(Events(0).back(), 79);
}

using StatusTest = RulesTest;

// Each row runs once as a burn and once as a freeze from the same starting state, since the two
// share the type rule but only the freeze looks at the weather and at frozen teammates.
TEST_F(StatusTest, SecondaryBurnAndFreezeRules) {
    struct Case {
        const char* name;
        int32_t move_type, defender_type, weather;
        bool frozen_teammate;
        bool burns, freezes;
    } cases[] = {
        {"a type-20 move never burns a type-20 defender", 20, 20, 0, false, false, false},
        {"a type-0 move ignores the defender's types", 0, 0, 0, false, true, true},
        {"weather 2 stops freezing", 20, 3, 2, false, true, false},
        {"a frozen teammate with HP stops freezing", 20, 3, 0, true, true, false},
    };
    for (const Case& c : cases) {
        for (bool freeze : {false, true}) {
            Member(1).status = 0;
            Fighter(1).type1 = Fighter(1).type2 = uint8_t(c.defender_type);
            gBattleMove.moveType = uint8_t(c.move_type);
            setup_->weather = uint8_t(c.weather);
            // The teammate in slot 1 counts only when the team brought two members and it has HP
            // left, so both are set here and the status alone varies.
            Team(1).broughtCount = 2;
            Team(1).members[1].hp = 10;
            Team(1).members[1].status = c.frozen_teammate ? kStatusFreeze : 0;
            // Restored because a burn halves this value at once, 100 to 50, and the next case must
            // start from 100.
            Fighter(1).stats[kStatAttack] = 100;
            if (freeze) BattleCmd_FreezeTarget();
            else BattleCmd_BurnTarget();
            bool expected = freeze ? c.freezes : c.burns;
            EXPECT_EQ(Member(1).status, expected ? (freeze ? kStatusFreeze : kStatusBurn) : 0) << c.name << freeze;
            if (!freeze) {
                EXPECT_EQ(Fighter(1).stats[kStatAttack], expected ? 50 : 100) << c.name;
            }
        }
    }
    // A burning hit thaws a frozen defender whatever its types.
    Member(1).status = kStatusFreeze;
    BattleCmd_BurnTarget();
    EXPECT_EQ(Member(1).status, 0);
}

// A target is not put to sleep while a teammate with HP left is asleep. The first half keeps that
// teammate at 0 HP, so the moves work and the counter can be read; the second half gives it HP.
TEST_F(StatusTest, SleepClauseAndCounters) {
    Team(1).broughtCount = 2;
    Team(1).members[1].status = 3;
    Team(1).members[1].hp = 0;  // a fainted sleeper does not count
    struct Case {
        std::initializer_list<uint8_t> bytes;
        uint8_t status;
    } cases[] = {
        {{0x02}, 3}, {{0x0B}, 4}, {{0x01, 0x09}, 2}, {{0x01, 0x03, 0x00, 0x02}, 4}, {{0x07, 0x00, 0x01, 0x02}, 3},
    };
    for (const auto& c : cases) {
        Member(1).status = 0;
        Random(c.bytes);
        BattleCmd_SleepMove();
        // The counter is one more than the low three bits of the draw that is taken: 0x0B gives 3,
        // so 4. Some draws are passed over: in the fourth row the second byte, 3, decides and
        // gives 4, and in the last row the fourth byte, 2, gives 3.
        EXPECT_EQ(Member(1).status, c.status);
    }
    TurnRec_Reset();
    Member(1).status = 0;
    Team(1).members[1].hp = 5;  // now the clause holds
    BattleCmd_SleepMove();
    EXPECT_EQ(Member(1).status, 0);
    // The refusal is reported with entry 164, the same one a target with another status gets from
    // the poison move below.
    EXPECT_EQ(Messages(), std::vector<int>{164});
}

TEST_F(StatusTest, ConfusionFailuresAndFlinch) {
    // A decoy stops the confusion for both effects; they differ only in whether a message tells of
    // it.
    Fighter(1).substatus16 = kSub16Decoy;
    for (int effect : {49, 76}) {
        TurnRec_Reset();
        gBattleMove.moveEffect = uint8_t(effect);
        BattleCmd_ConfuseMove();
        EXPECT_EQ(Messages().empty(), effect == 76) << effect;  // 76 fails silently
        EXPECT_EQ(Fighter(1).substatus15 & kSub15Confused, 0);
    }
    // Without the decoy the same command works, still with effect 76 from the loop.
    Fighter(1).substatus16 = 0;
    Random({0x06});
    BattleCmd_ConfuseMove();
    EXPECT_NE(Fighter(1).substatus15 & kSub15Confused, 0);
    EXPECT_EQ(Fighter(1).confusionTurns, 4);

    // Side 0 attacks, so a firstMover of 1 means the target has already moved and there is no turn
    // left for a flinch to stop.
    for (int first : {0, 1}) {
        Fighter(1).substatus15 = 0;
        Fighter(1).substatus16 = kSub16Recharge;
        gBattleMove.firstMover = uint8_t(first);
        BattleCmd_FlinchTarget();
        EXPECT_EQ((Fighter(1).substatus15 & kSub15Flinched) != 0, first == 0) << first;
    }
}

// A refusal must leave the status as it was, write exactly one message and end with event 17 on
// the target's side. The rows are told apart by their message, since several refusals look alike
// otherwise.
TEST_F(StatusTest, StatusMovesReportEveryRefusal) {
    SetItem(20, 20, 0);
    struct Case {
        const char* name;
        void (*command)();
        uint8_t status, type, item;
        int factor;
        int message;
    } cases[] = {
        {"no effect", BattleCmd_PoisonMove, 0, 0, 0, 0, 102},
        {"a type-3 defender", BattleCmd_PoisonMove, 0, 3, 0, 10, 102},
        {"already poisoned", BattleCmd_PoisonMove, kStatusPoison, 0, 0, 10, 150},
        {"the poison guard item", BattleCmd_PoisonMove, 0, 0, 20, 10, 71},
        {"another status", BattleCmd_PoisonMove, kStatusBurn, 0, 0, 10, 164},
        {"already paralysed", BattleCmd_ParalyzeMove, kStatusParalysis, 0, 0, 10, 110},
    };
    for (const Case& c : cases) {
        TurnRec_Reset();
        Member(1).status = c.status;
        Member(1).held_item = c.item;
        // The commands are called directly, without the fixture's Use(), so the item copied there
        // when a move is loaded has to be set by hand.
        gBattleMove.defenderItem = c.item;
        Fighter(1).type1 = c.type;
        // The scale is 10 for a neutral hit; 0 is a move with no effect on the target.
        gBattleMove.effectiveness = uint8_t(c.factor);
        c.command();
        EXPECT_EQ(Messages(), std::vector<int>{c.message}) << c.name;
        EXPECT_EQ(Member(1).status, c.status) << c.name;
        EXPECT_EQ(Events(1).back(), 17) << c.name;  // the miss presentation
    }
    TurnRec_Reset();
    Member(1).status = 0;
    Member(1).held_item = 0;
    gBattleMove.defenderItem = 0;
    // The last row left a neutral hit on a type-0 defender, so nothing refuses now. Effect 33
    // makes the poison the bad kind, recorded in substatus17 beside the ordinary status.
    gBattleMove.moveEffect = 33;
    BattleCmd_PoisonMove();
    EXPECT_EQ(Member(1).status, kStatusPoison);
    EXPECT_NE(Fighter(1).substatus17 & kSub17BadPoison, 0);
    EXPECT_EQ(Messages(), std::vector<int>{149});
}

using ItemTest = RulesTest;

// The status cure and the confusion cure are separate calls, and an item is used up only by the
// call that acts.
TEST_F(ItemTest, CuresByEffectsFifteenAndSixteen) {
    SetItem(40, 15, 0);  // consumed
    SetItem(41, 16, 0);
    SetItem(42, 14, 0);
    // A status cure: effect 15 also ends confusion and lifts the speed penalty.
    Member(1).held_item = 40;
    Member(1).status = kStatusParalysis;
    Fighter(1).substatus15 = kSub15Confused;
    Fighter(1).stats[kStatSpeed] = 25;
    EXPECT_EQ(Battle_UseStatusCureItem(1), 1);
    EXPECT_EQ(Member(1).status, 0);
    EXPECT_EQ(Fighter(1).substatus15, 0);
    // The penalty goes with the paralysis: the speed returns from 25 to its base value of 100 at
    // the neutral stage.
    EXPECT_EQ(Fighter(1).stats[kStatSpeed], 100);
    EXPECT_EQ(Member(1).held_item, 0);
    // A sleeper holding a paralysis cure keeps both.
    Member(1).held_item = 42;
    Member(1).status = 2;
    // 0 tells the caller that nothing was cured; effect 14 does not answer sleep.
    EXPECT_EQ(Battle_UseStatusCureItem(1), 0);
    EXPECT_EQ(Member(1).held_item, 42);
    // Confusion without a status: effect 15 does nothing as a status cure, the confusion cure uses it.
    for (uint8_t item : {uint8_t(40), uint8_t(41)}) {
        Member(1).held_item = item;
        Member(1).status = 0;
        Fighter(1).substatus15 = kSub15Confused;
        // With no status to cure this returns 0 and leaves the confusion and the item for the next
        // call.
        EXPECT_EQ(Battle_UseStatusCureItem(1), 0);
        Battle_UseConfusionCureItem(1);
        EXPECT_EQ(Fighter(1).substatus15, 0) << int(item);
        EXPECT_EQ(Member(1).held_item, 0) << int(item);
    }
    // A secondary confusion is cured at once by effect 16.
    Member(1).held_item = 41;
    // The copy in gBattleMove is set along with the record, as loading a move would do.
    gBattleMove.defenderItem = 41;
    BattleCmd_ConfuseTarget();
    EXPECT_EQ(Fighter(1).substatus15 & kSub15Confused, 0);
    EXPECT_EQ(Member(1).held_item, 0);
    // The cure's presentation, event 86, is the last one on the target's side.
    EXPECT_EQ(Events(1).back(), 86);
}

TEST_F(ItemTest, HeldFlinchAndTakingAnItem) {
    SetItem(50, 75, 30);
    gBattleMove.attackerItem = 50;
    gBattleMove.firstMover = 1;  // the item acts for the second mover too
    // The item's parameter is 30 and the item works on a draw below it: 29 makes the target
    // flinch, 30 does not. Each call takes one draw, so the two bytes serve the two calls.
    Random({29, 30});
    BattleCmd_HeldFlinch();
    EXPECT_NE(Fighter(1).substatus15 & kSub15Flinched, 0);
    Fighter(1).substatus15 = 0;
    BattleCmd_HeldFlinch();
    EXPECT_EQ(Fighter(1).substatus15, 0);

    struct Case {
        const char* name;
        uint8_t own, theirs;
        bool taken;
    } cases[] = {
        {"into an empty hand", 0, 7, true},
        {"not into a full hand", 3, 7, false},
        {"never mail", 0, 183, false},
        {"nothing to take", 0, 0, false},
    };
    for (const Case& c : cases) {
        // Set for both sides in each case, because a successful theft changes both records.
        // gBattleMove.attackerItem still holds 50 from above, so it is the record's held_item that
        // decides whether the hand is empty.
        Member(0).held_item = c.own;
        Member(1).held_item = c.theirs;
        BattleCmd_TakeItem();
        EXPECT_EQ(Member(0).held_item, c.taken ? c.theirs : c.own) << c.name;
        // A taken item is moved and not copied, so the target is left with 0.
        EXPECT_EQ(Member(1).held_item, c.taken ? 0 : c.theirs) << c.name;
    }
}

}  // namespace

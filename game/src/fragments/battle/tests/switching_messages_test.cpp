// Fainting, switching and sending out, the move messages and the cheats' call sites on synthetic
// fighters.
#include "rules_fixture.h"

#include "fragments/battle/rules/end_of_turn.h"
#include "fragments/battle/rules/fighter_switching.h"
#include "fragments/battle/rules/hit_checks.h"
#include "fragments/battle/rules/hp_changes.h"
#include "fragments/battle/rules/move_messages.h"
#include "fragments/battle/rules/pre_move.h"
#include "fragments/battle/rules/stat_stages.h"
#include "host/address/address.h"

namespace {

using KernelTesting::Recorder;

using SwitchTest = RulesTest;

// Members 0 and 1 form the first group and 2 to 4 the second, so the living members brought are 2
// and 4. Counting the unbrought member 5 would give 3.
TEST_F(SwitchTest, AbleCountsByGroup) {
    BattleTeamFields& team = Team(1);
    team.broughtCount = 5;
    team.memberCount = 6;
    team.firstGroupSize = 2;
    const uint16_t hps[6] = {0, 0, 5, 0, 7, 9};  // member 5 was not brought
    for (int i = 0; i < 6; i++) team.members[i].hp = hps[i];
    struct Case {
        uint8_t cross, active;
        // With the flag off, both living members count wherever the active one stands. With it on,
        // the active index picks the group: index 0 finds nobody in its own group and two in the
        // other, and index 3 finds the reverse.
        int able, other;
    } cases[] = {{0, 0, 2, 2}, {1, 0, 0, 2}, {1, 3, 2, 0}};
    for (const Case& c : cases) {
        team.crossSwitchOnly = c.cross;
        team.activeIndex = c.active;
        EXPECT_EQ(Battle_AbleCount(1), c.able) << int(c.cross) << int(c.active);
        EXPECT_EQ(Battle_OtherGroupAbleCount(1), c.other) << int(c.cross) << int(c.active);
    }
}

TEST_F(SwitchTest, ASendInResetsStagesALoadKeepsThem) {
    Team(0).broughtCount = 2;
    // The second member starts as a copy of the first, so only its speed of 80 sets it apart when
    // the stats are recalculated.
    Team(0).members[1] = Member(0);
    Team(0).members[1].speed = 80;
    // Stage 7 is neutral, so 10 is three stages up and multiplies by 2.5: 80 becomes 200.
    Fighter(0).statStages[kStatSpeed] = 10;
    Fighter(0).substatus15 = kSub15Confused;
    Battle_LoadFighter(0, 1);
    EXPECT_EQ(Team(0).activeIndex, 1);
    EXPECT_EQ(Fighter(0).statStages[kStatSpeed], 10);
    EXPECT_EQ(Fighter(0).substatus15, kSub15Confused);
    Battle_RecalcFighterStats(0);
    EXPECT_EQ(Fighter(0).stats[kStatSpeed], 200);  // the kept stage on the new member's 80
    // Commands from 4 up name a member to switch to, so 4 sends in member 0.
    Team(0).command = 4;
    Battle_SendInChosen(0);
    EXPECT_EQ(Team(0).activeIndex, 0);
    EXPECT_EQ(Fighter(0).statStages[kStatSpeed], 7);
    EXPECT_EQ(Fighter(0).substatus15, 0);
    EXPECT_EQ(Team(0).chosenMove, 0);
}

TEST_F(SwitchTest, GradesOfAZeroOrTinyMaximumHp) {
    // The withdraw grade divides by the other side's maximum HP, the send-out grade by a quarter
    // of it: 0 and 3 count as 1.
    struct Case {
        uint16_t max_hp;
        int withdraw, send_out;
    } cases[] = {{0, 21, 18}, {3, 17, 18}, {200, 20, 39}};  // lost 100, 33 and 0 %; HP grades 50, 50, 1
    for (const Case& c : cases) {
        // Without the reset, the exact comparison below would also see the messages of the
        // previous case.
        TurnRec_Reset();
        Member(1).max_hp = c.max_hp;
        Member(1).hp = 2;
        // Entering with 3 HP and now at 2, side 1 has lost 1 HP: all of a maximum counted as 1, a
        // third of 3, and 1/200, which rounds down to 0 %. A quarter of 0 or 3 rounds down to 0,
        // which is where the second substitute of 1 comes in.
        Fighter(1).hpAtEntry = 3;
        Battle_WithdrawFighter(0);
        Battle_AnnounceSendOut(0, 0, 0);
        EXPECT_EQ(Messages(), (std::vector<int>{c.withdraw, c.send_out})) << c.max_hp;
    }
}

// The other side's move of effect 128 runs before the fighter leaves: its script here is the
// fixed damage (its power) and the damage taken.
TEST_F(SwitchTest, AMoveOfEffect128StrikesTheFighterLeaving) {
    // The slot is bits 20 to 27 of the link address less 16; an address of 0x84100000 would give
    // 0x41 - 16 = 49. It has to be filled before the overlay addresses below are used.
    const uint32_t slot = ((kLinkAddress_fragment79 >> 20) & 0xFF) - 16;
    fragment_set_slot_rom(slot, kLinkRange_fragment79[0]);
    SetMove(60, 128, 40, 0);
    // The script table holds one four-byte big-endian pointer per effect, so entry 128 lies 512
    // bytes in and points to 0x84102000, where the script is written next.
    Put(0x84185C3C + 4 * 128, {0x84, 0x10, 0x20, 0x00});
    // Commands 0 and 1, then 255 as the end mark. The two handler addresses put at 0x84185EB0 are
    // indexed by these command numbers.
    Put(0x84102000, {0, 1, 255});
    Put(0x84185EB0, {0x84, 0x12, 0xC9, 0x5C, 0x84, 0x12, 0x89, 0x54});
    Fighter(1).moves[0] = 60;
    // With a fixed damage of 40, 100 HP drops to 60 and the fighter survives with a result of 0,
    // while 20 HP stops at 0 instead of wrapping and gives 1.
    for (uint16_t hp : {uint16_t(100), uint16_t(20)}) {
        TurnRec_Reset();
        // The strike uses up the chosen move, as the last assertion of the loop checks, so each
        // pass has to choose it again.
        Team(1).chosenMove = 60;
        Member(0).hp = hp;
        EXPECT_EQ(Battle_StrikeOnSwitchOut(0), hp <= 40 ? 1 : 0) << hp;
        EXPECT_EQ(Member(0).hp, hp <= 40 ? 0 : hp - 40) << hp;
        EXPECT_EQ(Team(1).chosenMove, 0) << hp;
    }
    EXPECT_EQ(setup_->faintLog[0], 0x00);
    EXPECT_EQ(Messages().back(), 111);
    // Withdrawn after the strike, it still gets its withdraw message.
    TurnRec_Reset();
    Team(1).chosenMove = 60;
    Member(0).hp = 20;
    Battle_WithdrawFighter(0);
    // The order matters here: the knock-out message comes first, then the withdraw message.
    EXPECT_EQ(Messages(), (std::vector<int>{111, 20}));
    EXPECT_EQ(Events(0).back(), 55);
    // The slot table outlives the test, so the mapping is taken out again. The checks above are
    // EXPECT, which carry on after a failure and so still reach this line.
    fragment_set_slot_rom(slot, 0);
}

using MessagesTest = RulesTest;

// A criticalShown of 2 posts 62 and holds back the effectiveness message; a value of 1 posts 41
// and lets 37 follow. effectivenessShown is set just once, so the held-back post must leave it in
// place for the second half.
TEST_F(MessagesTest, ACriticalKnockOutShowsOnlyItsMessage) {
    gBattleMove.criticalShown = 2;
    gBattleMove.effectivenessShown = 20;
    Battle_PostCriticalMessage(0);
    Battle_PostEffectivenessMessage(0);
    EXPECT_EQ(Messages(), std::vector<int>{62});
    TurnRec_Reset();
    gBattleMove.criticalShown = 1;
    Battle_PostCriticalMessage(0);
    Battle_PostEffectivenessMessage(0);
    EXPECT_EQ(Messages(), (std::vector<int>{41, 37}));
    Battle_SetHitMotion();
    EXPECT_EQ(TurnRec_GetCurrent()->flags & 7, 4);
}

TEST_F(MessagesTest, PosesFollowTheStatus) {
    struct Case {
        uint8_t status;
        int idle, miss;
    } cases[] = {{0, 3, 17}, {2, 4, 19}, {kStatusFreeze, 2, 18}};
    // Only side 0's status changes, and both calls are read from side 0's events: the target of
    // side 1's failed move is side 0. Reading just the last event makes a reset between the calls
    // unnecessary.
    for (const Case& c : cases) {
        Member(0).status = c.status;
        Battle_FailOnSelf(0);
        EXPECT_EQ(Events(0).back(), c.idle) << int(c.status);
        Battle_FailOnTarget(1);
        EXPECT_EQ(Events(0).back(), c.miss) << int(c.status);
    }
}

TEST_F(MessagesTest, EveryCheatCallSite) {
    auto count = [](const std::string& line) { return Recorder::Get().Count(line); };
    // The recorder may already hold such lines, so each check compares with a count taken
    // beforehand. The logged arguments are the side and, for the HP cheat, the damage.
    int hp0 = count("cheat_infinite_hp 0 25"), pp = count("cheat_infinite_pp 0");
    int foe = count("cheat_foe_never_hits 0 1"), miss = count("cheat_never_miss 0");
    Member(0).max_hp = Member(0).hp = 200;
    Member(0).status = kStatusPoison;
    Battle_ApplyResidualDamage(0);  // an eighth of 200
    EXPECT_EQ(count("cheat_infinite_hp 0 25"), hp0 + 1);
    Team(0).sideConditions = kSideHazard;
    Battle_EntryHazardDamage(0);
    // The hazard also costs 25 at a maximum of 200 HP, so the same line is logged a second time.
    EXPECT_EQ(count("cheat_infinite_hp 0 25"), hp0 + 2);
    Fighter(0).pp[0] = 5;
    gBattleMove.moveId = 33;
    BattleCmd_DeductPP();
    EXPECT_EQ(count("cheat_infinite_pp 0"), pp + 1);
    gBattleMove.moveAccuracy = 100;
    BattleCmd_CheckHit();
    EXPECT_EQ(count("cheat_foe_never_hits 0 1"), foe + 1);
    EXPECT_EQ(count("cheat_never_miss 0"), miss + 1);
    // An answer of 1 from the cheats: no PP spent, the move misses.
    KernelTesting::TheFakes().Script("cheat_infinite_pp", {1});
    BattleCmd_DeductPP();
    // The first deduction took the PP from 5 to 4; the second is answered with 1 and leaves it at
    // 4.
    EXPECT_EQ(Fighter(0).pp[0], 4);
    KernelTesting::TheFakes().Script("cheat_foe_never_hits", {1});
    // Cleared first, or a miss left over from the check at accuracy 100 could satisfy the
    // assertion by itself.
    gBattleMove.moveFailed = 0;
    gBattleMove.moveAccuracy = 255;
    BattleCmd_CheckHit();
    EXPECT_EQ(gBattleMove.moveFailed, 1);
}

}  // namespace

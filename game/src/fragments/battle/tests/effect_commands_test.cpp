// The effect commands of particular moves on the rules fixture's synthetic fighters: calling and
// copying moves, charging, storing, rampages and multiple hits, decoys and switches, the stage
// commands, protection, conditions, weather and power rules; and every command of the overlay's
// table resolving at its console address.
#include "rules_fixture.h"

#include <map>

#include "fragments/battle/rules/damage.h"
#include "fragments/battle/rules/effect_commands.h"
#include "fragments/battle/rules/held_items.h"
#include "fragments/battle/rules/hit_checks.h"
#include "fragments/battle/rules/hp_changes.h"
#include "fragments/battle/rules/move_messages.h"
#include "fragments/battle/rules/pre_move.h"
#include "fragments/battle/rules/stat_stages.h"
#include "fragments/battle/rules/status_conditions.h"
#include "host/address/address.h"
#include "host/address/fragments.h"

namespace {

class EffectCommandsTest : public RulesTest {
  protected:
    // A script {0, 3, x, x, x, 255} positioned on its fourth byte, as a command after a hit.
    void AfterHit() {
        // The rest of the buffer is filled with 255, so reading past the script finds its end.
        // Position 4 is the byte 6, with 3 behind it for the loop to return to. The bytes 49, 27,
        // 52 and 145 ahead are the marks that different commands move forward to.
        std::memset(gBattleMove.script, 255, sizeof gBattleMove.script);
        const uint8_t script[] = {0, 3, 4, 5, 6, 49, 27, 52, 145, 2, 13};
        std::memcpy(gBattleMove.script, script, sizeof script);
        gBattleMove.scriptPos = 4;
    }
    // A command ends the script by writing 255 over the next two bytes. After AfterHit those are
    // 49 and 27, so this cannot be true for position 4 unless the command wrote them.
    bool EndedAfter(int pos) {
        return gBattleMove.script[pos + 1] == 255 && gBattleMove.script[pos + 2] == 255;
    }
};

using Handler = void (*)();

// The console table is keyed by address, so each address must lead to the host function that
// replaces the routine. Several addresses may share one function, as the four of
// BattleCmd_WeatherHeal do.
TEST_F(EffectCommandsTest, EveryCommandResolvesAtItsAddress) {
    struct Row {
        uint32_t address;
        Handler handler;
    };
    // Two routines answer a value; the table keeps them as code addresses too.
#define Battle_ProtectionRoll reinterpret_cast<Handler>(Battle_ProtectionRoll)
// A macro is not expanded again inside its own text, so the inner name is still the function and
// only the cast is added. Both macros are undefined after the table, so that the plain names mean
// the functions again.
#define Battle_CanInfatuate reinterpret_cast<Handler>(Battle_CanInfatuate)
    const Row rows[] = {
        {0x841253F4, BattleCmd_RestartScript},
        {0x841265D4, BattleCmd_CancelAction},
        {0x84129E84, BattleCmd_ResetAllStages},
        {0x8412DE98, BattleCmd_HexOrFortify},
        {0x84128D48, BattleCmd_PoisonTarget},
        {0x84129374, BattleCmd_BurnTarget},
        {0x8412955C, BattleCmd_FreezeTarget},
        {0x84129900, BattleCmd_ParalyzeTarget},
        {0x8412ADF8, BattleCmd_ConfuseTarget},
        {0x8412A73C, BattleCmd_FlinchTarget},
        {0x84128EC0, BattleCmd_SleepMove},
        {0x8412B65C, BattleCmd_PoisonMove},
        {0x8412B958, BattleCmd_ParalyzeMove},
        {0x8412AAE8, BattleCmd_ConfuseMove},
        {0x8412D20C, BattleCmd_MarkTarget},
        {0x8412DD0C, BattleCmd_HoldFoe},
        {0x8412DDC0, BattleCmd_TroubledSleep},
        {0x8412D35C, BattleCmd_ThawTarget},
        {0x8412D950, BattleCmd_HealPartyStatus},
        {0x8412DAF4, BattleCmd_HeldFlinch},
        {0x8412DC20, BattleCmd_TakeItem},
        {0x84127C88, BattleCmd_CriticalRoll},
        {0x84127DB8, BattleCmd_SelectDamageStats},
        {0x841280D8, BattleCmd_ApplyTypeModifiers},
        {0x84128204, BattleCmd_RandomSpread},
        {0x84128298, BattleCmd_FailKeepCrashDamage},
        {0x84128B04, BattleCmd_ClearCritical},
        {0x84128B30, BattleCmd_ShowEffectiveness},
        {0x8412C95C, BattleCmd_SpecialDamage},
        {0x8412CB00, BattleCmd_ReturnDoubleDamage},
        {0x8412DBC0, BattleCmd_HitCountMultiplier},
        {0x8412DC08, BattleCmd_CountHit},
        {0x841265EC, BattleCmd_SetupSelfHit},
        {0x841278E4, BattleCmd_AnnounceMove},
        {0x84127B00, BattleCmd_DeductPP},
        {0x84130E04, Battle_ShowMoveUse},
        {0x84128954, BattleCmd_ApplyDamage},
        {0x8412D8C8, BattleCmd_LeaveOneHp},
        {0x841288DC, BattleCmd_StoreDamageTaken},
        {0x84129180, BattleCmd_DrainHalf},
        {0x841292C4, BattleCmd_DrainHalfSleeping},
        {0x8412A934, BattleCmd_Recoil},
        {0x84129A80, BattleCmd_UserFaints},
        {0x84128B4C, BattleCmd_CheckDefenderFainted},
        {0x84128CB8, BattleCmd_BuildAnger},
        {0x841284A4, BattleCmd_CheckHit},
        {0x8412A804, BattleCmd_OneHitKnockOut},
        {0x84128664, BattleCmd_FailureText},
        {0x84129B60, BattleCmd_UseFoesLastMove},
        {0x84129C84, BattleCmd_Nothing},
        {0x84129D8C, BattleCmd_ChangeTypeToMove},
        {0x8412A028, BattleCmd_StoreEnergy},
        {0x8412A17C, BattleCmd_StartStoringEnergy},
        {0x8412A300, BattleCmd_ForceSwitch},
        {0x8412A454, BattleCmd_MultiHitLoop},
        {0x8412A9F4, BattleCmd_SetStatGuard},
        {0x8412AA68, BattleCmd_SetFocus},
        {0x8412AFE0, BattleCmd_HealSelf},
        {0x8412B1D4, BattleCmd_CopyForm},
        {0x8412B51C, BattleCmd_SetScreen},
        {0x8412BB9C, BattleCmd_MakeDecoy},
        {0x8412BD14, BattleCmd_MustRecharge},
        {0x8412BDF0, BattleCmd_CopyLastMove},
        {0x8412BFEC, BattleCmd_CallRandomMove},
        {0x8412C0AC, BattleCmd_Seed},
        {0x8412C240, BattleCmd_NothingHappens},
        {0x8412C294, BattleCmd_DisableMove},
        {0x8412C47C, BattleCmd_ChargeTurn},
        {0x8412C700, BattleCmd_SkipIfCharged},
        {0x8412C74C, BattleCmd_TrapTarget},
        {0x8412C7F0, BattleCmd_StartRampage},
        {0x8412C870, BattleCmd_ContinueRampage},
        {0x8412CBE8, BattleCmd_ForceRepeat},
        {0x8412CDA4, BattleCmd_ShareHp},
        {0x8412CF84, BattleCmd_RequireSleep},
        {0x8412D06C, BattleCmd_ChangeTypeToResist},
        {0x8412D2D4, BattleCmd_NothingHappensClear},
        {0x8412D53C, BattleCmd_UseRandomOwnMove},
        {0x8412D644, BattleCmd_Bond},
        {0x8412D6C0, BattleCmd_DrainPp},
        {0x8412DE90, BattleCmd_Nothing},
        {0x8412E220, Battle_ProtectionRoll},
        {0x8412E308, BattleCmd_Guard},
        {0x8412E38C, BattleCmd_SetEntryHazard},
        {0x8412E420, BattleCmd_Identify},
        {0x8412E510, BattleCmd_StartFaintCountdown},
        {0x8412E680, BattleCmd_StartWeather3},
        {0x8412E754, BattleCmd_HoldOn},
        {0x8412E7D8, BattleCmd_CheckRollingLock},
        {0x8412E82C, BattleCmd_RollingDamage},
        {0x8412E944, BattleCmd_Nothing},
        {0x8412E94C, BattleCmd_ChainDamage},
        {0x8412EA28, Battle_CanInfatuate},
        {0x8412EB10, BattleCmd_Infatuate},
        {0x8412EC30, BattleCmd_PowerFromFriendship},
        {0x8412EC70, BattleCmd_RandomPowerOrHeal},
        {0x8412EFFC, BattleCmd_PowerFromUnfriendship},
        {0x8412F044, BattleCmd_SetStatusGuard},
        {0x8412F0F0, BattleCmd_CheckStatusGuard},
        {0x8412F170, BattleCmd_RandomPowerLevel},
        {0x8412F208, BattleCmd_PassSwitch},
        {0x8412F348, BattleCmd_DoubleOnSwitch},
        {0x8412F39C, BattleCmd_ClearHazards},
        {0x8412F49C, BattleCmd_WeatherHeal},
        {0x8412F5A4, BattleCmd_WeatherHeal},
        {0x8412F5C4, BattleCmd_WeatherHeal},
        {0x8412F5E4, BattleCmd_WeatherHeal},
        {0x8412F604, BattleCmd_TypeAndPowerFromDvs},
        {0x8412F65C, BattleCmd_StartWeather1},
        {0x8412F6DC, BattleCmd_StartWeather2},
        {0x8412F75C, BattleCmd_RaiseAttack1},
        {0x8412F78C, BattleCmd_RaiseDefence1},
        {0x8412F7BC, BattleCmd_RaiseSpeed1},
        {0x8412F7EC, BattleCmd_RaiseSpecialAttack1},
        {0x8412F81C, BattleCmd_RaiseSpecialDefence1},
        {0x8412F84C, BattleCmd_RaiseAccuracy1},
        {0x8412F87C, BattleCmd_RaiseEvasion1},
        {0x8412F8AC, BattleCmd_RaiseAttack2},
        {0x8412F8DC, BattleCmd_RaiseDefence2},
        {0x8412F90C, BattleCmd_RaiseSpeed2},
        {0x8412F93C, BattleCmd_RaiseSpecialAttack2},
        {0x8412F96C, BattleCmd_RaiseSpecialDefence2},
        {0x8412F99C, BattleCmd_RaiseAccuracy2},
        {0x8412F9CC, BattleCmd_RaiseEvasion2},
        {0x8412F9FC, BattleCmd_LowerAttack1},
        {0x8412FA2C, BattleCmd_LowerDefence1},
        {0x8412FA5C, BattleCmd_LowerSpeed1},
        {0x8412FA8C, BattleCmd_LowerSpecialAttack1},
        {0x8412FABC, BattleCmd_LowerSpecialDefence1},
        {0x8412FAEC, BattleCmd_LowerAccuracy1},
        {0x8412FB1C, BattleCmd_LowerEvasion1},
        {0x8412FB4C, BattleCmd_LowerAttack2},
        {0x8412FB7C, BattleCmd_LowerDefence2},
        {0x8412FBAC, BattleCmd_LowerSpeed2},
        {0x8412FBDC, BattleCmd_LowerSpecialAttack2},
        {0x8412FC0C, BattleCmd_LowerSpecialDefence2},
        {0x8412FC3C, BattleCmd_LowerAccuracy2},
        {0x8412FC6C, BattleCmd_LowerEvasion2},
        {0x8412FC9C, BattleCmd_ShowRaise},
        {0x8412FD24, BattleCmd_ShowLower},
        {0x8412FF04, BattleCmd_ShowRaiseFailed},
        {0x8412FF80, BattleCmd_ShowLowerFailed},
        {0x8413005C, BattleCmd_RollEffectChance},
        {0x841300D0, BattleCmd_SwapSides},
        {0x841301B0, BattleCmd_Flinch},
        {0x84130284, BattleCmd_MaximizeAttack},
        {0x84130380, BattleCmd_CopyStages},
        {0x84130480, BattleCmd_EnterAngerMode},
        {0x841304A8, BattleCmd_DoubleIfAirborne},
        {0x84130500, BattleCmd_DoubleIfUnderground},
        {0x84130558, BattleCmd_ReturnSpecialDamage},
        {0x8413063C, BattleCmd_ReleaseDelayedMove},
        {0x841306AC, BattleCmd_StartDelayedMove},
        {0x84130798, BattleCmd_DoubleIfShrunk},
        {0x841307EC, BattleCmd_SkipChargeInWeather2},
        {0x84130824, BattleCmd_WeatherAccuracy},
        {0x84130864, BattleCmd_Fail},
        {0x841308A8, BattleCmd_NextMemberHit},
        {0x84130A74, BattleCmd_AngerDamage},
        {0x84130AC8, BattleCmd_CheckTypeImmunity},
        {0x84130B40, BattleCmd_RaiseAllStats},
        {0x84130C08, BattleCmd_ShowHitOrMiss},
        {0x84130C98, BattleCmd_FailUnlessPartyHit},
        {0x84130CC8, BattleCmd_ZeroDamageIfFailed},
        {0x84130CE8, BattleCmd_RandomOfThreeStatuses},
        {0x84130D74, BattleCmd_KeepEffectivenessMessage},
        {0x84130DBC, BattleCmd_ResetMemberIndex},
        {0x84130DDC, BattleCmd_SetRollBoost},
        {0x84130EA8, BattleCmd_ShowHit},
        {0x841310E4, BattleCmd_ShowMultiHitFrame},
        {0x84131174, BattleCmd_ShowMultiHit},
        {0x841312E8, BattleCmd_ShowTrappingHit},
        {0x8413146C, BattleCmd_ShowSecondaryRaise},
        {0x84131538, BattleCmd_ShowSecondaryLower},
        {0x841330B4, BattleCmd_Nothing},
        {0x8415680C, BattleCmd_Nothing},
        {0x84156814, BattleCmd_Nothing},
    };
#undef Battle_ProtectionRoll
#undef Battle_CanInfatuate
    // The slot comes from bits 20 to 27 of the link address: 0x841xxxxx gives 0x41, and 0x41 - 16
    // is slot 49.
    const uint32_t slot = ((kLinkAddress_fragment79 >> 20) & 0xFF) - 16;
    // The resolver has to know which fragment occupies the slot. This registers it by the start of
    // its ROM range without loading it.
    fragment_set_slot_rom(slot, kLinkRange_fragment79[0]);
    for (const Row& row : rows) {
        EXPECT_EQ(fragment_resolve_code(row.address), reinterpret_cast<uint64_t>(row.handler))
            << std::hex << row.address;
    }
    // The slot table is shared, so the entry is taken out again for the tests that follow.
    fragment_set_slot_rom(slot, 0);
}

TEST_F(EffectCommandsTest, MultiHitCountsAndTheirShares) {
    std::map<uint32_t, int> hits;
    SetMove(33, 29, 20, 0);
    Use(33);
    // Runs through all 65536 pairs of two random bytes, so the shares below are exact counts and
    // not estimates.
    for (int a = 0; a < 256; a++) {
        for (int b = 0; b < 256; b++) {
            Random({uint8_t(a), uint8_t(b)});
            // With the multi-hit flag still set, the command would count down a running loop and
            // not choose a new number of hits.
            Fighter(0).substatus15 = 0;
            AfterHit();
            BattleCmd_MultiHitLoop();
            hits[Fighter(0).storedDamage]++;
            // Command 3 is at index 1, and the script moves on before it reads, so position 0
            // makes 3 the next command.
            ASSERT_EQ(gBattleMove.scriptPos, 0);  // back before command 3
        }
    }
    // 2 and 3 hits take three eighths each, 24576 pairs, and 4 and 5 hits one eighth each, 8192
    // pairs. Together they make up the 65536.
    EXPECT_EQ(hits[2], 3 * 65536 / 8);
    EXPECT_EQ(hits[3], 3 * 65536 / 8);
    EXPECT_EQ(hits[4], 65536 / 8);
    EXPECT_EQ(hits[5], 65536 / 8);
    // Later rounds count down; the last one clears the loop.
    Fighter(0).multiHitLeft = 1;
    AfterHit();
    BattleCmd_MultiHitLoop();
    EXPECT_EQ(Fighter(0).substatus15 & kSub15MultiHit, 0);
    EXPECT_EQ(gBattleMove.scriptPos, 4);

    // Effect 104: bytes whose low bits are 0 are drawn again; 1 hit ends the loop at once.
    SetMove(34, 104, 20, 0);
    Use(34);
    Fighter(0).substatus15 = 0;
    // 4 and 0 both have zero low bits and are passed over, then 3 gives three hits. The hit
    // already made is counted, which leaves 2.
    Random({4, 0, 3});
    AfterHit();
    BattleCmd_MultiHitLoop();
    EXPECT_EQ(Fighter(0).storedDamage, 3u);
    EXPECT_EQ(Fighter(0).multiHitLeft, 2);
    Fighter(0).substatus15 = 0;
    // One hit has been made already, so nothing is left to repeat: the flag stays clear and the
    // script is not moved back.
    Random({1});
    AfterHit();
    BattleCmd_MultiHitLoop();
    EXPECT_EQ(Fighter(0).storedDamage, 1u);
    EXPECT_EQ(Fighter(0).substatus15 & kSub15MultiHit, 0);
    EXPECT_EQ(gBattleMove.scriptPos, 4);

    // Effect 154: one hit per member brought; alone it fails.
    SetMove(35, 154, 20, 0);
    Use(35);
    Fighter(0).substatus15 = 0;
    Team(0).broughtCount = 3;
    Team(0).ableCount = 2;
    AfterHit();
    BattleCmd_MultiHitLoop();
    // With three brought, both the count and the hits left are 2, while effect 104 above leaves
    // one less than its count.
    EXPECT_EQ(Fighter(0).multiHitLeft, 2);
    EXPECT_EQ(Fighter(0).storedDamage, 2u);
    Fighter(0).substatus15 = 0;
    // A single member leaves nobody to take part, so the script is cut off and message 181 is
    // shown.
    Team(0).broughtCount = 1;
    AfterHit();
    BattleCmd_MultiHitLoop();
    EXPECT_TRUE(EndedAfter(4));
    EXPECT_EQ(Messages(), std::vector<int>{181});
}

TEST_F(EffectCommandsTest, StoredEnergyIsReleasedTwiceOverCappedAndFailsWithNothingTaken) {
    SetMove(117, 26, 1, 0);
    // The release doubles the stored amount and keeps it within 16 bits: 32767 gives 65534, while
    // 40000 would give 80000 and is cut to 65535. Nothing stored gives no damage and marks the
    // move as failed.
    struct Case {
        uint32_t stored;
        int damage;
        int failed;
    } cases[] = {{100, 200, 0}, {32767, 65534, 0}, {40000, 65535, 0}, {0, 0, 1}};
    for (const Case& c : cases) {
        Fighter(0).substatus15 = 0;
        gBattleMove.moveFailed = 0;
        AfterHit();
        // The draw of 1 sets the counter to 3: two calls that only store, then the one that
        // releases.
        Random({1});
        BattleCmd_StartStoringEnergy();
        EXPECT_EQ(Fighter(0).multiHitLeft, 3);
        EXPECT_TRUE(EndedAfter(4));
        for (int turn = 0; turn < 2; turn++) {
            AfterHit();
            BattleCmd_StoreEnergy();
        }
        // The stored amount is set by hand just before the release, so the damage depends on the
        // case alone.
        Fighter(0).storedDamage = c.stored;
        AfterHit();
        BattleCmd_StoreEnergy();
        EXPECT_EQ(gBattleMove.damage, c.damage) << c.stored;
        EXPECT_EQ(gBattleMove.moveFailed, c.failed) << c.stored;
        EXPECT_EQ(gBattleMove.moveId, 117);
        // The release moves the script forward to command 27, past the commands in between.
        EXPECT_EQ(gBattleMove.script[gBattleMove.scriptPos], 27);
        EXPECT_EQ(Fighter(0).substatus15 & kSub15Storing, 0);
    }
}

TEST_F(EffectCommandsTest, TwoTurnMovesAndTheRampagesConfusion) {
    SetMove(19, 75, 90, 0);
    Use(19);
    AfterHit();
    BattleCmd_ChargeTurn();
    // Both bits are compared at once: the user must be charging and also in the air.
    EXPECT_EQ(Fighter(0).substatus15 & (kSub15Charging | kSub15Airborne), kSub15Charging | kSub15Airborne);
    EXPECT_EQ(Fighter(0).lastMoveUsed, 19);
    EXPECT_TRUE(EndedAfter(4));
    EXPECT_EQ(Messages(), std::vector<int>{105});
    EXPECT_EQ(Events(0).back(), 26);
    AfterHit();
    BattleCmd_SkipIfCharged();
    // On the second turn the three bits of mask 0x70 are cleared and the script stands on command
    // 49, so that it continues behind the charging step.
    EXPECT_EQ(Fighter(0).substatus15 & 0x70, 0);
    EXPECT_EQ(gBattleMove.script[gBattleMove.scriptPos], 49);
    // Move 91 goes underground; an asleep user fails.
    SetMove(91, 39, 80, 0);
    Use(91);
    AfterHit();
    BattleCmd_ChargeTurn();
    EXPECT_NE(Fighter(0).substatus15 & kSub15Underground, 0);
    // The charge flags are cleared first, so that a leftover flag cannot be taken for the result
    // of the next call.
    Fighter(0).substatus15 = 0;
    // A status of 2 means asleep. The charge must then leave the flags untouched.
    Member(0).status = 2;
    AfterHit();
    BattleCmd_ChargeTurn();
    EXPECT_EQ(Fighter(0).substatus15, 0);
    Member(0).status = 0;

    for (bool guarded : {false, true}) {
        Fighter(0).substatus15 = 0;
        Team(0).sideConditions = guarded ? 0x04 : 0;
        // The draw of 0 gives a rampage with one turn left, so the next call ends it. The draw of
        // 1 then gives 1 + 2 = 3 turns of confusion, which the side condition 0x04 prevents in the
        // second round.
        Random({0, 1});
        BattleCmd_StartRampage();
        EXPECT_EQ(Fighter(0).multiHitLeft, 1);
        AfterHit();
        BattleCmd_ContinueRampage();
        EXPECT_EQ(Fighter(0).substatus15 & kSub15Rampaging, 0);
        EXPECT_EQ((Fighter(0).substatus15 & kSub15Confused) != 0, !guarded);
        if (!guarded) {
            EXPECT_EQ(Fighter(0).confusionTurns, 3);
        }
        EXPECT_EQ(gBattleMove.script[gBattleMove.scriptPos], 52);
    }
}

TEST_F(EffectCommandsTest, CalledMovesNeverTheExcludedOrTheUsersOwn) {
    // The list of moves that may not be called, closed by 255. Move 9 is the one entry.
    Put(0x8418548C, {9, 255});
    SetMove(9, 1, 40, 0);
    SetMove(12, 1, 40, 0);
    SetMove(40, 1, 40, 0);
    Fighter(0).moves[0] = 12;
    // The draws are rejected in turn: 0 and 252 to 255 are not moves, 9 is on the list and 12 is
    // the user's own. The first one left is 40.
    Random({0, 252, 253, 254, 255, 9, 12, 40});
    BattleCmd_CallRandomMove();
    EXPECT_EQ(gBattleMove.moveId, 40);
    EXPECT_EQ(Team(0).chosenMove, 40);
    EXPECT_EQ(Team(0).command, 255);
    // Position -1 makes index 0 the next byte, so the called move's script runs from its
    // beginning.
    EXPECT_EQ(gBattleMove.scriptPos, -1);
    EXPECT_EQ(Fighter(0).calledMove, 1);
    for (int move : {0, 9, 12, 252, 255}) EXPECT_EQ(Battle_IsForbiddenRandomMove(move), 1) << move;
    EXPECT_EQ(Battle_IsForbiddenRandomMove(40), 0);

    // The foe's last move, unless it is the user's own.
    Fighter(1).lastMoveTaken = 12;
    AfterHit();
    BattleCmd_UseFoesLastMove();
    EXPECT_EQ(Messages().back(), 140);
    // Move 9 may be called here although the random call excludes it, so this command does not
    // follow that list.
    Fighter(1).lastMoveTaken = 9;
    BattleCmd_UseFoesLastMove();
    EXPECT_EQ(gBattleMove.moveId, 9);

    // Asleep: a random usable own move; the check leaves moveId at the last move it looked at.
    Member(0).status = 2;
    SetMove(214, 1, 0, 0);
    Fighter(0).moves[0] = 214;
    Fighter(0).moves[1] = 40;
    gBattleMove.moveFailed = 0;
    EXPECT_EQ(Battle_HasUsableSleepMove(), 1);
    EXPECT_EQ(gBattleMove.moveId, 40);
    // The draws pick slots: 0 holds move 214, which cannot call itself, 2 is empty, and 1 holds
    // the usable move 40.
    Random({0, 2, 1});
    BattleCmd_UseRandomOwnMove();
    EXPECT_EQ(Team(0).chosenMove, 40);
}

TEST_F(EffectCommandsTest, CopiesDrainsDecoysAndForcedSwitches) {
    // The copied form: the foe's moves with PP 5 (1 for move 166), the user's own HP.
    Fighter(1).species = 9;
    // Slot 0 gets the special move with 1 PP and slot 1 an ordinary one with 5. The empty slots
    // must stay at 0 PP. The stats are copied as well, but the HP remain those of the user's own
    // member.
    Fighter(1).moves[0] = 166;
    Fighter(1).moves[1] = 40;
    Fighter(1).stats[0] = 321;
    Member(0).hp = 77;
    BattleCmd_CopyForm();
    EXPECT_EQ(Fighter(0).species, 9);
    EXPECT_EQ(Fighter(0).pp[0], 1);
    EXPECT_EQ(Fighter(0).pp[1], 5);
    EXPECT_EQ(Fighter(0).pp[2], 0);
    EXPECT_EQ(Fighter(0).stats[0], 321);
    EXPECT_EQ(Member(0).hp, 77);
    EXPECT_NE(Fighter(0).substatus17 & kSub17Copied, 0);

    // Draining takes at most what is left.
    Fighter(1).moves[0] = 40;
    // The low six bits hold the PP and the upper two the raises, so 0x42 is one raise with 2 PP.
    // The fighter and its member record each keep a copy, and both are set.
    Fighter(1).pp[0] = 0x42;  // a raise and 2 left
    Member(1).pp[0] = 0x42;
    Fighter(1).lastMoveTaken = 40;
    Random({3});  // 5 asked
    BattleCmd_DrainPp();
    // Five are asked but two are left, so the PP stop at 0. The member record keeps its raise bit
    // and ends at 0x40.
    EXPECT_EQ(Fighter(1).pp[0], 0);
    EXPECT_EQ(Member(1).pp[0], 0x40);

    // A decoy at exactly a quarter of the maximum HP left is refused.
    Member(0).hp = 50;
    BattleCmd_MakeDecoy();
    EXPECT_EQ(Fighter(0).substatus16 & kSub16Decoy, 0);
    EXPECT_EQ(Messages().back(), 127);
    Member(0).hp = 51;
    BattleCmd_MakeDecoy();
    EXPECT_NE(Fighter(0).substatus16 & kSub16Decoy, 0);
    EXPECT_EQ(Fighter(0).decoyHp, 50);
    EXPECT_EQ(Member(0).hp, 1);

    // A forced switch fails for the side that moved first.
    Team(1).broughtCount = Team(1).memberCount = 2;
    Team(1).members[1] = Member(1);
    gBattleMove.firstMover = 0;
    BattleCmd_ForceSwitch();
    EXPECT_EQ(Messages().back(), 181);
    EXPECT_EQ(Team(1).activeIndex, 0);
    // The member already in battle and an index beyond the team are both refused. Index 1 is the
    // one real choice.
    EXPECT_EQ(Battle_IsInvalidSwitchTarget(1, 0), 1);
    EXPECT_EQ(Battle_IsInvalidSwitchTarget(1, 1), 0);
    EXPECT_EQ(Battle_IsInvalidSwitchTarget(1, 2), 1);
}

TEST_F(EffectCommandsTest, ATypeThatResistsNothingGivesUpAfterItsDraws) {
    SetMove(40, 1, 40, 3);
    Fighter(1).lastMoveTaken = 40;
    Fighter(0).type1 = Fighter(0).type2 = 5;
    // The type chart has no entries, so no type resists type 3. The command must stop after a
    // limited number of draws and not search forever.
    BattleCmd_ChangeTypeToResist();
    EXPECT_EQ(Fighter(0).type1, 5);
    EXPECT_EQ(gBattleMove.moveFailed, 1);
    // The command has already moved on to a new turn record, so its message is found in the
    // previous one.
    EXPECT_EQ(TurnRec_GetPrev()->messageCount, 1);
    EXPECT_EQ(TurnRec_GetPrev()->messageIds[0], 181);
    // With a chart entry a resisting type is found.
    gTypeChart[0] = 3, gTypeChart[1] = 7, gTypeChart[2] = 5, gTypeChart[3] = 255;
    gBattleMove.moveFailed = 0;
    Random({7});
    BattleCmd_ChangeTypeToResist();
    EXPECT_EQ(Fighter(0).type1, 7);
    EXPECT_EQ(Fighter(0).type2, 7);
}

TEST_F(EffectCommandsTest, RaisesAndLowersOfStages) {
    // Stages run up to 13 with 7 as neutral, and result 2 means that nothing could be raised. A
    // raise of 2 from stage 12 stops at 13. A stat that is already 999 is refused even at stage 7,
    // while 998 is allowed.
    struct Case {
        Handler command;
        int stat;
        uint8_t stage;
        uint16_t value;
        uint8_t result;
        uint8_t after;
    } cases[] = {
        {BattleCmd_RaiseAttack2, 0, 12, 100, 0, 13},    {BattleCmd_RaiseAttack1, 0, 13, 100, 2, 13},
        {BattleCmd_RaiseDefence1, 1, 7, 999, 2, 7},     {BattleCmd_RaiseSpeed2, 2, 7, 998, 0, 9},
        {BattleCmd_RaiseAccuracy1, 5, 12, 999, 0, 13},  {BattleCmd_RaiseEvasion2, 6, 13, 0, 2, 13},
        {BattleCmd_RaiseSpecialAttack1, 3, 0, 100, 0, 1},
    };
    for (const Case& c : cases) {
        std::memset(Fighter(0).statStages, 7, 7);
        Fighter(0).statStages[c.stat] = c.stage;
        // Accuracy and evasion, stats 5 and 6, are stages without a stat value, so the value in
        // their rows has no effect.
        if (c.stat < 5) Fighter(0).stats[c.stat] = c.value;
        // A failed case leaves moveFailed set, so it is cleared before the next command.
        gBattleMove.moveFailed = 0;
        c.command();
        EXPECT_EQ(gBattleMove.statResult, c.result) << c.stat << " " << int(c.stage);
        EXPECT_EQ(Fighter(0).statStages[c.stat], c.after) << c.stat;
        EXPECT_EQ(gBattleMove.moveFailed, c.result != 0 ? 1 : 0) << c.stat;
    }
    // The last case was the one-stage raise of stat 3, and its code is still in place.
    EXPECT_EQ(gBattleMove.statCode, 3);
    // A raise at the limit shows message 99 on the previous record.
    Fighter(0).statStages[0] = 13;
    BattleCmd_RaiseAttack1();
    // The failure text goes to the record before the current one, so the record of the failed
    // raise has to be closed first.
    TurnRec_Next();
    BattleCmd_ShowRaiseFailed();
    EXPECT_EQ(Messages().back(), 99);

    // The all-stats raise: one message when any rose, none when all are at the limit.
    std::memset(Fighter(0).statStages, 7, 7);
    // One stat is at the limit and the others are free, so the command still counts as a raise and
    // shows one message, not one per stat.
    Fighter(0).statStages[0] = 13;
    size_t before = Messages().size();
    BattleCmd_RaiseAllStats();
    EXPECT_EQ(Messages().size(), before + 1);
    EXPECT_EQ(Messages().back(), 143);
    // Just the first five stages are set to the limit. Accuracy and evasion stay at 7, which shows
    // that the command does not raise them.
    std::memset(Fighter(0).statStages, 13, 5);
    before = Messages().size();
    BattleCmd_RaiseAllStats();
    EXPECT_EQ(Messages().size(), before);

    // Copying neutral stages fails even when the user's are not neutral.
    std::memset(Fighter(1).statStages, 7, 7);
    Fighter(0).statStages[2] = 3;
    BattleCmd_CopyStages();
    EXPECT_EQ(Messages().back(), 181);
    EXPECT_EQ(Fighter(0).statStages[2], 3);
    // One stage away from 7 is enough for the copy to work. The whole row is then taken over,
    // which brings the user's stage 2 back from 3 to 7.
    Fighter(1).statStages[4] = 9;
    BattleCmd_CopyStages();
    EXPECT_EQ(Fighter(0).statStages[2], 7);
    EXPECT_EQ(Fighter(0).statStages[4], 9);

    // A lowering of the defender, and its message.
    gBattleMove.moveFailed = 0;
    BattleCmd_LowerDefence2();
    EXPECT_EQ(Fighter(1).statStages[1], 5);
    BattleCmd_ShowLower();
    EXPECT_EQ(Messages().back(), 142);
}

TEST_F(EffectCommandsTest, TheProtectionRollHalvesItsChanceAndResetsAfterEight) {
    // The cases fit a limit of 255 >> chain: 255, 127, 31 and 1 for chains of 0, 1, 3 and 7. A
    // draw up to the limit succeeds. At chain 8 the limit is 0, which no draw can meet because
    // zeros are drawn again.
    struct Case {
        uint8_t chain;
        uint8_t r;
        bool success;
    } cases[] = {{0, 255, true}, {0, 1, true}, {1, 127, true}, {1, 128, false}, {3, 31, true},
                 {3, 32, false}, {7, 1, true}, {7, 2, false}, {8, 1, false}};
    gBattleMove.firstMover = 0;
    for (const Case& c : cases) {
        Fighter(0).guardChain = c.chain;
        Fighter(0).substatus13 = 0;
        // The leading 0 is skipped, so the second byte decides.
        Random({0, c.r});
        BattleCmd_Guard();
        EXPECT_EQ((Fighter(0).substatus13 & kSub13Shielded) != 0, c.success) << int(c.chain) << " " << int(c.r);
        // A success lengthens the chain and makes the next try harder; a failure sets it back to
        // 0.
        EXPECT_EQ(Fighter(0).guardChain, c.success ? c.chain + 1 : 0) << int(c.chain);
    }
    // The second mover never protects.
    gBattleMove.firstMover = 1;
    Fighter(0).guardChain = 0;
    // With no chain a draw of 1 would succeed, so the refusal here comes from the order of moves
    // alone.
    Random({1});
    BattleCmd_HoldOn();
    EXPECT_EQ(Fighter(0).substatus13 & kSub13Braced, 0);
}

TEST_F(EffectCommandsTest, TheGiftWalkHealsAndEndsAndTheLevelTableStartsAtFour) {
    // Pairs of a limit and a power, closed by 255. The draw of 15 is above 10 but within 20, so it
    // takes the second pair and power 80.
    Put(0x84185454, {10, 40, 20, 80, 255});
    SetMove(50, 1, 1, 0);
    Use(50);
    Random({15});
    BattleCmd_RandomPowerOrHeal();
    EXPECT_EQ(gBattleMove.movePower, 80);
    EXPECT_EQ(gBattleMove.hitCounter, 1);
    Member(1).hp = 100;
    // 30 is above both limits, so the command heals the target by a quarter of its 200 HP, from
    // 100 to 150, and ends the script before any damage.
    Random({30});
    AfterHit();
    BattleCmd_RandomPowerOrHeal();
    EXPECT_EQ(Member(1).hp, 150);
    EXPECT_EQ(Messages().back(), 80);
    EXPECT_TRUE(EndedAfter(4));

    Put(0x8418546C, {10, 20, 50, 40, 100, 60, 255, 80});
    // A draw equal to a limit still belongs to its pair: 50 gives level 5, and 51 gives level 6.
    // The level is kept in the hitIndex of the current turn record.
    for (auto [r, level, power] : {std::tuple{5, 4, 20}, {50, 5, 40}, {51, 6, 60}, {255, 7, 80}}) {
        Random({uint8_t(r)});
        BattleCmd_RandomPowerLevel();
        EXPECT_EQ(gBattleMove.movePower, power) << r;
        EXPECT_EQ(TurnRec_GetCurrent()->hitIndex, level) << r;
        // Each round writes to a fresh record, so a level from the round before cannot satisfy the
        // check.
        TurnRec_Next();
    }
}

TEST_F(EffectCommandsTest, CountdownsDelayedMovesWeatherAndPowers) {
    // The faint countdown fails for its side's last member.
    BattleCmd_StartFaintCountdown();
    EXPECT_EQ(Messages().back(), 181);
    EXPECT_EQ(Fighter(1).substatus13 & kSub13FaintCountdown, 0);
    // A second member able to fight lifts the refusal, and the countdown of 4 then starts for both
    // fighters.
    Team(0).broughtCount = 2;
    Team(0).members[1] = Member(0);
    BattleCmd_StartFaintCountdown();
    EXPECT_EQ(Fighter(1).faintCountdown, 4);
    EXPECT_EQ(Fighter(0).faintCountdown, 4);

    // The delayed move keeps this turn's damage and counts from 4; it strikes at 1.
    gBattleMove.damage = 55;
    AfterHit();
    BattleCmd_StartDelayedMove();
    EXPECT_EQ(Fighter(0).delayedTurns, 4);
    EXPECT_EQ(Fighter(0).delayedDamage, 55);
    EXPECT_EQ(gBattleMove.damage, 0);
    // With 4, 3 or 2 turns left the damage must stay 0. The counter is set by hand, so each value
    // is checked on its own.
    for (uint8_t turns : {4, 3, 2}) {
        Fighter(0).delayedTurns = turns;
        AfterHit();
        BattleCmd_ReleaseDelayedMove();
        EXPECT_EQ(gBattleMove.damage, 0) << int(turns);
    }
    Fighter(0).delayedTurns = 1;
    AfterHit();
    BattleCmd_ReleaseDelayedMove();
    EXPECT_EQ(gBattleMove.damage, 55);
    // The strike enters the script at command 145, behind the earlier steps, so the stored damage
    // is not worked out again.
    EXPECT_EQ(gBattleMove.script[gBattleMove.scriptPos], 145);

    // Weather: starts, heals by weather and sure hits.
    BattleCmd_StartWeather1();
    EXPECT_EQ(setup_->weather, 1);
    EXPECT_EQ(setup_->weatherTurns, 5);
    // With 200 HP at most, no weather heals half (100) and weathers 1 and 3 heal a quarter (50).
    // Weathers 2 and 4 fill up the missing 190 and do not go beyond the maximum.
    for (auto [weather, healed] : {std::pair{0, 100}, {1, 50}, {2, 190}, {3, 50}, {4, 190}}) {
        setup_->weather = uint8_t(weather);
        Member(0).hp = 10;
        BattleCmd_WeatherHeal();
        EXPECT_EQ(Member(0).hp, 10 + healed) << weather;
    }
    // Weather 3 is already active, so starting it again fails with message 181.
    setup_->weather = 3;
    BattleCmd_StartWeather3();
    EXPECT_EQ(Messages().back(), 181);
    // Accuracy is set outright by the weather: 128 under weather 2 and the full 255 under weather
    // 1.
    setup_->weather = 2;
    BattleCmd_WeatherAccuracy();
    EXPECT_EQ(gBattleMove.moveAccuracy, 128);
    setup_->weather = 1;
    BattleCmd_WeatherAccuracy();
    EXPECT_EQ(gBattleMove.moveAccuracy, 255);

    // Friendship and DV powers.
    for (auto [friendship, power, unfriendly] : {std::tuple{255, 102, 0}, {0, 0, 102}, {100, 40, 62}}) {
        Member(0).friendship = uint8_t(friendship);
        BattleCmd_PowerFromFriendship();
        EXPECT_EQ(gBattleMove.movePower, power) << friendship;
        BattleCmd_PowerFromUnfriendship();
        EXPECT_EQ(gBattleMove.movePower, unfriendly) << friendship;
    }
    // All bits set and all bits clear are the two ends of the range, so the power runs from 31 to
    // 70.
    Fighter(0).dvs = 0xFFFF;
    BattleCmd_TypeAndPowerFromDvs();
    EXPECT_EQ(gBattleMove.moveType, 27);
    EXPECT_EQ(gBattleMove.movePower, 70);
    Fighter(0).dvs = 0x0000;
    BattleCmd_TypeAndPowerFromDvs();
    EXPECT_EQ(gBattleMove.moveType, 1);
    EXPECT_EQ(gBattleMove.movePower, 31);
}

TEST_F(EffectCommandsTest, GrowingDamageIsCappedAndFailuresResetTheChains) {
    // The chain: 1, 2, 4, 8, 16 times, then stays; a failure starts it again.
    for (auto [count, damage] : {std::pair{0, 100}, {1, 200}, {2, 400}, {3, 800}, {4, 1600}, {5, 1600}, {9, 1600}}) {
        Fighter(0).chainCount = uint8_t(count);
        gBattleMove.damage = 100;
        BattleCmd_ChainDamage();
        EXPECT_EQ(gBattleMove.damage, damage) << count;
    }
    gBattleMove.moveFailed = 1;
    BattleCmd_ChainDamage();
    EXPECT_EQ(Fighter(0).chainCount, 0);
    // Cleared again, because the commands below are meant to run for a move that hit.
    gBattleMove.moveFailed = 0;

    // The roll doubles each turn (once more with the boost), locked until its fifth turn.
    Fighter(0).substatus14 = 1;
    for (int turn = 1; turn <= 5; turn++) {
        // The counter holds the turns already rolled, so the first turn starts at 0. The lock is
        // released on the fifth turn.
        Fighter(0).multiHitLeft = uint8_t(turn - 1);
        gBattleMove.damage = 30;
        BattleCmd_RollingDamage();
        EXPECT_EQ(gBattleMove.damage, 30 << turn) << turn;
        EXPECT_EQ((Fighter(0).substatus13 & kSub13Rolling) != 0, turn < 5) << turn;
    }
    // Doubling 40000 even once passes 65535, so the damage must stop there and not wrap around in
    // 16 bits.
    gBattleMove.damage = 40000;
    BattleCmd_RollingDamage();
    EXPECT_EQ(gBattleMove.damage, 65535);

    // Anger and the doubling commands stop at 65535.
    Fighter(0).angerCount = 3;
    gBattleMove.damage = 20000;
    BattleCmd_AngerDamage();
    EXPECT_EQ(gBattleMove.damage, 65535);
    Fighter(1).substatus15 = kSub15Underground;
    gBattleMove.damage = 70;
    // The target is underground and not in the air, so just one of the two commands doubles: 70
    // becomes 140.
    BattleCmd_DoubleIfUnderground();
    BattleCmd_DoubleIfAirborne();
    EXPECT_EQ(gBattleMove.damage, 140);
    Team(1).switchedThisTurn = 1;
    // The switch doubles the 140 to 280 and uses up the mark, so a second call in the same turn
    // would not double again.
    BattleCmd_DoubleOnSwitch();
    EXPECT_EQ(gBattleMove.damage, 280);
    EXPECT_EQ(Team(1).switchedThisTurn, 0);
}

}  // namespace

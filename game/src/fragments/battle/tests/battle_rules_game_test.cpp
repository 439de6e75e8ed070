// Whole battles on the booted kernel with scripts composed of the rules' own commands (the
// synthetic overlay's command table holds their console addresses; the base formula and the hit's
// record are the tests' two glue commands), replayed from scripted records or played on the
// pads: a faint win in each order case, a draw and the self-knock-out's double faint, a forced
// replacement chosen on the pads, the cross-switch groups, and the end-of-turn steps in order.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <utility>
#include <vector>

#include "battle_kernel_harness.h"
#include "battle_rules_overlay.h"
#include "battle_test_overlay.h"
#include "cart_builders.h"
#include "fake_gfx_thread.h"
#include "battle_records/battle_records.h"
#include "fragments/battle/base/battle_trace.h"
#include "fragments/battle/presentation/command_input.h"
#include "fragments/battle/rules/damage.h"
#include "fragments/battle/rules/fighter_switching.h"
#include "fragments/battle/rules/move_messages.h"
#include "fragments/battle/state/move_state.h"
#include "fragments/battle/state/turn_records.h"
#include "game_link.h"
#include "kernel/fragment.h"
#include "kernel/input.h"
#include "kernel_testing.h"
#include "pending_fakes.h"
#include "resident_data.h"

using namespace KernelTesting;

uint8_t gPassStages[7];
uint8_t gPassMember = 0xFF;

void BattleTest_PassSwitch() {
    int32_t side = gBattleMove.attacker & 1;
    Battle_PassSwitchIn(side);
    std::memcpy(gPassStages, gBattle.fighter[side]->statStages, sizeof gPassStages);
    gPassMember = gBattle.team[side]->activeIndex;
}

bool gTurnEndSet;

void BattleTest_SetTurnEndConditions() {
    if (gTurnEndSet) return;
    gTurnEndSet = true;
    BattleSetupFields* setup = gBattle.setup;
    setup->weather = 1;
    setup->weatherTurns = 3;
    gBattle.fighter[1]->trapTurns = 3;
    gBattle.fighter[1]->trapMove = 83;
    gBattle.fighter[1]->substatus13 |= kSub13FaintCountdown;
    gBattle.fighter[1]->faintCountdown = 3;
    gBattle.member[0]->hp = 90;
    gBattle.member[1]->hp = 40;
    BattleTeamFields* team = gBattle.team[0];
    team->sideConditions = kSideStatusGuard | kSideSpecialScreen | kSidePhysicalScreen;
    team->statusGuardTurns = team->specialScreenTurns = team->physicalScreenTurns = 1;
    gBattle.fighter[1]->substatus17 |= kSub17ForcedRepeat;
    gBattle.fighter[1]->repeatLockTurns = 1;
}

namespace {

using namespace RulesOverlay;

// Moves: 33 a plain hit, 34 a hit that may poison, 35 the self-knock-out of effect 7, 36 the same
// under another effect, 37 the user's fortifying trade of speed for attack and defence, then the
// pass switch, 38 the conditions of the end of a turn.
constexpr uint8_t kHit = 33, kPoisonHit = 34, kSelfKnockOut = 35, kBothFaint = 36, kFortifyPass = 37,
                  kTurnEndMove = 38;

std::vector<uint8_t> OverlayImage() {
    return RulesOverlay::Image({{1, HitScript({}, {})}, {2, HitScript({}, {kPoisonTarget})},
                                {7, HitScript({kUserFaints}, {})}, {3, HitScript({kUserFaints}, {})},
                                {4, {kAnnounce, kDeductPp, kHexOrFortify, kPassSwitch, 255}},
                                {5, {kAnnounce, kDeductPp, kTurnEnd, 255}}});
}

struct Battle : WholeBattle {
    std::vector<BattleTurnRecord> played;
};

// The moves and an empty type chart go into the resident tables once the kernel has booted (the
// boot lifts them).
void RunBattle(Battle& battle, void (*after_fill)(BattleSetupFields*) = nullptr) {
    gTypeChart[0] = 0xFF;
    SetMove(kHit, 1, 40);
    SetMove(kPoisonHit, 2, 40);
    SetMove(kSelfKnockOut, 7, 250);
    SetMove(kBothFaint, 3, 250);
    SetMove(kFortifyPass, 4, 0);
    SetMove(kTurnEndMove, 5, 0);
    TheFakes().battle_play_slot = [&battle](int32_t slot) { battle.played.push_back(gTurnRing.records[slot]); };
    RunWholeBattle(battle, after_fill);
}

bool PlayedMessage(const Battle& battle, int message) {
    for (const BattleTurnRecord& r : battle.played) {
        for (int m = 0; m < r.messageCount; m++) {
            if (r.messageIds[m] == message) return true;
        }
    }
    return false;
}

class BattleRulesGameTest : public BattleKernelTest {
  protected:
    void SetUp() override {
        LoadOverlay(OverlayImage());
        TheFakes().message_override = [](int32_t file, int32_t) -> const char* { return file == 16 ? "x" : nullptr; };
    }
    void TearDown() override {
        TheFakes().message_override = nullptr;
        KernelTest::TearDown();
    }
};

Battle g_orders[5], g_draw, g_self_ko, g_groups, g_end_steps, g_replacement, g_pass, g_turn_end;

TEST_F(BattleRulesGameTest, AFaintWinInEachOrderCaseADrawAndTheSelfKnockOut) {
    // 1 and 2: the faster side knocks the other out.
    g_orders[0].teams[0] = {{100, 60}};
    g_orders[0].teams[1] = {{100, 50}};
    g_orders[1].teams[0] = {{100, 50}};
    g_orders[1].teams[1] = {{100, 60}};
    // 3 and 4: a weak poisoning hit in the first turn; in the second one side switches and the
    // other attacks and falls to its poison. Statuses are cleared at the set-up, so the battle
    // poisons.
    g_orders[2].teams[0] = {{100, 60, kPoisonHit, 5}, {100, 50}};
    g_orders[2].teams[1] = {{20, 50}};
    g_orders[2].commands = {0x00, 0x50};
    g_orders[3].teams[0] = {{20, 50}};
    g_orders[3].teams[1] = {{100, 60, kPoisonHit, 5}, {100, 50}};
    g_orders[3].commands = {0x00, 0x05};
    // 5: the poisoned member comes back in a turn where both switch and falls; its side's
    // replacement is chosen from the next record and loses later.
    g_orders[4].teams[0] = {{100, 60, kPoisonHit, 5}, {100, 50}};
    g_orders[4].teams[1] = {{20, 50}, {100, 50}};
    g_orders[4].commands = {0x00, 0x05, 0x54, 0x05};
    g_draw.teams[0] = {{100, 60, kBothFaint}};
    g_draw.teams[1] = {{20, 50}};
    g_self_ko.teams[0] = {{100, 60, kSelfKnockOut}};
    g_self_ko.teams[1] = {{20, 50}};
    ASSERT_TRUE(BootAndRun([] {
        Input_Init();
        for (Battle& b : g_orders) RunBattle(b);
        RunBattle(g_draw);
        RunBattle(g_self_ko);
    }, std::chrono::seconds(120)));
    const uint8_t winners[5] = {0, 1, 0, 1, 0};
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(g_orders[i].after->outcome, winners[i]) << "order case " << i + 1;
        EXPECT_EQ(g_orders[i].result, 0u) << i + 1;
        EXPECT_TRUE(PlayedMessage(g_orders[i], 111)) << i + 1;  // the faint
    }
    EXPECT_EQ(g_orders[0].after->teams[1].members[0].hp, 0);
    EXPECT_EQ(g_orders[0].after->faintLog[0], 0x10);
    for (int i : {2, 3, 4}) EXPECT_TRUE(PlayedMessage(g_orders[i], 44)) << i + 1;  // the poison
    EXPECT_EQ(g_orders[2].after->teams[0].activeIndex, 1);
    EXPECT_LT(g_orders[2].after->teams[0].members[1].hp, 100);  // the member switched in took the hit
    EXPECT_EQ(g_orders[3].after->teams[1].activeIndex, 1);
    EXPECT_EQ(g_orders[4].after->faintLog[0], 0x10);
    EXPECT_EQ(g_orders[4].after->faintLog[1], 0x11);
    EXPECT_EQ(g_draw.after->outcome, 2);
    EXPECT_EQ(g_self_ko.after->outcome, 1);
    EXPECT_EQ(g_self_ko.after->teams[0].members[0].hp, 0);
    EXPECT_EQ(g_self_ko.after->teams[1].members[0].hp, 0);
}

TEST_F(BattleRulesGameTest, CrossSwitchGroupsAndTheEndOfTurnInOrder) {
    // Side 1 is shared by two players: its active group empties, the other group's member stays out.
    g_groups.teams[0] = {{100, 60}};
    g_groups.teams[1] = {{30, 50}, {100, 50}};
    g_groups.controllers[1] = 2;
    g_groups.first_group[1] = 1;
    // A poisoning hit, then the poison after each of the defender's own actions.
    g_end_steps.teams[0] = {{100, 60, kPoisonHit}};
    g_end_steps.teams[1] = {{100, 50}};
    ASSERT_TRUE(BootAndRun([] {
        Input_Init();
        RunBattle(g_groups);
        RunBattle(g_end_steps);
    }, std::chrono::seconds(120)));
    EXPECT_EQ(g_groups.after->teams[1].crossSwitchOnly, 1);
    EXPECT_EQ(g_groups.after->outcome, 0);
    EXPECT_EQ(g_groups.after->teams[1].members[1].hp, 100);
    // Poisoned on the first hit: the residual damage follows each of its own actions.
    const BattleSetupFields& after = *g_end_steps.after;
    EXPECT_EQ(after.teams[1].members[0].status, kStatusPoison);
    EXPECT_TRUE(PlayedMessage(g_end_steps, 148));
    EXPECT_TRUE(PlayedMessage(g_end_steps, 44));
}

// The player's first member falls to the faster computer; the party menu asks for its
// replacement and the pads choose the second member (A and C-Up: the move menu and slot 0 in a
// turn, member 2 of a three-place party menu).
TEST_F(BattleRulesGameTest, AForcedReplacementChosenOnThePads) {
    QueuePresses({kPadA, kPadCUp}, 4000);
    g_replacement.replay_mode = 1;
    g_replacement.teams[0] = {{10, 50}, {100, 50}};
    g_replacement.teams[1] = {{100, 60, kHit, 200}};
    ASSERT_TRUE(BootAndRun([] {
        Input_Init();
        RunBattle(g_replacement);
    }, std::chrono::seconds(120)));
    const BattleSetupFields& after = *g_replacement.after;
    EXPECT_EQ(after.faintLog[0], 0x00);
    EXPECT_EQ(after.faintLog[1], 0x01);
    EXPECT_EQ(after.outcome, 1);
    EXPECT_EQ(after.teams[0].activeIndex, 1);
    EXPECT_EQ(g_replacement.replay.commands[1] >> 4, 5);  // the replacement, recorded as member 1
}

// The pass switch brings the second member in with the first one's stages: the trade raised
// attack and defence and lowered speed, and the replacement came from the replay's next record.
TEST_F(BattleRulesGameTest, ThePassSwitchKeepsTheStages) {
    g_pass.teams[0] = {{100, 60, kFortifyPass}, {100, 50}};
    g_pass.teams[1] = {{100, 50}};
    g_pass.commands = {0x00, 0x50};
    ASSERT_TRUE(BootAndRun([] {
        Input_Init();
        RunBattle(g_pass);
    }, std::chrono::seconds(120)));
    EXPECT_EQ(gPassMember, 1);
    const uint8_t expected[7] = {8, 8, 6, 7, 7, 7, 7};
    EXPECT_EQ(0, std::memcmp(gPassStages, expected, 7));
    EXPECT_TRUE(PlayedMessage(g_pass, 141));
    EXPECT_TRUE(PlayedMessage(g_pass, 143));
}

// The end of the turn's steps in their order in the played records: weather, trap, faint
// countdown, healing item, status guard, screens, HP item, repeat lock; the countdown ends the
// battle two turns later.
TEST_F(BattleRulesGameTest, TheEndOfTurnStepsInOrderInTheRecords) {
    g_turn_end.teams[0] = {{100, 60, kTurnEndMove}};
    g_turn_end.teams[1] = {{100, 50}};
    gTurnEndSet = false;
    ASSERT_TRUE(BootAndRun([] {
        Input_Init();
        RunBattle(g_turn_end, [](BattleSetupFields* setup) {
            gItemRecords[(90 - 1) * 3] = 3;  // heals each turn
            gItemRecords[(91 - 1) * 3] = 1;  // heals below half, used up
            gItemRecords[(91 - 1) * 3 + 1] = 20;
            setup->teams[0].members[0].held_item = 90;
            setup->teams[1].members[0].held_item = 91;
        });
    }, std::chrono::seconds(120)));
    std::vector<int> messages;
    for (const BattleTurnRecord& r : g_turn_end.played) {
        for (int m = 0; m < r.messageCount; m++) messages.push_back(r.messageIds[m]);
    }
    const int steps[] = {34, 161, 40, 64, 89, 74, 155, 72, 49};
    size_t at = 0;
    for (int step : steps) {
        while (at < messages.size() && messages[at] != step) at++;
        EXPECT_LT(at, messages.size()) << step;
    }
    EXPECT_EQ(g_turn_end.after->outcome, 0);
    EXPECT_EQ(g_turn_end.after->teams[1].members[0].hp, 0);
    EXPECT_EQ(g_turn_end.after->teams[1].members[0].held_item, 0);  // the HP item is used up
}

// Every hit draws its critical roll and its spread from the battle's random list. A battle starts
// from its own seed however many draws the battles before it made: run twice, the same replayed
// battle plays the same records, and a battle recorded by two computer players (on a seed the
// trace hook gives) and replayed, each after another battle, plays the records it recorded. Several
// seeds: a spread drawn until a byte fits can bring two lists at different places into step.
uint32_t g_record_seed;
const BattleReplayRecord* g_replay_source;

void BothComputers(BattleSetupFields* setup) {
    setup->teams[0].trainerSpeech = 1;  // a computer player (its speech too)
    BattleTraceHooks trace{};
    trace.random = [](uint32_t, const char*, uint32_t) { return g_record_seed; };
    Battle_SetTraceHooks(trace);
}

void ReplayOf(BattleSetupFields* setup) {
    setup->teams[0].trainerSpeech = 1;
    *setup->replayRecord = *g_replay_source;
}

std::vector<BattleTurnRecord> WithoutOpening(const std::vector<BattleTurnRecord>& played) {
    std::vector<BattleTurnRecord> out;
    for (const BattleTurnRecord& r : played) {
        if (r.event != 101) out.push_back(r);
    }
    return out;
}

bool SameRecords(const std::vector<BattleTurnRecord>& a, const std::vector<BattleTurnRecord>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(BattleTurnRecord)) == 0;
}

constexpr uint32_t kRecordSeeds[] = {1, 2, 3};
constexpr int kSeeds = int(std::size(kRecordSeeds));
Battle g_seeded[2], g_other[kSeeds + 1], g_between[kSeeds], g_recorded[kSeeds], g_replays[kSeeds];

TEST_F(BattleRulesGameTest, ABattleReplaysFromItsSeedWhateverBattlesRanBefore) {
    auto two_hitters = [](Battle& b) {
        b.teams[0] = {{100, 60}, {100, 50}};
        b.teams[1] = {{100, 50}, {100, 55}};
    };
    for (Battle& b : g_seeded) two_hitters(b);
    for (int i = 0; i < kSeeds; i++) {
        for (Battle* b : {&g_between[i], &g_recorded[i], &g_replays[i]}) two_hitters(*b);
        g_recorded[i].replay_mode = 1;
    }
    for (Battle& b : g_other) {
        b.teams[0] = {{100, 60, kPoisonHit}};
        b.teams[1] = {{70, 50}};
    }
    ASSERT_TRUE(BootAndRun([] {
        Input_Init();
        RunBattle(g_seeded[0]);
        RunBattle(g_other[0]);
        RunBattle(g_seeded[1]);
        for (int i = 0; i < kSeeds; i++) {
            RunBattle(g_other[1 + i]);
            g_record_seed = kRecordSeeds[i];
            RunBattle(g_recorded[i], BothComputers);
            Battle_SetTraceHooks(BattleTraceHooks{});
            RunBattle(g_between[i]);
            g_replay_source = &g_recorded[i].replay;
            RunBattle(g_replays[i], ReplayOf);
        }
    }, std::chrono::seconds(120)));
    ASSERT_GT(g_seeded[0].played.size(), 4u);
    EXPECT_TRUE(SameRecords(g_seeded[0].played, g_seeded[1].played));
    for (int i = 0; i < kSeeds; i++) {
        EXPECT_EQ(g_recorded[i].replay.seed, kRecordSeeds[i]);
        EXPECT_GT(g_recorded[i].replay.turnCount, 1) << i;
        EXPECT_TRUE(SameRecords(WithoutOpening(g_recorded[i].played), g_replays[i].played)) << "seed " << kRecordSeeds[i];
        EXPECT_EQ(g_recorded[i].after->outcome, g_replays[i].after->outcome) << i;
    }
}

}  // namespace

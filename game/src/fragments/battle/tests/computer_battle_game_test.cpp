// Whole battles between two computer sides on the booted kernel, with the rules' own commands (the
// synthetic rules overlay) and both personalities read by the team choice from the cartridge's
// personality table: the battle runs to its outcome, and two runs on the same seeds publish the same
// turn records and make the same decisions.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "battle_kernel_harness.h"
#include "battle_rules_overlay.h"
#include "battle_test_overlay.h"
#include "cart_builders.h"
#include "fragments/battle/ai/battle_ai.h"
#include "battle_records/battle_records.h"
#include "fragments/battle/base/battle_trace.h"
#include "fragments/battle/state/turn_records.h"
#include "fragments/team_pick/team_pick.h"
#include "game_link.h"
#include "graphics/vectors.h"
#include "kernel/fragment.h"
#include "kernel/input.h"
#include "kernel_testing.h"
#include "pending_fakes.h"
#include "synth_cart/Areas.h"

using namespace KernelTesting;

namespace {

constexpr uint8_t kHit = 33, kStrongHit = 34;
constexpr uint32_t kPersonalityTable = SynthCart::kPersonalityTableOffset;

struct Battle {
    std::unique_ptr<BattleSetupFields> after = std::make_unique<BattleSetupFields>();
    BattleReplayRecord replay{};
    std::vector<BattleTurnRecord> played;
    uint8_t personality[2][68];
    uint32_t result = 0xFF;
};

BattleSetupFields* SharedSetup() {
    static auto* setup = new BattleSetupFields;
    return setup;
}

uint32_t FixedSeed(uint32_t, const char*, uint32_t) { return 4321; }

void Fill() {
    BattleSetupFields* setup = SharedSetup();
    std::memset(setup, 0, sizeof(BattleSetupFields));
    for (int side = 0; side < 2; side++) {
        BattleTeamFields& team = setup->teams[side];
        team.controllerCount = 1;
        team.memberCount = team.broughtCount = team.ableCount = team.firstGroupSize = 2;
        team.firstPort = uint8_t(side);
        team.secondPort = uint8_t(side + 2);
        team.trainerSpeech = uint8_t(1 + side);  // personalities 1 and 2 of the table
        for (int m = 0; m < 2; m++) {
            CreatureRecord& member = team.members[m];
            member.species = uint8_t(30 + side);
            member.moves[0] = kHit;
            member.moves[1] = kStrongHit;
            member.pp[0] = member.pp[1] = 20;
            member.hp = member.max_hp = uint16_t(90 + 10 * m);
            member.attack = member.defence = member.special_attack = member.special_defence = 50;
            member.speed = uint16_t(50 + side + 3 * m);
            member.level = 50;
        }
    }
}

void RunBattle(Battle& battle) {
    gTypeChart[0] = 0xFF;
    RulesOverlay::SetMove(kHit, 1, 30);
    RulesOverlay::SetMove(kStrongHit, 1, 60);
    for (uint8_t& w : BattleAiWeights) w = 2;
    BattleAiStayScale[0] = 1;
    BattleAiDamageScale[0] = 1.0;
    TheFakes().battle_play_slot = [&battle](int32_t slot) { battle.played.push_back(gTurnRing.records[slot]); };
    Fill();
    static RulesRecord rules{};
    rules.level_sum_limit = 1000;
    func_842033EC(SharedSetup()->teams, &rules);
    // The choice's seed comes of the clock and guRandom, which the tests before moved: both
    // battles choose their orders from the same one.
    Rand_SetSeed(77);
    TeamPick_Choose(0);
    TeamPick_Choose(1);
    for (int side = 0; side < 2; side++) std::memcpy(battle.personality[side], SharedSetup()->teams[side].personality, 68);
    SharedSetup()->replayRecord = &battle.replay;
    SharedSetup()->replayMode = 1;
    Rand_SetSeed(99);
    battle.result = Frag_RunImage(kLinkRange_fragment79, 5, reinterpret_cast<uint64_t>(SharedSetup()));
    std::memcpy(battle.after.get(), SharedSetup(), sizeof(BattleSetupFields));
    TheFakes().battle_play_slot = nullptr;
}

class ComputerBattleGameTest : public BattleKernelTest {
  protected:
    void SetUp() override {
        KernelTesting::KernelTest::SetUp();
        KernelTesting::FakeCart cart(kPersonalityTable + 0x1000);  // up to the personality table
        cart.Put(kBattleOverlayRom, RulesOverlay::Image({{1, RulesOverlay::HitScript({}, {})}}));
        // The synthetic images' personalities: 1 knows the other side's moves, 2 is aggressive.
        cart.Put(kPersonalityTable, SynthCart::PersonalityTable());
        cart.Load();
        KernelTesting::InstallGameTables();
        KernelTesting::PlugPads(0x3);
        KernelTesting::TheFakes().pads.clear();
        TheFakes().message_override = [](int32_t file, int32_t) -> const char* { return file == 16 ? "x" : nullptr; };
        BattleTraceHooks hooks = Battle_GetTraceHooks();
        saved_ = hooks;
        hooks.random = FixedSeed;
        Battle_SetTraceHooks(hooks);
    }
    void TearDown() override {
        Battle_SetTraceHooks(saved_);
        TheFakes().message_override = nullptr;
        KernelTest::TearDown();
    }
    BattleTraceHooks saved_{};
};

Battle g_first, g_second;

TEST_F(ComputerBattleGameTest, TwoComputerSidesPlayToAnOutcomeTheSameWayTwice) {
    g_first = Battle{};
    g_second = Battle{};
    ASSERT_TRUE(BootAndRun([] {
        Input_Init();
        RunBattle(g_first);
        RunBattle(g_second);
    }, std::chrono::seconds(90)));
    // The personalities came from the cartridge, the flags word in native order.
    uint32_t flags;
    std::memcpy(&flags, g_first.personality[0], 4);
    EXPECT_EQ(flags, 0x8000u);
    EXPECT_EQ(g_first.personality[1][5], 230);

    const BattleSetupFields& after = *g_first.after;
    EXPECT_EQ(g_first.result, 0u);
    EXPECT_LE(after.outcome, 1);
    const int loser = 1 - after.outcome;
    EXPECT_EQ(after.teams[loser].members[0].hp + after.teams[loser].members[1].hp, 0);
    ASSERT_FALSE(g_first.played.empty());
    EXPECT_EQ(g_first.played.back().event, 103);
    EXPECT_GT(g_first.replay.turnCount, 1);

    // The same seeds: the same decisions (the recorded commands) and the same records.
    EXPECT_EQ(g_first.replay.seed, g_second.replay.seed);
    EXPECT_EQ(0, std::memcmp(g_first.replay.commands, g_second.replay.commands, sizeof g_first.replay.commands));
    ASSERT_EQ(g_first.played.size(), g_second.played.size());
    for (size_t i = 0; i < g_first.played.size(); i++) {
        EXPECT_EQ(0, std::memcmp(&g_first.played[i], &g_second.played[i], sizeof(BattleTurnRecord))) << i;
    }
    EXPECT_EQ(g_second.after->outcome, after.outcome);
}

}  // namespace

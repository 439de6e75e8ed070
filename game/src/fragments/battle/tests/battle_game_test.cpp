// Whole battles on the booted kernel: the overlay's entry runs through the fragment runner from a
// synthetic overlay at its ROM offset (battle_game_overlay.h: its tables in the loaded image, a
// composed script of fixed damage and its command handlers), with pads from a script and the
// computer on side 1. A battle ends by a faint, by a give-up and by the replay's turn limit, and the published
// turn records of a recorded battle and of its replays are the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "battle_game_overlay.h"
#include "battle_kernel_harness.h"
#include "cart_builders.h"
#include "fake_gfx_thread.h"
#include "battle_records/battle_records.h"
#include "fragments/battle/presentation/command_input.h"
#include "fragments/battle/state/move_state.h"
#include "fragments/battle/state/turn_records.h"
#include "game_link.h"
#include "kernel/fragment.h"
#include "kernel/input.h"
#include "kernel_testing.h"
#include "pending_fakes.h"
#include "resident_data.h"

using namespace KernelTesting;

using BattleGameOverlay::kEffect;
using BattleGameOverlay::kMove;
using BattleGameOverlay::kStrikeDamage;

namespace {

// Every battle runs on the same setup record, so that the name handles of its members (host
// pointers) are the same in each; a battle keeps a copy of what it left there.
BattleSetupFields* SharedSetup() {
    static auto* setup = new BattleSetupFields;
    return setup;
}

struct Battle {
    std::unique_ptr<BattleSetupFields> setup = std::make_unique<BattleSetupFields>();
    BattleReplayRecord replay{};
    uint8_t replayMode = 0;
    uint32_t result = 0xFF;
    std::vector<std::vector<uint8_t>> played;  // published records as they were played
};

// Side 0 one member faster than side 1's; side 1 a speaking computer trainer.
void PrepareTeams(Battle& battle, uint8_t replay_mode) {
    battle.replayMode = replay_mode;
}

void FillSetup(Battle& battle) {
    BattleSetupFields* setup = SharedSetup();
    std::memset(setup, 0, sizeof(BattleSetupFields));
    setup->replayRecord = &battle.replay;
    uint8_t replay_mode = battle.replayMode;
    setup->replayMode = replay_mode;
    BattleGameOverlay::FillTeams(setup);
}

void RunBattle(Battle& battle) {
    gMoveRecords[(kMove - 1) * 6 + 0] = kEffect;
    TheFakes().battle_play_slot = [&battle](int32_t slot) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&gTurnRing.records[slot]);
        battle.played.emplace_back(bytes, bytes + sizeof(BattleTurnRecord));
    };
    FillSetup(battle);
    battle.result = Frag_RunImage(kLinkRange_fragment79, 5, reinterpret_cast<uint64_t>(SharedSetup()));
    std::memcpy(battle.setup.get(), SharedSetup(), sizeof(BattleSetupFields));
    TheFakes().battle_play_slot = nullptr;
}

std::vector<std::vector<uint8_t>> WithoutOpening(const std::vector<std::vector<uint8_t>>& records) {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& r : records) {
        const auto* record = reinterpret_cast<const BattleTurnRecord*>(r.data());
        if (record->event != 101) out.push_back(r);
    }
    return out;
}

class BattleGameTest : public BattleKernelTest {
  protected:
    void SetUp() override {
        LoadOverlay(BattleGameOverlay::Image());
    }
};

Battle g_faint, g_give_up, g_replayed, g_limited, g_again;
std::vector<std::string> g_thread_states;

TEST_F(BattleGameTest, AFaintEndsTheBattleItsReplaysPlayTheSameRecordsAndATurnLimitDecidesByHp) {
    QueuePresses({kPadA, kPadCUp}, 4000);
    g_faint = Battle{};
    g_replayed = Battle{};
    g_again = Battle{};
    g_limited = Battle{};
    ASSERT_TRUE(BootAndRun([] {
        Input_Init();
        PrepareTeams(g_faint, 1);
        RunBattle(g_faint);
        // The recorded battle replayed twice from its record: no pads, the same seed.
        PrepareTeams(g_replayed, 2);
        g_replayed.replay = g_faint.replay;
        RunBattle(g_replayed);
        PrepareTeams(g_again, 2);
        g_again.replay = g_faint.replay;
        RunBattle(g_again);
        // A replay whose record ends after two turns is decided by HP: 20 of 100 each, a draw.
        PrepareTeams(g_limited, 2);
        g_limited.replay.seed = 77;
        std::memset(g_limited.replay.commands, 0, sizeof g_limited.replay.commands);
        g_limited.replay.turnCount = 2;
        RunBattle(g_limited);
    }, std::chrono::seconds(60)));
    const BattleSetupFields& setup = *g_faint.setup;
    EXPECT_EQ(g_faint.result, 0u);
    EXPECT_EQ(setup.outcome, 0);  // side 0 moves first and lands the third hit
    EXPECT_EQ(setup.teams[1].members[0].hp, 0);
    EXPECT_EQ(setup.teams[0].members[0].hp, 100 - 2 * kStrikeDamage);
    EXPECT_EQ(g_faint.replay.turnCount, 3);
    EXPECT_EQ(g_faint.replay.commands[0], 0x00);  // both used move slot 0
    EXPECT_EQ(g_faint.replay.commands[3], 0xFF);
    ASSERT_FALSE(g_faint.played.empty());
    const auto* last = reinterpret_cast<const BattleTurnRecord*>(g_faint.played.back().data());
    EXPECT_EQ(last->event, 103);
    // The opening record is the recording battle's own; everything after it is the same bytes.
    EXPECT_EQ(WithoutOpening(g_faint.played), g_replayed.played);
    EXPECT_EQ(g_replayed.played, g_again.played);
    EXPECT_EQ(g_replayed.setup->outcome, 0);
    EXPECT_EQ(g_replayed.result, 0u);

    EXPECT_EQ(g_limited.setup->outcome, 2);
    EXPECT_EQ(g_limited.setup->teams[0].members[0].hp, 100 - 2 * kStrikeDamage);
    ASSERT_FALSE(g_limited.played.empty());
    const auto* limit_end = reinterpret_cast<const BattleTurnRecord*>(g_limited.played.back().data());
    EXPECT_EQ(limit_end->event, 104);
}

TEST_F(BattleGameTest, GivingUpEndsTheBattleAtOnce) {
    QueuePresses({kPadStart, kPadRight, kPadA, kPadL}, 1500);
    g_give_up = Battle{};
    ASSERT_TRUE(BootAndRun([] {
        Input_Init();
        PrepareTeams(g_give_up, 1);
        RunBattle(g_give_up);
    }, std::chrono::seconds(60)));
    EXPECT_EQ(g_give_up.setup->outcome, 3);
    EXPECT_EQ(g_give_up.replay.turnCount, 0);
    EXPECT_EQ(g_give_up.setup->teams[1].members[0].hp, 100);
}

}  // namespace

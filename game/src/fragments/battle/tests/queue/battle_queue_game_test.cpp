// An order queued on the pads while a turn is shown, in whole battles on the booted kernel (the
// rules' synthetic overlay, battle_rules_overlay.h) with the real order queue: a program of its
// own, since naming the queue links it in place of the weak fakes the other battle tests keep.
// The first battle hands the queued move to the second turn's command menu, the second drops it
// when the player's creature fainted.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "battle_kernel_harness.h"
#include "battle_rules_overlay.h"
#include "enhancements/battle/order_queue.h"
#include "battle_records/battle_records.h"
#include "fragments/battle/presentation/command_input.h"
#include "fragments/battle/state/turn_records.h"
#include "game_link.h"
#include "kernel/fragment.h"
#include "kernel/input.h"
#include "kernel_testing.h"
#include "pending_fakes.h"
#include "resident_data.h"

using namespace KernelTesting;

namespace {

using namespace RulesOverlay;

// Moves: 33 a plain hit, 35 the self-knock-out of effect 7.
constexpr uint8_t kHit = 33, kSelfKnockOut = 35;

// Side 0 the player on pad 1, side 1 the computer; every member knows the hit in slot 0 and the
// self-knock-out in slot 1.
struct Battle : WholeBattle {
    Battle() {
        replay_mode = 1;
        second_move = kSelfKnockOut;
    }
};

class BattleQueueGameTest : public BattleKernelTest {
  protected:
    void SetUp() override {
        LoadOverlay(RulesOverlay::Image({{1, HitScript({}, {})}, {7, HitScript({kUserFaints}, {})}}));
        TheFakes().message_override = [](int32_t file, int32_t) -> const char* { return file == 16 ? "x" : nullptr; };
    }
    void TearDown() override {
        TheFakes().message_override = nullptr;
        KernelTest::TearDown();
    }
};

Battle g_queued, g_fainted;

constexpr uint16_t kQueueZ = 0x2000;

// The pads of side 0 from now on: these presses with a read at rest after each, then the cycle
// repeated (none: at rest).
void PadsFromNow(std::initializer_list<uint16_t> presses, std::initializer_list<uint16_t> cycle, int repeats) {
    TheFakes().pads.clear();
    QueuePresses(presses, 1);
    if (cycle.size() != 0) QueuePresses(cycle, repeats);
}

// The player's second move (slot 1, the self-knock-out) against the computer's weak hits, or, in
// the fainting case, the computer knocking the player's first member out before it moves. The
// pads choose the first turn's move in the game's menu (A, C-Up); while the first turn is shown
// they queue move slot 1 (Z, A, C-Right). Then, in the queued case, the pads rest: the queue opens
// the move menu and picks slot 1 for the second turn; in the fainting case the order is dropped at
// the replacement's command phase and the pads choose the replacement (C-Up, member 1).
void QueueOnThePads(Battle& battle, bool faint) {
    // In the fainting case the first member's 50 HP fall to one hit whatever its spread.
    battle.teams[0] = {{uint16_t(faint ? 50 : 100), 50, kHit, 5}};
    if (faint) battle.teams[0].push_back({100, 50, kHit, 5});
    battle.teams[1] = {{100, 60, kHit, uint16_t(faint ? 200 : 1)}};
    PadsFromNow({}, {kPadA, kPadCUp}, 4000);
    bool queued = false;
    TheFakes().battle_play_slot = [&battle, &queued, faint](int32_t slot) {
        (void)slot;
        if (queued || gBattle.turnsPlayed != 1) return;
        queued = true;
        PadsFromNow({kQueueZ, kPadA, kPadCRight}, faint ? std::initializer_list<uint16_t>{kPadA, kPadCUp}
                                                      : std::initializer_list<uint16_t>{}, 2000);
    };
    gTypeChart[0] = 0xFF;
    SetMove(kHit, 1, 40);
    SetMove(kSelfKnockOut, 7, 250);
    RunWholeBattle(battle);
}

TEST_F(BattleQueueGameTest, AnOrderQueuedWhileTheTurnIsShownIsPickedOrDroppedWhenItsCreatureFainted) {
    SetEnv("PORT_ORDER_QUEUE", "1");
    SetEnv("PORT_ORDER_QUEUE_LOG", "1");
    testing::internal::CaptureStderr();
    const bool ran = BootAndRun([] {
        Input_Init();
        QueueOnThePads(g_queued, false);
        QueueOnThePads(g_fainted, true);
    }, std::chrono::seconds(120));
    const std::string log = testing::internal::GetCapturedStderr();
    SetEnv("PORT_ORDER_QUEUE_LOG", "");
    std::string lines;
    for (size_t at = log.find("[order-queue]"); at != std::string::npos; at = log.find("[order-queue]", at + 1)) {
        lines += log.substr(at, log.find('\n', at) - at + 1);
    }
    ASSERT_TRUE(ran) << lines;
    const size_t fainted = log.find("side 0: fainted: dropped (state 4 slot 1, battle phase 1, menu phase 5)");
    const size_t picked = log.find("side 0: picked the move");
    EXPECT_NE(picked, std::string::npos) << lines;
    EXPECT_EQ(g_queued.replay.commands[1] >> 4, 1) << "the second turn took move slot 1";
    EXPECT_EQ(g_queued.after->teams[0].members[0].hp, 0) << "the self-knock-out";
    EXPECT_NE(fainted, std::string::npos) << lines;
    EXPECT_GT(fainted, picked);
    EXPECT_EQ(g_fainted.after->teams[0].activeIndex, 1) << "the replacement came from the pads";
    int32_t slot = 0;
    int32_t handed = 0;
    EXPECT_EQ(order_queue_state(0, &slot, &handed), 0) << "idle after the battle";
}

}  // namespace

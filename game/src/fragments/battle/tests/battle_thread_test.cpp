// The battle thread's hand-shake with the presentation on the booted kernel.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>

#include "battle_records/battle_records.h"
#include "fragments/battle/thread/battle_thread.h"
#include "fragments/battle/state/turn_records.h"
#include "kernel_testing.h"

namespace {

using namespace KernelTesting;

class BattleThreadTest : public KernelTest {};

// A turn of the thread: commands, four records (the ring holds 29 unplayed at most), played.
TEST_F(BattleThreadTest, PostingHandsTheThreadTheRunTokenUntilItBlocks) {
    FakeCart().Load();
    static std::atomic<int> step{0};
    static BattleSetupFields setup;
    std::memset(&setup, 0, sizeof setup);
    ASSERT_TRUE(BootAndRun([] {
        Battle_Bind(&setup);
        TurnRec_Reset();
        Battle_CreateThread([](void*) {
            Battle_WaitForCommands(1, 12, 0);
            step = 2;
            for (int i = 0; i < 31; i++) {
                TurnRec_SetEvent(0, 90);
                TurnRec_Next();
            }
            Battle_WaitForPresentation();
            step = 4;
            Battle_WaitForPresentation();  // nothing unplayed: returns at once
            Battle_WaitForCommands(1, 1, 0);
        });
        Battle_StartThread();
        EXPECT_EQ(gBattlePhase, 4);
        EXPECT_EQ(gBattle.input[1].commandKind, 12);
        Battle_PostQueue(kBattleMesgInput);
        // The ring filled: the thread waits for the presentation before the 30th publish.
        EXPECT_EQ(step.load(), 2);
        EXPECT_EQ(gBattlePhase, 2);
        EXPECT_EQ(gTurnRing.writeIndex, 29);
        auto play_all = [] {
            while (gTurnRing.readIndex != gTurnRing.writeIndex) {
                gTurnRing.readIndex = uint8_t(TurnRec_NextIndex(gTurnRing.readIndex));
            }
        };
        play_all();
        Battle_PostQueue(kBattleMesgPlayed);
        EXPECT_EQ(gTurnRing.writeIndex, 1);  // 31 records published, then it waits again
        EXPECT_EQ(step.load(), 2);
        play_all();
        Battle_PostQueue(kBattleMesgPlayed);
        EXPECT_EQ(step.load(), 4);
        EXPECT_EQ(gBattlePhase, 4);
        Battle_DestroyThread();
    }));
}

}  // namespace

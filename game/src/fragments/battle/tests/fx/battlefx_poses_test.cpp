// Idle and status poses on the booted kernel over the synthetic image (real models and species
// records), and the effect parts requests and stale status objects on plain records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fragments/battle/effects/actions/battle_fx_actions.h"
#include "fragments/battle/effects/frame/battle_fx_frame.h"
#include "fragments/battle/effects/fighters/battle_fx_poses.h"
#include "fragments/battle/effects/scene/battle_fx_scene.h"
#include "fragments/battle/base/battle_trace.h"
#include "fragments/battle/state/turn_records.h"
#include "game_link.h"
#include "kernel_testing.h"
#include "testing/BattleFxHarness.h"
#include "testing/ScreenHarness.h"

namespace {

using KernelTesting::Recorder;

class BattleFxPoses : public Testing::ScreenTest {
  protected:
    // Runs the body on the game thread with the scene built (side 0 shows model 1, side 1 model 2).
    void RunOnScene(void (*body)()) {
        SynthCart::Cart cart = Testing::BattleFxCart();
        LoadCart(cart);
        static void (*work)();
        static int built;
        work = body;
        built = 0;
        ASSERT_TRUE(RunOnGame([] {
            ASSERT_TRUE(Testing::StartBattleFx());
            Testing::SetOpeningRecord(gTurnRing.playing, 1, 2);
            built = BattleFx_BuildScene(nullptr, 0, &gTurnRing.playing);
            if (built == 1) work();
        }));
        ASSERT_EQ(built, 1);
    }
};

TEST_F(BattleFxPoses, TheIdleRestartsItsTextureAnimationEvery200SignedFrames) {
    static std::vector<int> restarted;
    restarted.clear();
    RunOnScene([] {
        BattleFxFighter& f = gBattleScene.fighters[0];
        // Row 251's texture animation is 0xFF here: a restart stops the running one (id -1).
        for (int frame : {0, 1, 199, 200, 400, 32600, 32768, 32800, 32936, 33136, 65535, 65536}) {
            f.actionFrame = int16_t(frame);
            f.model.tex_anim.id = 5;
            BattleFx_StepIdle(&f);
            restarted.push_back(f.model.tex_anim.id == -1 ? 1 : 0);
        }
        // A locked texture animation never restarts.
        f.model.tex_anim.pause |= 1;
        f.actionFrame = 400;
        f.model.tex_anim.id = 5;
        BattleFx_StepIdle(&f);
        restarted.push_back(f.model.tex_anim.id == -1 ? 1 : 0);
    });
    // Above 32,767 the counter reads negative: the restarts fall on 32,936, 33,136 ...; 65,535 is
    // -1 and 65,536 wraps to 0.
    EXPECT_EQ(restarted, (std::vector<int>{1, 0, 0, 1, 1, 1, 0, 0, 1, 1, 0, 1, 0}));
}

TEST_F(BattleFxPoses, TheSideStatePoseFirstMatchWins) {
    struct Case {
        uint16_t flags, status, hp;
        int16_t species;
        int applied;
        bool drawn;
    };
    static const Case cases[] = {
        {0, 0, 50, 1, 0, true},   // nothing to show: no state pose
        {2, 0, 50, 1, 1, true},   // raised
        {6, 0, 50, 1, 1, true},   // raised and hidden: the raised pose
        {4, 0, 50, 1, 1, false},  // hidden
        {0, 32, 50, 1, 1, true},  // status 32
        {0, 3, 50, 1, 1, true},   // a lasting status
        {0, 0, 0, 1, 1, false},   // no HP
    };
    static std::vector<std::string> wrong;
    wrong.clear();
    RunOnScene([] {
        BattleFxFighter& f = gBattleScene.fighters[1];
        for (const Case& c : cases) {
            gTurnRing.playing.card[1].flags = c.flags;
            gTurnRing.playing.card[1].status = c.status;
            gTurnRing.playing.card[1].hp = c.hp;
            // Three frames in a row, the model shown again before each.
            for (int frame = 0; frame < 3; frame++) {
                BattleFx_ShowFighterModel(&f);
                const int applied = BattleFx_StepStatusPose(&f);
                const bool drawn = (f.model.node.flags & kNodeActive) != 0;
                if (applied != c.applied || drawn != c.drawn) {
                    wrong.push_back("flags " + std::to_string(c.flags) + " status " + std::to_string(c.status) + " hp " +
                                    std::to_string(c.hp));
                }
            }
        }
    });
    EXPECT_TRUE(wrong.empty()) << wrong.front();
}

class BattleFxPartsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        TurnRec_Reset();
        std::memset(static_cast<void*>(&gBattleScene), 0, sizeof(gBattleScene));
        gBattleScene.record = &gTurnRing.playing;
        std::memset(gMoveRecords, 0, sizeof gMoveRecords);
        gBattleFxParts = ModelPartsRequest{};
        Recorder::Get().Clear();
    }
};

TEST_F(BattleFxPartsTest, TheMultiHitRequestOnlyForEffects77And29OrMove248) {
    struct Case {
        int shownMove, move, effect;
        bool requested;
    };
    const Case cases[] = {
        {10, 10, 77, true}, {10, 10, 29, true}, {248, 10, 5, true}, {10, 10, 0, false}, {10, 10, 78, false}, {247, 20, 28, false},
    };
    for (const Case& c : cases) {
        gBattleFxParts = ModelPartsRequest{};
        Recorder::Get().Clear();
        gMoveRecords[(c.move - 1) * 6] = uint8_t(c.effect);
        gTurnRing.playing.moveId = uint8_t(c.move);
        gTurnRing.playing.busyFrames = 600;
        BattleFxFighter& f = gBattleScene.fighters[0];
        f.shownMove = uint8_t(c.shownMove);
        BattleFx_RequestPartsForMultiHit(&f);
        EXPECT_EQ(gTurnRing.playing.busyFrames, -1) << c.shownMove << " " << c.effect;
        EXPECT_EQ(BattleFx_PartsBusy() != 0, c.requested) << c.shownMove << " " << c.effect;
        EXPECT_EQ(Recorder::Get().Count("Sound_StopMoveEffect"), c.requested ? 1 : 0) << c.shownMove << " " << c.effect;
        gMoveRecords[(c.move - 1) * 6] = 0;
    }
}

std::vector<int> gLoadReports;
void NoteLoad(bool ready) { gLoadReports.push_back(ready ? 1 : 0); }

TEST_F(BattleFxPartsTest, ReadinessGoesToTheLoadTrace) {
    BattleTraceHooks hooks{};
    hooks.load = NoteLoad;
    Battle_SetTraceHooks(hooks);
    gLoadReports.clear();
    gBattleFxParts.state = 0xC0;  // set up and in flight
    EXPECT_EQ(BattleFx_InstallPartsWhenReady(), 0);
    EXPECT_NE(BattleFx_PartsBusy(), 0);
    gBattleFxParts.state = 0x10;  // done: below 64 is ready
    EXPECT_EQ(BattleFx_InstallPartsWhenReady(), 1);
    EXPECT_EQ(gLoadReports, (std::vector<int>{0, 1}));
    Battle_SetTraceHooks(BattleTraceHooks{});
}

TEST_F(BattleFxPartsTest, StaleStatusObjectsAreDropped) {
    struct Case {
        uint8_t bits;
        uint16_t flags, status;
        uint8_t left;
    };
    const Case cases[] = {
        {0x10, 0, 0, 0},      {0x10, 4, 0, 0x10},    // hidden objects while the side is hidden stay
        {0x20, 0, 0, 0},      {0x20, 0, 32, 0x20},
        {0x40, 0, 0, 0},      {0x40, 0, 2, 0x40},
        {0x70, 4, 32, 0x30},  {0x71, 0, 1, 0x41},    // other bits are left alone
    };
    for (const Case& c : cases) {
        BattleFxFighter& f = gBattleScene.fighters[0];
        f.actionFlags = c.bits;
        gTurnRing.playing.card[0].flags = c.flags;
        gTurnRing.playing.card[0].status = c.status;
        BattleFx_DropStaleStatusObjects(&f);
        EXPECT_EQ(f.actionFlags, c.left) << int(c.bits) << " " << c.flags << " " << c.status;
    }
}

}  // namespace

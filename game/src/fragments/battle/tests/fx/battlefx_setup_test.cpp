// The fighters' set-up from the opening record on the booted kernel (models from the real loader
// thread, species records of archive 0, the battle data block's placement), and the choice of the
// battle's camera curve set by mode group and stage.
#include <gtest/gtest.h>

#include <vector>

#include "data/session.h"
#include "fragments/battle/effects/actions/battle_fx_actions.h"
#include "fragments/battle/effects/fighters/battle_fx_fighters.h"
#include "fragments/battle/effects/frame/battle_fx_frame.h"
#include "fragments/battle/effects/scene/battle_fx_scene.h"
#include "fragments/battle/state/turn_records.h"
#include "graphics/vectors.h"
#include "kernel_testing.h"
#include "models/scene_graph.h"
#include "testing/BattleFxHarness.h"
#include "testing/ScreenHarness.h"

namespace {

// Builds the battle scene inside RunOnGame and compares both fighters with the species values the
// synthetic cart was made from, then checks on a small heap, without a scene, when the camera
// curve set is drawn at random and when it is fixed. The first test copies what it needs into
// statics during the run and compares afterwards; the second drives the choice through the
// session's mode and match, the scene's stage and a seeded random generator.
class BattleFxSetUp : public Testing::ScreenTest {};

// A copy of one fighter's state, so that the comparisons after the run need not touch the live
// scene.
struct SideSeen {
    int16_t shown, wanted, objectModel, echoModels[2];
    bool echoesHidden, graph, slotsIdle;
    uint8_t idleRowModel;  // byte 2 of row 251 of the loaded species record names its model
    float bodyHeight, focusY;
    uint8_t motionType;
};

TEST_F(BattleFxSetUp, BothSidesFromTheOpeningRecordSideZeroFirst) {
    SynthCart::Cart cart = Testing::BattleFxCart();
    LoadCart(cart);
    // Static because the lambda captures nothing. A failed ASSERT inside it leaves only the
    // lambda, and the zeros left here then match neither species.
    static SideSeen seen[2];
    static uint8_t pause, step;
    ASSERT_TRUE(RunOnGame([] {
        ASSERT_TRUE(Testing::StartBattleFx());
        Testing::SetOpeningRecord(gTurnRing.playing, 3, 5);
        // Both start at 1 so that the zeros checked at the end can only come from the scene's
        // set-up.
        gBattleScene.pauseSwitch = gBattleScene.stepFlag = 1;
        ASSERT_EQ(BattleFx_BuildScene(nullptr, 0, &gTurnRing.playing), 1);
        for (int side = 0; side < 2; side++) {
            const BattleFxFighter& f = gBattleScene.fighters[side];
            SideSeen& s = seen[side];
            s.shown = f.shownModel;
            s.wanted = f.wantedModel;
            s.objectModel = f.model.model;
            s.echoModels[0] = f.echoA.model;
            s.echoModels[1] = f.echoB.model;
            s.echoesHidden = (f.echoA.node.flags & kNodeActive) == 0 && (f.echoB.node.flags & kNodeActive) == 0;
            s.graph = f.model.node.first_child != nullptr;
            s.slotsIdle = true;
            for (FighterSlot slot : f.slots) s.slotsIdle = s.slotsIdle && slot == &BattleFx_IdleSlot;
            // A missing record reads as 0, which is neither 3 nor 5, so it fails the comparison
            // instead of being dereferenced.
            s.idleRowModel = f.speciesRecord != nullptr ? f.speciesRecord[251 * kSpeciesRecordRowSize + 2] : 0;
            s.bodyHeight = f.bodyHeight;
            s.focusY = f.focusY;
            s.motionType = f.motionType;
        }
        pause = gBattleScene.pauseSwitch;
        step = gBattleScene.stepFlag;
    }));
    const int16_t species[2] = {3, 5};
    for (int side = 0; side < 2; side++) {
        SCOPED_TRACE(testing::Message() << "side " << side);
        const SideSeen& s = seen[side];
        const SynthCart::BattleFxSpecies values = SynthCart::BattleFxSpeciesValues(species[side]);
        EXPECT_EQ(s.shown, species[side]);
        EXPECT_EQ(s.wanted, species[side]);
        EXPECT_EQ(s.objectModel, species[side]);
        EXPECT_TRUE(s.graph) << "the model graph came from the loader";
        EXPECT_EQ(s.echoModels[0], species[side]);
        EXPECT_EQ(s.echoModels[1], species[side]);
        EXPECT_TRUE(s.echoesHidden);
        EXPECT_TRUE(s.slotsIdle);
        EXPECT_EQ(s.idleRowModel, species[side]);
        EXPECT_EQ(s.bodyHeight, values.body_height);
        EXPECT_EQ(s.focusY, values.focus[1]);
        EXPECT_EQ(s.motionType, 255);
    }
    EXPECT_EQ(pause, 0);
    EXPECT_EQ(step, 0);
}

TEST(BattleFxCurveSet, ByModeGroupStageAndMatch) {
    KernelTesting::SmallHeap heap{1u << 20};
    ASSERT_NE(Session_CreateForMode(0), nullptr);
    struct Case {
        int group, stage, match;
        bool random;  // else set 5
    };
    // In group 2 stages 23 and 28 draw while their neighbours 22 and 29 do not. In group 3 stage
    // 13 draws only with match 1. Both group 6 rows stay at set 5, and groups 0 and 5 draw even on
    // stages that are fixed for groups 2 and 3.
    const Case cases[] = {
        {2, 22, 0, false}, {2, 23, 0, true}, {2, 28, 0, true}, {2, 29, 0, false},
        {6, 23, 0, false}, {6, 1, 1, false},
        {3, 9, 1, false},  {3, 12, 1, false}, {3, 13, 1, true}, {3, 13, 0, false},
        {0, 22, 0, true},  {5, 9, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "group " << c.group << " stage " << c.stage << " match " << c.match);
        // The group is the mode's high byte: group 2 becomes mode 0x200.
        Session_SetMode(uint16_t(c.group << 8));
        Session_SetMatch(c.match);
        gBattleScene.stage = c.stage;
        // The same seed is set twice: once to learn the draw, once so the function meets the same
        // number. This holds only while the function takes the first number modulo 5. The draw is
        // 0 to 4, so it cannot be mistaken for the fixed 5.
        Rand_SetSeed(77);
        const int32_t draw = int32_t(Rand_Next() % 5);
        Rand_SetSeed(77);
        EXPECT_EQ(BattleFx_ChooseCurveSet(), c.random ? draw : 5);
        EXPECT_EQ(gBattleFxCurveSet, c.random ? draw : 5);
    }
    // Done while the heap still exists, since it is destroyed at the end of this scope.
    Session_Forget();
}

}  // namespace

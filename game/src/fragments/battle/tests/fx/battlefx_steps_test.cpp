// The step routines that read species-record rows, start animations and blinks through the real
// loader thread and play the cry, on fighters of the synthetic image's models (animations 0 and 1
// of 10 and 20 frames, one texture animation of 4 frames; the decoy 252 has no blinks).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fragments/battle/effects/actions/battle_fx_actions.h"
#include "fragments/battle/effects/fighters/battle_fx_fighters.h"
#include "fragments/battle/effects/frame/battle_fx_frame.h"
#include "fragments/battle/effects/scene/battle_fx_scene.h"
#include "fragments/battle/state/turn_records.h"
#include "kernel_testing.h"
#include "models/animation.h"
#include "testing/BattleFxHarness.h"
#include "testing/ScreenHarness.h"

namespace {

class BattleFxSteps : public Testing::ScreenTest {};

struct Seen {
    int16_t anim = 0, frame = 0, texAnim = 0, texFrame = 0;
    uint8_t flags = 0;
    std::vector<std::string> cries;
};

Seen Look(const BattleFxFighter& f) {
    Seen s;
    s.anim = f.model.anim.id;
    s.frame = int16_t(Anim_GetNextFrame(&f.model));  // the frame the next step shows
    s.texAnim = f.model.tex_anim.id;
    s.texFrame = f.model.tex_anim.frame;
    s.flags = f.actionFlags;
    s.cries = Testing::Recorded("Cry_Play");
    KernelTesting::Recorder::Get().Clear();
    return s;
}

TEST_F(BattleFxSteps, RowsAnimationsBlinksAndCries) {
    SynthCart::Cart cart = Testing::BattleFxCart();
    LoadCart(cart);
    static Seen loop, row261, row261Plain, blinkEnd, blinkKept, entrance, doneLoop;
    ASSERT_TRUE(RunOnGame([] {
        ASSERT_TRUE(Testing::StartBattleFx());
        Testing::SetOpeningRecord(gTurnRing.playing, 1, 2);
        ASSERT_EQ(BattleFx_BuildScene(nullptr, 0, &gTurnRing.playing), 1);
        BattleFxFighter& f = gBattleScene.fighters[0];
        BattleFxFighter& g = gBattleScene.fighters[1];
        KernelTesting::Recorder::Get().Clear();
        // Row 254 names animation 1 (20 frames): frame 45 lies in the third loop, which ends at 60.
        BattleFx_StartRowAtLoop(&f, 254, 45);
        loop = Look(f);
        // With blinks: row 261 sets flag bit 0 and starts its texture animation only.
        f.actionFlags = 0;
        BattleFx_StepRow261(&f);
        row261 = Look(f);
        // The last blink frame ends the blink once nothing holds it.
        f.actionFlags = 0;
        f.model.tex_anim.frame = 3;  // standing on the last of its 4 frames
        BattleFx_StepBlinkEnd(&f);
        blinkEnd = Look(f);
        BattleFx_StartBlink(&f, 0);
        f.model.tex_anim.frame = 3;
        f.actionFlags = kFxActionFlag0;
        BattleFx_StepBlinkEnd(&f);
        blinkKept = Look(f);
        // Others than 100, 110 and 169 enter with row 254.
        BattleFx_StepEntrance(&g);
        entrance = Look(g);
        // The decoy has no blinks: row 261 is started whole, and its finished animation loops
        // with the cry.
        gTurnRing.playing.card[1].flags = 1;
        BattleFx_UpdateBothModels();
        KernelTesting::Recorder::Get().Clear();
        g.actionFlags = 0;
        BattleFx_StepRow261(&g);
        row261Plain = Look(g);
        g.model.anim.position = 9 << 16;  // the last of animation 0's 10 frames
        BattleFx_StepLoopWhenDone(&g);
        doneLoop = Look(g);
    }));
    EXPECT_EQ(loop.anim, 1);
    EXPECT_EQ(loop.frame, 15);
    EXPECT_EQ(loop.cries, (std::vector<std::string>{"Cry_Play 0 1 1"}));
    EXPECT_EQ(row261.flags & kFxActionFlag0, kFxActionFlag0);
    EXPECT_EQ(row261.anim, 1) << "the animation runs on";
    EXPECT_EQ(row261.texAnim, 0);
    EXPECT_TRUE(row261.cries.empty());
    EXPECT_EQ(blinkEnd.texAnim, -1);
    EXPECT_EQ(blinkKept.texAnim, 0);
    EXPECT_EQ(entrance.anim, 1);
    EXPECT_EQ(entrance.frame, 0);
    EXPECT_EQ(entrance.cries, (std::vector<std::string>{"Cry_Play 1 2 1"}));
    EXPECT_EQ(doneLoop.cries, (std::vector<std::string>{"Cry_Play 1 252 0"}));
    EXPECT_EQ(doneLoop.frame, 0);
    EXPECT_EQ(row261Plain.anim, 0) << "row 261's animation";
    EXPECT_EQ(row261Plain.flags & kFxActionFlag0, 0);
    EXPECT_EQ(row261Plain.cries, (std::vector<std::string>{"Cry_Play 1 252 0"}));
}

}  // namespace

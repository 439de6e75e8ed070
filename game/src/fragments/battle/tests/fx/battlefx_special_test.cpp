// The attacker sequences beside the ordinary attack, played through the action runner on
// synthetic species rows: the rise held at 200, the situation rows and their camera rows, a model
// change whose load never finishes, and the plain attack of move 1.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "battlefx_handlers_testing.h"
#include "fragments/battle/cameras/battle_cam.h"
#include "fragments/battle/effects/actions/battle_fx_actions.h"
#include "fragments/battle/effects/staging/battle_fx_attack.h"
#include "fragments/battle/effects/fighters/battle_fx_poses.h"
#include "fragments/battle/effects/scene/battle_fx_scene.h"
#include "fragments/battle/effects/staging/battle_fx_special.h"
#include "fragments/battle/state/turn_records.h"
#include "game_link.h"
#include "kernel_testing.h"
#include "program/battlefx_film_tables.h"
#include "testing/BattleFxHarness.h"

namespace {

using KernelTesting::Recorder;
using namespace BattleFxTables;

// Puts a short chain of attack handlers into fighter 0's slots, calls the action runner once per
// frame and checks what the chain leaves in shared state: the contact bit in startFlags, the delay
// in busyFrames, the action phase and the camera preset. Most tests write the row or the move
// first, because these decide which frames matter. Where a prepare step asks for parts, the test
// sets the parts state to 0 by hand so that the start step can go on. One test skips the runner
// and calls the row lookups and the loader directly.
class BattleFxSpecialTest : public BattleFxHandlerTest {
  protected:
    uint8_t* Row(int row) { return BattleFxHandlerTest::Row(0, row); }
    // The list goes in from slot 0 in the order given and the rest up to slot 6 become idle, so no
    // handler of an earlier chain stays behind. The first loop has no bound of its own, so a list
    // may hold at most seven.
    void Slots(std::initializer_list<FighterSlot> slots) {
        int i = 0;
        for (FighterSlot s : slots) F(0).slots[i++] = s;
        for (; i < 7; i++) F(0).slots[i] = BattleFx_IdleSlot;
    }
};

TEST_F(BattleFxSpecialTest, ARiseAboveTwoHundredInOneFrameIsHeldAtExactlyTwoHundred) {
    Row(256)[11] = 3;  // contact at frame 3
    gTurnRing.playing.moveId = 19;
    BattleFxFighter& f = F(0);
    f.homeHeight = 10;
    Slots({BattleFx_PrepareRise, BattleFx_StartRise, BattleFx_StepRise});
    BattleFx_RunFighterAction(&f);
    // Stands in for the parts having arrived; the prepare step has run once by now.
    gBattleFxParts.state = 0;
    // Five runs carry the chain past the contact at frame 3 while the fighter is still below the
    // limit, so the phase stays 0.
    for (int i = 0; i < 5; i++) BattleFx_RunFighterAction(&f);
    EXPECT_EQ(f.actionPhase, 0);
    EXPECT_EQ(gTurnRing.playing.startFlags & 1, 1);  // the contact
    EXPECT_EQ(gTurnRing.playing.busyFrames, 600);
    // The animation throws the fighter far above in one frame.
    gTurnRing.playing.startFlags = 0;
    // The limit counts from the home height, not from 0: with a home height of 10 the fighter is
    // put at 300 and must come back to 210.
    f.model.position.y = f.homeHeight + 290.0f;
    BattleFx_RunFighterAction(&f);
    EXPECT_EQ(f.model.position.y, f.homeHeight + 200.0f);
    EXPECT_EQ(f.actionPhase, 1);
    // The bit was cleared just before the throw, so finding it set shows that reaching the limit
    // marks the contact a second time.
    EXPECT_EQ(gTurnRing.playing.startFlags & 1, 1);
    // The hold ends the delay 30 frames on.
    for (int i = 0; i < 29; i++) BattleFx_RunFighterAction(&f);
    EXPECT_EQ(gTurnRing.playing.busyFrames, 600);
    // The 30th run after the hold drops the delay from 600 straight to 0; it does not count down
    // on the way.
    BattleFx_RunFighterAction(&f);
    EXPECT_EQ(gTurnRing.playing.busyFrames, 0);
    EXPECT_EQ(gBattleCamMain->preset, 8);
}

TEST_F(BattleFxSpecialTest, Species50And51SinkWithoutTheBodyMotionUntilTheirAnimationEnds) {
    struct Case {
        int species, phase;
        bool drawn;
    };
    // Others step the motion and go under at once here (the focus height is 0); 50 and 51 wait for
    // their animation, which the synthetic model never finishes.
    const Case cases[] = {{1, 3, false}, {50, 2, true}, {51, 2, true}};
    for (const Case& c : cases) {
        // Gives each species a fresh fixture, closed by the TearDown at the loop's end. GoogleTest
        // still runs its own pair around the body, so both methods must bear being called twice in
        // a row.
        SetUp();
        BattleFxFighter& f = F(0);
        f.model.model = int16_t(c.species);
        f.model.node.flags |= kNodeActive;
        gTurnRing.playing.moveId = 91;
        Slots({BattleFx_PrepareSink, BattleFx_StartSink, BattleFx_StepSink});
        BattleFx_RunFighterAction(&f);
        gBattleFxParts.state = 0;
        // One start run and 27 steps: enough for species 1 to reach phase 3 and stop being drawn,
        // while 50 and 51 are still in phase 2 and visible.
        for (int frame = 0; frame < 28; frame++) BattleFx_RunFighterAction(&f);
        EXPECT_EQ(f.actionPhase, c.phase) << c.species;
        EXPECT_EQ((f.model.node.flags & kNodeActive) != 0, c.drawn) << c.species;
        EXPECT_EQ(gTurnRing.playing.startFlags & 1, 1) << c.species;
        EXPECT_EQ(f.motionType, 5) << c.species;
        TearDown();
    }
}

TEST_F(BattleFxSpecialTest, SituationsPlayTheirRowsWithTheirCameraRows) {
    struct Case {
        int event, cameraRow, row;
    };
    // Camera rows follow the event number (event + 230), but the motion rows do not: 255, 257,
    // 259, 260 leave gaps, so they cannot be had by adding a constant.
    const Case cases[] = {{22, 252, 255}, {23, 253, 257}, {24, 254, 259}, {25, 255, 260}};
    for (const Case& c : cases) {
        EXPECT_EQ(BattleFx_SituationRow(c.event), c.row) << c.event;
        EXPECT_EQ(BattleFx_SituationCameraRow(c.event), c.cameraRow) << c.event;
    }
    for (const Case& c : cases) {
        // Distinct attack codes and animations in every candidate row.
        for (int r = 252; r <= 255; r++) PutBe16(&BattleCamMoveTable[r * kCamMoveRowSize], uint16_t(r - 240));
        for (int r : {255, 257, 259, 260}) Row(r)[0] = uint8_t(r - 200);
        gTurnRing.playing.event = uint16_t(c.event);
        BattleFx_LoadSituationRow(&F(0));
        EXPECT_EQ(gBattleCamMain->preset, c.cameraRow - 240) << c.event;
        EXPECT_EQ(F(0).motionAnim, c.row - 200) << c.event;
        EXPECT_EQ(F(0).motionType, 255) << c.event;
    }
}

TEST_F(BattleFxSpecialTest, ASituationMarksItsContactAndEndsWithItsMotion) {
    uint8_t* row = Row(259);
    row[6] = 4;   // start
    row[10] = 40;  // end
    row[11] = 20;  // contact
    gTurnRing.playing.event = 24;
    BattleFxFighter& f = F(0);
    f.shownMove = 24;
    Slots({BattleFx_StartSituation, BattleFx_StepSituation});
    int contactAt = -1, endAt = -1;
    for (int frame = 0; frame < 60; frame++) {
        BattleFx_RunFighterAction(&f);
        if (contactAt < 0 && (gTurnRing.playing.startFlags & 1) != 0) contactAt = frame;
        // There is no guard for frame 0 here, so the start step must already have made the delay
        // nonzero in the first run, or endAt would be 0.
        if (endAt < 0 && gTurnRing.playing.busyFrames == 0) endAt = frame;
    }
    // Counted from the start frame 4, not rebased.
    EXPECT_EQ(contactAt, 16);
    // End 40 less start 4, just as the contact is 20 less 4.
    EXPECT_EQ(endAt, 36);
    EXPECT_EQ(f.actionPhase, 1);
    EXPECT_EQ(Count("Sound_PlayMoveEffect 24 1 4"), 1);
}

TEST_F(BattleFxSpecialTest, AModelLoadThatNeverFinishesKeepsTheHandlerWaitingFrameByFrame) {
    gTurnRing.playing.moveId = 144;
    gTurnRing.playing.card[0].displaySpecies = 7;
    BattleFxFighter& f = F(0);
    Slots({BattleFx_PrepareModelChange, BattleFx_InstallChangedModel, BattleFx_StepModelChange});
    // Waiting means returning to the runner each frame; a handler that looped until the load was
    // done would never come back to this test.
    for (int frame = 0; frame < 200; frame++) BattleFx_RunFighterAction(&f);
    EXPECT_EQ(f.wantedModel, 7);
    // The waiting handler keeps its slot and the phase stays 0, so the next frame calls it again.
    // The old model 1 stays on show and the delay stays at 600, which keeps the turn from moving
    // on.
    EXPECT_EQ(f.slots[1], BattleFx_InstallChangedModel);
    EXPECT_EQ(f.actionPhase, 0);
    EXPECT_EQ(f.shownModel, 1);
    EXPECT_EQ(gTurnRing.playing.busyFrames, 600);
}

TEST_F(BattleFxSpecialTest, ThePlainAttackMarksTheContactAtItsStartAndEndsAtItsEndFrame) {
    uint8_t* row = Row(0);
    row[6] = 5;
    row[10] = 30;
    // Frame 12 would be 7 frames after the start, yet the contact is expected in the very first
    // start run, so this byte must not delay it.
    row[11] = 12;
    BattleFxFighter& f = F(0);
    Slots({BattleFx_PreparePlainAttack, BattleFx_StartPlainAttack, BattleFx_StepPlainAttack});
    BattleFx_RunFighterAction(&f);
    // The prepare step leaves -1, neither 0 (ended) nor the 600 that the start step sets.
    EXPECT_EQ(gTurnRing.playing.busyFrames, -1);
    EXPECT_EQ(f.shownMove, 1);
    gBattleFxParts.state = 0;
    BattleFx_RunFighterAction(&f);
    EXPECT_EQ(gTurnRing.playing.startFlags & 1, 1);
    EXPECT_EQ(gTurnRing.playing.busyFrames, 600);
    int endAt = -1;
    // The start run above was frame 0, so counting goes on from 1, and 30 - 5 gives 25. The loop
    // stops at the first 0, so the phase checked below is the one of that same frame.
    for (int frame = 1; frame < 40 && endAt < 0; frame++) {
        BattleFx_RunFighterAction(&f);
        if (gTurnRing.playing.busyFrames == 0) endAt = frame;
    }
    // From frame 5 to 30; the move sound 300 at the contact.
    EXPECT_EQ(endAt, 25);
    EXPECT_EQ(Count("Sound_PlayMoveEffect 300 1 0"), 1);
    EXPECT_EQ(f.actionPhase, 1);
}

TEST_F(BattleFxSpecialTest, TheEmergeMarksItsContactAtFrameTwoAndEndsAt25ButForTheSinkingSpecies) {
    struct Case {
        int species;
        bool effect;
        int endAt;  // the frame the delay is 0 again, -1 none
    };
    // 50 and 51 end with their animation, which the synthetic model never finishes.
    const Case cases[] = {{1, true, 1 + 25}, {50, false, -1}, {51, false, -1}};
    for (const Case& c : cases) {
        SetUp();
        BattleFxFighter& f = F(0);
        f.model.model = int16_t(c.species);
        gTurnRing.playing.moveId = 91;
        Slots({BattleFx_PrepareEmerge, BattleFx_StartEmerge, BattleFx_StepEmerge});
        int contactAt = -1, endAt = -1;
        for (int frame = 0; frame < 60; frame++) {
            // Cleared before each run, since the prepare step is inside this loop and its request
            // would otherwise hold up the next frame.
            gBattleFxParts.state = 0;
            BattleFx_RunFighterAction(&f);
            if (contactAt < 0 && (gTurnRing.playing.startFlags & 1) != 0) contactAt = frame;
            // Frame 0 is the prepare run, so a delay of 0 there does not count as the end.
            if (endAt < 0 && frame > 0 && gTurnRing.playing.busyFrames == 0) endAt = frame;
        }
        // The parts asked for by the prepare are there at frame 1, where the row starts.
        EXPECT_EQ(contactAt, 1 + 2) << c.species;
        EXPECT_EQ(endAt, c.endAt) << c.species;
        EXPECT_EQ(f.actionPhase, c.endAt >= 0 ? 1 : 0) << c.species;
        EXPECT_EQ(gBattleCamMain->preset, 14) << c.species;
        // A count of 1 for each species needs an empty record at the start of each case, which the
        // SetUp in the loop has to provide.
        EXPECT_EQ(Count("Sound_PlayMoveEffect 91"), 1) << c.species;
        EXPECT_EQ(Count("Announcer_ReactToEvent 0 91 0"), 1) << c.species;
        TearDown();
    }
}

}  // namespace

// The actions of turn events through the action runner on synthetic species rows: a start whose
// parts never come, the entrances by event, the row-253 action with and without the pausable pass,
// and the decoy, decoy-end and cue-294 actions ending with the delay at 0.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "battlefx_handlers_testing.h"
#include "fragments/battle/cameras/battle_cam.h"
#include "fragments/battle/effects/actions/battle_fx_actions.h"
#include "fragments/battle/effects/machine/battle_fx_effects.h"
#include "fragments/battle/effects/fighters/battle_fx_poses.h"
#include "fragments/battle/effects/scene/battle_fx_scene.h"
#include "fragments/battle/effects/staging/battle_fx_turn_events.h"
#include "fragments/battle/state/turn_records.h"
#include "game_link.h"
#include "kernel_testing.h"
#include "models/scene_graph.h"

namespace {

class BattleFxTurnEventsTest : public BattleFxHandlerTest {
  protected:
    void SetUp() override {
        BattleFxHandlerTest::SetUp();
        MarkActionsAndPrograms();
    }
    void Slots(int side, std::initializer_list<FighterSlot> slots) {
        int i = 0;
        for (FighterSlot s : slots) F(side).slots[i++] = s;
        for (; i < 7; i++) F(side).slots[i] = BattleFx_IdleSlot;
    }
    void Post(int side, int event, int move = 0) {
        gTurnRing.playing.actor = uint8_t(side);
        gTurnRing.playing.event = uint16_t(event);
        gTurnRing.playing.moveId = uint8_t(move);
    }
    // One presented frame: the parts request in `parts` (0 ready), the action, the countdown.
    void Frame(int side, uint8_t parts = 0) {
        gBattleFxParts.state = parts;
        gFxExtraId = -1;
        BattleFx_RunFighterAction(&F(side));
        BattleFx_CountTurnDelay();
    }
    // Frames until the delay word is 0 after having been set: that frame, or -1.
    int PlayUntilDelayEnds(int side, int frames) {
        bool set = false;
        for (int frame = 0; frame < frames; frame++) {
            Frame(side);
            if (gTurnRing.playing.busyFrames != 0) set = true;
            if (set && gTurnRing.playing.busyFrames == 0) return frame;
        }
        return -1;
    }
};

TEST_F(BattleFxTurnEventsTest, AStartWhosePartsNeverComeKeepsThePoseAndTheDelayCounting) {
    Post(0, 3);
    gTurnRing.playing.busyFrames = 100;
    BattleFxFighter& f = F(0);
    f.model.anim.id = 5;
    Slots(0, {BattleFx_StartAppear, BattleFx_StepAppear});
    Slots(1, {BattleFx_KeepIdle});
    for (int frame = 0; frame < 40; frame++) Frame(0, 0x80);
    EXPECT_EQ(gTurnRing.playing.busyFrames, 60);
    EXPECT_EQ(f.model.anim.id, 5);
    EXPECT_EQ(f.slots[0], BattleFx_StartAppear);
    EXPECT_EQ(F(1).slots[0], BattleFx_KeepIdle);
    EXPECT_EQ(LoadedProgram(gBattleCamMain), -1);
    EXPECT_EQ(gTurnRing.playing.startFlags, 0);
    // Once the parts are there the appearance plays: cue 260 and stage sound 8 at its frame 2.
    int cueAt = -1;
    for (int frame = 0; frame < 40; frame++) {
        Frame(0);
        if (gFxExtraId == 260) cueAt = frame;
    }
    EXPECT_EQ(cueAt, 2);
    EXPECT_EQ(Count("Sound_SendStageEvent 8 0"), 1);
    EXPECT_EQ(F(1).slots[0], BattleFx_IdleSlot);
}

TEST_F(BattleFxTurnEventsTest, TheEntranceByEvent) {
    struct Case {
        int event;
        bool raised;
        int16_t delay;
        int end, preset;
    };
    // Event 6 is none of the listed ones: the common set-up and the turn flags only.
    const Case cases[] = {{2, false, 62, 60, 0},  {3, false, 62, 60, 0}, {6, false, 62, 60, 0},
                          {7, false, 37, 35, 36}, {7, true, 37, 35, 37}, {8, false, 37, 35, 36},
                          {9, false, 37, 35, 38}, {44, false, 62, 60, 0}};
    for (const Case& c : cases) {
        SetUp();
        Post(0, c.event);
        gTurnRing.playing.card[0].flags = c.raised ? 2 : 0;
        gBattleCamMain->preset = 9;
        Slots(0, {BattleFx_StartSideEntrance, BattleFx_StepSideEntrance});
        Frame(0);
        EXPECT_EQ(gTurnRing.playing.busyFrames, c.delay - 1) << c.event;
        EXPECT_EQ(F(0).motionEnd, c.end) << c.event;
        EXPECT_EQ(gBattleCamMain->preset, c.preset) << c.event;
        EXPECT_EQ(LoadedProgram(gBattleCamMain), 0) << c.event;
        EXPECT_EQ(gTurnRing.playing.startFlags, 5) << c.event;
        EXPECT_EQ(F(0).motionType, 255) << c.event;
        EXPECT_EQ(F(0).slots[0], BattleFx_IdleSlot) << c.event;
        int endAt = -1;
        for (int frame = 1; frame < 100 && endAt < 0; frame++) {
            Frame(0);
            if (F(0).slots[1] == BattleFx_IdleSlot) endAt = frame;
        }
        EXPECT_EQ(endAt, c.end) << c.event;
        EXPECT_EQ(gTurnRing.playing.busyFrames, 0) << c.event;
    }
}

TEST_F(BattleFxTurnEventsTest, Row253CuesAtItsFramesAndThePausablePassHidesTheModelAfterItsEnd) {
    for (bool pausable : {false, true}) {
        SetUp();
        Post(0, 37);
        uint8_t* row = Row(0, 253);
        row[9] = 3;
        row[10] = 20;  // end
        row[11] = 5;   // contact
        BattleFxFighter& f = F(0);
        f.model.node.flags |= kNodeActive;
        if (pausable) {
            // The pass keeps the row fields it has.
            f.stepFlags = 1;
            f.motionEnd = 20;
            f.contactFrame = 5;
        }
        Slots(0, {BattleFx_PrepareRow253, BattleFx_RequestRow253Parts, BattleFx_StartRow253, BattleFx_StepRow253});
        int contactAt = -1, endAt = -1, hiddenAt = -1;
        for (int frame = 0; frame < 80; frame++) {
            Frame(0);
            if (contactAt < 0 && (gTurnRing.playing.startFlags & 4) != 0) contactAt = frame;
            if (endAt < 0 && gFxExtraId == 282) endAt = frame;
            if (hiddenAt < 0 && (f.model.node.flags & kNodeActive) == 0) hiddenAt = frame;
        }
        // Asked for at frame 2, the parts are ready at frame 3, where the row starts.
        EXPECT_EQ(contactAt, 3 + 5) << pausable;
        EXPECT_EQ(endAt, 3 + 20) << pausable;
        EXPECT_EQ(gTurnRing.playing.busyFrames, 0) << pausable;
        EXPECT_EQ(f.actionPhase, 2) << pausable;
        EXPECT_EQ(Count("Sound_SendStageEvent 6 0"), 1) << pausable;
        EXPECT_EQ(Count("Announcer_PlaySpeciesLine 1 1"), 1) << pausable;
        EXPECT_EQ(hiddenAt, pausable ? 3 + 20 + 25 : -1) << pausable;
        EXPECT_EQ(LoadedProgram(gBattleCamMain), 11) << pausable;
    }
}

TEST_F(BattleFxTurnEventsTest, DecoyDecoyEndAndCue294EndWithTheDelayAt0) {
    struct Case {
        const char* what;
        int event, move;
        std::initializer_list<FighterSlot> slots;
        int endAt;
        int phase;
        std::initializer_list<const char*> calls;
    };
    const Case cases[] = {
        // Ready at frame 1; the effect at its frame 30, the decoy the frame after, the end 40 later.
        {"decoy", 11, 164, {BattleFx_PrepareDecoy, BattleFx_StartDecoy, BattleFx_StepDecoy}, 1 + 30 + 1 + 40, 3,
         {"Announcer_ReactToEvent 0 164 0", "Sound_PlayMoveEffect 164 1 0"}},
        // The decoy's end counts its frames from the prepare: the start leaves the counter.
        {"decoy end", 13, 144, {BattleFx_PrepareDecoyEnd, BattleFx_StartDecoyEnd, BattleFx_StepDecoyEnd},
         30 + 1 + 50, 4, {"Sound_SendStageEvent 45 0"}},
        {"cue 294", 31, 0, {BattleFx_PrepareCue294, BattleFx_StartCue294, BattleFx_StepCue294}, 1 + 70, 0,
         {"Sound_SendStageEvent 6 0"}},
    };
    for (const Case& c : cases) {
        SetUp();
        Post(0, c.event, c.move);
        Slots(0, c.slots);
        EXPECT_EQ(PlayUntilDelayEnds(0, 200), c.endAt) << c.what;
        EXPECT_EQ(F(0).actionPhase, c.phase) << c.what;
        for (const char* call : c.calls) EXPECT_EQ(Count(call), 1) << c.what << ": " << call;
    }
}

}  // namespace

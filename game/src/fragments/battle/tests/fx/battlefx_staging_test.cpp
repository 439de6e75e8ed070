// The events of a turn that are not moves, played through the action runner: a field event whose
// parts come late, event 69 on a hidden side, the closing events (event 95's stand-by, an event
// the closing handler does not list), stage events and the species shot's bounds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "battlefx_handlers_testing.h"
#include "fragments/battle/cameras/battle_cam.h"
#include "fragments/battle/effects/actions/battle_fx_actions.h"
#include "fragments/battle/effects/machine/battle_fx_effects.h"
#include "fragments/battle/effects/fighters/battle_fx_poses.h"
#include "fragments/battle/effects/scene/battle_fx_scene.h"
#include "fragments/battle/effects/staging/battle_fx_staging.h"
#include "fragments/battle/state/turn_records.h"
#include "game_link.h"
#include "kernel_testing.h"

namespace {

using namespace BattleFxTables;

class BattleFxStagingTest : public BattleFxHandlerTest {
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
    void Post(int side, int event) {
        gTurnRing.playing.actor = uint8_t(side);
        gTurnRing.playing.event = uint16_t(event);
    }
    // One frame of the fighter's action and the record's countdown, as the presentation runs them,
    // with the parts request in the given state (0 ready) when the frame begins.
    void Frame(int side, uint8_t parts = 0) {
        gBattleFxParts.state = parts;
        gFxExtraId = -1;
        BattleFx_RunFighterAction(&F(side));
        BattleFx_CountTurnDelay();
    }
    static void FieldSlots(BattleFxStagingTest& t, int side) {
        t.Slots(side, {BattleFx_BeginFieldEvent, BattleFx_RequestFieldEventParts, BattleFx_StartFieldEvent,
                       BattleFx_StepFieldEvent});
    }
};

TEST_F(BattleFxStagingTest, AFieldEventWithSlowPartsStillCuesAtItsSecondFrame) {
    Post(0, 64);
    FieldSlots(*this, 0);
    int cueAt = -1, endAt = -1, flagsAt = -1;
    for (int frame = 0; frame < 120; frame++) {
        // The parts are asked for at frame 2 and take until frame 9.
        Frame(0, frame >= 2 && frame < 9 ? 0x40 : 0);
        if (gFxExtraId == 266 && cueAt < 0) cueAt = frame;
        if (flagsAt < 0 && (gTurnRing.playing.startFlags & 5) == 5) flagsAt = frame;
        if (endAt < 0 && frame > 9 && gTurnRing.playing.busyFrames == 0) endAt = frame;
    }
    // Ready at frame 9, when the start resets the counter: frame 2 of the event is frame 11.
    EXPECT_EQ(cueAt, 11);
    EXPECT_EQ(flagsAt, 11);
    EXPECT_EQ(Count("Sound_SendStageEvent 20 0"), 1);
    EXPECT_EQ(endAt, 9 + 71);
    EXPECT_EQ(F(0).slots[3], BattleFx_IdleSlot);
}

TEST_F(BattleFxStagingTest, Event69OnAHiddenSideStepsItsMotionWithoutCueOrSoundAndEndsTheLoop) {
    for (bool hidden : {false, true}) {
        SetUp();
        Post(0, 69);
        gTurnRing.playing.card[0].flags = hidden ? 4 : 0;
        FieldSlots(*this, 0);
        gBattleFxParts.state = 0;
        int cues = 0, endAt = -1;
        for (int frame = 0; frame < 100; frame++) {
            Frame(0);
            cues += gFxExtraId == 261;
            if (endAt < 0 && frame > 2 && gTurnRing.playing.busyFrames == 0) endAt = frame;
        }
        EXPECT_EQ(cues, hidden ? 0 : 1) << hidden;
        EXPECT_EQ(Count("Sound_SendStageEvent 30"), hidden ? 0 : 1) << hidden;
        EXPECT_EQ(Count("Sound_StopStageEvent 30"), 1) << hidden;
        // The start resets the counter at frame 2; frame 71 of the event follows.
        EXPECT_EQ(endAt, 2 + 71) << hidden;
    }
}

TEST_F(BattleFxStagingTest, TheClosingEventsByTheirRows) {
    struct Case {
        const char* what;
        int event;
        uint16_t status, flags;
        int program;      // the main view's program (-1 none)
        int self, other;  // the action rows the fighters hold after (-1 unchanged)
        int16_t delay;
    };
    // Event 95 draws its preset from a list whose every entry is 5: the other fighter stands by.
    const Case cases[] = {
        {"95, status 7, preset 5", 95, 7, 0, 12, 0, 0, 0},
        {"95, plain", 95, 0, 0, 12, 1, 0, 45},
        {"95, hidden", 95, 0, 4, -1, -1, -1, 0},
        {"92", 92, 0, 0, 4, -1, 0, 300},
        {"98", 98, 0, 0, 14, -1, 0, 100},
        {"98, status 7", 98, 7, 0, -1, -1, -1, 0},
        {"100", 100, 0, 0, 28, -1, 0, 80},
    };
    for (const Case& c : cases) {
        SetUp();
        for (int i = 0; i < 7; i++) PutBe16(&BattleCamClosingList95[2 * i], 5);
        Post(0, c.event);
        gTurnRing.playing.card[0].status = c.status;
        gTurnRing.playing.card[0].flags = c.flags;
        gTurnRing.playing.busyFrames = 100;
        gBattleFxParts.state = 0;
        Slots(0, {BattleFx_StartClosingEvent});
        Slots(1, {BattleFx_KeepIdle});
        BattleFx_RunFighterAction(&F(0));
        EXPECT_EQ(LoadedProgram(gBattleCamMain), c.program) << c.what;
        EXPECT_EQ(ActionOf(0), c.self) << c.what;
        EXPECT_EQ(ActionOf(1), c.other) << c.what;
        EXPECT_EQ(gTurnRing.playing.busyFrames, c.delay) << c.what;
        if (c.event == 95 && c.flags == 0) {
            EXPECT_EQ(gBattleCamMain->preset, 5) << c.what;
        }
    }
}

TEST_F(BattleFxStagingTest, AClosingEventItDoesNotListWaitsInItsSlotAndTheStayingOnesActAgain) {
    Post(0, 101);
    gTurnRing.playing.busyFrames = 7;
    gBattleFxParts.state = 0;
    Slots(0, {BattleFx_StartClosingEvent});
    for (int frame = 0; frame < 5; frame++) BattleFx_RunFighterAction(&F(0));
    EXPECT_EQ(F(0).slots[0], BattleFx_StartClosingEvent);
    EXPECT_EQ(gTurnRing.playing.busyFrames, 7);
    EXPECT_EQ(LoadedProgram(gBattleCamMain), -1);
    // Event 105 stays too: the closing line again every frame until its row is replaced.
    Post(0, 105);
    for (int frame = 0; frame < 3; frame++) BattleFx_RunFighterAction(&F(0));
    EXPECT_EQ(Count("Announcer_OnBattleWon"), 3);
    EXPECT_EQ(gTurnRing.playing.busyFrames, 150);
    EXPECT_EQ(F(0).slots[0], BattleFx_StartClosingEvent);
}

TEST_F(BattleFxStagingTest, TheSideConditionCueComesOnceByTheFirstFlagSet) {
    struct Case {
        uint16_t flags;
        int cue;
    };
    const Case cases[] = {{0x70, 284}, {0x60, 286}, {0x40, 285}, {0, -1}};
    for (const Case& c : cases) {
        SetUp();
        Post(0, 101);
        gTurnRing.playing.card[0].flags = c.flags;
        gBattleFxParts.state = 0;
        gBattleFxSideConditionShown = 0;
        Slots(0, {BattleFx_StartClosingEvent});
        gFxExtraId = -1;
        BattleFx_RunFighterAction(&F(0));
        EXPECT_EQ(gFxExtraId, c.cue) << c.flags;
        gFxExtraId = -1;
        BattleFx_RunFighterAction(&F(0));
        EXPECT_EQ(gFxExtraId, -1) << c.flags;
    }
}

TEST_F(BattleFxStagingTest, AStageEventCuesAtFrameTwoAndEndsItsLoopAtFrame51) {
    Post(0, 50);
    Slots(0, {BattleFx_BeginStageEvent, BattleFx_RequestStageEventParts, BattleFx_StartStageEvent,
              BattleFx_StepStageEvent});
    gBattleFxParts.state = 0;
    int cueAt = -1, endAt = -1;
    for (int frame = 0; frame < 80; frame++) {
        Frame(0);
        if (gFxExtraId == 263) cueAt = frame;
        if (endAt < 0 && frame > 2 && gTurnRing.playing.busyFrames == 0) endAt = frame;
    }
    // The parts asked for at frame 2 are ready at frame 3, where the event's frames start.
    EXPECT_EQ(cueAt, 3 + 2);
    EXPECT_EQ(endAt, 3 + 51);
    EXPECT_EQ(Count("Sound_SendStageEvent 27 0"), 1);
    EXPECT_EQ(Count("Sound_StopStageEvent 27"), 1);
    EXPECT_EQ(LoadedProgram(gBattleCamMain), 29);
}

TEST_F(BattleFxStagingTest, TheSpeciesShotReadsNothingForSpeciesOutsideTheModels) {
    for (int species : {0, 256, -3}) {
        std::memset(&BattleCamPresetTable[39 * kCamPresetRowSize], 0xA5, 16);
        F(0).model.model = int16_t(species);
        BattleFx_LoadSpeciesShot(&F(0));
        for (int i = 0; i < 16; i++) ASSERT_EQ(BattleCamPresetTable[39 * kCamPresetRowSize + i], 0xA5) << species;
    }
}

}  // namespace

// The defender's hit reactions on synthetic species rows: the default length, the strong-hit rule,
// the cut after the shown HP has emptied, a result that does not land, and move 193's camera.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "battlefx_handlers_testing.h"
#include "fragments/battle/cameras/battle_cam.h"
#include "fragments/battle/effects/actions/battle_fx_actions.h"
#include "fragments/battle/effects/staging/battle_fx_attack.h"
#include "fragments/battle/effects/fighters/battle_fx_poses.h"
#include "fragments/battle/effects/staging/battle_fx_reactions.h"
#include "fragments/battle/effects/scene/battle_fx_scene.h"
#include "battle_records/battle_records.h"
#include "fragments/battle/state/turn_records.h"
#include "game_link.h"
#include "kernel_testing.h"
#include "program/battlefx_film_tables.h"
#include "testing/BattleFxHarness.h"

namespace {

using KernelTesting::Recorder;
using namespace BattleFxTables;

class BattleFxReactionsTest : public BattleFxHandlerTest {
  protected:
    void SetUp() override {
        BattleFxHandlerTest::SetUp();
        std::memset(BattleFxMove193Presets, 0, sizeof BattleFxMove193Presets);
        BattleFx_ResetReactionState();
    }
    // Side 1 is hit by `move` (event `event`): its row gives the contact, sound frame and end.
    void PutReactionRow(int move, int contact, int soundFrame, int end) {
        uint8_t* row = Row(1, move - 1);
        row[7] = uint8_t(contact);
        row[8] = uint8_t(soundFrame);
        row[10] = uint8_t(end);
    }
    // The prepare, start and step slots every frame until the reaction ends: the frame of the end,
    // -1 when it never came. `hpZeroAt` empties side 1's shown HP at that frame.
    int PlayReaction(int event, int move, uint8_t result, int frames, int hpZeroAt = -1) {
        gTurnRing.playing.actor = 1;
        gTurnRing.playing.event = uint16_t(event);
        gTurnRing.playing.moveId = uint8_t(move);
        gTurnRing.playing.flags = result;
        BattleFxFighter& f = F(1);
        f.slots[0] = BattleFx_PrepareReaction;
        f.slots[1] = BattleFx_StartReaction;
        f.slots[2] = BattleFx_StepReaction;
        for (int i = 3; i < 7; i++) f.slots[i] = BattleFx_IdleSlot;
        // A single hit asks for no parts: the reaction starts in the first frame.
        for (int frame = 0; frame < frames; frame++) {
            if (frame == hpZeroAt) gBattle.card[1].hp = 0;
            BattleFx_RunFighterAction(&f);
            if (f.actionPhase == 1) return frame;
        }
        return -1;
    }
};

TEST_F(BattleFxReactionsTest, TheDefaultLengthAndTheStrongHitRule) {
    struct Case {
        const char* what;
        uint8_t result;
        int soundFrame, end;
        int length;
    };
    // The default reaction: 60 for result classes 2 and 5, else the animation's frames, at least 80
    // (the synthetic model has none); a strong hit leaving less than 40 frames after its sound frame
    // lasts 40 past it.
    const Case defaults[] = {
        {"class 2", 0x02, 0, 0, 60}, {"class 5", 0x05, 0, 0, 60}, {"class 0", 0x00, 0, 0, 80},
        {"class 1", 0x01, 0, 0, 80}, {"strong, sound 50", 0x10, 50, 0, 90},
    };
    for (const Case& c : defaults) {
        BattleFxFighter& f = F(1);
        gTurnRing.playing.flags = c.result;
        f.soundFrame = uint8_t(c.soundFrame);
        f.contactFrame = 5;
        BattleFx_StartDefaultReaction(&f);
        EXPECT_EQ(f.motionEnd, c.length) << c.what;
        EXPECT_EQ(gTurnRing.playing.busyFrames, 600) << c.what;
    }
    const Case lengths[] = {
        {"strong: sound 30, end 50", 0x10, 30, 50, 70},
        {"strong with room after the sound", 0x10, 10, 50, 50},
        {"not strong", 0x00, 30, 50, 50},
    };
    for (const Case& c : lengths) {
        BattleFxFighter& f = F(1);
        gTurnRing.playing.flags = c.result;
        f.soundFrame = uint8_t(c.soundFrame);
        BattleFx_SetReactionLength(&f, c.end);
        EXPECT_EQ(f.motionEnd, c.length) << c.what;
    }
}

TEST_F(BattleFxReactionsTest, TheReactionIsCutFiftyFramesAfterTheShownHpEmpties) {
    struct Case {
        const char* what;
        int hpZeroAt, endsAt;
    };
    // A hit on the ground takes the default length (80 here); an emptied HP bar cuts it 50 frames
    // on, unless its end comes first.
    const Case cases[] = {
        {"HP stays: to the end", -1, 80},
        {"HP empties at 20: 50 later", 20, 70},
        {"HP empties at 40: the end comes first", 40, 80},
    };
    for (const Case& c : cases) {
        SetUp();
        PutReactionRow(33, 10, 0, 120);
        EXPECT_EQ(PlayReaction(10, 33, 0x00, 300, c.hpZeroAt), c.endsAt) << c.what;
        EXPECT_EQ(gTurnRing.playing.busyFrames, 0) << c.what;
        EXPECT_EQ(F(1).actionFrame, 301) << c.what;
        TearDown();
    }
}

TEST_F(BattleFxReactionsTest, AResultOfClassSixLandsNothingButRunsItsLength) {
    for (uint8_t result : {uint8_t(0x00), uint8_t(0x06)}) {
        SetUp();
        PutReactionRow(33, 10, 0, 0);
        const int endsAt = PlayReaction(10, 33, result, 200);
        EXPECT_EQ(endsAt, 80) << int(result);
        EXPECT_EQ(Count("Sound_PlayMoveEffect 33"), result == 6 ? 0 : 1) << int(result);
        EXPECT_EQ(gTurnRing.playing.startFlags & 1, 1) << int(result);
        TearDown();
    }
}

TEST_F(BattleFxReactionsTest, Move193TurnsTheCameraEveryTwelveFramesUpTo36) {
    const uint16_t presets[] = {5, 6, 7, 8};
    for (int i = 0; i < 4; i++) PutBe16(&BattleFxMove193Presets[2 * i], presets[i]);
    BattleFxFighter& f = F(1);
    f.shownMove = 193;
    std::vector<int> changes;
    gBattleCamMain->preset = 0;
    for (int frame = 0; frame <= 50; frame++) {
        const int before = gBattleCamMain->preset;
        f.actionFrame = int16_t(frame);
        BattleFx_ReactionLengthByMove(&f);
        if (gBattleCamMain->preset != before) changes.push_back(frame * 100 + gBattleCamMain->preset);
    }
    EXPECT_EQ(changes, (std::vector<int>{5, 1206, 2407, 3608}));
    EXPECT_EQ(f.contactFrame, 0);
    EXPECT_EQ(f.motionEnd, 80);
}

TEST_F(BattleFxReactionsTest, TheStepsByEventLandTheHitAtTheirFramesAndEndAtTheirLengths) {
    struct Case {
        int event;
        const char* call;  // a recorded call of the event's own at the contact
        int contactAt;     // the frame of the contact bit
        int endAt;         // the frame the reaction ends
    };
    // The rows land the hit at frame 5 (events 16 and 20 show move 1's row); 17 to 19 report it
    // at once. The lengths: 60 for 13, 15 and 17-19, 70 for the others' default.
    const Case cases[] = {
        {13, nullptr, 5, 60},
        {15, nullptr, 5, 60},
        {16, "Sound_SendStageEvent 17 0", 5, 70},
        {20, "Sound_SendStageEvent 18 0", 5, 70},
        {17, "Sound_PlayMoveEffect 33 2 5", 0, 60},
        {18, "Sound_PlayMoveEffect 33 2 5", 0, 60},
        {19, "Sound_PlayMoveEffect 33 2 5", 0, 60},
    };
    for (const Case& c : cases) {
        SetUp();
        PutReactionRow(33, 5, 0, 40);
        PutReactionRow(1, 5, 0, 40);
        gTurnRing.playing.actor = 1;
        gTurnRing.playing.event = uint16_t(c.event);
        gTurnRing.playing.moveId = 33;
        BattleFxFighter& f = F(1);
        f.slots[0] = BattleFx_PrepareReaction;
        f.slots[1] = BattleFx_StartReaction;
        f.slots[2] = BattleFx_StepReaction;
        for (int i = 3; i < 7; i++) f.slots[i] = BattleFx_IdleSlot;
        int contactAt = -1, endAt = -1;
        for (int frame = 0; frame < 100 && endAt < 0; frame++) {
            BattleFx_RunFighterAction(&f);
            if (contactAt < 0 && (gTurnRing.playing.startFlags & 1) != 0) contactAt = frame;
            if (f.actionPhase == 1) endAt = frame;
        }
        EXPECT_EQ(contactAt, c.contactAt) << c.event;
        EXPECT_EQ(endAt, c.endAt) << c.event;
        EXPECT_EQ(gTurnRing.playing.busyFrames, 0) << c.event;
        if (c.call != nullptr) {
            EXPECT_EQ(Count(c.call), 1) << c.event;
        }
    }
}

}  // namespace

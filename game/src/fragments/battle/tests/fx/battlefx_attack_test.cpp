// The attack motion of a move played frame by frame through the action runner on synthetic species
// rows: the contact bit and the turn delay, rebased and negative contact frames, the moves with
// their own contact timing, the moves without effect, the locked camera, and rows outside the
// record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "battlefx_handlers_testing.h"
#include "fragments/battle/cameras/battle_cam.h"
#include "fragments/battle/effects/actions/battle_fx_actions.h"
#include "fragments/battle/effects/staging/battle_fx_attack.h"
#include "fragments/battle/effects/fighters/battle_fx_poses.h"
#include "fragments/battle/effects/scene/battle_fx_scene.h"
#include "fragments/battle/state/turn_records.h"
#include "game_link.h"
#include "kernel_testing.h"
#include "program/battlefx_film_tables.h"
#include "testing/BattleFxHarness.h"

namespace {

using KernelTesting::Recorder;
using namespace BattleFxTables;

// One move's row: start, sound frame, end, contact.
struct MoveRow {
    int start, soundFrame, end, contact;
};

class BattleFxAttackTest : public BattleFxHandlerTest {
  protected:
    void SetUp() override {
        BattleFxHandlerTest::SetUp();
        std::memset(BattleFxMove110Species, 0, sizeof BattleFxMove110Species);
        const uint16_t late[] = {120, 153, 135, 208, 234, 235, 236};
        std::memcpy(BattleFxLateContactMoves, late, sizeof late);  // host order outside a lifted image
    }
    void PutRow(int side, int move, const MoveRow& r) {
        uint8_t* row = Row(side, move - 1);
        row[0] = 3;
        row[1] = 0xFF;
        row[6] = uint8_t(r.start);
        row[9] = uint8_t(r.soundFrame);
        row[10] = uint8_t(r.end);
        row[11] = uint8_t(int8_t(r.contact));
        row[16] = 5;  // the other fighter's x offset
    }
    // Side 0 uses the move: the record's event 0 starts the attacker's row of handlers (prepare,
    // start, step), run as the fighter module runs them. Answers the frames (counted from the
    // attack's start) at which the contact bit appeared and the delay became 0; -1 when never.
    struct Played {
        int contactAt = -1, endAt = -1;
        std::vector<int> delays;
    };
    Played Play(int move, uint8_t result, int frames) {
        gTurnRing.playing.actor = 0;
        gTurnRing.playing.event = 0;
        gTurnRing.playing.moveId = uint8_t(move);
        gTurnRing.playing.flags = result;
        gTurnRing.playing.startFlags = 0;
        BattleFxFighter& f = F(0);
        f.slots[0] = BattleFx_PrepareMove;
        f.slots[1] = BattleFx_StartMove;
        f.slots[2] = BattleFx_StepMove;
        for (int i = 3; i < 7; i++) f.slots[i] = BattleFx_IdleSlot;
        // The first frame asks for the parts; they are in by the next, which starts the attack.
        Played out;
        BattleFx_RunFighterAction(&f);
        EXPECT_EQ(gTurnRing.playing.busyFrames, -1);
        gBattleFxParts.state = 0;
        for (int frame = 0; frame < frames; frame++) {
            BattleFx_RunFighterAction(&f);
            out.delays.push_back(gTurnRing.playing.busyFrames);
            if (out.contactAt < 0 && (gTurnRing.playing.startFlags & 1) != 0) out.contactAt = frame;
            if (out.endAt < 0 && frame > 0 && gTurnRing.playing.busyFrames == 0) out.endAt = frame;
        }
        return out;
    }
};

TEST_F(BattleFxAttackTest, TheContactBitAndTheDelayOnTheirFrames) {
    struct Case {
        const char* what;
        int move;
        MoveRow row;
        int contactAt, endAt;
    };
    const Case cases[] = {
        {"contact at its frame", 10, {0, 0, 60, 20}, 20, 60},
        {"counted from the start frame", 10, {10, 0, 80, 30}, 20, 70},
        {"less than 30 before the end: at frame 0", 10, {0, 0, 60, 40}, 0, 60},
        {"a negative contact frame counts up from it", 10, {0, 0, 40, -10}, 0, 50},
        {"move 120: 30 after the contact", 120, {0, 0, 100, 10}, 40, 100},
        {"move 153 ending sooner: at the contact", 153, {0, 0, 30, 10}, 10, 30},
        {"move 135: 70 after", 135, {0, 0, 200, 10}, 80, 200},
        {"move 208: 54 after", 208, {0, 0, 200, 10}, 64, 200},
        {"move 236: 95 after", 236, {0, 0, 200, 5}, 100, 200},
    };
    for (const Case& c : cases) {
        SetUp();
        PutRow(0, c.move, c.row);
        const Played p = Play(c.move, 0, 260);
        EXPECT_EQ(p.contactAt, c.contactAt) << c.what;
        EXPECT_EQ(p.endAt, c.endAt) << c.what;
        // 600 from the start to the end, and the attack ended.
        EXPECT_EQ(p.delays[size_t(c.endAt) - 1], 600) << c.what;
        EXPECT_EQ(F(0).actionPhase, 4) << c.what;
        EXPECT_EQ(F(1).originOffset[0], 5) << c.what;
        TearDown();
    }
}

TEST_F(BattleFxAttackTest, ANegativeContactFrameStartsTheAnimationWhenItsCountReachesZero) {
    PutRow(0, 10, {0, 0, 40, -10});
    // Ten frames from -10: the contact came in the first, the animation has not started.
    const Played p = Play(10, 0, 10);
    EXPECT_EQ(p.contactAt, 0);
    EXPECT_EQ(Count("Sound_PlayMoveEffect 10"), 1);
    EXPECT_EQ(Count("Announcer_ReactToEvent 0 10"), 0);
    EXPECT_EQ(F(0).actionFrame, 0);
    BattleFx_RunFighterAction(&F(0));
    EXPECT_EQ(Count("Announcer_ReactToEvent 0 10"), 1);
}

TEST_F(BattleFxAttackTest, TheWaitForThePartsHoldsTheDelayAtMinusOne) {
    PutRow(0, 10, {0, 0, 30, 10});
    gTurnRing.playing.moveId = 10;
    BattleFxFighter& f = F(0);
    BattleFx_PrepareMove(&f);
    EXPECT_EQ(gTurnRing.playing.busyFrames, -1);
    EXPECT_EQ(f.actionPhase, 5);
    gBattleFxParts.state = 0x80;  // still loading
    for (int i = 0; i < 5; i++) BattleFx_StartMove(&f);
    EXPECT_EQ(gTurnRing.playing.busyFrames, -1);
    EXPECT_EQ(f.actionPhase, 5);
    gBattleFxParts.state = 0;
    BattleFx_StartMove(&f);
    EXPECT_EQ(gTurnRing.playing.busyFrames, 600);
    EXPECT_EQ(f.actionPhase, 0);
}

TEST_F(BattleFxAttackTest, MovesThatShowNoEffectStillMoveAndMarkTheContact) {
    struct Case {
        const char* what;
        int move;
        uint8_t result;
        int species;
        int sounds;
    };
    const Case cases[] = {
        {"move 174 without 0x80", 174, 0x00, 1, 0},
        {"move 174 with 0x80", 174, 0x80, 1, 1},
        {"move 110 by a listed species", 110, 0x00, 7, 0},
        {"move 110 by another", 110, 0x00, 1, 1},
        {"an ordinary move", 33, 0x00, 1, 1},
    };
    for (const Case& c : cases) {
        SetUp();
        const uint16_t listed = 7;
        std::memcpy(BattleFxMove110Species, &listed, 2);
        F(0).model.model = int16_t(c.species);
        PutRow(0, c.move, {0, 0, 40, 10});
        const Played p = Play(c.move, c.result, 50);
        EXPECT_EQ(p.contactAt, 10) << c.what;
        EXPECT_EQ(Count("Sound_PlayMoveEffect " + std::to_string(c.move)), c.sounds) << c.what;
        TearDown();
    }
    // Move 110 by a listed species has no body motion either; by others motion type 12.
    EXPECT_EQ(BattleFx_MoveMotionType(110, 7), 255);
    EXPECT_EQ(BattleFx_MoveMotionType(110, 1), 12);
}

TEST_F(BattleFxAttackTest, TheSoundVariantFollowsTheResultsLowBits) {
    PutRow(0, 33, {0, 0, 40, 10});
    Play(33, 1, 20);
    EXPECT_EQ(Count("Sound_PlayMoveEffect 33 1 2"), 1);
    SetUp();
    PutRow(0, 33, {0, 0, 40, 10});
    Play(33, 3, 20);
    EXPECT_EQ(Count("Sound_PlayMoveEffect 33 1 0"), 1);
}

TEST_F(BattleFxAttackTest, TheLockedViewStartsNoCameraButMove19StillMarksTheFighter) {
    using namespace Testing;
    for (int p : {0, 5}) {
        for (int i = 0; i < 7; i++) PutBe32(&BattleCamProgramTable[p * 28 + 4 * i], kCamTestA);
    }
    struct Case {
        int move;
        bool locked;
        bool loaded;
        int preset;
    };
    const Case cases[] = {{19, false, true, 14}, {19, true, false, 33}, {10, true, false, 33}, {10, false, true, 0}};
    for (const Case& c : cases) {
        for (int i = 0; i < 7; i++) gBattleCamMain->slots[i] = BattleCamSlot{nullptr, BattleCam_IdleHandler()};
        // The move's attack code locks the main view.
        PutBe16(&BattleCamMoveTable[c.move * kCamMoveRowSize], uint16_t(c.locked ? kCamLockedPreset : 0));
        F(0).actionFlags = 0;
        PutRow(0, c.move, {0, 0, 40, 10});
        Play(c.move, 0, 2);
        EXPECT_EQ(gBattleCamMain->slots[0].subject == &F(0), c.loaded) << c.move << " " << c.locked;
        EXPECT_EQ(gBattleCamMain->slots[0].handler != BattleCam_IdleHandler(), c.loaded) << c.move << " " << c.locked;
        EXPECT_EQ(gBattleCamMain->preset, c.preset) << c.move << " " << c.locked;
        EXPECT_EQ((F(0).actionFlags & kFxKeepRaised) != 0, c.move == 19) << c.move << " " << c.locked;
    }
}

TEST_F(BattleFxAttackTest, RowsOutsideTheRecordLoadNothing) {
    BattleFxFighter& f = F(0);
    f.motionAnim = 9;
    f.contactFrame = 12;
    f.motionEnd = 70;
    for (int move : {0}) {
        f.shownMove = uint8_t(move);
        testing::internal::CaptureStderr();
        BattleFx_LoadMoveRow(&f);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(f.motionAnim, 9);
        EXPECT_EQ(f.contactFrame, 12);
        EXPECT_EQ(f.motionEnd, 70);
        EXPECT_NE(err.find("[battlefx]"), std::string::npos);
    }
    for (int row : {-1, kSpeciesRecordRows, 100000}) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(BattleFx_LoadRow(&f, row));
        EXPECT_NE(testing::internal::GetCapturedStderr().find("[battlefx]"), std::string::npos);
    }
    EXPECT_TRUE(BattleFx_LoadRow(&f, kSpeciesRecordRows - 1));
    // In the pausable pass nothing loads.
    f.stepFlags = 1;
    f.shownMove = 0;
    testing::internal::CaptureStderr();
    BattleFx_LoadMoveRow(&f);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

}  // namespace

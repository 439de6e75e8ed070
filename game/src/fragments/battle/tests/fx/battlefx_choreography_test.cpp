// The presentation's own handlers on the booted kernel, named by their addresses in synthetic
// action rows: a scripted turn (a move, the hit on the other side, the battle won) reporting
// through the record and calling the announcer and the move sounds in its order, the opening with
// its wipe, a switch-in, the grand entrance outside its groups and with the view locked, and the
// last frame held on a short texture animation.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fragments/battle/cameras/battle_cam.h"
#include "fragments/battle/effects/actions/battle_fx_actions.h"
#include "fragments/battle/effects/frame/battle_fx_frame.h"
#include "fragments/battle/effects/scene/battle_fx_scene.h"
#include "fragments/battle/effects/staging/battle_fx_turn_events.h"
#include "fragments/battle/state/turn_records.h"
#include "game_link.h"
#include "kernel/sched.h"
#include "kernel_testing.h"
#include "models/animation.h"
#include "models/scene_draw.h"
#include "testing/BattleFxHarness.h"
#include "testing/ScreenHarness.h"

namespace {

using KernelTesting::Recorder;

// The handlers' addresses.
constexpr uint32_t kKeepIdle = 0x84113D38;
constexpr uint32_t kPrepareMove = 0x841149A0, kStartMove = 0x84114A04, kStepMove = 0x841154F8;
constexpr uint32_t kPrepareHit = 0x84116F7C, kStartHit = 0x841170A0, kStepHit = 0x841187E4;
constexpr uint32_t kStartSwitchIn = 0x8411B75C, kShowSwitchIn = 0x8411B808, kStepSwitchIn = 0x8411B898;
constexpr uint32_t kPrepareGrand = 0x8411BB04, kLoadGrand = 0x8411BC28, kStepGrand = 0x8411BCC8;
constexpr uint32_t kPrepareOpening = 0x8411C2B4, kStartWipe = 0x8411C310, kStepWipe = 0x8411C418;
constexpr uint32_t kStartClosing = 0x84113E7C;
constexpr int kOpeningRow = 10;

std::vector<Testing::FxTestAction> Rows() {
    return {
        {0, {kKeepIdle, 0, 0, 0, 0, 0, 0}},
        {2, {kPrepareMove, kStartMove, kStepMove, 0, 0, 0, 0}},
        {3, {kPrepareGrand, kLoadGrand, kStepGrand, 0, 0, 0, 0}},
        {4, {kPrepareHit, kStartHit, kStepHit, 0, 0, 0, 0}},
        {kOpeningRow, {kPrepareOpening, kStartWipe, kStepWipe, 0, 0, 0, 0}},
        {12, {kPrepareGrand, kLoadGrand, kStepGrand, 0, 0, 0, 0}},
        {25, {kStartSwitchIn, kShowSwitchIn, kStepSwitchIn, 0, 0, 0, 0}},
        {31, {kStartClosing, 0, 0, 0, 0, 0, 0}},
    };
}

class BattleFxChoreography : public Testing::ScreenTest {
  protected:
    void Load() {
        cart_ = Testing::BattleFxCart(Rows());
        LoadCart(cart_);
    }
    // On the game thread: the scene built with species 1 and 2, the recorder cleared.
    static bool Build() {
        if (!Testing::StartBattleFx()) return false;
        Testing::SetOpeningRecord(gTurnRing.playing, 1, 2);
        if (BattleFx_BuildScene(nullptr, 0, &gTurnRing.playing) != 1) return false;
        Recorder::Get().Clear();
        return true;
    }
    static int Count(const std::string& prefix) {
        int n = 0;
        for (const std::string& e : Recorder::Get().Entries()) n += e.rfind(prefix, 0) == 0;
        return n;
    }
    SynthCart::Cart cart_;
};

// One presented frame: the update, both fighters' animations moved on a frame as the scene's draw
// would, and a retrace, in which the model loader's thread runs.
void Frame() {
    Scene_NextFrame();
    Testing::StepFxFrame();
    for (BattleFxFighter& f : gBattleScene.fighters) f.model.anim.position = Anim_Advance(&f.model.anim, int32_t(gGameFrameNumber));
    GfxTask_WaitFrames(1);
}

struct TurnSeen {
    std::vector<Testing::TurnFrame> log;
    int moveSounds = 0, reactions = 0;
    std::vector<std::string> calls;  // the sound and announcer calls, each the first time it comes
};

TEST_F(BattleFxChoreography, AScriptedTurnMarksTheContactOnItsFrameAndEndsTheDelays) {
    Load();
    static TurnSeen seen;
    seen = TurnSeen{};
    ASSERT_TRUE(RunOnGame([] {
        ASSERT_TRUE(Build());
        // Move 33's row: animation 1, the contact at 12, the end at 60; side 1's reaction row ends
        // at 40 with its contact at 5.
        uint8_t* attack = gBattleScene.fighters[0].speciesRecord + 32 * kSpeciesRecordRowSize;
        attack[0] = 1;
        attack[10] = 60;
        attack[11] = 12;
        uint8_t* hit = gBattleScene.fighters[1].speciesRecord + 32 * kSpeciesRecordRowSize;
        hit[7] = 5;
        hit[10] = 40;
        Testing::TurnRecordDriver driver(&gTurnRing.playing,
                                         {{0, 0, 0, 33}, {150, 1, 10, 33}, {260, 1, 105}});
        driver.Run(280, Frame);
        seen.log = driver.Log();
        seen.moveSounds = Count("Sound_PlayMoveEffect 33 1 0");
        seen.reactions = Count("Announcer_ReactToEvent 0 33 0");
        for (const std::string& e : Recorder::Get().Entries()) {
            const bool sound = e.rfind("Announcer_", 0) == 0 || e.rfind("Sound_PlayMoveEffect", 0) == 0;
            if (sound && std::find(seen.calls.begin(), seen.calls.end(), e) == seen.calls.end()) seen.calls.push_back(e);
        }
    }));
    // The attack: the delay 600 from the frame the parts are in, the contact 12 frames on, 0 at 60.
    int start = -1, contact = -1, end = -1;
    for (const Testing::TurnFrame& f : seen.log) {
        if (f.frame >= 150) break;
        if (start < 0 && f.delay == 599) start = f.frame;
        if (contact < 0 && (f.flags & 1) != 0) contact = f.frame;
        if (start >= 0 && end < 0 && f.delay == 0) end = f.frame;
    }
    ASSERT_GE(start, 0);
    EXPECT_EQ(contact - start, 12);
    EXPECT_EQ(end - start, 60);
    EXPECT_EQ(seen.moveSounds, 1);
    EXPECT_EQ(seen.reactions, 1);
    // The hit: 600 while it plays, 0 once its reaction has ended.
    bool held = false;
    int hitEnd = -1;
    for (const Testing::TurnFrame& f : seen.log) {
        if (f.frame < 150) continue;
        if (f.delay > 500) held = true;
        if (held && hitEnd < 0 && f.delay == 0) hitEnd = f.frame;
    }
    EXPECT_TRUE(held);
    EXPECT_GT(hitEnd, 150);
    // The announcer and the move sounds in the turn's order: the move's use as the attack starts,
    // its sound at the contact, the hit as the reaction starts, the hit's sound and the defender's
    // line when it lands, the battle won at the closing.
    const std::vector<std::string> calls{"Announcer_ReactToEvent 0 33 0", "Sound_PlayMoveEffect 33 1 0",
                                         "Announcer_ReactToEvent 1 33 1", "Sound_PlayMoveEffect 33 2 1",
                                         "Announcer_PlaySpeciesLine 2 5",  "Announcer_OnBattleWon"};
    EXPECT_EQ(seen.calls, calls);
}

struct WipeSeen {
    std::vector<int> widths;  // the second view's width per frame of phase 2
    int cueFrame = -1, wipeFrames = 0, phase = 0;
    int16_t delay = -1;
    int mainWidth = -1;
};

TEST_F(BattleFxChoreography, OpeningOneWipesInElevenFramesWithTheCueInTheFirst) {
    Load();
    static WipeSeen seen;
    seen = WipeSeen{};
    ASSERT_TRUE(RunOnGame([] {
        ASSERT_TRUE(Build());
        BattleFx_SetFighterAction(&gBattleScene.fighters[0], kOpeningRow);
        for (int frame = 0; frame < 400 && seen.phase != 6; frame++) {
            const int before = Count("Sound_SendStageEvent 60");
            const bool wiping = gBattleScene.fighters[0].actionPhase == 2;
            Frame();
            if (wiping) {
                seen.widths.push_back(gBattleCamSecond->viewRectWidth);
                seen.wipeFrames++;
                if (Count("Sound_SendStageEvent 60") > before) seen.cueFrame = seen.wipeFrames;
            }
            seen.phase = gBattleScene.fighters[0].actionPhase;
        }
        seen.delay = gTurnRing.playing.busyFrames;
        seen.mainWidth = gBattleCamMain->viewRectWidth;
    }));
    const std::vector<int> widths{30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 320};
    EXPECT_EQ(seen.widths, widths);
    EXPECT_EQ(seen.wipeFrames, 11);
    EXPECT_EQ(seen.cueFrame, 1);
    EXPECT_EQ(seen.mainWidth, 0);
    EXPECT_EQ(seen.phase, 6);
    EXPECT_EQ(seen.delay, 0);
}

struct PhaseSeen {
    int phase = 0, endPhase = 0;
    int16_t delay = 0;
    int cues = 0, shown = 0;
    bool sameProgram = false;
};

TEST_F(BattleFxChoreography, ASwitchInEndsWithTheDelayAt0) {
    Load();
    static PhaseSeen seen;
    seen = PhaseSeen{};
    ASSERT_TRUE(RunOnGame([] {
        ASSERT_TRUE(Build());
        gTurnRing.playing.card[0].displaySpecies = 2;
        Testing::TurnRecordDriver driver(&gTurnRing.playing, {{0, 0, 45}});
        driver.Run(200, Frame);
        seen.phase = gBattleScene.fighters[0].actionPhase;
        seen.delay = gTurnRing.playing.busyFrames;
        seen.shown = gBattleScene.fighters[0].shownModel;
    }));
    EXPECT_EQ(seen.phase, 6);
    EXPECT_EQ(seen.delay, 0);
    EXPECT_EQ(seen.shown, 2);  // the side's new species is shown
}

TEST_F(BattleFxChoreography, AGrandEntranceOutsideItsGroupsStaysInPhase5AndALockedViewKeepsItsProgram) {
    Load();
    static PhaseSeen outside, locked;
    outside = locked = PhaseSeen{};
    ASSERT_TRUE(RunOnGame([] {
        ASSERT_TRUE(Build());
        // Event 37 starts row 3, which holds the entrance here; it is in none of the groups.
        Testing::TurnRecordDriver first(&gTurnRing.playing, {{0, 0, 37}});
        first.Run(300, Frame);
        outside.phase = gBattleScene.fighters[0].actionPhase;
        outside.delay = gTurnRing.playing.busyFrames;
        outside.cues = Count("Sound_SendStageEvent 5 0");
        // Event 33 is group 1; with the view locked no program is loaded, yet the entrance plays.
        gBattleCamMain->preset = kCamLockedPreset;
        BattleCam_LoadFirst(&gBattleScene.fighters[1], 5);
        const BattleCamSlot before = gBattleCamMain->slots[0];
        Recorder::Get().Clear();
        Testing::TurnRecordDriver second(&gTurnRing.playing, {{0, 0, 33}});
        second.Run(400, Frame);
        locked.phase = gBattleScene.fighters[0].actionPhase;
        locked.cues = Count("Sound_SendStageEvent 5 0");
        locked.sameProgram = gBattleCamMain->slots[0].subject == before.subject &&
                             gBattleCamMain->slots[0].handler == before.handler;
    }));
    EXPECT_EQ(outside.phase, 5);
    EXPECT_EQ(outside.cues, 1);
    // Only the countdown of the 900 frames set at the model's load moves the delay.
    EXPECT_GT(outside.delay, 0);
    EXPECT_LT(outside.delay, 900);
    EXPECT_EQ(locked.cues, 1);
    EXPECT_EQ(locked.phase, 6);
    EXPECT_TRUE(locked.sameProgram);
}

struct HoldSeen {
    int16_t id = -1;
    bool last = false, third = false;
};

TEST_F(BattleFxChoreography, HoldingTheLastFrameOfAShortTextureAnimationHoldsItsLastFrame) {
    Load();
    static HoldSeen shortEnd, longEnd;
    ASSERT_TRUE(RunOnGame([] {
        ASSERT_TRUE(Build());
        BattleFxFighter& f = gBattleScene.fighters[0];
        f.speciesRecord[253 * kSpeciesRecordRowSize + 1] = 0;  // texture animation 0: 4 frames
        for (HoldSeen* seen : {&shortEnd, &longEnd}) {
            f.motionEnd = seen == &shortEnd ? 10 : 3;
            f.actionFrame = 12;
            BattleFx_HoldLastFrame(&f);
            seen->id = f.model.tex_anim.id;
            seen->last = TexAnim_IsNextFrame(&f.model, 3);
            seen->third = TexAnim_IsNextFrame(&f.model, 2);
        }
    }));
    EXPECT_EQ(shortEnd.id, 0);
    EXPECT_TRUE(shortEnd.last);  // four frames: the last
    EXPECT_TRUE(longEnd.third);  // the end frame 3 falls inside: frame 2
}

}  // namespace

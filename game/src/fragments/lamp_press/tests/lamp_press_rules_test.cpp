// The lamp-press game's rules on records set up by hand (no overlay run): reading a human's press
// (latch, dead zone, d-pad order), judging (the other button, a dark lamp, a computer's late hit),
// winners on the same step, the lamp order and the button's repeat limit, the computer players'
// plans, the camera's fly-in, the tag zoom, the meters, the state dump and the cartridge numbers
// that leave their tables.
// Among them: two and four winners on one step; the lamp order without a repeat; the computer
// plans' divisor; the fly-in of 53 frames; the tag zoom 28, 20, 14 ... 0; the meters' widths; a
// first lead past its table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/minigame.h"
#include "fragments/lamp_press/lamp_press.h"
#include "game_link.h"
#include "graphics/vectors.h"
#include "kernel/input.h"
#include "kernel_testing.h"
#include "pending_fakes.h"
#include "libultra/gu.h"
#include "models/objects.h"
#include "models/scene_graph.h"
#include "testing/MiniGameHarness.h"

extern "C" void gu_random_set_seed(u32 seed);
extern int32_t gLampPressRepeatLimit[5];

namespace {

constexpr uint16_t kA = 0x8000, kB = 0x4000, kUp = 0x0800, kDown = 0x0400, kRight = 0x0100, kLeft = 0x0200;

LampPressState& S() {
    return gLampPressState;
}
LampPressPlayer& P(int i) {
    return gLampPressPlayers[i];
}

class LampPress : public Testing::MiniGameRulesTest {
protected:
    void SetUp() override {
        MiniGameRulesTest::SetUp();
        Rand_SetSeed(5);
        gu_random_set_seed(9);
        context_.humans = 15;
        gLampPressContext = &context_;
        gLampPressRandomType[0] = 0;
        for (int32_t& lead : gLampPressFirstLead) {
            lead = 1;
        }
        for (int32_t& limit : gLampPressRepeatLimit) {
            limit = 0;
        }
        gLampPressBanner = {};
        LampPress_LoadWords();
        LampPress_SetPlayers();
        LampPress_ResetGame();
        Scene_InitRoots();
        LampPress_AddObjects();
        S().mode = 1;
    }
    // One play frame: the creatures (while the scene draws), then the play step.
    void Frame() {
        for (int i = 0; i < 4; i++) {
            LampPress_UpdatePlayer(i);
        }
        LampPress_StepPlay();
    }
};

TEST_F(LampPress, AHumansPressIsReadOnceAPressWithItsDirection) {
    const struct {
        uint16_t held;
        int8_t x, y;
        int dir;
    } cases[] = {
        {kA | kUp | kDown, 0, 0, 1},  {kB | kDown | kRight, 0, 0, 2}, {kA | kRight | kLeft, 0, 0, 3},
        {kA | kLeft, 0, 0, 4},        {kA, 40, 5, 3},                 {kA, -11, 0, 4},
        {kA, 3, 30, 1},               {kA, 0, -11, 2},                {kA, 10, -10, 0},  // the dead zone
    };
    for (const auto& c : cases) {
        P(0) = {};
        pads_[0].held = c.held;
        pads_[0].raw_x = c.x;
        pads_[0].raw_y = c.y;
        EXPECT_TRUE(LampPress_ReadPress(0)) << c.held;
        EXPECT_EQ(P(0).dir, c.dir) << c.held << " " << int(c.x) << "," << int(c.y);
        EXPECT_EQ(P(0).button, (c.held & kA) != 0 ? 5 : 6);
        EXPECT_EQ(P(0).latch, 1);
        EXPECT_FALSE(LampPress_ReadPress(0)) << "held on: no second press";
    }
    pads_[0].held = 0;
    EXPECT_FALSE(LampPress_ReadPress(0));
    EXPECT_EQ(P(0).latch, 0);
    pads_[0].held = kA | kUp;
    EXPECT_TRUE(LampPress_ReadPress(0)) << "released and pressed again";
    // A button held through the pause does not press when it ends.
    P(1) = {};
    pads_[1].held = kA | kUp;
    gLampPress.freeze = 1;
    LampPress_UpdatePlayer(1);
    gLampPress.freeze = 0;
    LampPress_UpdatePlayer(1);
    EXPECT_EQ(P(1).power, 0);
    EXPECT_EQ(P(1).press_age, 0);
}

TEST_F(LampPress, JudgingTheOtherButtonADarkLampAndAComputersLateHit) {
    gLampPressLamps[1] = 5;  // the up lamp shows A
    const struct {
        bool computer;
        int dir, button, late, power, hit, late_after;
    } cases[] = {
        {false, 1, 5, 0, 1, 1, 0},  {false, 1, 6, 0, 0, -1, 0}, {false, 2, 5, 0, 0, -1, 0},
        {true, 1, 6, 0, 1, 1, 0},   {true, 2, 5, 0, 0, -1, 0},  {true, 2, 5, 1, 1, 1, 0},
        {false, 0, 5, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        gLampPressCom[0] = c.computer ? 2 : 0;
        P(0) = {};
        P(0).dir = c.dir;
        P(0).button = c.button;
        P(0).late_hit = c.late;
        P(0).cpu_planned = 1;
        LampPress_JudgePress(0);
        EXPECT_EQ(P(0).power, c.power) << c.computer << " " << c.dir << " " << c.button << " " << c.late;
        EXPECT_EQ(P(0).hit_flag, c.hit);
        EXPECT_EQ(P(0).late_hit, c.late_after);
    }
    // A miss in play: the miss pose, its sound a frame later, no press read while it plays.
    gLampPressCom[0] = 0;
    P(0) = {};
    pads_[0].held = kB | kUp;
    LampPress_UpdatePlayer(0);
    EXPECT_EQ(P(0).anim, -1);
    EXPECT_EQ(P(0).miss_pending, 1);
    pads_[0].held = 0;
    LampPress_UpdatePlayer(0);
    EXPECT_EQ(KernelTesting::Recorder::Get().Count(SoundLine("Sound_PlayForSide", kSoundRequestLampPressMiss, 0)), 1);
}

// The press marker: on a hit it sits on the pressed side at scale 6, a frame without a press hides
// it, a press with the other button hides it at once; while the pause menu runs a marked one is 8.
TEST_F(LampPress, ThePressMarkerShowsOnThePressedSideUntilTheNextFrame) {
    gLampPressLamps[3] = 5;  // the right lamp shows A
    struct Case {
        int player;
        uint16_t held;
        float x, y, scale;
    };
    const Case cases[] = {{0, kA | kRight, -140, 204, 6}, {3, kA | kRight, 450, -256, 6}, {1, kB | kRight, 0, 0, 0}};
    for (const Case& c : cases) {
        P(c.player).anim = 0;
        pads_[c.player].held = c.held;
        LampPress_UpdatePlayer(c.player);
        const ModelObject& m = gLampPressMarkerObjects[c.player];
        EXPECT_EQ(m.scale.x, c.scale) << c.player;
        EXPECT_EQ(m.scale.y, c.scale) << c.player;
        if (c.scale != 0) {
            EXPECT_EQ(m.position.x, c.x) << c.player;
            EXPECT_EQ(m.position.y, c.y) << c.player;
            EXPECT_EQ(m.position.z, 150) << c.player;
        }
    }
    LampPress_ScaleMarkersForPause();
    EXPECT_EQ(gLampPressMarkerObjects[0].scale.x, 8.0f);
    EXPECT_EQ(gLampPressMarkerObjects[1].scale.x, 0.0f) << "the miss is not marked";
    pads_[3].held = 0;
    LampPress_UpdatePlayer(3);
    EXPECT_EQ(gLampPressMarkerObjects[3].scale.x, 0.0f);
}

// The loser effects in the result: the fall's start sets the alpha to 0, then it rises by 10 a frame
// to 255 over the fallen creature (+(-85, 140), scale 0.33, tilted by its row); none over others.
TEST_F(LampPress, TheLoserEffectFadesInOverAFallenCreature) {
    S().mode = 8;
    S().result_frame = gLampPress.demo_wait + 100;
    for (ModelObject& e : gLampPressLoserObjects) {
        e = {};
        e.fade = 77;
    }
    P(0).anim = 5;
    P(1).anim = 6;
    P(1).anim_restart = 1;
    P(2).anim = 8;
    P(3).anim = 7;
    LampPress_StepResult();
    EXPECT_EQ(gLampPressLoserObjects[1].fade, 0) << "the fall starts the effect at alpha 0";
    EXPECT_EQ(gLampPressLoserObjects[2].fade, 87);
    EXPECT_EQ(gLampPressLoserObjects[0].fade, 77);
    EXPECT_EQ(gLampPressLoserObjects[3].fade, 77);
    for (int frame = 0; frame < 30; frame++) {
        LampPress_StepResult();
    }
    EXPECT_EQ(gLampPressLoserObjects[1].fade, 255);
    EXPECT_EQ(gLampPressLoserObjects[2].fade, 255);
    const ModelObject& e = gLampPressLoserObjects[1];
    EXPECT_EQ(e.position.x, 345 - 85);
    EXPECT_EQ(e.position.y, 100 + 140);
    EXPECT_EQ(e.scale.x, 0.33f);
    EXPECT_EQ(e.rotation.x, -256);
    EXPECT_EQ(gLampPressLoserObjects[2].rotation.x, 256);
}

TEST_F(LampPress, TwoOrFourWinnersOnOneStep) {
    P(1).power = 80;
    P(3).power = 85;
    Frame();
    EXPECT_EQ(S().mode, 8);
    const int want[4] = {0, 1, 0, 1};
    for (int p = 0; p < 4; p++) {
        EXPECT_EQ(gLampPress.winners[p], want[p]) << p;
        EXPECT_EQ(P(p).anim, want[p] != 0 ? 5 : 7) << p;
    }
    EXPECT_EQ(S().all_four, 0);
    SetUp();
    for (int p = 0; p < 4; p++) {
        P(p).power = 80;
    }
    Frame();
    EXPECT_EQ(S().all_four, 1);
    for (int p = 0; p < 4; p++) {
        EXPECT_EQ(gLampPress.winners[p], 1);
        EXPECT_EQ(P(p).anim, 5);
    }
}

TEST_F(LampPress, TheLampOrderNeverRepeatsAndTheButtonsRepeatLimit) {
    // Each row of orderings is used from start to end; the lamp never stays lit two turns.
    int last = 0;
    std::vector<int> lamps;
    for (int turn = 0; turn < 40; turn++) {
        LampPress_StartTurn();
        EXPECT_NE(S().current_lamp, last) << turn;
        EXPECT_EQ(gLampPressLamps[S().current_lamp], S().current_button);
        int lit = 0;
        for (int k = 1; k <= 4; k++) {
            lit += gLampPressLamps[k] != 0;
        }
        EXPECT_EQ(lit, 1) << "only the current lamp is lit";
        last = S().current_lamp;
        lamps.push_back(last);
    }
    // The first turn's two lamps carry the same button.
    SetUp();
    LampPress_StartTurn();
    EXPECT_EQ(S().queued_button, S().current_button);
    // A repeat limit keeps the queued button while the count is below it.
    SetUp();
    context_.humans = 0;
    context_.level = 3;  // speed type 1
    LampPress_SetPlayers();
    gLampPressRepeatLimit[1] = 100;
    LampPress_StartTurn();
    const int first = S().current_button;
    for (int turn = 0; turn < 10; turn++) {
        LampPress_StartTurn();
        EXPECT_EQ(S().current_button, first) << turn;
    }
    EXPECT_GE(S().repeat_count, 10);
}

TEST_F(LampPress, ComputerPlansAndTheirDivisor) {
    context_.humans = 14;  // player 0 a computer of strength 3
    context_.level = 1;
    LampPress_SetPlayers();
    LampPress_ResetGame();
    S().turn_frame = 7;
    S().handicap = 10;  // strength 3's divisor: 120 - ... + 200 - 150
    P(0).temper = 0;
    gu_random_set_seed(3);
    LampPress_PlanComputers();
    EXPECT_EQ(P(0).cpu_planned, 1);
    EXPECT_GE(P(0).dir, 1);
    EXPECT_LE(P(0).dir, 4);
    EXPECT_GE(P(0).press_frame, 7 + 4 - 1);
    EXPECT_LE(P(0).press_frame, 7 + 4 + 398 / 170 - 1);
    // A divisor of 0 or less counts as 10.
    gLampPress.divisor_base = -500;
    P(0).cpu_planned = 0;
    gu_random_set_seed(3);
    const uint32_t q = guRandom() % 399;
    gu_random_set_seed(3);
    LampPress_PlanComputers();
    EXPECT_EQ(P(0).press_frame, int32_t(7 + 4 + q / 10 - 1));
}

TEST_F(LampPress, TheCameraFliesInInAboutFiftyThreeFrames) {
    LampPress_SetCameraRow(1);
    S().mode = 12;
    int frames = 0;
    while (S().mode == 12 && frames < 500) {
        LampPress_StepCameraPath();
        frames++;
    }
    EXPECT_GE(frames, 53);
    EXPECT_LE(frames, 54);
    EXPECT_EQ(S().play_shown, 1);
    EXPECT_FLOAT_EQ(S().camera[2], 2210.0f);
    // Without a path play starts at once.
    SetUp();
    gLampPress.camera_path = 0;
    S().mode = 12;
    LampPress_StepCameraPath();
    EXPECT_EQ(S().mode, 1);
}

TEST_F(LampPress, TheTagZoomAndTheMeters) {
    std::vector<int> zoom;
    for (int frame = 0; frame < 60; frame++) {
        if (frame == 45) {
            S().play_shown = 1;
        }
        zoom.push_back(LampPress_StepTagZoom(false));
    }
    EXPECT_EQ(zoom[0], 40);
    EXPECT_EQ(zoom[41], 40) << "from 80 down to 40 one a frame";
    const std::vector<int> after(zoom.begin() + 45, zoom.begin() + 56);
    EXPECT_EQ(after, (std::vector<int>{28, 20, 14, 10, 7, 5, 3, 2, 1, 0, 0}));
    EXPECT_EQ(LampPress_StepTagZoom(true), 0);

    P(0).power = 40;
    P(1).power = 80;
    P(2).power = 3;
    P(2).anim = 5;
    EXPECT_EQ(LampPress_MeterWidth(0), 30);
    EXPECT_EQ(LampPress_MeterWidth(1), 60);
    EXPECT_EQ(LampPress_MeterWidth(2), 61) << "a winner's meter is full";
    gLampPress.goal = 0;  // a goal of 0: an empty fill
    LampPress_ResetGame();
    P(0).power = 5;
    EXPECT_EQ(LampPress_MeterWidth(0), 0);
}

// The HUD's meters once play is shown: they open from the middle one step a frame (27 to -1), then
// the gleam runs; in the result only a winner's keeps running, the others stand at 10 (unlit), and
// nothing of it moves while the game is frozen.
TEST_F(LampPress, TheMetersOpenThenOnlyAWinnersGleamRunsInTheResult) {
    KernelTesting::TheFakes().ResetList();
    S().play_shown = 1;
    std::vector<int> slide;
    for (int frame = 0; frame < 30; frame++) {
        LampPress_DrawHud();
        slide.push_back(S().meter_slide);
    }
    EXPECT_EQ(slide[0], 26);
    EXPECT_EQ(slide[27], -1);
    EXPECT_EQ(slide[29], -1);
    EXPECT_EQ(P(0).pulse, 13) << "the gleam's three frames from the one the meter opened in";
    for (int frame = 0; frame < 7; frame++) {
        LampPress_DrawHud();
    }
    EXPECT_EQ(P(0).pulse, 20);
    LampPress_DrawHud();
    EXPECT_EQ(P(0).pulse, 0) << "after 20 comes 0";
    S().mode = 8;
    P(1).anim = 5;
    P(1).pulse = 3;
    LampPress_DrawHud();
    EXPECT_EQ(P(0).pulse, 10);
    EXPECT_EQ(P(1).pulse, 4);
    gLampPress.freeze = 1;
    LampPress_DrawHud();
    EXPECT_EQ(P(1).pulse, 4);
    EXPECT_EQ(S().meter_slide, -1);
    gLampPress.freeze = 0;
}

// A press spark's random angle folded toward the pressed side; other angles stay.
TEST_F(LampPress, PressSparkAnglesFoldTowardTheLampsSide) {
    struct Case {
        uint32_t a;
        int32_t dir;
        uint16_t want;
    };
    const Case cases[] = {
        {0x8001, 1, 0x4001}, {0x8000, 1, 0x8000}, {0x1000, 1, 0x1000},            // up
        {0x7FFF, 2, 0xBFFF}, {0x8000, 2, 0x8000}, {0xF000, 2, 0xF000},            // down
        {0x4001, 3, 0x0001}, {0xBFFF, 3, 0x7FFF}, {0x4000, 3, 0x4000}, {0xC000, 3, 0xC000},  // right
        {0x3FFF, 4, 0x7FFF}, {0xC001, 4, 0x0001}, {0xFFFF, 4, 0x3FFF}, {0x4000, 4, 0x4000},
        {0xC000, 4, 0xC000},                                                      // left
        {0x9000, 0, 0x9000},                                                      // no direction
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LampPress_FoldSparkAngle(c.a, c.dir), c.want) << std::hex << c.a << " dir " << c.dir;
    }
}

TEST_F(LampPress, TheStateDumpAndAFirstLeadPastItsTable) {
    gLampPressLamps[3] = 6;
    P(2).power = 12;
    P(1).latch = 1;
    const struct {
        const char* key;
        size_t n;
        int64_t want[5];
    } cases[] = {
        {"P_mode", 1, {1}},           {"P_goal", 1, {80}},          {"P_lamp", 5, {0, 0, 0, 6, 0}},
        {"P_com", 4, {0, 0, 0, 0}},   {"P_power", 4, {0, 0, 12, 0}}, {"P_latch", 4, {0, 1, 0, 0}},
    };
    for (const auto& c : cases) {
        int64_t v[5] = {-1, -1, -1, -1, -1};
        ASSERT_TRUE(LampPress_ReadStateValues(c.key, v, c.n)) << c.key;
        for (size_t i = 0; i < c.n; i++) {
            EXPECT_EQ(v[i], c.want[i]) << c.key << " " << i;
        }
    }
    int64_t v[1];
    EXPECT_FALSE(LampPress_ReadStateValues("T_mode", v, 1));

    S().speed_type = 9;  // past the first lead's table: entry 0, one line a game
    gLampPressFirstLead[0] = 3;
    testing::internal::CaptureStderr();
    LampPress_StartTurn();
    LampPress_StartTurn();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(gLampPress.announce_frame, S().turn_length + 3 - gLampPress.overlap);
    EXPECT_EQ(log.find("[minigame]"), log.rfind("[minigame]"));
    EXPECT_NE(log.find("[minigame]"), std::string::npos);
}

}  // namespace

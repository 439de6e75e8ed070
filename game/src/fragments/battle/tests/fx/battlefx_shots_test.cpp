// Camera shots: the curve sets read from the synthetic image on the booted kernel (the stage
// remaps, an unknown set, a length-0 channel, a channel running past its data), the zoom step at
// 50 and 60 frames per second, the entry shot's hold, and the shot resets on synthetic fighters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "fragments/battle/cameras/battle_cam.h"
#include "fragments/battle/cameras/battle_cam_shots.h"
#include "fragments/battle/effects/actions/battle_fx_actions.h"
#include "fragments/battle/effects/frame/battle_fx_frame.h"
#include "fragments/battle/effects/scene/battle_fx_scene.h"
#include "fragments/battle/state/turn_records.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "kernel/input.h"
#include "kernel/video.h"
#include "kernel_testing.h"
#include "host/address/link_tables.h"
#include "program/battlefx_film_tables.h"
#include "testing/BattleFxHarness.h"
#include "testing/ScreenHarness.h"

namespace {

using namespace BattleFxTables;

using KernelTesting::Recorder;


// Set n's curve data: 8 + n values n x 100 + i, at 0x49B780 + 0x10000 + n x 0x100.
constexpr uint32_t kCurveOffset = 0x10000;
int CurveCount(int set) { return 8 + set; }

void PutCurveSets(SynthCart::Cart& cart) {
    for (int set = 0; set < kCamCurveSets; set++) {
        SynthCart::Bytes data;
        for (int i = 0; i < CurveCount(set); i++) {
            const uint16_t v = uint16_t(set * 100 + i);
            data.push_back(uint8_t(v >> 8));
            data.push_back(uint8_t(v));
        }
        cart.Place(SynthCart::kBattleDataBlockRom + kCurveOffset + uint32_t(set) * 0x100, data,
                   "camera curves " + std::to_string(set));
    }
}

void PutCurveRows() {
    std::memset(BattleCamCurveSets, 0, sizeof BattleCamCurveSets);
    for (int set = 0; set < kCamCurveSets; set++) {
        uint8_t* row = &BattleCamCurveSets[set * kCamCurveSetRowSize];
        PutBe16(row + 24, uint16_t(CurveCount(set) * 2));
        // Channel 1 (eye height): length 0 at offset 3; channel 4 (target height): length 100 from
        // two values before the end.
        PutBe16(row + 2, 0);
        PutBe16(row + 14, 3);
        PutBe16(row + 8, 100);
        PutBe16(row + 20, uint16_t(CurveCount(set) - 2));
        PutBe32(&BattleCamCurveOffsets[4 * set], 0x7F000000u | (kCurveOffset + uint32_t(set) * 0x100));
    }
}

class BattleCamCurves : public Testing::ScreenTest {};

TEST_F(BattleCamCurves, SetsByStageAndTheirChannels) {
    SynthCart::Cart cart = Testing::BattleFxCart();
    PutCurveSets(cart);
    LoadCart(cart);
    PutCurveRows();
    struct Load {
        int stage, set;
        int loaded;  // -1: nothing
    };
    static const Load loads[] = {{20, 0, 1}, {21, 0, 0}, {25, 3, 1}, {20, 3, 3}, {4, 3, 3}, {25, 0, 0},
                                 {4, 5, 5},  {4, 6, -1}, {4, -1, -1}};
    static std::vector<std::vector<int16_t>> got;
    static std::vector<float> eyeHeights, targetHeights;
    got.clear();
    eyeHeights.clear();
    targetHeights.clear();
    testing::internal::CaptureStderr();
    ASSERT_TRUE(RunOnGame([] {
        ASSERT_TRUE(Testing::StartBattleFx());
        Testing::SetOpeningRecord(gTurnRing.playing, 1, 2);
        ASSERT_EQ(BattleFx_BuildScene(nullptr, 0, &gTurnRing.playing), 1);
        for (const Load& l : loads) {
            gBattleScene.stage = l.stage;
            BattleCam_LoadCurves(l.set);
            int32_t count = 0;
            const int16_t* data = BattleCam_CurveData(&count);
            got.emplace_back(data, data + count);
        }
        gBattleScene.stage = 4;
        BattleCam_LoadCurves(2);
        BattleFxFighter* f = &gBattleScene.fighters[0];
        BattleCam_StartCurves(gBattleScene.mainView, f);
        for (int frame = 0; frame < 5; frame++) {
            eyeHeights.push_back(gBattleScene.mainView->eye.y);
            targetHeights.push_back(gBattleScene.mainView->target.y);
            BattleCam_StepCurves(gBattleScene.mainView, f);
        }
    }));
    const std::string err = testing::internal::GetCapturedStderr();
    for (size_t i = 0; i < std::size(loads); i++) {
        std::vector<int16_t> expected;
        for (int v = 0; loads[i].loaded >= 0 && v < CurveCount(loads[i].loaded); v++) {
            expected.push_back(int16_t(loads[i].loaded * 100 + v));
        }
        EXPECT_EQ(got[i], expected) << "stage " << loads[i].stage << " set " << loads[i].set;
    }
    size_t lines = 0;
    for (size_t at = err.find("[camera] curve set"); at != std::string::npos; at = err.find("[camera] curve set", at + 1)) lines++;
    EXPECT_EQ(lines, 2u);
    // Set 2 holds 10 values: the length-0 channel reads entry 0 of its offset (203) every frame;
    // the channel from the ninth value reads 208 (in the start's own step), 209, then the last value
    // instead of what follows.
    for (float y : eyeHeights) EXPECT_FLOAT_EQ(y, 20.3f);
    const float expected[5] = {20.8f, 20.9f, 20.9f, 20.9f, 20.9f};
    for (int i = 0; i < 5; i++) EXPECT_FLOAT_EQ(targetHeights[size_t(i)], expected[i]) << i;
}

class BattleCamShots : public ::testing::Test {
  protected:
    void SetUp() override {
        Testing::ResetFxScene();
        std::memset(BattleCamPresetTable, 0, sizeof BattleCamPresetTable);
        gBattleScene.mainView = &main_;
        gBattleScene.secondView = &second_;
        main_.node.flags |= 0x10;
        BattleCam_Run(0, &main_, &second_);
        static FxActionRow rows[1] = {{BattleFx_IdleSlot}};
        gBattleFxActions = FxActionTable{rows, 1};
        for (int side = 0; side < 2; side++) {
            BattleFxFighter& f = gBattleScene.fighters[side];
            f.model.model = int16_t(side + 1);
            f.motionType = 255;
            f.bodyHeight = 100;
            f.focusY = 40;
            BattleFx_ResetFighterPlacement(&f);
            f.model.scale = Vec3f{1, 1, 1};
            gTurnRing.playing.card[side].hp = 50;
        }
        gBattleCamSlotIndex = 0;
    }
    void TearDown() override {
        Video_SetFrameRateForTests(60);
        gBattleFxActions = FxActionTable{};
        gBattleCamMain = gBattleCamSecond = nullptr;
    }
    static void Preset(int n, float followFactor, float easeTarget, float easeRate) {
        uint8_t* row = &BattleCamPresetTable[n * 28];
        PutBeFloat(row + 12, followFactor);
        PutBeFloat(row + 20, easeTarget);
        PutBeFloat(row + 24, easeRate);
    }
    KernelTesting::SmallHeap heap_{1u << 20};
    CameraNode main_{}, second_{};
};

TEST_F(BattleCamShots, TheZoomEasesFasterAndFurtherAtFiftyFrames) {
    Preset(3, 4.0f, 0.5f, 0.2f);  // the zoom reads preset - 5
    struct Case {
        int rate;
        float ease;
    };
    for (const Case& c : {Case{60, 0.5f * 0.2f}, Case{50, 0.5f * 1.1f * 0.2f * 1.3f}}) {
        Video_SetFrameRateForTests(c.rate);
        gBattleCamMain->preset = 8;
        gBattleCamMain->ease = 0.0f;
        main_.target = Vec3f{0, 40, 0};
        main_.eye = Vec3f{0, 40, 1000};
        BattleCam_ZoomStep(&main_, &gBattleScene.fighters[0], gBattleCamMain);
        EXPECT_FLOAT_EQ(gBattleCamMain->ease, c.ease) << c.rate;
        EXPECT_FLOAT_EQ(gBattleCamMain->followDistance, 200.0f);
        // The eye covered that share of the way to the goal 200 in front of the target.
        EXPECT_NEAR(main_.eye.z, 1000.0f - c.ease * 800.0f, 0.05f) << c.rate;
    }
    // Arriving within 1.75 ends the zoom: the delay word 0 and the slot idle.
    Video_SetFrameRateForTests(60);
    Preset(3, 4.0f, 1.0f, 1.0f);
    gBattleCamMain->ease = 0.0f;
    gBattleCamMain->slots[0].handler = BattleCam_ZoomStep;
    gTurnRing.playing.busyFrames = 600;
    BattleCam_ZoomStep(&main_, &gBattleScene.fighters[0], gBattleCamMain);
    EXPECT_EQ(gTurnRing.playing.busyFrames, 0);
    EXPECT_EQ(gBattleCamMain->slots[0].handler, BattleCam_IdleHandler());
}

TEST_F(BattleCamShots, TheEntryShotHoldsExactlyTwentyFramesAfterArriving) {
    Preset(36, 3.0f, 1.0f, 1.0f);
    BattleFxFighter* f = &gBattleScene.fighters[0];
    main_.eye = Vec3f{0, 300, 600};
    main_.target = Vec3f{0, 0, 0};
    gTurnRing.playing.busyFrames = 600;
    gBattleCamMain->slots[0].handler = BattleCam_EntryStep;
    BattleCam_EntrySetUp(&main_, f, gBattleCamMain);
    EXPECT_EQ(gBattleCamMain->preset, 36);
    EXPECT_EQ(gBattleCamMain->fov, 80.0f);
    gBattleCamMain->slots[0].handler = BattleCam_EntryStep;
    int arrived = -1, released = -1;
    for (int frame = 0; frame < 60 && released < 0; frame++) {
        BattleCam_EntryStep(&main_, f, gBattleCamMain);
        if (arrived < 0 && gBattleCamMain->settled == 1) arrived = frame;
        if (gTurnRing.playing.busyFrames == 0) released = frame;
    }
    ASSERT_GE(arrived, 0);
    EXPECT_EQ(released - arrived, 20);
    EXPECT_EQ(gBattleCamMain->slots[0].handler, BattleCam_IdleHandler());
    // A side of status 32 films with preset 38.
    gTurnRing.playing.card[0].status = 32;
    BattleCam_EntrySetUp(&main_, f, gBattleCamMain);
    EXPECT_EQ(gBattleCamMain->preset, 38);
}

TEST_F(BattleCamShots, TheFreeCameraInTheFieldEventsAndOffOtherwise) {
    InputPad pad{};
    InputPad* saved = KernelTesting::PutPad(0, &pad);
    BattleCameraControl& c = *gBattleCamMain;
    c.orbitDistance = 300;
    c.orbitPitch = 0;
    c.orbitYaw = 0;
    // Events 48-53: the target at (0, 40, 0), D-pad up 8 further, the stick turns the orbit by x 8.
    gTurnRing.playing.event = 50;
    pad.held = 0x0800;
    pad.x = 12.5f;
    pad.y = -3.0f;
    Recorder::Get().Clear();
    BattleCam_FreeCamera(&main_, &gBattleScene.fighters[0], &c);
    EXPECT_EQ(main_.target.y, 40.0f);
    EXPECT_EQ(c.orbitDistance, 308.0f);
    EXPECT_EQ(c.orbitYaw, 100);
    EXPECT_EQ(c.orbitPitch, -24);
    EXPECT_EQ(main_.fov, 45.0f);
    EXPECT_EQ(Recorder::Get().Count("enh_pause_analog_to_digital 3"), 1);
    EXPECT_NE(gBattleScene.fighters[1].model.node.flags & kNodeActive, 0);
    // Any other event with the switch off (nothing sets it): the camera stays.
    gTurnRing.playing.event = 0;
    const Vec3f eye = main_.eye;
    BattleCam_FreeCamera(&main_, &gBattleScene.fighters[0], &c);
    EXPECT_EQ(c.orbitDistance, 308.0f);
    EXPECT_EQ(main_.eye.x, eye.x);
    EXPECT_EQ(Recorder::Get().Count("enh_pause_analog_to_digital 3"), 1);
    KernelTesting::PutPad(0, saved);
}

TEST_F(BattleCamShots, AStageShotPastItsTableReadsZeros) {
    std::memset(BattleCamStageShots, 0, sizeof BattleCamStageShots);
    PutBe16(&BattleCamStageShots[2 * 14 + 2], 77);   // stage 2: target y 77
    PutBe16(&BattleCamStageShots[2 * 14 + 12], 50);  // its field of view
    gBattleScene.stage = 2;
    BattleCam_StageShot(&main_, &gBattleScene.fighters[0], gBattleCamMain);
    EXPECT_EQ(main_.target.y, 77.0f);
    EXPECT_EQ(main_.fov, 50.0f);
    for (int stage : {int(sizeof BattleCamStageShots / 14), 1000, -1}) {
        gBattleScene.stage = stage;
        BattleCam_StageShot(&main_, &gBattleScene.fighters[0], gBattleCamMain);
        EXPECT_EQ(main_.target.y, 0.0f) << stage;
        EXPECT_EQ(main_.fov, 0.0f) << stage;
    }
}

TEST_F(BattleCamShots, ShotResetsShowAndPlaceTheFighters) {
    struct Case {
        const char* name;
        BattleCamHandler handler;
        bool subjectDrawn, otherDrawn, otherHome;
    };
    const Case cases[] = {
        {"solo", BattleCam_SoloReset, true, false, true},
        {"both", BattleCam_BothAttack, true, true, true},
        {"defender", BattleCam_DefenderBody, true, true, true},
        {"home", BattleCam_HomeAttack, true, false, false},  // only the subject goes home
        {"idle other", BattleCam_IdleOtherReset, true, true, true},
        {"ground", BattleCam_GroundReset, false, true, true},
        {"side", BattleCam_SideShot, false, true, true},
    };
    for (const Case& c : cases) {
        BattleFxFighter& s = gBattleScene.fighters[1];
        BattleFxFighter& o = gBattleScene.fighters[0];
        for (BattleFxFighter* f : {&s, &o}) {
            f->model.node.flags &= uint8_t(~kNodeActive);
            f->model.position = Vec3f{1, 2, 3};
            f->trackFlag = 1;
        }
        main_.up = Vec3f{1, 0, 0};
        gBattleCamMain->shakeAmplitude = 20.0f;
        gBattleCamMain->slots[0].handler = c.handler;
        c.handler(&main_, &s, gBattleCamMain);
        EXPECT_EQ((s.model.node.flags & kNodeActive) != 0, c.subjectDrawn) << c.name;
        EXPECT_EQ((o.model.node.flags & kNodeActive) != 0, c.otherDrawn) << c.name;
        EXPECT_EQ(s.trackFlag, 0) << c.name;
        EXPECT_EQ(gBattleCamMain->shakeAmplitude, 0.0f) << c.name;
        EXPECT_EQ(o.model.position.x, c.otherHome ? -150.0f : 1.0f) << c.name;
        // Every reset but the side one gives the camera an upright up vector.
        EXPECT_EQ(main_.up.y, std::string(c.name) == "side" ? 0.0f : 1.0f) << c.name;
        EXPECT_EQ(gBattleCamMain->slots[0].handler, BattleCam_IdleHandler()) << c.name;
    }
    // The ground reset lifts a hidden subject to 30, unless it is model 50 or 51.
    BattleFxFighter& s = gBattleScene.fighters[1];
    BattleCam_GroundReset(&main_, &s, gBattleCamMain);
    EXPECT_EQ(s.model.position.y, 30.0f);
    s.model.model = 51;
    BattleCam_GroundReset(&main_, &s, gBattleCamMain);
    EXPECT_NE(s.model.node.flags & kNodeActive, 0);
}

}  // namespace

namespace {

class BattleCamFilm : public Testing::ScreenTest {};

// The move shot (program 0, its preset drawn from group 40) on the main view and the hit shot
// (program 1) on the second film the synthetic scene split top and bottom: each camera ends framing
// its own fighter from the preset's orbit, the divider draws between the views and the listener
// pans its three sources every frame.
TEST_F(BattleCamFilm, AMoveShotAndAHitShotFilmTheSceneSplit) {
    SynthCart::Cart cart = Testing::BattleFxCart();
    LoadCart(cart);
    WriteFilmTables();
    struct Film {
        int built = 0;
        int16_t mainPreset = 0;
        int16_t viewports[2][4] = {};
        bool secondOn = false;
        Vec3f targets[2], eyes[2], focus[2];
        float bodyHeights[2] = {};
        bool followKept[2] = {}, setUpEnded[2] = {};
        int dividerCommands[2] = {};
        int pans = 0;
    };
    static Film film;
    film = Film{};
    Recorder::Get().Clear();
    ASSERT_TRUE(RunOnGame([] {
        ASSERT_TRUE(Testing::StartBattleFx());
        Testing::SetOpeningRecord(gTurnRing.playing, 1, 2);
        film.built = BattleFx_BuildScene(nullptr, 0, &gTurnRing.playing);
        if (film.built != 1) return;
        BattleFxFighter* fighters = gBattleScene.fighters;
        Rand_SetSeed(5);
        BattleCam_ChoosePreset(gBattleCamMain, 40);
        film.mainPreset = gBattleCamMain->preset;
        BattleCam_LoadFirst(&fighters[0], 0);
        gBattleCamSecond->preset = 20;
        BattleCam_LoadSecond(&fighters[1], 1);
        Recorder::Get().Clear();
        for (int frame = 0; frame < 120; frame++) Testing::StepFxFrame();
        for (int v = 0; v < 2; v++) {
            CameraNode* node = v == 0 ? gBattleScene.mainView : gBattleScene.secondView;
            BattleCameraControl* control = v == 0 ? gBattleCamMain : gBattleCamSecond;
            const int16_t rect[4] = {node->x, node->y, node->width, node->height};
            std::memcpy(film.viewports[v], rect, sizeof rect);
            film.targets[v] = node->target;
            film.eyes[v] = node->eye;
            film.focus[v] = control->aim;
            film.bodyHeights[v] = fighters[v].bodyHeight;
            film.followKept[v] = control->slots[1].handler == reinterpret_cast<BattleCamHandler>(BattleCam_FollowShot);
            film.setUpEnded[v] = control->slots[0].handler == BattleCam_IdleHandler();
        }
        film.secondOn = (gBattleScene.secondView->node.flags & 0x10) != 0;
        for (int on = 0; on < 2; on++) {
            if (on == 0) gBattleScene.secondView->node.flags &= uint8_t(~0x10);
            if (on == 1) gBattleScene.secondView->node.flags |= 0x10;
            const Gfx* start = gGfxWritePos;
            BattleFx_DrawScene();
            film.dividerCommands[on] = int(Testing::CaptureSince(start).Commands().size());
        }
    }));
    ASSERT_EQ(film.built, 1);
    EXPECT_GE(film.mainPreset, 10);
    EXPECT_LE(film.mainPreset, 15);
    const int16_t top[4] = {0, 0, 320, 120}, bottom[4] = {0, 120, 320, 120};
    EXPECT_TRUE(std::equal(top, top + 4, film.viewports[0]));
    EXPECT_TRUE(std::equal(bottom, bottom + 4, film.viewports[1]));
    EXPECT_TRUE(film.secondOn);
    for (int v = 0; v < 2; v++) {
        SCOPED_TRACE(v == 0 ? "main view" : "second view");
        EXPECT_TRUE(film.setUpEnded[v]);
        EXPECT_TRUE(film.followKept[v]);
        // Each camera looks at its own side's fighter (x -150 or +150) ...
        EXPECT_NEAR(film.targets[v].x, v == 0 ? -150.0f : 150.0f, 40.0f);
        // ... from the follow orbit: 3 body heights from the aim once the easing has closed in.
        const float dx = film.eyes[v].x - film.focus[v].x, dy = film.eyes[v].y - film.focus[v].y,
                    dz = film.eyes[v].z - film.focus[v].z;
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy + dz * dz), 3.0f * film.bodyHeights[v], 0.15f * film.bodyHeights[v]);
        EXPECT_GT(film.eyes[v].y, film.focus[v].y);  // the orbit's pitch is above the aim
    }
    EXPECT_GT(film.dividerCommands[1], film.dividerCommands[0]);  // the divider draws only in the split
    int pans = 0;
    for (const std::string& e : Recorder::Get().Entries()) pans += e.rfind("Sound_SetEffectSource", 0) == 0;
    EXPECT_EQ(pans, 3 * 120);
}

}  // namespace

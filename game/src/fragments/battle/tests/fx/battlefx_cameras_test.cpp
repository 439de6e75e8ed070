// The battle cameras without a boot: programs of test handlers and of the real handlers on
// synthetic fighters, presets and their groups, the screen layouts, the listener's three pan
// sources through the recording sound fake, and the placement and tracking operations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "fragments/battle/cameras/battle_cam.h"
#include "fragments/battle/cameras/battle_cam_shots.h"
#include "fragments/battle/effects/actions/battle_fx_actions.h"
#include "fragments/battle/effects/scene/battle_fx_scene.h"
#include "fragments/battle/state/turn_records.h"
#include "game_link.h"
#include "kernel_testing.h"
#include "host/address/image_bytes.h"
#include "host/address/link_tables.h"
#include "program/battlefx_film_tables.h"
#include "testing/BattleFxHarness.h"

namespace {

using namespace BattleFxTables;

using KernelTesting::Recorder;


// Drives the battle cameras directly, on two camera nodes and two synthetic fighters that the
// fixture sets up afresh for each test. A test writes rows into the big-endian program, preset or
// sound tables, loads a program for a subject with BattleCam_LoadFirst or BattleCam_LoadSecond,
// and steps it with BattleCam_Run(2, ...). Others call one placement, tracking or shake operation
// and skip the runner. Results are read back from the nodes, from the two controls (gBattleCamMain
// and gBattleCamSecond), from the log of the test handlers and from the sound calls in the
// recorder.
class BattleCamTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Testing::ResetFxScene();
        main_ = CameraNode{};
        second_ = CameraNode{};
        gBattleScene.mainView = &main_;
        gBattleScene.secondView = &second_;
        // Bit 0x10 marks a view as on. Only the main view gets it here, so a test that needs the
        // second view turns it on itself or through a split layout.
        main_.node.flags |= 0x10;
        std::memset(BattleCamProgramTable, 0, sizeof BattleCamProgramTable);
        std::memset(BattleCamPresetTable, 0, sizeof BattleCamPresetTable);
        BattleCam_Run(0, &main_, &second_);
        for (int side = 0; side < 2; side++) {
            BattleFxFighter& f = gBattleScene.fighters[side];
            f.model.model = int16_t(side + 1);
            f.motionType = 255;
            // The reset comes before the scale, radius and height below, so those values stand
            // whatever the reset writes.
            BattleFx_ResetFighterPlacement(&f);
            f.model.scale = Vec3f{1, 1, 1};
            f.frameRadius = 40;
            f.frameShare = 1;
            f.bodyHeight = 100;
            gTurnRing.playing.card[side].hp = 50;
        }
        // Cleared last, so calls made during the set-up never count as a test's own.
        Recorder::Get().Clear();
    }
    void TearDown() override {
        // The controls are global, so the next SetUp has to leave them set again before a test
        // dereferences them.
        gBattleCamMain = gBattleCamSecond = nullptr;
        std::memset(BattleCamProgramTable, 0, sizeof BattleCamProgramTable);
    }
    // Writes row n of the program table: 28 bytes, seven big-endian handler addresses of 4 bytes,
    // one per slot. The vector is indexed without a check, so it must hold at least seven entries,
    // and n must lie inside the table.
    static void Program(int n, std::vector<uint32_t> handlers) {
        for (int i = 0; i < 7; i++) PutBe32(&BattleCamProgramTable[n * 28 + 4 * i], handlers[size_t(i)]);
    }
    // Keeps the recorder's pan calls in the order they were made, with their arguments, so a test
    // can compare source, angle and distance in one go.
    static std::vector<std::string> Pans() {
        std::vector<std::string> out;
        for (const std::string& e : Recorder::Get().Entries()) {
            if (e.rfind("Sound_SetEffectSource", 0) == 0) out.push_back(e);
        }
        return out;
    }
    KernelTesting::SmallHeap heap_{1u << 20};
    CameraNode main_{}, second_{};
};

TEST_F(BattleCamTest, AHandlerLoadingItsOwnControlRunsTheNewHandlersInTheLaterSlots) {
    using namespace Testing;
    // Slot 1 loads program 1 in the middle of the frame. The runner reads each slot only when it
    // reaches it, so slots 2 to 6 already run B in that frame, while slot 0 has had its turn with
    // A.
    Program(0, {kCamTestA, kCamTestLoad, kCamTestA, kCamTestA, kCamTestA, kCamTestA, kCamTestA});
    Program(1, {kCamTestB, kCamTestB, kCamTestB, kCamTestB, kCamTestB, kCamTestB, kCamTestB});
    BattleFxFighter* subject = &gBattleScene.fighters[1];
    BattleCam_LoadFirst(subject, 0);
    BattleCam_Run(2, &main_, &second_);
    EXPECT_EQ(CamTestLog(), (std::vector<std::string>{"A0", "L1", "B2", "B3", "B4", "B5", "B6"}));
    BattleCam_Run(2, &main_, &second_);
    // Only the second frame's entries are expected, so reading the log also empties it. Slots 0
    // and 1 now run B as well.
    EXPECT_EQ(CamTestLog(), (std::vector<std::string>{"B0", "B1", "B2", "B3", "B4", "B5", "B6"}));
    // The load made from inside a handler has to pass the same subject on to all the slots.
    for (const BattleCamSlot& slot : gBattleCamMain->slots) EXPECT_EQ(slot.subject, subject);
}

TEST_F(BattleCamTest, ProgramsPastTheTableAndSlotsThatDoNotResolve) {
    using namespace Testing;
    // An address with no routine holds the idle handler; the others run.
    Program(2, {kCamTestA, 0x84108FF0, 0, kCamTestA, 0x12345678, kCamTestA, kCamTestA});
    // Slots 1, 2 and 4 hold addresses that do not resolve, one of them 0. They stay silent and do
    // not stop the slots after them.
    BattleCam_LoadFirst(&gBattleScene.fighters[0], 2);
    BattleCam_Run(2, &main_, &second_);
    EXPECT_EQ(CamTestLog(), (std::vector<std::string>{"A0", "A3", "A5", "A6"}));
    EXPECT_EQ(gBattleCamMain->slots[1].handler, BattleCam_IdleHandler());
    // A program past the table loads nothing: the running one stays.
    const int rows = int(sizeof BattleCamProgramTable / 28);
    // The count of rows is itself the first index past the end. Each refused load names fighter 1,
    // so a subject that is still fighter 0 shows that nothing was written, not even the subject.
    for (int program : {rows, rows + 1, -1, 100000}) {
        BattleCam_LoadFirst(&gBattleScene.fighters[1], program);
        EXPECT_EQ(gBattleCamMain->slots[0].subject, &gBattleScene.fighters[0]) << program;
    }
    // Presets, moves and closing entries past their tables read zeros.
    BattleCameraPreset p;
    const int presets = int(sizeof BattleCamPresetTable / 28);
    EXPECT_FALSE(BattleCam_ReadPreset(&p, presets));
    EXPECT_FALSE(BattleCam_ReadPreset(&p, -1));
    // p was never initialised, so the 0 here comes from the reader, which fills the preset even
    // when it answers false.
    EXPECT_EQ(p.openFactor, 0.0f);
    EXPECT_EQ(BattleCam_MoveCode(256, false), 0);
    EXPECT_EQ(BattleCam_ClosingPreset(95, 7), 0);
    EXPECT_EQ(BattleCam_ClosingPreset(96, 6), 0);
}

TEST_F(BattleCamTest, ThePresetReaderTurnsTheRowAndKeepsTheTable) {
    uint8_t* row = &BattleCamPresetTable[39 * 28];
    PutBe16(row, uint16_t(-546));
    // 0x9000 does not fit a signed 16-bit value: it must come back as 36864, not -28672. The yaw
    // is therefore read unsigned, while the pitch above it is signed.
    PutBe16(row + 2, 0x9000);
    PutBeFloat(row + 4, 2.5f);
    PutBeFloat(row + 24, 0.125f);
    BattleCameraPreset p;
    ASSERT_TRUE(BattleCam_ReadPreset(&p, 39));
    EXPECT_EQ(p.openPitch, -546);
    EXPECT_EQ(p.openYaw, 0x9000);
    EXPECT_EQ(p.openFactor, 2.5f);
    EXPECT_EQ(p.easeRate, 0.125f);
    // -546 is 0xFDDE, so the high byte comes first in the table. A reader that swapped the row in
    // place would leave 0xDE here and turn the values wrong on the next read.
    EXPECT_EQ(row[0], 0xFD);  // the table stays big-endian
}

TEST_F(BattleCamTest, CameraCodesPickFromTheirGroups) {
    // Entry i holds 100 + i, so the chosen preset tells which entry was picked. Code 50 covers
    // entries 39 to 41, the last of the 42.
    for (int i = 0; i < 42; i++) PutBe16(&BattleCamPresetGroups[2 * i], uint16_t(100 + i));
    struct Case {
        int code;
        int first, size;
    };
    // Groups of 40 to 50 lie one after another: 6, 4, 6, 4, 3, 3, ...
    for (const Case& c : {Case{44, 20, 3}, Case{41, 6, 4}, Case{40, 0, 6}, Case{50, 39, 3}}) {
        for (uint32_t seed : {1u, 7u, 0x12345u, 0xFFFFFFF0u}) {
            // Seeded before each choice, because a draw moves the generator on.
            Rand_SetSeed(seed);
            // The generator's next value, wrapping at 32 bits. Seed 7 gives 1025555898; for code
            // 41 its low two bits are 2, so entry 6 + 2 is taken and the preset is 108.
            const uint32_t value = seed * 1664525u + 1013904223u;
            BattleCam_ChoosePreset(gBattleCamMain, c.code);
            const uint32_t pick = c.size == 4 ? (value & 3) : value % uint32_t(c.size);
            EXPECT_EQ(gBattleCamMain->preset, 100 + c.first + int(pick)) << c.code << " " << seed;
        }
    }
    // Codes outside 40 to 50 are preset numbers already and are kept as they are, including 39 and
    // 51 right at the edges.
    for (int code : {39, 0, 51, 33}) {
        BattleCam_ChoosePreset(gBattleCamMain, code);
        EXPECT_EQ(gBattleCamMain->preset, code);
    }
}

TEST_F(BattleCamTest, SingleFullScreenWithAndWithoutTheSecondView) {
    using namespace Testing;
    Program(1, {kCamTestB, kCamTestB, kCamTestB, kCamTestB, kCamTestB, kCamTestB, kCamTestB});
    BattleCam_SplitTopBottom();
    EXPECT_TRUE((second_.node.flags & 0x10) != 0);
    EXPECT_EQ(main_.height, 120);
    EXPECT_EQ(second_.y, 120);
    // The second view on: the main view takes the whole screen.
    BattleCam_LoadSecond(&gBattleScene.fighters[0], 1);
    gBattleScene.fighters[0].model.node.layer = 3;
    BattleCam_SingleFullScreen();
    EXPECT_EQ(main_.height, 240);
    EXPECT_EQ(gBattleCamMain->viewRectHeight, 240);
    EXPECT_EQ(second_.node.flags & 0x10, 0);
    EXPECT_NE(main_.node.flags & 0x10, 0);
    // The second view already off: the main rectangle stays, the rest still happens.
    BattleCam_SplitLeftRight();
    // Turned off by hand after the split, so the main view keeps its 160 wide half: the full
    // rectangle is given back only when the second view was on.
    second_.node.flags &= uint8_t(~0x10);
    BattleCam_LoadSecond(&gBattleScene.fighters[0], 1);
    // A layer other than 0 makes the reset visible. Both fighters must return to layer 0 even
    // though the second view was already off.
    gBattleScene.fighters[0].model.node.layer = 3;
    gBattleScene.fighters[1].model.node.layer = 3;
    BattleCam_SingleFullScreen();
    EXPECT_EQ(gBattleCamMain->viewRectWidth, 160);
    EXPECT_EQ(main_.width, 160);
    EXPECT_EQ(gBattleScene.fighters[0].model.node.layer, 0);
    EXPECT_EQ(gBattleScene.fighters[1].model.node.layer, 0);
    BattleCam_Run(2, &main_, &second_);
    // The test loads B for the second view only, so any entry here would have come from a program
    // that survived.
    EXPECT_TRUE(CamTestLog().empty());  // the second program was cleared
}

TEST_F(BattleCamTest, AnIdleControlStillPansTheThreeSources) {
    // The stage point P at the origin, Q 100 ahead; the fighters at -150 and +150.
    PutBeFloat(&BattleCamSoundPoints[20], 100.0f);
    main_.eye = Vec3f{-150, 0, 300};
    main_.target = Vec3f{-150, 0, 0};
    second_.eye = Vec3f{150, 0, 200};
    second_.target = Vec3f{150, 0, 0};
    struct Case {
        int event;
        bool secondOn;
        std::vector<std::string> pans;
    };
    // Source 1 belongs to the fighter at +150. From the main eye it lies 300 to the side and 300
    // ahead, so the distance is 424 and the angle 57344, an eighth of a turn short of the full
    // 65536. From the second eye it is straight ahead at 200.
    const std::vector<Case> cases = {
        {0, false, {"Sound_SetEffectSource 0 0 300", "Sound_SetEffectSource 1 57344 424", "Sound_SetEffectSource 2 0 250"}},
        {34, false, {"Sound_SetEffectSource 0 0 300", "Sound_SetEffectSource 1 57344 424", "Sound_SetEffectSource 2 0 250"}},
        // With the second view on, events 34 and 101 take source 1 from the second view's eye,
        // and source 2 from the second view.
        {34, true, {"Sound_SetEffectSource 0 0 300", "Sound_SetEffectSource 1 0 200", "Sound_SetEffectSource 2 0 180"}},
        {101, true, {"Sound_SetEffectSource 0 0 300", "Sound_SetEffectSource 1 0 200", "Sound_SetEffectSource 2 0 180"}},
        {35, true, {"Sound_SetEffectSource 0 0 300", "Sound_SetEffectSource 1 57344 424", "Sound_SetEffectSource 2 0 180"}},
    };
    for (const Case& c : cases) {
        gTurnRing.playing.event = uint16_t(c.event);
        if (c.secondOn) {
            second_.node.flags |= 0x10;
        } else {
            second_.node.flags &= uint8_t(~0x10);
        }
        // Repeated frames must give the same pans: nothing may build up while the control is idle.
        for (int frame = 0; frame < 3; frame++) {
            Recorder::Get().Clear();
            BattleCam_Run(2, &main_, &second_);
            EXPECT_EQ(Pans(), c.pans) << "event " << c.event << " frame " << frame;
        }
    }
    EXPECT_EQ(main_.eye.z, 300.0f);  // nothing moved the camera
}

TEST_F(BattleCamTest, TheShakeMovesOnlyXAndYFrameByFrame) {
    main_.eye = Vec3f{0, 50, 300};
    main_.target = Vec3f{0, 50, 0};
    BattleCam_Shake(30.0f);
    float amplitude = 30.0f;
    for (int frame = 1; frame <= 4; frame++) {
        // Read again in each frame, because the shake is added to wherever the camera stands and
        // its offsets accumulate.
        const Vec3f eye = main_.eye, target = main_.target;
        BattleCam_StepShake(&main_);
        // The amplitude decays before it is used. In frame 1 it is 30 * 0.84 = 25.2 and the phase
        // 14560 is about 80 degrees, so v is about 4.4: y rises by 1.5 and x falls by 4.4. Eye and
        // target shift alike, which keeps the view direction.
        amplitude *= 0.84f;
        const float v = amplitude * float(std::cos(2.0 * M_PI * double((frame * 14560) & 0xFFFF) / 65536.0));
        EXPECT_EQ(main_.eye.z, eye.z);
        EXPECT_EQ(main_.target.z, target.z);
        EXPECT_NEAR(main_.eye.y - eye.y, v / 3, 0.01f) << frame;
        EXPECT_NEAR(main_.target.y - target.y, v / 3, 0.01f) << frame;
        // Looking down -z, the side direction is -x.
        EXPECT_NEAR(main_.eye.x - eye.x, -v, 0.02f) << frame;
        EXPECT_NEAR(main_.target.x - target.x, -v, 0.02f) << frame;
    }
    // The second view never shakes.
    gBattleCamSecond->shakeAmplitude = 30.0f;
    second_.eye = Vec3f{0, 50, 300};
    BattleCam_StepShake(&second_);
    EXPECT_EQ(second_.eye.y, 50.0f);
}

TEST_F(BattleCamTest, TheTargetCreepsATenthInsideTheFramingRadius) {
    BattleFxFighter& f = gBattleScene.fighters[0];
    f.model.position = Vec3f{0, 0, 0};
    f.model.attach_count = 1;
    f.model.attach[0] = AttachPoint{9, Vec3f{0, 50, 0}};
    BattleCameraControl& c = *gBattleCamMain;
    c.aim = Vec3f{0, 50, 0};
    // The base lies 10 from the aim, well inside the radius of 40, so each call closes a tenth of
    // the gap that is left: 10, 9, 8.1, 7.29. The camera's target follows the base.
    c.aimBase = Vec3f{10, 50, 0};
    c.frameRadius = 40;
    main_.target = c.aimBase;
    for (float expected : {9.0f, 8.1f, 7.29f, 6.561f}) {
        BattleCam_Track(&main_, &f);
        EXPECT_NEAR(c.aimBase.x, expected, 1e-3f);
        EXPECT_NEAR(main_.target.x, expected, 1e-3f);
        EXPECT_EQ(f.trackFlag, 1);
    }
    // A fighter squeezed to 0.1 or less is never tracked.
    f.trackFlag = 0;
    // Exactly 0.1 is the edge and still counts as squeezed. The flag was cleared first, since the
    // tracking above had left it at 1.
    f.model.scale.y = 0.1f;
    const Vec3f before = main_.target;
    BattleCam_Track(&main_, &f);
    EXPECT_EQ(main_.target.x, before.x);
    EXPECT_EQ(f.trackFlag, 0);
}

TEST_F(BattleCamTest, OrbitStepsStopTheEyeAtTheirFloors) {
    BattleCameraControl& c = *gBattleCamMain;
    c.followDistance = 200;
    // -0x3000 is -67.5 degrees, which at distance 200 puts the goal about 185 below the origin.
    c.followPitch = int16_t(-0x3000);  // the goal lies far below the floor
    c.followYaw = 0;
    const Vec3f origin{0, 0, 0};
    struct Case {
        void (*step)(CameraNode*, BattleCameraControl*, const Vec3f*);
        float floor;
    };
    for (const Case& k : {Case{BattleCam_OrbitStep, 10}, Case{BattleCam_OrbitStepWide, 10}, Case{BattleCam_OrbitStepLow, 5}}) {
        // Each step function starts from y 12, above both floors, so it has to come down to its
        // own floor. The ease fields are set again too, so no function starts from values the one
        // before it left.
        main_.eye = Vec3f{0, 12, 100};
        c.ease = 1.0f;
        c.easeTarget = 1.0f;
        c.easeRate = 1.0f;
        // Enough steps to reach the floor. The exact comparison below needs the eye to be held on
        // it, not just near it.
        for (int i = 0; i < 60; i++) k.step(&main_, &c, &origin);
        EXPECT_EQ(main_.eye.y, k.floor);
    }
}

TEST_F(BattleCamTest, PullTablesBySpecies) {
    struct Case {
        int species;
        float ratio;  // D / R
        float factor, pullIn;
    };
    const Case cases[] = {
        {36, 1.65f, 0.6f, 0.2f},  {226, 1.55f, 0.75f, 0.2f}, {232, 1.45f, 0.85f, 0.2f}, {36, 1.3f, 0.0f, 0.2f},
        {155, 1.75f, 0.6f, 0.2f}, {155, 1.55f, 0.85f, 0.2f}, {155, 1.45f, 0.0f, 0.2f},
        {73, 1.6f, 0.3f, 0.2f},   {87, 0.95f, 0.56f, 0.3f},  {156, 0.45f, 0.89f, 0.8f}, {113, 0.3f, 0.0f, 0.9f},
        {1, 1.6f, 0.68f, 0.2f},   {1, 1.05f, 0.75f, 0.2f},   {1, 0.85f, 0.78f, 0.4f},   {1, 0.65f, 0.86f, 0.6f},
        {1, 0.55f, 0.95f, 0.7f},  {1, 0.45f, 0.99f, 0.8f},   {1, 0.35f, 0.0f, 0.9f},
    };
    const float r = 100.0f;
    for (const Case& c : cases) {
        // R is fixed at 100, so the ratio alone picks the band. Species 1 at 1.6 has D = 160, a
        // factor of 0.68 and a distance of 0.2 * 160 = 32.
        const float d = c.ratio * r;
        EXPECT_FLOAT_EQ(BattleCam_PullFactor(c.species, d, r), c.factor) << c.species << " " << c.ratio;
        EXPECT_FLOAT_EQ(BattleCam_PullInDistance(c.species, d, r), c.pullIn * d) << c.species << " " << c.ratio;
    }
    // Species 161 pulls in 2 units less far in the six upper bands only.
    for (float ratio : {1.2f, 0.95f, 0.85f, 0.75f, 0.65f, 0.55f}) {
        // The function answers a distance, so a larger result means less pull: at ratio 1.2
        // species 1 gets 24 and species 161 gets 26.
        EXPECT_FLOAT_EQ(BattleCam_PullInDistance(161, ratio * r, r), BattleCam_PullInDistance(1, ratio * r, r) + 2) << ratio;
    }
    for (float ratio : {0.45f, 0.3f}) {
        EXPECT_FLOAT_EQ(BattleCam_PullInDistance(161, ratio * r, r), BattleCam_PullInDistance(1, ratio * r, r)) << ratio;
    }
}

TEST_F(BattleCamTest, TheSideViewsThreeBands) {
    BattleFxFighter& f = gBattleScene.fighters[0];
    BattleFxFighter& o = gBattleScene.fighters[1];
    // With equal focus heights, l is just the difference of the two y positions: -100, -10 and 100
    // in the cases below.
    f.focusY = 40;
    o.focusY = 40;
    o.homeHeight = 0;
    struct Case {
        float fighterY, otherY;
        bool otherHidden;
        float targetY, aimY;
    };
    // Worked through: in the first, 0 - 40 is below 10, so the target stays at 10 and the aim is 4
    // + 100 + 40 = 144. In the third, the target is 60 + 100 = 160 and the aim -4 + 0 + 40 = 36.
    const Case cases[] = {
        // l = (fy + 40) - (oy + 40).
        {0, 100, false, 10, 0.1f * 40 + 100 + 40},  // l <= -20: target at max(10, fy - focusY)
        {90, 100, false, 140, 140},                   // l between: both at the other height + focusY
        {100, 0, false, 160, -0.1f * 40 + 0 + 40},   // l >= 20: target 1.5 focusY + fy
        {100, 0, true, 160, 10},                      // O hidden: aim height 10
    };
    for (const Case& c : cases) {
        f.model.position.y = c.fighterY;
        o.model.position.y = c.otherY;
        // Flag 4 on the other side's card hides that fighter. It is written for each case, so it
        // does not carry over to the next.
        gTurnRing.playing.card[1].flags = c.otherHidden ? 4 : 0;
        BattleCam_PlaceSideView(&main_, &f);
        EXPECT_FLOAT_EQ(main_.target.y, c.targetY) << c.fighterY << " " << c.otherY;
        EXPECT_FLOAT_EQ(gBattleCamMain->aim.y, c.aimY) << c.fighterY << " " << c.otherY;
        // The eye's x and the field of view are the same in all the bands; only the heights depend
        // on l.
        EXPECT_EQ(main_.eye.x, -160.0f);
        EXPECT_EQ(main_.fov, 35.0f);
    }
}

TEST_F(BattleCamTest, SetUpHandlersEndTheirOwnSlotAndPerFrameHandlersKeepIt) {
    // Every handler address of the shots, by kind: one-frame set-ups (true) end their slot.
    const struct {
        uint32_t address;
        bool oneFrame;
    } handlers[] = {
        {0x8410B35C, false}, {0x8410CC90, false}, {0x8410D040, false}, {0x8410E8E4, false}, {0x8410ED30, false},
        {0x8410F0D0, false}, {0x8410F1A8, true},  {0x8410F3E8, false}, {0x8410F6AC, true},  {0x8410F724, false},
        {0x8410F78C, true},  {0x8410F844, false}, {0x8410F8AC, true},  {0x8410F92C, false}, {0x8410F9E4, false},
        {0x8410F9F0, false}, {0x8411123C, false}, {0x8410F9FC, true},  {0x8410FABC, false}, {0x8410FB0C, true},
        {0x8410FC28, true},  {0x8410FD54, false}, {0x8410FDEC, true},  {0x8410FF0C, false}, {0x8410FF6C, true},
        {0x84110098, false}, {0x84110118, true},  {0x84110264, true},  {0x84110320, true},  {0x84110394, true},
        {0x84110408, true},  {0x8411047C, true},  {0x841104E4, true},  {0x84110558, true},  {0x841105CC, true},
        {0x84110640, true},  {0x841106B4, true},  {0x84110718, false}, {0x841107D8, false}, {0x84110860, false},
        {0x84110910, false}, {0x84110980, false}, {0x841109FC, true},  {0x84110A98, true},  {0x84110B2C, false},
        {0x84110C6C, false}, {0x84110F64, false}, {0x8411100C, false}, {0x84111048, true},  {0x841110C4, false},
        {0x841110EC, true},  {0x84111170, false}, {0x841111B0, false}, {0x841111D8, true},
    };
    static FxActionRow rows[1] = {{BattleFx_IdleSlot}};
    gBattleFxActions = FxActionTable{rows, 1};
    for (const auto& h : handlers) {
        // Turns the image address into the host routine. One that does not resolve ends the test
        // here, before it could be called.
        const auto handler = reinterpret_cast<BattleCamHandler>(lift_find_code(h.address));
        ASSERT_NE(handler, nullptr) << std::hex << h.address;
        // Each handler runs on both views with that view's own control, so it has to work from its
        // arguments and not assume the main view.
        for (CameraNode* node : {&main_, &second_}) {
            BattleCameraControl* control = BattleCam_ControlOf(node);
            // Handlers move the camera and change the control, so the state is put back before
            // each call and no handler depends on the one before it.
            node->eye = Vec3f{0, 100, 500};
            node->target = Vec3f{0, 40, 0};
            control->preset = 10;
            control->settled = 0;
            gTurnRing.playing.busyFrames = 600;
            // The handler is called directly, not by the runner, so the current slot must be set
            // by hand: a set-up handler finds the slot to end through this index.
            gBattleCamSlotIndex = 3;
            control->slots[3] = BattleCamSlot{&gBattleScene.fighters[1], handler};
            handler(node, &gBattleScene.fighters[1], control);
            // A set-up handler must have replaced itself in slot 3 after one call; a per-frame
            // handler must still be there to run again in the next frame.
            EXPECT_EQ(control->slots[3].handler == handler, !h.oneFrame) << std::hex << h.address;
            EXPECT_TRUE(std::isfinite(node->eye.x) && std::isfinite(node->target.y)) << std::hex << h.address;
        }
    }
    // The action table is global, so it is emptied again for the tests that follow.
    gBattleFxActions = FxActionTable{};
}

}  // namespace

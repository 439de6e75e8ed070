// Fighter motions with synthetic constants of the overlay: rises, spins, echo pulses and fans,
// the alpha of an echo pulse, the thrown prop, the spring, the echo trail, the restore rules and
// types outside 3-26.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "fragments/battle/cameras/battle_cam.h"
#include "fragments/battle/effects/scene/battle_fx_context.h"
#include "fragments/battle/effects/actions/battle_fx_motions.h"
#include "fragments/battle/effects/scene/battle_fx_scene.h"
#include "fragments/battle/state/turn_records.h"
#include "game_link.h"
#include "kernel_testing.h"
#include "host/address/link_tables.h"
#include "program/battlefx_film_tables.h"
#include "testing/BattleFxHarness.h"

namespace {

// Fills the two blocks of motion constants with chosen values, starts and steps fighter motions by
// type number, and compares positions, angles, fades and speeds with results worked out by hand or
// by formula. ConstAt turns a constant's address into a place in one of the two byte arrays, and
// the Put helpers write there in big-endian order. The fixture zeroes both arrays before each
// test, so a test must write its constants before it starts the motion that reads them. Fighters,
// scene and turn record are globals that the fixture sets up again each time.
uint8_t* ConstAt(uint32_t address) {
    // Block B is tested first, which works because it lies above block A. The address isn't
    // checked against the arrays' ends.
    if (address >= kFxConstBlockB) return &BattleFxMotionConstantsB[address - kFxConstBlockB];
    return &BattleFxMotionConstantsA[address - kFxConstBlockA];
}
void PutF(uint32_t address, float f) { BattleFxTables::PutBeFloat(ConstAt(address), f); }
void PutD(uint32_t address, double d) {
    uint64_t v;
    std::memcpy(&v, &d, 8);
    uint8_t* p = ConstAt(address);
    // Shifts run 56, 48 ... 0, so the top byte goes first: 1.0 becomes 3F F0 followed by six zero
    // bytes.
    for (int i = 0; i < 8; i++) p[i] = uint8_t(v >> (56 - 8 * i));
}
// The cast keeps the bits of a negative value: -0x200 is stored as FE 00.
void PutS16(uint32_t address, int16_t s) { BattleFxTables::PutBe16(ConstAt(address), uint16_t(s)); }

class BattleFxMotionsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Testing::ResetFxScene();
        // Zeroing has to come before the writes below; it also keeps one test's constants from
        // reaching the next.
        std::memset(BattleFxMotionConstantsA, 0, sizeof BattleFxMotionConstantsA);
        std::memset(BattleFxMotionConstantsB, 0, sizeof BattleFxMotionConstantsB);
        gBattleScene.mainView = &main_;
        // A dead band of +-1e-4, launch drag and the two integrator factors.
        PutD(0x84189C38, -1e-4);
        PutD(0x84189C30, 1e-4);
        PutF(0x84189C40, 0.02f);
        PutF(0x84189C44, 0.01f);
        PutF(0x84189C48, 0.01f);
        PutF(0x84183C90, 1.0f);
        for (int side = 0; side < 2; side++) {
            BattleFxFighter& f = gBattleScene.fighters[side];
            f.model.model = int16_t(side + 1);
            f.homeHeight = 0;
            f.bodyHeight = 100;
            BattleFx_ResetFighterPlacement(&f);
            f.model.scale = Vec3f{1, 1, 1};
            f.model.node.flags |= kNodeActive;
            // With 0 HP a restore would hide the model, as the restore table shows.
            gTurnRing.playing.card[side].hp = 50;
        }
    }
    BattleFxFighter& F(int side) { return gBattleScene.fighters[side]; }
    // The scene holds a pointer to this member, so it is valid only while the current test's
    // fixture lives.
    CameraNode main_{};
};

TEST_F(BattleFxMotionsTest, ARiseIsClampedAtTwoHundredEvenFromAbove) {
    BattleFxFighter& f = F(0);
    BattleFx_StartMotion(&f, 3);
    float highest = 0;
    for (int i = 0; i < 400; i++) {
        BattleFx_StepMotion(&f, 3);
        // Tracked after each step, so that an overshoot that is later pulled back would still
        // show.
        highest = std::max(highest, f.model.position.y);
    }
    EXPECT_EQ(highest, 200.0f);
    EXPECT_EQ(f.model.position.y, 200.0f);
    // From above the limit: clamped in the first step, without integrating.
    BattleFx_StartMotion(&f, 3);
    f.model.position.y = 260;
    // Unchanged speeds after the step are the evidence that the clamp returned before integrating.
    const Vec3f velocity = f.motionVecB;
    const float speed = f.launchSpeed;
    BattleFx_StepMotion(&f, 3);
    EXPECT_EQ(f.model.position.y, 200.0f);
    EXPECT_EQ(f.motionVecB.y, velocity.y);
    EXPECT_EQ(f.launchSpeed, speed);
    // The low rise stops at 90.
    BattleFx_StartMotion(&f, 14);
    f.model.position.y = 95;
    BattleFx_StepMotion(&f, 14);
    EXPECT_EQ(f.model.position.y, 90.0f);
}

TEST_F(BattleFxMotionsTest, TheOpponentsSpinJumpsToItsFacingThePlayersEndsSmoothly) {
    PutD(0x84189C68, 1.0);
    struct Case {
        // Angles are 16-bit, 65,536 to the full turn, so 0x4000 is a quarter turn and 13104 about
        // 72 degrees.
        int side;
        int32_t facing;
        int32_t largestLastStep;
    };
    for (const Case& c : {Case{0, 0x4000, 13104}, Case{1, 0xC000, 0x8000}}) {
        BattleFxFighter& f = F(c.side);
        BattleFx_ResetFighterPlacement(&f);
        BattleFx_StartMotion(&f, 4);
        int16_t before = f.model.rotation.y;
        int frames = 0;
        // The cap makes a spin that never finishes fail the assertion below instead of looping
        // forever.
        while (f.motionDone == 0 && frames < 2000) {
            // Taken before each step, so after the loop it holds the angle one step before the
            // end.
            before = f.model.rotation.y;
            BattleFx_StepMotion(&f, 4);
            frames++;
        }
        ASSERT_EQ(f.motionDone, 1) << c.side;
        EXPECT_EQ(uint16_t(f.model.rotation.y), c.facing) << c.side;
        // The cast wraps the difference to the short way round: from 0x4100 to 0xC000 is 0x7F00,
        // although the signed values lie 33,024 apart.
        const int32_t jump = std::abs(int16_t(f.model.rotation.y - before));
        if (c.side == 0) {
            EXPECT_LT(jump, c.largestLastStep) << "the player's spin ends on its way";
        } else {
            // The frame before, the opponent stood just above 0x4000; its last step crossed it.
            EXPECT_GT(uint16_t(before), 0x4000);
            // From between 0x4000 and 0x6000 to the final 0xC000 the last step covers more than
            // 0x6000, over a third of a turn.
            EXPECT_LT(uint16_t(before), 0x6000);
        }
    }
}

TEST_F(BattleFxMotionsTest, EchoFanPhasesStopAndEchoPulsesKeepCircling) {
    PutS16(0x84183CDC, 0x3000);
    PutS16(0x84183CDE, 0x2000);
    PutS16(0x84183CB8, 0x3000);
    PutS16(0x84183CBA, 0x2000);
    BattleFxFighter& f = F(0);
    BattleFx_StartMotion(&f, 25);
    for (int i = 0; i < 200; i++) BattleFx_StepMotion(&f, 25);
    // The two echoes were given different constants, 0x3000 and 0x2000, yet both phases stop at
    // the same value, just short of the quarter turn at 16384.
    EXPECT_EQ(f.echoAPhase, 16198);
    EXPECT_EQ(f.echoBPhase, 16198);
    EXPECT_EQ(f.echoA.fade, 128);
    BattleFx_StartMotion(&f, 7);
    int16_t seen[2] = {0, 0};
    for (int i = 0; i < 200; i++) {
        BattleFx_StepMotion(&f, 7);
        // Sampled after step 151; the second sample follows step 200, so 49 steps lie between
        // them.
        if (i == 150) seen[0] = f.echoAPhase;
    }
    seen[1] = f.echoAPhase;
    // Each step adds 546, about 3 degrees, and 49 x 546 = 26754 still fits 16 bits. The cast on
    // the left takes care of a phase that wrapped in between.
    EXPECT_EQ(int16_t(seen[1] - seen[0]), int16_t(49 * 546));
}

TEST_F(BattleFxMotionsTest, AnEchoPulsesAlphaWrapsAndIsRaisedTo128) {
    PutS16(0x84183CB8, 0);  // echo A's phase 0: the first quadrant, cos = 1 on the first step's small phase
    struct Case {
        float k;
        uint8_t alpha;
    };
    // (k cos p + 1) x 255 with p the phase after the first step (speed 100, table entry 6): its low
    // byte, raised to 128 when 128 or less.
    for (const Case& c : {Case{0.0f, 255}, Case{-0.6f, 128}, Case{1.5f, 128}, Case{0.6f, 151}}) {
        PutF(0x84189C84, c.k);
        BattleFxFighter& f = F(0);
        BattleFx_StartMotion(&f, 7);
        BattleFx_StepMotion(&f, 7);
        // The cosine is the sine a quarter of the 4096-entry table further on (1024), narrowed to
        // float before the double arithmetic.
        const double value = (double(c.k) * double(float(std::sin(2.0 * M_PI * (1024 + 6) / 4096.0))) + 1.0) * 255.0;
        // Goes through int32_t because converting a double above 255 straight to uint8_t is
        // undefined in C++.
        const uint8_t low = uint8_t(int32_t(value));
        EXPECT_EQ(f.model.fade, low <= 128 ? 128 : low) << c.k;
        EXPECT_EQ(f.model.fade, c.alpha) << c.k;
    }
}

TEST_F(BattleFxMotionsTest, TheThrownPropSettlesAtFiveWithNoSpeed) {
    PutF(0x84189CF8, 40.0f);
    PutF(0x84189CFC, 0.9f);
    PutF(0x84189D00, 0.9f);
    PutF(0x84189D04, 70.0f);
    PutF(0x84189D08, 60.0f);
    BattleFxFighter& f = F(1);
    BattleFx_StartMotion(&f, 22);
    EXPECT_EQ(f.propModel.position.x, -60.0f);
    EXPECT_EQ(f.propModel.rotation.y, -0x4000);
    // Without this a prop that merely lay at height 5 from the start would pass the final checks.
    bool rose = false;
    for (int i = 0; i < 300; i++) {
        BattleFx_StepMotion(&f, 22);
        rose = rose || f.propModel.position.y > 20.0f;
    }
    EXPECT_TRUE(rose);
    EXPECT_EQ(f.propModel.position.y, 5.0f);
    EXPECT_EQ(f.propModel.rotation.x, 0);
    // Half a turn away from the angle it started with.
    EXPECT_EQ(f.propModel.rotation.y, 0x4000);
    EXPECT_EQ(f.propModel.rotation.z, 0);
    EXPECT_EQ(f.motionVecA.x, 0.0f);
    EXPECT_EQ(f.motionVecB.x, 0.0f);
    EXPECT_EQ(f.motionVecB.y, 0.0f);
    EXPECT_EQ(f.motionVecB.z, 0.0f);
}

TEST_F(BattleFxMotionsTest, TheSpringStepMovesXAndZOnly) {
    PutF(0x84189CD0, 0.5f);
    PutF(0x84189CD4, 0.8f);
    BattleFxFighter& f = F(0);  // facing +x: the push goes back along -x
    BattleFx_StartMotion(&f, 11);
    EXPECT_EQ(gBattleFxSpring.reach, 29.5f);
    // Copied before the step, so the expected values rest on the push as the start left it.
    const Vec3f a = f.motionVecA;
    const Vec3f start = f.model.position;
    BattleFx_StepMotion(&f, 11);
    const float ax = a.x * 0.75f, az = a.z * 0.75f;
    // Were the whole push along x, -29.5 would become -22.125 after the first 0.75, -17.7 after
    // the constant 0.8, and -13.275 after the second 0.75.
    EXPECT_FLOAT_EQ(f.motionVecB.x, ax * 0.8f * 0.75f);
    EXPECT_FLOAT_EQ(f.motionVecB.z, az * 0.8f * 0.75f);
    EXPECT_FLOAT_EQ(f.model.position.x, start.x + f.motionVecB.x);
    EXPECT_FLOAT_EQ(f.model.position.z, start.z + f.motionVecB.z);
    EXPECT_EQ(f.model.position.y, start.y);
    // The push has the length of the spring's reach, measured over all three axes.
    EXPECT_NEAR(std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z), 29.5f, 1e-3f);
}

TEST_F(BattleFxMotionsTest, TheEchoTrailKeepsTheDirectionAndTurnsTheFacing) {
    PutF(0x84183C98, 0.5f);
    PutF(0x84183C9C, 0.25f);
    PutS16(0x84183CA4, 0x100);
    PutS16(0x84183CA6, -0x200);
    BattleFxFighter& f = F(0);
    f.model.position = Vec3f{0, 0, 0};
    f.model.rotation.y = 0x4000;
    f.model.anim.id = 7;
    f.echoA.position = Vec3f{0, 0, 80};
    f.echoB.position = Vec3f{40, 0, 0};
    f.echoA.rotation.y = 0;
    f.echoB.rotation.y = 0;
    BattleFx_UpdateEchoes(&f, 0);
    // The fighter stands at the origin, so the distance is simply scaled: 80 x 0.5 = 40 for echo
    // A, 40 x 0.25 = 10 for echo B.
    EXPECT_NEAR(f.echoA.position.z, 40.0f, 1e-3f);
    EXPECT_NEAR(f.echoA.position.x, 0.0f, 1e-3f);
    EXPECT_NEAR(f.echoB.position.x, 10.0f, 1e-3f);
    EXPECT_EQ(f.echoA.rotation.y, 0x100);
    // The constant is -0x200, yet the echo turns by +0x200 toward the fighter's 0x4000: the target
    // gives the direction and the constant only the size.
    EXPECT_EQ(f.echoB.rotation.y, 0x200);
    EXPECT_EQ(f.echoA.anim.id, 7);
}

TEST_F(BattleFxMotionsTest, TheRestoreRules) {
    struct Case {
        uint16_t flags, status, hp;
        uint8_t actionFlags;
        int16_t model;
        bool drawn;
        float y;
    };
    const Case cases[] = {
        {0, 0, 50, 0, 1, true, 0},
        {2, 0, 50, 0, 1, true, 200},           // raised
        {0, 0, 50, kFxKeepRaised, 1, true, 200},
        {4, 0, 50, 0, 1, false, 0},            // hidden
        {4, 0, 50, 0, 50, true, 0},            // hidden but model 50 (or 51) stays
        {4, 0, 50, 0, 51, true, 0},
        {0, 0, 50, kFxKeepHidden, 1, false, 0},
        {0, 0, 0, 0, 1, false, 0},             // no HP
        {6, 0, 50, 0, 1, false, 200},
    };
    for (const Case& c : cases) {
        BattleFxFighter& f = F(0);
        f.model.model = c.model;
        f.model.node.flags |= kNodeActive;
        // Scale and env_mode are spoiled, and the model made active above, so that the restore has
        // something to undo or hide in each case.
        f.model.scale = Vec3f{0.5f, 2, 3};
        f.model.env_mode = 9;
        f.actionFlags = c.actionFlags;
        gTurnRing.playing.card[0].flags = c.flags;
        gTurnRing.playing.card[0].status = c.status;
        gTurnRing.playing.card[0].hp = c.hp;
        BattleFx_RestoreFighter(&f);
        EXPECT_EQ((f.model.node.flags & kNodeActive) != 0, c.drawn) << c.flags << " " << c.model;
        // Position carries over from the case before, so a 0 after a 200 shows that the restore
        // also lowers the fighter again.
        EXPECT_EQ(f.model.position.y, c.y) << c.flags;
        EXPECT_EQ(f.model.scale.x, 1.0f);
        EXPECT_EQ(f.model.env_mode, 0);
    }
}

TEST_F(BattleFxMotionsTest, TypesOutsideThreeToTwentySixDoNothing) {
    BattleFxFighter& f = F(0);
    // Type 17 lies inside the range of motion types but is expected to do nothing as well.
    for (int type : {-1, 0, 1, 2, 17, 27, 255, 1000}) {
        const BattleFxFighter before = f;
        BattleFx_StartMotion(&f, type);
        BattleFx_StepMotion(&f, type);
        EXPECT_EQ(std::memcmp(&before, &f, sizeof f), 0) << type;
    }
}

TEST_F(BattleFxMotionsTest, FloatProductsSaturateOnTheirWayToIntegers) {
    // A plain cast of a float outside int32_t, or of NaN, is undefined in C++; here the ends
    // clamp, NaN gives 0, and the fraction is cut toward zero.
    EXPECT_EQ(BattleFx_TruncSaturated(1e20f), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(BattleFx_TruncSaturated(-1e20f), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(BattleFx_TruncSaturated(std::nanf("")), 0);
    EXPECT_EQ(BattleFx_TruncSaturated(-7.9f), -7);
    // The wobble's step: the sine of its timer (table entry 409 >> 4) x 182 x 15, truncated.
    PutF(0x84189CB8, 1.0f);
    BattleFxFighter& f = F(0);
    BattleFx_StartMotion(&f, 13);
    BattleFx_StepMotion(&f, 13);
    // Entry 409 >> 4 = 25 has a sine of about 0.03834; times 2730 that is 104.67, so the step is
    // 104.
    EXPECT_EQ(f.motionStep, int16_t(int32_t(float(std::sin(2.0 * M_PI * (409 >> 4) / 4096.0)) * 182.0f * 15.0f)));
}

TEST_F(BattleFxMotionsTest, EasingAndAngleSteps) {
    float v = 1.0f;
    // The remainder counts as arrived and the value lands exactly on its target; the half step
    // below leaves 0.5, far outside the band, and stays there.
    BattleFx_EaseToward(&v, 0.0f, 0.99995f);  // 5e-5 lies inside the dead band
    EXPECT_EQ(v, 0.0f);
    v = 1.0f;
    BattleFx_EaseToward(&v, 0.0f, 0.5f);
    EXPECT_EQ(v, 0.5f);
    int16_t a = 0x7FF0;
    // As signed numbers the angles are 32752 and -32752, but only 0x20 apart across the wrap. The
    // first step covers half of that and returns 1, still on its way.
    EXPECT_EQ(BattleFx_StepAngleToward(&a, int16_t(0x8010), 0x10), 1);
    EXPECT_EQ(uint16_t(a), 0x8000);  // the short way, through 0x8000
    // Only 0x10 remains and the step is 0x40, so the angle stops on the target without
    // overshooting and the call returns 0. The step's negative sign doesn't turn it away.
    EXPECT_EQ(BattleFx_StepAngleToward(&a, int16_t(0x8010), -0x40), 0);
    EXPECT_EQ(uint16_t(a), 0x8010);
}

}  // namespace

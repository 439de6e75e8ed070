// The drop catch's rules on records set up by hand (no overlay run): the buttons' lane, the moves
// between lanes with and without interpolation, catches, strikes and the stun, scattered points,
// the end of the game, the computer profiles and their choices, the speed-up without computers,
// the HUD's digits and the splash's alpha.
// Among them: a move from right to left, two bad creatures within the stun time, a stun without
// points, four equal scores, the speed-up without computers at 70 and 40, avoidance, waiting, the
// window and its wrap, spoiling, the score's and counter's digits, the splash's removal and a
// landing's splash, the stun and dizzy sparkles over their models, the camera-facing turns.
#include <gtest/gtest.h>

#include <cmath>

#include "data/minigame.h"
#include "fragments/drop_catch/drop_catch.h"
#include "fragments/minigame_library/mg_actor.h"
#include "game_link.h"
#include "kernel/input.h"
#include "kernel_testing.h"
#include "testing/MiniGameHarness.h"

extern "C" void gu_random_set_seed(u32 seed);

namespace {

constexpr uint16_t kL = 0x0020, kR = 0x0010, kUp = 0x0800, kCLeft = 0x0002, kA = 0x8000;

DropCatchPlayer& P(int i) {
    return gDropCatchPlayers[i];
}

class DropCatch : public Testing::MiniGameRulesTest {
protected:
    void SetUp() override {
        MiniGameRulesTest::SetUp();
        Rand_SetSeed(5);
        gu_random_set_seed(9);
        context_.humans = 1;
        context_.level = 3;
        gDropCatchContext = &context_;
        gDropCatchFactor[0] = 1.0f;
        gDropCatchHalfRate[0] = 30;
        gDropCatchObjectScale[0] = 0.17f;
        gDropCatchBasicInterval[0] = 1.0f;
        gDropCatchPlayerHeight[0] = -100;
        gDropCatchCatchRange[0] = 30;
        gDropCatchTimeStep[0] = 0.1f;
        gDropCatchFallMode[0] = 1;
        gDropCatchQuickCatch[0] = 0;
        gDropCatchInterpolation[0] = 1;
        gDropCatchReaim[0] = 1;
        gDropCatchTransitionSpeed[0] = 1;
        gDropCatchStunTime[0] = 60;
        gDropCatchGoodTotal[0] = 100;
        gDropCatchShuffleCount[0] = 0;
        gDropCatchScatterStep[0] = 1.0f;
        gDropCatchCautionScale[0] = 10.0f;
        gDropCatchIntervalPair[0] = gDropCatchIntervalPair[1] = 0.0f;
        for (int i = 0; i < 30; i++) {
            gDropCatchSpoil[i] = 200;  // no spoiling unless a test lowers it
        }
        DropCatch_LoadWords();
        DropCatch_SetPlayers();
        DropCatch_SetUnits();
        DropCatch_ResetGame();
        gDropCatch.state = 1;
        for (int p = 0; p < 4; p++) {
            gDropCatchPlayerObjects[p] = {};
            gDropCatchPlayerObjects[p].model = kDropCatchCreature;
            gDropCatchPlayerObjects[p].x = float(16 * p - 24) * gDropCatch.unit;
            gDropCatchPlayerObjects[p].y = -100.0f;
        }
    }
    // A falling object of player p in slot i, at height y in `lane`.
    void Drop(int p, int i, int kind, int lane, float y) {
        DropCatchFalling& f = gDropCatchFalling[p][i];
        f = {};
        f.kind = kind;
        f.lane = lane;
        f.splashes = 1;
        f.start_height = int32_t(std::floor(y));
        f.gravity = 0.0f;
        gDropCatchFallingObjects[p][i] = {};
        gDropCatchFallingObjects[p][i].model = kind == 1 ? kDropCatchBad : kDropCatchGood;
        gDropCatchFallingObjects[p][i].y = std::floor(y);
    }
    // Ticks the player's animation and runs its update, as a frame's draw does.
    void Frame(int p) {
        DropCatch_TickAnimation(gDropCatchPlayerObjects[p]);
        DropCatch_UpdatePlayer(p);
    }
};

TEST_F(DropCatch, TheButtonsAskForALane) {
    struct Case {
        uint16_t held;
        int32_t wish;
    } cases[] = {{0, 2}, {kR, 1}, {kL, 3}, {kL | kR, 2}, {kL | kUp, 2}, {kR | kCLeft, 2}, {kA, 2}, {kR | kA, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(DropCatch_Wish(c.held), c.wish) << std::hex << c.held;
    }
}

TEST_F(DropCatch, PosesForTheLaneAskedForWithAndWithoutInterpolation) {
    struct Case {
        int interpolate, quick, pose, position, next;
    } cases[] = {
        {1, 0, 1, 1, 4}, {1, 0, 2, 1, 8}, {1, 0, 0, 1, 3}, {1, 0, 3, 1, 3},
        {1, 0, 2, 2, 7}, {1, 0, 3, 2, 5}, {1, 0, 1, 3, 6}, {1, 0, 3, 3, 9},
        {1, 0, 4, 3, 4},                                     // mid-move: no change
        {1, 0, 10, 1, 3}, {1, 0, 11, 2, 1}, {1, 0, 12, 3, 2}, // re-aim from a catch
        {1, 0, 10, 2, 10}, {1, 0, 5, 1, 5},                  // the catch's own lane; mid-move
        {0, 0, 3, 3, 2}, {0, 0, 1, 1, 3}, {0, 0, 2, 2, 1},
        {0, 1, 12, 1, 12}, {0, 1, 10, 2, 10}, {0, 1, 11, 1, 3},
    };
    for (const Case& c : cases) {
        gDropCatchInterpolation[0] = c.interpolate;
        gDropCatchQuickCatch[0] = c.quick;
        P(0).pose = c.pose;
        P(0).position = c.position;
        DropCatch_ChoosePose(0);
        EXPECT_EQ(P(0).pose, c.next) << c.interpolate << " " << c.pose << " " << c.position;
    }
}

// The pose follows the lane asked for in every pose but the stun, with or without the quick catch:
// a computer catching in the centre lane that sees an object coming down the right lane re-aims
// at once when the re-aim word is 1, and finishes its catch otherwise. A human catching without
// the quick catch keeps its lane whatever it presses.
TEST_F(DropCatch, AComputerReAimsFromACatchPoseWithOrWithoutTheQuickCatch) {
    struct Case {
        int quick, reaim, pose, next;
    } cases[] = {
        {0, 1, 10, 3}, {1, 1, 10, 3}, {0, 0, 10, 10}, {0, 1, 11, 3},
        {0, 1, 5, 5},    // still moving: the move ends first
        {0, 1, 13, 13},  // stunned: no choice at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "quick " << c.quick << " re-aim " << c.reaim << " pose " << c.pose);
        gDropCatchQuickCatch[0] = c.quick;
        gDropCatchReaim[0] = c.reaim;
        P(1).strength = 2;
        P(1).target = -1;
        P(1).window = 20.0f;
        P(1).pose = c.pose;
        P(1).position = c.pose == 11 ? 3 : 2;
        Drop(1, 0, 0, 3, gDropCatch.catch_height + 10.0f);
        DropCatch_UpdatePlayer(1);
        EXPECT_EQ(P(1).position, 1) << "the right lane asked for";
        EXPECT_EQ(P(1).pose, c.next);
    }
    gDropCatchQuickCatch[0] = 0;
    P(0).pose = 10;
    P(0).position = 2;
    pads_[0].held = kR;
    DropCatch_UpdatePlayer(0);
    EXPECT_EQ(P(0).position, 2);
    EXPECT_EQ(P(0).pose, 10);
}

TEST_F(DropCatch, FromTheRightLaneToTheLeftPlaysTheMoveThenStandsInTheLeftLane) {
    P(0).pose = 3;
    pads_[0].held = kL;
    Frame(0);
    EXPECT_EQ(P(0).pose, 9);
    EXPECT_EQ(P(0).l_held, 1);
    int frames = 0;
    while (P(0).pose == 9 && frames < 100) {
        Frame(0);
        frames++;
    }
    EXPECT_EQ(P(0).pose, 2);
    EXPECT_GT(frames, 1);
    // Without interpolation the same ask snaps at once; L and R together ask for the centre.
    gDropCatchInterpolation[0] = 0;
    P(1).strength = 0;
    P(1).pose = 3;
    pads_[1].held = kL;
    Frame(1);
    EXPECT_EQ(P(1).pose, 2);
    pads_[1].held = kL | kR;
    Frame(1);
    EXPECT_EQ(P(1).pose, 1);
}

TEST_F(DropCatch, AGoodObjectInTheLaneIsCaughtAndOneElsewhereMissed) {
    P(0).pose = 1;
    Drop(0, 0, 0, 1, gDropCatch.catch_height);
    Drop(0, 1, 0, 2, gDropCatch.catch_height - 31.0f);
    DropCatch_UpdateObjects();
    EXPECT_EQ(P(0).score, 1);
    EXPECT_EQ(P(0).pose, 10);
    EXPECT_EQ(gDropCatchFalling[0][0].resolved, 1);
    EXPECT_EQ(gDropCatchFalling[0][0].splashes, 0);
    EXPECT_EQ(gDropCatchFallingObjects[0][0].model, kDropCatchNone);
    EXPECT_EQ(gDropCatchFalling[0][1].resolved, -1);
    EXPECT_EQ(gDropCatchFalling[0][1].splashes, 1);
}

TEST_F(DropCatch, TwoBadCreaturesWithinTheStunTimeStunOnce) {
    gDropCatchStunTime[0] = 200;
    P(0).pose = 1;
    P(0).score = 12;
    Drop(0, 0, 1, 1, gDropCatch.catch_height);
    DropCatch_UpdateObjects();
    EXPECT_EQ(P(0).pose, 13);
    EXPECT_EQ(P(0).position, 1);
    EXPECT_EQ(P(0).stun_timer, 1);
    EXPECT_EQ(P(0).score, 7);
    int scattered = 0;
    for (const DropCatchScatter& s : gDropCatchScatter[0]) {
        scattered += s.active;
    }
    EXPECT_EQ(scattered, 5);
    // The stun ends with the animation: the centre lane; the second creature passes and splashes.
    for (int f = 0; f < 200 && P(0).pose == 13; f++) {
        Frame(0);
    }
    EXPECT_EQ(P(0).pose, 1);
    EXPECT_GT(P(0).stun_timer, 0);
    Drop(0, 1, 1, 1, gDropCatch.catch_height);
    DropCatch_UpdateObjects();
    EXPECT_EQ(P(0).pose, 1);
    EXPECT_EQ(P(0).score, 7);
    EXPECT_EQ(gDropCatchFalling[0][1].splashes, 1);
    EXPECT_EQ(KernelTesting::Recorder::Get().Count(SoundLine("Sound_PlayForSide", kSoundRequestDropCatchStrike, 0)), 1);
}

TEST_F(DropCatch, APlayerWithoutPointsIsStunnedAndLosesNothing) {
    P(2).pose = 3;
    Drop(2, 0, 1, 3, gDropCatch.catch_height - 1.0f);
    DropCatch_UpdateObjects();
    EXPECT_EQ(P(2).pose, 13);
    EXPECT_EQ(P(2).score, 0);
    for (const DropCatchScatter& s : gDropCatchScatter[2]) {
        EXPECT_EQ(s.active, 0);
    }
    EXPECT_EQ(KernelTesting::Recorder::Get().Count(SoundLine("Sound_PlayForSide", kSoundRequestDropCatchLoss, 2)), 0);
}

TEST_F(DropCatch, FourEqualScoresAllWinAndAllShowTheLosingPose) {
    context_.kind = kMgKindDemo;  // the demo's stop in place of the banner
    for (int p = 0; p < 4; p++) {
        P(p).score = 33;
    }
    DropCatch_EndGame();
    for (int p = 0; p < 4; p++) {
        EXPECT_EQ(P(p).winner, 1) << p;
        EXPECT_EQ(P(p).pose, 15) << p;
    }
    EXPECT_EQ(gDropCatch.state, 7);
    P(1).score = 34;
    DropCatch_EndGame();
    EXPECT_EQ(P(1).pose, 14);
    EXPECT_EQ(P(1).winner, 1);
    EXPECT_EQ(P(0).pose, 15);
    EXPECT_EQ(P(0).winner, 0);
}

TEST_F(DropCatch, WithoutComputersTheGameSpeedsUpAt70And40LeftWhenTheLowestKeepsPace) {
    gDropCatch.no_cpu = 1;
    gDropCatch.level = 3;
    gDropCatch.pattern = 0;
    struct Case {
        int32_t remaining, lowest, level_up;
    } cases[] = {{70, 24, 1}, {70, 23, 0}, {40, 48, 1}, {40, 47, 0}, {55, 100, 0}};
    for (const Case& c : cases) {
        gDropCatch.level_up = 0;
        gDropCatchRemaining[0] = c.remaining;
        for (int p = 0; p < 4; p++) {
            P(p).score = p == 2 ? c.lowest : 100;
        }
        DropCatch_UpdateDropper();
        EXPECT_EQ(gDropCatch.level_up, c.level_up) << c.remaining << " " << c.lowest;
    }
    DropCatch_ApplyLevel(2);
    EXPECT_FLOAT_EQ(gDropCatchGravity[0], 13.0f);
    EXPECT_FLOAT_EQ(gDropCatchInterval[0], 5.1f);
    gDropCatchFactor[0] = 1.4f;
    DropCatch_ApplyLevel(4);
    EXPECT_FLOAT_EQ(gDropCatchGravity[0], 1.4f * 8.0f);
    EXPECT_FLOAT_EQ(gDropCatchInterval[0], 1.4f * 8.0f);
}

TEST_F(DropCatch, ComputerProfilesByStrength) {
    for (int strength = 0; strength <= 4; strength++) {
        P(1).strength = strength;
        gDropCatch.favoured = -1;
        DropCatch_InitCpuProfiles();
        EXPECT_FLOAT_EQ(P(1).window, 20.0f);
        static constexpr float kLow[5] = {0, 0.2f, 0.5f, 1.0f, 1.5f};
        static constexpr float kCaution[5] = {0, 0.3f, 0.5f, 1.0f, 1.5f};
        if (strength == 0) {
            continue;
        }
        EXPECT_GE(P(1).reaction, kLow[strength]);
        EXPECT_LE(P(1).reaction, 2 * kLow[strength]);
        EXPECT_GE(P(1).caution, kCaution[strength]);
        EXPECT_LE(P(1).caution, 2 * kCaution[strength]);
    }
    P(1).strength = 1;
    gDropCatch.favoured = 1;
    DropCatch_InitCpuProfiles();
    EXPECT_FLOAT_EQ(P(1).reaction, 0.01f);
}

TEST_F(DropCatch, AComputerAvoidsTheBadCreatureAndTakesTheOneLaneLeftFree) {
    P(1).strength = 4;
    gDropCatchAvoidRate[0] = 101;
    const float y = gDropCatch.catch_height + 10.0f;
    Drop(1, 0, 1, 1, y);
    DropCatch_CpuUpdate(1);
    EXPECT_EQ(P(1).target, 0);
    EXPECT_EQ(P(1).position, 3);  // lane 2, the left
    P(1).target = -1;
    Drop(1, 1, 1, 2, y);
    DropCatch_CpuUpdate(1);
    EXPECT_EQ(P(1).position, 1);  // lane 3, the right: the one both creatures leave free
    // With the avoid rate 0 it goes for the creature's lane.
    P(1).target = -1;
    gDropCatchAvoidRate[0] = 0;
    gDropCatchFalling[1][1].kind = -1;
    DropCatch_CpuUpdate(1);
    EXPECT_EQ(P(1).position, 2);
}

TEST_F(DropCatch, AComputerWaitsWhenABadCreatureFollowsCloseAboveItsObject) {
    P(1).strength = 2;
    P(1).caution = 1.0f;
    P(1).position = 0;
    const float y = gDropCatch.catch_height + 5.0f;
    // The creature is seen only when the scan meets it before the lower object.
    Drop(1, 0, 1, 3, y + 9.0f);
    Drop(1, 1, 0, 3, y);
    P(1).window = 20.0f;
    DropCatch_CpuUpdate(1);
    EXPECT_EQ(P(1).position, 0);
    EXPECT_EQ(P(1).target, 1);
    P(1).target = -1;
    gDropCatchFallingObjects[1][0].y = y + 11.0f;
    DropCatch_CpuUpdate(1);
    EXPECT_EQ(P(1).position, 1);
}

TEST_F(DropCatch, TheWindowByStrengthAndItsWrapWithManyObjectsInTheAir) {
    for (int strength = 1; strength <= 4; strength++) {
        P(1).strength = strength;
        P(1).target = 0;
        P(1).reaction = 1.0f;
        Drop(1, 0, 0, 1, gDropCatch.catch_height - 100.0f);
        gDropCatch.live_objects = 0;
        DropCatch_CpuUpdate(1);
        static constexpr float kWindow[5] = {0, 200, 150, 120, 80};
        EXPECT_FLOAT_EQ(P(1).window, kWindow[strength]) << strength;
    }
    // 40 objects in the air: c = draw x 40 passes 160 for most draws, and the unsigned difference
    // lets every object count.
    int wrapped = 0;
    for (int i = 0; i < 20; i++) {
        P(1).target = 0;
        gDropCatch.live_objects = 40;
        DropCatch_CpuUpdate(1);
        wrapped += P(1).window > 4.0e9f;
    }
    EXPECT_GT(wrapped, 10);
}

TEST_F(DropCatch, SpoilingMovesToTheNextLaneAndPastTheBadCreature) {
    P(1).strength = 4;
    gDropCatch.level = 1;
    gDropCatch.phase = 0;
    for (int i = 0; i < 30; i++) {
        gDropCatchSpoil[i] = -20;  // always spoils
    }
    const float y = gDropCatch.catch_height + 5.0f;
    Drop(1, 0, 0, 3, y);
    DropCatch_CpuUpdate(1);
    EXPECT_EQ(P(1).position, 2);  // 3 -> 1
    P(1).target = -1;
    Drop(1, 0, 0, 2, y);
    Drop(1, 1, 1, 3, y + 500.0f);  // out of the window: not counted
    DropCatch_CpuUpdate(1);
    EXPECT_EQ(P(1).position, 1);  // 2 -> 3
}

TEST_F(DropCatch, ScoresAndTheCounterDrawTheirDigits) {
    for (int i = 0; i < 9; i++) {
        gDropCatchDigitOffsets[i] = 100 + i;
    }
    for (int i = 0; i < 9; i++) {
        gDropCatchCounterX[i] = 200 + i;
    }
    struct Case {
        int32_t score, n, d[3], at[3];
    } cases[] = {{0, 1, {0}, {108}}, {7, 1, {7}, {108}}, {42, 2, {4, 2}, {104, 105}}, {100, 3, {1, 0, 0}, {100, 101, 102}},
                 {105, 3, {1, 0, 5}, {100, 101, 102}}};
    for (const Case& c : cases) {
        int32_t d[3], at[3];
        ASSERT_EQ(DropCatch_ScoreDigits(c.score, d, at), c.n) << c.score;
        for (int i = 0; i < c.n; i++) {
            EXPECT_EQ(d[i], c.d[i]) << c.score;
            EXPECT_EQ(at[i], c.at[i]) << c.score;
        }
    }
    struct Count {
        int32_t n, count, d[3], at[3];
    } counts[] = {{100, 3, {1, 0, 0}, {200, 201, 202}}, {99, 2, {9, 9}, {204, 205}}, {10, 2, {1, 0}, {204, 205}}, {3, 1, {3}, {208}}};
    for (const Count& c : counts) {
        int32_t d[3], at[3];
        ASSERT_EQ(DropCatch_RemainingDigits(c.n, d, at), c.count) << c.n;
        for (int i = 0; i < c.count; i++) {
            EXPECT_EQ(d[i], c.d[i]) << c.n;
            EXPECT_EQ(at[i], c.at[i]) << c.n;
        }
    }
}

TEST_F(DropCatch, ASplashFadesFrom255To37AndIsRemovedPastItsTenthFrame) {
    struct Case {
        uint32_t value, alpha;
    } cases[] = {{0, 255}, {1, 244}, {7, 178}, {8, 111}, {9, 74}, {10, 37}, {11, 0}, {0xFFFFFFFFu, 0}};
    for (const Case& c : cases) {
        uint32_t v = c.value;
        EXPECT_EQ(uint32_t(DropCatch_SplashAlpha(v)), c.alpha) << c.value;
        EXPECT_LE(v, 11u);
    }
    P(0).splash_active[0] = 1;
    gDropCatchSplashes[0][0].model = kDropCatchSplash;
    gDropCatchSplashes[0][0].value = 10;
    DropCatch_UpdateLandings();
    EXPECT_EQ(P(0).splash_active[0], 1);
    gDropCatchSplashes[0][0].value = 11;
    DropCatch_UpdateLandings();
    EXPECT_EQ(P(0).splash_active[0], 0);
    EXPECT_EQ(gDropCatchSplashes[0][0].model, kDropCatchNone);
}

TEST_F(DropCatch, AnObjectLandingMakesASplashWhereItFell) {
    Drop(3, 5, 0, 2, -470.0f);
    gDropCatchFallingObjects[3][5].x = 77.0f;
    gDropCatchSplashHeight[0] = -460;
    DropCatch_UpdateLandings();
    EXPECT_EQ(gDropCatchFalling[3][5].kind, -1);
    EXPECT_EQ(P(3).splash_active[0], 1);
    EXPECT_EQ(P(3).splash_ring, 1);
    EXPECT_FLOAT_EQ(gDropCatchSplashes[3][0].x, 77.0f);
    EXPECT_FLOAT_EQ(gDropCatchSplashes[3][0].y, -460.0f);
    EXPECT_EQ(KernelTesting::Recorder::Get().Count(SoundLine("Sound_PlayForSide", kSoundRequestDropCatchSplash, 2)), 1);
}

TEST_F(DropCatch, ATossedObjectComesDownOnItsIconsAimAndPlaysTheAimsCatch) {
    gDropCatchFallStart[0] = 0;
    gDropCatchFrameStep[0] = 1;
    gDropCatchFallRate[0] = 3.0f;
    const float unit = gDropCatch.unit * 0.045f / 0.17f;
    int seen[4] = {};
    for (int round = 0; round < 40; round++) {
        for (int p = 0; p < 4; p++) {
            gDropCatchIconX[p] = float(60 * p - 90);
            gDropCatchIcons[p] = {};
            gDropCatchIcons[p].model = kDropCatchCreature;
            P(p).pose = 1;
        }
        DropCatch_StartToss();
        float last_x[4] = {}, last_y[4] = {}, last_z[4] = {};
        for (int f = 0; f < 40; f++) {
            for (int p = 0; p < 4; p++) {
                last_x[p] = gDropCatchTossObjects[p].x;
                last_y[p] = gDropCatchTossObjects[p].y;
                last_z[p] = gDropCatchTossObjects[p].z;
            }
            DropCatch_UpdateToss();
        }
        for (int p = 0; p < 4; p++) {
            const DropCatchToss& t = gDropCatchToss[p];
            ASSERT_EQ(t.kind, -1) << "landed";
            const DropCatchObject& icon = gDropCatchIcons[p];
            const float g = icon.anim == 12 ? 5.0f : icon.anim == 11 ? -5.0f : 0.0f;
            // Just above z 0 the object is within a frame's step of the aim.
            const float span = t.depth + 1000.0f;
            EXPECT_NEAR(last_x[p], gDropCatchIconX[p] + g * unit, std::fabs((gDropCatchIconX[p] + g * unit) * last_z[p] / span) + 0.01f);
            EXPECT_NEAR(last_y[p], 7.0f * unit + 56.0f, std::fabs(last_z[p] * t.y_slope) + 0.01f);
            EXPECT_FLOAT_EQ(icon.speed, 2.0f);
            if (icon.anim == 13) {
                EXPECT_EQ(P(p).pose, 13);
                seen[0]++;
            } else {
                seen[t.aim]++;
                static constexpr int kCatch[4] = {0, 10, 12, 11};
                EXPECT_EQ(icon.anim, kCatch[t.aim]);
            }
        }
    }
    for (int k = 0; k < 4; k++) {
        EXPECT_GT(seen[k], 0) << k;  // the bad creature and each of the three aims
    }
}

// Two flipbook pools set up by hand (four actors each, one graph) as the game's sparkle pools.
struct SparklePools {
    GraphNode root{}, graph{};
    MgActor slots[2][4]{};
    MgFlipbook records[2][4]{};
    SparklePools() {
        MgFlipbookPool* pools[2] = {&gDropCatchSparkles.scene, &gDropCatchSparkles.hud};
        for (int k = 0; k < 2; k++) {
            *pools[k] = {};
            MgActorPool_InitWithRoot(&root, &pools[k]->actors, slots[k], 4);
            for (int i = 0; i < 4; i++) {
                slots[k][i].data = &records[k][i];
                records[k][i].pool = pools[k];
            }
            pools[k]->records = records[k];
            pools[k]->graphs[0] = pools[k]->graphs[1] = &graph;
        }
        gDropCatchSparkles.ready = true;
    }
    ~SparklePools() { gDropCatchSparkles = {}; }
};

TEST_F(DropCatch, StunnedPlayersAndIconsSparkleOverTheirModelsAndANewGameClearsTheIconsSparkles) {
    SparklePools pools;
    MgActorPool& scene = gDropCatchSparkles.scene.actors;
    MgActorPool& hud = gDropCatchSparkles.hud.actors;
    // A stunned player: x offset 20, y 30 above its first attachment point, one frame's life.
    ModelObject& player = gDropCatchModels.players[1];
    player.position = {-47, -100, 0};
    player.attach[0] = AttachPoint{1, Vec3f{-47, -90, 0}};
    P(1).pose = 13;
    DropCatch_UpdatePlayer(1);
    ASSERT_EQ(scene.count, 1);
    EXPECT_EQ(hud.count, 0);
    const MgActor& stun = *scene.newest;
    const auto& s = *static_cast<const MgFlipbook*>(stun.data);
    EXPECT_EQ(s.anchor, &player);
    EXPECT_FLOAT_EQ(stun.model.position.x, -27);
    EXPECT_FLOAT_EQ(stun.model.position.y, -100 + (-90 + 100 + 30));
    EXPECT_EQ(s.life, 1);
    EXPECT_EQ(stun.model.rotation.z % 512, 0);
    EXPECT_GE(stun.model.scale.x, 0.0f);
    EXPECT_LT(stun.model.scale.x, 7.2f);
    // A HUD icon stunned by the toss: 20 below its first attachment point, 20 nearer, one or two
    // frames; only the stunned slot sparkles.
    ModelObject& icon = gDropCatchModels.icons[2];
    icon.position = {-52, 56, 0};
    icon.attach[0] = AttachPoint{1, Vec3f{-52, 60, 0}};
    for (int p = 0; p < 4; p++) {
        gDropCatchToss[p].kind = -1;
        P(p).pose = p == 2 ? 13 : 1;
    }
    DropCatch_UpdateToss();
    ASSERT_EQ(hud.count, 1);
    const MgActor& dizzy = *hud.newest;
    const auto& d = *static_cast<const MgFlipbook*>(dizzy.data);
    EXPECT_EQ(d.anchor, &icon);
    EXPECT_FLOAT_EQ(dizzy.model.position.x, -52);
    EXPECT_FLOAT_EQ(dizzy.model.position.y, 56 + 60 - 20);
    EXPECT_FLOAT_EQ(dizzy.model.position.z, -20);
    EXPECT_TRUE(d.life == 1 || d.life == 2) << d.life;
    EXPECT_LT(dizzy.model.scale.x, 1.8f);
    DropCatch_ResetGame();
    EXPECT_EQ(hud.count, 0);
    EXPECT_EQ(scene.count, 1) << "the players' sparkles run out by themselves";
    // Once the overlay has ended its pools are gone: nothing spawns.
    DropCatch_EndSparkles();
    DropCatch_UpdateToss();
    EXPECT_EQ(hud.count, 0);
}

TEST_F(DropCatch, CameraFacingTurns) {
    int16_t out[2];
    DropCatch_FacingAngles(0x1000, 0x4000, false, out);
    EXPECT_EQ(out[0], 0x3000);
    EXPECT_EQ(out[1], 0x2000);
    DropCatch_FacingAngles(0x1000, 0x4000, true, out);
    EXPECT_EQ(out[0], -0x3000);
    EXPECT_EQ(out[1], int16_t(0xA000));
}

}  // namespace

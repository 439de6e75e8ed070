// The lane race's rules on records set up by hand (no overlay run): what each object kind does to a
// runner in and out of a boost, the slowing patch's speed factor, the boost's end, the push under
// auto-scroll, finishing on one frame, ranks, the computer runners' profiles, pass columns, targets
// and the snap onto the column, the traps' frames, the floor's rows and blocks,
// the rival indicators, and the state dump.
// Among them: the slowing patch's 0.3 and 0.4, two and four finishers on one frame, shared ranks,
// the trap's and the rank and rival-number callbacks, the gate set through the start sweep and at
// the finish.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "data/minigame.h"
#include "fragments/lane_race/lane_race.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/vectors.h"
#include "kernel/input.h"
#include "kernel_testing.h"
#include "models/scene_graph.h"
#include "testing/MiniGameHarness.h"

extern "C" void gu_random_set_seed(u32 seed);

namespace {

LaneRaceRunner& R(int i) {
    return gLaneRaceRunners[i];
}
LaneRaceObject& O(int i) {
    return gLaneRaceRunnerObjects[i];
}

class LaneRace : public Testing::MiniGameRulesTest {
protected:
    void SetUp() override {
        MiniGameRulesTest::SetUp();
        Rand_SetSeed(5);
        gu_random_set_seed(9);
        context_.humans = 1;
        context_.level = 3;
        gLaneRaceContext = &context_;
        gLaneRaceWorldScale[0] = 1.0f;
        gLaneRaceForwardSpeed[0] = 0.15f;
        gLaneRaceSideSpeed[0] = 0.05f;
        gLaneRaceScrollFactor[0] = 1.0f;
        gLaneRaceAutoScroll[0] = 1;
        gLaneRaceSpeedMode[0] = 1;
        gLaneRaceBoostSpeed[0] = 0.1f;
        gLaneRaceBoostSideSpeed[0] = 0.02f;
        gLaneRaceFinishLap[0] = 57;
        gLaneRaceFinishScroll[0] = 16.0f;
        gLaneRaceFinishDepth[0] = -250;
        gLaneRaceTrapChange[0] = 1;
        gLaneRaceFreeze[0] = 0;
        gLaneRaceRankStep[0] = 0.5f;
        for (int k = 0; k < 4; k++) {
            gLaneRaceRankTargets[k] = -270 - 10 * k;
        }
        for (int k = 0; k < 12; k++) {
            gLaneRaceSizes[2 * k] = 2.0f;
            gLaneRaceSizes[2 * k + 1] = 1.0f;
            for (int a = 0; a < 3; a++) {
                gLaneRaceKindScales[3 * k + a] = 0.5f;
            }
        }
        for (uint32_t& list : gLaneRaceSegments) {
            list = 0;  // no rows: nothing is generated behind the tests' backs
        }
        LaneRace_LoadWords();
        LaneRace_SetPlayers();
        gLaneRaceBanner = {};
        LaneRace_ResetRace();
        for (int k = 0; k < 4; k++) {
            O(k).x = gLaneRace.lane_centre[k];
            O(k).model = 206;
            R(k).segments = 20;
        }
        gLaneRaceState.state = 1;
    }
    // An object of `kind` in slot 0 of lane 0, `dz` ahead of the runner, at its x.
    LaneRaceEntry& Place(int32_t kind, float dz, int32_t value = 0) {
        LaneRaceEntry& e = gLaneRaceCourse[0][0];
        e = {-1, kind, 5, 7};
        LaneRaceObject& o = gLaneRaceCourseObjects[0][0];
        o.x = O(0).x;
        o.z = O(0).z + dz;
        o.value = value;
        return e;
    }
};

TEST_F(LaneRace, EachKindMetOutOfABoost) {
    const struct {
        int32_t kind, value;
        float dz;
        int32_t answer, state, kind_after, hop, pending;
        int32_t blocked;
    } cases[] = {
        {0, 0, 6, 1, 1, 0, 0, 0, -1},     // the patch: staggering, it stays
        {1, 0, 6, -1, 3, -1, 0, 0, -1},   // trip
        {2, 0, 6, -1, 4, -1, 0, 0, -1},
        {4, 0, 6, -1, 2, -1, 0, 0, -1},   // fall
        {7, 0, 10, -1, 6, 7, 0, 0, 0},    // a block met head-on
        {7, 0, 1, -1, 6, 7, 0, 0, 1},     // and from the side
        {9, 0, 6, -1, 5, -1, 0, 0, -1},   // dizzy
        {10, 0, 6, -1, 0, -1, 0, 1, -1},  // a boost item to start with
        {11, 10, 6, -1, 0, 11, 1, 0, -1}, // a trap rising: a hop
        {11, 20, 6, -1, 4, 11, 0, 0, -1}, // a trap up: a trip
        {11, 30, 6, 1, 0, 11, 0, 0, -1},  // a trap down: no contact
    };
    for (const auto& c : cases) {
        SetUp();
        LaneRaceEntry& e = Place(c.kind, c.dz, c.value);
        R(0).blocked_side = -1;
        EXPECT_EQ(LaneRace_CheckCollisions(0, 0.0f, -3.0f), c.answer) << c.kind << " " << c.value;
        EXPECT_EQ(R(0).state, c.state) << c.kind << " " << c.value;
        EXPECT_EQ(e.kind, c.kind_after) << c.kind << " " << c.value;
        EXPECT_EQ(R(0).hop, c.hop) << c.kind;
        EXPECT_EQ(R(0).boost_pending, c.pending) << c.kind;
        EXPECT_EQ(R(0).blocked_side, c.blocked) << c.kind << " " << c.dz;
    }
}

TEST_F(LaneRace, EachKindMetInABoost) {
    const struct {
        int32_t kind;
        int32_t state, boost, kind_after, hop, slowed, effect_mode;
    } cases[] = {
        {0, 0, 5, 0, 0, 1, 0},    // the patch slows, the boost goes on
        {1, 4, 0, -1, 0, 0, -1},  // a trip ends it
        {3, 0, 5, -1, 1, 0, 0},   // a hop over a hurdle
        {7, 0, 5, -1, 0, 0, 0},   // a block is broken
        {9, 0, 5, -1, 0, 0, 0},   // so is a sweeper
        {10, 0, 5, -1, 0, 0, 1},  // another item strengthens it
    };
    for (const auto& c : cases) {
        SetUp();
        LaneRaceEntry& e = Place(c.kind, 6.0f);
        R(0).boost = 5;
        const std::string hop = SoundLine("Sound_PlayForSide", kSoundRequestLaneRaceHop, 0);
        const int hops = KernelTesting::Recorder::Get().Count(hop);
        EXPECT_EQ(LaneRace_CheckCollisions(0, 0.0f, -3.0f), 1) << c.kind;
        EXPECT_EQ(R(0).state, c.state) << c.kind;
        EXPECT_EQ(R(0).boost, c.boost) << c.kind;
        EXPECT_EQ(e.kind, c.kind_after) << c.kind;
        EXPECT_EQ(R(0).hop, c.hop) << c.kind;
        EXPECT_EQ(R(0).slowed, c.slowed) << c.kind;
        EXPECT_EQ(R(0).effect_mode, c.effect_mode) << c.kind;
        EXPECT_EQ(KernelTesting::Recorder::Get().Count(hop) - hops, c.hop) << c.kind;
    }
}

TEST_F(LaneRace, TheSlowingPatchCutsTheSpeedFactor) {
    // Staggering through it: 0.3 and the rise of 0.1 in the same frame; in a boost 0.3 and no rise.
    for (int boost : {0, 5}) {
        SetUp();
        Place(0, boost == 0 ? 6.0f : 16.0f);  // the test point leads by twice the step
        R(0).boost = boost;
        R(0).progress = 20.0f;
        R(0).boost_end = 90.0f;
        O(0).ended = 0;
        LaneRace_UpdateRunner(0);
        EXPECT_NEAR(R(0).speed_factor, boost == 0 ? 0.4f : 0.3f, 1e-6f) << boost;
        EXPECT_EQ(R(0).slowed, boost == 0 ? 0 : 1);
    }
}

TEST_F(LaneRace, ABoostRunsOutAtItsEnd) {
    R(0).boost = 4;
    R(0).speed_bonus = 0.1f;
    R(0).boost_end = 30.0f;
    R(0).progress = 29.0f;
    LaneRace_UpdateRunner(0);
    EXPECT_EQ(R(0).effect_mode, 0);
    EXPECT_GT(R(0).speed_bonus, 0.0f);
    R(0).progress = 30.5f;
    R(0).effect_mode = 0;
    O(0).ended = 0;
    LaneRace_UpdateRunner(0);
    EXPECT_EQ(R(0).effect_mode, -1);
    EXPECT_EQ(R(0).side_bonus, 0.0f);
    EXPECT_NEAR(R(0).speed_bonus, 0.0f, 1e-6f);  // -0.01, risen again by 0.01
}

TEST_F(LaneRace, AutoScrollPushesComputersAtMinusThirtyAndHumansByTheirStick) {
    // Slot 0 is the human, slot 1 a computer; the forward step is (speed) x f and scrolls the lane.
    const struct {
        int32_t slot;
        float stick_y;
        float f;
    } cases[] = {{1, 0.0f, -30.0f}, {1, 60.0f, -30.0f}, {0, 0.0f, -30.0f}, {0, 30.0f, -20.0f}, {0, -60.0f, -50.0f}};
    for (const auto& c : cases) {
        SetUp();
        pads_[c.slot].y = c.stick_y;
        const float before = R(c.slot).scroll;
        LaneRace_UpdateRunner(c.slot);
        EXPECT_NEAR(R(c.slot).scroll - before, -0.15f * c.f, 1e-4f) << c.slot << " " << c.stick_y;
    }
}

TEST_F(LaneRace, FinishersOnOneFrameShareTheWin) {
    const auto cross = [](int slot) {
        R(slot).lap = 58;
        R(slot).scroll = 17.0f;
        O(slot).z = -240.0f;
        LaneRace_TestFinish(slot);
    };
    // Two on frame 100, the others later: both of the first win.
    gLaneRaceState.play_frames = 100;
    cross(2);
    cross(0);
    gLaneRaceState.play_frames = 130;
    cross(1);
    gLaneRaceState.play_frames = 131;
    cross(3);
    LaneRace_UpdateRanks();
    EXPECT_EQ(R(0).rank, 1);
    EXPECT_EQ(R(2).rank, 1);
    EXPECT_EQ(R(1).rank, 3);
    EXPECT_EQ(R(3).rank, 4);
    EXPECT_EQ(gLaneRaceState.last_finisher, 3);
    for (int k : {0, 1, 2}) {
        R(k).state = 11;
    }
    LaneRace_EndFinishRun(3);
    EXPECT_EQ(R(0).winner, 1);
    EXPECT_EQ(R(2).winner, 1);
    EXPECT_EQ(R(1).winner, 0);
    EXPECT_EQ(gLaneRaceState.no_winner, 0);
    EXPECT_EQ(gLaneRaceState.state, 14);
    EXPECT_FALSE(LaneRace_RanksShown());

    // All four on one frame: nobody wins.
    SetUp();
    gLaneRaceState.play_frames = 50;
    for (int k = 0; k < 4; k++) {
        cross(k);
    }
    LaneRace_UpdateRanks();
    LaneRace_EndFinishRun(gLaneRaceState.last_finisher);
    for (int k = 0; k < 4; k++) {
        EXPECT_EQ(R(k).rank, 1);
        EXPECT_EQ(R(k).winner, 0);
    }
    EXPECT_EQ(gLaneRaceState.no_winner, 1);
}

TEST_F(LaneRace, RanksAreSharedAndFinishersKeepTheirProgressAboveTheRace) {
    const float progress[4] = {40.0f, 55.0f, 40.0f, 10.0f};
    for (int k = 0; k < 4; k++) {
        R(k).progress = progress[k];
    }
    LaneRace_UpdateRanks();
    EXPECT_EQ(R(1).rank, 1);
    EXPECT_EQ(R(0).rank, 2);
    EXPECT_EQ(R(2).rank, 2);
    EXPECT_EQ(R(3).rank, 4);
    R(1).lap = 58;
    R(1).scroll = 17.0f;
    O(1).z = -240.0f;
    LaneRace_TestFinish(1);
    EXPECT_FLOAT_EQ(R(1).progress, 117.0f);
    EXPECT_EQ(R(1).state, 12);
    // Four at 0 are all first.
    SetUp();
    LaneRace_UpdateRanks();
    for (int k = 0; k < 4; k++) {
        EXPECT_EQ(R(k).rank, 1);
    }
}

TEST_F(LaneRace, ComputerProfilesByStrength) {
    const struct {
        uint8_t level;
        float look_lo, look_hi, gain_lo, limit_lo;
        int32_t passes;
    } cases[] = {{3, 250, 300, 1.5f, 4.0f, 4}, {2, 200, 250, 1.3f, 3.5f, 3}, {1, 150, 200, 1.15f, 2.8f, 2},
                 {0, 120, 170, 1.0f, 2.2f, 1}};
    for (const auto& c : cases) {
        context_.level = c.level;
        context_.humans = 0;
        LaneRace_SetPlayers();
        LaneRace_InitCpuProfiles();
        for (int k = 0; k < 4; k++) {
            const LaneRaceCpu& p = gLaneRaceCpu[k];
            EXPECT_EQ(gLaneRaceStrength[k], 4 - c.level);
            EXPECT_GE(p.lookahead, c.look_lo);
            EXPECT_LT(p.lookahead, c.look_hi);
            EXPECT_EQ(p.pass_count, c.passes);
            EXPECT_GE(p.steer_gain, c.gain_lo);
            EXPECT_GE(p.angle_limit, c.limit_lo);
            EXPECT_GE(p.pattern, 0);
            EXPECT_LE(p.pattern, 3);
            EXPECT_TRUE(p.wander_side == 1 || p.wander_side == -1);
            EXPECT_EQ(p.target, 0);
        }
    }
    // A human slot keeps pattern -1 and gets no profile.
    context_.humans = 1;
    gLaneRaceCpu[0] = {};
    LaneRace_SetPlayers();
    LaneRace_InitCpuProfiles();
    EXPECT_EQ(gLaneRaceCpu[0].pattern, -1);
    EXPECT_EQ(gLaneRaceCpu[0].lookahead, 0.0f);
}

TEST_F(LaneRace, PassColumnsOfMapsSevenAndEightLateRoutesAndAfterAFinish) {
    const uint8_t pass[3] = {4, 9, 14};
    for (int32_t& word : gLaneRacePassTables) {
        word = 0;  // tables A and B never met: B is the column
    }
    gLaneRaceCpu[1].late_route = 0;
    EXPECT_EQ(LaneRace_PassColumn(1, 5, pass), 9);
    for (int choice = 0; choice < 3; choice++) {
        R(1).group_pass = choice;
        EXPECT_EQ(LaneRace_PassColumn(1, 28 + choice, pass), pass[choice]) << choice;
    }
    gLaneRaceCpu[1].late_route = 1;
    R(1).progress = 30.0f;
    EXPECT_EQ(LaneRace_PassColumn(1, 5, pass), 14);
    R(1).progress = 51.0f;
    EXPECT_EQ(LaneRace_PassColumn(1, 5, pass), 4);
    gLaneRaceCpu[1].late_route = 0;
    gLaneRaceState.finishers = 1;
    EXPECT_EQ(LaneRace_PassColumn(1, 5, pass), 4);
    // A human's draw is made but reads no table.
    const uint32_t seed = Rand_GetSeed();
    EXPECT_EQ(LaneRace_PassColumn(0, 5, pass), 4);
    EXPECT_NE(Rand_GetSeed(), seed);
}

TEST_F(LaneRace, AStrengthFourRunnerBoostingAimsAtTheFirstObjectInRingOrder) {
    const auto setup = [](int32_t strength) {
        gLaneRaceStrength[1] = strength;
        gLaneRaceCpu[1].lookahead = 300.0f;
        gLaneRaceCpu[1].late_route = 0;
        gLaneRaceCpu[1].target = kLaneRaceNoTarget;
        R(1).rank = 2;
        for (int i = 0; i < 60; i++) {
            gLaneRaceCourse[1][i].kind = -1;
        }
        gLaneRaceCourse[1][3].kind = 1;
        gLaneRaceCourseObjects[1][3].z = O(1).z + 200.0f;
        gLaneRaceCourse[1][7].kind = 2;
        gLaneRaceCourseObjects[1][7].z = O(1).z + 50.0f;
    };
    setup(4);
    EXPECT_EQ(LaneRace_CpuPickTarget(1), 3);
    setup(1);
    EXPECT_EQ(LaneRace_CpuPickTarget(1), 7);
    // Nothing in the window: the target is kept.
    gLaneRaceCourse[1][3].kind = gLaneRaceCourse[1][7].kind = -1;
    gLaneRaceCpu[1].target = 12;
    EXPECT_EQ(LaneRace_CpuPickTarget(1), 12);
}

TEST_F(LaneRace, ASteeringRunnerSnapsOntoItsColumn) {
    LaneRaceEntry& e = gLaneRaceCourse[1][4];
    e = {-1, 1, 10, 0};
    gLaneRaceCourseObjects[1][4].z = O(1).z + 3.0f;
    gLaneRaceCpu[1].target = 4;
    gLaneRaceCpu[1].steer_gain = 1.0f;
    gLaneRaceCpu[1].angle_limit = 100.0f;
    const float column_x = 10.0f * gLaneRace.unit + R(1).lane_left;
    // Still short of the column, coming from its left: steered toward it, not snapped.
    O(1).x = column_x - 4.0f;
    LaneRaceScratch scratch{};
    gLaneRaceCpu[1].side = 0;
    gLaneRaceCpu[1].side_copy = 1;
    LaneRace_CpuSteerToColumn(1, scratch);
    EXPECT_EQ(gLaneRaceCpu[1].side, 1);
    EXPECT_GT(gLaneRaceCpu[1].steer, 0);
    EXPECT_EQ(scratch.passed, 0);
    // Across it since the last frame: put exactly on it.
    O(1).x = column_x + 0.5f;
    gLaneRaceCpu[1].side = 0;
    LaneRace_CpuSteerToColumn(1, scratch);
    EXPECT_EQ(scratch.passed, 1);
    EXPECT_FLOAT_EQ(O(1).x, column_x);
    // Too far behind the object in depth: no snap.
    scratch.passed = 0;
    gLaneRaceCpu[1].side_copy = 1;
    O(1).x = column_x + 0.5f;
    O(1).z = gLaneRaceCourseObjects[1][4].z + 2.5f * gLaneRace.unit;
    LaneRace_CpuSteerToColumn(1, scratch);
    EXPECT_EQ(scratch.passed, 0);
}

TEST_F(LaneRace, SceneRules) {
    // The trap opens over frames 0..5 and closes back; it rests from 36 and starts again at 72.
    const struct {
        int32_t v, frame;
    } traps[] = {{0, 0}, {3, 1}, {17, 5}, {18, 5}, {30, 1}, {35, 0}, {40, 0}, {72, 0}};
    for (const auto& c : traps) {
        int32_t v = c.v;
        EXPECT_EQ(LaneRace_TrapFrame(v, false), c.frame) << c.v;
        if (c.v < 36) {
            EXPECT_EQ(v, c.v + 1);
        } else if (c.v < 72) {
            EXPECT_TRUE(v == c.v + 1 || v == c.v + 2);
        } else {
            EXPECT_EQ(v, 1);
        }
        v = c.v;
        LaneRace_TrapFrame(v, true);
        EXPECT_EQ(v, c.v >= 72 ? 0 : c.v);
    }
    // The floor's rows follow scroll; its blocks step with lap and wrap within the sprite.
    for (int i = 0; i < 16; i++) {
        gLaneRaceFloorRows[i] = float(i / 4) * 0.25f;
    }
    R(2).scroll = 3.5f;
    int32_t rows[16];
    LaneRace_FloorRows(2, rows);
    EXPECT_EQ(rows[0], 112);
    EXPECT_EQ(rows[15], 136);
    R(2).lap = 6;
    EXPECT_EQ(LaneRace_FloorBlock(2, 0, 8), 6);
    EXPECT_EQ(LaneRace_FloorBlock(2, 3, 8), 1);
    EXPECT_EQ(LaneRace_FloorBlock(2, 3, 0), 0);
    // A rival indicator shows the other runner's distance; beyond 600 it is parked at -5000.
    gLaneRaceRivalTable[0] = 1;
    R(0).lap = 10;
    R(0).scroll = 0.0f;
    R(1).lap = 10;
    R(1).scroll = 24.0f;
    R(1).lane_offset = 7.0f;
    LaneRace_UpdateRivalIndicator(0);
    EXPECT_NEAR(gLaneRaceRivals[0].z, O(1).z + 24.0f / 0.12f, 0.01f);
    EXPECT_FLOAT_EQ(gLaneRaceRivals[0].x, gLaneRace.lane_centre[0] + 7.0f);
    R(1).lap = 13;
    LaneRace_UpdateRivalIndicator(0);
    EXPECT_EQ(gLaneRaceRivals[0].z, -5000.0f);
}

// The gate set stands from the start sweep's first step until the sweep has turned the camera,
// and again from the finish camera's first step.
TEST_F(LaneRace, TheGateSetStandsThroughTheStartSweepAndAgainAtTheFinish) {
    const auto shown = [] {
        std::vector<int32_t> files;
        for (const LaneRaceObject& gate : gLaneRaceGates) {
            files.push_back(gate.model);
        }
        return files;
    };
    const std::vector<int32_t> none(7, -1), set = {132, 134, 133, 135, 136, 137, 138};
    LaneRace_ShowGates(false);
    gLaneRaceState.camera_phase = 0;
    LaneRace_UpdateStartSweep();
    EXPECT_EQ(shown(), set);
    int32_t steps = 0;
    while (gLaneRaceState.camera_phase == 2 && steps < 1000) {
        LaneRace_UpdateStartSweep();
        steps++;
        if (gLaneRaceState.camera_phase == 2) {
            ASSERT_EQ(shown(), set) << steps;
        }
    }
    EXPECT_EQ(steps, 75);  // the sweep counter from 192 past 266
    EXPECT_EQ(shown(), set);
    LaneRace_UpdateStartSweep();
    EXPECT_EQ(shown(), none);
    EXPECT_EQ(gLaneRaceState.camera_phase, 4);
    gLaneRaceState.camera_phase = 0;
    LaneRace_UpdateFinishCamera();
    EXPECT_EQ(shown(), set);
}

// The callbacks the scene draws: the trap counts on its own object only while not frozen; the rank
// and rival-number sprites draw while the race runs and move away to -5000 from the finish on.
TEST_F(LaneRace, SceneCallbacks) {
    std::vector<Gfx> list(256);
    const auto emitted = [&](uint32_t w0) {
        std::vector<uint64_t> words;
        for (Gfx* g = list.data(); g < gGfxWritePos; g++) {
            if (g->w0 == w0) {
                words.push_back(g->w1);
            }
        }
        return words;
    };
    gGfxWritePos = list.data();
    gLaneRaceCourseObjects[2][7].value = 20;
    gLaneRaceCourseObjects[2][8].value = 20;
    gSceneCurrentObject = &gLaneRaceCourseModels[2][7];
    LaneRace_DrawTrap(5, nullptr);
    EXPECT_EQ(gLaneRaceCourseObjects[2][7].value, 21);
    EXPECT_EQ(gLaneRaceCourseObjects[2][8].value, 20);
    EXPECT_EQ(emitted(0xFCFFFFFFu).at(0), 0xFFFCF238u);
    gLaneRaceFreeze[0] = 1;
    LaneRace_DrawTrap(5, nullptr);
    EXPECT_EQ(gLaneRaceCourseObjects[2][7].value, 21);
    gLaneRaceFreeze[0] = 0;
    LaneRace_DrawTrap(2, nullptr);
    EXPECT_EQ(gLaneRaceCourseObjects[2][7].value, 21);

    ModelObject& rival = gLaneRaceRivalActors[4].model;
    ModelObject& marker = gLaneRaceMarkerActors[1].model;
    rival.position.z = marker.position.z = 100.0f;
    gLaneRaceState.show_ranks = 1;
    for (ModelObject* o : {&rival, &marker}) {
        gGfxWritePos = list.data();
        gSceneCurrentObject = o;
        (o == &rival ? LaneRace_DrawRivalNumber : LaneRace_DrawRank)(5, nullptr);
        EXPECT_GT(gGfxWritePos, list.data());
        EXPECT_EQ(o->position.z, 100.0f);
    }
    EXPECT_EQ(emitted(0xFCFF97FFu).size(), 0u);
    gGfxWritePos = list.data();
    gSceneCurrentObject = &rival;
    LaneRace_DrawRivalNumber(5, nullptr);
    EXPECT_EQ(emitted(0xFA000000u).at(0), 0xFFFFFF64u);
    EXPECT_EQ(emitted(0xFCFF97FFu).at(0), 0xFFFCFE38u);
    gLaneRaceState.show_ranks = 0;
    for (ModelObject* o : {&rival, &marker}) {
        gGfxWritePos = list.data();
        gSceneCurrentObject = o;
        (o == &rival ? LaneRace_DrawRivalNumber : LaneRace_DrawRank)(5, nullptr);
        EXPECT_EQ(gGfxWritePos, list.data());
        EXPECT_EQ(o->position.z, -5000.0f);
    }
    gSceneCurrentObject = nullptr;
    gGfxWritePos = nullptr;
}

TEST_F(LaneRace, TheStateDumpsTKeys) {
    gLaneRaceState.state = 13;
    gLaneRaceState.last_finisher = 2;
    R(0).progress = 12.345f;
    R(3).state = 12;
    R(2).recover = 9;
    R(1).rank = 3;
    int64_t v[4];
    ASSERT_TRUE(LaneRace_ReadStateValues("T_mode", v, 1));
    EXPECT_EQ(v[0], 13);
    ASSERT_TRUE(LaneRace_ReadStateValues("T_winner", v, 1));
    EXPECT_EQ(v[0], 2);
    ASSERT_TRUE(LaneRace_ReadStateValues("T_b388", v, 1));
    EXPECT_EQ(v[0], 1);
    ASSERT_TRUE(LaneRace_ReadStateValues("T_prog100", v, 4));
    EXPECT_EQ(v[0], 1234);
    ASSERT_TRUE(LaneRace_ReadStateValues("T_state", v, 4));
    EXPECT_EQ(v[3], 12);
    ASSERT_TRUE(LaneRace_ReadStateValues("T_flag8", v, 4));
    EXPECT_EQ(v[2], 9);
    ASSERT_TRUE(LaneRace_ReadStateValues("T_rank", v, 4));
    EXPECT_EQ(v[1], 3);
    EXPECT_FALSE(LaneRace_ReadStateValues("P_mode", v, 1));
}

}  // namespace

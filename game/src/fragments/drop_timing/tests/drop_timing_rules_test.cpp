// The drop-timing game's rules on records set up by hand (no overlay run): judging a press, whole
// scripted games of three drops with hand-computed totals, the false start's lock, the computer
// players' plans, the winners, the speeds, and the cartridge numbers that leave their tables.
// Also: a press judged by its frames from the target, the four-way tie and the pulsing mark, the
// fall speeds by strength and at 50 Hz, divisions by zero; a pose lasting until its animation has
// finished; the lanes' objects following the lanes and boards; the camera's look-at; a stopped
// object breaking on its press frame and its mark going at frame 15; the pieces' flight at 60 and
// 50 Hz and with the spin amount; only a false-starting lane's object flying off; the pre-game
// creatures looking up and getting ready; the state dump's keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "data/minigame.h"
#include "fragments/drop_timing/drop_timing.h"
#include "fragments/pulse_markers/pulse_markers.h"
#include "game_link.h"
#include "graphics/vectors.h"
#include "kernel/input.h"
#include "kernel/video.h"
#include "kernel_testing.h"
#include "pending_fakes.h"
#include "libultra/gu.h"
#include "models/animation.h"
#include "models/objects.h"
#include "models/scene_graph.h"
#include "testing/MiniGameHarness.h"

extern "C" void gu_random_set_seed(u32 seed);

namespace {

constexpr uint16_t kA = 0x8000;
constexpr int32_t kNoPress = 1000;
// Points by frames off the target: 20 exact, 17 one frame off, then two fewer a frame.
constexpr int32_t kPoints[16] = {20, 17, 15, 13, 11, 9, 7, 5, 3, 1, 1, 1, 1, 1, 1, 1};

FallTimingState& S() {
    return gFallTimingState;
}
FallTimingPlayer& P(int i) {
    return gFallTimingPlayers[i];
}
int32_t Exact() {
    return gFallTimingFramesToTop[0] + gFallTimingTargetOffset[0];
}

class DropTiming : public Testing::MiniGameRulesTest {
protected:
    void SetUp() override {
        MiniGameRulesTest::SetUp();
        Rand_SetSeed(7);
        gu_random_set_seed(11);
        context_.humans = 15;
        gFallTimingContext = &context_;
        gFallTimingState = {};
        gFallTimingFactor[0] = 1.0f;
        gFallTimingFreeze[0] = 0;
        gFallTimingFallConstant[0] = 4.9;
        gFallTimingDropMode[0] = 3;
        gFallTimingModelScale[0] = 1.0f;
        gFallTimingDropCount[0] = 3;
        gFallTimingFixedDelays[0] = 0;
        gFallTimingLosePoseAll[0] = 0;
        gFallTimingDropWait[0] = 0;
        for (int i = 0; i < 5; i++) {
            gFallTimingDropDelay[i] = 10;
            gFallTimingCpuScoreLimit[i] = 1000;
        }
        for (int i = 0; i < 16; i++) {
            gFallTimingPointsByFrames[i] = kPoints[i];
        }
        for (float& b : gFallTimingPieceBases) {
            b = 1.0f;
        }
        PulseMarker_HideAll(0);
        gFallTimingBanner = {};
        for (ModelObject& c : gFallTimingCreatureObjects) {
            c = {};
        }
    }
    void TearDown() override {
        for (InputPad*& pad : Input_PlayerPad) {
            pad = nullptr;
        }
        Video_SetFrameRateForTests(60);
    }
    void NewGame() {
        FallTiming_SetPlayers();
        FallTiming_ResetGame();
        S().state = 1;
        S().phase = -2;  // the countdown's end
        gFallTimingLocal.lane_shown = 1;
    }
    // One frame of play as the overlay runs it; `off[p]` is the frames before the target at which
    // player p presses A (kNoPress: never).
    void Frame(const int32_t off[4]) {
        FallTiming_UpdateDropTimer();
        for (int p = 0; p < 4; p++) {
            const bool now = S().phase == 1 && off[p] != kNoPress && S().drop_frame == Exact() - off[p];
            pads_[p].pressed = now ? kA : 0;
        }
        FallTiming_StepScene();
        FallTiming_StepHud();
        FallTiming_StepPlay();
    }
    // Drops with each player's offsets per drop, until the banner state; answers the frames run.
    int Play(const int32_t (*offsets)[4], int drops) {
        int frames = 0;
        while (S().state == 1 && frames < 20000) {
            Frame(offsets[S().round < drops ? S().round : drops - 1]);
            frames++;
        }
        return frames;
    }
};

TEST_F(DropTiming, APressIsJudgedByItsFramesFromTheTarget) {
    NewGame();
    gFallTimingTargetOffset[0] = 6;
    gFallTimingTargetDepth[0] = 150;
    ASSERT_EQ(gFallTimingFramesToTop[0], 14);
    ASSERT_EQ(gFallTimingWindowBottom[0], -307);
    const struct {
        int32_t off, rank, points, miss;
        SoundRequest sound;
    } cases[] = {
        {0, 3, 20, 0, kSoundRequestDropTimingPressOnTarget},
        {1, 1, 17, 0, kSoundRequestDropTimingPressNear},
        {3, 1, 13, 0, kSoundRequestDropTimingPressNear},
        {-1, 2, 17, -1, kSoundRequestDropTimingPressNear},
        {-4, 2, 11, -4, kSoundRequestDropTimingPressNear},
        {-5, 2, 9, -5, kSoundRequestDropTimingPressNear},
        {-6, 0, 0, -10, kSoundRequestDropTimingMiss},  // below the window bottom: a miss
        {20, 0, 0, -10, kSoundRequestDropTimingMiss},  // above the window top
    };
    for (const auto& c : cases) {
        P(0) = {};
        P(0).player_number = 5;
        S().drop_frame = Exact() - c.off;
        gFallTimingBallHeight[0] = 285;
        KernelTesting::Recorder::Get().Clear();
        FallTiming_JudgePress(0);
        EXPECT_EQ(P(0).rank, c.rank) << c.off;
        EXPECT_EQ(P(0).points, c.points) << c.off;
        EXPECT_EQ(P(0).miss_mark, c.miss) << c.off;
        EXPECT_EQ(KernelTesting::Recorder::Get().Count(SoundLine("Sound_PlayForSide", c.sound, 0)), 1) << c.off;
    }
    // The exact press's streak and the stopped object's cut.
    P(0) = {};
    P(0).exact_streak = 2;
    S().drop_frame = Exact();
    FallTiming_JudgePress(0);
    EXPECT_EQ(P(0).exact_streak, 3);
    EXPECT_EQ(P(0).press_frame, Exact() + 2);
    EXPECT_EQ(P(0).tex_split, 4096 - P(0).press_depth * 4096 / 389);
    S().drop_frame = Exact() + 1;
    FallTiming_JudgePress(0);
    EXPECT_EQ(P(0).exact_streak, 0);
}

TEST_F(DropTiming, AScriptedGameOfThreeDropsGivesTheHandComputedTotals) {
    NewGame();
    // Player 0 exact every drop; 1 one frame early; 2 exact, then one frame late twice; 3 never.
    const int32_t offsets[3][4] = {{0, 1, 0, kNoPress}, {0, 1, -1, kNoPress}, {0, 1, -1, kNoPress}};
    Play(offsets, 3);
    EXPECT_EQ(S().state, 9);
    EXPECT_EQ(S().phase, -3);
    EXPECT_EQ(S().round, 3);
    EXPECT_EQ(P(0).total, 60);
    EXPECT_EQ(P(1).total, 51);
    EXPECT_EQ(P(2).total, 18);
    EXPECT_EQ(P(3).total, 0) << "no press costs 10 a drop, never below 0";
    EXPECT_EQ(P(0).exact_streak, 3);
    EXPECT_EQ(P(0).result_pose, 2);
    for (int p = 1; p < 4; p++) {
        EXPECT_EQ(P(p).result_pose, 1);
    }
    auto& rec = KernelTesting::Recorder::Get();
    EXPECT_EQ(rec.Count(SoundLine("Sound_PlayWithOption", kSoundRequestDropTimingDropStart, 140)),
              2) << "every further drop";
    EXPECT_EQ(rec.Count(SoundLine("Sound_PlayWithOption", kSoundRequestFanfare3, 140)),
              3) << "somebody scored 20 in each drop";
    EXPECT_EQ(rec.Count(SoundLine("Sound_PlayForSide", kSoundRequestDropTimingPointsLand, 0)), 3);
    EXPECT_EQ(rec.Count("Music_Start 19"), 3);
}

TEST_F(DropTiming, AFalseStartLocksThePlayerToTheDropsEnd) {
    NewGame();
    // Player 0 presses on an early frame of the drop, with the ball still above the window, and
    // again on the target; player 1 presses on the target only.
    const int32_t first[4] = {kNoPress, 0, kNoPress, kNoPress};
    while (S().phase != 1) {
        Frame(first);
    }
    const int32_t early[4] = {Exact() - S().drop_frame, 0, kNoPress, kNoPress};
    Frame(early);
    EXPECT_EQ(P(0).false_start, 1);
    EXPECT_EQ(P(0).miss_mark, -10);
    const int32_t again[4] = {0, 0, kNoPress, kNoPress};
    while (S().round_end_state == 0) {
        Frame(again);
        EXPECT_NE(P(0).press_gate, -1);
    }
    Frame(again);  // the creatures see the round end begin
    EXPECT_EQ(P(0).false_start, 0);
    EXPECT_EQ(P(0).press_gate, -1);
    EXPECT_EQ(P(0).points, 0);
    EXPECT_EQ(P(1).points, 20);
}

TEST_F(DropTiming, ComputerPlansFollowTheirStrength) {
    // Frames of the plan relative to the exact frame, over many seeds: strength 1 never plans
    // before the window nor later than the target or the window's third frame, strength 4 within
    // five frames; a total above the
    // score limit plans two to seven frames late; other modes never press (the draw still made).
    const struct {
        int strength, temper, mode, limit, lo, hi;
    } cases[] = {
        {1, 0, 3, 1000, -14, 0}, {1, 4, 3, 1000, -14, 0}, {4, 0, 3, 1000, -5, 5},
        {4, 4, 3, 1000, -5, 5},  {3, 1, 3, -1, 2, 7},     {2, 0, 1, 1000, 0, 0},
    };
    for (const auto& c : cases) {
        for (uint32_t seed = 1; seed <= 60; seed++) {
            context_.humans = 14;  // player 0 a computer
            context_.level = uint8_t(4 - c.strength);
            NewGame();
            gFallTimingDropMode[0] = c.mode;
            gFallTimingCpuScoreLimit[c.strength] = c.limit;
            P(0).temper = c.temper;
            Rand_SetSeed(seed);
            gu_random_set_seed(seed * 3);
            FallTiming_PlanComputerPresses();
            const int32_t plan = P(0).cpu_press_frame;
            if (c.mode != 3) {
                Rand_SetSeed(seed);
                Rand_Next();
                EXPECT_EQ(plan, 0);
                EXPECT_EQ(gRandomSeed, [&] {
                    Rand_SetSeed(seed);
                    Rand_Next();
                    return gRandomSeed;
                }());
                continue;
            }
            const int32_t f = gFallTimingFramesToTop[0];
            if (c.strength == 1) {
                EXPECT_GE(plan, f) << " seed " << seed;
                EXPECT_LE(plan, std::max(Exact(), f + 3)) << " seed " << seed;
                continue;
            }
            EXPECT_GE(plan - Exact(), c.lo) << c.strength << " seed " << seed;
            EXPECT_LE(plan - Exact(), c.hi) << c.strength << " seed " << seed;
        }
    }
}

TEST_F(DropTiming, WinnersTiesAndThePulsingMark) {
    context_.kind = kMgKindBoard;
    NewGame();
    for (int p = 0; p < 4; p++) {
        P(p).total = 100;
    }
    FallTiming_ShowResult();
    for (int p = 0; p < 4; p++) {
        EXPECT_EQ(P(p).result_pose, 1) << "all level: nobody takes the win pose";
        EXPECT_NE(context_.players[p].flags & kMgWinner, 0) << "but all four win";
        EXPECT_EQ(PulseMarker_IsShown(p), 1);
    }
}

TEST_F(DropTiming, FallSpeedsByStrengthAndFrameRate) {
    const struct {
        uint8_t humans, level;
        int rate;
        float speed;
    } cases[] = {
        {15, 0, 60, 0.4f},  {15, 0, 50, 0.48f}, {14, 3, 60, 0.45f},
        {14, 0, 60, 0.3f},  {7, 1, 50, 0.42f},
    };
    for (const auto& c : cases) {
        context_.humans = c.humans;
        context_.level = c.level;
        Video_SetFrameRateForTests(c.rate);
        MgOverlay o{};
        o.pal_factor = 1.2f;
        gFallTimingFactor[0] = MgOverlay_FrameRateFactor(o);
        NewGame();
        EXPECT_FLOAT_EQ(gFallTimingFallSpeed[0], c.speed) << int(c.humans) << " " << int(c.level) << " " << c.rate;
    }
}

// The round plate between drops: up by the speed factor's 2 (rounded) a frame to 20 with music 18 on
// its 30th frame, shown once it passes 0, held, then away by the factor's 4 until it is below -69,
// hidden again at 0.
TEST_F(DropTiming, TheRoundPlateRisesHoldsAndLeaves) {
    struct Case {
        float factor;
        int last_y;
    };
    for (const Case& c : {Case{1.0f, -72}, Case{1.2f, -70}}) {
        KernelTesting::Recorder::Get().Clear();
        gFallTimingFactor[0] = c.factor;
        gFallTimingLocal = {};
        gFallTimingPlateY[0] = -70;
        S().plate_state = 5;
        FallTiming_StepPlate();
        ASSERT_EQ(S().plate_state, 0);
        int top = -1000, music_at = -1, shown_from = -1, shown_y = 0, hidden_from = -1, hidden_y = 0;
        for (int f = 1; f <= 200; f++) {
            FallTiming_StepPlate();
            top = std::max(top, gFallTimingPlateY[0]);
            if (music_at < 0 && KernelTesting::Recorder::Get().Count("Music_Start 18") == 1) {
                music_at = f;
            }
            if (shown_from < 0 && gFallTimingLocal.plate_shown == 1) {
                shown_from = f;
                shown_y = gFallTimingPlateY[0];
            }
            if (shown_from > 0 && hidden_from < 0 && gFallTimingLocal.plate_shown == 0) {
                hidden_from = f;
                hidden_y = gFallTimingPlateY[0];
            }
        }
        EXPECT_EQ(top, 20) << c.factor;
        EXPECT_EQ(music_at, 30) << c.factor;
        EXPECT_EQ(KernelTesting::Recorder::Get().Count("Music_Start 18"), 1);
        EXPECT_EQ(shown_y, 2) << "shown at the first height above 0";
        EXPECT_GT(hidden_from, shown_from);
        EXPECT_LE(hidden_y, 0);
        EXPECT_GT(hidden_y, -5 - 1) << "hidden on the way down at the first height of 0 or below";
        EXPECT_EQ(gFallTimingPlateY[0], c.last_y) << c.factor;
        EXPECT_EQ(S().plate_state, 2);
    }
}

// While a drop's figure slides in, the badge pulses (its step advancing, 0 after 9) for everybody in a
// game of fewer than five drops, else only for the players who scored 20; never in demo play.
TEST_F(DropTiming, TheBadgeShowsForEverybodyInShortGamesElseForTwenty) {
    struct Case {
        int drops;
        uint8_t kind;
        bool badge[4];
    };
    const Case cases[] = {{3, 0, {true, true, true, true}},
                          {5, 0, {true, false, false, true}},
                          {3, kMgKindDemo, {false, false, false, false}}};
    const int points[4] = {20, 17, 0, 20};
    for (const Case& c : cases) {
        KernelTesting::TheFakes().ResetList();
        gFallTimingDropCount[0] = c.drops;
        context_.kind = c.kind;
        S().round_end_state = 3;
        for (int p = 0; p < 4; p++) {
            P(p) = {};
            P(p).points = points[p];
            P(p).score_bar_y = 170;
            P(p).badge_frame = p == 3 ? 9 : 0;
        }
        FallTiming_DrawHud();
        for (int p = 0; p < 4; p++) {
            const int want = c.badge[p] ? (p == 3 ? 0 : 1) : (p == 3 ? 9 : 0);
            EXPECT_EQ(P(p).badge_frame, want) << "drops " << c.drops << " kind " << int(c.kind) << " player " << p;
        }
    }
    context_.kind = 0;
}

// A pose gives way to the next only once the creature's animation has finished; a creature without
// an animation moves on at once. Looking up (2) leads to ready (1).
TEST_F(DropTiming, APoseLastsUntilItsAnimationHasFinished) {
    NewGame();
    struct {
        uint16_t words[12];
    } header{};
    header.words[5] = 10;  // ten frames
    for (int p = 0; p < 4; p++) {
        P(p).pose = 2;
        P(p).pose_restart = 0;
    }
    ModelObject& c = gFallTimingCreatureObjects[1];
    Anim_Start(&c, 2, reinterpret_cast<uint64_t>(&header), 0x10000);
    c.anim.position = 5 << 16;
    FallTiming_StepScene();
    EXPECT_EQ(P(1).pose, 2) << "frame 5 of 10";
    EXPECT_EQ(P(0).pose, 1) << "no animation";
    EXPECT_EQ(P(0).pose_restart, 1);
    c.anim.position = 9 << 16;
    FallTiming_StepScene();
    EXPECT_EQ(P(1).pose, 1) << "the last frame";
    c = {};
}

// The lanes' objects follow the lanes: between drops a cap sits 5 below and a holder 60 above its
// lane's height, in a drop both at it; the falling object is at the fall's height, on its board
// while the boards come and go, and stays where it was after a false start.
TEST_F(DropTiming, TheLanesObjectsFollowTheLanesAndTheBoards) {
    NewGame();
    gFallTimingWindowHeight[0] = 300;
    const struct {
        int32_t phase, round_end, false_start;
        float cap, holder, faller;
    } cases[] = {
        {-2, 0, 0, 95, 160, 70},  // between drops
        {1, 0, 0, 100, 100, 70},  // dropping
        {1, 0, 2, 100, 100, -7},  // after a false start
        {1, 2, 0, 100, 100, -80 + 150 + 27},  // the boards come in
        {1, 3, 0, 100, 100, -7},  // shown: left where it was
    };
    for (const auto& c : cases) {
        S().phase = c.phase;
        S().round_end_state = c.round_end;
        gFallTimingLaneY[2] = 100;
        gFallTimingLocal.faller_y[2] = 70;
        gFallTimingLocal.board_y[2] = -80;
        P(2).false_start = c.false_start;
        gFallTimingFallerObjects[2].position.y = -7;
        FallTiming_PlaceLaneObjects();
        EXPECT_EQ(gFallTimingCapObjects[2].position.y, c.cap) << c.phase << " " << c.round_end;
        EXPECT_EQ(gFallTimingHolderObjects[2].position.y, c.holder) << c.phase << " " << c.round_end;
        EXPECT_EQ(gFallTimingFallerObjects[2].position.y, c.faller) << c.phase << " " << c.round_end;
        EXPECT_EQ(gFallTimingBoardObjects[2].position.y, -80);
    }
}

// An exact press stops the lane's object: on the drop frame of the press frame (two after the
// press) the object breaks in two and its rank mark shows; the object itself is emptied on the next
// frame. A shown rank mark goes once its animation reaches frame 15.
TEST_F(DropTiming, AStoppedObjectBreaksOnItsPressFrameAndItsMarkGoesAtFrame15) {
    NewGame();
    const int32_t exact[4] = {kNoPress, 0, kNoPress, kNoPress};
    while (P(1).press_frame == 10000 && S().state == 1) {
        Frame(exact);
    }
    ASSERT_EQ(P(1).rank, 3);
    GraphNode stand_in{};
    ModelObject& faller = gFallTimingFallerObjects[1];
    faller = {};
    Obj3D_Init(&faller, 0, -1, &stand_in);
    int32_t emptied_at = -1;
    while (emptied_at < 0 && S().drop_frame < P(1).press_frame + 5) {
        const int32_t seen = S().drop_frame;
        Frame(exact);
        if (faller.node.first_child == nullptr) {
            emptied_at = seen;
        }
    }
    EXPECT_EQ(emptied_at, P(1).press_frame + 1);

    struct {
        uint16_t words[12];
    } header{};
    header.words[5] = 20;
    ModelObject& mark = gFallTimingRankObjects[2];
    mark = {};
    Obj3D_Init(&mark, 0, 130, &stand_in);
    Anim_Start(&mark, 0, reinterpret_cast<uint64_t>(&header), 0x10000);
    for (int32_t frame : {14, 15}) {
        mark.anim.position = frame << 16;
        FallTiming_StepPieces(2);
        EXPECT_EQ(mark.node.first_child != nullptr, frame < 15) << frame;
    }
    faller = {};
    mark = {};
}

// The pieces fly apart until the round end begins: the first falls from its start height, the
// second rises to its peak and falls while it drifts back and turns; both twice as fast in spin
// with the spin amount 2 and `swayOn`. At 50 Hz the fall is 1.2 times as steep.
TEST_F(DropTiming, ThePiecesFlyApartUntilTheRoundEnd) {
    const struct {
        float factor;
        int32_t sway_on;
        float y0[2], z1[2], y1[2];
        int16_t turn_z[2];
    } cases[] = {
        {1.0f, 0, {98.236f, 92.944f}, {40.1764f, 40.7056f}, {60.2f, 66.8f}, {-256, -512}},
        {1.2f, 0, {97.8832f, 91.5328f}, {40.21168f, 40.84672f}, {58.24f, 66.16f}, {-256, -512}},
        {1.0f, 1, {98.236f, 92.944f}, {40.1764f, 40.7056f}, {60.2f, 66.8f}, {-512, -1024}},
    };
    GraphNode stand_in{};
    for (const auto& c : cases) {
        NewGame();
        gFallTimingFactor[0] = c.factor;
        gFallTimingSwayOn[0] = c.sway_on;
        gFallTimingSwaySpin[0] = 0;
        gFallTimingSwaySpin[1] = 2;
        gFallTimingFlightClocks[2] = 0;
        FallTimingPlayer& p = P(2);
        p.piece_y0 = 100;
        p.piece_y1 = 50;
        p.piece_peak_time = 2;
        p.piece_depth_div = 10;
        p.piece_spin = 1;
        p.piece_side = -1;
        gFallTimingFallerObjects[2].position.z = 40;
        ModelObject* pieces = gFallTimingPieceObjects[2];
        pieces[0] = {};
        pieces[1] = {};
        Obj3D_Init(&pieces[0], 0, -1, &stand_in);
        for (int n = 0; n < 2; n++) {
            FallTiming_StepFlights();
            EXPECT_NEAR(pieces[0].position.y, c.y0[n], 1e-3) << c.factor << " " << n;
            EXPECT_NEAR(pieces[1].position.z, c.z1[n], 1e-3) << c.factor << " " << n;
            EXPECT_NEAR(pieces[1].position.y, c.y1[n], 1e-3) << c.factor << " " << n;
            EXPECT_EQ(pieces[1].rotation.x, 128 * (n + 1)) << c.factor << " " << n;
            EXPECT_EQ(pieces[1].rotation.z, c.turn_z[n]) << c.factor << " " << n;
        }
        S().round_end_state = 1;
        FallTiming_StepFlights();
        EXPECT_NEAR(gFallTimingFlightClocks[2], 1.8f, 1e-4) << "the clock runs on";
        EXPECT_NEAR(pieces[0].position.y, c.y0[1], 1e-3) << "the pieces stand still";
        gFallTimingFreeze[0] = 1;
        FallTiming_StepFlights();
        EXPECT_NEAR(gFallTimingFlightClocks[2], 1.8f, 1e-4) << "frozen";
        gFallTimingFreeze[0] = 0;
        pieces[0] = {};
        pieces[1] = {};
    }
    gFallTimingSwayOn[0] = 0;
}

// After a false start only that lane's object flies off: up past the window and away, swaying by
// the sway amount and drifting out (lanes 1 and 4 wide, 2 and 3 narrow; 1 and 2 to the left).
TEST_F(DropTiming, AfterAFalseStartOnlyThatLanesObjectFliesOff) {
    NewGame();
    gFallTimingSwayOn[0] = 1;
    gFallTimingSwaySpin[0] = 2;
    const struct {
        int lane;
        float dx, dz;
    } cases[] = {{0, -2.096333f, 1.277967f}, {2, 0.416714f, 2.419537f}};
    for (const auto& c : cases) {
        ModelObject& faller = gFallTimingFallerObjects[c.lane];
        faller.position = {10, 0, 40};
        faller.rotation.y = 3;
        gFallTimingFlightClocks[c.lane] = 0;
        P(c.lane).false_start = 2;
    }
    gFallTimingFallerObjects[1].position = {10, 70, 40};
    FallTiming_StepFlights();
    for (const auto& c : cases) {
        const ModelObject& faller = gFallTimingFallerObjects[c.lane];
        EXPECT_NEAR(faller.position.y, 245.516f, 1e-3) << c.lane;
        EXPECT_NEAR(faller.position.x, 10 + c.dx, 1e-3) << c.lane;
        EXPECT_NEAR(faller.position.z, 40 + c.dz, 1e-3) << c.lane;
        EXPECT_EQ(faller.rotation.x, 2 * 64 + 3) << c.lane;
    }
    EXPECT_EQ(gFallTimingFallerObjects[1].position.y, 70) << "the other lanes keep falling";
    EXPECT_EQ(gFallTimingFallerObjects[1].position.x, 10);
    gFallTimingSwayOn[0] = 0;
    for (ModelObject& f : gFallTimingFallerObjects) {
        f = {};
    }
}

// On the way from the page to play a pre-game creature looks up at speed 3.0 (pose 2), then gets
// ready (pose 1) once that has finished; model file 55's creature waits until its animation has
// passed frame 6 and ends with its step sound and speed 2.0.
TEST_F(DropTiming, ThePreGameCreaturesLookUpAndGetReady) {
    struct {
        uint16_t words[12];
    } header{};
    header.words[5] = 20;
    const struct {
        int32_t model, pose, frame;
        int32_t pose_after, step;
        bool sound;
    } cases[] = {
        {179, 0, 3, 2, 0x30000, false}, {179, 2, 19, 1, 0x10000, false},
        {55, 0, 6, 0, 0x10000, false},  {55, 0, 7, 2, 0x30000, false},
        {55, 2, 19, 1, 0x20000, true},  {122, 2, 10, 2, 0x10000, false},
    };
    for (const auto& c : cases) {
        KernelTesting::Recorder::Get().Clear();
        for (int i = 0; i < 4; i++) {
            P(i).creature_model = 122;
            P(i).pose = 1;
        }
        P(3).creature_model = c.model;
        P(3).pose = c.pose;
        ModelObject& o = gFallTimingPreGameObjects[3];
        o = {};
        Anim_Start(&o, 0, reinterpret_cast<uint64_t>(&header), 0x10000);
        o.anim.position = c.frame << 16;
        FallTiming_StepIntroToPlay();
        EXPECT_EQ(P(3).pose, c.pose_after) << c.model << " " << c.pose << " " << c.frame;
        EXPECT_EQ(o.anim.step, c.step) << c.model << " " << c.pose << " " << c.frame;
        EXPECT_EQ(KernelTesting::Recorder::Get().Count(SoundLine("Sound_PlayForSide", kSoundRequestDropTimingStep, 3)),
                  c.sound ? 1 : 0) << c.model;
    }
    gFallTimingPreGameObjects[3] = {};
}

TEST(DropTimingScene, TheCameraLooksAcrossAtItsOwnHeight) {
    CameraNode camera{};
    gFallTimingState.camera_eye_x = 30;
    gFallTimingState.camera_eye_z = 760;
    gFallTimingCameraY[0] = 150;
    FallTiming_SetCamera(2, &camera.node);
    EXPECT_EQ(camera.fov, 45.0f);
    EXPECT_EQ(camera.near_plane, 100.0f);
    EXPECT_EQ(camera.far_plane, 12800.0f);
    EXPECT_EQ(camera.eye.x, 30);
    EXPECT_EQ(camera.eye.y, 150);
    EXPECT_EQ(camera.eye.z, 760);
    EXPECT_EQ(camera.target.x, 0);
    EXPECT_EQ(camera.target.y, 150);
    EXPECT_EQ(camera.target.z, 0);
}

TEST_F(DropTiming, CartridgeNumbersThatLeaveTheirTablesOrDivideByZero) {
    // A drop order entry past the delay table, a preset row past its 12: entry 0, one line a game.
    gFallTimingFixedDelays[0] = 1;
    NewGame();
    gFallTimingDropOrder[0] = 9;
    gFallTimingDropDelay[0] = 3;
    S().phase = -1;
    for (int p = 0; p < 4; p++) {
        P(p).pose = 1;
    }
    testing::internal::CaptureStderr();
    for (int n = 0; n < 3; n++) {
        FallTiming_UpdateDropTimer();
    }
    EXPECT_EQ(S().phase, -1);
    FallTiming_UpdateDropTimer();
    EXPECT_EQ(S().phase, 1) << "the drop waits entry 0's 3 frames";
    gFallTimingDropMode[0] = 1;
    S().round = 12;
    FallTiming_SetRoundGeometry();
    const std::string log = testing::internal::GetCapturedStderr();
    size_t lines = 0;
    for (size_t at = log.find("[minigame]"); at != std::string::npos; at = log.find("[minigame]", at + 1)) {
        lines++;
    }
    EXPECT_EQ(lines, 1u) << log;
    EXPECT_EQ(gFallTimingWindowHeight[0], gFallTimingPresets[1]);

    // A window too small for the target's modulus: the base offset, the draw still made.
    gFallTimingDropMode[0] = 3;
    gFallTimingFramesInWindow[0] = 2;
    const uint32_t before = gRandomSeed;
    FallTiming_SetTarget();
    EXPECT_EQ(gFallTimingTargetOffset[0], 2);
    EXPECT_NE(gRandomSeed, before);

    // Divisors of 0: the quotients are 0.
    gFallTimingWindowHeight[0] = 0;
    gFallTimingModelScale[0] = 0;
    FallTiming_SetRoundGeometry();
    EXPECT_EQ(gFallTimingCapLift[0], 10);
    FallTiming_SetTarget();
    EXPECT_EQ(S().target_pos, -1000);
    gFallTimingWindowHeight[0] = 389;
    gFallTimingStartHeight[0] = 50;  // below the window top: no root of a negative drop
    FallTiming_SetRoundGeometry();
    EXPECT_EQ(gFallTimingFramesToTop[0], -1);
    P(0) = {};
    gFallTimingStartHeight[0] = 92;
    gFallTimingFallSpeed[0] = 0.0f;
    S().drop_frame = 0;
    gFallTimingTargetOffset[0] = 0;
    gFallTimingFramesToTop[0] = 1;
    FallTiming_JudgePress(0);  // a press at the window top: depth 0, rank 1
    EXPECT_EQ(P(0).press_depth, 0);
    EXPECT_EQ(P(0).rank, 1);
    gFallTimingFramesToTop[0] = -1;
    FallTiming_JudgePress(0);  // rank 2 with a depth of 0
    EXPECT_EQ(P(0).rank, 2);
    EXPECT_EQ(P(0).gauge_scale, 0.0f);
    EXPECT_EQ(P(0).gauge_pos, 1000);
}

}  // namespace

namespace {

TEST(DropTimingDump, TheStateDumpsKeys) {
    gFallTimingState = {};
    gFallTimingState.drop_frame = 31;
    gFallTimingState.round_end_state = 3;
    gFallTimingTargetOffset[0] = 6;
    for (int p = 0; p < 4; p++) {
        gFallTimingStrengths[p] = p;
        gFallTimingPlayers[p].tex_split = 1000 + p;
        gFallTimingPlayers[p].total = 10 * p;
        gFallTimingPlayers[p].press_frame = 20 + p;
    }
    const struct {
        const char* key;
        int64_t want[4];
    } cases[] = {
        {"D_8650C5E4", {31, 0, 0, 0}},        {"D_8650C610", {3, 0, 0, 0}},
        {"D_8650C4DC", {6, 0, 0, 0}},         {"D_8650C45C", {0, 1, 2, 3}},
        {"F53_cut_points", {1000, 1001, 1002, 1003}}, {"F53_score", {0, 10, 20, 30}},
        {"F53_timing", {20, 21, 22, 23}},
    };
    for (const auto& c : cases) {
        int64_t v[4] = {-1, -1, -1, -1};
        ASSERT_TRUE(FallTiming_ReadStateValues(c.key, v, 4)) << c.key;
        for (int i = 0; i < 4; i++) {
            EXPECT_EQ(v[i], c.want[i]) << c.key << " " << i;
        }
    }
    int64_t v[1];
    EXPECT_FALSE(FallTiming_ReadStateValues("D_86500000", v, 1));
}

}  // namespace

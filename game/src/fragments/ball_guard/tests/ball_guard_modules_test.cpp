// The ball guard's modules on a game record set up by hand (no overlay run) over the synthetic
// arena written into the window's tables: the creatures' slide and pads, the swing, goals and
// scores, bounces and the speed cap, bat hits (hard, from behind, ownership), the end of the
// round, the computers' reach, level 0 and wandering, and the faults of the arena's tables and of
// zero constants.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "data/minigame.h"
#include "fragments/ball_guard/ball_guard.h"
#include "game_link.h"
#include "graphics/vectors.h"
#include "kernel/input.h"
#include "kernel/video.h"
#include "kernel_testing.h"
#include "synth_cart/Areas.h"
#include "testing/MiniGameHarness.h"

namespace {

constexpr uint16_t kA = 0x8000, kUp = 0x0800, kLeft = 0x0200, kRight = 0x0100;

// Fills the tables that SetUpGame reads, so it has to run first. Calling it again undoes a test's
// damage to the tables it writes, which the table fault test relies on between its cases.
void WriteTables() {
    const SynthCart::BallGuardArenaTables t = SynthCart::BallGuardArena();
    // Each copy takes the size of its source, so the destination table must be at least that
    // large.
    std::memcpy(gBallGuardPlayerIndex, t.index, sizeof t.index);
    std::memcpy(gBallGuardPlayerData, t.player, sizeof t.player);
    std::memcpy(gBallGuardPoints, t.points, sizeof t.points);
    std::memcpy(gBallGuardWalls, t.walls, sizeof t.walls);
    gBallGuardWallCount[0] = 8;
    std::memcpy(gBallGuardBumpers, t.bumpers, sizeof t.bumpers);
    std::memcpy(gBallGuardBumperNormals, t.bumper_normals, sizeof t.bumper_normals);
    gBallGuardBumperCount[0] = 4;
    std::memcpy(gBallGuardPosts, t.posts, sizeof t.posts);
    std::memcpy(gBallGuardBallConsts, SynthCart::kBallGuardBallConstants, sizeof SynthCart::kBallGuardBallConstants);
    std::memcpy(gBallGuardSwingCurve, SynthCart::kBallGuardSwingCurve, sizeof SynthCart::kBallGuardSwingCurve);
    std::memcpy(gBallGuardLevels, SynthCart::kBallGuardLevels, sizeof SynthCart::kBallGuardLevels);
    static constexpr int32_t kPairs[10] = {0, 1, 0, 2, 1, 0, 1, 3, 1, 4};
    std::memcpy(gBallGuardAnimPairs, kPairs, sizeof kPairs);
}

class BallGuardModules : public Testing::MiniGameRulesTest {
protected:
    // The order matters: the base fixture, then the frame rate, then the tables, and last the game
    // record built from them.
    void SetUp() override {
        Testing::MiniGameRulesTest::SetUp();
        Video_SetFrameRateForTests(60);
        WriteTables();
        SetUpGame();
    }
    // Rebuilds the record from whatever the tables hold now and leaves the tables alone. A test
    // can therefore change a table, call this again and see the effect.
    void SetUpGame() {
        gBallGuard = {};
        gBallGuardGame = &gBallGuard;
        context_ = {};
        context_.humans = 1;
        g().context = &context_;
        g().level = 1;
        g().state = kMgPlay;
        // Three floats a level, so level 1 starts at element 3: the reach, its factor for each
        // further ball and the swing chance.
        const float* level = &gBallGuardLevels[3];
        g().ball_speed_cap = 4.0f;
        g().ball_speed_scale = 1.0f;
        g().target_score = 5;
        g().round_frames = 1800;
        g().ai_reach = level[0];
        g().ai_reach_per_ball = level[1];
        g().ai_swing_chance = level[2];
        // The pool must be ready before BallGuard_SpawnPosts below puts the posts into it.
        MgActorPool_Init(&g().post_pool, g().post_slots, 4);
        // Keeps what the arena set-up reports about faulty tables, for the tests that look for a
        // line or for silence.
        testing::internal::CaptureStderr();
        BallGuard_SetUpArena();
        stderr_ = testing::internal::GetCapturedStderr();
        BallGuard_SpawnPosts();
        MgActorPool_Init(&g().creature_pool, g().creature_slots, 4);
        MgActorPool_Init(&g().bat_pool, g().bat_slots, 4);
        MgActorPool_Init(&g().ball_pool, g().ball_slots, 4);
        MgActorPool_Init(&g().halo_pool, g().halo_slots, 4);
        MgActorPool_Init(&g().trail_pool, g().trail_slots, 64);
        // Ties each slot to its own record. Ball() and Rec() cast this pointer, so it has to be
        // set before the first ball is spawned.
        for (int k = 0; k < 4; k++) {
            g().ball_slots[k].data = &g().balls[k];
            g().halo_slots[k].data = &g().halos[k];
        }
        for (int k = 0; k < 64; k++) {
            g().trail_slots[k].data = g().trail_colours[k];
        }
        for (int i = 0; i < 4; i++) {
            BallGuardPlayer& p = g().players[i];
            p = {};
            // Six floats a player: player 2 reads elements 12 to 17, as facing, slope, a point of
            // the line and the inward direction.
            const float* d = &gBallGuardPlayerData[6 * i];
            p.index = i;
            p.player = i;
            p.facing = d[0];
            p.slope = d[1];
            p.line[0] = d[2];
            p.line[1] = d[3];
            p.inward[0] = d[4];
            p.inward[1] = d[5];
            pads_[i] = {};
        }
        g().arena_half = 180;
        // Works from arena_half, so it follows the line that sets it; a test that changes the half
        // size has to call it again.
        BallGuard_ScaleArena();
        g().timer = 1800;
        // A fixed seed gives each test the same random numbers on every run.
        Rand_SetSeed(3);
    }
    static BallGuardGame& g() { return gBallGuard; }
    static int Count(const std::string& line) { return KernelTesting::Recorder::Get().Count(line); }
    // Does by hand one actor's turn. The update takes no argument, so the current actor is set
    // first; the frame count goes up afterwards, so an update sees the count of the steps before
    // it.
    static void Step(MgActor* a) {
        gMgCurrentActor = a;
        a->update();
        a->frames++;
    }
    // A launched ball at (x, y) moving by (vx, vy).
    MgActor* Ball(float x, float y, float vx, float vy, int owner = -1) {
        BallGuard_SpawnBall();
        // The newest entry is the ball just spawned, so nothing else may be spawned into this pool
        // in between.
        MgActor* a = g().ball_pool.newest;
        a->flags &= ~kBallGuardWaiting;
        a->model.position = {x, y, 100};
        a->velocity[0] = vx;
        a->velocity[1] = vy;
        BallGuardBall& b = *static_cast<BallGuardBall*>(a->data);
        // Gives the ball a last step that agrees with its velocity: at x 247 moving by 6, the
        // previous x is 241. A test that changes the velocity afterwards sets `moved` again itself
        // where the collision needs it.
        b.previous[0] = x - vx;
        b.previous[1] = y - vy;
        b.moved[0] = vx;
        b.moved[1] = vy;
        b.owner = int8_t(owner);
        return a;
    }
    static BallGuardBall& Rec(MgActor* a) { return *static_cast<BallGuardBall*>(a->data); }

    std::string stderr_;
};

TEST_F(BallGuardModules, CreaturesSlideAlongTheirLinesWithinTheirRange) {
    BallGuard_SpawnCreature(0);
    BallGuardPlayer& p = g().players[0];
    MgActor* a = p.creature;
    // The creature starts in the middle of its range: -155.56 with 47.57 to each side, so x runs
    // from about -203.13 to -107.99.
    EXPECT_NEAR(p.max_x - a->model.position.x, 47.57f, 0.01f);
    EXPECT_NEAR(a->model.position.x - p.min_x, 47.57f, 0.01f);
    EXPECT_NEAR(a->model.position.x, -155.56f, 0.01f);
    // Right on the d-pad moves 48 x 0.09 a step, up on player 0 moves 64 x 0.09; equal: right.
    struct Case {
        uint16_t held;
        float stick_x, stick_y;
        float dx;
    } cases[] = {
        {kRight, 0, 0, 48 * 0.09f},
        {kUp, 0, 0, 64 * 0.09f},
        {kLeft | kUp, 0, 0, 64 * 0.09f},
        {0, 30, -30, 30 * 0.09f},
        {0, -70, 0, -64 * 0.09f},
    };
    for (const Case& c : cases) {
        // Back to the middle for each case, so that one step's move can be read off. With right
        // held, 48 x 0.09 = 4.32 takes x to -151.24; the stick's -70 counts as -64 and takes it to
        // -161.32.
        a->model.position.x = -155.56f;
        pads_[0].held = c.held;
        pads_[0].x = c.stick_x;
        pads_[0].y = c.stick_y;
        Step(a);
        EXPECT_NEAR(a->model.position.x, -155.56f + c.dx, 1e-3) << c.held << " " << c.stick_x;
        EXPECT_NEAR(a->model.position.y, p.slope * a->model.position.x + p.intercept, 1e-3);
    }
    pads_[0] = {};
    pads_[0].held = kRight;
    // Eleven steps of 4.32 make 47.52, just short of the end, and the twelfth would pass it. The
    // remaining steps press against the limit, where x must stay exactly at max_x.
    for (int k = 0; k < 40; k++) {
        Step(a);
    }
    EXPECT_FLOAT_EQ(a->model.position.x, p.max_x);
}

TEST_F(BallGuardModules, ASwingLastsThirtyUpdatesAndCannotRestart) {
    BallGuard_SpawnCreature(0);
    MgActor* a = g().players[0].creature;
    // Stays set for the whole test, since Step does not touch the pads: each update sees A as
    // newly pressed.
    pads_[0].pressed = kA;
    Step(a);
    EXPECT_NE(a->flags & kBallGuardSwinging, 0u);
    EXPECT_EQ(Count(SoundLine("Sound_PlayForSide", kSoundRequestBallGuardSwing, 0)), 1);
    for (int k = 0; k < 30; k++) {
        Step(a);
    }
    EXPECT_EQ(Count(SoundLine("Sound_PlayForSide", kSoundRequestBallGuardSwing, 0)),
              1) << "A held on does not restart the swing";
    EXPECT_NE(a->flags & kBallGuardSwinging, 0u);
    // The first update starts the swing, thirty more leave it running, and this one clears the
    // flag. It does not start a new swing although A is still set; the next update does.
    Step(a);
    EXPECT_EQ(a->flags & kBallGuardSwinging, 0u);
    Step(a);
    EXPECT_EQ(Count(SoundLine("Sound_PlayForSide", kSoundRequestBallGuardSwing, 0)), 2);
}

TEST_F(BallGuardModules, GoalsCostTheEdgesOwnerAndPayTheBallsOwner) {
    // The position picks the edge and so who pays; the owner gains a point unless the edge is its
    // own. In the last case the edge's player has nothing to lose, yet the owner is still paid.
    struct Case {
        float x, y;
        int owner;
        int before[4];
        int after[4];
    } cases[] = {
        {-200, 200, 1, {2, 0, 0, 0}, {1, 1, 0, 0}},   // edge 0, owner 1
        {200, 200, -1, {0, 3, 0, 0}, {0, 2, 0, 0}},   // edge 1, nobody owns it
        {-200, -200, 2, {0, 0, 1, 0}, {0, 0, 0, 0}},  // over the owner's own edge
        {200, -200, 0, {0, 0, 0, 0}, {1, 0, 0, 0}},   // edge 3 at 0 stays 0
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 4; i++) {
            g().players[i].score = c.before[i];
        }
        MgActor* a = Ball(c.x, c.y, 0, 0, c.owner);
        BallGuard_ScoreGoal(a);
        for (int i = 0; i < 4; i++) {
            EXPECT_EQ(g().players[i].score, c.after[i]) << c.x << "," << c.y << " player " << i;
        }
        MgActor_Despawn(&g().ball_pool, a);
    }
}

TEST_F(BallGuardModules, BouncesAddOneToTheSpeedUpToTheCap) {
    // Without scatter a bounce is a reflection: the speed after it is the speed before plus 1.
    // One wall (the other wall at its corner would be met as well, each adding 1).
    for (int k = 10; k < 14; k++) {
        gBallGuardBallConsts[k] = 0;
    }
    gBallGuardWallCount[0] = 1;
    // The arena has to be built again for the single wall to count; the next test's SetUp writes
    // the full tables back.
    SetUpGame();
    // A ball running into the wall beside the top post (the wall from the corner toward edge 0).
    struct Case {
        // A speed of 3.5 would become 4.5 and is cut to the cap of 4; a ball already at 4 stays
        // there.
        float speed, want;
    } cases[] = {{1.0f, 2.0f}, {3.5f, 4.0f}, {4.0f, 4.0f}};
    for (const Case& c : cases) {
        // The place and direction given here are replaced below, once the wall's normal is known.
        MgActor* a = Ball(-5, 150, 0, c.speed);
        const float* n = g().wall_normals[0];
        // Put the ball just inside the wall, moving against its normal.
        const float* wa = g().points[g().walls[0][0]];
        const float* wb = g().points[g().walls[0][1]];
        const float mid[2] = {(wa[0] + wb[0]) / 2, (wa[1] + wb[1]) / 2};
        // Ten units from the wall's midpoint along its normal, which points into the arena, so the
        // ball is well away from the wall's ends.
        a->model.position = {mid[0] + n[0] * 10, mid[1] + n[1] * 10, 100};
        a->velocity[0] = -n[0] * c.speed;
        a->velocity[1] = -n[1] * c.speed;
        Rec(a).moved[0] = a->velocity[0];
        Rec(a).moved[1] = a->velocity[1];
        EXPECT_FALSE(BallGuard_CollideWalls(a));
        EXPECT_NEAR(std::hypot(a->velocity[0], a->velocity[1]), c.want, 1e-4) << c.speed;
        // The speed alone would also be right for a ball that went on through the wall, so the
        // direction is checked as well.
        EXPECT_GT(a->velocity[0] * n[0] + a->velocity[1] * n[1], 0) << "away from the wall";
        MgActor_Despawn(&g().ball_pool, a);
    }
}

TEST_F(BallGuardModules, HardHitsOnlyFromTheThirdToTheTwentyThirdStepOfASwing) {
    BallGuard_SpawnCreature(1);
    MgActor* c = g().players[1].creature;
    const float s0[2] = {0, 0}, s1[2] = {10, 0}, mid[2] = {5, 0};
    struct Case {
        bool swinging;
        int frames;
        bool hard;
    } cases[] = {{true, 2, false}, {true, 3, true}, {true, 23, true}, {true, 24, false}, {false, 10, false}};
    for (const Case& k : cases) {
        MgActor* a = Ball(0, 0, 1, 0);
        Rec(a).speed_factor = 1.0f;
        // The flag and the frame count are set directly, without stepping the creature, so each
        // case tests exactly one point of the swing.
        c->flags = k.swinging ? (c->flags | kBallGuardSwinging) : (c->flags & ~kBallGuardSwinging);
        c->frames = k.frames;
        BallGuard_HitBall(1, a, 0.5f, false, s0, s1, mid);
        // Starting from 1, a hard hit must leave 2 and any other hit 0.5. Both ends of the window,
        // 3 and 23, count as hard.
        EXPECT_FLOAT_EQ(Rec(a).speed_factor, k.hard ? 2.0f : 0.5f) << k.frames;
        EXPECT_EQ((a->flags & kBallGuardGlow) != 0, k.hard) << k.frames;
        // The hitter becomes the pending owner whether or not the hit was hard.
        EXPECT_EQ(Rec(a).pending, 1);
        MgActor_Despawn(&g().ball_pool, a);
    }
}

TEST_F(BallGuardModules, AHitFromBehindLeavesNoPendingOwnerAndOwnershipWaitsForTheCentre) {
    BallGuard_SpawnCreature(2);
    const float s0[2] = {0, 0}, s1[2] = {10, 0}, mid[2] = {5, 0};
    MgActor* behind = Ball(0, 0, 1, 0);
    BallGuard_HitBall(2, behind, 0.5f, true, s0, s1, mid);
    // 255 means no pending owner, while `owner` uses -1 for nobody; the two fields must not be
    // compared with the same value.
    EXPECT_EQ(Rec(behind).pending, 255);
    MgActor* hit = Ball(-150, -150, 0, 0);
    BallGuard_HitBall(2, hit, 0.5f, false, s0, s1, mid);
    EXPECT_EQ(Rec(hit).pending, 2);
    EXPECT_EQ(Rec(hit).owner, -1);
    // Slow enough that one step leaves the ball about where it was put, still far from the centre.
    hit->velocity[0] = hit->velocity[1] = 0.1f;
    Step(hit);
    EXPECT_EQ(Rec(hit).owner, -1) << "outside the centre diamond";
    hit->model.position = {-10, -10, 100};
    // The pending hitter becomes the owner here, and the pending value goes back to 255 so that it
    // is handed over once.
    Step(hit);
    EXPECT_EQ(Rec(hit).owner, 2);
    EXPECT_EQ(Rec(hit).pending, 255);
}

TEST_F(BallGuardModules, ABallOverAnEdgeScoresOnceThenFadesAndOneBallIsWantedAgain) {
    g().wanted_balls = 3;
    g().players[1].score = 2;
    // One step takes the ball over edge 1. Player 1 pays and goes from 2 to 1, and player 0, the
    // owner, goes from 0 to 1.
    MgActor* a = Ball(247, 247, 6, 6, 0);
    Step(a);
    EXPECT_EQ(g().players[0].score, 1);
    EXPECT_EQ(g().players[1].score, 1);
    EXPECT_EQ(Count(SoundLine("Sound_PlayAt", kSoundRequestBallGuardGoal)), 1);
    // Stops once the ball's slot is given back, so that a despawned actor is not updated. The
    // limit of 40 keeps the test from hanging if the fade never ends.
    for (int k = 0; k < 40 && (a->flags & kMgActorLive) != 0; k++) {
        Step(a);
    }
    EXPECT_EQ(g().players[0].score, 1) << "scored once";
    EXPECT_EQ(a->flags & kMgActorLive, 0u);
    // It started at 3: the ball's end sets the number to 1 rather than taking one off.
    EXPECT_EQ(g().wanted_balls, 1);
}

TEST_F(BallGuardModules, FivePointsEndTheRoundAtOnce) {
    g().players[3].score = 5;
    g().timer = 900;
    BallGuard_CheckEnd();
    EXPECT_EQ(g().state, kMgResults);
    // The call that ends the round still takes its frame off the timer.
    EXPECT_EQ(g().timer, 899);
    SetUpGame();
    g().timer = 0;
    BallGuard_CheckEnd();
    EXPECT_EQ(g().state, kMgResults);
    // At 0 the timer is not counted down further, so it cannot go negative.
    EXPECT_EQ(g().timer, 0);
}

TEST_F(BallGuardModules, TheReachShrinksWithEveryBallAndLevelZeroPassesOverHumanBalls) {
    struct Case {
        int balls;
        float reach;
    } cases[] = {{0, 12}, {1, 12}, {2, 12 * 0.7f}, {3, 12 * 0.7f * 0.7f}};
    for (const Case& c : cases) {
        MgActor_DespawnAll(&g().ball_pool);
        for (int k = 0; k < c.balls; k++) {
            Ball(0, 0, 1, 0);
        }
        EXPECT_NEAR(BallGuard_Reach(), c.reach, 1e-4) << c.balls;
    }
    // Player 0's bat: a ball coming at its edge from the centre is predicted, unless at level 0
    // it belongs to the human player 1... (player 0 here is the computer, player 1 human).
    context_.humans = 2;
    MgActor_DespawnAll(&g().ball_pool);
    BallGuard_SpawnCreature(0);
    const float* in = g().players[0].inward;
    // Against player 0's inward direction, so the ball heads for that player's edge at speed 3.
    MgActor* a = Ball(-20, 20, -in[0] * 3, -in[1] * 3, 1);
    float target[2], distance, speed;
    EXPECT_TRUE(BallGuard_PredictBall(0, target, &distance, &speed, 12));
    g().level = 0;
    EXPECT_FALSE(BallGuard_PredictBall(0, target, &distance, &speed, 12)) << "reach 1.2 after the human's ball";
    // Player 2 is a computer, so its ball is predicted with the full reach again, even at level 0.
    Rec(a).owner = 2;
    EXPECT_TRUE(BallGuard_PredictBall(0, target, &distance, &speed, 12));
}

TEST_F(BallGuardModules, WithNothingToCatchAComputerWandersAtSixteen) {
    context_.humans = 0;
    BallGuard_SpawnCreature(3);
    BallGuardPlayer& p = g().players[3];
    int32_t move = 0;
    bool swing = false;
    // This call uses up the wander flag and picks wander_x within the creature's range, so the
    // move stays 0 until the next call.
    BallGuard_StepComputer(3, &move, &swing);
    EXPECT_EQ(move, 0) << "a new place is chosen first";
    EXPECT_EQ(p.creature->flags & kBallGuardWander, 0u);
    EXPECT_GE(p.wander_x, p.min_x);
    EXPECT_LE(p.wander_x, p.max_x);
    // StepComputer only reports a move and the creature stays where it is, so each target is set
    // relative to the same place: 30 to either side gives a full 16, and 2 is near enough to stand
    // still.
    p.wander_x = p.creature->model.position.x + 30;
    BallGuard_StepComputer(3, &move, &swing);
    EXPECT_EQ(move, 16);
    p.wander_x = p.creature->model.position.x - 30;
    BallGuard_StepComputer(3, &move, &swing);
    EXPECT_EQ(move, -16);
    p.wander_x = p.creature->model.position.x + 2;
    BallGuard_StepComputer(3, &move, &swing);
    EXPECT_EQ(move, 0);
    EXPECT_FALSE(swing);
}

TEST_F(BallGuardModules, ArenaTablesPastTheirStorageAreDropped) {
    EXPECT_EQ(g().wall_count, 8);
    EXPECT_EQ(g().bumper_count, 4);
    EXPECT_TRUE(stderr_.empty()) << stderr_;
    // A point index of 12 is past the points, so that wall is dropped and 7 of 8 remain. A wall
    // count of 12 still gives 8. A bumper count of 3 is used but reported, and a count of 6 with
    // one bad entry leaves 3.
    struct Case {
        int wall_count, bad_wall, bumper_count, bad_bumper;
        int walls, bumpers;
        const char* line;
    } cases[] = {
        {8, 2, 4, -1, 7, 4, nullptr},
        {12, -1, 4, -1, 8, 4, nullptr},
        {8, -1, 3, -1, 8, 3, "[ballguard] bumpers 3"},
        {8, -1, 6, 1, 8, 3, "[ballguard] bumpers 6"},
    };
    for (const Case& c : cases) {
        WriteTables();
        gBallGuardWallCount[0] = uint32_t(c.wall_count);
        if (c.bad_wall >= 0) {
            // Each wall is a pair of point indices; this spoils the second point of the chosen
            // wall.
            gBallGuardWalls[2 * c.bad_wall + 1] = 12;
        }
        gBallGuardBumperCount[0] = uint32_t(c.bumper_count);
        if (c.bad_bumper >= 0) {
            gBallGuardBumpers[c.bad_bumper] = 200;
        }
        SetUpGame();
        EXPECT_EQ(g().wall_count, c.walls) << c.wall_count;
        EXPECT_EQ(g().bumper_count, c.bumpers) << c.bumper_count;
        if (c.line != nullptr) {
            EXPECT_NE(stderr_.find(c.line), std::string::npos) << stderr_;
        }
    }
    // A post point past the table leaves the other points in place.
    WriteTables();
    gBallGuardPosts[1] = 12;
    SetUpGame();
    EXPECT_NEAR(g().points[0][1], 180, 1e-3);
    // The table's y moved by the arena's half size of 180, as for an arena without the fault.
    EXPECT_NEAR(g().points[2][1], gBallGuardPoints[2 * 2 + 1] + 180, 1e-3);
}

TEST_F(BallGuardModules, ZeroConstantsLeaveStillBallsNotNumbersThatAreNone) {
    std::memset(gBallGuardBallConsts, 0, sizeof(float) * 14);
    std::memset(gBallGuardSwingCurve, 0, sizeof(float) * 5);
    SetUpGame();
    g().arena_half = 0;
    // SetUpGame has already scaled the arena with 180, so the zero half size takes effect only
    // through this second call.
    BallGuard_ScaleArena();
    BallGuard_SpawnBall();
    MgActor* a = g().ball_pool.newest;
    BallGuard_SpawnCreature(0);
    // Long enough for the waiting ball to be launched, so that the launch and the movement after
    // it both run on the zero constants.
    for (int k = 0; k < 400; k++) {
        BallGuard_StepActors();
    }
    EXPECT_EQ(a->flags & kBallGuardWaiting, 0u) << "launched";
    EXPECT_EQ(a->velocity[0], 0);
    EXPECT_EQ(a->velocity[1], 0);
    // The position needs its own check: dividing zero by zero gives a value that is not a number,
    // and adding it once would spoil the position for good.
    EXPECT_FALSE(std::isnan(a->model.position.x));
    EXPECT_FALSE(std::isnan(a->model.position.y));
}

}  // namespace

// The ball guard's balls: their wait in the centre and launch, motion with spin, bounces off the
// arena's walls and corner bumpers, the bats' faces and ends and the creatures' bodies, ownership,
// the goals over the edges; and the arena's posts and points.
//
// The arena's set-up (a wall, bumper or post point of 12 or more is dropped, at most 8 walls, a
// bumper count other than 4 uses the bumpers present with one "[ballguard] bumpers %d" line a
// load), the posts, the balls (wait, launch, motion with spin, the end-of-round motion, fading
// after a goal, one ball wanted again), wall and bumper bounces (+1 speed up to the cap), bat
// faces, ends and bodies (hard hits from the 3rd to the 23rd step of a swing, no pending owner from
// behind, ownership once inside the centre diamond), the goals. Zero constants never divide: a ball
// without speed stays still.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "fragments/ball_guard/ball_guard_internal.h"
#include "fragments/float_geometry/float_geometry.h"
#include "game_link.h"
#include "models/objects.h"
#include "sound/game_sound.h"

using namespace BallGuardDetail;

namespace {

// Quarter turns beginning at a quarter: post 0 lies towards +y, post 1 towards -x, post 2 towards
// -y and post 3 towards +x.
constexpr float kPostAngles[4] = {1.5707964f, 3.1415927f, 4.712389f, 6.2831855f};

void PlayAt(SoundRequest id, MgActor* a) {
    BallGuardGame& g = G();
    int8_t pan[2] = {0, 0};
    // Before the view is built there is no camera to measure the pan against, so the sound plays
    // with pan {0, 0}.
    if (g.view_built) {
        MgCam_GetSoundPan(&g.view, &a->model.position, pan);
    }
    Sound_PlayAt(id, pan);
}

int16_t& Heading(MgActor* a) {
    return a->model.rotation.z;
}

// Bounce about n: a scattered normal, the speed raised by 1 up to the cap.
void Bounce(MgActor* ball, const float n[2]) {
    BallGuardGame& g = G();
    const float u1 = Unit(), u2 = Unit();
    const float r[2] = {n[0] + (Constant(kScatterA) * u1 - Constant(kScatterE)),
                        n[1] + (Constant(kScatterB) * u2 - Constant(kScatterD))};
    // The strength k comes from the true normal while the push follows the scattered one, so the
    // angle varies from bounce to bounce. Without scatter, velocity (3, 0) against n (-1, 0) gives
    // a dot product of -3, k = 6 and a new velocity of (-3, 0), which is then stretched from
    // length 3 to 4 if the cap allows it.
    const float k = -2 * Dot2(ball->velocity, n);
    ball->velocity[0] += r[0] * k;
    ball->velocity[1] += r[1] * k;
    const float s = Len2(ball->velocity[0], ball->velocity[1]);
    if (s > 0) {
        const float want = std::min(g.ball_speed_cap, s + 1);
        ball->velocity[0] = ball->velocity[0] / s * want;
        ball->velocity[1] = ball->velocity[1] / s * want;
    }
    // Balls go on bouncing in the end-of-round motion, but silently.
    if (g.state == kMgPlay) {
        PlayAt(kSoundRequestBallGuardBounce, ball);
    }
}

// A hard hit's glow lasts 60 steps.
void Glow(MgActor* ball) {
    // BallGuard_HitBall sets frames back to 0 on a hard hit, so from then on frames measures the
    // age of the glow.
    if ((ball->flags & kBallGuardGlow) != 0 && ball->frames > 60) {
        ball->flags &= ~kBallGuardGlow;
    }
}

// One step of motion. Spin bends the course without changing the speed: it is added to the unit
// direction, the sum is brought back to length 1 and multiplied by the speed. Direction (1, 0)
// with spin (0, 0.05) becomes about (0.9988, 0.0499). The position then advances by the new
// velocity plus speed_factor along the old direction d, an extra push that BallGuard_HitBall sets
// and ball_speed_scale alters step by step.
void Move(MgActor* ball, bool end) {
    BallGuardGame& g = G();
    BallGuardBall& b = BallOf(ball);
    float* p = XY(ball);
    // Must be saved before the position changes: BallGuard_CollideBallBat tells from it which side
    // of the bat the ball came from, and BallGuard_PredictBall starts its predicted course there.
    b.previous[0] = p[0];
    b.previous[1] = p[1];
    float s = Len2(ball->velocity[0], ball->velocity[1]);
    float d[2] = {0, 0};
    if (s > 0) {
        d[0] = ball->velocity[0] / s;
        d[1] = ball->velocity[1] / s;
    }
    if (end) {
        s *= Constant(kSlowDown);
    }
    b.speed_factor *= g.ball_speed_scale;
    const float decay = Constant(end ? kEndSpinDecay : kSpinDecay);
    b.spin[0] *= decay;
    b.spin[1] *= decay;
    float turned[2] = {d[0] + b.spin[0], d[1] + b.spin[1]};
    Normalize2(turned);
    ball->velocity[0] = turned[0] * s;
    ball->velocity[1] = turned[1] * s;
    // The cross product is signed, so opposite spins turn the model in opposite ways, and it is
    // zero when the spin lies along the course. The cast to 16 bits lets the heading wrap round a
    // full turn.
    const float turn = (b.spin[1] * ball->velocity[0] - ball->velocity[1] * b.spin[0]) *
                       Constant(end ? kEndTurnFactor : kTurnFactor);
    Heading(ball) = int16_t(int32_t(Heading(ball)) + int32_t(turn));
    p[0] += ball->velocity[0] + d[0] * b.speed_factor;
    p[1] += ball->velocity[1] + d[1] * b.speed_factor;
    // The bumpers are tested only when no wall was hit, so a single step cannot bounce off both
    // and gain speed from both.
    if (BallGuard_CollideWalls(ball)) {
        BallGuard_CollideBumpers(ball);
    }
    if (!end) {
        // A ball past the goal fades instead of scoring again. From alpha 255, at 16 less a step,
        // the sixteenth step reads 15 and removes the ball even if it has not got past 350.
        if ((ball->flags & kBallGuardScored) != 0) {
            const int32_t alpha = Alpha(ball);
            SetAlpha(ball, uint32_t(std::max(alpha - 16, 0)));
            if (std::fabs(p[0]) > 350 || std::fabs(p[1]) > 350 || alpha <= 16) {
                // The record lets go of the actor before the actor is despawned, and the return
                // keeps the glow, ownership and movement code below from touching it afterwards.
                b.actor = nullptr;
                MgActor_Despawn(&g.ball_pool, ball);
                g.wanted_balls = 1;
                g.step_frames = 0;
                return;
            }
        } else if (std::fabs(p[0]) > 250 || std::fabs(p[1]) > 250) {
            BallGuard_ScoreGoal(ball);
            // The ball stays beyond 250 on later steps, so this flag is what makes the goal count
            // once. Clearing the spin lets the ball leave on a straight course.
            ball->flags |= kBallGuardScored;
            b.spin[0] = b.spin[1] = 0;
            PlayAt(kSoundRequestBallGuardGoal, ball);
            PlayAt(kSoundRequestBallGuardGoalLayer, ball);
        }
    }
    Glow(ball);
    if (!end) {
        // The flag takes effect on the next step, when BallGuard_BallUpdate picks
        // BallGuard_MoveBallB.
        if (g.state == kMgResults) {
            ball->flags |= kBallGuardEndMotion;
        }
        // The diamond holds the points with |x| + |y| up to 180: (100, 60) is inside, (100, 100)
        // is not. A bat's claim waits in pending until the ball gets here, so a ball that goes
        // over an edge first still counts for its earlier owner. 255 means that no claim is
        // waiting.
        static constexpr float kCentre[4][2] = {{0, 180}, {-180, 0}, {0, -180}, {180, 0}};
        if (b.pending != 255 && BallGuard_PointInQuad2D(p, kCentre)) {
            b.owner = int8_t(b.pending);
            b.pending = 255;
        }
    }
    // Taken after the collisions, so the pushes out of walls and bumpers are included. The wall
    // test above has therefore read the previous step's value, while the bat tests that follow in
    // BallGuard_StepActors read this one.
    b.moved[0] = p[0] - b.previous[0];
    b.moved[1] = p[1] - b.previous[1];
}

// The normal motion, and the end-of-round motion with its own constants and no scoring.
void BallGuard_MoveBallA(MgActor* ball) {
    Move(ball, false);
}

void BallGuard_MoveBallB(MgActor* ball) {
    Move(ball, true);
}

// A new ball's frames is negative, and until it rises above 0 the ball turns and grows during
// play. If it is above 0 outside play, the ball lies still and keeps its waiting flag, so the
// launch is tried again on the next step.
void BallGuard_LaunchBall(MgActor* ball) {
    BallGuardGame& g = G();
    if (ball->frames <= 0) {
        if (g.state != kMgPlay) {
            return;
        }
        const float q = float(Heading(ball)) * Constant(kHeadingScale);
        int32_t value = Heading(ball);
        // Keeps the launch off three axis directions by jumping to the upper end of a narrow arc
        // around each. With 65536 units to a turn, 910 is about 5 degrees, 17294 about 95 and
        // -15474 about -85.
        if (std::fabs(q) < 5) {
            value = 910;
        } else if (q > 85 && q < 95) {
            value = 17294;
        } else if (q > -95 && q < -85) {
            value = -15474;
        }
        Heading(ball) = int16_t(int32_t(float(value) + Constant(kHeadingStep)));
        const float s = std::min(Constant(kSizeLimit), ball->model.scale.x + Constant(kSizeStep));
        SetScale(ball, s);
        return;
    }
    if (g.state == kMgPlay) {
        // The launch direction is a quarter turn ahead of the model's heading: a heading of 910
        // becomes 17293, about 95 degrees, which is almost straight along +y. The unsigned cast
        // wraps sums past a full turn.
        const uint16_t angle = uint16_t(Heading(ball) + 0x3FFF);
        ball->velocity[0] = Constant(kLaunchSpeed) * Math_Cos(angle);
        ball->velocity[1] = Constant(kLaunchSpeed) * Math_Sin(angle);
        ball->flags &= ~kBallGuardWaiting;
        PlayAt(kSoundRequestBallGuardLaunch, ball);
    } else {
        ball->velocity[0] = ball->velocity[1] = 0;
    }
}

// The bat of player i: its point B and the ends of its face.
void BallGuard_ComputeBat(const BallGuardPlayer& p, float b[2], float s0[2], float s1[2]) {
    const MgActor* c = p.creature;
    // The resting offset, which also holds from step 11 of a swing onwards, when the bat is back
    // although the swinging flag is still set.
    float w = gBallGuardSwingCurve[0];
    const int32_t a = c->frames;
    if ((c->flags & kBallGuardSwinging) != 0 && a <= 10 && a >= 0) {
        // The curve has five values three steps apart, with the steps between them blended. At
        // step 10, a / 3 is 3 and f is 1/3, so w is two thirds of value 3 plus one third of value
        // 4.
        const float f = float(a % 3) / 3;
        w = (1 - f) * gBallGuardSwingCurve[a / 3] + f * gBallGuardSwingCurve[std::min(a / 3 + 1, 4)];
    }
    b[0] = c->model.position.x + p.inward[0] * w * 0.15f;
    b[1] = c->model.position.y + p.inward[1] * w * 0.15f;
    s0[0] = b[0] - p.line[0] * 60;
    s0[1] = b[1] - p.line[1] * 60;
    s1[0] = b[0] + p.line[0] * 60;
    s1[1] = b[1] + p.line[1] * 60;
}

bool BallGuard_CollideBallBat(int32_t player, MgActor* ball, const float s0[2], const float s1[2], const float mid[2]) {
    const BallGuardPlayer& p = G().players[player];
    const BallGuardBall& b = BallOf(ball);
    const float a[2] = {s0[0] - b.previous[0], s0[1] - b.previous[1]};
    const float c[2] = {s1[0] - b.previous[0], s1[1] - b.previous[1]};
    // The side is judged from where the ball was before this step, so a ball that has already
    // crossed the face is still pushed back to the side it came from.
    const bool front = a[0] * c[1] - a[1] * c[0] >= 0;
    const float n[2] = {front ? p.inward[0] : -p.inward[0], front ? p.inward[1] : -p.inward[1]};
    const float d[2] = {s1[0] - s0[0], s1[1] - s0[1]};
    float depth, t;
    if (!BallGuard_BallHitsSegment(ball, b.moved, s0, d, n, &depth, &t)) {
        return false;
    }
    XY(ball)[0] += n[0] * depth;
    XY(ball)[1] += n[1] * depth;
    // t runs from 0 at s0 to 1 at s1 and decides the new direction. Returning true makes the
    // caller skip the test of the ends.
    BallGuard_HitBall(player, ball, t, !front, s0, s1, mid);
    return true;
}

void BallGuard_CollideBallBatEnds(int32_t player, MgActor* ball, const float s0[2], const float s1[2],
                                  const float mid[2]) {
    const BallGuardPlayer& p = G().players[player];
    float* pos = XY(ball);
    const float* ends[2] = {s0, s1};
    // Treats the ends as points that push the ball straight away from them. The first end touched
    // settles the hit, and its index 0 or 1 serves as t, the extreme positions on the face.
    for (int k = 0; k < 2; k++) {
        float n[2] = {pos[0] - ends[k][0], pos[1] - ends[k][1]};
        const float dist = Len2(n[0], n[1]);
        if (dist >= kBallRadius) {
            continue;
        }
        // A ball exactly on the end has no direction of its own, so it is pushed outwards along
        // the face: away from s1 at s0, and away from s0 at s1.
        if (dist == 0) {
            const float sign = k == 0 ? -1.0f : 1.0f;
            n[0] = sign * (s1[0] - s0[0]);
            n[1] = sign * (s1[1] - s0[1]);
        }
        Normalize2(n);
        const float depth = kBallRadius - dist;
        pos[0] += n[0] * depth;
        pos[1] += n[1] * depth;
        BallGuard_HitBall(player, ball, float(k), Dot2(n, p.inward) < 0, s0, s1, mid);
        return;
    }
}

void BallGuard_DeflectOffBody(int32_t player, MgActor* ball, const float b[2], const float s0[2], const float s1[2]) {
    const BallGuardPlayer& p = G().players[player];
    float l[2] = {s1[0] - s0[0], s1[1] - s0[1]};
    Normalize2(l);
    float* pos = XY(ball);
    const float back[2] = {-p.inward[0], -p.inward[1]};
    float s = 0, k = 0;
    // Solves pos + s * l = b + k * back: s is the ball's way along the bat's line to the
    // creature's axis, and k is how far behind the bat it lies. Parallel lines have no solution
    // and leave the ball alone.
    if (Vec2f_IntersectLines(pos, l, &s, b, back, &k) == 0) {
        return;
    }
    // The body is a box on that axis, and the ball is moved sideways to its nearer side. With s =
    // 10 the shift is -12, which leaves the axis 22 away. The speed is kept and only the direction
    // changes, to one leading mainly behind the creature.
    if (k > 21 && k < 85 && std::fabs(s) < 22) {
        const float shift = s > 0 ? s - 22 : s + 22;
        pos[0] += l[0] * shift;
        pos[1] += l[1] * shift;
        const float speed = Len2(ball->velocity[0], ball->velocity[1]);
        float v[2] = {2 * back[0] + l[0], 2 * back[1] + l[1]};
        Normalize2(v);
        ball->velocity[0] = v[0] * speed;
        ball->velocity[1] = v[1] * speed;
    }
}

}  // namespace

namespace BallGuardDetail {

float Constant(BallConstant c) {
    return gBallGuardBallConsts[c];
}

}  // namespace BallGuardDetail

void BallGuard_SetUpArena() {
    BallGuardGame& g = G();
    // The table has two halves of 12 points. The second half gives the starting positions here;
    // the first holds offsets from the posts, which BallGuard_ScaleArena uses.
    for (int32_t k = 0; k < 12; k++) {
        g.points[k][0] = gBallGuardPoints[24 + 2 * k];
        g.points[k][1] = gBallGuardPoints[24 + 2 * k + 1];
    }
    g.wall_count = 0;
    const int32_t walls = std::clamp(int32_t(gBallGuardWallCount[0]), 0, 8);
    for (int32_t w = 0; w < walls; w++) {
        const uint8_t a = gBallGuardWalls[2 * w], b = gBallGuardWalls[2 * w + 1];
        if (a >= 12 || b >= 12) {
            continue;  // a wall naming a point past the table is dropped
        }
        g.walls[g.wall_count][0] = a;
        g.walls[g.wall_count][1] = b;
        g.wall_count++;
    }
    const int32_t count = int32_t(gBallGuardBumperCount[0]);
    if (count != 4) {
        std::fprintf(stderr, "[ballguard] bumpers %d\n", count);
    }
    g.bumper_count = 0;
    for (int32_t k = 0; k < std::clamp(count, 0, 4); k++) {
        if (gBallGuardBumpers[k] < 12) {
            g.bumper_points[g.bumper_count++] = gBallGuardBumpers[k];
        }
    }
    for (int32_t k = 0; k < 4; k++) {
        for (int32_t j = 0; j < 3; j++) {
            g.post_points[k][j] = gBallGuardPosts[3 * k + j];
        }
    }
    // Runs after the walls have been filtered, so normals and walls share the same index. The
    // normals are not renewed when BallGuard_ScaleArena moves the points, so they hold as long as
    // each wall keeps its direction.
    for (int32_t w = 0; w < g.wall_count; w++) {
        float n[2];
        Vec2f_EdgePerpendicular(n, g.points[g.walls[w][0]], g.points[g.walls[w][1]]);
        Normalize2(n);
        g.wall_normals[w][0] = n[0];
        g.wall_normals[w][1] = n[1];
    }
}

void BallGuard_SpawnPosts() {
    BallGuardGame& g = G();
    for (int32_t k = 0; k < 4; k++) {
        // Directions are stored before the spawn is tried, so they are filled in even for a post
        // that gets no actor.
        g.post_dirs[k][0] = std::cos(kPostAngles[k]);
        g.post_dirs[k][1] = std::sin(kPostAngles[k]);
        MgActor* a = MgActor_Spawn(&g.post_pool, BallGuard_PostUpdate);
        if (a == nullptr) {
            continue;
        }
        Obj3D_Detach(&a->model);
        Obj3D_Init(&a->model, 0, -1, g.post_models[k]);
        SetScale(a, 0.1f);
    }
}

void BallGuard_ScaleArena() {
    BallGuardGame& g = G();
    int32_t k = 0;
    // k pairs the posts with their directions by order of visit, so the pool has to be walked in
    // the order in which the posts were spawned.
    ForLive(g.post_pool, [&](MgActor* post) {
        const float x = g.post_dirs[k][0] * g.arena_half, y = g.post_dirs[k][1] * g.arena_half;
        post->model.position = {x, y, 0};
        for (int32_t j = 0; j < 3; j++) {
            const uint8_t point = g.post_points[k][j];
            if (point >= 12) {
                continue;  // a post point past the table is dropped
            }
            // Computed from the table rather than from the current points, so repeated calls with
            // a changing arena_half do not add up. With arena_half 200, post 0 stands at (0, 200)
            // and its points are their offsets plus that.
            g.points[point][0] = gBallGuardPoints[2 * point] + x;
            g.points[point][1] = gBallGuardPoints[2 * point + 1] + y;
        }
        k++;
    });
}

void BallGuard_SpawnBall() {
    BallGuardGame& g = G();
    MgActor* a = MgActor_Spawn(&g.ball_pool, BallGuard_BallUpdate);
    if (a == nullptr) {
        return;
    }
    a->flags |= kBallGuardWaiting | 0x10;
    Obj3D_Detach(&a->model);
    Obj3D_Init(&a->model, 0, -1, g.ball_model);
    Heading(a) = int16_t(0xE000);
    a->model.position = {0, 0, 100};
    SetScale(a, 0);
    SetAlpha(a, 255);
    BallGuardBall& b = BallOf(a);
    // The record is cleared first, because 0 is a real player number: no owner is -1 and no claim
    // is 255, and both must be set afterwards.
    b = {};
    b.owner = -1;
    b.pending = 255;
    b.actor = a;
    // A random wait: Unit() between 0 and 1 gives a start between -96 and -144, which
    // BallGuard_LaunchBall lets run up past 0.
    a->frames = int32_t(-48 * (Unit() + 2));
    BallGuard_SpawnHalo(&b);
    PlayAt(kSoundRequestBallGuardNewBall, a);
}

void BallGuard_BallUpdate() {
    MgActor* a = gMgCurrentActor;
    if ((a->flags & kBallGuardWaiting) != 0) {
        BallGuard_LaunchBall(a);
    } else {
        if ((a->flags & kBallGuardEndMotion) != 0) {
            BallGuard_MoveBallB(a);
        } else {
            BallGuard_MoveBallA(a);
        }
    }
}

void BallGuard_StepActors() {
    BallGuardGame& g = G();
    // Three steps a call, so limits counted in steps pass three times as fast as calls: the
    // 60-step glow lasts 20. Creatures move before the balls, and the bats are tested once both
    // are in their new places. The bat actors can wait until after the loop because the collisions
    // work out the bat from the creature.
    for (int32_t k = 0; k < 3; k++) {
        MgActor_UpdateAll(&g.creature_pool);
        MgActor_UpdateAll(&g.ball_pool);
        BallGuard_CollideAllCreatures();
        MgActor_UpdateAll(&g.halo_pool);
        MgActor_UpdateAll(&g.trail_pool);
    }
    MgActor_UpdateAll(&g.bat_pool);
    MgActor_UpdateAll(&g.post_pool);
}

void BallGuard_ScoreGoal(MgActor* ball) {
    BallGuardGame& g = G();
    const float x = ball->model.position.x, y = ball->model.position.y;
    // The quadrant names the player who let the ball through: 0 for upper left, 1 upper right, 2
    // lower left, 3 lower right. A ball owned by player 2 leaving at (260, 40) costs player 1 a
    // point and gives player 2 one. An own goal only costs, and a score does not fall below 0.
    const int32_t e = 2 * (y <= 0 ? 1 : 0) + (x > 0 ? 1 : 0);
    g.players[e].score -= 1;
    const int32_t owner = BallOf(ball).owner;
    if (owner >= 0 && owner != e) {
        g.players[owner & 3].score += 1;
    }
    g.players[e].score = std::max(g.players[e].score, 0);
}

// Tests the segment moved out by the ball's radius along n, first against the path of the centre
// and then by plain overlap. For a face on y = 0 with n (0, 1), a ball going from y = 30 to y = 10
// crosses 21 on the way, so depth is 11 and the caller's push puts it back at 21. The path test
// catches balls fast enough to jump over the face.
bool BallGuard_BallHitsSegment(const MgActor* ball, const float moved[2], const float s0[2], const float d[2],
                               const float n[2], float* depth, float* t) {
    const float* p = &ball->model.position.x;
    const float start[2] = {p[0] - moved[0], p[1] - moved[1]};
    const float shifted[2] = {s0[0] + kBallRadius * n[0], s0[1] + kBallRadius * n[1]};
    float k = 0, h = 0;
    if ((moved[0] != 0 || moved[1] != 0) && Vec2f_IntersectLines(start, moved, &k, shifted, d, &h) != 0 && k > 0 &&
        k < 1 && h > 0 && h < 1) {
        const float to[2] = {shifted[0] - p[0], shifted[1] - p[1]};
        *depth = Dot2(to, n);
        *t = h;
        return true;
    }
    const float w[2] = {p[0] - s0[0], p[1] - s0[1]};
    const float dd = Dot2(d, d);
    if (dd == 0) {
        return false;
    }
    // Also finds a ball that is touching without having crossed this step, including one with no
    // movement. A segment without length has been turned away above, so the division has a real
    // divisor.
    const float along = Dot2(w, d) / dd;
    const float across = Dot2(w, n);
    if (std::fabs(across) < kBallRadius && along > 0 && along < 1) {
        *depth = kBallRadius - std::fabs(across);
        *t = along;
        return true;
    }
    return false;
}

bool BallGuard_CollideWalls(MgActor* ball) {
    BallGuardGame& g = G();
    bool none = true;
    // The walls are taken in turn from the position left by the one before, so a ball in a corner
    // can bounce off two in one step, with the speed raised twice.
    for (int32_t w = 0; w < g.wall_count; w++) {
        const float* a = g.points[g.walls[w][0]];
        const float* b = g.points[g.walls[w][1]];
        const float d[2] = {b[0] - a[0], b[1] - a[1]};
        const float* n = g.wall_normals[w];
        float depth, t;
        if (BallGuard_BallHitsSegment(ball, BallOf(ball).moved, a, d, n, &depth, &t)) {
            XY(ball)[0] += n[0] * depth;
            XY(ball)[1] += n[1] * depth;
            Bounce(ball, n);
            none = false;
        }
    }
    return none;
}

void BallGuard_CollideBumpers(MgActor* ball) {
    BallGuardGame& g = G();
    for (int32_t k = 0; k < g.bumper_count; k++) {
        const float* q = g.points[g.bumper_points[k]];
        const float* def = &gBallGuardBumperNormals[2 * k];
        float* p = XY(ball);
        float w[2] = {p[0] - q[0], p[1] - q[1]};
        const float dist = Len2(w[0], w[1]);
        if (dist >= kBallRadius) {
            continue;
        }
        // On the very point there is no direction to the ball, so the bumper's own normal stands
        // in for it.
        if (dist == 0) {
            w[0] = def[0];
            w[1] = def[1];
        } else {
            w[0] /= dist;
            w[1] /= dist;
        }
        // Turned to agree with the bumper's normal, so that the ball is sent towards that side
        // even when its centre has slipped behind the point.
        if (Dot2(w, def) < 0) {
            w[0] = -w[0];
            w[1] = -w[1];
        }
        const float depth = kBallRadius - dist;
        p[0] += w[0] * depth;
        p[1] += w[1] * depth;
        Bounce(ball, w);
    }
}

void BallGuard_CollideAllCreatures() {
    BallGuardGame& g = G();
    for (int32_t i = 0; i < 4; i++) {
        BallGuardPlayer& p = g.players[i];
        if (!Live(p.creature) || !Live(p.bat)) {
            continue;
        }
        float b[2], s0[2], s1[2];
        BallGuard_ComputeBat(p, b, s0, s1);
        ForLive(g.ball_pool, [&](MgActor* ball) {
            // The ends matter only when the face was missed, which keeps one bat from hitting a
            // ball twice in a step. The body is tested in either case.
            if (!BallGuard_CollideBallBat(i, ball, s0, s1, b)) {
                BallGuard_CollideBallBatEnds(i, ball, s0, s1, b);
            }
            BallGuard_DeflectOffBody(i, ball, b, s0, s1);
        });
    }
}

void BallGuard_HitBall(int32_t player, MgActor* ball, float t, bool behind, const float s0[2], const float s1[2],
                       const float middle[2]) {
    BallGuardGame& g = G();
    BallGuardPlayer& p = g.players[player & 3];
    BallGuardBall& b = BallOf(ball);
    const MgActor* c = p.creature;
    // Stretches the hit position about the middle: t = 0 becomes -0.15, 0.5 stays 0.5 and 1
    // becomes 1.15. The ball leaves along the line from the creature through that point, so hits
    // near an end go off at a wider angle.
    const float tt = 1.3f * t - 0.15f;
    const float aim[2] = {s0[0] + (s1[0] - s0[0]) * tt, s0[1] + (s1[1] - s0[1]) * tt};
    float origin[2] = {c->model.position.x, c->model.position.y};
    // Mirroring the origin through the bat's middle sends a ball struck from behind backwards.
    if (behind) {
        origin[0] = 2 * middle[0] - origin[0];
        origin[1] = 2 * middle[1] - origin[1];
    }
    float v[2] = {aim[0] - origin[0], aim[1] - origin[1]};
    Normalize2(v);
    const float speed = std::min(g.ball_speed_cap, Len2(ball->velocity[0], ball->velocity[1]) + 1);
    ball->velocity[0] = v[0] * speed;
    ball->velocity[1] = v[1] * speed;
    // Spin runs against the creature's last slide, which is why BallGuard_CreatureUpdate has to
    // save p.last before moving. On a line of slope 1 or -1 the longest slide is 5.76 in x, about
    // 8.146 in length, and gives a spin of about 0.06.
    const float k = 0.06f / 8.14587f;
    b.spin[0] = (p.last[0] - c->model.position.x + p.inward[0]) * k;
    b.spin[1] = (p.last[1] - c->model.position.y + p.inward[1]) * k;
    const bool swinging = (c->flags & kBallGuardSwinging) != 0;
    // A hard hit restarts the extra push at 2 and the ball's frames for the glow; other hits halve
    // what is left of the push and put the glow out.
    if (swinging && c->frames >= 3 && c->frames <= 23) {
        b.speed_factor = 2.0f;
        ball->flags |= kBallGuardGlow;
        ball->frames = 0;
    } else {
        b.speed_factor *= 0.5f;
        ball->flags &= ~kBallGuardGlow;
    }
    // A new error between -0.25 and 0.25, used by BallGuard_PredictBall when it next places this
    // player.
    p.aim = (Unit() - 0.5f) * 0.5f;
    if (!behind) {
        b.pending = uint8_t(player);
    }
    if (g.state == kMgPlay) {
        const float z = Len2(b.spin[0], b.spin[1]);
        if (z > 0.056999996f || swinging) {
            PlayAt(z > 0.056999996f ? kSoundRequestBallGuardStrongHitSpin : kSoundRequestBallGuardStrongHit, ball);
            PlayAt(kSoundRequestBallGuardStrongHitLayer, ball);
        } else {
            PlayAt(z > 0.03f    ? kSoundRequestBallGuardSoftHitMoreSpin
                   : z > 0.012f ? kSoundRequestBallGuardSoftHitSpin
                                : kSoundRequestBallGuardSoftHit,
                   ball);
        }
    }
}

// Compares the side of the point against the four edges in turn. Mixed signs mean outside, so
// either winding works and points on an edge count as inside. The corners must go round a convex
// shape.
bool BallGuard_PointInQuad2D(const float p[2], const float q[4][2]) {
    bool negative = false, positive = false;
    for (int k = 0; k < 4; k++) {
        const float* a = q[k];
        const float* b = q[(k + 1) % 4];
        const float c = (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0]);
        negative |= c < 0;
        positive |= c > 0;
    }
    return !(negative && positive);
}

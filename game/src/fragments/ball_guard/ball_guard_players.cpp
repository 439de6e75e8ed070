// The ball guard's creatures: their places and slide lines, the pads' movement and swing, the bat
// that follows each creature, the animations around play, and the computer players that predict
// where a ball crosses their bat's line.
//
// The creatures (place, slide line and range, the pads' movement and the swing of 30 updates, the
// move and swing sounds, the intro and end animations), the bats, and the computer players (the
// reach shrinking by the factor for every ball beyond the first, level 0 shrinking it by 0.1 for
// each ball a human owns, the prediction of the crossing, wandering at 16).
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "data/minigame.h"
#include "fragments/ball_guard/ball_guard_internal.h"
#include "fragments/float_geometry/float_geometry.h"
#include "fragments/minigame_library/mg_sprite.h"
#include "game_link.h"
#include "kernel/input.h"
#include "models/animation.h"
#include "models/objects.h"
#include "sound/game_sound.h"

using namespace BallGuardDetail;

namespace {

constexpr uint16_t kA = 0x8000, kUp = 0x0800, kDown = 0x0400, kLeft = 0x0200, kRight = 0x0100;
// The animation pairs of the window's data: {model, animation} of the start, the two intros, the
// win and the loss.
enum Pair { kStartPair, kIntroPair1, kIntroPair2, kWinPair, kLosePair };

int32_t PairModel(Pair p) {
    return gBallGuardAnimPairs[2 * p] & 1;
}
int32_t PairAnim(Pair p) {
    return gBallGuardAnimPairs[2 * p + 1];
}

void SetCreatureModel(BallGuardPlayer& p, int32_t part) {
    MgActor* a = p.creature;
    // Two models per creature, so the part is cut to 0 or 1 before it is used as an index.
    p.part = part & 1;
    Obj3D_Detach(&a->model);
    Obj3D_Init(&a->model, 0, -1, G().creature_models[p.player & 3][p.part]);
}

void PlayCreature(BallGuardPlayer& p, int32_t n, int32_t speed = 0) {
    Obj3D_SetAnimation(&p.creature->model, n);
    if (speed != 0) {
        Anim_SetSpeed(&p.creature->model, speed);
    }
    // Remembered because BallGuard_AnimateIntro and BallGuard_AnimateEnd choose what comes next
    // from the last number played.
    p.anim = n;
}

void PlayBat(BallGuardPlayer& p, int32_t n, int32_t speed = 0) {
    // A creature may be without a bat when the pool had none to give; its animation calls then do
    // nothing.
    if (!Live(p.bat)) {
        return;
    }
    Obj3D_SetAnimation(&p.bat->model, n);
    if (speed != 0) {
        Anim_SetSpeed(&p.bat->model, speed);
    }
}

void TakePair(BallGuardPlayer& p, Pair pair, int32_t speed = 0) {
    // The model has to come first, since the animation is set on the object that the model change
    // sets up anew.
    SetCreatureModel(p, PairModel(pair));
    PlayCreature(p, PairAnim(pair), speed);
}

int32_t Truncate(float v) {
    return int32_t(v);
}

// The spin's weight in the prediction by level.
float SpinWeight(int32_t level) {
    // Level 0, like a level outside 1 to 3, ignores spin and predicts along the plain velocity.
    switch (level) {
    case 1: return 0.25f;
    case 2: return 5.0f;
    case 3: return 1.0f;
    default: return 0;
    }
}

}  // namespace

namespace BallGuardDetail {

bool Finished(const MgActor* a) {
    return a->model.anim.header == nullptr || Anim_IsFinished(&a->model);
}

}  // namespace BallGuardDetail

void BallGuard_BuildMatrix(MgActor* a) {
    MtxF r;
    MgMtx_FromAngles(r, &a->model.rotation);
    // Model y becomes world z: rows (1, 0, 0), (0, 0, 1), (0, -1, 0) applied first.
    static constexpr float kStand[3][3] = {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}};
    // Built from position and rotation alone, with the place in the last row. It has to be called
    // again after either changes, and the bat copies the result.
    MtxF& m = a->model.matrix;
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 3; j++) {
            m[i][j] = kStand[i][0] * r[0][j] + kStand[i][1] * r[1][j] + kStand[i][2] * r[2][j];
        }
        m[i][3] = 0;
    }
    m[3][0] = a->model.position.x;
    m[3][1] = a->model.position.y;
    m[3][2] = a->model.position.z;
    m[3][3] = 1;
}

void BallGuard_SpawnCreature(int32_t i) {
    BallGuardGame& g = G();
    BallGuardPlayer& p = g.players[i & 3];
    MgActor* a = MgActor_Spawn(&g.creature_pool, BallGuard_CreatureUpdate);
    if (a == nullptr) {
        return;
    }
    a->data = &p;
    p.creature = a;
    TakePair(p, kStartPair, 0x20000);
    // The creature starts 220 from the centre, on the side opposite to the way it faces inwards.
    const float x = p.inward[0] * -220, y = p.inward[1] * -220;
    a->model.position = {x, y, 0};
    // Degrees become a 16-bit angle: 90 gives 16384, while 270 gives 49151, which the casts turn
    // into -16385, the same direction as a signed value.
    a->model.rotation = {0, 0, int16_t(uint16_t(int32_t(std::lround(p.facing / 360 * 0xFFFF))))};
    a->velocity[0] = a->velocity[1] = a->velocity[2] = 0;
    a->flags |= 0x10;
    SetScale(a, 0.1f);
    BallGuard_BuildMatrix(a);
    p.intercept = y - p.slope * x;
    // Half the slide range, measured in x. With arena_half 200 the arena's side is about 282.8;
    // less the bat's 120 that leaves 162.8, whose share in x on a 45 degree line is 115.1, so the
    // creature may go 57.6 either way.
    const float d = (g.arena_half * 2 * 0.70710677f - 120) * 0.70710677f * 0.5f;
    p.min_x = x - d;
    p.max_x = x + d;
    p.score = 0;
    p.last[0] = x;
    p.last[1] = y;
    p.aim = Unit() - 0.5f;
    p.aim_back = 0.5f;
    p.flash = 0;
    MgActor* bat = MgActor_Spawn(&g.bat_pool, BallGuard_BatUpdate);
    p.bat = bat;
    if (bat != nullptr) {
        bat->data = &p;
        Obj3D_Detach(&bat->model);
        Obj3D_Init(&bat->model, 0, -1, g.bat_model);
        PlayBat(p, 2, 0x20000);
        bat->flags |= 0x10;
        bat->model.position = a->model.position;
        bat->model.scale = {0.09f, 0.09f, 0.1f};
        for (int r = 0; r < 4; r++) {
            for (int c = 0; c < 4; c++) {
                bat->model.matrix[r][c] = a->model.matrix[r][c];
            }
        }
    }
    // Bit i of humans marks a human player. The wander flag is set from the start so that a
    // computer player's first idle step picks a place to go.
    a->flags |= ((g.context->humans & (1 << i)) != 0 ? kBallGuardHuman : kBallGuardComputer) | kBallGuardWander;
}

void BallGuard_BatUpdate() {
    MgActor* bat = gMgCurrentActor;
    const BallGuardPlayer& p = PlayerOf(bat);
    if (!Live(p.creature)) {
        return;
    }
    // Bats are updated once after the three steps of BallGuard_StepActors, so they take the
    // creature's final place and matrix for that call.
    bat->model.position = p.creature->model.position;
    for (int r = 0; r < 4; r++) {
        for (int c = 0; c < 4; c++) {
            bat->model.matrix[r][c] = p.creature->model.matrix[r][c];
        }
    }
}

void BallGuard_ReadPad(int32_t player, int32_t* move, bool* swing) {
    const InputPad* pad = &Input_ReadPad(player & 3);
    auto on = [&](uint16_t bit) { return (pad->held & bit) != 0 ? 1 : 0; };
    const int32_t sx = int32_t(std::lround(pad->x)), sy = int32_t(std::lround(pad->y));
    // The stick and the direction buttons add up on each axis, and the stronger axis wins, with a
    // tie going to left and right. Stick 30 with right held gives 78, which the caller cuts to 64.
    // The result is a movement in x for either axis, so up and down need a sign that depends on
    // the player.
    const int32_t g = sx + (on(kRight) - on(kLeft)) * 48;
    const int32_t h = player == 0 || player == 3 ? (on(kUp) - on(kDown)) * 64 + sy : (on(kDown) - on(kUp)) * 64 - sy;
    *move = std::abs(g) < std::abs(h) ? h : g;
    *swing = (pad->pressed & kA) != 0;
}

void BallGuard_CreatureUpdate() {
    MgActor* a = gMgCurrentActor;
    BallGuardGame& g = G();
    BallGuardPlayer& p = PlayerOf(a);
    const int32_t i = p.player & 3;
    if (g.state == kMgResults || g.state == kMgAfterMenu) {
        BallGuard_AnimateEnd(i);
    } else if (g.state == kMgCountdown) {
        BallGuard_AnimateIntro(i);
    } else if (g.state == kMgPlay) {
        int32_t move = 0;
        bool swing = false;
        if ((a->flags & kBallGuardHuman) != 0 && g.context->kind != kMgKindDemo) {
            BallGuard_ReadPad(i, &move, &swing);
        } else {
            BallGuard_StepComputer(i, &move, &swing);
        }
        // Saved before the move, since BallGuard_HitBall takes the spin from the difference
        // between this and the new place.
        p.last[0] = a->model.position.x;
        p.last[1] = a->model.position.y;
        // Computer players pass in a whole distance and pads can exceed 64, so this sets the top
        // speed for both: 64 * 0.09 = 5.76 in x per update.
        move = std::clamp(move, -64, 64);
        // Kept within the range; a range of no width (a zero arena) holds the creature at its start.
        float x = std::max(p.min_x, std::min(p.max_x, a->model.position.x + 0.09f * float(move)));
        a->model.position.x = x;
        a->model.position.y = p.slope * x + p.intercept;
        // The sound starts above 70 percent of top speed. The flag holds it to one play until the
        // creature has slowed down again.
        if (std::fabs(x - p.last[0]) > 4.032f) {
            if ((a->flags & kBallGuardMoveSound) == 0) {
                Sound_PlayForSide(kSoundRequestBallGuardMove, p.index & 0xFF);
                a->flags |= kBallGuardMoveSound;
            }
        } else {
            a->flags &= ~kBallGuardMoveSound;
        }
        if ((a->flags & kBallGuardSwinging) != 0) {
            // From 25 to 30 the creature and bat are already put in their resting animations, but
            // the flag stays set, so a new swing cannot start before 31. A press during a swing is
            // not remembered.
            if (a->frames > 30) {
                a->flags &= ~kBallGuardSwinging;
                p.flash = 0;
                PlayCreature(p, 0);
                PlayBat(p, 2);
            } else if (a->frames >= 25) {
                PlayCreature(p, 0);
                PlayBat(p, 2);
            }
        } else if (swing) {
            a->frames = 0;
            a->flags |= kBallGuardSwinging;
            PlayCreature(p, 1);
            PlayBat(p, 0);
            Sound_PlayForSide(kSoundRequestBallGuardSwing, p.index & 0xFF);
        }
    }
    BallGuard_BuildMatrix(a);
}

void BallGuard_AnimateIntro(int32_t i) {
    BallGuardPlayer& p = G().players[i & 3];
    if (!Live(p.creature) || !Finished(p.creature)) {
        return;
    }
    // Steps through the intro by the animation that has just finished: after 1 comes the first
    // pair, after 0 the second together with a fresh bat model. Another number leaves things as
    // they are.
    if (p.anim == 1) {
        TakePair(p, kIntroPair1, 0x10000);
        PlayBat(p, 2, 0x10000);
    } else if (p.anim == 0) {
        TakePair(p, kIntroPair2);
        if (Live(p.bat)) {
            Obj3D_Detach(&p.bat->model);
            Obj3D_Init(&p.bat->model, 0, -1, G().bat_model);
        }
        PlayBat(p, 1);
    }
}

void BallGuard_AnimateEnd(int32_t i) {
    BallGuardGame& g = G();
    BallGuardPlayer& p = g.players[i & 3];
    // Waits until the creature is at rest or its swing has played out, so the end animation does
    // not cut a swing short.
    if (!Live(p.creature) || !(p.anim == 0 || (p.anim == 1 && Finished(p.creature)))) {
        return;
    }
    int32_t m = g.players[0].score;
    for (const BallGuardPlayer& q : g.players) {
        m = std::max(m, q.score);
    }
    bool all = true;
    for (const BallGuardPlayer& q : g.players) {
        all = all && q.score == m;
    }
    // Everyone on the top score wins, unless all four are level, when nobody does: 3, 3, 1, 0 has
    // two winners, while 2, 2, 2, 2 has none.
    const bool wins = !all && p.score == m;
    TakePair(p, wins ? kWinPair : kLosePair);
    PlayBat(p, wins ? 3 : 4);
    const int16_t loop = wins ? 64 : 40;
    Obj3D_SetTexAnim(&p.creature->model, 0);
    Anim_SetLoopStart(&p.creature->model, loop);
    if (Live(p.bat)) {
        Anim_SetLoopStart(&p.bat->model, loop);
    }
}

// ---- Computer players ----

float BallGuard_Reach() {
    BallGuardGame& g = G();
    const int32_t n = g.ball_pool.count;
    float reach = g.ai_reach;
    // The loop starts at 1, so a single ball leaves the reach whole and three balls multiply it by
    // the factor twice.
    for (int32_t k = 1; k < n; k++) {
        reach *= g.ai_reach_per_ball;
    }
    return reach;
}

void BallGuard_StepComputer(int32_t i, int32_t* move, bool* swing) {
    BallGuardGame& g = G();
    BallGuardPlayer& p = g.players[i & 3];
    MgActor* a = p.creature;
    *move = 0;
    *swing = false;
    float target[2], distance = 0, speed = 0;
    if (BallGuard_PredictBall(i, target, &distance, &speed, BallGuard_Reach())) {
        *move = Truncate(target[0] - a->model.position.x);
        // The random number is drawn before the distance is looked at, so one is used up on each
        // step with a predicted ball, near or far.
        if (g.ai_swing_chance > Unit() && distance < 42) {
            *swing = true;
        }
        return;
    }
    if ((a->flags & kBallGuardWander) != 0) {
        p.wander_x = p.min_x + (p.max_x - p.min_x) * Unit();
        a->flags &= ~kBallGuardWander;
        return;
    }
    // While idle it walks at 16, or 1.44 in x per update, until within 4 of the chosen place. Then
    // it has 5 chances in 101 per step of choosing another, which makes the pauses uneven.
    const int32_t d = Truncate(p.wander_x - a->model.position.x);
    if (std::abs(d) > 4) {
        *move = d < 1 ? -16 : 16;
    } else if (Rand_Next() % 101 <= 4) {
        a->flags |= kBallGuardWander;
    }
}

bool BallGuard_PredictBall(int32_t i, float target[2], float* distance, float* speed, float reach) {
    BallGuardGame& g = G();
    BallGuardPlayer& p = g.players[i & 3];
    const MgActor* c = p.creature;
    const float front[2] = {c->model.position.x + p.inward[0] * 50.54625f, c->model.position.y + p.inward[1] * 50.54625f};
    float best = FLT_MAX;
    bool found = false;
    const float weight = SpinWeight(g.level);
    // Looks over the balls for the one to meet; a return inside skips just that ball. The cut to
    // reach at level 0 carries over to the balls after it, so two balls owned by humans bring it
    // down to a hundredth.
    ForLive(g.ball_pool, [&](MgActor* ball) {
        const BallGuardBall& b = BallOf(ball);
        if (g.level == 0 && b.owner >= 0 && (g.context->humans & (1 << (b.owner & 3))) != 0) {
            reach *= 0.1f;
        }
        const float gv[2] = {ball->velocity[0] + weight * b.spin[0], ball->velocity[1] + weight * b.spin[1]};
        // A ball moving inwards or along the line is no threat to this player.
        if (Dot2(gv, p.inward) >= 0) {
            return;
        }
        const float pos[2] = {ball->model.position.x, ball->model.position.y};
        float foot[2], dist = 0;
        Vec2f_ClosestPointOnLine(pos, front, p.line, foot, &dist);
        const float s = Len2(ball->velocity[0], ball->velocity[1]);
        float a = 0, h = 0;
        // Finds where the ball's course meets the line in front of the creature: a is the place
        // along that line, and h counts steps of gv from the ball's previous position, negative
        // when the crossing already lies behind it.
        if (Vec2f_IntersectLines(front, p.line, &a, b.previous, gv, &h) == 0) {
            return;
        }
        const float bound = 1.4142135f * g.arena_half;
        // A ball is followed if its speed plus extra push is within reach, or if it has already
        // passed the line. It must also cross within the arena's width or be closer than 63 to the
        // line, and a still ball is ruled out before the division by s.
        if (!((reach >= b.speed_factor + s || h < 0) && ((-bound < a && a < bound) || dist < 63) && s != 0)) {
            return;
        }
        const float x[2] = {b.previous[0] + h * gv[0], b.previous[1] + h * gv[1]};
        const float rating = Len2(x[0], x[1]) / s;
        if (rating < best) {
            best = rating;
            target[0] = x[0];
            target[1] = x[1];
            *distance = dist;
            *speed = s;
            found = true;
        }
    });
    if (found) {
        // Turns the crossing into a place to stand. The aim error shifts it along the line, by up
        // to 30 for the 0.25 that follows a hit. With aim_back 0.5 the other term is 50.546, which
        // undoes the forward offset of front and returns to the creature's own line.
        target[0] += p.line[0] * (120 * p.aim) - p.inward[0] * (p.aim_back * 101.0925f);
        target[1] += p.line[1] * (120 * p.aim) - p.inward[1] * (p.aim_back * 101.0925f);
    }
    return found;
}

// The computer flyers: the behaviour word picks ramming or chasing the leading human, wandering to
// random points (with or without avoiding enemies) or seeking items; the difficulty step rewrites
// the words every play frame from the level's table. The behaviours only add to the velocity.
//
// The computers' behaviours (ram, chase, wander, seek items with the item costs, enemy repulsion
// and path correction) and the difficulty step of levels 1-3.
#include <cmath>

#include "data/minigame.h"
#include "fragments/flap_run/flap_run_internal.h"
#include "game_link.h"

using namespace FlapRunDetail;

namespace {

// Steers a computer flyer by changing its velocity, then reports the move as pad bits.
// FlapRun_ComputerInput runs a single behaviour from the flyer's word; ramming and chasing hand
// over to item seeking when no human leads, and item seeking hands over to wandering when no item
// qualifies. The enemy and item scans measure from gMgCurrentActor while the pushes go to
// r->actor, so both must be the same flyer. Assign rewrites the words from the score ranking, and
// the flight code applies the velocity and keeps last_bits for the next frame.
float DangerRadius() {
    // 1.7 times the distance at which FlapRun_HitByEnemy counts a touch, so a computer reacts
    // before contact. With a size of 28 a touch is at 30.7 and danger starts at 52.2.
    return (FlapRun_Size() + 19.2f) * 0.65f * 1.7f;
}

// The leading human other than r (a leader holds at least one item), or null.
FlapRunPlayer* Leader(const FlapRunPlayer* r) {
    FlapRunPlayer* best = nullptr;
    int32_t best_score = 0;
    for (FlapRunPlayer& p : G().players) {
        if (&p == r || !Live(p.actor) || (p.actor->flags & kFlapRunHuman) == 0) {
            continue;
        }
        // The strict comparison starts from 0, so among equal scores the earlier record wins:
        // scores 3, 5, 5 give the second player.
        if (p.score > best_score) {
            best = &p;
            best_score = p.score;
        }
    }
    return best;
}

// Sideways speed is cut to 15 at once, but vertical speed only steps back by one flap: with a flap
// of 3, a climb of 16 becomes 13. The hard vertical clamp follows in FlapRun_UpdatePlayerPlay.
void Limits(MgActor* a) {
    const float flap = T().flap.value;
    if (std::fabs(a->velocity[0]) > 15) {
        a->velocity[0] = a->velocity[0] > 0 ? 15.0f : -15.0f;
    }
    if (a->velocity[1] > 15) {
        a->velocity[1] -= flap;
    } else if (a->velocity[1] < -15) {
        a->velocity[1] += flap;
    }
}

// Pushes away from the enemies near; true when there were any.
bool Repelled(MgActor* a) {
    float q[2];
    FlapRun_EnemyRepulsion(q);
    if (q[0] == 0 && q[1] == 0) {
        return false;
    }
    PushX(a, q[0]);
    // Only the upward part of the push is used; a downward part is dropped.
    if (q[1] > 0) {
        Lift(a);
    }
    return true;
}

// Visits the pool from oldest to newest. e->newer is read after f returns, so f must leave e
// linked in the pool.
template <typename F>
void ForEachLive(MgActorPool& pool, F f) {
    for (MgActor* e = pool.oldest; e != nullptr; e = e->newer) {
        if ((e->flags & kMgActorLive) != 0) {
            f(e);
        }
    }
}

// t of the closest approach of the point d + t v to the origin (0 when v is 0), and the distance.
float Closest(const float d[2], const float v[2], float* distance) {
    // Projects the origin onto the line. For d = (-10, 3) and v = (20, 0), t is 200 / 400 = 0.5
    // and the distance 3. t is not limited, so callers test 0 < t < 1 themselves to stay within
    // the path.
    const float vv = v[0] * v[0] + v[1] * v[1];
    const float t = vv == 0 ? 0.0f : -(d[0] * v[0] + d[1] * v[1]) / vv;
    *distance = Length2(d[0] + t * v[0], d[1] + t * v[1]);
    return t;
}

// Ranks the live computers by score, gives each rank its word from the level's table, then may
// turn the lowest one against a human who is far ahead.
void Assign(int32_t level) {
    FlapRunGame& g = G();
    FlapRunPlayer* list[4];
    int32_t n = 0;
    for (FlapRunPlayer& p : g.players) {
        if (Live(p.actor) && (p.actor->flags & kFlapRunComputer) != 0) {
            list[n++] = &p;
        }
    }
    // Leaving here also keeps the shuffle below from taking a remainder by zero.
    if (n == 0) {
        return;
    }
    // Shuffles first because the sort below swaps on strictly lower scores and so keeps ties in
    // place; without this, equal scores would rank by player number.
    for (int32_t k = 0; k < 3 * n; k++) {
        const uint32_t i = Rand_Next(), j = Rand_Next();
        std::swap(list[i % uint32_t(n)], list[j % uint32_t(n)]);
    }
    for (int32_t pass = 0; pass < n - 1; pass++) {
        for (int32_t k = 0; k + 1 < n; k++) {
            if (list[k]->score < list[k + 1]->score) {
                std::swap(list[k], list[k + 1]);
            }
        }
    }
    // Four words per level, best computer first: level 2 starts at word 4, so its second computer
    // gets word 5.
    const uint32_t* table = &gFlapRunBehaviours[4 * (level - 1)];
    for (int32_t k = 0; k < n; k++) {
        uint32_t word = table[k];
        // A computer holding 5 items on level 1, or 9 on level 2, is set to roam instead; level 3
        // has no cap. The mask must be cleared as well as the roam bit set, since
        // FlapRun_ComputerInput tests other behaviours before roaming.
        const int32_t cap = level == 1 ? 5 : level == 2 ? 9 : -1;
        if (cap > 0 && list[k]->score >= cap) {
            word = (word & ~0x3006u) | kFlapRunRoam;
        }
        list[k]->behaviour = word;
    }
    if (n < 2) {
        return;
    }
    // Passing null excludes nobody, so this is the best human. H stays 0 without one, which fails
    // every threshold below.
    const FlapRunPlayer* leader = Leader(nullptr);
    const int32_t H = leader != nullptr ? leader->score : 0;
    const int32_t B = list[0]->score;
    uint32_t& last = list[n - 1]->behaviour;
    // The further the best computer trails, the stronger the choice on levels 2 and 3. On level 2
    // with H = 6, B = 2 gives 4 because 4 < 6, while B = 3 gives 2; on level 3 with H = 7, B = 3
    // gives 4 because 6.99 < 7.
    if (level == 1 && H >= 9 && 3 * B < H) {
        last = (last & ~6u) | 2;
    } else if (level == 2 && H >= 6 && B < H) {
        last = (last & ~6u) | (2 * B < H ? 4u : 2u);
    } else if (level == 3 && H >= 4 && B < H) {
        last = (last & ~6u) | (float(B) * 2.33f < float(H) ? 4u : 2u);
    }
}

}  // namespace

uint16_t FlapRun_ComputerInput(FlapRunPlayer* r) {
    MgActor* a = r->actor;
    const float old_x = a->velocity[0], old_y = a->velocity[1];
    const uint32_t b = r->behaviour;
    // The order of these tests is the priority: the first bit found set decides, and a word with
    // none of them seeks items.
    if ((b & kFlapRunAttack) != 0) {
        FlapRun_AttackLeader(r, FlapRun_SeekItems, 12);
    } else if ((b & kFlapRunHarry) != 0) {
        FlapRun_AttackLeader(r, FlapRun_SeekItems, 7);
    } else if ((b & kFlapRunChase) != 0) {
        FlapRun_ChaseLeader(r, FlapRun_SeekItems);
    } else if ((b & kFlapRunRoam) != 0) {
        FlapRun_Wander(r, false);
    } else if ((b & kFlapRunWander) != 0) {
        FlapRun_Wander(r, true);
    } else {
        FlapRun_SeekItems(r);
    }
    // The bits are read back from the change in velocity, so the flight code can turn and animate
    // a computer as it does a human.
    uint16_t bits = a->velocity[0] < old_x ? 0x200 : a->velocity[0] > old_x ? 0x100 : 0;
    // An unchanged vertical velocity counts as a flap too. After a frame with a flap, the gain is
    // taken back and no bit is set, so a computer flaps at most every second frame.
    if (!(a->velocity[1] < old_y)) {
        if ((r->last_bits & 0x8000) == 0) {
            bits |= 0x8000;
        } else {
            a->velocity[1] = old_y;
        }
    }
    return bits;
}

// Enemies come before the leader: when Repelled has pushed the flyer away, the attack is skipped
// for this frame.
void FlapRun_AttackLeader(FlapRunPlayer* r, void (*fallback)(FlapRunPlayer*), int32_t strength) {
    MgActor* a = r->actor;
    const FlapRunPlayer* leader = Leader(r);
    if (leader == nullptr) {
        fallback(r);
        return;
    }
    if (Repelled(a)) {
        return;
    }
    const Vec3f& t = leader->actor->model.position;
    const Vec3f& p = a->model.position;
    float n[3] = {t.x - p.x, t.y - p.y, t.z - p.z};
    const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    if (len != 0) {
        for (float& c : n) {
            c /= len;
        }
    }
    const float L = FlapRun_Size();
    const float aim_x = t.x + float(strength) * L * n[0] - p.x;
    const float aim_y = t.y + float(strength) * L * n[1] - p.y;
    // The same step that a human gets from a full stick, applied whole whatever the distance.
    const float m = 64 * T().spd_x.value;
    a->velocity[0] += aim_x > 0 ? m : -m;
    if (aim_y > 0) {
        Lift(a);
    }
    Limits(a);
}

void FlapRun_ChaseLeader(FlapRunPlayer* r, void (*fallback)(FlapRunPlayer*)) {
    MgActor* a = r->actor;
    const FlapRunPlayer* leader = Leader(r);
    if (leader == nullptr) {
        fallback(r);
        return;
    }
    const float L = FlapRun_Size();
    const float dx = leader->actor->model.position.x - a->model.position.x;
    const float dy = leader->actor->model.position.y - a->model.position.y;
    // Close to the leader on both axes the flyer goes for items instead of crowding in. With a
    // size of 28 the box reaches 84 each way, so a leader 80 to the right and 50 above is near
    // enough.
    if (std::fabs(dx) <= 3 * L && std::fabs(dy) <= 3 * L) {
        fallback(r);
        return;
    }
    if (Repelled(a)) {
        return;
    }
    PushX(a, dx);
    if (dy > 0) {
        Lift(a);
    }
    Limits(a);
}

// Returns 1 on the frame a new random point is chosen, otherwise 0.
int32_t FlapRun_Wander(FlapRunPlayer* r, bool avoid) {
    MgActor* a = r->actor;
    const Vec3f& p = a->model.position;
    const float L = FlapRun_Size();
    float ux, uy;
    float q[2] = {0, 0};
    if (avoid) {
        FlapRun_EnemyRepulsion(q);
    }
    // Near an enemy the repulsion replaces the random point as the steer. It is pushed here and
    // again by the common steps below.
    if (q[0] != 0 || q[1] != 0) {
        PushX(a, q[0]);
        if (q[1] > 0) {
            Lift(a);
        }
        const float m = 64 * T().spd_x.value;
        ux = Clamp(q[0], -m, m);
        uy = q[1];
    } else {
        float gx = r->target[0], gy = r->target[1];
        // A flyer outside these edges heads back to the edge first; the stored target is left
        // alone and counts again once the flyer is inside.
        if (p.x < -158.62593f) {
            gx = -158.62593f;
        }
        if (p.y < -127.32945f) {
            gy = -127.32945f;
        } else if (p.y > 117.68329f) {
            gy = 117.68329f;
        }
        ux = gx - p.x;
        uy = gy - p.y;
    }
    int32_t chose = 0;
    // ux and uy are already set, so the new point takes effect on the next frame. It lies in the
    // same box as in NewPlayTarget: x from -158.6 to 321.5, y from -127.3 to 117.7.
    if (std::fabs(r->target[0] - p.x) < L && std::fabs(r->target[1] - p.y) < L) {
        r->target[0] = Unit() * 480.16498f - 158.62593f;
        r->target[1] = Unit() * 245.01274f - 127.32945f;
        r->target[2] = 0;
        chose = 1;
    }
    PushX(a, ux);
    // No further lift once the climb is as fast as one flap, so the flyer does not shoot past its
    // point.
    if (uy > 0 && a->velocity[1] < T().flap.value) {
        Lift(a);
    }
    Limits(a);
    return chose;
}

void FlapRun_SeekItems(FlapRunPlayer* r) {
    MgActor* a = r->actor;
    const uint32_t b = r->behaviour;
    const float reach = (b & kFlapRunReachFar) != 0 ? 464.8498f : (b & kFlapRunReachMid) != 0 ? 393.1944f : 321.53903f;
    float w_right = 1, w_crowd = 1, w_enemy = 1;
    // At most one weight changes, the first match winning. kFlapRunNoDistance clears w_right, the
    // cost of lying far to the left; the weight of the distance itself stays 1.
    if ((b & kFlapRunNoDistance) != 0) {
        w_right = 0;
    } else if ((b & kFlapRunCrowd2) != 0) {
        w_crowd = 2;
    } else if ((b & kFlapRunEnemyWary) != 0) {
        w_enemy = 2;
    }
    const MgActor* m = FlapRun_ChooseItem(reach, (b & kFlapRunTakeAny) == 0, 1, w_right, w_crowd, w_enemy);
    float nx = 0, ny = 0, e = 0;
    if (m != nullptr) {
        // Leads the item by four frames of scroll, the step by which enemies move each frame.
        const float dx = m->model.position.x + 4 * T().scroll.value - a->model.position.x;
        const float dy = m->model.position.y - a->model.position.y;
        e = Length2(dx, dy);
        nx = e == 0 ? dx : dx / e;
        ny = e == 0 ? dy : dy / e;
    }
    // With no item e is 0, which makes FlapRun_SteerToward wander.
    FlapRun_SteerToward(r, 0.3f * nx, 0.3f * ny, e, (b & kFlapRunFineFlap) != 0);
}

MgActor* FlapRun_ChooseItem(float reach, bool filter, float w_dist, float w_right, float w_crowd, float w_enemy) {
    FlapRunGame& g = G();
    const MgActor* a = gMgCurrentActor;
    const float ax = a->model.position.x, ay = a->model.position.y;
    const float L = FlapRun_Size(), R = DangerRadius();
    MgActor* best = nullptr;
    float best_cost = 0;
    ForEachLive(g.items_pool, [&](MgActor* m) {
        const float x = m->model.position.x, y = m->model.position.y;
        if (!(x < reach + 30)) {
            return;
        }
        const float distance = Length2(ax - x, ay - y);
        // With the filter on, an item to the flyer's left must also be no further off than twice
        // its own distance from the left limit: at 50 from that limit, one 120 away is skipped
        // because 120 > 100.
        if (x < kFlapRunLeftX) {
            if (filter) {
                return;
            }
        } else if (ax > x && filter && distance > 2 * (x - kFlapRunLeftX)) {
            return;
        }
        // The item counts itself, which adds the same 3 * (L + 30) to every candidate and leaves
        // the ranking alone. With a size of 28 that is 174, and a neighbour 74 away adds 100.
        float crowd = 0;
        ForEachLive(g.items_pool, [&](MgActor* k) {
            crowd += std::max(0.0f, 3 * (L + 30) - Length2(x - k->model.position.x, y - k->model.position.y));
        });
        float danger = 0;
        ForEachLive(g.enemies_pool, [&](MgActor* e) {
            // Tests whether the item lies within R of the line from the flyer to the enemy,
            // strictly between the two. For a flyer at (0, 0), an enemy at (100, 0) and an item at
            // (50, 10), t is 0.5 and miss 10, so 70 is added.
            const float v[2] = {e->model.position.x - ax, e->model.position.y - ay};
            const float d[2] = {ax - x, ay - y};
            float miss;
            const float t = Closest(d, v, &miss);
            if (t > 0 && t < 1 && miss < R) {
                danger += 70;
            }
        });
        // Lower is better and the cost can be negative: a lone item at x 264.85, 100 away, with a
        // size of 28 and weights of 1, costs 40 + 100 - 174 = -34. Hence the null test below
        // rather than a starting cost; ties keep the older item.
        const float cost = (464.8498f - x) * 0.2f * w_right + distance * w_dist - crowd * w_crowd + danger * w_enemy;
        if (best == nullptr || cost < best_cost) {
            best = m;
            best_cost = cost;
        }
    });
    return best;
}

void FlapRun_SteerToward(FlapRunPlayer* r, float ax, float ay, float dist, bool fine) {
    MgActor* a = r->actor;
    auto normalise = [r] {
        const float len = Length2(r->heading[0], r->heading[1]);
        if (len != 0) {
            r->heading[0] /= len;
            r->heading[1] /= len;
        }
    };
    // The heading turns gradually, since the old unit heading outweighs the 0.3 step: (1, 0) with
    // an item straight above becomes about (0.96, 0.29).
    r->heading[0] += ax;
    r->heading[1] += ay;
    normalise();
    float q[2];
    // FlapRun_AvoidEnemies has already changed the velocity. Here only the heading is bent, with a
    // weight above that of the old one, so the flyer keeps turning away on later frames.
    if (FlapRun_AvoidEnemies(fine, q)) {
        const float len = Length2(q[0], q[1]);
        r->heading[0] += 1.5f * (len == 0 ? q[0] : q[0] / len);
        r->heading[1] += 1.5f * (len == 0 ? q[1] : q[1] / len);
        normalise();
        return;
    }
    if (dist <= 0) {
        FlapRun_Wander(r, true);
        return;
    }
    float k[2];
    FlapRun_PathCorrection(k);
    const float flap = T().flap.value;
    // Asks for a speed of a fifth of the distance along the heading and pushes by the difference:
    // 50 away with a speed of 4 gives 10 - 4 = 6. The flyer therefore slows as it nears the item.
    PushX(a, r->heading[0] * dist / 5 - a->velocity[0] + k[0]);
    const float uy = r->heading[1] * dist / 5 - a->velocity[1] + k[1];
    if (fine) {
        a->velocity[1] += Clamp(uy, -flap, flap);
    } else if (uy > 0 && a->velocity[1] < flap) {
        Lift(a);
    }
    Limits(a);
}

bool FlapRun_AvoidEnemies(bool fine, float q[2]) {
    MgActor* a = gMgCurrentActor;
    FlapRun_EnemyRepulsion(q);
    if (q[0] == 0 && q[1] == 0) {
        return false;
    }
    const float m = 64 * T().spd_x.value, flap = T().flap.value;
    q[0] = Clamp(q[0], -m, m);
    a->velocity[0] += q[0];
    if (fine) {
        // Fine control may also push down, by up to a quarter flap, and up by as much as two
        // flaps.
        q[1] = Clamp(q[1], -0.25f * flap, 2 * flap);
        a->velocity[1] += q[1];
    } else if (q[1] > 0) {
        Lift(a);
    }
    return true;
}

// Sums a push away from every live enemy within R, each as strong as the depth of intrusion: with
// R = 52.2, an enemy 30 to the left adds 22.2 to the right. Opposite pushes can cancel to zero,
// which callers read as no enemy near.
void FlapRun_EnemyRepulsion(float q[2]) {
    const MgActor* a = gMgCurrentActor;
    const float R = DangerRadius();
    q[0] = q[1] = 0;
    ForEachLive(G().enemies_pool, [&](MgActor* e) {
        const float dx = a->model.position.x - e->model.position.x;
        const float dy = a->model.position.y - e->model.position.y;
        // The box test spares the square root for distant enemies.
        if (!(std::fabs(dx) < R && std::fabs(dy) < R)) {
            return;
        }
        const float f = Length2(dx, dy);
        if (!(f < R)) {
            return;
        }
        q[0] += (R - f) * (f == 0 ? dx : dx / f);
        q[1] += (R - f) * (f == 0 ? dy : dy / f);
    });
}

void FlapRun_PathCorrection(float k[2]) {
    const MgActor* a = gMgCurrentActor;
    const float R = DangerRadius();
    // Looks 20 frames ahead at the present velocity and treats the enemies as standing still.
    const float v[2] = {20 * a->velocity[0], 20 * a->velocity[1]};
    float g = 1;
    ForEachLive(G().enemies_pool, [&](MgActor* e) {
        const float d[2] = {a->model.position.x - e->model.position.x, a->model.position.y - e->model.position.y};
        float miss;
        const float t = Closest(d, v, &miss);
        if (miss < R && t > 0 && t < 1 && t < g) {
            g = t;
        }
    });
    // Shortens the motion to the part before the earliest close approach: at t = 0.25 a speed of 8
    // gives -6. With a clear path g stays 1 and the correction is zero.
    k[0] = (g - 1) * a->velocity[0];
    k[1] = (g - 1) * a->velocity[1];
}

void FlapRun_AssignBehaviourLevel1() {
    Assign(1);
}
void FlapRun_AssignBehaviourLevel2() {
    Assign(2);
}
void FlapRun_AssignBehaviourLevel3() {
    Assign(3);
}

// Items and the score: items placed by the course scripts, knocked out of a flyer (by an enemy or
// a bump) or thrown out by the goal gate after the course; their motion, the pick-up, the sparkles
// and the winners at the end of the course.
#include <cmath>

#include "data/minigame.h"
#include "fragments/flap_run/flap_run_internal.h"
#include "game_link.h"
#include "models/animation.h"
#include "models/objects.h"
#include "port/runtime/console_trig.h"
#include "sound/game_sound.h"

using namespace FlapRunDetail;

namespace {

// Indexed by player, then by the order Colour takes its arguments: the first colour goes to the
// particle's environment colour, the second to its primitive colour.
constexpr uint8_t kSparkle[4][2][4] = {
    {{200, 200, 255, 255}, {0, 0, 255, 255}},
    {{200, 255, 200, 255}, {0, 255, 0, 255}},
    {{255, 200, 200, 255}, {255, 0, 0, 255}},
    {{255, 255, 200, 255}, {255, 255, 0, 255}},
};

float Top() {
    return gFlapRunItemLimits[0];
}
float Bottom() {
    return gFlapRunItemLimits[1];
}
float Drag() {
    return gFlapRunTuningFloats[0];
}

// Shared start of placed, dropped and thrown items; kind holds the flag bits that
// FlapRun_ItemCallback branches on. Returns null when the pool gives no actor, so callers must
// check. A null data means no owner, which the draw callback shows as picture 0.
MgActor* SpawnItem(uint32_t kind) {
    FlapRunGame& g = G();
    MgActor* m = MgActor_Spawn(&g.items_pool, FlapRun_ItemCallback);
    if (m == nullptr) {
        return nullptr;
    }
    m->flags |= kind;
    m->data = nullptr;
    Obj3D_Detach(&m->model);
    Obj3D_Init(&m->model, 0, -1, g.item_model);
    // FlapRun_ItemDrawCallback reads the actor back from this value and draws nothing if it is 0.
    m->model.node.callback_value = reinterpret_cast<uint64_t>(m);
    return m;
}

// Drag wears down only the item's own velocity. The scroll is added afterwards, undamped, so a
// slowed item ends up moving with the course.
void Drift(MgActor* m) {
    m->velocity[0] *= Drag();
    m->velocity[1] *= Drag();
    Pos(m).x += m->velocity[0] + T().scroll.value;
    Pos(m).y += m->velocity[1];
}

// Putting the item exactly on the limit before reversing it keeps the next test from flipping the
// velocity again while it is still outside.
void Bounce(MgActor* m) {
    if (Pos(m).y > Top()) {
        Pos(m).y = Top();
        m->velocity[1] = -m->velocity[1];
    } else if (Pos(m).y < Bottom()) {
        Pos(m).y = Bottom();
        m->velocity[1] = -m->velocity[1];
    }
}

void Colour(MgActor* p, const uint8_t first[4], const uint8_t second[4]) {
    auto* record = static_cast<MgParticle*>(p->data);
    if (record == nullptr) {
        return;
    }
    for (int k = 0; k < 4; k++) {
        record->environment[k] = first[k];
        record->primitive[k] = second[k];
    }
}

}  // namespace

void FlapRun_SpawnPlacedItem(int32_t height) {
    MgActor* m = SpawnItem(kFlapRunItemPlaced);
    if (m == nullptr) {
        return;
    }
    // Maps height 0 to y = 213.68527 and 255 to -213.68527, so larger values lie lower; the item
    // enters at the right edge.
    Pos(m) = {kEnemyRightX, float(height) / -255 * 213.68527f * 2 + 213.68527f, 0};
}

// Costs the flyer one point and throws an item towards a random spot in the play area, drawn in by
// 0.7. A flyer without points drops nothing, so the score can't go below 0. extra adds further
// flags, such as the bumped one that FlapRun_TryPickUp tests.
void FlapRun_DropItem(MgActor* a, FlapRunPlayer* r, uint32_t extra) {
    if (r->score <= 0) {
        return;
    }
    const float px = (Unit() * kFlapRunWidth + kFlapRunLeftX) * 0.7f;
    const float py = (Unit() * 408.35455f + kFlapRunPlayFloor) * 0.7f;
    float dx = px - Pos(a).x, dy = py - Pos(a).y;
    const float len = Length2(dx, dy);
    // A target exactly on the flyer has no direction; the offsets stay 0 instead of being divided
    // by zero.
    if (len != 0) {
        dx /= len;
        dy /= len;
    }
    if (MgActor* m = SpawnItem(extra | kFlapRunItemDropped)) {
        // Subtracting the scroll offsets what Drift adds each frame, so the throw starts out close
        // to 15 units a frame in the chosen direction.
        m->velocity[0] = dx * 15 - T().scroll.value;
        m->velocity[1] = dy * 15;
        m->velocity[2] = 0;
        Pos(m) = Pos(a);
        // The owner selects the item's picture and is kept from taking the item straight back.
        m->data = a;
    }
    r->score -= 1;
    FlapRun_PlayAt(kSoundRequestFlapRunItemLost, a);
}

void FlapRun_ItemCallback() {
    FlapRunGame& g = G();
    MgActor* m = gMgCurrentActor;
    // Ten degrees a frame in radians, so the wobble repeats every 36 frames, with x and y a
    // quarter turn apart.
    const float t = float(m->frames) * 0.17453294f;
    m->model.scale.x = console_trig::sinf(t) * 0.2f + 1;
    m->model.scale.y = console_trig::cosf(t) * 0.2f + 1;
    bool taken = false;
    // Tested first because a taken item keeps its original kind flag. It no longer drifts, is
    // drawn 1.4 times larger, and goes once frames passes 5, matching the draw callback's
    // six-frame fade.
    if ((m->flags & kFlapRunItemTaken) != 0) {
        if (m->frames > 5) {
            MgActor_Despawn(&g.items_pool, m);
            return;
        }
        m->model.scale.x *= 1.4f;
        m->model.scale.y *= 1.4f;
    } else if ((m->flags & kFlapRunItemDropped) != 0) {
        Drift(m);
        Bounce(m);
        taken = FlapRun_TryPickUp();
    } else if ((m->flags & kFlapRunItemPlaced) != 0) {
        Drift(m);
        taken = FlapRun_TryPickUp();
    } else if ((m->flags & kFlapRunItemThrown) != 0) {
        taken = FlapRun_UpdateThrownItem();
        if (m->frames <= 14) {
            // Grows from half size at frame 0 to about 0.97 at frame 14, multiplying the wobble
            // set above.
            const float grow = float(m->frames) * 0.5f / 15 + 0.5f;
            m->model.scale.x *= grow;
            m->model.scale.y *= grow;
        }
    }
    if (taken) {
        m->flags |= kFlapRunItemTaken;
        // The fade and the removal both count from the pick-up, so the age must restart here.
        m->frames = 0;
        m->velocity[0] = m->velocity[1] = 0;
    }
    if (Pos(m).x < -kEnemyRightX) {
        MgActor_Despawn(&g.items_pool, m);
    }
}

// Works on gMgCurrentActor, so it must run inside an item's callback. The reach is a square, not a
// circle, and the first matching player in index order gets the item.
bool FlapRun_TryPickUp() {
    FlapRunGame& g = G();
    MgActor* m = gMgCurrentActor;
    const float reach = FlapRun_Size() + 30;
    for (int32_t k = 0; k < 4; k++) {
        MgActor* a = g.players[k].actor;
        if (!Live(a) || (a->flags & kFlapRunLanded) != 0) {
            continue;
        }
        // For its first 16 frames an item can't be taken by its owner, and a bumped item can't be
        // taken by anyone.
        if ((m->data == a || (m->flags & kFlapRunItemBumped) != 0) && m->frames < 16) {
            continue;
        }
        if (!(std::fabs(Pos(a).x - Pos(m).x) < reach && std::fabs(Pos(a).y - Pos(m).y) < reach)) {
            continue;
        }
        if (g.state == kMgPlay) {
            // Caps the score at 99, the most the HUD's two digits can show: 98 and 99 both give
            // 99. Outside play the item is still taken, with sparkles but no point.
            g.players[k].score = std::min(g.players[k].score, 98) + 1;
            FlapRun_PlayAt(kSoundRequestPointScored, a);
        }
        FlapRun_SpawnSparkles(k);
        return true;
    }
    return false;
}

void FlapRun_SpawnSparkles(int32_t player) {
    FlapRunGame& g = G();
    const MgActor* m = gMgCurrentActor;
    const float L = FlapRun_Size();
    for (int32_t n = 0; n < 5; n++) {
        const float x = m->model.position.x + (2 * Unit() - 1) * L;
        const float y = m->model.position.y + (2 * Unit() - 1) * L;
        const float size = Unit() + 1;
        const int32_t life = int32_t(Rand_Next() % 16) + 10;
        MgActor* p = MgParticle_Spawn(&g.particles, 0, x, y, m->model.position.z, size, life);
        if (p == nullptr) {
            continue;
        }
        p->velocity[0] = (2 * Unit() - 1) * 3 + T().scroll.value;
        // Upward speed starts between 1 and 16, and the acceleration of -0.98 set below pulls the
        // sparkle back down.
        p->velocity[1] = 2 * Unit() * 7.5f + 1;
        p->velocity[2] = 0;
        if (auto* record = static_cast<MgParticle*>(p->data)) {
            record->drag = 1.0f;
            record->acceleration[0] = 0;
            record->acceleration[1] = -0.98f;
            record->acceleration[2] = 0;
        }
        Colour(p, kSparkle[player & 3][0], kSparkle[player & 3][1]);
    }
}

bool FlapRun_UpdateThrownItem() {
    MgActor* m = gMgCurrentActor;
    // Tested before the move, so the pick-up uses last frame's position; the item still moves in
    // the frame it is taken.
    const bool taken = FlapRun_TryPickUp();
    Drift(m);
    Pos(m).x -= 4;
    Bounce(m);
    // Leaves a trail particle every third frame, the last at frame 57.
    if (m->frames <= 59 && m->frames % 3 == 0) {
        const float x = Pos(m).x + 30 * (2 * Unit() - 1);
        const float y = Pos(m).y + 30 * (2 * Unit() - 1);
        const float z = Pos(m).z + 30 * (2 * Unit() - 1);
        const int32_t life = int32_t(Rand_Next() % 16) + 15;
        if (MgActor* p = MgParticle_Spawn(&G().particles, 1, x, y, z, 1.5f, life)) {
            static constexpr uint8_t kWhite[4] = {255, 255, 255, 255}, kYellow[4] = {255, 255, 0, 255};
            Colour(p, kWhite, kYellow);
        }
    }
    return taken;
}

void FlapRun_SpawnGoalItem() {
    // Drawn before the state check, so each call uses up one random number even when no item is
    // thrown.
    const uint32_t r = Rand_Next();
    if (G().state != kMgResults) {
        return;
    }
    const MgActor* gate = gMgCurrentActor;
    // A full turn is 65536, so the sum wraps: r % 40960 = 0 gives about -45 degrees and 40959
    // gives 180. Items fly right, up or left, but never steeply down.
    const uint16_t angle = uint16_t(0xE001 + r % 40960);
    MgActor* m = SpawnItem(kFlapRunItemThrown);
    if (m == nullptr) {
        return;
    }
    m->model.scale.x = m->model.scale.y = 0;
    m->velocity[0] = Math_Cos(angle) * 10;
    m->velocity[1] = Math_Sin(angle) * 10;
    m->velocity[2] = 0;
    // The current actor must be the gate here, since the item starts from its first attachment
    // point.
    Pos(m) = gate->model.attach[0].position;
}

// Marks every live flyer as winner or loser by the highest score; ties share the win, so 5, 5, 3,
// 5 gives three winners. If all four records are equal, the winner flags are removed again and the
// demo is stopped or the result banner shown.
void FlapRun_FinishRound() {
    FlapRunGame& g = G();
    int32_t m = 0;
    for (const FlapRunPlayer& r : g.players) {
        m = std::max(m, r.score);
    }
    bool all = true;
    for (FlapRunPlayer& r : g.players) {
        all = all && r.score == m;
        MgActor* a = r.actor;
        if (!Live(a)) {
            continue;
        }
        a->frames = 0;
        a->flags |= kFlapRunCelebrate;
        Obj3D_SetAnimation(&a->model, 5);
        // A random starting frame keeps the flyers from celebrating in step.
        Anim_SetFrame(&a->model, int32_t(Rand_Next() % 12));
        a->flags |= r.score == m ? kFlapRunWinner : kFlapRunLoser;
    }
    if (!all) {
        return;
    }
    for (FlapRunPlayer& r : g.players) {
        if (Live(r.actor)) {
            r.actor->flags &= ~kFlapRunWinner;
        }
    }
    if (g.context->kind == 4) {
        MgDemo_Stop(&g.demo);
    } else {
        g.banner_shown = 1;
        MgResult_Show(&g.banner, g.context, 0, 0, 0, 0, 0);
    }
}

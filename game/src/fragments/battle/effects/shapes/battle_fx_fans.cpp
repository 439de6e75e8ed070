// The fan trails: spinning heads that wait near the user and then fly across the arena with a
// ribbon of their last ten positions. Pool A (14) sinks while it waits and shows its ribbon only in
// flight; pool B (26, the start of the shape work block) circles, aims at the target's ground
// height and shows its ribbon always. Both stop emitting 20 frames after the hit and end 50 later.
#include <cmath>
#include <cstring>

#include "fragments/battle/effects/shapes/battle_fx_coded_shapes.h"
#include "fragments/battle/effects/machine/battle_fx_effects.h"
#include "fragments/battle/effects/shapes/battle_fx_shape_draw.h"
#include "fragments/battle/base/overlay_variables.h"

// Moves and draws two pools of flying heads with ribbons behind them. An emit call fills the first
// free slot of its pool, the step advances that pool's clock and then its active trails, and the
// draw turns their points into vertices at the tail of the display list. Pool A keeps its ribbon
// history as finished vertices, which the draw writes and the next step shifts, so its steps and
// draws have to alternate. Pool B shifts the points themselves and rebuilds the whole ribbon on
// each draw.
FanTrailA gFxFansA[kFxFanACount];
BATTLE_OVERLAY_VARIABLE(gFxFansA);
FanTrailA* gFxFanACell = gFxFansA;
BATTLE_OVERLAY_VARIABLE(gFxFanACell);
FanClock gFxFanClockA;
BATTLE_OVERLAY_VARIABLE(gFxFanClockA);
FanClock gFxFanClockB;
BATTLE_OVERLAY_VARIABLE(gFxFanClockB);

using namespace fx_shape;

namespace {

constexpr uint32_t kHeadA = 0x841878D8;
constexpr uint32_t kRibbonA = 0x84187888;
constexpr uint32_t kHeadB = 0x84187CC0;
constexpr uint32_t kRibbonB = 0x84187C30;

FanClock& ClockOf(int32_t pool) { return pool == 0 ? gFxFanClockA : gFxFanClockB; }
FanTrailB* PoolB() { return gEffectShapeWork.fanB; }

// -1 when the clock has ended the pool.
int32_t StepClock(FanClock& c) {
    // Phase 0 waits for the mirror test, phase 1 still lets trails be emitted and phase 2 refuses
    // them. If the test first gives 1 at counter 30, end becomes 100, phase 2 starts at counter 51
    // and the pool ends at counter 101.
    c.counter++;
    if (BattleFx_IsMirrored() == 1 && c.phase == 0) {
        c.end = int16_t(c.counter + 70);
        c.phase = 1;
    } else if (c.phase == 2) {
        if (c.end < c.counter) return -1;
    } else if (c.phase == 1) {
        if (c.counter > c.end - 50) c.phase = 2;
    }
    return 0;
}

// Pulls the speed 2 a call toward +20 (side 1) or -20, so a trail that starts out the other way
// slows, turns and then holds the limit: from -6 with side 1 it reaches 20 after 13 calls.
void TowardSide(float& vx, int16_t side) {
    if (side == 1) {
        vx = vx + 2.0f > 20.0f ? 20.0f : vx + 2.0f;
    } else {
        vx = vx - 2.0f < -20.0f ? -20.0f : vx - 2.0f;
    }
}

// Gives the vector from the ribbon's centre line to one edge; callers add pi to the angle for the
// opposite edge.
Vec3f Offset(float radians, float w) {
    float m[4][4];
    const float d = Degrees(radians);
    guRotateRPYF(m, 90.0f, d, d);
    Vec3f o{};
    guMtxXFMF(m, 0.0f, 0.0f, w, &o.x, &o.y, &o.z);
    return o;
}

Vtx16 Vertex(const Vec3f& p, const Vec3f& o, const uint8_t rgb[3], uint8_t alpha, bool floor) {
    Vtx16 v{Coord(p.x + o.x), Coord(p.y + o.y), Coord(p.z + o.z), 0, 0, 0, rgb[0], rgb[1], rgb[2], alpha};
    if (floor) v.y = Floor0(v.y);
    return v;
}

void StepA(FanTrailA& t) {
    // Runs from the tail down so that each slot takes its neighbour's pair before that pair is
    // replaced. Slot 0 keeps its old pair until the next draw writes a new one.
    for (int32_t i = 9; i >= 1; i--) std::memcpy(t.points[i].cached, t.points[i - 1].cached, sizeof t.points[i].cached);
    FanPointA& head = t.points[0];
    if (t.state == 0) {
        // The wait covers ages 1 to 11 at one unit down a step, so the flight begins 11 units
        // below the start height.
        head.position.y += head.sink.y;
        head.angle += 2.0f * t.spinRate;
        if (t.age > 10) t.state = 1;
    } else {
        head.position.x += head.velocity.x, head.position.y += head.velocity.y, head.position.z += head.velocity.z;
        TowardSide(head.velocity.x, t.side);
        head.angle += t.spinRate;
    }
}

void StepB(FanTrailB& t) {
    FanPointB before[10];
    // The copy gives every point the state its neighbour had before this step. Alpha is not passed
    // on but stays with the slot, which keeps the tail faint.
    std::memcpy(before, t.points, sizeof before);
    for (int32_t k = 1; k < 10; k++) {
        FanPointB& p = t.points[k];
        p.angle = before[k - 1].angle;
        p.size = before[k - 1].size;
        p.position = before[k - 1].position;
        p.velocity = before[k - 1].velocity;
    }
    FanPointB& head = t.points[0];
    if (t.state == 0) {
        // The turning angle drives the x and z of swirl, which makes the head circle; its y keeps
        // the emitted value and lowers the head steadily.
        head.position.x += head.swirl.x, head.position.y += head.swirl.y, head.position.z += head.swirl.z;
        head.angle += t.spinRate;
        head.swirl.x += t.scale * std::sin(head.angle);
        head.swirl.z += t.scale * std::cos(head.angle);
        if (t.age > 20) {
            t.state = 1;
            // StepFans counts pool B's lifetime from the beginning of the flight, so the age
            // starts again here.
            t.age = 0;
            Vec3f g{};
            BattleFx_GetTargetGroundPoint(&g);
            if (g.y < 0.0f) g.y = 0.0f;
            // Straight above the ground point the aim keeps its vertical speed.
            const float dx = std::fabs(g.x - head.position.x);
            // At 20 units a frame the head needs dx / 20 frames to get there, and the height
            // difference is spread over them: 40 units down over a dx of 200 gives -4 a frame. The
            // 20 has to match the limit in TowardSide.
            if (dx >= 0.001f) head.velocity.y = (g.y - head.position.y) * 20.0f / dx;
        }
    } else {
        head.position.x += head.velocity.x, head.position.y += head.velocity.y, head.position.z += head.velocity.z;
        head.angle += t.spinRate;
        TowardSide(head.velocity.x, t.side);
    }
    // Only the head grows. Older points carry the size they were handed, so the ribbon narrows
    // toward its tail until the cap has travelled through.
    head.size = head.size + 2.0f > t.sizeCap ? t.sizeCap : head.size + 2.0f;
}

void TextureLoad(Gfx** out, uint32_t timg, int32_t entry, uint32_t tile0, uint32_t block, uint32_t tile1,
                 uint32_t tile1b) {
    LoadTexture(out, timg, entry, tile0, tile1, block, tile1b, 0x0007C07C);
}

}  // namespace

// Clearing the clock puts the phase back to 0; left at 2 from an earlier run, it would make the
// emitters drop everything. Any pool number but 0 means pool B.
void BattleFx_ResetFans(int32_t pool) {
    ClockOf(pool) = FanClock{};
    if (pool == 0) {
        for (FanTrailA& t : gFxFansA) t = FanTrailA{};
    } else {
        for (int32_t i = 0; i < kFxFanBCount; i++) PoolB()[i] = FanTrailB{};
    }
}

// With every slot busy or the clock in phase 2 the request is dropped without notice.
void BattleFx_EmitFan(float x, float y, float z, float vx, float vy, float vz, uint8_t r, uint8_t g, uint8_t b,
                       uint8_t alpha, float spinRate, int32_t lifetime) {
    if (gFxFanClockA.phase == 2) return;
    for (FanTrailA& t : gFxFansA) {
        if (t.active != 0) continue;
        const float s = BattleFx_GetUserScale();
        t.active = 1;
        t.state = 0;
        t.age = 0;
        t.lifetime = int16_t(lifetime);
        t.colour[0] = r, t.colour[1] = g, t.colour[2] = b;
        t.scale = 0.5f * s;
        t.spinRate = spinRate;
        t.side = int16_t(x <= 0.0f ? 1 : -1);
        for (int32_t i = 0; i < 10; i++) {
            FanPointA& p = t.points[i];
            p.index = float(i);
            // Fades by slot from 90 percent at the head to 0 at the tail: alpha 200 gives 180, 160
            // and so on.
            p.alpha = uint8_t((9 - i) * alpha / 10);
            p.angle = float(Random() % 100) * 2.0f * kPi / 100.0f;
            p.position = Vec3f{x, y + 35.0f, z};
            p.velocity = Vec3f{vx, vy, vz};
            p.sink = Vec3f{0.0f, -1.0f, 0.0f};
        }
        return;
    }
}

void BattleFx_EmitFan(float x, float y, float z, float vx, float vy, float vz, uint8_t r, uint8_t g, uint8_t b,
                       uint8_t alpha, float spinRate, float size, float sizeCap, int32_t lifetime) {
    if (gFxFanClockB.phase == 2) return;
    for (int32_t n = 0; n < kFxFanBCount; n++) {
        FanTrailB& t = PoolB()[n];
        if (t.active != 0) continue;
        const float s = BattleFx_GetUserScale();
        t.active = 1;
        t.state = 0;
        t.age = 0;
        t.lifetime = int16_t(lifetime);
        t.colour[0] = r, t.colour[1] = g, t.colour[2] = b;
        t.start = Vec3f{x, y + 40.0f * s, z};
        t.spinRate = spinRate;
        t.scale = 0.5f * s;
        t.sizeCap = sizeCap;
        // Fixed from the start x, so the trail heads for the other half of the arena; 0 counts as
        // the negative half.
        t.side = int16_t(x <= 0.0f ? 1 : -1);
        for (int32_t i = 0; i < 10; i++) {
            FanPointB& p = t.points[i];
            p = FanPointB{};
            p.alpha = uint8_t((9 - i) * alpha / 10);
            p.size = size;
            p.angle = float(Random() % 120) * 2.0f * kPi / 120.0f;
            p.position = t.start;
            p.velocity = Vec3f{vx, vy, vz};
            p.swirl = Vec3f{0.0f, -2.0f * t.scale, 0.0f};
        }
        return;
    }
}

int32_t BattleFx_StepFans(int32_t pool) {
    if (StepClock(ClockOf(pool)) != 0) return -1;
    if (pool == 0) {
        bool stepped = false;
        for (FanTrailA& t : gFxFansA) {
            if (t.active == 0) continue;
            t.age++;
            // The wait shares this counter, hence the extra 10: a lifetime of 30 frees the slot at
            // age 41.
            if (t.age > t.lifetime + 10) {
                t.active = 0;
                continue;
            }
            StepA(t);
            stepped = true;
        }
        // Pool A reports its end as soon as no trail is active, while pool B runs until its clock
        // ends it.
        return stepped ? 0 : -1;
    }
    for (int32_t n = 0; n < kFxFanBCount; n++) {
        FanTrailB& t = PoolB()[n];
        if (t.active == 0) continue;
        t.age++;
        if (t.state == 1 && t.age > t.lifetime) {
            t.active = 0;
            continue;
        }
        StepB(t);
    }
    return 0;
}

Gfx* BattleFx_DrawFans(Gfx* list) {
    Gfx* out = list;
    TextureLoad(&out, 0xFD900000u, 39, 0x07014050, 0x070FF400, 0xF5800400u, 0x00014050);
    for (FanTrailA& t : gFxFansA) {
        if (t.active == 0) continue;
        FanPointA& head = t.points[0];
        const float a = Degrees(head.angle);
        HeadModel(&out, kHeadA, t.scale, 90.0f, a, t.state == 0 ? 0.0f : a, head.position);
        auto* v = Tail<Vtx16>(20);
        t.vertices = v;
        if (v == nullptr) continue;
        const float w = t.scale * 10.0f * 0.8f;
        Vec3f o1{}, o2{};
        for (int32_t i = 0; i < 10; i++) {
            FanPointA& p = t.points[i];
            // Below age 2 there is no history yet, so all ten points take the head's two offsets
            // and seed the cache. Later only the head is built anew.
            if (i == 0 || t.age < 2) {
                if (i == 0) o1 = Offset(p.angle, w), o2 = Offset(p.angle + kPi, w);
                v[2 * i] = Vertex(p.position, o1, t.colour, p.alpha, false);
                v[2 * i + 1] = Vertex(p.position, o2, t.colour, p.alpha, false);
                std::memcpy(p.cached[0], &v[2 * i], 16);
                std::memcpy(p.cached[1], &v[2 * i + 1], 16);
            } else {
                std::memcpy(&v[2 * i], p.cached[0], 16);
                std::memcpy(&v[2 * i + 1], p.cached[1], 16);
                // A cached pair still holds the alpha of the slot it was written in, so it takes
                // that of its present slot.
                v[2 * i].a = v[2 * i + 1].a = p.alpha;
            }
        }
        // Leaving only now, after the cache is filled, lets a waiting trail record its sinking, so
        // the ribbon has a history when the flight begins.
        if (t.state != 1) continue;
        for (int32_t n = 0; n < 9; n++) {
            Material(&out, kRibbonA);
            Vertices(&out, &v[2 * n], 4);
            Tri2(&out, 0, 1, 2, 1, 3, 2);
        }
    }
    return out;
}

Gfx* BattleFx_DrawFans(Gfx* list, int32_t entry) {
    Gfx* out = list;
    TextureLoad(&out, 0xFD100000u, entry, 0x07094250, 0x073FF100, 0xF5101000u, 0x00094250);
    for (int32_t n = 0; n < kFxFanBCount; n++) {
        FanTrailB& t = PoolB()[n];
        if (t.active == 0) continue;
        const FanPointB& head = t.points[0];
        // A head at or below height 0 is left out, while the ribbon's vertices are clamped there
        // and lie flat on the ground.
        if (head.position.y > 0.0f) {
            const float a = Degrees(head.angle);
            HeadModel(&out, kHeadB, t.scale, 90.0f, a, a, head.position);
        }
        auto* v = Tail<Vtx16>(20);
        t.vertices = v;
        if (v == nullptr) continue;
        for (int32_t i = 0; i < 10; i++) {
            const FanPointB& p = t.points[i];
            const float w = p.size * t.scale;
            v[2 * i] = Vertex(p.position, Offset(p.angle, w), t.colour, p.alpha, true);
            v[2 * i + 1] = Vertex(p.position, Offset(p.angle + kPi, w), t.colour, p.alpha, true);
        }
        Material(&out, kRibbonB);
        for (int32_t k = 0; k < 9; k++) {
            Vertices(&out, &v[2 * k], 4);
            Tri2(&out, 0, 2, 1, 2, 3, 1);
        }
    }
    return out;
}

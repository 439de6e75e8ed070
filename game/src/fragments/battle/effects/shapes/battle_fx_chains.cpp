// The chain trails: three pools of four heads, each dragging fifteen points that repeat the point
// before them a frame later. Chain 1 boomerangs back along x, chain 2 flies straight and speeds
// up, chain 3 speeds up pulled toward its start height and turns along its path.
#include <cmath>
#include <cstring>

#include "fragments/battle/effects/shapes/battle_fx_coded_shapes.h"
#include "fragments/battle/effects/machine/battle_fx_effects.h"
#include "fragments/battle/effects/shapes/battle_fx_shape_draw.h"
#include "fragments/battle/base/overlay_variables.h"
#include "kernel/game_math.h"

// Moves and draws three pools of trails that share one set of routines, with the pool number
// choosing the motion, the scale and the display lists. BattleFx_EmitChain fills a free trail,
// BattleFx_StepChains ages it and has StepOne move its head, and BattleFx_DrawChains draws a head
// model and a ribbon through all fifteen points. Only point 0 is simulated; the others take over
// the state of the point ahead. A pool has to be reset before its first emission, since that frees
// the slots and, for pools 0 and 1, sets the scale.
ChainTrail gFxChains[3][kFxChainCount];
BATTLE_OVERLAY_VARIABLE(gFxChains);
ChainTrail* gFxChainCell1 = gFxChains[0];
BATTLE_OVERLAY_VARIABLE(gFxChainCell1);
ChainTrail* gFxChainCell2 = gFxChains[1];
BATTLE_OVERLAY_VARIABLE(gFxChainCell2);
ChainTrail* gFxChainCell3 = gFxChains[2];
BATTLE_OVERLAY_VARIABLE(gFxChainCell3);

using namespace fx_shape;

namespace {

struct ChainRow {
    uint32_t head;
    uint32_t ribbon;
};
// Indexed by pool number. The second and third rows share a head model but have ribbon lists of
// their own.
constexpr ChainRow kRows[3] = {{0x84187AB8, 0x84187B20}, {0x84188A70, 0x84187BD8}, {0x84188A70, 0x84187B78}};

void StepOne(int32_t pool, ChainTrail& c) {
    ChainPoint before[15];
    for (int32_t i = 0; i < 15; i++) {
        ChainPoint& p = c.points[i];
        p.lastSize = p.size, p.lastAngle = p.angle, p.lastPosition = p.position, p.lastVelocity = p.velocity;
        before[i] = p;
    }
    // Every point takes what its predecessor had before this step, so a change at the head needs
    // fourteen steps to reach the last point. Alpha isn't passed on: it belongs to the place in
    // the trail.
    for (int32_t k = 1; k < 15; k++) {
        ChainPoint& p = c.points[k];
        p.size = before[k - 1].lastSize;
        p.angle = before[k - 1].lastAngle;
        p.position = before[k - 1].lastPosition;
        p.velocity = before[k - 1].lastVelocity;
    }
    ChainPoint& h = c.points[0];
    h.angle += c.turnRate;
    // The position uses the velocity from the previous step; acceleration comes after it.
    h.position.x += h.velocity.x;
    float& vx = h.velocity.x;
    if (pool == 0) {
        // Pool 0 accelerates against its starting side, which brings it back. Starting at 10, vx
        // is -0.5 after seven steps, so the eighth moves the head backwards, and after twenty
        // steps it holds at -20.
        if (c.side < 0) {
            vx = vx + 1.5f > 20.0f ? 20.0f : vx + 1.5f;
        } else {
            vx = vx - 1.5f < -20.0f ? -20.0f : vx - 1.5f;
        }
    } else if (c.side <= 0) {
        vx = vx - 0.4f < -20.0f ? -20.0f : vx - 0.4f;
    } else {
        vx = vx + 0.4f > 20.0f ? 20.0f : vx + 0.4f;
    }
    const float a = float(c.age);
    if (pool == 0) {
        const float y1 = h.position.y + h.velocity.y, z1 = h.position.z + h.velocity.z;
        const float c1 = c.age < 15 ? (15.0f - a) * 0.03f / 15.0f : 0.03f;
        // This share of the remaining distance is removed from the position directly. It grows
        // with age, 5 * 0.15 / 15 = 0.05 at age 5, and stays at 0.15 from age 15.
        const float c2 = c.age < 15 ? a * 0.15f / 15.0f : 0.15f;
        // The pull is measured from the already moved y1 and z1, and the velocity changed here
        // takes effect in the next step.
        h.velocity.y += c1 * (c.start.y - y1);
        h.velocity.z += c1 * (c.start.z - z1);
        h.position.y = y1 + c2 * (c.start.y - y1);
        h.position.z = z1 + c2 * (c.start.z - z1);
    } else if (pool == 1) {
        h.position.y += h.velocity.y;
        h.position.z += h.velocity.z;
    } else {
        h.position.z += h.velocity.z;
        const float y1 = h.position.y + h.velocity.y;
        const float c1 = c.age < 10 ? (10.0f - a) * 0.01f / 10.0f : 0.01f;
        const float c2 = c.age < 10 ? a * 0.07f / 10.0f : 0.07f;
        h.velocity.y += c1 * (c.start.y - y1);
        h.position.y = y1 + c2 * (c.start.y - y1);
        // The heading includes the direct pull as well as the velocity, so the head points along
        // the path it really takes in y.
        const uint16_t angle = Math_Atan2(h.velocity.x, h.velocity.y + c2 * (c.start.y - y1));
        // Converts the 16-bit angle to the degrees HeadModel expects: 16384 gives about 90.
        c.heading = float(angle) * 360.0f / 65535.0f;
    }
    h.size = h.size + 2.0f > c.sizeCap ? c.sizeCap : h.size + 2.0f;
}

}  // namespace

void BattleFx_ResetChains(int32_t pool) {
    // The user's scale is read here, so trails emitted later use the scale as it was at the reset.
    const float userScale = pool == 0 ? BattleFx_GetUserScale() : 0.0f;
    for (ChainTrail& c : gFxChains[pool]) {
        c.active = 0;
        c.age = 0;
        c.lifetime = 0;
        for (ChainPoint& p : c.points) p = ChainPoint{0, 1.0f, 0.0f, {}, {}, 0.0f, 0.0f, {}, {}};
        if (pool == 0) c.widthScale = 0.75f * userScale;
        if (pool == 1) c.modelScale = 0.16f;
    }
}

// Uses the first free trail of the pool and emits nothing when all are busy.
void BattleFx_EmitChain(int32_t pool, float x, float y, float z, float vx, float vy, float vz, uint8_t r, uint8_t g,
                        uint8_t b, uint8_t alpha, float turnRate, float size, float sizeCap, int32_t lifetime) {
    for (ChainTrail& c : gFxChains[pool]) {
        if (c.active != 0) continue;
        c.active = 1;
        c.age = 0;
        c.lifetime = int16_t(lifetime);
        c.colour[0] = r, c.colour[1] = g, c.colour[2] = b;
        c.sizeCap = sizeCap;
        c.turnRate = turnRate;
        // The starting direction is kept because vx itself can change sign later; a vx of 0 counts
        // as the positive side.
        c.side = int16_t(vx >= 0.0f ? 1 : -1);
        // Pool 1 isn't pulled back to a start point, so it doesn't need one.
        if (pool != 1) c.start = Vec3f{x, y, z};
        if (pool == 0) vy *= c.widthScale, vz *= c.widthScale;
        if (pool == 1) {
            const bool small = BattleFx_GetUserSpecies() == 13;
            // Both the ribbon's size limit and the head are halved for this one species.
            if (small) c.sizeCap *= 0.5f;
            c.modelScale = small ? 0.08f : 0.16f;
        }
        for (int32_t i = 0; i < 15; i++) {
            ChainPoint& p = c.points[i];
            // Alpha falls along the trail to nothing: with 128 the head point gets 14 * 128 / 15 =
            // 119 and the last point 0.
            p.alpha = uint8_t((14 - i) * alpha / 15);
            p.size = size;
            // Points start at random angles in steps of 3 degrees. Those values then move down the
            // trail until the head's steadily turning angle has replaced them.
            p.angle = float(Random() % 120) * 2.0f * kPi / 120.0f;
            p.position = Vec3f{x, y, z};
            p.velocity = Vec3f{vx, vy, vz};
        }
        return;
    }
}

int32_t BattleFx_StepChains(int32_t pool) {
    for (ChainTrail& c : gFxChains[pool]) {
        if (c.active == 0) continue;
        c.age++;
        // A lifetime of 40 gives forty moves; the slot is freed on the forty-first step.
        if (c.age > c.lifetime) {
            c.active = 0;
            continue;
        }
        StepOne(pool, c);
    }
    // The result is 0 even when the pool is empty, so ending the shape is left to the caller's own
    // counter.
    return 0;
}

Gfx* BattleFx_DrawChains(int32_t pool, Gfx* list) {
    Gfx* out = list;
    if (pool == 0) {
        PipeSync(&out);
        LoadTexture(&out, 0xFD900000u, 37, 0x07014050, 0xF5800400u, 0x070FF400, 0x00014050, 0x0007C07C);
    }
    for (ChainTrail& c : gFxChains[pool]) {
        if (c.active == 0) continue;
        const ChainPoint& h = c.points[0];
        // The head model is hidden at or below height 0, while the ribbon is still drawn.
        if (h.position.y > 0.0f) {
            const float r = float(c.side) * h.angle * -360.0f / 6.2831855f;
            if (pool == 0) {
                // The second angle turns the model by side: 180 degrees for side 1 and 0 for side
                // -1. Pool 1 uses the reverse.
                HeadModel(&out, kRows[0].head, c.widthScale, r, 90.0f * float(c.side) + 90.0f, 0.0f, h.position);
            } else if (pool == 1) {
                HeadModel(&out, kRows[1].head, c.modelScale, r, 90.0f - 90.0f * float(c.side), 0.0f, h.position);
            } else {
                HeadModel(&out, kRows[2].head, 0.09f, r, 0.0f, c.heading, h.position);
            }
        }
        auto* v = Tail<Vtx16>(30);
        c.vertices = v;
        if (v == nullptr) continue;
        for (int32_t i = 0; i < 15; i++) {
            const ChainPoint& p = c.points[i];
            for (int32_t side = 0; side < 2; side++) {
                float m[4][4];
                // The two edges lie half a turn apart around the x axis, so the ribbon twists with
                // each point's angle.
                guRotateF(m, Degrees(p.angle + (side == 1 ? kPi : 0.0f)), 1.0f, 0.0f, 0.0f);
                if (pool == 0) {
                    float s[4][4], ms[4][4];
                    guScaleF(s, c.widthScale, c.widthScale, c.widthScale);
                    guMtxCatF(m, s, ms);
                    std::memcpy(m, ms, sizeof m);
                }
                Vec3f o{};
                guMtxXFMF(m, 0.0f, 0.0f, p.size, &o.x, &o.y, &o.z);
                v[2 * i + side] = Vtx16{Coord(p.position.x + o.x), Floor0(Coord(p.position.y + o.y)),
                                        Coord(p.position.z + o.z), 0, 0, 0, c.colour[0], c.colour[1], c.colour[2],
                                        p.alpha};
            }
        }
        Material(&out, kRows[pool].ribbon);
        // Fifteen pairs of vertices make fourteen quads, each sharing a pair with the next.
        for (int32_t n = 0; n < 14; n++) {
            Vertices(&out, &v[2 * n], 4);
            Tri2(&out, 0, 2, 1, 2, 3, 1);
        }
    }
    return out;
}

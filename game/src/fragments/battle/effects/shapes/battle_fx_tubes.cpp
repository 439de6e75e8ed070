// The tube streamers: four eight-sided tubes of ten rings from the user's anchor point to the
// target's ground point, two scrolling texture layers, a glow band along the axis, shrinking and
// fading after the hit.
#include <cmath>

#include "fragments/battle/effects/shapes/battle_fx_coded_shapes.h"
#include "fragments/battle/effects/machine/battle_fx_effects.h"
#include "fragments/battle/effects/shapes/battle_fx_shape_draw.h"
#include "fragments/battle/effects/machine/effect_strip.h"
#include "fragments/battle/base/overlay_variables.h"

// Keeps four tube cells and turns each active one into display-list commands. BattleFx_EmitTube
// fills the first free cell, BattleFx_StepTubes ages it and places its rings, and
// BattleFx_DrawTubes scrolls its textures and builds its vertices. A tube goes from phase 0
// (growing) to 1 (counting down) to 2 (shrinking), and drawing derives the fade from the age and
// end that stepping leaves behind. Cell 0 alone decides when the effect is over, so the cells need
// a reset before the first tube of a new effect is emitted.
TubeStreamer gFxTubes[kFxTubeCount];
BATTLE_OVERLAY_VARIABLE(gFxTubes);
TubeStreamer* gFxTubeCell = gFxTubes;
BATTLE_OVERLAY_VARIABLE(gFxTubeCell);

using namespace fx_shape;

namespace {

constexpr uint32_t kTubeMaterial = 0x84187D48;

void StepOne(TubeStreamer& t) {
    Vec3f a{}, b{};
    BattleFx_GetUserAnchorPoint(&a);
    BattleFx_GetTargetGroundPoint(&b);
    // Both ends are read anew on each step, so the tube follows moving fighters; a target point
    // above 200 is cut to 200 and the tube then ends below it.
    if (b.y > 200.0f) b.y = 200.0f;
    // The first step on which BattleFx_IsMirrored gives 1 fixes the end 30 steps ahead, and phase
    // 2 takes the last 15 of them. Seen at age 40, it gives end 70 and shrinking from age 55.
    if (BattleFx_IsMirrored() == 1 && t.phase == 0) {
        t.phase = 1;
        t.end = int16_t(t.age + 30);
    } else if (t.phase == 1 && t.age >= t.end - 15) {
        t.phase = 2;
    }
    for (int32_t i = 0; i < 10; i++) {
        TubeRing& r = t.rings[i];
        // While age is below growth the tube reaches only part of the way. With growth 10 and age
        // 3, ring 9 stands at 9 * 3 / 9 / 9, a third of the distance; at age 9 it arrives. Age is
        // at least 1 here, so a growth of 1 never reaches the division by growth - 1.
        const float l = t.age < t.growth ? float(i) * float(t.age) / 9.0f / float(t.growth - 1) : float(i) / 9.0f;
        r.position = Vec3f{(1.0f - l) * a.x + l * b.x, (1.0f - l) * a.y + l * b.y, (1.0f - l) * a.z + l * b.z};
        r.angle += t.spinRate;
        if (t.phase == 2) {
            // The radius stops at 0.1 rather than passing through zero, and the continue keeps the
            // growth rules below from widening the ring again.
            r.radius = r.radius - 1.0f < 0.1f ? 0.1f : r.radius - 1.0f;
            continue;
        }
        // Adds radiusGrowth but stops at the cap. The caps of the first rings taper the user's
        // end: with maxRadius 20, ring 1 stops at 10 and ring 2 at 15.
        auto grow = [&](float cap) { r.radius = r.radius + t.radiusGrowth > cap ? cap : r.radius + t.radiusGrowth; };
        switch (i) {
            case 0: r.radius = 1.0f; break;
            case 1: grow(0.5f * t.maxRadius); break;
            case 2: grow(0.75f * t.maxRadius); break;
            case 9:
                // The leading ring stays a point for the first steps, then widens by a fixed 0.5
                // per step instead of radiusGrowth.
                if (t.age < 5) {
                    r.radius = 1.0f;
                } else {
                    r.radius = r.radius + 0.5f > t.maxRadius ? t.maxRadius : r.radius + 0.5f;
                }
                break;
            default: grow(t.maxRadius); break;
        }
    }
}

void Tile(Gfx** out, int32_t entry, uint32_t set0, uint32_t set1, uint32_t word0, uint32_t word1, uint32_t size,
          const int16_t shift[2], const int16_t scroll[2], uint32_t tileBit) {
    // Two four-bit shift values share one word. The words passed in have these bits clear, so
    // adding the shifts cannot carry into other fields.
    const uint32_t shifts = uint32_t(shift[1] & 0xF) << 10 | uint32_t(shift[0] & 0xF);
    const int32_t s = scroll[0], tt = scroll[1];
    Put(out, 0xFD88000Fu, BattleFx_ShapeTexture(entry));
    Put(out, set0, word0 + shifts);
    LoadSync(out);
    Put(out, 0xF4000000u, 0x0703E07C);
    PipeSync(out);
    Put(out, set1, word1 + shifts);
    Put(out, 0xF2000000u, size);
    // The masks confine each scroll value to its own 12-bit field, so a negative or large scroll
    // wraps instead of spilling into its neighbour: -1 becomes 0xFFF.
    Put(out, 0xF2000000u | uint32_t(s & 0xFFF) << 12 | uint32_t(tt & 0xFFF),
        tileBit | uint32_t((4 * s + 124) & 0xFFC) << 12 | uint32_t((4 * tt + 124) & 0xFFC));
}

void BandPass(Gfx** out, TubeStreamer& t, const Vtx16* v, bool first) {
    if (first) {
        // Variant 1 skips the wait: age jumps past end, so a tube in phase 1 turns to phase 2 on
        // the next step, with its fade already at 0.
        if (BattleFx_GetVariant() == 1 && t.end >= t.age) t.age = int16_t(t.end + 1);
        if (t.phase == 2) {
            // The fade starts at 1 when age is end - 15 and reaches 0 at end, where 15 * 0.07 is
            // 1.05 and the result is clamped. The second pass reuses the stored factors.
            const float k = float(t.age - t.end + 15) * 0.07f;
            t.primFactor = t.envFactor = 1.0f - k < 0.0f ? 0.0f : 1.0f - k;
        }
    }
    Put(out, 0xFA000000u | t.lod,
        Rgba(t.prim[0], t.prim[1], t.prim[2], uint8_t(BattleFx_TruncSaturated(float(t.prim[3]) * t.primFactor) & 0xFF)));
    Put(out, 0xFB000000u,
        Rgba(t.env[0], t.env[1], t.env[2], uint8_t(BattleFx_TruncSaturated(float(t.env[3]) * t.envFactor) & 0xFF)));
    // Each load takes two neighbouring rings of nine vertices, so j and j + 9 are the same corner
    // on either ring.
    for (int32_t k = 0; k < 9; k++) {
        Vertices(out, &v[9 * k], 18);
        for (int32_t j = 0; j < 8; j++) Tri2(out, j, j + 9, j + 1, j + 9, j + 10, j + 1);
    }
}

}  // namespace

void BattleFx_ResetTubes() {
    for (TubeStreamer& t : gFxTubes) {
        // The phase and end of an earlier run stay in the cell until BattleFx_EmitTube writes
        // them.
        t.active = 0;
        t.age = 0;
        t.growth = 0;
        for (TubeRing& r : t.rings) r = TubeRing{0, 0, 1.0f, 0.0f, {0, 0, 0}};
    }
}

void BattleFx_EmitTube(float x, float y, float z, float spinRate, float radiusGrowth, float startRadius, float maxRadius,
                       int32_t growth, int32_t texture0, int32_t texture1, const int16_t t0[4], const int16_t t1[4],
                       uint32_t cycle1Table, uint32_t cycle2Table, const uint8_t colours[13]) {
    TubeStreamer* t = nullptr;
    for (TubeStreamer& candidate : gFxTubes) {
        if (candidate.active == 0) {
            t = &candidate;
            break;
        }
    }
    // With all four cells taken the request is dropped and no running tube is replaced.
    if (t == nullptr) return;
    t->active = 1;
    t->age = 0;
    t->growth = int16_t(growth);
    t->maxRadius = maxRadius;
    t->spinRate = spinRate;
    t->radiusGrowth = radiusGrowth;
    t->phase = 0;
    t->texture0 = texture0;
    t->texture1 = texture1;
    // Each layer's four values are two scroll speeds followed by two shifts.
    t->speed0[0] = t0[0], t->speed0[1] = t0[1], t->shift0[0] = t0[2], t->shift0[1] = t0[3];
    t->speed1[0] = t1[0], t->speed1[1] = t1[1], t->shift1[0] = t1[2], t->shift1[1] = t1[3];
    t->scroll0[0] = t->scroll0[1] = t->scroll1[0] = t->scroll1[1] = 0;
    CombinerInputs(cycle1Table, cycle2Table, t->combine);
    // The 13 colour bytes are prim at 0 to 3, lod at 4, env at 5 to 8 and glow at 9 to 12.
    for (int32_t c = 0; c < 4; c++) {
        t->prim[c] = colours[c];
        t->env[c] = colours[5 + c];
        t->glow[c] = colours[9 + c];
    }
    t->lod = colours[4];
    t->primFactor = t->envFactor = 1.0f;
    t->end = 65;
    // Every ring starts at the given point, but the first step recomputes the positions from the
    // fighters.
    for (int32_t i = 0; i < 10; i++) t->rings[i] = TubeRing{i, 255, startRadius, 0.0f, {x, y, z}};
}

int32_t BattleFx_StepTubes() {
    // The end is tested before ageing, so it is reported on the call after cell 0 passes its end.
    if (gFxTubes[0].phase == 2 && gFxTubes[0].end < gFxTubes[0].age) return -1;
    for (TubeStreamer& t : gFxTubes) {
        if (t.active != 1) continue;
        t.age++;
        StepOne(t);
    }
    return 0;
}

Gfx* BattleFx_DrawTubes(Gfx* list) {
    Gfx* out = list;
    for (TubeStreamer& t : gFxTubes) {
        if (t.active != 1) continue;
        // Scrolling advances once per draw, not per step, even when no vertex memory is left
        // below.
        t.scroll0[0] = int16_t(t.scroll0[0] + t.speed0[0]), t.scroll0[1] = int16_t(t.scroll0[1] + t.speed0[1]);
        t.scroll1[0] = int16_t(t.scroll1[0] + t.speed1[0]), t.scroll1[1] = int16_t(t.scroll1[1] + t.speed1[1]);
        auto* v = Tail<Vtx16>(90);
        t.vertices = v;
        if (v == nullptr) continue;
        for (int32_t r = 0; r < 10; r++) {
            const TubeRing& ring = t.rings[r];
            for (int32_t j = 0; j < 9; j++) {
                // The ninth vertex repeats the angle of the first but carries texture coordinate
                // 1024 instead of 0, which closes the tube without running the texture backwards
                // over the last side.
                const Vec3f o = TurnAboutX(Degrees(float(j % 8) * kPi / 4.0f + ring.angle), ring.radius);
                v[9 * r + j] = Vtx16{Coord(ring.position.x + o.x), Coord(ring.position.y + o.y),
                                     Coord(ring.position.z + o.z), 0, int16_t(j == 8 ? 1024 : 128 * j),
                                     int16_t((uint32_t(r) * 0x1999C00u) >> 18), 0, 0, 0, 0};
            }
        }
        if ((t.glow[0] | t.glow[1] | t.glow[2] | t.glow[3]) != 0) {
            const CameraNode* camera = BattleFx_GetViewCamera();
            const Vec3f eye = camera != nullptr ? camera->eye : Vec3f{0, 0, 0};
            // BandPass updates primFactor further down, so the glow fades one draw behind the
            // tube.
            const uint8_t alpha = uint8_t(BattleFx_TruncSaturated(float(t.glow[3]) * t.primFactor));
            out = BattleFx_BuildStrip(out, &t.rings[0].position, &t.rings[9].position, &eye, 20.0f, t.glow[0],
                                      t.glow[1], t.glow[2], alpha);
        }
        Material(&out, kTubeMaterial);
        PackCombine(&out, t.combine);
        Tile(&out, t.texture0, 0xF5880400u, 0xF5800400u, 0x07014050, 0x00014050, 0x0007C07C, t.shift0, t.scroll0, 0);
        Tile(&out, t.texture1, 0xF5880500u, 0xF5800500u, 0x07014050, 0x01014050, 0x0107C07C, t.shift1, t.scroll1,
             0x01000000);
        Put(&out, 0xFA000000u | t.lod, Rgba(t.prim[0], t.prim[1], t.prim[2], t.prim[3]));
        Put(&out, 0xFB000000u, Rgba(t.env[0], t.env[1], t.env[2], t.env[3]));
        // The first command clears both 0x200 and 0x400 and the second sets one of them, so
        // neither pass inherits the other's bit.
        Put(&out, 0xD9FFF9FFu, 0);
        Put(&out, 0xD9FFFFFFu, 0x200);
        PipeSync(&out);
        BandPass(&out, t, v, true);
        Put(&out, 0xD9FFF9FFu, 0);
        Put(&out, 0xD9FFFFFFu, 0x400);
        PipeSync(&out);
        BandPass(&out, t, v, false);
    }
    return out;
}

// The spiral ribbon: up to 200 points wound around a fighter, breathing and then squeezing in
// 13-frame pulses; the fighter motions scale the fighter by its squeeze ratio.
#include <cmath>

#include "fragments/battle/effects/shapes/battle_fx_coded_shapes.h"
#include "fragments/battle/effects/machine/battle_fx_effects.h"
#include "fragments/battle/effects/shapes/battle_fx_shape_draw.h"
#include "fragments/battle/base/overlay_variables.h"

// Winds a ribbon around a point that is fetched anew on every step, and reports how tightly it is
// wound. Starting it puts all points at one place with the start radius; each step reveals six
// more, changes their radii by the phase of the age and recomputes their places. The draw joins
// the revealed points, and BattleFx_GetSpiralSqueeze reads the radius of the first one, so both
// show the state left by the last step.
SpiralRibbon gFxSpiral;
BATTLE_OVERLAY_VARIABLE(gFxSpiral);
SpiralRibbon* gFxSpiralCell = &gFxSpiral;
BATTLE_OVERLAY_VARIABLE(gFxSpiralCell);

using namespace fx_shape;

namespace {

constexpr uint32_t kRibbonMaterial = 0x841874A0;
constexpr double kPiD = 3.14159265358979323846;

}  // namespace

void BattleFx_StartSpiral(float x, float y, float z, float s, uint8_t r, uint8_t g, uint8_t b, uint8_t er, uint8_t eg,
                          uint8_t eb) {
    SpiralRibbon& w = gFxSpiral;
    w.age = 0;
    w.pulses = 0;
    w.lifetime = 70;
    w.startRadius = 40.0f * s;
    w.minRadius = 20.0f * s;
    w.count = 0;
    w.prim[0] = r, w.prim[1] = g, w.prim[2] = b;
    w.env[0] = er, w.env[1] = eg, w.env[2] = eb;
    for (auto& point : w.points) {
        for (SpiralPoint& half : point) half = SpiralPoint{x, y, z, w.startRadius};
    }
}

int32_t BattleFx_StepSpiral(int32_t follow) {
    SpiralRibbon& w = gFxSpiral;
    const int32_t L = w.lifetime;
    w.age++;
    // With the lifetime of 70 the age runs to 30 and then jumps back to 18. Each round has one
    // breathing frame (18), seven squeezing (19 to 25) and five widening (26 to 30). The 21st
    // jump, on the 291st step, ends the ribbon.
    if (w.age > L - 40) {
        w.age = int16_t(L - 52);
        w.pulses++;
        if (w.pulses > 20) return -1;
    }
    Vec3f c{};
    if (follow == 0) {
        BattleFx_GetEffectFighterAnchorPoint(&c);
    } else {
        BattleFx_GetContextPoint(&c);
    }
    // Unrevealed points are skipped below and so join with the start radius; all 200 are out after
    // 34 steps.
    w.count = int16_t(w.count + 6 > 200 ? 200 : w.count + 6);
    for (int32_t i = 0; i < w.count; i++) {
        SpiralPoint& in = w.points[i][0];
        SpiralPoint& outer = w.points[i][1];
        // Adding the age slides the points along the curve. The wrap at 200 leaves no seam, since
        // every angle below makes whole turns over 200 points, such as 11 for a.
        const int32_t k = (i + w.age) % 200;
        const float t = float(double(k) * 80.0 * kPiD / 200.0);
        float u;
        if (w.age > L - 45) {
            u = std::sin(t) + 2.0f;
            in.radius += u;
        } else if (w.age > L - 52) {
            in.radius -= 8.0f;
            if (in.radius < w.minRadius) in.radius = w.minRadius;
            u = 0.1f * std::sin(t);
        } else {
            u = std::sin(float(double(k) * 60.0 * kPiD / 200.0));
            in.radius += u;
        }
        const float a = float(double(k) * 22.0 * kPiD / 200.0);
        const float b = float(double(k) * 4.0 * kPiD / 200.0);
        in.x = c.x + in.radius * std::sin(a);
        in.y = c.y + 0.7f * in.radius * std::sin(b) + u;
        in.z = c.z + in.radius * std::cos(a);
        outer.x = in.x;
        outer.z = in.z;
        // The second edge differs in height only, by up to 2 units either way, so the ribbon
        // twists as it winds.
        outer.y = in.y + 2.0f * std::sin(3.0f * b);
    }
    return 0;
}

float BattleFx_GetSpiralSqueeze() {
    const SpiralRibbon& w = gFxSpiral;
    // The ratio compares the first point's radius with the mean of start and smallest radius: with
    // s = 1 a radius of 20 gives 20 / 30, about 0.67. The zero test avoids a division by zero for
    // a ribbon started with s = 0.
    if (w.age >= w.lifetime - 52 && w.minRadius != 0.0f) {
        return 2.0f * w.points[0][0].radius / (w.minRadius + w.startRadius);
    }
    return 1.0f;
}

Gfx* BattleFx_DrawSpiral(Gfx* list) {
    SpiralRibbon& w = gFxSpiral;
    const int32_t n = w.count;
    // A single point makes no segment, so nothing is drawn before the first step.
    if (n <= 1) return list;
    auto* v = Tail<Vtx16>(uint32_t(2 * n));
    w.vertices = v;
    if (v == nullptr) return list;
    for (int32_t i = 0; i < n; i++) {
        for (int32_t h = 0; h < 2; h++) {
            const SpiralPoint& p = w.points[i][h];
            v[2 * i + h] = Vtx16{Coord(p.x), Floor0(Coord(p.y)), Coord(p.z), 0, int16_t(256 * i), int16_t(h * 512),
                                 0, 0, 0, 0};
        }
    }
    Gfx* out = list;
    Material(&out, kRibbonMaterial);
    Put(&out, 0xFA000000u, Rgba(w.prim[0], w.prim[1], w.prim[2], 200));
    Put(&out, 0xFB000000u, Rgba(w.env[0], w.env[1], w.env[2], 0));
    for (int32_t k = 0; k + 1 < n; k++) {
        Vertices(&out, &v[2 * k], 4);
        Tri2(&out, 0, 2, 1, 2, 3, 1);
    }
    return out;
}

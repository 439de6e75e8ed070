// The trail pool: ten systems of twenty particles that leave their emitter one a frame, drawn as
// flat ribbons or as tubes of three, six or three braided strands, with one shared sparkle set.
#include <cmath>
#include <initializer_list>

#include "fragments/battle/effects/shapes/battle_fx_coded_shapes.h"
#include "fragments/battle/effects/machine/battle_fx_effects.h"
#include "fragments/battle/effects/shapes/battle_fx_shape_draw.h"
#include "fragments/battle/base/overlay_variables.h"
#include "game_link.h"

// Runs a pool of particle systems and draws each as one connected shape. An emitter claims a free
// system and fills in its particles with staggered delays; the step ages the system and moves the
// particles by the rules of its kind; the draw builds a ring of vertices per particle and joins
// neighbouring rings. The kind fixes both the motion and the vertex layout, so StepParticles,
// RingSize, BuildVertices and the draw have to agree on it. BattleFx_ResetTrails must run first,
// as it hands the systems the sparkle set that the step and the draw use.
TrailSystem gFxTrails[kFxTrailCount];
BATTLE_OVERLAY_VARIABLE(gFxTrails);

using namespace fx_shape;

namespace {

constexpr uint32_t kRibbonMaterial = 0x84187538;
constexpr uint32_t kTubeMaterial = 0x841875C0;

// The kind-5 tables at 0x84187610: three 3-byte colour tables (r, g, b) and three radius factors.
uint8_t Kind5Colour(int32_t channel, int32_t k) { return BattleFxTrailTables[4 * channel + k]; }
// The radius floats start at byte 12, behind three colour tables that take 4 bytes each with 3 in
// use.
float Kind5Radius(int32_t j) { return FxBeFloat(&BattleFxTrailTables[12 + 4 * j]); }

TrailSystem* FreeSystem() {
    for (TrailSystem& s : gFxTrails) {
        if (s.active == 0) return &s;
    }
    return nullptr;
}

// Claims a system and sets what all emitters share, or gives null when every system is busy, in
// which case the emitters return without a trail. Alpha and colours are left to the caller.
TrailSystem* Begin(int32_t kind, float spinRate, float sizeCap, int32_t lifetime) {
    TrailSystem* s = FreeSystem();
    if (s == nullptr) return nullptr;
    s->active = 1;
    s->age = 0;
    s->lifetime = int16_t(lifetime);
    s->kind = uint16_t(kind);
    s->sizeCap = sizeCap;
    s->spinRate = spinRate;
    return s;
}

void Fill(TrailSystem* s, float x, float y, float z, float vx, float vy, float vz, float size) {
    for (int32_t i = 0; i < 20; i++) {
        TrailParticle& p = s->particles[i];
        // Particle i waits i steps: number 3 counts down on steps 1 to 3 and first moves on step
        // 4. This strings the particles out behind each other.
        p.delay = float(i);
        p.spin = 0.0f;
        p.size = size;
        p.position = Vec3f{x, y, z};
        p.velocity = Vec3f{vx, vy, vz};
    }
}

// sin(2 pi (value mod period) / period), the angle in double precision rounded to float.
float Wave(uint32_t value, uint32_t period) {
    // Taking the remainder first keeps the angle below one turn, however large the random start
    // value is.
    return std::sin(float(2.0 * 3.14159265358979323846 * double(value % period) / double(period)));
}

void Wobble(float x, float y, float z, float vx, float vy, float vz, int32_t kind, uint8_t r, uint8_t g, uint8_t b,
            uint8_t a, uint8_t er, uint8_t eg, uint8_t eb, float spinRate, float size, float sizeCap, int32_t lifetime,
            bool vertical) {
    TrailSystem* s = Begin(kind, spinRate, sizeCap, lifetime);
    if (s == nullptr) return;
    s->prim[0] = r, s->prim[1] = g, s->prim[2] = b, s->prim[3] = a;
    s->env[0] = er, s->env[1] = eg, s->env[2] = eb;
    Fill(s, x, y, z, vx, vy, vz, size);
    const uint32_t r0 = Random();
    const uint32_t p1 = Random() % 10 + 4;
    const uint32_t r2 = Random();
    const uint32_t r3 = Random();
    // Both periods come from one draw, so the slow one is always the fast one plus 20, for example
    // 7 and 27.
    const uint32_t p2 = r3 % 10 + 4, p3 = r3 % 10 + 24;
    for (uint32_t i = 0; i < 20; i++) {
        TrailParticle& p = s->particles[i];
        p.alpha = a;
        // Adding i makes neighbouring particles sample neighbouring points of the same waves, so
        // the trail bends smoothly instead of scattering.
        const uint32_t k = r2 % 20 + 2 + i, m = r0 % 20 + 2 + i;
        const float s1 = Wave(k, p3), s2 = Wave(m, p1), s3 = Wave(k, p2);
        if (vertical) {
            // The product of a slow and a fast wave makes the swing swell and fade along the
            // trail, by at most 2 here; the other axis gets a small wave of its own.
            p.velocity.y += 2.0f * s1 * s2;
            p.velocity.z += 0.5f * s3;
        } else {
            p.velocity.z += 2.5f * s1 * s2;
            p.velocity.y += 0.5f * s3;
        }
        // Odd particles start half a step ahead, so gaps alternate between a half and one and a
        // half steps. Kinds 1 to 3 lose this for waiting particles, whose position is overwritten
        // on each step.
        if ((i & 1) != 0) p.position.x += 0.5f * p.velocity.x;
    }
}

void StepParticles(TrailSystem& s) {
    Vec3f a{};
    BattleFx_GetUserAnchorPoint(&a);
    for (TrailParticle& p : s.particles) {
        switch (s.kind) {
            case 2:
                if (p.delay > 0.0f) {
                    // Waiting particles stay on the user's anchor, so each one leaves from where
                    // the user is at that moment rather than from the emitted position.
                    p.position = a;
                    p.delay -= 1.0f;
                    break;
                }
                p.spin += s.spinRate;
                p.position.x += p.velocity.x, p.position.y += p.velocity.y, p.position.z += p.velocity.z;
                // The x speed is braked by 0.1 a step until it is no more than 1 either way, while
                // y falls toward -1 and the particle comes to rest on the ground.
                if (p.velocity.x > 1.0f) p.velocity.x -= 0.1f;
                if (p.velocity.x < -1.0f) p.velocity.x += 0.1f;
                p.velocity.y -= 0.2f;
                if (p.velocity.y < -1.0f) p.velocity.y = -1.0f;
                if (p.position.y < 0.0f) p.position.y = 0.0f;
                break;
            case 1:
            case 3:
                if (p.delay > 0.0f) {
                    p.position = a;
                    p.delay -= 1.0f;
                    break;
                }
                p.position.x += p.velocity.x;
                // Only x is flown freely. Height and depth are taken from the anchor on every
                // step, so the whole trail follows the user's movement.
                p.position.y = a.y, p.position.z = a.z;
                p.size = p.size + 1.0f > s.sizeCap ? s.sizeCap : p.size + 1.0f;
                p.spin += s.spinRate;
                break;
            // Kinds 0, 4 and 5 keep their emitted position while waiting, so offsets added by the
            // emitters survive until the particle leaves.
            default:
                if (p.delay > 0.0f) {
                    p.delay -= 1.0f;
                    break;
                }
                p.position.x += p.velocity.x, p.position.y += p.velocity.y, p.position.z += p.velocity.z;
                p.size = p.size + 1.0f > s.sizeCap ? s.sizeCap : p.size + 1.0f;
                p.spin += s.spinRate;
                break;
        }
    }
}

Vtx16 At(const Vec3f& p, const Vec3f& o) { return Vtx16{Coord(p.x + o.x), Coord(p.y + o.y), Coord(p.z + o.z), 0, 0, 0, 0, 0, 0, 0}; }

// Vertices per particle for the tubes: six corners for kind 4, three strands of three for kind 5,
// otherwise three. Ribbons use two, which BattleFx_DrawTrails chooses itself.
int32_t RingSize(uint16_t kind) { return kind == 4 ? 6 : kind == 5 ? 9 : 3; }

// The vertices of one system; false when there is no room for them.
bool BuildVertices(TrailSystem& s, Vtx16* v) {
    constexpr uint8_t kCorner[3][3] = {{255, 64, 64}, {0, 160, 255}, {255, 255, 0}};
    for (int32_t i = 0; i < 20; i++) {
        const TrailParticle& p = s.particles[i];
        const bool waiting = p.delay > 0.0f;
        switch (s.kind) {
            case 0:
            case 2: {
                const Vec3f o1 = TurnAboutX(Degrees(p.spin), p.size);
                // A waiting particle gets the same point for both edges, so its end of the ribbon
                // has no width and does not show.
                const Vec3f o2 = waiting ? o1 : TurnAboutX(Degrees(p.spin + kPi), p.size);
                v[2 * i] = At(p.position, o1);
                v[2 * i].s = int16_t(256 * i);
                v[2 * i + 1] = At(p.position, o2);
                v[2 * i + 1].s = int16_t(256 * i), v[2 * i + 1].t = 512;
                break;
            }
            case 1:
            case 3: {
                Vec3f o{};
                for (int32_t j = 0; j < 3; j++) {
                    // While the particle waits, the first corner's offset serves all three, which
                    // shrinks its ring to a point.
                    if (j == 0 || !waiting) o = TurnAboutX(Degrees(p.spin + float(j) * 2.0943952f), p.size);
                    Vtx16& out = v[3 * i + j];
                    out = At(p.position, o);
                    const uint8_t* c = s.kind == 1 ? kCorner[j] : s.prim;
                    out.r = c[0], out.g = c[1], out.b = c[2], out.a = p.alpha;
                }
                break;
            }
            case 4:
                for (int32_t j = 0; j < 6; j++) {
                    Vtx16& out = v[6 * i + j];
                    out = At(p.position, TurnAboutX(Degrees(p.spin + float(j) * kPi / 3.0f), p.size));
                    out.r = s.prim[0], out.g = s.prim[1], out.b = s.prim[2], out.a = 100;
                }
                break;
            case 5:
                for (int32_t k = 0; k < 3; k++) {
                    for (int32_t j = 0; j < 3; j++) {
                        // The strands k sit a third of a turn apart around the path; within a
                        // strand the corners j are 30 degrees apart, each with its own radius
                        // factor.
                        const float angle = float(j) * 2.0f * kPi / 12.0f + p.spin + float(k) * 2.0f * kPi / 3.0f;
                        Vtx16& out = v[9 * i + 3 * k + j];
                        out = At(p.position, TurnAboutX(Degrees(angle), Kind5Radius(j) * p.size));
                        uint8_t* c[3] = {&out.r, &out.g, &out.b};
                        // Blends from the strand's table colour toward white as alpha rises: 255
                        // gives pure white, 0 the table colour, and 128 over a table value of 0
                        // gives 128.
                        for (int32_t ch = 0; ch < 3; ch++) {
                            *c[ch] = uint8_t((255 * p.alpha + (255 - p.alpha) * Kind5Colour(ch, k)) / 255);
                        }
                        out.a = p.alpha;
                        // Tested once per strand and particle, 60 times a draw, with a chance of 1
                        // in 100 each. The sparkle starts at the finished vertex, so sparkles
                        // appear only for trails that are drawn.
                        if (j == 0 && Random() % 100 == 0) {
                            BattleFx_AddSparkle(s.sparkleSet, float(out.x), float(out.y), float(out.z), 10, 0.75f);
                        }
                    }
                }
                break;
            default:
                return false;
        }
    }
    return true;
}

// Clears both cull bits. Cull only adds bits, so this has to come first; with both set, no face
// would be left to draw.
void CullOff(Gfx** out) { Put(out, 0xD9FFF9FFu, 0); }
void Cull(Gfx** out, uint32_t bits) { Put(out, 0xD9FFFFFFu, bits); }

// The sides of a tube of `corners` corners, ring n in slots base.. and ring n+1 at base2...
void TubeSides(Gfx** out, int32_t corners, int32_t base, int32_t base2) {
    for (int32_t j = 0; j < corners; j++) {
        // The wrap joins the last corner to the first and closes the tube.
        const int32_t next = (j + 1) % corners;
        Tri2(out, base + j, base2 + j, base + next, base + next, base2 + j, base2 + next);
    }
}

void TubePasses(Gfx** out, TrailSystem& s, Vtx16* v) {
    const int32_t ring = RingSize(s.kind);
    // The first pass culls front faces and the second back faces, so the far walls go down before
    // the near ones and show through them in the right order.
    for (uint32_t cull : {0x200u, 0x400u}) {
        for (int32_t n = 0; n < 19; n++) {
            Material(out, kTubeMaterial);
            CullOff(out);
            Cull(out, cull);
            // Loads ring n and ring n + 1 together, so the second ring begins at slot `ring`; for
            // kind 5 that is slot 9, with strand k at 9 + 3k.
            Vertices(out, &v[ring * n], uint32_t(2 * ring));
            if (s.kind == 5) {
                for (int32_t k = 0; k < 3; k++) TubeSides(out, 3, 3 * k, 9 + 3 * k);
            } else {
                TubeSides(out, ring, 0, ring);
            }
        }
    }
    if (s.kind == 5) {
        Material(out, kTubeMaterial);
        CullOff(out);
        // The strands are open at the front, so the first particle's three triangles close them,
        // visible from either side.
        Vertices(out, v, 9);
        Tri2(out, 2, 1, 0, 5, 4, 3);
        Tri1(out, 8, 7, 6);
    }
}

}  // namespace

// Claims a single sparkle set, shares it among all systems and returns it to the caller. Trails
// still running are dropped.
int16_t BattleFx_ResetTrails() {
    const int16_t set = BattleFx_ClaimSparkleSet();
    for (TrailSystem& s : gFxTrails) {
        s.active = 0;
        s.age = 0;
        s.lifetime = 0;
        s.sparkleSet = set;
        s.vertices = nullptr;
        for (TrailParticle& p : s.particles) p = TrailParticle{0.0f, 0, 1.0f, 0.0f, {0, 0, 0}, {0, 0, 0}};
    }
    return set;
}

void BattleFx_EmitTrail(float x, float y, float z, float vx, float vy, float vz, int32_t kind, uint8_t r, uint8_t g,
                        uint8_t b, uint8_t alpha, float spinRate, float size, float sizeCap, int32_t lifetime) {
    TrailSystem* s = Begin(kind, spinRate, sizeCap, lifetime);
    if (s == nullptr) return;
    s->prim[0] = r, s->prim[1] = g, s->prim[2] = b, s->prim[3] = alpha;
    Fill(s, x, y, z, vx, vy, vz, size);
    s->particles[0].alpha = 255;
    // The first particle is opaque and the rest fade toward the tail: alpha 200 gives 180 for
    // particle 1 and 0 for particle 19.
    for (int32_t i = 1; i < 20; i++) s->particles[i].alpha = uint8_t(alpha * (19 - i) / 20);
}

void BattleFx_EmitTrailWobbleY(float x, float y, float z, float vx, float vy, float vz, int32_t kind, uint8_t r,
                               uint8_t g, uint8_t b, uint8_t a, uint8_t er, uint8_t eg, uint8_t eb, float spinRate,
                               float size, float sizeCap, int32_t lifetime) {
    Wobble(x, y, z, vx, vy, vz, kind, r, g, b, a, er, eg, eb, spinRate, size, sizeCap, lifetime, true);
}

void BattleFx_EmitTrailWobbleZ(float x, float y, float z, float vx, float vy, float vz, int32_t kind, uint8_t r,
                               uint8_t g, uint8_t b, uint8_t a, uint8_t er, uint8_t eg, uint8_t eb, float spinRate,
                               float size, float sizeCap, int32_t lifetime) {
    Wobble(x, y, z, vx, vy, vz, kind, r, g, b, a, er, eg, eb, spinRate, size, sizeCap, lifetime, false);
}

// Unlike the wobble emitters, this one displaces the start positions and leaves the velocities
// equal, so the trail keeps its shape as it flies. Only kinds 0, 4 and 5 show this in full, since
// the others pull waiting particles to the anchor.
void BattleFx_EmitTrailScatter(float x, float y, float z, float vx, float vy, float vz, int32_t kind, uint8_t r,
                               uint8_t g, uint8_t b, uint8_t alpha, float spinRate, float size, float sizeCap,
                               int32_t lifetime) {
    TrailSystem* s = Begin(kind, spinRate, sizeCap, lifetime);
    if (s == nullptr) return;
    s->prim[0] = r, s->prim[1] = g, s->prim[2] = b;
    Fill(s, x, y, z, vx, vy, vz, size);
    const uint32_t r0 = Random();
    const uint32_t p1 = Random() % 10 + 4;
    const uint32_t r2 = Random();
    const uint32_t p3 = Random() % 10 + 24;
    for (uint32_t i = 0; i < 20; i++) {
        TrailParticle& p = s->particles[i];
        p.alpha = alpha;
        const float a = 2.0f * kPi * float((r0 % 20 + 2 + i) % p1) / float(p1);
        const float bb = 2.0f * kPi * float((r2 % 20 + 2 + i) % p3) / float(p3);
        // Each displacement is a product of two waves, so it stays within 5 units in height and in
        // depth.
        p.position.y += 5.0f * std::sin(a) * std::sin(bb);
        p.position.z += 5.0f * std::cos(a) * std::cos(bb);
        if ((i & 1) != 0) p.position.x += 0.5f * p.velocity.x;
    }
}

void BattleFx_TrailOffset(float angle, float r, Vec3f* out) { *out = TurnAboutX(Degrees(angle), r); }

int32_t BattleFx_StepTrails() {
    bool stepped = false;
    for (TrailSystem& s : gFxTrails) {
        if (s.active != 1) continue;
        s.age++;
        if (s.age > s.lifetime) {
            s.active = 0;
        } else {
            StepParticles(s);
            stepped = true;
        }
        // Stands outside the branch, so the sparkles are also stepped on the frame in which the
        // system expires.
        BattleFx_StepSparkles(s.sparkleSet);
    }
    // Gives -1 once no system has moved, which includes a call before anything was emitted.
    return stepped ? 0 : -1;
}

Gfx* BattleFx_DrawTrails(Gfx* list) {
    Gfx* out = list;
    for (TrailSystem& s : gFxTrails) {
        if (s.active != 1) continue;
        const bool ribbon = s.kind == 0 || s.kind == 2;
        const uint32_t perParticle = ribbon ? 2 : uint32_t(RingSize(s.kind));
        // Kinds above 5 have no layout and get no vertices, so they are skipped here, as is a
        // system for which the list has no room; neither draws its sparkles.
        auto* v = s.kind <= 5 ? Tail<Vtx16>(20 * perParticle) : nullptr;
        s.vertices = v;
        if (v == nullptr || !BuildVertices(s, v)) continue;
        if (ribbon) {
            // Twenty particles make 19 segments, and each loads the two pairs at its ends, so
            // neighbouring segments share an edge and leave no gap.
            for (int32_t n = 0; n < 19; n++) {
                Material(&out, kRibbonMaterial);
                Put(&out, 0xFA000000u, Rgba(s.prim[0], s.prim[1], s.prim[2], s.prim[3]));
                Put(&out, 0xFB000000u, Rgba(s.env[0], s.env[1], s.env[2], 0));
                Vertices(&out, &v[2 * n], 4);
                Tri2(&out, 0, 2, 1, 2, 3, 1);
            }
        } else {
            TubePasses(&out, s, v);
        }
        out = BattleFx_DrawSparkles(s.sparkleSet, out);
    }
    return out;
}

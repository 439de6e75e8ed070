// The egg shot's eggs: the drops, the integration under gravity with damping and a speed cap,
// sphere contacts against the field's triangles and against each other, rolling, and the goal
// test at the four edges.
//
// The field's meshes come from the window's tables: a triangle naming a vertex past its mesh's
// count is dropped, counts past the tables' storage are cut, with one "[eggshot] mesh %d" line per
// faulty mesh and load. A random contact direction is drawn only for eggs at one point; contacts
// with the field are swept, resting, on edges and corners. The goal test counts once an egg, only
// while the timer runs; eggs left after it fade out.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "fragments/egg_shot/egg_shot_internal.h"
#include "fragments/float_geometry/float_geometry.h"
#include "game_link.h"
#include "models/objects.h"
#include "sound/game_sound.h"

using namespace EggShotDetail;

namespace {

// Each point is 950 from the centre on one axis at height 700. EggShot_SpawnEgg reaches them
// through the shuffled drop_order, so the order of the rows carries no meaning of its own.
constexpr float kDropPoints[4][3] = {{950, 700, 0}, {-950, 700, 0}, {0, 700, 950}, {0, 700, -950}};

// part picks the model in egg_models, value is the points the egg brings, and size scales both the
// model and the contact radius.
struct EggKind {
    int32_t part, value;
    float size;
};

// Kinds 2, 3 and 5 have rows of their own; any other kind becomes the plain egg worth 1 with size
// 1.
EggKind KindRow(int32_t kind) {
    switch (kind) {
    case 2: return {1, 2, 1.5f};
    case 3: return {2, 3, 2.0f};
    case 5: return {3, 5, 2.5f};
    default: return {0, 1, 1.0f};
    }
}

// The more an egg is worth, the slower it is after capping. The four values KindRow can give all
// have a factor here, so the 0 is not reached by spawned eggs.
float CapFactor(int32_t value) {
    switch (value) {
    case 1: return 1.0f;
    case 2: return 0.95f;
    case 3: return 0.9f;
    case 5: return 0.8f;
    default: return 0;
    }
}

void Sub(const float a[3], const float b[3], float out[3]) {
    out[0] = a[0] - b[0];
    out[1] = a[1] - b[1];
    out[2] = a[2] - b[2];
}

// Leaves a zero vector as it is and returns false, so that each caller can put in a fallback
// direction instead of dividing by zero.
bool Normalize(float v[3]) {
    const float l = Length(v);
    if (l == 0) {
        return false;
    }
    v[0] /= l;
    v[1] /= l;
    v[2] /= l;
    return true;
}

// Does no range check: it relies on EggShot_ComputeAllMeshPlanes having dropped each triangle with
// an index past the vertex count.
const float* Vertex(const EggShotMesh& m, int32_t k) {
    return &m.vertices[3 * k];
}

// Closest point of the edge's line, its parameter and the distance.
bool EggShot_SphereHitsEdge(const float c[3], float r, const float e0[3], const float e1[3], float normal[3],
                            float* depth) {
    float d[3], w[3];
    Sub(e1, e0, d);
    Sub(c, e0, w);
    const float dd = Dot(d, d);
    // An edge whose ends coincide has no direction, and the division below would fail; its ends
    // are still covered by the corner test.
    if (dd == 0) {
        return false;
    }
    // h is 0 at e0 and 1 at e1. A centre that projects past either end belongs to a corner, so it
    // is no edge contact.
    const float h = Dot(w, d) / dd;
    if (h < 0 || h > 1) {
        return false;
    }
    const float k[3] = {e0[0] + h * d[0], e0[1] + h * d[1], e0[2] + h * d[2]};
    float n[3];
    Sub(c, k, n);
    // If one component alone reaches the radius, the distance does too, which spares the square
    // root for most misses.
    if (std::fabs(n[0]) >= r || std::fabs(n[1]) >= r || std::fabs(n[2]) >= r) {
        return false;
    }
    const float g = Length(n);
    // A centre exactly on the edge gives no direction to push in, so it counts as a miss here.
    if (g >= r || g == 0) {
        return false;
    }
    for (int i = 0; i < 3; i++) {
        normal[i] = n[i] / g;
    }
    *depth = r - g;
    return true;
}

// Contact at exactly the radius counts, with depth 0. A centre on the corner itself is pushed
// along +x by the full radius, so normal is a unit vector whenever this returns true.
bool EggShot_SphereHitsPoint(const float c[3], float r, const float v[3], float normal[3], float* depth) {
    float n[3];
    Sub(c, v, n);
    if (std::fabs(n[0]) > r || std::fabs(n[1]) > r || std::fabs(n[2]) > r) {
        return false;
    }
    const float l = Length(n);
    if (l > r) {
        return false;
    }
    if (l == 0) {
        normal[0] = 1;
        normal[1] = normal[2] = 0;
    } else {
        for (int i = 0; i < 3; i++) {
            normal[i] = n[i] / l;
        }
    }
    *depth = r - l;
    return true;
}

// Velocity changes gathered over the triangles one egg touches in a step.
// EggShot_CollideEggsWithField applies their average once, so an egg on a seam between two
// triangles does not bounce twice.
struct Contacts {
    float sum[3] = {};
    int32_t count = 0;
};

// Adds the reflection about m, scaled by f_bound, to the sum and leaves the velocity alone, so
// contacts of the same step all see the same incoming velocity. With velocity (0, -10, 0), m (0,
// 1, 0) and f_bound 0.75, k is 15 and the egg leaves at +5; 0.5 would just cancel the fall.
void EggShot_ApplyContact(MgActor* egg, const float m[3], float depth, float radius, Contacts& c) {
    const float k = Dot(egg->velocity, m) * -2 * T().f_bound.value;
    for (int i = 0; i < 3; i++) {
        c.sum[i] += m[i] * k;
    }
    c.count += 1;
    EggShotEgg& e = EggOf(egg);
    // The sound needs a dent deeper than 4% of the radius, 3 units for a radius of 75, and a fast
    // egg. travel is written at the end of EggShot_StepPhysics, so it is the distance covered
    // during the previous call.
    if (depth > 0.04f * radius && e.travel > 55) {
        Sound_PlayAt(kSoundRequestEggShotHardBounce, e.sound);
    }
}

// Tries a swept face hit, a resting face contact, then edges, then corners, and stops at the first
// that holds, so a triangle gives at most one contact. The position is corrected at once, so the
// next triangle sees the moved egg; the velocity change waits in c.
void EggShot_CollideEggTriangle(MgActor* egg, const EggShotMesh& mesh, const EggShotTriangle& t, Contacts& c) {
    float* p = P3(egg);
    const EggShotEgg& e = EggOf(egg);
    const float r = EggShot_EggRadius(egg);
    const float* n = t.normal;
    const float* v0 = Vertex(mesh, t.k[0]);
    const float* v1 = Vertex(mesh, t.k[1]);
    const float* v2 = Vertex(mesh, t.k[2]);
    float d[3];
    Sub(p, e.previous, d);
    // An egg that did not move has no direction of travel, so it is tested straight into the face.
    if (!Normalize(d)) {
        d[0] = -n[0];
        d[1] = -n[1];
        d[2] = -n[2];
    }
    // The sweep runs from the back of the sphere at the previous position to its front at the
    // present one. With radius 75 and a move of 10 it is 160 long, so a fast egg cannot jump over
    // a face between two steps.
    const float s[3] = {e.previous[0] - r * d[0], e.previous[1] - r * d[1], e.previous[2] - r * d[2]};
    const float dd[3] = {p[0] + r * d[0] - s[0], p[1] + r * d[1] - s[1], p[2] + r * d[2] - s[2]};
    const float tt = EggShot_RayPlaneDistance(&t, s, dd);
    bool face = false;
    // tt is a fraction of that sweep. A path parallel to the plane yields 0 and so counts as a
    // miss.
    if (tt > 0 && tt < 1) {
        const float hit[3] = {s[0] + tt * dd[0], s[1] + tt * dd[1], s[2] + tt * dd[2]};
        face = EggShot_PointInTriangle2D(hit, v0, v1, v2);
    }
    if (!face) {
        // An egg sliding along can sweep past the triangle and still rest on it. Since n has unit
        // length, t2 is the centre's height over the plane, and foot is the point straight below
        // it.
        const float down[3] = {-n[0], -n[1], -n[2]};
        const float t2 = EggShot_RayPlaneDistance(&t, p, down);
        if (t2 >= 0 && t2 <= r) {
            const float foot[3] = {p[0] - t2 * n[0], p[1] - t2 * n[1], p[2] - t2 * n[2]};
            face = EggShot_PointInTriangle2D(foot, v0, v1, v2);
        }
    }
    if (face) {
        // u is the distance that brings the sphere's deepest point back onto the plane: a centre
        // 60 above it with radius 75 gives 15, and the egg ends exactly one radius away.
        const float low[3] = {p[0] - r * n[0], p[1] - r * n[1], p[2] - r * n[2]};
        const float u = EggShot_RayPlaneDistance(&t, low, n);
        for (int i = 0; i < 3; i++) {
            p[i] += u * n[i];
        }
        EggShot_ApplyContact(egg, n, u, r, c);
        return;
    }
    float m[3], depth;
    const float* corners[3] = {v0, v1, v2};
    for (int k = 0; k < 3; k++) {
        if (EggShot_SphereHitsEdge(p, r, corners[k], corners[(k + 1) % 3], m, &depth)) {
            for (int i = 0; i < 3; i++) {
                p[i] += m[i] * depth;
            }
            EggShot_ApplyContact(egg, m, depth, r, c);
            return;
        }
    }
    for (int k = 0; k < 3; k++) {
        if (EggShot_SphereHitsPoint(p, r, corners[k], m, &depth)) {
            for (int i = 0; i < 3; i++) {
                p[i] += m[i] * depth;
            }
            EggShot_ApplyContact(egg, m, depth, r, c);
            return;
        }
    }
}

}  // namespace

// In the units of the field, 100 times the model scale set in EggShot_SpawnEgg and
// EggShot_EggUpdate, so the contact size follows the drawn size. With egg_size 1, a five-point egg
// has radius 187.5.
float EggShot_EggRadius(const MgActor* egg) {
    return 75 * T().egg_size.value * EggOf(egg).size;
}

// Builds the packed triangle lists with their planes; the contact and floor searches need it to
// have run first. It visits each mesh slot, also those past the count, so that unused slots end up
// with no triangles.
void EggShot_ComputeAllMeshPlanes() {
    EggShotGame& g = G();
    g.mesh_count = std::clamp(int32_t(gEggShotMeshCount[0]), 0, kEggShotMeshes);
    if (int32_t(gEggShotMeshCount[0]) != g.mesh_count) {
        std::fprintf(stderr, "[eggshot] mesh %d\n", int32_t(gEggShotMeshCount[0]));
    }
    for (int32_t m = 0; m < kEggShotMeshes; m++) {
        EggShotMesh& mesh = g.meshes[m];
        // Sets triangle_count back to 0, as the loop below appends; a second load would otherwise
        // add to the old list.
        mesh = {};
        mesh.vertices = &gEggShotMeshVertices[3 * kEggShotMeshVertices * m];
        if (m >= g.mesh_count) {
            continue;
        }
        const int32_t vertices = int32_t(gEggShotMeshCounts[2 * m]);
        const int32_t triangles = int32_t(gEggShotMeshCounts[2 * m + 1]);
        mesh.vertex_count = std::clamp(vertices, 0, kEggShotMeshVertices);
        const int32_t n = std::clamp(triangles, 0, kEggShotMeshTriangles);
        bool faulty = mesh.vertex_count != vertices || n != triangles;
        for (int32_t i = 0; i < n; i++) {
            // A triangle takes four bytes in the table, of which the first three are its vertices.
            const uint8_t* k = &gEggShotMeshIndices[4 * (kEggShotMeshTriangles * m + i)];
            if (k[0] >= mesh.vertex_count || k[1] >= mesh.vertex_count || k[2] >= mesh.vertex_count) {
                faulty = true;
                continue;
            }
            // The count advances for valid triangles alone, so the list has no gaps, but a
            // triangle's place in it can differ from its place in the table.
            EggShotTriangle& t = mesh.triangles[mesh.triangle_count++];
            t.k[0] = k[0];
            t.k[1] = k[1];
            t.k[2] = k[2];
            Vec3f p[3];
            for (int c = 0; c < 3; c++) {
                const float* v = Vertex(mesh, k[c]);
                p[c] = {v[0], v[1], v[2]};
            }
            Vec3f normal;
            Vec3f_TriangleNormal(&normal, &p[0], &p[1], &p[2]);
            Vec3f_Normalize(&normal);
            t.normal[0] = normal.x;
            t.normal[1] = normal.y;
            t.normal[2] = normal.z;
            // Chosen so that normal · point + offset is 0 on the plane and the signed height
            // elsewhere, which EggShot_RayPlaneDistance builds on.
            t.offset = -(normal.x * p[0].x + normal.y * p[0].y + normal.z * p[0].z);
        }
        if (faulty) {
            std::fprintf(stderr, "[eggshot] mesh %d\n", m);
        }
    }
}

// Turns the point by 45 degrees, so the quadrants meet along the diagonals and each holds one half
// axis: (-950, 0) gives 0, (0, -950) gives 1, (0, 950) gives 2 and (950, 0) gives 3. The result is
// used as the mesh index.
int32_t EggShot_Quadrant(float x, float z) {
    const float a = 0.70710677f * x, b = 0.70710677f * z;
    return (a - b > 0 ? 1 : 0) + (a + b > 0 ? 2 : 0);
}

// Looks from above and ignores y. The point is inside unless it lies left of one side and right of
// another, so both windings work and points on a side count as inside.
bool EggShot_PointInTriangle2D(const float p[3], const float a[3], const float b[3], const float c[3]) {
    auto cross = [&](const float* u, const float* v) {
        return (v[0] - u[0]) * (p[2] - u[2]) - (v[2] - u[2]) * (p[0] - u[0]);
    };
    const float d0 = cross(a, b), d1 = cross(b, c), d2 = cross(c, a);
    const bool negative = d0 < 0 || d1 < 0 || d2 < 0;
    const bool positive = d0 > 0 || d1 > 0 || d2 > 0;
    return !(negative && positive);
}

// The result is measured in lengths of dir: a fraction for a whole segment, a distance for a unit
// vector. Parallel directions return 0, which callers cannot tell from a start on the plane.
float EggShot_RayPlaneDistance(const EggShotTriangle* t, const float start[3], const float dir[3]) {
    const float nd = Dot(t->normal, dir);
    if (nd == 0) {
        return 0;
    }
    return -(Dot(t->normal, start) + t->offset) / nd;
}

// Returns the first triangle that covers the egg from above, whatever its height, or null when the
// quadrant has no mesh or no triangle covers the point.
const EggShotTriangle* EggShot_FindFloorTriangle(const MgActor* egg) {
    EggShotGame& g = G();
    const float* p = P3(egg);
    const int32_t q = EggShot_Quadrant(p[0], p[2]);
    if (q >= g.mesh_count) {
        return nullptr;
    }
    const EggShotMesh& mesh = g.meshes[q];
    for (int32_t i = 0; i < mesh.triangle_count; i++) {
        const EggShotTriangle& t = mesh.triangles[i];
        if (EggShot_PointInTriangle2D(p, Vertex(mesh, t.k[0]), Vertex(mesh, t.k[1]), Vertex(mesh, t.k[2]))) {
            return &t;
        }
    }
    return nullptr;
}

void EggShot_SpawnEgg(int32_t kind) {
    EggShotGame& g = G();
    if (g.egg_pool.count >= T().eggs.value) {
        return;
    }
    const EggKind row = KindRow(kind);
    // drop points into the constant table, so the shuffle below cannot change the place of this
    // egg.
    const float* drop = kDropPoints[g.drop_order[g.drop_index & 3] & 3];
    g.drop_index += 1;
    if (g.drop_index >= 4) {
        EggShot_ShuffleDrops();
    }
    MgActor* a = MgActor_Spawn(&g.egg_pool, EggShot_EggUpdate);
    if (a == nullptr) {
        return;
    }
    EggShotEgg& e = EggOf(a);
    e = {};
    e.value = row.value;
    e.size = row.size;
    for (int i = 0; i < 3; i++) {
        // Both earlier positions start at the drop point, so the first sweep and the first travel
        // do not measure a jump from the origin.
        e.previous[i] = e.frame_start[i] = drop[i];
    }
    Pos(a) = {drop[0], drop[1], drop[2]};
    SetScale(a, 0.75f * T().egg_size.value * e.size);
    Obj3D_Detach(&a->model);
    Obj3D_Init(&a->model, 0, -1, g.egg_models[row.part]);
    SetAlpha(a, 255);
    // Rolling turns this matrix further step by step, so it has to start as the identity.
    for (int r = 0; r < 4; r++) {
        for (int c = 0; c < 4; c++) {
            a->model.matrix[r][c] = r == c ? 1.0f : 0.0f;
        }
    }
    a->flags |= 0x10;
}

// Runs once per physics step. It uses up the accel, impulse and push that shots and collisions
// left since the last update, then clears them for the next round.
void EggShot_EggUpdate() {
    MgActor* a = gMgCurrentActor;
    EggShotGame& g = G();
    EggShotTuning& t = T();
    EggShotEgg& e = EggOf(a);
    SetScale(a, 0.75f * t.egg_size.value * e.size);
    for (int i = 0; i < 3; i++) {
        // Damping also acts on what was just added, so a free fall levels off: with gravity -1 and
        // sp_dec 0.9 the speed settles at -9.
        a->velocity[i] = (a->velocity[i] + e.accel[i] + e.impulse[i]) * t.sp_dec.value;
    }
    const float s = Length(a->velocity);
    if (s > t.spd_mx.value) {
        // An egg over the limit drops below it, not just to it: with spd_mx 40, a five-point egg
        // at 50 goes on at 32, while one at 39 is left alone.
        const float k = CapFactor(e.value) * t.spd_mx.value / s;
        for (float& v : a->velocity) {
            v *= k;
        }
    }
    float* p = P3(a);
    for (int i = 0; i < 3; i++) {
        // The old position must be kept before the move, since field contacts sweep from it and
        // the roll is measured from it. push shifts the egg without giving it speed.
        e.previous[i] = p[i];
        p[i] += e.push[i] + a->velocity[i];
    }
    if (g.view_built) {
        MgCam_GetSoundPan(&g.view, &Pos(a), e.sound);
    }
    e.accel[0] = 0;
    // Gravity is laid in for the next step here, before the egg collisions add their share to
    // accel.
    e.accel[1] = t.gravity.value;
    e.accel[2] = 0;
    for (int i = 0; i < 3; i++) {
        e.push[i] = e.impulse[i] = 0;
    }
    // The goal comes before the height test, so an egg that crosses the edge and falls below -200
    // in one step still scores.
    EggShot_CheckGoal(a);
    if (p[1] < -200) {
        MgActor_Despawn(&g.egg_pool, a);
        return;
    }
    // Alpha falls by 8 a step, so a full egg goes from 255 to 7 and is removed on the 31st. Eggs
    // that scored do not fade; they last until they fall below -200.
    if (g.timer == 0 && (a->flags & kEggShotScored) == 0) {
        const int32_t alpha = int32_t(Alpha(a)) - 8;
        SetAlpha(a, uint32_t(std::max(alpha, 0)));
        if (alpha < 9) {
            MgActor_Despawn(&g.egg_pool, a);
        }
    }
}

// The goal line is the diamond |x| + |z| = 1200, with its corners on the axes. The sign tests give
// each edge its own quarter, so at most one applies: (700, -500) reaches edge 1.
void EggShot_CheckGoal(MgActor* egg) {
    EggShotGame& g = G();
    if (g.timer <= 0 || (egg->flags & kEggShotScored) != 0) {
        return;
    }
    const float x = egg->model.position.x, z = egg->model.position.z;
    int32_t edge = -1;
    if (x <= 0 && z < 0 && x + z <= -1200) {
        edge = 0;
    }
    if (x > 0 && z <= 0 && x - z >= 1200) {
        edge = 1;
    }
    if (x < 0 && z >= 0 && z - x >= 1200) {
        edge = 2;
    }
    if (x >= 0 && z > 0 && x + z >= 1200) {
        edge = 3;
    }
    if (edge < 0) {
        return;
    }
    for (int32_t i = 0; i < 4; i++) {
        if (g.players[i].side == edge) {
            Sound_PlayForSide(kSoundRequestEggShotScored, i);
            g.players[i].score += EggOf(egg).value;
        }
    }
    // Set even when no player holds that side, so an egg is judged at its first crossing only.
    egg->flags |= kEggShotScored;
}

// Writes to accel and push alone, which take effect in the next EggShot_EggUpdate. Positions and
// velocities stay put, so the order of the pairs does not change what each pair sees.
void EggShot_CollideEggs(MgActor* a, MgActor* b) {
    const float l = EggShot_EggRadius(a) + EggShot_EggRadius(b);
    float d[3];
    Sub(P3(b), P3(a), d);
    if (std::fabs(d[0]) >= l || std::fabs(d[1]) >= l || std::fabs(d[2]) >= l) {
        return;
    }
    const float dist = Length(d);
    if (dist >= l) {
        return;
    }
    float n[3] = {d[0], d[1], d[2]};
    if (dist == 0) {
        for (float& c : n) {
            c = 2 * Unit() - 1;
        }
    }
    if (!Normalize(n)) {
        n[0] = 1;
        n[1] = n[2] = 0;
    }
    const float rel[3] = {b->velocity[0] - a->velocity[0], b->velocity[1] - a->velocity[1],
                          b->velocity[2] - a->velocity[2]};
    // o is negative while the eggs close in. If a moves at 10 towards a resting b, a is slowed by
    // 1 and b gains 1, whatever their sizes; each egg also backs off by half the overlap.
    const float o = Dot(rel, n), overlap = l - dist;
    EggShotEgg& ea = EggOf(a);
    EggShotEgg& eb = EggOf(b);
    for (int i = 0; i < 3; i++) {
        ea.accel[i] += 0.1f * o * n[i];
        eb.accel[i] -= 0.1f * o * n[i];
        ea.push[i] -= 0.5f * overlap * n[i];
        eb.push[i] += 0.5f * overlap * n[i];
    }
}

// Tests an egg against the mesh of its quadrant alone. The quadrant is taken once, before the
// contacts move the egg.
void EggShot_CollideEggsWithField() {
    EggShotGame& g = G();
    ForLive(g.egg_pool, [&](MgActor* egg) {
        const int32_t q = EggShot_Quadrant(egg->model.position.x, egg->model.position.z);
        if (q >= g.mesh_count) {
            return;
        }
        const EggShotMesh& mesh = g.meshes[q];
        Contacts c;
        for (int32_t i = 0; i < mesh.triangle_count; i++) {
            EggShot_CollideEggTriangle(egg, mesh, mesh.triangles[i], c);
        }
        if (c.count > 0) {
            for (int i = 0; i < 3; i++) {
                egg->velocity[i] += c.sum[i] / float(c.count);
            }
        }
    });
}

// Splits one call into physics steps. Shooters update first so that their shot points are current
// for EggShot_ShootAll, and eggs move before any contact is sought. Shots and egg pairs leave
// their effects for the next update, even across calls, while field contacts correct the egg
// immediately.
void EggShot_StepPhysics() {
    EggShotGame& g = G();
    ForLive(g.egg_pool, [](MgActor* a) {
        for (int i = 0; i < 3; i++) {
            EggOf(a).frame_start[i] = P3(a)[i];
        }
    });
    for (int32_t step = 0; step < T().physics.value; step++) {
        MgActor_UpdateAll(&g.shooter_pool);
        MgActor_UpdateAll(&g.egg_pool);
        MgActor_UpdateAll(&g.shadow_pool);
        MgActor_UpdateAll(&g.scenery_pool);
        if (g.timer > 0) {
            EggShot_ShootAll();
        }
        for (MgActor* a = g.egg_pool.oldest; a != nullptr; a = a->newer) {
            // Starting at the next newer egg visits each pair once and no egg against itself.
            for (MgActor* b = a->newer; b != nullptr; b = b->newer) {
                EggShot_CollideEggs(a, b);
            }
        }
        EggShot_CollideEggsWithField();
        ForLive(g.egg_pool, [](MgActor* a) {
            EggShotEgg& e = EggOf(a);
            const float d[3] = {P3(a)[0] - e.previous[0], P3(a)[1] - e.previous[1], P3(a)[2] - e.previous[2]};
            // Comes after the field contacts, so the egg rolls by the distance it really moved.
            // Row 3 is the translation and is written anew from the position.
            Mtx_RollByDisplacement(a->model.matrix, d);
            a->model.matrix[3][0] = P3(a)[0];
            a->model.matrix[3][1] = P3(a)[1];
            a->model.matrix[3][2] = P3(a)[2];
        });
    }
    ForLive(g.egg_pool, [](MgActor* a) {
        EggShotEgg& e = EggOf(a);
        float d[3];
        Sub(P3(a), e.frame_start, d);
        e.travel = Length(d);
    });
}

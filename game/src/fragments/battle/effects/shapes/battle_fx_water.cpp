// The water surface: a 16 x 16 grid of two scrolling texture layers across the arena, waves rolled
// in from row 0 and spread by diffusion, the fades at its start and end, the quad that fills the
// view below the surface, and the height query the floating fighters ask.
#include <cmath>
#include <cstring>

#include "fragments/battle/effects/shapes/battle_fx_coded_shapes.h"
#include "fragments/battle/effects/machine/battle_fx_effects.h"
#include "fragments/battle/effects/shapes/battle_fx_shape_draw.h"
#include "fragments/battle/base/battle_trace.h"
#include "fragments/battle/base/overlay_variables.h"
#include "game_link.h"
#include "graphics/vector_ops.h"
#include "kernel/game_math.h"
#include "models/scene_draw.h"

// Simulates a height grid and draws it, together with a quad for the part of the view that lies
// under it. BattleFx_InitWater lays out the grid, BattleFx_StepWater raises or lowers row 0 and
// passes the heights on to later rows, and BattleFx_DrawWater turns the result into vertices.
// Drawing then refreshes the view quad from the camera and compares its corners with
// BattleFx_SampleWaterHeight. All of them share gFxWater, so the surface has to be initialised
// before it is stepped, drawn or sampled.
WaterSurface gFxWater;
BATTLE_OVERLAY_VARIABLE(gFxWater);
WaterViewQuad gFxWaterQuad;
BATTLE_OVERLAY_VARIABLE(gFxWaterQuad);
WaterSurface* gFxWaterCell = &gFxWater;
BATTLE_OVERLAY_VARIABLE(gFxWaterCell);
WaterViewQuad* gFxWaterQuadCell = &gFxWaterQuad;
BATTLE_OVERLAY_VARIABLE(gFxWaterQuadCell);
int16_t gFxWaterLatch;
BATTLE_OVERLAY_VARIABLE(gFxWaterLatch);
uint16_t gFxWaterScroll1;
BATTLE_OVERLAY_VARIABLE(gFxWaterScroll1);
uint16_t gFxWaterScroll2;
BATTLE_OVERLAY_VARIABLE(gFxWaterScroll2);

using namespace fx_shape;

namespace {

constexpr uint32_t kSurfaceMaterial = 0x84187338;
constexpr uint32_t kViewMaterial = 0x841873B0;

// The wave, view-quad and scale constants (0x8418C5F0-0x8418C61F), big-endian.
float ConstF(uint32_t address) {
    // Addresses are turned into offsets in the constant table, and a read running past its end
    // gives 0. The last float, at 0x8418C61C, has offset 44 and ends exactly at byte 48.
    const uint32_t at = address - 0x8418C5F0u;
    return at + 4 <= sizeof(BattleFxWaterConstants) ? FxBeFloat(&BattleFxWaterConstants[at]) : 0.0f;
}
double ConstD(uint32_t address) {
    const uint32_t at = address - 0x8418C5F0u;
    if (at + 8 > sizeof(BattleFxWaterConstants)) return 0.0;
    // The high word comes first; the joined bits are copied into the double rather than converted
    // as a number.
    const uint64_t bits = uint64_t(FxBe32(&BattleFxWaterConstants[at])) << 32 | FxBe32(&BattleFxWaterConstants[at + 4]);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// The camera of the scene being drawn comes first, and the battle view camera stands in when there
// is none.
CameraNode* Camera() { return gSceneCurrentCamera != nullptr ? gSceneCurrentCamera : BattleFx_GetViewCamera(); }

Vec3f Unit(Vec3f v) {
    Math_Normalize3(&v.x, &v.y, &v.z);
    return v;
}
Vec3f Cross(const Vec3f& a, const Vec3f& b) {
    Vec3f o{};
    Math_Cross3(a.x, a.y, a.z, b.x, b.y, b.z, &o.x, &o.y, &o.z);
    return o;
}

void SetTile(Gfx** out, int32_t entry, uint32_t set0, uint32_t tile0, uint32_t set1, uint32_t tile1, uint32_t size,
             uint16_t scroll, uint32_t tileBit) {
    Put(out, 0xFD88000Fu, BattleFx_ShapeTexture(entry));
    Put(out, set0, tile0);
    LoadSync(out);
    Put(out, 0xF4000000u, 0x0703E07C);
    PipeSync(out);
    Put(out, set1, tile1);
    Put(out, 0xF2000000u, size);
    Put(out, 0xF2000000u | uint32_t(scroll & 0xFFF) << 12, tileBit | uint32_t((scroll + 31) & 0xFFF) << 12 | 0x1F);
}

void SubmergedView(Gfx** out) {
    const WaterViewQuad& q = gFxWaterQuad;
    // The quad's u points against the camera's up vector, so m + u gives the lower corners of the
    // view, t1 and t2.
    const Vec3f t1{q.m.x - q.r.x + q.u.x, q.m.y - q.r.y + q.u.y, q.m.z - q.r.z + q.u.z};
    const Vec3f t2{q.m.x + q.r.x + q.u.x, q.m.y + q.r.y + q.u.y, q.m.z + q.r.z + q.u.z};
    const float h1 = BattleFx_SampleWaterHeight(t1.x, t1.z, nullptr);
    const float h2 = BattleFx_SampleWaterHeight(t2.x, t2.z, nullptr);
    const BattleTraceHooks& trace = Battle_GetTraceHooks();
    if (trace.waterHeight != nullptr) {
        trace.waterHeight(1, t1.x, t1.z, h1);
        trace.waterHeight(2, t2.x, t2.z, h2);
    }
    // With both lower corners at or above the water, nothing of the view is submerged and no quad
    // is needed.
    if (!(t1.y < h1 || t2.y < h2)) return;
    auto* v = Tail<Vtx16>(4);
    auto* m = Tail<Mtx>(1);
    if (v == nullptr || m == nullptr) return;
    // The other two corners take their y from the water heights, so this edge of the quad follows
    // the surface rather than the edge of the view.
    const Vec3f b1{q.m.x - q.r.x - q.u.x, h1, q.m.z - q.r.z - q.u.z};
    const Vec3f b2{q.m.x + q.r.x - q.u.x, h2, q.m.z + q.r.z - q.u.z};
    const Vec3f corners[4] = {b1, b2, t1, t2};
    const int16_t st[4][2] = {{0, 0}, {992, 0}, {0, 992}, {992, 992}};
    for (int32_t i = 0; i < 4; i++) {
        // Coordinates are stored at ten times their size, which keeps a decimal place through the
        // conversion to integers; the scale matrix below is applied to them.
        v[i] = Vtx16{Coord(corners[i].x * 10.0f), Coord(corners[i].y * 10.0f), Coord(corners[i].z * 10.0f), 0,
                     st[i][0], st[i][1], 0, 0, 0, 0};
    }
    Material(out, kViewMaterial);
    SetTile(out, 33, 0xF5880400u, 0x0701405F, 0xF5800400u, 0x0001405F, 0x0007C07C, gFxWaterScroll1, 0);
    SetTile(out, 33, 0xF5880500u, 0x0701405E, 0xF5800500u, 0x0101405E, 0x0107C07C, gFxWaterScroll2, 0x01000000);
    const float k = ConstF(0x8418C61C);
    guScale(m, k, k, k);
    if (trace.waterMatrix != nullptr) {
        uint32_t words[16];
        std::memcpy(words, m, sizeof words);
        int16_t quad[12];
        for (int32_t i = 0; i < 4; i++) quad[3 * i] = v[i].x, quad[3 * i + 1] = v[i].y, quad[3 * i + 2] = v[i].z;
        trace.waterMatrix(words, quad);
    }
    Matrix(out, 0xDA380001u, m);
    Vertices(out, v, 4);
    Tri2(out, 0, 2, 1, 2, 3, 1);
}

}  // namespace

void BattleFx_InitWater(int32_t side, int32_t preRoll) {
    WaterSurface& w = gFxWater;
    gFxWaterLatch = 0;
    w.blend = 0.0f;
    w.age = 0;
    w.end = 30000;
    // Side -1 mirrors the grid in x, so row 0, where the waves enter, lies at 1640 instead of
    // -1640. Side 0 counts as 1.
    w.side = int16_t(side < 0 ? -1 : 1);
    for (int32_t i = 0; i < 16; i++) {
        for (int32_t j = 0; j < 16; j++) {
            // Alpha starts at 0, and later writes here reach only rows and columns 1 to 14, so the
            // border stays transparent and the surface has no hard edge.
            w.grid[i][j] = WaterVertex{float((150 * i - 1640) * w.side), 1.0f, float(200 * j - 1600), 1.0f, 0, 0};
        }
    }
    gFxWaterScroll1 = 0;
    gFxWaterScroll2 = 8;
    if (preRoll > 0) {
        // Stepping ahead lets the water appear with its waves already under way; it also uses up
        // age, so 20 or more steps skip the fade-in.
        for (int32_t n = 0; n < preRoll; n++) BattleFx_StepWater();
        BattleFx_SetWaterViewQuad(&gFxWaterQuad);
    }
}

int32_t BattleFx_StepWater() {
    WaterSurface& w = gFxWater;
    w.age++;
    if (w.age > w.end) return -1;
    if (w.age < 60) {
        const float k = ConstF(0x8418C5F8);
        for (int32_t j = 0; j < 16; j++) {
            // For the first 59 steps all of row 0 is pushed up, with a ripple that repeats every
            // 15 columns or steps.
            w.grid[0][j].y += 30.0f * std::sin(float((w.age + j) % 15) * k / 15.0f) + 10.0f;
        }
        w.blend = float(double(w.blend) + ConstD(0x8418C600));
    } else {
        // After that a 90-step cycle runs: for 70 steps row 0 sinks by 40 a step down to 0, then
        // for 20 steps it rises by 30 a step and sends in the next wave. Columns 0, 1 and 15 get
        // no push of their own.
        const uint16_t phase = uint16_t(uint16_t(w.age - 60) % 90);
        for (int32_t j = 2; j <= 14; j++) {
            float& y = w.grid[0][j].y;
            if (phase < 70) {
                if (y > 0.0f) y = y - 40.0f < 0.0f ? 0.0f : y - 40.0f;
            } else {
                y += 30.0f;
            }
        }
        w.blend = float(double(w.blend) + ConstD(0x8418C608));
        // Blend is the share of the height differences passed on per step; it grows slowly and is
        // held at a limit from the table.
        if (double(w.blend) > ConstD(0x8418C610)) w.blend = ConstF(0x8418C618);
    }
    const float c = w.blend;
    for (int32_t i = 0; i < 16; i++) {
        for (int32_t j = 0; j < 16; j++) {
            const float y = w.grid[i][j].y;
            // Neighbours on both sides and in the previous row count, but not the next row, so
            // waves travel away from row 0 and never back. With blend 0.25, a flat cell at 0
            // behind a cell at 40 rises to 10.
            float sum = 0.0f;
            if (j > 0) sum += w.grid[i][j - 1].y - y;
            if (i > 0) sum += w.grid[i - 1][j].y - y;
            if (j < 15) sum += w.grid[i][j + 1].y - y;
            // New heights wait in w until the whole grid is done; writing y here would let later
            // cells read a mix of old and new heights.
            w.grid[i][j].w = y + c * sum;
        }
    }
    for (auto& row : w.grid) {
        for (WaterVertex& v : row) v.y = v.w < 0.0f ? 0.0f : v.w;
    }
    return 0;
}

Gfx* BattleFx_DrawWater(Gfx* list) {
    WaterSurface& w = gFxWater;
    auto* v = Tail<Vtx16>(256);
    w.vertices = v;
    if (v == nullptr) return list;
    for (int32_t i = 0; i < 16; i++) {
        for (int32_t j = 0; j < 16; j++) {
            const WaterVertex& g = w.grid[i][j];
            // The vertices take the alpha stored by the previous draw or by
            // BattleFx_SetWaterAlpha, since the new value is only written after this loop.
            v[16 * i + j] = Vtx16{Coord(g.x), Coord(g.y), Coord(g.z), 0, int16_t(2048 * i / 3), int16_t(2048 * j / 3),
                                  0, 0, 0, g.alpha};
        }
    }
    // Opacity rises over the first 20 steps and falls over the last 20: age 5 gives 255 * 5 / 20 =
    // 63, and ten steps before the end gives 127.
    const int32_t a = w.age < 20 ? 255 * w.age / 20 : w.age <= w.end - 20 ? 255 : 255 * (w.end - w.age) / 20;
    for (int32_t i = 1; i <= 14; i++) {
        for (int32_t j = 1; j <= 14; j++) w.grid[i][j].alpha = uint8_t(a);
    }
    Gfx* out = list;
    Material(&out, kSurfaceMaterial);
    PipeSync(&out);
    Put(&out, 0xFA00007Du, 0xAFFFFFFFu);
    Put(&out, 0xFB000000u, 0x0028AF37u);
    Put(&out, 0xF9000000u, 0xFFFFFFFFu);
    SetTile(&out, 31, 0xF5880400u, 0x07014451, 0xF5800400u, 0x00014451, 0x0007C07C, gFxWaterScroll1, 0);
    SetTile(&out, 32, 0xF5880500u, 0x07014050, 0xF5800500u, 0x01014050, 0x0107C07C, gFxWaterScroll2, 0x01000000);
    for (int32_t i = 0; i < 15; i++) {
        for (int32_t j = 0; j < 15; j++) {
            // The corners of a cell lie 16 entries apart between rows, so they are loaded singly
            // into slots 0 to 3.
            Vertices(&out, &v[16 * i + j], 1, 0);
            Vertices(&out, &v[16 * i + j + 1], 1, 1);
            Vertices(&out, &v[16 * (i + 1) + j], 1, 2);
            Vertices(&out, &v[16 * (i + 1) + j + 1], 1, 3);
            Tri2(&out, 0, 2, 1, 2, 3, 1);
        }
    }
    BattleFx_SetWaterViewQuad(&gFxWaterQuad);
    SubmergedView(&out);
    return out;
}

void BattleFx_SetWaterViewQuad(WaterViewQuad* quad) {
    const CameraNode* c = Camera();
    // Without a camera the quad keeps its previous values.
    if (c == nullptr) return;
    const float f = c->fov, a = c->aspect, n = c->near_plane;
    const Vec3f dir = Unit(Vec3f{c->target.x - c->eye.x, c->target.y - c->eye.y, c->target.z - c->eye.z});
    quad->m = Vec3f{c->eye.x + dir.x * (n + 20.0f), c->eye.y + dir.y * (n + 20.0f), c->eye.z + dir.z * (n + 20.0f)};
    const float q = ConstF(0x8418C5F0) * f / 720.0f;
    const float cq = std::cos(q);
    // This is distance times the tangent of q, written as sine over cosine so that a zero cosine
    // can be caught and gives 0.
    const float h = cq == 0.0f ? 0.0f : std::fabs((n + 20.0f) * std::sin(q) / cq);
    const Vec3f side = Cross(dir, c->up);
    const Vec3f right = Unit(side);
    // Crossing dir with side yields a vector against the camera's up: dir (0, 0, -1) and up (0, 1,
    // 0) give side (1, 0, 0) and then (0, -1, 0). SubmergedView relies on this direction.
    const Vec3f up = Unit(Cross(dir, side));
    const float k = a * h * (f / 30.0f) * ConstF(0x8418C5F4);
    quad->r = Vec3f{right.x * k, right.y * k, right.z * k};
    quad->u = Vec3f{up.x * h, up.y * h, up.z * h};
}

float BattleFx_SampleWaterHeight(float x, float z, float* tiltDegrees) {
    const WaterSurface& w = gFxWater;
    // Rows of a surface started on side -1 lie at 1640 - 150 i: the query mirrors x onto side +1's.
    if (w.side < 0) x = -x;
    auto sx = [&w](const WaterVertex& v) { return w.side < 0 ? -v.x : v.x; };
    // This inverts the layout from BattleFx_InitWater: row 8 lies at x = -440 and column 8 at z =
    // 0, so z = 250 falls in column 9.
    int32_t i = int32_t((x + 440.0f) / 150.0f) + 8;
    int32_t j = int32_t(z / 200.0f) + 8;
    // Stopping at 14 keeps i + 1 and j + 1 inside the grid; points beyond it are read off the
    // plane of an edge cell.
    i = i < 0 ? 0 : i > 14 ? 14 : i;
    j = j < 0 ? 0 : j > 14 ? 14 : j;
    auto d2 = [&](const WaterVertex& v) {
        const float dx = x - sx(v), dz = z - v.z;
        return dx * dx + dz * dz;
    };
    const WaterVertex& v10 = w.grid[i + 1][j];
    const WaterVertex& v11 = w.grid[i + 1][j + 1];
    const WaterVertex& p0 = d2(v11) >= d2(v10) ? w.grid[i][j] : v11;
    // p1 and p2 span the diagonal along which BattleFx_DrawWater also splits the cell, so either
    // choice of p0 gives a triangle that is drawn.
    const WaterVertex& p1 = v10;
    const WaterVertex& p2 = w.grid[i][j + 1];
    const Vec3f a{sx(p1) - sx(p0), p1.y - p0.y, p1.z - p0.z};
    const Vec3f b{sx(p2) - sx(p0), p2.y - p0.y, p2.z - p0.z};
    const Vec3f n = Cross(a, b);
    // Solves the triangle's plane for y at the given point. A vertical plane has no such height,
    // so the mean of the corners is used.
    const float height = n.y != 0.0f ? p0.y - ((z - p0.z) * n.z + (x - sx(p0)) * n.x) / n.y
                                     : (p0.y + p1.y + p2.y) / 3.0f;
    if (tiltDegrees != nullptr) {
        float tilt = float(int16_t(Math_Atan2(n.y, n.x))) * 360.0f / 65536.0f;
        if (w.side < 0) tilt = -tilt;
        // The two choices of p0 wind the triangle in opposite directions, so the normal may point
        // up or down. Folding into -90 to 90 gives both the same tilt: 150 becomes -30.
        if (tilt > 90.0f) tilt -= 180.0f;
        if (tilt < -90.0f) tilt += 180.0f;
        *tiltDegrees = tilt;
    }
    return height;
}

void BattleFx_SetWaterAlpha(uint8_t alpha) {
    // The border is left alone so that it keeps its transparency; the next draw uses this value
    // and then stores its own.
    for (int32_t i = 1; i <= 14; i++) {
        for (int32_t j = 1; j <= 14; j++) gFxWater.grid[i][j].alpha = alpha;
    }
}

// The three ripple sheets: lit, textured 16 x 16 grids hung before the camera by its field of view,
// rippling in rings (A, B) or in waves from scattered centres (C), fading in, and out after the hit.
#include <cmath>
#include <cstring>

#include "fragments/battle/effects/shapes/battle_fx_coded_shapes.h"
#include "fragments/battle/effects/machine/battle_fx_effects.h"
#include "fragments/battle/effects/shapes/battle_fx_shape_draw.h"
#include "fragments/battle/base/overlay_variables.h"
#include "game_link.h"
#include "graphics/vector_ops.h"
#include "pending/pending.h"

// Animates three grids of 16 x 16 vertices and draws each as a lit surface facing the camera.
// Starting a sheet lays out its grid and clears its latch; each step then moves age, alpha and
// amplitude, sets the heights and derives the normals from them. The draw changes none of this: it
// packs the grid into vertices, places them by the current view and emits the quads. One sheet
// number picks the state, the latch and the constants alike, so the three tables must keep the
// same order.
RippleSheet gFxSheets[3];
BATTLE_OVERLAY_VARIABLE(gFxSheets);
RippleSheet* gFxSheetCellA = &gFxSheets[0];
BATTLE_OVERLAY_VARIABLE(gFxSheetCellA);
RippleSheet* gFxSheetCellB = &gFxSheets[1];
BATTLE_OVERLAY_VARIABLE(gFxSheetCellB);
RippleSheet* gFxSheetCellC = &gFxSheets[2];
BATTLE_OVERLAY_VARIABLE(gFxSheetCellC);
int16_t gFxSheetLatchA;
BATTLE_OVERLAY_VARIABLE(gFxSheetLatchA);
int16_t gFxSheetLatchB;
BATTLE_OVERLAY_VARIABLE(gFxSheetLatchB);
int16_t gFxSheetLatchC;
BATTLE_OVERLAY_VARIABLE(gFxSheetLatchC);

using namespace fx_shape;

namespace {

// A latch is 0 until the mirror test first gives 1 and stays 1 until the sheet is started again,
// so the fade-out is set up only once.
int16_t* const kLatches[3] = {&gFxSheetLatchA, &gFxSheetLatchB, &gFxSheetLatchC};

struct SheetRow {
    uint32_t material;
    int32_t texture;
    float startAmplitude;
    int16_t alphaCap;
    int16_t alphaFall;
    float amplitudeBelow;
};
constexpr SheetRow kSheets[3] = {
    {0x841877C0, 36, 0.0f, 80, 8, 0.25f},
    {0x84187660, 38, 0.01f, 128, 12, 1.0f},
    {0x84187710, 36, 0.01f, 128, 12, 0.5f},
};

// Sheet A's constants at 0x8418C780 (a double), 0x8418C788 (a float) and 0x8418C790 (a double).
double SheetConstD(uint32_t at) {
    // The data is big-endian with the high word first; the joined bits are copied into the double,
    // not converted.
    const uint64_t bits = uint64_t(FxBe32(&BattleFxSheetConstants[at])) << 32 | FxBe32(&BattleFxSheetConstants[at + 4]);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

Vec3f UnitOf(Vec3f v) {
    Math_Normalize3(&v.x, &v.y, &v.z);
    return v;
}

// unit(unit(P - V) x unit(Q - V)).
Vec3f Corner(const RippleVertex& v, const RippleVertex& p, const RippleVertex& q) {
    const Vec3f a = UnitOf(Vec3f{p.x - v.x, p.y - v.y, p.z - v.z});
    const Vec3f b = UnitOf(Vec3f{q.x - v.x, q.y - v.y, q.z - v.z});
    Vec3f c{};
    Math_Cross3(a.x, a.y, a.z, b.x, b.y, b.z, &c.x, &c.y, &c.z);
    return UnitOf(c);
}

// A unit normal gives -120 to 120, which fits a signed byte. The draw stores it in the vertex's
// colour bytes, where lit vertices carry their normal.
int8_t NormalByte(float n) { return int8_t(BattleFx_TruncSaturated(n * 120.0f)); }

}  // namespace

void BattleFx_StartRippleSheet(int32_t sheet, int32_t lifetime) {
    RippleSheet& w = gFxSheets[sheet];
    const SheetRow& row = kSheets[sheet];
    w.age = 0;
    w.lifetime = int16_t(lifetime);
    w.alpha = 0;
    w.amplitude = row.startAmplitude;
    *kLatches[sheet] = 0;
    for (int32_t i = 0; i < 16; i++) {
        for (int32_t j = 0; j < 16; j++) {
            RippleVertex& v = w.grid[i][j];
            v = RippleVertex{};
            // Vertex (8, 8) lands on x = 0, z = 0, which is the centre of the rings of sheets A
            // and B.
            v.x = engine_widescreen_scale_wide(6.75f * float(i) - 54.0f);
            v.y = 1.0f;
            v.z = 5.25f * float(j) - 42.0f;
            v.s = int16_t(512 * i);
            v.t = int16_t(512 * j);
        }
    }
    if (sheet != 2) return;
    for (auto& r : w.grid) {
        for (RippleVertex& v : r) {
            v.phase = 0.0f;
            v.y = 0.5f * std::sin(0.0f) + 1.0f;
        }
    }
    int32_t centres[11][2] = {{8, 8}};
    for (int32_t c = 1; c < 11; c++) {
        // The first draw gives the j index and the second the i index; swapping them would change
        // the pattern for a given random sequence.
        const uint32_t r1 = Random(), r2 = Random();
        centres[c][0] = int32_t(r2 % 16);  // ci
        centres[c][1] = int32_t(r1 % 16);  // cj
    }
    for (const auto& c : centres) {
        for (int32_t i = 0; i < 16; i++) {
            for (int32_t j = 0; j < 16; j++) {
                const int32_t di = c[0] - i, dj = c[1] - j;
                // Each centre adds a phase that falls with distance: a quarter turn on the centre
                // itself, where the division would be by zero, and a fifth of that at offset (3,
                // 4), five cells away.
                w.grid[i][j].phase += di == 0 && dj == 0 ? kPi / 2.0f : (kPi / 2.0f) / std::sqrt(float(dj * dj + di * di));
            }
        }
    }
    for (auto& r : w.grid) {
        for (RippleVertex& v : r) v.y = 0.5f * std::sin(v.phase) + 1.0f;
    }
}

// Sums the normals of the corners between v and its neighbours. The index tests leave out corners
// past the border, so edge vertices use two and the grid's four corner vertices one. The
// neighbours' heights must already be final.
void BattleFx_SetRippleNormal(int32_t sheet, int32_t i, int32_t j) {
    auto& g = gFxSheets[sheet].grid;
    RippleVertex& v = g[i][j];
    Vec3f n{0, 0, 0};
    auto add = [&n](const Vec3f& c, float k) { n.x += k * c.x, n.y += k * c.y, n.z += k * c.z; };
    if (i > 0 && j > 0) add(Corner(v, g[i - 1][j], g[i][j - 1]), 1.0f);
    if (i > 0 && j < 15) add(Corner(v, g[i - 1][j], g[i][j + 1]), 1.0f);
    if (i < 15 && j > 0) add(Corner(v, g[i + 1][j], g[i][j - 1]), 1.0f);
    if (i < 15 && j < 15) add(Corner(v, g[i + 1][j], g[i][j + 1]), -1.0f);
    // A sum that cancels out has no direction to normalise, so it becomes straight up.
    if (n.x == 0.0f && n.y == 0.0f && n.z == 0.0f) {
        n = Vec3f{0, 1, 0};
    } else {
        n = UnitOf(n);
    }
    v.nx = n.x, v.ny = n.y, v.nz = n.z;
}

int32_t BattleFx_StepRippleSheet(int32_t sheet) {
    RippleSheet& w = gFxSheets[sheet];
    const SheetRow& row = kSheets[sheet];
    int16_t& latch = *kLatches[sheet];
    w.age++;
    if (BattleFx_IsMirrored() == 1 && latch == 0) {
        // Restarts the age for a last run of 25 frames. Sheets A and B also take their ring phase
        // from the age, so their rings start over with it.
        w.age = 0;
        w.lifetime = 25;
        latch = 1;
    } else {
        if (w.age > w.lifetime) return -1;
        if (latch != 0) {
            // The alpha holds for 15 frames and then falls: sheet A at its cap of 80 loses 8 a
            // frame from age 16 and reaches 0 at age 25.
            if (w.age >= 16) w.alpha = int16_t(w.alpha - row.alphaFall < 0 ? 0 : w.alpha - row.alphaFall);
        } else {
            w.alpha = int16_t(w.alpha + 10 > row.alphaCap ? row.alphaCap : w.alpha + 10);
        }
    }
    // The limit is tested before adding, so the last step may pass it: sheet B climbs from 0.01 in
    // steps of 0.05 and stops at about 1.01.
    if (w.amplitude < row.amplitudeBelow) {
        w.amplitude = sheet == 0 ? float(double(w.amplitude) + SheetConstD(0)) : w.amplitude + 0.05f;
    }
    if (sheet == 2) {
        for (auto& r : w.grid) {
            for (RippleVertex& v : r) {
                v.y = 0.5f * std::sin(v.phase) + 1.0f;
                v.phase += 0.1f;
            }
        }
    } else {
        const float R = sheet == 0 ? FxBeFloat(&BattleFxSheetConstants[8]) : 76.3668f;
        const double K = sheet == 0 ? SheetConstD(16) : 6.2831854820251465;
        for (auto& r : w.grid) {
            for (RippleVertex& v : r) {
                const float d = std::sqrt(v.x * v.x + v.z * v.z);
                // f is 1 at the centre and 0 at distance R, so the rings flatten outward. For
                // sheet B, K is a full turn: three waves lie between centre and R, and they run
                // outward once every 20 frames.
                const float f = 1.0f - d / R;
                v.y = w.amplitude * f * float(std::sin((3.0f * f + float(w.age % 20) / 20.0f) * K));
            }
        }
    }
    // Needs a pass of its own, because each normal reads neighbours on both sides and all heights
    // must be set first.
    for (int32_t i = 0; i < 16; i++) {
        for (int32_t j = 0; j < 16; j++) BattleFx_SetRippleNormal(sheet, i, j);
    }
    return 0;
}

Gfx* BattleFx_DrawRippleSheet(int32_t sheet, Gfx* list) {
    RippleSheet& w = gFxSheets[sheet];
    const SheetRow& row = kSheets[sheet];
    auto* v = Tail<Vtx16>(256);
    auto* m = Tail<Mtx>(1);
    w.vertices = v;
    w.placement = m;
    // Without room for both the vertices and the matrix the list goes back unchanged.
    if (v == nullptr || m == nullptr) return list;
    for (int32_t i = 0; i < 16; i++) {
        for (int32_t j = 0; j < 16; j++) {
            const RippleVertex& g = w.grid[i][j];
            v[16 * i + j] = Vtx16{Coord(g.x), Coord(g.y), Coord(g.z), 0, g.s, g.t, uint8_t(NormalByte(g.nx)),
                                  uint8_t(NormalByte(g.ny)), uint8_t(NormalByte(g.nz)), uint8_t(w.alpha)};
        }
    }
    const BattleViewFrame& f = gFxViewFrame;
    const CameraNode* camera = BattleFx_GetViewCamera();
    const float fov = camera != nullptr ? camera->fov : 30.0f;
    Vec3f dir{f.lookAt.x - f.eye.x, f.lookAt.y - f.eye.y, f.lookAt.z - f.eye.z};
    dir = UnitOf(dir);
    // A wider view brings the sheet closer so that it covers a similar part of the screen: 105
    // units at 30 degrees, 52.5 at 60. Eye and look-at point are moved by the same vector, which
    // keeps the facing direction.
    const float k = 105.0f / (fov / 30.0f);
    Mtx_PlaceFacing(m, f.eye.x + k * dir.x, f.eye.y + k * dir.y, f.eye.z + k * dir.z, f.lookAt.x + k * dir.x,
                    f.lookAt.y + k * dir.y, f.lookAt.z + k * dir.z);
    Gfx* out = list;
    Put(&out, 0xFD100000u, BattleFx_ShapeTexture(row.texture));
    Put(&out, 0xF5100000u, 0x07014050);
    LoadSync(&out);
    Put(&out, 0xF3000000u, 0x073FF100);
    PipeSync(&out);
    Put(&out, 0xF5101000u, 0x00014050);
    Put(&out, 0xF2000000u, 0x0007C07C);
    Material(&out, row.material);
    Put(&out, 0xFA000000u, Rgba(255, 255, 255, uint8_t(w.alpha)));
    Matrix(&out, 0xDA380000u, m);
    for (int32_t i = 0; i < 15; i++) {
        for (int32_t j = 0; j < 15; j++) {
            Vertices(&out, &v[16 * i + j], 1, 0);
            Vertices(&out, &v[16 * i + j + 1], 1, 1);
            Vertices(&out, &v[16 * (i + 1) + j], 1, 2);
            Vertices(&out, &v[16 * (i + 1) + j + 1], 1, 3);
            // As 15 is odd, this has the parity of i + j, so the quads split along alternating
            // diagonals like a chessboard: (0, 0) along slots 1 and 2, (0, 1) and (1, 0) along
            // slots 0 and 3.
            if ((15 * i + j) % 2 == 0) {
                Tri2(&out, 1, 2, 0, 1, 3, 2);
            } else {
                Tri2(&out, 3, 2, 0, 1, 3, 0);
            }
        }
    }
    PopMatrix(&out);
    return out;
}

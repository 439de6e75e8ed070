// The effect strip.
#include "fragments/battle/effects/machine/effect_strip.h"

#include <cstring>

#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/vector_ops.h"
#include "libultra/gu.h"
#include "host/dl/dl.h"

namespace {

// Builds a flat glowing band between two points, turned so that its width faces the eye, and
// appends the commands that draw it to a display list. Ten vertices start from a template, which
// supplies texture coordinates and outer colours, then get computed positions, with the caller's
// colour on the middle pair. The caller continues from the returned list position.
struct StripVertex {
    int16_t x, y, z;
    uint16_t flag;
    int16_t s, t;
    uint8_t color[4];
};
static_assert(sizeof(StripVertex) == 16);

int16_t Be16(const uint8_t* p) { return int16_t(uint16_t(p[0] << 8 | p[1])); }

// Ten vertices and each vertex's side offset: 2, 1, 0, -1 or -2 times (v, t).
constexpr int32_t kSide[10] = {2, 2, 1, 1, 0, 0, -1, -1, -2, -2};

// The five triangle pairs: (0, 4, 2) (2, 4, 6), (0, 1, 4) (1, 5, 4), (1, 3, 5) (3, 7, 5),
// (6, 4, 8) (4, 5, 8), (8, 5, 9) (5, 7, 9).
constexpr uint32_t kTriangles[5][2] = {{0x06000804, 0x0004080C},
                                       {0x06000208, 0x00020A08},
                                       {0x0602060A, 0x00060E0A},
                                       {0x060C0810, 0x00080A10},
                                       {0x06100A12, 0x000A0E12}};

}  // namespace

Gfx* BattleFx_BuildStrip(Gfx* list, const Vec3f* start, const Vec3f* end, const Vec3f* eye, float width, uint8_t r,
                         uint8_t g, uint8_t b, uint8_t a) {
    auto* matrix = static_cast<Mtx*>(Gfx_AllocListTail(sizeof(Mtx)));
    // Both allocations come before any command is written, so on failure the caller gets its list
    // back unchanged.
    if (matrix == nullptr) return list;
    auto* vertices = static_cast<StripVertex*>(Gfx_AllocListTail(10 * sizeof(StripVertex)));
    if (vertices == nullptr) return list;

    // The template is the overlay's data: ten console vertices, big-endian.
    for (int32_t i = 0; i < 10; i++) {
        const uint8_t* raw = &BattleFxStripTemplate[16 * i];
        StripVertex& v = vertices[i];
        v.x = Be16(raw);
        v.y = Be16(raw + 2);
        v.z = Be16(raw + 4);
        v.flag = uint16_t(Be16(raw + 6));
        v.s = Be16(raw + 8);
        v.t = Be16(raw + 10);
        std::memcpy(v.color, raw + 12, 4);
    }
    const uint8_t color[4] = {r, g, b, a};
    // Vertices 4 and 5 have side offset 0, so the given colour lies on the centre line and blends
    // into the template's colours towards the edges.
    std::memcpy(vertices[4].color, color, 4);
    std::memcpy(vertices[5].color, color, 4);

    float nx = 0.0f, ny = 0.0f, nz = 0.0f;
    // The cross product of the band's direction and the line from eye to start is at right angles
    // to both, which gives the sideways direction.
    Math_Cross3(end->x - start->x, end->y - start->y, end->z - start->z, start->x - eye->x, start->y - eye->y,
                start->z - eye->z, &nx, &ny, &nz);
    // If the points coincide or the eye is in line with them, the product is zero and stays so;
    // the band then collapses to no width instead of dividing by zero.
    if (nx * nx + ny * ny + nz * nz > 0.0f) Math_Normalize3(&nx, &ny, &nz);
    const float vx = nx * width, vy = ny * width, t = nz * width;

    // P, Q, M = 1.2 P - 0.2 Q and N = 1.2 Q - 0.2 P: vertices 0, 4, 8 on P; 1, 5, 9 on Q; 2, 6 on M;
    // 3, 7 on N.
    const Vec3f m{1.2f * start->x - 0.2f * end->x, 1.2f * start->y - 0.2f * end->y, 1.2f * start->z - 0.2f * end->z};
    const Vec3f n{1.2f * end->x - 0.2f * start->x, 1.2f * end->y - 0.2f * start->y, 1.2f * end->z - 0.2f * start->z};
    for (int32_t i = 0; i < 10; i++) {
        const Vec3f* base = i == 2 || i == 6 ? &m : i == 3 || i == 7 ? &n : (i & 1) == 0 ? start : end;
        const float k = float(kSide[i]);
        // Offsets run from 2 to -2 widths, so a width of 5 gives a band 20 across. Coordinates are
        // cut to 16-bit integers and have to fit that range.
        vertices[i].x = int16_t(base->x + k * vx);
        vertices[i].y = int16_t(base->y + k * vy);
        vertices[i].z = int16_t(base->z + k * t);
    }

    guTranslate(matrix, 0.0f, 0.0f, 0.0f);
    Gfx* out = list;
    auto put = [&out](uint32_t w0, uint64_t w1) { Gfx_Append(&out, w0, w1); };
    put(0xDE000000u, reinterpret_cast<uint64_t>(dl_resolve_display_list(reinterpret_cast<uint64_t>(BattleFxStripSetupList))));
    put(0xE7000000u, 0);
    put(0xFB000000u, uint32_t(r) << 24 | uint32_t(g) << 16 | uint32_t(b) << 8 | a);
    put(0xDA380000u, reinterpret_cast<uint64_t>(dl_resolve_matrix(reinterpret_cast<uint64_t>(matrix))));
    put(0x0100A014u, reinterpret_cast<uint64_t>(dl_resolve_vertices(reinterpret_cast<uint64_t>(vertices), 10)));
    // Vertex numbers are stored doubled: 00, 08, 04 in the first word is triangle 0, 4, 2.
    for (const auto& pair : kTriangles) put(pair[0], pair[1]);
    put(0xD8380002u, 64);
    return out;
}

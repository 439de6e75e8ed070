// What the coded shapes' draws share: the run-time vertex, the saturating coordinate, the command
// words they append (F3DEX2 encodings) and the overlay's materials, textures and tables.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

#include "fast/Gfx.h"
#include "fragments/battle/effects/scene/battle_fx_context.h"
#include "fragments/battle/effects/machine/battle_fx_lift.h"
#include "graphics/display_list.h"
#include "graphics/vector_ops.h"
#include "graphics/vectors.h"
#include "libultra/gu.h"
#include "host/dl/dl.h"

namespace fx_shape {

struct Vtx16 {
    int16_t x, y, z;
    uint16_t flag;
    int16_t s, t;
    uint8_t r, g, b, a;
};
static_assert(sizeof(Vtx16) == 16);

constexpr float kPi = 3.14159265358979323846f;

// The low 16 bits of the saturating conversion (infinity and NaN never wrap into a vertex).
inline int16_t Coord(float v) {
    if (std::isinf(v)) return 0;
    return int16_t(uint16_t(uint32_t(BattleFx_TruncSaturated(v))));
}
inline int16_t Floor0(int16_t v) { return v < 0 ? int16_t(0) : v; }

inline uint64_t Host(const void* p) { return uint64_t(reinterpret_cast<uintptr_t>(p)); }

inline void Put(Gfx** out, uint32_t w0, uint64_t w1) { Gfx_Append(out, w0, w1); }

inline uint32_t Rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return uint32_t(r) << 24 | uint32_t(g) << 16 | uint32_t(b) << 8 | a;
}

// G_VTX of n vertices into slots v0..v0+n-1.
inline void Vertices(Gfx** out, const void* first, uint32_t n, uint32_t v0 = 0) {
    Put(out, 0x01000000u | n << 12 | (v0 + n) << 1, Host(dl_resolve_vertices(Host(first), n)));
}
inline void Tri2(Gfx** out, int a, int b, int c, int d, int e, int f) {
    Put(out, 0x06000000u | uint32_t(a * 2) << 16 | uint32_t(b * 2) << 8 | uint32_t(c * 2),
        uint32_t(d * 2) << 16 | uint32_t(e * 2) << 8 | uint32_t(f * 2));
}
inline void Tri1(Gfx** out, int a, int b, int c) {
    Put(out, 0x05000000u | uint32_t(a * 2) << 16 | uint32_t(b * 2) << 8 | uint32_t(c * 2), 0);
}
inline void Matrix(Gfx** out, uint32_t w0, const void* matrix) { Put(out, w0, Host(dl_resolve_matrix(Host(matrix)))); }
inline void PopMatrix(Gfx** out) { Put(out, 0xD8380002u, 0x40); }
inline void PipeSync(Gfx** out) { Put(out, 0xE7000000u, 0); }
inline void LoadSync(Gfx** out) { Put(out, 0xE6000000u, 0); }

// G_DL of a material list of the overlay's data; nothing when the address does not resolve.
inline void Material(Gfx** out, uint32_t address) {
    Gfx* dl = dl_resolve_display_list(address);
    if (dl != nullptr && battle_fx::Valid(dl)) Put(out, 0xDE000000u, Host(dl));
}

// The shared identity as the first command of a shape's draw.
void LoadIdentity(Gfx** out);

// A big-endian 32-bit value of the overlay's combiner tables (0x84187070-0x8418732F); 0 outside.
int32_t CombinerWord(uint32_t address);
// The sixteen inputs of the tables at the two addresses.
void CombinerInputs(uint32_t cycle1, uint32_t cycle2, int32_t out[16]);
void PackCombine(Gfx** out, const int32_t inputs[16]);

// The common texture load of the trails, fans, chains and sheets: G_SETTIMG with the entry, then
// the six tile words given.
void LoadTexture(Gfx** out, uint32_t timg, int32_t entry, uint32_t tile0, uint32_t tile1, uint32_t block1,
                 uint32_t tile2a, uint32_t tile2b);

// A temporary of the display list's free end, typed.
template <typename T>
T* Tail(uint32_t count) {
    return static_cast<T*>(Gfx_AllocListTail(uint32_t(sizeof(T)) * count));
}

// (0, 0, r) turned by the angle (degrees) about the world x axis through guRotateF and guMtxXFMF.
inline Vec3f TurnAboutX(float degrees, float r) {
    float m[4][4];
    guRotateF(m, degrees, 1.0f, 0.0f, 0.0f);
    Vec3f o{};
    guMtxXFMF(m, 0.0f, 0.0f, r, &o.x, &o.y, &o.z);
    return o;
}
inline float Degrees(float radians) { return radians * 360.0f / 6.2831854820251465f; }

// The head model of the fans and chains: scale, then roll-pitch-yaw, then the translation, pushed
// and multiplied, the model list, popped. Nothing without room for the matrix.
void HeadModel(Gfx** out, uint32_t model, float scale, float roll, float pitch, float yaw, const Vec3f& at);

// guRandom as the effects draw it.
uint32_t Random();

}  // namespace fx_shape

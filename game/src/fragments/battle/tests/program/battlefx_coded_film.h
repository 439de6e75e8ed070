// The filmed coded effects, shared by the picture program (which starts them) and its test (which
// puts these records into the battle overlay's window and reads the picture back): material lists
// at the overlay's addresses that draw each effect in one flat colour without depth (the primitive,
// environment or vertex colour), the ripple sheet's as a translucent veil, one white texture, and
// the colour every effect shows in the picture.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace BattleFxCodedFilm {

constexpr uint32_t kTexture = 0x84150800;     // 32 x 32 16-bit texels, white
constexpr uint32_t kBeamMaterial = 0x84151000;
constexpr uint32_t kOpaque = 0x0F0A4000, kTranslucent = 0x00504240;
// No lighting, depth or culling; smooth shade.
constexpr uint32_t kGeometryKeep = 0xD9FDF9FE, kGeometrySet = 0x00200004;

// G_SETCOMBINE with colour and alpha both taken from one input (3 primitive, 4 shade, 5
// environment) in both cycles.
constexpr std::pair<uint32_t, uint32_t> CombineFrom(uint32_t input) {
    const uint32_t w0 = 0xFC000000u | 15u << 20 | 31u << 15 | 7u << 12 | 7u << 9 | 15u << 5 | 31u;
    const uint32_t w1 = 15u << 28 | 15u << 24 | 7u << 21 | 7u << 18 | input << 15 | 7u << 12 | input << 9 |
                        input << 6 | 7u << 3 | input;
    return {w0, w1};
}
// The sixteen combiner inputs of the same setting (the tubes' and beams' tables).
constexpr int32_t kPrimitiveInputs[16] = {15, 15, 31, 3, 7, 7, 7, 3, 15, 15, 31, 3, 7, 7, 7, 3};

inline void Be32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; i++) out.push_back(uint8_t(v >> (24 - 8 * i)));
}

inline std::vector<uint8_t> Material(uint32_t input, uint32_t mode) {
    std::vector<uint8_t> list;
    const auto [c0, c1] = CombineFrom(input);
    for (uint32_t w : {c0, c1, 0xE200001Cu, mode, kGeometryKeep, kGeometrySet, 0xDF000000u, 0u}) Be32(list, w);
    return list;
}

// (console address, bytes): the materials the eight filmed effects call, and the texture.
inline std::vector<std::pair<uint32_t, std::vector<uint8_t>>> Records() {
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> out = {
        {0x84187338, Material(5, kOpaque)},       // water: its environment colour
        {0x841873B0, Material(5, kOpaque)},       // the submerged view
        {0x84187538, Material(3, kOpaque)},       // trail ribbons
        {0x841874A0, Material(3, kOpaque)},       // spiral
        {0x84187660, Material(3, kTranslucent)},  // ripple sheet B: a white veil
        {0x84187D48, Material(3, kOpaque)},       // tubes
        {0x84187888, Material(4, kOpaque)},       // fan A ribbons: vertex colours
        {0x84187B20, Material(4, kOpaque)},       // chain 1 ribbons
        {kBeamMaterial, Material(3, kOpaque)},
    };
    for (auto& [address, bytes] : out) (void)address, bytes.resize(0x40, 0);
    out.push_back({kTexture, std::vector<uint8_t>(2048, 0xFF)});
    return out;
}

struct Rgb8 {
    uint8_t r, g, b;
};
// What each effect shows: the water its environment colour, the trail (shape C), the spiral (at the
// effect fighter), the tubes (pair 2: inner, outer, glow band), the beams, fan A and chain 1.
constexpr Rgb8 kWater{0, 40, 175};
constexpr Rgb8 kTrail{255, 255, 100};
constexpr Rgb8 kSpiral{100, 200, 255};
constexpr Rgb8 kTubeInner{200, 200, 0};
constexpr Rgb8 kTubeOuter{255, 50, 100};
constexpr Rgb8 kGlow{0, 255, 0};
constexpr Rgb8 kBeam{255, 255, 255};
constexpr Rgb8 kFan{255, 255, 0};
constexpr Rgb8 kChain{192, 255, 255};

// Replay frames: the shot, and the late starts of the chain (which ends after 50 frames) and of the
// sheet (whose veil would hide the rest once it is thick).
constexpr uint64_t kShot = 90;
constexpr uint64_t kChainStart = 70;
constexpr uint64_t kSheetStart = 87;

}  // namespace BattleFxCodedFilm

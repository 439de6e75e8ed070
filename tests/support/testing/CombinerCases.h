/*
 * Packs combiner operands and option flags into two 64-bit words and lists named pairs of them as
 * one fixed table. The row and cycle helpers build the first word, four bits for an operand, and
 * the CombinerOption constants build the second. Both are put together by or-ing parts that sit on
 * separate bits, so a part moved or widened here would run into its neighbours. The layout has to
 * agree with the code that decodes these words. CombinerCases builds the table on its first call
 * and hands the same one to every caller.
 */
#pragma once

// Combiner settings that every shader generator is checked with: each entry is one program as the
// interpreter asks for it (combiner id, option flags), plus the API's sRGB mode and, for a custom
// shader, the resource path registered under the entry's shader id. Together they reach every
// feature of the generated sources: one and two cycles, alpha, fog, grayscale, clamp, coordinate
// precision, masks and blend textures, shade inputs 1 to 7, the alpha tests and blends, the RGBA16
// blend store, sRGB output and a custom template.

#include <cstdint>
#include <vector>

#include "fast/CombinerFeatures.h"

namespace Testing {

// The four operands of one row of one cycle, at their place in the combiner id.
constexpr uint64_t CombinerRow(int cycle, int channel, int a, int b, int c, int d) {
    // Operand a takes the lowest four bits and d the highest: 1, 2, 3, 4 pack to 0x4321. Nothing
    // is masked, so an operand above 15 would spill into the next one.
    const uint64_t row = static_cast<uint64_t>(a) | (static_cast<uint64_t>(b) << 4) |
                         (static_cast<uint64_t>(c) << 8) | (static_cast<uint64_t>(d) << 12);
    // Channel 0 is colour and 1 is alpha. Cycle 0 fills bits 0 to 15 and 16 to 31, cycle 1 bits 32
    // to 47 and 48 to 63; the alpha row of cycle 1 is thus shifted by 48.
    return row << (32 * cycle + 16 * channel);
}
// The same row for colour and alpha.
constexpr uint64_t CombinerCycle(int cycle, int a, int b, int c, int d) {
    return CombinerRow(cycle, 0, a, b, c, d) | CombinerRow(cycle, 1, a, b, c, d);
}

namespace CombinerOption {
// Bits 0 to 61 are all taken by the constants below, the single flags and the fields between them,
// so a new option has only bits 62 and 63 left.
constexpr uint64_t kAlpha = 1ull << 0;
constexpr uint64_t kFog = 1ull << 1;
constexpr uint64_t kTextureEdge = 1ull << 2;
constexpr uint64_t kNoise = 1ull << 3;
constexpr uint64_t kTwoCycle = 1ull << 4;
constexpr uint64_t kAlphaThreshold = 1ull << 5;
constexpr uint64_t kInvisible = 1ull << 6;
constexpr uint64_t kGrayscale = 1ull << 7;
// Tile and axis are each 0 or 1, which gives bits 8 to 11: tile 1, axis 0 is bit 10. A tile of 2
// would land on the mask bits.
constexpr uint64_t kClamp(int tile, int axis) { return 1ull << (8 + 2 * tile + axis); }
constexpr uint64_t kMask(int tile) { return 1ull << (12 + tile); }
constexpr uint64_t kBlend(int tile) { return 1ull << (14 + tile); }
constexpr uint64_t kPrimDepth = 1ull << 16;
// The id fills bits 17 to 32, so it is widened before the shift; in 32 bits the top bit of a large
// id would be lost. Id 3 gives 0x60000.
constexpr uint64_t kShaderId(uint16_t id) { return static_cast<uint64_t>(id) << 17; }
// All sixteen id bits are set, so or-ing another id into this value changes nothing. An entry with
// a custom shader has to leave it out.
constexpr uint64_t kNoCustomShader = kShaderId(0xFFFF);  // the interpreter's empty shader stack
constexpr uint64_t kBlendAlphaTwice = 1ull << 33;
constexpr uint64_t kStandardBlend5Bit = 1ull << 34;
// Three bits, 35 to 37. Mode 0 adds no bits, so an entry with that mode differs from one without a
// mode in name only.
constexpr uint64_t kAlphaDither(int mode) { return static_cast<uint64_t>(mode & 7) << 35; }
// Four fields of five bits from bit 38 to 57, in the order tile 0 axis 0, tile 0 axis 1, tile 1
// axis 0, tile 1 axis 1. Tile 1, axis 0 with code 18 is 18 shifted by 48; a code above 31 is cut
// to its low five bits.
constexpr uint64_t kPrecision(int tile, int axis, int code) {
    return static_cast<uint64_t>(code & 0x1F) << (38 + 5 * (2 * tile + axis));
}
constexpr uint64_t kRgba16BlendStore = 1ull << 58;
// Two bits, 59 and 60, so mode 3 sets both and mode 4 would wrap to 0.
constexpr uint64_t kRgba16Dither(int mode) { return static_cast<uint64_t>(mode & 3) << 59; }
constexpr uint64_t kFiltered = 1ull << 61;  // a sampled unit is filtered: the three-point filter compiled in
}  // namespace CombinerOption

// The last two members have defaults, so most entries give only a name and the two words. sRGB is
// kept apart because it has no bit in optionFlags.
struct CombinerCase {
    const char* name;
    uint64_t combinerId;
    uint64_t optionFlags;
    bool srgb = false;
    const char* customShaderPath = nullptr;  // registered under the shader id of optionFlags
};

// The reference stays valid until the program's static objects are destroyed, so callers may keep
// pointers to entries.
inline const std::vector<CombinerCase>& CombinerCases() {
    using namespace CombinerOption;
    using Fast::SHADER_0;
    using Fast::SHADER_1;
    using Fast::SHADER_COMBINED;
    using Fast::SHADER_COMBINEDA;
    using Fast::SHADER_INPUT_1;
    using Fast::SHADER_INPUT_2;
    using Fast::SHADER_INPUT_3;
    using Fast::SHADER_INPUT_4;
    using Fast::SHADER_INPUT_5;
    using Fast::SHADER_INPUT_6;
    using Fast::SHADER_INPUT_7;
    using Fast::SHADER_NOISE;
    using Fast::SHADER_TEXEL0;
    using Fast::SHADER_TEXEL0A;
    using Fast::SHADER_TEXEL1;
    using Fast::SHADER_TEXEL1A;
    // Operands read as (a - b) * c + d, the N64 combiner's formula. Here the product is zero and
    // input 1 passes through.
    const uint64_t shade = CombinerCycle(0, SHADER_0, SHADER_0, SHADER_0, SHADER_INPUT_1);
    // (texel0 - 0) * input 1 + 0, a plain product. It fills only the cycle 0 half, so two-cycle
    // entries can or their second cycle into it.
    const uint64_t texShade = CombinerCycle(0, SHADER_TEXEL0, SHADER_0, SHADER_INPUT_1, SHADER_0);
    // (texel0 - texel1) * input 1 + texel1: an input of 1 gives texel0, 0 gives texel1.
    const uint64_t twoTex = CombinerCycle(0, SHADER_TEXEL0, SHADER_TEXEL1, SHADER_INPUT_1, SHADER_TEXEL1);
    const uint64_t none = kNoCustomShader;
    // Entries that fill cycle 1 also set kTwoCycle; keep the two together when adding one. All but
    // the last carry the empty shader id, and the last pairs id 3 with the path to register under
    // it.
    static const std::vector<CombinerCase> cases = {
        {"shade, one cycle, opaque", shade, none},
        {"shade with alpha", shade, none | kAlpha},
        {"texel0 x shade", texShade, none | kAlpha},
        {"texel0 x shade, filtered", texShade, none | kAlpha | kFiltered},
        {"mix of two texels", twoTex, none | kAlpha},
        {"colour and alpha rows differ",
         CombinerRow(0, 0, SHADER_TEXEL0, SHADER_0, SHADER_INPUT_1, SHADER_0) |
             CombinerRow(0, 1, SHADER_0, SHADER_0, SHADER_0, SHADER_TEXEL0A),
         none | kAlpha},
        {"full formula with noise and one",
         CombinerRow(0, 0, SHADER_NOISE, SHADER_INPUT_2, SHADER_TEXEL0A, SHADER_1) |
             CombinerRow(0, 1, SHADER_1, SHADER_INPUT_2, SHADER_NOISE, SHADER_0),
         none | kAlpha},
        {"two cycles", texShade | CombinerCycle(1, SHADER_COMBINED, SHADER_0, SHADER_INPUT_2, SHADER_0),
         none | kAlpha | kTwoCycle},
        {"two cycles, combined alpha and texel1",
         texShade | CombinerRow(1, 0, SHADER_TEXEL1, SHADER_COMBINED, SHADER_COMBINEDA, SHADER_COMBINED) |
             CombinerRow(1, 1, SHADER_COMBINED, SHADER_0, SHADER_TEXEL1A, SHADER_0),
         none | kAlpha | kTwoCycle},
        {"two cycles without alpha", texShade | CombinerCycle(1, SHADER_COMBINED, SHADER_0, SHADER_INPUT_2, SHADER_0),
         none | kTwoCycle},
        {"fog", texShade, none | kAlpha | kFog},
        {"fog without alpha", shade, none | kFog},
        {"grayscale", texShade, none | kAlpha | kGrayscale},
        {"clamp in S and T", twoTex,
         none | kAlpha | kClamp(0, 0) | kClamp(0, 1) | kClamp(1, 1)},
        {"precision codes", twoTex,
         none | kAlpha | kPrecision(0, 0, 1) | kPrecision(0, 1, 9) | kPrecision(1, 0, 18) | kPrecision(1, 1, 5)},
        {"masks and blend textures", twoTex, none | kAlpha | kMask(0) | kMask(1) | kBlend(0) | kBlend(1)},
        {"shade inputs 1 to 7",
         CombinerRow(0, 0, SHADER_INPUT_7, SHADER_INPUT_6, SHADER_INPUT_5, SHADER_INPUT_4) |
             CombinerRow(0, 1, SHADER_INPUT_1, SHADER_INPUT_2, SHADER_INPUT_3, SHADER_INPUT_7),
         none | kAlpha},
        {"shade inputs 5 to 7 without alpha",
         CombinerCycle(0, SHADER_INPUT_5, SHADER_INPUT_6, SHADER_INPUT_7, SHADER_INPUT_1), none},
        {"texture edge", texShade, none | kAlpha | kTextureEdge},
        {"noise and alpha threshold", texShade, none | kAlpha | kNoise | kAlphaThreshold},
        {"invisible", shade, none | kAlpha | kInvisible},
        {"blend alpha twice", texShade, none | kAlpha | kBlendAlphaTwice},
        {"5-bit standard blend, pattern dither", texShade, none | kAlpha | kStandardBlend5Bit | kAlphaDither(0)},
        {"5-bit standard blend, bayer dither", texShade, none | kAlpha | kStandardBlend5Bit | kAlphaDither(4)},
        {"5-bit standard blend, noise dither", texShade, none | kAlpha | kStandardBlend5Bit | kAlphaDither(2)},
        {"5-bit standard blend, inverted dither", texShade, none | kAlpha | kStandardBlend5Bit | kAlphaDither(1)},
        {"primitive depth", shade, none | kAlpha | kPrimDepth},
        {"RGBA16 blend store, bayer dither",
         shade | CombinerCycle(1, SHADER_COMBINED, SHADER_0, SHADER_0, SHADER_COMBINED),
         none | kAlpha | kTwoCycle | kRgba16BlendStore | kRgba16Dither(1)},
        {"RGBA16 blend store, noise dither",
         shade | CombinerCycle(1, SHADER_COMBINED, SHADER_0, SHADER_0, SHADER_COMBINED),
         none | kAlpha | kTwoCycle | kRgba16BlendStore | kRgba16Dither(2)},
        {"RGBA16 blend store, no dither",
         shade | CombinerCycle(1, SHADER_COMBINED, SHADER_0, SHADER_0, SHADER_COMBINED),
         none | kAlpha | kTwoCycle | kRgba16BlendStore | kRgba16Dither(3)},
        {"sRGB output", texShade, none | kAlpha, true},
        {"custom shader", texShade, kAlpha | kShaderId(3), false, "shaders/custom/tinted"},
    };
    return cases;
}

}  // namespace Testing

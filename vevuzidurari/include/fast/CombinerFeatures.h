#pragma once

// The colour combiner and option words of a shader program, decoded for the shader generators.
//
// Combiner id (64 bits), 4 bits per operand: cycle 0 colour a, b, c, d in bits 0-15, cycle 0
// alpha in bits 16-31, cycle 1 colour in bits 32-47, cycle 1 alpha in bits 48-63.
// Option flags: bits 0-7 uses alpha, fog, texture edge, noise, two-cycle, alpha threshold,
// invisible, grayscale; 8-11 clamp [tile][S, T]; 12-13 masks; 14-15 blend textures; 16 primitive
// depth; 17-32 custom shader id; 33 blend alpha twice; 34 standard blend with 5-bit alpha; 35-37
// alpha-dither mode; 38-57 texture-coordinate precision codes (5 bits each, [tile][axis]); 58
// RGBA16 blend store; 59-60 RGBA16 dither mode.

#include <cstdint>

namespace Fast {

// Shader input codes, four bits each in the combiner id.
enum ShaderInput : int32_t {
    SHADER_0 = 0,
    SHADER_INPUT_1 = 1,
    SHADER_INPUT_2 = 2,
    SHADER_INPUT_3 = 3,
    SHADER_INPUT_4 = 4,
    SHADER_INPUT_5 = 5,
    SHADER_INPUT_6 = 6,
    SHADER_INPUT_7 = 7,
    SHADER_TEXEL0 = 8,
    SHADER_TEXEL0A = 9,
    SHADER_TEXEL1 = 10,
    SHADER_TEXEL1A = 11,
    SHADER_1 = 12,
    SHADER_COMBINED = 13,
    SHADER_NOISE = 14,
    SHADER_COMBINEDA = 15,
};

struct CombinerFeatures {
    int32_t c[2][2][4];  // [cycle][colour, alpha][a, b, c, d]
    bool alpha;
    bool fog;
    bool texture_edge;
    bool noise;
    bool two_cycle;
    bool alpha_threshold;
    bool invisible;
    bool grayscale;
    bool prim_depth;
    bool filtered;  // option bit 61: a sampled unit is filtered (the three-point filter may be needed)
    bool blend_alpha_twice;
    bool standard_blend_alpha_5bit;
    uint8_t alpha_dither;            // option bits 35-37
    int32_t tex_coord_precision[2][2];  // [texture][S, T], 5-bit codes
    bool rgba16_blend_store;
    uint8_t rgba16_dither;           // option bits 59-60
    bool used_textures[2];
    bool used_masks[2];
    bool used_blend[2];
    bool clamp[2][2];  // [texture][S, T]
    int32_t num_inputs;  // largest input code 1-7 used anywhere, 0 when none
    bool do_single[2][2];    // [cycle][channel]: c is 0
    bool do_multiply[2][2];  // b and d are 0
    bool do_mix[2][2];       // b equals d
    bool color_alpha_same[2];
    uint16_t shader_id;      // custom shader id, option bits 17-32
};

// Fills `out` from the two words. Pure; never fails.
void DecodeCombinerFeatures(uint64_t combinerId, uint64_t optionFlags, CombinerFeatures* out);

}  // namespace Fast

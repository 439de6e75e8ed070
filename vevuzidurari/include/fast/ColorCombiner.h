#pragma once

// The colour combiner as the interpreter keys its shader programs: the combine-mode word of the
// rasteriser state, the option word built from the other-mode bits, and the cache entry per
// (combine word, option word) with its input mapping and one program per clamp combination.
//
// Combine-mode word (64 bits, bits 56-63 zero), as G_SETCOMBINE packs it:
//   0-3 c0 colour a, 4-7 b, 8-12 c, 13-15 d; 16-18 c0 alpha a, 19-21 b, 22-24 c, 25-27 d;
//   28-31 c1 colour a, 32-35 b, 36-40 c, 41-43 d; 44-46 c1 alpha a, 47-49 b, 50-52 c, 53-55 d.
// Combiner id: see CombinerFeatures.h. Option word: the ShaderOpt bits below.

#include <cstdint>

#include "fast/CombinerFeatures.h"

namespace Fast {

struct ShaderProgram;

// Option-word bits and fields.
enum ShaderOpt : uint64_t {
    SHADER_OPT_ALPHA = 1ull << 0,
    SHADER_OPT_FOG = 1ull << 1,
    SHADER_OPT_TEXTURE_EDGE = 1ull << 2,
    SHADER_OPT_NOISE = 1ull << 3,
    SHADER_OPT_2CYC = 1ull << 4,
    SHADER_OPT_ALPHA_THRESHOLD = 1ull << 5,
    SHADER_OPT_INVISIBLE = 1ull << 6,
    SHADER_OPT_GRAYSCALE = 1ull << 7,
    SHADER_OPT_TEXEL0_CLAMP_S = 1ull << 8,
    SHADER_OPT_TEXEL0_CLAMP_T = 1ull << 9,
    SHADER_OPT_TEXEL1_CLAMP_S = 1ull << 10,
    SHADER_OPT_TEXEL1_CLAMP_T = 1ull << 11,
    SHADER_OPT_TEXEL0_MASK = 1ull << 12,
    SHADER_OPT_TEXEL1_MASK = 1ull << 13,
    SHADER_OPT_TEXEL0_BLEND = 1ull << 14,
    SHADER_OPT_TEXEL1_BLEND = 1ull << 15,
    SHADER_OPT_PRIM_DEPTH = 1ull << 16,
    SHADER_OPT_BLEND_ALPHA_TWICE = 1ull << 33,
    SHADER_OPT_STANDARD_BLEND_ALPHA_5BIT = 1ull << 34,
    SHADER_OPT_RGBA16_BLEND_STORE = 1ull << 58,
    // Chosen per draw: a sampled unit holds a texture and the tile asks for a filter, so the
    // three-point filter is compiled in (where the texture-filter setting asks for it).
    SHADER_OPT_FILTERED = 1ull << 61,
};
constexpr int SHADER_OPT_CLAMP_SHIFT = 8;              // four clamp bits, chosen per draw
constexpr uint64_t SHADER_OPT_CLAMP_MASK = 0xFull << 8;
constexpr int SHADER_OPT_SHADER_ID_SHIFT = 17;         // 16 bits; 0xFFFF = no custom shader
constexpr int SHADER_OPT_ALPHA_DITHER_SHIFT = 35;      // 3 bits
constexpr int SHADER_OPT_TEX_COORD_PRECISION_SHIFT = 38;  // 4 x 5 bits: [texture][S, T]
constexpr int SHADER_OPT_RGBA16_DITHER_SHIFT = 59;     // 2 bits
constexpr uint16_t SHADER_ID_NONE = 0xFFFF;

// Colour inputs that are not mux values of the console: key centre, key scale, K4, K5.
constexpr uint8_t CC_INPUT_KEY_CENTER = 20;
constexpr uint8_t CC_INPUT_KEY_SCALE = 21;
constexpr uint8_t CC_INPUT_K4 = 22;
constexpr uint8_t CC_INPUT_K5 = 23;

struct ColorCombinerKey {
    uint64_t combine_mode;
    uint64_t options;
    uint64_t extra;  // 0 from every caller

    bool operator==(const ColorCombinerKey& o) const {
        return combine_mode == o.combine_mode && options == o.options && extra == o.extra;
    }
    bool operator<(const ColorCombinerKey& o) const {
        if (combine_mode != o.combine_mode) {
            return combine_mode < o.combine_mode;
        }
        if (options != o.options) {
            return options < o.options;
        }
        return extra < o.extra;
    }
};

struct ColorCombiner {
    uint64_t combiner_id = 0;
    uint64_t options = 0;
    bool used_textures[2] = {};
    // Indexed by the four clamp bits (bit 0 texture 0 S, 1 texture 0 T, 2 texture 1 S, 3 texture 1 T)
    // and the filtered bit (bit 4, SHADER_OPT_FILTERED).
    ShaderProgram* programs[32] = {};
    // [colour, alpha][input - 1]: the mux value that feeds SHADER_INPUT_n.
    uint8_t input_mapping[2][7] = {};
};

// Fills the combiner id, option word, used textures and input mapping of `out` from the key.
void GenerateColorCombiner(ColorCombiner* out, const ColorCombinerKey& key);

// The option-word bits that the other-mode words, the grayscale flag, the shader stack and the
// rendering state give (bits 0-7, 16-37 and 58-60), and the combine word as the key uses it (cycle
// 1 alpha forced to 1 when the second cycle reads COMBINED_ALPHA without alpha). The caller adds
// the mask, blend, precision and clamp bits.
struct OptionWordInputs {
    uint32_t other_mode_l;
    uint32_t other_mode_h;
    uint64_t combine_mode;
    bool grayscale;
    uint16_t shader_id;  // top of the shader stack, SHADER_ID_NONE when empty
    // The RGBA16 blend store applies only when all of these allow it.
    bool fb_active;
    bool shader_stack_empty;
    uint32_t msaa_level;
    bool api_supports_rgba16_store;  // the API's GetName is "OpenGL" or "Metal"
    uint32_t color_image_fmt;
    uint32_t color_image_siz;
    bool operator==(const OptionWordInputs&) const = default;
};
struct OptionWord {
    uint64_t options;
    uint64_t combine_mode;
};
OptionWord ComputeOptionWord(const OptionWordInputs& in);

// The five-bit coordinate-precision code of one axis: `filterNotPoint` from the other-mode
// texture filter, `shift` the tile's shift field of that axis, `ul` its upper-left coordinate.
uint32_t TexCoordPrecisionCode(bool filterNotPoint, uint32_t shift, float ul);

}  // namespace Fast

/*
 * Unpacks the two 64-bit words describing a combiner into a CombinerFeatures record. The id holds
 * sixteen 4-bit slot codes, the options word the flags and small fields. A second pass over the
 * codes derives the textures used and the simpler formulas that fit, so two_cycle must be decoded
 * before it.
 */
#include "fast/CombinerFeatures.h"

#include <cstring>

namespace Fast {

namespace {
bool Bit(uint64_t word, int bit) {
    return ((word >> bit) & 1) != 0;
}
}  // namespace

void DecodeCombinerFeatures(uint64_t id, uint64_t options, CombinerFeatures* out) {
    CombinerFeatures& f = *out;
    // The passes below only raise num_inputs and set used_textures to true, so a reused record
    // would keep stale values without this.
    std::memset(&f, 0, sizeof f);
    for (int cycle = 0; cycle < 2; cycle++) {
        for (int channel = 0; channel < 2; channel++) {
            for (int k = 0; k < 4; k++) {
                // Cycle 1, channel 1, slot 2 starts at bit 32 + 16 + 8 = 56.
                f.c[cycle][channel][k] = static_cast<int32_t>((id >> (32 * cycle + 16 * channel + 4 * k)) & 0xF);
            }
        }
    }
    f.alpha = Bit(options, 0);
    f.fog = Bit(options, 1);
    f.texture_edge = Bit(options, 2);
    f.noise = Bit(options, 3);
    f.two_cycle = Bit(options, 4);
    f.alpha_threshold = Bit(options, 5);
    f.invisible = Bit(options, 6);
    f.grayscale = Bit(options, 7);
    f.clamp[0][0] = Bit(options, 8);
    f.clamp[0][1] = Bit(options, 9);
    f.clamp[1][0] = Bit(options, 10);
    f.clamp[1][1] = Bit(options, 11);
    f.prim_depth = Bit(options, 16);
    f.shader_id = static_cast<uint16_t>((options >> 17) & 0xFFFF);
    f.blend_alpha_twice = Bit(options, 33);
    f.standard_blend_alpha_5bit = Bit(options, 34);
    f.alpha_dither = static_cast<uint8_t>((options >> 35) & 7);
    for (int tex = 0; tex < 2; tex++) {
        for (int axis = 0; axis < 2; axis++) {
            // Five bits per field: texture 1, axis 0 starts at 38 + 5 * 2 = 48, and the last field
            // ends at bit 57.
            f.tex_coord_precision[tex][axis] =
                static_cast<int32_t>((options >> (38 + 5 * (2 * tex + axis))) & 0x1F);
        }
    }
    f.rgba16_blend_store = Bit(options, 58);
    f.rgba16_dither = static_cast<uint8_t>((options >> 59) & 3);
    f.filtered = Bit(options, 61);

    for (int cycle = 0; cycle < 2; cycle++) {
        for (int channel = 0; channel < 2; channel++) {
            const int32_t* c = f.c[cycle][channel];
            for (int k = 0; k < 4; k++) {
                const int32_t code = c[k];
                // Keeps the highest input code, not a count of distinct ones; cycle 1 is scanned
                // even without two_cycle.
                if (code >= SHADER_INPUT_1 && code <= SHADER_INPUT_7 && code > f.num_inputs) {
                    f.num_inputs = code;
                }
                if (code == SHADER_TEXEL0 || code == SHADER_TEXEL0A) {
                    f.used_textures[0] = true;
                    if (f.two_cycle) {
                        f.used_textures[1] = true;
                    }
                }
                if (code == SHADER_TEXEL1 || code == SHADER_TEXEL1A) {
                    f.used_textures[1] = true;
                    if (f.two_cycle) {
                        f.used_textures[0] = true;
                    }
                }
            }
            // For slots read as (a - b) * c + d, a zero c leaves d, zero b and d leave a * c, and
            // b equal to d mixes d towards a. Several flags can hold at once.
            f.do_single[cycle][channel] = c[2] == SHADER_0;
            f.do_multiply[cycle][channel] = c[1] == SHADER_0 && c[3] == SHADER_0;
            f.do_mix[cycle][channel] = c[1] == c[3];
        }
    }
    f.color_alpha_same[0] = (id & 0xFFFF) == ((id >> 16) & 0xFFFF);
    f.color_alpha_same[1] = ((id >> 32) & 0xFFFF) == ((id >> 48) & 0xFFFF);
    for (int i = 0; i < 2; i++) {
        // Needs the finished used_textures: the bit is dropped for a texture not marked there.
        f.used_masks[i] = Bit(options, 12 + i) && f.used_textures[i];
        f.used_blend[i] = Bit(options, 14 + i) && f.used_textures[i];
    }
}

}  // namespace Fast

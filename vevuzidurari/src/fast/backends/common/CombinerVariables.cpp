/*
 * Turns one CombinerFeatures record into three separate results: variables for the shader
 * templates, a list of vertex attributes and a byte string for cache keys. The three functions do
 * not call each other and share no changing state, but they read the same fields. A field that
 * alters the generated shader therefore has to reach the key bytes as well as the variables, or
 * two different programs could share one cache entry.
 */
#include "backends/common/CombinerVariables.h"

namespace Fast {

namespace {

using facet::BoolArray;
using facet::Int;
using facet::IntArray;
using facet::Value;

// The position in the array is the operand's code: SHADER_TEXEL0 is bound to 8 and SHADER_COMBINED
// to 13. Moving a name changes the code a template compares with the numbers in o_c.
const char* const kInputNames[16] = {
    "SHADER_0",       "SHADER_INPUT_1", "SHADER_INPUT_2", "SHADER_INPUT_3", "SHADER_INPUT_4",  "SHADER_INPUT_5",
    "SHADER_INPUT_6", "SHADER_INPUT_7", "SHADER_TEXEL0",  "SHADER_TEXEL0A", "SHADER_TEXEL1",   "SHADER_TEXEL1A",
    "SHADER_1",       "SHADER_COMBINED", "SHADER_NOISE",  "SHADER_COMBINEDA"};

Value Flag(bool b) {
    return Value(Int(b ? 1 : 0));
}

}  // namespace

void AddCombinerVariables(facet::VariableTable& table, const CombinerFeatures& f) {
    for (int i = 0; i < 16; i++) {
        table[kInputNames[i]] = Value(Int(i));
    }
    // Passed as 16 consecutive numbers, shaped as cycle, then colour or alpha row, then operand a
    // to d.
    table["o_c"] = Value(IntArray(&f.c[0][0][0], {2, 2, 4}));
    table["o_alpha"] = Flag(f.alpha);
    table["o_fog"] = Flag(f.fog);
    table["o_texture_edge"] = Flag(f.texture_edge);
    table["o_noise"] = Flag(f.noise);
    table["o_2cyc"] = Flag(f.two_cycle);
    table["o_alpha_threshold"] = Flag(f.alpha_threshold);
    table["o_blend_alpha_twice"] = Flag(f.blend_alpha_twice);
    table["o_standard_blend_alpha_5bit"] = Flag(f.standard_blend_alpha_5bit);
    // The low two bits choose the dither and bit 2 separately adds bayer. Values 0 and 1 both mean
    // the pattern, 1 inverted; 2 means noise; 3 sets none of the three. For example 5 (binary 101)
    // sets pattern, invert and bayer.
    table["o_standard_alpha_dither_pattern"] = Flag((f.alpha_dither & 3) <= 1);
    table["o_standard_alpha_dither_noise"] = Flag((f.alpha_dither & 3) == 2);
    table["o_standard_alpha_dither_invert"] = Flag((f.alpha_dither & 3) == 1);
    table["o_standard_alpha_dither_bayer"] = Flag((f.alpha_dither & 4) != 0);
    table["o_invisible"] = Flag(f.invisible);
    table["o_grayscale"] = Flag(f.grayscale);
    table["o_prim_depth"] = Flag(f.prim_depth);
    table["o_textures"] = Value(BoolArray(f.used_textures, {2}));
    table["o_masks"] = Value(BoolArray(f.used_masks, {2}));
    table["o_blend"] = Value(BoolArray(f.used_blend, {2}));
    table["o_clamp"] = Value(BoolArray(&f.clamp[0][0], {2, 2}));
    table["o_tex_coord_precision"] = Value(IntArray(&f.tex_coord_precision[0][0], {2, 2}));
    table["o_inputs"] = Value(Int(f.num_inputs));
    table["o_do_mix"] = Value(BoolArray(&f.do_mix[0][0], {2, 2}));
    table["o_do_single"] = Value(BoolArray(&f.do_single[0][0], {2, 2}));
    table["o_do_multiply"] = Value(BoolArray(&f.do_multiply[0][0], {2, 2}));
    table["o_color_alpha_same"] = Value(BoolArray(f.color_alpha_same, {2}));
}

std::vector<VertexAttribute> CombinerVertexAttributes(const CombinerFeatures& f) {
    std::vector<VertexAttribute> attributes;
    attributes.push_back({VertexAttributeKind::Position, 0, 4});
    for (uint32_t t = 0; t < 2; t++) {
        // An unused texture adds nothing, even when its clamp flags are set.
        if (!f.used_textures[t]) {
            continue;
        }
        attributes.push_back({VertexAttributeKind::TexCoord, t, 2});
        if (f.clamp[t][0]) {
            attributes.push_back({VertexAttributeKind::ClampS, t, 1});
        }
        if (f.clamp[t][1]) {
            attributes.push_back({VertexAttributeKind::ClampT, t, 1});
        }
    }
    if (f.fog) {
        attributes.push_back({VertexAttributeKind::Fog, 0, 4});
    }
    if (f.grayscale) {
        attributes.push_back({VertexAttributeKind::Grayscale, 0, 4});
    }
    // With texture 0 used and clamped in S only, alpha on, two inputs and nothing else, the vertex
    // takes 4 + 2 + 1 + 4 + 4 = 15 floats.
    for (int32_t i = 0; i < f.num_inputs; i++) {
        attributes.push_back({VertexAttributeKind::Input, static_cast<uint32_t>(i), f.alpha ? 4u : 3u});
    }
    return attributes;
}

std::string CombinerFeaturesKeyBytes(const CombinerFeatures& f) {
    std::string out;
    // Writes the low bytes, least significant first, whatever the host's byte order: 258 in four
    // bytes gives 02 01 00 00.
    auto number = [&](int64_t v, int bytes) {
        for (int i = 0; i < bytes; i++) {
            out.push_back(static_cast<char>(static_cast<uint64_t>(v) >> (8 * i)));
        }
    };
    auto flag = [&](bool b) { out.push_back(b ? '\1' : '\0'); };
    for (const auto& cycle : f.c) {
        for (const auto& channel : cycle) {
            for (const int32_t operand : channel) {
                number(operand, 4);
            }
        }
    }
    for (const bool b : {f.alpha, f.fog, f.texture_edge, f.noise, f.two_cycle, f.alpha_threshold, f.invisible,
                         f.grayscale, f.prim_depth, f.blend_alpha_twice, f.standard_blend_alpha_5bit}) {
        flag(b);
    }
    number(f.alpha_dither, 1);
    for (const auto& texture : f.tex_coord_precision) {
        number(texture[0], 4);
        number(texture[1], 4);
    }
    // These three and shader_id below are not among the variables AddCombinerVariables sets, yet
    // records that differ in them still need different keys.
    flag(f.rgba16_blend_store);
    number(f.rgba16_dither, 1);
    flag(f.filtered);
    for (int t = 0; t < 2; t++) {
        flag(f.used_textures[t]);
        flag(f.used_masks[t]);
        flag(f.used_blend[t]);
        flag(f.clamp[t][0]);
        flag(f.clamp[t][1]);
    }
    number(f.num_inputs, 4);
    for (int c = 0; c < 2; c++) {
        for (int ch = 0; ch < 2; ch++) {
            flag(f.do_single[c][ch]);
            flag(f.do_multiply[c][ch]);
            flag(f.do_mix[c][ch]);
        }
        flag(f.color_alpha_same[c]);
    }
    number(f.shader_id, 2);
    return out;
}

}  // namespace Fast

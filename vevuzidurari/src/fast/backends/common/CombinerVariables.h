#pragma once

// What the three shader generators (OpenGL's GLSL, Vulkan's GLSL, Direct3D 11's HLSL) share about
// one decoded combiner program. Pure.
//
// AddCombinerVariables sets the template variables every generator gives its template: the
// operand codes SHADER_0 ... SHADER_COMBINEDA (their values), the combiner rows o_c, and the
// program's flags and arrays o_alpha ... o_color_alpha_same. Each generator adds its own on top
// (its host functions, version and output switches).
//
// CombinerVertexAttributes lists a program's vertex attributes in the order the backends lay them
// out: the position (4 floats), for each used texture its coordinates (2) and, where clamped, its
// clamp in S and in T (1 each), the fog colour (4), the grayscale colour (4), then the shade inputs
// (4 floats with alpha, else 3). Each backend names them (semantics, locations).

#include <cstdint>
#include <string>
#include <vector>

#include "facet/facet.h"
#include "fast/CombinerFeatures.h"

namespace Fast {

void AddCombinerVariables(facet::VariableTable& table, const CombinerFeatures& features);

enum class VertexAttributeKind { Position, TexCoord, ClampS, ClampT, Fog, Grayscale, Input };

struct VertexAttribute {
    VertexAttributeKind kind;
    uint32_t index;   // the texture of TexCoord and the clamps, the shade input's number from 0; else 0
    uint32_t floats;
};

std::vector<VertexAttribute> CombinerVertexAttributes(const CombinerFeatures& features);

// Every field of the features as bytes in a fixed order (no padding), for cache keys: two records
// give the same bytes exactly when they are equal.
std::string CombinerFeaturesKeyBytes(const CombinerFeatures& features);

}  // namespace Fast

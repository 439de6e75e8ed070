/*
 * Turns one combiner setting into the HLSL text of a program, and packs and unpacks the compiled
 * byte code for the shader disk cache. BuildHlslShader fills a variable table and runs the
 * template over it; the run calls back into WriteFormula, which checks the template's array and
 * lets AppendHlslFormula write the arithmetic, with Input spelling each operand. The builds share
 * gIncludes, so its resources must be set before a template that includes files is run. The cache
 * key is made from the inputs of a build, so it can be computed before any source exists.
 */
#include "HlslShaderGeneration.h"

#include <spdlog/spdlog.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "backends/common/CombinerVariables.h"
#include "backends/common/ShaderTemplate.h"
#include "facet/facet.h"
#include "fast/Interpreter.h"
#include "fast/ShaderDiskCache.h"

namespace Fast {

namespace {

using facet::BoolArray;
using facet::Int;
using facet::IntArray;
using facet::Value;
using facet::VariableTable;

TemplateIncludes gIncludes;

// The key carries the entry's version, so entries of an older layout are never looked up.
constexpr const char* kProgramEntryTag = "d3d11-program-1";
// First word of each record, compared again on reading. A change of the record's layout needs a
// new number here and in the tag above.
constexpr uint32_t kProgramEntryVersion = 1;

// The floor gives all pixels of one scaled cell the same value, and noise_frame as third
// coordinate varies the pattern between frames. The expression stands for a scalar, so colour
// operands have to widen it.
const char* const kNoise = "random(float3(floor(screenSpace.xy * noise_scale), noise_frame))";

// Spells one operand at the width the formula needs: a scalar for onlyAlpha, else float4 or float3
// by withAlpha. The exception is hint, which lets an alpha operand stay scalar.
std::string Input(int input, bool firstCycle, bool withAlpha, bool onlyAlpha, bool inputsHaveAlpha, bool hint) {
    // The second cycle sees the two textures swapped: SHADER_TEXEL0 without alpha gives
    // "texVal0.rgb" in the first cycle and "texVal1.rgb" in the second.
    const std::string tex0 = firstCycle ? "texVal0" : "texVal1";
    const std::string tex1 = firstCycle ? "texVal1" : "texVal0";
    if (onlyAlpha) {
        switch (input) {
            case SHADER_INPUT_1:
            case SHADER_INPUT_2:
            case SHADER_INPUT_3:
            case SHADER_INPUT_4:
                return "input.input" + std::to_string(input) + ".a";
            case SHADER_TEXEL0:
            case SHADER_TEXEL0A:
                return tex0 + ".a";
            case SHADER_TEXEL1:
            case SHADER_TEXEL1A:
                return tex1 + ".a";
            case SHADER_1:
                return "1.0";
            case SHADER_COMBINED:
            case SHADER_COMBINEDA:
                return "texel.a";
            case SHADER_NOISE:
                return kNoise;
            default:
                return "0.0";  // 0 and shade inputs 5 to 7, which carry no value here
        }
    }
    auto splat = [&](const std::string& s) {
        return withAlpha ? "float4(" + s + ", " + s + ", " + s + ", " + s + ")" : "float3(" + s + ", " + s + ", " + s + ")";
    };
    // Hint is set for the factor alone, where HLSL multiplication and lerp accept a scalar beside
    // a vector. In other positions the alpha is repeated to full width.
    auto alphaOf = [&](const std::string& name) { return hint ? name + ".a" : splat(name + ".a"); };
    switch (input) {
        case SHADER_INPUT_1:
        case SHADER_INPUT_2:
        case SHADER_INPUT_3:
        case SHADER_INPUT_4:
            // The inputs are cut to rgb only if they carry alpha and the formula does not;
            // otherwise the name is used whole.
            return "input.input" + std::to_string(input) + (!withAlpha && inputsHaveAlpha ? ".rgb" : "");
        case SHADER_TEXEL0:
            return withAlpha ? tex0 : tex0 + ".rgb";
        case SHADER_TEXEL0A:
            return alphaOf(tex0);
        case SHADER_TEXEL1:
            return withAlpha ? tex1 : tex1 + ".rgb";
        case SHADER_TEXEL1A:
            return alphaOf(tex1);
        case SHADER_1:
            return withAlpha ? "float4(1.0, 1.0, 1.0, 1.0)" : "float3(1.0, 1.0, 1.0)";
        case SHADER_COMBINED:
            return withAlpha ? "texel" : "texel.rgb";
        case SHADER_COMBINEDA:
            return alphaOf("texel");
        case SHADER_NOISE:
            return splat(kNoise);
        default:
            return withAlpha ? "float4(0.0, 0.0, 0.0, 0.0)" : "float3(0.0, 0.0, 0.0)";
    }
}

// The cycle's row that the call writes, read with bounds checks (facet::RuntimeError "Index out of
// bounds").
std::string WriteFormula(const IntArray& rows, const FormulaFlags& f) {
    const int32_t row = f.onlyAlpha ? 1 : 0;
    if (rows.dimensions.size() != 2 || rows.dimensions[0] <= static_cast<uint64_t>(row) || rows.dimensions[1] < 4) {
        throw facet::RuntimeError("Index out of bounds");
    }
    // Only the requested row is filled. AppendHlslFormula picks its row by the same onlyAlpha
    // test, so the zeros of the other one are not read.
    int32_t c[2][4] = {};
    for (size_t k = 0; k < 4; k++) {
        // The array is flat, row after row: in a 2 by 4 array, row 1 and k 2 read element 6.
        c[row][k] = rows.data[static_cast<size_t>(row) * rows.dimensions[1] + k];
    }
    return AppendHlslFormula(c, f.single, f.multiply, f.mix, f.withAlpha, f.onlyAlpha, f.alphaInUse, f.firstCycle);
}

}  // namespace

// Writes (a - b) * c + d from the four items of a row, or a shorter form. The flags are tested in
// order, so single wins over multiply and multiply over mix. In the first cycle without alpha, a =
// SHADER_TEXEL0 and c = SHADER_TEXEL1A with multiply give "texVal0.rgb * texVal1.a".
std::string AppendHlslFormula(const int32_t inputs[2][4], bool single, bool multiply, bool mix, bool withAlpha,
                              bool onlyAlpha, bool inputsHaveAlpha, bool firstCycle) {
    const int32_t* row = inputs[onlyAlpha ? 1 : 0];
    auto item = [&](int k, bool hint = false) {
        return Input(row[k], firstCycle, withAlpha, onlyAlpha, inputsHaveAlpha, hint);
    };
    if (single) {
        return item(3);
    }
    if (multiply) {
        return item(0) + " * " + item(2, true);
    }
    // lerp(b, a, c) is b + (a - b) * c, which equals the full formula only when d is the same as
    // b; d is not looked at here.
    if (mix) {
        return "lerp(" + item(1) + ", " + item(0) + ", " + item(2, true) + ")";
    }
    return std::string("(") + item(0) + " - " + item(1) + ") * " + item(2, true) + " + " + item(3);
}

HlslBuild BuildHlslShader(const CombinerFeatures& f, bool rootSignature, bool threePointFiltering, bool srgb,
                          const std::string& templateText) {
    VariableTable table;
    table.max_load_factor(1.0f);
    AddCombinerVariables(table, f);
    table["o_root_signature"] = TemplateFlag(rootSignature);
    // Three-point filtering needs both the setting and a program that uses filtering.
    table["o_three_point_filtering"] = TemplateFlag(threePointFiltering && f.filtered);
    table["srgb_mode"] = TemplateFlag(srgb);
    table["append_formula"] = AppendFormulaFunction();
    table["update_floats"] = UpdateFloatsFunction();

    TemplateRun run;
    run.formula = &WriteFormula;
    run.includes = &gIncludes.resources;
    run.floats = 4;  // the position's
    HlslBuild build;
    // The run updates the float count and the include list, so both are read only after it.
    build.source = RunShaderTemplate(table, templateText, run);
    build.floatCount = static_cast<uint8_t>(run.floats);
    build.included = std::move(run.included);
    return build;
}

std::optional<std::string> LoadHlslTemplate(const std::shared_ptr<Vev::ResourceManager>& resources,
                                            const CombinerFeatures& features) {
    // A registered custom path replaces the default entirely; if its text cannot be loaded, the
    // default is not tried.
    if (const char* custom = gfx_custom_shader_path(features.shader_id)) {
        return LoadShaderTemplateText(resources, std::string(custom) + ".hlsl");
    }
    return LoadShaderTemplateText(resources, kDefaultHlslTemplate);
}

void SetHlslIncludeResources(std::shared_ptr<Vev::ResourceManager> resources) {
    gIncludes.Publish(std::move(resources));
}

void ReleaseHlslIncludeResources(const Vev::ResourceManager* resources) {
    gIncludes.Release(resources);
}

std::vector<HlslInputElement> HlslInputLayout(const CombinerFeatures& f) {
    // Indexed by the attribute's kind, so the order must match that enum's values.
    static const char* const kSemantics[] = {"POSITION", "TEXCOORD", "TEXCLAMPS", "TEXCLAMPT", "FOG", "GRAYSCALE",
                                             "INPUT"};
    std::vector<HlslInputElement> layout;
    for (const VertexAttribute& a : CombinerVertexAttributes(f)) {
        layout.push_back({kSemantics[static_cast<int>(a.kind)], a.index, a.floats});
    }
    return layout;
}

// Counts floats, not bytes: elements of 4 and 2 floats give 6, a stride of 24 bytes.
uint32_t HlslLayoutFloats(const std::vector<HlslInputElement>& layout) {
    uint32_t n = 0;
    for (const auto& e : layout) {
        n += e.floats;
    }
    return n;
}

uint64_t HlslProgramCacheKey(const std::string& compilerIdentity, const std::string& templateText,
                             const CombinerFeatures& f, bool threePointFiltering, bool srgb, int compileFlags) {
    // Sixteen hex digits and the terminator.
    char identity[17];
    std::snprintf(identity, sizeof identity, "%016llx",
                  static_cast<unsigned long long>(TemplateTextIdentity(templateText)));
    const std::string featureBytes = CombinerFeaturesKeyBytes(f);
    // With the default compile flags, three-point on and sRGB off, this reads "three-point linear
    // flags 49152".
    const std::string flags = std::string(threePointFiltering ? "three-point" : "plain") + (srgb ? " srgb" : " linear") +
                              " flags " + std::to_string(compileFlags);
    return ShaderDiskCacheKey({kProgramEntryTag, compilerIdentity, identity, kHlslGeneratorVersion, featureBytes, flags,
                               "VSMain vs_4_0 PSMain ps_4_0"});
}

std::vector<uint8_t> WriteHlslProgramEntry(const HlslProgramEntry& entry) {
    std::vector<uint8_t> out;
    PutRecordWord(out, kProgramEntryVersion, 4);
    PutRecordWord(out, entry.floatCount, 4);
    PutTemplateIncludes(out, entry.included);
    PutRecordWord(out, entry.vertex.size(), 4);
    out.insert(out.end(), entry.vertex.begin(), entry.vertex.end());
    // The pixel byte code has no size of its own and runs to the end of the record, so it must
    // stay last.
    out.insert(out.end(), entry.pixel.begin(), entry.pixel.end());
    return out;
}

bool ReadHlslProgramEntry(const std::vector<uint8_t>& payload, HlslProgramEntry& entry) {
    size_t at = 0;
    uint64_t version = 0, floats = 0, vertexSize = 0;
    // The reads follow the order of writing, as each one advances the position. Comparing what
    // remains with the vertex size avoids an overflowing sum and demands at least one pixel byte:
    // with 100 bytes left, a vertex size of 99 passes and 100 is refused. On failure
    // entry.included may already have changed, so the entry must not be used.
    if (!GetRecordWord(payload, at, 4, version) || version != kProgramEntryVersion ||
        !GetRecordWord(payload, at, 4, floats) || floats > 255 || !GetTemplateIncludes(payload, at, entry.included) ||
        !GetRecordWord(payload, at, 4, vertexSize) || vertexSize == 0 || payload.size() - at <= vertexSize) {
        return false;
    }
    entry.floatCount = static_cast<uint8_t>(floats);
    const auto vertex = payload.begin() + static_cast<std::ptrdiff_t>(at);
    entry.vertex.assign(vertex, vertex + static_cast<std::ptrdiff_t>(vertexSize));
    entry.pixel.assign(vertex + static_cast<std::ptrdiff_t>(vertexSize), payload.end());
    return true;
}

}  // namespace Fast

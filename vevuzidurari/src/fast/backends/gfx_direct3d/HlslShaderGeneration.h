#pragma once

// HLSL sources of one combiner setting: one facet template ("shaders/directx/default.shader.hlsl")
// gives one text holding both entry points, VSMain and PSMain. Plain C++ (no Direct3D): the
// Direct3D 11 API compiles the text with D3DCompile; the tests on Linux with glslang's HLSL front
// end. Main thread only (the vertex float counter and the include loader's resource manager are
// process-wide; two builds must not overlap).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backends/common/CacheRecords.h"
#include "fast/CombinerFeatures.h"

namespace Vev {
class ResourceManager;
}

namespace Fast {

inline constexpr const char* kDefaultHlslTemplate = "shaders/directx/default.shader.hlsl";
// The compile flags of the programs: D3DCOMPILE_OPTIMIZATION_LEVEL2.
inline constexpr int kHlslCompileFlags = 0xC000;

struct HlslBuild {
    std::string source;
    uint8_t floatCount = 0;                 // 32-bit floats per vertex, as the template declared them
    std::vector<TemplateInclude> included;  // the files its @include lines asked for
};

// Fills the template with the 47 variables of one program. Template errors leave as
// facet::SyntaxError / facet::RuntimeError / std::bad_variant_access.
HlslBuild BuildHlslShader(const CombinerFeatures& features, bool rootSignature, bool threePointFiltering, bool srgb,
                          const std::string& templateText);

// The template text of a program: the custom shader's "<path>.hlsl" when the shader id is
// registered with the interpreter, else the default; through the resource manager (type "SHAD").
std::optional<std::string> LoadHlslTemplate(const std::shared_ptr<Vev::ResourceManager>& resources,
                                            const CombinerFeatures& features);

// The resource manager through which @include lines are loaded (set by the API's Init).
void SetHlslIncludeResources(std::shared_ptr<Vev::ResourceManager> resources);
void ReleaseHlslIncludeResources(const Vev::ResourceManager* resources);

// The template's combiner formula (host function append_formula), for tests.
std::string AppendHlslFormula(const int32_t inputs[2][4], bool single, bool multiply, bool mix, bool withAlpha,
                              bool onlyAlpha, bool inputsHaveAlpha, bool firstCycle);

// One element of a program's input layout: semantic name and index, and its float count (the
// DXGI format is R32…_FLOAT of that many components). All on slot 0, each after the previous one.
struct HlslInputElement {
    std::string semantic;
    uint32_t index;
    uint32_t floats;
};
std::vector<HlslInputElement> HlslInputLayout(const CombinerFeatures& features);
uint32_t HlslLayoutFloats(const std::vector<HlslInputElement>& layout);

// A program's entry in the shader disk cache ("d3d11"): the byte code of both stages, keyed by
// what decides them, never by the generated source, so that a warm start neither generates nor
// compiles. Raise kHlslGeneratorVersion with any change to the generator, the combiner variables,
// the formula or the template runner that gives another source for the same template.
inline constexpr const char* kHlslGeneratorVersion = "hlsl-generator-1";

// The key: the compiler's identity, the template's text (its digest), the generator's version, the
// program's features, the three-point and sRGB flags, the compile flags and the stages' targets.
uint64_t HlslProgramCacheKey(const std::string& compilerIdentity, const std::string& templateText,
                             const CombinerFeatures& features, bool threePointFiltering, bool srgb,
                             int compileFlags = kHlslCompileFlags);

// The entry (little-endian): the record's version, the vertex's float count, the files the
// template's @include lines asked for (checked again before the entry is used), the vertex
// shader's size and byte code, then the pixel shader's byte code.
struct HlslProgramEntry {
    uint8_t floatCount = 0;
    std::vector<TemplateInclude> included;
    std::vector<uint8_t> vertex;
    std::vector<uint8_t> pixel;
};
std::vector<uint8_t> WriteHlslProgramEntry(const HlslProgramEntry& entry);
// False for a payload that is not a whole entry of this version, or has an empty stage.
bool ReadHlslProgramEntry(const std::vector<uint8_t>& payload, HlslProgramEntry& entry);

}  // namespace Fast

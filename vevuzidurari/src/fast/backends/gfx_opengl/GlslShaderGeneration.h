#pragma once

// GLSL sources of one combiner setting, from one facet template for both stages, and their
// compilation into a program. Main thread only (the vertex float counter and the include loader's
// resource manager are process-wide).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fast/CombinerFeatures.h"

namespace Vev {
class ResourceManager;
}

namespace Fast {

struct TemplateInclude;  // backends/common/ShaderTemplate.h

inline constexpr const char* kDefaultGlslTemplate = "shaders/opengl/default.shader.glsl";

// What the generation takes from the API besides the features.
struct GlslBuildSettings {
    bool srgbMode = false;
    int textureFilter = 0;    // 0 three-point, 1 linear, 2 none
    bool dualSource = true;   // the dual-source switch (off with PORT_GL_NO_DUAL)
};

// The fragment source; throws facet::SyntaxError / facet::RuntimeError for template errors.
std::string BuildFsShader(const GlslBuildSettings& settings, const CombinerFeatures& features,
                          const std::string& templateText);
// The vertex source; `floatsPerVertex` receives the vertex float count the template declared (the
// sum of its update_floats calls: each attribute counts itself, the position too).
std::string BuildVsShader(const GlslBuildSettings& settings, const CombinerFeatures& features,
                          const std::string& templateText, size_t* floatsPerVertex);

// Both sources of one program, with what else they depend on.
struct GlslProgramSources {
    std::string vertex;
    std::string fragment;
    size_t floatsPerVertex = 0;
    std::vector<TemplateInclude> included;  // the files both stages' @include lines asked for
};
// The fragment source, then the vertex source (errors as above).
GlslProgramSources BuildGlslProgram(const GlslBuildSettings& settings, const CombinerFeatures& features,
                                    const std::string& templateText);

// The generator's own part in what a source comes out as, for cache keys: raise it whenever the
// same template and features would give other sources (a variable added or changed here, in the
// combiner variables, the formula or the template runner).
inline constexpr const char* kGlslGeneratorVersion = "glsl-generator-3";

// The text of a shader resource through the resource manager (type "SHAD"), or no value.
std::optional<std::string> LoadShaderText(const std::shared_ptr<Vev::ResourceManager>& resources,
                                          const std::string& path);

// The resource manager through which templates' @include lines are loaded.
void SetGlslIncludeResources(std::shared_ptr<Vev::ResourceManager> resources);
// Lets go of that manager when it is this one (an API that published it is going away).
void ReleaseGlslIncludeResources(const Vev::ResourceManager* resources);

// Compiles and links; on failure prints the info log to standard error and answers 0.
// `binaryRetrievable` asks the driver to keep the program binary retrievable.
uint32_t CompileAndLink(const std::string& vertexSource, const std::string& fragmentSource, bool dualOutput,
                        bool binaryRetrievable);

// The formula host function, for tests: inputs (an IntArray of the cycle's two rows), then the
// seven flags as facet Ints.
std::string AppendFormula(const int32_t inputs[2][4], bool single, bool multiply, bool mix, bool withAlpha,
                          bool onlyAlpha, bool alphaInUse, bool firstCycle);

}  // namespace Fast

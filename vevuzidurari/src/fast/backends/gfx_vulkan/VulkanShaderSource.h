#pragma once

// The Vulkan programs' GLSL and SPIR-V, the parts that need no device (tests and the benchmark
// call them directly):
// - the vertex layout of a program (locations 0 position, 1-3 texture 0 and its clamps, 4-6
//   texture 1 and its clamps, 7 fog, 8 grayscale, 9 on the shade inputs; only the present ones,
//   packed in that order);
// - the template's output for one stage, given its text;
// - glslang's compilation (Vulkan 1.1, SPIR-V 1.3, default version 450) and the SPIR-V cache key;
// - the key of a program's entry, which lets a warm start skip the sources altogether.
// Push constants (fragment stage, 20 bytes): frame_count, noise_scale, prim_depth,
// texture_filtering[2]. Set 0 bindings: 0-1 textures, 2-3 masks, 4-5 blend textures.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "VulkanState.h"

namespace Vev {
class ResourceManager;
}

namespace Fast {

struct CombinerFeatures;

inline constexpr const char* kVulkanTemplatePath = "shaders/vulkan/default.shader.glsl";

VulkanVertexLayout VulkanVertexLayoutOf(const CombinerFeatures& features);

// Throws facet::SyntaxError / facet::RuntimeError for template errors.
std::string GenerateVulkanShaderSource(const std::string& templateText, bool isVertex, bool threePoint, bool srgb,
                                       bool dualSource, const CombinerFeatures& features);

// The template's text through the resource manager (type "SHAD"), or nothing.
std::optional<std::string> LoadVulkanTemplate(const std::shared_ptr<Vev::ResourceManager>& resources);

// glslang's process state, set up once (VulkanInit calls it; compiling does too).
void InitializeGlslangProcess();
// "major.minor.patch" and glslang's flavour text.
std::string GlslangVersionText();
// The disk-cache key of one stage's source.
uint64_t SpirvCacheKey(const std::string& source, bool isVertex);
// SPIR-V words, empty on failure (logged, with the numbered source on standard error).
std::vector<uint32_t> CompileGlslWithGlslang(const std::string& source, bool isVertex);

// The generator's own part in what a source comes out as, for cache keys: raise it whenever the
// same template and features would give other sources (a variable added or changed here, in the
// combiner variables, the formula or the template runner).
inline constexpr const char* kVulkanGeneratorVersion = "vulkan-generator-2";
// The disk-cache key of a program's entry, made without generating its sources: the template's
// text, the generator's version, the features, the two flags, dual-source blending and glslang's
// version. The entry (16 bytes) holds the SPIR-V cache keys of its vertex and fragment stage,
// little-endian; the key's tag carries the entry's layout.
uint64_t VulkanProgramCacheKey(const std::string& templateText, const CombinerFeatures& features, bool threePoint,
                               bool srgb, bool dualSource);

}  // namespace Fast

// GLSL of a program from the built-in template, and SPIR-V through glslang and the shader disk
// cache ("vulkan-spirv"). Both run on the main thread and on the prebuild workers at once: each
// generation and compilation uses its own objects; the counters are atomic.

#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <sstream>

#include "VulkanLog.h"
#include "VulkanShaderSource.h"
#include "VulkanState.h"
#include "backends/common/CombinerVariables.h"
#include "backends/common/GlslFormula.h"
#include "backends/common/ShaderTemplate.h"
#include "facet/facet.h"
#include "fast/CombinerFeatures.h"
#include "fast/VulkanErrors.h"

namespace Fast {

namespace {

using facet::Int;
using facet::IntArray;
using facet::Value;
using facet::VariableTable;

// The vertex layout and the template's loc_tex and loc_clamp variables both take their locations
// from these two tables, so the pipeline's attributes and the shader's inputs stay matched. The
// first index is the texture: kLocClamp[1][0] is 5, the first clamp of texture 1.
const int32_t kLocTex[2] = {1, 4};
const int32_t kLocClamp[2][2] = {{2, 3}, {5, 6}};

// Shared by the whole process, so the main thread and the prebuild workers together log the
// warning once.
std::atomic<bool> gCustomShaderWarned{false};

// Installed as the template run's formula callback: it unpacks the template's array into two rows
// of four integers and hands the flags on to the common GLSL formula writer.
std::string WriteFormula(const IntArray& rows, const FormulaFlags& f) {
    int32_t c[2][4];
    ReadFormulaRows(rows, c);
    return AppendGlslFormula(c, f.single, f.multiply, f.mix, f.withAlpha, f.onlyAlpha, f.alphaInUse, f.firstCycle, 7);
}

std::once_flag gGlslangOnce;

}  // namespace

// A thread that arrives while another is still initialising waits in call_once until that has
// finished, so a worker's first compilation cannot start on half-made process state.
void InitializeGlslangProcess() {
    std::call_once(gGlslangOnce, [] { glslang::InitializeProcess(); });
}

std::string GlslangVersionText() {
    const glslang::Version v = glslang::GetVersion();
    return std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch) +
           (v.flavor != nullptr ? v.flavor : "");
}

// Stage and glslang version are part of the key, so equal text for two stages, or a library
// update, never shares an entry. The last string stands for the target settings in
// CompileGlslWithGlslang: change it with them, here and in VulkanProgramCacheKey, or old SPIR-V
// keeps being found.
uint64_t SpirvCacheKey(const std::string& source, bool isVertex) {
    const std::string version = GlslangVersionText();
    return ShaderDiskCacheKey({source, isVertex ? "vertex" : "fragment", version, "vulkan1.1-spv1.3-default-v1"});
}

// Offsets are counted in floats and turned into bytes only for the attribute. Texture 0 with its
// first clamp and two inputs with alpha gives position at byte 0, texture coordinates at 16, clamp
// at 24 and inputs at 28 and 44, with a stride of 15 floats. The order of the add calls is the
// order of the floats in the vertex buffer.
VulkanVertexLayout VulkanVertexLayoutOf(const CombinerFeatures& f) {
    VulkanVertexLayout layout;
    uint32_t offset = 0;  // floats
    auto add = [&](uint32_t location, uint32_t components) {
        // Indexed by the number of float components; entry 0 only fills the place, as each call
        // below passes 1 to 4.
        static const VkFormat kFormats[5] = {VK_FORMAT_UNDEFINED, VK_FORMAT_R32_SFLOAT, VK_FORMAT_R32G32_SFLOAT,
                                             VK_FORMAT_R32G32B32_SFLOAT, VK_FORMAT_R32G32B32A32_SFLOAT};
        // With everything present there are 1 + 2 * 3 + 2 + 7 = 16 attributes, which just fills
        // the array. Another kind of attribute would need a larger one, or the last inputs would
        // be dropped here.
        if (layout.count >= layout.attributes.size()) {
            return;
        }
        layout.attributes[layout.count++] = {location, 0, kFormats[components], offset * 4};
        offset += components;
    };
    add(0, 4);
    for (int t = 0; t < 2; t++) {
        if (f.used_textures[t]) {
            add(static_cast<uint32_t>(kLocTex[t]), 2);
            if (f.clamp[t][0]) {
                add(static_cast<uint32_t>(kLocClamp[t][0]), 1);
            }
            if (f.clamp[t][1]) {
                add(static_cast<uint32_t>(kLocClamp[t][1]), 1);
            }
        }
    }
    if (f.fog) {
        add(7, 4);
    }
    if (f.grayscale) {
        add(8, 4);
    }
    // At most seven inputs, at locations 9 to 15. Without alpha an input takes three floats
    // instead of four, which also moves those after it.
    for (int i = 0; i < f.num_inputs && i < 7; i++) {
        add(9 + static_cast<uint32_t>(i), f.alpha ? 4 : 3);
    }
    layout.stride = static_cast<uint8_t>(offset);
    return layout;
}

std::string GenerateVulkanShaderSource(const std::string& templateText, bool isVertex, bool threePoint, bool srgb,
                                       bool dualSource, const CombinerFeatures& f) {
    VariableTable table;
    table["VERTEX_SHADER"] = TemplateFlag(isVertex);
    AddCombinerVariables(table, f);
    table["loc_tex"] = Value(IntArray(kLocTex, {2}));
    table["loc_clamp"] = Value(IntArray(&kLocClamp[0][0], {2, 2}));
    // Three-point filtering reaches the template only for a program with the filtered feature;
    // otherwise the setting changes nothing in the source.
    table["o_three_point_filtering"] = TemplateFlag(threePoint && f.filtered);
    table["FILTER_THREE_POINT"] = Value(Int(0));
    table["FILTER_LINEAR"] = Value(Int(1));
    table["FILTER_NONE"] = Value(Int(2));
    table["srgb_mode"] = TemplateFlag(srgb);
    // The second colour output needs both an alpha program and a device with dual-source blending.
    // The two flags below are opposites, so exactly one of them is set.
    const bool dualOut = f.alpha && dualSource;
    table["dual_out"] = TemplateFlag(dualOut);
    table["single_out"] = TemplateFlag(!dualOut);
    table["append_formula"] = AppendFormulaFunction();
    TemplateRun run;  // without includes
    run.formula = &WriteFormula;
    return RunShaderTemplate(table, templateText, run);
}

std::optional<std::string> LoadVulkanTemplate(const std::shared_ptr<Vev::ResourceManager>& resources) {
    return LoadShaderTemplateText(resources, kVulkanTemplatePath);
}

// One entry covers both stages, so the stage is not in the key. The raw flags are: a program
// without alpha gets separate entries for dual-source on and off, though its sources, and so the
// SPIR-V entries they point to, are the same.
uint64_t VulkanProgramCacheKey(const std::string& templateText, const CombinerFeatures& f, bool threePoint,
                               bool srgb, bool dualSource) {
    // Sixteen hexadecimal digits, padded with zeros, and the terminator.
    char identity[17];
    std::snprintf(identity, sizeof identity, "%016llx",
                  static_cast<unsigned long long>(TemplateTextIdentity(templateText)));
    const std::string featureBytes = CombinerFeaturesKeyBytes(f);
    const std::string flags = std::string(threePoint ? "three-point" : "plain") + (srgb ? " srgb" : " linear") +
                              (dualSource ? " dual-source" : " single-source");
    return ShaderDiskCacheKey({"vulkan-program-1", identity, kVulkanGeneratorVersion, featureBytes, flags,
                               GlslangVersionText(), "vulkan1.1-spv1.3-default-v1"});
}

void VulkanState::WarnOfCustomShader(const CombinerFeatures& f) {
    // The id is tested first so that a program without a custom shader does not use up the single
    // warning; exchange lets just one of several threads through.
    if (f.shader_id != 0xFFFF && !gCustomShaderWarned.exchange(true)) {
        VEV_VK_WARN("Vulkan: custom shaders are not supported, drawing with the default shader");
    }
}

std::string VulkanState::BuildShaderSource(bool isVertex, bool threePoint, bool srgb, const CombinerFeatures& f) {
    WarnOfCustomShader(f);
    const auto text = LoadVulkanTemplate(resources);
    if (!text) {
        VEV_VK_LOG(spdlog::level::critical, "Vulkan: {} is missing from the n2r", kVulkanTemplatePath);
        // Without the template nothing can be drawn. On the main thread this ends the program in the
        // way that makes the next start use OpenGL; a prebuild worker's program gets no modules.
        if (IsVulkanMainThread()) {
            throw VulkanFatalError(std::string("The Vulkan shader template ") + kVulkanTemplatePath +
                                   " is missing from the archives.");
        }
        return std::string();
    }
    // The fatal error above is thrown outside this block, so it reaches the caller, while a
    // failing template is logged and gives an empty source.
    try {
        return GenerateVulkanShaderSource(*text, isVertex, threePoint, srgb, hasDualSource, f);
    } catch (const std::exception& e) {
        VEV_VK_ERROR("Vulkan: the shader template failed: {}", e.what());
        return std::string();
    }
}

std::vector<uint32_t> CompileGlslWithGlslang(const std::string& source, bool isVertex) {
    InitializeGlslangProcess();
    const EShLanguage stage = isVertex ? EShLangVertex : EShLangFragment;
    const char* stageName = isVertex ? "vertex" : "fragment";
    std::vector<uint32_t> words;
    {
        glslang::TShader shader(stage);
        const char* text = source.c_str();
        // glslang keeps the pointer instead of copying the text, so source and text must both
        // outlive the parse.
        shader.setStrings(&text, 1);
        shader.setEnvInput(glslang::EShSourceGlsl, stage, glslang::EShClientVulkan, 100);
        shader.setEnvClient(glslang::EShClientVulkan, glslang::EShTargetVulkan_1_1);
        shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_3);
        // 450 applies only to a source without its own #version line, as the default is not
        // forced.
        if (!shader.parse(GetDefaultResources(), 450, ENoProfile, false, false, EShMsgDefault)) {
            VEV_VK_ERROR("Vulkan: {} shader compilation failed: {}", stageName, shader.getInfoLog());
        } else {
            // Declared after the shader and in an inner scope, so it is destroyed first; glslang
            // requires that, as the program refers to the shader.
            glslang::TProgram program;
            program.addShader(&shader);
            if (!program.link(static_cast<EShMessages>(EShMsgSpvRules | EShMsgVulkanRules))) {
                VEV_VK_ERROR("Vulkan: {} shader link failed: {}", stageName, program.getInfoLog());
            } else if (const glslang::TIntermediate* intermediate = program.getIntermediate(stage)) {
                glslang::GlslangToSpv(*intermediate, words);
            }
        }
    }
    // Parse, link and missing-intermediate failures all end here with no words. The numbered
    // listing lets the line numbers in glslang's messages be matched to the generated text.
    if (words.empty()) {
        std::istringstream lines(source);
        int number = 1;
        for (std::string line; std::getline(lines, line); number++) {
            std::fprintf(stderr, "%4d| %s\n", number, line.c_str());
        }
    }
    return words;
}

// A missing entry and one that fails the check both come back empty, so callers treat a damaged
// entry as a miss. Hits are counted by the callers.
std::vector<uint32_t> VulkanState::LoadCachedSpirv(uint64_t key) {
    const std::vector<uint8_t> cached = ShaderDiskCacheLoad(spirvCache, key);
    if (!IsPlausibleSpirv(cached.data(), cached.size())) {
        return {};
    }
    std::vector<uint32_t> words(cached.size() / 4);
    std::memcpy(words.data(), cached.data(), cached.size());
    return words;
}

// Two steps: the program's entry gives two keys, and each key gives one stage's SPIR-V. When only
// the fragment stage is missing, vs is already filled although the result is false, so callers
// must go by the result.
bool VulkanState::LoadCachedProgram(uint64_t programKey, std::vector<uint32_t>& vs, std::vector<uint32_t>& fs) {
    const std::vector<uint8_t> entry = ShaderDiskCacheLoad(spirvCache, programKey);
    if (entry.size() != 16) {
        return false;
    }
    uint64_t keys[2] = {};
    for (size_t i = 0; i < 16; i++) {
        // Byte 0 is the lowest byte of the vertex key; byte 9 lands in the fragment key, shifted
        // by 8 bits. StoreCachedProgram writes the same order by shifts, so the file does not
        // depend on the machine's byte order.
        keys[i / 8] |= static_cast<uint64_t>(entry[i]) << (8 * (i % 8));
    }
    vs = LoadCachedSpirv(keys[0]);
    fs = vs.empty() ? std::vector<uint32_t>() : LoadCachedSpirv(keys[1]);
    if (fs.empty()) {
        return false;
    }
    spirvHits += 2;
    return true;
}

// Stores only the keys, not the SPIR-V. The strings must be exactly those given to
// CompileGlslToSpirv, which files the words under these keys; with other text the entry would lead
// to nothing or to another shader.
void VulkanState::StoreCachedProgram(uint64_t programKey, const std::string& vertex, const std::string& fragment) {
    const uint64_t keys[2] = {SpirvCacheKey(vertex, true), SpirvCacheKey(fragment, false)};
    uint8_t entry[16];
    for (size_t i = 0; i < 16; i++) {
        entry[i] = static_cast<uint8_t>(keys[i / 8] >> (8 * (i % 8)));
    }
    ShaderDiskCacheStore(spirvCache, programKey, entry, sizeof entry);
}

std::vector<uint32_t> VulkanState::CompileGlslToSpirv(const std::string& source, bool isVertex) {
    const uint64_t key = SpirvCacheKey(source, isVertex);
    if (std::vector<uint32_t> cached = LoadCachedSpirv(key); !cached.empty()) {
        spirvHits++;
        return cached;
    }
    // Counted before compiling, so failed attempts are included. Two threads that miss on the same
    // source each compile it.
    spirvCompiled++;
    std::vector<uint32_t> words = CompileGlslWithGlslang(source, isVertex);
    // A failure is not stored, so the next request for this source compiles it again.
    if (!words.empty()) {
        ShaderDiskCacheStore(spirvCache, key, words.data(), words.size() * 4);
    }
    return words;
}

}  // namespace Fast

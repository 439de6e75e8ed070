// The Direct3D 11 program's shader work on Linux, per program of the shared combiner table:
// - generating its HLSL (both entries) from the default template, against generating the OpenGL
//   program's GLSL (vertex and fragment) from its own template;
// - compiling that HLSL with glslang's HLSL front end (VSMain and PSMain), against compiling the
//   GLSL pair with glslang's GLSL front end.
// Each pair prints its ratio (HLSL / GLSL). The frame time under Wine is not measured: Wine 8's
// HLSL compiler refuses the template (`sin`) and the structured buffers, so nothing draws there.
//
//     build/vevuzidurari/src/fast/backends/gfx_direct3d/hlsl_bench

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>

#include "HlslShaderGeneration.h"
#include "fast/CombinerFeatures.h"
#include "gfx_opengl/GlslShaderGeneration.h"
#include "testing/CombinerCases.h"
#include "vev/resource/BuiltinArchive.h"
#include "vev/resource/ResourceManager.h"

namespace {

using Clock = std::chrono::steady_clock;

double Us(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

// Microseconds per call of `work`, over enough calls to take about 50 ms (at least 3).
template <typename Work>
double MeasureUs(Work&& work) {
    work();  // warm
    int calls = 0;
    const auto start = Clock::now();
    Clock::duration spent{};
    while (calls < 3 || spent < std::chrono::milliseconds(50)) {
        work();
        ++calls;
        spent = Clock::now() - start;
    }
    return Us(spent) / calls;
}

bool Compile(const std::string& source, EShLanguage stage, const char* entry, bool hlsl) {
    glslang::TShader shader(stage);
    const char* text = source.c_str();
    shader.setStrings(&text, 1);
    if (hlsl) {
        shader.setEntryPoint(entry);
        shader.setEnvInput(glslang::EShSourceHlsl, stage, glslang::EShClientVulkan, 100);
        shader.setEnvClient(glslang::EShClientVulkan, glslang::EShTargetVulkan_1_0);
        shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
        shader.setAutoMapBindings(true);
        return shader.parse(GetDefaultResources(), 100, false, EShMsgReadHlsl);
    }
    return shader.parse(GetDefaultResources(), 110, ENoProfile, false, false, EShMsgDefault);
}

}  // namespace

int main() {
    glslang::InitializeProcess();
    auto resources = std::make_shared<Vev::ResourceManager>(nullptr);
    resources->SetBuiltInArchive(Vev::kBuiltinArchiveName, Vev::GetBuiltinArchiveData(), Vev::GetBuiltinArchiveSize());
    resources->Init(nlohmann::json::object());
    Fast::SetHlslIncludeResources(resources);
    Fast::SetGlslIncludeResources(resources);
    const auto glslTemplate = Fast::LoadShaderText(resources, Fast::kDefaultGlslTemplate);

    double hlslGen = 0, glslGen = 0, hlslCompile = 0, glslCompile = 0, hlslCompileBoth = 0;
    int programs = 0, glslCompiled = 0;
    std::printf("%-40s %10s %10s %12s %12s\n", "program", "HLSL gen", "GLSL gen", "HLSL compile", "GLSL compile");
    for (const Testing::CombinerCase& c : Testing::CombinerCases()) {
        if (c.customShaderPath != nullptr) {
            continue;  // the default templates only
        }
        Fast::CombinerFeatures f;
        Fast::DecodeCombinerFeatures(c.combinerId, c.optionFlags, &f);
        const auto hlslTemplate = Fast::LoadHlslTemplate(resources, f);
        if (!hlslTemplate || !glslTemplate) {
            std::fprintf(stderr, "a default template is missing from the built-in archive\n");
            return 1;
        }
        Fast::GlslBuildSettings settings;
        settings.srgbMode = c.srgb;
        Fast::HlslBuild build;
        std::string vs, fs;
        const double hGen = MeasureUs([&] { build = Fast::BuildHlslShader(f, false, true, c.srgb, *hlslTemplate); });
        const double gGen = MeasureUs([&] {
            size_t floats = 0;
            fs = Fast::BuildFsShader(settings, f, *glslTemplate);
            vs = Fast::BuildVsShader(settings, f, *glslTemplate, &floats);
        });
        bool hlslOk = true, glslOk = true;
        const double hCompile = MeasureUs([&] {
            hlslOk = Compile(build.source, EShLangVertex, "VSMain", true) &&
                     Compile(build.source, EShLangFragment, "PSMain", true);
        });
        const double gCompile = MeasureUs([&] {
            glslOk = Compile(vs, EShLangVertex, "main", false) && Compile(fs, EShLangFragment, "main", false);
        });
        if (!hlslOk) {
            std::fprintf(stderr, "%s: the HLSL does not compile\n", c.name);
            return 1;
        }
        std::printf("%-40s %8.1f us %8.1f us %10.1f us %10.1f us%s\n", c.name, hGen, gGen, hCompile, gCompile,
                    glslOk ? "" : " (GLSL refused by glslang)");
        ++programs;
        hlslGen += hGen;
        glslGen += gGen;
        hlslCompile += hCompile;
        if (glslOk) {
            glslCompile += gCompile;
            hlslCompileBoth += hCompile;
            ++glslCompiled;
        }
    }
    std::printf("per program (%d): HLSL generation %.1f us, GLSL generation %.1f us, HLSL compile %.1f us\n", programs,
                hlslGen / programs, glslGen / programs, hlslCompile / programs);
    std::printf("ratio %-52s %10.2f\n", "HLSL generation / GLSL generation", glslGen > 0 ? hlslGen / glslGen : 0.0);
    // Over the programs whose GLSL glslang's GLSL front end takes (the 16-bit blend store's is refused).
    std::printf("ratio %-52s %10.2f\n", ("HLSL compile / GLSL compile, " + std::to_string(glslCompiled) + " programs").c_str(),
                glslCompile > 0 ? hlslCompileBoth / glslCompile : 0.0);
    Fast::ReleaseHlslIncludeResources(resources.get());
    Fast::ReleaseGlslIncludeResources(resources.get());
    glslang::FinalizeProcess();
    return 0;
}

// The Vulkan programs' GLSL from the template, its vertex layout, glslang's SPIR-V and the SPIR-V
// cache, and the fatal paths that need no device: glslang alone, no driver.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "VulkanShaderSource.h"
#include "VulkanState.h"
#include "VulkanTestSupport.h"
#include "fast/CombinerFeatures.h"
#include "fast/GfxRenderingAPIVK.h"
#include "fast/VulkanErrors.h"
#include "testing/CacheFileDamage.h"
#include "testing/CombinerCases.h"
#include "testing/LogCapture.h"
#include "vev/resource/ResourceManager.h"

namespace {

using namespace Testing::CombinerOption;
using Testing::CombinerCycle;
using Testing::CombinerRow;

// The result comes back by value, so a test can decode a combiner id and its option bits in the
// middle of an expression.
Fast::CombinerFeatures Decode(uint64_t id, uint64_t options) {
    Fast::CombinerFeatures f;
    Fast::DecodeCombinerFeatures(id, options, &f);
    return f;
}

// The sRGB choice stands apart from optionFlags because GenerateVulkanShaderSource takes it as its
// own argument, while the id and the flags go through Decode first.
struct Program {
    std::string name;
    uint64_t combinerId, optionFlags;
    bool srgb;
};

// The shared table, plus every count of shade inputs with and without alpha.
std::vector<Program> Programs() {
    std::vector<Program> programs;
    for (const Testing::CombinerCase& c : Testing::CombinerCases()) {
        programs.push_back({c.name, c.combinerId, c.optionFlags, c.srgb});
    }
    // This cycle names no shade input, a case the loop below cannot give because it starts at one
    // input.
    const uint64_t constant = CombinerCycle(0, Fast::SHADER_0, Fast::SHADER_0, Fast::SHADER_0, Fast::SHADER_1);
    programs.push_back({"no inputs", constant, kNoCustomShader, false});
    // Seven rounds of two programs, with the constant one above, add fifteen programs to those of
    // the shared table.
    for (int n = 1; n <= 7; n++) {
        // The plain number n is passed as an operand, so this relies on the shade inputs being
        // numbered from 1 upwards. For n = 3 the row names inputs 1 and 3, and the program counts
        // as one with three inputs.
        const uint64_t id = CombinerRow(0, 0, Fast::SHADER_INPUT_1, Fast::SHADER_0, Fast::SHADER_1, n) |
                            CombinerRow(0, 1, Fast::SHADER_0, Fast::SHADER_0, Fast::SHADER_0, n);
        programs.push_back({std::to_string(n) + " inputs", id, kNoCustomShader | kAlpha, false});
        programs.push_back({std::to_string(n) + " inputs, opaque", id, kNoCustomShader, false});
    }
    return programs;
}

// Each program is built in four variants, dual or single source times three-point or not, and both
// stages of each go to glslang: eight compilations per program. An empty result from
// CompileGlslWithGlslang means that the text was refused.
TEST(VulkanShaderSource, TheTemplateCompilesForEveryProgramOfTheTable) {
    const std::string text = VkTest::TemplateText();
    // An empty template would make the checks below fail for one program after another, so the
    // test stops here.
    ASSERT_FALSE(text.empty());
    for (const Program& p : Programs()) {
        const Fast::CombinerFeatures f = Decode(p.combinerId, p.optionFlags);
        for (bool dual : {true, false}) {
            for (bool threePoint : {true, false}) {
                // The trace adds the program's name and variant to a failure inside the loops,
                // which would otherwise show just the line.
                SCOPED_TRACE(p.name + (dual ? ", dual source" : ", single source") +
                             (threePoint ? ", three-point" : ""));
                const std::string vs = Fast::GenerateVulkanShaderSource(text, true, threePoint, p.srgb, dual, f);
                const std::string fs = Fast::GenerateVulkanShaderSource(text, false, threePoint, p.srgb, dual, f);
                EXPECT_FALSE(Fast::CompileGlslWithGlslang(vs, true).empty());
                EXPECT_FALSE(Fast::CompileGlslWithGlslang(fs, false).empty());
                // The second output exists only for blending programs on dual-source devices.
                EXPECT_EQ(fs.find("index = 1") != std::string::npos, dual && f.alpha);
                // Every input the vertex layout declares is declared by the vertex stage.
                const Fast::VulkanVertexLayout layout = Fast::VulkanVertexLayoutOf(f);
                for (uint32_t i = 0; i < layout.count; i++) {
                    // The closing bracket in the searched text keeps location 1 from being found
                    // in location 10, and the word "in" keeps a stage output with the same
                    // location from counting.
                    EXPECT_NE(vs.find("layout(location = " + std::to_string(layout.attributes[i].location) + ") in "),
                              std::string::npos)
                        << layout.attributes[i].location;
                }
            }
        }
    }
}

TEST(VulkanShaderSource, VertexLayouts) {
    // Texture 0 with a clamp in T only: locations 0, 1 and 3, then the inputs.
    const Fast::VulkanVertexLayout clampT = Fast::VulkanVertexLayoutOf(
        Decode(CombinerCycle(0, Fast::SHADER_TEXEL0, Fast::SHADER_0, Fast::SHADER_INPUT_1, Fast::SHADER_0),
               kNoCustomShader | kAlpha | kClamp(0, 1)));
    // The attributes are indexed below, so a wrong count has to end the test first.
    ASSERT_EQ(clampT.count, 4u);
    EXPECT_EQ(clampT.attributes[1].location, 1u);
    // Offsets are in bytes and strides in floats: the four floats at location 0 take 16 bytes, so
    // the texture coordinate starts at 16 and the clamp value, two floats later, at 24.
    EXPECT_EQ(clampT.attributes[1].offset, 4u * 4);
    EXPECT_EQ(clampT.attributes[1].format, VK_FORMAT_R32G32_SFLOAT);
    // Location 2 stays unused, because locations are fixed by meaning: an absent attribute leaves
    // a gap in the numbers but takes no room in the vertex.
    EXPECT_EQ(clampT.attributes[2].location, 3u);
    EXPECT_EQ(clampT.attributes[2].offset, 6u * 4);
    EXPECT_EQ(clampT.attributes[2].format, VK_FORMAT_R32_SFLOAT);
    EXPECT_EQ(clampT.attributes[3].location, 9u);
    // Four floats at location 0, two for the coordinate, one for the clamp and four for the input
    // with alpha: 4 + 2 + 1 + 4 = 11.
    EXPECT_EQ(clampT.stride, 11u);

    // No textures, fog or grayscale, two inputs: four components each with alpha, three without.
    const uint64_t twoInputs = CombinerRow(0, 0, Fast::SHADER_INPUT_1, Fast::SHADER_0, Fast::SHADER_INPUT_2,
                                           Fast::SHADER_0) |
                               CombinerRow(0, 1, Fast::SHADER_0, Fast::SHADER_0, Fast::SHADER_0, Fast::SHADER_INPUT_2);
    const Fast::VulkanVertexLayout alpha = Fast::VulkanVertexLayoutOf(Decode(twoInputs, kNoCustomShader | kAlpha));
    ASSERT_EQ(alpha.count, 3u);
    // Shade inputs start at location 9 even when nothing but location 0 comes before them.
    EXPECT_EQ(alpha.attributes[1].location, 9u);
    EXPECT_EQ(alpha.attributes[2].location, 10u);
    EXPECT_EQ(alpha.attributes[2].format, VK_FORMAT_R32G32B32A32_SFLOAT);
    EXPECT_EQ(alpha.stride, 12u);
    // Without alpha the two inputs shrink to three floats each, while the first attribute keeps
    // its four: 4 + 3 + 3 = 10.
    EXPECT_EQ(Fast::VulkanVertexLayoutOf(Decode(twoInputs, kNoCustomShader)).stride, 10u);

    // Everything at once: nine fixed locations and seven inputs, sixteen attributes.
    const uint64_t all = CombinerRow(0, 0, Fast::SHADER_INPUT_7, Fast::SHADER_TEXEL1, Fast::SHADER_TEXEL0,
                                     Fast::SHADER_0);
    const Fast::VulkanVertexLayout full = Fast::VulkanVertexLayoutOf(
        Decode(all, kNoCustomShader | kAlpha | kFog | kGrayscale | kClamp(0, 0) | kClamp(0, 1) | kClamp(1, 0) |
                        kClamp(1, 1)));
    // The row names input 7 alone, yet seven inputs are laid out: the count follows the highest
    // input named, not the number of different ones.
    EXPECT_EQ(full.count, 16u);
    // Each texture brings two coordinate floats and two clamps, fog and grayscale four floats
    // each, and the inputs 28: 48 floats in all.
    EXPECT_EQ(full.stride, 4u + 2 * 4 + 4 + 4 + 7 * 4);
}

// Two states open the same cache one after the other. The first has to compile, the second has to
// find each module on disk, and then one entry is overwritten by hand to see which bytes are
// accepted.
TEST(VulkanShaderSource, SpirvCacheHitsOnTheSecondRunAndJudgesCachedBytes) {
    VkTest::AppFolder app;
    const std::string text = VkTest::TemplateText();
    std::vector<std::string> sources;
    for (const Program& p : Programs()) {
        const Fast::CombinerFeatures f = Decode(p.combinerId, p.optionFlags);
        // The vertex text is pushed before the fragment text, so an even index means the vertex
        // stage; the loops below tell the stages apart by that parity alone.
        sources.push_back(Fast::GenerateVulkanShaderSource(text, true, true, p.srgb, true, f));
        sources.push_back(Fast::GenerateVulkanShaderSource(text, false, true, p.srgb, true, f));
    }
    std::vector<std::vector<uint32_t>> first;
    {
        // The inner scope destroys this state before the second one opens the cache, so hits in
        // the second run come from the stored entries and not from anything this state held in
        // memory.
        Fast::VulkanState run;
        Fast::ShaderDiskCacheOpen(run.spirvCache, "vulkan-spirv");
        ASSERT_FALSE(run.spirvCache.path.empty());
        for (size_t i = 0; i < sources.size(); i++) {
            first.push_back(run.CompileGlslToSpirv(sources[i], i % 2 == 0));
        }
        // Programs of the table may share a stage's text: each text is compiled once.
        const std::set<std::pair<std::string, bool>> unique = [&] {
            std::set<std::pair<std::string, bool>> texts;
            for (size_t i = 0; i < sources.size(); i++) {
                // The stage belongs to the key, since the same text compiled for another stage is
                // a different module.
                texts.insert({sources[i], i % 2 == 0});
            }
            return texts;
        }();
        EXPECT_EQ(run.spirvCompiled.load(), static_cast<int>(unique.size()));
        // Repeated texts have to hit within the first run already: 40 sources with 34 distinct
        // pairs of text and stage would give 34 compilations and 6 hits.
        EXPECT_EQ(run.spirvHits.load(), static_cast<int>(sources.size() - unique.size()));
    }
    Fast::VulkanState second;
    Fast::ShaderDiskCacheOpen(second.spirvCache, "vulkan-spirv");
    for (size_t i = 0; i < sources.size(); i++) {
        EXPECT_EQ(second.CompileGlslToSpirv(sources[i], i % 2 == 0), first[i]);
    }
    EXPECT_EQ(second.spirvHits.load(), static_cast<int>(sources.size()));
    EXPECT_EQ(second.spirvCompiled.load(), 0);

    // Cached bytes that are too short are compiled again (and stored again); a plausible 20-byte
    // module is taken as it is.
    const std::string& source = sources[0];
    const uint64_t key = Fast::SpirvCacheKey(source, true);
    const uint32_t header[5] = {0x07230203u, 0x00010300u, 0, 1, 0};
    // The size is in bytes, so 16 stores four of the five words, one too few for a module to be
    // accepted. The counter of this state then goes from 0 to 1.
    Fast::ShaderDiskCacheStore(second.spirvCache, key, header, 16);
    EXPECT_EQ(second.CompileGlslToSpirv(source, true), first[0]);
    EXPECT_EQ(second.spirvCompiled.load(), 1);
    Fast::ShaderDiskCacheStore(second.spirvCache, key, header, 20);
    // The five stored words come back unchanged and the compile counter stays at 1, which shows
    // that the cache judges the form of an entry and does not compare it with the source.
    EXPECT_EQ(second.CompileGlslToSpirv(source, true), std::vector<uint32_t>(header, header + 5));
    EXPECT_EQ(second.spirvCompiled.load(), 1);
    EXPECT_EQ(Fast::GlslangVersionText(), "12.0.0");
}

// The damage table of the shader disk cache: a damaged SPIR-V entry never reaches the driver; it
// is dropped with one warning, compiled again and stored, and the next look-up hits.
TEST(VulkanShaderSource, DamagedSpirvEntriesAreCompiledAgain) {
    VkTest::AppFolder app;
    const std::string source = Fast::GenerateVulkanShaderSource(VkTest::TemplateText(), false, true, false, true,
                                                                Decode(0, kNoCustomShader | kAlpha));
    Fast::VulkanState s;
    Fast::ShaderDiskCacheOpen(s.spirvCache, "vulkan-spirv");
    const std::vector<uint32_t> words = s.CompileGlslToSpirv(source, false);
    ASSERT_FALSE(words.empty());
    const std::string entry = Fast::ShaderDiskCacheFilePath(s.spirvCache, Fast::SpirvCacheKey(source, false));
    // Each round needs an intact entry to damage, and gets it from the round before, whose
    // recompilation stored the module again.
    for (const Testing::CacheFileDamage& damage : Testing::CacheFileDamages()) {
        // The counters run on over the rounds, so each check compares with a value read just
        // before the call.
        const int compiled = s.spirvCompiled.load();
        damage.apply(entry);
        // A new capture in each round limits the count of warnings to the damage at hand.
        Testing::LogCapture log;
        EXPECT_EQ(s.CompileGlslToSpirv(source, false), words) << damage.name;
        EXPECT_EQ(s.spirvCompiled.load(), compiled + 1) << damage.name;
        // The text is matched up to the opening bracket, because the reason after it differs with
        // the damage.
        EXPECT_EQ(log.Count("Shader cache: dropped " + entry + " ("), 1u) << damage.name << log.Text();
        const int hits = s.spirvHits.load();
        EXPECT_EQ(s.CompileGlslToSpirv(source, false), words) << damage.name;
        EXPECT_EQ(s.spirvHits.load(), hits + 1) << damage.name << ": stored again";
    }
}

TEST(VulkanShaderSource, ACompileFailureGivesNothingAndPrintsTheSource) {
    VkTest::AppFolder app;
    Fast::VulkanState s;
    Fast::ShaderDiskCacheOpen(s.spirvCache, "vulkan-spirv");
    Testing::LogCapture log;
    // The numbered source goes to stderr and not to the log, so it needs a capture of its own,
    // ended before the checks below report anything.
    testing::internal::CaptureStderr();
    EXPECT_TRUE(s.CompileGlslToSpirv("#version 450\nvoid main() { nonsense; }\n", false).empty());
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("   2| void main() { nonsense; }\n"), std::string::npos) << err;
    EXPECT_EQ(log.Count("Vulkan: fragment shader compilation failed: "), 1u) << log.Text();
    // Nothing was stored: the next try compiles again.
    EXPECT_TRUE(s.CompileGlslToSpirv("#version 450\nvoid main() { nonsense; }\n", false).empty());
    // A failed attempt counts as a compilation too, so two tries without a stored result give 2.
    EXPECT_EQ(s.spirvCompiled.load(), 2);
}

// A template missing from the archives: on the main thread the program ends through
// VulkanFatalError (so the next start uses OpenGL); on a worker it is logged and the program gets
// no sources.
TEST(VulkanFatalPaths, AMissingTemplateEndsTheMainThreadOnly) {
    // An archive without the template.
    VkTest::AppFolder folder;
    // The temporary stream closes at the end of this statement, so the file is complete before
    // Init reads the folder.
    std::ofstream(folder.Path() / "readme.txt") << "no shaders here";
    auto resources = std::make_shared<Vev::ResourceManager>(nullptr);
    resources->Init(nlohmann::json{{"archivePaths", std::vector<std::string>{folder.Path().string()}}});
    Fast::VulkanState s;
    s.resources = resources;
    const Fast::CombinerFeatures f = Decode(0, kNoCustomShader);
    Testing::LogCapture log;
    // The starting value differs from the expected empty string, so the check proves that the
    // worker really assigned its result.
    std::string fromWorker = "unset";
    std::thread worker([&] { fromWorker = s.BuildShaderSource(true, false, false, f); });
    // The worker writes through references to locals of this test, so it has to end before they
    // are read.
    worker.join();
    EXPECT_EQ(fromWorker, "");
    EXPECT_EQ(log.Count("Vulkan: shaders/vulkan/default.shader.glsl is missing from the n2r"), 1u) << log.Text();

    // From here on this thread counts as the main one, so the same missing template throws instead
    // of giving an empty text.
    Fast::SetVulkanMainThread(std::this_thread::get_id());
    try {
        s.BuildShaderSource(false, false, false, f);
        // Without this line the test would pass if nothing were thrown, since the text is checked
        // in the handler alone.
        ADD_FAILURE() << "no exception";
    } catch (const Fast::VulkanFatalError& e) {
        EXPECT_STREQ(e.what(),
                     "The Vulkan shader template shaders/vulkan/default.shader.glsl is missing from the archives.");
    }
    // A default id stands for no thread, so later tests in this process do not find this one still
    // registered.
    Fast::SetVulkanMainThread(std::thread::id());
}

TEST(VulkanFatalPaths, InitWithoutADeviceThrows) {
    Fast::GfxRenderingAPIVK api(nullptr, nullptr);
    Testing::LogCapture log;
    try {
        api.Init();
        ADD_FAILURE() << "no exception";
    } catch (const Fast::VulkanFatalError& e) {
        EXPECT_STREQ(e.what(), "The Vulkan device could not be created.");
    }
    EXPECT_EQ(log.Count("Vulkan: the device could not be created (see the errors above)"), 1u) << log.Text();
    EXPECT_FALSE(api.StartProgramPrebuild({{1, 2}}));  // nothing is usable
    // Progress reads as complete after the refusal, so code that waits for a full bar is not held
    // up by a prebuild that never started.
    EXPECT_EQ(api.GetPrebuildProgress(), 1.0f);
    Fast::SetVulkanMainThread(std::thread::id());
}

}  // namespace

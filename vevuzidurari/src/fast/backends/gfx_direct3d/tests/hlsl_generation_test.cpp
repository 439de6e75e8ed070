/*
 * Checks the HLSL text generated for combiner programs, and the disk-cache entries that hold their
 * byte code, without a Direct3D device. A combiner id and its option flags are decoded into
 * features, which then go two ways: through the template to give source and a float count, and
 * through the layout function to give the vertex elements. The tests hold both results to each
 * other and, outside Windows, have glslang parse both entry points. The cache tests at the end
 * work on keys and byte vectors alone and compile nothing.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <variant>

#include "HlslShaderGeneration.h"
#include "facet/facet.h"
#include "testing/CombinerCases.h"
#include "vev/resource/BuiltinArchive.h"
#include "vev/resource/ResourceManager.h"

#ifndef _WIN32
#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#endif

namespace {

using namespace Testing::CombinerOption;
using Testing::CombinerCycle;
using Testing::CombinerRow;

// The options matter as much as the id: the same id gives inputs of four floats with kAlpha and of
// three without it, as the layout tests below count.
Fast::CombinerFeatures Decode(uint64_t id, uint64_t options) {
    Fast::CombinerFeatures f;
    Fast::DecodeCombinerFeatures(id, options, &f);
    return f;
}

// The archive's bytes come from the program itself, so the tests find the shader templates without
// any file beside the binary. The manager starts with an empty JSON object as its settings.
std::shared_ptr<Vev::ResourceManager> BuiltinResources() {
    auto resources = std::make_shared<Vev::ResourceManager>(nullptr);
    resources->SetBuiltInArchive(Vev::kBuiltinArchiveName, Vev::GetBuiltinArchiveData(), Vev::GetBuiltinArchiveSize());
    resources->Init(nlohmann::json::object());
    return resources;
}

// The text is loaded once, at the first call, and shared by the tests. A template that cannot be
// loaded becomes an empty string here instead of failing, so that TemplateIsInTheBuiltinArchive
// can report it.
const std::string& DefaultTemplate() {
    static const std::string text = [] {
        // Decoding with kNoCustomShader makes the loader take the default template and not a
        // custom shader's.
        auto t = Fast::LoadHlslTemplate(BuiltinResources(), Decode(0, kNoCustomShader));
        return t ? *t : std::string();
    }();
    return text;
}

#ifndef _WIN32
// Compiles one entry point of the text with glslang's HLSL front end; the log on failure.
std::string CompileHlsl(const std::string& source, EShLanguage stage, const char* entry) {
    glslang::TShader shader(stage);
    // glslang keeps pointers to the strings it is given and copies nothing, so both source and
    // this local pointer have to live until parse returns.
    const char* text = source.c_str();
    shader.setStrings(&text, 1);
    shader.setEntryPoint(entry);
    shader.setEnvInput(glslang::EShSourceHlsl, stage, glslang::EShClientVulkan, 100);
    shader.setEnvClient(glslang::EShClientVulkan, glslang::EShTargetVulkan_1_0);
    shader.setEnvTarget(glslang::EShTargetSpv, glslang::EShTargetSpv_1_0);
    shader.setAutoMapBindings(true);
    // Parsing is as far as this goes: each stage is checked by itself, with no linking and no
    // SPIR-V output. Success gives an empty string, so a test that compares with "" prints the log
    // when it fails.
    if (!shader.parse(GetDefaultResources(), 100, false, EShMsgReadHlsl)) {
        return std::string(shader.getInfoLog()) + shader.getInfoDebugLog();
    }
    return {};
}

// Ties glslang's process-wide set-up to a scope. It has to be constructed before the first TShader
// and outlive the last one; the destructor also runs when an ASSERT leaves the test early.
struct Glslang {
    Glslang() { glslang::InitializeProcess(); }
    ~Glslang() { glslang::FinalizeProcess(); }
};
#endif

TEST(HlslGeneration, TemplateIsInTheBuiltinArchive) {
    ASSERT_FALSE(DefaultTemplate().empty());
    // rfind with position 0 can match at index 0 and nowhere else, so this is a test of the
    // prefix.
    EXPECT_EQ(DefaultTemplate().rfind("@facet(type='hlsl'", 0), 0u);
}

// Runs every case of the shared combiner table through the builder and the layout function. The
// table is also meant for other back ends, so a case may name a custom shader, which is imitated
// here by editing the default template.
TEST(HlslGeneration, SharedTableBuildsMatchingLayoutsAndCompiles) {
#ifndef _WIN32
    Glslang glslangProcess;
#endif
    for (const Testing::CombinerCase& c : Testing::CombinerCases()) {
        SCOPED_TRACE(c.name);
        const Fast::CombinerFeatures f = Decode(c.combinerId, c.optionFlags);
        std::string templateText = DefaultTemplate();
        if (c.customShaderPath != nullptr) {
            // A custom template keeps the interface; this one tints the result.
            const std::string anchor = "    return output;\n}";
            // The last match of the anchor is the end of the template's last function. A replace
            // of length 0 inserts the tint before that return. Were the anchor gone from the
            // template, rfind would give npos and replace would throw, so the test fails instead
            // of passing untinted.
            templateText.replace(templateText.rfind(anchor), 0, "    output.color.rgb *= 0.5; // tinted custom shader\n");
        }
        const Fast::HlslBuild build = Fast::BuildHlslShader(f, false, true, c.srgb, templateText);
        const auto layout = Fast::HlslInputLayout(f);
        // The two counts are made independently: one adds up while the template runs, through
        // update_floats, the other sums the elements of the layout. If they differed, the vertices
        // would be read with the wrong stride.
        EXPECT_EQ(build.floatCount, Fast::HlslLayoutFloats(layout)) << "the template's floats differ from the layout";
        EXPECT_NE(build.source.find("VSMain"), std::string::npos);
        EXPECT_NE(build.source.find("PSMain"), std::string::npos);
        for (const auto& e : layout) {
            // Three semantics stand in the template without a number, which HLSL reads as index 0;
            // the others carry theirs, so element TEXCOORD 1 is looked for as ": TEXCOORD1;". The
            // colon and semicolon keep INPUT1 from matching inside a longer name.
            const std::string semantic = e.semantic + (e.semantic == "POSITION" || e.semantic == "FOG" ||
                                                               e.semantic == "GRAYSCALE"
                                                           ? ""
                                                           : std::to_string(e.index));
            EXPECT_NE(build.source.find(": " + semantic + ";"), std::string::npos) << semantic;
        }
#ifndef _WIN32
        EXPECT_EQ(CompileHlsl(build.source, EShLangVertex, "VSMain"), "") << build.source;
        EXPECT_EQ(CompileHlsl(build.source, EShLangFragment, "PSMain"), "") << build.source;
#endif
    }
}

// The cycle is (texel 0 - input 2) * input 1 + 0, so it uses one texture and two shade inputs, and
// the options add alpha, fog and a clamp on both axes.
TEST(HlslGeneration, FloatCountAndLayoutOfATexturedFoggedProgram) {
    const uint64_t id = CombinerCycle(0, Fast::SHADER_TEXEL0, Fast::SHADER_INPUT_2, Fast::SHADER_INPUT_1,
                                      Fast::SHADER_0);
    const auto f = Decode(id, kNoCustomShader | kAlpha | kFog | kClamp(0, 0) | kClamp(0, 1));
    ASSERT_EQ(f.num_inputs, 2);
    const auto layout = Fast::HlslInputLayout(f);
    // The order counts, not just the set: the vertex floats lie in memory in this order, with each
    // clamp after its texture coordinate and the shade inputs last.
    const std::vector<std::pair<std::string, uint32_t>> expected = {
        {"POSITION", 0}, {"TEXCOORD", 0}, {"TEXCLAMPS", 0}, {"TEXCLAMPT", 0}, {"FOG", 0}, {"INPUT", 0}, {"INPUT", 1}};
    ASSERT_EQ(layout.size(), expected.size());
    for (size_t i = 0; i < layout.size(); i++) {
        EXPECT_EQ(layout[i].semantic, expected[i].first);
        EXPECT_EQ(layout[i].index, expected[i].second);
    }
    // Position 4, texture coordinate 2, the two clamps 1 each, fog 4 and two inputs of 4 with
    // alpha: 4 + 2 + 1 + 1 + 4 + 8 = 20.
    EXPECT_EQ(Fast::HlslLayoutFloats(layout), 20u);
    EXPECT_EQ(Fast::BuildHlslShader(f, false, true, false, DefaultTemplate()).floatCount, 20);
    // Without alpha a shade input has three floats.
    const auto opaque = Decode(id, kNoCustomShader);
    // The same id without fog and clamps: position 4, texture coordinate 2, and two inputs of 3
    // give 12.
    EXPECT_EQ(Fast::HlslLayoutFloats(Fast::HlslInputLayout(opaque)), 4u + 2u + 3u + 3u);
}

TEST(HlslGeneration, FormulaTexts) {
    using namespace Fast;
    // A row holds A, B, C, D of (A - B) * C + D. The flags after it are, in order: single,
    // multiply, mix, alpha in the result, alpha only, shade inputs carry alpha, first cycle.
    // Multiply may drop B and D because both are 0 here.
    int32_t mul[2][4] = {{SHADER_TEXEL0, SHADER_0, SHADER_INPUT_1, SHADER_0}, {}};
    EXPECT_EQ(AppendHlslFormula(mul, false, true, false, false, false, true, true), "texVal0.rgb * input.input1.rgb");
    // With D equal to B the formula is (A - B) * C + B, which is lerp(B, A, C); that is why input
    // 2 comes first in the expected text.
    int32_t mix[2][4] = {{SHADER_TEXEL0, SHADER_INPUT_2, SHADER_INPUT_1, SHADER_INPUT_2}, {}};
    EXPECT_EQ(AppendHlslFormula(mix, false, false, true, false, false, true, true),
              "lerp(input.input2.rgb, texVal0.rgb, input.input1.rgb)");
    int32_t full[2][4] = {{SHADER_TEXEL1, SHADER_INPUT_3, SHADER_TEXEL0A, SHADER_1}, {}};
    EXPECT_EQ(AppendHlslFormula(full, false, false, false, false, false, true, true),
              "(texVal1.rgb - input.input3.rgb) * texVal0.a + float3(1.0, 1.0, 1.0)");
    EXPECT_EQ(AppendHlslFormula(full, false, false, false, true, false, true, true),
              "(texVal1 - input.input3) * texVal0.a + float4(1.0, 1.0, 1.0, 1.0)");
    // Second cycle: the texels trade places.
    EXPECT_EQ(AppendHlslFormula(mul, false, true, false, false, false, true, false), "texVal1.rgb * input.input1.rgb");
    // Single: input D alone; without the hint an alpha is splatted.
    int32_t single[2][4] = {{SHADER_0, SHADER_0, SHADER_0, SHADER_TEXEL0A}, {}};
    EXPECT_EQ(AppendHlslFormula(single, true, false, false, false, false, true, true),
              "float3(texVal0.a, texVal0.a, texVal0.a)");
    // Alpha only reads the second row; inputs 5 to 7 are 0.0.
    int32_t alpha[2][4] = {{}, {SHADER_INPUT_5, SHADER_INPUT_6, SHADER_INPUT_7, SHADER_COMBINEDA}};
    EXPECT_EQ(AppendHlslFormula(alpha, false, false, false, true, true, true, true), "(0.0 - 0.0) * 0.0 + texel.a");
    int32_t noise[2][4] = {{}, {SHADER_0, SHADER_0, SHADER_0, SHADER_NOISE}};
    EXPECT_EQ(AppendHlslFormula(noise, true, false, false, true, true, true, true),
              "random(float3(floor(screenSpace.xy * noise_scale), noise_frame))");
    // Without alpha and without alpha in the inputs, a shade input is used whole.
    EXPECT_EQ(AppendHlslFormula(mul, false, true, false, false, false, false, true), "texVal0.rgb * input.input1");
}

// The host functions through the template language itself.
std::string Generate(const std::string& body, const Fast::CombinerFeatures& f) {
    // Puts the header that the default template also starts with in front of a short body, so that
    // one host function can be tried alone. The float count is dropped; a test that needs it calls
    // BuildHlslShader itself.
    return Fast::BuildHlslShader(f, false, false, false, "@facet(type='hlsl')\n" + body).source;
}

TEST(HlslGeneration, HostFunctionArguments) {
    const uint64_t id = CombinerCycle(0, Fast::SHADER_TEXEL0, Fast::SHADER_0, Fast::SHADER_INPUT_1, Fast::SHADER_0);
    const auto f = Decode(id, kNoCustomShader);
    // A flag that is the integer 2 counts as false: multiply is off, so the general form.
    const std::string two = Generate("@{append_formula(o_c[0], 0, 2, 0, 0, 0, 1, 1)}\n", f);
    EXPECT_NE(two.find("(texVal0.rgb - float3(0.0, 0.0, 0.0)) * input.input1.rgb + float3(0.0, 0.0, 0.0)"),
              std::string::npos)
        << two;
    const std::string one = Generate("@{append_formula(o_c[0], 0, 1, 0, 0, 0, 1, 1)}\n", f);
    EXPECT_NE(one.find("texVal0.rgb * input.input1.rgb"), std::string::npos) << one;
    // update_floats takes an integer only and writes nothing.
    EXPECT_THROW(Generate("@{update_floats(1.5)}\n", f), std::bad_variant_access);
    EXPECT_THROW(Generate("@{update_floats(\"x\")}\n", f), std::bad_variant_access);
    // The count starts at the four floats of the position, so adding 3 gives 7, although the
    // features also use a texture and an input that this body never declares.
    EXPECT_EQ(Fast::BuildHlslShader(f, false, false, false, "@facet(type='hlsl')\n@{update_floats(3)}\n").floatCount, 7);
    // The first argument must be a cycle of o_c.
    EXPECT_THROW(Generate("@{append_formula(1, 0, 0, 0, 0, 0, 1, 1)}\n", f), std::bad_variant_access);
}

// Each part of a program's cache key on its own gives another entry; the generated source is not
// part of it, so a warm start needs no generation.
TEST(HlslProgramCache, TheKeyFollowsEverythingThatDecidesTheByteCode) {
    const Fast::CombinerFeatures f = Decode(CombinerCycle(0, Fast::SHADER_0, Fast::SHADER_0, Fast::SHADER_0,
                                                          Fast::SHADER_INPUT_1),
                                            kNoCustomShader | kAlpha);
    Fast::CombinerFeatures fog = f;
    fog.fog = true;
    // The key takes the compiler's description as plain text, so a change in any part of it, be it
    // path, size, time or version, leads to another entry. The case below just appends a
    // character.
    const std::string compiler = "C:\\windows\\system32\\d3dcompiler_47.dll size 1000 written 7 version 10.0.0.0";
    const std::string& text = DefaultTemplate();
    const uint64_t key = Fast::HlslProgramCacheKey(compiler, text, f, true, false);
    EXPECT_EQ(key, Fast::HlslProgramCacheKey(compiler, text, f, true, false));
    // Leaving the flags out has to mean kHlslCompileFlags; otherwise callers that pass them and
    // callers that do not would miss each other's entries.
    EXPECT_EQ(key, Fast::HlslProgramCacheKey(compiler, text, f, true, false, Fast::kHlslCompileFlags));
    // Each row differs from the base call in one argument, so a failure names the part that the
    // key ignores.
    const struct {
        const char* what;
        uint64_t key;
    } others[] = {
        {"another compiler", Fast::HlslProgramCacheKey(compiler + "1", text, f, true, false)},
        {"another template", Fast::HlslProgramCacheKey(compiler, text + "\n", f, true, false)},
        {"other features", Fast::HlslProgramCacheKey(compiler, text, fog, true, false)},
        {"no three-point filter", Fast::HlslProgramCacheKey(compiler, text, f, false, false)},
        {"sRGB output", Fast::HlslProgramCacheKey(compiler, text, f, true, true)},
        {"other compile flags", Fast::HlslProgramCacheKey(compiler, text, f, true, false, 0)},
    };
    for (const auto& other : others) {
        EXPECT_NE(other.key, key) << other.what;
    }
}

// An entry reads back as written; one cut short, of another version or with an empty stage is
// refused (the API then compiles the program again and rewrites it).
TEST(HlslProgramCache, EntriesReadBackAndDamagedOnesAreRefused) {
    Fast::HlslProgramEntry entry;
    entry.floatCount = 20;
    // The second include has identity 0, which has to survive as an entry of its own and not be
    // dropped as empty.
    entry.included = {{"shaders/directx/common.inc", 0x1234567890abcdefull}, {"missing.inc", 0}};
    entry.vertex = {1, 2, 3, 4, 5};
    entry.pixel = {9, 8, 7};
    const std::vector<uint8_t> payload = Fast::WriteHlslProgramEntry(entry);
    Fast::HlslProgramEntry back;
    ASSERT_TRUE(Fast::ReadHlslProgramEntry(payload, back));
    EXPECT_EQ(back.floatCount, 20);
    ASSERT_EQ(back.included.size(), 2u);
    EXPECT_EQ(back.included[0].path, "shaders/directx/common.inc");
    EXPECT_EQ(back.included[0].identity, 0x1234567890abcdefull);
    EXPECT_EQ(back.included[1].path, "missing.inc");
    EXPECT_EQ(back.vertex, entry.vertex);
    EXPECT_EQ(back.pixel, entry.pixel);

    // A cut inside the pixel shader's byte code is left to the cache file's checksum and the device.
    for (size_t length = 0; length <= payload.size() - entry.pixel.size(); length++) {
        // The pixel code is the last part of the payload, 3 bytes here, so the longest cut tried
        // ends exactly where it begins. That one is refused because a stage is empty, the shorter
        // ones because a field is incomplete.
        Fast::HlslProgramEntry cut;
        EXPECT_FALSE(Fast::ReadHlslProgramEntry({payload.begin(), payload.begin() + static_cast<long>(length)}, cut))
            << "cut to " << length << " bytes";
    }
    std::vector<uint8_t> otherVersion = payload;
    // The record begins with its version, so a change to the first byte makes it an entry of
    // another version.
    otherVersion[0]++;
    Fast::HlslProgramEntry refused;
    EXPECT_FALSE(Fast::ReadHlslProgramEntry(otherVersion, refused));
    Fast::HlslProgramEntry noVertex = entry;
    noVertex.vertex.clear();
    // The writer stores an empty stage without complaint; refusing it is the reader's part.
    EXPECT_FALSE(Fast::ReadHlslProgramEntry(Fast::WriteHlslProgramEntry(noVertex), refused));
    std::vector<uint8_t> hugeInclude = payload;
    // Bytes 0 to 3 hold the version and 4 to 7 the float count, so the include count begins at
    // byte 8, low byte first: 02 00 becomes FF FF. The reader must give up on a count that the
    // payload cannot hold.
    hugeInclude[8] = 0xFF, hugeInclude[9] = 0xFF;  // the include count: 65535
    EXPECT_FALSE(Fast::ReadHlslProgramEntry(hugeInclude, refused));
}

}  // namespace

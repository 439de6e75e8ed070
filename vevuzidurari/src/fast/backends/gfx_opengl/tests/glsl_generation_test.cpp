/*
 * Builds GLSL from combiner ids and option flags and checks it at three depths: programs linked by
 * the driver, whole shader texts, and single formulas. Decode turns an id and its options into the
 * features that the shader builders read. The linking test needs a harness with a real context,
 * while the others work on text alone and so also cover branches that the driver at hand may not
 * compile. Text checks look for fragments of the generated source, so a change of wording or
 * spacing in the default template can fail them even if the shader still means the same. The
 * custom shader paths are shared by the whole program, so the test that registers some also clears
 * them.
 */
#include <gtest/gtest.h>

#include <GL/glew.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <sstream>

#include "GlTestSupport.h"
#include "GlslShaderGeneration.h"
#include "testing/CombinerCases.h"

namespace {

using namespace Testing::CombinerOption;
using Testing::CombinerCycle;
using Testing::CombinerRow;

// Answers the features by value, so that a table entry can be decoded right inside a builder call.
Fast::CombinerFeatures Decode(uint64_t id, uint64_t options) {
    Fast::CombinerFeatures f;
    Fast::DecodeCombinerFeatures(id, options, &f);
    return f;
}

TEST(GlslGeneration, SharedTableCompilesLinksAndMatchesTheVertexLayout) {
    GlTest::Harness h;
    ASSERT_TRUE(h.Ok()) << h.window.Error();
    h.api->Init();
    // The sRGB mode is switched on for a whole API, so the entries that want it get an API of
    // their own. It uses the harness's context and resources.
    Fast::GfxRenderingAPIOGL srgbApi(h.cvars, h.resources);
    srgbApi.Init();
    srgbApi.EnableSrgbMode();

    const auto dumps = std::filesystem::temp_directory_path() / ("norvane-gl-dumps-" + std::to_string(getpid()));
    std::filesystem::remove_all(dumps);
    std::filesystem::create_directories(dumps);
    for (const Testing::CombinerCase& c : Testing::CombinerCases()) {
        SCOPED_TRACE(c.name);
        const Fast::CombinerFeatures f = Decode(c.combinerId, c.optionFlags);
        // The path must be registered under the decoded shader id before CreateProgram, which
        // looks for the custom template while it builds. The dump folder is set for these entries
        // only, as theirs are the sources read back below.
        if (c.customShaderPath != nullptr) {
            GlTest::CustomShaders()[f.shader_id] = c.customShaderPath;
            setenv("PORT_GL_DUMP_SHADERS", dumps.c_str(), 1);
        }
        Fast::GfxRenderingAPIOGL& api = c.srgb ? srgbApi : *h.api;
        auto* program = static_cast<Fast::GfxRenderingAPIOGL::ShaderProgram*>(api.CreateProgram(c.combinerId, c.optionFlags));
        // Unset before the first check, because a failing ASSERT leaves the test at once and would
        // leave the dumps switched on for later tests.
        unsetenv("PORT_GL_DUMP_SHADERS");
        ASSERT_NE(program, nullptr);
        EXPECT_NE(program->program, 0u);
        // OpenGL answers -1 for an attribute that is not active in the linked program, so 0 is
        // already a valid place.
        EXPECT_GE(program->attribLocations[0], 0) << "aVtxPos";
        // Two independent counts must agree: the sizes of the attributes the API set up, and the
        // floats the template reported while it was expanded. If they differed, the vertices would
        // be read with the wrong stride.
        const int declared = std::accumulate(program->attribSizes, program->attribSizes + program->numAttribs, 0);
        EXPECT_EQ(declared, program->numFloats) << "the template's float count differs from the attribute layout";
        // A quad is two triangles, so six vertices: a program with 8 floats per vertex needs 48.
        // This keeps the test's own vertex writer in step with the template.
        EXPECT_EQ(GlTest::QuadFloats(f, {}).size(), 6u * program->numFloats);
        EXPECT_EQ(program->numInputs, f.num_inputs);
        // The framebuffer-fetch store stays only where the driver can fetch.
        EXPECT_EQ(program->framebufferFetch,
                  f.rgba16_blend_store && SDL_GL_ExtensionSupported("GL_EXT_shader_framebuffer_fetch"));
        if (c.customShaderPath != nullptr) {
            // The name takes 16 + 1 + 16 + 5 = 38 characters and the closing zero, so 64 bytes
            // hold it. The casts match %llx on platforms where uint64_t is another type of the
            // same size.
            char name[64];
            std::snprintf(name, sizeof name, "%016llx_%016llx.glsl", static_cast<unsigned long long>(c.combinerId),
                          static_cast<unsigned long long>(c.optionFlags));
            std::ifstream dump(dumps / name);
            std::stringstream text;
            text << dump.rdbuf();
            // A dump that was not written leaves the stream unopened and the text empty, so a
            // missing file fails here too.
            EXPECT_NE(text.str().find("tinted custom shader"), std::string::npos) << "the custom template was not used";
            EXPECT_EQ(text.str().rfind("// vertex\n", 0), 0u);
        }
    }
    std::filesystem::remove_all(dumps);
    // The map outlives this harness. Paths left in it would give later programs with the same
    // shader ids the custom template.
    GlTest::CustomShaders().clear();
}

TEST(GlslGeneration, ProgramWithoutFeaturesHasOnlyThePosition) {
    // The formula comes to (0 - 0) * 0 + 1, a constant, and no option is set, so nothing but the
    // position has to come from the vertex.
    const auto f = Decode(CombinerCycle(0, Fast::SHADER_0, Fast::SHADER_0, Fast::SHADER_0, Fast::SHADER_1), 0);
    size_t floats = 0;
    const std::string vs = Fast::BuildVsShader({}, f, GlTest::DefaultTemplateText(), &floats);
    EXPECT_EQ(floats, 4u);
    EXPECT_NE(vs.find("attribute vec4 aVtxPos;"), std::string::npos);
    EXPECT_EQ(vs.find("aInput"), std::string::npos);
    // GLSL allows only blanks and comments before #version, so the text is checked to begin with
    // it: rfind from position 0 can match nowhere else.
    EXPECT_EQ(vs.rfind("#version 110\n", 0), 0u);
}

// The float count is the template's own: every attribute it declares adds its size, the position
// too, so a custom shader written that way gets the layout it declares, as the default one does.
TEST(GlslGeneration, EveryTemplateCountsItsOwnAttributes) {
    // The template reports 4 floats for the position and, only inside the fog condition, 4 more.
    // Options without fog must therefore give 4 and options with it 8. The fragment half has no
    // attributes and adds nothing.
    const std::string custom =
        "@facet(type='fragment', version='1.0.0', name='plain', description='position and fog', author='t')\n"
        "@{GLSL_VERSION}\n"
        "@if(VERTEX_SHADER)\n"
        "@{attr} vec4 aVtxPos;\n"
        "@{update_floats(4)}\n"
        "@if(o_fog)\n"
        "@{attr} vec4 aFog;\n"
        "@{update_floats(4)}\n"
        "@end\n"
        "void main() { gl_Position = aVtxPos; }\n"
        "@else\n"
        "void main() { gl_FragColor = vec4(1.0); }\n"
        "@end\n";
    // This one ends in the constant 1 and reads no vertex input, unlike the next, so the fog cases
    // differ from the plain ones by the fog attribute alone.
    const uint64_t shade = CombinerCycle(0, Fast::SHADER_0, Fast::SHADER_0, Fast::SHADER_0, Fast::SHADER_1);
    const uint64_t input = CombinerCycle(0, Fast::SHADER_0, Fast::SHADER_0, Fast::SHADER_0, Fast::SHADER_INPUT_1);
    struct Case {
        const char* what;
        bool custom;
        uint64_t id, options;
        size_t floats;
    };
    // Both templates must give the same counts for the same features. In the last entry the
    // position's 4 floats and an input of 4, colour with alpha, make 8.
    const Case cases[] = {
        {"custom, position only", true, shade, 0, 4},
        {"custom, with fog", true, shade, kFog, 8},
        {"default, position only", false, shade, 0, 4},
        {"default, with fog", false, shade, kFog, 8},
        {"default, one input with alpha", false, input, kAlpha, 8},
    };
    for (const Case& c : cases) {
        size_t floats = 0;
        Fast::BuildVsShader({}, Decode(c.id, c.options), c.custom ? custom : GlTest::DefaultTemplateText(), &floats);
        EXPECT_EQ(floats, c.floats) << c.what;
    }
}

TEST(GlslGeneration, FragmentOutputsAndVersionLines) {
    const std::string text = GlTest::DefaultTemplateText();
    const uint64_t shade = CombinerCycle(0, Fast::SHADER_0, Fast::SHADER_0, Fast::SHADER_0, Fast::SHADER_INPUT_1);
    const uint64_t texShade =
        CombinerCycle(0, Fast::SHADER_TEXEL0, Fast::SHADER_0, Fast::SHADER_INPUT_1, Fast::SHADER_0);
    // The second cycle computes (combined - 0) * 0 + combined, so it hands the first result on
    // unchanged. The cycles fill separate bits of the id, which is why they can be joined with |.
    const uint64_t store = shade | CombinerCycle(1, Fast::SHADER_COMBINED, Fast::SHADER_0, Fast::SHADER_0,
                                                 Fast::SHADER_COMBINED);
    // Every text in `present` must occur in the fragment shader and none in `absent` may. `dual`
    // goes into the build settings and stands for a driver with dual source blending.
    struct Case {
        const char* what;
        uint64_t id, options;
        bool dual;
        std::vector<std::string> present, absent;
    };
    // The opaque entry asks for dual source and must still write gl_FragColor, as it has no alpha
    // to blend by. With alpha, the blend weight moves to the second output, so the first can carry
    // 1.0 as the alpha to store; without dual source, one output has to carry both.
    const Case cases[] = {
        {"opaque", shade, 0, true, {"#version 130\n", "gl_FragColor = vec4(texel, 1.0);"}, {"out vec4 vOutColor"}},
        {"alpha with dual source", shade, kAlpha, true,
         {"out vec4 vOutColor;\nout vec4 vOutColor1;", "vOutColor = vec4(texel.rgb, 1.0);",
          "vOutColor1 = vec4(0.0, 0.0, 0.0, texel.a);"},
         {"gl_FragColor"}},
        {"alpha without dual source", shade, kAlpha, false, {"gl_FragColor = texel;"}, {"vOutColor"}},
        {"invisible keeps the coverage bit", shade, kAlpha | kInvisible, true, {"vOutColor = vec4(texel.rgb, 0.0);"}, {}},
        // The framebuffer-fetch branch, which llvmpipe cannot compile: checked on its source.
        {"RGBA16 blend store", store, kAlpha | kTwoCycle | kRgba16BlendStore, true,
         {"#version 130\n#extension GL_EXT_shader_framebuffer_fetch : require\n", "inout vec4 vOutColor;",
          "vec3 memory8 = floor(clamp(vOutColor.rgb, 0.0, 1.0) * 255.0 + 0.5);", "vOutColor = texel;"},
         {"gl_FragColor", "vOutColor1"}},
        {"RGBA16 blend store even without dual source", store, kAlpha | kTwoCycle | kRgba16BlendStore, false,
         {"inout vec4 vOutColor;", "vOutColor = texel;"}, {"gl_FragColor"}},
        // The second cycle sees the first one's result limited, more widely where it multiplies by it.
        {"two cycles", shade | CombinerCycle(1, Fast::SHADER_TEXEL0, Fast::SHADER_0, Fast::SHADER_COMBINED, Fast::SHADER_0),
         kAlpha | kTwoCycle, true,
         {"texel.a = clamp(texel.a, -1.01, 1.01);", "texel.rgb = clamp(texel.rgb, -1.01, 1.01);",
          "texel = texVal1 * texel;"},
         {"texel.rgb = clamp(texel.rgb, -0.51, 1.51);", "texel.a = clamp(texel.a, -0.51, 1.51);"}},
        {"two cycles adding the first", shade | CombinerCycle(1, Fast::SHADER_0, Fast::SHADER_0, Fast::SHADER_0,
                                                              Fast::SHADER_COMBINED),
         kAlpha | kTwoCycle, true, {"texel.a = clamp(texel.a, -0.51, 1.51);", "texel.rgb = clamp(texel.rgb, -0.51, 1.51);"},
         {"-1.01"}},
        // Standard alpha dither rows count from the top of the frame buffer, the RGBA16 ones from the bottom.
        {"5-bit blend dither", shade, kAlpha | kStandardBlend5Bit | kAlphaDither(4), true,
         {"vec2(gl_FragCoord.x, framebuffer_height - gl_FragCoord.y) * noise_scale", "kBayerDither[index]"}, {}},
        {"RGBA16 dither", store, kAlpha | kTwoCycle | kRgba16BlendStore | kRgba16Dither(0), true,
         {"ivec2 q = ivec2(gl_FragCoord.xy * noise_scale);", "kMagicDither[qIndex]"}, {"framebuffer_height -"}},
        // The three-point filter only in a program of a filtered draw (the setting asks for it).
        {"texture, point-sampled", texShade, 0, true, {"vec4 texVal0 = lookupTexture("}, {"return threePointSample("}},
        {"texture, filtered", texShade, kFiltered, true, {"return threePointSample("}, {}},
    };
    for (const Case& c : cases) {
        Fast::GlslBuildSettings settings;
        settings.dualSource = c.dual;
        const std::string fs = Fast::BuildFsShader(settings, Decode(c.id, c.options), text);
        for (const auto& s : c.present) {
            EXPECT_NE(fs.find(s), std::string::npos) << c.what << ": missing " << s << "\n" << fs;
        }
        for (const auto& s : c.absent) {
            EXPECT_EQ(fs.find(s), std::string::npos) << c.what << ": unexpected " << s;
        }
    }
}

TEST(GlslGeneration, CombinerFormulas) {
    const std::string text = GlTest::DefaultTemplateText();
    // (texel 0 - 0) * input 1 + 0 is expected as a plain product, with the zero terms left out of
    // the source.
    const uint64_t texShade = CombinerCycle(0, Fast::SHADER_TEXEL0, Fast::SHADER_0, Fast::SHADER_INPUT_1, Fast::SHADER_0);
    // Equal rows give one vec4 formula; different rows a vec4 of a colour and an alpha formula.
    const std::string same = Fast::BuildFsShader({}, Decode(texShade, kAlpha), text);
    EXPECT_NE(same.find("texel = texVal0 * vInput1;"), std::string::npos) << same;
    // The second argument picks the row, 0 for colour and 1 for alpha. The alpha row is (0 - 0) *
    // 0 + the alpha of texel 0, so it shortens to texVal0.a beside the colour's product.
    const uint64_t differ = CombinerRow(0, 0, Fast::SHADER_TEXEL0, Fast::SHADER_0, Fast::SHADER_INPUT_1, Fast::SHADER_0) |
                            CombinerRow(0, 1, Fast::SHADER_0, Fast::SHADER_0, Fast::SHADER_0, Fast::SHADER_TEXEL0A);
    const std::string split = Fast::BuildFsShader({}, Decode(differ, kAlpha), text);
    EXPECT_NE(split.find("texel = vec4(texVal0.rgb * vInput1.rgb, texVal0.a);"), std::string::npos) << split;

    struct Case {
        // Row 0 is the colour and row 1 the alpha; entries with `onlyAlpha` fill the second. Where
        // an entry gives one row, the other is zero by aggregate initialisation.
        int32_t row[2][4];
        // The first three flags pick the shape: d alone, a * c, or a mix; with none set, the full
        // (a - b) * c + d is written. `alphaInUse` tells whether the inputs have an alpha to
        // strip: a colour formula reads vInput3.rgb with it and plain vInput1 without.
        bool single, multiply, mix, withAlpha, onlyAlpha, alphaInUse, firstCycle;
        const char* formula;
    };
    using namespace Fast;
    // In the first entry b and d are both texel 1, and (a - b) * c + b is the same as mix(b, a,
    // c), so the arguments come out in the order b, a, c.
    const Case cases[] = {
        {{{SHADER_TEXEL0, SHADER_TEXEL1, SHADER_TEXEL0A, SHADER_TEXEL1}}, false, false, true, false, false, false, true,
         "mix(texVal1.rgb, texVal0.rgb, texVal0.a)"},
        // In the second cycle the two tiles trade places.
        {{{SHADER_TEXEL0, SHADER_TEXEL1, SHADER_TEXEL0A, SHADER_TEXEL1}}, false, false, true, false, false, false, false,
         "mix(texVal0.rgb, texVal1.rgb, texVal1.a)"},
        {{{SHADER_COMBINED, SHADER_NOISE, SHADER_COMBINEDA, SHADER_1}}, false, false, false, true, false, true, false,
         "(texel - vec4(random(vec3(floor(gl_FragCoord.xy * noise_scale), float(frame_count))), "
         "random(vec3(floor(gl_FragCoord.xy * noise_scale), float(frame_count))), "
         "random(vec3(floor(gl_FragCoord.xy * noise_scale), float(frame_count))), "
         "random(vec3(floor(gl_FragCoord.xy * noise_scale), float(frame_count))))) * texel.a + vec4(1.0, 1.0, 1.0, 1.0)"},
        {{{0, 0, 0, 0}, {SHADER_INPUT_2, SHADER_0, SHADER_TEXEL1A, SHADER_0}}, false, true, false, true, true, true, true,
         "vInput2.a * texVal1.a"},
        {{{SHADER_INPUT_3, SHADER_0, SHADER_INPUT_4, SHADER_0}}, false, true, false, false, false, true, true,
         "vInput3.rgb * vInput4.rgb"},
        // Inputs 5 to 7 have no shade value: they read as zero instead of leaving a hole.
        {{{SHADER_INPUT_5, SHADER_INPUT_6, SHADER_INPUT_7, SHADER_INPUT_1}}, false, false, false, false, false, false, true,
         "(vec3(0.0, 0.0, 0.0) - vec3(0.0, 0.0, 0.0)) * vec3(0.0, 0.0, 0.0) + vInput1"},
        {{{0, 0, 0, 0}, {SHADER_INPUT_5, SHADER_INPUT_6, SHADER_INPUT_7, SHADER_INPUT_7}}, false, false, false, true, true,
         true, true, "(0.0 - 0.0) * 0.0 + 0.0"},
        {{{SHADER_0, SHADER_0, SHADER_0, SHADER_INPUT_7}}, true, false, false, true, false, true, true,
         "vec4(0.0, 0.0, 0.0, 0.0)"},
    };
    for (const Case& c : cases) {
        // The whole text is compared, so brackets and spacing count as well as the terms.
        EXPECT_EQ(Fast::AppendFormula(c.row, c.single, c.multiply, c.mix, c.withAlpha, c.onlyAlpha, c.alphaInUse,
                                      c.firstCycle),
                  c.formula);
    }
}

}  // namespace

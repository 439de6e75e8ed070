/*
 * Turns one combiner setting into GLSL text for both stages and links such text into a program.
 * FragmentSource and VertexSource fill a variable table from the features and hand it, with the
 * template text, to Generate; VERTEX_SHADER in the table tells the stages apart. Generate lends
 * the template run the shared manager in gIncludes, so it has to be published before a template
 * with @include lines is run. CompileAndLink takes finished source strings and needs a current
 * OpenGL context.
 */
#include "GlslShaderGeneration.h"

#include <GL/glew.h>

#include <cstdio>
#include <string>
#include <vector>

#include "backends/common/CombinerVariables.h"
#include "backends/common/GlslFormula.h"
#include "backends/common/ShaderTemplate.h"
#include "facet/facet.h"

namespace Fast {

namespace {

using facet::BoolArray;
using facet::Int;
using facet::IntArray;
using facet::String;
using facet::Value;
using facet::VariableTable;

TemplateIncludes gIncludes;

// The formula callback of a template run: it unpacks the facet array into the plain two-by-four
// rows AppendFormula takes and passes the seven flags on in that function's order.
std::string WriteFormula(const IntArray& rows, const FormulaFlags& f) {
    int32_t c[2][4];
    ReadFormulaRows(rows, c);
    return AppendFormula(c, f.single, f.multiply, f.mix, f.withAlpha, f.onlyAlpha, f.alphaInUse, f.firstCycle);
}

// `floats` is read as the starting count and written back afterwards, while `included` is appended
// to and not cleared. Both are touched only after the template has run through, so a template
// error that throws leaves the caller's values as they were.
std::string Generate(const VariableTable& table, const std::string& templateText, int64_t* floats = nullptr,
                     std::vector<TemplateInclude>* included = nullptr) {
    TemplateRun run;
    run.formula = &WriteFormula;
    run.includes = &gIncludes.resources;
    run.floats = floats != nullptr ? *floats : 0;
    std::string source = RunShaderTemplate(table, templateText, run);
    if (floats != nullptr) {
        *floats = run.floats;
    }
    if (included != nullptr) {
        included->insert(included->end(), run.included.begin(), run.included.end());
    }
    return source;
}

// Logs longer than the buffer come back cut to 1,023 characters. The driver reports the length
// without the terminating null, and an object with no log reports 0, which gives an empty string.
std::string InfoLog(GLuint object, bool program) {
    GLchar log[1024] = {};
    GLsizei length = 0;
    if (program) {
        glGetProgramInfoLog(object, sizeof log, &length, log);
    } else {
        glGetShaderInfoLog(object, sizeof log, &length, log);
    }
    return std::string(log, static_cast<size_t>(length > 0 ? length : 0));
}

GLuint CompileStage(GLenum stage, const std::string& source) {
    const GLuint shader = glCreateShader(stage);
    const GLchar* text = source.c_str();
    const GLint length = static_cast<GLint>(source.size());
    glShaderSource(shader, 1, &text, &length);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        if (stage == GL_FRAGMENT_SHADER) {
            std::fprintf(stderr, "Fragment shader compilation failed\n");
        }
        std::fprintf(stderr, "%s\n", InfoLog(shader, false).c_str());
        // The log belongs to the shader object, so it is read before the delete. 0 is never a
        // shader's name, which is why CompileAndLink can test for it as failure.
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

std::string FragmentSource(const GlslBuildSettings& settings, const CombinerFeatures& f,
                           const std::string& templateText, std::vector<TemplateInclude>* included) {
    const bool alpha = f.alpha;
    const bool store = f.rgba16_blend_store;
    VariableTable table;
    table["VERTEX_SHADER"] = Value(Int(0));
    AddCombinerVariables(table, f);
    table["o_rgba16_blend_store"] = TemplateFlag(store);
    // Traced by value: 0 sets pattern and enabled, 1 sets pattern, bayer and enabled, 2 sets noise
    // and enabled, 3 sets none of the four.
    table["o_rgba16_dither_pattern"] = TemplateFlag(f.rgba16_dither < 2);
    table["o_rgba16_dither_bayer"] = TemplateFlag(f.rgba16_dither == 1);
    table["o_rgba16_dither_noise"] = TemplateFlag(f.rgba16_dither == 2);
    table["o_rgba16_dither_enabled"] = TemplateFlag(f.rgba16_dither != 3);
    table["FILTER_THREE_POINT"] = Value(Int(0));
    table["FILTER_LINEAR"] = Value(Int(1));
    table["FILTER_NONE"] = Value(Int(2));
    table["srgb_mode"] = TemplateFlag(settings.srgbMode);
    table["o_three_point_filtering"] = TemplateFlag(settings.textureFilter == 0 && f.filtered);
    table["append_formula"] = AppendFormulaFunction();
    table["dual_source"] = TemplateFlag(settings.dualSource && !store);
    table["GLSL_VERSION"] = Value(String(
        store ? "#version 130\n#extension GL_EXT_shader_framebuffer_fetch : require" : "#version 130"));
    table["attr"] = Value(String("varying"));
    table["opengles"] = Value(Int(0));
    table["core_opengl"] = Value(Int(0));
    table["texture"] = Value(String("texture2D"));
    // With dualSource and alpha on and store off, the name is vOutColor and dual_out is 1; with
    // store on it is still vOutColor, but dual_out is 0; with alpha and store both off it is
    // gl_FragColor. CompileAndLink binds vOutColor by name when its dualOutput is set, so that
    // flag has to agree with the choice made here.
    table["vOutColor"] = Value(String((settings.dualSource && alpha) || store ? "vOutColor" : "gl_FragColor"));
    table["dual_out"] = TemplateFlag(settings.dualSource && alpha && !store);
    table["dual_out_es"] = Value(Int(0));
    table["single_out"] = Value(Int(0));
    return Generate(table, templateText, nullptr, included);
}

// The build settings go unused: the vertex text depends on the features, the template and the
// files it includes.
std::string VertexSource(const GlslBuildSettings&, const CombinerFeatures& f, const std::string& templateText,
                         size_t* floatsPerVertex, std::vector<TemplateInclude>* included) {
    VariableTable table;
    table["VERTEX_SHADER"] = Value(Int(1));
    table["o_textures"] = Value(BoolArray(f.used_textures, {2}));
    table["o_clamp"] = Value(BoolArray(&f.clamp[0][0], {2, 2}));
    table["o_tex_coord_precision"] = Value(IntArray(&f.tex_coord_precision[0][0], {2, 2}));
    table["o_fog"] = TemplateFlag(f.fog);
    table["o_grayscale"] = TemplateFlag(f.grayscale);
    table["o_alpha"] = TemplateFlag(f.alpha);
    table["o_inputs"] = Value(Int(f.num_inputs));
    table["update_floats"] = UpdateFloatsFunction();
    table["GLSL_VERSION"] = Value(String("#version 110"));
    table["attr"] = Value(String("attribute"));
    table["out"] = Value(String("varying"));
    table["opengles"] = Value(Int(0));
    int64_t floats = 0;  // every attribute the template declares counts itself, the position too
    std::string source = Generate(table, templateText, &floats, included);
    if (floatsPerVertex != nullptr) {
        *floatsPerVertex = floats > 0 ? static_cast<size_t>(floats) : 0;
    }
    return source;
}

}  // namespace

std::string AppendFormula(const int32_t inputs[2][4], bool single, bool multiply, bool mix, bool withAlpha,
                          bool onlyAlpha, bool alphaInUse, bool firstCycle) {
    // Inputs 5 to 7 carry no shade value in this layout: they read as zero.
    return AppendGlslFormula(inputs, single, multiply, mix, withAlpha, onlyAlpha, alphaInUse, firstCycle, 4);
}

std::string BuildFsShader(const GlslBuildSettings& settings, const CombinerFeatures& f, const std::string& templateText) {
    return FragmentSource(settings, f, templateText, nullptr);
}

std::string BuildVsShader(const GlslBuildSettings& settings, const CombinerFeatures& f, const std::string& templateText,
                          size_t* floatsPerVertex) {
    return VertexSource(settings, f, templateText, floatsPerVertex, nullptr);
}

GlslProgramSources BuildGlslProgram(const GlslBuildSettings& settings, const CombinerFeatures& f,
                                    const std::string& templateText) {
    GlslProgramSources sources;
    // Both stages append to the one list, the fragment's files first; a file that both include can
    // stand in it twice.
    sources.fragment = FragmentSource(settings, f, templateText, &sources.included);
    sources.vertex = VertexSource(settings, f, templateText, &sources.floatsPerVertex, &sources.included);
    return sources;
}

std::optional<std::string> LoadShaderText(const std::shared_ptr<Vev::ResourceManager>& resources,
                                          const std::string& path) {
    return LoadShaderTemplateText(resources, path);
}

void SetGlslIncludeResources(std::shared_ptr<Vev::ResourceManager> resources) {
    gIncludes.Publish(std::move(resources));
}

void ReleaseGlslIncludeResources(const Vev::ResourceManager* resources) {
    gIncludes.Release(resources);
}

uint32_t CompileAndLink(const std::string& vertexSource, const std::string& fragmentSource, bool dualOutput,
                        bool binaryRetrievable) {
    const GLuint vs = CompileStage(GL_VERTEX_SHADER, vertexSource);
    if (vs == 0) {
        return 0;
    }
    const GLuint fs = CompileStage(GL_FRAGMENT_SHADER, fragmentSource);
    if (fs == 0) {
        // The vertex shader already exists at this point and is attached to no program, so it has
        // to be deleted by hand.
        glDeleteShader(vs);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // Output locations and the retrievable hint take effect at link time, so both have to come
    // before glLinkProgram. Both outputs share colour number 0: index 0 is the colour itself,
    // index 1 the second blend source.
    if (dualOutput) {
        glBindFragDataLocationIndexed(program, 0, 0, "vOutColor");
        glBindFragDataLocationIndexed(program, 0, 1, "vOutColor1");
    }
    if (binaryRetrievable) {
        glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    }
    glLinkProgram(program);
    // Attached shaders are only flagged for deletion here; they go away with the program, so no
    // path below has to delete them again.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        const std::string log = InfoLog(program, true);
        std::fprintf(stderr, "Shader program link failed\n%.*s\nfragment shader:\n%s\n", static_cast<int>(log.size()),
                     log.c_str(), fragmentSource.c_str());
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

}  // namespace Fast

#include "GlslShaderGeneration.h"

#include <GL/glew.h>

#include <cstdio>
#include <string>
#include <vector>

#include "backends/common/GlslFormula.h"
#include "backends/common/CombinerVariables.h"
#include "facet/facet.h"
#include "vev/resource/Resource.h"
#include "vev/resource/ResourceManager.h"
#include "vev/resource/type/Shader.h"

namespace Fast {

namespace {

using facet::BoolArray;
using facet::HostFunction;
using facet::Int;
using facet::IntArray;
using facet::String;
using facet::Value;
using facet::VariableTable;

// The vertex float count of the stage being generated (raised by the template's update_floats).
int64_t gVertexFloats = 0;
std::shared_ptr<Vev::ResourceManager> gIncludeResources;

bool IsOne(const Value* v) {
    return v != nullptr && facet::FacetHolds(*v);
}

Value* HostAppendFormula(VariableTable*, Value* inputs, Value* single, Value* multiply, Value* mix, Value* withAlpha,
                         Value* onlyAlpha, Value* alphaInUse, Value* firstCycle) {
    const IntArray& rows = std::get<IntArray>(inputs->variant());
    int32_t c[2][4] = {};
    const size_t count = rows.dimensions.size() == 2 ? rows.dimensions[0] * rows.dimensions[1] : 0;
    for (size_t i = 0; i < 8 && i < count; i++) {
        c[i / 4][i % 4] = rows.data[i];
    }
    return new Value(AppendFormula(c, IsOne(single), IsOne(multiply), IsOne(mix), IsOne(withAlpha),
                                   IsOne(onlyAlpha), IsOne(alphaInUse), IsOne(firstCycle)));
}

Value* HostUpdateFloats(VariableTable*, Value* count) {
    gVertexFloats += static_cast<int64_t>(std::get<Int>(count->variant()));
    return nullptr;
}

std::optional<std::string> LoadInclude(std::string& path) {
    return LoadShaderText(gIncludeResources, path);
}

std::string Generate(VariableTable& table, const std::string& templateText) {
    facet::Processor processor;
    facet::FacetSetVariables(processor, table);
    facet::FacetLoad(processor, templateText);
    processor.includeLoader = &LoadInclude;
    return facet::FacetGenerate(processor);
}

Value Flag(bool b) {
    return Value(Int(b ? 1 : 0));
}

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
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

std::string AppendFormula(const int32_t inputs[2][4], bool single, bool multiply, bool mix, bool withAlpha,
                          bool onlyAlpha, bool alphaInUse, bool firstCycle) {
    // Inputs 5 to 7 carry no shade value in this layout: they read as zero.
    return AppendGlslFormula(inputs, single, multiply, mix, withAlpha, onlyAlpha, alphaInUse, firstCycle, 4);
}

std::string BuildFsShader(const GlslBuildSettings& settings, const CombinerFeatures& f, const std::string& templateText) {
    const bool alpha = f.alpha;
    const bool store = f.rgba16_blend_store;
    VariableTable table;
    table["VERTEX_SHADER"] = Value(Int(0));
    AddCombinerVariables(table, f);
    table["o_rgba16_blend_store"] = Flag(store);
    table["o_rgba16_dither_pattern"] = Flag(f.rgba16_dither < 2);
    table["o_rgba16_dither_bayer"] = Flag(f.rgba16_dither == 1);
    table["o_rgba16_dither_noise"] = Flag(f.rgba16_dither == 2);
    table["o_rgba16_dither_enabled"] = Flag(f.rgba16_dither != 3);
    table["FILTER_THREE_POINT"] = Value(Int(0));
    table["FILTER_LINEAR"] = Value(Int(1));
    table["FILTER_NONE"] = Value(Int(2));
    table["srgb_mode"] = Flag(settings.srgbMode);
    table["o_three_point_filtering"] = Flag(settings.textureFilter == 0);
    table["append_formula"] = Value(HostFunction(&HostAppendFormula));
    table["dual_source"] = Flag(settings.dualSource && !store);
    table["GLSL_VERSION"] = Value(String(
        store ? "#version 130\n#extension GL_EXT_shader_framebuffer_fetch : require" : "#version 130"));
    table["attr"] = Value(String("varying"));
    table["opengles"] = Value(Int(0));
    table["core_opengl"] = Value(Int(0));
    table["texture"] = Value(String("texture2D"));
    table["vOutColor"] = Value(String((settings.dualSource && alpha) || store ? "vOutColor" : "gl_FragColor"));
    table["dual_out"] = Flag(settings.dualSource && alpha && !store);
    table["dual_out_es"] = Value(Int(0));
    table["single_out"] = Value(Int(0));
    return Generate(table, templateText);
}

std::string BuildVsShader(const GlslBuildSettings&, const CombinerFeatures& f, const std::string& templateText,
                          size_t* floatsPerVertex) {
    gVertexFloats = 4;
    VariableTable table;
    table["VERTEX_SHADER"] = Value(Int(1));
    table["o_textures"] = Value(BoolArray(f.used_textures, {2}));
    table["o_clamp"] = Value(BoolArray(&f.clamp[0][0], {2, 2}));
    table["o_tex_coord_precision"] = Value(IntArray(&f.tex_coord_precision[0][0], {2, 2}));
    table["o_fog"] = Flag(f.fog);
    table["o_grayscale"] = Flag(f.grayscale);
    table["o_alpha"] = Flag(f.alpha);
    table["o_inputs"] = Value(Int(f.num_inputs));
    table["update_floats"] = Value(HostFunction(&HostUpdateFloats));
    table["GLSL_VERSION"] = Value(String("#version 110"));
    table["attr"] = Value(String("attribute"));
    table["out"] = Value(String("varying"));
    table["opengles"] = Value(Int(0));
    std::string source = Generate(table, templateText);
    if (floatsPerVertex != nullptr) {
        *floatsPerVertex = gVertexFloats > 0 ? static_cast<size_t>(gVertexFloats) : 0;
    }
    return source;
}

std::optional<std::string> LoadShaderText(const std::shared_ptr<Vev::ResourceManager>& resources,
                                          const std::string& path) {
    if (resources == nullptr) {
        return std::nullopt;
    }
    auto init = std::make_shared<Vev::ResourceInitData>();
    init->Type = static_cast<uint32_t>(Vev::ResourceType::Shader);
    init->ResourceVersion = 0;  // the shader factory's version: a template file has no header to say it
    const auto resource = resources->LoadResourceAtPath(path, true, init);
    const auto* shader = dynamic_cast<Vev::Shader*>(resource.get());
    if (shader == nullptr) {
        return std::nullopt;
    }
    // The text up to its first zero byte, which the resource keeps when it has one.
    const size_t end = shader->Data.find('\0');
    return end == std::string::npos ? shader->Data : shader->Data.substr(0, end);
}

void SetGlslIncludeResources(std::shared_ptr<Vev::ResourceManager> resources) {
    gIncludeResources = std::move(resources);
}

void ReleaseGlslIncludeResources(const Vev::ResourceManager* resources) {
    if (gIncludeResources.get() == resources) {
        gIncludeResources.reset();
    }
}

uint32_t CompileAndLink(const std::string& vertexSource, const std::string& fragmentSource, bool dualOutput,
                        bool binaryRetrievable) {
    const GLuint vs = CompileStage(GL_VERTEX_SHADER, vertexSource);
    if (vs == 0) {
        return 0;
    }
    const GLuint fs = CompileStage(GL_FRAGMENT_SHADER, fragmentSource);
    if (fs == 0) {
        glDeleteShader(vs);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    if (dualOutput) {
        glBindFragDataLocationIndexed(program, 0, 0, "vOutColor");
        glBindFragDataLocationIndexed(program, 0, 1, "vOutColor1");
    }
    if (binaryRetrievable) {
        glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    }
    glLinkProgram(program);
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

// The OpenGL rendering API. Where the window backend keeps the back buffer from one present to the
// next (fast/WindowPresent.h) it writes into the window only what changed: a picture drawn in part
// goes onto the window in part, the area of its own screen when the window still holds that
// screen's copy, or the area the interpreter gives against the picture drawn before
// (SetWindowChangedArea, numbered pictures, as the game turns two screens over); a picture the
// window holds already is not resolved again; the GUI drawing anything, any other write into the
// window, a swap or a change of size makes the next one whole
// (WindowEndToEnd.APictureChangedInPartIsPresentedInPart reads the X server's pixels).
#include "fast/GfxRenderingAPIOGL.h"

#include <GL/glew.h>
#include <SDL3/SDL_video.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "GlLog.h"
#include "GlSwitches.h"
#include "GlslShaderGeneration.h"
#include "backends/common/CombinerVariables.h"
#include "backends/common/ShaderTemplate.h"
#include "fast/CombinerFeatures.h"
#include "fast/Interpreter.h"
#include "facet/errors.h"
#include "vev/config/ConsoleVariable.h"
#include "vev/config/FrameworkSettings.h"
#include "vev/platform/Platform.h"
#include "vev/resource/BuiltinArchive.h"
#include "vev/resource/ResourceManager.h"

namespace Fast {

namespace {

// The driver is asked once, and the answer stands for the rest of the process. The first call
// needs a current OpenGL context, which is given when CreateProgram asks.
bool FramebufferFetchSupported() {
    static const bool supported = SDL_GL_ExtensionSupported("GL_EXT_shader_framebuffer_fetch");
    return supported;
}

// glGetString returns null on failure, and a std::string must not be built from null; an empty
// string lets callers join the results unchecked.
std::string GlString(GLenum name) {
    const GLubyte* text = glGetString(name);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

// The default template is part of the program: without it, or when it does not compile, nothing
// can be drawn, and the program ends.
[[noreturn]] void DefaultTemplateFailed(const char* what) {
    // abort runs no destructors and no exit handlers, so the log is flushed first or its last
    // lines could be lost. The message also goes to stderr for runs without a visible log.
    VEV_GL_CRITICAL("{}", what);
    spdlog::default_logger()->flush();
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// Counts the error lines printed in the whole run, not per frame; EndFrame stops printing at 20 so
// that an error repeated in each frame does not flood stderr.
uint32_t gGlErrorLines = 0;

// A program's entry in the shader disk cache (little-endian): the record's version, the floats per
// vertex the template declared, the files its @include lines asked for (count, then for each its
// path's length, the path and its text's identity), the binary's format, then the binary. The key
// carries the same version, so entries of an older layout are never looked up.
constexpr const char* kProgramRecordTag = "opengl-program-2";
// Goes up whenever the layout written by WriteProgramRecord changes, together with the number at
// the end of kProgramRecordTag.
constexpr uint32_t kProgramRecordVersion = 2;
// Upper limit for a count read from disk; a larger one marks the payload as damaged before
// anything is built on it.
constexpr uint32_t kMaxFloatsPerVertex = 256;

// What ReadProgramRecord takes out of a payload. The binary is not copied: the pointer leads into
// the payload's vector, which has to live, unchanged, for as long as the record is used.
struct ProgramRecord {
    uint32_t floatsPerVertex = 0;
    std::vector<TemplateInclude> included;
    GLenum format = 0;
    const uint8_t* binary = nullptr;
    size_t binarySize = 0;
};

// The binary goes last and has no length of its own; the reader takes whatever follows the format
// as the binary. A new field therefore belongs before it, and in the same place in
// ReadProgramRecord.
std::vector<uint8_t> WriteProgramRecord(size_t floatsPerVertex, const std::vector<TemplateInclude>& included,
                                        GLenum format, const std::vector<uint8_t>& binary) {
    std::vector<uint8_t> out;
    PutRecordWord(out, kProgramRecordVersion, 4);
    PutRecordWord(out, floatsPerVertex, 4);
    PutTemplateIncludes(out, included);
    PutRecordWord(out, format, 4);
    out.insert(out.end(), binary.begin(), binary.end());
    return out;
}

// False for a payload that is not a whole record of this version (the caller compiles anew and
// overwrites it).
bool ReadProgramRecord(const std::vector<uint8_t>& payload, ProgramRecord& record) {
    size_t at = 0;
    uint64_t version = 0, floats = 0, format = 0;
    // Each successful read moves the position on, so the order of these conditions is the order of
    // the fields in the record. An empty payload already fails at the version, and the last
    // condition refuses a record whose binary is empty.
    if (!GetRecordWord(payload, at, 4, version) || version != kProgramRecordVersion ||
        !GetRecordWord(payload, at, 4, floats) || floats > kMaxFloatsPerVertex ||
        !GetTemplateIncludes(payload, at, record.included) || !GetRecordWord(payload, at, 4, format) ||
        at >= payload.size()) {
        return false;
    }
    record.floatsPerVertex = static_cast<uint32_t>(floats);
    record.format = static_cast<GLenum>(format);
    record.binary = payload.data() + at;
    record.binarySize = payload.size() - at;
    return true;
}

}  // namespace

GfxRenderingAPIOGL::GfxRenderingAPIOGL(std::shared_ptr<Vev::ConsoleVariable> cvars,
                                       std::shared_ptr<Vev::ResourceManager> resources)
    : mCvars(std::move(cvars)), mResources(std::move(resources)) {}

GfxRenderingAPIOGL::~GfxRenderingAPIOGL() {
    // Init sets the flag as its last step, so an object whose Init never ran or threw does not
    // release include resources it had not set.
    if (mInitialized) {
        ReleaseGlslIncludeResources(mResources.get());
    }
}

const char* GfxRenderingAPIOGL::GetName() {
    return "OpenGL";
}

GfxAdapterInfo GfxRenderingAPIOGL::GetAdapterInfo() {
    GfxAdapterInfo info;
    info.adapterName = GlString(GL_RENDERER);
    info.vendorName = GlString(GL_VENDOR);
    // Errors left by earlier calls are dropped first, because the checks below must see the error
    // of their own query. A driver that does not know one of these numbers answers with an error
    // and leaves the value alone.
    while (glGetError() != GL_NO_ERROR) {
    }
    GLint value[4] = {};
    glGetIntegerv(0x9047, value);  // GL_GPU_MEMORY_INFO_DEDICATED_VIDMEM_NVX
    if (glGetError() == GL_NO_ERROR && value[0] > 0) {
        // The driver counts in kilobytes: 8388608 becomes 8 GiB. The cast comes before the
        // product, which would overflow 32 bits from 2 GiB on.
        info.memorySize = static_cast<uint64_t>(value[0]) * 1024;
        info.dedicatedMemory = true;
        return info;
    }
    value[0] = 0;
    // This query fills four integers, which is why the array has four. It tells the free memory
    // and not the size of the card's own, so dedicatedMemory is left as it is.
    glGetIntegerv(0x87FC, value);  // GL_TEXTURE_FREE_MEMORY_ATI
    if (glGetError() == GL_NO_ERROR && value[0] > 0) {
        info.memorySize = static_cast<uint64_t>(value[0]) * 1024;
    }
    return info;
}

int GfxRenderingAPIOGL::GetMaxTextureSize() {
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size;
}

// The second value follows the frame buffer that is current at the time of the call, so an answer
// is good until the next switch. An index outside the table counts as not upside down.
GfxClipConventions GfxRenderingAPIOGL::GetClipConventions() {
    const bool upsideDown =
        mCurrentFramebuffer < mFramebuffers.size() && mFramebuffers[mCurrentFramebuffer].upsideDown;
    return {false, upsideDown};
}

void GfxRenderingAPIOGL::UnloadProgram(Fast::ShaderProgram* base) {
    auto* program = static_cast<ShaderProgram*>(base);
    // Arrays are enabled for one program at a time, the one in mAttribProgram; for another
    // program, or null, there is nothing to undo.
    if (program == nullptr || program != mAttribProgram) {
        return;
    }
    for (int i = 0; i < program->numAttribs; i++) {
        if (program->attribLocations[i] >= 0) {
            glDisableVertexAttribArray(static_cast<GLuint>(program->attribLocations[i]));
        }
    }
    // With the pointer cleared, the next LoadProgram sets the arrays up again even if it is given
    // the same program.
    mAttribProgram = nullptr;
}

void GfxRenderingAPIOGL::LoadProgram(Fast::ShaderProgram* base) {
    auto* program = static_cast<ShaderProgram*>(base);
    mCurrentProgram = program;
    // Everything in this block is skipped when the program's arrays are already in place. The
    // pointers stay good from draw to draw because DrawTriangles refills the same buffer object
    // that Init bound.
    if (program != mAttribProgram) {
        glUseProgram(program->program);
        size_t offset = 0;
        for (int i = 0; i < program->numAttribs; i++) {
            // A location of -1 means that the linker dropped the attribute because the shader does
            // not use it.
            if (program->attribLocations[i] >= 0) {
                const auto location = static_cast<GLuint>(program->attribLocations[i]);
                glEnableVertexAttribArray(location);
                glVertexAttribPointer(location, program->attribSizes[i], GL_FLOAT, GL_FALSE,
                                      static_cast<GLsizei>(program->numFloats * sizeof(float)),
                                      reinterpret_cast<const void*>(offset * sizeof(float)));
            }
            // The offset also moves past a dropped attribute, since its floats are still in the
            // vertex data. With sizes 4, 2 and 3 the third attribute starts at byte 24 and the
            // stride is 36, whether or not the second has a location.
            offset += program->attribSizes[i];
        }
        mAttribProgram = program;
    }
    ShaderProgram::Applied& a = program->applied;
    // The frame count is sent at most once per frame and program. The valid flag is set by
    // SetDrawUniforms and not here, so until its first draw a program gets the value at each load.
    if (!a.valid || a.frameCount != static_cast<int32_t>(mFrameCount)) {
        glUniform1i(program->uniformLocations[kFrameCount], static_cast<GLint>(mFrameCount));
        a.frameCount = static_cast<int32_t>(mFrameCount);
    }
}

// Deletes the programs in memory; their entries in the disk cache stay, so building them again can
// be quick. Pointers handed out by CreateProgram or LookupProgram are dangling afterwards.
void GfxRenderingAPIOGL::ForgetPrograms() {
    if (mAttribProgram != nullptr) {
        UnloadProgram(mAttribProgram);
    }
    // OpenGL only marks a program that is still in use for deletion, so none may be in use when
    // the loop deletes them.
    glUseProgram(0);
    for (auto& [key, program] : mPrograms) {
        if (program.program != 0) {
            glDeleteProgram(program.program);
        }
    }
    mPrograms.clear();
    mCurrentProgram = nullptr;
    mAttribProgram = nullptr;
}

// Returns 0 for every reason not to use a cached binary, and BuildProgram then compiles. The float
// count is written on success only.
uint32_t GfxRenderingAPIOGL::LoadProgramBinary(uint64_t key, size_t* floatsPerVertex) {
    // With the disk cache off there is nothing to load (nor, below, a reason to fetch binaries).
    if (!mBinariesUsable || mCache.path.empty()) {
        return 0;
    }
    // The record will point into this vector, so it has to stay alive until glProgramBinary has
    // read the bytes.
    const std::vector<uint8_t> payload = ShaderDiskCacheLoad(mCache, key);
    ProgramRecord record;
    if (!ReadProgramRecord(payload, record)) {
        return 0;
    }
    // A file an @include line of the template names may have changed since: build anew.
    if (!TemplateIncludesUnchanged(mResources, record.included)) {
        return 0;
    }
    const GLuint program = glCreateProgram();
    glProgramBinary(program, record.format, record.binary, static_cast<GLsizei>(record.binarySize));
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    // A driver may refuse a binary it wrote itself, for instance after an update, and says so
    // through the link status.
    if (ok != GL_TRUE) {
        glDeleteProgram(program);
        // The refusal can also leave an error behind, which EndFrame would otherwise report as if
        // a draw had caused it.
        while (glGetError() != GL_NO_ERROR) {
        }
        return 0;
    }
    *floatsPerVertex = record.floatsPerVertex;
    return program;
}

void GfxRenderingAPIOGL::StoreProgramBinary(uint64_t key, uint32_t program, size_t floatsPerVertex,
                                            const std::vector<TemplateInclude>& included) {
    if (!mBinariesUsable || mCache.path.empty()) {
        return;
    }
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    // No length means that the driver has no binary to give for this program; it still works and
    // is compiled again in the next run.
    if (length < 1) {
        return;
    }
    std::vector<uint8_t> binary(static_cast<size_t>(length), 0);
    GLsizei written = 0;
    GLenum format = 0;
    glGetProgramBinary(program, length, &written, &format, binary.data());
    if (written > 0) {
        // The driver may write less than it announced. As the record gives the binary no length,
        // leftover zeros would be read back as part of it.
        binary.resize(static_cast<size_t>(written));
        const std::vector<uint8_t> payload = WriteProgramRecord(floatsPerVertex, included, format, binary);
        ShaderDiskCacheStore(mCache, key, payload.data(), payload.size());
    }
}

uint64_t GfxRenderingAPIOGL::ProgramCacheKey(const std::string& driverIdentity, const std::string& templateText,
                                             const CombinerFeatures& features, const GlslBuildSettings& settings,
                                             bool dualOutput) {
    // What decides the sources and their binary: the driver, the template, the generator, the
    // features and the API's settings. Nothing here needs the sources themselves.
    char identity[17];
    // Sixteen hexadecimal digits and the closing zero fill the 17 bytes exactly.
    std::snprintf(identity, sizeof identity, "%016llx",
                  static_cast<unsigned long long>(TemplateTextIdentity(templateText)));
    const std::string featureBytes = CombinerFeaturesKeyBytes(features);
    // Gives, for example, "linear filter 1 dual-source". A new field of GlslBuildSettings that
    // changes the sources must be added here, or programs built with different values would share
    // an entry.
    const std::string settingsText = std::string(settings.srgbMode ? "srgb" : "linear") + " filter " +
                                     std::to_string(settings.textureFilter) +
                                     (settings.dualSource ? " dual-source" : " single-source");
    // dualOutput is a part of its own beside the dual-source setting: the setting holds for all
    // programs of a run, while the output also depends on the features of this one.
    return ShaderDiskCacheKey({kProgramRecordTag, driverIdentity, identity, kGlslGeneratorVersion, featureBytes,
                               settingsText, dualOutput ? "dual" : "single"});
}

// Tries the disk cache first and generates the sources only on a miss. A result of 0 means that
// they did not compile or link; an exception from the generator goes through to CreateProgram.
uint32_t GfxRenderingAPIOGL::BuildProgram(const std::string& templateText, const CombinerFeatures& features,
                                          const GlslBuildSettings& settings, bool dualOutput, uint64_t combinerId,
                                          uint64_t optionFlags, size_t* floatsPerVertex) {
    const uint64_t key = ProgramCacheKey(mDriverIdentity, templateText, features, settings, dualOutput);
    // The dump switch asks for the sources of every program, also of one whose binary is cached.
    std::optional<GlslProgramSources> sources;
    if (const char* folder = Vev::Platform::EnvironmentRaw("PORT_GL_DUMP_SHADERS")) {
        sources = BuildGlslProgram(settings, features, templateText);
        char name[1024];
        // Id 0x12 with no flags gives "0000000000000012_0000000000000000.glsl" in the folder. If
        // the file cannot be opened, the dump is skipped and the build goes on.
        std::snprintf(name, sizeof name, "%s/%016llx_%016llx.glsl", folder,
                      static_cast<unsigned long long>(combinerId), static_cast<unsigned long long>(optionFlags));
        if (std::FILE* dump = std::fopen(name, "w")) {
            std::fprintf(dump, "// vertex\n%s\n// fragment\n%s\n", sources->vertex.c_str(), sources->fragment.c_str());
            std::fclose(dump);
        }
    }
    if (const GLuint program = LoadProgramBinary(key, floatsPerVertex)) {
        mBinariesLoaded++;
        return program;
    }
    if (!sources) {
        sources = BuildGlslProgram(settings, features, templateText);
    }
    const GLuint program = CompileAndLink(sources->vertex, sources->fragment, dualOutput,
                                          mBinariesUsable && !mCache.path.empty());
    // Counts attempts, so a custom shader that fails and the default one that replaces it add two.
    mProgramsCompiled++;
    if (program != 0) {
        // A failed program is not stored, and so it is tried again the next time it is asked for.
        StoreProgramBinary(key, program, sources->floatsPerVertex, sources->included);
    }
    *floatsPerVertex = sources->floatsPerVertex;
    return program;
}

// Builds the program, notes in its record where each attribute and uniform is, and leaves it
// loaded. The result is never null: a custom shader that fails gives way to the default one, and
// if that fails too the process ends.
Fast::ShaderProgram* GfxRenderingAPIOGL::CreateProgram(uint64_t combinerId, uint64_t optionFlags) {
    CombinerFeatures features;
    DecodeCombinerFeatures(combinerId, optionFlags, &features);
    // The feature is kept only if the driver can read the frame buffer in the shader, the program
    // has alpha and output is not sRGB. It is cleared before the build so that sources, cache key
    // and record agree.
    if (features.rgba16_blend_store && !(FramebufferFetchSupported() && features.alpha && !mSrgbMode)) {
        features.rgba16_blend_store = false;
    }
    const bool dualOutput = GlSwitch::DualSourceOn() && features.alpha && !features.rgba16_blend_store;
    GlslBuildSettings settings;
    settings.srgbMode = mSrgbMode;
    settings.textureFilter = mTextureFilter;
    settings.dualSource = GlSwitch::DualSourceOn();

    // A custom shader comes from archives beside the program: one that is missing or broken is
    // logged and drawn with the default template instead.
    size_t floatsPerVertex = 0;
    GLuint program = 0;
    if (const char* path = gfx_custom_shader_path(features.shader_id)) {
        const std::string templatePath = std::string(path) + ".glsl";
        if (auto text = LoadShaderText(mResources, templatePath)) {
            // Only the custom template is guarded. An exception from the default template below is
            // not caught here.
            try {
                program = BuildProgram(*text, features, settings, dualOutput, combinerId, optionFlags,
                                       &floatsPerVertex);
                if (program == 0) {
                    VEV_GL_ERROR("Custom shader {} does not compile or link; drawing with the default shader",
                                 templatePath);
                }
            } catch (const std::exception& e) {
                VEV_GL_ERROR("Custom shader {} could not be generated ({}); drawing with the default shader",
                             templatePath, e.what());
            }
        } else {
            VEV_GL_ERROR("Custom shader {} is missing; drawing with the default shader", templatePath);
        }
    }
    if (program == 0) {
        auto text = LoadShaderText(mResources, kDefaultGlslTemplate);
        if (!text) {
            DefaultTemplateFailed((std::string("Failed to load default fragment shader, missing ") +
                                   Vev::kBuiltinArchiveName + "?")
                                      .c_str());
        }
        program = BuildProgram(*text, features, settings, dualOutput, combinerId, optionFlags, &floatsPerVertex);
    }
    if (program == 0) {
        DefaultTemplateFailed("The default OpenGL shader does not compile or link");
    }

    ShaderProgram& record = mPrograms[{combinerId, optionFlags}];
    // The same id and flags may be built a second time; the record then takes the new program and
    // the old one is deleted.
    if (record.program != 0 && record.program != program) {
        glDeleteProgram(record.program);
    }
    if (mAttribProgram == &record) {
        mAttribProgram = nullptr;  // the same address now stands for another program
    }
    // A fresh record also forgets which uniform values were applied, since the new program has
    // received none of them.
    record = ShaderProgram{};
    record.program = program;

    int count = 0;
    // The calls below must follow the order of the floats in a vertex, because LoadProgram derives
    // the offsets from it. One texture clamped in S, fog and two inputs with alpha give 4 + 2 + 1
    // + 4 + 4 + 4 = 19 floats.
    auto add = [&](const char* name, int size) {
        record.attribLocations[count] = glGetAttribLocation(program, name);
        record.attribSizes[count] = static_cast<uint8_t>(size);
        count++;
    };
    add("aVtxPos", 4);
    char name[32];
    for (int t = 0; t < 2; t++) {
        if (!features.used_textures[t]) {
            continue;
        }
        std::snprintf(name, sizeof name, "aTexCoord%d", t);
        add(name, 2);
        if (features.clamp[t][0]) {
            std::snprintf(name, sizeof name, "aTexClamp%s%d", "S", t);
            add(name, 1);
        }
        if (features.clamp[t][1]) {
            std::snprintf(name, sizeof name, "aTexClamp%s%d", "T", t);
            add(name, 1);
        }
    }
    if (features.fog) {
        add("aFog", 4);
    }
    if (features.grayscale) {
        add("aGrayscaleColor", 4);
    }
    // The shader's inputs are numbered from 1, and all of them share one size: four floats if the
    // program has alpha, else three.
    for (int i = 1; i <= features.num_inputs; i++) {
        std::snprintf(name, sizeof name, "aInput%d", i);
        add(name, features.alpha ? 4 : 3);
    }
    record.numAttribs = static_cast<uint8_t>(count);
    record.numInputs = static_cast<uint8_t>(features.num_inputs);
    for (int i = 0; i < 2; i++) {
        record.usedTextures[i] = features.used_textures[i];
        record.usedMasks[i] = features.used_masks[i];
        record.usedBlend[i] = features.used_blend[i];
    }
    // The stride comes from the count that the template declared and not from the sizes added
    // above, so the template and this list of attributes have to change together.
    record.numFloats = static_cast<uint8_t>(floatsPerVertex);
    record.framebufferFetch = features.rgba16_blend_store;
    // Listed in the order of the Uniform values, which index uniformLocations. A uniform that the
    // shader does not use gets location -1, and OpenGL ignores writes to that.
    static const char* const kUniformNames[kUniformCount] = {"frame_count",   "noise_scale",    "framebuffer_height",
                                                             "prim_depth",    "texture_width",  "texture_height",
                                                             "texture_filtering"};
    for (int u = 0; u < kUniformCount; u++) {
        record.uniformLocations[u] = glGetUniformLocation(program, kUniformNames[u]);
    }

    // glUniform1i writes to the program in use, so the program must be loaded before the samplers
    // are set.
    LoadProgram(&record);

    // The place in this list is also the texture unit: textures on 0 and 1, masks on 2 and 3,
    // blends on 4 and 5. The mask of texture 1 is thus read from unit 3. Samplers keep their unit,
    // so this is done once per program.
    static const char* const kSamplers[6] = {"uTex0", "uTex1", "uTexMask0", "uTexMask1", "uTexBlend0", "uTexBlend1"};
    for (int i = 0; i < 2; i++) {
        if (record.usedTextures[i]) {
            glUniform1i(glGetUniformLocation(program, kSamplers[i]), i);
        }
        if (record.usedMasks[i]) {
            glUniform1i(glGetUniformLocation(program, kSamplers[2 + i]), 2 + i);
        }
        if (record.usedBlend[i]) {
            glUniform1i(glGetUniformLocation(program, kSamplers[4 + i]), 4 + i);
        }
    }
    return &record;
}

// Null means that this pair has not been built since the start or the last ForgetPrograms; the
// caller then uses CreateProgram.
Fast::ShaderProgram* GfxRenderingAPIOGL::LookupProgram(uint64_t combinerId, uint64_t optionFlags) {
    const auto it = mPrograms.find({combinerId, optionFlags});
    return it == mPrograms.end() ? nullptr : &it->second;
}

void GfxRenderingAPIOGL::GetProgramInputs(Fast::ShaderProgram* base, uint8_t* inputCount, bool usedTextures[2]) {
    const auto* program = static_cast<ShaderProgram*>(base);
    *inputCount = program->numInputs;
    usedTextures[0] = program->usedTextures[0];
    usedTextures[1] = program->usedTextures[1];
}

std::string GfxRenderingAPIOGL::GetProgramCacheStatus() {
    return std::string("program binary cache ") + (mBinariesUsable ? "on" : "not supported by this driver") +
           ": " + std::to_string(mBinariesLoaded) + " loaded, " + std::to_string(mProgramsCompiled) + " compiled";
}

// Skips the call if the unit is active already. This works only while every change of unit goes
// through here.
void GfxRenderingAPIOGL::ActivateUnit(int unit) {
    if (mActiveUnit != unit) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        mActiveUnit = static_cast<int8_t>(unit);
    }
}

// Restores the binding that mBoundTexture records after something else was bound for a moment.
// Without it SelectTexture could find its texture noted as bound and skip a bind that is needed. A
// negative unit means none was chosen yet, and OpenGL starts on unit 0.
void GfxRenderingAPIOGL::RebindActiveUnitTexture() {
    glBindTexture(GL_TEXTURE_2D, mBoundTexture[mActiveUnit >= 0 ? mActiveUnit : 0]);
}

uint32_t GfxRenderingAPIOGL::NewTexture() {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    // The table is indexed by OpenGL's own texture names, so it grows to the largest name handed
    // out.
    if (mTextures.size() <= texture) {
        mTextures.resize(static_cast<size_t>(texture) + 1);
    }
    // Until an upload fills it, the texture is the one white texel every API samples where a
    // texture has no image (a tile that loads nothing draws alike on all of them).
    glBindTexture(GL_TEXTURE_2D, texture);
    GiveWhiteTexel();
    RebindActiveUnitTexture();
    mTextures[texture] = TextureInfo{1, 1, 1};
    return texture;
}

void GfxRenderingAPIOGL::GiveWhiteTexel() {
    static const uint8_t kWhite[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, kWhite);
    // The filter has to be set: OpenGL's default minifying filter wants mipmaps, and a texture
    // without them would count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

void GfxRenderingAPIOGL::SelectTexture(int unit, uint32_t textureId) {
    ActivateUnit(unit);
    // Two arrays are kept on purpose: mBoundTexture mirrors what OpenGL has bound and saves calls,
    // while mSelectedTexture is what uploads, sampler settings and draw uniforms refer to.
    if (mBoundTexture[unit] != textureId) {
        glBindTexture(GL_TEXTURE_2D, textureId);
        mBoundTexture[unit] = textureId;
    }
    mSelectedTexture[unit] = textureId;
    mCurrentUnit = static_cast<uint8_t>(unit);
}

void GfxRenderingAPIOGL::UploadTexture(const uint8_t* rgba8, uint32_t width, uint32_t height) {
    // An empty image changes nothing: the texture keeps what it had, which is the white texel if
    // nothing was uploaded before.
    if (width == 0 || height == 0) {
        return;
    }
    const uint32_t texture = mSelectedTexture[mCurrentUnit];
    if (mTextures.size() <= texture) {
        mTextures.resize(static_cast<size_t>(texture) + 1);
    }
    TextureInfo& info = mTextures[texture];
    // An image of the same size goes into the storage that exists; another size needs new storage
    // and updates the table. Both calls act on the texture bound to the active unit, so
    // SelectTexture has to come before the upload.
    if (info.width == width && info.height == height) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA,
                        GL_UNSIGNED_BYTE, rgba8);
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, rgba8);
        info.width = static_cast<uint16_t>(width);
        info.height = static_cast<uint16_t>(height);
    }
}

void GfxRenderingAPIOGL::SetSamplerParameters(int unit, bool linear, uint32_t wrapS, uint32_t wrapT) {
    ActivateUnit(unit);
    // The hardware filters only in mode 1. In another mode a texture that asks for linear is still
    // fetched with nearest, and pointSampled = 0 below tells the shader, through
    // texture_filtering, that smoothing was wanted.
    const GLint filter = linear && mTextureFilter == 1 ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    const uint32_t texture = mSelectedTexture[unit];
    if (mTextures.size() <= texture) {
        mTextures.resize(static_cast<size_t>(texture) + 1);
    }
    mTextures[texture].pointSampled = linear ? 0 : 1;
    static const GLint kWrap[4] = {GL_REPEAT, GL_MIRRORED_REPEAT, GL_CLAMP_TO_EDGE, GL_MIRROR_CLAMP_TO_EDGE};
    // A value above 3 is passed as 0, which OpenGL refuses: that axis keeps its mode.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapS <= 3 ? kWrap[wrapS] : 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapT <= 3 ? kWrap[wrapT] : 0);
}

// Only notes the wish, as SetDecalMode and SetUseAlpha do; DrawTriangles compares it with what was
// applied last and calls OpenGL if something differs. Several changes between two draws thus cost
// one.
void GfxRenderingAPIOGL::SetDepthTestAndMask(bool depthTest, bool depthWrite) {
    mDepthTest = depthTest;
    mDepthWrite = depthWrite;
}

void GfxRenderingAPIOGL::SetDecalMode(bool decal) {
    mDecal = decal;
}

void GfxRenderingAPIOGL::SetViewport(int x, int y, int width, int height) {
    glViewport(x, y, width, height);
}

void GfxRenderingAPIOGL::SetScissor(int x, int y, int width, int height) {
    glScissor(x, y, width, height);
}

void GfxRenderingAPIOGL::SetUseAlpha(bool useAlpha) {
    mUseAlpha = useAlpha;
}

uint32_t GfxRenderingAPIOGL::CurrentFramebufferHeight() const {
    return mCurrentFramebuffer < mFramebuffers.size() ? mFramebuffers[mCurrentFramebuffer].height : 0;
}

// Has to run before ApplyDecalOffset: it recognises a decal change by comparing with
// mAppliedDecal, which that method then updates. In the other order the depth function would keep
// its old value.
void GfxRenderingAPIOGL::ApplyDepthState() {
    // The function depends on the decal request as well, so a decal change alone re-chooses it.
    const bool changed = mDepthTest != mAppliedDepthTest || mDepthWrite != mAppliedDepthWrite ||
                         (mDepthTest && mDecal != mAppliedDecal);
    if (!changed) {
        return;
    }
    mAppliedDepthTest = mDepthTest;
    mAppliedDepthWrite = mDepthWrite;
    // OpenGL writes no depth while the depth test is disabled, so the test may be turned off only
    // if neither testing nor writing is wanted.
    if (!mDepthTest && !mDepthWrite) {
        glDisable(GL_DEPTH_TEST);
        return;
    }
    glEnable(GL_DEPTH_TEST);
    glDepthMask(mDepthWrite ? GL_TRUE : GL_FALSE);
    // Writing without testing is done with a test that always passes. A decal lies at the depth of
    // the surface below it, so it must also pass when equal; other draws must be nearer.
    glDepthFunc(mDepthTest ? (mDecal ? GL_LEQUAL : GL_LESS) : GL_ALWAYS);
}

void GfxRenderingAPIOGL::ApplyDecalOffset() {
    if (!mDecal) {
        // Turning the offset off is done once, at the first draw without decal, and later draws
        // return at once.
        if (mAppliedDecal != 0) {
            mAppliedDecal = 0;
            glPolygonOffset(0.0f, 0.0f);
            glDisable(GL_POLYGON_OFFSET_FILL);
        }
        return;
    }
    // The offset depends on the zfighting mode and the current frame buffer's height: a change of
    // either recomputes it.
    const int32_t mode = Vev::ReadSetting(mCvars.get(), Vev::FrameworkSetting::kZFightingMode);
    const bool inTable = mCurrentFramebuffer < mFramebuffers.size();
    const uint32_t height = CurrentFramebufferHeight();
    if (mAppliedDecal == 1 && mode == mAppliedZFightingMode && height == mAppliedOffsetHeight &&
        mCurrentFramebuffer == mAppliedOffsetFramebuffer) {
        return;
    }
    mAppliedDecal = 1;
    mAppliedZFightingMode = mode;
    mAppliedOffsetHeight = height;
    mAppliedOffsetFramebuffer = mCurrentFramebuffer;
    float factor = -2.0f;
    // At a height of 480, mode 2 gives -4.8 and mode 1 gives -4; any other mode, or a frame buffer
    // outside the table, keeps -2. Negative values pull the decal towards the viewer.
    if (inTable && mode == 2) {
        factor = static_cast<float>(height) / -100.0f;
    } else if (inTable && mode == 1) {
        factor = static_cast<float>(height) / -120.0f;
    }
    glPolygonOffset(factor, -2.0f);
    glEnable(GL_POLYGON_OFFSET_FILL);
}

// Sends only the values that differ from those this program received last. They are remembered per
// program because OpenGL stores uniforms in the program object, where they survive a switch to
// another one. The current program must be the one in use.
void GfxRenderingAPIOGL::SetDrawUniforms() {
    ShaderProgram* program = mCurrentProgram;
    ShaderProgram::Applied& a = program->applied;
    // Read before the flag is set: at the first draw after a build, every value is sent whatever
    // the record happens to hold.
    const bool fresh = !a.valid;
    a.valid = true;
    // Compared by their bits, so that a value that is not a number is set once, not every draw.
    auto setFloat = [&](Uniform which, float value, float& applied) {
        if (fresh || std::memcmp(&value, &applied, sizeof value) != 0) {
            glUniform1f(program->uniformLocations[which], value);
            applied = value;
        }
    };
    setFloat(kNoiseScale, mNoiseScale, a.noiseScale);
    setFloat(kFramebufferHeight, static_cast<float>(CurrentFramebufferHeight()), a.framebufferHeight);
    setFloat(kPrimDepth, mPrimDepth, a.primDepth);
    // Size and filter are of use only to a program that samples a texture; both units are sent
    // together because each uniform is an array of two.
    if (program->usedTextures[0] || program->usedTextures[1]) {
        GLint filtering[2];
        GLint width[2];
        GLint height[2];
        for (int i = 0; i < 2; i++) {
            const uint32_t texture = mSelectedTexture[i];
            const TextureInfo info = texture < mTextures.size() ? mTextures[texture] : TextureInfo{};
            // A unit whose texture has no image (none was uploaded) is point-sampled.
            filtering[i] = info.width == 0 ? 1 : info.pointSampled;
            width[i] = info.width;
            height[i] = info.height;
        }
        auto setPair = [&](Uniform which, const GLint (&value)[2], int32_t (&applied)[2]) {
            if (fresh || value[0] != applied[0] || value[1] != applied[1]) {
                glUniform1iv(program->uniformLocations[which], 2, value);
                applied[0] = value[0];
                applied[1] = value[1];
            }
        };
        setPair(kTextureFiltering, filtering, a.filtering);
        setPair(kTextureWidth, width, a.width);
        setPair(kTextureHeight, height, a.height);
    }
}

void GfxRenderingAPIOGL::DrawTriangles(float buffer[], size_t floatCount, size_t triangleCount) {
    if (mCurrentProgram == nullptr) {
        return;
    }
    // A program that reads the frame buffer itself does its blending in the shader, so OpenGL's
    // blending must stay off or it would be applied twice.
    const uint8_t blend = mUseAlpha && !mCurrentProgram->framebufferFetch ? 1 : 0;
    if (blend != mAppliedBlend) {
        blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        mAppliedBlend = blend;
    }
    // Depth clears that were put off are carried out before the first draw that tests or writes
    // depth. A draw that does neither leaves them waiting.
    if ((mDepthTest || mDepthWrite) && !mPendingDepthClears.empty()) {
        ClearPendingDepth(mCurrentFramebuffer);
    }
    ApplyDepthState();
    ApplyDecalOffset();
    SetDrawUniforms();
    // Giving the buffer new contents as a whole lets the driver take fresh memory instead of
    // waiting until the GPU has finished with the previous draw.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(floatCount * sizeof(float)), buffer, GL_STREAM_DRAW);
    // The caller's float count has to be three vertices per triangle times the program's floats:
    // two triangles with 12 floats per vertex need 72.
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(3 * triangleCount));
    if (mCurrentFramebuffer < mFramebuffers.size()) {
        // Marks the picture as changed, so that whoever noted an earlier version, as EndFrame does
        // for the window, can tell that it is out of date.
        mFramebuffers[mCurrentFramebuffer].colorVersion++;
    }
}

// Needs a current OpenGL context and has to come before any other call that draws or creates
// something. It throws if the driver lacks what the API cannot do without; a missing binary cache
// merely leads to compiling.
void GfxRenderingAPIOGL::Init() {
    const GLenum glew = glewInit();
    if (glew != GLEW_OK) {
        throw std::runtime_error(std::string("OpenGL: the entry points could not be loaded (glewInit: ") +
                                 reinterpret_cast<const char*>(glewGetErrorString(glew)) +
                                 "); an OpenGL context on SDL's X11 (GLX) driver is needed");
    }
    // What every frame needs: frame-buffer objects with blits and multisampling, shaders with
    // dual-source output. Without them the calls would go through null pointers.
    if (glGenFramebuffers == nullptr || glBlitFramebuffer == nullptr || glRenderbufferStorageMultisample == nullptr ||
        glCreateShader == nullptr || glGenBuffers == nullptr ||
        (GlSwitch::DualSourceOn() && glBindFragDataLocationIndexed == nullptr)) {
        throw std::runtime_error("OpenGL: the driver lacks frame-buffer objects, blits or shaders (" +
                                 GlString(GL_RENDERER) + " " + GlString(GL_VERSION) + ")");
    }
    glGenBuffers(1, &mVertexBuffer);
    // Left bound from here on, since LoadProgram's attribute pointers and DrawTriangles' uploads
    // both refer to the buffer bound here.
    glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer);
    // The default texture, which a unit samples before any texture is chosen for it, is a texture
    // without an image too: the same white texel, point-sampled, so that such a sample takes the
    // driver's plain path (an incomplete texture takes its slowest one).
    glBindTexture(GL_TEXTURE_2D, 0);
    GiveWhiteTexel();
    if (mTextures.empty()) {
        mTextures.resize(1);
    }
    mTextures[0] = TextureInfo{1, 1, 1};
    // Geometry beyond the near or far plane is kept, with its depth clamped to the range, instead
    // of being cut off.
    glEnable(GL_DEPTH_CLAMP);
    glDepthFunc(GL_LEQUAL);
    if (GlSwitch::DualSourceOn()) {
        // Colour is weighted by the alpha of the shader's second output, while alpha itself adds
        // up in the usual way from the first: 0.5 drawn over 0.5 gives 0.5 + 0.5 * 0.5 = 0.75.
        glBlendFuncSeparate(GL_SRC1_ALPHA, GL_ONE_MINUS_SRC1_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    if (mFramebuffers.empty()) {
        // Entry 0 stands for the window, so frame buffers created later never get that index.
        mFramebuffers.push_back(Framebuffer{});
    }
    // A small frame buffer with nothing but depth and stencil, set up once even if Init runs
    // again. It begins with room for one pixel, and mDepthReadWidth records that.
    if (mDepthReadFbo == 0) {
        glGenRenderbuffers(1, &mDepthReadRenderbuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, mDepthReadRenderbuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, 1, 1);
        glGenFramebuffers(1, &mDepthReadFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, mDepthReadFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, mDepthReadRenderbuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        mDepthReadWidth = 1;
    }
    glGetIntegerv(GL_MAX_SAMPLES, &mMaxMsaa);

    GLint formats = 0;
    const bool entryPoints = (GLEW_VERSION_4_1 || GLEW_ARB_get_program_binary) && glProgramBinary != nullptr &&
                             glGetProgramBinary != nullptr && glProgramParameteri != nullptr;
    if (entryPoints) {
        // A driver may offer the entry points and still support no format at all; binaries are
        // used only if it reports at least one.
        glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    }
    mBinariesUsable = entryPoints && formats > 0;
    if (mBinariesUsable) {
        ShaderDiskCacheOpen(mCache, "opengl");
        // Part of every cache key: after a change of driver or graphics card the old binaries are
        // no longer found. Without usable binaries no key leads anywhere, so it stays empty.
        mDriverIdentity = GlString(GL_VENDOR) + "\n" + GlString(GL_RENDERER) + "\n" + GlString(GL_VERSION) + "\n";
    }
    if (Vev::Platform::EnvironmentHas("PORT_TRACE_SHADER_CACHE")) {
        std::fprintf(stderr, "[shader-cache] OpenGL program binaries %s\n", mBinariesUsable ? "supported" : "unavailable");
    }
    SetGlslIncludeResources(mResources);
    mInitialized = true;
}

void GfxRenderingAPIOGL::OnResize() {}

void GfxRenderingAPIOGL::StartFrame() {
    // The new count reaches a program when LoadProgram is next called for it.
    mFrameCount++;
}

void GfxRenderingAPIOGL::EndFrame() {
    if (GlSwitch::Check()) {
        // OpenGL may hold several errors, so they are read until none is left; those beyond the
        // print limit are still removed.
        for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
            if (gGlErrorLines < 20) {
                gGlErrorLines++;
                std::fprintf(stderr, "[gl] error 0x%04x\n", error);
            }
        }
    }
    glFlush();
    if (!mFramebuffers.empty()) {
        // The next picture goes into another buffer of the window, unless the present keeps this
        // one: what the window holds stays known only while nothing but the resolves wrote it.
        Framebuffer& window = mFramebuffers[0];
        // Has to be decided before the version goes up. If the window is at 7 and was noted at 7,
        // both move to 8 and the picture still counts as held. If it was noted at 6, something
        // else has written since, so the next present must be whole.
        const bool held = mWindowHeld >= 0 && mWindowHeldAt == window.colorVersion;
        window.colorVersion++;
        if (held) {
            mWindowHeldAt = window.colorVersion;
        } else {
            mWindowHeld = -1;
            if (mPresent) {
                mPresent->AddWhole();
            }
        }
    }
}

void GfxRenderingAPIOGL::AfterFrame() {}

uintptr_t GfxRenderingAPIOGL::GetFramebufferTexture(int id) {
    // An index outside the table throws std::out_of_range; a negative id does too, since the cast
    // makes it huge.
    return mFramebuffers.at(static_cast<size_t>(id)).colorTexture;
}

void GfxRenderingAPIOGL::DeleteTexture(uint32_t textureId) {
    // The table entry is left in place. OpenGL may hand out the same name again, and NewTexture
    // then overwrites the entry.
    glDeleteTextures(1, &textureId);
    // OpenGL unbinds a deleted texture from every unit; the binding cache follows.
    for (uint32_t& bound : mBoundTexture) {
        if (bound == textureId) {
            bound = 0;
        }
    }
}

void GfxRenderingAPIOGL::SetTextureFilter(int mode) {
    // Cached textures had their samplers set for the old mode, so they are dropped. Programs are
    // looked up by id and flags alone, and those already built keep the old filter until
    // ForgetPrograms.
    gfx_texture_cache_clear();
    mTextureFilter = mode;
}

int GfxRenderingAPIOGL::GetTextureFilter() {
    return mTextureFilter;
}

void GfxRenderingAPIOGL::EnableSrgbMode() {
    // Read when a program is created, so programs that exist already keep their linear output.
    mSrgbMode = true;
}

uintptr_t GfxRenderingAPIOGL::GetGuiTextureHandle(uint32_t textureId) {
    return textureId;
}

void GfxRenderingAPIOGL::SetPrimDepth(float depth) {
    // A value that is not a number counts as a change each time, because it equals nothing, not
    // even itself. SetDrawUniforms passes the depth on at the next draw.
    if (depth != mPrimDepth || std::isnan(depth) || std::isnan(mPrimDepth)) {
        mPrimDepth = depth;
        mPrimDepthChanged = true;
    }
}

}  // namespace Fast

/*
 * Gives the OpenGL tests a working API object, drawing and read-back shortcuts, and a way to run a
 * scenario in a fresh process. A Harness opens a window, writes a small archive of custom shaders
 * and builds the API on top; the drawing and reading helpers then work on such an API. RunChild
 * starts this same executable again with a scenario name, the key RunChildScenario looks up among
 * those registered. The two gfx_ functions at the end use the shared map and counter defined
 * first.
 */
#include "GlTestSupport.h"

#include <GL/glew.h>

#include <cstdio>
#include <fstream>
#include <sys/wait.h>
#include <sstream>
#include <unistd.h>

#include "fast/Interpreter.h"
#include "vev/config/ConsoleVariable.h"
#include "vev/resource/BuiltinArchive.h"
#include "vev/resource/ResourceManager.h"

namespace GlTest {

std::map<uint16_t, std::string>& CustomShaders() {
    static std::map<uint16_t, std::string> shaders;
    return shaders;
}

int& TextureCacheClears() {
    static int clears = 0;
    return clears;
}

std::string DefaultTemplateText() {
    std::ifstream in(NORVANE_SOURCE_DIR "/assets/builtin/shaders/opengl/default.shader.glsl", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

Harness::Harness(int width, int height) : window(Testing::SdlTestWindow::Api::OpenGL, width, height) {
    // A child scenario's caller reads its standard output: without a window it says why there.
    if (!window.Ok()) {
        std::printf("no OpenGL window: %s\n", window.Error().c_str());
        std::fflush(stdout);
    }
    // The running number keeps several harnesses of one process apart, the process id keeps
    // parallel processes apart.
    static int count = 0;
    folder = std::filesystem::temp_directory_path() /
             ("norvane-gl-archive-" + std::to_string(getpid()) + "-" + std::to_string(count++));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "shaders" / "custom");
    std::string half = DefaultTemplateText();
    const std::string anchor = "@if(o_prim_depth) gl_FragDepth = prim_depth;";
    // Replacing zero characters inserts the line ahead of the anchor. The anchor has to stay in
    // the default template: when find misses it, replace throws std::out_of_range.
    half.replace(half.find(anchor), 0, "@{vOutColor}.rgb = @{vOutColor}.rgb * 0.5; // tinted custom shader\n");
    std::ofstream(folder / "shaders/custom/tinted.glsl", std::ios::binary) << half;
    std::ofstream(folder / "shaders/custom/broken.glsl", std::ios::binary)
        << "@facet(type='fragment')\n@{GLSL_VERSION}\nthis is not GLSL\n";
    std::ofstream(folder / "shaders/custom/bad-template.glsl", std::ios::binary)
        << "@facet(type='fragment')\n@{no_such_variable}\n";
    resources = std::make_shared<Vev::ResourceManager>(nullptr);
    resources->SetBuiltInArchive(Vev::kBuiltinArchiveName, Vev::GetBuiltinArchiveData(), Vev::GetBuiltinArchiveSize());
    nlohmann::json args = {{"archivePaths", std::vector<std::string>{folder.string()}}};
    resources->Init(args);
    cvars = std::make_shared<Vev::ConsoleVariable>(nullptr);
    api = std::make_unique<Fast::GfxRenderingAPIOGL>(cvars, resources);
}

Harness::~Harness() {
    // The API goes first, while the window member still exists, since members are destroyed only
    // after this body. The error code overload below keeps a failed removal from throwing out of
    // the destructor.
    api.reset();
    resources.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}


void DrawQuad(Fast::GfxRenderingAPIOGL& api, uint64_t combinerId, uint64_t optionFlags, const VertexValues& values,
              float x0, float y0, float x1, float y1) {
    Fast::ShaderProgram* program = api.LookupProgram(combinerId, optionFlags);
    if (program == nullptr) {
        // No LoadProgram follows here: the draw relies on CreateProgram leaving the new program
        // loaded.
        program = api.CreateProgram(combinerId, optionFlags);
    } else {
        api.LoadProgram(program);
    }
    std::vector<float> floats = QuadFloats(combinerId, optionFlags, values, x0, y0, x1, y1);
    api.DrawTriangles(floats.data(), floats.size(), 2);
}

int MakeTarget(Fast::GfxRenderingAPIOGL& api, uint32_t width, uint32_t height, uint32_t msaa, bool upsideDown,
               bool depth) {
    const int id = api.CreateFramebuffer();
    api.UpdateFramebufferParameters(id, width, height, msaa, upsideDown, true, depth, true);
    api.StartDrawToFramebuffer(id, 1.0f);
    api.SetViewport(0, 0, static_cast<int>(width), static_cast<int>(height));
    api.SetScissor(0, 0, static_cast<int>(width), static_cast<int>(height));
    return id;
}

std::vector<uint16_t> Read5551(Fast::GfxRenderingAPIOGL& api, int id) {
    const auto& fb = api.GetFramebufferRecord(id);
    std::vector<uint16_t> pixels(static_cast<size_t>(fb.width) * fb.height);
    api.ReadFramebufferPixels(id, fb.width, fb.height, pixels.data());
    return pixels;
}

std::array<uint8_t, 4> ReadRgba8(Fast::GfxRenderingAPIOGL& api, int id, int x, int y) {
    const auto& fb = api.GetFramebufferRecord(id);
    GLint previous = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fb.fbo);
    std::array<uint8_t, 4> pixel{};
    // y counts from the top of the image, while OpenGL rows count from the bottom: at height 240,
    // y 0 reads row 239. For an upside-down target the row is y itself.
    const int row = fb.upsideDown ? y : static_cast<int>(fb.height) - 1 - y;
    glReadPixels(x, row, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previous));
    return pixel;
}

// Drops the low three bits of each channel: 255, 128, 0 with alpha gives 31 << 11 | 16 << 6 | 0 |
// 1 = 0xFC01.
uint16_t To5551(uint8_t r, uint8_t g, uint8_t b, bool alpha) {
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 3) << 6) | ((b >> 3) << 1) | (alpha ? 1 : 0));
}

namespace {
// A function-local static exists as soon as it is first asked for, so scenarios can be registered
// during static initialisation in any order.
std::map<std::string, ChildScenario>& Scenarios() {
    static std::map<std::string, ChildScenario> scenarios;
    return scenarios;
}
}  // namespace

bool RegisterChildScenario(const char* name, ChildScenario scenario) {
    Scenarios()[name] = scenario;
    return true;
}

int RunChildScenario(const std::string& name) {
    const auto it = Scenarios().find(name);
    if (it == Scenarios().end()) {
        std::fprintf(stderr, "no child scenario %s\n", name.c_str());
        return 3;
    }
    const int code = it->second();
    std::fflush(stdout);
    return code;
}

// The caller's exit code is left untouched when the executable path or the pipe cannot be had; the
// answer is then empty.
std::string RunChild(const std::string& scenario, const std::vector<std::string>& environment, int* exitCode,
                     bool withStandardError) {
    char self[4096] = {};
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) {
        return {};
    }
    std::string command = "env";
    for (const std::string& entry : environment) {
        command += " '" + entry + "'";
    }
    command += " '" + std::string(self, static_cast<size_t>(length)) + "' --gl-child=" + scenario;
    if (withStandardError) {
        command += " 2>&1";
    }
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return {};
    }
    std::string output;
    char buffer[512];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) {
        output.append(buffer, n);
    }
    // Closed only after reading to the end, and it waits for the child; a status that is not a
    // normal exit becomes -1.
    const int status = pclose(pipe);
    if (exitCode != nullptr) {
        *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    return output;
}

}  // namespace GlTest

// The interpreter's services, answered from the tests' own registrations.
namespace Fast {
// The pointer belongs to the string in the map and lasts only until that entry is changed or
// removed; an unknown id gives null.
const char* gfx_custom_shader_path(uint16_t shaderId) {
    const auto& shaders = GlTest::CustomShaders();
    const auto it = shaders.find(shaderId);
    return it == shaders.end() ? nullptr : it->second.c_str();
}
void gfx_texture_cache_clear() {
    GlTest::TextureCacheClears()++;
}
}  // namespace Fast

#pragma once

// A real OpenGL rendering API for the tests and the benchmark: a hidden SDL window with its
// context, the built-in archive (which carries the default template) and a small folder archive
// for custom shaders, console variables, and helpers to build vertices and read pixels back.

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fast/CombinerFeatures.h"
#include "fast/GfxRenderingAPIOGL.h"
#include "testing/QuadVertices.h"
#include "testing/SdlTestWindow.h"

namespace Vev {
class ConsoleVariable;
class ResourceManager;
}  // namespace Vev

namespace GlTest {

// Custom shader paths by id, as the interpreter would have registered them; and how often the
// API emptied the texture cache.
std::map<uint16_t, std::string>& CustomShaders();
int& TextureCacheClears();

// The default template's text, read from the source tree.
std::string DefaultTemplateText();

// The custom shaders that every harness's folder archive carries: "shaders/custom/tinted" (the
// default template with its colour output halved, marked "tinted custom shader"),
// "shaders/custom/broken" (no GLSL) and "shaders/custom/bad-template" (a template error).
class Harness {
  public:
    explicit Harness(int width = 64, int height = 64);
    ~Harness();

    bool Ok() const { return window.Ok(); }

    Testing::SdlTestWindow window;
    std::filesystem::path folder;  // the folder archive
    std::shared_ptr<Vev::ResourceManager> resources;
    std::shared_ptr<Vev::ConsoleVariable> cvars;
    std::unique_ptr<Fast::GfxRenderingAPIOGL> api;
};

// The value of each vertex attribute of a test draw, and its quad's floats.
using VertexValues = Testing::QuadVertex;
using Testing::QuadFloats;

// Draws a quad with a new program of the pair on the current frame buffer.
void DrawQuad(Fast::GfxRenderingAPIOGL& api, uint64_t combinerId, uint64_t optionFlags, const VertexValues& values,
              float x0 = -1, float y0 = -1, float x1 = 1, float y1 = 1);

// A frame buffer of the API, drawn into and with viewport and scissor set to its size.
int MakeTarget(Fast::GfxRenderingAPIOGL& api, uint32_t width, uint32_t height, uint32_t msaa = 1,
               bool upsideDown = false, bool depth = true);

// RGBA5551 read-back of a whole frame buffer, top row first.
std::vector<uint16_t> Read5551(Fast::GfxRenderingAPIOGL& api, int id);
// The RGBA8 pixel at (x, y), y from the top, straight from OpenGL (single-sampled frame buffers).
std::array<uint8_t, 4> ReadRgba8(Fast::GfxRenderingAPIOGL& api, int id, int x, int y);
uint16_t To5551(uint8_t r, uint8_t g, uint8_t b, bool alpha);

// Scenarios of child processes: registered by name, run by "--gl-child=<name>" (see
// gl_test_main.cpp); each prints its findings on standard output and answers its exit code.
using ChildScenario = int (*)();
bool RegisterChildScenario(const char* name, ChildScenario scenario);
int RunChildScenario(const std::string& name);
// Runs this program again with one scenario and extra environment entries ("NAME=value");
// answers what it printed (on standard error too when asked).
std::string RunChild(const std::string& scenario, const std::vector<std::string>& environment, int* exitCode = nullptr,
                     bool withStandardError = false);

}  // namespace GlTest

// Windows only: the pictures that the OpenGL and Vulkan tests read back, drawn through the
// Direct3D 11 API (under Wine: its Direct3D on Mesa's llvmpipe under Xvfb) and held to the same
// values within the tolerance those tests give a filtered pixel: one step of each 5-bit colour
// channel, the alpha bit equal. (Direct3D 11 rounds a read-back to 5 bits by scaling where OpenGL
// drops the low bits, so a channel between two steps can come out one lower.) Shade, textured and filtered programs, combiners,
// depth, scissor and frame-buffer copies through the API; the shared textured scenes through the
// display-list interpreter (the second with textures that have no image). With NORVANE_SHOT_DIR
// set, the first scene's picture is written there as "direct3d11-scene.png";
// docs/screenshots/textured-scene-opengl-vulkan-direct3d11.png puts it beside the same scene from
// VulkanInterpreter.TexturedListReadsBackTheOpenGLValues (NORVANE_SHOT_DIR) and the OpenGL child
// --gl-child=interpreter-draws (NORVANE_SHOT_PATH), pixel for pixel the same.
#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <tuple>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "D3D11Refused.h"
#include "Dx11TestHarness.h"
#include "fast/CombinerFeatures.h"
#include "fast/Interpreter.h"
#include "testing/CombinerCases.h"
#include "testing/FakeWindowBackend.h"
#include "testing/QuadVertices.h"
#include "testing/TexturedScene.h"

namespace {

using namespace Testing::CombinerOption;
using Testing::CombinerCycle;

const uint64_t kShade = CombinerCycle(0, Fast::SHADER_0, Fast::SHADER_0, Fast::SHADER_0, Fast::SHADER_INPUT_1);
const uint64_t kTexShade =
    CombinerCycle(0, Fast::SHADER_TEXEL0, Fast::SHADER_0, Fast::SHADER_INPUT_1, Fast::SHADER_0);
const uint64_t kNone = kNoCustomShader;

struct Channels {
    int r, g, b, a;  // 5-bit colour, 1-bit alpha
};
Channels Split(uint16_t p) {
    return {p >> 11, (p >> 6) & 31, (p >> 1) & 31, p & 1};
}
// The RGBA5551 value of an 8-bit colour, as the read-backs round it.
uint16_t To5551(int r, int g, int b, bool a) {
    return Testing::Rgba5551(static_cast<uint32_t>(r >> 3), static_cast<uint32_t>(g >> 3), static_cast<uint32_t>(b >> 3), a);
}

using Vertex = Testing::QuadVertex;

// A pixel within one step of each colour channel of the expected one, with its alpha bit.
testing::AssertionResult Near5551(uint16_t got, uint16_t want) {
    const Channels g = Split(got), w = Split(want);
    if (std::abs(g.r - w.r) <= 1 && std::abs(g.g - w.g) <= 1 && std::abs(g.b - w.b) <= 1 && g.a == w.a) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "got r " << g.r << " g " << g.g << " b " << g.b << " a " << g.a
                                       << ", want r " << w.r << " g " << w.g << " b " << w.b << " a " << w.a;
}

#define DX11_HARNESS(h, ...)                                                               \
    if (std::getenv("NORVANE_WINE_DISPLAY") == nullptr && std::getenv("DISPLAY") == nullptr) { \
        D3D11_REFUSED("no display for the window");                                        \
    }                                                                                      \
    Dx11Test::Harness h{__VA_ARGS__};                                                      \
    if (!h.refused.empty()) {                                                              \
        D3D11_REFUSED("the system refused the Direct3D 11 start-up: " << h.refused);       \
    }

// The API with helpers for frames, targets, draws and read-backs.
struct Draws {
    explicit Draws(Fast::GfxRenderingAPIDX11& a) : api(a) {}

    void Begin() { api.StartFrame(); }
    void End() { api.EndFrame(); }
    int Target(uint32_t width, uint32_t height, uint32_t msaa = 1, bool depth = true) {
        const int id = api.CreateFramebuffer();
        api.UpdateFramebufferParameters(id, width, height, msaa, false, true, depth, true);
        return id;
    }
    // Makes the frame buffer current with viewport and scissor over all of it.
    void DrawTo(int id, int width, int height) {
        api.StartDrawToFramebuffer(id, 1.0f);
        api.SetViewport(0, 0, width, height);
        api.SetScissor(0, 0, width, height);
    }
    void Program(uint64_t combinerId, uint64_t optionFlags) {
        Fast::ShaderProgram* p = api.LookupProgram(combinerId, optionFlags);
        if (p == nullptr) {
            p = api.CreateProgram(combinerId, optionFlags);
        }
        api.LoadProgram(p);
    }
    void Quad(uint64_t combinerId, uint64_t optionFlags, const Vertex& v, float x0 = -1, float y0 = -1, float x1 = 1,
              float y1 = 1) {
        Program(combinerId, optionFlags);
        std::vector<float> floats = Testing::QuadFloats(combinerId, optionFlags, v, x0, y0, x1, y1);
        api.DrawTriangles(floats.data(), floats.size(), 2);
    }
    uint32_t Texture(int unit, const std::vector<uint8_t>& rgba, uint32_t width, uint32_t height, bool linear) {
        const uint32_t t = api.NewTexture();
        api.SelectTexture(unit, t);
        api.UploadTexture(rgba.data(), width, height);
        api.SetSamplerParameters(unit, linear, 2, 2);
        return t;
    }
    std::vector<uint16_t> Read(int id, uint32_t width, uint32_t height) {
        std::vector<uint16_t> pixels(static_cast<size_t>(width) * height, 0xABCD);
        api.ReadFramebufferPixels(id, width, height, pixels.data());
        return pixels;
    }

    Fast::GfxRenderingAPIDX11& api;
};

// A shade-only and a textured program (texture times shade, clamped), point sampled, linear and
// three-point, into an off-screen target: the values the Vulkan test holds the same draws to.
TEST(Dx11Pictures, ShadeTexturedAndFilteredProgramsReadBackTheOpenGLValues) {
    DX11_HARNESS(h, 160, 120);
    Draws d(*h.api);
    const std::vector<uint8_t> redGreen = {255, 0, 0, 255, 0, 255, 0, 255};
    Vertex tex;
    tex.color[1] = 0.6f;  // the shade scales green to 153
    tex.clampS = 0.75f;
    tex.clampT = 0.5f;
    const uint64_t clamped = kNone | kClamp(0, 0) | kClamp(0, 1);
    struct Case {
        const char* what;
        int filterMode;  // the API's texture filter: 0 three-point, 1 linear
        bool linear;     // the sampler parameters' wish
        bool blends;     // pixels 7 and 8 mix the two texels
    };
    const Case cases[] = {
        {"point sampled", 0, false, false},
        {"three-point", 0, true, true},
        {"linear", 1, true, true},
    };
    const int target = d.Target(16, 8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.api->SetTextureFilter(c.filterMode);
        h.api->ForgetPrograms();
        d.Begin();
        d.DrawTo(target, 16, 8);
        ASSERT_TRUE(h.api->ClearFramebufferColor(0, 0, 0, 1));
        d.Texture(0, redGreen, 2, 1, c.linear);
        d.Quad(kTexShade, clamped | (c.linear ? kFiltered : 0), tex);
        Vertex shade;
        shade.color[0] = 200 / 255.0f, shade.color[1] = 100 / 255.0f, shade.color[2] = 40 / 255.0f;
        d.Quad(kShade, kNone, shade, -1, 0.5f, 1, 1);  // the top quarter: rows 0 and 1
        const auto pixels = d.Read(target, 16, 8);
        d.End();
        EXPECT_TRUE(Near5551(pixels[0], To5551(200, 100, 40, true)));
        EXPECT_TRUE(Near5551(pixels[16 + 15], To5551(200, 100, 40, true)));
        EXPECT_TRUE(Near5551(pixels[4 * 16 + 0], To5551(255, 0, 0, true)));
        EXPECT_TRUE(Near5551(pixels[4 * 16 + 15], To5551(0, 153, 0, true)));
        const Channels left = Split(pixels[4 * 16 + 7]), right = Split(pixels[4 * 16 + 8]);
        if (c.blends) {
            // 9/16 of the nearer texel: red 143 and green 67 (after the shade) at pixel 7.
            EXPECT_NEAR(left.r, 143 >> 3, 1);
            EXPECT_NEAR(left.g, 67 >> 3, 1);
            EXPECT_NEAR(right.r, 111 >> 3, 1);
            EXPECT_NEAR(right.g, 86 >> 3, 1);
        } else {
            EXPECT_TRUE(Near5551(pixels[4 * 16 + 7], To5551(255, 0, 0, true)));
            EXPECT_TRUE(Near5551(pixels[4 * 16 + 8], To5551(0, 153, 0, true)));
        }
    }
    h.api->SetTextureFilter(0);
    h.api->ForgetPrograms();

    // Combiners: two cycles (a white texel times shade input 1, then that times shade input 2:
    // 128 x 128 / 255), and fog half-way to black over a white shade.
    struct Combined {
        const char* what;
        uint64_t combinerId, optionFlags;
        uint16_t expected;
    };
    const uint64_t twoCycles = CombinerCycle(0, Fast::SHADER_TEXEL0, Fast::SHADER_0, Fast::SHADER_INPUT_1, Fast::SHADER_0) |
                               CombinerCycle(1, Fast::SHADER_COMBINED, Fast::SHADER_0, Fast::SHADER_INPUT_2, Fast::SHADER_0);
    const Combined combined[] = {
        {"two cycles", twoCycles, kNone | kTwoCycle, To5551(64, 0, 0, true)},
        {"fog", kShade, kNone | kFog, To5551(128, 128, 128, true)},
    };
    for (const Combined& c : combined) {
        SCOPED_TRACE(c.what);
        d.Begin();
        d.DrawTo(target, 16, 8);
        ASSERT_TRUE(h.api->ClearFramebufferColor(0, 0, 0, 1));
        d.Texture(0, {255, 255, 255, 255}, 1, 1, false);
        Vertex v;
        v.color[1] = 0.0f, v.color[2] = 0.0f;  // every shade input
        if (c.optionFlags & kTwoCycle) {
            v.color[0] = 128 / 255.0f;
        } else {
            v.color[0] = 1.0f, v.color[1] = 1.0f, v.color[2] = 1.0f;
            v.fog[0] = 0.0f, v.fog[1] = 0.0f, v.fog[2] = 0.0f, v.fog[3] = 0.5f;  // half-way to black
        }
        d.Quad(c.combinerId, c.optionFlags, v);
        const auto pixels = d.Read(target, 16, 8);
        d.End();
        EXPECT_TRUE(Near5551(pixels[4 * 16 + 8], c.expected));
    }
}

// Depth (a nearer quad keeps its pixels from a farther one drawn later, and reads back as its
// depth), the scissor, and copies between frame buffers, scaled, cut by both pictures and unscaled.
TEST(Dx11Pictures, DepthScissorAndFrameBufferCopies) {
    DX11_HARNESS(h, 160, 120);
    Draws d(*h.api);
    const uint16_t red = To5551(255, 0, 0, true), green = To5551(0, 255, 0, true), black = To5551(0, 0, 0, true);
    Vertex nearRed, farGreen;
    nearRed.z = 0.25f;
    nearRed.color[1] = nearRed.color[2] = 0.0f;
    farGreen.z = 0.75f;
    farGreen.color[0] = farGreen.color[2] = 0.0f;

    const int deep = d.Target(32, 100);
    d.Begin();
    d.DrawTo(deep, 32, 100);
    h.api->ClearFramebuffer(true, true);
    h.api->SetDepthTestAndMask(true, true);
    d.Quad(kShade, kNone, nearRed, -1, -1, 0, 1);  // the left half
    d.Quad(kShade, kNone, farGreen);
    const auto pixels = d.Read(deep, 32, 100);
    const auto depths = h.api->ReadPixelDepths(deep, {{5.0f, 50.0f}, {25.0f, 50.0f}});
    h.api->SetDepthTestAndMask(false, false);
    d.End();
    EXPECT_EQ(pixels[50 * 32 + 5], red) << "the nearer quad";
    EXPECT_EQ(pixels[50 * 32 + 25], green) << "the farther quad where nothing is nearer";
    ASSERT_EQ(depths.size(), 2u);
    EXPECT_NEAR(depths.at({5.0f, 50.0f}), 0.25f * 65532.0f, 1);
    EXPECT_NEAR(depths.at({25.0f, 50.0f}), 0.75f * 65532.0f, 1);

    // The scissor: the 8 x 8 middle of a 16 x 16 picture.
    const int a = d.Target(16, 16);
    d.Begin();
    d.DrawTo(a, 16, 16);
    ASSERT_TRUE(h.api->ClearFramebufferColor(0, 0, 0, 1));
    h.api->SetScissor(4, 4, 8, 8);
    d.Quad(kShade, kNone, nearRed);
    const auto cut = d.Read(a, 16, 16);
    d.End();
    for (const auto& [x, y, inside] : {std::tuple{4, 4, true}, std::tuple{11, 11, true}, std::tuple{3, 8, false},
                                       std::tuple{8, 12, false}, std::tuple{12, 3, false}}) {
        EXPECT_EQ(cut[static_cast<size_t>(y) * 16 + x], inside ? red : black) << x << "," << y;
    }

    // A scaled copy whose corners lie outside both pictures copies what lies inside; an unscaled
    // copy takes the common part of two sizes.
    const int b = d.Target(16, 16);
    const int small = d.Target(4, 4);
    d.Begin();
    d.DrawTo(a, 16, 16);
    ASSERT_TRUE(h.api->ClearFramebufferColor(0, 1, 0, 1));
    h.api->CopyFramebufferRegion(b, a, -16, -16, 40, 40, -3, -3, 50, 50);
    const auto copied = d.Read(b, 16, 16);
    d.DrawTo(a, 16, 16);
    ASSERT_TRUE(h.api->ClearFramebufferColor(0, 0, 1, 1));
    h.api->CopyFramebuffer(a, small, a, 100, 100);
    const auto unscaled = d.Read(small, 4, 4);
    d.End();
    EXPECT_EQ(copied[0], green);
    EXPECT_EQ(copied[255], green);
    EXPECT_EQ(unscaled[15], To5551(0, 0, 255, true));
}

// A list drawn in one frame by an interpreter on the harness's API, read back as RGBA5551.
std::vector<uint16_t> InterpreterPicture(Dx11Test::Harness& h, Gfx* list) {
    Testing::FakeWindowBackend window;
    window.log.enabled = false;
    window.width = 320;
    window.height = 240;
    Fast::Interpreter interp;
    interp.Init(&window, h.api.get(), "Game", false, 320, 240, 0, 0, h.cvars, h.resources);
    h.api->StartFrame();
    interp.BeginFrame();
    interp.Run(list);
    interp.EndFrame();
    std::vector<uint16_t> pixels(320 * 240, 0xABCD);
    h.api->ReadFramebufferPixels(interp.output.game_framebuffer, 320, 240, pixels.data());
    interp.Destroy();
    return pixels;
}

// The shared textured scene through the interpreter: a fill, a point-sampled triangle and a
// copy-mode rectangle, with the values OpenGL and Vulkan read back.
TEST(Dx11Pictures, TheInterpreterDrawsTheSharedTexturedScene) {
    DX11_HARNESS(h, 320, 240);
    Testing::TexturedScene scene;
    const std::vector<uint16_t> pixels = InterpreterPicture(h, scene.list.data());
    for (const Testing::PixelProbe& p : Testing::kTexturedSceneProbes) {
        EXPECT_EQ(pixels[static_cast<size_t>(p.y) * 320 + p.x], p.value) << p.what << " at " << p.x << "," << p.y;
    }
    if (const char* shots = std::getenv("NORVANE_SHOT_DIR")) {
        std::filesystem::create_directories(shots);
        const std::vector<uint8_t> rgb = Testing::Rgb8From5551(pixels);
        const std::string path = std::string(shots) + "/direct3d11-scene.png";
        EXPECT_NE(stbi_write_png(path.c_str(), 320, 240, 3, rgb.data(), 320 * 3), 0);
    }
}

// Rectangles whose textures have no image (their tiles load nothing) sample one opaque white
// texel, as on OpenGL and Vulkan (an empty view sampled transparent black here).
TEST(Dx11Pictures, ATextureWithoutAnImageIsSampledWhite) {
    DX11_HARNESS(h, 320, 240);
    Testing::MissingTextureScene scene;
    const std::vector<uint16_t> pixels = InterpreterPicture(h, scene.list.data());
    for (const Testing::PixelProbe& p : Testing::kMissingTextureProbes) {
        EXPECT_EQ(pixels[static_cast<size_t>(p.y) * 320 + p.x], p.value) << p.what << " at " << p.x << "," << p.y;
    }
}

}  // namespace

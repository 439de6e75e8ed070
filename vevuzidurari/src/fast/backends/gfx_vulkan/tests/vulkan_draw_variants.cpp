// The draw path, textures and frame buffers of the Vulkan rendering API on a real window
// (lavapipe under Xvfb), driven through the API directly: programs from chosen combiner ids and
// option words, vertex floats in the program's layout, RGBA8 textures, pictures read back as
// RGBA5551. Each test runs in its own process (see the folder's CMakeLists.txt); without a driver
// each one skips.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "VulkanState.h"
#include "VulkanTestSupport.h"
#include "fast/CombinerFeatures.h"
#include "fast/FrameCapture.h"
#include "fast/GfxRenderingAPIVK.h"
#include "testing/CombinerCases.h"
#include "testing/LogCapture.h"
#include "testing/QuadVertices.h"
#include "vev/config/ConsoleVariable.h"
#include "vev/core/Context.h"

namespace {

using namespace Testing::CombinerOption;
using Testing::CombinerCycle;

const uint64_t kShade = CombinerCycle(0, Fast::SHADER_0, Fast::SHADER_0, Fast::SHADER_0, Fast::SHADER_INPUT_1);
const uint64_t kTexShade =
    CombinerCycle(0, Fast::SHADER_TEXEL0, Fast::SHADER_0, Fast::SHADER_INPUT_1, Fast::SHADER_0);
const uint64_t kNone = kNoCustomShader;

#define VK_TEST_HARNESS(h, ...)         \
    VkTest::Harness h{__VA_ARGS__};     \
    if (!h.Available()) {               \
        GTEST_SKIP() << h.SkipReason(); \
    }

struct Channels {
    int r, g, b, a;  // 5-bit colour, 1-bit alpha
};
Channels Split(uint16_t p) {
    return {p >> 11, (p >> 6) & 31, (p >> 1) & 31, p & 1};
}
uint16_t To5551(int r, int g, int b, bool a) {
    return Fast::ToRgba5551(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b), a ? 255 : 0);
}

using Vertex = Testing::QuadVertex;

// A 2 x 1 texture, red on the left and green on the right, and a quad's vertex that samples it
// with the coordinates clamped at the texel centres and the shade scaling green to 153.
const std::vector<uint8_t> kRedGreen = {255, 0, 0, 255, 0, 255, 0, 255};
Vertex RedGreenVertex() {
    Vertex tex;
    tex.color[1] = 0.6f;
    tex.clampS = 0.75f;
    tex.clampT = 0.5f;
    return tex;
}

// The API with helpers for frames, targets, draws and read-backs.
struct Draws {
    explicit Draws(VkTest::Harness& harness) : h(harness), api(*harness.api), s(harness.api->State()) {}

    void Begin() {
        api.NewFrame();
        api.StartFrame();
    }
    void End() { api.EndFrame(); }

    int Target(uint32_t width, uint32_t height, uint32_t msaa = 1, bool depth = true) {
        const int id = api.CreateFramebuffer();
        api.UpdateFramebufferParameters(id, width, height, msaa, false, true, depth, true);
        return id;
    }
    // Makes the frame buffer current with viewport and scissor over all of it.
    void DrawTo(int id) {
        api.StartDrawToFramebuffer(id, 1.0f);
        const auto& t = s.textures[s.framebuffers[static_cast<size_t>(id)].mTextureId];
        api.SetViewport(0, 0, static_cast<int>(t.width), static_cast<int>(t.height));
        api.SetScissor(0, 0, static_cast<int>(t.width), static_cast<int>(t.height));
    }
    Fast::VulkanProgram* Program(uint64_t combinerId, uint64_t optionFlags) {
        Fast::ShaderProgram* p = api.LookupProgram(combinerId, optionFlags);
        if (p == nullptr) {
            p = api.CreateProgram(combinerId, optionFlags);
        } else {
            api.LoadProgram(p);
        }
        return static_cast<Fast::VulkanProgram*>(p);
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
    const Fast::FramebufferRecord& Fb(int id) { return s.framebuffers[static_cast<size_t>(id)]; }

    VkTest::Harness& h;
    Fast::GfxRenderingAPIVK& api;
    Fast::VulkanState& s;
};

// vkCmdClearAttachments that counts its calls.
PFN_vkCmdClearAttachments gRealClear = nullptr;
int gClears = 0;
void VKAPI_CALL CountClears(VkCommandBuffer cmd, uint32_t count, const VkClearAttachment* attachments,
                            uint32_t rects, const VkClearRect* rect) {
    gClears++;
    gRealClear(cmd, count, attachments, rects, rect);
}

// The largest sample count the device offers that is not above the level (1 below 2).
uint32_t DeviceSamples(const Fast::VulkanState& s, uint32_t level) {
    uint32_t best = 1;
    for (uint32_t c = 2; c <= 64 && c <= level; c *= 2) {
        if ((s.deviceProperties.limits.framebufferColorSampleCounts & c) != 0) {
            best = c;
        }
    }
    return best;
}

// A shade-only and a textured program (texture times shade, clamped), point sampled, linear and
// three-point, into an off-screen target and into the window's picture (read one frame late).
TEST(VulkanDraws, ShadeAndTexturedProgramsReadBack) {
    VkTest::AppFolder app;
    VK_TEST_HARNESS(h, 160, 120);
    ASSERT_TRUE(h.Start());
    Draws d(h);
    const Vertex tex = RedGreenVertex();
    const uint64_t clamped = kNone | kClamp(0, 0) | kClamp(0, 1);

    struct Case {
        const char* what;
        int filterMode;  // the API's texture filter: 0 three-point, 1 linear
        bool linear;     // the sampler parameters' wish
        int expectedFiltering;
        bool blends;  // pixels 7 and 8 mix the two texels
    };
    const Case cases[] = {
        {"point sampled", 0, false, 1, false},
        {"three-point", 0, true, 0, true},
        {"linear", 1, true, 0, true},
    };
    const int target = d.Target(16, 8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.api->SetTextureFilter(c.filterMode);
        h.api->ForgetPrograms();  // programs are built again with the mode's three-point flag
        d.Begin();
        d.DrawTo(target);
        ASSERT_TRUE(h.api->ClearFramebufferColor(0, 0, 0, 1));
        const uint32_t t = d.Texture(0, kRedGreen, 2, 1, c.linear);
        EXPECT_EQ(d.s.textures[t].filtering, c.expectedFiltering);
        // A filtered texture's draw carries the filtered bit (the interpreter sets it per draw).
        d.Quad(kTexShade, clamped | (c.linear ? kFiltered : 0), tex);
        Vertex shade;
        shade.color[0] = 200 / 255.0f, shade.color[1] = 100 / 255.0f, shade.color[2] = 40 / 255.0f;
        d.Quad(kShade, kNone, shade, -1, 0.5f, 1, 1);  // the top quarter: rows 0 and 1
        const auto pixels = d.Read(target, 16, 8);
        EXPECT_EQ(pixels[0], To5551(200, 100, 40, true));
        EXPECT_EQ(pixels[16 + 15], To5551(200, 100, 40, true));
        EXPECT_EQ(pixels[4 * 16 + 0], To5551(255, 0, 0, true));
        EXPECT_EQ(pixels[4 * 16 + 15], To5551(0, 153, 0, true));
        const Channels left = Split(pixels[4 * 16 + 7]), right = Split(pixels[4 * 16 + 8]);
        if (c.blends) {
            // 9/16 of the nearer texel: red 143 and green 67 (after the shade) at pixel 7.
            EXPECT_NEAR(left.r, 143 >> 3, 1);
            EXPECT_NEAR(left.g, 67 >> 3, 1);
            EXPECT_NEAR(right.r, 111 >> 3, 1);
            EXPECT_NEAR(right.g, 86 >> 3, 1);
        } else {
            EXPECT_EQ(pixels[4 * 16 + 7], To5551(255, 0, 0, true));
            EXPECT_EQ(pixels[4 * 16 + 8], To5551(0, 153, 0, true));
        }
        d.End();
    }
    h.api->SetTextureFilter(0);
    h.api->ForgetPrograms();

    // The window's picture: the textured quad on the left half, the shade on the right half.
    std::vector<uint16_t> window(160 * 120, 0xABCD);
    for (int frame = 0; frame < 2; frame++) {
        d.Begin();
        d.DrawTo(0);
        h.api->ClearFramebuffer(true, true);
        Vertex blue;
        blue.color[0] = 0.0f, blue.color[1] = 0.3f, blue.color[2] = 1.0f;
        d.Texture(0, kRedGreen, 2, 1, true);
        d.Quad(kTexShade, clamped, tex, -1, -1, 0, 1);
        d.Quad(kShade, kNone, blue, 0, -1, 1, 1);
        h.api->ReadFramebufferPixels(0, 160, 120, window.data());
        if (frame == 0) {
            EXPECT_EQ(window[0], 0xABCD) << "the window's picture comes one frame late";
        }
        d.End();
    }
    EXPECT_EQ(window[60 * 160 + 2], To5551(255, 0, 0, true));
    EXPECT_EQ(window[60 * 160 + 77], To5551(0, 153, 0, true));
    EXPECT_EQ(window[10 * 160 + 120], To5551(0, 77, 255, true));
    ASSERT_EQ(Fast::gFullScreenCaptureWidth, 160u);
    if (const char* shots = std::getenv("NORVANE_SHOT_DIR")) {
        std::filesystem::create_directories(shots);
        EXPECT_TRUE(VkTest::WritePng(std::string(shots) + "/vulkan-draws.png", Fast::gFullScreenCapture,
                                     Fast::gFullScreenCaptureWidth, Fast::gFullScreenCaptureHeight));
    }
}

// Draws in one frame share the command buffer's push constants and vertex buffer, which are set
// only where they change: each draw still sees its own texture's filtering and its own vertices,
// also after a draw of a program with another vertex layout.
TEST(VulkanDraws, EachDrawOfAFrameSeesItsOwnFilteringAndVertices) {
    VkTest::AppFolder app;
    VK_TEST_HARNESS(h, 160, 120);
    ASSERT_TRUE(h.Start());
    Draws d(h);
    const Vertex tex = RedGreenVertex();
    const uint64_t filtered = kNone | kClamp(0, 0) | kClamp(0, 1) | kFiltered;
    Vertex shade;
    shade.color[0] = 200 / 255.0f, shade.color[1] = 100 / 255.0f, shade.color[2] = 40 / 255.0f;
    h.api->SetTextureFilter(0);
    h.api->ForgetPrograms();
    const int target = d.Target(16, 8);
    for (int frame = 0; frame < 2; frame++) {
        SCOPED_TRACE(frame);
        d.Begin();
        d.DrawTo(target);
        ASSERT_TRUE(h.api->ClearFramebufferColor(0, 0, 0, 1));
        d.Texture(0, kRedGreen, 2, 1, false);
        d.Quad(kTexShade, filtered, tex, -1, 0, 1, 1);             // rows 0-3, point-sampled
        d.Quad(kShade, kNone, shade, -1, 0, -0.75f, 1);             // columns 0 and 1 of rows 0-3
        d.Texture(0, kRedGreen, 2, 1, true);
        d.Quad(kTexShade, filtered, tex, -1, -1, 1, 0);            // rows 4-7, three-point
        const auto pixels = d.Read(target, 16, 8);
        EXPECT_EQ(pixels[2 * 16 + 0], To5551(200, 100, 40, true));
        EXPECT_EQ(pixels[2 * 16 + 7], To5551(255, 0, 0, true));
        EXPECT_EQ(pixels[2 * 16 + 8], To5551(0, 153, 0, true));
        const Channels left = Split(pixels[5 * 16 + 7]);
        EXPECT_NEAR(left.r, 143 >> 3, 1);
        EXPECT_NEAR(left.g, 67 >> 3, 1);
        EXPECT_EQ(pixels[5 * 16 + 0], To5551(255, 0, 0, true));
        d.End();
    }
    h.api->ForgetPrograms();
}

// Frame buffers: unchanged parameters, a kept picture on a resize, fresh targets, sample counts,
// the resolve, depth read-back and clears.
TEST(VulkanFramebuffers, ParametersPicturesSamplesAndDepth) {
    VkTest::AppFolder app;
    VK_TEST_HARNESS(h, 160, 120);
    ASSERT_TRUE(h.Start());
    Draws d(h);
    Fast::VulkanState& s = d.s;

    // The same parameters twice change nothing.
    const int kept = d.Target(320, 240);
    const VkImage image = s.textures[d.Fb(kept).mTextureId].image;
    const int allocations = s.stats.imageAllocations;
    h.api->UpdateFramebufferParameters(kept, 320, 240, 1, false, true, true, true);
    EXPECT_EQ(s.textures[d.Fb(kept).mTextureId].image, image);
    EXPECT_EQ(s.stats.imageAllocations, allocations);

    // 320 x 240 to 1280 x 720 keeps the picture in (160, 0)-(1120, 720), the borders black
    // (PORT_NO_RESIZE_KEEP: not kept, so fresh).
    const bool noKeep = std::getenv("PORT_NO_RESIZE_KEEP") != nullptr;
    const bool noFreshClear = std::getenv("PORT_NO_FRESH_CLEAR") != nullptr;
    d.Begin();
    d.DrawTo(kept);
    ASSERT_TRUE(h.api->ClearFramebufferColor(1, 1, 1, 1));
    d.End();
    h.api->UpdateFramebufferParameters(kept, 1280, 720, 1, false, true, true, true);
    EXPECT_EQ(s.freshFramebuffers.count(kept), noKeep ? 1u : 0u);
    const auto big = d.Read(kept, 1280, 720);  // outside a frame
    struct Probe {
        int x, y;
        bool white;
    };
    const uint16_t white = To5551(255, 255, 255, true), black = To5551(0, 0, 0, true);
    for (const Probe& p : {Probe{159, 360, false}, Probe{160, 360, true}, Probe{1119, 360, true},
                           Probe{1120, 360, false}, Probe{640, 0, true}, Probe{640, 719, true}}) {
        if (!noKeep) {
            EXPECT_EQ(big[static_cast<size_t>(p.y) * 1280 + p.x], p.white ? white : black) << p.x << "," << p.y;
        } else if (p.white) {
            EXPECT_NE(big[static_cast<size_t>(p.y) * 1280 + p.x], white) << p.x << "," << p.y;
        }
    }

    // Grown from 1 x 1, or with another sample count: not kept, cleared to opaque black at the
    // first draw.
    const uint32_t four = DeviceSamples(s, 4);
    struct Change {
        const char* what;
        uint32_t width0, height0, msaa0, msaa1;
    };
    for (const Change& c : {Change{"from 1 x 1", 1, 1, 1, 1}, Change{"another sample count", 8, 8, 1, four}}) {
        SCOPED_TRACE(c.what);
        if (c.msaa1 == c.msaa0 && c.width0 == 8) {
            continue;  // a device without multisampling
        }
        const int id = d.Target(c.width0, c.height0, c.msaa0);
        d.Begin();
        d.DrawTo(id);
        h.api->ClearFramebufferColor(1, 1, 1, 1);
        d.End();
        h.api->UpdateFramebufferParameters(id, 8, 8, c.msaa1, false, true, true, true);
        EXPECT_EQ(s.freshFramebuffers.count(id), 1u);
        d.Begin();
        gRealClear = s.vk.vkCmdClearAttachments;
        gClears = 0;
        s.vk.vkCmdClearAttachments = CountClears;
        d.DrawTo(id);
        s.vk.vkCmdClearAttachments = gRealClear;
        EXPECT_EQ(gClears, noFreshClear ? 0 : 1);
        EXPECT_EQ(s.freshFramebuffers.count(id), 0u);
        const auto pixels = d.Read(id, 8, 8);
        d.End();
        if (!noFreshClear) {
            EXPECT_EQ(pixels[0], black);
            EXPECT_EQ(pixels[63], black);
        }
    }

    // Levels 3 and 100 give the device's counts; a multisampled target resolves into a
    // single-sample one.
    for (uint32_t level : {0u, 1u, 2u, 3u, 100u}) {
        const int id = d.Target(8, 8, level);
        EXPECT_EQ(d.Fb(id).mSamples, DeviceSamples(s, level)) << level;
    }
    const int msaa = d.Target(8, 8, four);
    const int single = d.Target(8, 8, 1);
    d.Begin();
    d.DrawTo(msaa);
    h.api->ClearFramebufferColor(0, 0, 0, 1);
    Vertex orange;
    orange.color[0] = 1.0f, orange.color[1] = 0.6f, orange.color[2] = 0.0f;
    d.Quad(kShade, kNone, orange);
    h.api->ResolveFramebuffer(single, msaa);
    EXPECT_EQ(d.Read(single, 8, 8)[27], To5551(255, 153, 0, true));
    d.End();

    // Depth: a quad at 0.25 over the bottom-left 11 x 4 pixels of a 32 x 100 target; the point
    // (10.7, 0.0) reads texel (10, 99). A depth rectangle reaching past the corner is clipped.
    const int deep = d.Target(32, 100);
    d.Begin();
    d.DrawTo(deep);
    h.api->ClearFramebuffer(true, true);
    h.api->SetDepthTestAndMask(true, true);
    Vertex near;
    near.z = 0.25f;
    d.Quad(kShade, kNone, near, -1, -1, -1 + 2 * 11 / 32.0f, -1 + 2 * 4 / 100.0f);
    h.api->ClearDepthRegion(-5, -5, 8, 7);  // cut to x 0-2, rows 98 and 99
    const auto depths = h.api->ReadPixelDepths(deep, {{10.7f, 0.0f}, {11.2f, 0.0f}, {10.7f, 5.0f}, {1.0f, 0.0f},
                                                      {1.0f, 2.0f}, {5.0f, 0.0f}, {-4.0f, 250.0f}});
    d.End();
    const uint16_t quarter = static_cast<uint16_t>(0.25f * 65532.0f), far = 65532;
    EXPECT_EQ(depths.at({10.7f, 0.0f}), quarter);
    EXPECT_EQ(depths.at({11.2f, 0.0f}), far);
    EXPECT_EQ(depths.at({10.7f, 5.0f}), far);
    EXPECT_EQ(depths.at({1.0f, 0.0f}), far) << "cleared";
    EXPECT_EQ(depths.at({1.0f, 2.0f}), quarter) << "above the cleared rows";
    EXPECT_EQ(depths.at({5.0f, 0.0f}), quarter) << "right of the cleared part";
    EXPECT_EQ(depths.at({-4.0f, 250.0f}), far) << "clamped to texel (0, 0)";
    h.api->SetDepthTestAndMask(false, false);
    EXPECT_TRUE(h.api->ReadPixelDepths(deep, {{1.0f, 1.0f}}).empty()) << "no frame open";

    // The window's picture takes no colour clear.
    d.Begin();
    d.DrawTo(0);
    EXPECT_FALSE(h.api->ClearFramebufferColor(1, 0, 0, 1));
    d.End();
}

// A frame buffer made current and its depth cleared, but not drawn into, costs no render pass;
// the clear still holds for the next draw that tests depth, in a later frame too, and also when
// that draw's pass covers only a changed area (the rest of the depth is cleared as well).
TEST(VulkanFramebuffers, DepthClearsWaitForTheirFirstUse) {
    VkTest::AppFolder app;
    VK_TEST_HARNESS(h, 160, 120);
    ASSERT_TRUE(h.Start());
    Draws d(h);
    struct Case {
        const char* what;
        uint32_t msaa;
        bool inPart;
    };
    const uint32_t four = DeviceSamples(d.s, 4);
    const uint16_t green = To5551(0, 255, 0, true), red = To5551(255, 0, 0, true);
    for (const Case& c : {Case{"whole", 1, false}, Case{"in part", 1, true}, Case{"whole, multisampled", four, false},
                          Case{"in part, multisampled", four, true}}) {
        SCOPED_TRACE(c.what);
        const int id = d.Target(32, 32, c.msaa);
        // Red, its depth near over the whole picture.
        d.Begin();
        d.DrawTo(id);
        h.api->ClearFramebuffer(true, true);
        h.api->SetDepthTestAndMask(true, true);
        Vertex near;
        near.z = 0.25f;
        near.color[0] = 1.0f, near.color[1] = 0.0f, near.color[2] = 0.0f;
        d.Quad(kShade, kNone, near);
        d.End();
        // Cleared and left.
        d.Begin();
        const int passes = d.s.stats.renderPasses;
        d.DrawTo(id);
        h.api->ClearFramebuffer(false, true);
        h.api->ClearDepthRegion(0, 0, 32, 32);
        EXPECT_FALSE(d.Fb(id).mInRenderPass);
        EXPECT_EQ(d.s.stats.renderPasses, passes);
        d.End();
        // A far green quad behind the old depth, over the left half when in part.
        d.Begin();
        if (c.inPart) {
            h.api->SetChangedArea(id, 0, 0, 16, 32);
        }
        d.DrawTo(id);
        if (c.inPart) {
            h.api->SetScissor(0, 0, 16, 32);
        }
        h.api->ClearFramebuffer(false, true);
        Vertex far;
        far.z = 0.75f;
        far.color[0] = 0.0f, far.color[1] = 1.0f, far.color[2] = 0.0f;
        d.Quad(kShade, kNone, far);
        const auto depths = h.api->ReadPixelDepths(id, {{28.0f, 5.0f}});
        h.api->SetChangedArea(id, 0, 0, 0, 0);
        d.End();
        const auto pixels = d.Read(id, 32, 32);
        EXPECT_EQ(pixels[5 * 32 + 4], green);
        EXPECT_EQ(pixels[5 * 32 + 28], c.inPart ? red : green);
        if (c.msaa == 1) {
            EXPECT_EQ(depths.at({28.0f, 5.0f}), c.inPart ? 65532 : static_cast<uint16_t>(0.75f * 65532.0f))
                << "the depth outside the area is cleared too";
        }
        h.api->SetDepthTestAndMask(false, false);
    }
}

// A multisampled picture drawn over in part inside a scissor: after the area is lifted, the pixels
// outside it read back as they were once a whole pass resolves the picture again, also where it
// meets the picture's edges and where its sides are taller than the rows the kept ring is cut
// into, and when the same area is drawn again over a picture drawn whole in between. What is kept
// of the ring is far smaller than the picture.
TEST(VulkanFramebuffers, APictureDrawnInPartKeepsThePixelsAroundItsArea) {
    VkTest::AppFolder app;
    VK_TEST_HARNESS(h, 160, 120);
    ASSERT_TRUE(h.Start());
    Draws d(h);
    struct Case {
        const char* what;
        int x, y, width, height;
    };
    const Case cases[] = {
        {"in the middle", 37, 41, 30, 22},
        {"at the lower left corner", 0, 0, 25, 19},
        {"at the upper right corner", 131, 141, 29, 19},
        {"taller than a piece of the ring", 50, 5, 21, 150},
    };
    const uint32_t four = DeviceSamples(d.s, 4);
    ASSERT_GE(four, 2u);
    const uint16_t red = To5551(255, 0, 0, true), green = To5551(0, 255, 0, true), blue = To5551(0, 0, 255, true);
    const int picture = d.Target(160, 160, four, false);
    for (const Case& c : cases) {
        for (const bool again : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (again ? ", again over a new picture" : ""));
            d.Begin();
            d.DrawTo(picture);
            Vertex v;
            v.color[0] = again ? 0.0f : 1.0f, v.color[1] = 0.0f, v.color[2] = again ? 1.0f : 0.0f;
            d.Quad(kShade, kNone, v);
            h.api->SetChangedArea(picture, c.x, c.y, c.width, c.height);
            d.DrawTo(picture);
            h.api->SetScissor(c.x, c.y, c.width, c.height);
            v.color[0] = 0.0f, v.color[1] = 1.0f, v.color[2] = 0.0f;
            // A quad whose edges and diagonal cross every side of the area at a slant.
            std::vector<float> floats = Testing::QuadFloats(kShade, kNone, v, -1.3f, -1.1f, 1.2f, 1.4f);
            for (size_t i = 0; i + 1 < floats.size(); i += floats.size() / 6) {
                floats[i] += floats[i + 1] * 0.2f;
            }
            d.Program(kShade, kNone);
            h.api->DrawTriangles(floats.data(), floats.size(), 2);
            h.api->SetChangedArea(picture, 0, 0, 0, 0);
            d.End();
            // A pass over the whole picture that draws nothing: its resolve reads every sample.
            d.Begin();
            d.DrawTo(picture);
            d.Quad(kShade, kNone, v, 0, 0, 0, 0);
            d.End();
            const std::vector<uint16_t> pixels = d.Read(picture, 160, 160);
            int wrong = 0;
            for (int y = 0; y < 160; y++) {
                for (int x = 0; x < 160; x++) {
                    const int row = 159 - y;  // the read-back's rows go top first
                    const bool inside = x >= c.x && x < c.x + c.width && y >= c.y && y < c.y + c.height;
                    wrong += pixels[static_cast<size_t>(row) * 160 + x] != (inside ? green : again ? blue : red) ? 1 : 0;
                }
            }
            EXPECT_EQ(wrong, 0);
        }
        const int store = d.Fb(picture).mRingStore;
        ASSERT_GT(store, 0);
        EXPECT_EQ(d.Fb(store).mSamples, four);
        EXPECT_LE(d.Fb(store).mWidth * d.Fb(store).mHeight, 160u * 160u / 2);
    }
}

// Ids from a display list, read-backs without commands of the frame, writes and copies reaching
// past a picture.
TEST(VulkanFramebuffers, OutsideIdsLateReadBacksAndCutCopies) {
    VkTest::AppFolder app;
    VK_TEST_HARNESS(h, 160, 120);
    ASSERT_TRUE(h.Start());
    Draws d(h);
    const int a = d.Target(16, 16);
    const int b = d.Target(16, 16);

    // Unknown ids change and answer nothing.
    h.api->BindFramebufferTexture(a);
    const uint32_t bound = d.s.unitTextures[0];
    for (int id : {-1, 99}) {
        h.api->BindFramebufferTexture(id);
        EXPECT_EQ(d.s.unitTextures[0], bound);
        EXPECT_EQ(h.api->GetFramebufferTexture(id), 0u);
        EXPECT_EQ(h.api->GetFramebufferDisplayTexture(id), 0u);
        EXPECT_TRUE(h.api->ReadPixelDepths(id, {{1, 1}}).empty());
    }
    EXPECT_THROW(h.api->WriteFramebufferPixels(99, 1, 1, std::vector<uint8_t>(4).data()), std::out_of_range);
    EXPECT_NE(h.api->GetFramebufferTexture(a), 0u);
    EXPECT_NE(h.api->GetFramebufferDisplayTexture(a), h.api->GetFramebufferTexture(a));

    // Drawn in one frame, read in the next (no commands there) and with no frame open.
    d.Begin();
    d.DrawTo(a);
    h.api->ClearFramebufferColor(1, 0, 0, 1);
    d.End();
    d.Begin();
    EXPECT_EQ(d.Read(a, 16, 16)[100], To5551(255, 0, 0, true)) << "next frame";
    d.End();
    EXPECT_EQ(d.Read(a, 16, 16)[100], To5551(255, 0, 0, true)) << "no frame";

    // A write wider and higher than the picture: rows keep their length, the rest is cut.
    std::vector<uint8_t> wide(32 * 24 * 4);
    for (size_t y = 0; y < 24; y++) {
        for (size_t x = 0; x < 32; x++) {
            uint8_t* p = &wide[(y * 32 + x) * 4];
            p[0] = static_cast<uint8_t>(x * 8), p[1] = static_cast<uint8_t>(y * 8), p[2] = 200, p[3] = 255;
        }
    }
    h.api->WriteFramebufferPixels(b, 32, 24, wide.data());
    const auto written = d.Read(b, 16, 16);
    EXPECT_EQ(written[5 * 16 + 3], To5551(24, 40, 200, true));
    EXPECT_EQ(written[15 * 16 + 15], To5551(120, 120, 200, true));

    // A scaled copy whose corners lie outside both pictures copies what lies inside.
    d.Begin();
    d.DrawTo(a);
    h.api->ClearFramebufferColor(0, 1, 0, 1);
    h.api->CopyFramebufferRegion(b, a, -16, -16, 40, 40, -3, -3, 50, 50);
    const auto copied = d.Read(b, 16, 16);
    d.End();
    EXPECT_EQ(copied[0], To5551(0, 255, 0, true));
    EXPECT_EQ(copied[255], To5551(0, 255, 0, true));

    // The unscaled copy takes the common part of two sizes.
    const int small = d.Target(4, 4);
    d.Begin();
    d.DrawTo(a);
    h.api->ClearFramebufferColor(0, 0, 1, 1);
    h.api->CopyFramebuffer(a, small, a, 100, 100);
    d.End();
    EXPECT_EQ(d.Read(small, 4, 4)[15], To5551(0, 0, 255, true));
}

// Texture uploads: staging offsets, new images inside a frame, reuse outside, samplers, deletes.
TEST(VulkanTextures, UploadsSamplersAndDeletes) {
    VkTest::AppFolder app;
    VK_TEST_HARNESS(h, 160, 120);
    ASSERT_TRUE(h.Start());
    Draws d(h);
    Fast::VulkanState& s = d.s;
    const std::vector<uint8_t> texels(100 * 100 * 4, 0x80);

    d.Begin();
    const uint32_t t = h.api->NewTexture();
    h.api->SelectTexture(2, t);
    EXPECT_EQ(s.stagingOffset, 0u);
    h.api->UploadTexture(texels.data(), 100, 100);
    EXPECT_EQ(s.stagingOffset, 40192u);
    const VkImage first = s.textures[t].image;
    const size_t deferred = s.CurrentSlot().deferredImages.size();
    h.api->UploadTexture(texels.data(), 100, 100);
    EXPECT_EQ(s.stagingOffset, 80384u);
    EXPECT_NE(s.textures[t].image, first) << "inside a frame every upload gets a new image";
    EXPECT_EQ(s.CurrentSlot().deferredImages.size(), deferred + 1);
    h.api->UploadTexture(texels.data(), 0, 100);
    EXPECT_EQ(s.stagingOffset, 80384u) << "an empty upload does nothing";
    d.End();

    const VkImage inFrame = s.textures[t].image;
    h.api->UploadTexture(texels.data(), 100, 100);
    EXPECT_EQ(s.textures[t].image, inFrame) << "outside a frame the image is reused";
    h.api->UploadTexture(texels.data(), 50, 100);
    EXPECT_EQ(s.textures[t].width, 50u);

    h.api->SetSamplerParameters(2, false, 0, 1);
    EXPECT_EQ(s.textures[t].filtering, 1);
    EXPECT_FALSE(s.textures[t].linear);
    h.api->SetSamplerParameters(2, true, 2, 2);
    EXPECT_EQ(s.textures[t].filtering, 0);
    EXPECT_NE(s.textures[t].sampler, VK_NULL_HANDLE);

    EXPECT_NE(h.api->GetGuiTextureHandle(t), 0u);
    h.api->DeleteTexture(t);
    EXPECT_EQ(s.textures[t].image, VK_NULL_HANDLE);
    EXPECT_EQ(s.textures[t].guiSet, 0u);
    EXPECT_EQ(h.api->GetGuiTextureHandle(t), 0u);
    h.api->DeleteTexture(12345);  // ignored

    d.Begin();
    const uint32_t screen = s.framebuffers[0].mTextureId;
    h.api->DeleteTexture(screen);
    EXPECT_NE(s.textures[screen].image, VK_NULL_HANDLE) << "the window's picture stays";
    d.End();
}

// vkAllocateDescriptorSets that refuses the first pool, as a driver with a full pool does.
PFN_vkAllocateDescriptorSets gRealAllocate = nullptr;
VkDescriptorPool gFullPool = VK_NULL_HANDLE;
VkResult VKAPI_CALL RefuseFullPool(VkDevice device, const VkDescriptorSetAllocateInfo* info, VkDescriptorSet* sets) {
    if (info->descriptorPool == gFullPool) {
        return VK_ERROR_OUT_OF_POOL_MEMORY;
    }
    return gRealAllocate(device, info, sets);
}

// Draw state: depth, pipelines per render state, the pipeline list, the decal bias, the vertex
// buffer's growth, the scissor, forgotten programs and a full descriptor pool. Runs with and
// without dynamic depth.
TEST(VulkanDraws, StatePipelinesAndBuffers) {
    VkTest::AppFolder app;
    VK_TEST_HARNESS(h, 160, 120);
    ASSERT_TRUE(h.Start());
    Draws d(h);
    Fast::VulkanState& s = d.s;
    Vertex v;

    // A depth write without a test compares ALWAYS and writes.
    const int target = d.Target(8, 8);
    d.Begin();
    d.DrawTo(target);
    h.api->ClearFramebuffer(true, true);
    h.api->SetDepthTestAndMask(false, true);
    v.z = 0.25f;
    d.Quad(kShade, kNone, v);
    v.z = 0.75f;
    d.Quad(kShade, kNone, v);
    if (s.dynamicDepth) {
        EXPECT_EQ(d.Fb(target).mLastDepthState, VK_COMPARE_OP_ALWAYS * 4 + 2 + 1);
    }
    h.api->SetDepthTestAndMask(true, true);
    v.z = 0.9f;
    d.Quad(kShade, kNone, v);  // fails the test
    EXPECT_EQ(h.api->ReadPixelDepths(target, {{4, 4}}).at({4, 4}), static_cast<uint16_t>(0.75f * 65532.0f));

    // Depth test, write and decal share one pipeline with dynamic depth; every full state is
    // listed once.
    const uint32_t states[][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 0, 1}, {1, 1, 0}, {0, 1, 0}};
    for (const auto& st : states) {
        h.api->SetDepthTestAndMask(st[0] != 0, st[1] != 0);
        h.api->SetDecalMode(st[2] != 0);
        d.Quad(kShade, kNone | kAlpha, v);
    }
    // Into a frame buffer without depth: bit 4 of the state is clear whatever the members say.
    const int flat = d.Target(8, 8, 1, false);
    d.DrawTo(flat);
    h.api->SetDepthTestAndMask(true, true);
    h.api->SetDecalMode(false);
    d.Quad(kShade, kNone | kAlpha, v);
    d.End();
    Fast::VulkanProgram* p = d.Program(kShade, kNone | kAlpha);
    const std::set<uint32_t> listed = {0x11, 0x31, 0x71, 0xB1, 0x51, 0x61};
    EXPECT_EQ(p->built.pipelines.size(), s.dynamicDepth ? 2u : listed.size());
    if (s.dynamicDepth) {
        EXPECT_EQ(p->built.pipelines.count(0x11), 1u);
        EXPECT_EQ(p->built.pipelines.count(0x01), 1u);
    }
    std::ifstream file(Vev::Context::GetPathInAppDirectory("vulkan_pipelines.txt"));
    std::multiset<uint32_t> lines;
    std::string line;
    while (std::getline(file, line)) {
        unsigned long long a = 0, b = 0;
        unsigned state = 0;
        if (std::sscanf(line.c_str(), "%llx %llx %x", &a, &b, &state) == 3 && a == kShade && b == (kNone | kAlpha)) {
            lines.insert(state);
        }
    }
    EXPECT_EQ(lines, std::multiset<uint32_t>(listed.begin(), listed.end()));

    // The decal bias by "gZFightingMode" on a 720-pixel-high target.
    const int tall = d.Target(16, 720);
    d.Begin();
    d.DrawTo(tall);
    h.api->SetDecalMode(true);
    for (const auto& [mode, slope] : {std::pair{1, -6.0f}, {2, -7.2f}, {0, -2.0f}}) {
        h.cvars->SetInteger("gZFightingMode", mode);
        d.Quad(kShade, kNone, v);
        EXPECT_FLOAT_EQ(d.Fb(tall).mDepthBiasSlope, slope) << mode;
    }
    h.api->SetDecalMode(false);
    d.Quad(kShade, kNone, v);
    EXPECT_EQ(d.Fb(tall).mDepthBiasSlope, 0.0f);

    // The scissor is cut to the picture.
    h.api->SetScissor(2, 700, 4, 100);  // rows -80 to 20 from the top
    EXPECT_EQ(d.Fb(tall).mScissor.offset.y, 0);
    EXPECT_EQ(d.Fb(tall).mScissor.extent.height, 20u);
    h.api->SetScissor(40, 0, 10, 10);
    EXPECT_EQ(d.Fb(tall).mScissor.offset.x, 16);
    EXPECT_EQ(d.Fb(tall).mScissor.extent.width, 0u);

    // Vertex data past 4,915,200 bytes grows the slot's buffer to twice that.
    EXPECT_EQ(s.vertexCapacity, 4915200u);
    Testing::LogCapture log;
    std::vector<float> many(47619 * 21, 0.0f);  // 3,999,996 bytes of degenerate triangles
    std::vector<float> more(12000 * 21, 0.0f);
    d.Program(kShade, kNone);
    h.api->DrawTriangles(many.data(), many.size(), 47619);
    const VkBuffer before = s.CurrentSlot().vertex.buffer;
    h.api->DrawTriangles(more.data(), more.size(), 12000);
    EXPECT_EQ(s.vertexCapacity, 9830400u);
    EXPECT_EQ(s.CurrentSlot().vertex.size, 9830400u);
    EXPECT_EQ(s.vertexOffset, more.size() * 4);
    EXPECT_EQ(s.CurrentSlot().deferredBuffers.back(), before);
    EXPECT_EQ(log.Count("Vulkan: grew the vertex buffer to 9 MB"), 1u) << log.Text();

    // A full descriptor pool: the set comes from a second one.
    gRealAllocate = s.vk.vkAllocateDescriptorSets;
    gFullPool = s.CurrentSlot().descriptorPools.at(s.CurrentSlot().poolCursor);
    s.vk.vkAllocateDescriptorSets = RefuseFullPool;
    d.Texture(0, {1, 2, 3, 255}, 1, 1, false);
    const size_t pools = s.CurrentSlot().descriptorPools.size();
    d.Quad(kTexShade, kNone, v);
    s.vk.vkAllocateDescriptorSets = gRealAllocate;
    EXPECT_EQ(s.CurrentSlot().descriptorPools.size(), std::max<size_t>(pools, 2));
    EXPECT_NE(d.Fb(tall).mBoundViews[0], s.dummyTexture.view) << "the draw bound its texture";
    d.End();

    // Forgotten programs: the next lookup answers null once and the program is built again.
    Fast::ShaderProgram* old = h.api->LookupProgram(kShade, kNone);
    ASSERT_NE(old, nullptr);
    const int built = s.stats.programs;
    h.api->ForgetPrograms();
    EXPECT_EQ(h.api->LookupProgram(kShade, kNone), nullptr);
    EXPECT_EQ(s.programs.count({kShade, kNone}), 0u);
    EXPECT_EQ(h.api->LookupProgram(kShade, kNone), nullptr);
    Fast::ShaderProgram* fresh = h.api->CreateProgram(kShade, kNone);
    EXPECT_EQ(s.stats.programs, built + 1);
    EXPECT_NE(static_cast<Fast::VulkanProgram*>(fresh)->built.vs, VK_NULL_HANDLE);
    EXPECT_EQ(h.api->LookupProgram(kShade, kNone), fresh);
    uint8_t inputs = 0;
    bool used[2] = {true, true};
    h.api->GetProgramInputs(h.api->CreateProgram(kTexShade, kNone), &inputs, used);
    EXPECT_EQ(inputs, 1);
    EXPECT_TRUE(used[0]);
    EXPECT_FALSE(used[1]);
}

}  // namespace

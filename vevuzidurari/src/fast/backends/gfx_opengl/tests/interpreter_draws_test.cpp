// The interpreter drawing for real on the OpenGL API: a fill rectangle, a textured RGBA16
// triangle and a copy-cycle texture rectangle, read back from the game frame buffer as RGBA5551.
// With NORVANE_SHOT_PATH set, the scenario also writes what it drew as a PNG.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "GlTestSupport.h"
#include "fast/Interpreter.h"
#include "testing/FakeWindowBackend.h"
#include "testing/GfxListBuilder.h"

namespace {

constexpr uint32_t kRgba = 0, kSiz16 = 2;
constexpr uint32_t kCycleFill = 3u << 20, kCycleCopy = 2u << 20, kCycleOne = 0;

uint16_t Rgba5551(uint32_t r, uint32_t g, uint32_t b, bool a) {
    return static_cast<uint16_t>(r << 11 | g << 6 | b << 1 | (a ? 1 : 0));
}

// Console (big-endian) bytes of RGBA16 texels.
std::vector<uint8_t> ConsoleTexels(const std::vector<uint16_t>& texels) {
    std::vector<uint8_t> out;
    for (uint16_t t : texels) {
        out.push_back(static_cast<uint8_t>(t >> 8));
        out.push_back(static_cast<uint8_t>(t));
    }
    return out;
}

// Expected pixels: where, and the RGBA5551 value there.
struct Probe {
    int x, y;
    uint16_t value;
    const char* what;
};

int DrawsScenario() {
    dup2(STDOUT_FILENO, STDERR_FILENO);
    GlTest::Harness h(320, 240);
    if (!h.Ok()) {
        return 2;
    }
    Testing::FakeWindowBackend window;
    window.log.enabled = false;
    window.width = 320;
    window.height = 240;
    Fast::Interpreter interp;
    interp.Init(&window, h.api.get(), "Game", false, 320, 240, 0, 0);

    // A 4 x 4 texture: red on the left half, green on the right.
    std::vector<uint16_t> quad(16);
    for (int i = 0; i < 16; i++) quad[i] = (i % 4) < 2 ? Rgba5551(31, 0, 0, true) : Rgba5551(0, 31, 0, true);
    const std::vector<uint8_t> quadBytes = ConsoleTexels(quad);
    // A 16 x 16 gradient for the copy: red grows to the right, green downwards.
    std::vector<uint16_t> gradient(256);
    for (int y = 0; y < 16; y++) {
        for (int x = 0; x < 16; x++) gradient[y * 16 + x] = Rgba5551(x * 2, y * 2, 31, true);
    }
    const std::vector<uint8_t> gradientBytes = ConsoleTexels(gradient);

    // Pixel coordinates to clip space, y downwards (the console's row-vector matrices).
    const float ortho[4][4] = {{1 / 160.0f, 0, 0, 0}, {0, -1 / 120.0f, 0, 0}, {0, 0, 1, 0}, {-1, 1, 0, 1}};
    const Testing::ConsoleMatrix projection = Testing::ConsoleMatrix::FromFloats(ortho);
    const Testing::ConsoleMatrix identity = Testing::ConsoleMatrix::Identity();
    // s and t in 10.5: the triangle's legs span the texture's four texels.
    const Testing::ConsoleVertex tri[3] = {{20, 20, 0, 0, 0, 0, {255, 255, 255, 255}},
                                           {140, 20, 0, 0, 4 * 32, 0, {255, 255, 255, 255}},
                                           {20, 200, 0, 0, 0, 4 * 32, {255, 255, 255, 255}}};
    const uint32_t texel0[4] = {15, 15, 31, 1}, texel0Alpha[4] = {7, 7, 7, 1};

    // The whole 320 x 240 picture: scale and translation in quarter pixels (host order).
    const int16_t viewport[8] = {640, 480, 511, 0, 640, 480, 511, 0};

    Testing::GfxList list;
    list.Scissor(0, 0, 320 * 4, 240 * 4).MoveMem(Fast::G_MV_VIEWPORT, 0, viewport);
    // The whole screen filled dark blue.
    list.SetOtherMode(kCycleFill, 0).FillColor(static_cast<uint32_t>(Rgba5551(0, 0, 16, true)) * 0x10001u);
    list.FillRect(0, 0, 319 * 4, 239 * 4);
    // The triangle, point sampled.
    list.SetOtherMode(kCycleOne, 0).Combine(texel0, texel0Alpha, texel0, texel0Alpha);
    list.GeometryMode(0xFFFFFF, 0);
    list.Matrix(&projection, Fast::G_MTX_LOAD_F3DEX2 | Fast::G_MTX_PROJECTION_F3DEX2);
    list.Matrix(&identity, Fast::G_MTX_LOAD_F3DEX2);
    list.Texture(0xFFFF, 0xFFFF, 0, true);
    list.SetTextureImage(kRgba, kSiz16, 1, Testing::GfxList::Ptr(quadBytes.data()));
    list.SetTile(7, kRgba, kSiz16, 0, 0).LoadBlock(7, 15, 2048);
    list.SetTile(0, kRgba, kSiz16, 1, 0).SetTileSize(0, 0, 0, 3 * 4, 3 * 4);
    list.Vertices(tri, 3, 0).Tri1(0, 1, 2);
    // The gradient copied at one texel per pixel to (200, 40).
    list.SetOtherMode(kCycleCopy, 0);
    list.SetTextureImage(kRgba, kSiz16, 1, Testing::GfxList::Ptr(gradientBytes.data()));
    list.SetTile(7, kRgba, kSiz16, 0, 0).LoadBlock(7, 255, 512);
    list.SetTile(0, kRgba, kSiz16, 4, 0).SetTileSize(0, 0, 0, 15 * 4, 15 * 4);
    list.TexRect(0, 200 * 4, 40 * 4, 215 * 4, 55 * 4, 0, 0, 4 << 10, 1 << 10);
    list.End();

    interp.BeginFrame();
    interp.Run(list.data());
    interp.EndFrame();

    const int fb = interp.game_framebuffer;
    const std::vector<uint16_t> pixels = GlTest::Read5551(*h.api, fb);
    if (pixels.size() != 320u * 240u) {
        std::printf("read %zu pixels\n", pixels.size());
        return 3;
    }
    const Probe probes[] = {
        {300, 220, Rgba5551(0, 0, 16, true), "fill"},
        {5, 5, Rgba5551(0, 0, 16, true), "fill corner"},
        {40, 60, Rgba5551(31, 0, 0, true), "triangle, left texel"},
        {100, 30, Rgba5551(0, 31, 0, true), "triangle, right texel"},
        {130, 150, Rgba5551(0, 0, 16, true), "outside the triangle"},
        {200, 40, Rgba5551(0, 0, 31, true), "copy, texel 0 0"},
        {203, 45, Rgba5551(6, 10, 31, true), "copy, texel 3 5"},
        {215, 55, Rgba5551(30, 30, 31, true), "copy, texel 15 15"},
        {216, 56, Rgba5551(0, 0, 16, true), "past the copy"},
    };
    int wrong = 0;
    for (const Probe& p : probes) {
        const uint16_t got = pixels[static_cast<size_t>(p.y) * 320 + p.x];
        if (got != p.value) {
            std::printf("%s at %d,%d: %04x, not %04x\n", p.what, p.x, p.y, got, p.value);
            wrong++;
        }
    }
    std::printf("%d of %zu probes wrong\n", wrong, sizeof(probes) / sizeof(probes[0]));

    if (const char* path = std::getenv("NORVANE_SHOT_PATH")) {
        std::vector<uint8_t> rgb;
        rgb.reserve(pixels.size() * 3);
        for (uint16_t p : pixels) {
            for (int shift : {11, 6, 1}) {
                const uint32_t v = (p >> shift) & 0x1F;
                rgb.push_back(static_cast<uint8_t>(v * 255 / 31));
            }
        }
        std::printf("shot %s\n", stbi_write_png(path, 320, 240, 3, rgb.data(), 320 * 3) ? "written" : "failed");
    }
    interp.Destroy();
    return 0;
}

const bool kRegistered = GlTest::RegisterChildScenario("interpreter-draws", &DrawsScenario);

}  // namespace

TEST(OpenGLInterpreter, FillTriangleAndCopyRectangleReachTheGameFramebuffer) {
    ASSERT_TRUE(kRegistered);
    int code = -1;
    const std::string out = GlTest::RunChild("interpreter-draws", {"PORT_GL_CHECK=1"}, &code);
    EXPECT_EQ(code, 0) << out;
    EXPECT_NE(out.find("0 of 9 probes wrong"), std::string::npos) << out;
    EXPECT_EQ(out.find("[gl]"), std::string::npos) << out;
}


// Not a test: "--gl-child=screenshot" draws a small scene off screen through the API, reads it back
// as RGBA5551 like the interpreter does and writes it as a PNG to NORVANE_SHOT_PATH, for looking at.

#include <cstdio>
#include <cstdlib>

#include <stb_image_write.h>

#include "GlTestSupport.h"
#include "testing/CombinerCases.h"

namespace {

using namespace Testing::CombinerOption;
using Testing::CombinerCycle;
using Testing::CombinerRow;

int ScreenshotScenario() {
    const char* path = std::getenv("NORVANE_SHOT_PATH");
    GlTest::Harness h;
    if (path == nullptr || !h.Ok()) {
        return 2;
    }
    auto& api = *h.api;
    api.Init();
    const int fb = GlTest::MakeTarget(api, 320, 240);
    api.ClearFramebufferColor(0.1f, 0.1f, 0.2f, 1.0f);

    // A shaded backdrop whose colour runs across the corners.
    const uint64_t shade = CombinerCycle(0, Fast::SHADER_0, Fast::SHADER_0, Fast::SHADER_0, Fast::SHADER_INPUT_1);
    std::vector<float> backdrop;
    const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    for (const auto& c : corners) {
        backdrop.insert(backdrop.end(), {c[0], c[1], 0.0f, 1.0f, 0.5f + 0.5f * c[0], 0.3f, 0.5f - 0.5f * c[1]});
    }
    api.LoadProgram(api.CreateProgram(shade, kNoCustomShader));
    api.DrawTriangles(backdrop.data(), backdrop.size(), 2);

    // A checker texture times a warm shade: point sampled, then with the three-point filter.
    std::vector<uint8_t> checker;
    for (int y = 0; y < 8; y++) {
        for (int x = 0; x < 8; x++) {
            const bool on = ((x ^ y) & 1) != 0;
            checker.insert(checker.end(), {static_cast<uint8_t>(on ? 255 : 40), static_cast<uint8_t>(on ? 230 : 60),
                                           static_cast<uint8_t>(on ? 120 : 160), 255});
        }
    }
    const uint32_t texture = api.NewTexture();
    api.SelectTexture(0, texture);
    api.UploadTexture(checker.data(), 8, 8);
    api.SetSamplerParameters(0, false, 0, 0);  // point sampled on the left
    const uint64_t texShade = CombinerCycle(0, Fast::SHADER_TEXEL0, Fast::SHADER_0, Fast::SHADER_INPUT_1, Fast::SHADER_0);
    GlTest::VertexValues warm;
    warm.color[0] = 1.0f, warm.color[1] = 0.9f, warm.color[2] = 0.8f;
    GlTest::DrawQuad(api, texShade, kNoCustomShader | kAlpha, warm, -0.9f, -0.8f, -0.05f, 0.6f);

    // The same texture through the three-point filter, fogged towards blue.
    api.SetSamplerParameters(0, true, 0, 0);
    GlTest::VertexValues fogged = warm;
    fogged.fog[0] = 0.2f, fogged.fog[1] = 0.4f, fogged.fog[2] = 1.0f, fogged.fog[3] = 0.6f;
    GlTest::DrawQuad(api, texShade, kNoCustomShader | kAlpha | kFog, fogged, 0.05f, -0.8f, 0.9f, 0.6f);

    // A half-transparent white band blended over both.
    api.SetUseAlpha(true);
    GlTest::VertexValues band;
    band.color[3] = 0.45f;
    GlTest::DrawQuad(api, shade, kNoCustomShader | kAlpha, band, -1.0f, 0.7f, 1.0f, 0.9f);
    api.SetUseAlpha(false);

    std::vector<uint16_t> pixels(320 * 240);
    api.ReadFramebufferPixels(fb, 320, 240, pixels.data());
    std::vector<uint8_t> rgb;
    for (uint16_t p : pixels) {
        auto five = [](int v) { return static_cast<uint8_t>((v << 3) | (v >> 2)); };
        rgb.insert(rgb.end(), {five((p >> 11) & 31), five((p >> 6) & 31), five((p >> 1) & 31)});
    }
    return stbi_write_png(path, 320, 240, 3, rgb.data(), 320 * 3) != 0 ? 0 : 1;
}

const bool kRegistered = GlTest::RegisterChildScenario("screenshot", &ScreenshotScenario);

}  // namespace

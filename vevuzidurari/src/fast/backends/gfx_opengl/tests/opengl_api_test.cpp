#include <gtest/gtest.h>

#include <GL/glew.h>

#include <cstdlib>
#include <filesystem>

#include "GlTestSupport.h"
#include "fast/FrameCapture.h"
#include "testing/CombinerCases.h"
#include "testing/LogCapture.h"
#include "vev/config/ConsoleVariable.h"

namespace {

using namespace Testing::CombinerOption;
using GlTest::To5551;
using Testing::CombinerCycle;

const uint64_t kShade = CombinerCycle(0, Fast::SHADER_0, Fast::SHADER_0, Fast::SHADER_0, Fast::SHADER_INPUT_1);
const uint64_t kTexShade = CombinerCycle(0, Fast::SHADER_TEXEL0, Fast::SHADER_0, Fast::SHADER_INPUT_1, Fast::SHADER_0);
const uint64_t kNone = kNoCustomShader;

class GlApi : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(h.Ok()) << h.window.Error();
        h.api->Init();
        api = h.api.get();
    }
    void TearDown() override { GlTest::CustomShaders().clear(); }

    // A 2-pixel-wide (or any) RGBA8 texture on unit 0, point sampled.
    uint32_t Texture(const std::vector<uint8_t>& rgba, uint32_t width, uint32_t height) {
        const uint32_t t = api->NewTexture();
        api->SelectTexture(0, t);
        api->UploadTexture(rgba.data(), width, height);
        api->SetSamplerParameters(0, false, 0, 0);
        return t;
    }
    static bool All(const std::vector<uint16_t>& pixels, uint16_t value) {
        for (uint16_t p : pixels) {
            if (p != value) {
                return false;
            }
        }
        return true;
    }

    GlTest::Harness h;
    Fast::GfxRenderingAPIOGL* api = nullptr;
};

float U8(int v) {
    return static_cast<float>(v) / 255.0f;
}

TEST_F(GlApi, DrawsReadBackAsRgba5551) {
    const int fb = GlTest::MakeTarget(*api, 8, 8);
    GlTest::VertexValues v;
    v.color[0] = U8(200), v.color[1] = U8(100), v.color[2] = U8(40), v.color[3] = 1.0f;

    // Shade alone, opaque.
    api->ClearFramebufferColor(0, 0, 0, 0);
    GlTest::DrawQuad(*api, kShade, kNone, v);
    EXPECT_TRUE(All(GlTest::Read5551(*api, fb), To5551(200, 100, 40, true)));

    // Texture times shade.
    Texture({255, 128, 64, 255, 255, 128, 64, 255, 255, 128, 64, 255, 255, 128, 64, 255}, 2, 2);
    v.color[0] = U8(200), v.color[1] = 1.0f, v.color[2] = 1.0f;
    GlTest::DrawQuad(*api, kTexShade, kNone | kAlpha, v);
    EXPECT_TRUE(All(GlTest::Read5551(*api, fb), To5551(200, 128, 64, true)));

    // A half-transparent blend over a transparent black target: the colour blends by the fragment's
    // alpha, the stored alpha is the coverage bit.
    api->ClearFramebufferColor(0, 0, 0, 0);
    api->SetUseAlpha(true);
    GlTest::VertexValues half;
    half.color[3] = 0.5f;
    GlTest::DrawQuad(*api, kShade, kNone | kAlpha, half);
    const auto blended = GlTest::ReadRgba8(*api, fb, 3, 3);
    EXPECT_NEAR(blended[0], 128, 1);
    EXPECT_EQ(blended[3], 255) << "the blend stores alpha 1";

    // An invisible draw changes neither the colour nor the stored alpha.
    api->ClearFramebufferColor(U8(40), U8(96), U8(200), 0.0f);
    GlTest::DrawQuad(*api, kShade, kNone | kAlpha | kInvisible, GlTest::VertexValues{});
    EXPECT_TRUE(All(GlTest::Read5551(*api, fb), To5551(40, 96, 200, false)));
    api->SetUseAlpha(false);

    // Texture edge: the transparent left texel is discarded, the right one becomes opaque.
    api->ClearFramebufferColor(0, 0, 1, 1);
    Texture({255, 0, 0, 0, 0, 255, 0, 128}, 2, 1);
    GlTest::DrawQuad(*api, kTexShade, kNone | kAlpha | kTextureEdge, GlTest::VertexValues{});
    const auto edge = GlTest::Read5551(*api, fb);
    for (int x = 0; x < 8; x++) {
        EXPECT_EQ(edge[3 * 8 + x], x < 4 ? To5551(0, 0, 255, true) : To5551(0, 255, 0, true)) << "x " << x;
    }
}

// A program keeps its uniform values between draws and is given only those that changed: each
// draw still sees its own texture's filtering.
TEST_F(GlApi, EachDrawOfAProgramSeesItsOwnTexturesFiltering) {
    api->SetTextureFilter(0);
    const std::vector<uint8_t> redGreen = {255, 0, 0, 255, 0, 255, 0, 255};
    GlTest::VertexValues tex;
    tex.color[1] = 0.6f;
    tex.clampS = 0.75f;
    tex.clampT = 0.5f;
    const uint64_t filtered = kNone | kClamp(0, 0) | kClamp(0, 1) | kFiltered;
    GlTest::VertexValues shade;
    shade.color[0] = U8(200), shade.color[1] = U8(100), shade.color[2] = U8(40);
    for (int round = 0; round < 2; round++) {
        SCOPED_TRACE(round);
        const int fb = GlTest::MakeTarget(*api, 16, 8);
        api->ClearFramebufferColor(0, 0, 0, 1);
        Texture(redGreen, 2, 1);
        GlTest::DrawQuad(*api, kTexShade, filtered, tex, -1, 0, 1, 1);  // rows 0-3, point-sampled
        GlTest::DrawQuad(*api, kShade, kNone, shade, -1, 0, -0.75f, 1);  // columns 0 and 1 of rows 0-3
        const uint32_t linear = Texture(redGreen, 2, 1);
        api->SetSamplerParameters(0, true, 0, 0);
        GlTest::DrawQuad(*api, kTexShade, filtered, tex, -1, -1, 1, 0);  // rows 4-7, three-point
        const auto pixels = GlTest::Read5551(*api, fb);
        EXPECT_EQ(pixels[2 * 16 + 0], To5551(200, 100, 40, true));
        EXPECT_EQ(pixels[2 * 16 + 7], To5551(255, 0, 0, true));
        EXPECT_EQ(pixels[2 * 16 + 8], To5551(0, 153, 0, true));
        const uint16_t left = pixels[5 * 16 + 7];
        EXPECT_NEAR(left >> 11, 143 >> 3, 1);
        EXPECT_NEAR((left >> 6) & 31, 67 >> 3, 1);
        EXPECT_EQ(pixels[5 * 16 + 0], To5551(255, 0, 0, true));
        api->DeleteTexture(linear);
    }
}

TEST_F(GlApi, DepthByOnePointAndByTheBlitPath) {
    struct Case {
        const char* what;
        uint32_t msaa;
        bool upsideDown;
        std::vector<Fast::DepthPoint> points;
        std::vector<uint16_t> depths;
    };
    // The lower half (OpenGL rows 0-3) is drawn at depth 0.75, the rest keeps the cleared 1.0.
    const Case cases[] = {
        {"one point", 1, false, {{2, 1}}, {0xBFFC}},
        {"blit path", 1, false, {{2, 1}, {2, 6}, {6, 2}}, {0xBFFC, 0xFFFC, 0xBFFC}},
        {"one point at MSAA 4 takes the blit path", 4, false, {{2, 1}}, {0xBFFC}},
        {"blit path at MSAA 4", 4, false, {{2, 1}, {2, 6}}, {0xBFFC, 0xFFFC}},
        // Rows of an upside-down picture count from the top: y 0 is OpenGL's row 7, y 4 its row 3.
        {"upside down, one point", 1, true, {{2, 0}}, {0xFFFC}},
        {"upside down, one point in the lower half", 1, true, {{2, 4}}, {0xBFFC}},
        {"upside down, blit path", 1, true, {{2, 0}, {2, 4}}, {0xFFFC, 0xBFFC}},
    };
    for (const Case& c : cases) {
        const int fb = GlTest::MakeTarget(*api, 8, 8, c.msaa, c.upsideDown);
        api->ClearFramebuffer(true, true);
        api->SetDepthTestAndMask(true, true);
        GlTest::VertexValues v;
        v.z = 0.5f;
        GlTest::DrawQuad(*api, kShade, kNone, v, -1, -1, 1, 0);
        api->SetDepthTestAndMask(false, false);
        const std::set<Fast::DepthPoint> points(c.points.begin(), c.points.end());
        const Fast::DepthPointMap depths = api->ReadPixelDepths(fb, points);
        ASSERT_EQ(depths.size(), c.points.size()) << c.what;
        for (size_t i = 0; i < c.points.size(); i++) {
            EXPECT_EQ(depths.at(c.points[i]), c.depths[i]) << c.what << " at point " << i;
        }
    }
}

TEST_F(GlApi, ClearDepthRegionClearsOnlyItsRectangle) {
    const int fb = GlTest::MakeTarget(*api, 8, 8);
    api->ClearFramebuffer(true, true);
    api->SetDepthTestAndMask(true, true);
    GlTest::VertexValues v;
    v.z = 0.5f;
    GlTest::DrawQuad(*api, kShade, kNone, v);
    const GLboolean scissorBefore = glIsEnabled(GL_SCISSOR_TEST);
    api->SetDepthTestAndMask(false, false);  // asked for, not yet applied by a draw
    api->ClearDepthRegion(0, 0, 4, 8);
    EXPECT_EQ(glIsEnabled(GL_SCISSOR_TEST), scissorBefore);
    const auto depths = api->ReadPixelDepths(fb, {{1, 3}, {6, 3}});
    EXPECT_EQ(depths.at({1, 3}), 0xFFFC);
    EXPECT_EQ(depths.at({6, 3}), 0xBFFC);
    // The depth mask is back to what the draw path applied, so a draw that asks for writes again
    // (and so changes nothing the path knows of) still writes depth.
    api->SetDepthTestAndMask(true, true);
    v.z = 0.0f;
    GlTest::DrawQuad(*api, kShade, kNone, v);
    EXPECT_LT(api->ReadPixelDepths(fb, {{6, 3}}).at({6, 3}), 0xBFFC);
}

// A depth clear waits until the depth is used (a draw that tests or writes depth, a read-back), but
// every use sees it: also one through another frame buffer that shares its pooled multisampled
// depth buffer, and a region clear after it. Draws without depth leave it waiting.
TEST_F(GlApi, WaitingDepthClearsReachEveryUseOfTheDepth) {
    GlTest::VertexValues half;
    half.z = 0.5f;
    auto drawLeftHalf = [&](float z) {
        GlTest::VertexValues v;
        v.z = z;
        api->SetDepthTestAndMask(true, true);
        GlTest::DrawQuad(*api, kShade, kNone, v, -1, -1, 0, 1);
        api->SetDepthTestAndMask(false, false);
    };
    const int fb = GlTest::MakeTarget(*api, 8, 8);
    api->SetDepthTestAndMask(true, true);
    GlTest::DrawQuad(*api, kShade, kNone, half);
    api->ClearFramebuffer(false, true);
    GlTest::DrawQuad(*api, kShade, kNone, half);  // depth on: after the clear, so it passes and writes
    api->ClearFramebuffer(false, true);
    api->SetDepthTestAndMask(false, false);
    GlTest::DrawQuad(*api, kShade, kNone, GlTest::VertexValues{});  // no depth: the clear still waits
    EXPECT_EQ(api->ReadPixelDepths(fb, {{2, 2}}).at({2, 2}), 0xFFFC);
    drawLeftHalf(0.75f);  // the left half at 0.875 (passes against the cleared 1.0), the right half cleared
    const auto depths = api->ReadPixelDepths(fb, {{2, 2}, {6, 2}});
    EXPECT_EQ(depths.at({2, 2}), 0xDFFC);
    EXPECT_EQ(depths.at({6, 2}), 0xFFFC);
    api->ClearFramebuffer(false, true);
    api->ClearDepthRegion(0, 0, 2, 2);
    EXPECT_EQ(api->ReadPixelDepths(fb, {{2, 2}}).at({2, 2}), 0xFFFC) << "the whole clear, not only the region";

    // Two multisampled frame buffers of one size share a depth buffer: a clear through one is seen
    // by a depth read of the other.
    const int a = GlTest::MakeTarget(*api, 8, 8, 4);
    const int b = GlTest::MakeTarget(*api, 8, 8, 4);
    ASSERT_EQ(api->GetFramebufferRecord(a).attachedDepth, api->GetFramebufferRecord(b).attachedDepth);
    drawLeftHalf(0.0f);
    api->StartDrawToFramebuffer(a, 1.0f);
    api->ClearFramebuffer(false, true);
    api->StartDrawToFramebuffer(b, 1.0f);
    EXPECT_EQ(api->ReadPixelDepths(b, {{2, 2}}).at({2, 2}), 0xFFFC);
}

// A resolve of a picture that changed neither in its source nor in its destination since the last
// one is skipped; a change on either side resolves again.
TEST_F(GlApi, ResolvesFollowChangesOnBothSides) {
    const int destination = GlTest::MakeTarget(*api, 8, 8, 1, false, false);
    const int source = GlTest::MakeTarget(*api, 8, 8, 4);
    auto fill = [&](uint8_t r, uint8_t g, uint8_t b) {
        GlTest::VertexValues v;
        v.color[0] = U8(r), v.color[1] = U8(g), v.color[2] = U8(b), v.color[3] = 1.0f;
        GlTest::DrawQuad(*api, kShade, kNone, v);
    };
    fill(255, 0, 0);
    api->ResolveFramebuffer(destination, source);
    api->ResolveFramebuffer(destination, source);
    EXPECT_TRUE(All(GlTest::Read5551(*api, destination), To5551(255, 0, 0, true)));
    api->StartDrawToFramebuffer(destination, 1.0f);
    api->ClearFramebufferColor(0, 0, 1, 1);
    api->ResolveFramebuffer(destination, source);
    EXPECT_TRUE(All(GlTest::Read5551(*api, destination), To5551(255, 0, 0, true))) << "the destination changed";
    api->StartDrawToFramebuffer(source, 1.0f);
    fill(0, 255, 0);
    api->ResolveFramebuffer(destination, source);
    EXPECT_TRUE(All(GlTest::Read5551(*api, destination), To5551(0, 255, 0, true))) << "the source changed";
    api->ClearFramebuffer(true, false);
    api->ResolveFramebuffer(destination, source);
    EXPECT_TRUE(All(GlTest::Read5551(*api, destination), To5551(0, 0, 0, true))) << "the source was cleared";
}

TEST_F(GlApi, ResizedRenderTargetKeepsItsPictureCentred) {
    const int fb = GlTest::MakeTarget(*api, 640, 480);
    api->ClearFramebufferColor(1, 0, 0, 1);
    api->UpdateFramebufferParameters(fb, 1280, 480, 1, false, true, true, true);
    api->StartDrawToFramebuffer(fb, 1.0f);  // kept, so not fresh: nothing is cleared
    const auto pixels = GlTest::Read5551(*api, fb);
    const uint16_t red = To5551(255, 0, 0, true);
    const uint16_t black = To5551(0, 0, 0, true);
    EXPECT_EQ(pixels[240 * 1280 + 319], black);
    EXPECT_EQ(pixels[240 * 1280 + 320], red);
    EXPECT_EQ(pixels[240 * 1280 + 959], red);
    EXPECT_EQ(pixels[240 * 1280 + 960], black);
    EXPECT_EQ(pixels[0 * 1280 + 640], red);
    EXPECT_EQ(pixels[479 * 1280 + 640], red);
}

TEST_F(GlApi, FreshRenderTargetStartsOpaqueBlack) {
    const int fb = api->CreateFramebuffer();
    api->UpdateFramebufferParameters(fb, 1, 1, 1, false, true, false, false);
    api->UpdateFramebufferParameters(fb, 16, 16, 1, false, true, false, false);  // from 1 x 1: nothing kept
    // Whatever the texture holds before its first draw is cleared away.
    glBindFramebuffer(GL_FRAMEBUFFER, api->GetFramebufferRecord(fb).fbo);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    api->StartDrawToFramebuffer(fb, 1.0f);
    EXPECT_TRUE(All(GlTest::Read5551(*api, fb), To5551(0, 0, 0, true)));
    // Only the first draw clears.
    api->ClearFramebufferColor(0, 1, 0, 1);
    api->StartDrawToFramebuffer(fb, 1.0f);
    EXPECT_TRUE(All(GlTest::Read5551(*api, fb), To5551(0, 255, 0, true)));
}

TEST_F(GlApi, CopiesBetweenOppositeOrientationsFlipTheRows) {
    // Top two rows red, bottom two blue, written top row first.
    std::vector<uint8_t> picture;
    for (int y = 0; y < 4; y++) {
        for (int x = 0; x < 4; x++) {
            picture.insert(picture.end(), y < 2 ? std::initializer_list<uint8_t>{255, 0, 0, 255}
                                                : std::initializer_list<uint8_t>{0, 0, 255, 255});
        }
    }
    const uint16_t red = To5551(255, 0, 0, true);
    auto firstStoredRow = [&](int id) {  // OpenGL's row 0, whatever the orientation
        std::array<uint8_t, 4> p{};
        glBindFramebuffer(GL_READ_FRAMEBUFFER, api->GetFramebufferRecord(id).fbo);
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        return p[0];
    };
    for (const bool sourceUpsideDown : {false, true}) {
        for (const bool destinationUpsideDown : {false, true}) {
            SCOPED_TRACE(std::to_string(sourceUpsideDown) + " -> " + std::to_string(destinationUpsideDown));
            const int source = GlTest::MakeTarget(*api, 4, 4, 1, sourceUpsideDown);
            api->WriteFramebufferPixels(source, 4, 4, picture.data());
            EXPECT_EQ(GlTest::Read5551(*api, source)[0], red) << "a written picture reads back as written";
            const int destination = GlTest::MakeTarget(*api, 4, 4, 1, destinationUpsideDown);
            api->CopyFramebuffer(0, destination, source, 4, 4);
            // The rows are stored the other way round, so the picture stays upright.
            EXPECT_EQ(firstStoredRow(destination) == firstStoredRow(source), sourceUpsideDown == destinationUpsideDown);
            const auto copied = GlTest::Read5551(*api, destination);
            EXPECT_EQ(copied[0], red);
            EXPECT_EQ(copied[15], To5551(0, 0, 255, true));
        }
    }
}

TEST_F(GlApi, MultisampledCopyWithOneAxisScaledResolvesIntoItsOwnBuffer) {
    const int fb1 = GlTest::MakeTarget(*api, 16, 16);
    const int fb2 = GlTest::MakeTarget(*api, 16, 16);
    api->ClearFramebufferColor(0, 0, 1, 1);
    ASSERT_EQ(fb1, 1);
    ASSERT_EQ(fb2, 2);
    const int source = GlTest::MakeTarget(*api, 16, 16, 4);
    api->ClearFramebufferColor(1, 0, 0, 1);
    for (const auto& [w, h] : {std::pair{16, 32}, std::pair{32, 16}, std::pair{8, 8}}) {
        const int destination = GlTest::MakeTarget(*api, static_cast<uint32_t>(w), static_cast<uint32_t>(h));
        api->ClearFramebufferColor(0, 1, 0, 1);
        api->CopyFramebufferRegion(destination, source, 0, 0, 16, 16, 0, 0, w, h);
        EXPECT_TRUE(All(GlTest::Read5551(*api, destination), To5551(255, 0, 0, true))) << w << "x" << h;
    }
    EXPECT_TRUE(All(GlTest::Read5551(*api, fb2), To5551(0, 0, 255, true))) << "frame buffer 2 was written over";
    EXPECT_GT(api->GetCopyResolveFramebuffer(), source);
}

// A copy between two multisampled pictures of as many samples copies the samples themselves (no
// resolve between): drawn over along the same slanted edge, the copy and its source resolve to the
// same pixels (a copy of the resolved colours would keep some of the first colour at the edge).
TEST_F(GlApi, AMultisampledCopyOntoAsManySamplesKeepsTheSamples) {
    auto skewedQuad = [&](float x0, float x1, float r, float g, float b) {
        GlTest::VertexValues v;
        v.color[0] = r;
        v.color[1] = g;
        v.color[2] = b;
        std::vector<float> floats = Testing::QuadFloats(kShade, kNone, v, x0, -1.0f, x1, 1.0f);
        for (size_t i = 0; i + 1 < floats.size(); i += floats.size() / 6) {
            floats[i] += floats[i + 1] * 0.2f;
        }
        GlTest::DrawQuad(*api, kShade, kNone, v, 0, 0, 0, 0);  // loads the program
        api->DrawTriangles(floats.data(), floats.size(), 2);
    };
    const int source = GlTest::MakeTarget(*api, 32, 32, 4, false, false);
    api->ClearFramebufferColor(1, 0, 0, 1);
    skewedQuad(-1.5f, 0.1f, 0, 1, 0);
    const int copy = GlTest::MakeTarget(*api, 32, 32, 4, false, false);
    api->ClearFramebufferColor(0, 0, 1, 1);
    api->CopyFramebufferRegion(copy, source, 0, 0, 32, 32, 0, 0, 32, 32);
    EXPECT_EQ(api->GetCopyResolveFramebuffer(), 0) << "resolved on the way";
    const int read = GlTest::MakeTarget(*api, 32, 32);
    std::vector<uint16_t> pictures[2];
    for (const int id : {source, copy}) {
        api->StartDrawToFramebuffer(id, 1.0f);
        skewedQuad(0.1f, 1.5f, 0, 0, 1);
        api->CopyFramebufferRegion(read, id, 0, 0, 32, 32, 0, 0, 32, 32);
        pictures[id == copy ? 1 : 0] = GlTest::Read5551(*api, read);
    }
    int differ = 0, red = 0;
    for (size_t i = 0; i < pictures[0].size(); i++) {
        differ += pictures[0][i] != pictures[1][i] ? 1 : 0;
        red += (pictures[1][i] >> 11) != 0 ? 1 : 0;
    }
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(red, 0) << "the first colour stayed at the edge";
}

// A multisampled picture drawn over in part inside a scissor: the pixels outside the area read
// back as they were, while the area is drawn (a copy in the middle) and after it is lifted, also
// where the area meets the picture's edges and where its sides are taller than the rows the kept
// ring is cut into; drawn over in the same area again, without and with the picture drawn whole in
// between (the ring kept before may serve only in the first case). What is kept of the ring is
// far smaller than the picture.
TEST_F(GlApi, APictureDrawnInPartKeepsThePixelsAroundItsArea) {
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
    const uint16_t red = To5551(255, 0, 0, true), green = To5551(0, 255, 0, true), blue = To5551(0, 0, 255, true);
    const int picture = GlTest::MakeTarget(*api, 160, 160, 4, false, false);
    const int read = GlTest::MakeTarget(*api, 160, 160);
    auto drawWhole = [&](float r, float g, float b) {
        api->StartDrawToFramebuffer(picture, 1.0f);
        api->SetScissor(0, 0, 160, 160);
        GlTest::VertexValues v;
        v.color[0] = r;
        v.color[1] = g;
        v.color[2] = b;
        GlTest::DrawQuad(*api, kShade, kNone, v);
    };
    for (const Case& c : cases) {
        for (const int round : {0, 1, 2}) {
            SCOPED_TRACE(std::string(c.what) +
                         (round == 0 ? "" : round == 1 ? ", again over the same picture" : ", again over a new one"));
            if (round != 1) {
                drawWhole(round == 0 ? 1 : 0, 0, round == 0 ? 0 : 1);
            }
            const uint16_t outside = round == 2 ? blue : red;
            api->StartDrawToFramebuffer(picture, 1.0f);
            api->SetChangedArea(picture, c.x, c.y, c.width, c.height);
            api->SetScissor(c.x, c.y, c.width, c.height);
            GlTest::VertexValues v;
            v.color[0] = v.color[2] = 0.0f;
            // A quad whose edges and diagonal cross every side of the area at a slant.
            std::vector<float> floats = Testing::QuadFloats(kShade, kNone, v, -1.3f, -1.1f, 1.2f, 1.4f);
            for (size_t i = 0; i + 1 < floats.size(); i += floats.size() / 6) {
                floats[i] += floats[i + 1] * 0.2f;
            }
            api->DrawTriangles(floats.data(), floats.size(), 2);
            for (const bool lifted : {false, true}) {
                if (lifted) {
                    api->SetChangedArea(picture, 0, 0, 0, 0);
                }
                api->CopyFramebufferRegion(read, picture, 0, 0, 160, 160, 0, 0, 160, 160);
                const std::vector<uint16_t> pixels = GlTest::Read5551(*api, read);
                int wrong = 0;
                for (int y = 0; y < 160; y++) {
                    for (int x = 0; x < 160; x++) {
                        const int row = 159 - y;  // the read-back's rows go top first
                        const bool inside = x >= c.x && x < c.x + c.width && y >= c.y && y < c.y + c.height;
                        wrong += pixels[static_cast<size_t>(row) * 160 + x] != (inside ? green : outside) ? 1 : 0;
                    }
                }
                EXPECT_EQ(wrong, 0) << (lifted ? "after the area was lifted" : "while the area is drawn");
            }
        }
        const int store = api->GetFramebufferRecord(picture).ringStore;
        ASSERT_GT(store, 0);
        const auto& kept = api->GetFramebufferRecord(store);
        EXPECT_EQ(kept.msaaLevel, api->GetFramebufferRecord(picture).msaaLevel);
        EXPECT_LE(kept.width * kept.height, 160u * 160u / 2);
    }
}

TEST_F(GlApi, DepthFunctionFollowsTheDecalModeAlone) {
    GlTest::MakeTarget(*api, 8, 8);
    auto depthFunc = [&] {
        GlTest::DrawQuad(*api, kShade, kNone, GlTest::VertexValues{});
        GLint f = 0;
        glGetIntegerv(GL_DEPTH_FUNC, &f);
        return f;
    };
    api->SetDepthTestAndMask(true, true);
    EXPECT_EQ(depthFunc(), GL_LESS);
    api->SetDecalMode(true);
    EXPECT_EQ(depthFunc(), GL_LEQUAL);
    api->SetDecalMode(false);
    EXPECT_EQ(depthFunc(), GL_LESS);
    api->SetDepthTestAndMask(false, true);
    EXPECT_EQ(depthFunc(), GL_ALWAYS);
}

TEST_F(GlApi, DecalOffsetFollowsTheZFightingModeAndTheFramebufferHeight) {
    auto factor = [&] {
        GlTest::DrawQuad(*api, kShade, kNone, GlTest::VertexValues{});
        GLfloat f = 0, units = 0;
        glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &f);
        glGetFloatv(GL_POLYGON_OFFSET_UNITS, &units);
        EXPECT_FLOAT_EQ(units, -2.0f);
        return f;
    };
    const int tall = GlTest::MakeTarget(*api, 8, 480);
    const int small = GlTest::MakeTarget(*api, 8, 240);
    api->SetDecalMode(true);
    EXPECT_FLOAT_EQ(factor(), -2.0f);
    h.cvars->SetInteger("gZFightingMode", 2);
    EXPECT_FLOAT_EQ(factor(), 240.0f / -100.0f);
    api->StartDrawToFramebuffer(tall, 1.0f);
    EXPECT_FLOAT_EQ(factor(), 480.0f / -100.0f);
    h.cvars->SetInteger("gZFightingMode", 1);
    EXPECT_FLOAT_EQ(factor(), 480.0f / -120.0f);
    api->StartDrawToFramebuffer(small, 1.0f);
    EXPECT_FLOAT_EQ(factor(), 240.0f / -120.0f);
    api->SetDecalMode(false);
    GlTest::DrawQuad(*api, kShade, kNone, GlTest::VertexValues{});
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
}

TEST_F(GlApi, ProgramsAreDeletedWhenForgottenOrRebuilt) {
    GlTest::MakeTarget(*api, 4, 4);
    auto* first = static_cast<Fast::GfxRenderingAPIOGL::ShaderProgram*>(api->CreateProgram(kShade, kNone | kAlpha));
    const uint32_t firstName = first->program;
    auto* again = static_cast<Fast::GfxRenderingAPIOGL::ShaderProgram*>(api->CreateProgram(kShade, kNone | kAlpha));
    EXPECT_EQ(again, first) << "rebuilt in place";
    EXPECT_NE(again->program, firstName);
    EXPECT_FALSE(glIsProgram(firstName));
    // The rebuilt record draws (its attributes are set up again).
    GlTest::VertexValues v;
    v.color[1] = 0.0f;
    GlTest::DrawQuad(*api, kShade, kNone | kAlpha, v);
    EXPECT_EQ(GlTest::Read5551(*api, 1)[0], To5551(255, 0, 255, true));

    const uint32_t name = again->program;
    api->ForgetPrograms();
    EXPECT_FALSE(glIsProgram(name));
    EXPECT_EQ(api->LookupProgram(kShade, kNone | kAlpha), nullptr);
}

TEST_F(GlApi, InitWithoutEntryPointsFailsWithOneClearError) {
    SDL_GL_MakeCurrent(h.window.Window(), nullptr);
    Fast::GfxRenderingAPIOGL lonely(h.cvars, h.resources);
    try {
        lonely.Init();
        ADD_FAILURE() << "Init succeeded without a context";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("glewInit"), std::string::npos) << e.what();
    }
    h.window.MakeCurrent();
}

TEST_F(GlApi, BrokenOrMissingCustomShadersFallBackToTheDefault) {
    const struct {
        uint16_t id;
        const char* path;
        const char* logged;
    } cases[] = {
        {1, "shaders/custom/missing", "shaders/custom/missing.glsl is missing"},
        {2, "shaders/custom/broken", "shaders/custom/broken.glsl does not compile or link"},
        {4, "shaders/custom/bad-template", "shaders/custom/bad-template.glsl could not be generated"},
    };
    const int fb = GlTest::MakeTarget(*api, 4, 4);
    for (const auto& c : cases) {
        GlTest::CustomShaders()[c.id] = c.path;
        Testing::LogCapture log;
        GlTest::VertexValues v;
        v.color[0] = 0.0f;
        GlTest::DrawQuad(*api, kShade, kShaderId(c.id) | kAlpha, v);
        EXPECT_TRUE(log.Has(c.logged)) << log.Text();
        EXPECT_EQ(GlTest::Read5551(*api, fb)[5], To5551(0, 255, 255, true)) << c.path << " drew with the default";
    }
}

TEST_F(GlApi, TexturesUploadInPlaceAndWrapValuesAboveThreeAreRefused) {
    const uint32_t t = Texture({1, 2, 3, 4, 5, 6, 7, 8}, 2, 1);
    api->UploadTexture(nullptr, 0, 5);  // width 0: nothing happens
    GLint w = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    EXPECT_EQ(w, 2);
    const uint8_t update[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    api->UploadTexture(update, 2, 1);  // same size: updated in place
    uint8_t read[8] = {};
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, read);
    EXPECT_EQ(read[7], 9);

    while (glGetError() != GL_NO_ERROR) {
    }
    api->SetSamplerParameters(0, false, 2, 1);
    api->SetSamplerParameters(0, false, 7, 3);  // S refused, T mirror-clamps
    GLint s = 0, tt = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &s);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &tt);
    EXPECT_EQ(s, GL_CLAMP_TO_EDGE);
    EXPECT_EQ(tt, GL_MIRROR_CLAMP_TO_EDGE);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_ENUM));
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "exactly one error";

    // A deleted texture's name can come back from NewTexture: it must then be bound again.
    api->DeleteTexture(t);
    const uint32_t reused = api->NewTexture();
    api->SelectTexture(0, reused);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<uint32_t>(bound), reused);
}

TEST_F(GlApi, SmallContracts) {
    EXPECT_STREQ(api->GetName(), "OpenGL");
    EXPECT_GE(api->GetMaxTextureSize(), 2048);
    EXPECT_FALSE(api->GetAdapterInfo().adapterName.empty());
    const int fb = GlTest::MakeTarget(*api, 4, 4, 1, true);
    EXPECT_TRUE(api->GetClipConventions().upsideDown);
    EXPECT_FALSE(api->GetClipConventions().depthZeroToOne);
    EXPECT_EQ(api->GetFramebufferTexture(fb), api->GetFramebufferRecord(fb).colorTexture);
    EXPECT_EQ(api->GetGuiTextureHandle(77), 77u);
    EXPECT_EQ(api->LookupProgram(1, 2), nullptr);
    Fast::ShaderProgram* p = api->CreateProgram(kShade, kNone);
    Fast::GfxRenderingAPIOGL::ShaderProgram other;
    api->UnloadProgram(&other);  // not the set-up program: nothing happens
    uint8_t inputs = 0;
    bool textures[2] = {true, true};
    api->GetProgramInputs(p, &inputs, textures);
    EXPECT_EQ(inputs, 1);
    EXPECT_FALSE(textures[0]);
    const int clears = GlTest::TextureCacheClears();
    api->SetTextureFilter(api->GetTextureFilter());
    EXPECT_EQ(GlTest::TextureCacheClears(), clears + 1) << "emptied even when the mode stays";
    EXPECT_NE(api->GetProgramCacheStatus().find("program binary cache "), std::string::npos);

    // Frame buffer 0 is the window's: no colour clear there, and its read-back feeds the capture.
    api->UpdateFramebufferParameters(0, 64, 64, 1, false, true, true, true);
    api->StartDrawToFramebuffer(0, 1.0f);
    EXPECT_FALSE(api->ClearFramebufferColor(1, 1, 1, 1));
    glDisable(GL_SCISSOR_TEST);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    std::vector<uint16_t> pixels(64 * 64);
    api->ReadFramebufferPixels(0, 64, 64, pixels.data());
    EXPECT_EQ(pixels[0], To5551(255, 0, 0, true));
    ASSERT_EQ(Fast::gFullScreenCapture.size(), 64u * 64 * 4);
    EXPECT_EQ(Fast::gFullScreenCaptureWidth, 64u);
    EXPECT_EQ(Fast::gFullScreenCaptureHeight, 64u);
    EXPECT_EQ(Fast::gFullScreenCapture[0], 0);    // blue
    EXPECT_EQ(Fast::gFullScreenCapture[2], 255);  // red
    EXPECT_EQ(Fast::gFullScreenCapture[3], 255);  // alpha
    EXPECT_THROW(api->WriteFramebufferPixels(99, 1, 1, nullptr), std::out_of_range);

    // Sizes of 0 become 1; a sample count above the driver's is lowered to it.
    api->UpdateFramebufferParameters(fb, 0, 0, 1, true, true, true, true);
    EXPECT_EQ(api->GetFramebufferRecord(fb).width, 1u);
    EXPECT_EQ(api->GetFramebufferRecord(fb).height, 1u);
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    api->UpdateFramebufferParameters(fb, 8, 8, 1000, true, true, true, true);
    EXPECT_EQ(api->GetFramebufferRecord(fb).msaaLevel, static_cast<uint32_t>(maxSamples));
}

TEST_F(GlApi, CustomShaderDrawsWithItsOwnTemplate) {
    GlTest::CustomShaders()[9] = "shaders/custom/tinted";
    const int fb = GlTest::MakeTarget(*api, 4, 4);
    GlTest::DrawQuad(*api, kShade, kShaderId(9) | kAlpha, GlTest::VertexValues{});
    EXPECT_NEAR(GlTest::ReadRgba8(*api, fb, 1, 1)[0], 128, 1);
}

}  // namespace

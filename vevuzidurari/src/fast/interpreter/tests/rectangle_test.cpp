// Rectangles: copy and filtered texture rectangles, the widescreen policy for 2D, fill
// rectangles and their clears, and the S2DEX backgrounds and sprites.

#include <vector>

#include "InterpreterFixture.h"

using namespace Fast;

namespace {

constexpr uint32_t kOneCycle = 0, kCopy = 2u << 20, kFill = 3u << 20;
constexpr uint32_t kBilinear = 2u << 12;

class RectangleTest : public InterpreterTest {
  protected:
    void SetUp() override {
        InterpreterTest::SetUp();
        image.assign(320 * 240 * 2, 0);
    }
    LoadedVertex& V(size_t i) { return rsp().vertices[i]; }
    void Mode(uint32_t otherModeH) { rdp().other_mode_h = otherModeH; }
    void Wide() {
        interp->output.current_width = 854;
        interp->output.current_height = 480;
    }
    // A 16 x 16 RGBA16 texture in tile 0, repeating with a mask of 4 in both directions.
    void SmallTexture() {
        interp->SetTextureImage(0, 2, 16, 0, RawTextureInfo{}, image.data());
        interp->SetTile(0, 0, 2, 4, 0, 0, 0, 4, 0, 0, 4, 0);
        interp->SetTileSize(0, 0, 0, 15 * 4, 15 * 4);
        interp->LoadTile(0, 0, 0, 15 * 4, 15 * 4);
    }
    size_t Drawn() {
        interp->Flush();
        return api.trianglesDrawn;
    }
    // Recorded vertex k of a layout of `stride` floats.
    const float* Vertex(size_t k, size_t stride) { return &api.vertexFloats[k * stride]; }
    std::vector<uint8_t> image;
};

}  // namespace

TEST_F(RectangleTest, CopyCycleTextureRectangleIsOneTexelPerPixel) {
    Mode(kCopy);
    interp->TextureRectangle(0, 0, 1276, 956, 0, 0, 0, 4096, 1024, false);
    EXPECT_EQ(Drawn(), 2u);
    // Drawn to (1280, 960): the whole 320 x 240 picture, one texel per pixel.
    EXPECT_FLOAT_EQ(V(64).x, -1.0f);
    EXPECT_FLOAT_EQ(V(64).y, 1.0f);
    EXPECT_FLOAT_EQ(V(66).x, 1.0f);
    EXPECT_FLOAT_EQ(V(66).y, -1.0f);
    EXPECT_EQ(V(66).u, 320 * 32.0f);
    EXPECT_EQ(V(66).v, 240 * 32.0f);
    EXPECT_EQ(rdp().combine_mode, 0u);  // the copy combiner only for the draw

    // A rectangle with lrx equal to ulx is still four units (one pixel) wide.
    api.trianglesDrawn = 0;
    interp->TextureRectangle(100, 100, 100, 100, 0, 0, 0, 4096, 1024, false);
    EXPECT_EQ(Drawn(), 2u);
    EXPECT_NEAR(V(66).x - V(64).x, 4 / 640.0f, 1e-6f);
}

TEST_F(RectangleTest, FilteredOneToOneSpriteIsDrawnInNinePieces) {
    SmallTexture();
    api.programTextures[0] = true;
    Mode(kOneCycle | kBilinear);
    const uint32_t tex0[4] = {15, 15, 31, 1}, alpha0[4] = {7, 7, 7, 1};  // TEXEL0 for colour and alpha
    Testing::GfxList list;
    list.Combine(tex0, alpha0, tex0, alpha0).End();
    Run(list);
    interp->TextureRectangle(40, 40, 40 + 64, 40 + 64, 0, 0, 0, 1024, 1024, false);
    ASSERT_EQ(Drawn(), 18u);
    const size_t stride = 6;  // position, texture 0
    ASSERT_EQ(api.vertexFloats.size(), 18u * 3 * stride);
    // The outer half pixels sample the edge texels' centres: u and v of 0.5 and 15.5 texels.
    const float first = 0.5f / 16, last = 15.5f / 16;
    for (size_t k = 0; k < 6; k++) {  // the upper left piece
        EXPECT_FLOAT_EQ(Vertex(k, stride)[4], first) << k;
        EXPECT_FLOAT_EQ(Vertex(k, stride)[5], first) << k;
    }
    for (size_t k = 48; k < 54; k++) {  // the lower right piece
        EXPECT_FLOAT_EQ(Vertex(k, stride)[4], last) << k;
        EXPECT_FLOAT_EQ(Vertex(k, stride)[5], last) << k;
    }
    // The middle piece spans the texel centres from the first to the last.
    float lo = 1, hi = 0;
    for (size_t k = 24; k < 30; k++) {
        lo = std::min(lo, Vertex(k, stride)[4]);
        hi = std::max(hi, Vertex(k, stride)[4]);
    }
    EXPECT_FLOAT_EQ(lo, first);
    EXPECT_FLOAT_EQ(hi, last);
    EXPECT_EQ(rdp().tiles[0].cms, 0u);  // the clamp only for the rectangle

    // At a fractional texel the sprite is one rectangle.
    api.trianglesDrawn = 0;
    interp->TextureRectangle(40, 40, 40 + 64, 40 + 64, 0, 16, 0, 1024, 1024, false);
    EXPECT_EQ(Drawn(), 2u);
}

TEST_F(RectangleTest, HudStripsOfAWideWindow) {
    Wide();
    struct Case {
        int32_t anchor, ulx, lrx;
        bool drawn;
        float u;  // of the upper left corner, 10.5
        int32_t left;  // drawn ulx
    } cases[] = {
        {0, 0, 16, false, 0, 0},       // right edge at pixel 4: dropped
        {2, 0, 16, true, 0, 0},        // anchored without offset: drawn
        {0, 1270, 1280, false, 0, 0},  // left edge in the right strip: dropped
        {0, -40, 100, true, 320, 0},   // off the left edge: cut at 0, texture moved on by 10 texels
        {-1, -40, 100, true, 0, -40},  // anchored left: left alone
    };
    for (const Case& c : cases) {
        interp->run.hud_anchor = c.anchor;
        api.trianglesDrawn = 0;
        V(64).x = 99;
        interp->TextureRectangle(c.ulx, 0, c.lrx, 40, 0, 0, 0, 1024, 1024, false);
        EXPECT_EQ(Drawn(), c.drawn ? 2u : 0u) << c.anchor << " " << c.ulx;
        if (c.drawn) {
            EXPECT_EQ(V(64).u, c.u) << c.anchor << " " << c.ulx;
            const float f = (4.0f / 3.0f) / (854.0f / 480.0f);
            EXPECT_FLOAT_EQ(V(64).x, (c.left / 640.0f - 1.0f) * f) << c.anchor << " " << c.ulx;
        }
    }
}

TEST_F(RectangleTest, FullScreenFillCoversAnyWindow) {
    Mode(kFill);
    interp->SetFillColor(0xF801F801u);  // red
    interp->FillRectangle(0, 0, 1276, 956);
    EXPECT_EQ(Drawn(), 2u);
    // (-1024, -1024) to (2052, 2052) in 10.2 units.
    EXPECT_FLOAT_EQ(V(64).x, -1024 / 640.0f - 1);
    EXPECT_FLOAT_EQ(V(64).y, 1 + 1024 / 480.0f);
    EXPECT_FLOAT_EQ(V(66).x, 2052 / 640.0f - 1);
    EXPECT_FLOAT_EQ(V(66).y, 1 - 2052 / 480.0f);
    EXPECT_EQ(V(65).r, 255);
    EXPECT_EQ(V(65).g, 0);
    EXPECT_EQ(V(65).a, 255);
    EXPECT_EQ(rdp().combine_mode, 0u);
}

TEST_F(RectangleTest, FillOfTheDepthImageClearsDepthOnly) {
    Mode(kFill);
    std::vector<uint16_t> depth(320 * 240);
    const auto at = reinterpret_cast<uintptr_t>(depth.data());
    rdp().z_buffer_address = at;
    interp->SetColorImage(0, 2, 319, at);
    log.Clear();
    interp->FillRectangle(0, 0, 1276, 956);  // the whole screen: the frame start cleared it
    interp->FillRectangle(40, 40, 119, 79);
    EXPECT_EQ(log.Count("ClearDepthRegion"), 1u);
    EXPECT_TRUE(log.InOrder({"ClearDepthRegion(20,440,40,20)"})) << log.calls.back();
    EXPECT_EQ(Drawn(), 0u);

    // Without any colour or depth image set, a fill draws.
    rdp().z_buffer_address = 0;
    interp->SetColorImage(0, 2, 319, 0);
    interp->FillRectangle(40, 40, 119, 79);
    EXPECT_EQ(Drawn(), 2u);
}

TEST_F(RectangleTest, BackgroundCopyLoadsTheImageAndCopiesIt) {
    Mode(kCopy);
    ObjBackground bg{};
    bg.imageW = 1280;
    bg.imageH = 960;
    bg.imagePtr = image.data();
    interp->DrawBackgroundCopy(reinterpret_cast<uintptr_t>(&bg));
    EXPECT_EQ(rdp().loaded_texture[0].orig_size_bytes, 76800u * 2);
    ASSERT_EQ(interp->textures.tmem_regions.size(), 1u);
    EXPECT_EQ(interp->textures.tmem_regions.front().length, 76800u * 2);
    EXPECT_EQ(rdp().tiles[0].line_size_bytes, 640u);
    EXPECT_EQ(Drawn(), 2u);
    EXPECT_FLOAT_EQ(V(64).x, -1.0f);
    EXPECT_FLOAT_EQ(V(66).x, 1.0f);
    EXPECT_FLOAT_EQ(V(66).y, -1.0f);
    EXPECT_EQ(V(66).u, 320 * 32.0f);

    // A mirrored one-cycle background starts at the right edge and steps back a texel a pixel.
    Mode(kOneCycle);
    bg.imageFmt = 0;
    bg.imageSiz = 2;
    bg.frameW = 1280;
    bg.frameH = 960;
    bg.imageFlip = 1;
    interp->DrawBackground1Cycle(reinterpret_cast<uintptr_t>(&bg));
    EXPECT_EQ(V(64).u, 1280 * 8.0f);
    EXPECT_EQ(V(66).u, 0.0f);

    // A sprite of half scale is drawn twice as wide as its 32 texels.
    ObjSprite sprite{};
    sprite.objX = 40;
    sprite.objY = 40;
    sprite.scaleW = 512;
    sprite.scaleH = 1024;
    sprite.imageW = 32 << 5;
    sprite.imageH = 16 << 5;
    interp->SetTileSize(0, 0, 0, 31 * 4, 15 * 4);
    interp->DrawObjectRectangle(reinterpret_cast<uintptr_t>(&sprite));
    EXPECT_FLOAT_EQ(V(66).x, (40 + 64 * 4) / 640.0f - 1);
    EXPECT_FLOAT_EQ(V(66).y, 1 - (40 + 16 * 4) / 480.0f);
    EXPECT_EQ(V(66).u, 32 * 32.0f);
}

TEST_F(RectangleTest, S2dexIgnoresRecordsAndImagesOutsideHostMemory) {
    Mode(kCopy);
    ObjBackground bg{};
    bg.imageW = 1280;
    bg.imageH = 960;
    bg.imagePtr = reinterpret_cast<const void*>(uintptr_t{0x80100000});  // a console address
    interp->DrawBackgroundCopy(reinterpret_cast<uintptr_t>(&bg));
    interp->DrawBackground1Cycle(reinterpret_cast<uintptr_t>(&bg));
    interp->DrawBackgroundCopy(0x06000000);
    interp->DrawObjectRectangle(0x06000000);
    ObjSprite flat{};
    flat.scaleW = 0;  // no scale: nothing to draw
    flat.scaleH = 1024;
    interp->DrawObjectRectangle(reinterpret_cast<uintptr_t>(&flat));
    EXPECT_EQ(Drawn(), 0u);
    EXPECT_EQ(rdp().texture_image.addr, nullptr);
    EXPECT_TRUE(interp->textures.tmem_regions.empty());
}

TEST_F(RectangleTest, EveryNewTextureGetsTheTilesWrapModes) {
    // Two mirrored textures in turn: the second texture object starts repeating, so its mirror
    // must be set although the unit's last texture had the same modes.
    api.programTextures[0] = true;
    Mode(kOneCycle);
    const uint32_t tex0[4] = {15, 15, 31, 1}, alpha0[4] = {7, 7, 7, 1};
    Testing::GfxList list;
    list.Combine(tex0, alpha0, tex0, alpha0).End();
    Run(list);
    std::vector<uint8_t> second(image.size(), 0xFF);
    for (const uint8_t* pixels : {image.data(), second.data()}) {
        interp->SetTextureImage(0, 2, 16, 0, RawTextureInfo{}, pixels);
        interp->SetTile(0, 0, 2, 4, 0, 0, 1, 4, 0, 1, 4, 0);
        interp->SetTileSize(0, 0, 0, 15 * 4, 15 * 4);
        interp->LoadTile(0, 0, 0, 15 * 4, 15 * 4);
        log.Clear();
        // 32 texels over 32 pixels: the second half mirrored.
        interp->TextureRectangle(40, 40, 40 + 128, 40 + 128, 0, 0, 0, 1024, 1024, false);
        interp->Flush();
        ASSERT_EQ(log.Count("NewTexture"), 1u);
        bool created = false, mirrored = false;
        for (const std::string& c : log.calls) {
            created = created || c == "NewTexture()";
            mirrored = mirrored || (created && c.rfind("SetSamplerParameters(0,", 0) == 0 && c.find(",1,1)") != std::string::npos);
        }
        EXPECT_TRUE(mirrored) << (pixels == image.data() ? "first" : "second") << " texture";
    }
}

// What a run shows of the replacement matrices that move (an in-between picture's blended ones):
// a triangle placed under one shows unless opaque rectangles drawn after it hide it whole.

#include <array>
#include <string>
#include <vector>

#include "InterpreterFixture.h"

using namespace Fast;
using Testing::ConsoleMatrix;
using Testing::ConsoleVertex;
using Testing::GfxList;

namespace {

constexpr uint32_t kFillCycle = 3u << 20;
constexpr uint32_t kPlainBlend = 0x00504240;  // pixel by its alpha over memory, read and forced
constexpr uint32_t A_ZERO = 7, PRIM = 3, ENV = 5, TEXEL0 = 1, ZERO_C = 31, ZERO_D = 7;

class MovedMatrixTest : public InterpreterTest {
  protected:
    // The full 320 x 240 picture, a projection that takes the vertices' units to hundredths of
    // the screen, and a small triangle at its middle under the model-view matrix `modelview`.
    void Scene(GfxList& l) {
        const float scale[4][4] = {{0.01f, 0, 0, 0}, {0, 0.01f, 0, 0}, {0, 0, 0.01f, 0}, {0, 0, 0, 1}};
        projection = ConsoleMatrix::FromFloats(scale);
        l.Scissor(0, 0, 320 << 2, 240 << 2).MoveMem(G_MV_VIEWPORT, 0, viewport);
        l.Matrix(&projection, G_MTX_LOAD_F3DEX2 | G_MTX_PROJECTION_F3DEX2).Matrix(&modelview, G_MTX_LOAD_F3DEX2);
        l.SetOtherMode(0, 0).Vertices(triangle, 3, 0).Tri1(0, 1, 2);
    }
    // Runs the list with the model-view matrix replaced by `value`; what the run shows moved.
    bool Shows(GfxList& l, const std::array<float, 16>& value) {
        MatrixReplacements replacements;
        replacements[reinterpret_cast<uintptr_t>(&modelview)] = value;
        interp->Run(l.data(), &replacements);
        return interp->MovedVerticesDrawn();
    }

    const int16_t viewport[8] = {640, 480, 511, 0, 640, 480, 511, 0};
    ConsoleMatrix projection;
    ConsoleMatrix modelview = ConsoleMatrix::Identity();
    const ConsoleVertex triangle[3] = {{-10, -10, 0, 0, 0, 0, {255, 255, 255, 255}},
                                       {10, -10, 0, 0, 0, 0, {255, 255, 255, 255}},
                                       {0, 10, 0, 0, 0, 0, {255, 255, 255, 255}}};
};

std::array<float, 16> Translated(float x) {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, 0, 0, 1};
}

// What comes after the triangle, in 10.2 units of the 320 x 240 picture (the triangle covers about
// x 144-176 and y 108-132).
struct Case {
    const char* name;
    void (*after)(GfxList& l);
    bool shows;
};

void Nothing(GfxList&) {}
void FillOver(GfxList& l) {
    l.SetOtherMode(kFillCycle, 0).FillColor(0x00010001).FillRect(0, 0, 319 << 2, 239 << 2);
}
void FillInStrips(GfxList& l) {
    l.SetOtherMode(kFillCycle, 0).FillColor(0x00010001);
    for (uint32_t y = 0; y < 240; y += 10) {
        l.FillRect(100 << 2, y << 2, 219 << 2, (y + 9) << 2);
    }
}
void FillBesides(GfxList& l) {
    l.SetOtherMode(kFillCycle, 0).FillColor(0x00010001).FillRect(0, 0, 150 << 2, 239 << 2);
}
// A one-cycle rectangle of the environment colour alpha-blended over the picture.
void BlendOver(GfxList& l, uint32_t env) {
    const uint32_t c[4] = {ZERO_C, ZERO_C, ZERO_C, ENV}, a[4] = {A_ZERO, A_ZERO, A_ZERO, ENV};
    l.Combine(c, a, c, a).EnvColor(env).SetOtherMode(0, kPlainBlend).FillRect(0, 0, 319 << 2, 239 << 2);
}
void OpaqueBlendOver(GfxList& l) {
    BlendOver(l, 0x204060FF);
}
void TranslucentBlendOver(GfxList& l) {
    BlendOver(l, 0x20406080);
}

TEST_F(MovedMatrixTest, AMovedTriangleShowsUnlessOpaqueRectanglesDrawnLaterHideIt) {
    const Case cases[] = {
        {"nothing over it", Nothing, true},
        {"a fill over the screen", FillOver, false},
        {"fills in strips across it", FillInStrips, false},
        {"a fill beside it", FillBesides, true},
        {"an alpha blend of alpha 255", OpaqueBlendOver, false},
        {"an alpha blend of alpha 128", TranslucentBlendOver, true},
    };
    for (const Case& c : cases) {
        GfxList l;
        Scene(l);
        c.after(l);
        l.End();
        EXPECT_EQ(Shows(l, Translated(3)), c.shows) << c.name;
        // The frame's own matrix, as the map hands it back, moves nothing.
        EXPECT_FALSE(Shows(l, Translated(0))) << c.name;
    }
    // A fill drawn before the triangle hides nothing of it.
    GfxList before;
    FillOver(before);
    Scene(before);
    before.End();
    EXPECT_TRUE(Shows(before, Translated(3)));
    // Without replacements nothing moves.
    GfxList plain;
    Scene(plain);
    plain.End();
    interp->Run(plain.data());
    EXPECT_FALSE(interp->MovedVerticesDrawn());
}

// A textured rectangle blends by its texels' alpha: it hides what lies below only when every
// texel it was loaded with is opaque.
TEST_F(MovedMatrixTest, ATexturedRectangleHidesWhenItsTexelsAreOpaque) {
    for (const bool holed : {false, true}) {
        std::vector<uint16_t> texels(32 * 32, 0x07C1);  // RGBA 5551 green, alpha set (big-endian bytes below)
        if (holed) {
            texels[100] = 0x07C0;
        }
        for (uint16_t& t : texels) {
            t = static_cast<uint16_t>(t >> 8 | t << 8);
        }
        // The colour and alpha of texel 0, its alpha times the primitive's (255).
        const uint32_t c[4] = {TEXEL0, ZERO_C, ZERO_C, ZERO_D}, a[4] = {TEXEL0, A_ZERO, PRIM, A_ZERO};
        GfxList l;
        Scene(l);
        l.Combine(c, a, c, a).PrimColor(0, 0, 0xFFFFFFFF).SetOtherMode(0, kPlainBlend);
        l.SetTextureImage(0, 2, 1, GfxList::Ptr(texels.data())).SetTile(7, 0, 2, 0, 0).LoadBlock(7, 32 * 32 - 1, 256);
        l.SetTile(0, 0, 2, 8, 0).SetTileSize(0, 0, 0, 31 * 4, 31 * 4);
        l.TexRect(0, 0, 0, 320 << 2, 240 << 2, 0, 0, 1 << 10, 1 << 10).End();
        EXPECT_EQ(Shows(l, Translated(3)), holed) << (holed ? "a texel of alpha 0" : "every texel opaque");
    }
}

}  // namespace

// The triangle pipeline: guard-band clipping, reject, cull, batches, viewport offsets.

#include <cmath>
#include <limits>

#include "InterpreterFixture.h"

using namespace Fast;

namespace {

class TriangleTest : public InterpreterTest {
  protected:
    LoadedVertex& V(size_t i) { return rsp().vertices[i]; }
    void Set(size_t i, float x, float y, float z, float w) {
        LoadedVertex& v = V(i);
        v = LoadedVertex{};
        v.x = x;
        v.y = y;
        v.z = z;
        v.w = w;
        v.unadjusted_x = std::numeric_limits<float>::quiet_NaN();
        uint8_t rej = 0;
        if (x < -w) rej |= 0x01;
        if (x > w) rej |= 0x02;
        if (y < -w) rej |= 0x04;
        if (y > w) rej |= 0x08;
        if (z < -w) rej |= 0x10;
        if (z > w) rej |= 0x20;
        v.clip_rej = rej;
    }
    size_t Drawn() {
        interp->Flush();
        return api.trianglesDrawn;
    }
};

}  // namespace

TEST_F(TriangleTest, NearPlaneClipping) {
    // One vertex behind the near plane: a quadrilateral in slots 68-71, drawn as two triangles.
    Set(0, 0, 0, 0, 1);
    Set(1, 0.5f, 0, 0, 1);
    Set(2, 0, 0.5f, -3, 1);
    interp->DrawTriangle(0, 1, 2, false);
    EXPECT_EQ(Drawn(), 2u);
    for (size_t s = 68; s < 72; s++) EXPECT_GE(V(s).z + V(s).w, -1e-5f) << s;

    // All three behind it: dropped.
    api.trianglesDrawn = 0;
    Set(0, 0, 0, -2, 1);
    Set(1, 0.5f, 0, -2, 1);
    Set(2, 0, 0.5f, -2, 1);
    interp->DrawTriangle(0, 1, 2, false);
    EXPECT_EQ(Drawn(), 0u);

    // Slightly outside the screen (between w and 2w): drawn unclipped from its own slots.
    api.vertexFloats.clear();
    Set(0, 1.5f, 0, 0, 1);
    Set(1, 1.8f, 0.2f, 0, 1);
    Set(2, 0.5f, 0.5f, 0, 1);
    V(68).x = 99;
    interp->DrawTriangle(0, 1, 2, false);
    EXPECT_EQ(Drawn(), 1u);
    ASSERT_GE(api.vertexFloats.size(), 4u);
    EXPECT_EQ(api.vertexFloats[0], 1.5f);
    EXPECT_EQ(V(68).x, 99.0f);
}

TEST_F(TriangleTest, SlotsOf84AndUpAreDropped) {
    Set(0, 0, 0, 0, 1);
    Set(1, 0.5f, 0, 0, 1);
    interp->DrawTriangle(0, 1, 84, false);
    interp->DrawTriangle(0, 1000, 1, false);
    EXPECT_EQ(Drawn(), 0u);
}

TEST_F(TriangleTest, CullWithOddNegativeWAndInvertedWindingNegatesTwice) {
    // Counter-clockwise on screen in clip space; one negative w.
    struct Case {
        uint32_t extra;
        bool negativeW;
        size_t drawn;
    } cases[] = {{0, false, 1}, {0, true, 0}, {1, true, 1}, {1, false, 0}};
    for (const Case& c : cases) {
        api.trianglesDrawn = 0;
        const float w = 1;
        Set(0, 0, 0, 0, w);
        Set(1, 0.5f, 0, 0, w);
        Set(2, 0, 0.5f, 0, w);
        if (c.negativeW) {
            // Same projected point, negative w: an odd count flips the cross product.
            Set(2, 0, -0.5f, 0, -1);
            V(2).clip_rej = 0;
            V(2).ortho = 1;
            V(0).ortho = V(1).ortho = 1;  // keeps the guard band out of the way
        }
        rsp().geometry_mode = 0x400;  // F3DEX2 cull back
        rsp().extra_geometry_mode = c.extra;
        interp->DrawTriangle(0, 1, 2, false);
        EXPECT_EQ(Drawn(), c.drawn) << c.extra << " " << c.negativeW;
    }
}

TEST_F(TriangleTest, TwoHundredFiftySixthTriangleFlushes) {
    Set(0, 0, 0, 0, 1);
    Set(1, 0.5f, 0, 0, 1);
    Set(2, 0, 0.5f, 0, 1);
    log.Clear();
    for (int i = 0; i < 256; i++) interp->DrawTriangle(0, 1, 2, false);
    EXPECT_EQ(log.Count("DrawTriangles"), 1u);  // one batch of all 256
    EXPECT_EQ(api.trianglesDrawn, 256u);
    EXPECT_EQ(interp->vertex_buffer_triangles, 0u);
    interp->DrawTriangle(0, 1, 2, false);
    EXPECT_EQ(interp->vertex_buffer_triangles, 1u);
    EXPECT_EQ(Drawn(), 257u);
}

TEST_F(TriangleTest, HudAnchorMovesTheViewportInAWideWindow) {
    interp->current_width = 854;
    interp->current_height = 480;
    const int16_t vp[8] = {640, 480, 511, 0, 640, 480, 511, 0};  // the full 320 x 240 picture
    interp->SetViewport(reinterpret_cast<uintptr_t>(vp));
    struct Case {
        int32_t anchor;
        int offset;
    } cases[] = {{-1, -107}, {2, 0}, {1, 107}};
    for (const Case& c : cases) {
        interp->hud_anchor = c.anchor;
        Set(0, 0, 0, 0, 1);
        Set(1, 0.5f, 0, 0, 1);
        Set(2, 0, 0.5f, 0, 1);
        log.Clear();
        interp->DrawTriangle(0, 1, 2, false);
        interp->Flush();
        EXPECT_EQ(interp->rendering_state.viewport.x, c.offset) << c.anchor;
    }
}

TEST_F(TriangleTest, WideBackdropIsStretchedAndMarked) {
    interp->current_width = 854;
    interp->current_height = 480;
    // An untextured orthographic triangle spanning the height, with unadjusted x on both sides.
    const float xs[3] = {-0.75f, 0.75f, -0.75f};
    const float ux[3] = {-1, 1, -1};
    const float ys[3] = {-1, -1, 1};
    for (int i = 0; i < 3; i++) {
        Set(i, xs[i], ys[i], 0, 1);
        V(i).ortho = 1;
        V(i).unadjusted_x = ux[i];
    }
    api.vertexFloats.clear();
    interp->DrawTriangle(0, 1, 2, false);
    EXPECT_EQ(Drawn(), 1u);
    EXPECT_TRUE(interp->wide_backdrop_drawn);
    ASSERT_GE(api.vertexFloats.size(), 1u);
    EXPECT_EQ(api.vertexFloats[0], -1.0f);  // the unadjusted x
}

TEST_F(TriangleTest, OpaquePrimPassedThroughTwoCyclesIsCappedAt248) {
    // Cycle 0 passes PRIMITIVE, cycle 1 the combined colour, into a 16-bit RGBA picture.
    const uint32_t c0[4] = {0, 0, 31, 3}, a0[4] = {7, 7, 7, 3}, c1[4] = {0, 0, 31, 0}, a1[4] = {7, 7, 7, 0};
    Testing::GfxList list;
    list.Combine(c0, a0, c1, a1).SetOtherMode(1u << 20, 0x0C180000u).End();
    Run(list);
    interp->SetColorImage(0, 2, 319, 0x1000);
    api.programInputs = 1;
    struct Case {
        uint8_t alpha;
        float red;
    } cases[] = {{255, 248 / 255.0f}, {254, 1.0f}};
    for (const Case& c : cases) {
        rdp().prim_color = {255, 255, 255, c.alpha};
        Set(0, 0, 0, 0, 1);
        Set(1, 0.5f, 0, 0, 1);
        Set(2, 0, 0.5f, 0, 1);
        api.vertexFloats.clear();
        interp->DrawTriangle(0, 1, 2, false);
        interp->Flush();
        ASSERT_GE(api.vertexFloats.size(), 5u);
        EXPECT_FLOAT_EQ(api.vertexFloats[4], c.red) << int(c.alpha);
    }
}

TEST_F(TriangleTest, ScissorOfTheUpperHalfClipsToTheUpperHalf) {
    // Output y runs upwards: the upper half of a 640 x 480 picture starts at row 240.
    interp->SetScissor(0, 0, 0, 320 * 4, 120 * 4);
    Set(0, 0, 0, 0, 1);
    Set(1, 0.5f, 0, 0, 1);
    Set(2, 0, 0.5f, 0, 1);
    interp->DrawTriangle(0, 1, 2, false);
    const ScreenArea& s = interp->rendering_state.scissor;
    EXPECT_EQ(s.x, 0);
    EXPECT_EQ(s.y, 240);
    EXPECT_EQ(s.width, 640u);
    EXPECT_EQ(s.height, 240u);
}

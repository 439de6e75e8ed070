// The triangle pipeline: guard-band clipping, reject, cull, batches, viewport offsets.

#include <cmath>
#include <limits>
#include <string>
#include <vector>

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
    EXPECT_EQ(interp->triangles.vertex_buffer_triangles, 0u);
    interp->DrawTriangle(0, 1, 2, false);
    EXPECT_EQ(interp->triangles.vertex_buffer_triangles, 1u);
    EXPECT_EQ(Drawn(), 257u);
}

TEST_F(TriangleTest, HudAnchorMovesTheViewportInAWideWindow) {
    interp->output.current_width = 854;
    interp->output.current_height = 480;
    const int16_t vp[8] = {640, 480, 511, 0, 640, 480, 511, 0};  // the full 320 x 240 picture
    interp->SetViewport(reinterpret_cast<uintptr_t>(vp));
    struct Case {
        int32_t anchor;
        int offset;
    } cases[] = {{-1, -107}, {2, 0}, {1, 107}};
    for (const Case& c : cases) {
        interp->run.hud_anchor = c.anchor;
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
    interp->output.current_width = 854;
    interp->output.current_height = 480;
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
    EXPECT_TRUE(interp->run.wide_backdrop_drawn);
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

namespace {

// What one run of a list drew: every API call and every vertex float.
struct Drawing {
    std::vector<std::string> calls;
    std::vector<float> floats;
    bool operator==(const Drawing&) const = default;
};
void PrintTo(const Drawing& d, std::ostream* os) {
    *os << d.calls.size() << " calls, " << d.floats.size() << " vertex floats";
}

Drawing DrawList(const Testing::GfxList& list) {
    Testing::CallLog log;
    Testing::RecordingRenderingAPI api{&log};
    Testing::FakeWindowBackend window;
    window.log.enabled = false;
    window.width = 854;  // wider than 4:3
    api.programInputs = 3;
    api.programTextures[0] = true;
    Interpreter interp;
    interp.Init(&window, &api, "Game", false, 854, 480, 0, 0);
    interp.BeginFrame();
    interp.Run(const_cast<Gfx*>(list.cmds.data()));
    interp.Flush();
    return {log.calls, api.vertexFloats};
}

}  // namespace

// The triangles of consecutive triangle commands share one state set-up while only vertex and
// matrix commands lie between them: every other command between two triangles is seen by the
// second, exactly as when the set-up is made again for it.
TEST(TriangleSetupTest, ACommandBetweenTwoTrianglesReachesTheSecond) {
    // A perspective projection (w follows z) that leaves w at 1 for z = 0.
    const float scale[4][4] = {{0.01f, 0, 0, 0}, {0, 0.01f, 0, 0}, {0, 0, 0.01f, 0.001f}, {0, 0, 0, 1}};
    const float moved[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {20, 10, 0, 1}};
    const Testing::ConsoleMatrix projection = Testing::ConsoleMatrix::FromFloats(scale);
    const Testing::ConsoleMatrix identity = Testing::ConsoleMatrix::Identity();
    const Testing::ConsoleMatrix shifted = Testing::ConsoleMatrix::FromFloats(moved);
    const Testing::ConsoleVertex first[3] = {{-50, -50, 0, 0, 0, 0, {255, 0, 0, 255}},
                                             {50, -50, 0, 0, 1024, 0, {0, 255, 0, 200}},
                                             {0, 50, 0, 0, 512, 1024, {0, 0, 255, 100}}};
    const Testing::ConsoleVertex other[3] = {{-40, -30, 0, 0, 64, 64, {10, 20, 30, 40}},
                                             {45, -50, 0, 0, 900, 32, {50, 60, 70, 80}},
                                             {5, 40, 0, 0, 300, 700, {90, 100, 110, 120}}};
    std::vector<uint8_t> texels[2];
    for (int k = 0; k < 2; k++) {
        texels[k].resize(32 * 32 * 2);
        for (size_t i = 0; i < texels[k].size(); i++) texels[k][i] = static_cast<uint8_t>(i * 7 + k * 91);
    }
    const int16_t viewport[8] = {320, 240, 511, 0, 320, 240, 511, 0};
    // (PRIM - ENV) x SHADE + TEXEL0 in colour and alpha: prim, env and shade are the inputs.
    const uint32_t mix[4] = {3, 5, 4, 1};

    using Edit = void (*)(Testing::GfxList&, const void* const* records);
    struct Case {
        const char* what;
        Edit edit;
    };
    // records: 0 other vertices, 1 second texture, 2 viewport, 3 shifted matrix.
    const Case cases[] = {
        {"env colour", [](Testing::GfxList& l, const void* const*) { l.EnvColor(0x10203040); }},
        {"prim colour", [](Testing::GfxList& l, const void* const*) { l.PrimColor(0, 0, 0x80706050); }},
        {"fog colour", [](Testing::GfxList& l, const void* const*) { l.Op(G_SETFOGCOLOR, 0, 0x000000AA); }},
        {"blend colour", [](Testing::GfxList& l, const void* const*) { l.Op(G_SETBLENDCOLOR, 0, 0x11223300); }},
        {"combiner",
         [](Testing::GfxList& l, const void* const*) {
             const uint32_t c[4] = {1, 15, 4, 7}, a[4] = {1, 7, 4, 7};
             l.Combine(c, a, c, a);
         }},
        {"depth write", [](Testing::GfxList& l, const void* const*) { l.SetOtherMode(0, 0x80000010); }},
        {"decal", [](Testing::GfxList& l, const void* const*) { l.OtherModeL(10, 2, 0xC00); }},
        {"filter", [](Testing::GfxList& l, const void* const*) { l.OtherModeH(12, 2, 0x2000); }},
        {"two cycles", [](Testing::GfxList& l, const void* const*) { l.OtherModeH(20, 2, 1u << 20); }},
        {"geometry mode", [](Testing::GfxList& l, const void* const*) { l.GeometryMode(0, 1); }},
        {"texture tile", [](Testing::GfxList& l, const void* const*) { l.Texture(0xFFFF, 0xFFFF, 1, true); }},
        {"tile size", [](Testing::GfxList& l, const void* const*) { l.SetTileSize(0, 0, 0, 15 * 4, 15 * 4); }},
        {"tile clamp", [](Testing::GfxList& l, const void* const*) { l.SetTile(0, 0, 2, 8, 0, 0, 2, 0, 2, 0); }},
        {"texture load",
         [](Testing::GfxList& l, const void* const* r) {
             l.SetTextureImage(0, 2, 1, Testing::GfxList::Ptr(r[1])).SetTile(7, 0, 2, 0, 0).LoadBlock(7, 32 * 32 - 1, 256);
         }},
        {"scissor", [](Testing::GfxList& l, const void* const*) { l.Scissor(0, 0, 160 * 4, 120 * 4); }},
        {"viewport", [](Testing::GfxList& l, const void* const* r) { l.MoveMem(G_MV_VIEWPORT, 0, r[2]); }},
        {"anchor", [](Testing::GfxList& l, const void* const*) { l.Noop(82, 1); }},
        {"modified vertex", [](Testing::GfxList& l, const void* const*) { l.ModifyVertex(1, 200, 300); }},
        {"fill rectangle", [](Testing::GfxList& l, const void* const*) { l.FillRect(40, 40, 200, 200); }},
        {"texture rectangle",
         [](Testing::GfxList& l, const void* const*) { l.TexRect(0, 40, 40, 200, 200, 0, 0, 1 << 10, 1 << 10); }},
        // Vertex and matrix commands keep the set-up; what they load still reaches the triangle.
        {"vertices", [](Testing::GfxList& l, const void* const* r) { l.Vertices(r[0], 3, 0); }},
        {"matrix and vertices",
         [](Testing::GfxList& l, const void* const* r) {
             l.Matrix(r[3], G_MTX_LOAD_F3DEX2 | G_MTX_PUSH_F3DEX2).Vertices(r[0], 3, 0).PopMatrix(1);
         }},
    };
    const void* records[4] = {other, texels[1].data(), viewport, &shifted};
    // The list with `edit` between the two triangles; `again` ends the run of triangle commands
    // after it, so that the second triangle's set-up is made again.
    auto build = [&](Testing::GfxList& l, Edit edit, bool again) {
        l.Matrix(&projection, G_MTX_LOAD_F3DEX2 | G_MTX_PROJECTION_F3DEX2);
        l.Matrix(&identity, G_MTX_LOAD_F3DEX2);
        l.GeometryMode(G_LIGHTING, 0x4).Texture(0xFFFF, 0xFFFF, 0, true);
        l.Combine(mix, mix, mix, mix).SetOtherMode(0, 0x80000030);
        l.EnvColor(0x40404040).PrimColor(0, 0, 0xC0C0C0C0).Op(G_SETFOGCOLOR, 0, 0x55667788).Op(G_SETBLENDCOLOR, 0, 0x99AABBCC);
        l.SetTextureImage(0, 2, 1, Testing::GfxList::Ptr(texels[0].data())).SetTile(7, 0, 2, 0, 0).LoadBlock(7, 32 * 32 - 1, 256);
        l.SetTile(0, 0, 2, 8, 0).SetTileSize(0, 0, 0, 31 * 4, 31 * 4);
        l.SetTile(1, 0, 2, 8, 0).SetTileSize(1, 4, 8, 20 * 4, 24 * 4);
        l.Vertices(first, 3, 0).Tri1(0, 1, 2);
        if (edit != nullptr) edit(l, records);
        if (again) l.Noop(0, 0);
        l.Tri1(0, 1, 2).End();
    };
    for (const Case& c : cases) {
        Testing::GfxList shared, fresh, without;
        build(shared, c.edit, false);
        build(fresh, c.edit, true);
        build(without, nullptr, true);
        const Drawing drawn = DrawList(shared);
        EXPECT_EQ(drawn, DrawList(fresh)) << c.what;
        EXPECT_NE(drawn, DrawList(without)) << c.what << ": the command changes nothing here";
    }
}

namespace {

// The options of the programs a list's triangles were drawn with, in order.
std::vector<uint64_t> ProgramOptions(const Testing::GfxList& list) {
    Testing::CallLog log;
    Testing::RecordingRenderingAPI api{&log};
    Testing::FakeWindowBackend window;
    window.log.enabled = false;
    api.programInputs = 1;
    api.programTextures[0] = true;
    Interpreter interp;
    interp.Init(&window, &api, "Game", false, 640, 480, 0, 0);
    interp.BeginFrame();
    interp.Run(const_cast<Gfx*>(list.cmds.data()));
    interp.Flush();
    std::vector<uint64_t> options;
    for (const std::string& call : log.calls) {
        if (call.rfind("CreateProgram(", 0) == 0) {
            options.push_back(std::stoull(call.substr(call.find(',') + 1), nullptr, 16));
        }
    }
    return options;
}

}  // namespace

// The three-point filter is compiled into a program only for a draw that samples a texture the
// tile asks to filter (bilinear or average): a point-sampled unit, or one that holds no texture
// yet, draws with a program without it.
TEST(TriangleSetupTest, TheFilteredBitFollowsTheTilesFilterAndTheUnitsTexture) {
    const Testing::ConsoleMatrix identity = Testing::ConsoleMatrix::Identity();
    const Testing::ConsoleVertex corners[3] = {{-50, -50, 0, 0, 0, 0, {255, 0, 0, 255}},
                                               {50, -50, 0, 0, 1024, 0, {0, 255, 0, 255}},
                                               {0, 50, 0, 0, 512, 1024, {0, 0, 255, 255}}};
    std::vector<uint8_t> texels(32 * 32 * 2, 0x5A);
    const uint32_t texelTimesShade[4] = {1, 15, 4, 7};
    struct Case {
        const char* what;
        uint32_t filter;  // other mode H bits 12-13
        bool loaded;
        bool filtered;
    };
    const Case cases[] = {
        {"bilinear with a texture", 0x2000, true, true},
        {"average with a texture", 0x3000, true, true},
        {"point-sampled texture", 0, true, false},
        {"bilinear, no texture loaded", 0x2000, false, false},
    };
    for (const Case& c : cases) {
        Testing::GfxList l;
        l.Matrix(&identity, G_MTX_LOAD_F3DEX2 | G_MTX_PROJECTION_F3DEX2).Matrix(&identity, G_MTX_LOAD_F3DEX2);
        l.GeometryMode(G_LIGHTING, 0x4).Texture(0xFFFF, 0xFFFF, 0, true);
        l.Combine(texelTimesShade, texelTimesShade, texelTimesShade, texelTimesShade).SetOtherMode(c.filter, 0);
        if (c.loaded) {
            l.SetTextureImage(0, 2, 1, Testing::GfxList::Ptr(texels.data())).SetTile(7, 0, 2, 0, 0).LoadBlock(7, 32 * 32 - 1, 256);
        }
        l.SetTile(0, 0, 2, 8, 0).SetTileSize(0, 0, 0, 31 * 4, 31 * 4);
        l.Vertices(corners, 3, 0).Tri1(0, 1, 2).End();
        const std::vector<uint64_t> options = ProgramOptions(l);
        ASSERT_EQ(options.size(), 1u) << c.what;
        EXPECT_EQ((options[0] & SHADER_OPT_FILTERED) != 0, c.filtered) << c.what;
    }
}

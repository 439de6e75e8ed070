// Matrices, light directions and the vertex load.

#include <cmath>

#include "InterpreterFixture.h"

using namespace Fast;
using Testing::ConsoleMatrix;
using Testing::ConsoleVertex;
using Testing::GfxList;

namespace {

// Without the projection bit a matrix command works on the model-view stack, without the load bit
// it multiplies instead of replacing, and without the push bit it keeps the stack's depth.
constexpr uint8_t kLoadProjection = G_MTX_LOAD_F3DEX2 | G_MTX_PROJECTION_F3DEX2;
constexpr uint8_t kLoadModelview = G_MTX_LOAD_F3DEX2;
constexpr uint8_t kPushLoad = G_MTX_LOAD_F3DEX2 | G_MTX_PUSH_F3DEX2;

// Scales multiply, so element [0][0] of a product of these matrices tells which ones went into it:
// 3 then 2 gives 6.
ConsoleMatrix Scaled(float s) {
    const float m[4][4] = {{s, 0, 0, 0}, {0, s, 0, 0}, {0, 0, s, 0}, {0, 0, 0, 1}};
    return ConsoleMatrix::FromFloats(m);
}

}  // namespace

TEST_F(InterpreterTest, ConsoleMatrixDecoding) {
    // The sixteen elements are split: words 0-7 hold the integer halves and words 8-15 the
    // fractions, two elements to a word, the first in the upper half. Element (1,1) is the sixth,
    // so it sits in the lower half of word 2.
    ConsoleMatrix identity{};
    identity.words[0] = 0x00010000;  // (0,0) = 1, (0,1) = 0
    identity.words[2] = 0x00000001;  // (1,1) = 1
    identity.words[5] = 0x00010000;  // (2,2) = 1
    identity.words[7] = 0x00000001;  // (3,3) = 1
    ConsoleMatrix half = identity;
    // Together the halves make 0xFFFF8000, a signed 16.16 number: -32768 / 65536 = -0.5. The sign
    // is in the integer half alone, and the fraction always adds upwards: -1 + 0.5.
    half.words[6] = 0xFFFF0000;   // (3,0) integer half 0xFFFF
    half.words[14] = 0x80000000;  // (3,0) fraction 0x8000: -0.5
    GfxList list;
    list.Matrix(&identity, kLoadProjection).Matrix(&half, kLoadModelview).End();
    Run(list);
    const float expectedP[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    for (int r = 0; r < 4; r++) {
        for (int c = 0; c < 4; c++) {
            EXPECT_EQ(rsp().p_matrix[r][c], expectedP[r][c]) << r << c;
        }
    }
    EXPECT_EQ(rsp().modelview_stack[0][3][0], -0.5f);
    // With an identity projection the product equals the model-view matrix, so the same
    // translation must appear here.
    EXPECT_EQ(rsp().mp_matrix[3][0], -0.5f);
}

TEST_F(InterpreterTest, PushesStopAtElevenAndPopsAtZero) {
    // The list holds pointers to these matrices, so they have to outlive the run; a single one
    // reused in the loop would make every push load the last scale.
    ConsoleMatrix m[12];
    GfxList list;
    for (int i = 0; i < 12; i++) {
        m[i] = Scaled(static_cast<float>(i + 1));
        list.Matrix(&m[i], kPushLoad);
    }
    list.End();
    Run(list);
    // A run starts at depth 1, so the first push writes entry 1 and the tenth entry 10, which
    // makes the depth 11. From there a push no longer raises the depth, and scales 11 and 12
    // overwrite entry 10 in turn.
    EXPECT_EQ(rsp().modelview_depth, 11);
    EXPECT_EQ(rsp().modelview_stack[10][0][0], 12.0f);
    EXPECT_EQ(rsp().modelview_stack[9][0][0], 9.0f);  // the 11th and 12th load into the top

    // Popping past the bottom stops at 0; a multiply at depth 0 then works on entry 0.
    ConsoleMatrix two = Scaled(2);
    GfxList pops;
    // The new run is back at depth 1, so scale 3 goes into entry 0. The pop of 5 ends at depth 0,
    // and the multiply by 2 must find the 3 still there: 3 x 2 = 6.
    pops.Matrix(&m[2], kLoadModelview).PopMatrix(5).Matrix(&two, 0).End();
    Run(pops);
    EXPECT_EQ(rsp().modelview_depth, 0);
    EXPECT_EQ(rsp().modelview_stack[0][0][0], 6.0f);
    EXPECT_TRUE(rsp().lights_changed);
    // A projection at depth 0 multiplies with entry 0 as well.
    interp->Matrix(G_MTX_LOAD_F3DEX2 | G_MTX_PROJECTION_F3DEX2, reinterpret_cast<uintptr_t>(&two));
    // Projection 2 times the 6 left in entry 0.
    EXPECT_EQ(rsp().mp_matrix[0][0], 12.0f);
}

TEST_F(InterpreterTest, ProjectionRecomputesProductWithoutLightChange) {
    ConsoleMatrix two = Scaled(2), three = Scaled(3);
    GfxList list;
    list.Matrix(&two, kLoadModelview).End();
    Run(list);
    // Lowered by hand, so that a projection load that raised it would show.
    rsp().lights_changed = false;
    // A run resets the light flag; call the operation directly to see what it changes.
    interp->Matrix(kLoadProjection, reinterpret_cast<uintptr_t>(&three));
    EXPECT_FALSE(rsp().lights_changed);
    EXPECT_EQ(rsp().mp_matrix[0][0], 6.0f);
}

TEST_F(InterpreterTest, ReplacementMatricesAreTruncatedToFixedPoint) {
    ConsoleMatrix console = Scaled(7);
    MatrixReplacements replacements;
    std::array<float, 16> r{};
    // The array is row by row: index 5 is element (1,1), index 10 is (2,2).
    r[0] = 0.5f;
    r[5] = 1.0f / 3.0f;
    r[10] = 1;
    r[15] = 1;
    replacements[reinterpret_cast<uintptr_t>(&console)] = r;
    GfxList list;
    list.Matrix(&console, kLoadProjection).End();
    interp->Run(list.data(), &replacements);
    // The list's own matrix holds 7 here, so 0.5 can only come from the replacement, found by the
    // matrix's host address.
    EXPECT_EQ(rsp().p_matrix[0][0], 0.5f);
    // 65536 / 3 = 21845.33 is cut to 21845, which gives 0.333328 instead of 0.333333. An
    // in-between matrix thus has the same precision as one read from memory.
    EXPECT_EQ(rsp().p_matrix[1][1], static_cast<float>(static_cast<int32_t>(65536.0f / 3.0f)) * 1.5258789e-05f);

    // The replacement also stands in for a matrix that is not host memory.
    replacements.clear();
    // The key is now the address just as the command carries it, since with a base of 0 for
    // segment 6 it leads to no host memory.
    replacements[0x06000040] = r;
    interp->run.segments[6] = 0;
    GfxList unresolved;
    unresolved.MatrixRaw(0x06000040, kLoadModelview).End();
    interp->Run(unresolved.data(), &replacements);
    EXPECT_EQ(rsp().modelview_stack[0][0][0], 0.5f);
}

TEST_F(InterpreterTest, UnreadableMatrixAndMoveMemSourcesChangeNothing) {
    ConsoleMatrix two = Scaled(2);
    GfxList list;
    // A valid load comes first, so the 2 expected below tells a skipped load from one that cleared
    // the matrix or fell back to identity.
    list.Matrix(&two, kLoadProjection);
    list.MatrixRaw(0x06000040, kLoadProjection);    // unresolved console address
    // The offset is given in units of 8 bytes. Byte 48 is the third 24-byte slot, after the two
    // look-at directions, and so light 0.
    list.Op(G_MOVEMEM, (48 / 8) << 8 | G_MV_LIGHT, 0x80123400);  // likewise
    list.End();
    // Only one capture can be active at a time, so it is ended by fetching the text before the
    // checks.
    testing::internal::CaptureStderr();
    Run(list);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(rsp().p_matrix[0][0], 2.0f);
    EXPECT_EQ(rsp().lights[0].col[0], 0);
    EXPECT_NE(err.find("[badmtx]"), std::string::npos);
    EXPECT_NE(err.find("[badmovemem]"), std::string::npos);
}

TEST_F(InterpreterTest, VertexTransformCorrectionAndClipFlags) {
    const float nan = NAN;
    struct Case {
        const char* what;
        uint32_t windowWidth, windowHeight;
        float projection[4][4];
        ConsoleVertex vertex;
        float x, y, z, w;
        uint8_t clip;
        uint8_t ortho;
        float unadjusted;  // NaN: none
    };
    // A 4:3 window leaves x alone; 16:9 scales it by (4/3) / (16/9) = 0.75, so 100 becomes 75 and
    // unadjusted_x keeps the 100. In the last case w is taken from z: x = -60 is below -50 and
    // sets 0x01, while z = w = 50 sets no flag.
    const Case cases[] = {
        {"x = w on 16:9 is stored as 0.75 w without an x flag", 1280, 720,
         {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 100}}, {100, 0, 0, 0, 0, 0, {}}, 75, 0, 0, 100, 0, 1, 100},
        {"orthographic at 0.995 w keeps x", 640, 480, {{0.00995f, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}},
         {100, 0, 0, 0, 0, 0, {}}, 0.995f, 0, 0, 1, 0, 1, 0.995f},
        {"orthographic at 0.5 w has none", 640, 480, {{0.005f, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}},
         {100, 0, 0, 0, 0, 0, {}}, 0.5f, 0, 0, 1, 0, 1, nan},
        {"z beyond w: 0x20, never 0x10; y below -w: 0x04", 640, 480,
         {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 100}}, {0, -200, 300, 0, 0, 0, {}}, 0, -200, 300, 100,
         0x04 | 0x20, 1, nan},
        {"perspective: not orthographic", 640, 480, {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 1}, {0, 0, 0, 0}},
         {-60, 10, 50, 0, 0, 0, {}}, -60, 10, 50, 50, 0x01, 0, nan},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        window.width = c.windowWidth;
        window.height = c.windowHeight;
        // The size has to be set before the frame begins, or the correction would follow the
        // window of the case before.
        interp->BeginFrame();
        ConsoleMatrix proj = ConsoleMatrix::FromFloats(c.projection);
        ConsoleMatrix id = ConsoleMatrix::Identity();
        ConsoleVertex v = c.vertex;
        GfxList list;
        list.Matrix(&proj, kLoadProjection).Matrix(&id, kLoadModelview).Vertices(&v, 1, 0).End();
        Run(list);
        const LoadedVertex& out = rsp().vertices[0];
        // Factors such as 0.00995 have no exact 16.16 form and the vertex's 100 magnifies the
        // difference, hence the tolerance.
        EXPECT_NEAR(out.x, c.x, 1e-3);
        EXPECT_NEAR(out.y, c.y, 1e-3);
        EXPECT_NEAR(out.z, c.z, 1e-3);
        EXPECT_NEAR(out.w, c.w, 1e-3);
        EXPECT_EQ(out.clip_rej, c.clip);
        EXPECT_EQ(out.ortho, c.ortho);
        // NaN is unequal to everything, itself included, so a comparison with a tolerance would
        // fail even where NaN is expected.
        if (std::isnan(c.unadjusted)) {
            EXPECT_TRUE(std::isnan(out.unadjusted_x));
        } else {
            EXPECT_NEAR(out.unadjusted_x, c.unadjusted, 1e-3);
        }
    }
}

TEST_F(InterpreterTest, FogTextureScaleAndLighting) {
    struct Light {
        uint8_t col[3], kc, colc[3], kl;
        int8_t dir[3];
        uint8_t pad[5];
    };
    static_assert(sizeof(Light) == 16);
    // Alpha = offset + mul x q x z with q = 1/w, 999.99994 when |w| < 0.001, 32767 when negative.
    struct FogCase {
        float w, z;
        int16_t mul;
        uint8_t alpha;
    };
    // The offset is 10. First row: 100 x 999.99994 / 8192 = 12.2, which makes 22. Second: 1/w =
    // -0.5 is negative, so 32767 / 1024 = 31.999 makes 41 after truncation. The last two, -90 and
    // 410, are clamped to 0 and 255.
    const FogCase fog[] = {
        {1.0f / 2048, 1.0f / 8192, 100, 22},  // 1/w would give 35
        {-2.0f, 1.0f / 1024, 1, 41},           // 1/w would give 9
        {1.0f, 0.5f, 100, 60},
        {1.0f, -1.0f, 100, 0},
        {1.0f, 4.0f, 100, 255},
    };
    for (const FogCase& f : fog) {
        SCOPED_TRACE(f.w);
        const float p[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, f.z, 0}, {0, 0, 0, f.w}};
        ConsoleMatrix proj = ConsoleMatrix::FromFloats(p);
        ConsoleMatrix id = ConsoleMatrix::Identity();
        // With z = 1 the projection's f.z and f.w come out directly as the vertex's z and w. The
        // alpha of 4 must be replaced by the fog's.
        ConsoleVertex v{0, 0, 1, 0, 0, 0, {1, 2, 3, 4}};
        GfxList list;
        list.Matrix(&proj, kLoadProjection).Matrix(&id, kLoadModelview).GeometryMode(0, G_FOG).Fog(f.mul, 10);
        list.Vertices(&v, 1, 0).End();
        Run(list);
        EXPECT_EQ(rsp().vertices[0].a, f.alpha);
    }

    // Texture scale 0x8000: s = 64 gives 32, s = -64 gives -32.
    {
        ConsoleVertex v[2] = {{0, 0, 0, 0, 64, -64, {}}, {0, 0, 0, 0, -64, 64, {}}};
        GfxList list;
        // The first argument names the bits to clear and the second those to set, so this load
        // runs with neither fog nor lighting.
        list.GeometryMode(0xFFFFFF, 0).Texture(0x8000, 0x8000, 0, true).Vertices(v, 2, 0).End();
        Run(list);
        EXPECT_EQ(rsp().vertices[0].u, 32.0f);
        EXPECT_EQ(rsp().vertices[0].v, -32.0f);
        EXPECT_EQ(rsp().vertices[1].u, -32.0f);
    }

    // Lighting: one light (ambient only) gives the ambient colour; a light facing away adds
    // nothing; one facing the normal adds its colour.
    Light ambient{{40, 50, 60}, 0, {40, 50, 60}, 0, {0, 0, 0}, {}};
    Light facing{{100, 0, 0}, 0, {100, 0, 0}, 0, {0, 0, 127}, {}};
    Light away{{0, 100, 0}, 0, {0, 100, 0}, 0, {0, 0, -127}, {}};
    // Under lighting the first three colour bytes are read as a signed normal, here along +z; the
    // fourth is still alpha and passes through as 255.
    ConsoleVertex lit{0, 0, 0, 0, 0, 0, {0, 0, 127, 255}};
    ConsoleMatrix id = ConsoleMatrix::Identity();
    struct LightCase {
        uint32_t directional;
        uint8_t r, g, b;
    };
    // Facing light: 40 + 100 = 140 red. The light facing away would take green below the ambient
    // 50 if its negative product were not held at 0.
    const LightCase lightCases[] = {{0, 40, 50, 60}, {2, 140, 50, 60}};
    for (const LightCase& lc : lightCases) {
        SCOPED_TRACE(lc.directional);
        GfxList list;
        list.Matrix(&id, kLoadProjection).Matrix(&id, kLoadModelview).GeometryMode(0, G_LIGHTING);
        list.NumLights(lc.directional);
        if (lc.directional == 0) {
            list.Light(0, &ambient);
        } else {
            // The ambient light takes the slot right after the directional ones and is not part of
            // their count.
            list.Light(0, &facing).Light(1, &away).Light(2, &ambient);
        }
        list.Vertices(&lit, 1, 0).End();
        Run(list);
        EXPECT_EQ(rsp().vertices[0].r, lc.r);
        EXPECT_EQ(rsp().vertices[0].g, lc.g);
        EXPECT_EQ(rsp().vertices[0].b, lc.b);
        EXPECT_EQ(rsp().vertices[0].a, 255);
        // A run raises this flag at its start; the lit vertex load computes the light directions
        // and lowers it.
        EXPECT_FALSE(rsp().lights_changed);
    }
}

TEST_F(InterpreterTest, PointLightsWithAttenuation) {
    struct PointLight {
        uint8_t col[3], kc, colc[3], kl;
        int16_t pos[3];
        uint8_t kq, pad;
    };
    static_assert(sizeof(PointLight) == 16);
    struct Case {
        uint8_t kl;
        uint8_t red;  // ambient 10 + 100 x intensity, truncated
    };
    // Light at (0, 0, 100) over a vertex at the origin facing it: dist2 = 2 x 100^2 (z counts
    // twice), the direction clamps to 1, D = 141; intensity = 1 / (2 kl D / 65535 + 1).
    const Case cases[] = {{0, 110}, {100, 79}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kl);
        PointLight light{{100, 0, 0}, 1, {100, 0, 0}, c.kl, {0, 0, 100}, 0, 0};
        PointLight ambient{{10, 10, 10}, 0, {10, 10, 10}, 0, {0, 0, 0}, 0, 0};
        ConsoleVertex v{0, 0, 0, 0, 0, 0, {0, 0, 127, 255}};
        ConsoleMatrix id = ConsoleMatrix::Identity();
        GfxList list;
        list.Matrix(&id, kLoadProjection).Matrix(&id, kLoadModelview);
        list.GeometryMode(0, G_LIGHTING | G_LIGHTING_POSITIONAL).NumLights(1).Light(0, &light).Light(1, &ambient);
        list.Vertices(&v, 1, 0).End();
        Run(list);
        EXPECT_EQ(rsp().vertices[0].r, c.red);
        EXPECT_EQ(rsp().vertices[0].g, 10);
    }
}

TEST_F(InterpreterTest, VertexLoadsStayWithinTheGameSlots) {
    ConsoleVertex v[40];
    for (int i = 0; i < 40; i++) {
        v[i] = {static_cast<int16_t>(i + 1), 0, 0, 0, 0, 0, {}};
    }
    // Every source vertex has an x of 1 to 40, so a slot still at -1 was not written.
    for (LoadedVertex& slot : rsp().vertices) {
        slot.x = -1;
    }
    ConsoleMatrix id = ConsoleMatrix::Identity();
    GfxList list;
    list.Matrix(&id, kLoadProjection).Matrix(&id, kLoadModelview);
    list.Vertices(v, 40, 40);  // slots 40-63 only
    // The command carries the slot after the last one, not the first: 2 - 4 = -2. Were the load
    // merely cut at slot 0, the third vertex would land there with x = 3.
    list.Op(G_VTX, (4 << 12) | (2 << 1), GfxList::Ptr(v));  // end 2 - n 4: negative first slot
    list.VerticesRaw(0x06000000, 4, 0);  // not a host pointer
    list.End();
    testing::internal::CaptureStderr();
    Run(list);
    const std::string err = testing::internal::GetCapturedStderr();
    // Slot 63 is the 24th from slot 40. Slot 64 exists in the array but lies beyond those a game
    // can load, so the other 16 vertices must be dropped, not stored.
    EXPECT_NEAR(rsp().vertices[63].x, 24.0f, 1e-4);
    EXPECT_EQ(rsp().vertices[64].x, -1.0f);
    EXPECT_EQ(rsp().vertices[0].x, -1.0f);
    EXPECT_NE(err.find("[badvtx]"), std::string::npos);
}

TEST_F(InterpreterTest, RunStartResetsTheRspAndComputesLookatDirections) {
    // Neither value is one a run starts with, and the list is empty, so what is checked below
    // comes from the start of the run alone.
    rsp().modelview_depth = 5;
    rsp().num_lights = 9;
    GfxList list;
    list.End();
    Run(list);
    EXPECT_EQ(rsp().modelview_depth, 1);
    EXPECT_EQ(rsp().num_lights, 2);
    EXPECT_TRUE(rsp().lights_changed);
    EXPECT_EQ(rsp().lookat[0].dir[1], 127);
    EXPECT_EQ(rsp().lookat[1].dir[0], 127);
}

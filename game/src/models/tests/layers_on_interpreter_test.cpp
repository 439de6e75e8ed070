// Render layers run through the display-list interpreter on the recording rendering API: draws
// written in layers 3, 0, 3, 0 reach the renderer layer by layer, each layer's in writing order.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fast/Interpreter.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/vectors.h"
#include "models/render_layers.h"
#include "models/transition.h"
#include "models_testing.h"
#include "testing/FakeWindowBackend.h"
#include "testing/RenderingApiFakes.h"

namespace {

class LayersOnInterpreterTest : public ModelsTesting::ModelsTest {
protected:
    void SetUp() override {
        ModelsTest::SetUp();
        std::memset(RenderCombineDescriptors, 0, 240);
        std::memset(RenderModes, 0, sizeof(uint32_t) * 66);
        interp.Init(&window, &api, "Game", false, 640, 480, 0, 0);
        MtxF m;
        Mtx_Identity(m);
        Mtx_ToFixed(matrix_, m);
        m[0][0] = m[1][1] = m[2][2] = 0.01f;  // vertex units of 1/100 in clip space
        Mtx_ToFixed(projection_, m);
    }
    void TearDown() override {
        interp.Destroy();
        gGfxWritePos = nullptr;
        ModelsTest::TearDown();
    }
    // A list drawing one triangle whose first vertex lies at x.
    Gfx* Triangle(int i, int16_t x) {
        GameVertex* v = vertices_[i];
        v[0] = GameVertex{x, 0, 0, 0, 0, 0, 255, 255, 255, 255};
        v[1] = GameVertex{int16_t(x + 10), 0, 0, 0, 0, 0, 255, 255, 255, 255};
        v[2] = GameVertex{x, 10, 0, 0, 0, 0, 255, 255, 255, 255};
        Gfx* l = lists_[i];
        l[0] = {0x01003006, reinterpret_cast<uintptr_t>(v)};
        l[1] = {0x05000204, 0};
        l[2] = {0xDF000000, 0};
        return l;
    }

    Testing::CallLog log;
    Testing::RecordingRenderingAPI api{&log};
    Testing::FakeWindowBackend window{&log};
    Fast::Interpreter interp;
    alignas(8) uint32_t matrix_[16] = {};
    alignas(8) uint32_t projection_[16] = {};
    GameVertex vertices_[4][3] = {};
    Gfx lists_[4][3] = {};
};

TEST_F(LayersOnInterpreterTest, TheRendererDrawsLayerByLayer) {
    std::vector<Gfx> frame(2048, Gfx{});
    gGfxWritePos = frame.data();
    Gfx_Append(&gGfxWritePos, 0xDA380007, reinterpret_cast<uintptr_t>(projection_));
    Render_BeginLayers(0, 0);
    const int layers[] = {3, 0, 3, 0};
    const int16_t xs[] = {30, 10, 40, 20};
    for (int i = 0; i < 4; i++) {
        Render_BeginDraw(layers[i], matrix_);
        Render_DrawList(reinterpret_cast<uint64_t>(Triangle(i, xs[i])), 0);
    }
    Render_EndLayers();
    Gfx_Append(&gGfxWritePos, 0xDF000000, 0);

    interp.BeginFrame();
    interp.Run(frame.data());
    interp.EndFrame();
    ASSERT_EQ(api.trianglesDrawn, 4u);
    // The first float of each drawn triangle is its first vertex's x: 10 and 20 (layer 0, in the
    // order written), then 30 and 40 (layer 3).
    const size_t per_triangle = api.vertexFloats.size() / 4;
    ASSERT_GT(per_triangle, 0u);
    std::vector<float> firsts;
    for (size_t t = 0; t < 4; t++) {
        firsts.push_back(api.vertexFloats[t * per_triangle]);
    }
    for (size_t t = 1; t < 4; t++) {
        EXPECT_LT(firsts[t - 1], firsts[t]) << t;
    }
}

}  // namespace

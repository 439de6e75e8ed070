// Render layers: segments of one layer chained in writing order, the layers in number order, the
// per-layer material cache, the fade remap and the command words of the single steps.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game_link.h"
#include "graphics/display_list.h"
#include "models/render_layers.h"
#include "models/scene_graph.h"
#include "models_testing.h"
#include "testing/DlCapture.h"

namespace {

using ModelsTesting::ModelsTest;
using Testing::AnyPointer;
using Testing::DlCapture;

class RenderLayersTest : public ModelsTest {
protected:
    void SetUp() override {
        ModelsTest::SetUp();
        list_.assign(4096, Gfx{});
        gGfxWritePos = list_.data();
        gSceneCurrentCamera = nullptr;
        gSceneCurrentScene = nullptr;
        std::memset(RenderCombineDescriptors, 0, 240);
        for (int i = 0; i < 66; i++) {
            RenderModes[i] = 0x100 * uint32_t(i);
        }
        for (int i = 0; i < 10; i++) {
            TextureLineSizes[i] = 8;
        }
        for (int i = 0; i < 4; i++) {
            // Each marked list: a no-op carrying its number, then the end.
            marked_[i][0] = {0x00000000, uint64_t(0xA0 + i)};
            marked_[i][1] = {0xDF000000, 0};
        }
    }
    void TearDown() override {
        gGfxWritePos = nullptr;
        ModelsTest::TearDown();
    }
    uint64_t Marked(int i) { return reinterpret_cast<uint64_t>(&marked_[i][0]); }
    // The markers in the order the list runs them.
    std::vector<uint64_t> RunOrder() {
        std::vector<uint64_t> out;
        const DlCapture capture(list_.data());
        for (const Testing::DlCommand& c : capture.Commands()) {
            if (c.w0 == 0 && c.w1 >= 0xA0 && c.w1 < 0xA4) {
                out.push_back(c.w1);
            }
        }
        return out;
    }
    Gfx* Start() { return list_.data(); }

    std::vector<Gfx> list_;
    Gfx marked_[4][2] = {};
    alignas(8) uint32_t matrix_[16] = {};
};

TEST_F(RenderLayersTest, SegmentsOfALayerRunBeforeTheNextLayer) {
    Render_BeginLayers(0, 0);
    int n = 0;
    for (int layer : {0, 3, 0, 3}) {
        Render_BeginDraw(layer, matrix_);
        Render_DrawList(Marked(n++), 0);
    }
    Render_EndLayers();
    gGfxWritePos->w0 = 0xDF000000;  // the caller's own end
    EXPECT_EQ(RunOrder(), (std::vector<uint64_t>{0xA0, 0xA2, 0xA1, 0xA3}));
    EXPECT_EQ(gRenderLayersActive, 0u);

    // Layer 0's first segment ends in a branch to its second; layer 3's last segment branches to
    // layer 11's start, where the caller's writing went on.
    const Gfx* slot0 = gRenderLayers[3].list_start - 1;
    EXPECT_EQ(slot0->w0, 0xDE010000u);
    EXPECT_EQ(gRenderLayers[3].open_slot->w0, 0xDE010000u);
    EXPECT_EQ(reinterpret_cast<Gfx*>(gRenderLayers[3].open_slot->w1), gRenderLayers[11].list_start);
    EXPECT_EQ(reinterpret_cast<Gfx*>(gRenderLayers[0].open_slot->w1), gRenderLayers[3].list_start);
}

TEST_F(RenderLayersTest, FadedDrawsMoveToTheTranslucentLayers) {
    struct Case {
        int layer, fade, expected;
    };
    for (Case c : {Case{2, 128, 7}, Case{2, 255, 2}, Case{1, 1, 5}, Case{3, 200, 8}, Case{4, 254, 6}, Case{0, 100, 0},
                   Case{0x84, 100, 6}, Case{9, 100, 9}}) {
        Render_BeginLayers(0, 0);
        Render_SetObjectParams(0xFFFFFF00u, c.fade, 0);
        Render_BeginDraw(c.layer, matrix_);
        EXPECT_EQ(Render_CurrentLayer()->number, c.expected) << c.layer << " " << c.fade;
        Render_EndLayers();
    }
}

TEST_F(RenderLayersTest, EqualDrawsEmitTheirStateOnce) {
    Render_BeginLayers(1, 0);
    Render_SetMaterial(2, 0x11223344, nullptr, nullptr, 0);
    Render_BeginDraw(0, matrix_);
    Render_DrawList(Marked(0), 0);
    Gfx* second = gGfxWritePos;
    Render_BeginDraw(0, matrix_);
    Render_DrawList(Marked(1), 0);
    DlCapture first_draw(Start(), second, DlCapture::Calls::kKeep);
    EXPECT_EQ(first_draw.Count(0xDA), 1);
    EXPECT_EQ(first_draw.Count(0xFA), 2);  // the layer's start state, then the material's colour
    EXPECT_TRUE(DlCapture(second, gGfxWritePos, DlCapture::Calls::kKeep).Matches({{0xDE000000, Marked(1)}}));

    // A new matrix is loaded; an untextured combine after a textured one turns the texture off
    // once and forgets the layer's texture.
    alignas(8) static uint32_t other[16];
    Gfx* before = gGfxWritePos;
    Render_SetMaterial(5, 0x11223344, nullptr, nullptr, 0);
    Render_BeginDraw(0, other);
    EXPECT_EQ(DlCapture(before, gGfxWritePos, DlCapture::Calls::kKeep).Count(0xDA), 1);
    EXPECT_EQ(DlCapture(before, gGfxWritePos, DlCapture::Calls::kKeep).Count(0xD7), 1);
    EXPECT_EQ(Render_CurrentLayer()->texture, nullptr);
    before = gGfxWritePos;
    Render_BeginDraw(0, other);
    EXPECT_EQ(gGfxWritePos, before);

    // A list address of 0 with re-apply: only the layer's material.
    Render_DrawList(0, 1);
    DlCapture reapplied(before, gGfxWritePos, DlCapture::Calls::kKeep);
    EXPECT_EQ(reapplied.Count(0xDE), 0);
    EXPECT_EQ(reapplied[0].w0, 0xE7000000u);
    EXPECT_EQ(reapplied[1].w0, 0xFA0000FFu);
    Render_EndLayers();
    // Mode bit 0: the group turned the depth buffer on and turns it off at the end.
    EXPECT_EQ(gGfxWritePos[-1].w0, 0xD9FFFFFEu);
}

TEST_F(RenderLayersTest, NothingIsDrawnOutsideAGroupOrWithoutGeometry) {
    Render_BeginDraw(0, matrix_);
    Render_DrawList(Marked(0), 1);
    EXPECT_EQ(gGfxWritePos, Start());
    struct Case {
        uint32_t draw_mode;
        int fade;
        int layer;
    };
    for (Case c : {Case{2, 255, 0}, Case{0, 0, 0}, Case{0, 255, 11}, Case{0, 255, 15}}) {
        Render_BeginLayers(0, c.draw_mode);
        Render_SetObjectParams(0xFFFFFF00u, c.fade, 0);
        Gfx* before = gGfxWritePos;
        Render_BeginDraw(c.layer, matrix_);
        if (c.layer < 11) {
            Render_DrawList(Marked(0), 0);
        }
        EXPECT_EQ(gGfxWritePos, before) << c.draw_mode << " " << c.fade << " " << c.layer;
        Render_EndLayers();
    }
}

TEST_F(RenderLayersTest, GroupModesWithoutARowUseModeZerosRenderModes) {
    struct Case {
        int mode;
        uint32_t row;
    };
    for (Case c : {Case{2, 2}, Case{5, 5}, Case{6, 0}, Case{7, 0}}) {
        Render_BeginLayers(c.mode, 0);
        Render_BeginDraw(4, matrix_);
        // The fog reset of the layer's first draw: G_SETOTHERMODE_L with the layer's render mode.
        DlCapture got(gRenderLayers[4].list_start, gGfxWritePos, DlCapture::Calls::kKeep);
        ASSERT_GE(got.size(), 3u);
        EXPECT_EQ(got[2].w1, RenderModes[c.row * 11 + 4] + 0x0C080000u) << c.mode;
        Render_EndLayers();
    }
}

TEST_F(RenderLayersTest, CombineWordsKeepTheirBitPositions) {
    // a0 b0 c0 d0 Aa0 Ab0 Ac0 Ad0 a1 b1 c1 d1 Aa1 Ac1 Ab1 Ad1
    const uint8_t d[16] = {1, 2, 3, 4, 5, 6, 7, 1, 8, 9, 10, 3, 4, 2, 6, 5};
    std::memcpy(&RenderCombineDescriptors[3 * 16], d, 16);
    uint32_t w0 = 0, w1 = 0;
    ASSERT_TRUE(Render_PackCombine(3, &w0, &w1));
    EXPECT_EQ(w0, 0xFC000000u + (1u << 20) + (3u << 15) + (5u << 12) + (7u << 9) + (8u << 5) + 10u);
    EXPECT_EQ(w1, (2u << 28) + (9u << 24) + (4u << 21) + (6u << 18) + (4u << 15) + (6u << 12) + (1u << 9) +
                      (3u << 6) + (2u << 3) + 5u);
    EXPECT_FALSE(Render_PackCombine(15, &w0, &w1));

    Render_EmitCombine(3, 128);
    Render_EmitCombine(3, 255);
    Render_EmitCombine(15, 128);
    EXPECT_TRUE(DlCapture(Start(), gGfxWritePos).Matches({
        {w0, w1},
        {w0, (w1 & ~0x00FC003Fu) | (7u << 21) | (7u << 18) | (7u << 3)},
    }));
}

TEST_F(RenderLayersTest, TextureLoadsBlockByLineSize) {
    TextureLineSizes[0] = 16;
    TextureLineSizes[1] = 0;  // no line size: never a multiple
    TextureLineSizes[2] = 32;
    TextureLineSizes[3] = 8;
    struct Case {
        uint8_t format, size;
        int16_t width;
        uint32_t w0;
    };
    const Case cases[] = {
        {2, 0, 32, 0xFD000000u + (2u << 21) + 0x100000u},
        {2, 0, 24, 0xFD000000u + (2u << 21) + 0x80000u + 11u},
        {1, 1, 64, 0xFD000000u + (1u << 21) + (1u << 19) + 63u},
        {0, 2, 64, 0xFD000000u + 0x100000u},
        {0, 2, 48, 0xFD000000u + (2u << 19) + 47u},
        {0, 3, 16, 0xFD000000u + 0x100000u + 0x80000u},
        {9, 3, 12, 0xFD000000u + (1u << 21) + (3u << 19) + 11u},
    };
    PaletteRecord palette = {0, 0x06000100};
    for (const Case& c : cases) {
        TextureRecord texture = {c.format, c.size, c.width, 0, 0x06000200};
        Render_BeginLayers(0, 0);
        Render_SetMaterial(1, 0xFFFFFFFF, &texture, c.size == 3 ? &palette : nullptr, 0x06000300);
        Gfx* before = gGfxWritePos;
        Render_LoadTexture();
        std::vector<Testing::DlCommand> expected = {{0xD7000002, 0xFFFFFFFF}};
        if (c.size == 3) {
            expected.push_back({0xDE000000, 0x06000100});
        } else {
            expected.push_back({0xE3001001, 0});
        }
        expected.push_back({c.w0, 0x06000200});
        expected.push_back({0xDE000000, 0x06000300});
        EXPECT_TRUE(DlCapture(before, gGfxWritePos, DlCapture::Calls::kKeep).Matches(expected)) << c.width;
        // The same texture again: only the texture switch of the untextured layer state.
        before = gGfxWritePos;
        Render_LoadTexture();
        EXPECT_EQ(gGfxWritePos - before, 1);
        Render_EndLayers();
    }
}

TEST_F(RenderLayersTest, FogAndBlendColoursFollowTheScene) {
    SceneNode scene{};
    scene.fog_on = 1;
    scene.fog_color = 0x10203040;
    gSceneCurrentScene = &scene;
    CameraNode camera{};
    alignas(16) static uint8_t look_at[32];
    camera.look_at = look_at;
    gSceneCurrentCamera = &camera;

    Render_BeginLayers(1, 1);
    Render_SetObjectParams(0x55667788u, 255, 0);
    Gfx* before = gGfxWritePos;
    Render_BeginDraw(6, matrix_);
    // After the placeholder of layer 0: the fog reset with the special mode of layer 6, the
    // material with the look-at records and fog on, then the blend colour through the fog blender.
    DlCapture got(before + 1, gGfxWritePos, DlCapture::Calls::kKeep);
    ASSERT_EQ(got.size(), 16u);
    EXPECT_EQ(got[0].w0, 0xE7000000u);
    EXPECT_EQ(got[1].w0, 0xF8000000u);
    EXPECT_EQ(got[1].w1, 0x10203040u);
    EXPECT_EQ(got[2].w1, 0x107A58u + 0xC8000000u);
    EXPECT_EQ(got[10].w0, 0xDC08000Au);
    EXPECT_EQ(got[10].w1, reinterpret_cast<uint64_t>(look_at));
    EXPECT_EQ(got[11].w1, reinterpret_cast<uint64_t>(look_at) + 16);
    EXPECT_EQ(got[12].w1, 0x10000u);
    EXPECT_EQ(got[13].w0, 0xF8000000u);
    EXPECT_EQ(got[13].w1, 0x55667788u);
    EXPECT_EQ(got[14].w1, RenderModes[11 + 6] + 0xC4000000u);
    EXPECT_EQ(got[15].w0, 0xDA380003u);
    // No blend colour any more: the layer goes back to the scene's fog.
    Render_SetObjectParams(0xFFFFFF00u, 255, 0);
    before = gGfxWritePos;
    Render_BeginDraw(6, matrix_);
    DlCapture back(before, gGfxWritePos, DlCapture::Calls::kKeep);
    ASSERT_GE(back.size(), 3u);
    EXPECT_EQ(back[1].w1, 0x10203040u);
    Render_EndLayers();
}

TEST_F(RenderLayersTest, EnvironmentMapsOnlyInTheirLayers) {
    Render_BeginLayers(0, 0);
    Render_SetObjectParams(0xFFFFFF00u, 255, 2);
    EXPECT_EQ(Render_EnvMapForLayer(0x84), 2);
    EXPECT_EQ(Render_EnvMapForLayer(4), 0);
    Render_BeginDraw(7, matrix_);
    DlCapture got(gRenderLayers[7].list_start, gGfxWritePos, DlCapture::Calls::kKeep);
    int settimg = -1;
    for (size_t i = 0; i < got.size(); i++) {
        if (got[i].w0 == 0xFD100000u) {
            settimg = int(i);
        }
    }
    ASSERT_GE(settimg, 0);
    EXPECT_EQ(got[settimg].w1, 0x010019D0u);
    EXPECT_EQ(got[settimg + 10].w0, 0xFC127FFFu);
    EXPECT_EQ(gRenderLayers[7].env_map_on, 1);
    // A second draw there keeps it on and emits none of it again.
    Gfx* before = gGfxWritePos;
    Render_BeginDraw(7, matrix_);
    EXPECT_EQ(gGfxWritePos, before);
    Render_EndLayers();
}

}  // namespace

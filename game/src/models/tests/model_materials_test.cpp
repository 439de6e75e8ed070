// The model library's animated materials: a big-endian material record in a model image,
// converted and emitted: texture lists by clock and by animation frame, the kinds' colour and
// combiner choices, a battle object's colours, key-frame tracks in straight lines and by one
// polynomial, the second layer's TMEM word, and the light colour cycle.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "effect_model.h"
#include "game_link.h"
#include "fragments/model_library/model_library.h"
#include "graphics/display_list.h"
#include "kernel/heap.h"
#include "flow/main_loop.h"
#include "kernel_testing.h"
#include "models/scene_draw.h"
#include "models_testing.h"
#include "pending_fakes.h"

namespace {

using ModelsTesting::EffectModel;
using ModelsTesting::ModelsTest;

// Writes big-endian records into the model image from 0x1000 on and answers their addresses.
class RecordWriter {
public:
    explicit RecordWriter(EffectModel& m) : m_(m) {}
    uint32_t Words(const std::vector<uint32_t>& words) {
        const uint32_t at = Reserve(4 * uint32_t(words.size()));
        for (size_t i = 0; i < words.size(); i++) {
            EffectModel::Be32(m_.bytes + at + 4 * i, words[i]);
        }
        return m_.At(at);
    }
    uint32_t Halves(const std::vector<uint16_t>& values) {
        const uint32_t at = Reserve(2 * uint32_t(values.size()));
        for (size_t i = 0; i < values.size(); i++) {
            EffectModel::Be16(m_.bytes + at + 2 * i, values[i]);
        }
        return m_.At(at);
    }
    uint32_t Bytes(const std::vector<uint8_t>& values) {
        const uint32_t at = Reserve(uint32_t(values.size()));
        std::memcpy(m_.bytes + at, values.data(), values.size());
        return m_.At(at);
    }

private:
    uint32_t Reserve(uint32_t n) {
        const uint32_t at = next_;
        next_ = (next_ + n + 3) & ~3u;
        return at;
    }
    EffectModel& m_;
    uint32_t next_ = 0x1000;
};

class MaterialsTest : public ModelsTest {
protected:
    void SetUp() override {
        ModelsTest::SetUp();
        Heap_CreateScratchPool();  // the polynomial keys take their arrays from it
        Gfx_AllocDisplayLists(0x8000, 0);
        model_.Install();
        const Vec3f at = {0, 0, 0}, one = {1, 1, 1};
        const Vec3s turn = {0, 0, 0};
        object_ = GraphNode_InitObject(arena_, nullptr, 5, &at, &turn, &one);
        gSceneCurrentObject = object_;
        gGameFrameNumber = 0;
        Clock_UpdateDerived(0);
    }
    void TearDown() override {
        gSceneCurrentObject = nullptr;
        Gfx_FreeDisplayLists();
        ModelsTest::TearDown();
    }
    // A texture list of four images 0x1000 + i; a 32 x 32 RGBA16 descriptor.
    uint32_t TexturePart(uint32_t image, uint32_t palette = 0) {
        const uint32_t desc = w_.Bytes({0, 2, 0, 0, 5, 5, 0, 0, 0, 32, 0, 32});
        return w_.Words({image, palette, desc});
    }
    uint32_t ListAnim(uint16_t mode) {
        const uint32_t images = w_.Words({0x1000, 0x1001, 0x1002, 0x1003});
        const uint32_t list = w_.Words({4, images});
        return w_.Words({(1u << 16) | mode, 0, 0, list});
    }
    uint32_t ColourPart(const std::vector<uint8_t>& prim, const std::vector<uint8_t>& env) {
        const uint32_t combiner = w_.Bytes({1, 2, 3, 4, 1, 2, 3, 4, 5, 6, 7, 0, 5, 6, 7, 0});
        return w_.Words({combiner, prim.empty() ? 0 : w_.Bytes(prim), env.empty() ? 0 : w_.Bytes(env)});
    }
    uint32_t Material(uint32_t layer0, uint32_t layer1 = 0) { return w_.Words({layer0, layer1}); }
    uint32_t Layer(uint32_t texture, uint32_t anim, uint32_t colour, uint32_t geometry = 0) {
        return w_.Words({texture, anim, colour, geometry});
    }
    std::vector<Gfx> Emit(uint32_t material, int32_t kind, const void* battle = nullptr, int32_t layer = 1) {
        Gfx* start = gGfxWritePos;
        ModelLib_EmitMaterial(&gGfxWritePos, material, kind, battle, layer);
        return {start, gGfxWritePos};
    }
    static std::vector<uint64_t> Words(const std::vector<Gfx>& list, uint32_t opcode) {
        std::vector<uint64_t> out;
        for (const Gfx& g : list) {
            if ((uint32_t(g.w0) >> 24) == opcode) {
                out.push_back(g.w1);
            }
        }
        return out;
    }
    static std::vector<uint32_t> FirstWords(const std::vector<Gfx>& list, uint32_t opcode) {
        std::vector<uint32_t> out;
        for (const Gfx& g : list) {
            if ((uint32_t(g.w0) >> 24) == opcode) {
                out.push_back(uint32_t(g.w0));
            }
        }
        return out;
    }

    KernelTesting::SmallHeap heap_;
    EffectModel model_;
    RecordWriter w_{model_};
    ModelObject* object_ = nullptr;
};

TEST_F(MaterialsTest, TextureListsByClockAndByAnimationFrame) {
    const uint32_t by_clock = Material(Layer(TexturePart(0x2000), ListAnim(0), 0));
    const uint32_t by_frame = Material(Layer(TexturePart(0x2000), ListAnim(1), 0));
    gGameFrameNumber = 9;
    Clock_UpdateDerived(9);
    EXPECT_EQ(Words(Emit(by_clock, 0), 0xFD), (std::vector<uint64_t>{0x1001}));
    static const uint8_t header[16] = {};
    object_->anim.header = header;
    object_->anim.position = 9 << 16;
    EXPECT_EQ(Words(Emit(by_frame, 0), 0xFD), (std::vector<uint64_t>{0x1003}));
    ModelsTesting::FakeBattleObject battle;
    battle.counter = 2;
    // A battle object the drawn object keeps as its callback value leaves the frame to the drawn
    // object; one passed in (a battle effect's mesh) counts by its own counter.
    object_->node.callback_value = reinterpret_cast<uint64_t>(&battle);
    EXPECT_EQ(Words(Emit(by_frame, 0), 0xFD), (std::vector<uint64_t>{0x1003}));
    object_->node.callback_value = 0;
    EXPECT_EQ(Words(Emit(by_frame, 0, &battle), 0xFD), (std::vector<uint64_t>{0x1002}));
    // Without an animation, the battle object's counter.
    object_->anim.header = nullptr;
    EXPECT_EQ(Words(Emit(by_frame, 0, &battle), 0xFD), (std::vector<uint64_t>{0x1002}));
    // The texture load itself: RGBA16 of 32 x 32 with its descriptor's masks.
    const std::vector<Gfx> load = Emit(by_clock, 0);
    ASSERT_GE(load.size(), 9u);
    EXPECT_EQ(uint32_t(load[0].w0), 0xD7000002u);
    EXPECT_EQ(load[0].w1, 0xFFFFFFFFu);
    EXPECT_EQ(uint32_t(load[1].w0), 0xE3001001u);
    EXPECT_EQ(uint32_t(load[2].w0), 0xFD10001Fu);
    EXPECT_EQ(uint32_t(load[3].w0), 0xF5101000u);
    EXPECT_EQ(uint32_t(load[3].w1), 0x07014050u);
    EXPECT_EQ(uint32_t(load[5].w1), 0x0707C07Cu);
}

TEST_F(MaterialsTest, KindOneFadesThroughTheSecondCycle) {
    const uint32_t m = Material(Layer(0, 0, ColourPart({10, 20, 30, 40, 50}, {1, 2, 3, 4})));
    object_->fade = 128;
    std::vector<Gfx> l = Emit(m, 1);
    EXPECT_EQ(FirstWords(l, 0xFA), (std::vector<uint32_t>{0xFA000000u | 128}));
    EXPECT_EQ(Words(l, 0xFA), (std::vector<uint64_t>{0x0A141E28u}));
    EXPECT_EQ(Words(l, 0xFB), (std::vector<uint64_t>{0x01020304u}));
    const uint64_t faded = Words(l, 0xFC)[0];
    EXPECT_EQ((faded >> 21) & 7, 0u);  // Aa1
    EXPECT_EQ((faded >> 18) & 7, 6u);  // Ac1: the primitive LOD fraction
    EXPECT_EQ((faded >> 3) & 7, 7u);
    EXPECT_EQ(faded & 7, 7u);
    object_->fade = 255;
    const uint64_t passed = Words(Emit(m, 1), 0xFC)[0];
    EXPECT_EQ((passed >> 21) & 7, 7u);
    EXPECT_EQ((passed >> 18) & 7, 7u);
    EXPECT_EQ(passed & 7, 0u);
    // Kind 2 keeps the record's LOD fraction and combiner; kind 0 without a battle object takes
    // the fade as the alpha.
    l = Emit(m, 2);
    EXPECT_EQ(FirstWords(l, 0xFA), (std::vector<uint32_t>{0xFA000000u | 50}));
    EXPECT_EQ((Words(l, 0xFC)[0] >> 21) & 7, 5u);
    object_->fade = 99;
    EXPECT_EQ(Words(Emit(m, 0), 0xFA), (std::vector<uint64_t>{0x0A141E63u}));
}

TEST_F(MaterialsTest, ABattleObjectReplacesColoursByItsFlags) {
    const uint32_t m = Material(Layer(0, 0, ColourPart({10, 20, 30, 40, 50}, {1, 2, 3, 4})));
    ModelsTesting::FakeBattleObject battle;
    battle.prim = 0xAABBCC77u;
    battle.env = 0x11223344u;
    struct Case {
        uint32_t flags;
        uint64_t prim, env;
    };
    for (const Case& c : {Case{0x4 | 0x10, 0xAABBCC77u, 0x01020304u}, Case{0x10, 0x0A141E77u, 0x01020304u},
                          Case{0x8 | 0x20, 0x0A141E28u, 0x11223344u}, Case{0, 0x0A141E28u, 0x01020304u}}) {
        battle.flags = c.flags;
        const std::vector<Gfx> l = Emit(m, 0, &battle);
        EXPECT_EQ(Words(l, 0xFA), std::vector<uint64_t>{c.prim}) << c.flags;
        EXPECT_EQ(Words(l, 0xFB), std::vector<uint64_t>{c.env}) << c.flags;
    }
    // Kind 0 without one given takes the drawn object's (its callback value).
    battle.flags = 0x4;
    object_->node.callback_value = reinterpret_cast<uint64_t>(&battle);
    EXPECT_EQ(Words(Emit(m, 0), 0xFA), (std::vector<uint64_t>{0xAABBCC28u}));
    object_->node.callback_value = 0;
}

TEST_F(MaterialsTest, ColourTracksByKeyFrames) {
    auto track = [this](uint16_t interpolation, const std::vector<uint16_t>& frames, const std::vector<uint8_t>& reds) {
        std::vector<uint8_t> prim, env;
        for (uint8_t r : reds) {
            prim.insert(prim.end(), {r, 0, 0, 255, 0});
            env.insert(env.end(), {r, 1, 1, 1});
        }
        // Interpolated tracks run over 21 frames (the second count); step tracks over their keys.
        const uint32_t second = interpolation != 0 ? 21u : 0u;
        const uint32_t t = w_.Words({uint32_t(interpolation) << 16 | uint32_t(frames.size()), second << 16,
                                     frames.empty() ? 0 : w_.Halves(frames),
                                     prim.empty() ? 0 : w_.Bytes(prim), env.empty() ? 0 : w_.Bytes(env)});
        const uint32_t anim = w_.Words({(1u << 16) | 1, 0, t, 0});
        return Material(Layer(0, anim, ColourPart({9, 9, 9, 9, 9}, {9, 9, 9, 9})));
    };
    static const uint8_t header[16] = {};
    object_->anim.header = header;
    auto red_at = [this](uint32_t m, int32_t frame) {
        object_->anim.position = frame << 16;
        const std::vector<uint64_t> p = Words(Emit(m, 2), 0xFA);
        return p.empty() ? -1 : int32_t(p.back() >> 24);
    };
    // One polynomial through (0, 0), (10, 100), (20, 0): 75 at frame 5.
    EXPECT_EQ(red_at(track(2, {0, 10, 20}, {0, 100, 0}), 5), 75);
    // Straight lines: 50 halfway; a repeated key frame keeps the first key.
    EXPECT_EQ(red_at(track(1, {0, 10, 20}, {0, 100, 0}), 15), 50);
    EXPECT_EQ(red_at(track(2, {0, 10, 10}, {0, 100, 200}), 5), 50);
    // Step keys by frame index (mode 1 clamps at the last key).
    EXPECT_EQ(red_at(track(0, {0, 1, 2}, {7, 8, 9}), 1), 8);
    EXPECT_EQ(red_at(track(0, {0, 1, 2}, {7, 8, 9}), 9), 9);
    // One key is used as it is; a track without keys is absent and the fixed colours show.
    EXPECT_EQ(red_at(track(1, {4}, {42}), 3), 42);
    EXPECT_EQ(red_at(track(1, {}, {}), 3), 9);
    EXPECT_EQ(ModelLib_LerpByte(3, 3, 10, 20, 5), 20);
    EXPECT_EQ(ModelLib_LerpByte(3, 3, 10, 20, 3), 10);
    EXPECT_EQ(ModelLib_LerpByte(0, 10, 0, 100, 3), 30);
}

TEST_F(MaterialsTest, SecondLayerSharesTmemOnlyWithTheSameImage) {
    auto tmem_of_layer1 = [this](uint32_t image1) {
        const uint32_t m = Material(Layer(TexturePart(0x3000), 0, 0), Layer(TexturePart(image1), 0, 0));
        const std::vector<uint32_t> tiles = FirstWords(Emit(m, 0), 0xF5);
        return tiles.empty() ? ~0u : tiles.back() & 0x1FF;  // no tile: a place no test asks for
    };
    EXPECT_EQ(tmem_of_layer1(0x3000), 0u);
    EXPECT_EQ(tmem_of_layer1(0x3004), 256u);
    // A palette flag sets the RGBA16 palette mode; a scroll record moves the tile by the frame.
    const uint32_t scroll = w_.Halves({1, 2, 3, 4, 32, 32});
    const uint32_t anim = w_.Words({1u << 16, scroll, 0, 0});
    gGameFrameNumber = 5;
    Clock_UpdateDerived(5);
    const std::vector<Gfx> l = Emit(Material(Layer(TexturePart(0x3000, 1), anim, 0)), 0);
    EXPECT_EQ(Words(l, 0xE3), (std::vector<uint64_t>{0x8000}));
    Gfx expected{};
    ModelLib_ScrollTile0(&expected, 1, 2, 3, 4, 32, 32, 5);
    EXPECT_EQ(l.back().w0, expected.w0);
    EXPECT_EQ(uint32_t(expected.w0), 0xF2000000u | (16u << 12) | uint32_t(uint16_t(2 - 20) & 0xFFF));
}

TEST_F(MaterialsTest, TheLightCycleColoursTheLightNode) {
    std::vector<uint8_t> prim, env;
    for (uint8_t r : {0, 100}) {
        prim.insert(prim.end(), {r, 0, 0, 255, 0});
        env.insert(env.end(), {r, 50, 60, 255});
    }
    const uint32_t t = w_.Words({(1u << 16) | 2, 0, w_.Halves({0, 10}), w_.Bytes(prim), w_.Bytes(env)});
    LightNode* light = GraphNode_InitLight(arena_, nullptr, 0, 0, 255, 255, 255, 0x7F);
    light->node.callback_value = t;
    object_->rotation = {0x100, 0x1000, 0};
    gGameFrameNumber = 3;  // key frame 3 mod 2 = 1
    ModelLib_CbLightColorCycle(2, &light->node);
    EXPECT_EQ(light->pitch, 0xE900);
    EXPECT_EQ(light->yaw, 0x3000);
    EXPECT_EQ(light->color, (10u << 24) | (50u << 16) | (60u << 8) | 0x7Fu);
    // Without a track nothing changes.
    light->node.callback_value = 0;
    light->color = 1;
    ModelLib_CbLightColorCycle(2, &light->node);
    EXPECT_EQ(light->color, 1u);
}

}  // namespace

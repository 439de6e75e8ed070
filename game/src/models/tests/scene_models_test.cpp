// The model kinds of the scene drawing: the light buffer and its upload words, fog, model objects
// and the scene they belong to, joints and skinned lists, tinted materials and shadows.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game_link.h"
#include "graphics/display_list.h"
#include "kernel_testing.h"
#include "models/objects.h"
#include "models/render_layers.h"
#include "models/scene_draw.h"
#include "models_testing.h"

namespace {

using ModelsTesting::ModelsTest;

// Calls the drawing function of one node kind at a time and checks what it leaves behind:
// display-list words, bytes in the light buffer and the shared scene globals. The drawing
// functions find their scene, object and skeleton through those globals, so the fixture sets a
// scene with id 4 before each test and clears all three afterwards. Commands are read back from
// the list between a remembered position and the write position. Tests that draw into layers must
// close them before they search the list.
class SceneModelsTest : public ModelsTest {
protected:
    void SetUp() override {
        ModelsTest::SetUp();
        Gfx_AllocDisplayLists(0x8000, 0);
        // Read after the allocation, since it must be a position in the list that the test writes
        // to.
        start_ = gGfxWritePos;
        ModelsTesting::ResetDrawState();
        scene_ = GraphNode_InitScene(arena_, nullptr, 4);
        std::memset(lights_, 0, sizeof lights_);
        // The scene writes its lights into the fixture's bytes, so the tests can compare them by
        // offset.
        scene_->light_buffer = lights_;
        gSceneCurrentScene = scene_;
        gSceneCurrentSkeleton = nullptr;
        MtxStack_Reset(nullptr);
        ScaleStack_Reset();
    }
    void TearDown() override {
        // Cleared before the base class is torn down, so that no global keeps pointing at this
        // test's nodes.
        gSceneCurrentScene = nullptr;
        gSceneCurrentObject = nullptr;
        gSceneCurrentSkeleton = nullptr;
        Gfx_FreeDisplayLists();
        ModelsTest::TearDown();
    }
    // Returns the commands written since the last call and moves the start forward. Calling it
    // without using the result drops what was written so far.
    std::vector<Gfx> Take() {
        std::vector<Gfx> out(start_, gGfxWritePos);
        start_ = gGfxWritePos;
        return out;
    }
    // Gives the second word of the first command whose low 32 bits match. When there is none it
    // gives all ones in 64 bits, which equals none of the 32-bit words expected here.
    static uint64_t Find(const std::vector<Gfx>& w, uint32_t w0) {
        for (const Gfx& c : w) {
            if (uint32_t(c.w0) == w0) {
                return c.w1;
            }
        }
        return ~0ull;
    }
    // Makes an object with model -1 at the origin. The tint is set to all ones because creation
    // leaves its low byte 0.
    ModelObject* Object(int scene_id, uint8_t option) {
        const Vec3f p = {0, 0, 0};
        const Vec3s r = {0, 0, 0};
        const Vec3f k = {1, 1, 1};
        ModelObject* o = GraphNode_InitObject(arena_, nullptr, -1, &p, &r, &k);
        o->scene_id = int16_t(scene_id);
        o->node.option = option;
        o->fade = 255;
        o->tint = 0xFFFFFFFFu;
        return o;
    }

    KernelTesting::SmallHeap heap_;
    Gfx* start_ = nullptr;
    SceneNode* scene_ = nullptr;
    // 8 bytes of ambient light, then 16 for each light: 8 + 7 * 16 = 120, exactly seven lights.
    alignas(8) uint8_t lights_[120];
};

TEST_F(SceneModelsTest, TwoLightsAndAmbientUploadAtTheirOffsets) {
    LightNode* a = GraphNode_InitLight(arena_, nullptr, 0, 0x4000, 200, 100, 50, 255);
    LightNode* b = GraphNode_InitLight(arena_, nullptr, 0x4000, 0, 10, 20, 30, 255);
    AmbientNode* ambient = GraphNode_InitAmbient(arena_, nullptr, 40, 50, 60);
    Scene_DrawLight(&a->node);
    Scene_DrawLight(&b->node);
    // Drops whatever the two lights wrote, so the five commands counted below come from the
    // ambient node alone.
    Take();
    Scene_DrawAmbient(&ambient->node);
    const std::vector<Gfx> w = Take();
    ASSERT_EQ(w.size(), 5u);
    EXPECT_EQ(uint32_t(w[0].w0), 0xD9FFFFFFu);
    EXPECT_EQ(w[0].w1, 0x20000u);
    EXPECT_EQ(uint32_t(w[1].w0), 0xDB020000u);
    // The light count is sent as 24 times the number of lights: 2 * 24 = 48.
    EXPECT_EQ(w[1].w1, 48u);
    // The byte before the last is the target offset divided by 8. 6, 9 and 12 stand for 48, 72 and
    // 96, steps of 24, so the ambient light lands right after the two lights.
    EXPECT_EQ(uint32_t(w[2].w0), 0xDC08060Au);
    EXPECT_EQ(w[2].w1, reinterpret_cast<uint64_t>(lights_ + 8));
    EXPECT_EQ(uint32_t(w[3].w0), 0xDC08090Au);
    EXPECT_EQ(uint32_t(w[4].w0), 0xDC080C0Au);
    EXPECT_EQ(w[4].w1, reinterpret_cast<uint64_t>(lights_));
    // Light 0 at yaw a quarter turn points along x; light 1 at pitch a quarter turn along y.
    EXPECT_EQ(std::vector<int>(lights_ + 8, lights_ + 11), (std::vector<int>{200, 100, 50}));
    // A light's direction starts 8 bytes into its entry: 8 + 8 = 16 is the x of light 0, and 8 +
    // 16 + 9 = 33 is the y of light 1. A full axis is stored as 120.
    EXPECT_EQ(int8_t(lights_[16]), 120);
    EXPECT_EQ(int8_t(lights_[8 + 16 + 9]), 120);
    // The ambient colour is stored twice, four bytes apart.
    EXPECT_EQ(std::vector<int>(lights_, lights_ + 7), (std::vector<int>{40, 50, 60, 0, 40, 50, 60}));

    // White keeps the colour; one more light, then a restore, brings the count back to two.
    AmbientNode* white = GraphNode_InitAmbient(arena_, nullptr, 255, 255, 255);
    Scene_DrawAmbient(&white->node);
    EXPECT_EQ(lights_[0], 40);
    Scene_DrawLight(&GraphNode_InitLight(arena_, nullptr, 0, 0, 1, 2, 3, 4)->node);
    EXPECT_EQ(scene_->lights_count, 3);
    // Emptied here so that the count word found below can only come from the restore.
    Take();
    Scene_DrawLightRestore(&GraphNode_InitLightRestore(arena_, nullptr, 0, 0, 0, 0)->node);
    EXPECT_EQ(scene_->lights_count, 2);
    EXPECT_EQ(Find(Take(), 0xDB020000u), 48u);
}

TEST_F(SceneModelsTest, LightsPastTheSeventhAreIgnoredAndPointLightsCount) {
    // The buffer ends after seven entries, so writing an eighth would run past it.
    for (int i = 0; i < 8; i++) {
        Scene_DrawLight(&GraphNode_InitLight(arena_, nullptr, 0, 0, i, 0, 0, 0)->node);
    }
    EXPECT_EQ(scene_->lights_count, 7);
    // Back to 0, so that the point light goes into the first entry, at byte 8.
    scene_->lights_count = 0;
    LightNode* point = GraphNode_InitLight(arena_, nullptr, 0, 0, 9, 8, 7, 0);
    const int16_t at[4] = {-5, 6, 7, 0};
    Light_SetPoint(point, at, 1, 2, 3);
    Scene_DrawLight(&point->node);
    EXPECT_EQ(scene_->point_lights_count, 1);
    // The factors 1, 2 and 3 take bytes 3, 7 and 14 of the entry, the first two behind the two
    // copies of the colour.
    EXPECT_EQ(std::vector<int>(lights_ + 8, lights_ + 16), (std::vector<int>{9, 8, 7, 1, 9, 8, 7, 2}));
    int16_t position[3];
    // A point light keeps its position, three 16-bit values in host byte order, where a
    // directional light has its direction bytes.
    std::memcpy(position, lights_ + 16, 6);
    EXPECT_EQ(position[0], -5);
    EXPECT_EQ(lights_[22], 3);
}

TEST_F(SceneModelsTest, FogWordsAndEqualPlanes) {
    struct Case {
        int fog_near, fog_far;
        uint32_t word;
    };
    // For 900 to 1000 the multiplier is 128000 / 100 = 1280 and the offset (128000 - 230400) / 100
    // = -1024, kept as 0xFC00 in the low half. Equal planes divide by 1 instead of 0: 128000 loses
    // its top bit in the shift and the offset is 0, so the word is 0xF4000000.
    const Case cases[] = {
        {900, 1000, (1280u << 16) + uint32_t((128000 - 900 * 256) / 100) % 0x10000u},
        {500, 500, (128000u << 16) + uint32_t(128000 - 500 * 256)},
    };
    for (const Case& c : cases) {
        FogNode* fog = GraphNode_InitFog(arena_, nullptr, c.fog_near, c.fog_far, 1, 2, 3, 4);
        Scene_DrawFog(&fog->node);
        const std::vector<Gfx> w = Take();
        EXPECT_EQ(Find(w, 0xDB080000u), c.word) << c.fog_near;
        EXPECT_EQ(Find(w, 0xF8000000u), 0x01020304u);
        EXPECT_EQ(scene_->fog_on, 1);
    }
}

TEST_F(SceneModelsTest, ObjectsDrawUnderTheirSceneOnly) {
    struct Case {
        int scene_id;
        uint8_t option;
        bool drawn;
    };
    // The current scene has id 4. An object with id 3 is skipped, one with id 10 is drawn as well,
    // and the hidden option wins over a matching id.
    const Case cases[] = {{3, 0, false}, {4, 0, true}, {10, 0, true}, {4, kObjectHidden, false}};
    for (const Case& c : cases) {
        ModelObject* o = Object(c.scene_id, c.option);
        ModelObject* seen = nullptr;
        GraphNode* probe = GraphNode_InitPlain(arena_, nullptr);
        // Assigned directly, because GraphNode_SetCallback would run it at once. The lambda
        // captures nothing, so it converts to a plain function pointer and gets the address of
        // seen through callback_value.
        probe->callback = [](int32_t, GraphNode* n) {
            *reinterpret_cast<ModelObject**>(n->callback_value) = gSceneCurrentObject;
            return 0;
        };
        probe->callback_value = reinterpret_cast<uint64_t>(&seen);
        GraphNode_AddChild(&o->node, probe);
        Scene_DrawObject(&o->node);
        EXPECT_EQ(seen == o, c.drawn) << c.scene_id << " " << int(c.option);
        // The matrix stack must be level again whether the object was drawn or skipped.
        EXPECT_EQ(gMatrixStack.index, 0);
        EXPECT_EQ(gSceneCurrentObject, nullptr);
    }
}

TEST_F(SceneModelsTest, MaterialTakesTheObjectsTint) {
    struct Case {
        int combine;
        uint32_t expected;
    };
    // Mode 0 multiplies each colour byte by the tint: 0x80 * 0x80 / 256 = 0x40, 0x40 gives 0x20
    // and 0x66 gives 0x33, while the material's alpha 0x33 stays. Mode 1 gives the tint's colour
    // with alpha 0xFF.
    const Case cases[] = {{0, 0x40203333u}, {1, 0x808080FFu}};
    for (const Case& c : cases) {
        ModelObject* o = Object(4, 0);
        o->tint = 0x80808080u;
        gSceneCurrentObject = o;
        MaterialNode* m = GraphNode_InitMaterial(arena_, nullptr, c.combine, -1, 0, -1, -1, 0x80, 0x40, 0x66, 0x33);
        m->color = 0x80406633u;
        Scene_DrawMaterial(&m->node);
        EXPECT_EQ(gRenderMaterial.color, c.expected) << c.combine;
        gSceneCurrentObject = nullptr;
    }
}

TEST_F(SceneModelsTest, ShadowAlphaFollowsTheHeight) {
    struct Case {
        float height;
        uint32_t alpha;
    };
    // Height 500 halves the alpha from 120 to 60. Above that it falls no further, and below 0 it
    // does not rise.
    const Case cases[] = {{0, 120}, {500, 60}, {900, 60}, {-200, 120}};
    for (const Case& c : cases) {
        ModelObject* o = Object(4, 0x40);
        gSceneCurrentObject = o;
        MtxF m;
        Mtx_Identity(m);
        // Row 3 holds the translation, so this is the height that the shadow reads from the top of
        // the matrix stack.
        m[3][1] = c.height;
        MtxStack_LoadTop(m, nullptr);
        ShadowNode* shadow = GraphNode_InitShadow(arena_, nullptr, 0, 100, 0, 0, 0, 0, 100, 0, 0, 0, 0, 255);
        Gfx* before = gGfxWritePos;
        Render_BeginLayers(0, 0);
        Scene_DrawShadow(&shadow->node);
        Render_EndLayers();
        ASSERT_EQ(o->attach_count, 1);
        EXPECT_EQ(o->attach[0].id, 100);
        EXPECT_FLOAT_EQ(o->attach[0].position.y, c.height);
        const Gfx* list = nullptr;
        for (Gfx* g = before; g < gGfxWritePos; g++) {
            // 0xDE calls another display list. The loop keeps the last call found, and that list
            // starts by setting the environment colour, whose low byte is the alpha.
            if (uint32_t(g->w0) == 0xDE000000u) {
                list = reinterpret_cast<const Gfx*>(g->w1);
            }
        }
        ASSERT_NE(list, nullptr) << c.height;
        EXPECT_EQ(uint32_t(list[0].w0), 0xFB000000u);
        EXPECT_EQ(list[0].w1, c.alpha) << c.height;
        EXPECT_EQ(gMatrixStack.index, 0);
        gSceneCurrentObject = nullptr;
    }
}

TEST_F(SceneModelsTest, JointsFillTheTableTheSkinnedListsDrawWith) {
    SkeletonNode* skeleton = GraphNode_InitSkeleton(arena_, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0);
    const Vec3s p = {10, 0, 0};
    const Vec3s r = {0, 0, 0};
    const Vec3f k = {2, 2, 2};
    JointNode* root = GraphNode_InitJoint(arena_, nullptr, 0, 0, -1, &p, &r, &k);
    JointNode* tip = GraphNode_InitJoint(arena_, nullptr, 1, 0, -1, &p, &r, &k);
    JointNode* far = GraphNode_InitJoint(arena_, nullptr, 200, 0, -1, &p, &r, &k);
    // A command of zeros and an end command; only the address of the list matters here.
    Gfx mesh[2] = {{0, 0xA0}, {0xDF000000, 0}};
    SkinnedListNode* skin = GraphNode_InitSkinnedList(arena_, nullptr, 1, reinterpret_cast<uint64_t>(mesh), 1);
    SkinnedListNode* wide = GraphNode_InitSkinnedList(arena_, nullptr, 1, reinterpret_cast<uint64_t>(mesh), 130);
    // The joints come before the skinned lists among the skeleton's children, so their matrices
    // are in the table when the lists are drawn.
    GraphNode_AddChild(&skeleton->node, &root->node);
    GraphNode_AddChild(&root->node, &tip->node);
    GraphNode_AddChild(&tip->node, &far->node);
    GraphNode_AddChild(&skeleton->node, &skin->node);
    GraphNode_AddChild(&skeleton->node, &wide->node);
    Render_BeginLayers(0, 0);
    Scene_DrawSkeleton(&skeleton->node);
    Render_EndLayers();
    ASSERT_NE(gJointMatrices[0], nullptr);
    ASSERT_NE(gJointMatrices[1], nullptr);
    EXPECT_EQ(gMatrixStack.index, 0);
    EXPECT_EQ(gScaleStack.index, 0);
    // The tip sits 10 along the root, whose scale of 2 applies: x = 10 + 10 * 2.
    const auto* fixed = static_cast<const uint32_t*>(gJointMatrices[1]);
    // An N64 fixed-point matrix keeps all integer halves in its first eight words, two to a word;
    // the upper half of word 6 is the x translation.
    EXPECT_EQ(int16_t(fixed[6] >> 16), 30);
    int drawn = 0;
    for (Gfx* g = start_; g < gGfxWritePos; g++) {
        // Both skinned lists point at the same mesh, so the number of calls to it tells how many
        // were drawn.
        drawn += uint32_t(g->w0) == 0xDE000000u && g->w1 == reinterpret_cast<uint64_t>(mesh) ? 1 : 0;
    }
    EXPECT_EQ(drawn, 1);  // the list of joint 130 is left out
    EXPECT_EQ(gSceneCurrentSkeleton, nullptr);
}

}  // namespace

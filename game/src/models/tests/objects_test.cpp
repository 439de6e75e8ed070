// Model objects: attaching a model, the pattern variants, starting animations through the
// model's descriptor (cached or by its entry routine) and the rejected curve load.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game_link.h"
#include "models/animation.h"
#include "models/objects.h"
#include "models_testing.h"

namespace {

using ModelsTesting::ModelsTest;

constexpr uint32_t kWindow = 0x84800000;

void PutBe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; i++) {
        p[i] = uint8_t(v >> (24 - 8 * i));
    }
}

// A model image in a blob slot, installed: J to its entry, which loads the descriptor's address (0x40) with
// lui/addiu; the descriptor has `animations` entries in its list at 0x60, each naming the
// animation header at 0x80.
struct ModelImage {
    alignas(16) uint8_t bytes[0x100] = {};
    uint32_t window = 0;

    void Build(uint16_t model, uint8_t animations) {
        PutBe32(bytes, 0x08000000u | (((kWindow + 0x20) >> 2) & 0x03FFFFFFu));
        std::memcpy(bytes + 8, "FRAGMENT", 8);
        const uint32_t memory_size = sizeof bytes;  // the header as installed: host order
        std::memcpy(bytes + 28, &memory_size, 4);
        PutBe32(bytes + 0x20, 0x3C020000u | ((kWindow + 0x40) >> 16));
        PutBe32(bytes + 0x24, 0x24420000u | ((kWindow + 0x40) & 0xFFFF));
        PutBe32(bytes + 0x28, 0x03E00008u);
        window = vblob_alloc(bytes, sizeof bytes, kWindow);
        bytes[0x40] = uint8_t(model >> 8);
        bytes[0x41] = uint8_t(model);
        bytes[0x44] = animations;
        PutBe32(bytes + 0x4C, window + 0x60);
        for (int i = 0; i < animations; i++) {
            PutBe32(bytes + 0x60 + 4 * i, window + 0x80);
        }
        bytes[0x8B] = 10;  // the header's frame count
    }
};

class ObjectsTest : public ModelsTest {
protected:
    void SetUp() override {
        ModelsTest::SetUp();
        Scene_InitRoots();
        for (int i = 0; i < 3; i++) {
            ObjectDefaultPosition[i] = float(i + 1);
            ObjectDefaultScale[i] = 1.0f;
        }
    }
    // An object holding a skeleton root whose model image is `image`.
    ModelObject* ObjectWith(void* image) {
        ModelObject* o = Scene_AddObject(&object_memory_);
        SkeletonNode* skeleton = GraphNode_InitSkeleton(arena_, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0);
        node_set_model_image(&skeleton->node, image);
        Obj3D_Init(o, 1, 7, &skeleton->node);
        return o;
    }
    ModelObject object_memory_{};
};

TEST_F(ObjectsTest, PatternsOnlyForSpecies235) {
    struct Case {
        int species, value, pattern;
    };
    for (Case c : {Case{235, 20, 2}, Case{235, 0x10000 + 9, 0}, Case{235, -1, 0xFFFF % 9}, Case{20, 20, 0},
                   Case{1, 8, 0}}) {
        EXPECT_EQ(Pattern_ForSpecies(c.species, c.value), c.pattern) << c.species << " " << c.value;
    }
    EXPECT_EQ(Pattern_FromValue(20), 2);
    ModelObject* o = Scene_AddOverlayObject(&object_memory_);
    EXPECT_EQ(Obj3D_SetPatternVariant(o, 235, 20), 1);
    EXPECT_EQ(o->pattern, 2);
    EXPECT_EQ(Obj3D_SetPatternVariant(nullptr, 235, 20), 0);
}

TEST_F(ObjectsTest, AddingAndAttaching) {
    ModelObject* o = Scene_AddObject(&object_memory_);
    EXPECT_EQ(gSceneRoot1.first_child, &o->node);
    EXPECT_EQ(o->model, -1);
    EXPECT_EQ(o->node.flags & kNodeActive, 0);
    EXPECT_EQ(o->position.z, 3.0f);
    o->node.option = 0xFF;
    GraphNode* graph = GraphNode_InitGroup(arena_, nullptr);
    EXPECT_EQ(Obj3D_Init(o, 10, 25, graph), 0);
    EXPECT_EQ(o->node.first_child, graph);
    EXPECT_EQ(o->node.option, 0xF1);  // bits 0, 4 and 7 kept, 5 and 6 set
    EXPECT_EQ(o->node.flags & kNodeActive, kNodeActive);
    EXPECT_EQ(o->anim.id, -1);
    EXPECT_EQ(o->tex_anim.id, -1);
    EXPECT_EQ(Obj3D_SetColor(o, 1, 2, 3, 4), 4);
    EXPECT_EQ(o->blend_color, 0x01020304u);
    Obj3D_Detach(o);
    EXPECT_EQ(o->node.first_child, nullptr);
    EXPECT_EQ(o->node.flags & kNodeActive, 0);
    EXPECT_EQ(Obj3D_SetAnimation(o, 0), 0);  // no model child
}

TEST_F(ObjectsTest, AnimationsThroughTheDescriptor) {
    static ModelImage image;
    image.Build(7, 2);
    ASSERT_NE(model_desc_register(arena_, image.bytes), nullptr);
    ModelObject* o = ObjectWith(image.bytes);
    EXPECT_EQ(Obj3D_SetAnimation(o, 2), 0);  // beyond the list
    EXPECT_EQ(Obj3D_SetAnimation(o, 1), 1);
    EXPECT_EQ(o->anim.header, image.bytes + 0x80);
    EXPECT_EQ(anim_frame_count(o->anim.header), 10u);
    EXPECT_EQ(Obj3D_SetAnimation(o, -1), 0);
    EXPECT_EQ(o->anim.header, nullptr);
}

TEST_F(ObjectsTest, TheCacheForgetsThe129thModelBack) {
    static std::vector<ModelImage> images(129);
    for (size_t i = 0; i < images.size(); i++) {
        images[i].Build(uint16_t(i), 1);
        ASSERT_NE(model_desc_register(arena_, images[i].bytes), nullptr) << i;
    }
    EXPECT_EQ(model_desc_cache_find(images[0].bytes), nullptr);
    ASSERT_NE(model_desc_cache_find(images[1].bytes), nullptr);
    EXPECT_EQ(model_desc_cache_find(images[128].bytes)->model, 128);
    // Without the cache, the model's entry routine answers the descriptor's cartridge form, and
    // the animations start through it.
    ModelObject* o = ObjectWith(images[0].bytes);
    EXPECT_EQ(Obj3D_GetModelInfo(o, 0), images[0].bytes + 0x40);
    EXPECT_EQ(Obj3D_SetAnimation(o, 0), 1);
    EXPECT_EQ(o->anim.header, images[0].bytes + 0x80);
    EXPECT_EQ(Obj3D_GetEffectTable(o), nullptr);
}

TEST_F(ObjectsTest, ARefusedCurveLoadPrintsTheRejection) {
    static ModelImage image;
    image.Build(9, 1);
    ASSERT_NE(model_desc_register(arena_, image.bytes), nullptr);
    ModelObject* o = ObjectWith(image.bytes);
    ModelLoader loader;
    ModelLoader_InitInPlace(&loader, 0, 0x4C000);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Obj3D_LoadAnimation(&loader, o, 0), 0);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("[animation-load] rejected model=9 animation=0 format=0 flags=0 pending=0 modelSize=0 "
                       "capacity=311296 curveCapacity=0\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(Obj3D_LoadAnimation(&loader, o, 1), 0);  // beyond the list: no line
}

TEST_F(ObjectsTest, PartsRecordsStayInsideTheirMemory) {
    // Two records without an end record, in a blob slot of 16 bytes: the list gets an end.
    alignas(16) static uint8_t records[32];
    std::memset(records, 0, sizeof records);
    records[0] = 1;
    records[3] = 5;
    records[8] = 2;
    records[16] = 9;  // past the slot
    ASSERT_NE(vblob_alloc(records, 16, 0), 0u);
    PartsEntry* list = parts_list_convert(arena_, records);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list[0].kind, 1);
    EXPECT_EQ(list[0].value, 5);
    EXPECT_EQ(list[1].kind, 2);
    EXPECT_EQ(list[2].kind, 0);
}

TEST_F(ObjectsTest, AContextWithoutBuffersRefusesRequests) {
    ModelLoader loader;
    ModelLoader_InitInPlace(&loader, kLoaderModels | kLoaderParts | kLoaderExtra, 0x4C000);
    PartsEntry* out[2];
    static const int16_t ids[] = {0, -1};
    EXPECT_EQ(ModelLoader_RequestModel(&loader, 1, 0), 0);
    EXPECT_EQ(ModelLoader_RequestParts(&loader, ids, out), 0);
    EXPECT_EQ(ModelLoader_RequestExtra(&loader, 1), 0);
    EXPECT_EQ(ModelLoader_RequestCurves(&loader, 0, 1, 0), 0);
    EXPECT_EQ(loader.pending, 0);
}

}  // namespace

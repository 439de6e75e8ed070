// Soft-body meshes: the set-up from the resident definition (host copies, springs, order), the
// spring, normal and step rules, the drawing words, the per-frame set-up and step choice, the
// host copies of a reused blob slot, and the meshes refused for data out of range.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "effect_model.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "kernel_testing.h"
#include "models/objects.h"
#include "models/scene_draw.h"
#include "models/soft_body.h"
#include "models_testing.h"

namespace {

using ModelsTesting::EffectModel;
using ModelsTesting::ModelsTest;
using ModelsTesting::Role;

constexpr int kClass = 0, kPart = 1, kLag = 2, kRigid = 3, kJoint = 6, kFree = 7;
constexpr uint16_t kRigidGroup = 10, kFreeGroup = 11;

class SoftBodyTest : public ModelsTest {
protected:
    void SetUp() override {
        ModelsTest::SetUp();
        Gfx_AllocDisplayLists(0x8000, 0);
        mesh_reset_host_copies_for_tests();
        std::memset(SoftBodyRoleTables, 0, sizeof SoftBodyRoleTables);
        for (float& f : SoftBodyLagFactors) {
            f = 0.5f;
        }
        Role(kRigid, kRigidGroup) = 1;
        Role(kFree, kFreeGroup) = 1;
        Role(kClass, kRigidGroup) = 0;
        Role(kClass, kFreeGroup) = 1;
        Role(kPart, kRigidGroup) = 1;
        Role(kPart, kFreeGroup) = 1;
        model_.Install();
        // A triangle: vertex 0 rigid, 1 and 2 free, each free one tied to vertex 0.
        model_.SetMesh(3, {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, {0, 1, 2}, {{1, 2}, {0}, {0}},
                       {kRigidGroup, kFreeGroup, kFreeGroup});
        Mtx_Identity(identity_);
        skeleton_ = GraphNode_InitSkeleton(arena_, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0);
        node_set_model_image(&skeleton_->node, model_.bytes);
        const Vec3f at = {0, 0, 0}, one = {1, 1, 1};
        const Vec3s turn = {0, 0, 0};
        object_ = GraphNode_InitObject(arena_, nullptr, 5, &at, &turn, &one);
        GraphNode_AddChild(&object_->node, &skeleton_->node);
        gSceneCurrentObject = object_;
        MtxStack_Reset(nullptr);
    }
    void TearDown() override {
        gSceneCurrentObject = nullptr;
        mesh_reset_host_copies_for_tests();
        Gfx_FreeDisplayLists();
        ModelsTest::TearDown();
    }
    bool SetMeshUp() {
        return SoftBody_Setup(model_.Mesh(), gSoftBodyAccumulators, identity_, SoftBodyMeshDefinition, identity_);
    }
    SoftBodyParticle& P(int i) { return model_.Mesh()->particles[i]; }

    KernelTesting::SmallHeap heap_;
    EffectModel model_;
    MtxF identity_;
    SkeletonNode* skeleton_ = nullptr;
    ModelObject* object_ = nullptr;
};

TEST_F(SoftBodyTest, SetUpCopiesTheArraysAndTiesTheSprings) {
    ASSERT_TRUE(SetMeshUp());
    SoftBodyMesh* m = model_.Mesh();
    EXPECT_EQ(m->active, 1);
    EXPECT_EQ(m->vertex_count, 3);
    EXPECT_EQ(m->triangle_count, 1);
    // The big-endian arrays are read through their host copies from now on.
    const auto* groups = static_cast<const uint16_t*>(mesh_lookup_host_copy(model_.At(EffectModel::kGroups)));
    EXPECT_NE(static_cast<const void*>(groups), model_.bytes + EffectModel::kGroups);
    EXPECT_EQ(groups[1], kFreeGroup);
    // Order by class: the rigid vertex first; positions and texture coordinates from the vertices.
    EXPECT_EQ(P(0).order_vertex, 0);
    EXPECT_EQ(P(1).order_vertex, 1);
    EXPECT_EQ(P(2).order_vertex, 2);
    EXPECT_EQ(P(1).adjacency_start, 3);  // after {1, 2, end}
    EXPECT_FLOAT_EQ(P(1).position.x, 10.0f);
    EXPECT_EQ(P(2).s, 20);
    EXPECT_EQ(P(2).alpha, 200);
    // Two springs from the rigid vertex, then the end record.
    EXPECT_EQ(P(0).spring_first, 0);
    EXPECT_EQ(P(0).spring_second, 1);
    EXPECT_EQ(P(0).first_role, 0);
    EXPECT_EQ(P(0).second_role, 5);
    EXPECT_FLOAT_EQ(P(0).rest_length, 10.0f);
    EXPECT_EQ(P(1).spring_second, 2);
    EXPECT_EQ(P(2).spring_first, -1);
    EXPECT_EQ(P(2).rest_length, -1.0f);
}

TEST_F(SoftBodyTest, SpringsCorrectAtHalfTheFactorWhenCompressed) {
    ASSERT_TRUE(SetMeshUp());
    P(2).hold = 1;  // keeps the second spring out
    P(1).position = {5, 0, 0};
    SoftBody_RelaxSprings(model_.Mesh(), 0.7f);
    EXPECT_NEAR(P(1).position.x, 5.0f + 0.35f * 5.0f, 1e-4);
    P(1).position = {20, 0, 0};
    SoftBody_RelaxSprings(model_.Mesh(), 0.7f);
    EXPECT_NEAR(P(1).position.x, 20.0f - 0.35f * 20.0f, 1e-4);
    // A held particle is never moved by a spring whose other end is rigid.
    P(1).hold = 1;
    P(1).position = {30, 0, 0};
    SoftBody_RelaxSpringsVel(model_.Mesh(), 1.0f);
    EXPECT_FLOAT_EQ(P(1).position.x, 30.0f);
    EXPECT_FLOAT_EQ(P(1).velocity.x, 0.0f);
}

TEST_F(SoftBodyTest, NormalsAreScaledTo120AndADegenerateFaceAddsNothing) {
    ASSERT_TRUE(SetMeshUp());
    P(0).normal = P(1).normal = P(2).normal = {7, 7, 7};
    SoftBody_UpdateNormals(model_.Mesh());
    EXPECT_NEAR(P(0).normal.z, 120.0f, 1e-3);
    EXPECT_NEAR(std::fabs(P(0).normal.x) + std::fabs(P(0).normal.y), 0.0f, 1e-3);
    P(2).position = {20, 0, 0};  // on the line of the other two
    SoftBody_UpdateNormals(model_.Mesh());
    EXPECT_FLOAT_EQ(P(1).normal.x, 0.0f);
    EXPECT_FLOAT_EQ(P(1).normal.z, 0.0f);
}

TEST_F(SoftBodyTest, StepFollowsDropsAndIntegrates) {
    ASSERT_TRUE(SetMeshUp());
    model_.Mesh()->type = 2;  // follow, drop, normals, integrate; no springs
    MtxF moved;
    Mtx_Identity(moved);
    moved[3][0] = 100;  // the model moved 100 along x
    P(1).velocity = {0, 2, 0};
    P(1).contributions = 2;
    SoftBody_Step(model_.Mesh(), moved);
    EXPECT_FLOAT_EQ(P(0).position.x, 100.0f);  // rigid
    // Free: pulled down 10, then moved by half its velocity (two contributions).
    EXPECT_FLOAT_EQ(P(1).position.y, -10.0f + 1.0f);
    EXPECT_FLOAT_EQ(P(1).velocity.y, 1.4f);
    EXPECT_EQ(P(1).contributions, 0);
    // Types 7 to 9 leave everything; a lagging particle moves by its factor.
    model_.Mesh()->type = 8;
    SoftBody_Step(model_.Mesh(), identity_);
    EXPECT_FLOAT_EQ(P(0).position.x, 100.0f);
    Role(kLag, kFreeGroup) = 1;
    Role(kFree, kFreeGroup) = 0;
    model_.Mesh()->type = 13;
    const float before = P(1).position.x;
    SoftBody_Step(model_.Mesh(), identity_);
    EXPECT_FLOAT_EQ(P(1).position.x, before + 0.5f * (10.0f - before));
}

TEST_F(SoftBodyTest, DrawsTheMeshThroughSegment14) {
    std::vector<Gfx> list(64);
    object_->model = 126;
    object_->fade = 0x40;
    // No soft-body record: nothing.
    gSceneCurrentObject = nullptr;
    EXPECT_EQ(SoftBody_Draw(list.data(), list.data() + list.size()), list.data());
    gSceneCurrentObject = object_;
    SoftBody_Update();  // the first update sets the mesh up
    ASSERT_EQ(model_.Mesh()->setup_mark, 1);
    gGameFrameNumber = 3;
    Gfx* end = SoftBody_Draw(list.data(), list.data() + list.size());
    ASSERT_EQ(end - list.data(), 10);
    const uint32_t words[] = {0xDA380002u, 0xDE000000u, 0xFA000040u, 0xFB000000u, 0xDB060038u,
                              0xDA380000u, 0xDE000000u, 0xD8380002u, 0xD8380002u, 0xDE000000u};
    for (int i = 0; i < 10; i++) {
        EXPECT_EQ(uint32_t(list[i].w0), words[i]) << i;
    }
    EXPECT_EQ(list[2].w1, 0xFFFF05FFu);
    EXPECT_EQ(list[3].w1, 0xFF200000u);
    EXPECT_EQ(model_.Record()->mesh_index, 1);
    // The vertices: position x 10, texture coordinates and alpha.
    const auto* v = reinterpret_cast<const int16_t*>(list[4].w1);
    EXPECT_EQ(v[8], 100);  // vertex 1's x
    EXPECT_EQ(v[8 + 4], 10);
    // Other models' environment colour runs down with the game frame number.
    object_->model = 5;
    model_.Record()->mesh_index = 0;
    SoftBody_Draw(list.data(), list.data() + list.size());
    EXPECT_EQ(list[3].w1, 0xB4200000u - 3u * 0x0A000000u);
}

// Without a list tail the mesh's vertex copy cannot be made: the mesh is left out of the list and
// the next mesh is drawn next.
TEST_F(SoftBodyTest, WithoutATailTheMeshIsLeftOut) {
    SoftBody_Update();  // set up
    ASSERT_EQ(model_.Mesh()->setup_mark, 1);
    Gfx_FreeDisplayLists();
    std::vector<Gfx> list(64);
    EXPECT_EQ(SoftBody_Draw(list.data(), list.data() + list.size()), list.data());
    EXPECT_EQ(model_.Record()->mesh_index, 1);
}

TEST_F(SoftBodyTest, StepsOnlyInFramesWhereTheGameFrameAdvanced) {
    SoftBody_ResetModel(object_);
    gGameFrameNumber = 1;
    SoftBody_BeginFrame(object_);
    SoftBody_Update();  // set up
    P(1).position = {50, 50, 50};
    P(1).hold = 1;  // out of its spring's reach
    gGameFrameNumber = 2;
    SoftBody_BeginFrame(object_);
    EXPECT_EQ(model_.Record()->advanced, 1);
    SoftBody_Update();  // stepped: the free particle keeps its place, dropped by 10
    EXPECT_FLOAT_EQ(P(1).position.y, 40.0f);
    SoftBody_BeginFrame(object_);  // the same frame number: set up again
    EXPECT_EQ(model_.Record()->advanced, 0);
    SoftBody_Update();
    EXPECT_FLOAT_EQ(P(1).position.y, 0.0f);
    EXPECT_EQ(model_.Record()->frames, 3);
    // Resetting the model marks the mesh for a new set-up.
    SoftBody_ResetModel(object_);
    EXPECT_EQ(model_.Mesh()->setup_mark, 0);
    EXPECT_EQ(model_.Record()->frames, 0);
}

TEST_F(SoftBodyTest, AReusedBlobSlotGetsFreshCopies) {
    ASSERT_TRUE(SetMeshUp());
    EXPECT_FLOAT_EQ(P(1).position.x, 10.0f);
    // The model file is replaced: same slot, same addresses, new bytes.
    vblob_forget_range(model_.bytes, EffectModel::kSize);
    model_.Install();
    model_.SetMesh(3, {{0, 0, 0}, {30, 0, 0}, {0, 10, 0}}, {0, 1, 2}, {{1, 2}, {0}, {0}},
                   {kRigidGroup, kFreeGroup, kFreeGroup});
    ASSERT_TRUE(SetMeshUp());
    EXPECT_FLOAT_EQ(P(1).position.x, 30.0f);
}

TEST_F(SoftBodyTest, MeshesOutOfRangeAreNeitherSteppedNorDrawn) {
    struct Case {
        const char* what;
        std::vector<Vec3f> vertices;
        std::vector<uint16_t> triangles;
        std::vector<std::vector<uint16_t>> adjacency;
        std::vector<uint16_t> groups;
        int16_t joint;
    };
    const std::vector<Vec3f> three = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}};
    const std::vector<std::vector<uint16_t>> ties = {{1, 2}, {0}, {0}};
    const std::vector<uint16_t> groups = {kRigidGroup, kFreeGroup, kFreeGroup};
    const Case cases[] = {
        {"11 vertices", std::vector<Vec3f>(11), {}, std::vector<std::vector<uint16_t>>(11), std::vector<uint16_t>(11), 0},
        {"a triangle index of 3", three, {0, 1, 3}, ties, groups, 0},
        {"a neighbour of 3", three, {0, 1, 2}, {{1, 3}, {0}, {0}}, groups, 0},
        {"1,025 adjacency entries", three, {0, 1, 2}, {std::vector<uint16_t>(1025, 1), {0}, {0}}, groups, 0},
        {"group 258", three, {0, 1, 2}, ties, {kRigidGroup, 258, kFreeGroup}, 0},
        {"joint 128", three, {0, 1, 2}, ties, groups, 128},
    };
    std::vector<Gfx> list(64);
    for (const Case& c : cases) {
        mesh_reset_host_copies_for_tests();
        Role(kJoint, kFreeGroup) = c.joint;
        model_.Mesh()->active = 0;
        model_.Mesh()->setup_mark = 0;
        model_.Record()->mesh_index = 0;
        model_.SetMesh(3, c.vertices, c.triangles, c.adjacency, c.groups);
        testing::internal::CaptureStderr();
        SoftBody_Update();
        SoftBody_Update();  // refused again, without a second line
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(model_.Mesh()->active, 2) << c.what;
        EXPECT_NE(err.find("[softbody]"), std::string::npos) << c.what;
        EXPECT_EQ(err.find("[softbody]"), err.rfind("[softbody]")) << c.what;
        model_.Record()->mesh_index = 0;
        EXPECT_EQ(SoftBody_Draw(list.data(), list.data() + list.size()), list.data()) << c.what;
    }
    Role(kJoint, kFreeGroup) = 0;
    // All 16 host-copy slots held by other arrays: the mesh is refused too.
    mesh_reset_host_copies_for_tests();
    for (uint32_t i = 0; i < kSoftBodyHostCopies; i++) {
        mesh_register_host_copy(0x80000000u + 16 * i, std::malloc(4));
    }
    model_.Mesh()->active = 0;
    model_.SetMesh(3, three, {0, 1, 2}, ties, groups);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(SetMeshUp());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no free host copy slot"), std::string::npos);
}

}  // namespace

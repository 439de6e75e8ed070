// Model views: turning by the d-pad or the C buttons, the idle countdown and the automatic turn
// that speeds up to 256 units a frame, the scale step, the requests a view refuses, and the pose
// tables' rows and defaults.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "kernel/input.h"
#include "kernel_testing.h"
#include "data/model_table.h"
#include "models/model_scene.h"
#include "models/model_views.h"
#include "models/portraits.h"
#include "models_testing.h"

namespace {

using ModelsTesting::ModelsTest;

class ModelViewTest : public ModelsTest {
protected:
    void SetUp() override {
        ModelsTest::SetUp();
        saved_pad_ = KernelTesting::PutPad(0, &pad_);
        const Vec3f at = {0, 0, 0}, one = {1, 1, 1};
        const Vec3s turn = {0, 0, 0};
        view_.object = GraphNode_InitObject(arena_, nullptr, 5, &at, &turn, &one);
        view_.control = kViewPlayerTurns | kViewAutoTurn;
        view_.scale = 2.0f;
        view_.speed = 256;
    }
    void TearDown() override {
        KernelTesting::PutPad(0, saved_pad_);
        ModelsTest::TearDown();
    }
    void Frame(uint16_t held) {
        pad_.held = held;
        ModelView_UpdateControls(&view_);
    }
    int16_t X() const { return view_.object->rotation.x; }
    int16_t Y() const { return view_.object->rotation.y; }

    InputPad pad_{};
    InputPad* saved_pad_ = nullptr;
    ModelView view_{};
};

TEST_F(ModelViewTest, ATurnStopsTheAutomaticTurnFor120Frames) {
    Frame(0x0200);  // d-pad left
    EXPECT_EQ(Y(), 1024);
    EXPECT_EQ(view_.countdown, 120);
    EXPECT_EQ(view_.speed, 0);
    EXPECT_FLOAT_EQ(view_.object->scale.x, 2.0f);
    for (int i = 0; i < 120; i++) {
        Frame(0);
    }
    EXPECT_EQ(Y(), 1024);
    std::vector<int16_t> speeds;
    for (int i = 0; i < 17; i++) {
        Frame(0);
        speeds.push_back(view_.speed);
    }
    EXPECT_EQ(speeds.front(), 16);
    EXPECT_EQ(speeds[15], 256);
    EXPECT_EQ(speeds[16], 256);
    EXPECT_EQ(Y(), int16_t(1024 + 16 * (16 + 256) / 2 * 1 + 256));
}

TEST_F(ModelViewTest, OppositeButtonsCancelAndCButtonsTakeOver) {
    Frame(0x0200 | 0x0100);  // left and right
    EXPECT_EQ(Y(), 0);
    EXPECT_EQ(view_.countdown, 120);
    Frame(0x0800);  // d-pad up
    EXPECT_EQ(X(), 1024);
    view_.control |= kViewCButtons;
    Frame(0x0800);
    EXPECT_EQ(X(), 1024);  // the d-pad does nothing now
    Frame(0x0004);  // C-down
    EXPECT_EQ(X(), 0);
}

TEST_F(ModelViewTest, AutomaticTurnBringsTheTiltBack) {
    struct Case {
        int16_t x, after;
    };
    for (const Case& c : {Case{6000, 6000 - 256}, Case{60, 52}, Case{-60, -52}, Case{5, 0}}) {
        view_.object->rotation.x = c.x;
        view_.countdown = 0;
        view_.speed = 256;
        Frame(0);
        EXPECT_EQ(X(), c.after) << c.x;
    }
    // Without the player's turning, only the automatic step.
    view_.control = kViewAutoTurn;
    view_.object->rotation.y = 0;
    Frame(0x0200);
    EXPECT_EQ(Y(), 256);
}

TEST_F(ModelViewTest, RequestsWhileOneIsOutstandingAreRefused) {
    view_.request = kViewOutstanding;
    EXPECT_EQ(ModelView_SetSpecies(&view_, 25), 0);
    EXPECT_EQ(view_.subject, 0u);
    EXPECT_EQ(ModelView_SetClearColor(nullptr, 1), 0);
    EXPECT_EQ(ModelView_SetBackground(nullptr, nullptr), 0);
    ModelRequest r;
    ModelRequest_Init(&r);
    uint32_t hue = 9;
    EXPECT_EQ(ModelRequest_Prepare(&r, 0, 25, &hue), 25);
    EXPECT_EQ(hue, 0u);
    EXPECT_EQ(r.bits, kViewOutstanding);
    ModelRequest_ClearPending(&r);
    EXPECT_EQ(r.bits, 0);
    // The debug control mode keeps 0-6.
    ModelView_SetDebugControl(4);
    EXPECT_EQ(ModelView_GetDebugControl(), 4);
    pad_.held = 0x0200;
    const int16_t y = Y();
    view_.control = 0;
    ModelView_UpdateControls(&view_);
    EXPECT_EQ(Y(), int16_t(y + 64));
    ModelView_SetDebugControl(9);
    EXPECT_EQ(ModelView_GetDebugControl(), 0);
}

// The scene a view builds when its layout row holds nothing (the row's address is not known, so
// it reads as zeros): the host's, a camera first, then a scene with a light and the object, which
// the view's capture callback is handed at once; a row that holds a layout is built as it stands.
TEST_F(ModelsTest, TheHostsSceneStandsInForALayoutRowThatHoldsNone) {
    uint32_t empty[64] = {};
    gModelViewCapturedObject = nullptr;
    GraphNode* root = ModelScene_Build(arena_, empty, 64, ModelView_CaptureObject);
    ASSERT_NE(root, nullptr);
    GraphNode* first = root->first_child;
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(first->kind, kNodeCamera);
    const auto* camera = reinterpret_cast<const CameraNode*>(first);
    EXPECT_FLOAT_EQ(camera->fov, 30.0f);
    const Vec3f d = {camera->eye.x - camera->target.x, camera->eye.y - camera->target.y,
                     camera->eye.z - camera->target.z};
    EXPECT_NEAR(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), 1250.0f, 1.0f);
    EXPECT_GT(d.y, 0.0f);  // above the model
    GraphNode* scene = first->first_child;
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->kind, kNodeScene);
    GraphNode* light = scene->first_child;
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->kind, kNodeLight);
    EXPECT_EQ(reinterpret_cast<const LightNode*>(light)->color, 0xFFFFFFFFu);
    GraphNode* layers = light->next;
    ASSERT_EQ(layers->kind, kNodePerspLayers);
    ASSERT_NE(layers->first_child, nullptr);
    ASSERT_EQ(layers->first_child->kind, kNodeObject);
    const auto* object = reinterpret_cast<const ModelObject*>(layers->first_child);
    EXPECT_EQ(gModelViewCapturedObject, object);
    EXPECT_FLOAT_EQ(object->scale.x, 1.0f);
    EXPECT_FLOAT_EQ(object->scale.z, 1.0f);

    // A row with a layout of its own: a lone group, as it stands, and no capture.
    uint32_t group[64] = {0x09000000, 0x01000000};
    gModelViewCapturedObject = nullptr;
    root = ModelScene_Build(arena_, group, 64, ModelView_CaptureObject);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->kind, kNodeGroup);
    EXPECT_EQ(root->first_child, nullptr);
    EXPECT_EQ(gModelViewCapturedObject, nullptr);
    EXPECT_EQ(ModelScene_Build(nullptr, empty, 64, ModelView_CaptureObject), nullptr);
}

TEST(PoseTableTest, RowsAndDefaults) {
    std::vector<uint8_t> table(kPoseTableBytes, 0);
    const float offset[3] = {1.5f, -2.5f, 3.0f};
    PoseTable_SetScale(table.data(), 201, 1.25f);
    PoseTable_SetTurn(table.data(), 254, 0x8000);
    PoseTable_SetOffset(table.data(), 278, offset);
    PoseTable_SetAnimFrame(table.data(), 279, 7);
    // 201, 254 and 278 share row 200, stored big-endian.
    EXPECT_EQ(table[200 * 12], 0);
    EXPECT_EQ(table[200 * 12 + 1], 125);
    EXPECT_FLOAT_EQ(PoseTable_GetScale(table.data(), 278), 1.25f);
    EXPECT_EQ(PoseTable_GetTurn(table.data(), 201), 0x8000);
    float out[3];
    EXPECT_EQ(PoseTable_GetOffset(table.data(), 201, out), 1);
    EXPECT_EQ(std::vector<float>(out, out + 3), (std::vector<float>{2, -3, 3}));
    EXPECT_EQ(PoseTable_GetAnimFrame(table.data(), 25), 7);
    // No table or no row: the defaults.
    gModelDefaultOffset[0] = 4;
    EXPECT_EQ(PoseTable_GetOffset(nullptr, 25, out), 0);
    EXPECT_EQ(out[0], 4);
    gModelDefaultOffset[0] = 0;
    EXPECT_FLOAT_EQ(PoseTable_GetScale(table.data(), 0), 1.0f);
    EXPECT_EQ(PoseTable_GetTurn(table.data(), 280), 0);
    EXPECT_EQ(Portrait_LoadPoseTable(2), nullptr);
}

}  // namespace

// Scene drawing: the walk over active nodes, the root's and the scene's words, the camera's
// viewport and scissor, layer groups that do not nest, distance ranges, switches, the matrix
// stack's limits and the attach points of the object being drawn.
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

// Builds small node trees, draws them and checks the command words that come out. The fixture
// allocates display-list buffers and keeps the write position in start_; after a draw, the
// commands between start_ and gGfxWritePos are what Written, Drew and Count look at. BuildScene
// supplies a root, scene, camera and layer group, and marked lists hung below show which branches
// were reached. A test that draws more than once must either move start_ on or use another marker,
// because earlier commands stay in the searched range.
class SceneDrawTest : public ModelsTest {
protected:
    void SetUp() override {
        ModelsTest::SetUp();
        Gfx_AllocDisplayLists(0x8000, 0);
        // Taken after the allocation, which is what gives gGfxWritePos a buffer to write into.
        start_ = gGfxWritePos;
        ModelsTesting::ResetDrawState();
        for (int i = 0; i < 4; i++) {
            // The marker number only gives the list something to hold; here a list is recognised
            // by its address, so marked_ must stay in place while a test runs.
            marked_[i][0] = {0x00000000, uint64_t(0xA0 + i)};
            marked_[i][1] = {0xDF000000, 0};
        }
    }
    void TearDown() override {
        Gfx_FreeDisplayLists();
        ModelsTest::TearDown();
    }

    // root > scene > camera (eye at the origin looking down -z) > perspective layers.
    GraphNode* BuildScene() {
        // Each call makes new nodes in the arena and overwrites the four node fields, so they
        // refer to the latest tree only. The layer group is returned because it is the parent for
        // whatever a test wants drawn.
        root_ = GraphNode_InitGroup(arena_, nullptr);
        scene_ = GraphNode_InitScene(arena_, nullptr, 0);
        camera_ = Camera_Init(arena_, nullptr, 8, 16, 160, 120);
        Camera_SetPerspective(camera_, 45.0f, 10.0f, 1000.0f);
        camera_->eye = {0, 0, 0};
        camera_->target = {0, 0, -1};
        camera_->up = {0, 1, 0};
        layers_ = GraphNode_InitPerspLayers(arena_, nullptr, 0);
        GraphNode_AddChild(root_, &scene_->node);
        GraphNode_AddChild(&scene_->node, &camera_->node);
        GraphNode_AddChild(&camera_->node, layers_);
        return layers_;
    }
    GraphNode* MarkedList(int i) {
        return &GraphNode_InitList(arena_, nullptr, 1, reinterpret_cast<uint64_t>(&marked_[i][0]))->node;
    }
    std::vector<Gfx> Written() const { return std::vector<Gfx>(start_, gGfxWritePos); }
    // Scans in memory order and follows no calls or branches. Only a call (0xDE000000) with the
    // marked list's address counts; the branches between layer segments are 0xDE010000 and do not
    // match.
    bool Drew(int i) const {
        for (const Gfx* c = start_; c < gGfxWritePos; c++) {
            if (uint32_t(c->w0) == 0xDE000000u && c->w1 == reinterpret_cast<uint64_t>(&marked_[i][0])) {
                return true;
            }
        }
        return false;
    }
    // Compares the whole low 32 bits, parameters included, so 0xDA380007 and 0xDA380005 are
    // counted apart although both are matrix commands.
    int Count(uint32_t w0) const {
        int n = 0;
        for (const Gfx* c = start_; c < gGfxWritePos; c++) {
            n += uint32_t(c->w0) == w0 ? 1 : 0;
        }
        return n;
    }

    // As a member it exists before SetUp allocates the display lists and outlives the free in
    // TearDown.
    KernelTesting::SmallHeap heap_;
    Gfx* start_ = nullptr;
    Gfx marked_[4][2] = {};
    GraphNode* root_ = nullptr;
    SceneNode* scene_ = nullptr;
    CameraNode* camera_ = nullptr;
    GraphNode* layers_ = nullptr;
};

TEST_F(SceneDrawTest, InactiveRootEmitsNothingAndClearsTheDrawMode) {
    GraphNode* root = GraphNode_InitGroup(arena_, nullptr);
    GraphNode_AddChild(root, MarkedList(0));
    root->flags &= uint8_t(~kNodeActive);
    // A nonzero mode beforehand makes the final check meaningful: the 0 must come from
    // Scene_DrawRoot, even though it draws nothing.
    Scene_SetDrawMode(3);
    Scene_DrawRoot(root);
    EXPECT_EQ(gGfxWritePos, start_);
    EXPECT_EQ(gSceneDrawMode, 0u);
}

TEST_F(SceneDrawTest, RootSetsTheOtherModesBeforeItsChildren) {
    GraphNode* root = GraphNode_InitGroup(arena_, nullptr);
    Scene_DrawRoot(root);
    const std::vector<Gfx> w = Written();
    // In an other-mode command the low byte is the field length minus one and the byte above it is
    // 32 - shift - length. For 0xE3001402 the length is 3 and the shift is 32 - 20 - 3 = 9, so
    // 0xC00 puts the value 6 in that field.
    const std::vector<std::pair<uint32_t, uint64_t>> expected = {
        {0xE7000000u, 0},       {0xE3000F00u, 0},      {0xE3001001u, 0}, {0xE3000D01u, 0}, {0xE3000C00u, 0x80000u},
        {0xE3001201u, 0x2000u}, {0xE3001402u, 0xC00u}, {0xE3001700u, 0}, {0xE2001E01u, 0}, {0xE3001801u, 0},
        {0xE3001A01u, 0},
    };
    // Stops the test on a size mismatch, as the loop indexes both vectors with one counter.
    ASSERT_EQ(w.size(), expected.size());
    for (size_t i = 0; i < w.size(); i++) {
        EXPECT_EQ(uint32_t(w[i].w0), expected[i].first) << i;
        EXPECT_EQ(w[i].w1, expected[i].second) << i;
    }
}

TEST_F(SceneDrawTest, SceneWithoutChildrenOnlyStampsItsFrame) {
    SceneNode* scene = GraphNode_InitScene(arena_, nullptr, 0);
    Scene_NextFrame();
    Scene_NextFrame();
    Scene_DrawScene(&scene->node);
    EXPECT_EQ(gGfxWritePos, start_);
    EXPECT_EQ(scene->frame_stamp, gGameFrameNumber);
    EXPECT_EQ(Scene_IsSceneStamped(), 1);  // no scene being drawn
}

TEST_F(SceneDrawTest, CameraSetsViewportScissorAndProjections) {
    GraphNode* layers = BuildScene();
    GraphNode_AddChild(layers, MarkedList(0));
    Scene_DrawRoot(root_);
    EXPECT_TRUE(Drew(0));
    ASSERT_NE(camera_->viewport, nullptr);
    const auto* v = static_cast<const int16_t*>(camera_->viewport);
    // Viewport records hold quarter pixels: half of 160 by 120 gives a scale of 80 * 4 = 320 and
    // 60 * 4 = 240. The centre adds the corner at (8, 16), giving 352 and 304. The fourth value of
    // each group is padding and is not compared.
    EXPECT_EQ(std::vector<int16_t>(v, v + 3), (std::vector<int16_t>{320, 240, 511}));
    EXPECT_EQ(std::vector<int16_t>(v + 4, v + 7), (std::vector<int16_t>{8 * 4 + 320, 16 * 4 + 240, 511}));
    bool scissor = false;
    for (const Gfx& c : Written()) {
        // The upper-left corner is in quarter pixels at bits 12 and 0, so 8 * 4 << 12 equals 8 <<
        // 14. The second word holds the far corner, 8 + 160 = 168 and 16 + 120 = 136. If several
        // scissors share this first word, the last one decides.
        if (uint32_t(c.w0) == 0xED000000u + (8u << 14) + (16u << 2)) {
            scissor = c.w1 == (uint64_t(168 * 4) << 12) + 136 * 4;
        }
    }
    EXPECT_TRUE(scissor);
    EXPECT_EQ(Count(0xDC080008u), 1);  // viewport
    // The low bits of the matrix command select projection (4), load instead of multiply (2) and
    // no push (1). Hence 7 replaces the projection and 5 multiplies into it.
    EXPECT_EQ(Count(0xDA380007u), 1);  // load projection
    EXPECT_EQ(Count(0xDA380005u), 1);  // multiply by the view
    EXPECT_EQ(gSceneCurrentCamera, nullptr);
    EXPECT_EQ(gSceneCurrentScene, nullptr);
    EXPECT_EQ(scene_->frame_stamp, gGameFrameNumber);
}

TEST_F(SceneDrawTest, CoveredCameraDrawsOnlyItsTransition) {
    GraphNode* layers = BuildScene();
    GraphNode_AddChild(layers, MarkedList(0));
    camera_->transition.state = 1;
    Scene_DrawRoot(root_);
    EXPECT_FALSE(Drew(0));
    EXPECT_EQ(Count(0xDA380007u), 1);  // the cover's orthographic projection
    EXPECT_EQ(camera_->transition.state, 1);
}

TEST_F(SceneDrawTest, LayerGroupInsideOneDrawsNothing) {
    GraphNode* layers = BuildScene();
    GraphNode_AddChild(layers, MarkedList(0));
    GraphNode* inner = GraphNode_InitOrthoLayers(arena_, nullptr, 0);
    // The inner group sits beside a marked list of the outer one, so the test can tell a refused
    // inner group from an outer group that drew nothing at all.
    GraphNode_AddChild(layers, inner);
    GraphNode_AddChild(inner, MarkedList(1));
    Scene_DrawRoot(root_);
    EXPECT_TRUE(Drew(0));
    EXPECT_FALSE(Drew(1));
    EXPECT_EQ(Count(0xDB0E0000u), 1);  // only the outer group set a perspective normal
    EXPECT_EQ(gSceneCurrentLayerGroup, nullptr);
}

TEST_F(SceneDrawTest, DistanceRangeTruncatesTheViewDepth) {
    struct Case {
        float depth;
        bool drawn;
    };
    // The depth loses its fraction before the comparison, and the range includes its low end but
    // not its high end. So -500.9 becomes -500 and is not drawn, though untruncated it would lie
    // inside; -501 and -1000 are drawn, -1001 is not.
    const Case cases[] = {{-1000.0f, true}, {-501.0f, true}, {-500.0f, false}, {-500.9f, false}, {-1001.0f, false}};
    for (const Case& c : cases) {
        // Every case starts its arena over on the same memory, so the nodes of the previous case
        // are gone and BuildScene must run before any node field is used again. start_ is read
        // after the swaps because they change the write position.
        arena_ = Heap_InitArena(arena_memory_.data(), uint32_t(arena_memory_.size()));
        Gfx_SwapDisplayList();
        Gfx_SwapDisplayList();
        start_ = gGfxWritePos;
        GraphNode* layers = BuildScene();
        // The eye looks down -z, so a point at z lies at view depth z.
        const Vec3f t = {0, 0, c.depth};
        const Vec3s r = {0, 0, 0};
        TransformNode* place = GraphNode_InitTransform(arena_, nullptr, &t, &r);
        // The range has to hang below the transform, since it tests the depth of the matrix
        // current at that point.
        RangeNode* range = GraphNode_InitRange(arena_, nullptr, -1000, -500);
        GraphNode_AddChild(layers, &place->node);
        GraphNode_AddChild(&place->node, &range->node);
        GraphNode_AddChild(&range->node, MarkedList(0));
        Scene_DrawRoot(root_);
        EXPECT_EQ(Drew(0), c.drawn) << c.depth;
    }
}

TEST_F(SceneDrawTest, SwitchStepsAlongTheRing) {
    struct Case {
        int selected;
        int drawn;
    };
    // The children form a ring, and the selection counts steps from the first one. With two
    // children, 3 steps go 1, 0, 1 and end at child 1, while 4 end at child 0. A selection of -1
    // takes no step and draws the first child.
    const Case cases[] = {{-1, 0}, {0, 0}, {1, 1}, {3, 1}, {4, 0}};
    for (const Case& c : cases) {
        // The same two marked lists serve every case, so without a new start the check that the
        // other child was not drawn would find calls from earlier cases.
        start_ = gGfxWritePos;
        GraphNode* group = GraphNode_InitGroup(arena_, nullptr);
        GraphNode* persp = GraphNode_InitPerspLayers(arena_, nullptr, 0);
        SwitchNode* sw = GraphNode_InitSwitch(arena_, nullptr, 0, c.selected);
        GraphNode_AddChild(group, persp);
        GraphNode_AddChild(persp, &sw->node);
        GraphNode_AddChild(&sw->node, MarkedList(0));
        GraphNode_AddChild(&sw->node, MarkedList(1));
        // Drawing starts at a plain group with no camera node above the layers, so the current
        // camera is set by hand and cleared afterwards.
        gSceneCurrentCamera = Camera_Init(arena_, nullptr, 0, 0, 320, 240);
        Scene_DrawChildren(group);
        gSceneCurrentCamera = nullptr;
        EXPECT_EQ(Drew(c.drawn), true) << c.selected;
        EXPECT_EQ(Drew(1 - c.drawn), false) << c.selected;
    }
    // With no children there is no ring to step along, so a selection of 2 must still return
    // without writing.
    SwitchNode* empty = GraphNode_InitSwitch(arena_, nullptr, 0, 2);
    start_ = gGfxWritePos;
    Scene_DrawSwitch(&empty->node);
    EXPECT_EQ(gGfxWritePos, start_);
}

TEST_F(SceneDrawTest, InactiveChildrenAndMissingCamerasDrawNothing) {
    GraphNode* layers = BuildScene();
    GraphNode* off = MarkedList(0);
    off->flags &= uint8_t(~kNodeActive);
    GraphNode_AddChild(layers, off);
    // The linked list is handed to the link and never added as a child, so drawing it proves that
    // the link itself was followed.
    LinkNode* link = GraphNode_InitLink(arena_, nullptr, MarkedList(1));
    GraphNode_AddChild(layers, &link->node);
    Scene_DrawRoot(root_);
    EXPECT_FALSE(Drew(0));
    EXPECT_TRUE(Drew(1));

    // The finished walk has left no current camera. The fill, depth clear and billboard are now
    // called directly, and each must return without writing a command.
    start_ = gGfxWritePos;
    Scene_DrawFill(&GraphNode_InitFill(arena_, nullptr, 255, 0, 0)->node);
    Scene_DrawDepthClear(GraphNode_InitDepthClear(arena_, nullptr));
    const Vec3f at = {0, 0, 0};
    Scene_DrawBillboard(&GraphNode_InitBillboard(arena_, nullptr, 1, 0, &at, 1.0f)->node);
    EXPECT_EQ(gGfxWritePos, start_);
}

// Without a list tail to take records from (a list written outside the display-list buffers), the
// camera's records, the scene's lights and the shadow's list are left out: no command names a
// record that was not made, and the stacks come back balanced.
TEST_F(SceneDrawTest, WithoutATailTheCameraRecordsLightsAndShadowAreLeftOut) {
    GraphNode* layers = BuildScene();
    GraphNode_AddChild(layers, &GraphNode_InitLight(arena_, nullptr, 0, 0, 200, 100, 50, 255)->node);
    GraphNode_AddChild(layers, &GraphNode_InitAmbient(arena_, nullptr, 40, 50, 60)->node);
    const Vec3f at = {0, 0, 0}, one = {1, 1, 1};
    const Vec3s turn = {0, 0, 0};
    ModelObject* object = GraphNode_InitObject(arena_, nullptr, -1, &at, &turn, &one);
    object->node.option = 0x40;  // casts a shadow
    GraphNode_AddChild(layers, &object->node);
    GraphNode_AddChild(&object->node,
                       &GraphNode_InitShadow(arena_, nullptr, 0, 100, 0, 0, 0, 0, 100, 0, 0, 0, 0, 255)->node);
    // From here the list is written into a plain vector, from which no tail can be taken. TearDown
    // calls Gfx_FreeDisplayLists again, so that function has to accept a call with nothing
    // allocated.
    Gfx_FreeDisplayLists();
    std::vector<Gfx> own(512);
    gGfxWritePos = start_ = own.data();
    ASSERT_EQ(Gfx_AllocListTail(8), nullptr);
    Scene_DrawRoot(root_);
    // Guards the zero counts below, which would also hold if the walk had stopped early and
    // written almost nothing.
    ASSERT_GT(gGfxWritePos - start_, 20);
    EXPECT_EQ(camera_->viewport, nullptr);
    EXPECT_EQ(scene_->light_buffer, nullptr);
    // Viewport, look-at, projection, level-0 matrix, light count, and the shadow's colours.
    for (uint32_t w0 : {0xDC080008u, 0xDC08000Au, 0xDC08030Au, 0xDA380007u, 0xDA380005u, 0xDA380003u, 0xDB020000u,
                        0xF8000000u}) {
        EXPECT_EQ(Count(w0), 0) << std::hex << w0;
    }
    for (const Gfx* c = start_; c < gGfxWritePos; c++) {
        const uint32_t op = uint32_t(c->w0) >> 24;
        // Matrix, memory-move and display-list commands carry an address in their second word, so
        // a 0 there would mean a record that could not be made was used anyway.
        if (op == 0xDA || op == 0xDC || op == 0xDE) {
            EXPECT_NE(c->w1, 0u) << std::hex << uint32_t(c->w0);
        }
    }
    EXPECT_EQ(object->attach_count, 1);  // the shadow's attach point needs no tail
    EXPECT_EQ(gMatrixStack.index, 0);
    EXPECT_EQ(gScaleStack.index, 0);
    EXPECT_EQ(gSceneCurrentCamera, nullptr);
}

TEST_F(SceneDrawTest, NestingPastTheLastMatrixLevelSkipsTheSubtree) {
    // The stack has levels 0 to 31 and the tree starts at level 0. With 31 nested transforms the
    // last one uses level 31 and its list is drawn; a 32nd has no level, so what hangs below it is
    // skipped.
    for (int depth : {31, 32}) {
        GraphNode* layers = BuildScene();
        GraphNode* parent = layers;
        const Vec3f t = {1, 0, 0};
        const Vec3s r = {0, 0, 0};
        for (int i = 0; i < depth; i++) {
            TransformNode* n = GraphNode_InitTransform(arena_, nullptr, &t, &r);
            GraphNode_AddChild(parent, &n->node);
            parent = &n->node;
        }
        // Depth 31 uses marker 0 and depth 32 marker 1. start_ does not move between the two
        // passes, so a shared marker would be found again in the second.
        GraphNode_AddChild(parent, MarkedList(depth - 31));
        Scene_DrawRoot(root_);
        EXPECT_EQ(Drew(depth - 31), depth == 31) << depth;
        // A push that was refused must not be popped, or the index would not return to 0.
        EXPECT_EQ(gMatrixStack.index, 0);
    }
}

TEST_F(SceneDrawTest, MatrixStackLevelsAndScale) {
    MtxStack_Reset(nullptr);
    MtxF m;
    Mtx_Identity(m);
    m[3][0] = 5;
    void* fixed = MtxStack_PushMul(m, nullptr);
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(gMatrixStack.fixed[1], fixed);
    // This is the second push, so relative 0 is level 2 and relative -2 is the identity at level
    // 0. Relative 1 lies above the top and -3 below the bottom, and both give null. MtxStack_Get
    // takes an absolute level and also answers for levels not yet pushed.
    MtxStack_PushScale(2, 3, 4, nullptr);
    EXPECT_FLOAT_EQ(MtxStack_GetRelative(0)[1][1], 3.0f);
    EXPECT_FLOAT_EQ(MtxStack_GetRelative(0)[3][0], 5.0f);  // the translation row is kept
    EXPECT_FLOAT_EQ(MtxStack_GetRelative(-2)[0][0], 1.0f);
    EXPECT_EQ(MtxStack_GetRelative(1), nullptr);
    EXPECT_EQ(MtxStack_GetRelative(-3), nullptr);
    EXPECT_EQ(MtxStack_Get(32), nullptr);
    EXPECT_NE(MtxStack_Get(31), nullptr);

    // Set before the reset, which takes the bottom entry from it. The push then multiplies per
    // axis: x becomes 2 * 3 = 6, and z stays 0.5 against a default of 1.
    ObjectDefaultScale[0] = 2.0f;
    ScaleStack_Reset();
    ScaleStack_Push(3, 1, 0.5f);
    EXPECT_EQ(gScaleStack.index, 1);
    EXPECT_FLOAT_EQ(gScaleStack.entries[1].x, 6.0f);
    EXPECT_FLOAT_EQ(gScaleStack.entries[1].z, 0.5f);
}

TEST_F(SceneDrawTest, AttachPointsRecordTheCurrentTranslation) {
    ModelObject object = {};
    gSceneCurrentObject = &object;
    MtxStack_Reset(nullptr);
    MtxF m;
    Mtx_Identity(m);
    m[3][1] = 7;
    MtxStack_PushMul(m, nullptr);
    // The ids run 100, 101, 40, 103 and so on up to 112. An object holds twelve points, so the
    // last one, 112, is dropped without disturbing the others. Each point takes its position from
    // the top matrix, hence y = 7.
    for (int i = 0; i < 13; i++) {
        Obj3D_AddAttachPoint(i == 2 ? 40 : 100 + i);
    }
    EXPECT_EQ(object.attach_count, 12);
    Vec3f out = {};
    ASSERT_NE(Obj3D_FindAttachPoint(&object, 40, &out), nullptr);
    EXPECT_FLOAT_EQ(out.y, 7.0f);
    EXPECT_EQ(Obj3D_FindAttachPoint(&object, 112, nullptr), nullptr);  // the thirteenth was left out
    // The object is local to this test, so the global must not keep pointing at it.
    gSceneCurrentObject = nullptr;
}

// The callback is a plain function without a context argument, so its results go into a global
// that a test must clear before the visit.
std::vector<std::pair<int32_t, GraphNode*>> g_visits;
int32_t RecordVisit(int32_t event, GraphNode* node) {
    // Stores the camera current at the moment of the call, not the visited node, because the
    // global changes during the walk and is null again afterwards.
    g_visits.push_back({event, gSceneVisitCamera});
    (void)node;
    return 0;
}

TEST_F(SceneDrawTest, VisitGivesEveryNodeTheEnclosingCamera) {
    GraphNode* layers = BuildScene();
    GraphNode* off = MarkedList(0);
    off->flags = 0;
    GraphNode_AddChild(layers, off);
    off->callback = RecordVisit;
    root_->callback = RecordVisit;
    g_visits.clear();
    Scene_VisitTree(root_, 9);
    // Only the root and the inactive list carry a callback, hence two entries. The root comes
    // first and lies above the camera, so it sees null; the list lies below the camera and sees
    // it.
    ASSERT_EQ(g_visits.size(), 2u);
    EXPECT_EQ(g_visits[0], std::make_pair(9, static_cast<GraphNode*>(nullptr)));
    EXPECT_EQ(g_visits[1], std::make_pair(9, &camera_->node));  // inactive nodes are visited too
    EXPECT_EQ(gSceneVisitCamera, nullptr);
}

}  // namespace

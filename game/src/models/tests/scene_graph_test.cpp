// Scene-graph nodes: creation, the sibling rings, callbacks, cameras and lights.
#include <gtest/gtest.h>

#include <vector>

#include "models/scene_graph.h"
#include "models_testing.h"

namespace {

using ModelsTesting::ModelsTest;

// Builds nodes in the fixture's arena and reads their fields, links and callback state directly;
// no node is drawn. RecordEvent logs to the two globals here, so a test that uses it must clear
// g_events first, while Ring turns a parent's child links into a vector that can be compared with
// an expected order. The later tests follow a light, an object, a camera and its transition
// through their set-up calls, where a later call may replace only part of what creation stored.
std::vector<int32_t> g_events;
GraphNode* g_event_node;
// Has the signature that the node's callback field takes. The 7 it returns is not checked by the
// tests here.
int32_t RecordEvent(int32_t event, GraphNode* node) {
    g_events.push_back(event);
    g_event_node = node;
    return 7;
}

// Follows next from the first child until it comes round again, checking at each step that prev
// leads back. A parent without children gives an empty vector.
std::vector<GraphNode*> Ring(GraphNode* parent) {
    std::vector<GraphNode*> out;
    GraphNode* first = parent->first_child;
    if (first == nullptr) {
        return out;
    }
    GraphNode* n = first;
    // The test comes after the step because n starts equal to first. The limit of 64 ends the walk
    // when a broken ring never returns to its start.
    do {
        out.push_back(n);
        EXPECT_EQ(n->next->prev, n);
        n = n->next;
    } while (n != first && out.size() < 64);
    return out;
}

class SceneGraphTest : public ModelsTest {};

TEST_F(SceneGraphTest, RingsKeepTheOrderOfAdding) {
    GraphNode* parent = GraphNode_InitGroup(arena_, nullptr);
    GraphNode* a = GraphNode_InitGroup(arena_, nullptr);
    GraphNode* b = GraphNode_InitPlain(arena_, nullptr);
    GraphNode* c = GraphNode_InitDepthClear(arena_, nullptr);
    EXPECT_EQ(parent->flags, 0x11);
    // A new node is a ring of one, linked to itself both ways.
    EXPECT_EQ(parent->next, parent);
    EXPECT_EQ(parent->prev, parent);

    GraphNode_AddChild(parent, a);
    EXPECT_EQ(a->next, a);
    EXPECT_EQ(a->prev, a);
    GraphNode_AddChild(parent, b);
    GraphNode_AddChild(parent, c);
    // A null parent or a null child must change nothing: c is already in the ring, and the order
    // below still holds it once.
    GraphNode_AddChild(nullptr, c);
    GraphNode_AddChild(parent, nullptr);
    EXPECT_EQ(Ring(parent), (std::vector<GraphNode*>{a, b, c}));
    EXPECT_EQ(GraphNode_GetChild(parent, 0), a);
    // A negative index gives the first child.
    EXPECT_EQ(GraphNode_GetChild(parent, -3), a);
    EXPECT_EQ(GraphNode_GetChild(parent, 2), c);
    EXPECT_EQ(GraphNode_GetChild(parent, 3), a);  // past the last child it wraps
    EXPECT_EQ(GraphNode_GetChild(a, 0), nullptr);

    // Unlinking the first makes the second the first child; the node keeps its own links.
    EXPECT_EQ(GraphNode_Unlink(parent, a), b);
    EXPECT_EQ(parent->first_child, b);
    // The removed node still points into the ring, so its next must not be taken as a sign that it
    // is linked.
    EXPECT_EQ(a->next, b);
    EXPECT_EQ(Ring(parent), (std::vector<GraphNode*>{b, c}));
    GraphNode_Unlink(parent, c);
    // Unlinking the only child returns that child, not null; the empty parent shows only in
    // first_child.
    EXPECT_EQ(GraphNode_Unlink(parent, b), b);
    EXPECT_EQ(parent->first_child, nullptr);
}

TEST_F(SceneGraphTest, CallbacksRunAtOnceWithEventZero) {
    GraphNode* node = GraphNode_InitGroup(arena_, nullptr);
    g_events.clear();
    // The function goes in as an integer address and is called before SetCallback returns, so the
    // event is there to check on the next line.
    GraphNode_SetCallback(node, reinterpret_cast<uint64_t>(&RecordEvent), 0x1234);
    EXPECT_EQ(g_events, std::vector<int32_t>{0});
    EXPECT_EQ(g_event_node, node);
    EXPECT_EQ(node->callback, &RecordEvent);
    EXPECT_EQ(node->callback_value, 0x1234u);

    // Address 0 stores the value and removes the callback without an event.
    GraphNode_SetCallback(node, 0, 5);
    EXPECT_EQ(g_events.size(), 1u);
    EXPECT_EQ(node->callback, nullptr);
    EXPECT_EQ(node->callback_value, 5u);
    // No node: only the look-up.
    GraphNode_SetCallback(nullptr, reinterpret_cast<uint64_t>(&RecordEvent), 1);
    EXPECT_EQ(g_events.size(), 1u);
}

TEST_F(SceneGraphTest, CreationNeedsAnArenaOrMemory) {
    EXPECT_EQ(GraphNode_InitGroup(nullptr, nullptr), nullptr);
    // Memory from the caller stands in for the arena, and the node must start at its first byte.
    alignas(16) uint8_t memory[sizeof(FillNode)];
    FillNode* fill = GraphNode_InitFill(nullptr, memory, 255, 0, 8);
    ASSERT_EQ(static_cast<void*>(fill), memory);
    // (31 << 11) + (0 << 6) + (1 << 1) + 1, in both halves.
    EXPECT_EQ(fill->color, 0xF803F803u);

    // Room for one node but not two: the second creation must return null.
    HeapArena* small = Heap_InitArena(arena_memory_.data(), 32 + sizeof(GraphNode));
    EXPECT_NE(GraphNode_InitGroup(small, nullptr), nullptr);
    EXPECT_EQ(GraphNode_InitGroup(small, nullptr), nullptr);
}

TEST_F(SceneGraphTest, KindsTakeTheirFields) {
    // Set before the light is created, because creation takes its starting position from these
    // values.
    DefaultLightPosition[0] = 10;
    DefaultLightPosition[1] = -20;
    DefaultLightPosition[2] = 30;
    LightNode* light = GraphNode_InitLight(arena_, nullptr, 0x100, 0x200, 1, 2, 3, 4);
    EXPECT_EQ(light->color, 0x01020304u);
    EXPECT_EQ(light->position[1], -20);
    EXPECT_EQ(light->point, 0);
    const int16_t point[4] = {1, 2, 3, 4};
    // Turns the light into a point light; Light_SetDirection below clears the flag again.
    Light_SetPoint(light, point, 5, 6, 7);
    EXPECT_EQ(light->position[3], 4);
    EXPECT_EQ(light->quadratic, 7);
    EXPECT_EQ(light->point, 1);
    Light_SetDirection(light, 9, 10);
    EXPECT_EQ(light->point, 0);
    EXPECT_EQ(light->yaw, 10);
    // A null light has to be accepted; the check is that the call returns.
    Light_SetPoint(nullptr, point, 0, 0, 0);

    EXPECT_EQ(GraphNode_InitPerspLayers(arena_, nullptr, 0xF)->option, 7);
    EXPECT_EQ(GraphNode_InitFog(arena_, nullptr, 1, 2, 0xAA, 0xBB, 0xCC, 0xDD)->color, 0xAABBCCDDu);

    const Vec3f position = {1, 2, 3};
    const Vec3s rotation = {0, 0, 0};
    const Vec3f scale = {1, 1, 1};
    ModelObject* object = GraphNode_InitObject(arena_, nullptr, 25, &position, &rotation, &scale);
    EXPECT_EQ(object->node.kind, kNodeObject);
    EXPECT_EQ(object->node.option, 0x60);
    EXPECT_EQ(object->model, 25);
    EXPECT_EQ(object->fade, 255);
    EXPECT_EQ(object->tint, 0xFFFFFF00u);
    EXPECT_EQ(object->blend_color, 0xFFFFFF00u);
    EXPECT_EQ(object->anim.step, 0x10000);
    EXPECT_EQ(object->position.z, 3.0f);

    // With null as the last argument, the entries checked are those of an identity matrix.
    MatrixListNode* list = GraphNode_InitMatrixList(arena_, nullptr, 3, 0x06000000, nullptr);
    EXPECT_EQ(list->node.layer, 3);
    EXPECT_EQ(list->matrix[3][3], 1.0f);
    EXPECT_EQ(list->matrix[0][1], 0.0f);
}

TEST_F(SceneGraphTest, CameraOf320By240) {
    CameraNode* c = Camera_Init(arena_, nullptr, 0, 0, 320, 240);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->node.kind, kNodeCamera);
    EXPECT_EQ(c->aspect, 1.3333334f);
    // The orthographic box is centred, half the size to each side: 320 / 2 and 240 / 2.
    EXPECT_EQ(c->ortho.left, -160.0f);
    EXPECT_EQ(c->ortho.right, 160.0f);
    EXPECT_EQ(c->ortho.bottom, -120.0f);
    EXPECT_EQ(c->ortho.top, 120.0f);
    EXPECT_EQ(c->ortho.near_plane, -2.0f);
    EXPECT_EQ(c->fov, 30.0f);
    EXPECT_EQ(c->far_plane, 12800.0f);
    EXPECT_EQ(c->eye.z, 4096.0f);
    EXPECT_EQ(c->up.x, 0.0f);
    EXPECT_EQ(c->up.y, 1.0f);
    EXPECT_EQ(c->up.z, 0.0f);

    // A viewport change keeps the aspect; the perspective takes the new one.
    Camera_SetViewport(c, 10, 20, 100, 50);
    EXPECT_EQ(c->aspect, 1.3333334f);
    // The box follows the viewport at once, 50 / 2 = 25, while the aspect waits for
    // Camera_SetPerspective, which makes it 100 / 50 = 2.
    EXPECT_EQ(c->ortho.top, 25.0f);
    Camera_SetPerspective(c, 45, 10, 1000);
    EXPECT_EQ(c->aspect, 2.0f);

    // A quarter-turn roll with the eye on +z looking at the origin: up = (-(dz / h), 0, 0).
    Camera_LookAt(c, 0, 0, 100, 0, 0, 0, 0x4000);
    // Here dz is -100 and h is 100, so -(dz / h) is 1.
    EXPECT_NEAR(c->up.x, 1.0f, 1e-6f);
    EXPECT_NEAR(c->up.y, 0.0f, 1e-6f);
    // Straight above: no horizontal direction, so only the roll's cosine remains.
    Camera_LookAt(c, 0, 500, 0, 0, 0, 0, 0x4000);
    EXPECT_EQ(c->up.x, 0.0f);
    EXPECT_EQ(c->up.z, 0.0f);
    // h is 0 here, so dividing by it would leave an infinity or NaN in the up vector.
    EXPECT_TRUE(std::isfinite(c->up.y));
}

TEST_F(SceneGraphTest, TransitionsOfOneFrameOrNoneEndAtOnce) {
    CameraNode* c = Camera_Init(arena_, nullptr, 0, 0, 320, 240);
    struct Case {
        int state, frames, expected;
    };
    // With one frame or none, the odd states here end at 1 and the even ones at 0.
    for (Case k : {Case{3, 1, 1}, Case{2, 1, 0}, Case{4, 0, 0}, Case{5, 0, 1}, Case{1, 1, 1}}) {
        // A leftover value that no case expects, so the call itself must write the end state.
        c->transition.state = 9;
        Camera_SetTransition(c, k.state, k.frames, 1, 2, 3);
        EXPECT_EQ(c->transition.state, k.expected) << k.state << " " << k.frames;
    }
    Camera_SetTransition(c, 3, 30, 10, 20, 30);
    EXPECT_EQ(c->transition.state, 3);
    EXPECT_EQ(c->transition.frames, 30);
    // The count starts at 1, not 0, so a transition of 30 frames has 29 steps left.
    EXPECT_EQ(c->transition.frames_done, 1);
    EXPECT_EQ(c->transition.r, 10);
    EXPECT_EQ(c->transition.b, 30);
}

}  // namespace

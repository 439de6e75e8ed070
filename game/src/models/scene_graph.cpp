/*
 * Builds and links the scene graph's nodes. The creation functions go through NewNode, which
 * supplies a zeroed record whose header is a sibling ring of one, and then fill in the fields of
 * their own kind. GraphNode_AddChild joins such rings under a parent, which holds only its first
 * child; GraphNode_Unlink, GraphNode_GetChild and GraphNode_FindCamera rely on the rings staying
 * closed. The camera and light setters change the stored parameters of existing nodes and draw
 * nothing. Mtx_MulViewRotation is the one function here that reads the current camera.
 */
#include "models/scene_graph.h"

#include <cmath>
#include <cstring>

#include "game_link.h"
#include "graphics/vector_ops.h"
#include "kernel/heap.h"
#include "host/address/fragments.h"

// Null until something sets it; Mtx_MulViewRotation then leaves its matrix as it was.
CameraNode* gSceneCurrentCamera;
SceneNode* gSceneCurrentScene;

namespace {

// Red lands in the top byte and alpha in the lowest: 255, 128, 0, 255 gives 0xFF8000FF. The parts
// are added without masking, so each must lie in 0..255; a blue of 256 would carry into green.
constexpr uint32_t PackRgba(int32_t r, int32_t g, int32_t b, int32_t a) {
    return (uint32_t(r) << 24) + (uint32_t(g) << 16) + (uint32_t(b) << 8) + uint32_t(a);
}

// The record from the arena or the memory, zeroed, with a fresh header; null without either.
// Records hold host pointers, so they are taken at their own alignment.
template <typename T>
T* NewNode(HeapArena* arena, void* memory, uint8_t kind) {
    // A given arena takes precedence: when it can't supply the record, the memory is not tried as
    // a fallback.
    void* p = arena != nullptr ? Heap_ArenaAlloc(arena, int32_t(sizeof(T)), int32_t(alignof(T))) : memory;
    if (p == nullptr) {
        return nullptr;
    }
    // GraphNode_Init sets only the header, so this clearing is what gives the kind's own fields
    // their zero defaults. Creation functions rely on it for whatever they don't assign, such as a
    // camera's matrix pointers or a light's point flag.
    std::memset(p, 0, sizeof(T));
    // The cast holds only because each record has its GraphNode as first member, at offset 0. A
    // new node type must keep that layout.
    GraphNode_Init(static_cast<GraphNode*>(p), kind);
    return static_cast<T*>(p);
}

void ResetOrtho(CameraNode* c) {
    // Centres the box on the origin: a 320 by 240 viewport gives left -160, right 160, bottom
    // -120, top 120. Converting to float before halving keeps the half of an odd size, so a width
    // of 321 gives 160.5.
    c->ortho = {-float(c->width) / 2, float(c->width) / 2, -float(c->height) / 2, float(c->height) / 2, -2, 2, 1.0f};
}

}  // namespace

void GraphNode_Init(GraphNode* node, int32_t kind) {
    if (node == nullptr) {
        return;
    }
    node->kind = uint8_t(kind);
    // Includes kNodeActive, so a new node is drawn without further setup.
    node->flags = 0x11;
    node->option = 0;
    node->layer = 0;
    // A lone node is a ring of one, so ring code needs no null checks on prev and next.
    // Initialising a node that is still linked would leave its old siblings pointing at it, so
    // unlink it first.
    node->prev = node;
    node->next = node;
    node->first_child = nullptr;
    node->callback = nullptr;
    node->callback_value = 0;
}

GraphNode* GraphNode_InitGroup(HeapArena* arena, void* memory) {
    return NewNode<GraphNode>(arena, memory, kNodeGroup);
}

LinkNode* GraphNode_InitLink(HeapArena* arena, void* memory, GraphNode* target) {
    LinkNode* n = NewNode<LinkNode>(arena, memory, kNodeLink);
    if (n != nullptr) {
        // The target is only referred to, not made a child: its own ring and parent are untouched.
        n->target = target;
    }
    return n;
}

CameraNode* Camera_Init(HeapArena* arena, void* memory, int32_t x, int32_t y, int32_t width, int32_t height) {
    CameraNode* c = NewNode<CameraNode>(arena, memory, kNodeCamera);
    if (c == nullptr) {
        return nullptr;
    }
    // Also fills in the orthographic box, which depends on the size.
    Camera_SetViewport(c, x, y, width, height);
    // Uses the same formula as Camera_SetPerspective, so 320 by 240 gives about 1.33. The height
    // must not be 0.
    c->aspect = float(width) / float(height);
    c->fov = 30;
    c->near_plane = 100;
    c->far_plane = 12800;
    c->persp_scale = 1.0f;
    // Places the eye above and in front of the origin, looking at it. With no roll the up vector
    // comes out as (0, 1, 0).
    Camera_LookAt(c, 0, 512, 4096, 0, 0, 0, 0);
    c->transition.state = 0;
    return c;
}

SubRootNode* GraphNode_InitSubRoot(HeapArena* arena, void* memory, int32_t value) {
    SubRootNode* n = NewNode<SubRootNode>(arena, memory, kNodeSubRoot);
    if (n != nullptr) {
        n->value = int16_t(value);
    }
    return n;
}

SceneNode* GraphNode_InitScene(HeapArena* arena, void* memory, int32_t scene_id) {
    SceneNode* n = NewNode<SceneNode>(arena, memory, kNodeScene);
    if (n != nullptr) {
        n->scene_id = int16_t(scene_id);
        n->frame_stamp = 0;
    }
    return n;
}

GraphNode* GraphNode_InitOrthoLayers(HeapArena* arena, void* memory, int32_t mode) {
    GraphNode* n = NewNode<GraphNode>(arena, memory, kNodeOrthoLayers);
    if (n != nullptr) {
        // Only the low three bits are kept, so a mode of 9 is stored as 1.
        n->option = uint8_t(mode & 7);
    }
    return n;
}

GraphNode* GraphNode_InitPerspLayers(HeapArena* arena, void* memory, int32_t mode) {
    GraphNode* n = NewNode<GraphNode>(arena, memory, kNodePerspLayers);
    if (n != nullptr) {
        n->option = uint8_t(mode & 7);
    }
    return n;
}

FillNode* GraphNode_InitFill(HeapArena* arena, void* memory, int32_t r, int32_t g, int32_t b) {
    FillNode* n = NewNode<FillNode>(arena, memory, kNodeFill);
    if (n != nullptr) {
        // Reduces each colour to 5 bits and packs them as 5-5-5-1 with the last bit set. For 255,
        // 128, 0 the parts are 31, 16 and 0, giving 0xF800 + 0x0400 + 0 + 1 = 0xFC01.
        const uint32_t p = ((uint32_t(r) >> 3) << 11) + ((uint32_t(g) >> 3) << 6) + ((uint32_t(b) >> 3) << 1) + 1;
        // The 16-bit pixel is repeated in both halves, here 0xFC01FC01, so one 32-bit word covers
        // two neighbouring pixels.
        n->color = (p << 16) + p;
    }
    return n;
}

GraphNode* GraphNode_InitDepthClear(HeapArena* arena, void* memory) {
    return NewNode<GraphNode>(arena, memory, kNodeDepthClear);
}

FogNode* GraphNode_InitFog(HeapArena* arena, void* memory, int32_t fog_near, int32_t fog_far, int32_t r, int32_t g,
                           int32_t b, int32_t a) {
    FogNode* n = NewNode<FogNode>(arena, memory, kNodeFog);
    if (n != nullptr) {
        n->fog_near = int16_t(fog_near);
        n->fog_far = int16_t(fog_far);
        n->color = PackRgba(r, g, b, a);
    }
    return n;
}

LightNode* GraphNode_InitLight(HeapArena* arena, void* memory, int32_t pitch, int32_t yaw, int32_t r, int32_t g,
                               int32_t b, int32_t a) {
    LightNode* n = NewNode<LightNode>(arena, memory, kNodeLight);
    if (n != nullptr) {
        n->color = PackRgba(r, g, b, a);
        n->pitch = uint16_t(pitch);
        n->yaw = uint16_t(yaw);
        // Only x, y and z are copied; the fourth word stays 0 from the clearing. The point flag
        // also stays 0, so the light begins as a directional one using pitch and yaw.
        for (int i = 0; i < 3; i++) {
            n->position[i] = DefaultLightPosition[i];
        }
    }
    return n;
}

AmbientNode* GraphNode_InitAmbient(HeapArena* arena, void* memory, int32_t r, int32_t g, int32_t b) {
    AmbientNode* n = NewNode<AmbientNode>(arena, memory, kNodeAmbient);
    if (n != nullptr) {
        n->r = uint8_t(r);
        n->g = uint8_t(g);
        n->b = uint8_t(b);
    }
    return n;
}

SkeletonNode* GraphNode_InitSkeleton(HeapArena* arena, void* memory, int32_t texture_count, void* textures,
                                     int32_t palette_count, void* palettes, int32_t third_value, void* third,
                                     int32_t precompute) {
    SkeletonNode* n = NewNode<SkeletonNode>(arena, memory, kNodeSkeleton);
    if (n != nullptr) {
        // The counts are stored in 8 bits, so neither may exceed 255. The tables themselves are
        // kept by pointer and not copied, so they must stay valid as long as the node uses them.
        n->texture_count = uint8_t(texture_count);
        n->textures = textures;
        n->palette_count = uint8_t(palette_count);
        n->palettes = palettes;
        n->third_value = int16_t(third_value);
        n->third = third;
        n->precompute = int16_t(precompute);
        n->image = nullptr;
    }
    return n;
}

LightRestoreNode* GraphNode_InitLightRestore(HeapArena* arena, void* memory, int32_t a, int32_t b, int32_t c,
                                             int32_t d) {
    LightRestoreNode* n = NewNode<LightRestoreNode>(arena, memory, kNodeLightRestore);
    if (n != nullptr) {
        n->values[0] = int16_t(a);
        n->values[1] = int16_t(b);
        n->values[2] = int16_t(c);
        n->values[3] = int16_t(d);
    }
    return n;
}

RangeNode* GraphNode_InitRange(HeapArena* arena, void* memory, int32_t range_near, int32_t range_far) {
    RangeNode* n = NewNode<RangeNode>(arena, memory, kNodeRange);
    if (n != nullptr) {
        n->range_near = int16_t(range_near);
        n->range_far = int16_t(range_far);
    }
    return n;
}

SwitchNode* GraphNode_InitSwitch(HeapArena* arena, void* memory, int32_t value, int32_t selected) {
    SwitchNode* n = NewNode<SwitchNode>(arena, memory, kNodeSwitch);
    if (n != nullptr) {
        n->value = int16_t(value);
        n->selected = int16_t(selected);
    }
    return n;
}

TransformNode* GraphNode_InitTransform(HeapArena* arena, void* memory, const Vec3f* translation,
                                       const Vec3s* rotation) {
    TransformNode* n = NewNode<TransformNode>(arena, memory, kNodeTransform);
    if (n != nullptr) {
        // Both vectors are copied into the node, so the caller may pass temporaries, but neither
        // pointer may be null.
        n->translation = *translation;
        n->rotation = *rotation;
    }
    return n;
}

ScaleNode* GraphNode_InitScale(HeapArena* arena, void* memory, const Vec3f* scale) {
    ScaleNode* n = NewNode<ScaleNode>(arena, memory, kNodeScale);
    if (n != nullptr) {
        n->scale = *scale;
    }
    return n;
}

JointNode* GraphNode_InitJoint(HeapArena* arena, void* memory, int32_t joint_index, int32_t joint_flags,
                               int32_t channel_group, const Vec3s* position, const Vec3s* rotation,
                               const Vec3f* scale) {
    JointNode* n = NewNode<JointNode>(arena, memory, kNodeJoint);
    if (n != nullptr) {
        n->joint_index = uint8_t(joint_index);
        n->joint_flags = uint8_t(joint_flags);
        n->channel_group = int16_t(channel_group);
        // The three pointers are read without a check, so a joint with no offset, turn or scaling
        // still needs real vectors, with a scale of 1 on each axis.
        n->position = *position;
        n->rotation = *rotation;
        n->scale = *scale;
    }
    return n;
}

SkinnedListNode* GraphNode_InitSkinnedList(HeapArena* arena, void* memory, int32_t layer, uint64_t list,
                                           int32_t joint_index) {
    SkinnedListNode* n = NewNode<SkinnedListNode>(arena, memory, kNodeSkinnedList);
    if (n != nullptr) {
        // The layer goes into the shared header, not the record, so code can read it without
        // knowing the node's kind.
        n->node.layer = uint8_t(layer);
        n->list = list;
        n->joint_index = int16_t(joint_index);
    }
    return n;
}

ModelObject* GraphNode_InitObject(HeapArena* arena, void* memory, int32_t model, const Vec3f* position,
                                  const Vec3s* rotation, const Vec3f* scale) {
    ModelObject* o = NewNode<ModelObject>(arena, memory, kNodeObject);
    if (o == nullptr) {
        return nullptr;
    }
    o->scene_id = 0;
    o->model = int16_t(model);
    o->env_mode = 0;
    o->fade = 255;
    o->rotation = *rotation;
    o->position = *position;
    o->scale = *scale;
    o->tint = 0xFFFFFF00u;
    o->blend_color = 0xFFFFFF00u;
    o->pattern = 0;
    // One whole frame per step in 16.16 fixed point; 0x8000 would be half speed. The position
    // stays 0, the first frame.
    o->anim.step = 0x10000;
    // Needed because the cleared record holds an all-zero matrix, which would collapse the model
    // to a point.
    Mtx_Identity(o->matrix);
    // Sets kObjectAdvances and leaves kObjectHidden clear, so a new object is visible and its
    // animation runs. NewNode resets option to 0, so this must follow it.
    o->node.option = 0x60;
    return o;
}

MatrixListNode* GraphNode_InitMatrixList(HeapArena* arena, void* memory, int32_t layer, uint64_t list,
                                         const MtxF matrix) {
    MatrixListNode* n = NewNode<MatrixListNode>(arena, memory, kNodeMatrixList);
    if (n != nullptr) {
        n->node.layer = uint8_t(layer);
        n->list = list;
        if (matrix != nullptr) {
            Mtx_Copy(n->matrix, matrix);
        } else {
            Mtx_Identity(n->matrix);
        }
    }
    return n;
}

MatrixListNode* GraphNode_InitPlacedList(HeapArena* arena, void* memory, int32_t layer, uint64_t list,
                                         const Vec3f* position, const Vec3s* rotation) {
    MatrixListNode* n = NewNode<MatrixListNode>(arena, memory, kNodeMatrixList);
    if (n != nullptr) {
        n->node.layer = uint8_t(layer);
        n->list = list;
        // The placement is turned into a matrix once, here. The node has the same kind as one from
        // GraphNode_InitMatrixList and doesn't keep the position or rotation, so moving it later
        // means writing the matrix anew.
        Mtx_FromRotTrans(n->matrix, position, rotation);
    }
    return n;
}

BillboardNode* GraphNode_InitBillboard(HeapArena* arena, void* memory, int32_t layer, uint64_t list,
                                       const Vec3f* position, float scale) {
    BillboardNode* n = NewNode<BillboardNode>(arena, memory, kNodeBillboard);
    if (n != nullptr) {
        n->node.layer = uint8_t(layer);
        n->list = list;
        n->position = *position;
        n->scale = scale;
    }
    return n;
}

ListNode* GraphNode_InitList(HeapArena* arena, void* memory, int32_t layer, uint64_t list) {
    ListNode* n = NewNode<ListNode>(arena, memory, kNodeList);
    if (n != nullptr) {
        n->node.layer = uint8_t(layer);
        n->list = list;
    }
    return n;
}

MaterialNode* GraphNode_InitMaterial(HeapArena* arena, void* memory, int32_t combine_index, int32_t tex_anim_channel,
                                     uint64_t list, int32_t texture_index, int32_t palette_index, int32_t r,
                                     int32_t g, int32_t b, int32_t a) {
    MaterialNode* n = NewNode<MaterialNode>(arena, memory, kNodeMaterial);
    if (n != nullptr) {
        // The parameters arrive in a different order from the struct's fields, so match them by
        // name when adding or moving one. The indices are signed 16-bit values.
        n->combine_index = int16_t(combine_index);
        n->tex_anim_channel = int16_t(tex_anim_channel);
        n->list = list;
        n->texture_index = int16_t(texture_index);
        n->palette_index = int16_t(palette_index);
        n->color = PackRgba(r, g, b, a);
    }
    return n;
}

AttachPointNode* GraphNode_InitAttachPoint(HeapArena* arena, void* memory, int32_t id) {
    AttachPointNode* n = NewNode<AttachPointNode>(arena, memory, kNodeAttachPoint);
    if (n != nullptr) {
        n->id = int16_t(id);
    }
    return n;
}

ShadowNode* GraphNode_InitShadow(HeapArena* arena, void* memory, int32_t layer_value, int32_t depth,
                                 int32_t height_offset, int32_t value_a, int32_t value_b, int32_t list_choice,
                                 int32_t width, uint32_t value, int32_t r, int32_t g, int32_t b, int32_t a) {
    ShadowNode* n = NewNode<ShadowNode>(arena, memory, kNodeShadow);
    if (n != nullptr) {
        // As with the material, the argument order differs from the field order: depth and
        // height_offset come before list_choice and width.
        n->node.layer = uint8_t(layer_value);
        n->depth = int16_t(depth);
        n->height_offset = int16_t(height_offset);
        n->value_a = int16_t(value_a);
        n->value_b = int16_t(value_b);
        n->list_choice = int16_t(list_choice);
        n->width = int16_t(width);
        n->value = value;
        n->color = PackRgba(r, g, b, a);
    }
    return n;
}

GraphNode* GraphNode_InitPlain(HeapArena* arena, void* memory) {
    return NewNode<GraphNode>(arena, memory, kNodePlain);
}

void GraphNode_AddChild(GraphNode* parent, GraphNode* child) {
    if (parent == nullptr || child == nullptr) {
        return;
    }
    GraphNode* first = parent->first_child;
    if (first == nullptr) {
        parent->first_child = child;
        // Closes the ring again, since a child that came out of GraphNode_Unlink still carries its
        // old links.
        child->prev = child;
        child->next = child;
        return;
    }
    // In a closed ring the first child's prev is the last child, so appending needs no walk.
    // Adding C to A, B finds B here, then sets B's next and A's prev to C, and C's links to B and
    // A. The child must not be in another ring, as its old siblings would keep pointing at it.
    GraphNode* last = first->prev;
    child->prev = last;
    child->next = first;
    last->next = child;
    first->prev = child;
}

GraphNode* GraphNode_Unlink(GraphNode* parent, GraphNode* node) {
    GraphNode* next = node->next;
    // Joins the two neighbours to each other. For a lone node both writes hit the node itself and
    // change nothing.
    node->prev->next = next;
    next->prev = node->prev;
    // Nodes hold no parent pointer, so the caller must pass the right parent. With null the ring
    // is still repaired, but a parent whose first child this was would keep pointing at it.
    if (parent != nullptr && parent->first_child == node) {
        // An only child is its own next, so the parent becomes empty. The return value is then the
        // node itself, not null, which a loop removing children must check for. Removing A from A,
        // B, C makes B the first child and returns B.
        parent->first_child = next == node ? nullptr : next;
    }
    return next;
}

GraphNode* GraphNode_GetChild(GraphNode* node, int32_t n) {
    GraphNode* child = node->first_child;
    if (child == nullptr) {
        return nullptr;
    }
    // There is no bounds check: the walk wraps round the ring, so with three children an n of 4
    // gives the second child.
    for (int32_t i = 0; i < n; i++) {
        child = child->next;
    }
    return child;
}

CameraNode* GraphNode_FindCamera(GraphNode* node) {
    // The null test serves nodes without children, whose first_child is passed down as null.
    // Starting in the middle of a ring also covers the earlier siblings, because the walk wraps.
    for (GraphNode* n = node; n != nullptr; n = n->next) {
        if (n->kind == kNodeCamera) {
            return reinterpret_cast<CameraNode*>(n);
        }
        // Goes depth first through real children; the target of a link node is not followed.
        if (CameraNode* c = GraphNode_FindCamera(n->first_child)) {
            return c;
        }
        // Stops after one lap. The starting node must therefore still be part of its ring: one
        // taken out by GraphNode_Unlink may point into a ring that never leads back to it.
        if (n->next == node) {
            break;
        }
    }
    return nullptr;
}

void GraphNode_SetCallback(GraphNode* node, uint64_t function, uint64_t value) {
    // Zero skips the lookup and yields a null callback. The lookup comes before the node check, so
    // it takes place even when the node is null.
    auto callback = reinterpret_cast<GraphCallback>(function != 0 ? fragment_resolve_code(function) : 0);
    if (node == nullptr) {
        return;
    }
    // Both fields are stored before the call below, so the callback can already read its value
    // from the node during event 0.
    node->callback_value = value;
    node->callback = callback;
    if (callback != nullptr) {
        // The result of this first call is ignored.
        callback(0, node);
    }
}

void Camera_SetViewport(CameraNode* camera, int32_t x, int32_t y, int32_t width, int32_t height) {
    camera->x = int16_t(x);
    camera->y = int16_t(y);
    camera->width = int16_t(width);
    camera->height = int16_t(height);
    // Runs after the size is stored because it reads it back from the camera. It replaces the
    // whole orthographic box, so custom bounds must be set again afterwards. The aspect is not
    // updated here; call Camera_SetPerspective after a change of shape.
    ResetOrtho(camera);
}

void Camera_SetPerspective(CameraNode* camera, float fov, float near_plane, float far_plane) {
    // Taken from the stored viewport, so set the viewport first.
    camera->aspect = float(camera->width) / float(camera->height);
    camera->fov = fov;
    camera->near_plane = near_plane;
    camera->far_plane = far_plane;
    camera->persp_scale = 1.0f;
}

void Camera_LookAt(CameraNode* camera, float eye_x, float eye_y, float eye_z, float target_x, float target_y,
                   float target_z, uint16_t roll) {
    camera->eye = {eye_x, eye_y, eye_z};
    camera->target = {target_x, target_y, target_z};
    // Only the horizontal part of the view direction is used; the height difference has no effect
    // on the up vector.
    const float dx = target_x - eye_x;
    const float dz = target_z - eye_z;
    const float h = std::sqrt(dx * dx + dz * dz);
    // The test avoids 0 / 0, which would put NaN into the up vector.
    const float ux = h != 0 ? dx / h : 0.0f;
    const float uz = h != 0 ? dz / h : 0.0f;
    const float sn = Math_Sin(roll);
    const float cs = Math_Cos(roll);
    // Tilts the vertical axis towards (-uz, 0, ux), the horizontal vector at right angles to the
    // view. Looking along -z gives ux = 0 and uz = -1, so a quarter turn of roll (sine 1, cosine
    // 0) gives up = (1, 0, 0). Only the camera's vectors are written; the view matrix is not
    // rebuilt here.
    camera->up = {-uz * sn, cs, ux * sn};
}

void Camera_SetTransition(CameraNode* camera, int32_t state, int32_t frames, int32_t r, int32_t g, int32_t b) {
    CameraTransition& t = camera->transition;
    if (frames > 1) {
        t.state = int16_t(state);
        t.frames = uint16_t(frames);
        // Counting starts at 1, so with 2 frames only one more step is needed to reach the total.
        t.frames_done = 1;
        t.r = uint8_t(r);
        t.g = uint8_t(g);
        t.b = uint8_t(b);
        return;
    }
    // Goes straight to the end state: a fade in (2) becomes 0 and a fade out (3) becomes 1. A
    // state of 0 also becomes 1 on this path, and negative frame counts take it too. The colour
    // passed in is not stored, so a covered screen keeps the earlier one.
    t.state = (state == 2 || state == 4) ? 0 : 1;
}

void Light_SetPoint(LightNode* light, const int16_t position[4], int32_t constant, int32_t linear,
                    int32_t quadratic) {
    if (light == nullptr) {
        return;
    }
    // Copies all four words, so the caller's array needs the pad word too. The size is taken from
    // the member because the parameter is really a pointer, whose size would be that of an
    // address.
    std::memcpy(light->position, position, sizeof light->position);
    light->constant = uint8_t(constant);
    light->linear = uint8_t(linear);
    light->quadratic = uint8_t(quadratic);
    // This flag marks which set of fields applies. Pitch and yaw keep their old values, just as
    // Light_SetDirection leaves the position and the falloff values alone.
    light->point = 1;
}

void Light_SetDirection(LightNode* light, int32_t pitch, int32_t yaw) {
    if (light == nullptr) {
        return;
    }
    light->pitch = uint16_t(pitch);
    light->yaw = uint16_t(yaw);
    light->point = 0;
}

void Mtx_MulViewRotation(MtxF m) {
    if (gSceneCurrentCamera == nullptr) {
        return;
    }
    float r[4][4];
    // Works into a local matrix, so the camera's own view stays unchanged.
    Mtx_RemoveScale(r, gSceneCurrentCamera->view);
    // m is both an input and the destination, so Mtx_MulAffine has to keep supporting that
    // overlap.
    Mtx_MulAffine(m, r, m);
}

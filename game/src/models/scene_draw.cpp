/*
 * Turns the scene graph into display-list commands at gGfxWritePos, choosing a routine for each
 * node from gSceneDrawTable by its kind. Each routine decides for itself whether and when its
 * children are drawn, so context spreads by nesting: a scene resets the matrix and scale stacks, a
 * camera publishes gSceneCurrentCamera, a layer group opens the render layers, and transforms push
 * a level around their children. This context lives in globals that are set before the descent and
 * cleared or popped after it, so a routine must undo what it set on the way out. List nodes
 * combine the top matrix with the open layers and therefore belong below both. The stack
 * operations at the end keep a float matrix and a fixed-point copy for each level.
 */
#include "models/scene_draw.h"

#include <cstdio>
#include <cstring>

#include "game_link.h"
#include "graphics/display_list.h"
#include "kernel/mode.h"
#include "libultra/gu.h"
#include "models/animation.h"
#include "models/objects.h"
#include "models/render_layers.h"
#include "models/transition.h"
#include "host/dl/dl.h"
#include "host/runtime/game_services.h"

MatrixStack gMatrixStack;
ScaleStack gScaleStack;
void* gJointMatrices[kJointMatrices];
uint32_t gSceneDrawMode;
GraphNode* gSceneCurrentLayerGroup;
GraphNode* gSceneVisitCamera;
GraphNode* gSceneVisitScene;
GraphNode* gSceneVisitLayers;
GraphNode* gSceneVisitObject;
void* gSceneScaleMatrixSlot;
SkeletonNode* gSceneCurrentSkeleton;

namespace {

SceneTraceHooks g_hooks;
// Cleared by Scene_DrawRoot, so the stack message is printed at most once for each active root
// drawn.
bool g_depth_reported;

void Emit(uint32_t w0, uint64_t w1) {
    Gfx_Append(&gGfxWritePos, w0, w1);
}

uint64_t Host(const void* p) {
    return reinterpret_cast<uint64_t>(p);
}

uint64_t MatrixWord(const void* fixed) {
    return Host(dl_resolve_matrix(Host(fixed)));
}

void SetTag(GraphNode* node) {
    if (g_hooks.tag_context != nullptr) {
        g_hooks.tag_context(Host(node));
    }
}

void CallEvent(GraphNode* node, int32_t event) {
    if (node->callback != nullptr) {
        node->callback(event, node);
    }
}

bool Active(const GraphNode* node) {
    return node != nullptr && (node->flags & kNodeActive) != 0;
}

// Converts the current level into memory (or 64 bytes of the list's tail).
void* Convert(void* memory) {
    MatrixStack& s = gMatrixStack;
    void* out = memory != nullptr ? memory : Gfx_AllocListTail(64);
    // Stored even when null. Levels are reused by sibling subtrees, so leaving the old pointer
    // would make this level draw with an earlier sibling's matrix.
    s.fixed[s.index] = out;
    if (out != nullptr) {
        Mtx_ToFixed(static_cast<uint32_t*>(out), s.levels[s.index]);
    }
    return out;
}

// Opens the next level; false (with one line per frame) past the last.
bool OpenLevel() {
    MatrixStack& s = gMatrixStack;
    // With 32 levels the last usable index is 31: at index 30 a push is accepted, at 31 it is
    // refused and the index stays as it was. Callers rely on the unchanged index to detect the
    // refusal.
    if (s.index + 1 >= kMatrixLevels) {
        if (!g_depth_reported) {
            std::fprintf(stderr, "[scene] matrix stack full: a subtree below level %d is not drawn\n", s.index);
            g_depth_reported = true;
        }
        return false;
    }
    s.index++;
    // Flags left by the last subtree that used this level must not reach the new one.
    s.chain_flags[s.index] = 0;
    return true;
}

// Draws one list with the current top matrix. The event 5 callback runs between choosing the layer
// and drawing, so it can still change render state for this draw. The list itself was passed by
// value, so a callback that changes the node's list has no effect on this draw. A node with a
// callback but no list still goes through all the steps. Bit 2 of option becomes the reapply
// argument: option 0x04 gives 1, 0x03 gives 0.
void DrawListStep(GraphNode* node, uint64_t list) {
    if (list == 0 && node->callback == nullptr) {
        return;
    }
    Render_BeginDraw(node->layer, gMatrixStack.fixed[gMatrixStack.index]);
    CallEvent(node, 5);
    Render_DrawList(list, (node->option >> 2) & 1);
}

void DrawNothing(GraphNode*) {}

void CopyWords(uint32_t* out, const void* floats, int count) {
    std::memcpy(out, floats, sizeof(uint32_t) * size_t(count));
}

}  // namespace

// Indexed by node->kind, so the order of entries is part of the node format. Kinds 0, 3 and 29
// share one routine. Nothing descends on behalf of an entry: a routine that does not call
// Scene_DrawChildren hides its subtree.
SceneDrawFunction gSceneDrawTable[kSceneDrawKinds] = {
    Scene_DrawGroup,        // 0
    Scene_DrawLink,         // 1
    Scene_DrawCamera,       // 2
    Scene_DrawGroup,        // 3 sub-root
    Scene_DrawScene,        // 4
    Scene_DrawOrthoLayers,  // 5
    Scene_DrawPerspLayers,  // 6
    Scene_DrawFill,         // 7
    Scene_DrawDepthClear,   // 8
    DrawNothing,            // 9
    Scene_DrawFog,  // 10
    Scene_DrawLight,  // 11
    DrawNothing,            // 12
    Scene_DrawAmbient,  // 13
    Scene_DrawSkeleton,  // 14
    Scene_DrawLightRestore,  // 15
    Scene_DrawRange,        // 16
    Scene_DrawSwitch,       // 17
    Scene_DrawTransform,    // 18
    Scene_DrawScale,        // 19
    Scene_DrawJoint,  // 20
    Scene_DrawSkinnedList,  // 21
    Scene_DrawObject,  // 22
    Scene_DrawMatrixList,   // 23
    Scene_DrawBillboard,    // 24
    Scene_DrawList,         // 25
    Scene_DrawMaterial,  // 26
    Scene_DrawAttachPoint,  // 27
    Scene_DrawShadow,  // 28
    Scene_DrawGroup,        // 29 plain
};

void Scene_SetTraceHooks(const SceneTraceHooks& hooks) {
    g_hooks = hooks;
}
const SceneTraceHooks& Scene_TraceHooks() {
    return g_hooks;
}

// Checks neither the active flag nor sends event 2; callers do that where they want it. A kind of
// 30 or more is ignored.
void Scene_DrawNode(GraphNode* node) {
    if (node != nullptr && node->kind < kSceneDrawKinds) {
        gSceneDrawTable[node->kind](node);
    }
}

// Siblings form a ring, so the walk ends on meeting the first child again, and the first child
// must stay in the ring while it runs. Inactive children are skipped with their subtrees.
void Scene_DrawChildren(GraphNode* node) {
    GraphNode* first = node->first_child;
    if (first == nullptr) {
        return;
    }
    GraphNode* child = first;
    do {
        // Read before the callback and the draw, so a child that relinks itself does not redirect
        // the walk.
        GraphNode* next = child->next;
        if (Active(child)) {
            CallEvent(child, 2);
            SetTag(child);
            Scene_DrawNode(child);
            // The child's subtree has changed the tag, so it is set back to the parent before the
            // next sibling.
            SetTag(node);
        }
        child = next;
    } while (child != first);
}

void Scene_DrawRoot(GraphNode* root) {
    if (Active(root)) {
        g_depth_reported = false;
        static const uint32_t kModes[][2] = {
            {0xE3000F00u, 0},       {0xE3001001u, 0},      {0xE3000D01u, 0},     {0xE3000C00u, 0x80000u},
            {0xE3001201u, 0x2000u}, {0xE3001402u, 0xC00u}, {0xE3001700u, 0},     {0xE2001E01u, 0},
            {0xE3001801u, 0},       {0xE3001A01u, 0},
        };
        Emit(0xE7000000u, 0);
        for (const auto& m : kModes) {
            Emit(m[0], m[1]);
        }
        Clock_UpdateDerived(game::effect_clock());
        Scene_DrawChildren(root);
    }
    // Cleared even when the root is inactive, so a mode given to Scene_SetDrawMode serves one
    // Scene_DrawRoot call and must be set again before the next.
    gSceneDrawMode = 0;
}

void Scene_NextFrame() {
    gGameFrameNumber++;
}

void Scene_SetDrawMode(uint32_t word) {
    gSceneDrawMode = word;
}

// The stamp is written at the end of Scene_DrawScene, so during a scene's first draw in a frame
// this gives 0, and during a repeated draw in the same frame 1. For example, in frame 100 the
// first pass sees stamp 99, the second sees 100. Outside a scene the answer is 1.
int32_t Scene_IsSceneStamped() {
    if (gSceneCurrentScene == nullptr) {
        return 1;
    }
    return gSceneCurrentScene->frame_stamp == gGameFrameNumber ? 1 : 0;
}

// Sends the event to the node, its whole sibling ring and everything below, parents before
// children and whether active or not. The next link is read after the callback and the subtree, so
// a callback must leave its own node valid and linked.
void Scene_VisitTree(GraphNode* node, int32_t event) {
    if (node == nullptr) {
        return;
    }
    GraphNode* n = node;
    do {
        CallEvent(n, event);
        if (n->first_child != nullptr) {
            // The slot is filled after the node's own callback and only when it has children, so a
            // camera's callback does not find itself in gSceneVisitCamera, while its descendants
            // do.
            GraphNode** slot = nullptr;
            switch (n->kind) {
            case kNodeCamera: slot = &gSceneVisitCamera; break;
            case kNodeScene: slot = &gSceneVisitScene; break;
            case kNodePerspLayers: slot = &gSceneVisitLayers; break;
            case kNodeObject: slot = &gSceneVisitObject; break;
            default: break;
            }
            if (slot != nullptr) {
                *slot = n;
            }
            Scene_VisitTree(n->first_child, event);
            if (slot != nullptr) {
                *slot = nullptr;
            }
        }
        n = n->next;
    } while (n != node);
}

void Scene_DrawGroup(GraphNode* node) {
    Scene_DrawChildren(node);
}

// Draws a subtree owned elsewhere as if it hung here, under the current matrix, camera and layers.
// Only the target is drawn, not its siblings. An inactive or null target does not stop the link's
// own children.
void Scene_DrawLink(GraphNode* node) {
    GraphNode* target = reinterpret_cast<LinkNode*>(node)->target;
    if (Active(target)) {
        CallEvent(target, 2);
        Scene_DrawNode(target);
    }
    Scene_DrawChildren(node);
}

void Scene_DrawScene(GraphNode* node) {
    auto* scene = reinterpret_cast<SceneNode*>(node);
    if (node->first_child != nullptr) {
        // Fog and light state builds up while the children draw, so each draw has to start from
        // empty counts and a new light buffer.
        scene->fog_on = 0;
        scene->fog_color = 0xFFFFFFFFu;
        scene->light_buffer = Gfx_AllocListTail(120);
        if (scene->light_buffer != nullptr) {
            std::memset(scene->light_buffer, 0, 3);
        }
        scene->lights_count = 0;
        scene->lights_uploaded = 0;
        scene->point_lights_count = 0;
        Emit(0xD980F9FAu, 0);
        Emit(0xD9FFFFFFu, 0x200404u);
        Emit(0xD7000000u, 0);
        Emit(0xE3000A01u, 0x100000u);
        AnimStack_Reset();
        TexAnimStack_Reset();
        // Level 0 becomes the identity that all transforms below multiply onto. The reset also
        // drops any levels already pushed, so a scene has to sit above the transform nodes, not
        // under them.
        void* level0 = MtxStack_Reset(nullptr);
        ScaleStack_Reset();
        if (level0 != nullptr) {
            Emit(0xDA380003u, MatrixWord(level0));
        }
        gSceneCurrentScene = scene;
        Scene_DrawChildren(node);
        gSceneCurrentScene = nullptr;
    }
    // Written last so that Scene_IsSceneStamped can tell the first draw from a repeat; a scene
    // without children is stamped too.
    scene->frame_stamp = gGameFrameNumber;
}

void Scene_DrawCamera(GraphNode* node) {
    auto* c = reinterpret_cast<CameraNode*>(node);
    if (g_hooks.camera != nullptr) {
        // The hook takes floats as raw 32-bit words, so the bits are copied, not converted to
        // integers.
        uint32_t persp[5];
        uint32_t eye[3];
        uint32_t target_up[6];
        const float p[5] = {c->fov, c->aspect, c->near_plane, c->far_plane, c->persp_scale};
        const float tu[6] = {c->target.x, c->target.y, c->target.z, c->up.x, c->up.y, c->up.z};
        const float e[3] = {c->eye.x, c->eye.y, c->eye.z};
        CopyWords(persp, p, 5);
        CopyWords(eye, e, 3);
        CopyWords(target_up, tu, 6);
        g_hooks.camera(0, persp, eye, target_up);
    }
    auto* viewport = static_cast<int16_t*>(Gfx_AllocListTail(16));
    c->viewport = viewport;
    c->ortho_matrix = Gfx_AllocListTail(64);
    c->persp_matrix = Gfx_AllocListTail(64);
    c->view_fixed = Gfx_AllocListTail(64);
    c->look_at = Gfx_AllocListTail(32);
    if (viewport != nullptr) {
        // Viewport units are quarter pixels: the scale is half the size and the translation is the
        // centre. A 320 by 240 camera at 0, 0 gives scale 640, 480 and translation 640, 480.
        viewport[0] = int16_t(c->width * 2);
        viewport[1] = int16_t(c->height * 2);
        viewport[2] = 511;
        viewport[4] = int16_t(c->x * 4 + c->width * 2);
        viewport[5] = int16_t(c->y * 4 + c->height * 2);
        viewport[6] = 511;
        Emit(0xDC080008u, Host(viewport));
    }
    // Corners are packed in quarter pixels, x in bits 12 to 23 and y in bits 0 to 11; shifting by
    // 14 and 2 includes the times four. For x 16, y 8, width 320, height 240 the words are
    // 0xED040020 and 0x005403E0. The edges must lie within 0 to 1023 pixels to fit the fields.
    const uint32_t scissor0 = 0xED000000u + ((uint32_t(c->x) & 0x3FF) << 14) + ((uint32_t(c->y) & 0x3FF) << 2);
    const uint32_t scissor1 = ((uint32_t(int32_t(float(c->x + c->width) * 4.0f)) << 12) & 0xFFF000u) +
                              (uint32_t(int32_t(float(c->y + c->height) * 4.0f)) & 0xFFFu);
    Emit(scissor0, scissor1);
    const OrthoParams& o = c->ortho;
    if (c->ortho_matrix != nullptr) {
        guOrtho(static_cast<Mtx*>(c->ortho_matrix), o.left, o.right, o.bottom, o.top, o.near_plane, o.far_plane,
                o.scale);
    }
    if (c->persp_matrix != nullptr) {
        guPerspective(static_cast<Mtx*>(c->persp_matrix), &c->persp_normal, c->fov, c->aspect, c->near_plane,
                      c->far_plane, c->persp_scale);
    }
    // The float view matrix is needed by range and billboard nodes even when the list's tail is
    // full, so the look-at result then goes to a local that is thrown away.
    LookAt scratch;
    LookAt* look_at = c->look_at != nullptr ? static_cast<LookAt*>(c->look_at) : &scratch;
    guLookAtReflectF(c->view, look_at, c->eye.x, c->eye.y, c->eye.z, c->target.x, c->target.y, c->target.z, c->up.x,
                     c->up.y, c->up.z);
    if (c->view_fixed != nullptr) {
        Mtx_ToFixed(static_cast<uint32_t*>(c->view_fixed), c->view);
    }
    gSceneCurrentCamera = c;
    // State 1 suppresses the children, but the transition is still drawn. It comes after them so
    // that it lies on top, and before the scissor is restored so that it stays inside the camera's
    // rectangle.
    if (c->transition.state != 1) {
        Scene_DrawChildren(node);
    }
    Transition_Draw(&c->transition, &c->ortho);
    Gfx_RestoreScissor(&gGfxWritePos);
    gSceneCurrentCamera = nullptr;
}

// Unlike the perspective group, this one also draws without a camera; it then emits no projection
// and the one already loaded stays in force.
void Scene_DrawOrthoLayers(GraphNode* node) {
    if (gSceneCurrentLayerGroup != nullptr || node->first_child == nullptr) {
        return;
    }
    const void* ortho = gSceneCurrentCamera != nullptr ? gSceneCurrentCamera->ortho_matrix : nullptr;
    // The perspective group sends its camera's persp_normal through this same command, so the
    // value must be set again here.
    Emit(0xDB0E0000u, 0xFFFF);
    if (ortho != nullptr) {
        Emit(0xDA380007u, MatrixWord(ortho));
    }
    Scene_DrawLayerChildren(node);
}

void Scene_DrawPerspLayers(GraphNode* node) {
    CameraNode* c = gSceneCurrentCamera;
    // Reported before the early returns, so the hook also hears of groups that draw nothing.
    // Either pointer is null when its tail allocation failed, and the hook has to accept that.
    if (c != nullptr && g_hooks.projection != nullptr) {
        g_hooks.projection(static_cast<const uint32_t*>(c->persp_matrix), static_cast<const uint32_t*>(c->view_fixed));
    }
    if (gSceneCurrentLayerGroup != nullptr || node->first_child == nullptr || c == nullptr) {
        return;
    }
    // Records the list's tail had no room for are left out (the projection only as a pair).
    if (c->look_at != nullptr) {
        const uint64_t look_at = Host(c->look_at);
        Emit(0xDC08000Au, look_at);
        Emit(0xDC08030Au, look_at + 16);
    }
    Emit(0xDB0E0000u, c->persp_normal);
    if (c->persp_matrix != nullptr && c->view_fixed != nullptr) {
        Emit(0xDA380007u, MatrixWord(c->persp_matrix));
        Emit(0xDA380005u, MatrixWord(c->view_fixed));
    }
    Scene_DrawLayerChildren(node);
}

// Layer groups do not nest: a group met inside another is skipped with its subtree.
// Render_EndLayers must follow the children, since it links the layers they filled. The low three
// bits of option select the mode, so 0x0A gives mode 2.
void Scene_DrawLayerChildren(GraphNode* node) {
    if (gSceneCurrentLayerGroup != nullptr || node->first_child == nullptr) {
        return;
    }
    gSceneCurrentLayerGroup = node;
    Render_BeginLayers(node->option & 7, gSceneDrawMode);
    Scene_DrawChildren(node);
    Render_EndLayers();
    gSceneCurrentLayerGroup = nullptr;
}

void Scene_DrawFill(GraphNode* node) {
    const CameraNode* c = gSceneCurrentCamera;
    if (c == nullptr) {
        return;
    }
    Gfx_FillRect(&gGfxWritePos, c->x, c->y, c->width, c->height,
                 uint16_t(reinterpret_cast<FillNode*>(node)->color & 0xFFFF));
    // Sends again the E3000A01 setting that Scene_DrawScene made, so nodes after the fill find the
    // same value; the depth clear does likewise.
    Emit(0xE7000000u, 0);
    Emit(0xE3000A01u, 0x100000u);
}

void Scene_DrawDepthClear(GraphNode*) {
    const CameraNode* c = gSceneCurrentCamera;
    if (c == nullptr) {
        return;
    }
    Gfx_ClearDepthRect(&gGfxWritePos, c->x, c->y, c->width, c->height);
    Emit(0xE7000000u, 0);
    Emit(0xE3000A01u, 0x100000u);
}

void Scene_DrawRange(GraphNode* node) {
    const CameraNode* c = gSceneCurrentCamera;
    if (c == nullptr) {
        return;
    }
    // Row 3 of a matrix is its translation, so this is the origin of the current level.
    // Multiplying it by the view's third column gives its view-space z, which is negative in front
    // of the camera.
    const float* t = gMatrixStack.levels[gMatrixStack.index][3];
    const MtxF& v = c->view;
    const float d = t[0] * v[0][2] + t[1] * v[1][2] + t[2] * v[2][2] + v[3][2];
    // The fraction is dropped toward zero and the result must fit 16 bits. An origin 500.7 units
    // ahead gives -500, which a range from -1000 to 0 accepts. The near bound is included and the
    // far bound is not, so adjoining ranges never both draw.
    const int16_t depth = int16_t(int32_t(d));
    const auto* r = reinterpret_cast<RangeNode*>(node);
    if (r->range_near <= depth && depth < r->range_far) {
        Scene_DrawChildren(node);
    }
}

void Scene_DrawSwitch(GraphNode* node) {
    GraphNode* child = node->first_child;
    if (child == nullptr) {
        return;
    }
    // The ring makes a selection past the end wrap: with three children, 4 picks the second. Zero
    // or less picks the first. An inactive choice draws nothing, and the chosen child gets no
    // event 2, unlike in Scene_DrawChildren.
    for (int32_t i = reinterpret_cast<SwitchNode*>(node)->selected; i > 0; i--) {
        child = child->next;
    }
    if (Active(child)) {
        SetTag(child);
        Scene_DrawNode(child);
        SetTag(node);
    }
}

void Scene_DrawTransform(GraphNode* node) {
    const auto* t = reinterpret_cast<TransformNode*>(node);
    MtxF m;
    Mtx_FromRotTrans(m, &t->translation, &t->rotation);
    const int32_t level = gMatrixStack.index;
    MtxStack_PushMul(m, nullptr);
    // The index is compared because a null result is ambiguous: it also means that the level was
    // pushed but had no memory for its fixed form, and such a level still has to be popped.
    if (gMatrixStack.index == level) {
        return;
    }
    Scene_DrawChildren(node);
    MtxStack_Pop();
}

void Scene_DrawScale(GraphNode* node) {
    const Vec3f& s = reinterpret_cast<ScaleNode*>(node)->scale;
    const int32_t level = gMatrixStack.index;
    // Under a precomputing skeleton the fixed form goes into the shared slot, which is allocated
    // only while it is null. Otherwise the push makes its own record and the slot then points to
    // it; a refused push leaves the slot alone.
    if (gSceneCurrentSkeleton != nullptr && gSceneCurrentSkeleton->precompute != 0) {
        if (gSceneScaleMatrixSlot == nullptr) {
            gSceneScaleMatrixSlot = Gfx_AllocListTail(64);
        }
        MtxStack_PushScale(s.x, s.y, s.z, gSceneScaleMatrixSlot);
    } else {
        void* fixed = MtxStack_PushScale(s.x, s.y, s.z, nullptr);
        if (gMatrixStack.index != level) {
            gSceneScaleMatrixSlot = fixed;
        }
    }
    if (gMatrixStack.index == level) {
        return;
    }
    Scene_DrawChildren(node);
    MtxStack_Pop();
}

void Scene_DrawMatrixList(GraphNode* node) {
    auto* m = reinterpret_cast<MatrixListNode*>(node);
    const int32_t level = gMatrixStack.index;
    MtxStack_PushMul(m->matrix, nullptr);
    if (gMatrixStack.index == level) {
        return;
    }
    // Drawn before the pop, so both the list and the children use the node's matrix.
    DrawListStep(node, m->list);
    Scene_DrawChildren(node);
    MtxStack_Pop();
}

void Scene_DrawBillboard(GraphNode* node) {
    auto* b = reinterpret_cast<BillboardNode*>(node);
    if (gSceneCurrentCamera == nullptr) {
        return;
    }
    const MatrixStack& s = gMatrixStack;
    const Vec3f scale = {b->scale, b->scale, b->scale};
    MtxF m;
    Mtx_Billboard(m, gSceneCurrentCamera->view, s.levels[s.index], &b->position, &scale);
    // Mtx_Billboard has already been given the current level, so the result is pushed as it is;
    // multiplying by the parent would apply that level twice.
    if (!MtxStack_PushRaw(m, nullptr)) {
        return;
    }
    DrawListStep(node, b->list);
    Scene_DrawChildren(node);
    MtxStack_Pop();
}

void Scene_DrawList(GraphNode* node) {
    DrawListStep(node, reinterpret_cast<ListNode*>(node)->list);
    Scene_DrawChildren(node);
}

void Scene_DrawAttachPoint(GraphNode* node) {
    Obj3D_AddAttachPoint(reinterpret_cast<AttachPointNode*>(node)->id);
    Scene_DrawChildren(node);
}

// Records where the current level's origin lies, so it must run while the wanted matrix is on top.
// Points after the twelfth are dropped. The id is stored in 16 bits, so 40000 would be kept as
// -25536 and a search for 40000 would not find it.
void Obj3D_AddAttachPoint(int32_t id) {
    ModelObject* o = gSceneCurrentObject;
    if (o == nullptr || o->attach_count >= 12) {
        return;
    }
    const float* t = gMatrixStack.levels[gMatrixStack.index][3];
    AttachPoint& a = o->attach[o->attach_count++];
    a.id = int16_t(id);
    a.position = {t[0], t[1], t[2]};
}

// Among equal ids the one recorded first wins. The returned pointer refers to the object's own
// array, so it follows later changes to that entry; pass out to keep a copy.
const Vec3f* Obj3D_FindAttachPoint(ModelObject* object, int32_t id, Vec3f* out) {
    if (object == nullptr) {
        return nullptr;
    }
    for (int i = 0; i < object->attach_count && i < 12; i++) {
        if (object->attach[i].id == id) {
            if (out != nullptr) {
                *out = object->attach[i].position;
            }
            return &object->attach[i].position;
        }
    }
    return nullptr;
}

void* MtxStack_Reset(void* memory) {
    MatrixStack& s = gMatrixStack;
    s.index = 0;
    s.chain_flags[0] = 0;
    Mtx_Identity(s.levels[0]);
    return Convert(memory);
}

// A caller that edits the top level in place has to call this afterwards, because draws use the
// fixed-point copy and not the floats.
void* MtxStack_ConvertTop(void* memory) {
    gMatrixStack.chain_flags[gMatrixStack.index] = 0;
    return Convert(memory);
}

// Replaces the top level without pushing, so no MtxStack_Pop belongs to it.
void* MtxStack_LoadTop(const MtxF matrix, void* memory) {
    MatrixStack& s = gMatrixStack;
    Mtx_Copy(s.levels[s.index], matrix);
    s.chain_flags[s.index] = 0;
    return Convert(memory);
}

void* MtxStack_PushMul(const MtxF matrix, void* memory) {
    if (!OpenLevel()) {
        return nullptr;
    }
    MatrixStack& s = gMatrixStack;
    // The node's matrix comes first and the parent second, so a point is transformed locally
    // before the parent's transform applies.
    Mtx_MulAffine(s.levels[s.index], matrix, s.levels[s.index - 1]);
    return Convert(memory);
}

void* MtxStack_PushScale(float x, float y, float z, void* memory) {
    if (!OpenLevel()) {
        return nullptr;
    }
    MatrixStack& s = gMatrixStack;
    const Vec3f factors = {x, y, z};
    Mtx_ScaleRows(s.levels[s.index], s.levels[s.index - 1], &factors);
    return Convert(memory);
}

bool MtxStack_PushRaw(const MtxF matrix, void* memory) {
    if (!OpenLevel()) {
        return false;
    }
    Mtx_Copy(gMatrixStack.levels[gMatrixStack.index], matrix);
    // The result is ignored on purpose: even without a fixed form the level is open, and true
    // tells the caller to pop it.
    Convert(memory);
    return true;
}

// Only the index moves. The parent's float and fixed forms were never overwritten, so nothing has
// to be converted again.
void MtxStack_Pop() {
    if (gMatrixStack.index > 0) {
        gMatrixStack.index--;
    }
}

float (*MtxStack_GetRelative(int32_t n))[4] {
    // At index 3, n of -1 gives level 2, the parent, and -4 gives null.
    const int32_t level = gMatrixStack.index + n;
    if (n > 0 || level < 0) {
        return nullptr;
    }
    return gMatrixStack.levels[level];
}

// Accepts levels above the current index too; these hold whatever was last pushed there.
float (*MtxStack_Get(int32_t n))[4] {
    if (n < 0 || n >= kMatrixLevels) {
        return nullptr;
    }
    return gMatrixStack.levels[n];
}

void ScaleStack_Reset() {
    gScaleStack.index = 0;
    // Starts from ObjectDefaultScale rather than 1, so every product on the stack includes it.
    gScaleStack.entries[0] = {ObjectDefaultScale[0], ObjectDefaultScale[1], ObjectDefaultScale[2]};
}

void ScaleStack_Push(float x, float y, float z) {
    ScaleStack& s = gScaleStack;
    // A push with no room leaves the index unchanged and reports nothing; a caller must compare
    // the index to know whether a pop is due.
    if (s.index + 1 >= kMatrixLevels) {
        return;
    }
    const Vec3f& e = s.entries[s.index];
    // Entries are running products for each axis: on top of 2, 2, 2 a push of 0.5, 1, 3 stores 1,
    // 2, 6.
    s.entries[s.index + 1] = {e.x * x, e.y * y, e.z * z};
    s.index++;
}

void ScaleStack_Pop() {
    if (gScaleStack.index > 0) {
        gScaleStack.index--;
    }
}

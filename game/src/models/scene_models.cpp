// The node kinds that carry the models and their lighting: fog, lights, ambient and light
// restore fill the current scene's light state; model objects, skeletons, joints, skinned lists,
// materials and shadows draw the models through the render layers.
#include <cstring>

#include "game_link.h"
#include "graphics/display_list.h"
#include "models/animation.h"
#include "models/objects.h"
#include "models/render_layers.h"
#include "models/scene_draw.h"
#include "models/soft_body.h"
#include "host/address/address.h"
#include "host/dl/dl.h"

namespace {

// Scene_DrawLight ignores further lights once a scene holds this many. With seven lights the last
// record starts at byte 8 + 16 * 6 = 104 of the light buffer.
constexpr int32_t kMaxLights = 7;
// An object with this scene id passes the scene check in Scene_DrawObject whatever scene is
// current, even when there is none.
constexpr int32_t kSceneAnywhere = 10;

void Emit(uint32_t w0, uint64_t w1) {
    Gfx_Append(&gGfxWritePos, w0, w1);
}

uint64_t Host(const void* p) {
    return reinterpret_cast<uint64_t>(p);
}

// The buffer starts with the 8-byte ambient record, and light i follows at byte 8 + 16 * i. Null
// without a current scene, so a non-null result also tells callers that the scene pointer can be
// used.
uint8_t* LightBuffer() {
    return gSceneCurrentScene != nullptr ? static_cast<uint8_t*>(gSceneCurrentScene->light_buffer) : nullptr;
}

// First word of the F3DEX2 command that loads one light slot. The slot's offset goes in units of 8
// bytes, and a slot is 24 bytes apart from the next: i = 2 gives 2 * 3 + 6 = 12, so the word is
// 0xDC080C0A.
uint32_t MoveLightWord(int32_t i) {
    return 0xDC08000Au + ((uint32_t((i * 3) + 6) << 8) & 0xFF00u);
}

// Number of lights count, the lights first to count - 1, then the ambient record as light count.
void UploadLights(int32_t count, int32_t first) {
    uint8_t* buffer = LightBuffer();
    if (buffer == nullptr) {
        return;
    }
    // The microcode takes the light count as count * 24, so three lights are sent as 72.
    Emit(0xDB020000u, uint64_t(count) * 24);
    for (int32_t i = first; i < count; i++) {
        Emit(MoveLightWord(i), Host(buffer + 8 + 16 * i));
    }
    // The ambient record has to sit directly after the last light, so its slot moves whenever the
    // count changes and it is sent again on each upload.
    Emit(MoveLightWord(count), Host(buffer));
}

// The joint's matrix pushed as the next level into memory (or the list's tail); false when
// nothing was pushed. *scaled tells whether the scale stack was pushed too.
bool PushJoint(const JointNode* joint, void* memory, bool* scaled) {
    *scaled = false;
    float t[3] = {float(joint->position.x), float(joint->position.y), float(joint->position.z)};
    uint16_t r[3] = {uint16_t(joint->rotation.x), uint16_t(joint->rotation.y), uint16_t(joint->rotation.z)};
    float k[3] = {joint->scale.x, joint->scale.y, joint->scale.z};
    // Works on local copies of the node's values, so the animated pose never overwrites the
    // joint's own position, rotation and scale.
    AnimStack_EvalJoint(t, r, k, joint->channel_group * 3);
    const Vec3f p = {t[0], t[1], t[2]};
    const Vec3s angles = {int16_t(r[0]), int16_t(r[1]), int16_t(r[2])};
    const Vec3f scale = {k[0], k[1], k[2]};
    MatrixStack& s = gMatrixStack;
    const int32_t i = s.index;
    MtxF m;
    // Bit 1 is tested before bit 0, so a joint with both set is turned to the camera. Neither of
    // these two paths touches the scale stack, and *scaled stays false.
    if (joint->joint_flags & 2) {
        if (gSceneCurrentCamera == nullptr) {
            return false;
        }
        Mtx_BillboardRotated(m, &p, &angles, &scale, gSceneCurrentCamera->view, s.levels[i]);
        return MtxStack_PushRaw(m, memory);
    }
    if (joint->joint_flags & 1) {
        MtxF local;
        Mtx_FromScaleRotTrans(local, &p, &angles, &scale);
        Mtx_MulAffine(m, local, s.levels[i]);
        return MtxStack_PushRaw(m, memory);
    }
    // Checked before ScaleStack_Push, so that a full matrix stack leaves the scale stack as it was
    // and the caller has nothing to undo.
    if (i + 1 >= kMatrixLevels) {
        MtxStack_PushRaw(s.levels[i], memory);  // reports the full stack
        return false;
    }
    MtxF local;
    // Uses the scale entry that is on top before this joint pushes its own; swapping this with the
    // push below would place the joint by its own scale instead of the enclosing one.
    Mtx_FromRotScaledTrans(local, &p, &angles, &gScaleStack.entries[gScaleStack.index]);
    ScaleStack_Push(scale.x, scale.y, scale.z);
    *scaled = true;
    MtxF chain;
    // Under another joint of this kind the parent's chain matrix is used, which lacks that
    // parent's row scale. Otherwise the plain level is the parent.
    Mtx_MulAffine(chain, local, s.chain_flags[i] ? s.joint_chain[i] : s.levels[i]);
    // The scale goes only into the drawn matrix m. The chain saved below stays without it, so
    // child joints receive scale through the scale stack alone and it is not multiplied in twice.
    Mtx_ScaleRows(m, chain, &gScaleStack.entries[gScaleStack.index]);
    MtxStack_PushRaw(m, memory);
    // s.index has moved on by the push, so this stores the chain for the new level, where the
    // joint's children will look for it.
    Mtx_Copy(s.joint_chain[s.index], chain);
    s.chain_flags[s.index] = 1;
    return true;
}

// Takes the flag that PushJoint returned for the same joint; a wrong value would leave the scale
// stack out of step with the matrix stack.
void PopJoint(bool scaled) {
    MtxStack_Pop();
    if (scaled) {
        ScaleStack_Pop();
    }
}

}  // namespace

void Scene_DrawFog(GraphNode* node) {
    SceneNode* scene = gSceneCurrentScene;
    if (scene == nullptr) {
        return;
    }
    const auto* f = reinterpret_cast<FogNode*>(node);
    scene->fog_on = 1;
    scene->fog_color = f->color;
    // Equal near and far values would divide by zero below, so the distance becomes 1.
    int32_t distance = int32_t(f->fog_far) - int32_t(f->fog_near);
    if (distance == 0) {
        distance = 1;
    }
    const int32_t multiplier = 128000 / distance;
    // With near 996 and far 1000 the distance is 4, the multiplier 128000 / 4 = 32000 and the
    // offset (128000 - 254976) / 4 = -31744. The mask below keeps the negative offset from
    // spilling into the multiplier's half: the word becomes 0x7D008400.
    const int32_t offset = (128000 - int32_t(f->fog_near) * 256) / distance;
    Emit(0xDB080000u, (uint32_t(multiplier) << 16) + (uint32_t(offset) & 0xFFFFu));
    // A geometry mode command whose mask clears nothing and whose second word switches fog on.
    Emit(0xD9FFFFFFu, 0x10000u);
    Emit(0xF8000000u, f->color);
}

// Appends one light to the scene's buffer. The record holds the colour twice; a point light uses
// the fourth and eighth bytes for its constant and linear terms and the rest for position and
// quadratic term, while a directional light stores a direction.
void Scene_DrawLight(GraphNode* node) {
    SceneNode* scene = gSceneCurrentScene;
    uint8_t* buffer = LightBuffer();
    if (buffer == nullptr || scene->lights_count >= kMaxLights) {
        return;
    }
    const auto* l = reinterpret_cast<LightNode*>(node);
    const int32_t n = scene->lights_count;
    uint8_t* record = buffer + 8 + 16 * n;
    const uint8_t r = uint8_t(l->color >> 24);
    const uint8_t g = uint8_t(l->color >> 16);
    const uint8_t b = uint8_t(l->color >> 8);
    const uint8_t a = uint8_t(l->color);
    if (l->point) {
        const uint8_t head[8] = {r, g, b, l->constant, r, g, b, l->linear};
        std::memcpy(record, head, 8);
        std::memcpy(record + 8, l->position, 6);
        record[14] = l->quadratic;
        record[15] = 0;
        scene->point_lights_count++;
    } else {
        const uint8_t head[8] = {r, g, b, a, r, g, b, a};
        std::memcpy(record, head, 8);
        const float cp = Math_Cos(l->pitch);
        // The direction is scaled to 120 to fit a signed byte. Going through int32_t keeps the
        // sign bits: a component of -1 becomes -120 and is stored as 0x88.
        record[8] = uint8_t(int32_t(120.0f * cp * Math_Sin(l->yaw)));
        record[9] = uint8_t(int32_t(120.0f * Math_Sin(l->pitch)));
        record[10] = uint8_t(int32_t(120.0f * cp * Math_Cos(l->yaw)));
        std::memset(record + 11, 0, 5);
    }
    scene->lights_count = uint8_t(n + 1);
    // Only a light with option bit 0 sends anything, and it sends every light added since
    // Scene_DrawAmbient. If that pass left 2 lights uploaded and two more follow, the flagged
    // second one uploads lights 2 and 3, then the ambient record at slot 4.
    if (node->option & 1) {
        UploadLights(n + 1, scene->lights_uploaded);
    }
}

void Scene_DrawAmbient(GraphNode* node) {
    SceneNode* scene = gSceneCurrentScene;
    uint8_t* buffer = LightBuffer();
    if (buffer == nullptr) {
        return;
    }
    const auto* a = reinterpret_cast<AmbientNode*>(node);
    // Pure white means "no colour of its own": the ambient colour already in the buffer is kept.
    if (!(a->r == 255 && a->g == 255 && a->b == 255)) {
        buffer[0] = a->r;
        buffer[1] = a->g;
        buffer[2] = a->b;
    }
    std::memcpy(buffer + 4, buffer, 3);
    // Marks the base set of lights. Scene_DrawLight uploads from here on, and
    // Scene_DrawLightRestore goes back to this count.
    scene->lights_uploaded = scene->lights_count;
    // Lighting is switched on, and positional lighting as well once the scene has received a point
    // light.
    Emit(0xD9FFFFFFu, 0x20000u);
    if (scene->point_lights_count > 0) {
        Emit(0xD9FFFFFFu, 0x400000u);
    }
    UploadLights(scene->lights_count, 0);
}

// Drops the lights added since the last ambient node. The whole set is sent again because the
// first added light took the slot where the ambient record had been. Nothing is sent if no light
// was added.
void Scene_DrawLightRestore(GraphNode*) {
    SceneNode* scene = gSceneCurrentScene;
    if (scene == nullptr || scene->lights_uploaded == scene->lights_count) {
        return;
    }
    scene->lights_count = scene->lights_uploaded;
    UploadLights(scene->lights_count, 0);
}

void Scene_DrawObject(GraphNode* node) {
    auto* o = reinterpret_cast<ModelObject*>(node);
    const SceneTraceHooks& hooks = Scene_TraceHooks();
    // Comes before the scene check, so the hook also hears of objects that are then skipped.
    // Position and scale are handed over as raw float bits, which keeps them exact.
    if (hooks.object != nullptr) {
        uint32_t position[3];
        uint32_t scale[3];
        std::memcpy(position, &o->position, sizeof position);
        std::memcpy(scale, &o->scale, sizeof scale);
        const int16_t rotation[3] = {o->rotation.x, o->rotation.y, o->rotation.z};
        hooks.object(uint16_t(o->model), node->option, uint32_t(o->anim.position), rotation, position, scale);
    }
    if (o->scene_id != kSceneAnywhere &&
        (gSceneCurrentScene == nullptr || o->scene_id != gSceneCurrentScene->scene_id)) {
        return;
    }
    // Attach points are gathered anew on each draw, while the children run; Scene_DrawShadow adds
    // one.
    o->attach_count = 0;
    const int32_t advance = (node->option >> 5) & 1;
    // Both animation stacks are pushed even for a hidden or unplaced object, so they have to be
    // popped on every path past this point.
    AnimStack_Push(&o->anim, gGameFrameNumber, advance);
    TexAnimStack_Push(&o->tex_anim, gGameFrameNumber, advance);
    const MatrixStack& s = gMatrixStack;
    MtxF local;
    bool placed = true;
    // The first matching bit decides: 0x10 takes the object's ready matrix, 0x08 a billboard, and
    // otherwise position and rotation are used, with 0x80 choosing the rotated form. A billboard
    // without a camera is not drawn.
    if (node->option & 0x10) {
        Mtx_MulAffine(local, o->matrix, s.levels[s.index]);
    } else if (node->option & 0x08) {
        if (gSceneCurrentCamera != nullptr) {
            // The object's scale is applied to all placements further down, so the billboard gets
            // a scale of one here and the real one is not applied twice.
            const Vec3f one = {1.0f, 1.0f, 1.0f};
            Mtx_Billboard(local, gSceneCurrentCamera->view, s.levels[s.index], &o->position, &one);
        } else {
            placed = false;
        }
    } else {
        MtxF m;
        if (node->option & 0x80) {
            Mtx_FromRotTransRotated(m, &o->position, &o->rotation);
        } else {
            Mtx_FromRotTrans(m, &o->position, &o->rotation);
        }
        Mtx_MulAffine(local, m, s.levels[s.index]);
    }
    if (placed && (node->option & kObjectHidden) == 0) {
        MtxF level;
        Mtx_ScaleRows(level, local, &o->scale);
        if (MtxStack_PushRaw(level, nullptr)) {
            // Objects can nest, so the outer one is put back once the children are done.
            ModelObject* outer = gSceneCurrentObject;
            gSceneCurrentObject = o;
            Render_SetObjectParams(o->blend_color, o->fade, o->env_mode);
            // The soft body mesh cursor has to be back at zero before the children update and draw
            // their meshes.
            if (o->model >= 0) {
                SoftBody_BeginFrame(o);
            }
            Scene_DrawChildren(node);
            if (o->model >= 0) {
                SoftBody_CountFrame();
            }
            Render_SetObjectParams(0xFFFFFF00u, 255, 0);
            gSceneCurrentObject = outer;
            MtxStack_Pop();
        }
    }
    AnimStack_Pop();
    TexAnimStack_Pop();
}

// Makes the skeleton current for the joints, skinned lists and materials below it. With option bit
// 1 on the object, a list is first drawn at height zero under the current level, turned only about
// the vertical axis.
void Scene_DrawSkeleton(GraphNode* node) {
    auto* skeleton = reinterpret_cast<SkeletonNode*>(node);
    ModelObject* o = gSceneCurrentObject;
    if (o != nullptr && (o->node.option & 2) != 0) {
        const float* t = gMatrixStack.levels[gMatrixStack.index][3];
        const Vec3f at = {t[0], 0.0f, t[2]};
        const Vec3s turn = {0, o->rotation.y, 0};
        MtxF m;
        Mtx_FromRotTrans(m, &at, &turn);
        if (MtxStack_PushRaw(m, nullptr)) {
            Render_BeginDraw(0, gMatrixStack.fixed[gMatrixStack.index]);
            Render_DrawList(0x01000D90u, 1);
            MtxStack_Pop();
        }
    }
    SkeletonNode* outer = gSceneCurrentSkeleton;
    gSceneCurrentSkeleton = skeleton;
    // Clears the joint table so that a skinned list cannot pick up a matrix left by an earlier
    // skeleton; null means "not placed yet".
    std::memset(gJointMatrices, 0, sizeof gJointMatrices);
    // Fills the table before anything is drawn, so a skinned list may use a joint that comes later
    // in the tree.
    if (skeleton->precompute & 1) {
        Scene_PrepassChildren(node);
    }
    Scene_DrawChildren(node);
    gSceneCurrentSkeleton = outer;
}

void Scene_PrepassScale(GraphNode* node) {
    const Vec3f& k = reinterpret_cast<ScaleNode*>(node)->scale;
    const int32_t level = gMatrixStack.index;
    void* fixed = MtxStack_PushScale(k.x, k.y, k.z, nullptr);
    // An unchanged index means that the push failed, so there is nothing to pop and the subtree is
    // left out.
    if (gMatrixStack.index == level) {
        return;
    }
    gSceneScaleMatrixSlot = fixed;
    Scene_PrepassChildren(node);
    MtxStack_Pop();
}

void Scene_PrepassJoint(GraphNode* node) {
    const auto* joint = reinterpret_cast<JointNode*>(node);
    bool scaled = false;
    if (!PushJoint(joint, nullptr, &scaled)) {
        if (scaled) {
            ScaleStack_Pop();
        }
        return;
    }
    if (joint->joint_index < kJointMatrices) {
        gJointMatrices[joint->joint_index] = gMatrixStack.fixed[gMatrixStack.index];
    }
    Scene_PrepassChildren(node);
    PopJoint(scaled);
}

// Siblings form a ring, so the walk ends on returning to the first child. An inactive child takes
// its whole subtree with it, and kinds other than scale and joint add no matrix here but are still
// descended into.
void Scene_PrepassChildren(GraphNode* node) {
    GraphNode* first = node->first_child;
    if (first == nullptr) {
        return;
    }
    GraphNode* child = first;
    do {
        if ((child->flags & kNodeActive) != 0) {
            if (child->callback != nullptr) {
                child->callback(6, child);
            }
            if (child->kind == kNodeScale) {
                Scene_PrepassScale(child);
            } else if (child->kind == kNodeJoint) {
                Scene_PrepassJoint(child);
            } else {
                Scene_PrepassChildren(child);
            }
        }
        child = child->next;
    } while (child != first);
}

void Scene_DrawJoint(GraphNode* node) {
    const auto* joint = reinterpret_cast<JointNode*>(node);
    const bool in_table = joint->joint_index < kJointMatrices;
    const bool precomputed = gSceneCurrentSkeleton != nullptr && (gSceneCurrentSkeleton->precompute & 1) != 0;
    // Reuses the memory the prepass stored for this joint, so lists that already refer to that
    // address and this push share one matrix.
    void* memory = precomputed && in_table ? gJointMatrices[joint->joint_index] : nullptr;
    bool scaled = false;
    if (!PushJoint(joint, memory, &scaled)) {
        if (scaled) {
            ScaleStack_Pop();
        }
        return;
    }
    // Without a prepass the table fills as joints are reached, so a skinned list finds only the
    // joints drawn before it.
    if (in_table && !precomputed) {
        gJointMatrices[joint->joint_index] = gMatrixStack.fixed[gMatrixStack.index];
    }
    Scene_DrawChildren(node);
    PopJoint(scaled);
}

void Scene_DrawSkinnedList(GraphNode* node) {
    const auto* l = reinterpret_cast<SkinnedListNode*>(node);
    // A missing list or joint matrix skips only this node's own drawing; its children are still
    // visited.
    if (l->list != 0 && l->joint_index >= 0 && l->joint_index < kJointMatrices &&
        gJointMatrices[l->joint_index] != nullptr) {
        Render_BeginDraw(node->layer, gJointMatrices[l->joint_index]);
        Render_DrawList(l->list, (node->option >> 2) & 1);
    }
    Scene_DrawChildren(node);
}

void Scene_DrawMaterial(GraphNode* node) {
    const auto* m = reinterpret_cast<MaterialNode*>(node);
    uint32_t color = m->combine_index == 1 ? 0xFFFFFFFFu : m->color;
    if (const ModelObject* o = gSceneCurrentObject; o != nullptr) {
        uint32_t tinted = color & 0xFFu;
        // Multiplies the three colour channels by the object's tint and leaves the low byte, the
        // alpha, alone. A channel of 200 with a tint of 128 becomes 200 * 128 / 255 = 100.
        for (int shift = 8; shift < 32; shift += 8) {
            const uint32_t c = (color >> shift) & 0xFF;
            const uint32_t t = (o->tint >> shift) & 0xFF;
            tinted |= ((c * t) / 255) << shift;
        }
        color = tinted;
    }
    const SkeletonNode* skeleton = gSceneCurrentSkeleton;
    const TextureRecord* texture = nullptr;
    const PaletteRecord* palette = nullptr;
    uint64_t textures = 0;
    if (skeleton != nullptr) {
        textures = Host(skeleton->textures);
        if (m->texture_index >= 0 && textures != 0) {
            texture = static_cast<const TextureRecord*>(
                dl_resolve_array_element(textures, uint32_t(m->texture_index), sizeof(TextureRecord)));
        }
        if (m->palette_index >= 0 && skeleton->palettes != nullptr) {
            palette = static_cast<const PaletteRecord*>(
                dl_resolve_array_element(Host(skeleton->palettes), uint32_t(m->palette_index), sizeof(PaletteRecord)));
        }
    }
    // The lookup may swap the pointer for an animated texture; the static one is passed in as the
    // starting value. The const_cast only suits the call's signature, as nothing here writes
    // through it.
    void* animated = const_cast<TextureRecord*>(texture);
    TexAnimStack_LookupTexture(&animated, textures, m->tex_anim_channel);
    Render_SetMaterial(m->combine_index, color, static_cast<const TextureRecord*>(animated), palette, m->list);
    Scene_DrawChildren(node);
}

void Scene_DrawShadow(GraphNode* node) {
    ModelObject* o = gSceneCurrentObject;
    if (o == nullptr) {
        return;
    }
    const auto* shadow = reinterpret_cast<ShadowNode*>(node);
    // Room for two 16-byte commands: the shadow's colour, then a branch or an end.
    auto* list = static_cast<Gfx*>(Gfx_AllocListTail(32));
    const float* t = gMatrixStack.levels[gMatrixStack.index][3];
    // Added even when the shadow itself is not drawn, because the option check comes later. The
    // count limit and the search keep the list bounded and free of a second entry 100.
    if (o->attach_count < 12 && Obj3D_FindAttachPoint(o, 100, nullptr) == nullptr) {
        Obj3D_AddAttachPoint(100);
    }
    const Vec3f ground = {t[0], 0.0f, t[2]};
    if ((o->node.option & 0x40) == 0 || list == nullptr) {
        return;
    }
    Vec3f axes;
    Mtx_GetRowLengths(gMatrixStack.levels[gMatrixStack.index], &axes);
    // Shrinks and fades the shadow with height: 1.0 at height 0, 0.7 at 300 and 0.5 from 500 up.
    // Below the ground the value is held at 1.0.
    float fade = 1.0f + t[1] / -1000.0f;
    fade = fade < 0.5f ? 0.5f : (fade > 1.0f ? 1.0f : fade);
    MtxF aligned;
    Vec3f up = {0.0f, 1.0f, 0.0f};
    Mtx_AlignToDirection(aligned, &up, &ground, o->rotation.y);
    const Vec3f factors = {axes.x * float(shadow->width) / 100.0f * fade, axes.y,
                           axes.z * float(shadow->depth) / 100.0f * fade};
    MtxF m;
    Mtx_ScaleRows(m, aligned, &factors);
    if (!MtxStack_PushRaw(m, nullptr)) {
        return;
    }
    list[0].w0 = 0xFB000000u;
    // The alpha runs from 120 on the ground down to 60 at the lowest fade.
    list[0].w1 = uint32_t(int32_t(fade * 120.0f)) & 0xFFu;
    const uint64_t target =
        Host(dl_resolve_display_list(Seg_ToPointer(shadow->list_choice != 0 ? 0x01000D08u : 0x01000C80u)));
    // The branch does not return, so no end command is needed after it. When the list cannot be
    // resolved an end command is written instead, so the two-command list always terminates.
    if (target != 0) {
        list[1].w0 = 0xDE010000u;
        list[1].w1 = target;
    } else {
        list[1].w0 = 0xDF000000u;
        list[1].w1 = 0;
    }
    Render_BeginDraw((o->node.option & 2) != 0 ? 7 : 6, gMatrixStack.fixed[gMatrixStack.index]);
    Emit(0xF8000000u, 0xFFFFFF00u);
    Emit(0xFA000000u + o->fade, 0xFFFFFFFFu);
    Render_DrawList(Host(list), 1);
    Scene_DrawChildren(node);
    MtxStack_Pop();
}

// The pointing hand: one model that glides to what a page points at, bobs while it rests and can
// fly off to the left.
#include "fragments/minigame_hub/minigame_hub.h"
#include "fragments/minigame_library/mg_sprite.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/sprite.h"
#include "kernel/heap.h"
#include "models/geo.h"
#include "models/objects.h"
#include "models/scene_draw.h"
#include "models/render_layers.h"
#include "models/scene_graph.h"

// Keeps a single hand model behind one global pointer, which Init sets and the other functions
// check for null. Show, Hide, MoveTo and FlyOff only change flags, the target and the tween; Step,
// run by Update through a pool of one actor, turns them into a position and switches the model's
// node on or off. Show has to come before MoveTo, which ignores a hidden hand. DrawHook adds the
// texture of the current style while the model is drawn.
MgHubPointer* gMgHubPointer;

namespace {

constexpr uint32_t kShown = 0x1;
// Set by FlyOff and cleared only by Show: it blocks MoveTo and tells Step to hide the hand once
// the flight is over.
constexpr uint32_t kFlownOff = 0x2;
constexpr uint32_t kClock = 0x4;
constexpr int32_t kHandSprite = 361;

int32_t DrawHook(int32_t event, GraphNode*) {
    MgHubPointer* hand = gMgHubPointer;
    if (event != 5 || hand == nullptr) {
        return 0;
    }
    // Style 1 has its own picture; any other style falls back to look 0.
    const int32_t look = hand->style == 1 ? 1 : 0;
    if (hand->look_image[look] != nullptr && hand->look_list[look] != nullptr) {
        // The look's texels as they are (the model's own lists set no combiner).
        Gfx_Append(&gGfxWritePos, 0xE7000000u, 0);
        Gfx_Append(&gGfxWritePos, 0xFCFFFFFFu, 0xFFFCF238u);
        Gfx_Append(&gGfxWritePos, 0xDB06003Cu, reinterpret_cast<uint64_t>(Sprite_GetPixels(hand->look_image[look])));
        Gfx_Append(&gGfxWritePos, 0xDE000000u, reinterpret_cast<uint64_t>(hand->look_list[look]));
    }
    Render_ApplyMaterial();
    return 0;
}

void Step() {
    MgHubPointer* hand = gMgHubPointer;
    MgActor* a = gMgCurrentActor;
    if (hand == nullptr || a == nullptr) {
        return;
    }
    ModelObject& m = a->model;
    if ((hand->flags & kShown) == 0) {
        m.node.flags &= ~kNodeActive;
        return;
    }
    Vec3f position = m.position;
    Vec3f scale = m.scale;
    Vec3s angles = m.rotation;
    const uint32_t flags = MgTween_Step(&hand->move, &position, &scale, &angles);
    // Only the position is taken from the tween; scale and angles stay in the local copies.
    // Zeroing frames here makes the bob start near its middle after the glide.
    if ((flags & kMgTweenMoving) != 0) {
        hand->frames = 0;
        m.position = position;
        m.node.flags |= kNodeActive;
        return;
    }
    if ((hand->flags & kFlownOff) != 0) {
        hand->flags &= ~kShown;
        hand->target = nullptr;
        m.node.flags &= ~kNodeActive;
        return;
    }
    // The bob advances 15 degrees a frame, a full swing in 24 frames. 360 frames are 15 whole
    // turns, so the remainder keeps the float small without a jump.
    const float s = Math_Sin(uint16_t(MgAngle_FromFloat(float((hand->frames % 360) * 15))));
    hand->bob = hand->style == 1 ? Vec3f{5 * s, -5 * s, 0} : Vec3f{5 * s, 0, 0};
    if (hand->target != nullptr) {
        const ModelObject& t = hand->target->model;
        m.position = {t.position.x + hand->offset.x + hand->bob.x, t.position.y + hand->offset.y + hand->bob.y,
                      t.position.z + hand->offset.z + hand->bob.z};
        m.rotation = t.rotation;
        m.node.flags |= kNodeActive;
    } else {
        m.position = {hand->offset.x + hand->bob.x, hand->offset.y + hand->bob.y, hand->offset.z + hand->bob.z};
        m.node.flags &= ~kNodeActive;
    }
}

}  // namespace

void MgHubPointer_Init(MgHubPointer* hand) {
    gMgHubPointer = hand;
    hand->flags = kClock;
    hand->style = 0;
    hand->target = nullptr;
    hand->frames = 0;
    hand->offset = {0, 0, 0};
    hand->bob = {0, 0, 0};
    Sprite_LoadFile(kHandSprite);
    GraphNode_InitGroup(nullptr, &hand->root);
    hand->scene = nullptr;
    hand->model = nullptr;
    if (HeapArena* arena = MgHeap_CreateFreeArena()) {
        // Four zero words mean there is no scene to build; Draw then does nothing.
        if ((gMgHubHandSceneGeo[0] | gMgHubHandSceneGeo[1] | gMgHubHandSceneGeo[2] | gMgHubHandSceneGeo[3]) != 0) {
            hand->scene = Geo_BuildGraph(arena, reinterpret_cast<uint64_t>(gMgHubHandSceneGeo));
        }
        hand->model = MgHub_BuildModel(arena, gMgHubHandGeo, DrawHook);
        if (hand->scene != nullptr) {
            MgHub_LinkUnderLayers(hand->scene, arena, &hand->root);
        }
        Heap_TrimArena(arena);
    }
    for (int k = 0; k < 2; k++) {
        hand->look_image[k] = Sprite_Get(kHandSprite, k + 1);
        hand->look_list[k] = MgSprite_MakeDisplayList(hand->look_image[k], kMgSpriteSegmentAddress);
    }
    // One slot only, so the actor spawned below is hand->slot, which MoveTo and FlyOff use
    // directly.
    MgActorPool_InitWithRoot(&hand->root, &hand->actors, &hand->slot, 1);
    hand->slot.data = hand;
    if (MgActor* a = MgActor_Spawn(&hand->actors, Step)) {
        Obj3D_Init(&a->model, 0, -1, hand->model);
        a->model.node.flags &= ~kNodeActive;
        const Vec3f one{1, 1, 1};
        MgTween_Init(&hand->move, &a->model.position, &one, &a->model.rotation);
    }
}

void MgHubPointer_Show() {
    if (MgHubPointer* hand = gMgHubPointer) {
        hand->flags = (hand->flags | kShown) & ~kFlownOff;
    }
}

void MgHubPointer_Hide() {
    if (MgHubPointer* hand = gMgHubPointer) {
        // Neither the tween nor kFlownOff is touched, and the node is switched off at the next
        // Step.
        hand->flags &= ~kShown;
        hand->target = nullptr;
    }
}

void MgHubPointer_SetStyle(int32_t style) {
    if (MgHubPointer* hand = gMgHubPointer) {
        hand->style = style;
    }
}

void MgHubPointer_MoveTo(MgActor* actor, float dx, float dy, float dz, int32_t frames) {
    MgHubPointer* hand = gMgHubPointer;
    if (hand == nullptr || actor == nullptr || (hand->flags & kShown) == 0 || (hand->flags & kFlownOff) != 0) {
        return;
    }
    ModelObject& m = hand->slot.model;
    // The first target is taken without a glide, and only here is the offset stored; later targets
    // reuse it. Hide clears the target, so the next MoveTo after Hide and Show lands here again.
    if (hand->target == nullptr) {
        hand->target = actor;
        m.position = actor->model.position;
        hand->offset = {dx, dy, dz};
        hand->frames = 0;
        return;
    }
    // Lets a caller repeat the call every frame without restarting the glide.
    if (hand->target == actor) {
        return;
    }
    hand->target = actor;
    const Vec3f& t = actor->model.position;
    MgTween_MoveTo(&hand->move, &m.position, t.x + hand->offset.x, t.y + hand->offset.y, t.z + hand->offset.z,
                   frames, 0);
}

void MgHubPointer_FlyOff() {
    MgHubPointer* hand = gMgHubPointer;
    if (hand == nullptr) {
        return;
    }
    ModelObject& m = hand->slot.model;
    MgTween_MoveTo(&hand->move, &m.position, m.position.x - 520, m.position.y, m.position.z, 15, kMgTweenCueMove);
    // Step must still see kShown to run the flight, so clearing that flag is left to Step.
    hand->flags |= kFlownOff;
}

void MgHubPointer_StartCount() {
    if (gMgHubPointer != nullptr) {
        gMgHubPointer->flags |= kClock;
    }
}

void MgHubPointer_StopCount() {
    if (gMgHubPointer != nullptr) {
        // With the clock stopped the resting bob holds its phase.
        gMgHubPointer->flags &= ~kClock;
    }
}

bool MgHubPointer_IsIdle() {
    return gMgHubPointer == nullptr || (gMgHubPointer->move.flags & kMgTweenMoving) == 0;
}

bool MgHubPointer_IsSettled() {
    const MgHubPointer* hand = gMgHubPointer;
    if (hand == nullptr || (hand->move.flags & kMgTweenMoving) == 0) {
        return true;
    }
    // Past the middle: with a 6-frame glide, frame 3 gives 6 > 6, false, and frame 4 gives true.
    return hand->move.move_frame * 2 > hand->move.move_length;
}

void MgHubPointer_Update() {
    MgHubPointer* hand = gMgHubPointer;
    if (hand == nullptr) {
        return;
    }
    MgActor_UpdateAll(&hand->actors);
    if ((hand->flags & kClock) != 0) {
        // 0xFFFFFF00 is 360 * 11930464, so the reset to 0 meets the bob at the same phase.
        hand->frames = hand->frames >= 0xFFFFFF00u ? 0 : hand->frames + 1;
    }
}

void MgHubPointer_Draw() {
    MgHubPointer* hand = gMgHubPointer;
    if (hand != nullptr && hand->scene != nullptr) {
        Scene_DrawRoot(hand->scene);
    }
}

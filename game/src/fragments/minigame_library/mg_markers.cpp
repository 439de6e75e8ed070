// The player-marker set: a colour cycling through the library's 32-entry palette, 3D markers that
// follow their players' models and the 2D marker for HUDs; a player's marker shows only while its
// AT_GOAL flag is set.
#include <cmath>

#include "data/minigame.h"
#include "fragments/minigame_library/mg_commands.h"
#include "fragments/minigame_library/mg_pages.h"
#include "fragments/minigame_library/mg_sprite.h"
#include "game_link.h"
#include "graphics/sprite.h"
#include "graphics/texture.h"
#include "kernel/heap.h"
#include "models/objects.h"
#include "models/render_layers.h"

using namespace MgCommands;

namespace {

constexpr int32_t kMarkerSprite = 372;

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
int32_t RoundHalfAway(float v) {
    return int32_t(std::lround(v));
}

// The range test has to come before the index into players, which is used here for 0 to 3 only. A
// missing set or context counts as not at the goal, so callers need no null checks of their own.
bool AtGoal(const MgMarkerSet* set, int32_t player) {
    return set != nullptr && set->context != nullptr && player >= 0 && player < 4 &&
           (set->context->players[player].flags & kMgAtGoal) != 0;
}

}  // namespace

void MgMarker_Init(MgMarkerSet* set, MgContext* context, GraphNode* root) {
    set->context = context;
    set->count = 0;
    set->graph = nullptr;
    set->slots = nullptr;
    set->records = nullptr;
    set->list = nullptr;
    set->colour[0] = gMgMarkerPalette[0];
    set->colour[1] = gMgMarkerPalette[1];
    set->colour[2] = gMgMarkerPalette[2];
    set->colour[3] = 255;
    Sprite_LoadFile(kMarkerSprite);
    // Without a root, slots stays null. MgMarker_Update tests that before it touches the pool,
    // which is not set up on this path.
    if (root == nullptr) {
        return;
    }
    set->list = MgSprite_MakeDisplayList(Sprite_Get(kMarkerSprite, 0), kMgSpriteSegmentAddress);
    // The marker's geo layout has no known place in the library's data: the set has no graph and
    // spawns no 3D markers; its colour and the 2D markers work.
    set->slots = static_cast<MgActor*>(Heap_Alloc(sizeof(MgActor) * 4, 0));
    set->records = static_cast<MgMarkerRecord*>(Heap_Alloc(sizeof(MgMarkerRecord) * 4, 0));
    if (set->slots == nullptr || set->records == nullptr) {
        set->slots = nullptr;
        return;
    }
    MgActorPool_InitWithRoot(root, &set->pool, set->slots, 4);
    for (int k = 0; k < 4; k++) {
        // Each slot gets a fixed record through its data pointer, so MgMarker_Spawn finds a record
        // from whichever slot the pool hands out. The player number k is only a starting value;
        // Spawn overwrites it.
        set->records[k] = {k, nullptr, set};
        set->slots[k].data = &set->records[k];
    }
}

void MgMarker_Spawn(MgMarkerSet* set, int32_t player, ModelObject* anchor) {
    if (set->graph == nullptr || set->slots == nullptr) {
        return;
    }
    MgActor* a = MgActor_Spawn(&set->pool, nullptr);
    if (a == nullptr) {
        return;
    }
    auto* record = static_cast<MgMarkerRecord*>(a->data);
    Obj3D_Detach(&a->model);
    Obj3D_Init(&a->model, 0, -1, set->graph);
    // The node carries the record as its callback value; both marker callbacks read player, anchor
    // and set from there. The anchor is kept as a pointer, so it must outlive the marker.
    GraphNode_SetCallback(&a->model.node, reinterpret_cast<uint64_t>(&MgMarker_FollowCallback),
                          reinterpret_cast<uint64_t>(record));
    record->player = player;
    record->anchor = anchor;
}

void MgMarker_StepColor(MgMarkerSet* set) {
    // With 32 entries of 8 frames the cycle repeats after 256 counts; count 20 lies halfway
    // between entries 2 and 3.
    MgColor_CyclePalette(set->colour, gMgMarkerPalette, 32, set->count, 8);
}

void MgMarker_Update(MgMarkerSet* set) {
    // Only the count stops during a pause. The colour is still computed, from an unchanged count,
    // and the actors are still updated.
    if (MgPause_IsPaused() == 0) {
        set->count += 1;
    }
    MgMarker_StepColor(set);
    if (set->slots != nullptr) {
        MgActor_UpdateAll(&set->pool);
    }
}

int32_t MgMarker_FollowCallback(int32_t event, GraphNode* node) {
    if (event != 2 || node == nullptr) {
        return 0;
    }
    // The cast relies on node being the first member of ModelObject.
    auto* model = reinterpret_cast<ModelObject*>(node);
    const auto* record = reinterpret_cast<const MgMarkerRecord*>(node->callback_value);
    if (record == nullptr || record->anchor == nullptr) {
        return 0;
    }
    model->position = record->anchor->position;
    model->scale = record->anchor->scale;
    model->rotation = record->anchor->rotation;
    // The set's current colour is copied on each follow event, so the marker keeps pace with the
    // palette cycle; MgMarker_DrawCallback later uses this tint as its environment colour.
    model->tint = Rgba(record->set->colour);
    return 0;
}

int32_t MgMarker_DrawCallback(int32_t event, GraphNode*) {
    const ModelObject* o = gSceneCurrentObject;
    if (event != 5 || o == nullptr) {
        return 0;
    }
    const auto* record = reinterpret_cast<const MgMarkerRecord*>(o->node.callback_value);
    if (record == nullptr || !AtGoal(record->set, record->player)) {
        return 0;
    }
    Combine(0xFCFF9BFFu, 0xFFFEFE38u);
    Env(o->tint);
    // The sprite's pixel address is emitted ahead of the list, because MgMarker_Init built that
    // list against kMgSpriteSegmentAddress and not against the pixels.
    Emit(0xDB06003Cu, reinterpret_cast<uint64_t>(Sprite_GetPixels(Sprite_Get(kMarkerSprite, 0))));
    if (record->set->list != nullptr) {
        Emit(0xDE000000u, reinterpret_cast<uint64_t>(record->set->list));
    }
    Render_ApplyMaterial();
    return 0;
}

void MgMarker_DrawSprite(MgMarkerSet* set, int32_t player, int32_t x, int32_t y, float scale_x, float scale_y) {
    SpriteImage* image = Sprite_Get(kMarkerSprite, 0);
    // A zero scale must leave here, since the texture steps below divide by it.
    if (!AtGoal(set, player) || image == nullptr || scale_x == 0 || scale_y == 0) {
        return;
    }
    CallList(kSpriteSetup);
    Emit(0xE200001Cu, 0x00504240u);  // the 29 bits from bit 3
    Sprite_LoadTexture(image);
    Combine(0xFCFF9BFFu, 0xFF36FF7Fu);
    Env(Rgba(set->colour));
    // The offsets grow with the scale so that the same texel stays on (x, y). At scale 2 the
    // corner lies 12 left and 8 up, the rectangle doubles, and the texture step halves from 1024
    // to 512.
    Gfx_TexRect(x - RoundHalfAway(6 * scale_x), y - RoundHalfAway(4 * scale_y),
                RoundHalfAway(float(image->width) * scale_x), RoundHalfAway(float(image->height) * scale_y), 0, 0,
                RoundHalfAway(1024.0f / scale_x), RoundHalfAway(1024.0f / scale_y), 0);
    CallList(kSpriteClose);
}

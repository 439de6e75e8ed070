// The box dash's models: the prizes', pickups', blast's and smoke's graphs (one a file, shown by the
// pools' actors through link nodes of their own), the box's, and each player's creature in its
// colour, taken in turn by the player's pre-game model on the page and its play model on the ring.
//
// The first geos of files 151 (bomb), 216 (coin pile), 211 (coin), 209 and 213 (the 1000 and 500
// prizes), 203 and 204 (the blast's ring and sparks), 207 (smoke) and 150 (the box), one graph a
// file; the box, the prizes and the effects' actors carry no animations of their files (a link node
// shows a graph, not its animations). Each player's creature is file 143 loaded again and built in
// the player's colour in an arena of its own; its pre-game model sits under the page's root (its
// column, scale 1/6, height 50, animation 0; animation 7 while the page fades out), its play model
// in the scene from the play's start (scale 1/6, the player callback placing and turning it and
// setting its colour word, darkened while thrown out). The box's model: scale 0.5, animation 1 from
// frame 30. A replay gives the creatures back to the page's models.
#include <algorithm>

#include "fragments/box_dash/box_dash.h"
#include "fragments/minigame_library/mg_colour.h"
#include "fragments/minigame_library/mg_graph.h"
#include "fragments/minigame_library/mg_intro.h"
#include "fragments/minigame_library/mg_intro_objects.h"
#include "fragments/minigame_library/mg_sprite.h"
#include "kernel/heap.h"
#include "libultra/gu.h"
#include "models/animation.h"
#include "models/model.h"
#include "models/objects.h"

BoxDashModels gBoxDashModels;
ModelObject gBoxDashPlayerModels[4], gBoxDashPreGameModels[4], gBoxDashBoxModel;

namespace {

// The link nodes of the model pools' actors, slot by slot.
LinkNode g_prize_links[3], g_pickup_links[39], g_blast_links[10], g_smoke_links[33];

struct PoolLinks {
    MgActorPool* pool;
    LinkNode* links;
    int32_t count;
};

LinkNode* LinkOf(const MgActor* a) {
    const PoolLinks pools[] = {{&gBoxDashPrizes, g_prize_links, 3},
                               {&gBoxDashPickups, g_pickup_links, 39},
                               {&gBoxDashBlasts, g_blast_links, 10},
                               {&gBoxDashSmoke, g_smoke_links, 33}};
    for (const PoolLinks& p : pools) {
        const MgActor* slots = p.pool->slots;
        if (slots != nullptr && a >= slots && a < slots + std::min(p.count, p.pool->capacity)) {
            return &p.links[a - slots];
        }
    }
    return nullptr;
}

// The object takes the graph (kept detached without one).
bool Give(ModelObject& o, GraphNode* graph, int32_t file) {
    Obj3D_Detach(&o);
    if (graph == nullptr) {
        return false;
    }
    Obj3D_Init(&o, 0, file, graph);
    return true;
}

void Unlink(GraphNode* parent, ModelObject& o) {
    if (o.node.next != nullptr && o.node.prev != nullptr) {
        GraphNode_Unlink(parent, &o.node);
    }
    o = {};
}

}  // namespace

void BoxDash_BuildFileModels(HeapArena* arena) {
    gBoxDashModels = {};
    if (arena == nullptr) {
        return;
    }
    for (int32_t m = 0; m < kBoxDashModelCount; m++) {
        gBoxDashModels.files[m] = MgGraph_BuildFirstGeo(arena, kBoxDashModelFiles[m]);
    }
}

void BoxDash_BuildCreatures() {
    for (int32_t p = 0; p < 4; p++) {
        // Loaded again for each player: the colour is put into the file's own colours.
        ModelArchive_LoadFile(kBoxDashCreatureFile);
        HeapArena* arena = MgGraph_NewFreeArena();
        if (arena == nullptr) {
            continue;
        }
        const int32_t colour = MgCtx_GetPlayerCreatureColor(gBoxDash.context, 11, p);
        gBoxDashModels.creature[p] =
            static_cast<GraphNode*>(ModelArchive_BuildFirstGeoTinted(arena, kBoxDashCreatureFile, colour));
        Heap_TrimArena(arena);
    }
}

void BoxDash_AddModels() {
    for (int32_t p = 0; p < 4; p++) {
        ModelObject& o = *Scene_AddObject(&gBoxDashPlayerModels[p]);
        GraphNode_SetCallback(&o.node, reinterpret_cast<uint64_t>(&BoxDash_PlayerCallback), uint64_t(p));
        o.scale = {1 / 6.0f, 1 / 6.0f, 1 / 6.0f};
        Scene_AddObjectTo(&gBoxDashPreGameModels[p], &gMgIntroRoot);
        BoxDash_SetUpPreGameModel(p);
    }
    Scene_AddObject(&gBoxDashBoxModel);
    gBoxDashBoxModel.scale = {0.5f, 0.5f, 0.5f};
}

void BoxDash_SetUpPreGameModel(int32_t p) {
    ModelObject& o = gBoxDashPreGameModels[p & 3];
    Vec3f place{};
    MgHud_PlacePlayerIcon(&place, p & 3);
    o.position = {place.x, 50, place.z};
    o.scale = {1 / 6.0f, 1 / 6.0f, 1 / 6.0f};
    if (Give(o, gBoxDashModels.creature[p & 3], kBoxDashCreatureFile)) {
        Obj3D_SetAnimation(&o, 0);
        Anim_SetFrame(&o, int32_t(guRandom() % 30));
    }
}

void BoxDash_StepPreGameModels() {
    for (ModelObject& o : gBoxDashPreGameModels) {
        if (o.node.first_child == nullptr) {
            continue;
        }
        if (o.anim.id != 7) {
            Obj3D_SetAnimation(&o, 7);
        }
        if (Anim_GetNextFrame(&o) == 1) {
            Anim_SetFrame(&o, int32_t(guRandom() % 6));
        }
    }
    MgIntro_StepObjectAnimations(gBoxDashPreGameModels, 4);
}

void BoxDash_GivePlayModels() {
    for (int32_t p = 0; p < 4; p++) {
        Obj3D_Detach(&gBoxDashPreGameModels[p]);
        Give(gBoxDashPlayerModels[p], gBoxDashModels.creature[p], kBoxDashCreatureFile);
    }
    if (Give(gBoxDashBoxModel, gBoxDashModels.files[kBoxDashBox], kBoxDashModelFiles[kBoxDashBox])) {
        Obj3D_SetAnimation(&gBoxDashBoxModel, 1);
        Anim_SetFrame(&gBoxDashBoxModel, 30);
        Obj3D_SetTexAnim(&gBoxDashBoxModel, 0);
    }
}

void BoxDash_DetachPlayModels() {
    for (ModelObject& o : gBoxDashPlayerModels) {
        Obj3D_Detach(&o);
    }
    Obj3D_Detach(&gBoxDashBoxModel);
}

void BoxDash_EndModels() {
    // The objects are the game's own, but their graphs lay in the popped region: out of the roots.
    for (int32_t p = 0; p < 4; p++) {
        Unlink(&gSceneRoot1, gBoxDashPlayerModels[p]);
        Unlink(&gMgIntroRoot, gBoxDashPreGameModels[p]);
    }
    Unlink(&gSceneRoot1, gBoxDashBoxModel);
    gBoxDashModels = {};
}

void BoxDash_ShowModel(MgActor* a, BoxDashModel model) {
    LinkNode* link = a != nullptr ? LinkOf(a) : nullptr;
    if (link == nullptr) {
        return;
    }
    Obj3D_Detach(&a->model);
    if (model < 0 || model >= kBoxDashModelCount) {
        return;
    }
    a->model.model = int16_t(kBoxDashModelFiles[model]);
    GraphNode* graph = gBoxDashModels.files[model];
    if (graph == nullptr) {
        return;
    }
    GraphNode_InitLink(nullptr, link, graph);
    Obj3D_Init(&a->model, 0, kBoxDashModelFiles[model], &link->node);
}

int32_t BoxDash_PlayerCallback(int32_t event, GraphNode* node) {
    if (node == nullptr) {
        return 0;
    }
    auto* o = reinterpret_cast<ModelObject*>(node);
    const int32_t p = int32_t(node->callback_value & 3);
    const BoxDashGame& g = gBoxDashGame;
    o->tint = g.player_state[p] == 16 && g.radius[p] != 180.0f ? 0x0000009Fu : 0xFFFFFF00u;
    if (event == 2) {
        o->position.x = g.pos[p].x;
        o->position.z = g.pos[p].z;
        o->rotation.y = g.facing[p];
    }
    return 0;
}

// The drop-timing game's 3D stage: the window's stage layout with its camera node following the
// game's camera words, and the players' creatures as host objects whose poses run on their
// animations.
#include <algorithm>

#include "data/minigame.h"
#include "fragments/drop_timing/drop_timing.h"
#include "fragments/minigame_library/mg_colour.h"
#include "game_link.h"
#include "kernel/heap.h"
#include "libultra/gu.h"
#include "models/animation.h"
#include "models/geo.h"
#include "models/model.h"
#include "models/objects.h"
#include "models/scene_draw.h"
#include "models/scene_graph.h"
#include "port/address/address.h"

ModelObject gFallTimingCreatureObjects[4];

namespace {

constexpr uint32_t kStageLayout = 0x8650D1E8;

struct Scene {
    GraphNode* stage;
    GraphNode* creatures[4];
};
Scene g_scene;

HeapArena* NewArena() {
    return Heap_CreateArena(uint32_t(std::max(Heap_GetFreeSize(), 0)), 0);
}

}  // namespace

void FallTiming_BuildScene() {
    g_scene = {};
    HeapArena* arena = NewArena();
    const auto* first = reinterpret_cast<const uint8_t*>(Seg_ToPointer(kStageLayout));
    if (arena != nullptr && first != nullptr && (first[0] | first[1] | first[2] | first[3]) != 0) {
        g_scene.stage = Geo_BuildGraph(arena, kStageLayout);
    }
    if (g_scene.stage != nullptr) {
        if (CameraNode* camera = GraphNode_FindCamera(g_scene.stage)) {
            GraphNode_SetCallback(&camera->node, reinterpret_cast<uint64_t>(&FallTiming_SetCamera), 0);
        }
    }
    for (int32_t i = 0; i < 4; i++) {
        if (arena != nullptr) {
            Heap_TrimArena(arena);
        }
        const int32_t model = gFallTimingPlayers[i].creature_model;
        ModelArchive_LoadFile(model);
        arena = NewArena();
        if (arena != nullptr) {
            g_scene.creatures[i] = static_cast<GraphNode*>(ModelArchive_BuildFirstGeoTinted(
                arena, model, MgCtx_GetPlayerCreatureColor(gFallTimingContext, 2, i)));
        }
    }
    if (arena != nullptr) {
        Heap_TrimArena(arena);
    }
}

void FallTiming_EndScene() {
    g_scene = {};
}

void FallTiming_AddCreatures() {
    for (int32_t j = 0; j < 4; j++) {
        ModelObject& c = *Scene_AddObject(&gFallTimingCreatureObjects[j]);
        c.position = {gFallTimingLocal.creature_x[j], float(gFallTimingGroundY[0]), -35};
        c.scale = {0.25f, 0.25f, 0.25f};
    }
}

void FallTiming_GiveCreatureModels() {
    for (int32_t i = 0; i < 4; i++) {
        ModelObject& c = gFallTimingCreatureObjects[i];
        if (g_scene.creatures[i] == nullptr) {
            continue;
        }
        Obj3D_Detach(&c);
        Obj3D_Init(&c, 0, gFallTimingPlayers[i].creature_model, g_scene.creatures[i]);
        Obj3D_SetTexAnim(&c, 0);
        Obj3D_SetAnimation(&c, 0);
        Anim_SetFrame(&c, 15 + int32_t(guRandom() % 15));
    }
}

void FallTiming_PlayCreature(int32_t player, int32_t n) {
    ModelObject& c = gFallTimingCreatureObjects[player & 3];
    if (c.node.first_child != nullptr) {
        Obj3D_SetAnimation(&c, n);
        Anim_SetFrame(&c, 0);
    }
}

bool FallTiming_CreatureFinished(int32_t player) {
    const ModelObject& c = gFallTimingCreatureObjects[player & 3];
    return c.anim.header == nullptr || Anim_IsFinished(&c);
}

int32_t FallTiming_SetCamera(int32_t, GraphNode* node) {
    if (node != nullptr) {
        auto* camera = reinterpret_cast<CameraNode*>(node);
        const FallTimingState& s = gFallTimingState;
        const float y = gFallTimingCameraY[0];
        Camera_SetPerspective(camera, 45.0f, 100.0f, 12800.0f);
        Camera_LookAt(camera, s.camera_eye_x, y, s.camera_eye_z, 0, y, 0, 0);
    }
    return 0;
}

void FallTiming_DrawStage() {
    if (g_scene.stage != nullptr) {
        Scene_DrawRoot(g_scene.stage);
    }
}

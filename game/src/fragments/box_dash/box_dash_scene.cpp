// The box dash's scene: the background picture (file 44 of ROM-table archive 8), the stage graph
// from the window's layout with the game's camera on its camera node and the library's scene root
// (the tags) drawn beside the first scene root (the puffs), the shadow's (one for each shadow),
// glow's and round sign's graphs with their materials on their display-list nodes, and the frame's
// scene drawing.
//
// The stage layout lies at 0x86B0D9A8. The shadows (one graph a slot), the glow and the round sign
// take the window's layouts with their materials on the layouts' display-list nodes. Every frame
// draws the background, then the stage (the scene frame advancing unless paused).
#include <algorithm>

#include "fragments/box_dash/box_dash.h"
#include "fragments/minigame_library/mg_graph.h"
#include "fragments/minigame_library/mg_sprite.h"
#include "graphics/texture.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "models/geo.h"
#include "models/objects.h"
#include "models/scene_draw.h"
#include "models/scene_graph.h"
#include "host/address/address.h"

namespace {

constexpr uint32_t kStageLayout = 0x86B0D9A8;
constexpr uint32_t kShadowLayout = 0x86B0D18C;
constexpr uint32_t kGlowLayout = 0x86B0D1C0;
constexpr uint32_t kSignLayout = 0x86B0D88C;
constexpr int32_t kBackgroundFile = 44;

const void* g_background;
LinkNode g_library_link;

// A graph with its material on its display-list node.
GraphNode* BuildWithMaterial(HeapArena* arena, uint32_t layout, GraphCallback material) {
    GraphNode* graph = MgGraph_BuildLayout(arena, layout);
    MgGraph_SetListCallback(graph, material);
    return graph;
}

}  // namespace

void BoxDash_LoadBackground() {
    g_background = Archive_GetRomt8File(kBackgroundFile);
}

void BoxDash_BuildScene() {
    gBoxDash.stage = nullptr;
    HeapArena* arena = MgHeap_CreateFreeArena();
    GraphNode* stage = MgGraph_BuildLayout(arena, kStageLayout);
    for (GraphNode*& shadow : gBoxDash.shadow_graph) {
        shadow = BuildWithMaterial(arena, kShadowLayout, BoxDash_ShadowMaterial);
    }
    gBoxDash.glow_graph = BuildWithMaterial(arena, kGlowLayout, BoxDash_GlowMaterial);
    gBoxDash.sign_graph = BuildWithMaterial(arena, kSignLayout, BoxDash_RoundSignMaterial);
    BoxDash_BuildFileModels(arena);
    if (arena != nullptr) {
        Heap_TrimArena(arena);
    }
    if (stage == nullptr) {
        return;
    }
    if (CameraNode* camera = GraphNode_FindCamera(stage)) {
        GraphNode_SetCallback(&camera->node, reinterpret_cast<uint64_t>(&BoxDash_CameraCallback), 0);
    }
    // The library's scene root (the tags) has no place in the window: it is drawn right after the
    // first scene root (the puffs).
    MgGraph_LinkBeside(stage, &gSceneRoot1, &g_library_link, &gMgSceneRoot);
    gBoxDash.stage = stage;
}

void BoxDash_DrawScene(bool step) {
    if (g_background != nullptr) {
        Gfx_DrawBackground(g_background);
    }
    if (step) {
        Scene_NextFrame();
    }
    if (gBoxDash.stage != nullptr) {
        Scene_DrawRoot(gBoxDash.stage);
    }
}

void BoxDash_EndScene() {
    gBoxDash.stage = nullptr;
    g_background = nullptr;
}

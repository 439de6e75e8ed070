// The lane race's drawn scene: the graphs of the scene layout, the backdrop, the gate set, the
// course objects by kind, the boost effect, the shadow, the markers, the rival indicators, the lane
// flags, the four lane floors and the runners' tinted models (shown by the runners and the HUD
// icons), built once at set-up; the scene objects that show the rules' objects (each with a link
// node of its own, so that objects of one kind share its graph) and the actor pools of the flags,
// markers and indicators.
//
// The scene layout lies at 0x8670BE8C, its camera node taking LaneRace_UpdateCamera, the library's
// scene root drawn beside its default object root. Model files: the course objects 62-70 and 202
// (with the sweeper's and trap's layouts), the backdrop 60, the gate set 132-140, the boost effect
// 188, the runners 109 or 206 (one arena each; the rest in one arena); the shadow, marker,
// indicator and flag layouts and the four lane floors are the layouts the words at 0x8670B970 name.
// As the game ends the icons leave the library's root, which outlives the game. Every frame each
// scene object takes the rules object's place, turn, scale and model (LaneRace_SyncScene); the
// flags, markers and indicators are placed from the rules' actor records.
//
// The callbacks hang on the graphs' display-list nodes: the floors (LaneRace_DrawLaneFloor, value
// the lane), the trap, the sweeper's course texture, the shadow (sprite 307), the marker's arrow
// (sprite 62) and rank, the rival number, the flag's number and the flag's camera-facing turn. Not
// drawn: the library's player markers on the flags.
#include <algorithm>

#include "data/minigame.h"
#include "fragments/minigame_library/mg_colour.h"
#include "fragments/lane_race/lane_race.h"
#include "fragments/minigame_library/mg_actor.h"
#include "fragments/minigame_library/mg_graph.h"
#include "fragments/minigame_library/mg_sprite.h"
#include "game_link.h"
#include "graphics/sprite.h"
#include "kernel/heap.h"
#include "kernel/overlay_variables.h"
#include "models/geo.h"
#include "models/model.h"
#include "models/objects.h"
#include "models/scene_draw.h"
#include "host/address/address.h"

LaneRaceScene gLaneRaceScene;
OVERLAY_VARIABLE("fragment55", gLaneRaceScene);
ModelObject gLaneRaceCourseModels[4][60];
OVERLAY_VARIABLE("fragment55", gLaneRaceCourseModels);
ModelObject gLaneRaceRunnerModels[4];
OVERLAY_VARIABLE("fragment55", gLaneRaceRunnerModels);
ModelObject gLaneRaceShadowModels[4];
OVERLAY_VARIABLE("fragment55", gLaneRaceShadowModels);
ModelObject gLaneRaceEffectModels[4];
OVERLAY_VARIABLE("fragment55", gLaneRaceEffectModels);
ModelObject gLaneRaceFloorModels[4];
OVERLAY_VARIABLE("fragment55", gLaneRaceFloorModels);
ModelObject gLaneRaceBackdropModel;
OVERLAY_VARIABLE("fragment55", gLaneRaceBackdropModel);
ModelObject gLaneRaceGateModels[7];
OVERLAY_VARIABLE("fragment55", gLaneRaceGateModels);
ModelObject gLaneRaceIconModels[4];
OVERLAY_VARIABLE("fragment55", gLaneRaceIconModels);
MgActorPool gLaneRaceFlagPool, gLaneRaceMarkerPool, gLaneRaceRivalPool;
OVERLAY_VARIABLE("fragment55", gLaneRaceFlagPool);
OVERLAY_VARIABLE("fragment55", gLaneRaceMarkerPool);
OVERLAY_VARIABLE("fragment55", gLaneRaceRivalPool);
MgActor gLaneRaceFlagActors[8], gLaneRaceMarkerActors[4], gLaneRaceRivalActors[12];
OVERLAY_VARIABLE("fragment55", gLaneRaceFlagActors);
OVERLAY_VARIABLE("fragment55", gLaneRaceMarkerActors);
OVERLAY_VARIABLE("fragment55", gLaneRaceRivalActors);

namespace {

constexpr uint32_t kSceneLayout = 0x8670BE8C;
constexpr uint32_t kSweeperLayout = 0x8670B7A8, kTrapLayout = 0x8670B70C;
constexpr uint32_t kShadowLayout = 0x8670B5E8, kMarkerLayout = 0x8670B740, kRivalLayout = 0x8670B774;
constexpr uint32_t kFlagLayout = 0x8670B7DC, kFloorLayouts = 0x8670B970;
constexpr int32_t kFileKinds[9] = {62, 63, 64, 65, 66, 67, 68, 69, 70};
constexpr uint32_t kSegment15 = 0x0F000000;

// Each scene object's own link to the graph it shows.
struct Links {
    LinkNode course[4][60];
    LinkNode runners[4], shadows[4], effects[4], floors[4], backdrop;
    LinkNode gates[7], icons[4];
    LinkNode library;  // the library's scene root, drawn beside the default object root
    LinkNode flags[8], markers[4], rivals[12];
};
Links g_links;
OVERLAY_VARIABLE("fragment55", g_links);
// The groups the actor pools hang under, below the default object root.
GraphNode g_flag_group, g_marker_group, g_rival_group;
OVERLAY_VARIABLE("fragment55", g_flag_group);
OVERLAY_VARIABLE("fragment55", g_marker_group);
OVERLAY_VARIABLE("fragment55", g_rival_group);
// Whether the HUD icons hang under the library's scene root.
bool g_icons_linked;
OVERLAY_VARIABLE("fragment55", g_icons_linked);

const uint8_t* WindowBytes(uint32_t address) {
    return reinterpret_cast<const uint8_t*>(Seg_ToPointer(address));
}

// The display-list nodes of a graph, depth first.
int32_t FindLists(GraphNode* root, GraphNode** out, int32_t capacity, int32_t found = 0) {
    if (root == nullptr) {
        return found;
    }
    if (root->kind == kNodeList && found < capacity) {
        out[found++] = root;
    }
    GraphNode* first = root->first_child;
    for (GraphNode* c = first; c != nullptr;) {
        found = FindLists(c, out, capacity, found);
        c = c->next;
        if (c == first) {
            break;
        }
    }
    return found;
}

void Hook(GraphNode* graph, int32_t list, GraphCallback callback, uint64_t value = 0) {
    GraphNode* lists[4] = {};
    if (FindLists(graph, lists, 4) > list) {
        GraphNode_SetCallback(lists[list], reinterpret_cast<uint64_t>(callback), value);
    }
}

Gfx* SpriteList(int32_t file) {
    const SpriteImage* image = Sprite_Get(file, 0);
    return image != nullptr ? MgSprite_MakeDisplayList(image, kSegment15) : nullptr;
}

uint32_t Be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The object shows `graph` through its link, or nothing.
void Show(ModelObject& m, LinkNode& link, GraphNode* graph) {
    if (graph == nullptr) {
        if (m.node.first_child != nullptr) {
            Obj3D_Detach(&m);
        }
        return;
    }
    if (m.node.first_child != &link.node) {
        GraphNode_InitLink(nullptr, &link, graph);
        Obj3D_Init(&m, 0, -1, &link.node);
    }
    link.target = graph;
}

void Place(ModelObject& m, const LaneRaceObject& o) {
    m.position = {o.x, o.y, o.z};
    m.rotation.x = o.rot_x;
    m.rotation.y = o.rot_y;
    m.scale = {o.sx, o.sy, o.sz};
}

void PlaceActor(MgActor& a, const LaneRaceActor& h) {
    a.model.position = {h.x, h.y, h.z};
    a.model.rotation.x = h.rotation;
    a.model.scale = {h.scale, h.scale, h.scale};
}

GraphNode* KindGraph(int32_t model) {
    return model >= 0 && model < 12 ? gLaneRaceScene.kinds[model] : nullptr;
}

MgActor* Spawn(MgActorPool& pool, MgActorUpdate update, int32_t index, LinkNode& link, GraphNode* graph,
               const LaneRaceActor& h) {
    MgActor* a = MgActor_Spawn(&pool, update);
    if (a != nullptr) {
        a->data = reinterpret_cast<void*>(intptr_t(index));
        PlaceActor(*a, h);
        Show(a->model, link, graph);
    }
    return a;
}

int32_t ActorData() {
    return int32_t(reinterpret_cast<intptr_t>(gMgCurrentActor->data));
}

}  // namespace

void LaneRace_UpdateLaneFlag() {}

void LaneRace_UpdateMarkerActor() {
    const int32_t k = std::clamp(ActorData(), 0, 3);
    PlaceActor(*gMgCurrentActor, gLaneRaceMarkers[k]);
}

void LaneRace_UpdateRivalActor() {
    const int32_t a = std::clamp(ActorData(), 0, 11);
    PlaceActor(*gMgCurrentActor, gLaneRaceRivals[a]);
}

void LaneRace_BuildScene() {
    LaneRaceScene& g = gLaneRaceScene;
    g = {};
    for (int32_t file : {60, 188, 202, 132, 134, 133, 135, 136, 137, 138, 139, 140, 62, 68, 69, 70, 63, 64, 65, 66, 67}) {
        ModelArchive_LoadFile(file);
    }
    HeapArena* arena = MgGraph_NewFreeArena();
    g.root = MgGraph_BuildLayout(arena, kSceneLayout);
    g.backdrop = MgGraph_BuildFirstGeo(arena, 60);
    for (int32_t i = 0; i < 9; i++) {
        g.gates[i] = MgGraph_BuildFirstGeo(arena, 132 + i);
    }
    g.effect = MgGraph_BuildFirstGeo(arena, 188);
    for (int32_t k = 0; k < 9; k++) {
        g.kinds[k] = MgGraph_BuildFirstGeo(arena, kFileKinds[k]);
    }
    g.kinds[9] = MgGraph_BuildLayout(arena, kSweeperLayout);
    g.kinds[10] = MgGraph_BuildFirstGeo(arena, 202);
    g.kinds[11] = MgGraph_BuildLayout(arena, kTrapLayout);
    g.shadow = MgGraph_BuildLayout(arena, kShadowLayout);
    g.marker = MgGraph_BuildLayout(arena, kMarkerLayout);
    g.rival = MgGraph_BuildLayout(arena, kRivalLayout);
    g.flag = MgGraph_BuildLayout(arena, kFlagLayout);
    if (const uint8_t* floors = WindowBytes(kFloorLayouts)) {
        for (int32_t k = 0; k < 4; k++) {
            g.floors[k] = MgGraph_BuildLayout(arena, Be32(floors + 4 * k));
        }
    }
    if (arena != nullptr) {
        Heap_TrimArena(arena);
    }
    for (int32_t k = 0; k < 4; k++) {
        const int32_t file = gLaneRaceRunners[k].model_file;
        ModelArchive_LoadFile(file);
        if (HeapArena* own = MgGraph_NewFreeArena()) {
            const int32_t colour = MgCtx_GetPlayerCreatureColor(gLaneRaceContext, 8, k);
            g.runners[k] = static_cast<GraphNode*>(ModelArchive_BuildFirstGeoTinted(own, file, colour));
            Heap_TrimArena(own);
        }
    }
    g.course_list = SpriteList(227);
    g.trap_list = SpriteList(205);
    g.number_list = SpriteList(434);
    g.rival_number_list = SpriteList(434);
    g.rank_list = SpriteList(387);
    LaneRace_HookScene();
    LaneRace_AddSceneObjects();
}

void LaneRace_HookScene() {
    LaneRaceScene& g = gLaneRaceScene;
    g_links = {};
    if (g.root != nullptr) {
        if (CameraNode* camera = GraphNode_FindCamera(g.root)) {
            GraphNode_SetCallback(&camera->node, reinterpret_cast<uint64_t>(&LaneRace_UpdateCamera), 0);
        }
        // The HUD icons hang under the library's scene root, which has no place in the window.
        MgGraph_LinkBeside(g.root, &gSceneRoot1, &g_links.library, &gMgSceneRoot);
    }
    for (int32_t k = 0; k < 4; k++) {
        Hook(g.floors[k], 0, LaneRace_DrawLaneFloor, uint64_t(k));
    }
    Hook(g.kinds[9], 0, LaneRace_DrawCourseTexture);
    Hook(g.kinds[11], 0, LaneRace_DrawTrap);
    Hook(g.shadow, 0, LaneRace_BindSprite307);
    Hook(g.marker, 0, LaneRace_BindSprite62);
    Hook(g.marker, 1, LaneRace_DrawRank);
    Hook(g.rival, 0, LaneRace_DrawRivalNumber);
    Hook(g.flag, 0, LaneRace_DrawNumber);
    if (GraphNode* turn = MgGraph_FindKind(g.flag, kNodeTransform)) {
        GraphNode_SetCallback(turn, reinterpret_cast<uint64_t>(&LaneRace_FaceCamera), 0);
    }
}

void LaneRace_AddSceneObjects() {
    const LaneRaceScene& g = gLaneRaceScene;

    for (int32_t k = 0; k < 4; k++) {
        for (ModelObject& m : gLaneRaceCourseModels[k]) {
            Scene_AddObject(&m);
        }
        Scene_AddObject(&gLaneRaceRunnerModels[k]);
        Scene_AddObject(&gLaneRaceShadowModels[k]);
        Scene_AddObject(&gLaneRaceEffectModels[k]);
        ModelObject& floor = *Scene_AddObject(&gLaneRaceFloorModels[k]);
        static constexpr float kFloorShift[4] = {-2.0f, -1.0f, 1.0f, 2.0f};
        floor.position = {gLaneRace.lane_centre[k] + kFloorShift[k], 0.0f, 0.0f};
        floor.scale = {0.8f, 0.8f, 0.8f};
        Show(floor, g_links.floors[k], g.floors[k]);
    }
    ModelObject& backdrop = *Scene_AddObject(&gLaneRaceBackdropModel);
    backdrop.position = {0.0f, 0.0f, 0.0f};
    backdrop.scale = {0.8f, 0.8f, 0.8f};
    Show(backdrop, g_links.backdrop, g.backdrop);
    for (ModelObject& gate : gLaneRaceGateModels) {
        Scene_AddObject(&gate);
    }
    for (ModelObject& icon : gLaneRaceIconModels) {
        Scene_AddObjectTo(&icon, &gMgSceneRoot);
    }
    g_icons_linked = true;

    GraphNode* groups[3] = {&g_flag_group, &g_marker_group, &g_rival_group};
    for (GraphNode* group : groups) {
        GraphNode_InitGroup(nullptr, group);
        GraphNode_AddChild(&gSceneRoot1, group);
    }
    MgActorPool_InitWithRoot(&g_flag_group, &gLaneRaceFlagPool, gLaneRaceFlagActors, 8);
    MgActorPool_InitWithRoot(&g_marker_group, &gLaneRaceMarkerPool, gLaneRaceMarkerActors, 4);
    MgActorPool_InitWithRoot(&g_rival_group, &gLaneRaceRivalPool, gLaneRaceRivalActors, 12);
    for (int32_t j = 0; j < 8; j++) {
        Spawn(gLaneRaceFlagPool, LaneRace_UpdateLaneFlag, j, g_links.flags[j], g.flag, gLaneRaceFlags[j]);
    }
    for (int32_t k = 0; k < 4; k++) {
        Spawn(gLaneRaceMarkerPool, LaneRace_UpdateMarkerActor, k, g_links.markers[k], g.marker, gLaneRaceMarkers[k]);
    }
    for (int32_t a = 0; a < 12; a++) {
        Spawn(gLaneRaceRivalPool, LaneRace_UpdateRivalActor, a, g_links.rivals[a], g.rival, gLaneRaceRivals[a]);
    }
}

void LaneRace_SyncScene() {
    const LaneRaceScene& g = gLaneRaceScene;
    for (int32_t k = 0; k < 4; k++) {
        for (int32_t i = 0; i < 60; i++) {
            const LaneRaceObject& o = gLaneRaceCourseObjects[k][i];
            ModelObject& m = gLaneRaceCourseModels[k][i];
            Place(m, o);
            Show(m, g_links.course[k][i], KindGraph(o.model));
        }
        const LaneRaceObject& runner = gLaneRaceRunnerObjects[k];
        Place(gLaneRaceRunnerModels[k], runner);
        Show(gLaneRaceRunnerModels[k], g_links.runners[k], runner.model >= 0 ? g.runners[k] : nullptr);
        const LaneRaceObject& shadow = gLaneRaceShadows[k];
        Place(gLaneRaceShadowModels[k], shadow);
        Show(gLaneRaceShadowModels[k], g_links.shadows[k], shadow.model >= 0 ? g.shadow : nullptr);
        const LaneRaceObject& effect = gLaneRaceEffects[k];
        Place(gLaneRaceEffectModels[k], effect);
        Show(gLaneRaceEffectModels[k], g_links.effects[k], effect.model >= 0 ? g.effect : nullptr);
    }
    for (int32_t i = 0; i < 7; i++) {
        const LaneRaceObject& gate = gLaneRaceGates[i];
        Place(gLaneRaceGateModels[i], gate);
        Show(gLaneRaceGateModels[i], g_links.gates[i], gate.model >= 132 && gate.model <= 140 ? g.gates[gate.model - 132] : nullptr);
    }
    for (int32_t k = 0; k < 4; k++) {
        const LaneRaceObject& icon = gLaneRaceIcons[k];
        Place(gLaneRaceIconModels[k], icon);
        Show(gLaneRaceIconModels[k], g_links.icons[k], icon.model >= 0 ? g.runners[k] : nullptr);
    }
    MgActor_UpdateAll(&gLaneRaceFlagPool);
    MgActor_UpdateAll(&gLaneRaceMarkerPool);
    MgActor_UpdateAll(&gLaneRaceRivalPool);
}

void LaneRace_EndScene() {
    if (g_icons_linked) {
        for (ModelObject& icon : gLaneRaceIconModels) {
            GraphNode_Unlink(&gMgSceneRoot, &icon.node);
        }
        g_icons_linked = false;
    }
    gLaneRaceScene = {};
}

void LaneRace_DrawSceneRoot() {
    if (gLaneRaceScene.root != nullptr) {
        Scene_DrawRoot(gLaneRaceScene.root);
    }
}

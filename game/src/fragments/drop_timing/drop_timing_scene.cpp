// The drop-timing game's 3D stage: the window's stage layout with its camera node following the
// game's camera words, the players' creatures as host objects whose poses run on their animations,
// and the lanes' caps, holders, falling objects and round-end boards and the round plate, placed
// from the lanes' heights each frame.
//
// The stage layout (0x8650D1E8; a first word of 0 builds nothing) is built in one arena over the
// free heap, and each player's tinted creature (model file 55, 122 or 179 by species) in an arena
// of its own. The camera node found in the stage takes FallTiming_SetCamera (45 degrees, near 100,
// far 12800, from (cameraEyeX, cameraY, cameraEyeZ) toward (0, cameraY, 0)). The creatures stand on
// their lanes (y groundY, z -35, scale 0.25) and get their graphs when play begins (animation 0
// from frame 15 + guRandom mod 15); a new pose starts the animation of its number, and a pose gives
// way to the next once that animation has finished (at once without one). Their animations step by
// poseSpeed; a blink sets their texture animation's frame 0, and model file 55's creature plays its
// step sound 7940 on its step frames.
//
// The caps, holders and falling objects are each built from the window's layouts (host objects
// cannot share a graph); they, the boards (model file 59) and the round plate are placed at set-up.
// Each frame their heights follow the lanes, the fall and the round end; the plate shows while
// plate_shown is set, and a drop's reset empties the falling objects until the lanes' fall gives
// them back. The caps and holders are shown at the countdown's end and after every drop but the
// last, and emptied once the lanes are ready to drop. The stage is drawn after the scene step,
// before the 2D layer.
//
// Not built: the gauge's and lanes' display-list callbacks (the templates' vertex layout is the
// window's data), the camera-facing nodes (their callbacks have no address, so the layouts' nodes
// cannot be told apart), the sparks (their directions have no mapping to positions) and the falling
// objects' tilt after a drop (the tilt angles are drawn, but which of the object's angles they are
// is not known).
#include <algorithm>

#include "data/minigame.h"
#include "fragments/drop_timing/drop_timing.h"
#include "fragments/minigame_library/mg_colour.h"
#include "fragments/minigame_library/mg_graph.h"
#include "game_link.h"
#include "kernel/heap.h"
#include "libultra/gu.h"
#include "models/animation.h"
#include "models/geo.h"
#include "models/model.h"
#include "models/objects.h"
#include "models/scene_draw.h"
#include "models/scene_graph.h"
#include "host/address/address.h"

ModelObject gFallTimingCreatureObjects[4];
ModelObject gFallTimingCapObjects[4];
ModelObject gFallTimingHolderObjects[4];
ModelObject gFallTimingFallerObjects[4];
ModelObject gFallTimingBoardObjects[4];
ModelObject gFallTimingPlateObject;

namespace {

constexpr uint32_t kStageLayout = 0x8650D1E8;
constexpr uint32_t kFallerLayout = 0x8650C760;
constexpr uint32_t kCapLayouts = 0x8650CFC4;  // 52 bytes a player
constexpr uint32_t kHolderLayout = 0x8650CEE0;
constexpr int32_t kBoardModel = 59;

struct Scene {
    GraphNode* stage;
    GraphNode* creatures[4];
    // Host objects cannot share a graph: the layouts the game's objects share are built once for
    // each of them.
    GraphNode* caps[4];
    GraphNode* holders[4];
    GraphNode* fallers[4];
    GraphNode* boards[4];
    GraphNode* plate;
};
Scene g_scene;

void Give(ModelObject& o, GraphNode* graph) {
    if (graph != nullptr) {
        Obj3D_Detach(&o);
        Obj3D_Init(&o, 0, -1, graph);
    }
}

}  // namespace

void FallTiming_BuildScene() {
    g_scene = {};
    HeapArena* arena = MgGraph_NewFreeArena();
    g_scene.stage = MgGraph_BuildLayout(arena, kStageLayout);
    for (int32_t j = 0; j < 4; j++) {
        g_scene.fallers[j] = MgGraph_BuildLayout(arena, kFallerLayout);
        g_scene.caps[j] = MgGraph_BuildLayout(arena, kCapLayouts + 52 * uint32_t(j));
        g_scene.holders[j] = MgGraph_BuildLayout(arena, kHolderLayout);
        if (arena != nullptr) {
            g_scene.boards[j] = static_cast<GraphNode*>(ModelArchive_BuildFirstGeo(arena, kBoardModel));
        }
    }
    g_scene.plate = MgGraph_BuildLayout(arena, kHolderLayout);
    FallTiming_BuildPieceGraphs(arena);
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
        arena = MgGraph_NewFreeArena();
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
    FallTiming_AddPieces();
    for (int32_t j = 0; j < 4; j++) {
        const float x = gFallTimingLocal.creature_x[j];
        ModelObject& c = *Scene_AddObject(&gFallTimingCreatureObjects[j]);
        c.position = {x, float(gFallTimingGroundY[0]), -35};
        c.scale = {0.25f, 0.25f, 0.25f};
        FallTiming_AddPreGameCreature(j);
        ModelObject& cap = *Scene_AddObject(&gFallTimingCapObjects[j]);
        Give(cap, g_scene.caps[j]);
        cap.position = {x + float(gFallTimingCapOffsets[j]), -400, 48};
        cap.scale = {2.4f, 2.4f, 2.4f};
        ModelObject& holder = *Scene_AddObject(&gFallTimingHolderObjects[j]);
        Give(holder, g_scene.holders[j]);
        holder.position = {cap.position.x, -400, 45};
        holder.scale = {0.1f, 1.0f, 1.0f};
        ModelObject& faller = *Scene_AddObjectTo(&gFallTimingFallerObjects[j], &gFallTimingEffectsGroup);
        faller.position = {x, -400, 40};
        faller.scale = {0.3f, 0.17f, 0.3f};
        ModelObject& board = *Scene_AddObject(&gFallTimingBoardObjects[j]);
        Give(board, g_scene.boards[j]);
        board.position = {x, 0, 100};
        board.scale = {0.6f, 0.6f, 0.6f};
        FallTiming_AddMarks(j);
    }
    ModelObject& plate = *Scene_AddObject(&gFallTimingPlateObject);
    plate.position = {0, 335, 40};
    plate.scale = {0.1f, 0.5f, 1.0f};
}

void FallTiming_ShowCaps(bool shown) {
    for (int32_t j = 0; j < 4; j++) {
        if (shown) {
            Give(gFallTimingCapObjects[j], g_scene.caps[j]);
            Give(gFallTimingHolderObjects[j], g_scene.holders[j]);
        } else {
            Obj3D_Detach(&gFallTimingCapObjects[j]);
            Obj3D_Detach(&gFallTimingHolderObjects[j]);
        }
    }
}

void FallTiming_ShowFallers(bool shown) {
    for (int32_t j = 0; j < 4; j++) {
        ModelObject& faller = gFallTimingFallerObjects[j];
        faller.rotation.x = shown ? faller.rotation.x : int16_t(-512);
        if (shown) {
            Give(faller, g_scene.fallers[j]);
        } else {
            Obj3D_Detach(&faller);
        }
    }
}

void FallTiming_PlaceLaneObjects() {
    const FallTimingState& s = gFallTimingState;
    const FallTimingLocal& l = gFallTimingLocal;
    const int32_t window = gFallTimingWindowHeight[0];
    for (int32_t j = 0; j < 4; j++) {
        const float lane = float(gFallTimingLaneY[j]);
        gFallTimingCapObjects[j].position.y = s.phase == -2 ? lane - 5 : lane;
        gFallTimingHolderObjects[j].position.y = s.phase == -2 ? lane + 60 : lane;
        ModelObject& faller = gFallTimingFallerObjects[j];
        ModelObject& board = gFallTimingBoardObjects[j];
        board.position.y = float(l.board_y[j]);
        if (s.round_end_state == 2 || s.round_end_state == 4) {
            faller.position.y = float(l.board_y[j] + window / 2 + 27);
            ModelObject* pieces = gFallTimingPieceObjects[j];
            pieces[0].position.y = float(l.board_y[j] + gFallTimingPlayers[j].press_depth / 2 + 27);
            pieces[1].position.x = l.creature_x[j] - 20;
            pieces[1].position.y = pieces[0].position.y + float(window / 2 - 5);
        } else if (s.round_end_state == 0 && gFallTimingPlayers[j].false_start != 2) {
            faller.position.y = float(l.faller_y[j]);
        }
    }
    ModelObject& plate = gFallTimingPlateObject;
    if (l.plate_shown == 0) {
        Obj3D_Detach(&plate);
    } else if (plate.node.first_child == nullptr) {
        Give(plate, g_scene.plate);
    }
}

GraphNode* FallTiming_CreatureGraph(int32_t player) {
    return g_scene.creatures[player & 3];
}

void FallTiming_EmptyForReplay() {
    for (int32_t i = 0; i < 4; i++) {
        Obj3D_Detach(&gFallTimingLoserObjects[i]);
        Obj3D_Detach(&gFallTimingCreatureObjects[i]);
        Obj3D_Detach(&gFallTimingCapObjects[i]);
        Obj3D_Detach(&gFallTimingHolderObjects[i]);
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

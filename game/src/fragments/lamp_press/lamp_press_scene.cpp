// The lamp-press game's 3D scene: the stage and front roots built from the window's geo layouts,
// the five group nodes they draw, the board, the sixteen lamps, the creatures, the loser effects,
// the press markers and the flash effects as host objects, the camera node's look-at from the
// state's camera words, the lamps' and the board's display steps, and the creatures' animations
// for their poses.
//
// The stage and front layouts lie at 0x86606C08 and 0x86606D24 (a layout whose first word is empty
// builds nothing); they are built with the marker and flash layouts and the first graphs of model
// files 56 (board), 57 (lamp) and 190 (loser effect) in one arena over the free heap, and each
// player's tinted creature (107, or 201 for species 25) in an arena of its own. The camera node
// found in each root takes LampPress_SetCamera. The five group nodes are host records at their
// console places (game/link/fragment54.json), which the layouts link to; the default object root
// (0x80126420) is gSceneRoot1. The host objects are placed as the set-up's tables say.
//
// The creatures get their graphs when play begins: the pointing poses hold on frame 11; the miss
// pose; the result's win, shaken, falling and lying poses, with the lamps stopped on the result's
// tenth frame. Without an animation a pose ends at once. The objects' steps run from the frame draw
// in the stage's order: the board and the creatures before the stage is drawn, the lamps after it
// (so a press marker shows for the frame of its press before an open lamp hides it). The stage is
// drawn before the 2D layer, the front after it.
//
// Not built yet: the camera-facing nodes' callbacks (the layouts' nodes cannot be told apart
// without their callbacks' addresses) and the marker and flash quads' display-list callbacks.
#include <algorithm>

#include "data/minigame.h"
#include "fragments/lamp_press/lamp_press.h"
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

GraphNode gLampPressBoardGroup;
GraphNode gLampPressLoserGroup;
GraphNode gLampPressEmptyGroup;
GraphNode gLampPressLampGroup;
GraphNode gLampPressFlashGroup;
ModelObject gLampPressBoardObject;
ModelObject gLampPressCreatureObjects[4];
ModelObject gLampPressLampObjects[4][4];
ModelObject gLampPressFlashObjects[4];

namespace {

// The window's geo layouts: the stage root, the front root, the press marker and the flash.
constexpr uint32_t kStageLayout = 0x86606C08;
constexpr uint32_t kFrontLayout = 0x86606D24;
constexpr uint32_t kMarkerLayout = 0x86606754;
constexpr uint32_t kFlashLayout = 0x86606660;
constexpr int32_t kBoardModel = 56;
constexpr int32_t kLampModel = 57;
constexpr int32_t kLoserModel = 190;

struct Scene {
    GraphNode* stage;
    GraphNode* front;
    GraphNode* marker;
    GraphNode* flash;
    GraphNode* board;
    GraphNode* lamp;
    GraphNode* loser;
    GraphNode* creatures[4];
    int32_t board_step;
};
Scene g_scene;

struct Place {
    float x, y;
};
constexpr Place kCreaturePlaces[4] = {{-345, 100}, {345, 100}, {-345, -390}, {345, -390}};
constexpr Place kFlashPlaces[4] = {{-510, 550}, {510, 550}, {-510, 70}, {510, 70}};
constexpr int16_t kFlashTurns[4] = {7168, 27648, 7168, 27648};
// The lamps' offsets from the board by player and direction (up, down, right, left).
constexpr Place kLampOffsets[4][4] = {
    {{-325, 450}, {-325, 50}, {-50, 250}, {-600, 250}},
    {{325, 450}, {325, 50}, {600, 250}, {50, 250}},
    {{-325, -50}, {-325, -450}, {-50, -250}, {-600, -250}},
    {{325, -50}, {325, -450}, {600, -250}, {50, -250}},
};
constexpr Vec3s kLampTurns[4] = {{int16_t(0x8000), int16_t(0x8000), 0}, {0, 0, 0}, {0, 0, 0x4000},
                                 {0, 0, int16_t(0xC000)}};

void Trim(HeapArena* arena) {
    if (arena != nullptr) {
        Heap_TrimArena(arena);
    }
}

void AttachCamera(GraphNode* root) {
    if (root == nullptr) {
        return;
    }
    if (CameraNode* camera = GraphNode_FindCamera(root)) {
        GraphNode_SetCallback(&camera->node, reinterpret_cast<uint64_t>(&LampPress_SetCamera), 0);
    }
}

void Play(ModelObject& o, int32_t n, int32_t frame) {
    Obj3D_SetAnimation(&o, n);
    Obj3D_SetTexAnim(&o, n);
    Anim_SetFrame(&o, frame);
    TexAnim_SetFrame(&o, frame);
}

}  // namespace

void LampPress_BuildScene() {
    g_scene = {};
    HeapArena* arena = MgGraph_NewFreeArena();
    g_scene.stage = MgGraph_BuildLayout(arena, kStageLayout);
    g_scene.front = MgGraph_BuildLayout(arena, kFrontLayout);
    g_scene.marker = MgGraph_BuildLayout(arena, kMarkerLayout);
    g_scene.flash = MgGraph_BuildLayout(arena, kFlashLayout);
    if (arena != nullptr) {
        g_scene.board = static_cast<GraphNode*>(ModelArchive_BuildFirstGeo(arena, kBoardModel));
        g_scene.lamp = static_cast<GraphNode*>(ModelArchive_BuildFirstGeo(arena, kLampModel));
        g_scene.loser = static_cast<GraphNode*>(ModelArchive_BuildFirstGeo(arena, kLoserModel));
    }
    AttachCamera(g_scene.stage);
    AttachCamera(g_scene.front);
    for (int32_t i = 0; i < 4; i++) {
        Trim(arena);
        const int32_t model = gLampPressPlayers[i].model_id;
        ModelArchive_LoadFile(model);
        arena = MgGraph_NewFreeArena();
        if (arena != nullptr) {
            g_scene.creatures[i] = static_cast<GraphNode*>(ModelArchive_BuildFirstGeoTinted(
                arena, model, MgCtx_GetPlayerCreatureColor(gLampPressContext, 5, i)));
        }
    }
    Trim(arena);
}

void LampPress_AddObjects() {
    for (GraphNode* group : {&gLampPressLoserGroup, &gLampPressBoardGroup, &gLampPressEmptyGroup,
                             &gLampPressLampGroup, &gLampPressFlashGroup}) {
        GraphNode_InitGroup(nullptr, group);
    }
    ModelObject& board = *Scene_AddObjectTo(&gLampPressBoardObject, &gLampPressBoardGroup);
    MgGraph_GiveObject(board, kBoardModel, g_scene.board);
    board.position = {0, 0, 0};
    board.scale = {1, 1, 1};
    g_scene.board_step = 0;
    for (int32_t i = 0; i < 4; i++) {
        ModelObject& c = *Scene_AddObject(&gLampPressCreatureObjects[i]);
        const float scale = gLampPressPlayers[i].model_id == 201 ? gLampPress.big_model_scale : 0.7f;
        c.position = {kCreaturePlaces[i].x, kCreaturePlaces[i].y, -200};
        c.scale = {scale, scale, scale};
        Scene_AddObjectTo(&gLampPressLoserObjects[i], &gLampPressLoserGroup);
        ModelObject& m = *Scene_AddObject(&gLampPressMarkerObjects[i]);
        MgGraph_GiveObject(m, -1, g_scene.marker);
        m.position.z = 150;
        m.scale = {0, 0, 1};
        ModelObject& f = *Scene_AddObjectTo(&gLampPressFlashObjects[i], &gLampPressFlashGroup);
        f.position = {kFlashPlaces[i].x, kFlashPlaces[i].y, 150};
        f.scale = {12, 8, 1};
        f.rotation.z = kFlashTurns[i];
        for (int32_t k = 0; k < 4; k++) {
            ModelObject& l = *Scene_AddObjectTo(&gLampPressLampObjects[i][k], &gLampPressLampGroup);
            if (MgGraph_GiveObject(l, kLampModel, g_scene.lamp)) {
                Obj3D_SetAnimation(&l, 0);
                Anim_SetFrame(&l, 8);
            }
            l.position = {board.position.x + kLampOffsets[i][k].x, board.position.y + kLampOffsets[i][k].y,
                          board.position.z - 50};
            l.rotation = kLampTurns[k];
            l.scale = {1, 1, 1};
        }
    }
}

void LampPress_GiveCreatureModels() {
    for (int32_t i = 0; i < 4; i++) {
        ModelObject& c = gLampPressCreatureObjects[i];
        if (MgGraph_GiveObject(c, gLampPressPlayers[i].model_id, g_scene.creatures[i])) {
            Obj3D_SetTexAnim(&c, 0);
            TexAnim_SetFrame(&c, 0);
            Obj3D_SetAnimation(&c, 0);
            Anim_SetFrame(&c, int32_t(guRandom() % 25));
        }
    }
}

void LampPress_DetachForReplay() {
    for (int32_t i = 0; i < 4; i++) {
        Obj3D_Detach(&gLampPressFlashObjects[i]);
        Obj3D_Detach(&gLampPressCreatureObjects[i]);
        Obj3D_Detach(&gLampPressLoserObjects[i]);
        for (ModelObject& l : gLampPressLampObjects[i]) {
            TexAnim_Resume(&l);
        }
    }
}

void LampPress_UpdateLamp(int32_t player, int32_t k) {
    if (gLampPressLamps[k + 1] == 0 || gLampPressState.mode != 1 || gLampPress.freeze != 0) {
        return;
    }
    ModelObject& o = gLampPressLampObjects[player & 3][k & 3];
    Anim_SetSpeed(&o, 0x10000);
    const int32_t frame = o.anim.position >> 16;
    if (o.anim.header != nullptr && frame >= 4) {
        for (int32_t i = 0; i < 4; i++) {
            LampPress_HideMarker(i);
            if (frame >= 5) {
                gLampPressPlayers[i].press_marked = 0;
            }
        }
    }
    int32_t& state = gLampPressState.lamp_state[k];
    int32_t& blink = gLampPressState.lamp_blink[k];
    switch (state) {
    case 3:
        if (frame >= gLampPress.lamp_hold_frame) {
            Anim_SetFrame(&o, 4);
        }
        if (o.tex_anim.id != (gLampPressState.lamp_button[k] == 6 ? 1 : 0) || o.tex_anim.header == nullptr) {
            Obj3D_SetTexAnim(&o, gLampPressState.lamp_button[k] == 6 ? 1 : 0);
        }
        if (o.tex_anim.frame > 5) {
            TexAnim_SetFrame(&o, 0);
        }
        break;
    case 2:
    case 1:
        Obj3D_SetAnimation(&o, 0);
        Anim_SetFrame(&o, state == 2 ? 0 : 5);
        if (blink++ > 2) {
            blink = 0;
            state = state == 2 ? 3 : 0;
        }
        break;
    default: break;
    }
}

void LampPress_UpdateBoard() {
    if (gLampPressState.mode != 1) {
        return;
    }
    if (++g_scene.board_step < 6) {
        return;
    }
    g_scene.board_step = 0;
    ModelObject& b = gLampPressBoardObject;
    Anim_SetSpeed(&b, 0x10000);
    TexAnim_SetFrame(&b, 0);
    const int32_t a = gLampPress.light_a != 0, lit_b = gLampPress.light_b != 0;
    if (a != 0 || lit_b != 0) {
        Obj3D_SetTexAnim(&b, a != 0 && lit_b != 0 ? 2 : (a != 0 ? 0 : 1));
    }
}

void LampPress_StopLamps() {
    for (auto& lamps : gLampPressLampObjects) {
        for (ModelObject& l : lamps) {
            Anim_SetSpeed(&l, 0);
            Anim_SetFrame(&l, 0);
            TexAnim_SetFrame(&l, 7);
            TexAnim_Pause(&l);
        }
    }
}

int32_t LampPress_SetCamera(int32_t, GraphNode* node) {
    const float* c = gLampPressState.camera;
    if (node != nullptr) {
        Camera_LookAt(reinterpret_cast<CameraNode*>(node), c[0], c[1], c[2], c[3], c[4], c[5], 0);
    }
    return 0;
}

void LampPress_DrawStage() {
    if (g_scene.stage != nullptr) {
        Scene_DrawRoot(g_scene.stage);
    }
}

void LampPress_DrawFront() {
    if (g_scene.front != nullptr) {
        Scene_DrawRoot(g_scene.front);
    }
}

void LampPress_EndScene() {
    g_scene = {};
}

GraphNode* LampPress_CreatureGraph(int32_t player) {
    return g_scene.creatures[player & 3];
}

bool LampPress_HasStage() {
    return g_scene.stage != nullptr;
}

void LampPress_PlayCreature(int32_t player, int32_t n, int32_t frame) {
    ModelObject& c = gLampPressCreatureObjects[player & 3];
    if (c.node.first_child != nullptr) {
        Play(c, n, frame);
    }
}

int32_t LampPress_CreatureFrame(int32_t player) {
    const ModelObject& c = gLampPressCreatureObjects[player & 3];
    return c.anim.header != nullptr ? c.anim.position >> 16 : -1;
}

void LampPress_SetCreatureFrame(int32_t player, int32_t frame) {
    ModelObject& c = gLampPressCreatureObjects[player & 3];
    Anim_SetFrame(&c, frame);
    TexAnim_SetFrame(&c, frame);
}

bool LampPress_CreatureFinished(int32_t player) {
    const ModelObject& c = gLampPressCreatureObjects[player & 3];
    return c.anim.header == nullptr || Anim_IsFinished(&c);
}

void LampPress_SetFlash(int32_t player, bool on) {
    ModelObject& f = gLampPressFlashObjects[player & 3];
    if (!on || !MgGraph_GiveObject(f, -1, g_scene.flash)) {
        Obj3D_Detach(&f);
    }
}

void LampPress_GiveLoserEffect(int32_t player) {
    ModelObject& e = gLampPressLoserObjects[player & 3];
    if (MgGraph_GiveObject(e, kLoserModel, g_scene.loser)) {
        Obj3D_SetAnimation(&e, 0);
    }
}

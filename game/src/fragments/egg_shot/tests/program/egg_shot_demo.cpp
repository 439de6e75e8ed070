// The program with the egg shot's play frame in place of the game's main thread (the rest is the
// real kernel on the engine set-up): the mini-game libraries and the egg shot's window loaded from
// the image, the game set up as its entry sets it up (its tables from the tests' overlay, so the
// field has the synthetic diamond's triangles), then held in play with the scores and seconds of
// egg_shot_picture.h; every retrace the game's own frame draws it. The field's scene graph (its
// camera, projection and the node that draws the triangles) comes from a layout whose place is not
// known, so this program builds the same few nodes itself: a camera over the whole screen with the
// game's camera callback, the scene, a perspective layer group and a list node with the field's
// draw callback.
#include "data/minigame.h"
#include "egg_shot_picture.h"
#include "fragments/egg_shot/egg_shot.h"
#include "fragments/minigame_library/minigame_library.h"
#include "fragments/minigame_library/tests/program/demo_context.h"
#include "game_link.h"
#include "graphics/screen.h"
#include "kernel/boot.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel/rom.h"
#include "models/model_loader.h"
#include "models/scene_graph.h"

namespace {

using namespace EggShotPicture;

GraphNode* FieldScene() {
    HeapArena* arena = Heap_CreateArena(0x4000, 0);
    if (arena == nullptr) {
        return nullptr;
    }
    GraphNode* root = GraphNode_InitGroup(arena, nullptr);
    CameraNode* camera = Camera_Init(arena, nullptr, 0, 0, 320, 240);
    SceneNode* scene = GraphNode_InitScene(arena, nullptr, 0);
    GraphNode* layers = GraphNode_InitPerspLayers(arena, nullptr, 1);
    ListNode* field = GraphNode_InitList(arena, nullptr, 1, 0);
    if (root == nullptr || camera == nullptr || scene == nullptr || layers == nullptr || field == nullptr) {
        return nullptr;
    }
    camera->fov = 45;
    GraphNode_SetCallback(&camera->node, reinterpret_cast<uint64_t>(&EggShot_CameraCallback), 0);
    GraphNode_SetCallback(reinterpret_cast<GraphNode*>(field), reinterpret_cast<uint64_t>(&EggShot_DrawFieldCallback),
                          0);
    GraphNode_AddChild(root, &camera->node);
    GraphNode_AddChild(&camera->node, reinterpret_cast<GraphNode*>(scene));
    GraphNode_AddChild(reinterpret_cast<GraphNode*>(scene), layers);
    GraphNode_AddChild(layers, reinterpret_cast<GraphNode*>(field));
    return root;
}

void DrawPlay(void*) {
    RomTable_Load();
    ModelLoader_StartThread();
    Frag_LoadImage(kLinkRange_fragment64);
    Frag_LoadImage(kLinkRange_fragment2);
    Frag_LoadImage(kLinkRange_fragment48);
    Frag_LoadImage(kLinkRange_fragment65);
    Frag_LoadImage(kLinkRange_fragment50);
    static MgContext context;
    MiniGameDemo::StartContext(&context, 1, kHumans);
    gEggShot = {};
    gEggShotGame = &gEggShot;
    EggShotGame& g = gEggShot;
    g.context = &context;
    EggShot_OpenScreen();
    Screen_SetFadeState(0);  // no fade-in: the picture holds at once
    if (g.scene_root == nullptr) {
        g.scene_root = FieldScene();
    }
    // As the countdown leaves the field: the page's icons gone, the shooters on their spots.
    EggShot_RemoveIcons();
    EggShot_RemoveShooters();
    EggShot_SpawnShooters();
    g.draw_flags = 0;
    g.state = kMgPlay;
    for (;;) {
        for (int i = 0; i < 4; i++) {
            g.players[i].score = kScores[i];
        }
        g.timer = kSeconds * EggShot_Rate();
        EggShot_Draw();
    }
}

const bool g_installed = [] {
    Boot_SetMainEntryForTests(DrawPlay);
    return true;
}();

}  // namespace

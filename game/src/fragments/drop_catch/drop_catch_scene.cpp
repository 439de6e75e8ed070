// The drop catch's drawn scene: the scene layout with its camera (0x86807D08), the good object's
// model (file 145), the bad creature's and the splash's layouts (0x86807BA4, 0x86807B70), the set
// pieces' model (file 185) and the four players' creatures (file 144, loaded again for each player
// and tinted in its colour), built once at set-up; the scene models in the first scene root, which
// take the rules' objects (place, turn, scale, the model attached, colour, a splash's counter) each
// frame before the scene is drawn. The HUD icons and the objects tossed onto them hang in the
// library's scene root, which the scene layout draws beside the first scene root.
//
// The library's root is gMgSceneRoot, drawn through a link put right after the layout's link to the
// first scene root. The materials draw the sprite lists of sprites 152 and 227; the scene models
// also take the players' colour words and the scattered objects' alpha.
//
// Sparkles: a stunned player spawns a stun sparkle every frame (the flipbook pool of 99 in the
// first scene root), a HUD icon stunned by the toss a dizzy sparkle (the pool of 40 in the
// library's scene root, emptied by each new game); the pools are made once the library's root has
// been reset and are forgotten when the overlay ends.
#include <algorithm>

#include "fragments/drop_catch/drop_catch.h"
#include "fragments/minigame_library/mg_actor.h"
#include "fragments/minigame_library/mg_colour.h"
#include "fragments/minigame_library/mg_graph.h"
#include "fragments/minigame_library/mg_sprite.h"
#include "graphics/sprite.h"
#include "graphics/vectors.h"
#include "kernel/heap.h"
#include "kernel/overlay_variables.h"
#include "models/geo.h"
#include "models/model.h"
#include "models/objects.h"
#include "models/scene_draw.h"
#include "host/address/address.h"

DropCatchScene gDropCatchScene;
OVERLAY_VARIABLE("fragment56", gDropCatchScene);
DropCatchModels gDropCatchModels;
OVERLAY_VARIABLE("fragment56", gDropCatchModels);

namespace {

constexpr uint32_t kSceneLayout = 0x86807D08;
constexpr uint32_t kSplashLayout = 0x86807B70;
constexpr uint32_t kBadLayout = 0x86807BA4;
constexpr int32_t kCreatureFile = 144, kGoodFile = 145, kPieceFile = 185;
constexpr uint64_t kSegment15 = 0x0F000000;

const void* SpriteList(int32_t file) {
    const SpriteImage* image = Sprite_Get(file, 0);
    return image != nullptr ? MgSprite_MakeDisplayList(image, kSegment15) : nullptr;
}

GraphNode* GraphFor(const DropCatchObject& o, int32_t slot) {
    const DropCatchScene& g = gDropCatchScene;
    switch (o.model) {
    case kDropCatchGood: return g.good;
    case kDropCatchBad: return g.bad;
    case kDropCatchSplash: return g.splash;
    case kDropCatchCreature: return g.players[slot];
    case 0: return g.piece;
    default: return nullptr;
    }
}

// The model takes the object's graph (detached when it has none) and its place, turn and scale.
void Follow(ModelObject& m, const DropCatchObject& o, int32_t slot) {
    GraphNode* graph = GraphFor(o, slot);
    if (graph == nullptr) {
        if (m.node.first_child != nullptr) {
            Obj3D_Detach(&m);
        }
        return;
    }
    if (m.node.first_child != graph) {
        Obj3D_Detach(&m);
        Obj3D_Init(&m, 0, -1, graph);
    }
    m.position = {o.x, o.y, o.z};
    m.rotation = {o.rot[0], o.rot[1], o.rot[2]};
    m.scale = {o.scale, o.scale, o.scale};
}

}  // namespace

void DropCatch_BuildScene() {
    DropCatchScene& g = gDropCatchScene;
    g = {};
    for (int32_t file : {kCreatureFile, kGoodFile, kPieceFile}) {
        ModelArchive_LoadFile(file);
    }
    if (HeapArena* arena = MgGraph_NewFreeArena()) {
        g.root = MgGraph_BuildLayout(arena, kSceneLayout);
        g.good = MgGraph_BuildFirstGeo(arena, kGoodFile);
        g.splash = MgGraph_BuildLayout(arena, kSplashLayout);
        g.bad = MgGraph_BuildLayout(arena, kBadLayout);
        g.piece = MgGraph_BuildFirstGeo(arena, kPieceFile);
        Heap_TrimArena(arena);
    }
    // The library's scene root has no place in the window: the scene draws it right after the
    // first scene root, through a link of its own put beside the layout's.
    MgGraph_LinkBeside(g.root, &gSceneRoot1, &g.libraryLink, &gMgSceneRoot);
    for (int32_t slot = 0; slot < 4; slot++) {
        ModelArchive_LoadFile(kCreatureFile);
        HeapArena* arena = MgGraph_NewFreeArena();
        if (arena == nullptr) {
            continue;
        }
        const int32_t colour = MgCtx_GetPlayerCreatureColor(gDropCatchContext, 10, slot);
        g.players[slot] = static_cast<GraphNode*>(ModelArchive_BuildGeoTinted(arena, kCreatureFile, 0, colour));
        Heap_TrimArena(arena);
    }
    gDropCatchSpriteLists[0] = SpriteList(152);
    gDropCatchSpriteLists[1] = SpriteList(227);
}

void DropCatch_AddSceneModels() {
    DropCatchModels& m = gDropCatchModels;
    m = {};
    for (int32_t slot = 0; slot < 4; slot++) {
        for (ModelObject& o : m.splashes[slot]) {
            Scene_AddObject(&o);
        }
        for (ModelObject& o : m.falling[slot]) {
            Scene_AddObject(&o);
        }
        for (ModelObject& o : m.scattered[slot]) {
            Scene_AddObject(&o);
        }
        Scene_AddObject(&m.players[slot]);
    }
    for (ModelObject& o : m.pieces) {
        Scene_AddObject(&o);
    }
    for (int32_t slot = 0; slot < 4; slot++) {
        Scene_AddObjectTo(&m.icons[slot], &gMgSceneRoot);
        Scene_AddObjectTo(&m.tosses[slot], &gMgSceneRoot);
    }
}

void DropCatch_SyncScene() {
    DropCatchModels& m = gDropCatchModels;
    // The icons first: an icon lets go of its player's creature before the player takes it.
    for (int32_t slot = 0; slot < 4; slot++) {
        Follow(m.icons[slot], gDropCatchIcons[slot], slot);
        Follow(m.tosses[slot], gDropCatchTossObjects[slot], slot);
    }
    for (int32_t slot = 0; slot < 4; slot++) {
        for (int32_t i = 0; i < 40; i++) {
            Follow(m.falling[slot][i], gDropCatchFallingObjects[slot][i], slot);
            const DropCatchObject& splash = gDropCatchSplashes[slot][i];
            Follow(m.splashes[slot][i], splash, slot);
            // The splash's material reads its counter from the drawn model.
            m.splashes[slot][i].node.callback_value = uint64_t(uint32_t(splash.value));
        }
        for (int32_t i = 0; i < 20; i++) {
            const DropCatchObject& o = gDropCatchScattered[slot][i];
            Follow(m.scattered[slot][i], o, slot);
            Obj3D_SetFade(&m.scattered[slot][i], o.colour[3]);
        }
        const DropCatchObject& player = gDropCatchPlayerObjects[slot];
        Follow(m.players[slot], player, slot);
        Obj3D_SetColor(&m.players[slot], player.colour[0], player.colour[1], player.colour[2], player.colour[3]);
    }
    for (int32_t k = 0; k < 2; k++) {
        Follow(m.pieces[k], gDropCatchSetPieces[k], 0);
    }
}

void DropCatch_CreateSparklePools() {
    MgFlipbook_CreateDefaultPool(&gDropCatchSparkles.scene, 99);
    MgFlipbook_CreatePool(&gMgSceneRoot, &gDropCatchSparkles.hud, 40);
    gDropCatchSparkles.ready = true;
}

void DropCatch_EndSparkles() {
    gDropCatchSparkles.ready = false;
}

void DropCatch_SpawnDizzySparkle(int32_t slot) {
    const int32_t angle = int32_t(Rand_Next() % 31u) * 512;
    const float size = 1.8f * float(Rand_Next()) / 4294967296.0f;
    const int32_t life = int32_t(Rand_Next() % 2u) + 1;
    if (gDropCatchSparkles.ready) {
        ModelObject& icon = gDropCatchModels.icons[slot];
        MgFlipbook_Spawn(&gDropCatchSparkles.hud, 0, &icon, 0, icon.attach[0].position.y - 20, -20, angle, size, life);
    }
}

void DropCatch_DrawStage() {
    if (gDropCatchScene.root != nullptr) {
        Scene_DrawRoot(gDropCatchScene.root);
    }
}

// The parade counting game's 3D scene: the stage graph with its camera node, the stage's three
// models, the players' platforms (their texture frame from the player's frame row) and creatures
// on the platforms' seats, the digit plates on the platforms' points, the finish sign, and the
// camera placed from the camera values.
//
// The camera node is placed from the camera values and the game's own group linked beside the first
// scene root, as is the library's scene root (the player tags). The platforms' texture frame
// changes once a scene frame; the players' creatures are species 173 and 174, tinted, on their
// platform's seat outside the counting; the twelve digit plates and the finish sign are each drawn
// by their display-list callback.
//
// Not built yet: the parade actors' sprites and shadows (the sprite table's entries and frame lists
// are not rows of the map yet), the camera-facing nodes (no layout of the window names them) and
// the scene creatures' animations as the rules time them (the rules' poses are over at once). A
// window without the stage layout draws no scene: the screen outside the pages then keeps the last
// picture drawn there.
#include <algorithm>
#include <cmath>

#include "data/minigame.h"
#include "fragments/minigame_library/mg_colour.h"
#include "fragments/minigame_library/mg_commands.h"
#include "fragments/minigame_library/mg_graph.h"
#include "fragments/minigame_library/mg_sprite.h"
#include "fragments/parade_count/parade_count.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/sprite.h"
#include "graphics/vectors.h"
#include "kernel/game_math.h"
#include "kernel/heap.h"
#include "models/animation.h"
#include "models/geo.h"
#include "models/model.h"
#include "models/objects.h"
#include "models/render_layers.h"
#include "models/scene_draw.h"
#include "models/scene_graph.h"
#include "host/address/address.h"

using namespace MgCommands;

ParadeScene gParadeScene;
ModelObject gParadeStageObjects[3];
MgActorPool gParadeDigitPool;
MgActor gParadeDigitActors[kParadeDigitPlates];
MgActorPool gParadeSignPool;
MgActor gParadeSignActor[1];

namespace {

constexpr uint32_t kStageLayout = 0x8690EBC0;
constexpr uint32_t kDigitLayout = 0x8690E124;
constexpr uint32_t kSignLayout = 0x8690E19C;
constexpr uint16_t kDigitBank = 415;
constexpr uint16_t kSignBank = 416, kSignSprite = 19;
constexpr int32_t kStageFiles[3] = {117, 116, 118};
constexpr int32_t kPlatformFiles[4] = {80, 100, 101, 102};
constexpr int32_t kSeat = 3;

void Trim(HeapArena* arena) {
    if (arena != nullptr) {
        Heap_TrimArena(arena);
    }
}

int32_t DigitListCallback(int32_t event, GraphNode*) {
    return ParadeCount_DrawDigit(event);
}

int32_t SignListCallback(int32_t event, GraphNode*) {
    return ParadeCount_DrawFinishSign(event);
}

int32_t CameraCallback(int32_t event, GraphNode* node) {
    return node != nullptr ? ParadeCount_UpdateCamera(event, reinterpret_cast<CameraNode*>(node)) : 0;
}

void Give(ModelObject& o, GraphNode* graph) {
    Obj3D_Detach(&o);
    if (graph != nullptr) {
        Obj3D_Init(&o, 0, -1, graph);
    }
}

// The creature model file of a player's game-7 creature: species 174 and 173, their shiny files,
// -1 for any other species.
int32_t CreatureFile(int32_t player) {
    const MgContext* c = gParadeContext;
    const MgCreatureEntry* entry = c != nullptr ? c->game_entry[player][7] : nullptr;
    const int32_t species = entry != nullptr ? entry->creature.species : 0;
    const bool shiny = MgCtx_IsPlayerCreatureShiny(c, 7, player) != 0;
    if (species == 174) {
        return shiny ? 205 : 119;
    }
    if (species == 173) {
        return shiny ? 186 : 114;
    }
    return -1;
}

}  // namespace

void ParadeCount_BuildScene(GraphNode* group) {
    ParadeScene& g = gParadeScene;
    g = {};
    HeapArena* arena = MgGraph_NewFreeArena();
    g.stage = MgGraph_BuildLayout(arena, kStageLayout);
    for (int32_t k = 0; k < 3; k++) {
        g.stage_models[k] = MgGraph_BuildFirstGeo(arena, kStageFiles[k]);
    }
    for (int32_t p = 0; p < 4; p++) {
        g.platforms[p] = MgGraph_BuildFirstGeo(arena, kPlatformFiles[p]);
    }
    // A graph is its object's child in a sibling ring: every plate takes a graph of its own.
    for (GraphNode*& digit : g.digits) {
        digit = MgGraph_BuildLayout(arena, kDigitLayout);
    }
    g.sign = MgGraph_BuildLayout(arena, kSignLayout);
    Trim(arena);
    for (GraphNode* digit : g.digits) {
        MgGraph_SetListCallback(digit, DigitListCallback);
    }
    MgGraph_SetListCallback(g.sign, SignListCallback);
    if (SpriteImage* image = Sprite_Get(kDigitBank, 0)) {
        g.digit_quad = MgSprite_MakeDisplayList(image, kMgSpriteSegmentAddress);
    }
    if (SpriteImage* image = Sprite_Get(kSignBank, kSignSprite)) {
        g.sign_quad = MgSprite_MakeDisplayList(image, kMgSpriteSegmentAddress);
    }
    for (int32_t p = 0; p < 4; p++) {
        const int32_t file = CreatureFile(p);
        if (file < 0 || gParadeContext == nullptr) {
            continue;
        }
        ModelArchive_LoadFile(file);
        HeapArena* own = MgGraph_NewFreeArena();
        if (own != nullptr) {
            const int32_t colour = MgCtx_GetPlayerCreatureColor(gParadeContext, 7, p);
            g.creatures[p] = static_cast<GraphNode*>(ModelArchive_BuildFirstGeoTinted(own, file, colour));
            Trim(own);
        }
    }
    if (g.stage != nullptr) {
        if (CameraNode* camera = GraphNode_FindCamera(g.stage)) {
            GraphNode_SetCallback(&camera->node, reinterpret_cast<uint64_t>(&CameraCallback), 0);
        }
        // The game's own group (the parade, the stage models, the pulsing marks) has no place in
        // the window: the stage draws it beside the first scene root.
        if (group != nullptr) {
            MgGraph_LinkBeside(g.stage, &gSceneRoot1, &g.group_link, group);
        }
        // So is the library's scene root, where the player tags hang.
        MgGraph_LinkBeside(g.stage, &gSceneRoot1, &g.library_link, &gMgSceneRoot);
    }
    for (int32_t k = 0; k < 3; k++) {
        ModelObject& o = *Scene_AddObjectTo(&gParadeStageObjects[k], group);
        Give(o, g.stage_models[k]);
        o.position = {0, 0, 0};
        o.scale = {0.1f, 0.1f, 0.1f};
    }
    for (int32_t p = 0; p < 4; p++) {
        ModelObject& platform = *Scene_AddObject(&gParadePlatforms[p]);
        Give(platform, g.platforms[p]);
        GraphNode_SetCallback(&platform.node, reinterpret_cast<uint64_t>(&ParadeCount_UpdatePlatform), uint64_t(p));
        if (platform.node.first_child != nullptr) {
            Obj3D_SetTexAnim(&platform, 0);
            TexAnim_Pause(&platform);
        }
        ModelObject& creature = *Scene_AddObject(&gParadeCreatures[p]);
        GraphNode_SetCallback(&creature.node, reinterpret_cast<uint64_t>(&ParadeCount_UpdatePlayerCreature),
                              uint64_t(p));
        Obj3D_Detach(&creature);
        g.last_platform[p] = g.last_creature[p] = uint16_t(gGameFrameNumber - 1);
    }
    MgActorPool_InitWithRoot(group, &gParadeDigitPool, gParadeDigitActors, kParadeDigitPlates);
    for (int32_t a = 0; a < kParadeDigitPlates; a++) {
        ParadeCount_SpawnDigitPlate(a);
    }
    MgActorPool_InitWithRoot(group, &gParadeSignPool, gParadeSignActor, 1);
    ParadeCount_SpawnFinishSign();
}

void ParadeCount_SpawnFinishSign() {
    if (MgActor* a = MgActor_Spawn(&gParadeSignPool, ParadeCount_UpdateFinishSignActor)) {
        Give(a->model, gParadeScene.sign);
        a->model.position = {0, 0, 50};
        a->model.scale = {0, 0, 0};
    }
}

void ParadeCount_UpdateFinishSignActor() {
    if (MgActor* a = gMgCurrentActor) {
        a->model.scale = {gParadeSignScale, gParadeSignScale, gParadeSignScale};
    }
}

int32_t ParadeCount_DrawFinishSign(int32_t event) {
    SpriteImage* image = Sprite_Get(kSignBank, kSignSprite);
    if (event != 5 || image == nullptr || gParadeScene.sign_quad == nullptr) {
        return 0;
    }
    Emit(0xE7000000u, 0);
    Emit(0xFA000000u, 0xFFBEF0FFu);
    Emit(0xFB000000u, 0x460028FFu);
    Emit(0xFC30FFFFu, 0x5FFEF238u);
    Emit(0xDB06003Cu, reinterpret_cast<uint64_t>(Sprite_GetPixels(image)));
    Emit(0xDE000000u, reinterpret_cast<uint64_t>(gParadeScene.sign_quad));
    Render_ApplyMaterial();
    return 0;
}

void ParadeCount_SpawnDigitPlate(int32_t plate) {
    MgActor* a = MgActor_Spawn(&gParadeDigitPool, ParadeCount_UpdateDigitPlate);
    const int32_t slot = a != nullptr ? ParadeCount_DigitPlateOf(&a->model) : -1;
    if (slot >= 0 && plate == slot) {
        Give(a->model, gParadeScene.digits[slot]);
    }
}

int32_t ParadeCount_DigitPlateOf(const ModelObject* o) {
    for (int32_t a = 0; a < kParadeDigitPlates; a++) {
        if (o == &gParadeDigitActors[a].model) {
            return a;
        }
    }
    return -1;
}

void ParadeCount_UpdateDigitPlate() {
    MgActor* actor = gMgCurrentActor;
    const int32_t a = actor != nullptr ? ParadeCount_DigitPlateOf(&actor->model) : -1;
    if (a < 0) {
        return;
    }
    const ModelObject& platform = gParadePlatforms[a / 3];
    const int32_t point = a % 3;
    actor->model.position = platform.attach_count > point ? platform.attach[point].position : platform.position;
    actor->model.rotation.y = platform.rotation.y;
}

int32_t ParadeCount_DrawDigit(int32_t event) {
    const int32_t plate = event == 5 ? ParadeCount_DigitPlateOf(gSceneCurrentObject) : -1;
    const int32_t sprite = plate >= 0 ? ParadeCount_DigitSprite(plate) : -1;
    SpriteImage* image = sprite >= 0 ? Sprite_Get(kDigitBank, sprite) : nullptr;
    if (image == nullptr || gParadeScene.digit_quad == nullptr) {
        return 0;
    }
    Emit(0xE7000000u, 0);
    Emit(0xFA000000u, gParadeState.digit_mode == 1 ? 0xFFC800FFu : 0xFFFFFFFFu);
    Emit(0xFB000000u, 0x000000FFu);
    Emit(0xFC30FFFFu, 0xFFFFF238u);
    Emit(0xDB06003Cu, reinterpret_cast<uint64_t>(Sprite_GetPixels(image)));
    Emit(0xDE000000u, reinterpret_cast<uint64_t>(gParadeScene.digit_quad));
    Render_ApplyMaterial();
    return 0;
}

void ParadeCount_ForgetScene() {
    gParadeScene = {};
    gParadeDigitPool = {};
    gParadeSignPool = {};
}

void ParadeCount_UpdateSceneActors() {
    if (gParadeDigitPool.slots != nullptr) {
        MgActor_UpdateAll(&gParadeDigitPool);
    }
    if (gParadeSignPool.slots != nullptr) {
        MgActor_UpdateAll(&gParadeSignPool);
    }
}

void ParadeCount_ShowCreatures(bool shown) {
    for (int32_t p = 0; p < 4; p++) {
        ModelObject& o = gParadeCreatures[p];
        if (shown && gParadeScene.creatures[p] != nullptr) {
            Give(o, gParadeScene.creatures[p]);
        } else {
            Obj3D_Detach(&o);
        }
    }
}

Vec3f ParadeCount_CameraEye() {
    const float* c = gParadeCamera;  // distance, angle (radians), height, field of view
    const uint16_t a = ParadeCount_Angle(c[1] * 57.29577951f);
    return {0, Math_Sin(a) * c[0] + 400.0f + c[2], Math_Cos(a) * c[0]};
}

int32_t ParadeCount_UpdateCamera(int32_t, CameraNode* camera) {
    const Vec3f eye = ParadeCount_CameraEye();
    Camera_SetPerspective(camera, gParadeCamera[3], 100, 12800);
    Camera_LookAt(camera, eye.x, eye.y, eye.z, 0, gParadeCamera[2], 0, 0);
    return 1;
}

int32_t ParadeCount_UpdatePlatform(int32_t event, GraphNode* node) {
    if (event != 2 || node == nullptr) {
        return 0;
    }
    const int32_t p = int32_t(node->callback_value);
    if (p < 0 || p > 3 || gParadeScene.last_platform[p] == gGameFrameNumber) {
        return 0;
    }
    gParadeScene.last_platform[p] = gGameFrameNumber;
    ModelObject& o = gParadePlatforms[p];
    const int32_t entry = std::clamp(gParadeLooks[p].platform_frame, 0, 3);
    if (o.node.first_child != nullptr) {
        TexAnim_SetFrame(&o, gParadePlatformFrames[4 * p + entry]);
    }
    return 0;
}

int32_t ParadeCount_UpdatePlayerCreature(int32_t event, GraphNode* node) {
    if (event != 2 || node == nullptr) {
        return 0;
    }
    const int32_t p = int32_t(node->callback_value);
    if (p < 0 || p > 3 || gParadeScene.last_creature[p] == gGameFrameNumber) {
        return 0;
    }
    gParadeScene.last_creature[p] = gGameFrameNumber;
    if (gParadeRun.state == 6) {
        return 0;  // the counting places it
    }
    ModelObject& creature = gParadeCreatures[p];
    const ModelObject& platform = gParadePlatforms[p];
    creature.position = platform.attach_count > kSeat ? platform.attach[kSeat].position : platform.position;
    creature.rotation.y = platform.rotation.y;
    return 0;
}

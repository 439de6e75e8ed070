// The item haul's 3D scene: the stage graph with its camera node, the runners', items' and props'
// models, the shadow and full-mark graphs and their materials, the players' tinted creatures and
// carried stacks (geo 0 and 1 of model file 127), the pre-game objects and their walk-off, the play
// objects animated from the players' actions and loads, the player tags, the camera-facing tilt and
// the creatures' hold points.
//
// The stage layout lies at 0x86A0F184 (a first word of 0 builds nothing). The runners' (model files
// 82 and 103), thrown and scattered items' (92, 96), edge items' (175 ... 170 by kind) and props'
// (148, 147) models and the shadow and full-mark graphs (layouts 0x86A0D4F8, 0x86A0D52C) are built
// in one arena over the free heap; each player's creature and stack in an arena each. The stage's
// camera node takes ItemHaul_UpdateCamera; beside its link to the first scene root the stage gets a
// link to the library's scene root (which has no place in the window), where the pools, the tags
// and the pre-game objects hang. The first display-list node of the shadow and full-mark graphs
// takes ItemHaul_DrawShadowMaterial / ItemHaul_DrawFullMarkMaterial (event 5).
//
// The pre-game objects are 8-15 in the HUD columns; the play objects 0-7 are animated by
// ItemHaul_AnimatePlayerModel once per scene frame (creature animations by action with footsteps
// and the tag's height, the stack's frames by load, backwards while throwing, the strain sounds).
// Shadows follow the creatures; the puff pool lives here; the hold point is the creature's second
// recorded attach point (the player's place while it has none). Not built: which nodes of the
// game's own layouts carry ItemHaul_TiltToCamera and its mirror (the layouts are the game's data;
// the callbacks have no console addresses for a layout to name).
#include <algorithm>
#include <cstddef>

#include "data/minigame.h"
#include "fragments/item_haul/item_haul.h"
#include "fragments/minigame_library/mg_colour.h"
#include "fragments/minigame_library/mg_commands.h"
#include "fragments/minigame_library/mg_effects.h"
#include "fragments/minigame_library/mg_graph.h"
#include "fragments/minigame_library/mg_sprite.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/sprite.h"
#include "graphics/vectors.h"
#include "kernel/heap.h"
#include "libultra/gu.h"
#include "models/animation.h"
#include "models/geo.h"
#include "models/model.h"
#include "models/objects.h"
#include "models/render_layers.h"
#include "models/scene_draw.h"
#include "models/scene_graph.h"
#include "port/address/address.h"
#include "sound/game_sound.h"

using namespace MgCommands;

ItemHaulScene gItemHaulScene;
MgPlayerTags gItemHaulTags;
MgPuffPool gItemHaulPuffs;

namespace {

constexpr uint32_t kStageLayout = 0x86A0F184;
constexpr uint32_t kShadowLayout = 0x86A0D4F8;
constexpr uint32_t kFullMarkLayout = 0x86A0D52C;
constexpr int32_t kCreatureFile = 127;
constexpr int32_t kKindFiles[9] = {175, 176, 181, 169, 180, 174, 184, 177, 170};
constexpr uint32_t kSegment15 = 0x0F000000;
constexpr uint32_t kFullMarkEnv[4] = {0x00009BFFu, 0x008200FFu, 0x9B0000FFu, 0xC36400FFu};

struct Props {
    MgActorPool pools[2];
    MgActor slots[2][1];
};
Props g_props;
// The frame each play object was last animated in.
uint16_t g_last_drawn[8];
// Whether the pre-game objects hang under the library's scene root.
bool g_pre_game_linked;

HaulState& S() {
    return gHaulState;
}

void Trim(HeapArena* arena) {
    if (arena != nullptr) {
        Heap_TrimArena(arena);
    }
}

int32_t CameraCallback(int32_t event, GraphNode* node) {
    return node != nullptr ? ItemHaul_UpdateCamera(event, reinterpret_cast<CameraNode*>(node)) : 0;
}

void Play(ModelObject& o, int32_t n, int32_t frame, int32_t speed) {
    if (o.node.first_child == nullptr) {
        return;
    }
    Obj3D_SetAnimation(&o, n);
    Anim_SetFrame(&o, frame);
    Anim_SetSpeed(&o, speed);
}

// Starts animation n unless it already runs.
void Keep(ModelObject& o, int32_t n, int32_t speed = 0x10000) {
    if (o.anim.header == nullptr || o.anim.id != n) {
        Obj3D_SetAnimation(&o, n);
        Anim_SetFrame(&o, 0);
    }
    Anim_SetSpeed(&o, speed);
}

void Give(ModelObject& o, GraphNode* graph) {
    if (graph != nullptr) {
        Obj3D_Detach(&o);
        Obj3D_Init(&o, 0, -1, graph);
    }
}

float TagHeight(const float* table, int32_t count, int32_t frame) {
    return table[std::clamp(frame, 0, count - 1)] * 7.92380952f - 16.154227f;
}

void AnimateCreature(ModelObject& o, int32_t p) {
    const HaulState& s = S();
    const int32_t action = s.action[p];
    const int32_t next = Anim_GetNextFrame(&o);
    float height = 55.0f;
    if (action >= 1 && action <= 5) {
        Keep(o, action);
        if (ItemHaul_FootstepDue(action, s.load[p], next)) {
            Sound_PlayVariantAt(kSoundRequestItemHaulFootstep, p, s.soundPos[p]);
        }
    } else if (action == 6 || action == 7) {
        Keep(o, action);
        if (Anim_IsFinished(&o)) {
            Anim_SetFrame(&o, action == 6 ? 9 : 42);
        }
        if (action == 6) {
            height = TagHeight(gItemHaulWinnerTagHeights, 54, next);
        }
    } else if (action >= 8 && action <= 10) {
        Keep(o, action);
        if (Anim_IsFinished(&o)) {
            Anim_SetFrame(&o, 0);
        }
        if (action == 10) {
            height = TagHeight(gItemHaulKnockTagHeights, 37, next);
        }
    } else {
        Keep(o, 0);
    }
    if (gItemHaulTags.records != nullptr && gItemHaulTags.actors.capacity > p) {
        MgPlayerTag& tag = gItemHaulTags.records[p];
        tag.anchor = nullptr;
        tag.offset[0] = s.pos[p].x;
        tag.offset[1] = height;
        tag.offset[2] = s.pos[p].z;
    }
}

void AnimateStack(ModelObject& o, int32_t p) {
    const HaulState& s = S();
    const int32_t action = s.action[p];
    if (action == 6 || action == 7) {
        Keep(o, action == 6 ? 13 : 14);
        return;
    }
    if (action == 10) {
        Keep(o, 12);
        if (Anim_IsFinished(&o)) {
            Anim_SetFrame(&o, 0);
        }
        return;
    }
    Keep(o, 11, action == 9 ? -102985 : 0x10000);
    const int32_t frame = ItemHaul_StackFrameRule(action, s.load[p], Anim_GetNextFrame(&o));
    if (frame >= 0) {
        Anim_SetFrame(&o, frame);
    }
    if (((action >= 1 && action <= 5) || action == 8) && (s.load[p] == 4 || s.load[p] == 5)) {
        Sound_PlayVariantAt(s.load[p] == 4 ? kSoundRequestItemHaulStrain4 : kSoundRequestItemHaulStrain5, p,
                            s.soundPos[p]);
    }
}

MgActor* ActorOf(ModelObject* o, MgActor* slots, int32_t n) {
    for (int32_t i = 0; i < n; i++) {
        if (&slots[i].model == o) {
            return &slots[i];
        }
    }
    return nullptr;
}

}  // namespace

void ItemHaul_BuildScene() {
    ItemHaulScene& g = gItemHaulScene;
    g = {};
    HeapArena* arena = MgGraph_NewFreeArena();
    g.stage = MgGraph_BuildLayout(arena, kStageLayout);
    g.runners[0] = MgGraph_BuildFirstGeo(arena, 82);
    g.runners[1] = MgGraph_BuildFirstGeo(arena, 103);
    g.shadow = MgGraph_BuildLayout(arena, kShadowLayout);
    g.fullMark = MgGraph_BuildLayout(arena, kFullMarkLayout);
    g.thrown[0] = MgGraph_BuildFirstGeo(arena, 92);
    g.thrown[1] = MgGraph_BuildFirstGeo(arena, 96);
    for (int32_t k = 0; k < 9; k++) {
        g.kinds[k] = MgGraph_BuildFirstGeo(arena, kKindFiles[k]);
    }
    g.props[0] = MgGraph_BuildFirstGeo(arena, 148);
    g.props[1] = MgGraph_BuildFirstGeo(arena, 147);
    Trim(arena);
    if (g.stage != nullptr) {
        if (CameraNode* camera = GraphNode_FindCamera(g.stage)) {
            GraphNode_SetCallback(&camera->node, reinterpret_cast<uint64_t>(&CameraCallback), 0);
        }
        // The library's scene root has no place in the window: the stage draws it beside the
        // first scene root.
        MgGraph_LinkBeside(g.stage, &gSceneRoot1, &g.libraryLink, &gMgSceneRoot);
    }
    MgGraph_SetListCallback(g.shadow, ItemHaul_DrawShadowMaterial);
    MgGraph_SetListCallback(g.fullMark, ItemHaul_DrawFullMarkMaterial);
}

void ItemHaul_AddProps() {
    GraphNode* groups[2] = {&gItemHaulPropGroupA, &gItemHaulPropGroupB};
    for (int32_t k = 0; k < 2; k++) {
        GraphNode_InitGroup(nullptr, groups[k]);
        MgActorPool_InitWithRoot(groups[k], &g_props.pools[k], g_props.slots[k], 1);
        if (MgActor* a = MgActor_Spawn(&g_props.pools[k], nullptr)) {
            a->model.position = {0, 0, 0};
            a->model.scale = {1.0f / 9, 1.0f / 9, 1.0f / 9};
            ItemHaul_GiveModel(a, gItemHaulScene.props[k]);
        }
    }
}

void ItemHaul_UpdatePropA() {
    MgActor_UpdateAll(&g_props.pools[0]);
}

void ItemHaul_BuildPlayerModels() {
    ItemHaulScene& g = gItemHaulScene;
    for (int32_t i = 0; i < 4; i++) {
        ModelArchive_LoadFile(kCreatureFile);
        HeapArena* arena = MgGraph_NewFreeArena();
        if (arena == nullptr) {
            continue;
        }
        const int32_t colour = MgCtx_GetPlayerCreatureColor(gItemHaulContext, 9, i);
        g.creatures[i] = static_cast<GraphNode*>(ModelArchive_BuildGeoTinted(arena, kCreatureFile, 0, colour));
        g.stacks[i] = static_cast<GraphNode*>(ModelArchive_BuildGeoTinted(arena, kCreatureFile, 1, colour));
        Trim(arena);
    }
}

void ItemHaul_SetUpPreGameObjects() {
    const ItemHaulScene& g = gItemHaulScene;
    g_pre_game_linked = true;
    for (int32_t i = 0; i < 4; i++) {
        for (int32_t stack = 0; stack < 2; stack++) {
            ModelObject& o = *Scene_AddObjectTo(&gItemHaulObjects[8 + 4 * stack + i], &gMgSceneRoot);
            Give(o, stack != 0 ? g.stacks[i] : g.creatures[i]);
            if (stack == 0) {
                Play(o, 0, int32_t(guRandom() % 24), 0x18000);
            } else {
                Play(o, 11, 0, 0x18000);
            }
            MgHud_PlacePlayerIcon(&o.position, i);
            o.position.y = 50;
            o.scale = {1.0f / 15, 1.0f / 15, 1.0f / 15};
        }
    }
}

void ItemHaul_AddPlayObjects() {
    for (int32_t c = 0; c < 8; c++) {
        ModelObject& o = *Scene_AddObject(&gItemHaulObjects[c]);
        GraphNode_SetCallback(&o.node, reinterpret_cast<uint64_t>(&ItemHaul_AnimatePlayerModel), uint64_t(c));
        o.scale = {0.0792f, 0.0792f, 0.0792f};
        g_last_drawn[c] = uint16_t(gGameFrameNumber - 1);
    }
}

void ItemHaul_CreateShadowsAndTags() {
    ItemHaulScene& g = gItemHaulScene;
    if (SpriteImage* image = Sprite_Get(307, 0)) {
        g.shadowList = MgSprite_MakeDisplayListAt(image, 0, 0, kSegment15);
    }
    if (SpriteImage* image = Sprite_Get(379, 0)) {
        g.fullMarkList = MgSprite_MakeDisplayList(image, kSegment15);
    }
    gItemHaulTags = {};
    MgPlayerTag_CreateDefault(&gItemHaulTags, gItemHaulContext != nullptr ? gItemHaulContext->humans : 0);
    for (int32_t k = 0; k < gItemHaulTags.actors.capacity && gItemHaulTags.records != nullptr; k++) {
        gItemHaulTags.actors.slots[k].model.scale = {0.9f, 0.9f, 0.9f};
        MgPlayerTag& tag = gItemHaulTags.records[k];
        tag.offset[1] = 55;
        tag.colour[0] = tag.colour[1] = tag.colour[2] = 255;
        tag.colour[3] = 0;
    }
}

void ItemHaul_CreatePuffs() {
    MgPuff_CreatePool(&gItemHaulPuffs, 99);
}

void ItemHaul_ShowTags(int32_t alpha) {
    for (int32_t k = 0; k < gItemHaulTags.actors.capacity && gItemHaulTags.records != nullptr; k++) {
        gItemHaulTags.records[k].colour[3] = uint8_t(alpha);
    }
}

void ItemHaul_HoldPageObjects() {
    for (int32_t c = 0; c < 8; c++) {
        Obj3D_Detach(&gItemHaulObjects[c]);
    }
    ItemHaul_ShowTags(0);
    for (int32_t c = 12; c < 16; c++) {
        ModelObject& o = gItemHaulObjects[c];
        if (o.node.first_child != nullptr) {
            Keep(o, 11, o.anim.step);
            Anim_SetFrame(&o, 0);
        }
    }
}

void ItemHaul_WalkOff(int32_t n) {
    static constexpr float kCreatureX[4] = {2.8f, 2.5f, 2.2f, 1.9f};
    static constexpr float kStackX[4] = {1.6f, 1.3f, 1.0f, 0.7f};
    for (int32_t i = 0; i < 4; i++) {
        ModelObject& creature = gItemHaulObjects[8 + i];
        ModelObject& stack = gItemHaulObjects[12 + i];
        if (n <= 9) {
            if (creature.node.first_child != nullptr) {
                Keep(creature, 1, creature.anim.step);
            }
            creature.position.x += kCreatureX[i];
            creature.position.y -= 3.3f;
            creature.position.z += 30;
            if (stack.node.first_child != nullptr) {
                Keep(stack, 11, stack.anim.step);
                Anim_SetFrame(&stack, 0);
            }
            stack.position.x += kStackX[i];
            stack.position.y -= 3.3f;
            stack.position.z += 30;
        } else if (creature.node.first_child != nullptr) {
            Keep(creature, 8, 0x20000);
        }
    }
}

void ItemHaul_EndWalkIn() {
    const ItemHaulScene& g = gItemHaulScene;
    for (int32_t c = 8; c < 16 && g_pre_game_linked; c++) {
        ModelObject& o = gItemHaulObjects[c];
        Obj3D_Detach(&o);
        GraphNode_Unlink(&gMgSceneRoot, &o.node);
    }
    g_pre_game_linked = false;
    for (int32_t i = 0; i < 4; i++) {
        Give(gItemHaulObjects[i], g.creatures[i]);
        Give(gItemHaulObjects[4 + i], g.stacks[i]);
        gItemHaulObjects[i].position = {S().pos[i].x, 0, S().pos[i].z};
        gItemHaulObjects[4 + i].position = gItemHaulObjects[i].position;
    }
    ItemHaul_ShowTags(180);
    for (int32_t i = 0; i < 4; i++) {
        if (MgActor* a = MgActor_Spawn(&gItemHaulPools.playerShadows, ItemHaul_FollowPlayer)) {
            a->data = reinterpret_cast<void*>(intptr_t(i));
            a->model.position = {S().pos[i].x, 1.0f, S().pos[i].z};
            a->model.rotation.x = int16_t(0xBFFF);
            a->model.scale = {2.5f, 2.5f, 2.5f};
            ItemHaul_GiveModel(a, g.shadow);
        }
    }
}

void ItemHaul_DrawStage() {
    if (gItemHaulScene.stage != nullptr) {
        Scene_DrawRoot(gItemHaulScene.stage);
    }
}

void ItemHaul_GiveModel(MgActor* a, GraphNode* graph) {
    if (a != nullptr && graph != nullptr) {
        Obj3D_Detach(&a->model);
        Obj3D_Init(&a->model, 0, -1, graph);
    }
}

GraphNode* ItemHaul_ThrownModel(int32_t kind) {
    return gItemHaulScene.thrown[kind == 1 || kind == 2 ? 1 : 0];
}

Vec3f ItemHaul_HoldPoint(int32_t player) {
    const int32_t p = std::clamp(player, 0, 3);
    const ModelObject& o = gItemHaulObjects[p];
    // The creature records its hold point (its second attach point) each time it is drawn.
    if (o.node.first_child != nullptr && o.attach_count >= 2) {
        return o.attach[1].position;
    }
    return {S().pos[p].x, 0, S().pos[p].z};
}

int32_t ItemHaul_AnimatePlayerModel(int32_t event, GraphNode* node) {
    if (event != 2 || node == nullptr) {
        return 0;
    }
    const int32_t c = int32_t(node->callback_value);
    if (c < 0 || c > 7 || g_last_drawn[c] == gGameFrameNumber) {
        return 0;
    }
    g_last_drawn[c] = gGameFrameNumber;
    auto* o = reinterpret_cast<ModelObject*>(node);
    const int32_t p = c % 4;
    o->position.x = S().pos[p].x;
    o->position.z = S().pos[p].z;
    o->rotation.y = c <= 3 ? S().facing[p] : S().stackAngle[p];
    if (o->node.first_child == nullptr) {
        return 0;
    }
    if (c <= 3) {
        AnimateCreature(*o, p);
    } else {
        AnimateStack(*o, p);
    }
    return 0;
}

namespace {

int32_t Tilt(int32_t event, GraphNode* node, bool mirrored) {
    const CameraNode* camera = gSceneCurrentCamera;
    if (event != 2 || node == nullptr || camera == nullptr) {
        return 0;
    }
    float distance = 0;
    int16_t pitch = 0, yaw = 0;
    Vec3f_DistAngles(&camera->target, &camera->eye, &distance, &pitch, &yaw);
    Vec3s* rotation = nullptr;
    if (node->kind == kNodeTransform) {
        rotation = &reinterpret_cast<TransformNode*>(node)->rotation;
    } else if (node->kind == kNodeObject) {
        rotation = &reinterpret_cast<ModelObject*>(node)->rotation;
    }
    if (rotation != nullptr) {
        rotation->x = mirrored ? int16_t(-pitch - 0x2000) : int16_t(pitch + 0x2000);
        rotation->y = mirrored ? int16_t(yaw + 0x6000) : int16_t(yaw - 0x2000);
    }
    return 0;
}

}  // namespace

int32_t ItemHaul_TiltToCamera(int32_t event, GraphNode* node) {
    return Tilt(event, node, false);
}

int32_t ItemHaul_TiltToCameraMirrored(int32_t event, GraphNode* node) {
    return Tilt(event, node, true);
}

void ItemHaul_FollowPlayer() {
    MgActor* a = gMgCurrentActor;
    const int32_t p = std::clamp(int32_t(reinterpret_cast<intptr_t>(a->data)), 0, 3);
    a->model.position.x = gItemHaulObjects[p].position.x;
    a->model.position.z = gItemHaulObjects[p].position.z;
}

int32_t ItemHaul_DrawShadowMaterial(int32_t event, GraphNode*) {
    if (event != 5) {
        return 0;
    }
    Emit(0xE7000000u, 0);
    Emit(0xFB000000u, 0x00000080u);
    Emit(0xFCFFD3FFu, 0xFFFEFE38u);
    SetSegment15(Pixels(307, 0));
    if (gItemHaulScene.shadowList != nullptr) {
        Emit(0xDE000000u, reinterpret_cast<uint64_t>(gItemHaulScene.shadowList));
    }
    Render_ApplyMaterial();
    return 0;
}

int32_t ItemHaul_DrawFullMarkMaterial(int32_t event, GraphNode*) {
    if (event != 5) {
        return 0;
    }
    const MgActor* a = ActorOf(gSceneCurrentObject, gItemHaulPools.fullMarkSlots, 4);
    const int32_t p = a != nullptr ? int32_t(reinterpret_cast<intptr_t>(a->data)) : -1;
    if (p < 0 || p > 3) {
        return 0;
    }
    Emit(0xFA000000u, 0xFFFFFFFFu);
    Emit(0xFB000000u, kFullMarkEnv[p]);
    Emit(0xFC30B3FFu, 0x5FFEFE38u);
    SetSegment15(Pixels(379, 0));
    if (gItemHaulScene.fullMarkList != nullptr) {
        Emit(0xDE000000u, reinterpret_cast<uint64_t>(gItemHaulScene.fullMarkList));
    }
    Render_ApplyMaterial();
    return 0;
}

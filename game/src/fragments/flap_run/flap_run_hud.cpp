// What the flap run draws besides the library's pages: the HUD (player icons and scores), the
// rings pulsing behind the racing flyers, and the node callbacks the overlay's geo layouts name
// (enemy, item and background pictures, billboards, the scissor); and the tuning block with its
// rows in the library's tuning menu.
//
// The HUD (icons of sprite file 434 and two-digit scores), the rings (their alpha written into the
// window's ring colours, which the overlay's load lifts afresh), the node callbacks of the window's
// geo layouts (the window's item and enemy lists called through the display-list resolver: the item
// list lies in raw bytes, the enemy list in lifted commands), and the tuning block with its ten
// rows in the library's tuning menu (page 0; creature scale's row reads "SIZE     "). The player
// tags, the particle, flipbook and puff pools are made at set-up; the tags follow the flyers, the
// sparkles, trails, dizzy stars and sparks are the library's particles and flipbooks.
#include <cmath>

#include "data/minigame.h"
#include "fragments/flap_run/flap_run_internal.h"
#include "fragments/minigame_library/mg_commands.h"
#include "fragments/minigame_library/mg_graph.h"
#include "fragments/minigame_library/mg_pages.h"
#include "fragments/minigame_library/mg_sprite.h"
#include "fragments/minigame_library/mg_tune.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/sprite.h"
#include "graphics/texture.h"
#include "kernel/heap.h"
#include "models/geo.h"
#include "models/objects.h"
#include "models/render_layers.h"
#include "models/scene_graph.h"
#include "port/dl/dl.h"

using namespace MgCommands;

using namespace FlapRunDetail;

namespace {

constexpr int32_t kRingSprite = 343;
constexpr uint32_t kSegment15 = 0x0F000000;
constexpr size_t kRingColours = 0x34;  // in the ring bytes

void CallHostList(const void* list) {
    if (list != nullptr) {
        Emit(0xDE000000u, reinterpret_cast<uint64_t>(list));
    }
}

// A list of the window's data: the item list lies in raw bytes of the image and the enemy list in
// lifted commands that still name console addresses, so both go through the resolver.
uint8_t* RingColour(int32_t index) {
    return &gFlapRunRingData[kRingColours + 8 * size_t(index & 3)];
}

uint32_t Word(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// The value of the model object being drawn.
uint64_t CurrentValue() {
    return gSceneCurrentObject != nullptr ? gSceneCurrentObject->node.callback_value : 0;
}

template <typename T>
void Row(int32_t row, const char* label, int32_t type, int32_t digits, int32_t decimals, FlapRunTriple<T>& t) {
    MgTune_AddItem(0, 0, row, label, 12, row, type, digits, decimals, &t.value, &t.min, &t.max);
}

}  // namespace

void FlapRun_DrawHud() {
    FlapRunGame& g = G();
    if (g.context->kind == 4) {
        return;
    }
    MgHud_DrawIconRow(&g.markers, g.hud_icons);
    for (int32_t i = 0; i < 4; i++) {
        const int32_t x0 = 28 + 69 * i, n = g.players[i].score;
        Prim(kMgHudPlayerPrim[i]);
        Env(kMgHudPlayerEnv[i]);
        if (n <= 9) {
            MgHud_DrawDigit(x0 + 36, 18, 0.57f, 0.57f, n);
        } else {
            MgHud_DrawDigit(x0 + 28, 18, 0.57f, 0.57f, n / 10);
            MgHud_DrawDigit(x0 + 41, 18, 0.57f, 0.57f, n % 10);
        }
    }
}

void FlapRun_InitRings() {
    FlapRunGame& g = G();
    Sprite_LoadFile(kRingSprite);
    const uint8_t* layout = gFlapRunRingData;
    if ((layout[0] | layout[1] | layout[2] | layout[3]) != 0) {
        if (HeapArena* arena = MgGraph_NewFreeArena()) {
            g.ring_graph = Geo_BuildGraph(arena, reinterpret_cast<uint64_t>(layout));
            Heap_TrimArena(arena);
        }
    }
    SpriteImage* picture = Sprite_Get(kRingSprite, 0);
    Gfx* list = picture != nullptr ? MgSprite_MakeDisplayListAt(picture, 0, 0, kSegment15) : nullptr;
    MgActorPool_InitWithRoot(&gSceneRoot1, &g.rings_pool, g.ring_slots, 4);
    for (int32_t k = 0; k < 4; k++) {
        FlapRunRing& ring = g.rings[k];
        ring.list = list;
        ring.texture = picture != nullptr ? Sprite_GetPixels(picture) : nullptr;
        ring.index = uint8_t(k);
        ring.counter = int32_t(Rand_Next() % 361);
    }
}

void FlapRun_SpawnRing(int32_t player) {
    FlapRunGame& g = G();
    MgActor* a = MgActor_Spawn(&g.rings_pool, nullptr);
    if (a == nullptr) {
        return;
    }
    FlapRunRing& ring = g.rings[player & 3];
    ring.index = uint8_t(player);
    ring.player = g.players[player & 3].actor;
    GraphNode_SetCallback(&a->model.node, reinterpret_cast<uint64_t>(&FlapRun_RingCallback),
                          reinterpret_cast<uint64_t>(&ring));
    Obj3D_Detach(&a->model);
    Obj3D_Init(&a->model, 0, -1, g.ring_graph);
    SetScale(a, 2.25f);
}

int32_t FlapRun_RingCallback(int32_t event, GraphNode* node) {
    if (event != 2) {
        return 0;
    }
    auto* ring = reinterpret_cast<FlapRunRing*>(node->callback_value);
    MgActor* a = ring != nullptr ? ring->player : nullptr;
    if (a == nullptr) {
        return 0;
    }
    if (MgPause_IsPaused() == 0) {
        ring->counter += 1;
    }
    const int32_t step = ((ring->counter % 360) + 360) % 360;
    const float d = Math_Sin(uint16_t(int32_t(std::trunc(float(step * 15) * 182.04167f + 0.5f))));
    uint8_t* alpha = &RingColour(ring->index)[3];
    if ((a->flags & kFlapRunRacing) != 0) {
        *alpha = uint8_t(int32_t(std::trunc(25 * d + 125)));
    } else if (*alpha < 2) {
        *alpha = 0;
        node->flags &= uint8_t(~kNodeActive);
    } else {
        *alpha -= 1;
    }
    auto* object = reinterpret_cast<ModelObject*>(node);
    const Vec3f& p = a->model.attach[0].position;
    object->position = {p.x, p.y, p.z - 20};
    const float s = Length2(a->velocity[0], a->velocity[1]) / std::sqrt(450.0f) * 2.25f * 0.5f + 0.1f * d + 2.25f;
    object->scale = {s, s, s};
    return 0;
}

int32_t FlapRun_RingDrawCallback(int32_t event, GraphNode*) {
    if (event != 5) {
        return 0;
    }
    const auto* ring = reinterpret_cast<const FlapRunRing*>(CurrentValue());
    if (ring == nullptr) {
        return 0;
    }
    Emit(0xE7000000u, 0);
    Emit(0xFC30E7FFu, 0x5FFE9E38u);
    Emit(0xFA000000u, Word(RingColour(ring->index)));
    Emit(0xFB000000u, Word(RingColour(ring->index) + 4));
    SetSegment15(ring->texture);
    CallHostList(ring->list);
    Render_ApplyMaterial();
    return 0;
}

int32_t FlapRun_EnemyDrawCallback(int32_t event, GraphNode*) {
    if (event != 5) {
        return 0;
    }
    const auto* e = reinterpret_cast<const MgActor*>(CurrentValue());
    if (e == nullptr) {
        return 0;
    }
    const auto* n = static_cast<const FlapRunEnemy*>(e->data);
    const int32_t frames = n != nullptr ? n->frames : 0;
    const int32_t f = (e->flags & kFlapRunEnemyStruck) != 0 ? frames % 8 : (frames % 24) / 3;
    const int32_t picture = gFlapRunStageData[size_t(f & 7)];
    Emit(0xE7000000u, 0);
    Emit(0xFB000000u, 0xFFFFFFFFu);
    SetSegment15(Pixels(69, picture));
    CallDataList(gFlapRunEnemyList);
    Render_ApplyMaterial();
    return 0;
}

int32_t FlapRun_ItemDrawCallback(int32_t event, GraphNode*) {
    if (event != 5) {
        return 0;
    }
    const auto* m = reinterpret_cast<const MgActor*>(CurrentValue());
    if (m == nullptr) {
        return 0;
    }
    uint32_t alpha = 255;
    if ((m->flags & kFlapRunItemTaken) != 0) {
        alpha = uint32_t(int32_t(std::trunc((float(m->frames) / -6 + 1) * 255))) & 0xFF;
    }
    const auto* owner = static_cast<const MgActor*>(m->data);
    const int32_t picture = owner != nullptr ? PlayerIndex(owner) + 1 : 0;
    Emit(0xE7000000u, 0);
    Emit(0xFB000000u, 0xFFFFFF00u | alpha);
    SetSegment15(Pixels(222, picture));
    CallDataList(gFlapRunItemData);
    Render_ApplyMaterial();
    return 0;
}

int32_t FlapRun_BackgroundDrawCallback(int32_t event, GraphNode*) {
    if (event != 5) {
        return 0;
    }
    const int32_t t = int32_t(CurrentValue());
    Emit(0xE7000000u, 0);
    SetSegment15(Pixels(221, t));
    Emit(0xFCFFFFFFu, 0xFFFCF238u);
    CallHostList(G().piece_list);
    Render_ApplyMaterial();
    return 0;
}

namespace {

void Billboard(GraphNode* node, bool b) {
    const CameraNode* camera = gSceneCurrentCamera;
    if (camera == nullptr) {
        return;
    }
    float distance;
    int16_t pitch, yaw;
    Vec3f_DistAngles(&camera->target, &camera->eye, &distance, &pitch, &yaw);
    auto* object = reinterpret_cast<ModelObject*>(node);
    object->rotation.x = b ? int16_t(uint16_t(0xE000 - pitch)) : int16_t(uint16_t(pitch + 0x2000));
    object->rotation.y = b ? int16_t(uint16_t(yaw + 0x6000)) : int16_t(uint16_t(yaw - 0x2000));
}

}  // namespace

int32_t FlapRun_BillboardCallbackA(int32_t event, GraphNode* node) {
    if (event == 2) {
        Billboard(node, false);
    }
    return 0;
}

int32_t FlapRun_BillboardCallbackB(int32_t event, GraphNode* node) {
    if (event == 2) {
        Billboard(node, true);
    }
    return 0;
}

int32_t FlapRun_ScissorCallback(int32_t event, GraphNode*) {
    if (event == 2) {
        Emit(0xED000028u, 0x00500398u);
    }
    return 1;
}

// ---- Tuning ----

void FlapRun_SetTuningDefaults() {
    FlapRunTuning& t = T();
    t.creature_scale = {1.0f, 0.1f, 10};
    t.scroll = {-8, -50, 50};
    t.flap_type = {0, 0, 1};
    t.flap = {9, 0, 900};
    t.spd_x = {0.023f, 0, 1};
    t.player_bnd = {0.6f, 0, 99};
    t.enemy_bnd = {20.5f, 0, 99};
    t.time = {1200, 0, 108000};
    t.drop = {0.5f, 0, 1};
    t.gravity = {-0.58f, -99, 99};
}

void FlapRun_AddTuningRows() {
    FlapRunTuning& t = T();
    MgLib_ResetState();
    Row(9, "SIZE     ", kMgTuneF32, 3, 3, t.creature_scale);
    Row(0, "SCROLL SPD", kMgTuneF32, 3, 3, t.scroll);
    Row(1, "FLAP TYPE ", kMgTuneU8, 1, 0, t.flap_type);
    Row(2, "FLAP SPD  ", kMgTuneF32, 3, 3, t.flap);
    Row(3, "SPD X     ", kMgTuneF32, 1, 5, t.spd_x);
    Row(5, "PLAYER BND", kMgTuneF32, 2, 3, t.player_bnd);
    Row(4, "ENEMY  BND", kMgTuneF32, 2, 3, t.enemy_bnd);
    Row(8, "TIME", kMgTuneS32, 7, 0, t.time);
    Row(7, "DROP RATE ", kMgTuneF32, 1, 5, t.drop);
    Row(6, "GRAVITY   ", kMgTuneF32, 4, 5, t.gravity);
}

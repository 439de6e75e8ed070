// The sprite effects: player tags, particles, flipbooks and puffs in actor pools, stepped by their
// model callbacks while the scene draws them.
#include "fragments/minigame_library/mg_effects.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "fragments/minigame_library/mg_commands.h"
#include "fragments/minigame_library/mg_sprite.h"
#include "game_link.h"
#include "graphics/sprite.h"
#include "kernel/heap.h"
#include "models/geo.h"
#include "models/objects.h"
#include "models/render_layers.h"
#include "host/runtime/console_trig.h"

using namespace MgCommands;

namespace {

constexpr int32_t kTagSprite = 434;
constexpr int32_t kParticleSprite = 147;
constexpr int32_t kFlipbookSprites[2] = {224, 225};
constexpr int32_t kPuffSprite = 159;
constexpr uint32_t kSegment15 = 0xDB06003Cu;
// The model object's second flags byte: drawn facing the camera, drawn with its own matrix.
constexpr uint8_t kFacesCamera = 0x08;
// Effects with this flag need PlaceFacingCamera to fill the model's matrix at each step. The tags
// use kFacesCamera instead and only move their position.
constexpr uint8_t kOwnMatrix = 0x10;

template <typename Record>
Record* Allocate(HeapArena* arena, int32_t n) {
    // The memory is handed back as it comes; MakePool clears the records itself.
    if (arena == nullptr || n <= 0) {
        return nullptr;
    }
    return static_cast<Record*>(Heap_ArenaAlloc(arena, int32_t(sizeof(Record)) * n, 16));
}

// A layout's graph, or none when the layout holds no data.
GraphNode* Build(HeapArena* arena, const uint8_t* layout) {
    if (arena == nullptr || (layout[0] | layout[1] | layout[2] | layout[3]) == 0) {
        return nullptr;
    }
    return Geo_BuildGraph(arena, reinterpret_cast<uint64_t>(layout));
}

// The slots and records of a pool of n from the free heap, with its graphs; the pool stands
// empty (every spawn null) when the heap cannot hold them.
template <typename Record>
Record* MakePool(GraphNode* root, MgActorPool* actors, int32_t n, std::initializer_list<const uint8_t*> layouts,
                 GraphNode** graphs) {
    // Slots, records and graphs all come from this one arena, and it is trimmed only after the
    // last of them is taken. The caller's graphs array needs room for one pointer per layout.
    HeapArena* arena = MgHeap_CreateFreeArena();
    MgActor* slots = Allocate<MgActor>(arena, n);
    Record* records = Allocate<Record>(arena, n);
    int32_t k = 0;
    for (const uint8_t* layout : layouts) {
        graphs[k++] = Build(arena, layout);
    }
    if (arena != nullptr) {
        Heap_TrimArena(arena);
    }
    // If either block is missing both are given up, so there is never a slot without a record.
    // With n at 0 the loop below does not run.
    if (slots == nullptr || records == nullptr) {
        slots = nullptr;
        records = nullptr;
        n = 0;
    }
    MgActorPool_InitWithRoot(root, actors, slots, n);
    for (int32_t i = 0; i < n; i++) {
        records[i] = {};
        // Slot i is tied to record i for the life of the pool. Spawns reach their record through
        // data, and it is not cleared again between uses, so each spawn must set the fields it
        // relies on.
        slots[i].data = &records[i];
    }
    return records;
}

// The common part of a spawn: the step callback on the model, the effect's graph, the draw flag.
MgActor* SpawnEffect(MgActorPool* actors, GraphCallback step, GraphNode* graph, uint8_t flag) {
    MgActor* a = MgActor_Spawn(actors, nullptr);
    if (a == nullptr) {
        return nullptr;
    }
    // The actor travels as the callback's value, which is how SteppedActor and DrawnActor find it
    // again. Obj3D_Init below must leave both in place.
    GraphNode_SetCallback(&a->model.node, reinterpret_cast<uint64_t>(step), reinterpret_cast<uint64_t>(a));
    Obj3D_Detach(&a->model);
    Obj3D_Init(&a->model, 0, -1, graph);
    // The flag is added after Obj3D_Init so that the init cannot overwrite it.
    a->model.node.option |= flag;
    return a;
}

// The actor of a step callback's model (event 2), or null.
MgActor* SteppedActor(int32_t event, GraphNode* node) {
    if (event != 2 || node == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<MgActor*>(node->callback_value);
}

// The actor of the model being drawn (event 5), or null.
MgActor* DrawnActor(int32_t event) {
    // All effects of a pool share one graph, so the node passed to a draw callback cannot tell
    // them apart. The object being drawn can.
    if (event != 5 || gSceneCurrentObject == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<MgActor*>(gSceneCurrentObject->node.callback_value);
}

// True once per scene frame: the stamp takes the frame counter.
bool FirstStepThisFrame(uint16_t* stamp) {
    // Without this, a model stepped more than once in a frame would age and move too fast.
    if (*stamp == gGameFrameNumber) {
        return false;
    }
    *stamp = gGameFrameNumber;
    return true;
}

void PlaceFacingCamera(ModelObject* o) {
    // With no current camera the identity stands in as the view. The matrix is built from the
    // position and rotation, so call this after both have their final values for the step.
    static const MtxF kNoCamera = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    MgMtx_Billboard(o->matrix, gSceneCurrentCamera != nullptr ? gSceneCurrentCamera->view : kNoCamera, &o->position,
                    &o->rotation);
}

// The position is set afresh and not added to, so repeated calls do not drift. The offset is along
// the world's axes; the anchor's rotation and scale play no part.
void AddAnchor(Vec3f* position, const float offset[3], const ModelObject* anchor) {
    *position = {offset[0], offset[1], offset[2]};
    if (anchor != nullptr) {
        position->x += anchor->position.x;
        position->y += anchor->position.y;
        position->z += anchor->position.z;
    }
}

// Segment 15 on the sprite's pixels, the effect's list, the material.
void DrawSprite(int32_t file, int32_t frame, const Gfx* list, uint32_t rows) {
    Emit(kSegment15, reinterpret_cast<uint64_t>(Sprite_GetPixels(Sprite_Get(file, frame))));
    MgGfx_CallDataList(list, rows);
    Render_ApplyMaterial();
}

// Every effect list is passed with this length, so each of those tables must hold at least 8 rows.
constexpr uint32_t kListRows = 8;

}  // namespace

// ---- Player tags ----

void MgPlayerTag_Create(GraphNode* root, MgPlayerTags* tags, int32_t humans) {
    tags->records = MakePool<MgPlayerTag>(root, &tags->actors, 4, {gMgTagLayout}, &tags->graph);
    Sprite_LoadFile(kTagSprite);
    for (int32_t k = 0; k < 4 && tags->records != nullptr; k++) {
        // MgPlayerTag_Show indexes slots and records by player, so this relies on the k-th spawn
        // taking slot k.
        MgActor* a = SpawnEffect(&tags->actors, MgPlayerTag_FollowCallback, tags->graph, kFacesCamera);
        if (a == nullptr) {
            break;
        }
        auto* tag = static_cast<MgPlayerTag*>(a->data);
        *tag = {};
        tag->player = uint8_t(k);
        // The masked bit is stored as it is, not as 0 or 1: humans 5 gives 1, 0, 4, 0. Test it
        // only against zero.
        tag->human = uint8_t(humans & (1 << k));
        std::fill(std::begin(tag->colour), std::end(tag->colour), uint8_t(255));
    }
}

void MgPlayerTag_CreateDefault(MgPlayerTags* tags, int32_t humans) {
    MgPlayerTag_Create(&gMgSceneRoot, tags, humans);
}

void MgPlayerTag_Show(MgPlayerTags* tags, int32_t player, ModelObject* anchor, float scale, float height,
                      uint8_t alpha) {
    if (player >= tags->actors.capacity || tags->records == nullptr) {
        return;
    }
    MgActor& tag = tags->actors.slots[player];
    // Hiding a tag does not free its slot, so showing it again needs only this bit cleared and the
    // record refreshed.
    tag.flags &= ~kMgTagHidden;
    tag.model.scale = {scale, scale, scale};
    MgPlayerTag& record = tags->records[player];
    // The pointer is kept and read at every step, so the anchor must stay valid for as long as the
    // tag is in the scene.
    record.anchor = anchor;
    record.offset[0] = 0;
    record.offset[1] = height;
    record.offset[2] = 0;
    record.colour[0] = record.colour[1] = record.colour[2] = 255;
    record.colour[3] = alpha;
}

int32_t MgPlayerTag_FollowCallback(int32_t event, GraphNode* node) {
    // No frame stamp is needed here: the position depends only on the offset and anchor, so a
    // second step in a frame gives the same result.
    if (MgActor* a = SteppedActor(event, node)) {
        const auto* tag = static_cast<const MgPlayerTag*>(a->data);
        AddAnchor(&a->model.position, tag->offset, tag->anchor);
    }
    return 0;
}

int32_t MgPlayerTag_DrawCallback(int32_t event, GraphNode*) {
    const MgActor* a = DrawnActor(event);
    if (a == nullptr || (a->flags & kMgTagHidden) != 0) {
        return 0;
    }
    const auto* tag = static_cast<const MgPlayerTag*>(a->data);
    const int32_t player = std::min<int32_t>(tag->player, 3);
    // The first four entries are the human frames and the next four the computer ones: computer
    // player 2 uses entry 6.
    const int32_t frame = gMgTagFrames[(tag->human != 0 ? 0 : 4) + player];
    PipeSync();
    Emit(kSegment15, reinterpret_cast<uint64_t>(Sprite_GetPixels(Sprite_Get(kTagSprite, frame))));
    Prim(Rgba(tag->colour));
    MgGfx_CallDataList(gMgTagList, kListRows);
    Render_ApplyMaterial();
    return 0;
}

// ---- Particles ----

void MgParticle_CreatePool(GraphNode* root, MgParticlePool* pool, int32_t n) {
    pool->records = MakePool<MgParticle>(root, &pool->actors, n, {gMgParticleLayout}, &pool->graph);
    Sprite_LoadFile(kParticleSprite);
    for (int32_t i = 0; i < pool->actors.capacity; i++) {
        // A step callback is given only the actor, so the record carries the way back to the pool
        // for the despawn.
        pool->records[i].pool = pool;
    }
}

void MgParticle_CreateDefaultPool(MgParticlePool* pool, int32_t n) {
    MgParticle_CreatePool(&gSceneRoot1, pool, n);
}

MgActor* MgParticle_Spawn(MgParticlePool* pool, int32_t kind, float x, float y, float z, float size, int32_t life) {
    MgActor* a = SpawnEffect(&pool->actors, MgParticle_StepCallback, pool->graph, kOwnMatrix);
    if (a == nullptr) {
        return nullptr;
    }
    a->model.position = {x, y, z};
    a->model.scale = {size, size, size};
    auto* p = static_cast<MgParticle*>(a->data);
    p->kind = uint8_t(kind);
    p->life = life;
    p->size = size;
    std::fill(std::begin(p->environment), std::end(p->environment), uint8_t(255));
    p->primitive[0] = p->primitive[1] = 255;
    p->primitive[2] = 0;
    p->primitive[3] = 255;
    // The orbit radius scales with the size: 0.5 gives 64. Only kinds 2 and 3 use it.
    p->radius = 128 * size;
    p->anchor = nullptr;
    p->acceleration[0] = p->acceleration[1] = p->acceleration[2] = 0;
    // This comes last because it reads the kind and size from the record. An owner that wants
    // another drag, spin or velocity must write it after the spawn.
    MgParticle_ResetKind(a, p);
    return a;
}

void MgParticle_ResetKind(MgActor* a, MgParticle* p) {
    p->drag = 1.0f;
    // A kind above 3 sets no spin and keeps what the record held from its last use.
    switch (p->kind) {
    case 0:
    case 1: p->spin = 511; break;
    case 2:
    case 3: p->spin = 767; break;
    default: break;
    }
    if (p->kind == 1) {
        // Kind 1 starts downwards at its size per frame, so a size of 2 falls 2 units a frame
        // before any acceleration or drag.
        a->velocity[1] = -p->size;
    }
}

void MgParticle_RemoveAll(MgParticlePool* pool) {
    MgActor_DespawnAll(&pool->actors);
}

int32_t MgParticle_StepCallback(int32_t event, GraphNode* node) {
    MgActor* a = SteppedActor(event, node);
    if (a == nullptr) {
        return 0;
    }
    auto* p = static_cast<MgParticle*>(a->data);
    if (!FirstStepThisFrame(&p->stamp)) {
        return 0;
    }
    ModelObject& o = a->model;
    // The count before this step is tested, so a life of 3 gives three live steps, at 1/3, 2/3 and
    // 3/3 of the curve, and the fourth removes the particle.
    const int32_t n = a->frames++;
    if (n >= p->life) {  // also a life of 0 or less, before the curve divides by it
        MgActor_Despawn(&p->pool->actors, a);
        return 0;
    }
    const float s = p->size * console_trig::sinf(float(n + 1) / float(p->life) * gMgParticleCurve[0]);
    o.scale = {s, s, s};
    o.rotation.z = int16_t(o.rotation.z + p->spin);
    if (p->kind == 2 || p->kind == 3) {
        if (p->anchor != nullptr) {
            // The orbit is rebuilt from the anchor each step, so it follows a moving one, which
            // must stay valid. Without an anchor the particle stays where it was spawned.
            o.position = p->anchor->position;
            // The picture's own rotation doubles as the orbit angle. At a spin of 767 out of
            // 65536, a full circle takes about 85 steps.
            const uint16_t angle = uint16_t(o.rotation.z);
            const float c = p->radius * Math_Cos(angle), sn = p->radius * Math_Sin(angle);
            if (p->kind == 3) {
                o.position.x += c;
                // Kind 3 leaves the height at the anchor's. Kind 2 needs the camera's view for its
                // plane, and without a camera it sits on the anchor itself.
                o.position.z -= sn;
            } else if (gSceneCurrentCamera != nullptr) {
                const MtxF& v = gSceneCurrentCamera->view;
                o.position.x += c * v[0][0] + sn * v[1][0];
                o.position.y += c * v[0][1] + sn * v[1][1];
                o.position.z += c * v[0][2] + sn * v[1][2];
            }
        }
    } else if (p->kind == 0 || p->kind == 1) {
        float* v = a->velocity;
        for (int i = 0; i < 3; i++) {
            // Acceleration counts before the move and drag after it. From rest, with an
            // acceleration of 1 and a drag of 0.5, the first step moves 1 and leaves a speed of
            // 0.5, and the second moves 1.5.
            v[i] += p->acceleration[i];
        }
        o.position.x += v[0];
        o.position.y += v[1];
        o.position.z += v[2];
        o.rotation.z = int16_t(o.rotation.z + p->spin);
        for (int i = 0; i < 3; i++) {
            v[i] *= p->drag;
        }
    }
    PlaceFacingCamera(&o);
    return 0;
}

int32_t MgParticle_DrawCallback(int32_t event, GraphNode*) {
    const MgActor* a = DrawnActor(event);
    if (a == nullptr) {
        return 0;
    }
    const auto* p = static_cast<const MgParticle*>(a->data);
    // The sync lets earlier drawing finish before the colour registers change under it.
    PipeSync();
    Env(Rgba(p->environment));
    Prim(Rgba(p->primitive));
    DrawSprite(kParticleSprite, 0, gMgParticleList, kListRows);
    return 0;
}

// ---- Flipbooks ----

void MgFlipbook_CreatePool(GraphNode* root, MgFlipbookPool* pool, int32_t n) {
    pool->records =
        MakePool<MgFlipbook>(root, &pool->actors, n, {gMgFlipbookLayout0, gMgFlipbookLayout1}, pool->graphs);
    Sprite_LoadFile(kFlipbookSprites[0]);
    Sprite_LoadFile(kFlipbookSprites[1]);
    for (int32_t i = 0; i < pool->actors.capacity; i++) {
        pool->records[i].pool = pool;
    }
}

void MgFlipbook_CreateDefaultPool(MgFlipbookPool* pool, int32_t n) {
    MgFlipbook_CreatePool(&gSceneRoot1, pool, n);
}

MgActor* MgFlipbook_Spawn(MgFlipbookPool* pool, int32_t look, ModelObject* anchor, float x, float y, float z,
                          int32_t angle, float size, int32_t life) {
    MgActor* a = SpawnEffect(&pool->actors, MgFlipbook_StepCallback, pool->graphs[0], kOwnMatrix);
    if (a == nullptr) {
        return nullptr;
    }
    auto* f = static_cast<MgFlipbook*>(a->data);
    // Any look other than 0 becomes 1, which keeps the two-entry tables in range.
    f->look = uint8_t(look != 0 ? 1 : 0);
    f->life = life;
    // Stamping the current frame makes the step callback pass over the flipbook until the next
    // one, so its life starts then.
    f->stamp = gGameFrameNumber;
    f->age = 0;
    f->offset[0] = x;
    f->offset[1] = y;
    f->offset[2] = z;
    f->anchor = anchor;
    // The step is skipped this frame, so the position is worked out here from the anchor as it now
    // stands.
    AddAnchor(&a->model.position, f->offset, anchor);
    a->model.scale = {size, size, size};
    a->model.rotation.z = int16_t(angle);
    return a;
}

void MgFlipbook_RemoveAll(MgFlipbookPool* pool) {
    MgActor_DespawnAll(&pool->actors);
}

int32_t MgFlipbook_StepCallback(int32_t event, GraphNode* node) {
    MgActor* a = SteppedActor(event, node);
    if (a == nullptr) {
        return 0;
    }
    auto* f = static_cast<MgFlipbook*>(a->data);
    if (!FirstStepThisFrame(&f->stamp)) {
        return 0;
    }
    const int32_t n = a->frames++;
    // The age picks the picture while the actor's frame count measures the life. The spawn sets
    // the age back to 0 because records are reused.
    f->age++;
    if (n >= f->life) {
        MgActor_Despawn(&f->pool->actors, a);
        return 0;
    }
    // Only look 0 turns as it plays; look 1 keeps the angle given at the spawn.
    if (f->look == 0) {
        a->model.rotation.z = int16_t(a->model.rotation.z + 127);
    }
    // The offset is added to the anchor's present position at each step, so the flipbook moves
    // with it, and the anchor must stay valid until the flipbook is gone.
    AddAnchor(&a->model.position, f->offset, f->anchor);
    PlaceFacingCamera(&a->model);
    return 0;
}

int32_t MgFlipbook_DrawCallback(int32_t event, GraphNode*) {
    const MgActor* a = DrawnActor(event);
    if (a == nullptr) {
        return 0;
    }
    const auto* f = static_cast<const MgFlipbook*>(a->data);
    const int32_t look = f->look != 0 ? 1 : 0;
    // Each look has eight entries, each shown for two steps, so the loop repeats after 16. Look 1
    // at age 5 uses entry 8 + 2 = 10.
    const int32_t frame = gMgFlipbookFrames[8 * look + ((f->age >> 1) & 7)];
    PipeSync();
    Env(0xFFFFFFFFu);
    Prim(0xFFFF00FFu);
    DrawSprite(kFlipbookSprites[look], frame, look == 0 ? gMgFlipbookList0 : gMgFlipbookList1, kListRows);
    return 0;
}

// ---- Puffs ----

void MgPuff_CreatePool(MgPuffPool* pool, int32_t n) {
    pool->records = MakePool<MgPuff>(&gSceneRoot1, &pool->actors, n, {gMgPuffLayout}, &pool->graph);
    Sprite_LoadFile(kPuffSprite);
    for (int32_t i = 0; i < pool->actors.capacity; i++) {
        pool->records[i].pool = pool;
    }
}

MgActor* MgPuff_Spawn(MgPuffPool* pool, int32_t kind, float x, float y, float z, float size, int32_t life) {
    MgActor* a = SpawnEffect(&pool->actors, MgPuff_StepCallback, pool->graph, kOwnMatrix);
    if (a == nullptr) {
        return nullptr;
    }
    a->model.position = {x, y, z};
    a->model.scale = {size, size, size};
    auto* p = static_cast<MgPuff*>(a->data);
    p->kind = uint8_t(kind);
    p->life = life;
    p->size = size;
    std::fill(std::begin(p->colour), std::end(p->colour), uint8_t(255));
    p->clock = 0;
    // The clock counts pictures in 256ths, so 128 moves on one picture every second step. An owner
    // can change the step to play faster or slower.
    p->clock_step = 128;
    MgPuff_ResetKind(a, p);
    return a;
}

void MgPuff_ResetKind(MgActor* a, MgPuff* p) {
    // Only kinds 0 and 1 set the spin and growth; with another kind the record keeps its earlier
    // values.
    if (p->kind == 0) {
        p->spin = 15;
        p->growth = gMgPuffGrowth[0];
    } else if (p->kind == 1) {
        a->velocity[1] = p->size;
        p->spin = 255;
        p->growth = gMgPuffGrowth[1];
    }
}

int32_t MgPuff_StepCallback(int32_t event, GraphNode* node) {
    MgActor* a = SteppedActor(event, node);
    if (a == nullptr) {
        return 0;
    }
    auto* p = static_cast<MgPuff*>(a->data);
    if (!FirstStepThisFrame(&p->stamp)) {
        return 0;
    }
    ModelObject& o = a->model;
    const int32_t n = a->frames++;
    // The 16-bit wrap does not show: 65536 is 256 pictures, a whole number of loops of eight.
    p->clock = uint16_t(p->clock + p->clock_step);
    if (n >= p->life) {
        MgActor_Despawn(&p->pool->actors, a);
        return 0;
    }
    o.rotation.z = int16_t(o.rotation.z + p->spin);
    // There is no drag or acceleration here, so the velocity holds until the owner writes a new
    // one.
    o.position.x += a->velocity[0];
    o.position.y += a->velocity[1];
    o.position.z += a->velocity[2];
    // The growth compounds: a factor of 1.1 makes the puff 1.331 times its first size after three
    // steps.
    o.scale.x *= p->growth;
    o.scale.y *= p->growth;
    o.scale.z *= p->growth;
    PlaceFacingCamera(&o);
    return 0;
}

int32_t MgPuff_DrawCallback(int32_t event, GraphNode*) {
    const MgActor* a = DrawnActor(event);
    if (a == nullptr) {
        return 0;
    }
    const auto* p = static_cast<const MgPuff*>(a->data);
    // What is left of the life; a life of 0 or less has none (drawn before its first step).
    const float t = p->life > 0 ? 1.0f - float(a->frames) / float(p->life) : 0.0f;
    // Doubling before the clamp keeps full strength for the first half of the life. With a life of
    // 40, frame 10 gives 1.5, held to 1, and frame 30 gives 0.5.
    const float fade = std::clamp(2 * t, 0.0f, 1.0f);
    // The high byte of the clock is the picture number: after five steps of 128 it is 640, which
    // gives entry 2.
    const int32_t frame = gMgPuffFrames[(p->clock >> 8) & 7];
    PipeSync();
    // Only the environment colour's alpha carries the fade, 255 at half strength becoming 127; the
    // primitive colour below stays opaque.
    Env(uint32_t(p->colour[0]) << 24 | uint32_t(p->colour[1]) << 16 | uint32_t(p->colour[2]) << 8 |
        uint32_t(float(p->colour[3]) * fade));
    Prim(uint32_t(p->colour[0]) << 24 | uint32_t(p->colour[1]) << 16 | uint32_t(p->colour[2]) << 8 | 0xFF);
    DrawSprite(kPuffSprite, frame, gMgPuffList, kListRows);
    return 0;
}

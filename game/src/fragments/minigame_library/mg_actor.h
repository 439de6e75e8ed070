// Actor pools: fixed arrays of equal slots, each carrying one model object of the scene graph and a
// few words of motion state. Spawning takes the first free slot; the live actors form a list in
// spawn order, which is also the order MgActor_UpdateAll runs them in; its walk survives despawns
// and spawns during it. An update routine takes no arguments and finds its actor through
// gMgCurrentActor (and its pool through gMgCurrentPool). Memory is the owner's; a pool never
// allocates. The library also owns one scene root of its own. Game main thread only.
#pragma once

#include <cstdint>

#include "models/scene_graph.h"

using MgActorUpdate = void (*)();

struct MgActor {
    MgActor* older;
    MgActor* newer;
    MgActorUpdate update;
    uint32_t flags;  // bit 0 live; the other bits are the owner's. 0: the slot is free
    float velocity[3];
    int32_t frames;  // updates since the spawn
    void* data;      // the owner's, kept across spawns
    ModelObject model;
};

struct MgActorPool {
    int32_t capacity;
    int32_t count;
    MgActor* slots;
    MgActor* oldest;
    MgActor* newest;
};

constexpr uint32_t kMgActorLive = 0x01;

extern MgActorPool* gMgCurrentPool;
extern MgActor* gMgCurrentActor;
// The library's scene root (a group node).
extern GraphNode gMgSceneRoot;

void MgActorPool_Init(MgActorPool* pool, MgActor* slots, int32_t n);
void MgActorPool_InitWithRoot(GraphNode* root, MgActorPool* pool, MgActor* slots, int32_t n);
// Null when the pool is full.
MgActor* MgActor_Spawn(MgActorPool* pool, MgActorUpdate update);
void MgActor_Despawn(MgActorPool* pool, MgActor* actor);
// Returns the capacity.
int32_t MgActor_DespawnAll(MgActorPool* pool);
void MgActor_UpdateAll(MgActorPool* pool);
void MgActorPool_Release(MgActorPool* pool);
void MgActorPool_ReleaseFrom(GraphNode* root, MgActorPool* pool);
void MgActor_ResetModel(ModelObject* model);
void MgScene_ResetRoot();
void MgScene_UnlinkChildren(GraphNode* node);

// Small helpers the games' actor code shares: one scale on all three axes, the model's blend
// alpha, whether an actor is there and live, and a walk over a pool's live actors, oldest first,
// that lets the step despawn the actor it is given.
namespace MgActors {

inline void SetScale(MgActor* a, float s) {
    a->model.scale = {s, s, s};
}
inline uint8_t Alpha(const MgActor* a) {
    return uint8_t(a->model.blend_color & 0xFF);
}
inline void SetAlpha(MgActor* a, uint32_t alpha) {
    a->model.blend_color = (a->model.blend_color & 0xFFFFFF00u) | (alpha & 0xFF);
}
inline bool Live(const MgActor* a) {
    return a != nullptr && (a->flags & kMgActorLive) != 0;
}
template <typename F>
void ForLive(MgActorPool& pool, F f) {
    for (MgActor* a = pool.oldest; a != nullptr;) {
        MgActor* next = a->newer;
        f(a);
        a = next;
    }
}

}  // namespace MgActors

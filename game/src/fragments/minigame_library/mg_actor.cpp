/*
 * Runs fixed pools of actors over caller-supplied slot arrays. Initialising a pool hangs each
 * slot's model under a scene root, and releasing it takes them off again; spawning and despawning
 * in between only claim and free slots. Live actors form a doubly linked list from oldest to
 * newest, which the update pass walks in spawn order. Update callbacks take no arguments, so the
 * pass publishes the current pool and actor in globals for them.
 */
#include "fragments/minigame_library/mg_actor.h"

#include "kernel/overlay_variables.h"
#include "models/animation.h"
#include "models/objects.h"

MgActorPool* gMgCurrentPool;
OVERLAY_VARIABLE("fragment64", gMgCurrentPool);
MgActor* gMgCurrentActor;
OVERLAY_VARIABLE("fragment64", gMgCurrentActor);
GraphNode gMgSceneRoot;
OVERLAY_VARIABLE("fragment64", gMgSceneRoot);

void MgActorPool_Init(MgActorPool* pool, MgActor* slots, int32_t n) {
    MgActorPool_InitWithRoot(&gSceneRoot1, pool, slots, n);
}

void MgActorPool_InitWithRoot(GraphNode* root, MgActorPool* pool, MgActor* slots, int32_t n) {
    // A negative n becomes 0, giving a pool whose spawns all return null.
    pool->capacity = n > 0 ? n : 0;
    pool->count = 0;
    pool->slots = slots;
    pool->oldest = nullptr;
    pool->newest = nullptr;
    for (int32_t i = 0; i < pool->capacity; i++) {
        MgActor& a = slots[i];
        a.flags = 0;
        a.older = nullptr;
        a.newer = nullptr;
        Scene_AddObjectTo(&a.model, root);
    }
}

void MgActor_ResetModel(ModelObject* m) {
    m->scene_id = 0;
    m->model = 0;
    m->fade = 0xFF;
    m->env_mode = 0;
    m->rotation = {0, 0, 0};
    m->position = {0, 0, 0};
    m->scale = {1, 1, 1};
    m->tint = 0xFFFFFF00u;
    m->blend_color = 0xFFFFFF00u;
    m->anim = {};
    m->tex_anim = {};
    Anim_Stop(m);
    TexAnim_Stop(m);
    // Must follow the clearing of anim above, which would wipe it.
    m->anim.step = 0x10000;
    m->node.option = 0;
    m->node.layer = 0;
}

MgActor* MgActor_Spawn(MgActorPool* pool, MgActorUpdate update) {
    if (pool->count >= pool->capacity) {
        return nullptr;
    }
    MgActor* a = nullptr;
    for (int32_t i = 0; i < pool->capacity && a == nullptr; i++) {
        // Zero flags mark a free slot, so the lowest free index is reused first, whatever the list
        // order.
        if (pool->slots[i].flags == 0) {
            a = &pool->slots[i];
        }
    }
    if (a == nullptr) {
        return nullptr;  // the count disagrees with the slots: nothing is taken
    }
    a->flags = kMgActorLive;
    a->update = update;
    a->velocity[0] = a->velocity[1] = a->velocity[2] = 0;
    a->frames = 0;
    MgActor_ResetModel(&a->model);
    pool->count++;
    a->older = pool->newest;
    a->newer = nullptr;
    if (pool->oldest == nullptr) {
        pool->oldest = a;
    }
    if (pool->newest != nullptr) {
        pool->newest->newer = a;
    }
    pool->newest = a;
    return a;
}

void MgActor_Despawn(MgActorPool* pool, MgActor* a) {
    if (a == nullptr || (a->flags & kMgActorLive) == 0) {
        return;
    }
    // The freed actor keeps its own older and newer links, so an update pass standing on it can
    // still step onward.
    Obj3D_Detach(&a->model);
    a->flags = 0;
    // With A, B, C in the list, removing B sets A's newer to C and C's older to A; at either end
    // the pool's own pointer moves instead.
    if (a->older != nullptr) {
        a->older->newer = a->newer;
    } else {
        pool->oldest = a->newer;
    }
    if (a->newer != nullptr) {
        a->newer->older = a->older;
    } else {
        pool->newest = a->older;
    }
    pool->count--;
}

int32_t MgActor_DespawnAll(MgActorPool* pool) {
    for (int32_t i = 0; i < pool->capacity; i++) {
        MgActor_Despawn(pool, &pool->slots[i]);
    }
    // This is the slot count, not how many actors were live.
    return pool->capacity;
}

void MgActor_UpdateAll(MgActorPool* pool) {
    gMgCurrentPool = pool;
    MgActor* a = pool->oldest;
    gMgCurrentActor = a;
    while (a != nullptr) {
        if ((a->flags & kMgActorLive) != 0) {
            if (a->update != nullptr) {
                a->update();
                // Reloaded because the callback may change the global; setting it to null ends the
                // pass.
                a = gMgCurrentActor;
            }
            if (a == nullptr) {
                break;
            }
            a->frames++;
        }
        // Read after the callback, so an actor spawned by the last one in the list is updated in
        // this same pass.
        a = a->newer;
        gMgCurrentActor = a;
    }
}

void MgActorPool_ReleaseFrom(GraphNode* root, MgActorPool* pool) {
    MgActor_DespawnAll(pool);
    for (int32_t i = 0; i < pool->capacity; i++) {
        GraphNode_Unlink(root, &pool->slots[i].model.node);
    }
}

void MgActorPool_Release(MgActorPool* pool) {
    MgActorPool_ReleaseFrom(&gSceneRoot1, pool);
}

void MgScene_ResetRoot() {
    GraphNode_InitGroup(nullptr, &gMgSceneRoot);
}

void MgScene_UnlinkChildren(GraphNode* node) {
    // Relies on each unlink advancing first_child; only direct children are removed.
    while (node->first_child != nullptr) {
        GraphNode_Unlink(node, node->first_child);
    }
}

// The stand-ins of the mini-game library's particle pools, not built yet (fragment64): no
// particles.
#include "pending/pending.h"

void* MgParticle_CreatePool(GraphNode*, void* pool, int32_t) {
    return pool;
}
void* MgParticle_CreateDefaultPool(void* pool, int32_t) {
    return pool;
}
MgParticle* MgParticle_Spawn(void*, int32_t, float, float, float, float, int32_t) {
    return nullptr;
}
void MgParticle_RemoveAll(void*) {}

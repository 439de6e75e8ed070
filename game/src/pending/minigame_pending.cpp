// The stand-ins of the mini-game library's parts not built yet (fragment64): a fader without its
// picture, no particles.
#include "pending/pending.h"

void MgFade_Init(MgFader* fader, void* picture) {
    if (fader != nullptr) {
        *fader = {};
        fader->picture = picture;
    }
}
void MgFade_Start(MgFader* fader, int32_t kind, int32_t target, int32_t duration) {
    if (fader != nullptr) {
        fader->kind = kind;
        fader->target = target;
        fader->duration = duration;
        fader->value = target;
        fader->on = 1;
    }
}
void MgFade_Stop(MgFader* fader) {
    if (fader != nullptr) {
        fader->on = 0;
    }
}
void MgFade_Update(MgFader*) {}
void MgFade_DrawPicture(MgFader*) {}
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

// The effect ends, status objects and effect parts the fighters and cameras call, until the effect
// code is built: no effect runs, so ending, releasing, suspending and resuming do nothing; a parts
// request is marked as set up and in flight and is installed with nothing to install.
#include "models/objects.h"
#include "pending/pending.h"

void BattleFx_EndEffects(int32_t) {}
void BattleFx_ReleaseFighterParticlesKeepStatus(BattleFxFighter*) {}
void BattleFx_ResumeStatusParticle(BattleFxFighter*, int32_t) {}
void BattleFx_SuspendStatusParticles(BattleFxFighter*, int32_t) {}
void BattleFx_RequestParts(ModelPartsRequest* request, int32_t) { request->state |= 0xC0; }
void BattleFx_InstallParts(ModelPartsRequest*) {}
int32_t BattleFx_EffectProcess(int32_t, CameraNode*, int32_t) { return 0; }
int32_t BattleFx_ShapeSide(const ModelObject*) { return -1; }

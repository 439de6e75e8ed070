// The battle presentation's services to the effect objects, until the presentation is built: no
// fighter models, no camera and no shapes; a model's size is 100 %; the screen colour is kept.
#include "pending/pending.h"

namespace {
uint32_t gScreenColor[4];
}

ModelObject* BattleFx_GetFighterModel(int32_t) { return nullptr; }

const uint32_t* BattleFx_SetScreenColor(int32_t r, int32_t g, int32_t b, int32_t a) {
    gScreenColor[0] = uint32_t(r);
    gScreenColor[1] = uint32_t(g);
    gScreenColor[2] = uint32_t(b);
    gScreenColor[3] = uint32_t(a);
    return gScreenColor;
}

void BattleFx_ReleaseObjectShape(void*) {}
int32_t BattleFx_GetModelSize(const ModelObject*) { return 100; }
int32_t BattleFx_GetModelPartValue(const ModelObject*, int32_t) { return 0; }
void BattleFx_PlaceAtOrigin(void*) {}
void BattleFx_PointAlongView(Vec3f*, float) {}
void BattleFx_FaceCameraYaw(int16_t*) {}
void BattleFx_MatrixKind0(void*, void*) {}
void BattleFx_MatrixKind1(void*, void*) {}
void BattleFx_MatrixKind2(void*, void*) {}
void BattleFx_MatrixKind3(void*, void*) {}
void BattleFx_MatrixKind4(void*, void*) {}
void BattleFx_MatrixKind5(void*, void*) {}
void BattleFx_MatrixKind6(void*, void*) {}
const void* BattleFx_GetFoePicture(const ModelObject*) { return nullptr; }
void Gfx_ApplyMaterial(uint32_t, const void*) {}

// The battle presentation's services to the effect objects that are not built yet: no camera, no
// shapes, no effect matrices and no materials.
#include "pending/pending.h"

void BattleFx_ReleaseObjectShape(void*) {}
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
void Gfx_ApplyMaterial(uint32_t, const void*) {}

// The effect model registry (ids to loaded models, animations and lists), part lists loaded on
// demand, and the builders that put a transformation into the frame's effect matrices.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "fragments/battle/effects/machine/battle_fx_effects.h"
#include "fragments/battle/effects/machine/battle_fx_lift.h"
#include "fragments/battle/base/overlay_variables.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "models/model_loader.h"
#include "models/objects.h"
#include "host/dl/dl.h"

// Maps part ids to loaded data and turns positions, angles and scales into matrices for drawing.
// BattleFx_RequestParts copies a list of ids and issues the load, and once that has finished
// BattleFx_RegisterLoadedParts enters the results in the registry. On the matrix side, each Push
// method builds a floating-point matrix with its Build partner and hands it to
// BattleFx_PushEffectMatrix, which converts it into the frame's shared array and adds the drawing
// command. BattleFx_MatrixKind chooses among these for an effect object by number.
void* gFxRegistry[kFxRegistrySize];
BATTLE_OVERLAY_VARIABLE(gFxRegistry);
uint8_t gFxPartCopy[kFxPartCopySize];
BATTLE_OVERLAY_VARIABLE(gFxPartCopy);

namespace {

// The part ids as the loader takes them (-1 ends) and where the loaded lists go.
int16_t gPartIds[kFxPartCopySize];
BATTLE_OVERLAY_VARIABLE(gPartIds);
constexpr int32_t kPartOutputs = 16;
// Shared by the requests made here, like gPartIds. The lists of one request have to be registered
// before the next request clears these slots.
PartsEntry* gPartOutputs[kPartOutputs + 1];
BATTLE_OVERLAY_VARIABLE(gPartOutputs);

// Scales one axis of the model and leaves the fourth column alone. Row 3 holds the position, so
// scaling rows 0 to 2 does not move the object.
void ScaleRow(MtxF m, int32_t row, float s) {
    for (int32_t k = 0; k < 3; k++) m[row][k] *= s;
}

void Spin(MtxF out, int16_t x, int16_t y, int16_t angle, float s0, float s1) {
    const float c = Math_Cos(uint16_t(angle)), sn = Math_Sin(uint16_t(angle));
    Mtx_Identity(out);
    // Each row is one axis of the picture, so s0 stretches its width and s1 its height before the
    // turn. Where the cosine is 0 and the sine 1, row 0 becomes (0, -s0) and row 1 becomes (s1,
    // 0). The signs are opposite to those in Roll, so the same angle turns the other way.
    out[0][0] = c * s0, out[0][1] = -sn * s0;
    out[1][0] = sn * s1, out[1][1] = c * s1;
    out[3][0] = float(x), out[3][1] = float(y);
}

void Facing(MtxF out, const MtxF basis, const Vec3f* position) {
    Mtx_Identity(out);
    for (int32_t r = 0; r < 3; r++) {
        // Copies the basis transposed. For a pure rotation the transpose is the inverse, so it
        // cancels the turn of the view and the object faces the camera.
        for (int32_t c = 0; c < 3; c++) out[r][c] = basis[c][r];
    }
    out[3][0] = position->x, out[3][1] = position->y, out[3][2] = position->z;
}

void Roll(MtxF m, int16_t angle) {
    const float c = Math_Cos(uint16_t(angle)), sn = Math_Sin(uint16_t(angle));
    for (int32_t k = 0; k < 3; k++) {
        // Both old values are read before either row is written. Otherwise the new row 0 would
        // leak into row 1.
        const float r0 = m[0][k], r1 = m[1][k];
        m[0][k] = c * r0 + sn * r1;
        m[1][k] = c * r1 - sn * r0;
    }
}

void Unit(Vec3f* v) {
    const float length = std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
    // A zero vector stays zero, so callers that need a real direction must not pass one.
    if (length > 0.0f) *v = Vec3f{v->x / length, v->y / length, v->z / length};
}

const MtxF* Basis(CameraNode* camera) {
    // A missing camera is replaced by the one BattleFx_UpdateViewFrame stored last. If that is
    // null too, the result is null and PushFacingFrom pushes nothing.
    if (camera == nullptr) camera = gFxViewCamera;
    return camera != nullptr ? &camera->view : nullptr;
}

}  // namespace

// ---- Registry and part lists.

PartsEntry* ModelLoader_LoadRegistrationList(int32_t n) { return PartsList_Load(n); }

void BattleFx_ResetEffectRegistry() {
    // Clearing comes first, because list 0 is registered straight afterwards and has to survive
    // the reset.
    std::memset(gFxRegistry, 0, sizeof(gFxRegistry));
    if (PartsEntry* list = ModelLoader_LoadRegistrationList(0)) BattleFx_RegisterList(list);
}

void BattleFx_RegisterList(const PartsEntry* list) {
    if (list == nullptr) return;
    const PartsEntry* record = list;
    // The first record is used before any kind is tested, so a list must hold at least one record.
    // It ends at the first later record whose kind is 0.
    do {
        // Id 0 and ids beyond the table are skipped. An id registered twice keeps the later
        // address.
        if (record->value != 0 && record->value < kFxRegistrySize) {
            gFxRegistry[record->value] = reinterpret_cast<void*>(static_cast<uintptr_t>(record->address));
        }
        record++;
    } while (record->kind != 0);
}

void BattleFx_CopyPartList(int32_t n) {
    // Marks the copy as empty first, so each early return below leaves a valid list without ids.
    gFxPartCopy[0] = 0xFF;
    constexpr int32_t kLists = int32_t(sizeof(BattleFxPartListTable) / sizeof(BattleFxPartListTable[0]));
    if (n < 0 || n >= kLists) return;
    const uint8_t* end = nullptr;
    const uint8_t* ids = battle_fx::Bytes(BattleFxPartListTable[n], &end);
    if (ids == nullptr) return;
    int32_t k = 0;
    // The source ends with 0x83 and the copy with 0xFF: bytes 05 07 83 become 05 07 FF.
    for (; ids + k < end && ids[k] != 0x83; k++) {
        // Keeps the last byte free for the end mark. A longer list is cut there and reported.
        if (k == kFxPartCopySize - 1) {
            std::fprintf(stderr, "[fx] part list %d has no end within %d ids\n", n, kFxPartCopySize - 1);
            break;
        }
        gFxPartCopy[k] = ids[k];
    }
    // Reaching the end of the block without an end mark is reported, but the ids read so far are
    // kept.
    if (ids + k >= end) std::fprintf(stderr, "[fx] part list %d runs past its block\n", n);
    gFxPartCopy[k] = 0xFF;
}

void BattleFx_RequestParts(ModelPartsRequest* request, int32_t n) {
    BattleFx_CopyPartList(n);
    int32_t k = 0;
    // Ids are widened from bytes to 16 bits, so the closing -1 cannot be confused with an id
    // between 0 and 254.
    for (; gFxPartCopy[k] != 0xFF; k++) gPartIds[k] = gFxPartCopy[k];
    gPartIds[k] = -1;
    // Cleared before the load, so that leftovers of an earlier request are not registered again:
    // registration stops at the first null slot.
    std::memset(gPartOutputs, 0, sizeof(gPartOutputs));
    ModelParts_SetRequest(request, gPartIds, gPartOutputs);
    // A request the scene has not given a loader yet stays set up, unsent.
    if (request->loader != nullptr) ModelParts_Issue(request);
}

void BattleFx_RegisterLoadedParts(ModelPartsRequest* request) {
    // Only this state bit is dropped, and that happens even when the request has no output to
    // register.
    request->state &= uint8_t(~0x10);
    if (request->output == nullptr) return;
    for (int32_t i = 0; i < kPartOutputs && request->output[i] != nullptr; i++) BattleFx_RegisterList(request->output[i]);
}

// ---- Matrices.

void BattleFx_PushEffectMatrix(const MtxF matrix) {
    // Without an array, or once it is full, the matrix is dropped and no command is added. What is
    // drawn next then uses the matrix already in force.
    if (gFxMatrices.matrices == nullptr || gFxMatrices.count >= kFxMatrixLimit) return;
    Mtx* fixed = &gFxMatrices.matrices[gFxMatrices.count];
    Mtx_ToFixed(reinterpret_cast<uint32_t*>(fixed), matrix);
    Gfx_Append(&gGfxWritePos, 0xDA380003u, reinterpret_cast<uint64_t>(dl_resolve_matrix(reinterpret_cast<uint64_t>(fixed))));
    // The command was given this slot's address to resolve, so the next push takes a new slot
    // instead of overwriting this one.
    gFxMatrices.count++;
}

void BattleFx_BuildSpin2D(MtxF out, int16_t x, int16_t y, int16_t angle, float s) { Spin(out, x, y, angle, s, s); }
void BattleFx_BuildSpin2DTall(MtxF out, int16_t x, int16_t y, int16_t angle, float s) {
    // The Tall variants scale row 1 alone: with s at 2 the picture is twice as high and equally
    // wide.
    Spin(out, x, y, angle, 1.0f, s);
}

void BattleFx_PushSpin2D(int16_t x, int16_t y, int16_t angle, float s) {
    MtxF m;
    BattleFx_BuildSpin2D(m, x, y, angle, s);
    BattleFx_PushEffectMatrix(m);
}

void BattleFx_PushSpin2DTall(int16_t x, int16_t y, int16_t angle, float s) {
    MtxF m;
    BattleFx_BuildSpin2DTall(m, x, y, angle, s);
    BattleFx_PushEffectMatrix(m);
}

void BattleFx_BuildEulerXY(MtxF out, const Vec3f* position, const Vec3s* angles, float sx, float sy) {
    Mtx_FromRotTrans(out, position, angles);
    // Scaling rows after the rotation is built stretches the object along its own axes, not the
    // world's. Row 2 keeps its size here, and BattleFx_BuildEuler scales it as well.
    ScaleRow(out, 0, sx);
    ScaleRow(out, 1, sy);
}

void BattleFx_BuildEuler(MtxF out, const Vec3f* position, const Vec3s* angles, float s) {
    BattleFx_BuildEulerXY(out, position, angles, s, s);
    ScaleRow(out, 2, s);
}

void BattleFx_BuildEulerTall(MtxF out, const Vec3f* position, const Vec3s* angles, float s) {
    BattleFx_BuildEulerXY(out, position, angles, 1.0f, s);
}

void BattleFx_PushEuler(const Vec3f* position, const Vec3s* angles, float s) {
    MtxF m;
    BattleFx_BuildEuler(m, position, angles, s);
    BattleFx_PushEffectMatrix(m);
}

void BattleFx_PushEulerTall(const Vec3f* position, const Vec3s* angles, float s) {
    MtxF m;
    BattleFx_BuildEulerTall(m, position, angles, s);
    BattleFx_PushEffectMatrix(m);
}

void BattleFx_PushEulerXY(const Vec3f* position, const Vec3s* angles, float sx, float sy) {
    MtxF m;
    BattleFx_BuildEulerXY(m, position, angles, sx, sy);
    BattleFx_PushEffectMatrix(m);
}

void BattleFx_BuildFacing(MtxF out, const MtxF basis, const Vec3f* position, float s) {
    Facing(out, basis, position);
    for (int32_t r = 0; r < 3; r++) ScaleRow(out, r, s);
}

void BattleFx_BuildFacingTall(MtxF out, const MtxF basis, const Vec3f* position, float s) {
    Facing(out, basis, position);
    ScaleRow(out, 1, s);
}

void BattleFx_BuildFacingRolled(MtxF out, const MtxF basis, const Vec3f* position, float s, int16_t angle) {
    Facing(out, basis, position);
    Roll(out, angle);
    for (int32_t r = 0; r < 3; r++) ScaleRow(out, r, s);
}

void BattleFx_BuildFacingRolledTall(MtxF out, const MtxF basis, const Vec3f* position, float s, int16_t angle) {
    Facing(out, basis, position);
    // The roll comes before the scaling. The other way round, the stretched row 1 would be blended
    // into row 0 and the picture would be skewed.
    Roll(out, angle);
    ScaleRow(out, 1, s);
}

namespace {
// Builds a facing matrix from the camera's view (the effect view's without one) and pushes it.
template <typename Build>
void PushFacingFrom(CameraNode* camera, Build build) {
    // The view matrix itself is passed as the basis, of which Facing reads the 3x3 part.
    const MtxF* basis = Basis(camera);
    if (basis == nullptr) return;
    MtxF m;
    build(m, *basis);
    BattleFx_PushEffectMatrix(m);
}
}  // namespace

void BattleFx_PushFacing(CameraNode* camera, const Vec3f* position, float s) {
    PushFacingFrom(camera, [&](MtxF m, const MtxF basis) { BattleFx_BuildFacing(m, basis, position, s); });
}

void BattleFx_PushFacingRolled(CameraNode* camera, const Vec3f* position, float s, int16_t angle) {
    PushFacingFrom(camera, [&](MtxF m, const MtxF basis) { BattleFx_BuildFacingRolled(m, basis, position, s, angle); });
}

void BattleFx_PushFacingTall(CameraNode* camera, const Vec3f* position, float s) {
    PushFacingFrom(camera, [&](MtxF m, const MtxF basis) { BattleFx_BuildFacingTall(m, basis, position, s); });
}

void BattleFx_PushFacingRolledTall(CameraNode* camera, const Vec3f* position, float s, int16_t angle) {
    PushFacingFrom(camera,
                   [&](MtxF m, const MtxF basis) { BattleFx_BuildFacingRolledTall(m, basis, position, s, angle); });
}

void BattleFx_BuildAlong(MtxF out, Vec3f* direction, const Vec3f* position, int16_t angle, float s) {
    // Normalises the caller's own vector, so direction has length 1 after the call.
    Unit(direction);
    const Vec3f d = *direction;
    // The angle picks a level helper vector that fixes the turn around the direction. At angle 0
    // it is (0, 0, 1); with d = (0, 1, 0) the side becomes (1, 0, 0) and up becomes (0, 0, 1), so
    // the rows form an identity scaled by s. A direction parallel to the helper gives a zero side,
    // and rows 0 and 2 are then zero.
    const Vec3f u{Math_Sin(uint16_t(angle)), 0.0f, Math_Cos(uint16_t(angle))};
    Vec3f side{};
    Vec3f_Cross(&side, &d, &u);
    Unit(&side);
    Vec3f up{};
    Vec3f_Cross(&up, &side, &d);
    Unit(&up);
    Mtx_Identity(out);
    // The direction fills row 1, so the model's y axis points along it.
    const Vec3f rows[3] = {side, d, up};
    for (int32_t r = 0; r < 3; r++) out[r][0] = rows[r].x * s, out[r][1] = rows[r].y * s, out[r][2] = rows[r].z * s;
    out[3][0] = position->x, out[3][1] = position->y, out[3][2] = position->z;
}

// ---- The effect objects' billboard kinds.

namespace {
Vec3s Angles(const EffectParticle* o) { return Vec3s{o->angles[0], o->angles[1], o->angles[2]}; }
}  // namespace

void BattleFx_MatrixKind0(EffectParticle* o, CameraNode*) {
    const Vec3s angles = Angles(o);
    BattleFx_PushEuler(&o->position, &angles, o->scale);
}
void BattleFx_MatrixKind1(EffectParticle* o, CameraNode* camera) { BattleFx_PushFacing(camera, &o->position, o->scale); }
void BattleFx_MatrixKind2(EffectParticle* o, CameraNode* camera) {
    BattleFx_PushFacingRolled(camera, &o->position, o->scale, o->angles[2]);
}
void BattleFx_MatrixKind3(EffectParticle* o, CameraNode* camera) {
    BattleFx_PushFacingTall(camera, &o->position, o->scale);
}
void BattleFx_MatrixKind4(EffectParticle* o, CameraNode* camera) {
    BattleFx_PushFacingRolledTall(camera, &o->position, o->scale, o->angles[2]);
}
void BattleFx_MatrixKind5(EffectParticle* o, CameraNode*) {
    // The flat kinds take position as screen coordinates and drop the fraction, so 159.9 becomes
    // 159. Depth is ignored, and of the angles only the third counts.
    BattleFx_PushSpin2D(int16_t(o->position.x), int16_t(o->position.y), o->angles[2], o->scale);
}
void BattleFx_MatrixKind6(EffectParticle* o, CameraNode*) {
    BattleFx_PushSpin2DTall(int16_t(o->position.x), int16_t(o->position.y), o->angles[2], o->scale);
}

void BattleFx_MatrixKind(EffectParticle* object, int32_t kind, CameraNode* camera) {
    static void (*const kKinds[7])(EffectParticle*, CameraNode*) = {
        BattleFx_MatrixKind0, BattleFx_MatrixKind1, BattleFx_MatrixKind2, BattleFx_MatrixKind3,
        BattleFx_MatrixKind4, BattleFx_MatrixKind5, BattleFx_MatrixKind6};
    // A kind outside 0 to 6 pushes nothing. The table order must match the kind numbers.
    if (kind >= 0 && kind < 7) kKinds[kind](object, camera);
}

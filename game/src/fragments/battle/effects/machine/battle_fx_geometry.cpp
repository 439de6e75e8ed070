// The effects' starters (which move or extra effect is pending, on which fighters), the view basis
// taken once per frame, and the geometry on the fighters and the view.
#include <cmath>

#include "fragments/battle/effects/machine/battle_fx_effects.h"
#include "fragments/battle/base/overlay_variables.h"
#include "fragments/battle/state/turn_records.h"
#include "fragments/battle_helpers/battle_helpers.h"
#include "game_link.h"
#include "kernel/game_math.h"
#include "models/scene_draw.h"

// Keeps the request for the pending move or extra effect, together with the fighters it plays on,
// and answers where things are: points on fighters, directions and angles of the view, and scales.
// The starters write the request and the fighter roles in gBattleScene, and the point and scale
// getters read those roles, so a starter has to run before them. BattleFx_UpdateViewFrame stores
// the camera and the values worked out from it. The getters with Frame in their name, and
// BattleFx_GetPointAlongView, read that stored copy, while the other angle getters work from the
// camera's present fields.
int32_t gFxMirrored;
BATTLE_OVERLAY_VARIABLE(gFxMirrored);
int32_t gFxExtra300Seen;
BATTLE_OVERLAY_VARIABLE(gFxExtra300Seen);
int32_t gFxFollowUpArmed;
BATTLE_OVERLAY_VARIABLE(gFxFollowUpArmed);
int32_t gFxVariant;
BATTLE_OVERLAY_VARIABLE(gFxVariant);
BattleViewFrame gFxViewFrame;
BATTLE_OVERLAY_VARIABLE(gFxViewFrame);
CameraNode* gFxViewCamera;
BATTLE_OVERLAY_VARIABLE(gFxViewCamera);

namespace {

// Tests one bit of the flags of the fighter's side, so the answer belongs to the side and not to
// the fighter itself.
bool Hidden(BattleFxFighter* fighter) {
    return (BattleFx_SideFlags(Battle_IsOpponentSide(fighter)) & 4) != 0;
}

// pitch and yaw of d, the game's way.
void Angles(const Vec3f& d, int16_t* pitch, int16_t* yaw) {
    // The pitch pairs the level length of d with its height, so it does not depend on the heading.
    // Either output may be null and is then skipped.
    if (pitch != nullptr) *pitch = int16_t(Math_Atan2(std::sqrt(d.x * d.x + d.z * d.z), d.y));
    if (yaw != nullptr) *yaw = int16_t(Math_Atan2(d.z, d.x));
}

Vec3f Unit(const Vec3f& d) {
    // Two equal points give no direction. The +z axis stands in for it, which avoids a division by
    // zero and keeps the result at length 1.
    if (d.x == 0.0f && d.y == 0.0f && d.z == 0.0f) return Vec3f{0.0f, 0.0f, 1.0f};
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    return Vec3f{d.x / length, d.y / length, d.z / length};
}

// Offsets are stored relative to the model, so they are turned by its rotation before being added
// to a world point.
Vec3f Turned(BattleFxFighter* fighter, float x, float y, float z) {
    const Vec3f v{x, y, z};
    Vec3f out{};
    Vec3_RotateY(&out, &v, &fighter->model.rotation);
    return out;
}

Vec3f OriginOffset(BattleFxFighter* fighter) {
    // The offset bytes are signed: 0xFB must count as -5, not 251, or the point would land far on
    // the wrong side.
    return Turned(fighter, float(int8_t(BattleFx_GetOriginOffsetX(fighter))),
                  float(int8_t(BattleFx_GetOriginOffsetY(fighter))), float(int8_t(BattleFx_GetOriginOffsetZ(fighter))));
}

void FocusPlusOffset(BattleFxFighter* fighter, Vec3f* out) {
    BattleFx_GetSideFocusPoint(fighter, out);
    BattleFx_AddFighterOffset(fighter, out);
}

void AnchorPlusOffset(BattleFxFighter* fighter, int32_t anchor, Vec3f* out) {
    // A model without this attach point falls back to the focus point of its side, so out is
    // filled in either case before the offset is added.
    if (Obj3D_FindAttachPoint(&fighter->model, anchor, out) == nullptr) BattleFx_GetSideFocusPoint(fighter, out);
    BattleFx_AddFighterOffset(fighter, out);
}

float ScaleOf(BattleFxFighter* fighter, int32_t factor) {
    if (fighter == nullptr) return 0.0f;
    // The percentage is an unsigned byte, unlike the offsets: 200 must stay 200 and not become
    // -56. The factor index picks the row for the role: 0 effect fighter, 1 user, 2 target.
    return float(uint8_t(BattleFx_GetScalePercent(fighter))) * BattleFxScaleFactors[factor];
}

}  // namespace

// ---- Starters.

void BattleFx_QueueMoveEffect(int32_t move, BattleFxFighter* a, BattleFxFighter* b) {
    // Leaves gFxMoveKind as it was. The two starters below set it after this call, and a direct
    // caller keeps the kind of the previous effect.
    gFxMove = move;
    gFxMovePending = 1;
    gBattleScene.effectFighter = a;
    gBattleScene.user = a;
    gBattleScene.target = b;
    gFxMirrored = 0;
}

void BattleFx_StartMoveEffect(int32_t move, BattleFxFighter* a, BattleFxFighter* b) {
    BattleFx_QueueMoveEffect(move, a, b);
    gFxMoveKind = 0;
}

void BattleFx_StartSecondPartEffect(int32_t move, BattleFxFighter* a, BattleFxFighter* b) {
    BattleFx_QueueMoveEffect(move, a, b);
    gFxMoveKind = 1;
    // Arms the extra effect that BattleFx_FireFollowUp queues later. Other moves do not disarm it,
    // which is why that method also checks the current move and kind.
    if (move == 91) gFxFollowUpArmed = 1;
}

// Here the effect plays on b, the target, whereas BattleFx_QueueMoveEffect plays it on a. Kind 2
// and the mirrored flag go together with that swap.
void BattleFx_StartHitEffect(int32_t move, BattleFxFighter* a, BattleFxFighter* b) {
    gFxMove = move;
    gFxMovePending = 1;
    gBattleScene.user = a;
    gBattleScene.target = b;
    gBattleScene.effectFighter = b;
    gFxMoveKind = 2;
    gFxMirrored = 1;
}

// Only redirects the effect to another fighter. The move, its pending flag, the user and the
// target stay as they are, so no new effect is requested.
void BattleFx_SetHitFighter(int32_t, int32_t, BattleFxFighter* fighter) {
    gBattleScene.effectFighter = fighter;
    gFxMoveKind = 2;
    gFxMirrored = 1;
}

void BattleFx_StartHitEffectChecked(int32_t move, BattleFxFighter* a, BattleFxFighter* b) {
    const BattleTurnRecord* record = gBattleScene.record;
    // With no record, or with low three flag bits other than 1, the hit effect starts for whatever
    // move was passed. Flags 0x21 give 1 and go on to the switch, while 0x22 give 2 and start at
    // once.
    if (record == nullptr || (record->flags & 7) != 1) {
        BattleFx_StartHitEffect(move, a, b);
        return;
    }
    switch (move) {
        case 45: case 47: case 48: case 95: case 103: case 173: case 195:
            BattleFx_StartHitEffect(move, a, b);
            return;
        case 57:
            BattleFx_SetHitFighter(0, 0, b);
            return;
        default:
            // The remaining moves get no hit effect: what is still running is cleared instead.
            BattleFx_ClearSpawners();
            BattleFx_ClearParticles(1);
            BattleFx_ResetCodedEffectsFull();
            // Must come after the clearing, so that the extra effect is queued on an empty stage.
            // gFxMove and gFxMoveKind still describe the earlier effect here, because
            // BattleFx_StartHitEffect was not called. Had it been, kind 2 would keep the follow-up
            // from firing.
            BattleFx_FireFollowUp(1);
            return;
    }
}

// There is room for one pending extra effect, so a second call before the first is picked up
// replaces its id and fighter.
void BattleFx_QueueExtraEffect(int32_t id, BattleFxFighter* fighter) {
    gFxExtraId = id;
    gFxExtraPending = 1;
    gBattleScene.effectFighter = fighter;
    if (id == 300) gFxExtra300Seen = 1;
}

void BattleFx_FireFollowUp(int32_t flag) {
    // Fires only while the second part of move 91 is still the current effect. Disarming it gives
    // one follow-up for each arming, and the effect fighter is left as it stands.
    if (flag == 1 && gFxFollowUpArmed != 0 && gFxMoveKind == 1 && gFxMove == 91) {
        gFxExtraId = 301;
        gFxExtraPending = 1;
        gFxFollowUpArmed = 0;
    }
}

void BattleFx_SetVariant(int32_t variant) { gFxVariant = variant; }
int32_t BattleFx_GetVariant() { return gFxVariant; }
int32_t BattleFx_IsMirrored() { return gFxMirrored; }

int32_t BattleFx_GetUserSpecies() {
    // The model number is read as unsigned, so a large one does not turn negative. 0 means there
    // is no user.
    return gBattleScene.user != nullptr ? uint16_t(gBattleScene.user->model.model) : 0;
}

// ---- The view.

void BattleFx_GetDirection(Vec3f* out, const Vec3f* from, const Vec3f* to) {
    *out = Unit(Vec3f{to->x - from->x, to->y - from->y, to->z - from->z});
}

void BattleFx_UpdateViewFrame(CameraNode* camera) {
    gFxViewCamera = camera;
    // Without a camera the frame keeps its last values, while gFxViewCamera is already null. The
    // Frame getters then still answer with the old view, and the getters that read the camera take
    // their own path for null.
    if (camera == nullptr) return;
    BattleViewFrame& f = gFxViewFrame;
    Mtx_Copy(f.view, camera->view);
    f.eye = camera->eye;
    f.lookAt = camera->target;
    const Vec3f ahead{f.lookAt.x - f.eye.x, f.lookAt.y - f.eye.y, f.lookAt.z - f.eye.z};
    // The way back gets its own angle calculation from the negated vector, so that both pairs
    // follow the same convention.
    const Vec3f back{-ahead.x, -ahead.y, -ahead.z};
    Angles(ahead, &f.forwardAngles[0], &f.forwardAngles[1]);
    Angles(back, &f.backwardAngles[0], &f.backwardAngles[1]);
    f.forward = Unit(ahead);
}

CameraNode* BattleFx_GetViewCamera() { return gFxViewCamera; }

// Measures from the eye along the stored unit vector, so distance is in world units and a negative
// one lies behind the eye.
void BattleFx_GetPointAlongView(Vec3f* out, float distance) {
    const BattleViewFrame& f = gFxViewFrame;
    *out = Vec3f{f.eye.x + f.forward.x * distance, f.eye.y + f.forward.y * distance, f.eye.z + f.forward.z * distance};
}

int16_t BattleFx_GetViewAngles(int16_t* pitch, int16_t* yaw) {
    int16_t y = 0;
    // Without a camera the yaw is reported as 0 and pitch is left untouched, so the caller should
    // give pitch a value beforehand. The yaw-only getter below leaves its output alone instead.
    if (gFxViewCamera != nullptr) {
        const CameraNode* c = gFxViewCamera;
        Angles(Vec3f{c->target.x - c->eye.x, c->target.y - c->eye.y, c->target.z - c->eye.z}, pitch, &y);
    }
    if (yaw != nullptr) *yaw = y;
    return y;
}

void BattleFx_GetViewYaw(int16_t* yaw) {
    if (gFxViewCamera == nullptr) return;
    const CameraNode* c = gFxViewCamera;
    *yaw = int16_t(Math_Atan2(c->target.z - c->eye.z, c->target.x - c->eye.x));
}

void BattleFx_GetEyeAngles(int16_t* pitch, int16_t* yaw) {
    if (gFxViewCamera == nullptr) return;
    const CameraNode* c = gFxViewCamera;
    // Looks from the target back to the eye, the reverse of BattleFx_GetViewAngles.
    Angles(Vec3f{c->eye.x - c->target.x, c->eye.y - c->target.y, c->eye.z - c->target.z}, pitch, yaw);
}

void BattleFx_GetEyeYaw(int16_t* yaw) {
    if (gFxViewCamera == nullptr) return;
    const CameraNode* c = gFxViewCamera;
    *yaw = int16_t(Math_Atan2(c->eye.z - c->target.z, c->eye.x - c->target.x));
}

// Both pointers are written without a test here, unlike in the getters that go through Angles, so
// neither may be null.
void BattleFx_GetFrameViewAngles(int16_t* pitch, int16_t* yaw) {
    *pitch = gFxViewFrame.forwardAngles[0];
    *yaw = gFxViewFrame.forwardAngles[1];
}
void BattleFx_GetFrameViewYaw(int16_t* yaw) { *yaw = gFxViewFrame.forwardAngles[1]; }
void BattleFx_GetFrameEyeAngles(int16_t* pitch, int16_t* yaw) {
    *pitch = gFxViewFrame.backwardAngles[0];
    *yaw = gFxViewFrame.backwardAngles[1];
}
void BattleFx_GetFrameEyeYaw(int16_t* yaw) { *yaw = gFxViewFrame.backwardAngles[1]; }

void BattleFx_GetPresetPoint(Vec3f* out, int32_t index) {
    // The table is a flat run of numbers, three to a point, so index 2 reads entries 6, 7 and 8.
    // An index outside it leaves out unchanged.
    constexpr int32_t kPoints = int32_t(sizeof(BattleFxPresetPoints) / sizeof(BattleFxPresetPoints[0])) / 3;
    if (index < 0 || index >= kPoints) return;
    *out = Vec3f{BattleFxPresetPoints[3 * index], BattleFxPresetPoints[3 * index + 1], BattleFxPresetPoints[3 * index + 2]};
}

// ---- Points on the fighters.

void BattleFx_AddFighterOffset(BattleFxFighter* fighter, Vec3f* point) {
    const Vec3f offset = OriginOffset(fighter);
    Vec3f_Add(point, &offset);
}

void BattleFx_GetEffectFighterPoint(Vec3f* out) { FocusPlusOffset(gBattleScene.effectFighter, out); }
void BattleFx_GetUserPoint(Vec3f* out) { FocusPlusOffset(gBattleScene.user, out); }
void BattleFx_GetTargetPoint(Vec3f* out) { FocusPlusOffset(gBattleScene.target, out); }

void BattleFx_GetEffectFighterAnchorPoint(Vec3f* out) {
    BattleFxFighter* f = gBattleScene.effectFighter;
    AnchorPlusOffset(f, BattleFx_GetAnchorA(f), out);
}

void BattleFx_GetUserAnchorPoint(Vec3f* out) {
    BattleFxFighter* f = gBattleScene.user;
    AnchorPlusOffset(f, BattleFx_GetAnchorA(f), out);
}

void BattleFx_GetTargetEntrancePoint(Vec3f* out) {
    BattleFxFighter* f = gBattleScene.target;
    AnchorPlusOffset(f, BattleFx_GetEntranceAnchorA(f), out);
}

void BattleFx_GetTargetGroundPoint(Vec3f* out) {
    BattleFxFighter* f = gBattleScene.target;
    // Only x and z of the attach point matter here, since y is replaced below whether or not the
    // point was found.
    if (Obj3D_FindAttachPoint(&f->model, BattleFx_GetEntranceAnchorA(f), out) == nullptr) {
        out->x = f->model.position.x;
        out->z = f->model.position.z;
    }
    out->y = f->model.position.y + BattleFx_GetFocusRise(f);
    BattleFx_AddFighterOffset(f, out);
    // The limits come after the offset, so they have the last word on the height. A y of 250
    // becomes 200, or 30 on a side with the flag set, and -12 becomes 0.
    const float top = Hidden(f) ? 30.0f : 200.0f;
    if (Hidden(f)) out->z = 0.0f;
    if (out->y < 0.0f) out->y = 0.0f;
    if (out->y > top) out->y = top;
}

void BattleFx_AddContextOffset(BattleFxFighter* fighter, Vec3f* point) {
    // The offsets depend on gFxExtraId as well as on the fighter, so the extra effect must be
    // queued before this is asked.
    const Vec3f offset = Turned(fighter, float(int8_t(BattleFx_GetContextOffsetX(fighter, gFxExtraId))),
                                float(int8_t(BattleFx_GetContextOffsetY(fighter, gFxExtraId))),
                                float(int8_t(BattleFx_GetContextOffsetZ(fighter, gFxExtraId))));
    Vec3f_Add(point, &offset);
}

void BattleFx_GetContextPoint(Vec3f* out) {
    BattleFxFighter* f = gBattleScene.effectFighter;
    if (Obj3D_FindAttachPoint(&f->model, BattleFx_GetContextAnchor(f, gFxExtraId), out) == nullptr) {
        BattleFx_GetSideFocusPoint(f, out);
    }
    BattleFx_AddContextOffset(f, out);
}

float BattleFx_GetEffectFighterScale() { return ScaleOf(gBattleScene.effectFighter, 0); }
float BattleFx_GetUserScale() { return ScaleOf(gBattleScene.user, 1); }
float BattleFx_GetTargetScale() { return ScaleOf(gBattleScene.target, 2); }

float BattleFx_GetExtraScale() {
    BattleFxFighter* f = gBattleScene.effectFighter;
    // Returns 0 without an effect fighter, as ScaleOf does, but takes the percentage for the
    // current extra effect and the fourth factor.
    if (f == nullptr) return 0.0f;
    return float(uint8_t(BattleFx_GetContextScale(f, gFxExtraId))) * BattleFxScaleFactors[3];
}

// ---- Small helpers.

Vec3f* BattleFx_CopyVec3f(Vec3f* dst, const Vec3f* src) {
    *dst = *src;
    return dst;
}

Vec3s* BattleFx_CopyVec3s(Vec3s* dst, const Vec3s* src) {
    *dst = *src;
    return dst;
}

void BattleFx_PolarToXZ(Vec3f* out, float distance, int16_t angle) {
    // Writes x and z only and leaves y to the caller. The cast keeps the angle's bits, so -16384
    // is passed on as 49152.
    out->x = distance * Math_Cos(uint16_t(angle));
    out->z = distance * Math_Sin(uint16_t(angle));
}

void BattleFx_IgnorePointerCount(void*, int32_t) {}
void BattleFx_IgnorePointer(void*) {}
void BattleFx_IgnoreValuePointer(int32_t, void*) {}

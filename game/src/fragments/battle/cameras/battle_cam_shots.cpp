// Camera shots: the handlers that camera programs name, the scripted curves, the zoom shots, the
// entry shot, the free camera and the shot resets.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "fragments/battle/cameras/battle_cam.h"
#include "fragments/battle/cameras/battle_cam_shots.h"
#include "fragments/battle/effects/actions/battle_fx_actions.h"
#include "fragments/battle/effects/machine/battle_fx_effects.h"
#include "fragments/battle/effects/scene/battle_fx_context.h"
#include "fragments/battle/effects/actions/battle_fx_motions.h"
#include "fragments/battle/effects/scene/battle_fx_scene.h"
#include "fragments/battle/base/overlay_variables.h"
#include "fragments/battle/state/turn_records.h"
#include "game_link.h"
#include "kernel/input.h"
#include "kernel/rom.h"
#include "kernel/video.h"
#include "models/objects.h"
#include "models/scene_graph.h"
#include "pending/pending.h"

namespace {

using Node = CameraNode;
using Fighter = BattleFxFighter;
using Control = BattleCameraControl;

// Samples of the loaded curve set, with the six channels in one array and each found through its
// own offset. The reset swaps in an empty vector, which also gives back the storage; clear() would
// keep the capacity.
std::vector<int16_t> gCurves;
BATTLE_OVERLAY_RESET([] { std::vector<int16_t>().swap(gCurves); });
// Set number whose row the stepping code uses, or -1 for none. It can differ from
// gBattleFxCurveSet, which also receives numbers that were rejected.
int32_t gCurveSet = -1;
BATTLE_OVERLAY_VARIABLE(gCurveSet);

int32_t Side(Fighter* f) { return Battle_IsOpponentSide(f); }
float Sign(Fighter* f) { return float(Battle_GetSideSign(f)); }
// Side flags are tested by bit: 2 here for raised, 4 for hidden, and 8 in ShrunkScales for a
// fighter that takes a special scale.
bool Raised(Fighter* f) { return (BattleFx_SideFlags(Side(f)) & 2) != 0; }
bool Hidden(Fighter* f) { return (BattleFx_SideFlags(Side(f)) & 4) != 0; }
bool EitherRaised() { return (BattleFx_SideFlags(0) & 2) != 0 || (BattleFx_SideFlags(1) & 2) != 0; }
// Zero stands both for event 0 and for the absence of a turn record; TurnDelay treats a missing
// record the same way.
int32_t Event() { return gBattleScene.record != nullptr ? gBattleScene.record->event : 0; }
int16_t TurnDelay() { return gBattleScene.record != nullptr ? gBattleScene.record->busyFrames : 0; }
bool Pal() { return Video_GetFrameRate() == 50; }

// Writes the shown and the wanted field of view together, so a later EaseFov has no gap left to
// close. Code that wants a glide sets just one of the two.
void SetFov(Node* node, Control* c, float fov) {
    node->fov = fov;
    c->fov = fov;
}

// Derives the eye from the target and the stored orbit, so the target and the three orbit values
// must be up to date before the call.
void PlaceEye(Node* node, Control* c) {
    Vec3f_AddPolar(&node->target, &node->eye, c->orbitDistance, c->orbitPitch, c->orbitYaw);
}

// Moves the eye by the given share toward the goal. Callers compare the result with 1.75 to decide
// that the shot has arrived.
float MoveEye(Node* node, float share, const Vec3f& goal) {
    return BattleCam_MoveEyeToward(node, share, &goal, -std::numeric_limits<float>::infinity());
}

// Counterpart of PlaceEye: it reads the orbit back from the current target and eye, so that
// turning can go on from an eye that was placed by other means.
void Measure(Node* node, Control* c) {
    Vec3f_DistAngles(&node->target, &node->eye, &c->orbitDistance, &c->orbitPitch, &c->orbitYaw);
}

void EaseFov(Node* node, Control* c, float rate) { BattleFx_EaseToward(&node->fov, c->fov, rate); }

// The curve step of one channel: its counter is held at the channel's length.
float CurveValue(float* counter, int16_t length, int16_t offset) {
    *counter += 1.0f;
    // Counters start at -1 and are raised before the read, so the first call gives sample 0. With
    // length 3 the calls read offset+0, +1, +2, +3 and then stay at +3, so a channel spans
    // length+1 samples.
    if (*counter >= float(length)) *counter = float(length);
    const int32_t count = int32_t(gCurves.size());
    if (count == 0) return 0.0f;
    int32_t index = offset + int32_t(*counter);
    // A channel with no length stays on its first sample. A negative length would otherwise pull
    // the counter, and with it the index, below the offset.
    if (length <= 0) index = offset;
    if (index < 0) index = 0;
    // A channel running past the set's data reads its last value.
    if (index >= count) index = count - 1;
    return float(gCurves[index]);
}

// Row of the current set, or null when none is loaded. A row holds six channel lengths from byte
// 0, six channel offsets from byte 12 and the byte size of the data at byte 24, all big-endian
// 16-bit values.
const uint8_t* CurveSetRow() {
    if (gCurveSet < 0 || gCurveSet >= kCamCurveSets) return nullptr;
    return &BattleCamCurveSets[gCurveSet * kCamCurveSetRowSize];
}

// Common start of the circling arena shots. It leaves orbitYaw alone, so the circle begins at
// whatever yaw the control already holds. A raised fighter on either side lifts the target from 40
// to 180 and, unless keepPitch is set, swaps in airPitch.
void ArenaSetUp(Node* node, Fighter* f, Control* c, int16_t pitch, float distance, int16_t airPitch, bool keepPitch) {
    SetFov(node, c, 45.0f);
    BattleFx_ResetShotBoth(node, f);
    c->orbitPitch = pitch;
    c->orbitDistance = distance;
    if (EitherRaised()) {
        node->target = Vec3f{0, 180, 0};
        if (!keepPitch) c->orbitPitch = airPitch;
    } else {
        node->target = Vec3f{0, 40, 0};
    }
    // Comes last because it uses the target and pitch chosen in the branches above.
    PlaceEye(node, c);
}

// The main view shows the fighter and, if asked, splits the screen; another node just sets the
// fighter's draw pass. This keeps a handler that runs for two nodes from splitting twice.
void SplitOrDrawPass(Node* node, Fighter* f, bool split) {
    if (node == gBattleScene.mainView) {
        if (split) BattleCam_SplitLeftRight();
        BattleFx_ShowFighterModel(f);
    } else {
        BattleFx_SetDrawPass3(f);
    }
}

}  // namespace

void BattleCam_LoadCurves(int32_t set) {
    // Two stages replace one particular set with set 1: stage 20 replaces set 0 and stage 25
    // replaces set 3. This comes before the number is published, so gBattleFxCurveSet holds the
    // replacement.
    if (set == 0 && gBattleScene.stage == 20) set = 1;
    if (set == 3 && gBattleScene.stage == 25) set = 1;
    gBattleFxCurveSet = set;
    if (set < 0 || set >= kCamCurveSets) {
        std::fprintf(stderr, "[camera] curve set %d does not exist: no curves loaded\n", set);
        // Dropping the old set as well makes CurveSetRow return null, so BattleCam_StepCurves
        // leaves the camera where it is instead of playing the previous curves.
        gCurveSet = -1;
        gCurves.clear();
        return;
    }
    gCurveSet = set;
    const uint8_t* row = &BattleCamCurveSets[set * kCamCurveSetRowSize];
    const uint32_t size = FxBe16(row + 24);
    // The low 24 bits of the table entry are the offset into the battle data block; the top byte
    // is masked off. An entry of 0x02000400 gives offset 0x400.
    const uint32_t start = kBattleDataBlock + (FxBe32(&BattleCamCurveOffsets[4 * set]) & 0xFFFFFF);
    std::vector<uint8_t> bytes(size);
    // Filled with zeros before the read, so a failed read leaves a set of the right size with flat
    // curves and no samples from the set before. An odd size loses its last byte.
    gCurves.assign(size / 2, 0);
    if (size == 0 || !Rom_Read(bytes.data(), start, start + size, 0)) return;
    for (uint32_t i = 0; i < size / 2; i++) gCurves[i] = int16_t(FxBe16(&bytes[2 * i]));
}

// The pointer refers to the live array and goes stale at the next load or overlay reset. With a
// count of zero it must not be read.
const int16_t* BattleCam_CurveData(int32_t* count) {
    *count = int32_t(gCurves.size());
    return gCurves.data();
}

// Prepares both ways of stepping: the counters for the curves, and the aim and distance for an
// orbit. The aim lies 150 units to the fighter's side, the same shift that the curve playback
// applies to x.
void BattleCam_StartCurves(Node* node, Fighter* f) {
    Control* c = BattleCam_ControlOf(node);
    BattleFx_ResetShotSolo(node, f);
    c->aim.x = -150.0f * Sign(f);
    c->aim.y = 20.0f;
    c->orbitDistance = 180.0f;
    SetFov(node, c, 45.0f);
    // These two vectors serve as the six channel counters while curves play, not as positions.
    // Another shot that writes them, as the entry shot does, changes the curve position.
    c->eyeStart = Vec3f{-1, -1, -1};
    c->aimBase = Vec3f{-1, -1, -1};
    // Steps once straight away, so the first frame already shows sample 0.
    BattleCam_StepCurves(node, f);
}

// Plays one sample of each channel. Channels 0 to 2 drive the eye and 3 to 5 the target, each
// group in the order z, y, x. Without a loaded set the node stays untouched.
void BattleCam_StepCurves(Node* node, Fighter* f) {
    Control* c = BattleCam_ControlOf(node);
    const uint8_t* row = CurveSetRow();
    if (row == nullptr) return;
    const float k = gCurveSet == 5 ? 0.085f : 0.1f;
    const float s = Sign(f);
    // Cosine of the fighter's yaw plus a quarter turn, where 0x10000 is a full circle. Together
    // with the side sign it decides which way the curves' depth runs; a yaw of 0x4000 gives -1.
    const float cs = Math_Cos(uint16_t(f->model.rotation.y + 0x4000));
    float* counters[6] = {&c->eyeStart.x, &c->eyeStart.y, &c->eyeStart.z, &c->aimBase.x, &c->aimBase.y, &c->aimBase.z};
    float u[6];
    for (int i = 0; i < 6; i++) u[i] = CurveValue(counters[i], int16_t(FxBe16(row + 2 * i)), int16_t(FxBe16(row + 12 + 2 * i)));
    node->eye.z = cs * s * u[0] * k;
    node->eye.y = u[1] * 0.1f;
    // The sign mirrors the path for the two sides. Sample 100 at scale 0.1 gives 10 - 150 = -140
    // for sign 1, and -10 + 150 = 140 for sign -1. Height is not mirrored and keeps the scale 0.1
    // even for set 5.
    node->eye.x = u[2] * k * s - 150.0f * s;
    node->target.z = cs * s * u[3] * k;
    node->target.y = u[4] * 0.1f;
    node->target.x = u[5] * k * s - 150.0f * s;
}

// A rate of exactly 0 plays the curves; another rate leaves them where they are and glides the eye
// to an orbit around the aim. The pitch heads for -4004, about -22 degrees.
void BattleCam_StepCurvesOrbit(Node* node, Fighter* f, float distance, float height, float rate, int32_t step) {
    if (rate == 0.0f) {
        BattleCam_StepCurves(node, f);
        return;
    }
    Control* c = BattleCam_ControlOf(node);
    BattleFx_StepAngleToward(&c->followPitch, -4004, step);
    BattleFx_EaseToward(&c->ease, 0.15f, 0.03f);
    BattleFx_EaseToward(&node->target.y, height, rate * c->ease);
    // The orbit centre takes the eased height, so the goal rises together with the point being
    // looked at.
    c->aim.y = node->target.y;
    Vec3f goal;
    Vec3f_AddPolar(&c->aim, &goal, distance, c->followPitch, c->followYaw);
    MoveEye(node, c->ease, goal);
}

// Orbit variant with no curve playback and a pitch of about -20 degrees. The height uses the ease
// left by the previous call, since the ease is stepped afterwards; BattleCam_StepCurvesOrbit steps
// it first.
void BattleCam_StepCurvesOrbit2(Node* node, Fighter*, float distance, float height, float rate, int32_t step) {
    Control* c = BattleCam_ControlOf(node);
    BattleFx_StepAngleToward(&c->followPitch, -3640, step);
    BattleFx_EaseToward(&node->target.y, height, rate * c->ease);
    BattleFx_EaseToward(&c->ease, 0.15f, 0.03f);
    c->aim.y = node->target.y;
    Vec3f goal;
    Vec3f_AddPolar(&c->aim, &goal, distance, c->followPitch, c->followYaw);
    MoveEye(node, c->ease, goal);
}

// Handlers.

void BattleCam_HandleAimAtFocus(Node* node, Fighter* f, Control*) { BattleCam_AimAtFocus(node, f); }
void BattleCam_HandleResetEase(Node* node, Fighter* f, Control*) { BattleCam_ResetEase(node, f); }
void BattleCam_HandleRaiseEye(Node* node, Fighter*, Control*) { BattleCam_RaiseEye(node); }

void BattleCam_SpeciesShot(Node* node, Fighter* f, Control*) {
    Control* c = BattleCam_ControlOf(node);
    BattleFx_ResetShotSolo(node, f);
    SetFov(node, c, 80.0f);
    // A fighter without close-up data still gets the solo reset and the 80 degree view, but target
    // and eye stay where they were.
    if (f->closeUpCamera == nullptr) return;
    const FxCloseUpCamera& r = *f->closeUpCamera;
    const float s = Sign(f);
    const float ca = Math_Cos(uint16_t(f->model.rotation.y)), sa = Math_Sin(uint16_t(f->model.rotation.y));
    const Vec3f& p = f->model.position;
    // Turns the close-up offset by the fighter's yaw, with x mirrored by side. At yaw 0 and sign
    // -1, an offset of x 10 and z 5 lands at p.x - 10 and p.z + 5. The orbit yaw below is mirrored
    // by the same sign.
    node->target = Vec3f{p.x + s * r.x * ca - r.z * sa, r.y + p.y, p.z + s * r.x * sa + r.z * ca};
    Vec3f_AddPolar(&node->target, &node->eye, r.distance, r.pitch, int16_t(BattleFx_TruncSaturated(float(r.yaw) * s)));
}

// Places the opening view of a zoom and clears the ease, from which BattleCam_ZoomStep builds up
// speed. Zoom presets are numbered from 5, so preset 5 reads record 0, and a factor of 4 means a
// distance of 200.
void BattleCam_ZoomStart(Node* node, Fighter* f, Control*) {
    Control* c = BattleCam_ControlOf(node);
    BattleFx_ResetShotBoth2(node, f);
    c->ease = 0.0f;
    BattleCameraPreset p;
    BattleCam_ReadPreset(&p, c->preset - 5);
    c->orbitPitch = p.openPitch;
    c->orbitYaw = int16_t(p.openYaw);
    c->orbitDistance = p.openFactor * 50.0f;
    SetFov(node, c, p.fov);
    node->target = Vec3f{0, 40, 0};
    PlaceEye(node, c);
    BattleCam_EndSlot(c);
}

// Reads the same preset record again on each call and moves the eye to its follow position. The
// target stays as BattleCam_ZoomStart left it.
void BattleCam_ZoomStep(Node* node, Fighter*, Control*) {
    Control* c = BattleCam_ControlOf(node);
    BattleCameraPreset p;
    BattleCam_ReadPreset(&p, c->preset - 5);
    c->followPitch = p.followPitch;
    c->followYaw = int16_t(p.followYaw);
    c->followDistance = p.followFactor * 50.0f;
    // At 50 frames a second there are fewer steps per second, so the ease limit and its rate are
    // raised to make up for it: 0.1 becomes 0.11 for the limit and 0.13 for the rate.
    c->easeTarget = p.easeTarget * (Pal() ? 1.1f : 1.0f);
    c->easeRate = p.easeRate * (Pal() ? 1.3f : 1.0f);
    BattleFx_EaseToward(&c->ease, c->easeTarget, c->easeRate);
    Vec3f goal;
    Vec3f_AddPolar(&node->target, &goal, c->followDistance, c->followPitch, c->followYaw);
    // Within 1.75 of the goal the zoom counts as finished. Easing takes ever smaller steps, so
    // waiting for an exact match could take very long.
    if (MoveEye(node, c->ease, goal) <= 1.75f) {
        BattleFx_SetTurnDelay(0);
        BattleCam_EndSlot(c);
    }
}

void BattleCam_RiseShot(Node* node, Fighter*, Control*) {
    Control* c = BattleCam_ControlOf(node);
    // The ease itself grows slowly toward 0.3, so the target sets off gently before it gathers
    // speed.
    BattleFx_EaseToward(&c->ease, 0.3f, 0.005f);
    BattleFx_EaseToward(&node->target.y, c->aim.y, c->ease);
    // The shot holds until the turn delay has come down to 40, even if the height has already been
    // reached. A missing turn record reads as delay 0 and does not hold it.
    if (TurnDelay() <= 40 && node->target.y - c->aim.y < 0.1f) {
        BattleFx_SetTurnDelay(0);
        BattleCam_EndSlot(c);
    }
}

// Works out where the entry shot must look and where it starts. BattleCam_EntryStep then glides
// there using the aim, ease and view angle stored here.
void BattleCam_EntrySetUp(Node* node, Fighter* f, Control*) {
    Control* c = BattleCam_ControlOf(node);
    c->holdFrames = 0;
    c->settled = 0;
    c->preset = BattleFx_SideStatus(Side(f)) == 32 ? 38 : 36;
    c->ease = c->easeRate = 0.0f;
    BattleCam_TakeFighterValues(c, f);
    c->aimLead = 0.0f;
    const int32_t facing = BattleCam_ShotFacing(f);
    const float cs = Math_Cos(uint16_t(facing)), sn = Math_Sin(uint16_t(facing));
    // The focus offset is turned by the shot's facing and added to the model's position in x and
    // z. The height is focusY alone.
    Vec3f point{f->model.position.x + f->focusX * cs + f->focusZ * sn, f->focusY,
                f->model.position.z - f->focusX * sn + f->focusZ * cs};
    if (Raised(f)) {
        Vec3f body;
        BattleCam_BodyPoint(c, f, &body);
        point.y = body.y;
    }
    // Tested after the raised case so that it wins: a hidden or untracked fighter gets the fixed
    // height 30 even when it is raised.
    if (Hidden(f) || (f->actionFlags & kFxNoTracking) != 0) point.y = 30.0f;
    c->aimBase = c->aim = point;
    c->eyeStart = node->eye;
    // Sets just the wanted field of view; the node keeps its current one and EaseFov brings it to
    // 80 during the step.
    c->fov = 80.0f;
    BattleCam_EndSlot(c);
}

// Two phases share this handler: gliding until the eye arrives, then holding still for 20 calls
// before the slot ends.
void BattleCam_EntryStep(Node* node, Fighter* f, Control*) {
    Control* c = BattleCam_ControlOf(node);
    if (c->settled == 1) {
        c->holdFrames = int16_t(c->holdFrames + 1);
        // An exact match ends the slot once; further calls count past 20 and do not end it again.
        if (c->holdFrames == 20) {
            BattleFx_SetTurnDelay(0);
            BattleCam_EndSlot(c);
        }
        return;
    }
    EaseFov(node, c, 0.02f);
    BattleFx_EaseToward(&c->ease, c->easeTarget, c->easeRate);
    node->target.x += (c->aim.x - node->target.x) * c->ease;
    node->target.y += (c->aim.y - node->target.y) * c->ease;
    node->target.z += (c->aim.z - node->target.z) * c->ease;
    BattleCam_SetFollow(node, f, c, uint16_t(f->model.rotation.y));
    // The ease was already stepped above, so the scaled rate is first used by the next call.
    if (Pal()) c->easeRate *= 1.3f;
    if (Raised(f)) {
        c->followDistance *= 1.3f;
        // A raised fighter is seen from a yaw of 30 degrees to one side or the other: 5461 is +30,
        // and 60075 wraps to -5461, which is -30. The half circle its yaw lies in picks the side.
        c->followYaw = (uint16_t(f->model.rotation.y) & 0x8000) != 0 ? int16_t(60075) : int16_t(5461);
    }
    Vec3f goal;
    Vec3f_AddPolar(&c->aim, &goal, c->followDistance, c->followPitch, c->followYaw);
    // Arrival is recorded here and the counter stays at 0, so the hold begins with the next call.
    if (MoveEye(node, c->ease, goal) <= 1.75f) c->settled = 1;
    c->holdFrames = 0;
}

// Stores the orbit of the present view so that the turning handlers can continue from it without a
// jump.
void BattleCam_MeasureOrbit(Node* node, Fighter*, Control*) {
    Control* c = BattleCam_ControlOf(node);
    Measure(node, c);
    BattleCam_EndSlot(c);
}

// Swings toward yaw 180 degrees in steps of 1820, about 10 degrees a call. It needs a valid orbit
// distance and pitch beforehand and does not end the slot itself.
void BattleCam_TurnToBack(Node* node, Fighter*, Control*) {
    Control* c = BattleCam_ControlOf(node);
    BattleFx_StepAngleToward(&c->orbitYaw, 0x8000, 1820);
    PlaceEye(node, c);
}

void BattleCam_MeasureAndTurn(Node* node, Fighter*, Control*) {
    Control* c = BattleCam_ControlOf(node);
    Measure(node, c);
    // Adds a third of a circle. The cast wraps the sum into the signed range without changing the
    // angle: 20000 + 21845 = 41845 becomes -23691.
    c->orbitYaw = int16_t(c->orbitYaw + 21845);
    PlaceEye(node, c);
    BattleCam_EndSlot(c);
}

void BattleCam_TurnToSide(Node* node, Fighter*, Control*) {
    Control* c = BattleCam_ControlOf(node);
    BattleFx_StepAngleToward(&c->orbitYaw, 0x4000, 1820);
    PlaceEye(node, c);
}

void BattleCam_NarrowSplit(Node* node, Fighter*, Control*) {
    Control* c = BattleCam_ControlOf(node);
    SetFov(node, c, 30.0f);
    // The split belongs to the whole screen, so just the main view's node asks for it; other nodes
    // merely narrow their view.
    if (node == gBattleScene.mainView) BattleCam_SplitTopBottom();
    BattleCam_EndSlot(c);
}

// The two views look at the same centre point from opposite sides, at x 100 for the main view and
// -100 for the other.
void BattleCam_MirrorShot(Node* node, Fighter*, Control*) {
    Control* c = BattleCam_ControlOf(node);
    SetFov(node, c, 30.0f);
    node->target = Vec3f{0, 30, 0};
    node->eye = Vec3f{node == gBattleScene.mainView ? 100.0f : -100.0f, 30, 0};
}

void BattleCam_Empty(Node*, Fighter*, Control*) {}

void BattleCam_WideAttack(Node* node, Fighter* f, Control*) {
    Control* c = BattleCam_ControlOf(node);
    // Stored in the control as well as passed on, because later follow handlers choose their
    // behaviour from c->preset.
    c->preset = int16_t(f->model.model == 95 || f->model.model == 249 ? 35 : 34);
    BattleCam_PlaceForAttack(node, f, c->preset);
    // Widens just the shown view. The control keeps its own value, so a following EaseFov narrows
    // the shot from 70 back to that.
    node->fov = 70.0f;
    BattleCam_EndSlot(c);
}

void BattleCam_SettleFollowAim(Node* node, Fighter* f, Control*) {
    BattleFx_EaseToward(&node->fov, 45.0f, 0.02f);
    BattleCam_FollowAim(node, f);
}

void BattleCam_ArenaShot(Node* node, Fighter* f, Control*) {
    Control* c = BattleCam_ControlOf(node);
    SetFov(node, c, 45.0f);
    BattleFx_ResetShotBoth(node, f);
    // The eye below is set by hand, but pitch and distance are stored too because the circling
    // handlers read them.
    c->orbitPitch = 546;
    c->orbitDistance = 500.0f;
    node->target = EitherRaised() ? Vec3f{0, 180, 0} : Vec3f{0, 40, 0};
    node->eye = Vec3f{-323, 394, 268};
    BattleCam_EndSlot(c);
}

// Pitch is 3 degrees, or -12 when a fighter is raised: 63352 wraps to -2184.
void BattleCam_ArenaOrbit(Node* node, Fighter* f, Control*) {
    Control* c = BattleCam_ControlOf(node);
    ArenaSetUp(node, f, c, 546, 500.0f, int16_t(63352), false);
    BattleCam_EndSlot(c);
}

// Keeps its pitch of 40 degrees whether or not a fighter is raised, so the air pitch passed here
// has no effect.
void BattleCam_ArenaOrbitHigh(Node* node, Fighter* f, Control*) {
    Control* c = BattleCam_ControlOf(node);
    ArenaSetUp(node, f, c, 7280, 550.0f, 7280, true);
    BattleCam_EndSlot(c);
}

// Uses 14 degrees, or the same angle negated when a fighter is raised, since 62988 wraps to -2548.
void BattleCam_ArenaOrbitLow(Node* node, Fighter* f, Control*) {
    Control* c = BattleCam_ControlOf(node);
    ArenaSetUp(node, f, c, 2548, 550.0f, int16_t(62988), false);
    BattleCam_EndSlot(c);
}

void BattleCam_CircleAboveFloor(Node* node, Fighter*, Control*) {
    Control* c = BattleCam_ControlOf(node);
    // 232 units are about 1.3 degrees, so a full circle takes some 283 calls.
    c->orbitYaw = int16_t(c->orbitYaw + 232);
    PlaceEye(node, c);
    // Limits the eye alone. The orbit values stay unclamped, so the next call works from the true
    // circle.
    if (node->eye.y < 10.0f) node->eye.y = 10.0f;
}

void BattleCam_Circle(Node* node, Fighter*, Control*) {
    Control* c = BattleCam_ControlOf(node);
    c->orbitYaw = int16_t(c->orbitYaw + 232);
    PlaceEye(node, c);
}

void BattleCam_CircleNarrow(Node* node, Fighter*, Control*) {
    Control* c = BattleCam_ControlOf(node);
    c->orbitYaw = int16_t(c->orbitYaw + 232);
    PlaceEye(node, c);
    // Flattens the circle into an ellipse by pulling the eye toward world z 0. PlaceEye rebuilds
    // the eye on each call, so the factor does not pile up.
    node->eye.z *= 0.6f;
}

void BattleCam_StageShot(Node* node, Fighter* f, Control*) {
    Control* c = BattleCam_ControlOf(node);
    constexpr int32_t kRows = int32_t(sizeof BattleCamStageShots / kCamStageRowSize);
    const int32_t stage = gBattleScene.stage;
    int16_t v[7] = {};
    if (stage >= 0 && stage < kRows) {
        // A row holds seven big-endian 16-bit values: target x, y, z, then eye x, y, z, then the
        // field of view.
        for (int i = 0; i < 7; i++) v[i] = int16_t(FxBe16(&BattleCamStageShots[stage * kCamStageRowSize + 2 * i]));
    }
    node->fov = float(v[6]);
    BattleFx_ResetShotBoth(node, f);
    node->target = Vec3f{float(v[0]), float(v[1]), float(v[2])};
    node->eye = Vec3f{float(v[3]), float(v[4]), float(v[5])};
    BattleCam_EndSlot(c);
}

void BattleCam_AttackFromBehind(Node* node, Fighter* f, Control*) {
    Control* c = BattleCam_ControlOf(node);
    BattleCam_PlaceForAttack(node, f, c->preset);
    BattleCam_SetFollow(node, f, c, uint16_t(f->model.rotation.y));
    // Replaces the eye from the placement with a level one at half the orbit distance, measured
    // from the aim. It therefore has to come after the two calls above.
    Vec3f_AddPolar(&c->aim, &node->eye, 0.5f * c->orbitDistance, 0, c->orbitYaw);
    // Cleared last, so the follow that comes next stays level whatever the calls above left in the
    // pitch.
    c->followPitch = 0;
    BattleCam_EndSlot(c);
}

// The reset handlers keep one order: first the fighters are put into a known state, then the
// camera is placed from that state, then the slot ends.
void BattleCam_SoloReset(Node* node, Fighter* f, Control*) {
    BattleFx_ResetShotSolo(node, f);
    BattleCam_ResetEase(node, f);
    BattleCam_EndSlot(BattleCam_ControlOf(node));
}

void BattleCam_SoloAttack(Node* node, Fighter* f, Control*) {
    Control* c = BattleCam_ControlOf(node);
    BattleFx_ResetShotSolo(node, f);
    BattleCam_PlaceForAttack(node, f, c->preset);
    BattleCam_EndSlot(c);
}

void BattleCam_HomeAttack(Node* node, Fighter* f, Control*) {
    Control* c = BattleCam_ControlOf(node);
    BattleFx_ResetShotHome(node, f);
    BattleCam_PlaceForAttackHigh(node, f, c->preset);
    BattleCam_EndSlot(c);
}

// The reset for this shot hides the fighter passed in and shows the other one. It takes no node,
// so the camera's up vector is left as it was.
void BattleCam_SideShot(Node* node, Fighter* f, Control*) {
    Control* c = BattleCam_ControlOf(node);
    BattleFx_ResetShotSide(f);
    BattleCam_PlaceSideView(node, f);
    BattleCam_EndSlot(c);
}

void BattleCam_BothAttack(Node* node, Fighter* f, Control*) {
    Control* c = BattleCam_ControlOf(node);
    BattleFx_ResetShotBoth(node, f);
    BattleCam_PlaceForAttack(node, f, c->preset);
    BattleCam_EndSlot(c);
}

void BattleCam_DefenderBody(Node* node, Fighter* f, Control*) {
    Control* c = BattleCam_ControlOf(node);
    BattleFx_ResetShotDefender(node, f);
    BattleCam_PlaceAtBody(node, f, c->preset);
    BattleCam_EndSlot(c);
}

void BattleCam_IdleOtherReset(Node* node, Fighter* f, Control*) {
    BattleFx_ResetShotIdleOther(node, f);
    BattleCam_ResetEase(node, f);
    BattleCam_EndSlot(BattleCam_ControlOf(node));
}

void BattleCam_GroundReset(Node* node, Fighter* f, Control*) {
    BattleFx_ResetShotGround(node, f);
    BattleCam_ResetEase(node, f);
    BattleCam_EndSlot(BattleCam_ControlOf(node));
}

void BattleCam_PresetShot(Node* node, Fighter* f, Control*) {
    Control* c = BattleCam_ControlOf(node);
    BattleCam_PlaceFromPreset(node, f, c->preset);
    BattleCam_EndSlot(c);
}

void BattleCam_FollowShot(Node* node, Fighter* f, Control*) {
    Control* c = BattleCam_ControlOf(node);
    EaseFov(node, c, 0.05f);
    // Types that face home are not tracked, but they still get one of the follow steps below.
    if (!BattleCam_IsHomeFacingType(f)) BattleCam_Track(node, f);
    if (BattleCam_ListHas(BattleCamFollowTargetPresets, 14, c->preset)) {
        BattleCam_FollowTarget(node, f);
    } else {
        BattleCam_FollowAim(node, f);
    }
    // Runs after the follow step, so the shake starts from the view just set for this frame.
    BattleCam_StepShake(node);
}

void BattleCam_PullInWide(Node* node, Fighter* f, Control*) {
    Control* c = BattleCam_ControlOf(node);
    EaseFov(node, c, 0.05f);
    BattleCam_TrackPullIn(node, f);
    BattleCam_SetFollow(node, f, c, uint16_t(f->model.rotation.y));
    // A copy, so the orbit step keeps a fixed origin even if the node's target changes while it
    // works.
    const Vec3f origin = node->target;
    BattleCam_OrbitStepWide(node, c, &origin);
}

void BattleCam_TrackAboveFloorWide(Node* node, Fighter* f, Control*) {
    Control* c = BattleCam_ControlOf(node);
    EaseFov(node, c, 0.05f);
    // Tracking stops once the target is down at 10. The target is then pinned to exactly 10, which
    // fails this test again, so it stays there until other code raises it.
    if (node->target.y > 10.0f) {
        BattleCam_Track(node, f);
    } else {
        node->target.y = 10.0f;
    }
    BattleCam_SetFollow(node, f, c, uint16_t(f->model.rotation.y));
    const Vec3f origin = node->target;
    BattleCam_OrbitStepWide(node, c, &origin);
}

void BattleCam_TrackLow(Node* node, Fighter* f, Control*) {
    Control* c = BattleCam_ControlOf(node);
    EaseFov(node, c, 0.05f);
    BattleCam_Track(node, f);
    const Vec3f origin = node->target;
    BattleCam_OrbitStepLow(node, c, &origin);
}

void BattleCam_TrackFollowTarget(Node* node, Fighter* f, Control*) {
    Control* c = BattleCam_ControlOf(node);
    EaseFov(node, c, 0.05f);
    // For types that face home, just the field of view goes on easing; neither target nor eye
    // moves.
    if (BattleCam_IsHomeFacingType(f)) return;
    BattleCam_Track(node, f);
    BattleCam_FollowTarget(node, f);
}

void BattleCam_SplitAttack(Node* node, Fighter* f, Control*) {
    Control* c = BattleCam_ControlOf(node);
    SplitOrDrawPass(node, f, true);
    BattleCam_PlaceForAttack(node, f, c->preset);
    BattleCam_EndSlot(c);
}

void BattleCam_PairAttack(Node* node, Fighter* f, Control*) {
    Control* c = BattleCam_ControlOf(node);
    SplitOrDrawPass(node, f, false);
    BattleCam_PlaceForAttack(node, f, c->preset);
    BattleCam_EndSlot(c);
}

void BattleCam_HandleShake(Node* node, Fighter*, Control*) { BattleCam_StepShake(node); }

// Lets the pad drive the camera in two cases: during events 48 to 53, around a fixed centre, and
// otherwise when the free switch is on, where the buttons also move the target. Outside both, just
// the field of view is set.
void BattleCam_FreeCamera(Node* node, Fighter*, Control*) {
    Control* c = BattleCam_ControlOf(node);
    node->fov = 45.0f;
    const InputPad& pad = Input_ReadPad(0);
    const uint16_t held = pad.held;
    const int32_t event = Event();
    if (event >= 48 && event <= 53) {
        node->target = Vec3f{0, 40, 0};
        if ((held & 0x0400) != 0) c->orbitDistance -= 8.0f;
        if ((held & 0x0800) != 0) c->orbitDistance += 8.0f;
        BattleFx_ShowFighterModel(&gBattleScene.fighters[1]);
    } else if (gBattleCamFreeSwitch != 0) {
        if ((held & 0x0004) != 0) node->target.y -= 4.0f;
        if ((held & 0x0008) != 0) node->target.y += 4.0f;
        if ((held & 0x0001) != 0) node->target.x -= 4.0f;
        if ((held & 0x0002) != 0) node->target.x += 4.0f;
        if ((held & 0x0400) != 0) c->orbitDistance -= 8.0f;
        if ((held & 0x0800) != 0) c->orbitDistance += 8.0f;
    } else {
        return;
    }
    enh_pause_analog_to_digital(3);
    const float x = pad.x;
    const float y = pad.y;
    // Stick deflection times 8 is the turn per call: 10 gives 80 units, about 0.44 degrees. The
    // cast lets yaw and pitch wrap around the circle.
    if (x != 0.0f) c->orbitYaw = int16_t(c->orbitYaw + BattleFx_TruncSaturated(x * 8.0f));
    if (y != 0.0f) c->orbitPitch = int16_t(c->orbitPitch + BattleFx_TruncSaturated(y * 8.0f));
    PlaceEye(node, c);
}

void BattleCam_TrackFollowUnlessRaised(Node* node, Fighter* f, Control*) {
    Control* c = BattleCam_ControlOf(node);
    // A raised fighter is not tracked, so the target stays put while the follow step still runs.
    if (!Raised(f)) BattleCam_Track(node, f);
    if (BattleCam_ListHas(BattleCamFollowTargetPresets8, 8, c->preset)) {
        BattleCam_FollowTarget(node, f);
    } else {
        BattleCam_FollowAimUnlessKind17(node, f);
    }
    BattleCam_StepShake(node);
}

void BattleCam_AimAtFixedPoint(Node* node, Fighter*, Control*) {
    BattleCam_ControlOf(node);
    node->target = Vec3f{FxBeFloat(&BattleCamFixedPoints[0]), FxBeFloat(&BattleCamFixedPoints[4]),
                         FxBeFloat(&BattleCamFixedPoints[8])};
}

void BattleCam_SoloHomeAttack(Node* node, Fighter* f, Control*) {
    Control* c = BattleCam_ControlOf(node);
    BattleFx_ResetShotSolo(node, f);
    // Sends the fighter home before the camera is placed, so the placement works from the home
    // position. BattleCam_SoloAttackThenHome does it the other way round.
    BattleFx_ResetFighterPlacement(f);
    BattleCam_PlaceForAttack(node, f, c->preset);
    BattleCam_EndSlot(c);
}

void BattleCam_HandleTrackHeight(Node* node, Fighter* f, Control*) {
    node->fov = 45.0f;
    BattleCam_TrackHeight(node, f);
}

void BattleCam_SoloAttackThenHome(Node* node, Fighter* f, Control*) {
    Control* c = BattleCam_ControlOf(node);
    BattleFx_ResetShotSolo(node, f);
    BattleCam_PlaceForAttack(node, f, c->preset);
    // The camera has been placed for the spot where the fighter stood; the fighter goes home only
    // after that. Swapping the two lines would frame the home position instead.
    BattleFx_ResetFighterPlacement(f);
    BattleFx_ShowFighterModel(f);
    BattleCam_EndSlot(c);
}

void BattleCam_PullToBodyFollowHome(Node* node, Fighter* f, Control*) {
    node->fov = 45.0f;
    BattleCam_PullAimToBody(node, f);
    BattleCam_FollowHome(node, f);
}

void BattleCam_Fov45FollowAim(Node* node, Fighter* f, Control*) {
    node->fov = 45.0f;
    BattleCam_FollowAim(node, f);
}

// Shot resets.

namespace {

void ShowBoth() {
    BattleFx_ShowFighterModel(&gBattleScene.fighters[0]);
    BattleFx_ShowFighterModel(&gBattleScene.fighters[1]);
}

void RestoreBoth() {
    BattleFx_RestoreFighter(&gBattleScene.fighters[0]);
    BattleFx_RestoreFighter(&gBattleScene.fighters[1]);
}

// Takes the addresses of two constants, one per side, and scales a fighter only if its side has
// flag bit 8. Callers run it after RestoreBoth, so that this scale is the one that remains.
void ShrunkScales(uint32_t side0, uint32_t side1) {
    for (int32_t side = 0; side < 2; side++) {
        if ((BattleFx_SideFlags(side) & 8) == 0) continue;
        const float k = BattleFx_ConstF(side == 0 ? side0 : side1);
        gBattleScene.fighters[side].model.scale = Vec3f{k, k, k};
    }
}

// Start shared by the resets that are given a node. The node may be null, the fighter may not.
// Setting the up vector upright removes any roll left by an earlier shot.
void BeginReset(CameraNode* node, BattleFxFighter* fighter) {
    fighter->trackFlag = 0;
    if (node != nullptr) node->up = Vec3f{0, 1, 0};
}

void Home(BattleFxFighter* f) {
    BattleFx_ResetFighterPlacement(f);
    f->model.scale = Vec3f{1, 1, 1};
}

}  // namespace

void BattleFx_ResetShotBoth(CameraNode* node, BattleFxFighter* fighter) {
    BeginReset(node, fighter);
    ShowBoth();
    RestoreBoth();
    ShrunkScales(0x84189C4C, 0x84189C54);
    BattleCam_Shake(0);
}

// Both fighters are shown, but just the opponent of the one passed in is restored; the fighter
// itself keeps its current state.
void BattleFx_ResetShotDefender(CameraNode* node, BattleFxFighter* fighter) {
    BeginReset(node, fighter);
    ShowBoth();
    BattleFx_RestoreFighter(Battle_GetOtherSide(fighter));
    BattleCam_Shake(0);
}

// Same steps as BattleFx_ResetShotBoth, with another pair of scale constants.
void BattleFx_ResetShotBoth2(CameraNode* node, BattleFxFighter* fighter) {
    BeginReset(node, fighter);
    ShowBoth();
    RestoreBoth();
    ShrunkScales(0x84189C58, 0x84189C60);
    BattleCam_Shake(0);
}

// The other fighter is hidden but still restored, so it is in order when a later shot shows it
// again.
void BattleFx_ResetShotSolo(CameraNode* node, BattleFxFighter* fighter) {
    BeginReset(node, fighter);
    BattleFx_ShowFighterHideOther(fighter);
    RestoreBoth();
    BattleCam_Shake(0);
}

// Puts the fighter back at its place with scale 1 instead of calling BattleFx_RestoreFighter, and
// does not restore the other one.
void BattleFx_ResetShotHome(CameraNode* node, BattleFxFighter* fighter) {
    BeginReset(node, fighter);
    Home(fighter);
    BattleFx_ShowFighterHideOther(fighter);
    Obj3D_SetEnvMode(&fighter->model, 0);
    BattleCam_Shake(0);
}

void BattleFx_ResetShotIdleOther(CameraNode* node, BattleFxFighter* fighter) {
    BeginReset(node, fighter);
    ShowBoth();
    RestoreBoth();
    // Also puts the opponent into action 0, after the restore, so that this action is the one that
    // stays.
    BattleFx_SetFighterAction(Battle_GetOtherSide(fighter), 0);
    BattleCam_Shake(0);
}

void BattleFx_ResetShotGround(CameraNode* node, BattleFxFighter* fighter) {
    BeginReset(node, fighter);
    BattleFx_ResetFighterPlacement(&gBattleScene.fighters[0]);
    BattleFx_ResetFighterPlacement(&gBattleScene.fighters[1]);
    ShowBoth();
    RestoreBoth();
    BattleFx_SetFighterAction(Battle_GetOtherSide(fighter), 0);
    // Clearing the lowest bit lets models 50 and 51 both match; those two stay visible at their
    // place. Other models are hidden and set to height 30, which must follow the placement reset
    // or it would be overwritten.
    if ((fighter->model.model & ~1) != 50) {
        BattleFx_HideFighterModel(fighter);
        fighter->model.position.y = 30.0f;
    }
    BattleCam_Shake(0);
}

// Here the roles are reversed: the fighter passed in is hidden, while its opponent is sent home,
// shown and restored.
void BattleFx_ResetShotSide(BattleFxFighter* fighter) {
    fighter->trackFlag = 0;
    BattleFxFighter* other = Battle_GetOtherSide(fighter);
    BattleFx_ResetFighterPlacement(other);
    BattleFx_HideFighterModel(fighter);
    BattleFx_ShowFighterModel(other);
    BattleFx_RestoreFighter(other);
    BattleCam_Shake(0);
}

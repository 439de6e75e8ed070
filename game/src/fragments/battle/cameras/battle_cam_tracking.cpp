// Camera placement and tracking: the fighter's focus and body points, the placements that open a
// shot from a preset, the follow orbits, tracking a moving fighter, the side view and the shake.
#include <cmath>

#include "fragments/battle/cameras/battle_cam.h"
#include "fragments/battle/effects/scene/battle_fx_context.h"
#include "fragments/battle/effects/actions/battle_fx_motions.h"
#include "fragments/battle/effects/scene/battle_fx_scene.h"
#include "fragments/battle/state/turn_records.h"
#include "game_link.h"
#include "models/scene_graph.h"

namespace {

// Places the battle camera for a shot, then moves it a frame at a time around a fighter. The
// placements load the fighter's sizes into the camera's control, set the aim, and put the eye on
// the preset's opening orbit. The follow functions reload the preset's follow values on each call
// and ease the eye toward that orbit. While tracking, aim stays as the fixed reference, aimBase
// holds the moving aim point, and node->target is what the camera looks at. A placement has to run
// before the follow and tracking steps, because they read the radius, aim and ease it leaves in
// the control.
int32_t Side(BattleFxFighter* f) { return Battle_IsOpponentSide(f); }
bool Raised(BattleFxFighter* f) { return (BattleFx_SideFlags(Side(f)) & 2) != 0; }
bool Hidden(BattleFxFighter* f) { return (BattleFx_SideFlags(Side(f)) & 4) != 0; }
uint16_t Status(BattleFxFighter* f) { return BattleFx_SideStatus(Side(f)); }
// With no turn record this reads 0, so BattleCam_AimAtFighter with lowFlag 1 then lowers the aim
// as it does for a fighter with no HP left.
uint16_t Hp(BattleFxFighter* f) { return gBattleScene.record != nullptr ? gBattleScene.record->card[Side(f)].hp : 0; }
int32_t Event() { return gBattleScene.record != nullptr ? gBattleScene.record->event : 0; }

float Distance(const Vec3f& a, const Vec3f& b) {
    const float dx = b.x - a.x, dy = b.y - a.y, dz = b.z - a.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Angles are 16-bit, 0x10000 to a full turn. A facing in the upper half subtracts the yaw, so one
// preset gives mirrored shots for the two sides: yaw 0x1000 turns facing 0x4000 into 0x5000 and
// facing 0xC000 into 0xB000, which is minus 0x5000.
int16_t ApplyYaw(int32_t facing, uint16_t yaw) {
    return uint16_t(facing) < 0x8000 ? int16_t(facing + yaw) : int16_t(facing - yaw);
}

// The node and the control each hold a field of view; setting both here keeps them equal.
void SetFov(CameraNode* node, BattleCameraControl* control, float fov) {
    node->fov = fov;
    control->fov = fov;
}

// The focus point turned by the facing (no position added for y).
Vec3f TurnedFocus(BattleFxFighter* f, int32_t facing, float lead) {
    // At facing 0x4000 the cosine is 0 and the sine 1, so focusZ plus the lead lands on +x and
    // focusX on -z.
    const float c = Math_Cos(uint16_t(facing)), s = Math_Sin(uint16_t(facing));
    return Vec3f{f->model.position.x + f->focusX * c + (f->focusZ + lead) * s, f->focusY,
                 f->model.position.z - f->focusX * s + (f->focusZ + lead) * c};
}

// Scales the orbitDistance already in the control, so the caller must set it just before: a body
// height of 60 with an openFactor of 2 gives 120, and a second call without a reload would scale
// the 120 again. The eye is placed around control->aim, even where node->target has moved to the
// body.
void OpeningOrbit(CameraNode* node, BattleCameraControl* control, int32_t preset, int32_t facing) {
    BattleCameraPreset p;
    BattleCam_ReadPreset(&p, preset);
    control->orbitPitch = p.openPitch;
    control->orbitYaw = ApplyYaw(facing, p.openYaw);
    control->orbitDistance = p.openFactor * control->orbitDistance;
    Vec3f_AddPolar(&control->aim, &node->eye, control->orbitDistance, control->orbitPitch, control->orbitYaw);
    control->eyeStart = node->eye;
}

void MoveEye(CameraNode* node, float share, const Vec3f& goal, float floor) {
    BattleCam_MoveEyeToward(node, share, &goal, floor);
}

// One step of a distance table: value applies when the distance is more than bound times the frame
// radius.
struct Band {
    float bound;
    float value;
};

// The first match wins, so a table must run from the largest bound down. With r 100 and the height
// table in BattleCam_Track, d 85 fails 1.0 and 0.9, passes 0.8 and gives 0.13. A result of 0 means
// that d is inside the last bound, and callers take it as no band.
template <size_t N>
float FirstBand(const Band (&bands)[N], float d, float r) {
    for (const Band& b : bands) {
        if (d > b.bound * r) return b.value;
    }
    return 0.0f;
}

// The aim comes before the orbit, because OpeningOrbit needs both the aim point and the body
// height that BattleCam_AimAtFighter stores as orbitDistance.
void PlaceAttack(CameraNode* node, BattleFxFighter* fighter, int32_t preset, int32_t lowFlag) {
    BattleCameraControl* control = BattleCam_ControlOf(node);
    control->ease = 0.0f;
    const int32_t facing = BattleCam_ShotFacing(fighter);
    BattleCam_AimAtFighter(node, fighter, facing, preset, lowFlag);
    SetFov(node, control, preset >= 36 && preset <= 38 ? 80.0f : 45.0f);
    OpeningOrbit(node, control, preset, facing);
}

}  // namespace

// The count is in 16-bit entries, not bytes, and the value is cut to 16 bits before the compare.
bool BattleCam_ListHas(const uint8_t* list, int32_t count, int32_t value) {
    for (int32_t i = 0; i < count; i++) {
        if (FxBe16(list + 2 * i) == uint16_t(value)) return true;
    }
    return false;
}

// Covers a share of the distance that is left, so a share of 0.15 at distance 100 moves 15 and
// leaves 85. The steps shrink as the eye nears the goal.
float BattleCam_MoveEyeToward(CameraNode* node, float share, const Vec3f* goal, float floor) {
    float d;
    int16_t pitch, yaw;
    Vec3f_DistAngles(&node->eye, goal, &d, &pitch, &yaw);
    Vec3f eye;
    Vec3f_AddPolar(&node->eye, &eye, share * d, pitch, yaw);
    node->eye = eye;
    if (node->eye.y < floor) node->eye.y = floor;
    // Measured again after the floor is applied, so the result is the real remaining distance even
    // when the floor held the eye up.
    Vec3f_DistAngles(&node->eye, goal, &d, &pitch, &yaw);
    return d;
}

// Also puts orbitDistance back to the plain body height, which is what OpeningOrbit expects to
// scale.
void BattleCam_TakeFighterValues(BattleCameraControl* control, BattleFxFighter* fighter) {
    control->frameRadius = fighter->frameRadius;
    control->frameShare = fighter->frameShare;
    control->viewHeight = fighter->viewHeight;
    control->orbitDistance = fighter->bodyHeight;
}

int32_t BattleCam_IsHomeFacingType(BattleFxFighter* fighter) {
    return BattleCam_ListHas(BattleCamHomeFacingTypes, 4, fighter->motionType) ? 1 : 0;
}

int32_t BattleCam_HomeFacing(BattleFxFighter* fighter) { return Side(fighter) == 0 ? 0x4000 : 0xC000; }

// Home-facing types take a fixed facing from their side, so their shots don't turn with the model.
// For the others the cast brings a negative rotation into 0 to 0xFFFF: -0x4000 becomes 0xC000, the
// same form BattleCam_HomeFacing returns.
int32_t BattleCam_ShotFacing(BattleFxFighter* fighter) {
    return BattleCam_IsHomeFacingType(fighter) ? BattleCam_HomeFacing(fighter) : uint16_t(fighter->model.rotation.y);
}

// Reads aimLead and viewHeight from the control, so both must already belong to this fighter and
// shot.
void BattleCam_BodyPoint(BattleCameraControl* control, BattleFxFighter* fighter, Vec3f* out) {
    const FxAheadRecord ahead{control->aimLead, control->viewHeight};
    *out = fighter->model.position;
    BattleFx_GetHeadPointAhead(fighter, out, &ahead);
}

// Sets aim, aimBase and the node's target together. The height rules below replace one another in
// order: raised, then hidden, then no HP, so the last one that applies decides y.
void BattleCam_AimAtFighter(CameraNode* node, BattleFxFighter* fighter, int32_t facing, int32_t presetCode,
                            int32_t lowFlag) {
    BattleCameraControl* control = BattleCam_ControlOf(node);
    BattleCam_TakeFighterValues(control, fighter);
    const int32_t species = fighter->model.model;
    // Only the listed preset codes lead the focus forward: a body height of 50 gives a lead of 30,
    // or 10 for species 95.
    control->aimLead = BattleCam_ListHas(BattleCamLeadCodes, 12, presetCode) ? (species == 95 ? 0.2f : 0.6f) * fighter->bodyHeight
                                                                   : 0.0f;
    Vec3f point = TurnedFocus(fighter, facing, control->aimLead);
    if (Raised(fighter) || (fighter->actionFlags & kFxKeepRaised) != 0) {
        // Replaces the height instead of adding the model's position: a focusY of 40 gives 240,
        // and 270 for species 163.
        point.y = fighter->focusY + 200.0f;
        if (species == 163) point.y += 30.0f;
        if (species == 84 || species == 85) point.y += 50.0f;
    }
    const int32_t event = Event();
    // In events 4 and 8 only the hidden flag lowers the aim; in other events kFxNoTracking lowers
    // it too.
    if (event == 4 || event == 8 ? Hidden(fighter) : Hidden(fighter) || (fighter->actionFlags & kFxNoTracking) != 0) {
        point.y = 30.0f;
    }
    if (lowFlag == 1 && Hp(fighter) == 0) point.y = 50.0f;
    control->aimBase = control->aim = point;
    node->target = control->aimBase;
    if (fighter->trackFlag != 0 && Status(fighter) != 32) {
        Vec3f body;
        BattleCam_BodyPoint(control, fighter, &body);
        // A fighter already away from its focus point starts with the camera looking at its body.
        // control->aim keeps the focus point, so the opening orbit and later distance checks still
        // measure from there.
        if (Distance(body, control->aim) > control->frameRadius) {
            control->aimBase = body;
            node->target = body;
        }
    }
}

void BattleCam_PlaceFromPreset(CameraNode* node, BattleFxFighter* fighter, int32_t preset) {
    BattleCameraControl* control = BattleCam_ControlOf(node);
    BattleCam_TakeFighterValues(control, fighter);
    // Uses the focus as it stands, with neither the fighter's position nor its facing applied; the
    // facing only turns the opening yaw. The ease is left as it was.
    control->aimBase = control->aim = Vec3f{fighter->focusX, fighter->focusY, fighter->focusZ};
    node->target = control->aimBase;
    SetFov(node, control, 45.0f);
    OpeningOrbit(node, control, preset, BattleCam_ShotFacing(fighter));
}

void BattleCam_PlaceForAttack(CameraNode* node, BattleFxFighter* fighter, int32_t preset) {
    PlaceAttack(node, fighter, preset, 1);
}

// Differs from BattleCam_PlaceForAttack only when HP is 0: the aim then keeps its normal height
// instead of dropping to 50.
void BattleCam_PlaceForAttackHigh(CameraNode* node, BattleFxFighter* fighter, int32_t preset) {
    PlaceAttack(node, fighter, preset, 0);
}

void BattleCam_PlaceAtBody(CameraNode* node, BattleFxFighter* fighter, int32_t preset) {
    BattleCameraControl* control = BattleCam_ControlOf(node);
    control->ease = 0.0f;
    BattleCam_TakeFighterValues(control, fighter);
    // BattleCam_BodyPoint reads the lead, so one left from an earlier shot would shift the body
    // point.
    control->aimLead = 0.0f;
    Vec3f body;
    BattleCam_BodyPoint(control, fighter, &body);
    control->aimBase = control->aim = body;
    node->target = body;
    SetFov(node, control, 45.0f);
    OpeningOrbit(node, control, preset, BattleCam_ShotFacing(fighter));
}

void BattleCam_PlaceLow(CameraNode* node, BattleFxFighter* fighter, int32_t preset) {
    BattleFx_ResetFighterLook(fighter);
    BattleCameraControl* control = BattleCam_ControlOf(node);
    control->ease = 0.0f;
    const int32_t facing = BattleCam_ShotFacing(fighter);
    BattleCam_AimAtFighter(node, fighter, facing, preset, 1);
    // A facing of 0xC000 is negative as int16_t and gives x 150; 0x4000 gives -150.
    const float x = int16_t(facing) < 0 ? 150.0f : -150.0f;
    node->target = Vec3f{x, 20.0f, 0.0f};
    // Only the aim keeps the fighter's z from BattleCam_AimAtFighter. The target sits at z 0, and
    // the eye below orbits the target, not the aim.
    control->aim = Vec3f{x, 20.0f, control->aim.z};
    // A fixed distance: this shot uses the preset's opening angles but not its openFactor.
    control->orbitDistance = 50.0f;
    SetFov(node, control, 45.0f);
    BattleCameraPreset p;
    BattleCam_ReadPreset(&p, preset);
    control->orbitPitch = p.openPitch;
    control->orbitYaw = int16_t(facing) >= 0 ? int16_t(facing + p.openYaw) : int16_t(facing - p.openYaw);
    Vec3f_AddPolar(&node->target, &node->eye, control->orbitDistance, control->orbitPitch, control->orbitYaw);
    control->eyeStart = node->eye;
}

// Takes the preset from control->preset, not from the number given to a placement, so that field
// must be set first. followDistance is worked out anew from the body height, so calling this every
// frame doesn't build up the scale.
void BattleCam_SetFollow(CameraNode*, BattleFxFighter* fighter, BattleCameraControl* control, int32_t facing) {
    BattleCameraPreset p;
    BattleCam_ReadPreset(&p, control->preset);
    control->followPitch = p.followPitch;
    control->followYaw = ApplyYaw(facing, p.followYaw);
    control->followDistance = p.followFactor * fighter->bodyHeight;
    control->easeTarget = p.easeTarget;
    control->easeRate = p.easeRate;
}

void BattleCam_SetFollowForFacing(CameraNode* node, BattleFxFighter* fighter, BattleCameraControl* control,
                                  int32_t facing) {
    BattleCam_SetFollow(node, fighter, control, facing);
}

void BattleCam_FollowTarget(CameraNode* node, BattleFxFighter* fighter) {
    BattleCameraControl* control = BattleCam_ControlOf(node);
    // Tracking has to come before the origin is copied, so that the orbit centres on this frame's
    // target.
    if (BattleCam_IsHomeFacingType(fighter) && fighter->motionType == 4) BattleCam_Track(node, fighter);
    BattleCam_SetFollow(node, fighter, control, BattleCam_ShotFacing(fighter));
    const Vec3f origin = node->target;
    BattleCam_OrbitStep(node, control, &origin);
}

// Orbits control->aim, which tracking doesn't move, so the eye keeps its place while the target
// follows the fighter.
void BattleCam_FollowAim(CameraNode* node, BattleFxFighter* fighter) {
    BattleCameraControl* control = BattleCam_ControlOf(node);
    BattleCam_SetFollow(node, fighter, control, BattleCam_ShotFacing(fighter));
    const Vec3f origin = control->aim;
    BattleCam_OrbitStep(node, control, &origin);
}

void BattleCam_FollowAimUnlessKind17(CameraNode* node, BattleFxFighter* fighter) {
    if (Event() != 17) BattleCam_FollowAim(node, fighter);
}

void BattleCam_FollowHome(CameraNode* node, BattleFxFighter* fighter) {
    BattleCameraControl* control = BattleCam_ControlOf(node);
    BattleCam_SetFollow(node, fighter, control, BattleCam_HomeFacing(fighter));
    const Vec3f origin = control->aim;
    BattleCam_OrbitStep(node, control, &origin);
}

void BattleCam_OrbitStep(CameraNode* node, BattleCameraControl* control, const Vec3f* origin) {
    Vec3f goal;
    Vec3f_AddPolar(origin, &goal, control->followDistance, control->followPitch, control->followYaw);
    // These presets cut straight to the goal each call and leave the ease untouched.
    if (BattleCam_ListHas(BattleCamNoEasePresets, 6, control->preset)) {
        node->eye = goal;
        if (node->eye.y < 10.0f) node->eye.y = 10.0f;
        return;
    }
    // The ease is itself eased. A placement that set it to 0 makes the eye start slowly and gather
    // speed up to the preset's easeTarget.
    BattleFx_EaseToward(&control->ease, control->easeTarget, control->easeRate);
    MoveEye(node, control->ease, goal, 10.0f);
}

// Uses its own ease values instead of the preset's and widens the orbit: a followDistance of 100
// becomes 130.
void BattleCam_OrbitStepWide(CameraNode* node, BattleCameraControl* control, const Vec3f* origin) {
    BattleFx_EaseToward(&control->ease, 0.15f, 0.03f);
    Vec3f goal;
    Vec3f_AddPolar(origin, &goal, 1.3f * control->followDistance, control->followPitch, control->followYaw);
    MoveEye(node, control->ease, goal, 10.0f);
}

void BattleCam_OrbitStepLow(CameraNode* node, BattleCameraControl* control, const Vec3f* origin) {
    // Changes the stored followPitch a little each call, toward 2730, about 15 degrees.
    // BattleCam_SetFollow reloads that field, so running it between calls would undo the progress.
    BattleFx_StepAngleToward(&control->followPitch, 2730, 100);
    BattleFx_EaseToward(&control->ease, 0.2f, 0.06f);
    Vec3f goal;
    Vec3f_AddPolar(origin, &goal, control->followDistance, control->followPitch, control->followYaw);
    MoveEye(node, control->ease, goal, 5.0f);
}

// Gives the share of the body-to-target distance to keep; 0 means leave the aim alone. For a
// species in the default case, d 105 with r 100 passes the 1.0 band and gives 0.75. The wide
// tables don't pull until d is over 1.4 or 1.5 times r.
float BattleCam_PullFactor(int32_t species, float d, float r) {
    static const Band kWide[] = {{1.6f, 0.6f}, {1.5f, 0.75f}, {1.4f, 0.85f}};
    static const Band kWide155[] = {{1.7f, 0.6f}, {1.6f, 0.75f}, {1.5f, 0.85f}};
    static const Band kSlow[] = {{1.5f, 0.3f}, {1.4f, 0.41f}, {1.3f, 0.42f}, {1.2f, 0.43f}, {1.1f, 0.44f},
                                 {1.0f, 0.45f}, {0.9f, 0.56f}, {0.8f, 0.58f}, {0.7f, 0.6f},  {0.6f, 0.66f},
                                 {0.5f, 0.75f}, {0.4f, 0.89f}};
    static const Band kOther[] = {{1.5f, 0.68f}, {1.4f, 0.71f}, {1.3f, 0.72f}, {1.2f, 0.73f}, {1.1f, 0.74f},
                                  {1.0f, 0.75f}, {0.9f, 0.76f}, {0.8f, 0.78f}, {0.7f, 0.8f},  {0.6f, 0.86f},
                                  {0.5f, 0.95f}, {0.4f, 0.99f}};
    switch (species) {
        case 36: case 226: case 232: return FirstBand(kWide, d, r);
        case 155: return FirstBand(kWide155, d, r);
        case 73: case 87: case 113: case 156: return FirstBand(kSlow, d, r);
        default: return FirstBand(kOther, d, r);
    }
}

// Returns a distance, not a share, and shortens it even inside the last band. With r 100, d 95
// gives 28.5, d 45 gives 36 and d 30 gives 27. The extra 2 for species 161 applies only to the
// banded distances.
float BattleCam_PullInDistance(int32_t species, float d, float r) {
    static const Band kBands[] = {{1.0f, 0.2f}, {0.9f, 0.3f}, {0.8f, 0.4f}, {0.7f, 0.5f}, {0.6f, 0.6f}, {0.5f, 0.7f}};
    const float extra = species == 161 ? 2.0f : 0.0f;
    const float f = FirstBand(kBands, d, r);
    if (f != 0.0f) return f * d + extra;
    return d > 0.4f * r ? 0.8f * d : 0.9f * d;
}

// Keeps a moving fighter in frame. Inside frameRadius the target drifts back to the aim; outside
// it the target is pulled toward the body, with height handled on its own.
void BattleCam_Track(CameraNode* node, BattleFxFighter* fighter) {
    BattleCameraControl* control = BattleCam_ControlOf(node);
    if (Hidden(fighter) || (fighter->actionFlags & kFxNoTracking) != 0 || Status(fighter) == 32 ||
        fighter->model.scale.y <= 0.1f) {
        return;
    }
    Vec3f p = control->aim;
    // The first call after trackFlag is cleared uses the aim itself, so the distance is 0 and the
    // settling branch runs; the body point is used from the next call on.
    if (fighter->trackFlag == 1) BattleCam_BodyPoint(control, fighter, &p);
    fighter->trackFlag = 1;
    const float d = Distance(p, control->aim);
    const float r = control->frameRadius;
    if (d <= r) {
        float gap;
        int16_t pitch, yaw;
        Vec3f_DistAngles(&control->aim, &control->aimBase, &gap, &pitch, &yaw);
        Vec3f point;
        // Keeps nine tenths of the gap, so a level gap of 50 becomes 45. Only x and z are taken
        // from this point; the height eases at its own rate.
        Vec3f_AddPolar(&control->aim, &point, 0.9f * gap, pitch, yaw);
        control->aimBase.x = node->target.x = point.x;
        control->aimBase.z = node->target.z = point.z;
        BattleFx_EaseToward(&control->aimBase.y, control->aim.y, 0.15f);
    } else {
        float big;
        int16_t pitch, yaw;
        Vec3f_DistAngles(&p, &node->target, &big, &pitch, &yaw);
        const int32_t species = fighter->model.model;
        // Saved before p.y is overwritten, because the height step below needs it. Species 232
        // aims for the fixed aim height instead of the body's.
        const float wanted = species == 232 ? control->aim.y : p.y;
        p.y = control->aim.y;
        const float f = BattleCam_PullFactor(species, big, r);
        Vec3f point = control->aimBase;
        // For a species in the default table, a distance of 125 with r 100 gives 0.73, so the
        // target ends 91.25 from the body on the same line. With factor 0 the point stays at
        // aimBase.
        if (f != 0.0f) Vec3f_AddPolar(&p, &point, big * f, pitch, yaw);
        control->aimBase.x = node->target.x = point.x;
        control->aimBase.z = node->target.z = point.z;
        // The height moves only when it is off by more than half the radius, or 1.1 times the
        // radius for species 155, so small bobbing doesn't shake the picture.
        const float g = std::fabs(wanted - control->aimBase.y);
        float rate = 0.0f;
        if (species == 155) {
            rate = g > 1.2f * r ? 0.05f : g > 1.1f * r ? 0.04f : 0.0f;
        } else {
            static const Band kHeight[] = {{1.0f, 0.18f}, {0.9f, 0.15f}, {0.8f, 0.13f},
                                           {0.7f, 0.1f},  {0.6f, 0.08f}, {0.5f, 0.06f}};
            rate = FirstBand(kHeight, g, r);
        }
        if (rate != 0.0f) BattleFx_EaseToward(&control->aimBase.y, wanted, rate);
    }
    node->target.y = control->aimBase.y;
}

// Moves only node->target and leaves aimBase behind. It has none of the hidden, status or scale
// checks of BattleCam_Track.
void BattleCam_TrackPullIn(CameraNode* node, BattleFxFighter* fighter) {
    BattleCameraControl* control = BattleCam_ControlOf(node);
    Vec3f p = control->aim;
    if (fighter->trackFlag == 1) BattleCam_BodyPoint(control, fighter, &p);
    fighter->trackFlag = 1;
    float d;
    int16_t pitch, yaw;
    Vec3f_DistAngles(&p, &node->target, &d, &pitch, &yaw);
    // Comes after trackFlag is set, so the flag changes for these species too, though their target
    // stays put.
    if (BattleCam_ListHas(BattleCamNeverPullSpecies, 28, fighter->model.model)) return;
    Vec3f_AddPolar(&p, &node->target, BattleCam_PullInDistance(fighter->model.model, d, control->frameRadius), pitch,
                   yaw);
}

void BattleCam_TrackHeight(CameraNode* node, BattleFxFighter* fighter) {
    BattleCameraControl* control = BattleCam_ControlOf(node);
    Vec3f body;
    BattleCam_BodyPoint(control, fighter, &body);
    // The distance counts all three axes, but only the height follows. A radius of 50 leaves the
    // height alone until the body is more than 30 from the aim.
    if (Distance(body, control->aim) > 0.6f * control->frameRadius) {
        BattleFx_EaseToward(&control->aimBase.y, body.y, 0.3f);
    }
    node->target.y = control->aimBase.y;
}

void BattleCam_PullAimToBody(CameraNode* node, BattleFxFighter* fighter) {
    BattleCameraControl* control = BattleCam_ControlOf(node);
    if (!(control->aimBase.y > 0.0f)) return;
    Vec3f body;
    BattleCam_BodyPoint(control, fighter, &body);
    float d;
    int16_t pitch, yaw;
    // Measured from the fixed aim, not aimBase, so repeated calls with a still body give the same
    // point instead of creeping closer. A distance of 100 with a frameShare of 0.5 puts aimBase 45
    // from the body; only its height reaches the target.
    Vec3f_DistAngles(&body, &control->aim, &d, &pitch, &yaw);
    if (d > control->frameRadius) {
        Vec3f_AddPolar(&body, &control->aimBase, d * 0.9f * control->frameShare, pitch, yaw);
        node->target.y = control->aimBase.y;
    }
}

void BattleCam_RaiseEye(CameraNode* node) {
    BattleCam_ControlOf(node);
    // Only lifts the eye; one already level with the target or above it is left alone.
    if (node->eye.y < node->target.y) BattleFx_EaseToward(&node->eye.y, node->target.y, 0.02f);
}

void BattleCam_StepShake(CameraNode* node) {
    BattleCameraControl* control = BattleCam_ControlOf(node);
    // Only the main camera shakes; a node with another control is left unchanged.
    if (control != gBattleCamMain) return;
    float d;
    int16_t pitch, yaw;
    Vec3f_DistAngles(&node->eye, &node->target, &d, &pitch, &yaw);
    // Adds about 80 degrees a call and wraps in 16 bits, so the cosine changes sign every few
    // frames while the amplitude dies away.
    control->shakePhase = int16_t(control->shakePhase + 14560);
    BattleFx_EaseToward(&control->shakeAmplitude, 0.0f, 0.16f);
    const float v = control->shakeAmplitude * Math_Cos(uint16_t(control->shakePhase));
    // Eye and target get the same offsets, so the picture shifts without the view turning. A swing
    // of 6 moves both by 2 in height.
    node->eye.y += v / 3.0f;
    node->target.y += v / 3.0f;
    const float across = v * Math_Sin(uint16_t(yaw + 0x4000));
    node->eye.x += across;
    node->target.x += across;
}

// Views the other fighter from a fixed spot on this fighter's side. The difference between the two
// tops picks the target height, with anything closer than 20 treated as level.
void BattleCam_PlaceSideView(CameraNode* node, BattleFxFighter* fighter) {
    BattleCameraControl* control = BattleCam_ControlOf(node);
    BattleFxFighter* other = Battle_GetOtherSide(fighter);
    SetFov(node, control, 35.0f);
    control->ease = 0.0f;
    const float sign = float(Battle_GetSideSign(fighter));
    node->eye = Vec3f{-160.0f * sign, fighter->focusY, 0.0f};
    const Vec3f o = TurnedFocus(other, uint16_t(other->model.rotation.y), 0.0f);
    const bool otherHidden = Hidden(other);
    const float fighterTop = fighter->model.position.y + fighter->focusY;
    const float otherTop = otherHidden ? 0.0f : other->model.position.y + other->focusY;
    const float l = fighterTop - otherTop;
    const float oy = other->model.position.y;
    float h;
    if (l <= -20.0f) {
        // With tops at 40 and 70 the difference is -30 and this case runs. For a fighter at height
        // 0 with focusY 40 the value is -40, so the target is held at 10.
        const float low = fighter->model.position.y - fighter->focusY;
        node->target = Vec3f{o.x, low > 10.0f ? low : 10.0f, o.z};
        h = 0.1f * other->focusY + oy + other->focusY - other->homeHeight;
    } else if (l < 20.0f) {
        h = other->focusY + oy - other->homeHeight;
        node->target = Vec3f{o.x, h, o.z};
    } else {
        node->target = Vec3f{o.x, 1.5f * fighter->focusY + fighter->model.position.y, o.z};
        h = -0.1f * other->focusY + oy + other->focusY - other->homeHeight;
        if (fighter->model.model == 208) h += 0.7f * other->focusY;
    }
    // Overrides all three cases, as a hidden fighter has no useful height to aim at.
    if (otherHidden) h = 10.0f;
    control->aim = Vec3f{o.x, h, o.z};
    // Measured from the eye to the aim. BattleCam_SetFollow overwrites these three fields when it
    // runs.
    Vec3f_DistAngles(&node->eye, &control->aim, &control->followDistance, &control->followPitch, &control->followYaw);
}

void BattleCam_AimAtFocus(CameraNode* node, BattleFxFighter* fighter) {
    BattleCameraControl* control = BattleCam_ControlOf(node);
    BattleCam_TakeFighterValues(control, fighter);
    control->aimBase = control->aim = Vec3f{fighter->focusX, fighter->focusY, fighter->focusZ};
    node->target = control->aimBase;
}

// Works on the main camera's control without a node, so node->target isn't updated here.
void BattleCam_AimAtBody(BattleFxFighter* fighter) {
    BattleCameraControl* control = gBattleCamMain;
    if (control == nullptr) return;
    Vec3f head = fighter->model.position;
    BattleFx_GetHeadPoint(fighter, &head);
    head.y += control->viewHeight;
    control->aimBase = control->aim = head;
}

void BattleCam_ResetEase(CameraNode* node, BattleFxFighter*) {
    BattleCameraControl* control = BattleCam_ControlOf(node);
    control->ease = 0.0f;
    SetFov(node, control, 45.0f);
    // The eye stays where it is and becomes the new start point, so the next move eases out from
    // there.
    control->eyeStart = node->eye;
}

void BattleCam_RotateXZ(Vec3f* out, const Vec3f* in, int32_t angle) {
    const float c = Math_Cos(uint16_t(angle)), s = Math_Sin(uint16_t(angle));
    // Copied first so that out may be the same vector as in. The y of out isn't written. An angle
    // of 0x4000 turns x 0, z 1 into x 1, z 0.
    const Vec3f v = *in;
    out->x = v.x * c + v.z * s;
    out->z = v.z * c - v.x * s;
}

// Fighter motions by type, the launch integrator, the echo trail and the restore (the shot resets
// the camera shots call are cameras/battle_cam_shots.cpp).
#include "fragments/battle/effects/actions/battle_fx_motions.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <utility>

#include "fragments/battle/effects/actions/battle_fx_actions.h"
#include "fragments/battle/effects/scene/battle_fx_context.h"
#include "fragments/battle/effects/machine/battle_fx_effects.h"
#include "fragments/battle/base/overlay_variables.h"
#include "fragments/battle/state/turn_records.h"
#include "graphics/vectors.h"
#include "models/objects.h"
#include "fragments/battle/effects/shapes/battle_fx_coded_shapes.h"
#include "pending/pending.h"

// Moves, turns, scales and fades a battle fighter by motion type. A type from 3 to 26 picks an
// init and a step routine in kMotions: BattleFx_StartMotion runs the init, and each
// BattleFx_StepMotion call advances the motion by one frame. The progress lives in the fighter's
// motion fields, which the types reuse with different meanings, so a step relies on the init of
// its own type having run last. Types 11, 21 and 22 also share this one spring set, and the latest
// of them to start replaces it for both sides. The motions do not undo themselves in general; the
// reset and restore routines at the end do that.
FxSpring gBattleFxSpring;
BATTLE_OVERLAY_VARIABLE(gBattleFxSpring);

namespace {

using K = uint32_t;

int32_t Side(BattleFxFighter* f) { return Battle_IsOpponentSide(f); }
float Sign(BattleFxFighter* f) { return float(Battle_GetSideSign(f)); }
uint16_t Flags(BattleFxFighter* f) { return BattleFx_SideFlags(Side(f)); }
uint16_t Status(BattleFxFighter* f) { return BattleFx_SideStatus(Side(f)); }
// Without a record the answer is 0, the same as for a fainted fighter, so a caller that acts on 0
// has to check the record as well.
uint16_t Hp(BattleFxFighter* f) { return gBattleScene.record != nullptr ? gBattleScene.record->card[Side(f)].hp : 0; }
// Returns a reference: the spinning motions assign through it to turn the model.
int16_t& Facing(BattleFxFighter* f) { return f->model.rotation.y; }
// 0xC000 is -0x4000 once narrowed to int16_t, so the two sides face each other half a turn apart.
int16_t OwnFacing(BattleFxFighter* f) { return int16_t(Side(f) == 0 ? 0x4000 : 0xC000); }
bool Drawn(const ModelObject& m) { return (m.node.flags & kNodeActive) != 0; }
float SinA(int32_t a) { return Math_Sin(uint16_t(a)); }
float CosA(int32_t a) { return Math_Cos(uint16_t(a)); }

float Approach(float v, float t, float s) { return Math_StepTowardF(v, t, s, s); }
int32_t ApproachI(int32_t v, int32_t t, int32_t s) { return Math_StepToward(v, t, s, s); }

void SetMainUp() {
    if (gBattleScene.mainView != nullptr) gBattleScene.mainView->up = Vec3f{0, 1, 0};
}

void ClearVectors(BattleFxFighter* f) {
    f->motionVecA = Vec3f{0, 0, 0};
    f->motionVecB = Vec3f{0, 0, 0};
}

// R x v with R the rotation of the three angles.
Vec3f Turned(int32_t ax, int32_t ay, int32_t az, Vec3f v) {
    MtxF m;
    const Vec3f zero{0, 0, 0};
    const Vec3s angles{int16_t(ax), int16_t(ay), int16_t(az)};
    Mtx_FromRotTrans(m, &zero, &angles);
    BattleFx_RotateByMatrix(&v, m);
    return v;
}

// The echoes are models of their own; taking over the animation and its position on each step
// keeps them in the fighter's current pose.
void CopyAnimation(ModelObject* echo, const ModelObject& from) {
    echo->anim.id = from.anim.id;
    echo->anim.header = from.anim.header;
    echo->anim.position = from.anim.position;
}

// The spin's drop factor: (131072 - (0x4000 - yaw)) / 131072, less 1 from 1 on.
float SpinFactor(int16_t yaw) {
    float f = float(131072 - (0x4000 - int32_t(yaw))) / 131072.0f;
    if (f >= 1.0f) f -= 1.0f;
    return f;
}

// Gives the size of a slowed spin step, without direction; the caller negates it to turn down. The
// floor `least` matters near yaw 0x4000, where the factor falls to 0: without it the spin could
// stop short of the mark and never finish.
int16_t SpinDrop(int16_t speed, int16_t yaw, uint32_t factorAddress, int32_t least) {
    int32_t d = int16_t(BattleFx_TruncSaturated(float(double(speed) * SpinFactor(yaw) * BattleFx_ConstD(factorAddress))));
    return int16_t(d < least ? least : d);
}

// motionVecA is a push that fades by the decay each frame, and motionVecB is the velocity it
// feeds. The push has to decay before the velocity is taken from it. Only the x and z velocity
// move the model; pushType merely leaves the old y velocity unscaled by the force.
void SpringStep(BattleFxFighter* f, bool pushType) {
    const FxSpring& s = gBattleFxSpring;
    Vec3f& a = f->motionVecA;
    Vec3f& b = f->motionVecB;
    a.x *= s.decay;
    a.y *= s.decay;
    a.z *= s.decay;
    b.x = (a.x + s.force * b.x) * s.damping * s.decay;
    b.z = (a.z + s.force * b.z) * s.damping * s.decay;
    b.y = (pushType ? a.y + b.y : a.y + s.force * b.y) * s.damping * s.decay;
    f->model.position.x += b.x;
    f->model.position.z += b.z;
}

// Swings the model sideways in two phases: the amplitude eases to goal0 until motionDone is set,
// then eases back to 0 with the phase advancing by speed1. `counted` picks how the first phase
// ends: after 31 frames, or once the amplitude passes 49. Type 23 aims at only 0.6 and would never
// pass 49, so it has to count.
void ShakeStep(BattleFxFighter* f, float goal0, float rate0, int32_t speed0, int32_t speed1, uint32_t offset,
               bool counted) {
    const float oy = BattleFx_ConstVec(offset).y;
    if (f->motionDone == 0) {
        BattleFx_EaseToward(&f->motionAmp, goal0, rate0);
        f->motionSpeed = int16_t(f->motionSpeed + speed0);
    } else {
        BattleFx_EaseToward(&f->motionAmp, 0.0f, 0.1f);
        f->motionSpeed = int16_t(f->motionSpeed + speed1);
    }
    // Each frame's offset is measured from the home placement; without this reset the swings would
    // add up and the fighter would drift away.
    BattleFx_ResetFighterPlacement(f);
    const float a = f->motionAmp * SinA(f->motionSpeed);
    f->model.position.x += CosA(Facing(f)) * a;
    f->model.position.y += oy;
    f->model.position.z += SinA(Facing(f)) * a;
    if (f->motionDone == 0) {
        if (counted) {
            f->motionCount = int8_t(f->motionCount < 127 ? f->motionCount + 1 : 127);
            if (f->motionCount > 30) f->motionDone = 1;
        } else if (f->motionAmp > 49.0f) {
            f->motionDone = 1;
        }
    } else if (f->motionAmp <= 0.5f) {
        BattleFx_ResetFighterPlacement(f);
    }
}

// Holds the addresses of the overlay's constants, not their values. `alpha` is the first of four
// consecutive floats, one for each quarter turn of echo A's phase.
struct EchoConstants {
    uint32_t phaseA, phaseB, radiusA, radiusB, height, alpha;
    bool holdPhase;
};

// Both echoes start on top of the fighter and fully faded, with no phase speed; EchoStep fades
// them in and speeds them up. Their scale is set to 1 whatever the fighter's scale is.
void EchoInit(BattleFxFighter* f, const EchoConstants& k) {
    ModelObject* echoes[2] = {&f->echoA, &f->echoB};
    int16_t* phases[2] = {&f->echoAPhase, &f->echoBPhase};
    int16_t* speeds[2] = {&f->echoAPhaseSpeed, &f->echoBPhaseSpeed};
    const uint32_t phaseK[2] = {k.phaseA, k.phaseB};
    for (int i = 0; i < 2; i++) {
        *speeds[i] = 0;
        *phases[i] = BattleFx_ConstS16(phaseK[i]);
        echoes[i]->fade = 0;
        echoes[i]->node.flags |= kNodeActive;
        echoes[i]->position = f->model.position;
        echoes[i]->rotation = f->model.rotation;
        echoes[i]->scale = Vec3f{1, 1, 1};
        CopyAnimation(echoes[i], f->model);
    }
}

// Places each echo beside the fighter at a distance that follows the sine of its phase and a
// quarter of the body height. The fade climbs to 128 by 15 a frame, the phase speed to 546 by 100
// a frame.
void EchoStep(BattleFxFighter* f, const EchoConstants& k) {
    ModelObject* echoes[2] = {&f->echoA, &f->echoB};
    int16_t* phases[2] = {&f->echoAPhase, &f->echoBPhase};
    int16_t* speeds[2] = {&f->echoAPhaseSpeed, &f->echoBPhaseSpeed};
    const uint32_t radiusK[2] = {k.radiusA, k.radiusB};
    for (int i = 0; i < 2; i++) {
        echoes[i]->fade = uint8_t(ApproachI(echoes[i]->fade, 128, 15));
        *speeds[i] = int16_t(ApproachI(*speeds[i], 546, 100));
        // The sum stays in 32 bits so that the test against 0x4000 sees it before it can wrap.
        // With holdPhase the phase parks just short of a quarter turn: 16198 + 546 = 16744 is past
        // 16384, so it is set back to 16198 every frame and the echo stays out.
        const int32_t phase = int32_t(*phases[i]) + *speeds[i];
        *phases[i] = k.holdPhase && phase >= 0x4000 ? int16_t(16198) : int16_t(phase);
        const float r = SinA(*phases[i]) * f->bodyHeight * 0.25f * BattleFx_ConstF(radiusK[i]);
        echoes[i]->position = Vec3f{f->model.position.x + CosA(Facing(f)) * r,
                                    f->model.position.y + BattleFx_ConstF(k.height),
                                    f->model.position.z + SinA(Facing(f)) * r};
        CopyAnimation(echoes[i], f->model);
    }
    // The fighter's own fade follows echo A's phase, with a separate factor for each quarter turn.
    const uint16_t p = uint16_t(f->echoAPhase);
    float value;
    if (p < 0x4000) {
        value = CosA(p) * BattleFx_ConstF(k.alpha);
    } else if (p < 0x8000) {
        value = -CosA(p) * BattleFx_ConstF(k.alpha + 4);
    } else if (p < 0xC000) {
        value = SinA(p) * BattleFx_ConstF(k.alpha + 8);
    } else {
        value = SinA(p) * BattleFx_ConstF(k.alpha + 12);
    }
    // A value of 0 gives 255; a value of -0.5 gives 127, which the next line lifts to 128, so the
    // fighter never fades below half.
    uint8_t alpha = uint8_t(BattleFx_TruncSaturated((value + 1.0f) * 255.0f));
    if (alpha <= 128) alpha = 128;
    f->model.fade = alpha;
}

const EchoConstants kEchoPulse{0x84183CB8, 0x84183CBA, 0x84183CCC, 0x84183CD0, 0x84183CC4, 0x84189C84, false};
const EchoConstants kEchoFan{0x84183CDC, 0x84183CDE, 0x84183CF0, 0x84183CF4, 0x84183CE8, 0x84189C94, true};

// Stretches y while x and z shrink, and the other way round, about the base scale kept in
// motionVecA.x. With base 1, amplitude 0.2 and a sine of 1 the scale is 0.8, 1.2, 0.8.
void WobbleScale(BattleFxFighter* f) {
    const float s = SinA(f->motionSpeed);
    const float a = f->motionAmp, b = f->motionVecA.x;
    f->model.scale = Vec3f{b - s * a, b + s * a, b - s * a};
}

// Launches straight up and holds the fighter at `limit` above its home height. The check before
// the launch step stops the launch from running on once the top is reached; the one after it trims
// an overshoot on the arriving frame.
void RiseStep(BattleFxFighter* f, float cap, float step, float limit) {
    if (f->model.position.y - f->homeHeight >= limit) {
        f->model.position.y = f->homeHeight + limit;
        return;
    }
    BattleFx_LaunchStep(f, cap, step, 0x4000, 18.0f);
    if (f->model.position.y - f->homeHeight >= limit) f->model.position.y = f->homeHeight + limit;
}

void SpinInit(BattleFxFighter* f) {
    f->motionTimer = 0;
    f->motionSpeed = 0;
    f->motionCount = 0;
    f->motionDone = 0;
    f->motionYaw = Facing(f);
}

// Turns motionYaw by delta; true when that crossed the mark (the same mark for both sides).
bool Spin(BattleFxFighter* f, int32_t delta, int16_t mark) {
    f->motionYaw = int16_t(f->motionYaw + delta);
    return BattleFx_SpinCrossed(f->motionYaw, delta, mark);
}

struct MotionType {
    FighterSlot init;
    FighterSlot step;
};

}  // namespace

// Tells whether a turn by d that ended at y passed the mark. The start is left out and the end
// counted, so a turn starting on the mark does not count, and one landing on it counts once. With
// d = -100 and y = 16334 the turn began at 16434, so mark 16384 was crossed. A d of 0 crosses
// nothing.
bool BattleFx_SpinCrossed(int16_t y, int32_t d, int16_t mark) {
    const int32_t far = int32_t(y) - d;
    if (d > 0) return mark > far && mark <= y;
    return mark >= y && mark < far;
}

// Turns downwards by `step`, and mirrors the mark for the opponent side, unlike the spins in the
// motion types, which use the same mark for both sides.
int32_t BattleFx_SpinYawStep(BattleFxFighter* fighter, int32_t step, int32_t mark) {
    fighter->motionYaw = int16_t(fighter->motionYaw - step);
    const int16_t m = int16_t(Side(fighter) == 0 ? mark : -mark);
    return BattleFx_SpinCrossed(fighter->motionYaw, -step, m) ? 1 : 0;
}

// Drives the fighter by a thrust that grows with launchSpeed, split by `angle` into height and
// forward parts, less drag and `sink`. It needs BattleFx_SetLaunch and a cleared motionVecB
// beforehand, since the velocity carries over between frames.
void BattleFx_LaunchStep(BattleFxFighter* f, float cap, float step, int32_t angle, float sink) {
    const float s0 = f->launchSpeed, g = f->launchDrag;
    const float s = Approach(s0, cap, step);
    f->launchSpeed = s;
    // The thrust cuts out once the speed reaches the cap; from then on only the carried velocity,
    // drag and sink act.
    const float drive = s < cap ? s : 0.0f;
    const float tv = drive * SinA(angle), th = drive * CosA(angle);
    float& vy = f->motionVecB.y;
    float& vz = f->motionVecB.z;
    vy = BattleFx_ConstF(0x84189C48) * ((s0 * vy + tv) * -g - sink) + tv + vy;
    vz = BattleFx_ConstF(0x84189C44) * ((vz * s0 + th) * -g) + th + vz;
    f->motionVecB.x = 0.0f;
    // Forward is a quarter turn from the yaw in these sine and cosine terms: at yaw 0x4000 the
    // move is along negative x. The shake uses the yaw itself and so swings across this direction.
    f->model.position.x += CosA(Facing(f) + 0x4000) * vz;
    f->model.position.y += vy;
    f->model.position.z += SinA(Facing(f) + 0x4000) * vz;
}

// Pulls each echo along behind the fighter: it is placed on the line to where it was, at a set
// fraction of the distance. Each echo has its own fraction and turning rate, which keeps the two
// apart. Call it after the fighter has moved in the frame.
void BattleFx_UpdateEchoes(BattleFxFighter* f, int32_t yawBase) {
    ModelObject* echoes[2] = {&f->echoA, &f->echoB};
    const uint32_t fraction[2] = {0x84183C98, 0x84183C9C};
    const uint32_t base[2] = {0x84183CA4, 0x84183CA6};
    for (int i = 0; i < 2; i++) {
        CopyAnimation(echoes[i], f->model);
        float dist;
        int16_t pitch, yaw;
        Vec3f_DistAngles(&f->model.position, &echoes[i]->position, &dist, &pitch, &yaw);
        Vec3f_AddPolar(&f->model.position, &echoes[i]->position, BattleFx_ConstF(fraction[i]) * dist, pitch, yaw);
        BattleFx_StepAngleToward(&echoes[i]->rotation.y, Facing(f), std::abs(yawBase - BattleFx_ConstS16(base[i])));
    }
}

void BattleFx_MotionNoInit(BattleFxFighter*) {}

// 3 rise, 14 low rise.
void BattleFx_MotionInit3(BattleFxFighter* f) {
    ClearVectors(f);
    BattleFx_SetLaunch(f, BattleFx_ConstF(0x84183C90), 0x4000);
}
void BattleFx_MotionStep3(BattleFxFighter* f) { RiseStep(f, 1.45f, 0.015f, 200.0f); }
void BattleFx_MotionInit14(BattleFxFighter* f) { BattleFx_MotionInit3(f); }
void BattleFx_MotionStep14(BattleFxFighter* f) { RiseStep(f, 2.0f, 0.002f, 90.0f); }

// 4 spin down.
void BattleFx_MotionInit4(BattleFxFighter* f) {
    SpinInit(f);
    BattleFx_SetLaunch(f, BattleFx_ConstF(0x84183C90), 0x4000);
}
// Spins down with growing speed, 364 more each frame up to 13104, until the mark has been passed
// three times, then slows until the next pass and snaps to the side's own facing. A fighter that
// starts at 0x4000 needs a whole turn for the first count; one that starts at 0xC000 needs half.
void BattleFx_MotionStep4(BattleFxFighter* f) {
    if (f->motionCount < 3) {
        f->motionSpeed = int16_t(ApproachI(f->motionSpeed, 13104, 364));
        if (Spin(f, -f->motionSpeed, 0x4000)) f->motionCount++;
    }
    // The frame that counts the third pass falls through to here and takes its first slowed step
    // as well.
    if (f->motionCount >= 3 && f->motionDone == 0) {
        const int16_t d = SpinDrop(f->motionSpeed, f->motionYaw, 0x84189C68, 3640);
        if (Spin(f, -d, 0x4000)) {
            f->motionDone = 1;
            f->motionYaw = OwnFacing(f);
        }
    }
    Facing(f) = f->motionYaw;
}

// 5 spin and sink.
void BattleFx_MotionInit5(BattleFxFighter* f) { SpinInit(f); }
// After three passes the spin goes on at the speed it has reached while the model sinks. The top
// speed of 16380 stays just under a quarter turn per frame.
void BattleFx_MotionStep5(BattleFxFighter* f) {
    if (f->motionCount < 3) {
        f->motionSpeed = int16_t(ApproachI(f->motionSpeed, 16380, 364));
        if (Spin(f, -f->motionSpeed, 0x4000)) f->motionCount++;
    }
    if (f->motionCount >= 3) {
        f->motionYaw = int16_t(f->motionYaw - f->motionSpeed);
        // The height moves in whole units, 5 a frame, so any fraction is dropped. A focus height
        // of 40 gives a goal of -140, which takes 28 frames from height 0.
        f->model.position.y = float(ApproachI(int32_t(f->model.position.y),
                                              BattleFx_TruncSaturated(f->focusHeight * -3.5f), 5));
    }
    Facing(f) = f->motionYaw;
}

// 6 shake with trail, 23 quick shake.
void BattleFx_MotionInit6(BattleFxFighter* f) {
    f->motionTimer = f->motionSpeed = 0;
    f->motionCount = 0;
    f->motionDone = 0;
    f->motionAmp = 0.0f;
    BattleFx_ShowEchoes(f);
}
// The echoes are updated after the shake so that they follow this frame's position. The phase step
// of 3640 makes one swing last about 18 frames.
void BattleFx_MotionStep6(BattleFxFighter* f) {
    ShakeStep(f, 50.0f, 0.1f, 3640, 3640, 0x84183CAC, false);
    BattleFx_UpdateEchoes(f, 0);
}
void BattleFx_MotionInit23(BattleFxFighter* f) {
    f->motionTimer = f->motionSpeed = 0;
    f->motionCount = 0;
    f->motionDone = 0;
    f->motionAmp = 0.0f;
}
void BattleFx_MotionStep23(BattleFxFighter* f) { ShakeStep(f, 0.6f, 0.4f, 25486, 0x4000, 0x84183D3C, true); }

// 7 echo pulse, 25 echo fan.
void BattleFx_MotionInit7(BattleFxFighter* f) { EchoInit(f, kEchoPulse); }
void BattleFx_MotionStep7(BattleFxFighter* f) { EchoStep(f, kEchoPulse); }
void BattleFx_MotionInit25(BattleFxFighter* f) { EchoInit(f, kEchoFan); }
void BattleFx_MotionStep25(BattleFxFighter* f) { EchoStep(f, kEchoFan); }

// 8 camera roll.
void BattleFx_MotionInit8(BattleFxFighter* f) {
    SetMainUp();
    f->motionStep = f->motionTimer = 0;
    f->motionCount = 0;
    f->motionAmp = 0.0f;
}
// Rolls the main camera by half a turn. motionStep is the roll angle and motionTimer its rate,
// which climbs by 60 a frame to 1456. The roll stays on the camera until its up vector is set
// back, as BattleFx_ResetFighterLook does.
void BattleFx_MotionStep8(BattleFxFighter* f) {
    f->motionTimer = int16_t(ApproachI(f->motionTimer, 1456, 60));
    BattleFx_StepAngleToward(&f->motionStep, 0x8000, f->motionTimer);
    CameraNode* camera = gBattleScene.mainView;
    if (camera != nullptr) {
        Vec3f n{camera->target.x - camera->eye.x, camera->target.y - camera->eye.y, camera->target.z - camera->eye.z};
        const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        // Eye and target on the same point give no view direction; the up vector is then left
        // alone instead of being divided by 0.
        if (length > 0.0f) {
            n = Vec3f{n.x / length, n.y / length, n.z / length};
            const float cr = CosA(f->motionStep), sr = SinA(f->motionStep);
            // The world's up vector (0, 1, 0) turned about the unit view direction n by the roll
            // angle. For a level view n.y is 0, and at half a turn the result is (0, -1, 0), an
            // upside-down picture.
            camera->up = Vec3f{(1 - cr) * n.x * n.y - sr * n.z, (1 - cr) * n.y * n.y + cr,
                               sr * n.x + (1 - cr) * n.y * n.z};
        }
    }
    if (f->model.position.y < 0.0f) f->model.position.y = 0.0f;
}

// 9 grow.
void BattleFx_MotionStep9(BattleFxFighter* f) {
    if (double(f->model.scale.y) == BattleFx_ConstD(0x84189CA8)) return;
    // The x scale drives all three axes, so an uneven scale becomes even on the first step.
    const float x = Approach(f->model.scale.x, BattleFx_ConstF(0x84189CB4), BattleFx_ConstF(0x84189CB0));
    f->model.scale = Vec3f{x, x, x};
}

// 10 float on the water.
void BattleFx_MotionInit10(BattleFxFighter* f) { f->motionCount = 0; }
void BattleFx_MotionStep10(BattleFxFighter* f) {
    float tilt = 0.0f;
    const float height = BattleFx_SampleWaterHeight(f->model.position.x, f->model.position.z, &tilt);
    f->model.position.y = f->homeHeight + height;
    // 182 is about 65536 / 360, turning degrees into angle units. The tilt is cut to whole degrees
    // first: 10.7 becomes 10 and gives 1820.
    f->model.rotation.x = int16_t(BattleFx_TruncSaturated(tilt) * 182);
}

// 11 push, 21 knock back, 22 thrown prop.
void BattleFx_MotionInit11(BattleFxFighter* f) {
    gBattleFxSpring = FxSpring{BattleFx_ConstF(0x84189CD0), 29.5f, BattleFx_ConstF(0x84189CD4), 0.75f};
    ClearVectors(f);
    const Vec3f v = Turned(BattleFx_ConstS16(0x84183D0C), Facing(f), BattleFx_ConstS16(0x84183D10),
                           Vec3f{0, 0, Sign(f) * gBattleFxSpring.reach});
    f->motionVecA = Vec3f{-v.x, -v.y, -v.z};
}
void BattleFx_MotionStep11(BattleFxFighter* f) { SpringStep(f, true); }

void BattleFx_MotionInit21(BattleFxFighter* f) {
    gBattleFxSpring = FxSpring{0.5f, 50.0f, BattleFx_ConstF(0x84189CD8), BattleFx_ConstF(0x84189CDC)};
    ClearVectors(f);
    f->motionVecA = Turned(BattleFx_ConstS16(0x84183D20), Facing(f), BattleFx_ConstS16(0x84183D24), Vec3f{0, 0, 50});
    f->motionCount = 0;
}
// Knocks the fighter back, and from the fifth frame on also steps its scale towards a new one for
// each axis.
void BattleFx_MotionStep21(BattleFxFighter* f) {
    SpringStep(f, false);
    // Stopping at 127 keeps the 8-bit count from wrapping to a negative number, which would switch
    // the scaling below off again.
    f->motionCount = int8_t(f->motionCount < 127 ? f->motionCount + 1 : 127);
    // Set after the spring step, so it enters the velocity on the next frame.
    f->motionVecA.y = -3.0f;
    if (f->motionCount >= 5) {
        Vec3f& s = f->model.scale;
        s.x = Approach(s.x, BattleFx_ConstF(0x84189CE4), BattleFx_ConstF(0x84189CE0));
        s.y = Approach(s.y, BattleFx_ConstF(0x84189CEC), BattleFx_ConstF(0x84189CE8));
        s.z = Approach(s.z, BattleFx_ConstF(0x84189CF4), BattleFx_ConstF(0x84189CF0));
    }
}

// Here the prop model is thrown, not the fighter. The side's sign mirrors its start position, yaw
// and push; the y velocity of 50 sends it upwards first.
void BattleFx_MotionInit22(BattleFxFighter* f) {
    gBattleFxSpring = FxSpring{0.5f, BattleFx_ConstF(0x84189CF8), BattleFx_ConstF(0x84189CFC), BattleFx_ConstF(0x84189D00)};
    ClearVectors(f);
    const float sign = Sign(f);
    f->propModel.rotation = Vec3s{0, int16_t(int32_t(sign) * 0x4000), 0};
    f->propModel.position = Vec3f{sign * BattleFx_ConstF(Side(f) == 0 ? 0x84189D04 : 0x84189D08), 20.0f, 0.0f};
    f->propModel.anim.position = 0;
    const Vec3f v = Turned(BattleFx_ConstS16(0x84183D34), int32_t(sign) * BattleFx_ConstS16(0x84183D36),
                           BattleFx_ConstS16(0x84183D38), Vec3f{0, 0, gBattleFxSpring.reach});
    f->motionVecA = Vec3f{-v.x, -v.y, -v.z};
    f->motionVecB.y = 50.0f;
}
// In the air the prop tumbles by about 40 degrees on z and 60 on x and y each frame. At height 5
// or below it is laid flat at 5 and its vectors are cleared; the later frames pull it down a
// little and put it back, so it stays there.
void BattleFx_MotionStep22(BattleFxFighter* f) {
    const FxSpring& s = gBattleFxSpring;
    Vec3f& a = f->motionVecA;
    Vec3f& b = f->motionVecB;
    a.x *= s.decay;
    a.z *= s.decay;
    a.y = -s.decay;
    b.x = (a.x + b.x) * s.damping * s.decay;
    b.y = (b.y - s.decay) * s.damping * s.decay;
    b.z = (a.z + b.z) * s.damping * s.decay;
    ModelObject& prop = f->propModel;
    prop.position.x += b.x;
    prop.position.y += b.y;
    prop.position.z += b.z;
    if (prop.position.y > 5.0f) {
        prop.rotation.z = int16_t(prop.rotation.z + 7281);
        prop.rotation.x = int16_t(prop.rotation.x + 10922);
        prop.rotation.y = int16_t(prop.rotation.y + 10922);
    } else {
        prop.rotation = Vec3s{0, 0x4000, 0};
        prop.position.y = 5.0f;
        ClearVectors(f);
    }
}

// 12 shrink away.
void BattleFx_MotionStep12(BattleFxFighter* f) {
    Vec3f& s = f->model.scale;
    s.x = Approach(s.x, 0.0f, BattleFx_ConstF(0x84189D14));
    s.y = Approach(s.y, 0.0f, BattleFx_ConstF(0x84189D18));
    s.z = Approach(s.z, 0.0f, BattleFx_ConstF(0x84189D1C));
    // The axes shrink at rates of their own, but y alone decides the end, when all three take the
    // same final scale.
    if (double(s.y) <= BattleFx_ConstD(0x84189D20)) {
        const float k = BattleFx_ConstF(0x84189D28);
        s = Vec3f{k, k, k};
    }
}

// 13 wobble, 26 quake wobble.
void BattleFx_MotionInit13(BattleFxFighter* f) {
    f->motionTimer = 364;
    f->motionSpeed = 0;
    f->motionStep = 0;
    f->motionAmp = BattleFx_ConstF(0x84189CB8);
    f->motionVecA.x = f->model.scale.x;
    f->motionVecB = f->model.scale;
    f->motionDone = 0;
}
// Here motionSpeed is the phase of the wobble and motionStep its advance per frame. First the
// phase eases into a quarter turn, the full stretch; then it runs on at 5460 a frame while the
// amplitude dies away.
void BattleFx_MotionStep13(BattleFxFighter* f) {
    const float limit = BattleFx_ConstF(0x84189CBC);
    if (f->motionDone == 0) {
        if (uint16_t(f->motionTimer) < 0x8000) f->motionTimer = int16_t(f->motionTimer + 45);
        // 182 * 15 is 15 degrees, so the sine of the slowly growing motionTimer makes the stretch
        // start gently.
        f->motionStep = int16_t(BattleFx_TruncSaturated(SinA(f->motionTimer) * 182.0f * 15.0f));
        if (f->motionSpeed <= 0x4000) f->motionSpeed = int16_t(f->motionSpeed + f->motionStep);
        WobbleScale(f);
        if (f->motionSpeed > 0x3FFF) {
            f->motionStep = 5460;
            f->motionDone = 1;
        }
        return;
    }
    f->motionSpeed = int16_t(f->motionSpeed + f->motionStep);
    // On each frame in which the stretch is at or under the limit, the wobble gets 6 degrees a
    // frame faster and its amplitude is scaled again.
    if (f->motionAmp * SinA(f->motionSpeed) <= limit) {
        f->motionStep = int16_t(f->motionStep + 1092);
        f->motionAmp *= BattleFx_ConstF(0x84189CC0);
    }
    WobbleScale(f);
    // From here the base scale is written over the wobble on every frame, which ends the motion
    // without a flag.
    if (f->motionAmp <= limit) {
        const float b = f->motionVecA.x;
        f->model.scale = Vec3f{b, b, b};
    }
}

void BattleFx_MotionInit26(BattleFxFighter* f) {
    f->motionSpeed = 0;
    f->motionStep = 2730;
    f->motionAmp = BattleFx_ConstF(0x84189CC4);
    f->motionVecA.x = f->model.scale.x;
    f->motionVecB = f->model.scale;
}
// The phase advance itself grows by 1274 a frame, so the wobble quickens while its amplitude is
// scaled down. There is no build-up as in type 13.
void BattleFx_MotionStep26(BattleFxFighter* f) {
    f->motionSpeed = int16_t(f->motionSpeed + f->motionStep);
    f->motionStep = int16_t(f->motionStep + 1274);
    f->motionAmp *= BattleFx_ConstF(0x84189CC8);
    WobbleScale(f);
    if (f->motionAmp <= BattleFx_ConstF(0x84189CCC)) {
        const float b = f->motionVecA.x;
        f->model.scale = Vec3f{b, b, b};
    }
}

// 15 bounce squash.
void BattleFx_MotionInit15(BattleFxFighter* f) {
    f->motionStep = 1820;
    f->motionAmp = BattleFx_ConstF(0x84189D0C);
    f->motionVecB = f->model.scale;
}
void BattleFx_MotionStep15(BattleFxFighter* f) {
    f->motionStep = int16_t(f->motionStep + 3276);
    f->motionAmp = Approach(f->motionAmp, 0.0f, BattleFx_ConstF(0x84189D10));
    // The phase wraps to negative values; taking its size and negating it keeps the sine at 0 or
    // below, so the model is only ever flattened and never stretched. At a phase of 0x4000 and an
    // amplitude of 0.3 the scale is 1.3, 0.7, 1.3. It is built on 1, not on the scale the model
    // had.
    const float s = SinA(-std::abs(int32_t(f->motionStep)));
    const float a = f->motionAmp;
    f->model.scale = Vec3f{1 - s * a, 1 + s * a, 1 - s * a};
}

// 16 ribbon squash.
void BattleFx_MotionStep16(BattleFxFighter* f) {
    const float p = BattleFx_GetSpiralSqueeze();
    const float a = (1.0f - p) * BattleFx_ConstF(0x84189D2C);
    BattleFx_EaseToward(&f->model.scale.x, 1 - a, 0.5f);
    BattleFx_EaseToward(&f->model.scale.y, 1 + a, 0.5f);
    BattleFx_EaseToward(&f->model.scale.z, 1 - a, 0.5f);
}

// 18 topple and orbit.
void BattleFx_MotionInit18(BattleFxFighter* f) {
    ClearVectors(f);
    BattleFx_SetLaunch(f, 0.9f, 0x4000);
    f->motionRoll = f->motionAngle = 0;
    f->motionCount = 0;
}
void BattleFx_MotionStep18(BattleFxFighter* f) {
    // The count stops at 19: past it the motion runs on every frame.
    if (f->motionCount < 19) f->motionCount++;
    if (f->motionCount < 19) return;
    BattleFx_EaseToward(&f->model.scale.z, 0.2f, 0.5f);
    // While the roll towards 0xC000 is still under way only the tilt is written; the swaying and
    // rising below wait for it.
    if (BattleFx_StepAngleToward(&f->motionRoll, 0xC000, 2730)) {
        f->model.rotation.x = f->motionRoll;
        return;
    }
    float d;
    int16_t pitch, eyeYaw = 0;
    if (gBattleScene.mainView != nullptr) {
        Vec3f_DistAngles(&gBattleScene.mainView->target, &gBattleScene.mainView->eye, &d, &pitch, &eyeYaw);
    }
    Vec3f home;
    BattleFx_GetHomePosition(f, &home);
    f->motionAngle = int16_t(f->motionAngle + 1820);
    const float r = SinA(f->motionAngle) * 12.0f;
    // Sways up to 12 units from home, across the direction from the camera's target to its eye,
    // with 36 frames to a swing. x and z are set afresh from home each frame, so only the height
    // gathers from the launch step below.
    f->model.position.x = SinA(eyeYaw + 0x4000) * r + home.x;
    f->model.position.z = r * CosA(eyeYaw + 0x4000) + home.z;
    BattleFx_LaunchStep(f, 0.945f, 0.025f, 0x4000, BattleFx_ConstF(0x84189D30));
    if (f->model.position.y < f->homeHeight + 2.0f) f->model.position.y = f->homeHeight + 2.0f;
}

// 19 spin up.
void BattleFx_MotionInit19(BattleFxFighter* f) {
    SpinInit(f);
    f->motionAmp = f->model.scale.y * BattleFx_ConstF(0x84189C70);
    ClearVectors(f);
    BattleFx_SetLaunch(f, 1.0f, 0x4000);
}
// Spins upwards through 13 passes of the mark. From the fourth pass on it also lifts off and eases
// its height scale to motionAmp; after the thirteenth it slows and eases the scale back. The
// launch keeps running after the spin is done, held at home height or above.
void BattleFx_MotionStep19(BattleFxFighter* f) {
    if (f->motionCount >= 4) {
        BattleFx_LaunchStep(f, 1.24f, 0.009f, 0x4000, 18.0f);
        if (f->model.position.y < f->homeHeight) f->model.position.y = f->homeHeight;
    }
    if (f->motionCount < 13) {
        if (f->motionCount >= 4) BattleFx_EaseToward(&f->model.scale.y, f->motionAmp, 0.2f);
        f->motionSpeed = int16_t(ApproachI(f->motionSpeed, 14924, 728));
        if (Spin(f, f->motionSpeed, 0x4000)) f->motionCount++;
    }
    if (f->motionCount >= 13 && f->motionDone == 0) {
        BattleFx_EaseToward(&f->model.scale.y, f->motionAmp / BattleFx_ConstF(0x84189C74), 0.2f);
        // Turning up, the factor starts at 0 just past the mark, so the floor of 5460 is what
        // keeps the spin moving there.
        const int16_t d = SpinDrop(f->motionSpeed, f->motionYaw, 0x84189C78, 5460);
        if (Spin(f, d, 0x4000)) {
            f->motionDone = 1;
            f->motionYaw = OwnFacing(f);
            f->model.scale.y = f->motionAmp / BattleFx_ConstF(0x84189C80);
        }
    }
    Facing(f) = f->motionYaw;
}

// 20 turn away.
void BattleFx_MotionInit20(BattleFxFighter* f) { SpinInit(f); }
// Turns down until -0x4000 is passed, then holds a fixed yaw that depends on the side: sign 1
// gives -0x4000 and sign -1 gives 0x4000.
void BattleFx_MotionStep20(BattleFxFighter* f) {
    if (f->motionCount == 0) {
        f->motionSpeed = int16_t(ApproachI(f->motionSpeed, 11284, 182));
        if (Spin(f, -f->motionSpeed, -0x4000)) f->motionCount = 1;
    }
    if (f->motionCount == 1) f->motionYaw = int16_t(int32_t(Sign(f)) * -0x4000);
    Facing(f) = f->motionYaw;
}

// 24 stretch.
void BattleFx_MotionInit24(BattleFxFighter* f) {
    const float k = BattleFx_ConstF(0x84189D34);
    f->motionVecA = Vec3f{f->model.scale.x * k, f->model.scale.y * 2.0f, f->model.scale.z * k};
    f->motionCount = 0;
    f->motionAmp = 0.0f;
}
// Waits 14 frames and starts on the fifteenth. motionAmp is the size of the scale step here and
// grows itself, so the stretch gathers speed.
void BattleFx_MotionStep24(BattleFxFighter* f) {
    if (f->motionCount < 15) f->motionCount++;
    if (f->motionCount < 15) return;
    f->motionAmp = Approach(f->motionAmp, BattleFx_ConstF(0x84189D3C), BattleFx_ConstF(0x84189D38));
    Vec3f& s = f->model.scale;
    s.y = Approach(s.y, f->motionVecA.y, f->motionAmp);
    s.z = Approach(s.z, f->motionVecA.z, f->motionAmp);
    s.x = Approach(s.x, f->motionVecA.x, f->motionAmp);
}

namespace {

// Indexed by type less 3, so the order of the entries is the type number: the first is type 3, the
// empty pair is type 17. Types 9, 12 and 16 have no init and go on from whatever scale the model
// has.
const MotionType kMotions[24] = {
    {BattleFx_MotionInit3, BattleFx_MotionStep3},   {BattleFx_MotionInit4, BattleFx_MotionStep4},
    {BattleFx_MotionInit5, BattleFx_MotionStep5},   {BattleFx_MotionInit6, BattleFx_MotionStep6},
    {BattleFx_MotionInit7, BattleFx_MotionStep7},   {BattleFx_MotionInit8, BattleFx_MotionStep8},
    {nullptr, BattleFx_MotionStep9},                {BattleFx_MotionInit10, BattleFx_MotionStep10},
    {BattleFx_MotionInit11, BattleFx_MotionStep11}, {nullptr, BattleFx_MotionStep12},
    {BattleFx_MotionInit13, BattleFx_MotionStep13}, {BattleFx_MotionInit14, BattleFx_MotionStep14},
    {BattleFx_MotionInit15, BattleFx_MotionStep15}, {nullptr, BattleFx_MotionStep16},
    {nullptr, nullptr},                             {BattleFx_MotionInit18, BattleFx_MotionStep18},
    {BattleFx_MotionInit19, BattleFx_MotionStep19}, {BattleFx_MotionInit20, BattleFx_MotionStep20},
    {BattleFx_MotionInit21, BattleFx_MotionStep21}, {BattleFx_MotionInit22, BattleFx_MotionStep22},
    {BattleFx_MotionInit23, BattleFx_MotionStep23}, {BattleFx_MotionInit24, BattleFx_MotionStep24},
    {BattleFx_MotionInit25, BattleFx_MotionStep25}, {BattleFx_MotionInit26, BattleFx_MotionStep26},
};

// Any number outside 3 to 26 finds no motion, including 255, which the clearing routines store for
// "none"; starting or stepping it does nothing.
const MotionType* TypeOf(int32_t type) { return type >= 3 && type <= 26 ? &kMotions[type - 3] : nullptr; }

void Home(BattleFxFighter* f) {
    BattleFx_ResetFighterPlacement(f);
    f->model.scale = Vec3f{1, 1, 1};
}

}  // namespace

void BattleFx_StartMotion(BattleFxFighter* fighter, int32_t type) {
    const MotionType* m = TypeOf(type);
    if (m != nullptr && m->init != nullptr) m->init(fighter);
}

void BattleFx_StepMotion(BattleFxFighter* fighter, int32_t type) {
    const MotionType* m = TypeOf(type);
    if (m != nullptr && m->step != nullptr) m->step(fighter);
}

// Unlike EchoInit, this shows the echoes half faded at once and with the fighter's own scale. The
// animation is not copied here; BattleFx_UpdateEchoes does that on the step.
void BattleFx_ShowEchoes(BattleFxFighter* f) {
    for (auto [echo, speed] : {std::pair{&f->echoA, &f->echoAPhaseSpeed}, std::pair{&f->echoB, &f->echoBPhaseSpeed}}) {
        *speed = 0;
        echo->fade = 128;
        echo->node.flags |= kNodeActive;
        echo->rotation = f->model.rotation;
        echo->position = f->model.position;
        echo->scale = f->model.scale;
    }
}

void BattleFx_HideEchoes(BattleFxFighter* f) {
    f->echoA.node.flags &= uint8_t(~kNodeActive);
    f->echoB.node.flags &= uint8_t(~kNodeActive);
}

// Ends the motion and hides the echoes but leaves the fighter where it is, with the scale it has;
// BattleFx_ResetFighterLook also puts those back, along with the camera's up vector.
void BattleFx_ClearFighterFx(BattleFxFighter* f) {
    f->model.node.option &= uint8_t(~0x02);
    f->motionType = 255;
    BattleFx_HideEchoes(f);
}

void BattleFx_ResetFighterLook(BattleFxFighter* f) {
    BattleFx_ResetFighterPlacement(f);
    SetMainUp();
    f->model.scale = Vec3f{1, 1, 1};
    f->model.node.option &= uint8_t(~0x02);
    BattleFx_HideEchoes(f);
    Obj3D_SetEnvMode(&f->model, 0);
    f->motionType = 255;
}

// Brings the fighter home at scale 1, then applies again what the battle state still demands:
// raised, hidden, status particles. The order matters, since the reset would undo the raise and
// the last two checks need the final visibility. The motion type, the echoes and the camera are
// not touched.
void BattleFx_RestoreFighter(BattleFxFighter* f) {
    Home(f);
    const uint16_t flags = Flags(f), status = Status(f);
    const int32_t model = f->model.model;
    // 200 above home is the height at which the rise of type 3 stops.
    if ((flags & 2) != 0 || (f->actionFlags & kFxKeepRaised) != 0) f->model.position.y = f->homeHeight + 200.0f;
    // Clearing bit 0 makes 50 and 51 compare equal, so neither of these two models is hidden by
    // this flag.
    if ((flags & 4) != 0 && (model & ~1) != 50) BattleFx_HideFighterModel(f);
    Obj3D_SetEnvMode(&f->model, 0);
    if ((status & 7) != 0 && model != kDecoyModel) BattleFx_ResumeStatusParticle(f, 2);
    if (status == 32 && model != kDecoyModel) BattleFx_ResumeStatusParticle(f, 1);
    if ((f->actionFlags & kFxKeepHidden) != 0) BattleFx_HideFighterModel(f);
    if ((f->model.tex_anim.pause & 1) != 0 && (f->actionFlags & 3) == 0) BattleFx_RestartBlink(f);
    // Hp gives 0 without a record too, so the record is checked first; otherwise the fighter would
    // vanish whenever there is none.
    if (gBattleScene.record != nullptr && Hp(f) == 0) BattleFx_HideFighterModel(f);
    // Runs after every hide above: the particles resumed earlier are suspended again if the model
    // ended up hidden.
    if ((status & 7) != 0 && !Drawn(f->model)) BattleFx_SuspendStatusParticles(f, 2);
    if (status == 32 && !Drawn(f->model)) BattleFx_SuspendStatusParticles(f, 1);
}


/*
 * Moves values from a start to an end along a cosine ease, for tweens of position, scale and
 * rotation and for an orbit camera. The start calls record ends, lengths and flag bits;
 * MgTween_Step then advances the curves whose bits are set, writes the caller's vectors, runs the
 * bob, and last checks the cue sounds against the frame counts it has just advanced. The camera
 * has its own count and works out its eye again after each change of place.
 */
#include "fragments/minigame_library/mg_tween.h"

#include <algorithm>
#include <cmath>

#include "game_link.h"
#include "kernel/input.h"
#include "pending/pending.h"
#include "sound/game_sound.h"

namespace {

int32_t RoundHalfAway(float v) {
    return int32_t(std::lround(v));
}

// The 16-bit angle of d degrees.
uint16_t DegreesToTurn(float degrees) {
    // The step through int32_t lets negative angles and those past a full turn wrap: at 65536 to
    // the turn, 450 degrees is 81920, kept as 16384, a quarter turn.
    return uint16_t(RoundHalfAway(degrees * gMgTweenDegToTurn[0]));
}

// e is the weight of the start, not of the end: 10 to 20 at e 0.25 gives 17.5. MgTween_Ease falls
// from 1 to 0 to match.
float Lerp(float start, float end, float e) {
    return start * e + end * (1.0f - e);
}

Vec3f LerpVec(const Vec3f& start, const Vec3f& end, float e) {
    return {Lerp(start.x, end.x, e), Lerp(start.y, end.y, e), Lerp(start.z, end.z, e)};
}

// One curve's step: the frame after it (capped), the flag cleared once the curve had ended.
int32_t StepCurve(int32_t* frame, int32_t length, uint32_t* flags, uint32_t bit) {
    // The old frame decides the end: a curve of 3 gives frames 1, 2 and 3 with its bit still set,
    // and the fourth step gives 3 again and clears it. With a length of 0 the first step already
    // clears the bit, and the ease returns the end.
    const int32_t f = *frame;
    *frame = f + 1;
    if (f >= length) {
        *frame = length;
        *flags &= ~bit;
    }
    return std::min(*frame, length);
}

}  // namespace

float MgTween_Ease(int32_t f, int32_t n) {
    if (n <= 0) {
        return 0.0f;
    }
    return (1.0f + Math_Cos(DegreesToTurn(180.0f * float(f) / float(n)))) * 0.5f;
}

float MgAngle_ToFloat(int16_t angle) {
    return float(angle) * gMgTweenAngleUnit[0];
}

int32_t MgAngle_FromFloat(float angle) {
    return RoundHalfAway(angle * gMgTweenDegToTurn[0]);
}

void MgTween_Init(MgTween* t, const Vec3f* position, const Vec3f* scale, const Vec3s* angles) {
    t->start_position = *position;
    t->start_scale = *scale;
    t->start_rotation = {MgAngle_ToFloat(angles->x), MgAngle_ToFloat(angles->y), MgAngle_ToFloat(angles->z)};
    t->move_frame = t->scale_frame = t->turn_frame = 0;
    t->move_length = t->scale_length = t->turn_length = 1;
    t->flags = 0;
    t->bob_flags &= ~(kMgBobOn | kMgBobSinking);
}

// A target equal to from changes nothing: no cue is armed, and a move already running keeps its
// old end. Otherwise the curve restarts at from, and a bob ends at once without sinking.
void MgTween_MoveTo(MgTween* t, const Vec3f* from, float x, float y, float z, int32_t frames, uint32_t cues) {
    if (from->x == x && from->y == y && from->z == z) {
        return;
    }
    t->start_position = *from;
    t->end_position = {x, y, z};
    t->move_frame = 0;
    t->move_length = frames;
    t->flags |= cues | kMgTweenMoving;
    t->bob_flags &= ~(kMgBobOn | kMgBobSinking);
}

void MgTween_ScaleTo(MgTween* t, const Vec3f* from, float x, float y, float z, int32_t frames, uint32_t cues) {
    if (from->x == x && from->y == y && from->z == z) {
        return;
    }
    t->start_scale = *from;
    t->end_scale = {x, y, z};
    t->scale_frame = 0;
    t->scale_length = frames;
    t->flags |= cues | kMgTweenScaling;
    t->bob_flags &= ~(kMgBobOn | kMgBobSinking);
}

void MgTween_RotateTo(MgTween* t, const Vec3s* from, float x, float y, float z, int32_t frames, uint32_t cues) {
    if (from->x == MgAngle_FromFloat(x) && from->y == MgAngle_FromFloat(y) && from->z == MgAngle_FromFloat(z)) {
        return;
    }
    t->start_rotation = {MgAngle_ToFloat(from->x), MgAngle_ToFloat(from->y), MgAngle_ToFloat(from->z)};
    // The end stays in degrees as given, so a turn from 0 to 720 goes round twice.
    t->end_rotation = {x, y, z};
    t->turn_frame = 0;
    t->turn_length = frames;
    t->flags |= cues | kMgTweenTurning;
    t->bob_flags &= ~(kMgBobOn | kMgBobSinking);
}

// Ignored while a bob is on, new numbers included. It may be called during a move: MgTween_Step
// holds the bob back until the moving bit clears.
void MgTween_StartBob(MgTween* t, float base, float lift, float wave, int32_t frames) {
    if ((t->bob_flags & kMgBobOn) != 0) {
        return;
    }
    t->bob_count = 0;
    t->bob_ramp = 0;
    t->bob_frames = frames;
    t->bob_flags = (t->bob_flags | kMgBobOn) & ~kMgBobSinking;
    t->bob_base = base;
    t->lift = lift;
    t->wave = wave;
}

void MgTween_StopBob(MgTween* t) {
    if ((t->bob_flags & kMgBobOn) != 0 && (t->bob_flags & kMgBobSinking) == 0) {
        t->bob_flags = (t->bob_flags & ~kMgBobOn) | kMgBobSinking;
    }
}

void MgTween_Cancel(MgTween* t) {
    t->bob_flags &= ~(kMgBobOn | kMgBobSinking);
}

bool MgTween_IsRunning(const MgTween* t) {
    return (t->flags & (kMgTweenMoving | kMgTweenScaling | kMgTweenTurning)) != 0;
}

// Outputs of curves that are not running are left alone, so the caller keeps them between calls.
// The returned flags can still hold cue bits, which MgTween_IsRunning does not count.
uint32_t MgTween_Step(MgTween* t, Vec3f* position, Vec3f* scale, Vec3s* angles) {
    if ((t->flags & kMgTweenMoving) != 0) {
        const int32_t f = StepCurve(&t->move_frame, t->move_length, &t->flags, kMgTweenMoving);
        *position = LerpVec(t->start_position, t->end_position, MgTween_Ease(f, t->move_length));
    } else {
        // Cues timed by the move are dropped when none runs, before the checks below can compare
        // them with an old move_frame.
        t->flags &= ~(kMgTweenMoving | kMgTweenCueHalfway | kMgTweenCueMove);
    }
    if ((t->flags & kMgTweenScaling) != 0) {
        const int32_t f = StepCurve(&t->scale_frame, t->scale_length, &t->flags, kMgTweenScaling);
        *scale = LerpVec(t->start_scale, t->end_scale, MgTween_Ease(f, t->scale_length));
    }
    if ((t->flags & kMgTweenTurning) != 0) {
        const int32_t f = StepCurve(&t->turn_frame, t->turn_length, &t->flags, kMgTweenTurning);
        const Vec3f r = LerpVec(t->start_rotation, t->end_rotation, MgTween_Ease(f, t->turn_length));
        angles->x = int16_t(MgAngle_FromFloat(r.x));
        angles->y = int16_t(MgAngle_FromFloat(r.y));
        angles->z = int16_t(MgAngle_FromFloat(r.z));
    } else {
        // The same for the turn's cues; kMgTweenCueOnce is among them, so it sounds only beside a
        // running turn.
        t->flags &= ~(kMgTweenTurning | kMgTweenCueTurning | kMgTweenCueOnce);
    }
    if ((t->flags & kMgTweenMoving) == 0) {
        if ((t->bob_flags & kMgBobOn) != 0) {
            t->bob_count += 1;
            t->bob_ramp = std::min(t->bob_ramp + 1, t->bob_frames);
            // The ramp scales lift and wave alike: with 30 bob_frames, step 15 gives half of each.
            const float r = t->bob_frames > 0 ? float(t->bob_ramp) / float(t->bob_frames) : 1.0f;
            t->bob_lift = t->lift * r;
            // 360 counts of 5 degrees are five whole waves, so the remainder causes no jump when
            // it wraps.
            t->bob_wave = Math_Sin(DegreesToTurn(5.0f * float(t->bob_count % 360))) * t->wave * r;
            position->z = t->bob_lift + t->bob_base + t->bob_wave;
        } else if ((t->bob_flags & kMgBobSinking) != 0) {
            position->z -= t->lift * gMgTweenSinkStep[0];
            if (position->z < t->bob_base) {
                position->z = t->bob_base;
                t->bob_flags &= ~kMgBobSinking;
            }
        }
    }
    // A move of 15 gives 7.5, rounded to frame 8. Clearing the bit keeps it to one sound, since
    // the last frame comes up on two steps.
    if ((t->flags & kMgTweenCueHalfway) != 0 && t->move_frame == RoundHalfAway(float(t->move_length) * 0.5f)) {
        Sound_Play(kSoundRequestTweenHalfway);
        t->flags &= ~kMgTweenCueHalfway;
    }
    if ((t->flags & kMgTweenCueMove) != 0 &&
        t->move_frame == RoundHalfAway(float(t->move_length) * gMgTweenCueFraction[0])) {
        Sound_Play(kSoundRequestTweenMoveCue);
        t->flags &= ~kMgTweenCueMove;
    }
    // One curve is looked at, the move before the turn before the scale; at a length of 20 the
    // sound comes with frame 19.
    if ((t->flags & kMgTweenCueEnd) != 0) {
        bool near_end = false;
        if ((t->flags & kMgTweenMoving) != 0) {
            near_end = t->move_frame == t->move_length - 1;
        } else if ((t->flags & kMgTweenTurning) != 0) {
            near_end = t->turn_frame == t->turn_length - 1;
        } else if ((t->flags & kMgTweenScaling) != 0) {
            near_end = t->scale_frame == t->scale_length - 1;
        }
        if (near_end) {
            Sound_Play(kSoundRequestTweenArrives);
            t->flags &= ~kMgTweenCueEnd;
        }
    }
    if ((t->flags & kMgTweenCueTurning) != 0) {
        Sound_Play(kSoundRequestTweenTurning);
        if (t->turn_frame == t->turn_length) {
            t->flags &= ~kMgTweenCueTurning;
        }
    }
    if ((t->flags & kMgTweenCueOnce) != 0) {
        Sound_Play(kSoundRequestTweenOnce);
        t->flags &= ~kMgTweenCueOnce;
    }
    return t->flags;
}

// Yaw 0 and pitch 0 put the eye at distance along +z from the centre. It must run after any change
// to centre, distance, pitch or yaw, or the eye stays behind.
void MgOrbitCam_UpdateEye(MgOrbitCam* cam) {
    const float cp = Math_Cos(cam->pitch), sp = Math_Sin(cam->pitch);
    cam->eye.x = cp * Math_Sin(cam->yaw) * cam->distance + cam->centre.x;
    cam->eye.y = cam->centre.y - sp * cam->distance;
    cam->eye.z = cp * Math_Cos(cam->yaw) * cam->distance + cam->centre.z;
}

void MgOrbitCam_Init(MgOrbitCam* cam, float cx, float cy, float cz, float distance, uint16_t pitch, uint16_t yaw) {
    cam->centre = {cx, cy, cz};
    cam->distance = distance;
    cam->pitch = pitch;
    cam->yaw = yaw;
    MgOrbitCam_UpdateEye(cam);
    cam->moving = 0;
    cam->count = 0;
    cam->length = 1;
}

void MgOrbitCam_StartMove(MgOrbitCam* cam, int32_t frames, float cx, float cy, float cz, float distance, float pitch,
                          float yaw) {
    cam->start_centre = cam->centre;
    cam->start_distance = cam->distance;
    // Read as signed, a 16-bit angle of 0xC000 starts at -90. No shorter way is sought: from there
    // an end of 270 makes a full turn.
    cam->start_pitch = MgAngle_ToFloat(int16_t(cam->pitch));
    cam->start_yaw = MgAngle_ToFloat(int16_t(cam->yaw));
    cam->end_centre = {cx, cy, cz};
    cam->end_distance = distance;
    cam->end_pitch = pitch;
    cam->end_yaw = yaw;
    cam->length = frames;
    cam->count = 0;
    cam->moving = 1;
}

void MgOrbitCam_StepMove(MgOrbitCam* cam) {
    if ((cam->moving & 1) == 0) {
        return;
    }
    // The ease is taken before the count goes up, unlike in StepCurve, so the first step repeats
    // the start place and the one at count == length writes the end.
    const float e = MgTween_Ease(cam->count, cam->length);
    cam->centre = LerpVec(cam->start_centre, cam->end_centre, e);
    cam->distance = Lerp(cam->start_distance, cam->end_distance, e);
    cam->pitch = uint16_t(MgAngle_FromFloat(Lerp(cam->start_pitch, cam->end_pitch, e)));
    cam->yaw = uint16_t(MgAngle_FromFloat(Lerp(cam->start_yaw, cam->end_yaw, e)));
    MgOrbitCam_UpdateEye(cam);
    const int32_t c = cam->count;
    cam->count = c + 1;
    if (c >= cam->length) {
        cam->moving = 0;
    }
}

// A running move writes over these changes at its next step. Distance has no lower bound: below 0
// the eye passes to the other side of the centre.
void MgOrbitCam_DebugControl(MgOrbitCam* cam) {
    // The first pad's stick turns the eye about the centre; C-up and C-down bring it nearer and
    // take it further.
    enh_pause_analog_to_digital(3);
    const InputPad* pad = &Input_ReadPad(0);
    cam->yaw = uint16_t(cam->yaw + RoundHalfAway(pad->x * 8.0f));
    cam->pitch = uint16_t(cam->pitch + RoundHalfAway(pad->y * 8.0f));
    if ((pad->held & 0x0008) != 0) {
        cam->distance -= 1.0f;
    }
    if ((pad->held & 0x0004) != 0) {
        cam->distance += 1.0f;
    }
    MgOrbitCam_UpdateEye(cam);
}

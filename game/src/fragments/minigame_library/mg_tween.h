// Eased motion: the tween (MgTween) moves a thing's position, scale and rotation from a start to an
// end with a cosine ease, bobs it up and down (with its ramp and a 72-step wave, and the sinking
// back) and plays cue sounds at set points of a move; the orbit camera (MgOrbitCam) places an eye
// about a centre by distance, pitch and yaw and glides to a new place. A curve of n frames runs n +
// 1 steps (frames 1..n, then one that clears its bit); one of 0 frames ends at its first step. The
// degree-to-turn factor and the float-angle unit (degrees) are rows of the library's data, read at
// their initial values; the sink step and the second cue fraction have no known address and read as
// zeros (a stopped bob then stays where it was). Game main thread only.
#pragma once

#include <cstdint>

#include "graphics/vectors.h"

// Tween flags (the low bits say which curve runs; the cue bits ask for sounds).
constexpr uint32_t kMgTweenMoving = 0x1;
constexpr uint32_t kMgTweenScaling = 0x10;
constexpr uint32_t kMgTweenTurning = 0x100;
constexpr uint32_t kMgTweenCueHalfway = 0x1000;  // 53009 halfway through the move
constexpr uint32_t kMgTweenCueMove = 0x2000;     // 53010 at the data's fraction of the move
constexpr uint32_t kMgTweenCueEnd = 0x4000;      // 53008 one frame before the running curve ends
constexpr uint32_t kMgTweenCueTurning = 0x8000;  // 49685 every step of the turn
constexpr uint32_t kMgTweenCueOnce = 0x10000;    // 53016 at the next step
// Bob flags.
constexpr uint32_t kMgBobOn = 0x1;
constexpr uint32_t kMgBobSinking = 0x2;

struct MgTween {
    Vec3f start_position;
    Vec3f start_scale;
    Vec3f start_rotation;  // float angles
    Vec3f end_position;
    Vec3f end_scale;
    Vec3f end_rotation;
    int32_t bob_count;
    int32_t bob_ramp;
    int32_t bob_frames;
    float bob_lift;
    float bob_wave;
    float bob_base;
    float lift;
    float wave;
    uint32_t bob_flags;
    int32_t move_frame, move_length;
    int32_t scale_frame, scale_length;
    int32_t turn_frame, turn_length;
    uint32_t flags;
};

struct MgOrbitCam {
    Vec3f eye;
    Vec3f centre;
    float distance;
    uint16_t pitch, yaw;
    uint32_t moving;
    int32_t count, length;
    Vec3f start_centre;
    float start_distance;
    float start_pitch, start_yaw;
    Vec3f end_centre;
    float end_distance;
    float end_pitch, end_yaw;
};

// The ease factor at frame f of n: 1 at the start, 0 at the end (0 for n of 0 or less).
float MgTween_Ease(int32_t f, int32_t n);
// A 16-bit angle as a float angle and back (rounded half away from zero).
float MgAngle_ToFloat(int16_t angle);
int32_t MgAngle_FromFloat(float angle);

void MgTween_Init(MgTween* tween, const Vec3f* position, const Vec3f* scale, const Vec3s* angles);
void MgTween_MoveTo(MgTween* tween, const Vec3f* from, float x, float y, float z, int32_t frames, uint32_t cues);
void MgTween_ScaleTo(MgTween* tween, const Vec3f* from, float x, float y, float z, int32_t frames, uint32_t cues);
void MgTween_RotateTo(MgTween* tween, const Vec3s* from, float x, float y, float z, int32_t frames, uint32_t cues);
void MgTween_StartBob(MgTween* tween, float base, float lift, float wave, int32_t frames);
void MgTween_StopBob(MgTween* tween);
void MgTween_Cancel(MgTween* tween);
// Steps the running curves into the outputs (the bob writes the position's third component) and
// returns the flags.
uint32_t MgTween_Step(MgTween* tween, Vec3f* position, Vec3f* scale, Vec3s* angles);
// True while the move, the scale or the turn runs.
bool MgTween_IsRunning(const MgTween* tween);

void MgOrbitCam_Init(MgOrbitCam* cam, float cx, float cy, float cz, float distance, uint16_t pitch, uint16_t yaw);
void MgOrbitCam_UpdateEye(MgOrbitCam* cam);
// The end pitch and yaw are float angles.
void MgOrbitCam_StartMove(MgOrbitCam* cam, int32_t frames, float cx, float cy, float cz, float distance, float pitch,
                          float yaw);
void MgOrbitCam_StepMove(MgOrbitCam* cam);
void MgOrbitCam_DebugControl(MgOrbitCam* cam);

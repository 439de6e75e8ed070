// The second half of fragment48: an animation controller that drives a model object's skeletal
// animation and an optional texture animation (the variant, shown with a given chance) from
// clocks of its own, with sequences of animations and loops; and the camera helpers that turn a
// camera node into two matrices, project points to the screen and place positional sounds.
//
// A sequence is a list of animation numbers: -2 ends it, a value v <= -3 jumps to position
// -v - 3 (a jump that lands on another jump, on its own marker's place or beyond the list ends
// the sequence). The camera's depth constant and the sound placement's clamp bounds are rows of
// fragment48's data (gMgCamDepth, gMgCamPanBounds). Game main thread only.
//
// The animation controller (skeletal animation and a variant texture animation on clocks of its
// own, sequences with an end `-2` and jump markers) and the camera helpers (`MgCamMatrices`,
// projection, sound placement). The model's animation headers come from its descriptor through
// `Obj3D_CountAnimations` and `Obj3D_GetAnimationHeader` (`models/objects.h`).
#pragma once

#include <cstdint>

#include "graphics/vectors.h"

struct ModelObject;
struct CameraNode;

// An animation's texture animation (negative: none), whether it runs on the skeletal clock, and
// the chance it is shown with.
struct MgAnimEntry {
    int16_t tex_anim;
    int32_t follows_skeleton;
    float chance;
};
static_assert(sizeof(MgAnimEntry) == 12);

struct MgAnim {
    ModelObject* model;
    const int16_t* sequence;
    float clock;
    float speed;
    float tex_clock;
    int16_t current;  // -1 none
    int16_t position;
    int32_t ended;
    int32_t hold;
    int32_t variant;
    const MgAnimEntry* table;  // indexed by animation number; null: no variants
};

void MgAnim_Init(MgAnim* anim, ModelObject* model, const MgAnimEntry* table);
void MgAnim_Play(MgAnim* anim, int32_t n, int32_t force);
void MgAnim_Select(MgAnim* anim, int32_t n);
void MgAnim_RerollVariant(MgAnim* anim);
void MgAnim_PlaySequence(MgAnim* anim, const int16_t* list, int32_t force);
void MgAnim_PlaySequenceAt(MgAnim* anim, float f, float g);
// 1 when it moved to the next entry; 0 at the end of the sequence (then held) or without one.
int32_t MgAnim_Advance(MgAnim* anim);
void MgAnim_Update(MgAnim* anim);
void MgAnim_Apply(MgAnim* anim);
int32_t MgAnim_GetCurrent(const MgAnim* anim);
void MgAnim_SetSpeed(MgAnim* anim, float speed);
float MgAnim_GetSpeed(const MgAnim* anim);
int32_t MgAnim_CountSequence(const int16_t* list);
void* MgAnim_GetInfo(const MgAnim* anim);
// Headers by animation number; null when n is negative, beyond the model's list or there is no
// descriptor.
const void* MgAnim_GetSkelAnim(const MgAnim* anim, int32_t n);
const void* MgAnim_GetTexAnim(const MgAnim* anim, int32_t n);
int32_t MgAnim_GetSkelAnimLength(const MgAnim* anim, int32_t n);
int32_t MgAnim_GetTexAnimLength(const MgAnim* anim, int32_t n);
int32_t MgAnim_IsLooping(const MgAnim* anim, int32_t n);
int32_t MgAnim_CountSkelAnims(const MgAnim* anim);
int32_t MgAnim_CountTexAnims(const MgAnim* anim);
// The frames a retrace of the last picture counts for at 60 a second.
float MgAnim_GetFrameStep();

// The camera's two matrices: combined = view x perspective x scale (64, -64, 1), screen = view x
// perspective x the viewport mapping.
struct MgCamMatrices {
    MtxF combined;
    MtxF screen;
};
void MgCam_BuildMatrices(MgCamMatrices* matrices, const CameraNode* camera);
void MgCam_ProjectPoint(const MgCamMatrices* matrices, const Vec3f* point, Vec3f* out);
float MgCam_ProjectX(const MgCamMatrices* matrices, const Vec3f* point);
// Two signed bytes {pan, depth}: -127 at or below the low bound, 127 at or above the high one,
// else truncated; 0 where the point has no projection (w 0 or not a number).
void MgCam_GetSoundPan(const MgCamMatrices* matrices, const Vec3f* point, int8_t out[2]);
void MathD_Nop1();
void MathD_Nop2();

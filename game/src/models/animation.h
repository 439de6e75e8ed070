// Skeletal and texture animation of model objects: starting, steering and advancing an object's
// animations, and the two-entry evaluation stacks through which the scene drawing advances an
// object once per tick and reads its joint transforms and animated textures.
//
// An animation header (flags, start frame, loop-start frame, channel or slot count, frame count,
// then four data addresses) is read in the form of the memory it lies in: big-endian in loaded
// data (a blob slot or raw lifted data), native elsewhere; a new loop-start frame is written back
// in that form. Channels are sampled (constants,
// sample arrays, 12-bit fields) or keyframed (cubic Hermite keys at 30 frames a second).
// Positions and steps are 16.16 frames. Objects nested deeper than two are not evaluated: the
// caller's defaults stay. Game threads only, one scene at a time.
#pragma once

#include <cstdint>

#include "models/scene_graph.h"

// Header flag bits.
constexpr uint16_t kAnimHold = 0x2;
constexpr uint16_t kAnimWideTranslations = 0x4;
constexpr uint16_t kAnimKeyframed = 0x8;

// A 16-bit value in the form of the memory it lies in.
uint16_t anim_read_u16(const void* pointer);
uint32_t anim_frame_count(const void* header);

// header: a console address or a host pointer. Returns the frame before the first step.
int32_t Anim_Start(ModelObject* object, int32_t id, uint64_t header, int32_t step);
void Anim_Stop(ModelObject* object);
int32_t Anim_SetSpeed(ModelObject* object, int32_t step);
void Anim_SetFrame(ModelObject* object, int32_t frame);
// Writes the running animation's loop-start frame into its header, in the header's form (the
// model's data: every object playing that animation loops from there). Nothing without one.
void Anim_SetLoopStart(ModelObject* object, int16_t frame);
bool Anim_ReachesFrame(const ModelObject* object, int32_t frame);
bool Anim_ReachesEnd(const ModelObject* object);
bool Anim_IsFinished(const ModelObject* object);
int32_t Anim_GetNextFrame(const ModelObject* object);
// pairs: {count, first} u16 pairs in the form of their memory.
int32_t Anim_ClampedIndex(int32_t frame, const void* pairs, int32_t i);
int32_t Anim_Advance(const AnimBlock* block, int32_t tick);

int32_t TexAnim_Start(ModelObject* object, int32_t id, uint64_t header);
void TexAnim_Stop(ModelObject* object);
void TexAnim_SetFrame(ModelObject* object, int32_t frame);
void TexAnim_Pause(ModelObject* object);
void TexAnim_Resume(ModelObject* object);
bool TexAnim_IsNextFrame(const ModelObject* object, int32_t frame);
bool TexAnim_ReachesLast(const ModelObject* object);
bool TexAnim_IsAtLast(const ModelObject* object);
int32_t TexAnim_Advance(const TexAnimBlock* block, int32_t tick);

void AnimStack_Reset();
void TexAnimStack_Reset();
void AnimStack_Push(AnimBlock* block, int32_t tick, int32_t advance);
void TexAnimStack_Push(TexAnimBlock* block, int32_t tick, int32_t advance);
void AnimStack_Pop();
void TexAnimStack_Pop();
// The joint transform of channels a, a + 1, a + 2 (x, y, z) at the top entry's frame.
void AnimStack_EvalJoint(float translation[3], uint16_t rotation[3], float scale[3], int32_t channel);
// The address of the element of the material's texture array that the slot shows.
void TexAnimStack_LookupTexture(void** out, uint64_t textures, int32_t slot);

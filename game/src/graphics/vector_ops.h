// Small vector and matrix functions of the soft-body code, the battle effects and the model
// library, and the packing of a two-cycle colour-combiner setting into one command.
#pragma once

#include <cstdint>

#include "fast/Gfx.h"
#include "libultra/gu.h"

float Math_AbsF(float x);
float func_8006DC94(float x);
void Math_Cross3(float x1, float y1, float z1, float x2, float y2, float z2, float* x, float* y, float* z);
// The length; a zero vector is left as it is.
float Math_Normalize3(float* x, float* y, float* z);
// A fixed-point matrix at (x1, y1, z1) turned toward (x2, y2, z2).
void Mtx_PlaceFacing(Mtx* out, float x1, float y1, float z1, float x2, float y2, float z2);
// out[i][j] = |row i of in| * in[j][i] over the 3x3 part; last row (0, 0, 0, 1).
void Mtx_RemoveScale(float out[4][4], float in[4][4]);
// m becomes its row lengths as a scale followed by its translation.
void Mtx_DropRotation(float m[4][4]);
// Returns the third length.
float Mtx_AxisLengths(float m[4][4], float out[3]);
void Gfx_PackCombineMode(Gfx* out, int32_t a0, int32_t b0, int32_t c0, int32_t d0, int32_t Aa0, int32_t Ab0,
                         int32_t Ac0, int32_t Ad0, int32_t a1, int32_t b1, int32_t c1, int32_t d1, int32_t Aa1,
                         int32_t Ab1, int32_t Ac1, int32_t Ad1);
int32_t func_800711B0();

// The float geometry library (fragment65): 4 x 4 rotation and projection matrices, two- and
// three-component normalisation and 2D line routines in single precision, with no state and no
// set-up. Matrices are the game's (row vectors, translation in row 3); 2D vectors are {x, z} pairs
// of the ground plane. Its three constants are rows of its data image (gGeomAngleFactor,
// gGeomRollFactor, gGeomMinProjection). Plain computation.
#pragma once

#include <cstdint>

#include "graphics/vectors.h"

// The overlay's entry and first routine: m = the rotation by angle x the angle factor about the
// axis (normalised unless it is zero).
void fragment65(MtxF m, float angle, float x, float y, float z);
// m looks along the direction, rolled; the identity for a vertical direction.
void Mtx_FromDirectionRoll(MtxF m, float roll, float x, float y, float z);
// m turned as a ball rolling by v (each of its rows then made of length 1); returns the length of
// row 2 before that, or the length of v in x-z when v is vertical (m unchanged).
float Mtx_RollByDisplacement(MtxF m, const float v[3]);
// m moves a point along l onto the plane through p with normal n; 1 (and the identity) when l is
// parallel to the plane.
int32_t Mtx_PlanarProjection(MtxF m, const float l[3], const float p[3], const float n[3]);
float Vec3f_NormalizeParts(float* x, float* y, float* z);
float Vec2f_Normalize(float* x, float* y);
// out = p1 - p0 turned by +90 degrees; returns p1.x - p0.x.
float Vec2f_EdgePerpendicular(float out[2], const float p0[2], const float p1[2]);
// 1 with A + s u = B + t v; 0 for parallel lines (s and t untouched).
int32_t Vec2f_IntersectLines(const float a[2], const float u[2], float* s, const float b[2], const float v[2], float* t);
// The vector from p to its foot on the line a + k d (to a when d is zero) and its length.
float Vec2f_ClosestPointOnLine(const float p[2], const float a[2], const float d[2], float out[2], float* distance);

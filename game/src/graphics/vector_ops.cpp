/*
 * Does small float vector work and rebuilds matrices from row lengths, positions and facing angles
 * with the help of the gu routines. Points are row vectors multiplied from the left, so rows 0 to
 * 2 of a matrix hold its scaled axes and row 3 its translation. RowLength therefore gives the
 * scale along one axis, which the scale-related functions share. No state is kept between calls.
 */
#include "graphics/vector_ops.h"

#include <cmath>

#include "game_link.h"
#include "kernel/game_math.h"

namespace {

float RowLength(const float* row) {
    return std::sqrt(row[0] * row[0] + row[1] * row[1] + row[2] * row[2]);
}

}  // namespace

float Math_AbsF(float x) {
    return -x > x ? -x : x;
}
float func_8006DC94(float x) {
    return Math_AbsF(x);
}

void Math_Cross3(float x1, float y1, float z1, float x2, float y2, float z2, float* x, float* y, float* z) {
    *x = y1 * z2 - z1 * y2;
    *y = z1 * x2 - z2 * x1;
    *z = x1 * y2 - y1 * x2;
}

float Math_Normalize3(float* x, float* y, float* z) {
    const float length = std::sqrt(*x * *x + *y * *y + *z * *z);
    if (length > 0.0f) {
        *x /= length;
        *y /= length;
        *z /= length;
    }
    return length;
}

void Mtx_PlaceFacing(Mtx* out, float x1, float y1, float z1, float x2, float y2, float z2) {
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    const float dz = z2 - z1;
    const int16_t yaw = int16_t(Math_Atan2(-dz, dx));
    const int16_t pitch = int16_t(Math_Atan2(-dy, std::sqrt(dx * dx + dz * dz)));
    const float yaw_degrees = float(yaw * 360.0 / 65535.0);
    const float pitch_degrees = float(pitch * PlaceFacingDegrees[0] / PlaceFacingDegrees[1]);
    Mtx rotation;
    guTranslate(out, x1, y1, z1);
    guRotate(&rotation, yaw_degrees, 0.0f, -1.0f, 0.0f);
    // The newest rotation goes in front, so a point is pitched first, then turned by the yaw, then
    // moved to (x1, y1, z1).
    guMtxCatL(&rotation, out, out);
    guRotate(&rotation, pitch_degrees, 1.0f, 0.0f, 0.0f);
    guMtxCatL(&rotation, out, out);
}

// in and out must be separate matrices: out[0][1] is written in the first pass and in[0][1] is
// read in the second.
void Mtx_RemoveScale(float out[4][4], float in[4][4]) {
    for (int i = 0; i < 3; i++) {
        const float length = RowLength(in[i]);
        for (int j = 0; j < 3; j++) {
            out[i][j] = length * in[j][i];
        }
        out[i][3] = 0.0f;
    }
    out[3][0] = out[3][1] = out[3][2] = 0.0f;
    out[3][3] = 1.0f;
}

void Mtx_DropRotation(float m[4][4]) {
    float scale[4][4];
    float translation[4][4];
    float x, y, z;
    guScaleF(scale, RowLength(m[0]), RowLength(m[1]), RowLength(m[2]));
    // Transforming the origin yields the translation. It and the row lengths must be taken before
    // m is overwritten at the end.
    guMtxXFMF(m, 0.0f, 0.0f, 0.0f, &x, &y, &z);
    guTranslateF(translation, x, y, z);
    guMtxCatF(scale, translation, m);
}

float Mtx_AxisLengths(float m[4][4], float out[3]) {
    for (int i = 0; i < 3; i++) {
        out[i] = RowLength(m[i]);
    }
    return out[2];
}

// The digits 0 and 1 pick the cycle and a capital A marks the alpha inputs. The masks cut a value
// to its field's width, so 31 passed as a0 is stored as 15.
void Gfx_PackCombineMode(Gfx* out, int32_t a0, int32_t b0, int32_t c0, int32_t d0, int32_t Aa0, int32_t Ab0,
                         int32_t Ac0, int32_t Ad0, int32_t a1, int32_t b1, int32_t c1, int32_t d1, int32_t Aa1,
                         int32_t Ab1, int32_t Ac1, int32_t Ad1) {
    const uint32_t w0 = 0xFC000000u | uint32_t(a0 & 15) << 20 | uint32_t(c0 & 31) << 15 | uint32_t(Aa0 & 7) << 12 |
                        uint32_t(Ac0 & 7) << 9 | uint32_t(a1 & 15) << 5 | uint32_t(c1 & 31);
    const uint32_t w1 = uint32_t(b0 & 15) << 28 | uint32_t(b1 & 15) << 24 | uint32_t(Aa1 & 7) << 21 |
                        uint32_t(Ac1 & 7) << 18 | uint32_t(d0 & 7) << 15 | uint32_t(Ab0 & 7) << 12 |
                        uint32_t(Ad0 & 7) << 9 | uint32_t(d1 & 7) << 6 | uint32_t(Ab1 & 7) << 3 | uint32_t(Ad1 & 7);
    out->w0 = w0;
    out->w1 = w1;
}

int32_t func_800711B0() {
    return 0;
}

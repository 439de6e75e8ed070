/*
 * Writes rotation, rolling and flattening matrices into the caller's storage and solves small 2D
 * line problems. Rolling chains the other routines: it picks a horizontal axis across the
 * displacement, has fragment65 build the turn, multiplies it in and rescales the rows. Angles are
 * multiplied by factors held in globals, so those must be loaded first; a factor of 0 makes a turn
 * by any finite angle no turn at all. Input without a usable direction gets a fallback matrix or
 * return value instead of a division by zero.
 */
#include "fragments/float_geometry/float_geometry.h"

#include <cmath>

#include "game_link.h"
#include "host/runtime/console_trig.h"

namespace {

float Length3(float x, float y, float z) {
    return std::sqrt(x * x + y * y + z * z);
}

}  // namespace

void fragment65(MtxF m, float a, float x, float y, float z) {
    Vec3f_NormalizeParts(&x, &y, &z);
    // With a zero axis the products below vanish and ca is left on the diagonal. For the axis (0,
    // 0, 1) and a quarter turn sa is 1, so m[0][1] = 1 and the x axis goes to +y.
    const float sa = console_trig::sinf(a * gGeomAngleFactor), ca = console_trig::cosf(a * gGeomAngleFactor);
    const float t = 1 - ca;
    Mtx_Identity(m);
    m[0][0] = x * x + ca * (1 - x * x);
    m[0][1] = x * y * t + z * sa;
    m[0][2] = x * z * t - y * sa;
    m[1][0] = x * y * t - z * sa;
    m[1][1] = y * y + ca * (1 - y * y);
    m[1][2] = y * z * t + x * sa;
    m[2][0] = x * z * t + y * sa;
    m[2][1] = y * z * t - x * sa;
    m[2][2] = z * z + ca * (1 - z * z);
}

void Mtx_FromDirectionRoll(MtxF m, float a, float x, float y, float z) {
    Vec3f_NormalizeParts(&x, &y, &z);
    const float sa = console_trig::sinf(a * gGeomRollFactor), ca = console_trig::cosf(a * gGeomRollFactor);
    // Rows 0 and 1 are divided by this horizontal length of the unit direction; a vertical
    // direction has none, so it keeps the identity.
    const float o = std::sqrt(x * x + z * z);
    Mtx_Identity(m);
    if (o == 0) {
        return;
    }
    // Row 2 is the reversed direction. Direction (0, 0, 1) without roll gives the rows (-1, 0, 0),
    // (0, 1, 0) and (0, 0, -1).
    const float rows[3][3] = {{(-z * ca - sa * y * x) / o, sa * o, (ca * x - sa * y * z) / o},
                              {(z * sa - ca * y * x) / o, ca * o, (-sa * x - ca * y * z) / o},
                              {-x, -y, -z}};
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 3; j++) {
            m[i][j] = rows[i][j];
        }
    }
}

float Mtx_RollByDisplacement(MtxF m, const float v[3]) {
    const float h = std::sqrt(v[0] * v[0] + v[2] * v[2]);
    // Written as a negated comparison so that a NaN length also leaves m alone.
    if (!(h > 0)) {
        return h;
    }
    // This is up x v, the horizontal axis a ball turns about when it rolls along v. The angle is h
    // itself, as for a ball of radius 1.
    float ax = v[2], ay = 0, az = -v[0];
    Vec3f_NormalizeParts(&ax, &ay, &az);
    MtxF turn;
    fragment65(turn, h, ax, ay, az);
    Mtx_MulAffine(m, m, turn);
    float length = 0;
    // Rescaling keeps rounding from building up over repeated rolls, and also removes any scale m
    // had. A zero row stays zero.
    for (int i = 0; i < 3; i++) {
        length = Length3(m[i][0], m[i][1], m[i][2]);
        if (length != 0) {
            for (int j = 0; j < 3; j++) {
                m[i][j] /= length;
            }
        }
    }
    return length;
}

int32_t Mtx_PlanarProjection(MtxF m, const float l[3], const float p[3], const float n[3]) {
    const float q = l[0] * n[0] + l[1] * n[1] + l[2] * n[2];
    // The negated test also catches NaN. The separate q == 0 is needed when the threshold is 0,
    // because 0 >= 0 would let a parallel direction through to the division.
    if (!(q * q >= gGeomMinProjection) || q == 0) {
        Mtx_Identity(m);
        return 1;
    }
    const float k = -1 / q;
    const float np = n[0] * p[0] + n[1] * p[1] + n[2] * p[2];
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 3; j++) {
            // A point P becomes P - l (P.n - p.n) / q; this is the part that depends on P, and row
            // 3 holds the constant l (p.n) / q.
            m[i][j] = (i == j ? 1.0f : 0.0f) + l[j] * n[i] * k;
        }
        m[i][3] = 0;
    }
    for (int j = 0; j < 3; j++) {
        m[3][j] = l[j] * np / q;
    }
    m[3][3] = 1;
    return 0;
}

float Vec3f_NormalizeParts(float* x, float* y, float* z) {
    const float length = Length3(*x, *y, *z);
    if (length != 0) {
        *x /= length;
        *y /= length;
        *z /= length;
    }
    return length;
}

float Vec2f_Normalize(float* x, float* y) {
    const float length = std::sqrt(*x * *x + *y * *y);
    if (length != 0) {
        *x /= length;
        *y /= length;
    }
    return length;
}

float Vec2f_EdgePerpendicular(float out[2], const float p0[2], const float p1[2]) {
    out[0] = -(p1[1] - p0[1]);
    out[1] = p1[0] - p0[0];
    return p1[0] - p0[0];
}

int32_t Vec2f_IntersectLines(const float a[2], const float u[2], float* s, const float b[2], const float v[2], float* t) {
    // Crossing a + s u = b + t v with one direction removes that direction's unknown. The two
    // products are equal when u and v are parallel or either is zero.
    const float cu = v[0] * u[1], cv = v[1] * u[0];
    if (cu == cv) {
        return 0;
    }
    *t = (u[0] * (b[1] - a[1]) + u[1] * (a[0] - b[0])) / (cu - cv);
    *s = ((b[0] - a[0]) * v[1] + (a[1] - b[1]) * v[0]) / (cv - cu);
    return 1;
}

float Vec2f_ClosestPointOnLine(const float p[2], const float a[2], const float d[2], float out[2], float* distance) {
    // e runs from p to a, and its part along d is then removed. Dividing by dd means d need not
    // have length 1.
    float e[2] = {a[0] - p[0], a[1] - p[1]};
    const float dd = d[0] * d[0] + d[1] * d[1];
    if (dd != 0) {
        const float k = -(d[0] * e[0] + d[1] * e[1]) / dd;
        e[0] += d[0] * k;
        e[1] += d[1] * k;
    }
    out[0] = e[0];
    out[1] = e[1];
    const float length = std::sqrt(e[0] * e[0] + e[1] * e[1]);
    *distance = length;
    return length;
}

/*
 * Computes vectors, planes, quaternions and angles in double, but roots, sines and cosines pass
 * through the float helpers at the top, so those results carry only float accuracy. Results are
 * built by value and stored through Vec3d_Set or QuatD_Set, and longer routines chain the small
 * ones: dot product to squared length to length, and conjugate and product to a rotated vector.
 * The only shared state is the gMathD constants, which are read on use and not written here. No
 * call depends on an earlier one.
 */
#include "fragments/double_math/math_d.h"

#include <cmath>

#include "game_link.h"
#include "host/runtime/console_trig.h"

namespace {

// Wraps taking more steps than this reduce the distance at once first.
constexpr double kWrapSteps = 1024;

// The narrowing bounds the usable range: a sum above the float maximum, about 3.4e38, becomes
// infinite and a very small one becomes 0, which is why the quaternion routines test the length
// they get back.
double Sqrt1(double v) {
    return double(std::sqrt(float(v)));
}

double Sin1(double a) {
    return double(console_trig::sinf(float(a)));
}

double Cos1(double a) {
    return double(console_trig::cosf(float(a)));
}

// A limit for squared lengths, so compare it with Vec3d_LengthSq and not with Vec3d_Length.
double Epsilon() {
    return gMathDEpsilon;
}

// atan(d) for |d| <= 1 by its continued fraction of fourteen levels.
double AtanFraction(double d) {
    const double d2 = d * d;
    // Worked from the innermost level outwards: 29 is the odd number after the 27 that n = 14
    // adds, and the last pass leaves 1 + d2 / (3 + 4 d2 / (5 + ...)). For d = 0 that is 1 and the
    // result is 0.
    double t = 29;
    for (int n = 14; n >= 1; n--) {
        t = double(2 * n - 1) + double(n * n) * d2 / t;
    }
    return d / t;
}

}  // namespace

// The order of the two halves decides the edges. With bounds -180 and 180 and period 360, 540
// steps down to 180 and then to -180, and the second half lifts it to 180, so the upper bound can
// come out but the lower one cannot.
double fragment48(double x) {
    const double lower = gMathDWrap[0], upper = gMathDWrap[1], period = gMathDWrap[2];
    if (!(period > 0) || !std::isfinite(x) || !std::isfinite(period)) {
        return x;
    }
    if (x >= upper) {
        if ((x - upper) / period > kWrapSteps) {
            // The remainder keeps x at or above the bound and less than one period past it, so the
            // loop below still makes the last step and edge values come out as they do for short
            // distances.
            x = upper + std::fmod(x - upper, period);
        }
        // The second test ends the loop when the period is too small to change x in double
        // precision; without it the loop would never finish.
        while (x >= upper && x - period != x) {
            x -= period;
        }
    }
    if (x <= lower) {
        if ((lower - x) / period > kWrapSteps) {
            x = lower - std::fmod(lower - x, period);
        }
        while (x <= lower && x + period != x) {
            x += period;
        }
    }
    return x;
}

double MathD_WrapAnglePair(double a, double) {
    return fragment48(a);
}

// Never overshoots: within one step of the target it returns the target itself. With target 10 and
// step 3, 0 becomes 3 and 8 becomes 10. The step is expected to be non-negative.
double MathD_StepToward(double a, double target, double step) {
    if (a < target - step) {
        return a + step;
    }
    if (a > target + step) {
        return a - step;
    }
    return target;
}

// AtanFraction yields radians, so the turns in gMathDTurns must be in radians too.
double MathD_Atan2(double y, double x) {
    const double quarter = gMathDTurns[0], half = gMathDTurns[1];
    if (x == 0) {
        return y == 0 ? 0 : y > 0 ? quarter : -quarter;
    }
    const double c = y / x;
    double v;
    // Steep ratios go through the reciprocal to keep the fraction's argument within -1 to 1: y =
    // 2, x = 1 gives a quarter turn less the arctangent of 0.5.
    if (c > 1) {
        v = quarter - AtanFraction(1 / c);
    } else if (c < -1) {
        v = -quarter - AtanFraction(1 / c);
    } else {
        v = AtanFraction(c);
    }
    // The ratio cannot tell opposite quadrants apart, so a negative x shifts by half a turn: y =
    // 1, x = -1 gives -45 degrees, then 135. With y = 0 the shift is downwards, giving minus half
    // a turn.
    if (x < 0) {
        v += y > 0 ? half : -half;
    }
    return v;
}

double MathD_CosToAngle(double c) {
    if (std::fabs(c) > 1) {
        return 0;
    }
    const double a = Sqrt1(1 - c * c);
    if (a != 0) {
        return -MathD_Atan2(c, a);
    }
    return c > 0 ? 0 : gMathDTurns[2];
}

// The components arrive by value and are all computed before the store, which is what lets callers
// pass an input as the output. Keep this when adding routines that write fields one by one.
Vec3d* Vec3d_Set(Vec3d* out, double x, double y, double z) {
    *out = {x, y, z};
    return out;
}

Vec3d* Vec3d_Zero(Vec3d* out) {
    return Vec3d_Set(out, 0, 0, 0);
}

Vec3d* Vec3d_Add(Vec3d* out, const Vec3d* a, const Vec3d* b) {
    return Vec3d_Set(out, a->x + b->x, a->y + b->y, a->z + b->z);
}

Vec3d* Vec3d_Sub(Vec3d* out, const Vec3d* a, const Vec3d* b) {
    return Vec3d_Set(out, a->x - b->x, a->y - b->y, a->z - b->z);
}

Vec3d* Vec3d_MulComponents(Vec3d* out, const Vec3d* a, const Vec3d* b) {
    return Vec3d_Set(out, a->x * b->x, a->y * b->y, a->z * b->z);
}

Vec3d* Vec3d_Scale(Vec3d* out, const Vec3d* a, double s) {
    return Vec3d_Set(out, a->x * s, a->y * s, a->z * s);
}

Vec3d* Vec3d_Negate(Vec3d* out, const Vec3d* a) {
    return Vec3d_Set(out, -a->x, -a->y, -a->z);
}

// t is not clamped, so values outside 0 to 1 extrapolate along the line.
Vec3d* Vec3d_Lerp(Vec3d* out, const Vec3d* a, const Vec3d* b, double t) {
    return Vec3d_Set(out, a->x + (b->x - a->x) * t, a->y + (b->y - a->y) * t, a->z + (b->z - a->z) * t);
}

Vec3d* Vec3d_Cross(Vec3d* out, const Vec3d* a, const Vec3d* b) {
    return Vec3d_Set(out, a->y * b->z - a->z * b->y, a->z * b->x - a->x * b->z, a->x * b->y - a->y * b->x);
}

double Vec3d_Dot(const Vec3d* a, const Vec3d* b) {
    return a->x * b->x + a->y * b->y + a->z * b->z;
}

double Vec3d_LengthSq(const Vec3d* a) {
    return Vec3d_Dot(a, a);
}

double Vec3d_Length(const Vec3d* a) {
    return Sqrt1(Vec3d_LengthSq(a));
}

double Vec3d_DistanceSq(const Vec3d* a, const Vec3d* b) {
    Vec3d d;
    return Vec3d_LengthSq(Vec3d_Sub(&d, a, b));
}

double Vec3d_Distance(const Vec3d* a, const Vec3d* b) {
    return Sqrt1(Vec3d_DistanceSq(a, b));
}

// Scales by length over the present length: (3, 4, 0) set to 10 has square 25, factor 2 and
// becomes (6, 8, 0). A negative length reverses the direction. The negated test also sends a NaN
// vector to zero.
Vec3d* Vec3d_SetLength(Vec3d* out, const Vec3d* a, double length) {
    const double sq = Vec3d_LengthSq(a);
    if (!(sq > Epsilon())) {
        return Vec3d_Zero(out);
    }
    return Vec3d_Scale(out, a, length / Sqrt1(sq));
}

// There is no division by the squared length of u, so u must be a unit vector for a true
// projection; Vec3d_Reject and Vec3d_Decompose inherit this.
Vec3d* Vec3d_Project(Vec3d* out, const Vec3d* v, const Vec3d* u) {
    return Vec3d_Scale(out, u, Vec3d_Dot(v, u));
}

Vec3d* Vec3d_Reject(Vec3d* out, const Vec3d* v, const Vec3d* u) {
    Vec3d along;
    Vec3d_Project(&along, v, u);
    return Vec3d_Sub(out, v, &along);
}

double Vec3d_Decompose(const Vec3d* v, const Vec3d* u, Vec3d* along, Vec3d* across) {
    const double d = Vec3d_Dot(v, u);
    // v is copied because along may be the same vector and is written before the subtraction.
    // along and across must be two different vectors, or the second store destroys the first.
    const Vec3d w = *v;
    Vec3d_Scale(along, u, d);
    Vec3d_Sub(across, &w, along);
    return d;
}

float* Vec3d_ToFloat(float* out, const Vec3d* a) {
    out[0] = float(a->x);
    out[1] = float(a->y);
    out[2] = float(a->z);
    return out;
}

PlaneD* PlaneD_Set(PlaneD* plane, double nx, double ny, double nz, double d) {
    *plane = {{nx, ny, nz}, d};
    return plane;
}

// Signed, and a true distance only for a unit normal: n = (0, 1, 0), d = 2 and p = (5, 7, 1) give
// 5, and PlaneD_ProjectPoint then moves p to (5, 2, 1).
double PlaneD_Distance(const PlaneD* plane, const Vec3d* p) {
    return Vec3d_Dot(&plane->n, p) - plane->d;
}

Vec3d* PlaneD_ProjectPoint(const PlaneD* plane, const Vec3d* p, Vec3d* out) {
    const double distance = PlaneD_Distance(plane, p);
    Vec3d step;
    Vec3d_Scale(&step, &plane->n, distance);
    return Vec3d_Sub(out, p, &step);
}

QuatD* QuatD_Identity(QuatD* q) {
    return QuatD_Set(q, 1, 0, 0, 0);
}

QuatD* QuatD_Set(QuatD* q, double w, double x, double y, double z) {
    *q = {w, x, y, z};
    return q;
}

QuatD* QuatD_Copy(QuatD* out, const QuatD* q) {
    *out = *q;
    return out;
}

QuatD* QuatD_Add(QuatD* out, const QuatD* a, const QuatD* b) {
    return QuatD_Set(out, a->w + b->w, a->x + b->x, a->y + b->y, a->z + b->z);
}

QuatD* QuatD_Sub(QuatD* out, const QuatD* a, const QuatD* b) {
    return QuatD_Set(out, a->w - b->w, a->x - b->x, a->y - b->y, a->z - b->z);
}

// Order matters: used with QuatD_RotateVec, the product turns by b first and then by a.
QuatD* QuatD_Mul(QuatD* out, const QuatD* a, const QuatD* b) {
    return QuatD_Set(out, a->w * b->w - a->x * b->x - a->y * b->y - a->z * b->z,
                     a->w * b->x + a->x * b->w + a->y * b->z - a->z * b->y,
                     a->w * b->y - a->x * b->z + a->y * b->w + a->z * b->x,
                     a->w * b->z + a->x * b->y - a->y * b->x + a->z * b->w);
}

double QuatD_Dot(const QuatD* a, const QuatD* b) {
    return a->w * b->w + a->x * b->x + a->y * b->y + a->z * b->z;
}

double QuatD_Length(const QuatD* q) {
    return Sqrt1(QuatD_Dot(q, q));
}

QuatD* QuatD_Normalize(QuatD* out, const QuatD* q) {
    const double length = QuatD_Length(q);
    // Rejects a zero, NaN or overflowed length. Components near 1e20 already square past the float
    // range, so such a quaternion becomes the identity.
    if (!(length > 0) || !std::isfinite(length)) {
        return QuatD_Identity(out);
    }
    const double f = 1 / length;
    return QuatD_Set(out, q->w * f, q->x * f, q->y * f, q->z * f);
}

QuatD* QuatD_Conjugate(QuatD* out, const QuatD* q) {
    return QuatD_Set(out, q->w, -q->x, -q->y, -q->z);
}

// Divides by the length, not its square, so the result has unit length: (2, 0, 0, 0) gives (1, 0,
// 0, 0). It equals the multiplicative inverse only for a unit q.
QuatD* QuatD_Invert(QuatD* out, const QuatD* q) {
    const double length = QuatD_Length(q);
    if (!(length > 0) || !std::isfinite(length)) {
        return QuatD_Identity(out);
    }
    return QuatD_Set(out, q->w / length, -q->x / length, -q->y / length, -q->z / length);
}

// The blend is not renormalized: halfway between (1, 0, 0, 0) and (0, 1, 0, 0) lies (0.5, 0.5, 0,
// 0), of length about 0.707. Normalize it where a unit quaternion is needed.
QuatD* QuatD_Lerp(QuatD* out, const QuatD* a, const QuatD* b, double t) {
    return QuatD_Set(out, a->w * (1 - t) + b->w * t, a->x * (1 - t) + b->x * t, a->y * (1 - t) + b->y * t,
                     a->z * (1 - t) + b->z * t);
}

// The axis must have unit length for the result to be a unit quaternion.
QuatD* QuatD_FromAxisAngle(QuatD* out, const Vec3d* axis, double angle) {
    const double s = Sin1(angle / 2);
    return QuatD_Set(out, Cos1(angle / 2), s * axis->x, s * axis->y, s * axis->z);
}

// The expanded product of the z, y and x turns in that order, so a rotated vector turns about x
// first, then y, then z.
QuatD* QuatD_FromEulerVec(QuatD* out, const Vec3d* a) {
    const double cx = Cos1(a->x / 2), sx = Sin1(a->x / 2);
    const double cy = Cos1(a->y / 2), sy = Sin1(a->y / 2);
    const double cz = Cos1(a->z / 2), sz = Sin1(a->z / 2);
    return QuatD_Set(out, cx * cy * cz + sx * sy * sz, sx * cy * cz - cx * sy * sz, cx * sy * cz + sx * cy * sz,
                     cx * cy * sz - sx * sy * cz);
}

QuatD* QuatD_FromEuler(QuatD* out, double x, double y, double z) {
    const Vec3d a{x, y, z};
    return QuatD_FromEulerVec(out, &a);
}

QuatD* QuatD_Integrate(QuatD* q, const Vec3d* v) {
    const double sq = Vec3d_LengthSq(v);
    if (!(sq > 0)) {
        return q;
    }
    const double length = Sqrt1(sq);
    Vec3d axis{0, 0, 0};
    // At or below the epsilon the axis stays zero, which avoids dividing by a tiny length; the
    // turn is then only the cosine of a very small angle, close to the identity.
    if (sq > Epsilon()) {
        Vec3d_Scale(&axis, v, 1 / length);
    }
    const double h = length / 2;
    const double s = Sin1(h);
    const QuatD turn{Cos1(h), s * axis.x, s * axis.y, s * axis.z};
    const QuatD from = *q;
    // The turn stands on the right, so v is read in the body's own axes. The product is not
    // renormalized here, and rounding can build up over many calls.
    return QuatD_Mul(q, &from, &turn);
}

QuatD* QuatD_FromTo(QuatD* out, const Vec3d* u, const Vec3d* v, double k) {
    const double f = MathD_CosToAngle(Vec3d_Dot(u, v));
    const double g = double(-0.5f * float(k) * float(f));
    Vec3d axis;
    Vec3d_Cross(&axis, u, v);
    const double s = Sin1(g);
    return QuatD_Set(out, Cos1(g), s * axis.x, s * axis.y, s * axis.z);
}

QuatD* QuatD_FromToFull(QuatD* out, const Vec3d* u, const Vec3d* v) {
    return QuatD_FromTo(out, u, v, 1);
}

// Forms q p q* with p as a quaternion of zero w. A q that is not of unit length also scales the
// vector by its squared length.
Vec3d* QuatD_RotateVec(Vec3d* out, const Vec3d* v, const QuatD* q) {
    const QuatD p{0, v->x, v->y, v->z};
    QuatD conjugate, t, r;
    QuatD_Conjugate(&conjugate, q);
    QuatD_Mul(&t, q, &p);
    QuatD_Mul(&r, &t, &conjugate);
    return Vec3d_Set(out, r.x, r.y, r.z);
}

Vec3d* QuatD_InverseRotateVec(Vec3d* out, const Vec3d* v, const QuatD* q) {
    QuatD inverse;
    QuatD_Invert(&inverse, q);
    return QuatD_RotateVec(out, v, &inverse);
}

void QuatD_ToMatrix(const QuatD* q, float out[4][4]) {
    const double w = q->w, x = q->x, y = q->y, z = q->z;
    // Each of the first three rows is the image of one axis, the same values as QuatD_GetAxisX,
    // QuatD_GetAxis and QuatD_GetAxisZ; a change of sign convention must be made in all of them. q
    // must be of unit length.
    const double rows[4][4] = {{1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y), 0},
                               {2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x), 0},
                               {2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y), 0},
                               {0, 0, 0, 1}};
    for (int i = 0; i < 4; i++) {
        for (int j = 0; j < 4; j++) {
            out[i][j] = float(rows[i][j]);
        }
    }
}

Vec3d* QuatD_GetAxisX(const QuatD* q, Vec3d* out) {
    return Vec3d_Set(out, 1 - 2 * (q->y * q->y + q->z * q->z), 2 * (q->x * q->y + q->w * q->z),
                     2 * (q->x * q->z - q->w * q->y));
}

Vec3d* QuatD_GetAxis(const QuatD* q, Vec3d* out) {
    return Vec3d_Set(out, 2 * (q->x * q->y - q->w * q->z), 1 - 2 * (q->x * q->x + q->z * q->z),
                     2 * (q->y * q->z + q->w * q->x));
}

Vec3d* QuatD_GetAxisZ(const QuatD* q, Vec3d* out) {
    return Vec3d_Set(out, 2 * (q->x * q->z + q->w * q->y), 2 * (q->y * q->z - q->w * q->x),
                     1 - 2 * (q->x * q->x + q->y * q->y));
}

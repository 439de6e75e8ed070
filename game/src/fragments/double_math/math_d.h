// Double-precision math of fragment48: angle wrapping, three-component vectors, planes,
// quaternions (w first; products are Hamilton products) and an arctangent of its own. Every
// routine writes its result through its first argument and returns it, unless it returns a
// scalar; the output may be one of the inputs. Lengths take a single-precision square root of the
// double sum, half-angles the game's single-precision sine and cosine.
//
// The constants are rows of fragment48's data (gMathDWrap: lower bound, upper bound, period;
// gMathDEpsilon; gMathDTurns: quarter turn, half turn, the end value of the cosine angle), zeros
// until the image's layout is known: then nothing wraps and every length counts. Plain computation.
//
// Angle wrapping, `Vec3d`, `PlaneD`, `QuatD` (w first, Hamilton products), the arctangent of its
// own (a continued fraction of fourteen levels); lengths take a single-precision square root, half
// angles the game's single-precision sine and cosine.
#pragma once

#include <cstdint>

struct Vec3d {
    double x, y, z;
};
struct QuatD {
    double w, x, y, z;
};
struct PlaneD {
    Vec3d n;
    double d;
};

// The overlay's entry, also its angle wrap: at or above the upper bound the period is subtracted
// until below it, then at or below the lower bound added until above it (nothing without a
// positive period, or for a value that is not finite).
double fragment48(double x);
double MathD_WrapAnglePair(double a, double b);
double MathD_StepToward(double a, double target, double step);
double MathD_Atan2(double y, double x);
double MathD_CosToAngle(double c);

Vec3d* Vec3d_Set(Vec3d* out, double x, double y, double z);
Vec3d* Vec3d_Zero(Vec3d* out);
Vec3d* Vec3d_Add(Vec3d* out, const Vec3d* a, const Vec3d* b);
Vec3d* Vec3d_Sub(Vec3d* out, const Vec3d* a, const Vec3d* b);
Vec3d* Vec3d_MulComponents(Vec3d* out, const Vec3d* a, const Vec3d* b);
Vec3d* Vec3d_Scale(Vec3d* out, const Vec3d* a, double s);
Vec3d* Vec3d_Negate(Vec3d* out, const Vec3d* a);
Vec3d* Vec3d_Lerp(Vec3d* out, const Vec3d* a, const Vec3d* b, double t);
Vec3d* Vec3d_Cross(Vec3d* out, const Vec3d* a, const Vec3d* b);
double Vec3d_Dot(const Vec3d* a, const Vec3d* b);
double Vec3d_LengthSq(const Vec3d* a);
double Vec3d_Length(const Vec3d* a);
double Vec3d_DistanceSq(const Vec3d* a, const Vec3d* b);
double Vec3d_Distance(const Vec3d* a, const Vec3d* b);
// The zero vector when |a|^2 is not above the epsilon.
Vec3d* Vec3d_SetLength(Vec3d* out, const Vec3d* a, double length);
Vec3d* Vec3d_Project(Vec3d* out, const Vec3d* v, const Vec3d* u);
Vec3d* Vec3d_Reject(Vec3d* out, const Vec3d* v, const Vec3d* u);
double Vec3d_Decompose(const Vec3d* v, const Vec3d* u, Vec3d* along, Vec3d* across);
float* Vec3d_ToFloat(float* out, const Vec3d* a);

PlaneD* PlaneD_Set(PlaneD* plane, double nx, double ny, double nz, double d);
double PlaneD_Distance(const PlaneD* plane, const Vec3d* p);
Vec3d* PlaneD_ProjectPoint(const PlaneD* plane, const Vec3d* p, Vec3d* out);

QuatD* QuatD_Identity(QuatD* q);
QuatD* QuatD_Set(QuatD* q, double w, double x, double y, double z);
QuatD* QuatD_Copy(QuatD* out, const QuatD* q);
QuatD* QuatD_Add(QuatD* out, const QuatD* a, const QuatD* b);
QuatD* QuatD_Sub(QuatD* out, const QuatD* a, const QuatD* b);
QuatD* QuatD_Mul(QuatD* out, const QuatD* a, const QuatD* b);
double QuatD_Dot(const QuatD* a, const QuatD* b);
double QuatD_Length(const QuatD* q);
// A zero quaternion becomes the identity.
QuatD* QuatD_Normalize(QuatD* out, const QuatD* q);
QuatD* QuatD_Conjugate(QuatD* out, const QuatD* q);
// (w, -x, -y, -z) / |q|; the identity for a zero quaternion.
QuatD* QuatD_Invert(QuatD* out, const QuatD* q);
QuatD* QuatD_Lerp(QuatD* out, const QuatD* a, const QuatD* b, double t);
QuatD* QuatD_FromAxisAngle(QuatD* out, const Vec3d* axis, double angle);
QuatD* QuatD_FromEuler(QuatD* out, double x, double y, double z);
QuatD* QuatD_FromEulerVec(QuatD* out, const Vec3d* angles);
// q turned by the rotation vector v on the body's side.
QuatD* QuatD_Integrate(QuatD* q, const Vec3d* v);
QuatD* QuatD_FromTo(QuatD* out, const Vec3d* u, const Vec3d* v, double k);
QuatD* QuatD_FromToFull(QuatD* out, const Vec3d* u, const Vec3d* v);
Vec3d* QuatD_RotateVec(Vec3d* out, const Vec3d* v, const QuatD* q);
Vec3d* QuatD_InverseRotateVec(Vec3d* out, const Vec3d* v, const QuatD* q);
// Float 4 x 4, row vectors.
void QuatD_ToMatrix(const QuatD* q, float out[4][4]);
Vec3d* QuatD_GetAxisX(const QuatD* q, Vec3d* out);
Vec3d* QuatD_GetAxis(const QuatD* q, Vec3d* out);
Vec3d* QuatD_GetAxisZ(const QuatD* q, Vec3d* out);

// The game's resident math: its random numbers, the table-driven sine and cosine of 16-bit angles
// (0x10000 a turn), float and 16-bit vectors, 4x4 float matrices with row vectors (a point is
// p * M, the translation in row 3), the console's fixed-point matrix, steps and clamps, and the
// conversions between colours and hue, saturation and lightness.
//
// The sine table is resident data (SineTable: entry i is the sine of i / 4096 of a turn; the
// cosines are the 4096 entries from 1024 on). The lightness field of an HSL triple is 2L - 1.
// Plain computation on the calling game thread; nothing allocates or draws.
#pragma once

#include <cstdint>

struct Vec3f {
    float x, y, z;
};
struct Vec3s {
    int16_t x, y, z;
};
static_assert(sizeof(Vec3f) == 12 && sizeof(Vec3s) == 6);

using MtxF = float[4][4];

// The game's own generator (not the console library's): a linear congruential step.
extern uint32_t gRandomSeed;
void Rand_SetSeed(uint32_t seed);
uint32_t Rand_Next();
uint32_t Rand_GetSeed();

float Math_Sin(uint16_t angle);
float Math_Cos(uint16_t angle);

uint8_t* Color_SetRGB(uint8_t* bytes, uint8_t r, uint8_t g, uint8_t b);
uint8_t* Color_SetRGBA(uint8_t* bytes, uint8_t r, uint8_t g, uint8_t b, uint8_t a);

Vec3f* Vec3f_Set(Vec3f* v, float x, float y, float z);
Vec3f* Vec3f_SetXYZ(Vec3f* v, float x, float y, float z);
Vec3s* Vec3s_Set(Vec3s* v, int16_t x, int16_t y, int16_t z);
Vec3f* Vec3f_Add(Vec3f* dst, const Vec3f* src);
Vec3f* Vec3f_Sum(Vec3f* dst, const Vec3f* a, const Vec3f* b);
Vec3f* Vec3f_Sub(Vec3f* dst, const Vec3f* src);
Vec3f* Vec3f_Diff(Vec3f* dst, const Vec3f* a, const Vec3f* b);
Vec3f* Vec3f_FromVec3s(Vec3f* dst, const Vec3s* src);
Vec3f* Vec3f_Cross(Vec3f* dst, const Vec3f* a, const Vec3f* b);
// (q - p) x (r - q), not normalised.
Vec3f* Vec3f_TriangleNormal(Vec3f* dst, const Vec3f* p, const Vec3f* q, const Vec3f* r);
// A zero vector gives non-finite components.
Vec3f* Vec3f_Normalize(Vec3f* v);
void Vec3f_DistAngles(const Vec3f* from, const Vec3f* to, float* distance, int16_t* pitch, int16_t* yaw);
void Vec3f_AddPolar(const Vec3f* from, Vec3f* out, float distance, int16_t pitch, int16_t yaw);

// 16-bit arithmetic that wraps.
Vec3s* Vec3s_Add(Vec3s* dst, const Vec3s* src);
Vec3s* Vec3s_Sum(Vec3s* dst, const Vec3s* a, const Vec3s* b);
Vec3s* Vec3s_Sub(Vec3s* dst, const Vec3s* src);
Vec3s* Vec3s_Diff(Vec3s* dst, const Vec3s* a, const Vec3s* b);
// Each component rounded half away from zero.
Vec3s* Vec3s_FromVec3f(Vec3s* dst, const Vec3f* src);

void Mtx_Copy(MtxF dst, const MtxF src);
void Mtx_Identity(MtxF m);
void Mtx_FromTranslation(MtxF m, const Vec3f* t);
// Rotation about z, then x, then y; row 3 the translation.
void Mtx_FromRotTrans(MtxF m, const Vec3f* t, const Vec3s* angles);
// The transposed rotation; row 3 is t turned by it.
void Mtx_FromRotTransRotated(MtxF m, const Vec3f* t, const Vec3s* angles);
// The transposed rotation with the 16-bit translation in column 3.
void Mtx_FromRotTransInt(MtxF m, const Vec3s* t, const Vec3s* angles);
// Rotation about x, then y, then z, rows scaled.
void Mtx_FromScaleRotTrans(MtxF m, const Vec3f* t, const Vec3s* angles, const Vec3f* scale);
void Mtx_FromRotScaledTrans(MtxF m, const Vec3f* t, const Vec3s* angles, const Vec3f* factors);
void Mtx_LookAt(MtxF m, const Vec3f* eye, const Vec3f* target, int16_t roll);
void Mtx_AlignToDirection(MtxF m, Vec3f* direction, const Vec3f* position, int16_t angle);
void Mtx_Billboard(MtxF m, const MtxF camera, const MtxF parent, const Vec3f* position, const Vec3f* scale);
void Mtx_BillboardRotated(MtxF m, const Vec3f* position, const Vec3s* angles, const Vec3f* scale, const MtxF camera,
                          const MtxF parent);
// a * b for affine matrices; dst may be a or b.
void Mtx_MulAffine(MtxF dst, const MtxF a, const MtxF b);
void Mtx_ScaleRows(MtxF dst, const MtxF src, const Vec3f* factors);
void Mtx_GetRowLengths(const MtxF m, Vec3f* out);
// v = v * m, each component truncated toward zero to 16 bits.
void Mtx_TransformVec3s(const MtxF m, Vec3s* v);
// The console's 16.16 matrix: integer halves in words 0-7, fractions in 8-15.
void Mtx_ToFixed(uint32_t dst[16], const MtxF src);

int32_t Math_StepToward(int32_t value, int32_t target, int32_t up, int32_t down);
float Math_StepTowardF(float value, float target, float up, float down);
int16_t Math_ClampAngleNear(int16_t center, int16_t value, int16_t range);
// Field `index` of `width` bits (1-16) over 16-bit units in console order, the first field in the
// top bits; sign-extended from its top bit and kept to 16 bits.
uint32_t Bits_ReadField(const void* words, int32_t index, int32_t width);

struct ColorHsl {
    float hue;         // degrees
    float saturation;  // 0..1
    float lightness;   // 2L - 1: -1 black, 0 full colour, 1 white
};

// Returns the dominant channel: 'B' when b is above both, else 'R' when r >= g, else 'G'.
int32_t Color_RGBToHSL(float r, float g, float b, ColorHsl* out);
int32_t Color_RGBA32ToHSL(uint32_t color, ColorHsl* out);
int32_t Color_RGBA16ToHSL(uint16_t color, ColorHsl* out);
float Color_HueToChannel(float hue, float low, float high);
// Clamps and wraps hsl in place first.
void Color_HSLToRGB(float* r, float* g, float* b, ColorHsl* hsl);
uint16_t Color_HSLToRGBA16(ColorHsl* hsl);
// Writes alpha, B, G, R: the host value R << 24 | G << 16 | B << 8 | alpha.
void Color_HSLToRGBA32(uint8_t bytes[4], ColorHsl* hsl, uint8_t alpha);
// The hue value: bits 16-31 a signed hue shift in 1/64 degree, bits 8-15 a signed saturation
// step, bits 0-7 a lightness curve (-8..8, 0 none). The system's colour-variant marker gives the
// variant's own colour; colours with alpha 0 stay as they are.
uint16_t Color_ShiftHue16(uint16_t color, int32_t value);
uint32_t Color_ShiftHue32(uint32_t color, int32_t value);

/*
 * Supplies table-driven trigonometry, vector and matrix building, random numbers, packed-field
 * reading and colour shifting. Angles are 16-bit with 65536 to a turn, and Trig samples the sine
 * table once per axis before a rotation is formed. Matrices act on row vectors, with the
 * translation in row 3 and (0, 0, 0, 1) in column 3, apart from Mtx_FromRotTransInt, which is laid
 * out the other way. Colour shifts unpack to a ColorHsl, change it and repack through
 * Color_HSLToRGB. The only state kept between calls is gRandomSeed.
 */
#include "graphics/vectors.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "game_link.h"
#include "kernel/game_math.h"
#include "pending/pending.h"
#include "port/enhancements/HdqShiny.h"
#include "vev/utils/FloatToInt.h"

namespace {

float Sin(int angle) {
    // Dropping 4 bits leaves 4096 steps per turn, so 0x4000 reads entry 1024. The uint16_t cast
    // wraps first: -1 becomes 65535 and reads entry 4095.
    return SineTable[uint16_t(angle) >> 4];
}
float Cos(int angle) {
    // Cosine is sine a quarter turn on. The offset is added after the wrap, so the table must run
    // on to entry 5119.
    return SineTable[1024 + (uint16_t(angle) >> 4)];
}

struct Trig {
    float sx, cx, sy, cy, sz, cz;
    explicit Trig(const Vec3s* a)
        : sx(Sin(a->x)), cx(Cos(a->x)), sy(Sin(a->y)), cy(Cos(a->y)), sz(Sin(a->z)), cz(Cos(a->z)) {}
};

void SetColumn3(MtxF m) {
    m[0][3] = 0.0f;
    m[1][3] = 0.0f;
    m[2][3] = 0.0f;
    m[3][3] = 1.0f;
}

void SetRow(MtxF m, int r, float a, float b, float c) {
    m[r][0] = a;
    m[r][1] = b;
    m[r][2] = c;
}

float Length3(const float* row) {
    return std::sqrt(row[0] * row[0] + row[1] * row[1] + row[2] * row[2]);
}

// p * m including row 3.
Vec3f Transform(const Vec3f* p, const MtxF m) {
    return Vec3f{p->x * m[0][0] + p->y * m[1][0] + p->z * m[2][0] + m[3][0],
                 p->x * m[0][1] + p->y * m[1][1] + p->z * m[2][1] + m[3][1],
                 p->x * m[0][2] + p->y * m[1][2] + p->z * m[2][2] + m[3][2]};
}

// The rotation of Mtx_FromRotTrans (rows 0-2).
void RotZXY(float r[3][3], const Trig& t) {
    r[0][0] = t.cz * t.cy + t.sz * t.sy * t.sx;
    r[0][1] = t.cx * t.sz;
    r[0][2] = -t.cz * t.sy + t.sz * t.cy * t.sx;
    r[1][0] = -t.sz * t.cy + t.cz * t.sy * t.sx;
    r[1][1] = t.cx * t.cz;
    r[1][2] = t.sz * t.sy + t.cz * t.cy * t.sx;
    r[2][0] = t.cx * t.sy;
    r[2][1] = -t.sx;
    r[2][2] = t.cx * t.cy;
}

uint8_t ToByte(float v) {
    float x = v * 255.0f + 0.5f;
    return x >= 255.0f ? 255 : uint8_t(int32_t(x));
}
uint32_t To5(float v) {
    int32_t x = int32_t(v * 31.0f + 0.5f);
    return uint32_t(x > 31 ? 31 : x);
}

}  // namespace

uint32_t gRandomSeed;

void Rand_SetSeed(uint32_t seed) {
    gRandomSeed = seed;
}
uint32_t Rand_Next() {
    // Unsigned arithmetic wraps the result modulo 2^32. Multiplier and increment are both odd, so
    // the lowest bit merely alternates from call to call.
    gRandomSeed = gRandomSeed * 1664525u + 1013904223u;
    return gRandomSeed;
}
uint32_t Rand_GetSeed() {
    return gRandomSeed;
}

float Math_Sin(uint16_t angle) {
    return Sin(angle);
}
float Math_Cos(uint16_t angle) {
    return Cos(angle);
}

uint8_t* Color_SetRGB(uint8_t* bytes, uint8_t r, uint8_t g, uint8_t b) {
    bytes[0] = r;
    bytes[1] = g;
    bytes[2] = b;
    return bytes;
}
uint8_t* Color_SetRGBA(uint8_t* bytes, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    Color_SetRGB(bytes, r, g, b);
    bytes[3] = a;
    return bytes;
}

Vec3f* Vec3f_Set(Vec3f* v, float x, float y, float z) {
    v->x = x;
    v->y = y;
    v->z = z;
    return v;
}
Vec3f* Vec3f_SetXYZ(Vec3f* v, float x, float y, float z) {
    return Vec3f_Set(v, x, y, z);
}
Vec3s* Vec3s_Set(Vec3s* v, int16_t x, int16_t y, int16_t z) {
    v->x = x;
    v->y = y;
    v->z = z;
    return v;
}
Vec3f* Vec3f_Add(Vec3f* dst, const Vec3f* src) {
    return Vec3f_Sum(dst, dst, src);
}
// The sums are passed to Vec3f_Set by value before it writes, so dst may be a or b; Vec3f_Add
// relies on this.
Vec3f* Vec3f_Sum(Vec3f* dst, const Vec3f* a, const Vec3f* b) {
    return Vec3f_Set(dst, a->x + b->x, a->y + b->y, a->z + b->z);
}
Vec3f* Vec3f_Sub(Vec3f* dst, const Vec3f* src) {
    return Vec3f_Diff(dst, dst, src);
}
Vec3f* Vec3f_Diff(Vec3f* dst, const Vec3f* a, const Vec3f* b) {
    return Vec3f_Set(dst, a->x - b->x, a->y - b->y, a->z - b->z);
}
Vec3f* Vec3f_FromVec3s(Vec3f* dst, const Vec3s* src) {
    return Vec3f_Set(dst, src->x, src->y, src->z);
}
Vec3f* Vec3f_Cross(Vec3f* dst, const Vec3f* a, const Vec3f* b) {
    return Vec3f_Set(dst, a->y * b->z - b->y * a->z, a->z * b->x - b->z * a->x, a->x * b->y - b->x * a->y);
}
// Crossing the edges p to q and q to r gives a vector whose length is twice the triangle's area,
// not 1. For (0, 0, 0), (1, 0, 0), (0, 1, 0) it is (0, 0, 1); swapping two corners flips it.
Vec3f* Vec3f_TriangleNormal(Vec3f* dst, const Vec3f* p, const Vec3f* q, const Vec3f* r) {
    Vec3f u, v;
    Vec3f_Diff(&u, q, p);
    Vec3f_Diff(&v, r, q);
    return Vec3f_Cross(dst, &u, &v);
}
Vec3f* Vec3f_Normalize(Vec3f* v) {
    float inv = 1.0f / std::sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
    return Vec3f_Set(v, v->x * inv, v->y * inv, v->z * inv);
}
// The Math_Atan2 pairs list first the part that Vec3f_AddPolar multiplies by a cosine and then the
// sine part, so the results can be fed back into it.
void Vec3f_DistAngles(const Vec3f* from, const Vec3f* to, float* distance, int16_t* pitch, int16_t* yaw) {
    Vec3f d;
    Vec3f_Diff(&d, to, from);
    *distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    *pitch = int16_t(Math_Atan2(std::sqrt(d.z * d.z + d.x * d.x), d.y));
    *yaw = int16_t(Math_Atan2(d.z, d.x));
}
void Vec3f_AddPolar(const Vec3f* from, Vec3f* out, float distance, int16_t pitch, int16_t yaw) {
    out->x = from->x + distance * Cos(pitch) * Sin(yaw);
    out->y = from->y + distance * Sin(pitch);
    out->z = from->z + distance * Cos(pitch) * Cos(yaw);
}

Vec3s* Vec3s_Add(Vec3s* dst, const Vec3s* src) {
    return Vec3s_Sum(dst, dst, src);
}
Vec3s* Vec3s_Sum(Vec3s* dst, const Vec3s* a, const Vec3s* b) {
    return Vec3s_Set(dst, int16_t(a->x + b->x), int16_t(a->y + b->y), int16_t(a->z + b->z));
}
Vec3s* Vec3s_Sub(Vec3s* dst, const Vec3s* src) {
    return Vec3s_Diff(dst, dst, src);
}
Vec3s* Vec3s_Diff(Vec3s* dst, const Vec3s* a, const Vec3s* b) {
    return Vec3s_Set(dst, int16_t(a->x - b->x), int16_t(a->y - b->y), int16_t(a->z - b->z));
}
Vec3s* Vec3s_FromVec3f(Vec3s* dst, const Vec3f* src) {
    // Rounds halves away from zero, 2.5 to 3 and -2.5 to -3; the int32_t cast alone would drop the
    // fraction.
    auto round = [](float v) { return int16_t(int32_t(v > 0.0f ? v + 0.5f : v - 0.5f)); };
    return Vec3s_Set(dst, round(src->x), round(src->y), round(src->z));
}

void Mtx_Copy(MtxF dst, const MtxF src) {
    if (dst != src) {
        std::memmove(dst, src, sizeof(MtxF));
    }
}
void Mtx_Identity(MtxF m) {
    for (int i = 0; i < 4; i++) {
        for (int j = 0; j < 4; j++) {
            m[i][j] = i == j ? 1.0f : 0.0f;
        }
    }
}
void Mtx_FromTranslation(MtxF m, const Vec3f* t) {
    Mtx_Identity(m);
    SetRow(m, 3, t->x, t->y, t->z);
}
void Mtx_FromRotTrans(MtxF m, const Vec3f* t, const Vec3s* angles) {
    float r[3][3];
    RotZXY(r, Trig(angles));
    for (int i = 0; i < 3; i++) {
        SetRow(m, i, r[i][0], r[i][1], r[i][2]);
    }
    SetRow(m, 3, t->x, t->y, t->z);
    SetColumn3(m);
}
// Uses the transposed, and so inverse, rotation and turns t by it as well: a point becomes (p + t)
// rotated back. With t as the negated position this undoes Mtx_FromRotTrans.
void Mtx_FromRotTransRotated(MtxF m, const Vec3f* t, const Vec3s* angles) {
    float r[3][3];
    RotZXY(r, Trig(angles));
    for (int i = 0; i < 3; i++) {
        SetRow(m, i, r[0][i], r[1][i], r[2][i]);
    }
    SetRow(m, 3, t->x * m[0][0] + t->y * m[1][0] + t->z * m[2][0], t->x * m[0][1] + t->y * m[1][1] + t->z * m[2][1],
           t->x * m[0][2] + t->y * m[1][2] + t->z * m[2][2]);
    SetColumn3(m);
}
// Builds the transpose of Mtx_FromRotTrans's result, with the translation in column 3. SetColumn3
// is not used here because it would clear that translation.
void Mtx_FromRotTransInt(MtxF m, const Vec3s* t, const Vec3s* angles) {
    float r[3][3];
    RotZXY(r, Trig(angles));
    for (int i = 0; i < 3; i++) {
        SetRow(m, i, r[0][i], r[1][i], r[2][i]);
    }
    m[0][3] = t->x;
    m[1][3] = t->y;
    m[2][3] = t->z;
    m[3][0] = m[3][1] = m[3][2] = 0.0f;
    m[3][3] = 1.0f;
}

namespace {

// Rotation about x, then y, then z.
void RotXYZ(float r[3][3], const Trig& t) {
    r[0][0] = t.cy * t.cz;
    r[0][1] = t.cy * t.sz;
    r[0][2] = -t.sy;
    r[1][0] = t.sx * t.sy * t.cz - t.cx * t.sz;
    r[1][1] = t.sx * t.sy * t.sz + t.cx * t.cz;
    r[1][2] = t.sx * t.cy;
    r[2][0] = t.cx * t.sy * t.cz + t.sx * t.sz;
    r[2][1] = t.cx * t.sy * t.sz - t.sx * t.cz;
    r[2][2] = t.cx * t.cy;
}

}  // namespace

void Mtx_FromScaleRotTrans(MtxF m, const Vec3f* t, const Vec3s* angles, const Vec3f* scale) {
    float r[3][3];
    RotXYZ(r, Trig(angles));
    const float s[3] = {scale->x, scale->y, scale->z};
    for (int i = 0; i < 3; i++) {
        SetRow(m, i, s[i] * r[i][0], s[i] * r[i][1], s[i] * r[i][2]);
    }
    SetRow(m, 3, t->x, t->y, t->z);
    SetColumn3(m);
}
void Mtx_FromRotScaledTrans(MtxF m, const Vec3f* t, const Vec3s* angles, const Vec3f* factors) {
    float r[3][3];
    RotXYZ(r, Trig(angles));
    for (int i = 0; i < 3; i++) {
        SetRow(m, i, r[i][0], r[i][1], r[i][2]);
    }
    SetRow(m, 3, t->x * factors->x, t->y * factors->y, t->z * factors->z);
    SetColumn3(m);
}
// Builds a view matrix: the camera's axes fill the columns and row 3 takes the eye's negated
// projections on them, so the eye lands on the origin. f points from target to eye, which puts the
// target on negative z: with eye (0, 0, 10), target (0, 0, 0) and no roll, the target goes to (0,
// 0, -10). Eye and target must differ in x or z, since h is a divisor.
void Mtx_LookAt(MtxF m, const Vec3f* eye, const Vec3f* target, int16_t roll) {
    Vec3f d;
    Vec3f_Diff(&d, target, eye);
    const float h = std::sqrt(d.x * d.x + d.z * d.z);
    Vec3f up{-d.z * Sin(roll) / h, Cos(roll), d.x * Sin(roll) / h};
    const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    Vec3f f{-d.x / len, -d.y / len, -d.z / len};
    Vec3f right, up2;
    Vec3f_Normalize(Vec3f_Cross(&right, &up, &f));
    Vec3f_Normalize(Vec3f_Cross(&up2, &f, &right));
    const Vec3f* axes[3] = {&right, &up2, &f};
    for (int c = 0; c < 3; c++) {
        m[0][c] = axes[c]->x;
        m[1][c] = axes[c]->y;
        m[2][c] = axes[c]->z;
        m[3][c] = -(axes[c]->x * eye->x + axes[c]->y * eye->y + axes[c]->z * eye->z);
    }
    SetColumn3(m);
}
// The direction becomes the y axis and is normalized in place, so the caller's vector changes. The
// angle picks a horizontal reference that settles the spin around it; the two must not be
// parallel, or the first cross product has no length.
void Mtx_AlignToDirection(MtxF m, Vec3f* direction, const Vec3f* position, int16_t angle) {
    Vec3f_Normalize(direction);
    Vec3f ref{Sin(angle), 0.0f, Cos(angle)};
    Vec3f x, z;
    Vec3f_Normalize(Vec3f_Cross(&x, direction, &ref));
    Vec3f_Normalize(Vec3f_Cross(&z, &x, direction));
    SetRow(m, 0, x.x, x.y, x.z);
    SetRow(m, 1, direction->x, direction->y, direction->z);
    SetRow(m, 2, z.x, z.y, z.z);
    SetRow(m, 3, position->x, position->y, position->z);
    SetColumn3(m);
}
void Mtx_Billboard(MtxF m, const MtxF camera, const MtxF parent, const Vec3f* position, const Vec3f* scale) {
    const float lr[3] = {Length3(parent[0]) * scale->x, Length3(parent[1]) * scale->y, Length3(parent[2]) * scale->z};
    const Vec3f p = Transform(position, parent);
    for (int r = 0; r < 3; r++) {
        // Row r takes column r of the camera, which undoes the view rotation so the object faces
        // the viewer. The parent's rotation moves the position but does not turn the object.
        SetRow(m, r, camera[0][r] * lr[r], camera[1][r] * lr[r], camera[2][r] * lr[r]);
    }
    SetRow(m, 3, p.x, p.y, p.z);
    SetColumn3(m);
}
void Mtx_BillboardRotated(MtxF m, const Vec3f* position, const Vec3s* angles, const Vec3f* scale, const MtxF camera,
                          const MtxF parent) {
    const float l[3] = {Length3(parent[0]), Length3(parent[1]), Length3(parent[2])};
    float k[3][3];
    for (int j = 0; j < 3; j++) {
        for (int c = 0; c < 3; c++) {
            k[j][c] = camera[j][c] * l[c];
        }
    }
    float r[3][3];
    RotZXY(r, Trig(angles));
    const float s[3] = {scale->x, scale->y, scale->z};
    const float g[3] = {DefaultPosition[0], DefaultPosition[1], DefaultPosition[2]};
    const Vec3f p = Transform(position, parent);
    const float pr[3] = {p.x, p.y, p.z};
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 3; j++) {
            float sum = 0.0f;
            for (int c = 0; c < 3; c++) {
                // The object is scaled, turned by the angles within the camera's axes, and only
                // then carried into the world.
                sum += r[i][c] * k[j][c];
            }
            m[i][j] = s[i] * sum;
        }
    }
    for (int j = 0; j < 3; j++) {
        float sum = 0.0f;
        for (int c = 0; c < 3; c++) {
            // DefaultPosition is an offset along the camera's axes, so it goes through k before
            // being added to the transformed position.
            sum += g[c] * k[j][c];
        }
        m[3][j] = pr[j] + sum;
    }
    SetColumn3(m);
}
void Mtx_MulAffine(MtxF dst, const MtxF a, const MtxF b) {
    // Building in a local lets dst be a or b. Column 3 of both is taken to be (0, 0, 0, 1), so b's
    // translation is added for row 3 only.
    float out[4][4];
    for (int i = 0; i < 4; i++) {
        for (int j = 0; j < 3; j++) {
            out[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j] + (i == 3 ? b[3][j] : 0.0f);
        }
    }
    SetColumn3(out);
    std::memcpy(dst, out, sizeof out);
}
void Mtx_ScaleRows(MtxF dst, const MtxF src, const Vec3f* factors) {
    const float f[3] = {factors->x, factors->y, factors->z};
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 4; j++) {
            dst[i][j] = src[i][j] * f[i];
        }
    }
    if (dst != src) {
        std::memcpy(dst[3], src[3], sizeof(float) * 4);
    }
}
void Mtx_GetRowLengths(const MtxF m, Vec3f* out) {
    Vec3f_Set(out, Length3(m[0]), Length3(m[1]), Length3(m[2]));
}
void Mtx_TransformVec3s(const MtxF m, Vec3s* v) {
    Vec3f f;
    Vec3f_FromVec3s(&f, v);
    const Vec3f p = Transform(&f, m);
    // Truncates toward zero, unlike Vec3s_FromVec3f: 2.9 gives 2 and -2.9 gives -2.
    Vec3s_Set(v, int16_t(int32_t(p.x)), int16_t(int32_t(p.y)), int16_t(int32_t(p.z)));
}
void Mtx_ToFixed(uint32_t dst[16], const MtxF src) {
    for (int k = 0; k < 8; k++) {
        const uint32_t hi = uint32_t(Vev::TruncToInt32(src[(2 * k) / 4][(2 * k) % 4] * 65536.0f));
        const uint32_t lo = uint32_t(Vev::TruncToInt32(src[(2 * k + 1) / 4][(2 * k + 1) % 4] * 65536.0f));
        // Values are 16.16 fixed point. The first eight words hold the whole halves, two
        // neighbours to a word, and the last eight the fractions: 1.5 is 0x18000, so 0x0001 goes
        // to dst[k] and 0x8000 to dst[k + 8].
        dst[k] = (hi & 0xFFFF0000u) | (lo >> 16);
        dst[k + 8] = (hi << 16) | (lo & 0xFFFFu);
    }
}

int32_t Math_StepToward(int32_t value, int32_t target, int32_t up, int32_t down) {
    if (value < target) {
        return value + up < target ? value + up : target;
    }
    return value - down > target ? value - down : target;
}
float Math_StepTowardF(float value, float target, float up, float down) {
    if (value < target) {
        return value + up < target ? value + up : target;
    }
    return value - down > target ? value - down : target;
}
int16_t Math_ClampAngleNear(int16_t center, int16_t value, int16_t range) {
    // Wrapping to 16 bits measures the short way round: center 32760 and value -32766 differ by
    // 10, so a range of 5 returns 32765.
    const int16_t diff = int16_t(value - center);
    if (diff < 0 && diff + range < 0) {
        return int16_t(center - range);
    }
    if (diff > 0 && diff - range > 0) {
        return int16_t(center + range);
    }
    return value;
}
uint32_t Bits_ReadField(const void* words, int32_t index, int32_t width) {
    const int32_t bit = index * width;
    // Two 16-bit units in console order make the 32-bit word the field is read from.
    const auto* units = static_cast<const uint16_t*>(words) + bit / 16;
    // The second unit is read only when the field reaches into it: a field in the last unit of the
    // caller's words reads nothing past them.
    const int32_t skip = bit % 16;
    const bool second = width <= 0 || width > 16 - skip;
    const uint32_t word = uint32_t(units[0]) << 16 | (second ? units[1] : 0u);
    // Width 5 at index 3 starts at bit 15: this shift puts the field in the top 5 bits and the
    // shift down by 27 copies its sign, so 11111 reads as 0xFFFF.
    const int32_t shifted = int32_t(word << skip);
    // The field, sign-extended from its top bit, kept to 16 bits.
    return uint16_t(shifted >> ((32 - width) % 32));
}

int32_t Color_RGBToHSL(float r, float g, float b, ColorHsl* out) {
    const float max = std::fmax(r, std::fmax(g, b));
    const float min = std::fmin(r, std::fmin(g, b));
    out->lightness = max + min - 1.0f;
    if (max == min) {
        out->hue = 0.0f;
        out->saturation = 0.0f;
    } else {
        const float span = max - min;
        out->saturation = max + min <= 1.0f ? span / (max + min) : span / (2.0f - (max + min));
        float sextant;
        // Ties go to red, then green, and the returned letter uses the same tests. For (1, 0.5, 0)
        // red leads, the sextant is 0.5 and the hue 30.
        if (b > r && b > g) {
            sextant = (r - g) / span + 4.0f;
        } else if (r >= g) {
            sextant = (g - b) / span;
        } else {
            sextant = (b - r) / span + 2.0f;
        }
        out->hue = sextant * 60.0f;
        if (out->hue < 0.0f) {
            out->hue += 360.0f;
        }
    }
    if (b > r && b > g) {
        return 'B';
    }
    return r >= g ? 'R' : 'G';
}
int32_t Color_RGBA32ToHSL(uint32_t color, ColorHsl* out) {
    return Color_RGBToHSL(float((color >> 24) & 0xFF) / 255.0f, float((color >> 16) & 0xFF) / 255.0f,
                          float((color >> 8) & 0xFF) / 255.0f, out);
}
int32_t Color_RGBA16ToHSL(uint16_t color, ColorHsl* out) {
    return Color_RGBToHSL(float((color >> 11) & 31) / 31.0f, float((color >> 6) & 31) / 31.0f,
                          float((color >> 1) & 31) / 31.0f, out);
}
float Color_HueToChannel(float hue, float low, float high) {
    if (hue < 0.0f) {
        hue += 360.0f;
    }
    while (hue >= 360.0f) {
        hue -= 360.0f;
    }
    // A channel climbs over 0 to 60 degrees, holds high to 180, falls until 240 and then stays
    // low. Hue 30 thus asks for red at 150 (high), green at 30 (halfway) and blue at 270 (low).
    if (hue < 60.0f) {
        return low + (high - low) * hue / 60.0f;
    }
    if (hue < 180.0f) {
        return high;
    }
    if (hue < 240.0f) {
        return low + (high - low) * (240.0f - hue) / 60.0f;
    }
    return low;
}
void Color_HSLToRGB(float* r, float* g, float* b, ColorHsl* hsl) {
    // The clamped and wrapped values are written back, so the caller's triple changes.
    hsl->lightness = std::fmin(1.0f, std::fmax(-1.0f, hsl->lightness));
    hsl->saturation = std::fmin(1.0f, std::fmax(0.0f, hsl->saturation));
    // One added turn is enough for what ShiftHsl produces: hue 0 with its lowest shift, -512,
    // becomes -152 here, and blue's -272 gets another turn in Color_HueToChannel.
    if (hsl->hue < 0.0f) {
        hsl->hue += 360.0f;
    }
    while (hsl->hue >= 360.0f) {
        hsl->hue -= 360.0f;
    }
    const float s = hsl->saturation;
    // This is max + min again, so the two branches below invert the saturation formulas of
    // Color_RGBToHSL to find the highest and lowest channel.
    const float d = hsl->lightness + 1.0f;
    float low, high;
    if (hsl->lightness <= 0.0f) {
        low = (1.0f - s) * d / 2.0f;
        high = d - low;
    } else {
        high = s + (1.0f - s) * d / 2.0f;
        low = d - high;
    }
    *r = Color_HueToChannel(hsl->hue + 120.0f, low, high);
    *g = Color_HueToChannel(hsl->hue, low, high);
    *b = Color_HueToChannel(hsl->hue - 120.0f, low, high);
}
uint16_t Color_HSLToRGBA16(ColorHsl* hsl) {
    float r, g, b;
    Color_HSLToRGB(&r, &g, &b, hsl);
    // The alpha bit is always set, so Color_ShiftHue16 has to return clear colours before coming
    // here.
    return uint16_t(To5(r) << 11 | To5(g) << 6 | To5(b) << 1 | 1);
}
void Color_HSLToRGBA32(uint8_t bytes[4], ColorHsl* hsl, uint8_t alpha) {
    float r, g, b;
    Color_HSLToRGB(&r, &g, &b, hsl);
    // The bytes run in reverse, alpha first; Color_ShiftHue32 relies on this when it takes red
    // from bytes[3].
    bytes[0] = alpha;
    bytes[1] = ToByte(b);
    bytes[2] = ToByte(g);
    bytes[3] = ToByte(r);
}

namespace {

// Steps 4-6 of the hue shift on an HSL triple.
void ShiftHsl(ColorHsl* hsl, int32_t value) {
    // The top 16 bits are a signed shift in 64ths of a degree, so 64 turns the hue by one degree.
    const int32_t hue = value >> 16;
    if (hue != 0) {
        hsl->hue += float(hue) / 64.0f;
    }
    const int32_t k = int8_t(value >> 8);
    if (k != 0) {
        // k counts eighths of the way to full or to zero saturation: from 0.5, 4 gives 0.75 and -4
        // gives 0.25. Steps beyond 8 overshoot and are clamped in Color_HSLToRGB.
        hsl->saturation += (k > 0 ? float(k) * (1.0f - hsl->saturation) : float(k) * hsl->saturation) * 0.125f;
    }
    const int32_t t = int8_t(value);
    if (t != 0) {
        // There is no row for 0, so -1 takes row 7 and 1 takes row 8. Row 0 belongs to -8, the
        // lowest value t may have.
        const int32_t row = 8 + (t > 0 ? t - 1 : t);
        const int32_t column = int32_t((hsl->lightness + 1.0f) / 2.0f * 255.0f);
        const uint16_t entry = LightnessCurves[row * 256 + std::clamp(column, 0, 255)];
        hsl->lightness = 2.0f * float(entry) / LightnessCurveDivisor - 1.0f;
    }
}

}  // namespace

uint16_t Color_ShiftHue16(uint16_t color, int32_t value) {
    // A marker value replaces the shift altogether. It is tested first, so it also reaches colours
    // whose alpha bit is clear.
    if (const int32_t species = enh_hdq_marker_species(uint32_t(value)); species != 0) {
        return enh_hdq_recolor16(color, species);
    }
    if ((color & 1) == 0) {
        return color;
    }
    ColorHsl hsl;
    Color_RGBA16ToHSL(color, &hsl);
    ShiftHsl(&hsl, value);
    return Color_HSLToRGBA16(&hsl);
}

uint32_t Color_ShiftHue32(uint32_t color, int32_t value) {
    if (const int32_t species = enh_hdq_marker_species(uint32_t(value)); species != 0) {
        return enh_hdq_recolor32(color, species);
    }
    // Partly transparent colours are shifted too and keep their alpha byte.
    if ((color & 0xFF) == 0) {
        return color;
    }
    ColorHsl hsl;
    Color_RGBA32ToHSL(color, &hsl);
    ShiftHsl(&hsl, value);
    uint8_t bytes[4];
    Color_HSLToRGBA32(bytes, &hsl, uint8_t(color));
    return uint32_t(bytes[3]) << 24 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[1]) << 8 | bytes[0];
}

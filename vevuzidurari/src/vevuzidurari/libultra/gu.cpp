// The matrix library, in single precision like the console's, with the console's sine and cosine.
#include "libultra/gu.h"

#include <cmath>
#include <cstring>

#include "port/runtime/console_trig.h"
#include "vev/utils/FloatToInt.h"

namespace {

constexpr float kDegToRadF = 0.017453292f;

}  // namespace

extern "C" {

void guMtxIdentF(float mf[4][4]) {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            mf[i][j] = i == j ? 1.0f : 0.0f;
        }
    }
}

void guMtxIdent(Mtx* m) {
    float mf[4][4];
    guMtxIdentF(mf);
    guMtxF2L(mf, m);
}

// Writes each element as signed 16.16 fixed point, split in two: words 0 to 7 take the integer
// halves, words 8 to 15 the fractions, two elements to a word. 1.5 becomes 0x00018000, stored as
// 0x0001 and 0x8000.
void guMtxF2L(float mf[4][4], Mtx* m) {
    u32* w = &m->m[0][0];
    for (int i = 0; i < 4; ++i) {
        u32 e[4];
        for (int j = 0; j < 4; ++j) {
            // Truncation goes toward zero, so a magnitude below 1/65536 is stored as 0. A negative
            // value is split in two's complement: -0.5 is 0xFFFF8000, with halves 0xFFFF and
            // 0x8000.
            e[j] = static_cast<u32>(Vev::TruncToInt32(mf[i][j] * 65536.0f));
        }
        w[2 * i] = (e[0] & 0xFFFF0000u) | (e[1] >> 16);
        w[2 * i + 1] = (e[2] & 0xFFFF0000u) | (e[3] >> 16);
        w[8 + 2 * i] = (e[0] << 16) | (e[1] & 0xFFFFu);
        w[8 + 2 * i + 1] = (e[2] << 16) | (e[3] & 0xFFFFu);
    }
}

void guMtxL2F(float mf[4][4], Mtx* m) {
    const u32* w = &m->m[0][0];
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // Row i starts at word 2 * i, and an even column sits in the upper half. For i = 1, j
            // = 3 this gives word 3, shift 0.
            const u32 word = 2 * i + j / 2;
            const int shift = (j & 1) ? 0 : 16;
            const u32 hi = (w[word] >> shift) & 0xFFFFu;
            const u32 lo = (w[8 + word] >> shift) & 0xFFFFu;
            // The halves are joined before the signed cast, so the sign in the upper half covers
            // the fraction too: 0xFFFF and 0x8000 give -32768, then -0.5.
            mf[i][j] = static_cast<float>(static_cast<s32>((hi << 16) | lo)) / 65536.0f;
        }
    }
}

void guMtxCatF(float m[4][4], float n[4][4], float r[4][4]) {
    // The product is built in a temporary, so r may be the same array as m or n.
    float t[4][4];
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            t[i][j] = m[i][0] * n[0][j] + m[i][1] * n[1][j] + m[i][2] * n[2][j] + m[i][3] * n[3][j];
        }
    }
    std::memcpy(r, t, sizeof t);
}

void guMtxCatL(Mtx* m, Mtx* n, Mtx* res) {
    float a[4][4], b[4][4], r[4][4];
    guMtxL2F(a, m);
    guMtxL2F(b, n);
    guMtxCatF(a, b, r);
    guMtxF2L(r, res);
}

// Treats the point as a row vector with w = 1, so row 3 holds the translation and guMtxCatF(m, n,
// r) applies m before n. The fourth column is not read and nothing is divided by w.
void guMtxXFMF(float mf[4][4], float x, float y, float z, float* ox, float* oy, float* oz) {
    *ox = mf[0][0] * x + mf[1][0] * y + mf[2][0] * z + mf[3][0];
    *oy = mf[0][1] * x + mf[1][1] * y + mf[2][1] * z + mf[3][1];
    *oz = mf[0][2] * x + mf[1][2] * y + mf[2][2] * z + mf[3][2];
}

// The vector must not have zero length: 1 / 0 is infinite, and infinity times 0 makes every
// component NaN.
void guNormalize(float* x, float* y, float* z) {
    const float m = 1.0f / sqrtf(*x * *x + *y * *y + *z * *z);
    *x *= m;
    *y *= m;
    *z *= m;
}

void guScaleF(float mf[4][4], float x, float y, float z) {
    guMtxIdentF(mf);
    mf[0][0] = x;
    mf[1][1] = y;
    mf[2][2] = z;
}

void guScale(Mtx* m, float x, float y, float z) {
    float mf[4][4];
    guScaleF(mf, x, y, z);
    guMtxF2L(mf, m);
}

void guTranslateF(float mf[4][4], float x, float y, float z) {
    guMtxIdentF(mf);
    mf[3][0] = x;
    mf[3][1] = y;
    mf[3][2] = z;
}

void guTranslate(Mtx* m, float x, float y, float z) {
    float mf[4][4];
    guTranslateF(mf, x, y, z);
    guMtxF2L(mf, m);
}

// Takes degrees and an axis of any nonzero length. For 90 degrees about z, mf[0][1] is about 1 and
// mf[1][0] about -1, so (1, 0, 0) turns to (0, 1, 0).
void guRotateF(float mf[4][4], float a, float x, float y, float z) {
    guNormalize(&x, &y, &z);
    a *= kDegToRadF;
    const float sine = console_trig::sinf(a);
    const float cosine = console_trig::cosf(a);
    float t = 1.0f - cosine;
    const float ab = x * y * t;
    const float bc = y * z * t;
    const float ca = z * x * t;
    guMtxIdentF(mf);
    // From here t holds the square of one axis component, so the three products that need 1 -
    // cosine must be computed above.
    t = x * x;
    mf[0][0] = t + cosine * (1.0f - t);
    mf[2][1] = bc - x * sine;
    mf[1][2] = bc + x * sine;
    t = y * y;
    mf[1][1] = t + cosine * (1.0f - t);
    mf[2][0] = ca + y * sine;
    mf[0][2] = ca - y * sine;
    t = z * z;
    mf[2][2] = t + cosine * (1.0f - t);
    mf[1][0] = ab - z * sine;
    mf[0][1] = ab + z * sine;
}

void guRotate(Mtx* m, float a, float x, float y, float z) {
    float mf[4][4];
    guRotateF(mf, a, x, y, z);
    guMtxF2L(mf, m);
}

// Equals a turn by r about x, then p about y, then h about z, for row vectors and angles in
// degrees.
void guRotateRPYF(float mf[4][4], float r, float p, float h) {
    r *= kDegToRadF;
    p *= kDegToRadF;
    h *= kDegToRadF;
    const float sr = console_trig::sinf(r), cr = console_trig::cosf(r);
    const float sp = console_trig::sinf(p), cp = console_trig::cosf(p);
    const float sh = console_trig::sinf(h), ch = console_trig::cosf(h);
    guMtxIdentF(mf);
    mf[0][0] = cp * ch;
    mf[0][1] = cp * sh;
    mf[0][2] = -sp;
    mf[1][0] = sr * sp * ch - cr * sh;
    mf[1][1] = sr * sp * sh + cr * ch;
    mf[1][2] = sr * cp;
    mf[2][0] = cr * sp * ch + sr * sh;
    mf[2][1] = cr * sp * sh - sr * ch;
    mf[2][2] = cr * cp;
}

void guRotateRPY(Mtx* m, float r, float p, float h) {
    float mf[4][4];
    guRotateRPYF(mf, r, p, h);
    guMtxF2L(mf, m);
}

void guOrthoF(float mf[4][4], float l, float r, float b, float t, float n, float f, float scale) {
    guMtxIdentF(mf);
    // Maps l..r, b..t and -n..-f to -1..1, so the two limits of each pair must differ. With l = 0
    // and r = 320, x is scaled by 1/160 and moved by -1: 0 goes to -1 and 320 to 1.
    mf[0][0] = 2.0f / (r - l);
    mf[1][1] = 2.0f / (t - b);
    mf[2][2] = -2.0f / (f - n);
    mf[3][0] = -(r + l) / (r - l);
    mf[3][1] = -(t + b) / (t - b);
    mf[3][2] = -(f + n) / (f - n);
    mf[3][3] = 1.0f;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // Scales all sixteen elements, w included, so the position after division by w stays
            // the same.
            mf[i][j] *= scale;
        }
    }
}

void guOrtho(Mtx* m, float l, float r, float b, float t, float n, float f, float scale) {
    float mf[4][4];
    guOrthoF(mf, l, r, b, t, n, f, scale);
    guMtxF2L(mf, m);
}

u16 guPerspectiveF(float mf[4][4], u16* perspNorm, float fovy, float aspect, float near, float far, float scale) {
    guMtxIdentF(mf);
    fovy = static_cast<float>(fovy * (3.1415926 / 180.0));
    const float cot = console_trig::cosf(fovy / 2) / console_trig::sinf(fovy / 2);
    mf[0][0] = cot / aspect;
    mf[1][1] = cot;
    mf[2][2] = (near + far) / (near - far);
    // Sets w to -z, as the view looks down negative z. A point at z = -near ends at depth -1 and
    // one at z = -far at 1.
    mf[2][3] = -1.0f;
    mf[3][2] = (2 * near * far) / (near - far);
    mf[3][3] = 0.0f;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            mf[i][j] *= scale;
        }
    }
    // A sum of 2 or less would give 65536 or more, too large for 16 bits, so it keeps 0xFFFF. Near
    // 10 and far 12800 give 131072 / 12810, cut to 10. A sum above 131072 would cut to 0 and is
    // raised to 1.
    u16 norm = 0xFFFF;
    if (near + far > 2.0f) {
        norm = static_cast<u16>((2.0 * 65536.0) / (near + far));
        if (norm == 0) {
            norm = 1;
        }
    }
    if (perspNorm != nullptr) {
        *perspNorm = norm;
    }
    return norm;
}

void guPerspective(Mtx* m, u16* perspNorm, float fovy, float aspect, float near, float far, float scale) {
    float mf[4][4];
    guPerspectiveF(mf, perspNorm, fovy, aspect, near, far, scale);
    guMtxF2L(mf, m);
}

void guLookAtReflectF(float mf[4][4], LookAt* l, float xEye, float yEye, float zEye, float xAt, float yAt,
                      float zAt, float xUp, float yUp, float zUp) {
    float xLook = xAt - xEye, yLook = yAt - yEye, zLook = zAt - zEye;
    // Negated: the look vector points from the target to the eye.
    float len = static_cast<float>(-1.0 / sqrtf(xLook * xLook + yLook * yLook + zLook * zLook));
    xLook *= len;
    yLook *= len;
    zLook *= len;

    // Up cross look gives the right axis. The eye must differ from the target and up must not be
    // parallel to the view line, or a length of 0 is divided by.
    float xRight = yUp * zLook - zUp * yLook;
    float yRight = zUp * xLook - xUp * zLook;
    float zRight = xUp * yLook - yUp * xLook;
    len = static_cast<float>(1.0 / sqrtf(xRight * xRight + yRight * yRight + zRight * zRight));
    xRight *= len;
    yRight *= len;
    zRight *= len;

    // Up is rebuilt from the other two axes, so the caller's vector need not be perpendicular to
    // the view.
    xUp = yLook * zRight - zLook * yRight;
    yUp = zLook * xRight - xLook * zRight;
    zUp = xLook * yRight - yLook * xRight;
    len = static_cast<float>(1.0 / sqrtf(xUp * xUp + yUp * yUp + zUp * zUp));
    xUp *= len;
    yUp *= len;
    zUp *= len;

    guMtxIdentF(mf);
    mf[0][0] = xRight;
    mf[1][0] = yRight;
    mf[2][0] = zRight;
    // Minus the eye's dot product with each axis, which brings the eye itself to the origin.
    mf[3][0] = -(xEye * xRight + yEye * yRight + zEye * zRight);
    mf[0][1] = xUp;
    mf[1][1] = yUp;
    mf[2][1] = zUp;
    mf[3][1] = -(xEye * xUp + yEye * yUp + zEye * zUp);
    mf[0][2] = xLook;
    mf[1][2] = yLook;
    mf[2][2] = zLook;
    mf[3][2] = -(xEye * xLook + yEye * yLook + zEye * zLook);
    mf[0][3] = 0.0f;
    mf[1][3] = 0.0f;
    mf[2][3] = 0.0f;
    mf[3][3] = 1.0f;

    if (l == nullptr) {
        return;
    }
    // An axis value of 1.0 scales to 128, one more than s8 holds, so it is capped at 127; -1.0
    // gives -128, which fits.
    auto dir = [](float v) {
        const float scaled = v * 128.0f;
        return static_cast<s8>(static_cast<int>(scaled < 127.0f ? scaled : 127.0f));
    };
    std::memset(l, 0, sizeof *l);
    l->l[0].l.dir[0] = dir(xRight);
    l->l[0].l.dir[1] = dir(yRight);
    l->l[0].l.dir[2] = dir(zRight);
    l->l[1].l.dir[0] = dir(xUp);
    l->l[1].l.dir[1] = dir(yUp);
    l->l[1].l.dir[2] = dir(zUp);
    l->l[1].l.col[1] = 0x80;
    l->l[1].l.colc[1] = 0x80;
}

void guLookAtReflect(Mtx* m, LookAt* l, float xEye, float yEye, float zEye, float xAt, float yAt, float zAt,
                     float xUp, float yUp, float zUp) {
    float mf[4][4];
    guLookAtReflectF(mf, l, xEye, yEye, zEye, xAt, yAt, zAt, xUp, yUp, zUp);
    guMtxF2L(mf, m);
}

}  // extern "C"

/*
 * Checks the matrix, projection, look-at and random-number helpers of libultra/gu.h against
 * results worked out by hand. Matrices are 4x4 for row vectors, so a translation sits in row 3 and
 * a product applies its left factor first. Float matrices are compared directly, while Mtx ones
 * are read as raw words or turned back with guMtxL2F. The random test needs the generator's start
 * seed untouched, since nothing resets it beforehand.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "libultra/gu.h"

namespace {

// A tolerance of 0 demands exact equality, which fixed-point and small whole-number results can
// meet.
void expect_near(float a[4][4], const float b[4][4], float tol, const char* what) {
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_NEAR(a[i][j], b[i][j], tol) << what << " [" << i << "][" << j << "]";
        }
    }
}

TEST(GuTest, FixedPointLayout) {
    Mtx m;
    guMtxIdent(&m);
    const u32* w = &m.m[0][0];
    // The integer halves of all sixteen elements come first, two to a word with the even column in
    // the high half: element [i][j] is in word 2 * i + j / 2, its fraction 8 words later. The one
    // of [1][1] is therefore the low half of word 2.
    const u32 ident[8] = {0x00010000u, 0, 0x00000001u, 0, 0, 0x00010000u, 0, 0x00000001u};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(w[i], ident[i]) << "integer word " << i;
        EXPECT_EQ(w[8 + i], 0u) << "fraction word " << i;
    }

    float mf[4][4] = {};
    mf[0][0] = -0.5f;   // integer half 0xFFFF, fraction 0x8000
    mf[0][1] = 1.75f;   // 0x0001, 0xC000
    mf[1][3] = -2.25f;  // 0xFFFD, 0xC000
    // Scaling by a power of two and back is exact, so this is 100 = 0x64, expected in the high
    // half of word 7.
    mf[3][2] = 100.0f / 65536.0f * 65536.0f;
    guMtxF2L(mf, &m);
    EXPECT_EQ(w[0], 0xFFFF0001u);
    EXPECT_EQ(w[8], 0x8000C000u);
    EXPECT_EQ(w[3], 0x0000FFFDu);
    EXPECT_EQ(w[11], 0x0000C000u);
    EXPECT_EQ(w[7], 0x00640000u);

    float back[4][4];
    guMtxL2F(back, &m);
    // Each value is a multiple of 1/65536, so nothing is lost on the way there and back.
    expect_near(back, mf, 0.0f, "round trip");

    // Truncation toward zero: -1/65536 * 0.75 becomes 0, not -1.
    mf[0][0] = -0.75f / 65536.0f;
    guMtxF2L(mf, &m);
    EXPECT_EQ(w[0] >> 16, 0u);
    EXPECT_EQ(w[8] >> 16, 0u);

    // An element beyond the 16.16 range keeps its sign at the range's end; not-a-number is 0.
    mf[0][0] = 40000.0f;
    mf[0][1] = -40000.0f;
    mf[0][2] = std::nanf("");
    mf[0][3] = 0.0f;
    guMtxF2L(mf, &m);
    // 40000 stops at 0x7FFFFFFF and -40000 at 0x80000000: the integer halves share word 0, the
    // fractions FFFF and 0000 share word 8.
    EXPECT_EQ(w[0], 0x7FFF8000u);
    EXPECT_EQ(w[8], 0xFFFF0000u);
    EXPECT_EQ(w[1], 0u);
    EXPECT_EQ(w[9], 0u);
}

TEST(GuTest, ConcatenationMayWriteIntoAnInput) {
    float t[4][4], s[4][4], r[4][4], want[4][4];
    guTranslateF(t, 1, 2, 3);
    guScaleF(s, 2, 3, 4);
    guMtxCatF(t, s, r);
    // Row vectors: translate, then scale; the translation row is scaled.
    guMtxIdentF(want);
    want[0][0] = 2;
    want[1][1] = 3;
    want[2][2] = 4;
    want[3][0] = 2;
    want[3][1] = 6;
    want[3][2] = 12;
    expect_near(r, want, 0, "t x s");
    // The result goes over the first factor, so a product stored straight into its destination
    // would go on reading elements it had already changed.
    guMtxCatF(t, s, t);
    expect_near(t, want, 0, "in place");

    float x, y, z;
    // The point is scaled, then moved by the translation row: 1 * 2 + 2 = 4, 1 * 3 + 6 = 9, 1 * 4
    // + 12 = 16.
    guMtxXFMF(r, 1, 1, 1, &x, &y, &z);
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y, 9);
    EXPECT_EQ(z, 16);

    Mtx a, b, c;
    guTranslate(&a, 1, 2, 3);
    guScale(&b, 2, 3, 4);
    guMtxCatL(&a, &b, &c);
    float cf[4][4];
    guMtxL2F(cf, &c);
    expect_near(cf, want, 0, "fixed point");
}

TEST(GuTest, Rotations) {
    float mf[4][4];
    guRotateF(mf, 90, 0, 0, 5);  // the axis is normalised
    float x, y, z;
    guMtxXFMF(mf, 1, 0, 0, &x, &y, &z);
    EXPECT_NEAR(x, 0, 1e-6);
    EXPECT_NEAR(y, 1, 1e-6);
    EXPECT_NEAR(z, 0, 1e-6);

    // A rotation about an oblique axis keeps the axis and is orthonormal.
    guRotateF(mf, 37, 1, 2, 3);
    const float n = std::sqrt(14.0f);
    guMtxXFMF(mf, 1 / n, 2 / n, 3 / n, &x, &y, &z);
    EXPECT_NEAR(x, 1 / n, 1e-6);
    EXPECT_NEAR(y, 2 / n, 1e-6);
    EXPECT_NEAR(z, 3 / n, 1e-6);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const float dot = mf[i][0] * mf[j][0] + mf[i][1] * mf[j][1] + mf[i][2] * mf[j][2];
            EXPECT_NEAR(dot, i == j ? 1 : 0, 1e-6) << i << j;
        }
    }

    guRotateRPYF(mf, 0, 0, 90);  // heading only: x goes to y
    guMtxXFMF(mf, 1, 0, 0, &x, &y, &z);
    EXPECT_NEAR(y, 1, 1e-6);
    guRotateRPYF(mf, 30, 40, 50);
    const float r = 30 * 0.017453292f, p = 40 * 0.017453292f, h = 50 * 0.017453292f;
    EXPECT_NEAR(mf[0][2], -std::sin(p), 1e-6);
    EXPECT_NEAR(mf[1][2], std::sin(r) * std::cos(p), 1e-6);
    EXPECT_NEAR(mf[2][0], std::cos(r) * std::sin(p) * std::cos(h) + std::sin(r) * std::sin(h), 1e-6);
    EXPECT_EQ(mf[3][3], 1.0f);
}

TEST(GuTest, Projections) {
    float mf[4][4];
    u16 norm = 0;
    // The norm fits 2 * 65536 / (near + far), cut to a whole number: 131072 / 1010 = 129.8 gives
    // 129. A sum of 2 would give 65536, one more than a u16 holds, so 65535 is expected below.
    EXPECT_EQ(guPerspectiveF(mf, &norm, 60, 4.0f / 3.0f, 10, 1000, 1), 129) << "the value stored is also answered";
    EXPECT_EQ(norm, 129);
    const double k = 1.0 / std::tan(30.0 * 3.14159265358979 / 180.0);
    EXPECT_NEAR(mf[1][1], k, 1e-5);
    EXPECT_NEAR(mf[0][0], k * 3 / 4, 1e-5);
    EXPECT_NEAR(mf[2][2], 1010.0 / -990.0, 1e-6);
    EXPECT_EQ(mf[2][3], -1.0f);
    EXPECT_NEAR(mf[3][2], 2 * 10 * 1000 / -990.0, 1e-3);
    EXPECT_EQ(mf[3][3], 0.0f);
    EXPECT_EQ(guPerspectiveF(mf, &norm, 60, 1, 0.5f, 1.5f, 1), 65535);
    EXPECT_EQ(norm, 65535);
    EXPECT_EQ(guPerspectiveF(mf, &norm, 60, 1, 1, 200000, 1), 1);
    EXPECT_EQ(norm, 1) << "a value that truncates to 0 becomes 1";
    EXPECT_EQ(guPerspectiveF(mf, nullptr, 60, 1, 10, 100, 2), 1191) << "a null pointer is allowed, the value still answered";
    // The last argument scales the whole matrix, so the usual -1 here becomes -2.
    EXPECT_EQ(mf[2][3], -2.0f);

    guOrthoF(mf, -160, 160, -120, 120, 1, 11, 2);
    EXPECT_FLOAT_EQ(mf[0][0], 2 * 2.0f / 320);
    EXPECT_FLOAT_EQ(mf[1][1], 2 * 2.0f / 240);
    EXPECT_FLOAT_EQ(mf[2][2], 2 * -2.0f / 10);
    EXPECT_FLOAT_EQ(mf[3][2], 2 * -12.0f / 10);
    EXPECT_FLOAT_EQ(mf[3][3], 2.0f);
}

TEST(GuTest, LookAtReflect) {
    float mf[4][4];
    LookAt la;
    // Eye on +z looking at the origin, up +y: right is +x, up' is +y, look (towards the eye) +z.
    guLookAtReflectF(mf, &la, 0, 0, 10, 0, 0, 0, 0, 1, 0);
    const float want[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, -10, 1}};
    expect_near(mf, want, 1e-6f, "view");
    EXPECT_EQ(la.l[0].l.dir[0], 127) << "1.0 becomes 127, not 128";
    EXPECT_EQ(la.l[0].l.dir[1], 0);
    EXPECT_EQ(la.l[1].l.dir[1], 127);
    EXPECT_EQ(la.l[0].l.col[0] | la.l[0].l.col[1] | la.l[0].l.col[2], 0);
    EXPECT_EQ(la.l[1].l.col[1], 0x80);
    EXPECT_EQ(la.l[1].l.colc[1], 0x80);
    EXPECT_EQ(la.l[1].l.col[0], 0);

    guLookAtReflectF(mf, &la, 10, 0, 0, 0, 0, 0, 0, 1, 0);  // eye on +x: right is -z
    // -1.0 becomes -128, which a signed byte can hold, while +1.0 has to stop at 127.
    EXPECT_EQ(la.l[0].l.dir[2], -128);
    EXPECT_NEAR(mf[3][2], -10, 1e-5);
}

}  // namespace

namespace {

// The generator from the start seed, then from chosen seeds; the seed helpers read and replace it.
TEST(GuRandomTest, SequenceAndSeeds) {
    EXPECT_EQ(gu_random_get_seed(), 0x0A6B99CDu);
    EXPECT_EQ(guRandom(), 992786854u);
    EXPECT_EQ(guRandom(), 379911887u);
    EXPECT_EQ(guRandom(), 479635344u);
    EXPECT_EQ(gu_random_get_seed(), 479635344u);
    // The expected values satisfy (4s + 2) * (4s + 3) in 32 bits, divided by 4: seed 1 gives 6 * 7
    // = 42 and so 10, and the largest seed wraps round to 2 and so 0.
    const struct {
        u32 seed, next;
    } cases[] = {{0, 1}, {1, 10}, {0xFFFFFFFFu, 0}};
    for (const auto& c : cases) {
        gu_random_set_seed(c.seed);
        EXPECT_EQ(guRandom(), c.next) << c.seed;
        EXPECT_EQ(gu_random_get_seed(), c.next) << c.seed;
    }
}

}  // namespace

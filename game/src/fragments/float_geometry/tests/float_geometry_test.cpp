// fragment65's geometry: the rotation (a zero axis unnormalised), the look-along matrix (vertical
// directions give the identity), rolling a ball, the shadow projection (parallel and on zeros),
// normalising and the 2D lines; and its three factors from the synthetic image.
#include <gtest/gtest.h>

#include <cmath>

#include "fragments/float_geometry/float_geometry.h"
#include "game_link.h"
#include "kernel/heap.h"
#include "testing/MiniGameHarness.h"

namespace {

constexpr float kPi = 3.14159265f;

// The factors are globals that an image load would fill, so the fixture sets them by hand. With
// both angle factors at 1 the tests can pass plain radians.
class GeometryTest : public ::testing::Test {
protected:
    void SetUp() override {
        gGeomAngleFactor = 1;
        gGeomRollFactor = 1;
        gGeomMinProjection = 1e-6f;
    }
    void TearDown() override { gGeomAngleFactor = gGeomRollFactor = gGeomMinProjection = 0; }
};

// p x m for a row vector.
void Apply(const MtxF m, const float p[3], float out[3]) {
    for (int j = 0; j < 3; j++) {
        // The point's fourth component is taken as 1, so row 3 is added in full. The fourth column
        // is not read.
        out[j] = p[0] * m[0][j] + p[1] * m[1][j] + p[2] * m[2][j] + m[3][j];
    }
}

TEST_F(GeometryTest, Rotations) {
    MtxF m;
    fragment65(m, kPi / 2, 0, 0, 3);  // the axis normalised
    // The turn is about +z, which carries +x to +y under the row-vector rule; a transposed matrix
    // would give -1 here.
    const float x[3] = {1, 0, 0};
    float out[3];
    Apply(m, x, out);
    EXPECT_NEAR(out[1], 1, 1e-6);
    fragment65(m, 0.5f, 0, 0, 0);  // a zero axis: cos on the diagonal, 0 elsewhere
    EXPECT_NEAR(m[0][0], std::cos(0.5f), 1e-6);
    EXPECT_NEAR(m[1][1], std::cos(0.5f), 1e-6);
    EXPECT_EQ(m[0][1], 0);
    EXPECT_EQ(m[3][3], 1);
    Mtx_FromDirectionRoll(m, 0.3f, 0, -2, 0);
    for (int i = 0; i < 4; i++) {
        for (int j = 0; j < 4; j++) {
            EXPECT_EQ(m[i][j], i == j ? 1 : 0) << "vertical: the identity";
        }
    }
    // Direction +z without roll: o is 1, so row 0 is (-1, 0, 0) and row 2 is (0, 0, -1).
    Mtx_FromDirectionRoll(m, 0, 0, 0, 5);
    EXPECT_NEAR(m[2][2], -1, 1e-6) << "row 2 against the direction";
    EXPECT_NEAR(m[0][1], 0, 1e-6) << "row 0 horizontal";
}

TEST_F(GeometryTest, RollingABall) {
    MtxF m;
    Mtx_Identity(m);
    // A translation is needed to show that the turn is applied to row 3 as well as to the three
    // axes.
    m[3][0] = 7;
    const float up[3] = {0, 4, 0};
    EXPECT_EQ(Mtx_RollByDisplacement(m, up), 0);
    EXPECT_EQ(m[0][0], 1) << "a vertical displacement changes nothing";
    // h is pi/2 and the axis (0, 0, -pi/2) normalises to -z, so m[1][0] = 1 and the turn maps +x
    // to -y. That takes the translation (7, 0, 0) to (0, -7, 0).
    const float along_x[3] = {kPi / 2, 0, 0};  // a quarter turn about -z
    EXPECT_NEAR(Mtx_RollByDisplacement(m, along_x), 1, 1e-6);
    EXPECT_NEAR(m[1][0], 1, 1e-6) << "the top rolls forward";
    EXPECT_NEAR(m[3][1], -7, 1e-5) << "the translation row turned too";
}

TEST_F(GeometryTest, TheShadowProjection) {
    MtxF m;
    // q is -1 and the plane's offset is 5, so m[1][1] = 1 - 1 = 0 and m[3][1] = 5: any height
    // becomes 5 while x and z pass through.
    const float down[3] = {0, -1, 0}, on[3] = {0, 5, 0}, normal[3] = {0, 1, 0};
    EXPECT_EQ(Mtx_PlanarProjection(m, down, on, normal), 0);
    const float p[3] = {3, 20, -4};
    float out[3];
    Apply(m, p, out);
    EXPECT_NEAR(out[0], 3, 1e-5);
    EXPECT_NEAR(out[1], 5, 1e-5);
    EXPECT_NEAR(out[2], -4, 1e-5);
    const float sideways[3] = {1, 0, 0};
    EXPECT_EQ(Mtx_PlanarProjection(m, sideways, on, normal), 1);
    EXPECT_EQ(m[1][1], 1);
    // The threshold is now 0 and q * q >= 0 holds even for q = 0, which leaves the explicit zero
    // test to catch it. The fixture's own later call merely stores the zeros again.
    TearDown();  // no data: a parallel direction still gives the identity, not a division by 0
    EXPECT_EQ(Mtx_PlanarProjection(m, sideways, on, normal), 1);
    EXPECT_EQ(m[0][0], 1);
}

TEST_F(GeometryTest, NormalisingAndLines) {
    float x = 3, y = 4, z = 0;
    EXPECT_EQ(Vec3f_NormalizeParts(&x, &y, &z), 5);
    EXPECT_NEAR(x, 0.6f, 1e-6);
    x = 0, y = 0;
    EXPECT_EQ(Vec2f_Normalize(&x, &y), 0);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    const float p0[2] = {1, 1}, p1[2] = {4, 2};
    float out[2];
    EXPECT_EQ(Vec2f_EdgePerpendicular(out, p0, p1), 3);
    EXPECT_EQ(out[0], -1);
    EXPECT_EQ(out[1], 3);
    // The lines are the x axis and the vertical through x = 2. The cross products are 0 and 1, so
    // t = -3 / -1 = 3 and s = 2 / 1 = 2.
    const float a[2] = {0, 0}, u[2] = {1, 0}, b[2] = {2, -3}, v[2] = {0, 1};
    // -9 is no solution of either case, so a stray write in the parallel case would show.
    float s = -9, t = -9;
    EXPECT_EQ(Vec2f_IntersectLines(a, u, &s, b, v, &t), 1);
    EXPECT_NEAR(s, 2, 1e-6);
    EXPECT_NEAR(t, 3, 1e-6);
    s = t = -9;
    EXPECT_EQ(Vec2f_IntersectLines(a, u, &s, b, u, &t), 0);
    EXPECT_EQ(s, -9) << "parallel: untouched";
    EXPECT_EQ(t, -9);
    const float p[2] = {1, 5}, zero[2] = {0, 0};
    float distance = 0;
    // e starts as (-1, -5); k = 1 removes the part along x and leaves (0, -5), of length 5.
    EXPECT_EQ(Vec2f_ClosestPointOnLine(p, a, u, out, &distance), 5);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], -5);
    // With no direction to project on, e stays the vector to a, (-1, -5), whose length is the root
    // of 26.
    EXPECT_NEAR(Vec2f_ClosestPointOnLine(p, a, zero, out, &distance), std::sqrt(26.0f), 1e-5) << "to a";
}

class GeometryFragment : public Testing::ScreenTest {};

TEST_F(GeometryFragment, ItsFactorsComeFromTheImage) {
    SynthCart::Cart cart = Testing::MiniGameCart();
    LoadCart(cart);
    // Static, so that the lambda can write it without a capture. The values are copied before the
    // region is popped, and the checks then do not depend on the overlay staying loaded.
    static float factors[3];
    ASSERT_TRUE(RunOnGame([] {
        Heap_PushRegion(HeapTag("zmgm"));
        Testing::LoadFragment(kLinkRange_fragment65);
        factors[0] = gGeomAngleFactor;
        factors[1] = gGeomRollFactor;
        factors[2] = gGeomMinProjection;
        Heap_PopRegion(HeapTag("zmgm"));
    }));
    EXPECT_EQ(factors[0], 1.0f);
    EXPECT_EQ(factors[1], 1.0f);
    EXPECT_EQ(factors[2], 1e-6f);
}

}  // namespace

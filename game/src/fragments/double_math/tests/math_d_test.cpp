// fragment48's math: the arctangent against the host's on a grid, the wrap (and no wrap without
// data), lengths below the epsilon, quaternions (identity, integration, rotation, the matrix, the
// zero quaternion), and its constants lifted from the synthetic image at the tests' addresses.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fragments/double_math/math_d.h"
#include "game_link.h"
#include "kernel/heap.h"
#include "testing/MiniGameHarness.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

class MathDTest : public ::testing::Test {
protected:
    void SetUp() override {
        gMathDWrap[0] = -kPi;
        gMathDWrap[1] = kPi;
        gMathDWrap[2] = 2 * kPi;
        gMathDEpsilon = 1e-12;
        gMathDTurns[0] = kPi / 2;
        gMathDTurns[1] = kPi;
        gMathDTurns[2] = kPi / 2;
    }
    void TearDown() override {
        for (double& v : gMathDWrap) {
            v = 0;
        }
        gMathDEpsilon = 0;
        for (double& v : gMathDTurns) {
            v = 0;
        }
    }
};

TEST_F(MathDTest, TheArctangentAgainstTheHostsOnAGrid) {
    EXPECT_EQ(MathD_Atan2(0, 0), 0);
    EXPECT_EQ(MathD_Atan2(1, 0), kPi / 2);
    EXPECT_EQ(MathD_Atan2(-3, 0), -kPi / 2);
    for (int i = -20; i <= 20; i++) {
        for (int j = -20; j <= 20; j++) {
            if (i == 0 && j == 0) {
                continue;
            }
            const double y = i * 0.37, x = j * 0.41;
            double d = MathD_Atan2(y, x) - std::atan2(y, x);
            d -= 2 * kPi * std::round(d / (2 * kPi));  // -pi and pi are one angle
            EXPECT_NEAR(d, 0, 1e-9) << y << " " << x;
        }
    }
    EXPECT_EQ(MathD_CosToAngle(1.5), 0);
    EXPECT_EQ(MathD_CosToAngle(1), 0);
    EXPECT_EQ(MathD_CosToAngle(-1), kPi / 2) << "the end value";
    EXPECT_NEAR(MathD_CosToAngle(0.5), -std::asin(0.5), 1e-6);
}

TEST_F(MathDTest, TheWrap) {
    struct Case {
        double x, wrapped;
    } cases[] = {{7, 7 - 2 * kPi}, {-7, -7 + 2 * kPi}, {1, 1}, {kPi, kPi}, {20 * kPi + 0.5, 0.5}};
    for (const Case& c : cases) {
        EXPECT_NEAR(fragment48(c.x), c.wrapped, 1e-9) << c.x;
        EXPECT_NEAR(MathD_WrapAnglePair(c.x, 99), c.wrapped, 1e-9);
    }
    const double huge = fragment48(1e300);
    EXPECT_GT(huge, -kPi);
    EXPECT_LT(huge, kPi);
    EXPECT_TRUE(std::isinf(fragment48(std::numeric_limits<double>::infinity())));
    EXPECT_TRUE(std::isnan(fragment48(std::nan(""))));
    TearDown();  // no data: no period, nothing wraps
    EXPECT_EQ(fragment48(7), 7);
    EXPECT_EQ(MathD_Atan2(1, 0), 0) << "no quarter turn without data";
    struct Step {
        double a, target, step, out;
    } steps[] = {{0, 10, 3, 3}, {10, 0, 3, 7}, {9, 10, 3, 10}, {11, 10, 3, 10}};
    for (const Step& s : steps) {
        EXPECT_EQ(MathD_StepToward(s.a, s.target, s.step), s.out);
    }
}

TEST_F(MathDTest, VectorsAndLengthsBelowTheEpsilon) {
    const Vec3d a{3, 4, 0}, u{0, 1, 0};
    Vec3d out, along, across;
    EXPECT_EQ(Vec3d_Length(&a), 5);
    Vec3d_SetLength(&out, &a, 10);
    EXPECT_NEAR(out.x, 6, 1e-6);
    const Vec3d tiny{1e-7, 0, 0};  // |a|^2 = 1e-14, below 1e-12
    Vec3d_SetLength(&out, &tiny, 10);
    EXPECT_EQ(out.x, 0);
    EXPECT_EQ(Vec3d_Decompose(&a, &u, &along, &across), 4);
    EXPECT_EQ(along.y, 4);
    EXPECT_EQ(across.x, 3);
    EXPECT_EQ(across.y, 0);
    Vec3d_Reject(&out, &a, &u);
    EXPECT_EQ(out.y, 0);
    PlaneD plane;
    PlaneD_Set(&plane, 0, 1, 0, 2);
    EXPECT_EQ(PlaneD_Distance(&plane, &a), 2);
    PlaneD_ProjectPoint(&plane, &a, &out);
    EXPECT_EQ(out.y, 2);
    float f[3];
    Vec3d_ToFloat(f, &a);
    EXPECT_EQ(f[1], 4.0f);
}

TEST_F(MathDTest, Quaternions) {
    QuatD id, q, r;
    QuatD_Identity(&id);
    QuatD_Set(&q, 0.5, 0.5, -0.5, 0.5);
    QuatD_Mul(&r, &id, &q);
    EXPECT_EQ(r.w, q.w);
    EXPECT_EQ(r.z, q.z);
    QuatD_Mul(&r, &q, &id);
    EXPECT_EQ(r.y, q.y);
    // A quarter turn about z takes x to y; its matrix does the same to a row vector.
    const Vec3d z{0, 0, 1}, x{1, 0, 0};
    Vec3d v;
    QuatD_FromAxisAngle(&q, &z, kPi / 2);
    QuatD_RotateVec(&v, &x, &q);
    EXPECT_NEAR(v.x, 0, 1e-6);
    EXPECT_NEAR(v.y, 1, 1e-6);
    float m[4][4];
    QuatD_ToMatrix(&q, m);
    EXPECT_NEAR(m[0][1], 1, 1e-6) << "row 0 is where x goes";
    Vec3d axis;
    QuatD_GetAxisX(&q, &axis);
    EXPECT_NEAR(axis.y, 1, 1e-6);
    QuatD_InverseRotateVec(&v, &v, &q);
    EXPECT_NEAR(v.x, 1, 1e-6);
    // Integrating by a rotation vector turns on the body's side; a zero vector changes nothing.
    QuatD_Identity(&r);
    const Vec3d spin{0, 0, kPi / 2};
    QuatD_Integrate(&r, &spin);
    EXPECT_NEAR(r.w, q.w, 1e-6);
    EXPECT_NEAR(r.z, q.z, 1e-6);
    const QuatD before = r;
    const Vec3d zero{0, 0, 0};
    QuatD_Integrate(&r, &zero);
    EXPECT_EQ(r.w, before.w);
    EXPECT_EQ(r.z, before.z);
    // A zero quaternion normalises and inverts to the identity; lerp is component by component.
    QuatD_Set(&q, 0, 0, 0, 0);
    QuatD_Normalize(&r, &q);
    EXPECT_EQ(r.w, 1);
    QuatD_Invert(&r, &q);
    EXPECT_EQ(r.w, 1);
    QuatD_Lerp(&r, &id, &q, 0.25);
    EXPECT_EQ(r.w, 0.75);
    QuatD_FromEuler(&r, 0, 0, kPi / 2);
    EXPECT_NEAR(r.z, std::sin(kPi / 4), 1e-6);
    // From one vector to itself: no turn.
    QuatD_FromToFull(&r, &x, &x);
    EXPECT_NEAR(r.w, 1, 1e-6);
}

class MathDFragment : public Testing::ScreenTest {};

TEST_F(MathDFragment, ItsConstantsComeFromTheImage) {
    SynthCart::Cart cart = Testing::MiniGameCart();
    LoadCart(cart);
    static double wrap[3], turns[3], gravity;
    static float depth, bounds[2];
    ASSERT_TRUE(RunOnGame([] {
        Heap_PushRegion(HeapTag("zmgm"));
        Testing::LoadFragment(kLinkRange_fragment48);
        std::copy(gMathDWrap, gMathDWrap + 3, wrap);
        std::copy(gMathDTurns, gMathDTurns + 3, turns);
        gravity = gMgDieGravity[1];
        depth = gMgCamDepth;
        bounds[0] = gMgCamPanBounds[0];
        bounds[1] = gMgCamPanBounds[1];
        Heap_PopRegion(HeapTag("zmgm"));
    }));
    EXPECT_EQ(wrap[1], kPi);
    EXPECT_EQ(wrap[2], 2 * kPi);
    EXPECT_EQ(turns[0], kPi / 2);
    EXPECT_EQ(gravity, -2);
    EXPECT_EQ(depth, 511.0f);
    EXPECT_EQ(bounds[0], -127.0f);
    EXPECT_EQ(bounds[1], 127.0f);
}

}  // namespace

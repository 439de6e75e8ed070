// fragment48's rigid bodies and the physics die: a body at rest stays, a point leaving a wall gets
// no impulse even behind it, a point entering one is pushed back out, the die's throw always
// lands on a face 1-6, it falls into the synthetic box without passing its floor, and without
// the data's walls and gravity it moves on its first velocity only.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "fragments/double_math/rigid_body.h"
#include "game_link.h"
#include "graphics/screen.h"
#include "libultra/gu.h"

namespace {

class RigidBodyTest : public ::testing::Test {
protected:
    void SetUp() override {
        ForgetDieData();  // a test that loaded fragment48 left its image's walls and gravity
        gMathDEpsilon = 1e-12;
        gRigidContactFactor = 0.1;
        saved_ = gScreenCurrent;
        screen_.last_frame_retraces = 2;
        gScreenCurrent = &screen_;
        const Vec3d cube{500, 500, 500};
        RigidBodyD_SetBox(&props_, 10, &cube);
    }
    void TearDown() override {
        gScreenCurrent = saved_;
        gMathDEpsilon = 0;
        gRigidContactFactor = 0;
        ForgetDieData();
    }
    static void ForgetDieData() {
        std::memset(gMgDieWalls, 0, sizeof gMgDieWalls);
        std::memset(gMgDieGravity, 0, sizeof gMgDieGravity);
        std::memset(gMgDieFaces, 0, sizeof gMgDieFaces);
    }
    // The die as its set-up makes it, without the model and the scene.
    void MakeDie() {
        std::memset(&die_, 0, sizeof die_);
        RigidBodyD_SetBox(&die_.props, 10, &kCube);
        MgPhysDie_Reset(&die_);
        for (int i = 0; i < 5; i++) {
            const double* w = &gMgDieWalls[4 * i];
            PlaneD_Set(&die_.walls[i].plane, w[0], w[1], w[2], w[3]);
            die_.walls[i].restitution = 0.9;
            die_.walls[i].friction = i == 0 ? 0.4 : 0;
        }
    }
    static constexpr Vec3d kCube{500, 500, 500};
    RigidBodyProps props_{};
    ScreenContext screen_{};
    ScreenContext* saved_ = nullptr;
    MgPhysDie die_{};
};

TEST_F(RigidBodyTest, ABodyAtRestStays) {
    EXPECT_NEAR(props_.ixx, (500.0 * 500 + 500 * 500) * 10 / 12, 1e-6);
    RigidBodyD body;
    const Vec3d at{1, 2, 3}, none{0, 0, 0};
    RigidBodyD_Init(&body, &props_, &at);
    RigidBodyD_Step(&body, &none, 0.2);
    EXPECT_EQ(body.position.x, 1);
    EXPECT_EQ(body.position.z, 3);
    EXPECT_EQ(body.orientation.w, 1);
    EXPECT_EQ(body.orientation.x, 0);
}

TEST_F(RigidBodyTest, WallContacts) {
    RigidBodyD body;
    const Vec3d at{0, -10, 0};  // behind the floor
    RigidBodyD_Init(&body, &props_, &at);
    PlaneD floor;
    PlaneD_Set(&floor, 0, 1, 0, 0);
    const Vec3d point{0, 0, 0};
    Vec3d_Set(&body.velocity, 0, 5, 0);  // leaving it
    RigidBodyD_CollidePoint(&body, &point, &floor, 0.5, 0.4, 0.2);
    EXPECT_EQ(body.velocity.y, 5) << "no impulse";
    EXPECT_EQ(body.angular_velocity.x, 0);
    Vec3d_Set(&body.velocity, 1, -5, 0);  // entering it
    RigidBodyD_CollidePoint(&body, &point, &floor, 0.5, 0.4, 0.2);
    EXPECT_GT(body.velocity.y, 0) << "pushed back out";
    EXPECT_LT(body.velocity.x, 1) << "friction along the tangent";
    RigidBodyProps none{};
    RigidBodyD_Init(&body, &none, &at);
    Vec3d_Set(&body.velocity, 0, -5, 0);
    RigidBodyD_CollidePoint(&body, &point, &floor, 0.5, 0.4, 0.2);
    const Vec3d gravity{0, -2, 0};
    RigidBodyD_Step(&body, &gravity, 0.2);
    EXPECT_TRUE(std::isfinite(body.velocity.y)) << "no mass properties: nothing divided by 0";
    EXPECT_TRUE(std::isfinite(body.angular_velocity.x));
}

TEST_F(RigidBodyTest, TheDieAlwaysLandsOnAFace) {
    MakeDie();
    for (uint32_t seed = 1; seed <= 500; seed++) {
        gu_random_set_seed(seed * 2654435761u);
        MgPhysDie_Roll(&die_, 1);
        ASSERT_GE(MgPhysDie_GetFace(&die_), 1) << seed;
        ASSERT_LE(MgPhysDie_GetFace(&die_), 6) << seed;
    }
    MgPhysDie_Roll(&die_, 2);
    EXPECT_EQ(MgPhysDie_GetFace(&die_), -1);
    MgPhysDie_SetFace(&die_, 1);
    EXPECT_EQ(die_.body.orientation.w, 1);
}

// The synthetic box: the floor at y 0, walls 1,500 from the centre, gravity (0, -2, 0).
TEST_F(RigidBodyTest, TheDieFallsIntoTheBox) {
    const double walls[20] = {0, 1, 0, 0, 1, 0, 0, -1500, -1, 0, 0, -1500, 0, 0, 1, -1500, 0, 0, -1, -1500};
    std::memcpy(gMgDieWalls, walls, sizeof walls);
    gMgDieGravity[1] = -2;
    for (int i = 0; i < 3; i++) {
        gMgDieFaces[3 * i + 1] = 1;
    }
    MakeDie();
    double lowest = 1e9;
    for (int frame = 0; frame < 300; frame++) {
        MgPhysDie_Roll(&die_, 0);
        lowest = std::min(lowest, die_.body.position.y);
        ASSERT_TRUE(std::isfinite(die_.body.position.y)) << frame;
    }
    EXPECT_LT(die_.body.position.y, 1500) << "it fell";
    EXPECT_GT(lowest, -250) << "and did not pass through the floor (half its size)";
    EXPECT_LT(std::fabs(die_.body.position.x), 1500);
    EXPECT_EQ(die_.models[0].node.option & 0x10, 0x10) << "drawn with the body's matrix";
    EXPECT_EQ(float(die_.body.position.y), die_.models[1].matrix[3][1]);
}

TEST_F(RigidBodyTest, WithoutTheDataTheDieMovesOnItsFirstVelocity) {
    MakeDie();
    MgPhysDie_Roll(&die_, 0);
    const double dt = 2.0 * 60 / 60 / 10;
    EXPECT_NEAR(die_.body.position.z, 1.3 * dt * 10, 1e-9);
    EXPECT_NEAR(die_.body.position.y, 2000 + 0.2 * dt * 10, 1e-9);
}

}  // namespace

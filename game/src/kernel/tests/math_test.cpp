#include "kernel_testing.h"

#include <cstring>
#include <limits>

#include "kernel/game_math.h"
#include "libultra/gu.h"
#include "resident_data.h"

using namespace KernelTesting;

namespace {

class MathTest : public ::testing::Test {
protected:
    void SetUp() override {
        FakeCart cart;
        ResidentWriter(cart).ArctanTable();
        cart.Load();
        InstallGameTables();
    }
};

uint32_t Bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, 4);
    return b;
}

// The lifted table is the one the overlay placed; every octant folds onto it as the table says.
TEST_F(MathTest, Atan2Octants) {
    ASSERT_EQ(ArctanTable[1024], 0x2000);
    const uint32_t half = ArctanTable[512];
    ASSERT_NE(half, 0u);
    const struct {
        float a, b;
        uint32_t expected;
    } cases[] = {
        {1, 0.5f, half},                     // b >= 0, a >= b
        {0.5f, 1, 0x4000 - half},            // b >= 0, a < b
        {-0.5f, 1, 0x4000 + half},           // a < 0, b > -a
        {-1, 0.5f, 0x8000 - half},           // a < 0, b <= -a
        {-1, -0.5f, 0x8000 + half},          // b < 0, a <= b
        {-0.5f, -1, 0xC000 - half},          // b < 0, a > b
        {0.5f, -1, 0xC000 + half},           // a >= 0, -b > a
        {1, -0.5f, (0x10000 - half) & 0xFFFF},  // a >= 0, -b <= a
        {1, 0, 0},
        {0, 1, 0x4000},
        {-1, 0, 0x8000},
        {0, -1, 0xC000},
        {1, 1, 0x2000},
        {-1, -1, 0xA000},
        {0, 0, ArctanTable[0]},
        {-0.0f, 1, 0x4000},
        {1, -0.0f, 0},
        {-0.0f, -0.0f, ArctanTable[0]},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Math_Atan2(c.a, c.b), c.expected) << c.a << ", " << c.b;
    }
    EXPECT_EQ(Math_AtanRatio(0.3f, 0), ArctanTable[0]);
    EXPECT_EQ(Math_AtanRatio(0.3f, -0.0f), ArctanTable[0]);
    EXPECT_EQ(Math_AtanRatio(1, 2), half);
    EXPECT_EQ(Math_AtanRatio(1, 1), 0x2000);
    // Undefined ratios (a position gone to NaN or infinity) read entry 0, not outside the table.
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(Math_Atan2(nan, 1), 0x8000 - ArctanTable[0]);
    EXPECT_EQ(Math_Atan2(inf, inf), ArctanTable[0]);
    EXPECT_EQ(Math_AtanRatio(nan, 1), ArctanTable[0]);
}

TEST_F(MathTest, AbsFloatAndResidentQuery) {
    EXPECT_EQ(Bits(Math_AbsFloat(-0.0f)), 0u);
    EXPECT_EQ(Math_AbsFloat(-2.5f), 2.5f);
    EXPECT_EQ(Bits(Math_AbsFloat(-__builtin_nanf(""))), Bits(__builtin_nanf("")));
    EXPECT_EQ(func_8000B690(), 0);
}

// The draws take the generator's low half; the unit float's largest value is 65535/65536.
TEST_F(MathTest, Draws) {
    gu_random_set_seed(0x0A6B99CDu);
    EXPECT_EQ(Rand_GetU16(), 992786854u & 0xFFFF);
    EXPECT_EQ(Rand_GetUnitFloat(), float(379911887u & 0xFFFF) / 65536.0f);
    uint32_t seed = 0;
    for (;; seed++) {
        gu_random_set_seed(seed);
        if ((guRandom() & 0xFFFF) == 0xFFFF) {
            break;
        }
    }
    gu_random_set_seed(seed);
    float top = Rand_GetUnitFloat();
    EXPECT_EQ(top, 65535.0f / 65536.0f);
    EXPECT_LT(top, 1.0f);
}

}  // namespace

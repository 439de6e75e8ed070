// The game's math: random numbers, table trigonometry, vectors, matrices, steps and colours. The
// sine table is resident data; the tests fill it themselves.
#include <gtest/gtest.h>

#include <cmath>

#include "game_link.h"
#include "graphics/vector_ops.h"
#include "graphics/vectors.h"
#include "pending_fakes.h"

namespace {

class VectorsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 5120; i++) {
            SineTable[i] = float(std::sin(2.0 * M_PI * i / 4096.0));
        }
    }
};

void ExpectMatrixNear(const MtxF a, const MtxF b) {
    for (int i = 0; i < 4; i++) {
        for (int j = 0; j < 4; j++) {
            EXPECT_NEAR(a[i][j], b[i][j], 1e-5f) << i << "," << j;
        }
    }
}

TEST_F(VectorsTest, RandomNumbersStepTheSeed) {
    Rand_SetSeed(0);
    EXPECT_EQ(Rand_Next(), 0x3C6EF35Fu);
    EXPECT_EQ(Rand_Next(), 1196435762u);
    EXPECT_EQ(Rand_GetSeed(), 1196435762u);
}

TEST_F(VectorsTest, AnglesIndexTheSineTableBySixteenths) {
    for (int i = 0; i < 5120; i++) {
        SineTable[i] = float(i);
    }
    EXPECT_EQ(Math_Sin(0x4000), 1024.0f);
    EXPECT_EQ(Math_Cos(0x4000), 2048.0f);
    EXPECT_EQ(Math_Sin(0xFFFF), 4095.0f);
    EXPECT_EQ(Math_Cos(0xFFFF), 5119.0f);
    EXPECT_EQ(Math_Sin(0x000F), 0.0f);
}

TEST_F(VectorsTest, StepsAndClamps) {
    struct Step {
        int32_t value, target, up, down, result;
    };
    for (Step s : {Step{10, 3, 5, 4, 6}, Step{4, 3, 5, 4, 3}, Step{1, 3, 5, 4, 3}, Step{-4, 3, 5, 4, 1}}) {
        EXPECT_EQ(Math_StepToward(s.value, s.target, s.up, s.down), s.result) << s.value;
        EXPECT_EQ(Math_StepTowardF(float(s.value), float(s.target), float(s.up), float(s.down)), float(s.result));
    }
    EXPECT_EQ(uint16_t(Math_ClampAngleNear(0, int16_t(0x7000), 0x1000)), 0x1000);
    EXPECT_EQ(uint16_t(Math_ClampAngleNear(0, int16_t(0xF800), 0x1000)), 0xF800);
    EXPECT_EQ(uint16_t(Math_ClampAngleNear(0, int16_t(0x9000), 0x1000)), 0xF000);
    // The difference wraps: from 0x7000, 0x9000 lies 0x2000 above.
    EXPECT_EQ(uint16_t(Math_ClampAngleNear(0x7000, int16_t(0x9000), 0x1000)), 0x8000);
}

TEST_F(VectorsTest, VectorRoundingWrappingAndCross) {
    Vec3s s;
    Vec3f f{-2.5f, 2.5f, 0.49f};
    Vec3s_FromVec3f(&s, &f);
    EXPECT_EQ(s.x, -3);
    EXPECT_EQ(s.y, 3);
    EXPECT_EQ(s.z, 0);
    Vec3s big{32767, -32768, 1}, one{1, -1, 1};
    Vec3s_Add(&big, &one);
    EXPECT_EQ(big.x, -32768);
    EXPECT_EQ(big.y, 32767);
    Vec3f p{0, 0, 0}, q{1, 0, 0}, r{1, 1, 0}, n;
    Vec3f_TriangleNormal(&n, &p, &q, &r);
    EXPECT_EQ(n.z, 1.0f);
    float x = 0, y = 0, z = 0;
    EXPECT_EQ(Math_Normalize3(&x, &y, &z), 0.0f);
    EXPECT_EQ(x, 0.0f);
    x = 3, y = 0, z = 4;
    EXPECT_EQ(Math_Normalize3(&x, &y, &z), 5.0f);
    EXPECT_FLOAT_EQ(z, 0.8f);
    EXPECT_EQ(Math_AbsF(-2.0f), 2.0f);
    EXPECT_EQ(func_8006DC94(-0.5f), 0.5f);
    float cx, cy, cz;
    Math_Cross3(1, 0, 0, 0, 1, 0, &cx, &cy, &cz);
    EXPECT_EQ(cz, 1.0f);
}

TEST_F(VectorsTest, RotationsAndTheirTransposes) {
    const Vec3f t{1, 2, 3};
    const Vec3s angles{0x1000, 0x2345, -0x3000};
    MtxF m, rotated, product, identity;
    Mtx_FromRotTrans(m, &t, &angles);
    Mtx_FromRotTransRotated(rotated, &t, &angles);
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 3; j++) {
            EXPECT_FLOAT_EQ(m[i][j], rotated[j][i]);
        }
    }
    // A rotation times its transpose is the identity; row 3 of the rotated form is t turned by it.
    const Vec3f zero{0, 0, 0};
    Mtx_FromRotTrans(m, &zero, &angles);
    Mtx_MulAffine(product, m, rotated);
    Mtx_Identity(identity);
    float expected[4][4];
    Mtx_Copy(expected, identity);
    expected[3][0] = rotated[3][0];
    expected[3][1] = rotated[3][1];
    expected[3][2] = rotated[3][2];
    ExpectMatrixNear(product, expected);
    // A quarter turn about y takes z to x.
    const Vec3s yaw{0, 0x4000, 0};
    Mtx_FromRotTrans(m, &zero, &yaw);
    Vec3s v{0, 0, 100};
    Mtx_TransformVec3s(m, &v);
    EXPECT_EQ(v.x, 100);
    EXPECT_EQ(v.z, 0);
    // Scaled rows; the row lengths give the scale back.
    const Vec3f scale{2, 3, 4};
    Mtx_FromScaleRotTrans(m, &t, &angles, &scale);
    Vec3f lengths;
    Mtx_GetRowLengths(m, &lengths);
    EXPECT_NEAR(lengths.x, 2.0f, 1e-5f);
    EXPECT_NEAR(lengths.z, 4.0f, 1e-5f);
    float axes[3];
    EXPECT_NEAR(Mtx_AxisLengths(m, axes), 4.0f, 1e-5f);
    // Removing the scale of rows of length s gives s times the transpose.
    float out[4][4];
    const Vec3f uniform{2, 2, 2};
    Mtx_FromScaleRotTrans(m, &zero, &angles, &uniform);
    Mtx_RemoveScale(out, m);
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 3; j++) {
            EXPECT_NEAR(out[i][j], 2.0f * m[j][i], 1e-5f);
        }
    }
    EXPECT_EQ(out[3][3], 1.0f);
}

TEST_F(VectorsTest, LookAtMovesTheEyeToTheOrigin) {
    const Vec3f eye{10, 5, 30}, target{0, 0, 0};
    MtxF m;
    Mtx_LookAt(m, &eye, &target, 0);
    const float x = eye.x * m[0][2] + eye.y * m[1][2] + eye.z * m[2][2] + m[3][2];
    const float y = eye.x * m[0][0] + eye.y * m[1][0] + eye.z * m[2][0] + m[3][0];
    EXPECT_NEAR(x, 0.0f, 1e-4f);
    EXPECT_NEAR(y, 0.0f, 1e-4f);
    // The target lies down the negative forward axis.
    const float forward = target.x * m[0][2] + target.y * m[1][2] + target.z * m[2][2] + m[3][2];
    EXPECT_LT(forward, 0.0f);
}

TEST_F(VectorsTest, FixedPointMatrixHalves) {
    MtxF m;
    Mtx_Identity(m);
    m[3][1] = -0.5f;
    uint32_t words[16];
    Mtx_ToFixed(words, m);
    // -0.5 is 0xFFFF8000: integer half 0xFFFF, fraction half 0x8000 (the low halves of word 6 and 14).
    const uint32_t expected[16] = {0x00010000, 0, 0x00000001, 0, 0, 0x00010000, 0x0000FFFF, 0x00000001,
                                   0, 0, 0, 0, 0, 0, 0x00008000, 0};
    for (int i = 0; i < 16; i++) {
        EXPECT_EQ(words[i], expected[i]) << i;
    }
    // Beyond the 16.16 range an element keeps its sign at the range's end (a far translation
    // does not turn round); not-a-number, as a camera without an up vector gives, is 0.
    m[3][0] = 40000.0f;
    m[3][1] = -40000.0f;
    m[3][2] = std::nanf("");
    Mtx_ToFixed(words, m);
    EXPECT_EQ(words[6], 0x7FFF8000u);
    EXPECT_EQ(words[14], 0xFFFF0000u);
    EXPECT_EQ(words[7] >> 16, 0u);
    EXPECT_EQ(words[15] >> 16, 0u);
}

TEST_F(VectorsTest, ColourConversions) {
    ColorHsl hsl{};
    EXPECT_EQ(Color_RGBToHSL(0.5f, 0.5f, 0.5f, &hsl), 'R');
    EXPECT_EQ(hsl.hue, 0.0f);
    EXPECT_EQ(hsl.saturation, 0.0f);
    EXPECT_EQ(Color_RGBToHSL(0.1f, 0.2f, 0.9f, &hsl), 'B');
    EXPECT_EQ(Color_RGBToHSL(0.1f, 0.9f, 0.2f, &hsl), 'G');
    // Every RGBA5551 primary and mixture comes back from HSL as it was.
    for (uint16_t c : {uint16_t(0xF801), uint16_t(0x07C1), uint16_t(0x003F), uint16_t(0xFFFF), uint16_t(0x0001),
                       uint16_t(0x8421), uint16_t(0x5295)}) {
        Color_RGBA16ToHSL(c, &hsl);
        EXPECT_EQ(Color_HSLToRGBA16(&hsl), c) << std::hex << c;
    }
    Color_RGBA32ToHSL(0x00FF0080, &hsl);
    EXPECT_FLOAT_EQ(hsl.hue, 120.0f);
    uint8_t bytes[4];
    Color_HSLToRGBA32(bytes, &hsl, 0x80);
    EXPECT_EQ(bytes[0], 0x80);
    EXPECT_EQ(bytes[2], 0xFF);
    EXPECT_EQ(bytes[3], 0x00);
    // Out-of-range fields are clamped and wrapped in place.
    ColorHsl wild{400.0f, 2.0f, -3.0f};
    float r, g, b;
    Color_HSLToRGB(&r, &g, &b, &wild);
    EXPECT_FLOAT_EQ(wild.hue, 40.0f);
    EXPECT_EQ(wild.saturation, 1.0f);
    EXPECT_EQ(wild.lightness, -1.0f);
    EXPECT_EQ(r + g + b, 0.0f);
    EXPECT_EQ(Color_HueToChannel(-30.0f, 0.0f, 1.0f), 0.0f);  // 330: low
    EXPECT_FLOAT_EQ(Color_HueToChannel(30.0f, 0.0f, 1.0f), 0.5f);
    EXPECT_FLOAT_EQ(Color_HueToChannel(210.0f, 0.0f, 1.0f), 0.5f);
}

TEST_F(VectorsTest, CombineModePacking) {
    Gfx cmd{};
    // Shade colour in both cycles, the frame begin's combiner; wider inputs are masked.
    Gfx_PackCombineMode(&cmd, 15, 15, 31, 4, 7, 7, 7, 4, 0x1F, 15, 0x3F, 4, 7, 7, 7, 0xC);
    EXPECT_EQ(cmd.w0, 0xFCFFFFFFu);
    EXPECT_EQ(cmd.w1, 0xFFFE793Cu);
    Gfx_PackCombineMode(&cmd, 1, 2, 3, 4, 5, 6, 7, 0, 1, 2, 3, 4, 5, 6, 7, 0);
    EXPECT_EQ(cmd.w0, 0xFC000000u | 1u << 20 | 3u << 15 | 5u << 12 | 7u << 9 | 1u << 5 | 3u);
    EXPECT_EQ(cmd.w1, 2u << 28 | 2u << 24 | 5u << 21 | 7u << 18 | 4u << 15 | 6u << 12 | 4u << 6 | 6u << 3);
    EXPECT_EQ(func_800711B0(), 0);
}

} // namespace

namespace {

// Fields over 16-bit units, the first in the top bits, sign-extended from their own top bit.
TEST(BitsTest, FieldsAcrossUnits) {
    const uint16_t units[3] = {0xABCD, 0x1234, 0x5678};
    struct Case {
        int32_t index, width;
        uint32_t value;
    };
    for (Case c : {Case{0, 4, 0xFFFA}, Case{1, 4, 0xFFFB}, Case{4, 4, 0x0001}, Case{1, 8, 0xFFCD},
                   Case{1, 16, 0x1234}, Case{2, 16, 0x5678}, Case{5, 3, 0xFFFC}, Case{2, 7, 0x0022},
                   Case{11, 4, 0xFFF8}}) {
        EXPECT_EQ(Bits_ReadField(units, c.index, c.width), c.value) << c.index << " x " << c.width;
    }
}

class HueShiftTest : public VectorsTest {};

TEST_F(HueShiftTest, SixteenBitColours) {
    constexpr int32_t kHue120 = 120 * 64 << 16;
    struct Case {
        const char* what;
        uint16_t color;
        int32_t value;
        uint16_t want;
    };
    for (Case c : {Case{"alpha 0 stays", 0xF800, kHue120, 0xF800}, Case{"red to green", 0xF801, kHue120, 0x07C1},
                   Case{"red back to blue", 0xF801, -kHue120, 0x003F},
                   Case{"saturation -8: grey", 0xF801, 0xF800, 0x8421},
                   Case{"saturation +8 on grey: red, hue 0", 0x8421, 0x0800, 0xF843}}) {
        EXPECT_EQ(Color_ShiftHue16(c.color, c.value), c.want) << c.what;
    }
    // Value 0: one pass through HSL and back.
    ColorHsl hsl;
    Color_RGBA16ToHSL(0x5A53, &hsl);
    EXPECT_EQ(Color_ShiftHue16(0x5A53, 0), Color_HSLToRGBA16(&hsl));
}

TEST_F(HueShiftTest, LightnessCurvesAndThirtyTwoBits) {
    // Curve 1 is row 8: every entry at the divisor makes white; curve -8 (row 0) zeros black.
    LightnessCurveDivisor = 1000.0f;
    for (int i = 0; i < 256; i++) {
        LightnessCurves[8 * 256 + i] = 1000;
        LightnessCurves[i] = 0;
    }
    EXPECT_EQ(Color_ShiftHue16(0xF801, 1), 0xFFFF);
    EXPECT_EQ(Color_ShiftHue16(0xF801, int8_t(-8) & 0xFF), 0x0001);
    EXPECT_EQ(Color_ShiftHue32(0xFF000080, 120 * 64 << 16), 0x00FF0080u);
    EXPECT_EQ(Color_ShiftHue32(0xFF000000, 120 * 64 << 16), 0xFF000000u);
    EXPECT_EQ(Color_ShiftHue32(0x00FF00FF, 1), 0xFFFFFFFFu);
}

TEST_F(HueShiftTest, VariantMarkerUsesTheSystemsColours) {
    // The fakes' marker colours are the colour with the marker's species mixed in.
    KernelTesting::TheFakes().Script("enh_hdq_marker_species", {3, 3});
    EXPECT_EQ(Color_ShiftHue16(0xF800, 0x00058047), 0xF803);
    EXPECT_EQ(Color_ShiftHue32(0x11223300, 0x00058047), 0x11223303u);
}

}  // namespace

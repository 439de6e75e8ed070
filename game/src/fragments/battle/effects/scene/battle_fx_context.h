// Small helpers of the battle presentation shared by the cameras, the fighter motions and the
// effects: stepping an angle and easing a value toward a target, the launch set-up, turning a
// vector by a matrix's rotation, the saturating float-to-integer conversion, and the overlay's
// constants of the motions (floats, doubles, 16-bit values and vectors of the overlay's data image,
// read big-endian at their console addresses). Main game thread.
//
// The motion constants are read from the two data rows BattleFxMotionConstantsA and
// BattleFxMotionConstantsB.
#pragma once

#include <cstdint>
#include <cstring>

#include "graphics/vectors.h"

struct BattleFxFighter;

// Turns the angle toward the target by at most |step| (taken as 16 bits), the short way round;
// true while the target is not reached.
int32_t BattleFx_StepAngleToward(int16_t* angle, int32_t target, int32_t step);
// value + (target - value) x fraction; a result strictly inside the dead band becomes exactly 0.
void BattleFx_EaseToward(float* value, float target, float fraction);
// Launch speed, vertical and forward velocity and the launch drag of a fighter.
void BattleFx_SetLaunch(BattleFxFighter* fighter, float speed, int32_t angle);
// v = the rotation part of the matrix (row order) applied to v.
void BattleFx_RotateByMatrix(Vec3f* v, const MtxF m);
// The integer part of x, held at the 32-bit limits (NaN gives 0).
int32_t BattleFx_TruncSaturated(float x);

// The overlay's constants by console address: a float, a double, a 16-bit value, three floats.
// An address outside the two constant blocks reads 0.
float BattleFx_ConstF(uint32_t address);
double BattleFx_ConstD(uint32_t address);
int16_t BattleFx_ConstS16(uint32_t address);
Vec3f BattleFx_ConstVec(uint32_t address);

// Big-endian values of the overlay's tables.
inline uint16_t FxBe16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
inline uint32_t FxBe32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
inline float FxBeFloat(const uint8_t* p) {
    const uint32_t bits = FxBe32(p);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// The two constant blocks (data rows of the overlay at these addresses).
constexpr uint32_t kFxConstBlockA = 0x84183C90;
constexpr uint32_t kFxConstBlockASize = 0xB8;
constexpr uint32_t kFxConstBlockB = 0x84189C30;
constexpr uint32_t kFxConstBlockBSize = 0x110;

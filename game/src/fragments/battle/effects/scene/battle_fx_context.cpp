// Angle steps, easing, the launch set-up, matrix turns and the overlay's motion constants.
#include "fragments/battle/effects/scene/battle_fx_context.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "fragments/battle/effects/scene/battle_fx_scene.h"
#include "game_link.h"

namespace {

// Steps fighter motion values and supplies the numbers that tune them. A constant's address
// becomes a pointer into one of two byte blocks, but only when the whole value fits inside that
// block, so a read cannot run past its end. The typed readers then assemble the big-endian bytes,
// or give zero for a null pointer. Easing and the launch set-up take their limits and drag from
// these readers.
const uint8_t* ConstBytes(uint32_t address, uint32_t size) {
    if (address >= kFxConstBlockA && address - kFxConstBlockA + size <= kFxConstBlockASize) {
        return &BattleFxMotionConstantsA[address - kFxConstBlockA];
    }
    if (address >= kFxConstBlockB && address - kFxConstBlockB + size <= kFxConstBlockBSize) {
        return &BattleFxMotionConstantsB[address - kFxConstBlockB];
    }
    return nullptr;
}

}  // namespace

float BattleFx_ConstF(uint32_t address) {
    const uint8_t* p = ConstBytes(address, 4);
    return p != nullptr ? FxBeFloat(p) : 0.0f;
}

double BattleFx_ConstD(uint32_t address) {
    const uint8_t* p = ConstBytes(address, 8);
    if (p == nullptr) return 0.0;
    const uint64_t bits = uint64_t(FxBe32(p)) << 32 | FxBe32(p + 4);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

int16_t BattleFx_ConstS16(uint32_t address) {
    const uint8_t* p = ConstBytes(address, 2);
    return p != nullptr ? int16_t(FxBe16(p)) : int16_t(0);
}

Vec3f BattleFx_ConstVec(uint32_t address) {
    const uint8_t* p = ConstBytes(address, 12);
    return p != nullptr ? Vec3f{FxBeFloat(p), FxBeFloat(p + 4), FxBeFloat(p + 8)} : Vec3f{0, 0, 0};
}

int32_t BattleFx_StepAngleToward(int16_t* angle, int32_t target, int32_t step) {
    // The 16-bit cast picks the shorter way round: from 0x7000 to -0x7000 the difference is
    // 0x2000, so a step of 0x800 leaves 0x1800 and the angle becomes 0x7800.
    int32_t r = int16_t(target - *angle);
    const int32_t s = std::abs(int32_t(int16_t(step)));
    if (r > 0) {
        r = r - s < 0 ? 0 : r - s;
    } else {
        r = r + s > 0 ? 0 : r + s;
    }
    *angle = int16_t(target - r);
    return r != 0;
}

void BattleFx_EaseToward(float* value, float target, float fraction) {
    const float v = *value + (target - *value) * fraction;
    // The band is tested against the new value, not against its distance from the target.
    const double lower = BattleFx_ConstD(0x84189C38);
    const double upper = BattleFx_ConstD(0x84189C30);
    *value = double(v) > lower && double(v) < upper ? 0.0f : v;
}

void BattleFx_SetLaunch(BattleFxFighter* fighter, float speed, int32_t angle) {
    fighter->launchSpeed = speed;
    fighter->motionVecB.y = speed * Math_Sin(uint16_t(angle));
    fighter->motionVecB.z = speed * Math_Cos(uint16_t(angle));
    fighter->launchDrag = BattleFx_ConstF(0x84189C40);
}

void BattleFx_RotateByMatrix(Vec3f* v, const MtxF m) {
    // All three rows need the old vector, so it is copied before v is overwritten.
    const Vec3f in = *v;
    v->x = m[0][0] * in.x + m[0][1] * in.y + m[0][2] * in.z;
    v->y = m[1][0] * in.x + m[1][1] * in.y + m[1][2] * in.z;
    v->z = m[2][0] * in.x + m[2][1] * in.y + m[2][2] * in.z;
}

int32_t BattleFx_TruncSaturated(float x) {
    if (std::isnan(x)) return 0;
    // This literal rounds to 2147483648 as a float, so every value that reaches the cast fits in
    // 32 bits.
    if (x >= 2147483647.0f) return std::numeric_limits<int32_t>::max();
    if (x <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return int32_t(x);
}

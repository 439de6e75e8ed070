#include "game_math.h"

#include <cstring>

#include "game_link.h"
#include "libultra/gu.h"

namespace {

// The entry nearest r * 1024 (halves up), in single precision. A ratio that is not a number (an
// infinite or undefined argument) reads entry 0 rather than an index outside the table.
uint16_t Lookup(float r) {
    float index = r * 1024.0f + 0.5f;
    if (!(index >= 0.0f && index < 1025.0f)) {
        index = 0;
    }
    return ArctanTable[int32_t(index)];
}

}  // namespace

uint16_t Rand_GetU16() {
    return uint16_t(guRandom() & 0xFFFF);
}

float Rand_GetUnitFloat() {
    return float(guRandom() & 0xFFFF) * (1.0f / 65536.0f);
}

uint16_t Math_AtanRatio(float a, float b) {
    if (b == 0.0f) {
        return ArctanTable[0];
    }
    return Lookup(a / b);
}

uint16_t Math_Atan2(float a, float b) {
    uint32_t r;
    if (b >= 0.0f) {
        if (a >= 0.0f) {
            if (a >= b) {
                r = a == 0.0f ? ArctanTable[0] : Lookup(b / a);
            } else {
                r = 0x4000u - Lookup(a / b);
            }
        } else if (b > -a) {
            r = 0x4000u + Lookup(-a / b);
        } else {
            r = 0x8000u - Lookup(b / -a);
        }
    } else if (a < 0.0f) {
        r = a <= b ? 0x8000u + Lookup(b / a) : 0xC000u - Lookup(a / b);
    } else if (-b > a) {
        r = 0xC000u + Lookup(a / -b);
    } else {
        r = 0x10000u - Lookup(-b / a);
    }
    return uint16_t(r);
}

float Math_AbsFloat(float x) {
    uint32_t bits;
    std::memcpy(&bits, &x, 4);
    bits &= 0x7FFFFFFFu;
    std::memcpy(&x, &bits, 4);
    return x;
}

int32_t func_8000B690() {
    return 0;
}

// fragment27: flag words, random spreads and vector routines.
#include "fragments/battle_helpers/battle_helpers.h"

#include "game_link.h"
#include "libultra/gu.h"

namespace {

// (guRandom() + frame counter) / 10, unsigned.
uint32_t Draw() { return (guRandom() + uint32_t(gGameFrameNumber)) / 10u; }

// Draw() mod 2n, minus n; 0 for n <= 0 (the console's unsigned modulo of a non-positive 2n would
// divide by 0 or wrap).
int32_t Spread(int32_t n) {
    if (n <= 0) return 0;
    return int32_t(Draw() % (2u * uint32_t(n))) - n;
}

}  // namespace

void fragment27(uint32_t* flags, uint32_t mask) { *flags |= mask; }
void Flags_ClearBits(uint32_t* flags, uint32_t mask) { *flags &= ~mask; }
void Flags_ToggleBits(uint32_t* flags, uint32_t mask) { *flags ^= mask; }
int32_t BattleFlags_Test(const uint32_t* flags, uint32_t mask) { return (*flags & mask) != 0 ? 1 : 0; }
int32_t Flags_TestNone(const uint32_t* flags, uint32_t mask) { return (*flags & mask) == 0 ? 1 : 0; }

uint32_t Rand_Below(uint32_t n) { return n == 0 ? 0 : Draw() % n; }

int32_t Rand_Spread(int32_t n) { return Spread(n); }

int32_t Rand_Range(int32_t n, int32_t base) { return n <= 0 ? base : base + int32_t(Draw() % uint32_t(n)); }

int32_t Rand_RangeSpread(int32_t n, int32_t base) { return n <= 0 ? base : base + Spread(n); }

int32_t Rand_RangeSpreadSigned(int32_t n, int32_t base) {
    if (n <= 0) return base;
    int32_t d = Spread(n);
    return d < 0 ? d - base : d + base;
}

void Vec3_RotateY(Vec3f* out, const Vec3f* in, const Vec3s* rotation) {
    float s = Math_Sin(uint16_t(rotation->y));
    float c = Math_Cos(uint16_t(rotation->y));
    out->x = in->x * c + in->z * s;
    out->y = in->y;
    out->z = in->z * c - in->x * s;
}

void Vec3_Copy(Vec3f* out, const Vec3f* in) { *out = *in; }
void Vec3s_Copy(Vec3s* out, const Vec3s* in) { *out = *in; }

// fragment27, loaded just before the battle overlay: operations on 32-bit flag words, the random
// spreads of the battle effects and two small vector routines. Main game thread.
//
// The random routines draw from the console library's generator (guRandom) plus the resident frame
// counter (gGameFrameNumber), divide by 10 and reduce, all in unsigned 32-bit arithmetic.
#pragma once

#include <cstdint>

#include "graphics/vectors.h"

// The entry: sets the mask's bits in the word.
void fragment27(uint32_t* flags, uint32_t mask);
void Flags_ClearBits(uint32_t* flags, uint32_t mask);
void Flags_ToggleBits(uint32_t* flags, uint32_t mask);
// 1 when any bit of the mask is set / when none is.
int32_t BattleFlags_Test(const uint32_t* flags, uint32_t mask);
int32_t Flags_TestNone(const uint32_t* flags, uint32_t mask);

// 0 .. n - 1 (0 for n = 0).
uint32_t Rand_Below(uint32_t n);
// -n .. n - 1 (0 for n = 0).
int32_t Rand_Spread(int32_t n);
// base + Rand_Below(n) (base for n = 0).
int32_t Rand_Range(int32_t n, int32_t base);
// base + Rand_Spread(n).
int32_t Rand_RangeSpread(int32_t n, int32_t base);
// d = Rand_Spread(n): d - base when d is negative, else d + base (base for n = 0).
int32_t Rand_RangeSpreadSigned(int32_t n, int32_t base);

// Turns `in` about the vertical axis by the rotation's yaw (its second angle) with the resident
// sine table: x' = x cos + z sin, y' = y, z' = z cos - x sin. `out` and `in` must differ.
void Vec3_RotateY(Vec3f* out, const Vec3f* in, const Vec3s* rotation);
void Vec3_Copy(Vec3f* out, const Vec3f* in);
void Vec3s_Copy(Vec3s* out, const Vec3s* in);

// The console library's single-precision sine and cosine, evaluated in double precision exactly as
// on the console, so that results are bit-identical with it. Shared by the game's shims and the
// matrix library.
#pragma once

#include <cstdint>
#include <cstring>

namespace console_trig {

inline double from_bits(uint64_t b) {
    double d;
    std::memcpy(&d, &b, sizeof d);
    return d;
}

inline uint32_t bits_of(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

inline const double kInvPi = from_bits(0x3FD45F306DC9C883ull);
inline const double kPiHi = from_bits(0x400921FB50000000ull);
inline const double kPiLo = from_bits(0x3E6110B4611A6263ull);
inline const double kP1 = from_bits(0xBFC55554BC83656Dull);
inline const double kP2 = from_bits(0x3F8110ED3804C2A0ull);
inline const double kP3 = from_bits(0xBF29F6FFEEA56814ull);
inline const double kP4 = from_bits(0x3EC5DBDF0E314BFEull);

inline double poly(double d) {
    const double s = d * d;
    return d + d * s * (((kP4 * s + kP3) * s + kP2) * s + kP1);
}

// Rounds half away from zero.
inline long long round_away(double v) {
    return v >= 0.0 ? static_cast<long long>(v + 0.5) : static_cast<long long>(v - 0.5);
}

inline float sinf(float x) {
    const uint32_t e = (bits_of(x) >> 22) & 0x1FF;
    if (e < 230) {
        return x;
    }
    double d = x;
    if (e < 255) {
        return static_cast<float>(poly(d));
    }
    if (e < 310) {
        const long long n = round_away(d * kInvPi);
        const double dn = static_cast<double>(n);
        d = d - dn * kPiHi - dn * kPiLo;
        const double r = poly(d);
        return static_cast<float>((n & 1) ? -r : r);
    }
    return x != x ? x : 0.0f;
}

inline float cosf(float x) {
    if (((bits_of(x) >> 23) & 0xFF) >= 0x9B) {
        return x != x ? x : 0.0f;
    }
    double d = x < 0.0f ? -static_cast<double>(x) : static_cast<double>(x);
    const long long n = round_away(d * kInvPi + 0.5);
    const double m = static_cast<double>(n) - 0.5;
    d = d - m * kPiHi - m * kPiLo;
    const double r = poly(d);
    return static_cast<float>((n & 1) ? -r : r);
}

}  // namespace console_trig

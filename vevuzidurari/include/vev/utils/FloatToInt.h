#pragma once

// Float-to-integer conversion defined for every value. A plain conversion truncates toward zero
// but leaves a value whose integer part does not fit the type undefined (x86 answers the lowest
// integer whatever the sign, other hosts differ). TruncToInt32 truncates alike, answers the
// nearer end of the range for a value beyond it and 0 for not-a-number. A narrower field keeps
// the low bits of that 32-bit integer (uint16_t(TruncToInt32(v))), as the console stores the
// word it converted.

#include <cstdint>

namespace Vev {

constexpr int32_t TruncToInt32(double v) {
    if (!(v == v)) {
        return 0;
    }
    if (v >= 2147483648.0) {
        return INT32_MAX;
    }
    if (v <= -2147483648.0) {
        return INT32_MIN;
    }
    return static_cast<int32_t>(v);
}

constexpr int32_t TruncToInt32(float v) {
    return TruncToInt32(static_cast<double>(v));
}

}  // namespace Vev

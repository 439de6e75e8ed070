// How the effect machine reads the overlay's data: console bytes and lifted records through the
// lift, each bounded by the block that holds it. A value the lift leaves as it is (an address in
// no image's data) is no host pointer and counts as missing.
#pragma once

#include <cstdint>

#include "host/address/lift.h"

namespace battle_fx {

// Host memory lies above 4 GiB; what the lift could not place comes back below.
inline bool Valid(const void* pointer) {
    return reinterpret_cast<uintptr_t>(pointer) > 0xFFFFFFFFull;
}

template <typename T>
const T* Checked(const T* pointer) {
    return Valid(pointer) ? pointer : nullptr;
}

inline uint16_t Be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
inline uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// The console bytes at an address and the end of the block holding them; null for 0 or an
// address that does not resolve.
inline const uint8_t* Bytes(uint32_t address, const uint8_t** end) {
    if (address == 0) return nullptr;
    const auto* p = static_cast<const uint8_t*>(lift_pointer(address));
    if (!Valid(p)) return nullptr;
    *end = p + lift_bytes_from(p);
    return p;
}

// A record lifted as a type; null for 0 or an address that does not resolve.
template <typename T>
const T* Record(uint32_t address, int32_t type) {
    if (address == 0) return nullptr;
    return Checked(static_cast<const T*>(lift_pointer_as(address, type)));
}

}  // namespace battle_fx

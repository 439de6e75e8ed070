#pragma once

// The picture the fake game draws with the CPU (FAKE_GAME_SWAP): RGBA5551 with red rising along x
// and blue along y, both repeating every 32 pixels, opaque; the red ramp moves one column left with
// each graphics task, so every swapped picture differs from the one before. `count` is the graphics
// task's number, from 1.
#include <cstdint>

inline uint16_t fake_game_pattern_pixel(int x, int y, uint64_t count) {
    return static_cast<uint16_t>(((static_cast<uint64_t>(x) + count) & 0x1F) << 11 | (y & 0x1F) << 1 | 1);
}

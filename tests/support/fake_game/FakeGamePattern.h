#pragma once

// The picture the fake game draws with the CPU (FAKE_GAME_SWAP): RGBA5551 with red rising along x
// and blue along y, both repeating every 32 pixels, opaque; the red ramp moves one column left with
// each graphics task, so every swapped picture differs from the one before. `count` is the graphics
// task's number, from 1.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

inline uint16_t fake_game_pattern_pixel(int x, int y, uint64_t count) {
    return static_cast<uint16_t>(((static_cast<uint64_t>(x) + count) & 0x1F) << 11 | (y & 0x1F) << 1 | 1);
}

// How many of the 320 x 240 pattern pixels of graphics task `count` a picture (8-bit RGB rows,
// top first, width x height, the pattern scaled to it) misses, each sampled at its centre and
// allowed a little more than one step of the pattern's 5-bit channels.
inline size_t fake_game_pattern_misses(const uint8_t* rgb, size_t width, size_t height, uint64_t count) {
    size_t wrong = 0;
    for (int y = 0; y < 240; y++) {
        for (int x = 0; x < 320; x++) {
            const size_t px = (2 * static_cast<size_t>(x) + 1) * width / 640;
            const size_t py = (2 * static_cast<size_t>(y) + 1) * height / 480;
            const uint8_t* got = rgb + (py * width + px) * 3;
            const uint16_t want = fake_game_pattern_pixel(x, y, count);
            for (int c = 0; c < 3; c++) {
                const int channel = (want >> (11 - 5 * c)) & 0x1F;
                if (std::abs(got[c] - channel * 255 / 31) > 12) {
                    wrong++;
                    break;
                }
            }
        }
    }
    return wrong;
}

#pragma once

// A second-generation handheld image for the shiny-colour tests and benchmarks.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Testing {

// A handheld image with the palette block: species 5 red/green -> blue/yellow, species 6 alike.
inline std::vector<uint8_t> HdqImage(const char* title, size_t size = 0x1000) {
    std::vector<uint8_t> image(size, 0);
    std::memcpy(image.data() + 0x134, title, std::strlen(title));
    const uint8_t anchor[8] = {0xDE, 0x46, 0xD0, 0x4D, 0xDE, 0x46, 0xD0, 0x4D};
    std::memcpy(image.data() + 0x400, anchor, 8);
    auto put = [&](int species, const uint16_t colors[4]) {
        for (int i = 0; i < 4; i++) {
            image[0x400 + 8 * species + 2 * i] = uint8_t(colors[i]);
            image[0x400 + 8 * species + 2 * i + 1] = uint8_t(colors[i] >> 8);
        }
    };
    const uint16_t five[4] = {0x001F, 0x03E0, 0x7C00, 0x03FF};
    const uint16_t six[4] = {0x001F, 0x03E0, 0x001F, 0x03E0};
    put(5, five);
    put(6, six);
    return image;
}

}  // namespace Testing

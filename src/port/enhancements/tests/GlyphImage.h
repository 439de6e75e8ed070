#pragma once

// A synthetic cartridge image holding the game font's glyph table and a compressed glyph block, for
// the glyph icon tests and the overlays' end-to-end test.

#include <cstdint>
#include <cstring>
#include <vector>

namespace Testing {

inline void Be32(std::vector<uint8_t>& image, size_t at, uint32_t v) {
    image[at] = uint8_t(v >> 24);
    image[at + 1] = uint8_t(v >> 16);
    image[at + 2] = uint8_t(v >> 8);
    image[at + 3] = uint8_t(v);
}

// A stream of only literals: every control bit 1.
inline std::vector<uint8_t> LiteralStream(const std::vector<uint8_t>& out) {
    const size_t words = (out.size() + 31) / 32;
    const size_t literals = 16 + 4 * words;
    std::vector<uint8_t> s(literals + out.size(), 0);
    std::memcpy(s.data(), "Yay0", 4);
    Be32(s, 4, uint32_t(out.size()));
    Be32(s, 8, uint32_t(literals));
    Be32(s, 12, uint32_t(literals));
    for (size_t w = 0; w < words; w++) {
        Be32(s, 16 + 4 * w, 0xFFFFFFFFu);
    }
    std::memcpy(s.data() + literals, out.data(), out.size());
    return s;
}

// An image with the glyph table and a block of two glyphs after a base of 64 bytes: glyph 1 (code
// 169 with the first index 8) inks columns 5-9 with grey 0xA, alpha 0xF.
struct GlyphImage {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(0x438000, 0);
    std::vector<uint8_t> glyphs = std::vector<uint8_t>(64 + 2 * 576, 0);
    void Build(const std::vector<uint8_t>& stream) {
        const size_t block = 0x437750 + 0x100;  // past the fixed words at 0x43775C-0x4377A7
        bytes[0x437670] = 1;
        bytes[0x437672] = 0;
        bytes[0x437673] = 64;
        Be32(bytes, 0x437678, 8);
        bytes[0x437670 + 8 + 169 - 144] = 1;
        Be32(bytes, 0x43775C, 5);
        Be32(bytes, 0x4377A0, 0x100);
        Be32(bytes, 0x4377A4, uint32_t(0x10 + stream.size()));
        std::memcpy(&bytes[block], "PERS-SZP", 8);
        Be32(bytes, block + 8, 0x10);
        std::memcpy(&bytes[block + 0x10], stream.data(), stream.size());
    }
    GlyphImage() {
        for (int y = 0; y < 24; y++) {
            for (int x = 5; x <= 9; x++) {
                glyphs[64 + 576 + y * 24 + x] = 0xAF;
            }
        }
        Build(LiteralStream(glyphs));
    }
};

}  // namespace Testing

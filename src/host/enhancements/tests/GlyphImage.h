#pragma once

// A synthetic cartridge image holding the game font's glyph table and its compressed glyph block
// (a PERS-SZP container from the synthetic cartridge's writer), for the glyph icon tests and the
// overlays' end-to-end test.

#include <cstdint>
#include <cstring>
#include <vector>

#include "synth_cart/Formats.h"

namespace Testing {

// Glyph 1 (code 169 with the first index 8) inks columns 5-9 with grey 0xA, alpha 0xF; glyph 0 is
// blank; both lie after a base of 64 bytes.
struct GlyphImage {
    static constexpr size_t kBlock = 0x437750 + 0x100;  // past the fixed words at 0x43775C-0x4377A7
    SynthCart::Bytes bytes = SynthCart::Bytes(0x438000, 0);
    SynthCart::Bytes glyphs = SynthCart::Bytes(64 + 2 * 576, 0);

    GlyphImage() {
        for (int y = 0; y < 24; y++) {
            for (int x = 5; x <= 9; x++) {
                glyphs[64 + 576 + y * 24 + x] = 0xAF;
            }
        }
        SynthCart::SzpBuilder block;
        block.Literals(glyphs);
        Place(block.Build());
    }
    // The table words and the container at the block's place.
    void Place(const SynthCart::Bytes& container) {
        bytes[0x437670] = 1;
        bytes[0x437672] = 0;
        bytes[0x437673] = 64;
        SynthCart::PutBe32(bytes, 0x437678, 8);
        bytes[0x437670 + 8 + 169 - 144] = 1;
        SynthCart::PutBe32(bytes, 0x43775C, 5);
        SynthCart::PutBe32(bytes, 0x4377A0, uint32_t(kBlock - 0x437750));
        SynthCart::PutBe32(bytes, 0x4377A4, uint32_t(container.size()));
        std::memcpy(&bytes[kBlock], container.data(), container.size());
    }
};

}  // namespace Testing

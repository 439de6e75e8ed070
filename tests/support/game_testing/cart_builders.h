// Builders of the cartridge containers the kernel's asset code reads: the ROM table, archives,
// message files, sprite files, fragments. The formats are the shared writers of
// tests/support/synth_cart; these add what the kernel's tests expect of their contents.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "kernel_testing.h"
#include "synth_cart/Cart.h"
#include "synth_cart/Formats.h"

namespace KernelTesting {

constexpr uint32_t kRomTableOffset = SynthCart::Cart::kRomTableOffset;

using SynthCart::Archive;
using SynthCart::MessageFile;
using SynthCart::PutBe16;
using SynthCart::PutBe32;

// The ROM table's 19 archive offsets; unset ones are 0.
struct RomTable {
    FakeCart& cart;
    void Set(int n, uint32_t offset) {
        cart.Put32(kRomTableOffset + 4 * n, offset);
    }
    // Places an archive at offset and names it in the table.
    void Put(int n, uint32_t offset, const std::vector<uint8_t>& archive) {
        cart.Put(offset, archive);
        Set(n, offset);
    }
};

struct SpriteSpec {
    uint16_t width, height;
    uint8_t format, size;
    uint16_t extra = 0x1234;
};

inline uint32_t SpritePixelBytes(const SpriteSpec& s) {
    return SynthCart::SpritePixelBytes(s.width, s.height, s.size);
}

// A sprite file whose offsets carry junk in their top 12 bits; byte i of image j's pixels holds
// j * 16 + i, and a colour-indexed image's 8 bytes after the pixels and its palette hold 0xCC.
// Offsets of the images' pixels come back in offsets.
inline std::vector<uint8_t> SpriteFile(const std::vector<SpriteSpec>& images, std::vector<uint32_t>* offsets = nullptr) {
    std::vector<SynthCart::SpriteImage> built;
    for (size_t j = 0; j < images.size(); j++) {
        const SpriteSpec& s = images[j];
        SynthCart::SpriteImage image{s.width, s.height, s.format, s.size, s.extra};
        for (uint32_t i = 0; i < SpritePixelBytes(s); i++) {
            image.pixels.push_back(uint8_t(j * 16 + i));
        }
        image.palette.assign(s.size == 0 ? 32 : 512, 0xCC);
        image.gap = 0xCC;
        built.push_back(std::move(image));
    }
    return SynthCart::SpriteFile(built, offsets, 0xABC00000u);
}

// A fragment image linked for the window: J to window + 0x20, "FRAGMENT", the relocation table's
// offset at 20 and the memory size at 28 (both the file's size unless given).
inline std::vector<uint8_t> FragmentImage(uint32_t window, uint32_t size, uint32_t reloc = 0) {
    std::vector<uint8_t> f(size, 0);
    SynthCart::WriteFragmentHeader(f, window + 0x20, reloc != 0 ? reloc : size, size);
    return f;
}

}  // namespace KernelTesting

// Builders of the cartridge containers the kernel's asset code reads: the ROM table, archives,
// message files, sprite files, fragments. All words big-endian as on the cartridge.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "kernel_testing.h"

namespace KernelTesting {

constexpr uint32_t kRomTableOffset = 0x437720;

inline void PutBe32(std::vector<uint8_t>& v, size_t at, uint32_t w) {
    if (v.size() < at + 4) {
        v.resize(at + 4, 0);
    }
    v[at] = uint8_t(w >> 24);
    v[at + 1] = uint8_t(w >> 16);
    v[at + 2] = uint8_t(w >> 8);
    v[at + 3] = uint8_t(w);
}
inline void PutBe16(std::vector<uint8_t>& v, size_t at, uint16_t w) {
    if (v.size() < at + 2) {
        v.resize(at + 2, 0);
    }
    v[at] = uint8_t(w >> 8);
    v[at + 1] = uint8_t(w);
}

// An archive: 16-byte header (flags, fragment slot, count at 12), 16-byte entries {offset from
// the archive's start, size, 0, 0}, then the files, each at a 16-byte boundary.
inline std::vector<uint8_t> Archive(const std::vector<std::vector<uint8_t>>& files, uint16_t slot = 0) {
    std::vector<uint8_t> a(16 + 16 * files.size(), 0);
    PutBe16(a, 2, slot);
    PutBe32(a, 12, uint32_t(files.size()));
    for (size_t i = 0; i < files.size(); i++) {
        size_t at = (a.size() + 15) & ~size_t(15);
        a.resize(at, 0);
        PutBe32(a, 16 + 16 * i, uint32_t(at));
        PutBe32(a, 20 + 16 * i, uint32_t(files[i].size()));
        a.insert(a.end(), files[i].begin(), files[i].end());
    }
    a.resize((a.size() + 15) & ~size_t(15), 0);
    return a;
}

// A message file: count, offsets, zero-terminated texts.
inline std::vector<uint8_t> MessageFile(const std::vector<std::string>& texts) {
    std::vector<uint8_t> f(4 + 4 * texts.size(), 0);
    PutBe32(f, 0, uint32_t(texts.size()));
    for (size_t i = 0; i < texts.size(); i++) {
        PutBe32(f, 4 + 4 * i, uint32_t(f.size()));
        f.insert(f.end(), texts[i].begin(), texts[i].end());
        f.push_back(0);
    }
    return f;
}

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

}  // namespace KernelTesting

namespace KernelTesting {

struct SpriteSpec {
    uint16_t width, height;
    uint8_t format, size;
    uint16_t extra = 0x1234;
};

inline uint32_t SpritePixelBytes(const SpriteSpec& s) {
    uint32_t t = uint32_t(s.width) * s.height;
    return s.size == 0 ? t / 2 : s.size == 1 ? t : s.size == 2 ? t * 2 : s.size == 3 ? t * 4 : 0;
}

// A sprite file: count, offsets (to each image's pixels, with junk in their top 12 bits), and per
// image its 8-byte header, pixels (byte i of image j holds j * 16 + i) and, colour-indexed, 8 bytes
// and the palette. Offsets of the images come back in offsets.
inline std::vector<uint8_t> SpriteFile(const std::vector<SpriteSpec>& images, std::vector<uint32_t>* offsets = nullptr) {
    std::vector<uint8_t> f(4 + 4 * images.size(), 0);
    PutBe32(f, 0, uint32_t(images.size()));
    for (size_t j = 0; j < images.size(); j++) {
        const SpriteSpec& s = images[j];
        size_t header = (f.size() + 7) & ~size_t(7);
        f.resize(header, 0);
        PutBe16(f, header, s.width);
        PutBe16(f, header + 2, s.height);
        f.resize(header + 8, 0);
        f[header + 4] = s.format;
        f[header + 5] = s.size;
        PutBe16(f, header + 6, s.extra);
        uint32_t pixels = uint32_t(header + 8);
        PutBe32(f, 4 + 4 * j, pixels | 0xABC00000u);
        if (offsets != nullptr) {
            offsets->push_back(pixels);
        }
        for (uint32_t i = 0; i < SpritePixelBytes(s); i++) {
            f.push_back(uint8_t(j * 16 + i));
        }
        if (s.format == 2) {
            f.resize(f.size() + 8 + (s.size == 0 ? 32 : 512), 0xCC);
        }
    }
    return f;
}

}  // namespace KernelTesting

namespace KernelTesting {

// A fragment image linked for the window: J to window + 0x20, "FRAGMENT", the relocation table's
// offset at 20 and the memory size at 28 (both the file's size unless given).
inline std::vector<uint8_t> FragmentImage(uint32_t window, uint32_t size, uint32_t reloc = 0) {
    std::vector<uint8_t> f(size, 0);
    PutBe32(f, 0, 0x08000000u | (((window + 0x20) >> 2) & 0x03FFFFFFu));
    std::memcpy(f.data() + 8, "FRAGMENT", 8);
    PutBe32(f, 20, reloc != 0 ? reloc : size);
    PutBe32(f, 28, size);
    return f;
}

}  // namespace KernelTesting

#pragma once

// Small files the launcher's tests build: whole-file read and write, a Game Boy cartridge image
// with a valid header (synth_cart/GbCards.h), an N64 save with a valid settings block.

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "synth_cart/GbCards.h"

namespace Testing::LauncherFiles {

using Bytes = std::vector<uint8_t>;

inline void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The start of an N64 cartridge image in its native byte order, with the title at 0x20.
inline Bytes Z64(const char* title) {
    Bytes image(4096, 0);
    image[0] = 0x80;
    image[1] = 0x37;
    image[2] = 0x12;
    image[3] = 0x40;
    std::memcpy(image.data() + 0x20, title, std::strlen(title));
    return image;
}

// A Game Boy cartridge image with a valid header (the synthetic cartridges' builder).
using SynthCart::GbRom;

// A 128 KiB save of 0xFF bytes with a valid 96-byte settings block at the offset.
inline Bytes FlashWithSettings(size_t offset) {
    Bytes image(0x20000, 0xFF);
    uint8_t* block = image.data() + offset;
    for (size_t i = 0; i < 90; i++) {
        block[i] = static_cast<uint8_t>(i * 7 + 1);
    }
    const uint32_t marker = 0x76305033;
    for (int i = 0; i < 4; i++) {
        block[90 + i] = static_cast<uint8_t>(marker >> (8 * i));
    }
    uint16_t sum = 0;
    for (size_t i = 0; i < 94; i++) {
        sum = static_cast<uint16_t>(sum + block[i]);
    }
    block[94] = static_cast<uint8_t>(sum);
    block[95] = static_cast<uint8_t>(sum >> 8);
    return image;
}

}  // namespace Testing::LauncherFiles

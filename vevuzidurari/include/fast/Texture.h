#pragma once

// A texture resource of the game's archives: texels the interpreter loads by path, as they are
// (a ready image of 8-bit RGBA texels) or raw texels of one of the console's formats.

#include <cstdint>
#include <memory>
#include <vector>

#include "vev/resource/Resource.h"

namespace Fast {

// `Texture::Flags`.
constexpr uint32_t kTextureFlagRawTexels = 1u << 0;   // raw texel data of one of the console's formats
constexpr uint32_t kTextureFlagReadyImage = 1u << 1;  // 8-bit RGBA texels uploaded as they are

// `Texture::Type` of colour-indexed raw texels; other raw textures hold 8-bit RGBA texels.
constexpr uint32_t kTextureTypePalette4bpp = 3;
constexpr uint32_t kTextureTypePalette8bpp = 4;

class Texture : public Vev::Resource<uint8_t> {
  public:
    using Resource::Resource;

    uint8_t* GetPointer() override { return ImageData.data(); }
    size_t GetPointerSize() override { return ImageData.size(); }

    uint32_t Type = 0;
    uint32_t Flags = 0;
    uint16_t Width = 0;
    uint16_t Height = 0;
    // A resource drawn at another size than the game's: bytes per row and rows per pixel row of
    // the game's own texture.
    float HByteScale = 1.0f;
    float VPixelScale = 1.0f;
    std::vector<uint8_t> ImageData;
};

}  // namespace Fast

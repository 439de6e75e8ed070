/*
 * Turns a glyph code into a cropped RGBA bitmap. The code picks a byte in a table of the image, a
 * compressed block is decoded whole, and that byte selects one 24 x 24 cell of the output. Offsets
 * and sizes read from the image are checked before use, and a failure returns false with the pixel
 * vector empty and the width untouched.
 */
#include "host/enhancements/GlyphIcon.h"

#include <cstring>

#include "host/address/szp.h"

namespace {

constexpr uint64_t kTable = 0x437670;
constexpr uint64_t kBlockBase = 0x437750;
constexpr uint64_t kImageMinimum = 0x4377B0;
constexpr uint64_t kMaxOutput = 1u << 20;
constexpr uint32_t kGlyphSide = 24;
constexpr uint32_t kGlyphBytes = kGlyphSide * kGlyphSide;

uint32_t Be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

}  // namespace

bool enh_glyph_icon_pixels(const uint8_t* image, size_t size, uint32_t code, std::vector<uint8_t>& rgba,
                           int* width) {
    rgba.clear();
    if (image == nullptr || code < 144 || size < kImageMinimum || image[kTable] == 0) {
        return false;
    }
    const uint64_t first = Be32(image + 0x437678);
    // The check that code is at least 144 keeps this from wrapping. With first 16, code 146 gives
    // index 18; index 223 is the table byte just before kBlockBase.
    const uint64_t index = first + code - 144;
    if (first == 0 || index > 223 || Be32(image + 0x43775C) <= 4) {
        return false;
    }
    const uint64_t blockSize = Be32(image + 0x4377A4);
    const uint64_t blockOffset = Be32(image + 0x4377A0);
    const uint64_t block = kBlockBase + blockOffset;
    // At least 40 bytes inside the image make the signature and the stream offset at +8 readable.
    if (blockSize <= 39 || block + blockSize > size || std::memcmp(image + block, "PERS-SZP", 8) != 0) {
        return false;
    }
    // The compressed stream lies inside the block: the decoder stops at the block's end.
    const uint64_t streamOffset = Be32(image + block + 8);
    if (streamOffset + 16 > blockSize || std::memcmp(image + block + streamOffset, "Yay0", 4) != 0) {
        return false;
    }
    const uint8_t* stream = image + block + streamOffset;
    const uint64_t outLength = Be32(stream + 4);
    if (outLength == 0 || outLength > kMaxOutput) {
        return false;
    }
    std::vector<uint8_t> out(outLength, 0);
    size_t produced = 0;
    if (szp_decode_stream(stream, size_t(blockSize - streamOffset), out.data(), out.size(), out.size(), &produced) !=
            SzpStatus::Ok ||
        produced != out.size()) {
        return false;
    }
    const uint64_t base = uint64_t(image[kTable + 2]) << 8 | image[kTable + 3];
    const uint64_t glyph = uint64_t(image[kTable + index]);
    const uint64_t at = base + glyph * kGlyphBytes;
    if (at + kGlyphBytes > out.size()) {
        return false;
    }
    const uint8_t* pixels = out.data() + at;
    int left = -1;
    int right = -1;
    for (uint32_t x = 0; x < kGlyphSide; x++) {
        for (uint32_t y = 0; y < kGlyphSide; y++) {
            // Only the low (alpha) nibble counts as ink. Columns run left to right, so the first
            // inked one fixes left and the last one stays in right.
            if ((pixels[y * kGlyphSide + x] & 0x0F) != 0) {
                left = left < 0 ? int(x) : left;
                right = int(x);
            }
        }
    }
    if (left < 0) {
        return false;
    }
    const int w = right - left + 1;
    rgba.resize(size_t(w) * kGlyphSide * 4);
    for (uint32_t y = 0; y < kGlyphSide; y++) {
        for (int x = 0; x < w; x++) {
            const uint8_t p = pixels[y * kGlyphSide + uint32_t(left + x)];
            uint8_t* o = &rgba[(size_t(y) * w + x) * 4];
            // Times 17 spreads a nibble over the whole byte: 0 stays 0, 8 gives 136, 15 gives 255.
            o[0] = o[1] = o[2] = uint8_t((p >> 4) * 17);
            o[3] = uint8_t((p & 0x0F) * 17);
        }
    }
    *width = w;
    return true;
}

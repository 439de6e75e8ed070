#include "kernel_testing.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "kernel/heap.h"
#include "kernel/rom.h"
#include "synth_cart/Formats.h"

using namespace KernelTesting;

namespace {

// A flat-coloured JPEG of w x h from the image writer, its four Huffman tables put in the order
// the game's files have (luma DC, chroma DC, luma AC, chroma AC).
std::vector<uint8_t> FlatJpeg(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    for (size_t i = 0; i < rgb.size(); i += 3) {
        rgb[i] = r;
        rgb[i + 1] = g;
        rgb[i + 2] = b;
    }
    std::vector<uint8_t> out;
    stbi_write_jpg_to_func([](void* ctx, void* data, int size) {
        auto* o = static_cast<std::vector<uint8_t>*>(ctx);
        o->insert(o->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    }, &out, w, h, 3, rgb.data(), 80);
    for (size_t i = 0; i + 4 < out.size(); i++) {
        if (out[i] == 0xFF && out[i + 1] == 0xC4) {
            size_t len = (size_t(out[i + 2]) << 8) | out[i + 3];
            std::vector<std::vector<uint8_t>> tables;
            size_t p = i + 4;
            while (p < i + 2 + len) {
                size_t n = 0;
                for (int k = 0; k < 16; k++) {
                    n += out[p + 1 + k];
                }
                tables.emplace_back(out.begin() + long(p), out.begin() + long(p + 17 + n));
                p += 17 + n;
            }
            EXPECT_EQ(tables.size(), 4u);
            std::vector<uint8_t> reordered;
            for (int k : {0, 2, 1, 3}) {
                reordered.insert(reordered.end(), tables[k].begin(), tables[k].end());
            }
            std::copy(reordered.begin(), reordered.end(), out.begin() + long(i + 4));
            break;
        }
    }
    return out;
}

size_t FindDht(const std::vector<uint8_t>& j) {
    for (size_t i = 0; i + 1 < j.size(); i++) {
        if (j[i] == 0xFF && j[i + 1] == 0xC4) {
            return i;
        }
    }
    return 0;
}

size_t EntropyStart(const std::vector<uint8_t>& j) {
    for (size_t i = 0; i + 3 < j.size(); i++) {
        if (j[i] == 0xFF && j[i + 1] == 0xDA) {
            return i + 2 + ((size_t(j[i + 2]) << 8) | j[i + 3]);
        }
    }
    return 0;
}

class JpegTest : public KernelTest {};

// A 32 x 32 picture gives four macroblocks of 512 bytes of pixels of its colour; a buffer too
// small for a macroblock's coefficients, a broken Huffman table, a segment or entropy data past
// the end of the file all answer 0, and the loader answers null.
TEST_F(JpegTest, DecodeAndFailures) {
    auto jpeg = FlatJpeg(32, 32, 200, 100, 48);
    auto too_many = jpeg;
    too_many[FindDht(jpeg) + 5 + 15] = 20;  // the luma DC table claims 20 more symbols
    FakeCart cart;
    cart.Put(0x300000, SynthCart::PictureFile(jpeg, 2048));
    cart.Load();
    static std::vector<uint8_t> j, bad_table;
    j = jpeg;
    bad_table = too_many;
    static uint32_t produced, small, broken, cut_entropy, cut_segment;
    static std::vector<uint16_t> pixels;
    static uint32_t loaded_size;
    ASSERT_TRUE(BootAndRun([] {
        std::vector<uint8_t> out(2048 + 256);
        produced = Jpeg_Decode(out.data(), uint32_t(out.size()), j.data(), j.size());
        for (size_t i = 0; i < 1024; i++) {
            pixels.push_back(uint16_t((out[2 * i] << 8) | out[2 * i + 1]));
        }
        small = Jpeg_Decode(out.data(), 767, j.data(), j.size());
        broken = Jpeg_Decode(out.data(), uint32_t(out.size()), bad_table.data(), bad_table.size());
        cut_entropy = Jpeg_Decode(out.data(), uint32_t(out.size()), j.data(), EntropyStart(j) + 2);
        cut_segment = Jpeg_Decode(out.data(), uint32_t(out.size()), j.data(), FindDht(j) + 100);
        void* file = Rom_LoadFile(0x300000, 0x300000 + 16 + uint32_t(j.size()), 0, 0);
        loaded_size = file != nullptr ? Heap_GetBlockSize(file) : 0;
    }));
    EXPECT_EQ(produced, 4u * 512);

    // The picture task converts without a level shift (the game's pictures carry it in their DC
    // terms), so a standard file comes out 128 below in each channel: for this colour only green
    // survives, at the value the conversion gives.
    double y = 0.299 * 200 + 0.587 * 100 + 0.114 * 48 - 128;
    double cb = -0.168736 * 200 - 0.331264 * 100 + 0.5 * 48 - 128;
    double cr = 0.5 * 200 - 0.418688 * 100 - 0.081312 * 48 - 128;
    int green = int(y - 0.344136 * cb - 0.714136 * cr + 0.5) >> 3;
    for (uint16_t p : pixels) {
        ASSERT_EQ(p >> 11, 0);
        ASSERT_NEAR((p >> 6) & 31, green, 1);
        ASSERT_EQ((p >> 1) & 31, 0);
        ASSERT_EQ(p & 1, 1);
    }
    EXPECT_EQ(small, 0u);
    EXPECT_EQ(broken, 0u);
    EXPECT_EQ(cut_entropy, 0u);
    EXPECT_EQ(cut_segment, 0u);
    EXPECT_EQ(loaded_size, 2048u);  // the result block is given back down to what was produced
}

// The synthetic images' pictures decode to the colours they were made from: one flat colour per
// macroblock, within one step of each 5-bit channel.
TEST_F(JpegTest, SyntheticPicturesKeepTheirColours) {
    static const SynthCart::Rgb kColours[2] = {{200, 100, 48}, {16, 200, 240}};
    static std::vector<uint8_t> j;
    j = SynthCart::Jpeg(32, 16, [](int x, int) { return kColours[x / 16]; });
    FakeCart cart;
    cart.Load();
    static uint32_t produced;
    static std::vector<uint8_t> out(1024 + 256);
    ASSERT_TRUE(BootAndRun([] { produced = Jpeg_Decode(out.data(), uint32_t(out.size()), j.data(), j.size()); }));
    ASSERT_EQ(produced, 1024u);
    for (size_t i = 0; i < 512; i++) {
        const uint16_t p = uint16_t((out[2 * i] << 8) | out[2 * i + 1]);
        const SynthCart::Rgb& c = kColours[i / 256];  // macroblock by macroblock, 256 pixels each
        const uint16_t want = SynthCart::Rgba5551(c.r, c.g, c.b);
        ASSERT_NEAR(p >> 11, want >> 11, 1) << i;
        ASSERT_NEAR((p >> 6) & 31, (want >> 6) & 31, 1) << i;
        ASSERT_NEAR((p >> 1) & 31, (want >> 1) & 31, 1) << i;
        ASSERT_EQ(p & 1, 1) << i;
    }
}

} // namespace

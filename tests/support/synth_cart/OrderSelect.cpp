// The order screen's sprite and message files.
#include <string>
#include <utility>
#include <vector>

#include "synth_cart/Areas.h"

namespace SynthCart {

namespace {

constexpr int kSprites = 1;
constexpr int kMessages = 2;
constexpr int kBackgrounds = 8;

// An opaque white image: what it shows is the colour it is drawn in.
SpriteImage White(uint16_t width, uint16_t height) {
    SpriteImage s{width, height, 0, 2};
    s.pixels.assign(size_t(width) * height * 2, 0xFF);
    return s;
}

std::vector<SpriteImage> Whites(int count, uint16_t width, uint16_t height) {
    return std::vector<SpriteImage>(size_t(count), White(width, height));
}

// The columns' body: white with its first four texel columns half grey.
SpriteImage Body() {
    SpriteImage s = White(32, 32);
    for (size_t y = 0; y < 32; y++) {
        for (size_t x = 0; x < 4; x++) {
            const uint16_t grey = uint16_t(15 << 11 | 15 << 6 | 15 << 1 | 1);
            s.pixels[(y * 32 + x) * 2] = uint8_t(grey >> 8);
            s.pixels[(y * 32 + x) * 2 + 1] = uint8_t(grey);
        }
    }
    return s;
}

// The windows' ramp: 64 texels from white down to black, two rows.
SpriteImage Ramp() {
    SpriteImage s{64, 2, 0, 2};
    for (int y = 0; y < 2; y++) {
        for (int x = 0; x < 64; x++) {
            const int v = (63 - x) * 31 / 63;
            const uint16_t texel = uint16_t(v << 11 | v << 6 | v << 1 | 1);
            s.pixels.push_back(uint8_t(texel >> 8));
            s.pixels.push_back(uint8_t(texel));
        }
    }
    return s;
}

}  // namespace

void OrderSelectArea(Cart& cart) {
    std::vector<SpriteImage> icons = Whites(12, 16, 16);
    icons[0] = White(8, 8);
    const std::pair<uint32_t, std::vector<SpriteImage>> sprites[] = {
        {49, Whites(1, 8, 8)},   {50, Whites(2, 16, 16)}, {51, Whites(7, 16, 16)}, {61, Whites(4, 16, 16)},
        {62, Whites(2, 32, 12)}, {63, icons},             {64, {Body()}}, {65, Whites(1, 16, 16)},
        {66, Whites(1, 16, 16)}, {257, {White(16, 16), White(13, 10), White(13, 10), White(16, 16), White(16, 16), White(3, 3)}},
        {258, {Ramp()}}, {154, Whites(1, 16, 16)}, {256, Whites(2, 16, 16)}};
    for (const auto& [file, images] : sprites) {
        cart.SetArchiveFile(kSprites, file, SpriteFile(images));
    }
    // Background 0: 640 x 480 texels of 16-bit RGBA in a dark blue (0x18, 0x20, 0x48).
    Bytes background(size_t(640) * 480 * 2);
    const uint16_t blue = uint16_t((0x18 >> 3) << 11 | (0x20 >> 3) << 6 | (0x48 >> 3) << 1 | 1);
    for (size_t i = 0; i < background.size(); i += 2) {
        background[i] = uint8_t(blue >> 8);
        background[i + 1] = uint8_t(blue);
    }
    cart.SetArchiveFile(kBackgrounds, 0, std::move(background));
    for (uint32_t f : {8u, 12u, 13u, 17u}) {
        std::vector<std::string> texts;
        for (uint32_t e = 0; e < 40; e++) {
            texts.push_back(MessageText(f, e));
        }
        cart.SetArchiveFile(kMessages, f, MessageFile(texts));
    }
}

}  // namespace SynthCart

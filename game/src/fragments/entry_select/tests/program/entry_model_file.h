// The rentals' model of entry_picture.h as a file of the image's model archive, for the tests
// and the bench that build the entry select's image.
#pragma once

#include <cstdint>
#include <iterator>
#include <vector>

#include "entry_picture.h"
#include "synth_cart/Formats.h"

namespace EntryPicture {

// The rentals' model (entry_picture.h): a model file for the loader's slot 56 whose entry
// routine loads the descriptor's address; the descriptor names one geo layout: the two lights
// and the ambient colour, then a skeleton with one joint and one material over a skinned list
// drawing the square (both windings), its vertices' normals +y in the colour bytes.
inline SynthCart::Bytes LitModelFile(uint16_t model) {
    using namespace EntryPicture;
    using SynthCart::PutBe16;
    using SynthCart::PutBe32;
    constexpr uint32_t w = 0x84800000;
    SynthCart::Bytes image(0x180, 0);
    PutBe32(image, 0x20, 0x3C020000u | ((w + 0x40) >> 16));     // lui v0
    PutBe32(image, 0x24, 0x24420000u | ((w + 0x40) & 0xFFFF));  // addiu v0, v0
    PutBe32(image, 0x28, 0x03E00008u);                          // jr ra
    PutBe16(image, 0x40, model);
    image[0x43] = 1;
    PutBe32(image, 0x48, w + 0x60);
    PutBe32(image, 0x60, w + 0x80);
    auto light = [](const Light& l) {
        return std::vector<uint32_t>{0x14000000u, uint32_t(uint16_t(l.pitch)) << 16 | uint16_t(l.yaw),
                                     uint32_t(l.r) << 24 | uint32_t(l.g) << 16 | uint32_t(l.b) << 8 | 0xFF};
    };
    std::vector<uint32_t> layout = {0x09000000, 0x05000000};
    for (const Light& l : kLights) {
        const std::vector<uint32_t> words = light(l);
        layout.insert(layout.end(), words.begin(), words.end());
    }
    layout.push_back(0x16000000u | uint32_t(kAmbient[0]) << 16 | uint32_t(kAmbient[1]) << 8 | kAmbient[2]);
    layout.insert(layout.end(), {0x17000000, 0, 0, 0, 0, 0x05000000});
    layout.insert(layout.end(), {0x1D0001FF, 0, 0, 0, 0x10000, 0x10000, 0x10000});  // joint 0 at the origin
    layout.insert(layout.end(), {0x2300FFFF, 0, 0xFFFFFFFF,
                                 uint32_t(kMaterial[0]) << 24 | uint32_t(kMaterial[1]) << 16 |
                                     uint32_t(kMaterial[2]) << 8 | 0xFF});
    const size_t list_word = layout.size() + 2;
    layout.insert(layout.end(), {0x05000000, 0x1E010000, w + 0x110, 0x06000000, 0x06000000, 0x06000000, 0x01000000});
    for (size_t i = 0; i < layout.size(); i++) {
        PutBe32(image, 0x80 + 4 * i, layout[i]);
    }
    const uint32_t list[] = {0x01004008, w + 0x140, 0x06000204, 0x00000406,
                             0x06000402, 0x00000604, 0xDF000000, 0};
    for (size_t i = 0; i < std::size(list); i++) {
        PutBe32(image, 0x110 + 4 * i, list[i]);
    }
    const int16_t corners[4][2] = {{-kHalf, kHalf}, {kHalf, kHalf}, {kHalf, -kHalf}, {-kHalf, -kHalf}};
    for (size_t v = 0; v < 4; v++) {
        const size_t at = 0x140 + 16 * v;
        PutBe16(image, at, uint16_t(corners[v][0]));
        PutBe16(image, at + 4, uint16_t(corners[v][1]));
        image[at + 13] = 127;  // the normal +y
        image[at + 15] = 255;
    }
    SynthCart::FragmentSpec spec;
    spec.link = w;
    spec.relocations = {0x48, 0x60, uint32_t(0x80 + 4 * list_word), 0x114};
    spec.body.assign(image.begin() + 32, image.end());
    return SynthCart::FragmentImage(spec);
}

}  // namespace EntryPicture

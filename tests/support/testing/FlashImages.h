#pragma once

// Flash images for the tests of the save model and of what sits on it, laid out and sealed by the
// game's own save format.

#include <cstdint>
#include <cstring>
#include <vector>

#include "data/save_format/save_format.h"

namespace Testing {

// Every element reset to its defaults and sealed in both copies, as after the game's first start.
inline std::vector<uint8_t> ResetFlashImage() {
    std::vector<uint8_t> image(kSaveImageSize, 0xFF);
    for (uint32_t n = 0; n < kSaveElementCount; n++) {
        const SaveElement& e = Save_ElementInCheckOrder(n);
        uint8_t* p = image.data() + Save_ImageOffset(e, 0);
        Save_WriteDefaultBytes(p, e.type, nullptr);
        Save_SealBytes(p, e.size, 1);
        std::memcpy(image.data() + Save_ImageOffset(e, 1), p, e.size);
    }
    return image;
}

}  // namespace Testing

#pragma once

// The input of the flash model's fuzz entries: one element of a FlashRAM image. Its first byte picks
// the element (in the game's check order), its second how the element's two copies are made, the
// rest are the element's bytes (short inputs padded with 0xFF); the rest of the image is blank. The
// copies are sealed as the game seals them unless the input asks for them as they are, so that the
// element's decoder reads what the fuzzer makes of it rather than stopping at a sum that does not
// check, and each input costs one element, not a whole image.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "data/save_format/save_format.h"
#include "host/save/SaveValue.h"

namespace brevast_save::fuzz {

// How the two copies of the element are made from the input's bytes.
enum CopyMode : std::uint8_t {
    kPrimarySealed,    // the primary sealed valid, the backup blank
    kBothSealed,       // both sealed valid, the same bytes
    kPrimaryAsGiven,   // the primary as given (its footer the input's), the backup sealed valid
    kBackupPending,    // the primary sealed valid, the backup sealed pending
    kCopyModes
};

// The element an input of at least two bytes makes.
inline const SaveElement& ElementOf(const std::uint8_t* data) {
    return Save_ElementInCheckOrder(data[0] % kSaveElementCount);
}

// Writes the element's two copies an input of at least two bytes makes into a blank image.
inline void PutElement(Bytes& image, const std::uint8_t* data, std::size_t size) {
    const SaveElement& e = ElementOf(data);
    const auto mode = static_cast<CopyMode>(data[1] % kCopyModes);
    std::uint8_t* primary = image.data() + Save_ImageOffset(e, 0);
    std::uint8_t* backup = image.data() + Save_ImageOffset(e, 1);
    std::copy_n(data + 2, std::min<std::size_t>(size - 2, e.size), primary);
    if (mode != kPrimaryAsGiven) {
        Save_SealBytes(primary, e.size, 1);
    }
    if (mode != kPrimarySealed) {
        std::copy_n(primary, e.size, backup);
        Save_SealBytes(backup, e.size, mode == kBackupPending ? 0 : 1);
    }
}

// Blanks the element's two copies again.
inline void ClearElement(Bytes& image, const std::uint8_t* data) {
    const SaveElement& e = ElementOf(data);
    std::fill_n(image.data() + Save_ImageOffset(e, 0), e.size, 0xFF);
    std::fill_n(image.data() + Save_ImageOffset(e, 1), e.size, 0xFF);
}

// The image an input of at least two bytes makes.
inline Bytes ImageOf(const std::uint8_t* data, std::size_t size) {
    Bytes image(kSaveImageSize, 0xFF);
    PutElement(image, data, size);
    return image;
}

}  // namespace brevast_save::fuzz

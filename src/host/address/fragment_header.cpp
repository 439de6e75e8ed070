/*
 * Reads and marks the first 32 bytes of a fragment image in place. The mark at byte 4 is what
 * keeps the words from being swapped a second time.
 */
#include "host/address/fragment_header.h"

#include <cstring>

#include "host/address/link_tables.h"

namespace {

uint32_t be32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

}  // namespace

bool fragment_header_swapped(const uint8_t* image) {
    return image != nullptr && std::memcmp(image + 4, "STRP", 4) == 0;
}

void fragment_swap_header(uint8_t* image) {
    if (image == nullptr || fragment_header_swapped(image)) {
        return;
    }
    for (int at = 16; at < 32; at += 4) {
        const uint32_t v = be32(image + at);
        std::memcpy(image + at, &v, 4);
    }
    std::memcpy(image + 4, "STRP", 4);
}

uint32_t fragment_header_slot(const uint8_t* image, uint32_t default_slot) {
    if (image == nullptr) {
        return default_slot;
    }
    const uint32_t word = be32(image);
    if (link_is_jump_stub(word)) {
        // The jump's low 26 bits count words, so a jump to 0x81200000 gives 0x01200000, window
        // 0x12 and slot 2.
        const uint32_t window = (((word & 0x03FFFFFFu) << 2) >> 20) & 0xFF;
        if (window >= 0x10) {
            return window - 16;
        }
    }
    return default_slot;
}

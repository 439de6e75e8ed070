// The resident rows that the image has none for, given the synthetic contents of
// entry_picture.h by the programs that draw the card's model (the entry demo, the bench): the
// model view's layout, the render states and the objects' default scale. On the game thread,
// before the screen makes its model view.
#pragma once

#include <cstdint>
#include <cstring>

#include "entry_picture.h"
#include "game_link.h"

namespace EntryPicture {

// The model view's layout: root, camera (target at the origin, the eye kDistance away at kPitch
// degrees up, toward +z), scene 0, a z-buffered perspective layer group and the object, handed
// over by the capture callback when `capture` is set (the link map then needs its address).
inline void UseViewLayout(bool capture) {
    const uint32_t head[] = {
        0x09000000, 0x05000000,
        0x0B00001E, 0, 56u << 16 | 56u, 0, uint32_t(uint16_t(kPitch)), uint32_t(uint16_t(kDistance)),
        0x05000000, 0x0D000000, 0x05000000, 0x0F000001, 0x05000000,
        0x1F000000, 0, 0, 0, 100u << 16 | 100, 100u << 16,
    };
    const uint32_t callback[] = {0x08000000, kCaptureCallback, 0};
    const uint32_t tail[] = {0x06000000, 0x06000000, 0x06000000, 0x06000000, 0x01000000};
    static_assert(sizeof head + sizeof callback + sizeof tail <= sizeof ModelViewGeoLayout);
    auto* at = reinterpret_cast<uint8_t*>(ModelViewGeoLayout);
    std::memcpy(at, head, sizeof head);
    at += sizeof head;
    if (capture) {
        std::memcpy(at, callback, sizeof callback);
        at += sizeof callback;
    }
    std::memcpy(at, tail, sizeof tail);
    std::memcpy(RenderCombineDescriptors, kShadedPrimitive, sizeof kShadedPrimitive);
    for (uint32_t& mode : RenderModes) {
        mode = kOpaqueSurface;
    }
    for (float& k : ObjectDefaultScale) {
        k = 1.0f;
    }
}

}  // namespace EntryPicture

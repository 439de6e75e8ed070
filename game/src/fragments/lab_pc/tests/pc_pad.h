// The first player's pad as the PC's tests press it: the buttons newly pressed and held for the
// next frame; nothing while the pad record is not there.
#pragma once

#include <cstdint>

#include "kernel/input.h"

namespace PcTesting {

inline void SetPadButtons(uint16_t buttons) {
    if (InputPad* pad = Input_PlayerPad[0]) {
        pad->pressed = buttons;
        pad->held = buttons;
    }
}

}  // namespace PcTesting

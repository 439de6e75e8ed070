// The colour a mini-game's HUD digit of the synthetic image shows on screen: from the environment
// colour (texel black) to the primitive colour (texel white) by the digit's texel as the screen
// stores it (5 bits a channel). Colours are 0xRRGGBBAA words.
#pragma once

#include <cmath>
#include <cstdint>

#include "synth_cart/Areas.h"
#include "testing/ProgramShots.h"

namespace Testing {

inline Rgb MiniGameDigitColour(uint32_t prim, uint32_t env, int digit) {
    const SynthCart::Rgb t = SynthCart::kSynthDigitColours[digit];
    const int texel[3] = {Stored5(t.r), Stored5(t.g), Stored5(t.b)};
    int c[3];
    for (int k = 0; k < 3; k++) {
        const int p = int(prim >> (24 - 8 * k) & 0xFF), e = int(env >> (24 - 8 * k) & 0xFF);
        c[k] = int(std::lround(e + (p - e) * texel[k] / 255.0));
    }
    return {c[0], c[1], c[2]};
}

}  // namespace Testing

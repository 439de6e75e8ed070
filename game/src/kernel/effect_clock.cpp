// The effect clock's cached divisions, refreshed once per drawn scene and read by the animation
// code and the model library. Kept apart from the mode loop so that what draws scenes does not
// bring the loop along.
#include "kernel/mode.h"

namespace {

EffectClock g_clock;

}  // namespace

void Clock_UpdateDerived(uint32_t c) {
    EffectClock& k = g_clock;
    k.mask63 = c & 0x3F;
    k.mask31 = c & 0x1F;
    k.mask15 = c & 0xF;
    k.mask7 = c & 7;
    k.mask3 = c & 3;
    k.mod3 = c % 3;
    k.mask1 = c & 1;
    for (int i = 0; i < 6; i++) {
        k.shift[i] = c >> (6 - i);
    }
    k.third = c / 3;
    for (int i = 0; i < 5; i++) {
        k.bit_shift[i] = (c >> (6 - i)) & 1;
    }
    k.bit_third = (c / 3) & 1;
    k.bit_half = (c >> 1) & 1;
}
const EffectClock* Clock_GetDerived() {
    return &g_clock;
}

// The effect clock's cached divisions, refreshed once per drawn scene and read by the animation
// code and the model library. Kept apart from the mode loop so that what draws scenes does not
// bring the loop along.
#include "kernel/mode.h"

namespace {

EffectClock g_clock;

}  // namespace

void Clock_UpdateDerived(uint32_t c) {
    EffectClock& k = g_clock;
    for (int i = 0; i < 6; i++) {
        k.shift[i] = c >> (6 - i);
    }
    k.third = c / 3;
}
const EffectClock* Clock_GetDerived() {
    return &g_clock;
}

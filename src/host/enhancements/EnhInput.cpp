/*
 * Counts pauses in pad reads, not in time: each tick turns the counters into the axis mask and LZ
 * answer of one read.
 */
#include "host/enhancements/EnhInput.h"

namespace {

uint8_t g_pauseX;
uint8_t g_pauseY;
uint8_t g_pauseLz;
int32_t g_axisMask = 3;

}  // namespace

void enh_pause_analog_to_digital(int32_t axes) {
    if ((axes & 1) != 0) {
        g_pauseX = 2;
    }
    if ((axes & 2) != 0) {
        g_pauseY = 2;
    }
}

void enh_pause_lz() {
    g_pauseLz = 2;
}

int enh_pad_hold_tick() {
    int32_t mask = 3;
    // Tested before it is lowered, so a 2 pauses two ticks (2 to 1, 1 to 0).
    if (g_pauseX != 0) {
        g_pauseX--;
        mask &= ~1;
    }
    if (g_pauseY != 0) {
        g_pauseY--;
        mask &= ~2;
    }
    g_axisMask = mask;
    if (g_pauseLz != 0) {
        g_pauseLz--;
        return 1;
    }
    return 0;
}

int32_t enh_input_axis_mask() {
    return g_axisMask;
}

void enh_input_reset_for_tests() {
    g_pauseX = g_pauseY = g_pauseLz = 0;
    g_axisMask = 3;
}

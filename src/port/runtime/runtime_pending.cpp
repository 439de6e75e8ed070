#include "port/runtime/runtime_pending.h"

int enh_pad_hold_tick() {
    return 0;
}

void gb_sound_set_rate(unsigned) {}

/*
 * Holds a flag per side; notes for other sides are ignored.
 */
#include "enhancements/host/academy_host_events.h"

bool enh_host_noted[2] = {false, false};

void enh_host_note_event(int32_t side, int32_t flag) {
    if (side == 0 || side == 1) enh_host_noted[side] = flag != 0;
}

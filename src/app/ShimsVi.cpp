#include "app/Shims.h"

// Kept apart from the other shims: the video interface lives in the console runtime, and only
// programs that link it pull this in.
void vi_set_repeat_line(uint8_t flag);

void port_vi_repeat_line(uint8_t flag) {
    vi_set_repeat_line(flag);
}

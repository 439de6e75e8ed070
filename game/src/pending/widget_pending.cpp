// The widget library's stand-in: the pulse that its pieces read, one second of frames long.
#include "pending/pending.h"

namespace {

int32_t g_pulse = 0;

}  // namespace

void Widget_UpdatePulse() {
    g_pulse = (g_pulse + 1) % 60;
}

// The exported host-timed console clock: host nanoseconds * 3 / 64 counts (46.875 MHz).
#include "libultra/os_time.h"

#include "host/runtime/host_clock.h"

extern "C" {

OSTime osGetTime(void) {
    return host_clock_time();
}

u64 osGetCount(void) {
    return host_clock_count();
}

void osSetTime(OSTime time) {
    host_clock_set_time(time);
}

} // extern "C"

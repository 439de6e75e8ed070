/*
 * Sleeps to an absolute monotonic deadline; attaching to the window does nothing here.
 */
#include <time.h>

#include <cerrno>

#include "SdlPlatform.h"

namespace Fast {

void SdlPlatformSleep(uint64_t ticks) {
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    const uint64_t ns = ticks * 100;
    deadline.tv_sec += static_cast<time_t>(ns / 1000000000ull);
    deadline.tv_nsec += static_cast<long>(ns % 1000000000ull);
    // Keeps tv_nsec below one second: 0.9 s plus 0.2 s carries to 1 s and 0.1 s.
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    // A signal may end the wait early; the deadline is absolute, so waiting again adds no time.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

void SdlPlatformAttachWindow(SDL_Window*, bool*) {}

}  // namespace Fast

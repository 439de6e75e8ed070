// Threads and time on POSIX systems: CLOCK_MONOTONIC with absolute clock_nanosleep, the timer
// slack (Linux), the nice value of the calling thread, and pthread names.

#include <pthread.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "vev/platform/Platform.h"

namespace Vev::Platform {

int64_t MonotonicNanoseconds() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

void SleepUntilNanoseconds(int64_t deadline) {
    timespec ts;
    ts.tv_sec = static_cast<time_t>(deadline / 1000000000LL);
    ts.tv_nsec = static_cast<long>(deadline % 1000000000LL);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

void SetPreciseWakeUps() {
#if defined(__linux__)
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
#endif
}

bool BoostCurrentThreadPriority() {
    // On Linux the nice value is per thread: this raises the calling thread only.
    const pid_t tid = static_cast<pid_t>(syscall(SYS_gettid));
    return setpriority(PRIO_PROCESS, static_cast<id_t>(tid), -10) == 0;
}

void SetCurrentThreadName(const char* name) {
    if (name == nullptr) {
        return;
    }
    char cut[16];  // the kernel keeps 15 bytes and the terminator
    std::strncpy(cut, name, sizeof(cut) - 1);
    cut[sizeof(cut) - 1] = '\0';
    pthread_setname_np(pthread_self(), cut);
}

uintptr_t CurrentThreadStackTop() {
    pthread_attr_t attr;
    uintptr_t top = 0;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        void* base = nullptr;
        size_t size = 0;
        if (pthread_attr_getstack(&attr, &base, &size) == 0) {
            top = reinterpret_cast<uintptr_t>(base) + size;
        }
        pthread_attr_destroy(&attr);
    }
    return top;
}

}  // namespace Vev::Platform

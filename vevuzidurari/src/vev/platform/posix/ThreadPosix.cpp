// Threads and time on POSIX systems: CLOCK_MONOTONIC with absolute clock_nanosleep, the timer
// slack and the time slice (Linux), the nice value of the calling thread, and pthread names.

#include <pthread.h>
#include <sched.h>
#if defined(__linux__)
#include <sys/prctl.h>
#endif
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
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

#if defined(__linux__)
namespace {

// The kernel's sched_attr (linux/sched/types.h), first version: C libraries of this age have no
// wrapper for sched_setattr.
struct SchedAttr {
    uint32_t size;
    uint32_t policy;
    uint64_t flags;
    int32_t nice;
    uint32_t priority;
    uint64_t runtime;
    uint64_t deadline;
    uint64_t period;
};

// The shortest time slice a thread of the ordinary policy may ask for (100 us).
constexpr uint64_t kShortSliceNanoseconds = 100000;

}  // namespace
#endif

void SetPreciseWakeUps() {
#if defined(__linux__)
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    // A short time slice: the scheduler lets a thread that wakes with one run at once, ahead of
    // busy threads that are in the middle of their longer slices, so that a loaded machine does
    // not hold the wake-up back by a slice or more. Its share of the processor stays that of its
    // nice value (kept as it is); any user may ask, and kernels without slices ignore it.
    const pid_t tid = static_cast<pid_t>(syscall(SYS_gettid));
    if (sched_getscheduler(tid) == SCHED_OTHER) {
        errno = 0;
        const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
        if (errno == 0) {
            SchedAttr attr{};
            attr.size = sizeof attr;
            attr.policy = SCHED_OTHER;
            attr.nice = nice;
            attr.runtime = kShortSliceNanoseconds;
            syscall(SYS_sched_setattr, tid, &attr, 0u);
        }
    }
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

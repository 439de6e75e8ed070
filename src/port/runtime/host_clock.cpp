/*
 * Reads the monotonic clock in nanoseconds, sleeps to deadlines on it and derives from it a
 * counter that advances 3 counts every 64 ns. Setting that counter stores only an offset, which
 * host_clock_time subtracts on each read.
 */
#include "port/runtime/host_clock.h"

#include <atomic>
#include <cerrno>
#include <ctime>

#ifdef _WIN32
#include <windows.h>
#pragma comment(lib, "winmm.lib")
#else
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {
std::atomic<int64_t> g_time_base{0};
} // namespace

int64_t engine_now_ns() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

void rt_sleep_until_ns(int64_t deadline_ns) {
    timespec ts;
    ts.tv_sec = static_cast<time_t>(deadline_ns / 1000000000LL);
    ts.tv_nsec = static_cast<long>(deadline_ns % 1000000000LL);
    // The deadline is absolute, so a sleep resumed after a signal does not grow longer.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}

void rt_sleep_ns(int64_t ns) {
    if (ns > 0) {
        rt_sleep_until_ns(engine_now_ns() + ns);
    }
}

bool rt_display_refresh(int64_t*, int64_t*) {
    return false;
}

bool timer_boost_thread() {
#ifdef _WIN32
    // The timer resolution belongs to the whole process, so it is raised once; the priority is set
    // per calling thread.
    static std::atomic<bool> once{false};
    if (!once.exchange(true)) {
        timeBeginPeriod(1);
    }
    return SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST) != 0;
#else
    // A raised priority needs privileges an ordinary user lacks; the failure is harmless.
    pid_t tid = static_cast<pid_t>(syscall(SYS_gettid));
    return setpriority(PRIO_PROCESS, static_cast<id_t>(tid), -10) == 0;
#endif
}

// For 1000 ns, q is 15 and r is 40: 45 + 120 / 64 gives 46.
uint64_t host_clock_counts(int64_t ns) {
    // ns * 3 / 64 without overflow: with ns = 64q + r the result is 3q + 3r / 64.
    uint64_t u = static_cast<uint64_t>(ns);
    return (u / 64) * 3 + (u % 64) * 3 / 64;
}

uint64_t host_clock_count() {
    return host_clock_counts(engine_now_ns());
}

uint64_t host_clock_time() {
    return host_clock_count() - static_cast<uint64_t>(g_time_base.load(std::memory_order_relaxed));
}

// At count 1000, setting 200 stores 800, and the next read gives 200. A t above the count wraps,
// and the read wraps back.
void host_clock_set_time(uint64_t t) {
    g_time_base.store(static_cast<int64_t>(host_clock_count() - t), std::memory_order_relaxed);
}

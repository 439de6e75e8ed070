/*
 * Builds sleeps and console counts on the platform's monotonic nanoseconds. The settable console
 * time is no second clock: g_time_base holds only its distance from the running count.
 */
#include "host/runtime/host_clock.h"

#include <atomic>

#include "vev/platform/Platform.h"

namespace {
std::atomic<int64_t> g_time_base{0};
} // namespace

int64_t engine_now_ns() {
    return Vev::Platform::MonotonicNanoseconds();
}

void rt_sleep_until_ns(int64_t deadline_ns) {
    Vev::Platform::SleepUntilNanoseconds(deadline_ns);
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
    return Vev::Platform::BoostCurrentThreadPriority();
}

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

// The base may wrap below zero, and the unsigned subtraction in host_clock_time undoes that: at
// count 100, setting 500 stores -400, and at count 103 the time reads 503.
void host_clock_set_time(uint64_t t) {
    g_time_base.store(static_cast<int64_t>(host_clock_count() - t), std::memory_order_relaxed);
}

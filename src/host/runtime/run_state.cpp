/*
 * Holds the run's state in atomics and two hook pointers, with the speed switches cached until the
 * environment epoch changes. The setters store values that the getters hand out on other threads;
 * without a replay hook the retrace count stands in for the replay frame.
 */
#include "host/runtime/run_state.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "host/runtime/rt_env.h"

namespace {

std::atomic<uint64_t> g_retrace{0};
std::atomic<bool> g_stop{false};
// Set before the clock thread starts (or with no thread running, in tests).
uint64_t (*g_replay_frame)() = nullptr;
void (*g_write_end)() = nullptr;

RtCachedSwitch<bool> g_realtime([] { return rt_env_present("PORT_REALTIME"); });
RtCachedSwitch<double> g_speed([] {
    const char* v = rt_env_raw("PORT_SPEED");
    if (v == nullptr) {
        return 1.0;
    }
    if (std::strcmp(v, "max") == 0) {
        return 1000000.0;
    }
    double d = std::strtod(v, nullptr);
    // Written as a negation so that NaN lands here too; text without a number reads as 0 and does
    // the same. Of the rest, "0.5" gives 1 and "4" gives 4.
    if (!(d > 0.0)) {
        return 1000000.0;
    }
    return d < 1.0 ? 1.0 : d;
});

} // namespace

double rt_speed_factor() {
    return g_speed.Get();
}

bool rt_realtime() {
    return g_realtime.Get();
}

uint64_t clock_retrace_count() {
    return g_retrace.load();
}

uint64_t rt_replay_frame() {
    return g_replay_frame != nullptr ? g_replay_frame() : g_retrace.load();
}

void rt_write_end() {
    if (g_write_end != nullptr) {
        g_write_end();
    }
}

bool rt_stop_requested() {
    return g_stop.load(std::memory_order_acquire);
}

void run_state_set_retrace(uint64_t retrace) {
    g_retrace.store(retrace);
}

void run_state_set_stop(bool stop) {
    g_stop.store(stop, std::memory_order_release);
}

void run_state_set_frame_hooks(uint64_t (*replay_frame)(), void (*write_end)()) {
    g_replay_frame = replay_frame;
    g_write_end = write_end;
}

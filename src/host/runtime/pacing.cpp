/*
 * Makes the calling thread wait until the next retrace is due, on one of two schedules. At speed
 * 1.0, when whole display refreshes fit a retrace, the target is a vertical blank plus a lead;
 * otherwise a deadline moves on by one fixed step per call. The caller's PacingState carries the
 * schedule between calls, while lag and display timing go out through relaxed atomics that the
 * pace_ functions read.
 */
#include "host/runtime/pacing.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "host/runtime/host_clock.h"
#include "host/runtime/pacing_stats.h"
#include "host/runtime/rt_env.h"
#include "host/runtime/run_state.h"

namespace {

constexpr double kRetraceNs = 16666666.666666666;

std::atomic<int64_t> g_lag{0};
std::atomic<bool> g_follows{false};
std::atomic<int64_t> g_vblank{0};
std::atomic<int64_t> g_period{0};

RtCachedSwitch<bool> g_display_pacing([] { return rt_env_int("PORT_DISPLAY_PACING", 1) != 0; });
RtCachedSwitch<int64_t> g_lead([] { return rt_env_int("PORT_PACING_LEAD_US", 500) * 1000; });

} // namespace

PacingState pacing_state_start(int64_t now_ns) {
    PacingState s;
    s.deadline = now_ns;
    return s;
}

void display_pacing_wait(PacingState& state) {
    display_pacing_wait_at(state, rt_speed_factor());
}

void display_pacing_wait_at(PacingState& state, double s) {
    if (16667.0 / s <= 1.0) {
        return; // not paced
    }
    int64_t now = engine_now_ns();
    bool wasFollowing = state.following;
    if (s == 1.0) {
        int64_t lead = g_lead.Get();
        int64_t period = 0;
        int64_t vblank = 0;
        uint32_t m = 0;
        if (g_display_pacing.Get() && rt_display_refresh(&period, &vblank) && period > 1000000) {
            double mm = std::round(kRetraceNs / static_cast<double>(period));
            // The multiple must come within 2% of a retrace. A period of 8333333 ns (120 Hz) gives
            // mm 2 and misses by under 1 ns, so m is 2; 6944444 ns (144 Hz) also gives 2 but
            // misses by about 2.8 ms, so m stays 0.
            if (mm > 0 && std::fabs(mm * static_cast<double>(period) - kRetraceNs) <= 333333.3333333333) {
                m = static_cast<uint32_t>(mm);
            }
        }
        if (m != state.multiple || std::llabs(period - state.period) > state.period / 500) {
            if (pacing_trace_enabled()) {
                if (m != 0) {
                    std::fprintf(stderr,
                                 "[pacing] retraces follow the display: %.3f Hz, every %d refresh(es), %.1f ms "
                                 "after the vblank\n",
                                 1e9 / static_cast<double>(period), static_cast<int>(m),
                                 static_cast<double>(lead) / 1e6);
                } else if (period <= 0) {
                    std::fprintf(stderr, "[pacing] retraces on the free-running clock (display: %s)\n",
                                 "refresh not known");
                } else {
                    std::fprintf(stderr, "[pacing] retraces on the free-running clock (display: %f Hz, not a multiple of 60 Hz)\n",
                                 1e9 / static_cast<double>(period));
                }
            }
            state.multiple = m;
            state.period = period;
        }
        state.following = m != 0;
        g_follows.store(state.following, std::memory_order_relaxed);
        if (m != 0) {
            int64_t k;
            // Up to 100 ms late, the schedule goes on m periods after the last target, rounded to
            // the nearest blank, which absorbs small shifts in the reported vblank.
            if (state.target != 0 && state.target + m * period >= now - 100000000) {
                k = static_cast<int64_t>(
                    std::floor(static_cast<double>(state.target + m * period - lead - vblank) / period + 0.5));
            } else {
                // Starts afresh at the first target not before now: vblank 0, lead 500000, period
                // 8333333 and now 20000000 give k 3 and target 25499999.
                k = static_cast<int64_t>(std::ceil(static_cast<double>(now - lead - vblank) / period));
            }
            state.target = lead + vblank + period * k;
            g_vblank.store(vblank + period * k, std::memory_order_relaxed);
            g_period.store(period, std::memory_order_relaxed);
            if (state.target != 0) {
                g_lag.store(std::max<int64_t>(0, now - state.target), std::memory_order_relaxed);
                if (now < state.target) {
                    rt_sleep_until_ns(state.target);
                }
                return;
            }
        } else {
            g_vblank.store(0, std::memory_order_relaxed);
            g_period.store(0, std::memory_order_relaxed);
            state.target = 0;
        }
    }
    // The deadline stands still while the display is followed, so on leaving that mode it is stale
    // and the step counts from now.
    int64_t base = wasFollowing ? now : state.deadline;
    // Cut to whole microseconds: speed 1.0 gives 16667000 ns, speed 2.0 gives 8333000 ns.
    int64_t step = static_cast<int64_t>(16667.0 / s) * 1000;
    state.deadline = base + step;
    int64_t t = engine_now_ns();
    // A smaller backlog is kept: the deadline stays in the past, the sleep returns at once and
    // later calls catch up.
    if (state.deadline < t - (s == 1.0 ? 100000000 : step)) {
        state.deadline = t; // too far behind: drop the backlog
    }
    g_lag.store(std::max<int64_t>(0, t - state.deadline), std::memory_order_relaxed);
    rt_sleep_until_ns(state.deadline);
}

int64_t pace_lag_ns() {
    return g_lag.load(std::memory_order_relaxed);
}

bool pace_follows_display() {
    return g_follows.load(std::memory_order_relaxed);
}

void pace_display_timing(int64_t* vblank_ns, int64_t* period_ns) {
    *vblank_ns = g_vblank.load(std::memory_order_relaxed);
    *period_ns = g_period.load(std::memory_order_relaxed);
}

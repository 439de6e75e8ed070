/*
 * Measures the time between events of three kinds and prints percentiles to standard error.
 * pacing_record_event turns an event into the interval since the last one of its kind, add_sample
 * files it in a window and in a running total, and every 600th retrace reports all three kinds and
 * empties the windows. One mutex guards these records, so events may come from different threads;
 * pacing_log_display_mode stands apart with its own unlocked statics.
 */
#include "host/runtime/pacing_stats.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "host/runtime/host_clock.h"
#include "host/runtime/rt_env.h"
#include "host/runtime/run_state.h"

namespace {

constexpr double kRefreshMs = 16.666666666666668;
// Indexed by PacingKind, so the order must match the enum.
const char* const kKindNames[3] = {"retrace", "drawn", "shown"};

struct KindState {
    int64_t last = 0;
    // Length of the previous interval in refresh periods; -1 when there is none to compare with.
    int32_t periods = -1;
    PacingStats window;
    PacingStats total;
};

std::mutex g_mutex;
KindState g_kinds[3];
uint64_t g_retrace_events = 0;

RtCachedSwitch<bool> g_trace([] { return rt_env_present("PORT_TRACE_PACING"); });
RtCachedSwitch<bool> g_trace2([] {
    const char* v = rt_env_raw("PORT_TRACE_PACING");
    return v != nullptr && std::strcmp(v, "2") == 0;
});

void add_sample(PacingStats& s, float interval, int32_t periods, int32_t previous, double ms) {
    s.samples.push_back(interval);
    // An interval of 20 ms rounds to 1 period but lies 3.3 ms from it, so it is off the grid; 34
    // ms rounds to 2 and misses by 0.7 ms, so it is on.
    if (periods == 0 || std::fabs(ms - periods * kRefreshMs) > 2.0) {
        s.offGrid++;
    }
    if (previous >= 0 && previous != periods) {
        s.rhythmBreaks++;
    }
    // An interval that rounds to 0 periods enters no bucket, so the printed shares can add up to
    // less than 100%.
    if (periods > 0) {
        s.periods[std::min(periods, 5) - 1]++;
    }
}

} // namespace

bool pacing_trace_enabled() {
    return g_trace.Get();
}

std::string pacing_format_percentiles(const char* label, int kind, const PacingStats& record) {
    size_t n = record.samples.size();
    // Without this return, n - 1 would wrap round and sorted.back() would read an empty vector.
    if (n == 0) {
        return {};
    }
    std::vector<float> sorted = record.samples;
    std::sort(sorted.begin(), sorted.end());
    auto index = [n](double q) {
        // Rounds to the nearest rank: with 10 samples, 0.5 gives index 5 and 0.95 gives index 9.
        size_t i = static_cast<size_t>((n - 1) * q + 0.5);
        return std::min(i, n - 1);
    };
    double p50 = sorted[index(0.5)];
    double p95 = sorted[index(0.95)];
    double p99 = sorted[index(0.99)];
    double max = sorted.back();
    double offGrid = 100.0 * static_cast<double>(record.offGrid) / static_cast<double>(n);
    double breaks = 100.0 * static_cast<double>(record.rhythmBreaks) / static_cast<double>(n);
    std::string hist;
    char buf[64];
    for (int i = 0; i < 5; i++) {
        if (record.periods[i] == 0) {
            continue;
        }
        std::snprintf(buf, sizeof buf, " %s%d:%.1f%%", i == 4 ? ">=" : "", i + 1,
                      100.0 * static_cast<double>(record.periods[i]) / static_cast<double>(n));
        hist += buf;
    }
    char line[512];
    std::snprintf(line, sizeof line,
                  "[pacing] %-6s %-7s n %5zu  p50 %5.1f  p95 %5.1f  p99 %5.1f  max %6.1f ms  "
                  "off-grid %5.1f%%  rhythm breaks %5.1f%%  frames%s\n",
                  label, kKindNames[kind], n, p50, p95, p99, max, offGrid, breaks, hist.c_str());
    return line;
}

void pacing_report_percentiles(const char* label, int kind, const PacingStats& record) {
    std::string line = pacing_format_percentiles(label, kind, record);
    if (!line.empty()) {
        std::fputs(line.c_str(), stderr);
    }
}

void pacing_record_event(int kind, int64_t t) {
    if (kind < 0 || kind > 2 || !pacing_trace_enabled()) {
        return;
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    KindState& k = g_kinds[kind];
    // The first event of a kind has no interval, and one no later than the last is not counted and
    // does not move it back.
    if (k.last != 0 && k.last < t) {
        double ms = static_cast<double>(t - k.last) / 1e6;
        if (g_trace2.Get()) {
            std::fprintf(stderr, "[pacing] %s %.2f phase %.2f at %.3f\n", kKindNames[kind], ms, -1.0,
                         static_cast<double>(t) / 1e6);
        }
        if (ms > 1000.0) {
            // A gap of over a second counts as a pause: it is not sampled, and the next interval
            // cannot be a rhythm break.
            k.periods = -1;
        } else {
            int32_t periods = static_cast<int32_t>(std::round(ms / kRefreshMs));
            // Both calls need the previous interval's periods, so k.periods changes only after
            // them.
            add_sample(k.window, static_cast<float>(ms), periods, k.periods, ms);
            add_sample(k.total, static_cast<float>(ms), periods, k.periods, ms);
            k.periods = periods;
        }
    }
    if (t > k.last) {
        k.last = t;
    }
    // 600 retraces are 10 seconds at 60 Hz. The report runs with g_mutex held, so nothing called
    // from here may lock it again.
    if (kind == PACING_RETRACE && ++g_retrace_events % 600 == 0) {
        std::fprintf(stderr, "[pacing] frame %llu:\n", static_cast<unsigned long long>(clock_retrace_count()));
        for (int i = 0; i < 3; i++) {
            pacing_report_percentiles("10s", i, g_kinds[i].window);
            // Only the samples and counters go; last and periods stay, so the rhythm is followed
            // across the window's edge.
            g_kinds[i].window = PacingStats{};
        }
        for (int i = 0; i < 3; i++) {
            pacing_report_percentiles("total", i, g_kinds[i].total);
        }
    }
}

void pacing_log_display_mode(SDL_Window* window) {
    // Main thread only.
    static int64_t next_check = 0;
    static SDL_DisplayID last_display = 0;
    int64_t now = engine_now_ns();
    if (now < next_check || window == nullptr) {
        return;
    }
    next_check = now + 500000000;
    SDL_DisplayID id = SDL_GetDisplayForWindow(window);
    if (id == 0 || id == last_display) {
        return;
    }
    // Remembered even when tracing is off, so a display is handled once until the window moves to
    // another.
    last_display = id;
    if (!pacing_trace_enabled()) {
        return;
    }
    const SDL_DisplayMode* mode = SDL_GetCurrentDisplayMode(id);
    if (mode == nullptr) {
        return;
    }
    const char* name = SDL_GetDisplayName(id);
    std::fprintf(stderr, "[pacing] window on display %u (%s): %dx%d at %.2f Hz\n", static_cast<unsigned>(id),
                 name != nullptr ? name : "?", mode->w, mode->h, static_cast<double>(mode->refresh_rate));
}

// The copy is made before the lock is released. kind must be 0 to 2; it is not checked here.
PacingStats pacing_stats_snapshot(int kind, bool total) {
    std::lock_guard<std::mutex> lock(g_mutex);
    return total ? g_kinds[kind].total : g_kinds[kind].window;
}

void pacing_reset_for_tests() {
    std::lock_guard<std::mutex> lock(g_mutex);
    for (auto& k : g_kinds) {
        k = KindState{};
    }
    g_retrace_events = 0;
}

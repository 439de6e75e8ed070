// The developer's pacing statistics: how regularly retraces happen and pictures are drawn, with
// percentile reports on standard error. Inert unless PORT_TRACE_PACING is set.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SDL_Window;

enum PacingKind : int { PACING_RETRACE = 0, PACING_DRAWN = 1, PACING_SHOWN = 2 };

struct PacingStats {
    std::vector<float> samples; // intervals in ms
    uint64_t offGrid = 0;
    uint64_t rhythmBreaks = 0;
    uint64_t periods[5] = {0, 0, 0, 0, 0}; // 1, 2, 3, 4, 5-or-more refresh periods
};

bool pacing_trace_enabled();
void pacing_record_event(int kind, int64_t time_ns);
void pacing_log_display_mode(SDL_Window* window);

// The report line of one record ("" when it has no samples).
std::string pacing_format_percentiles(const char* label, int kind, const PacingStats& record);
void pacing_report_percentiles(const char* label, int kind, const PacingStats& record);

// Tests: a copy of a kind's statistics, and a clean slate.
PacingStats pacing_stats_snapshot(int kind, bool total);
void pacing_reset_for_tests();

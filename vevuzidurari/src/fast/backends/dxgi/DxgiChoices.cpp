/*
 * Picks a window's monitor, converts timeline and wheel values, and decides whether the next frame
 * is drawn or dropped. The first three are pure functions of their arguments. ShouldDrawFrame
 * works on the caller's PacingState: it files the latest statistics, prunes the pending presents,
 * estimates when a new frame would reach the screen and compares that with the timeline.
 */
#include "DxgiChoices.h"

#include <algorithm>
#include <cmath>

namespace Fast::Dxgi {

MonitorChoice FindMonitorForRect(const std::vector<Monitor>& monitors, int32_t x, int32_t y, int32_t width,
                                 int32_t height) {
    const int32_t cx = x + width / 2, cy = y + height / 2;
    for (const Monitor& m : monitors) {
        // Right and bottom edges are exclusive, so neighbours never share a point: a centre at x =
        // 1920 belongs to the monitor starting there, not to the one ending there.
        if (cx >= m.left && cx < m.right && cy >= m.top && cy < m.bottom) {
            return {m, true};
        }
    }
    int64_t best = 0;
    const Monitor* bestMonitor = nullptr;
    for (const Monitor& m : monitors) {
        const int64_t w = std::min<int64_t>(x + width, m.right) - std::max<int64_t>(x, m.left);
        const int64_t h = std::min<int64_t>(y + height, m.bottom) - std::max<int64_t>(y, m.top);
        // Both sides must be positive, or two negative overlaps would multiply to a positive area.
        if (w > 0 && h > 0 && w * h > best) {
            best = w * h;
            bestMonitor = &m;
        }
    }
    if (bestMonitor != nullptr) {
        return {*bestMonitor, true};
    }
    Monitor primary;
    for (const Monitor& m : monitors) {
        if (m.primary) {
            primary = m;
        }
    }
    return {primary, false};
}

uint64_t RescaleTimeline(uint64_t timeline, uint32_t oldRate, uint32_t newRate) {
    if (oldRate == 0) {
        return timeline;
    }
    // Splitting off the remainder keeps the product small without losing precision: 10,000,000,000
    // from rate 60 to 30 gives 4,999,999,980 + 40 * 30 / 60 = 5,000,000,000.
    return timeline / oldRate * newRate + timeline % oldRate * newRate / oldRate;
}

float WheelSteps(uint32_t wParam) {
    const int16_t delta = static_cast<int16_t>(wParam >> 16);
    return static_cast<float>(delta / 120);
}

namespace {

constexpr uint64_t kFrame = 1'000'000'000;

int64_t TicksToNs(int64_t ticks, int64_t frequency) {
    // Multiplying all ticks by 1e9 at once would overflow after about 15 minutes of a 10 MHz
    // counter.
    return ticks / frequency * 1'000'000'000 + ticks % frequency * 1'000'000'000 / frequency;
}

}  // namespace

bool ShouldDrawFrame(PacingState& s, const Clock& clock, const FrameStatistics* latest) {
    if (latest != nullptr && (latest->syncRefreshCount != 0 || latest->syncQpcTime != 0)) {
        const bool known = !s.statistics.empty() && s.statistics.rbegin()->first == latest->presentCount;
        if (!known && s.statistics.find(latest->presentCount) == s.statistics.end()) {
            s.statistics[latest->presentCount] = *latest;
            if (s.statistics.size() >= 4) {
                s.statistics.erase(s.statistics.begin());
            }
        }
    }
    if (!s.statistics.empty()) {
        const uint32_t newest = s.statistics.rbegin()->first;
        // Presents older than the newest statistics are done; the one with the same count stays.
        for (auto it = s.pending.begin(); it != s.pending.end();) {
            it = it->first < newest ? s.pending.erase(it) : std::next(it);
        }
    }
    // With this many presents unconfirmed the statistics are stale, so the estimate starts afresh
    // and the frame is drawn.
    if (s.pending.size() > 40) {
        while (s.pending.size() > 40) {
            s.pending.erase(s.pending.begin());
        }
        s.statistics.clear();
        s.timeline += kFrame;
        return true;
    }
    s.timeline += kFrame;
    if (s.statistics.size() < 2) {
        return true;
    }
    const FrameStatistics& oldest = s.statistics.begin()->second;
    const FrameStatistics& newest = s.statistics.rbegin()->second;
    // Equal refresh counts would otherwise divide by zero.
    const uint32_t refreshes = newest.syncRefreshCount != oldest.syncRefreshCount
                                   ? newest.syncRefreshCount - oldest.syncRefreshCount
                                   : 1;
    int64_t intervalTicks = (newest.syncQpcTime - oldest.syncQpcTime) / refreshes;
    int64_t intervalNs = TicksToNs(intervalTicks, clock.frequency);
    if (intervalNs < 2'000 || intervalNs > 1'000'000'000) {
        intervalNs = 16'666'666;
        intervalTicks = static_cast<int64_t>(static_cast<double>(clock.frequency) * 0.016666666);
    }
    int64_t waitingForVsync = 0;
    for (const auto& [count, vsync] : s.pending) {
        waitingForVsync += vsync ? 1 : 0;
    }
    const int64_t expected = TicksToNs(newest.syncQpcTime - clock.base + intervalTicks * waitingForVsync,
                                       clock.frequency);
    const int64_t target = static_cast<int64_t>(s.timeline / s.targetRate);
    double intervals = static_cast<double>(target - expected) / static_cast<double>(intervalNs);
    if (intervals <= 0.0) {
        // Less than about 66.7 ms late, or exactly due: drop this frame to catch up.
        if (expected - target < 66'666'667) {
            return false;
        }
        // Too late to catch up by dropping: the timeline jumps to a whole number of intervals, at
        // least one, after `expected`, and the frame is drawn.
        intervals = std::max(1.0, std::round(1e9 / s.targetRate / static_cast<double>(intervalNs)));
        s.timeline = static_cast<uint64_t>((intervals * static_cast<double>(intervalNs) + static_cast<double>(expected)) *
                                           s.targetRate);
    }
    if (intervals == std::floor(intervals)) {
        return true;
    }
    const double frameNs = 1e9 / s.targetRate;
    // The 2 ms bias leans towards the later refresh when the target is less than a frame ahead,
    // else towards the earlier.
    const double bias = static_cast<double>(expected) + frameNs > static_cast<double>(target)
                            ? static_cast<double>(target) + 2e6
                            : static_cast<double>(target) - 2e6;
    const double lo = std::floor(intervals), hi = std::ceil(intervals);
    const double chosen = std::abs(bias - (lo * intervalNs + expected)) < std::abs((hi * intervalNs + expected) - bias)
                              ? lo
                              : hi;
    // Zero arises only below one interval. At 60 Hz and rate 60, a target 5 ms after `expected` is
    // biased to 7 ms, nearer 0 than 16.7, and drops; one at 7 ms becomes 9 ms and draws.
    return chosen != 0.0;
}

}  // namespace Fast::Dxgi

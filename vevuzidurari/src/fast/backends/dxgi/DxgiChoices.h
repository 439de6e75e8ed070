#pragma once

// The decisions of the DXGI window backend that need no window: monitor choice, the frame
// timeline's rescale, the frame-drop decision and the wheel mapping. Plain functions, built and
// tested on every platform; GfxWindowBackendDXGI.cpp (Windows only) feeds them Win32 and DXGI data.

#include <cstdint>
#include <map>
#include <vector>

namespace Fast::Dxgi {

// One monitor: its handle (opaque here), its rectangle and whether it is the primary one.
struct Monitor {
    uintptr_t handle = 0;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool primary = false;
};

struct MonitorChoice {
    Monitor monitor;  // empty when there is no monitor at all
    bool found;       // false: the rectangle is on no monitor (the primary one is given)
};
// The monitor for a window rectangle: the first that contains its centre (integer halves); else
// the one it overlaps most (the first of equal areas); else the last primary monitor, not found.
MonitorChoice FindMonitorForRect(const std::vector<Monitor>& monitors, int32_t x, int32_t y, int32_t width,
                                 int32_t height);

// The frame timeline counts nanoseconds × target rate (+ 1,000,000,000 per frame). A new rate
// rescales it so that the time it stands for stays the same.
uint64_t RescaleTimeline(uint64_t timeline, uint32_t oldRate, uint32_t newRate);

// The wheel steps of a WM_MOUSEWHEEL / WM_MOUSEHWHEEL delta (the signed high word of wParam):
// whole notches of 120, rounded towards zero.
float WheelSteps(uint32_t wParam);

// The presentation statistics the drop decision reads (the fields of DXGI_FRAME_STATISTICS it uses).
struct FrameStatistics {
    uint32_t presentCount = 0;
    uint32_t syncRefreshCount = 0;
    int64_t syncQpcTime = 0;  // performance-counter ticks
};

// What ShouldDrawFrame keeps between frames.
struct PacingState {
    uint64_t timeline = 0;  // ns × target rate of the next frame
    uint32_t targetRate = 60;
    std::map<uint32_t, FrameStatistics> statistics;  // by present count, at most 3
    std::map<uint32_t, bool> pending;                // present count → waits for vsync, at most 40
};

struct Clock {
    int64_t frequency;  // counter ticks per second
    int64_t base;       // counter at start-up
};

// Decides whether the next frame is drawn. `latest` is the swap chain's statistics of this call
// (none when the query failed). Advances the timeline; false means "drop this frame".
bool ShouldDrawFrame(PacingState& state, const Clock& clock, const FrameStatistics* latest);

}  // namespace Fast::Dxgi

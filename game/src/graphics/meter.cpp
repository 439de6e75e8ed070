/*
 * Turns the time stamps of the last finished CPU and graphics records into coloured bars, and the
 * heap's borders into a memory bar. Meter_Draw sets fill mode and paints the background, then the
 * summary or the detail adds its bars, which Meter_TimeToX places; the bar functions rely on that
 * fill mode. Peaks and the longest tick pair are kept between frames.
 */
#include "graphics/meter.h"

#include <algorithm>
#include <cstring>

#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/utilities.h"
#include "kernel/heap.h"
#include "kernel/sched.h"
#include "host/runtime/clock.h"

namespace {

// Raised by Meter_DrawDetail alone, so Meter_DrawText shows an unchanged value while the summary
// is on.
uint64_t g_longest_pair;
// Entry 0 belongs to the CPU row, entry 1 to the graphics row.
MeterPeak g_peaks[2];

constexpr int32_t kLeft = 30;
constexpr int32_t kCap = 225;
constexpr uint16_t kRed = 0xF94B;
constexpr uint16_t kYellow = 0xFFCB;
constexpr uint16_t kOrange = 0xFBCB;
constexpr uint16_t kBlue = 0x2ABF;
constexpr uint16_t kPeak = 0xA67F;
// Mark 0 of the detail's CPU record falls at x = 79.
constexpr uint64_t kDetailLead = 770296;

int32_t Hi(int32_t v) {
    return Screen_IsHiRes() ? v * 2 : v;
}

// In fill mode the right and bottom edges are drawn too: y 212 covers rows 212 to 214, or 424 to
// 428 in high resolution.
void Bar(Gfx** list, int32_t x0, int32_t x1, int32_t y, uint16_t color) {
    const int32_t l = Hi(x0), r = Hi(x1), t = Hi(y), b = Hi(y + 2);
    Gfx_Append(list, 0xE7000000, 0);
    Gfx_Append(list, 0xF7000000, uint64_t(uint32_t(color) << 16 | color));
    Gfx_Append(list, 0xF6000000 | uint32_t(r & 0x3FF) << 14 | uint32_t(b & 0x3FF) << 2,
               uint64_t(uint32_t(l & 0x3FF) << 14 | uint32_t(t & 0x3FF) << 2));
}

int32_t Capped(int64_t counts) {
    return std::min(Meter_TimeToX(counts), kCap);
}

// The ring index names the record still being written, so the one before it is the last finished;
// index 0 wraps to 2.
int Before(int index) {
    return index == 0 ? 2 : index - 1;
}

// The tick count made even (and stored so); the number of pairs.
int Pairs(int16_t* count) {
    *count = int16_t(*count & ~1);
    // Five ticks, the last opened but not closed, become 4 and give 2 pairs.
    return *count / 2;
}

uint64_t PairSum(const uint64_t* ticks, int pairs) {
    uint64_t sum = 0;
    for (int i = 0; i < pairs; i++) {
        sum += ticks[2 * i + 1] - ticks[2 * i];
    }
    return sum;
}

// The format the cartridge gives when its conversions are exactly `kinds`, else the built-in one.
const char* Format(const TextPtr& t, const char* kinds, const char* builtin) {
    // The text is used as a format string, so conversions that differ from the arguments passed
    // would misread them.
    const char* f = static_cast<const char*>(t.text);
    return f != nullptr && Str_FormatTakes(f, kinds) ? f : builtin;
}

}  // namespace

MeterPeak* Meter_GetPeak(int32_t which) {
    return &g_peaks[which == 2 ? 1 : 0];
}

void Meter_ResetMax() {
    g_longest_pair = 0;
}

// Works in whole microseconds, then pixels: 781250 counts are 16666 us, 49 pixels, x = 79. A
// negative duration gives 30; there is no upper limit here, so callers cap the result.
int32_t Meter_TimeToX(int64_t counts) {
    const uint64_t d = counts > 0 ? uint64_t(counts) : 0;
    return kLeft + int32_t(d * 64 / 3000 * 3 / 1000);
}

void Meter_DrawBar(int32_t x0, int32_t x1, int32_t y, uint16_t color) {
    Bar(&gGfxWritePos, x0, x1, y, color);
}

void Meter_DrawSpan(uint64_t origin, uint64_t t0, uint64_t t1, int32_t y, uint16_t color) {
    // A time before the origin wraps as unsigned but turns negative in the cast, so it lands at
    // the left edge. The start stays uncapped, which makes the test below reject a span that
    // begins beyond the cap.
    const int32_t x0 = Meter_TimeToX(int64_t(t0 - origin));
    const int32_t x1 = Capped(int64_t(t1 - origin));
    if (x0 < x1) {
        Meter_DrawBar(x0, x1, y, color);
    }
}

void Meter_DrawPeak(uint64_t origin, uint64_t t, int32_t y, MeterPeak* peak) {
    peak->frames++;
    const int32_t v = Capped(int64_t(t - origin));
    // A higher value moves the mark at once; a lower one is taken over when the mark has stood for
    // more than 15 frames.
    if (peak->frames > 15 || peak->x < v) {
        peak->frames = 0;
        peak->x = int16_t(v);
    }
    // The mark is the 4 pixels left of the peak, 96 to 100 for a peak at 100. The lower bound of
    // 34 keeps it from starting left of x = 30.
    const int32_t g = std::max<int32_t>(peak->x, 34) - 4;
    if (g < peak->x) {
        Meter_DrawBar(g, peak->x, y, kPeak);
    }
}

// Each colour covers 49 pixels, about one frame at 60 Hz.
void Meter_DrawScale() {
    Meter_DrawBar(30, 79, 220, kBlue);
    Meter_DrawBar(79, 128, 220, kYellow);
    Meter_DrawBar(128, 177, 220, kOrange);
    Meter_DrawBar(177, 226, 220, kRed);
}

void Meter_Draw(int32_t detail) {
    Gfx_Append(&gGfxWritePos, 0xE7000000, 0);
    Gfx_Append(&gGfxWritePos, 0xE3000A01, 0x00300000);
    Gfx_Append(&gGfxWritePos, 0xE200001C, 0);
    Gfx_Append(&gGfxWritePos, 0xE7000000, 0);
    Gfx_Append(&gGfxWritePos, 0xF7000000, 0x00010001);
    Gfx_Append(&gGfxWritePos, 0xF6000000 | uint32_t(Hi(226) & 0x3FF) << 14 | uint32_t(Hi(220) & 0x3FF) << 2,
               uint64_t(uint32_t(Hi(30) & 0x3FF) << 14 | uint32_t(Hi(211) & 0x3FF) << 2));
    if (detail != 0) {
        Meter_DrawDetail();
    } else {
        Meter_DrawSummary();
    }
}

void Meter_DrawSummary() {
    MeterFrame& c = Meter_GetRing()[Before(Meter_GetCpuIndex())];
    const int cpu_pairs = Pairs(&c.cpu_tick_count);
    // The first tick pair can open before mark 0, and its time must lie inside the measured span.
    const uint64_t start = std::min(c.cpu_marks[0], c.cpu_ticks[0]);
    int64_t pre = int64_t(c.cpu_marks[1] - start);
    int64_t main = int64_t(c.cpu_marks[2] - c.cpu_marks[1]);
    int64_t ticks = 0;
    for (int i = 0; i < cpu_pairs; i++) {
        const uint64_t t0 = c.cpu_ticks[2 * i];
        const int64_t d = int64_t(c.cpu_ticks[2 * i + 1] - t0);
        ticks += d;
        // A pair's time is taken out of the interval it starts in, so nothing counts twice when
        // the bars are laid end to end. With 3 ms of ticks, 5 ms left before mark 1 and 7 ms left
        // up to mark 2, red ends at x = 39, yellow at 54 and orange at 75.
        if (t0 < c.cpu_marks[1]) {
            pre -= d;
        } else if (t0 < c.cpu_marks[2]) {
            main -= d;
        }
    }
    const int32_t xc = Meter_TimeToX(ticks);
    if (xc > kLeft) {
        Meter_DrawBar(kLeft, std::min(xc, kCap), 212, kRed);
    }
    const int32_t xd = Meter_TimeToX(ticks + pre);
    if (xc < std::min(xd, kCap)) {
        Meter_DrawBar(xc, std::min(xd, kCap), 212, kYellow);
    }
    const int32_t xf = Capped(ticks + pre + main);
    if (xd < xf) {
        Meter_DrawBar(xd, xf, 212, kOrange);
    }
    Meter_DrawPeak(0, uint64_t(ticks + pre + main), 212, &g_peaks[0]);

    MeterFrame& g = Meter_GetRing()[Before(Meter_GetGfxIndex())];
    const int gfx_pairs = Pairs(&g.gfx_tick_count);
    const uint64_t m0 = g.gfx_marks[0];
    const int32_t x2 = Meter_TimeToX(int64_t(g.gfx_marks[2] - m0));
    const int32_t x1 = Meter_TimeToX(int64_t(g.gfx_marks[1] - m0));
    const int32_t w = Meter_TimeToX(int64_t(PairSum(g.gfx_ticks, gfx_pairs)));
    // These three bars all start at the left edge and overlap, so the order matters: the whole
    // span first, then the part up to mark 1, then the tick total on top.
    if (x2 > kLeft) {
        Meter_DrawBar(kLeft, std::min(x2, kCap), 216, kOrange);
    }
    if (x1 > kLeft) {
        Meter_DrawBar(kLeft, std::min(x1, kCap), 216, kYellow);
    }
    if (w > kLeft) {
        Meter_DrawBar(kLeft, std::min(w, kCap), 216, kRed);
    }
    Meter_DrawPeak(0, g.gfx_marks[2] - m0, 216, &g_peaks[1]);
    Meter_DrawScale();
}

void Meter_DrawDetail() {
    MeterFrame& c = Meter_GetRing()[Before(Meter_GetCpuIndex())];
    // Starting early leaves room left of x = 79 for ticks and graphics work that began before mark
    // 0.
    const uint64_t origin = c.cpu_marks[0] - kDetailLead;
    const int32_t e = Meter_TimeToX(int64_t(c.cpu_marks[1] - origin));
    if (e >= 80) {
        Meter_DrawBar(79, std::min(e, kCap), 212, kYellow);
    }
    const int32_t g2 = Capped(int64_t(c.cpu_marks[2] - origin));
    if (e < g2) {
        Meter_DrawBar(e, g2, 212, kOrange);
    }
    const int cpu_pairs = Pairs(&c.cpu_tick_count);
    for (int i = 0; i < cpu_pairs; i++) {
        g_longest_pair = std::max(g_longest_pair, c.cpu_ticks[2 * i + 1] - c.cpu_ticks[2 * i]);
        // Drawn after the yellow and orange bars, so that ticks show on top of the interval they
        // interrupted.
        Meter_DrawSpan(origin, c.cpu_ticks[2 * i], c.cpu_ticks[2 * i + 1], 212, kRed);
    }

    MeterFrame& g = Meter_GetRing()[Before(Meter_GetGfxIndex())];
    // Uses the CPU record's origin, so that both rows share one time axis.
    Meter_DrawSpan(origin, g.gfx_marks[0], g.gfx_marks[1], 216, kYellow);
    Meter_DrawSpan(origin, g.gfx_marks[1], g.gfx_marks[2], 216, kOrange);
    const int gfx_pairs = Pairs(&g.gfx_tick_count);
    for (int i = 0; i < gfx_pairs; i++) {
        Meter_DrawSpan(origin, g.gfx_ticks[2 * i], g.gfx_ticks[2 * i + 1], 216, kRed);
    }
    Meter_DrawScale();
}

void Meter_DrawText() {
    const MeterFrame& c = Meter_GetRing()[Before(Meter_GetCpuIndex())];
    const MeterFrame& g = Meter_GetRing()[Before(Meter_GetGfxIndex())];
    const double values[3] = {double(g_longest_pair) * double(MeterScales[0]),
                              double(c.cpu_marks[2] - c.cpu_marks[0]) * double(MeterScales[1]),
                              double(g.gfx_marks[2] - g.gfx_marks[0]) * double(MeterScales[2])};
    for (int i = 0; i < 3; i++) {
        DebugText_Print(240, 200 + 10 * i, Format(MeterFormats[i], "f", "%.2f"), values[i]);
    }
}

void Meter_DrawHeapBar(Gfx** list, int32_t x0, int32_t x1, uint16_t color) {
    Bar(list, x0 & 0x3FF, x1 & 0x3FF, 15, color);
}

void Meter_DrawHeap() {
    const HeapState* h = Heap_GetState();
    // Addresses are measured from the heap's start: the host's heap buffer has no console origin.
    const uint8_t* origin = h->data_start;
    // One pixel stands for 32 KB: 4 MB is 128 pixels and ends at x = 158.
    auto pos = [origin](int64_t offset) { return int32_t(offset >> 15) + kLeft; };
    auto at = [origin](const void* p) { return int64_t(static_cast<const uint8_t*>(p) - origin); };
    // The memory beyond 4 MB. The meter shows how the heap would fit without it, by moving the
    // blocks at the top down by this amount.
    const int64_t split = int64_t(Mem_GetSize()) - 0x400000;
    const int32_t free_size = Heap_GetFreeSize();
    Gfx** list = &gGfxWritePos;
    Meter_DrawHeapBar(list, kLeft, pos(0), kOrange);
    uint32_t value;
    const char* format;
    // With 8 MB fitted the split is 4 MB: 5 MB free reads as 1024K free, 3 MB free as 1024K over.
    if (free_size >= split) {
        Meter_DrawHeapBar(list, pos(0), pos(at(h->bottom_end)), kYellow);
        Meter_DrawHeapBar(list, pos(at(h->bottom_end)), pos(at(h->top_end) - split), kBlue);
        Meter_DrawHeapBar(list, pos(at(h->top_end) - split), pos(at(h->top_sentinel) - split), kYellow);
        value = uint32_t(free_size - split);
        format = Format(HeapMeterFormats[0], "uu", "free %u (%uK)");
    } else {
        Meter_DrawHeapBar(list, pos(0), pos(at(h->top_end) - split), kYellow);
        // Red marks the overlap, where the moved top part would run into the bottom part.
        Meter_DrawHeapBar(list, pos(at(h->top_end) - split), pos(at(h->bottom_end)), kRed);
        Meter_DrawHeapBar(list, pos(at(h->bottom_end)), pos(at(h->top_sentinel) - split), kYellow);
        value = uint32_t(split - free_size);
        format = Format(HeapMeterFormats[1], "uu", "over %u (%uK)");
    }
    DebugText_Print(30, 20, format, value, value >> 10);
    // With just 4 MB the first line already gives the real free size.
    if (split != 0) {
        // Widened before negating, since the lowest 32-bit value has no positive counterpart.
        const uint32_t magnitude = uint32_t(free_size < 0 ? -int64_t(free_size) : free_size);
        const char* f = free_size >= 0 ? Format(HeapMeterFormats[2], "uu", "heap %u (%uK)")
                                       : Format(HeapMeterFormats[3], "uu", "heap -%u (-%uK)");
        DebugText_Print(30, 30, f, magnitude, magnitude >> 10);
    }
}

void Mem_FillOnes(uint64_t* words, int32_t count) {
    for (int32_t i = 0; i < count; i++) {
        words[i] = ~uint64_t(0);
    }
}

// Returns the length in bytes of the run at the start, 24 for three matching words. There is no
// count to stop at, so a different word must follow the run.
int32_t Mem_CountPattern(const uint64_t* words) {
    int32_t n = 0;
    while (words[n] == 0x8040000080400000ull) {
        n++;
    }
    return n * 8;
}

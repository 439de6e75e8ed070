// The timing meter: time stamps the graphics thread and the game's threads take per frame into a
// ring of three frame records, and the bars the frame end draws from the last finished records
// (mode 1 a summary, mode 2 the detail), with a read-out in debug texts and an optional heap
// meter. Durations are console clock counts (46.875 MHz); n counts are n * 64 / 3000 us.
//
// The heap meter is measured from the heap's start. The read-out's formats are resident data, taken
// only when their conversions are exactly the arguments' (Str_FormatTakes); the graphics tests give
// those rows addresses in their overlay (graphics/tests/map_game/), write them into a fake
// cartridge and lift them.
#pragma once

#include <cstdint>

#include "fast/Gfx.h"
#include "graphics/screen.h"
#include "kernel/meter_marks.h"
#include "kernel/sched.h"

struct MeterPeak {
    int16_t x;
    int16_t frames;
};

// The ring and its marks are the kernel's (kernel/meter_marks.h; the marks are declared with the
// scheduler that takes them, kernel/sched.h), the frame end's drawing calls with the screen
// (graphics/screen.h).
void Meter_ResetMax();

// X of a duration: 3 pixels per millisecond from x = 30.
int32_t Meter_TimeToX(int64_t counts);
void Meter_DrawSummary();
void Meter_DrawDetail();
void Meter_DrawBar(int32_t x0, int32_t x1, int32_t y, uint16_t color);
void Meter_DrawSpan(uint64_t origin, uint64_t t0, uint64_t t1, int32_t y, uint16_t color);
void Meter_DrawPeak(uint64_t origin, uint64_t t, int32_t y, MeterPeak* peak);
void Meter_DrawScale();
void Meter_DrawHeapBar(Gfx** list, int32_t x0, int32_t x1, uint16_t color);
MeterPeak* Meter_GetPeak(int32_t which);

void Mem_FillOnes(uint64_t* words, int32_t count);
int32_t Mem_CountPattern(const uint64_t* words);

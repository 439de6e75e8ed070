// The timing meter's records: a ring of three frame records that the graphics thread and the
// game's threads stamp (the marks, kernel/sched.h), which the frame end's bars read
// (graphics/meter.h). Durations are console clock counts (46.875 MHz); n counts are n * 64 / 3000 us.
#pragma once

#include <cstdint>

struct MeterFrame {
    int16_t cpu_tick_count;
    int16_t gfx_tick_count;
    uint64_t cpu_marks[5];
    uint64_t gfx_marks[3];
    uint64_t cpu_ticks[8];
    uint64_t gfx_ticks[8];
};
static_assert(sizeof(MeterFrame) == 8 + 8 * 24);

// The ring and the indices of the records each side fills.
MeterFrame* Meter_GetRing();
int32_t Meter_GetCpuIndex();
int32_t Meter_GetGfxIndex();

void Meter_Init();
// Kind 1 starts the stopwatch (0); kind 2 answers the microseconds since; others 0.
uint32_t Meter_Stopwatch(int32_t kind);

/*
 * Stamps clock times into a ring of three frame records. The CPU side and the graphics side each
 * have their own index into the ring, so one can be a record ahead of the other. The CPU side
 * moves on after its mark 3, the graphics side before its mark 0.
 */
#include "kernel/meter_marks.h"

#include <cstring>

#include "kernel/sched.h"
#include "host/runtime/clock.h"

namespace {

MeterFrame g_ring[3];
int16_t g_cpu_index;
int16_t g_gfx_index;
uint64_t g_stopwatch;

}  // namespace

MeterFrame* Meter_GetRing() {
    return g_ring;
}
int32_t Meter_GetCpuIndex() {
    return g_cpu_index;
}
int32_t Meter_GetGfxIndex() {
    return g_gfx_index;
}
void Meter_Init() {
    std::memset(&g_ring[0], 0, sizeof g_ring[0]);
    g_cpu_index = 1;
    g_gfx_index = 1;
}

void Meter_MarkCpu(int32_t mark) {
    if (mark < 0 || mark > 4) {
        return;
    }
    MeterFrame& f = g_ring[g_cpu_index];
    if (mark == 0) {
        // Mark 0 takes the time of the last retrace, not the time of this call.
        f.cpu_marks[0] = Sched_GetLastRetraceTime();
        return;
    }
    f.cpu_marks[mark] = clock_get_time();
    if (mark == 3) {
        // Mark 3 closes the record, so a mark 4 stamped after it lands in the next one. The index
        // runs 0, 1, 2, 0.
        g_cpu_index = int16_t(g_cpu_index == 2 ? 0 : g_cpu_index + 1);
        g_ring[g_cpu_index].cpu_tick_count = 0;
    }
}

void Meter_AddCpuTick() {
    MeterFrame& f = g_ring[g_cpu_index];
    // Ticks past the eighth are dropped, which keeps the write inside the array.
    if (f.cpu_tick_count < 8) {
        f.cpu_ticks[f.cpu_tick_count++] = clock_get_time();
    }
}

void Meter_MarkGfx(int32_t mark) {
    if (mark < 0 || mark > 2) {
        return;
    }
    if (mark == 0) {
        g_gfx_index = int16_t(g_gfx_index == 2 ? 0 : g_gfx_index + 1);
        g_ring[g_gfx_index].gfx_tick_count = 0;
    }
    g_ring[g_gfx_index].gfx_marks[mark] = clock_get_time();
}

void Meter_AddGfxTick() {
    MeterFrame& f = g_ring[g_gfx_index];
    if (f.gfx_tick_count < 8) {
        f.gfx_ticks[f.gfx_tick_count++] = clock_get_time();
    }
}

uint32_t Meter_Stopwatch(int32_t kind) {
    if (kind == 1) {
        g_stopwatch = clock_get_time();
        return 0;
    }
    if (kind == 2) {
        // Multiplying before dividing keeps the fraction: 46875 counts * 64 / 3000 = 1000
        // microseconds.
        return uint32_t((clock_get_time() - g_stopwatch) * 64 / 3000);
    }
    return 0;
}

// The game's frame benchmarks: a frame's display list built so many times, beside a plain loop
// writing as many commands (the peer), reported as microseconds, commands, their ratio (x_plain)
// and the share of a 60 Hz frame (frame_pct).
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <cstdint>

#include "fast/Gfx.h"

namespace GameTesting {

// The peer: `count` commands of one shape written into `g`.
inline void WritePlainCommands(Gfx* g, size_t count) {
    for (size_t i = 0; i < count; i++) {
        g[i].w0 = uintptr_t(0xE4000000u | uint32_t(i & 0x3FF) << 12 | uint32_t(i & 0x3FF));
        g[i].w1 = uintptr_t(i * 4);
    }
}

// Microseconds per call of `work` over `runs` calls, memory clobbered after each.
template <typename Work>
double MicrosPerRun(int runs, Work&& work) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; i++) {
        work();
        benchmark::ClobberMemory();
    }
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / runs;
}

inline void ReportAgainstPlain(benchmark::State& state, size_t commands, double ours_us, double plain_us) {
    state.counters["commands"] = double(commands);
    state.counters["us"] = ours_us;
    state.counters["plain_us"] = plain_us;
    state.counters["x_plain"] = plain_us > 0 ? ours_us / plain_us : 0.0;
    state.counters["frame_pct"] = ours_us / 16667.0 * 100.0;
}

}  // namespace GameTesting

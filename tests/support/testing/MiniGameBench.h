// What the mini-games' frame benchmarks share (timed by hand; the tests only smoke-run them): the
// game's heap over a block of the bench's own, each iteration's set-up outside the timing and its
// frame timed with the display lists written into a buffer of the bench's, the plain peer (as many
// actors moved by their velocities in a plain loop) and the counters x_plain (the frame's time over
// the peer's) and frame_% (its share of a 16.7 ms frame).
//
//     Testing::MiniGameBenchHeap heap;
//     SetUpPlay();
//     uint32_t commands = 0;
//     const double ours = Testing::TimeFrames(state, Populate, [] { MyGame_StepPlay(); }, &commands);
//     Testing::SetFrameCounters(state, ours, Testing::PlainActorSeconds(state.iterations(), 84, 1));
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "fast/Gfx.h"
#include "fragments/minigame_library/mg_actor.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "kernel/heap.h"
#include "host/address/link_tables.h"

namespace Testing {

constexpr double kBenchFrameSeconds = 1.0 / 60;

inline double SecondsSince(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// The game's link tables installed and its heap over 4 MiB of the bench's while it lives.
struct MiniGameBenchHeap {
    std::vector<uint8_t> memory = std::vector<uint8_t>(4u << 20);
    MiniGameBenchHeap() {
        link_install(&game_link);
        Heap_Init(memory.data(), memory.data() + memory.size());
    }
};

// Each iteration `populate` untimed, then `frame` timed with gGfxWritePos at a buffer of 65536
// commands; answers the frames' seconds, the last frame's command count in `commands` (when given).
template <typename Populate, typename Frame>
double TimeFrames(benchmark::State& state, Populate populate, Frame frame, uint32_t* commands = nullptr) {
    std::vector<Gfx> buffer(1u << 16);
    double ours = 0;
    for (auto _ : state) {
        state.PauseTiming();
        populate();
        state.ResumeTiming();
        gGfxWritePos = buffer.data();
        const auto t = std::chrono::steady_clock::now();
        frame();
        ours += SecondsSince(t);
        if (commands != nullptr) {
            *commands = uint32_t(gGfxWritePos - buffer.data());
        }
        benchmark::ClobberMemory();
    }
    return ours;
}

// The plain peer: n actors (at most 256) moved by their velocities `steps` times an iteration.
inline double PlainActorSeconds(int64_t iterations, int n, int steps) {
    static MgActor plain[256];
    const auto t = std::chrono::steady_clock::now();
    for (int64_t k = 0; k < iterations; k++) {
        for (int s = 0; s < steps; s++) {
            for (int i = 0; i < n; i++) {
                MgActor& a = plain[i];
                a.model.position.x += a.velocity[0];
                a.model.position.y += a.velocity[1];
                a.model.position.z += a.velocity[2];
            }
        }
        benchmark::ClobberMemory();
    }
    return SecondsSince(t);
}

inline void SetFrameCounters(benchmark::State& state, double ours, double peer) {
    state.counters["x_plain"] = peer > 0 ? ours / peer : 0;
    state.counters["frame_%"] = ours / double(state.iterations()) / kBenchFrameSeconds * 100;
}

}  // namespace Testing

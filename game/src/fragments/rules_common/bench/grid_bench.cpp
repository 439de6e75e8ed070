// Screens benchmark, the rule screens' species grid: a frame that refills all six rows (the view
// moves six rows, so 36 pictures of 3,200 bytes are loaded) and a still frame (nothing loaded),
// each one scroll step and the picture pass, in microseconds and as a share of a 16.7 ms frame.
// The picture load is a copy from a table held in memory, standing for the cartridge read; the
// refilling frame is set beside a plain loop copying the same 36 pictures (x_plain: ours over the
// plain loop's time, both in this run). Drawing is not in these frames.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "fragments/rules_common/species_grid.h"

namespace {

std::vector<uint8_t>& Pictures() {
    static std::vector<uint8_t> pictures = [] {
        std::vector<uint8_t> p(252 * kGridPictureSize);
        for (size_t i = 0; i < p.size(); i++) {
            p[i] = uint8_t(i * 7);
        }
        return p;
    }();
    return pictures;
}

bool LoadPicture(int32_t species, uint8_t* buffer, void*) {
    std::memcpy(buffer, Pictures().data() + size_t(species) * kGridPictureSize, kGridPictureSize);
    return true;
}

struct Grid {
    std::unique_ptr<SpeciesGrid> grid = std::make_unique<SpeciesGrid>();
    RulesRecord rules{};
    Grid() {
        std::memset(grid.get(), 0, sizeof *grid);
        std::memset(rules.species_set, 0xAA, sizeof rules.species_set);
        SpeciesGrid_SetOrder(grid.get(), kGridOrderById, &rules);
        SpeciesGrid_LoadPictures(grid.get(), LoadPicture, nullptr);
    }
};

void Report(benchmark::State& state, double us) {
    state.counters["us_per_frame"] = us;
    state.counters["frame_pct"] = us / 16667.0 * 100.0;
}

void BM_SpeciesGridRefillFrame(benchmark::State& state) {
    Grid g;
    int64_t frames = 0, loads = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Six rows down, then back up on the next frame: every slot is refilled each frame.
        const bool down = g.grid->first_row == 0;
        g.grid->target = uint16_t(down ? 6 * kGridRowHeight : 0);
        g.grid->frames = 1;
        SpeciesGrid_Scroll(g.grid.get(), &g.rules);
        loads += SpeciesGrid_LoadPictures(g.grid.get(), LoadPicture, nullptr);
        benchmark::ClobberMemory();
        frames++;
    }
    const double ours =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / double(frames);
    std::vector<uint8_t> buffers(36 * kGridPictureSize);
    const auto plain_start = std::chrono::steady_clock::now();
    for (int64_t f = 0; f < frames; f++) {
        for (int i = 0; i < 36; i++) {
            std::memcpy(buffers.data() + size_t(i) * kGridPictureSize,
                        Pictures().data() + size_t((f & 1) * 36 + i + 1) * kGridPictureSize, kGridPictureSize);
        }
        benchmark::ClobberMemory();
    }
    const double plain =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - plain_start).count() / double(frames);
    Report(state, ours);
    state.counters["loads_per_frame"] = double(loads) / double(frames);
    state.counters["x_plain"] = plain > 0 ? ours / plain : 0;
}

void BM_SpeciesGridStillFrame(benchmark::State& state) {
    Grid g;
    int64_t frames = 0, loads = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        SpeciesGrid_Scroll(g.grid.get(), &g.rules);
        loads += SpeciesGrid_LoadPictures(g.grid.get(), LoadPicture, nullptr);
        benchmark::ClobberMemory();
        frames++;
    }
    const double ours =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / double(frames);
    Report(state, ours);
    state.counters["loads_per_frame"] = double(loads) / double(frames);
}

}  // namespace

BENCHMARK(BM_SpeciesGridRefillFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpeciesGridStillFrame)->Unit(benchmark::kMicrosecond);

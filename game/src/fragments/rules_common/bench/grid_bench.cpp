// Screens benchmark, the rule screens' species grid: a frame that refills all six rows (the view
// moves six rows, so 36 pictures of 3,200 bytes are loaded) and a still frame (nothing loaded),
// each one scroll step and the picture pass, in microseconds and as a share of a 16.7 ms frame.
// The picture load is a copy from a table held in memory, standing for the cartridge read; the
// refilling frame is set beside a plain loop copying the same 36 pictures (x_plain: ours over the
// plain loop's time, both in this run). The drawn frames add the grid's drawing (cells, lines and
// the 36 pictures; names need the text printer, which is not set up) into a display list of the
// benchmark's own, with its commands per frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "fragments/rules_common/rules_draw.h"
#include "fragments/rules_common/species_grid.h"
#include "graphics/display_list.h"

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

// A frame with the grid's drawing: refilling all six rows (argument 1) or still (0).
void BM_SpeciesGridDrawnFrame(benchmark::State& state) {
    Grid g;
    const bool refill = state.range(0) != 0;
    std::vector<Gfx> commands(16384);
    uint16_t pixels[4] = {};
    GfxImage image{0, 2, 640, 480, pixels, nullptr};
    const RulesDrawLists lists = {0x82C04968, 0x82C049A0, 0x82C049D8};
    const SpeciesGridColours colours = {{20, 40, 100, 255}, {100, 30, 30, 255}, {0, 0, 0, 255}, {200, 160, 40, 255}};
    int64_t frames = 0, loads = 0;
    size_t count = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (refill) {
            g.grid->target = uint16_t(g.grid->first_row == 0 ? 6 * kGridRowHeight : 0);
            g.grid->frames = 1;
        }
        SpeciesGrid_Scroll(g.grid.get(), &g.rules);
        loads += SpeciesGrid_LoadPictures(g.grid.get(), LoadPicture, nullptr);
        gGfxWritePos = commands.data();
        Gfx_SetColorImage(&gGfxWritePos, &image);
        gGfxWritePos = commands.data();
        SpeciesGrid_Draw(g.grid.get(), lists, colours, 45, 50);
        count = size_t(gGfxWritePos - commands.data());
        benchmark::DoNotOptimize(commands.data());
        benchmark::ClobberMemory();
        frames++;
    }
    const double ours =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / double(frames);
    Report(state, ours);
    state.counters["loads_per_frame"] = double(loads) / double(frames);
    state.counters["commands"] = double(count);
}

}  // namespace

BENCHMARK(BM_SpeciesGridDrawnFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpeciesGridRefillFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SpeciesGridStillFrame)->Unit(benchmark::kMicrosecond);

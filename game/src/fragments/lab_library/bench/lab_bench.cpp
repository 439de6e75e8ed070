// Lab library benchmark (not a timed test): one frame of the panel pool with six panels opening
// and closing (update and drawing into a command buffer), as a share of a 60 Hz frame; and 1,000
// pointers sorted by LabUi_SortPointers beside std::sort in the same run, their time ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

#include "fragments/lab_library/lab_library.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "kernel/mode.h"
#include "kernel/video.h"
#include "port/address/link_tables.h"

namespace {

std::vector<Gfx> g_buffer(1 << 14);
std::vector<uint16_t> g_pixels(640 * 480);
GfxImage g_image{0, 2, 640, 480, g_pixels.data(), nullptr};
ScreenContext g_screen{};

void SetUpDrawing() {
    link_install(&game_link);
    Gfx* scratch = g_buffer.data();
    Gfx_SetColorImage(&scratch, &g_image);
    gScreenCurrent = &g_screen;
    g_screen.last_frame_retraces = 1;
    Video_SetFrameRateForTests(60);
}

void BM_PanelFrame(benchmark::State& state) {
    SetUpDrawing();
    gLabStep = 7;
    LabUi_ResetPanels();
    int64_t frames = 0;
    for (auto _ : state) {
        for (int i = 0; i < kLabPanelCount; i++) {
            LabPanel& p = gLabPanels[i];
            if (p.state == kLabPanelClosed) {
                const uint8_t slot = LabUi_OpenPanel(nullptr, 7, int16_t(40 + 90 * i), 60, 0, 1 + i % 2, 200, 200, 200,
                                                     nullptr, nullptr, nullptr, nullptr, uint8_t(i), uint8_t(i % 4));
                gLabPanels[slot].w = 80;
                gLabPanels[slot].h = 200;
            } else if (p.state == kLabPanelOpen) {
                LabUi_ClosePanel(uint8_t(i), uint8_t(i));
            }
        }
        gGfxWritePos = g_buffer.data();
        LabUi_UpdatePanels();
        LabUi_DrawPanels();
        benchmark::DoNotOptimize(gGfxWritePos);
        frames++;
    }
    state.counters["frames"] = double(frames);
    gGfxWritePos = nullptr;
}
BENCHMARK(BM_PanelFrame);

int Compare(const void* a, const void* b) {
    const int x = *static_cast<const int*>(a), y = *static_cast<const int*>(b);
    return x < y ? -1 : x > y;
}

// Both sorts on the same shuffled pointers each round; the counter x_std_sort is the lab sort's
// time over std::sort's.
void BM_SortPointers(benchmark::State& state) {
    std::mt19937 rng(7);
    std::vector<int> values(1000);
    for (int& v : values) {
        v = int(rng() % 100000);
    }
    std::vector<void*> original;
    for (int& v : values) {
        original.push_back(&v);
    }
    std::shuffle(original.begin(), original.end(), rng);
    std::vector<void*> work;
    double lab = 0, peer = 0;
    for (auto _ : state) {
        work = original;
        auto t0 = std::chrono::steady_clock::now();
        LabUi_SortPointers(work.data(), uint32_t(work.size()), Compare);
        auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(work.data());
        work = original;
        auto t2 = std::chrono::steady_clock::now();
        std::sort(work.begin(), work.end(), [](void* a, void* b) { return Compare(a, b) < 0; });
        auto t3 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(work.data());
        lab += std::chrono::duration<double>(t1 - t0).count();
        peer += std::chrono::duration<double>(t3 - t2).count();
    }
    state.counters["x_std_sort"] = peer > 0 ? lab / peer : 0;
}
BENCHMARK(BM_SortPointers);

}  // namespace

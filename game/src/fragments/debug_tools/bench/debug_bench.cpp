// The debug select's frame on the kernel booted over the synthetic image's debug-select area with
// the game font: the tiled backdrop (eight bands of the 128x128 model image, 200 texture
// rectangles) and the title with the nineteen rows (the port's three through the select's hook
// table), in microseconds and commands, as a share of a 16.7 ms frame (goal under 2 %) and beside
// a plain loop writing as many commands (x_plain).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <vector>

#include "fragments/debug_select/debug_select.h"
#include "fragments/debug_select/debug_select_hooks.h"
#include "game_link.h"
#include "game_testing/bench_boot.h"
#include "graphics/display_list.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel/rom.h"
#include "synth_cart/Areas.h"
#include "synth_cart/Cart.h"

namespace {

using GameTesting::RunOnGame;

bool Boot() {
    static const bool booted = [] {
        setenv("PORT_SPEED", "max", 1);
        SynthCart::Cart cart = SynthCart::Build({"debug-select", "game-font", "graphics-tables"});
        return GameTesting::BootBenchOnImage(cart.Image(), "debug");
    }();
    return booted;
}

uint16_t g_screen_pixels[4];
GfxImage g_screen{0, 2, 640, 480, g_screen_pixels, nullptr};
std::vector<uint16_t> g_model(128 * 128, 0x07C1);

const char* PortRow(int32_t row) {
    static const char* const names[] = {"Battle Debug", "Move Debug", "Credits"};
    return row >= 0 && row < 3 ? names[row] : "";
}

void SetUp() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    Heap_PushRegion(HeapTag("BNDB"));
    RomTable_Load();
    Msg_LoadFixedFiles();
    Frag_LoadImage(kLinkRange_fragment68);
    Gfx_AllocDisplayLists(0x40000, 0);
    Archive_OpenCommon(3);
    Msg_LoadFile(66);
    Text_CreatePrinter(0x1B, 0);
    DebugSelectHooks hooks;
    hooks.port_row_count = [] { return int32_t(3); };
    hooks.port_row_name = PortRow;
    DebugSelectHooks_Set(hooks);
    gDebugSelect = {};
    gDebugSelect.cursor = 4;
    gDebugSelect.image = g_model.data();
}

size_t BuildFrame() {
    Gfx_SwapDisplayList();
    Gfx_SwapDisplayList();
    Gfx* start = gGfxWritePos;
    Gfx_SetColorImage(&gGfxWritePos, &g_screen);
    gGfxWritePos = start;
    DebugSelect_DrawBackdrop();
    DebugSelect_DrawMenu();
    return size_t(gGfxWritePos - start);
}

void PlainFrame(size_t count) {
    Gfx* g = gGfxWritePos - count;
    for (size_t i = 0; i < count; i++) {
        g[i].w0 = uintptr_t(0xE4000000u | uint32_t(i & 0x3FF) << 12 | uint32_t(i & 0x3FF));
        g[i].w1 = uintptr_t(i * 4);
    }
}

void BM_DebugSelectFrame(benchmark::State& state) {
    if (!Boot()) {
        state.SkipWithError("no boot");
        return;
    }
    RunOnGame(SetUp);
    constexpr int kFrames = 200;
    static double ours_us = 0, plain_us = 0;
    static size_t commands = 0;
    for (auto _ : state) {
        RunOnGame([] {
            const auto t0 = std::chrono::steady_clock::now();
            for (int i = 0; i < kFrames; i++) {
                commands = BuildFrame();
                benchmark::ClobberMemory();
            }
            const auto t1 = std::chrono::steady_clock::now();
            for (int i = 0; i < kFrames; i++) {
                PlainFrame(commands);
                benchmark::ClobberMemory();
            }
            const auto t2 = std::chrono::steady_clock::now();
            ours_us = std::chrono::duration<double, std::micro>(t1 - t0).count() / kFrames;
            plain_us = std::chrono::duration<double, std::micro>(t2 - t1).count() / kFrames;
        });
    }
    state.counters["commands"] = double(commands);
    state.counters["us"] = ours_us;
    state.counters["plain_us"] = plain_us;
    state.counters["x_plain"] = plain_us > 0 ? ours_us / plain_us : 0.0;
    state.counters["frame_pct"] = ours_us / 16667.0 * 100.0;
}
BENCHMARK(BM_DebugSelectFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

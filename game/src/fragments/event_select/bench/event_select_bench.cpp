// The event select's frames on the kernel booted over the synthetic image's event-select area, with
// the category grid shown: BM_EventSelectStillFrame, a frame that redraws only the regions under
// the balloons and the visible panels, and BM_EventSelectFullFrame, a full frame (the whole
// background first); each in microseconds and commands, the still frame as a share of the full one
// (x_full; goal at most 1/3) and of a 16.7 ms frame (goal under 2 %), and beside a plain loop
// writing as many commands (x_plain). Texts cost little here: the image has no fonts.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

#include "fragments/event_select/event_select.h"
#include "fragments/match_screen/bench/screens_bench_boot.h"
#include "game_testing/frame_bench.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "kernel/assets.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel/rom.h"
#include "graphics/sprite.h"

namespace {

using GameTesting::RunOnGame;

uint16_t g_screen_pixels[4];
GfxImage g_screen{0, 2, 640, 480, g_screen_pixels, nullptr};
EventRecord g_event;
EventPlayer g_players[2];

void SetUpGrid() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    Heap_PushRegion(HeapTag("BNEV"));
    RomTable_Load();
    Frag_LoadImage(kLinkRange_fragment11);
    Frag_LoadImage(kLinkRange_fragment18);
    Frag_LoadImage(kLinkRange_fragment24);
    Gfx_AllocDisplayLists(0x40000, 0);
    Archive_OpenCommon(11);
    Msg_LoadFile(27);
    Msg_LoadFile(42);
    Sprite_LoadFile(338);
    for (EventPlayer& p : g_players) {
        p.party_count = 6;
        for (int k = 0; k < 6; k++) {
            p.party[k].species = uint8_t(1 + k);
            p.party[k].level = 50;
        }
    }
    EventSelectMachine* m = EventSelect_Machine();
    EventSelect_InitState(m, 0x10000, &g_event, 0, nullptr, 0, 0);
    EventSelect_SetPlayers(m, g_players);
    EventSelect_BuildPanels(m);
    EventSelect_Start(m);
    for (int i = 0; i < 40; i++) {
        EventSelect_Update(m, 0, 0, 0);
    }
}

size_t BuildFrame(bool full) {
    Gfx_SwapDisplayList();
    Gfx_SwapDisplayList();
    Gfx* start = gGfxWritePos;
    Gfx_SetColorImage(&gGfxWritePos, &g_screen);
    gGfxWritePos = start;
    EventSelect_SetFullCounter(EventSelect_Machine(), full ? -1 : 0);
    EventSelect_Draw(EventSelect_Machine());
    return size_t(gGfxWritePos - start);
}

void Time(benchmark::State& state, bool full) {
    if (!ScreensBench::Boot()) {
        state.SkipWithError("no boot");
        return;
    }
    RunOnGame(SetUpGrid);
    constexpr int kFrames = 200;
    static double ours_us = 0, plain_us = 0, other_us = 0;
    static size_t commands = 0;
    static bool now_full;
    now_full = full;
    for (auto _ : state) {
        RunOnGame([] {
            ours_us = GameTesting::MicrosPerRun(kFrames, [] { commands = BuildFrame(now_full); });
            plain_us = GameTesting::MicrosPerRun(
                kFrames, [] { GameTesting::WritePlainCommands(gGfxWritePos - commands, commands); });
            other_us = GameTesting::MicrosPerRun(kFrames, [] { BuildFrame(!now_full); });
        });
    }
    GameTesting::ReportAgainstPlain(state, commands, ours_us, plain_us);
    if (!full) {
        // The full frame timed in the same run.
        state.counters["full_us"] = other_us;
        state.counters["x_full"] = other_us > 0 ? ours_us / other_us : 0.0;
    }
}

void BM_EventSelectStillFrame(benchmark::State& state) {
    Time(state, false);
}
BENCHMARK(BM_EventSelectStillFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_EventSelectFullFrame(benchmark::State& state) {
    Time(state, true);
}
BENCHMARK(BM_EventSelectFullFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

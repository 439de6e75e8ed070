// The castle's costs. BM_DissolveGrow: one growth pass over the dissolve's 19,200 cells, a third
// of them reached (the cells restored before each pass), beside a plain loop that reads every
// cell's two bits and counts the done ones (x_plain); the goal is under 0.3 ms a pass.
// BM_CastleHallFrame: the list of a hall frame with its team view open (background, the UI tree
// with the entries' icons and markers, the title balloon, the main card and four trainer cards)
// on the kernel booted over the synthetic image's castle area, in microseconds and commands;
// BM_CastleHallThroughInterpreter runs that list through the display-list interpreter on the null
// rendering API. The goal for the two together is under 2 ms. Texts are not drawn: the bench has no
// text printer.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "data/save.h"
#include "fast/Interpreter.h"
#include "fragments/balloons/balloons.h"
#include "fragments/gym_leader_castle/castle_halls.h"
#include "game_link.h"
#include "game_testing/bench_boot.h"
#include "graphics/display_list.h"
#include "graphics/ui.h"
#include "kernel/assets.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel/rom.h"
#include "libultra/gu.h"
#include "synth_cart/Areas.h"
#include "synth_cart/Cart.h"
#include "testing/FakeWindowBackend.h"
#include "testing/NullApiInterpreter.h"

namespace {

using GameTesting::RunOnGame;

// ---- Dissolve ----

Dissolve g_reached;

void SetUpDissolve() {
    const int16_t offsets[8] = {-161, -160, -159, -1, 1, 159, 160, 161};
    const uint16_t masks[8] = {0, 0, 1, 1, 1, 3, 3, 3};
    std::memcpy(gCastleNeighbourOffsets, offsets, sizeof offsets);
    std::memcpy(gCastleNeighbourMasks, masks, sizeof masks);
    gu_random_set_seed(0xC0FFEE);
    Dissolve_Reset();
    Dissolve_StartCover();
    Dissolve_Step();
    int32_t reached = 0;
    while (reached < kDissolveCells / 3 && gDissolve.state == 2) {
        Dissolve_Step();
        reached = 0;
        for (int32_t j = 0; j < kDissolveCells; j++) {
            reached += Dissolve_Cell(&gDissolve, j) != 0;
        }
    }
    g_reached = gDissolve;
}

int32_t PlainPass(const Dissolve& d) {
    int32_t done = 0;
    for (int32_t j = 0; j < kDissolveCells; j++) {
        done += (d.cells[j >> 2] >> ((j & 3) * 2) & 3) == 2;
    }
    return done;
}

void BM_DissolveGrow(benchmark::State& state) {
    static const bool set_up = (SetUpDissolve(), true);
    (void)set_up;
    constexpr int kPasses = 50;
    double ours_us = 0, plain_us = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kPasses; i++) {
            gDissolve = g_reached;
            Dissolve_Grow(&gDissolve);
            benchmark::ClobberMemory();
        }
        const auto t1 = std::chrono::steady_clock::now();
        int32_t sink = 0;
        for (int i = 0; i < kPasses; i++) {
            gDissolve = g_reached;
            sink += PlainPass(gDissolve);
            benchmark::DoNotOptimize(sink);
            benchmark::ClobberMemory();
        }
        const auto t2 = std::chrono::steady_clock::now();
        ours_us = std::chrono::duration<double, std::micro>(t1 - t0).count() / kPasses;
        plain_us = std::chrono::duration<double, std::micro>(t2 - t1).count() / kPasses;
    }
    state.counters["us"] = ours_us;
    state.counters["plain_us"] = plain_us;
    state.counters["x_plain"] = plain_us > 0 ? ours_us / plain_us : 0.0;
}
BENCHMARK(BM_DissolveGrow)->Unit(benchmark::kMillisecond);

// ---- Hall frame ----

bool Boot() {
    static const bool booted = [] {
        setenv("PORT_SPEED", "max", 1);
        SynthCart::Cart cart;
        for (const SynthCart::Area& a : SynthCart::BootAreas()) {
            a.build(cart);
        }
        for (const SynthCart::Area& a : SynthCart::OptionalAreas()) {
            const std::string name = a.name;
            if (name == "castle" || name == "graphics-tables") {
                a.build(cart);
            }
        }
        cart.Finish();
        return GameTesting::BootBenchOnImage(cart.Image(), "castle");
    }();
    return booted;
}

uint16_t g_screen_pixels[4];
GfxImage g_screen{0, 2, 640, 480, g_screen_pixels, nullptr};
std::vector<Gfx> g_list(65536);
CastleArgument g_argument;

// On the game thread: hall 1 with the cursor on the room of five trainers, its team view open.
void SetUpHall() {
    Heap_PushRegion(HeapTag("BNCH"));
    RomTable_Load();
    Frag_LoadImage(kLinkRange_fragment21);
    Save_OpenBank(3);
    Archive_OpenCommon(327);
    for (int32_t f : {49, 41, 42}) {
        Msg_LoadFile(f);
    }
    g_argument = CastleArgument{};
    g_argument.last_room = -1;
    g_argument.cursor_view1 = 1;
    gCastleScreen.argument = &g_argument;
    Castle_Begin();
    Castle_SetupHall(1, 0);
    CastlePanel_Open();
    Balloon_StartOpen(0);
    gCastle.blink = 1;
    for (int i = 0; i < 20; i++) {
        CastlePanel_Step();
        Balloon_Update();
    }
    const CastleEntryState* entry = Castle_EntryState(1);
    Castle_AddTrainerCards(entry);
    CastlePanel_ShowTeam(41, 0);
    for (int i = 0; i < 40; i++) {
        CastlePanel_Step();
        Balloon_Update();
    }
}

size_t g_commands = 0;

// One hall frame's list into g_list (what Castle_DrawFrame draws between the frame's begin and
// its present), ended with G_ENDDL; its command count.
size_t BuildFrame() {
    gGfxWritePos = g_list.data();
    Gfx_SetColorImage(&gGfxWritePos, &g_screen);
    gGfxWritePos = g_list.data();
    Castle_DrawBackground();
    Ui_DrawTree(gCastle.tree);
    CastlePanel_Draw();
    Balloon_DrawAll();
    const size_t n = size_t(gGfxWritePos - g_list.data());
    Gfx_Append(&gGfxWritePos, 0xDF000000, 0);
    return n;
}

void BM_CastleHallFrame(benchmark::State& state) {
    if (!Boot()) {
        state.SkipWithError("no boot");
        return;
    }
    static bool set_up = false;
    if (!set_up) {
        RunOnGame(SetUpHall);
        set_up = true;
    }
    constexpr int kFrames = 200;
    static double ours_us = 0;
    for (auto _ : state) {
        RunOnGame([] {
            const auto t0 = std::chrono::steady_clock::now();
            for (int i = 0; i < kFrames; i++) {
                g_commands = BuildFrame();
                benchmark::ClobberMemory();
            }
            const auto t1 = std::chrono::steady_clock::now();
            ours_us = std::chrono::duration<double, std::micro>(t1 - t0).count() / kFrames;
        });
    }
    state.counters["commands"] = double(g_commands);
    state.counters["us"] = ours_us;
}
BENCHMARK(BM_CastleHallFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CastleHallThroughInterpreter(benchmark::State& state) {
    if (!Boot()) {
        state.SkipWithError("no boot");
        return;
    }
    RunOnGame([] {
        static bool set_up = false;
        if (!set_up) {
            SetUpHall();
            set_up = true;
        }
        g_commands = BuildFrame();
    });
    Testing::NullApiInterpreter interp;
    for (auto _ : state) {
        interp.Frame(g_list.data());
    }
    state.counters["commands"] = double(g_commands);
}
BENCHMARK(BM_CastleHallThroughInterpreter)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

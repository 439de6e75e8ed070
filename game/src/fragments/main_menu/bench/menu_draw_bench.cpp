// The main menu's frame (menu_bench_scene.h: the idle menu's, and the front end's full frame)
// drawn on OpenGL (under a display: xvfb-run -a ...): the list is built once by the game's code
// on the booted kernel and kept, then drawn every
// picture as the program draws a menu whose pointer moves (no picture equal to the one before)
// through the display-list interpreter and the OpenGL rendering API, at 640 x 480 with 4 samples
// (the first start's settings) and with 1, against a plain loop of the same triangles and textures.
//
// The plain loop's draws are recorded from one of the interpreter's pictures and drawn again by
// Testing::PlainGlReplay (testing/GlDrawRecording.h): the same triangles, textures and programs,
// each state set only where it changes, on a context of its own. Both sides run in alternating
// rounds; the counters are the medians of the rounds: processor time of the whole process per
// picture (the software driver's threads too) as ms and plain_ms with their ratio x_plain, and
// the main thread's alone as main_ms and plain_main_ms with x_plain_main; draws per picture.
// Wall times swing on a shared machine: the ratios of one run are the figures to compare. The
// kernel's boot does not run under valgrind; attribute the time with perf (perf record -g, then
// perf report --sort comm,dso: the driver's threads against the main thread's own code).
#include <GL/glew.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <vector>

#include "fragments/main_menu/bench/menu_bench_scene.h"
#include "fragments/match_screen/bench/screens_bench_boot.h"
#include "game_testing/game_thread_jobs.h"
#include "graphics/display_list.h"
#include "testing/BenchSmoke.h"
#include "testing/GlDrawRecording.h"
#include "testing/OpenGlInterpreter.h"

namespace {

using GameTesting::RunOnGame;

constexpr int kWidth = 640, kHeight = 480;

uint16_t g_screen_pixels[4];
GfxImage g_screen{0, 2, 640, 480, g_screen_pixels, nullptr};
Gfx* g_list = nullptr;

bool g_idle = false;

// The menu's list, built once into a fresh display-list buffer and ended with G_ENDDL.
void BuildList() {
    Gfx_SwapDisplayList();
    Gfx_SwapDisplayList();
    g_list = gGfxWritePos;
    Gfx_SetColorImage(&gGfxWritePos, &g_screen);
    g_idle ? MenuBench::DrawIdle() : MenuBench::Draw();
    Gfx_Append(&gGfxWritePos, 0xDF000000, 0);
}

double Seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

template <typename F>
void Time(int frames, std::vector<double>& process, std::vector<double>& thread, F&& frame) {
    const double p0 = Seconds(CLOCK_PROCESS_CPUTIME_ID), t0 = Seconds(CLOCK_THREAD_CPUTIME_ID);
    for (int i = 0; i < frames; i++) {
        frame();
    }
    process.push_back((Seconds(CLOCK_PROCESS_CPUTIME_ID) - p0) / frames);
    thread.push_back((Seconds(CLOCK_THREAD_CPUTIME_ID) - t0) / frames);
}

void BM_MainMenuListVsPlainLoop(benchmark::State& state) {
    if (!ScreensBench::Boot()) {
        state.SkipWithError("no boot");
        return;
    }
    g_idle = state.range(0) == 1;
    RunOnGame([] {
        MenuBench::SetUp();
        BuildList();
    });
    const auto samples = static_cast<uint32_t>(state.range(1));
    Testing::OpenGlInterpreter gl(kWidth, kHeight, samples);
    if (!gl.Ok()) {
        state.SkipWithError(gl.Error().c_str());
        return;
    }
    gl.Frame(g_list);  // programs made and textures uploaded before the recording
    gl.Frame(g_list);
    Testing::GlDrawRecording recording;
    Testing::RecordGlDraws(recording, [&] { gl.Frame(g_list); });
    Testing::PlainGlReplay plain(gl.Window(), kWidth, kHeight, static_cast<GLsizei>(samples));
    if (!plain.Ok() || !plain.Prepare(recording, gl.Window())) {
        state.SkipWithError("the plain loop's context or its program copies could not be made");
        return;
    }
    plain.Frame(recording);
    const int frames = Testing::BenchAmount(30, 2);
    const int rounds = Testing::BenchAmount(7, 1);
    std::vector<double> ours, ourMain, peer, peerMain, ratio, ratioMain;
    for (auto _ : state) {
        for (int round = 0; round < rounds; round++) {
            Time(frames, ours, ourMain, [&] { gl.Frame(g_list); });
            Time(frames, peer, peerMain, [&] { plain.Frame(recording); });
            ratio.push_back(ours.back() / peer.back());
            ratioMain.push_back(ourMain.back() / peerMain.back());
        }
    }
    state.counters["ms"] = Median(ours) * 1e3;
    state.counters["plain_ms"] = Median(peer) * 1e3;
    state.counters["x_plain"] = Median(ratio);
    state.counters["main_ms"] = Median(ourMain) * 1e3;
    state.counters["plain_main_ms"] = Median(peerMain) * 1e3;
    state.counters["x_plain_main"] = Median(ratioMain);
    state.counters["draws"] = static_cast<double>(recording.draws.size());
    state.counters["other_fb_draws"] = static_cast<double>(recording.OtherFramebufferDraws());
    gl.Window().MakeCurrent();
}
// Arguments: the list (0 the front end's full frame, 1 the idle menu), samples (4, the first
// start's; 1).
BENCHMARK(BM_MainMenuListVsPlainLoop)->Args({1, 4})->Args({1, 1})->Args({0, 4})->Args({0, 1})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

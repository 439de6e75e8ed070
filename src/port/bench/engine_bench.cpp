// The engine's start-up and frame loop, timed on the program with the fake game (run as a child
// under the current display) and, in this process, one CPU present through the video interface.
#include <SDL3/SDL.h>
#include <benchmark/benchmark.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fast/Fast3dWindow.h"
#include "fast/GfxWindowBackendSDL.h"
#include "port/Engine.h"
#include "port/FramePump.h"
#include "port/runtime/rt_env.h"
#include "port/runtime/vi.h"
#include "vev/config/Config.h"
#include "vev/config/ConsoleVariable.h"
#include "vev/core/Context.h"
#include "vev/debug/Console.h"
#include "vev/resource/BuiltinArchive.h"
#include "vev/resource/ResourceManager.h"

#ifndef NORVANE_FAKE_GAME
#error "NORVANE_FAKE_GAME must name the program under test"
#endif

namespace {

namespace fs = std::filesystem;

// A fresh home with a generated 64 MiB image.
fs::path MakeHome() {
    // The process id keeps two runs at the same time apart, and removing the tree first clears
    // what an earlier process with the same id may have left.
    fs::path home = fs::temp_directory_path() / ("engine-bench-" + std::to_string(::getpid()));
    fs::remove_all(home);
    fs::create_directories(home);
    FILE* file = std::fopen((home / "image.z64").c_str(), "wb");
    std::vector<unsigned char> chunk(1 << 20);
    for (int i = 0; i < 64 && file != nullptr; i++) {
        for (size_t j = 0; j < chunk.size(); j++) {
            // The cast keeps the low eight bits, so each MiB is the one before it with every byte
            // raised by one: byte 1 is 31 in the first chunk and 32 in the second.
            chunk[j] = static_cast<unsigned char>(j * 31 + i);
        }
        std::fwrite(chunk.data(), 1, chunk.size(), file);
    }
    if (file != nullptr) {
        std::fclose(file);
    }
    return home;
}

// Runs the program through the shell and returns what it wrote to stderr, or an empty string when
// the pipe cannot be opened. The exit status is dropped, so callers judge a run by its text alone.
// Since env stands directly before the program's path, it may end in a command that wraps the
// program, as the idle run does with timeout. The redirections work in order: stderr goes to the
// pipe first, then stdout alone is discarded; swapped, both would be lost.
std::string RunFakeGame(const fs::path& home, const std::string& env) {
    const std::string command = "env VEV_HOME='" + home.string() + "' PORT_ANY_ROM=1 PORT_NO_MESSAGE_BOX=1 " +
                                "SDL_AUDIO_DRIVER=dummy " + env + " '" + NORVANE_FAKE_GAME + "' '" +
                                (home / "image.z64").string() + "' 2>&1 >/dev/null";
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return out;
    }
    std::array<char, 4096> buffer{};
    size_t n;
    // Reads to the end of the stream before pclose, so that the child cannot stall on a full pipe
    // while it is being waited for.
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        out.append(buffer.data(), n);
    }
    pclose(pipe);
    return out;
}

// "[startup] <step> <ms> ms" lines, by step.
std::map<std::string, double> StartupSteps(const std::string& err) {
    std::map<std::string, double> steps;
    size_t at = 0;
    while ((at = err.find("[startup] ", at)) != std::string::npos) {
        const size_t end = err.find('\n', at);
        const std::string line = err.substr(at + 10, end - at - 10);
        // The search starts at the last digit, just before " ms", and so finds the space in front
        // of the number even when the step's name has spaces. In "first frame 812.5 ms" (20
        // characters) it starts at 16 and stops at 11, giving the key "first frame" and the value
        // 812.5.
        const size_t space = line.rfind(' ', line.size() - 4);
        if (space != std::string::npos) {
            steps[line.substr(0, space)] = std::atof(line.c_str() + space + 1);
        }
        // When the last line has no newline, end is npos; the next find then fails and the loop
        // ends.
        at = end;
    }
    return steps;
}

// Each iteration is one launch of the program. The reported time is the program's own "first
// frame" figure, so the shell, the pipe and the shutdown are not counted.
void BM_StartupToFirstFrame(benchmark::State& state) {
    const fs::path home = MakeHome();
    std::map<std::string, double> total;
    for (auto _ : state) {
        // Starts each launch without a configuration from the one before; a file that does not
        // exist is no error here.
        fs::remove(home / "norvane.cfg.json");
        const auto steps = StartupSteps(RunFakeGame(home, "PORT_TRACE_STARTUP=1 PORT_QUIT_AT=3"));
        auto first = steps.find("first frame");
        if (first == steps.end()) {
            state.SkipWithError("no frame was presented (is there a display?)");
            break;
        }
        // The benchmark library takes seconds, the trace gives milliseconds.
        state.SetIterationTime(first->second / 1000.0);
        double previous = 0.0;
        for (const char* step : {"reservation", "cartridge", "context", "logger", "settings", "resources", "window",
                                 "engine", "warm-up", "boot", "first frame"}) {
            auto it = steps.find(step);
            if (it != steps.end()) {
                // The traced values are treated as running totals, so a step's own cost is its
                // value less that of the step found before it: 2, 10 and 13 give 2, 8 and 3. A
                // step absent from the trace is skipped and its time falls to the next one found,
                // so the costs still add up to "first frame". This needs the list above to keep
                // the order in which the steps happen.
                total[step] += it->second - previous;
                previous = it->second;
            }
        }
    }
    for (const auto& [step, ms] : total) {
        state.counters[step + " ms"] = ms / static_cast<double>(state.iterations());
    }
    fs::remove_all(home);
}
// Without UseManualTime the value given to SetIterationTime would not be the one reported.
BENCHMARK(BM_StartupToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The "[pacing] total <kind> ... p50 .. p95 .. p99 .. max .. ms" line of the last report.
bool Percentiles(const std::string& err, const std::string& kind, double* p) {
    // The search runs from the end because a run may print several reports, and the last one is
    // wanted.
    const std::string key = "[pacing] total  " + kind;
    const size_t at = err.rfind(key);
    if (at == std::string::npos) {
        return false;
    }
    const std::string line = err.substr(at, err.find('\n', at) - at);
    int n = 0;
    const size_t numbers = line.find(" n ");
    // Fills p in the order p50, p95, p99, max, so it needs room for four values. The count n is
    // read only to get past it. All five fields must parse; on false, p may be partly filled and
    // must not be used.
    return numbers != std::string::npos &&
           std::sscanf(line.c_str() + numbers, " n %d p50 %lf p95 %lf p99 %lf max %lf", &n, &p[0], &p[1], &p[2],
                       &p[3]) == 5;
}

// 1,200 retraces with a graphics task on every one (drawn) or on none (idle; the run is ended
// with SIGINT, which the program takes as an orderly end).
void RetraceIntervals(benchmark::State& state, bool idle) {
    const fs::path home = MakeHome();
    for (auto _ : state) {
        // At 16.667 ms a retrace, 21 seconds hold about 1,260 of them, which leaves a little over
        // a second for start-up beyond the 1,200.
        const std::string err = idle ? RunFakeGame(home, "PORT_TRACE_PACING=1 FAKE_GAME_EVERY=1000000 timeout -s INT 21")
                                     : RunFakeGame(home, "PORT_TRACE_PACING=1 PORT_QUIT_AT=1201");
        double retrace[4] = {};
        double drawn[4] = {};
        // The "drawn" line is required only of the run that draws; the short circuit leaves the
        // idle run's drawn values at zero, and they are not reported.
        if (!Percentiles(err, "retrace", retrace) || (!idle && !Percentiles(err, "drawn", drawn))) {
            state.SkipWithError("no pacing report (is there a display?)");
            break;
        }
        const char* names[4] = {"p50", "p95", "p99", "max"};
        for (int i = 0; i < 4; i++) {
            state.counters[std::string("retrace ") + names[i] + " ms"] = retrace[i];
            if (!idle) {
                state.counters[std::string("drawn ") + names[i] + " ms"] = drawn[i];
            }
        }
        // How far the 99th percentile lies beyond one period at 60 Hz: a p99 of 17.1 ms gives
        // 0.433, and a value below the period gives a negative number.
        state.counters["retrace p99 - 16.667 ms"] = retrace[2] - 16.667;
    }
    fs::remove_all(home);
}

void BM_RetraceAndDrawIntervals(benchmark::State& state) {
    RetraceIntervals(state, false);
}

void BM_RetraceIntervalsIdle(benchmark::State& state) {
    RetraceIntervals(state, true);
}
// The time shown for these two covers the whole child run, image generation aside from the loop;
// the results are in the counters. One iteration is enough, since a further one would overwrite
// them.
BENCHMARK(BM_RetraceIntervalsIdle)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK(BM_RetraceAndDrawIntervals)->Unit(benchmark::kSecond)->Iterations(1);

// One CPU-drawn buffer through the video interface: swap, hash, strips, draw and present on the
// plain window; beside it the window's own present alone (the peer).
struct PresentFixture {
    std::shared_ptr<Vev::Context> context;
    // Non-null only after a successful Open, apart from the time inside it; Open uses it as its
    // "already done" mark.
    std::shared_ptr<Fast::Fast3dWindow> window;
    std::vector<uint16_t> buffer = std::vector<uint16_t>(320 * 240);

    // Builds the context, its parts and the window once for both present benchmarks; later calls
    // return at once. On failure it returns false and leaves no window, so the next call tries
    // again from the start.
    bool Open() {
        if (window) {
            return true;
        }
        setenv("PORT_REALTIME", "1", 1);  // the swap does not wait for a main thread
        // Environment values are cached after their first read, so the cache is dropped for the
        // line above to take effect.
        rt_env_reset_for_tests();
        const std::string home = (std::filesystem::temp_directory_path() / "norvane-engine-bench").string();
        std::filesystem::create_directories(home);
        setenv("VEV_HOME", home.c_str(), 1);
        context = Vev::Context::CreateInstance("Norvane Bench", "nb");
        auto config = std::make_shared<Vev::Config>(home + "/norvane.cfg.json");
        context->GetChildren().Add(config);
        auto cvars = std::make_shared<Vev::ConsoleVariable>(config);
        context->GetChildren().Add(cvars);
        // Set before the window is made, so that presents are not held to the display's refresh
        // and the loops time the work itself.
        cvars->SetInteger("gVsyncEnabled", 0);
        auto resources = std::make_shared<Vev::ResourceManager>(nullptr);
        resources->SetBuiltInArchive(Vev::kBuiltinArchiveName, Vev::GetBuiltinArchiveData(),
                                     Vev::GetBuiltinArchiveSize());
        auto console = std::make_shared<Vev::Console>();
        window = std::make_shared<Fast::Fast3dWindow>(std::vector<std::shared_ptr<Vev::GuiWindow>>{}, config, cvars,
                                                      nullptr);
        try {
            resources->Init(nlohmann::json::object());
            context->GetChildren().Add(resources);
            context->GetChildren().Add(console);
            console->Init(nlohmann::json::object());
            context->GetChildren().Add(window);
            window->Init(nlohmann::json::object());
        } catch (const std::exception&) {
            // Drops the half-made window, which would otherwise pass for an opened one at the next
            // call.
            window.reset();
            return false;
        }
        if (!window->IsRunning()) {
            window.reset();
            return false;
        }
        // With an ordinary target the frame limit, not the work, could decide the measured time.
        window->SetTargetFps(100000);
        // The engine gets its window before its draw function becomes the video interface's hook.
        engine_set_window(window);
        ViHooks hooks;
        hooks.draw = engine_draw_frame;
        vi_set_hooks(hooks);
        for (size_t i = 0; i < buffer.size(); i++) {
            // The product wraps at 65,536, so pixel 9,363 holds 5; neighbouring pixels differ
            // throughout.
            buffer[i] = static_cast<uint16_t>(i * 7);
        }
        return true;
    }
};
// Shared by the two benchmarks below; whichever runs first opens it.
PresentFixture g_present;

// The video interface's own work (taking the swap, the frame hash, building the 40 strips and the
// draw call) and the window's picture under its GUI.
void BM_CpuPresent(benchmark::State& state) {
    if (!g_present.Open()) {
        state.SkipWithError("no display");
        return;
    }
    for (auto _ : state) {
        // Changes one pixel so that no frame has the same content as the one before it.
        g_present.buffer[0]++;
        vi_swap_buffer(g_present.buffer.data());
        vi_present();
    }
}
BENCHMARK(BM_CpuPresent)->Unit(benchmark::kMicrosecond);

// The plain peer: the window's OpenGL context cleared and swapped with SDL alone.
void BM_PlainSurfacePresent(benchmark::State& state) {
    if (!g_present.Open()) {
        state.SkipWithError("no display");
        return;
    }
    // The cast is unchecked and relies on the window having been made with the SDL backend.
    auto* backend = static_cast<Fast::GfxWindowBackendSDL*>(g_present.window->GetWindowBackendObject());
    SDL_Window* window = backend->GetSdlWindow();
    for (auto _ : state) {
        // Only the buffer swap is timed, which gives the base cost to set beside BM_CpuPresent.
        SDL_GL_SwapWindow(window);
    }
}
BENCHMARK(BM_PlainSurfacePresent)->Unit(benchmark::kMicrosecond);

}  // namespace

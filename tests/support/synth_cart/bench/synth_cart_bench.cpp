// Synthetic cartridge images: writing one (the boot areas alone and with every optional area that
// is not a damaged one or the game font) against writing 64 MiB of zeros whole, its plain peer (`x_peer`); and the
// real program's time from its start to its first presented frame on one, against the fake-game
// program's on the same image (`x_fake_game`). Run under a display (or one is started):
//     build/tests/support/synth_cart/synth_cart_bench
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "synth_cart/Areas.h"
#include "testing/SyntheticCartRun.h"
#include "testing/TempDir.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Every optional area that joins the others (SynthCart::JoinsEveryArea).
std::vector<std::string> AllAreas() {
    std::vector<std::string> all;
    for (const SynthCart::Area& a : SynthCart::OptionalAreas()) {
        if (SynthCart::JoinsEveryArea(a)) {
            all.push_back(a.name);
        }
    }
    return all;
}

void WriteImage(benchmark::State& state, const std::vector<std::string>& areas) {
    Testing::TempDir dir("synth-bench");
    const std::string path = dir.File("cart.z64");
    const std::string plain = dir.File("zeros.z64");
    const std::vector<char> zeros(SynthCart::Cart::kSize, 0);
    double ours = 0;
    double peer = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const bool written = SynthCart::Build(areas).Write(path);
        const auto t1 = Clock::now();
        std::ofstream(plain, std::ios::binary | std::ios::trunc).write(zeros.data(), std::streamsize(zeros.size()));
        const auto t2 = Clock::now();
        if (!written) {
            state.SkipWithError("the image could not be written");
            return;
        }
        ours += Seconds(t1 - t0);
        peer += Seconds(t2 - t1);
        state.SetIterationTime(Seconds(t1 - t0));
    }
    state.counters["ours_ms"] = benchmark::Counter(ours * 1000 / double(state.iterations()));
    state.counters["peer_ms"] = benchmark::Counter(peer * 1000 / double(state.iterations()));
    state.counters["x_peer"] = benchmark::Counter(peer > 0 ? ours / peer : 0);
}

void BM_WriteBootImage(benchmark::State& state) {
    WriteImage(state, {});
}
BENCHMARK(BM_WriteBootImage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_WriteImageWithEveryArea(benchmark::State& state) {
    WriteImage(state, AllAreas());
}
BENCHMARK(BM_WriteImageWithEveryArea)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The milliseconds of a "[startup] <step> <ms> ms" line, or -1.
double StartupMs(const Testing::ProgramRun& run, const std::string& step) {
    const std::vector<std::string> lines = run.Lines("[startup] " + step + " ");
    double ms = -1;
    if (lines.empty() || std::sscanf(lines[0].c_str() + 11 + step.size(), "%lf", &ms) != 1) {
        return -1;
    }
    return ms;
}

// Start to the first presented frame, ended by SIGTERM there.
double FirstFrameMs(const char* program, double* boot_ms) {
    Testing::ProgramRunOptions o;
    o.program = program;
    o.terminate_on = "[startup] first frame";
    const Testing::ProgramRun run = Testing::RunProgramOnSyntheticCart({}, 0, o);
    if (boot_ms != nullptr) {
        *boot_ms = StartupMs(run, "boot");
    }
    return StartupMs(run, "first frame");
}

void BM_StartToFirstFrame(benchmark::State& state) {
    double ours = 0;
    double boot = 0;
    double peer = 0;
    for (auto _ : state) {
        double boot_ms = 0;
        const double ms = FirstFrameMs(NORVANE_EXE, &boot_ms);
        const double fake_ms = FirstFrameMs(NORVANE_FAKE_GAME, nullptr);
        if (ms < 0 || fake_ms < 0) {
            state.SkipWithError("no first frame (is there a display?)");
            return;
        }
        ours += ms;
        boot += boot_ms;
        peer += fake_ms;
        state.SetIterationTime(ms / 1000);
    }
    const double n = double(state.iterations());
    state.counters["first_frame_ms"] = benchmark::Counter(ours / n);
    state.counters["boot_ms"] = benchmark::Counter(boot / n);
    state.counters["fake_game_ms"] = benchmark::Counter(peer / n);
    state.counters["x_fake_game"] = benchmark::Counter(peer > 0 ? ours / peer : 0);
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// The input recording per retrace (a change every retrace, flushed, and none; counter x_plain: the
// cost against a plain formatted write and flush of the same line), loading a 100,000-line replay
// and replaying it per retrace, and one audio hand-off on SDL's dummy device.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "host/runtime/ai.h"
#include "host/runtime/clock.h"
#include "host/runtime/input_replay.h"
#include "host/runtime/rt_env.h"
#include "testing/TempDir.h"

namespace {

namespace fs = std::filesystem;

fs::path bench_dir() {
    // Removed with everything in it when the program ends.
    static const Testing::TempDir dir{"norvane-input-bench"};
    // Runs once, after dir exists, because function statics are initialised in order on the first
    // call.
    static const bool home = setenv("VEV_HOME", dir.Path().string().c_str(), 1) == 0;
    (void)home;
    return dir.Path();
}

// Gives a benchmark a clean clock, replay state and switches. A null replay removes the variable
// an earlier benchmark left. rt_env_reset_for_tests() comes last so that the values just set are
// the ones read; callers that change a variable afterwards must call it again.
void fresh(const char* replay) {
    clock_reset_for_tests();
    replay_reset_for_tests();
    unsetenv("PORT_REPLAY");
    if (replay != nullptr) {
        setenv("PORT_REPLAY", replay, 1);
    }
    setenv("PORT_RECORD", (bench_dir() / "bench.rec").string().c_str(), 1);
    rt_env_reset_for_tests();
}

// Nanoseconds per line for formatting and flushing 13 numbers: the frame, then three for each of
// four pads. count must be above zero, as it divides the total.
double plain_line_ns(int64_t count) {
    std::FILE* f = std::fopen((bench_dir() / "plain.txt").string().c_str(), "w");
    const auto t0 = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < count; i++) {
        std::fprintf(f, "%lld %d %d %d %d %d %d %d %d %d %d %d %d\n", static_cast<long long>(i), static_cast<int>(i & 0xFFFF),
                     1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        std::fflush(f);
    }
    const auto t1 = std::chrono::steady_clock::now();
    std::fclose(f);
    return std::chrono::duration<double, std::nano>(t1 - t0).count() / static_cast<double>(count);
}

void Recording(benchmark::State& state) {
    const bool change = state.range(0) != 0;
    fresh(nullptr);
    replay_prepare();
    replay_install_clock_hooks();
    const ClockRetraceHooks& h = clock_retrace_hooks();
    uint8_t pads[kPadSnapshotBytes] = {};
    uint64_t n = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        clock_set_retrace_for_tests(++n);
        h.sync_points(n);
        h.take_pads(pads);
        // Edited after take_pads(), which is handed the same buffer. The frame count goes into two
        // bytes: 300 gives 44 and 1. The low byte differs from the last retrace's, so there is
        // always a change to record.
        if (change) {
            pads[0] = static_cast<uint8_t>(n);
            pads[2] = static_cast<uint8_t>(n >> 8);
        }
        h.replay_pads(pads);
        h.record_pads(pads);
        h.publish_pads(pads);
    }
    const auto t1 = std::chrono::steady_clock::now();
    const double ns = std::chrono::duration<double, std::nano>(t1 - t0).count() / static_cast<double>(n);
    state.counters["us_per_retrace"] = ns / 1000.0;
    if (change) {
        // Capped at 200000 lines so that a long run does not write a huge peer file.
        state.counters["x_plain"] = ns / plain_line_ns(static_cast<int64_t>(std::min<uint64_t>(n, 200000)));
    }
    replay_reset_for_tests();
}
BENCHMARK(Recording)->Arg(1)->Arg(0)->ArgNames({"change"});

const std::string& big_replay() {
    static const std::string path = [] {
        const std::string p = (bench_dir() / "big.rec").string();
        std::FILE* f = std::fopen(p.c_str(), "w");
        std::fputs("# vintabrevast input recording v1: frame, then button stick_x stick_y for pads 1-4\n", f);
        for (int i = 1; i <= 100000; i++) {
            std::fprintf(f, "%d %d %d %d 0 0 0 0 0 0 0 0 0\n", i, i & 0xFFFF, (i % 170) - 85, 85 - (i % 170));
        }
        std::fprintf(f, "# end 100000\n");
        std::fclose(f);
        return p;
    }();
    return path;
}

void LoadReplay(benchmark::State& state) {
    // Built before the loop, so writing the file is not timed; resetting the state is.
    const std::string& path = big_replay();
    for (auto _ : state) {
        fresh(path.c_str());
        // Replaces the recording path that fresh() has set; the second reset makes the new value
        // count.
        setenv("PORT_RECORD", "", 1);
        rt_env_reset_for_tests();
        replay_prepare();
    }
    state.counters["lines"] = 100000;
    replay_reset_for_tests();
}
BENCHMARK(LoadReplay)->Unit(benchmark::kMillisecond);

void ReplayPerRetrace(benchmark::State& state) {
    fresh(big_replay().c_str());
    setenv("PORT_RECORD", "", 1);
    rt_env_reset_for_tests();
    replay_prepare();
    replay_install_clock_hooks();
    const ClockRetraceHooks& h = clock_retrace_hooks();
    uint8_t pads[kPadSnapshotBytes] = {};
    uint64_t n = 0;
    for (auto _ : state) {
        // The file ends at frame 100000. Rewinding is untimed, and n = 1 lets this same iteration
        // replay the first frame.
        if (++n > 100000) {
            state.PauseTiming();
            fresh(big_replay().c_str());
            setenv("PORT_RECORD", "", 1);
            rt_env_reset_for_tests();
            replay_prepare();
            replay_install_clock_hooks();
            n = 1;
            state.ResumeTiming();
        }
        clock_set_retrace_for_tests(n);
        h.sync_points(n);
        h.take_pads(pads);
        h.replay_pads(pads);
        h.publish_pads(pads);
        benchmark::DoNotOptimize(pads);
    }
    replay_reset_for_tests();
}
BENCHMARK(ReplayPerRetrace);

void AudioHandOff(benchmark::State& state) {
    // The 0 keeps a driver already chosen in the environment.
    setenv("SDL_AUDIO_DRIVER", "dummy", 0);
    setenv("PORT_SOUND", "1", 1);
    rt_env_reset_for_tests();
    clock_reset_for_tests();
    ai_reset_for_tests(nullptr);
    // Must follow the reset, which clears the rate; at rate 0 the hand-offs would return before
    // play().
    ai_set_frequency(32000);
    // 534 stereo frames. At the resulting 32006 Hz one retrace drains exactly these 2136 bytes, so
    // each hand-off finds the interface empty.
    std::vector<uint8_t> samples(2136, 0);
    uint64_t n = 0;
    for (auto _ : state) {
        clock_set_retrace_for_tests(++n);
        benchmark::DoNotOptimize(ai_set_next_buffer(samples.data(), 2136));
    }
    // Read before the reset, which clears it. Zero shows that no stream opened and the times leave
    // out playback.
    state.counters["stream"] = ai_output_state().stream ? 1 : 0;
    ai_reset_for_tests(nullptr);
    unsetenv("PORT_SOUND");
}
BENCHMARK(AudioHandOff);

}  // namespace

BENCHMARK_MAIN();

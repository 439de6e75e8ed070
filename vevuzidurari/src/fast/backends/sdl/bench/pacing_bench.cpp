// Frame pacing at 60 pictures per second for 5 s: the SDL backend's pacer (sleep until 1.5 ms before
// the target, then spin) against a plain peer that sleeps until each target with
// std::this_thread::sleep_until. Counters: mean rate, p95 of the wake-up error (|actual - target| in
// ms), processor time per second, and the ratios to the peer (x_peer_err, x_peer_cpu).

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "fast/GfxWindowBackendSDL.h"
#include "testing/BenchSmoke.h"

namespace {

constexpr int kFps = 60;
const double kSeconds = Testing::BenchAmount(5.0, 0.5);

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

struct Result {
    double rate = 0, p95ErrorMs = 0, cpuPerSecond = 0;
};

template <typename Step>
Result Run(Step step) {
    using Clock = std::chrono::steady_clock;
    const int frames = static_cast<int>(kFps * kSeconds);
    std::vector<double> errors;
    errors.reserve(static_cast<size_t>(frames));
    const double cpu0 = CpuSeconds();
    const auto start = Clock::now();
    auto previous = start;
    const auto period = std::chrono::nanoseconds(1000000000 / kFps);
    for (int i = 0; i < frames; i++) {
        step();
        const auto now = Clock::now();
        const double interval = std::chrono::duration<double, std::milli>(now - previous).count();
        if (i > 0) {
            errors.push_back(std::fabs(interval - std::chrono::duration<double, std::milli>(period).count()));
        }
        previous = now;
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    std::sort(errors.begin(), errors.end());
    Result r;
    r.rate = frames / elapsed;
    r.p95ErrorMs = errors.empty() ? 0.0 : errors[static_cast<size_t>((errors.size() - 1) * 0.95 + 0.5)];
    r.cpuPerSecond = (CpuSeconds() - cpu0) / elapsed;
    return r;
}

void BM_PaceSixtyForFiveSeconds(benchmark::State& state) {
    for (auto _ : state) {
        Fast::FramePacer pacer;
        const Result paced = Run([&] { pacer.Sync(kFps); });
        auto next = std::chrono::steady_clock::now();
        const Result peer = Run([&] {
            next += std::chrono::nanoseconds(1000000000 / kFps);
            std::this_thread::sleep_until(next);
        });
        state.counters["rate"] = paced.rate;
        state.counters["p95_err_ms"] = paced.p95ErrorMs;
        state.counters["cpu_per_s"] = paced.cpuPerSecond;
        state.counters["peer_rate"] = peer.rate;
        state.counters["peer_p95_err_ms"] = peer.p95ErrorMs;
        state.counters["peer_cpu_per_s"] = peer.cpuPerSecond;
        state.counters["x_peer_err"] = peer.p95ErrorMs > 0 ? paced.p95ErrorMs / peer.p95ErrorMs : 0.0;
        state.counters["x_peer_cpu"] = peer.cpuPerSecond > 0 ? paced.cpuPerSecond / peer.cpuPerSecond : 0.0;
    }
}
BENCHMARK(BM_PaceSixtyForFiveSeconds)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

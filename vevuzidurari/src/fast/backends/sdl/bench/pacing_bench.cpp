// Frame pacing at 60 pictures per second for 5 s: the SDL backend's pacer against a plain peer that
// sleeps until each target with std::this_thread::sleep_until, in alternating rounds (pacer, peer,
// pacer, peer), on an idle machine and at load (a busy thread per processor beside the pacing
// thread, so that wake-ups come late). Counters per case: the mean rate (pictures over the time
// from the first to the last), the p95 of the lateness (actual time less target, in ms), the
// pacing thread's processor time per second, the same for the peer, and the ratios to the peer
// (x_peer_late, x_peer_cpu).

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "fast/GfxWindowBackendSDL.h"
#include "testing/BenchSmoke.h"

namespace {

constexpr int kFps = 60;
const double kSeconds = Testing::BenchAmount(5.0, 0.5);

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

struct Result {
    double rate = 0, p95LateMs = 0, cpuPerSecond = 0;
};

// Runs `step` once per picture; `target` answers the schedule's target of the picture just paced.
template <typename Step>
Result Run(Step step) {
    using Clock = std::chrono::steady_clock;
    const int frames = static_cast<int>(kFps * kSeconds);
    std::vector<double> late;
    late.reserve(static_cast<size_t>(frames));
    const double cpu0 = ThreadCpuSeconds();
    Clock::time_point first{}, last{};
    for (int i = 0; i < frames; i++) {
        const Clock::time_point target = step();
        const Clock::time_point now = Clock::now();
        if (i == 0) {
            first = now;
        } else {
            late.push_back(std::max(0.0, std::chrono::duration<double, std::milli>(now - target).count()));
        }
        last = now;
    }
    const double elapsed = std::chrono::duration<double>(last - first).count();
    std::sort(late.begin(), late.end());
    Result r;
    r.rate = elapsed > 0 ? (frames - 1) / elapsed : 0.0;
    r.p95LateMs = late.empty() ? 0.0 : late[static_cast<size_t>((late.size() - 1) * 0.95 + 0.5)];
    r.cpuPerSecond = (ThreadCpuSeconds() - cpu0) / std::max(elapsed, 1e-9);
    return r;
}

// A busy thread per processor while it lives.
class Load {
  public:
    explicit Load(bool on) {
        const unsigned n = on ? std::max(1u, std::thread::hardware_concurrency()) : 0u;
        for (unsigned i = 0; i < n; i++) {
            threads_.emplace_back([this] {
                volatile uint64_t x = 0;
                while (!stop_.load(std::memory_order_relaxed)) {
                    x = x + 1;
                }
            });
        }
    }
    ~Load() {
        stop_.store(true);
        for (std::thread& t : threads_) {
            t.join();
        }
    }

  private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

void Pace(benchmark::State& state, bool loaded) {
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::nanoseconds(1000000000 / kFps);
    for (auto _ : state) {
        Load load(loaded);
        Result paced, peer;
        for (int round = 0; round < 2; round++) {
            Fast::FramePacer pacer;
            Result a = Run([&] {
                pacer.Sync(kFps);
                // The pacer's ticks are the platform's monotonic clock, as steady_clock is here.
                return Clock::time_point(std::chrono::nanoseconds(pacer.PreviousTarget() * 100));
            });
            auto next = Clock::now();
            Result b = Run([&] {
                next += period;
                std::this_thread::sleep_until(next);
                return next;
            });
            paced.rate += a.rate / 2;
            paced.p95LateMs += a.p95LateMs / 2;
            paced.cpuPerSecond += a.cpuPerSecond / 2;
            peer.rate += b.rate / 2;
            peer.p95LateMs += b.p95LateMs / 2;
            peer.cpuPerSecond += b.cpuPerSecond / 2;
        }
        state.counters["rate"] = paced.rate;
        state.counters["p95_late_ms"] = paced.p95LateMs;
        state.counters["cpu_per_s"] = paced.cpuPerSecond;
        state.counters["peer_rate"] = peer.rate;
        state.counters["peer_p95_late_ms"] = peer.p95LateMs;
        state.counters["peer_cpu_per_s"] = peer.cpuPerSecond;
        state.counters["x_peer_late"] = peer.p95LateMs > 0 ? paced.p95LateMs / peer.p95LateMs : 0.0;
        state.counters["x_peer_cpu"] = peer.cpuPerSecond > 0 ? paced.cpuPerSecond / peer.cpuPerSecond : 0.0;
    }
}

void BM_PaceSixtyForFiveSeconds(benchmark::State& state) {
    Pace(state, false);
}
BENCHMARK(BM_PaceSixtyForFiveSeconds)->Iterations(1)->Unit(benchmark::kSecond);

void BM_PaceSixtyAtLoad(benchmark::State& state) {
    Pace(state, true);
}
BENCHMARK(BM_PaceSixtyAtLoad)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

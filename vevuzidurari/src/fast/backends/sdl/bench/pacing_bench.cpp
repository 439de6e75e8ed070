// Frame pacing at 60 pictures per second, each side on a thread of its own: the SDL backend's pacer
// (Fast::FramePacer, fast/GfxWindowBackendSDL.h) against a plain peer that sleeps
// until each target with std::this_thread::sleep_until, in 20 alternating rounds of 1.5 s each
// (pacer first in the even rounds, the peer first in the odd ones: short rounds, so that both meet
// the same changes of the machine's load, and neither always the load as it starts), on an idle machine and at load (a busy thread per processor beside the
// pacing thread, so that wake-ups come late). Counters per case: the mean rate (pictures over the
// time from the first to the last of each round), the p95 of the lateness (actual time less
// target, in ms, over all rounds' pictures), the pacing thread's processor time per second, the
// same for the peer, the ratios to the peer (x_peer_late, x_peer_cpu), and in how many rounds the
// pacer's p95 was later than the peer's (rounds_later, of rounds).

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
const double kRoundSeconds = Testing::BenchAmount(1.5, 0.25);
const int kRounds = Testing::BenchAmount(20, 2);

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double P95(std::vector<double> late) {
    if (late.empty()) {
        return 0.0;
    }
    std::sort(late.begin(), late.end());
    return late[static_cast<size_t>((late.size() - 1) * 0.95 + 0.5)];
}

// One side's rounds: every picture's lateness in ms, the rounds' p95s, pictures, time and
// processor time.
struct Side {
    std::vector<double> late;
    std::vector<double> roundP95;
    double pictures = 0, seconds = 0, cpuSeconds = 0;
};

template <typename Step>
void RoundOnThisThread(Side& side, Step& step) {
    using Clock = std::chrono::steady_clock;
    const int frames = static_cast<int>(kFps * kRoundSeconds);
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
    side.cpuSeconds += ThreadCpuSeconds() - cpu0;
    side.seconds += std::chrono::duration<double>(last - first).count();
    side.pictures += frames - 1;
    side.roundP95.push_back(P95(late));
    side.late.insert(side.late.end(), late.begin(), late.end());
}

// Runs `step` once per picture for a round, on a thread of its own (what the pacer sets up for its
// thread's wake-ups stays with the pacer's rounds); `step` answers the target of the picture just
// paced.
template <typename Step>
void Round(Side& side, Step step) {
    std::thread([&] { RoundOnThisThread(side, step); }).join();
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
        Side paced, peer;
        auto pace = [&] {
            Fast::FramePacer pacer;
            Round(paced, [&] {
                pacer.Sync(kFps);
                // The pacer's ticks are the platform's monotonic clock, as steady_clock is here.
                return Clock::time_point(std::chrono::nanoseconds(pacer.PreviousTarget() * 100));
            });
        };
        auto plain = [&] {
            auto next = Clock::now();
            Round(peer, [&] {
                next += period;
                std::this_thread::sleep_until(next);
                return next;
            });
        };
        for (int round = 0; round < kRounds; round++) {
            if (round % 2 == 0) {
                pace();
                plain();
            } else {
                plain();
                pace();
            }
        }
        int later = 0;
        for (int round = 0; round < kRounds; round++) {
            later += paced.roundP95[round] > peer.roundP95[round] ? 1 : 0;
        }
        const double late = P95(paced.late), peerLate = P95(peer.late);
        const double cpu = paced.cpuSeconds / std::max(paced.seconds, 1e-9);
        const double peerCpu = peer.cpuSeconds / std::max(peer.seconds, 1e-9);
        state.counters["rate"] = paced.pictures / std::max(paced.seconds, 1e-9);
        state.counters["p95_late_ms"] = late;
        state.counters["cpu_per_s"] = cpu;
        state.counters["peer_rate"] = peer.pictures / std::max(peer.seconds, 1e-9);
        state.counters["peer_p95_late_ms"] = peerLate;
        state.counters["peer_cpu_per_s"] = peerCpu;
        state.counters["x_peer_late"] = peerLate > 0 ? late / peerLate : 0.0;
        state.counters["x_peer_cpu"] = peerCpu > 0 ? cpu / peerCpu : 0.0;
        state.counters["rounds_later"] = later;
        state.counters["rounds"] = kRounds;
    }
}

void BM_PaceSixty(benchmark::State& state) {
    Pace(state, false);
}
BENCHMARK(BM_PaceSixty)->Iterations(1)->Unit(benchmark::kSecond);

void BM_PaceSixtyAtLoad(benchmark::State& state) {
    Pace(state, true);
}
BENCHMARK(BM_PaceSixtyAtLoad)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

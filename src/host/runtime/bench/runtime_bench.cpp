// Message round trip between two console threads, beside its plain peers in the same run (two
// std::threads ping-ponging through one mutex and one condition variable, and through std::atomic
// wait/notify; the counters x_cv and x_atomic are the ratios), and one retrace of an idle fake
// game under the frame clock (paced at speed 1, and unpaced at "max" to show the clock thread's
// own cost).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "host/runtime/clock.h"
#include "host/runtime/rt_env.h"
#include "host/runtime/ultra_os.h"

namespace {

// State shared by one ping thread and one pong thread. Each direction has its own one-slot queue,
// and the atomics carry the round count in and the result out. The object must outlive both
// threads, because they keep using it through the pointer passed at creation.
struct Pair {
    OSThread pingThread{};
    OSThread pongThread{};
    OSMesgQueue ping;
    OSMesgQueue pong;
    OSMesg pingSlot;
    OSMesg pongSlot;
    std::atomic<int64_t> rounds{0};
    std::atomic<int64_t> done{0};
    std::atomic<int64_t> ns{0};
};

// Sends each message from ping back on pong. The loop has no exit, so after the last round this
// thread stays in its blocking receive, still pointing into the Pair.
void pong_main(void* arg) {
    auto* p = static_cast<Pair*>(arg);
    for (;;) {
        OSMesg m;
        ultra_recv_mesg(&p->ping, &m, OS_MESG_BLOCK);
        ultra_send_mesg(&p->pong, m, OS_MESG_BLOCK);
    }
}

// Runs the timed side. A round is one send and one receive, and the next send waits for the echo,
// so at most one message is in flight. The clock is read inside the thread, which keeps thread
// creation out of the figure.
void ping_main(void* arg) {
    auto* p = static_cast<Pair*>(arg);
    auto t0 = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < p->rounds; i++) {
        ultra_send_mesg(&p->ping, nullptr, OS_MESG_BLOCK);
        ultra_recv_mesg(&p->pong, nullptr, OS_MESG_BLOCK);
    }
    // The time is stored before done, because the benchmark thread reads ns as soon as it sees
    // done set.
    p->ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - t0).count();
    p->done = 1;
}

// Shared by all three round-trip measurements, so their per-round averages cover equal work.
constexpr int64_t kRounds = 20000;

// Nanoseconds per round trip between two std::threads handing a turn over through one mutex and
// one condition variable, each notifying after it has let go of the mutex.
double CvPingPongNs() {
    std::mutex mutex;
    std::condition_variable turnChanged;
    int turn = 0;  // 0 ping's, 1 pong's
    std::thread pong([&] {
        for (int64_t i = 0; i < kRounds; i++) {
            {
                std::unique_lock<std::mutex> lock(mutex);
                // The predicate is tested before sleeping and after each wake-up, so a
                // notification sent before this thread waits is not lost and a spurious wake-up
                // does not steal a turn.
                turnChanged.wait(lock, [&] { return turn == 1; });
                turn = 0;
            }
            turnChanged.notify_one();
        }
    });
    const auto t0 = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < kRounds; i++) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            turn = 1;
        }
        turnChanged.notify_one();
        std::unique_lock<std::mutex> lock(mutex);
        turnChanged.wait(lock, [&] { return turn == 0; });
    }
    // Read before the join, so the wait for the other thread to end is not counted.
    const auto t1 = std::chrono::steady_clock::now();
    pong.join();
    // 20000 rounds in 100 ms are 1e8 ns / 20000 = 5000 ns per round trip.
    return std::chrono::duration<double, std::nano>(t1 - t0).count() / kRounds;
}

// The same through one std::atomic word with wait/notify.
double AtomicPingPongNs() {
    std::atomic<int> turn{0};
    std::thread pong([&] {
        for (int64_t i = 0; i < kRounds; i++) {
            // Returns only once turn differs from 0, and at once if ping has already stored 1.
            // Each side waits on the value the other must change, so the turns strictly alternate.
            turn.wait(0);
            turn.store(0);
            turn.notify_one();
        }
    });
    const auto t0 = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < kRounds; i++) {
        turn.store(1);
        turn.notify_one();
        turn.wait(1);
    }
    const auto t1 = std::chrono::steady_clock::now();
    pong.join();
    return std::chrono::duration<double, std::nano>(t1 - t0).count() / kRounds;
}

void BM_MessageRoundTrip(benchmark::State& state) {
    double ours = 0;
    double cv = 0;
    double atomic = 0;
    for (auto _ : state) {
        auto* p = new Pair(); // leaked: the pong thread stays blocked
        // Must be set before the ping thread starts, since its loop reads the count.
        p->rounds = kRounds;
        ultra_create_mesg_queue(&p->ping, &p->pingSlot, 1);
        ultra_create_mesg_queue(&p->pong, &p->pongSlot, 1);
        ultra_create_thread(&p->pongThread, 501, pong_main, p, nullptr, 20);
        ultra_create_thread(&p->pingThread, 500, ping_main, p, nullptr, 10);
        ultra_start_thread(&p->pongThread);
        ultra_start_thread(&p->pingThread);
        // The 1 ms polling step does not blur the result, because ping_main takes its own time.
        while (!p->done) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Google Benchmark expects seconds here. Only the message loop is reported as iteration
        // time; the two peers below feed the counters alone.
        state.SetIterationTime(static_cast<double>(p->ns) / 1e9);
        ours += static_cast<double>(p->ns) / static_cast<double>(p->rounds);
        cv += CvPingPongNs();
        atomic += AtomicPingPongNs();
    }
    const double n = static_cast<double>(state.iterations());
    // The sums hold ns per round for each iteration: 5700 + 6000 + 6300 = 18000, divided by 3
    // iterations and by 1e3, gives 6 us.
    state.counters["round_trip_us"] = ours / n / 1e3;
    state.counters["cv_us"] = cv / n / 1e3;
    state.counters["atomic_us"] = atomic / n / 1e3;
    // The iteration count cancels out, so the ratio of the sums is also the ratio of the averages.
    state.counters["x_cv"] = cv > 0 ? ours / cv : 0;
    state.counters["x_atomic"] = atomic > 0 ? ours / atomic : 0;
}
BENCHMARK(BM_MessageRoundTrip)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// Times a thread that does nothing but wait for retrace messages. The speed travels through the
// environment, so the settings are reset after it is set and again after it is removed.
void run_retraces(benchmark::State& state, const char* speed, int retraces) {
    setenv("PORT_SPEED", speed, 1);
    rt_env_reset_for_tests();
    for (auto _ : state) {
        clock_reset_for_tests();
        OSMesgQueue q;
        OSMesg slots[4];
        ultra_create_mesg_queue(&q, slots, 4);
        vi_set_retrace_event(&q, nullptr, 1);
        // Zero doubles as "not finished yet" for the polling loop below.
        std::atomic<int64_t> ns{0};
        OSThread game{};
        struct Ctx {
            OSMesgQueue* q;
            int retraces;
            std::atomic<int64_t>* ns;
        } ctx{&q, retraces, &ns};
        // A lambda without captures converts to the plain function pointer a thread entry needs,
        // so its inputs come through ctx.
        ultra_create_thread(&game, 510, [](void* a) {
            auto* c = static_cast<Ctx*>(a);
            // The first retrace is received before the clock is read, so timing starts on a
            // retrace and spans exactly the requested number of intervals.
            ultra_recv_mesg(c->q, nullptr, OS_MESG_BLOCK);
            auto t0 = std::chrono::steady_clock::now();
            for (int i = 0; i < c->retraces; i++) {
                ultra_recv_mesg(c->q, nullptr, OS_MESG_BLOCK); // the whole frame of an idle game
            }
            // Must be the thread's last use of ctx, because a nonzero value lets the outer loop
            // move on and leave the scope that holds it.
            c->ns->store(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - t0).count());
        }, &ctx, nullptr, 10);
        ultra_start_thread(&game);
        // Started only after the queue is registered and the receiving thread exists.
        clock_start();
        while (ns.load() == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        rt_request_stop();
        clock_reset_for_tests();
        state.SetIterationTime(static_cast<double>(ns.load()) / 1e9);
        // 60 retraces in 1e9 ns give 1e6 us / 60, about 16667 us each.
        state.counters["retrace_us"] = static_cast<double>(ns.load()) / 1e3 / retraces;
    }
    unsetenv("PORT_SPEED");
    rt_env_reset_for_tests();
}

void BM_IdleRetracePaced(benchmark::State& state) {
    run_retraces(state, "1", 60);
}
BENCHMARK(BM_IdleRetracePaced)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_IdleRetraceUnpaced(benchmark::State& state) {
    run_retraces(state, "max", 2000);
}
BENCHMARK(BM_IdleRetraceUnpaced)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

// One bot exchange over named pipes per iteration: the state line out, "pad 1 4096 0 0" and "ok"
// back from a driver thread. Counter x_plain: its cost against a plain line written and a line
// read back over the same kind of pipe pair, with no protocol around them.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "port/runtime/clock.h"
#include "port/runtime/drivers.h"
#include "port/runtime/rt_env.h"

namespace {

namespace fs = std::filesystem;

fs::path bench_dir() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("norvane_drivers_bench_" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

size_t dump(char* buffer, size_t size) {
    return static_cast<size_t>(std::snprintf(buffer, size, "\"MG_kind\":3,\"MG_round\":[1,2,3,4,1,2]"));
}

// A driver on the FIFO pair (out: the system's output): opens out, then in, and answers every
// line with reply until out ends.
std::thread driver(const std::string& out, const std::string& in, const char* reply) {
    return std::thread([out, in, reply] {
        std::FILE* from = std::fopen(out.c_str(), "r");
        std::FILE* to = std::fopen(in.c_str(), "w");
        char line[9000];
        while (from != nullptr && to != nullptr && std::fgets(line, sizeof line, from) != nullptr) {
            std::fputs(reply, to);
            std::fflush(to);
        }
        if (to != nullptr) {
            std::fclose(to);
        }
        if (from != nullptr) {
            std::fclose(from);
        }
    });
}

struct Pair {
    std::string out;
    std::string in;
    explicit Pair(const char* tag) {
        out = (bench_dir() / (std::string(tag) + ".out")).string();
        in = (bench_dir() / (std::string(tag) + ".in")).string();
        ::unlink(out.c_str());
        ::unlink(in.c_str());
        ::mkfifo(out.c_str(), 0600);
        ::mkfifo(in.c_str(), 0600);
    }
};

double plain_exchange_ns(int64_t count) {
    Pair pair("plain");
    std::thread d = driver(pair.out, pair.in, "pad 1 4096 0 0\n");
    std::FILE* out = std::fopen(pair.out.c_str(), "w");
    std::FILE* in = std::fopen(pair.in.c_str(), "r");
    char line[256];
    const auto t0 = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < count; i++) {
        std::fprintf(out, "{\"frame\":%lld}\n", static_cast<long long>(i));
        std::fflush(out);
        std::fgets(line, sizeof line, in);
    }
    const auto t1 = std::chrono::steady_clock::now();
    std::fclose(out);
    std::fclose(in);
    d.join();
    return std::chrono::duration<double, std::nano>(t1 - t0).count() / static_cast<double>(count);
}

void BM_BotExchangeOverFifos(benchmark::State& state) {
    Pair pair("bot");
    clock_reset_for_tests();
    drivers_reset_for_tests();
    drivers_set_state_dumps(dump, nullptr);
    setenv("PORT_BOT_OUT", pair.out.c_str(), 1);
    setenv("PORT_BOT_IN", pair.in.c_str(), 1);
    rt_env_reset_for_tests();
    std::thread d = driver(pair.out, pair.in, "pad 1 4096 0 0\nok\n");
    uint8_t pads[80] = {};
    uint64_t frame = 1;
    clock_set_retrace_for_tests(frame);
    bot_pads(pads);  // opens the pipes
    int64_t exchanges = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        clock_set_retrace_for_tests(++frame);
        bot_pads(pads);
        benchmark::DoNotOptimize(pads);
        exchanges++;
    }
    const auto t1 = std::chrono::steady_clock::now();
    const double ns = std::chrono::duration<double, std::nano>(t1 - t0).count() / static_cast<double>(exchanges);
    // The system never closes its output: the driver is detached and ends with the process.
    d.detach();
    state.counters["x_plain"] = ns / plain_exchange_ns(std::max<int64_t>(exchanges, 1000));
    unsetenv("PORT_BOT_OUT");
    unsetenv("PORT_BOT_IN");
    rt_env_reset_for_tests();
}
BENCHMARK(BM_BotExchangeOverFifos)->Unit(benchmark::kMicrosecond);

}  // namespace

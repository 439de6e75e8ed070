// The frame interpolation's main-thread work per game frame and the picture diagnostics:
// - the blend plan of 300 matrices (groups of 1, 8 and 96) and the replacement maps of the
//   frame's in-between pictures, against a plain element-wise blend of the same matrices
//   (x_plain: how much the matching and the blend tests cost over it);
// - the diagnostics of one 1920 x 1080 picture (the tracking hash every frame, the change hash
//   and the file every 15th), against a plain copy of the picture (x_copy);
// - one bot exchange over named pipes (the state line out, "pad 1 4096 0 0" and "ok" back from a
//   driver thread), against a plain line written and a line read back over the same kind of pipe
//   pair (x_plain).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <vector>
#include <thread>
#include <string>
#include <cstdio>

#include "app/FrameRecording.h"
#include "app/Screenshots.h"
#include "host/runtime/clock.h"
#include "host/runtime/drivers.h"
#include "host/runtime/rt_env.h"
#include "testing/GfxListBuilder.h"
#include "testing/TempDir.h"

namespace {

using Fixed = std::array<uint32_t, 16>;

// The console's fixed-point form of a float matrix.
Fixed to_fixed(const InterpMatrix& m) {
    return std::bit_cast<Fixed>(Testing::ConsoleMatrix::FromRowMajor(m.data()));
}

// Two game frames of 300 matrices whose members moved a little and turned a little.
struct Frames {
    std::deque<Fixed> memory;
    int lists[2] = {};
    std::shared_ptr<InterpFrame> previous, current;

    explicit Frames(int groupSize) {
        interp_recording_reset_for_tests();
        interp_set_recording(true);
        previous = Record(0, groupSize, 0.0f);
        current = Record(1, groupSize, 1.0f);
    }
    std::shared_ptr<InterpFrame> Record(int which, int groupSize, float t) {
        interp_begin_frame(&lists[which]);
        for (int i = 0; i < 300; i++) {
            const float a = 0.05f * t + 0.01f * static_cast<float>(i);
            // Members spread along a line; the order within a group is kept.
            const InterpMatrix m = {std::cos(a), std::sin(a), 0, 0, -std::sin(a), std::cos(a), 0, 0, 0, 0, 1, 0,
                                    40.0f * static_cast<float>(i % groupSize) + 2 * t, 7.0f * static_cast<float>(i / groupSize),
                                    -3.0f * t, 1};
            memory.push_back(to_fixed(m));
            interp_record_matrix(memory.back().data(), 0x1000 + static_cast<uint64_t>(i / groupSize));
        }
        interp_begin_frame(nullptr);
        return interp_take_frame(&lists[which]);
    }
};

double seconds_of(const std::chrono::steady_clock::time_point& t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// One game frame of a two-picture series: the plan, then the maps at 1/2 and 1.
void BM_BlendPlanAndMaps(benchmark::State& state) {
    Frames frames(static_cast<int>(state.range(0)));
    InterpBlendPlan plan;
    Fast::MatrixReplacements map;
    std::vector<InterpMatrix> plain(300);
    double ours = 0;
    double peer = 0;
    int32_t blended = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        InterpStats stats;
        interp_build_plan(*frames.current, *frames.previous, plan, stats);
        interp_build_replacements(plan, 0.5f, map);
        interp_build_replacements(plan, 1.0f, map);
        benchmark::DoNotOptimize(map.size());
        blended = stats.blended;
        ours += seconds_of(t0);

        t0 = std::chrono::steady_clock::now();
        for (size_t e = 0; e < 300; e++) {
            const InterpMatrix& a = frames.previous->entries[e].matrix;
            const InterpMatrix& b = frames.current->entries[e].matrix;
            for (size_t k = 0; k < 16; k++) {
                plain[e][k] = a[k] + (b[k] - a[k]) * 0.5f;
            }
        }
        benchmark::DoNotOptimize(plain.data());
        peer += seconds_of(t0);
    }
    state.counters["blended"] = blended;
    state.counters["us_per_frame"] = ours * 1e6 / static_cast<double>(state.iterations());
    state.counters["x_plain"] = ours / peer;
}
BENCHMARK(BM_BlendPlanAndMaps)->Arg(1)->Arg(8)->Arg(96)->Unit(benchmark::kMicrosecond);

std::vector<uint16_t> g_picture;

void BM_PictureDiagnostics1080p(benchmark::State& state) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "interp-bench-shots";
    std::filesystem::create_directories(dir);
    setenv("PORT_SCREENSHOT_DIR", dir.c_str(), 1);
    setenv("PORT_SCREENSHOT_NOSTOP", "1", 1);
    rt_env_reset_for_tests();
    engine_screenshots_reset_for_tests();
    g_picture.assign(1920 * 1080, 0);
    PictureSource source;
    source.size = [](uint32_t* w, uint32_t* h) {
        *w = 1920;
        *h = 1080;
        return true;
    };
    source.read = [](uint32_t, uint32_t, uint16_t* pixels) {
        std::memcpy(pixels, g_picture.data(), g_picture.size() * 2);
        return true;
    };
    engine_set_picture_source(source);
    std::vector<uint16_t> copy(g_picture.size());
    uint16_t frame = 0;
    double ours = 0;
    double peer = 0;
    for (auto _ : state) {
        frame++;
        g_picture[static_cast<size_t>(frame) * 97 % g_picture.size()] = frame;  // changes every frame
        auto t0 = std::chrono::steady_clock::now();
        engine_picture_diagnostics();
        ours += seconds_of(t0);
        t0 = std::chrono::steady_clock::now();
        std::memcpy(copy.data(), g_picture.data(), g_picture.size() * 2);
        benchmark::DoNotOptimize(copy.data());
        peer += seconds_of(t0);
    }
    state.counters["ms_per_frame"] = ours * 1e3 / static_cast<double>(state.iterations());
    state.counters["x_copy"] = ours / peer;
    std::filesystem::remove_all(dir);
    unsetenv("PORT_SCREENSHOT_DIR");
    unsetenv("PORT_SCREENSHOT_NOSTOP");
    rt_env_reset_for_tests();
}
BENCHMARK(BM_PictureDiagnostics1080p)->Iterations(150)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

namespace fs = std::filesystem;

fs::path bot_bench_dir() {
    // Removed with everything in it when the program ends.
    static const Testing::TempDir dir{"norvane-bot-bench"};
    return dir.Path();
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
        out = (bot_bench_dir() / (std::string(tag) + ".out")).string();
        in = (bot_bench_dir() / (std::string(tag) + ".in")).string();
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

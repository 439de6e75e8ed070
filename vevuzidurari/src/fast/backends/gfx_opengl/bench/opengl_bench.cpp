// OpenGL rendering API benchmark (built, not run by the tests): program creation compiled from
// source and loaded from a binary (also as a warm start against the compile path in alternating
// rounds), 1,000 batches of 64 triangles, read-back at 320 x 240 and
// 1280 x 960, and a 64 KiB shader-cache store and load. Each is measured next to a plain peer
// (raw OpenGL calls, plain file writes and reads) and the ratios are printed at the end.
//
//     xvfb-run -a build/vevuzidurari/src/fast/backends/gfx_opengl/opengl_bench

#include <benchmark/benchmark.h>

#include <GL/glew.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <unistd.h>

#include "GlTestSupport.h"
#include "GlslShaderGeneration.h"
#include "fast/ShaderDiskCache.h"
#include "testing/CombinerCases.h"

namespace {

using namespace Testing::CombinerOption;

// Points at the harness that lives in main: set once its window is known to work and cleared
// before main returns. The benchmarks use it without a null check.
GlTest::Harness* gHarness = nullptr;
std::filesystem::path gHome;

// Batch lays out vertices for this id and both draw benchmarks create their program from it; the
// two uses have to match, since the id and options decide the vertex layout.
const uint64_t kShade = Testing::CombinerCycle(0, Fast::SHADER_0, Fast::SHADER_0, Fast::SHADER_0, Fast::SHADER_INPUT_1);

// The cases kept are those BM_GenerateSources can reproduce with default settings (srgbMode off)
// and the default template, so its time stands next to the program benchmarks for the same set.
std::vector<const Testing::CombinerCase*> TableCases() {
    std::vector<const Testing::CombinerCase*> cases;
    for (const auto& c : Testing::CombinerCases()) {
        if (!c.srgb && c.customShaderPath == nullptr) {
            cases.push_back(&c);
        }
    }
    return cases;
}

// Every table program per iteration: compiled from source (disk cache off) or loaded from binaries.
void ProgramCreation(benchmark::State& state, bool fromBinary) {
    if (fromBinary) {
        unsetenv("PORT_NO_SHADER_DISK_CACHE");
    } else {
        // The variable surrounds only the construction and Init of this API object and is removed
        // again right after, so benchmarks that run later do not inherit it.
        setenv("PORT_NO_SHADER_DISK_CACHE", "1", 1);
    }
    Fast::GfxRenderingAPIOGL api(gHarness->cvars, gHarness->resources);
    api.Init();
    unsetenv("PORT_NO_SHADER_DISK_CACHE");
    if (fromBinary && !api.ProgramBinariesUsable()) {
        state.SkipWithError("the driver offers no program binary format");
        return;
    }
    const auto cases = TableCases();
    for (const auto* c : cases) {
        api.CreateProgram(c->combinerId, c->optionFlags);  // warm: binaries stored, files cached
    }
    for (auto _ : state) {
        // Without this the loop would ask again for programs the object already has instead of
        // creating them.
        api.ForgetPrograms();
        for (const auto* c : cases) {
            api.CreateProgram(c->combinerId, c->optionFlags);
        }
        // OpenGL may queue work; waiting here charges an iteration for the commands it issued.
        glFinish();
    }
    state.counters["programs"] = static_cast<double>(cases.size());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(cases.size()));
}
void BM_ProgramCompiled(benchmark::State& state) {
    ProgramCreation(state, false);
}
void BM_ProgramFromBinary(benchmark::State& state) {
    ProgramCreation(state, true);
}

// The warm start against the compile path in alternating rounds: every table program created
// from the disk cache (binaries stored by an earlier run) and compiled from source with the cache
// off (Mesa's own cache warm after the first round). The median of the rounds' ratios is what the
// ratio line prints; the goal is at most 0.5.
double gWarmOverCompile = 0;
void BM_WarmStartAgainstCompile(benchmark::State& state) {
    setenv("PORT_NO_SHADER_DISK_CACHE", "1", 1);
    Fast::GfxRenderingAPIOGL compiling(gHarness->cvars, gHarness->resources);
    compiling.Init();
    unsetenv("PORT_NO_SHADER_DISK_CACHE");
    Fast::GfxRenderingAPIOGL warm(gHarness->cvars, gHarness->resources);
    warm.Init();
    if (!warm.ProgramBinariesUsable()) {
        state.SkipWithError("the driver offers no program binary format");
        return;
    }
    const auto cases = TableCases();
    // Answers the milliseconds for one pass over the table, glFinish included, so both API objects
    // are timed by identical steps.
    auto createAll = [&](Fast::GfxRenderingAPIOGL& api) {
        const auto start = std::chrono::steady_clock::now();
        api.ForgetPrograms();
        for (const auto* c : cases) {
            api.CreateProgram(c->combinerId, c->optionFlags);
        }
        glFinish();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    createAll(warm);  // stores the binaries (a no-op when an earlier benchmark did)
    createAll(compiling);
    std::vector<double> ratios;
    for (auto _ : state) {
        // Running both paths in the same round exposes them to the same drift in machine speed,
        // which the ratio then largely cancels.
        const double compiled = createAll(compiling);
        const double loaded = createAll(warm);
        ratios.push_back(loaded / compiled);
        // Manual time is given in seconds: 40 ms compiled and 10 ms loaded report 0.05 s and add a
        // ratio of 0.25.
        state.SetIterationTime((compiled + loaded) / 1000.0);
    }
    std::sort(ratios.begin(), ratios.end());
    // The middle element after sorting: index 2 of five rounds, and also index 2 of four, the
    // upper of the two middle ones.
    gWarmOverCompile = ratios.empty() ? 0 : ratios[ratios.size() / 2];
    state.counters["warm_over_compile"] = gWarmOverCompile;
    state.counters["programs"] = static_cast<double>(cases.size());
}

// Both sources of every table program, without OpenGL: the part of program creation that a
// cached binary does not save.
void BM_GenerateSources(benchmark::State& state) {
    const std::string text = GlTest::DefaultTemplateText();
    const auto cases = TableCases();
    for (auto _ : state) {
        for (const auto* c : cases) {
            Fast::CombinerFeatures f;
            Fast::DecodeCombinerFeatures(c->combinerId, c->optionFlags, &f);
            size_t floats = 0;
            benchmark::DoNotOptimize(Fast::BuildFsShader({}, f, text));
            benchmark::DoNotOptimize(Fast::BuildVsShader({}, f, text, &floats));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(cases.size()));
}

// Covers the target with 32 upright strips, each 0.0625 wide and of full height: strip 0 spans x
// from -1 to -0.9375, strip 31 from 0.9375 to 1. The first colour component rises by 1/32 per
// strip.
std::vector<float> Batch(uint64_t options) {
    std::vector<float> floats;
    for (int i = 0; i < 32; i++) {
        GlTest::VertexValues v;
        v.color[0] = static_cast<float>(i) / 32.0f;
        const float x = -1.0f + static_cast<float>(i) / 16.0f;
        const auto quad = GlTest::QuadFloats(kShade, options, v, x, -1.0f, x + 0.0625f, 1.0f);
        floats.insert(floats.end(), quad.begin(), quad.end());
    }
    return floats;  // 64 triangles
}

// MakeTarget leaves its new framebuffer as the draw target with a matching viewport, so the loop
// holds nothing but program loads, draws and the final wait. Vertices are built before timing
// starts.
void BM_Draw1000Batches(benchmark::State& state) {
    auto& api = *gHarness->api;
    GlTest::MakeTarget(api, 320, 240);
    api.SetDepthTestAndMask(true, true);
    std::vector<float> floats = Batch(kNoCustomShader | kAlpha);
    Fast::ShaderProgram* program = api.CreateProgram(kShade, kNoCustomShader | kAlpha);
    for (auto _ : state) {
        for (int i = 0; i < 1000; i++) {
            api.LoadProgram(program);
            api.DrawTriangles(floats.data(), floats.size(), 64);
        }
        glFinish();
    }
    // The harness API is shared with the benchmarks that follow, so depth test and mask are
    // switched off again.
    api.SetDepthTestAndMask(false, false);
    state.SetItemsProcessed(state.iterations() * 1000);
}

// The peer: the same buffer uploads and draws as bare OpenGL calls, no state tracking.
void BM_Draw1000BatchesRawGl(benchmark::State& state) {
    auto& api = *gHarness->api;
    std::vector<float> floats = Batch(kNoCustomShader | kAlpha);
    api.LoadProgram(api.CreateProgram(kShade, kNoCustomShader | kAlpha));
    for (auto _ : state) {
        for (int i = 0; i < 1000; i++) {
            // 4 bytes per float; 64 triangles of three vertices make the 192 below.
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(floats.size() * 4), floats.data(), GL_STREAM_DRAW);
            glDrawArrays(GL_TRIANGLES, 0, 192);
        }
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}

// The API path delivers 16-bit pixels and the raw path four bytes per pixel, hence two buffers.
// The byte rate uses the raw size for both, 320 x 240 x 4 = 307,200 per iteration, so the two
// rates compare directly.
void ReadBack(benchmark::State& state, bool raw) {
    auto& api = *gHarness->api;
    const auto w = static_cast<uint32_t>(state.range(0));
    const auto h = static_cast<uint32_t>(state.range(1));
    const int fb = GlTest::MakeTarget(api, w, h);
    api.ClearFramebufferColor(0.25f, 0.5f, 0.75f, 1.0f);
    std::vector<uint16_t> out(static_cast<size_t>(w) * h);
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (auto _ : state) {
        if (raw) {
            glReadPixels(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h), GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        } else {
            api.ReadFramebufferPixels(fb, w, h, out.data());
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::DoNotOptimize(rgba.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(w) * h * 4);
}
void BM_ReadBack(benchmark::State& state) {
    ReadBack(state, false);
}
void BM_ReadBackRawGl(benchmark::State& state) {
    ReadBack(state, true);
}

// Built on the first call and shared afterwards. The bytes follow i * 131 + 7 modulo 256, starting
// 7, 138, 13, so every run stores the same non-uniform data.
const std::vector<uint8_t>& Payload() {
    static const std::vector<uint8_t> payload = [] {
        std::vector<uint8_t> p(64 * 1024);
        for (size_t i = 0; i < p.size(); i++) {
            p[i] = static_cast<uint8_t>(i * 131 + 7);
        }
        return p;
    }();
    return payload;
}

void BM_CacheStoreAndLoad(benchmark::State& state) {
    Fast::ShaderDiskCache cache;
    Fast::ShaderDiskCacheOpen(cache, "bench");
    uint64_t key = 0;
    for (auto _ : state) {
        Fast::ShaderDiskCacheStore(cache, key, Payload().data(), Payload().size());
        auto loaded = Fast::ShaderDiskCacheLoad(cache, key);
        benchmark::DoNotOptimize(loaded.data());
        // Cycles through 64 keys, 63 being followed by 0, so the number of stored entries stays
        // bounded while later rounds overwrite earlier ones.
        key = (key + 1) & 63;
    }
    state.SetBytesProcessed(state.iterations() * 2 * static_cast<int64_t>(Payload().size()));
}

// The peer: write the bytes to a file and read them back, no header, checksum or atomic move.
void BM_PlainFileWriteAndRead(benchmark::State& state) {
    const auto folder = gHome / "plain";
    std::filesystem::create_directories(folder);
    uint64_t key = 0;
    std::vector<uint8_t> back(Payload().size());
    for (auto _ : state) {
        const std::string path = (folder / std::to_string(key)).string();
        std::FILE* out = std::fopen(path.c_str(), "wb");
        std::fwrite(Payload().data(), 1, Payload().size(), out);
        std::fclose(out);
        std::FILE* in = std::fopen(path.c_str(), "rb");
        benchmark::DoNotOptimize(std::fread(back.data(), 1, back.size(), in));
        std::fclose(in);
        key = (key + 1) & 63;
    }
    state.SetBytesProcessed(state.iterations() * 2 * static_cast<int64_t>(Payload().size()));
}

// Benchmarks run in registration order. MinTime and UseRealTime add suffixes to the run name, such
// as /min_time:2.000/real_time, and main looks results up by those full names, so a change here
// needs the same change there. The two sides of a ratio also have to share a time unit, because
// the stored times are in the unit of their run.
BENCHMARK(BM_ProgramCompiled)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_ProgramFromBinary)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_WarmStartAgainstCompile)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);
BENCHMARK(BM_GenerateSources)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Draw1000Batches)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Draw1000BatchesRawGl)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadBack)->Args({320, 240})->Args({1280, 960})->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ReadBackRawGl)->Args({320, 240})->Args({1280, 960})->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_CacheStoreAndLoad)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PlainFileWriteAndRead)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Collects the real time of every run for the ratio lines.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // A skipped benchmark has no usable time; leaving it out makes Ratio drop the lines
            // that need it.
            if (!run.error_occurred) {
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

// Prints a / b, so 12 ms against 3 ms shows 4.00. A name missing from the map, for example after a
// filter or a skipped run, prints nothing, and a zero divisor is turned away before the division.
void Ratio(const RatioReporter& r, const char* what, const std::string& a, const std::string& b) {
    const auto ia = r.times.find(a);
    const auto ib = r.times.find(b);
    if (ia != r.times.end() && ib != r.times.end() && ib->second > 0) {
        std::printf("ratio %-44s %8.2f  (%s / %s)\n", what, ia->second / ib->second, a.c_str(), b.c_str());
    }
}

}  // namespace

// The order matters: the home folder and VEV_HOME come before the harness, so whatever reads the
// variable while it is built finds this process's own folder, and gHarness is set before the
// benchmarks run. Ratio lines come last because they need the collected times.
int main(int argc, char** argv) {
    gHome = std::filesystem::temp_directory_path() / ("norvane-gl-bench-" + std::to_string(getpid()));
    std::filesystem::remove_all(gHome);
    std::filesystem::create_directories(gHome);
    setenv("VEV_HOME", gHome.c_str(), 1);
    GlTest::Harness harness(64, 64);
    if (!harness.Ok()) {
        std::fprintf(stderr, "%s\n", harness.window.Error().c_str());
        return 1;
    }
    harness.api->Init();
    gHarness = &harness;
    // Only the exact value "true" is reported as off; the line puts the driver and cache state
    // next to the figures, which depend on both.
    const char* mesaCacheOff = std::getenv("MESA_SHADER_CACHE_DISABLE");
    std::printf("driver: %s; Mesa's shader cache: %s\n", harness.api->GetAdapterInfo().adapterName.c_str(),
                mesaCacheOff != nullptr && std::string(mesaCacheOff) == "true" ? "off (MESA_SHADER_CACHE_DISABLE)" : "on");
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    Ratio(reporter, "program compiled / loaded from binary", "BM_ProgramCompiled/min_time:2.000/real_time",
          "BM_ProgramFromBinary/min_time:2.000/real_time");
    // BM_GenerateSources is the share a binary cannot save, so a result near 1 would mean that
    // loading adds little to generating the text.
    Ratio(reporter, "program loaded from binary / sources only", "BM_ProgramFromBinary/min_time:2.000/real_time",
          "BM_GenerateSources/real_time");
    // 0 means the warm-start benchmark was filtered out or skipped, and then there is no line.
    if (gWarmOverCompile > 0) {
        std::printf("ratio %-44s %8.2f  (median of alternating rounds; goal 0.5)\n",
                    "warm start / compile path", gWarmOverCompile);
    }
    Ratio(reporter, "1000 batches: API / raw OpenGL", "BM_Draw1000Batches/real_time", "BM_Draw1000BatchesRawGl/real_time");
    Ratio(reporter, "read-back 320x240: API / raw glReadPixels", "BM_ReadBack/320/240/real_time",
          "BM_ReadBackRawGl/320/240/real_time");
    Ratio(reporter, "read-back 1280x960: API / raw glReadPixels", "BM_ReadBack/1280/960/real_time",
          "BM_ReadBackRawGl/1280/960/real_time");
    Ratio(reporter, "64 KiB store+load: cache / plain file", "BM_CacheStoreAndLoad/real_time",
          "BM_PlainFileWriteAndRead/real_time");
    gHarness = nullptr;
    benchmark::Shutdown();
    std::filesystem::remove_all(gHome);
    return 0;
}

// Loading 10,000 small files from one zip: by path and by hash, on the calling thread and on the
// worker pool (warm, and cold with the archive mounted afresh each pass). Each uncached form runs beside its plain peer, the minimal libzip loop over the same
// archive (zip_open once, then zip_fopen_index and zip_fread for every file), and reports the
// ratio as the counter "x_peer".
#include <benchmark/benchmark.h>
#include <zip.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "vev/core/Context.h"
#include "vev/core/ThreadPool.h"
#include "vev/resource/ResourceManager.h"
#include "vev/resource/archive/ArchiveManager.h"

namespace fs = std::filesystem;
using namespace Vev;

namespace {

constexpr int kFiles = 10000;

std::string FileName(int i) {
    return "bench/" + std::to_string(i / 100) + "/f" + std::to_string(i) + ".glsl";
}

// A shader resource: the 64-byte header naming SHAD, then a short text.
std::string Content(int i) {
    std::string header(64, '\0');
    const uint32_t type = 0x53484144;
    std::memcpy(header.data() + 4, &type, 4);
    return header + "void main() { /* " + std::to_string(i) + " */ }";
}

struct Fixture {
    Fixture() {
        folder = fs::temp_directory_path() / ("vev_resource_bench_" + std::to_string(::getpid()));
        fs::create_directories(folder);
        const std::string path = (folder / "bench.n2r").string();
        int error = 0;
        zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        for (int i = 0; i < kFiles; i++) {
            const std::string content = Content(i);
            void* copy = std::malloc(content.size());
            std::memcpy(copy, content.data(), content.size());
            zip_file_add(zip, FileName(i).c_str(), zip_source_buffer(zip, copy, content.size(), 1), 0);
        }
        zip_close(zip);
        pool = std::make_shared<ThreadPool>(ThreadPool::DefaultThreadCount());
        manager = std::make_shared<ResourceManager>(pool);
        manager->Init(nlohmann::json{{"archivePaths", {path}}});
        for (int i = 0; i < kFiles; i++) {
            paths.push_back(FileName(i));
            hashes.push_back(Crc64(paths.back().c_str()));
        }
    }
    ~Fixture() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    // Milliseconds of the plain libzip loop over the archive, opening included (median of three).
    double PeerMs() {
        if (peerMs > 0) {
            return peerMs;
        }
        const std::string path = (folder / "bench.n2r").string();
        std::vector<double> runs;
        std::vector<char> buffer;
        for (int run = 0; run < 3; run++) {
            const auto t0 = std::chrono::steady_clock::now();
            int error = 0;
            zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY, &error);
            size_t read = 0;
            for (const auto& name : paths) {
                const zip_int64_t index = zip_name_locate(zip, name.c_str(), 0);
                zip_stat_t stat;
                zip_stat_index(zip, static_cast<zip_uint64_t>(index), 0, &stat);
                buffer.resize(stat.size);
                zip_file_t* file = zip_fopen_index(zip, static_cast<zip_uint64_t>(index), 0);
                read += zip_fread(file, buffer.data(), stat.size) == static_cast<zip_int64_t>(stat.size);
                zip_fclose(file);
            }
            zip_discard(zip);
            runs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            benchmark::DoNotOptimize(read);
        }
        std::sort(runs.begin(), runs.end());
        peerMs = runs[1];
        return peerMs;
    }

    double peerMs = 0;
    fs::path folder;
    std::shared_ptr<ThreadPool> pool;
    std::shared_ptr<ResourceManager> manager;
    std::vector<std::string> paths;
    std::vector<uint64_t> hashes;
};

Fixture& Get() {
    static Fixture fixture;
    return fixture;
}

void Check(benchmark::State& state, size_t loaded) {
    if (loaded != kFiles) {
        state.SkipWithError("not every file loaded");
    }
}

// Drops the cached resources of every hash, outside the timed part.
void UnloadByHash(benchmark::State& state, Fixture& f) {
    state.PauseTiming();
    for (uint64_t hash : f.hashes) {
        f.manager->UnloadResource(ResourceIdentifier(hash));
    }
    state.ResumeTiming();
}

size_t CountLoaded(std::vector<ResourceFuture>& futures) {
    size_t loaded = 0;
    for (auto& future : futures) {
        loaded += future.get() != nullptr;
    }
    return loaded;
}

void BM_SyncByPath(benchmark::State& state) {
    auto& f = Get();
    double ours = 0;
    for (auto _ : state) {
        f.manager->UnloadDirectory("bench/*");
        const auto t0 = std::chrono::steady_clock::now();
        size_t loaded = 0;
        for (const auto& path : f.paths) {
            loaded += f.manager->LoadResourceProcessSync(path) != nullptr;
        }
        Check(state, loaded);
        ours += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["x_peer"] = ours / static_cast<double>(state.iterations()) / f.PeerMs();
    state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_SyncByHash(benchmark::State& state) {
    auto& f = Get();
    double ours = 0;
    for (auto _ : state) {
        UnloadByHash(state, f);
        const auto t0 = std::chrono::steady_clock::now();
        size_t loaded = 0;
        for (uint64_t hash : f.hashes) {
            loaded += f.manager->LoadResourceProcess(ResourceIdentifier(hash)) != nullptr;
        }
        Check(state, loaded);
        ours += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["x_peer"] = ours / static_cast<double>(state.iterations()) / f.PeerMs();
    state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_PoolByPath(benchmark::State& state) {
    auto& f = Get();
    double ours = 0;
    for (auto _ : state) {
        f.manager->UnloadDirectory("bench/*");
        const auto t0 = std::chrono::steady_clock::now();
        std::vector<ResourceFuture> futures;
        futures.reserve(kFiles);
        for (const auto& path : f.paths) {
            futures.push_back(f.manager->LoadResourceAsyncAtPath(path, false, 1));
        }
        Check(state, CountLoaded(futures));
        ours += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["x_peer"] = ours / static_cast<double>(state.iterations()) / f.PeerMs();
    state.SetItemsProcessed(state.iterations() * kFiles);
}

// Cold: every pass mounts the archive afresh (a new manager reads its directory) before the
// pooled loads, as the peer's time includes its zip_open.
void BM_PoolByPathCold(benchmark::State& state) {
    auto& f = Get();
    const std::string path = (f.folder / "bench.n2r").string();
    double ours = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        auto manager = std::make_shared<ResourceManager>(f.pool);
        manager->Init(nlohmann::json{{"archivePaths", {path}}});
        std::vector<ResourceFuture> futures;
        futures.reserve(kFiles);
        for (const auto& file : f.paths) {
            futures.push_back(manager->LoadResourceAsyncAtPath(file, false, 1));
        }
        Check(state, CountLoaded(futures));
        ours += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        state.PauseTiming();
        futures.clear();
        manager.reset();
        state.ResumeTiming();
    }
    state.counters["x_peer"] = ours / static_cast<double>(state.iterations()) / f.PeerMs();
    state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_PoolByHash(benchmark::State& state) {
    auto& f = Get();
    double ours = 0;
    for (auto _ : state) {
        UnloadByHash(state, f);
        const auto t0 = std::chrono::steady_clock::now();
        std::vector<ResourceFuture> futures;
        futures.reserve(kFiles);
        for (uint64_t hash : f.hashes) {
            futures.push_back(f.manager->LoadResourceAsync(ResourceIdentifier(hash), false, 1));
        }
        Check(state, CountLoaded(futures));
        ours += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["x_peer"] = ours / static_cast<double>(state.iterations()) / f.PeerMs();
    state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_BatchDirectory(benchmark::State& state) {
    auto& f = Get();
    double ours = 0;
    for (auto _ : state) {
        f.manager->UnloadDirectory("bench/*");
        const auto t0 = std::chrono::steady_clock::now();
        auto all = f.manager->LoadDirectory("bench/*");
        size_t loaded = 0;
        for (const auto& resource : *all) {
            loaded += resource != nullptr;
        }
        Check(state, loaded);
        ours += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["x_peer"] = ours / static_cast<double>(state.iterations()) / f.PeerMs();
    state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_CachedByPath(benchmark::State& state) {
    auto& f = Get();
    for (const auto& path : f.paths) {
        f.manager->LoadResourceProcessSync(path);
    }
    for (auto _ : state) {
        size_t loaded = 0;
        for (const auto& path : f.paths) {
            loaded += f.manager->LoadResourceAtPath(path) != nullptr;
        }
        Check(state, loaded);
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

}  // namespace

BENCHMARK(BM_SyncByPath)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SyncByHash)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PoolByPath)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PoolByPathCold)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PoolByHash)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BatchDirectory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CachedByPath)->Unit(benchmark::kMillisecond);

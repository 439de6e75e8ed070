// Loading 10,000 small files from one zip: by path and by hash, on the calling thread and on the
// worker pool.
#include <benchmark/benchmark.h>
#include <zip.h>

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
    for (auto _ : state) {
        f.manager->UnloadDirectory("bench/*");
        size_t loaded = 0;
        for (const auto& path : f.paths) {
            loaded += f.manager->LoadResourceProcessSync(path) != nullptr;
        }
        Check(state, loaded);
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_SyncByHash(benchmark::State& state) {
    auto& f = Get();
    for (auto _ : state) {
        UnloadByHash(state, f);
        size_t loaded = 0;
        for (uint64_t hash : f.hashes) {
            loaded += f.manager->LoadResourceProcess(ResourceIdentifier(hash)) != nullptr;
        }
        Check(state, loaded);
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_PoolByPath(benchmark::State& state) {
    auto& f = Get();
    for (auto _ : state) {
        f.manager->UnloadDirectory("bench/*");
        std::vector<ResourceFuture> futures;
        futures.reserve(kFiles);
        for (const auto& path : f.paths) {
            futures.push_back(f.manager->LoadResourceAsyncAtPath(path, false, 1));
        }
        Check(state, CountLoaded(futures));
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_PoolByHash(benchmark::State& state) {
    auto& f = Get();
    for (auto _ : state) {
        UnloadByHash(state, f);
        std::vector<ResourceFuture> futures;
        futures.reserve(kFiles);
        for (uint64_t hash : f.hashes) {
            futures.push_back(f.manager->LoadResourceAsync(ResourceIdentifier(hash), false, 1));
        }
        Check(state, CountLoaded(futures));
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_BatchDirectory(benchmark::State& state) {
    auto& f = Get();
    for (auto _ : state) {
        f.manager->UnloadDirectory("bench/*");
        auto all = f.manager->LoadDirectory("bench/*");
        size_t loaded = 0;
        for (const auto& resource : *all) {
            loaded += resource != nullptr;
        }
        Check(state, loaded);
    }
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
BENCHMARK(BM_PoolByHash)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BatchDirectory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CachedByPath)->Unit(benchmark::kMillisecond);

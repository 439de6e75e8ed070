// Loading 10,000 small files from one zip: by path and by hash, on the calling thread and on the
// worker pool (warm, and cold with the archive mounted afresh each pass). Each form runs in rounds
// beside its plain peer, the minimal libzip loop over the same archive (zip_name_locate, then
// zip_fopen_index and zip_fread of every file). The warm peer's archive is opened once, before any
// round; the cold peer opens it in every round, as the cold pass mounts it. The two alternate,
// first one then the other going first, and the counter "x_peer" is the median of the rounds'
// ratios. The pooled load by path also runs the synchronous one in its rounds: "x_sync".
#include <benchmark/benchmark.h>
#include <zip.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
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
        if (peerZip != nullptr) {
            zip_discard(peerZip);
        }
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    std::string ArchivePath() const { return (folder / "bench.n2r").string(); }

    // Milliseconds of the plain libzip loop over every file of an open archive.
    double PeerPassMs(zip_t* zip) {
        const auto t0 = std::chrono::steady_clock::now();
        size_t read = 0;
        for (const auto& name : paths) {
            const zip_int64_t index = zip_name_locate(zip, name.c_str(), 0);
            zip_stat_t stat;
            zip_stat_index(zip, static_cast<zip_uint64_t>(index), 0, &stat);
            peerBuffer.resize(stat.size);
            zip_file_t* file = zip_fopen_index(zip, static_cast<zip_uint64_t>(index), 0);
            read += zip_fread(file, peerBuffer.data(), stat.size) == static_cast<zip_int64_t>(stat.size);
            zip_fclose(file);
        }
        benchmark::DoNotOptimize(read);
        const double ms = Ms(t0);
        return read == kFiles ? ms : 0;
    }

    // The warm peer: the archive opened once, outside every timed pass.
    double WarmPeerMs() {
        if (peerZip == nullptr) {
            int error = 0;
            peerZip = zip_open(ArchivePath().c_str(), ZIP_RDONLY, &error);
        }
        return PeerPassMs(peerZip);
    }

    // The cold peer: opening the archive is part of the pass.
    double ColdPeerMs() {
        const auto t0 = std::chrono::steady_clock::now();
        int error = 0;
        zip_t* zip = zip_open(ArchivePath().c_str(), ZIP_RDONLY, &error);
        const bool read = PeerPassMs(zip) > 0;
        const double ms = Ms(t0);
        zip_discard(zip);
        return read ? ms : 0;
    }

    static double Ms(std::chrono::steady_clock::time_point t0) {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }

    zip_t* peerZip = nullptr;
    std::vector<char> peerBuffer;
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

double Ms(std::chrono::steady_clock::time_point t0) {
    return Fixture::Ms(t0);
}

// The milliseconds of a pass that loaded every file, else 0.
double IfAllLoaded(double ms, size_t loaded) {
    return loaded == kFiles ? ms : 0;
}

void UnloadByHash(Fixture& f) {
    for (uint64_t hash : f.hashes) {
        f.manager->UnloadResource(ResourceIdentifier(hash));
    }
}

size_t CountLoaded(std::vector<ResourceFuture>& futures) {
    size_t loaded = 0;
    for (auto& future : futures) {
        loaded += future.get() != nullptr;
    }
    return loaded;
}

// Each pass drops what the one before cached, untimed, and gives the milliseconds of its loads (0
// when a file did not load).
double SyncByPathPass(Fixture& f) {
    f.manager->UnloadDirectory("bench/*");
    const auto t0 = std::chrono::steady_clock::now();
    size_t loaded = 0;
    for (const auto& path : f.paths) {
        loaded += f.manager->LoadResourceProcessSync(path) != nullptr;
    }
    return IfAllLoaded(Ms(t0), loaded);
}

double SyncByHashPass(Fixture& f) {
    UnloadByHash(f);
    const auto t0 = std::chrono::steady_clock::now();
    size_t loaded = 0;
    for (uint64_t hash : f.hashes) {
        loaded += f.manager->LoadResourceProcess(ResourceIdentifier(hash)) != nullptr;
    }
    return IfAllLoaded(Ms(t0), loaded);
}

double PoolByPathPass(Fixture& f) {
    f.manager->UnloadDirectory("bench/*");
    std::vector<ResourceFuture> futures;
    futures.reserve(kFiles);
    const auto t0 = std::chrono::steady_clock::now();
    for (const auto& path : f.paths) {
        futures.push_back(f.manager->LoadResourceAsyncAtPath(path, false, 1));
    }
    const size_t loaded = CountLoaded(futures);
    return IfAllLoaded(Ms(t0), loaded);
}

double PoolByHashPass(Fixture& f) {
    UnloadByHash(f);
    std::vector<ResourceFuture> futures;
    futures.reserve(kFiles);
    const auto t0 = std::chrono::steady_clock::now();
    for (uint64_t hash : f.hashes) {
        futures.push_back(f.manager->LoadResourceAsync(ResourceIdentifier(hash), false, 1));
    }
    const size_t loaded = CountLoaded(futures);
    return IfAllLoaded(Ms(t0), loaded);
}

// Cold: the archive is mounted afresh (a new manager reads its directory) before the pooled loads.
double PoolByPathColdPass(Fixture& f) {
    std::vector<ResourceFuture> futures;
    futures.reserve(kFiles);
    const auto t0 = std::chrono::steady_clock::now();
    auto manager = std::make_shared<ResourceManager>(f.pool);
    manager->Init(nlohmann::json{{"archivePaths", {f.ArchivePath()}}});
    for (const auto& file : f.paths) {
        futures.push_back(manager->LoadResourceAsyncAtPath(file, false, 1));
    }
    const size_t loaded = CountLoaded(futures);
    return IfAllLoaded(Ms(t0), loaded);
}

double BatchDirectoryPass(Fixture& f) {
    f.manager->UnloadDirectory("bench/*");
    const auto t0 = std::chrono::steady_clock::now();
    auto all = f.manager->LoadDirectory("bench/*");
    size_t loaded = 0;
    for (const auto& resource : *all) {
        loaded += resource != nullptr;
    }
    return IfAllLoaded(Ms(t0), loaded);
}

struct Peer {
    const char* counter;
    double (*pass)(Fixture&);
};

double WarmPeer(Fixture& f) {
    return f.WarmPeerMs();
}

double ColdPeer(Fixture& f) {
    return f.ColdPeerMs();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// One round per iteration: our pass and each peer's, the peers first in even rounds and last in
// odd ones. The iteration time is ours; each peer's counter is the median of the rounds' ratios.
void Rounds(benchmark::State& state, double (*ours)(Fixture&), std::initializer_list<Peer> peers) {
    auto& f = Get();
    std::vector<std::vector<double>> ratios(peers.size());
    std::vector<double> peerMs(peers.size());
    size_t round = 0;
    for (auto _ : state) {
        double mine = 0;
        if (round % 2 == 1) {
            mine = ours(f);
        }
        size_t i = 0;
        for (const Peer& peer : peers) {
            peerMs[i++] = peer.pass(f);
        }
        if (round % 2 == 0) {
            mine = ours(f);
        }
        round++;
        if (mine <= 0 || std::find(peerMs.begin(), peerMs.end(), 0.0) != peerMs.end()) {
            state.SkipWithError("not every file loaded");
            break;
        }
        state.SetIterationTime(mine / 1e3);
        for (i = 0; i < peers.size(); i++) {
            ratios[i].push_back(mine / peerMs[i]);
        }
    }
    size_t i = 0;
    for (const Peer& peer : peers) {
        state.counters[peer.counter] = Median(ratios[i++]);
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

void BM_SyncByPath(benchmark::State& state) {
    Rounds(state, SyncByPathPass, {{"x_peer", WarmPeer}});
}

void BM_SyncByHash(benchmark::State& state) {
    Rounds(state, SyncByHashPass, {{"x_peer", WarmPeer}});
}

void BM_PoolByPath(benchmark::State& state) {
    Rounds(state, PoolByPathPass, {{"x_peer", WarmPeer}, {"x_sync", SyncByPathPass}});
}

void BM_PoolByPathCold(benchmark::State& state) {
    Rounds(state, PoolByPathColdPass, {{"x_peer", ColdPeer}});
}

void BM_PoolByHash(benchmark::State& state) {
    Rounds(state, PoolByHashPass, {{"x_peer", WarmPeer}});
}

void BM_BatchDirectory(benchmark::State& state) {
    Rounds(state, BatchDirectoryPass, {{"x_peer", WarmPeer}});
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
        if (loaded != kFiles) {
            state.SkipWithError("not every file loaded");
        }
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
}

}  // namespace

BENCHMARK(BM_SyncByPath)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SyncByHash)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PoolByPath)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PoolByPathCold)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PoolByHash)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BatchDirectory)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CachedByPath)->Unit(benchmark::kMillisecond);

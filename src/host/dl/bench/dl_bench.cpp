// Display-list resolution, translation and the arena: a 10,000-command raw translation, a cached
// resolve, arena requests (vertex copies) and one scan over a 96 MiB game heap.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "host/dl/dl.h"
#include "testing/FakeAddressMap.h"

namespace {

// Stores both words high byte first whatever the host's byte order, as raw lists have them.
void Put(uint8_t* p, uint32_t w0, uint32_t w1) {
    const uint8_t b[8] = {uint8_t(w0 >> 24), uint8_t(w0 >> 16), uint8_t(w0 >> 8), uint8_t(w0),
                          uint8_t(w1 >> 24), uint8_t(w1 >> 16), uint8_t(w1 >> 8), uint8_t(w1)};
    std::memcpy(p, b, 8);
}

// A raw list of 10,000 commands: vertex loads, matrices, texture images, triangles, and an end.
struct Scene {
    Testing::FakeAddressMap map;
    uint8_t* seg = nullptr;
    Scene() {
        seg = map.Segment(2, 0x40000);
        uint8_t* data = map.Segment(3, 0x10000);
        (void)data;
        // 9,999 commands plus the end command make 10,000, which is 80,000 bytes of the segment's
        // 0x40000.
        for (uint32_t i = 0; i < 9999; ++i) {
            switch (i % 5) {
                // The multiples of 5 run through all 64 start addresses, 16 bytes apart, so the
                // same vertices are loaded again and again.
                case 0: Put(seg + 8 * i, 0x01010002u | (0x10 << 12), 0x03000000u + (i % 64) * 16); break;
                case 1: Put(seg + 8 * i, 0xDA380003u, 0x03008000u); break;
                case 2: Put(seg + 8 * i, 0xFD100000u, 0x03004000u); break;
                default: Put(seg + 8 * i, 0x05000204u, 0x00000000u); break;
            }
        }
        Put(seg + 8 * 9999, 0xDF000000u, 0);
        dl_reset_for_tests();
        dl_set_services(map.Services());
    }
    // The body runs before map is destroyed, so the caches and services let go of its memory
    // first.
    ~Scene() {
        dl_reset_for_tests();
        dl_set_services({});
    }
};

void BM_RawTranslation10000(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        // Without this the second iteration would only measure a cache hit. It also retires the
        // arena, which the untimed scan can then free; no frames end here to do that.
        dl_invalidate_caches();
        benchmark::DoNotOptimize(dl_resolve_display_list(0x02000000u));
        state.PauseTiming();
        dl_arena_scan_now();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_RawTranslation10000);

void BM_CachedResolve(benchmark::State& state) {
    Scene scene;
    // Fills the cache before timing starts.
    dl_resolve_display_list(0x02000000u);
    for (auto _ : state) {
        benchmark::DoNotOptimize(dl_resolve_display_list(0x02000000u));
    }
}
BENCHMARK(BM_CachedResolve);

void BM_ArenaRequests(benchmark::State& state) {
    Scene scene;
    uint64_t n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(dl_resolve_vertices(0x03000000u, 16));
        // Empties the arena now and then, untimed, so that memory does not grow with the iteration
        // count.
        if (++n % 4096 == 0) {
            state.PauseTiming();
            dl_invalidate_caches();
            dl_arena_scan_now();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_ArenaRequests);

void BM_Scan96MiBHeap(benchmark::State& state) {
    Scene scene;
    uint8_t* heap = scene.map.Heap(0x6000000);
    // Game data: mostly small values, a pointer into the heap now and then.
    for (size_t i = 0; i < 0x6000000; i += 64) {
        // One in 64 of the written words is a pointer, and it points into the heap itself.
        const uint64_t v = (i % 4096 == 0) ? reinterpret_cast<uint64_t>(heap + i) : i;
        std::memcpy(heap + i, &v, 8);
    }
    // Scene installed its services before the heap existed; the scan takes the heap's bounds from
    // the installed ones.
    dl_set_services(scene.map.Services());
    for (auto _ : state) {
        state.PauseTiming();
        // With no chunks to look for, the scan would return without reading the heap.
        for (int i = 0; i < 64; ++i) {
            dl_resolve_vertices(0x03000000u, 16);
        }
        // The scan takes only retired chunks, so the current ones must be retired first.
        dl_invalidate_caches();
        state.ResumeTiming();
        dl_arena_scan_now();
    }
    // Counts the heap alone, though the scan also reads the program's own data.
    state.SetBytesProcessed(state.iterations() * int64_t(0x6000000));
}
BENCHMARK(BM_Scan96MiBHeap)->Unit(benchmark::kMillisecond);

}  // namespace

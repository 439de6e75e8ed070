// Kernel benchmark: a 4 MiB read from a test cartridge image with Rom_Read (4,096-byte pieces
// through the DMA thread) against a plain memcpy of the same bytes, and the heap's allocate/free
// and region push/pop.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "kernel/boot.h"
#include "kernel/game_os.h"
#include "kernel/heap.h"
#include "kernel/rom.h"
#include "pending/pending.h"
#include "port/runtime/cart_rom.h"
#include "port/runtime/clock.h"
#include "port/runtime/rt_env.h"

namespace {

constexpr uint32_t kReadSize = 4u << 20;
OSMesgQueue g_jobs;
OSMesg g_job_slots[1];
std::atomic<bool> g_ready{false};
std::atomic<int> g_done{0};
std::function<void()> g_job;

// The main game thread serves jobs posted from the benchmark's thread.
void Serve() {
    Os_CreateMesgQueue(&g_jobs, g_job_slots, 1);
    g_ready = true;
    for (;;) {
        OSMesg m = nullptr;
        Os_RecvMesg(&g_jobs, &m, OS_MESG_BLOCK);
        g_job();
        g_done++;
    }
}

void RunOnGame(std::function<void()> job) {
    g_job = std::move(job);
    int before = g_done.load();
    ultra_post_mesg(&g_jobs, nullptr);
    while (g_done.load() == before) {
        std::this_thread::yield();
    }
}

std::vector<uint8_t> g_destination(kReadSize);

double Seconds(std::function<void()> f, int reps) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < reps; i++) {
        f();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / reps;
}

void BM_HeapAllocFree(benchmark::State& state) {
    for (auto _ : state) {
        void* p = Heap_Alloc(256, int(state.range(0)));
        benchmark::DoNotOptimize(p);
        Heap_Free(p);
    }
}
BENCHMARK(BM_HeapAllocFree)->Arg(0)->Arg(1);

void BM_HeapRegionPushPop(benchmark::State& state) {
    for (auto _ : state) {
        Heap_PushRegion(HeapTag("BNCH"));
        Heap_Alloc(64, 0);
        Heap_Alloc(64, 1);
        benchmark::DoNotOptimize(Heap_PopRegion(HeapTag("BNCH")));
    }
}
BENCHMARK(BM_HeapRegionPushPop);

} // namespace

// The parts of the game the kernel calls that this benchmark does not need.
void Meter_StartFrame() {}
void Meter_Tick() {}
void Meter_Mark() {}
void Meter_Cpu(int) {}
int32_t Image_Width(const void*) {
    return 320;
}
void AudioThread_Start() {}
void AudioThread_PreReset() {}
void replay_start() {
    clock_start();
}
void Main_ThreadEntry(void*) {
    Serve();
}
void Fault_Start() {}
void Fault_SetFrameBuffer(void*) {}

int main(int argc, char** argv) {
    setenv("PORT_SPEED", "max", 1);
    char path[] = "/tmp/norvane-kernel-bench-XXXXXX";
    int fd = mkstemp(path);
    std::vector<uint8_t> image(kReadSize + 0x100000);
    for (size_t i = 0; i < image.size(); i++) {
        image[i] = uint8_t(i * 31 + (i >> 12));
    }
    if (fd < 0 || write(fd, image.data(), image.size()) != ssize_t(image.size())) {
        std::fprintf(stderr, "cannot write the test image\n");
        return 1;
    }
    close(fd);
    cart_rom_load(path);
    unlink(path);
    Boot_Start();
    while (!g_ready) {
        std::this_thread::yield();
    }

    const int reps = 20;
    double read_s = Seconds([] { RunOnGame([] { Rom_Read(g_destination.data(), 0x100000, 0x100000 + kReadSize, 0); }); },
                            reps);
    if (std::memcmp(g_destination.data(), cart_rom_data() + 0x100000, kReadSize) != 0) {
        std::fprintf(stderr, "the read bytes differ from the image\n");
        return 1;
    }
    double copy_s = Seconds([] {
        std::memcpy(g_destination.data(), cart_rom_data() + 0x100000, kReadSize);
        benchmark::ClobberMemory();
    }, reps * 5);
    const double mb = double(kReadSize) / (1024.0 * 1024.0);
    std::printf("Rom_Read 4 MiB: %.1f MB/s (%.2f ms per MiB); memcpy: %.1f MB/s; ratio memcpy/Rom_Read %.1f\n",
                mb / read_s, read_s * 1000.0 / mb, mb / copy_s, read_s / copy_s);

    // The same heap operations on the main game thread, where the game makes them.
    const int ops = 100000;
    double alloc_s = Seconds([] {
        RunOnGame([] {
            for (int i = 0; i < ops; i++) {
                Heap_Free(Heap_Alloc(256, i & 1));
            }
        });
    }, 1);
    double region_s = Seconds([] {
        RunOnGame([] {
            for (int i = 0; i < ops; i++) {
                Heap_PushRegion(HeapTag("BNCH"));
                Heap_Alloc(64, 0);
                Heap_Alloc(64, 1);
                Heap_PopRegion(HeapTag("BNCH"));
            }
        });
    }, 1);
    std::printf("on the game thread: allocate+free %.0f ns, push+2 allocations+pop %.0f ns\n", alloc_s * 1e9 / ops,
                region_s * 1e9 / ops);

    // Heap operations run on this host thread: nothing else touches the heap meanwhile.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::fflush(stdout);
    _exit(0);
}

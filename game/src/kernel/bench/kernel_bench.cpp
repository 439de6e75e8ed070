// Kernel benchmark: a 4 MiB read from a test cartridge image with Rom_Read (4,096-byte pieces
// through the DMA thread) against a plain memcpy of the same bytes, the heap's allocate/free and
// region push/pop, and on the main game thread: Msg_Format of a 300-character text with ten
// variables, Input_FinishRead of four pads, Math_Atan2 (against atan2f) and Sprite_DrawEx of a
// 320 x 240 16-bit image (texture loads and rectangles emitted per second). The benchmark's thread
// stands in for the host's main thread and answers the controller start-up the input layer asks
// for (cont_init_serve).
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

#include <cmath>

#include "game_link.h"
#include "kernel/assets.h"
#include "kernel/boot.h"
#include "kernel/game_math.h"
#include "kernel/game_os.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/rom.h"
#include "graphics/sprite.h"
#include "pending/pending.h"
#include "host/address/link_tables.h"
#include "host/runtime/cart_rom.h"
#include "host/runtime/clock.h"
#include "host/runtime/cont.h"
#include "host/runtime/rt_env.h"
#include "game_testing/bench_boot.h"
#include "game_testing/game_thread_jobs.h"
#include "testing/BenchSmoke.h"

namespace {

constexpr uint32_t kReadSize = 4u << 20;
using GameTesting::RunOnGame;
using GameTesting::Seconds;

std::vector<uint8_t> g_destination(kReadSize);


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

int main(int argc, char** argv) {
    setenv("PORT_SPEED", "max", 1);
    std::vector<uint8_t> image(kReadSize + 0x100000);
    for (size_t i = 0; i < image.size(); i++) {
        image[i] = uint8_t(i * 31 + (i >> 12));
    }
    // A ROM table naming a message archive of one file at 0x480000 (archive 2).
    auto put32 = [&](size_t at, uint32_t v) {
        image[at] = uint8_t(v >> 24);
        image[at + 1] = uint8_t(v >> 16);
        image[at + 2] = uint8_t(v >> 8);
        image[at + 3] = uint8_t(v);
    };
    std::memset(image.data() + 0x437720, 0, 19 * 4);
    put32(0x437720 + 8, 0x480000);
    std::memset(image.data() + 0x480000, 0, 0x100);
    put32(0x480000 + 12, 1);
    put32(0x480000 + 16, 32);
    put32(0x480000 + 20, 16);
    if (!GameTesting::BootBenchOnImage(image, "kernel")) {
        return 1;
    }

    static const int reps = Testing::BenchAmount(20, 1);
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
    static const int ops = Testing::BenchAmount(100000, 100);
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

    // Message expansion: 300 characters of which ten are variables (nine numbers, one string).
    static std::string text;
    for (int v = 1; v <= 10; v++) {
        text += std::string(27, char('a' + v));
        text += v < 10 ? "#0" : "#";
        text += std::to_string(v);
    }
    text.resize(300, 'z');
    static const int formats = Testing::BenchAmount(200000, 100);
    double format_s = Seconds([] {
        RunOnGame([] {
            RomTable_Load();
            Heap_PushRegion(HeapTag("BNCH"));
            Archive_OpenCommon(kAssetMessages);
            for (int v = 1; v <= 9; v++) {
                Msg_SetNumberVar(v, v * 12345);
            }
            Msg_SetStringVar(10, "a string variable");
            char buffer[512];
            for (int i = 0; i < formats; i++) {
                Msg_ExpandVars(buffer, sizeof buffer, text.c_str());
                benchmark::DoNotOptimize(buffer);
            }
            Heap_PopRegion(HeapTag("BNCH"));
        });
    }, 1);
    std::printf("Msg_Format 300 characters, 10 variables: %.0f ns\n", format_s * 1e9 / formats);

    // The input layer's read of four pads (the pad read itself is the runtime's).
    static const int reads = Testing::BenchAmount(200000, 100);
    double read_pads_s = Seconds([] {
        RunOnGame([] {
            Input_Init();
            for (int i = 0; i < reads; i++) {
                Input_StartRead();
                Input_FinishRead();
            }
        });
    }, 1);
    std::printf("Input_StartRead + Input_FinishRead of %d pads: %.0f ns\n",
                __builtin_popcount(Input_GetConnectedMask()), read_pads_s * 1e9 / reads);

    // The arctangent against the C library's on the same vectors.
    static std::vector<std::pair<float, float>> vectors;
    for (int i = 0; i < 4096; i++) {
        vectors.push_back({std::cos(float(i) * 0.0137f) * 50.0f, std::sin(float(i) * 0.0137f) * 50.0f});
    }
    static const int rounds = Testing::BenchAmount(200, 1);
    static uint32_t sink;
    double atan_s = Seconds([] {
        RunOnGame([] {
            for (int r = 0; r < rounds; r++) {
                for (auto& v : vectors) {
                    sink += Math_Atan2(v.first, v.second);
                }
            }
        });
    }, 1);
    double libm_s = Seconds([] {
        RunOnGame([] {
            for (int r = 0; r < rounds; r++) {
                for (auto& v : vectors) {
                    sink += uint32_t(std::atan2(v.second, v.first) * 10430.378f);
                }
            }
        });
    }, 1);
    const double angles = double(rounds) * double(vectors.size());
    std::printf("Math_Atan2: %.1f ns; atan2f: %.1f ns; x_libm %.2f\n", atan_s * 1e9 / angles, libm_s * 1e9 / angles,
                libm_s / atan_s);

    // A 320 x 240 16-bit sprite: 40 strips of 6 rows, a texture load and a rectangle each.
    static std::vector<uint8_t> sprite(8 + 320 * 240 * 2);
    SpriteImage header{320, 240, 0, 2, 0};
    std::memcpy(sprite.data(), &header, sizeof header);
    static const int draws = Testing::BenchAmount(200000, 100);
    double draw_s = Seconds([] {
        RunOnGame([] {
            for (int i = 0; i < draws; i++) {
                Sprite_DrawEx(0, 0, 0, 0, reinterpret_cast<SpriteImage*>(sprite.data()), 0, 0, 0);
            }
        });
    }, 1);
    std::printf("Sprite_DrawEx 320 x 240 16-bit: %.0f ns per image, %.1f million commands per second\n",
                draw_s * 1e9 / draws, 80.0 * draws / draw_s / 1e6);

    // Heap operations run on this host thread: nothing else touches the heap meanwhile.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::fflush(stdout);
    _exit(0);
}

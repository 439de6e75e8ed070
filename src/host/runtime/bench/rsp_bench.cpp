// The signal-processor tasks on the host.
//
// BM_AudioFrame: a typical audio list, one 1/60 s frame at 32 kHz stereo (three sub-frames of 184
// samples, 552 in all): 16 ADPCM voices loaded, decoded (as many frames as the pitch needs),
// resampled at assorted pitches (0.5 to 1.5) and envelope-mixed into dry and wet buses; the wet buses filtered and mixed into the dry ones,
// interleaved and saved. "x_realtime" is audio time produced per second of work. The plain
// one-sample-at-a-time forms run the same list as the peer; BM_AudioFrameBlockVsPlain prints
// their ratio.
//
// BM_JpegMacroblock: picture-decoding tasks of four luma blocks, in macroblocks per second.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "host/runtime/cart_rom.h"
#include "host/runtime/rsp_tasks.h"

namespace {

constexpr int kVoices = 16;
constexpr int kSubframes = 3;
constexpr int kSamples = 184;  // per sub-frame
constexpr double kRate = 32000.0;
constexpr uint8_t kSignature[16] = {0x0C, 0x39, 0x66, 0xAD, 0x0D, 0x46, 0xFF, 0xDF,
                                    0x0B, 0x39, 0x66, 0x96, 0x0E, 0x5F, 0xFF, 0xD8};

constexpr uint32_t W0(uint32_t op, uint32_t f, uint32_t a) {
    return (op << 24) | ((f & 0xFF) << 16) | (a & 0xFFFF);
}
constexpr uint32_t HL(uint32_t h, uint32_t l) {
    return ((h & 0xFFFF) << 16) | (l & 0xFFFF);
}

// A cartridge image holding a resampler table: the signature, then a smooth four-tap kernel.
void LoadTableRom() {
    std::vector<uint8_t> rom(4096, 0);
    std::memcpy(rom.data() + 0x100, kSignature, sizeof kSignature);
    for (int i = 2; i < 64; i++) {
        const double f = i / 64.0;
        const double taps[4] = {-0.5 * f * (1 - f) * (1 - f), 1 - f * f * (2.5 - 1.5 * f),
                                f * (0.5 + f * (2 - 1.5 * f)), -0.5 * f * f * (1 - f)};
        for (int k = 0; k < 4; k++) {
            const auto v = static_cast<int16_t>(std::lround(taps[k] * 32767));
            rom[0x100 + 8 * i + 2 * k] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
            rom[0x100 + 8 * i + 2 * k + 1] = static_cast<uint8_t>(v);
        }
    }
    char path[] = "/tmp/norvane-rsp-bench-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0 || write(fd, rom.data(), rom.size()) != static_cast<ssize_t>(rom.size())) {
        std::fprintf(stderr, "cannot write the table image\n");
        std::exit(1);
    }
    close(fd);
    cart_rom_load(path);
    unlink(path);
}

// DMEM layout of one sub-frame.
constexpr uint32_t kCompressed = 0x000;  // 176 bytes of ADPCM frames
constexpr uint32_t kDecoded = 0x0C0;     // 32 bytes of history, then 18 frames
constexpr uint32_t kResampled = 0x340;
constexpr uint32_t kDryL = 0x500, kDryR = 0x680, kWetL = 0x800, kWetR = 0x980;
constexpr uint32_t kOut = 0xB00;
constexpr uint32_t kBus = 0x180;  // bytes per bus
constexpr uint32_t kFrames = 18;

struct Voice {
    alignas(8) uint8_t compressed[kSubframes][176];
    alignas(8) int16_t codebook[32];
    alignas(8) int16_t decoder[16];
    alignas(8) int16_t resampler[5];
    uint16_t pitch;
    uint32_t frames;  // ADPCM frames a sub-frame needs at this pitch
    uint16_t left, right, wet;
};

struct Frame {
    Voice voices[kVoices];
    alignas(8) int16_t filterTable[8];
    alignas(8) int16_t filterState[2][16];
    alignas(8) int16_t output[kSubframes][2 * kSamples];
    std::vector<Acmd> list;

    Frame() {
        std::mt19937 rng(7);
        for (Voice& v : voices) {
            for (auto& sub : v.compressed) {
                for (uint32_t f = 0; f < kFrames && 9 * f + 8 < sizeof sub; f++) {
                    sub[9 * f] = static_cast<uint8_t>(((rng() % 6 + 6) << 4) | (rng() % 2));
                    for (int b = 1; b < 9; b++) {
                        sub[9 * f + b] = static_cast<uint8_t>(rng());
                    }
                }
            }
            for (int k = 0; k < 32; k++) {
                v.codebook[k] = static_cast<int16_t>(static_cast<int>(rng() % 4096) - 2048);
            }
            v.pitch = static_cast<uint16_t>(0x4000 + rng() % 0x8000);  // 0.5 to 1.5
            // The samples the resampler reads: 184 steps of pitch / 0x8000, and four more.
            v.frames = (kSamples * v.pitch / 0x8000 + 4 + 15) / 16 + 1;
            v.left = static_cast<uint16_t>(rng() % 0x8000);
            v.right = static_cast<uint16_t>(rng() % 0x8000);
            v.wet = static_cast<uint16_t>(rng() % 0x80);
        }
        for (int k = 0; k < 8; k++) {
            filterTable[k] = static_cast<int16_t>(4096 - 400 * k);
        }
        list.reserve(1024);  // commands are keys: the list never moves once built
        for (int s = 0; s < kSubframes; s++) {
            Add(W0(2, 0, kDryL), HL(0, kOut - kDryL));
            for (Voice& v : voices) {
                AddAt(W0(11, 0, sizeof v.codebook), v.codebook, 1);
                AddAt(W0(20, (9 * v.frames + 15) / 16, kCompressed), v.compressed[s], 1);
                Add(W0(8, 0, kCompressed), HL(kDecoded, v.frames * 32));
                AddAt(W0(1, s == 0 ? 1 : 0, 0), v.decoder, 0);
                Add(W0(8, 0, kDecoded + 32), HL(kResampled, 2 * kSamples));
                AddAt(W0(5, s == 0 ? 1 : 0, v.pitch), v.resampler, 0);
                Add(W0(18, v.wet, 0), HL(0x0010, 0xFFF0));
                Add(W0(22, 0, 0), HL(v.left, v.right));
                Add(W0(19, kResampled / 16, kSamples << 8),
                    (kDryL / 16) << 24 | (kDryR / 16) << 16 | (kWetL / 16) << 8 | (kWetR / 16));
            }
            AddAt(W0(7, 2, 2 * kSamples), filterTable, 0);
            AddAt(W0(7, s == 0 ? 1 : 0, kWetL), filterState[0], 0);
            AddAt(W0(7, s == 0 ? 1 : 0, kWetR), filterState[1], 0);
            Add(W0(12, kBus / 16, 0x6000), HL(kWetL, kDryL));
            Add(W0(12, kBus / 16, 0x6000), HL(kWetR, kDryR));
            Add(W0(13, 2 * kSamples / 16, kOut), HL(kDryL, kDryR));
            AddAt(W0(21, 4 * kSamples / 16, kOut), output[s], 0);
        }
    }
    void Add(uint32_t w0, uint32_t w1) { list.push_back({w0, w1}); }
    void AddAt(uint32_t w0, const void* address, uint32_t bigEndian) {
        list.push_back({w0, 0});
        list.back().w1 = acmd_bind_host_address(&list.back(), address, bigEndian);
    }
    void Run() { acmd_run_list(list.data(), static_cast<uint32_t>(list.size() * sizeof(Acmd))); }
};

Frame& TheFrame() {
    static Frame* frame = [] {
        LoadTableRom();
        return new Frame();
    }();
    return *frame;
}

void BM_AudioFrame(benchmark::State& state) {
    Frame& frame = TheFrame();
    acmd_use_plain_forms_for_tests(state.range(0) == 1);
    for (auto _ : state) {
        frame.Run();
        benchmark::DoNotOptimize(frame.output);
    }
    acmd_use_plain_forms_for_tests(false);
    state.SetLabel(state.range(0) == 1 ? "plain forms" : "block forms");
    state.counters["commands"] = static_cast<double>(frame.list.size());
    state.counters["x_realtime"] = benchmark::Counter(kSubframes * kSamples / kRate,
                                                      benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_AudioFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_AudioFrameBlockVsPlain(benchmark::State& state) {
    Frame& frame = TheFrame();
    auto time = [&](bool plain) {
        acmd_use_plain_forms_for_tests(plain);
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 400; i++) {
            frame.Run();
        }
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    double plain = 0;
    double block = 0;
    for (auto _ : state) {
        plain += time(true);
        block += time(false);
    }
    acmd_use_plain_forms_for_tests(false);
    state.counters["plain_over_block"] = plain / block;
}
BENCHMARK(BM_AudioFrameBlockVsPlain)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_JpegMacroblock(benchmark::State& state) {
    std::mt19937 rng(3);
    int16_t source[6 * 64];
    for (int b = 0; b < 6; b++) {
        for (int i = 0; i < 64; i++) {
            source[64 * b + i] = static_cast<int16_t>(i < 10 ? static_cast<int>(rng() % 64) - 32 : 0);
        }
        source[64 * b] = static_cast<int16_t>(100 + rng() % 20);
    }
    uint16_t table[64];
    for (int i = 0; i < 64; i++) {
        table[i] = static_cast<uint16_t>(8 + i);
    }
    int16_t buffer[6 * 64];
    JpegTaskRecord record{buffer, 1, 2, table, table, table};
    for (auto _ : state) {
        std::memcpy(buffer, source, sizeof buffer);
        jpeg_task_run(&record);
        benchmark::DoNotOptimize(buffer);
    }
    state.counters["macroblocks_per_s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_JpegMacroblock);

}  // namespace

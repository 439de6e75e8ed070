// Sound driver benchmark: a 64 KiB font of 256 samples turned into host records (against a plain
// memcpy of the image, x_memcpy), 255 commands queued, flushed and applied, a sample fetch that
// hits a transfer buffer, and speech frames decoded in multiples of real time against the
// reference GSM decoder on the same frames (x_gsm: our time over its time).
#include <benchmark/benchmark.h>
#include <gsm.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "game_link.h"
#include "sound/driver.h"
#include "sound/speech.h"
#include "synth_cart/Sound.h"
#include "testing/BenchSmoke.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

SynthCart::FontSpec BigFont() {
    SynthCart::FontSpec f;
    for (int i = 0; i < 256; i++) {
        SynthCart::FontSample s;
        s.offset = uint32_t(i) * 0x100;
        s.predictors = 5;
        s.loop_count = uint32_t(i & 1);
        f.samples.push_back(s);
    }
    for (int i = 0; i < 126; i++) {
        SynthCart::FontInstrumentSpec in;
        in.range_lo = 10;
        in.range_hi = 100;
        in.low = (2 * i) % 256;
        in.normal = (2 * i + 1) % 256;
        in.high = (2 * i + 2) % 256;
        f.instruments.push_back(in);
    }
    return f;
}

// The driver over a font table whose font 0 is the image given.
void StartDriver(const SynthCart::Bytes& font) {
    sound_reset_for_tests();
    AudioSpec& a = gAudioSpecs[0];
    a = AudioSpec{};
    a.frequency = 32000;
    a.frames_per_task = 1;
    a.voice_count = 8;
    a.player_count = 5;
    a.dma_sizes[0] = 0x100;
    a.dma_sizes[1] = 0x400;
    a.temporary_sizes[1] = 0x20000;
    gAudioHeapSize = 0x40000;
    gAudioInitPoolSize = 0x3000;
    gAudioTicksPerBeat = 48;
    const SynthCart::Bytes table = SynthCart::SoundTable(
        {SynthCart::FontEntry(0, uint32_t(font.size()), 255, 255, 126, 0, 0)});
    std::memset(gSoundFontTable, 0, sizeof gSoundFontTable);
    std::memcpy(gSoundFontTable, table.data(), table.size());
    SoundData_Init(nullptr, 0);
}

void BM_FontRelocation(benchmark::State& state) {
    SynthCart::Bytes image = SynthCart::FontImage(BigFont());
    image.resize(64 * 1024);
    StartDriver(image);
    std::vector<uint8_t> copy(image.size());
    const SampleRelocInfo info{0, 0, 0x100000, 0x200000, 2, 2};
    double ours = 0;
    double peer = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        func_800151E0(0, image.data(), &info);
        const auto t1 = Clock::now();
        std::memcpy(copy.data(), image.data(), image.size());
        benchmark::DoNotOptimize(copy.data());
        const auto t2 = Clock::now();
        ours += Seconds(t1 - t0);
        peer += Seconds(t2 - t1);
    }
    state.counters["us"] = ours / double(state.iterations()) * 1e6;
    state.counters["x_memcpy"] = peer > 0 ? ours / peer : 0;
}
BENCHMARK(BM_FontRelocation)->Unit(benchmark::kMicrosecond);

void BM_CommandsFlushedAndApplied(benchmark::State& state) {
    StartDriver(SynthCart::FontImage(SynthCart::SoundAreaFont0()));
    for (auto _ : state) {
        for (uint32_t i = 0; i < 255; i++) {
            AudioCmd_QueueInt(0x46000000u | (i & 7), i);
        }
        AudioCmd_Flush();
        AudioCmd_ProcessQueue();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 255);
}
BENCHMARK(BM_CommandsFlushedAndApplied)->Unit(benchmark::kMicrosecond);

void BM_SampleFetch(benchmark::State& state) {
    StartDriver(SynthCart::FontImage(SynthCart::SoundAreaFont0()));
    uint8_t index = 0;
    SampleDma_Fetch(0x1000, 0x20, 0, &index, 2);
    uint32_t offset = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SampleDma_Fetch(0x1000 + (offset & 0x3F), 0x20, 0, &index, 2));
        offset += 9;
    }
    state.counters["ns"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate |
                                                                          benchmark::Counter::kInvert);
}
BENCHMARK(BM_SampleFetch);

void BM_SpeechFrames(benchmark::State& state) {
    const std::vector<SynthCart::GsmFrame> frames = SynthCart::SpeechFixture(false);
    static SpeechStream stream;
    int16_t out[160];
    double ours = 0;
    double peer = 0;
    size_t decoded = 0;
    for (auto _ : state) {
        Speech_Init(&stream, 0, nullptr);
        gsm g = gsm_create();
        const auto t0 = Clock::now();
        for (const SynthCart::GsmFrame& f : frames) {
            Speech_DecodePackedFrame(&stream, f.data(), out);
        }
        benchmark::DoNotOptimize(out);
        const auto t1 = Clock::now();
        for (const SynthCart::GsmFrame& f : frames) {
            gsm_frame frame;
            std::memcpy(frame, f.data(), 33);
            gsm_decode(g, frame, out);
        }
        benchmark::DoNotOptimize(out);
        const auto t2 = Clock::now();
        gsm_destroy(g);
        ours += Seconds(t1 - t0);
        peer += Seconds(t2 - t1);
        decoded += frames.size();
    }
    // A frame is 20 ms of speech.
    state.counters["x_realtime"] = ours > 0 ? double(decoded) * 0.020 / ours : 0;
    state.counters["x_gsm"] = peer > 0 ? ours / peer : 0;
}
BENCHMARK(BM_SpeechFrames)->Unit(benchmark::kMicrosecond);

}  // namespace

// The surround decoder of "5.1 Matrix" mode at 48 kHz: frames per second and multiples of real
// time, on buffers of 1024 stereo frames of noise-like input.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "vev/audio/SoundMatrixDecoder.h"

namespace {

constexpr int32_t kRate = 48000;
constexpr size_t kFrames = 1024;

std::vector<int16_t> Input() {
    std::mt19937 rng(5);
    std::vector<int16_t> v(2 * kFrames);
    for (auto& s : v) {
        s = static_cast<int16_t>(static_cast<int>(rng() % 40000) - 20000);
    }
    return v;
}

void BM_SoundMatrixDecoder(benchmark::State& state) {
    const auto input = Input();
    Vev::SoundMatrixDecoder decoder;
    Vev::AudioPlayerBuildSoundMatrix(decoder, kRate);
    for (auto _ : state) {
        const auto out = Vev::AudioPlayerMixMatrix(decoder, reinterpret_cast<const uint8_t*>(input.data()),
                                                   input.size() * 2);
        benchmark::DoNotOptimize(out.first);
    }
    state.counters["frames_per_s"] = benchmark::Counter(kFrames, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["x_realtime"] =
        benchmark::Counter(static_cast<double>(kFrames) / kRate, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SoundMatrixDecoder);

}  // namespace

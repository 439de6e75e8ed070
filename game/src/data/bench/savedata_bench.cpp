// Save data benchmark: opening four banks of a blank flash (every element reset and sealed),
// sealing and writing them over the fake flash; the element checksum in MB/s against a plain
// byte-sum loop (counter x_plain: ours over the plain loop's time); Creature_CalcStats per record.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "data/creature.h"
#include "data/save.h"
#include "data/save_format/save_format.h"
#include "game_link.h"
#include "kernel/heap.h"
#include "port/address/link_tables.h"
#include "testing/SaveTesting.h"

namespace {

// Open (and so reset) all four banks of a blank flash, then free them.
void BM_OpenFourBlankBanks(benchmark::State& state) {
    link_install(&game_link);
    Testing::SaveHarness save;
    for (auto _ : state) {
        Heap_PushRegion(HeapTag("BNCH"));
        benchmark::DoNotOptimize(Save_OpenAllBanks());
        Heap_PopRegion(HeapTag("BNCH"));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 4);
}
BENCHMARK(BM_OpenFourBlankBanks)->Unit(benchmark::kMicrosecond);

// Seal and write four open banks whose every element was changed.
void BM_SealAndWriteFourBanks(benchmark::State& state) {
    link_install(&game_link);
    Testing::SaveHarness save;
    Save_OpenAllBanks();
    for (auto _ : state) {
        state.PauseTiming();
        for (uint32_t n = 0; n < kSaveElementCount; n++) {
            const SaveElement& e = Save_ElementInCheckOrder(n);
            Save_GetBankBuffer(e.bank, 0)[e.offset] |= kSaveFlagDirty;
        }
        state.ResumeTiming();
        Save_SealAllBanks();
        benchmark::DoNotOptimize(Save_WriteAllBanks());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 4);
}
BENCHMARK(BM_SealAndWriteFourBanks)->Unit(benchmark::kMicrosecond);

uint16_t PlainSum(const uint8_t* bytes, uint32_t size) {
    uint16_t sum = 0;
    for (uint32_t i = 0; i + 2 < size; i++) {
        sum = uint16_t(sum + bytes[i]);
    }
    return sum;
}

// The element checksum over a bank-sized buffer against the plain loop, in alternating rounds.
void BM_ChecksumVsPlainLoop(benchmark::State& state) {
    std::vector<uint8_t> bytes(kSaveBankSize);
    for (size_t i = 0; i < bytes.size(); i++) {
        bytes[i] = uint8_t(i * 31 + 7);
    }
    double ours = 0, plain = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(Save_SumBlockBytes(bytes.data(), uint32_t(bytes.size())));
        auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(PlainSum(bytes.data(), uint32_t(bytes.size())));
        auto t2 = std::chrono::steady_clock::now();
        ours += std::chrono::duration<double>(t1 - t0).count();
        plain += std::chrono::duration<double>(t2 - t1).count();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    state.counters["ours_MBps"] = ours > 0 ? double(state.iterations()) * double(bytes.size()) / ours / 1e6 : 0;
    state.counters["plain_MBps"] = plain > 0 ? double(state.iterations()) * double(bytes.size()) / plain / 1e6 : 0;
    state.counters["x_plain"] = plain > 0 ? ours / plain : 0;
}
BENCHMARK(BM_ChecksumVsPlainLoop);

// Level and six stats of one record (the level search walks up to 98 levels).
void BM_CalcStats(benchmark::State& state) {
    link_install(&game_link);
    gSpeciesBase[(25 - 1) * 22 + 12] = 3;
    CreatureRecord r{};
    r.species = 25;
    r.dv = 0xBEEF;
    uint32_t exp = 0;
    for (auto _ : state) {
        r.experience = exp;
        exp = (exp + 7919) % 1000000;
        Creature_CalcStats(&r);
        benchmark::DoNotOptimize(r.max_hp);
    }
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_CalcStats);

}  // namespace



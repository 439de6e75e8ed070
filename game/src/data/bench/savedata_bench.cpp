// Save data benchmark: opening four banks of a blank flash (every element reset and sealed),
// sealing and writing them over the fake flash; the element checksum in MB/s against a plain
// byte-sum loop (counter x_plain: ours over the plain loop's time); Creature_CalcStats per record;
// a 20-creature box written and read through a creature list against the same records packed and
// unpacked straight into the element (x_direct); the party rules check of six members against a
// plain loop over the same six (x_plain).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "data/creature.h"
#include "data/creature_list.h"
#include "data/rules.h"
#include "data/save_records.h"
#include "data/save.h"
#include "data/save_format/save_format.h"
#include "game_link.h"
#include "kernel/heap.h"
#include "host/address/link_tables.h"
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

template <typename Ours, typename Plain>
void Alternate(benchmark::State& state, const char* ratio, Ours ours, Plain plain) {
    double t_ours = 0, t_plain = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        ours();
        auto t1 = std::chrono::steady_clock::now();
        plain();
        auto t2 = std::chrono::steady_clock::now();
        t_ours += std::chrono::duration<double>(t1 - t0).count();
        t_plain += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["ours_us"] = t_ours * 1e6 / double(state.iterations());
    state.counters[ratio] = t_plain > 0 ? t_ours / t_plain : 0;
}

// Twenty creatures written into creature box 0 through a list (emptied at open, sealed at close)
// and read back, against packing and unpacking them straight into the element.
void BM_BoxThroughCreatureList(benchmark::State& state) {
    link_install(&game_link);
    Testing::SaveHarness save;
    Save_OpenBank(1);
    std::vector<CreatureRecord> box(20), back(20);
    for (size_t i = 0; i < box.size(); i++) {
        box[i].species = uint8_t(1 + i);
        box[i].experience = uint32_t(1000 * i);
        box[i].moves[0] = 1;
    }
    uint8_t* element = Save_GetBlockAddress(0, 17, 0);
    Alternate(
        state, "x_direct",
        [&] {
            CreatureList* list = CreatureList_Open(17, 0, 0, kCreatureListWrite);
            CreatureList_Write(box.data(), 20, list);
            CreatureList_Close(list);
            list = CreatureList_Open(17, 0, 0, kCreatureListRead);
            benchmark::DoNotOptimize(CreatureList_Read(back.data(), 20, list));
            CreatureList_Close(list);
        },
        [&] {
            auto* stored = reinterpret_cast<CreatureStored*>(element + kSaveBoxMembers);
            for (size_t i = 0; i < box.size(); i++) {
                Creature_ToStored(&box[i], &stored[i]);
            }
            for (size_t i = 0; i < box.size(); i++) {
                Creature_FromStoredWithStats(&back[i], &stored[i]);
            }
            benchmark::DoNotOptimize(back[19].hp);
        });
    state.SetItemsProcessed(int64_t(state.iterations()) * 20);
}
BENCHMARK(BM_BoxThroughCreatureList)->Unit(benchmark::kMicrosecond);

// The party rules check of six members (every level summed, distinct species and items) against a plain
// loop over the six that only tests the level range and the species bit.
void BM_RulesCheckParty(benchmark::State& state) {
    RulesRecord rules{};
    Bits_FillAll(rules.species_set, 1);
    rules.min_level = 1;
    rules.max_level = 100;
    rules.level_sum_limit = 300;
    Rules_SetFlag(&rules, RulesFlag::FewerThanSix, true);
    std::vector<CreatureRecord> party(6);
    for (size_t i = 0; i < party.size(); i++) {
        party[i].species = uint8_t(10 + i);
        party[i].level = uint8_t(40 + i);
        party[i].held_item = uint8_t(i + 1);
    }
    Alternate(
        state, "x_plain", [&] { benchmark::DoNotOptimize(Rules_CheckParty(&rules, party.data())); },
        [&] {
            bool ok = true;
            for (const CreatureRecord& c : party) {
                ok = ok && c.level >= rules.min_level && c.level <= rules.max_level &&
                     Bits_TestMsbFirst(rules.species_set, c.species - 1) != 0;
            }
            benchmark::DoNotOptimize(ok);
        });
    state.SetItemsProcessed(int64_t(state.iterations()));
}
BENCHMARK(BM_RulesCheckParty);

}  // namespace



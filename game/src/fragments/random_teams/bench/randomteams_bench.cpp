// The random teams: one team built by func_84302148 on the kernel booted over the synthetic
// image's random-teams and species-tables areas (every species learning species 1's moves), in
// microseconds, with the generator's draws it took (draws). The goal is a team under 1 ms.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "data/session.h"
#include "fragments/random_teams/random_teams.h"
#include "game_link.h"
#include "game_testing/bench_boot.h"
#include "graphics/vectors.h"
#include "kernel/fragment.h"
#include "synth_cart/Areas.h"
#include "synth_cart/Cart.h"
#include "testing/BenchSmoke.h"

namespace {

using GameTesting::RunOnGame;

bool Boot() {
    static const bool booted = [] {
        setenv("PORT_SPEED", "max", 1);
        SynthCart::Cart cart = SynthCart::Build({"species-tables", "random-teams"});
        return GameTesting::BootBenchOnImage(cart.Image(), "randomteams");
    }();
    return booted;
}

// How many draws took the generator from `from` to its current state.
int32_t DrawsSince(uint32_t from) {
    const uint32_t now = Rand_GetSeed();
    for (int32_t n = 0; n <= 1000000; n++, from = from * 1664525u + 1013904223u) {
        if (from == now) {
            return n;
        }
    }
    return -1;
}

void BM_RandomTeam(benchmark::State& state) {
    if (!Boot()) {
        state.SkipWithError("no boot");
        return;
    }
    const int32_t teams = Testing::BenchAmount(2000, 5);
    double team_us = 0;
    double draws = 0;
    for (auto _ : state) {
        RunOnGame([&] {
            Frag_LoadImage(kLinkRange_fragment81);
            Session_CreateForMode(0);
            Session_SetRoom(1);
            for (SpeciesFamily& f : gSpeciesFamilies) {
                f.learnset = gSpeciesFamilies[0].learnset;
            }
            CreatureRecord team[6] = {};
            std::chrono::steady_clock::duration spent{};
            for (int32_t i = 0; i < teams; i++) {
                const auto t0 = std::chrono::steady_clock::now();
                func_84302148(team, 0, 0);
                spent += std::chrono::steady_clock::now() - t0;
                benchmark::ClobberMemory();
            }
            team_us = std::chrono::duration<double, std::micro>(spent).count() / teams;
            // The seed comes from the clock: the draws are counted on the last team's state, its
            // members drawn again from a known seed, plus the taste's draw.
            TeamBuildState* s = RandomTeam_State();
            s->memberCount = 0;
            s->baseTotalSum = s->baseTotalMean = 0;
            s->typeMask = 0;
            const uint32_t seed = 0x1234ABCD;
            Rand_SetSeed(seed);
            SetVintariData(team);
            draws = double(DrawsSince(seed) + 1);
        });
    }
    state.counters["team_us"] = team_us;
    state.counters["draws"] = draws;
}
BENCHMARK(BM_RandomTeam)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// The flap run's benchmark (timed by hand; the tests only smoke-run it): one play frame with four
// flyers (one human, three computers seeking among 64 items), 16 enemies, 64 items, the two
// background pieces and the HUD: the difficulty step, the course script, the five pools' updates
// and the HUD's draw, in µs and display-list commands, against a plain loop moving as many actors
// by their velocities (x_plain). frame_% is the share of a 16.7 ms frame. The 128 particles are
// spawned into the game's pool (the library steps and draws them through the scene, which this
// frame does not draw).
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "data/minigame.h"
#include "fragments/flap_run/flap_run.h"
#include "fragments/minigame_library/minigame_library.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/vectors.h"
#include "kernel/heap.h"
#include "host/address/link_tables.h"
#include "testing/MiniGameBench.h"

namespace {

// The play record: pools, four flyers spread over the course, enemies and items in rows.
void SetUpPlay(MgContext* context) {
    FlapRunGame& g = gFlapRun;
    g = {};
    gFlapRunGame = &g;
    g.context = context;
    g.level = 2;
    g.state = kMgPlay;
    g.flags = kFlapRunCourseRuns;
    FlapRun_SetTuningDefaults();
    for (uint32_t& word : gFlapRunBehaviours) {
        word = kFlapRunReachFar;
    }
    MgActorPool_Init(&g.players_pool, g.player_slots, 4);
    MgActorPool_Init(&g.enemies_pool, g.enemy_slots, 16);
    for (int k = 0; k < 16; k++) {
        g.enemy_slots[k].data = &g.enemies[k];
    }
    MgActorPool_Init(&g.items_pool, g.item_slots, 64);
    MgActorPool_Init(&g.pieces_pool, g.piece_slots, 2);
    for (int k = 0; k < 2; k++) {
        g.piece_slots[k].data = &g.piece_types[k];
    }
    MgActorPool_Init(&g.goal_pool, g.goal_slots, 1);
    MgActorPool_Init(&g.rings_pool, g.ring_slots, 4);
    MgParticle_CreateDefaultPool(&g.particles, 128);
    FlapRun_SpawnPieces();
    for (int32_t i = 0; i < 4; i++) {
        MgActor* a = MgActor_Spawn(&g.players_pool, FlapRun_PlayerCallback);
        a->data = reinterpret_cast<void*>(intptr_t(i));
        a->flags |= (i == 0 ? kFlapRunHuman : kFlapRunComputer) | kFlapRunRacing;
        a->model.position = {-250.0f + 150 * float(i), -100.0f + 60 * float(i), 0};
        const float s = FlapRun_Scale();
        a->model.scale = {s, s, s};
        g.players[i].actor = a;
        g.players[i].behaviour = kFlapRunReachFar | kFlapRunFineFlap;
    }
}

void Populate() {
    FlapRunGame& g = gFlapRun;
    while (g.enemies_pool.count < 16) {
        FlapRun_SpawnEnemy(int32_t(Rand_Next() % 256));
        g.enemies_pool.newest->model.position.x = float(int32_t(Rand_Next() % 800)) - 400;
    }
    while (g.items_pool.count < 64) {
        FlapRun_SpawnPlacedItem(int32_t(Rand_Next() % 256));
        g.items_pool.newest->model.position.x = float(int32_t(Rand_Next() % 800)) - 400;
    }
    while (g.particles.actors.count < 128 &&
           MgParticle_Spawn(&g.particles, 0, 0, 0, 0, 1, 20) != nullptr) {
    }
    g.tuning.time.value = 1200;  // the course never reaches its goal here
    g.tuning.scroll.value = -8;
    for (FlapRunPlayer& r : g.players) {
        r.score = 5;
        r.actor->flags &= ~kFlapRunHit;
    }
}

void BM_PlayFrame(benchmark::State& state) {
    Testing::MiniGameBenchHeap heap;
    static ScreenContext screen{};
    gScreenCurrent = &screen;
    static MgContext context{};
    context.humans = 1;
    SetUpPlay(&context);
    uint32_t commands = 0;
    const double ours = Testing::TimeFrames(state, Populate, [] {
        FlapRun_UpdatePlay();
        FlapRun_DrawHud();
    }, &commands);
    const double peer = Testing::PlainActorSeconds(int64_t(state.iterations()), 4 + 16 + 64 + 2, 1);
    state.counters["commands"] = commands;
    Testing::SetFrameCounters(state, ours, peer);
    gScreenCurrent = nullptr;
}
BENCHMARK(BM_PlayFrame)->Unit(benchmark::kMicrosecond);

}  // namespace


// The lap race's benchmark (timed by hand; the tests only smoke-run it): one race frame with four
// computer runners of level 3 (their zones, lanes and hazard checks against 24 live hazards, the
// pair pushes, the arena), 24 hazards, 80 dust puffs, the item icons and the HUD's draw, in µs
// and display-list commands, against a plain loop moving as many actors by their velocities
// (x_plain). frame_% is the share of a 16.7 ms frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "data/minigame.h"
#include "fragments/lap_race/lap_race.h"
#include "fragments/minigame_library/minigame_library.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/vectors.h"
#include "kernel/heap.h"
#include "host/address/link_tables.h"
#include "testing/MiniGameBench.h"

namespace {

// The synthetic infield: the box +-148 by +-92.5, its edges naming the running directions.
void WriteTables() {
    const uint32_t directions = kLinkAddress_fragment52 + 0x95F8;
    const float dirs[4][2] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};
    const uint16_t yaws[4] = {0xC000, 0x0000, 0x4000, 0x8000};
    for (int d = 0; d < 4; d++) {
        gLapRaceDirections[d].x = dirs[d][0];
        gLapRaceDirections[d].z = dirs[d][1];
        gLapRaceDirections[d].yaw = yaws[d];
    }
    const int zone_dir[8] = {1, 2, 3, 0, 1, 3, 0, 2};
    for (int z = 0; z < 8; z++) {
        gLapRaceZoneVectors[z] = directions + 12 * uint32_t(zone_dir[z]);
        gLapRaceItemChances[z] = 0.05f;
    }
    const float outline[8] = {-148, -92.5f, -148, 92.5f, 148, 92.5f, 148, -92.5f};
    for (int k = 0; k < 8; k++) {
        gLapRaceOutline[k] = outline[k];
    }
    for (int e = 0; e < 4; e++) {
        gLapRaceEdges[e] = {};
        gLapRaceEdges[e].first = uint8_t(e);
        gLapRaceEdges[e].second = uint8_t((e + 1) % 4);
        gLapRaceEdges[e].direction = directions + 12 * uint32_t((e + 1) % 4);
        gLapRaceCorners[e] = {};
        gLapRaceCorners[e].point = uint8_t(e);
    }
}

void SetUpRace(MgContext* context) {
    LapRaceGame& g = gLapRace;
    g = {};
    gLapRaceGame = &g;
    g.context = context;
    g.state = kMgPlay;
    g.max_speed = 8;
    g.accel_base = 51.0f / 60;
    g.laps = 9;
    MgActorPool_Init(&g.runners, g.runner_slots, 4);
    for (int i = 0; i < 4; i++) {
        g.runner_slots[i].data = &g.runner_records[i];
    }
    MgActorPool_Init(&g.hazards, g.hazard_slots, 24);
    for (int i = 0; i < 24; i++) {
        g.hazard_slots[i].data = &g.hazard_records[i];
    }
    MgActorPool_Init(&g.dust, g.dust_slots, 80);
    MgActorPool_Init(&g.shadows, g.shadow_slots, 4);
    MgActorPool_Init(&g.icons, g.icon_slots, 12);
    for (int i = 0; i < 12; i++) {
        g.icon_slots[i].data = &g.icon_records[i];
    }
    LapRace_InitInfield();
    LapRace_SpawnRunners();
    LapRace_ResetHud();
    LapRace_ShowHud();
}

// The runners spread over the far side, 24 armed hazards of others along the track, 80 puffs.
void Populate() {
    LapRaceGame& g = gLapRace;
    for (int i = 0; i < 4; i++) {
        MgActor* a = &g.runner_slots[i];
        a->model.position = {100.0f - 60 * float(i), 0, -130.0f - 35 * float(i)};
        a->velocity[0] = -1;
        a->velocity[2] = 0;
        a->flags &= ~(LAPRACE_TOSSED | LAPRACE_KNOCKED);
        g.runner_records[i].laps_left = 5;
    }
    while (g.hazards.count < 24) {
        MgActor* h = MgActor_Spawn(&g.hazards, LapRace_HazardUpdate);
        const int k = g.hazards.count;
        h->flags |= LAPRACE_HAZARD_ARMED;
        h->frames = 100;
        h->model.position = {-280.0f + 24 * float(k), 23.2f, k % 2 == 0 ? 200.0f : -240.0f};
        static_cast<LapRaceHazard*>(h->data)->owner = uint8_t(k % 4);
    }
    for (MgActor& h : g.hazard_slots) {
        h.frames = 100;  // armed throughout the frames timed
    }
    while (g.dust.count < 80) {
        LapRace_SpawnDust(float(Rand_Next() % 600) - 300, 0, 0, 1, 1, 5, 1, kLapRaceDustPlain);
    }
}

void BM_RaceFrame(benchmark::State& state) {
    Testing::MiniGameBenchHeap heap;
    static ScreenContext screen{};
    gScreenCurrent = &screen;
    static MgContext context{};
    context.level = 3;
    context.humans = 0;
    WriteTables();
    SetUpRace(&context);
    uint32_t commands = 0;
    const double ours = Testing::TimeFrames(state, Populate, [] {
        LapRace_StepPhysics();
        LapRace_DrawHud();
    }, &commands);
    const double peer = Testing::PlainActorSeconds(int64_t(state.iterations()), 4 + 24 + 80 + 12, 1);
    state.counters["hazards"] = gLapRace.hazards.count;
    state.counters["dust"] = gLapRace.dust.count;
    state.counters["commands"] = commands;
    Testing::SetFrameCounters(state, ours, peer);
    gScreenCurrent = nullptr;
}
BENCHMARK(BM_RaceFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

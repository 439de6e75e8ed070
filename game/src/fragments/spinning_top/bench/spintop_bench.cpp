// The spinning-top game's benchmark (timed by hand; the tests only smoke-run it): a play frame
// (six sub-steps of four tops in the synthetic bowl: soft separation, surface contacts,
// collisions and integration; the player updates; then the trails pushed and drawn) and a
// pre-game frame of four figures (six sub-steps), in µs, against a plain loop moving as many
// bodies by their velocities (x_plain). frame_% is the share of a 16.7 ms frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "data/minigame.h"
#include "fragments/spinning_top/spinning_top.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "kernel/heap.h"
#include "host/address/link_tables.h"
#include "testing/MiniGameBench.h"

namespace {

constexpr double kFrameSeconds = Testing::kBenchFrameSeconds;
constexpr double kPi = 3.14159265358979323846;

// The synthetic arena of the tests: a bowl of rim 1000 and 85 degrees, a centre cap of a fifth.
void WriteArena() {
    const double arena[11] = {1000.0, kPi / 180.0, 1.0, kPi / 180.0, 1.0, kPi, 0.2 / 90.0, 0.3, 0.05, 0.5, 1.0};
    for (int i = 0; i < 11; i++) {
        gSpinTopArena[i] = arena[i];
    }
    gSpinTopGroundPlane[1] = 1;
    gSpinTopFloorPlane[1] = 1;
    gSpinTopUp[1] = 1;
    gSpinTopFigureGravity[0] = 1;
    for (int i = 0; i < 4; i++) {
        gSpinTopStartAngles[i] = kPi / 2 * i;
    }
}

MgContext gContext;

void SetUpPlay() {
    SpinTopGame& g = gSpinTop;
    g = {};
    gSpinTopGame = &g;
    gSpinTopContext = &gContext;
    gContext.level = 2;
    g.dt = kFrameSeconds;
    g.state = kSpinTopPlay;
    g.ground.normal = {0, 1, 0};
    SpinTop_BuildArena(&g);
    // A camera that projects x and y as they are (w 1), so that every trail entry is drawn.
    for (int k = 0; k < 4; k++) {
        g.camera.screen[k][k] = 1.0f;
    }
    g.camera.screen[2][2] = 0.0f;
    g.camera.screen[3][2] = 0.5f;
    for (int i = 0; i < 4; i++) {
        SpinTop_InitPlayer(&g.players[i], i, 135, SpinTop_ComputerControl, &g);
        SpinTop_SetPlayerState(&g.players[i], kSpinTopInPlay);
    }
}

// The tops close together near the centre, closing in, each recently hit (its trail shows).
void Populate() {
    for (int i = 0; i < 4; i++) {
        SpinTopPlayer& p = gSpinTop.players[i];
        const double a = kPi / 2 * i;
        p.body.pos = {200 * std::sin(a), 0, 200 * std::cos(a)};
        p.body.pos.y = SpinTop_CapHeight(&gSpinTop.bowl, p.body.pos.x, p.body.pos.z) + 135;
        p.body.vel = {-300 * std::sin(a), 0, -300 * std::cos(a)};
        p.state = kSpinTopInPlay;
        p.hit_time = 0.4;
        p.last_contact = (i + 1) % 4;
    }
}

void BM_PlayFrame(benchmark::State& state) {
    Testing::MiniGameBenchHeap heap;
    SpinTop_SetTuningDefaults();
    WriteArena();
    SetUpPlay();
    uint32_t commands = 0;
    const double ours = Testing::TimeFrames(state, Populate, [] {
        SpinTop_RankComputers(&gSpinTop);
        SpinTop_PhysicsFrame(&gSpinTop, 1);
        for (SpinTopPlayer& p : gSpinTop.players) {
            SpinTop_UpdatePlayer(&p);
        }
        for (SpinTopPlayer& p : gSpinTop.players) {
            SpinTop_PushTrail(&p);
        }
        for (const SpinTopPlayer& p : gSpinTop.players) {
            SpinTop_DrawTrail(&p);
        }
    }, &commands);
    // The peer: as many bodies moved by their velocities in a plain loop, six times.
    static SpinTopBody plain[4];
    const auto t = std::chrono::steady_clock::now();
    for (int64_t n = 0; n < int64_t(state.iterations()); n++) {
        for (int k = 0; k < 6; k++) {
            for (SpinTopBody& b : plain) {
                b.pos.x += b.vel.x * kFrameSeconds / 6;
                b.pos.y += b.vel.y * kFrameSeconds / 6;
                b.pos.z += b.vel.z * kFrameSeconds / 6;
            }
        }
        benchmark::ClobberMemory();
    }
    const double peer = Testing::SecondsSince(t);
    state.counters["commands"] = commands;
    Testing::SetFrameCounters(state, ours, peer);
    gSpinTopGame = nullptr;
    gSpinTopContext = nullptr;
}
BENCHMARK(BM_PlayFrame)->Unit(benchmark::kMicrosecond);

void BM_PreGameFrame(benchmark::State& state) {
    SpinTop_SetTuningDefaults();
    WriteArena();
    double ours = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < 4; i++) {
            SpinTopFigure& f = gSpinTopFigures[i];
            SpinTop_InitBody(&f.body, 14);
            f.body.pos = {40.0 * i, 20, 0};
            f.leaving = 1;
            f.anim.ended = 1;
            f.run_target = {800, 20, 0};
        }
        state.ResumeTiming();
        const auto t = std::chrono::steady_clock::now();
        for (int k = 0; k < 6; k++) {
            SpinTop_FiguresStep(kFrameSeconds / 6);
        }
        ours += Testing::SecondsSince(t);
        benchmark::ClobberMemory();
    }
    state.counters["frame_%"] = ours / double(state.iterations()) / Testing::kBenchFrameSeconds * 100;
}
BENCHMARK(BM_PreGameFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

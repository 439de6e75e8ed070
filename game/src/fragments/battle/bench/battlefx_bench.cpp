// Battle presentation benchmark: both camera controls stepping seven per-frame handlers that track
// a fighter moving on a circle (with the listener's three pan sources), in ns per frame, and
// StepMotion of every motion type 3-26 on a fighter that starts each motion afresh, in ns per
// step (per type and the sum of one step of every type). No plain peer exists for either; the
// counters give the share of the 20 µs the two may take together per frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>

#include "fragments/battle/battle_cam.h"
#include "fragments/battle/battle_cam_shots.h"
#include "fragments/battle/battle_fx_motions.h"
#include "fragments/battle/battle_fx_scene.h"
#include "fragments/battle/turn_records.h"
#include "game_link.h"
#include "port/address/link_tables.h"
#include "testing/BenchSmoke.h"

namespace {

using Clock = std::chrono::steady_clock;

CameraNode gMain, gSecond;
BattleCameraControl gControls[2];

void SetUpScene() {
    link_install(&game_link);
    for (int i = 0; i < 5120; i++) SineTable[i] = float(std::sin(2.0 * M_PI * i / 4096.0));
    for (int i = 0; i < 1032; i++) ArctanTable[i] = uint16_t(std::lround(std::atan(double(i) / 1024.0) / (2.0 * M_PI) * 65536.0));
    TurnRec_Reset();
    std::memset(static_cast<void*>(&gBattleScene), 0, sizeof(gBattleScene));
    gBattleScene.record = &gTurnRing.playing;
    gBattleScene.mainView = &gMain;
    gBattleScene.secondView = &gSecond;
    gMain.node.flags |= 0x10;
    gSecond.node.flags |= 0x10;
    for (int side = 0; side < 2; side++) {
        BattleFxFighter& f = gBattleScene.fighters[side];
        f.model.model = int16_t(side + 1);
        f.motionType = 255;
        f.bodyHeight = 100;
        f.focusY = 40;
        f.frameRadius = 30;
        f.frameShare = 0.8f;
        f.viewHeight = 10;
        BattleFx_ResetFighterPlacement(&f);
        f.model.scale = Vec3f{1, 1, 1};
        f.model.attach_count = 1;
        f.model.attach[0] = AttachPoint{9, Vec3f{0, 60, 0}};
        gTurnRing.playing.card[side].hp = 50;
    }
    // A preset with an easing follow orbit for every program of the controls.
    for (int n = 0; n < int(sizeof BattleCamPresetTable / 28); n++) {
        uint8_t* row = &BattleCamPresetTable[n * 28];
        // Follow factor 3, ease target 0.2, ease rate 0.05.
        const struct {
            int offset;
            float value;
        } fields[3] = {{12, 3.0f}, {20, 0.2f}, {24, 0.05f}};
        for (const auto& field : fields) {
            uint32_t bits;
            std::memcpy(&bits, &field.value, 4);
            for (int b = 0; b < 4; b++) row[field.offset + b] = uint8_t(bits >> (24 - 8 * b));
        }
        row[8] = 0x04;  // follow pitch 0x400
    }
    const BattleCamHandler handlers[7] = {BattleCam_FollowShot,          BattleCam_TrackLow,
                                          BattleCam_PullInWide,          BattleCam_TrackFollowTarget,
                                          BattleCam_HandleTrackHeight,   BattleCam_TrackAboveFloorWide,
                                          BattleCam_TrackFollowUnlessRaised};
    CameraNode* nodes[2] = {&gMain, &gSecond};
    for (int c = 0; c < 2; c++) {
        gControls[c] = BattleCameraControl{};
        gControls[c].node = nodes[c];
        for (int i = 0; i < 7; i++) gControls[c].slots[i] = BattleCamSlot{&gBattleScene.fighters[c], handlers[i]};
        gControls[c].frameRadius = 30;
        gControls[c].viewHeight = 10;
        gControls[c].fov = 45;
    }
    gBattleCamMain = &gControls[0];
    gBattleCamSecond = &gControls[1];
    gMain.eye = Vec3f{-300, 120, 400};
    gSecond.eye = Vec3f{300, 120, 400};
}

void BM_CameraControls(benchmark::State& state) {
    const int frames = Testing::BenchAmount(200000, 50);
    double frame_ns = 0;
    for (auto _ : state) {
        SetUpScene();
        const auto t0 = Clock::now();
        for (int frame = 0; frame < frames; frame++) {
            // The subjects walk a circle, so that every frame tracks.
            for (int side = 0; side < 2; side++) {
                BattleFxFighter& f = gBattleScene.fighters[side];
                const uint16_t a = uint16_t(frame * 300 + side * 0x8000);
                f.model.position.x = (side == 0 ? -150.0f : 150.0f) + 60.0f * Math_Sin(a);
                f.model.position.z = 60.0f * Math_Cos(a);
            }
            BattleCam_StepBoth(&gMain, &gSecond);
        }
        frame_ns = std::chrono::duration<double, std::nano>(Clock::now() - t0).count() / frames;
        benchmark::DoNotOptimize(gMain.eye);
    }
    state.counters["frame_ns"] = frame_ns;
    state.counters["budget_pct"] = frame_ns / 20000.0 * 100.0;
}
BENCHMARK(BM_CameraControls)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_StepMotion(benchmark::State& state) {
    const int steps = Testing::BenchAmount(20000, 20);
    double total_ns = 0, slowest_ns = 0;
    int slowest = 0;
    for (auto _ : state) {
        SetUpScene();
        total_ns = slowest_ns = 0;
        BattleFxFighter& f = gBattleScene.fighters[1];
        for (int type = 3; type <= 26; type++) {
            double ns = 0;
            // Each motion restarts every 100 steps, so that all of its stages run.
            const int rounds = steps / 100 > 0 ? steps / 100 : 1;
            for (int round = 0; round < rounds; round++) {
                BattleFx_ResetFighterPlacement(&f);
                f.model.scale = Vec3f{1, 1, 1};
                BattleFx_StartMotion(&f, type);
                const auto t0 = Clock::now();
                for (int i = 0; i < 100; i++) BattleFx_StepMotion(&f, type);
                ns += std::chrono::duration<double, std::nano>(Clock::now() - t0).count();
            }
            ns /= rounds * 100.0;
            total_ns += ns;
            if (ns > slowest_ns) {
                slowest_ns = ns;
                slowest = type;
            }
            benchmark::DoNotOptimize(f.model.position);
        }
    }
    state.counters["all_types_ns"] = total_ns;
    state.counters["slowest_ns"] = slowest_ns;
    state.counters["slowest_type"] = slowest;
    state.counters["budget_pct"] = total_ns / 20000.0 * 100.0;
}
BENCHMARK(BM_StepMotion)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

// Battle presentation benchmark: both camera controls stepping seven per-frame handlers that track
// a fighter moving on a circle (with the listener's three pan sources), in ns per frame, and
// StepMotion of every motion type 3-26 on a fighter that starts each motion afresh, in ns per
// step (per type and the sum of one step of every type). No plain peer exists for either; the
// counters give the share of the 20 µs the two may take together per frame. The effects: the
// update with 64 spawners firing into a full pool (goal under 0.5 ms), a 40-instruction script and
// a frame's 364 matrix pushes. A turn: the fighter module during an attack and its hit with all
// seven slots of both fighters busy, in µs per frame (goal under 50 µs). The HUD: one frame's
// BattleHud_StepAnimations and BattleHud_Draw with every element shown (game code µs and the
// commands written), and the same list through the display-list interpreter on the null rendering
// API and on OpenGL (under a display); the goal is 0.5 ms for the game code and the interpreter
// together.
#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <unistd.h>

#include "battlefx_bench_setup.h"
#include "fragments/battle/cameras/battle_cam.h"
#include "fragments/battle/cameras/battle_cam_shots.h"
#include "fragments/battle/effects/actions/battle_fx_actions.h"
#include "fragments/battle/effects/staging/battle_fx_attack.h"
#include "fragments/battle/effects/machine/battle_fx_effects.h"
#include "fragments/battle/effects/fighters/battle_fx_fighters.h"
#include "fragments/battle/effects/actions/battle_fx_motions.h"
#include "fragments/battle/effects/fighters/battle_fx_poses.h"
#include "fragments/battle/effects/staging/battle_fx_reactions.h"
#include "fragments/battle/effects/staging/battle_fx_turn_events.h"
#include "fragments/battle/effects/scene/battle_fx_scene.h"
#include "fragments/battle/hud/battle_hud_elements.h"
#include "battle_records/battle_records.h"
#include "fragments/battle/tests/hud_table.h"
#include "fragments/battle/state/turn_records.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "kernel/heap.h"
#include "host/address/lift.h"
#include "host/runtime/cart_rom.h"
#include "host/address/link_tables.h"
#include "testing/BenchSmoke.h"
#include "testing/NullApiInterpreter.h"
#include "testing/OpenGlInterpreter.h"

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

// ---- A turn: the fighter module during an attack, every slot of both fighters busy (µs per frame).

uint8_t gRecords[2][kSpeciesRecordSize];

// Side 0 attacks with move 33 (contact at 12, end at 120), side 1 takes the hit; the other slots
// hold per-frame steps that read the rows, the side words and the models every frame.
void StartAttackAndHit() {
    const FighterSlot attacker[7] = {BattleFx_StepMove,          BattleFx_StepIdleUnlessStatus, BattleFx_StepLoopWhenDone,
                                     BattleFx_HoldLastFrame,     BattleFx_StepBlinkEnd,         BattleFx_LoadMoveRow,
                                     BattleFx_KeepIdle};
    const FighterSlot defender[7] = {BattleFx_StepReaction,      BattleFx_StepIdleUnlessStatus, BattleFx_StepLoopWhenDone,
                                     BattleFx_HoldLastFrame,     BattleFx_StepBlinkEnd,         BattleFx_LoadReactionRow,
                                     BattleFx_KeepIdle};
    for (int side = 0; side < 2; side++) {
        BattleFxFighter& f = gBattleScene.fighters[side];
        for (int i = 0; i < 7; i++) f.slots[i] = side == 0 ? attacker[i] : defender[i];
        f.actionFrame = 0;
        f.actionPhase = 0;
        f.shownMove = 33;
    }
    gBattleScene.fighters[0].contactFrame = 12;
    gBattleScene.fighters[0].motionEnd = 120;
    gBattleScene.fighters[0].motionType = 4;
    gBattleScene.fighters[1].contactFrame = 12;
    gBattleScene.fighters[1].motionEnd = 120;
    gTurnRing.playing.event = 10;
    gTurnRing.playing.moveId = 33;
    gTurnRing.playing.busyFrames = 600;
}

void BM_TurnFighterModule(benchmark::State& state) {
    // Without a kernel the cries could not be read from the image: the sound is off, its calls
    // return at once (sound_bench times the sound's own side).
    setenv("PORT_AUDIO", "0", 1);
    const int frames = Testing::BenchAmount(100000, 50);
    double frame_us = 0;
    for (auto _ : state) {
        SetUpScene();
        for (int side = 0; side < 2; side++) {
            std::memset(gRecords[side], 0, sizeof gRecords[side]);
            uint8_t* row = gRecords[side] + 32 * kSpeciesRecordRowSize;
            row[7] = 12;
            row[10] = 120;
            row[11] = 12;
            gBattleScene.fighters[side].speciesRecord = gRecords[side];
        }
        gBattleFxParts = ModelPartsRequest{};
        StartAttackAndHit();
        const auto t0 = Clock::now();
        for (int frame = 0; frame < frames; frame++) {
            if (frame % 120 == 0) StartAttackAndHit();
            BattleFx_FighterModule(1);
        }
        frame_us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / frames;
        benchmark::DoNotOptimize(gBattleScene.fighters[0].model.position);
    }
    state.counters["frame_us"] = frame_us;
    state.counters["goal_pct"] = frame_us / 50.0 * 100.0;
}
BENCHMARK(BM_TurnFighterModule)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- Effects: the update with 64 live spawners firing into a full pool of 300 (µs per frame),
// one 40-instruction script (ns) and the 364 matrix pushes of a frame (µs), on a heap of the
// benchmark's own; the script lies in the overlay's image of a cartridge file the benchmark writes.

std::vector<uint8_t> gHeap;
CameraNode gView;
BattleFxBench::FiringSpawner gFiring;

void SetUpEffects() {
    SetUpScene();
    gHeap.assign(8u << 20, 0);
    Heap_Init(gHeap.data(), gHeap.data() + gHeap.size());
    Gfx_AllocDisplayLists(0x40000, 0);
    BattleFx_InitEffects();
    gView.eye = Vec3f{0, 100, 500};
    gView.target = Vec3f{0, 40, 0};
    Mtx_Identity(gView.view);
    gBattleScene.effectFighter = gBattleScene.user = &gBattleScene.fighters[0];
    gBattleScene.target = &gBattleScene.fighters[1];
    gFiring.Link();
}

void BM_EffectUpdateFullPool(benchmark::State& state) {
    SetUpEffects();
    for (int i = 0; i < kFxSpawnerCount; i++) {
        EffectSpawner* s = BattleFx_AllocSpawner();
        s->definition = &gFiring.def;
        s->kind = 1;
        s->limit = 0;
    }
    gFxScript.slotSwitch = 1;
    for (int f = 0; f < 2; f++) BattleFx_UpdateEffects(&gView);  // the pool fills
    const int frames = Testing::BenchAmount(20000, 20);
    double frame_us = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (int f = 0; f < frames; f++) BattleFx_UpdateEffects(&gView);
        frame_us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() / frames;
    }
    state.counters["update_us"] = frame_us;
    state.counters["live_particles"] = BattleObj_CountUsed();
    state.counters["share_of_0.5ms"] = frame_us / 500.0;
}
BENCHMARK(BM_EffectUpdateFullPool)->Iterations(1)->Unit(benchmark::kMillisecond);

// The script's bytes in the overlay's image at 0x84150000 (a spawner definition at 0x84150100).
bool LoadScriptCart() {
    constexpr uint32_t kRom = 0x36F890, kLink = 0x84100000, kScript = 0x84150000, kDef = 0x84150100;
    std::vector<uint8_t> cart(0x480000, 0);
    auto put32 = [&cart](uint32_t address, uint32_t v) {
        for (int i = 0; i < 4; i++) cart[kRom + (address - kLink) + i] = uint8_t(v >> (24 - 8 * i));
    };
    // 40 instructions: a test, a select over four cases of two spawners each, the slot switches.
    std::vector<std::pair<uint8_t, uint32_t>> ops = {{16, 0}, {9, 0}};
    for (int c = 0; c < 4; c++) ops.insert(ops.end(), {{10, 0}, {4, kDef}, {8, kDef}, {2, 0}, {11, 0}});
    ops.push_back({3, 0});
    while (ops.size() < 39) ops.push_back(ops.size() % 2 ? std::pair<uint8_t, uint32_t>{17, 0} : std::pair<uint8_t, uint32_t>{4, kDef});
    ops.push_back({0, 0});
    uint32_t at = kScript;
    for (auto [op, address] : ops) {
        put32(at, uint32_t(op) << 24);
        at += 4;
        if (op == 4 || op == 8) put32(at, address), at += 4;
    }
    put32(kDef, 0x00000105u);  // no delay or interval, limit 1, five particles
    char path[] = "/tmp/norvane-battlefx-bench-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return false;
    const bool written = write(fd, cart.data(), cart.size()) == ssize_t(cart.size());
    close(fd);
    const bool loaded = written && cart_rom_load(path);
    unlink(path);
    if (!loaded) return false;
    link_install(&game_link);
    lift_reset_for_tests();
    BattleFxScriptTable[1] = kScript;
    return true;
}

void BM_EffectScript(benchmark::State& state) {
    SetUpEffects();
    if (!LoadScriptCart()) {
        state.SkipWithError("the cartridge file could not be written or loaded");
        return;
    }
    const int runs = Testing::BenchAmount(200000, 20);
    double run_ns = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (int r = 0; r < runs; r++) {
            gFxScript.selector = r & 3;
            BattleFx_RunEffectScript(1, 5);
            BattleFx_ClearSpawners();
        }
        run_ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count() / runs;
    }
    state.counters["script_ns"] = run_ns;
}
BENCHMARK(BM_EffectScript)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_EffectMatrixPushes(benchmark::State& state) {
    SetUpEffects();
    const int frames = Testing::BenchAmount(2000, 5);
    double frame_us = 0;
    const Vec3f at{10, 20, 30};
    for (auto _ : state) {
        const auto start = Clock::now();
        for (int f = 0; f < frames; f++) {
            Gfx_SwapDisplayList();
            BattleFx_DrawEffects(&gView, 0);
            for (int k = 0; k < kFxMatrixLimit; k++) BattleFx_PushFacingRolled(&gView, &at, 1.5f, int16_t(k * 97));
        }
        frame_us = std::chrono::duration<double, std::micro>(Clock::now() - start).count() / frames;
    }
    state.counters["pushes_us"] = frame_us;
    state.counters["per_push_ns"] = frame_us * 1000.0 / kFxMatrixLimit;
}
BENCHMARK(BM_EffectMatrixPushes)->Iterations(1)->Unit(benchmark::kMillisecond);

// The HUD: a table of 52 elements laid out over the screen, every one shown, both sides' teams of
// six with four moves each, the clock and the message box filled.
std::vector<uint8_t> gHudHeap(1u << 21);
std::vector<uint16_t> gHudPixels(320 * 240);
GfxImage gHudScreen;
BattleSetupFields gHudSetup;
std::vector<Gfx> gHudList;

void SetUpHud() {
    link_install(&game_link);
    Heap_Init(gHudHeap.data(), gHudHeap.data() + gHudHeap.size());
    Gfx_AllocDisplayLists(0x40000, 0);
    Gfx_InitImage(&gHudScreen, 0, 2, 320, 240, gHudPixels.data());
    Gfx_SetColorImage(&gGfxWritePos, &gHudScreen);
    BattleFxBench::FillTable();
    BattleFxBench::BindTeams(gHudSetup, 8);
    TurnRec_Reset();
    gTurnRing.playing.messageCount = 2;
    for (BattleHudElement& e : gBattleHudElements) {
        BattleHud_ResetLayout(&e, 0);
        BattleHud_ResetColor(&e, 0);
        e.flags = 0;
    }
    gBattleHudElements[41].value = 12345;
    gBattleHudElements[44].value = 1;
    gBattleHudElements[44].w = 200;
    gBattleHudElements[44].h = 200;
}

// One HUD frame: every 40 frames the panels, menus and labels start again.
int HudFrame(int frame) {
    BattleFxBench::Step(frame);
    gGfxWritePos = Gfx_GetDisplayListBuffer()->buffers[0];
    const Gfx* start = gGfxWritePos;
    BattleHud_Draw(0);
    return int(gGfxWritePos - start);
}

void BM_HudStepAndDraw(benchmark::State& state) {
    const int frames = Testing::BenchAmount(20000, 20);
    double frame_us = 0;
    int commands = 0;
    for (auto _ : state) {
        SetUpHud();
        const auto t0 = Clock::now();
        for (int frame = 0; frame < frames; frame++) commands = HudFrame(frame);
        frame_us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count() / frames;
        benchmark::DoNotOptimize(gBattleHudElements[0]);
    }
    state.counters["game_us"] = frame_us;
    state.counters["commands"] = commands;
    state.counters["goal_pct"] = frame_us / 500.0 * 100.0;
}
BENCHMARK(BM_HudStepAndDraw)->Iterations(1)->Unit(benchmark::kMillisecond);

// One frame's list, ended, in gHudList; its command count.
int HudList() {
    SetUpHud();
    const int commands = HudFrame(0);
    const Gfx* start = Gfx_GetDisplayListBuffer()->buffers[0];
    gHudList.assign(start, start + commands);
    gHudList.push_back(Gfx{});
    gHudList.back().w0 = 0xDF000000;  // end of list
    return commands;
}

void BM_HudThroughInterpreter(benchmark::State& state) {
    const int commands = HudList();
    Testing::NullApiInterpreter interp;
    for (auto _ : state) {
        interp.Frame(gHudList.data());
    }
    state.counters["commands"] = double(commands);
}
BENCHMARK(BM_HudThroughInterpreter)->Unit(benchmark::kMicrosecond);

void BM_HudThroughOpenGl(benchmark::State& state) {
    const int commands = HudList();
    Testing::OpenGlInterpreter gl;
    if (!gl.Ok()) {
        state.SkipWithError(gl.Error().c_str());
        return;
    }
    for (auto _ : state) gl.Frame(gHudList.data());
    state.counters["commands"] = double(commands);
}
BENCHMARK(BM_HudThroughOpenGl)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

// battlefx_bench, the scene's frame: BattleFx_StepScene and BattleFx_DrawScene with two 40-joint fighters
// (a square per joint), both views drawn (the second view's stage graph and the divider), both
// icons rendered every frame, on the kernel booted over the synthetic image's battle-fx area with
// the real model loader thread. BM_BattleFxStepAndDraw times the game code (us, commands,
// frame_pct of 16.7 ms; the goal is under 1.5 ms); BM_BattleFxListOnNullApi runs the frame's list
// through the display-list interpreter on the null rendering API and BM_BattleFxListOnOpenGL on
// OpenGL (under a display), each with its share of the game code's time (x_game). The scene is
// built afresh for each benchmark (the cameras' benchmarks of this program set the scene records
// up their own way). BM_BattleFxBusyFrame adds eight coded effects, 300 particles from 64 spawners
// and the whole HUD to that frame (goal: the game code under 2 ms), and its list runs on both
// rendering APIs (goal: game code and interpreter under 8.3 ms, half the frame).
#include <GL/glew.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battlefx_bench_setup.h"
#include "fragments/battle/cameras/battle_cam.h"
#include "fragments/battle/effects/actions/battle_fx_actions.h"
#include "fragments/battle/effects/shapes/battle_fx_coded_shapes.h"
#include "fragments/battle/effects/machine/battle_fx_effects.h"
#include "fragments/battle/effects/frame/battle_fx_frame.h"
#include "fragments/battle/effects/scene/battle_fx_scene.h"
#include "fragments/battle/effects/scene/battle_fx_stage.h"
#include "fragments/battle/hud/battle_hud_elements.h"
#include "battle_records/battle_records.h"
#include "fragments/battle/tests/hud_table.h"
#include "fragments/battle/state/turn_records.h"
#include "game_link.h"
#include "game_testing/bench_boot.h"
#include "graphics/display_list.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/rom.h"
#include "models/model_loader.h"
#include "models/objects.h"
#include "models/transition.h"
#include "synth_cart/Areas.h"
#include "synth_cart/Cart.h"
#include "testing/BattleFxStageViews.h"
#include "testing/BenchSmoke.h"
#include "testing/NullApiInterpreter.h"
#include "testing/OpenGlInterpreter.h"

namespace {

using GameTesting::RunOnGame;

constexpr int kJoints = 40;
constexpr uint8_t kShadedPrimitive[16] = {3, 15, 4, 7, 7, 7, 7, 3, 15, 15, 31, 0, 7, 7, 7, 0};
constexpr GameVertex kSquare[4] = {
    {0, 0, -10, 0, 0, 0, 0, 0, 127, 255},
    {0, 0, 10, 0, 0, 0, 0, 0, 127, 255},
    {0, 20, 10, 0, 0, 0, 0, 0, 127, 255},
    {0, 20, -10, 0, 0, 0, 0, 0, 127, 255},
};
Gfx g_square[3];
uint8_t g_noRows[kFxActionCount * kFxActionSlots * 4];
std::vector<uint16_t> g_screenPixels(320 * 240);
GfxImage g_screen{};
const Gfx* g_frameStart = nullptr;
size_t g_commands = 0;
double g_gameUs = 0;

bool Boot() {
    static const bool booted = [] {
        setenv("PORT_SPEED", "max", 1);
        const SynthCart::Cart cart = SynthCart::Build({"graphics-tables", "battle-fx"});
        return GameTesting::BootBenchOnImage(cart.Image(), "battlefx");
    }();
    return booted;
}

// A tree of kJoints joints, each with a material over one square.
GraphNode* Fighter(HeapArena* arena, uint8_t red) {
    GraphNode* root = GraphNode_InitGroup(arena, nullptr);
    SkeletonNode* skeleton = GraphNode_InitSkeleton(arena, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0);
    GraphNode_AddChild(root, &skeleton->node);
    const Vec3f unit = {1.0f, 1.0f, 1.0f};
    JointNode* joints[kJoints];
    for (int j = 0; j < kJoints; j++) {
        const Vec3s at = {0, int16_t(j == 0 ? 0 : 4), 0};
        const Vec3s turn = {0, 0, int16_t(j * 37)};
        JointNode* joint = GraphNode_InitJoint(arena, nullptr, j, 0, -1, &at, &turn, &unit);
        // A tree three joints wide, four levels deep (as a creature's limbs branch off its body).
        GraphNode_AddChild(j == 0 ? &skeleton->node : &joints[(j - 1) / 3]->node, &joint->node);
        joints[j] = joint;
        MaterialNode* m = GraphNode_InitMaterial(arena, nullptr, 0, -1, 0, -1, -1, red, uint8_t(j * 6), 80, 255);
        GraphNode_AddChild(&skeleton->node, &m->node);
        GraphNode_AddChild(&m->node,
                           &GraphNode_InitSkinnedList(arena, nullptr, 1, reinterpret_cast<uint64_t>(g_square), j)->node);
    }
    return root;
}

// On the game thread: the scene built on stage 0 with species 1 and 2, then the fighters' and the
// icons' models, both views and both icon graphs.
bool SetUp() {
    Heap_PushRegion(HeapTag("BNCH"));
    Gfx_AllocDisplayLists(0x40000, 0);
    std::memcpy(RenderCombineDescriptors, kShadedPrimitive, sizeof kShadedPrimitive);
    for (uint32_t& mode : RenderModes) mode = 0x03022230;
    for (float& k : ObjectDefaultScale) k = 1.0f;
    const uint8_t lights[12] = {160, 160, 160, 0, 60, 60, 60, 0, 60, 60, 60, 0};
    std::memcpy(BattleFxStageLights, lights, sizeof lights);
    g_square[0] = {0x01004008u, reinterpret_cast<uintptr_t>(kSquare)};
    g_square[1] = {0x06000204u, 0x00000406u};
    g_square[2] = {0xDF000000u, 0};
    BattleFx_BindActionRows(g_noRows, kFxActionCount);
    std::memset(&gTurnRing.playing, 0, sizeof gTurnRing.playing);
    gTurnRing.playing.card[0].displaySpecies = 1;
    gTurnRing.playing.card[1].displaySpecies = 2;
    if (BattleFx_BuildScene(nullptr, 0, &gTurnRing.playing) != 1) return false;
    HeapArena* arena = Heap_CreateArena(0x40000, 0);
    if (arena == nullptr) return false;
    for (int side = 0; side < 2; side++) {
        BattleFxFighter& f = gBattleScene.fighters[side];
        GraphNode* model = Fighter(arena, uint8_t(side == 0 ? 255 : 60));
        Obj3D_Detach(&f.model);
        Obj3D_Init(&f.model, 0, f.shownModel, model);
        BattleFx_ResetFighterPlacement(&f);
        ModelObject* icon = gBattleScene.iconModels[side];
        Obj3D_Detach(icon);
        Obj3D_Init(icon, side + 1, f.shownModel, model);
        gBattleScene.iconGraphs[side] = Testing::BuildStageView(arena, gBattleScene.iconCameras[side], side + 1);
    }
    Camera_LookAt(gBattleScene.mainView, 0, 200, 700, 0, 40, 0, 0);
    Camera_LookAt(gBattleScene.secondView, 300, 100, 500, 0, 40, 0, 0);
    gBattleScene.stageGraphs[0] = Testing::BuildStageView(arena, gBattleScene.mainView, 0);
    gBattleScene.stageGraphs[1] = Testing::BuildStageView(arena, gBattleScene.secondView, 0);
    if (gBattleCamSecond != nullptr) gBattleCamSecond->viewRectY = 120;
    Gfx_InitImage(&g_screen, 0, 2, 320, 240, g_screenPixels.data());
    return true;
}

// One frame as the presentation loop makes it: the next list buffer, the step, the draw; its
// commands (the list ends with G_ENDDL).
void Frame() {
    Gfx_SwapDisplayList();
    Gfx_SetColorImage(&gGfxWritePos, &g_screen);
    gBattleScene.secondView->node.flags |= 0x10;
    gBattleScene.iconCameras[0]->node.flags |= 0x10;
    gBattleScene.iconCameras[1]->node.flags |= 0x10;
    const Gfx* start = gGfxWritePos;
    BattleFx_StepScene();
    BattleFx_DrawScene();
    g_commands = size_t(gGfxWritePos - start);
    Gfx_Append(&gGfxWritePos, 0xDF000000u, 0);
    g_frameStart = Gfx_GetDisplayListBuffer()->buffers[Gfx_GetDisplayListBuffer()->index];
}

bool Ready(benchmark::State& state) {
    static bool started = false;
    bool built = Boot();
    if (built) {
        RunOnGame([&built] {
            if (!started) {
                RomTable_Load();
                Msg_LoadFixedFiles();
                Input_Init();
                ModelLoader_StartThread();
                started = true;
            } else {
                Heap_PopRegion(HeapTag("BNCH"));
            }
            built = SetUp();
        });
    }
    if (!built) state.SkipWithError("no scene");
    return built;
}

void BM_BattleFxStepAndDraw(benchmark::State& state) {
    if (!Ready(state)) return;
    const int frames = Testing::BenchAmount(300, 3);
    for (auto _ : state) {
        RunOnGame([frames] {
            const auto t0 = std::chrono::steady_clock::now();
            for (int i = 0; i < frames; i++) {
                Frame();
                benchmark::ClobberMemory();
            }
            g_gameUs = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / frames;
        });
    }
    state.counters["us"] = g_gameUs;
    state.counters["commands"] = double(g_commands);
    state.counters["frame_pct"] = g_gameUs / 16667.0 * 100.0;
}
BENCHMARK(BM_BattleFxStepAndDraw)->Iterations(3)->Unit(benchmark::kMillisecond);

// The µs a run of the list takes on this thread (the last of the state's iterations, each of
// frames runs).
template <typename F>
double TimeList(benchmark::State& state, int frames, F&& run) {
    double us = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < frames; i++) run();
        us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / frames;
    }
    return us;
}

// The last frame's list, built on the game thread, run by the interpreter on this thread.
template <typename F>
void RunList(benchmark::State& state, F&& run) {
    RunOnGame([] { Frame(); });
    const double us = TimeList(state, Testing::BenchAmount(200, 2), run);
    state.counters["us"] = us;
    state.counters["commands"] = double(g_commands);
    state.counters["x_game"] = g_gameUs > 0 ? us / g_gameUs : 0.0;
}

void BM_BattleFxListOnNullApi(benchmark::State& state) {
    if (!Ready(state)) return;
    Testing::NullApiInterpreter interp;
    RunList(state, [&] {
        interp.Frame(const_cast<Gfx*>(g_frameStart));
    });
}
BENCHMARK(BM_BattleFxListOnNullApi)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_BattleFxListOnOpenGL(benchmark::State& state) {
    if (!Ready(state)) return;
    Testing::OpenGlInterpreter gl;
    if (!gl.Ok()) {
        state.SkipWithError(gl.Error().c_str());
        return;
    }
    RunList(state, [&] { gl.Frame(const_cast<Gfx*>(g_frameStart)); });
}
BENCHMARK(BM_BattleFxListOnOpenGL)->Iterations(3)->Unit(benchmark::kMillisecond);

// ---- The busy scene: the frame above with eight coded effects running (water, trail, spiral,
// tubes with their glow band, beams, fans, chain, a ripple sheet), a full pool of 300 particles fed
// by 64 spawners, and the whole HUD (every element shown) drawn after the scene. The goals: the
// game code under 2 ms a frame, the game code and the interpreter together under 8.3 ms.

BattleFxBench::FiringSpawner g_firing;
BattleSetupFields g_hudSetup;
double g_busyUs = 0;
size_t g_busyCommands = 0;

struct CodedRow {
    FxCodedStart start;
    FxCodedUpdate update;
    FxCodedDraw draw;
};
const CodedRow kBusyCoded[8] = {
    {BattleFx_WaterShapeStart, BattleFx_WaterShapeUpdate, BattleFx_WaterShapeDraw},
    {BattleFx_TubePair1ShapeStart, BattleFx_TubeShapeUpdate, BattleFx_TubeShapeDraw},
    {BattleFx_SpiralFighterShapeStart, BattleFx_SpiralFighterShapeUpdate, BattleFx_SpiralShapeDraw},
    {BattleFx_TrailAShapeStart, BattleFx_TrailAShapeUpdate, BattleFx_TrailShapeDraw},
    {BattleFx_BeamShapeStart, BattleFx_BeamShapeUpdate, BattleFx_BeamShapeDraw},
    {BattleFx_FanB0ShapeStart, BattleFx_FanB0ShapeUpdate, BattleFx_FanB0ShapeDraw},
    {BattleFx_Chain3ShapeStart, BattleFx_Chain3ShapeUpdate, BattleFx_Chain3ShapeDraw},
    {BattleFx_SheetBShapeStart, BattleFx_SheetBShapeUpdate, BattleFx_SheetBShapeDraw},
};

void SetUpBusyHud() {
    BattleFxBench::FillTable();
    BattleFxBench::BindTeams(g_hudSetup, 0);
    gTurnRing.playing.messageCount = 2;
    for (BattleHudElement& e : gBattleHudElements) {
        BattleHud_ResetLayout(&e, 0);
        BattleHud_ResetColor(&e, 0);
    }
}

// On the game thread, after SetUp: the effects' draw phases in the main view, the eight coded
// effects started, the spawners firing and the HUD's table.
bool SetUpBusy() {
    Gfx_FreeDisplayLists();
    Gfx_AllocDisplayLists(0x100000, 0);
    HeapArena* arena = Heap_CreateArena(0x1000, 0);
    if (arena == nullptr) return false;
    GraphNode* effects = GraphNode_InitGroup(arena, nullptr);
    for (int phase : {0, -1, 3}) {
        if (phase < 0) {
            GraphNode_AddChild(effects, &gFxShapeGroup);
            continue;
        }
        GraphNode* hook = GraphNode_InitGroup(arena, nullptr);
        hook->callback = BattleFx_EffectDrawCallback;
        hook->callback_value = uint64_t(phase);
        GraphNode_AddChild(effects, hook);
    }
    gBattleScene.stageGraphs[0] = Testing::BuildStageView(arena, gBattleScene.mainView, 0, effects);
    for (BattleFxFighter& f : gBattleScene.fighters) f.scalePercent = 100;
    for (float& k : BattleFxScaleFactors) k = 0.01f;
    PlaceFacingDegrees[0] = 360.0;
    PlaceFacingDegrees[1] = 65536.0;
    gBattleScene.user = gBattleScene.effectFighter = &gBattleScene.fighters[0];
    gBattleScene.target = &gBattleScene.fighters[1];
    for (int n = 0; n < 8; n++) {
        gFxCodedStart.routines[n] = reinterpret_cast<LinkFunction>(kBusyCoded[n].start);
        gFxCodedUpdateTable.routines[n] = reinterpret_cast<LinkFunction>(kBusyCoded[n].update);
        gFxCodedDrawTable.routines[n] = reinterpret_cast<LinkFunction>(kBusyCoded[n].draw);
    }
    BattleFx_ClearCodedSlots();
    g_firing.Link();
    BattleFx_ClearSpawners();
    for (int i = 0; i < kFxSpawnerCount; i++) {
        EffectSpawner* s = BattleFx_AllocSpawner();
        if (s == nullptr) return false;
        s->definition = &g_firing.def;
        s->kind = 1;
        s->limit = 0;
    }
    gFxScript.slotSwitch = 1;
    SetUpBusyHud();
    return true;
}

// One busy frame: the scene's frame, then the HUD's step and draw (its panels restarted every 40).
void BusyFrame(int frame) {
    Gfx_SwapDisplayList();
    Gfx_SetColorImage(&gGfxWritePos, &g_screen);
    gBattleScene.secondView->node.flags |= 0x10;
    gBattleScene.iconCameras[0]->node.flags |= 0x10;
    gBattleScene.iconCameras[1]->node.flags |= 0x10;
    const Gfx* start = gGfxWritePos;
    BattleFx_StepScene();
    // A shape that ended (the trail after 180 frames, the spiral after its pulses) starts again.
    for (int n = 0; n < 8; n++) {
        if (gFxCodedDraw[n] != nullptr) continue;
        gFxCodedSlot = int8_t(n);
        BattleFx_StartCodedEffect(n, 0);
    }
    BattleFx_DrawScene();
    BattleFxBench::Step(frame);
    BattleHud_Draw(0);
    g_busyCommands = size_t(gGfxWritePos - start);
    Gfx_Append(&gGfxWritePos, 0xDF000000u, 0);
    g_frameStart = Gfx_GetDisplayListBuffer()->buffers[Gfx_GetDisplayListBuffer()->index];
}

bool BusyReady(benchmark::State& state) {
    if (!Ready(state)) return false;
    bool built = false;
    RunOnGame([&built] {
        built = SetUpBusy();
        // The pool fills in the first frames; the sheets and tubes grow.
        for (int f = 0; f < 30; f++) BusyFrame(f);
    });
    if (!built) state.SkipWithError("no busy scene");
    return built;
}

void BM_BattleFxBusyFrame(benchmark::State& state) {
    if (!BusyReady(state)) return;
    const int frames = Testing::BenchAmount(300, 3);
    int particles = 0, coded = 0;
    for (auto _ : state) {
        RunOnGame([frames, &particles, &coded] {
            const auto t0 = std::chrono::steady_clock::now();
            for (int i = 0; i < frames; i++) {
                BusyFrame(30 + i);
                benchmark::ClobberMemory();
            }
            g_busyUs = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count() / frames;
            particles = BattleObj_CountUsed();
            coded = 0;
            for (int slot = 0; slot < kFxCodedSlots; slot++) coded += gFxCodedDraw[slot] != nullptr;
        });
    }
    state.counters["game_us"] = g_busyUs;
    state.counters["commands"] = double(g_busyCommands);
    state.counters["particles"] = particles;
    state.counters["coded"] = coded;
    state.counters["goal_2ms_pct"] = g_busyUs / 2000.0 * 100.0;
}
BENCHMARK(BM_BattleFxBusyFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

// The busy frame's list through the interpreter: its time, its share of the game code's (x_game)
// and the two together against the 8.3 ms goal.
template <typename F>
void RunBusyList(benchmark::State& state, F&& run) {
    if (!BusyReady(state)) return;
    RunOnGame([] {
        const auto t0 = std::chrono::steady_clock::now();
        BusyFrame(30);
        g_busyUs = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    });
    const double us = TimeList(state, Testing::BenchAmount(100, 2), run);
    state.counters["us"] = us;
    state.counters["commands"] = double(g_busyCommands);
    state.counters["x_game"] = g_busyUs > 0 ? us / g_busyUs : 0.0;
    state.counters["with_game_us"] = us + g_busyUs;
    state.counters["goal_8.3ms_pct"] = (us + g_busyUs) / 8333.0 * 100.0;
}

void BM_BattleFxBusyListOnNullApi(benchmark::State& state) {
    Testing::NullApiInterpreter interp;
    RunBusyList(state, [&] { interp.Frame(const_cast<Gfx*>(g_frameStart)); });
}
BENCHMARK(BM_BattleFxBusyListOnNullApi)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_BattleFxBusyListOnOpenGL(benchmark::State& state) {
    Testing::OpenGlInterpreter gl;
    if (!gl.Ok()) {
        state.SkipWithError(gl.Error().c_str());
        return;
    }
    RunBusyList(state, [&] { gl.Frame(const_cast<Gfx*>(g_frameStart)); });
}
BENCHMARK(BM_BattleFxBusyListOnOpenGL)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

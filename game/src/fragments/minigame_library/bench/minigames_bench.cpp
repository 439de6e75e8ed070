// The mini-game library's benchmark (timed by hand; the tests only smoke-run it): an actor pool
// walk of 1,024 live slots against a plain loop calling the same routine (x_plain); a 320 x 240
// 16-bit sprite's strip list (60 strips) against a plain loop writing as many commands (x_plain);
// MgCtx_LoadCreatures over four full cartridges (a party of 6 and 14 boxes of 20 each) against the
// same searches over records already in memory (x_in_memory); and one frame of the physics die in
// the synthetic box; and a frame of the pages (the pre-game page's tree of 12 nodes with its frames
// and four player rows, the countdown digit, 128 particles stepped and drawn by the scene, the
// pause menu of three entries over the darkened screen, the banner with its stamp) against a plain
// loop writing as many commands (x_plain); play frames of the drop-timing and lamp-press games
// (four computer players: the rules, the 2D layer and the stage drawn under its camera with every
// scene object live, each with a one-node model) and of the item haul (99 edge items, three
// runners, three computer players at level 3 and the HUD); the lane race's (four computer runners,
// 240 course objects live, its scene drawn under the game's camera on models of the bench's own)
// and the drop catch's rules (four computer players, 160 falling objects live); the parade count's
// counting frame (80 walking actors, four computer players, the twelve digit plates' pictures); a
// box-dash frame (99 dash puffs stepped under a camera, 33 smoke and 10 blast actors, the displays
// with the final count's colour cycle and four full icon rows). frame_% is the share of a 16.7 ms
// frame.
//
// The cartridges are the benchmark's own: the cartridge layer's list reads are wrapped
// (CMakeLists.txt, --wrap) to answer from them.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "data/creature.h"
#include "data/minigame.h"
#include "fragments/box_dash/box_dash.h"
#include "fragments/double_math/rigid_body.h"
#include "fragments/drop_catch/drop_catch.h"
#include "fragments/drop_timing/drop_timing.h"
#include "fragments/item_haul/item_haul.h"
#include "fragments/lamp_press/lamp_press.h"
#include "fragments/lane_race/lane_race.h"
#include "fragments/parade_count/parade_count.h"
#include "fragments/minigame_library/mg_intro.h"
#include "fragments/minigame_library/minigame_library.h"
#include "graphics/ui.h"
#include "game_link.h"
#include "gbcart/gbcart.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "models/objects.h"
#include "models/scene_draw.h"
#include "models/scene_graph.h"
#include "host/address/link_tables.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 60;

// ---- The benchmark's cartridges ----

constexpr int kBoxes = 14;
// List (slot, kind, box) of the four cartridges: the party (6) and 14 boxes of 20, species spread
// so that every kind's species is found in a box at last.
std::vector<CreatureRecord> g_lists[4][1 + kBoxes];

std::vector<CreatureRecord>* List(int32_t kind, int32_t slot, int32_t index) {
    if (slot < 0 || slot > 3) {
        return nullptr;
    }
    if (kind == 0x20 && index == 0) {
        return &g_lists[slot][0];
    }
    if (kind == 0x21 && index >= 0 && index < kBoxes) {
        return &g_lists[slot][1 + index];
    }
    return nullptr;
}

void FillCartridges() {
    for (int s = 0; s < 4; s++) {
        for (int l = 0; l < 1 + kBoxes; l++) {
            g_lists[s][l].assign(l == 0 ? 6 : 20, CreatureRecord{});
            for (size_t i = 0; i < g_lists[s][l].size(); i++) {
                CreatureRecord& r = g_lists[s][l][i];
                r.species = uint8_t(40 + (l * 20 + int(i) + s) % 200);
                r.level = 5;
            }
        }
        // Every kind's species in the last box, so each search walks the party and every box.
        for (int k = 0; k < 18; k++) {
            g_lists[s][kBoxes][k].species = uint8_t(k + 1);
        }
    }
}

}  // namespace

extern "C" {
int32_t __wrap__Z23GbCart_LoadMainAndBoxesi(int32_t) {
    return kGbCartLoaded;
}
int32_t __wrap__Z20GbCart_GetListLengthiii(int32_t kind, int32_t slot, int32_t index) {
    const auto* l = List(kind, slot, index);
    return l != nullptr ? int32_t(l->size()) : 0;
}
int32_t __wrap__Z20GbCart_ReadListEntryiiiiPv(int32_t kind, int32_t slot, int32_t index, int32_t entry, void* out) {
    const auto* l = List(kind, slot, index);
    if (l == nullptr || entry < 0 || size_t(entry) >= l->size()) {
        return 0;
    }
    std::memcpy(out, &(*l)[size_t(entry)], sizeof(CreatureRecord));
    return 1;
}
int32_t __wrap__Z24GbCart_GetListGroupCountii(int32_t, int32_t) {
    return kBoxes;
}
}

namespace {

// The game heap over a buffer of the benchmark's, with its scratch pool (the list handles).
struct BenchHeap {
    std::vector<uint8_t> memory = std::vector<uint8_t>(4u << 20);
    BenchHeap() {
        Heap_Init(memory.data(), memory.data() + memory.size());
        Heap_CreateScratchPool();
    }
};

void SetFrameShare(benchmark::State& state, double seconds_per_iteration) {
    state.counters["frame_%"] = seconds_per_iteration / kFrameSeconds * 100;
}

double Seconds(std::chrono::steady_clock::time_point from) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
}

// ---- The pool walk ----

MgActor g_actors[1024];
MgActorPool g_pool;
GraphNode g_root;

void Move() {
    MgActor* a = gMgCurrentActor;
    a->model.position.x += a->velocity[0];
    a->model.position.y += a->velocity[1];
}

void MovePlain(MgActor* a) {
    a->model.position.x += a->velocity[0];
    a->model.position.y += a->velocity[1];
}

void BM_ActorPoolWalk1024(benchmark::State& state) {
    GraphNode_InitGroup(nullptr, &g_root);
    MgActorPool_InitWithRoot(&g_root, &g_pool, g_actors, 1024);
    for (int i = 0; i < 1024; i++) {
        MgActor* a = MgActor_Spawn(&g_pool, Move);
        a->velocity[0] = 0.5f;
        a->velocity[1] = -0.25f;
    }
    double ours = 0;
    for (auto _ : state) {
        const auto t = std::chrono::steady_clock::now();
        MgActor_UpdateAll(&g_pool);
        ours += Seconds(t);
        benchmark::ClobberMemory();
    }
    void (*volatile plain)(MgActor*) = MovePlain;
    const auto t = std::chrono::steady_clock::now();
    for (int64_t n = 0; n < int64_t(state.iterations()); n++) {
        for (MgActor& a : g_actors) {
            plain(&a);
        }
        benchmark::ClobberMemory();
    }
    const double peer = Seconds(t);
    const double per = ours / double(state.iterations());
    state.counters["x_plain"] = peer > 0 ? ours / peer : 0;
    SetFrameShare(state, per);
    state.SetItemsProcessed(int64_t(state.iterations()) * 1024);
}
BENCHMARK(BM_ActorPoolWalk1024)->Unit(benchmark::kMicrosecond);

// ---- The sprite list ----

void BM_SpriteList320x240(benchmark::State& state) {
    BenchHeap heap;
    const SpriteImage image{320, 240, 0, 2, 0};
    uint32_t commands = 0;
    double ours = 0;
    for (auto _ : state) {
        Heap_PushRegion(HeapTag("BNCH"));
        const auto t = std::chrono::steady_clock::now();
        Gfx* list = MgSprite_MakeDisplayList(&image, kMgSpriteSegmentAddress);
        ours += Seconds(t);
        benchmark::DoNotOptimize(list);
        if (commands == 0 && list != nullptr) {
            while ((list[commands].w0 >> 24) != 0xDF) {
                commands++;
            }
            commands++;
        }
        Heap_PopRegion(HeapTag("BNCH"));
    }
    std::vector<Gfx> plain(commands);
    const auto t = std::chrono::steady_clock::now();
    for (int64_t n = 0; n < int64_t(state.iterations()); n++) {
        for (uint32_t i = 0; i < commands; i++) {
            plain[i] = {0xE7000000u + i, uint64_t(n)};
        }
        benchmark::ClobberMemory();
    }
    const double peer = Seconds(t);
    state.counters["commands"] = commands;
    state.counters["x_plain"] = peer > 0 ? ours / peer : 0;
    SetFrameShare(state, ours / double(state.iterations()));
}
BENCHMARK(BM_SpriteList320x240)->Unit(benchmark::kMicrosecond);

// ---- The creatures of four cartridges ----

void BM_LoadCreaturesFourCartridges(benchmark::State& state) {
    link_install(&game_link);
    BenchHeap heap;
    FillCartridges();
    for (int k = 0; k < 18; k++) {
        gMgKindSpecies[k] = uint8_t(k + 1);
    }
    static MgContext context;
    double ours = 0;
    for (auto _ : state) {
        for (MgPortSlot& s : context.slots) {
            s.flags = 0;
        }
        const auto t = std::chrono::steady_clock::now();
        MgCtx_LoadCreatures(&context, 15, 1);
        ours += Seconds(t);
        benchmark::DoNotOptimize(context.game_entry[3][11]);
    }
    for (const MgPortSlot& s : context.slots) {
        if ((s.flags & kMgCartInUse) == 0) {
            state.SkipWithError("a cartridge did not load: nothing was searched");
            return;
        }
    }
    // The same searches over the records in memory.
    MgCreatureEntry entry{};
    const auto t = std::chrono::steady_clock::now();
    for (int64_t n = 0; n < int64_t(state.iterations()); n++) {
        for (int s = 0; s < 4; s++) {
            for (int k = 0; k < 18; k++) {
                for (int l = 0; l < 1 + kBoxes; l++) {
                    const auto& list = g_lists[s][l];
                    if (MgCreatureEntry_FindInList(&entry, l == 0 ? 255 : l - 1, list.data(), int32_t(list.size()),
                                                   k + 1) != 0) {
                        break;
                    }
                }
            }
        }
        benchmark::DoNotOptimize(entry);
    }
    const double peer = Seconds(t);
    state.counters["x_in_memory"] = peer > 0 ? ours / peer : 0;
    SetFrameShare(state, ours / double(state.iterations()));
}
BENCHMARK(BM_LoadCreaturesFourCartridges)->Unit(benchmark::kMicrosecond);

// ---- A frame of the physics die ----

void BM_PhysicsDieFrame(benchmark::State& state) {
    static ScreenContext screen{};
    screen.last_frame_retraces = 2;
    gScreenCurrent = &screen;
    gMathDEpsilon = 1e-12;
    gRigidContactFactor = 0.1;
    const double walls[20] = {0, 1, 0, 0, 1, 0, 0, -1500, -1, 0, 0, -1500, 0, 0, 1, -1500, 0, 0, -1, -1500};
    std::memcpy(gMgDieWalls, walls, sizeof walls);
    gMgDieGravity[1] = -2;
    for (int i = 0; i < 18; i++) {
        gMgDiePoints[3 * i + i % 3] = i % 2 == 0 ? 1 : -1;
    }
    static MgPhysDie die;
    const Vec3d cube{500, 500, 500};
    RigidBodyD_SetBox(&die.props, 10, &cube);
    MgPhysDie_Reset(&die);
    for (int i = 0; i < 5; i++) {
        PlaneD_Set(&die.walls[i].plane, walls[4 * i], walls[4 * i + 1], walls[4 * i + 2], walls[4 * i + 3]);
        die.walls[i].restitution = 0.9;
        die.walls[i].friction = i == 0 ? 0.4 : 0;
    }
    double ours = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        if (++frames % 300 == 0) {
            MgPhysDie_Reset(&die);  // a fresh throw now and then, so the die keeps touching walls
        }
        const auto t = std::chrono::steady_clock::now();
        MgPhysDie_Roll(&die, 1);
        ours += Seconds(t);
        benchmark::DoNotOptimize(die.body.position);
    }
    SetFrameShare(state, ours / double(state.iterations()));
    gScreenCurrent = nullptr;
}
BENCHMARK(BM_PhysicsDieFrame)->Unit(benchmark::kMicrosecond);

// ---- A frame of the pages ----

// A root with n image nodes under it, each with the callback and the value i.
UiNode* PageTree(HeapArena* arena, int32_t n, uint64_t callback) {
    UiNode* root = Ui_InitRootNode(arena, nullptr);
    for (int32_t i = 0; i < n && root != nullptr; i++) {
        UiImageNode* image = Ui_InitImageNode(arena, nullptr, 0x4E4F4430u + uint32_t(i), 20 * i, 40, 16, 16, 427, 1,
                                              0, 0, 1, 1);
        if (image == nullptr) {
            break;
        }
        Ui_AddChild(root, &image->head);
        Ui_SetNodeCallback(&image->head, callback, uint64_t(i % 3));
    }
    return root;
}

void BM_PageFrame(benchmark::State& state) {
    link_install(&game_link);
    BenchHeap heap;
    static ScreenContext screen{};
    gScreenCurrent = &screen;
    static MgContext context{};
    context.humans = 0b0101;
    HeapArena* arena = Heap_CreateArena(1u << 20, 0);
    static MgIntroPage page{};
    page.tree = PageTree(arena, 12, 0);
    page.humans = context.humans;
    page.own[1] = 1;
    MgPause_Init(&context);
    gMgPause.trees[0] = PageTree(arena, 3, reinterpret_cast<uint64_t>(&MgPause_CursorCallback));
    gMgPause.flags = 0x80;
    gMgPause.alpha = 160;
    gMgCountdown.count = 2;
    static MgResultBanner banner{};
    banner.current = PageTree(arena, 4, 0);
    banner.stamp = {5, 70, 108, 180, 0, {255, 255, 255, 255}, 0};
    // 128 particles under a scene and a camera, drawn through a display-list node of their draw
    // callback (the effects' layouts have no data in the game's tables), each living the whole run.
    static GraphNode top;
    static SceneNode scene;
    static CameraNode camera;
    static GraphNode particles_root;
    GraphNode_InitGroup(nullptr, &top);
    GraphNode_InitScene(nullptr, &scene, 0);
    Camera_Init(nullptr, &camera, 0, 0, 320, 240);
    Camera_SetPerspective(&camera, 45.0f, 10.0f, 1000.0f);
    Camera_LookAt(&camera, 0, 0, 500, 0, 0, 0, 0);
    GraphNode_InitGroup(nullptr, &particles_root);
    GraphNode_AddChild(&top, &scene.node);
    GraphNode_AddChild(&scene.node, &camera.node);
    GraphNode_AddChild(&camera.node, &particles_root);
    gMgParticleCurve[0] = 3.14159265f;
    static MgParticlePool particles;
    MgParticle_CreatePool(&particles_root, &particles, 128);
    ListNode* particle_node = GraphNode_InitList(arena, nullptr, 5, 0);
    GraphNode_SetCallback(&particle_node->node, reinterpret_cast<uint64_t>(&MgParticle_DrawCallback), 0);
    particles.graph = &particle_node->node;
    for (int i = 0; i < 128; i++) {
        MgActor* a = MgParticle_Spawn(&particles, i % 4, float(i % 16) * 10, float(i / 16) * 10, 0, 1.5f, 1 << 30);
        a->velocity[0] = 0.5f;
    }
    Gfx_AllocDisplayLists(0x40000, 0);
    std::vector<Gfx> buffer(1u << 16);
    uint32_t commands = 0;
    double ours = 0;
    for (auto _ : state) {
        Gfx_SwapDisplayList();
        Gfx* start = gGfxWritePos;
        const auto t = std::chrono::steady_clock::now();
        MgIntro_Draw(&page);
        MgCountdown_DrawDigit(5);
        Scene_NextFrame();
        Scene_DrawRoot(&top);
        MgPause_Draw();
        MgResult_Draw(&banner);
        ours += Seconds(t);
        commands = uint32_t(gGfxWritePos - start);
        benchmark::ClobberMemory();
    }
    MgParticle_RemoveAll(&particles);
    Gfx_FreeDisplayLists();
    const auto t = std::chrono::steady_clock::now();
    for (int64_t n = 0; n < int64_t(state.iterations()); n++) {
        for (uint32_t i = 0; i < commands; i++) {
            buffer[i] = {0xE7000000u + i, uint64_t(n)};
        }
        benchmark::ClobberMemory();
    }
    const double peer = Seconds(t);
    state.counters["commands"] = commands;
    state.counters["x_plain"] = peer > 0 ? ours / peer : 0;
    SetFrameShare(state, ours / double(state.iterations()));
    gScreenCurrent = nullptr;
}
BENCHMARK(BM_PageFrame)->Unit(benchmark::kMicrosecond);

// ---- The second group's play frames ----

// The drop-timing game's whole frame of play (the scene callbacks' share, the stage with its
// objects placed and drawn under its camera, the 2D layer with the tally, the play step) with four computer
// players, each game of three drops started afresh when it ends; beside a plain loop stepping as many
// words of four records.
void NewDropTimingGame(MgContext& context) {
    gFallTimingContext = &context;
    gFallTimingFactor[0] = 1.0f;
    gFallTimingFallConstant[0] = 4.9;
    gFallTimingDropMode[0] = 3;
    gFallTimingModelScale[0] = 1.0f;
    gFallTimingDropCount[0] = 3;
    for (int i = 0; i < 5; i++) {
        gFallTimingDropDelay[i] = 10;
        gFallTimingCpuScoreLimit[i] = 1000;
    }
    for (int i = 0; i < 16; i++) {
        gFallTimingPointsByFrames[i] = 20 - i;
    }
    FallTiming_SetPlayers();
    FallTiming_ResetGame();
    gFallTimingState.state = 1;
    gFallTimingState.phase = -2;
    gFallTimingLocal.lane_shown = 1;
}

struct PlainPlayer {
    int32_t words[38];
};

// Frames of one game's rules and 2D layer on a display list; beside a plain loop stepping as many
// words of four records and writing as many commands.
template <typename Frame>
void PlayFrames(benchmark::State& state, Frame frame) {
    link_install(&game_link);
    BenchHeap heap;
    static ScreenContext screen{};
    gScreenCurrent = &screen;
    Gfx_AllocDisplayLists(0x40000, 0);
    double ours = 0;
    uint32_t commands = 0;
    for (auto _ : state) {
        Gfx_SwapDisplayList();
        Gfx* start = gGfxWritePos;
        const auto t = std::chrono::steady_clock::now();
        frame();
        ours += Seconds(t);
        commands = uint32_t(gGfxWritePos - start);
        benchmark::ClobberMemory();
    }
    Gfx_FreeDisplayLists();
    static PlainPlayer plain[4];
    std::vector<Gfx> buffer(commands + 1);
    const auto t = std::chrono::steady_clock::now();
    for (int64_t n = 0; n < int64_t(state.iterations()); n++) {
        for (PlainPlayer& p : plain) {
            for (int32_t& w : p.words) {
                w += int32_t(n) & 3;
            }
        }
        for (uint32_t i = 0; i < commands; i++) {
            buffer[i] = {0xE7000000u + i, uint64_t(n)};
        }
        benchmark::ClobberMemory();
    }
    const double peer = Seconds(t);
    state.counters["commands"] = commands;
    state.counters["x_plain"] = peer > 0 ? ours / peer : 0;
    SetFrameShare(state, ours / double(state.iterations()));
    gScreenCurrent = nullptr;
}

// The drop-timing stage of the bench: scene, camera (the game's callback), the default object
// root with the creatures, caps, holders, boards, pieces, loser effects and the plate, and the
// effects group with the falling objects and rank marks, each given a model of one group node
// (the falling objects, pieces, caps and holders lose theirs as a drop begins or is reset: the
// bench has no layouts to give them again).
GraphNode* DropTimingStage() {
    static GraphNode top;
    static SceneNode scene;
    static CameraNode camera;
    static GraphNode models[37];
    Scene_InitRoots();
    GraphNode_InitGroup(nullptr, &gFallTimingEffectsGroup);
    FallTiming_AddCreatures();
    GraphNode_InitGroup(nullptr, &top);
    GraphNode_InitScene(nullptr, &scene, 0);
    Camera_Init(nullptr, &camera, 0, 0, 320, 240);
    GraphNode_SetCallback(&camera.node, reinterpret_cast<uint64_t>(&FallTiming_SetCamera), 0);
    GraphNode_AddChild(&top, &scene.node);
    GraphNode_AddChild(&scene.node, &camera.node);
    GraphNode_AddChild(&camera.node, &gSceneRoot1);
    GraphNode_AddChild(&camera.node, &gFallTimingEffectsGroup);
    std::vector<ModelObject*> objects = {&gFallTimingPlateObject};
    for (int i = 0; i < 4; i++) {
        for (ModelObject* o : {&gFallTimingCreatureObjects[i], &gFallTimingCapObjects[i], &gFallTimingHolderObjects[i],
                               &gFallTimingFallerObjects[i], &gFallTimingBoardObjects[i], &gFallTimingPieceObjects[i][0],
                               &gFallTimingPieceObjects[i][1], &gFallTimingRankObjects[i], &gFallTimingLoserObjects[i]}) {
            objects.push_back(o);
        }
    }
    for (size_t n = 0; n < objects.size() && n < std::size(models); n++) {
        GraphNode_InitGroup(nullptr, &models[n]);
        Obj3D_Init(objects[n], 0, -1, &models[n]);
    }
    return &top;
}

void BM_DropTimingPlayFrame(benchmark::State& state) {
    static MgContext context{};
    context.humans = 0;
    context.level = 1;
    NewDropTimingGame(context);
    static GraphNode* stage;
    stage = nullptr;
    PlayFrames(state, [] {
        if (stage == nullptr) {
            stage = DropTimingStage();  // on the bench's heap
        }
        if (gFallTimingState.state != 1) {
            NewDropTimingGame(context);
        }
        Scene_NextFrame();
        FallTiming_UpdateDropTimer();
        FallTiming_StepScene();
        FallTiming_PlaceLaneObjects();
        FallTiming_StepFlights();
        Scene_DrawRoot(stage);
        FallTiming_DrawHud();
        FallTiming_StepPlay();
    });
}
BENCHMARK(BM_DropTimingPlayFrame)->Unit(benchmark::kMicrosecond);

// The lamp-press game's whole frame of play: the board's and the four creatures' steps, the stage
// drawn under its camera (the board, four creatures, press markers, loser and flash effects and
// sixteen lamps, each with a one-node model: the bench has no cartridge layouts), the sixteen lamps'
// steps, the 2D layer and the play step with the computer players' plans; four computer players,
// each game started afresh at its goal.
void NewLampPressGame(MgContext& context) {
    gLampPressContext = &context;
    LampPress_LoadWords();
    LampPress_SetPlayers();
    LampPress_ResetGame();
    gLampPressState.mode = 1;
    gLampPressState.play_shown = 1;
}

// The stage of the bench: scene, camera (the game's callback) and the groups the game's layout
// links, every object given a model of one group node.
GraphNode* LampPressStage() {
    static GraphNode top;
    static SceneNode scene;
    static CameraNode camera;
    static GraphNode models[33];
    Scene_InitRoots();
    LampPress_AddObjects();
    GraphNode_InitGroup(nullptr, &top);
    GraphNode_InitScene(nullptr, &scene, 0);
    Camera_Init(nullptr, &camera, 0, 0, 320, 240);
    Camera_SetPerspective(&camera, 30.0f, 100.0f, 12800.0f);
    GraphNode_SetCallback(&camera.node, reinterpret_cast<uint64_t>(&LampPress_SetCamera), 0);
    GraphNode_AddChild(&top, &scene.node);
    GraphNode_AddChild(&scene.node, &camera.node);
    for (GraphNode* group : {&gLampPressBoardGroup, &gLampPressLoserGroup, &gSceneRoot1, &gLampPressEmptyGroup,
                             &gLampPressLampGroup, &gLampPressFlashGroup}) {
        GraphNode_AddChild(&camera.node, group);
    }
    std::vector<ModelObject*> objects = {&gLampPressBoardObject};
    for (int i = 0; i < 4; i++) {
        for (ModelObject* o : {&gLampPressCreatureObjects[i], &gLampPressMarkerObjects[i], &gLampPressLoserObjects[i],
                               &gLampPressFlashObjects[i]}) {
            objects.push_back(o);
        }
        for (ModelObject& l : gLampPressLampObjects[i]) {
            objects.push_back(&l);
        }
    }
    for (size_t n = 0; n < objects.size() && n < std::size(models); n++) {
        GraphNode_InitGroup(nullptr, &models[n]);
        Obj3D_Init(objects[n], 0, -1, &models[n]);
    }
    return &top;
}

void BM_LampPressPlayFrame(benchmark::State& state) {
    static MgContext context{};
    context.humans = 0;
    context.level = 2;
    NewLampPressGame(context);
    static GraphNode* stage;
    stage = nullptr;
    PlayFrames(state, [] {
        if (stage == nullptr) {
            stage = LampPressStage();  // on the bench's heap
        }
        if (gLampPressState.mode != 1) {
            NewLampPressGame(context);
        }
        Scene_NextFrame();
        LampPress_UpdateBoard();
        for (int i = 0; i < 4; i++) {
            LampPress_UpdatePlayer(i);
        }
        Scene_DrawRoot(stage);
        for (int i = 0; i < 4; i++) {
            for (int k = 0; k < 4; k++) {
                LampPress_UpdateLamp(i, k);
            }
        }
        LampPress_DrawHud();
        LampPress_StepPlay();
    });
}
BENCHMARK(BM_LampPressPlayFrame)->Unit(benchmark::kMicrosecond);

// The item haul's play frame: the players' step with three computer players at level 3 (130 frames
// of look-ahead against three runners), 99 items on the edge, three runners, the pools and the HUD.
void FillItemHaulTables() {
    for (int k = 0; k < 9; k++) {
        gItemHaulKinds[k] = {};
        gItemHaulKinds[k].points = 10 + 5 * k;
        gItemHaulKinds[k].weight = 1 + k % 3;
        gItemHaulKinds[k].mass = float(1 + k % 3);
        gItemHaulKinds[k].width = 1;
        gItemHaulKinds[k].depth = 1;
    }
    for (int r = 0; r < 24; r++) {
        for (int n = 0; n < 4; n++) {
            gItemHaulOrders[4 * r + n] = (n + r) % 4;
        }
    }
    static constexpr float kDirs[9][2] = {{0, -1}, {-1, -1}, {1, -1}, {-1, 0}, {1, 0}, {0, 1}, {-1, 1}, {1, 1}, {0, 0}};
    for (int set = 0; set < 4; set++) {
        for (int k = 0; k < 9; k++) {
            const float sign = set < 2 ? 1.0f : -1.0f;
            gItemHaulCandidates[18 * set + 2 * k] = kDirs[k][0];
            gItemHaulCandidates[18 * set + 2 * k + 1] = sign * kDirs[k][1];
        }
    }
    for (int i = 0; i < 4; i++) {
        gItemHaulPlayerBits[i] = 1 << i;
        gItemHaulContainers[3 * i] = 9.0f * float(-120 + 80 * i);
        gItemHaulContainers[3 * i + 2] = 9.0f * -200;
        gItemHaulLaneZ[i] = gItemHaulLaneTellZ[i] = -100.0f + 66.0f * float(i);
        gItemHaulHudAnchors[2 * i] = 16 + 76 * i;
        gItemHaulHudAnchors[2 * i + 1] = 200;
    }
    for (int n = 0; n < 9; n++) {
        gItemHaulLift[n] = 0.5f;
    }
    for (int n = 0; n < 6; n++) {
        gItemHaulNearMiss[n] = 100;
        gItemHaulStackTop[2 * n + 1] = 12.0f * float(n);
    }
    HaulState t{};
    for (int i = 0; i < 4; i++) {
        t.pos[i] = {-120.0f + 80.0f * float(i), -60.0f};
    }
    t.level = 3;
    t.aiLookAhead = 130;
    std::memcpy(gItemHaulTemplate, &t, sizeof t);
}

// Keeps 99 items on the edge and three runners crossing.
void FillItemHaulField() {
    ItemHaulPools& pools = gItemHaulPools;
    for (int k = 0; pools.items.count < 99 && k < kHaulRecords; k++) {
        HaulItemRecord& rec = gItemHaul.records[k];
        if (rec.live != 0) {
            continue;
        }
        MgActor* a = MgActor_Spawn(&pools.items, ItemHaul_UpdateEdgeItem);
        const float x = -168.0f + 3.4f * float(k % 99);
        a->model.position = {x, 5.5f, 135};
        a->data = &rec;
        rec = {-1, k % 9, int32_t(x) + 170, 0, {x, 0, 135}, 1};
        gHaulState.liveItems += 1;
    }
    for (int n = pools.runners.count; n < 3; n++) {
        MgActor* r = MgActor_Spawn(&pools.runners, ItemHaul_UpdateRunner);
        r->model.position = {n % 2 == 0 ? -270.0f : 270.0f, 0, gItemHaulLaneZ[n] + 5};
        r->velocity[0] = n % 2 == 0 ? 7.0f : -7.0f;
        r->data = reinterpret_cast<void*>(intptr_t(n));
        gItemHaul.runnerLanes[n] = 1;
        gHaulState.runnerCount += 1;
    }
}

void BM_ItemHaulPlayFrame(benchmark::State& state) {
    static MgContext context{};
    context.humans = 1;
    context.level = 3;
    gItemHaulContext = &context;
    FillItemHaulTables();
    gItemHaul = {};
    gItemHaul.is60Hz = 1;
    gItemHaul.fps = 30;
    gItemHaul.reachMargin = 19.35f;
    gItemHaul.bodyMargin = 11.85f;
    MgScene_ResetRoot();
    ItemHaul_InitPools();
    ItemHaul_ResetGame();
    gItemHaul.state = 4;
    PlayFrames(state, [] {
        if (gHaulState.framesLeft < 200 || gItemHaul.state != 4) {
            ItemHaul_ResetGame();
            gItemHaul.state = 4;
        }
        FillItemHaulField();
        ItemHaul_StepPlay();
        ItemHaul_DrawHud();
    });
}
BENCHMARK(BM_ItemHaulPlayFrame)->Unit(benchmark::kMicrosecond);

// The lane race's whole frame of play (the four computer runners' updates with their steering and
// collision scans, the scene drawn with the floors' tiles and the traps' frames in their callbacks,
// the play step with ranks and spawning) with all 240 course objects live: an object that passes
// behind the runners comes back ahead.
void NewLaneRace(MgContext& context) {
    gLaneRaceContext = &context;
    gLaneRaceWorldScale[0] = 2.0f;
    gLaneRaceForwardSpeed[0] = 0.15f;
    gLaneRaceSideSpeed[0] = 0.05f;
    gLaneRaceScrollFactor[0] = 1.0f;
    gLaneRaceAutoScroll[0] = 1;
    gLaneRaceSpeedMode[0] = 1;
    gLaneRaceFinishLap[0] = 1000;
    gLaneRaceRankStep[0] = 0.5f;
    for (int k = 0; k < 12; k++) {
        gLaneRaceSizes[2 * k] = 1.5f;
        gLaneRaceSizes[2 * k + 1] = 1.0f;
    }
    LaneRace_LoadWords();
    LaneRace_SetPlayers();
    LaneRace_ResetRace();
    for (int k = 0; k < 4; k++) {
        gLaneRaceRunnerObjects[k].x = gLaneRace.lane_centre[k];
        gLaneRaceRunnerObjects[k].model = 206;
        gLaneRaceRunners[k].segments = 20;
        for (int i = 0; i < 60; i++) {
            gLaneRaceCourse[k][i] = {-1, (i % 3 == 0) ? 10 : (i % 3 == 1 ? 0 : 11), 10, i};
            LaneRaceObject& o = gLaneRaceCourseObjects[k][i];
            o.x = gLaneRaceRunners[k].lane_left + 12.0f * float(2 + (i * 7) % 16);
            o.z = -250.0f + 25.0f * float(i);
            o.model = gLaneRaceCourse[k][i].kind;
        }
    }
    gLaneRaceState.state = 1;
}

// The lane race's stage on the bench: scene, camera (the game's callback) and a link to the default
// object root, as the window's scene layout has them; every graph the window's layouts and model
// files give is a model of the bench's own, a group over list nodes of one flat quad (the floors'
// list nodes have no list: their callback draws them). The game hooks its callbacks and adds its
// scene objects and actors. The bench has no sprite files: the sprite callbacks bind no picture and
// the floors load no block.
struct LaneRaceBenchGraph {
    GraphNode group;
    ListNode lists[2];
};

GraphNode* LaneRaceBenchGraphOf(LaneRaceBenchGraph& g, const Gfx* list, int32_t lists = 1) {
    GraphNode_InitGroup(nullptr, &g.group);
    for (int32_t i = 0; i < lists; i++) {
        GraphNode_InitList(nullptr, &g.lists[i], 1, reinterpret_cast<uint64_t>(list));
        GraphNode_AddChild(&g.group, &g.lists[i].node);
    }
    return &g.group;
}

GraphNode* LaneRaceStage() {
    static GfxVertex vertices[4] = {{-40, 0, -40, 0, 0, 0, 200, 100, 40, 255},
                                    {40, 0, -40, 0, 0, 0, 200, 100, 40, 255},
                                    {40, 0, 40, 0, 0, 0, 200, 100, 40, 255},
                                    {-40, 0, 40, 0, 0, 0, 200, 100, 40, 255}};
    static Gfx quad[3] = {{0x01004008u, reinterpret_cast<uint64_t>(vertices)}, {0x06000204u, 0x00000406u},
                          {0xDF000000u, 0}};
    static LaneRaceBenchGraph graphs[40];
    static GraphNode top;
    static SceneNode scene;
    static CameraNode camera;
    static LinkNode objects;
    Scene_InitRoots();
    MgScene_ResetRoot();
    LaneRaceScene& g = gLaneRaceScene;
    g = {};
    int32_t n = 0;
    for (GraphNode** graph : {&g.backdrop, &g.effect, &g.shadow, &g.rival, &g.flag}) {
        *graph = LaneRaceBenchGraphOf(graphs[n++], quad);
    }
    g.marker = LaneRaceBenchGraphOf(graphs[n++], quad, 2);
    for (GraphNode*& kind : g.kinds) {
        kind = LaneRaceBenchGraphOf(graphs[n++], quad);
    }
    for (GraphNode*& gate : g.gates) {
        gate = LaneRaceBenchGraphOf(graphs[n++], quad);
    }
    for (int32_t k = 0; k < 4; k++) {
        g.runners[k] = LaneRaceBenchGraphOf(graphs[n++], quad);
        g.floors[k] = LaneRaceBenchGraphOf(graphs[n++], nullptr);
    }
    GraphNode_InitGroup(nullptr, &top);
    GraphNode_InitScene(nullptr, &scene, 0);
    Camera_Init(nullptr, &camera, 0, 0, 320, 240);
    GraphNode_InitLink(nullptr, &objects, &gSceneRoot1);
    GraphNode_AddChild(&top, &scene.node);
    GraphNode_AddChild(&scene.node, &camera.node);
    GraphNode_AddChild(&camera.node, &objects.node);
    g.root = &top;
    LaneRace_HookScene();
    LaneRace_AddSceneObjects();
    return &top;
}

void BM_LaneRacePlayFrame(benchmark::State& state) {
    static MgContext context{};
    context.humans = 0;
    context.level = 2;
    NewLaneRace(context);
    static GraphNode* stage;
    stage = nullptr;
    PlayFrames(state, [] {
        if (stage == nullptr) {
            stage = LaneRaceStage();  // on the bench's heap
        }
        Scene_NextFrame();
        for (int k = 0; k < 4; k++) {
            LaneRace_UpdateRunner(k);
            for (int i = 0; i < 60; i++) {
                LaneRaceEntry& e = gLaneRaceCourse[k][i];
                if (e.kind < 0) {
                    e.kind = e.pending_kind = i % 3 == 0 ? 10 : (i % 3 == 1 ? 0 : 11);
                    gLaneRaceCourseObjects[k][i].z = 1200.0f;
                }
            }
        }
        LaneRace_SyncScene();
        LaneRace_DrawSceneRoot();
        LaneRace_UpdatePlay();
        gLaneRaceState.state = 1;
    });
    LaneRace_EndScene();
}
BENCHMARK(BM_LaneRacePlayFrame)->Unit(benchmark::kMicrosecond);

// The drop catch's rules over a whole frame of play (the four computer players' updates with their
// scans, the fall, catches and landings) with all 160 falling objects live, and the scene's models
// taking the objects: an object that lands comes back at the top.
void NewDropCatch(MgContext& context) {
    gDropCatchContext = &context;
    gDropCatchFactor[0] = 1.0f;
    gDropCatchObjectScale[0] = 0.17f;
    gDropCatchBasicInterval[0] = 1.0f;
    gDropCatchPlayerHeight[0] = -100;
    gDropCatchCatchRange[0] = 30;
    gDropCatchTimeStep[0] = 0.1f;
    gDropCatchFallMode[0] = 1;
    gDropCatchPatternMode[0] = 1;
    gDropCatchInterpolation[0] = 1;
    gDropCatchStunTime[0] = 60;
    gDropCatchCautionScale[0] = 10.0f;
    gDropCatchAvoidRate[0] = 50;
    DropCatch_LoadWords();
    DropCatch_SetPlayers();
    DropCatch_SetUnits();
    DropCatch_ResetGame();
    gDropCatchRemaining[0] = 50;
    gDropCatch.pattern = 0;
    for (int p = 0; p < 4; p++) {
        gDropCatchPlayerObjects[p].model = kDropCatchCreature;
        gDropCatchPlayerObjects[p].x = float(16 * p - 24) * gDropCatch.unit;
    }
    gDropCatch.state = 1;
    static GraphNode graphs[8];
    gDropCatchScene = {nullptr, &graphs[0], &graphs[1], &graphs[2], &graphs[3],
                       {&graphs[4], &graphs[5], &graphs[6], &graphs[7]}, {}};
    gDropCatchModels = {};
}

void BM_DropCatchPlayFrame(benchmark::State& state) {
    static MgContext context{};
    context.humans = 0;
    context.level = 2;
    NewDropCatch(context);
    PlayFrames(state, [] {
        for (int p = 0; p < 4; p++) {
            for (int i = 0; i < 40; i++) {
                DropCatchFalling& f = gDropCatchFalling[p][i];
                if (f.kind == -1) {
                    f = {0, i % 7 == 0 ? 1 : 0, 1 + i % 3, 550, 0, {}, 1, float(i % 20), 10.0f};
                    gDropCatchFallingObjects[p][i].model = kDropCatchGood;
                }
            }
            DropCatch_TickAnimation(gDropCatchPlayerObjects[p]);
            DropCatch_UpdatePlayer(p);
        }
        DropCatch_UpdatePlay();
        DropCatch_SyncScene();
        gDropCatch.state = 1;
    });
}
BENCHMARK(BM_DropCatchPlayFrame)->Unit(benchmark::kMicrosecond);

// The parade counting game's counting frame with its parade at full size (40 creatures and their
// shadows: 80 actors walking), four computer players and the twelve digit plates: placed on their
// platforms' points and drawn by the scene under the game's camera (the bench has no sprite
// banks, so a plate's callback stops once it has chosen its digit and found no picture).
GraphNode g_parade_root;

int32_t ParadeDigitCallback(int32_t event, GraphNode*) {
    return ParadeCount_DrawDigit(event);
}

int32_t ParadeCameraCallback(int32_t event, GraphNode* node) {
    return ParadeCount_UpdateCamera(event, reinterpret_cast<CameraNode*>(node));
}

// The scene, its camera, the parade's root and the twelve plates, each with a display-list node
// of its own whose callback draws its digit; the platforms' digit points set by hand (no platform
// is drawn to set them).
GraphNode* ParadeStage() {
    static GraphNode top;
    static SceneNode scene;
    static CameraNode camera;
    static ListNode plates[kParadeDigitPlates];
    GraphNode_InitGroup(nullptr, &top);
    GraphNode_InitScene(nullptr, &scene, 0);
    Camera_Init(nullptr, &camera, 0, 0, 320, 240);
    GraphNode_SetCallback(&camera.node, reinterpret_cast<uint64_t>(&ParadeCameraCallback), 0);
    GraphNode_AddChild(&top, &scene.node);
    GraphNode_AddChild(&scene.node, &camera.node);
    GraphNode_AddChild(&camera.node, &g_parade_root);
    static constexpr float kCamera[4] = {900, 0.35f, 40, 45};
    std::memcpy(gParadeCamera, kCamera, sizeof kCamera);
    for (int32_t p = 0; p < 4; p++) {
        ModelObject& platform = gParadePlatforms[p];
        platform.position = {-157.5f + 105.0f * float(p), 10, 0};
        platform.attach_count = 4;
        for (int16_t k = 0; k < 4; k++) {
            platform.attach[k] = {k, {platform.position.x + 20.0f * float(k - 1), 22, 42}};
        }
    }
    MgActorPool_InitWithRoot(&g_parade_root, &gParadeDigitPool, gParadeDigitActors, kParadeDigitPlates);
    for (int32_t a = 0; a < kParadeDigitPlates; a++) {
        GraphNode_InitList(nullptr, &plates[a], 1, 0);
        GraphNode_SetCallback(&plates[a].node, reinterpret_cast<uint64_t>(&ParadeDigitCallback), 0);
        gParadeScene.digits[a] = &plates[a].node;
        ParadeCount_SpawnDigitPlate(a);
    }
    return &top;
}

void NewParade() {
    if (gParadePool.slots == nullptr) {
        GraphNode_InitGroup(nullptr, &g_parade_root);
        MgActorPool_InitWithRoot(&g_parade_root, &gParadePool, gParadeActors, kParadeActors);
    }
    MgActor_DespawnAll(&gParadePool);
    gParadeRound = {};
    gParadeState.state_frame = 0;
    gParadeRound.count = 40;
    for (int32_t i = 0; i < 40; i++) {
        gParadeRound.creature[i] = {float(1400 + 25 * i), float(10 * i), 0, i % 3, i};
        ParadeCount_SpawnCreature(i);
    }
    for (int32_t p = 0; p < 4; p++) {
        gParadeRound.computer_target[p] = 40;
        gParadeRound.computer_divisor[p] = 3;
    }
    gParadeRun.state = 6;
}

void BM_ParadeCountingFrame(benchmark::State& state) {
    static MgContext context{};
    context.humans = 0;
    context.level = 2;
    gParadeContext = &context;
    for (ParadeKindParams& k : gParadeKindParams) {
        k = {1.0f, 0, 0, 4, 0, 0, 0, 0, 0};
    }
    gParade.is_60hz = 1;
    ParadeCount_InitPlayers();
    gParadeState = {};
    gParadeState.level = 2;
    gParadeState.digit_mode = 1;
    NewParade();
    static GraphNode* stage;
    stage = ParadeStage();
    PlayFrames(state, [] {
        if (gParadeRound.live_actors < kParadeActors || gParadeRun.state != 6) {
            NewParade();
        }
        ParadeCount_StepCounting();
        ParadeCount_UpdateSceneActors();
        Scene_NextFrame();
        Scene_DrawRoot(stage);
    });
    MgActorPool_ReleaseFrom(&g_parade_root, &gParadeDigitPool);
    ParadeCount_ForgetScene();
}
BENCHMARK(BM_ParadeCountingFrame)->Unit(benchmark::kMicrosecond);

// The box dash's effects and displays: the dash's puffs (99), the smoke (33) and blast (10) pools
// kept full and stepped, the puffs under a camera as the stage draws them (the bench has no layouts:
// no puff pictures), then the displays with the final count running and every player's five icons
// with numbers.
GraphNode* BoxDashStage() {
    static GraphNode top;
    static SceneNode scene;
    static CameraNode camera;
    GraphNode_InitGroup(nullptr, &top);
    GraphNode_InitScene(nullptr, &scene, 0);
    Camera_Init(nullptr, &camera, 0, 0, 320, 240);
    GraphNode_SetCallback(&camera.node, reinterpret_cast<uint64_t>(&BoxDash_CameraCallback), 0);
    GraphNode_AddChild(&top, &scene.node);
    GraphNode_AddChild(&scene.node, &camera.node);
    GraphNode_AddChild(&camera.node, &gSceneRoot1);
    // The puffs under the first scene root, on slots and records of the bench's own (the pool's
    // set-up pairs them so).
    static MgActor slots[99];
    static MgPuff records[99];
    MgActorPool_InitWithRoot(&gSceneRoot1, &gBoxDashPuffs.actors, slots, 99);
    for (int32_t i = 0; i < 99; i++) {
        records[i] = {};
        records[i].pool = &gBoxDashPuffs;
        slots[i].data = &records[i];
    }
    gBoxDashPuffs.records = records;
    return &top;
}

void BM_BoxDashFrame(benchmark::State& state) {
    static MgContext context{};
    context.humans = 1;
    gBoxDash = {};
    gBoxDash.context = &context;
    gBoxDash.state = 8;
    gBoxDashGame = {};
    gBoxDashCameraWords[0] = 500.0f;
    gBoxDashCameraWords[1] = 0.9f;
    gBoxDashCameraWords[3] = 40.0f;
    gBoxDashCameraWords[4] = 9.0f;
    gBoxDashCameraWords[5] = 1.0f;
    BoxDashGame& g = gBoxDashGame;
    g.tally_running = 1;
    g.tally_done = 1;
    g.winner[1] = 1;
    for (int32_t p = 0; p < 4; p++) {
        g.shown_score[p] = 1500 * (p + 1);
        g.icon_count[p] = 5;
        g.pos[p] = {100.0f - 50.0f * float(p), 30.0f * float(p)};
        for (int32_t i = 0; i < 5; i++) {
            g.icon_kind[p][i] = i % 3;
            g.icon_number[p][i] = i == 4 ? 12 : 0;
        }
    }
    Scene_InitRoots();
    BoxDash_InitEffects();  // under the first scene root
    static GraphNode* stage;
    stage = BoxDashStage();
    PlayFrames(state, [] {
        for (int32_t p = 0; gBoxDashPuffs.actors.count < 99; p = (p + 1) & 3) {
            if (BoxDash_SpawnDashPuff(p) == nullptr) {
                break;
            }
        }
        while (gBoxDashSmoke.count < 33) {
            BoxDash_SpawnSmoke(0, 35, 0, 255);
        }
        while (gBoxDashBlasts.count < 10) {
            BoxDash_SpawnBlast(1);
        }
        Scene_NextFrame();
        Scene_DrawRoot(stage);
        BoxDash_UpdateEffects();
        BoxDash_DrawHud();
    });
    MgActorPool_ReleaseFrom(&gSceneRoot1, &gBoxDashPuffs.actors);
    gBoxDashPuffs = {};
    BoxDash_EndEffects();
}
BENCHMARK(BM_BoxDashFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

// Models benchmark: one model's animation step (AnimStack_Push and AnimStack_EvalJoint over 40
// joints, sampled and keyframed channels) in ns per joint; Geo_BuildGraph of a 300-command
// layout, native and big-endian; and on the booted kernel a 60 KiB model from its request to the
// installed reply, beside Rom_Read of the same bytes (x_rom_read: loader time over read time);
// SoftBody_Step of a 10-vertex mesh, one portrait render,
// and Scene_DrawRoot of a battle-like scene (two skinned 41-joint models with materials and
// shadows under three lights, particles and a soft-body mesh) in us and commands per frame.
#include <algorithm>
#include <iterator>
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "../tests/effect_model.h"
#include "fragments/model_library/model_library.h"
#include "models/portraits.h"
#include "models/soft_body.h"
#include "game_link.h"
#include "kernel/boot.h"
#include "kernel/game_os.h"
#include "kernel/heap.h"
#include "kernel/rom.h"
#include "graphics/display_list.h"
#include "models/render_layers.h"
#include "models/scene_draw.h"
#include "models/animation.h"
#include "models/geo.h"
#include "models/model_loader.h"
#include "host/address/address.h"
#include "host/address/link_tables.h"
#include "host/runtime/cart_rom.h"
#include "host/runtime/cont.h"
#include "game_testing/bench_boot.h"
#include "game_testing/game_thread_jobs.h"
#include "testing/BenchSmoke.h"

namespace {

constexpr int kJoints = 40;
constexpr uint32_t kModelSize = 60 * 1024;
constexpr uint32_t kArchive = 0x300000;

void Put16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}
void Put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; i++) {
        p[i] = uint8_t(v >> (24 - 8 * i));
    }
}

// An animation of 40 joints in a blob slot (big-endian, as curves arrive): sampled channels
// over 60 frames, or keyframed ones with four keys each.
struct Animation {
    alignas(16) std::vector<uint8_t> bytes = std::vector<uint8_t>(0x10000, 0);
    ModelObject object{};

    explicit Animation(bool keyed) {
        const uint32_t base = vblob_alloc(bytes.data(), uint32_t(bytes.size()), 0);
        uint8_t* h = bytes.data();
        Put16(h, keyed ? kAnimKeyframed : 0);
        Put16(h + 8, 3 * kJoints);
        Put16(h + 10, 60);
        Put32(h + 12, base + 0x100);
        Put32(h + 16, base + 0x1000);
        Put32(h + 20, base + 0x4000);
        Put32(h + 24, base + 0x8000);
        for (int c = 0; c < 3 * kJoints; c++) {
            uint8_t* r = h + 0x100 + 10 * c;
            const uint8_t count = keyed ? 4 : 60;
            r[0] = count;
            r[1] = count;
            r[2] = count;
            const uint16_t at = keyed ? uint16_t(12 * c) : uint16_t(60 * c);
            Put16(r + 4, at);
            Put16(r + 6, at);
            Put16(r + 8, at);
        }
        for (uint32_t i = 0x1000; i < 0xC000; i += 2) {
            Put16(h + i, uint16_t((i * 7) & 0x3FF));
        }
        if (keyed) {
            for (int c = 0; c < 3 * kJoints; c++) {
                for (int k = 0; k < 4; k++) {
                    for (uint32_t array : {0x1000u, 0x4000u, 0x8000u}) {
                        Put16(h + array + 2 * (12 * c + 3 * k), uint16_t(k * 20));
                    }
                }
            }
        }
        object.anim.id = -1;
        Anim_Start(&object, 0, reinterpret_cast<uint64_t>(h), 0x10000);
    }
};

void BM_AnimationStep(benchmark::State& state) {
    Animation animation(state.range(0) != 0);
    int tick = 0;
    float t[3], s[3];
    uint16_t r[3];
    for (auto _ : state) {
        AnimStack_Reset();
        AnimStack_Push(&animation.object.anim, ++tick, 1);
        for (int j = 0; j < kJoints; j++) {
            AnimStack_EvalJoint(t, r, s, 3 * j);
        }
        AnimStack_Pop();
        benchmark::DoNotOptimize(t);
    }
    state.counters["ns_per_joint"] =
        benchmark::Counter(double(kJoints) * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_AnimationStep)->Arg(0)->Arg(1)->ArgName("keyframed");

// 300 commands: groups, transforms, joints and lists at levels that open and close.
std::vector<uint32_t> Layout300() {
    std::vector<uint32_t> w;
    for (int i = 0; i < 60; i++) {
        w.insert(w.end(), {0x09000000, 0x05000000, 0x1B000000, 0x0005000A, 0x00140001, 0x00020003});
        w.insert(w.end(), {0x1D000100, 0x00010002, 0x00030004, 0x00050006, 0x10000, 0x10000, 0x10000});
        w.insert(w.end(), {0x22010000, 0x06000000, 0x06000000});
    }
    w.push_back(0x01000000);
    return w;
}

void BM_GeoBuild(benchmark::State& state) {
    // The host-order layout lives in static storage: the heap may hand out memory that an earlier
    // boot in this process registered as console data, and the walk would then read the layout
    // byte-swapped.
    static uint32_t native[961];
    static const bool filled = [] {
        const std::vector<uint32_t> words = Layout300();
        std::copy(words.begin(), words.end(), native);
        return words.size() == std::size(native);
    }();
    if (!filled) {
        state.SkipWithError("the layout does not fill its storage");
        return;
    }
    static std::vector<uint32_t> swapped = [] {
        std::vector<uint32_t> s(std::begin(native), std::end(native));
        for (uint32_t& v : s) {
            v = __builtin_bswap32(v);
        }
        return s;
    }();
    static uint32_t window = vblob_alloc(swapped.data(), uint32_t(swapped.size() * 4), 0);
    std::vector<uint8_t> memory(1 << 20);
    const uint64_t layout = state.range(0) ? window : reinterpret_cast<uint64_t>(native);
    for (auto _ : state) {
        HeapArena* arena = Heap_InitArena(memory.data(), uint32_t(memory.size()));
        benchmark::DoNotOptimize(Geo_BuildGraph(arena, layout));
    }
}
BENCHMARK(BM_GeoBuild)->Arg(0)->Arg(1)->ArgName("big_endian");

using GameTesting::RunOnGame;
using GameTesting::Seconds;


// A model file of 60 KiB: a fragment image whose descriptor names one one-node layout.
std::vector<uint8_t> ModelFile() {
    std::vector<uint8_t> f(kModelSize, 0x5A);
    std::memset(f.data(), 0, 0x100);
    const uint32_t w = 0x84800000;
    Put32(f.data(), 0x08000000u | (((w + 0x20) >> 2) & 0x03FFFFFFu));
    std::memcpy(f.data() + 8, "FRAGMENT", 8);
    Put32(f.data() + 20, kModelSize - 16);
    Put32(f.data() + 28, kModelSize);
    Put32(f.data() + 0x20, 0x3C020000u | ((w + 0x40) >> 16));
    Put32(f.data() + 0x24, 0x24420000u | ((w + 0x40) & 0xFFFF));
    Put32(f.data() + 0x28, 0x03E00008u);
    f[0x43] = 1;
    Put32(f.data() + 0x48, w + 0x60);
    Put32(f.data() + 0x60, w + 0x80);
    Put32(f.data() + 0x80, 0x09000000);
    Put32(f.data() + 0x84, 0x01000000);
    std::memset(f.data() + kModelSize - 16, 0, 16);
    Put32(f.data() + kModelSize - 16, 2);
    Put32(f.data() + kModelSize - 12, (2u << 24) | 0x48);
    Put32(f.data() + kModelSize - 8, (2u << 24) | 0x60);
    return f;
}

// A chain of ten vertices whose first is rigid and the others hang free from it in one body
// part, with eight triangles.
void SetTenVertexMesh(ModelsTesting::EffectModel& m) {
    using ModelsTesting::Role;
    Role(3, 10) = 1;  // rigid
    Role(7, 11) = 1;  // free
    Role(0, 11) = 1;  // the free ones after the rigid one
    Role(1, 10) = Role(1, 11) = 1;
    std::vector<Vec3f> vertices;
    std::vector<uint16_t> triangles, groups;
    std::vector<std::vector<uint16_t>> adjacency(10);
    for (uint16_t i = 0; i < 10; i++) {
        vertices.push_back({float(10 * i), float((i & 1) * 10), 0});
        groups.push_back(i == 0 ? 10 : 11);
        if (i > 0) {
            adjacency[i - 1].push_back(i);
            adjacency[i].push_back(uint16_t(i - 1));
        }
        if (i >= 2) {
            triangles.insert(triangles.end(), {uint16_t(i - 2), uint16_t(i - 1), i});
        }
    }
    for (float& f : SoftBodyLagFactors) {
        f = 0.5f;
    }
    m.SetMesh(3, vertices, triangles, adjacency, groups);
}

// root > scene > camera > perspective layers > three lights, ambient and two models; each model
// an object with a shadow over a skeleton of a root joint and four limbs of ten joints, every
// joint drawing one skinned list through a material, with a particle emitter (model 92's three
// particles) and a soft-body mesh.
struct BattleScene {
    std::vector<uint8_t> memory = std::vector<uint8_t>(1u << 20, 0);
    Gfx list[1] = {{0xDF000000u, 0}};
    GraphNode* root = nullptr;
    // Both models' effect table: model 92's particles and one 10-vertex soft-body mesh.
    ModelsTesting::EffectModel effects;
    uint32_t parameters[10] = {0, 0, 1, 2, 3, 4, 5, 6, 7, 8};

    BattleScene() {
        effects.Install(92);
        SetTenVertexMesh(effects);
        HeapArena* arena = Heap_InitArena(memory.data(), uint32_t(memory.size()));
        root = GraphNode_InitGroup(arena, nullptr);
        SceneNode* scene = GraphNode_InitScene(arena, nullptr, 0);
        CameraNode* camera = Camera_Init(arena, nullptr, 0, 0, 320, 240);
        Camera_SetPerspective(camera, 45.0f, 10.0f, 5000.0f);
        camera->eye = {0, 200, 800};
        camera->up = {0, 1, 0};
        GraphNode* layers = GraphNode_InitPerspLayers(arena, nullptr, 0);
        GraphNode_AddChild(root, &scene->node);
        GraphNode_AddChild(&scene->node, &camera->node);
        GraphNode_AddChild(&camera->node, layers);
        for (int i = 0; i < 3; i++) {
            GraphNode_AddChild(layers, &GraphNode_InitLight(arena, nullptr, 0x1000 * i, 0x2000 * i, 200, 200, 200, 255)->node);
        }
        GraphNode_AddChild(layers, &GraphNode_InitAmbient(arena, nullptr, 60, 60, 60)->node);
        const Vec3s zero = {0, 0, 0};
        const Vec3f one = {1, 1, 1};
        const Vec3s step = {0, 20, 0};
        const Vec3s turn = {0x100, 0x200, 0};
        for (int m = 0; m < 2; m++) {
            const Vec3f at = {m == 0 ? -200.0f : 200.0f, 0, 0};
            ModelObject* object = GraphNode_InitObject(arena, nullptr, -1, &at, &zero, &one);
            object->scene_id = 10;
            object->fade = 255;
            object->tint = 0xFFFFFFFFu;
            object->node.option = 0x40;
            GraphNode_AddChild(layers, &object->node);
            GraphNode_AddChild(&object->node, &GraphNode_InitShadow(arena, nullptr, 0, 100, 0, 0, 0, 0, 100, 0, 0, 0, 0, 255)->node);
            SkeletonNode* skeleton = GraphNode_InitSkeleton(arena, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0);
            GraphNode_AddChild(&object->node, &skeleton->node);
            object->model = 92;
            node_set_model_image(&skeleton->node, effects.bytes);
            for (GraphCallback effect : {ModelLib_CbParticles, ModelLib_CbEffectMesh}) {
                ListNode* n = GraphNode_InitList(arena, nullptr, 1, 0);
                n->node.callback = effect;
                n->node.callback_value = reinterpret_cast<uint64_t>(parameters);
                GraphNode_AddChild(&skeleton->node, &n->node);
            }
            int index = 0;
            JointNode* body = GraphNode_InitJoint(arena, nullptr, index++, 0, -1, &step, &turn, &one);
            GraphNode_AddChild(&skeleton->node, &body->node);
            for (int limb = 0; limb < 4; limb++) {
                GraphNode* parent = &body->node;
                for (int j = 0; j < 10; j++) {
                    JointNode* joint = GraphNode_InitJoint(arena, nullptr, index, 0, -1, &step, &turn, &one);
                    MaterialNode* material = GraphNode_InitMaterial(arena, nullptr, 2, -1, 0, -1, -1, 255, 200, 100, 255);
                    SkinnedListNode* skin = GraphNode_InitSkinnedList(arena, nullptr, 1, reinterpret_cast<uint64_t>(list), index);
                    GraphNode_AddChild(parent, &joint->node);
                    GraphNode_AddChild(&joint->node, &material->node);
                    GraphNode_AddChild(&material->node, &skin->node);
                    parent = &joint->node;
                    index++;
                }
            }
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    setenv("PORT_SPEED", "max", 1);
    std::vector<uint8_t> image(0x480000, 0);
    const std::vector<uint8_t> model = ModelFile();
    // The ROM table names archive 6 at kArchive: two copies of the model file.
    Put32(image.data() + 0x437720 + 4 * 6, kArchive);
    Put16(image.data() + kArchive + 2, 56);
    Put32(image.data() + kArchive + 12, 2);
    for (uint32_t i = 0; i < 2; i++) {
        const uint32_t at = 48 + i * kModelSize;
        Put32(image.data() + kArchive + 16 + 16 * i, at);
        Put32(image.data() + kArchive + 20 + 16 * i, kModelSize);
        std::memcpy(image.data() + kArchive + at, model.data(), kModelSize);
    }
    if (!GameTesting::BootBenchOnImage(image, "models")) {
        return 1;
    }

    static ModelLoader* loader;
    static std::vector<uint8_t> destination(kModelSize);
    static int model_number = 0;
    RunOnGame([] {
        RomTable_Load();
        ModelLoader_StartThread();
        Heap_PushRegion(HeapTag("BNCH"));
        ModelLoader_Init();
        loader = ModelLoader_Create(kLoaderModels | kLoaderDouble);
    });
    static const int reps = Testing::BenchAmount(200, 2);
    const double load_s = Seconds([] {
        RunOnGame([] {
            ModelLoader_RequestModel(loader, model_number ^= 1, 0);
            ModelLoader_WaitModel(loader);
        });
    }, reps);
    const double read_s = Seconds([] {
        RunOnGame([] { Rom_Read(destination.data(), kArchive + 48, kArchive + 48 + kModelSize, 0); });
    }, reps);
    if (loader->model == nullptr) {
        std::fprintf(stderr, "the model did not load\n");
        return 1;
    }
    std::printf("60 KiB model, request to installed reply: %.1f us; Rom_Read of its bytes: %.1f us; x_rom_read %.2f; "
                "%.1f %% of a 16.7 ms frame\n",
                load_s * 1e6, read_s * 1e6, load_s / read_s, load_s / 0.0167 * 100.0);

    static double draw_s = 0;
    static uint32_t commands = 0;
    RunOnGame([] {
        static BattleScene battle;
        Gfx_AllocDisplayLists(0x40000, 0);
        gRenderMaterial.fade = 255;
        const int frames = Testing::BenchAmount(2000, 2);
        draw_s = Seconds([] {
            Gfx_SwapDisplayList();
            Gfx* start = gGfxWritePos;
            gGameFrameNumber++;  // the effects advance every frame
            Scene_NextFrame();
            Scene_DrawRoot(battle.root);
            commands = uint32_t(gGfxWritePos - start);
        }, frames);
    });
    std::printf("Scene_DrawRoot of a battle-like scene (particles and a soft-body mesh included): %.1f us, %u commands "
                "per frame; %.1f %% of a 16.7 ms frame\n",
                draw_s * 1e6, commands, draw_s / 0.0167 * 100.0);

    // SoftBody_Step of the 10-vertex mesh (springs included), set up once.
    static double step_s = 0;
    RunOnGame([] {
        static ModelsTesting::EffectModel single;
        single.Install(5);
        SetTenVertexMesh(single);
        MtxF identity;
        Mtx_Identity(identity);
        SoftBody_Setup(single.Mesh(), gSoftBodyAccumulators, identity, SoftBodyMeshDefinition, identity);
        static MtxF moving;
        Mtx_Identity(moving);
        step_s = Seconds([] {
            moving[3][1] += 0.5f;
            SoftBody_Step(single.Mesh(), moving);
        }, Testing::BenchAmount(100000, 2));
    });
    std::printf("SoftBody_Step of a 10-vertex mesh: %.2f us; %.3f %% of a 16.7 ms frame\n", step_s * 1e6,
                step_s / 0.0167 * 100.0);

    // One portrait of 64 x 64: the object posed, the scene drawn twice into the slot's image.
    static double portrait_s = 0;
    static uint32_t portrait_commands = 0;
    RunOnGame([] {
        const uint32_t layout[] = {0x09000000, 0x05000000, 0x0B00001E, 0, (64u << 16) | 64, 0, 0, 0,
                                   0x05000000, 0x0D000000, 0x05000000, 0x0F000000, 0x05000000,
                                   0x1F000000, 0, 0, 0, (100u << 16) | 100, 100u << 16,
                                   0x06000000, 0x06000000, 0x06000000, 0x06000000, 0x01000000};
        std::copy(std::begin(layout), std::end(layout), PortraitGeoLayout);
        PortraitSet* set = Portrait_Create(loader, 1, 64, 64);
        // The layout has no capture callback here (its console address is the game's): take the object.
        GraphNode* n = set != nullptr && set->root != nullptr ? set->root->first_child : nullptr;
        while (n != nullptr && n->kind != kNodeObject) {
            n = n->first_child;
        }
        set->object = reinterpret_cast<ModelObject*>(n);
        Portrait_SetSpecies(set, 0, 1);
        static PortraitSet* s_set;
        s_set = set;
        portrait_s = Seconds([] {
            Gfx_SwapDisplayList();
            Gfx* start = gGfxWritePos;
            Portrait_Render(s_set, 0);
            portrait_commands = uint32_t(gGfxWritePos - start);
        }, Testing::BenchAmount(2000, 2));
    });
    std::printf("One portrait render (64 x 64): %.1f us, %u commands; %.1f %% of a 16.7 ms frame\n", portrait_s * 1e6,
                portrait_commands, portrait_s / 0.0167 * 100.0);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::fflush(stdout);
    _exit(0);
}

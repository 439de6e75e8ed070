// Screens benchmark: the match screen's eight sparkle trails at full length stepped and drawn once
// a frame (2,040 texture rectangles: each trail's oldest point is faded out), and a menu frame of
// the menu library's pieces (50 framed windows, 10 nine-cell bars, 5 move windows without their
// text, which needs the text printer), and the cup select's frame with the whole wipe and the
// division cards in strips, and a frame of the move relearn scene's creature phase (the follow
// camera's step, the creature's model, the scrolling background and an open caption box), in microseconds and commands per frame and as a share of a
// 16.7 ms frame, beside a plain loop writing as many commands into the same list (x_plain: ours
// over the plain loop's time, both in this run). Without sprite files the library's textures are
// not loaded; every piece's commands are written. The match screen's heaviest after-battle frame
// is timed in match_board_bench.cpp.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "fragments/cup_select/cup_select.h"
#include "fragments/match_screen/bench/screens_bench_boot.h"
#include "fragments/match_screen/match_screen.h"
#include "fragments/menu_library/menu_library.h"
#include "fragments/move_relearn_scene/relearn_scene.h"
#include "fragments/move_relearn_scene/scene_models.h"
#include "models/model_loader.h"
#include "models/scene_graph.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/vectors.h"
#include "game_testing/frame_bench.h"
#include "game_testing/game_thread_jobs.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "graphics/sprite.h"

namespace {

constexpr int kSparkle = 8;  // the sparkle image's width and height

// Eight full trails that stand still (velocity 0), so that every frame does the same work.
void FillTrails() {
    for (int i = 0; i < 5120; i++) {
        SineTable[i] = float(i % 4096) / 4096.0f;
    }
    gMatchTrailVelocity[0] = 0.0f;
    gMatchTrailVelocity[1] = 0.0f;
    gMatchTrailStartX = 320.0f;
    MatchTrailState* s = MatchScreen_Trails();
    std::memset(s, 0, sizeof *s);
    s->flags = 1;
    s->steps = 32;
    for (MatchTrail& t : s->trails) {
        t.head = -1;
    }
    for (int i = 0; i < 32; i++) {
        MatchScreen_StepTrails();
    }
}

struct List {
    std::vector<Gfx> commands = std::vector<Gfx>(16384);
    uint16_t pixels[4] = {};
    GfxImage image{0, 2, 640, 480, pixels, nullptr};
    Gfx* start = commands.data();
    void Begin() {
        gGfxWritePos = start;
        Gfx_SetColorImage(&gGfxWritePos, &image);
        gGfxWritePos = start;
    }
    size_t Count() const { return size_t(gGfxWritePos - start); }
};

using GameTesting::ReportAgainstPlain;
using GameTesting::WritePlainCommands;

void PlainFrame(List& list, size_t count) {
    WritePlainCommands(list.start, count);
    gGfxWritePos = list.start + count;
}

// Times frame() once a benchmark step, then the plain loop over as many commands, and reports both.
template <typename Frame>
void TimeAgainstPlain(benchmark::State& state, List& list, Frame frame) {
    size_t commands = 0;
    int64_t frames = 0;
    const auto ours_start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        list.Begin();
        frame();
        commands = list.Count();
        benchmark::DoNotOptimize(list.commands.data());
        benchmark::ClobberMemory();
        frames++;
    }
    const double ours_us =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - ours_start).count() / double(frames);
    const auto plain_start = std::chrono::steady_clock::now();
    for (int64_t i = 0; i < frames; i++) {
        PlainFrame(list, commands);
        benchmark::DoNotOptimize(list.commands.data());
        benchmark::ClobberMemory();
    }
    const double plain_us =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - plain_start).count() / double(frames);
    ReportAgainstPlain(state, commands, ours_us, plain_us);
}

void BM_MatchTrailsFrame(benchmark::State& state) {
    FillTrails();
    List list;
    TimeAgainstPlain(state, list, [] {
        MatchScreen_StepTrails();
        MatchScreen_DrawTrailRects(kSparkle, kSparkle);
    });
}
BENCHMARK(BM_MatchTrailsFrame)->Unit(benchmark::kMicrosecond);

void BM_MenuWindowsFrame(benchmark::State& state) {
    const uint8_t fill[3] = {40, 60, 120};
    std::memcpy(gMenuWindowFill, fill, sizeof fill);
    List list;
    TimeAgainstPlain(state, list, [] {
        for (int i = 0; i < 50; i++) {
            MenuLib_DrawFilledWindow(-40 + 13 * i, 20 + 8 * i, 120, 80);
        }
        for (int i = 0; i < 10; i++) {
            MenuLib_DrawCellBar9(100, 20 + 44 * i, uint16_t(0x155 << (i & 1)), 9);
        }
        for (int i = 0; i < 5; i++) {
            MenuLib_DrawMoveInfoWindow(20 + 60 * i, 300, 302, 120, 0);
        }
    });
}
BENCHMARK(BM_MenuWindowsFrame)->Unit(benchmark::kMicrosecond);

// A 16-bit sprite of flat texels with its header, as the sprite files hold it.
std::vector<uint8_t> CupSprite(uint16_t width, uint16_t height) {
    std::vector<uint8_t> b(8 + size_t(width) * height * 2, 0xFF);
    const SpriteImage header{width, height, 0, 2, 0};
    std::memcpy(b.data(), &header, sizeof header);
    return b;
}

// The cup select's heaviest frame on the booted kernel with fragment19 loaded: the wipe with all
// 300 tiles translucent (each loaded and drawn in the second pass), and the four division cards
// with their labels and the cursor, each sprite in its strips of quads (a 96 x 64 face in two, a
// label in one, the cursor in three), against a plain loop writing as many commands.
void BM_CupSelectFrame(benchmark::State& state) {
    if (!ScreensBench::Boot()) {
        state.SkipWithError("no boot");
        return;
    }
    static WipeState wipe;
    static std::vector<uint8_t> picture(kWipeTiles * kWipeTileBytes);
    static std::vector<uint8_t> face = CupSprite(96, 64), label = CupSprite(64, 16), cursor = CupSprite(120, 84);
    static size_t commands = 0;
    static double ours_us = 0, plain_us = 0;
    GameTesting::RunOnGame([] {
        Heap_PushRegion(HeapTag("CUPB"));
        Frag_LoadImage(kLinkRange_fragment19);
        Gfx_AllocDisplayLists(0x40000, 0);
        CupSelect_StartWipe(&wipe, kWipeReveal);
        for (WipeTile& tile : wipe.tiles) {
            tile.opacity = 0.5f;
        }
    });
    constexpr int kFrames = 200;
    for (auto _ : state) {
        GameTesting::RunOnGame([] {
            static uint16_t pixels[4];
            static GfxImage image{0, 2, 640, 480, pixels, nullptr};
            const uint8_t colour[3] = {200, 100, 50};
            const auto t0 = std::chrono::steady_clock::now();
            Gfx* start = nullptr;
            for (int i = 0; i < kFrames; i++) {
                Gfx_SwapDisplayList();
                Gfx_SwapDisplayList();
                start = gGfxWritePos;
                Gfx_SetColorImage(&gGfxWritePos, &image);
                gGfxWritePos = start;
                CupSelect_DrawWipe(&wipe, picture.data(), uint32_t(picture.size()));
                MenuLib_SetScreenOrtho();
                for (int c = 0; c < 4; c++) {
                    const int x = 92 + 120 * c;
                    CupSelect_DrawSpriteQuads(x, 228, 1.0f, reinterpret_cast<SpriteImage*>(face.data()), colour,
                                              colour, 255, 0x82305C20);
                    CupSelect_DrawSpriteQuads(x + 16, 235, 1.0f, reinterpret_cast<SpriteImage*>(label.data()),
                                              colour, colour, 255, 0x82305C20);
                }
                CupSelect_DrawSpriteQuads(80, 218, 1.1f, reinterpret_cast<SpriteImage*>(cursor.data()), colour,
                                          colour, 128, 0x82305C40);
                commands = size_t(gGfxWritePos - start);
                benchmark::ClobberMemory();
            }
            const auto t1 = std::chrono::steady_clock::now();
            ours_us = std::chrono::duration<double, std::micro>(t1 - t0).count() / kFrames;
            plain_us = GameTesting::MicrosPerRun(kFrames, [start] { WritePlainCommands(start, commands); });
        });
    }
    GameTesting::RunOnGame([] {
        Gfx_FreeDisplayLists();
        Heap_PopRegion(HeapTag("CUPB"));
    });
    ReportAgainstPlain(state, commands, ours_us, plain_us);
}
BENCHMARK(BM_CupSelectFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

// A frame of the move relearn scene's creature phase on the booted kernel with fragment57 and its
// synthetic tables: the scene set up as its entry does (species 1's model through the loader
// thread), then each frame the camera's step (its callback, run by the scene's drawing), the
// creature and the scrolling background drawn, and an open caption box; against a plain loop
// writing as many commands.
void BM_RelearnSceneFrame(benchmark::State& state) {
    if (!ScreensBench::Boot()) {
        state.SkipWithError("no boot");
        return;
    }
    static size_t commands = 0;
    static double ours_us = 0, plain_us = 0;
    GameTesting::RunOnGame([] {
        static bool loader_started = false;
        if (!loader_started) {
            ModelLoader_StartThread();  // the bench's boot has no model loader thread of its own
            loader_started = true;
        }
        Heap_PushRegion(HeapTag("RLSB"));
        Frag_LoadImage(kLinkRange_fragment57);
        Gfx_AllocDisplayLists(0x40000, 0);
        for (uint16_t file : {78, 356, 311}) {
            Sprite_LoadFile(file);
        }
        RelearnScene& s = gRelearnScene;
        s = {};
        RelearnScene_Begin(&s, 60, nullptr);
        RelearnScene_InitScene(&s);
        RelearnScene_Step(&s, 1);
        s.phase = 4;
        s.background = true;
        s.first_frame = true;
        RelearnScene_LoadCreature(&s);
        s.creature->node.flags |= kNodeActive;
        RelearnScene_StartCaption(&s, 5);
        for (int i = 0; i < 30; i++) {
            RelearnScene_StepCaption(&s);
        }
    });
    constexpr int kFrames = 200;
    for (auto _ : state) {
        GameTesting::RunOnGame([] {
            static uint16_t pixels[4];
            static GfxImage image{0, 2, 320, 240, pixels, nullptr};
            const auto t0 = std::chrono::steady_clock::now();
            Gfx* start = nullptr;
            for (int i = 0; i < kFrames; i++) {
                Gfx_SwapDisplayList();
                Gfx_SwapDisplayList();
                start = gGfxWritePos;
                Gfx_SetColorImage(&gGfxWritePos, &image);
                gGfxWritePos = start;
                RelearnScene_DrawFrame(gRelearnScene, 0);
                commands = size_t(gGfxWritePos - start);
                benchmark::ClobberMemory();
            }
            const auto t1 = std::chrono::steady_clock::now();
            ours_us = std::chrono::duration<double, std::micro>(t1 - t0).count() / kFrames;
            plain_us = GameTesting::MicrosPerRun(kFrames, [start] { WritePlainCommands(start, commands); });
        });
    }
    GameTesting::RunOnGame([] {
        Gfx_FreeDisplayLists();
        Heap_PopRegion(HeapTag("RLSB"));
    });
    ReportAgainstPlain(state, commands, ours_us, plain_us);
}
BENCHMARK(BM_RelearnSceneFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();

// The interpreter on a heavy synthetic frame, on the null rendering API: 500 matrices, 500 lit
// vertex loads of 32 vertices, 4,000 triangles, 200 combiner and 200 other-mode changes, in lists
// nested two calls deep. Reports the time per frame and per command.

#include <benchmark/benchmark.h>

#include <cmath>
#include <deque>

#include "fast/DryWalks.h"
#include "fast/Interpreter.h"
#include "testing/FakeWindowBackend.h"
#include "testing/GfxListBuilder.h"
#include "testing/RenderingApiFakes.h"

namespace {

using namespace Fast;
using Testing::ConsoleMatrix;
using Testing::ConsoleVertex;
using Testing::GfxList;

struct Light {
    uint8_t col[3], kc, colc[3], kl;
    int8_t dir[3];
    uint8_t pad[5];
};

struct HeavyFrame {
    std::vector<ConsoleMatrix> matrices;
    std::vector<ConsoleVertex> vertices;
    Light lights[3];
    ConsoleMatrix projection;
    std::deque<GfxList> lists;  // stable addresses
    GfxList top;
    size_t commands = 0;

    HeavyFrame() {
        const float p[4][4] = {{1.2f, 0, 0, 0}, {0, 1.6f, 0, 0}, {0, 0, -1.01f, -1}, {0, 0, -20, 0}};
        projection = ConsoleMatrix::FromFloats(p);
        for (int i = 0; i < 500; i++) {
            const float a = 0.01f * i;
            const float m[4][4] = {{std::cos(a), 0, -std::sin(a), 0}, {0, 1, 0, 0}, {std::sin(a), 0, std::cos(a), 0},
                                   {static_cast<float>(i % 7), 2, -300, 1}};
            matrices.push_back(ConsoleMatrix::FromFloats(m));
        }
        for (int i = 0; i < 500 * 32; i++) {
            const int8_t n = static_cast<int8_t>((i * 37) % 255 - 127);
            vertices.push_back({static_cast<int16_t>(i % 200 - 100), static_cast<int16_t>((i * 7) % 150 - 75),
                                static_cast<int16_t>((i * 13) % 90 - 45), 0, static_cast<int16_t>(i % 64 * 32),
                                static_cast<int16_t>(i % 32 * 32),
                                {static_cast<uint8_t>(n), static_cast<uint8_t>(127 - (i % 50)), 40, 255}});
        }
        lights[0] = {{200, 180, 160}, 0, {200, 180, 160}, 0, {40, 80, 60}, {}};
        lights[1] = {{30, 60, 90}, 0, {30, 60, 90}, 0, {-90, 10, 20}, {}};
        lights[2] = {{40, 40, 40}, 0, {40, 40, 40}, 0, {0, 0, 0}, {}};

        // 20 groups, each called through an outer list: 25 matrices and loads with 8 triangles
        // each (200), 10 combiner and 10 other-mode changes.
        const uint32_t combiners[2][4] = {{1, 15, 4, 7}, {3, 15, 4, 7}};
        const uint32_t alpha[4] = {1, 7, 4, 7};
        int matrix = 0, load = 0;
        for (int g = 0; g < 20; g++) {
            GfxList& inner = lists.emplace_back();
            for (int i = 0; i < 25; i++) {
                inner.Matrix(&matrices[matrix++], G_MTX_LOAD_F3DEX2 | G_MTX_PUSH_F3DEX2);
                inner.Vertices(&vertices[32 * load++], 32, 0);
                for (int t = 0; t < 4; t++) {
                    const uint32_t b = 4 * t;
                    inner.Op(G_TRI2, (b * 2) << 16 | ((b + 1) * 2) << 8 | (b + 2) * 2,
                             ((b + 1) * 2) << 16 | ((b + 3) * 2) << 8 | (b + 2) * 2);
                }
                if (i % 5 == 0) {
                    inner.Combine(combiners[(g + i) % 2], alpha, combiners[(g + i) % 2], alpha);
                    inner.Combine(combiners[(g + i + 1) % 2], alpha, combiners[(g + i + 1) % 2], alpha);
                    inner.OtherModeL(3, 29, 0x00442078u + static_cast<uint32_t>(i));
                    inner.OtherModeH(20, 2, (i % 2) << 20);
                }
                inner.PopMatrix(1);
            }
            inner.End();
            GfxList& outer = lists.emplace_back();
            outer.Call(inner.data()).End();
        }
        top.Matrix(&projection, G_MTX_LOAD_F3DEX2 | G_MTX_PROJECTION_F3DEX2);
        top.GeometryMode(0, G_LIGHTING | 0x4).NumLights(2).Light(0, &lights[0]).Light(1, &lights[1]).Light(2, &lights[2]);
        top.Texture(0xFFFF, 0xFFFF, 0, true);
        for (size_t i = 1; i < lists.size(); i += 2) {
            top.Call(lists[i].data());
        }
        top.End();
        for (const GfxList& l : lists) {
            commands += l.size();
        }
        commands += top.size();
    }
};

void BM_HeavyFrame(benchmark::State& state) {
    Testing::NullRenderingAPI api;
    Testing::FakeWindowBackend window;
    window.log.enabled = false;
    Interpreter interp;
    interp.Init(&window, &api, "Bench", false, 1920, 1080, 0, 0);
    HeavyFrame frame;
    for (auto _ : state) {
        interp.BeginFrame();
        interp.Run(frame.top.data());
        interp.EndFrame();
    }
    state.counters["commands"] = static_cast<double>(frame.commands);
    state.counters["per_command"] = benchmark::Counter(static_cast<double>(frame.commands),
                                                       benchmark::Counter::kIsIterationInvariantRate |
                                                           benchmark::Counter::kInvert);
}
BENCHMARK(BM_HeavyFrame)->Unit(benchmark::kMillisecond);

// The dry walks over the heavy frame: the pre-pass, the repaint analysis (its cache defeated by
// a changing other mode), both together (what a frame adds before it is drawn; the budget is
// 10 % of a 16.7 ms frame), the 2D interpolation's prepare walk, and one snapshot round of two
// in-between pictures.
struct WalkBench {
    Testing::NullRenderingAPI api;
    Testing::FakeWindowBackend window;
    Interpreter interp;
    HeavyFrame frame;
    WalkBench() {
        window.log.enabled = false;
        interp.Init(&window, &api, "Bench", false, 1920, 1080, 0, 0);
        gfx_dry_walks_reset_for_tests();
    }
};

void BM_WalkPrePass(benchmark::State& state) {
    WalkBench b;
    for (auto _ : state) {
        benchmark::DoNotOptimize(b.interp.MustDrawDisplayList(b.frame.top.data()));
    }
}
BENCHMARK(BM_WalkPrePass)->Unit(benchmark::kMicrosecond);

void BM_WalkRepaint(benchmark::State& state) {
    WalkBench b;
    uint32_t n = 0;
    for (auto _ : state) {
        b.interp.rdp->other_mode_l = n++;
        benchmark::DoNotOptimize(gfx_repaint_covered(&b.interp, b.frame.top.data()));
    }
}
BENCHMARK(BM_WalkRepaint)->Unit(benchmark::kMicrosecond);

void BM_WalkPrePassAndRepaint(benchmark::State& state) {
    WalkBench b;
    uint32_t n = 0;
    for (auto _ : state) {
        b.interp.rdp->other_mode_l = n++;
        benchmark::DoNotOptimize(b.interp.MustDrawDisplayList(b.frame.top.data()));
        benchmark::DoNotOptimize(gfx_repaint_covered(&b.interp, b.frame.top.data()));
    }
    // Per-iteration time as a percentage of a 16.7 ms frame.
    state.counters["pct_of_frame"] = benchmark::Counter(0.0167 / 100.0, benchmark::Counter::kIsIterationInvariantRate |
                                                                            benchmark::Counter::kInvert);
}
BENCHMARK(BM_WalkPrePassAndRepaint)->Unit(benchmark::kMicrosecond);

void BM_WalkInterp2dPrepare(benchmark::State& state) {
    WalkBench b;
    // One recorded rectangle, so that the prepare walk has something to match against.
    gfx_interp2d_begin_run(1.0f);
    int32_t ulx = 0, uly = 0, lrx = 64, lry = 64;
    gfx_interp2d_adjust_rect(1.0f, RectKey{}, &ulx, &uly, &lrx, &lry);
    for (auto _ : state) {
        gfx_interp_2d_prepare(&b.interp, b.frame.top.data());
    }
}
BENCHMARK(BM_WalkInterp2dPrepare)->Unit(benchmark::kMicrosecond);

void BM_SnapshotRound(benchmark::State& state) {
    WalkBench b;
    for (auto _ : state) {
        gfx_interp_snapshot_begin(&b.interp, false);
        gfx_interp_snapshot_restore_start(&b.interp);
        gfx_interp_snapshot_restore_start(&b.interp);
        gfx_interp_snapshot_end(&b.interp);
    }
}
BENCHMARK(BM_SnapshotRound)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// The command loop alone: 4,000 commands that only store state, in 20 nested lists.
void BM_DispatchOnly(benchmark::State& state) {
    Testing::NullRenderingAPI api;
    Testing::FakeWindowBackend window;
    window.log.enabled = false;
    Interpreter interp;
    interp.Init(&window, &api, "Bench", false, 1920, 1080, 0, 0);
    std::deque<GfxList> lists;
    GfxList top;
    for (int g = 0; g < 20; g++) {
        GfxList& inner = lists.emplace_back();
        for (int i = 0; i < 199; i++) {
            inner.EnvColor(static_cast<uint32_t>(i));
        }
        inner.End();
        top.Call(inner.data());
    }
    top.End();
    const double commands = 20 * 200 + 21;
    for (auto _ : state) {
        interp.BeginFrame();
        interp.Run(top.data());
        interp.EndFrame();
    }
    state.counters["per_command"] =
        benchmark::Counter(commands, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DispatchOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

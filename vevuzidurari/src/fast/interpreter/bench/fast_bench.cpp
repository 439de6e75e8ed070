// The interpreter on the null rendering API. BM_HeavyFrame: 500 matrices, 500 lit vertex loads of
// 32 vertices, 4,000 triangles, 200 combiner and 200 other-mode changes, in lists nested two calls
// deep; time per frame and per command. BM_FullFrame: the same with 200 texture loads (half of them
// cache hits, half new content), 100 combiner changes and 200 texture rectangles; the frame is to
// stay well under a tenth of a 16.7 ms frame. BM_FullFrameVsHeavyFrame prints the full frame's
// ratio to the heavy one (its plain peer). BM_ImportMiss64x64: texture cache misses of 64 x 64
// RGBA16 texels (load, hash, conversion, upload); BM_ImportMissVsPlainConversion prints their ratio
// to a plain conversion loop of the same texels.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <deque>

#include "fast/DryWalks.h"
#include "fast/Interpreter.h"
#include "testing/FakeWindowBackend.h"
#include "testing/GfxListBuilder.h"
#include "testing/HeavyFrame.h"
#include "testing/RenderingApiFakes.h"

namespace {

using namespace Fast;
using Testing::ConsoleMatrix;
using Testing::ConsoleVertex;
using Testing::GfxList;

using Testing::HeavyFrame;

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

// The heavy frame as the frame loop draws it: the pre-pass, then the run, whose output is wider
// than 4:3 so that it starts with the repaint analysis. The budget is 10 % of a 16.7 ms frame.
void BM_HeavyFrameWithPrePass(benchmark::State& state) {
    WalkBench b;
    for (auto _ : state) {
        benchmark::DoNotOptimize(b.interp.MustDrawDisplayList(b.frame.top.data()));
        b.interp.BeginFrame();
        b.interp.Run(b.frame.top.data());
        b.interp.EndFrame();
    }
    state.counters["pct_of_frame"] = benchmark::Counter(0.0167 / 100.0, benchmark::Counter::kIsIterationInvariantRate |
                                                                            benchmark::Counter::kInvert);
}
BENCHMARK(BM_HeavyFrameWithPrePass)->Unit(benchmark::kMillisecond);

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

namespace {

// The full frame: the heavy frame's matrices, lit vertex loads and 4,000 triangles, with 200
// texture loads of 32 x 32 RGBA16 texels (100 of them the same every frame, so cache hits, 100
// with new content every frame), 100 combiner changes, 200 other-mode changes (the filter
// alternating between point and bilinear) and 200 texture rectangles. The rendering API reports two colour inputs and texture 0 for every program.
struct FullFrame : Testing::HeavyFrameRecords {
    int16_t viewport[8] = {640, 480, 511, 0, 640, 480, 511, 0};
    std::vector<std::vector<uint8_t>> textures;  // 200 images of 32 x 32 RGBA16 texels
    std::deque<GfxList> lists;
    GfxList top;
    uint16_t generation = 0;

    static constexpr int kTextures = 200;
    static bool Changing(int k) { return k % 2 == 1; }  // half of them get new content every frame

    FullFrame() {
        for (int k = 0; k < kTextures; k++) {
            std::vector<uint8_t>& t = textures.emplace_back(32 * 32 * 2);
            for (size_t i = 0; i < t.size(); i++) t[i] = static_cast<uint8_t>(i * 7 + k * 131);
        }

        // 20 groups of 25 matrices and loads with 8 triangles each; per group 10 texture loads,
        // 5 combiner and 10 other-mode changes and 10 texture rectangles.
        const uint32_t combiners[2][4] = {{1, 15, 4, 7}, {1, 15, 3, 7}};  // TEXEL0 x SHADE, TEXEL0 x PRIM
        const uint32_t alpha[4] = {1, 7, 4, 7};
        int matrix = 0, load = 0, texture = 0;
        for (int g = 0; g < 20; g++) {
            GfxList& inner = lists.emplace_back();
            for (int i = 0; i < 25; i++) {
                inner.Matrix(&matrices[matrix++], G_MTX_LOAD_F3DEX2 | G_MTX_PUSH_F3DEX2);
                inner.Vertices(&vertices[32 * load++], 32, 0);
                if (i % 5 == 0) {
                    inner.Combine(combiners[(g + i / 5) % 2], alpha, combiners[(g + i / 5) % 2], alpha);
                    inner.OtherModeL(3, 29, 0x00442078u + static_cast<uint32_t>(i));
                    inner.OtherModeH(12, 2, (i % 2) << 13);  // point or bilinear
                }
                if (i % 5 < 2) {  // 10 of the 25
                    inner.SetTextureImage(0, 2, 1, GfxList::Ptr(textures[texture++].data()));
                    inner.SetTile(7, 0, 2, 0, 0).LoadBlock(7, 32 * 32 - 1, 256);
                    inner.SetTile(0, 0, 2, 8, 0, 0, 0, 5, 0, 5).SetTileSize(0, 0, 0, 31 * 4, 31 * 4);
                }
                for (int t = 0; t < 4; t++) {
                    const uint32_t b = 4 * t;
                    inner.Op(G_TRI2, (b * 2) << 16 | ((b + 1) * 2) << 8 | (b + 2) * 2,
                             ((b + 1) * 2) << 16 | ((b + 3) * 2) << 8 | (b + 2) * 2);
                }
                if (i % 5 < 2) {
                    const uint32_t x = 4 * (16 + 24 * (i % 12)), y = 4 * (16 + 20 * (g % 10));
                    inner.TexRect(0, x, y, x + 4 * 16, y + 4 * 16, 0, 0, 1 << 10, 1 << 10);
                }
                inner.PopMatrix(1);
            }
            inner.End();
        }
        top.Scissor(0, 0, 320 * 4, 240 * 4).MoveMem(G_MV_VIEWPORT, 0, viewport);
        top.Matrix(&projection, G_MTX_LOAD_F3DEX2 | G_MTX_PROJECTION_F3DEX2);
        top.GeometryMode(0, G_LIGHTING | 0x4).NumLights(2).Light(0, &lights[0]).Light(1, &lights[1]).Light(2, &lights[2]);
        top.Texture(0xFFFF, 0xFFFF, 0, true);
        for (GfxList& l : lists) {
            top.Call(l.data());
        }
        top.End();
    }
    // New content for the changing half, as a game animating its textures would make.
    void NextGeneration() {
        generation++;
        for (int k = 0; k < kTextures; k++) {
            if (Changing(k)) {
                textures[k][0] = static_cast<uint8_t>(generation >> 8);
                textures[k][1] = static_cast<uint8_t>(generation);
            }
        }
    }
};

struct FullFrameRig {
    Testing::NullRenderingAPI api;
    Testing::FakeWindowBackend window;
    Interpreter interp;
    FullFrame frame;

    FullFrameRig() {
        window.log.enabled = false;
        api.programInputs = 2;
        api.programTextures[0] = true;
        interp.Init(&window, &api, "Bench", false, 1920, 1080, 0, 0);
    }
    void Frame() {
        frame.NextGeneration();
        interp.BeginFrame();
        interp.Run(frame.top.data());
        interp.EndFrame();
    }
};

void BM_FullFrame(benchmark::State& state) {
    FullFrameRig rig;
    const size_t triangles = rig.api.trianglesDrawn, uploads = rig.api.uploads;
    uint64_t frames = 0;
    for (auto _ : state) {
        rig.Frame();
        frames++;
    }
    state.counters["triangles"] = static_cast<double>(rig.api.trianglesDrawn - triangles) / static_cast<double>(frames);
    state.counters["uploads"] = static_cast<double>(rig.api.uploads - uploads) / static_cast<double>(frames);
}
BENCHMARK(BM_FullFrame)->Unit(benchmark::kMillisecond);

// The full frame against the heavy frame without its textures and rectangles (the plain peer):
// what the texture loads, imports and rectangles add.
void BM_FullFrameVsHeavyFrame(benchmark::State& state) {
    FullFrameRig rig;
    Testing::NullRenderingAPI plainApi;
    Testing::FakeWindowBackend plainWindow;
    plainWindow.log.enabled = false;
    Interpreter plain;
    plain.Init(&plainWindow, &plainApi, "Bench", false, 1920, 1080, 0, 0);
    HeavyFrame heavy;
    auto time = [](auto&& f) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 50; i++) f();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    double full = 0, peer = 0;
    for (auto _ : state) {
        full += time([&] { rig.Frame(); });
        peer += time([&] {
            plain.BeginFrame();
            plain.Run(heavy.top.data());
            plain.EndFrame();
        });
    }
    state.counters["full_ms"] = full * 1e3 / (50.0 * static_cast<double>(state.iterations()));
    state.counters["heavy_ms"] = peer * 1e3 / (50.0 * static_cast<double>(state.iterations()));
    state.counters["full_over_heavy"] = full / peer;
}
BENCHMARK(BM_FullFrameVsHeavyFrame)->Iterations(5)->Unit(benchmark::kMillisecond);

// Cache misses of 64 x 64 RGBA16 textures: the load into TMEM, the hash, the conversion and the
// upload (point sampled, so no alpha bleed), against the plain conversion of the same texels.
struct MissRig {
    Testing::NullRenderingAPI api;
    Testing::FakeWindowBackend window;
    Interpreter interp;
    std::vector<uint8_t> texels = std::vector<uint8_t>(64 * 64 * 2);
    uint16_t generation = 0;

    MissRig() {
        window.log.enabled = false;
        interp.Init(&window, &api, "Bench", false, 640, 480, 0, 0);
        for (size_t i = 0; i < texels.size(); i++) texels[i] = static_cast<uint8_t>(i * 13);
        interp.SetTile(0, 0, 2, 16, 0, 0, 2, 0, 0, 2, 0, 0);
        interp.SetTileSize(0, 0, 0, 63 * 4, 63 * 4);
    }
    void Miss() {
        generation++;
        texels[0] = static_cast<uint8_t>(generation >> 8);
        texels[1] = static_cast<uint8_t>(generation);
        interp.SetTextureImage(0, 2, 1, 0, RawTextureInfo{}, texels.data());
        interp.LoadBlock(0, 0, 0, 64 * 64 - 1, 128);
        interp.ImportTexture(0, 0, false);
    }
};

void PlainConversion(const uint8_t* in, uint8_t* out, size_t texels) {
    for (size_t i = 0; i < texels; i++) {
        const uint16_t c = static_cast<uint16_t>(in[2 * i] << 8 | in[2 * i + 1]);
        out[4 * i] = static_cast<uint8_t>(((c >> 11) & 0x1F) * 255 / 31);
        out[4 * i + 1] = static_cast<uint8_t>(((c >> 6) & 0x1F) * 255 / 31);
        out[4 * i + 2] = static_cast<uint8_t>(((c >> 1) & 0x1F) * 255 / 31);
        out[4 * i + 3] = (c & 1) ? 255 : 0;
    }
}

void BM_ImportMiss64x64(benchmark::State& state) {
    MissRig rig;
    for (auto _ : state) {
        rig.Miss();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(rig.texels.size()));
}
BENCHMARK(BM_ImportMiss64x64)->Unit(benchmark::kMicrosecond);

void BM_ImportMissVsPlainConversion(benchmark::State& state) {
    MissRig rig;
    std::vector<uint8_t> out(64 * 64 * 4);
    auto time = [](auto&& f) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 2000; i++) f();
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    double import = 0, plain = 0;
    for (auto _ : state) {
        import += time([&] { rig.Miss(); });
        plain += time([&] {
            rig.texels[0]++;
            PlainConversion(rig.texels.data(), out.data(), 64 * 64);
            benchmark::DoNotOptimize(out.data());
        });
    }
    state.counters["import_us"] = import * 1e6 / (2000.0 * static_cast<double>(state.iterations()));
    state.counters["plain_us"] = plain * 1e6 / (2000.0 * static_cast<double>(state.iterations()));
    state.counters["import_over_plain"] = import / plain;
}
BENCHMARK(BM_ImportMissVsPlainConversion)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace


// The interpreter on the null rendering API. BM_HeavyFrame: 500 matrices, 500 lit vertex loads of
// 32 vertices, 4,000 triangles, 200 combiner and 200 other-mode changes, in lists nested two calls
// deep; time per frame and per command. BM_FullFrame: the same with 200 texture loads (half of them
// cache hits, half new content), 100 combiner changes and 200 texture rectangles; the frame is to
// stay well under a tenth of a 16.7 ms frame. BM_FullFrameVsHeavyFrame prints the full frame's
// ratio to the heavy one (its plain peer). BM_ImportMiss64x64: texture cache misses of 64 x 64
// RGBA16 texels (load, hash, conversion, upload); BM_ImportMissVsPlainConversion prints their ratio
// to a plain conversion loop of the same texels. BM_Walk* time the dry walks (fast/DryWalks.h) over
// the heavy frame's lists (the content digest and the placing of its draws among them),
// BM_SnapshotRound a snapshot of in-between pictures taken and put back,
// and BM_HeavyFrameWithPrePass the heavy frame as the frame loop draws it, pre-pass first, with its
// share of a 16.7 ms frame as pct_of_frame.
//
// On OpenGL (under a display: xvfb-run -a ...): BM_HeavyFrameVsPlainPeer runs the heavy frame
// against a plain peer that does the same vertex transforms and lighting in a scalar loop and
// submits the same triangles straight to OpenGL in batches, in alternating rounds, and prints the
// ratios of the processor time of the whole process (the software driver's threads too): on the
// null rendering API against the peer without submission (x_peer_null), and on OpenGL against the
// peer with it (x_peer_gl), at 320 x 240, 640 x 480, 1440 x 1080 and 2880 x 2160 with 1 sample
// and at 1440 x 1080 with 4. BM_HeavyFrameVsItsReplay runs it against a plain loop of its own
// recorded draws (the same triangles, textures and programs). BM_EmptyListOnOpenGL
// times a frame whose list draws nothing, drawn and (again_cpu_ms) shown again.
//
// Wall times on a shared machine swing by up to 2 x: to compare two builds of the interpreter,
// count their instructions under callgrind instead. The interpreter reads display lists only
// through host pointers (4 GiB and above), so keep valgrind's and malloc's memory up there (one
// command, then the annotation):
//
//     GLIBC_TUNABLES=glibc.malloc.mmap_threshold=0 valgrind --tool=callgrind --aspace-minaddr=0x200000000
//         build/vevuzidurari/src/fast/interpreter/fast_bench --benchmark_filter=BM_FullFrameVsHeavyFrame
//     callgrind_annotate callgrind.out.<pid>

#include <benchmark/benchmark.h>

#include <GL/glew.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

#include "fast/DryWalks.h"
#include "fast/GfxRenderingAPIOGL.h"
#include "fast/Interpreter.h"
#include "testing/BenchSmoke.h"
#include "testing/FakeWindowBackend.h"
#include "testing/GfxListBuilder.h"
#include "testing/GlDrawRecording.h"
#include "testing/HeavyFrame.h"
#include "testing/RenderingApiFakes.h"
#include "testing/SdlTestWindow.h"
#include "vev/config/ConsoleVariable.h"
#include "vev/resource/BuiltinArchive.h"
#include "vev/resource/ResourceManager.h"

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

// The content digest of every list the window draws, and the placing of a list's draws, which
// runs for a list of at most 4,096 vertices or one whose triangles moved against a picture it is
// compared with (the heavy frame loads 16,000).
void BM_WalkDigest(benchmark::State& state) {
    WalkBench b;
    std::vector<uintptr_t> screens;
    BufferPicture picture;
    for (auto _ : state) {
        benchmark::DoNotOptimize(gfx_picture_digest(&b.interp, b.frame.top.data(), &screens, &picture));
    }
    state.counters["draws"] = static_cast<double>(picture.places.size());
}
BENCHMARK(BM_WalkDigest)->Unit(benchmark::kMicrosecond);

void BM_WalkPlaceDraws(benchmark::State& state) {
    WalkBench b;
    std::vector<DrawPlace> draws;
    for (auto _ : state) {
        benchmark::DoNotOptimize(gfx_place_draws(&b.interp, b.frame.top.data(), &draws));
    }
    state.counters["draws"] = static_cast<double>(draws.size());
}
BENCHMARK(BM_WalkPlaceDraws)->Unit(benchmark::kMicrosecond);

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

namespace {

// ---- On OpenGL

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v.size() % 2 == 1 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2.0;
}

// A hidden window of the given size with the OpenGL rendering API on its context, and the
// interpreter drawing into it through a window backend that reports that size.
struct GlRig {
    uint32_t width, height, samples;
    Testing::SdlTestWindow window;
    std::shared_ptr<Vev::ResourceManager> resources = std::make_shared<Vev::ResourceManager>(nullptr);
    std::shared_ptr<Vev::ConsoleVariable> cvars = std::make_shared<Vev::ConsoleVariable>(nullptr);
    std::unique_ptr<GfxRenderingAPIOGL> api;
    Testing::FakeWindowBackend backend;
    Interpreter interp;

    // A benchmark's arguments: width, height, samples.
    explicit GlRig(const benchmark::State& state)
        : GlRig(static_cast<uint32_t>(state.range(0)), static_cast<uint32_t>(state.range(1)),
                static_cast<uint32_t>(state.range(2))) {}
    GlRig(uint32_t width, uint32_t height, uint32_t samples)
        : width(width),
          height(height),
          samples(samples),
          window(Testing::SdlTestWindow::Api::OpenGL, static_cast<int>(width), static_cast<int>(height)) {
        if (!window.Ok()) {
            return;
        }
        resources->SetBuiltInArchive(Vev::kBuiltinArchiveName, Vev::GetBuiltinArchiveData(),
                                     Vev::GetBuiltinArchiveSize());
        resources->Init(nlohmann::json::object());
        api = std::make_unique<GfxRenderingAPIOGL>(cvars, resources);
        backend.log.enabled = false;
        backend.width = width;
        backend.height = height;
        interp.Init(&backend, api.get(), "Bench", false, width, height, 0, 0);
        interp.SetMsaaLevel(samples);
    }
    bool Ok() const { return api != nullptr; }
    void Frame(Gfx* list) {
        window.MakeCurrent();
        interp.BeginFrame();
        interp.Run(list);
        interp.EndFrame();
        glFinish();
    }
};

// The plain peer of the heavy frame: the same 500 console matrices decoded and multiplied by the
// projection, the light directions brought into each model's space, the same 16,000 vertices
// transformed (with the 4:3 correction) and lit by two directional lights and the ambient one in
// a scalar loop, and the same 4,000 triangles written as positions, colours and texture
// coordinates into a buffer that goes to OpenGL in batches of at most 256 triangles, and at the
// frame's combiner changes, where the peer too switches between two programs (a 64 x 64 texture
// sampled point-wise times shade, as the frame's first combiner does, and shade times a primitive
// colour). It draws into a frame buffer of its own of the same size, sample count and
// depth, cleared at the start of the frame and, with samples, resolved onto the window at its end;
// on a window and context of its own, so that neither side's state caches see the other's calls.
class PlainHeavyFrame {
  public:
    PlainHeavyFrame(const Testing::HeavyFrameRecords& records, uint32_t width, uint32_t height, uint32_t samples)
        : mRecords(records),
          mWidth(width),
          mHeight(height),
          mSamples(samples),
          mWindow(Testing::SdlTestWindow::Api::OpenGL, static_cast<int>(width), static_cast<int>(height)) {}

    ~PlainHeavyFrame() {
        if (mFbo != 0) {
            mWindow.MakeCurrent();
            glDeleteFramebuffers(1, &mFbo);
            glDeleteRenderbuffers(2, mRenderbuffers);
            glDeleteBuffers(1, &mBuffer);
            glDeleteTextures(1, &mTexture);
            glDeleteProgram(mPrograms[0]);
            glDeleteProgram(mPrograms[1]);
        }
    }

    // One frame; without submission only the CPU's part (transforms, lighting, the buffer).
    void Frame(bool submit) {
        if (submit) {
            Begin();
        }
        const Testing::ConsoleVertex* vertices = mRecords.vertices.data();
        float projection[4][4];
        Decode(mRecords.projection, projection);
        const float xScale = 1.3333334f / (static_cast<float>(mWidth) / static_cast<float>(mHeight));
        int program = -1;
        size_t matrix = 0;
        for (int g = 0; g < 20; g++) {
            for (int i = 0; i < 25; i++, matrix++) {
                if (i % 5 == 0 && program != (g + i + 1) % 2) {  // the frame's combiner change
                    Flush(submit);
                    program = (g + i + 1) % 2;
                    if (submit) {
                        glUseProgram(mPrograms[program]);
                    }
                }
                float model[4][4], mp[4][4];
                Decode(mRecords.matrices[matrix], model);
                for (int r = 0; r < 4; r++) {
                    for (int c = 0; c < 4; c++) {
                        mp[r][c] = model[r][0] * projection[0][c] + model[r][1] * projection[1][c] +
                                   model[r][2] * projection[2][c] + model[r][3] * projection[3][c];
                    }
                }
                float coeff[2][3];
                for (int l = 0; l < 2; l++) {
                    const int8_t* d = mRecords.lights[l].dir;
                    float v[3];
                    for (int k = 0; k < 3; k++) {
                        v[k] = model[k][0] * (d[0] / 127.0f) + model[k][1] * (d[1] / 127.0f) + model[k][2] * (d[2] / 127.0f);
                    }
                    const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
                    for (int k = 0; k < 3; k++) {
                        coeff[l][k] = v[k] / length;
                    }
                }
                Vertex loaded[32];
                for (int v = 0; v < 32; v++) {
                    const Testing::ConsoleVertex& in = vertices[32 * matrix + v];
                    Vertex& out = loaded[v];
                    const float x = in.x, y = in.y, z = in.z;
                    for (int c = 0; c < 4; c++) {
                        out.position[c] = x * mp[0][c] + y * mp[1][c] + z * mp[2][c] + mp[3][c];
                    }
                    out.position[0] *= xScale;
                    float colour[3] = {static_cast<float>(mRecords.lights[2].col[0]),
                                       static_cast<float>(mRecords.lights[2].col[1]),
                                       static_cast<float>(mRecords.lights[2].col[2])};
                    const float n[3] = {static_cast<int8_t>(in.cn[0]) * 1.0f, static_cast<int8_t>(in.cn[1]) * 1.0f,
                                        static_cast<int8_t>(in.cn[2]) * 1.0f};
                    for (int l = 0; l < 2; l++) {
                        const float lit = std::max((n[0] * coeff[l][0] + n[1] * coeff[l][1] + n[2] * coeff[l][2]) / 127.0f, 0.0f);
                        for (int c = 0; c < 3; c++) {
                            colour[c] = std::trunc(mRecords.lights[l].col[c] * lit + colour[c]);
                        }
                    }
                    for (int c = 0; c < 3; c++) {
                        out.colour[c] = std::min(colour[c], 255.0f) / 255.0f;
                    }
                    out.colour[3] = in.cn[3] / 255.0f;
                    out.uv[0] = static_cast<float>((in.s * 0xFFFF) >> 16);
                    out.uv[1] = static_cast<float>((in.t * 0xFFFF) >> 16);
                }
                for (int t = 0; t < 4; t++) {
                    const int b = 4 * t;
                    Triangle(loaded[b], loaded[b + 1], loaded[b + 2], submit);
                    Triangle(loaded[b + 1], loaded[b + 3], loaded[b + 2], submit);
                }
            }
        }
        Flush(submit);
        if (submit) {
            End();
        }
    }

  private:
    struct Vertex {
        float position[4], colour[4], uv[2];
    };
    static constexpr size_t kBatch = 256;

    static void Decode(const Testing::ConsoleMatrix& console, float out[4][4]) {
        for (int r = 0; r < 4; r++) {
            for (int c = 0; c < 4; c++) {
                const int k = 2 * r + c / 2;
                const uint32_t v = c % 2 == 0 ? (console.words[k] & 0xFFFF0000u) | (console.words[k + 8] >> 16)
                                              : (console.words[k] << 16) | (console.words[k + 8] & 0xFFFFu);
                out[r][c] = static_cast<float>(static_cast<int32_t>(v)) / 65536.0f;
            }
        }
    }

    void Triangle(const Vertex& a, const Vertex& b, const Vertex& c, bool submit) {
        for (const Vertex* v : {&a, &b, &c}) {
            mFloats.insert(mFloats.end(), v->position, v->position + 4);
            mFloats.insert(mFloats.end(), v->colour, v->colour + 4);
            mFloats.insert(mFloats.end(), v->uv, v->uv + 2);
        }
        if (mFloats.size() >= kBatch * 3 * 10) {
            Flush(submit);
        }
    }

    void Flush(bool submit) {
        if (submit && !mFloats.empty()) {
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mFloats.size() * sizeof(float)), mFloats.data(),
                         GL_STREAM_DRAW);
            glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(mFloats.size() / 10));
        }
        benchmark::DoNotOptimize(mFloats.data());
        mFloats.clear();
    }

    void Begin() {
        mWindow.MakeCurrent();
        if (mFbo == 0) {
            Create();
        }
        glBindFramebuffer(GL_FRAMEBUFFER, mFbo);
        glViewport(0, 0, static_cast<GLsizei>(mWidth), static_cast<GLsizei>(mHeight));
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, mTexture);
        glBindBuffer(GL_ARRAY_BUFFER, mBuffer);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(1);
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, 10 * sizeof(float), nullptr);
        glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 10 * sizeof(float), reinterpret_cast<void*>(4 * sizeof(float)));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 10 * sizeof(float), reinterpret_cast<void*>(8 * sizeof(float)));
    }

    void End() {
        if (mSamples > 1) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, mFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            const auto w = static_cast<GLint>(mWidth), h = static_cast<GLint>(mHeight);
            glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        }
        glFinish();
    }

    static GLuint Program(const char* fragment) {
        static const char* vertex =
            "#version 130\nin vec4 aPosition; in vec4 aColour; in vec2 aUv; out vec4 vColour; out vec2 vUv;\n"
            "void main() { gl_Position = aPosition; vColour = aColour; vUv = aUv; }\n";
        const GLuint program = glCreateProgram();
        for (const auto& [type, text] : {std::pair{GL_VERTEX_SHADER, vertex}, std::pair{GL_FRAGMENT_SHADER, fragment}}) {
            const GLuint shader = glCreateShader(type);
            glShaderSource(shader, 1, &text, nullptr);
            glCompileShader(shader);
            glAttachShader(program, shader);
            glDeleteShader(shader);
        }
        glBindAttribLocation(program, 0, "aPosition");
        glBindAttribLocation(program, 1, "aColour");
        glBindAttribLocation(program, 2, "aUv");
        glLinkProgram(program);
        return program;
    }

    void Create() {
        mPrograms[0] = Program("#version 130\nin vec4 vColour; in vec2 vUv; out vec4 oColour; uniform sampler2D uTex;\n"
                               "void main() { oColour = texture(uTex, vUv / 2048.0) * vColour; }\n");
        glUseProgram(mPrograms[0]);
        glUniform1i(glGetUniformLocation(mPrograms[0], "uTex"), 0);
        std::vector<uint32_t> texels(64 * 64);
        for (size_t i = 0; i < texels.size(); i++) {
            texels[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u & 0xFFFFFFu);
        }
        glGenTextures(1, &mTexture);
        glBindTexture(GL_TEXTURE_2D, mTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        mPrograms[1] = Program("#version 130\nin vec4 vColour; in vec2 vUv; out vec4 oColour;\n"
                               "void main() { oColour = vColour * vec4(0.8, 0.6, 0.4, 1.0); }\n");
        glGenBuffers(1, &mBuffer);
        glGenFramebuffers(1, &mFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, mFbo);
        glGenRenderbuffers(2, mRenderbuffers);
        const auto samples = static_cast<GLsizei>(mSamples > 1 ? mSamples : 0);
        const auto w = static_cast<GLsizei>(mWidth), h = static_cast<GLsizei>(mHeight);
        glBindRenderbuffer(GL_RENDERBUFFER, mRenderbuffers[0]);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, mRenderbuffers[0]);
        glBindRenderbuffer(GL_RENDERBUFFER, mRenderbuffers[1]);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, mRenderbuffers[1]);
    }

    const Testing::HeavyFrameRecords& mRecords;
    uint32_t mWidth, mHeight, mSamples;
    Testing::SdlTestWindow mWindow;
    std::vector<float> mFloats;
    GLuint mFbo = 0, mRenderbuffers[2] = {}, mBuffer = 0, mTexture = 0, mPrograms[2] = {};
};

// Processor time of the whole process per call of `frame`, over `count` calls.
template <typename F>
double CpuPerFrame(int count, F&& frame) {
    const double c0 = ProcessCpuSeconds();
    for (int i = 0; i < count; i++) {
        frame();
    }
    return (ProcessCpuSeconds() - c0) / count;
}

// Arguments: width, height, samples. The interpreter draws into the window at its size (the game
// frame buffer has the window's size, and with samples is resolved onto the window).
void BM_HeavyFrameVsPlainPeer(benchmark::State& state) {
    GlRig gl(state);
    const uint32_t width = gl.width, height = gl.height, samples = gl.samples;
    if (!gl.Ok()) {
        state.SkipWithError(gl.window.Error().c_str());
        return;
    }
    Testing::NullRenderingAPI nullApi;
    Testing::FakeWindowBackend nullWindow;
    nullWindow.log.enabled = false;
    Interpreter onNull;
    onNull.Init(&nullWindow, &nullApi, "Bench", false, width, height, 0, 0);
    nullWindow.width = width;
    nullWindow.height = height;
    HeavyFrame heavy;
    PlainHeavyFrame plain(heavy, width, height, samples);
    const int frames = Testing::BenchAmount(20, 2);
    const int rounds = Testing::BenchAmount(7, 1);
    gl.Frame(heavy.top.data());  // programs made before the timing
    plain.Frame(true);
    std::vector<double> oursGl, peerGl, oursNull, peerNull, ratioGl, ratioNull;
    for (auto _ : state) {
        for (int round = 0; round < rounds; round++) {
            oursGl.push_back(CpuPerFrame(frames, [&] { gl.Frame(heavy.top.data()); }));
            peerGl.push_back(CpuPerFrame(frames, [&] { plain.Frame(true); }));
            oursNull.push_back(CpuPerFrame(frames, [&] {
                onNull.BeginFrame();
                onNull.Run(heavy.top.data());
                onNull.EndFrame();
            }));
            peerNull.push_back(CpuPerFrame(frames, [&] { plain.Frame(false); }));
            ratioGl.push_back(oursGl.back() / peerGl.back());
            ratioNull.push_back(oursNull.back() / peerNull.back());
        }
    }
    state.counters["gl_ms"] = Median(oursGl) * 1e3;
    state.counters["peer_gl_ms"] = Median(peerGl) * 1e3;
    state.counters["null_ms"] = Median(oursNull) * 1e3;
    state.counters["peer_null_ms"] = Median(peerNull) * 1e3;
    state.counters["x_peer_gl"] = Median(ratioGl);
    state.counters["x_peer_null"] = Median(ratioNull);
    gl.window.MakeCurrent();
    gl.interp.Destroy();
}
// The window sizes every heavy-frame comparison runs at (width, height, samples).
void AtEverySize(benchmark::internal::Benchmark* b) {
    b->Args({640, 480, 1})->Args({1440, 1080, 1})->Args({2880, 2160, 1})->Iterations(1)->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_HeavyFrameVsPlainPeer)->Args({320, 240, 1})->Args({1440, 1080, 4})->Apply(AtEverySize);

// The heavy frame against a plain loop of its own draws: one of its pictures recorded and drawn
// again by Testing::PlainGlReplay (testing/GlDrawRecording.h: the same triangles, textures and
// programs, each state set where it changes). What the program's frame costs beside the draws
// themselves: the walk, the state changes, the frame buffers' passes. Arguments: width, height,
// samples. Counters: whole-process processor milliseconds per frame (gl_ms, replay_ms) and their
// ratio x_replay, medians of alternating rounds.
void BM_HeavyFrameVsItsReplay(benchmark::State& state) {
    GlRig gl(state);
    if (!gl.Ok()) {
        state.SkipWithError(gl.window.Error().c_str());
        return;
    }
    HeavyFrame heavy;
    gl.Frame(heavy.top.data());  // programs made before the recording
    Testing::GlDrawRecording recording;
    Testing::RecordGlDraws(recording, [&] { gl.Frame(heavy.top.data()); });
    Testing::PlainGlReplay replay(gl.window, static_cast<int>(gl.width), static_cast<int>(gl.height),
                                  static_cast<GLsizei>(gl.samples));
    if (!replay.Ok() || !replay.Prepare(recording, gl.window)) {
        state.SkipWithError("the replay's context or its program copies could not be made");
        return;
    }
    replay.Frame(recording);
    const int frames = Testing::BenchAmount(20, 2);
    std::vector<double> ours, peer, ratio;
    for (auto _ : state) {
        for (int round = 0; round < Testing::BenchAmount(7, 1); round++) {
            ours.push_back(CpuPerFrame(frames, [&] { gl.Frame(heavy.top.data()); }));
            peer.push_back(CpuPerFrame(frames, [&] { replay.Frame(recording); }));
            ratio.push_back(ours.back() / peer.back());
        }
    }
    state.counters["gl_ms"] = Median(ours) * 1e3;
    state.counters["replay_ms"] = Median(peer) * 1e3;
    state.counters["x_replay"] = Median(ratio);
    state.counters["draws"] = static_cast<double>(recording.draws.size());
    gl.window.MakeCurrent();
    gl.interp.Destroy();
}
BENCHMARK(BM_HeavyFrameVsItsReplay)->Args({640, 480, 4})->Apply(AtEverySize);

// A frame whose list draws nothing (a lone G_ENDDL): what the frame cycle's own passes cost.
// Arguments: width, height, samples. Counters: wall and whole-process processor milliseconds per
// frame (medians of the rounds).
void BM_EmptyListOnOpenGL(benchmark::State& state) {
    GlRig gl(state);
    if (!gl.Ok()) {
        state.SkipWithError(gl.window.Error().c_str());
        return;
    }
    GfxList empty;
    empty.End();
    gl.Frame(empty.data());
    const int frames = Testing::BenchAmount(50, 2);
    std::vector<double> wall, cpu;
    for (auto _ : state) {
        for (int round = 0; round < Testing::BenchAmount(7, 1); round++) {
            const auto t0 = std::chrono::steady_clock::now();
            cpu.push_back(CpuPerFrame(frames, [&] { gl.Frame(empty.data()); }));
            wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / frames);
        }
    }
    // The same list as the window draws it: from the third frame on, shown again.
    gl.interp.pictures.show_equal_pictures_again = true;
    std::vector<double> again;
    for (int round = 0; round < Testing::BenchAmount(7, 1); round++) {
        again.push_back(CpuPerFrame(frames, [&] { gl.Frame(empty.data()); }));
    }
    state.counters["wall_ms"] = Median(wall) * 1e3;
    state.counters["cpu_ms"] = Median(cpu) * 1e3;
    state.counters["again_cpu_ms"] = Median(again) * 1e3;
    gl.interp.Destroy();
}
BENCHMARK(BM_EmptyListOnOpenGL)
    ->Args({320, 240, 1})
    ->Args({1440, 1080, 1})
    ->Args({1440, 1080, 4})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

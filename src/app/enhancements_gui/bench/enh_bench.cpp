// The additions' costs: each overlay's Draw with its fullest snapshot on a headless GUI (processor
// time of the window's Draw alone, and its share of a 60 Hz frame, goal below 1 %), the same
// overlays rendered on OpenGL (llvmpipe under Xvfb) against the frame without them, a mailbox's
// post and take against two plain copies, the worst Speed narrowing against the plain linear scan,
// the worst re-derivation, and the trainer memory's save of 500 trainers against a plain durable
// write of the same number of bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "app/EngineState.h"
#include "host/enhancements/Cards.h"
#include "host/enhancements/Mailboxes.h"
#include "host/enhancements/TrainerMemory.h"
#include "app/enhancements_gui/Overlays.h"
#include "host/runtime/rt_env.h"
#include "testing/BenchSmoke.h"
#include "testing/HeadlessGui.h"
#include "testing/ReadBackWindow.h"
#include "testing/StubWindow.h"
#include "testing/TempDir.h"
#include "vev/bridge/consolevariablebridge.h"
#include "vev/platform/Platform.h"
#include "vev/window/gui/GuiWindow.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void Fill(char (&field)[32], const char* text) {
    std::memset(field, 0, sizeof field);
    std::memcpy(field, text, std::min(std::strlen(text), sizeof field - 1));
}

// Six cards a side, every text as long as its field allows, every move seen, items held.
SummarySnapshot FullestSummary() {
    SummarySnapshot s{};
    const uint16_t moves[4] = {1, 2, 3, 4};
    for (int side = 0; side < 2; side++) {
        card_set_init(&s.sides[side], 6, 6, 0);
        for (int i = 0; i < 6; i++) {
            card_fill(&s.sides[side], i, uint8_t(1 + i), 100, uint16_t(40 + 30 * i), 250, moves, 90, 0);
            card_set_status(&s.sides[side], i, uint8_t(i));
            Fill(s.nicknames[side][i], "A NICKNAME THAT FILLS ITS FIELD");
            Fill(s.itemNames[side][i], "A HELD ITEM NAME OF MANY WORDS");
            for (int k = 0; k < 4; k++) {
                Fill(s.moveNames[side][i][k], k % 2 == 0 ? "A LONG MOVE NAME WITH SPACES" : "SQUEEZED NAME");
                s.moveTypes[side][i][k] = uint8_t(3 * k + i);
            }
            s.speedShown[side][i] = stat_range_make(180, 298);
            s.speciesShown[side][i] = uint8_t(100 + i);
            s.genderClass[side][i] = uint8_t(i % 3);
        }
        card_set_active(&s.sides[side], 0);
        card_set_substitute(&s.sides[side], 0, 1);
    }
    return s;
}

const SeedEntrySnapshot kFullSeed{1, 1.0f, 4, 0xDEADBEEF, 0, 1};

// One overlay's Draw on a headless 1920 x 1080 GUI, timed alone.
void OverlayDraw(benchmark::State& state, const char* name) {
    Testing::GuiContext env;
    CVarBridgeSetInstance(env.cvars);
    setenv("PORT_SEEDED_CUP", "1", 1);
    rt_env_reset_for_tests();
    auto gui = std::make_shared<Testing::HeadlessGui>();
    gui->displaySize = ImVec2(1920.0f, 1080.0f);
    auto window = std::make_shared<Testing::StubWindow>(gui, env.config);
    env.context->GetChildren().Add(window);
    window->Init();
    gui->Init();
    enh_overlays_reset_for_tests();
    enh_create_overlays(gui.get());
    auto overlay = gui->GetGuiWindow(name);
    const SummarySnapshot summary = FullestSummary();
    double total = 0.0;
    int64_t frames = 0;
    for (auto _ : state) {
        enh_post_summary(summary);
        enh_post_seed_entry(kFullSeed);
        gui->BeginGuiFrame();
        const double start = ProcessSeconds();
        overlay->Draw();
        total += ProcessSeconds() - start;
        gui->FinishGuiFrame();
        frames++;
    }
    const double perDraw = total / double(frames);
    state.counters["draw_us"] = perDraw * 1e6;
    state.counters["frame_share_pct"] = 100.0 * perDraw / kFrameSeconds;
    gui->ShutdownImGui();
    enh_overlays_reset_for_tests();
    enh_mailboxes_reset_for_tests();
    unsetenv("PORT_SEEDED_CUP");
    rt_env_reset_for_tests();
    CVarBridgeSetInstance(nullptr);
}
void BM_SummaryBarsDraw(benchmark::State& state) {
    OverlayDraw(state, "Summary bars");
}
BENCHMARK(BM_SummaryBarsDraw)->Unit(benchmark::kMicrosecond);
void BM_SeedEntryDraw(benchmark::State& state) {
    OverlayDraw(state, "Challenge Cup seed");
}
BENCHMARK(BM_SeedEntryDraw)->Unit(benchmark::kMicrosecond);

// Whole frames on OpenGL (1280 x 720, which the test X screen holds): with both overlays' fullest
// snapshots against the same frame with none; processor time of the whole process.
void BM_OverlaysOnOpenGl(benchmark::State& state) {
    if (std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("no X display");
        return;
    }
    Testing::GuiContext env;
    env.cvars->SetInteger("gLowResMode", 1);
    CVarBridgeSetInstance(env.cvars);
    setenv("PORT_SEEDED_CUP", "1", 1);
    rt_env_reset_for_tests();
    Testing::OpenGlTestWindow made = Testing::OpenReadBackWindow(env, 1280, 720);
    auto window = made.window;
    if (window == nullptr) {
        state.SkipWithError("no OpenGL window");
        return;
    }
    engine_set_window(window);
    enh_overlays_reset_for_tests();
    enh_create_overlays(window->GetGui().get());
    const SummarySnapshot summary = FullestSummary();
    uint32_t rw = 0;
    uint32_t rh = 0;
    double withOverlays = 0.0;
    double without = 0.0;
    for (auto _ : state) {
        enh_post_summary(summary);
        enh_post_seed_entry(kFullSeed);
        double start = ProcessSeconds();
        window->Picture({}, &rw, &rh);
        withOverlays += ProcessSeconds() - start;
        enh_mailboxes_reset_for_tests();
        start = ProcessSeconds();
        window->Picture({}, &rw, &rh);
        without += ProcessSeconds() - start;
    }
    state.counters["x_overlays_over_empty"] = without > 0.0 ? withOverlays / without : 0.0;
    state.counters["overlay_cost_us"] = (withOverlays - without) / double(state.iterations()) * 1e6;
    engine_set_window(nullptr);
    enh_overlays_reset_for_tests();
    enh_set_card_frame_buffer(0, 0);
    enh_set_card_frame_buffer(1, 0);
    window.reset();
    Testing::CloseReadBackWindow(env, made);
    unsetenv("PORT_SEEDED_CUP");
    rt_env_reset_for_tests();
    CVarBridgeSetInstance(nullptr);
}
BENCHMARK(BM_OverlaysOnOpenGl)->Unit(benchmark::kMicrosecond);

// A post and a take of the summary record, against the two plain copies they make.
void BM_PostAndTake(benchmark::State& state) {
    const SummarySnapshot summary = FullestSummary();
    SummarySnapshot out;
    SummarySnapshot shared;
    double ours = 0.0;
    double peer = 0.0;
    for (auto _ : state) {
        double start = ProcessSeconds();
        for (int i = 0; i < 1000; i++) {
            enh_post_summary(summary);
            benchmark::DoNotOptimize(enh_take_summary(&out));
        }
        ours += ProcessSeconds() - start;
        start = ProcessSeconds();
        for (int i = 0; i < 1000; i++) {
            std::memcpy(&shared, &summary, sizeof shared);
            benchmark::DoNotOptimize(&shared);
            std::memcpy(&out, &shared, sizeof out);
            benchmark::DoNotOptimize(&out);
        }
        peer += ProcessSeconds() - start;
    }
    state.counters["pair_ns"] = ours / double(state.iterations()) * 1e6;
    state.counters["x_peer"] = peer > 0.0 ? ours / peer : 0.0;
    enh_mailboxes_reset_for_tests();
}
BENCHMARK(BM_PostAndTake);

// The widest range (1..65535) narrowed at the far end, paralysed and at a stage: ours against the
// linear scan the narrowing is defined by.
void BM_StatRangeNarrowWorst(benchmark::State& state) {
    const SpeedRatioTable& table = speed_ratio_table_standard();
    const SpeedModifiers mods{-1, 1, 3, 2};
    const StatRange wide = stat_range_make(1, 65535);
    double ours = 0.0;
    double peer = 0.0;
    for (auto _ : state) {
        StatRange range = wide;
        int failed = 0;
        double start = ProcessSeconds();
        benchmark::DoNotOptimize(stat_range_narrow(&range, 1, 2, table, mods, 1, wide, &failed));
        ours += ProcessSeconds() - start;
        start = ProcessSeconds();
        uint32_t found = 0;
        for (uint32_t s = 65534; s >= 1; s--) {
            if (speed_effective(table, s, mods) <= 2) {
                found = s;
                break;
            }
        }
        benchmark::DoNotOptimize(found);
        peer += ProcessSeconds() - start;
    }
    state.counters["narrow_us"] = ours / double(state.iterations()) * 1e6;
    state.counters["x_linear_scan"] = peer > 0.0 ? ours / peer : 0.0;
}
BENCHMARK(BM_StatRangeNarrowWorst);

// A full range carried from no limits to pinned stat experience, at the highest base and level.
void BM_StatRangeRederiveWorst(benchmark::State& state) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(stat_range_rederive(stat_range_make(5, 999), 255, 100, 0, 65535, 40000, 40000));
    }
}
BENCHMARK(BM_StatRangeRederiveWorst)->Unit(benchmark::kMicrosecond);

// 500 trainers of six creatures saved, against a plain durable write of as many bytes.
void BM_TmSave500(benchmark::State& state) {
    Testing::TempDir dir;
    TrainerMemoryStore store;
    const int trainers = Testing::BenchAmount(500, 50);
    for (int t = 0; t < trainers; t++) {
        const TrainerKey key{2, uint8_t(t / 250), uint8_t(t / 50), uint8_t(t / 10), uint8_t(t)};
        for (uint8_t c = 1; c <= 6; c++) {
            tm_add_creature(&store, key, uint8_t(c + t % 200), 50);
            tm_add_move(&store, key, uint8_t(c + t % 200), 33);
            tm_set_speed(&store, key, uint8_t(c + t % 200), 90, stat_range_make(100, 140), 0, 65535);
        }
        tm_set_name(&store, key, "A TRAINER");
    }
    const std::string path = dir.File("bench.memory");
    const std::vector<uint8_t> bytes(16 + 172 * size_t(trainers), 0x5A);
    double ours = 0.0;
    double peer = 0.0;
    for (auto _ : state) {
        store.dirty = true;
        double start = ProcessSeconds();
        benchmark::DoNotOptimize(tm_save(&store, path.c_str()));
        ours += ProcessSeconds() - start;
        start = ProcessSeconds();
        Vev::Platform::WriteAndReplace(dir.File("plain.bin"), dir.File("plain.bin.tmp"), bytes.data(), bytes.size());
        peer += ProcessSeconds() - start;
    }
    state.counters["save_us"] = ours / double(state.iterations()) * 1e6;
    state.counters["x_plain_write"] = peer > 0.0 ? ours / peer : 0.0;
}
BENCHMARK(BM_TmSave500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

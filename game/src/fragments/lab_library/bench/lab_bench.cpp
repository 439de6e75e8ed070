// Lab benchmark (not a timed test): one frame of the panel pool with six panels opening and
// closing (update and drawing into a command buffer), as a share of a 60 Hz frame; 1,000 pointers
// sorted by LabUi_SortPointers beside std::sort in the same run, their time ratio; the creature
// list's search applied over 566 creatures with each sort key, and an evolution wave frame, each
// as a share of a 60 Hz frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "fragments/lab_growth/evolve_screen.h"
#include "fragments/lab_library/lab_library.h"
#include "fragments/lab_pc/pc_search.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "kernel/mode.h"
#include "kernel/video.h"
#include "port/address/link_tables.h"

namespace {

std::vector<Gfx> g_buffer(1 << 14);
std::vector<uint16_t> g_pixels(640 * 480);
GfxImage g_image{0, 2, 640, 480, g_pixels.data(), nullptr};
ScreenContext g_screen{};

void SetUpDrawing() {
    link_install(&game_link);
    Gfx* scratch = g_buffer.data();
    Gfx_SetColorImage(&scratch, &g_image);
    gScreenCurrent = &g_screen;
    g_screen.last_frame_retraces = 1;
    Video_SetFrameRateForTests(60);
}

void BM_PanelFrame(benchmark::State& state) {
    SetUpDrawing();
    gLabStep = 7;
    LabUi_ResetPanels();
    int64_t frames = 0;
    for (auto _ : state) {
        for (int i = 0; i < kLabPanelCount; i++) {
            LabPanel& p = gLabPanels[i];
            if (p.state == kLabPanelClosed) {
                const uint8_t slot = LabUi_OpenPanel(nullptr, 7, int16_t(40 + 90 * i), 60, 0, 1 + i % 2, 200, 200, 200,
                                                     nullptr, nullptr, nullptr, nullptr, uint8_t(i), uint8_t(i % 4));
                gLabPanels[slot].w = 80;
                gLabPanels[slot].h = 200;
            } else if (p.state == kLabPanelOpen) {
                LabUi_ClosePanel(uint8_t(i), uint8_t(i));
            }
        }
        gGfxWritePos = g_buffer.data();
        LabUi_UpdatePanels();
        LabUi_DrawPanels();
        benchmark::DoNotOptimize(gGfxWritePos);
        frames++;
    }
    state.counters["frames"] = double(frames);
    gGfxWritePos = nullptr;
}
BENCHMARK(BM_PanelFrame);

int Compare(const void* a, const void* b) {
    const int x = *static_cast<const int*>(a), y = *static_cast<const int*>(b);
    return x < y ? -1 : x > y;
}

// Both sorts on the same shuffled pointers each round; the counter x_std_sort is the lab sort's
// time over std::sort's.
void BM_SortPointers(benchmark::State& state) {
    std::mt19937 rng(7);
    std::vector<int> values(1000);
    for (int& v : values) {
        v = int(rng() % 100000);
    }
    std::vector<void*> original;
    for (int& v : values) {
        original.push_back(&v);
    }
    std::shuffle(original.begin(), original.end(), rng);
    std::vector<void*> work;
    double lab = 0, peer = 0;
    for (auto _ : state) {
        work = original;
        auto t0 = std::chrono::steady_clock::now();
        LabUi_SortPointers(work.data(), uint32_t(work.size()), Compare);
        auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(work.data());
        work = original;
        auto t2 = std::chrono::steady_clock::now();
        std::sort(work.begin(), work.end(), [](void* a, void* b) { return Compare(a, b) < 0; });
        auto t3 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(work.data());
        lab += std::chrono::duration<double>(t1 - t0).count();
        peer += std::chrono::duration<double>(t3 - t2).count();
    }
    state.counters["x_std_sort"] = peer > 0 ? lab / peer : 0;
}
BENCHMARK(BM_SortPointers);

// PcSearch_Apply over 566 creatures of 30 boxes (a level criterion in force) with sort key
// state.range(0) ascending; the counter frame_pct is one apply's share of a 60 Hz frame.
void BM_SearchApply(benchmark::State& state) {
    static PcSourceGroup groups[3] = {{kPcGroupParty}, {kPcGroupCartBoxes}, {kPcGroupStoredBoxes}};
    static std::vector<PcSourceBox> boxes(30);
    static std::vector<PcListEntry> entries(566);
    static std::vector<PcListEntry*> links(566);
    std::mt19937 rng(11);
    for (uint32_t i = 0; i < boxes.size(); i++) {
        boxes[i] = PcSourceBox{uint8_t(i), 1, 0, 20, 0, &groups[i == 0 ? 0 : (i < 13 ? 1 : 2)], nullptr};
    }
    for (uint32_t i = 0; i < entries.size(); i++) {
        PcListEntry& e = entries[i];
        e = PcListEntry{};
        e.box = &boxes[i % boxes.size()];
        e.position = uint8_t(i / boxes.size());
        CreatureRecord& c = e.record;
        c.species = uint8_t(1 + rng() % 251);
        c.level = uint8_t(1 + rng() % 100);
        c.flags = rng() % 40 == 0 ? kCreatureFlagEgg : 0;
        c.held_item = uint8_t(rng() % 4 == 0 ? rng() % 250 : 0);
        c.trainer_id = uint16_t(rng());
        c.friendship = uint8_t(rng());
        c.max_hp = uint16_t(rng() % 400), c.attack = uint16_t(rng() % 400), c.defence = uint16_t(rng() % 400);
        c.speed = uint16_t(rng() % 400), c.special_attack = uint16_t(rng() % 400);
        c.special_defence = uint16_t(rng() % 400);
        std::snprintf(c.nickname, sizeof c.nickname, "N%03u", unsigned(rng() % 1000));
        std::snprintf(c.trainer_name, sizeof c.trainer_name, "T%02u", unsigned(rng() % 100));
    }
    gLabShared.cartKind = 5;
    gPcAllEntries = entries.data();
    gPcAllEntryCount = uint16_t(entries.size());
    gPcList = links.data();
    PcSearch_ResetAll();
    PcSearch_SetCriteria(kPcByLevel, true);
    PcSearch_SetSortKey(uint32_t(state.range(0)), 1);
    LabUi_InitScrollList(&gPcListScroll, 0, kPcListRows, 147, 20, 10, 8, 56, 56, 0x0F0C, 70);
    gPcCurrentEntry = &entries[100];
    double seconds = 0;
    int64_t applies = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(PcSearch_Apply());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        applies++;
    }
    state.counters["frame_pct"] = applies > 0 ? seconds / double(applies) / (1.0 / 60.0) * 100.0 : 0;
    gPcList = nullptr;
    gPcAllEntries = nullptr;
    gPcAllEntryCount = 0;
}
BENCHMARK(BM_SearchApply)->DenseRange(0, 16);

// One frame of the evolution screen mid-wave (state 1, the 208 x 141 picture drawn row by row on
// the wave) into a command buffer; the counter frame_pct is its share of a 60 Hz frame.
void BM_EvolveWaveFrame(benchmark::State& state) {
    SetUpDrawing();
    static std::vector<uint16_t> picture(208 * 141, 0x7BDF);
    static EvolveScreen screen{};
    static CreatureRecord creature{};
    creature.species = 8;
    screen = EvolveScreen{};
    screen.creature = &creature;
    screen.state = 1;
    screen.t1 = 600, screen.t2 = 60, screen.t3 = 300, screen.t4 = 60, screen.t5 = 60;
    screen.timer = 300;
    screen.amplitude = 120;
    screen.frequency = 2600;
    screen.phaseStep = 4096;
    screen.settle = 3;
    screen.colour[0] = screen.colour[1] = screen.colour[2] = 220;
    const EvolveViewOps saved = gEvolveViewOps;
    gEvolveViewOps.render = [](ModelView*) -> void* { return picture.data(); };
    gEvolveScreen = &screen;
    double seconds = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        gGfxWritePos = g_buffer.data();
        const auto t0 = std::chrono::steady_clock::now();
        Evolve_Draw();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        screen.phase = uint16_t(screen.phase + screen.phaseStep);
        benchmark::DoNotOptimize(gGfxWritePos);
        frames++;
    }
    state.counters["frame_pct"] = frames > 0 ? seconds / double(frames) / (1.0 / 60.0) * 100.0 : 0;
    gEvolveScreen = nullptr;
    gEvolveViewOps = saved;
    gGfxWritePos = nullptr;
}
BENCHMARK(BM_EvolveWaveFrame);

}  // namespace

// The widget library's costs, on the kernel booted over the synthetic image's widgets area (its
// sprites and the game font):
//   - a page of 30 host-built widgets (each a frame, two labels and a picture; every third with a
//     selection of four items) as a still frame with the tracker (x_full: its share of the full
//     frame, goal at most 1/3), a full redraw without it and a transition frame (every widget
//     moving and fading): microseconds and commands, beside a plain loop writing as many commands
//     (x_plain) and as a share of a 16.7 ms frame (frame_pct, goal under 2 %);
//   - the importer: 30 widgets converted from their cartridge form, and 10,000 lookups of cached
//     records beside a plain open-addressed probe of the same table shape (x_probe, goal at most
//     1.2).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fragments/menu_library/menu_library.h"
#include "fragments/widget_library/mobile_import.h"
#include "fragments/widget_library/widget.h"
#include "game_testing/bench_boot.h"
#include "game_testing/frame_bench.h"
#include "graphics/display_list.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/rom.h"
#include "synth_cart/Areas.h"
#include "synth_cart/Widgets.h"

namespace {

using GameTesting::RunOnGame;

constexpr int kWidgets = 30;

bool Boot() {
    static const bool booted = [] {
        setenv("PORT_SPEED", "max", 1);
        return GameTesting::BootBenchOnImage(SynthCart::Build({"graphics-tables", "widgets", "game-font"}).Image(),
                                             "widgets");
    }();
    return booted;
}

// ---- The page ----

struct Record {
    WidgetPage page;
    uint8_t cursors[kWidgets];
};

WidgetMaterial Tint(const SynthCart::Rgb& c) {
    return {{0, 0, 0, 255}, {c.r, c.g, c.b, 255}, 2, 1, {{1, 15, 3, 7, 1, 7, 3, 7}, {1, 15, 3, 7, 1, 7, 3, 7}}};
}

struct Page {
    WidgetMaterial image = Tint(SynthCart::kWidgetItemRgb[0]), border = Tint(SynthCart::kWidgetFrameRgb);
    WidgetMaterial text{{255, 255, 255, 255}, {0, 0, 0, 255}, 3, 0, {{0xFF}, {0xFF}}};
    WidgetMaterial centre{{30, 40, 90, 255}, {}, 3, 0, {{0xFF}, {0xFF}}};
    WidgetFrame frame{};
    WidgetLabel labels[kWidgets][3]{};
    WidgetImage images[kWidgets][2]{};
    WidgetSelItem items[kWidgets][4]{};
    WidgetSelection selections[kWidgets]{};
    Widget widgets[kWidgets]{};
    WidgetStyle moved[kWidgets]{};
    WidgetStyleEntry tables[kWidgets][2]{};
    Widget* list[kWidgets + 1]{};
};

Page g_page;
Record g_record;
MenuRectList* g_tracker = nullptr;
uint16_t g_pixels[4];
GfxImage g_image{0, 2, 640, 480, g_pixels, nullptr};

void BuildPage() {
    Page& p = g_page;
    p.frame.border = {int16_t(SynthCart::kWidgetBorderFile), 0, 8, 8, 8, 8, {}, &p.border};
    for (auto& corner : p.frame.corners) {
        corner = {0, 0, 32, 0};
    }
    p.frame.centre = {-1, -1, 8, 8, 8, 8, {}, &p.centre};
    const WidgetMaterial* text = &p.text;
    const WidgetMaterial* image = &p.image;
    for (int w = 0; w < kWidgets; w++) {
        p.labels[w][0] = {1, 0, 10, 10, {0, 8, 0, 0, 0}, 0, {}, {text, text, text}};
        p.labels[w][1] = {1, 1, 10, 40, {0, 4, 0, 0, 0}, 1, {}, {text, text, text}};
        p.labels[w][2].file = -1;
        p.images[w][0] = {int16_t(SynthCart::kWidgetItemFile), 0, 60, 10, 0, 0, 0, 0, -1, -1, {}, {image, image, image}};
        p.images[w][1].file = -1;
        WidgetStyle& s = p.widgets[w].style;
        s.draw = Widget_DrawAll;
        s.bounds = Widget_LerpBounds;
        s.rect = {int16_t(10 + (w % 6) * 104), int16_t(10 + (w / 6) * 92), 100, 88};
        s.blend_id = -1;
        s.frame = &p.frame;
        s.labels = p.labels[w];
        s.images = p.images[w];
        if (w % 3 == 0) {
            for (int i = 0; i < 4; i++) {
                p.items[w][i] = {0, {uint8_t(i > 0 ? i : 0), uint8_t(i < 3 ? i + 2 : 0), 0, 0}, 0,
                                 {4, int16_t(4 + 20 * i), 90, 18}, {}, nullptr, nullptr};
            }
            p.selections[w] = {p.items[w], 4, 1, {}, int32_t(offsetof(Record, cursors)) + w - kWidgetPositionBase, 0, 0,
                               nullptr};
            s.selection = &p.selections[w];
            s.update = Widget_StepStateAnimation;
        }
        // State 1: the widget further down, so a change of state moves every widget.
        p.moved[w] = s;
        p.moved[w].rect.y = int16_t(s.rect.y + 40);
        p.tables[w][0] = {1, {}, &p.moved[w]};
        p.tables[w][1] = {-1, {}, nullptr};
        p.widgets[w].table = p.tables[w];
        p.list[w] = &p.widgets[w];
    }
}

void SetUpPage() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    Heap_PushRegion(HeapTag("WDBN"));
    RomTable_Load();
    Msg_LoadFixedFiles();
    Text_LoadCharMaps();
    Gfx_AllocDisplayLists(0x40000, 0);
    Archive_OpenCommon(271);
    Text_CreatePrinter(12, 0);
    if (HeapArena* arena = Heap_CreateArena(0x10000, 0)) {
        g_tracker = MenuLib_CreateRectLists(arena, 1, kWidgets);
    }
    BuildPage();
    for (uint16_t file : {SynthCart::kWidgetBorderFile, SynthCart::kWidgetItemFile, uint16_t(27)}) {
        Sprite_LoadFile(file);
    }
    Widget_UseScreenClip();
    MenuLib_PinTime60(true, 1.0f);
}

enum class Frame { Still, Full, Transition };

// Binds the page for the frame's kind and runs a few frames so that the tracker has settled.
void Prepare(Frame kind) {
    std::memset(&g_record, 0, sizeof g_record);
    Widget_InitList(&g_record.page, 4, 2, g_page.list, kind == Frame::Full ? nullptr : g_tracker, sizeof g_record);
}

size_t BuildFrame(Frame kind) {
    Gfx_SwapDisplayList();
    Gfx_SwapDisplayList();
    Gfx* start = gGfxWritePos;
    Gfx_SetColorImage(&gGfxWritePos, &g_image);
    gGfxWritePos = start;
    if (kind == Frame::Transition) {
        // The second half of the move, at one of two places by turns: every widget's rectangle
        // differs from the last frame's, so the tracker redraws them all.
        static bool turn = false;
        turn = !turn;
        WidgetPage& p = g_record.page;
        p.from_state = 0;
        p.to_state = p.requested_state = 1;
        p.phase = 3;
        p.progress = turn ? 0.1f : 0.5f;
        p.bounds_move = p.styles_blend = 1;
    }
    Widget_UpdateList(&g_record.page);
    Widget_DrawTree(&g_record.page);
    return size_t(gGfxWritePos - start);
}

double g_full_us = 0;

void TimeFrame(benchmark::State& state, Frame kind) {
    if (!Boot()) {
        state.SkipWithError("no boot");
        return;
    }
    RunOnGame(SetUpPage);
    constexpr int kFrames = 200;
    static Frame now;
    static double ours_us = 0, plain_us = 0;
    static size_t commands = 0;
    now = kind;
    RunOnGame([] {
        Prepare(now);
        for (int i = 0; i < 4; i++) {
            BuildFrame(now);
        }
    });
    for (auto _ : state) {
        RunOnGame([] {
            ours_us = GameTesting::MicrosPerRun(kFrames, [] { commands = BuildFrame(now); });
            plain_us = GameTesting::MicrosPerRun(
                kFrames, [] { GameTesting::WritePlainCommands(gGfxWritePos - commands, commands); });
        });
    }
    if (kind == Frame::Full) {
        g_full_us = ours_us;
    }
    GameTesting::ReportAgainstPlain(state, commands, ours_us, plain_us);
    if (kind != Frame::Full && g_full_us > 0) {
        state.counters["x_full"] = ours_us / g_full_us;
    }
}

// The full frame first, so that the still and transition frames can be given as its share.
void BM_WidgetPageFullFrame(benchmark::State& state) {
    TimeFrame(state, Frame::Full);
}
BENCHMARK(BM_WidgetPageFullFrame)->Unit(benchmark::kMicrosecond)->Iterations(3);

void BM_WidgetPageStillFrame(benchmark::State& state) {
    TimeFrame(state, Frame::Still);
}
BENCHMARK(BM_WidgetPageStillFrame)->Unit(benchmark::kMicrosecond)->Iterations(3);

void BM_WidgetPageTransitionFrame(benchmark::State& state) {
    TimeFrame(state, Frame::Transition);
}
BENCHMARK(BM_WidgetPageTransitionFrame)->Unit(benchmark::kMicrosecond)->Iterations(3);

// ---- The importer ----

constexpr uint32_t kLink = 0x83000000;
std::vector<uint8_t> g_bytes;

const uint8_t* Bytes(uint32_t address, uint32_t length) {
    if (address < kLink || uint64_t(address - kLink) + length > g_bytes.size()) {
        return nullptr;
    }
    return g_bytes.data() + (address - kLink);
}
LinkFunction Code(uint32_t address) {
    switch (address) {
        case SynthCart::WidgetFns::kDrawAll: return reinterpret_cast<LinkFunction>(&Widget_DrawAll);
        case SynthCart::WidgetFns::kLerpBounds: return reinterpret_cast<LinkFunction>(&Widget_LerpBounds);
        default: return nullptr;
    }
}
void* Pointer(uint32_t address) {
    return address != 0 ? g_bytes.data() + (address - kLink) : nullptr;
}
const MobileImportLifter kLifter{Bytes, Code, Pointer};

// 30 widgets in cartridge form at 0x83000100, 52 bytes apart, each with a label list, a picture
// list and a rectangle of its own; the table of them at 0x83001000.
constexpr uint32_t kWidgetsAt = 0x83000100, kTableAt = 0x83001000, kRectsAt = 0x83001100;
void WriteImage() {
    SynthCart::FragmentWindow w(kLink, 0x4000);
    SynthCart::WidgetWriter out(w);
    SynthCart::WidgetSpace lists(0x83001400, 0x83003C00), materials(0x83003C00, 0x83003E00);
    const uint32_t image = materials.Take(26), text = materials.Take(26);
    out.ImageMaterial(image, SynthCart::kWidgetItemRgb[0]);
    out.TextMaterial(text, SynthCart::kWidgetTextRgb[0]);
    for (uint32_t i = 0; i < kWidgets; i++) {
        const uint32_t labels = lists.Take(64), images = lists.Take(64);
        out.Label(labels, 1, int16_t(i % 8), 10, 10, 8, {text, text, text});
        out.Image(images, int16_t(SynthCart::kWidgetItemFile), 60, 10, {image, image, image});
        SynthCart::WidgetStyleSpec s;
        s.draw = SynthCart::WidgetFns::kDrawAll;
        s.width = s.height = 80;
        s.labels = labels;
        s.images = images;
        out.Widget(kWidgetsAt + 52 * i, s, 0);
        w.Put32(kTableAt + 4 * i, kWidgetsAt + 52 * i);
        w.Put16(kRectsAt + 8 * i, uint16_t(i));
    }
    g_bytes = w.Image();
}

void BM_MobileImport30Widgets(benchmark::State& state) {
    WriteImage();
    mobile_import_set_lifter_for_tests(&kLifter);
    for (auto _ : state) {
        mobile_import_reset_for_tests();
        benchmark::DoNotOptimize(mobile_import_widget_table(kTableAt, kWidgets));
    }
    mobile_import_reset_for_tests();
    mobile_import_set_lifter_for_tests(nullptr);
}
BENCHMARK(BM_MobileImport30Widgets)->Unit(benchmark::kMicrosecond);

// The plain peer: the same table shape, probe and salt, without the importer's conversion paths;
// a call of its own, as the importer's lookup is.
struct Slot {
    uint32_t address, kind;
    void* record;
};
Slot g_slots[1024];

[[gnu::noinline]] void* PlainFind(uint32_t address, uint32_t kind) {
    uint32_t slot = (address * 433u + 897u) % 1024u;
    for (uint32_t i = 0; i < 1024; i++, slot = (slot + 1) % 1024u) {
        const Slot& s = g_slots[slot];
        if (s.address == 0) {
            return nullptr;
        }
        if (s.address == address && s.kind == kind) {
            return s.record;
        }
    }
    return nullptr;
}

void BM_MobileCachedLookups(benchmark::State& state) {
    WriteImage();
    mobile_import_set_lifter_for_tests(&kLifter);
    mobile_import_reset_for_tests();
    std::memset(g_slots, 0, sizeof g_slots);
    for (uint32_t i = 0; i < kWidgets; i++) {
        const uint32_t address = kRectsAt + 8 * i;
        void* record = mobile_import_rect(address);
        uint32_t slot = (address * 433u + 897u) % 1024u;
        while (g_slots[slot].address != 0) {
            slot = (slot + 1) % 1024u;
        }
        g_slots[slot] = {address, 7, record};
    }
    constexpr int kLookups = 10000;
    double ours_us = 0, probe_us = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kLookups; i++) {
            benchmark::DoNotOptimize(mobile_import_rect(kRectsAt + 8 * uint32_t(i % kWidgets)));
        }
        const auto t1 = std::chrono::steady_clock::now();
        for (int i = 0; i < kLookups; i++) {
            benchmark::DoNotOptimize(PlainFind(kRectsAt + 8 * uint32_t(i % kWidgets), 7));
        }
        const auto t2 = std::chrono::steady_clock::now();
        ours_us = std::chrono::duration<double, std::micro>(t1 - t0).count();
        probe_us = std::chrono::duration<double, std::micro>(t2 - t1).count();
    }
    state.counters["us"] = ours_us;
    state.counters["probe_us"] = probe_us;
    state.counters["x_probe"] = probe_us > 0 ? ours_us / probe_us : 0.0;
    mobile_import_reset_for_tests();
    mobile_import_set_lifter_for_tests(nullptr);
}
BENCHMARK(BM_MobileCachedLookups)->Unit(benchmark::kMicrosecond);

}  // namespace

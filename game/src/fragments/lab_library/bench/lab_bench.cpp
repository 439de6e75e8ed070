// Lab benchmark (not a timed test): one frame of the panel pool with six panels opening and
// closing (update and drawing into a command buffer), as a share of a 60 Hz frame; 1,000 pointers
// sorted by LabUi_SortPointers beside std::sort in the same run, their time ratio; the creature
// list's search applied over 566 creatures with each sort key, a frame of the list in each column
// set, an evolution wave frame, an item-arrangement frame and the item chooser opened over four full
// item lists, each as a share of a 60 Hz frame; a frame of the PC's main
// menu waiting and sliding in, beside a plain loop writing as many commands; the PC's box lists of a party
// and 14 + 14 full boxes built, compared with what is stored and written back, each beside as many
// plain record copies; the card's 32 KiB battery save written (checksums, backup copy, atomic
// replace, read back, companion file) beside a plain write of as many bytes to a new file and its
// rename, in processor time (x_plain) and as a share of a 60 Hz frame; a frame of the exchange's
// box view over a full party, in full (its static parts) and partial, beside as many plain commands;
// a frame of the book's list, in full and partial, beside as many plain commands, and the book's
// reading of a cartridge with a party and 14 full boxes beside as many plain record copies.
//
// The PC's cases in detail: the creature-arrangement frame with both panes scrolling, the detail
// and a running exchange mark; the item-arrangement frame with a second-generation bag and the
// storage scrolling, the pocket tabs, the item's information and a moving stack; a naming keyboard
// frame; the item chooser building and sorting its 664 entries; the box lists of a synthetic card
// compared with mask 15.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "data/creature_list.h"
#include "data/save.h"
#include "fragments/lab_book/book.h"
#include "fragments/lab_box_lists/box_lists.h"
#include "fragments/lab_exchange/exchange.h"
#include "fragments/lab_exchange/exchange_box_view.h"
#include "fragments/lab_exchange/tests/exchange_side_fixture.h"
#include "fragments/lab_exchange/exchange_share.h"
#include "fragments/lab_box_lists/item_lists.h"
#include "fragments/lab_growth/evolve_screen.h"
#include "fragments/lab_library/lab_library.h"
#include "fragments/lab_naming/naming.h"
#include "fragments/lab_pc/chooser/pc_chooser.h"
#include "fragments/lab_pc/model/pc_commit.h"
#include "fragments/lab_pc/creatures/pc_creatures.h"
#include "fragments/lab_pc/effects/pc_effects.h"
#include "fragments/lab_pc/frame/pc_frame.h"
#include "fragments/lab_pc/items/pc_items.h"
#include "fragments/lab_pc/base/pc_widgets.h"
#include "fragments/lab_pc/entry/pc_entry.h"
#include "fragments/lab_pc/menu/pc_menu.h"
#include "fragments/lab_pc/list/pc_list.h"
#include "fragments/lab_pc/model/pc_model.h"
#include "fragments/lab_pc/model/pc_search.h"
#include "fragments/lab_pc/base/pc_share.h"
#include "game_link.h"
#include "game_testing/frame_bench.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "kernel/heap.h"
#include "kernel/mode.h"
#include "kernel/video.h"
#include "pending/pending.h"
#include "host/address/link_tables.h"
#include "gbcart/gbcart.h"
#include "gbcart/gbcart_hooks.h"
#include "synth_cart/GbCards.h"
#include "testing/SaveTesting.h"
#include "testing/TempDir.h"

namespace {

std::vector<Gfx> g_buffer(1 << 14);
std::vector<uint16_t> g_pixels(640 * 480);
GfxImage g_image{0, 2, 640, 480, g_pixels.data(), nullptr};
ScreenContext g_screen{};

void SetUpDrawing() {
    link_install(&game_link);
    // The PC's sections reach one another as they do in the PC.
    Pc_InstallHooks();
    Gfx* scratch = g_buffer.data();
    Gfx_SetColorImage(&scratch, &g_image);
    gScreenCurrent = &g_screen;
    g_screen.last_frame_retraces = 1;
    Video_SetFrameRateForTests(60);
}

// A fresh game heap with its scratch pool, which the PC's widget records come from.
void SetUpScratchHeap() {
    static std::vector<uint8_t> heap(1u << 20);
    Heap_Init(heap.data(), heap.data() + heap.size());
    Heap_CreateScratchPool();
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

// 566 creatures of 30 boxes (the party, 12 cartridge boxes, 17 stored boxes) in the all-entries
// array, the filtered list's links ready.
struct BenchSources {
    PcSourceGroup groups[3] = {{kPcGroupParty, 0, 0, 0, 0, nullptr},
                               {kPcGroupCartBoxes, 0, 0, 0, 0, nullptr},
                               {kPcGroupStoredBoxes, 0, 0, 0, 0, nullptr}};
    std::vector<PcSourceBox> boxes = std::vector<PcSourceBox>(30);
    std::vector<PcListEntry> entries = std::vector<PcListEntry>(566);
    std::vector<PcListEntry*> links = std::vector<PcListEntry*>(566);
};
BenchSources& InstallBenchSources() {
    static BenchSources src;
    std::mt19937 rng(11);
    for (uint32_t i = 0; i < src.boxes.size(); i++) {
        src.boxes[i] = PcSourceBox{uint8_t(i), 1, 0, 20, 0, &src.groups[i == 0 ? 0 : (i < 13 ? 1 : 2)], nullptr};
    }
    for (uint32_t i = 0; i < src.entries.size(); i++) {
        PcListEntry& e = src.entries[i];
        e = PcListEntry{};
        e.box = &src.boxes[i % src.boxes.size()];
        e.position = uint8_t(i / src.boxes.size());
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
        for (int m = 0; m < 4; m++) {
            c.moves[m] = uint8_t(1 + rng() % 250);
        }
        std::snprintf(c.nickname, sizeof c.nickname, "N%03u", unsigned(rng() % 1000));
        std::snprintf(c.trainer_name, sizeof c.trainer_name, "T%02u", unsigned(rng() % 100));
    }
    gLabShared.cartKind = 5;
    gPcAllEntries = src.entries.data();
    gPcAllEntryCount = uint16_t(src.entries.size());
    gPcList = src.links.data();
    return src;
}

void UninstallBenchSources() {
    gPcList = nullptr;
    gPcAllEntries = nullptr;
    gPcAllEntryCount = 0;
}

// PcSearch_Apply over the 566 creatures (a level criterion in force) with sort key
// state.range(0) ascending; the counter frame_pct is one apply's share of a 60 Hz frame.
void BM_SearchApply(benchmark::State& state) {
    BenchSources& src = InstallBenchSources();
    PcSearch_ResetAll();
    PcSearch_SetCriteria(kPcByLevel, true);
    PcSearch_SetSortKey(uint32_t(state.range(0)), 1);
    LabUi_InitScrollList(&gPcListScroll, 0, kPcListRows, 147, 20, 10, 8, 56, 56, 0x0F0C, kSoundEventLabCursor);
    gPcCurrentEntry = &src.entries[100];
    double seconds = 0;
    int64_t applies = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(PcSearch_Apply());
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        applies++;
    }
    state.counters["frame_pct"] = applies > 0 ? seconds / double(applies) / (1.0 / 60.0) * 100.0 : 0;
    UninstallBenchSources();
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

// Times one drawing of a screen into the command buffer beside the plain peer writing as many
// commands in the same run; the counters are the frame benchmarks' (us, commands, x_plain, frame_pct).
template <typename Draw>
void TimeFrames(benchmark::State& state, Draw draw) {
    double seconds = 0, plain = 0;
    int64_t frames = 0;
    size_t commands = 0;
    for (auto _ : state) {
        gGfxWritePos = g_buffer.data();
        const auto t0 = std::chrono::steady_clock::now();
        draw();
        const auto t1 = std::chrono::steady_clock::now();
        commands = size_t(gGfxWritePos - g_buffer.data());
        GameTesting::WritePlainCommands(g_buffer.data(), commands);
        benchmark::ClobberMemory();
        const auto t2 = std::chrono::steady_clock::now();
        seconds += std::chrono::duration<double>(t1 - t0).count();
        plain += std::chrono::duration<double>(t2 - t1).count();
        frames++;
    }
    if (frames > 0) {
        GameTesting::ReportAgainstPlain(state, commands, seconds / double(frames) * 1e6, plain / double(frames) * 1e6);
    }
    gGfxWritePos = nullptr;
}

// One frame of the creature list (14 rows of the 566 creatures, column set state.range(0), the
// cursor on the fourth row) into a command buffer. The counters: frame_pct, its share of a 60 Hz
// frame; commands; x_plain, its time over a plain loop writing as many commands in the same run.
// The bench has no fonts, so the texts cost little.
void BM_ListFrame(benchmark::State& state) {
    SetUpDrawing();
    InstallBenchSources();
    static PcListScreen screen{};
    screen = PcListScreen{};
    screen.rowMode = 1;
    screen.header = 1;
    PcSearch_ResetAll();
    PcSearch_Apply();
    LabUi_InitScrollList(&gPcListScroll, gPcListCount, kPcListRows, 147, 20, 10, 8, 56, 56, 0x0F0C, kSoundEventLabCursor);
    LabUi_SetScrollPosition(&gPcListScroll, 40, 43);
    SetUpScratchHeap();
    Pc_AllocWidgetRecords(1);
    Pc_OpenWidgetRecord(0, 40, 72, 563, 383, nullptr, nullptr, 0);
    Pc_GetWidgetRecord(0)->state = kLabPanelOpen;
    gPcListScreen = &screen;
    gPcColumnSet = uint8_t(state.range(0));
    gLabShared.screenVisible = 1;
    gLabShared.screenHasFocus = 1;
    TimeFrames(state, [] { PcList_Draw(); });
    Pc_FreeWidgetRecords();
    gPcListScreen = nullptr;
    gGfxWritePos = nullptr;
    UninstallBenchSources();
}
BENCHMARK(BM_ListFrame)->DenseRange(0, 3);

// One frame of the PC's main menu into a command buffer: state.range(0) 0 waiting (the wallpaper's
// clip, the side bar, the help box open with its text, the pulsing title and icons, the cursor),
// 1 the side bar sliding in under the top bar and the header. The counters: us, commands, frame_pct
// (its share of a 60 Hz frame) and x_plain, its time over a plain loop writing as many commands in
// the same run. The bench has no fonts, so the texts cost little; the frame, fill, wallpaper,
// emblem and icon textures are small flat images of its own.
struct BenchSprite {
    SpriteImage header;
    uint16_t pixels[32 * 16];
};
SpriteImage* BenchImage(BenchSprite& s, uint16_t w, uint16_t h) {
    s.header = {w, h, 0, 2, 0};
    std::fill(std::begin(s.pixels), std::end(s.pixels), uint16_t(0xFFFF));
    return &s.header;
}

void BM_MenuFrame(benchmark::State& state) {
    SetUpDrawing();
    static BenchSprite frame, fill, tile, emblem, icon;
    gLabShared.frameTexture = BenchImage(frame, 32, 8);
    gLabShared.fillTexture = BenchImage(fill, 16, 16);
    gPcRun.wallpaper = BenchImage(tile, 32, 16);
    gPcRun.emblem = BenchImage(emblem, 32, 16);
    for (SpriteImage*& i : gPcRun.icons) {
        i = BenchImage(icon, 16, 16);
    }
    SetUpScratchHeap();
    LabUi_ResetPanels();
    gLabShared.cartKind = 5;
    Pc_MenuInit();
    Pc_AllocWidgetRecords(1);
    gPcScreen = kPcScreenMenu;
    const bool waiting = state.range(0) == 0;
    gPcMenu.top_offset = 0;
    gPcMenu.side_offset = waiting ? 0 : 120;
    gPcMenu.state = waiting ? 3 : 2;
    Pc_OpenWidgetRecord(0, gPcMenu.help_x, 321, gPcMenu.help_w, 96, nullptr, nullptr, 0);
    if (waiting) {
        LabPanel* help = Pc_GetWidgetRecord(0);
        help->state = kLabPanelOpen;
        help->counter = int8_t(gLabOpenFrames);
        help->drawX = help->x;
        help->drawY = help->y;
        help->drawW = help->w;
        help->drawH = help->h;
    }
    TimeFrames(state, [] { Pc_DrawMenuScreen(); });
    Pc_FreeWidgetRecords();
    gPcRun = PcRun{};
    gLabShared.frameTexture = gLabShared.fillTexture = nullptr;
    gGfxWritePos = nullptr;
}
BENCHMARK(BM_MenuFrame)->DenseRange(0, 1);

CreatureRecord BenchCreature(int32_t n);

// The creature arrangement with both panes scrolling, the detail of the creature under the cursor
// and an exchange mark running (started again whenever it ends).
void BM_CreatureArrangementFrame(benchmark::State& state) {
    SetUpDrawing();
    static BenchSprite frame, fill, tile;
    gLabShared.frameTexture = BenchImage(frame, 32, 8);
    gLabShared.fillTexture = BenchImage(fill, 16, 16);
    gPcRun.wallpaper = BenchImage(tile, 32, 16);
    SetUpScratchHeap();
    LabUi_ResetPanels();
    gLabShared.cartKind = 5;
    static PcSourceGroup groups[3] = {{kPcGroupParty, 1, 0, 0, 0, nullptr},
                                      {kPcGroupCartBoxes, 1, 0, 0, 0, nullptr},
                                      {kPcGroupStoredBoxes, 1, 0, 0, 0, nullptr}};
    static PcSourceBox boxes[3];
    static PcSourceBox* links[3];
    static PcListEntry entries[3][20];
    static PcListEntry* slots[3][20];
    for (int g = 0; g < 3; g++) {
        boxes[g] = PcSourceBox{0, 1, 0, uint8_t(g == 0 ? 6 : 20), 0, &groups[g], slots[g]};
        for (int i = 0; i < boxes[g].capacity; i++) {
            entries[g][i] = PcListEntry{uint8_t(i), BenchCreature(g * 20 + i), &boxes[g], {}};
            std::snprintf(entries[g][i].record.nickname, sizeof entries[g][i].record.nickname, "NAME%d", i);
            slots[g][i] = &entries[g][i];
        }
        boxes[g].count = boxes[g].capacity;
        links[g] = &boxes[g];
        groups[g].boxes = &links[g];
    }
    gPcSources = groups;
    static PcArrange screen;
    screen = PcArrange{};
    gPcArrange = &screen;
    Pc_SelectListInPane(0, kPcGroupParty, 0);
    Pc_SelectListInPane(1, kPcGroupCartBoxes, 0);
    screen.command = kPcCommandExchangeIn;
    Pc_OpenTwoPaneFrame(PcFrameLayout{}, 6, 34, nullptr);
    for (int i = 0; i < 4; i++) {
        LabPanel* r = Pc_GetWidgetRecord(i);
        r->state = kLabPanelOpen;
        r->counter = int8_t(gLabOpenFrames);
        r->drawX = r->x;
        r->drawY = r->y;
        r->drawW = r->w;
        r->drawH = r->h;
    }
    gLabShared.screenVisible = 1;
    TimeFrames(state, [] {
        for (LabScrollList& l : gPcArrange->lists) {
            l.motion = 0x0400;
            l.offset = 13;
        }
        if (gLabSwapFx.kind == 0) {
            PcFx_StartCreatureReorder(slots[1][0], slots[1][1], 0, 1, 1, nullptr);
        }
        Pc_DrawCreatureArrangement();
    });
    LabUi_StartSwapFx(0, nullptr, nullptr, nullptr);
    gPcArrange = nullptr;
    gPcSources = nullptr;
    Pc_FreeWidgetRecords();
    gPcRun = PcRun{};
    gLabShared.frameTexture = gLabShared.fillTexture = nullptr;
}
BENCHMARK(BM_CreatureArrangementFrame);

// The naming keyboard of a letter with its seven-row grid and a half-typed text.
void BM_NamingFrame(benchmark::State& state) {
    SetUpDrawing();
    static uint16_t grid[7 * kNamingColumns];
    for (int i = 0; i < 7 * kNamingColumns; i++) {
        grid[i] = uint16_t(33 + i % 94);
    }
    static NamingRecord record;
    record = NamingRecord{};
    record.mode = 1;
    record.windowX = 129;
    record.windowY = 90;
    record.entryX = 160;
    record.entryY = 137;
    record.maxLength = 32;
    record.gridRows = 7;
    record.gridY = 127;
    record.grid = grid;
    record.bottomY = 7 * 22 + 127 + 11;
    for (int i = 0; i < 20; i++) {
        record.text[i] = uint16_t('A' + i);
    }
    record.caret = 20;
    Naming_InitPulse(&record.caretPulse);
    gNaming = &record;
    TimeFrames(state, [] { Naming_Draw(); });
    gNaming = nullptr;
}
BENCHMARK(BM_NamingFrame);

// The exchange's box view over a full party (six creatures with pictures) and one full box: range
// 0 the partial frame (the grid, the creatures and the cursor), 1 the full one (the static parts of
// the header and the window too).
void BM_ExchangeBoxViewFrame(benchmark::State& state) {
    SetUpDrawing();
    static BenchSprite fill, mark;
    gLabShared.fillTexture = BenchImage(fill, 16, 16);
    static std::vector<uint8_t> pictures(2 * 20 * 3200, 0x5A);
    FillExchangeSideForTests(true);
    static ExchangeBoxView view;
    view = ExchangeBoxView{};
    view.headerPanel = view.boxPanel = kLabNoPanel;
    view.capacity = 20;
    view.markers = view.boxesToRead = 14;
    view.layout = kExchangeHeaderLayout[0];
    view.tabCount = 1;
    view.tabLists[1] = 1;
    view.pictures[0] = pictures.data();
    view.pictures[1] = pictures.data() + 20 * 3200;
    view.heldMark = view.levelMark = view.unknownMark = view.partyMark = BenchImage(mark, 8, 8);
    view.tabsAllowed = 1;
    LabUi_InitPulse(&view.cursorPulse, 43, 255, 0, 5, 8, 30, 8);
    LabUi_InitPulse(&view.tabPulse, 0, 255, 0, 13, 10, 5, 7);
    gExchangeBoxView = &view;
    const bool full = state.range(0) == 1;
    TimeFrames(state, [full] {
        view.boxRedraw = view.headerRedraw = full ? 2 : 0;
        Exchange_BoxViewDraw();
    });
    gExchangeBoxView = nullptr;
    gLabShared.fillTexture = nullptr;
}
BENCHMARK(BM_ExchangeBoxViewFrame)->DenseRange(0, 1);

// One frame of the book's list (order 1 over 251 species, most of them caught, the cursor on the
// fourth row): range 0 the partial frame (the rows, the caught marks and what no counter guards),
// 1 the full one (every counter set: the background, the frames, the boxes' pattern, the summary,
// the hints, the title, the arrows and the scroll bar).
void BM_BookListFrame(benchmark::State& state) {
    SetUpDrawing();
    static BookRecord record;
    record = BookRecord{};
    for (int s = 1; s <= 251; s++) {
        record.status[s - 1] = uint8_t(s % 5 == 0 ? 1 : s % 3 == 0 ? 3 : 2);
        record.species[s - 1] = uint16_t(s);
    }
    record.listOrder = 1;
    record.highestSpecies = 251;
    record.seenCount = 251;
    record.ownedCount = 200;
    record.heldCount = 80;
    record.titleWidth = 120;
    gBookRecord = &record;
    gBook = Book{};
    gBook.inUse = &gBook.cursor;
    gBook.length = 251;
    for (int i = 0; i < 251; i++) {
        gBook.list[i] = &record.species[i];
    }
    LabUi_InitScrollList(&gBook.cursor, 251, 7, 64, 30, 15, 12, 42, 42, 0x0F00, kSoundEventLabCursor);
    LabUi_SetScrollPosition(&gBook.cursor, 40, 43);
    gBook.species = gBook.previous = 44;
    Book_InitPanels();
    const bool full = state.range(0) == 1;
    TimeFrames(state, [full] {
        const uint8_t n = full ? 2 : 0;
        gBook.whole = gBook.info = gBook.text = gBook.hints = gBook.arrows = gBook.scrollBar = gBook.title = n;
        for (BookPanel& p : gBook.panels) {
            p.redraw = n;
        }
        Book_DrawContent(1);
    });
    gBookRecord = nullptr;
    gBook = Book{};
}
BENCHMARK(BM_BookListFrame)->DenseRange(0, 1);

// The item arrangement with a second-generation bag of 20 items, 12 balls and 9 machines on the
// left and the storage of 40 on the right, both panes scrolling, the pocket tabs and the item's
// information, and a stack moving between them (started again whenever it ends).
void BM_ItemArrangementFrame(benchmark::State& state) {
    SetUpDrawing();
    static BenchSprite frame, fill, tile;
    gLabShared.frameTexture = BenchImage(frame, 32, 8);
    gLabShared.fillTexture = BenchImage(fill, 16, 16);
    gPcRun.wallpaper = BenchImage(tile, 32, 16);
    SetUpScratchHeap();
    LabUi_ResetPanels();
    gLabShared.cartKind = 5;
    static std::vector<uint8_t> pool_memory(1 << 16);
    if (ItemList_Load(Heap_InitPool(pool_memory.data(), uint32_t(pool_memory.size()))) == nullptr) {
        state.SkipWithError("no item lists");
        return;
    }
    for (int i = 0; i < 41; i++) {
        const uint8_t bag[2] = {uint8_t(1 + i), uint8_t(1 + i % 99)};
        ItemList_InsertEntry(0, bag, i);
        const uint8_t stored[2] = {uint8_t(60 + i), 5};
        if (i < 40) {
            ItemList_InsertEntry(1, stored, i);
        }
    }
    static PcItemArrange screen;
    screen = PcItemArrange{};
    gPcItemArrange = &screen;
    Pc_SetItemPaneList(0, kPcItemBag);
    Pc_SetItemPaneList(1, kPcItemStorage);
    screen.command = kPcItemCommandMove;
    Pc_OpenTwoPaneFrame(PcFrameLayout{}, 5, 34, nullptr);
    for (int i = 0; i < 4; i++) {
        LabPanel* r = Pc_GetWidgetRecord(i);
        r->state = kLabPanelOpen;
        r->counter = int8_t(gLabOpenFrames);
        r->drawX = r->x;
        r->drawY = r->y;
        r->drawW = r->w;
        r->drawH = r->h;
    }
    gLabShared.screenVisible = 1;
    TimeFrames(state, [] {
        for (LabScrollList& l : gPcItemArrange->lists) {
            l.motion = 0x0400;
            l.offset = 13;
        }
        if (gLabSwapFx.kind == 0) {
            gPcItemTransferQuantity = 1;
            PcFx_StartItemTransfer(ItemList_GetEntry(0, 0), 0, 1, 0, 9, 0, nullptr);
        }
        Pc_DrawItemArrangement();
    });
    LabUi_StartSwapFx(0, nullptr, nullptr, nullptr);
    gPcItemArrange = nullptr;
    gItemLists = nullptr;
    Pc_FreeWidgetRecords();
    gPcRun = PcRun{};
    gLabShared.frameTexture = gLabShared.fillTexture = nullptr;
}
BENCHMARK(BM_ItemArrangementFrame);

// The item chooser opened on a first-generation cartridge for letters, which it takes from all
// four item lists: every list full of letters (random kinds, so that the sort has work), the
// window built, sorted and opened, then closed again.
void BM_ChooserOpen(benchmark::State& state) {
    SetUpDrawing();
    SetUpScratchHeap();
    LabUi_ResetPanels();
    gLabShared.cartKind = 1;
    static std::vector<uint8_t> pool_memory(1 << 16);
    if (ItemList_Load(Heap_InitPool(pool_memory.data(), uint32_t(pool_memory.size()))) == nullptr) {
        state.SkipWithError("no item lists");
        return;
    }
    std::mt19937 rng(7);
    constexpr uint8_t kLetters[10] = {158, 181, 182, 183, 184, 185, 186, 187, 188, 189};
    for (int list = 0; list < 4; list++) {
        for (int i = ItemList_GetCount(list); i < ItemList_Capacity(list); i++) {
            const uint8_t e[2] = {kLetters[rng() % 10], 1};
            ItemList_InsertEntry(list, e, i);
        }
    }
    int32_t listed = 0;
    TimeFrames(state, [&listed] {
        Pc_OpenChooser(kPcChooseMailItem);
        listed = gPcChooser != nullptr ? gPcChooser->count : 0;
        Heap_FreeScratch(gPcChooser);
        gPcChooser = nullptr;
        LabUi_ResetPanels();
    });
    state.counters["entries"] = double(listed);
    gItemLists = nullptr;
    gLabShared.cartKind = 0;
}
BENCHMARK(BM_ChooserOpen);

// ---- The PC's box lists: a party and 14 + 14 full boxes built, compared with what is stored
// (mask 15) and written back, beside a plain loop copying as many creature records. The
// cartridge is a synthetic second-generation card in port 0 (its lists the layer's own, in
// memory); the game's boxes are its save banks over a fake flash.

constexpr int32_t kBenchBoxes = 14;
GbCartCard g_bench_card;

bool BenchCard(int32_t port, GbCartCard* out) {
    if (port != 0) {
        return false;
    }
    *out = g_bench_card;
    return true;
}

CreatureRecord BenchCreature(int32_t n) {
    CreatureRecord r{};
    r.species = uint8_t(1 + n % 251);
    r.level = uint8_t(1 + n % 100);
    r.moves[0] = uint8_t(1 + n % 250);
    r.moves[1] = 165;
    r.dv = uint16_t(n * 2654435761u);
    return r;
}

struct BoxBench {
    Testing::SaveHarness save;
    Testing::TempDir dir{"norvane-lab-bench"};
    std::vector<uint8_t> pool_memory = std::vector<uint8_t>(0x40000);
    BoxBench() {
        link_install(&game_link);
        for (int bank = 1; bank <= 3; bank++) {
            Save_OpenBank(bank);
        }
        SynthCart::GbSaveSpec spec;
        spec.kind = 5;
        spec.party = 0;
        const SynthCart::GbCardFiles files = SynthCart::WriteGbCard(dir.Path().string(), "bench", spec);
        g_bench_card = {files.rom, files.save};
        GbCartHooks hooks;
        hooks.card = BenchCard;
        GbCartHooks_Set(hooks);
        GbCart_InitAllSlots();
        GbCart_LoadMainExtraAndBoxes(0);
        gLabShared.port = 0;
        gLabShared.cartKind = 5;
        int32_t n = 0;
        for (int i = 0; i < 6; i++) {
            const CreatureRecord r = BenchCreature(n++);
            GbCart_WriteListEntry(kGbCartPartyList, 0, 0, i, &r);
        }
        for (int b = 0; b < kBenchBoxes; b++) {
            CreatureList* list = CreatureList_Open(17, 0, b, kCreatureListWrite);
            for (int i = 0; i < 20; i++) {
                const CreatureRecord cart = BenchCreature(n++);
                GbCart_WriteListEntry(kGbCartBoxList, 0, b, i, &cart);
                const CreatureRecord r = BenchCreature(n++);
                CreatureList_Write(&r, 1, list);
            }
            CreatureList_Close(list);
        }
    }
    ~BoxBench() {
        GbCartHooks_Set(GbCartHooks{});
        GbCart_InitAllSlots();
    }
    int32_t Build() {
        Pc_LoadCreatureLists(Heap_InitPool(pool_memory.data(), uint32_t(pool_memory.size())));
        return gPcAllEntryCount;
    }
};

// Every group marked changed, as after a session of moves that ended where it started.
void MarkAll() {
    for (uint16_t i = 0; i < gPcSourceBoxCount; i++) {
        gPcSourceBoxes[i]->modified = 1;
    }
}

// One step timed beside the plain peer (as many 88-byte records copied one by one) in the same
// round: its share of a 60 Hz frame and its time over the peer's.
template <typename Step>
void TimeBesidePlainCopies(benchmark::State& state, Step step) {
    std::vector<CreatureRecord> from(566), to(566);
    for (size_t i = 0; i < from.size(); i++) {
        from[i] = BenchCreature(int32_t(i));
    }
    double seconds = 0, plain = 0;
    int64_t rounds = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        step();
        const auto t1 = std::chrono::steady_clock::now();
        for (size_t i = 0; i < from.size(); i++) {
            std::memcpy(&to[i], &from[i], sizeof(CreatureRecord));
        }
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
        const auto t2 = std::chrono::steady_clock::now();
        seconds += std::chrono::duration<double>(t1 - t0).count();
        plain += std::chrono::duration<double>(t2 - t1).count();
        rounds++;
    }
    state.counters["frame_pct"] = rounds > 0 ? seconds / double(rounds) / (1.0 / 60.0) * 100.0 : 0;
    state.counters["x_plain"] = plain > 0 ? seconds / plain : 0;
    state.counters["entries"] = double(gPcAllEntryCount);
}

void BM_BoxListBuild(benchmark::State& state) {
    BoxBench bench;
    TimeBesidePlainCopies(state, [&] { benchmark::DoNotOptimize(bench.Build()); });
    if (gPcAllEntryCount != 6 + 2 * kBenchBoxes * 20) {
        state.SkipWithError("the build read another number of creatures");
    }
}
BENCHMARK(BM_BoxListBuild);

// The book's reading of the cartridge (statuses, counts, the recorded letters and the forms held in
// the party and the 14 full boxes) beside as many plain record copies.
void BM_BookReadCartridge(benchmark::State& state) {
    BoxBench bench;
    static BookRecord record;
    record = BookRecord{};
    gBookRecord = &record;
    Mode_SetSelectedPort(0);
    TimeBesidePlainCopies(state, [] { Book_ReadCartridge(); });
    state.counters["entries"] = double(6 + kBenchBoxes * 20);
    gBookRecord = nullptr;
}
BENCHMARK(BM_BookReadCartridge);

void BM_DetectChanges(benchmark::State& state) {
    BoxBench bench;
    bench.Build();
    int32_t found = 0;
    TimeBesidePlainCopies(state, [&] {
        MarkAll();
        found |= Pc_DetectChanges(15);
    });
    if (found != 0) {
        state.SkipWithError("unchanged groups reported a change");
    }
}
BENCHMARK(BM_DetectChanges);

void BM_BoxListWriteBack(benchmark::State& state) {
    BoxBench bench;
    bench.Build();
    TimeBesidePlainCopies(state, [&] {
        MarkAll();
        BoxList_WriteBack();
    });
}
BENCHMARK(BM_BoxListWriteBack);

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void BM_SaveWrite(benchmark::State& state) {
    BoxBench bench;
    const std::vector<uint8_t> bytes(32 * 1024, 0x5A);
    const std::string plain_path = (bench.dir.Path() / "plain.sav").string();
    double ours = 0, plain = 0;
    int64_t rounds = 0;
    bool written = true;
    for (auto _ : state) {
        const double t0 = ThreadCpuSeconds();
        written &= GbCart_WriteAllBlocks(0) == 1;
        const double t1 = ThreadCpuSeconds();
        if (std::FILE* f = std::fopen((plain_path + ".tmp").c_str(), "wb")) {
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            std::fclose(f);
            std::rename((plain_path + ".tmp").c_str(), plain_path.c_str());
        }
        const double t2 = ThreadCpuSeconds();
        ours += t1 - t0;
        plain += t2 - t1;
        rounds++;
    }
    if (!written) {
        state.SkipWithError("the save was not written");
        return;
    }
    state.counters["cpu_us"] = rounds > 0 ? ours / double(rounds) * 1e6 : 0;
    state.counters["frame_pct"] = rounds > 0 ? ours / double(rounds) / (1.0 / 60.0) * 100.0 : 0;
    state.counters["x_plain"] = plain > 0 ? ours / plain : 0;
}
BENCHMARK(BM_SaveWrite);

}  // namespace

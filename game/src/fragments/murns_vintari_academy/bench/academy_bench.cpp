// Academy benchmark (not a timed test): a frame's full background (the 320 x 240 picture at twice
// its size), a frame of ten background patches, a row of six grid cards rendered into their
// images, a lesson reader frame (its step and draw over the frame, cover, host, index and a page
// that scrolls), a course board frame (its run and its trees), the species list's job of one row
// of six cards (the grid as the list sets it up) and an area-map frame's 56 lit markers (their
// matrices from the list's free end), each written into a command buffer, with the commands each
// writes; beside them a plain loop that writes as many commands,
// and the ratio of each to it. The goals, as shares of a 60 Hz frame of 16.7 ms: the patch frame
// under 1 %, the full frame under 5 %, a card row and the list's row job within 2 ms, the reader
// and board frames and the area map's markers each under 3 %. The trees are made by hand (no image is read): panels, images and groups with the
// screens' callbacks.
// The library: a creature's three move lists built and merged (screen 11's init) for each of the
// 251 species, the learners of each of the 251 moves collected (screen 15's list), over learnsets
// of 40 entries and full machine bits made up for the run; and a move-list frame of 62 rows (the
// goals: each init within 2 ms, the frame under 2 %). The type pages: the chart's tables filled
// (its init's work) and a chart frame with marks in every value, an item letter list of 200 items
// built and its frame, and the fathers of each of the 251 species (same goals).
// Counters: us (microseconds a frame), frame_pct (of a 16.7 ms frame), commands, plain_us and
// x_plain (the time over the plain loop's for as many commands, timed in the same run).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "fragments/academy_shared_library/academy_library.h"
#include "fragments/murns_vintari_academy/frame/academy.h"
#include "fragments/murns_vintari_academy/lessons/academy_lesson_reader.h"
#include "fragments/murns_vintari_academy/courses/academy_course_board.h"
#include "fragments/murns_vintari_academy/moves/library_move_cells.h"
#include "fragments/murns_vintari_academy/library/library_moves.h"
#include "fragments/murns_vintari_academy/eggs/library_eggs.h"
#include "fragments/murns_vintari_academy/items/library_items.h"
#include "fragments/murns_vintari_academy/library/library_pages.h"
#include "fragments/murns_vintari_academy/moves/library_move_pages.h"
#include "fragments/murns_vintari_academy/types/library_types.h"
#include "fragments/vintalog_area_map/area_map.h"
#include "game_link.h"
#include "game_testing/frame_bench.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/texture.h"
#include "kernel/heap.h"
#include "kernel/video.h"
#include "models/scene_graph.h"
#include "host/address/link_tables.h"

namespace {

std::vector<Gfx> g_buffer(1 << 16);
std::vector<uint16_t> g_pixels(640 * 480);
GfxImage g_frame{0, 2, 640, 480, g_pixels.data(), nullptr};
ScreenContext g_screen{};
std::vector<uint8_t> g_picture(10240 * 15, 0x5A);

void SetUp() {
    link_install(&game_link);
    Gfx* scratch = g_buffer.data();
    Gfx_SetColorImage(&scratch, &g_frame);
    gScreenCurrent = &g_screen;
    g_screen.last_frame_retraces = 1;
    g_screen.hi_res = 1;
    Video_SetFrameRateForTests(60);
}

int64_t Written() {
    return int64_t(gGfxWritePos - g_buffer.data());
}

using Clock = std::chrono::steady_clock;

// The counters of a run whose loop took `elapsed`: the plain loop is timed over as many rounds.
void Report(benchmark::State& state, int64_t commands, Clock::duration elapsed) {
    const int rounds = int(std::max<int64_t>(state.iterations(), 1));
    const double us = std::chrono::duration<double, std::micro>(elapsed).count() / rounds;
    const double plain = GameTesting::MicrosPerRun(rounds, [commands] {
        GameTesting::WritePlainCommands(g_buffer.data(), size_t(commands));
    });
    GameTesting::ReportAgainstPlain(state, size_t(commands), us, plain);
    gGfxWritePos = nullptr;
}

void BM_FullBackgroundFrame(benchmark::State& state) {
    SetUp();
    const auto start = Clock::now();
    for (auto _ : state) {
        gGfxWritePos = g_buffer.data();
        Academy_ResetRenderMode();
        Gfx_DrawScreenImage(g_picture.data());
        benchmark::DoNotOptimize(gGfxWritePos);
    }
    Report(state, Written(), Clock::now() - start);
}
BENCHMARK(BM_FullBackgroundFrame);

struct PatchTree {
    UiNode root{};
    UiImageNode nodes[10]{};
};

void BM_TenPatchFrame(benchmark::State& state) {
    SetUp();
    static PatchTree tree;
    Ui_InitRootNode(nullptr, &tree.root);
    for (int i = 0; i < 10; i++) {
        const uint32_t tag = uint32_t('W') << 24 | uint32_t('P') << 16 | uint32_t('0') << 8 | uint32_t('0' + i);
        Ui_InitImageNode(nullptr, &tree.nodes[i], tag, 20 + 60 * i, 40 + 30 * i, 48, 32, 27, 0, 0, 0, 0, 0);
        Ui_AddChild(&tree.root, &tree.nodes[i].head);
    }
    AcademyLib_ClearPatchNodes();
    AcademyLib_CollectPatchNodes(&tree.root);
    if (AcademyLib_GetPatchCount() != 10) {
        state.SkipWithError("the ten patch nodes were not found");
        return;
    }
    const auto start = Clock::now();
    for (auto _ : state) {
        gGfxWritePos = g_buffer.data();
        AcademyLib_DrawPatches(g_picture.data());
        benchmark::DoNotOptimize(gGfxWritePos);
    }
    Report(state, Written(), Clock::now() - start);
}
BENCHMARK(BM_TenPatchFrame);

// Six cards of a row placed and rendered into their images (the pictures are not read: the
// benchmark has no image; the gradient and the card's set-up are written).
void BM_GridCardRow(benchmark::State& state) {
    SetUp();
    static std::vector<uint16_t> pixels(6 * 80 * 60);
    static GfxImage images[6];
    static uint8_t scratch[6 * 3200];
    static AcademyGrid grid;
    const auto start = Clock::now();
    for (auto _ : state) {
        grid = {};
        grid.columns = 6;
        grid.column_width = 90;
        grid.card_count = 6;
        for (int i = 0; i < 6; i++) {
            images[i] = GfxImage{0, 2, 80, 60, pixels.data() + i * 80 * 60, nullptr};
            grid.cards[i].image = &images[i];
        }
        gGfxWritePos = g_buffer.data();
        for (int j = 0; j < 6; j++) {
            Academy_GridPlaceCell(scratch + j * 3200, &grid, 1 + j, j, 100);
        }
        Gfx* back = g_buffer.data();
        Gfx_SetColorImage(&back, &g_frame);
        benchmark::DoNotOptimize(gGfxWritePos);
    }
    Report(state, Written(), Clock::now() - start);
}
BENCHMARK(BM_GridCardRow);

// Trees of panels (fills) and images, made by hand.
struct HandTree {
    UiNode root{};
    UiPanelNode panels[12]{};
    UiImageNode images[24]{};
};

UiNode* MakeTree(HandTree& t, int panels, int images, int y0) {
    Ui_InitRootNode(nullptr, &t.root);
    t.root.flags |= kUiVisible | kUiDraws;
    static const uint16_t fields[12] = {0, 0, 96, 24, 27, 9, 27, 9, 27, 9, 27, 9};
    static const uint8_t fill[4] = {60, 120, 180, 255}, frame[4] = {255, 255, 255, 255};
    for (int i = 0; i < panels; i++) {
        Ui_InitPanelNode(nullptr, &t.panels[i], 0x504E0000u + uint32_t(i), 40 + 130 * (i % 4), y0 + 40 * (i / 4), 100,
                         28, fields, fill, fill, frame);
        t.panels[i].head.flags |= kUiVisible | kUiDraws;
        Ui_AddChild(&t.root, &t.panels[i].head);
    }
    for (int i = 0; i < images; i++) {
        Ui_InitImageNode(nullptr, &t.images[i], 0x494D0000u + uint32_t(i), 20 + 24 * i, y0 + 200, 16, 16, 27, 0, 0, 0,
                         0, 0);
        t.images[i].head.flags |= kUiVisible | kUiDraws;
        Ui_AddChild(&t.root, &t.images[i].head);
    }
    return &t.root;
}

void BM_LessonReaderFrame(benchmark::State& state) {
    SetUp();
    static HandTree trees[5];
    static const int16_t kScripts[5] = {49, 88, 4, 89, 150};
    AcademyReader& r = gAcademyReader;
    r = {};
    for (int i = 0; i < 5; i++) {
        gAcademyLessonScripts[i] = kScripts[i];
        r.trees[i].root = MakeTree(trees[i], i == 2 ? 1 : 4, i == 3 ? 6 : 8, 60);
    }
    gAcademyLessonScripts[5] = -1;
    r.frame_node = &trees[2].panels[0].head;
    Ui_SetNodeCallback(r.frame_node, uint64_t(reinterpret_cast<uintptr_t>(Academy_ReaderFrameCallback)), 0);
    Ui_SetNodeCallback(&trees[4].root, uint64_t(reinterpret_cast<uintptr_t>(Academy_PageScrollCallback)), 0);
    Ui_SetNodeCallback(&trees[0].root, uint64_t(reinterpret_cast<uintptr_t>(Academy_ScissorResetCallback)), 0);
    r.state = 4;
    r.mode = 1;
    r.current_script = 150;
    r.drawn_once = 1;
    r.content_height = 600;
    r.page = r.page_count = 3;
    const auto start = Clock::now();
    for (auto _ : state) {
        gGfxWritePos = g_buffer.data();
        // Scrolling: the page is always on its way to the end.
        if (r.y_offset <= -r.content_height) {
            r.y_offset = 0;
        }
        r.y_target = -r.content_height;
        r.scrolling = 2;
        Academy_RunLessonReader();
        Academy_DrawLessonReader();
        benchmark::DoNotOptimize(gGfxWritePos);
    }
    Report(state, Written(), Clock::now() - start);
    gAcademyLessonScripts[0] = 0;
    r = {};
}
BENCHMARK(BM_LessonReaderFrame);

void BM_CourseBoardFrame(benchmark::State& state) {
    SetUp();
    static HandTree board;
    static HandTree prompt;
    UiNode* trees[2] = {MakeTree(board, 9, 24, 100), MakeTree(prompt, 0, 2, 400)};
    gAcademyCourseBoard = {};
    const auto start = Clock::now();
    for (auto _ : state) {
        gGfxWritePos = g_buffer.data();
        Academy_RunCourseBoard();
        for (UiNode* tree : trees) {
            Ui_DrawTree(tree);
        }
        benchmark::DoNotOptimize(gGfxWritePos);
    }
    Report(state, Written(), Clock::now() - start);
}
BENCHMARK(BM_CourseBoardFrame);

// A heap of its own for the benchmarks that allocate (display lists, the jobs' scratch).
void HeapOnce() {
    static std::vector<uint8_t> memory(4 << 20);
    static bool done = false;
    if (!done) {
        Heap_Init(memory.data(), memory.data() + memory.size());
        Gfx_AllocDisplayLists(0x10000, 0);
        done = true;
    }
}

// The species list's row job: one row of six cards of the list's grid placed and rendered.
void BM_SpeciesListRowJob(benchmark::State& state) {
    SetUp();
    HeapOnce();
    static int16_t list[7] = {1, 2, 3, 4, 5, 6, -1};
    static AcademyGrid grid;
    AcademyLib_ResetRegionStack();
    const auto start = Clock::now();
    int64_t commands = 0;
    for (auto _ : state) {
        Gfx_SwapDisplayList();
        Heap_PushRegion(HeapTag("BNCH"));  // the cards' images, freed each round
        Gfx* from = gGfxWritePos;
        grid = {};
        grid.state = 4;
        grid.base_x = 60;
        grid.base_y = 80;
        grid.column_width = 85;
        grid.row_height = 65;
        grid.columns = 6;
        grid.x_offset = 5;
        grid.visible_rows = 0;
        grid.speed = 13;
        grid.top_margin = 65;
        Academy_GridSetSpeciesList(&grid, list);
        AcademyGridJob& job = gAcademyGridJobs[kGridJobSpecies];
        Academy_GridRunJob(&job, 1);
        Academy_GridRunJob(&job, 2);
        commands = int64_t(gGfxWritePos - from);
        Gfx* back = gGfxWritePos;
        Gfx_SetColorImage(&back, &g_frame);
        benchmark::DoNotOptimize(gGfxWritePos);
        Heap_PopRegion(HeapTag("BNCH"));
    }
    if (commands == 0) {
        state.SkipWithError("the row was not rendered");
        return;
    }
    Report(state, commands, Clock::now() - start);
}
BENCHMARK(BM_SpeciesListRowJob);

// An area-map frame's markers: 56 lit markers turned to the camera, scaled and placed.
void BM_AreaMapMarkers(benchmark::State& state) {
    SetUp();
    HeapOnce();
    static CameraNode camera{};
    static uint8_t picture[3200];
    AreaMapState& m = gAreaMap;
    m = {};
    m.pages[0].camera = &camera;
    m.picture = picture;
    m.marker_limit = kAreaMapMarkers;
    for (int16_t i = 0; i < kAreaMapMarkers; i++) {
        m.markers[i] = {int16_t(i + 1), 1u + uint32_t(i % 8), int16_t(40 * (i % 8) - 140), int16_t(-40 * (i / 8)), 0};
    }
    m.current = 3;
    m.eye[1] = 2400.0f;
    m.eye[2] = 3000.0f;
    const auto start = Clock::now();
    int64_t commands = 0;
    for (auto _ : state) {
        Gfx_SwapDisplayList();
        Gfx* from = gGfxWritePos;
        AreaMap_DrawMarkers();
        m.frame_counter++;
        commands = int64_t(gGfxWritePos - from);
        benchmark::DoNotOptimize(gGfxWritePos);
    }
    if (commands < kAreaMapMarkers * 8) {
        state.SkipWithError("the markers were not drawn");
        return;
    }
    Report(state, commands, Clock::now() - start);
    m = {};
}
BENCHMARK(BM_AreaMapMarkers);

// Learnsets of 40 entries (levels 1-40, moves spread over 1-251, every edition bit) and every
// machine for every species.
const uint8_t* BenchLearnset(int32_t species, uint32_t* entries) {
    static std::vector<uint8_t> sets[252];
    if (species < 1 || species > 251) {
        *entries = 0;
        return nullptr;
    }
    std::vector<uint8_t>& set = sets[species];
    if (set.empty()) {
        for (int i = 0; i < 40; i++) {
            set.insert(set.end(), {uint8_t(i + 1), uint8_t(1 + (species * 7 + i * 13) % 251), uint8_t(0x7F)});
        }
        set.insert(set.end(), {0, 0, 0});
    }
    *entries = uint32_t(set.size() / 3);
    return set.data();
}

void UseBenchSources() {
    LibrarySources s{};
    s.learnset = BenchLearnset;
    s.pre_evolution = [](int32_t species) { return species % 3 == 0 ? species - 1 : 0; };
    s.machine_gen1 = [](int32_t, int32_t b) { return b <= 55; };
    s.machine_gen1_late = [](int32_t, int32_t b) { return b <= 55; };
    s.machine = [](int32_t, int32_t) { return true; };
    s.machine_gen1_move = [](int32_t b) { return 1 + (b * 3) % 165; };
    s.machine_move = [](int32_t b) { return 1 + (b * 4) % 251; };
    s.move_type = [](int32_t move) { return move % 17; };
    s.type1 = [](int32_t species) { return species % 17; };
    s.type2 = [](int32_t species) { return (species + 3) % 17; };
    s.can_learn_any = [](int32_t, int32_t, int32_t) { return true; };
    s.by_order = [](int32_t position) { return position; };
    s.move_name = [](int32_t) { return "MOVE"; };
    s.shows_quessel = [] { return 1; };
    s.second_gen_open = [] { return 1; };
    gLibrarySources = s;
}

void ReportTime(benchmark::State& state, Clock::duration elapsed, int per_round) {
    const int rounds = int(std::max<int64_t>(state.iterations(), 1)) * per_round;
    const double us = std::chrono::duration<double, std::micro>(elapsed).count() / rounds;
    state.counters["us"] = us;
    state.counters["goal_pct"] = us / 2000.0 * 100.0;
}

void BM_SpeciesMovesInit(benchmark::State& state) {
    UseBenchSources();
    const auto start = Clock::now();
    for (auto _ : state) {
        for (int32_t species = 1; species <= 251; species++) {
            Library_BuildSpeciesMoveLists(species);
            benchmark::DoNotOptimize(MovesDistinct);
        }
    }
    ReportTime(state, Clock::now() - start, 251);
    gLibrarySources = {};
}
BENCHMARK(BM_SpeciesMovesInit);

void BM_MoveLearnersCollection(benchmark::State& state) {
    UseBenchSources();
    const auto start = Clock::now();
    for (auto _ : state) {
        for (int32_t move = 1; move <= 251; move++) {
            LibraryMove = uint8_t(move);
            Library_ListMoveLearners();
            benchmark::DoNotOptimize(LearnerCount);
        }
    }
    ReportTime(state, Clock::now() - start, 251);
    gLibrarySources = {};
}
BENCHMARK(BM_MoveLearnersCollection);

// A move-list frame: 62 rows of four names (12 drawn), the cursor and the arrows.
void BM_MoveListFrame(benchmark::State& state) {
    SetUp();
    UseBenchSources();
    for (int i = 0; i < kMoveCells - 2; i++) {
        LibraryMoveCells[i] = {uint8_t(1 + i), uint8_t(i % 17), 0, uint8_t(i % 5 == 0)};
    }
    LibraryMoveCells[kMoveCells - 1] = {};
    LibraryMoveListWork& w = *Academy_Work<LibraryMoveListWork>();
    w = {};
    w.cells = kMoveCells - 2;
    w.grid_x = 50;
    w.grid_y = 90;
    w.grid_width = 540;
    w.grid_height = 200;
    w.note = -1;
    gMoveListCursor = {};
    AcademyLib_InitScroll(&gMoveListCursor.scroll, (w.cells - 1) / 4, 20, 9, 10);
    const auto start = Clock::now();
    for (auto _ : state) {
        gGfxWritePos = g_buffer.data();
        Library_DrawMoveList();
        benchmark::DoNotOptimize(gGfxWritePos);
    }
    Report(state, Written(), Clock::now() - start);
    gLibrarySources = {};
}
BENCHMARK(BM_MoveListFrame);

// Pair effects in every mark value, and egg groups that make each species' fathers a long list.
void UseTypeSources() {
    UseBenchSources();
    gLibrarySources.pair_effect = [](int32_t a, int32_t d) {
        static constexpr int32_t kValues[5] = {0, 5, 10, 20, 10};
        return kValues[(a * 3 + d) % 5];
    };
    gLibrarySources.egg_groups = [](int32_t species) { return (species % 14 + 1) << 4 | (species % 5 + 1); };
    gLibrarySources.has_gender = [](int32_t) { return true; };
}

void BM_TypeChartInit(benchmark::State& state) {
    UseTypeSources();
    const auto start = Clock::now();
    for (auto _ : state) {
        Library_FillTypeChart();
        Library_BuildComboList(8);
        benchmark::DoNotOptimize(ChartPairCount[8][8]);
    }
    ReportTime(state, Clock::now() - start, 1);
    gLibrarySources = {};
}
BENCHMARK(BM_TypeChartInit);

// A chart frame: the headings, the grid, the marks (a 24 x 24 texture) and the cursor bars.
void BM_TypeChartFrame(benchmark::State& state) {
    SetUp();
    UseTypeSources();
    Library_FillTypeChart();
    Library_ResetTypeChart();
    std::vector<uint8_t> mark(8 + 24 * 24 * 2, 0xFF);
    const SpriteImage header{24, 24, 0, 2, 0};
    std::memcpy(mark.data(), &header, sizeof header);
    LibraryTypeChartWork& w = *Academy_Work<LibraryTypeChartWork>();
    w = {};
    for (SpriteImage*& m : w.marks) {
        m = reinterpret_cast<SpriteImage*>(mark.data());
    }
    UiNode place{};
    place.kind = kUiGroup;
    place.x = 100;
    place.y = 40;
    place.width = 440;
    place.height = 380;
    const auto start = Clock::now();
    for (auto _ : state) {
        gGfxWritePos = g_buffer.data();
        Library_DrawChartNode(1, &place);
        benchmark::DoNotOptimize(gGfxWritePos);
    }
    Report(state, Written(), Clock::now() - start);
    w = {};
    gLibrarySources = {};
}
BENCHMARK(BM_TypeChartFrame);

// An item letter list of 200 items (built: rows, names and machine moves) and a frame of it.
void BM_ItemLetterList(benchmark::State& state) {
    UseBenchSources();
    static std::vector<int16_t> words;
    words.clear();
    for (int16_t i = 1; i <= 200; i++) {
        words.push_back(i);
    }
    words.push_back(-1);
    const AcademyWordTables saved = gAcademyWordTables;
    gAcademyWordTables.words[6] = words.data();
    gAcademyWordTables.count[6] = uint32_t(words.size());
    const auto start = Clock::now();
    for (auto _ : state) {
        Library_BuildGen2LetterList(0);
        benchmark::DoNotOptimize(ItemRows[0]);
    }
    ReportTime(state, Clock::now() - start, 1);
    gAcademyWordTables = saved;
    gLibrarySources = {};
}
BENCHMARK(BM_ItemLetterList);

void BM_ItemListFrame(benchmark::State& state) {
    SetUp();
    for (int i = 0; i < 200; i++) {
        ItemRows[i] = {uint8_t(1 + i), 0, "ITEM NAME", "a description"};
    }
    ItemRows[200] = {};
    ItemCellCount = 200;
    ItemColumn = ItemCursorRow = 0;
    LibraryItemListWork& w = *Academy_Work<LibraryItemListWork>();
    w = {};
    UiNode window{};
    window.kind = kUiGroup;
    window.x = 50;
    window.y = 90;
    window.width = 540;
    window.height = 200;
    w.window = &window;
    ItemScroll = {};
    AcademyLib_InitScroll(&ItemScroll, (ItemCellCount - 1) / 4, 20, 9, 8);
    const auto start = Clock::now();
    for (auto _ : state) {
        gGfxWritePos = g_buffer.data();
        Library_DrawItemList();
        benchmark::DoNotOptimize(gGfxWritePos);
    }
    Report(state, Written(), Clock::now() - start);
    w = {};
}
BENCHMARK(BM_ItemListFrame);

void BM_FathersOfEverySpecies(benchmark::State& state) {
    UseTypeSources();
    const auto start = Clock::now();
    for (auto _ : state) {
        for (int32_t species = 1; species <= 251; species++) {
            LibrarySpecies = uint16_t(species);
            Library_ListFathers();
            benchmark::DoNotOptimize(PartnerList[0]);
        }
    }
    ReportTime(state, Clock::now() - start, 251);
    gLibrarySources = {};
}
BENCHMARK(BM_FathersOfEverySpecies);

}  // namespace

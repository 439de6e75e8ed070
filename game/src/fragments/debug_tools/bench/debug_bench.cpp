// The debug select's frame on the kernel booted over the synthetic image's debug-select area with
// the game font: the tiled backdrop (eight bands of the 128x128 model image, 200 texture
// rectangles) and the title with the nineteen rows (the port's three through the select's hook
// table), in microseconds and commands, as a share of a 16.7 ms frame (goal under 2 %) and beside
// a plain loop writing as many commands (x_plain). The same for a model-viewer frame (species 151
// in its scene, its picture, page 4's lines with the memory lines and the open model list), and
// the message checker's preparation (the widest of 251 move, 255 item, 8 battle-text and 18 type
// names laid out) beside a loop taking the same names' lengths, as a share of one frame. The
// registered-team editor's page (its 30 fields with the open list over them) beside the plain
// loop, and its box write of ten full teams (packing, headers, seals and the banks written to a
// fake flash) beside copying the ten slots' bytes, as a share of one frame. The VS record
// maker's page (seven panels, twelve pictures, the widgets and the record's names) likewise.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "fragments/debug_select/debug_select.h"
#include "fragments/debug_select/debug_select_hooks.h"
#include "fragments/debug_tools/message_checker/message_checker.h"
#include "fragments/debug_tools/model_viewer/model_viewer.h"
#include "fragments/debug_tools/team_editor/team_editor.h"
#include "fragments/debug_tools/vs_maker/vs_maker.h"
#include "game_link.h"
#include "data/species.h"
#include "game_testing/bench_boot.h"
#include "game_testing/frame_bench.h"
#include "graphics/display_list.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel/rom.h"
#include "models/model_loader.h"
#include "synth_cart/Areas.h"
#include "synth_cart/Cart.h"
#include "testing/SaveTesting.h"

namespace {

using GameTesting::RunOnGame;

bool Boot() {
    static const bool booted = [] {
        setenv("PORT_SPEED", "max", 1);
        SynthCart::Cart cart = SynthCart::Build(
            {"debug-select", "debug-tools", "message-checker", "models", "model-table", "game-font", "graphics-tables"});
        return GameTesting::BootBenchOnImage(cart.Image(), "debug");
    }();
    return booted;
}

uint16_t g_screen_pixels[4];
GfxImage g_screen{0, 2, 640, 480, g_screen_pixels, nullptr};
std::vector<uint16_t> g_model(128 * 128, 0x07C1);

const char* PortRow(int32_t row) {
    static const char* const names[] = {"Battle Debug", "Move Debug", "Credits"};
    return row >= 0 && row < 3 ? names[row] : "";
}

void SetUp() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    Heap_PushRegion(HeapTag("BNDB"));
    RomTable_Load();
    Msg_LoadFixedFiles();
    Frag_LoadImage(kLinkRange_fragment68);
    Gfx_AllocDisplayLists(0x40000, 0);
    Archive_OpenCommon(3);
    Msg_LoadFile(66);
    Text_CreatePrinter(0x1B, 0);
    DebugSelectHooks hooks;
    hooks.port_row_count = [] { return int32_t(3); };
    hooks.port_row_name = PortRow;
    DebugSelectHooks_Set(hooks);
    gDebugSelect = {};
    gDebugSelect.cursor = 4;
    gDebugSelect.image = g_model.data();
}

size_t BuildFrame() {
    Gfx_SwapDisplayList();
    Gfx_SwapDisplayList();
    Gfx* start = gGfxWritePos;
    Gfx_SetColorImage(&gGfxWritePos, &g_screen);
    gGfxWritePos = start;
    DebugSelect_DrawBackdrop();
    DebugSelect_DrawMenu();
    return size_t(gGfxWritePos - start);
}

void PlainFrame(size_t count) {
    GameTesting::WritePlainCommands(gGfxWritePos - count, count);
}

template <typename Ours, typename Plain>
void Compare(benchmark::State& state, int frames, Ours ours, Plain plain, size_t* count) {
    static double ours_us = 0, plain_us = 0;
    static Ours* o;
    static Plain* p;
    static int n;
    o = &ours;
    p = &plain;
    n = frames;
    for (auto _ : state) {
        RunOnGame([] {
            ours_us = GameTesting::MicrosPerRun(n, *o);
            plain_us = GameTesting::MicrosPerRun(n, *p);
        });
    }
    GameTesting::ReportAgainstPlain(state, count != nullptr ? *count : 0, ours_us, plain_us);
    if (count == nullptr) {
        state.counters.erase("commands");  // a preparation, not a display list
    }
}

void BM_DebugSelectFrame(benchmark::State& state) {
    if (!Boot()) {
        state.SkipWithError("no boot");
        return;
    }
    RunOnGame(SetUp);
    static size_t commands = 0;
    Compare(state, 200, [] { commands = BuildFrame(); }, [] { PlainFrame(commands); }, &commands);
}
BENCHMARK(BM_DebugSelectFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

// The model viewer's frame list on the booted kernel: its set-up once, then page 4 with the
// model list open.
void ModelViewerSetUp() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    ModelLoader_StartThread();
    gModelViewer = {};
    ModelViewer_Setup();
    static std::vector<uint8_t> pictures(280 * 40 * 40 * 2, 0x5A);
    gModelViewer.pictures = pictures.data();
    gModelViewer.messages = true;
    gModelViewer.page = 4;
    gModelViewer.popups[kPopupList].state = 2;
    gModelViewer.popups[kPopupList].grow = 8;
}

size_t BuildModelViewerFrame() {
    Gfx_SwapDisplayList();
    Gfx_SwapDisplayList();
    Gfx* start = gGfxWritePos;
    Gfx_SetColorImage(&gGfxWritePos, &g_screen);
    gGfxWritePos = start;
    ModelViewer_DrawList(0);
    return size_t(gGfxWritePos - start);
}

void BM_ModelViewerFrame(benchmark::State& state) {
    if (!Boot()) {
        state.SkipWithError("no boot");
        return;
    }
    RunOnGame(SetUp);
    RunOnGame(ModelViewerSetUp);
    static size_t commands = 0;
    Compare(state, 200, [] { commands = BuildModelViewerFrame(); }, [] { PlainFrame(commands); }, &commands);
}
BENCHMARK(BM_ModelViewerFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MessageCheckerPrepare(benchmark::State& state) {
    if (!Boot()) {
        state.SkipWithError("no boot");
        return;
    }
    RunOnGame(SetUp);
    static size_t sum = 0;
    Compare(state, 20, [] { MessageChecker_Prepare(); },
            [] {
                for (int32_t m = 1; m <= 251; m++) {
                    const char* name = Move_GetName(m);
                    sum += name != nullptr ? std::strlen(name) : 0;
                }
                for (int32_t i = 1; i <= 255; i++) {
                    const char* name = Item_GetName(i);
                    sum += name != nullptr ? std::strlen(name) : 0;
                }
                for (int32_t i = 0; i < 18; i++) {
                    const char* name = Type_GetName(Type_FromDisplayIndex(i));
                    sum += name != nullptr ? std::strlen(name) : 0;
                }
            },
            nullptr);
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_MessageCheckerPrepare)->Unit(benchmark::kMillisecond)->Iterations(3);

// The team editor on box 0 of a fake flash: ten teams of six, the species list open.
Testing::FakeFlash* g_flash = nullptr;

void TeamEditorSetUp() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    g_flash = new Testing::FakeFlash;
    // The banks' sizes, as the save layer's own harness puts them (the benchmark boots no save).
    for (uint32_t& size : gSaveBankSizes) {
        size = kSaveBankSize;
    }
    Msg_LoadFile(15);
    Msg_LoadFile(42);
    gRegTeamEditor.fields = kRegEditFieldsHost;
    RegTeamEditor_Open();
    for (RegTeam& t : gRegTeamEditor.teams) {
        std::strncpy(t.name, "TEAM", sizeof t.name);
        for (int32_t m = 0; m < kRegMembers; m++) {
            CreatureRecord& r = t.members[m];
            r = {};
            r.species = uint8_t(1 + m);
            r.level = 50;
            r.moves[0] = 1;
            Creature_CalcStats(&r);
        }
    }
    RegEditField list = kRegEditFieldsHost[7];
    RegFieldEditor_Open(&gRegTeamEditor.editor, &list);
}

size_t BuildTeamEditorFrame() {
    Gfx_SwapDisplayList();
    Gfx_SwapDisplayList();
    Gfx* start = gGfxWritePos;
    Gfx_SetColorImage(&gGfxWritePos, &g_screen);
    gGfxWritePos = start;
    Text_Begin();
    Text_SetFont(8, 0);
    for (int32_t i = 0; i < kRegFields; i++) {
        RegTeamEditor_DrawField(i);
    }
    Text_End();
    return size_t(gGfxWritePos - start);
}

void BM_RegTeamEditorFrame(benchmark::State& state) {
    if (!Boot()) {
        state.SkipWithError("no boot");
        return;
    }
    RunOnGame(SetUp);
    RunOnGame(TeamEditorSetUp);
    static size_t commands = 0;
    Compare(state, 200, [] { commands = BuildTeamEditorFrame(); }, [] { PlainFrame(commands); }, &commands);
}
BENCHMARK(BM_RegTeamEditorFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_RegTeamBoxWrite(benchmark::State& state) {
    if (!Boot()) {
        state.SkipWithError("no boot");
        return;
    }
    RunOnGame(SetUp);
    RunOnGame(TeamEditorSetUp);
    static RegTeam teams[kRegTeams];
    static uint8_t slots[kRegTeams][384];
    Compare(state, 20,
            [] {
                std::memcpy(teams, gRegTeamEditor.teams, sizeof teams);
                RegTeamEditor_WriteBox();
                std::memcpy(gRegTeamEditor.teams, teams, sizeof teams);
            },
            [] {
                for (int32_t i = 0; i < kRegTeams; i++) {
                    std::memcpy(slots[i], &teams[i], sizeof slots[i]);
                }
                benchmark::DoNotOptimize(slots);
            },
            nullptr);
    state.counters["flash_pages"] = double(g_flash->pages_written);
}
BENCHMARK(BM_RegTeamBoxWrite)->Unit(benchmark::kMillisecond)->Iterations(3);

void VsMakerSetUp() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    Msg_LoadFile(75);
    VsMaker_Reset();
    static std::vector<uint8_t> pictures(12 * kCreaturePictureBytes, 0x5A);
    VsMakerState& s = gVsMaker;
    for (int32_t side = 0; side < 2; side++) {
        for (int32_t i = 0; i < 6; i++) {
            s.sides[side].pictures[i] = pictures.data() + (side * 6 + i) * kCreaturePictureBytes;
            s.sides[side].species[i] = uint8_t(1 + i);
        }
        std::strcpy(s.sides[side].trainer, "TRAINER");
        std::strcpy(s.sides[side].battle_name, "BATTLE");
        s.sides[side].ai = 5;
    }
    std::strcpy(s.long_name, "THE LONG NAME");
    VsRecord_Bytes(&s.record)[kVsDataByte] = 1;
    s.status = 6;
}

size_t BuildVsMakerFrame() {
    Gfx_SwapDisplayList();
    Gfx_SwapDisplayList();
    Gfx* start = gGfxWritePos;
    Gfx_SetColorImage(&gGfxWritePos, &g_screen);
    gGfxWritePos = start;
    VsMaker_DrawContent();
    return size_t(gGfxWritePos - start);
}

void BM_VsMakerFrame(benchmark::State& state) {
    if (!Boot()) {
        state.SkipWithError("no boot");
        return;
    }
    RunOnGame(SetUp);
    RunOnGame(VsMakerSetUp);
    static size_t commands = 0;
    Compare(state, 200, [] { commands = BuildVsMakerFrame(); }, [] { PlainFrame(commands); }, &commands);
}
BENCHMARK(BM_VsMakerFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

// The team selection screen: one player building a team from the cup's rentals (eight in the box
// list, three members in the panel) on the kernel booted over the synthetic image's entry-select
// and menu-library areas, the menu library's frame time pinned to a sixtieth. BM_TeamSelectFull
// times a frame drawn whole (the background, the box list and the panel) and BM_TeamSelectPartial
// a frame of the partial redraw while only the box list's cursor moves (d-right and d-left in
// turn), and BM_TeamSelectCard a frame with the creature card open on a rental (its model view
// rendered: the rental's lit model of the entry demo, entry_picture.h, its layout and render
// states given as the demo gives them), each in the game code's microseconds and the
// interpreter's share: the same lists run through the display-list interpreter on the null
// rendering API. The goal is a frame under 2 ms (3 ms with the card).
// Texts are not drawn: the image has no fonts.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "data/rules.h"
#include "data/session.h"
#include "fast/Interpreter.h"
#include "fragments/entry_select/entry_select.h"
#include "fragments/menu_library/menu_library.h"
#include "game_link.h"
#include "game_testing/bench_boot.h"
#include "game_testing/test_pads.h"
#include "graphics/display_list.h"
#include "graphics/text.h"
#include "kernel/archive.h"
#include "kernel/assets.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "kernel/rom.h"
#include "models/model_loader.h"
#include "data/model_table.h"
#include "models/model_views.h"
#include "../tests/program/entry_model_file.h"
#include "../tests/program/entry_scene.h"
#include "synth_cart/Areas.h"
#include "synth_cart/Cart.h"
#include "testing/NullApiInterpreter.h"

namespace {

using GameTesting::RunOnGame;

constexpr int kFrames = 120;

bool Boot() {
    static const bool booted = [] {
        setenv("PORT_SPEED", "max", 1);
        SynthCart::Cart cart = SynthCart::Assemble(
            {"entry-select", "graphics-tables", "pictures", "models", "model-table", "species-tables"});
        for (int n = 0; n < SynthCart::kEntrySelectRentalCount; n++) {
            const int species = SynthCart::kEntrySelectRentalSpecies + n;
            cart.SetArchiveFile(6, uint32_t(species), EntryPicture::LitModelFile(uint16_t(species)));
        }
        cart.Finish();
        return GameTesting::BootBenchOnImage(cart.Image(), "teamselect");
    }();
    return booted;
}

std::vector<Gfx> g_list(0x10000);
std::vector<uint16_t> g_screen_pixels(640 * 480);
GfxImage g_screen{0, 2, 640, 480, g_screen_pixels.data(), nullptr};
EntrySetup g_setup{};
RulesRecord g_rules{};
EntrySelectContext g_screen_record;
MenuRectList* g_rects = nullptr;
InputPad g_pad{};

// The model view's object in its layout (the bench's map has no address for the capture
// callback).
ModelObject* FindObject(GraphNode* node) {
    for (GraphNode* n = node; n != nullptr; n = n->next) {
        if (n->kind == kNodeObject) {
            return reinterpret_cast<ModelObject*>(n);
        }
        if (ModelObject* o = FindObject(n->first_child)) {
            return o;
        }
        if (n->next == node) {
            break;
        }
    }
    return nullptr;
}

void SetUp() {
    RomTable_Load();
    Msg_LoadFixedFiles();
    ModelLoader_StartThread();
    ModelDb_Load();
    EntryPicture::UseViewLayout(false);
    Frag_LoadImage(kLinkRange_fragment11);
    Archive_OpenCommon(15);
    Text_CreatePrinter(28, 0);
    for (int32_t file : {15, 13}) {
        Msg_LoadFile(file);
    }
    Bits_FillAll(g_rules.species_set, 1);
    g_rules.min_level = 1;
    g_rules.max_level = 100;
    g_rules.level_sum_limit = 600;
    g_rules.info_file = uint16_t(SynthCart::kEntrySelectBackgroundFile);
    g_rules.team_table = 0;
    Rules_SetFlag(&g_rules, RulesFlag::HeldItemsAllowed, true);
    g_setup.rules = &g_rules;
    g_setup.map[0] = 0;
    g_setup.map[1] = g_setup.map[2] = g_setup.map[3] = -2;
    std::memset(g_setup.ports, kEntrySourceNone, sizeof g_setup.ports);
    g_setup.ports[0] = 6;
    g_setup.unused = 0xFF;
    for (int k = 0; k < 3; k++) {
        g_setup.parties[0][k].creature.species = uint8_t(1 + k);
        g_setup.parties[0][k].creature.level = 50;
        g_setup.parties[0][k].unused[0] = 5;
        g_setup.parties[0][k].unused[2] = uint8_t(100 + k);
    }
    RomArchive* rentals = Archive_Open(RomTable_GetOffset(11), 0, 1, 0);
    g_rects = MenuLib_CreateRectLists(nullptr, 1, 28);
    EntrySelect_Setup(&g_screen_record, nullptr, &g_setup, nullptr);
    if (ModelView* view = g_screen_record.view) {
        view->object = FindObject(view->root);
    }
    g_screen_record.rentals = Rentals_GetRow(rentals, 0);
    g_screen_record.background = Archive_GetRomt8File(SynthCart::kEntrySelectBackgroundFile);
    g_screen_record.participant = 0;
    KernelTesting::PutPad(0, &g_pad);
    MenuLib_PinTime60(true, 1.0f);
    TeamBuilding_Open(&g_screen_record, 6, 1, 0);
    // Open both: the panel asks the box list for input once it is shown.
    for (int f = 0; f < 40; f++) {
        int32_t r = 0;
        TeamBuilding_Result(&g_screen_record, &r);
    }
}

// One frame into g_list, ended with G_ENDDL; its command count. Whole: everything drawn, the
// background over the whole screen; else the frame's rectangles decide.
size_t Frame(bool whole, int frame) {
    gGfxWritePos = g_list.data();
    Gfx_SetColorImage(&gGfxWritePos, &g_screen);
    gGfxWritePos = g_list.data();
    const bool card_open = g_screen_record.card.state != 0;
    g_pad.pressed = g_pad.repeat =
        !card_open && frame % 8 == 0 ? uint16_t((frame / 8) % 2 == 0 ? 0x0100 : 0x0200) : 0;
    EntrySelectContext* c = &g_screen_record;
    int32_t r = 0;
    if (whole) {
        c->rects = nullptr;
        TeamBuilding_Result(c, &r);
        MenuLib_DrawBackgroundRect(static_cast<const uint16_t*>(c->background), 0, 0, 640, 480);
        TeamBuilding_Draw(c);
    } else {
        c->rects = g_rects;
        MenuLib_SwapRectLists(g_rects);
        TeamSelect_AddBackgroundRects(g_rects);
        TeamBuilding_Result(c, &r);
        MenuLib_DiffRectLists(g_rects);
        TeamSelect_DrawBackground(g_rects, c->background);
        TeamBuilding_Draw(c);
    }
    const size_t n = size_t(gGfxWritePos - g_list.data());
    Gfx_Append(&gGfxWritePos, 0xDF000000, 0);
    return n;
}

void Run(benchmark::State& state, bool whole, bool card = false) {
    if (!Boot()) {
        state.SkipWithError("no boot");
        return;
    }
    static bool set_up = false;
    if (!set_up) {
        RunOnGame(SetUp);
        set_up = true;
    }
    if (card) {
        RunOnGame([] {
            EntrySelectContext* c = &g_screen_record;
            const MemberEntry* entry = BoxList_CursorEntry(&c->box_list);
            const ScreenRect from{78, 306, 117, 40};
            CreatureCard_OpenOn(&c->card, 0, const_cast<MemberEntry*>(entry), 0, nullptr, &from, &from, 146);
        });
    }
    Testing::NullApiInterpreter interp;
    double game_us = 0, interp_us = 0, commands = 0;
    for (auto _ : state) {
        std::chrono::steady_clock::duration game{}, drawn{};
        size_t total = 0;
        for (int f = 0; f < kFrames; f++) {
            RunOnGame([&] {
                const auto t0 = std::chrono::steady_clock::now();
                total += Frame(whole, f);
                game += std::chrono::steady_clock::now() - t0;
            });
            const auto t1 = std::chrono::steady_clock::now();
            interp.Frame(g_list.data());
            drawn += std::chrono::steady_clock::now() - t1;
        }
        game_us = std::chrono::duration<double, std::micro>(game).count() / kFrames;
        interp_us = std::chrono::duration<double, std::micro>(drawn).count() / kFrames;
        commands = double(total) / kFrames;
    }
    state.counters["game_us"] = game_us;
    state.counters["interp_us"] = interp_us;
    state.counters["frame_us"] = game_us + interp_us;
    state.counters["interp_share"] = game_us + interp_us > 0 ? interp_us / (game_us + interp_us) : 0.0;
    state.counters["commands"] = commands;
}

void BM_TeamSelectFull(benchmark::State& state) {
    Run(state, true);
}
void BM_TeamSelectPartial(benchmark::State& state) {
    Run(state, false);
}
void BM_TeamSelectCard(benchmark::State& state) {
    Run(state, false, true);
}
BENCHMARK(BM_TeamSelectFull)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TeamSelectPartial)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TeamSelectCard)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

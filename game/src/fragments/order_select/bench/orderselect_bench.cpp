// The order select: a 120-frame session of the computer against the computer, one per side, on the
// kernel booted over the synthetic image's order-select and menu-library areas, the menu
// library's frame time pinned to a sixtieth: the windows slide in, both pick their three members
// (balls drop and fall) and confirm. BM_OrderSelectSession times each frame's game code (the
// screen's update and its drawing into a list) in microseconds, and the interpreter's share: the
// same lists run through the display-list interpreter on the null rendering API. The goal is a
// frame under 2 ms. Texts are not drawn: the image has no fonts.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "data/session.h"
#include "fast/Interpreter.h"
#include "fragments/menu_library/menu_library.h"
#include "fragments/order_select/order_select.h"
#include "game_link.h"
#include "game_testing/bench_boot.h"
#include "graphics/display_list.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "kernel/fragment.h"
#include "kernel/rom.h"
#include "graphics/sprite.h"
#include "synth_cart/Areas.h"
#include "synth_cart/Cart.h"
#include "testing/FakeWindowBackend.h"
#include "testing/NullApiInterpreter.h"

namespace {

using GameTesting::RunOnGame;

constexpr int kFrames = 120;

bool Boot() {
    static const bool booted = [] {
        setenv("PORT_SPEED", "max", 1);
        SynthCart::Cart cart = SynthCart::Build({"order-select", "species-tables", "graphics-tables"});
        return GameTesting::BootBenchOnImage(cart.Image(), "orderselect");
    }();
    return booted;
}

std::vector<Gfx> g_list(0x8000);
std::vector<uint16_t> g_screen_pixels(640 * 480);
GfxImage g_screen{0, 2, 640, 480, g_screen_pixels.data(), nullptr};
BattleParams g_params{};
BattleSetup g_teams{};
RulesRecord g_rules{};

void SetUp() {
    RomTable_Load();
    Msg_LoadFixedFiles();
    Frag_LoadImage(kLinkRange_fragment11);
    for (uint16_t file : {61, 62, 63, 64, 50, 51}) {
        Sprite_LoadFile(file);
    }
    for (int32_t file : {17, 8, 13}) {
        Msg_LoadFile(file);
    }
    Text_CreatePrinter(28, 0);
    g_params.team_records = &g_teams;
    g_params.rules = &g_rules;
    g_params.participants[0] = g_params.participants[1] = -1;
    g_params.participants[2] = g_params.participants[3] = -2;
    for (int side = 0; side < 2; side++) {
        for (int k = 0; k < 6; k++) {
            CreatureRecord& r = g_params.parties[side][k];
            r.species = uint8_t(1 + k + 6 * side);
            r.level = 50;
            r.moves[0] = 33;
            r.max_hp = r.hp = 100;
        }
    }
    MenuLib_PinTime60(true, 1.0f);
}

// One frame of the screen into g_list, ended with G_ENDDL; its command count.
size_t Frame() {
    gGfxWritePos = g_list.data();
    Gfx_SetColorImage(&gGfxWritePos, &g_screen);
    gGfxWritePos = g_list.data();
    OrderScreen* s = OrderSelect_Screen();
    OrderSelect_Update(s, nullptr);
    OrderSelect_DrawHelpBar(0, 0);
    OrderSelect_Draw(s, nullptr);
    const size_t n = size_t(gGfxWritePos - g_list.data());
    Gfx_Append(&gGfxWritePos, 0xDF000000, 0);
    return n;
}

void BM_OrderSelectSession(benchmark::State& state) {
    if (!Boot()) {
        state.SkipWithError("no boot");
        return;
    }
    static bool set_up = false;
    if (!set_up) {
        RunOnGame(SetUp);
        set_up = true;
    }
    Testing::NullApiInterpreter interp;
    double game_us = 0, interp_us = 0, commands = 0, balls = 0;
    for (auto _ : state) {
        RunOnGame([] {
            OrderSelect_Init(OrderSelect_Screen(), &g_params);
            OrderSelect_Open(OrderSelect_Screen());
        });
        std::chrono::steady_clock::duration game{}, drawn{};
        size_t total = 0;
        for (int f = 0; f < kFrames; f++) {
            RunOnGame([&] {
                const auto t0 = std::chrono::steady_clock::now();
                total += Frame();
                game += std::chrono::steady_clock::now() - t0;
            });
            const auto t1 = std::chrono::steady_clock::now();
            interp.Frame(g_list.data());
            drawn += std::chrono::steady_clock::now() - t1;
        }
        game_us = std::chrono::duration<double, std::micro>(game).count() / kFrames;
        interp_us = std::chrono::duration<double, std::micro>(drawn).count() / kFrames;
        commands = double(total) / kFrames;
        balls = 0;
        for (const OrderColumn& c : OrderSelect_Screen()->columns) {
            for (const BallLane& lane : c.stack.lanes) {
                balls += lane.label != -1 ? 1 : 0;
            }
        }
    }
    state.counters["game_us"] = game_us;
    state.counters["interp_us"] = interp_us;
    state.counters["frame_us"] = game_us + interp_us;
    state.counters["interp_share"] = game_us + interp_us > 0 ? interp_us / (game_us + interp_us) : 0.0;
    state.counters["commands"] = commands;
    state.counters["balls"] = balls;
}
BENCHMARK(BM_OrderSelectSession)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

// The match screen's heaviest after-battle frame: a board of 20 shown elements (two opponent rows
// of four, both status panels with six members and their portraits, both progress panels, the
// message box, the record box, the menu, the title box, the suspend prompt and the title rows),
// 12 portraits, the medal, both banners and eight full sparkle trails, on the kernel booted over
// the synthetic image's match-screen area (its sprites and tables). BM_MatchAfterBoardFrame builds
// the frame's list (band fill, trails, board) in microseconds and commands and beside a plain loop
// writing as many commands (x_plain); BM_MatchAfterBoardThroughInterpreter runs the same list
// through the display-list interpreter on the null rendering API (the resident set-up lists it
// calls are not in the bench's image: the interpreter reports and skips them). The goal for the
// list build is under 2 % of a 16.7 ms frame (frame_pct). Texts are not drawn: the bench has no
// text printer.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "fast/Interpreter.h"
#include "fragments/match_screen/match_screen.h"
#include "game_link.h"
#include "fragments/match_screen/bench/screens_bench_boot.h"
#include "game_testing/frame_bench.h"
#include "graphics/display_list.h"
#include "kernel/assets.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel/rom.h"
#include "graphics/sprite.h"
#include "models/portraits.h"
#include "synth_cart/Areas.h"
#include "synth_cart/Cart.h"
#include "testing/FakeWindowBackend.h"
#include "testing/NullApiInterpreter.h"

namespace {

using GameTesting::RunOnGame;

using ScreensBench::Boot;

std::vector<uint16_t> g_portrait_pixels(118 * 78);
GfxImage g_portrait_images[12];
PortraitSlot g_portrait_slots[12];
PortraitSet g_portraits{};
MatchScreenContext g_context{};
MatchRecord g_record{};
std::vector<uint8_t> g_picture(8 + 64 * 64 * 2);
uint16_t g_screen_pixels[4];
GfxImage g_screen{0, 2, 640, 480, g_screen_pixels, nullptr};
std::vector<Gfx> g_list(65536);

BoardElement* Shown(MatchBoard* b, int i, int16_t kind, int16_t instance, int16_t x, int16_t y, int16_t w, int16_t h) {
    BoardElement& e = b->elements[i];
    e.kind = kind;
    e.instance = instance;
    e.state = 2;
    e.home_x = x;
    e.home_y = y;
    e.width = w;
    e.height = h;
    e.fade = 100;
    return &e;
}

// On the game thread: the fragment's tables, the sprites, the full board and trails.
void SetUpBoard() {
    Heap_PushRegion(HeapTag("BNCH"));
    RomTable_Load();
    Frag_LoadImage(kLinkRange_fragment20);
    Archive_OpenCommon(kAssetSprites | kAssetMessages);
    for (uint16_t f : {81, 82, 83, 84, 85, 86, 88, 95, 97, 102, 103, 104, 109, 284, 285, 307}) {
        Sprite_LoadFile(f);
    }
    SpriteImage head{64, 64, 0, 2, 0};
    std::memcpy(g_picture.data(), &head, sizeof head);
    for (int i = 0; i < 12; i++) {
        g_portrait_images[i] = GfxImage{0, 2, 118, 78, g_portrait_pixels.data(), nullptr};
        g_portrait_slots[i].image = &g_portrait_images[i];
    }
    g_portraits.slots = g_portrait_slots;
    g_portraits.count = 12;
    g_portraits.width = 118;
    g_portraits.height = 78;
    g_context.portraits = &g_portraits;
    g_context.record = &g_record;
    g_context.shown_rows = 8;
    g_record.mode = 0x300;
    g_record.room = 5;
    MatchBoard* b = MatchScreen_Board();
    std::memset(b, 0, sizeof *b);
    b->flags = kBoardOn;
    b->context = &g_context;
    for (int i = 0; i < kBoardPortraitSlots; i++) {
        b->shared_slot[i] = int16_t(i % 12);
    }
    int n = 0;
    for (int16_t row = 0; row < 2; row++) {
        BoardElement* e = Shown(b, n++, kBoardOpponentRow, row, 40, int16_t(20 + 150 * row), 554, 150);
        e->row.entry_count = 4;
        e->row.current_entry = 1;
        for (OpponentEntry& en : e->row.entries) {
            en.shutter = 100;
            en.picture = g_picture.data();
            en.label_count = 2;
            en.label_a = Sprite_Get(102, 0);
            en.label_b = Sprite_Get(102, 1);
            en.defeated = 1;
        }
    }
    for (int16_t side = 0; side < 2; side++) {
        BoardElement* e = Shown(b, n++, kBoardStatusPanel, side, 44, int16_t(41 + 201 * side), 554, 196);
        PanelData& d = e->panel;
        d.picture = g_picture.data();
        d.large = 1;
        d.portrait_count = 6;
        d.first_slot = int16_t(6 * side);
        d.winner_side = 0;
        d.flawless_mark = 1;
        d.burst_state = 1;
        d.star_alpha = 200;
        d.sparkle = 100;
        d.badge_alpha = 255;
        for (int i = 0; i < 6; i++) {
            d.cover[i] = int16_t(i == 5 ? 128 : 0);
            d.start_hp[i] = 60;
            d.shown_hp[i] = uint16_t(20 + 5 * i);
            d.end_hp[i] = 10;
            d.fainted[i] = int16_t(i == 0);
        }
        for (int p = 0; p < 40; p++) {
            d.particles[p] = StarParticle{1, 1, int16_t(100 + p), 100, int16_t(p * 3), int16_t(p * 2)};
        }
    }
    for (int16_t side = 0; side < 2; side++) {
        BoardElement* e = Shown(b, n++, kBoardProgressPanel, side, 44, int16_t(41 + 201 * side), 554, 196);
        e->progress.filled = 4;
        e->progress.current = 2;
    }
    Shown(b, n++, kBoardMessageBox, 0, 100, 60, 400, 88);
    Shown(b, n++, kBoardRecordBox, 0, 169, 92, 305, 200);
    Shown(b, n++, kBoardMenuBox, 0, 169, 232, 305, 149);
    Shown(b, n++, kBoardTitleBoxKind, 0, 200, 129, 240, 80);
    Shown(b, n++, kBoardSuspendPrompt, 0, 116, 75, 407, 300);
    Shown(b, n++, kBoardModeTitle, 0, 44, 100, 554, 64)->title_row.count = 0;
    Shown(b, n++, kBoardRoundTitle, 0, 44, 180, 554, 64)->title_row.count = 0;
    // The rest: more frames (kinds with only their window).
    while (n < kBoardElementCount) {
        Shown(b, n, kBoardMessageBox, 0, int16_t(20 + 10 * n), int16_t(20 + 8 * n), 200, 60);
        n++;
    }
    b->medal.state = 3;
    b->medal.alpha = 200;
    b->banner_ramp = 128;
    b->banner_alpha = 200;
    b->tie_ramp = 64;
    b->tie_alpha = 100;
    MatchScreen_InitTrails();
    // Eight full trails standing still on the screen, so that every frame does the same work.
    gMatchTrailVelocity[0] = 0.0f;
    gMatchTrailVelocity[1] = 0.0f;
    gMatchTrailStartX = 320.0f;
    for (int i = 0; i < 32; i++) {
        MatchScreen_StepTrails();
    }
}

size_t g_commands = 0;

// One frame's list into g_list, ended with G_ENDDL; its command count.
size_t BuildFrame() {
    gGfxWritePos = g_list.data();
    Gfx_SetColorImage(&gGfxWritePos, &g_screen);
    gGfxWritePos = g_list.data();
    MatchScreen_FillBands(&g_context);
    MatchScreen_DrawTrails();
    MatchScreen_DrawBoard();
    const size_t n = size_t(gGfxWritePos - g_list.data());
    Gfx_Append(&gGfxWritePos, 0xDF000000, 0);
    return n;
}

void BM_MatchAfterBoardFrame(benchmark::State& state) {
    if (!Boot()) {
        state.SkipWithError("no boot");
        return;
    }
    static bool set_up = false;
    if (!set_up) {
        RunOnGame(SetUpBoard);
        set_up = true;
    }
    constexpr int kFrames = 200;
    static double ours_us = 0, plain_us = 0;
    for (auto _ : state) {
        RunOnGame([] {
            ours_us = GameTesting::MicrosPerRun(kFrames, [] { g_commands = BuildFrame(); });
            plain_us =
                GameTesting::MicrosPerRun(kFrames, [] { GameTesting::WritePlainCommands(g_list.data(), g_commands); });
        });
    }
    GameTesting::ReportAgainstPlain(state, g_commands, ours_us, plain_us);
}
BENCHMARK(BM_MatchAfterBoardFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MatchAfterBoardThroughInterpreter(benchmark::State& state) {
    if (!Boot()) {
        state.SkipWithError("no boot");
        return;
    }
    RunOnGame([] {
        static bool set_up = false;
        if (!set_up) {
            SetUpBoard();
            set_up = true;
        }
        g_commands = BuildFrame();
    });
    Testing::NullApiInterpreter interp;
    for (auto _ : state) {
        interp.Frame(g_list.data());
    }
    state.counters["commands"] = double(g_commands);
}
BENCHMARK(BM_MatchAfterBoardThroughInterpreter)->Unit(benchmark::kMicrosecond);

}  // namespace

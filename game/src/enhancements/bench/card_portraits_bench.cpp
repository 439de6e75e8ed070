// enh_game_bench's card portraits: CardModelUpdate with twelve loaded portraits (six a side, the
// synthetic image's models with their animations), both sides' frame buffers present, on the
// kernel booted over the synthetic image with the real model loader thread. The game code's frame
// beside a plain loop writing as many commands, and the frame's list through the interpreter on
// the null rendering API and (under a display) on OpenGL in the program's window, each with its
// share of a 60 Hz frame and its ratio to the game code.
#include "enhancements/bench/card_portraits_bench.h"

#include <GL/glew.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "data/creature.h"
#include "enhancements/bench/enh_bench_timing.h"
#include "enhancements/reader/card_portraits.h"
#include "enhancements/tests/program/portraits_picture.h"
#include "game_link.h"
#include "game_testing/bench_boot.h"
#include "graphics/display_list.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/rom.h"
#include "kernel/sched.h"
#include "models/model_loader.h"
#include "host/enhancements/Cards.h"
#include "host/enhancements/Mailboxes.h"
#include "synth_cart/Areas.h"
#include "synth_cart/Cart.h"
#include "testing/BenchSmoke.h"
#include "testing/NullApiInterpreter.h"

namespace {

using GameTesting::RunOnGame;

using EnhBench::kFrame;
using EnhBench::Seconds;

CreatureRecord g_records[2][6];
CardSet g_sets[2];
int16_t g_view[2 * kCardViewValues];
std::vector<uint16_t> g_screenPixels(320 * 240);
GfxImage g_screen{};
const Gfx* g_frameStart = nullptr;
uint32_t g_commands = 0;

void UsePortraitLayout() {
    PortraitsPicture::PutPlainLayout(PortraitGeoLayout);
}

// On the game thread: twelve portraits of species 1-8, requested and loaded.
bool SetUp() {
    RomTable_Load();
    Msg_LoadFixedFiles();
    ModelLoader_StartThread();
    Heap_PushRegion(HeapTag("ENHB"));
    ModelLoader_Init();
    Gfx_AllocDisplayLists(0x40000, 0);
    Gfx_InitImage(&g_screen, 0, 2, 320, 240, g_screenPixels.data());
    UsePortraitLayout();
    const uint16_t moves[4] = {33, 0, 0, 0};
    for (int side = 0; side < 2; side++) {
        card_set_init(&g_sets[side], 6, 6, side);
        for (int i = 0; i < 6; i++) {
            CreatureRecord& r = g_records[side][i];
            r.species = uint8_t(1 + (i + 2 * side) % 8);
            r.level = 50;
            r.hp = r.max_hp = 100;
            card_fill(&g_sets[side], i, r.species, 50, 100, 100, moves, 90, 100);
            CardModelRequest(side, i, &r);
        }
        card_set_active(&g_sets[side], 0);
        int16_t* v = g_view + side * kCardViewValues;
        for (int k = 0; k < kCardViewValues; k++) v[k] = -1;
        v[kViewCardOut] = 0;
        v[kViewSpecies] = g_records[side][0].species;
        v[kViewAnimation] = 1;
    }
    for (int n = 0; n < 600; n++) {
        CardModelUpdate(g_sets, g_view);
        int loaded = 0;
        for (int side = 0; side < 2; side++) {
            for (int i = 0; i < 6; i++) loaded += card_portrait_info(side, i).loaded ? 1 : 0;
        }
        if (loaded == 12) return true;
        GfxTask_WaitFrames(1);
    }
    return false;
}

// One frame of the portraits in a fresh list (ended with G_ENDDL).
void Frame() {
    Gfx_SwapDisplayList();
    Gfx_SetColorImage(&gGfxWritePos, &g_screen);
    const Gfx* start = gGfxWritePos;
    CardModelUpdate(g_sets, g_view);
    g_commands = uint32_t(gGfxWritePos - start);
    Gfx_Append(&gGfxWritePos, 0xDF000000u, 0);
    g_frameStart = Gfx_GetDisplayListBuffer()->buffers[Gfx_GetDisplayListBuffer()->index];
}

}  // namespace

int BenchCardPortraits() {
    const SynthCart::Cart cart = SynthCart::Build({"graphics-tables", "battle-fx"});
    if (!GameTesting::BootBenchOnImage(cart.Image(), "enh")) return 1;
    bool ready = false;
    RunOnGame([&ready] { ready = SetUp(); });
    if (!ready) {
        std::fprintf(stderr, "CardModelUpdate: the twelve portraits did not load\n");
        return 1;
    }
    // The null API's frame buffers for the list's G_SETFB.
    Testing::NullApiInterpreter interp;
    interp.interp.SetNativeDimensions(320.0f, 240.0f);
    for (int side = 0; side < 2; side++) {
        enh_set_card_frame_buffer(side, interp.interp.CreateFrameBuffer(960, 160, 960, 160, false, false));
    }
    const int frames = Testing::BenchAmount(300, 3);
    double game_s = 0;
    RunOnGame([&] { game_s = Seconds(Frame, frames); });
    uint32_t fills = 0;
    for (const Gfx* g = g_frameStart; (g->w0 >> 24) != 0xDF; g++) fills += (g->w0 >> 24) == 0xF7 ? 1 : 0;
    const uint32_t commands = g_commands;
    const double plain_s = EnhBench::PlainCommandsSeconds(commands, frames);
    const double null_s = Seconds([&] { interp.Frame(const_cast<Gfx*>(g_frameStart)); }, frames);
    std::printf("CardModelUpdate, 12 portraits: %u commands (%u tiles), %.1f us (%.3f %% of a 60 Hz frame); plain "
                "loop of as many commands %.2f us, ratio %.1f; its list through the interpreter on the null API "
                "%.1f us (%.3f %%, x%.2f the game code)\n",
                commands, fills, game_s * 1e6, game_s * 100.0 / kFrame, plain_s * 1e6, game_s / plain_s,
                null_s * 1e6, null_s * 100.0 / kFrame, null_s / game_s);
    EnhBench::GlFrames gl;
    const bool on_gl = EnhBench::TimeOnOpenGl(320.0f, 240.0f, [](Fast::Interpreter& interpreter) -> const void* {
        for (int side = 0; side < 2; side++) {
            enh_set_card_frame_buffer(side, interpreter.CreateFrameBuffer(960, 160, 960, 160, false, false));
        }
        RunOnGame(Frame);
        return g_frameStart;
    }, &gl);
    if (on_gl) {
        std::printf("on OpenGL: a frame with the 12 portraits %.1f us, an empty frame %.1f us: the portraits' "
                    "share %.1f us (%.3f %% of a 60 Hz frame, x%.2f the game code)\n",
                    gl.with_s * 1e6, gl.empty_s * 1e6, (gl.with_s - gl.empty_s) * 1e6,
                    (gl.with_s - gl.empty_s) * 100.0 / kFrame, (gl.with_s - gl.empty_s) / game_s);
    }
    enh_set_card_frame_buffer(0, 0);
    enh_set_card_frame_buffer(1, 0);
    RunOnGame([] { card_portraits_release_all(); });
    return commands == 0 || fills != 12 ? 1 : 0;
}

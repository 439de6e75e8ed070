// The front end's frames on the kernel booted over the synthetic image's front-end area:
// BM_MainMenuFrame, the main menu's (the backdrop as the redraw rectangles of a whole-screen
// picture, the face, menu, message and open player-count window trees, 13 signs in billboard
// strips, the pointer, eight sparkles and the burst), and BM_ModeSelectFrame, the mode select's
// (background, the tree with its name and description windows, three item pictures and the
// strands); each in microseconds and commands per frame, as a share of a 16.7 ms frame and beside
// a plain loop writing as many commands (x_plain). Goal: each under 2 % of a frame. Texts cost
// little here: the image has no fonts. BM_OptionsFrame: the options' list (the tiled background,
// the title and the seven rows with their bars, texts and the pointer; goal under 2 %);
// BM_CreditsFrame: the parade's (the clear, ten slots in the scene, fourteen labels drawn five
// times each; goal under 5 %; the image's scene layout is empty, so the slots draw nothing, and
// the bench's boot finds no species names, so the labels are stepped through but print nothing).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

#include "fragments/main_menu/bench/menu_bench_scene.h"
#include "fragments/match_screen/bench/screens_bench_boot.h"
#include "fragments/mode_select/mode_select.h"
#include "game_testing/frame_bench.h"
#include "fragments/options/options.h"
#include "fragments/scene_player/credits.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "kernel/assets.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel/rom.h"
#include "graphics/sprite.h"

namespace {

using GameTesting::RunOnGame;

uint16_t g_screen_pixels[4];
GfxImage g_screen{0, 2, 640, 480, g_screen_pixels, nullptr};
size_t g_commands = 0;

void SetUpScreens() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    MenuBench::SetUp();
    for (uint32_t& table : gModeSelectItemTables) {
        table = SynthCart::kModeSelectItemTable;
    }
    ModeSelect_OpenForDrawing(3);
    // The options with every row in place and the pointer on the subtitles row.
    Frag_LoadImage(kLinkRange_fragment22);
    Sprite_LoadFile(339);
    Sprite_LoadFile(121);
    static uint8_t options[16] = {0, 1};
    static OptionsAtEntry at = {0, 0, 1};
    Options_InitMenu(options, &at);
    Options_StartMenu(0);
    for (int32_t i = 0; i < 80 && gOptionsMenu.state != 2; i++) {
        Options_UpdateMenu(0, 0);
    }
    gOptionsMenu.cursor = 6;
    // The parade on shot 3's row of fourteen species, every label shown.
    Frag_LoadImage(kLinkRange_fragment67);
    gCredits.rate = 60;
    Credits_SetUpScene();
    gCredits.shot = 3;
    for (int32_t i = 0; i < kCreditsSlots; i++) {
        gCredits.slots[i].used = 1;
    }
    for (CreditsLabel& l : gCredits.labels) {
        l.state = 1;
        l.spread = 4.0f;
    }
}

// A frame's list from the start of a fresh display-list buffer; its command count.
template <typename Frame>
size_t BuildFrame(Frame frame) {
    Gfx_SwapDisplayList();
    Gfx_SwapDisplayList();
    Gfx* start = gGfxWritePos;
    Gfx_SetColorImage(&gGfxWritePos, &g_screen);
    gGfxWritePos = start;
    frame();
    return size_t(gGfxWritePos - start);
}

template <typename Frame>
void Time(benchmark::State& state, Frame frame) {
    if (!ScreensBench::Boot()) {
        state.SkipWithError("no boot");
        return;
    }
    RunOnGame(SetUpScreens);
    constexpr int kFrames = 200;
    static double ours_us = 0, plain_us = 0;
    static Frame* now;
    now = &frame;
    for (auto _ : state) {
        RunOnGame([] {
            ours_us = GameTesting::MicrosPerRun(kFrames, [] { g_commands = BuildFrame(*now); });
            plain_us = GameTesting::MicrosPerRun(
                kFrames, [] { GameTesting::WritePlainCommands(gGfxWritePos - g_commands, g_commands); });
        });
    }
    GameTesting::ReportAgainstPlain(state, g_commands, ours_us, plain_us);
}

void BM_MainMenuFrame(benchmark::State& state) {
    Time(state, MenuBench::Draw);
}
BENCHMARK(BM_MainMenuFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_OptionsFrame(benchmark::State& state) {
    Time(state, Options_DrawFrameList);
}
BENCHMARK(BM_OptionsFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_CreditsFrame(benchmark::State& state) {
    Time(state, Credits_DrawFrameList);
}
BENCHMARK(BM_CreditsFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ModeSelectFrame(benchmark::State& state) {
    Time(state, ModeSelect_DrawFrameList);
}
BENCHMARK(BM_ModeSelectFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

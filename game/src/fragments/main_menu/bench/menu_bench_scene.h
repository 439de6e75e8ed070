// The main menu's frame as the front end's benchmarks draw it, on the kernel booted over the
// synthetic image's front-end area (fragments/match_screen/bench/screens_bench_boot.h): the backdrop as
// the redraw rectangles of a whole-screen picture, the face, menu, message and open player-count
// window trees, the pointer, eight sparkles, the burst and 13 signs in billboard strips (Draw);
// or the menu as it idles after its opening (DrawIdle): its own backdrop drawn whole as the
// screen draws it, the trees and the pointer, the player-count window closed, no sparkle, burst
// or extra sign. Call SetUp once on the game
// thread, then Draw or DrawIdle for each frame's commands at gGfxWritePos.
#pragma once

#include <cstring>

#include "fragments/main_menu/main_menu.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/sprite.h"
#include "kernel/assets.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "kernel/rom.h"

namespace MenuBench {

inline MainMenuFlow& Flow() {
    static MainMenuFlow flow;
    return flow;
}

inline MainMenuScene& Scene() {
    static MainMenuScene scene;
    return scene;
}

// What the set-up gave and the whole-screen picture the full frame's backdrop is cut from.
struct Backdrops {
    const uint16_t* own = nullptr;
    int32_t ownRedraw = 0;
    uint16_t* whole = nullptr;
};

inline Backdrops& TheBackdrops() {
    static Backdrops backdrops;
    return backdrops;
}

// Loads the menu's fragments and scripts as the screen does; once a process.
inline void SetUp() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    static MainMenuRequest request;
    MainMenuFlow& f = Flow();
    MainMenuScene& s = Scene();
    Heap_PushRegion(HeapTag("BNFE"));
    RomTable_Load();
    Frag_LoadImage(kLinkRange_fragment11);
    Frag_LoadImage(kLinkRange_fragment17);
    Frag_LoadImage(kLinkRange_fragment25);
    Gfx_AllocDisplayLists(0x40000, 0);
    Archive_OpenCommon(263);
    MainMenu_SetUpMenu(&f, &s, &request, 1);
    Backdrops& b = TheBackdrops();
    b.own = s.backdrop;
    b.ownRedraw = f.full_redraw;
    b.whole = static_cast<uint16_t*>(Heap_Alloc(640 * 480 * 2, 0));
    std::memset(b.whole, 0x42, 640 * 480 * 2);
    f.running = true;
}

// One frame's commands.
inline void Draw() {
    MainMenuFlow& f = Flow();
    Scene().backdrop = TheBackdrops().whole;
    f.full_redraw = 0;
    f.window_anim = 1;
    f.window_frame = 4;
    f.window_step = 1;
    MainMenuEffects& e = f.effects;
    for (int32_t i = 0; i < 8; i++) {
        e.sparkles[i] = MainMenuSparkle{1, 5, 120, 0, int16_t(100 + 50 * i), 300, 1.0f, 1.0f};
    }
    e.burst.active = 0;
    const uint8_t c1[3] = {255, 200, 0}, c2[3] = {255, 255, 255};
    MainMenu_StartBurst(&e, 320, 300, c1, c2);
    MainMenu_DrawFrameList(&f, &Scene(), 0, 0);
    SpriteImage* sign = Sprite_Get(197, 0);
    const int32_t rows = MainMenu_GetTexScale(sign->width);
    for (int32_t i = 0; i < 13; i++) {
        MainMenu_DrawBillboardStrips(40 + 40 * i, 200, sign->width, sign->height, Sprite_GetPixels(sign),
                                     sign->format, sign->size, rows, MainMenu_CeilDiv(sign->height, rows), 0);
    }
}

// One frame's commands of the idle menu, its backdrop the one the set-up gave.
inline void DrawIdle() {
    MainMenuFlow& f = Flow();
    Scene().backdrop = TheBackdrops().own;
    f.full_redraw = TheBackdrops().ownRedraw;
    f.window_anim = 0;
    f.window_frame = 0;
    for (MainMenuSparkle& sparkle : f.effects.sparkles) {
        sparkle = MainMenuSparkle{};
    }
    f.effects.burst.active = 0;
    MainMenu_DrawFrameList(&f, &Scene(), 0, 0);
}

}  // namespace MenuBench

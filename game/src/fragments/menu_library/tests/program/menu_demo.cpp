// The program with a menu screen in place of the game's main thread (the rest is the real kernel
// on the engine set-up): the cartridge's file table read as the main loop does, the menu library
// loaded from its cartridge range, its assets from the image's sprite files, and a hi-res screen
// of its pieces every frame over a warped backdrop: a filled window, a small panel, a bevel scroll
// panel, a rounded box, a disc, a gradient quad, a 9-cell bar with lit cells and a move window.
#include "fragments/menu_library/menu_library.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "kernel/assets.h"
#include "kernel/boot.h"
#include "kernel/fragment.h"
#include "kernel/rom.h"

namespace {

// A 640 x 480 backdrop of 80 x 60 squares in two greys (RGBA16 in the console's byte order, as a
// picture read from the cartridge), drawn leaning: each point pulled left by y / 60 pixels.
uint16_t g_backdrop[640 * 480];
void Lean(int32_t x, int32_t y, float* out_x, float* out_y, int32_t) {
    *out_x = float(x) - float(y) / 60.0f;
    *out_y = float(y);
}

void DrawMenu(void*) {
    Gfx_AllocDisplayLists(100352, 0);
    ScreenContext* screen = Screen_Create(1, 0, 2, 0, 2, 1);
    Screen_Open(screen);
    Screen_SetFillColor(0x0001);
    RomTable_Load();
    Frag_LoadImage(kLinkRange_fragment11);
    Archive_OpenCommon(kAssetSprites);
    MenuLib_LoadCommonAssets();
    const uint8_t frame_a[3] = {255, 255, 255};
    const uint8_t frame_b[3] = {0, 0, 0};
    for (int y = 0; y < 480; y++) {
        for (int x = 0; x < 640; x++) {
            const bool light = ((x / 80) + (y / 60)) % 2 == 0;
            g_backdrop[y * 640 + x] = __builtin_bswap16(light ? 0x8C63 : 0x4211);
        }
    }
    for (;;) {
        screen->fade_state = 0;  // clear: no fade
        Screen_BeginDraw();
        Screen_ClearFrame();
        MenuLib_DrawWarpedImage(Lean, g_backdrop, 0);
        MenuLib_DrawFilledWindow(40, 40, 200, 120);
        MenuLib_DrawGradientQuad(360, 40, 200, 100, 0, 0xFF0000FF, 0x0000FFFF);
        MenuLib_LoadCornerTexture16();
        MenuLib_DrawRoundedBox(40, 200, 120, 80, 0x00FF00FF);
        MenuLib_LoadDiscTexture32();
        MenuLib_DrawDisc(200, 200, 80, 80, 0xFFFF00FF);
        MenuLib_DrawSmallPanel(320, 180, 120, 60, frame_a, frame_b);
        MenuLib_DrawScrollPanel(480, 180, 22, 126, 0.5f);
        MenuLib_DrawCellBar9(40, 320, 0x0016, 9);
        MenuLib_DrawMoveInfoWindow(300, 340, 302, 120, 0);
        MenuLib_SetFullScreenScissor();
        Screen_PresentFrame();
    }
}

const bool g_installed = [] {
    Boot_SetMainEntryForTests(DrawMenu);
    return true;
}();

}  // namespace

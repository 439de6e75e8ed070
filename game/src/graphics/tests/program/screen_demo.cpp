// The program with a drawing screen in place of the game's main thread (the rest is the real
// kernel on the engine set-up): a lo-res screen cleared black, a red fill, a window with a green
// interior with the colour picker's box over it, a line of text and the screen half faded, every
// frame.
#include "data/creature.h"
#include "enhancements/hue/hue.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/text.h"
#include "graphics/window.h"
#include "kernel/boot.h"

namespace {

void DrawScreen(void*) {
    Gfx_AllocDisplayLists(100352, 0);
    ScreenContext* screen = Screen_Create(0, 0, 2, 0, 1, 1);
    Screen_Open(screen);
    Screen_SetFillColor(0x0001);
    Text_LoadCharMaps();
    TextPrinter* printer = Text_CreatePrinter(4, 0);
    CreatureRecord creature{};
    creature.species = 25;
    for (;;) {
        // Half way through a fade of two frames, every frame.
        screen->fade_state = 3;
        screen->fade_length = 2;
        screen->fade_counter = 1;
        Screen_BeginDraw();
        Screen_ClearFrame();
        Gfx_FillRect(&gGfxWritePos, 20, 20, 100, 60, 0xF801);
        Window_Draw(150, 40, 120, 80, 0x07C1);
        hue_picker_draw(160, 56, 100, 50, &creature);
        Text_Begin();
        Text_SetFont(4, 0);
        Text_Layout(printer, 30, 160, "NORVANE", 1);
        Text_End();
        Screen_PresentFrame();
    }
}

const bool g_installed = [] {
    Boot_SetMainEntryForTests(DrawScreen);
    return true;
}();

}  // namespace

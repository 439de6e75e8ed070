// The program with the lab's screens in place of the game's main thread (the rest is the real
// kernel on the engine set-up): the lab library, the hub and the clock editor loaded from their
// cartridge ranges, then the hub's frame with its windows open for kLabDemoHubFrames frames, then
// the clock editor's frame at 03:00:30 (its clock held there) every frame after.
#include "fragments/lab_clock_editor/clock_editor.h"
#include "fragments/lab_hub/lab_hub.h"
#include "fragments/lab_library/lab_library.h"
#include "game_link.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "kernel/boot.h"
#include "kernel/fragment.h"
#include "kernel/rom.h"
#include "lab_demo.h"

namespace {

void DrawLab(void*) {
    Gfx_AllocDisplayLists(81920, 0);
    ScreenContext* screen = Screen_Create(1, 0, 2, 0, 2, 1);
    RomTable_Load();
    Frag_LoadImage(kLinkRange_fragment29);
    Frag_LoadImage(kLinkRange_fragment30);
    Frag_LoadImage(kLinkRange_fragment41);
    Archive_OpenCommon(7);
    gLabShared.textPrinter = Text_CreatePrinter(12, 0);
    Screen_Open(screen);
    Screen_SetFillColor(1);
    // The hub after the exchange (no greeting), its windows grown to their size.
    LabHub_Setup(5);
    for (int i = 0; i < 6; i++) {
        LabHub_Update();
    }
    for (int frame = 0; frame < kLabDemoHubFrames; frame++) {
        screen->fade_state = 0;
        LabHub_Draw(1);
    }
    ClockEdit_Setup();
    for (;;) {
        ClockEditState* s = gClockEditState;
        if (s != nullptr) {
            s->hour = 3;
            s->minute = 0;
            s->second = 30;
            s->tickAccumulator = 0;
        }
        screen->fade_state = 0;
        ClockEdit_Draw(0);
    }
}

const bool g_installed = [] {
    Boot_SetMainEntryForTests(DrawLab);
    return true;
}();

}  // namespace

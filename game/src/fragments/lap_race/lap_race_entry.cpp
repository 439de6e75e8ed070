// The lap race's entry, in a unit of its own: the tests that put a screen of their own in the
// entry's place link the rest of the game without it.
#include "data/minigame.h"
#include "fragments/lap_race/lap_race.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "sound/game_sound.h"

uint32_t fragment52(uint64_t, uint64_t context_pointer) {
    auto* context = reinterpret_cast<MgContext*>(uintptr_t(context_pointer));
    Heap_PushRegion(HeapTag("MYRM"));
    gLapRace = {};
    gLapRaceGame = &gLapRace;
    LapRaceGame& g = gLapRace;
    g.context = context;
    if (context->kind == kMgKindDemo) {
        Sound_HandleControlId(4095);
    }
    LapRace_OpenScreen();
    Screen_PresentBlankFrames(2);
    Screen_FadeIn(10);
    while (g.state != kLapRaceLeave) {
        g.frames += 1;
        Input_ReadPads();
        LapRace_Update();
        LapRace_Draw();
    }
    Screen_Close();
    Input_ResetPads();
    Text_FreePrinter();
    Archive_ForgetCommon();
    Gfx_FreeDisplayLists();
    Heap_PopRegion(HeapTag("MYRM"));
    MgGame_EndMusic(context);
    Sound_HandleControlId(4094);
    return uint32_t(g.result);
}

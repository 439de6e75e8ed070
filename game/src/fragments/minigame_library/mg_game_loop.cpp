// In a unit of its own, beside the games' entries.
#include "fragments/minigame_library/mg_game_loop.h"

#include "data/minigame.h"
#include "fragments/minigame_library/mg_pages.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "sound/game_sound.h"

void MgGame_RunLoop(MgContext* context, const MgGameLoop& loop) {
    Heap_PushRegion(loop.heap_tag);
    // Only the demo gets 4095, but the closing 4094 goes out for every kind.
    if (context->kind == kMgKindDemo) {
        Sound_HandleControlId(4095);
    }
    loop.open();
    Screen_PresentBlankFrames(2);
    Screen_FadeIn(10);
    // Asked before the first frame too: a game that is already over draws none, yet still passes
    // through the whole closing sequence.
    while (loop.running()) {
        Input_ReadPads();
        loop.frame();
    }
    Screen_Close();
    Input_ResetPads();
    // These frees come before the pop, while the game's region is still the pushed one.
    Text_FreePrinter();
    Archive_ForgetCommon();
    Gfx_FreeDisplayLists();
    Heap_PopRegion(loop.heap_tag);
    MgGame_EndMusic(context);
    Sound_HandleControlId(4094);
}

void MgGame_StepAfterMenu(int32_t* state, int32_t* next, int32_t fade_state, int32_t page_state,
                          void (*leave)(int32_t result)) {
    // Any other answer changes nothing, so the step can run each frame until an item is chosen.
    const int32_t answer = MgAfterMenu_Update();
    if (answer == 1) {
        Screen_SetFillColor(0);
        *state = fade_state;
        *next = page_state;
        Screen_FadeOut(10);
    } else if (answer == 2) {
        leave(0);
    } else if (answer == 3) {
        leave(1);
    }
}

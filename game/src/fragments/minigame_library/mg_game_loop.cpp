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
    if (context->kind == kMgKindDemo) {
        Sound_HandleControlId(4095);
    }
    loop.open();
    Screen_PresentBlankFrames(2);
    Screen_FadeIn(10);
    while (loop.running()) {
        Input_ReadPads();
        loop.frame();
    }
    Screen_Close();
    Input_ResetPads();
    Text_FreePrinter();
    Archive_ForgetCommon();
    Gfx_FreeDisplayLists();
    Heap_PopRegion(loop.heap_tag);
    MgGame_EndMusic(context);
    Sound_HandleControlId(4094);
}

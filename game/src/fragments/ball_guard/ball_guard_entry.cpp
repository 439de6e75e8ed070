// The ball guard's entry, in a unit of its own: the tests that put a screen of their own in the
// entry's place link the rest of the game without it.
#include "data/minigame.h"
#include "fragments/ball_guard/ball_guard.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "kernel/heap.h"
#include "kernel/input.h"
#include "sound/game_sound.h"

uint32_t fragment51(uint64_t, uint64_t context_pointer) {
    auto* context = reinterpret_cast<MgContext*>(uintptr_t(context_pointer));
    Heap_PushRegion(HeapTag("MYRM"));
    gBallGuard = {};
    gBallGuardGame = &gBallGuard;
    BallGuardGame& g = gBallGuard;
    g.context = context;
    g.level = context->humans == 15 ? 1 : context->level;
    if (context->kind == kMgKindDemo) {
        Sound_HandleControlId(4095);
    }
    BallGuard_OpenScreen();
    Screen_PresentBlankFrames(2);
    Screen_FadeIn(10);
    while (g.state != kBallGuardLeave) {
        Input_ReadPads();
        BallGuard_Update();
        BallGuard_Draw();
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

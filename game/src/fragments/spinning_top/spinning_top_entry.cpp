// The spinning-top game's entry, in a unit of its own: the tests that put a screen of their own in
// the entry's place link the rest of the game without it.
#include "data/minigame.h"
#include "fragments/minigame_library/mg_tune.h"
#include "fragments/spinning_top/spinning_top.h"
#include "graphics/display_list.h"
#include "graphics/screen.h"
#include "graphics/sprite.h"
#include "graphics/text.h"
#include "kernel/assets.h"
#include "kernel/fragment.h"
#include "kernel/heap.h"
#include "models/objects.h"
#include "fragments/minigame_library/mg_actor.h"
#include "sound/game_sound.h"

uint32_t fragment47(uint64_t, uint64_t context_pointer) {
    auto* context = reinterpret_cast<MgContext*>(uintptr_t(context_pointer));
    if (context->kind == kMgKindDemo) {
        Sound_HandleControlId(4095);
    }
    Heap_PushRegion(HeapTag("MGKP"));
    Gfx_AllocDisplayLists(0x30000, 0);
    ScreenContext* screen = Screen_Create(0, 1, 3, 1, 2, 1);
    Archive_OpenCommon(291);
    Sprite_LoadFile(151);
    Seg_LoadFile(1, 0x446E30, 0x447D00, 0);
    MgLib_ResetState();
    SpinTop_AddTuningRows();
    SpinTop_LoadHudSprites();
    MgScene_ResetRoot();
    gSpinTop = {};
    SpinTop_InitGame(&gSpinTop, context);
    Scene_InitRoots();
    SpinTop_InitModels(&gSpinTop);
    gSpinTopFontFlags[0] |= 0x0C;
    Text_CreatePrinter(int32_t(gSpinTopFontFlags[0]), 0);
    Screen_Open(screen);
    SpinTop_RunFrames(&gSpinTop);
    Screen_Close();
    Text_FreePrinter();
    Archive_ForgetCommon();
    Gfx_FreeDisplayLists();
    Heap_PopRegion(HeapTag("MGKP"));
    MgGame_EndMusic(context);
    Sound_HandleControlId(4094);
    gSpinTopGame = nullptr;
    return uint32_t(SpinTop_Result(&gSpinTop, context));
}

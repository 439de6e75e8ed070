// The egg shot's entry, in a unit of its own: the tests that put a screen of their own in the
// entry's place link the rest of the game without it.
#include "data/minigame.h"
#include "fragments/egg_shot/egg_shot.h"
#include "fragments/minigame_library/mg_game_loop.h"
#include "kernel/heap.h"

uint32_t fragment50(uint64_t, uint64_t context_pointer) {
    auto* context = reinterpret_cast<MgContext*>(uintptr_t(context_pointer));
    gEggShot = {};
    gEggShotGame = &gEggShot;
    EggShotGame& g = gEggShot;
    g.context = context;
    MgGame_RunLoop(context, {HeapTag("MYRM"), EggShot_OpenScreen, [] { return gEggShot.state != kEggShotLeave; },
                             [] {
                                 EggShot_Update();
                                 EggShot_Draw();
                             }});
    return uint32_t(g.result);
}

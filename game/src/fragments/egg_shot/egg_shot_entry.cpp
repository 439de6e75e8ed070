// The egg shot's entry, in a unit of its own: the tests that put a screen of their own in the
// entry's place link the rest of the game without it.
// The entry clears the record and runs the game on the mini-games' skeleton
// (fragments/minigame_overlay/) until state 8.
#include "data/minigame.h"
#include "fragments/egg_shot/egg_shot.h"

uint32_t fragment50(uint64_t, uint64_t context_pointer) {
    auto* context = reinterpret_cast<MgContext*>(uintptr_t(context_pointer));
    gEggShot = {};
    gEggShotGame = &gEggShot;
    gEggShot.context = context;
    return MgOverlay_Run(EggShot_Flow(), context);
}

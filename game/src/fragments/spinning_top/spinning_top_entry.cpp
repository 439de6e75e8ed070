// The spinning-top game's entry, in a unit of its own: the tests that put a screen of their own in
// the entry's place link the rest of the game without it.
//
// The entry alone (the run on the mini-games' skeleton, the result code from the flags), so that
// the flow's tests can put their own screen in its place.
#include "data/minigame.h"
#include "fragments/spinning_top/spinning_top.h"

uint32_t fragment47(uint64_t, uint64_t context_pointer) {
    auto* context = reinterpret_cast<MgContext*>(uintptr_t(context_pointer));
    MgOverlay_Run(SpinTop_Flow(), context);
    gSpinTopGame = nullptr;
    return uint32_t(SpinTop_Result(&gSpinTop, context));
}

// The ball guard's entry, in a unit of its own: the tests that put a screen of their own in the
// entry's place link the rest of the game without it.
#include "data/minigame.h"
#include "fragments/ball_guard/ball_guard.h"

uint32_t fragment51(uint64_t, uint64_t context_pointer) {
    auto* context = reinterpret_cast<MgContext*>(uintptr_t(context_pointer));
    gBallGuard = {};
    gBallGuardGame = &gBallGuard;
    gBallGuard.context = context;
    gBallGuard.level = context->humans == 15 ? 1 : context->level;
    return MgOverlay_Run(BallGuard_Flow(), context);
}

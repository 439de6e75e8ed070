// The ball guard's entry, in a unit of its own: the tests that put a screen of their own in the
// entry's place link the rest of the game without it.
//
// The entry alone (level 1 when four humans play, the run on the mini-games' skeleton,
// `fragments/minigame_overlay/`, until state 8), so that the flow's tests can put their own screen
// in its place.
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

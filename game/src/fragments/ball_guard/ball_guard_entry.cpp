// The ball guard's entry, in a unit of its own: the tests that put a screen of their own in the
// entry's place link the rest of the game without it.
#include "data/minigame.h"
#include "fragments/ball_guard/ball_guard.h"
#include "fragments/minigame_library/mg_game_loop.h"
#include "kernel/heap.h"

uint32_t fragment51(uint64_t, uint64_t context_pointer) {
    auto* context = reinterpret_cast<MgContext*>(uintptr_t(context_pointer));
    gBallGuard = {};
    gBallGuardGame = &gBallGuard;
    BallGuardGame& g = gBallGuard;
    g.context = context;
    g.level = context->humans == 15 ? 1 : context->level;
    MgGame_RunLoop(context, {HeapTag("MYRM"), BallGuard_OpenScreen, [] { return gBallGuard.state != kBallGuardLeave; },
                             [] {
                                 BallGuard_Update();
                                 BallGuard_Draw();
                             }});
    return uint32_t(g.result);
}

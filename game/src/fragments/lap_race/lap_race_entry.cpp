// The lap race's entry, in a unit of its own: the tests that put a screen of their own in the
// entry's place link the rest of the game without it.
//
// The entry alone (the run on the mini-games' skeleton, `fragments/minigame_overlay/`, until state
// 8), so that the flow's tests can put their own screen in its place.
#include "data/minigame.h"
#include "fragments/lap_race/lap_race.h"

uint32_t fragment52(uint64_t, uint64_t context_pointer) {
    auto* context = reinterpret_cast<MgContext*>(uintptr_t(context_pointer));
    gLapRace = {};
    gLapRaceGame = &gLapRace;
    gLapRace.context = context;
    return MgOverlay_Run(LapRace_Flow(), context);
}

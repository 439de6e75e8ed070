// The entry of a mini-game that runs its own frame loop (the games before the overlays' skeleton,
// fragments/minigame_overlay/): the game's heap region pushed, the demo's sound control (4095) in
// demo play, the game's `open` (its screen and set-up), two blank frames and a 10-frame fade-in;
// then, while `running` answers true, the pads read and the game's `frame` (its update and draw);
// at the end the screen closed, the pads reset, the printer, shared assets and display lists
// freed, the region popped, the music ended and sound control 4094. The game's record is set up
// before, its answer read after.
#pragma once

#include <cstdint>

struct MgContext;

struct MgGameLoop {
    uint32_t heap_tag;
    void (*open)();
    bool (*running)();
    void (*frame)();
};

void MgGame_RunLoop(MgContext* context, const MgGameLoop& loop);

// Such a game's step on the after-game menu: its first item (1) fades to black (the fill colour
// 0, 10 frames) with the game's page state next, its second and third (2, 3) leave with 0 and 1.
// The game's state words and its own state numbers are given.
void MgGame_StepAfterMenu(int32_t* state, int32_t* next, int32_t fade_state, int32_t page_state,
                          void (*leave)(int32_t result));

// The context a mini-game's screen program starts its game on: free play (kind 0) at the level
// and with the humans' mask given, reset and its creatures chosen, as the mode starts a game.
#pragma once

#include <cstdint>

#include "data/minigame.h"
#include "fragments/minigame_library/minigame_library.h"

namespace MiniGameDemo {

inline void StartContext(MgContext* context, uint8_t level, uint8_t humans) {
    Mg_InitContext(context);
    context->kind = 0;
    context->level = level;
    context->humans = humans;
    MgCtx_Reset(context);
    MgCtx_ChooseCreatures(context, context->humans);
}

}  // namespace MiniGameDemo

/*
 * Keeps a by-value copy of the hook table, without locking.
 */
#include "host/runtime/game_hooks.h"

namespace {
GameHooks g_hooks;
}

void game_hooks_set(const GameHooks& hooks) {
    g_hooks = hooks;
}

const GameHooks& game_hooks() {
    return g_hooks;
}

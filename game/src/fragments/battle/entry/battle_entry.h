// The battle overlay's entry: one battle from the session's BattleSetup (a host pointer in the
// second argument; the first is the stage the flows pass on to the scene and the demo teams).
// Answers the result byte: 1 when a replayed battle was stopped with START, else 0. Who won is
// written into the BattleSetup.
//
// It runs the screen, the shared graphics, the battle archive, the set-up, the presentation loop
// and the teardown. Alone in its file so that a test program can register a screen of its own under
// the name.
#pragma once

#include <cstdint>

uint32_t fragment79(uint64_t arg, uint64_t setup);

// A record of a game test's own in a player's place, for a test or benchmark that sets up pads
// without the kernel reading them. After every test the listener of pending_fakes.cpp puts the
// kernel's own records back. No test framework needed: benchmarks use it too.
#pragma once

#include <utility>

#include "kernel/input.h"

namespace KernelTesting {

// Puts `pad` in player `player`'s (0-3) place, null for no pad there, and answers the record it
// replaces (for a test that puts it back itself).
inline InputPad* PutPad(int player, InputPad* pad) {
    return std::exchange(Input_PlayerPad[player], pad);
}

}  // namespace KernelTesting

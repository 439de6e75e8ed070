// The command words the castle's drawing writes: a command appended at the game's write pointer,
// a resident list called by its console address, colours packed as the colour commands take them.
// Internal to fragments/gym_leader_castle/.
#pragma once

#include <cstdint>

#include "graphics/display_list.h"
#include "host/dl/dl.h"

namespace CastleCommands {

constexpr uint32_t k2DSetupList = 0x80094E38;
constexpr uint32_t kTwoColourSetupList = 0x80094EB8;
constexpr uint32_t kFillSetupList = 0x80094DE0;
constexpr uint32_t kRestoreList = 0x80094F50;

inline void Emit(uint32_t w0, uint64_t w1) {
    Gfx_Append(&gGfxWritePos, w0, w1);
}
inline void CallList(uint32_t address) {
    Emit(0xDE000000, uint64_t(reinterpret_cast<uintptr_t>(dl_resolve_display_list(address))));
}
inline uint32_t Rgba(const uint8_t* c) {
    return uint32_t(c[0]) << 24 | uint32_t(c[1]) << 16 | uint32_t(c[2]) << 8 | c[3];
}
// White with the alpha's low byte, as the environment colour.
inline void White(int32_t alpha) {
    Emit(0xFB000000, 0xFFFFFF00u | uint32_t(alpha & 0xFF));
}

}  // namespace CastleCommands

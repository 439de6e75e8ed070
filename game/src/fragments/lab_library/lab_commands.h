// The command words the lab library writes: the resident 2D lists it brackets its textures with,
// render modes, colours and fills; for the lab library and the lab screens.
#pragma once

#include <cstdint>

#include "graphics/display_list.h"
#include "host/dl/dl.h"

namespace LabCommands {

constexpr uint32_t kSpriteSetupList = 0x80094E38;
constexpr uint32_t kSpriteEndList = 0x80094F50;
constexpr uint32_t kFillSetupList = 0x80094DE0;

constexpr uint32_t kRenderMode = 0xE200001C;
constexpr uint32_t kRenderPieces = 0x0F0A7008;  // frames
constexpr uint32_t kRenderFills = 0x0F0A4000;   // fills, the backdrop
constexpr uint32_t kRenderDim = 0x00504340;     // the dimmed backdrop

inline void Emit(uint32_t w0, uint64_t w1) {
    Gfx_Append(&gGfxWritePos, w0, w1);
}
inline uint32_t Rgba(int32_t r, int32_t g, int32_t b, int32_t a) {
    return uint32_t(r & 0xFF) << 24 | uint32_t(g & 0xFF) << 16 | uint32_t(b & 0xFF) << 8 | uint32_t(a & 0xFF);
}
inline void Sync() {
    Emit(0xE7000000, 0);
}
inline void RenderMode(uint32_t mode) {
    Emit(kRenderMode, mode);
}
inline void Env(uint32_t rgba) {
    Emit(0xFB000000, rgba);
}
inline void FillColour(uint32_t colour) {
    Emit(0xF7000000, colour);
}
// G_FILLRECT over (x0, y0)-(x1, y1) in whole pixels.
inline void FillRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    Emit(0xF6000000 | uint32_t(x1 & 0x3FF) << 14 | uint32_t(y1 & 0x3FF) << 2,
         uint32_t(x0 & 0x3FF) << 14 | uint32_t(y0 & 0x3FF) << 2);
}
// A resident list, or one of the library's data, called by its console address.
inline void CallList(uint32_t address) {
    Emit(0xDE000000, uint64_t(reinterpret_cast<uintptr_t>(dl_resolve_display_list(address))));
}

}  // namespace LabCommands

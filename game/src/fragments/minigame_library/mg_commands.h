// The resident display lists and command words the library's and the mini-games' drawing writes,
// appended at gGfxWritePos. Game main thread only.
#pragma once

#include <cstdint>

#include "graphics/display_list.h"
#include "graphics/sprite.h"
#include "host/dl/dl.h"

namespace MgCommands {

// Set up and close 2D sprite drawing, set up fill rectangles and 2D sprites (resident data).
constexpr uint32_t kSpriteSetup = 0x80094E38;
constexpr uint32_t kSpriteClose = 0x80094F50;
constexpr uint32_t kFillSetup = 0x80094DE0;
constexpr uint32_t kSprite2dSetup = 0x80094F70;

inline void Emit(uint32_t w0, uint64_t w1) {
    Gfx_Append(&gGfxWritePos, w0, w1);
}
// A resident list by its console address; nothing when it does not resolve.
inline void CallList(uint32_t address) {
    if (const Gfx* list = dl_resolve_display_list(address)) {
        Emit(0xDE000000u, reinterpret_cast<uint64_t>(list));
    }
}
// A list of the overlay's data, resolved as the console would call it; nothing when it does not.
inline void CallDataList(const void* list) {
    if (const Gfx* resolved = dl_resolve_display_list(reinterpret_cast<uint64_t>(list))) {
        Emit(0xDE000000u, reinterpret_cast<uint64_t>(resolved));
    }
}
// Segment 15 at a picture's texels (what the sprite display lists read).
inline void SetSegment15(const void* pixels) {
    Emit(0xDB06003Cu, reinterpret_cast<uint64_t>(pixels));
}
// The texels of a sprite file's picture; null when the picture is not loaded.
inline const void* Pixels(int32_t file, int32_t picture) {
    SpriteImage* image = Sprite_Get(file, picture);
    return image != nullptr ? Sprite_GetPixels(image) : nullptr;
}
inline void PipeSync() {
    Emit(0xE7000000u, 0);
}
inline void Combine(uint32_t w0, uint32_t w1) {
    Emit(w0, w1);
}
inline void Prim(uint32_t rgba) {
    Emit(0xFA000000u, rgba);
}
inline void Env(uint32_t rgba) {
    Emit(0xFB000000u, rgba);
}
inline uint32_t Rgba(const uint8_t* c) {
    return uint32_t(c[0]) << 24 | uint32_t(c[1]) << 16 | uint32_t(c[2]) << 8 | c[3];
}

}  // namespace MgCommands

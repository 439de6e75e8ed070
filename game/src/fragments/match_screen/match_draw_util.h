// What the board's drawing files share: the command words, the resident set-up lists, the
// element's origin and palette colours, the eight-piece frames and the lifted per-side offsets.
// Internal to fragments/match_screen/.
#pragma once

#include <cstdint>

#include "fragments/match_screen/match_screen.h"
#include "graphics/display_list.h"

struct SpriteImage;

namespace MatchDraw {

// The resident lists a pass starts with.
constexpr uint32_t kListP = 0x80094E38;
constexpr uint32_t kListQ = 0x80094EB8;
constexpr uint32_t kListR = 0x80094D90;

constexpr uint32_t kRenderModeWord = 0xE200001C;
constexpr uint32_t kOpaque = 0x0F0A4000;
constexpr uint32_t kTextureEdge = 0x0F0A7008;
constexpr uint32_t kTranslucent = 0x00504240;

inline void Emit(uint32_t w0, uint64_t w1) {
    Gfx_Append(&gGfxWritePos, w0, w1);
}
inline void Sync() {
    Emit(0xE7000000, 0);
}
inline void RenderMode(uint32_t mode) {
    Emit(kRenderModeWord, mode);
}
inline uint32_t Rgba(const uint8_t* rgb, int32_t alpha) {
    return uint32_t(rgb[0]) << 24 | uint32_t(rgb[1]) << 16 | uint32_t(rgb[2]) << 8 | uint32_t(alpha & 0xFF);
}
inline uint32_t Rgba(int32_t r, int32_t g, int32_t b, int32_t a) {
    return uint32_t(r & 0xFF) << 24 | uint32_t(g & 0xFF) << 16 | uint32_t(b & 0xFF) << 8 | uint32_t(a & 0xFF);
}
inline void Env(uint32_t rgba) {
    Emit(0xFB000000, rgba);
}
inline void Prim(uint32_t rgba) {
    Emit(0xFA000000, rgba);
}
void CallList(uint32_t address);

inline int32_t OriginX(const BoardElement* e) {
    return e->home_x + e->offset_x;
}
inline int32_t OriginY(const BoardElement* e) {
    return e->home_y + e->offset_y;
}
// Side of a panel: 0 or 1.
inline int32_t Side(const BoardElement* e) {
    return e->instance != 0 ? 1 : 0;
}

// The element's palette pair blended toward the highlight targets by its fade value, each colour
// after a G_RDPPIPESYNC.
void PaletteColours(const BoardElement* e);
// Loads a sprite image as the current texture (nothing for a missing one); false when missing.
bool LoadTexture(int32_t file, int32_t image);
// The eight-piece frame of a frame sprite whose texture is loaded.
void DrawFrame(const SpriteImage* sprite, int32_t x, int32_t y, int32_t width, int32_t height);
// The horizontal step that stretches a texture of `texels` over `pixels`, to the nearest integer.
int32_t StretchStep(int32_t texels, int32_t pixels);
// The whole screen's scissor (the current colour image's size).
void FullScreenScissor();

// A per-side i16 of a lifted table that starts at console address `base`: T[side] at address.
int16_t PanelOffset(uint32_t address, int32_t side);

}  // namespace MatchDraw

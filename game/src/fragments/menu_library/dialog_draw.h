// The window pieces the front-end screens share (the main menu's dialogs, the mode select's item
// windows, the unlock notice's windows; the match screen's frames too): a sprite stretched across
// a window's inside and the eight-piece frame of a sheet of four square pieces side by side. Both
// write at the current display-list position with the texture already set up by the caller.
#pragma once

#include <cstdint>

struct SpriteImage;

namespace FrontEndDraw {

void Emit(uint32_t w0, uint64_t w1);
void Sync();
void Env(uint32_t rgba);
void Prim(uint32_t rgba);
void RenderMode(uint32_t mode);
// Calls a display list of the game given by console address.
void CallList(uint32_t address);
uint32_t Rgba(const uint8_t* rgb, int32_t alpha);
uint32_t Rgba(int32_t r, int32_t g, int32_t b, int32_t a);

constexpr uint32_t kTextureSetUp = 0x80094E38;
constexpr uint32_t kTextureSetUpSecond = 0x80094EB8;
constexpr uint32_t kOpaqueMode = 0x0F0A4000;

// The horizontal step that stretches `texels` over `pixels` (5.10, to the nearest integer; 0 for
// no pixels).
int32_t StretchStep(int32_t texels, int32_t pixels);
// The sprite loaded as the texture and stretched over (x + inset, y + inset) to the far edges
// less the inset, repeated down; nothing unless the inside is wider and taller than 0 or the
// sprite is missing. True when drawn.
bool DrawStretchedFill(SpriteImage* sprite, int32_t x, int32_t y, int32_t w, int32_t h, int32_t inset);
// The eight pieces of a frame sheet (four pieces of width / 4 by its height) around a rectangle;
// the sheet must be the loaded texture. Nothing for a missing sheet.
void DrawFramePieces(const SpriteImage* sheet, int32_t x, int32_t y, int32_t w, int32_t h);

}  // namespace FrontEndDraw

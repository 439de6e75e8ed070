// The boxes, pointers and selection marks of the game's menus: windows framed by 8x8 tiles over a
// solid or gradient interior, a nine-part frame mirrored from one corner image, a vertex-shaded
// gradient rectangle, the pointer sprite that bobs sideways and the corner brackets that pulse at
// the corners of a selected rectangle. The hi-res and lo-res variants follow Screen_IsHiRes.
#pragma once

#include <cstdint>

#include "fast/Gfx.h"
#include "graphics/sprite.h"

Gfx* Window_Draw(int32_t x, int32_t y, int32_t width, int32_t height, uint16_t fill_color);
Gfx* Window_DrawAlt(int32_t x, int32_t y, int32_t width, int32_t height, uint16_t fill_color);
void Window_DrawGradient(int32_t x, int32_t y, int32_t width, int32_t height, const uint8_t* top,
                         const uint8_t* bottom);
// Nothing when the list's top has no room for its records.
void Window_DrawGradientRect(int32_t x, int32_t y, int32_t width, int32_t height, const uint8_t* top,
                             const uint8_t* bottom);
void Window_DrawNinePatch(int32_t x, int32_t y, int32_t width, int32_t height, SpriteImage* corner);
void Window_DrawPointerAt(int32_t x, int32_t y);
int32_t Window_DrawBobbingPointer(int32_t x, int32_t y);
int32_t Window_DrawCornerMarks(int32_t x, int32_t y, int32_t width, int32_t height, int32_t r, int32_t g, int32_t b,
                               int32_t advance);
int32_t Window_DrawCursorCorners(int32_t x, int32_t y, int32_t width, int32_t height);
int32_t Window_DrawCorners(int32_t x, int32_t y, int32_t width, int32_t height, uint16_t* phase, int32_t r, int32_t g,
                           int32_t b, int32_t advance);
void Window_DrawFrameTiles(int32_t x, int32_t y, int32_t width, int32_t height);
void Window_DrawFrameTilesAlt(int32_t x, int32_t y, int32_t width, int32_t height);
void Window_DrawFrameTilesLoRes(int32_t x, int32_t y, int32_t width, int32_t height);
void Window_FillInterior(int32_t x, int32_t y, int32_t width, int32_t height, uint16_t fill_color);
void Window_FillInteriorAlt(int32_t x, int32_t y, int32_t width, int32_t height, uint16_t fill_color);
void Window_DrawTile(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t tile);
// The pointer's bob counter (0-11) and the two bracket phases.
uint16_t* Window_GetCounters();

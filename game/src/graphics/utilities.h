// Small services many screens use (with the game's string and memory routines, kernel/strings.h):
// the debug text overlay
// (texts queued at screen positions and drawn at every frame end with the resident 6x8 font). The
// d-pad repeat of the menus' cursors is the input layer's (kernel/input.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "fast/Gfx.h"
#include "kernel/strings.h"

// The longest debug text kept; longer ones are cut.
constexpr int32_t kDebugTextMax = 255;

// Queue a text for the next frame end (or, sticky, for 900 frame ends after the last sticky
// print). Return the kept length; a text without scratch memory is dropped.
int32_t DebugText_Print(int32_t x, int32_t y, const char* format, ...) __attribute__((format(printf, 3, 4)));
int32_t DebugText_PrintSticky(int32_t x, int32_t y, const char* format, ...) __attribute__((format(printf, 3, 4)));
void DebugText_Draw(Gfx** list, int32_t hi_res);
int32_t DebugText_DrawString(int32_t x, int32_t y, const char* text, int32_t hi_res);
void DebugText_BeginDraw();
void DebugText_EndDraw();
void DebugText_DrawGlyph(int32_t x, int32_t y, int32_t code);
void DebugText_DrawGlyphHiRes(int32_t x, int32_t y, int32_t code);
void DebugText_ClearSticky();

void func_80049ED0();

// Small services many screens use: the game's string and memory routines, the debug text overlay
// (texts queued at screen positions and drawn at every frame end with the resident 6x8 font) and
// the key repeat of the d-pad for cursor movement.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fast/Gfx.h"
#include "kernel/input.h"

char* Str_Copy(char* dst, const char* src);
char* Str_Concat(char* dst, const char* src);
// The difference of the first differing bytes taken as signed 8-bit values; 0 when equal.
int32_t Str_Compare(const char* a, const char* b);
void* Mem_Fill(void* dst, int32_t value, uint32_t length);
char* Mem_CopyAdvance(char* dst, const char* src, size_t length);
// True when a format text of the game's data takes exactly the given arguments, in order: 'd' an
// int (d, i, u, x, X, o, c), 'f' a double (f, e, g, E, G); flags, a width and a precision of two
// digits at most, "%%" anywhere.
bool Str_FormatTakes(const char* format, const char* kinds);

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

void Input_SetRepeatSource(InputPad* pad);
// 0x0800 up, 0x0400 down, 0x0200 left, 0x0100 right, or 0.
uint16_t Input_GetRepeatedDpad();
void func_80049ED0();

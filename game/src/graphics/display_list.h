// The game's drawing base: the two per-screen display-list buffers ("DYN0", "DYN1") with the one
// write pointer every drawing routine appends at, the temporary records taken from the current
// buffer's top, the image records used as frame buffers, depth buffers and pictures, the current
// colour image with its scissor and clip rectangle, the clipping of 2D primitives (widened by the
// wide-screen margin) and the rectangle fills and depth clears.
//
// Commands are the interpreter's host commands; a `list` argument is the address of a write
// pointer (usually &gGfxWritePos). Every command goes through Gfx_Append: while the pointer lies
// in the current buffer it stops short of the temporary records, keeping kGfxFrameEndMargin
// commands for the frame end, and a command that does not fit is dropped with one
// "[gfx] display list full" line per frame.
#pragma once

#include <cstdint>

#include "fast/Gfx.h"
#include "kernel/video.h"

struct DisplayListBuffer {
    Gfx* buffers[2];
    uint32_t size;
    int16_t index;
    uint8_t* tail;
};


struct GfxRect {
    int16_t left;
    int16_t right;
    int16_t bottom;
    int16_t top;
};
static_assert(sizeof(GfxRect) == 8);

// Commands the frame end may still write once the list is otherwise full.
constexpr uint32_t kGfxFrameEndMargin = 96;

extern Gfx* gGfxWritePos;
// The global 2D alpha (255 opaque) by which 2D colour alphas are scaled.
extern uint8_t gGfx2dAlpha;

// Appends one command at *list; false (and nothing written) when the current buffer is full.
bool Gfx_Append(Gfx** list, uint32_t w0, uint64_t w1);
// The frame end's commands may use the margin while this is set.
void Gfx_SetFrameEndWrites(bool frame_end);
const DisplayListBuffer* Gfx_GetDisplayListBuffer();

void Gfx_AllocDisplayLists(uint32_t size, int32_t side);
void Gfx_SwapDisplayList();
void Gfx_FreeDisplayLists();
uint32_t Gfx_GetDisplayListSpan(Gfx** start, uint32_t* length);
void* Gfx_AllocListTail(uint32_t bytes);
uint32_t Gfx_GetDisplayListFree();

GfxImage* Gfx_AllocImage(int32_t format, int32_t size_code, int32_t width, int32_t height, int32_t side);
void* Gfx_InitImage(GfxImage* image, int32_t format, int32_t size_code, int32_t width, int32_t height, void* area);
void Gfx_AttachDepthImage(GfxImage* image, GfxImage* depth);
GfxImage* Gfx_GetColorImage();
void Gfx_ResetColorImage();
const GfxRect* Gfx_GetClipRect();
void Gfx_SetColorImage(Gfx** list, GfxImage* image);
void Gfx_SetScissor(Gfx** list, int16_t x, int16_t y, int16_t width, int16_t height);
void Gfx_RestoreScissor(Gfx** list);
void Rect_SetCorners(GfxRect* rect, int16_t x0, int16_t y0, int16_t x1, int16_t y1);
int32_t Gfx_ClipRect(GfxRect* rect);
int32_t gfx_set_wide_margin(int32_t margin, int32_t width);
int32_t Gfx_GetWideMargin();

void Gfx_FillRect(Gfx** list, int32_t x, int32_t y, int32_t width, int32_t height, uint16_t color);
void Gfx_ClearDepthRect(Gfx** list, int32_t x, int32_t y, int32_t width, int32_t height);
void Gfx_ClearScreen(Gfx** list, uint16_t color);

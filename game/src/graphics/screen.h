// The screen context: a screen's resolution, its ring of frame buffers, its fill colour and its
// fade, and the frame's road from here: each present ends the list, hands a FrameRequest to the
// kernel's graphics thread, waits for its answer, swaps the display-list buffers and begins the
// next list. Without a current context, the queries and fades answer 0 or null.
#pragma once

#include <cstdint>

#include "fast/Gfx.h"
#include "graphics/display_list.h"
#include "kernel/sched.h"

struct ScreenContext {
    int16_t width;
    int16_t height;
    uint16_t clear_left;
    uint16_t clear_right;
    uint16_t clear_top;
    uint16_t clear_bottom;
    uint8_t hi_res;
    uint8_t video_variant;
    int8_t frame_buffer_count;
    uint8_t depth_flag;
    uint8_t retraces_per_frame;
    uint8_t fade_state;  // 0 clear, 1 black, 2 fading in, 3 fading out
    uint8_t fade_length;
    uint8_t fade_counter;
    uint16_t fill_color;
    int8_t frame_buffer_index;
    int8_t last_frame_retraces;
    // A fade-out asked for while the fade-in ran: it starts when the fade-in ends.
    uint8_t fade_out_queued;
    uint8_t fade_out_queued_length;
    GfxImage* frame_buffers[3];
};

extern ScreenContext* gScreenCurrent;
extern FrameRequest gFrameRequest;
extern int32_t gMeterMode;
extern int32_t gHeapMeterSwitch;
// The orthographic projection, rebuilt at every frame end (a console fixed-point matrix).
extern uint32_t gScreenProjection[16];

ScreenContext* Screen_Create(int32_t hi_res, int32_t video_variant, int32_t frame_buffer_count, int32_t depth_flag,
                             int32_t retraces_per_frame, int32_t allocate);
void Screen_Open(ScreenContext* context);
void Screen_Close();
int32_t Screen_SwitchContext(ScreenContext* context);
ScreenContext* Screen_GetCurrent();
int32_t Screen_GetFadeState();
int32_t Screen_IsHiRes();
GfxImage* Screen_GetFrameBuffer();
int32_t Screen_GetFrameCounter();
void Meter_SetMode(uint32_t mode, uint32_t heap_switch);
// The timing meter the frame end draws (graphics/meter.cpp): its read-out texts, its bars (detail
// for mode 2) and the heap meter.
void Meter_DrawText();
void Meter_Draw(int32_t detail);
void Meter_DrawHeap();
void Screen_SetFillColor(uint16_t color);

int32_t Screen_FadeIn(int32_t frames);
// On a clear screen starts the fade-out; during a fade-in queues it to start when the fade-in ends
// (once; Screen_SetFadeState drops it). 1 when either was done.
int32_t Screen_FadeOut(int32_t frames);
int32_t Screen_ToggleFade(int32_t frames);
ScreenContext* Screen_SetFadeState(int32_t state);

void Screen_BeginFrameList();
void* Screen_FinishFrameList();
void Screen_BeginNextFrame();
Gfx* Screen_BeginDraw();
void Screen_ClearFrame();
void Screen_DrawFade();
void Screen_EmitSegments();
void Screen_EmitRdpDefaults();
void Screen_EmitRspDefaults();
// Waits a retrace between polls, so the graphics thread gets to run.
void Screen_WaitGfxReady();

int32_t Screen_PresentFrame();
void Screen_FinishFrame();
void Screen_PresentBlankFrames(int32_t count);
using ScreenRoutine = int32_t (*)(int32_t fade_state);
int32_t Screen_RunFrames(int32_t count, ScreenRoutine routine);
int32_t Screen_RunWithFades(ScreenRoutine routine, int32_t fade_in_frames, int32_t fade_out_frames);

// The graphics thread's video state (sched.cpp): the mode, the Y scale and frame rate of the
// frame buffers it shows, the blackout and the fill picture. Apart from sched.h so that the crash
// display (fault.cpp), which the scheduler feeds, can read it.
#pragma once

#include <cstdint>

// An image record used as a frame buffer, a depth buffer or a picture: the graphics thread shows
// frame buffers (sched.cpp), the drawing layer draws into them (graphics/display_list.h).
struct GfxImage {
    int16_t format;
    int16_t size_code;
    uint16_t width;
    uint16_t height;
    void* pixels;
    GfxImage* depth;
};

// The Y scale the graphics thread applies when it shows a frame buffer.
float Video_GetYScale();
int32_t Video_GetFrameRate();
// Tests: 50 makes Video_GetFrameRate answer 50 (PAL video), anything else returns to 60.
void Video_SetFrameRateForTests(int32_t rate);
int32_t Video_GetLastFrameRetraces();
bool Video_IsIdle();
void Video_SetMode(int resolution, int second_flag);
void Video_SetBlackout();
void Video_ClearBlackout();
void Video_SetFillColor(uint16_t color);
uint16_t Video_GetFillColor();
bool Video_IsShowingFill();
const uint16_t* Video_FillBuffer();

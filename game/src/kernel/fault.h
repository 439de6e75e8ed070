// The game's own crash display. Thread 2 (priority 128) waits for the CPU-break and fault events;
// for a faulted thread it stops it, waits for an unlock sequence of ten presses on controller 1,
// and draws a register dump with a small built-in font into the frame buffer last shown,
// darkening the boxes behind the text. The texts, the font and the sequence are the game's
// resident data. The runtime raises neither event and keeps no active-thread list, so here the
// screen is never drawn; the path is complete for a layer that does.
//
// Coordinates are those of a 320-wide picture; a 640-wide frame buffer doubles every position
// and size. The timed waits poll the console clock from its value at their start.
#pragma once

#include <cstddef>
#include <cstdint>

#include "libultra/os_thread.h"

constexpr uint16_t kFaultInk = 0xFFFF;
constexpr uint16_t kFaultBackground = 0x0001;

void Fault_Start();
void Fault_SetFrameBuffer(void* pixels, int32_t width);
void Fault_ThreadEntry(void* arg);
OSThread* Fault_FindFaultedThread();
void Fault_WaitButtonSequence();
void Fault_DrawScreen(OSThread* thread);
void Fault_FillRect(int32_t x, int32_t y, int32_t width, int32_t height);
void Fault_DrawChar(int32_t x, int32_t y, int32_t glyph);
void Fault_DrawText(int32_t x, int32_t y, const char* format, ...);
void Fault_Printf(int16_t x, int16_t y, const char* format, ...);
void Fault_DrawFloatReg(int32_t x, int32_t y, int32_t n, const uint32_t* bits);
void Fault_DrawFpcsr(uint32_t word);
void Fault_Wait(int32_t milliseconds);
// Copies the formatted text into the 256-byte line buffer at destination, at most 255 characters
// and a terminating zero; answers the position after the copy.
char* Fault_CopyText(char* destination, const char* text, size_t length);

// The exception name the first line shows for a cause word ("Reserved" for the reserved codes).
const char* Fault_CauseName(uint32_t cause);
uint16_t* Fault_FrameBuffer();
int32_t Fault_FrameWidth();
OSThread* Fault_Thread();
// The unlock progress (steps entered so far) of a running wait.
int32_t Fault_SequenceStep();

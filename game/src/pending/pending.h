// Calls into parts of the game that are not built yet. Each group has its own file in this
// folder that answers neutrally; the part that builds the real calls deletes its file. Tests link
// recording fakes in their place.
#pragma once

#include <cstdint>

// The screen layer: timing-meter marks and frame-buffer images.
void Meter_StartFrame();
void Meter_Tick();
void Meter_Mark();
void Meter_Cpu(int mark);
int32_t Image_Width(const void* image);

// The audio manager.
void AudioThread_Start();
void AudioThread_PreReset();

// The main mode loop and the fault screen.
void Main_ThreadEntry(void* arg);
void Fault_Start();
void Fault_SetFrameBuffer(void* pixels);

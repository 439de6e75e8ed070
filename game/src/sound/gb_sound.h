// Game Boy-style cries: the eight-channel cry driver that turns cry scripts into Game Boy
// sound-register writes once per audio frame (GbDrv_), and the register emulation that applies
// those writes through a timed queue and renders the two square channels and the noise channel
// into signed 16-bit mono samples (GbSnd_). The wave channel's registers exist but are never
// rendered.
//
// The cry start runs on a game thread, the frame update and the renderer on the audio thread;
// all are console threads under the run token, so the register queue takes no lock.
#pragma once

#include <cstdint>

// ---- The cry driver ----
void GbDrv_Init();
// Silences every channel, clears the driver and sets it running.
void GbDrv_Reset();
// One audio frame (nothing unless running); GbDrv_UpdateFrames runs count frames.
void GbDrv_Update();
void GbDrv_UpdateFrame();
void GbDrv_UpdateFrames(int32_t count);
// Starts cry number cry (species - 1) from its cry table row.
void GbDrv_PlayCry(int32_t cry);
void GbDrv_StartCry(int32_t header, int32_t pitch_offset, int32_t length);
// Bit i: channel i is on (0 without host audio).
int32_t GbDrv_GetStatus();
void GbDrv_Pause();
void GbDrv_Resume();

// ---- The register emulation ----
// rate: the output rate (the time base is half of it); work: 16-byte aligned, bytes 0-255 the
// noise table, from 256 the loaded noise waveform (at most 8832 bytes). No work area: nothing.
void GbSnd_Init(int32_t rate, void* work);
// Queues a write of a register 0xFF10-0xFF3F, applied delay + 1 write steps into the next render.
void GbSnd_QueueWrite(uint32_t reg, uint8_t value, uint32_t delay);
// The value last queued for a register.
uint8_t GbSnd_ReadShadow(uint32_t reg);
// Renders count samples; returns count, or 0 for no samples, no output or no work area.
int32_t GbSnd_Render(int16_t* output, int32_t count);
void GbSnd_ApplyDueWrites(uint32_t time);
// The register file's value of a register (tests and traces).
uint8_t GbSnd_RegisterValue(uint32_t reg);

// Tests: a fresh driver and emulation; the first flag byte of driver channel n (bit 5 cry mode).
void sound_gb_reset_for_tests();
uint8_t* sound_gb_channel_flags_for_tests(int32_t n);

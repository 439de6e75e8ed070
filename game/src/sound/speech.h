// The announcer's recorded speech: a stream decoder (full-rate GSM frames packed LSB-first in
// big-endian words, with runs of coded and silent frames) that fetches its input in 1024-byte
// chunks and decodes ahead into a 2560-sample ring, and the stream slots that feed speech voices
// to the synthesis.
#pragma once

#include <cstdint>

#include "libultra/os_message.h"

struct SpeechStream;

// The data source: copies length bytes from address to destination, then posts one message to
// the queue.
typedef void (*SpeechSource)(uint32_t address, uint8_t* destination, uint32_t length, OSMesgQueue* queue);

struct SpeechDecoderState {
    int16_t residual[160];
    int32_t lattice[8];
    int32_t msr;
    int16_t previous_lag;
    int16_t lar[2][8];
    uint8_t pair;
    int16_t coded_left;
    int16_t silent_left;
};

constexpr int kSpeechRing = 2560;
constexpr int kSpeechInput = 4096;

struct SpeechStream {
    SpeechDecoderState decoder;
    SpeechSource source;
    uint32_t start;
    int16_t output[kSpeechRing];
    uint8_t input[kSpeechInput];
    int16_t frames_left;
    uint32_t words_left;
    OSMesgQueue fetch_queue;
    OSMesg fetch_slot[1];
    uint32_t bit_position;
    uint32_t bytes_consumed;
    uint32_t bytes_fetched;
    uint32_t samples_taken;
    uint32_t samples_decoded;
    uint8_t fetch_pending;
    uint8_t state;  // 0 idle, 1 buffering, 2 ready, 3 playing, 4 finished
    int8_t frames_per_step;
};

void Speech_Init(SpeechStream* stream, uint32_t start, SpeechSource source);
uint32_t Speech_Step(SpeechStream* stream);
uint32_t Speech_Take(SpeechStream* stream, uint32_t count);
void Speech_Start(SpeechStream* stream);
void Speech_Stop(SpeechStream* stream);
void Speech_DecodeFrame(SpeechStream* stream, int16_t* output);
// One frame in the common 33-byte packed layout (a 4-bit signature, then 260 bits, most
// significant first).
void Speech_DecodePackedFrame(SpeechStream* stream, const uint8_t* frame, int16_t* output);
// LAR decoding and short-term synthesis only, over 160 residual samples.
void Speech_SynthesizeFrame(SpeechStream* stream, const uint8_t* lar_codes, const int16_t* residual, int16_t* output);
void Speech_CopyWords(uint32_t* destination, const uint32_t* source);

// The stream slots (speech_voice.cpp).
void SpeechVoice_Init(int32_t count);
void SpeechVoice_StepAll();
// n samples for this update of a codec-5 voice, or null (silence this update).
int16_t* SpeechVoice_GetSamples(const struct SampleRecord* sample, int32_t n, int32_t initialising, int32_t voice);
void SpeechVoice_ReadCartridge(uint32_t address, uint8_t* destination, uint32_t length, OSMesgQueue* queue);
void SpeechVoice_ReadMemory(uint32_t address, uint8_t* destination, uint32_t length, OSMesgQueue* queue);

// The sound driver: the audio thread and its frame, the audio heap and the driver reset, the
// command queue with its queries, the data caches and sample caches, fonts and samples, the
// loaders, and the announcer's voice lines. Everything but the queueing calls, the queries and
// the game-frame hooks runs on the audio thread.
//
// The driver reads its tables, output profiles and constants (and the engine its argument, note,
// pan, bend, curve, envelope, mixer and filter tables) from resident data rows; without a usable
// output profile (rate 0, as on a synthetic image) it runs as with PORT_AUDIO=0.
#pragma once

#include <cstdint>

#include "sound/sound_engine.h"

// The audio thread and the game-frame hooks (audio_thread.cpp).
void AudioThread_Start();
void AudioThread_Main(void* arg);
AudioTask* Audio_UpdateFrame();
AudioTask* AudioDriver_RunFrame();
AudioTask* AudioDriver_BuildTask();
void AudioDriver_SetNextAiBuffer(int16_t* buffer, uint32_t bytes);
void Sound_Start();
void Sound_StartWithBuffer(void* buffer, uint32_t size);
void Sound_StartPlayerOneSequence();
int32_t Sound_UpdateGameFrame();
int32_t func_8003539C();
int32_t Sound_SetScene(int32_t scene, int32_t a, int32_t b);
void Sound_ForgetScene();
void Sound_UseAlternateScene2();
int32_t Music_Play(int32_t track);
void Music_ForgetTrack();
void Sound_FadeOutAllInFrames(int32_t frames);
int32_t Sound_WaitVoicesSilent();
int32_t AudioThread_SetPaused(int32_t flag);
int32_t Sound_OnPreReset();
int32_t Sound_GetOutputModeForOption(int32_t option);
// The settings bank's sound options: the output mode of the option and the announcer's commentary.
void Sound_ApplyOptions(int32_t output_option, int32_t commentary);
// The cartridge-fault path: a reset to profile 0.
void Sound_Reset();
// Marks the effect player for a restart at the next game frame (sequences 0 and 6).
void Sound_RequestEffectRestart();
// The hold counters of players 1 and 3 (the move-sound and cry starters set them to 1).
int32_t* Sound_HoldCounter(int32_t player);
// Counts of the audio manager for tests and traces.
struct AudioManagerCounts {
    int32_t frames;       // passes of the thread's loop
    int32_t submitted;    // tasks handed to the scheduler
    int32_t building;     // the task-building switch
    int32_t scene;        // current scene, -1 none
    int32_t track;        // remembered music track, -1 none
};
AudioManagerCounts AudioThread_Counts();

// The audio heap, output parameters and driver reset (audio_heap.cpp).
void* AudioPool_Alloc(AudioPool* pool, uint32_t size);
void* AudioPool_AllocZeroed(AudioPool* pool, uint32_t size);
void* AudioPool_AllocExternalFirst(AudioPool* pool, uint32_t size);
void* AudioPool_AllocZeroedExternalFirst(AudioPool* pool, uint32_t size);
void* AudioPool_AllocTransfer(AudioPool* pool, uint32_t size);
void* AudioPool_AllocTransferZeroed(AudioPool* pool, uint32_t size);
void* AudioPool_Peek(AudioPool* pool, uint32_t size);
void AudioPool_Init(AudioPool* pool, void* address, uint32_t size);
void AudioPool_Reset(AudioPool* pool);
void AudioPool_SetExternal(void* address, uint32_t size);
void AudioPool_ClearExternal();
void AudioHeap_InitMainPools(uint32_t init_size);
// Applies the profile with the id to load; false when it was refused.
bool AudioHeap_ApplySpec();
bool AudioHeap_ResetStep();
void AudioHeap_ClearCurrentAiBuffer();
void AudioHeap_InitDecayTable();
float AudioHeap_DecayStepForUpdates(float x);
void* AudioHeap_WritebackRange(void* address, uint32_t size);
void Audio_WritebackCache(void* address, uint32_t size);
void Audio_InvalidateCache(void* address, uint32_t size);

// The command queue (audio_cmd.cpp).
void AudioCmd_QueueInt(uint32_t word, uint32_t value);
void AudioCmd_QueueFloat(uint32_t word, float value);
void AudioCmd_QueueByte(uint32_t word, uint32_t value);
void AudioCmd_QueueU16(uint32_t word, uint32_t value);
void AudioCmd_QueuePtr(uint32_t word, void* pointer);
void AudioCmd_Queue64(uint32_t word, const uint64_t* value);
void AudioCmd_QueueAuxChannelIo(uint32_t a, uint32_t b, uint32_t c);
void AudioCmd_QueueAuxChannelIoClear();
void AudioCmd_QueueAuxChannelPitch(int32_t semitones, uint32_t depth);
int32_t AudioCmd_Flush();
void AudioCmd_DiscardUnsent();
void AudioCmd_InitQueue();
int32_t AudioCmd_RequestReset(int32_t spec_id);
int32_t AudioCmd_PollResetDone();
void AudioCmd_DrainResetQueue();
void AudioCmd_PreReset();
int32_t AudioCmd_PollExternalLoad(uint32_t* info);
void AudioCmd_WaitTaskStart();
// Applies every flushed range (driver frame, when no reset is in progress).
void AudioCmd_ProcessQueue();
void AudioCmd_Apply(AudioCmd* cmd);
int32_t AudioDriver_CountActiveVoices();
int32_t AudioDriver_CountRomVoices();
uint32_t AudioDriver_GetLayerSamplePos(int32_t player, int32_t channel, int32_t layer);
int32_t AudioDriver_GetLayerSampleEnd(int32_t player, int32_t channel, int32_t layer, uint32_t* end, uint32_t* pos);
int32_t AudioDriver_GetLayerSamplesLeft(int32_t player, int32_t channel, int32_t layer);
int32_t AudioCmd_GetChannelIoByte(int32_t player, int32_t channel, int32_t port);
int32_t AudioCmd_GetPlayerIoByte(int32_t player, int32_t port);
const uint8_t* AudioCmd_GetSequenceFonts(int32_t sequence, int32_t* count);
int32_t AudioCmd_GetFontSampleBanks(int32_t font, int32_t* bank1, int32_t* bank2);
uint32_t AudioDriver_Random();
void AudioCmd_SetPlayerFadeIn(int32_t player, int32_t frames);
void AudioCmd_SetPlayerFadeOut(int32_t player, int32_t frames);
int32_t AudioCmd_ReleaseVoices(int32_t mode);

// Sound data caches and sample caches (sound_cache.cpp).
void* AudioCache_Alloc(int32_t kind, uint32_t size, int32_t policy, int32_t id);
void* AudioCache_Find(int32_t kind, int32_t policy, int32_t id);
void* AudioCache_FindRegular(int32_t kind, int32_t policy, int32_t id);
void* AudioCache_FindPermanent(int32_t kind, int32_t id);
void* AudioCache_AllocPermanent(int32_t kind, int32_t id, uint32_t size);
int32_t AudioCache_PopPersistent(int32_t kind);
void AudioHeap_DiscardFont(int32_t font);
void AudioHeap_ReleaseVoicesOfFont(int32_t font);
void AudioHeap_DiscardSequence(int32_t sequence);
void AudioHeap_ResetLoadStatus();
void SampleBank_Apply(int32_t bank);
void SampleBank_Revert(int32_t bank);
void SampleBank_RevertAll();
void SampleCache_Init(uint32_t persistent_size, uint32_t temporary_size);
uint8_t* SampleCache_AllocEntry(uint32_t size, int32_t bank, uint64_t source, int32_t medium, bool persistent);
// The reset's revert of the permanently held fonts' samples that point into the sample caches.
void SampleCache_RevertPermanentFonts();

// Sound fonts and samples (sound_font.cpp).
void func_800151E0(int32_t font, uint8_t* image, const SampleRelocInfo* info);
void SoundFont_RelocateAndPreload(int32_t font, uint8_t* image, const SampleRelocInfo* info, int32_t async);
void SoundFont_PreloadSamples(int32_t font, int32_t async, const SampleRelocInfo* info);
void SoundFont_PreloadPermanentSamples();
int32_t SoundFont_ProcessPreloads(int32_t resetting);
int32_t SoundFont_LoadSampleSync(SampleRecord* sample, int32_t font);
int32_t SoundFont_LoadInstrumentSync(int32_t font, int32_t inst, int32_t drum);
int32_t SoundFont_ListSamples(int32_t font, SampleRecord** set);
void SoundFont_AddUniqueSample(SampleRecord** set, int32_t* count, SampleRecord* sample);
SampleRecord* SoundFont_GetSample(int32_t font, int32_t inst);
void func_80016B38();
// The voice-language reload of fonts 5, 6 and 8 (start of the slow-load step).
void SoundFont_CheckLanguageSwitch();
// The reload itself, with the new voice's fonts and banks 5, 6 and 8 (cartridge offsets, sizes).
void SoundFont_ApplyLanguageSwitch(const uint32_t font_offsets[3], const uint32_t font_sizes[3],
                                   const uint32_t bank_offsets[3], const uint32_t bank_sizes[3]);
// Bytes the font's current arena holds and whether it exists (tests).
struct FontArenaInfo {
    const uint8_t* base;
    uint32_t size;
    uint32_t used;
    const uint8_t* previous;
};
FontArenaInfo SoundFont_Arena(int32_t font);

// Sound data loading (sound_load.cpp).
void SoundData_Init(void* heap, uint32_t heap_size);
void SoundData_StartSequence(int32_t player, int32_t seq);
void SoundData_StartSequenceSkipping(int32_t player, int32_t seq, int32_t ticks);
void SoundData_LoadSequencePartsSync(int32_t seq, int32_t flags, int32_t ret_data, OSMesgQueue* ret_queue);
void* SoundData_LoadSequenceAsync(int32_t id, int32_t ret_data, OSMesgQueue* ret_queue);
void* SoundData_LoadBankAsync(int32_t id, int32_t ret_data, OSMesgQueue* ret_queue);
void* SoundData_LoadFontAsync(int32_t id, int32_t ret_data, OSMesgQueue* ret_queue);
void SoundData_DiscardSequenceFonts(int32_t seq);
void SoundData_PatchTableEntry(int32_t table, int32_t id, int32_t field, uint32_t value);
int32_t SoundData_SlowLoadSample(int32_t font, int32_t inst, int8_t* is_done);
int32_t SoundData_SlowLoadSequence(int32_t seq, uint8_t* ram, int8_t* is_done);
void SoundData_ScriptLoad(int32_t table, int32_t id, int8_t* is_done);
const uint8_t* SoundData_GetSequenceFonts(int32_t seq, int32_t* count);
void SampleDma_AgeBuffers();
void SoundData_ProcessLoads(int32_t resetting);
void SoundData_ProcessSlowLoads(int32_t resetting);
void SoundData_ProcessAsyncLoads(int32_t resetting);
void SoundData_ProcessScriptLoads();
int32_t SoundData_FlushDeferredTransfers();
void* SampleDma_Fetch(uint32_t dev_addr, uint32_t size, int32_t use_long, uint8_t* buffer_index, int32_t medium);
void SampleDma_InitBuffers();
void SoundData_InitSlowLoads();
void SoundData_InitScriptLoads();
void SoundData_InitAsyncLoads();
bool SoundData_IsFontReady(int32_t id);
bool SoundData_IsSequenceReady(int32_t id);
bool SoundData_IsBankReady(int32_t id);
void SoundData_SetFontState(int32_t id, int32_t state);
void SoundData_SetSequenceState(int32_t id, int32_t state);
void SoundData_SetBankState(int32_t id, int32_t state);
void* SoundData_LoadFontSync(int32_t font);
void* SoundData_LoadSync(int32_t table, int32_t id, int32_t* did_allocate);
uint64_t SoundData_GetOrLoadBank(int32_t bank, int32_t* medium, int32_t no_load);
void SoundData_DmaSync(uint32_t dev_addr, void* dest, uint32_t size, int32_t medium);
// The banks of a font as a relocation sees them (load: bring a bank that is not in memory).
SampleRelocInfo SoundData_BankInfo(int32_t font, int32_t load);
// Starts an asynchronous slot for a raw range; the message goes to ret_queue at its end. False
// when no slot is free.
bool SoundData_StartTransferSlot(uint32_t dev_addr, uint8_t* ram, uint32_t size, int32_t medium, uint32_t chunk,
                                 OSMesgQueue* ret_queue, uint32_t message);
// The table of a kind, its entry for an id after the alias step (null when outside the table),
// and the id the alias step gives.
SoundDataTableHeader* SoundData_Table(int32_t table);
SoundDataTableEntry* SoundData_Entry(int32_t table, int32_t id);
int32_t SoundData_ResolveId(int32_t table, int32_t id);
uint8_t* SoundData_States(int32_t table);

// Announcer voice lines and the sound code's cartridge reads (announcer_lines.cpp).
void Announcer_ResetLines();
void Announcer_QueueLine(int32_t line, int32_t delay, int32_t volume);
void Announcer_StopLines();
// A line waits in the voice slot (0 species names, 1 commentary).
bool Announcer_LinePending(int32_t slot);
void Announcer_UpdateLines();
void AudioRom_Init(int32_t mode);
void AudioRom_Read(uint32_t address, void* destination, uint32_t length);
void Audio_CountFrame();
// Audio frames counted since the game frame last read the counter (read and cleared).
int32_t Audio_TakeFrameCount();

// Tests: a fresh driver (the conversion of the tables runs again at the next initialisation),
// and the parts of it each module keeps.
void sound_reset_for_tests();
void sound_cmd_reset_for_tests();
void sound_thread_reset_for_tests();
void sound_lines_reset_for_tests();
void sound_load_reset_for_tests();
void sound_font_reset_for_tests();
void sound_speech_reset_for_tests();

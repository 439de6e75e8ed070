// The sound engine beside the driver: the voices (voice.cpp), the sequence player with its
// channels and layers (seq_player.cpp, seq_channel.cpp), the synthesis of the command list
// (synthesis.cpp) and the reverb units and filters (reverb.cpp). Everything here runs on the audio
// thread. The first group is what the driver asks of the engine; the rest is the engine's own.
#pragma once

#include <cstdint>

#include "host/runtime/rsp_tasks.h"
#include "sound/sound_engine.h"

// Voices.
void Voice_InitAll();
void Voice_InitGlobalPool();
void Voice_Disable(Voice* voice);
void VoiceList_Remove(VoiceList* link);
void VoiceList_Append(VoiceList* list, VoiceList* link);

// Sequence players.
void Seq_InitPlayers();
void Seq_AllocPlayerChannels(int32_t player);
void Seq_ResetPlayer(SequencePlayer* player);
void Seq_FinishPlayer(SequencePlayer* player);
void Seq_DisablePlayer(SequencePlayer* player);
void Seq_SkipTicks(SequencePlayer* player, int32_t ticks);
// The built-in player's channel (commands 0xFA and 0xFD).
SequenceChannel* Seq_BuiltInChannel();

// Font entries set by commands 0xE0-0xE2: kind 0 drum, 1 effect, 2 instrument. Returns -1 for
// font 0xFF, -2 for a font not ready, -3 for an index out of range, 0 when done.
int32_t Font_SetEntry(int32_t font, int32_t entry, int32_t kind, void* value);

// Reverb units: initialisation from the profile's settings records and the setting changes of
// command 0xE6.
void Reverb_InitUnit(int32_t unit, const void* settings);
void Reverb_SetParam(int32_t unit, int32_t kind, uint64_t value);
// Fills a channel's filter buffer (command 0x13, channel command 0xB3).
void func_80011864(int16_t* buffer, int32_t low, int32_t high);

// Writes the command list for one task into list, filling length frames of the AI buffer;
// returns the new end of the list and the number of commands in count.
Acmd* AudioSynth_Update(Acmd* list, int32_t* count, int16_t* ai_buffer, int32_t length);

// ---- The voices (voice.cpp) ----
void VoicePool_Init(VoicePool* pool);
void VoiceList_Init(VoiceList* list, void* pool);
void VoicePool_Clear(VoicePool* pool);
void VoicePool_Fill(VoicePool* pool, int32_t n);
void VoiceList_Prepend(VoiceList* list, VoiceList* link);
Voice* VoiceList_TakeTail(VoiceList* list);
// The voice of lowest priority below limit (ties: the last in list order), or null.
Voice* VoiceList_FindLowestPriority(VoiceList* list, int32_t limit);
Voice* Voice_Alloc(SequenceLayer* layer);
void Voice_InitForLayer(Voice* voice, SequenceLayer* layer);
void Voice_Release(SequenceLayer* layer, int32_t mode);
void Voice_ReleaseNormal(SequenceLayer* layer);
void Voice_ReleaseForTakeover(SequenceLayer* layer);
void Voice_ProcessAll();
struct VoiceFrame {
    float frequency;
    float velocity;
    uint8_t pan;
    uint8_t reverb_volume;
    uint8_t stereo_mode;
    uint8_t gain;
    uint8_t surround_effect;
    int16_t* filter;
};
void Voice_SetOutputAttributes(Voice* voice, const VoiceFrame& frame);
void Voice_SetResampleRate(Voice* voice, float rate);
void Envelope_Init(EnvelopeState* envelope, const EnvelopeSettings& settings);
float Envelope_Update(Voice* voice);
void Vibrato_Init(Voice* voice);
float Vibrato_Update(Voice* voice);
void Portamento_Init(Voice* voice);
float Portamento_Update(Voice* voice);
FontInstrument* Font_GetInstrument(int32_t font, int32_t index);
FontDrum* Font_GetDrum(int32_t font, int32_t index);
FontEffect* Font_GetEffect(int32_t font, int32_t index);
PitchedSample* Instrument_GetTunedSample(FontInstrument* instrument, int32_t note);

// ---- The sequence player (seq_player.cpp) ----
void Seq_ProcessPlayers();
void Seq_ProcessPlayer(SequencePlayer* player);
void Seq_UpdatePlayerVolume(SequencePlayer* player);
void Seq_InitPlayer(SequencePlayer* player);
SequencePlayer* Seq_BuiltInPlayer();
// Script reads for a script of the player: outside the sequence's loaded data a read gives 0 and
// marks the script as outside (it then ends as at 0xFF with depth 0).
uint8_t Seq_ReadByte(SequencePlayer* player, SeqScriptState* state);
int16_t Seq_ReadU16(SequencePlayer* player, SeqScriptState* state);
uint16_t Seq_ReadVarLength(SequencePlayer* player, SeqScriptState* state);
// Sequence data at a 16-bit address: the byte's pointer, or null outside the loaded data.
uint8_t* Seq_DataAt(SequencePlayer* player, uint32_t address, uint32_t bytes);
// The jump target at a big-endian table entry; null outside the data.
uint8_t* Seq_TableTarget(SequencePlayer* player, const uint8_t* table, int32_t index);
// Reads up to three arguments of an opcode 0xA0-0xFF by the argument table.
void Seq_ReadArguments(SequencePlayer* player, SeqScriptState* state, int32_t opcode, int32_t args[3]);
// One control-flow command 0xF2-0xFF: 0 continue, -1 the script ended, else wait that many ticks.
int32_t Seq_RunFlowCommand(SequencePlayer* player, SeqScriptState* state, int32_t opcode, int32_t arg);
// Ends a script that left its data, with one line.
void Seq_ReportOutside(SequencePlayer* player);

// ---- Channels and layers (seq_channel.cpp) ----
void Seq_InitChannel(SequenceChannel* channel);
void Seq_StartChannel(SequencePlayer* player, int32_t index, uint8_t* pc);
void Seq_DisableChannel(SequenceChannel* channel);
int32_t Seq_AllocLayer(SequenceChannel* channel, int32_t slot);
void Seq_FreeLayer(SequenceChannel* channel, int32_t slot);
void Seq_StopLayer(SequenceLayer* layer);
void Seq_StartLayer(SequenceChannel* channel, int32_t slot, uint8_t* pc);
void Seq_ProcessChannel(SequenceChannel* channel);
void Seq_ProcessLayer(SequenceLayer* layer);
void Seq_UpdateChannelParams(SequenceChannel* channel, bool volume_changed, bool frequency_changed);
void Seq_InitLayerFreeList();
bool Seq_ChannelIsReal(const SequenceChannel* channel);

// ---- Synthesis (synthesis.cpp) ----
Acmd* AudioSynth_RenderUpdate(int16_t* ai_buffer, int32_t chunk, Acmd* list, int32_t update);

// ---- Reverb (reverb.cpp) ----
// The settings record of a unit, as the profile's data holds it (host order).
struct ReverbSettings {
    uint8_t downsample_rate;
    uint16_t window;
    uint16_t decay_ratio;
    uint16_t second_delay;
    uint16_t second_gain;
    uint16_t volume;
    uint16_t leak_rtl;
    uint16_t leak_ltr;
    int8_t mix_unit;
    uint16_t mix_gain;
    int16_t left_filter;
    int16_t right_filter;
};
static_assert(sizeof(ReverbSettings) == 24);
void Reverb_PrepareRing(int32_t chunk, int32_t update, int32_t unit);
Acmd* Reverb_ReadPhase(Acmd* cmd, int32_t unit, int32_t chunk, int32_t update);
Acmd* Reverb_WritePhase(Acmd* cmd, int32_t unit, int32_t chunk, int32_t update);
// The ring of a unit as a looping sample (instruments 0xC0-0xC2), or null.
PitchedSample* Reverb_RingSample(int32_t unit);

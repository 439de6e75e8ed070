// What the driver asks of the sound engine: the voices, the sequence player, the reverb units
// and the synthesis of the command list. The engine implements them beside the driver.
#pragma once

#include <cstdint>

#include "port/runtime/rsp_tasks.h"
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

// Font entries set by commands 0xE0-0xE2: kind 0 drum, 1 effect, 2 instrument.
void Font_SetEntry(int32_t font, int32_t entry, int32_t kind, void* value);

// Reverb units: initialisation from a settings record and the setting changes of command 0xE6.
void Reverb_InitUnit(int32_t unit, const void* settings);
void Reverb_SetSetting(int32_t unit, int32_t kind, uint64_t value);
// Fills a channel's filter buffer (command 0x13).
void func_80011864(int16_t* buffer, int32_t low, int32_t high);

// Writes the command list for one task into list, filling length frames of the AI buffer;
// returns the new end of the list and the number of commands in count.
Acmd* AudioSynth_Update(Acmd* list, int32_t* count, int16_t* ai_buffer, int32_t length);

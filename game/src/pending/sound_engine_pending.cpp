// The sound engine without players, voices or reverb: sequences start and stop as records only,
// no voice ever sounds, and the synthesis of each update clears the dry buses, interleaves them
// and saves the silent block into the AI buffer.
#include "sound/engine.h"

#include <cstring>

#include "sound/driver.h"

void Voice_InitAll() {}
void Voice_InitGlobalPool() {}
void Voice_Disable(Voice* voice) {
    voice->attributes.flags_a &= uint8_t(~7u);
    voice->priority = 0;
    voice->playback_state = 0;
    voice->layer = nullptr;
    voice->prev_layer = nullptr;
    voice->envelope.state = 0;
    voice->envelope.level = 0.0f;
}
void VoiceList_Remove(VoiceList*) {}
void VoiceList_Append(VoiceList*, VoiceList*) {}

void Seq_InitPlayers() {
    for (int p = 0; p < 6; p++) {
        SequencePlayer* player = Sound_Player(p);
        std::memset(player, 0, sizeof *player);
        player->fade_volume = 1.0f;
        player->volume = 1.0f;
        player->frequency_scale = 1.0f;
    }
}
void Seq_AllocPlayerChannels(int32_t) {}
void Seq_ResetPlayer(SequencePlayer* player) {
    player->enabled = 0;
    player->finished = 0;
    player->fade_state = 0;
    player->fade_volume = 1.0f;
    player->fade_velocity = 0.0f;
}
void Seq_FinishPlayer(SequencePlayer* player) {
    player->enabled = 0;
    player->finished = 1;
}
void Seq_DisablePlayer(SequencePlayer* player) {
    player->enabled = 0;
    player->finished = 1;
}
void Seq_SkipTicks(SequencePlayer*, int32_t) {}
SequenceChannel* Seq_BuiltInChannel() {
    return nullptr;
}

void Font_SetEntry(int32_t, int32_t, int32_t, void*) {}
void Reverb_InitUnit(int32_t, const void*) {}
void Reverb_SetSetting(int32_t, int32_t, uint64_t) {}
void func_80011864(int16_t*, int32_t, int32_t) {}
void GbCry_DriverTick() {}

Acmd* AudioSynth_Update(Acmd* list, int32_t* count, int16_t* ai_buffer, int32_t length) {
    const SoundEngineState& s = gSoundEngine;
    Acmd* cmd = list;
    int16_t* out = ai_buffer;
    int32_t left = length;
    for (int32_t updates = s.updates_per_task; updates > 0; updates--) {
        int32_t chunk = left;
        if (updates > 1) {
            const int32_t share = left / updates;
            chunk = share >= s.samples_per_tick_max   ? s.samples_per_tick_max
                    : share <= s.samples_per_tick_min ? s.samples_per_tick_min
                                                      : s.samples_per_tick;
        }
        *cmd++ = {0x02000930u, 0x340u};
        *cmd++ = {0x0D000000u | uint32_t(chunk / 8) << 16 | 0x3B0u, 0x09300AD0u};
        cmd->w0 = 0x15000000u | uint32_t(chunk / 4) << 16 | 0x3B0u;
        cmd->w1 = acmd_bind_host_address(cmd, out, 0);
        cmd++;
        out += 2 * chunk;
        left -= chunk;
    }
    *count = int32_t(cmd - list);
    return cmd;
}

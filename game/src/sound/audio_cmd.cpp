// The audio command queue: game threads write a 256-entry ring and flush ranges of it to the
// audio thread, which applies them once per audio frame; the driver-reset request; the answers
// game threads read directly.
#include <cstdio>
#include <cstring>

#include "game_link.h"
#include "kernel/game_os.h"
#include "port/runtime/clock.h"
#include "sound/driver.h"
#include "sound/engine.h"

namespace {

// Set at the first command that finds the ring full and cleared by the next successful SendRange,
// so one full spell gives one message.
bool g_ring_full_reported;
uint32_t g_random_s1 = 0x12345678u;
uint32_t g_random_s2 = 0x11111111u;

OSMesg M(uintptr_t v) {
    return reinterpret_cast<OSMesg>(v);
}

// Takes the low 32 bits as a float's bit pattern, the reverse of AudioCmd_QueueFloat: 0x3F800000
// gives 1.0.
float AsFloat(uint64_t value) {
    const uint32_t bits = uint32_t(value);
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Every AudioCmd_Queue function ends here. The command only waits in the ring; the audio thread
// hears of it when SendRange posts the range.
void Queue(uint32_t word, uint64_t value) {
    SoundEngineState& s = gSoundEngine;
    AudioCmd& cmd = s.commands[s.write_index];
    cmd.word = word;
    cmd.value = value;
    // The 8-bit index wraps from 255 to 0 with the 256 entries. One entry stays out of the range,
    // because equal indices mean that nothing is unsent; 255 commands can therefore wait at once.
    const uint8_t next = uint8_t(s.write_index + 1);
    if (next != s.sent_index) {
        s.write_index = next;
    } else if (!g_ring_full_reported) {
        // The last entry is overwritten by every further command until a flush.
        std::fprintf(stderr, "[audio] command ring full\n");
        g_ring_full_reported = true;
    }
}

void Drain(OSMesgQueue* queue) {
    while (Os_RecvMesg(queue, nullptr, OS_MESG_NOBLOCK) != -1) {
    }
}

// Posts the unsent range as one message, start in the high byte and end (not included) in the low:
// entries 0x10 to 0x13 go as 0x1014. If the message queue is full, both indices stay put and a
// later flush sends the same range, grown by what was added. With audio off the range is dropped
// without a message.
int32_t SendRange() {
    SoundEngineState& s = gSoundEngine;
    if (Sound_AudioOn()) {
        const uintptr_t msg = uintptr_t(s.sent_index) << 8 | s.write_index;
        if (Os_SendMesg(&s.process_queue, M(msg), OS_MESG_NOBLOCK) == -1) {
            return -1;
        }
    }
    s.sent_index = s.write_index;
    g_ring_full_reported = false;
    return 0;
}

// Fade to a target over frames (0x4A-0x4C); save: keep the current volume for 0x4C.
void FadeTo(SequencePlayer* p, float target, uint32_t frames, bool save) {
    // State 2 is the fade-out that op 0x83 or AudioCmd_SetPlayerFadeOut began; a new target must
    // not cancel it.
    if (p->fade_state == 2) {
        return;
    }
    if (save) {
        p->saved_fade_volume = p->fade_volume;
    }
    if (frames != 0) {
        p->fade_state = 0;
        p->fade_timer = uint16_t(frames);
        // The step per frame: from 1.0 to 0.5 over 10 frames it is -0.05. Zero frames take the
        // other branch, which also avoids the division by zero.
        p->fade_velocity = (target - p->fade_volume) / float(frames);
    } else {
        p->fade_volume = target;
    }
}

// Handles ops 0x40 to 0x7F, whose player number AudioCmd_Apply has already checked. Ops without a
// case are ignored.
void ApplyPlayer(SequencePlayer* p, uint32_t op, uint32_t word, uint64_t value) {
    const uint32_t b1 = (word >> 8) & 0xFF;
    switch (op) {
        case 0x41: {
            const float v = AsFloat(value);
            if (p->volume != v) {
                p->volume = v;
                p->recompute_volume = 1;
            }
            break;
        }
        // The mask keeps the port within 0 to 7 whatever the word holds.
        case 0x46: p->ports[word & 7] = int8_t(value); break;
        // Tempo is held in 48ths of the queued unit: 120 is stored as 5760. Op 0x49 scales its
        // change alike, while 0x4E stores it unscaled.
        case 0x47: p->tempo = uint16_t(uint32_t(value) * 48); break;
        case 0x48: p->transposition = int8_t(value); break;
        case 0x49: p->tempo_change = int16_t(uint32_t(value) * 48); break;
        case 0x4A: FadeTo(p, float(b1) / 127.0f, uint32_t(value), true); break;
        // Here b1 is a percentage of the current fade volume: 50 at a volume of 0.8 aims for 0.4.
        // Op 0x4A instead takes b1 as an absolute level out of 127.
        case 0x4B: FadeTo(p, float(b1) / 100.0f * p->fade_volume, uint32_t(value), true); break;
        case 0x4C: FadeTo(p, p->saved_fade_volume, uint32_t(value), false); break;
        case 0x4D: {
            const float v = AsFloat(value);
            p->frequency_scale = v;
            // Bit 0x80 is set exactly while the scale differs from 1.0, so both must be written
            // together.
            p->flags = v != 1.0f ? uint8_t(p->flags | 0x80) : uint8_t(p->flags & 0x7F);
            break;
        }
        case 0x4E: p->tempo_change = int16_t(uint16_t(value)); break;
        default: break;
    }
}

// Raises the change bit only when the value really differs, so repeating a command causes no new
// work. Bits raised earlier stay set.
template <typename T>
void SetChanged(T& field, T v, SequenceChannel* c, uint8_t change) {
    if (field != v) {
        field = v;
        c->changes |= change;
    }
}

// Handles ops below 0x40 for one channel. For 0x06 the low byte of the word is the port, for 0x13
// it is the pair of filter settings; the other cases use only the value.
void ApplyChannel(SequenceChannel* c, uint32_t op, uint32_t word, uint64_t value) {
    const uint32_t b0 = word & 0xFF;
    switch (op) {
        case 0x01: SetChanged(c->volume_scale, AsFloat(value), c, kChangeVolume); break;
        case 0x02: SetChanged(c->volume, AsFloat(value), c, kChangeVolume); break;
        case 0x03: SetChanged(c->pan, uint8_t(value), c, kChangePan); break;
        case 0x04: SetChanged(c->frequency_scale, AsFloat(value), c, kChangeFrequency); break;
        case 0x05: c->reverb_volume = uint8_t(value); break;
        case 0x06:
            if (b0 < 8) {
                c->ports[b0] = int8_t(value);
            }
            break;
        case 0x07: SetChanged(c->pan_weight, uint8_t(value), c, kChangePan); break;
        // Moves bit 0 of the value to bit 3 of the flags and leaves the other flags alone.
        case 0x08: c->flags = uint8_t((c->flags & ~8u) | ((value & 1) << 3)); break;
        case 0x09: c->mute_behaviour = uint8_t(value); break;
        case 0x0A:
            // The target is scaled by 8, so 10 becomes 80; the rate below is scaled by 32. A
            // change time of 1 replaces one left by an earlier command, such as the 32 that op
            // 0xFD sets.
            c->vibrato.depth_target = uint16_t((value & 0xFF) * 8);
            c->vibrato.depth_change_time = 1;
            break;
        case 0x0B:
            c->vibrato.rate_target = uint16_t((value & 0xFF) * 32);
            c->vibrato.rate_change_time = 1;
            break;
        case 0x0E: c->stereo_mode = uint8_t(value); break;
        case 0x0F: c->sample_start = uint32_t(value); break;
        case 0x10: c->sound_state = reinterpret_cast<void*>(value); break;
        case 0x11: c->reverb_index = uint8_t(value); break;
        case 0x12: c->surround_effect = uint8_t(value); break;
        case 0x13:
            // A zero value keeps the filter buffer given before, so the settings can change
            // without sending the pointer again. The two nibbles of the low byte are the settings:
            // 0x35 passes 3 and 5.
            if (value != 0) {
                c->filter = reinterpret_cast<int16_t*>(value);
            }
            if (c->filter != nullptr) {
                func_80011864(c->filter, int32_t(b0 / 16), int32_t(b0 & 15));
            }
            break;
        case 0x14: c->gain = uint8_t(value); break;
        case 0x15: c->transposition = int16_t(uint16_t(uint8_t(value))); break;
        default: break;
    }
}

// Calls f for one player, or for all when which is 255. A number at or beyond player_count matches
// nothing.
template <typename F>
void ForPlayers(uint32_t which, F f) {
    for (int p = 0; p < gSoundEngine.player_count; p++) {
        if (which == 255 || uint32_t(p) == which) {
            f(Sound_Player(p));
        }
    }
}

// Counts voices in use, and releases them when bit 0 of mode is set. Modes 0 and 1 consider each
// voice in use; 2 and 3 only those whose sample has a non-zero Medium(). So 2 merely counts such
// voices and 3 releases them too.
void ReleaseConsidered(int32_t mode, int32_t* count) {
    SoundEngineState& s = gSoundEngine;
    for (int i = 0; i < s.voice_count; i++) {
        Voice* v = &s.voices[i];
        if ((v->attributes.flags_a & 1) == 0 || (v->envelope.state & 0x0F) == 0) {
            continue;
        }
        if (mode >= 2) {
            const PitchedSample* ps = v->attributes.sample;
            const bool outside = ps != nullptr && ps->sample != nullptr && (v->attributes.flags_b & 0x20) == 0 &&
                                 ps->sample->Medium() != 0;
            if (!outside) {
                continue;
            }
        }
        (*count)++;
        if ((mode & 1) != 0) {
            // The bit 0x10 lies above the low nibble tested earlier, so a voice just released
            // still counts as in use until its envelope state changes.
            v->envelope.release_rate = s.updates_per_frame_inv;
            v->envelope.state |= 0x10;
        }
    }
}

// Handles ops from 0x80 up. Below 0xE0 the byte b2 is a player number that AudioCmd_Apply has
// checked; from 0xE0 its meaning differs by op and nothing has been checked.
void ApplyGlobal(uint32_t op, uint32_t word, uint64_t value) {
    SoundEngineState& s = gSoundEngine;
    const uint32_t b2 = (word >> 16) & 0xFF;
    const uint32_t b1 = (word >> 8) & 0xFF;
    const uint32_t b0 = word & 0xFF;
    switch (op) {
        case 0x81:
            SoundData_LoadSequencePartsSync(int32_t(b1), int32_t(b0), int32_t(value), &s.external_load_queue);
            break;
        case 0x82: {
            SoundData_StartSequence(int32_t(b2), int32_t(b1));
            // A non-zero value is a fade-in time in frames: the player starts silent in state 1.
            // Zero starts it without touching the fade. This must follow the start, so that the
            // fade lands on the new sequence's player.
            if (value != 0) {
                SequencePlayer* p = Sound_Player(int32_t(b2));
                p->fade_state = 1;
                p->stored_fade_time = p->fade_timer = uint16_t(value);
                p->fade_volume = 0.0f;
                p->fade_velocity = 0.0f;
            }
            break;
        }
        case 0x83: {
            SequencePlayer* p = Sound_Player(int32_t(b2));
            if (p->enabled) {
                // Zero stops the player at once. Otherwise it fades to silence: from 1.0 over 20
                // frames the step is -0.05.
                if (value == 0) {
                    Seq_FinishPlayer(p);
                } else {
                    p->fade_state = 2;
                    p->fade_timer = uint16_t(value);
                    p->fade_velocity = -p->fade_volume / float(uint32_t(value));
                }
            }
            break;
        }
        case 0x85:
            SoundData_StartSequenceSkipping(int32_t(b2), int32_t(b1), int32_t(value));
            Seq_SkipTicks(Sound_Player(int32_t(b2)), int32_t(value));
            break;
        // The mask is kept for later channel commands addressed to channel 255, which
        // AudioCmd_Apply spreads over the bits set here.
        case 0x90: s.channel_masks[b2] = uint16_t(value); break;
        case 0xE0:
        case 0xE1:
        // The op itself selects the kind of entry, 0 to 2.
        case 0xE2: Font_SetEntry(int32_t(b1), int32_t(b0), int32_t(op - 0xE0), reinterpret_cast<void*>(value)); break;
        case 0xE3: AudioCache_PopPersistent(int32_t(value)); break;
        case 0xE4:
            // Only the four custom slots and the two hooks exist; other slots are refused.
            if (b0 == 255) {
                s.external_pcm_provider = reinterpret_cast<void*>(value);
            } else if (b0 == 254) {
                s.synthesis_hook = reinterpret_cast<void*>(value);
            } else if (b0 < 4) {
                s.custom_functions[b0] = reinterpret_cast<void*>(value);
            }
            break;
        case 0xE5: SoundData_PatchTableEntry(int32_t(b2), int32_t(b1), int32_t(b0), uint32_t(value)); break;
        case 0xE6: Reverb_SetParam(int32_t(b1), int32_t(b2), value); break;
        case 0xF0: s.output_mode = uint8_t(value); break;
        case 0xF1:
            ForPlayers(b2, [](SequencePlayer* p) {
                p->muted = 1;
                p->recompute_volume = 1;
            });
            break;
        case 0xF2:
            // With value 1, voices not yet past playback state 0 get flag 4 if their channel has
            // mute behaviour bit 8. This runs before the players are unmuted below. The layer and
            // channel pointers can be null, hence the tests in this order.
            if (value == 1) {
                for (int i = 0; i < s.voice_count; i++) {
                    Voice* v = &s.voices[i];
                    if ((v->attributes.flags_a & 1) != 0 && v->playback_state == 0 && v->layer != nullptr &&
                        v->layer->channel != nullptr && (v->layer->channel->mute_behaviour & 8) != 0) {
                        v->attributes.flags_a |= 4;
                    }
                }
            }
            ForPlayers(b2, [](SequencePlayer* p) {
                p->muted = 0;
                p->recompute_volume = 1;
            });
            break;
        case 0xF3: SoundFont_LoadInstrumentSync(int32_t(b2), int32_t(b1), int32_t(b0)); break;
        case 0xF4: SoundData_LoadBankAsync(int32_t(b2), int32_t(b0), &s.external_load_queue); break;
        case 0xF5: SoundData_LoadFontAsync(int32_t(b2), int32_t(b0), &s.external_load_queue); break;
        case 0xF6: SoundData_DiscardSequenceFonts(int32_t(b1)); break;
        case 0xF9:
            // Only records the request: the non-zero status is what AudioCmd_RequestReset reads as
            // a reset under way, and spec_to_load is what AudioCmd_PollResetDone compares with.
            s.reset_status = 5;
            s.spec_to_load = uint8_t(value);
            break;
        case 0xFA: {
            SequenceChannel* c = Seq_BuiltInChannel();
            if (c == nullptr) {
                break;
            }
            // The value tells the two senders apart: AudioCmd_QueueAuxChannelIo sends 1 and its
            // bytes a, b, c land in ports 1, 2, 0; the clear sends 0 and puts -1 in port 4.
            if (value != 0) {
                c->ports[1] = int8_t(b2);
                c->ports[2] = int8_t(b1);
                c->ports[0] = int8_t(b0);
            } else {
                c->ports[4] = int8_t(-1);
            }
            break;
        }
        case 0xFB: s.frame_callback = reinterpret_cast<void (*)()>(value); break;
        case 0xFC: SoundData_LoadSequenceAsync(int32_t(b2), int32_t(b0), &s.external_load_queue); break;
        case 0xFD: {
            SequenceChannel* c = Seq_BuiltInChannel();
            // The semitones were queued as unsigned, and the cast brings the sign back: -3 gives
            // index 125, 0 gives 128. Anything outside -128 to 127 is refused, as the table is
            // read at 0 to 255.
            const int32_t index = int32_t(value) + 128;
            if (c == nullptr || index < 0 || index > 255) {
                break;
            }
            c->frequency_scale = gAudioPitchTable[index];
            c->changes |= kChangeFrequency;
            c->vibrato.depth_target = uint16_t(b0 * 4);
            c->vibrato.depth_change_time = 32;
            break;
        }
        case 0xFE: AudioCmd_ReleaseVoices(int32_t(value)); break;
        default: break;
    }
}

} // namespace

SequencePlayer gSoundPlayer5;

// Player 5 lives outside the engine's array. There is no range check, so callers must check n
// first.
SequencePlayer* Sound_Player(int32_t n) {
    return n == 5 ? &gSoundPlayer5 : &gSoundEngine.players[n];
}

void AudioCmd_QueueInt(uint32_t word, uint32_t value) {
    Queue(word, value);
}
void AudioCmd_QueueFloat(uint32_t word, float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    Queue(word, bits);
}
// Masking makes -1 travel as 0xFF; ports that store it through int8_t get -1 back.
void AudioCmd_QueueByte(uint32_t word, uint32_t value) {
    Queue(word, value & 0xFF);
}
void AudioCmd_QueueU16(uint32_t word, uint32_t value) {
    Queue(word, value & 0xFFFF);
}
// Only the address is queued. What it points to must stay valid until the audio thread has applied
// the command, and for as long as the engine keeps the pointer.
void AudioCmd_QueuePtr(uint32_t word, void* pointer) {
    Queue(word, reinterpret_cast<uint64_t>(pointer));
}
void AudioCmd_Queue64(uint32_t word, const uint64_t* value) {
    Queue(word, *value);
}
// Each argument must lie within 0 to 255, since the sum would carry a larger one into the byte
// above it and, from a, into the op.
void AudioCmd_QueueAuxChannelIo(uint32_t a, uint32_t b, uint32_t c) {
    Queue(0xFA000000u + a * 65536 + b * 256 + c, 1);
}
void AudioCmd_QueueAuxChannelIoClear() {
    Queue(0xFA000000u, 0);
}
void AudioCmd_QueueAuxChannelPitch(int32_t semitones, uint32_t depth) {
    Queue(0xFD000000u + (depth & 0xFF), uint32_t(semitones));
}

int32_t AudioCmd_Flush() {
    return SendRange();
}

// Forgets commands not yet flushed and also cancels a pause left by op 0xF8, so the next range
// starts where its message says.
void AudioCmd_DiscardUnsent() {
    gSoundEngine.sent_index = gSoundEngine.write_index;
    gSoundEngine.marker = 0;
}

void AudioCmd_InitQueue() {
    SoundEngineState& s = gSoundEngine;
    s.write_index = 0;
    s.sent_index = 0;
    s.marker = 0;
    Os_CreateMesgQueue(&s.process_queue, s.process_slots, 4);
    Os_CreateMesgQueue(&s.task_start_queue, s.task_start_slot, 1);
    Os_CreateMesgQueue(&s.reset_done_queue, s.reset_done_slot, 1);
    Os_CreateMesgQueue(&s.external_load_queue, s.external_load_slots, 16);
}

// Answers 0 when the request was sent, -1 when the message queue was full, -2 when this spec is
// already being loaded, and -3 when a reset under way was switched to the new spec. It can block,
// so the audio thread must be running.
int32_t AudioCmd_RequestReset(int32_t spec_id) {
    SoundEngineState& s = gSoundEngine;
    // Old answers are thrown away, so that the wait below and later polls see only the result of a
    // reset still to finish.
    Drain(&s.reset_done_queue);
    if (s.reset_status != 0) {
        AudioCmd_DiscardUnsent();
        // Compared as a byte because op 0xF9 stores the spec as one.
        if (uint8_t(spec_id) == s.spec_to_load) {
            return -2;
        }
        // From status 3 up the reset under way can still take another spec, so no second one is
        // queued. Below that, it has to finish before the new request is sent.
        if (s.reset_status >= 3) {
            s.spec_to_load = uint8_t(spec_id);
            return -3;
        }
        Os_RecvMesg(&s.reset_done_queue, nullptr, OS_MESG_BLOCK);
    }
    Drain(&s.reset_done_queue);
    AudioCmd_QueueInt(0xF9000000u, uint32_t(spec_id));
    return AudioCmd_Flush() == -1 ? -1 : 0;
}

// Answers 0 while nothing has arrived, 1 when the finished spec is the one last asked for, and -1
// when it is another.
int32_t AudioCmd_PollResetDone() {
    uint32_t m = 0;
    if (Os_RecvMesg(&gSoundEngine.reset_done_queue, &m, OS_MESG_NOBLOCK) == -1) {
        return 0;
    }
    return m == gSoundEngine.spec_to_load ? 1 : -1;
}

void AudioCmd_DrainResetQueue() {
    Drain(&gSoundEngine.reset_done_queue);
}

void AudioCmd_PreReset() {
    SoundEngineState& s = gSoundEngine;
    s.reset_timer = 1;
    if (s.initialised) {
        AudioCmd_RequestReset(0);
        // The status is cleared whatever the request answered, so a later request does not find a
        // reset under way.
        s.reset_status = 0;
    }
}

// Splits a load's message into its top byte, returned, and the low 24 bits: 0x02000105 gives 2 and
// info 0x105. An empty queue gives 0 for both.
int32_t AudioCmd_PollExternalLoad(uint32_t* info) {
    uint32_t m = 0;
    if (Os_RecvMesg(&gSoundEngine.external_load_queue, &m, OS_MESG_NOBLOCK) == -1) {
        *info = 0;
        return 0;
    }
    *info = m & 0xFFFFFF;
    return int32_t(m >> 24);
}

void AudioCmd_WaitTaskStart() {
    // Takes away a start message already waiting in the one-slot queue, so the blocking receive
    // waits for the next task and not a past one.
    Os_RecvMesg(&gSoundEngine.task_start_queue, nullptr, OS_MESG_NOBLOCK);
    Os_RecvMesg(&gSoundEngine.task_start_queue, nullptr, OS_MESG_BLOCK);
}

// Applies the posted ranges in order. Op 0xF8 pauses the work: with range 10 to 20 and the pause
// at 12, entries 10 and 11 are applied, 13 is saved and marker is set. The next message, say 20 to
// 25, then runs from 13 to 25, so the skipped entries are not lost.
void AudioCmd_ProcessQueue() {
    SoundEngineState& s = gSoundEngine;
    bool received = false;
    uint32_t msg = 0;
    while (Os_RecvMesg(&s.process_queue, &msg, OS_MESG_NOBLOCK) != -1) {
        received = true;
        uint8_t p = s.marker ? s.saved_position : uint8_t(msg >> 8);
        const uint8_t end = uint8_t(msg);
        bool stopped = false;
        while (p != end) {
            // Saved before the op is looked at, so a pause resumes after the 0xF8 entry and does
            // not meet it again.
            s.saved_position = uint8_t(p + 1);
            AudioCmd* cmd = &s.commands[p];
            if ((cmd->word >> 24) == 0xF8) {
                s.marker = 1;
                stopped = true;
                break;
            }
            AudioCmd_Apply(cmd);
            // Clearing the op turns the entry into op 0, which no case handles, so reading it
            // again has no effect.
            cmd->word &= 0x00FFFFFFu;
            p++;
        }
        if (!stopped) {
            s.marker = 0;
        }
    }
    // When paused with no message waiting, this posts one, possibly with an empty range, so that
    // the next call has something to resume on.
    if (!received && s.marker) {
        SendRange();
    }
}

// The top byte picks the handler: from 0xE0 global with no player check, 0x80 to 0xDF global for a
// valid player, 0x40 to 0x7F player, below that channel. Commands for a player beyond player_count
// are dropped.
void AudioCmd_Apply(AudioCmd* cmd) {
    SoundEngineState& s = gSoundEngine;
    const uint32_t op = cmd->word >> 24;
    const int32_t player = int32_t((cmd->word >> 16) & 0xFF);
    if (op >= 0xE0) {
        ApplyGlobal(op, cmd->word, cmd->value);
        return;
    }
    if (player >= s.player_count) {
        return;
    }
    if (op >= 0x80) {
        ApplyGlobal(op, cmd->word, cmd->value);
        return;
    }
    SequencePlayer* p = Sound_Player(player);
    if (op >= 0x40) {
        ApplyPlayer(p, op, cmd->word, cmd->value);
        return;
    }
    const uint32_t c = (cmd->word >> 8) & 0xFF;
    // Channels 0 to 15 are addressed directly and 255 means those in the player's mask: 0x0005
    // reaches 0 and 2. Other numbers, and channels that are null, are ignored.
    if (c < 16) {
        if (p->channels[c] != nullptr) {
            ApplyChannel(p->channels[c], op, cmd->word, cmd->value);
        }
    } else if (c == 255) {
        const uint16_t mask = s.channel_masks[player];
        for (int i = 0; i < 16; i++) {
            if ((mask >> i) & 1 && p->channels[i] != nullptr) {
                ApplyChannel(p->channels[i], op, cmd->word, cmd->value);
            }
        }
    }
}

// While audio is off the answer is 1, not 0, so it cannot be read as a voice count then.
int32_t AudioDriver_CountActiveVoices() {
    if (!Sound_AudioOn()) {
        return 1;
    }
    SoundEngineState& s = gSoundEngine;
    int32_t n = 0;
    for (int i = 0; i < s.voice_count; i++) {
        n += (s.voices[i].attributes.flags_a & 1) != 0 && (s.voices[i].envelope.state & 0x0F) != 0;
    }
    return n;
}

// Uses the same tests as ReleaseConsidered in mode 2; keep the two alike. Nothing is released
// here.
int32_t AudioDriver_CountRomVoices() {
    SoundEngineState& s = gSoundEngine;
    int32_t n = 0;
    for (int i = 0; i < s.voice_count; i++) {
        const Voice& v = s.voices[i];
        const PitchedSample* ps = v.attributes.sample;
        n += (v.attributes.flags_a & 1) != 0 && (v.envelope.state & 0x0F) != 0 && ps != nullptr &&
             ps->sample != nullptr && (v.attributes.flags_b & 0x20) == 0 && ps->sample->Medium() != 0;
    }
    return n;
}

namespace {

// The voice of a layer that still plays its sample, or null.
const Voice* LayerVoice(int32_t player, int32_t channel, int32_t layer) {
    if (!Sound_AudioOn() || player < 0 || player >= gSoundEngine.player_count || channel < 0 || channel > 15 ||
        layer < 0 || layer > 3) {
        return nullptr;
    }
    const SequencePlayer* p = Sound_Player(player);
    const SequenceChannel* c = p->channels[channel];
    if (!p->enabled || c == nullptr || !c->enabled) {
        return nullptr;
    }
    const SequenceLayer* l = c->layers[layer];
    if (l == nullptr || !l->enabled || l->voice == nullptr) {
        return nullptr;
    }
    const Voice* v = l->voice;
    // The voice may since have been given to another layer; only if it points back to this one
    // does its position belong here.
    if (v->layer != l || (v->attributes.flags_b & 0x20) != 0 || v->attributes.sample == nullptr ||
        v->attributes.sample->sample == nullptr) {
        return nullptr;
    }
    return v;
}

} // namespace

// A result of 0 can mean the very start of the sample as well as no voice playing.
uint32_t AudioDriver_GetLayerSamplePos(int32_t player, int32_t channel, int32_t layer) {
    const Voice* v = LayerVoice(player, channel, layer);
    return v != nullptr ? v->synth.position : 0;
}

// On 0 neither output is written, so callers must set them beforehand or test the result. The end
// is taken from the sample's loop record.
int32_t AudioDriver_GetLayerSampleEnd(int32_t player, int32_t channel, int32_t layer, uint32_t* end, uint32_t* pos) {
    const Voice* v = LayerVoice(player, channel, layer);
    const SampleLoop* loop = v != nullptr ? v->attributes.sample->sample->loop : nullptr;
    if (loop == nullptr) {
        return 0;
    }
    *end = loop->end;
    *pos = v->synth.position;
    return 1;
}

int32_t AudioDriver_GetLayerSamplesLeft(int32_t player, int32_t channel, int32_t layer) {
    uint32_t end = 0;
    uint32_t pos = 0;
    if (AudioDriver_GetLayerSampleEnd(player, channel, layer, &end, &pos) == 0) {
        return 0;
    }
    // With an end of 1000 and a position of 400, 600 samples are left.
    return int32_t(end - pos);
}

// Reads the live port, so a write still in the queue does not show yet. Bad numbers, a stopped
// player and a missing channel all give 255.
int32_t AudioCmd_GetChannelIoByte(int32_t player, int32_t channel, int32_t port) {
    if (player < 0 || player > 5 || channel < 0 || channel > 15 || port < 0 || port > 7) {
        return 255;
    }
    const SequencePlayer* p = Sound_Player(player);
    if (!p->enabled || p->channels[channel] == nullptr) {
        return 255;
    }
    return p->channels[channel]->ports[port];
}

// Unlike the channel version, it answers 0 for bad numbers and also reads players that are not
// enabled.
int32_t AudioCmd_GetPlayerIoByte(int32_t player, int32_t port) {
    if (player < 0 || player > 5 || port < 0 || port > 7) {
        return 0;
    }
    return Sound_Player(player)->ports[port];
}

const uint8_t* AudioCmd_GetSequenceFonts(int32_t sequence, int32_t* count) {
    return SoundData_GetSequenceFonts(sequence, count);
}

// Both banks are set to 255 first, which is what remains for an unknown font or before the fonts
// exist. The return value repeats the second bank.
int32_t AudioCmd_GetFontSampleBanks(int32_t font, int32_t* bank1, int32_t* bank2) {
    *bank1 = 255;
    *bank2 = 255;
    if (gSoundEngine.fonts != nullptr && font >= 0 && font < gSoundEngine.font_count) {
        *bank1 = gSoundEngine.fonts[font].bank1;
        *bank2 = gSoundEngine.fonts[font].bank2;
    }
    return *bank2;
}

// Mixes the clock count, the task count and the engine's random value with the previous result and
// previous clock count, all wrapping at 32 bits. Because of the clock, fixed seeds do not give a
// repeatable sequence.
uint32_t AudioDriver_Random() {
    const uint32_t r = clock_get_count();
    const uint32_t b = (uint32_t(gSoundEngine.total_tasks) + r + g_random_s1) * (gSoundEngine.random + 0x01234567u);
    const uint32_t result = 2 * b + g_random_s2 + (b & 1);
    g_random_s1 = result;
    g_random_s2 = r;
    return result;
}

// Writes the player directly, without the queue, with the same fields as op 0x82. Zero frames
// leave it untouched.
void AudioCmd_SetPlayerFadeIn(int32_t player, int32_t frames) {
    if (frames == 0) {
        return;
    }
    SequencePlayer* p = Sound_Player(player);
    p->fade_state = 1;
    p->stored_fade_time = p->fade_timer = uint16_t(frames);
    p->fade_volume = 0.0f;
    p->fade_velocity = 0.0f;
}

void AudioCmd_SetPlayerFadeOut(int32_t player, int32_t frames) {
    SequencePlayer* p = Sound_Player(player);
    p->fade_state = 2;
    // Zero frames count as one, which keeps the division below valid.
    p->fade_timer = uint16_t(frames == 0 ? 1 : frames);
    p->fade_velocity = -p->fade_volume / float(p->fade_timer);
}

// Mode 1 also finishes the enabled players, and does so before the voices are counted and
// released. The other modes leave the players running.
int32_t AudioCmd_ReleaseVoices(int32_t mode) {
    if (mode == 1) {
        ForPlayers(255, [](SequencePlayer* p) {
            if (p->enabled) {
                Seq_FinishPlayer(p);
            }
        });
    }
    int32_t count = 0;
    ReleaseConsidered(mode, &count);
    return count;
}

void sound_cmd_reset_for_tests() {
    g_ring_full_reported = false;
    g_random_s1 = 0x12345678u;
    g_random_s2 = 0x11111111u;
}

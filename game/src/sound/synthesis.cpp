// The synthesis of one audio command list per task: the sequence players run once per update,
// each voice's attributes of that update are recorded, then every update is rendered into its
// chunk of the AI buffer: the voices' samples decoded, resampled, given gain and filter, the
// surround and headset delay effects, mixed by their envelopes into the dry and wet buses, the
// reverb units run, and the stereo block saved.
//
// Work buffers (DMEM byte addresses): 0x3B0 a voice after resampling and the final block; 0x3D0
// half-rate passes and reverb copies; 0x4B0 the surround delay line; 0x570 decoded samples; 0x5B0
// headset delay and surround scratch; below 0x930 compressed data; 0x930 and 0xAD0 the dry buses,
// 0xC70 and 0xE10 the wet buses.
//
// Sections: command writing; decoding a pass; the voice; envelope mix, surround, headset delay;
// the update and the frame.
#include <cstdio>
#include <cstring>

#include "game_link.h"
#include "sound/driver.h"
#include "sound/engine.h"
#include "sound/speech.h"

namespace {

// These buffers overlap, so the order of a voice's commands matters. kScratch lies inside the
// decoded samples and may be written only once resampling has consumed them. A voice longer than
// 0x100 bytes at kResampled runs into kSurroundLine.
constexpr uint32_t kResampled = 0x3B0;
constexpr uint32_t kHalfRate = 0x3D0;
constexpr uint32_t kSurroundLine = 0x4B0;
constexpr uint32_t kDecoded = 0x570;
constexpr uint32_t kScratch = 0x5B0;
constexpr uint32_t kCompressedEnd = 0x930;
// Each of the four buses is 0x1A0 bytes long, room for 208 samples. The compressed data ends where
// the first bus begins.
constexpr uint32_t kDryLeft = 0x930;
constexpr uint32_t kDryRight = 0xAD0;
constexpr uint32_t kWetLeft = 0xC70;
constexpr uint32_t kWetRight = 0xE10;

// The commands a voice writes after its decoding at most (resampling, gain, filter, surround,
// envelope mix, headset delay), those of one decoded segment, and what every update needs
// besides its voices (clear, interleave, save) plus the reverb phases of each unit.
constexpr int32_t kVoiceTail = 32;
constexpr int32_t kSegmentCommands = 8;
constexpr int32_t kUpdateCommands = 4;
constexpr int32_t kReverbCommands = 48;

// ---- Command writing ----

inline Acmd* Put(Acmd* cmd, uint32_t w0, uint32_t w1) {
    cmd->w0 = w0;
    cmd->w1 = w1;
    return cmd + 1;
}

// big_endian is 1 for data in the sound files' own byte order (compressed samples, loop states,
// codebooks from a font) and 0 for buffers this program writes itself and for the fixed codebook.
inline Acmd* PutAddress(Acmd* cmd, uint32_t w0, const void* address, uint32_t big_endian) {
    cmd->w0 = w0;
    cmd->w1 = acmd_bind_host_address(cmd, address, big_endian);
    return cmd + 1;
}

inline Acmd* Clear(Acmd* cmd, uint32_t dmem, uint32_t bytes) {
    return Put(cmd, 0x02000000u | dmem, bytes);
}

inline Acmd* Move(Acmd* cmd, uint32_t from, uint32_t to, uint32_t bytes) {
    return Put(cmd, 0x0A000000u | from, to << 16 | (bytes & 0xFFFF));
}

inline Acmd* SetBuffers(Acmd* cmd, uint32_t in, uint32_t out, uint32_t bytes) {
    return Put(cmd, 0x08000000u | in, out << 16 | (bytes & 0xFFFF));
}

// The size field counts 16-byte blocks in 8 bits, so a size that is no multiple of 16 is cut down.
// Callers round up first where the tail matters.
inline Acmd* Load(Acmd* cmd, uint32_t dmem, uint32_t bytes, const void* source) {
    return PutAddress(cmd, 0x14000000u | ((bytes / 16) & 0xFF) << 16 | dmem, source, 0);
}

inline Acmd* Save(Acmd* cmd, uint32_t dmem, uint32_t bytes, void* destination) {
    return PutAddress(cmd, 0x15000000u | ((bytes / 16) & 0xFF) << 16 | dmem, destination, 0);
}

// The gain is taken as 16 signed bits. Passing ~g gives -g - 1, which mixes the same signal in
// opposite phase.
inline Acmd* Mix(Acmd* cmd, uint32_t count16, int32_t gain, uint32_t in, uint32_t out) {
    return Put(cmd, 0x0C000000u | (count16 & 0xFF) << 16 | (uint32_t(gain) & 0xFFFF), in << 16 | out);
}

inline uint32_t Round16(uint32_t n) {
    return (n + 15) & ~15u;
}

// Shared by the functions that write one task's list. AudioSynth_Update sets limit, updates and
// full once per task; RenderVoices sets stop for its update and resets overflow before each voice.
struct Frame {
    Acmd* limit;
    Acmd* stop;  // the voices of this update end here: the rest of the task still fits after it
    int32_t updates;
    bool overflow;  // the voice being written did not fit
    bool full;      // a voice was left out of this task's list
};
Frame g_frame;

// True (and the voice marked as not fitting) when n more commands at cmd pass the stop.
bool NoRoom(const Acmd* cmd, int32_t n) {
    // kVoiceTail is kept free on top of n, so everything after decoding can be written without
    // another check.
    if (cmd + n + kVoiceTail > g_frame.stop) {
        g_frame.overflow = true;
        return true;
    }
    return false;
}

// Clears the enable bit of voice i in the rows after update u, up to the next row that starts it
// again.
void DisableLaterRows(int32_t i, int32_t u) {
    // All rows of a task are recorded before the first is rendered, so a sample that ends in
    // update u has to be switched off in the rows already taken. With 4 updates and an end in
    // update 1, row 2 is disabled, but row 3 stays if it carries the start bit (2).
    SoundEngineState& s = gSoundEngine;
    for (int32_t r = u + 1; r < g_frame.updates; r++) {
        VoiceTickAttributes& row = s.tick_attributes[r * s.voice_count + i];
        if ((row.flags_a & 2) != 0) {
            break;
        }
        row.flags_a &= uint8_t(~1u);
    }
}

// ---- Decoding a pass ----

struct PassResult {
    Acmd* cmd;
    uint32_t offset;  // the pass's samples start at kDecoded + offset
    bool finished;    // the sample ended in this pass
    bool abandoned;   // no data this update: nothing is mixed
};

// Size of one compressed frame, which decodes to 16 samples. DecodePass turns sample positions
// into byte offsets with it.
uint32_t BytesPerFrame(uint32_t codec) {
    switch (codec) {
        case 0: return 9;
        case 1: return 16;
        case 3: return 5;
        default: return 4;
    }
}

PassResult DecodePass(Acmd* cmd, int32_t i, VoiceTickAttributes* a, int32_t samples, bool first_pass, bool init,
                      int32_t u) {
    // Gathers the requested number of samples at kDecoded, one segment per stretch up to the loop
    // or sample end. The position and the pending loop restart live in the voice's synth state, so
    // the next pass or update carries on where this one stopped.
    SoundEngineState& s = gSoundEngine;
    Voice* v = &s.voices[i];
    VoiceSynthState* st = &v->synth;
    SampleRecord* sample = a->sample->sample;
    const uint32_t codec = sample->Codec();
    const SampleLoop* loop = sample->loop;
    const bool stop_looping = (st->flags & 2) != 0;
    // Without a loop record the end is 0: the first segment then yields nothing and the pass
    // finishes as silence.
    uint32_t loop_end = loop != nullptr ? loop->end : 0;
    // A loop with count 2 is left once the voice is no longer simply playing (flag 2, set by
    // AudioSynth_ProcessVoice): it runs on to sample_end and stops there. Count 0 does not loop,
    // and other counts repeat without being counted down.
    if (loop != nullptr && loop->count == 2 && stop_looping) {
        loop_end = loop->sample_end;
    }
    const bool loops = loop != nullptr && !(loop->count == 0 || (loop->count == 2 && stop_looping));
    PassResult res{cmd, 0, false, false};

    // Sources that hand whole passes: silence, the outside PCM provider, the speech streams.
    if (codec == 2 || codec == 6 || codec == 7 || codec == 4 || codec == 5) {
        // The 32 spare bytes cover both losses of the load below: up to 15 bytes of misalignment
        // at the front and up to 15 cut off when the size is divided into 16-byte blocks.
        const uint32_t bytes = 2 * uint32_t(samples) + 32;
        const void* address = nullptr;
        if (codec == 4) {
            using Provider = void* (*)(const void*, int32_t, int32_t, int32_t);
            auto provider = reinterpret_cast<Provider>(s.external_pcm_provider);
            // The provider has three answers: -1 (also assumed when there is no provider) gives
            // silence and finishes the pass, null abandons the voice for this update, and any
            // other value is the address of the samples.
            void* got = provider != nullptr ? provider(sample, samples, init ? 1 : 0, i) : reinterpret_cast<void*>(-1);
            if (got == reinterpret_cast<void*>(-1)) {
                res.cmd = Clear(res.cmd, kDecoded, bytes);
                res.finished = true;
                return res;
            }
            if (got == nullptr) {
                res.abandoned = true;
                return res;
            }
            address = got;
        } else if (codec == 5) {
            address = SpeechVoice_GetSamples(sample, samples, init ? 1 : 0, i);
        }
        // Codecs 2, 6 and 7 get here with no address and play as silence, as does a speech stream
        // with nothing to give; the position still moves on.
        if (address == nullptr) {
            res.cmd = Clear(res.cmd, kDecoded, bytes);
        } else {
            // The load starts at the 16-byte boundary below the data, and the remainder is
            // returned as the offset of the first real sample.
            const uintptr_t at = reinterpret_cast<uintptr_t>(address);
            res.cmd = PutAddress(res.cmd, 0x14000000u | kDecoded | ((bytes / 16) & 0xFF) << 16,
                                 reinterpret_cast<const void*>(at & ~uintptr_t(15)), 0);
            res.offset = uint32_t(at & 15);
        }
        st->position += uint32_t(samples);
        return res;
    }

    const uint32_t frame_bytes = BytesPerFrame(codec);
    uint32_t produced = 0;  // q
    // End of the gathered samples in bytes from kDecoded, including the already played ones in
    // front of the first segment. The next segment is joined on here.
    uint32_t end = 0;       // h
    for (int32_t segment = 0; produced < uint32_t(samples); segment++) {
        // Checked for each segment because a short loop can need many of them in a single pass.
        if (NoRoom(res.cmd, kSegmentCommands)) {
            res.abandoned = true;
            return res;
        }
        // The decoder writes the 16 samples of the previous frame ahead of the new ones, and k
        // counts how many of those are already used. At position 20, k is 4 and 12 are still to
        // play. On a frame boundary all 16 are used, except just after a loop restart, where the
        // loop state supplies 16 samples that have not been played.
        uint32_t k = st->position % 16;
        if (k == 0) {
            k = (st->flags & 1) != 0 ? 0 : 16;
        }
        const uint32_t wanted = uint32_t(samples) - produced;
        const uint32_t room = loop_end > st->position ? loop_end - st->position : 0;
        uint32_t decoded;
        uint32_t frames;
        uint32_t yield;
        // Reaching the end exactly counts as reaching it, so the loop restart or the stop is
        // handled in this segment.
        const bool reaches_end = wanted >= room;
        if (!reaches_end) {
            // Frames needed beyond the 16 - k samples left over. At k = 4 with 100 wanted this is
            // 103 / 16 = 6 frames: 96 new samples and 12 old ones cover the 100.
            frames = (wanted + k - 1) / 16;
            decoded = 16 * frames;
            yield = wanted;
        } else {
            // Near the end only the samples up to it are decoded. At position 20 with the end at
            // 50, room is 30, 12 are left over, so 18 are decoded from 2 frames.
            decoded = room <= 16 - k ? 0 : room - (16 - k);
            frames = (decoded + 15) / 16;
            yield = room;
        }
        uint32_t load_at = kCompressedEnd;
        uint32_t misalign = 0;
        if (frames != 0) {
            const uint32_t m = frame_bytes * frames;
            // First frame not yet decoded. Position 20 gives frame 2, since frame 1 is the one
            // held in the decoder's state; position 0 with k = 16 gives frame 0.
            const uint32_t offset = frame_bytes * ((st->position - k + 16) / 16);
            const uint8_t* data = nullptr;
            const uint32_t medium = sample->Medium();
            if (medium == 0) {
                data = reinterpret_cast<const uint8_t*>(sample->address) + offset;
            } else if (medium == 2 || medium == 3) {
                // The 16 extra bytes leave room for data that does not begin on a 16-byte
                // boundary.
                data = static_cast<const uint8_t*>(
                    SampleDma_Fetch(uint32_t(sample->address) + offset, Round16(m + 16), 0, &st->transfer_slot, int32_t(medium)));
            }
            // A failed fetch, or a medium other than 0, 2 and 3, abandons the voice for this
            // update.
            if (data == nullptr) {
                res.abandoned = true;
                return res;
            }
            misalign = uint32_t(reinterpret_cast<uintptr_t>(data) & 15);
            // Compressed data is placed against the upper end of its area, leaving the most room
            // for the samples growing up from kDecoded. Seven 9-byte frames are 63 bytes; with
            // room for misalignment that becomes 80, loaded at 0x8E0.
            load_at = kCompressedEnd - ((m + 31) & ~15u);
            res.cmd = PutAddress(res.cmd, 0x14000000u | ((m + 31) / 16) << 16 | load_at,
                                 data - misalign, 1);
        }
        uint32_t mode;
        // Mode 2 resumes from the state stored with the loop, mode 1 starts afresh, and mode 0
        // goes on from the voice's own state. The restart flag is used up here, so it applies to
        // one segment only.
        if ((st->flags & 1) != 0) {
            res.cmd = PutAddress(res.cmd, 0x0F000000u, loop != nullptr ? loop->state : nullptr, 1);
            st->flags &= uint8_t(~1u);
            mode = 2;
        } else {
            mode = first_pass && segment == 0 && init ? 1 : 0;
        }
        // Later segments are decoded to an aligned place at least 16 bytes past the gathered
        // samples, then moved down to join them. An end of 100 gives an output offset of 128.
        const uint32_t out = segment == 0 ? kDecoded : kDecoded + ((end + 31) & ~15u);
        res.cmd = SetBuffers(res.cmd, load_at + misalign, out, 2 * decoded);
        const uint32_t op = codec == 1 ? 0x17u : 0x01u;
        const uint32_t flags = codec == 3 ? (mode | 4) : mode;
        res.cmd = PutAddress(res.cmd, op << 24 | flags << 16, v->synth_buffers, 0);
        if (segment != 0) {
            res.cmd = Move(res.cmd, out + 2 * k, kDecoded + end, 2 * yield);
        } else {
            res.offset = 2 * k;
        }
        if (mode == 2) {
            end += 2 * yield;
        } else if (mode == 1) {
            end = 2 * decoded + 32;
            res.offset = 32;
        } else {
            // The first segment also counts the 2 * k bytes of played samples in front of it: k =
            // 4 and 30 samples give 68. Later segments were moved without theirs.
            end = end == 0 ? 2 * yield + 2 * k : end + 2 * yield;
        }
        produced += yield;
        if (!reaches_end) {
            st->position += yield;
            continue;
        }
        // The rest of the pass is filled with silence. Flag 4 in the live attributes is copied
        // into rows recorded from now on and makes AudioSynth_ProcessVoice skip them, while
        // DisableLaterRows deals with the rows already recorded.
        if (!loops) {
            res.cmd = Clear(res.cmd, kDecoded + end, 2 * (uint32_t(samples) - produced));
            v->attributes.flags_a |= 4;
            DisableLaterRows(i, u);
            res.finished = true;
            break;
        }
        // The restart flag stays in the voice's state, so a loop end that falls on the end of a
        // pass is taken up by the next pass or update.
        st->position = loop->start;
        st->flags |= 1;
    }
    return res;
}

// ---- Envelope mix, surround, headset delay ----

Acmd* AudioSynth_Surround(Acmd* cmd, int32_t i, const VoiceTickAttributes* a, int32_t chunk, bool init) {
    // Adds the voice as it was 128 samples ago, in opposite phase left and right. The delay line
    // ends exactly where kScratch begins, so the old 256 bytes and this update's samples form one
    // continuous run, and the mixes may read on across the boundary.
    Voice* v = &gSoundEngine.voices[i];
    VoiceSynthState* st = &v->synth;
    const uint32_t f = 2 * uint32_t(chunk);
    // The voice is put aside before the line is loaded, because the line's area can overlap its
    // end; it is moved back last for the envelope mix.
    cmd = Move(cmd, kResampled, kScratch, f);
    uint8_t* line = v->synth_buffers + 224;
    if (init) {
        cmd = Clear(cmd, kSurroundLine, 256);
        st->surround_gain = 0;
    } else {
        cmd = Load(cmd, kSurroundLine, 256, line);
        // The delayed samples use the gain worked out in the previous update. The wet gain scales
        // it by the reverb volume over 128: 8191 at volume 64 gives 4095.
        const uint16_t g = st->surround_gain;
        const uint16_t wet = uint16_t((uint32_t(g) * a->reverb_volume) >> 7);
        cmd = Mix(cmd, f / 16, g, kSurroundLine, kDryLeft);
        cmd = Mix(cmd, f / 16, uint16_t(~g), kSurroundLine, kDryRight);
        cmd = Mix(cmd, f / 16, wet, kSurroundLine, kWetLeft);
        cmd = Mix(cmd, f / 16, uint16_t(~wet), kSurroundLine, kWetRight);
    }
    // Saving 256 bytes from f onwards keeps the newest 128 samples of line and voice together,
    // which is the line for the next update.
    cmd = Save(cmd, kSurroundLine + f, 256, line);
    float level = float(int32_t(a->target_left) + a->target_right) / 8192.0f;
    level = level > 1.0f ? 1.0f : level;
    // The new gain is averaged with the old one to soften changes. Targets of 2048 each give level
    // 0.5; with a pan entry of 1.0 and an old gain of 0 the result is 8191. The pan table is read
    // from the opposite end to AudioSynth_EnvelopeMix.
    st->surround_gain = uint16_t(int32_t((level * gAudioPanDefault[127 - (a->surround_effect & 0x7F)] * 32767.0f +
                                          float(st->surround_gain)) / 2.0f));
    return Move(cmd, kScratch, kResampled, f);
}

// Ramps the voice's volumes from where the last update left them towards this update's targets, in
// steps of 8 samples, and mixes it into the buses. A target of 1000 becomes 16000; from 0 over 160
// samples that is 20 steps of 800.
Acmd* AudioSynth_EnvelopeMix(Acmd* cmd, int32_t i, const VoiceTickAttributes* a, int32_t chunk, int32_t side) {
    const SoundEngineState& s = gSoundEngine;
    VoiceSynthState* st = &s.voices[i].synth;
    const int32_t k = chunk / 8;
    int16_t left = int16_t(a->target_left * 16);
    int16_t right = int16_t(a->target_right * 16);
    if (s.output_mode == 4 && a->surround_effect != 255) {
        const float pan = gAudioPanDefault[a->surround_effect & 0x7F];
        left = int16_t(int32_t(float(left) * pan));
        right = int16_t(int32_t(float(right) * pan));
    }
    // A chunk below 8 samples has no steps, so the ramp is 0 rather than a division by zero.
    const int16_t ramp_left = left == st->current_left || k == 0 ? 0 : int16_t((left - st->current_left) / k);
    const int16_t ramp_right = right == st->current_right || k == 0 ? 0 : int16_t((right - st->current_right) / k);
    const uint8_t old = st->reverb_volume;
    int32_t ramp_reverb = 0;
    if (a->reverb_volume != old && k != 0) {
        // Only the low 7 bits are ramped. Going from 0 to 64 over 20 steps gives 64 * 512 / 20 =
        // 1638 per step.
        ramp_reverb = ((a->reverb_volume & 0x7F) - (old & 0x7F)) * 512 / k;
        st->reverb_volume = a->reverb_volume;
    }
    const bool headset = (a->flags_b & 0x80) != 0;
    // This area still holds decoded samples or surround data. It must be silent before the mix, as
    // AudioSynth_HeadsetDelay adds its content to a dry bus.
    if (headset) {
        cmd = Clear(cmd, kScratch, 0x1A0);
    }
    cmd = Put(cmd, 0x12000000u | uint32_t((old & 0x7F) * 2) << 16 | (uint32_t(ramp_reverb) & 0xFFFF),
              uint32_t(uint16_t(ramp_left)) << 16 | uint16_t(ramp_right));
    cmd = Put(cmd, 0x16000000u, uint32_t(uint16_t(st->current_left)) << 16 | uint16_t(st->current_right));
    const uint32_t fa = a->flags_a;
    // Moves flags_a bits 5, 4, 7 and 6 to bits 0, 1, 2 and 3: 0x90 becomes 6.
    const uint32_t flags = ((fa >> 5) & 1) | ((fa >> 4) & 1) << 1 | ((fa >> 7) & 1) << 2 | ((fa >> 6) & 1) << 3;
    const uint32_t bus = headset ? (side == 1 ? gAudioEnvMixerBuses[0] : side == 2 ? gAudioEnvMixerBuses[1] : gAudioEnvMixerBuses[2])
                                 : gAudioEnvMixerBuses[2];
    // 0x3B is kResampled / 16. The sample count takes bits 8 to 15, so a chunk must stay below
    // 256. Bit 7 of the previous reverb volume ends up as 0x10, so a change of that bit is heard
    // one update later.
    cmd = Put(cmd, gAudioEnvMixerBase | 0x3Bu << 16 | ((uint32_t(chunk) * 256) & 0xFFFF) | ((old >> 3) & 0xF0) | flags, bus);
    // Stores the value the ramp really reached, not the target. What the integer division dropped
    // stays in the next update's difference, and the volume does not jump.
    st->current_left = int16_t(st->current_left + ramp_left * k);
    st->current_right = int16_t(st->current_right + ramp_right * k);
    return cmd;
}

// Delays one side by d bytes and adds it to its dry bus. The c bytes held back last time plus this
// update's h = f + d - c bytes make f + d: the first f are mixed now and the last d are saved for
// the next update.
Acmd* AudioSynth_HeadsetDelay(Acmd* cmd, int32_t i, const VoiceTickAttributes* a, int32_t chunk, int32_t side,
                              bool init) {
    Voice* v = &gSoundEngine.voices[i];
    VoiceSynthState* st = &v->synth;
    const uint32_t f = 2 * uint32_t(chunk);
    const uint32_t d = side == 1 ? a->headset_left : a->headset_right;
    const uint32_t c = side == 1 ? st->prev_headset_left : st->prev_headset_right;
    // Only one side is delayed at a time. Clearing the other side's value makes a change of side
    // start from no delay instead of replaying the wrong side's tail.
    st->prev_headset_left = side == 1 ? uint8_t(d) : 0;
    st->prev_headset_right = side == 1 ? 0 : uint8_t(d);
    // The held-back samples share synth_buffers with the surround line, which begins at 224, so a
    // delay may be at most 64 bytes.
    uint8_t* saved = v->synth_buffers + 160;
    if (init) {
        cmd = Move(cmd, kScratch, kResampled, f);
        cmd = Clear(cmd, kScratch, d);
        cmd = Move(cmd, kResampled, kScratch + d, f);
    } else {
        const uint32_t h = f + d - c;
        if (d == c) {
            cmd = Move(cmd, kScratch, kResampled, f);
        } else {
            // When the delay changes, the samples are stretched or squeezed to h bytes so that no
            // gap or repeat appears. With f = 320, c = 8 and d = 16, h is 328 and the step is
            // 5242879 / 163 = 32164, just under the 32768 of an unchanged rate.
            cmd = SetBuffers(cmd, kScratch, kResampled, h);
            const uint32_t half = (h - 2) / 2;
            const uint32_t step = half != 0 ? (f * 16384 - 1) / half : 0;
            cmd = Put(cmd, 0x06000000u | (step & 0xFFFF), 0);
        }
        if (c != 0) {
            // The load is rounded up to 16 bytes and may write past c, so the new samples must be
            // moved in after it.
            cmd = Load(cmd, kScratch, Round16(c), saved);
            cmd = Move(cmd, kResampled, kScratch + c, h);
        } else {
            cmd = Move(cmd, kResampled, kScratch, h);
        }
    }
    if (d != 0) {
        cmd = Save(cmd, kScratch + f, Round16(d), saved);
    }
    // Adds kScratch to the left bus for side 1, otherwise to the right. The length is rounded up
    // to 64-byte blocks: 320 bytes are 5.
    return Put(cmd, 0x04000000u | ((f + 63) / 64) << 18 | 0x7FFF, side == 1 ? 0x05B00930u : 0x05B00AD0u);
}

// ---- The voice ----

Acmd* AudioSynth_ProcessVoice(Acmd* cmd, int32_t i, VoiceTickAttributes* a, int32_t chunk, int32_t u) {
    // Writes one voice's commands for update u, from decoding to the mix. A voice without a
    // sample, already ended, or without data this update adds nothing to the buses.
    SoundEngineState& s = gSoundEngine;
    Voice* v = &s.voices[i];
    VoiceSynthState* st = &v->synth;
    if (a->sample == nullptr || a->sample->sample == nullptr) {
        return cmd;
    }
    SampleRecord* sample = a->sample->sample;
    if (NoRoom(cmd, 2 * kSegmentCommands)) {
        return cmd;
    }
    const bool init = (a->flags_a & 2) != 0;
    if (init) {
        st->flags = 0;
        st->position = v->sample_start;
        st->fraction = 0;
        // A marked envelope starts at its target volume; otherwise the note ramps up from 0 over
        // its first update.
        const bool marked = (v->envelope.state & 0x80) != 0;
        st->current_left = marked ? int16_t(a->target_left * 16) : 0;
        st->current_right = marked ? int16_t(a->target_right * 16) : 0;
        st->prev_headset_left = 0;
        st->prev_headset_right = 0;
        st->reverb_volume = a->reverb_volume;
        // The end of the previous sample must not silence the new note in later updates.
        v->attributes.flags_a &= uint8_t(~4u);
    } else if ((a->flags_a & 4) != 0) {
        return cmd;
    }
    // Rate is a step in 1/32768 of a sample: 160 output samples at 0x4000 need 80 source samples.
    // The fraction is carried to the next update, so the pitch does not drift.
    const uint32_t t = uint32_t(st->fraction) + 2u * uint32_t(chunk) * a->rate;
    st->fraction = uint16_t(t);
    const int32_t needed = int32_t(t >> 16);
    const bool half = (a->flags_b & 0x40) != 0;
    const int32_t passes = half ? 2 : 1;
    if (v->playback_state != 0) {
        st->flags |= 2;
    }
    const uint32_t codec = sample->Codec();
    if (codec == 0 || codec == 3) {
        const bool fixed = ((a->flags_b >> 3) & 3) == 1;
        const AdpcmCodebook* book = sample->book;
        const void* address = fixed ? static_cast<const void*>(gAudioFixedCodebook)
                                    : book != nullptr ? static_cast<const void*>(book->book) : nullptr;
        // Voices sharing a codebook load it once in a row. AudioSynth_Update forgets the last one
        // at the start of each list, so a list does not rely on a book loaded by an earlier one.
        if (address != nullptr && address != s.last_codebook && book != nullptr) {
            const uint32_t size = uint32_t(book->order * book->predictors * 16) & 0xFFFFF0u;
            cmd = PutAddress(cmd, 0x0B000000u | size, address, fixed ? 0 : 1);
            s.last_codebook = address;
        }
    }
    uint32_t offset = 0;
    uint32_t half_bytes = 0;
    for (int32_t pass = 0; pass < passes; pass++) {
        int32_t samples = needed;
        // Half rate drops every second sample, so each pass must decode an even number. For 161
        // needed, the passes take 160 and 162 samples, which halve to 80 and 81.
        if (half && (needed & 1) != 0) {
            samples = (needed & ~1) + 2 * pass;
        }
        const PassResult r = DecodePass(cmd, i, a, samples, pass == 0, init, u);
        cmd = r.cmd;
        if (r.abandoned) {
            return cmd;
        }
        offset = r.offset;
        if (half) {
            // The count is rounded up to 8 samples, but half_bytes advances by the exact size, so
            // the second pass overwrites the surplus of the first.
            const uint32_t count = ((uint32_t(samples) / 2) + 7) & ~7u;
            cmd = Put(cmd, 0x11000000u | count, (kDecoded + offset) << 16 | (kHalfRate + half_bytes));
            half_bytes += uint32_t(samples);
            // With the sample over in the first pass there is no second one; its part of the
            // buffer is silenced before the resampler reads it.
            if (r.finished && pass == 0) {
                cmd = Clear(cmd, kHalfRate + half_bytes, 2 * uint32_t(chunk) + 32 - half_bytes);
                break;
            }
        }
        if (r.finished) {
            break;
        }
    }
    a->flags_a &= uint8_t(~2u);
    const uint32_t bytes = 2 * uint32_t(chunk);
    if (a->rate == 0) {
        cmd = Clear(cmd, kResampled, bytes);
    } else {
        cmd = SetBuffers(cmd, half ? kHalfRate : kDecoded + offset, kResampled, bytes);
        cmd = PutAddress(cmd, 0x05000000u | (init ? 1u : 0u) << 16 | a->rate, v->synth_buffers + 32, 0);
    }
    if (((a->flags_b >> 3) & 3) == 3) {
        cmd = Put(cmd, bytes, 0x03B003B0u);
    }
    if (a->gain != 0) {
        // A gain of 0 means the stage is skipped; small gains are raised to 16.
        const uint32_t gain = a->gain < 16 ? 16 : a->gain;
        cmd = Put(cmd, 0x0E000000u | gain << 16 | ((bytes + 32) & 0xFFFF), kResampled << 16);
    }
    if (a->filter != nullptr) {
        // The first command hands over the coefficients and the length, the second filters
        // kResampled in place using the voice's saved state, so they must stay in this order.
        cmd = PutAddress(cmd, 0x07020000u | bytes, a->filter, 0);
        cmd = PutAddress(cmd, 0x07000000u | (init ? 1u : 0u) << 16 | kResampled, v->synth_buffers + 64, 0);
    }
    // The previous delay counts too: when a delay drops to 0, one more update has to play the
    // held-back samples. The left side wins if both are set.
    const int32_t side = (a->headset_left != 0 || st->prev_headset_left != 0)     ? 1
                         : (a->headset_right != 0 || st->prev_headset_right != 0) ? 2
                                                                                   : 0;
    // Surround must come before the envelope mix: it borrows kScratch, which the mix may fill for
    // the headset delay.
    if (s.output_mode == 4 && a->surround_effect != 255) {
        cmd = AudioSynth_Surround(cmd, i, a, chunk, init);
    }
    cmd = AudioSynth_EnvelopeMix(cmd, i, a, chunk, side);
    if ((a->flags_b & 0x80) != 0 && side != 0) {
        cmd = AudioSynth_HeadsetDelay(cmd, i, a, chunk, side, init);
    }
    return cmd;
}

// Renders the listed voices while the list has room for them; a voice that does not fit is
// taken back out, and the rest of the update's voices are left out.
Acmd* RenderVoices(Acmd* cmd, const int32_t* order, int32_t n, VoiceTickAttributes* row, int32_t chunk, int32_t u) {
    SoundEngineState& s = gSoundEngine;
    // Room is kept for the fixed commands of this and all later updates. With 3 updates, u = 1 and
    // one reverb unit that is 2 * (4 + 48) = 104 commands.
    const int32_t reserve = (g_frame.updates - u) * (kUpdateCommands + kReverbCommands * s.reverb_count);
    g_frame.stop = g_frame.limit - reserve;
    for (int32_t k = 0; k < n; k++) {
        Acmd* start = cmd;
        g_frame.overflow = false;
        cmd = AudioSynth_ProcessVoice(cmd, order[k], &row[order[k]], chunk, u);
        if (g_frame.overflow) {
            // One line for a run of full lists.
            if (!g_frame.full && !s.list_full_reported) {
                std::fprintf(stderr, "[audio] command list full\n");
            }
            g_frame.full = true;
            // Going back to start drops the commands the unfinished voice had already written.
            return start;
        }
    }
    return cmd;
}

} // namespace

// ---- The update and the frame ----

Acmd* AudioSynth_RenderUpdate(int16_t* ai_buffer, int32_t chunk, Acmd* list, int32_t update) {
    // Voices are sorted by reverb unit, and each unit's voices are rendered between its read and
    // write phases. Group 3 holds voices without a unit and runs after every write phase, so no
    // unit picks them up. Units must therefore number at most 3, or group 3 would be rendered
    // twice.
    SoundEngineState& s = gSoundEngine;
    VoiceTickAttributes* row = &s.tick_attributes[update * s.voice_count];
    int32_t order[256];
    int32_t count[4] = {0, 0, 0, 0};
    int32_t groups[4][256];
    const int32_t units = s.reverb_count;
    for (int32_t i = 0; i < s.voice_count && i < 256; i++) {
        if ((row[i].flags_a & 1) == 0) {
            continue;
        }
        const int32_t unit = units > 0 ? row[i].flags_b & 7 : 3;
        const int32_t g = unit < units ? unit : 3;
        groups[g][count[g]++] = i;
    }
    // 0x340 bytes cover both dry buses.
    Acmd* cmd = Clear(list, kDryLeft, 0x340);
    for (int32_t j = 0; j < units; j++) {
        // A unit that is off or has no ring skips its phases, but its voices are still heard dry.
        const bool in_use = s.reverbs[j].in_use != 0 && s.reverbs[j].ring_left != nullptr;
        if (in_use) {
            cmd = Reverb_ReadPhase(cmd, j, chunk, update);
        }
        cmd = RenderVoices(cmd, groups[j], count[j], row, chunk, update);
        if (in_use) {
            cmd = Reverb_WritePhase(cmd, j, chunk, update);
        }
    }
    std::memcpy(order, groups[3], sizeof(int32_t) * size_t(count[3]));
    cmd = RenderVoices(cmd, order, count[3], row, chunk, update);
    cmd = Put(cmd, 0x0D000000u | uint32_t(chunk / 8) << 16 | kResampled, 0x09300AD0u);
    if (s.synthesis_hook != nullptr) {
        using Hook = Acmd* (*)(Acmd*, int32_t, int32_t);
        // The hook may add commands on the finished stereo block, chunk * 4 bytes long, and
        // returns the new end of the list.
        cmd = reinterpret_cast<Hook>(s.synthesis_hook)(cmd, chunk * 4, update);
    }
    // The size is in 16-byte blocks: 160 stereo samples are 640 bytes, so 40 blocks.
    return PutAddress(cmd, 0x15000000u | uint32_t(chunk / 4) << 16 | kResampled, ai_buffer, 0);
}

// Runs the sequence players for all updates first and records their results, then renders from the
// records. The chunks add up to length, counted in stereo samples.
Acmd* AudioSynth_Update(Acmd* list, int32_t* count, int16_t* ai_buffer, int32_t length) {
    SoundEngineState& s = gSoundEngine;
    const int32_t updates = s.updates_per_task;
    const int32_t n = s.voice_count;
    g_frame.limit = list + s.command_capacity;
    g_frame.updates = updates;
    g_frame.full = false;
    for (int32_t u = 0; u < updates; u++) {
        Seq_ProcessPlayers();
        for (int32_t i = 0; i < n; i++) {
            VoiceTickAttributes& live = s.voices[i].attributes;
            VoiceTickAttributes& row = s.tick_attributes[u * n + i];
            if ((live.flags_a & 1) != 0) {
                row = live;
                // The start bit is handed to a single row; left set, it would restart the note in
                // every update.
                live.flags_a &= uint8_t(~2u);
            } else {
                row.flags_a &= uint8_t(~1u);
            }
        }
    }
    s.last_codebook = nullptr;
    Acmd* cmd = list;
    int16_t* out = ai_buffer;
    int32_t left = length;
    for (int32_t u = 0; u < updates; u++) {
        const int32_t remaining = updates - u;
        int32_t chunk = left;
        if (remaining > 1) {
            // Every update but the last gets the even share, fitted to the allowed sizes, and the
            // last takes what is left. With sizes 168, 176 and 184 and a length of 540, the chunks
            // are 176, 176 and 188.
            const int32_t share = left / remaining;
            chunk = share >= s.samples_per_tick_max   ? s.samples_per_tick_max
                    : share <= s.samples_per_tick_min ? s.samples_per_tick_min
                                                      : s.samples_per_tick;
        }
        for (int32_t j = 0; j < s.reverb_count; j++) {
            if (s.reverbs[j].in_use != 0 && s.reverbs[j].ring_left != nullptr) {
                // The ring must be prepared for this chunk before AudioSynth_RenderUpdate writes
                // the read and write phases.
                Reverb_PrepareRing(chunk, u, j);
            }
        }
        cmd = AudioSynth_RenderUpdate(out, chunk, cmd, u);
        out += 2 * chunk;
        left -= chunk;
    }
    // Done once per task, after its last update, so every update of the task sees the same
    // current_frame.
    for (int32_t j = 0; j < s.reverb_count; j++) {
        ReverbUnit& r = s.reverbs[j];
        if (r.frames_to_ignore != 0) {
            r.frames_to_ignore--;
        }
        r.current_frame ^= 1;
    }
    // Keeps the message quiet while task after task overflows; a task that fits arms it again.
    s.list_full_reported = g_frame.full;
    *count = int32_t(cmd - list);
    return cmd;
}

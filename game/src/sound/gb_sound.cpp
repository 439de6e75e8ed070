// Game Boy-style cries: the cry driver (channels, script events and commands, per-frame effects,
// register writes, cry starts) and the sound-register emulation (register file, write queue,
// square and noise channels, the mixer).
//
// Sections: the register emulation; the driver's channels and scripts; the driver's frame and
// entry points.
#include "sound/gb_sound.h"

#include <cstdio>
#include <cstring>

#include "game_link.h"
#include "pending/pending.h"
#include "port/address/address.h"
#include "port/runtime/rt_env.h"
#include "sound/driver.h"

namespace {

// A time that is never reached: an envelope, sweep or length holding it is switched off, and the
// code tests for it before comparing with the channel's clock.
constexpr uint32_t kNever = 0xFFFFFFFFu;
constexpr uint32_t kCryBlock = 0x154F190;
// Room for one noise waveform behind the 256-byte table in the work area; together they fill 9088
// bytes, the value of kGbCryStateSize.
constexpr uint32_t kWaveformBytes = 8832;

// The addresses run without gaps from NR10 to NR52, five per channel, so a channel's registers can
// be reached as base + 0 to base + 4 (NR20 is 0xFF15, NR40 is 0xFF1F).
enum Register : uint32_t {
    NR10 = 0xFF10, NR11, NR12, NR13, NR14, NR20, NR21, NR22, NR23, NR24,
    NR30, NR31, NR32, NR33, NR34, NR40, NR41, NR42, NR43, NR44,
    NR50, NR51, NR52,
    kWaveRam = 0xFF30,
};

// ---- The register emulation ----

struct Reg {
    uint8_t value;
    // Set when a queued write lands, even if the value is the same, and cleared by the reader that
    // acts on it; this is how the channels notice a restarted note.
    uint8_t changed;
};

// One slot of the write ring. A time of 0 marks the slot as empty and ends the scan, so a pending
// write holds its delay plus 1.
struct QueuedWrite {
    Reg* reg;
    uint8_t value;
    uint16_t time;
};

// A square's playing state. All its times count from the start of the note in units of 64 per
// output sample, and the periods are derived from Emulation::h in the same units.
struct Square {
    uint32_t time;
    uint32_t f;
    int16_t volume;
    int16_t step;
    uint32_t envelope_period, envelope_next;
    uint32_t sweep_period, sweep_next;
    uint16_t phase_length[2];
    uint8_t phase;
    uint32_t next_phase;
    uint32_t length_end;
    bool running;
};

// The noise channel plays back a waveform read from the cartridge instead of generating bits. Its
// clock runs at 256 per output sample, four times that of the squares.
struct Noise {
    uint32_t time;
    uint8_t waveform;
    uint32_t index;
    float step;
    float fraction;
    float volume;
    float volume_step;
    uint32_t envelope_period, envelope_next;
    uint32_t length_end;
    bool running;
};

// The registers exist twice: regs holds what the channels hear, shadow the last value queued for
// each register. The two differ until the queue is applied.
struct Emulation {
    Reg regs[48];
    uint8_t shadow[256];
    QueuedWrite queue[100];
    int32_t write_index;
    int32_t read_index;
    Square square[2];
    Noise noise;
    int32_t right;
    uint32_t h;
    float write_step;
    uint8_t* work;
    bool too_large_reported;
};
Emulation g_snd;

// The modulo keeps an index inside the 48 entries, 0xFF10 to 0xFF3F, whatever address is passed.
Reg& R(uint32_t reg) {
    return g_snd.regs[(reg - NR10) % 48];
}

// Clears the flag of each register in the range with no early exit; a flag left behind would make
// the next sample handle the same write again.
bool TakeChanged(uint32_t first, uint32_t last) {
    bool any = false;
    for (uint32_t r = first; r <= last; r++) {
        any |= R(r).changed != 0;
        R(r).changed = 0;
    }
    return any;
}

// Applies writes in the order they were queued and stops at the first entry that is empty or has a
// stored time below the argument. With a time of 1 it takes every pending entry, because stored
// times start at 1.
void ApplyDue(uint32_t time) {
    while (g_snd.queue[g_snd.read_index].time != 0 && g_snd.queue[g_snd.read_index].time >= time) {
        QueuedWrite& q = g_snd.queue[g_snd.read_index];
        q.reg->value = q.value;
        q.reg->changed = 1;
        q.time = 0;
        g_snd.read_index = (g_snd.read_index + 1) % 100;
    }
}

// Phase lengths of a square from m = (2048 - f) x h and its duty: the shorter part (phase 1 for
// duties 0-2, phase 0 for duty 3) at least 64, the other the rest of the period.
void SetPhases(Square& s, uint32_t duty, uint32_t m) {
    const uint32_t p = m >> 11;
    // With f = 1024 and h = 16000, m is 16384000 and the period 8000. Duty 0 then gives a part of
    // 1000 (1/8), duty 1 2000 (1/4), duty 2 4000 (1/2), and duty 3 a low part of 2000 with 6000
    // high.
    uint32_t part = duty == 3 ? m >> 13 : m >> (14 - duty);
    part = part < 64 ? 64 : part;
    const uint32_t rest = p > part ? p - part : 0;
    s.phase_length[0] = uint16_t(duty == 3 ? part : rest);
    s.phase_length[1] = uint16_t(duty == 3 ? rest : part);
}

// One sample of square channel n (0 with sweep, 1 without).
int32_t SquareSample(int n) {
    Square& s = g_snd.square[n];
    const uint32_t base = n == 0 ? NR10 : NR20;
    const uint32_t duty_reg = base + 1;
    const uint32_t env_reg = base + 2;
    const uint32_t lo_reg = base + 3;
    const uint32_t hi_reg = base + 4;
    const uint8_t status_bit = n == 0 ? 1 : 2;
    // Must be read before TakeChanged below clears the flags.
    const bool freq_changed = R(lo_reg).changed != 0 || R(hi_reg).changed != 0;
    const bool changed = TakeChanged(n == 0 ? NR10 : NR21, hi_reg);
    const uint32_t h = g_snd.h;
    if (changed) {
        if (freq_changed) {
            // The frequency is reloaded only when one of its own registers was written, so a write
            // to the duty or envelope keeps the value the sweep has reached.
            s.f = (R(hi_reg).value & 7u) * 256 + R(lo_reg).value;
        }
        const uint32_t duty = R(duty_reg).value >> 6;
        SetPhases(s, duty, (2048 - s.f) * h);
        const uint8_t env = R(env_reg).value;
        // A start level of 0 with no rising envelope switches the channel off. The 0x08 that a
        // rest writes ends here, while 0x09 (level 0, rising) still plays.
        if (env <= 8) {
            s.running = false;
            R(NR52).value &= uint8_t(~status_bit);
            return 0;
        }
        // Bit 7 of the high register starts a note: the clock goes back to 0 and the envelope,
        // sweep and length are set up afresh from the registers.
        if ((R(hi_reg).value & 0x80) != 0) {
            s.time = 0;
            s.running = true;
            // This is the opposite of the phase the note begins with, since next_phase = 0 makes
            // the first toggle due at once: at time 0 on square 2, one sample later on square 1.
            s.phase = duty == 0 || duty == 3 ? 1 : 0;
            s.next_phase = 0;
            // Levels 0-15 become 0-30720 in steps of 2048. An envelope of 0xA3 starts at 20480 and
            // falls by 2048 every 3 x h time units.
            s.volume = int16_t((env >> 4) * 2048);
            s.step = int16_t((env & 7) == 0 ? 0 : (env & 8) != 0 ? 2048 : -2048);
            s.envelope_period = (env & 7) == 0 ? kNever : (env & 7u) * h;
            s.envelope_next = s.envelope_period;
            const uint32_t sweep = (R(NR10).value >> 4) & 7u;
            s.sweep_period = n == 0 && sweep != 0 ? sweep * h / 2 : kNever;
            s.sweep_next = s.sweep_period;
            // The length counts only with bit 6 of the high register set. A length field of 63
            // leaves one unit, h / 4; a field of 0 leaves 64.
            s.length_end = (R(hi_reg).value & 0x40) != 0 ? (64u - (R(duty_reg).value & 63u)) * h / 4 : kNever;
            // The start bit is used up here. If it stayed set, a later write to the duty alone
            // would restart the note.
            R(hi_reg).value &= 0x7F;
        } else if (!s.running) {
            return 0;
        }
    } else if (!s.running) {
        return 0;
    }
    if (s.length_end != kNever && s.length_end < s.time) {
        s.running = false;
        R(NR52).value &= uint8_t(~status_bit);
        return 0;
    }
    if (n == 0 && s.sweep_next != kNever && s.sweep_next <= s.time) {
        s.sweep_next += s.sweep_period;
        // The sweep moves f by f >> shift. Going up with shift 2, 1024 becomes 1280, but 1700
        // would become 2125, past the 11-bit range, and that ends the note.
        const uint32_t d = s.f >> (R(NR10).value & 7);
        if ((R(NR10).value & 8) == 0) {
            const uint32_t next = s.f + d;
            if (next >= 2048) {
                s.running = false;
                R(NR52).value &= uint8_t(~status_bit);
                return 0;
            }
            s.f = next;
            // The phase lengths depend on f and must follow each sweep step, or the pitch would
            // stay where it was.
            SetPhases(s, R(duty_reg).value >> 6, (2048 - s.f) * h);
        } else if (d <= s.f) {
            s.f -= d;
            SetPhases(s, R(duty_reg).value >> 6, (2048 - s.f) * h);
        }
    }
    if (s.envelope_next != kNever && s.envelope_next < s.time) {
        s.volume = int16_t(s.volume + s.step);
        s.envelope_next += s.envelope_period;
    }
    // Square 2 toggles at the phase time itself.
    for (int guard = 0; guard < 64 && (n == 0 ? s.next_phase < s.time : s.next_phase <= s.time); guard++) {
        s.phase ^= 1;
        // SetPhases can leave a phase of length 0 when the period is 64 or less; stepping by 64
        // instead keeps next_phase moving so that the loop can catch up with the clock.
        s.next_phase += s.phase_length[s.phase] != 0 ? s.phase_length[s.phase] : 64;
    }
    // A falling envelope still sounds its step at 0 and ends the note when the next step takes the
    // volume below that.
    if ((R(env_reg).value & 8) == 0 && s.volume < 0) {
        s.running = false;
        return 0;
    }
    if (s.volume > 30720) {
        s.volume = 30720;
        s.step = 0;
        s.envelope_next = kNever;
    }
    // The clock moves only while the channel sounds; each early return above leaves it where it
    // was.
    s.time += 64;
    return s.phase != 0 ? s.volume : -s.volume;
}

struct NoiseEntry {
    uint32_t offset;
    uint32_t size;
};

// The table of 32 entries (256 bytes) lies at the start of the work area, already converted to
// host integers by GbSnd_Init, so the area has to be aligned for 32-bit access.
NoiseEntry* NoiseTable() {
    return reinterpret_cast<NoiseEntry*>(g_snd.work);
}

// The waveform is kept as read from the cartridge, as big-endian 16-bit samples, and is put
// together on each access.
int16_t WaveformSample(uint32_t index) {
    const uint8_t* w = g_snd.work + 256 + 2 * index;
    return int16_t(uint16_t(w[0] << 8 | w[1]));
}

// One sample of the noise channel. NR43 picks a stored waveform and a playback step, and the
// envelope and length work as on the squares but on the faster clock.
int32_t NoiseSample() {
    Noise& s = g_snd.noise;
    const uint32_t h = g_snd.h;
    if (TakeChanged(NR41, NR44)) {
        const uint8_t nr43 = R(NR43).value;
        // The low three bits of NR43 pick a row of 16 and its high nibble the entry: 0x34 reads
        // entry 4 x 16 + 3 = 67. Bit 3 is not part of the index; it moves the waveform number up
        // by 16 below.
        const GbNoiseSelection& rec = gGbNoiseSelection[(nr43 & 7) * 16 + (nr43 >> 4)];
        if (rec.waveform == 0xFF) {
            s.running = false;
            return 0;
        }
        const uint8_t w = uint8_t(rec.waveform + ((nr43 & 8) != 0 ? 16 : 0));
        s.step = rec.step;
        // The cartridge is read only when the waveform changes; repeated notes on the same one
        // reuse the buffer.
        if (w != s.waveform) {
            // A number past the table gets the largest possible size, so the check below turns it
            // away like an oversized waveform.
            const NoiseEntry e = w < 32 ? NoiseTable()[w] : NoiseEntry{0, kNever};
            if (e.size > kWaveformBytes) {
                if (!g_snd.too_large_reported) {
                    std::fprintf(stderr, "[audio] Game Boy noise %d: %u bytes do not fit its buffer\n", int(w), e.size);
                    g_snd.too_large_reported = true;
                }
                // Forgetting the loaded number makes the next note go through the lookup and read
                // again.
                s.waveform = 0xFF;
                s.running = false;
                return 0;
            }
            AudioRom_Read(e.offset, g_snd.work + 256, e.size);
            s.waveform = w;
        }
        // Any write to the noise registers restarts the waveform at its first sample, even one
        // without the start bit.
        s.index = 0;
        s.fraction = 0.0f;
        const uint8_t env = R(NR42).value;
        const uint32_t level = env >> 4;
        if (level == 0 && ((env & 8) == 0 || (env & 7) == 0)) {
            s.running = false;
            R(NR52).value &= uint8_t(~8u);
            return 0;
        }
        if ((R(NR44).value & 0x80) != 0) {
            s.time = 0;
            s.running = true;
            s.volume = float(level) * 0.05f;
            s.volume_step = (env & 7) == 0 ? 0.0f : (env & 8) != 0 ? 0.05f : -0.05f;
            // The factor 4 against the squares' period makes up for the clock that runs four times
            // as fast, so the same envelope byte takes equally long on both. The length below does
            // the same with h in place of h / 4.
            s.envelope_period = (env & 7) == 0 ? kNever : (env & 7u) * h * 4;
            s.envelope_next = s.envelope_period;
            s.length_end = (R(NR44).value & 0x40) != 0 ? (64u - (R(NR41).value & 63u)) * h : kNever;
            R(NR44).value &= 0x7F;
        } else if (!s.running) {
            return 0;
        }
    } else if (!s.running) {
        return 0;
    }
    if (s.length_end != kNever && s.length_end < s.time) {
        s.running = false;
        R(NR52).value &= uint8_t(~8u);
        return 0;
    }
    if (s.envelope_next != kNever && s.envelope_next < s.time) {
        s.envelope_next += s.envelope_period;
        s.volume += s.volume_step;
    }
    const uint32_t samples = s.waveform < 32 ? NoiseTable()[s.waveform].size / 2 : 0;
    const int32_t sample = samples != 0 ? WaveformSample(s.index) : 0;
    // step is the number of output samples per waveform sample: at 2.0 each one is heard twice, at
    // 0.5 every second one is skipped. The loop needs step > 0 to end, and the waveform starts
    // over after its last sample.
    s.fraction += 1.0f;
    while (s.step > 0.0f && s.fraction >= s.step) {
        s.fraction -= s.step;
        if (++s.index >= samples) {
            s.index = 0;
        }
    }
    if ((R(NR42).value & 8) == 0 && s.volume < 0.0f) {
        s.running = false;
        return 0;
    }
    // 0.75 is level 15 x 0.05. Once a rising envelope passes it, the volume is held there and no
    // more steps are scheduled.
    if (s.volume > 0.75f) {
        s.volume = 0.75f;
        s.volume_step = 0.0f;
        s.envelope_next = kNever;
    }
    s.time += 256;
    return int32_t(float(sample) * s.volume);
}

} // namespace

// Prepares the emulation for a sample rate and a work area, which must hold the 256-byte table and
// 8832 bytes of waveform and stay valid while rendering goes on, as only the pointer is kept. A
// null area changes nothing.
void GbSnd_Init(int32_t rate, void* work) {
    if (work == nullptr) {
        return;
    }
    Emulation& e = g_snd;
    e.work = static_cast<uint8_t*>(work);
    uint8_t header[8];
    AudioRom_Read(kCryBlock + 8, header, sizeof header);
    // The offset at byte 12 of the cry block leads to the noise table. Its 32 pairs of offset and
    // size are big-endian, and the offsets count from the table itself.
    const uint32_t w = uint32_t(header[4]) << 24 | uint32_t(header[5]) << 16 | uint32_t(header[6]) << 8 | header[7];
    uint8_t table[256];
    AudioRom_Read(kCryBlock + w, table, sizeof table);
    for (int i = 0; i < 32; i++) {
        const uint8_t* t = table + 8 * i;
        const uint32_t offset = uint32_t(t[0]) << 24 | uint32_t(t[1]) << 16 | uint32_t(t[2]) << 8 | t[3];
        const uint32_t size = uint32_t(t[4]) << 24 | uint32_t(t[5]) << 16 | uint32_t(t[6]) << 8 | t[7];
        // Stored as absolute cartridge offsets, so NoiseSample can pass them straight to
        // AudioRom_Read.
        NoiseTable()[i] = NoiseEntry{kCryBlock + w + offset, size};
    }
    e.h = uint32_t(rate / 2);
    e.write_step = e.h != 0 ? float(1 << 20) / float(e.h) : 0.0f;
    const uint8_t keep15 = R(NR20).value;
    const uint8_t keep1f = R(NR40).value;
    for (Reg& r : e.regs) {
        r.value = 0;
        // Marking all registers as changed makes the first rendered sample evaluate each channel
        // and the volume in NR50.
        r.changed = 1;
    }
    R(NR10).value = 0x08;
    R(NR14).value = 0x40;
    R(NR24).value = 0x40;
    R(NR34).value = 0x40;
    R(NR44).value = 0x40;
    R(NR20).value = keep15;
    R(NR40).value = keep1f;
    e.write_index = 0;
    e.read_index = 0;
    e.queue[0].time = 0;
    e.square[0] = Square{};
    e.square[1] = Square{};
    e.noise = Noise{};
    // No waveform is loaded yet. The 0 left by the line above would pass for waveform 0 and its
    // read would be skipped.
    e.noise.waveform = 0xFF;
    e.right = 0;
}

// Appends a write to the ring; addresses outside 0xFF10 to 0xFF3F are dropped. The slot after the
// newest entry is the end mark, so 99 writes can wait at a time and the queue has to be drained
// before more are added.
void GbSnd_QueueWrite(uint32_t reg, uint8_t value, uint32_t delay) {
    if (reg < NR10 || reg > 0xFF3F) {
        return;
    }
    Emulation& e = g_snd;
    e.queue[e.write_index] = QueuedWrite{&R(reg), value, uint16_t(delay + 1)};
    // The shadow is updated at once, so a later read and modify in the same frame builds on writes
    // that are still waiting.
    e.shadow[reg & 0xFF] = value;
    e.write_index = (e.write_index + 1) % 100;
    e.queue[e.write_index].time = 0;
}

// The value last queued, which may not have reached the channels yet; GbSnd_RegisterValue gives
// the one they use.
uint8_t GbSnd_ReadShadow(uint32_t reg) {
    return g_snd.shadow[reg & 0xFF];
}

uint8_t GbSnd_RegisterValue(uint32_t reg) {
    return R(reg).value;
}

void GbSnd_ApplyDueWrites(uint32_t time) {
    ApplyDue(time);
}

// Fills count mono samples and returns count, or returns 0 and leaves the output alone when there
// is no buffer, no work area or nothing to render.
int32_t GbSnd_Render(int16_t* output, int32_t count) {
    Emulation& e = g_snd;
    if (count <= 0 || output == nullptr || e.work == nullptr) {
        return 0;
    }
    float threshold = 0.0f;
    uint32_t counter = 1;
    for (int32_t j = 0; j < count; j++) {
        // After j samples the threshold is j x write_step. With h below 2^20 the step is above 1,
        // so the test holds only for the first sample, and the counter of 1 then drains the whole
        // queue.
        if (float(j) >= threshold) {
            ApplyDue(counter);
        }
        int32_t sample = 0;
        // With bit 7 of NR52 clear the output is zero and the channels' clocks stand still.
        if ((R(NR52).value & 0x80) != 0) {
            if (R(NR50).changed) {
                R(NR50).changed = 0;
                e.right = R(NR50).value & 7;
            }
            // All three channels are computed even when NR51 does not route them, so their clocks,
            // envelopes and sweeps go on while they are muted.
            const int32_t s1 = SquareSample(0);
            const int32_t s2 = SquareSample(1);
            const int32_t noise = NoiseSample();
            const uint8_t route = R(NR51).value;
            const int32_t mixed = ((route & 8) != 0 ? noise : 0) + ((route & 1) != 0 ? s1 : 0) + ((route & 2) != 0 ? s2 : 0);
            // Scaled to fit 16 bits: both squares at 30720 and the noise at 24575 add up to 86015,
            // which gives 2687 after the shift and 21496 at volume 7.
            sample = (mixed >> 5) * (e.right + 1);
        }
        output[j] = int16_t(sample);
        counter++;
        threshold += e.write_step;
    }
    return count;
}

// ---- The driver's channels and scripts ----

namespace {

// One script channel. GbDrv_StartCry clears it as a whole, and the commands in its script then
// fill it. Channels n and n + 4 share the hardware channel n & 3.
struct GbDrvChannel {
    uint8_t flags1;  // bit 0 on, 2 loop running, 3 raw notes, 5 cry mode
    uint8_t flags2;  // bit 0 vibrato, 2 duty pattern, 4 pitch offset
    uint8_t flags3;  // bit 0 vibrato half-cycle
    // Segmented address of the next script byte; ReadScript moves it on after each byte.
    uint32_t address;
    uint8_t note_flags;  // 0 duty, 1 frequency, 3 sweep, 4 new note, 5 rest, 6 vibrato
    uint8_t duty;
    uint8_t envelope;
    uint16_t frequency;
    uint8_t octave;
    // The high nibble is added to the octave, the low nibble to the pitch.
    uint8_t transposition;
    uint8_t duration;
    // The part of a frame left over from the last note, in 1/256; SetDuration adds it to the next
    // one.
    uint8_t fraction;
    uint8_t loop_counter;
    uint16_t tempo;
    uint8_t routing;
    uint8_t duty_pattern;
    uint8_t vibrato_counter;
    uint8_t vibrato_delay;
    uint8_t vibrato_extent;
    // The low nibble counts frames down to the next vibrato step, and the high nibble is what it
    // is reloaded with.
    uint8_t vibrato_rate;
    uint16_t pitch_offset;
    uint8_t multiplier;
};

// The frame_ fields are a working copy for the channel being processed, so effects can bend them
// without changing the channel's own values. saved_master holds the volume from before a cry, 0
// meaning none is saved.
struct Driver {
    bool running;
    uint8_t frame_duty;
    uint8_t frame_envelope;
    uint16_t frame_frequency;
    uint8_t sweep;
    uint8_t master;
    uint8_t routing;
    uint8_t saved_master;
    uint8_t cry_active;
    uint8_t master_lock;
    GbDrvChannel channels[8];
};
Driver g_drv;

bool Stereo() {
    return (gGbSoundOption & 0x20) != 0;
}

// The table holds four mono masks followed by four stereo masks; both groups of channels use the
// same four.
uint8_t RoutingFor(int32_t channel) {
    return gGbRoutingTables[(Stereo() ? 4 : 0) + (channel & 3)];
}

// The script byte at the channel's address; false (and the channel ended) when it does not resolve.
bool ReadScript(int32_t n, uint8_t* out);

void EndChannel(int32_t n) {
    GbDrvChannel& c = g_drv.channels[n];
    const bool cry = (c.flags1 & 0x20) != 0;
    const bool music_hidden = n < 4 && (g_drv.channels[4].flags1 & 1) != 0;
    // Channel 4 ending marks the end of the cry: the volume from before it comes back, and
    // saved_master goes to 0 so that the next cry saves it anew.
    if (!music_hidden && n == 4) {
        if (cry) {
            g_drv.channels[5].pitch_offset = 0;
            g_drv.channels[7].pitch_offset = 0;
            g_drv.master = g_drv.saved_master;
            g_drv.saved_master = 0;
            g_drv.cry_active = 0;
        }
        GbSnd_QueueWrite(NR10, 0, 0);
    }
    c.flags1 &= uint8_t(~1u);
    // The rest flag makes WriteRegisters silence the hardware channel in this same frame. Without
    // it the last note would sound on, as an ended channel is skipped from the next frame.
    c.note_flags |= 0x20;
}

bool ReadScript(int32_t n, uint8_t* out) {
    GbDrvChannel& c = g_drv.channels[n];
    const uint64_t p = Seg_ToPointer(c.address);
    // A result below 4 GiB counts as an address that did not resolve; the channel ends instead of
    // reading from it.
    if (p < 0x100000000ull) {
        EndChannel(n);
        return false;
    }
    *out = *reinterpret_cast<const uint8_t*>(p);
    c.address++;
    return true;
}

void SetDuration(GbDrvChannel& c, uint32_t length) {
    // Tempo 0x100 is one frame per unit. At tempo 0x120 a length of 5 gives 1440: 5 frames with
    // 160 left over; the next gives 1600: 6 frames with 64 left over. The length times the
    // multiplier is cut to 8 bits first.
    const uint32_t v = uint32_t(uint8_t(length * c.multiplier)) * c.tempo + c.fraction;
    c.duration = uint8_t(v >> 8);
    c.fraction = uint8_t(v);
}

// Group tempo changes (0xDA, 0xE9): every channel of the channel's group.
void SetGroupTempo(int32_t n, uint16_t tempo) {
    const int32_t first = n < 4 ? 0 : 4;
    for (int32_t i = first; i < first + 4; i++) {
        g_drv.channels[i].tempo = tempo;
        // Clearing the leftovers starts all four channels on the new tempo from the same fraction,
        // so they stay in step.
        g_drv.channels[i].fraction = 0;
    }
}

// Runs one command; false when the channel ended while reading its arguments.
bool RunCommand(int32_t n, uint8_t op) {
    GbDrvChannel& c = g_drv.channels[n];
    uint8_t a = 0;
    uint8_t b = 0;
    auto arg = [&](uint8_t* v) { return ReadScript(n, v); };
    // ReadEvents passes only bytes from 0xD0 up, so this covers 0xD0 to 0xD7, whose low three bits
    // are the octave.
    if (op <= 0xD7) {
        c.octave = op & 7;
        return true;
    }
    switch (op) {
        case 0xD8:
            if (!arg(&a)) return false;
            c.multiplier = a;
            // The noise channel's command has no envelope byte; reading one would shift the rest
            // of its script.
            if ((n & 3) != 3) {
                if (!arg(&b)) return false;
                c.envelope = b;
            }
            return true;
        case 0xD9:
            if (!arg(&a)) return false;
            c.transposition = a;
            return true;
        case 0xDA:
            if (!arg(&a) || !arg(&b)) return false;
            SetGroupTempo(n, uint16_t(a << 8 | b));
            return true;
        case 0xDB:
            if (!arg(&a)) return false;
            c.duty = uint8_t(a << 6);
            return true;
        case 0xDC:
            if (!arg(&a)) return false;
            c.envelope = a;
            return true;
        case 0xDD:
            if (!arg(&a)) return false;
            g_drv.sweep = a;
            c.note_flags |= 0x08;
            return true;
        case 0xDE:
            if (!arg(&a)) return false;
            // Rotated back by one step because ApplyEffects rotates forward before use, in this
            // same frame. An argument of 0x1B is stored as 0xC6 and then gives the duties 0, 1, 2,
            // 3 on successive frames.
            c.duty_pattern = uint8_t(a >> 2 | a << 6);
            c.duty = c.duty_pattern & 0xC0;
            c.flags2 |= 0x04;
            return true;
        case 0xDF: c.flags1 ^= 0x08; return true;
        case 0xE1:
            if (!arg(&a) || !arg(&b)) return false;
            c.flags2 |= 0x01;
            c.flags3 &= uint8_t(~1u);
            c.vibrato_counter = c.vibrato_delay = a;
            c.vibrato_extent = uint8_t((b & 0x10) | (b >> 5));
            // Both nibbles get the same count: with 3 the vibrato waits three frames and steps on
            // the fourth.
            c.vibrato_rate = uint8_t((b << 4) | (b & 15));
            return true;
        case 0xE4:
            if (!arg(&a)) return false;
            c.routing = uint8_t(RoutingFor(n) & a);
            return true;
        case 0xE5:
            if (!arg(&a)) return false;
            if (g_drv.master_lock == 0) {
                g_drv.master = a;
            }
            return true;
        case 0xE6:
            if (!arg(&a) || !arg(&b)) return false;
            c.pitch_offset = uint16_t(a << 8 | b);
            c.flags2 |= 0x10;
            return true;
        case 0xE9:
            if (!arg(&a)) return false;
            SetGroupTempo(n, uint16_t(c.tempo + int8_t(a)));
            return true;
        case 0xEC: g_drv.cry_active = 1; return true;
        case 0xED: g_drv.cry_active = 0; return true;
        case 0xEF:
            if (!arg(&a)) return false;
            if (Stereo()) {
                c.routing = uint8_t(gGbRoutingTables[4 + (n & 3)] & a);
            }
            return true;
        case 0xFD: {
            // The jump distance counts back from the count byte, not from the command. A count of
            // 3 sets the counter to 2 and jumps, jumps again at 1 and goes on at 0, so the part
            // plays three times; 0 repeats forever. There is one counter per channel, so counted
            // loops cannot be nested.
            const uint32_t count_at = c.address;
            uint8_t count = 0;
            uint8_t back = 0;
            if (!arg(&count) || !arg(&back)) return false;
            if (count == 0) {
                c.address = count_at - back;
            } else if ((c.flags1 & 4) == 0) {
                if (count > 1) {
                    c.flags1 |= 4;
                    c.loop_counter = uint8_t(count - 1);
                    c.address = count_at - back;
                }
            } else if (--c.loop_counter == 0) {
                c.flags1 &= uint8_t(~4u);
            } else {
                c.address = count_at - back;
            }
            return true;
        }
        // Commands without effect that still take their byte.
        case 0xE2:
        case 0xE3:
        case 0xE7:
        case 0xE8:
        case 0xF0:
        case 0xFA: return arg(&a);
        // Other command bytes do nothing and take no argument.
        default: return true;
    }
}

// Reads events until one takes time (a note or a rest) or the script ends.
void ReadEvents(int32_t n) {
    GbDrvChannel& c = g_drv.channels[n];
    // The limit ends the frame's reading for a script that loops without a note; the channel stays
    // on and goes on from there at the next frame.
    for (int guard = 0; guard < 4096; guard++) {
        uint8_t b = 0;
        if (!ReadScript(n, &b)) {
            return;
        }
        if (b == 0xFF) {
            EndChannel(n);
            return;
        }
        if (b >= 0xD0) {
            if (!RunCommand(n, b)) {
                return;
            }
            continue;
        }
        // Cry mode and raw notes share one layout: length, envelope, low frequency byte and,
        // except on the noise channel, the high byte. The length byte is taken whole plus 1, not
        // as a nibble.
        if ((c.flags1 & 0x28) != 0) {
            uint8_t env = 0;
            uint8_t lo = 0;
            uint8_t hi = 0;
            if (!ReadScript(n, &env) || !ReadScript(n, &lo)) {
                return;
            }
            if ((n & 3) != 3 && !ReadScript(n, &hi)) {
                return;
            }
            SetDuration(c, uint32_t(b) + 1);
            c.envelope = env;
            c.frequency = uint16_t(hi << 8 | lo);
            c.note_flags |= 0x10;
            return;
        }
        // A packed note: 0x53 is pitch 5 for 4 units, and pitch 0 is a rest.
        SetDuration(c, (b & 15u) + 1);
        const int32_t pitch = b >> 4;
        if (pitch == 0) {
            c.note_flags |= 0x20;
            return;
        }
        const int32_t o = (c.transposition >> 4) + c.octave;
        const int32_t shift = o >= 7 ? 0 : 7 - o;
        const int16_t value = int16_t(gGbPitchTable[((c.transposition & 15) + pitch) & 31]);
        // The table entry is a signed distance below 2048 that halves with each shift. An entry of
        // -2000 with o = 4 is shifted by 3 to -250, which gives 1798.
        c.frequency = uint16_t(((value >> shift) + 2048) & 0x7FF);
        c.note_flags |= 0x10;
        return;
    }
}

// Applies the duty pattern, then the pitch offset, then the vibrato to the frame's working copy.
// The channel keeps its own frequency, so the offset does not add up from frame to frame.
void ApplyEffects(int32_t n) {
    GbDrvChannel& c = g_drv.channels[n];
    Driver& d = g_drv;
    if ((c.flags2 & 0x04) != 0) {
        c.duty_pattern = uint8_t(c.duty_pattern << 2 | c.duty_pattern >> 6);
        d.frame_duty = c.duty_pattern & 0xC0;
        c.note_flags |= 0x01;
    }
    if ((c.flags2 & 0x10) != 0) {
        d.frame_frequency = uint16_t(d.frame_frequency + c.pitch_offset);
    }
    if ((c.flags2 & 0x01) != 0) {
        if (c.vibrato_counter != 0) {
            c.vibrato_counter--;
            return;
        }
        if (c.vibrato_extent == 0) {
            return;
        }
        if ((c.vibrato_rate & 15) != 0) {
            // Returns without the vibrato flag, so between two steps the registers keep the
            // frequency written at the last one.
            c.vibrato_rate--;
            return;
        }
        c.vibrato_rate = uint8_t((c.vibrato_rate & 0xF0) | (c.vibrato_rate >> 4));
        c.flags3 ^= 1;
        // The vibrato moves only the low byte of the frequency.
        int32_t lo = d.frame_frequency & 0xFF;
        lo = (c.flags3 & 1) != 0 ? lo + (c.vibrato_extent >> 4) : lo - (c.vibrato_extent & 15);
        lo = lo < 0 ? 0 : lo > 255 ? 255 : lo;
        d.frame_frequency = uint16_t((d.frame_frequency & 0xFF00) | lo);
        c.note_flags |= 0x40;
    }
}

// A rest of the channel whose registers start at base: its NR52 status bit cleared through the
// mask, then {0, 0, 0x08, 0, 0x80} from base on.
void QueueRest(uint32_t base, uint8_t mask) {
    // Starts from the shadow, as the applied NR52 would miss bits changed by writes still in the
    // queue.
    GbSnd_QueueWrite(NR52, uint8_t(GbSnd_ReadShadow(NR52) & mask), 0);
    static const uint8_t kRest[5] = {0, 0, 0x08, 0, 0x80};
    for (uint32_t i = 0; i < 5; i++) {
        GbSnd_QueueWrite(base + i, kRest[i], 0);
    }
}

// A new note of a square whose registers start at base (NRx1 to NRx4 follow it).
void QueueSquareNote(uint32_t base, uint8_t lo, uint8_t hi) {
    const Driver& d = g_drv;
    GbSnd_QueueWrite(base + 1, uint8_t(d.frame_duty | 0x3F), 0);
    GbSnd_QueueWrite(base + 2, d.frame_envelope, 0);
    GbSnd_QueueWrite(base + 3, lo, 0);
    // The added bit 7 is what makes SquareSample start the note; the writes before it have to come
    // first so that the note starts with its own duty and envelope.
    GbSnd_QueueWrite(base + 4, uint8_t(hi | 0x80), 0);
}

void QueueDuty(uint32_t reg) {
    // Only the top two bits are the duty; the lower six hold the length and are kept.
    GbSnd_QueueWrite(reg, uint8_t((GbSnd_ReadShadow(reg) & 0x3F) | g_drv.frame_duty), 0);
}

// Turns the channel's flags for this frame into register writes. A rest wins over a new note, and
// a new note over a change of duty or frequency, because each of the first two writes the whole
// channel.
void WriteRegisters(int32_t n) {
    GbDrvChannel& c = g_drv.channels[n];
    const Driver& d = g_drv;
    const uint8_t lo = uint8_t(d.frame_frequency);
    const uint8_t hi = uint8_t(d.frame_frequency >> 8);
    const uint8_t f = c.note_flags;
    switch (n & 3) {
        case 0:
            if ((f & 0x08) != 0) {
                GbSnd_QueueWrite(NR10, d.sweep, 0);
            }
            if ((f & 0x20) != 0) {
                QueueRest(NR10, 0x8E);
            } else if ((f & 0x10) != 0) {
                QueueSquareNote(NR10, lo, hi);
            } else {
                if ((f & 0x02) != 0) {
                    GbSnd_QueueWrite(NR13, lo, 0);
                    GbSnd_QueueWrite(NR14, hi, 0);
                }
                if ((f & 0x01) != 0) {
                    QueueDuty(NR11);
                }
            }
            break;
        case 1:
            if ((f & 0x20) != 0) {
                QueueRest(NR20, 0x8D);
            } else if ((f & 0x10) != 0) {
                QueueSquareNote(NR20, lo, hi);
            } else if ((f & 0x40) != 0) {
                QueueDuty(NR21);
                GbSnd_QueueWrite(NR23, lo, 0);
            } else if ((f & 0x01) != 0) {
                QueueDuty(NR21);
            }
            break;
        case 3:
            if ((f & 0x20) != 0) {
                QueueRest(NR40, 0x87);
            } else if ((f & 0x10) != 0) {
                GbSnd_QueueWrite(NR41, 0x3F, 0);
                GbSnd_QueueWrite(NR42, d.frame_envelope, 0);
                // On the noise channel the low frequency byte is the NR43 value that picks the
                // waveform in NoiseSample.
                GbSnd_QueueWrite(NR43, lo, 0);
                GbSnd_QueueWrite(NR44, 0x80, 0);
            }
            break;
        default: break;  // the wave channel is never written
    }
}

} // namespace

// ---- The driver's frame and entry points ----

void GbDrv_UpdateFrame() {
    Driver& d = g_drv;
    if (!d.running) {
        return;
    }
    d.routing = 0;
    for (int32_t n = 0; n < 8; n++) {
        GbDrvChannel& c = d.channels[n];
        if ((c.flags1 & 1) == 0) {
            continue;
        }
        // A duration of 0 or 1 means the note is over, so a channel that was just cleared reads
        // its first event on its first frame.
        if (c.duration > 1) {
            c.duration--;
        } else {
            c.vibrato_counter = c.vibrato_delay;
            ReadEvents(n);
        }
        d.frame_duty = c.duty;
        d.frame_envelope = c.envelope;
        d.frame_frequency = c.frequency;
        ApplyEffects(n);
        bool write = true;
        if (n < 4) {
            if ((d.channels[4].flags1 & 1) != 0) {
                // While channel 4 is on, the music scripts run on without being heard, so the
                // music returns at the right place and not where it was cut off.
                write = false;
            } else if (d.cry_active) {
                for (int32_t k = 4; k < 8; k++) {
                    if ((d.channels[k].flags1 & 1) != 0) {
                        // The cry goes on without channel 4 here, so the music channels are
                        // silenced actively rather than just not written.
                        c.note_flags |= 0x20;
                        break;
                    }
                }
            }
        }
        if (write) {
            WriteRegisters(n);
            // Channels that were not written add nothing to NR51, so hidden music does not route
            // its output.
            d.routing |= c.routing;
        }
        // The flags describe one frame only; a new-note flag kept longer would restart the note on
        // each frame.
        c.note_flags = 0;
    }
    GbSnd_QueueWrite(NR50, d.master, 0);
    GbSnd_QueueWrite(NR51, d.routing, 0);
}

void GbDrv_Update() {
    GbDrv_UpdateFrame();
}

void GbDrv_UpdateFrames(int32_t count) {
    for (int32_t i = 0; i < count; i++) {
        GbDrv_UpdateFrame();
    }
}

void GbDrv_Reset() {
    Driver& d = g_drv;
    d.running = false;
    static const uint8_t kSilence[20] = {0, 0, 0x08, 0, 0x80, 0, 0, 0x08, 0, 0x80,
                                         0, 0, 0x08, 0, 0x80, 0, 0, 0x08, 0, 0x80};
    for (uint32_t i = 0; i < 20; i++) {
        // Twenty writes cover NR10 to NR44, four channels of five registers; the 0x08 in each
        // envelope register is what switches a channel off.
        GbSnd_QueueWrite(NR10 + i, kSilence[i], 0);
    }
    GbSnd_QueueWrite(NR50, 0, 0);
    GbSnd_QueueWrite(NR51, 0, 0);
    GbSnd_QueueWrite(NR52, 0x80, 0);
    // Clears all channels, running included, so the volume and the running flag have to be set
    // after it.
    d = Driver{};
    d.master = 0x77;
    d.running = true;
}

void GbDrv_Init() {
    GbDrv_Reset();
}

// Stops the scripts only: frames queue nothing more, but a note that has already started sounds on
// in the emulation.
void GbDrv_Pause() {
    g_drv.running = false;
}

void GbDrv_Resume() {
    g_drv.running = true;
}

// One bit per channel that is on: a cry on channels 4, 5 and 7 gives 0xB0. Always 0 with the audio
// disabled.
int32_t GbDrv_GetStatus() {
    if (!port_audio_enabled()) {
        return 0;
    }
    int32_t status = 0;
    for (int32_t n = 0; n < 8; n++) {
        status |= (g_drv.channels[n].flags1 & 1) << n;
    }
    return status;
}

void GbDrv_StartCry(int32_t header, int32_t pitch_offset, int32_t length) {
    Driver& d = g_drv;
    // The driver stays paused while the channels are rewritten and runs again at the end, even if
    // it was paused before the call.
    GbDrv_Pause();
    GbSnd_QueueWrite(NR52, 0x8F, 0);
    const uint64_t at = header >= 0 && header < 256 ? Seg_ToPointer(gGbCryHeaders[header]) : 0;
    if (at >= 0x100000000ull) {
        const uint8_t* entries = reinterpret_cast<const uint8_t*>(at);
        // The top two bits of the first byte are the number of entries less 1, and the low three
        // bits of each entry its channel: 0x84 means three entries, the first for channel 4.
        // Entries are 8 bytes, with a big-endian script address in the last four.
        const int32_t count = (entries[0] >> 6) + 1;
        for (int32_t i = 0; i < count; i++) {
            const uint8_t* e = entries + 8 * i;
            const int32_t k = e[0] & 7;
            GbDrvChannel& c = d.channels[k];
            c.flags1 &= uint8_t(~1u);
            c = GbDrvChannel{};
            c.tempo = 0x100;
            c.multiplier = 1;
            c.address = uint32_t(e[4]) << 24 | uint32_t(e[5]) << 16 | uint32_t(e[6]) << 8 | e[7];
            c.pitch_offset = uint16_t(pitch_offset);
            c.flags2 |= 0x10;
            if ((k & 3) != 3) {
                // The length is used as the tempo, so a larger value stretches the cry. The noise
                // channel keeps 0x100 and its script's own timing.
                c.tempo = uint16_t(length);
            }
            c.routing = RoutingFor(k);
            c.flags1 |= 0x21;
        }
    }
    // Saved only when nothing is saved yet. A cry that starts during another would otherwise store
    // the raised 0x77 as the volume to return to.
    if (d.saved_master == 0) {
        d.saved_master = d.master;
        d.master = 0x77;
    }
    d.cry_active = 1;
    GbDrv_Resume();
}

void GbDrv_PlayCry(int32_t cry) {
    if (cry < 0 || cry >= int32_t(sizeof gGbCryTable / 6)) {
        return;
    }
    const uint8_t* row = gGbCryTable + 6 * cry;
    // Rows are 6 bytes: the header index in byte 0, a signed big-endian pitch offset in bytes 2-3
    // and an unsigned length in bytes 4-5. A cry number outside the table plays nothing.
    const int16_t pitch = int16_t(uint16_t(row[2] << 8 | row[3]));
    const int32_t length = int32_t(uint16_t(row[4] << 8 | row[5]));
    GbDrv_StartCry(row[0], pitch, length);
}

void GbCry_DriverTick() {
    GbDrv_Update();
}

// Points into the live channel, so a test can set the flags as well as read them; the number wraps
// at 8.
uint8_t* sound_gb_channel_flags_for_tests(int32_t n) {
    return &g_drv.channels[n & 7].flags1;
}

// This also drops the work area, so GbSnd_Render returns 0 until GbSnd_Init is called again.
void sound_gb_reset_for_tests() {
    g_drv = Driver{};
    g_snd = Emulation{};
}

// Reverb units and filters: creating and changing a unit from its settings record, the ring
// positions of every update, the read and write phases that the synthesis runs around a unit's
// voices (ring loads and saves, decay, cross-feed, second tap, mix unit, filters), and the filter
// buffers of channels and units.
//
// A unit whose ring could not be allocated is never run (the synthesis skips it).
#include <algorithm>
#include <cstring>

#include "game_link.h"
#include "sound/driver.h"
#include "sound/engine.h"

namespace {


// These DMEM buses lie 0x1A0 bytes apart, room for 208 16-bit samples each: 0x3D0 + 0x1A0 = 0x570,
// 0xC70 + 0x1A0 = 0xE10. Code below relies on left and right being neighbours, since one command
// of 0x340 bytes starting at the left bus covers both sides. Moving one constant means moving its
// partner.
constexpr uint32_t kHalfRate = 0x3D0;
constexpr uint32_t kRight = 0x570;
constexpr uint32_t kCross = 0x710;
constexpr uint32_t kDryLeft = 0x930;
constexpr uint32_t kWetLeft = 0xC70;
constexpr uint32_t kWetRight = 0xE10;

inline Acmd* Put(Acmd* cmd, uint32_t w0, uint32_t w1) {
    cmd->w0 = w0;
    cmd->w1 = w1;
    return cmd + 1;
}

// A host pointer may not fit the 32-bit w1, so the word holds whatever acmd_bind_host_address
// returns for this command slot.
inline Acmd* PutAddress(Acmd* cmd, uint32_t w0, const void* address) {
    cmd->w0 = w0;
    cmd->w1 = acmd_bind_host_address(cmd, address, 0);
    return cmd + 1;
}

// The length goes out in 16-byte blocks in bits 16 to 23, so 0x1A0 bytes become 0x1A. A remainder
// below 16 bytes is dropped, and a length under 16 emits no command at all. Callers with odd
// lengths have to round first.
inline Acmd* Load(Acmd* cmd, uint32_t dmem, uint32_t bytes, const void* source) {
    return bytes / 16 == 0 ? cmd : PutAddress(cmd, 0x14000000u | ((bytes / 16) & 0xFF) << 16 | dmem, source);
}

inline Acmd* Save(Acmd* cmd, uint32_t dmem, uint32_t bytes, void* destination) {
    return bytes / 16 == 0 ? cmd : PutAddress(cmd, 0x15000000u | ((bytes / 16) & 0xFF) << 16 | dmem, destination);
}

inline Acmd* Move(Acmd* cmd, uint32_t from, uint32_t to, uint32_t bytes) {
    return Put(cmd, 0x0A000000u | from, to << 16 | (bytes & 0xFFFF));
}

// count16 counts blocks of 16 bytes: 0x1A covers one bus and 0x34 covers a left and right pair.
// The gain is a signed 16-bit fraction of 0x8000, and the scaled input is added to what the output
// already holds.
inline Acmd* Mix(Acmd* cmd, uint32_t count16, uint32_t gain, uint32_t in, uint32_t out) {
    return Put(cmd, 0x0C000000u | (count16 & 0xFF) << 16 | (gain & 0xFFFF), in << 16 | out);
}

// Returns null for an index outside either the configured count or the three slots tested here, so
// -1 (no mix unit) also gives null.
ReverbUnit* Unit(int32_t unit) {
    SoundEngineState& s = gSoundEngine;
    return unit >= 0 && unit < s.reverb_count && unit < 3 ? &s.reverbs[unit] : nullptr;
}

void Filter_LoadLowPass(int16_t* buffer, int32_t row) {
    std::memcpy(buffer, &gAudioLowPassTable[8 * row], 16);
}

// The three pointers are taken by reference so one body serves both sides. The active pointer
// alone decides whether Reverb_Filter runs a side; the buffer pointer survives switching off, so
// switching on again reuses the memory instead of taking more from the pool.
void SetFilter(ReverbUnit& r, bool left, int32_t value, bool creating) {
    SoundEngineState& s = gSoundEngine;
    int16_t*& active = left ? r.filter_left : r.filter_right;
    int16_t*& buffer = left ? r.filter_buffer_left : r.filter_buffer_right;
    int16_t*& state = left ? r.filter_state_left : r.filter_state_right;
    if (value == 0) {
        active = nullptr;
        if (creating) {
            buffer = nullptr;
        }
        return;
    }
    if (creating || buffer == nullptr) {
        state = static_cast<int16_t*>(AudioPool_AllocZeroed(&s.misc_pool, 64));
        buffer = static_cast<int16_t*>(AudioPool_AllocZeroed(&s.misc_pool, 16));
    }
    // Rows 1 to 15 are accepted. A bad row or a failed allocation leaves the side unfiltered,
    // because active stays null.
    if (buffer == nullptr || state == nullptr || value < 0 || value > 15) {
        active = nullptr;
        return;
    }
    Filter_LoadLowPass(buffer, value);
    active = buffer;
}

// The value counts blocks of 64 samples at full rate, with a minimum of 4 blocks. The stored
// window is in ring samples: a value of 48 at rate 2 gives 48 * 64 / 2 = 1536. The downsample rate
// must already be set when this runs.
void SetWindow(ReverbUnit& r, int32_t value, bool creating) {
    SoundEngineState& s = gSoundEngine;
    const int32_t units = std::max(value, 4);
    const int32_t rate = std::max<int32_t>(r.downsample_rate, 1);
    // The ring keeps the size it was created with, so a later change may shrink the window but is
    // ignored when it asks for more than the capacity.
    if (!creating && units / rate > r.capacity) {
        return;
    }
    const int32_t w = std::max(units * 64, 256);
    r.window = uint16_t(w / rate);
    // After shrinking, a position beyond the new end would address samples outside the window, so
    // both restart at 0. A position equal to the window may stay: Lengths then puts the whole item
    // at the start of the ring.
    if (!creating && (r.window < r.next_position || r.window < r.second_position)) {
        r.next_position = 0;
        r.second_position = 0;
    }
    if (r.downsample_rate != 1 || r.pitch_effect) {
        // 0x8000 stands for one input sample per output sample, so rate 2 gives 0x4000: two output
        // samples for each ring sample.
        r.resample_pitch = uint16_t(0x8000 / rate);
        // A null read_state_left marks the four resampler states as not yet allocated, which keeps
        // repeated window changes from allocating them again.
        if (r.read_state_left == nullptr) {
            r.read_state_left = static_cast<int16_t*>(AudioPool_AllocZeroed(&s.misc_pool, 32));
            r.read_state_right = static_cast<int16_t*>(AudioPool_AllocZeroed(&s.misc_pool, 32));
            r.write_state_left = static_cast<int16_t*>(AudioPool_AllocZeroed(&s.misc_pool, 32));
            r.write_state_right = static_cast<int16_t*>(AudioPool_AllocZeroed(&s.misc_pool, 32));
            if (r.write_state_right == nullptr) {
                r.read_state_left = nullptr;
                r.downsample_rate = 1;
            }
        }
    }
}

// With creating set, the unit is wiped and gets fresh memory from misc_pool. Otherwise the
// settings are applied to the existing ring, and a window that exceeds its capacity rejects the
// whole record before anything is changed.
void Reverb_Init(int32_t unit, const ReverbSettings& st, bool creating) {
    SoundEngineState& s = gSoundEngine;
    ReverbUnit* rp = Unit(unit);
    if (rp == nullptr) {
        return;
    }
    ReverbUnit& r = *rp;
    const int32_t rate = std::max<int32_t>(st.downsample_rate, 1);
    if (creating) {
        std::memset(&r, 0, sizeof r);
        r.capacity = uint8_t(st.window / rate);
        r.read_state_left = nullptr;
    } else if (st.window / rate > r.capacity) {
        return;
    }
    r.downsample_rate = uint8_t(rate);
    r.pitch_effect = 0;
    r.pitch_delta = 0;
    r.read_fraction = 0;
    r.write_fraction = 0;
    SetWindow(r, st.window, creating);
    r.decay_ratio = st.decay_ratio;
    r.volume = st.volume;
    // Stored in samples, from blocks of 64: a setting of 10 becomes 640. Zero turns the second tap
    // off.
    r.second_delay = uint16_t(st.second_delay * 64);
    r.second_gain = st.second_gain;
    r.leak_rtl = st.leak_rtl;
    r.leak_ltr = st.leak_ltr;
    r.mix_unit = st.mix_unit;
    r.mix_gain = st.mix_gain;
    r.in_use = 8;
    if (creating) {
        // Two bytes per sample, rounded up to a multiple of 16 because loads and saves move whole
        // 16-byte blocks.
        const uint32_t bytes = (uint32_t(r.window) * 2 + 15) & ~15u;
        r.ring_left = static_cast<int16_t*>(AudioPool_AllocZeroedExternalFirst(&s.misc_pool, bytes));
        r.ring_right = static_cast<int16_t*>(AudioPool_AllocZeroedExternalFirst(&s.misc_pool, bytes));
        // Both sides are needed, so ring_left is cleared when the right one fails. Other code then
        // has to test only ring_left.
        if (r.ring_right == nullptr) {
            r.ring_left = nullptr;
        }
        // This flag goes into the resample and filter commands to start them from fresh state.
        // Reverb_SaveRing clears it, after which they continue from their saved state.
        r.resample_flags = 1;
        r.next_position = 0;
        r.second_position = 0;
        r.frames_to_ignore = 2;
        r.current_frame = 0;
    }
    // The ring is also described as a looping sample of window samples, rebuilt on every change
    // because the window may differ. The record points at the loop and the sample at the record,
    // all inside this unit, so a unit must not be copied or moved in memory.
    r.ring_loop = SampleLoop{0, r.window, 1, r.window, {}};
    // The byte length starts at bit 8: a window of 1536 samples stores 3072 there.
    r.ring_record.bits = 4u << 1 | (uint32_t(r.window) * 2) << 8;
    r.ring_record.address = reinterpret_cast<uint64_t>(r.ring_left);
    r.ring_record.loop = &r.ring_loop;
    r.ring_record.book = nullptr;
    r.ring_sample = PitchedSample{&r.ring_record, 1.0f};
    SetFilter(r, true, st.left_filter, creating);
    SetFilter(r, false, st.right_filter, creating);
}

// Finds a pitch p (16-bit) with (fraction + p x twice) >> 16 equal to want, starting from guess;
// the fraction becomes the low 16 bits of the sum.
uint16_t FitPitch(uint16_t& fraction, int32_t want, int32_t twice, int32_t guess) {
    auto reached = [&](int32_t p) { return int32_t((uint32_t(fraction) + uint32_t(p) * uint32_t(twice)) >> 16); };
    int32_t p = guess;
    if (twice > 0 && reached(p) != want) {
        // The division rounds down and can land one short, which the loops below correct. With
        // fraction 0, want 163 and twice 320 it gives 33382, and 33382 * 320 reaches only 162. One
        // step up, 33383 * 320 = 10682560 reaches 163 and leaves a fraction of 192 for the next
        // update.
        p = (want * 65536 - fraction) / twice;
        for (int guard = 0; guard < 65536 && reached(p) > want; guard++) {
            p--;
        }
        for (int guard = 0; guard < 65536 && reached(p) < want; guard++) {
            p++;
        }
    }
    fraction = uint16_t(uint32_t(fraction) + uint32_t(p) * uint32_t(twice));
    return uint16_t(p);
}

// Splits g samples at the ring's end. The start is in samples, but both lengths are in bytes and
// add up to 2 * g. With window 1536, start 1440 and g 160, 64 samples run over: 192 bytes before
// the wrap and 128 after it. Ending exactly on the window gives after = 0.
void Lengths(const ReverbUnit& r, int32_t start, int32_t g, ReverbRingItem& item) {
    item.start = uint32_t(start);
    const int32_t over = g + start - r.window;
    if (over < 0) {
        item.before = uint16_t(2 * g);
        item.after = 0;
    } else {
        item.before = uint16_t(2 * (g - over));
        item.after = uint16_t(2 * over);
    }
}

Acmd* LoadItem(Acmd* cmd, const ReverbUnit& r, const ReverbRingItem& item, uint32_t left, uint32_t right) {
    cmd = Load(cmd, left, item.before, r.ring_left + item.start);
    cmd = Load(cmd, right, item.before, r.ring_right + item.start);
    if (item.after != 0) {
        // The wrapped part comes from the ring's first sample and lands directly behind the first
        // part, so the bus holds one unbroken run.
        cmd = Load(cmd, left + item.before, item.after, r.ring_left);
        cmd = Load(cmd, right + item.before, item.after, r.ring_right);
    }
    return cmd;
}

Acmd* SaveItem(Acmd* cmd, const ReverbUnit& r, const ReverbRingItem& item, uint32_t left, uint32_t right) {
    cmd = Save(cmd, left, item.before, r.ring_left + item.start);
    cmd = Save(cmd, right, item.before, r.ring_right + item.start);
    if (item.after != 0) {
        cmd = Save(cmd, left + item.before, item.after, r.ring_left);
        cmd = Save(cmd, right + item.before, item.after, r.ring_right);
    }
    return cmd;
}

// The unit's ring at its own positions into the wet buses; the second tap the same from its own
// positions; another unit's ring (a mix unit) into 0x3D0 and 0x570; and the saves back.
Acmd* Reverb_LoadRing(Acmd* cmd, const ReverbUnit& r, const ReverbRingItem& item) {
    return LoadItem(cmd, r, item, kWetLeft, kWetRight);
}

Acmd* Reverb_LoadSecondTap(Acmd* cmd, const ReverbUnit& r, const ReverbRingItem& item) {
    return LoadItem(cmd, r, item, kWetLeft, kWetRight);
}

Acmd* Reverb_SaveSecondTap(Acmd* cmd, const ReverbUnit& r, const ReverbRingItem& item) {
    return SaveItem(cmd, r, item, kWetLeft, kWetRight);
}

Acmd* Reverb_LoadMixUnit(Acmd* cmd, const ReverbUnit& other, const ReverbRingItem& item) {
    return LoadItem(cmd, other, item, kHalfRate, kRight);
}

Acmd* Reverb_SaveMixUnit(Acmd* cmd, const ReverbUnit& other, const ReverbRingItem& item) {
    return SaveItem(cmd, other, item, kHalfRate, kRight);
}

// Loads the ring around the item into 0x3D0 / 0x570 and resamples it into the wet buses.
Acmd* LoadResampled(Acmd* cmd, const ReverbUnit& r, const ReverbRingItem& item, uint16_t pitch) {
    // Loads start on a 16-byte boundary, so the start is rounded down and m remembers the extra
    // bytes in front. Start 1500 is byte 3000, which gives m = 8 and at = 2992.
    const uint32_t m = (2 * item.start) % 16;
    const uint32_t at = 2 * item.start - m;
    const uint32_t ring_bytes = uint32_t(r.window) * 2;
    // Fills the whole bus if the ring has that much left, otherwise stops at its end. In a ring of
    // 3072 bytes, a load from 2992 gets 80 bytes.
    const uint32_t first = std::min<uint32_t>(0x1A0, ring_bytes > at ? (ring_bytes - at) & ~15u : 0);
    const uint8_t* left = reinterpret_cast<const uint8_t*>(r.ring_left) + at;
    const uint8_t* right = reinterpret_cast<const uint8_t*>(r.ring_right) + at;
    cmd = Load(cmd, kHalfRate, first, left);
    cmd = Load(cmd, kRight, first, right);
    if (item.after != 0) {
        // Places the wrapped part right after the first load. Continuing the example with 80 ring
        // samples, before is 72, so k = (72 + 8 + 15) rounded down to 80, which is where the first
        // load stopped.
        const uint32_t k = (item.before + m + 15) & ~15u;
        if (k < 0x1A0) {
            cmd = Load(cmd, kHalfRate + k, 0x1A0 - k, r.ring_left);
            cmd = Load(cmd, kRight + k, 0x1A0 - k, r.ring_right);
        }
    }
    const uint32_t bytes = 2u * item.chunk;
    // The input begins m bytes into the bus to skip the samples loaded only for alignment. The
    // output length is the full chunk, whatever the ring's own rate.
    cmd = Put(cmd, 0x08000000u | (kHalfRate + m), kWetLeft << 16 | bytes);
    cmd = PutAddress(cmd, 0x05000000u | uint32_t(r.resample_flags) << 16 | pitch, r.read_state_left);
    cmd = Put(cmd, 0x08000000u | (kRight + m), kWetRight << 16 | bytes);
    return PutAddress(cmd, 0x05000000u | uint32_t(r.resample_flags) << 16 | pitch, r.read_state_right);
}

// A downsampled unit reads at its resample pitch, a pitched one at the item's read pitch.
Acmd* Reverb_LoadRingDownsampled(Acmd* cmd, const ReverbUnit& r, const ReverbRingItem& item) {
    return LoadResampled(cmd, r, item, r.resample_pitch);
}

Acmd* Reverb_LoadRingPitched(Acmd* cmd, const ReverbUnit& r, const ReverbRingItem& item) {
    return LoadResampled(cmd, r, item, item.read_pitch);
}

// Saves n bytes at DMEM a into host memory at t, keeping the bytes of the 16-byte blocks at both
// ends that lie outside [t, t + n).
Acmd* Reverb_SaveRingAligned(Acmd* cmd, uint32_t a, uint32_t n, uint8_t* t) {
    if (n == 0) {
        return cmd;
    }
    uintptr_t start = reinterpret_cast<uintptr_t>(t);
    const uintptr_t end = start + n;
    // The tail is completed first: the block holding the end is loaded at 0x3B0, the data moves to
    // 0x3C0, and the old bytes past the end are appended. A start 8 bytes into a block with n = 20
    // ends at 28, so tail is 12 and n grows to 24.
    if ((end & 15) != 0) {
        const uintptr_t block = end & ~uintptr_t(15);
        const uint32_t tail = uint32_t(end - block);
        cmd = Load(cmd, 0x3B0, 16, reinterpret_cast<void*>(block));
        cmd = Move(cmd, a, 0x3C0, n);
        cmd = Move(cmd, 0x3B0 + tail, 0x3C0 + n, 16 - tail);
        a = 0x3C0;
        n += 16 - tail;
    }
    // The same is done at the front: the old head bytes stay at 0x3B0 and the data moves in behind
    // them. In the example n becomes 32, two whole blocks. Memory is written only by the final
    // save, so both loads see the old contents even when start and end share one block.
    if ((start & 15) != 0) {
        const uintptr_t block = start & ~uintptr_t(15);
        const uint32_t head = uint32_t(start - block);
        cmd = Load(cmd, 0x3B0, 16, reinterpret_cast<void*>(block));
        cmd = Move(cmd, a, 0x3B0 + head, n);
        a = 0x3B0;
        n += head;
        start = block;
    }
    return Save(cmd, a, n, reinterpret_cast<void*>(start));
}

// The wet buses resampled at the item's write pitch, then saved around the ring's wrap.
Acmd* Reverb_SaveRingPitched(Acmd* cmd, const ReverbUnit& r, const ReverbRingItem& item) {
    uint8_t* left = reinterpret_cast<uint8_t*>(r.ring_left);
    uint8_t* right = reinterpret_cast<uint8_t*>(r.ring_right);
    const uint32_t start = 2 * item.start;
    const uint32_t g = item.effect_samples;
    // The sides must go one after the other, as both use 0x3D0 for input and 0x710 for the
    // resampled output. Each side turns chunk bus samples back into the g ring samples that the
    // read consumed.
    for (int side = 0; side < 2; side++) {
        const uint32_t bus = side == 0 ? kWetLeft : kWetRight;
        uint8_t* ring = side == 0 ? left : right;
        cmd = Move(cmd, bus, kHalfRate, 2u * item.chunk);
        cmd = Put(cmd, 0x08000000u | kHalfRate, kCross << 16 | (2 * g));
        cmd = PutAddress(cmd, 0x05000000u | uint32_t(r.resample_flags) << 16 | item.write_pitch,
                         side == 0 ? r.write_state_left : r.write_state_right);
        cmd = Reverb_SaveRingAligned(cmd, kCross, item.before, ring + start);
        cmd = Reverb_SaveRingAligned(cmd, kCross + item.before, item.after, ring);
    }
    return cmd;
}

// Chooses the way back to the ring: resampled for a pitched unit at rate 1, copied directly for a
// plain one, halved repeatedly for a downsampled one. The last way overwrites the wet buses, so
// anything that needs them at full rate has to come earlier.
Acmd* Reverb_SaveRing(Acmd* cmd, ReverbUnit& r, const ReverbRingItem& item) {
    uint8_t* left = reinterpret_cast<uint8_t*>(r.ring_left);
    uint8_t* right = reinterpret_cast<uint8_t*>(r.ring_right);
    const uint32_t start = 2 * item.start;
    if (r.downsample_rate == 1 && r.pitch_effect) {
        cmd = Reverb_SaveRingPitched(cmd, r, item);
    } else if (r.downsample_rate == 1) {
        cmd = SaveItem(cmd, r, item, kWetLeft, kWetRight);
    } else {
        int32_t passes = 0;
        // Each pass halves both buses in place as one run of samples. Rate 4 takes two passes with
        // counts 208 and 104, leaving the right side at 0xC70 + 0x68 = 0xCD8.
        for (int32_t d = r.downsample_rate; d > 1; d >>= 1) {
            cmd = Put(cmd, 0x11000000u | (208u >> passes), kWetLeft << 16 | kWetLeft);
            passes++;
        }
        // The halving keeps both buses side by side: the right one now follows the left one.
        const uint32_t right_at = kWetLeft + (0x1A0u >> passes);
        cmd = Reverb_SaveRingAligned(cmd, kWetLeft, item.before, left + start);
        cmd = Reverb_SaveRingAligned(cmd, kWetLeft + item.before, item.after, left);
        cmd = Reverb_SaveRingAligned(cmd, right_at, item.before, right + start);
        cmd = Reverb_SaveRingAligned(cmd, right_at + item.before, item.after, right);
    }
    // Cleared only after the commands above have been given the old value.
    r.resample_flags = 0;
    return cmd;
}

// The target must run at full rate because its ring is loaded and saved without resampling, and it
// must own a ring.
bool MixUnitUsable(const ReverbUnit& r) {
    const ReverbUnit* other = Unit(r.mix_unit);
    return r.mix_unit != -1 && other != nullptr && other->downsample_rate == 1 && other->ring_left != nullptr;
}

// The target's item for the same update supplies the positions, so Reverb_PrepareRing has to have
// run for that unit too. The wet buses are only read here and still hold this unit's signal
// afterwards.
Acmd* Reverb_MixIntoUnit(Acmd* cmd, const ReverbUnit& r, int32_t update) {
    const ReverbUnit& other = *Unit(r.mix_unit);
    const ReverbRingItem& item = other.items[other.current_frame][update];
    cmd = Reverb_LoadMixUnit(cmd, other, item);
    cmd = Mix(cmd, 0x34, r.mix_gain, kWetLeft, kHalfRate);
    return Reverb_SaveMixUnit(cmd, other, item);
}

// The wet buses through the unit's active filters.
Acmd* Reverb_Filter(Acmd* cmd, const ReverbUnit& r, int32_t chunk) {
    // Each side takes two commands: the first passes the byte count and coefficients, the second
    // filters the bus in place with the saved state. A side without active coefficients is left as
    // it is.
    for (int side = 0; side < 2; side++) {
        int16_t* coefficients = side == 0 ? r.filter_left : r.filter_right;
        if (coefficients == nullptr) {
            continue;
        }
        cmd = PutAddress(cmd, 0x07020000u | uint32_t(2 * chunk), coefficients);
        cmd = PutAddress(cmd, 0x07000000u | uint32_t(r.resample_flags) << 16 | (side == 0 ? kWetLeft : kWetRight),
                         side == 0 ? r.filter_state_left : r.filter_state_right);
    }
    return cmd;
}

} // namespace

// The settings are an array indexed by unit, so it must reach at least that entry.
void Reverb_InitUnit(int32_t unit, const void* settings) {
    if (settings == nullptr) {
        return;
    }
    Reverb_Init(unit, static_cast<const ReverbSettings*>(settings)[unit], true);
}

void Reverb_SetParam(int32_t unit, int32_t kind, uint64_t value) {
    ReverbUnit* r = Unit(unit);
    if (r == nullptr) {
        return;
    }
    switch (kind) {
        case 0:
            if (value != 0) {
                // For this kind the value is a host pointer to a settings record, not a number.
                Reverb_Init(unit, *reinterpret_cast<const ReverbSettings*>(value), false);
            }
            break;
        case 1: SetWindow(*r, int32_t(value), false); break;
        case 2: r->decay_ratio = uint16_t(value); break;
        case 3: r->second_gain = uint16_t(value); break;
        case 4: r->volume = uint16_t(value); break;
        case 5: r->leak_rtl = uint16_t(value); break;
        case 6: r->leak_ltr = uint16_t(value); break;
        case 7:
        case 8: SetFilter(*r, kind == 7, int32_t(int16_t(value)), false); break;
        case 9:
            // The low byte is the signed count of ring samples added per update: 3 takes three
            // more, 0xFD three fewer. Zero switches the effect off.
            r->pitch_effect = value != 0;
            r->pitch_delta = int8_t(value);
            break;
        default: break;
    }
}

// The result points into the unit itself and is null unless the unit is in use and has its ring.
PitchedSample* Reverb_RingSample(int32_t unit) {
    ReverbUnit* r = Unit(unit);
    return r != nullptr && r->in_use != 0 && r->ring_left != nullptr ? &r->ring_sample : nullptr;
}

// Fixes the positions that the read and write phases of this update will use, so it must run
// before both. Each call moves next_position on, so a unit's updates have to be prepared in
// playing order, once each.
void Reverb_PrepareRing(int32_t chunk, int32_t update, int32_t unit) {
    ReverbUnit* rp = Unit(unit);
    if (rp == nullptr || update < 0 || update >= 5 || chunk <= 0) {
        return;
    }
    ReverbUnit& r = *rp;
    const int32_t d = std::max<int32_t>(r.downsample_rate, 1);
    const int32_t n = chunk / d;
    int32_t g = n;
    ReverbRingItem& item = r.items[r.current_frame][update];
    item.read_pitch = 0;
    item.write_pitch = 0;
    // Reading squeezes or stretches g ring samples into the chunk, and writing turns the chunk
    // back into g samples, so the ring advances evenly. For chunk 160 and delta 3, g is 163; the
    // read pitch starts near 33383 and the write pitch near 32165. The fractions carry over
    // between updates.
    if (d == 1 && r.pitch_effect) {
        g = std::max(n + r.pitch_delta, 1);
        item.read_pitch = FitPitch(r.read_fraction, g, 2 * chunk, (g * 32768) / chunk);
        item.write_pitch = FitPitch(r.write_fraction, chunk, 2 * g, (chunk * 32768) / g);
    }
    const int32_t p = r.next_position;
    Lengths(r, p, g, item);
    const int32_t over = g + p - r.window;
    // Wraps by keeping the overrun: from 1440, 160 samples in a window of 1536 lead to 64.
    r.next_position = over < 0 ? p + g : over;
    item.chunk = uint16_t(chunk);
    item.effect_samples = uint16_t(g);
    if (r.second_delay != 0) {
        // The second tap lies ahead of the main position. With a delay of 640 at rate 1, what the
        // write phase stores there comes round to the main position 640 samples later. One
        // subtraction is enough to wrap as long as the delay does not exceed the window.
        int32_t q = p + r.second_delay;
        if (q >= r.window) {
            q -= r.window;
        }
        ReverbRingItem& second = r.second_items[r.current_frame][update];
        Lengths(r, q, n, second);
        second.chunk = uint16_t(chunk);
        r.second_position = q;
    }
}

// Runs before the voices are added: the ring goes to the wet buses, is heard through the dry
// buses, then decays and cross-feeds to become the base for new input. The unit index must be
// valid, as it is not checked here.
Acmd* Reverb_ReadPhase(Acmd* cmd, int32_t unit, int32_t chunk, int32_t update) {
    (void)chunk;
    SoundEngineState& s = gSoundEngine;
    ReverbUnit& r = *Unit(unit);
    const ReverbRingItem& item = r.items[r.current_frame][update];
    if (r.downsample_rate != 1) {
        cmd = Reverb_LoadRingDownsampled(cmd, r, item);
    } else if (r.pitch_effect) {
        cmd = Reverb_LoadRingPitched(cmd, r, item);
    } else {
        cmd = Reverb_LoadRing(cmd, r, item);
    }
    // Volume applies to the ring as loaded, so this has to come before the decay.
    cmd = Mix(cmd, 0x34, r.volume, kWetLeft, kDryLeft);
    const bool second = r.second_delay != 0;
    if (second) {
        cmd = Move(cmd, kWetLeft, kHalfRate, 0x340);
    }
    // Mixing a bus into itself adds to it, so the gain must be the decay minus one. Flipping the
    // top bit does that: 0x4000 becomes 0xC000, or -0x4000, and x - x/2 leaves half the signal.
    cmd = Mix(cmd, 0x34, uint32_t(r.decay_ratio) ^ 0x8000u, kWetLeft, kWetLeft);
    if ((r.leak_rtl != 0 || r.leak_ltr != 0) && s.output_mode != 3) {
        // The left bus is copied first because the next mix changes it. Without the copy, the
        // right side would get part of its own signal back through the left.
        cmd = Move(cmd, kWetLeft, kCross, 0x1A0);
        cmd = Mix(cmd, 0x1A, r.leak_rtl, kWetRight, kWetLeft);
        cmd = Mix(cmd, 0x1A, r.leak_ltr, kCross, kWetRight);
    }
    if (second) {
        // With a second tap, the decayed signal goes back to the main positions already here, and
        // the write phase stores only the tap. The mix unit comes first because Reverb_SaveRing
        // may halve the buses in place.
        if (MixUnitUsable(r)) {
            cmd = Reverb_MixIntoUnit(cmd, r, update);
        }
        cmd = Reverb_SaveRing(cmd, r, item);
        if (r.downsample_rate == 1) {
            cmd = Reverb_LoadSecondTap(cmd, r, r.second_items[r.current_frame][update]);
        }
        cmd = Mix(cmd, 0x34, r.second_gain, kHalfRate, kWetLeft);
    }
    return cmd;
}

// Runs once the voices are in the wet buses. Filtering comes first, so the stored signal is the
// filtered one and each trip round the ring filters it again.
Acmd* Reverb_WritePhase(Acmd* cmd, int32_t unit, int32_t chunk, int32_t update) {
    ReverbUnit& r = *Unit(unit);
    const ReverbRingItem& item = r.items[r.current_frame][update];
    cmd = Reverb_Filter(cmd, r, chunk);
    if (r.second_delay != 0) {
        return Reverb_SaveSecondTap(cmd, r, r.second_items[r.current_frame][update]);
    }
    if (MixUnitUsable(r)) {
        cmd = Reverb_MixIntoUnit(cmd, r, update);
    }
    return Reverb_SaveRing(cmd, r, item);
}

// ---- Filter buffers ----

void func_80011864(int16_t* buffer, int32_t low, int32_t high) {
    // Out-of-range settings leave the buffer untouched, as do equal non-zero ones, which match no
    // case below.
    if (buffer == nullptr || low < 0 || low > 15 || high < 0 || high > 15) {
        return;
    }
    if (low == 0 && high == 0) {
        Filter_LoadLowPass(buffer, 0);
    } else if (high == 0) {
        Filter_LoadLowPass(buffer, low);
    } else if (low == 0) {
        // High settings start at 1, so setting 1 uses row 0.
        std::memcpy(buffer, &gAudioHighPassTable[8 * (high - 1)], 16);
    } else if (low != high) {
        const int32_t small = std::min(low, high);
        const int32_t large = std::max(low, high);
        // Numbers the pairs small < large from 1 to 15 without gaps: small 1 takes rows 0 to 13,
        // small 2 rows 14 to 26, small 3 starts at 27. Settings 3 and 5 give 1 + 39 - 0 - 12 = 28,
        // and the last pair, 14 and 15, gives 104.
        const int32_t row = small == 1 ? large - 2
                                       : large - small - 1 + 13 * small - (small - 2) * (small - 3) / 2 - 12;
        // The row ignores which setting is larger, so the choice of table carries that difference.
        const int16_t* table = low < high ? gAudioFilterTableA : gAudioFilterTableB;
        std::memcpy(buffer, &table[8 * row], 16);
    }
}

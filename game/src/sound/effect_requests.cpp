// The request layer of the effect player (player 2, sequence 9 with 16 channels): a sound id picks a
// table entry, a channel and its state record (pitch, pan), and for ids of channels 0-14 a slot that
// keeps the sound only while it is requested every frame. Requests are queued audio commands.
#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>

#include "game_link.h"
#include "sound/driver.h"
#include "sound/game_sound.h"
#include "sound/sound_engine.h"
#include "sound/sound_hooks.h"
#include "sound/sound_requests.h"

// Turns a sound id into port writes for the effect player and remembers, slot by slot, what has to
// be stopped again. The Sound_Play functions settle variant, position and pitch;
// Sound_ResolveRequest builds a Request from the table, and StartRequest decides whether to start,
// refresh or replace. Sound_UpdateEffectSlots closes the frame: it ages the slots and stops what
// was not asked for again. The state lies in gSoundRequests, whose channel records
// Sound_RestartEffectPlayer also hands to the audio side by pointer.
SoundRequestState gSoundRequests;

// The default channel state and the empty slot are resident rows of the records' host layout.
static_assert(sizeof(EffectChannelState) == 12 && sizeof(ActiveSoundSlot) == 8);

namespace {

constexpr int kEntryCount = 173;
// Entries lie bank after bank, so the sizes before a bank add up to its first entry: bank 2 starts
// at 8 + 15 = 23, and its index 5 is entry 28. All sizes together give kEntryCount.
constexpr uint8_t kBankSizes[13] = {8, 15, 18, 12, 8, 11, 13, 6, 26, 12, 12, 7, 25};

// A named request, the control ids aside, plays an entry of its own bank: its index lies inside the
// bank's size (an index past it would read the next bank's entries).
constexpr bool InItsBank(int32_t id) {
    const int32_t bank = (id >> 12) & 0xF;
    return (id >= kSoundRequestStopAndRestartEffects && id <= kSoundRequestRestartEffects) ||
           (bank < 13 && (id & 0xFF) < kBankSizes[bank]);
}
#define SOUND_REQUEST(name, id) static_assert(InItsBank(id), #name " plays an index outside its bank");
#include "sound/sound_requests.def"
#undef SOUND_REQUEST

// The rows ascend by id, so two rows of one id (or a row out of its place) do not build.
namespace request_rows {
enum Row : int32_t {
#define SOUND_REQUEST(name, id) name,
#include "sound/sound_requests.def"
#undef SOUND_REQUEST
};
constexpr int32_t kIds[] = {
#define SOUND_REQUEST(name, id) id,
#include "sound/sound_requests.def"
#undef SOUND_REQUEST
};
#define SOUND_REQUEST(name, id) \
    static_assert(name == 0 || kIds[name] > kIds[name - 1], #name " does not come after the row before it");
#include "sound/sound_requests.def"
#undef SOUND_REQUEST
}  // namespace request_rows

// A sound table entry, 16 bytes in host order.
struct SoundEntry {
    uint8_t sound_byte;
    uint8_t state_byte0;
    float pitch;
    uint8_t state_byte1;
    uint8_t default_pan;
    uint16_t channel_mask;
    uint8_t priority;
    uint8_t flags;  // bit 0 pan from position, bit 1 spread variants, bits 4-7 random pitch kind
};
SoundEntry EntryAt(int32_t entry) {
    const uint8_t* row = &gSoundTable[size_t(entry) * 16];
    SoundEntry e;
    e.sound_byte = row[0];
    e.state_byte0 = row[1];
    std::memcpy(&e.pitch, row + 4, 4);
    e.state_byte1 = row[8];
    e.default_pan = row[9];
    std::memcpy(&e.channel_mask, row + 10, 2);
    e.priority = row[12];
    e.flags = row[13];
    return e;
}

// count is the number of bits in mask and must stay in step with it, since ChooseChannel uses it
// as the length of its walk. position is borrowed from the caller and read only during the call.
struct Request {
    uint8_t bank;
    uint16_t entry;
    uint8_t channel;
    uint8_t option;
    uint16_t mask;
    uint8_t count;
    const int8_t* position;
    float pitch;
    uint8_t pan;
};

SoundRequestState& R() {
    return gSoundRequests;
}

void Port(uint32_t channel, uint32_t port, uint32_t value) {
    AudioCmd_QueueByte(0x06020000u | channel << 8 | port, value);
}

uint8_t Wrap(uint32_t channel) {
    return uint8_t(channel >= 15 ? 0 : channel + 1);
}

const int8_t* StartPosition() {
    return reinterpret_cast<const int8_t*>(gSoundDefaultPosition);
}

// The side's position in the bank's table; banks 5 and 10 and ids outside banks 1-11 use the default.
const int8_t* SidePosition(int32_t id, int32_t side) {
    const int32_t bank = (id >> 12) & 0xF;
    int table;
    switch (bank) {
        case 1: case 3: case 7: case 8: case 9: table = 0; break;
        case 2: case 4: table = 1; break;
        case 6: table = 2; break;
        case 11: table = 3; break;
        default: return StartPosition();
    }
    // A position is two bytes and a table has four sides: bank 6, side 3 gives byte (2 * 4 + 3) *
    // 2 = 22. The mask keeps a side outside 0-3 inside its table.
    return reinterpret_cast<const int8_t*>(&gSoundPositionTables[(table * 4 + (side & 3)) * 2]);
}

// Queues no command, so sounds still playing must be stopped separately. next_channel and the
// tempo ramp keep their values.
void ResetState() {
    SoundRequestState& r = R();
    EffectChannelState state;
    std::memcpy(&state, gSoundDefaultChannelState, sizeof state);
    ActiveSoundSlot empty;
    std::memcpy(&empty, gSoundEmptySlot, sizeof empty);
    std::fill(std::begin(r.channels), std::end(r.channels), state);
    std::fill(std::begin(r.slots), std::end(r.slots), empty);
}

void EmptySlot(ActiveSoundSlot& slot) {
    std::memcpy(&slot, gSoundEmptySlot, sizeof slot);
}

void RefreshBusy() {
    for (int c = 0; c < 16; c++) {
        R().channels[c].busy = uint8_t(AudioCmd_GetChannelIoByte(2, c, 2));
    }
}

// with_bytes is false when a running sound is refreshed: pitch and pan follow the new request,
// while byte0 and byte1 stay as the start set them.
void SetChannelState(uint32_t channel, const SoundEntry& e, const Request& q, bool with_bytes) {
    EffectChannelState& s = R().channels[channel];
    if (with_bytes) {
        s.byte0 = e.state_byte0;
        s.byte1 = e.state_byte1;
    }
    // The clamp comes before the random factor, so the stored pitch can end outside 0.01-4.0. A
    // refresh draws a new factor each time.
    float pitch = std::clamp(e.pitch * q.pitch, 0.01f, 4.0f);
    if ((e.flags >> 4) != 0) {
        pitch *= Sound_RandomPitchFactor(e.flags >> 4);
    }
    s.pitch = pitch;
    // position is read only when bit 0 is set. A first byte of -70 gives -6, which is held at 0.
    s.pan = (e.flags & 1) != 0 ? uint8_t(std::clamp(64 + int32_t(q.position[0]), 0, 127)) : q.pan;
}

// The next channel of the mask from n on (wrapping), n itself included.
uint32_t NextInMask(uint16_t mask, uint32_t n) {
    // With mask 0x0009, n = 1 finds channel 3 and n = 4 wraps round to 0. An empty mask would
    // return n unchanged; Sound_ResolveRequest keeps such masks out.
    for (int i = 0; i < 16; i++, n = (n + 1) & 15) {
        if ((mask >> n & 1) != 0) {
            return n;
        }
    }
    return n;
}

// Prefers a free channel of the mask, searching from start; with none free it gives up the one of
// lowest priority. The new sound's own priority is not compared, so it gets a channel even when
// everything playing ranks higher.
uint32_t ChooseChannel(const Request& q, uint32_t start) {
    RefreshBusy();
    const EffectChannelState* ch = R().channels;
    uint32_t c = NextInMask(q.mask, start);
    if (ch[c].busy != 1) {
        return c;
    }
    // count steps through the mask lead round to the first candidate, so if nothing is free, c is
    // back where the search began.
    for (int i = 0; i < q.count; i++) {
        c = NextInMask(q.mask, (c + 1) & 15);
        if (ch[c].busy != 1) {
            return c;
        }
    }
    if (q.count <= 1) {
        return c;
    }
    uint32_t best = c;
    uint32_t look = c;
    for (int i = 1; i < q.count; i++) {
        look = NextInMask(q.mask, (look + 1) & 15);
        // Only a strictly lower priority wins, so a tie stays with the channel met first: mask
        // 0x0007 from channel 1, with priorities 5, 3, 3 on channels 0-2, gives channel 1.
        if (ch[look].priority < ch[best].priority) {
            best = look;
        }
    }
    return best;
}

// The record is filled before the ports are queued, so the pitch callback finds this sound's pitch
// once the start is carried out.
uint32_t StartOnFreeChannel(const SoundEntry& e, const Request& q) {
    const uint32_t c = ChooseChannel(q, R().next_channel);
    SetChannelState(c, e, q, true);
    R().channels[c].priority = e.priority;
    Port(c, 1, e.sound_byte);
    Port(c, 0, 1);
    Port(c, 3, e.sound_byte >> 7);
    R().next_channel = Wrap(c);
    return c;
}

// Slot states: 1 started, 2 due to stop at the next update unless requested again, 3 refreshed
// since the last update, 4 held for hold_limit updates. Ids of channel 15 use no slot, so no later
// update stops them.
void StartRequest(const Request& q) {
    const SoundEntry e = EntryAt(q.entry);
    if (q.channel == 15) {
        StartOnFreeChannel(e, q);
        return;
    }
    ActiveSoundSlot& slot = R().slots[q.channel];
    // The slot was already used since the last update. A held sound keeps it; a refreshed one
    // returns to state 2 so that the code below can refresh or replace it; one started just now is
    // stopped and makes way for the later request.
    if (slot.touched != 0) {
        if (slot.state == 4) {
            return;
        }
        if (slot.state == 3) {
            slot.state = 2;
        } else if (slot.state == 1) {
            Port(slot.channel, 0, 0);
            EmptySlot(slot);
        }
    }
    if (slot.entry == q.entry) {
        // Asking again for a held sound neither restarts it nor extends the hold. Another entry
        // can still replace it in a later frame.
        if (slot.state == 4) {
            return;
        }
        if (slot.state != 2) {
            EmptySlot(slot);
        } else {
            slot.state = 3;
            SetChannelState(slot.channel, e, q, false);
            slot.touched = 1;
        }
        return;
    }
    // The old channel has to be stopped while slot.channel still names it.
    Port(slot.channel, 0, 0);
    EmptySlot(slot);
    const uint32_t c = StartOnFreeChannel(e, q);
    slot.channel = uint8_t(c);
    slot.entry = q.entry;
    slot.hold_limit = q.option;
    slot.hold_count = 0;
    slot.state = q.option != 0 ? 4 : 1;
    slot.touched = 1;
}

// Bits 12-15 of the id are the bank, 8-11 the slot's channel and 0-7 the index, so 0x2F05 is entry
// 28 without a slot. Banks 13-15 and indexes past the table end at the last entry, 172.
void Sound_ResolveRequest(int32_t id, int32_t variant, const int8_t* position, float pitch, int32_t option) {
    SoundHooks_NotePlay(id, variant, position, pitch);
    Request q;
    q.bank = uint8_t((id >> 12) & 0xF);
    q.channel = uint8_t((id >> 8) & 0xF);
    int32_t entry = id & 0xFF;
    for (int b = 0; b < q.bank && b < 13; b++) {
        entry += kBankSizes[b];
    }
    if (q.bank >= 13) {
        entry = kEntryCount;
    }
    q.entry = uint16_t(std::min(entry, kEntryCount - 1));
    const SoundEntry e = EntryAt(q.entry);
    q.pan = e.default_pan;
    q.mask = e.channel_mask;
    q.count = uint8_t(std::popcount(q.mask));
    q.option = uint8_t(option);
    q.position = position;
    q.pitch = pitch;
    // Spread variants get channels and a slot of their own, so they do not displace each other:
    // mask 0x0003 with variant 2 is rotated by 2 * 2 = 4 to 0x0030, and channel 13 with variant 3
    // becomes 16 - 15 = 1.
    if (q.bank != 6 && (e.flags & 2) != 0) {
        const int32_t turns = variant * q.count;
        if (turns > 48) {
            return;
        }
        for (int i = 0; i < turns; i++) {
            q.mask = uint16_t(q.mask << 1 | q.mask >> 15);
        }
        if (q.channel != 15) {
            q.channel = uint8_t(q.channel + variant);
            if (q.channel > 14) {
                q.channel = uint8_t(q.channel - 15);
            }
        }
    }
    if (q.count != 0) {
        StartRequest(q);
    }
}

// Reads the record at each call, so a refresh reaches a sounding channel without a new start. The
// mask turns index -1 into 15 and keeps the access inside the 16 records.
uint32_t Sound_ApplyChannelPitch(int8_t channel_index, SequenceChannel* channel) {
    channel->frequency_scale = R().channels[uint8_t(channel_index) & 15].pitch;
    channel->changes |= kChangeFrequency;
    return uint32_t(uint8_t(channel_index));
}

void StopPlayerInline() {
    AudioCmd_QueueInt(0x83020000u, 20);
    ResetState();
    // Suspends Sound_UpdateEffectSlots until the restart; requests do not look at this flag.
    R().effect_player_running = 0;
}

} // namespace

float Sound_RandomPitchFactor(int32_t kind) {
    // Kinds 4-7, 8-11 and 12-15 are groups 0, 1 and 2, and the low two bits pick a pair of end
    // factors: kind 9 is group 1, pair 1. Kinds 0-3 return 1.0 without drawing a random number.
    const int32_t group = kind / 4 - 1;
    if (group < 0 || group > 2) {
        return 1.0f;
    }
    const uint32_t r1 = AudioDriver_Random() & 0x7FFF;
    const uint32_t r2 = AudioDriver_Random() & 0x7FFF;
    const uint32_t count = gSoundPitchGroupCounts[group];
    if (count == 0) {
        return 1.0f;
    }
    uint32_t steps;
    if (group == 2) {
        steps = r1 * count / 32767;
    } else {
        const uint32_t w = r1 * gSoundPitchGroupScales[group];
        steps = 0;
        if (w >= 32767) {
            // Counts the weights until their running sum reaches target: weights 4, 3, 2 and
            // target 6 give sums 4 and 7, so steps is 2. If the sum never gets there, steps stays
            // at count + 1 and the result goes past the end factor.
            const uint32_t target = w / 32767;
            uint16_t sum = 0;
            steps = count + 1;
            for (uint32_t i = 0; i <= count; i++) {
                sum = uint16_t(sum + gSoundPitchWeights[i]);
                if (sum >= target) {
                    steps = i + 1;
                    break;
                }
            }
        }
    }
    const float* pair = &gSoundPitchFactors[(kind & 3) * 2];
    const float f = r2 < 0x3FFF ? pair[0] : pair[1];
    // Goes from 1.0 towards f by steps/count: f = 1.2 with 5 of 10 steps gives 1.1.
    return 1.0f + (f - 1.0f) * float(steps) / float(count);
}

void Sound_Play(SoundRequest id) {
    if (id == kSoundRequestLapRaceFinalLap) {
        Sound_StopMusic(5);
    }
    Sound_ResolveRequest(id, 0, StartPosition(), 1.0f, 0);
}

// option is the number of updates to hold the sound, kept in one byte, so 256 counts as 0. For ids
// of channel 15 it has no effect.
void Sound_PlayWithOption(SoundRequest id, int32_t option) {
    Sound_ResolveRequest(id, 0, StartPosition(), 1.0f, option);
}

void Sound_PlayVariantAt(SoundRequest id, int32_t variant, const void* position) {
    if (id >= kSoundRequestStopAndRestartEffects && id <= kSoundRequestRestartEffects) {
        Sound_HandleControlId(id);
        return;
    }
    Sound_ResolveRequest(id, std::min(variant, 3), static_cast<const int8_t*>(position), 1.0f, 0);
}

void Sound_PlayAt(SoundRequest id, const void* position) {
    Sound_PlayVariantAt(id, 0, position);
}

void Sound_PlayPitchedAt(SoundRequest id, int32_t variant, const void* position, float pitch) {
    variant = std::min(variant, 3);
    if (id == kSoundRequestSpinTopHum) {
        // Sets the variants apart in pitch: an input of 1.0 gives 0.70, 0.80, 0.75 and 0.65 for
        // variants 0 to 3.
        double p = double(pitch) * 0.5 + 0.25;
        p += variant == 0 ? -0.05 : variant == 3 ? -0.1 : variant == 1 ? 0.05 : 0.0;
        pitch = float(p);
    }
    Sound_ResolveRequest(id, variant, static_cast<const int8_t*>(position), pitch, 0);
}

void Sound_PlayForSide(SoundRequest id, int32_t side) {
    static constexpr float kPressPitch[4] = {1.34f, 1.0f, 0.85f, 0.68f};
    static constexpr float kCatchPitch[4] = {0.97f, 1.0f, 0.98f, 0.99f};
    float pitch = 1.0f;
    if (id == kSoundRequestParadePress || id == kSoundRequestDropCatchCatch) {
        // side indexes the four-element pitch tables, so these two ids are dropped for a side
        // outside them.
        if (side < 0 || side > 3) {
            return;
        }
        pitch = (id == kSoundRequestParadePress ? kPressPitch : kCatchPitch)[side];
    }
    Sound_ResolveRequest(id, std::min(side, 3), SidePosition(id, side), pitch, 0);
}

int32_t Sound_HandleControlId(SoundRequest id) {
    if (id == kSoundRequestStopAndRestartEffects || id == kSoundRequestStopEffects) {
        StopPlayerInline();
    }
    if (id == kSoundRequestStopAndRestartEffects || id == kSoundRequestRestartEffects) {
        Sound_RestartEffectPlayer();
    }
    return id;
}

// The reset comes before the records' addresses are handed over. They point into gSoundRequests,
// which lives as long as the program, so the audio side can keep them.
void Sound_RestartEffectPlayer() {
    ResetState();
    R().effect_player_running = 1;
    AudioCmd_QueueInt(0x82020900u, 0);
    AudioCmd_QueueFloat(0x41020000u, 0.648f);
    for (uint32_t i = 0; i < 16; i++) {
        AudioCmd_QueuePtr(0x10020000u + i * 0x100, &R().channels[i]);
    }
    AudioCmd_QueuePtr(0xE4000000u, reinterpret_cast<void*>(&Sound_ApplyChannelPitch));
}

void Sound_StopEffectPlayer() {
    StopPlayerInline();
}

void Sound_ResetEffectState() {
    ResetState();
}

void Sound_StopEffectsAndSilenceMusic() {
    StopPlayerInline();
    AudioCmd_QueueInt(0x4B000000u, 1);
}

void Sound_RestartEffectsAndRestoreMusic() {
    Sound_RestartEffectPlayer();
    AudioCmd_QueueInt(0x4C000000u, 1);
}

void Sound_RestartEffectsAndPlayCue() {
    StopPlayerInline();
    Sound_RestartEffectPlayer();
    // Has to follow the restart, whose reset would clear this sound's slot and record.
    Sound_ResolveRequest(kSoundRequestPause, 0, StartPosition(), 1.0f, 0);
    const SequencePlayer& music = gSoundEngine.players[0];
    if (music.enabled != 0 && music.seq_id == 92) {
        AudioCmd_QueueInt(0x83000000u, 30);
    } else {
        AudioCmd_QueueInt(0xF1000000u, 0);
    }
}

void Sound_UnmuteAll() {
    AudioCmd_QueueInt(0xF2000000u, 0);
}

int32_t Music_GetCurrentTrack() {
    const SequencePlayer& music = gSoundEngine.players[0];
    return music.enabled != 0 ? int32_t(music.seq_id) - 39 : 0;
}

void Sound_RequestTempoRamp(int32_t level) {
    // Stored one higher so that 0 can mean no request. The update consumes it, so a ramp goes on
    // only while it is requested before every update; one update without it starts the ramp over.
    R().tempo_request = uint8_t(level + 1);
}

void Sound_UpdateEffectSlots() {
    SoundRequestState& r = R();
    if (r.effect_player_running == 0) {
        return;
    }
    if (r.tempo_request != 0) {
        static constexpr uint8_t kRates[8] = {15, 80, 18, 80, 80, 80, 80, 30};
        const int32_t v = r.tempo_request;
        // Level 4 gives v = 5 and rate 15: a step every 450 / 15 = 30 updates, 15 in all. Rate 80
        // steps every 5 updates, 90 in all. Counter 0 passes the test too, so the first step comes
        // at once.
        const uint32_t rate = v >= 5 && v <= 12 ? kRates[v - 5] : 80;
        if (r.ramp_counter <= 449) {
            if (r.ramp_counter % (450 / rate) == 0) {
                r.ramp_step++;
                AudioCmd_QueueInt(0x49000000u, r.ramp_step);
            }
            r.ramp_counter++;
        }
    } else {
        r.ramp_counter = 0;
        r.ramp_step = 0;
    }
    r.tempo_request = 0;
    RefreshBusy();
    for (ActiveSoundSlot& slot : r.slots) {
        if (slot.state < 1 || slot.state > 4) {
            EmptySlot(slot);
            continue;
        }
        if (slot.state == 4) {
            // A limit of 3 lets three updates pass and stops the sound on the fourth, since the
            // state 2 set below is handled in the same pass.
            if (slot.hold_count < slot.hold_limit) {
                slot.hold_count++;
                continue;
            }
            slot.state = 2;
        }
        if (slot.state == 2) {
            Port(slot.channel, 0, 0);
            EmptySlot(slot);
        } else {
            // Marks a sound started or refreshed in this frame; the next update stops it unless a
            // request has set it to 3 by then.
            slot.state = 2;
        }
    }
    for (ActiveSoundSlot& slot : r.slots) {
        slot.touched = 0;
    }
}

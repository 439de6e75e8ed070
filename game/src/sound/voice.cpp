// The voices: lists and pools, allocation with its policies and stealing, release and hand-over,
// the per-update work on every voice (envelope, vibrato, portamento, output attributes) and the
// font lookups of the note path.
//
// Sections: lists and pools; font lookups; envelope and modulation; allocation; release; the
// per-update loop and the output attributes.
#include <cstring>

#include "game_link.h"
#include "sound/driver.h"
#include "sound/engine.h"

SequenceLayer gSoundNoLayer;

namespace {

constexpr SequenceLayer* kNone = &gSoundNoLayer;

// Accepts only a real layer; both null and the "no layer" address fail.
bool IsLayer(const SequenceLayer* layer) {
    return layer != nullptr && layer != kNone;
}

// The pool pointer is written when a link is appended and survives VoiceList_Remove, so a voice
// that is between lists still knows its pool.
VoicePool* PoolOf(Voice* v) {
    return static_cast<VoicePool*>(v->link.pool);
}

// The removal has to come first: VoiceList_Append ignores a link that is still in a list, and the
// voice would stay where it was.
void MoveTo(VoiceList* list, Voice* v) {
    VoiceList_Remove(&v->link);
    VoiceList_Append(list, &v->link);
}

// Only sets a request flag; Envelope_Update acts on it after its next step by going to state 7.
// With a rate of 0.25 and a level of 1.0, the level then reaches zero in four more updates.
void FastRelease(Voice* v) {
    v->envelope.release_rate = gSoundEngine.updates_per_frame_inv;
    v->envelope.state |= 0x10;
}

// Packs kind, font and index into one word: kind 0x03000000, font 2, index 5 gives 0x03000205. An
// index of 256 or more carries into the font's byte.
uint32_t FontErrorCode(uint32_t kind, int32_t font, int32_t index) {
    return kind + uint32_t(font) * 256 + uint32_t(index);
}

// The font's host records when it can be used, else null with the not-ready code.
SoundFont* ReadyFont(int32_t font) {
    SoundEngineState& s = gSoundEngine;
    // Readiness and bounds are tested together before the record is addressed, so a font number
    // the table does not cover gives the same code as one not loaded yet.
    if (!SoundData_IsFontReady(font) || s.fonts == nullptr || font < 0 || font >= s.font_count) {
        s.last_error = 0x10000000u + uint32_t(font);
        return nullptr;
    }
    return &s.fonts[font];
}

} // namespace

// ---- Lists and pools ----

void VoiceList_Init(VoiceList* list, void* pool) {
    // The list is a ring with its header as one of the links. Empty means the header points at
    // itself, so inserting and removing need no special case for the ends.
    list->prev = list;
    list->next = list;
    list->voice = nullptr;
    list->count = 0;
    list->pool = pool;
}

// All four lists carry the same pool pointer, which is how a voice on any of them leads back to
// its owner.
void VoicePool_Init(VoicePool* pool) {
    VoiceList_Init(&pool->free, pool);
    VoiceList_Init(&pool->releasing, pool);
    VoiceList_Init(&pool->taken_over, pool);
    VoiceList_Init(&pool->active, pool);
}

void VoiceList_Append(VoiceList* list, VoiceList* link) {
    // A non-null prev marks a link as being in a list. Appending it again would break both rings,
    // so the call does nothing; new links must start with prev null.
    if (link->prev != nullptr) {
        return;
    }
    link->prev = list->prev;
    link->next = list;
    list->prev->next = link;
    list->prev = link;
    list->count++;
    // Remembers the owner for later moves, such as the return to the right free list when the
    // voice ends.
    link->pool = list->pool;
}

// Puts the link at the end opposite to VoiceList_TakeTail, so it is taken last, while an appended
// link is taken first.
void VoiceList_Prepend(VoiceList* list, VoiceList* link) {
    if (link->prev != nullptr) {
        return;
    }
    link->next = list->next;
    link->prev = list;
    list->next->prev = link;
    list->next = link;
    list->count++;
    link->pool = list->pool;
}

void VoiceList_Remove(VoiceList* link) {
    // Clearing prev below makes a second removal harmless and allows the next append. The link's
    // next and pool fields keep their old values.
    if (link->prev == nullptr) {
        return;
    }
    link->prev->next = link->next;
    link->next->prev = link->prev;
    link->prev = nullptr;
}

Voice* VoiceList_TakeTail(VoiceList* list) {
    VoiceList* link = list->prev;
    // The header itself comes back as its own prev when the list is empty; it holds no voice, so
    // the answer is null.
    if (link == list) {
        return nullptr;
    }
    VoiceList_Remove(link);
    list->count--;
    return link->voice;
}

// The limit is exclusive, and among equals the one nearest the tail wins. Priorities 3, 1, 1 with
// limit 2 give the last voice; with limit 1 they give null.
Voice* VoiceList_FindLowestPriority(VoiceList* list, int32_t limit) {
    Voice* best = nullptr;
    for (VoiceList* l = list->next; l != list; l = l->next) {
        if (best == nullptr || l->voice->priority <= best->priority) {
            best = l->voice;
        }
    }
    return best != nullptr && best->priority < limit ? best : nullptr;
}

// Hands each voice back to the global list of the same kind, so one that is still fading stays
// among the releasing voices. The pool must not be the global one, or the loop would take and
// append the same voice forever.
void VoicePool_Clear(VoicePool* pool) {
    VoicePool& global = gSoundEngine.global_pool;
    VoiceList* from[4] = {&pool->free, &pool->releasing, &pool->taken_over, &pool->active};
    VoiceList* to[4] = {&global.free, &global.releasing, &global.taken_over, &global.active};
    for (int k = 0; k < 4; k++) {
        while (Voice* v = VoiceList_TakeTail(from[k])) {
            VoiceList_Append(to[k], &v->link);
        }
    }
}

// The pool is emptied first, so n is the new total and not an addition. Free voices are taken
// before ones in use: with 3 free and 2 releasing globally, n = 4 moves 3 free and 1 releasing. If
// the global pool runs out, the pool gets fewer.
void VoicePool_Fill(VoicePool* pool, int32_t n) {
    VoicePool_Clear(pool);
    VoicePool& global = gSoundEngine.global_pool;
    VoiceList* from[4] = {&global.free, &global.releasing, &global.taken_over, &global.active};
    VoiceList* to[4] = {&pool->free, &pool->releasing, &pool->taken_over, &pool->active};
    int32_t moved = 0;
    for (int k = 0; k < 4 && moved < n; k++) {
        while (moved < n) {
            Voice* v = VoiceList_TakeTail(from[k]);
            if (v == nullptr) {
                break;
            }
            VoiceList_Append(to[k], &v->link);
            moved++;
        }
    }
}

void Voice_InitAll() {
    SoundEngineState& s = gSoundEngine;
    for (int i = 0; i < s.voice_count; i++) {
        Voice* v = &s.voices[i];
        std::memset(&v->attributes, 0, sizeof v->attributes);
        v->attributes.flags_a = gAudioDefaultAttributes[0];
        v->attributes.flags_b = gAudioDefaultAttributes[1];
        v->attributes.gain = gAudioDefaultAttributes[2];
        v->attributes.headset_left = gAudioDefaultAttributes[3];
        v->attributes.headset_right = gAudioDefaultAttributes[4];
        v->attributes.reverb_volume = gAudioDefaultAttributes[5];
        v->attributes.surround_effect = gAudioDefaultAttributes[6];
        v->priority = 0;
        v->playback_state = 0;
        // All three layer fields need the "no layer" address: Voice_Alloc and ReleaseVoice compare
        // against it, and null would not match.
        v->prev_layer = kNone;
        v->layer = kNone;
        v->wanted_layer = kNone;
        v->envelope.state = 0;
        v->envelope.level = 0.0f;
        v->vibrato.active = 0;
        v->portamento.mode = 0;
        v->portamento_factor = 1.0f;
        v->vibrato_factor = 1.0f;
        v->sample_start = 0;
        v->link.voice = v;
        // Marks the link as being in no list, without which Voice_InitGlobalPool or any other
        // append would skip the voice.
        v->link.prev = nullptr;
        // Takes 480 bytes per voice from misc_pool on each call, so that pool must be set up
        // before this runs.
        v->synth_buffers = static_cast<uint8_t*>(AudioPool_AllocTransferZeroed(&s.misc_pool, 480));
    }
}

// Puts every voice on the global free list by resetting its link, not by unlinking it. Channel and
// player pools that held voices must be set up again too, as their rings still point at these
// links.
void Voice_InitGlobalPool() {
    SoundEngineState& s = gSoundEngine;
    VoicePool_Init(&s.global_pool);
    for (int i = 0; i < s.voice_count; i++) {
        s.voices[i].link.prev = nullptr;
        s.voices[i].link.voice = &s.voices[i];
        VoiceList_Append(&s.global_pool.free, &s.voices[i].link);
    }
}

// Silences the voice at once, with no fade. Without a layer and with playback state 0,
// Voice_ProcessAll skips it from then on. Its place in the lists and its wanted layer are left
// alone.
void Voice_Disable(Voice* voice) {
    voice->attributes.flags_a &= uint8_t(~7u);
    voice->priority = 0;
    voice->playback_state = 0;
    voice->layer = kNone;
    voice->prev_layer = kNone;
    voice->envelope.state = 0;
    voice->envelope.level = 0.0f;
}

// ---- Font lookups ----

FontInstrument* Font_GetInstrument(int32_t font, int32_t index) {
    // 0xFF stands for "no font": the lookup gives null without recording an error.
    if (font == 0xFF) {
        return nullptr;
    }
    SoundFont* f = ReadyFont(font);
    if (f == nullptr) {
        return nullptr;
    }
    // An index out of range and an empty slot both give null but leave different codes in
    // last_error: 0x03 and 0x01 in the top byte.
    if (index < 0 || index >= f->instrument_count) {
        gSoundEngine.last_error = FontErrorCode(0x03000000u, font, index);
        return nullptr;
    }
    FontInstrument* inst = f->instruments[index];
    if (inst == nullptr) {
        gSoundEngine.last_error = FontErrorCode(0x01000000u, font, index);
    }
    return inst;
}

FontDrum* Font_GetDrum(int32_t font, int32_t index) {
    if (font == 0xFF) {
        return nullptr;
    }
    SoundFont* f = ReadyFont(font);
    if (f == nullptr) {
        return nullptr;
    }
    if (index < 0 || index >= f->drum_count) {
        gSoundEngine.last_error = FontErrorCode(0x04000000u, font, index);
        return nullptr;
    }
    FontDrum* drum = f->drums[index];
    // An empty drum slot is recorded as an error, unlike an empty effect in Font_GetEffect.
    if (drum == nullptr) {
        gSoundEngine.last_error = FontErrorCode(0x05000000u, font, index);
    }
    return drum;
}

FontEffect* Font_GetEffect(int32_t font, int32_t index) {
    if (font == 0xFF) {
        return nullptr;
    }
    SoundFont* f = ReadyFont(font);
    if (f == nullptr) {
        return nullptr;
    }
    if (index < 0 || index >= f->effect_count) {
        gSoundEngine.last_error = FontErrorCode(0x04000000u, font, index);
        return nullptr;
    }
    // Effects are stored by value, so there is no pointer to test for an empty slot; an entry
    // without a sample counts as absent and records no error.
    FontEffect* effect = &f->effects[index];
    return effect->sample.sample != nullptr ? effect : nullptr;
}

// Replaces one entry: kind 0 is a drum, 1 an effect, any other an instrument. Returns 0 when
// accepted, -1 for no font, -2 for a font not ready and -3 for an index out of range.
int32_t Font_SetEntry(int32_t font, int32_t entry, int32_t kind, void* value) {
    if (font == 0xFF) {
        return -1;
    }
    SoundFont* f = ReadyFont(font);
    if (f == nullptr) {
        return -2;
    }
    switch (kind) {
        case 0:
            if (entry < 0 || entry >= f->drum_count) {
                return -3;
            }
            // Only the pointer is kept, so the drum must outlive its use by the font; the
            // instrument case below works the same way. Null empties the slot.
            f->drums[entry] = static_cast<FontDrum*>(value);
            break;
        case 1:
            if (entry < 0 || entry >= f->effect_count) {
                return -3;
            }
            // An effect is copied, so the caller may reuse its record. Null leaves the entry as it
            // was and still returns 0.
            if (value != nullptr) {
                std::memcpy(&f->effects[entry], value, sizeof(FontEffect));
            }
            break;
        default:
            if (entry < 0 || entry >= f->instrument_count) {
                return -3;
            }
            f->instruments[entry] = static_cast<FontInstrument*>(value);
            break;
    }
    return 0;
}

// Both ends of the range belong to the normal sample: with 40 to 60, note 39 gets low, 40 and 60
// get normal, and 61 gets high.
PitchedSample* Instrument_GetTunedSample(FontInstrument* instrument, int32_t note) {
    if (note < instrument->range_lo) {
        return &instrument->low;
    }
    if (note > instrument->range_hi) {
        return &instrument->high;
    }
    return &instrument->normal;
}

// ---- Envelope and modulation ----

void Envelope_Init(EnvelopeState* envelope, const EnvelopeSettings& settings) {
    // State 0 means ended. Voice_InitForLayer sets state 1 after this call; otherwise
    // Voice_ProcessAll would free the voice at its next update.
    envelope->state = 0;
    envelope->index = 0;
    envelope->timer = 0;
    envelope->sustain = 0.0f;
    envelope->step = 0.0f;
    envelope->release_rate = 0.0f;
    envelope->level = 0.0f;
    // The script is borrowed, not copied, and must stay in memory as long as the voice plays it.
    envelope->points = settings.points;
}

namespace {

// The low four bits hold the state and the high four hold flags, which must survive a change of
// state.
void SetState(EnvelopeState& e, uint8_t state) {
    e.state = uint8_t((e.state & 0xF0) | state);
}

// Points are 4 bytes each: a big-endian signed delay, then a big-endian signed argument. Index 2,
// half 1 reads bytes 10 and 11; the bytes FF FF give -1.
int16_t PointValue(const uint8_t* points, int32_t index, int32_t half) {
    const uint8_t* p = points + 4 * index + 2 * half;
    return int16_t(uint16_t(p[0] << 8 | p[1]));
}

// Reads points from the index until one sets a state; a move starts at once (state 4).
void ReadPoints(EnvelopeState& e) {
    const SoundEngineState& s = gSoundEngine;
    // A script of jumps alone would never end: a bounded number of points per update.
    for (int guard = 0; guard < 256; guard++) {
        if (e.points == nullptr) {
            SetState(e, 0);
            return;
        }
        const int16_t delay = PointValue(e.points, e.index, 0);
        const int16_t arg = PointValue(e.points, e.index, 1);
        switch (delay) {
            // Delay 0 ends the envelope, and the voice is freed at the next update. Delay -1 holds
            // the present level in state 5 until a release is requested.
            case 0: SetState(e, 0); return;
            case -1: SetState(e, 5); return;
            // -2 jumps to the point named by the argument and -3 goes back to the first. Both go
            // on reading in the same update.
            case -2: e.index = uint8_t(arg & 0xFF); break;
            case -3: e.index = 0; break;
            case -4:
                e.state |= 0x80;
                e.index++;
                break;
            default: {
                // The argument is squared to get the target level: about 16384 of 32767 is half,
                // which gives a level near 0.25.
                const float t = (float(arg) / 32767.0f) * (float(arg) / 32767.0f);
                int32_t timer = int32_t(float(delay) * s.updates_per_frame_quarter);
                // A delay that scales to zero still takes one update, which also avoids dividing
                // by zero below. With a quarter factor of 0.5, delay 8 gives 4 updates; from level
                // 0 to 1 the step is 0.25.
                e.timer = int16_t(timer == 0 ? 1 : timer);
                e.step = (t - e.level) / float(e.timer);
                SetState(e, 4);
                e.index++;
                return;
            }
        }
    }
    // Reached only after 256 points without a state change; the envelope then holds its level.
    SetState(e, 5);
}

} // namespace

// Advances the envelope by one update and returns the level limited to 0..1. States 1 and 2 start
// the script, 3 reads it, 4 moves, 5 holds, 6 and 7 fall, and 8 waits at the sustain level.
float Envelope_Update(Voice* voice) {
    EnvelopeState& e = voice->envelope;
    switch (e.state & 0x0F) {
        case 0: e.level = 0.0f; break;
        case 1:
        case 2:
            e.index = 0;
            SetState(e, 3);
            [[fallthrough]];
        case 3:
            ReadPoints(e);
            // Only a move goes on to state 4 here, so its first step counts in this update. A
            // script that ended or holds must not be stepped.
            if ((e.state & 0x0F) != 4) {
                break;
            }
            [[fallthrough]];
        case 4:
            e.timer--;
            e.level += e.step;
            if (e.timer <= 0) {
                // The next point is read in the following update, not in this one.
                SetState(e, 3);
            }
            break;
        case 6:
        case 7:
            e.level -= e.release_rate;
            // State 6 falls to the sustain level, waits there for 128 updates in state 8, then
            // falls to zero in state 7. Without a sustain level it falls straight to zero.
            if ((e.state & 0x0F) == 6 && e.sustain != 0.0f) {
                if (e.level < e.sustain) {
                    e.level = e.sustain;
                    e.timer = 128;
                    SetState(e, 8);
                }
            } else if (e.level < 0.00001f) {
                e.level = 0.0f;
                // State 0 is what makes Voice_ProcessAll free the voice, or hand it to a waiting
                // layer, at the next update.
                SetState(e, 0);
            }
            break;
        case 8:
            e.timer--;
            if (e.timer <= 0) {
                SetState(e, 7);
            }
            break;
        default: break;
    }
    // Release requests are taken after the state's own step, so the fall starts with the next
    // update. The fast request is tested last and wins when both are set; for example 0x34 ends as
    // 0x07.
    if ((e.state & 0x20) != 0) {
        SetState(e, 6);
    }
    if ((e.state & 0x10) != 0) {
        SetState(e, 7);
    }
    e.state &= uint8_t(~0x30u);
    return e.level < 0.0f ? 0.0f : e.level > 1.0f ? 1.0f : e.level;
}

void Vibrato_Init(Voice* voice) {
    SequenceLayer* layer = voice->layer;
    VibratoState& v = voice->vibrato;
    // Keeps a pointer to the settings, not a copy, so later changes to them reach a sounding
    // voice. The voice's layer must be set before this call.
    v.settings = (layer->inherit & 0x1000) != 0 ? &layer->channel->vibrato : &layer->vibrato;
    const VibratoSettings& st = *v.settings;
    v.active = 1;
    v.curve = gAudioVibratoCurve;
    v.depth_timer = st.depth_change_time;
    // With a change time the depth starts at its start value and ramps to the target; without one
    // it begins at the target. The rate works the same way.
    v.depth = float(st.depth_change_time != 0 ? st.depth_start : st.depth_target);
    v.rate_timer = st.rate_change_time;
    v.rate = float(st.rate_change_time != 0 ? st.rate_start : st.rate_target);
    voice->vibrato_factor = 1.0f;
    v.position = 0;
    v.delay = st.delay;
}

namespace {

// Dividing the remaining distance by the remaining updates gives a straight ramp: from 0 to 100
// with timer 4 the values are 25, 50, 75, 100. The last step assigns the target, so rounding
// leaves no rest.
void StepTowards(float& current, uint16_t target, uint16_t& timer, uint16_t time) {
    if (timer > 1) {
        current += (float(target) - current) / float(timer);
        timer--;
    } else if (timer == 1) {
        current = float(target);
        timer--;
    } else if (current != float(target)) {
        timer = time;
        if (time == 0) {
            current = float(target);
        }
    }
}

} // namespace

float Vibrato_Update(Voice* voice) {
    VibratoState& v = voice->vibrato;
    if (v.delay != 0) {
        v.delay--;
        return 1.0f;
    }
    const VibratoSettings& st = *v.settings;
    StepTowards(v.depth, st.depth_target, v.depth_timer, st.depth_change_time);
    StepTowards(v.rate, st.rate_target, v.rate_timer, st.rate_change_time);
    if (v.depth == 0.0f) {
        return 1.0f;
    }
    // Bits 10 to 15 pick one of 64 curve entries, so a rate of 1024 advances one entry per update
    // and a cycle takes 64 updates. The fraction of the rate is dropped.
    v.position += uint32_t(int32_t(v.rate));
    const float wave = float(v.curve[(v.position >> 10) & 63]);
    // The factor is a reciprocal: a product of depth / 4096 and wave of 0 gives 1.0, 65536 gives
    // 0.5 and -32768 gives 2.0.
    return 65536.0f / (v.depth / 4096.0f * wave + 65536.0f);
}

void Portamento_Init(Voice* voice) {
    voice->portamento_factor = 1.0f;
    // The state is copied, so the slide advances in the voice and the layer's own state stays at
    // its start.
    voice->portamento = voice->layer->portamento;
}

float Portamento_Update(Voice* voice) {
    PortamentoState& p = voice->portamento;
    // Added in 32 bits so that the end test sees the sum before it is cut to 16 bits. 0x7E80 plus
    // a speed of 0x100 gives 0x7F80, which ends the slide on the last curve entry.
    const uint32_t position = uint32_t(p.position) + p.speed;
    p.position = uint16_t(position);
    int32_t index;
    if (position < 0x7F00) {
        index = int32_t(position >> 8);
    } else {
        p.mode = 0;
        index = 127;
    }
    // The extent scales the curve's distance from 1: extent 0 leaves the pitch alone, extent 1
    // gives the curve value itself.
    return (gAudioPortamentoCurve[index] - 1.0f) * p.extent + 1.0f;
}

// ---- Allocation ----

void Voice_InitForLayer(Voice* voice, SequenceLayer* layer) {
    SequenceChannel* c = layer->channel;
    voice->prev_layer = kNone;
    voice->layer = layer;
    voice->priority = c->note_priority;
    layer->flags |= 0x90;
    layer->voice = voice;
    layer->applied_velocity = 0.0f;
    // A layer with a release index of its own brings its whole envelope; otherwise the channel's
    // is used.
    Envelope_Init(&voice->envelope, layer->envelope.release != 0 ? layer->envelope : c->envelope);
    voice->playback_state = 0;
    // Must follow Envelope_Init, which sets state 0; state 1 makes the next Envelope_Update start
    // the script.
    voice->envelope.state = 1;
    VoiceTickAttributes& a = voice->attributes;
    std::memset(&a, 0, sizeof a);
    a.flags_a = uint8_t(gAudioDefaultAttributes[0] | 3);  // enabled, needs initialisation
    a.flags_b = gAudioDefaultAttributes[1];
    a.gain = gAudioDefaultAttributes[2];
    a.headset_left = gAudioDefaultAttributes[3];
    a.headset_right = gAudioDefaultAttributes[4];
    a.reverb_volume = gAudioDefaultAttributes[5];
    a.surround_effect = gAudioDefaultAttributes[6];
    a.sample = layer->sample;
    // 0xFF in the layer means that the channel's instrument applies.
    const uint32_t id = layer->instrument_id == 0xFF ? c->instrument_id : layer->instrument_id;
    if (id >= 0x80 && id < 0xC0) {
        a.flags_b |= 0x20;
    } else {
        a.flags_b &= uint8_t(~0x20u);
    }
    const SampleRecord* sample = layer->sample != nullptr ? layer->sample->sample : nullptr;
    const uint32_t loop_end = sample != nullptr && sample->loop != nullptr ? sample->loop->end : 0;
    if (sample == nullptr) {
        voice->sample_start = 0;
    } else if (c->sample_start == 1) {
        voice->sample_start = sample->loop != nullptr ? sample->loop->start : 0;
    } else {
        // Other starts count only below the loop's end: with an end of 8000, 500 is kept and 9000
        // becomes 0. A sample without a loop has end 0 here and starts at 0.
        voice->sample_start = c->sample_start < loop_end ? c->sample_start : 0;
    }
    voice->font_id = c->font_id;
    voice->headset = (c->flags >> 5) & 1;
    a.flags_b = uint8_t((a.flags_b & ~7u) | (c->reverb_index & 3));
}

namespace {

// Free: a voice of the pool's free list, initialised for the layer and made active there.
Voice* AllocFree(VoicePool* pool, SequenceLayer* layer) {
    Voice* v = VoiceList_TakeTail(&pool->free);
    if (v == nullptr) {
        return nullptr;
    }
    Voice_InitForLayer(v, layer);
    VoiceList_Append(&pool->active, &v->link);
    return v;
}

// Releasing: the releasing voice of lowest priority below prio fades quickly, then passes on.
Voice* AllocReleasing(VoicePool* pool, SequenceLayer* layer, int32_t prio) {
    Voice* v = VoiceList_FindLowestPriority(&pool->releasing, prio);
    if (v == nullptr) {
        return nullptr;
    }
    // The layer does not sound yet; FreeVoice starts it once the fade has ended. The voice takes
    // on the new priority now, so later requests compete with the waiting layer and not with the
    // fading note.
    v->wanted_layer = layer;
    v->priority = uint8_t(prio);
    FastRelease(v);
    MoveTo(&pool->taken_over, v);
    return v;
}

void ReleaseVoice(Voice* v, SequenceLayer* layer, int32_t mode);

void Steal(Voice* v, VoicePool* pool, SequenceLayer* layer, int32_t prio) {
    // Comes first because it saves the old layer's sound for the fade and overwrites the priority.
    // The new layer and its priority set below would otherwise be lost or compared wrongly.
    ReleaseVoice(v, v->layer, 7);
    v->wanted_layer = layer;
    MoveTo(&pool->taken_over, v);
    v->priority = uint8_t(prio);
}

Voice* AllocTakeOver(VoicePool* pool, SequenceLayer* layer, int32_t prio) {
    Voice* t = VoiceList_FindLowestPriority(&pool->taken_over, 256);
    Voice* a = VoiceList_FindLowestPriority(&pool->active, 256);
    const bool t_ok = t != nullptr && t->priority < prio;
    const bool a_ok = a != nullptr && a->priority < prio;
    if (!t_ok && !a_ok) {
        return nullptr;
    }
    // On a tie the voice already taken over is preferred, as no sounding note has to be cut for
    // it; the layer that waited on it loses its place. For prio 5, priorities 3 and 3 pick it,
    // while an active voice at 2 is stolen instead.
    if (t_ok && (!a_ok || t->priority <= a->priority)) {
        t->wanted_layer = layer;
        t->priority = uint8_t(prio);
        return t;
    }
    Steal(a, pool, layer, prio);
    return a;
}

Voice* AllocSteal(VoicePool* pool, SequenceLayer* layer, int32_t prio) {
    Voice* a = VoiceList_FindLowestPriority(&pool->active, prio);
    if (a == nullptr) {
        return nullptr;
    }
    Steal(a, pool, layer, prio);
    return a;
}

} // namespace

Voice* Voice_Alloc(SequenceLayer* layer) {
    SequenceChannel* c = layer->channel;
    const int32_t policy = c->policy;
    const int32_t prio = c->note_priority;
    // Policy bit 0 asks for the voice the layer used last. It qualifies only while that voice
    // still fades from this layer and no other layer waits for it.
    if ((policy & 1) != 0) {
        Voice* v = layer->voice;
        if (v != nullptr && v->prev_layer == layer && v->wanted_layer == kNone) {
            v->wanted_layer = layer;
            v->priority = uint8_t(prio);
            FastRelease(v);
            MoveTo(&PoolOf(v)->taken_over, v);
            return v;
        }
    }
    VoicePool* cp = &c->pool;
    VoicePool* pp = c->player != nullptr ? &c->player->pool : cp;
    VoicePool* gp = &gSoundEngine.global_pool;
    VoicePool* order[3];
    int32_t n = 0;
    // Bit 1 restricts the search to the channel's pool, bit 2 to channel then player, bit 3 to the
    // global pool; without these all three are searched. The lowest set bit decides.
    if ((policy & 2) != 0) {
        order[n++] = cp;
    } else if ((policy & 4) != 0) {
        order[n++] = cp;
        order[n++] = pp;
    } else if ((policy & 8) != 0) {
        order[n++] = gp;
    } else {
        order[n++] = cp;
        order[n++] = pp;
        order[n++] = gp;
    }
    // Each step tries all the pools before the next, harsher step begins, so a free global voice
    // is used before a fading voice of the channel is taken.
    for (int32_t i = 0; i < n; i++) {
        if (Voice* v = AllocFree(order[i], layer)) {
            return v;
        }
    }
    for (int32_t i = 0; i < n; i++) {
        if (Voice* v = AllocReleasing(order[i], layer, prio)) {
            return v;
        }
    }
    for (int32_t i = 0; i < n; i++) {
        if (Voice* v = AllocTakeOver(order[i], layer, prio)) {
            return v;
        }
    }
    for (int32_t i = 0; i < n; i++) {
        if (Voice* v = AllocSteal(order[i], layer, prio)) {
            return v;
        }
    }
    // No free voice and none of lower priority: an equal priority is not enough to take a voice.
    return nullptr;
}

// ---- Release ----

namespace {

void ReleaseVoice(Voice* v, SequenceLayer* layer, int32_t mode) {
    SoundEngineState& s = gSoundEngine;
    if (IsLayer(layer)) {
        layer->flags &= uint8_t(~0x10u);
    }
    // A layer that was only waiting for this voice withdraws its claim.
    if (v->wanted_layer == layer) {
        v->wanted_layer = kNone;
    }
    if (v->layer == layer && IsLayer(layer)) {
        SequenceChannel* c = layer->channel;
        // Once the layer is detached, Voice_ProcessAll plays the fade from these saved values. In
        // state 6 the voice is already falling, and the values saved before are kept.
        if ((v->envelope.state & 0x0F) != 6) {
            VoiceSavedAttributes& sv = v->saved;
            sv.frequency = layer->applied_frequency;
            sv.velocity = layer->applied_velocity;
            sv.pan = layer->mixed_pan;
            if (c != nullptr) {
                sv.reverb_volume = (layer->inherit & 0x2000) != 0 ? c->reverb_volume : layer->reverb_volume;
                sv.surround_effect = layer->surround_effect == 128 ? c->surround_effect : layer->surround_effect;
                sv.gain = c->gain;
                sv.filter = c->filter;
                sv.codebook = c->codebook;
                sv.stereo_mode = layer->stereo_mode != 0 ? layer->stereo_mode : c->stereo_mode;
                if (c->player != nullptr && c->player->muted && (c->mute_behaviour & 8) != 0) {
                    // Flag 4 makes the next Voice_ProcessAll free the voice instead of fading it.
                    v->attributes.flags_a |= 4;
                }
                v->priority = c->release_priority;
            } else {
                v->priority = 1;
            }
        }
        v->prev_layer = layer;
        v->layer = kNone;
        // A hand-over leaves the voice in its current list; the callers that pass 7 decide where
        // it goes.
        if (mode == 7) {
            FastRelease(v);
            v->playback_state = 2;
        } else {
            v->playback_state = 1;
            // Asks for state 6, which Envelope_Update enters after its next step.
            v->envelope.state |= 0x20;
            const uint8_t index = layer->envelope.release != 0 ? layer->envelope.release
                                  : c != nullptr             ? c->envelope.release
                                                             : 0;
            v->envelope.release_rate = s.decay_table != nullptr ? s.decay_table[index] : s.updates_per_frame_inv;
            const float sustain = c != nullptr ? float(c->envelope.sustain) : 0.0f;
            // The channel's sustain is a share of the present level in 256ths: 64 at level 0.8
            // gives 0.2.
            v->envelope.sustain = sustain * v->envelope.level / 256.0f;
            MoveTo(&PoolOf(v)->releasing, v);
        }
    } else if (v->layer == kNone && v->wanted_layer == kNone && mode == 7 && v->prev_layer == layer) {
        FastRelease(v);
    }
}

} // namespace

// The layer keeps its voice pointer, which is how Voice_Alloc can find the same voice again under
// policy bit 0.
void Voice_Release(SequenceLayer* layer, int32_t mode) {
    if (!IsLayer(layer) || layer->voice == nullptr) {
        return;
    }
    ReleaseVoice(layer->voice, layer, mode);
}

void Voice_ReleaseNormal(SequenceLayer* layer) {
    Voice_Release(layer, 6);
}

void Voice_ReleaseForTakeover(SequenceLayer* layer) {
    Voice_Release(layer, 7);
}

// ---- The per-update loop and the output attributes ----

void Voice_SetResampleRate(Voice* voice, float rate) {
    VoiceTickAttributes& a = voice->attributes;
    float r;
    // The rate is stored as 1.15 fixed point, which ends just below 2. Larger rates are halved and
    // marked with flag 0x40: 1.0 gives 32768, 3.0 gives the flag and 49152. The caps keep the
    // product at 65535, as 65536 would wrap to 0.
    if (rate < 2.0f) {
        a.flags_b &= uint8_t(~0x40u);
        r = rate < 1.99998f ? rate : 1.99998f;
    } else {
        a.flags_b |= 0x40;
        r = rate > 3.99996f ? 1.99998f : rate * 0.5f;
    }
    a.rate = uint16_t(int32_t(r * 32768.0f));
}

void Voice_SetOutputAttributes(Voice* voice, const VoiceFrame& frame) {
    VoiceTickAttributes& a = voice->attributes;
    Voice_SetResampleRate(voice, frame.frequency);
    const uint8_t stereo = frame.stereo_mode;
    // Rebuilds the high four bits from scratch so that the sides added below do not pile up from
    // update to update. Stereo bit 0 goes to 0x80 and bit 1 to 0x40.
    a.flags_a = uint8_t((a.flags_a & 0x0F) | ((stereo & 1) << 7) | ((stereo & 2) << 5));
    const uint32_t pan = frame.pan & 0x7F;
    const uint8_t stereo_sides = uint8_t(((stereo >> 2) & 1) << 5 | ((stereo >> 3) & 1) << 4);
    float left;
    float right;
    const uint8_t mode = gSoundEngine.output_mode;
    if (mode == 1 && voice->headset) {
        a.headset_left = gAudioHeadsetDelays[pan & ~1u];
        // The XOR mirrors the even pan position: pan 20 reads entries 20 and 106.
        a.headset_right = gAudioHeadsetDelays[(pan & ~1u) ^ 0x7Eu];
        a.flags_b |= 0x80;
        left = gAudioPanHeadset[pan];
        right = gAudioPanHeadset[127 - pan];
        a.flags_a |= (stereo & 0x30) != 0 ? stereo_sides : 0;
    } else if (mode == 0 && voice->headset) {
        a.headset_left = 0;
        a.headset_right = 0;
        a.flags_b &= uint8_t(~0x80u);
        left = gAudioPanStereo[pan];
        right = gAudioPanStereo[127 - pan];
        // Pan alone marks a side only near the edges: 10 gives 0x20, 100 gives 0x10, and 32 to 96
        // give none.
        const uint8_t pan_sides = uint8_t((pan < 32 ? 0x20 : 0) | (pan >= 97 ? 0x10 : 0));
        uint8_t sides = pan_sides;
        // Bits 4 and 5 of the stereo mode choose how the requested sides meet those from the pan:
        // 0 takes the pan's, 1 the requested, 2 both, 3 those in just one of them.
        switch ((stereo >> 4) & 3) {
            case 1: sides = stereo_sides; break;
            case 2: sides = uint8_t(pan_sides | stereo_sides); break;
            case 3: sides = uint8_t(pan_sides ^ stereo_sides); break;
            default: break;
        }
        a.flags_a |= sides;
    } else if (mode == 3) {
        // Mode 3 ignores pan and drops the stereo bits set above; both sides get the same level.
        a.flags_a &= 0x0F;
        left = 0.707f;
        right = 0.707f;
    } else {
        a.flags_a |= stereo_sides;
        left = gAudioPanDefault[pan];
        right = gAudioPanDefault[127 - pan];
    }
    const float v = frame.velocity < 0.0f ? 0.0f : frame.velocity > 1.0f ? 1.0f : frame.velocity;
    // The scale just below 4096 makes full volume truncate to 4095, the largest 12-bit value.
    a.target_left = int16_t(int32_t(v * left * 4095.999f));
    a.target_right = int16_t(int32_t(v * right * 4095.999f));
    a.gain = frame.gain;
    a.filter = frame.filter;
    a.reverb_volume = frame.reverb_volume;
    a.surround_effect = frame.surround_effect;
}

namespace {

// Frees a voice whose envelope ended or whose sample finished; a wanted layer takes it at once.
// Returns true when the voice goes on for its new layer in this update.
bool FreeVoice(Voice* v) {
    // Read before the fields are cleared, because the layer that just ended still has to get its
    // flag below.
    SequenceLayer* played = v->layer;
    v->attributes.flags_a &= uint8_t(~7u);
    v->priority = 0;
    v->playback_state = 0;
    v->layer = kNone;
    v->prev_layer = kNone;
    v->envelope.state = 0;
    v->envelope.level = 0.0f;
    if (IsLayer(played)) {
        played->flags |= 0x40;
    }
    SequenceLayer* wanted = v->wanted_layer;
    if (!IsLayer(wanted) || wanted->channel == nullptr) {
        v->wanted_layer = kNone;
        MoveTo(&PoolOf(v)->free, v);
        return false;
    }
    // Sets the voice's layer, which the vibrato and portamento set-up read, so it must come first.
    Voice_InitForLayer(v, wanted);
    Vibrato_Init(v);
    Portamento_Init(v);
    MoveTo(&PoolOf(v)->active, v);
    v->wanted_layer = kNone;
    return true;
}

// The portamento and vibrato factors of this update.
void Voice_UpdateModulation(Voice* v) {
    // When a slide has ended, mode is 0 and the last factor stays in force.
    if (v->portamento.mode != 0) {
        v->portamento_factor = Portamento_Update(v);
    }
    if (v->vibrato.active) {
        v->vibrato_factor = Vibrato_Update(v);
    }
}

} // namespace

// Runs one update for each voice: first settle whether its layer still holds it, then free it or
// pass it on, then compute envelope, modulation and output. An ended voice with a waiting layer
// starts that layer in the same update.
void Voice_ProcessAll() {
    SoundEngineState& s = gSoundEngine;
    for (int32_t i = 0; i < s.voice_count; i++) {
        Voice* v = &s.voices[i];
        SequenceLayer* l = v->layer;
        if (l == kNone) {
            // Without a layer, a non-zero playback state means the voice is still fading and needs
            // its updates.
            if (v->playback_state == 0) {
                continue;
            }
        } else if (l == nullptr) {
            continue;
        } else {
            SequenceChannel* c = l->channel;
            SequencePlayer* p = c != nullptr ? c->player : nullptr;
            // The layer has moved on to another voice, so this one fades out quickly.
            if (l->voice != v && v->playback_state == 0) {
                FastRelease(v);
                v->priority = 1;
                v->playback_state = 2;
            } else if ((!l->enabled && v->playback_state == 0 && v->priority != 0) ||
                       (p != nullptr && p->muted && (c->mute_behaviour & 0x40) != 0)) {
                ReleaseVoice(v, l, 7);
                // ReleaseVoice in mode 7 does not change lists, and it may set the channel's
                // release priority; the move and the priority of 1 therefore follow it.
                MoveTo(&PoolOf(v)->releasing, v);
                v->priority = 1;
                v->playback_state = 2;
            } else if (p == nullptr) {
                if (c != nullptr) {
                    Seq_DisableChannel(c);
                }
                v->priority = 1;
                v->playback_state = 1;
                continue;
            }
        }
        if (v->priority == 0) {
            continue;
        }
        // Checked before the envelope runs, so the last level was already output and a new layer
        // begins with this update's first step.
        if ((v->envelope.state & 0x0F) == 0 || (v->attributes.flags_a & 4) != 0) {
            if (!FreeVoice(v)) {
                continue;
            }
        }
        const float e = Envelope_Update(v);
        Voice_UpdateModulation(v);
        VoiceFrame frame{};
        float frequency;
        float velocity;
        uint8_t codebook;
        // A released voice plays from the values saved at release, since its layer may already
        // belong to another note.
        if (v->playback_state != 0 || !IsLayer(v->layer)) {
            const VoiceSavedAttributes& sv = v->saved;
            frequency = sv.frequency;
            velocity = sv.velocity;
            frame.pan = sv.pan;
            frame.reverb_volume = sv.reverb_volume;
            frame.stereo_mode = sv.stereo_mode;
            frame.gain = sv.gain;
            frame.surround_effect = sv.surround_effect;
            frame.filter = sv.filter;
            codebook = sv.codebook;
        } else {
            SequenceLayer* layer = v->layer;
            SequenceChannel* c = layer->channel;
            frequency = layer->applied_frequency;
            velocity = layer->applied_velocity;
            frame.pan = layer->mixed_pan;
            frame.surround_effect = layer->surround_effect == 128 ? c->surround_effect : layer->surround_effect;
            frame.stereo_mode = (layer->stereo_mode & 0x30) != 0 ? layer->stereo_mode : c->stereo_mode;
            frame.reverb_volume = (layer->inherit & 0x2000) != 0 ? c->reverb_volume : layer->reverb_volume;
            frame.gain = c->gain;
            frame.filter = c->filter;
            codebook = c->codebook;
            // This mute behaviour silences the voice but keeps it, and its envelope goes on
            // running.
            if (c->player != nullptr && c->player->muted && (c->mute_behaviour & 8) != 0) {
                frequency = 0.0f;
                velocity = 0.0f;
            }
        }
        frame.frequency = v->portamento_factor * v->vibrato_factor * frequency * s.resample_factor;
        frame.velocity = e * velocity;
        Voice_SetOutputAttributes(v, frame);
        // The codebook number goes into bits 3 and 4, next to the reverb index in the low bits: 2
        // gives 0x10.
        v->attributes.flags_b = uint8_t((v->attributes.flags_b & ~0x18u) | ((codebook & 3) << 3));
    }
}

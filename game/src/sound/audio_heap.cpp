// The audio heap: bump pools carved from one block, the output parameters derived from the
// output profile at every driver reset, the reset's steps and the envelope decay table.
#include <cstdio>
#include <cstring>

#include "game_link.h"
#include "libultra/os_ai.h"
#include "port/runtime/rt_env.h"
#include "sound/driver.h"
#include "sound/engine.h"
#include "sound/speech.h"

namespace {

// Rounds up to a multiple of 16: 1 becomes 16, 16 stays 16 and 17 becomes 32. Zero stays zero.
uint32_t Round16(uint32_t size) {
    return (size + 15) & ~15u;
}

// Hands out memory by moving current forward. Blocks are not freed one by one; only
// AudioPool_Reset takes them back, all together. A request whose rounded size does not fit gets
// null and leaves the pool unchanged: with 40 bytes left, 32 succeeds but 33 needs 48 and fails.
void* Bump(AudioPool* pool, uint32_t size) {
    const uint32_t rounded = Round16(size);
    if (pool->start == nullptr ||
        pool->start + pool->size < pool->current + rounded) {
        return nullptr;
    }
    uint8_t* block = pool->current;
    pool->current += rounded;
    pool->count++;
    return block;
}

// A child pool carved from a parent: null start when the parent has no room.
void InitChild(AudioPool* parent, AudioPool* child, uint32_t size) {
    void* block = AudioPool_Alloc(parent, size);
    if (block == nullptr) {
        // A null start makes Bump refuse every later request, so the failure carries on to pools
        // carved from this child without a check at each level.
        child->start = nullptr;
        child->current = nullptr;
        child->size = 0;
        child->count = 0;
        return;
    }
    AudioPool_Init(child, block, size);
}

// Must run after the profile is applied, because the length it gives each buffer is derived there.
// Clearing the samples makes what plays first after a reset silence instead of old sound.
void ZeroAiBuffers() {
    SoundEngineState& s = gSoundEngine;
    for (int i = 0; i < 3; i++) {
        s.ai_lengths[i] = s.max_ai_length;
        if (s.ai_buffers[i] != nullptr) {
            std::memset(s.ai_buffers[i], 0, kAiBufferBytes);
        }
    }
}

void ReleaseVoice(Voice* v) {
    v->envelope.release_rate = gSoundEngine.updates_per_frame_inv;
    // The flag is added above the low four bits, so the envelope's present state number is kept.
    // The rate set with it is one update's share of a frame, 1/3 when a frame has three updates.
    v->envelope.state |= 0x10;
}

} // namespace

void* AudioPool_Alloc(AudioPool* pool, uint32_t size) {
    return Bump(pool, size);
}

void* AudioPool_AllocZeroed(AudioPool* pool, uint32_t size) {
    void* block = Bump(pool, size);
    if (block != nullptr) {
        // Clears the rounded size, which Bump has reserved, so the padding behind the block is
        // zero as well.
        std::memset(block, 0, Round16(size));
    }
    return block;
}

// The external pool is used only while its start is set. When it is full the request falls back to
// the given pool, so a caller cannot assume which of the two holds its block.
void* AudioPool_AllocExternalFirst(AudioPool* pool, uint32_t size) {
    if (gSoundEngine.external_pool.start != nullptr) {
        if (void* block = AudioPool_Alloc(&gSoundEngine.external_pool, size)) {
            return block;
        }
    }
    return AudioPool_Alloc(pool, size);
}

void* AudioPool_AllocZeroedExternalFirst(AudioPool* pool, uint32_t size) {
    if (gSoundEngine.external_pool.start != nullptr) {
        if (void* block = AudioPool_AllocZeroed(&gSoundEngine.external_pool, size)) {
            return block;
        }
    }
    return AudioPool_AllocZeroed(pool, size);
}

void* AudioPool_AllocTransfer(AudioPool* pool, uint32_t size) {
    void* block = AudioPool_Alloc(pool, size);
    if (block != nullptr) {
        Audio_WritebackCache(block, size);
    }
    return block;
}

void* AudioPool_AllocTransferZeroed(AudioPool* pool, uint32_t size) {
    void* block = AudioPool_AllocZeroed(pool, size);
    if (block != nullptr) {
        Audio_WritebackCache(block, size);
    }
    return block;
}

void* AudioPool_Peek(AudioPool* pool, uint32_t size) {
    // Bump moves the copy's position and count, so the caller learns the address the next
    // allocation of this size would get, or null, while the real pool stays as it was.
    AudioPool copy = *pool;
    return Bump(&copy, size);
}

void AudioPool_Init(AudioPool* pool, void* address, uint32_t size) {
    const uintptr_t a = reinterpret_cast<uintptr_t>(address);
    // An aligned start together with Bump's rounded sizes keeps every block of the pool on a
    // 16-byte boundary.
    const uintptr_t aligned = (a + 15) & ~uintptr_t(15);
    pool->start = reinterpret_cast<uint8_t*>(aligned);
    pool->current = pool->start;
    pool->size = int32_t(size - (a & 15));
    pool->count = 0;
}

// Only the position is rewound: the bytes keep their old contents, and pointers handed out earlier
// now refer to memory that will be given out again.
void AudioPool_Reset(AudioPool* pool) {
    pool->current = pool->start;
    pool->count = 0;
}

void AudioPool_SetExternal(void* address, uint32_t size) {
    AudioPool_Init(&gSoundEngine.external_pool, address, size);
}

void AudioPool_ClearExternal() {
    // A null start is enough to switch the pool off, since both the external-first allocators and
    // Bump test it.
    gSoundEngine.external_pool.start = nullptr;
}

void AudioHeap_InitMainPools(uint32_t init_size) {
    SoundEngineState& s = gSoundEngine;
    // Without this cap the unsigned subtraction that sizes the working pool would wrap to a huge
    // value.
    if (init_size > s.heap_size) {
        init_size = s.heap_size;
    }
    AudioPool_Init(&s.init_pool, s.heap, init_size);
    uint8_t* rest = s.heap + init_size;
    const uintptr_t misalign = reinterpret_cast<uintptr_t>(rest) & 15;
    const uint32_t rest_size = s.heap_size - init_size;
    AudioPool_Init(&s.working_pool, rest, rest_size > misalign ? rest_size - uint32_t(misalign) : 0);
    s.working_pool.size -= int32_t(reinterpret_cast<uintptr_t>(s.heap) & 15);
    if (s.working_pool.size < 0) {
        s.working_pool.size = 0;
    }
    s.external_pool.start = nullptr;
}

bool AudioHeap_ApplySpec() {
    SoundEngineState& s = gSoundEngine;
    s.transfer_count = 0;
    const AudioSpec* spec = s.spec_to_load < sizeof gAudioSpecs / sizeof gAudioSpecs[0] ? &gAudioSpecs[s.spec_to_load] : nullptr;
    // A refused profile leaves before any pool is rewound or rate changed, so the earlier layout
    // stays in place. The spec_refused flag is what turns Sound_AudioOn false.
    if (spec == nullptr || spec->frequency == 0) {
        // Unknown game data reads as zeros: no rate can be derived from it.
        std::fprintf(stderr, "[audio] no output profile %d\n", s.spec_to_load);
        s.spec_refused = 1;
        return false;
    }
    s.spec_refused = 0;
    s.frequency = uint16_t(spec->frequency);
    const int32_t rate = osAiSetFrequency(spec->frequency);
    s.ai_rate = uint16_t(rate);
    const int32_t r = s.refresh_rate;
    // Samples per retrace, rounded up to a multiple of 16. At 32000 Hz and 60 retraces, 533
    // becomes 544.
    const int32_t t = ((int32_t(spec->frequency) / r + 15) & ~15);
    s.samples_per_frame_target = int16_t(t);
    // Splits the frame into updates of roughly 200 samples: 544 gives 560 / 208 + 1 = 3. The added
    // one keeps the result at one or more, so the divisions by it below are valid.
    const int32_t u = (t + 16) / 208 + 1;
    s.updates_per_frame = int16_t(u);
    // Rounded down to a multiple of 8: 544 / 3 = 181 becomes 176, with 184 and 168 as the limits
    // around it.
    s.samples_per_tick = int16_t((t / u) & ~7);
    s.samples_per_tick_max = int16_t(s.samples_per_tick + 8);
    s.samples_per_tick_min = int16_t(s.samples_per_tick - 8);
    const int32_t k = spec->frames_per_task == 0 ? 1 : spec->frames_per_task;
    s.frames_per_task = uint8_t(k);
    s.target = int16_t(t * k);
    s.max_ai_length = int16_t((t + 16) * k);
    s.min_ai_length = int16_t((t - 16) * k);
    s.updates_per_task = int16_t(u * k);
    // A task covering several frames gets 16 samples of slack in total, not per frame: for two
    // frames of 544 the target is 1088 and the maximum 1104, not 1120.
    if (k >= 2) {
        s.max_ai_length = int16_t((t + 16) * k - 16);
    }
    s.resample_factor = 32000.0f / float(s.frequency);
    s.updates_per_frame_inv = 1.0f / float(u);
    s.updates_per_frame_quarter = float(u) / 4.0f;
    // The ticks-per-beat constant and the rate are game data: zeros give no tempo, not a fault.
    const uint32_t ticks = gAudioTicksPerBeat;
    s.tempo_conversion = ticks == 0 ? 0 : int16_t(int32_t(2880000.0f * float(u) / float(ticks) / s.frame_period));
    s.tempo_scale = (s.tempo_conversion == 0 || s.ai_rate == 0)
                        ? 0.0f
                        : float(u) * float(r) / float(s.ai_rate) / float(s.tempo_conversion);
    // Four or fewer players are taken as they are; five or more become six.
    s.player_count = spec->player_count >= 5 ? 6 : spec->player_count;
    s.voice_count = spec->voice_count;
    s.reverb_count = spec->reverb_count > 3 ? 3 : spec->reverb_count;
    // Counted in commands of 8 bytes. With 16 voices, 3 updates per task and one reverb this is
    // 960 + 30 + 400 = 1390 commands, or 11120 bytes for each of the two lists.
    s.command_capacity = 20 * s.voice_count * s.updates_per_task + 30 * s.reverb_count + 400;
    s.max_command_count = 8;

    const uint32_t p = spec->persistent_sizes[0] + spec->persistent_sizes[1] + spec->persistent_sizes[2] + 16;
    const uint32_t q = spec->temporary_sizes[0] + spec->temporary_sizes[1] + spec->temporary_sizes[2] + 16;
    const uint32_t cache = p + q;
    // Signed 64-bit arithmetic lets caches larger than the working pool give a negative number,
    // which becomes size zero below, instead of wrapping. The 256 bytes held back cover the
    // rounding of both carves.
    const int64_t misc = int64_t(s.working_pool.size) - int64_t(cache) - 256;
    if (s.external_pool.start != nullptr) {
        AudioPool_Reset(&s.external_pool);
    }
    // From here the voices, command lists and tables of the previous profile are stale. Everything
    // in these pools has to be carved again before the next task is built.
    AudioPool_Reset(&s.working_pool);
    InitChild(&s.working_pool, &s.misc_pool, misc > 0 ? uint32_t(misc) : 0);
    InitChild(&s.working_pool, &s.cache_pool, cache);
    InitChild(&s.cache_pool, &s.persistent_part, p);
    InitChild(&s.cache_pool, &s.temporary_part, q);
    for (int kind = 0; kind < 3; kind++) {
        InitChild(&s.persistent_part, &s.caches[kind].persistent.pool, spec->persistent_sizes[kind]);
        s.caches[kind].persistent.count = 0;
    }
    for (int kind = 0; kind < 3; kind++) {
        TemporaryCache& temp = s.caches[kind].temporary;
        InitChild(&s.temporary_part, &temp.pool, spec->temporary_sizes[kind]);
        temp.next = 0;
        // The two entries start at opposite ends of the same pool, both with size zero.
        temp.entries[0] = {temp.pool.start, 0, int16_t(kind), -1};
        temp.entries[1] = {temp.pool.start != nullptr ? temp.pool.start + temp.pool.size : nullptr, 0, int16_t(kind), -1};
    }
    AudioHeap_ResetLoadStatus();

    s.voices = static_cast<Voice*>(AudioPool_AllocZeroed(&s.misc_pool, uint32_t(s.voice_count) * sizeof(Voice)));
    if (s.voices == nullptr) {
        // Loops over the voices are bounded by this count, so zero keeps them off the null array.
        s.voice_count = 0;
    }
    Voice_InitAll();
    Voice_InitGlobalPool();
    // One record per voice for each update of a single frame: 16 voices and 3 updates need 48.
    s.tick_attributes = static_cast<VoiceTickAttributes*>(
        AudioPool_AllocZeroed(&s.misc_pool, uint32_t(s.updates_per_frame) * uint32_t(s.voice_count) * sizeof(VoiceTickAttributes)));
    for (int i = 0; i < 2; i++) {
        s.command_lists[i] = static_cast<Acmd*>(AudioPool_AllocZeroed(&s.misc_pool, uint32_t(s.command_capacity) * 8));
        Audio_WritebackCache(s.command_lists[i], uint32_t(s.command_capacity) * 8);
    }
    // Needs no clearing, since the fill writes all 256 entries. It reads updates_per_frame_inv,
    // which therefore has to be set earlier in this function.
    s.decay_table = static_cast<float*>(AudioPool_Alloc(&s.misc_pool, 256 * sizeof(float)));
    AudioHeap_InitDecayTable();

    for (int unit = 0; unit < s.reverb_count; unit++) {
        const uint8_t* settings = static_cast<const uint8_t*>(spec->reverb_settings);
        Reverb_InitUnit(unit, settings);
    }
    Seq_InitPlayers();
    for (int p = 0; p < s.player_count; p++) {
        Seq_AllocPlayerChannels(p);
        Seq_ResetPlayer(Sound_Player(p));
    }
    SampleCache_Init(spec->sample_cache_sizes[0], spec->sample_cache_sizes[1]);
    SpeechVoice_Init(spec->speech_streams & 7);
    SampleDma_InitBuffers();
    s.preload_count = 0;
    SoundData_InitSlowLoads();
    SoundData_InitScriptLoads();
    SoundData_InitAsyncLoads();
    SoundFont_PreloadPermanentSamples();
    Audio_WritebackCache(nullptr, 0);
    return true;
}

// Advances the reset by one call, counting the status from 5 down to 0. A wait of n takes n calls
// plus the one that moves on, so the whole reset takes 17 calls, or 11 when a task covers two
// frames and the waits are halved. The result is true while the caller should still synthesize,
// which lets released voices fade out.
bool AudioHeap_ResetStep() {
    SoundEngineState& s = gSoundEngine;
    const int h = s.frames_per_task == 2 ? 1 : 0;
    switch (s.reset_status) {
        case 5:
            for (int p = 0; p < s.player_count; p++) {
                Seq_FinishPlayer(Sound_Player(p));
            }
            s.reset_frames_left = 2 >> h;
            s.reset_status = 4;
            break;
        case 4:
            if (s.reset_frames_left != 0) {
                s.reset_frames_left--;
                break;
            }
            for (int i = 0; i < s.voice_count; i++) {
                Voice* v = &s.voices[i];
                // Only voices with the low flag set and a nonzero envelope state are released; the
                // others have nothing to fade.
                if ((v->attributes.flags_a & 1) != 0 && (v->envelope.state & 0x0F) != 0) {
                    ReleaseVoice(v);
                }
            }
            s.reset_frames_left = 8 >> h;
            s.reset_status = 3;
            break;
        case 3:
            if (s.reset_frames_left != 0) {
                s.reset_frames_left--;
                break;
            }
            s.reset_frames_left = 2 >> h;
            s.reset_status = 2;
            break;
        case 2:
            // Runs on every call in this state, waiting or not, because the caller builds no task
            // now and the buffer in turn would otherwise replay old samples.
            AudioHeap_ClearCurrentAiBuffer();
            if (s.reset_frames_left != 0) {
                s.reset_frames_left--;
                break;
            }
            s.reset_status = 1;
            SampleCache_RevertPermanentFonts();
            SampleBank_RevertAll();
            break;
        case 1:
            AudioHeap_ApplySpec();
            // The status drops to 0 even if the profile was refused, so a refusal ends the reset
            // instead of repeating it.
            s.reset_status = 0;
            ZeroAiBuffers();
            break;
        default: break;
    }
    return s.reset_status >= 3;
}

void AudioHeap_ClearCurrentAiBuffer() {
    SoundEngineState& s = gSoundEngine;
    s.ai_lengths[s.ai_index] = s.min_ai_length;
    if (s.ai_buffers[s.ai_index] != nullptr) {
        std::memset(s.ai_buffers[s.ai_index], 0, kAiBufferBytes);
    }
}

void AudioHeap_InitDecayTable() {
    float* table = gSoundEngine.decay_table;
    if (table == nullptr) {
        return;
    }
    const float s = gSoundEngine.updates_per_frame_inv;
    table[0] = 0.0f;
    for (int i = 1; i < 16; i++) {
        // The divisors shrink as the index grows within each range: 1320 to 480 here, 508 to 64 in
        // the next and 123 to 1 in the third. With three updates per frame entry 250 is 1/3 and
        // entry 255 is 4/3.
        table[i] = s / float(1380 - 60 * i);
    }
    for (int i = 16; i < 128; i++) {
        table[i] = s / float(4 * (143 - i));
    }
    for (int i = 128; i < 251; i++) {
        table[i] = s / float(251 - i);
    }
    table[251] = s / 0.75f;
    table[252] = s / 0.66f;
    table[253] = s * 2.0f;
    table[254] = s / 0.33f;
    table[255] = s * 4.0f;
}

// The same quotient as the table's, for any divisor: three updates and x = 2 give 1/6. x must not
// be zero.
float AudioHeap_DecayStepForUpdates(float x) {
    return 1.0f / (float(gSoundEngine.updates_per_frame) * x);
}

// Returns the address unchanged, so the call can stand inside an expression.
void* AudioHeap_WritebackRange(void* address, uint32_t size) {
    Audio_WritebackCache(address, size);
    return address;
}

// The console's data-cache maintenance (between its interrupt-mask calls): nothing to do on
// the host, whose caches are coherent.
void Audio_WritebackCache(void* address, uint32_t size) {
    (void)address;
    (void)size;
}

void Audio_InvalidateCache(void* address, uint32_t size) {
    (void)address;
    (void)size;
}

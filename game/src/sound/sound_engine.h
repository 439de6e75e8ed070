// The sound driver's records: the one engine state (output parameters, pools, caches, loaders,
// the command ring, the task double buffer), the sequence players with their channels and
// layers, the voices, and the host records built from the big-endian font images.
//
// Only the audio thread changes these records. Game threads write the command ring and flush it
// (audio_cmd.h) and read a few answers through the queries there.
#pragma once

#include <cstddef>
#include <cstdint>

#include "libultra/os_message.h"
#include "libultra/os_pi.h"
#include "libultra/os_task.h"
#include "port/runtime/rsp_tasks.h"

// A bump allocator; every size is rounded up to a multiple of 16.
struct AudioPool {
    uint8_t* start;
    uint8_t* current;
    int32_t size;
    int32_t count;
};

// One entry of the command ring: the command word (opcode << 24 | player << 16 | channel << 8 |
// argument) and a value slot that holds an integer, a byte, float bits or a host pointer.
struct AudioCmd {
    uint32_t word;
    uint32_t pad;
    uint64_t value;
};

// The sound data tables, converted to host order at the first initialisation: a 16-byte header,
// then 16-byte entries.
struct SoundDataTableEntry {
    uint32_t rom_offset;  // after initialisation the cartridge offset; an alias's real id
    uint32_t size;        // 0: alias entry
    uint8_t medium;       // 0 memory, 1 memory without transfer, 2 cartridge, 3 disk, 5 not present
    uint8_t cache_policy; // 0 permanent, 1 persistent, 2 temporary, 3 and 4 either
    uint16_t short_data1;
    uint16_t short_data2;
    uint16_t short_data3;
};
static_assert(sizeof(SoundDataTableEntry) == 16);

struct SoundDataTableHeader {
    int16_t count;
    uint16_t medium_param;
    uint32_t rom_base;
    uint8_t reserved[8];
};
static_assert(sizeof(SoundDataTableHeader) == 16);

enum SoundTableKind : int32_t { kSeqTable = 0, kFontTable = 1, kBankTable = 2 };
enum SoundMedium : uint8_t { kMediumRam = 0, kMediumUnk = 1, kMediumCart = 2, kMediumDisk = 3, kMediumNone = 5 };
enum SoundLoadState : uint8_t {
    kLoadNone = 0,
    kLoadLoading = 1,
    kLoadComplete = 2,
    kLoadDiscardable = 3,
    kLoadMaybeDiscardable = 4,
    kLoadPermanent = 5,
};

constexpr int kSequenceIds = 140;
constexpr int kFontIds = 100;
constexpr int kBankIds = 100;

// Host records of one font (font_reloc.cpp builds them in the font's arena).
struct SampleLoop {
    uint32_t start;
    uint32_t end;
    uint32_t count;
    uint32_t sample_end;
    int16_t state[16];  // big-endian, as in the image
};
static_assert(sizeof(SampleLoop) == 48);

struct AdpcmCodebook {
    int32_t order;
    int32_t predictors;
    int16_t book[1];  // order x predictors x 8 values, big-endian, as in the image
};

// bits: flagA (bit 0), codec (bits 1-3), medium (bits 4-5), preload (bit 6), relocated (bit 7),
// size (bits 8-31).
struct SampleRecord {
    uint32_t bits;
    uint64_t address;  // cartridge offset while on its medium, host pointer once in memory
    SampleLoop* loop;
    AdpcmCodebook* book;

    uint32_t Codec() const { return (bits >> 1) & 7; }
    uint32_t Medium() const { return (bits >> 4) & 3; }
    bool Preload() const { return (bits >> 6) & 1; }
    bool Relocated() const { return (bits >> 7) & 1; }
    uint32_t Size() const { return bits >> 8; }
    void SetMedium(uint32_t m) { bits = (bits & ~(3u << 4)) | ((m & 3) << 4); }
};
static_assert(sizeof(SampleRecord) == 32);

struct PitchedSample {
    SampleRecord* sample;
    float tuning;
};

struct FontInstrument {
    uint8_t relocated;
    uint8_t range_lo;
    uint8_t range_hi;
    uint8_t release;
    const uint8_t* envelope;  // big-endian points in the raw image
    PitchedSample low;
    PitchedSample normal;
    PitchedSample high;
};
static_assert(sizeof(FontInstrument) == 64);

struct FontDrum {
    uint8_t release;
    uint8_t pan;
    uint8_t relocated;
    PitchedSample sample;
    const uint8_t* envelope;
};
static_assert(sizeof(FontDrum) == 32);

struct FontEffect {
    PitchedSample sample;
};
static_assert(sizeof(FontEffect) == 16);

struct SoundFont {
    uint8_t instrument_count;
    uint8_t drum_count;
    uint8_t bank1;
    uint8_t bank2;
    uint16_t effect_count;
    FontInstrument** instruments;
    FontDrum** drums;
    FontEffect* effects;
};

struct SampleRelocInfo {
    int32_t bank1;
    int32_t bank2;
    uint64_t base1;
    uint64_t base2;
    int32_t medium1;
    int32_t medium2;
};

// Caches (sound_cache.cpp).
struct CacheEntry {
    uint8_t* address;
    uint32_t size;
    int16_t kind;
    int16_t id;
};

constexpr int kPersistentEntries = 16;
constexpr int kPermanentEntries = 32;

struct PersistentCache {
    int32_t count;
    AudioPool pool;
    CacheEntry entries[kPersistentEntries];
};

struct TemporaryCache {
    int32_t next;
    AudioPool pool;
    CacheEntry entries[2];
};

struct SoundCache {
    PersistentCache persistent;
    TemporaryCache temporary;
};

struct PermanentCache {
    AudioPool pool;
    CacheEntry entries[kPermanentEntries];
};

struct SampleCacheEntry {
    uint8_t in_use;
    uint8_t medium;
    uint8_t bank;
    uint8_t* cached;
    uint64_t source;
    uint32_t size;
};

struct SampleCache {
    AudioPool pool;
    SampleCacheEntry entries[1];
    int32_t count;
};

// Loaders (sound_load.cpp).
struct AsyncLoad {
    uint8_t status;
    uint8_t delay;
    uint8_t medium;
    uint32_t dev_addr;
    uint8_t* cur_ram;
    uint8_t* ram;
    uint32_t remaining;
    int32_t chunk;
    uint32_t ret_msg;
    OSMesgQueue* ret_queue;
    OSMesgQueue queue;
    OSMesg slot[1];
    OSIoMesg request;
};

struct SlowLoad {
    uint8_t medium;
    uint32_t dev_addr;
    uint8_t* cur_ram;
    uint8_t* ram;
    int32_t state;  // 0 idle, 1 started, 2 loading, 3 done
    int32_t remaining;
    int8_t* is_done;
    SampleRecord sample;
    SampleRecord* live;
    OSMesgQueue queue;
    OSMesg slot[1];
    OSIoMesg request;
};

struct SampleDmaBuffer {
    uint8_t* ram;
    uint32_t dev_addr;
    uint16_t size;
    uint8_t reuse_index;
    uint8_t ttl;
};

struct DeferredTransfer {
    uint32_t dev_addr;
    uint8_t* dest;
    uint32_t size;
    int32_t medium;
};

struct PreloadEntry {
    uint64_t key;
    SampleRecord* sample;
    uint8_t* ram;
    uint32_t message;
    uint8_t done;
};

// Sequence players, channels, layers and voices. The sequence player (seq_player.cpp,
// seq_channel.cpp), the voices (voice.cpp) and the synthesis (synthesis.cpp) own these records;
// the driver's commands and queries use the fields named in audio_cmd.cpp.
struct SequenceLayer;
struct SequenceChannel;
struct SequencePlayer;
struct Voice;

struct VoiceList {
    VoiceList* prev;
    VoiceList* next;
    Voice* voice;  // null for a head node
    void* pool;
    int32_t count;
};

struct VoicePool {
    VoiceList free;
    VoiceList releasing;
    VoiceList taken_over;
    VoiceList active;
};

struct VibratoSettings {
    uint16_t rate_start;
    uint16_t depth_start;
    uint16_t rate_target;
    uint16_t depth_target;
    uint16_t rate_change_time;
    uint16_t depth_change_time;
    uint16_t delay;
};

// One script's machine state (players, channels and layers alike).
struct SeqScriptState {
    uint8_t* pc;
    uint8_t* stack[4];
    uint8_t loop_count[4];
    uint8_t depth;
    int8_t value;  // -1: none, to the table commands
    uint8_t outside;  // the script left its sequence's data
};

struct PortamentoState {
    uint8_t mode;  // bit 7 speed follows the tempo; low bits the kind, 0 off
    uint16_t position;
    uint16_t speed;
    float extent;
};

struct EnvelopeSettings {
    uint8_t release;
    uint8_t sustain;
    const uint8_t* points;  // big-endian {delay, argument} pairs
};

struct SequenceLayer {
    uint8_t enabled;
    uint8_t finished;
    uint8_t flags;  // bit 2 note off, 3 legato, 4 voice set up, 5 ignore drum pan, 6 voice ended, 7 note read
    uint8_t stereo_mode;
    uint8_t instrument_id;  // 0xFF the channel's
    uint8_t gate_time;
    uint8_t note;
    uint8_t portamento_target;
    uint8_t pan;
    uint8_t mixed_pan;
    uint8_t surround_effect;  // 128: the channel's
    uint8_t reverb_volume;
    uint8_t on_free_list;
    uint16_t inherit;
    VibratoSettings vibrato;
    int16_t delay;
    int16_t gate_duration;
    uint16_t portamento_time;
    int16_t transposition;
    int16_t short_note_delay;
    int16_t last_delay;
    EnvelopeSettings envelope;
    PortamentoState portamento;
    Voice* voice;
    float note_frequency;
    float bend;
    float velocity;
    float base_velocity;
    float applied_velocity;
    float applied_frequency;
    FontInstrument* instrument;
    PitchedSample* sample;
    SequenceChannel* channel;
    SeqScriptState script;
};

struct SequenceChannel {
    uint8_t enabled;
    uint8_t flags;    // bit 2 script stopped, 3 muted, 4 has an instrument, 5 stereo headset, 6 large notes
    uint8_t changes;  // kChangeVolume, kChangePan, kChangeFrequency
    uint8_t policy;
    uint8_t mute_behaviour;
    uint8_t reverb_volume;
    uint8_t note_priority;
    uint8_t release_priority;
    uint8_t font_id;
    uint8_t reverb_index;
    uint8_t codebook;
    uint8_t pan;
    uint8_t pan_weight;
    uint8_t gain;
    uint8_t velocity_spread;
    uint8_t gate_spread;
    uint8_t surround_effect;
    uint8_t index;
    uint8_t stereo_mode;  // default stereo mode of the layers
    VibratoSettings vibrato;
    uint16_t delay;
    uint16_t reg;
    uint16_t instrument_id;
    int16_t transposition;
    float volume_scale;
    float volume;
    float applied_volume;
    int32_t applied_pan;
    float frequency_scale;
    uint8_t* dynamic_table;
    FontInstrument* instrument;  // or the values 1 (drums) and 2 (sound effects)
    SequencePlayer* player;
    SequenceLayer* layers[6];
    SeqScriptState script;
    EnvelopeSettings envelope;
    VoicePool pool;
    int8_t ports[8];
    void* sound_state;  // an EffectChannelState the command queue attached
    int16_t* filter;
    uint32_t sample_start;
};

enum SequenceChannelChange : uint8_t { kChangeVolume = 1, kChangePan = 2, kChangeFrequency = 4 };

struct SequencePlayer {
    uint8_t enabled;
    uint8_t finished;
    uint8_t muted;
    uint8_t recompute_volume;
    uint8_t flags;  // bit 6 script stopped, bit 7 frequency scale not 1
    uint8_t fade_state;  // 0 none, 1 waiting for a volume target, 2 fading out
    uint8_t policy;
    uint8_t mute_behaviour;
    uint8_t seq_id;
    uint8_t default_font;
    uint8_t number;
    int16_t transposition;
    uint16_t tempo;
    uint16_t tempo_accumulator;
    int16_t tempo_change;
    uint16_t delay;
    uint16_t fade_timer;
    uint16_t stored_fade_time;
    int32_t skip_ticks;
    uint32_t tick_count;
    float fade_volume;
    float fade_velocity;
    float saved_fade_volume;
    float mute_volume_scale;
    float volume;
    float applied_volume;
    float frequency_scale;
    int32_t host_scale;
    uint8_t* seq_data;
    uint32_t seq_size;
    SeqScriptState script;
    const uint8_t* velocity_table;
    const uint8_t* gate_table;
    VoicePool pool;
    int8_t ports[8];
    SequenceChannel* channels[16];
};

struct EnvelopeState {
    uint8_t state;  // low nibble: 0 disabled, ...; bit 4 release, bit 5 decay, bit 7 mark
    uint8_t index;
    int16_t timer;
    float sustain;
    float step;
    float release_rate;
    float level;
    const uint8_t* points;
};

// What the synthesis reads of a voice for one update.
struct VoiceTickAttributes {
    uint8_t flags_a;  // bit 0 enabled, 1 needs initialisation, 2 finished; 4-5 side bits; 6-7 stereo mode
    uint8_t flags_b;  // bits 0-2 reverb unit, 3-4 codebook, 5 synthetic wave, 6 half rate, 7 headset delays
    uint8_t gain;
    uint8_t headset_left;
    uint8_t headset_right;
    uint8_t reverb_volume;
    uint8_t surround_effect;
    int16_t target_left;
    int16_t target_right;
    uint16_t rate;
    PitchedSample* sample;
    int16_t* filter;
};

// A voice's state kept from one update of the synthesis to the next.
struct VoiceSynthState {
    uint8_t flags;  // bit 0 at loop start, bit 1 stop looping
    uint8_t transfer_slot;
    uint8_t prev_headset_left;
    uint8_t prev_headset_right;
    uint8_t reverb_volume;
    uint16_t fraction;
    uint16_t surround_gain;
    uint32_t position;
    int16_t current_left;
    int16_t current_right;
};

struct VibratoState {
    const VibratoSettings* settings;
    uint32_t position;
    const int16_t* curve;
    float depth;
    float rate;
    uint8_t active;
    uint16_t rate_timer;
    uint16_t depth_timer;
    uint16_t delay;
};

// What a released voice keeps of its layer.
struct VoiceSavedAttributes {
    uint8_t reverb_volume;
    uint8_t gain;
    uint8_t pan;
    uint8_t surround_effect;
    uint8_t stereo_mode;
    uint8_t codebook;
    float frequency;
    float velocity;
    int16_t* filter;
};

struct Voice {
    VoiceList link;
    uint8_t priority;
    uint8_t font_id;
    uint8_t playback_state;  // 0 playing for its layer, 1 released, 2 taken over
    uint8_t headset;
    float portamento_factor;
    float vibrato_factor;
    SequenceLayer* prev_layer;
    SequenceLayer* layer;
    SequenceLayer* wanted_layer;
    VoiceSavedAttributes saved;
    EnvelopeState envelope;
    PortamentoState portamento;
    VibratoState vibrato;
    uint32_t sample_start;
    VoiceTickAttributes attributes;
    VoiceSynthState synth;
    uint8_t* synth_buffers;  // 480 bytes: decoder 0, resampler 32, filter 64, headset 160, surround 224
};

// "No layer" for a voice (distinct from null).
extern SequenceLayer gSoundNoLayer;

// A driver task: the console task in host form with its reply queue and message.
struct AudioTask {
    OSTask task;
    OSMesgQueue* reply;
    OSMesg message;
};

struct AudioSpec;
struct SpeechStream;

constexpr int kAiBufferBytes = 2688;
constexpr int kCommandRing = 256;
constexpr int kAsyncLoads = 32;
constexpr int kSpeechSlots = 7;

// The speech streams' slots (speech_voice.cpp).
struct SpeechSlot {
    SpeechStream* context;
    int32_t in_use;
    int32_t state;  // 0 idle, 1 starting, 2 buffering, 3 playing
    int16_t* copy;
    int32_t copy_capacity;  // samples
    int32_t voice;
    int16_t* ring;
};

// One update's stretch of a reverb ring.
struct ReverbRingItem {
    uint16_t chunk;
    uint32_t start;
    uint16_t before;  // bytes before the ring's end
    uint16_t after;   // bytes after the wrap
    uint16_t read_pitch;
    uint16_t write_pitch;
    uint16_t effect_samples;
};

// A reverb unit (reverb.cpp): a stereo delay line that the synthesis reads, decays and writes back.
struct ReverbUnit {
    uint8_t resample_flags;
    uint8_t in_use;
    uint8_t frames_to_ignore;
    uint8_t current_frame;
    uint8_t downsample_rate;
    int8_t mix_unit;
    uint16_t window;
    uint16_t mix_gain;
    uint16_t volume;
    uint16_t decay_ratio;
    uint16_t resample_pitch;
    uint16_t leak_rtl;
    uint16_t leak_ltr;
    uint16_t second_delay;
    uint16_t second_gain;
    uint8_t pitch_effect;
    int8_t pitch_delta;
    uint16_t read_fraction;
    uint16_t write_fraction;
    uint8_t capacity;
    int32_t next_position;
    int32_t second_position;
    int16_t* ring_left;
    int16_t* ring_right;
    int16_t* read_state_left;
    int16_t* read_state_right;
    int16_t* write_state_left;
    int16_t* write_state_right;
    ReverbRingItem items[2][5];
    ReverbRingItem second_items[2][5];
    int16_t* filter_left;
    int16_t* filter_right;
    int16_t* filter_buffer_left;
    int16_t* filter_buffer_right;
    int16_t* filter_state_left;
    int16_t* filter_state_right;
    PitchedSample ring_sample;
    SampleRecord ring_record;
    SampleLoop ring_loop;
};

struct SoundEngineState {
    // Output parameters (audio_heap.cpp).
    uint16_t frequency;
    uint16_t ai_rate;
    int32_t refresh_rate;
    float frame_period;
    int16_t samples_per_frame_target;
    int16_t updates_per_frame;
    int16_t samples_per_tick;
    int16_t samples_per_tick_max;
    int16_t samples_per_tick_min;
    int16_t target;
    int16_t max_ai_length;
    int16_t min_ai_length;
    int16_t updates_per_task;
    uint8_t frames_per_task;
    float resample_factor;
    float updates_per_frame_inv;
    float updates_per_frame_quarter;
    int16_t tempo_conversion;
    float tempo_scale;
    int16_t player_count;
    int32_t voice_count;
    uint8_t reverb_count;
    int32_t command_capacity;
    int32_t max_command_count;
    uint8_t output_mode;
    // The profile refused at the last reset (frequency 0 or an unknown id): the driver acts
    // as without host audio.
    uint8_t spec_refused;

    // Reset.
    uint8_t reset_status;
    uint8_t spec_to_load;
    int32_t reset_frames_left;
    int32_t reset_timer;  // pre-reset: counts audio frames once the console's reset is announced

    // Pools.
    uint8_t* heap;
    uint32_t heap_size;
    AudioPool init_pool;
    AudioPool working_pool;
    AudioPool external_pool;
    AudioPool misc_pool;
    AudioPool cache_pool;
    AudioPool persistent_part;
    AudioPool temporary_part;
    SoundCache caches[3];  // sequences, fonts, sample banks
    PermanentCache permanent;
    SampleCache persistent_samples;
    SampleCache temporary_samples;

    // Load states.
    uint8_t seq_state[kSequenceIds];
    uint8_t font_state[kFontIds];
    uint8_t bank_state[kBankIds];

    // Tables.
    SoundDataTableHeader* seq_table;
    SoundDataTableHeader* font_table;
    SoundDataTableHeader* bank_table;
    const uint8_t* seq_font_map;
    SoundFont* fonts;
    int32_t font_count;

    // Voices, players, synthesis buffers.
    Voice* voices;
    VoicePool global_pool;
    VoiceTickAttributes* tick_attributes;
    Acmd* command_lists[2];
    float* decay_table;
    SequencePlayer players[5];
    SequenceChannel* channel_pool;

    // The engine's own records (voice.cpp, seq_player.cpp, seq_channel.cpp, synthesis.cpp,
    // reverb.cpp).
    SequencePlayer builtin_player;
    SequenceChannel builtin_channel;
    SequenceChannel inert_channel;
    SequenceLayer layers[64];
    SequenceLayer* layer_free[64];
    int32_t layer_free_count;
    uint32_t last_error;
    const void* last_codebook;
    ReverbUnit reverbs[3];
    bool list_full_reported;

    // The audio frame.
    int32_t total_tasks;
    int32_t task_index;
    AudioTask tasks[2];
    AudioTask* current_task;
    AudioTask* waiting_task;
    Acmd* list_position;
    int16_t* ai_buffers[3];
    int16_t ai_lengths[3];
    int32_t ai_index;
    int32_t transfer_count;
    uint32_t random;
    void (*frame_callback)();

    // Command ring (audio_cmd.cpp).
    AudioCmd commands[kCommandRing];
    uint8_t write_index;
    uint8_t sent_index;
    uint8_t marker;
    uint8_t saved_position;
    uint16_t channel_masks[6];
    OSMesgQueue process_queue;
    OSMesg process_slots[4];
    OSMesgQueue task_start_queue;
    OSMesg task_start_slot[1];
    OSMesgQueue reset_done_queue;
    OSMesg reset_done_slot[1];
    OSMesgQueue external_load_queue;
    OSMesg external_load_slots[16];
    void* custom_functions[4];
    void* external_pcm_provider;
    void* synthesis_hook;

    // Loaders (sound_load.cpp).
    OSPiHandle* cart_handle;
    OSMesgQueue sync_queue;
    OSMesg sync_slot[1];
    OSIoMesg sync_request;
    OSMesgQueue transfer_queue;
    OSMesg transfer_slots[64];
    OSIoMesg transfer_requests[64];
    OSMesgQueue async_return_queue;
    OSMesg async_return_slots[32];
    OSMesgQueue preload_queue;
    OSMesg preload_slots[32];
    OSMesgQueue script_queue;
    OSMesg script_slots[16];
    AsyncLoad async_loads[kAsyncLoads];
    SlowLoad slow_loads[2];
    int32_t slow_load_current;
    int8_t* script_ring[16];
    int32_t script_index;
    SampleDmaBuffer* short_buffers;
    SampleDmaBuffer* long_buffers;
    int32_t short_count;
    int32_t long_count;
    uint8_t short_queue[256];
    uint8_t long_queue[256];
    uint8_t short_read, short_write;
    uint8_t long_read, long_write;
    DeferredTransfer deferred[64];
    int32_t deferred_count;
    SampleRecord* used_samples[640];
    int32_t used_sample_count;
    PreloadEntry preloads[120];
    int32_t preload_count;
    uint8_t initialised;

    // Speech streams (speech_voice.cpp).
    SpeechSlot speech[kSpeechSlots];
    int32_t speech_count;
};

extern SoundEngineState gSoundEngine;
// Player 5: a record of the same layout outside the array.
extern SequencePlayer gSoundPlayer5;

// Player n (0-5) of the state record.
SequencePlayer* Sound_Player(int32_t n);
// The host has audio and the last reset found a usable profile.
bool Sound_AudioOn();

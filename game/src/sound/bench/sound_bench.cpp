// Sound driver benchmark: a 64 KiB font of 256 samples turned into host records (against a plain
// memcpy of the image, x_memcpy), 255 commands queued, flushed and applied, a sample fetch that
// hits a transfer buffer, speech frames decoded in multiples of real time against the
// reference GSM decoder on the same frames (x_gsm: our time over its time), a busy scene (the
// audio update with its synthesis in multiples of real time beside the executor on the same
// lists, x_executor: our time over its time, and the sum; music on 12 channels, effects, a Game
// Boy cry, a speech stream, two reverb units, 24 voices), the Game Boy render in multiples of
// real time, and the game's sound front end of a busy battle frame (sound requests, event effects
// and a move sound, the per-frame step, the commentary's reactions to a ten-message step and a
// pick from a 30-line set) in microseconds and per cent of a 16.7 ms frame.
#include <benchmark/benchmark.h>
#include <gsm.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include "game_link.h"
#include "kernel/game_os.h"
#include "host/runtime/cart_rom.h"
#include "host/runtime/rsp_tasks.h"
#include "battle_records/battle_records.h"
#include "sound/commentary.h"
#include "sound/driver.h"
#include "sound/game_sound.h"
#include "sound/engine.h"
#include "sound/gb_sound.h"
#include "sound/speech.h"
#include "synth_cart/Cart.h"
#include "synth_cart/Sound.h"
#include "testing/BenchSmoke.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

SynthCart::FontSpec BigFont() {
    SynthCart::FontSpec f;
    for (int i = 0; i < 256; i++) {
        SynthCart::FontSample s;
        s.offset = uint32_t(i) * 0x100;
        s.predictors = 5;
        s.loop_count = uint32_t(i & 1);
        f.samples.push_back(s);
    }
    for (int i = 0; i < 126; i++) {
        SynthCart::FontInstrumentSpec in;
        in.range_lo = 10;
        in.range_hi = 100;
        in.low = (2 * i) % 256;
        in.normal = (2 * i + 1) % 256;
        in.high = (2 * i + 2) % 256;
        f.instruments.push_back(in);
    }
    return f;
}

// The driver over a font table whose font 0 is the image given.
void StartDriver(const SynthCart::Bytes& font) {
    sound_reset_for_tests();
    AudioSpec& a = gAudioSpecs[0];
    a = AudioSpec{};
    a.frequency = 32000;
    a.frames_per_task = 1;
    a.voice_count = 8;
    a.player_count = 5;
    a.dma_sizes[0] = 0x100;
    a.dma_sizes[1] = 0x400;
    a.temporary_sizes[1] = 0x20000;
    gAudioHeapSize = 0x40000;
    gAudioInitPoolSize = 0x3000;
    gAudioTicksPerBeat = 48;
    const SynthCart::Bytes table = SynthCart::SoundTable(
        {SynthCart::FontEntry(0, uint32_t(font.size()), 255, 255, 126, 0, 0)});
    std::memset(gSoundFontTable, 0, sizeof gSoundFontTable);
    std::memcpy(gSoundFontTable, table.data(), table.size());
    SoundData_Init(nullptr, 0);
}

void BM_FontRelocation(benchmark::State& state) {
    SynthCart::Bytes image = SynthCart::FontImage(BigFont());
    image.resize(64 * 1024);
    StartDriver(image);
    std::vector<uint8_t> copy(image.size());
    const SampleRelocInfo info{0, 0, 0x100000, 0x200000, 2, 2};
    double ours = 0;
    double peer = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        func_800151E0(0, image.data(), &info);
        const auto t1 = Clock::now();
        std::memcpy(copy.data(), image.data(), image.size());
        benchmark::DoNotOptimize(copy.data());
        const auto t2 = Clock::now();
        ours += Seconds(t1 - t0);
        peer += Seconds(t2 - t1);
    }
    state.counters["us"] = ours / double(state.iterations()) * 1e6;
    state.counters["x_memcpy"] = peer > 0 ? ours / peer : 0;
}
BENCHMARK(BM_FontRelocation)->Unit(benchmark::kMicrosecond);

void BM_CommandsFlushedAndApplied(benchmark::State& state) {
    StartDriver(SynthCart::FontImage(SynthCart::SoundAreaFont0()));
    for (auto _ : state) {
        for (uint32_t i = 0; i < 255; i++) {
            AudioCmd_QueueInt(0x46000000u | (i & 7), i);
        }
        AudioCmd_Flush();
        AudioCmd_ProcessQueue();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * 255);
}
BENCHMARK(BM_CommandsFlushedAndApplied)->Unit(benchmark::kMicrosecond);

void BM_SampleFetch(benchmark::State& state) {
    StartDriver(SynthCart::FontImage(SynthCart::SoundAreaFont0()));
    uint8_t index = 0;
    SampleDma_Fetch(0x1000, 0x20, 0, &index, 2);
    uint32_t offset = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SampleDma_Fetch(0x1000 + (offset & 0x3F), 0x20, 0, &index, 2));
        offset += 9;
    }
    state.counters["ns"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate |
                                                                          benchmark::Counter::kInvert);
}
BENCHMARK(BM_SampleFetch);

void BM_SpeechFrames(benchmark::State& state) {
    const std::vector<SynthCart::GsmFrame> frames = SynthCart::SpeechFixture(false);
    static SpeechStream stream;
    int16_t out[160];
    double ours = 0;
    double peer = 0;
    size_t decoded = 0;
    for (auto _ : state) {
        Speech_Init(&stream, 0, nullptr);
        gsm g = gsm_create();
        const auto t0 = Clock::now();
        for (const SynthCart::GsmFrame& f : frames) {
            Speech_DecodePackedFrame(&stream, f.data(), out);
        }
        benchmark::DoNotOptimize(out);
        const auto t1 = Clock::now();
        for (const SynthCart::GsmFrame& f : frames) {
            gsm_frame frame;
            std::memcpy(frame, f.data(), 33);
            gsm_decode(g, frame, out);
        }
        benchmark::DoNotOptimize(out);
        const auto t2 = Clock::now();
        gsm_destroy(g);
        ours += Seconds(t1 - t0);
        peer += Seconds(t2 - t1);
        decoded += frames.size();
    }
    // A frame is 20 ms of speech.
    state.counters["x_realtime"] = ours > 0 ? double(decoded) * 0.020 / ours : 0;
    state.counters["x_gsm"] = peer > 0 ? ours / peer : 0;
}
BENCHMARK(BM_SpeechFrames)->Unit(benchmark::kMicrosecond);

// ---- The busy scene ----

// A sequence of n channels, each holding one long note of its own pitch on instrument 0 or 1
// (alternating), the last but one on instrument 2 (the Game Boy cry through the outside PCM
// provider) and the last on instrument 3 (a speech stream); the channels send to reverb units 0
// and 1 in turn.
std::vector<uint8_t> BusySequence(int n) {
    std::vector<uint8_t> b = {0xD7, 0xFF, 0xFF, 0xDD, 0xFF};
    const size_t starts = b.size();
    b.reserve(starts + 3 * size_t(n) + 4 + 25 * size_t(n));  // the starts, the idle loop, 25 bytes a channel
    b.resize(starts + 3 * size_t(n));
    const size_t idle = b.size();
    b.insert(b.end(), {0xFE, 0xFB, uint8_t(idle >> 8), uint8_t(idle)});
    for (int c = 0; c < n; c++) {
        const size_t channel = b.size();
        b[starts + 3 * size_t(c)] = uint8_t(0x90 | c);
        b[starts + 3 * size_t(c) + 1] = uint8_t(channel >> 8);
        b[starts + 3 * size_t(c) + 2] = uint8_t(channel);
        const int instrument = c == n - 1 ? 3 : c == n - 2 ? 2 : c & 1;
        const size_t layer = channel + 16;
        b.insert(b.end(), {0xC1, uint8_t(instrument), 0xDF, 0x50, 0xDD, uint8_t(8 * c), 0xD4, 0x40, 0xE5, uint8_t(c & 1),
                           0x88, uint8_t(layer >> 8), uint8_t(layer)});
        const size_t wait = b.size();
        b.insert(b.end(), {0x0F, 0xFB, uint8_t(wait >> 8), uint8_t(wait)});
        // Speech plays at a quarter of the output rate (two octaves below the note of ratio 1).
        const int note = c == n - 1 ? 15 : 30 + 2 * c;
        b.insert(b.end(), {0xC1, 0x7F, 0xC9, 0x00, uint8_t(note), 0xFF, 0xFF, 0xFF});
    }
    return b;
}

alignas(16) uint8_t g_gb_work[9088 + 4096];
int16_t g_gb_out[4096];

void* FeedCry(const void*, int32_t count, int32_t, int32_t) {
    GbSnd_Render(g_gb_out, count > 4096 ? 4096 : count);
    return g_gb_out;
}

// A square note held on the Game Boy registers.
void StartSquare() {
    GbSnd_Init(32000, g_gb_work);
    const uint32_t writes[][2] = {{0xFF26, 0x80}, {0xFF24, 0x77}, {0xFF25, 0x03}, {0xFF11, 0x80}, {0xFF12, 0xF0},
                                  {0xFF13, 0x00}, {0xFF14, 0x87}, {0xFF16, 0x40}, {0xFF17, 0xA0}, {0xFF18, 0x40},
                                  {0xFF19, 0x86}};
    for (const auto& w : writes) {
        GbSnd_QueueWrite(w[0], uint8_t(w[1]), 0);
    }
}

struct ReverbRecord {
    ReverbSettings units[2];
};
ReverbRecord g_reverbs;

void StartBusyScene() {
    sound_reset_for_tests();
    const std::vector<uint8_t> seq = BusySequence(14);
    AudioSpec& a = gAudioSpecs[0];
    a = AudioSpec{};
    a.frequency = 32000;
    a.frames_per_task = 1;
    a.voice_count = 24;
    a.player_count = 5;
    a.speech_streams = 1;
    a.dma_sizes[0] = 0x100;
    a.dma_sizes[1] = 0x400;
    a.persistent_sizes[0] = 0x1000;
    a.persistent_sizes[1] = 0x2000;
    a.persistent_sizes[2] = 0x1000;
    a.temporary_sizes[0] = 0x1000;
    a.temporary_sizes[1] = 0x2000;
    a.temporary_sizes[2] = 0x1000;
    a.sample_cache_sizes[0] = 0x1000;
    a.sample_cache_sizes[1] = 0x1000;
    for (ReverbSettings& r : g_reverbs.units) {
        r = ReverbSettings{};
        r.downsample_rate = 1;
        r.window = 40;
        r.decay_ratio = 0x5000;
        r.volume = 0x3000;
        r.leak_rtl = 0x1000;
        r.leak_ltr = 0x1000;
        r.mix_unit = -1;
    }
    g_reverbs.units[1].downsample_rate = 2;
    g_reverbs.units[1].left_filter = 3;
    a.reverb_count = 2;
    a.reverb_settings = g_reverbs.units;
    gAudioHeapSize = 0x60000;
    gAudioInitPoolSize = 0x3000;
    gAudioPermanentPoolSize = 0x2000;
    gAudioTicksPerBeat = 48;
    // The channel commands of the scene take one byte; the jumps an address; waits and ends none.
    for (int i = 0; i < 96; i++) {
        gSeqArgumentTable[i] = 1;
    }
    for (int op : {0xF5, 0xF9, 0xFA, 0xFB, 0xFC}) {
        gSeqArgumentTable[op - 0xA0] = 0x81;
    }
    for (int op : {0xF6, 0xF7, 0xFD, 0xFE, 0xFF}) {
        gSeqArgumentTable[op - 0xA0] = 0;
    }
    for (int n = 0; n < 128; n++) {
        gAudioNoteFrequencies[n] = std::pow(2.0f, float(n - 39) / 12.0f);
        gAudioPanDefault[n] = std::cos(float(n) * 3.14159265f / 254.0f);
        gAudioPanStereo[n] = gAudioPanDefault[n];
    }
    const uint8_t envelope[8] = {0x00, 0x01, 0x7F, 0xFF, 0xFF, 0xFF, 0x00, 0x00};
    std::memcpy(gAudioDefaultEnvelope, envelope, sizeof envelope);
    const uint8_t builtin[4] = {0xFE, 0xFB, 0x00, 0x00};
    std::memcpy(gSeqBuiltInSequence, builtin, sizeof builtin);
    gSeqFullChangeSet = 0xE0;
    gAudioDefaultAttributes[6] = 0xFF;
    gAudioEnvMixerBase = 0x13000000u;
    gAudioEnvMixerBuses[0] = 0x5BADC7E1u;
    gAudioEnvMixerBuses[1] = 0x935BC7E1u;
    gAudioEnvMixerBuses[2] = 0x93ADC7E1u;
    for (int i = 0; i < 128; i++) {
        gAudioLowPassTable[i] = int16_t(i % 8 == 0 ? 0x4000 : 0x0800);
    }
    const SynthCart::SoundTables t = SynthCart::SineAreaTables(uint32_t(seq.size()));
    std::memset(gSoundSequenceTable, 0, sizeof gSoundSequenceTable);
    std::memcpy(gSoundSequenceTable, t.sequences.data(), t.sequences.size());
    std::memset(gSoundFontTable, 0, sizeof gSoundFontTable);
    std::memcpy(gSoundFontTable, t.fonts.data(), t.fonts.size());
    std::memset(gSoundBankTable, 0, sizeof gSoundBankTable);
    std::memcpy(gSoundBankTable, t.banks.data(), t.banks.size());
    std::memset(gSequenceFontMap, 0, sizeof gSequenceFontMap);
    std::memcpy(gSequenceFontMap, t.map.data(), t.map.size());
    SynthCart::Cart cart;
    SynthCart::SineArea(cart, seq);
    char path[] = "/tmp/norvane-sound-bench-XXXXXX";
    const int fd = mkstemp(path);
    close(fd);
    cart.Write(path);
    cart_rom_load(path);
    unlink(path);
    SoundData_Init(nullptr, 0);
    AudioRom_Init(2);
    StartSquare();
    gSoundEngine.external_pcm_provider = reinterpret_cast<void*>(&FeedCry);
    SoundData_StartSequence(0, 0);  // music on 12 channels, the cry and the speech
    SoundData_StartSequence(2, 0);  // effects: the same notes on 10 channels
}

// One audio update of the driver: the transfer buffers aged, the speech streams decoded ahead,
// the synthesis with every player and voice, the deferred transfers started and their replies
// taken.
int32_t AudioUpdate(Acmd* list, int16_t* ai) {
    SoundEngineState& s = gSoundEngine;
    SampleDma_AgeBuffers();
    SpeechVoice_StepAll();
    int32_t count = 0;
    AudioSynth_Update(list, &count, ai, 544);
    SoundData_FlushDeferredTransfers();
    while (Os_RecvMesg(&s.transfer_queue, nullptr, OS_MESG_NOBLOCK) != -1) {
    }
    s.transfer_count = 0;
    return count;
}

void BM_BusyScene(benchmark::State& state) {
    StartBusyScene();
    std::vector<Acmd> list(size_t(gSoundEngine.command_capacity));
    std::vector<int16_t> ai(2 * 600);
    for (int i = 0; i < 30; i++) {
        if (i == 2) {
            for (int c = 10; c < 14; c++) {
                Seq_DisableChannel(Sound_Player(2)->channels[c]);
            }
        }
        const int32_t n = AudioUpdate(list.data(), ai.data());
        acmd_run_list(list.data(), uint32_t(n) * 8);
    }
    int32_t active = 0;
    for (int i = 0; i < gSoundEngine.voice_count; i++) {
        active += (gSoundEngine.voices[i].attributes.flags_a & 1) != 0;
    }
    int32_t speaking = 0;
    for (int i = 0; i < gSoundEngine.speech_count; i++) {
        speaking += gSoundEngine.speech[i].state == 3;
    }
    double ours = 0;
    double peer = 0;
    int64_t commands = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const int32_t n = AudioUpdate(list.data(), ai.data());
        const auto t1 = Clock::now();
        acmd_run_list(list.data(), uint32_t(n) * 8);
        const auto t2 = Clock::now();
        ours += Seconds(t1 - t0);
        peer += Seconds(t2 - t1);
        commands += n;
    }
    const double audio = double(state.iterations()) * 544.0 / 32000.0;
    state.counters["voices"] = active;
    state.counters["speech"] = speaking;
    state.counters["commands"] = double(commands) / double(state.iterations());
    state.counters["x_realtime"] = ours > 0 ? audio / ours : 0;
    state.counters["executor_x_realtime"] = peer > 0 ? audio / peer : 0;
    state.counters["both_x_realtime"] = ours + peer > 0 ? audio / (ours + peer) : 0;
    state.counters["x_executor"] = peer > 0 ? ours / peer : 0;
}
BENCHMARK(BM_BusyScene)->Unit(benchmark::kMicrosecond);

void BM_GameBoyRender(benchmark::State& state) {
    sound_reset_for_tests();
    StartSquare();
    double seconds = 0;
    int64_t samples = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        GbSnd_Render(g_gb_out, 4096);
        benchmark::DoNotOptimize(g_gb_out);
        seconds += Seconds(Clock::now() - t0);
        samples += 4096;
    }
    // The stream plays at half speed: 16,000 rendered samples a second.
    state.counters["x_realtime"] = seconds > 0 ? double(samples) / 16000.0 / seconds : 0;
}
BENCHMARK(BM_GameBoyRender)->Unit(benchmark::kMicrosecond);

// A battle bound to the commentary: two teams of three, the comment block with one-line sets at
// every fourth offset and a set of 30 lines at 1,000.
BattleSetupFields g_battle;

void StartBattleFrontEnd() {
    StartDriver(SynthCart::FontImage(SynthCart::SoundAreaFont0()));
    sound_scene_reset_for_tests();
    sound_moves_reset_for_tests();
    sound_commentary_reset_for_tests();
    gEventEffects = EventEffectState{};
    for (int set = 0; set + 4 <= 1404; set += 4) {
        AnnouncerCommentTable[set + 1] = 1;
        AnnouncerCommentTable[set + 2] = uint8_t(0x50 + set / 256);
        AnnouncerCommentTable[set + 3] = uint8_t(set);
    }
    AnnouncerCommentTable[1001] = 30;
    for (int i = 0; i < 30; i++) {
        AnnouncerCommentTable[1002 + 2 * i] = 0x21;
        AnnouncerCommentTable[1003 + 2 * i] = uint8_t(i + 1);
    }
    g_battle = BattleSetupFields{};
    for (BattleTeamFields& t : g_battle.teams) {
        t.memberCount = t.broughtCount = t.ableCount = t.firstGroupSize = 3;
        for (int i = 0; i < 3; i++) {
            t.members[i].species = uint8_t(10 + i);
            t.members[i].hp = t.members[i].max_hp = 100;
            t.members[i].level = 50;
        }
        std::fill(std::begin(t.fighter.statStages), std::end(t.fighter.statStages), uint8_t(7));
    }
    gCommentary.commentaryOn = gCommentary.sceneCommentary = 1;
    Announcer_BindBattle(&g_battle);
    Announcer_TurnEvent(1);
    Announcer_TurnEvent(0);
}

// One busy battle frame of the front end; what it queued is dropped afterwards, as the audio
// thread would have taken it.
void BattleFrontEndFrame(int frame) {
    for (int i = 0; i < 6; i++) {
        Sound_Play(SoundRequest(0x1000 + (i << 8) + (frame & 3)));  // slots 0-5 of bank 1, by number
    }
    Sound_PlayEventEffect(2 + (frame & 1));
    Sound_PlayEventEffect(kSoundEventLabCursor);
    Sound_PlayMoveEffect(11 + (frame & 7), 25, 0);
    Sound_SendStageEvent(27, 0);
    static constexpr int32_t kStep[10] = {37, 38, 93, 94, 68, 187, 189, 175, 77, 41};
    g_battle.teams[1].members[0].hp = uint16_t(100 - (frame & 31));
    for (int32_t m : kStep) {
        Announcer_CollectMessage(m);
    }
    Announcer_ReactToMessages(1);
    benchmark::DoNotOptimize(Announcer_PickFromSet(1000));
    Sound_UpdateEffectSlots();
    Announcer_UpdateLines();
    Announcer_PumpQueue();
    Sound_UpdateMoveFade();
    AudioCmd_DiscardUnsent();
    Announcer_ClearQueue();
}

void BM_BattleFrontEnd(benchmark::State& state) {
    StartBattleFrontEnd();
    int frame = 0;
    double seconds = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        BattleFrontEndFrame(frame++);
        seconds += Seconds(Clock::now() - t0);
    }
    const double us = frame > 0 ? seconds / frame * 1e6 : 0;
    state.counters["us_per_frame"] = us;
    state.counters["pct_of_frame"] = us / 16700.0 * 100.0;
}
BENCHMARK(BM_BattleFrontEnd)->Unit(benchmark::kMicrosecond);

}  // namespace

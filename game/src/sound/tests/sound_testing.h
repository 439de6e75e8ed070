// What the sound tests share: an output profile, the driver's constants and the engine's tables
// (synthetic values; the argument table made from the commands' argument widths) placed in the
// resident data, the sound area's tables written there big-endian, and the synthetic image with
// the sound area loaded as the cartridge.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game_link.h"
#include "host/runtime/cart_rom.h"
#include "sound/driver.h"
#include "sound/game_sound.h"
#include "sound/sound_engine.h"
#include "synth_cart/Cart.h"
#include "synth_cart/Sound.h"

namespace SoundTesting {

// What the code under test writes to the error stream, from construction to Take.
struct StderrCapture {
    StderrCapture() { testing::internal::CaptureStderr(); }
    std::string Take() { return testing::internal::GetCapturedStderr(); }
};

struct Spec {
    uint32_t frequency = 32000;
    uint8_t frames_per_task = 1;
    uint8_t voices = 4;
    uint8_t players = 5;
    uint8_t speech = 2;
    uint32_t persistent[3] = {0x1000, 0x2000, 0x2000};
    uint32_t temporary[3] = {0x1000, 0x4000, 0x4000};
    uint32_t sample_caches[2] = {0x1000, 0x1000};
};

inline void PlaceSpec(int id, const Spec& s) {
    AudioSpec& a = gAudioSpecs[id];
    a = AudioSpec{};
    a.frequency = s.frequency;
    a.frames_per_task = s.frames_per_task;
    a.voice_count = s.voices;
    a.player_count = s.players;
    a.speech_streams = s.speech;
    a.dma_sizes[0] = 0x100;
    a.dma_sizes[1] = 0x400;
    for (int i = 0; i < 3; i++) {
        a.persistent_sizes[i] = s.persistent[i];
        a.temporary_sizes[i] = s.temporary[i];
    }
    a.sample_cache_sizes[0] = s.sample_caches[0];
    a.sample_cache_sizes[1] = s.sample_caches[1];
}

template <size_t N>
void PutTable(uint8_t (&storage)[N], const SynthCart::Bytes& bytes) {
    std::memset(storage, 0, N);
    std::memcpy(storage, bytes.data(), bytes.size() < N ? bytes.size() : N);
}

// The argument table: for opcode 0xA0 + i, bits 0-1 the count, bits 7, 6, 5 a 16-bit first,
// second, third argument.
inline std::vector<uint8_t> ArgumentTable() {
    std::vector<uint8_t> t(96, 0);
    auto set = [&](int op, int count, int wide_mask = 0) { t[op - 0xA0] = uint8_t(count | wide_mask); };
    constexpr int W1 = 0x80, W2 = 0x40;
    for (int op : {0xA0, 0xA2, 0xA4, 0xB3, 0xB8, 0xB9, 0xBA, 0xBE, 0xC1, 0xC6, 0xC8, 0xC9, 0xCA, 0xCC, 0xCD, 0xD0,
                   0xD1, 0xD2, 0xD3, 0xD4, 0xD7, 0xD8, 0xD9, 0xDB, 0xDC, 0xDD, 0xDF, 0xE0, 0xE3, 0xE5, 0xE6, 0xE9,
                   0xED, 0xEE, 0xF1, 0xF2, 0xF3, 0xF4, 0xF8}) {
        set(op, 1);
    }
    for (int op : {0xB0, 0xB2, 0xB7, 0xBC, 0xBD, 0xC2, 0xCB, 0xCE, 0xCF, 0xDA, 0xDE, 0xE7, 0xF5, 0xF9, 0xFA, 0xFB, 0xFC}) {
        set(op, 1, W1);
    }
    for (int op : {0xA6, 0xBB, 0xC7}) {
        set(op, 2, W2);
    }
    set(0xEB, 2);
    for (int op : {0xE1, 0xE2, 0xE8}) {
        set(op, 3);
    }
    return t;
}

// The engine's tables: synthetic but shaped as the game's (equal-tempered notes with note 39 at
// 1.0, cosine pans, a sine vibrato, a default envelope that rises in one step and holds).
inline void PlaceEngineTables() {
    const std::vector<uint8_t> args = ArgumentTable();
    std::memcpy(gSeqArgumentTable, args.data(), args.size());
    for (int n = 0; n < 128; n++) {
        gAudioNoteFrequencies[n] = std::pow(2.0f, float(n - 39) / 12.0f);
        const float pan = std::cos(float(n) * 3.14159265f / 254.0f);
        gAudioPanDefault[n] = pan;
        gAudioPanStereo[n] = pan;
        gAudioPanHeadset[n] = pan;
        gAudioHeadsetDelays[n] = uint8_t(n / 8 * 2);
        gAudioPortamentoCurve[n] = std::pow(2.0f, -float(n) / 128.0f);
    }
    for (int n = 0; n < 256; n++) {
        gAudioPitchTable[n] = std::pow(2.0f, float(n - 128) / 12.0f);
        gAudioFineBendTable[n] = std::pow(2.0f, float(n - 128) / 1536.0f);
    }
    for (int n = 0; n < 64; n++) {
        gAudioVibratoCurve[n] = int16_t(std::lround(32767.0 * std::sin(n * 6.2831853 / 64)));
    }
    for (int n = 0; n < 16; n++) {
        gSeqDefaultVelocities[n] = uint8_t(8 * n + 7);
        gSeqDefaultGateTimes[n] = uint8_t(16 * n);
    }
    const uint8_t envelope[16] = {0x00, 0x01, 0x7F, 0xFF, 0xFF, 0xFF, 0x00, 0x00};
    std::memcpy(gAudioDefaultEnvelope, envelope, sizeof envelope);
    gSeqFullChangeSet = 0xE0;
    // The built-in player waits a tick at a time for ever.
    std::memset(gSeqBuiltInSequence, 0, sizeof gSeqBuiltInSequence);
    const uint8_t builtin[] = {0xFE, 0xFB, 0x00, 0x00};
    std::memcpy(gSeqBuiltInSequence, builtin, sizeof builtin);
    std::memset(gAudioDefaultAttributes, 0, sizeof gAudioDefaultAttributes);
    gAudioDefaultAttributes[6] = 0xFF;
    gAudioEnvMixerBase = 0x13000000u;
    gAudioEnvMixerBuses[0] = 0x5BADC7E1u;
    gAudioEnvMixerBuses[1] = 0x935BC7E1u;
    gAudioEnvMixerBuses[2] = 0x93ADC7E1u;
    std::memset(gAudioFixedCodebook, 0, sizeof gAudioFixedCodebook);
    for (int i = 0; i < 128; i++) {
        gAudioLowPassTable[i] = int16_t(0x100 + i / 8);
    }
    for (int i = 0; i < 120; i++) {
        gAudioHighPassTable[i] = int16_t(0x200 + i / 8);
    }
    for (int i = 0; i < 840; i++) {
        gAudioFilterTableA[i] = int16_t(0x1000 + i / 8);
        gAudioFilterTableB[i] = int16_t(0x2000 + i / 8);
    }
}

// The driver's data with profile 0 as given and the sound area's tables; a fresh driver, and a
// front end with no scene, no effects and no move sounds of an earlier test.
inline void PlaceSoundData(const Spec& spec = Spec{}) {
    sound_reset_for_tests();
    sound_scene_reset_for_tests();
    sound_moves_reset_for_tests();
    gEventEffects = EventEffectState{};
    PlaceSpec(0, spec);
    gAudioHeapSize = 0x30000;
    gAudioInitPoolSize = 0x3000;
    gAudioPermanentPoolSize = 0x2000;
    gAudioTicksPerBeat = 48;
    const SynthCart::SoundTables t = SynthCart::SoundAreaTables();
    PutTable(gSoundSequenceTable, t.sequences);
    PutTable(gSoundFontTable, t.fonts);
    PutTable(gSoundBankTable, t.banks);
    PutTable(gSequenceFontMap, t.map);
    PlaceEngineTables();
}

// A synthetic image as the cartridge.
inline void LoadCart(const SynthCart::Cart& cart) {
    char path[] = "/tmp/norvane-sound-cart-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_TRUE(cart.Write(path));
    ASSERT_TRUE(cart_rom_load(path));
    unlink(path);
}

// The synthetic image with the sound area (and what a test adds) as the cartridge.
inline void LoadSoundCart(void (*add)(SynthCart::Cart&) = nullptr) {
    SynthCart::Cart cart;
    SynthCart::SoundArea(cart);
    if (add != nullptr) {
        add(cart);
    }
    LoadCart(cart);
}

// Data and cartridge in place, the driver initialised on this thread.
inline void StartDriver(const Spec& spec = Spec{}) {
    PlaceSoundData(spec);
    LoadSoundCart();
    SoundData_Init(nullptr, 0);
}

// A queued audio command as the game's side left it in the ring.
struct Queued {
    uint32_t word;
    uint64_t value;
    bool operator==(const Queued& o) const { return word == o.word && value == o.value; }
};

// The commands queued since the last Take (or since the tap was made).
class CommandTap {
public:
    std::vector<Queued> Take() {
        const SoundEngineState& s = gSoundEngine;
        std::vector<Queued> out;
        for (; read_ != s.write_index; read_++) {
            out.push_back({s.commands[read_].word, s.commands[read_].value});
        }
        return out;
    }

private:
    uint8_t read_ = gSoundEngine.write_index;
};

inline uint64_t FloatBits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

}  // namespace SoundTesting

// What the sound tests share: an output profile and the driver's constants placed in the
// resident data, the sound area's tables written there big-endian, and the synthetic image with
// the sound area loaded as the cartridge.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "game_link.h"
#include "port/runtime/cart_rom.h"
#include "sound/driver.h"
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

// The driver's data with profile 0 as given and the sound area's tables; a fresh driver.
inline void PlaceSoundData(const Spec& spec = Spec{}) {
    sound_reset_for_tests();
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
}

// The synthetic image with the sound area (and what a test adds) as the cartridge.
inline void LoadSoundCart(void (*add)(SynthCart::Cart&) = nullptr) {
    SynthCart::Cart cart;
    SynthCart::SoundArea(cart);
    if (add != nullptr) {
        add(cart);
    }
    char path[] = "/tmp/norvane-sound-cart-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_TRUE(cart.Write(path));
    ASSERT_TRUE(cart_rom_load(path));
    unlink(path);
}

// Data and cartridge in place, the driver initialised on this thread.
inline void StartDriver(const Spec& spec = Spec{}) {
    PlaceSoundData(spec);
    LoadSoundCart();
    SoundData_Init(nullptr, 0);
}

}  // namespace SoundTesting

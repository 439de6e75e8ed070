// The whole path on the booted kernel: an assembled sequence started with command 0x82 plays
// the sine instrument through the audio thread, the synthesis, the executor and the audio
// interface on SDL's dummy driver. The PCM handed to the interface is measured (and written as
// a WAV file, into NORVANE_SHOT_DIR when that is set).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine_testing.h"
#include "kernel_testing.h"
#include "host/runtime/ai.h"
#include "host/runtime/clock.h"
#include "synth_cart/Cart.h"

using namespace SoundTesting;
using KernelTesting::BootAndRun;
using KernelTesting::SetEnv;

namespace {

constexpr int kNote = 46;  // seven semitones above the note of ratio 1

// Player: fonts to every channel, the fastest tempo, channel 0; channel 0: instrument 0 (or the
// given one), full volume, centre pan, a send to reverb unit 0, layer 0; layer 0: a note of 90
// ticks, then a rest.
std::vector<uint8_t> Sequence(int instrument) {
    SeqAssembler a;
    a.B({0xD7}).U16(0xFFFF).B({0xDD, 255, 0x90}).Addr("channel");
    a.Label("idle").B({0xFE, 0xFB}).Addr("idle");
    a.Label("channel").B({0xC1, instrument, 0xDF, 127, 0xDD, 64, 0xD4, 0x60, 0x88}).Addr("layer");
    a.Label("wait").B({0x0F, 0xFB}).Addr("wait");
    a.Label("layer").B({0xC1, 127, 0xC9, 0, kNote}).Var(90).B({0xC0}).Var(400).B({0xFF});
    return a.Build();
}

ReverbSettings g_reverb;

void PlaceSine(const std::vector<uint8_t>& sequence) {
    PlaceSoundData();
    const SynthCart::SoundTables t = SynthCart::SineAreaTables(uint32_t(sequence.size()));
    PutTable(gSoundSequenceTable, t.sequences);
    PutTable(gSoundFontTable, t.fonts);
    PutTable(gSoundBankTable, t.banks);
    PutTable(gSequenceFontMap, t.map);
    g_reverb = ReverbSettings{};
    g_reverb.downsample_rate = 1;
    g_reverb.window = 40;
    g_reverb.decay_ratio = 0x5000;
    g_reverb.volume = 0x4000;
    g_reverb.mix_unit = -1;
    gAudioSpecs[0].reverb_count = 1;
    gAudioSpecs[0].reverb_settings = &g_reverb;
    SynthCart::Cart cart;
    SynthCart::SineArea(cart, sequence);
    LoadCart(cart);
}

void WriteWav(const std::string& path, const std::vector<int16_t>& stereo) {
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const uint32_t bytes = uint32_t(stereo.size() * 2);
    out.write("RIFF", 4);
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(2);
    u32(32000);
    u32(32000 * 4);
    u16(4);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    out.write(reinterpret_cast<const char*>(stereo.data()), std::streamsize(bytes));
}

double Rms(const std::vector<int16_t>& left, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to; i++) {
        sum += double(left[i]) * left[i];
    }
    return std::sqrt(sum / double(to - from));
}

class SoundEndToEnd : public KernelTesting::KernelTest {
protected:
    void SetUp() override {
        KernelTest::SetUp();
        SetEnv("SDL_AUDIO_DRIVER", "dummy");
        SetEnv("PORT_AUDIO_DUMP", (dir_ + "/dump.pcm").c_str());
        ai_reset_for_tests(nullptr);
    }
    // The left channel of everything handed to the audio interface, and the whole dump.
    std::vector<int16_t> Left(std::vector<int16_t>* stereo) {
        std::ifstream in(dir_ + "/dump.pcm", std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        stereo->resize(bytes.size() / 2);
        std::memcpy(stereo->data(), bytes.data(), stereo->size() * 2);
        std::vector<int16_t> left;
        for (size_t i = 0; i + 1 < stereo->size(); i += 2) {
            left.push_back((*stereo)[i]);
        }
        return left;
    }
    void Play(int instrument, const char* wav) {
        PlaceSine(Sequence(instrument));
        ASSERT_TRUE(BootAndRun([] {
            AudioCmd_QueueInt(0x82000000u, 0);
            AudioCmd_Flush();
            for (int i = 0; i < 150; i++) {
                clock_wait_frame();
            }
        }));
        std::vector<int16_t> stereo;
        left_ = Left(&stereo);
        const char* shots = std::getenv("NORVANE_SHOT_DIR");
        const std::string path = std::string(shots != nullptr ? shots : dir_.c_str()) + "/" + wav;
        WriteWav(path, stereo);
    }
    std::vector<int16_t> left_;
};

// The sounding stretch: from the first sample above a tenth of the peak to the last.
struct Stretch {
    size_t first = 0, last = 0;
    int32_t peak = 0;
};
Stretch Sounding(const std::vector<int16_t>& s) {
    Stretch r;
    for (int16_t x : s) {
        r.peak = std::max(r.peak, std::abs(int32_t(x)));
    }
    bool seen = false;
    for (size_t i = 0; i < s.size(); i++) {
        if (std::abs(int32_t(s[i])) > r.peak / 10) {
            r.first = seen ? r.first : i;
            seen = true;
            r.last = i;
        }
    }
    return r;
}

// Rising zero crossings per sample over [from, to).
double CyclesPerSample(const std::vector<int16_t>& s, size_t from, size_t to) {
    size_t first = 0, last = 0;
    int n = 0;
    for (size_t i = from + 1; i < to; i++) {
        if (s[i - 1] < 0 && s[i] >= 0) {
            first = n == 0 ? i : first;
            last = i;
            n++;
        }
    }
    return n < 2 ? 0.0 : double(n - 1) / double(last - first);
}

void ExpectTheNote(const std::vector<int16_t>& left) {
    const Stretch st = Sounding(left);
    ASSERT_GT(st.peak, 1000);
    ASSERT_GT(st.last - st.first, 8000u);
    // The note (not its release and tail): measure over its middle.
    const size_t a = st.first + 2000, b = st.first + 12000;
    const double expected = std::pow(2.0, (kNote - 39) / 12.0) / SynthCart::kSineCycle;
    EXPECT_NEAR(CyclesPerSample(left, a, b), expected, expected * 0.005);
}

TEST_F(SoundEndToEnd, TheSineInstrumentPlaysAtItsNotesFrequencyAndTheReverbLeavesATail) {
    Play(0, "sine-adpcm.wav");
    ExpectTheNote(left_);
    // The note lasts 90 ticks (half a second); after its release the reverb unit's ring keeps
    // sounding, less and less.
    const Stretch st = Sounding(left_);
    const size_t end_of_note = st.first + 16000 + 1500;
    ASSERT_GT(left_.size(), end_of_note + 6000);
    const double tail1 = Rms(left_, end_of_note, end_of_note + 2000);
    const double tail2 = Rms(left_, end_of_note + 2000, end_of_note + 4000);
    const double tail3 = Rms(left_, end_of_note + 4000, end_of_note + 6000);
    EXPECT_GT(tail1, 20.0);
    EXPECT_LT(tail2, tail1);
    EXPECT_LT(tail3, tail2);
}

TEST_F(SoundEndToEnd, TheEightBitSineInstrumentToo) {
    Play(1, "sine-pcm.wav");
    ExpectTheNote(left_);
}

}  // namespace

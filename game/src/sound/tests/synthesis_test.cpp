// The synthesis of the command list (golden words of a voice's decode, resampling, headset and
// surround paths, a full list), the output attributes by output mode, and the reverb units
// (windows, ring positions, the cross-feed, filter buffers), on the test thread over an
// initialised driver.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine_testing.h"

using namespace SoundTesting;

namespace {

struct Words {
    uint32_t w0, w1;
};

uint32_t Low(const void* p) {
    return uint32_t(reinterpret_cast<uintptr_t>(p));
}

// A sample in memory: ADPCM frames (or 8-bit PCM), a loop and a codebook of order 2 with two
// predictors.
struct TestSample {
    alignas(16) uint8_t data[8192] = {};
    alignas(16) int16_t book_storage[2 + 32] = {};
    SampleLoop loop{0, 100000, 0, 100000, {}};
    SampleRecord record{};
    PitchedSample pitched{};
    explicit TestSample(uint32_t codec = 0) {
        auto* book = reinterpret_cast<AdpcmCodebook*>(book_storage);
        book->order = 2;
        book->predictors = 2;
        record.bits = codec << 1 | uint32_t(sizeof data) << 8;
        record.address = reinterpret_cast<uint64_t>(data);
        record.loop = &loop;
        record.book = book;
        pitched = PitchedSample{&record, 1.0f};
    }
    const void* Book() const { return reinterpret_cast<const AdpcmCodebook*>(book_storage)->book; }
};

class SoundSynth : public testing::Test {
protected:
    void SetUp() override {
        StartDriver();
        list_.resize(size_t(gSoundEngine.command_capacity));
        ai_.resize(2 * 600);
    }
    // Voice 0 sounds the sample from the position at the rate, not initialising.
    Voice& Sound(TestSample& t, uint32_t position, uint16_t rate = 0x8000) {
        Voice& v = gSoundEngine.voices[0];
        v.attributes = VoiceTickAttributes{};
        v.attributes.flags_a = 1;
        v.attributes.rate = rate;
        v.attributes.sample = &t.pitched;
        v.attributes.target_left = v.attributes.target_right = 0x800;
        v.attributes.surround_effect = 255;
        v.synth = VoiceSynthState{};
        v.synth.position = position;
        return v;
    }
    // One task of three updates of 176 samples; the commands of the first update.
    std::vector<Words> Run() {
        int32_t count = 0;
        Acmd* end = AudioSynth_Update(list_.data(), &count, ai_.data(), 3 * 176);
        EXPECT_EQ(end - list_.data(), count);
        std::vector<Words> first;
        for (int32_t i = 0; i < count; i++) {
            first.push_back({list_[size_t(i)].w0, list_[size_t(i)].w1});
            if ((list_[size_t(i)].w0 >> 24) == 0x15 && (list_[size_t(i)].w0 & 0xFFFF) == 0x3B0) {
                break;  // the update's block saved into the AI buffer
            }
        }
        return first;
    }
    static std::vector<Words> Ops(const std::vector<Words>& words, uint32_t op) {
        std::vector<Words> out;
        for (const Words& w : words) {
            if ((w.w0 >> 24) == op) {
                out.push_back(w);
            }
        }
        return out;
    }
    static int IndexOf(const std::vector<Words>& words, uint32_t op, int from = 0) {
        for (size_t i = size_t(from); i < words.size(); i++) {
            if ((words[i].w0 >> 24) == op) {
                return int(i);
            }
        }
        return -1;
    }
    std::vector<Acmd> list_;
    std::vector<int16_t> ai_;
};

TEST_F(SoundSynth, ADecodeFromPositionTwentyAtRateOne) {
    TestSample t;
    Voice& v = Sound(t, 20);
    const std::vector<Words> w = Run();
    ASSERT_GE(w.size(), 9u);
    EXPECT_EQ(w[0].w0, 0x02000930u);
    EXPECT_EQ(w[0].w1, 0x340u);
    EXPECT_EQ(w[1].w0, 0x0B000040u);  // order 2 x 2 predictors x 16 bytes
    EXPECT_EQ(w[1].w1, Low(t.Book()));
    // Skip 4, 11 frames from byte 18: one load of 128 bytes to 0x8B0 from the 16-byte block.
    EXPECT_EQ(w[2].w0, 0x140808B0u);
    EXPECT_EQ(w[2].w1, Low(t.data + 16));
    EXPECT_EQ(w[3].w0, 0x080008B2u);
    EXPECT_EQ(w[3].w1, 0x0570u << 16 | 352);
    EXPECT_EQ(w[4].w0, 0x01000000u);
    EXPECT_EQ(w[4].w1, Low(v.synth_buffers));
    // The pass's samples start 8 bytes in; 176 of them are resampled at 1.0.
    EXPECT_EQ(w[5].w0, 0x08000578u);
    EXPECT_EQ(w[5].w1, 0x03B0u << 16 | 352);
    EXPECT_EQ(w[6].w0, 0x05008000u);
    EXPECT_EQ(w[6].w1, Low(v.synth_buffers + 32));
    EXPECT_EQ(w[7].w0 >> 24, 0x12u);
    EXPECT_EQ(w[8].w0 >> 24, 0x16u);
    EXPECT_EQ(w[9].w0, 0x133BB000u);
    EXPECT_EQ(w[9].w1, 0x93ADC7E1u);
    EXPECT_EQ(w[10].w0, 0x0D1603B0u);
    EXPECT_EQ(w[10].w1, 0x09300AD0u);
    EXPECT_EQ(w[11].w0, 0x152C03B0u);
    EXPECT_EQ(w[11].w1, Low(ai_.data()));
    // Three updates went by; the codebook was loaded once.
    EXPECT_EQ(v.synth.position, 20u + 3 * 176);
}

TEST_F(SoundSynth, AHalfRateVoiceDecodesTwoPassesAndKeepsEverySecondSample) {
    TestSample t;
    Voice& v = Sound(t, 16);
    v.attributes.flags_b |= 0x40;
    const std::vector<Words> w = Run();
    const std::vector<Words> keep = Ops(w, 0x11);
    ASSERT_EQ(keep.size(), 2u);
    EXPECT_EQ(keep[0].w0, 0x11000058u);
    EXPECT_EQ(keep[0].w1 & 0xFFFF, 0x3D0u);
    EXPECT_EQ(keep[1].w0, 0x11000058u);
    EXPECT_EQ(keep[1].w1 & 0xFFFF, 0x3D0u + 176);
    const std::vector<Words> decodes = Ops(w, 0x01);
    ASSERT_EQ(decodes.size(), 2u);
    const std::vector<Words> buffers = Ops(w, 0x08);
    ASSERT_EQ(buffers.size(), 3u);
    EXPECT_EQ(buffers[0].w1 & 0xFFFF, 352u);
    EXPECT_EQ(buffers[1].w1 & 0xFFFF, 352u);
    EXPECT_EQ(buffers[2].w0, 0x080003D0u);
    EXPECT_EQ(v.synth.position, 16u + 3 * 352);
}

TEST_F(SoundSynth, ASampleEndingInsideTheChunkClearsTheRestAndTheLaterUpdates) {
    TestSample t;
    t.loop = SampleLoop{0, 100, 0, 100, {}};
    Voice& v = Sound(t, 20);
    const std::vector<Words> w = Run();
    // 80 samples to the end: 68 decoded in 5 frames; the 96 still missing are cleared.
    const std::vector<Words> clears = Ops(w, 0x02);
    ASSERT_EQ(clears.size(), 2u);
    EXPECT_EQ(clears[1].w0, 0x02000570u + 168);
    EXPECT_EQ(clears[1].w1, 192u);
    EXPECT_EQ(Ops(w, 0x08)[0].w1 & 0xFFFF, 136u);
    EXPECT_EQ(v.attributes.flags_a & 4, 4);
    const SoundEngineState& s = gSoundEngine;
    EXPECT_EQ(s.tick_attributes[1 * s.voice_count].flags_a & 1, 0);
    EXPECT_EQ(s.tick_attributes[2 * s.voice_count].flags_a & 1, 0);
    // The later updates hold no command of the voice.
    EXPECT_EQ(list_[size_t(w.size())].w0, 0x02000930u);
    EXPECT_EQ(list_[size_t(w.size()) + 1].w0 >> 24, 0x0Du);
}

TEST_F(SoundSynth, ALoopGoesOnFromItsStartWithTheLoopStateFirst) {
    TestSample t;
    t.loop = SampleLoop{16, 40, 1, 40, {}};
    Sound(t, 20);
    const std::vector<Words> w = Run();
    const int loop_state = IndexOf(w, 0x0F);
    ASSERT_GE(loop_state, 0);
    EXPECT_EQ(w[size_t(loop_state)].w1, Low(t.loop.state));
    // The decode after it runs in loop mode, and its samples are moved behind the first ones.
    const int decode = IndexOf(w, 0x01, loop_state);
    ASSERT_GT(decode, loop_state);
    EXPECT_EQ(w[size_t(decode)].w0, 0x01020000u);
    EXPECT_EQ(w[size_t(decode) + 1].w0 >> 24, 0x0Au);
    EXPECT_EQ(w[size_t(decode) + 1].w1 >> 16, 0x570u + 48);
    // The first decode of the pass was a normal one.
    EXPECT_EQ(w[size_t(IndexOf(w, 0x01))].w0, 0x01000000u);
}

TEST_F(SoundSynth, TheHeadsetDelayAndSurroundPaths) {
    TestSample t;
    Voice& v = Sound(t, 16);
    v.attributes.flags_b |= 0x80;
    v.attributes.headset_left = 4;
    std::vector<Words> w = Run();
    const int clear = IndexOf(w, 0x02, 1);
    ASSERT_GE(clear, 0);
    EXPECT_EQ(w[size_t(clear)].w0, 0x020005B0u);
    EXPECT_EQ(w[size_t(clear)].w1, 0x1A0u);
    EXPECT_EQ(Ops(w, 0x13)[0].w1, 0x5BADC7E1u);
    ASSERT_EQ(Ops(w, 0x06).size(), 1u);
    const std::vector<Words> saves = Ops(w, 0x15);
    ASSERT_EQ(saves.size(), 2u);
    EXPECT_EQ(saves[0].w0, 0x150105B0u + 352);
    EXPECT_EQ(saves[0].w1, Low(v.synth_buffers + 160));
    EXPECT_EQ(Ops(w, 0x04)[0].w0, 0x04187FFFu);
    EXPECT_EQ(Ops(w, 0x04)[0].w1, 0x05B00930u);
    EXPECT_EQ(v.synth.prev_headset_left, 4);

    // Surround (output mode 4 and an effect index): the delay line mixes into all four buses.
    Voice& s = Sound(t, 16);
    gSoundEngine.output_mode = 4;
    s.attributes.surround_effect = 10;
    w = Run();
    const std::vector<Words> mixes = Ops(w, 0x0C);
    ASSERT_EQ(mixes.size(), 4u);
    EXPECT_EQ(mixes[0].w1, 0x04B00930u);
    EXPECT_EQ(mixes[1].w1, 0x04B00AD0u);
    EXPECT_EQ(mixes[2].w1, 0x04B00C70u);
    EXPECT_EQ(mixes[3].w1, 0x04B00E10u);
    EXPECT_EQ(Ops(w, 0x14).back().w1, Low(s.synth_buffers + 224));
    EXPECT_NE(s.synth.surround_gain, 0);
}

TEST_F(SoundSynth, AFullListLeavesVoicesOutWithOneLine) {
    TestSample t;
    SoundEngineState& st = gSoundEngine;
    for (int i = 0; i < st.voice_count; i++) {
        st.voices[i].attributes = VoiceTickAttributes{};
        st.voices[i].attributes.flags_a = 1;
        st.voices[i].attributes.rate = 0x8000;
        st.voices[i].attributes.sample = &t.pitched;
    }
    st.command_capacity = 100;
    StderrCapture capture;
    int32_t count = 0;
    AudioSynth_Update(list_.data(), &count, ai_.data(), 3 * 176);
    AudioSynth_Update(list_.data(), &count, ai_.data(), 3 * 176);
    EXPECT_EQ(capture.Take(), "[audio] command list full\n");
    EXPECT_LE(count, 100);
    int saves = 0;
    for (int32_t i = 0; i < count; i++) {
        saves += (list_[size_t(i)].w0 >> 24) == 0x15 && (list_[size_t(i)].w0 & 0xFFFF) == 0x3B0;
    }
    EXPECT_EQ(saves, 3);
    EXPECT_EQ(list_[size_t(count) - 1].w0 >> 24, 0x15u);
}

TEST(SoundAttributes, GainsAndSidesByOutputMode) {
    StartDriver();
    Voice v{};
    struct Case {
        uint8_t mode, headset, pan, stereo;
        float left, right;
        uint8_t delay_left, delay_right, flags_a_sides, flags_b_headset;
    };
    const float p0 = gAudioPanDefault[0];
    const float p127 = gAudioPanDefault[127];
    const Case cases[] = {
        {1, 1, 0, 0, gAudioPanHeadset[0], gAudioPanHeadset[127], gAudioHeadsetDelays[0], gAudioHeadsetDelays[0x7E], 0, 0x80},
        {0, 1, 10, 0, gAudioPanStereo[10], gAudioPanStereo[117], 0, 0, 0x20, 0},
        {0, 1, 100, 0x10 | 0x04, gAudioPanStereo[100], gAudioPanStereo[27], 0, 0, 0x20, 0},
        {0, 1, 100, 0x30 | 0x08, gAudioPanStereo[100], gAudioPanStereo[27], 0, 0, 0x00, 0},
        {3, 0, 0, 0x0C, 0.707f, 0.707f, 0, 0, 0, 0},
        {0, 0, 0, 0x08, p0, p127, 0, 0, 0x10, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << int(k.mode) << " " << int(k.pan) << " " << int(k.stereo));
        gSoundEngine.output_mode = k.mode;
        v.headset = k.headset;
        v.attributes = VoiceTickAttributes{};
        VoiceFrame f{};
        f.frequency = 1.0f;
        f.velocity = 1.0f;
        f.pan = k.pan;
        f.stereo_mode = k.stereo;
        Voice_SetOutputAttributes(&v, f);
        EXPECT_EQ(v.attributes.target_left, int16_t(int32_t(k.left * 4095.999f)));
        EXPECT_EQ(v.attributes.target_right, int16_t(int32_t(k.right * 4095.999f)));
        EXPECT_EQ(v.attributes.flags_a & 0x30, k.flags_a_sides);
        EXPECT_EQ(v.attributes.flags_b & 0x80, k.flags_b_headset);
        if (k.mode == 1) {
            EXPECT_EQ(v.attributes.headset_left, k.delay_left);
            EXPECT_EQ(v.attributes.headset_right, k.delay_right);
        }
    }
    // Rates: below 2 as they are (at most 1.99998), from 2 halved with the half-rate bit.
    const struct {
        float frequency;
        uint16_t rate;
        uint8_t half;
    } rates[] = {{1.0f, 0x8000, 0}, {2.5f, 0xA000, 0x40}, {5.0f, 0xFFFF, 0x40}, {1.99999f, 0xFFFF, 0}};
    for (const auto& r : rates) {
        Voice_SetResampleRate(&v, r.frequency);
        EXPECT_EQ(v.attributes.rate, r.rate) << r.frequency;
        EXPECT_EQ(v.attributes.flags_b & 0x40, r.half) << r.frequency;
    }
}

// ---- Reverb ----

ReverbSettings Settings(uint8_t rate, uint16_t window) {
    ReverbSettings s{};
    s.downsample_rate = rate;
    s.window = window;
    s.decay_ratio = 0x4000;
    s.volume = 0x3000;
    s.mix_unit = -1;
    return s;
}

TEST(SoundReverb, WindowsAndRingPositions) {
    StartDriver();
    SoundEngineState& s = gSoundEngine;
    s.reverb_count = 1;
    struct Case {
        uint8_t rate;
        uint16_t window;
        uint16_t samples;
    };
    for (const Case& c : {Case{1, 3, 256}, Case{2, 10, 320}, Case{1, 5, 320}}) {
        const ReverbSettings st = Settings(c.rate, c.window);
        Reverb_InitUnit(0, &st);
        EXPECT_EQ(s.reverbs[0].window, c.samples) << int(c.rate) << " " << c.window;
        EXPECT_NE(s.reverbs[0].ring_left, nullptr);
    }
    // Position 250, 176 samples, window 320: 140 bytes before the end, 212 after, next 106.
    ReverbUnit& r = s.reverbs[0];
    r.next_position = 250;
    Reverb_PrepareRing(176, 0, 0);
    const ReverbRingItem& item = r.items[r.current_frame][0];
    EXPECT_EQ(item.start, 250u);
    EXPECT_EQ(item.before, 140);
    EXPECT_EQ(item.after, 212);
    EXPECT_EQ(r.next_position, 106);
    // A window past the capacity is refused.
    Reverb_SetParam(0, 1, 40);
    EXPECT_EQ(r.window, 320);
    Reverb_SetParam(0, 1, 4);
    EXPECT_EQ(r.window, 256);
    EXPECT_EQ(r.next_position, 106);
}

TEST(SoundReverb, TheCrossFeedIsLeftOutInMonoAndAnUnallocatedRingIsSkipped) {
    StartDriver();
    SoundEngineState& s = gSoundEngine;
    s.reverb_count = 1;
    ReverbSettings st = Settings(1, 5);
    st.leak_ltr = 0x1000;
    Reverb_InitUnit(0, &st);
    std::vector<Acmd> list(size_t(s.command_capacity));
    std::vector<int16_t> ai(1200);
    int32_t count = 0;
    auto moves_to_cross = [&] {
        int n = 0;
        for (int32_t i = 0; i < count; i++) {
            n += (list[size_t(i)].w0 >> 24) == 0x0A && (list[size_t(i)].w1 >> 16) == 0x710;
        }
        return n;
    };
    s.output_mode = 0;
    AudioSynth_Update(list.data(), &count, ai.data(), 3 * 176);
    EXPECT_EQ(moves_to_cross(), 3);
    s.output_mode = 3;
    AudioSynth_Update(list.data(), &count, ai.data(), 3 * 176);
    EXPECT_EQ(moves_to_cross(), 0);
    // Without its ring the unit is not run: only clear, interleave and save per update.
    s.reverbs[0].ring_left = nullptr;
    AudioSynth_Update(list.data(), &count, ai.data(), 3 * 176);
    EXPECT_EQ(count, 9);
}

TEST(SoundReverb, FilterBuffersFromCutoffs) {
    StartDriver();
    struct Case {
        int low, high;
        int16_t first;  // the copied row's first coefficient, 0 unchanged
    };
    const Case cases[] = {
        {0, 0, 0x100}, {5, 0, 0x105}, {0, 3, 0x202},
        {1, 3, 0x1001},   // table A row 1
        {3, 1, 0x2001},   // table B row 1
        {2, 3, 0x100E},   // the first row of smaller index 2
        {4, 4, 0},
    };
    for (const Case& c : cases) {
        int16_t buffer[8] = {};
        func_80011864(buffer, c.low, c.high);
        EXPECT_EQ(buffer[0], c.first) << c.low << " " << c.high;
    }
}

}  // namespace

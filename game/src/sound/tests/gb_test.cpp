// The Game Boy cry driver (cry starts, loops, rests, channel ends, the music channels behind a
// cry) and the register emulation (the write queue, square envelopes and sweep, routing, noise
// waveforms), over synthetic scripts mapped into the address space's blob window and a
// synthetic noise block on the cartridge.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "host/address/address.h"
#include "sound/gb_sound.h"
#include "sound_testing.h"
#include "synth_cart/Cart.h"

using namespace SoundTesting;

namespace {

constexpr uint32_t kNR10 = 0xFF10, kNR11 = 0xFF11, kNR12 = 0xFF12, kNR13 = 0xFF13, kNR14 = 0xFF14;
constexpr uint32_t kNR30 = 0xFF1A, kNR41 = 0xFF20, kNR42 = 0xFF21, kNR43 = 0xFF22, kNR44 = 0xFF23;
constexpr uint32_t kNR50 = 0xFF24, kNR51 = 0xFF25, kNR52 = 0xFF26;

// The noise block: header word 2 points at the table (0x10); waveform 0 has 64 samples of a
// ramp, waveform 1 claims more than its buffer holds.
void AddNoiseBlock(SynthCart::Cart& cart) {
    SynthCart::Bytes b(0x10 + 256 + 128, 0);
    b[15] = 0x10;
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; i++) {
            b[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
        }
    };
    put32(0x10 + 0, 256);
    put32(0x10 + 4, 128);
    put32(0x10 + 8, 256);
    put32(0x10 + 12, 9000);
    for (int i = 0; i < 64; i++) {
        const int16_t v = int16_t(i * 500 - 16000);
        b[0x10 + 256 + size_t(2 * i)] = uint8_t(uint16_t(v) >> 8);
        b[0x10 + 256 + size_t(2 * i) + 1] = uint8_t(v);
    }
    cart.Place(0x154F190, b, "Game Boy noise");
}

class SoundGameBoy : public testing::Test {
protected:
    void SetUp() override {
        PlaceSoundData();
        LoadSoundCart(AddNoiseBlock);
        AudioRom_Init(2);
        sound_gb_reset_for_tests();
        work_.assign(9088 + 16, 0);
        GbSnd_Init(32000, Work());
        for (int i = 0; i < 8; i++) {
            gGbRoutingTables[i] = uint8_t(0x11 << (i & 3));
        }
        gGbSoundOption = 0;
        std::memset(gGbNoiseSelection, 0xFF, sizeof gGbNoiseSelection);
    }
    void* Work() {
        return reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(work_.data()) + 15) & ~uintptr_t(15));
    }
    // A console address for bytes that live as long as the test.
    uint32_t Map(const std::vector<uint8_t>& bytes) {
        blobs_.push_back(bytes);
        const uint32_t a = vblob_alloc(blobs_.back().data(), uint32_t(blobs_.back().size()), 0);
        EXPECT_NE(a, 0u);
        return a;
    }
    // A cry header of the channels with their scripts, installed as header 1.
    void Header(const std::vector<std::pair<int, std::vector<uint8_t>>>& channels) {
        std::vector<uint8_t> h;
        for (size_t i = 0; i < channels.size(); i++) {
            const uint32_t script = Map(channels[i].second);
            uint8_t k = uint8_t(channels[i].first);
            if (i == 0) {
                k = uint8_t(k | (channels.size() - 1) << 6);
            }
            h.insert(h.end(), {k, 0, 0, 0, uint8_t(script >> 24), uint8_t(script >> 16), uint8_t(script >> 8), uint8_t(script)});
        }
        gGbCryHeaders[1] = Map(h);
    }
    std::vector<int16_t> Render(int n) {
        std::vector<int16_t> out(static_cast<size_t>(n));
        EXPECT_EQ(GbSnd_Render(out.data(), n), n);
        return out;
    }
    std::vector<uint8_t> work_;
    std::vector<std::vector<uint8_t>> blobs_;
};

// A raw cry note: length - 1, envelope, frequency (low byte first).
std::vector<uint8_t> Notes(int count, int length = 1) {
    std::vector<uint8_t> s;
    s.reserve(4 * size_t(count) + 1);
    for (int i = 0; i < count; i++) {
        s.insert(s.end(), {uint8_t(length - 1), 0xF0, 0x00, 0x07});
    }
    s.push_back(0xFF);
    return s;
}

TEST_F(SoundGameBoy, AHeaderOfThreeEntriesStartsThreeChannels) {
    Header({{4, Notes(3)}, {5, Notes(3)}, {7, {0x00, 0xF0, 0x44, 0xFF}}});
    GbDrv_Reset();
    GbDrv_StartCry(1, 0, 0x100);
    EXPECT_EQ(GbDrv_GetStatus(), 0xB0);
    GbDrv_UpdateFrames(2);
    EXPECT_EQ(GbDrv_GetStatus(), 0x30);  // the noise script ended after its one note
}

TEST_F(SoundGameBoy, LoopsRunTheirBodyTheGivenNumberOfTimes) {
    for (int count : {1, 2, 3}) {
        // Body: one note of one frame; then 0xFD count, back to the note.
        std::vector<uint8_t> s = {0x00, 0xF0, 0x00, 0x07, 0xFD, uint8_t(count), 5, 0xFF};
        Header({{5, s}});
        GbDrv_Reset();
        GbDrv_StartCry(1, 0, 0x100);
        int frames = 0;
        while (GbDrv_GetStatus() != 0 && frames < 20) {
            GbDrv_UpdateFrame();
            frames++;
        }
        EXPECT_EQ(frames, count + 1) << count;
    }
}

TEST_F(SoundGameBoy, TheEndOfChannelFourRestoresTheMasterVolume) {
    std::vector<uint8_t> other = {0xE5, 0x33};
    const std::vector<uint8_t> notes = Notes(5);
    other.insert(other.end(), notes.begin(), notes.end());
    Header({{4, Notes(2)}, {5, other}});
    GbDrv_Reset();
    GbDrv_StartCry(1, 0, 0x100);
    GbDrv_UpdateFrame();
    EXPECT_EQ(GbSnd_ReadShadow(kNR50), 0x33);
    GbDrv_UpdateFrames(2);
    // Channel 4 ended while channel 5 plays on: the volume saved at the start is back.
    EXPECT_EQ(GbDrv_GetStatus(), 0x20);
    EXPECT_EQ(GbSnd_ReadShadow(kNR50), 0x77);
    EXPECT_EQ(GbSnd_ReadShadow(kNR10), 0);
}

TEST_F(SoundGameBoy, ARestOfANormalChannelCarriesItsFraction) {
    // Multiplier 5, tempo 0x1C1: a rest of length 16 lasts (80 x 0x1C1) >> 8 = 140 frames.
    Header({{5, {0xD8, 5, 0xF0, 0x0F, 0xFF}}});
    GbDrv_Reset();
    GbDrv_StartCry(1, 0, 0x1C1);
    *sound_gb_channel_flags_for_tests(5) &= uint8_t(~0x20u);  // normal notes
    int frames = 0;
    while (GbDrv_GetStatus() != 0 && frames < 400) {
        GbDrv_UpdateFrame();
        frames++;
        if (frames == 1) {
            EXPECT_EQ(GbSnd_ReadShadow(0xFF17), 0x08);  // the rest silences square 2
        }
    }
    EXPECT_EQ(frames, 141);
}

TEST_F(SoundGameBoy, MusicChannelsWriteNothingWhileChannelFourIsOn) {
    // Channel 4 holds one note of ten frames (low byte 0x22); channel 0 plays a note a frame
    // (low byte 0x55) and keeps running.
    std::vector<uint8_t> music;
    for (int i = 0; i < 4; i++) {
        music.insert(music.end(), {0x00, 0xF0, 0x55, 0x07});
    }
    music.push_back(0xFF);
    Header({{0, music}, {4, {0x09, 0xF0, 0x22, 0x07, 0xFF}}});
    GbDrv_Reset();
    GbDrv_StartCry(1, 0, 0x100);
    for (int frame = 1; frame <= 6; frame++) {
        GbDrv_UpdateFrame();
        EXPECT_EQ(GbSnd_ReadShadow(kNR13), 0x22) << frame;
    }
    EXPECT_EQ(GbDrv_GetStatus(), 0x10);  // channel 0's script ran to its end meanwhile
}

TEST_F(SoundGameBoy, AScriptByteThatDoesNotResolveEndsTheChannel) {
    std::vector<uint8_t> h = {5, 0, 0, 0, 0x7F, 0x00, 0x00, 0x00};  // an address nothing maps
    gGbCryHeaders[1] = Map(h);
    GbDrv_Reset();
    GbDrv_StartCry(1, 0, 0x100);
    EXPECT_EQ(GbDrv_GetStatus(), 0x20);
    GbDrv_UpdateFrame();
    EXPECT_EQ(GbDrv_GetStatus(), 0);
}

// ---- The register emulation ----

void Square1(uint8_t envelope, uint16_t f, uint8_t sweep = 0x08, uint8_t duty = 0x80) {
    GbSnd_QueueWrite(kNR52, 0x80, 0);
    GbSnd_QueueWrite(kNR50, 0x77, 0);
    GbSnd_QueueWrite(kNR51, 0x01, 0);
    GbSnd_QueueWrite(kNR10, sweep, 0);
    GbSnd_QueueWrite(kNR11, duty, 0);
    GbSnd_QueueWrite(kNR12, envelope, 0);
    GbSnd_QueueWrite(kNR13, uint8_t(f), 0);
    GbSnd_QueueWrite(kNR14, uint8_t(0x80 | (f >> 8)), 0);
}

int32_t Peak(const std::vector<int16_t>& s, size_t from, size_t to) {
    int32_t peak = 0;
    for (size_t i = from; i < to && i < s.size(); i++) {
        peak = std::max(peak, std::abs(int32_t(s[i])));
    }
    return peak;
}

TEST_F(SoundGameBoy, ARenderOfOneSampleAppliesEveryPendingWrite) {
    Square1(0xF0, 0x700);
    std::vector<int16_t> one = Render(1);
    EXPECT_EQ(GbSnd_RegisterValue(kNR12), 0xF0);
    EXPECT_EQ(GbSnd_RegisterValue(kNR14) & 0x80, 0);  // the trigger was taken
    EXPECT_EQ(GbSnd_RegisterValue(kNR51), 0x01);
    EXPECT_NE(one[0], 0);
}

TEST_F(SoundGameBoy, EnvelopesAndThePowerCheck) {
    // NR12 = 0x08 stops square 1 at once.
    Square1(0x08, 0x700);
    EXPECT_EQ(Peak(Render(100), 0, 100), 0);
    // 0x09 starts silent and rises by one level every 250 samples.
    Square1(0x09, 0x700);
    const std::vector<int16_t> s = Render(1100);
    const int32_t unit = ((2048 >> 5) * 8);
    EXPECT_EQ(Peak(s, 0, 250), 0);
    EXPECT_EQ(Peak(s, 260, 500), unit);
    EXPECT_EQ(Peak(s, 510, 750), 2 * unit);
    EXPECT_EQ(Peak(s, 1010, 1100), 4 * unit);
}

TEST_F(SoundGameBoy, ASweepOfShiftZeroDoublesAndStops) {
    // Sweep period 1 (125 samples), increasing, shift 0: f of 1024 or more stops at the first step.
    Square1(0xF0, 0x500, 0x10);
    const std::vector<int16_t> s = Render(400);
    EXPECT_GT(Peak(s, 0, 120), 0);
    EXPECT_EQ(Peak(s, 130, 400), 0);
    EXPECT_EQ(GbSnd_RegisterValue(kNR52) & 1, 0);
}

TEST_F(SoundGameBoy, RoutingAndTheWaveChannel) {
    // NR51 = 0: silence while the channel runs on.
    Square1(0xF0, 0x700);
    GbSnd_QueueWrite(kNR51, 0, 0);
    EXPECT_EQ(Peak(Render(200), 0, 200), 0);
    GbSnd_QueueWrite(kNR51, 0x01, 0);
    EXPECT_GT(Peak(Render(200), 0, 200), 0);
    // The wave channel's registers take writes but it is never mixed.
    GbSnd_QueueWrite(kNR11, 0, 0);
    GbSnd_QueueWrite(kNR12, 0x08, 0);
    GbSnd_QueueWrite(kNR30, 0x80, 0);
    GbSnd_QueueWrite(0xFF1C, 0x20, 0);
    GbSnd_QueueWrite(0xFF1E, 0x87, 0);
    GbSnd_QueueWrite(kNR51, 0xFF, 0);
    EXPECT_EQ(Peak(Render(200), 0, 200), 0);
    EXPECT_EQ(GbSnd_RegisterValue(kNR30), 0x80);
}

TEST_F(SoundGameBoy, NoiseWaveformsAndOneThatDoesNotFit) {
    gGbNoiseSelection[0].waveform = 0;
    gGbNoiseSelection[0].step = 1.0f;
    GbSnd_QueueWrite(kNR52, 0x80, 0);
    GbSnd_QueueWrite(kNR51, 0x08, 0);
    GbSnd_QueueWrite(kNR41, 0, 0);
    GbSnd_QueueWrite(kNR42, 0xF0, 0);
    GbSnd_QueueWrite(kNR43, 0x00, 0);
    GbSnd_QueueWrite(kNR44, 0x80, 0);
    std::vector<int16_t> s = Render(64);
    // Level 15 x 0.05 (at most 0.75) of the ramp, mixed >> 5.
    EXPECT_EQ(s[0], int16_t((int32_t(-16000 * 0.75f) >> 5)));
    EXPECT_EQ(s[10], int16_t((int32_t((10 * 500 - 16000) * 0.75f) >> 5)));
    // Waveform 1 (NR43 bit 3 adds 16: use a record for 1 directly) claims 9000 bytes.
    gGbNoiseSelection[0].waveform = 1;
    GbSnd_QueueWrite(kNR43, 0x00, 0);
    GbSnd_QueueWrite(kNR44, 0x80, 0);
    StderrCapture capture;
    s = Render(64);
    (void)Render(64);
    EXPECT_EQ(capture.Take(), "[audio] Game Boy noise 1: 9000 bytes do not fit its buffer\n");
    EXPECT_EQ(Peak(s, 0, 64), 0);
}

TEST_F(SoundGameBoy, ASquareHasItsRegistersFrequency) {
    // Rendered at 32,000 and played at half speed: 131072 / (2048 - f) Hz at 16,000 samples a
    // second, one period every (2048 - f) / 8.192 output samples.
    const uint16_t f = 1750;
    Square1(0xF0, f, 0x08, 0x80);
    const std::vector<int16_t> s = Render(32000);
    int rises = 0;
    int first = -1;
    int last = -1;
    for (size_t i = 1; i < s.size(); i++) {
        if (s[i - 1] < 0 && s[i] > 0) {
            rises++;
            first = first < 0 ? int(i) : first;
            last = int(i);
        }
    }
    ASSERT_GT(rises, 10);
    const double period = double(last - first) / double(rises - 1);
    const double hz = 16000.0 / period;
    EXPECT_NEAR(hz, 131072.0 / (2048 - f), 1.0);
}

}  // namespace

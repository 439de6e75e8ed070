// The player base: channel modes, the surround decoder and what reaches the back-end.
#include <gtest/gtest.h>

#include <cstring>

#include "AudioTestSupport.h"
#include "testing/LogCapture.h"
#include "vev/audio/SoundMatrixDecoder.h"

using AudioTest::Bytes;
using AudioTest::RecordingPlayer;
using AudioTest::Stereo;
using Vev::AudioChannelsSetting;
using Vev::AudioSettings;

namespace {

// Checks the player base and its surround decoder by comparing computed samples, call counts and
// log lines with fixed expectations. The decoder tests build a decoder for a sample rate and feed
// it interleaved 16-bit stereo, where each frame of two samples comes back as six. The player
// tests use a recording back-end whose init result can be set and which keeps the buffers that
// reach it, so a buffer can be followed from Play to its output. A decoder has to be built before
// it mixes, and it carries its state from one call to the next.
AudioSettings Settings(AudioChannelsSetting mode, int32_t rate = 48000) {
    AudioSettings s;
    s.sample_rate = rate;
    s.channel_setting = mode;
    return s;
}

// Decodes frames of constant input and returns the six-channel output.
std::vector<int16_t> Decode(Vev::SoundMatrixDecoder& decoder, const std::vector<int16_t>& stereo) {
    // Sizes are in bytes on both sides, hence the times 2 here and the division by 2 below. The
    // samples are copied out, so a result does not depend on what a later call does with the
    // returned buffer.
    const auto [out, bytes] = Vev::AudioPlayerMixMatrix(decoder, Bytes(stereo), stereo.size() * 2);
    std::vector<int16_t> samples(bytes / 2);
    std::memcpy(samples.data(), out, bytes);
    return samples;
}

TEST(SoundMatrix, DelayIsTenMillisecondsUpTo1024) {
    // Ten milliseconds are rate / 100 frames: 44100 gives 441. 102500 would give 1025 and is held
    // at 1024, while 50 would give 0 in whole numbers and is raised to 1, so the delay line is not
    // empty.
    const std::pair<int32_t, int> cases[] = {{44100, 441}, {96000, 960}, {102500, 1024}, {192000, 1024}, {50, 1}};
    for (const auto& [rate, length] : cases) {
        EXPECT_EQ(Vev::SoundMatrixDelayLength(rate), length) << rate;
        Vev::SoundMatrixDecoder decoder;
        Vev::AudioPlayerBuildSoundMatrix(decoder, rate);
        EXPECT_EQ(decoder.delay[0].length, length);
        EXPECT_EQ(decoder.delay[1].length, length);
    }
}

TEST(SoundMatrix, SixChannelsPerStereoFrameTrailingBytesIgnored) {
    Vev::SoundMatrixDecoder decoder;
    Vev::AudioPlayerBuildSoundMatrix(decoder, 44100);
    // Five samples are 10 bytes: two whole frames of 4 bytes and 2 bytes left over. Two frames of
    // six 16-bit samples make the 24 bytes expected below.
    const std::vector<int16_t> input = {100, -200, 300, -400, 7};
    const auto [out, bytes] = Vev::AudioPlayerMixMatrix(decoder, Bytes(input), 10);
    EXPECT_EQ(bytes, 24u);
    const auto* s = reinterpret_cast<const int16_t*>(out);
    EXPECT_EQ(s[0], 50);
    EXPECT_EQ(s[1], -100);
    // Index 6 is the front left of the second frame: 300 / 2 = 150.
    EXPECT_EQ(s[6], 150);
    EXPECT_EQ(s[7], -200);
}

TEST(SoundMatrix, SilenceStaysSilent) {
    Vev::SoundMatrixDecoder decoder;
    Vev::AudioPlayerBuildSoundMatrix(decoder, 48000);
    const auto out = Decode(decoder, Stereo(4800, 0, 0));
    for (int16_t v : out) {
        ASSERT_EQ(v, 0);
    }
}

// A constant settles at 0 in the centre and both surrounds (their paths hold a high-pass) and at
// (L + R) x 0.35355338 in the low-frequency channel; the fronts are halves from the first frame.
TEST(SoundMatrix, ConstantInputSettles) {
    Vev::SoundMatrixDecoder decoder;
    Vev::AudioPlayerBuildSoundMatrix(decoder, 48000);
    // One frame is enough for the fronts, which pass through no filter that would have to settle.
    const auto first = Decode(decoder, Stereo(1, 10000, 6000));
    EXPECT_EQ(first[0], 5000);
    EXPECT_EQ(first[1], 3000);
    std::vector<int16_t> out;
    for (int block = 0; block < 20; block++) {  // two seconds, the states carried from call to call
        // Each block replaces the one before, so the checks below see the last block alone, after
        // the filters have settled.
        out = Decode(decoder, Stereo(4800, 10000, 6000));
    }
    const size_t last = out.size() - 6;
    EXPECT_EQ(out[last + 0], 5000);
    EXPECT_EQ(out[last + 1], 3000);
    EXPECT_EQ(out[last + 2], 0) << "centre";
    // 16000 x 0.35355338 is about 5656.85, and the cast cuts it to 5656 instead of rounding up.
    EXPECT_EQ(out[last + 3], static_cast<int16_t>((10000.0f + 6000.0f) * 0.35355338f)) << "low frequency";
    EXPECT_EQ(out[last + 4], 0) << "left surround";
    EXPECT_EQ(out[last + 5], 0) << "right surround";
}

// The surrounds carry the side difference, delayed by 10 ms: nothing arrives before the delay.
TEST(SoundMatrix, SurroundsStartAfterTheDelay) {
    Vev::SoundMatrixDecoder decoder;
    Vev::AudioPlayerBuildSoundMatrix(decoder, 8000);  // 80 frames of delay
    std::vector<int16_t> input;
    for (int i = 0; i < 400; i++) {
        // The sign flips on every frame because a constant would be removed by the high-pass in
        // the surround path. With the right side at 0, the side difference is the left signal
        // itself.
        input.push_back(static_cast<int16_t>(i % 2 == 0 ? 20000 : -20000));  // left only, a square wave
        input.push_back(0);
    }
    const auto out = Decode(decoder, input);
    for (int f = 0; f < 80; f++) {
        // Offset 4 in each group of six is the left surround.
        ASSERT_EQ(out[6 * f + 4], 0) << f;
    }
    bool heard = false;
    // One sample other than 0 within these 120 frames is enough; the exact shape of the filtered
    // signal is left open.
    for (int f = 80; f < 200; f++) {
        heard = heard || out[6 * f + 4] != 0;
    }
    EXPECT_TRUE(heard);
}

TEST(PlayerBase, ModesAndOutputChannels) {
    const std::pair<AudioChannelsSetting, int32_t> cases[] = {
        {AudioChannelsSetting::Stereo, 2}, {AudioChannelsSetting::Matrix51, 6}, {AudioChannelsSetting::Raw51, 6}};
    for (const auto& [mode, channels] : cases) {
        RecordingPlayer player(Settings(mode));
        EXPECT_EQ(player.GetNumOutputChannels(), channels);
    }
    // 7 is none of the modes listed above, so the name lookup has to fall back to a text instead
    // of failing.
    EXPECT_STREQ(Vev::AudioChannelsSettingName(static_cast<AudioChannelsSetting>(7)), "Unknown");
}

TEST(PlayerBase, InitBuildsTheDecoderOnlyInMatrixMode) {
    Testing::LogCapture log;
    RecordingPlayer stereo(Settings(AudioChannelsSetting::Stereo));
    EXPECT_TRUE(stereo.Init());
    EXPECT_EQ(stereo.GetSoundMatrixDecoder(), nullptr);
    // The capture gathers the lines of both players, so the missing line must be checked before
    // the matrix player starts and logs it.
    EXPECT_FALSE(log.Has("Initializing sound matrix decoder"));

    RecordingPlayer matrix(Settings(AudioChannelsSetting::Matrix51));
    matrix.initResult = false;
    EXPECT_FALSE(matrix.Init());
    EXPECT_FALSE(matrix.IsInitialized());
    // The decoder is there although the back-end refused to start: building it does not depend on
    // the back-end's result.
    EXPECT_NE(matrix.GetSoundMatrixDecoder(), nullptr);
    EXPECT_TRUE(log.Has("[info] Initializing sound matrix decoder for surround"));
}

TEST(PlayerBase, SetAudioChannelsReopensOnlyOnAChange) {
    Testing::LogCapture log;
    RecordingPlayer player(Settings(AudioChannelsSetting::Stereo));
    ASSERT_TRUE(player.Init());
    // Asking for the current mode succeeds without touching the back-end: no close, and still the
    // one init from above.
    EXPECT_TRUE(player.SetAudioChannels(AudioChannelsSetting::Stereo));
    EXPECT_EQ(player.closes, 0);
    EXPECT_EQ(player.inits, 1);

    player.initResult = false;
    // A real change closes and starts the back-end again even when that start fails, and the
    // failure is what the caller gets back.
    EXPECT_FALSE(player.SetAudioChannels(AudioChannelsSetting::Raw51));
    EXPECT_EQ(player.closes, 1);
    EXPECT_EQ(player.inits, 2);
    EXPECT_EQ(player.GetSoundMatrixDecoder(), nullptr);
    EXPECT_TRUE(player.IsInitialized()) << "the flag is Init's";
    EXPECT_TRUE(log.Has("[info] Changing audio channels from Stereo to 5.1 Raw"));

    player.initResult = true;
    EXPECT_TRUE(player.SetAudioChannels(AudioChannelsSetting::Matrix51));
    const Vev::SoundMatrixDecoder* decoder = player.GetSoundMatrixDecoder();
    ASSERT_NE(decoder, nullptr);
    // Leaving matrix mode takes the decoder away, so a pointer fetched earlier must not be kept
    // across a mode change.
    EXPECT_TRUE(player.SetAudioChannels(AudioChannelsSetting::Stereo));
    EXPECT_EQ(player.GetSoundMatrixDecoder(), nullptr);
}

TEST(PlayerBase, PlayPassesOrDecodesTheBuffer) {
    RecordingPlayer raw(Settings(AudioChannelsSetting::Raw51));
    ASSERT_TRUE(raw.Init());
    const std::vector<int16_t> six = {1, 2, 3, 4, 5, 6};
    // 12 bytes are one frame of six samples, which reaches the back-end unchanged.
    raw.Play(Bytes(six), 12);
    ASSERT_EQ(raw.played.size(), 1u);
    EXPECT_EQ(raw.played[0], six);

    RecordingPlayer matrix(Settings(AudioChannelsSetting::Matrix51));
    ASSERT_TRUE(matrix.Init());
    const auto stereo = Stereo(10, 1000, -1000);
    matrix.Play(Bytes(stereo), stereo.size() * 2);
    ASSERT_EQ(matrix.played.size(), 1u);
    // Ten stereo frames become 10 x 6 = 60 samples, handed on as a single buffer.
    ASSERT_EQ(matrix.played[0].size(), 60u);
    EXPECT_EQ(matrix.played[0][0], 500);
    EXPECT_EQ(matrix.played[0][1], -500);
}

// No decoder can be built at a rate of 0 or less: matrix-mode buffers are dropped with an error.
TEST(PlayerBase, MatrixAtRateZeroDropsBuffers) {
    for (int32_t rate : {0, -44100}) {
        // A fresh capture for each rate keeps the second round from passing on the error logged in
        // the first.
        Testing::LogCapture log;
        RecordingPlayer player(Settings(AudioChannelsSetting::Matrix51, rate));
        // The result is not checked; what counts is that no decoder exists afterwards and that
        // Play copes with that.
        player.Init();
        EXPECT_EQ(player.GetSoundMatrixDecoder(), nullptr);
        const auto stereo = Stereo(4, 1, 1);
        player.Play(Bytes(stereo), 16);
        EXPECT_TRUE(player.played.empty());
        EXPECT_TRUE(log.Has("[error] AudioPlayer: Matrix 5.1 mode enabled but SoundMatrixDecoder is not initialized"));
    }
}

}  // namespace

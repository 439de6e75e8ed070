// The SDL, null and WASAPI players; the WASAPI stream logic through a fake client.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <atomic>
#include <thread>

#include "AudioTestSupport.h"
#include "WasapiStream.h"
#include "testing/LogCapture.h"
#include "vev/audio/NullAudioPlayer.h"
#include "vev/audio/SDLAudioPlayer.h"
#include "vev/audio/WasapiAudioPlayer.h"
#include "vev/utils/HResultException.h"

using AudioTest::Bytes;
using AudioTest::Stereo;
using Vev::AudioChannelsSetting;
using Vev::AudioSettings;

namespace {

// Runs the SDL, null and WASAPI players without audible output and checks queue sizes, reopening
// and logged errors. The SDL tests use SDL's dummy driver, chosen by a hint that is set before
// each test and reset after it. The WASAPI stream logic works on a fake client whose shared state
// lets a test set the free space or a failure and then read what the stream asked for. In those
// tests a Play or Buffered call opens the client on demand, and a change of the default device
// makes a later call open it again.
class SdlPlayer : public ::testing::Test {
  protected:
    void SetUp() override { SDL_SetHintWithPriority(SDL_HINT_AUDIO_DRIVER, "dummy", SDL_HINT_OVERRIDE); }
    void TearDown() override { SDL_ResetHint(SDL_HINT_AUDIO_DRIVER); }
};

TEST_F(SdlPlayer, OpensOnTheDefaultDeviceAndDropsPast5999Frames) {
    Testing::LogCapture log;
    Vev::SDLAudioPlayer player(AudioSettings{});
    EXPECT_EQ(player.Buffered(), 0) << "no stream yet";
    ASSERT_TRUE(player.Init());
    EXPECT_TRUE(log.Has("[info] SDL Audio initialized: 2 channels, 44100 Hz"));
    ASSERT_NE(player.GetStream(), nullptr);
    // The dummy device would otherwise drain the queue in the background, and the exact counts
    // below would depend on timing.
    ASSERT_TRUE(SDL_PauseAudioStreamDevice(player.GetStream()));  // nothing is consumed now

    const auto many = Stereo(5999, 1, 2);
    player.Play(Bytes(many), many.size() * 2);
    EXPECT_EQ(player.Buffered(), 5999);
    const auto one = Stereo(1, 3, 4);
    player.Play(Bytes(one), 4);  // 5999 queued: taken
    EXPECT_EQ(player.Buffered(), 6000);
    player.Play(Bytes(one), 4);  // 6000 queued: dropped
    EXPECT_EQ(player.Buffered(), 6000);
}

TEST_F(SdlPlayer, ChannelChangeReopensWithSixChannels) {
    Testing::LogCapture log;
    Vev::SDLAudioPlayer player(AudioSettings{});
    ASSERT_TRUE(player.Init());
    EXPECT_TRUE(player.SetAudioChannels(AudioChannelsSetting::Raw51));
    EXPECT_TRUE(log.Has("[info] SDL Audio initialized: 6 channels, 44100 Hz"));
    // The change of channels opened a new stream that runs again, so the pause has to be repeated
    // on the stream fetched now.
    ASSERT_TRUE(SDL_PauseAudioStreamDevice(player.GetStream()));
    const std::vector<int16_t> frame(6 * 10, 5);
    player.Play(Bytes(frame), frame.size() * 2);
    // 60 samples at six per frame are 10 frames; counting with the old two channels would give 30.
    EXPECT_EQ(player.Buffered(), 10);
}

// The player shuts SDL's audio down as often as its own start-ups succeeded: the audio another
// part of the program opened keeps running, even after several reopenings.
TEST_F(SdlPlayer, LeavesOtherUsersOfSdlAudioRunning) {
    // SDL counts the start-ups of a subsystem, and this one stands for the other user.
    ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_AUDIO));
    {
        Vev::SDLAudioPlayer player(AudioSettings{});
        ASSERT_TRUE(player.Init());
        ASSERT_TRUE(player.SetAudioChannels(AudioChannelsSetting::Raw51));
        // Starting again without a change is the third start-up in this scope. The player is
        // destroyed at its end, before the count is checked.
        ASSERT_TRUE(player.Init());
    }
    // One shutdown too many by the player would already show as 0 here; one too few would leave
    // audio running after the quit below.
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u) << "and its own start-ups are all undone";
}

TEST_F(SdlPlayer, FailedStartUpIsLoggedAndUndoesNothing) {
    // Replaces the dummy driver set by SetUp with a name SDL does not know, so that the audio
    // start-up fails.
    SDL_SetHintWithPriority(SDL_HINT_AUDIO_DRIVER, "no-such-driver", SDL_HINT_OVERRIDE);
    Testing::LogCapture log;
    {
        Vev::SDLAudioPlayer player(AudioSettings{});
        EXPECT_FALSE(player.Init());
        EXPECT_TRUE(log.Has("[error] SDL init error: "));
        EXPECT_EQ(player.Buffered(), 0);
        const auto one = Stereo(1, 3, 4);
        // With no stream open the buffer has nowhere to go; the call just has to return.
        player.Play(Bytes(one), 4);
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

TEST(NullPlayer, AnswersTheDesiredAmount) {
    AudioSettings settings;
    settings.desired_buffered = 1234;
    Vev::NullAudioPlayer player(settings);
    EXPECT_TRUE(player.Init());
    const auto frames = Stereo(100, 1, 1);
    player.Play(Bytes(frames), frames.size() * 2);
    // The 100 frames played do not show: the answer is the desired amount from the settings.
    EXPECT_EQ(player.Buffered(), 1234);
}

TEST(WasapiPlayer, DoesNotOpenWithoutWasapi) {
    Testing::LogCapture log;
    Vev::WasapiAudioPlayer player(AudioSettings{});
    EXPECT_FALSE(player.Init());
    // The match stops at the colon, so the reason may differ, but one failed Init must log exactly
    // one line.
    EXPECT_EQ(log.Count("[error] WasapiAudioPlayer::DoInit failed: "), 1u);
}

TEST(HResult, TextAndCode) {
    // The code does not fit a positive int32_t, so it is held as a negative number; text and
    // comparison go back to the unsigned form.
    const Vev::HResultException e(static_cast<int32_t>(0x88890004u));
    EXPECT_STREQ(e.what(), "HRESULT failure: 0x88890004");
    EXPECT_EQ(static_cast<uint32_t>(e.GetResult()), 0x88890004u);
}

// ---- The WASAPI stream through a fake client ----

// A client whose buffer holds bufferFrames frames; nothing is played unless a test says so.
struct FakeClient : Vev::WasapiClient {
    // Kept outside the client because the stream owns the client, while the test still has to set
    // and read these values.
    struct State {
        uint32_t bufferFrames = 9600;
        // Frames queued and not yet played. Write raises it and nothing lowers it by itself, so a
        // test sets it to imitate playback.
        uint32_t padding = 0;
        int opens = 0;
        int starts = 0;
        int releases = 0;
        int32_t channels = 0;
        int32_t rate = 0;
        std::vector<uint32_t> writes;
        int32_t failOpen = 0;  // an HRESULT to throw from Open
        int32_t failPadding = 0;
    };
    explicit FakeClient(State* state) : s(state) {}
    void Open(int32_t channels, int32_t sampleRate) override {
        if (s->failOpen != 0) {
            // Thrown before anything is counted, so opens holds successful openings alone.
            throw Vev::HResultException(s->failOpen);
        }
        s->opens++;
        s->channels = channels;
        s->rate = sampleRate;
        // A newly opened client starts with an empty buffer, which matters for the start threshold
        // after a device change.
        s->padding = 0;
    }
    uint32_t BufferFrames() override { return s->bufferFrames; }
    uint32_t Padding() override {
        if (s->failPadding != 0) {
            throw Vev::HResultException(s->failPadding);
        }
        return s->padding;
    }
    void Write(const uint8_t*, uint32_t frames) override {
        // The count is recorded as asked, without a check against bufferFrames, so a stream that
        // writes too much shows up in the test.
        s->writes.push_back(frames);
        s->padding += frames;
    }
    void Start() override { s->starts++; }
    void Release() override { s->releases++; }
    State* s;
};

class WasapiStreamTest : public ::testing::Test {
  protected:
    void Play(uint32_t frames) {
        const auto data = Stereo(frames, 1, 1);
        stream.Play(Bytes(data), data.size() * 2, 2, 48000);
    }
    // Declared before the stream, so it is destroyed after it: the client inside the stream holds
    // a pointer to this state.
    FakeClient::State state;
    Vev::WasapiStream stream{std::make_unique<FakeClient>(&state)};
};

TEST_F(WasapiStreamTest, OpensLazilyAndStartsPast1500Frames) {
    EXPECT_FALSE(stream.IsReady());
    // Asking for the amount is enough to open the client. The last argument is the answer given on
    // failure; here the open succeeds and the real amount, 0, comes back.
    EXPECT_EQ(stream.Buffered(2, 48000, 2480), 0);
    EXPECT_EQ(state.opens, 1);
    EXPECT_EQ(state.channels, 2);
    EXPECT_EQ(state.rate, 48000);
    Play(1000);
    Play(500);  // 1500 queued: not more than 1500
    EXPECT_EQ(state.starts, 0);
    EXPECT_FALSE(stream.IsStarted());
    // 1501 queued frames are the first amount above the threshold.
    Play(1);
    EXPECT_EQ(state.starts, 1);
    Play(100);
    EXPECT_EQ(state.starts, 1) << "started once";
    EXPECT_EQ(stream.Buffered(2, 48000, 2480), 1601);
}

TEST_F(WasapiStreamTest, BufferIsCutToTheFreeSpace) {
    state.bufferFrames = 2000;
    Play(1800);
    Play(500);  // 200 frames free
    Play(10);   // none free: nothing written
    // The second buffer is cut from 500 to 2000 - 1800 = 200 frames. Its other 300 are not written
    // later, and a full buffer leads to no write at all, not to one of 0 frames.
    EXPECT_EQ(state.writes, (std::vector<uint32_t>{1800, 200}));
    state.padding = 1000;  // played meanwhile
    Play(5000);
    EXPECT_EQ(state.writes.back(), 1000u);
}

TEST_F(WasapiStreamTest, DefaultDeviceChangeReopensAndStartsAgainPast1500) {
    Play(2000);
    ASSERT_EQ(state.starts, 1);
    // Each of these two calls has one of flow and role right and the other wrong, so a stream that
    // checks just one of them would reopen.
    stream.OnDefaultDeviceChanged(1, 0);  // capture flow
    stream.OnDefaultDeviceChanged(0, 2);  // communications role
    Play(10);
    EXPECT_EQ(state.opens, 1) << "other flows and roles change nothing";

    stream.OnDefaultDeviceChanged(Vev::kWasapiRenderFlow, Vev::kWasapiConsoleRole);
    EXPECT_FALSE(stream.IsReady());
    // The new buffer starts at 0, so the 2010 frames queued before do not count: 1000 is below the
    // threshold, and the next 1000 pass it.
    Play(1000);
    EXPECT_EQ(state.opens, 2);
    EXPECT_EQ(state.starts, 1) << "the new client waits for 1500 frames";
    Play(1000);
    EXPECT_EQ(state.starts, 2);
}

TEST_F(WasapiStreamTest, FailuresAreLoggedAndTriedAgain) {
    Testing::LogCapture log;
    state.failOpen = static_cast<int32_t>(0x88890004u);
    EXPECT_EQ(stream.Buffered(2, 48000, 2480), 2480);
    Play(100);
    // Two lines for two calls: each one tries to open again and logs its own failure.
    EXPECT_EQ(log.Count("[error] WasapiAudioPlayer::SetupStream failed: HRESULT failure: 0x88890004"), 2u);
    EXPECT_TRUE(state.writes.empty());

    state.failOpen = 0;
    state.failPadding = static_cast<int32_t>(0x80004005u);
    // Opening works now and the failure comes from reading the padding; the caller again gets its
    // own 2480 back.
    EXPECT_EQ(stream.Buffered(2, 48000, 2480), 2480);
    EXPECT_TRUE(log.Has("[error] WasapiAudioPlayer::Buffered failed: HRESULT failure: 0x80004005"));
    Play(100);
    EXPECT_TRUE(log.Has("[error] WasapiAudioPlayer::DoPlay failed: HRESULT failure: 0x80004005"));
    // The failed padding reads did not cause another opening: both calls used the same client.
    EXPECT_EQ(state.opens, 1);

    stream.Close();
    EXPECT_EQ(state.releases, 1);
    EXPECT_FALSE(stream.IsReady());
}

// Notifications come on a system thread while the game plays.
TEST_F(WasapiStreamTest, NotificationsFromAnotherThread) {
    std::atomic<bool> stop{false};
    std::thread system([&] {
        while (!stop) {
            // This is the flow and role that cause a reopening, so the playing thread is
            // interrupted again and again.
            stream.OnDefaultDeviceChanged(Vev::kWasapiRenderFlow, Vev::kWasapiConsoleRole);
            std::this_thread::yield();
        }
    });
    for (int i = 0; i < 2000; i++) {
        Play(10);
        stream.Buffered(2, 48000, 0);
    }
    stop = true;
    // Joined before the state is read and before the flag goes out of scope, as the thread uses
    // both the flag and the stream.
    system.join();
    // How often the stream reopened depends on the scheduling, so no exact count can be expected.
    EXPECT_GE(state.opens, 1);
}

}  // namespace

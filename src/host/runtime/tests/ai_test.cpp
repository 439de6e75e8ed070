/*
 * Runs the audio interface against a fake stream, so that time, queue levels and driver failures
 * are set by the test instead of by a sound device. A test sets a frequency, hands over buffers
 * and moves the retrace counter by hand. It then compares what the interface says is left with
 * what the stream was told to do. The retrace drives the draining of the interface's two buffer
 * slots, while the fake's own queue level and clock drive starting, re-buffering and the playback
 * ratio. The last test leaves the fake out and opens SDL with its dummy driver.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "fake_threads.h"
#include "host/runtime/ai.h"
#include "host/runtime/gb_sound.h"

using fake::SetSwitch;

namespace {

// What the fake stream was told and what it is to answer. It lives in the fixture because the
// stream itself is moved into the interface, where a test can no longer reach it.
struct FakeStreamLog {
    int opens = 0;
    int pauses = 0;
    int resumes = 0;
    int clears = 0;
    float ratio = 1.0f;
    // No gain that a test expects, so the first real setting shows as a change.
    float gain = -2.0f;
    int gains = 0;
    int queued = 0;
    int available = 0;
    uint64_t now = 1;
    bool failInit = false;
};

// Holds no state of its own: calls are counted in the log and answers are read from it. Nothing is
// ever played, so the queue grows with each Put until a Clear, an Open or the test itself sets it
// lower.
class FakeStream final : public AiStream {
public:
    explicit FakeStream(FakeStreamLog& log) : log_(log) {}
    bool InitSubsystem(std::string& error) override {
        // Filled in on success as well; only the returned bool decides whether the text is used.
        error = "no driver";
        return !log_.failInit;
    }
    bool Open(int, std::string&) override {
        log_.opens++;
        // A new device starts with an empty queue, so bytes put before a rate change do not count
        // towards the next start.
        log_.queued = 0;
        return true;
    }
    void Destroy() override {}
    int Queued() override { return log_.queued; }
    int Available() override { return log_.available; }
    void PauseDevice() override { log_.pauses++; }
    void ResumeDevice() override { log_.resumes++; }
    void Clear() override {
        log_.clears++;
        log_.queued = 0;
    }
    void SetFrequencyRatio(float r) override { log_.ratio = r; }
    void SetGain(float g) override {
        log_.gain = g;
        log_.gains++;
    }
    void Put(const void*, int length) override { log_.queued += length; }
    uint64_t NowNs() override { return log_.now; }
    // Derived from the same counter as NowNs, so the two clocks cannot disagree: 16,000,000 ns
    // reads as 16 ms.
    uint64_t NowMs() override { return log_.now / 1000000; }

private:
    FakeStreamLog& log_;
};

// Shared source of every hand-off through Hand; lengths must stay within its 16,384 bytes.
std::vector<uint8_t> g_samples(16384, 0x11);

class AudioInterface : public testing::Test {
protected:
    void SetUp() override {
        clock_reset_for_tests();
        SetSwitch("PORT_SOUND", "1");
        ai_reset_for_tests(std::make_unique<FakeStream>(log_));
    }
    void TearDown() override {
        for (const char* s : {"PORT_SOUND", "PORT_SPEED", "PORT_AUDIO_DUMP"}) {
            SetSwitch(s, nullptr);
        }
        ai_reset_for_tests(nullptr);
        clock_reset_for_tests();
    }
    void Hand(uint32_t length) { ASSERT_EQ(ai_set_next_buffer(g_samples.data(), length), 0); }
    // A hand-off 16 ms after the last, ten retraces on (the interface drained meanwhile).
    void Play(uint32_t length) {
        retrace_ += 10;
        clock_set_retrace_for_tests(retrace_);
        log_.now += 16000000;
        Hand(length);
    }
    // Moves the fixture's count and the clock together; setting just the clock would let the next
    // Play jump back to the old count.
    void From(uint64_t retrace) {
        retrace_ = retrace;
        clock_set_retrace_for_tests(retrace);
    }
    FakeStreamLog log_;
    uint64_t retrace_ = 0;
};

// The rate returned is the one a whole-number divider can reach, rounded down to whole hertz,
// which is why 32000 gives 32006. 368817 is still taken, while 400000 asks for too small a divider
// and is refused with -1, as is 0.
TEST_F(AudioInterface, FrequencyThroughTheDivider) {
    const std::pair<uint32_t, int32_t> cases[] = {
        {32000, 32006}, {22050, 22047}, {0, -1}, {368817, 368801}, {400000, -1}, {44100, 44095}};
    for (auto [asked, rate] : cases) {
        EXPECT_EQ(ai_set_frequency(asked), rate) << asked;
    }
    EXPECT_EQ(ai_output_state().rate, 44095) << "a refused frequency keeps the rate";
}

// Each frequency the interface takes becomes the Game Boy sound's output rate, applied at once to
// its output while one exists and its sound is on; a refused frequency reaches it not at all, and
// with PORT_GB_WAV each rate is told on one line.
TEST_F(AudioInterface, TheGameBoySoundFollowsTheRate) {
    static bool on;
    // Static, so that the lambdas can use them without a capture. They outlive the test, hence the
    // clear and the reset of the flag before use.
    static std::vector<int32_t> applied;
    applied.clear();
    on = true;
    GbSoundOutput output;
    output.sound_on = [] { return on; };
    output.apply_rate = [](int32_t rate) { applied.push_back(rate); };
    gb_sound_set_output(output);
    ai_set_frequency(32000);
    EXPECT_EQ(gb_sound_rate(), 32000);
    on = false;
    ai_set_frequency(22050);
    EXPECT_EQ(gb_sound_rate(), 22050);
    on = true;
    ai_set_frequency(0);
    gb_sound_set_rate(0);
    EXPECT_EQ(gb_sound_rate(), 22050) << "no positive frequency, no new rate";
    gb_sound_set_output({});
    ai_set_frequency(44100);
    EXPECT_EQ(gb_sound_rate(), 44100);
    EXPECT_EQ(applied, (std::vector<int32_t>{32000}));
    SetSwitch("PORT_GB_WAV", "1");
    testing::internal::CaptureStdout();
    gb_sound_set_rate(8000);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[gbsound] rate 8000\n");
    SetSwitch("PORT_GB_WAV", nullptr);
}

// At 32,006 Hz and 4 bytes a sample pair, a retrace is worth about 2,139.94 bytes. Whole 4-byte
// units leave, 2,136 bytes, and the remaining 3.94 are carried to the next retrace. This goes on
// with the sound switched off, since the game paces itself by the length.
TEST_F(AudioInterface, DrainsByRetraceWithACarry) {
    SetSwitch("PORT_SOUND", "0");
    ai_set_frequency(32000);
    Hand(8000);
    EXPECT_EQ(ai_get_length(), 8000u);
    clock_set_retrace_for_tests(1);
    EXPECT_EQ(ai_get_length(), 8000u - 2136u);
    EXPECT_NEAR(ai_output_state().carry, 3.94, 0.005);
    clock_set_retrace_for_tests(1);  // no new retrace: nothing drains
    EXPECT_EQ(ai_get_length(), 8000u - 2136u);
}

TEST_F(AudioInterface, BuffersAndTheSecondSlot) {
    SetSwitch("PORT_SOUND", "0");
    ai_set_frequency(32000);
    Hand(7);
    EXPECT_EQ(ai_get_length(), 0u) << "7 bytes are not queued";
    // Lengths are cut to a multiple of 8: 4101 becomes 4096, and 7 above became nothing.
    Hand(4101);
    EXPECT_EQ(ai_get_length(), 4096u);
    EXPECT_EQ(ai_get_status(), 0u);
    Hand(2000);
    // The top bit reports both slots taken; it clears once the first buffer has drained and the
    // second moves up.
    EXPECT_EQ(ai_get_status(), 0x80000000u);
    EXPECT_EQ(ai_set_next_buffer(g_samples.data(), 2000), -1) << "a third buffer";
    clock_set_retrace_for_tests(2);  // 4,276 bytes: the first buffer and 180 of the second
    EXPECT_EQ(ai_get_length(), 2000u - 180u);
    EXPECT_EQ(ai_get_status(), 0u);
    clock_set_retrace_for_tests(10);
    EXPECT_EQ(ai_get_length(), 0u);
    EXPECT_EQ(ai_output_state().carry, 0.0) << "nothing playing: no carry";
}

TEST_F(AudioInterface, StartsOnceTheTargetIsQueuedAndRebuffers) {
    From(700);
    ai_set_frequency(32000);
    // Bytes per second at the real rate: 128,024. Queue levels below are seconds multiplied by
    // this.
    const double B = 32006.0 * 4;
    int handed = 0;
    // The bound of 20 ends the loop if playback never starts, so the test fails instead of
    // hanging.
    while (log_.resumes == 0 && handed < 20) {
        Play(2136);
        handed++;
    }
    EXPECT_EQ(log_.opens, 1);
    // The base target of 0.07 s is 8,961.7 bytes, which takes five buffers of 2,136 (10,680
    // bytes); four hold just 8,544.
    EXPECT_EQ(handed, static_cast<int>(std::ceil(B * 0.07 / 2136)));
    EXPECT_TRUE(ai_output_state().started);
    EXPECT_EQ(log_.gain, 1.0f);
    EXPECT_EQ(log_.gains, 1) << "the gain is set once while it stays";

    // Quick underruns after retrace 600: each re-buffers and raises the target by half, up to 0.12 s.
    const double targets[] = {0.105, 0.12, 0.12};
    int clears = 0;
    for (double target : targets) {
        while (!ai_output_state().started) {
            Play(4096);
        }
        // Both must be zero for an underrun: an empty input queue with converted data left is
        // handled by steering instead.
        log_.queued = 0;
        log_.available = 0;
        Play(2136);
        EXPECT_NEAR(ai_output_state().queueTarget, target, 1e-12);
        EXPECT_EQ(log_.clears, ++clears);
        EXPECT_FALSE(ai_output_state().started);
    }
    EXPECT_EQ(log_.clears, 3);
    EXPECT_EQ(log_.ratio, 1.0f);

    // Excess backlog re-buffers without raising.
    while (!ai_output_state().started) {
        Play(4096);
    }
    // 0.29 s is 37,126 bytes, far above the target, so the backlog is dropped rather than played
    // off slowly.
    log_.queued = static_cast<int>(0.29 * B);
    Play(2136);
    EXPECT_EQ(log_.clears, 4);
    EXPECT_FALSE(ai_output_state().started);

    // A rate change reopens and derives the target from the base again (no compounding).
    ai_set_frequency(22050);
    Play(2136);
    EXPECT_EQ(log_.opens, 2);
    EXPECT_NEAR(ai_output_state().queueTarget, 0.07, 1e-12);
}

TEST_F(AudioInterface, UnderrunBeforeRetrace600DoesNotRaise) {
    From(100);
    ai_set_frequency(32000);
    while (!ai_output_state().started) {
        Play(4096);
    }
    log_.queued = 0;
    Play(2136);
    EXPECT_EQ(log_.clears, 1);
    EXPECT_NEAR(ai_output_state().queueTarget, 0.07, 1e-12);
}

// Holds the queue at one level for 2,000 hand-offs of 100 ms each, 200 s of fake time, so that the
// slow integral part reaches its limit. The levels are set again on each pass because every Put
// adds 2,136 bytes.
double settle_ratio(FakeStreamLog& log, uint64_t& retrace, int queued, int available) {
    for (int i = 0; i < 2000; i++) {
        log.queued = queued;
        log.available = available;
        log.now += 100000000;
        retrace += 10;
        clock_set_retrace_for_tests(retrace);
        EXPECT_EQ(ai_set_next_buffer(g_samples.data(), 2136), 0);
    }
    return ai_output_state().ratio;
}

TEST_F(AudioInterface, SteeringStaysWithinThreePercent) {
    ai_set_frequency(32000);
    while (!ai_output_state().started) {
        Play(4096);
    }
    const double B = 32006.0 * 4;
    // A quarter of a second queued is above the target but still steered, not cleared. The
    // integral alone reaches 0.03 and the sum is held there too, giving 1.03.
    EXPECT_NEAR(settle_ratio(log_, retrace_, static_cast<int>(0.25 * B), 1), 1.03, 1e-9) << "a long queue plays faster";
    EXPECT_NEAR(ai_output_state().integral, 0.03, 1e-9);
    EXPECT_NEAR(log_.ratio, 1.03f, 1e-6);
    EXPECT_NEAR(settle_ratio(log_, retrace_, 0, 1), 0.97, 1e-9) << "a short queue plays slower";
    EXPECT_EQ(log_.clears, 0) << "converted data still available: no underrun";
}

// Without PORT_SOUND the speed decides: at 2 no stream is opened and no byte is counted as output,
// yet one retrace still takes 2,136 of the 4,096 bytes.
TEST_F(AudioInterface, FastSpeedDrainsButPlaysNothing) {
    SetSwitch("PORT_SOUND", nullptr);
    SetSwitch("PORT_SPEED", "2");
    ai_set_frequency(32000);
    Hand(4096);
    clock_set_retrace_for_tests(1);
    EXPECT_EQ(ai_get_length(), 4096u - 2136u);
    EXPECT_EQ(log_.opens, 0);
    EXPECT_EQ(ai_output_state().total, 0u);
}

TEST_F(AudioInterface, NoAudioTurnsSoundOffForTheRun) {
    log_.failInit = true;
    ai_set_frequency(32000);
    testing::internal::CaptureStderr();
    Hand(4096);
    // The second hand-off must not try the driver again: the message is expected once. With no
    // retrace between them the two buffers fill both slots, hence the status below.
    Hand(4096);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "[audio] SDL audio init failed: no driver\n");
    EXPECT_EQ(ai_get_status(), 0x80000000u) << "the interface keeps working";
}

// The dump works with the sound off. The raw file joins the buffers in order, and the .frames file
// has one line per buffer with the retrace and the length in 4-byte samples: 16 bytes at retrace 3
// give "3 4", 8 bytes at 4 give "4 2".
TEST_F(AudioInterface, DumpFiles) {
    namespace fs = std::filesystem;
    const fs::path path = fs::temp_directory_path() / ("norvane_ai_dump_" + std::to_string(::getpid()));
    SetSwitch("PORT_SOUND", "0");
    SetSwitch("PORT_AUDIO_DUMP", path.string().c_str());
    testing::internal::CaptureStdout();
    clock_set_retrace_for_tests(3);
    ai_set_frequency(32000);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "[audio] rate 32006 (asked 32000) at frame 3\n");
    std::vector<uint8_t> a(16, 1), b(8, 2);
    ai_set_next_buffer(a.data(), 16);
    clock_set_retrace_for_tests(4);
    ai_set_next_buffer(b.data(), 8);
    ai_reset_for_tests(nullptr);  // closes the files
    std::ifstream raw(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
    std::vector<uint8_t> want = a;
    want.reserve(a.size() + b.size());
    want.insert(want.end(), b.begin(), b.end());
    EXPECT_EQ(bytes, want);
    std::ifstream frames(path.string() + ".frames");
    std::stringstream s;
    s << frames.rdbuf();
    EXPECT_EQ(s.str(), "3 4\n4 2\n");
    fs::remove(path);
    fs::remove(path.string() + ".frames");
}

TEST(AudioOutputSdl, DummyDriverOpensTakesDataAndReopens) {
    // SDL takes its dummy driver only when asked, so the test asks for it itself: run from CTest
    // alone (as a whole run's repeat line is), on a machine with no sound device, the environment
    // names no driver.
    const char* driver = std::getenv("SDL_AUDIO_DRIVER");
    const bool hadDriver = driver != nullptr;
    // Copied, because the pointer from getenv may no longer hold once the variable is changed
    // below.
    const std::string driverBefore = hadDriver ? driver : "";
    SetSwitch("SDL_AUDIO_DRIVER", "dummy");
    SetSwitch("PORT_SOUND", "1");
    clock_reset_for_tests();
    // With no stream given, the interface makes its own SDL one.
    ai_reset_for_tests(nullptr);
    ai_set_frequency(32000);
    std::vector<uint8_t> buffer(2136, 0);
    ASSERT_EQ(ai_set_next_buffer(buffer.data(), 2136), 0);
    AiOutputState s = ai_output_state();
    EXPECT_TRUE(s.stream);
    EXPECT_EQ(s.streamRate, 32006);
    EXPECT_EQ(s.total, 2136u);
    ai_set_frequency(22050);
    clock_set_retrace_for_tests(5);
    ASSERT_EQ(ai_set_next_buffer(buffer.data(), 2136), 0);
    s = ai_output_state();
    EXPECT_TRUE(s.stream);
    EXPECT_EQ(s.streamRate, 22047);
    // The total runs on across the reopening: 2,136 bytes before it and 2,136 after.
    EXPECT_EQ(s.total, 4272u);
    ai_reset_for_tests(nullptr);
    SetSwitch("PORT_SOUND", nullptr);
    SetSwitch("SDL_AUDIO_DRIVER", hadDriver ? driverBefore.c_str() : nullptr);
    clock_reset_for_tests();
}

}  // namespace

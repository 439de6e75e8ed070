// The audio thread on the booted kernel (console threads, frame clock, tasks drained through the
// executor, the audio interface on SDL's dummy driver), and the driver frame and game-frame
// update called directly.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "kernel/sched.h"
#include "kernel_testing.h"
#include "host/runtime/ai.h"
#include "host/runtime/clock.h"
#include "sound/engine.h"
#include "sound/game_sound.h"
#include "sound_testing.h"

using namespace SoundTesting;
using KernelTesting::BootAndRun;
using KernelTesting::SetEnv;

namespace {

struct Counts {
    AudioManagerCounts start{}, end{};
    int32_t scene_first = -1, scene_again = -1, silent_wait = -1, flush = -2;
};
Counts g_counts;

class SoundThreadTest : public KernelTesting::KernelTest {
protected:
    void SetUp() override {
        KernelTest::SetUp();
        SetEnv("SDL_AUDIO_DRIVER", "dummy");
        SetEnv("PORT_AUDIO_DUMP", (dir_ + "/dump.pcm").c_str());
        ai_reset_for_tests(nullptr);
        g_counts = Counts{};
    }
    void TearDown() override {
        // The tests after this one play again, and write no dump into the folder removed here.
        unsetenv("PORT_AUDIO");
        unsetenv("PORT_AUDIO_DUMP");
        rt_env_reset_for_tests();
        KernelTest::TearDown();
    }
    // The retrace and length of every buffer handed to the audio interface.
    std::vector<std::pair<uint64_t, uint32_t>> Buffers() {
        std::ifstream in(dir_ + "/dump.pcm.frames");
        std::vector<std::pair<uint64_t, uint32_t>> out;
        uint64_t frame = 0;
        uint32_t length = 0;
        while (in >> frame >> length) {
            out.emplace_back(frame, length);
        }
        return out;
    }
};

// With `from_first_task`, the count starts once the thread handed over its first task: with two
// frames per task, the first frame has none waiting yet, and a count from it would see one short.
void RunFrames(int n, bool from_first_task = false) {
    for (int i = 0; from_first_task && AudioThread_Counts().submitted == 0 && i < 10; i++) {
        clock_wait_frame();
    }
    g_counts.start = AudioThread_Counts();
    for (int i = 0; i < n; i++) {
        clock_wait_frame();
    }
    g_counts.end = AudioThread_Counts();
}

// Each test boots the kernel once (one process per test).
void ExpectTaskPerRetrace(const std::vector<std::pair<uint64_t, uint32_t>>& buffers, int per_task) {
    const int frames = g_counts.end.frames - g_counts.start.frames;
    const int tasks = g_counts.end.submitted - g_counts.start.submitted;
    EXPECT_GE(frames, 38);
    EXPECT_LE(std::abs(tasks * per_task - frames), per_task - 1) << tasks << " tasks in " << frames << " frames";
    ASSERT_GT(buffers.size(), size_t(30 / per_task));
    for (size_t i = 1; i < buffers.size(); i++) {
        EXPECT_EQ(buffers[i].first - buffers[i - 1].first, uint64_t(per_task)) << i;
        EXPECT_GE(buffers[i].second, uint32_t(528 * per_task));
        EXPECT_LE(buffers[i].second, uint32_t(560 * per_task));
    }
}

TEST_F(SoundThreadTest, OneTaskPerRetraceReachesTheAudioInterface) {
    PlaceSoundData();
    LoadSoundCart();
    ASSERT_TRUE(BootAndRun([] { RunFrames(40); }));
    ExpectTaskPerRetrace(Buffers(), 1);
}

TEST_F(SoundThreadTest, TwoFramesPerTaskHandOverEveryOtherRetrace) {
    Spec spec;
    spec.frames_per_task = 2;
    PlaceSoundData(spec);
    LoadSoundCart();
    ASSERT_TRUE(BootAndRun([] { RunFrames(40, true); }));
    ExpectTaskPerRetrace(Buffers(), 2);
}

TEST_F(SoundThreadTest, ScenesAndTheAlternateSceneTwo) {
    PlaceSoundData();
    LoadSoundCart();
    ASSERT_TRUE(BootAndRun([] {
        Sound_UseAlternateScene2();
        g_counts.scene_first = Sound_SetScene(2, 0, 0);
        g_counts.start = AudioThread_Counts();
        g_counts.scene_again = Sound_SetScene(2, 0, 0);
        g_counts.silent_wait = Sound_WaitVoicesSilent();
        Music_Play(7);
        g_counts.end = AudioThread_Counts();
    }));
    EXPECT_EQ(g_counts.scene_first, 1);
    EXPECT_EQ(g_counts.start.scene, 2);
    EXPECT_EQ(g_counts.scene_again, 0);
    EXPECT_EQ(g_counts.silent_wait, 0);
    EXPECT_EQ(g_counts.end.track, 7);
    EXPECT_EQ(g_counts.end.building, 1);
}

// A voice that sounds holds the scene switch and the wait for silence until the audio frame
// (here the driver's frame callback, after a few frames) lets it go.
int g_sounding_frames;
void ReleaseAfterFrames() {
    if (--g_sounding_frames == 0) {
        gSoundEngine.voices[0].envelope.state = 0;
    }
}

TEST_F(SoundThreadTest, TheSceneSwitchWaitsUntilTheVoicesAreSilent) {
    PlaceSoundData();
    LoadSoundCart();
    ASSERT_TRUE(BootAndRun([] {
        Voice& v = gSoundEngine.voices[0];
        v.attributes.flags_a = 1;
        v.envelope.state = 4;
        g_sounding_frames = 6;
        gSoundEngine.frame_callback = ReleaseAfterFrames;
        gSceneMusic.currentSet = 5;  // the heap already holds scene 4's settings: no reset
        g_counts.start = AudioThread_Counts();
        g_counts.scene_first = Sound_SetScene(4, 0, 0);
        g_counts.end = AudioThread_Counts();
        v.envelope.state = 4;
        g_sounding_frames = 3;
        g_counts.silent_wait = Sound_WaitVoicesSilent();
        gSoundEngine.frame_callback = nullptr;
    }));
    EXPECT_EQ(g_counts.scene_first, 1);
    EXPECT_GE(g_counts.end.frames - g_counts.start.frames, 6);
    EXPECT_EQ(g_counts.end.scene, 4);
    EXPECT_GE(g_counts.silent_wait, 1);
    EXPECT_LE(g_counts.silent_wait, 4);
}

// Without audio, or with a profile the data does not give, the thread only counts frames.
void ExpectOnlyCounting(SoundThreadTest* test) {
    ASSERT_TRUE(BootAndRun([] {
        RunFrames(10);
        g_counts.scene_first = Sound_SetScene(3, 0, 0);
        g_counts.silent_wait = Sound_WaitVoicesSilent();
        AudioCmd_QueueInt(0x41000000u, 0);
        g_counts.flush = AudioCmd_Flush();
    }));
    EXPECT_GE(g_counts.end.frames - g_counts.start.frames, 8);
    EXPECT_EQ(g_counts.end.submitted, 0);
    EXPECT_EQ(g_counts.end.building, 0);
    EXPECT_EQ(g_counts.scene_first, 1);
    EXPECT_EQ(g_counts.silent_wait, 0);
    EXPECT_EQ(g_counts.flush, 0);
    EXPECT_EQ(gSoundEngine.sent_index, gSoundEngine.write_index);
    (void)test;
}

TEST_F(SoundThreadTest, WithPortAudioZeroTheThreadOnlyCounts) {
    SetEnv("PORT_AUDIO", "0");
    PlaceSoundData();
    LoadSoundCart();
    ExpectOnlyCounting(this);
    EXPECT_TRUE(Buffers().empty());
}

TEST_F(SoundThreadTest, WithoutAnOutputProfileTheThreadOnlyCounts) {
    Spec spec;
    spec.frequency = 0;
    PlaceSoundData(spec);
    LoadSoundCart();
    StderrCapture capture;
    ExpectOnlyCounting(this);
    EXPECT_NE(capture.Take().find("[audio] no output profile 0\n"), std::string::npos);
    EXPECT_TRUE(Buffers().empty());
}

TEST(SoundFrame, TwoFramesPerTaskBuildOnEvenCountsAndHandOverOnOdd) {
    Spec spec;
    spec.frames_per_task = 2;
    StartDriver(spec);
    static int callbacks;
    callbacks = 0;
    SoundEngineState& s = gSoundEngine;
    s.frame_callback = [] { callbacks++; };
    std::vector<AudioTask*> results;
    for (int i = 0; i < 6; i++) {
        results.push_back(AudioDriver_BuildTask());
    }
    // Counts 1..6: odd ones hand over the task of the even count before them.
    EXPECT_EQ(results[0], nullptr);
    EXPECT_EQ(results[1], nullptr);
    EXPECT_NE(results[2], nullptr);
    EXPECT_EQ(results[2], s.waiting_task);
    EXPECT_EQ(results[3], nullptr);
    EXPECT_NE(results[4], nullptr);
    EXPECT_NE(results[4], results[2]);
    EXPECT_EQ(callbacks, 6);
    EXPECT_EQ(results[2]->task.t.type, uint32_t(M_AUDTASK));
    EXPECT_EQ(results[2]->task.t.data_size % 8, 0u);
    EXPECT_GT(results[2]->task.t.data_size, 0u);
}

TEST(SoundFrame, ThePreResetTimerEndsBuffersAndThenTasks) {
    StartDriver();
    SoundEngineState& s = gSoundEngine;
    s.reset_timer = 1;
    int built = 0;
    int last_built = 0;
    for (int call = 1; call <= 20; call++) {
        if (AudioDriver_BuildTask() != nullptr) {
            built++;
            last_built = call;
        }
    }
    EXPECT_EQ(built, 16);
    EXPECT_EQ(last_built, 16);
    EXPECT_EQ(s.reset_timer, 17);
}

TEST(SoundFrame, TheGameFrameSetsTheTempoOfPlayersOneAndThree) {
    struct Case {
        int frames;
        int hold;
        int tempo;
        bool sent_now;
    };
    const Case cases[] = {{1, 0, 225, true}, {2, 0, 225, true}, {3, 0, 150, true},
                          {0, 0, 113, true}, {5, 0, 113, true}, {3, 1, 150, false}};
    for (const Case& c : cases) {
        StartDriver();
        for (int i = 0; i < c.frames; i++) {
            Audio_CountFrame();
        }
        *Sound_HoldCounter(1) = c.hold;
        const uint8_t before = gSoundEngine.write_index;
        Sound_UpdateGameFrame();
        std::vector<uint32_t> words;
        for (uint8_t i = before; i != gSoundEngine.write_index; i++) {
            if ((gSoundEngine.commands[i].word >> 24) == 0x47) {
                words.push_back(gSoundEngine.commands[i].word);
                EXPECT_EQ(gSoundEngine.commands[i].value, uint64_t(c.tempo));
            }
        }
        SCOPED_TRACE(c.frames);
        if (c.sent_now) {
            EXPECT_EQ(words, (std::vector<uint32_t>{0x47010000u, 0x47030000u}));
        } else {
            // Held: player 3 now, player 1 once its hold counter has passed 2.
            EXPECT_EQ(words, (std::vector<uint32_t>{0x47030000u}));
            EXPECT_EQ(*Sound_HoldCounter(1), 2);
            Sound_UpdateGameFrame();
            EXPECT_EQ(*Sound_HoldCounter(1), 3);
            Sound_UpdateGameFrame();
            const AudioCmd& last = gSoundEngine.commands[uint8_t(gSoundEngine.write_index - 1)];
            EXPECT_EQ(last.word, 0x47010000u);
        }
        sound_thread_reset_for_tests();
    }
}

}  // namespace

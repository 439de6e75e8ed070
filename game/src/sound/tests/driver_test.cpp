// The audio heap's output parameters and reset steps, and the command queue, driven on the test
// thread over an initialised driver.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "sound/engine.h"
#include "sound_testing.h"

using namespace SoundTesting;

namespace {

// Flushes what was queued and applies it as the audio frame does.
void FlushAndApply() {
    // A failed ASSERT returns from this helper only: the queue stays unprocessed, while the
    // calling test goes on to its own checks.
    ASSERT_EQ(AudioCmd_Flush(), 0);
    AudioCmd_ProcessQueue();
}

// The rows can be checked against themselves. The tick limits lie 8 samples either side of the
// tick, and the length is the target times the frames per task, as 544 * 2 = 1088. The maximum is
// 16 above the length; the minimum is 16 below it for each frame of the task, so 528 for one frame
// and 1056 for two.
TEST(SoundHeap, OutputParametersFollowTheProfile) {
    struct Case {
        uint32_t frequency;
        uint8_t frames_per_task;
        uint8_t players;
        int16_t target, updates, tick, tick_max, tick_min, length, max_length, min_length;
        // This can differ from what the spec asks for: the row with 5 players expects 6, while 4
        // and 6 stay as they are.
        int16_t player_count;
    };
    const Case cases[] = {
        {32000, 1, 5, 544, 3, 176, 184, 168, 544, 560, 528, 6},
        {32000, 2, 4, 544, 3, 176, 184, 168, 1088, 1104, 1056, 4},
        {22050, 1, 6, 368, 2, 184, 192, 176, 368, 384, 352, 6},
    };
    for (const Case& c : cases) {
        Spec spec;
        spec.frequency = c.frequency;
        spec.frames_per_task = c.frames_per_task;
        spec.players = c.players;
        StartDriver(spec);
        const SoundEngineState& s = gSoundEngine;
        SCOPED_TRACE(c.frequency);
        EXPECT_EQ(s.samples_per_frame_target, c.target);
        EXPECT_EQ(s.updates_per_frame, c.updates);
        EXPECT_EQ(s.samples_per_tick, c.tick);
        EXPECT_EQ(s.samples_per_tick_max, c.tick_max);
        EXPECT_EQ(s.samples_per_tick_min, c.tick_min);
        EXPECT_EQ(s.target, c.length);
        EXPECT_EQ(s.max_ai_length, c.max_length);
        EXPECT_EQ(s.min_ai_length, c.min_length);
        EXPECT_EQ(s.player_count, c.player_count);
        // Three updates in one frame give 20 * 4 * 3 + 400 = 640 commands, and two frames per task
        // give 880.
        EXPECT_EQ(s.command_capacity, 20 * 4 * c.updates * c.frames_per_task + 400);
        EXPECT_EQ(s.ai_lengths[0], c.max_length);
    }
}

// The sampled entries climb from exactly 0 at index 0 to 4/3 at index 255, passing 1/3 at 250.
TEST(SoundHeap, DecayTable) {
    StartDriver();
    const float s = 1.0f / 3.0f;
    const float* t = gSoundEngine.decay_table;
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t[0], 0.0f);
    EXPECT_FLOAT_EQ(t[1], s / 1320.0f);
    EXPECT_FLOAT_EQ(t[16], s / 508.0f);
    EXPECT_FLOAT_EQ(t[128], s / 123.0f);
    EXPECT_FLOAT_EQ(t[250], s / 1.0f);
    EXPECT_FLOAT_EQ(t[255], s * 4.0f);
}

TEST(SoundHeap, PoolsRoundToSixteenAndRefuseWhatDoesNotFit) {
    alignas(16) static uint8_t block[256];
    AudioPool pool;
    AudioPool_Init(&pool, block + 4, 200);
    EXPECT_EQ(pool.start, block + 16);
    EXPECT_EQ(pool.size, 196);
    EXPECT_EQ(AudioPool_Alloc(&pool, 1), block + 16);
    // Peek returns where the next allocation would go without taking it, so the allocation after
    // it gets the same address.
    EXPECT_EQ(AudioPool_Peek(&pool, 16), block + 32);
    // 170 rounds up to 176, which brings the used space to 16 + 176 = 192 of 196 bytes. Another 16
    // would need 208, so the next request gets null and is not counted.
    EXPECT_EQ(AudioPool_Alloc(&pool, 170), block + 32);
    EXPECT_EQ(AudioPool_Alloc(&pool, 16), nullptr);
    EXPECT_EQ(pool.count, 2);
    AudioPool empty{};
    EXPECT_EQ(AudioPool_Alloc(&empty, 16), nullptr);
}

// At one frame per task statuses 4, 3 and 2 take 3, 9 and 3 steps; at two they take 2, 5 and 2.
TEST(SoundHeap, ResetStepsWaitFewerFramesAtTwoFramesPerTask) {
    for (uint8_t frames : {uint8_t(1), uint8_t(2)}) {
        Spec spec;
        spec.frames_per_task = frames;
        StartDriver(spec);
        SoundEngineState& s = gSoundEngine;
        s.reset_status = 5;
        std::vector<int> frames_in_status(6, 0);
        std::vector<bool> synthesising;
        // The guard ends the loop after 64 steps, so a status that stops moving fails the checks
        // below instead of hanging the test.
        for (int guard = 0; s.reset_status != 0 && guard < 64; guard++) {
            frames_in_status[s.reset_status]++;
            synthesising.push_back(AudioHeap_ResetStep());
        }
        SCOPED_TRACE(int(frames));
        // Statuses 4, 3 and 2 count their frames down, then take one more step to move on.
        const int h = frames == 2 ? 1 : 0;
        EXPECT_EQ(frames_in_status[4], (2 >> h) + 1);
        EXPECT_EQ(frames_in_status[3], (8 >> h) + 1);
        EXPECT_EQ(frames_in_status[2], (2 >> h) + 1);
        EXPECT_EQ(frames_in_status[1], 1);
        EXPECT_TRUE(synthesising.front());
        EXPECT_FALSE(synthesising.back());
    }
}

TEST(SoundHeap, AFrequencyOfZeroIsRefusedWithOneLine) {
    Spec spec;
    spec.frequency = 0;
    PlaceSoundData(spec);
    LoadSoundCart();
    // Initialisation is called directly here, not through StartDriver, so that the capture is
    // already open when the refusal is printed.
    StderrCapture capture;
    SoundData_Init(nullptr, 0);
    const std::string err = capture.Take();
    EXPECT_NE(err.find("[audio] no output profile 0\n"), std::string::npos) << err;
    EXPECT_TRUE(gSoundEngine.spec_refused);
    EXPECT_FALSE(Sound_AudioOn());
    // Without audio the commands are dropped and the voice query answers 1.
    AudioCmd_QueueInt(0x41000000u, 0);
    EXPECT_EQ(AudioCmd_Flush(), 0);
    EXPECT_EQ(gSoundEngine.sent_index, gSoundEngine.write_index);
    EXPECT_EQ(AudioDriver_CountActiveVoices(), 1);
}

TEST(SoundQueue, AFullRingOverwritesItsLastEntryUntilAFlush) {
    StartDriver();
    SoundEngineState& s = gSoundEngine;
    // With both indexes at 0, command n lands in entry n - 1, which lets the entries be checked by
    // number.
    s.write_index = s.sent_index = 0;
    StderrCapture capture;
    for (uint32_t n = 1; n <= 300; n++) {
        AudioCmd_QueueInt(0x46000000u, n);  // port 0 of player 0
    }
    EXPECT_EQ(capture.Take(), "[audio] command ring full\n");
    // The write index stops at 255. Being 8 bits wide it would otherwise wrap to 0, equal the sent
    // index and make a full ring look empty.
    EXPECT_EQ(s.write_index, 255);
    EXPECT_EQ(s.commands[0].value, 1u);
    EXPECT_EQ(s.commands[254].value, 255u);
    EXPECT_EQ(s.commands[255].value, 300u);
    FlushAndApply();
    // Entry 255 lies at the write index and is not sent, so the last command applied is number
    // 255. Number 300 would have left 300 - 256 = 44 in the port.
    EXPECT_EQ(Sound_Player(0)->ports[0], int8_t(255));
    AudioCmd_QueueInt(0x46000000u, 7);
    EXPECT_EQ(s.commands[255].value, 7u);
}

TEST(SoundQueue, AMarkerHoldsTheRestUntilTheNextFrame) {
    StartDriver();
    AudioCmd_QueueInt(0x46000000u, 1);
    AudioCmd_QueueInt(0xF8000000u, 0);
    AudioCmd_QueueInt(0x46000001u, 2);  // port 1
    FlushAndApply();
    EXPECT_EQ(Sound_Player(0)->ports[0], 1);
    EXPECT_EQ(Sound_Player(0)->ports[1], -1);
    // No further flush: the next frame resends the range itself and applies the rest.
    AudioCmd_ProcessQueue();
    AudioCmd_ProcessQueue();
    EXPECT_EQ(Sound_Player(0)->ports[1], 2);
    EXPECT_EQ(gSoundEngine.marker, 0);
}

TEST(SoundQueue, PlayerCommands) {
    StartDriver();
    SequencePlayer* p = Sound_Player(1);
    // 0x83 with 0 stops an enabled player at once; for one not enabled nothing happens.
    p->enabled = 1;
    // The top byte of a word is the command and the next one the player, here player 1.
    AudioCmd_QueueInt(0x83010000u, 0);
    FlushAndApply();
    EXPECT_EQ(p->enabled, 0);
    EXPECT_EQ(p->finished, 1);
    // Cleared by hand, so that the second stop would show if it set the flag again.
    p->finished = 0;
    AudioCmd_QueueInt(0x83010000u, 0);
    FlushAndApply();
    EXPECT_EQ(p->finished, 0);

    // 0x4B with 50 halves the fade volume over the frames; 0x4C returns to the saved one.
    p->fade_volume = 0.8f;
    // The third byte, 0x32, is the 50 (percent) and the value is the number of frames: from 0.8 to
    // 0.4 in 10 frames is -0.04 a frame.
    AudioCmd_QueueInt(0x4B013200u, 10);
    FlushAndApply();
    EXPECT_EQ(p->fade_timer, 10);
    EXPECT_FLOAT_EQ(p->fade_velocity, (0.4f - 0.8f) / 10.0f);
    EXPECT_FLOAT_EQ(p->saved_fade_volume, 0.8f);
    // No player update runs in this test, so the volume at the end of the fade is set by hand.
    p->fade_volume = 0.4f;
    AudioCmd_QueueInt(0x4C010000u, 4);
    FlushAndApply();
    EXPECT_FLOAT_EQ(p->fade_velocity, (0.8f - 0.4f) / 4.0f);
    // A player fading out ignores fades; 0x4A with 0 frames sets the volume at once.
    p->fade_state = 2;
    AudioCmd_QueueInt(0x4A017F00u, 0);
    FlushAndApply();
    EXPECT_FLOAT_EQ(p->fade_volume, 0.4f);
    p->fade_state = 0;
    AudioCmd_QueueInt(0x4A017F00u, 0);
    AudioCmd_QueueInt(0x47010000u, 3);
    AudioCmd_QueueFloat(0x4D010000u, 2.0f);
    FlushAndApply();
    EXPECT_FLOAT_EQ(p->fade_volume, 1.0f);
    // The tempo is held scaled by 48: 3 * 48 = 144.
    EXPECT_EQ(p->tempo, 144);
    EXPECT_EQ(p->flags & 0x80, 0x80);
    // Player indexes past the count are ignored (four players: 4 and 5 do not exist).
    Spec four;
    four.players = 4;
    StartDriver(four);
    AudioCmd_QueueInt(0x46040000u, 9);
    FlushAndApply();
    EXPECT_EQ(Sound_Player(4)->ports[0], -1);
}

TEST(SoundQueue, ChannelCommandsReachTheMaskedChannels) {
    StartDriver();
    SequenceChannel channels[16] = {};
    SequencePlayer* p = Sound_Player(2);
    for (int i = 0; i < 16; i++) {
        p->channels[i] = &channels[i];
    }
    // An empty mask: channel 255 reaches nothing.
    AudioCmd_QueueByte(0x0602FF03u, 9);
    FlushAndApply();
    for (const SequenceChannel& c : channels) {
        EXPECT_EQ(c.ports[3], 0);
    }
    // 0x8005 has bits 0, 2 and 15 set. The mask has to be queued before the write to channel 255
    // that depends on it, as commands are applied in order.
    AudioCmd_QueueInt(0x90020000u, 0x8005);
    AudioCmd_QueueByte(0x0602FF03u, 9);
    AudioCmd_QueueByte(0x06020109u, 5);  // port 9: ignored
    // Channel 4 is outside the mask but is addressed by its own number, so the volume reaches it.
    AudioCmd_QueueFloat(0x02020400u, 0.5f);
    FlushAndApply();
    for (int i = 0; i < 16; i++) {
        EXPECT_EQ(channels[i].ports[3], (i == 0 || i == 2 || i == 15) ? 9 : 0) << i;
    }
    EXPECT_FLOAT_EQ(channels[4].volume, 0.5f);
    EXPECT_EQ(channels[4].changes & kChangeVolume, kChangeVolume);
    EXPECT_EQ(AudioCmd_GetChannelIoByte(2, 0, 3), 255);  // the player is not enabled
    p->enabled = 1;
    EXPECT_EQ(AudioCmd_GetChannelIoByte(2, 0, 3), 9);
}

TEST(SoundQueue, GlobalCommands) {
    StartDriver();
    static void (*hook)() = [] {};
    AudioCmd_QueuePtr(0xE4000003u, reinterpret_cast<void*>(hook));
    AudioCmd_QueuePtr(0xE4000004u, reinterpret_cast<void*>(hook));  // past the custom slots
    AudioCmd_QueuePtr(0xE40000FEu, reinterpret_cast<void*>(hook));
    AudioCmd_QueueByte(0xF0000000u, 3);
    // The third byte names the sequence and the lowest one the field: 0 for the offset, 1 for the
    // size.
    AudioCmd_QueueInt(0xE5000200u, 0x1234);  // sequence 2 (not present): its offset
    AudioCmd_QueueInt(0xE5000001u, 0x99);    // sequence 0 (present): unchanged
    FlushAndApply();
    EXPECT_EQ(gSoundEngine.custom_functions[3], reinterpret_cast<void*>(hook));
    EXPECT_EQ(gSoundEngine.synthesis_hook, reinterpret_cast<void*>(hook));
    EXPECT_EQ(gSoundEngine.output_mode, 3);
    EXPECT_EQ(SoundData_Entry(kSeqTable, 2)->rom_offset, 0x1234u);
    EXPECT_EQ(SoundData_Entry(kSeqTable, 0)->size, 0x40u);
    AudioCmd_QueueInt(0xF9000000u, 0);
    FlushAndApply();
    EXPECT_EQ(gSoundEngine.reset_status, 5);
}

// The save's output byte indexes the eight output modes; any other value gives mode 0.
TEST(SoundQueue, TheOutputModeOfASavedOptionStaysInsideItsTable) {
    // The entries run from 10 to 17, so the fallback of 0 cannot be mistaken for one of them.
    for (int i = 0; i < 8; i++) {
        gAudioOutputModes[i] = 10 + i;
    }
    const struct {
        int32_t option, mode;
    } cases[] = {{0, 10}, {7, 17}, {8, 0}, {255, 0}, {-1, 0}, {0x7FFFFFFF, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(Sound_GetOutputModeForOption(c.option), c.mode) << c.option;
    }
}

TEST(SoundQueue, AResetRequestForTheIdAlreadyLoadingQueuesNothing) {
    StartDriver();
    SoundEngineState& s = gSoundEngine;
    s.reset_status = 4;
    s.spec_to_load = 0;
    const uint8_t write = s.write_index;
    EXPECT_EQ(AudioCmd_RequestReset(0), -2);
    EXPECT_EQ(s.write_index, write);
    // A different id during a reset replaces the id to load and answers -3, where the same id
    // answered -2.
    EXPECT_EQ(AudioCmd_RequestReset(1), -3);
    EXPECT_EQ(s.spec_to_load, 1);
    s.reset_status = 0;
    EXPECT_EQ(AudioCmd_RequestReset(0), 0);
    // The test does no flush here: the request has already sent its own command.
    AudioCmd_ProcessQueue();
    EXPECT_EQ(s.reset_status, 5);
    EXPECT_EQ(s.spec_to_load, 0);
}

}  // namespace

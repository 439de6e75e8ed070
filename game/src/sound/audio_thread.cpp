// The audio manager (console thread 4, priority 80): once per retrace it asks the driver for one
// audio task and submits it to the scheduler. Beside it the hooks of the game's main thread: the
// per-game-frame sound update that ends with the flush of the command queue, the scene switch
// that waits until the voices are silent, and the calls around music.
#include <cstring>

#include "game_link.h"
#include "graphics/screen.h"
#include "kernel/game_os.h"
#include "kernel/sched.h"
#include "pending/pending.h"
#include "host/runtime/ai.h"
#include "host/runtime/clock.h"
#include "host/runtime/rt_env.h"
#include "host/runtime/rt_services.h"
#include "sound/driver.h"
#include "sound/engine.h"
#include "sound/commentary.h"
#include "sound/game_sound.h"
#include "sound/speech.h"

namespace {

struct AudioManager {
    SchedClient client;  // its thread record is the audio thread
    SchedTask records[2];
    // Selects one of the two records and flips on every retrace, even when no task is submitted.
    int32_t record_index;
    // Nonzero while the thread may build tasks. Pausing, a coming reset or a refused profile
    // clears it, but the thread itself keeps running.
    int32_t building;
    // Grows by one per pass of the thread's loop, with or without a task. Other threads watch it
    // to know that the audio thread has had a turn.
    int32_t frames;
    int32_t submitted;
};

AudioManager g_manager;
uint64_t g_stack[0x1000 / 8];
int32_t g_scene = -1;
int32_t g_track = -1;
int32_t g_alternate_scene2;
bool g_effect_restart;
// Starts at -1, which no computed tempo equals, so the first game-frame update sends the tempo.
int32_t g_last_tempo = -1;
// A value of 1 or 2 holds back tempo changes for that player; the game-frame update counts it up
// to 3, where the hold ends.
int32_t g_hold[2];
bool g_tempo_pending[2];
AudioTask* g_last_task;
bool g_aligned_8k;

// What the task names as its microcode and stack: the executor does not read them.
alignas(16) uint64_t g_ucode[4096 / 8];
alignas(16) uint64_t g_ucode_data[2048 / 8];
alignas(16) uint64_t g_dram_stack[1024 / 8];

OSMesg M(uintptr_t v) {
    return reinterpret_cast<OSMesg>(v);
}

// Returns only after the audio thread finishes a pass, so it must not be called from that thread
// or before it has started.
void WaitAudioFrame() {
    const int32_t frame = g_manager.frames;
    while (g_manager.frames == frame) {
        clock_wait_frame();
    }
}

void FillTask(AudioTask* task, int32_t count) {
    SoundEngineState& s = gSoundEngine;
    OSTask_t& t = task->task.t;
    task->reply = nullptr;
    task->message = nullptr;
    t.type = M_AUDTASK;
    t.flags = 0;
    t.ucode_boot = g_ucode;
    t.ucode_boot_size = 4096;
    t.ucode = g_ucode;
    t.ucode_size = 4096;
    t.ucode_data = g_ucode_data;
    t.ucode_data_size = sizeof g_ucode_data - 1;
    t.dram_stack = g_dram_stack;
    t.dram_stack_size = 0;
    t.output_buff = nullptr;
    t.output_buff_size = nullptr;
    // Points at the list for the current task_index, so this must run before the index is flipped
    // again. The size is in bytes: 1000 commands make 8000.
    t.data_ptr = reinterpret_cast<uint64_t*>(s.command_lists[s.task_index]);
    t.data_size = uint32_t(8 * count);
    t.yield_data_ptr = nullptr;
    t.yield_data_size = 0;
}

} // namespace

bool Sound_AudioOn() {
    // Both conditions matter: audio may be enabled in the port and still be off because the game
    // data held no usable output profile.
    return port_audio_enabled() && !gSoundEngine.spec_refused;
}

void AudioThread_Start() {
    ultra_create_thread(&g_manager.client.thread, 4, AudioThread_Main, nullptr, g_stack, 80);
    ultra_start_thread(&g_manager.client.thread);
}

void AudioThread_Main(void*) {
    fpu_set_csr(0x01000C01u);
    Sched_InitClient(&g_manager.client, 1, 1);
    Sched_AddClient(&g_manager.client);
    g_manager.building = 1;
    g_manager.record_index = 0;
    for (SchedTask& r : g_manager.records) {
        Os_CreateMesgQueue(&r.reply, &r.slot, 1);
        // Each one-slot reply queue starts out full, holding the done message as if an earlier
        // task had completed.
        Os_SendMesg(&r.reply, M(kMsgDone), OS_MESG_NOBLOCK);
    }
    if (port_audio_enabled()) {
        Sound_Start();
        Sound_SetOutputMode(2);
        // Starting the driver is what can set spec_refused, so the check has to come after it.
        if (!Sound_AudioOn()) {
            g_manager.building = 0;
        }
    } else {
        g_manager.building = 0;
        // Sound_Start makes this call too; with audio disabled it is skipped, so the ROM setup is
        // done here.
        AudioRom_Init(2);
    }
    for (;;) {
        Sched_WaitMessage(&g_manager.client);
        Meter_AddCpuTick();
        // Once the pre-reset count passes 20 no further tasks are built, though the passes are
        // still counted below.
        if (g_manager.building && Sched_GetState()->pre_reset <= 20) {
            AudioTask* task = Audio_UpdateFrame();
            if (task != nullptr) {
                SchedTask& r = g_manager.records[g_manager.record_index];
                // The scheduler gets a copy held in the manager's record, separate from the
                // driver's own task structure.
                r.task = task->task;
                Sched_SubmitTask(&r, 0);
                g_manager.submitted++;
            }
        }
        g_manager.record_index ^= 1;
        Meter_AddCpuTick();
        g_manager.frames++;
    }
}

AudioTask* Audio_UpdateFrame() {
    g_last_task = AudioDriver_RunFrame();
    Audio_CountFrame();
    return g_last_task;
}

AudioTask* AudioDriver_RunFrame() {
    AudioTask* task = AudioDriver_BuildTask();
    SoundData_FlushDeferredTransfers();
    return task;
}

// Builds the command list for one task and fills the next output buffer's length. With one frame
// per task the new task is returned at once. With two, an even-numbered call builds and returns
// null, and the following odd-numbered call returns the waiting task.
AudioTask* AudioDriver_BuildTask() {
    SoundEngineState& s = gSoundEngine;
    s.total_tasks++;
    const int32_t per_task = s.frames_per_task == 0 ? 1 : s.frames_per_task;
    if (s.total_tasks % per_task != 0) {
        if (s.frame_callback != nullptr) {
            s.frame_callback();
        }
        // Hands the task over on the last frame before the next build. With three frames per task,
        // call 3 builds, call 4 returns null and call 5 returns the task.
        return (s.total_tasks % per_task) + 1 == per_task ? s.waiting_task : nullptr;
    }
    Os_SendMesg(&s.task_start_queue, M(uint32_t(s.total_tasks)), OS_MESG_NOBLOCK);
    s.task_index ^= 1;
    s.ai_index = (s.ai_index + 1) % 3;
    // Bytes become stereo 16-bit sample pairs, 4 bytes each. This is read before the next buffer
    // is handed over, so that buffer is not counted in it.
    const int32_t queued = int32_t(ai_get_length() / 4);
    if (s.reset_timer < 16) {
        // The buffer after the current one in the ring of three is the oldest, filled two builds
        // ago: while buffer 2 is being written, buffer 0 goes out.
        const int32_t filled = (s.ai_index + 1) % 3;
        if (s.ai_lengths[filled] != 0) {
            AudioDriver_SetNextAiBuffer(s.ai_buffers[filled], uint32_t(s.ai_lengths[filled]) * 4);
        }
    }
    if (s.frame_callback != nullptr) {
        s.frame_callback();
    }
    const int32_t transfers = s.transfer_count;
    for (int32_t i = 0; i < transfers; i++) {
        if (Os_RecvMesg(&s.transfer_queue, nullptr, OS_MESG_NOBLOCK) == -1) {
            // Blocks until one message has arrived for every transfer counted since the last
            // build, so the steps below do not run ahead of the data. The loop after it empties
            // the queue of extra messages, which would otherwise be mistaken for completions next
            // time.
            Os_RecvMesg(&s.transfer_queue, nullptr, OS_MESG_BLOCK);
        }
    }
    while (Os_RecvMesg(&s.transfer_queue, nullptr, OS_MESG_NOBLOCK) != -1) {
    }
    s.transfer_count = 0;

    SampleDma_AgeBuffers();
    SoundData_ProcessLoads(s.reset_status);
    SoundData_ProcessScriptLoads();
    SpeechVoice_StepAll();

    // In the late reset steps no list is built. The waiting task is dropped too, because applying
    // the profile rewinds the pools that hold its command list.
    if (s.reset_status != 0 && !AudioHeap_ResetStep()) {
        if (s.reset_status == 0) {
            Os_SendMesg(&s.reset_done_queue, M(s.spec_to_load), OS_MESG_NOBLOCK);
        }
        s.waiting_task = nullptr;
        return nullptr;
    }
    // Once the timer is nonzero each build counts it up to 17, after which synthesis stops.
    // Buffers cease to be handed over slightly earlier, at 16.
    if (s.reset_timer > 16) {
        return nullptr;
    }
    if (s.reset_timer != 0) {
        s.reset_timer++;
    }
    // Covers a heap too small for the command lists, whose allocation then gave null.
    if (s.command_lists[s.task_index] == nullptr || s.ai_buffers[s.ai_index] == nullptr) {
        return nullptr;
    }
    s.current_task = &s.tasks[s.task_index];
    s.list_position = s.command_lists[s.task_index];

    // Produces more when little is queued. With a target of 544 and 140 queued, 404 rounds down to
    // 400 and the length is 544. An empty queue gives 688, cut to the maximum of 560; 300 queued
    // gives 384, raised to the minimum of 528.
    int16_t length = int16_t(((s.target - queued) & ~15) + 144);
    if (length < s.min_ai_length) {
        length = s.min_ai_length;
    }
    if (length > s.max_ai_length) {
        length = s.max_ai_length;
    }
    s.ai_lengths[s.ai_index] = length;

    // Commands stay in the queue while a reset is under way and are carried out once it has
    // finished.
    if (s.reset_status == 0) {
        AudioCmd_ProcessQueue();
    }
    int32_t count = 0;
    s.list_position = AudioSynth_Update(s.list_position, &count, s.ai_buffers[s.ai_index], length);
    s.random = (uint32_t(s.total_tasks) + s.random) * clock_get_count() +
               uint32_t(int32_t(s.ai_buffers[s.ai_index][s.total_tasks % 256]));
    FillTask(s.current_task, count);
    if (count > s.max_command_count) {
        s.max_command_count = count;
    }
    if (per_task == 1) {
        return s.current_task;
    }
    // Kept for a later call, which returns it just before the next build.
    s.waiting_task = s.current_task;
    return nullptr;
}

void AudioDriver_SetNextAiBuffer(int16_t* buffer, uint32_t bytes) {
    g_aligned_8k = ((reinterpret_cast<uintptr_t>(buffer) + bytes) & 0x1FFF) == 0;
    ai_set_next_buffer(buffer, bytes);
}

void Sound_Start() {
    SoundData_Init(nullptr, 0);
    AudioCmd_QueueFloat(0x41010000u, 0.63f);
    AudioCmd_QueueFloat(0x41000000u, 0.81f);
    Announcer_ResetLines();
    AudioRom_Init(2);
    Cry_InitTable();
    // Registers the cry sample feed by queueing its address as a command, so it is not in place
    // until the driver has processed the queue.
    AudioCmd_QueuePtr(0xE40000FFu, reinterpret_cast<void*>(&GbCry_FeedSamples));
}

void Sound_StartWithBuffer(void* buffer, uint32_t size) {
    SoundData_Init(buffer, size);
    AudioCmd_QueueFloat(0x41010000u, 0.63f);
    AudioCmd_QueueFloat(0x41000000u, 0.81f);
}

void Sound_StartPlayerOneSequence() {
    AudioCmd_QueueInt(0x82010000u, 0);
}

void Sound_RequestEffectRestart() {
    g_effect_restart = true;
}

// Player 3 has the second counter and all other numbers share the first. The caller gets the
// counter itself and starts a hold by writing 1 to it.
int32_t* Sound_HoldCounter(int32_t player) {
    return &g_hold[player == 3 ? 1 : 0];
}

int32_t Sound_UpdateGameFrame() {
    if (g_effect_restart) {
        AudioCmd_QueueInt(0x82010000u, 0);
        Sound_SetMoveSoundMode(1);
        AudioCmd_QueueInt(0x82020600u, 0);
        AudioCmd_QueueFloat(0x41020000u, 0.648f);
        g_effect_restart = false;
    }
    const int32_t n = Audio_TakeFrameCount();
    // One or two frames give 225, three give 150 and anything else, zero included, gives 113.
    const int32_t tempo = (n == 1 || n == 2) ? 225 : n == 3 ? 150 : 113;
    static const uint32_t kWords[2] = {0x47010000u, 0x47030000u};
    if (tempo != g_last_tempo) {
        for (int i = 0; i < 2; i++) {
            if (g_hold[i] == 1 || g_hold[i] == 2) {
                // A held player only notes that a change is due. If the hold is 1 now, it becomes
                // 2 in this update and 3 in the next, and the update after that sends the latest
                // tempo.
                g_tempo_pending[i] = true;
            } else {
                AudioCmd_QueueInt(kWords[i], uint32_t(tempo));
            }
        }
        g_last_tempo = tempo;
    }
    for (int i = 0; i < 2; i++) {
        if (g_tempo_pending[i] && g_hold[i] != 1 && g_hold[i] != 2) {
            AudioCmd_QueueInt(kWords[i], uint32_t(g_last_tempo));
            g_tempo_pending[i] = false;
        }
        if (g_hold[i] == 1 || g_hold[i] == 2) {
            g_hold[i]++;
        }
    }
    Sound_UpdateEffectSlots();
    Announcer_UpdateLines();
    Announcer_PumpQueue();
    Sound_UpdateMoveFade();
    // Comes last so that commands queued by the updates above leave in the same game frame.
    return AudioCmd_Flush();
}

int32_t func_8003539C() {
    return port_audio_enabled() ? Sound_UpdateGameFrame() : 0;
}

// Returns 0 when the scene is already current and 1 when it changed. With audio on it blocks until
// the old voices are silent and the new scene is loaded, so the audio thread must be running.
int32_t Sound_SetScene(int32_t scene, int32_t a, int32_t b) {
    if (scene == 2 && g_alternate_scene2) {
        g_alternate_scene2 = 0;
        // The request for the alternate applies once. Scene 11 is recorded as 2 again at the end,
        // so a later call with scene 2 changes nothing.
        scene = 11;
    }
    if (scene == g_scene) {
        return 0;
    }
    g_scene = scene;
    if (Sound_AudioOn()) {
        do {
            const int32_t frame = g_manager.frames;
            // The game loop is blocked here, so its sound update is run from this loop; otherwise
            // queued commands and fades would not advance and the voices might not fall silent.
            Sound_UpdateGameFrame();
            while (g_manager.frames == frame) {
                clock_wait_frame();
            }
        } while (AudioDriver_CountActiveVoices() != 0);
        Sound_StartScene(scene, a, b);
        while (!Sound_IsSceneLoaded()) {
            WaitAudioFrame();
        }
        Sound_ApplySceneVolumes();
    }
    if (g_scene == 11) {
        g_scene = 2;
    }
    return 1;
}

void Sound_ForgetScene() {
    g_scene = -1;
}

void Sound_UseAlternateScene2() {
    g_alternate_scene2 = 1;
}

int32_t Music_Play(int32_t track) {
    // Asking for the current track again leaves it playing. Music_ForgetTrack makes the next call
    // start it even if the number is the same.
    if (track != g_track) {
        Music_Start(track);
    }
    g_track = track;
    return 0;
}

void Music_ForgetTrack() {
    g_track = -1;
}

void Sound_FadeOutAllInFrames(int32_t frames) {
    if (ScreenContext* screen = Screen_GetCurrent()) {
        // Converts game frames to retraces: 30 frames at 2 retraces each become 60. With no
        // current screen the count is used as given.
        frames *= screen->retraces_per_frame;
    }
    Sound_FadeOutAll(frames);
}

// Only waits and does not stop any voice, so a fade or stop has to be under way already. Returns
// the number of frames waited.
int32_t Sound_WaitVoicesSilent() {
    if (!Sound_AudioOn()) {
        return 0;
    }
    int32_t waited = 0;
    while (AudioDriver_CountActiveVoices() != 0) {
        clock_wait_frame();
        waited++;
    }
    return waited;
}

int32_t AudioThread_SetPaused(int32_t flag) {
    // The sense is inverted: a zero flag resumes building and returns 1, any other value pauses it
    // and returns 0.
    g_manager.building = flag == 0 ? 1 : 0;
    return g_manager.building;
}

int32_t Sound_OnPreReset() {
    Sound_PrepareReset();
    g_manager.building = 0;
    return 0;
}

int32_t Sound_GetOutputModeForOption(int32_t option) {
    const int32_t n = int32_t(sizeof gAudioOutputModes / sizeof gAudioOutputModes[0]);
    return option >= 0 && option < n ? gAudioOutputModes[option] : 0;
}

void Sound_Reset() {
    AudioCmd_RequestReset(0);
}

AudioManagerCounts AudioThread_Counts() {
    return {g_manager.frames, g_manager.submitted, g_manager.building, g_scene, g_track};
}

void sound_thread_reset_for_tests() {
    // The counts of the last boot's thread (a test boots many times in one process).
    g_manager.frames = 0;
    g_manager.submitted = 0;
    g_manager.building = 0;
    // With scene, track and tempo back at -1, the first call for each in the next boot counts as a
    // change.
    g_scene = -1;
    g_track = -1;
    g_alternate_scene2 = 0;
    g_effect_restart = false;
    g_last_tempo = -1;
    g_hold[0] = g_hold[1] = 0;
    g_tempo_pending[0] = g_tempo_pending[1] = false;
}

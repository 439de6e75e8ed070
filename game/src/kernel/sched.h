// The scheduler thread (id 3, priority 100) owns the signal processor: it takes audio, graphics
// and picture tasks, starts at most one at a time, answers "DONE" to submitters and forwards
// every retrace ("VTRE") to its clients. The graphics task thread (id 5, priority 40) turns one
// frame request at a time into a graphics task and shows the finished frame buffer; the
// reset-fade thread (id 21) darkens the picture after a pre-reset.
#pragma once

#include <cstdint>

#include "libultra/os_message.h"
#include "libultra/os_task.h"
#include "libultra/os_thread.h"
#include "video.h"

constexpr uintptr_t kSchedTaskDone = 100;
constexpr uintptr_t kSchedRdpDone = 101;
constexpr uintptr_t kSchedRetrace = 102;
constexpr uintptr_t kSchedQueued = 103;
constexpr uintptr_t kSchedPreReset = 104;
constexpr uint32_t kMsgVtre = 0x56545245;  // "VTRE"
constexpr uint32_t kMsgDone = 0x444F4E45;  // "DONE"
constexpr uint32_t kMsgNull = 0x4E554C4C;  // "NULL"

struct SchedTask {
    OSMesg slot;
    OSMesgQueue reply;  // "DONE" arrives here
    uint16_t state;      // 0 new, 1 running, 2 yield asked, 3 done
    uint16_t rdp_state;  // 1 pending, 2 done
    OSTask task;
};

struct SchedClient {
    OSThread thread;
    OSMesg slots[4];
    OSMesgQueue queue;
    SchedClient* next;
    int32_t id;
};

struct FrameRequest {
    uint8_t min_retraces;
    uint8_t resolution;
    uint8_t second_flag;
    uint8_t frame_id;
    void* display_list;
    uint32_t display_list_size;
    void* image;  // the frame buffer's GfxImage, or null
};

struct SchedState {
    SchedClient* clients;
    SchedTask* running;
    SchedTask* audio_slot;
    SchedTask* graphics_slot;
    SchedTask* queued_audio;
    SchedTask* queued_graphics;
    uint16_t pre_reset;
    uint64_t retraces;
};

// What the scheduler calls above the kernel: the sound driver's pre-reset (its voices silenced
// before the console resets); the flow installs it (flow/boot_install.cpp), unset nothing is called.
struct SchedHooks {
    int32_t (*pre_reset)() = nullptr;
};
void Sched_SetHooks(const SchedHooks& hooks);

void Sched_Start();
// True once the scheduler thread has set up its queue.
bool Sched_IsRunning();
OSThread* Sched_Thread();
SchedState* Sched_GetState();
// The clock at the last retrace the scheduler saw.
uint64_t Sched_GetLastRetraceTime();
// The timing meter's marks (kernel/meter_marks.cpp, drawn by graphics/meter.cpp): the CPU marks 0-3 and ticks the graphics thread
// takes around each frame request, the graphics marks 0-2 (task start, signal processor done,
// drawing done) and the audio tasks' start and end as graphics ticks.
void Meter_MarkCpu(int32_t mark);
void Meter_AddCpuTick();
void Meter_MarkGfx(int32_t mark);
void Meter_AddGfxTick();
void Sched_InitClient(SchedClient* client, int32_t id, int32_t slots);
void Sched_AddClient(SchedClient* client);
void Sched_RemoveClient(SchedClient* client);
uint32_t Sched_WaitMessage(SchedClient* client);
uint32_t Sched_PollMessage(SchedClient* client);
void Sched_SubmitTask(SchedTask* task, int take_graphics_slot);

// The graphics thread.
void GfxTask_Start();
OSThread* GfxTask_Thread();
OSMesgQueue* GfxTask_RequestQueue();
OSMesgQueue* GfxTask_DoneQueue();
void GfxTask_WaitFrames(int n);
// Makes the graphics thread forget the last frame's buffer and list before their memory goes: a
// null request afterwards shows the solid screen instead of repeating a dead frame.
void GfxTask_ForgetFrame();
// Tests: the graphics thread hands each request (null for an empty frame) to the runner in place
// of showing it; the runner's result is the frame's retrace count. Null restores the real frames.
// Either way the last frame's retrace count starts at 0 again, as before any frame.
void GfxTask_SetFrameRunnerForTests(int32_t (*runner)(const FrameRequest* request));
// On the graphics thread (a frame runner): waits for the scheduler's next retrace, as a shown frame
// does before its answer.
void GfxTask_WaitRetrace();
// Posts a frame request without blocking (a full queue drops it).
void func_80001F34(FrameRequest* request);
// Waits for the answer of the last frame request.
void func_80001F08();

void ResetFade_Start();
OSThread* ResetFade_Thread();

// The FPU control word of the game's rounding threads: rounding toward zero on this host thread.
void Kernel_SetFpuControl();

// The data block of a picture task: the macroblock, its count (1), the mode (0 two luma blocks,
// 2 four) and the luma, chroma and chroma quantisation tables.
struct JpegRecordWords {
    int16_t* address;
    uint64_t count;
    uint64_t mode;
    const uint16_t* qy;
    const uint16_t* qu;
    const uint16_t* qv;
};

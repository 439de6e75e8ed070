// The signal-processor task queue: the game's task start queues graphics, audio and
// picture-decoding tasks for the main thread, which drains them, draws or runs them and posts the
// SP and DP events back. Under the frame clock the starting console thread waits, holding the run
// token, until its task is done.
#pragma once

#include <cstddef>
#include <cstdint>

#include "libultra/os_task.h"

// The game's calls.
void sp_task_load(OSTask* task);
void sp_task_start(OSTask* task);
void sp_task_yield();
int sp_task_yielded(OSTask* task);

// Main thread. Waits until a task is queued (true), the time is up or the drain is woken for
// something else (false).
bool sp_task_wait(int ms);
bool sp_task_wait_ns(int64_t ns);
// Wakes the main thread's wait for the drain's other duty (a swap of the video interface).
void sp_task_wake_drain();
// Visits the display-list word of every queued graphics task and of the one being drawn (the
// lists the main thread holds), 8 bytes each.
void sp_task_visit_lists(void (*visit)(const void* start, size_t length, void* context), void* context);
void sp_task_drain();
bool sp_task_pending();
// Whether a graphics task waits in the queue (takes the task-queue mutex).
bool sp_task_graphics_queued();
// The frame check of a picture presented outside the task drain: true when the stop frame is
// reached; a due screenshot or the stop asks the draw path to keep the next picture.
bool sp_frame_check();

struct SpTaskCounts {
    size_t queued;
    uint64_t submitted;
    uint64_t completed;
};
SpTaskCounts sp_task_counts();
// Wakes every waiter of the queue (the stop request).
void sp_task_wake_all();

// The replay frame at which the run ends (none by default).
void sp_set_stop_frame(uint64_t frame);

// What the drain hands graphics tasks to; each may be null. Install them before tasks flow.
struct SpDrainHooks {
    void (*vi_present)() = nullptr;
    // Draws (through the frame interpolation) and presents; save: keep the picture as the stop
    // or screenshot picture.
    void (*interp_present_task)(void* display_list, bool save) = nullptr;
    bool (*engine_must_draw)(void* display_list) = nullptr;
    void (*interp_reset)() = nullptr;
    // A graphics task skipped undrawn: the in-between pictures of the frame before end, since the
    // game may write its next frame into that frame's buffer once this task is done.
    void (*interp_task_skipped)() = nullptr;
    void (*engine_draw_frame)(void* display_list) = nullptr;
    // The next drawn picture is the stop picture of this frame.
    void (*save_stop_picture)(uint64_t frame) = nullptr;
    // Screenshot frame check: true when a listed frame <= frame is due (the list's cursor moves on).
    bool (*shot_due)(uint64_t frame) = nullptr;
    // The setting gPort.FrameSkip (1 when null).
    int (*frame_skip_setting)() = nullptr;
};
void sp_set_drain_hooks(const SpDrainHooks& hooks);
const SpDrainHooks& sp_drain_hooks();

// Drawn and lag-skipped graphics tasks since start (tests and statistics).
struct SpDrawCounts {
    uint64_t graphics;
    uint64_t drawn;
    uint64_t skipped;
};
SpDrawCounts sp_draw_counts();
// Every how many graphics tasks the drain draws: PORT_RENDER_EVERY, else the speed's (1 at speed
// 1, at most 10); the tasks between are skipped.
int64_t sp_task_render_every();

// Tests only: an empty queue and fresh counters (no task may be outstanding).
void sp_task_reset_for_tests();
// Tests only, ending a boot: every queued task counts as done without being run or answered (its
// list lies in memory of a test that is over), so that a thread waiting in sp_task_start goes on.
void sp_task_drop_queued_for_tests();

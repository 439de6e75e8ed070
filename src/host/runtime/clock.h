// The console clock: virtual console time that advances one retrace whenever the game is idle (the
// frame clock, the default), the game's timers, the retrace registration, and the clock thread
// with its per-retrace duties. With PORT_REALTIME the host clock drives everything instead.
#pragma once

#include <cstddef>
#include <cstdint>

#include "libultra/os_time.h"
#include "host/runtime/run_state.h"

// The game's clock calls.
uint64_t clock_get_time();
uint32_t clock_get_count();
s32 timer_set(OSTimer* timer, OSTime countdown, OSTime interval, OSMesgQueue* mq, OSMesg msg);
void vi_set_retrace_event(OSMesgQueue* mq, OSMesg msg, uint32_t retrace_count);
void clock_wait_frame();
void tpak_timing_wait();

// Host side.
int64_t clock_last_retrace_ns();
int64_t rt_next_retrace_due();
// Whether the freeze watch is on: PORT_FREEZE_CHECK's integer value when set, else whether
// PORT_REPLAY or PORT_SCREENSHOT_DIR is set (read once).
bool rt_freeze_check_enabled();
// Asks the run to stop: rt_stop_requested() turns true and every waiter of the clock and the task
// queue wakes.
void rt_request_stop();
// The run's last retrace: no retrace after it is raised (timers due before the next one still
// fire) until the run stops. A run told to end at a retrace ends there, however fast the game
// goes while the window closes.
void clock_hold_after(uint64_t retrace);

// The per-retrace duties that other parts of the runtime carry out at the exact point of the
// retrace (pads, replay, outside drivers, recording, picture tracking). Each may be null. Install
// them before the clock thread starts.
struct ClockRetraceHooks {
    void (*sync_points)(uint64_t retrace) = nullptr;
    void (*planner)(uint64_t retrace) = nullptr;
    // Four 20-byte pad records of this retrace.
    void (*take_pads)(uint8_t* pads) = nullptr;
    void (*replay_pads)(uint8_t* pads) = nullptr;
    void (*bot_pads)(uint8_t* pads) = nullptr;
    void (*record_pads)(const uint8_t* pads) = nullptr;
    void (*publish_pads)(const uint8_t* pads) = nullptr;
    // The replay frame (the retrace number when null).
    uint64_t (*replay_frame)() = nullptr;
    // Ends an open input recording.
    void (*write_end)() = nullptr;
    // Picture tracking: the retrace of the last new picture and how many known pictures were shown
    // again since; false when nothing is tracked.
    bool (*last_new_picture)(uint64_t* retrace, size_t* repeats) = nullptr;
    bool (*tpak_timing)() = nullptr;
    // Whether a message box holds the main loop while it waits for the player: a game that is not
    // idle meanwhile is waiting with it, and the stall report leaves it alone.
    bool (*box_open)() = nullptr;
};
void clock_set_retrace_hooks(const ClockRetraceHooks& hooks);
const ClockRetraceHooks& clock_retrace_hooks();

// Starts the clock thread (frame clock) or the retrace thread (PORT_REALTIME), detached; a second
// call does nothing. Called by the run set-up on the game's idle thread.
void clock_start();

// Autostart: START (and A with PORT_AUTOA) on pad 1 for the first 150 ms of every period from
// replay frame 481 on.
void clock_apply_autostart(uint8_t* pads, uint64_t replay_frame);

// Tests only: a fresh clock (no thread may be running).
void clock_reset_for_tests();
// Tests only: the retrace number that clock_retrace_count answers (no clock thread may run).
void clock_set_retrace_for_tests(uint64_t retrace);

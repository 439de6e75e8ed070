// What the console clock and the task queue both read, kept apart from both so that neither
// includes the other: the run's speed switches, the stop request, the retrace count, the replay
// frame and the end of an input recording. The clock (clock.cpp) writes them through the
// run_state_set_* calls; everything else only reads.
#pragma once

#include <cstdint>

// Speed factor (PORT_SPEED): unset 1; "max", 0 or less, or not a number 1000000; below 1 gives 1.
double rt_speed_factor();
// PORT_REALTIME: the host clock drives the retraces instead of the frame clock.
bool rt_realtime();

// The retraces counted so far (any thread).
uint64_t clock_retrace_count();
// The replay frame: the clock hooks' answer, else the retrace count.
uint64_t rt_replay_frame();
// Ends an open input recording (nothing when no recording hook is installed).
void rt_write_end();
// Whether the run was asked to stop (rt_request_stop, the clock's).
bool rt_stop_requested();

// The clock's side.
void run_state_set_retrace(uint64_t retrace);
void run_state_set_stop(bool stop);
// Installed with the clock's retrace hooks, before the clock thread starts; null for none.
void run_state_set_frame_hooks(uint64_t (*replay_frame)(), void (*write_end)());

// The host clock shared by the frame loop, the interpolation, the pacing and the console clock.
#pragma once

#include <cstdint>

// The host's monotonic clock in nanoseconds.
int64_t engine_now_ns();

// Sleeps until the monotonic clock reaches deadline_ns (returns at once when it has passed).
void rt_sleep_until_ns(int64_t deadline_ns);
void rt_sleep_ns(int64_t ns);

// The display's refresh period and last vertical blank: never known on this system, so this
// returns false and leaves both untouched; callers use the console retrace period.
bool rt_display_refresh(int64_t* period_ns, int64_t* last_vblank_ns);

// Raises the calling thread's priority for the clock threads (and, where the system's sleeps need
// it, the timer's resolution); returns whether the raise worked.
bool timer_boost_thread();

// Host-timed console counts at 46.875 MHz: nanoseconds * 3 / 64.
uint64_t host_clock_counts(int64_t ns);
uint64_t host_clock_count();           // counts of the host clock now
uint64_t host_clock_time();            // counts now less the base stored by host_clock_set_time
void host_clock_set_time(uint64_t t);  // the time continues counting up from t

// Retrace pacing: the clock (or retrace) thread calls display_pacing_wait once per retrace, just
// before it counts the retrace; it sleeps until the retrace is due on a free-running host clock
// and publishes how far behind that clock the system runs.
#pragma once

#include <cstdint>

struct PacingState {
    int64_t deadline = 0; // due time of the last retrace on the free-running clock
    int64_t target = 0;   // due time when following the display, 0 when not
    int64_t period = 0;   // display refresh period seen last, 0 when none
    uint32_t multiple = 0;
    bool following = false;
};

PacingState pacing_state_start(int64_t now_ns);
void display_pacing_wait(PacingState& state);
// The same step at an explicit speed factor (tests).
void display_pacing_wait_at(PacingState& state, double speed);

int64_t pace_lag_ns();
bool pace_follows_display();
void pace_display_timing(int64_t* vblank_ns, int64_t* period_ns);

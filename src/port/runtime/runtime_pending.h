// Services of later parts of the system that the runtime calls. Until those parts exist, the
// stand-ins in runtime_pending.cpp answer as a run without them would.
#pragma once

// The enhancements' read tick: 1 while the extra button must not act as Z.
int enh_pad_hold_tick();
// The Game Boy sound follows the console's audio rate.
void gb_sound_set_rate(unsigned frequency);

// Services of later parts of the system that the runtime calls. Until those parts exist, the
// stand-ins in runtime_pending.cpp answer as a run without them would.
#pragma once

// The Game Boy sound follows the console's audio rate.
void gb_sound_set_rate(unsigned frequency);

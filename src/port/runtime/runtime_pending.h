// Services of later parts of the system that the runtime calls. Until those parts exist, the
// stand-ins in runtime_pending.cpp answer as a run without them would.
#pragma once

#include <string>

// The boot scene named for this run ("" for none), and the check of a replayed recording's
// boot scene against it.
std::string boot_scene_string();
void boot_scene_check_recorded(const std::string& recorded);
// Whether the outside planner's line protocol is on.
bool planner_open();
// The enhancements' read tick: 1 while the extra button must not act as Z.
int enh_pad_hold_tick();
// The Game Boy sound follows the console's audio rate.
void gb_sound_set_rate(unsigned frequency);

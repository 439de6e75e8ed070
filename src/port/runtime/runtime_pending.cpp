#include "port/runtime/runtime_pending.h"

std::string boot_scene_string() {
    return std::string();
}

void boot_scene_check_recorded(const std::string&) {}

bool planner_open() {
    return false;
}

int enh_pad_hold_tick() {
    return 0;
}

void gb_sound_set_rate(unsigned) {}

/*
 * Logs nothing and answers false or -1, leaving the command word unwritten.
 */
#include "pending/pending.h"

void boot_scene_log_enter() {}
bool boot_scene_log_title_command(uint32_t*) {
    return false;
}
int32_t boot_scene_log_debug_choice() {
    return -1;
}

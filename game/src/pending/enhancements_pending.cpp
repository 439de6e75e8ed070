#include "kernel/archive.h"
#include "pending/pending.h"

bool port_debug_menu_enabled() {
    return false;
}
int32_t port_debug_menu_count() {
    return 0;
}
void port_debug_menu_run(int32_t) {}

// The system's battle hooks: the log and the bookkeeping do nothing.
bool battle_quit_requested() {
    return false;
}
void battle_log_faints() {}
void battle_log_note_switch(int32_t, int32_t) {}


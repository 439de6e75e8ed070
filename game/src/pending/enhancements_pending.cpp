#include "pending/pending.h"

bool port_debug_menu_enabled() {
    return false;
}

// The system's battle hooks: the log and the bookkeeping do nothing.
bool battle_quit_requested() {
    return false;
}
void battle_log_faints() {}
void battle_log_note_switch(int32_t, int32_t) {}


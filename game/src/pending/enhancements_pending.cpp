#include "pending/pending.h"

// The system's battle hooks: the log and the bookkeeping do nothing.
bool battle_quit_requested() {
    return false;
}
void battle_log_faints() {}
void battle_log_note_switch(int32_t, int32_t) {}


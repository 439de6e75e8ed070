#include "pending/pending.h"

// The system's battle hooks that no description builds. The quit request answers true "when the
// option is on" and L and R are held with one of them newly pressed on the first controller, but
// no setting is named as that option, so it never asks to leave. The faint log is called once a
// frame as the system's battle log, with nothing said of what it keeps.
bool battle_quit_requested() {
    return false;
}
void battle_log_faints() {}

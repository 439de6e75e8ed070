// The system's quit request from a battle: it answers true "when the option is on" and L and R are
// held with one of them newly pressed on the first controller, but no text names the setting that
// is that option, so it never asks to leave.
#include "pending/pending.h"

bool battle_quit_requested() {
    return false;
}

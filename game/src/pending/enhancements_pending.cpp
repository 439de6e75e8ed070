#include "pending/pending.h"

// The system's quit request from a battle: it answers true "when the option is on" and L and R are
// held with one of them newly pressed on the first controller, but no setting is named as that
// option, so it never asks to leave.
bool battle_quit_requested() {
    return false;
}

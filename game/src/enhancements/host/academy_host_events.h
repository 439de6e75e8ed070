// The battle's notes for the academy host's lines (a unit of its own, so that the battle rules
// link none of the host's text hooks over the tests' fakes): a side's noted flag, set after a
// critical hit (1) and at the turn's end (its creature still has HP), cleared when read.
#pragma once

#include <cstdint>

extern bool enh_host_noted[2];
void enh_host_note_event(int32_t side, int32_t flag);

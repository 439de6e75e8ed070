/*
 * Accepts the Game Boy sound's rate and ignores it.
 */
#include "port/runtime/runtime_pending.h"

void gb_sound_set_rate(unsigned) {}

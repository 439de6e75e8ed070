// The beams' jitter phase, a word of the battle's that others write too: the effect objects and
// the coded shapes at their steps, the sound's effect source when it turns (with the writer's code
// address, which the beam trace prints). The battle's beams read the latest.
#pragma once

#include <cstdint>

extern int32_t gFxBeamPhase;
extern uint32_t gFxBeamOrigin;

void beam_predict_set_phase(uint32_t phase, uint32_t origin);

/*
 * Keeps the latest phase and its origin, each write replacing both.
 */
#include "battle_records/beam_phase.h"

int32_t gFxBeamPhase;
uint32_t gFxBeamOrigin;

void beam_predict_set_phase(uint32_t phase, uint32_t origin) {
    gFxBeamPhase = int32_t(phase);
    gFxBeamOrigin = origin;
}

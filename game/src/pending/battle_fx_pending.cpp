// The beam trace log of the presentation's effects, not built yet: a beam's phase is not kept.
#include "pending/pending.h"

void beam_predict_set_phase(uint32_t, uint32_t) {}

// The battle presentation's services to the effect objects that are not built yet: no materials.
#include "pending/pending.h"

void Gfx_ApplyMaterial(uint32_t, const void*) {}

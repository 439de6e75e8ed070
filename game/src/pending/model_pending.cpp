/*
 * Model calls with fixed answers; the species name is null, so callers must test it before use.
 */
#include "pending/pending.h"

int32_t ModelDb_GetAltColorKind(int32_t) {
    return 1;
}
int32_t ModelDb_GetAltColorId(int32_t) {
    return 0;
}
void ModelDb_Load() {}
int32_t SoftBody_ResetModel(void*) {
    return 0;
}
int32_t ModelDb_GetRange(int32_t, int32_t) {
    return 0;
}
const char* Text_GetSpeciesName(int32_t) {
    return nullptr;
}

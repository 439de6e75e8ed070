#include "pending/pending.h"

int32_t Model_GetHueShift(const void*) {
    return 0;
}
int32_t Model_GetFormIndex(uint16_t value) {
    return value % 9;
}
int32_t ModelDb_GetAltColorKind(int32_t) {
    return 1;
}
int32_t ModelDb_GetAltColorId(int32_t) {
    return 0;
}
void ModelDb_Load() {}

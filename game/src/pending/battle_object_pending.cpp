// The battle objects are the battle engine's: until it comes, no object sets a flag or a colour.
#include "pending/pending.h"

uint32_t BattleObj_GetFlags(const void*) {
    return 0;
}
int32_t BattleObj_TestFlags(const void*, uint32_t) {
    return 0;
}
uint32_t BattleObj_GetPrimColor(const void*) {
    return 0xFFFFFFFFu;
}
uint32_t BattleObj_GetEnvColor(const void*) {
    return 0xFFFFFFFFu;
}
int32_t BattleObj_GetFrameCounter(const void*) {
    return 0;
}

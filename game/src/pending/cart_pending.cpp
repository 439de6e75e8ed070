// The Game Boy emulator, the removal poll after each pad read and the cartridge data lists, not
// built yet: no emulator runs, nothing is removed, no list holds an entry.
#include "pending/pending.h"

void GbCart_PollRemoval() {}
void GbEmu_Start(void*) {}
int32_t GbEmu_WaitForExit() {
    return 0;
}
void GbEmu_Stop(void*) {}
bool GbCart_IsFirstGen(int32_t) {
    return false;
}
int32_t GbCart_GetListLength(int32_t, int32_t, int32_t) {
    return 0;
}
void GbCart_TruncateList(int32_t, int32_t, int32_t, int32_t) {}
int32_t GbCart_ReadListEntry(int32_t, int32_t, int32_t, int32_t, void*) {
    return 0;
}
int32_t GbCart_WriteListEntry(int32_t, int32_t, int32_t, int32_t, const void*) {
    return 0;
}
int32_t func_800606F4(int32_t) {
    return 0;
}

#include "pending/pending.h"

void GbCart_InitAllSlots() {}
void GbCart_MarkSlotInUse(int32_t) {}
void GbCart_ClearSlotInUse(int32_t) {}
void GbCart_LoadMainExtraAndBoxes(int32_t) {}
void GbCart_RevalidateSlot(int32_t) {}
void GbCart_ReloadSlot(int32_t) {}
void GbCart_PowerOffAll() {}
void GbCart_PollRemoval() {}
void GbEmu_Start(void*) {}
int32_t GbEmu_WaitForExit() {
    return 0;
}
void GbEmu_Stop(void*) {}

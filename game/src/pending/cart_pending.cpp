#include <cstring>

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
// No cartridge in any slot.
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
int32_t GbCart_GetListGroupCount(int32_t, int32_t) {
    return 0;
}
uint32_t GbCart_GetUsableMask() {
    return 0;
}
void GbCart_LoadMainBlock(int32_t) {}
// No Transfer Pak in any slot; a slot's load error 1 keeps it from passing as a good cartridge.
int32_t GbCart_GetPakState(int32_t) {
    return 1;
}
int32_t GbCart_GetKind(int32_t) {
    return 0;
}
int32_t GbCart_GetLoadError(int32_t) {
    return 1;
}
int32_t func_8005D948(int32_t) {
    return 0;
}
void GbCart_CopyTrainerIdAndName(int32_t, uint16_t* id, char* name) {
    *id = 0;
    std::memset(name, 0, 12);
}
int32_t func_800606F4(int32_t) {
    return 0;
}
int32_t GbCart_ReadGameClock(int32_t, void*) {
    return 1;
}
bool GbCart_TestSlotFlag8(int32_t) {
    return false;
}
bool GbCart_TestSlotFlag9(int32_t) {
    return false;
}
bool GbCart_TestSlotFlag12(int32_t) {
    return false;
}
bool GbCart_TestSlotFlag18(int32_t) {
    return false;
}
bool GbCart_IsSlotFlag13Clear(int32_t) {
    return true;
}

// The Game Boy emulator, the removal poll after each pad read and the cartridge data lists, not
// built yet: no emulator runs, nothing is removed, and only the lists the cartridge layer keeps
// (through its hook table) hold entries.
#include "pending/pending.h"
#include "port/runtime/rt_env.h"

void GbCart_PollRemoval() {}
void GbEmu_Start(void*) {}
// No emulator runs the Transfer Pak's cartridges yet: with a cartridge handed to a Transfer Pak
// (PORT_GB_ROM, PORT_GB_ROM2-4), it cannot run the one it was given and ends with the cartridge
// access error (2), which the flow shows on the cartridge error screen; with none there is nothing
// to run, and it ends at once (0).
int32_t GbEmu_WaitForExit() {
    for (const char* name : {"PORT_GB_ROM", "PORT_GB_ROM2", "PORT_GB_ROM3", "PORT_GB_ROM4"}) {
        if (!rt_env_path(name).empty()) {
            return 2;
        }
    }
    return 0;
}
void GbEmu_Stop(void*) {}
bool GbCart_IsFirstGen(int32_t) {
    return false;
}
int32_t GbCart_GetListLength(int32_t kind, int32_t slot, int32_t index) {
    const GbCartListHooks& h = GbCart_ListHooks();
    return h.length != nullptr ? h.length(kind, slot, index) : 0;
}
void GbCart_TruncateList(int32_t kind, int32_t slot, int32_t index, int32_t length) {
    const GbCartListHooks& h = GbCart_ListHooks();
    if (h.truncate != nullptr) {
        h.truncate(kind, slot, index, length);
    }
}
int32_t GbCart_ReadListEntry(int32_t kind, int32_t slot, int32_t index, int32_t entry, void* destination) {
    const GbCartListHooks& h = GbCart_ListHooks();
    return h.read != nullptr ? h.read(kind, slot, index, entry, destination) : 0;
}
int32_t GbCart_WriteListEntry(int32_t kind, int32_t slot, int32_t index, int32_t entry, const void* source) {
    const GbCartListHooks& h = GbCart_ListHooks();
    return h.write != nullptr ? h.write(kind, slot, index, entry, source) : 0;
}
int32_t func_800606F4(int32_t) {
    return 0;
}

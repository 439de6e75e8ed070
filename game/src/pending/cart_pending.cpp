// The Game Boy emulator: no description says how the emulator overlay works inside (its screens,
// threads and cartridge streaming), so no emulator runs. The edition byte has no place in the
// saves the cartridge layer keeps, so it reads 0.
#include "pending/pending.h"
#include "port/runtime/rt_env.h"

void GbEmu_Start(void*) {}
// No emulator runs the Transfer Pak's cartridges: with a cartridge handed to a Transfer Pak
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

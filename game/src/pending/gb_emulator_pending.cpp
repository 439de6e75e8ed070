// The Game Boy emulator that the Game Boy mode runs on a Transfer Pak's cartridge: no text says
// how it works inside (its screens, its threads, how it streams the cartridge, what its settings
// record holds), only its three calls and that a non-zero end is a cartridge error code, so none
// runs. With a cartridge in a Transfer Pak the player is told so, in one sentence in the
// program's message box, after which the program ends; the mode ends with the cartridge access
// error (2), whose screen the flow runs while the program ends (nothing is written back). With no
// cartridge there is nothing to run and it ends at once (0).
#include "pending/pending.h"
#include "host/runtime/end_notice.h"

namespace {

bool (*g_holds_cartridge)() = nullptr;

}  // namespace

void GbEmu_SetCartridgeQuery(bool (*holds_cartridge)()) {
    g_holds_cartridge = holds_cartridge;
}

void GbEmu_Start(void*) {}

int32_t GbEmu_WaitForExit() {
    if (g_holds_cartridge == nullptr || !g_holds_cartridge()) {
        return 0;
    }
    rt_end_with_notice("Norvane: Game Boy mode",
                       "The Game Boy mode's emulator is not part of Norvane, so the Game Boy cartridge cannot be "
                       "played and Norvane ends now.");
    return 2;
}

void GbEmu_Stop(void*) {}

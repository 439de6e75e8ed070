#include "port/runtime/cart_rom.h"

#include "port/runtime/setting_registry.h"

bool port_debug_menu_enabled() {
    // The debug build of the game carries these four bytes at this offset.
    static constexpr uint8_t kMarker[4] = {0x08, 0x01, 0xEA, 0x29};
    constexpr size_t kOffset = 0x65A44;
    const uint8_t* rom = cart_rom_data();
    if (rom != nullptr && cart_rom_size() > kOffset + 3 && rom[kOffset] == kMarker[0] &&
        rom[kOffset + 1] == kMarker[1] && rom[kOffset + 2] == kMarker[2] && rom[kOffset + 3] == kMarker[3]) {
        return true;
    }
    return Setting::Get(Setting::kDebug) || Setting::Get(Setting::kDebugMenu);
}

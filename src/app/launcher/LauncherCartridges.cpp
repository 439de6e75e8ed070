// The Transfer Pak cards as the game's cartridge layer reads them, taken once on the main thread
// before the game boots (the layer reads them on the game's thread).
#include <array>
#include <string>

#include "app/launcher/LauncherSettings.h"
#include "host/runtime/game_hooks.h"
#include "vev/platform/Platform.h"

namespace {

std::array<TransferPakSlot, 4> g_cards;

bool Card(int32_t port, std::string* rom, std::string* save) {
    if (port < 0 || port > 3 || !g_cards[size_t(port)].enabled || g_cards[size_t(port)].rom.empty()) {
        return false;
    }
    *rom = g_cards[size_t(port)].rom;
    *save = transfer_pak_save_path(g_cards[size_t(port)]);
    return true;
}

}  // namespace

void launcher_hand_cartridges_to_game() {
    const LauncherSettings settings = launcher_settings_load();
    for (size_t i = 0; i < g_cards.size(); i++) {
        const std::string n = i == 0 ? std::string() : std::to_string(i + 1);
        const std::string rom = Vev::Platform::EnvironmentValue(("PORT_GB_ROM" + n).c_str());
        if (!rom.empty()) {
            g_cards[i] = {true, rom, Vev::Platform::EnvironmentValue(("PORT_GB_SAVE" + n).c_str())};
        } else {
            g_cards[i] = settings.slots[i];
        }
    }
    if (game_hooks().set_cartridge_host != nullptr) {
        GameCartridgeHost host;
        host.card = Card;
        game_hooks().set_cartridge_host(host);
    }
}

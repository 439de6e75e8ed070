// What the cartridge layer asks of the program around the game: each port's card (the cartridge
// image and its battery save, as the player chose them). The program fills the table before the
// game boots (through the system's GameHooks); a test fills its own. Unset, no port holds a card.
// The layer writes its files itself, through the save writer every save of the program goes
// through (WriteSaveFileAtomic: a temporary beside the file, the first replace of a run backed up).
//
// The program's fill is launcher_hand_cartridges_to_game: the launcher's hand-over PORT_GB_ROM<n> /
// PORT_GB_SAVE<n> where set, else the launcher's cards gLauncher.Gb<n>.* with the save's path from
// transfer_pak_save_path.
#pragma once

#include <cstdint>
#include <string>

struct GbCartCard {
    std::string rom;   // the Game Boy cartridge image
    std::string save;  // its battery save
};

struct GbCartHooks {
    // False when the port has no card.
    bool (*card)(int32_t port, GbCartCard* out) = nullptr;
};
const GbCartHooks& GbCartHooks_Get();
void GbCartHooks_Set(const GbCartHooks& hooks);

bool GbCartHooks_Card(int32_t port, GbCartCard* out);

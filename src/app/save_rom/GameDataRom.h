#pragma once

// Reading the save model's GameData from the user's N64 cartridge image (library
// port_save_rom): the species base records,
// the first generation's special, the move records, the level-up learnsets, the index maps and the
// first generation's catch-rate items from the resident tables, and the species, move and item names from the message archive (files 0,
// 6 and 8) named by the ROM table. Every offset is checked against the image and compressed files
// are decoded with the bounded decoder, so a damaged or cut image is refused without a read past
// its end. No game code runs.
//
//     std::string error;
//     if (!brevast_save::EnsureGameData(rom_path, &error)) {
//         show(error);   // the documents show numbers
//     }

#include <memory>
#include <string>

#include "host/save/GameData.h"

namespace brevast_save {

// The file must pass the cartridge image check (PORT_ANY_ROM accepts any). Null with the reason
// in `error` (when given).
std::shared_ptr<const GameData> LoadGameData(const std::string& path, std::string* error = nullptr);
// LoadGameData once per cartridge path: installs the data (SetGameData) unless data read from that
// path is installed already. False with the reason in `error` (the installed data stays).
bool EnsureGameData(const std::string& path, std::string* error = nullptr);
// The same over the image's bytes, without the check.
std::shared_ptr<const GameData> GameDataFromImage(const Bytes& image, std::string* error = nullptr);

}  // namespace brevast_save

#pragma once

// The game data that the Game Boy save documents show: species, move and item names, species base
// values, move records, learnsets and the first generation's catch-rate items. None of it ships with the program: it is read once from the
// user's N64 cartridge image (LoadGameData, app/save_rom/GameDataRom.h) and installed for the
// process (SetGameData). Without
// it the documents show numbers where names would be, leave out what needs the tables, and still
// encode back the same bytes; nothing fails for want of a table.
//
//     std::string error;
//     if (auto data = brevast_save::LoadGameData(rom_path, &error)) {
//         brevast_save::SetGameData(data);
//     }
//     const auto data = brevast_save::CurrentGameData();   // null when none is installed
//     std::string name = data ? data->SpeciesName(25) : "";
//
// Every lookup takes a number as it comes from a save and answers the empty value outside the
// tables.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/save/SaveValue.h"

namespace brevast_save {

struct SpeciesRow {
    // Base HP, attack, defence, speed, special attack, special defence.
    std::array<uint8_t, 6> base{};
    uint8_t type1 = 0;
    uint8_t type2 = 0;
    // Growth group 0-5.
    uint8_t growth = 0;
    // The first generation's special (species 1-151).
    uint8_t special = 0;
    // The moves a first-generation creature knows at level 1, 0 for none (species 1-151).
    std::array<uint8_t, 4> level1_moves{};
};

struct MoveRow {
    uint8_t power = 0;
    uint8_t type = 0;
    uint8_t pp = 0;
};

struct LearnsetPair {
    uint8_t level = 0;
    uint8_t move = 0;
};

struct GameData {
    static constexpr int kSpecies = 251;
    static constexpr int kMoves = 251;
    static constexpr int kItems = 255;

    // By number, entry 0 unused: 252 species, 252 moves, 256 items. Names are upper case, UTF-8;
    // an empty name is an unknown one.
    std::vector<std::string> species_names;
    std::vector<std::string> move_names;
    std::vector<std::string> item_names;
    std::vector<SpeciesRow> species;
    std::vector<MoveRow> moves;
    // Second-generation level-up moves: species s learns pairs [learnset_start[s],
    // learnset_start[s + 1]) in table order; 253 starts for species 0-252.
    std::vector<uint16_t> learnset_start;
    std::vector<LearnsetPair> learnset;
    // The cartridge's pairs {first-generation catch-rate byte, held item} in table order, which the
    // game reads as a first-generation creature's item; none until read from a cartridge.
    std::optional<std::vector<std::array<uint8_t, 2>>> catch_rate_items;

    // Empty tables of the right sizes, to be filled.
    static GameData Empty();

    // The empty text outside the table.
    const std::string& SpeciesName(int64_t species) const;
    const std::string& MoveName(int64_t move) const;
    const std::string& ItemName(int64_t item) const;
    // Null outside the table.
    const SpeciesRow* Species(int64_t species) const;
    const MoveRow* Move(int64_t move) const;
    // The pairs of a species in table order; empty outside the table or for starts out of order.
    std::vector<LearnsetPair> Learnset(int64_t species) const;
    // The held item of a first-generation catch-rate byte as the game maps it: 0 for 0, the item of
    // the first pair with that byte, else the byte itself; none without the cartridge's pairs.
    std::optional<uint8_t> ItemFromGen1CatchRate(uint8_t catch_rate) const;
};

// The data installed for the process; null when none is.
std::shared_ptr<const GameData> CurrentGameData();
// Installs (or with null removes) the data; the save editor and the launcher call it once.
void SetGameData(std::shared_ptr<const GameData> data);

}  // namespace brevast_save

#pragma once

// The N64 game's 60-byte stored creature as the flash document shows it, and its conversion to and
// from the second-generation record that the creature editor builds and the Game Boy saves of that
// generation hold, and to and from the first generation's record: the same fields the game's Lab PC
// carries between the forms.
//
//     Json gb = brevast_save::Gen2MonFromStored(doc["boxes"][0]["entries"][3]);
//     gb["item"] = 7;
//     Json stored = brevast_save::StoredFromGen2Mon(gb, doc["boxes"][0]["entries"][3]);
//
// The stored DV word is little-endian with the attack DV in bits 12-15, defence 8-11, speed 4-7 and
// special 0-3; a Game Boy record keeps the same word big-endian, so its first byte (attack, defence)
// is the stored word's high byte.

#include <cstdint>
#include <optional>
#include <string>

#include "host/save/SaveValue.h"

namespace brevast_save {

// The level the game gives a stored creature: the first level from 3 to 100 whose experience is
// above `experience`, less one (2 at least, 100 at most), by the species' growth group; none
// without the installed game data's row of the species.
std::optional<int64_t> StoredLevelForExp(int64_t species, int64_t experience);

// The DV word of {"atk", "def", "spd", "spc"} (each held to four bits), and back.
uint16_t DvWord(const Json& dvs);
Json DvsOfWord(uint16_t word);

// The second-generation record of a stored creature: species (its name where the game data has
// one), egg, item, moves with PP and PP Ups, trainer ID, experience (its low 24 bits), stat
// experience, DVs, friendship, virus, caught data, level and the two names.
Json Gen2MonFromStored(const Json& stored);
// A stored creature with those fields taken from a second-generation record; the level follows
// the experience (the record's level without game data) and every other member of `before` stays
// (null `before`: a new creature, those bytes zero).
Json StoredFromGen2Mon(const Json& mon, const Json& before);

// The first-generation record (the document of the 55-byte codec, host/save/Gen1.h) of a stored
// creature, as the game writes one: the species (1-151), HP at its maximum, the level, status 0, the
// species' two types, the held item unmapped in the catch-rate byte, moves and PP as they are,
// trainer ID, experience (its low 24 bits), stat experience, DVs and the two names. Null, with the
// reason in `why` (when given), without the installed game data's catch-rate items or the
// species' row, or for a species above 151.
Json Gen1MonFromStored(const Json& stored, std::string* why = nullptr);
// A stored creature from a first-generation record, as the game reads one: the species, the held
// item the catch-rate byte maps to (GameData::ItemFromGen1CatchRate), moves and PP up to the first
// empty slot, trainer ID, experience, stat experience, DVs, friendship 70, no virus, no caught data
// and no egg flag; the level follows the experience and every other member of `before` stays.
// Null, with the reason, without the catch-rate items or for a record of no known species.
Json StoredFromGen1Mon(const Json& mon, const Json& before, std::string* why = nullptr);

}  // namespace brevast_save

#pragma once

// The first-generation creature: species and move lookups, the stat and experience formulas, the
// 55-byte record's codec (the 33-byte stored record, the nickname and the trainer's name, 11 bytes
// each), and building and checking a creature document.
//
//     Json mon = brevast_save::vintari::MonPtr()->Decode(record);   // {"species": ..., "_info": ...}
//     mon["level"] = 30;
//     Bytes back = brevast_save::vintari::MonPtr()->Encode(mon);    // 55 bytes
//
// Species are numbered by their book number 1-151; the saves store an internal index (IndexFromBook,
// BookFromIndex). Names, base values and PP come from the installed GameData: without it species
// and moves show as numbers, "_info" lacks "stats" and "level_from_exp", and the builder writes
// catch rate 0 (the cartridge has no first-generation catch rates at all).

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "host/save/SaveCodecs.h"
#include "host/save/SaveValue.h"

namespace brevast_save {

// A comparison key of a name: upper case, only digits, ASCII letters and the Latin letters
// U+00C0-U+024F (not U+00D7, U+00F7); with fold_e, É and é count as E.
std::string NameKey(const std::string& text, bool fold_e);
// The N64 game's battle modes by number; null for 9 and above 10.
const char* ModeName(int64_t mode);
// Adds the book number of every element of the list (an array's elements, an object's values, a
// lone scalar) that is an object with a "species" member.
void CollectSpecies(std::set<int64_t>& out, const Json& list);

namespace vintari {

constexpr int kBookCount = 151;
constexpr int kMoveCount = 165;

// The internal index of each book number 0-151 (entry 0 is 0), and its inverse over 0-191 (152 for
// an unused index, 0 for 0 and 191).
extern const uint8_t BookToIndex[152];
extern const uint8_t IndexToBook[192];
// First-generation type names by code 0-26; null for codes without a name.
extern const char* const TypeNames[27];

// The name of a book number; empty outside 1-151 or when no GameData names it.
std::string SpeciesName(int64_t book);
// The name of a move 1-165; empty otherwise or when no GameData names it.
std::string MoveName(int64_t move);
const char* TypeName(int64_t code);
// A species written by the user: a number or digit text (unchecked), else a name. Throws
// "unknown species '<text>'".
uint32_t SpeciesIndex(const Json& value);
// A move written by the user, likewise; "unknown move '<text>'".
uint32_t MoveIndex(const Json& value);
std::optional<uint32_t> BookFromIndex(int64_t index);
uint32_t IndexFromBook(int64_t book);

int64_t HpDv(const Json& dvs);
// The five stats {"hp", "atk", "def", "spd", "spc"}. A book number outside 1-151 throws
// "'NoneType' object is not subscriptable"; without the species' base values there are none.
std::optional<Json> ComputeStats(int64_t book, int64_t level, const Json& dvs, const Json& stat_exp);
// The experience of a level by the species' growth group; none without the species' row.
std::optional<int64_t> ExpForLevel(int64_t book, int64_t level);
// The level 1-100 that an amount of experience reaches; 1 without the species' row.
int64_t LevelForExp(int64_t book, int64_t exp);
// Base PP + PP Ups x (base PP / 5); base 0 outside 1-165 or without the move's row.
int64_t MaxPp(int64_t move, int64_t pp_ups);

// The one 55-byte creature codec.
const Codec& SharedMonCodec();
CodecPtr MonPtr();

// A creature document from a few values (moves null: the species' level-1 moves).
Json MakeMon(const Json& species, int64_t level, const Json& moves, const Json& nickname, const Json& ot_name,
             int64_t ot_id, const Json& dvs, const Json& stat_exp);
// The problems of a creature document, in order; empty when it is sound.
std::vector<std::string> ValidateMon(const Json& mon);
// The creature builder: {"mon": the document as the record holds it, "warnings": [...]} from
// {"species", "level", optional "dvs", "stat_exp", "moves" [{"move", "pp_up"}], "nickname",
// "ot_name", "ot_id"}.
Json CreateMon(const Json& description);

}  // namespace vintari
}  // namespace brevast_save

#pragma once

// The second-generation creature: the lookups over species, moves, items and TMs, the level-up
// default moves, the 32-byte box record and 48-byte party record with their two 11-byte names, and
// completing a creature drafted in the save editor.
//
//     Json mon = brevast_save::vintari::DecodeGen2Mon(record, false, ot, nick, false);
//     mon["level"] = 40;
//     Bytes back = brevast_save::vintari::EncodeGen2Mon(mon, false);   // 32 + 22 bytes
//
// Species and moves are numbered 1-251, items 1-255. Names, base values, move records and
// learnsets come from the installed GameData; without it species, moves and items show as
// numbers, a record written from its fields gets no computed stats, and the lookups answer empty.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "host/save/SaveValue.h"

namespace brevast_save {

// The value of a name field of a second-generation record: its text, or {"text", "raw"} when the
// text does not give the field's bytes back up to their terminator.
Json DecodeGen2Text(const uint8_t* field);
// The bytes of a name field's value for a text of at most `width` bytes; raw bytes stand as they
// are while the text is unchanged (more than the 11 of a field are refused).
Bytes EncodeGen2Text(const Json& value, size_t width);

namespace vintari {

constexpr int kGen2SpeciesCount = 251;
constexpr int kGen2MoveCount = 251;
constexpr size_t kGen2BoxRecord = 32;
constexpr size_t kGen2PartyRecord = 48;

// Type names by code 0-27 (empty for codes without one), the pocket of each item 0-255 (0 items,
// 1 balls, 2 key items, 3 TMs and HMs; entry 0 is 255), and the moves of TM01-TM50, HM01-HM07.
extern const char* const Gen2TypeNames[28];
extern const std::array<uint8_t, 256> Gen2ItemPockets;
extern const uint8_t Gen2TmHmMoves[57];

int Gen2SpeciesCount();
std::string Gen2SpeciesName(int64_t species);
// A number 1-251, or a name (any case); 0 for anything else, digit texts included.
uint32_t Gen2SpeciesIndex(const Json& value);
std::string Gen2MoveName(int64_t move);
uint32_t Gen2MoveIndex(const Json& value);
// Null above 27 and for codes without a name.
const char* Gen2TypeName(int64_t code);
const char* Gen2MoveTypeName(int64_t move);
int Gen2MovePower(int64_t move);
// Base PP + PP Ups x (base PP / 5), at most 61.
int Gen2MaxPp(int64_t move, int64_t pp_ups);
void Gen2SpeciesTypes(int64_t species, const char** type1, const char** type2);
// Empty outside 1-255, for item numbers without an item and for names not known.
std::string Gen2ItemName(int64_t item);
// The item number of a name (compared in upper case); 0 when none has it.
uint32_t Gen2ItemIndex(const std::string& name);
bool Gen2ItemIsTmHm(int64_t item);
// The pocket; -1 outside 1-255 and for numbers without an item.
int Gen2ItemPocket(int64_t item);
// "TM01 <move>" ... "HM07 <move>" (the label alone when the move has no name); empty above 56.
std::string Gen2TmHmName(int64_t slot);
// The moves a creature of the species knows by that level, oldest first, 0 for none.
void Gen2DefaultMoves(int64_t species, int64_t level, uint8_t moves[4]);

int Gen2Dv(const Json& dvs, const char* name);
// HP, attack, defence, speed, special attack, special defence; none without the species' row.
std::optional<std::array<int, 6>> ComputeGen2Stats(int64_t species, int64_t level, const Json& dvs,
                                                   const Json& stat_exp);
int64_t Gen2ExpForLevel(int64_t growth, int64_t level);

Json DecodeGen2Mon(const uint8_t* record, bool party, const uint8_t* ot_name, const uint8_t* nickname, bool egg);
// The record (48 or 32 bytes) and the OT name and nickname (11 bytes each). Throws "unknown species".
Bytes EncodeGen2Mon(const Json& mon, bool party);
// {"mon": the completed creature, "warnings": [...]} from the creature editor's draft. Throws
// "choose a species" and the name encoder's messages (nickname 11 bytes, OT name 8).
Json MakeGen2Mon(const Json& draft);

}  // namespace vintari
}  // namespace brevast_save

// Battle rules and the tables the battle-mode screens share: the 14 preset rules records and the
// checks a party or a creature passes; opponent teams (big-endian records in archive entries of
// the cartridge) turned into creature records; the eight species order tables; bit sets, name
// comparison, EUC-JP to Shift JIS, the float split.
//
// The presets and the order tables are resident data lifted from the cartridge image. Accessors
// answer out-of-range arguments with 0, null or the stated fallback. Game main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "data/creature.h"
#include "game_link.h"

struct RomArchive;

// A rules record (RulesRecord of the link header, host order): a 20-byte name, the species set
// (bit n, most significant bit of byte 0 first: species n + 1 may enter), the kind, the level
// range, the level-sum limit (0 none), the info file of the ROM-table archive 8, the opponent-team
// archive entry (0-4, 0xFFFF none), two further bytes and the flag word, which keeps bits 31-26:
// read them through the accessors below.
static_assert(sizeof(RulesRecord) == 68);
static_assert(offsetof(RulesRecord, kind) == 52 && offsetof(RulesRecord, info_file) == 58);
static_assert(offsetof(RulesRecord, flags) == 64);

constexpr uint16_t kRulesNoTeamTable = 0xFFFF;
constexpr int32_t kRulesPresetCount = 14;
// The rules index that stands for the session's own copy.
constexpr int32_t kRulesOwnCopy = 14;

// The flag bits 31-26, one accessor each.
enum class RulesFlag : uint32_t {
    FewerThanSix = 1u << 31,   // fewer than six members may enter, and the level sum counts all of
                               // them; while clear six are needed and the lowest three are summed
    SameSpecies = 1u << 30,    // members may share a species
    SameItem = 1u << 29,       // members may hold the same item
    RuleFlagD = 1u << 28,      // stored and carried; nothing reads it
    RuleFlagE = 1u << 27,      // while clear the rule viewer lists one more line
    HeldItemsAllowed = 1u << 26,  // held items take part; SameItem is offered only under it
};
constexpr RulesFlag kRulesStoredFlags[] = {RulesFlag::FewerThanSix, RulesFlag::SameSpecies, RulesFlag::SameItem,
                                           RulesFlag::RuleFlagD, RulesFlag::RuleFlagE,   RulesFlag::HeldItemsAllowed};
inline bool Rules_TestFlag(const RulesRecord* rules, RulesFlag flag) {
    return (rules->flags & uint32_t(flag)) != 0;
}
inline void Rules_SetFlag(RulesRecord* rules, RulesFlag flag, bool on) {
    rules->flags = on ? rules->flags | uint32_t(flag) : rules->flags & ~uint32_t(flag);
}
inline bool Rules_AllowsFewerThanSix(const RulesRecord* r) {
    return Rules_TestFlag(r, RulesFlag::FewerThanSix);
}

// Rules.
const RulesRecord* Rules_GetPreset(int32_t index);
int32_t Rules_AllowsSameSpecies(const RulesRecord* rules);
int32_t Rules_AllowsSameItem(const RulesRecord* rules);
bool Rules_IsKind1To4(const RulesRecord* rules);
bool Rules_AllowsSpecies(const RulesRecord* rules, int32_t species_index, int32_t level);
bool Rules_AllowsCreature(const RulesRecord* rules, const CreatureRecord* creature);
bool Rules_CheckParty(const RulesRecord* rules, const CreatureRecord* party);
bool Rules_LevelSumFits(const RulesRecord* rules, int32_t value);
void* Rules_GetInfoFile(const RulesRecord* rules);
uint16_t Rules_GetTeamTableIndex(const RulesRecord* rules);
int32_t Party_MinThreeLevelSum(const CreatureRecord* party);

// Opponent teams: an archive entry is a 4-byte header and 152-byte records, big-endian.
constexpr uint32_t kOpponentTeamHeader = 4;
constexpr uint32_t kOpponentTeamSize = 152;
constexpr uint32_t kOpponentMemberSize = 24;
void* OpponentTeams_GetTable(RomArchive* archive, int32_t entry);
// The n-th team record of the entry; null when it does not lie wholly inside the entry.
const uint8_t* OpponentTeams_GetTeam(RomArchive* archive, int32_t entry, int32_t n);
void OpponentTeam_ToParty(CreatureRecord* party, const uint8_t* team);
uint16_t OpponentMember_ToCreature(CreatureRecord* creature, const uint8_t* member);

// Rentals: rows 0-4 of the rental archive, each a count byte and from byte 4 the members in the
// opponent teams' 24-byte layout.
constexpr int32_t kRentalRows = 5;
constexpr uint32_t kRentalHeader = 4;
constexpr int32_t kRentalListMax = 254;
struct RentalList {
    const uint8_t* data = nullptr;  // the row's entry, its count byte first
    int32_t count = 0;              // never more members than the entry holds, nor above 254
};
// The rules' rental row (their team-table word); -1 without rules.
int32_t Rules_GetRentalRow(const RulesRecord* rules);
// Row 0-4 of the archive; an empty list for other rows or an entry that is missing or too short.
RentalList Rentals_GetRow(RomArchive* archive, int32_t row);
// Member n of the list, null past its count.
const uint8_t* Rentals_GetEntry(const RentalList& list, int32_t n);
// A rental member as a creature record: its level's experience, stats, the species name, full PP
// and HP.
void Rental_ToCreature(CreatureRecord* record, const uint8_t* entry);

// Species orders (tables read as entry a - 1; 0 outside their ranges).
int32_t SpeciesOrder_AtPosition(int32_t a);
int32_t SpeciesOrder_PositionOf(int32_t a);
int32_t SpeciesOrder2_AtPosition(int32_t a);
int32_t SpeciesOrder2_PlaceOf(int32_t a);
int32_t SpeciesOrder3_AtPosition(int32_t a);
int32_t SpeciesOrder2_PositionOf(int32_t a);
int32_t SpeciesOrder4_AtPosition(int32_t a);
int32_t SpeciesOrder4_PlaceOf(int32_t a);
// The first order without the place of species 253.
int32_t SpeciesOrder_AtPositionSkip(int32_t a);
int32_t SpeciesOrder_PositionOfSkip(int32_t a);
// The item and move list orders of the debug editors, on the tables the PC lists them by: items
// by the third order and its position table (1-250), moves by the second order and its place
// table (1-251); 0 outside.
int32_t ItemOrder_AtPosition(int32_t position);
int32_t ItemOrder_PositionOf(int32_t item);
int32_t MoveOrder_AtPosition(int32_t position);
int32_t MoveOrder_PositionOf(int32_t move);

// Bit sets, bit n in byte n / 8 from its most significant bit.
int32_t Bits_TestMsbFirst(const uint8_t* data, int32_t n);
uint8_t* Bits_SetMsbFirst(uint8_t* data, int32_t n, int32_t value);
int32_t Bits_FillAll(uint8_t* set, int32_t value);

// Texts and numbers.
// Pairs {upper-cased character, 1 when it was lower case}; the character it stopped at.
int32_t Text_CaseKey(const char* text, uint8_t* key, int32_t count);
int32_t Text_CompareNames(const char* a, const char* b);
// Into the resident 320-byte buffer when buffer is null (cut at 319 bytes there).
char* Text_EucToShiftJis(const char* text, char* buffer);
constexpr uint32_t kShiftJisBufferSize = 320;
extern char gShiftJisBuffer[kShiftJisBufferSize];
float Math_SplitFloat(float x, float* integer_part);
const char* Text_TouchSpeciesNames();
void func_80073630();

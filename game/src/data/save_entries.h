// The lists inside the save's elements: per block type its capacity, where its entry count lies,
// the stored form of its entries and their in-memory form (creature records, item pairs, flag
// bytes, mail, custom rules, team pairs, teams, the records of types 28 and 29), reading one entry
// and writing one back (replacing it or appending), and the value word and name in the headers of
// block types 16, 17 and 18.
//
// Everything works on the primary buffer of an open bank and only sets the element's dirty bit;
// the caller seals. Saves are outside input: a stored count above the type's capacity counts as the
// capacity, and no entry is read or written outside its element. Game main thread only.
#pragma once

#include <cstdint>

#include "data/creature.h"
#include "data/handheld.h"
#include "data/rules.h"

// The in-memory team of block type 27.
struct SaveTeamRecord {
    char name[12];
    uint16_t value;
    uint8_t pad[2];
    CreatureRecord members[6];
};
static_assert(sizeof(SaveTeamRecord) == 544);

// The in-memory records of block types 28 and 29.
struct SaveType28Record {
    uint16_t values[3];
    uint8_t pad[2];
    char name[12];
};
static_assert(sizeof(SaveType28Record) == 20);
struct SaveType29Record {
    uint16_t values[2];
    char name[12];
};
static_assert(sizeof(SaveType29Record) == 16);

int32_t Save_GetBlockCapacity(int32_t type);
int32_t Save_GetBlockElementSize(int32_t type);
int32_t Save_GetBlockCount(int32_t type, int32_t index);
void Save_SetBlockCount(int32_t type, int32_t index, int32_t count);
void Save_IncrementBlockCount(int32_t type, int32_t index);

// Headers of types 16, 17 and 18. The name buffer takes 13 bytes; a name is written as 11 codes
// and 0x50, and read as 12.
int32_t Save_GetBlockValue(int32_t type, int32_t index);
char* Save_GetBlockName(int32_t type, int32_t index, char* text);
int32_t Save_SetBlockHeader(int32_t type, int32_t index, int32_t unused, const char* name, uint16_t value);

int32_t Save_ReadBlockEntry(int32_t type, int32_t index, int32_t entry, void* destination);
int32_t Save_WriteBlockEntry(int32_t type, int32_t index, int32_t entry, const void* source);

// The codecs of the list types (stored bytes <-> in-memory form).
void Save_ReadMailEntry(MailRecord* mail, const uint8_t* stored);
void Save_WriteMailEntry(uint8_t* stored, const MailRecord* mail);
void Save_UnpackType24Entry(RulesRecord* rules, const uint8_t* stored);
void Save_PackType24Entry(uint8_t* stored, const RulesRecord* rules);
void Save_ReadTeamEntry(SaveTeamRecord* team, const uint8_t* stored);
void Save_WriteTeamEntry(uint8_t* stored, const SaveTeamRecord* team);
void Save_ReadType28Entry(SaveType28Record* record, const uint8_t* stored);
void Save_WriteType28Entry(uint8_t* stored, const SaveType28Record* record);
void Save_ReadType29Entry(SaveType29Record* record, const uint8_t* stored);
void Save_WriteType29Entry(uint8_t* stored, const SaveType29Record* record);
